// Differential, double differential and triple pulse amperometry: the electrode stepped through a
// programme of held potentials that repeats every period; the instrument sums the current over a
// third of each sampled step and sends one sum a sampled step (and channel) every cycle. The host
// keeps one point a cycle (the mean of several once the buffers were halved) against time, or, in
// triple pulse amperometry with Incr E, against the third step's potential, which moves by Incr E
// every cycle until Final E.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Slots of the step programme that commands 69 to 71 send.
constexpr int kSlotStepCodes = 175; ///< fine-DAC code of each step, 175..180
constexpr int kSlotIncrementLow = 178;
constexpr int kSlotIncrementHigh = 179;
constexpr int kSlotOpenCircuit = 269;
constexpr int kSlotPulseMode = 270;
constexpr int kSlotStepCounters = 306;
constexpr int kSlotStepModes = 318;
constexpr int kSlotStepMultipliers = 330;
constexpr int kSlotFirstStepHeld = 248;
constexpr int kSlotPulse1Samples = 250;
constexpr int kSlotSecondStepHeld = 250; ///< triple pulse
constexpr int kSlotPulse2Samples = 252;
constexpr int kSlotFourthStepHeld = 254; ///< double differential pulse: the second cleaning
constexpr int kSlotPulse3Samples = 256;
constexpr int kSlotPulse4Samples = 258;

// A step shorter than this is left out of the programme.
constexpr float kShortestStep = 0.001f;
// The samples a pulse's count words can hold.
constexpr float kMostSamples = 16776960.0f;
// The time axis first shows at most this many periods.
constexpr double kFirstAxisPeriods = 400;

// Steps 1 (and 4) are held whole, the sampled steps for three times their timer.
constexpr unsigned kWholeFirst = 0x1;
constexpr unsigned kWholeFirstAndFourth = 0x9;
constexpr unsigned kWholeFirstTwo = 0x3;

int Bit(bool b)
{
    return b ? 1 : 0;
}

} // namespace

double CRunEngine::SetUpPulseProgramme(int steps, float quietE, unsigned whole)
{
    // A window beyond the fine DAC's reach is brought into it by one offset for the whole run;
    // the low side wins when both lie beyond.
    const float reach = m_fDacStep * 32767.0f;
    float offset = 0;
    if (m_fHighE > reach)
        offset = m_fHighE - reach;
    if (m_fLowE < -reach)
        offset = m_fLowE + reach;
    for (int k = 0; k < steps; ++k)
        m_params[kSlotStepCodes + k] = PotentialToDac(m_fStepE[k] - offset);
    m_fFineE = quietE - offset;
    m_fOffsetE = offset;
    SetPotentials(m_fFineE, m_fOffsetE);

    float period = 0;
    for (int k = 0; k < steps; ++k) {
        period += m_fStepTime[k];
        SetSamplingTimer((whole >> k) & 1 ? m_fStepTime[k] : m_fStepTime[k] / 3);
        m_params[kSlotStepCounters + k] = m_params[kSlotTimerCounter];
        m_params[kSlotStepModes + k] = m_params[kSlotTimerMode];
        m_params[kSlotStepMultipliers + k] = m_params[kSlotTimerMultiplier];
    }
    return period;
}

float CRunEngine::SetPulseSamples(int k, int slot)
{
    const float n = std::trunc(std::min(m_fStepTime[k] / 3 / m_fConversionTime, kMostSamples));
    const auto count = static_cast<std::int32_t>(n);
    m_params[slot] = count & 0xFFFF;
    m_params[slot + 1] = count >> 16;
    return n;
}

