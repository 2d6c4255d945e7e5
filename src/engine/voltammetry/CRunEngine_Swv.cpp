// Square-wave voltammetry: a square wave on a staircase, one step a cycle, made by the instrument
// from two step codes after one start command; it samples the current at the end of each half
// cycle and sends both readings of a cycle. The run keeps three curves: the difference, the first
// and the second current.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/pulsetiming.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>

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

// The three curves one after the other on the same potentials: the difference where it was,
// then the first and the second current from their thirds of the buffer.
void JoinCurves(CRunEngine& e, int third)
{
    const int n = e.m_iPointCount;
    // The first current first: the second's destination may lie where the first came from.
    for (int j = 0; j < n; ++j) {
        e.m_pX[n + j] = e.m_pX[j];
        e.m_pY[n + j] = e.m_pY[third + j];
    }
    for (int j = 0; j < n; ++j) {
        e.m_pX[2 * n + j] = e.m_pX[j];
        e.m_pY[2 * n + j] = e.m_pY[2 * third + j];
    }
}

} // namespace

int CRunEngine::RunSwv(plat::DrawContext& dc)
{
    const int points = engine::PulsePoints(m_fInitE, m_fFinalE, m_fIncrE, 0.0001);
    m_params[kSlotPoints] = points;
    if (!PointsFitDataLength(points, 3))
        return 0;
    SplitWindow(*this);

    // The staircase step d and the half amplitude a, signed by the scan direction; the rising
    // edge 2a and the falling edge that also takes the staircase a step on.
    const bool up = m_fFinalE >= m_fInitE;
    const float d = up ? m_fIncrE : -m_fIncrE;
    const float a = up ? m_fAmplitude : -m_fAmplitude;
    m_fSampleInterval = d;
    SetStepCode32(2 * a);
    m_params[kSlotFirstCodeLow] = m_params[kSlotStepCodeLow];
    m_params[kSlotFirstCodeLow + 1] = m_params[kSlotStepCodeHigh];
    SetStepCode32(-(2 * a - d));
    m_params[kSlotFineDac] = PotentialToDac(m_fFineE - a + d);

    // The read mode by the frequency.
    m_params[kSlotAverageExponent] = 0;
    const engine::SquareWaveReadout readout = engine::SquareWaveReadMode(m_fFrequency, g_iBaud, m_fConversionTime);
    m_params[kSlotReadMode] = readout.mode;
    float samples = 0;
    int bytes = 2;
    if (readout.averaged) {
        SetAveragingPow2(1.0f / (4.0f * m_fFrequency));
    } else if (readout.mode >= 3) {
        m_params[kSlotAverageSamples] = readout.sums.count1;
        m_params[kSlotAverageExponent] = readout.sums.count2;
        m_fSamplesPerPoint = static_cast<float>(m_params[kSlotAverageExponent]) * 65536.0f
            + static_cast<float>(m_params[kSlotAverageSamples]);
        samples = m_fSamplesPerPoint;
        bytes = readout.mode;
    }

    DrawStepAxes(dc);
    if (!PrepareCell(dc, true))
        return 0;
    SetSamplingTimer(1.0f / m_fFrequency / 2.0f);
    m_params[kSlotFineDac] = PotentialToDac(m_fFineE - a + d);
    StartAcquisition(dc, frame::StartSquareWave);
    ExpectReplyWithin(1.0 / m_fFrequency);

    const int third = BoundToBuffers(m_iDataLength, 1) / 3;
    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + d * static_cast<float>(i + 1);
        // The first half cycle's reading, then the second's.
        float volts[2] = {};
        bool complete = true;
        for (int h = 0; h < 2 && complete; ++h) {
            const RunRead r = ReadReading(dc, bytes);
            complete = r.Ok() && m_params[kSlotAborted] == 0;
            volts[h] = ReadingToVolts(r.value, samples, 1) / m_fAdcGain1;
        }
        if (!complete)
            break;
        CheckOverflow(dc, volts[0], 1, "Overflow!");
        CheckOverflow(dc, volts[1], 1, "Overflow!");
        const float currents[2] = { -volts[0] * m_fCurrentScale * sign, -volts[1] * m_fCurrentScale * sign };
        const float difference = currents[0] - currents[1];
        m_pX[i] = x;
        m_pY[i] = difference;
        m_pY[third + i] = currents[0];
        m_pY[2 * third + i] = currents[1];
        for (const float* value : { &m_pX[i], &m_pY[i], &m_pY[third + i], &m_pY[2 * third + i] })
            AppendRetrieveRecord(value);
        AutoScaleY(dc, difference);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA ", x, difference));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (readout.mode > 1 && CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(currents[0]) != 0 || CheckAbortLevel(currents[1]) != 0)
            break;
    }

    // The last potential no further than Final E, then the curves joined.
    if (m_iPointCount > 0) {
        float& last = m_pX[m_iPointCount - 1];
        if ((up && last > m_fFinalE) || (!up && last < m_fFinalE))
            last = m_fFinalE;
    }
    JoinCurves(*this, third);
    return 1;
}
