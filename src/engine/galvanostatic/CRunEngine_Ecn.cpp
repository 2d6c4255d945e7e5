// Electrochemical noise: the current noise, the potential noise, or both, read as 40-bit sums once
// per interval for the run time. For the potential the open-circuit potential is measured until it
// settles and is cancelled with electrode 2's DAC, so that a gain of up to 1000 can be applied to
// what fluctuates around it.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The measurement modes of the dialog.
constexpr int kNoiseCurrent = 0;
constexpr int kNoisePotential = 1;
constexpr int kNoiseBoth = 2;

// The read mode of 40-bit sums, and the most samples the instrument sums.
constexpr int kSum40Mode = 5;
constexpr double kMostSamples = 16777216;

// The potential is settled when two readings 0.1 s long differ by no more than this (V).
constexpr double kSettledVolts = 0.0001;
constexpr double kSettleReadingSeconds = 0.1;

// The right pane of the potential starts at 10 uV.
constexpr float kPotentialFullScale = 1e-5f;

// Electrode 2's DAC reaches this far.
constexpr float kMostE2 = 9.999f;

struct PotentialGain
{
    float k;
    int stage[3];
};

// The gain index of the dialog: 1, 10, 100 or 1000 and the gain-stage codes that make it.
PotentialGain GainOfIndex(int index)
{
    switch (index) {
    case 1:
        return { 10, { 0, 0, 1 } };
    case 2:
        return { 100, { 0, 1, 1 } };
    case 3:
        return { 1000, { 1, 1, 1 } };
    default:
        return { 1, { 0, 0, 0 } };
    }
}

// Readings of 0.1 s of the potential input (slot 264 samples of channel 2, converted with channel
// 1's calibration) until two in a row agree within 0.1 mV; false when a reading did not come (Stop,
// a lost link).
bool SettleOpenCircuit(CRunEngine& e, plat::DrawContext& dc, float& volts)
{
    double previous = 0;
    for (;;) {
        e.m_params[kSlotReadSamples] = static_cast<std::int32_t>(kSettleReadingSeconds / e.m_fConversionTime);
        e.m_params[kSlotReadChannel] = 2;
        e.SendCommand(frame::ReadSum);
        e.ExpectReplyWithin(kSettleReadingSeconds);
        const RunRead r = e.ReadDwordAbortable(dc);
        if (!r.Ok())
            return false;
        const double v =
            e.ReadingToVolts(r.value, static_cast<float>(e.m_params[kSlotReadSamples]), 1) / e.m_fAdcGain1;
        volts = static_cast<float>(v);
        if (std::fabs(v - previous) <= kSettledVolts)
            return true;
        previous = v;
    }
}

// Read mode 5: 40-bit sums of n samples (whole, 1 to the most the instrument sums) in slots
// 262 and 263 and the divisor of the readings.
void SetSum40Samples(CRunEngine& e, double n)
{
    const long long whole = static_cast<long long>(std::clamp(std::trunc(n), 1.0, kMostSamples));
    e.m_params[kSlotReadMode] = kSum40Mode;
    e.m_params[kSlotAverageExponent] = static_cast<std::int32_t>(whole >> 16);
    e.m_params[kSlotAverageSamples] = static_cast<std::int32_t>(whole & 0xFFFF);
    e.m_fSamplesPerPoint = static_cast<float>(whole);
}

} // namespace

