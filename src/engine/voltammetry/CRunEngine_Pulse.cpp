// Differential and normal pulse voltammetry: the instrument makes the base and the pulse of every
// period from two step codes after one start command and sends the sums of each period; the
// program reads them point by point. One current channel, or two (a second working electrode).
// Differential normal pulse voltammetry: four timed segments a period, two pulses that differ by
// the amplitude, one sum at the end of each.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/pulsetiming.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <cstdint>

namespace {

// Slots of the pulse frame besides the shared ones.
constexpr int kSlotNormalPulse = 270;
constexpr int kSlotFirstCodeLow = 175; ///< the first step code, low half; the high half in 176
constexpr int kSlotBaseTimer = 306; ///< counter, mode and multiplier in 306, 318, 330
constexpr int kSlotPulseTimer = 307;
constexpr int kTimerGroupStride = 12;

// What the set-up leaves for the point loop.
struct PulseRun
{
    bool normal = false; ///< normal pulse: one reading a period, else two
    int points = 0;
    int bytes = 3; ///< bytes of one sum: 3, 4 or 5
    float samples = 1;
    int firstBase = 0; ///< the fine DAC word the pulses start from
};

// The first of two step codes moves from slots 181/182 to 175/176, low half first as it stood.
void CopyFirstCode(CRunEngine& e)
{
    e.m_params[kSlotFirstCodeLow] = e.m_params[kSlotStepCodeLow];
    e.m_params[kSlotFirstCodeLow + 1] = e.m_params[kSlotStepCodeHigh];
}

// The sampling timer of t seconds into one of the frame's timer groups.
void TimerIntoGroup(CRunEngine& e, float t, int first)
{
    e.SetSamplingTimer(t);
    e.m_params[first] = e.m_params[kSlotTimerCounter];
    e.m_params[first + kTimerGroupStride] = e.m_params[kSlotTimerMode];
    e.m_params[first + 2 * kTimerGroupStride] = e.m_params[kSlotTimerMultiplier];
}

// Points, step codes, read mode and the first base of the run (two channels: modes 23 to 25).
PulseRun SetUpPulses(CRunEngine& e, int channels)
{
    PulseRun run;
    run.normal = e.m_iTechnique == tech::NPV;
    run.points = engine::PulsePoints(e.m_fInitE, e.m_fFinalE, e.m_fIncrE, 0.001);
    e.m_params[kSlotPoints] = run.points;
    const bool up = e.m_fFinalE >= e.m_fInitE;
    const float incr = up ? e.m_fIncrE : -e.m_fIncrE;
    e.m_fSampleInterval = incr;

    // Differential pulse: the pulse edge and the return edge that also advances the base; normal
    // pulse: the increment in both, the pulse growing by it every period.
    const float amplitude = up ? e.m_fAmplitude : -e.m_fAmplitude;
    const float back = up ? -(e.m_fAmplitude - e.m_fIncrE) : e.m_fAmplitude - e.m_fIncrE;
    e.SetStepCode32(run.normal ? incr : amplitude);
    CopyFirstCode(e);
    e.SetStepCode32(run.normal ? incr : back);
    e.m_params[kSlotNormalPulse] = run.normal ? 1 : 0;

    const engine::SummedReadout sums = engine::SummedReadMode(e.m_fSampleWidth / e.m_fConversionTime, 255);
    e.m_params[kSlotReadMode] = sums.mode + (channels == 2 ? 20 : 0);
    e.m_params[kSlotAverageSamples] = sums.count1;
    e.m_params[kSlotAverageExponent] = sums.count2;
    run.bytes = sums.mode;

    // The first base on the fine DAC, beside the offset the start potentials put on the offset
    // DAC for a window beyond the fine DAC's reach.
    run.firstBase = e.PotentialToDac((run.normal ? e.m_fInitE : e.m_fInitE + incr) - e.m_fOffsetE);
    e.m_params[kSlotFineDac] = run.firstBase;
    return run;
}

// The timers of the base and of the pulse, the conversions a sum holds, the start command.
void StartPulses(CRunEngine& e, plat::DrawContext& dc, PulseRun& run)
{
    // The cell's preparation puts the start potentials on the fine DAC's slot: the first base
    // goes back in, or the pulses would start an increment short of the potentials the points
    // are given.
    e.m_params[kSlotFineDac] = run.firstBase;
    TimerIntoGroup(e, e.m_fPulsePeriod - e.m_fPulseWidth, kSlotBaseTimer);
    TimerIntoGroup(e, e.m_fPulseWidth, kSlotPulseTimer);
    e.m_fSamplesPerPoint = static_cast<float>(e.m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(e.m_params[kSlotAverageSamples]);
    run.samples = e.m_fSamplesPerPoint;
    e.StartAcquisition(dc, frame::StartPulse);
    // A period passes between the sums of two points.
    e.ExpectReplyWithin(e.m_fPulsePeriod);
}

// A sum as the converter's volts over the gain, without the offset, which cancels in the
// difference of two samples.
float DifferenceVolts(const CRunEngine& e, float sum, float samples, int channel)
{
    const bool second = channel == 2;
    const float fullScale = second ? e.m_fAdcFullScale2 : e.m_fAdcFullScale1;
    const float gain = second ? e.m_fAdcGain2 : e.m_fAdcGain1;
    return (sum / samples - 32768.0f) * fullScale / 32768.0f / gain;
}

// The point's potential; the last one is set to Final E when it went past it.
float PointPotential(const CRunEngine& e, int i)
{
    return e.m_fInitE + e.m_fSampleInterval * static_cast<float>(i + 1);
}

void TrimLastPotential(CRunEngine& e)
{
    const int n = e.m_iPointCount;
    if (n < 1)
        return;
    float& last = e.m_pX[n - 1];
    const bool up = e.m_fSampleInterval >= 0;
    if ((up && last > e.m_fFinalE) || (!up && last < e.m_fFinalE))
        last = e.m_fFinalE;
}

std::string PointStatus(float x, float y)
{
    return plat::Format("E = %+.3fV  i = %+.3eA ", x, y);
}

} // namespace

int CRunEngine::RunDpv(plat::DrawContext& dc)
{
    PulseRun run = SetUpPulses(*this, 1);
    if (!PointsFitDataLength(run.points, 1))
        return 0;
    DrawStepAxes(dc);
    // The cell on from the preconditioning and the deposition into the quiet time.
    if (!PrepareCell(dc, true, CellConditioning::Amperometric))
        return 0;
    StartPulses(*this, dc, run);

    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    for (int i = 0; i < run.points; ++i) {
        const float x = PointPotential(*this, i);
        float y = 0;
        if (run.normal) {
            const RunRead r = ReadReading(dc, run.bytes);
            if (!r.Ok())
                break;
            y = CurrentFromReading(dc, r.value, run.samples);
        } else {
            // The period's first sum A, then its second sum B, in their order of arrival.
            const RunRead a = ReadReading(dc, run.bytes);
            if (!a.Ok())
                break;
            const RunRead b = ReadReading(dc, run.bytes);
            if (!b.Ok())
                break;
            const float va = DifferenceVolts(*this, a.value, run.samples, 1);
            const float vb = DifferenceVolts(*this, b.value, run.samples, 1);
            CheckOverflow(dc, vb, 1, "Overflow!");
            CheckOverflow(dc, va, 1, "Overflow!");
            y = (vb - va) * m_fCurrentScale;
            if (m_fAmplitude < 0)
                y = -y;
            y *= sign;
        }
        StorePoint(dc, i, x, y);
        ShowStatus(dc, RunStatusField::Line1, PointStatus(x, y));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) != 0)
            break;
    }
    TrimLastPotential(*this);
    return 1;
}

