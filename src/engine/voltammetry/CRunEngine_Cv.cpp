// Cyclic and linear sweep voltammetry on one current channel: the sweep settings, the live plot,
// the cell's preparation, the start, and one point after another as the instrument reports
// them, with reverse, pause and stop between points while the sweep streams.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/sweeptiming.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlotStepsPerTick = 156;
constexpr int kSlotPoints = 266;
constexpr int kSlotFirstLength = 267;
constexpr int kSlotFullLength = 268;
constexpr int kSlotPerUnit = 270;
constexpr int kSlotClockDivider = 291;
constexpr int kSlotPotentialCodeHigh = 293;
constexpr int kSlotPotentialCodeLow = 294;
constexpr int kSlotPotentialCode = 295;
constexpr int kSlotIrReadout = 296;
constexpr int kSlotIrWork = 297;
constexpr int kSlotSwap = 298;

// Passes of the reverse countdown before the program's own potential follows the instrument.
constexpr int kReverseCountdown = 10;

// The iR word of the current-interrupt readout in volts.
float IrVolts(float word)
{
    return (word - 32768.0f) * 10.256f / 32768.0f / 16.0f;
}

bool AfterSweep(int mode)
{
    return mode == 0 || mode == 1;
}

} // namespace

int CRunEngine::RunCv(plat::DrawContext& dc)
{
    // The instrument settings of the sweep.
    engine::SweepInput in;
    in.initE = m_fInitE;
    in.highE = m_fHighE;
    in.lowE = m_fLowE;
    in.finalE = m_fFinalE;
    in.finalEOn = m_bFinalEOn;
    in.scanRate = m_fScanRate;
    in.initPN = m_fInitPN;
    in.segments2 = m_fSegments2;
    in.timeInterval = m_fTimeInterval;
    in.dacStep = m_fDacStep;
    in.conversionTime = m_fConversionTime;
    in.transferTime = m_fTransferTime;
    in.transferFactor = m_fTransferFactor;
    in.transferRateLimit2 = m_fTransferRateLimit2;
    // Neither budget may exceed what the buffers hold: points sent after a fast sweep are read
    // into them as they come.
    in.dataLength = BoundToBuffers(m_iDataLength, 1);
    in.bufferedLimit = FastPointBudget(1);
    in.irCompMode = m_iIrCompMode;
    in.irCompOption = m_iIrCompOption;
    in.autoSens = m_iAutoSens;
    in.adcFullScale1 = m_fAdcFullScale1;
    in.adcGain10V2 = g_fAdcGain10V2;
    in.adcOffset10V2 = g_fAdcOffset10V2;
    const engine::SweepTiming timing = engine::ComputeSweepTiming(in);
    const engine::SweepSlots& sl = timing.slots;

    m_params[kSlotIrReadout] = sl.irReadout;
    m_params[kSlotIrWork] = 0;
    if (timing.irNotAvailable)
        plat::ShowMessage(engine::kNoCurrentInterruptText, "Info", plat::MsgButtons::Ok, plat::MsgIcon::Information);
    m_params[kSlotInitPolarity] = sl.direction;
    m_fTimeInterval = timing.timeInterval;
    m_fSampleInterval = timing.sampleInterval;
    m_fScanRate = timing.scanRate;
    m_fHighE = timing.highE;
    m_fLowE = timing.lowE;
    m_fSegments = timing.segments;
    const int mode = sl.readMode;
    m_params[kSlotReadMode] = mode;
    m_params[kSlotAverageSamples] = sl.count1;
    m_params[kSlotAverageExponent] = sl.count2;
    m_params[kSlotFirstLength] = sl.firstLength;
    m_params[kSlotFullLength] = sl.fullLength;
    m_params[kSlotPerUnit] = sl.perUnit;
    m_params[kSlotPoints] = static_cast<std::int32_t>(sl.points);
    if (mode >= 4 && mode <= 6) {
        m_params[kSlotPotentialCodeHigh] = sl.potentialCodeHigh;
        m_params[kSlotPotentialCodeLow] = sl.potentialCodeLow;
        m_params[kSlotPotentialCode] = sl.potentialCode;
        m_fSamplesPerPoint = timing.samplesPerPoint;
    }
    SetSamplingTimer(timing.timerSeconds);
    if (timing.fast) {
        // The instrument's clock for the fast sweep; it answers one byte when it is set.
        m_params[kSlotStepsPerTick] = sl.stepsPerTick;
        SendCommand(frame::SetSweepClock);
        m_link.ReadByte();
        m_params[kSlotClockDivider] = sl.clockDivider;
    }
    if (timing.setYFullScale)
        m_fYFullScale1 = 1e-10f;
    const int replies = timing.repliesPerPoint;
    const float si = m_fSampleInterval;

    // The electrodes exchange roles in electrode-swap mode.
    m_params[kSlotSwap] = 0;
    if (m_bSwapElectrodes) {
        SetE2Negative(0.0f);
        SetChannelSwitch86(1);
        SetChannelSwitch87(0);
        SetRange2(m_params[kSlotRange2]);
        SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector1 + 1], m_params[kSlotSelector1 + 2]);
        m_fCurrentScale = m_fSensitivity;
        m_params[kSlotSwap] = 1;
    }

    // Axes: the potentials the sweep passes, the current within the full scale.
    m_graph.m_fXMin = std::min(m_fLowE, m_fInitE);
    m_graph.m_fXMax = std::max(m_fHighE, m_fInitE);
    m_graph.m_fYMin = -m_fYFullScale1;
    m_graph.m_fYMax = m_fYFullScale1;
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);

    // The cell: drop knocks, conditioning, quiet time.
    for (int k = 0; k < m_bDropKnock; ++k) {
        KnockDrop();
        PumpAndSleep(k + 1 < m_bDropKnock ? 600 : 100);
    }
    const bool precondition =
        m_bPrecondition && (m_fPrecondTime[0] > 0 || m_fPrecondTime[1] > 0 || m_fPrecondTime[2] > 0);
    if (precondition || (m_bStripping && m_fDepositionTime > 0)) {
        CellOn();
        if (Precondition(dc) == 1 || Deposit(dc) == 1)
            return 0;
        CellOff();
    }
    CellOn();
    if (QuietTime(dc) == 1)
        return 0;
    if (m_params[kSlotLinkOk] == 0)
        return 0;

    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    if (m_iAutoSens)
        SetFilters(m_iFilter1, 4, 5);
    if (g_bSpectrometerControl) {
        m_params[kSlotSpectrometer] = 1;
        SendCommand(frame::SetSpectrometerLine);
        SleepMs(1);
    }

    // Start.
    SendCommand(frame::StartSweep);
    WaitTriggerAfterStart(dc);
    g_iScanStarted = 1;
    if (AfterSweep(mode))
        ShowStatus(dc, RunStatusField::Line1, "Wait for post-run data transfer ...");

    m_dwStartTick = plat::TickCount();
    m_bScanReversed = 0;
    int vertices = 0; // segments finished
    int k = 0;        // index of the next point
    bool reversePending = false;
    int countdown = 0;
    m_iPointCount = 0;
    m_fCharge = 0;
    // The points can never be more than the buffers hold.
    const int points = std::min<int>(m_params[kSlotPoints], BufferCapacity());

    // The potential of each point: from Init E by the interval to the nearest 0.1 mV; the first
    // point one interval on (half an interval in whole mV when the sweep streams) when the
    // interval exceeds a millivolt.
    const double d = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    double e = m_fInitE;
    if (si > 0.001001) {
        const double first = AfterSweep(mode) ? d : std::trunc(si * 1000 / 2) / 1000;
        e += m_params[kSlotInitPolarity] == 0 ? -first : first;
    }
    const float samples = mode >= 4 && mode <= 6 ? m_fSamplesPerPoint : 0.0f;

    for (;;) {
        // Ends and control between points; the sweep sent after its run takes none.
        if (AfterSweep(mode)) {
            if (k >= points)
                return 1;
        } else {
            if (CheckStopPause(dc) == 1) {
                if (m_fSegments > vertices)
                    m_fSegments = static_cast<float>(vertices + 1);
                return 1;
            }
            bool reverseNow = false;
            if (g_iReverseScan) {
                m_link.WriteByte(frame::Reverse);
                g_iReverseScan = 0;
                m_bScanReversed = 1;
                reversePending = true;
                countdown = kReverseCountdown;
            } else if (reversePending) {
                // The program's potential follows once the points made before the turn are in.
                if (countdown == 0) {
                    reverseNow = true;
                } else {
                    --countdown;
                    SpinLoop(2L * g_nLoopsPerMs);
                    reverseNow = m_link.GetQueuedCount() == 0;
                }
            }
            if (reverseNow) {
                ++vertices;
                m_params[kSlotInitPolarity] = 1 - m_params[kSlotInitPolarity];
                reversePending = false;
                plat::Ui().Beep(plat::BeepKind::Default);
            }
            if (static_cast<int>(m_fSegments) == vertices || k >= points) {
                m_link.WriteByte(frame::Escape);
                PumpAndSleep(m_iEscWaitMs);
                m_link.WriteByte(frame::Escape);
                PumpAndSleep(100);
                return 1;
            }
        }

        // One point by the read mode.
        float r = 0;
        auto readIr = [&]() {
            if (m_params[kSlotIrReadout] == 0)
                return true;
            const RunRead w = ReadWordAbortable(dc);
            if (!w.Ok())
                return false;
            ShowStatus(dc,
                       RunStatusField::Line2,
                       plat::Format("Current interrupt iR Comp = %.4fV   ", static_cast<double>(IrVolts(w.value))));
            return true;
        };
        if (AfterSweep(mode)) {
            const RunRead w = ReadWordAbortable(dc);
            if (!w.Ok())
                return 1;
            r = w.value;
        } else if (mode == 14) {
            for (int i = 0; i < replies; ++i) {
                const RunRead range = ReadByteAbortable(dc);
                if (!range.Ok())
                    return 1;
                m_params[kSlotRange1] = static_cast<int>(range.value);
                if (!readIr())
                    return 1;
                const RunRead w = ReadWordAbortable(dc);
                if (!w.Ok())
                    return 1;
                r = w.value;
            }
        } else {
            double sum = 0;
            for (int i = 0; i < replies; ++i) {
                if (mode >= 4 && !readIr())
                    return 1;
                const RunRead w = mode == 4 ? ReadDwordAbortable(dc)
                    : mode >= 5             ? ReadWord40Abortable(dc)
                                            : ReadWordAbortable(dc);
                if (!w.Ok())
                    return 1;
                sum += w.value;
            }
            r = static_cast<float>(sum / replies);
        }
        if (m_params[kSlotAborted])
            return 1;

        m_pX[k] = static_cast<float>(e);
        if (mode == 14)
            m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / (m_iAccessoryCode == 3 ? 10.0f : 1.0f);
        const float volts = ReadingToVolts(r, samples, 1) / m_fAdcGain1;
        if (std::fabs(volts) > m_fOverflowLevel1) {
            if (m_params[kSlotOverflow1] != 1)
                plat::Ui().Beep(plat::BeepKind::Default);
            ShowStatus(dc, RunStatusField::Line2, "Overflow!");
            m_params[kSlotOverflow1] = 1;
        }
        const float y = ReadingToCurrent(r, samples, 1);
        m_pY[k] = y;
        m_fCharge += y * si / m_fScanRate;
        AppendRetrieveRecord(&m_pX[k]);
        AppendRetrieveRecord(&m_pY[k]);
        AutoScaleY(dc, y);

        const double x = m_pX[k];
        const double q = m_fCharge;
        std::string status;
        const bool autoSens = mode == 14;
        const double scale = m_fCurrentScale;
        if (m_iTechnique == tech::CV) {
            status = autoSens ? plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ",
                                             static_cast<long>(vertices + 1),
                                             x,
                                             static_cast<double>(y),
                                             q,
                                             scale)
                              : plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ",
                                             static_cast<long>(vertices + 1),
                                             x,
                                             static_cast<double>(y),
                                             q);
        } else if (m_bCenterOnOcp) {
            const double eoc = m_fOcpMeasured;
            status = autoSens
                ? plat::Format("Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ",
                               eoc,
                               x,
                               static_cast<double>(y),
                               q,
                               scale)
                : plat::Format("Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", eoc, x, static_cast<double>(y), q);
        } else {
            status = autoSens ? plat::Format(
                         "E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ", x, static_cast<double>(y), q, scale)
                              : plat::Format("E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", x, static_cast<double>(y), q);
        }
        ShowStatus(dc, RunStatusField::Line1, status);

        m_fPlotSpan = m_graph.m_fYMax - m_graph.m_fYMin;
        PlotWrapped(dc, m_pX[k], y);

        // The next potential, reflected at the vertices.
        if (m_params[kSlotInitPolarity] == 0) {
            e -= d;
            if (e < m_fLowE - 1e-6) {
                e = m_fLowE + (m_fLowE - e);
                m_params[kSlotInitPolarity] = 1;
                ++vertices;
            }
        } else {
            e += d;
            if (e > m_fHighE + 1e-6) {
                e = m_fHighE - (e - m_fHighE);
                m_params[kSlotInitPolarity] = 0;
                ++vertices;
            }
        }
        if (CheckAbortLevel(y) != 0)
            return 1;
        if (k < points) {
            ++k;
            m_iPointCount = k;
        }
        if (g_iReplotRequest)
            Replot(dc);
    }
}
