// Square-wave voltammetry: a square wave on a staircase, one step a cycle, made by the instrument
// from two step codes after one start command; it samples the current at the end of each half
// cycle and sends both readings of a cycle. The run keeps three curves: the difference, the first
// and the second current. With a second working electrode, six: those of each channel, electrode
// 2's combined current its mean when it is held at a potential.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/pulsetiming.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kSlotFirstCodeLow = 175; ///< the rising edge's code, low half; the high half in 176
// Windows up to this width stay in the fine DAC range of 3 V.
constexpr float kNarrowWindow = 6.0f;

// The window on the fine and the offset DAC: the fine DAC takes what it reaches of it; the low
// side wins when the window passes both.
void SplitWindow(CRunEngine& e)
{
    e.m_fHighE = std::max(e.m_fInitE, e.m_fFinalE);
    e.m_fLowE = std::min(e.m_fInitE, e.m_fFinalE);
    if (e.m_fHighE - e.m_fLowE > kNarrowWindow) {
        e.SetDacRange(0);
        e.m_fDacLimit = 6;
    } else {
        e.SetDacRange(1);
        e.m_fDacLimit = 3;
    }
    const float limit = e.m_fDacLimit;
    e.m_fFineE = e.m_fInitE;
    e.m_fOffsetE = 0;
    if (e.m_fHighE > limit) {
        e.m_fOffsetE = e.m_fHighE - limit;
        e.m_fFineE = e.m_fInitE - e.m_fOffsetE;
    }
    if (e.m_fLowE < -limit) {
        e.m_fFineE = e.m_fInitE - e.m_fLowE - limit;
        e.m_fOffsetE = e.m_fLowE + limit;
    }
    e.SetPotentials(e.m_fFineE, e.m_fOffsetE);
}

// What the set-up leaves for the point loop.
struct SquareWaveRun
{
    bool up = true;
    float d = 0;       ///< the staircase step, signed by the scan direction
    float a = 0;       ///< the half amplitude, signed the same way
    int mode = 0;      ///< of one channel: 0, 1, 3, 4 or 5
    int bytes = 2;     ///< of one reading: 2 a word, 3 to 5 a sum
    float samples = 0; ///< conversions a sum holds; 0 for words
};

// The points, written to their slot.
int SquareWavePoints(CRunEngine& e)
{
    const int points = engine::PulsePoints(e.m_fInitE, e.m_fFinalE, e.m_fIncrE, 0.0001);
    e.m_params[kSlotPoints] = points;
    return points;
}

// The step codes, the first half cycle's word and the read mode (two channels: the modes 20
// above), from the fine part of Init E as it stands.
SquareWaveRun SetUpSquareWave(CRunEngine& e, int channels)
{
    SquareWaveRun run;
    // The staircase step d and the half amplitude a, signed by the scan direction; the rising
    // edge 2a and the falling edge that also takes the staircase a step on.
    run.up = e.m_fFinalE >= e.m_fInitE;
    run.d = run.up ? e.m_fIncrE : -e.m_fIncrE;
    run.a = run.up ? e.m_fAmplitude : -e.m_fAmplitude;
    e.m_fSampleInterval = run.d;
    e.SetStepCode32(2 * run.a);
    e.m_params[kSlotFirstCodeLow] = e.m_params[kSlotStepCodeLow];
    e.m_params[kSlotFirstCodeLow + 1] = e.m_params[kSlotStepCodeHigh];
    e.SetStepCode32(-(2 * run.a - run.d));
    e.m_params[kSlotFineDac] = e.PotentialToDac(e.m_fFineE - run.a + run.d);

    // The read mode by the frequency.
    e.m_params[kSlotAverageExponent] = 0;
    const engine::SquareWaveReadout readout =
        engine::SquareWaveReadMode(e.m_fFrequency, g_iBaud, e.m_fConversionTime, channels);
    run.mode = readout.mode;
    e.m_params[kSlotReadMode] = readout.mode + (channels == 2 ? 20 : 0);
    if (readout.averaged) {
        e.SetAveragingPow2(1.0f / (4.0f * e.m_fFrequency));
    } else if (readout.mode >= 3) {
        e.m_params[kSlotAverageSamples] = readout.sums.count1;
        e.m_params[kSlotAverageExponent] = readout.sums.count2;
        e.m_fSamplesPerPoint = static_cast<float>(e.m_params[kSlotAverageExponent]) * 65536.0f
            + static_cast<float>(e.m_params[kSlotAverageSamples]);
        run.samples = e.m_fSamplesPerPoint;
        run.bytes = readout.mode;
    }
    return run;
}

// The cell prepared and the square wave started; false when the preparation ended the run.
bool StartSquareWave(CRunEngine& e, plat::DrawContext& dc, const SquareWaveRun& run)
{
    if (!e.PrepareCell(dc, true))
        return false;
    e.SetSamplingTimer(1.0f / e.m_fFrequency / 2.0f);
    e.m_params[kSlotFineDac] = e.PotentialToDac(e.m_fFineE - run.a + run.d);
    e.StartAcquisition(dc, frame::StartSquareWave);
    e.ExpectReplyWithin(1.0 / e.m_fFrequency);
    return true;
}

// The count readings of a point into raw; false when a read ended without its value or the run
// was aborted.
bool ReadPoint(CRunEngine& e, plat::DrawContext& dc, const SquareWaveRun& run, float* raw, int count)
{
    for (int r = 0; r < count; ++r) {
        const RunRead value = e.ReadReading(dc, run.bytes);
        if (!value.Ok() || e.m_params[kSlotAborted] != 0)
            return false;
        raw[r] = value.value;
    }
    return true;
}

