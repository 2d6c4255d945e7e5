// The steps of the potential-step runs that the instrument times itself (chronoamperometry and
// chronocoulometry): the step settings into the members and slots, the electrode swap, the axes
// and the two panes, the readings of one point by the read mode, and the two-channel point
// stored, recorded and plotted.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/steptiming.h"
#include "platform/log.h"

#include <algorithm>
#include <utility>

namespace {

// Chronocoulometry's sensitivity indices from here on are the charge ranges of the integrator.
constexpr int kFirstChargeRange = 12;

} // namespace

StepReadout CRunEngine::SetUpSteps(int channels)
{
    engine::StepInput in;
    in.timeInterval = m_fTimeInterval;
    in.pulseWidth = m_fPulseWidth;
    in.segments = m_fSegments;
    in.channels = channels;
    in.charge = m_iTechnique == tech::CC;
    in.integrator = in.charge && m_iSensIndex >= kFirstChargeRange;
    in.conversionTime = m_fConversionTime;
    in.transferTime = m_fTransferTime;
    in.transferTime2 = m_fTransferTime2;
    in.systemDataLength = g_nSystemDataLength;
    in.bufferedLimit = m_iBufferedPointLimit;
    in.capacity = BufferCapacity();
    const engine::StepTiming t = engine::ComputeStepTiming(in);

    m_fSampleInterval = t.sampleInterval;
    m_fPulseWidth = t.pulseWidth;
    m_fSegments = t.segments;
    m_iDataLength = t.dataLength;
    m_params[kSlotAverageSamples] = t.count1;
    m_params[kSlotAverageExponent] = t.count2;
    m_params[kSlotPoints] = t.points;
    m_params[kSlotStepPoints] = t.pointsPerStep;
    m_params[kSlotReadMode] = t.mode;
    if (t.samplesPerPoint > 0)
        m_fSamplesPerPoint = t.samplesPerPoint;
    SetSamplingTimer(m_fSampleInterval);
    if (channels == 2)
        DebugTrace("m_si=%.3e  uiCase1=%d  uiSmpl1=%d  uiSmpl2=%d \n",
                   static_cast<double>(m_fSampleInterval),
                   t.mode,
                   t.count1,
                   t.count2);

    StepReadout readout;
    readout.mode = t.mode;
    readout.channels = channels;
    readout.bytes = engine::StepReadingBytes(t.mode);
    readout.samples = readout.bytes > 2 ? t.samplesPerPoint : 0.0f;
    // Channel 2 of a two-channel run sits in the upper half of y.
    readout.points = std::min(t.points, channels == 2 ? BufferCapacity() / 2 : BufferCapacity());
    readout.pollsBetweenPoints = t.mode % 10 >= 2;
    // How long the instrument may stay silent: points it sends as they are made come an interval
    // apart; the points of a run too fast for the line (modes 0, 1, 20, 21) come after the steps.
    const bool keptToTheEnd = t.mode % 10 <= 1;
    ExpectReplyWithin(keptToTheEnd ? static_cast<double>(t.pulseWidth) * t.segments : t.sampleInterval);
    return readout;
}

void CRunEngine::SetUpStepElectrodeSwap()
{
    m_params[kSlotStepSwap] = m_bSwapElectrodes ? 1 : 0;
    if (!m_bSwapElectrodes)
        return;
    // The working electrode holds E2; electrode 2's converter makes the steps, read through the
    // second channel's scale.
    m_params[kSlotFineDac] = PotentialToDac(m_fE2);
    m_params[kSlotSegmentCodeHigh] = engine::E2DacWord(m_fHighE, m_fDacScale);
    m_params[kSlotSegmentCodeLow] = engine::E2DacWord(m_fLowE, m_fDacScale);
    m_params[kSlotE2Dac] = engine::E2DacWord(m_fInitE, m_fDacScale);
    if (m_params[kSlotInitPolarity] == 0)
        std::swap(m_params[kSlotSegmentCodeHigh], m_params[kSlotSegmentCodeLow]);
    std::swap(m_fCurrentScale, m_fCurrentScale2);
    m_fYFullScale1 = m_fCurrentScale;
    m_fYFullScale2 = m_fCurrentScale2;
}

void CRunEngine::DrawStepAxes(plat::DrawContext& dc)
{
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
}

void CRunEngine::DrawStepPanes(plat::DrawContext& dc)
{
    DrawTwoPanes(dc, 0, m_fPulseWidth * m_fSegments, true);
}

bool CRunEngine::ReadStepPoint(plat::DrawContext& dc, const StepReadout& readout, float* readings)
{
    for (int c = 0; c < readout.channels; ++c) {
        // The iR word leads the 32- and 40-bit sums of a single channel only.
        const bool irWord = readout.channels == 1 && (readout.mode == 4 || readout.mode == 5);
        if (irWord && !ReadIrReadout(dc))
            return false;
        const RunRead r = ReadReading(dc, readout.bytes);
        if (!r.Ok())
            return false;
        readings[c] = r.value;
    }
    return m_params[kSlotAborted] == 0;
}

bool CRunEngine::KeepStepPoint(
    plat::DrawContext& dc, const StepReadout& readout, int k, float x, float y, const std::string& status)
{
    ShowStatus(dc, RunStatusField::Line1, status);
    StorePoint(dc, k, x, y);
    PlotStoredPoint(dc, k);
    // The protection level sees the point as the latest one, before it is counted.
    if (CheckAbortLevel(y) != 0)
        return false;
    m_iPointCount = k + 1;
    if (readout.pollsBetweenPoints && CheckStopPause(dc) == 1)
        return false;
    if (g_iReplotRequest)
        Replot(dc);
    return true;
}

void CRunEngine::StoreStepPoints(plat::DrawContext& dc, int k, float x, float y1, float y2)
{
    const int upper = Channel2Index(k);
    m_pX[k] = x;
    m_pY[k] = y1;
    m_pY[upper] = y2;
    AppendRetrieveRecord(&m_pX[k]);
    AppendRetrieveRecord(&m_pY[k]);
    AppendRetrieveRecord(&m_pY[upper]);

    // Each pane draws the segment from its own previous point: the pen's place belongs to the
    // pane drawn last.
    auto plot = [&](float previous, float y) {
        m_fPlotSpan = m_graph.m_fYMax - m_graph.m_fYMin;
        m_graph.m_bPenUp = 1;
        if (k > 0)
            PlotWrapped(dc, m_pX[k - 1], previous);
        PlotWrapped(dc, x, y);
    };
    SelectLeftPane(dc);
    AutoScaleY(dc, y1);
    plot(k > 0 ? m_pY[k - 1] : y1, y1);
    SelectRightPane(dc);
    AutoScaleY2(dc, y2);
    plot(k > 0 ? m_pY[upper - 1] : y2, y2);
}

void CRunEngine::PackSecondChannel()
{
    const int n = m_iPointCount;
    for (int k = 0; k < n; ++k) {
        m_pX[n + k] = m_pX[k];
        m_pY[n + k] = m_pY[Channel2Index(k)];
    }
}