int CRunEngine::RunDpa(plat::DrawContext& dc)
{
    const float quietE = m_fQuietTime > 0 ? m_fInitE : m_fStepTime[0] > 0 ? m_fStepE[0] : m_fStepE[1];
    m_fSampleInterval = static_cast<float>(SetUpPulseProgramme(3, quietE, kWholeFirst));
    m_params[kSlotOpenCircuit] = Bit(m_iPulseAmpOption != 0);
    m_params[kSlotPulseMode] = 0;
    m_params[kSlotFirstStepHeld] = Bit(m_fStepTime[0] >= kShortestStep);
    const float n1 = SetPulseSamples(1, kSlotPulse1Samples);
    const float n2 = SetPulseSamples(2, kSlotPulse2Samples);
    const float samples[] = { n1, n2 };
    RunPulseAmpLoop(dc, PulseAmpLoop::Dpa, frame::StartDpa, samples);
    return 1;
}

int CRunEngine::RunDpaSecondChannel(plat::DrawContext& dc)
{
    const float quietE = m_fQuietTime > 0 ? m_fInitE : m_fStepTime[0] > 0 ? m_fStepE[0] : m_fStepE[1];
    m_fSampleInterval = static_cast<float>(SetUpPulseProgramme(3, quietE, kWholeFirst));
    m_params[kSlotOpenCircuit] = Bit(m_iPulseAmpOption != 0);
    // Electrode 2 pulsed with electrode 1 gives a difference, held at its potential a mean.
    m_params[kSlotPulseMode] = m_bE2Scan ? 2 : 1;
    m_params[kSlotFirstStepHeld] = Bit(m_fStepTime[0] >= kShortestStep);
    const float n1 = SetPulseSamples(1, kSlotPulse1Samples);
    const float n2 = SetPulseSamples(2, kSlotPulse2Samples);
    const float samples[] = { n1, n1, n2, n2 };
    RunPulseAmpLoop(dc, PulseAmpLoop::DpaTwoChannels, frame::StartDpa, samples);
    return 1;
}

int CRunEngine::RunDdpa(plat::DrawContext& dc)
{
    const float quietE = m_fQuietTime > 0 ? m_fInitE : m_fStepTime[0] > 0 ? m_fStepE[0] : m_fStepE[1];
    m_fSampleInterval = static_cast<float>(SetUpPulseProgramme(6, quietE, kWholeFirstAndFourth));
    m_params[kSlotOpenCircuit] = Bit(m_iPulseAmpOption != 0);
    m_params[kSlotPulseMode] = Bit(m_iDdpaOption != 0);
    m_params[kSlotFirstStepHeld] = Bit(m_fStepTime[0] >= kShortestStep);
    m_params[kSlotFourthStepHeld] = Bit(m_fStepTime[3] >= kShortestStep);
    const float samples[] = { SetPulseSamples(1, kSlotPulse1Samples),
                              SetPulseSamples(2, kSlotPulse2Samples),
                              SetPulseSamples(4, kSlotPulse3Samples),
                              SetPulseSamples(5, kSlotPulse4Samples) };
    // Both graphs show channel 1's differences, on its scale.
    m_fSensitivity2 = m_fSensitivity;
    m_fYFullScale2 = m_fYFullScale1;
    RunPulseAmpLoop(dc, PulseAmpLoop::Ddpa, frame::StartDdpa, samples);
    return 1;
}

namespace {

// The quiet-time potential of triple pulse amperometry: Init E with a quiet time, else the first
// step that lasts.
float TpaQuietPotential(const CRunEngine& e)
{
    if (e.m_fQuietTime > 0)
        return e.m_fInitE;
    if (e.m_fStepTime[0] > 0)
        return e.m_fStepE[0];
    return e.m_fStepTime[1] > 0 ? e.m_fStepE[1] : e.m_fStepE[2];
}

} // namespace

int CRunEngine::RunTpa(plat::DrawContext& dc)
{
    m_fSampleInterval = static_cast<float>(SetUpPulseProgramme(3, TpaQuietPotential(*this), kWholeFirstTwo));
    const float n = SetPulseSamples(2, kSlotPulse2Samples);
    const float samples[] = { n };
    RunPulseAmpLoop(dc, PulseAmpLoop::Tpa, frame::StartTpa, samples);
    return 1;
}

