// The surface-interrogation run: two phases on the probe set-up's two working electrodes, each a
// sweep (start command 13) or a potential step (16) with its own parameters, and between them a
// wait by one of three rules (a delay, a click on Run, the open-circuit potential reaching a
// level). The two curves come back one after the other.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/fullscale.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/steptiming.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int kSlotSweepLength = 267;
constexpr int kSlotFullLength = 268;
constexpr int kSlotStepsPerMv = 270;
constexpr int kSlotPhaseWord = 297;
// The phase kind that steps; any other sweeps.
constexpr int kStepPhase = 1;
// The rules that start the second phase.
enum StartRule { kAfterDelay = 0, kOnRun = 1, kAtOpenCircuitLevel = 2 };
// Samples of one open-circuit reading, and the channel word of the readings of each phase.
constexpr int kOcpSamples = 50000;
constexpr int kOcpChannel = 2;
constexpr int kMaxSamples = 16711425;
constexpr int kMaxStepSamples = 16777216;

// The parameters of one phase, from the members that carry them.
struct Phase
{
    int index = 0; ///< 0 or 1
    float initE = 0;
    float finalE = 0;
    float scanRate = 0;
    float stepInterval = 0;
    float sweepInterval = 0;
    float pulseWidth = 0;
    float segments = 0;
    float sensitivity = 0;
    float quietTime = 0;
    int kind = 0;
};

Phase PhaseOf(const CRunEngine& e, int index)
{
    Phase p;
    p.index = index;
    p.initE = e.m_fSegInitE[index];
    p.finalE = e.m_fSegFinalE[index];
    p.scanRate = e.m_fSegScanRate[index];
    p.stepInterval = e.m_fStepTime[index];
    p.sweepInterval = index == 0 ? e.m_fTimeInterval : e.m_fSampleWidth;
    p.pulseWidth = index == 0 ? e.m_fPulseWidth : e.m_fPulseWidth2;
    p.segments = index == 0 ? e.m_fSegments : e.m_fImpCycles[7];
    p.sensitivity = index == 0 ? e.m_fSensitivity : e.m_fSensitivity2;
    p.quietTime = index == 0 ? e.m_fQuietTime : e.m_fRunTime;
    p.kind = index == 0 ? e.m_iSecmMode : e.m_iSisecmStepMode;
    // The sweep's interval in whole millivolts, an exact half rounded down.
    p.sweepInterval = static_cast<float>(std::trunc(p.sweepInterval / 0.001 + 0.49) * 0.001);
    return p;
}

// A single reading's sum as the potential, by the channel-1 constants.
float OcpFromSum(const CRunEngine& e, float sum)
{
    return -e.ReadingToVolts(sum, static_cast<float>(kOcpSamples), 1) / e.m_fAdcGain1;
}

} // namespace