int CRunEngine::RunDpvSecondChannel(plat::DrawContext& dc)
{
    PulseRun run = SetUpPulses(*this, 2);
    if (!PointsFitDataLength(run.points, 2))
        return 0;
    DrawTwoPanes(dc, m_fLowE, m_fHighE, false);
    if (!PrepareCell(dc, true))
        return 0;
    StartPulses(*this, dc, run);

    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    const int reads = run.normal ? 2 : 4;
    for (int i = 0; i < run.points; ++i) {
        // Channel 1 and 2 of the first sample, then of the second.
        float sums[4] = {};
        bool complete = true;
        for (int r = 0; r < reads && complete; ++r) {
            const RunRead value = ReadReading(dc, run.bytes);
            complete = value.Ok();
            sums[r] = value.value;
        }
        if (!complete)
            break;
        float y[2] = {};
        for (int c = 0; c < 2; ++c) {
            const int channel = c + 1;
            const float scale = c == 0 ? m_fCurrentScale : m_fCurrentScale2;
            const char* overflow = c == 0 ? "Overflow!" : "Ch 2 Overflow!";
            if (run.normal) {
                const float v = ReadingToVolts(sums[c], run.samples, channel) / (c == 0 ? m_fAdcGain1 : m_fAdcGain2);
                CheckOverflow(dc, v, channel, overflow);
                y[c] = -v * scale * sign;
            } else {
                const float va = DifferenceVolts(*this, sums[c], run.samples, channel);
                const float vb = DifferenceVolts(*this, sums[2 + c], run.samples, channel);
                CheckOverflow(dc, vb, channel, overflow);
                CheckOverflow(dc, va, channel, overflow);
                y[c] = (vb - va) * scale * (m_fAmplitude < 0 ? -1.0f : 1.0f) * sign;
            }
        }
        const float x = PointPotential(*this, i);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i1 = %+.3eA  i2 = %+.3eA ", x, y[0], y[1]));
        StoreStepPoints(dc, i, x, y[0], y[1]);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y[0]) != 0 || CheckAbortLevel(y[1]) != 0)
            break;
    }
    TrimLastPotential(*this);
    PackSecondChannel();
    return 1;
}