int CRunEngine::RunEcn(plat::DrawContext& dc)
{
    const int mode = m_iEcnMode;
    m_params[kSlotModeWord] = mode;
    const float si = m_fSampleInterval;
    SetSamplingTimer(si);
    if (mode == kNoisePotential)
        m_fYFullScale1 = 1e-6f;
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = std::min(m_fRunTime, 500 * si);
    m_graph.m_fYMin = -m_fYFullScale1;
    m_graph.m_fYMax = m_fYFullScale1;
    m_graph.m_iDspData = 0;
    m_graph.m_iEcnMode = mode;
    DrawPaneAxes(dc);
    // The remaining time counts from here until the start (the settling comes first).
    TakeRunStartTick();

    KnockDrop();
    SetSwitch93(0);
    SetSwitch91(1);
    SetSwitch92(1);
    if (QuietTime(dc) == 1 || m_params[kSlotLinkOk] == 0)
        return 0;
    SetTemporaryFilters(0, 0, 0);

    float k = 1;
    if (mode == kNoisePotential) {
        SendCommand(frame::BeginPotentialReading);
        SleepMs(100);
        float v = 0;
        if (!SettleOpenCircuit(*this, dc, v)) {
            SetE2Negative(0);
            SendCommand(frame::EndPotentialReading);
            return 0;
        }
        m_fOcpMeasured = -v;
        SetE2Positive(m_fOcpMeasured);
        const PotentialGain g = GainOfIndex(m_iSensIndex2Saved);
        k = g.k;
        if (k > 1)
            SetTemporaryFilters(g.stage[0], g.stage[1], g.stage[2]);
    }

    SetSum40Samples(*this, (si - 8.0 * m_fTransferTime - 0.0003) / m_fConversionTime);
    StartAcquisition(dc, frame::StartNoise);
    ExpectReplyWithin(si);

    const int capacity = BufferCapacity();
    long long readings = 0;
    int kept = 0;
    int average = 1;
    int countdown = 1;
    double sum = 0;
    for (;;) {
        ++readings;
        const double t = static_cast<double>(readings) * si;
        if (CheckStopPause(dc) == 1)
            break;
        if (t > m_fRunTime + si / 2.0) {
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        const RunRead r = ReadWord40Abortable(dc);
        if (!r.Ok())
            break;
        const float v = ReadingToVolts(r.value, m_fSamplesPerPoint, 1) / m_fAdcGain1;
        const float u = -v;
        CheckOverflow(dc, u, 1, "Overflow!");
        // The current of this method has the opposite sign of the two-channel method's.
        float value = 0;
        if (mode == kNoiseCurrent) {
            value = v * m_fCurrentScale;
            m_fCharge += value * si;
        } else {
            value = u / k;
        }
        const float tf = static_cast<float>(t);
        AppendRetrieveRecord(&tf);
        AppendRetrieveRecord(&value);
        sum += value;
        if (--countdown == 0) {
            float y = static_cast<float>(sum / average);
            if (mode == kNoiseCurrent && !m_bCathodicPositive)
                y = -y;
            sum = 0;
            m_pX[kept] = tf;
            m_pY[kept] = y;
            ShowStatus(dc,
                       RunStatusField::Line1,
                       mode == kNoiseCurrent
                           ? plat::Format("t = %+.3fs  i = %+.3eA    ", t, static_cast<double>(y))
                           : plat::Format("t = %+.3fs  Eoc = %.4fV  V = %.6fV    ",
                                          t,
                                          static_cast<double>(m_fOcpMeasured),
                                          static_cast<double>(y)));
            AutoScaleY(dc, y);
            PlotWrapped(dc, tf, y);
            if (CheckAbortLevel(y) == 1)
                break;
            if (kept + 1 >= capacity) {
                kept = CompressPoints(1, true) - 1;
                average *= 2;
                m_fSampleInterval *= 2;
            }
            countdown = average;
            ++kept;
            m_iPointCount = kept;
        }
        // The time axis doubles, but never past the run's last reading.
        if (t > m_graph.m_fXMax) {
            m_graph.m_fXMax = std::min(2 * m_graph.m_fXMax, static_cast<float>(m_fRunTime + si / 2.0));
            Replot(dc);
        }
        if (g_iReplotRequest)
            Replot(dc);
    }

    if (mode == kNoisePotential) {
        SetE2Negative(0);
        SendCommand(frame::EndPotentialReading);
    }
    return 1;
}

int CRunEngine::RunEcnCurrentAndPotential(plat::DrawContext& dc)
{
    m_params[kSlotModeWord] = kNoiseBoth;
    const float si = m_fSampleInterval;
    SetSamplingTimer(si);
    const float end = std::min(m_fRunTime, 500 * si);
    m_fYFullScale2 = kPotentialFullScale;
    const float left[4] = { 0, end, -m_fYFullScale1, m_fYFullScale1 };
    const float right[4] = { 0, end, -m_fYFullScale2, m_fYFullScale2 };
    std::copy(left, left + 4, m_fLeftRange);
    std::copy(right, right + 4, m_fRightRange);
    // The current's pane (plot type 0) and the potential's (plot type 1), the measurement mode
    // as the data selector.
    m_graph.m_iEcnMode = kNoiseBoth;
    SelectLeftPane(dc);
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    SelectRightPane(dc);
    m_graph.m_iDspData = 1;
    DrawPaneAxes(dc);
    MapWholeWindow(dc);
    TakeRunStartTick();

    KnockDrop();
    SetSwitch93(0);
    SetSwitch91(1);
    SetSwitch92(1);
    if (QuietTime(dc) == 1 || m_params[kSlotLinkOk] == 0)
        return 0;
    SetSelector123(0, 0, 0);

    const int half = BufferCapacity() / 2;
    int kept = 0;
    float v = 0;
    if (SettleOpenCircuit(*this, dc, v)) {
        m_fOcpMeasured = v;
        const PotentialGain g = GainOfIndex(m_iSensIndex2Saved);
        const float k = g.k;
        SetE2Positive(g.k >= 1000 ? std::clamp(10 * v, -kMostE2, kMostE2) : v);
        if (k > 1)
            SetSelector123(g.stage[0], g.stage[1], g.stage[2]);

        SetSum40Samples(*this, (si / 2.0 - 5.0 * m_fTransferTime) / m_fConversionTime);
        StartAcquisition(dc, frame::StartNoise);
        ExpectReplyWithin(si);

        long long readings = 0;
        int average = 1;
        int countdown = 1;
        double sum = 0;
        // The one pen goes through both panes: each curve goes on from its own last point.
        bool drawn = false;
        float last[3] = {};
        for (;;) {
            ++readings;
            const double t = static_cast<double>(readings) * si;
            if (CheckStopPause(dc) == 1)
                break;
            if (t > m_fRunTime + si / 2.0) {
                SendEscapePair(m_iEscWaitMs);
                break;
            }
            const RunRead r1 = ReadWord40Abortable(dc);
            const RunRead r2 = r1.Ok() ? ReadWord40Abortable(dc) : r1;
            if (!r1.Ok() || !r2.Ok())
                break;
            const float w = ReadingToVolts(r1.value, m_fSamplesPerPoint, 1) / m_fAdcGain1;
            const float p = -(ReadingToVolts(r2.value, m_fSamplesPerPoint, 2) / m_fAdcGain2);
            CheckOverflow(dc, w, 1, "Current Overflow!");
            CheckOverflow(dc, p, 2, "Potential Overflow!");
            const float i = -w * m_fCurrentScale;
            const float e = p / k;
            m_fCharge += i * si;
            const float tf = static_cast<float>(t);
            AppendRetrieveRecord(&tf);
            AppendRetrieveRecord(&i);
            AppendRetrieveRecord(&e);
            sum += i;
            if (--countdown == 0) {
                float y = static_cast<float>(sum / average);
                if (!m_bCathodicPositive)
                    y = -y;
                sum = 0;
                m_pX[kept] = tf;
                m_pY[kept] = y;
                m_pY[half + kept] = e;
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format("t = %+.3fs  Eoc = %.4fV   i = %+.3eA  V = %.6fV    ",
                                        t,
                                        static_cast<double>(m_fOcpMeasured),
                                        static_cast<double>(y),
                                        static_cast<double>(e)));
                const float previous1[2] = { last[0], last[1] };
                const float previous2[2] = { last[0], last[2] };
                SelectLeftPane(dc);
                AutoScaleY(dc, y);
                ContinueCurve(dc, drawn ? previous1 : nullptr, tf, y);
                SelectRightPane(dc);
                AutoScaleY2(dc, e);
                ContinueCurve(dc, drawn ? previous2 : nullptr, tf, e);
                MapWholeWindow(dc);
                last[0] = tf;
                last[1] = y;
                last[2] = e;
                drawn = true;
                if (CheckAbortLevel(y) == 1)
                    break;
                if (kept + 1 >= half) {
                    kept = CompressPoints(2, true) - 1;
                    average *= 2;
                    m_fSampleInterval *= 2;
                }
                countdown = average;
                ++kept;
                m_iPointCount = kept;
            }
            if (t > m_fLeftRange[1]) {
                const float doubled = std::min(2 * m_fLeftRange[1], static_cast<float>(m_fRunTime + si / 2.0));
                m_fLeftRange[1] = doubled;
                m_fRightRange[1] = doubled;
                Replot(dc);
                MapWholeWindow(dc);
            }
            if (g_iReplotRequest) {
                Replot(dc);
                MapWholeWindow(dc);
            }
        }
    }

    SetE2Negative(0);
    SendCommand(frame::EndPotentialReading);
    SleepMs(3);
    // Two curves of n points: the currents, then the potentials on the same times.
    const int n = std::min(kept, half);
    for (int j = 0; j < n; ++j) {
        m_pX[n + j] = m_pX[j];
        m_pY[n + j] = m_pY[half + j];
    }
    m_iPointCount = n;
    return 1;
}