// A channel's first and second current from its two readings, each checked for overflow.
struct HalfCurrents
{
    float first = 0;
    float second = 0;
};

HalfCurrents
ChannelCurrents(CRunEngine& e, plat::DrawContext& dc, const SquareWaveRun& run, float first, float second, int channel)
{
    const bool two = channel == 2;
    const float gain = two ? e.m_fAdcGain2 : e.m_fAdcGain1;
    const float scale = (two ? e.m_fCurrentScale2 : e.m_fCurrentScale) * (e.m_bCathodicPositive ? 1.0f : -1.0f);
    const float v1 = e.ReadingToVolts(first, run.samples, channel) / gain;
    const float v2 = e.ReadingToVolts(second, run.samples, channel) / gain;
    const char* overflow = two ? "Ch 2 Overflow!" : "Overflow!";
    e.CheckOverflow(dc, v1, channel, overflow);
    e.CheckOverflow(dc, v2, channel, overflow);
    return { -v1 * scale, -v2 * scale };
}

// The last potential no further than Final E.
void TrimToFinalE(CRunEngine& e, bool up)
{
    if (e.m_iPointCount < 1)
        return;
    float& last = e.m_pX[e.m_iPointCount - 1];
    if ((up && last > e.m_fFinalE) || (!up && last < e.m_fFinalE))
        last = e.m_fFinalE;
}

// The curves one after the other on the same potentials: the first where it was, the others
// from where the run kept them, in ascending order with the k-th of them at least k curves' room
// in, so that no curve is overwritten before it is copied.
void JoinCurves(CRunEngine& e, std::initializer_list<int> from)
{
    const int n = e.m_iPointCount;
    int to = n;
    for (const int source : from) {
        for (int j = 0; j < n; ++j) {
            e.m_pX[to + j] = e.m_pX[j];
            e.m_pY[to + j] = e.m_pY[source + j];
        }
        to += n;
    }
}

} // namespace

int CRunEngine::RunSwv(plat::DrawContext& dc)
{
    const int points = SquareWavePoints(*this);
    if (!PointsFitDataLength(points, 3))
        return 0;
    SplitWindow(*this);
    const SquareWaveRun run = SetUpSquareWave(*this, 1);
    DrawStepAxes(dc);
    if (!StartSquareWave(*this, dc, run))
        return 0;

    // The difference where the points go, the first and the second current in the thirds after.
    const int third = BoundToBuffers(m_iDataLength, 1) / 3;
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + run.d * static_cast<float>(i + 1);
        // The first half cycle's reading, then the second's.
        float raw[2] = {};
        if (!ReadPoint(*this, dc, run, raw, 2))
            break;
        const HalfCurrents c = ChannelCurrents(*this, dc, run, raw[0], raw[1], 1);
        const float difference = c.first - c.second;
        m_pX[i] = x;
        m_pY[i] = difference;
        m_pY[third + i] = c.first;
        m_pY[2 * third + i] = c.second;
        for (const float* value : { &m_pX[i], &m_pY[i], &m_pY[third + i], &m_pY[2 * third + i] })
            AppendRetrieveRecord(value);
        AutoScaleY(dc, difference);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA ", x, difference));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (run.mode > 1 && CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(c.first) != 0 || CheckAbortLevel(c.second) != 0)
            break;
    }
    TrimToFinalE(*this, run.up);
    JoinCurves(*this, { third, 2 * third });
    return 1;
}

int CRunEngine::RunSwvSecondChannel(plat::DrawContext& dc)
{
    const int points = SquareWavePoints(*this);
    if (!PointsFitDataLength(points, 6))
        return 0;
    const SquareWaveRun run = SetUpSquareWave(*this, 2);
    DrawTwoPanes(dc, m_fLowE, m_fHighE, false);
    if (!StartSquareWave(*this, dc, run))
        return 0;

    // Each channel in its half of the buffers as the one-channel run keeps its curves: the
    // combined current where the points go, the first and the second current in the thirds after.
    const int half = Channel2Index(0);
    const int third = half / 3;
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + run.d * static_cast<float>(i + 1);
        // Channel 1 and 2 of the first half cycle, then of the second.
        float raw[4] = {};
        if (!ReadPoint(*this, dc, run, raw, 4))
            break;
        const HalfCurrents c1 = ChannelCurrents(*this, dc, run, raw[0], raw[2], 1);
        const HalfCurrents c2 = ChannelCurrents(*this, dc, run, raw[1], raw[3], 2);
        // Electrode 2 following the square wave gives a difference like electrode 1's; held at
        // its potential, its mean.
        const float combined1 = c1.first - c1.second;
        const float combined2 = m_bE2Scan ? c2.first - c2.second : (c2.first + c2.second) / 2;
        StoreStepPoints(dc, i, x, combined1, combined2);
        m_pY[third + i] = c1.first;
        m_pY[2 * third + i] = c1.second;
        m_pY[Channel2Index(third + i)] = c2.first;
        m_pY[Channel2Index(2 * third + i)] = c2.second;
        for (const int at : { third + i, 2 * third + i, Channel2Index(third + i), Channel2Index(2 * third + i) })
            AppendRetrieveRecord(&m_pY[at]);
        ShowStatus(
            dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i1 = %+.3eA  i2 = %+.3eA ", x, combined1, combined2));
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(c1.first) != 0 || CheckAbortLevel(c1.second) != 0 || CheckAbortLevel(c2.first) != 0
            || CheckAbortLevel(c2.second) != 0)
            break;
    }
    TrimToFinalE(*this, run.up);
    JoinCurves(*this, { third, 2 * third, half, half + third, half + 2 * third });
    return 1;
}