int CRunEngine::RunTpaSecondChannel(plat::DrawContext& dc)
{
    m_fSampleInterval = static_cast<float>(SetUpPulseProgramme(3, TpaQuietPotential(*this), kWholeFirstTwo));
    const float n = SetPulseSamples(2, kSlotPulse2Samples);
    const float samples[] = { n, n };
    RunPulseAmpLoop(dc, PulseAmpLoop::TpaTwoChannels, frame::StartTpa, samples);
    return 1;
}

void CRunEngine::RunPulseAmpLoop(plat::DrawContext& dc, PulseAmpLoop loop, unsigned code, const float* samples)
{
    const bool tpa = loop == PulseAmpLoop::Tpa || loop == PulseAmpLoop::TpaTwoChannels;
    const bool stepping = tpa && m_fIncrE != 0.0f;
    const bool rising = m_fStepE[2] < m_fFinalE;
    if (tpa) {
        // Incr E moves the third step towards Final E every cycle (slots 178 and 179).
        if (stepping) {
            SetStepCode32(rising ? m_fIncrE : -m_fIncrE);
            m_params[kSlotIncrementLow] = m_params[kSlotStepCodeLow];
            m_params[kSlotIncrementHigh] = m_params[kSlotStepCodeHigh];
        } else {
            m_params[kSlotIncrementLow] = 0;
        }
        m_params[kSlotOpenCircuit] = Bit(m_iPulseAmpOption != 0);
        m_params[kSlotPulseMode] = Bit(loop == PulseAmpLoop::TpaTwoChannels);
        m_params[kSlotFirstStepHeld] = Bit(m_fStepTime[0] >= kShortestStep);
        m_params[kSlotSecondStepHeld] = Bit(m_fStepTime[1] >= kShortestStep);
    }

    // Readings a cycle and the channel of each; the values a stored point keeps; the curves shown.
    int readings = 2;
    int parts = 2;
    int curves = 2;
    int channelOf[4] = { 1, 1, 1, 1 };
    switch (loop) {
    case PulseAmpLoop::Dpa:
        curves = 1;
        break;
    case PulseAmpLoop::DpaTwoChannels:
        readings = 4;
        channelOf[1] = channelOf[3] = 2;
        break;
    case PulseAmpLoop::Ddpa:
        readings = 4;
        parts = 4;
        break;
    case PulseAmpLoop::Tpa:
        readings = 1;
        parts = 1;
        curves = 1;
        break;
    case PulseAmpLoop::TpaTwoChannels:
        channelOf[1] = 2;
        break;
    }

    const double dt = m_fSampleInterval;
    const double cycles = m_fSegments;
    const double runEnd = stepping ? std::fabs((m_fFinalE - m_fStepE[2]) / m_fIncrE) * dt : dt * cycles;
    // The run's length is its Run Time, which the data file and its listing keep: no dialog of
    // these techniques sets one.
    m_fRunTime = static_cast<float>(runEnd);
    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    double axisEnd = dt * std::min(cycles, kFirstAxisPeriods);
    if (stepping) {
        // The x axis is the third step's potential, from where it starts to Final E.
        m_fHighE = std::max(m_fStepE[2], m_fFinalE);
        m_fLowE = std::min(m_fStepE[2], m_fFinalE);
        DrawTimeBaseAxes(dc, m_fHighE, curves, m_fLowE);
    } else {
        DrawTimeBaseAxes(dc, axisEnd, curves);
    }

    // The cell on into the preconditioning and the quiet time; no rotation step before the start.
    if (!ConditionCell(dc, false, CellConditioning::Amperometric) || !RestCell(dc, false, false))
        return;
    // A reading comes at least once a period.
    ExpectReplyWithin(dt);
    StartAcquisition(dc, code);

    const int capacity = BufferCapacity() / parts;
    double t = 0;
    float e = m_fStepE[2];
    int average = 1;
    int countdown = 1;
    int j = 0;
    double sum[4] = {};
    float last[3] = {};
    bool drawn = false;
    for (;;) {
        if (CheckStopPause(dc) == 1)
            break;
        t += dt;
        if (t > runEnd + dt / 2) {
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        if (stepping)
            e = rising ? e + m_fIncrE : e - m_fIncrE;

        // The cycle's sums as currents, and the converter volts for the overflow test.
        float c[4] = {};
        float u[4] = {};
        bool complete = true;
        for (int r = 0; r < readings && complete; ++r) {
            const RunRead v = ReadWord40Abortable(dc);
            complete = v.Ok();
            const int ch = channelOf[r];
            c[r] = ReadingToCurrent(v.value, samples[r], ch);
            u[r] = ReadingToVolts(v.value, samples[r], ch) / (ch == 2 ? m_fAdcGain2 : m_fAdcGain1);
        }
        if (!complete)
            break;

        float stored[4] = {};
        float shown[2] = {};
        float abortValues[2] = {};
        int abortCount = 1;
        std::string status;
        switch (loop) {
        case PulseAmpLoop::Dpa:
            for (int r = 0; r < 2; ++r)
                CheckOverflowAt(dc, u[r], kSlotOverflow1, RunStatusField::Line1At8500, "Overflow!");
            stored[0] = c[0];
            stored[1] = c[1];
            shown[0] = c[0] - c[1];
            abortValues[0] = shown[0];
            status = plat::Format("t = %+.2fs  i = %+.3eA    ", t, static_cast<double>(shown[0]));
            break;
        case PulseAmpLoop::DpaTwoChannels:
            // Both channels share one reported flag.
            CheckOverflowAt(dc, u[0], kSlotOverflow1, RunStatusField::Line1At8500, "i1 Overflow!");
            CheckOverflowAt(dc, u[2], kSlotOverflow1, RunStatusField::Line1At8500, "i1 Overflow!");
            CheckOverflowAt(dc, u[1], kSlotOverflow1, RunStatusField::Line1At9000, "i2 Overflow!");
            CheckOverflowAt(dc, u[3], kSlotOverflow1, RunStatusField::Line1At9000, "i2 Overflow!");
            stored[0] = c[0] - c[2];
            stored[1] = m_params[kSlotPulseMode] == 2 ? c[1] - c[3] : (c[1] + c[3]) / 2;
            shown[0] = stored[0];
            shown[1] = stored[1];
            abortValues[0] = stored[0];
            status = plat::Format("t = %+.2fs i1 = %+.3eA  i2 = %+.3eA  ",
                                  t,
                                  static_cast<double>(stored[0]),
                                  static_cast<double>(stored[1]));
            break;
        case PulseAmpLoop::Ddpa:
            for (int r = 0; r < 4; ++r) {
                CheckOverflowAt(dc, u[r], kSlotOverflow1, RunStatusField::Line1At8500, "Overflow!");
                stored[r] = c[r];
            }
            shown[0] = c[0] - c[1];
            shown[1] = c[2] - c[3];
            abortValues[0] = shown[0];
            abortValues[1] = shown[1];
            abortCount = 2;
            status = plat::Format("t = %+.2fs  i1 = %+.3eA  i2 = %+.3eA ",
                                  t,
                                  static_cast<double>(shown[0]),
                                  static_cast<double>(shown[1]));
            break;
        case PulseAmpLoop::Tpa:
            CheckOverflowAt(dc, u[0], kSlotOverflow1, RunStatusField::Line1At8500, "Overflow!");
            stored[0] = shown[0] = abortValues[0] = c[0];
            status = stepping ? plat::Format("E = %.3f, i = %+.3eA  ", static_cast<double>(e), static_cast<double>(c[0]))
                              : plat::Format("t = %+.2fs  i = %+.3eA  ", t, static_cast<double>(c[0]));
            break;
        case PulseAmpLoop::TpaTwoChannels:
            CheckOverflowAt(dc, u[0], kSlotOverflow1, RunStatusField::Line1At8500, "Ch1 Overflow!");
            CheckOverflowAt(dc, u[1], kSlotOverflow2, RunStatusField::Line1At9300, "Ch2 Overflow!");
            stored[0] = shown[0] = abortValues[0] = c[0];
            stored[1] = shown[1] = c[1];
            status = stepping ? plat::Format("E = %.3f, i1 = %+.3eA  i2 = %+.3eA  ",
                                             static_cast<double>(e),
                                             static_cast<double>(c[0]),
                                             static_cast<double>(c[1]))
                              : plat::Format("t = %+.2fs  i1 = %+.3eA  i2 = %+.3eA  ",
                                             t,
                                             static_cast<double>(c[0]),
                                             static_cast<double>(c[1]));
            break;
        }

        // Every reading into the retrieve record and the point's sums; every average-th makes a
        // stored point.
        const float tf = static_cast<float>(t);
        AppendRetrieveRecord(&tf);
        for (int p = 0; p < parts; ++p) {
            AppendRetrieveRecord(&stored[p]);
            sum[p] += stored[p];
        }
        const float x = stepping ? e : tf;
        if (--countdown == 0) {
            m_pX[j] = x;
            for (int p = 0; p < parts; ++p)
                m_pY[p * capacity + j] = static_cast<float>(sum[p] / average);
            if (j + 1 >= capacity) {
                j = CompressPoints(parts, true) - 1;
                average *= 2;
                m_fSampleInterval *= 2;
            }
            std::fill(sum, sum + 4, 0.0);
            countdown = average;
            ++j;
            m_iPointCount = j;
        }

        ShowStatus(dc, RunStatusField::Line1, status);
        const float previous1[2] = { last[0], last[1] };
        const float previous2[2] = { last[0], last[2] };
        if (curves == 1 && rows == 1) {
            AutoScaleY(dc, shown[0]);
            PlotWrapped(dc, x, shown[0]);
        } else if (curves == 1) {
            for (int r = 1; r <= rows; ++r) {
                SelectRow(dc, 0, r);
                ContinueCurve(dc, drawn ? previous1 : nullptr, x, shown[0]);
            }
        } else if (rows == 1) {
            SelectLeftPane(dc);
            AutoScaleY(dc, shown[0]);
            ContinueCurve(dc, drawn ? previous1 : nullptr, x, shown[0]);
            SelectRightPane(dc);
            AutoScaleY2(dc, shown[1]);
            ContinueCurve(dc, drawn ? previous2 : nullptr, x, shown[1]);
        } else {
            for (int r = 1; r <= rows; ++r) {
                SelectRow(dc, 1, r);
                ContinueCurve(dc, drawn ? previous1 : nullptr, x, shown[0]);
                SelectRow(dc, 2, r);
                ContinueCurve(dc, drawn ? previous2 : nullptr, x, shown[1]);
            }
        }
        MapWholeWindow(dc);
        last[0] = x;
        last[1] = shown[0];
        last[2] = shown[1];
        drawn = true;

        // The time axis doubles as the run passes its end, up to the run's end and ten periods.
        if (!stepping && t > axisEnd) {
            axisEnd *= 2;
            if (axisEnd > runEnd + dt / 2)
                axisEnd = runEnd + 10 * dt;
            ShowTimeAxis(dc, axisEnd);
        }
        if (g_iReplotRequest) {
            Replot(dc);
            MapWholeWindow(dc);
        }
        bool hit = false;
        for (int a = 0; a < abortCount && !hit; ++a)
            hit = CheckAbortLevel(abortValues[a]) == 1;
        if (hit)
            break;
    }

    // However the loop ended: the document takes the values one curve after the other, each on
    // the same x.
    const int n = m_iPointCount;
    for (int p = 1; p < parts; ++p) {
        for (int k = 0; k < n; ++k) {
            m_pX[p * n + k] = m_pX[k];
            m_pY[p * n + k] = m_pY[p * capacity + k];
        }
    }
    // With Incr E the run driver takes the increment as the interval and the direction it ran.
    if (stepping) {
        m_fSampleInterval = m_fIncrE;
        m_fInitPN = m_fStepE[2] > m_fFinalE ? 0.0f : 1.0f;
    }
}
