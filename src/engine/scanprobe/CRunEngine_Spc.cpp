// Surface patterned conditioning: the probe visits a raster and at each point the instrument
// applies one of two potential pulses, chosen by the pattern in image channel 1 (0.5 or more
// pulse 2). Command 80 starts a line; the host names each pixel's pulse with one byte and reads
// the currents back for the status line. Nothing is stored.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "graph/CGraphDraw.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The shortest pulse the instrument's timer is given.
constexpr float kShortestHold = 0.0001f;

} // namespace

int CRunEngine::ChooseImagingMotor(float xDistance, float yDistance)
{
    const bool beyond = xDistance > m_fPiezoRange[0] || yDistance > m_fPiezoRange[1];
    int piezo = 1;
    if (m_iPositioner == 1) {
        piezo = 0;
    } else if (beyond) {
        piezo = 0;
        if (m_iPositioner == 2)
            plat::ShowMessage("Imaging size exceeds piezo range.\nStepper motor will be used for imaging.",
                              "Warning");
    }
    m_params[274] = piezo;
    return piezo;
}

bool CRunEngine::PiezoNeedsRecentring(int axis, float distance) const
{
    // A raster fits from where the piezo stands when its distance is shorter than the room left
    // in its direction; a zero distance never fits.
    const float at = g_fPiezoPos[axis];
    if (distance > 0.0f)
        return distance >= m_fPiezoRange[axis] - at;
    if (distance < 0.0f)
        return -distance >= at;
    return true;
}

void CRunEngine::RecentrePiezo(int axis, float distance, bool piezoFirst)
{
    if (distance == 0.0f || !PiezoNeedsRecentring(axis, distance))
        return;
    // The stepper takes the overshoot and the piezo gives it back, so that the probe keeps its
    // place and the piezo has exactly the room the line needs. The stepper's move is made, not
    // only prepared.
    const float at = g_fPiezoPos[axis];
    const float over = distance > 0.0f ? std::fabs(distance) - (m_fPiezoRange[axis] - at) : -(std::fabs(distance) - at);
    if (piezoFirst)
        RampPiezo(axis, 80, -over);
    const int prepareOnly = m_bStepperPrepareOnly;
    m_bStepperPrepareOnly = 0;
    MoveStepperBy(axis + 1, over);
    m_bStepperPrepareOnly = prepareOnly;
    if (!piezoFirst)
        RampPiezo(axis, 80, -over);
}

bool CRunEngine::StepperRasterFits(float xDistance, float yDistance) const
{
    const auto fits = [&](int axis, float d) {
        const double end = d + g_dStepperPos[axis];
        return end <= m_fPositionerRange && end >= 0.0;
    };
    return fits(0, xDistance) && fits(1, yDistance);
}

void CRunEngine::SetPulseTimer(int pulse, float hold)
{
    m_params[kSlotTimerMultiplier] = 0;
    SetSamplingTimer(std::max(hold, kShortestHold));
    m_params[306 + pulse] = m_params[kSlotTimerCounter];
    m_params[318 + pulse] = m_params[kSlotTimerMode];
    m_params[330 + pulse] = m_params[kSlotTimerMultiplier];
}

void CRunEngine::BeginPatternDisplay(plat::DrawContext& dc)
{
    // The image frame of the raster, of the quantity 0 over the colour range 0 .. 1; the redraw
    // goes over the pixels passed so far on the same range.
    PrepareImageFrame(dc);
    m_graph.m_iProbeMode = 0;
    m_graph.m_fZMin = 0;
    m_graph.m_fZMax = 1;
    m_graph.DrawImageFrame(dc);
    m_scan.column = m_scan.row = m_scan.lines = 0;
    m_scan.savedLow = 0;
    m_scan.savedHigh = 1;
}

bool CRunEngine::PatternSelectsPulse2(int column, int row) const
{
    if (!m_pImage1 || column < 0 || row < 0 || column >= kImageSide || row >= kImageSide)
        return false;
    return m_pImage1[static_cast<std::size_t>(row) * kImageSide + column] >= 0.5f;
}

void CRunEngine::DrawPatternPixel(plat::DrawContext& dc, int column, int row)
{
    PlotSecmPixel(dc, column, row, PatternSelectsPulse2(column, row) ? 1.0f : 0.0f);
}

