// The steps every acquisition method shares: the cell's preparation before the start, the
// start, the current-interrupt readout before a reading, a reading by its width, and the point
// converted, stored, recorded, plotted and counted.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// The right pane of a two-channel run starts at 10 uV for the auxiliary voltage.
constexpr float kAuxFullScale = 1e-5f;

// iR compensation by current interrupt (m_iIrCompMode).
constexpr int kIrCompCurrentInterrupt = 2;

// The iR word of the current-interrupt readout in volts.
double IrVolts(float word)
{
    return (word - 32768.0f) * 10.256f / 32768.0f / 16.0f;
}

} // namespace

bool CRunEngine::PrepareCell(plat::DrawContext& dc, bool withDeposition, CellConditioning conditioning)
{
    return ConditionCell(dc, withDeposition, conditioning) && RestCell(dc, conditioning == CellConditioning::Sweep);
}

bool CRunEngine::ConditionCell(plat::DrawContext& dc, bool withDeposition, CellConditioning conditioning)
{
    KnockDrops();
    if (conditioning == CellConditioning::Amperometric) {
        // The amperometric techniques hold the cell on from their conditioning into the run.
        CellOn();
        return !(Precondition(dc) == 1 || (withDeposition && Deposit(dc) == 1));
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

bool CRunEngine::RestCell(plat::DrawContext& dc, bool switchCellOn, bool setRotation)
{
    if (switchCellOn)
        CellOn();
    if (QuietTime(dc) == 1)
        return false;
    // A link whose last handshake failed gets no start command.
    if (m_params[kSlotLinkOk] == 0)
        return false;
    if (!setRotation)
        return true;
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    return true;
}

void CRunEngine::KnockDrops()
{
    // The mercury drop is knocked off as often as Run Status asks; the last knock settles faster.
    // A run stopped during the series knocks no more: its first stop test follows.
    for (int k = 0; k < m_bDropKnock && !g_iStopRun; ++k) {
        KnockDrop();
        PumpAndSleepUntilStop(k + 1 < m_bDropKnock ? 600 : 100);
    }
}

void CRunEngine::RaiseSpectrometerLine()
{
    if (!g_bSpectrometerControl)
        return;
    m_params[kSlotSpectrometer] = 1;
    SendCommand(frame::SetSpectrometerLine);
    SleepMs(1);
}

void CRunEngine::StartAcquisition(plat::DrawContext& dc, unsigned startCode)
{
    SendCommand(startCode);
    WaitTriggerAfterStart(dc);
    TakeRunStartTick();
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
    const bool second = channel == 2;
    CheckOverflowAt(dc,
                    volts,
                    second ? kSlotOverflow2 : kSlotOverflow1,
                    second ? RunStatusField::Line2Channel2 : RunStatusField::Line2,
                    text);
}

void CRunEngine::CheckOverflowAt(plat::DrawContext& dc, float volts, int slot, RunStatusField field, const char* text)
{
    if (!(std::fabs(volts) > m_fOverflowLevel1))
        return;
    std::int32_t& shown = m_params[slot];
    if (shown != 1)
        plat::Ui().Beep(plat::BeepKind::Default);
    shown = 1;
    ShowNotice(dc, field, text, text);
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

bool CRunEngine::PointsFitDataLength(int points, int curves)
{
    // The buffers take the data length; the instrument would send the points past it all the same.
    const int room = BoundToBuffers(m_iDataLength, 1) / std::max(1, curves);
    if (points <= room)
        return true;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(plat::Format("%d data points exceed the data length (%d points a curve). Please increase Incr E "
                                   "or reduce the potential range.",
                                   points,
                                   room),
                      "Error",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Error);
    RefuseRun();
    return false;
}

void CRunEngine::DrawPaneWithin(plat::DrawContext& dc, const float (&range)[4], float (&kept)[4])
{
    m_graph.m_fXMin = range[0];
    m_graph.m_fXMax = range[1];
    m_graph.m_fYMin = range[2];
    m_graph.m_fYMax = range[3];
    TakeAskedSpan();
    m_graph.SetAxisTitles();
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
    // The points follow the axes as drawn, which round the span outwards.
    kept[0] = m_graph.m_fXMin;
    kept[1] = m_graph.m_fXMax;
    kept[2] = m_graph.m_fYMin;
    kept[3] = m_graph.m_fYMax;
}

void CRunEngine::DrawTwoPanes(plat::DrawContext& dc, float xMin, float xMax, bool secondSignal)
{
    auto drawPane = [&](float fullScale, int voltage, float(&kept)[4]) {
        m_graph.m_bVoltageData = voltage;
        DrawPaneWithin(dc, { xMin, xMax, -fullScale, fullScale }, kept);
    };
    SelectLeftPane(dc);
    drawPane(m_fYFullScale1, 0, m_fLeftRange);
    SelectRightPane(dc);
    // The auxiliary voltage starts at 10 uV, a second current at its own sensitivity.
    m_fYFullScale2 = secondSignal ? kAuxFullScale : m_fCurrentScale2;
    drawPane(m_fYFullScale2, secondSignal ? 1 : 0, m_fRightRange);
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    m_iSelectedPane = 0;
}

void CRunEngine::SendEscapePair(int firstWaitMs)
{
    WriteRawByte(frame::Escape);
    PumpAndSleep(firstWaitMs);
    WriteRawByte(frame::Escape);
    PumpAndSleep(100);
}
