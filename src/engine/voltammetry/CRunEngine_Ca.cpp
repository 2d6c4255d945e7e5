// Chronoamperometry: the instrument steps the potential between High E and Low E and samples the
// current at its own timer after one start command; the program reads each point as it comes.
// One channel with the optional current-interrupt iR readout, or two (the current and the
// auxiliary voltage) in side-by-side panes.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <cmath>

int CRunEngine::RunCa(plat::DrawContext& dc)
{
    m_params[kSlotPointValues] = 0;
    SetUpIrReadout(m_fSampleInterval);
    const StepReadout readout = SetUpSteps(1);
    DrawStepAxes(dc);
    if (!PrepareCell(dc, false))
        return 0;
    StartAcquisition(dc, frame::StartChronoamperometry);

    const float si = m_fSampleInterval;
    for (int k = 0; k < readout.points; ++k) {
        float reading = 0;
        if (!ReadStepPoint(dc, readout, &reading))
            break;
        const float x = static_cast<float>(k + 1) * si;
        const float y = CurrentFromReading(dc, reading, readout.samples);
        m_fCharge += y * si;
        if (!KeepStepPoint(dc, readout, k, x, y, plat::Format("t = %+.6fs  i = %+.3eA ", x, y)))
            break;
    }
    m_iSmplCount = m_params[kSlotStepPoints];
    return 1;
}

int CRunEngine::RunCaSecondChannel(plat::DrawContext& dc)
{
    // Two values a point, and no current-interrupt readout between them.
    m_params[kSlotPointValues] = 2;
    m_params[kSlotIrReadout] = 0;
    SetUpStepElectrodeSwap();
    const StepReadout readout = SetUpSteps(2);
    DrawStepPanes(dc);
    if (!PrepareCell(dc, false))
        return 0;
    m_fSamplesPerPoint = static_cast<float>(m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(m_params[kSlotAverageSamples]);
    StartAcquisition(dc, frame::StartChronoamperometry);

    const float si = m_fSampleInterval;
    for (int k = 0; k < readout.points; ++k) {
        float readings[2] = {};
        if (!ReadStepPoint(dc, readout, readings))
            break;
        // Each channel converts with its own full scale, offset and gain; both are tested against
        // channel 1's overflow level.
        const float v1 = ReadingToVolts(readings[0], readout.samples, 1) / m_fAdcGain1;
        const float v2 = ReadingToVolts(readings[1], readout.samples, 2) / m_fAdcGain2;
        CheckOverflow(dc, v1, 1, "Ch 1 Overflow!");
        CheckOverflow(dc, v2, 2, "Ch 2 Overflow!");
        const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
        const float y1 = -v1 * m_fCurrentScale * sign;
        const float y2 = -v2 * sign;
        m_fCharge += y1 * si;
        ShowStatus(
            dc, RunStatusField::Line1, plat::Format("t = %+.6fs  i1 = %+.3eA  V = %+.4fV  ", (k + 1) * si, y1, y2));
        StoreStepPoints(dc, k, static_cast<float>(k + 1) * si, y1, y2);
        // Both channels' protection levels see the point before it counts.
        if (CheckAbortLevel(y1) != 0 || CheckAbortLevel(y2) != 0)
            break;
        m_iPointCount = k + 1;
        if (readout.pollsBetweenPoints && CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
    }
    PackSecondChannel();
    m_iSmplCount = m_params[kSlotStepPoints];
    return 1;
}
