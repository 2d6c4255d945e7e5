// SECM imaging in impedance mode: the probe moved one increment at a time, one single-frequency
// impedance measurement per pixel, Z' and Z'' into the two image buffers and |Z| drawn.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "link/framecodes.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kPiezo = 1;
constexpr int kZ = 2;
constexpr float kFrequencyFactor = 0.9999f;
// Measuring frequencies at or below this lie under every band of the image.
constexpr float kLowestBand = 999.0f;

} // namespace

int CRunEngine::RunSecmImpedance(plat::DrawContext& dc)
{
    if (RefusesProbeFrequency(kLowestBand))
        return 0;
    const bool xLong = m_iSecmScanAxis == 0;
    SetRasterGeometry();
    // One image of one channel: no tilt correction, no substrate channel.
    m_scan.tiltX = m_scan.tiltY = 0;
    m_bDualChannel = 0;

    // 1. Motor and positioners; 2. the frequency; 3. preconditioning and the potentials.
    ChooseImageMotor();
    if (!PrepareImagePositioners())
        return RefuseRun();
    m_fFrequency *= kFrequencyFactor;
    m_params[kSlotAborted] = 0;
    if (Precondition(dc) == 1)
        return 0;
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);

    const auto finish = [&] {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
        CellOff();
        EndProbeImpedance();
        if (m_scan.returnToOrigin)
            ReturnStepperAndPiezoToStart();
        SetupPiezoSlew();
        return 1;
    };

    // 4.-6. The image area, the drop knocks and conditioning, the cell on and the quiet time.
    SetUpImageFrame(dc);
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    m_probeImp = ProbeImpedanceState{};
    if (!ConditionCell(dc, false, CellConditioning::Sweep))
        return finish();
    ApplyImpedanceRange(4, m_fFrequency);
    CellOn();
    if (QuietTime(dc) == 1 || !m_params[kSlotLinkOk])
        return finish();

    // 7.-8. The band and the start measurement, then the colour range around its |Z|.
    if (!PrepareProbeImpedanceBand(dc) || !MeasureProbeImpedance(dc, true))
        return finish();
    const float startMagnitude = engine::probe::PixelMagnitude({ m_probeImp.re, m_probeImp.im });
    SetUpImageFrame(dc);
    m_graph.m_fZMin = m_scan.savedLow = m_scan.low1 = 0.9f * startMagnitude;
    m_graph.m_fZMax = m_scan.savedHigh = m_scan.high1 = 1.1f * startMagnitude;
    DrawImageFrames(dc);

    // The raster: the short axis steps at the start of each line, the long axis before each
    // pixel, so that the first pixel lies one increment from the start on both axes.
    const int points = xLong ? m_scan.nX : m_scan.nY;
    int linesLeft = xLong ? m_scan.nY : m_scan.nX;
    const int longAxis = m_scan.longAxis;
    const int shortAxis = 1 - longAxis;
    const float longStep = xLong ? m_scan.stepX : m_scan.stepY;
    const float shortStep = xLong ? m_scan.stepY : m_scan.stepX;
    const float longDistance = xLong ? m_fXDistance : m_fYDistance;
    const bool piezo = m_params[kSlotPositionerWord] == kPiezo;
    if (piezo && m_iModel == 2220)
        SetPiezoRampWords(longAxis, longDistance);
    ReadStepperPosition(1);
    ReadStepperPosition(2);
    KeepRasterStart();
    m_params[kSlotAborted] = 0;
    m_scan.column = m_scan.row = m_scan.lines = m_scan.pixels = 0;
    m_params[kSlotLongAxis] = longAxis;
    const auto move = [&](int axis, float distance) {
        if (piezo)
            MovePiezoBy(axis, distance);
        else
            MoveStepperBy(axis + 1, distance);
    };

    while (linesLeft > 0) {
        int& longIndex = xLong ? m_scan.column : m_scan.row;
        int& shortIndex = xLong ? m_scan.row : m_scan.column;
        longIndex = 0;
        if (!piezo) {
            m_bStepperBit2 = 0;
            m_bStepperReport = 0;
            m_bStepperBit8 = 1;
            m_bStepperPrepareOnly = 0;
            m_fStepperSpeed = m_fWorkG = std::min(50 * m_fIncrDist, m_fPositionerSpeed);
        }
        move(shortAxis, shortStep);
        SleepMs(100);
        for (int k = 0; k < points; ++k) {
            move(longAxis, longStep);
            if (!MeasureProbeImpedance(dc, false))
                return finish();
            const int at = m_scan.row * kImageSide + m_scan.column;
            m_pImage1[at] = m_probeImp.re;
            m_pImage2[at] = m_probeImp.im;
            NotePixelMeasured();
            AppendRetrieveRecord(&m_pImage1[at]);
            AppendRetrieveRecord(&m_pImage2[at]);
            const float magnitude = engine::probe::PixelMagnitude({ m_probeImp.re, m_probeImp.im });
            PlotSecmPixel(dc, m_scan.column, m_scan.row, magnitude);
            ++longIndex;
        }
        ++shortIndex;
        m_scan.lines = shortIndex;
        if (g_iReplotRequest)
            RedrawSecmImage(dc);

        // The fly-back of the long axis to the line's start.
        if (!piezo) {
            m_bStepperBit2 = 0;
            m_bStepperReport = 1;
            m_bStepperBit8 = 1;
            m_bStepperPrepareOnly = 0;
            m_fStepperSpeed = m_fWorkG = std::min(3 * m_fIncrDist / m_fIncrTime, m_fPositionerSpeed);
            MoveStepperTo(longAxis + 1, m_scan.startStepper[longAxis]);
            m_fStepperSpeed = m_fWorkG = m_fIncrDist / m_fIncrTime;
        } else {
            g_fPiezoPos[longAxis] = m_scan.startPiezo[longAxis] + longDistance;
            RampPiezoTo(longAxis, m_scan.startPiezo[longAxis]);
            if (m_iModel == 2220) {
                if (g_bClosedLoopPositioner) {
                    SleepMs(128);
                    MovePiezoBy(kZ, 0);
                    SleepMs(64);
                }
                MovePiezoBy(longAxis, 0);
            }
        }
        --linesLeft;
    }
    return finish();
}