namespace {

// Slots of the differential normal pulse frame (command 72).
constexpr int kSlotDnpvBase = 175;     ///< fine word of the base at Init E, also in 176
constexpr int kSlotDnpvPulse = 177;    ///< fine word of the pulse at Init E
constexpr int kSlotOpenCircuitInit = 270;
constexpr int kSlotSegmentTimers = 306; ///< four segments: 306..309, 318..321, 330..333

} // namespace

int CRunEngine::RunDnpv(plat::DrawContext& dc)
{
    // The window on the fine and the offset DAC: the fine DAC keeps what it reaches (32767 steps
    // either side of zero), the offset DAC carries the part of the window beyond it.
    const float reach = m_fDacStep * 32767.0f;
    const bool up = m_fInitE < m_fFinalE;
    const float pulseE = up ? m_fInitE + m_fAmplitude : m_fInitE - m_fAmplitude;
    float fine = m_fInitE;
    float offset = 0;
    float shift = 0; // what the fine words are moved by
    if (reach < m_fHighE) {
        const float d = m_fHighE - reach;
        fine = m_fInitE - d;
        offset = d;
        shift = -d;
    }
    if (m_fLowE < -reach) {
        const float d = -reach - m_fLowE;
        fine = m_fInitE + d;
        offset = m_fLowE + reach;
        shift = d;
    }
    m_params[kSlotDnpvBase] = PotentialToDac(m_fInitE + shift);
    m_params[kSlotDnpvBase + 1] = m_params[kSlotDnpvBase];
    m_params[kSlotDnpvPulse] = PotentialToDac(pulseE + shift);
    m_fFineE = fine;
    m_fOffsetE = offset;
    SetPotentials(fine, offset);

    // The signed step, which is also the run's working interval.
    const float s = m_fInitE > m_fFinalE ? -m_fIncrE : m_fIncrE;
    m_fSampleInterval = s;
    SetStepCode32(s);

    // Conversions per sum: below 255 the 24-bit sums with slot 263 = 0 (as the start of the run
    // left it); exactly 255 keeps the count the start left.
    const engine::SummedReadout sums = engine::SummedReadMode(m_fSampleWidth / m_fConversionTime, 255);
    m_params[kSlotReadMode] = sums.mode;
    m_params[kSlotAverageSamples] = sums.count1;
    m_params[kSlotAverageExponent] = sums.count2;
    const float samples = static_cast<float>(m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(m_params[kSlotAverageSamples]);
    m_fSamplesPerPoint = samples;

    const int points = engine::PulsePoints(m_fInitE, m_fFinalE, m_fIncrE, 0.001);
    m_params[kSlotPoints] = points;
    // "Open Circuit at Initial E" rides in the pulse-amplitude option's member.
    m_params[kSlotOpenCircuitInit] = m_iPulseAmpOption ? 1 : 0;
    if (!PointsFitDataLength(points, 1))
        return 0;

    // The four segments of a period: the rest, the first and the second pulse before their
    // samples, and the sampling window.
    const float segments[4] = { m_fPulsePeriod - m_fPulseWidth - m_fPulseWidth2,
                                m_fPulseWidth - m_fSampleWidth,
                                m_fPulseWidth2 - m_fSampleWidth,
                                m_fSampleWidth };
    for (int k = 0; k < 4; ++k)
        TimerIntoGroup(*this, segments[k], kSlotSegmentTimers + k);

    DrawStepAxes(dc);
    if (!PrepareCell(dc, true, CellConditioning::Amperometric))
        return 0;
    StartAcquisition(dc, frame::StartDnpv);
    ExpectReplyWithin(m_fPulsePeriod);

    const int bytes = sums.mode;
    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + s * static_cast<float>(i + 1);
        // The first pulse's sample, then the second's.
        const RunRead first = ReadReading(dc, bytes);
        if (!first.Ok() || m_params[kSlotAborted] != 0)
            break;
        const RunRead second = ReadReading(dc, bytes);
        if (!second.Ok() || m_params[kSlotAborted] != 0)
            break;
        // Both samples in volts by channel 1's calibration; the overflow note stands at the right
        // of the status line.
        const float vb = ReadingToVolts(first.value, samples, 1) / m_fAdcGain1;
        const float vc = ReadingToVolts(second.value, samples, 1) / m_fAdcGain1;
        const float y = -(vc - vb) * m_fCurrentScale * sign;
        StorePoint(dc, i, x, y);
        CheckOverflowAt(dc, vb, kSlotOverflow1, RunStatusField::Line1At8500, "Overflow!");
        CheckOverflowAt(dc, vc, kSlotOverflow1, RunStatusField::Line1At8500, "Overflow!");
        ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA  ", x, y));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) != 0)
            break;
    }
    TrimLastPotential(*this);
    if (m_params[kSlotAborted] == 0 && m_iPointCount >= points)
        SendEscapePair(m_iEscWaitMs);
    return 1;
}