int CRunEngine::RunSisecm(plat::DrawContext& dc)
{
    if (g_iTriggerMode == 1 && m_bExternalTrigger)
        m_params[kSlotTriggerWord] = 2;
    if ((m_fSegScanRate[0] > 0.5f || m_fSegScanRate[1] > 0.5f) && g_iBaud == 0) {
        plat::ShowMessage("Fast Com Port Speed is required for scan rate > 0.5V/s.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return 0;
    }
    const int rule = m_iPositioner2;
    const float savedSegments = m_fSegments;
    const int half = BufferCapacity() / 2;
    int phaseRunning = 0; // the phase whose points lie in the lower half

    // The end of the run: in the second phase the first phase's points come back to the lower
    // half and the second's follow them; ended in the first phase (or the wait after it), the
    // first phase's points are the run's.
    const auto endRun = [&] {
        m_fSegments = savedSegments;
        if (phaseRunning == 1) {
            std::swap(m_iPointCount, m_iPointCount2);
            std::swap_ranges(m_pX, m_pX + half, m_pX + half);
            std::swap_ranges(m_pY, m_pY + half, m_pY + half);
            const int p = m_iPointCount;
            for (int k = 0; k < m_iPointCount2 && p + k < half; ++k) {
                m_pX[p + k] = m_pX[half + k];
                m_pY[p + k] = m_pY[half + k];
            }
        } else {
            m_iPointCount2 = 0;
        }
        return 1;
    };
    // A wait of a phase or between phases: Run ends it early, Stop ends the run (false).
    const auto waitTicks = [&](float seconds, RunStatusField field, const auto& status) {
        const std::uint32_t start = plat::TickCount();
        std::uint32_t last = start;
        while (static_cast<double>(plat::TickCount() - start) < seconds * 1000.0) {
            plat::SleepMs(1);
            const std::uint32_t now = plat::TickCount();
            if (now == last)
                continue;
            last = now;
            ShowStatus(dc, field, status((now - start) / 1000.0));
            PumpMessages();
            if (g_iSkipWait) {
                g_iSkipWait = 0;
                break;
            }
            if (g_iStopRun) {
                m_params[kSlotAborted] = 1;
                return false;
            }
        }
        return true;
    };

    // Start rule 2: the open-circuit potential read until it reaches the level from the side it
    // started on; Run ends the wait early. False when the run ends in it.
    const auto waitForLevel = [&]() -> bool {
        // One reading of the potential: command 7, its sum within the samples' time.
        m_params[kSlotReadSamples] = kOcpSamples;
        m_params[kSlotReadChannel] = kOcpChannel;
        ExpectReplyWithin(kOcpSamples * static_cast<double>(m_fConversionTime));
        const auto read = [&](float& e) {
            SendCommand(frame::ReadSum);
            const RunRead sum = ReadDwordAbortable(dc);
            if (!sum.Ok())
                return false;
            e = OcpFromSum(*this, sum.value);
            return true;
        };
        float e0 = 0;
        if (!read(e0))
            return false;
        const std::uint32_t start = plat::TickCount();
        SetSwitch93(0);
        const float level = m_fTotalPoints;
        for (;;) {
            float e = 0;
            if (!read(e))
                return false;
            if ((level < e0 && e <= level) || (level > e0 && e >= level))
                break;
            plat::SleepMs(1);
            ShowStatus(dc,
                       RunStatusField::Line2,
                       plat::Format("Start when OCP reaches %.3fV.  Time elapsed = %.1fs,  OCP Reading = %.3fV        ",
                                    static_cast<double>(level),
                                    (plat::TickCount() - start) / 1000.0,
                                    static_cast<double>(e)));
            PumpMessages();
            if (g_iSkipWait) {
                g_iSkipWait = 0;
                break;
            }
            if (g_iStopRun) {
                m_params[kSlotAborted] = 1;
                return false;
            }
        }
        SetSwitch94(0);
        return true;
};

    for (int index = 0; index < 2; ++index) {
        const Phase phase = PhaseOf(*this, index);
        const bool first = index == 0;
        phaseRunning = index;
        m_fInitE = phase.initE;
        m_fFinalE = phase.finalE;
        m_fScanRate = phase.scanRate;
        m_fSegments2 = phase.segments;
        m_fCurrentScale = phase.sensitivity;

        // The electrode of the phase.
        m_params[kSlotKeepCellOn] = (first && rule == kAtOpenCircuitLevel) || m_bKeepCellOn ? 1 : 0;
        m_params[kSlotPhaseWord] = first ? 99 : 0;
        m_params[kSlotReadChannel] = first ? 3 : 1;
        SendCommand(frame::SelectReading);
        SetChannelSwitch86(first ? 1 : 0);

        // The window and the DAC range it needs; the fine DAC takes what it reaches of it.
        m_fHighE = std::max(m_fInitE, m_fFinalE);
        m_fLowE = std::min(m_fInitE, m_fFinalE);
        m_fInitPN = m_fFinalE < m_fInitE ? 0.0f : 1.0f;
        m_fDacStep = m_fHighE - m_fLowE > m_fWideRangeLimit ? 2e-4f : 1e-4f;
        if (m_fHighE - m_fLowE > 2 * m_fWideRangeLimit) {
            ShowRunError(engine::kRunErrHighLowTooWide);
            return 0;
        }
        m_fDacLimit = m_fDacStep * 32767;
        const float limit = m_fDacLimit;
        m_fFineE = m_fInitE;
        m_fOffsetE = 0;
        if (m_fHighE > limit) {
            m_fOffsetE = m_fHighE - limit;
            m_fFineE = m_fInitE - m_fOffsetE;
        } else if (m_fLowE < -limit) {
            m_fFineE = m_fInitE - m_fLowE - limit;
            m_fOffsetE = m_fLowE + limit;
        }
        SetDacRange(m_fDacStep <= 0.0001001f ? 1 : 0);
        SetPotentials(m_fFineE, m_fOffsetE);
        m_params[kSlotInitPolarity] = static_cast<int>(std::trunc(m_fInitPN));

        const bool stepping = phase.kind == kStepPhase;
        double si = 0;
        int replies = 1;
        int bytes = 2;
        float samples = 0;
        if (!stepping) {
            // Sweep: the interval in whole millivolts up to 20 mV, coarser when the segments do
            // not fit half the buffers; then fewer segments.
            si = phase.sweepInterval;
            const double span = static_cast<double>(m_fHighE) - m_fLowE;
            const double total = span * phase.segments;
            if (total / si > half) {
                const double s = std::min(std::trunc(total / (half / 1000.0)) / 1000 + 0.001, 0.02);
                si = std::max(si, s);
            }
            m_fSampleInterval = static_cast<float>(si);
            SetSamplingTimer(m_fDacStep / m_fScanRate);
            m_params[kSlotSweepLength] = static_cast<int>(std::trunc(span / 0.001 + 0.001));
            m_params[kSlotFullLength] = m_params[kSlotSweepLength];
            const bool fineStep = m_fDacStep < 0.000101f;
            m_params[kSlotStepsPerMv] = fineStep ? 10 : 5;
            const double v = m_fScanRate;
            if (v < m_fTransferFactor && v > 0.2001) {
                // Codes, the instrument's average a millivolt.
                m_params[kSlotReadMode] = 2;
                m_params[kSlotAverageExponent] = v <= 0.78125 ? 6 : v <= 1.5625 ? 5 : v <= 3.125 ? 4 : v <= 6.25 ? 3 : 2;
            } else {
                double n = 0.001 / v / m_fConversionTime;
                m_params[kSlotReadMode] = n < 65536 ? 4 : 5;
                n = std::min(n, static_cast<double>(kMaxSamples));
                const std::int64_t k = static_cast<std::int64_t>(std::trunc(n / 10));
                m_params[kSlotAverageExponent] = static_cast<int>(k >> 16);
                m_params[kSlotAverageSamples] = static_cast<int>(k & 0xFFFF);
                m_fSamplesPerPoint = static_cast<float>(fineStep ? 10 * k : 5 * k);
                samples = m_fSamplesPerPoint;
                bytes = m_params[kSlotReadMode];
            }
            const double perSegment = span / si;
            const double fit = std::min(std::trunc(half / perSegment), static_cast<double>(phase.segments));
            m_params[kSlotPoints] = static_cast<int>(std::trunc(perSegment * fit + 0.001));
            m_fSegments = phase.segments;
            replies = std::max(1, static_cast<int>(std::trunc(si / 0.001 + 0.001)));

            // The plot: x from Init E towards Final E.
            m_fYFullScale1 = m_fCurrentScale / 10;
            m_graph.m_bXReverse = IsXAxisReversed();
            m_graph.m_iDspData = 0;
            m_graph.m_fXMin = m_fLowE;
            m_graph.m_fXMax = m_fHighE;
        } else {
            // Steps: at least 0.5 ms and five points a step, within the step counter and the
            // data length, on the timer's grid; the step in whole intervals.
            double pw = phase.pulseWidth;
            si = std::max(0.0005, static_cast<double>(phase.stepInterval));
            if (pw / si < 5)
                si = pw / 5;
            m_iDataLength = BoundToBuffers(g_nSystemDataLength, 1);
            double w = 0.0005;
            if (pw / si > 65500)
                w = engine::RoundUpNice(static_cast<float>(pw / 65500));
            si = std::max(si, w);
            if (pw * phase.segments / si > m_iDataLength) {
                w = engine::RoundUpNice(static_cast<float>(pw * phase.segments / m_iDataLength));
                si = std::max(si, w);
            }
            si = static_cast<float>(engine::OnTimerGrid(si, false));
            m_fSampleInterval = static_cast<float>(si);
            const int perStep = static_cast<int>(std::trunc(pw / si + 0.001));
            pw = perStep * si;
            double segments = phase.segments;
            if (static_cast<double>(perStep) * segments > m_iDataLength / 2 && perStep > 0)
                segments = std::trunc((m_iDataLength / 2) / perStep + 1e-5);
            m_params[kSlotStepPoints] = perStep;
            m_params[kSlotPoints] = static_cast<int>(std::trunc(segments + 0.001)) * perStep;
            m_fSegments = phase.segments;
            SetSamplingTimer(static_cast<float>(si));
            const double t = m_fTransferTime;
            const double c = m_fConversionTime;
            double n = (si - 3 * t) / c;
            m_params[kSlotAverageExponent] = 0;
            if (n < 255) {
                m_params[kSlotReadMode] = 3;
            } else {
                n = (si - 4 * t) / c;
                m_params[kSlotReadMode] = 4;
                if (n > 65536) {
                    n = std::min((si - 5 * t) / c, static_cast<double>(kMaxStepSamples));
                    m_params[kSlotReadMode] = 5;
                }
            }
            const std::int64_t whole = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(n)));
            m_params[kSlotAverageExponent] = static_cast<int>(whole >> 16);
            m_params[kSlotAverageSamples] = static_cast<int>(whole & 0xFFFF);
            m_fSamplesPerPoint = static_cast<float>(m_params[kSlotAverageExponent]) * 65536.0f
                + static_cast<float>(m_params[kSlotAverageSamples]);
            samples = m_fSamplesPerPoint;
            bytes = m_params[kSlotReadMode];
            m_fPulseWidth = static_cast<float>(pw);
            PrepareStepWords();

            // The plot: time against current.
            m_fYFullScale1 = m_fCurrentScale / 10;
            m_graph.m_bXReverse = 0;
            m_graph.m_iDspData = 1;
            m_graph.m_fXMin = 0;
            m_graph.m_fXMax = static_cast<float>(pw * segments);
        }
        m_graph.SetAxisTitles();
        m_graph.CreateGdiObjects(dc);
        m_graph.DrawBackground(dc);
        m_graph.m_fYMin = -m_fYFullScale1;
        m_graph.m_fYMax = m_fYFullScale1;
        m_graph.DrawXAxis(dc);
        m_graph.DrawYAxis(dc);

        // A drop knock; the trigger before the run; the electrode's switch lines.
        SendCommand(frame::KnockDrop);
        SleepMs(1);
        if (g_iTriggerMode == 0 && m_bExternalTrigger)
            WaitTriggerBeforeRun(dc);
        if (first && !stepping) {
            SetSwitch91(0);
            SleepMs(5);
        }
        SetSwitch93(1);
        SetSwitch92(1);
        SleepMs(5);
        if (first)
            SetSwitch94(1);
        else
            SetSwitch91(1);

        // The phase's quiet time.
        const bool rested = waitTicks(phase.quietTime, RunStatusField::Line1, [](double seconds) {
            return plat::Format("Quiet Time = %.1fs         ", seconds);
        });
        if (!rested)
            return endRun();
        if (m_params[kSlotLinkOk] == 0) {
            m_fSegments = savedSegments;
            return 0;
        }
        SendCommand(stepping ? frame::StartChronoamperometry : frame::StartSweep);
        m_fSegments = savedSegments;
        if (first)
            WaitTriggerAfterStart(dc);
        m_dwStartTick = plat::TickCount();
        m_iPointCount = 0;
        m_fCharge = 0;

        // The points of the phase; only the second phase's go to the retrieve record.
        const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
        const auto current = [&](float reading) {
            const float v = ReadingToVolts(reading, samples, 1) / m_fAdcGain1;
            CheckOverflow(dc, v, 1, "Overflow!");
            return -v * m_fCurrentScale * sign;
        };
        const auto keep = [&](int b, float x, float y) {
            m_pX[b] = x;
            m_pY[b] = y;
            if (!first) {
                AppendRetrieveRecord(&m_pX[b]);
                AppendRetrieveRecord(&m_pY[b]);
            }
            AutoScaleY(dc, y);
        };
        const int points = std::min(m_params[kSlotPoints], half);
        if (!stepping) {
            ExpectReplyWithin(0.001 / m_fScanRate);
            double x = m_fInitE;
            if (si > 0.001001) {
                const double shift = std::trunc(si * 1000 / 2 + 0.01) / 1000;
                x += m_params[kSlotInitPolarity] == 1 ? shift : -shift;
            }
            int vertices = 0;
            const int segmentCount = static_cast<int>(std::trunc(phase.segments));
            for (int b = 0;; ++b) {
                if (CheckStopPause(dc) == 1)
                    return endRun();
                if (vertices == segmentCount || b == points)
                    break;
                double sum = 0;
                for (int r = 0; r < replies; ++r) {
                    const RunRead value = ReadReading(dc, bytes);
                    if (!value.Ok() || m_params[kSlotAborted] != 0)
                        return endRun();
                    sum += value.value;
                }
                const float y = current(static_cast<float>(sum / replies));
                m_fCharge += y * static_cast<float>(si) / m_fScanRate;
                keep(b, static_cast<float>(x), y);
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ",
                                        static_cast<long>(vertices + 1),
                                        static_cast<double>(m_pX[b]),
                                        static_cast<double>(y),
                                        static_cast<double>(m_fCharge)));
                PlotStoredPoint(dc, b);
                // The next potential, reflected at the ends of the window.
                if (m_params[kSlotInitPolarity] == 0) {
                    x -= si;
                    if (x < m_fLowE - 1e-6) {
                        x = 2.0 * m_fLowE - x;
                        m_params[kSlotInitPolarity] = 1;
                        ++vertices;
                    }
                } else {
                    x += si;
                    if (x > m_fHighE + 1e-6) {
                        x = 2.0 * m_fHighE - x;
                        m_params[kSlotInitPolarity] = 0;
                        ++vertices;
                    }
                }
                if (CheckAbortLevel(y) != 0)
                    return endRun();
                m_iPointCount = b + 1;
                if (g_iReplotRequest)
                    Replot(dc);
            }
        } else {
            ExpectReplyWithin(si);
            for (int b = 0; b < points; ++b) {
                const RunRead value = ReadReading(dc, bytes);
                if (!value.Ok() || m_params[kSlotAborted] != 0)
                    return endRun();
                const float x = static_cast<float>((b + 1) * si);
                const float y = current(value.value);
                m_fCharge += y * static_cast<float>(si);
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format("t = %+.6fs  i = %+.3eA ", static_cast<double>(x), static_cast<double>(y)));
                keep(b, x, y);
                PlotStoredPoint(dc, b);
                m_iPointCount = b + 1;
            }
            m_iSmplCount = m_params[kSlotStepPoints];
            if (CheckStopPause(dc) == 1)
                return endRun();
        }

        // The end of the phase.
        SendEscapePair(m_iEscWaitMs);
        if (!first) {
            CellOff();
            return endRun();
        }
        if (rule == kAfterDelay || rule == kOnRun)
            SetSwitch94(0);
        for (int k = 0; k < m_iPointCount; ++k) {
            m_pX[half + k] = m_pX[k];
            m_pY[half + k] = m_pY[k];
        }
        bool goOn = true;
        if (rule == kAfterDelay) {
            const float delay = m_fSiDelay;
            goOn = waitTicks(delay, RunStatusField::Line2, [delay](double seconds) {
                return plat::Format("Delay Time = %.1fs   Remaining Time = %.1fs        ", delay, delay - seconds);
            });
        } else if (rule == kOnRun) {
            for (;;) {
                ShowStatus(dc, RunStatusField::Line2, "Click Run to Start the Next Run ...        ");
                PumpMessages();
                if (g_iSkipWait) {
                    g_iSkipWait = 0;
                    break;
                }
                if (g_iStopRun) {
                    m_params[kSlotAborted] = 1;
                    goOn = false;
                    break;
                }
                plat::SleepMs(1);
            }
        } else if (rule == kAtOpenCircuitLevel) {
            goOn = waitForLevel();
        }
        if (!goOn)
            return endRun();
        m_iPointCount2 = m_iPointCount;
    }
    return endRun();
}
