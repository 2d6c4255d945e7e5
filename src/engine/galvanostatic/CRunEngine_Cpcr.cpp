// Chronopotentiometry with current ramp: the applied current swept linearly from Initial Current
// to Final Current at the Current Scan Rate (both currents in one range, a current step per
// point), the potential read once per point with a time-out on every reading.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/galvanostatic/rampplan.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The thresholds of the potential channel's gain for the ramp.
constexpr float kGainThreshold1 = 0.95f;
constexpr float kGainThreshold2 = 0.095f;

} // namespace

void CRunEngine::TracePotential(plat::DrawContext& dc, PotentialTrace& trace, float t, float e)
{
    if (t > m_graph.m_fXMax) {
        m_graph.m_fXMax *= 2;
        Replot(dc);
    }
    PlotWrapped(dc, t, e);
    trace.sum += e;
    if (++trace.count >= trace.perPoint) {
        m_pX[trace.stored] = t;
        m_pY[trace.stored] = static_cast<float>(trace.sum / trace.perPoint);
        trace.sum = 0;
        trace.count = 0;
        if (++trace.stored >= BufferCapacity()) {
            trace.stored = CompressPoints(1, true);
            trace.perPoint *= 2;
            m_fSampleInterval *= 2;
        }
        m_iPointCount = trace.stored;
    }
    if (g_iReplotRequest)
        Replot(dc);
}

void CRunEngine::PutOnIntervalGrid(int points)
{
    for (int j = 0; j < points; ++j)
        m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(m_fSampleInterval));
    m_iPointCount = points;
}

int CRunEngine::RunCpcr(plat::DrawContext& dc)
{
    engine::RampInput in;
    in.initialCurrent = m_fCathodicCurrent;
    in.finalCurrent = m_fAnodicCurrent;
    in.scanRate = m_fScanRate;
    in.storageInterval = m_fTimeInterval;
    in.anodicPositive = m_bCathodicPositive == 0;
    in.accessoryCode = m_iAccessoryCode;
    in.dataLength = BoundToBuffers(m_iDataLength, 1);
    in.instrumentMemory = m_iBufferedPointLimit;
    in.conversionTime = m_fConversionTime;
    in.transferTime = m_fTransferTime;
    in.streamInterval = m_fTransferTime2;
    const engine::RampPlan plan = engine::PlanRamp(in);
    if (plan.selected)
        m_params[kSlotRange1] = plan.rangeCode;
    m_fSampleInterval = plan.interval;
    m_params[kSlotPoints] = plan.points;
    SetStepCode32(plan.points > 0 ? (plan.finalValue - plan.initialValue) / static_cast<float>(plan.points) : 0.0f);
    m_params[kSlotReadMode] = plan.mode;
    m_params[kSlotAverageSamples] = plan.samplesLow;
    m_params[kSlotAverageExponent] = plan.samplesHigh;
    m_fSamplesPerPoint = plan.samples;
    const float si0 = plan.interval;
    const float rampTime = static_cast<float>(plan.rampTime);
    // The start block's Initial P/N: 0 for a falling current, else 1.
    m_fInitPN = m_fAnodicCurrent < m_fCathodicCurrent ? 0.0f : 1.0f;

    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = rampTime;
    m_graph.m_fYMin = m_fLowE;
    m_graph.m_fYMax = m_fHighE;
    DrawPaneAxes(dc);

    if (!ConditionCell(dc, false))
        return 0;
    SendCommand(frame::BeginPotentialReading);
    const engine::PotentialGain g = engine::GainVariantB(m_fHighE, m_fLowE, kGainThreshold1, kGainThreshold2);
    SetSelector123(g.stage[0], g.stage[1], g.stage[2]);
    SleepMs(5);
    m_fCpGain = g.gain;
    SetLimitWords(g.gain, plan.samples);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    SendCommand(frame::BeginPotentialReading);
    (void)QuietTime(dc);
    SendCommand(frame::SetGalvanostaticRange);
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    m_params[kSlotFineDac] = PotentialToDac(plan.initialValue);
    SetPotentials(plan.initialValue, 0);
    SetSamplingTimer(si0);
    StartAcquisition(dc, frame::StartCurrentRamp);

    // Single words may take the whole ramp to come (the instrument keeps them); each sum its
    // interval. A reading that does not come in time ends the run with the points stored.
    const float wait = plan.mode == 1 ? rampTime * 1000 : si0 * 1000;
    const int bytes = plan.mode == 1 ? 2 : plan.mode == 3 ? 3 : 4;
    long long readings = 0;
    PotentialTrace trace;
    m_iPointCount = 0;
    for (;;) {
        RunRead r;
        if (bytes == 2)
            r = ReadWordTimeout(dc, wait);
        else if (bytes == 3)
            r = ReadWord24Timeout(dc, wait);
        else
            r = ReadDwordTimeout(dc, wait);
        if (!r.Ok() || r.value == 0 || m_params[kSlotAborted] != 0)
            break;
        ++readings;
        const float t = static_cast<float>(readings * static_cast<double>(si0));
        const float e = -(ReadingToVolts(r.value, bytes == 2 ? 1.0f : plan.samples, 1) / m_fAdcGain1) / m_fCpGain;
        if (CheckStopPause(dc) == 1)
            break;
        // Slot 266 counts the readings down; the last reading of the ramp is neither shown nor
        // stored, nor recorded: the record holds the readings the run keeps.
        if (--m_params[kSlotPoints] <= 0) {
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        AppendRetrieveRecord(&t);
        AppendRetrieveRecord(&e);
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("t = %+.2fs  E = %+.4f ", static_cast<double>(t), static_cast<double>(e)));
        TracePotential(dc, trace, t, e);
    }

    CellOff();
    SendCommand(frame::EndGalvanostatic);
    SendCommand(frame::EndPotentialReading);
    PutOnIntervalGrid(trace.stored);
    return 1;
}
