// The steps every acquisition method shares: the cell's preparation before the start, the
// start, the current-interrupt readout before a reading, and the point converted, stored,
// recorded, plotted and counted.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

// The iR word of the current-interrupt readout in volts.
double IrVolts(float word)
{
    return (word - 32768.0f) * 10.256f / 32768.0f / 16.0f;
}

} // namespace

bool CRunEngine::PrepareCell(plat::DrawContext& dc, bool withDeposition)
{
    // The mercury drop is knocked off as often as Run Status asks; the last knock settles faster.
    for (int k = 0; k < m_bDropKnock; ++k) {
        KnockDrop();
        PumpAndSleep(k + 1 < m_bDropKnock ? 600 : 100);
    }

    // Conditioning runs with the cell on and leaves it off, so that the quiet time starts as any
    // other run does.
    const bool precondition =
        m_bPrecondition && (m_fPrecondTime[0] > 0 || m_fPrecondTime[1] > 0 || m_fPrecondTime[2] > 0);
    const bool deposition = withDeposition && m_bStripping && m_fDepositionTime > 0;
    if (precondition || deposition) {
        CellOn();
        if (Precondition(dc) == 1 || (withDeposition && Deposit(dc) == 1))
            return false;
        CellOff();
    }
    CellOn();
    if (QuietTime(dc) == 1)
        return false;
    // A link whose last handshake failed gets no start command.
    if (m_params[kSlotLinkOk] == 0)
        return false;
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    return true;
}

void CRunEngine::StartAcquisition(plat::DrawContext& dc, unsigned startCode)
{
    SendCommand(startCode);
    WaitTriggerAfterStart(dc);
    m_dwStartTick = plat::TickCount();
    m_iPointCount = 0;
    m_fCharge = 0;
}

bool CRunEngine::ReadIrReadout(plat::DrawContext& dc)
{
    if (m_params[kSlotIrReadout] == 0)
        return true;
    const RunRead w = ReadWordAbortable(dc);
    if (!w.Ok())
        return false;
    ShowStatus(dc, RunStatusField::Line2, plat::Format("Current interrupt iR Comp = %.4fV   ", IrVolts(w.value)));
    return true;
}

float CRunEngine::CurrentFromReading(plat::DrawContext& dc, float reading, float samples)
{
    const float volts = ReadingToVolts(reading, samples, 1) / m_fAdcGain1;
    if (std::fabs(volts) > m_fOverflowLevel1) {
        if (m_params[kSlotOverflow1] != 1)
            plat::Ui().Beep(plat::BeepKind::Default);
        ShowStatus(dc, RunStatusField::Line2, "Overflow!");
        m_params[kSlotOverflow1] = 1;
    }
    return ReadingToCurrent(reading, samples, 1);
}

void CRunEngine::StorePoint(plat::DrawContext& dc, int k, float x, float y)
{
    m_pX[k] = x;
    m_pY[k] = y;
    AppendRetrieveRecord(&m_pX[k]);
    AppendRetrieveRecord(&m_pY[k]);
    AutoScaleY(dc, y);
}

void CRunEngine::PlotStoredPoint(plat::DrawContext& dc, int k)
{
    m_fPlotSpan = m_graph.m_fYMax - m_graph.m_fYMin;
    PlotWrapped(dc, m_pX[k], m_pY[k]);
}

bool CRunEngine::KeepPoint(plat::DrawContext& dc, int k, float y)
{
    // The protection level sees the point as the latest one, before it is counted.
    if (CheckAbortLevel(y) != 0)
        return false;
    m_iPointCount = k + 1;
    if (g_iReplotRequest)
        Replot(dc);
    return true;
}

void CRunEngine::SendEscapePair(int firstWaitMs)
{
    WriteRawByte(frame::Escape);
    PumpAndSleep(firstWaitMs);
    WriteRawByte(frame::Escape);
    PumpAndSleep(100);
}
