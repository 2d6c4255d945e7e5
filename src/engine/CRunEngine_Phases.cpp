// The steps every acquisition method shares: the cell's preparation before the start, the
// start, the current-interrupt readout before a reading, a reading by its width, and the point
// converted, stored, recorded, plotted and counted.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

// iR compensation by current interrupt (m_iIrCompMode).
constexpr int kIrCompCurrentInterrupt = 2;

// The iR word of the current-interrupt readout in volts.
double IrVolts(float word)
{
    return (word - 32768.0f) * 10.256f / 32768.0f / 16.0f;
}

} // namespace

bool CRunEngine::PrepareCell(plat::DrawContext& dc, bool withDeposition)
{
    return ConditionCell(dc, withDeposition) && RestCell(dc);
}

bool CRunEngine::ConditionCell(plat::DrawContext& dc, bool withDeposition)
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
    return true;
}

bool CRunEngine::RestCell(plat::DrawContext& dc)
{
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

void CRunEngine::SetUpIrReadout(float interval)
{
    m_params[kSlotIrReadout] = 0;
    if (m_iIrCompMode != kIrCompCurrentInterrupt)
        return;
    // The interrupt and the settling after it take a good part of a shorter interval.
    if (interval <= 0.01999f) {
        plat::ShowMessage("No Current Interrupt iR Comp when sample interval is less than 0.02 sec.",
                          "Info",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Information);
        return;
    }
    m_params[kSlotIrReadout] = m_iIrCompOption + 1;
}

RunRead CRunEngine::ReadReading(plat::DrawContext& dc, int bytes)
{
    switch (bytes) {
    case 3:
        return ReadWord24Abortable(dc);
    case 4:
        return ReadDwordAbortable(dc);
    case 5:
        return ReadWord40Abortable(dc);
    default:
        return ReadWordAbortable(dc);
    }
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
    CheckOverflow(dc, ReadingToVolts(reading, samples, 1) / m_fAdcGain1, 1, "Overflow!");
    return ReadingToCurrent(reading, samples, 1);
}

void CRunEngine::CheckOverflow(plat::DrawContext& dc, float volts, int channel, const char* text)
{
    if (!(std::fabs(volts) > m_fOverflowLevel1))
        return;
    std::int32_t& shown = m_params[channel == 2 ? kSlotOverflow2 : kSlotOverflow1];
    if (shown != 1)
        plat::Ui().Beep(plat::BeepKind::Default);
    shown = 1;
    ShowStatus(dc, channel == 2 ? RunStatusField::Line2Channel2 : RunStatusField::Line2, text);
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