int CRunEngine::RunSpc(plat::DrawContext& dc)
{
    const float ax = std::fabs(m_fXDistance);
    const float ay = std::fabs(m_fYDistance);
    const float incr = m_fIncrDist;
    if (m_iModel == 2200)
        m_iPositioner = 1;
    const bool piezo = ChooseImagingMotor(ax, ay) != 0;
    if (!piezo) {
        m_bPiezoInUse = 0;
    } else {
        m_bStepperInUse = 0;
        if (PiezoNeedsRecentring(0, m_fXDistance) || PiezoNeedsRecentring(1, m_fYDistance))
            m_bStepperInUse = 1;
    }
    CheckPositioners();
    if (!PositionersReady())
        return RefuseRun();
    if (piezo && !ClosedLoopReady())
        return RefuseRun();
    if (!piezo && !StepperRasterFits(m_fXDistance, m_fYDistance))
        return RefuseRun(engine::kRunErrStepperLimit);
    if (piezo) {
        RecentrePiezo(0, m_fXDistance);
        RecentrePiezo(1, m_fYDistance);
    }

    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    const int readMode = m_bSubstrateOn ? 1 : 0;
    m_params[kSlotReadMode] = readMode;

    const float hold1 = std::max(m_fStepTime[0], kShortestHold);
    const float hold2 = std::max(m_fStepTime[1], kShortestHold);
    SetPulseTimer(0, hold1);
    SetPulseTimer(1, hold2);

    SetRasterGeometry();
    const int nx = m_scan.nX;
    const int ny = m_scan.nY;
    const int longAxis = m_scan.longAxis;
    const int shortAxis = 1 - longAxis;
    m_params[kSlotPoints] = longAxis == 0 ? nx : ny;
    m_params[kSlotStepPoints] = longAxis == 0 ? ny : nx;
    BeginPatternDisplay(dc);

    const float maxSpeed = m_fPositionerSpeed;
    const auto prepareStepper = [&] {
        m_bStepperBit2 = 0;
        m_bStepperReport = 0;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 1;
        m_fStepperSpeed = std::min(50.0f * incr, maxSpeed);
    };
    const float distance[2] = { m_fXDistance, m_fYDistance };
    if (!piezo) {
        prepareStepper();
    } else if (m_iModel == 2210 || m_iModel == 2220) {
        // Model 2210 takes the line's piezo words as 2220 does: its piezo moves along the line.
        SetPiezoLineWords(longAxis, distance[longAxis]);
        if (!g_bClosedLoopPositioner) {
            // The pattern's open-loop step is taken in double precision.
            auto s = static_cast<std::uint32_t>(static_cast<double>(incr) / m_fPiezoRange[longAxis] * 0.9 * 65535.0
                                                * 65536.0);
            if (distance[longAxis] < 0)
                s = 0u - s;
            m_params[kSlotStepCodeHigh] = static_cast<std::int32_t>(s >> 16);
            m_params[kSlotStepCodeLow] = static_cast<std::int32_t>(s & 0xFFFF);
        }
        if (g_bClosedLoopPositioner) {
            m_params[291] = SlewPairForTime(hold1);
            m_params[292] = SlewPairForTime(hold2);
        }
    }
    ReadStepperPosition(1);
    ReadStepperPosition(2);
    const double stepperStart[2] = { g_dStepperPos[0], g_dStepperPos[1] };
    const float piezoStart[3] = { g_fPiezoPos[0], g_fPiezoPos[1], g_fPiezoPos[2] };
    m_params[kSlotAborted] = 0;
    const float step[2] = { m_fXDistance < 0 ? -incr : incr, m_fYDistance < 0 ? -incr : incr };
    m_params[275] = longAxis;
    m_params[175] = PotentialToDac(m_fProbeE);
    SetE2Word(m_fSubstrateE);
    m_params[176] = m_params[kSlotE2Dac];
    m_params[178] = PotentialToDac(m_fProbeEOn);
    SetE2Word(m_fSubstrateE2);
    m_params[179] = m_params[kSlotE2Dac];
    CellOn();

    int& longIndex = longAxis == 0 ? m_scan.column : m_scan.row;
    int& shortIndex = longAxis == 0 ? m_scan.row : m_scan.column;
    const int lines = m_params[kSlotStepPoints];
    const int pixels = m_params[kSlotPoints];
    // One pixel's readings: the probe's, and the substrate's in read mode 1, each one sample.
    // Stop acts while a probe reading is awaited. A Stop chosen during the set-up, whose waits
    // for the positioners take it, is kept (the run's start has cleared an earlier one): the
    // first reading ends the run.
    ExpectReplyWithin(std::max(hold1, hold2) * 2.0);
    for (int line = 0; line < lines && !m_params[kSlotAborted]; ++line) {
        if (!piezo) {
            prepareStepper();
            MoveStepper(longAxis + 1, step[longAxis]);
        }
        SendCommand(frame::StartPatterning);
        if (!m_params[kSlotLinkOk])
            break;
        for (int p = 0; p < pixels; ++p) {
            const int column = m_scan.column;
            const int row = m_scan.row;
            const bool second = PatternSelectsPulse2(column, row);
            WriteRawByte(second ? 1 : 0);
            DrawPatternPixel(dc, column, row);
            // The pixel is passed once drawn: a redraw while its readings are awaited keeps it.
            ++longIndex;
            const RunRead probe = ReadWordAbortable(dc);
            if (!probe.Ok())
                break;
            g_fProbeCurrent = std::fabs(ReadingToCurrent(probe.value, 1.0f, 1));
            if (readMode == 1) {
                const RunRead substrate = ReadWordAbortable(dc);
                if (!substrate.Ok())
                    break;
                g_fSubstrateCurrent = std::fabs(ReadingToCurrent(substrate.value, 1.0f, 2));
            }
            const float x = static_cast<float>(column) * incr;
            const float y = static_cast<float>(row) * incr;
            const float ep = second ? m_fProbeEOn : m_fProbeE;
            const float es = second ? m_fSubstrateE2 : m_fSubstrateE;
            const float hold = second ? hold2 : hold1;
            const int n = second ? 2 : 1;
            std::string text;
            if (readMode == 0)
                text = plat::Format("X=%.4fum  Y=%.4fum  Ep%d=%.3f  T%d=%.3f  i=%.3e      ", x, y, n, ep, n, hold, g_fProbeCurrent);
            else if (!second)
                text = plat::Format("X=%.4fum  Y=%.4fum  Ep1=%.3f  Es1=%.3f  T1=%.3f  i1=%.3e   i2=%.3e    ",
                                    x, y, ep, es, hold, g_fProbeCurrent, g_fSubstrateCurrent);
            else
                text = plat::Format("X=%.4fum  Y=%.4fum  Ep2=%.3f  Es2=%.3f  T2=%.3f  i1=%.3e  i2=%.3e     ",
                                    x, y, ep, es, hold, g_fProbeCurrent, g_fSubstrateCurrent);
            ShowStatus(dc, RunStatusField::Line1, text);
            if (piezo)
                g_fPiezoPos[longAxis] += step[longAxis];
        }
        if (m_params[kSlotAborted] || m_bLinkFailed)
            break;
        // The next line starts at its first pixel: nothing of it is passed yet.
        longIndex = 0;
        ++shortIndex;
        m_scan.lines = shortIndex;
        if (g_iReplotRequest)
            RedrawSecmImage(dc);
        SleepMs(50);

        // Fly-back to the line's start and one step along the short axis.
        if (!piezo) {
            m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 1;
            m_bStepperPrepareOnly = 0;
            m_fStepperSpeed = std::min(150.0f * incr, maxSpeed);
            MoveStepperTo(longAxis + 1, stepperStart[longAxis]);
            m_fStepperSpeed = 60.0f * incr;
            MoveStepperBy(shortAxis + 1, step[shortAxis]);
        } else {
            m_iSlewSettle[longAxis] = 4;
            m_iSlewRate[longAxis] = 2;
            g_fPiezoPos[longAxis] = piezoStart[longAxis] + distance[longAxis];
            RampPiezo(longAxis, 80, -distance[longAxis]);
            g_fPiezoPos[longAxis] = piezoStart[longAxis];
            m_iSlewSettle[longAxis] = 64;
            m_iSlewRate[longAxis] = 6;
            if (m_iModel == 2210 || m_iModel == 2220) {
                if (!g_bClosedLoopPositioner) {
                    MovePiezoBy(longAxis, 0.0f);
                    MovePiezoBy(shortAxis, step[shortAxis]);
                } else {
                    MovePiezoBy(shortAxis, step[shortAxis]);
                    SleepMs(128);
                    MovePiezoBy(2, 0.0f);
                    SleepMs(64);
                    MovePiezoBy(longAxis, 0.0f);
                }
            }
        }
        if (!PositionersReady()) {
            EndOnPositionerFailure();
            break;
        }
    }

    // The end: every line counted as finished, so that a redraw shows the whole pattern; the cell
    // off, the positioners back when asked.
    g_iStopRun = 0;
    m_params[kSlotAborted] = 0;
    m_scan.lines = lines;
    CellOff();
    if (m_bReturnToOrigin) {
        m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 0;
        m_fStepperSpeed = std::min(150.0f * incr, maxSpeed);
        MoveStepperTo(1, stepperStart[0]);
        MoveStepperTo(2, stepperStart[1]);
        if (m_iModel == 2210 || m_iModel == 2220) {
            for (int axis = 0; axis < 3; ++axis) {
                m_iSlewSettle[axis] = 4;
                m_iSlewRate[axis] = 2;
                RampPiezo(axis, 80, piezoStart[axis] - g_fPiezoPos[axis]);
                g_fPiezoPos[axis] = piezoStart[axis];
                m_iSlewSettle[axis] = 64;
                m_iSlewRate[axis] = 6;
            }
        }
    }
    SetupPiezoSlew();
    return 1;
}
