// The Tafel plot: a slow sweep from Init E towards Final E plotted as log |i|, one reply a point;
// with a hold time the current is read at Final E for that long (single readings, command 7) and
// a second sweep returns from Final E.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/sweeptiming.h"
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
// The single readings of the hold: samples of the current channel.
constexpr int kHoldSamples = 50000;
constexpr int kCurrentChannel = 1;
constexpr int kMaxSamples = 16711425;

// The reading's value on the plot: log10 |i|, a zero current taken as 1e-12 A.
float LogCurrent(float i)
{
    const float a = std::fabs(i);
    return std::log10(a == 0.0f ? 1e-12f : a);
}

} // namespace

int CRunEngine::RunTafel(plat::DrawContext& dc)
{
    // The potential of the next point and the direction of the sweep.
    float e = m_fInitE;
    m_params[kSlotInitPolarity] = static_cast<int>(std::trunc(m_fInitPN));

    // The interval: 1 mV, coarser when the sweeps would not fit the data length.
    const double v = m_fScanRate;
    const double step = m_fDacStep;
    const bool fine = step <= 0.000101;
    const double w = static_cast<double>(m_fHighE) - m_fLowE;
    const int length = BoundToBuffers(m_iDataLength, 1);
    double si = 0.001;
    double m = 0.001;
    if (w * m_fSegments > length / 1000.0 - 0.001)
        m = std::trunc(w * m_fSegments / (length / 1000.0)) / 1000 + 0.001;
    si = std::max(si, m);
    si = std::max(si, static_cast<double>(m_fTimeInterval));
    m_fSampleInterval = static_cast<float>(si);
    SetSamplingTimer(static_cast<float>(step / v));

    // Millivolts of a sweep, the points of all sweeps, the DAC steps a millivolt.
    m_params[kSlotSweepLength] = static_cast<int>(std::trunc(w / 0.001 + 0.001));
    m_params[kSlotFullLength] = m_params[kSlotSweepLength];
    m_params[kSlotPoints] = static_cast<int>(std::trunc(m_fSegments)) * m_params[kSlotSweepLength];
    m_params[kSlotStepsPerMv] = fine ? 10 : 5;

    // One reply a point: a sum of the millivolt's conversions, or with automatic sensitivity the
    // range and a code.
    int bytes = 4;
    if (m_iAutoSens) {
        m_params[kSlotReadMode] = 14;
        engine::AutoSensCounts(v, m_params[kSlotAverageSamples], m_params[kSlotAverageExponent]);
        bytes = 2;
    } else {
        // Conversions in the time of one millivolt, held as single precision like the member
        // it ends in: 0.1 V/s gives 5000, not 4999.9999.
        float n = static_cast<float>(0.001 / v / m_fConversionTime);
        m_params[kSlotReadMode] = n < 65536 ? 4 : 5;
        n = std::min(n, static_cast<float>(kMaxSamples));
        bytes = m_params[kSlotReadMode];
        const std::int64_t perStep = static_cast<std::int64_t>(std::trunc(n / 10));
        m_params[kSlotAverageExponent] = static_cast<int>(perStep >> 16);
        m_params[kSlotAverageSamples] = static_cast<int>(perStep & 0xFFFF);
        m_fSamplesPerPoint = static_cast<float>(perStep * (fine ? 10 : 5));
    }
    const float samples = m_iAutoSens ? 0.0f : m_fSamplesPerPoint;

    // The axes from 0 to 2 decades until the first point sets them.
    m_graph.m_fYMin = 0;
    m_graph.m_fYMax = 2;
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);

    // Every end of the run from here on stops the instrument and leaves the polarity of the
    // direction from Init E to Final E.
    const auto finish = [this] {
        SendEscapePair(m_iEscWaitMs);
        m_fInitPN = m_fInitE < m_fFinalE ? 1.0f : 0.0f;
        return 1;
    };
    // The cell goes on before the preconditioning and stays on into the quiet time; the sweep
    // starts whatever the last handshake said.
    if (!ConditionCell(dc, false, CellConditioning::Amperometric) || QuietTime(dc) == 1)
        return finish();
    if (m_iAutoSens)
        SetFilters(m_iFilter1, 4, 5);
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    StartAcquisition(dc, frame::StartSweep);
    g_iScanStarted = 1;
    m_bScanReversed = 0;
    const double pointSeconds = std::max(si, 0.001) / v;
    ExpectReplyWithin(pointSeconds);

    // The hold at Final E: single readings until the hold time is over or Run ends it early;
    // false when the run ended in it (Stop, or a reading that did not come).
    const auto holdAtFinalE = [&]() -> bool {
        // Final E on the fine DAC, the part beyond its reach on the offset DAC; the low side
        // wins when the window passes both.
        const float limit = m_fDacLimit;
        m_fFineE = m_fFinalE;
        m_fOffsetE = 0;
        if (m_fHighE > limit) {
            m_fFineE = m_fFinalE - (m_fHighE - limit);
            m_fOffsetE = m_fHighE - limit;
        }
        if (m_fLowE < -limit) {
            m_fFineE = -limit - m_fLowE + m_fFinalE;
            m_fOffsetE = m_fLowE + limit;
        }
        SetPotentials(m_fFineE, m_fOffsetE);

        // A single reading about every millisecond until the hold time is over or Run ends it early.
        const std::uint32_t t0 = plat::TickCount();
        const std::uint32_t holdMs = static_cast<std::uint32_t>(std::trunc(m_fHoldTime * 1000));
        std::uint32_t last = t0;
        // Each reading takes its samples' time.
        ExpectReplyWithin(kHoldSamples * static_cast<double>(m_fConversionTime));
        while (plat::TickCount() - t0 <= holdMs) {
            plat::SleepMs(1);
            const std::uint32_t now = plat::TickCount();
            if (now == last)
                continue;
            last = now;
            m_params[kSlotReadSamples] = kHoldSamples;
            m_params[kSlotReadChannel] = kCurrentChannel;
            SendCommand(frame::ReadSum);
            // A reader that ends without the sum has stopped the run or found the link gone.
            const RunRead sum = ReadDwordAbortable(dc);
            if (!sum.Ok())
                return false;
            const float i = ReadingToCurrent(sum.value, static_cast<float>(kHoldSamples), kCurrentChannel);
            PumpMessages();
            if (g_iSkipWait) {
                g_iSkipWait = 0;
                break;
            }
            if (g_iStopRun) {
                m_params[kSlotAborted] = 1;
                return false;
            }
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Hold Time = %.1fs  i = %+.3eA", (last - t0) / 1000.0, static_cast<double>(i))
                           + std::string(77, ' '));
        }
        ShowStatus(dc, RunStatusField::Line1, std::string(122, ' '));
        return true;
};

    const bool hold = m_fHoldTime != 0;
    const int segments = static_cast<int>(std::trunc(m_fSegments));
    int r = 1;         // the sweep
    int s = 0;         // where the present sweep starts in the buffers
    int p = 0;         // the point within it
    int reversals = 0; // the user's reversals
    bool reversePending = false;
    int countdown = 0;
    for (;;) {
        const int k = s + p;
        // The buffers hold no more: the run ends with what it has.
        if (k >= BufferCapacity())
            return finish();
        m_pX[k] = e;
        e = m_params[kSlotInitPolarity] == 1 ? e + m_fSampleInterval : e - m_fSampleInterval;

        if (CheckStopPause(dc) == 1) {
            if (m_fSegments > reversals)
                m_fSegments = static_cast<float>(reversals + 1);
            return finish();
        }
        // Reverse: the instrument turns at once; the program's sweep turns at the first pass
        // that finds nothing waiting, at the latest at the second.
        bool reverseNow = false;
        if (g_iReverseScan) {
            WriteRawByte(frame::Reverse);
            g_iReverseScan = 0;
            m_bScanReversed = 1;
            reversePending = true;
            countdown = 1;
        } else if (reversePending) {
            if (countdown == 0) {
                reverseNow = true;
            } else {
                --countdown;
                reverseNow = m_link.GetQueuedCount() == 0;
            }
        }
        if (reverseNow) {
            ++reversals;
            m_params[kSlotInitPolarity] = 1 - m_params[kSlotInitPolarity];
            reversePending = false;
            ++r;
            s = m_iPointCount;
            m_params[kSlotPoints] = p + 1;
            p = 0;
            plat::Ui().Beep(plat::BeepKind::Default);
        }
        // A sweep with a hold ends at Final E (below), also when it is the only one; the point
        // count ends the others and a reversed sweep.
        const bool countEnds = !hold || reversals > 0;
        if (segments == reversals || (countEnds && p == m_params[kSlotPoints]))
            return finish();

        // The point.
        if (m_iAutoSens) {
            const RunRead range = ReadByteAbortable(dc);
            if (!range.Ok())
                return finish();
            m_params[kSlotRange1] = static_cast<int>(range.value);
        }
        const RunRead reading = ReadReading(dc, bytes);
        if (!reading.Ok() || m_params[kSlotAborted] != 0)
            return finish();
        if (m_iAutoSens)
            m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / (m_iAccessoryCode == 3 ? 10.0f : 1.0f);
        const int at = s + p;
        const float y = CurrentFromReading(dc, reading.value, samples);
        m_pY[at] = y;
        AppendRetrieveRecord(&m_pX[at]);
        AppendRetrieveRecord(&m_pY[at]);
        const float g = LogCurrent(y);
        const double x = m_pX[at];
        ShowStatus(dc,
                   RunStatusField::Line1,
                   m_iAutoSens ? plat::Format("E = %+.3fV  i = %+.3eA  Log i/A = %+.3f  AutoSens = %.1e ",
                                              x,
                                              static_cast<double>(y),
                                              static_cast<double>(g),
                                              static_cast<double>(m_fNominalScale))
                               : plat::Format("E = %+.3fV  i = %+.3eA  Log i/A = %+.3f  ManuSens = %.1e ",
                                              x,
                                              static_cast<double>(y),
                                              static_cast<double>(g),
                                              static_cast<double>(m_fCurrentScale)));
        // The first point sets the y range to a fifth of a decade around it.
        if (m_iPlotToggle == 0) {
            m_iPlotToggle = 1;
            m_graph.SetAxisTitles();
            m_graph.DrawBackground(dc);
            const float centre = std::trunc(10 * g) / 10;
            m_graph.m_fYMin = centre - 0.1f;
            m_graph.m_fYMax = centre + 0.1f;
            m_graph.DrawXAxis(dc);
            m_graph.DrawYAxis(dc);
        }
        ExtendYByTenths(dc, g);
        m_fPlotSpan = m_graph.m_fYMax - m_graph.m_fYMin;
        PlotWrapped(dc, m_pX[at], g);
        m_iPointCount = at + 1;

        if (CheckStopPause(dc) == 1)
            return finish();
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) != 0)
            return finish();

        if (!hold) {
            // The direction turns once, after the first sweep's points.
            if (p == m_params[kSlotSweepLength] - 1) {
                m_fInitPN = 1 - m_fInitPN;
                m_params[kSlotInitPolarity] = static_cast<int>(std::trunc(m_fInitPN));
            }
            if (p < m_params[kSlotPoints]) {
                ++p;
                continue;
            }
            return finish();
        }
        if (p < m_params[kSlotSweepLength]) {
            ++p;
            continue;
        }
        if (r >= 2)
            return finish();
        SendEscapePair(m_iEscWaitMs);
        if (!holdAtFinalE())
            return 1;
        if (r >= segments)
            return finish();
        // The return sweep starts at Final E.
        ++r;
        s = m_iPointCount;
        p = 0;
        e = m_fFinalE;
        m_fInitPN = 1 - m_fInitPN;
        m_params[kSlotInitPolarity] = static_cast<int>(std::trunc(m_fInitPN));
        SendCommand(frame::StartSweep);
        ExpectReplyWithin(pointSeconds);
    }
}
