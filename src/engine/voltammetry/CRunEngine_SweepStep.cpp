// Sweep-step functions: up to six sweeps and six steps in turn (sequences 1, 3, .. 11 sweep,
// 2, 4, .. 12 step), sent in one start command and run back to back by the instrument. Each
// sequence is read live, or, when its points come faster than the link carries them, kept by the
// instrument and fetched after the last one.
#include "engine/CRunEngine.h"
#include "datafile/CExpData.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSequences = 12;
// The per-sequence words of the start command.
constexpr int kSlotTimerCounters = 306;
constexpr int kSlotTimerModes = 318;
constexpr int kSlotTimerMultipliers = 330;
constexpr int kSlotModes = 342;
constexpr int kSlotAverages = 354;
constexpr int kSlotCounts = 366;
constexpr int kSlotCodes = 378;
constexpr int kSlotEnabled = 390;
constexpr int kSlotUpward = 402;
constexpr int kSlotAuxRun = 298;
constexpr int kSlotDacStepsPerMillivolt = 270;

// Read mode of the sequences the instrument keeps for the transfer after the last one.
constexpr int kModeKept = 1;
// The instrument's memory for kept points, shared by the whole programme.
constexpr int kKeptCapacity = 262120 / 2;
// The auxiliary voltage's pane starts at 10 uV.
constexpr float kAuxFullScale = 1e-5f;

} // namespace

int CRunEngine::RunSsfAuxSignal(plat::DrawContext& dc)
{
    return RunSsf(dc);
}

int CRunEngine::RunSsf(plat::DrawContext& dc)
{
    // With auxiliary recording every reading brings the auxiliary voltage too, all sequences are
    // read live and the voltage is plotted on a graph of its own.
    const bool aux = m_params[kSlotAuxSignal] != 0;
    m_params[kSlotAuxRun] = aux ? 1 : 0;
    const float sensitivity = m_fSensitivity;
    float sweepSi = m_fSampleInterval;
    float stepSi = m_fRunTime;
    float span[6] = {};

    // Which sequences run, the spans and times they cover, and whether one is too fast to stream.
    double totalSpan = 0;
    double totalTime = 0;
    bool fast = false;
    for (int j = 0; j < 6; ++j) {
        const float d = m_fSegFinalE[j] - m_fSegInitE[j];
        span[j] = std::fabs(d);
        m_params[kSlotUpward + j] = d >= 0 ? 1 : 0;
        const bool sweeps = !(span[j] < 0.01);
        m_params[kSlotEnabled + 2 * j] = sweeps ? 1 : 0;
        if (sweeps)
            totalSpan += span[j];
        float& time = m_fStepTime[j];
        const bool steps = !(time < 3 * stepSi) && !(time < 0.0009999f);
        if (!steps)
            time = 0;
        m_params[kSlotEnabled + 2 * j + 1] = steps ? 1 : 0;
        totalTime += time;
        while (time / stepSi > 65535)
            stepSi *= 2;
        if (m_fSegScanRate[j] > m_fTransferFactor || stepSi < m_fTransferTime2)
            fast = true;
    }

    // The programme's points within half the buffers, or within the instrument's memory when it
    // keeps some of them; and no sequence longer than its 16-bit count. With the auxiliary
    // voltage in the upper half, a quarter, which keeps every sequence within its count.
    const int capacity = aux ? std::min(m_iDataLength / 4, BufferCapacity() / 2)
                             : std::min(fast ? kKeptCapacity : m_iDataLength / 2, BufferCapacity());
    while (totalSpan / sweepSi > capacity)
        sweepSi *= 2;
    while (totalTime / stepSi > capacity)
        stepSi *= 2;
    for (int j = 0; j < 6 && !aux; ++j) {
        while (span[j] / sweepSi > 65535)
            sweepSi *= 2;
        while (m_fStepTime[j] / stepSi > 65535)
            stepSi *= 2;
    }
    m_fSampleInterval = sweepSi;
    m_fRunTime = stepSi;

    // One fine-DAC window over every potential of the programme, disabled sequences included.
    float potentials[18];
    for (int j = 0; j < 6; ++j) {
        potentials[3 * j] = m_fStepE[j];
        potentials[3 * j + 1] = m_fSegInitE[j];
        potentials[3 * j + 2] = m_fSegFinalE[j];
    }
    if (!SetSequencePotentials(potentials, 18))
        return 0;
    for (int j = 0; j < 6; ++j) {
        m_params[kSlotCounts + 2 * j] = static_cast<int>(span[j] / sweepSi + 0.001);
        m_params[kSlotCodes + 2 * j] = PotentialToDac(m_fSegInitE[j] - m_fOffsetE);
        m_params[kSlotCounts + 2 * j + 1] = static_cast<int>(m_fStepTime[j] / stepSi + 0.001);
        m_params[kSlotCodes + 2 * j + 1] = PotentialToDac(m_fStepE[j] - m_fOffsetE);
    }

    // Each sequence's read mode and timer into its table; the sweeps first, then the steps.
    const auto copyWords = [this](int k) {
        m_params[kSlotAverages + k] = m_params[kSlotAverageSamples];
        m_params[kSlotModes + k] = m_params[kSlotReadMode];
        m_params[kSlotTimerCounters + k] = m_params[kSlotTimerCounter];
        m_params[kSlotTimerModes + k] = m_params[kSlotTimerMode];
        m_params[kSlotTimerMultipliers + k] = m_params[kSlotTimerMultiplier];
    };
    for (int j = 0; j < 6; ++j) {
        if (m_params[kSlotEnabled + 2 * j]) {
            SelectSweepSamplingMode(m_fSegScanRate[j]);
            copyWords(2 * j);
        } else {
            m_params[kSlotModes + 2 * j] = 0;
            m_params[kSlotCounts + 2 * j] = 0;
        }
    }
    for (int j = 0; j < 6; ++j) {
        if (m_params[kSlotEnabled + 2 * j + 1]) {
            SelectStepSamplingMode();
            copyWords(2 * j + 1);
        } else {
            m_params[kSlotModes + 2 * j + 1] = 0;
            m_params[kSlotCounts + 2 * j + 1] = 0;
        }
    }
    const int perMillivolt = m_params[kSlotDacStepsPerMillivolt];

    // Where each sequence's points go, and the record's table of the points read live. The
    // data keep which sequences come after the run: their points start where the sequence starts.
    int start[kSequences + 1] = {};
    for (int k = 0; k < kSequences; ++k)
        start[k + 1] = start[k] + m_params[kSlotCounts + k];
    int keptSegments = 0;
    for (int k = 0; k < kSequences; ++k) {
        const bool kept = m_params[kSlotModes + k] == kModeKept;
        const std::int32_t live = kept ? 0 : m_params[kSlotCounts + k];
        AppendRetrieveRecord(&live);
        if (kept)
            keptSegments |= 1 << k;
    }
    m_iKeptSegments = keptSegments | CExpData::kSegKeptRecorded;

    // The axes of the first sequence that runs.
    const auto runs = [this](int k) { return m_params[kSlotEnabled + k] != 0 && m_params[kSlotModes + k] != 0; };
    const auto setAxes = [&](int k) {
        const int j = k / 2;
        if (k % 2 == 0) {
            m_graph.m_fXMin = std::min(m_fSegInitE[j], m_fSegFinalE[j]);
            m_graph.m_fXMax = std::max(m_fSegInitE[j], m_fSegFinalE[j]);
        } else {
            m_graph.m_fXMin = 0;
            m_graph.m_fXMax = m_fStepTime[j];
        }
        // A sweep against its potentials, a step against time.
        m_graph.m_iDspData = k % 2;
        m_graph.m_iPlotType2 = 0;
        m_iXAxisKind = k % 2;
        m_graph.m_bXReverse = IsXAxisReversed();
        m_graph.m_fYMin = -sensitivity;
        m_graph.m_fYMax = sensitivity;
    };
    for (int k = 0; k < kSequences; ++k) {
        if (runs(k)) {
            setAxes(k);
            break;
        }
    }
    // With the auxiliary voltage: the current on the left, the voltage on the right from 10 uV,
    // titled by the second plot-type selector.
    const auto drawAxes = [&] {
        if (aux) {
            const float xMin = m_graph.m_fXMin;
            const float xMax = m_graph.m_fXMax;
            m_fYFullScale1 = sensitivity;
            m_fYFullScale2 = kAuxFullScale;
            SelectLeftPane(dc);
            m_graph.m_iPlotType2 = 0;
            DrawPaneWithin(dc, { xMin, xMax, -sensitivity, sensitivity }, m_fLeftRange);
            SelectRightPane(dc);
            m_graph.m_iPlotType2 = 1;
            DrawPaneWithin(dc, { xMin, xMax, -kAuxFullScale, kAuxFullScale }, m_fRightRange);
            MapWholeWindow(dc);
        } else {
            m_graph.DrawXAxis(dc);
            m_graph.DrawYAxis(dc);
        }
    };
    drawAxes();

    // The cell on into the preconditioning and the quiet time; no rotation step before the start.
    if (!ConditionCell(dc, false, CellConditioning::Amperometric) || !RestCell(dc, false, false))
        return 0;
    // The sweeps' counts go out as millivolts; the loop counts their points.
    for (int j = 0; j < 6; ++j)
        m_params[kSlotCounts + 2 * j] = static_cast<int>(span[j] / 0.001 + 0.001);
    if (!aux)
        RaiseSpectrometerLine();
    StartAcquisition(dc, frame::StartSweepStep);
    for (int j = 0; j < 6; ++j)
        m_params[kSlotCounts + 2 * j] =
            m_params[kSlotEnabled + 2 * j] ? static_cast<int>(span[j] / sweepSi + 0.001) : 0;

    int stored = 0;
    // The points each sequence brought, read live or sent after the run.
    int got[kSequences] = {};
    // A Stop, a reader's stop or a protection level: this sequence and the later ones are not read.
    const auto endFrom = [this](int k) {
        for (int m = k; m < kSequences; ++m)
            m_params[kSlotModes + m] = 0;
    };
    for (int k = 0; k < kSequences; ++k) {
        if (!runs(k))
            continue;
        const int j = k / 2;
        const bool sweep = k % 2 == 0;
        const int points = m_params[kSlotCounts + k];
        const int mode = m_params[kSlotModes + k];
        const int first = start[k];

        if (mode == kModeKept) {
            // The instrument runs it alone; the loop waits as long, keeping the window alive.
            m_graph.DrawBackground(dc);
            ShowStatus(
                dc, RunStatusField::Line1, plat::Format(sweep ? "Segment %d:  Sweep" : "Segment %d:  Step", k + 1));
            const double seconds = sweep ? span[j] / m_fSegScanRate[j] : m_fStepTime[j];
            const auto ms = static_cast<std::int64_t>(seconds * 1000);
            const std::int64_t until = static_cast<std::int64_t>(plat::TickCount()) + ms;
            for (std::int64_t left = ms; left > 0; left = until - static_cast<std::int64_t>(plat::TickCount()))
                PumpAndSleep(static_cast<int>(std::min<std::int64_t>(left, 50)));
            continue;
        }

        // Read live: its own axes.
        setAxes(k);
        m_graph.SetAxisTitles();
        m_graph.DrawBackground(dc);
        m_fYFullScale1 = sensitivity;
        drawAxes();
        m_fCharge = 0;
        float e = m_fSegInitE[j];
        const bool up = m_params[kSlotUpward + j] != 0;
        if (sweep)
            m_params[kSlotInitPolarity] = up ? 1 : 0;
        // A reading each millivolt of a sweep, each interval of a step.
        ExpectReplyWithin(sweep ? 0.001 / m_fSegScanRate[j] : stepSi);
        const int perPoint = sweep ? static_cast<int>(sweepSi / 0.001 + 0.001) : 1;
        // Summed readings carry their count per millivolt, a tenth of it per DAC step.
        const float perStep = aux ? 10.0f : static_cast<float>(perMillivolt);
        const float divisor = mode == 2 ? 1.0f
            : sweep                     ? static_cast<float>(m_params[kSlotAverages + k]) * perStep
                                        : static_cast<float>(m_params[kSlotAverages + k]);
        float last1[2] = {};
        float last2[2] = {};
        for (int n = 0; n < points; ++n) {
            float x = 0;
            if (sweep) {
                e += up ? sweepSi : -sweepSi;
                x = e;
            } else {
                x = static_cast<float>(n + 1) * stepSi;
            }
            m_pX[first + n] = x;
            if (CheckStopPause(dc) == 1) {
                endFrom(k);
                break;
            }
            // The readings of the point (two sums each with the auxiliary voltage), averaged.
            double sum[2] = {};
            bool read = true;
            for (int r = 0; r < perPoint && read; ++r) {
                for (int c = 0; c < (aux ? 2 : 1) && read; ++c) {
                    const RunRead v = mode == 2 ? ReadWordAbortable(dc)
                        : mode == 3             ? ReadWord24Abortable(dc)
                                                : ReadDwordAbortable(dc);
                    read = v.Ok() && !(aux && m_params[kSlotAborted] != 0);
                    sum[c] += v.value;
                }
            }
            if (!read || m_params[kSlotAborted] != 0) {
                endFrom(k);
                break;
            }
            const float y = CurrentFromReading(dc, static_cast<float>(sum[0] / perPoint), divisor);
            m_pY[first + n] = y;
            AppendRetrieveRecord(&m_pX[first + n]);
            AppendRetrieveRecord(&m_pY[first + n]);
            if (!sweep)
                m_fCharge += y * stepSi;
            if (aux) {
                const float v = -ReadingToVolts(static_cast<float>(sum[1] / perPoint), divisor, 2) / m_fAdcGain2;
                m_pY[Channel2Index(first + n)] = v;
                ShowStatus(
                    dc,
                    RunStatusField::Line1,
                    sweep ? plat::Format("E = %+.3fV  i = %+.3eA  V = %.4fV%51s", x, y, v, "")
                          : plat::Format("t = %+.3fs  i = %+.3eA  Q = %.4eC  V = %.4fV%37s", x, y, m_fCharge, v, ""));
                SelectLeftPane(dc);
                RescalePaneAndReplot(dc, y, first, first + n, 1);
                ContinueCurve(dc, n > 0 ? last1 : nullptr, x, y);
                SelectRightPane(dc);
                RescalePaneAndReplot(dc, v, first, first + n, 2);
                ContinueCurve(dc, n > 0 ? last2 : nullptr, x, v);
                MapWholeWindow(dc);
                last1[0] = last2[0] = x;
                last1[1] = y;
                last2[1] = v;
                if (sweep)
                    PumpMessages();
            } else if (sweep) {
                RescalePaneAndReplot(dc, y, first, first + n, 1);
                ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA ", x, y));
                PlotWrapped(dc, x, y);
            } else {
                ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA  Q = %.4eC ", x, y, m_fCharge));
                RescalePaneAndReplot(dc, y, first, first + n, 1);
                PlotWrapped(dc, x, y);
            }
            if (g_iReplotRequest)
                ReplotWrapped(dc, first, stored);
            // A protection level has stopped the instrument: nothing more comes. The point that
            // tripped it is not counted, unless it is the run's first: a run stopped at its first
            // reading keeps the point it measured.
            if (CheckAbortLevel(y) == 1) {
                if (first + n == 0)
                    stored = m_iPointCount = got[k] = 1;
                endFrom(k);
                break;
            }
            stored = first + n + 1;
            got[k] = n + 1;
            m_iPointCount = stored;
        }
        // A Stop ends the sequences from this one on; the transfer still takes place.
        g_iStopRun = 0;
        if (m_bLinkFailed)
            break;
    }

    // The kept sequences, in order, once the instrument has run them all. Nothing that came
    // earlier is taken for their points. Each word is awaited within the reply margin: an
    // instrument that sends fewer (after a Stop or a protection level) ends the transfer, and
    // so does Stop; the points that came are kept.
    if (!m_bLinkFailed)
        (void)g_hComPort.Purge();
    if (!m_bLinkFailed && !aux) {
        bool transferring = true;
        for (int k = 0; k < kSequences && transferring; ++k) {
            if (m_params[kSlotModes + k] != kModeKept)
                continue;
            const int j = k / 2;
            const bool sweep = k % 2 == 0;
            const int first = start[k];
            m_graph.DrawBackground(dc);
            ShowStatus(dc,
                       sweep ? RunStatusField::Line2 : RunStatusField::Line1,
                       plat::Format(sweep ? "Post-Run Data transfer: Segment %d - Sweep"
                                          : "Post-Run Data transfer: Segment %d - Step",
                                    k + 1));
            m_params[kSlotAverages + k] = 1;
            m_fCharge = 0;
            const bool up = m_params[kSlotUpward + j] != 0;
            for (int n = 0; n < m_params[kSlotCounts + k]; ++n) {
                const RunRead w = ReadWordTimeout(dc, static_cast<float>(kReplyMarginMs));
                if (!w.Ok()) {
                    transferring = false;
                    break;
                }
                const float x = sweep ? m_fSegInitE[j] + (up ? 1.0f : -1.0f) * static_cast<float>(n) * sweepSi
                                      : static_cast<float>(n) * stepSi;
                // The current by its range alone: the polarity option does not apply here.
                const float y = -ReadingToVolts(w.value, 1, 1) / m_fAdcGain1 * m_fCurrentScale;
                m_pX[first + n] = x;
                m_pY[first + n] = y;
                if (sweep) {
                    ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA    ", x, y));
                } else {
                    m_fCharge += y * stepSi;
                    ShowStatus(
                        dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA  Q = %.4eC ", x, y, m_fCharge));
                }
                got[k] = n + 1;
            }
        }
    }

    // Each sequence's points right behind the previous one's, so that a sequence cut short (a
    // transfer that ended early, or one that never came) leaves no unmeasured points between
    // them; the end of each sequence follows.
    int end = 0;
    for (int k = 0; k < kSequences; ++k) {
        const int first = start[k];
        if (got[k] > 0 && first != end) {
            std::copy(m_pX + first, m_pX + first + got[k], m_pX + end);
            std::copy(m_pY + first, m_pY + first + got[k], m_pY + end);
            if (aux)
                std::copy(m_pY + Channel2Index(first), m_pY + Channel2Index(first + got[k]), m_pY + Channel2Index(end));
        }
        end += got[k];
        m_params[kSlotCounts + k] = end;
    }
    stored = end;
    m_iPointCount = stored;
    // The auxiliary voltage behind the currents.
    if (aux) {
        for (int n = 0; n < stored; ++n)
            m_pY[stored + n] = m_pY[Channel2Index(n)];
    }
    return 1;
}
