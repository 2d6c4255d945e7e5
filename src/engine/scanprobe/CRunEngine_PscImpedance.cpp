// The probe scan curve in impedance mode: the probe moved one step at a time along X, Y or Z,
// one single-frequency impedance measurement per point, log |Z| and the phase drawn, Z' and then
// Z'' kept as two curves over the same positions.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kPiezo = 1;
constexpr float kFrequencyFactor = 0.9999f;
// Measuring frequencies at or below this lie under every band of the curve.
constexpr float kLowestBand = 999.9f;
// A line of more steps than this doubles its step.
constexpr float kMaxSteps = 32000.0f;

const char kAxisLetter[3] = { 'X', 'Y', 'Z' };

} // namespace

int CRunEngine::RunPscImpedance(plat::DrawContext& dc)
{
    if (RefusesProbeFrequency(kLowestBand))
        return 0;
    const int axis = std::clamp(m_iSecmMode, 0, 2);
    const float travel = m_fXDistance;
    m_bTiltAdjust = 0;
    m_bDualChannel = 0;

    // 1.-3. The motor, the positioners and the re-centring; 4. the frequency and the step.
    if (!PrepareCurvePositioners(axis, travel))
        return RefuseRun();
    const bool piezo = m_params[kSlotPositionerWord] == kPiezo;
    m_fFrequency *= kFrequencyFactor;
    while (std::fabs(travel) / m_fIncrDist >= kMaxSteps)
        m_fIncrDist *= 2;
    const float step = travel < 0 ? -m_fIncrDist : m_fIncrDist;
    m_params[kSlotLongAxis] = axis;

    // 5. log |Z| and the phase against the distance.
    MapWholeWindow(dc);
    m_graph.m_iProbeMode = m_iSecmSignal;
    m_graph.DrawBackground(dc);
    DrawImpedanceTracePanes(dc, std::min(0.0f, travel), std::max(0.0f, travel));

    float x = 0;
    int n = 0;
    m_iPointCount = 0;
    const auto finish = [&] { return EndImpedanceScanCurve(axis, piezo, n); };

    // 6. Drop knocks and conditioning, the cell on, the quiet time; 7. the band and the start
    // measurement.
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    m_probeImp = ProbeImpedanceState{};
    m_probeImp.curve = true;
    if (!ConditionCell(dc, false, CellConditioning::Sweep))
        return finish();
    CellOn();
    if (QuietTime(dc) == 1 || !m_params[kSlotLinkOk])
        return finish();
    if (!PrepareProbeImpedanceBand(dc) || !MeasureProbeImpedance(dc, true))
        return finish();

    // The line: the stepper's whole move prepared, then one step per point.
    const int points = std::min(static_cast<int>(std::fabs(travel) / m_fIncrDist + 0.001f), BufferCapacity() / 2);
    if (!piezo) {
        m_bStepperBit2 = 0;
        m_bStepperReport = 0;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 1;
        m_fStepperSpeed = m_fWorkG = m_fIncrDist / m_fIncrTime;
        MoveStepper(axis + 1, travel);
        m_bStepperPrepareOnly = 0;
    } else if (m_iModel == 2220) {
        SetPiezoRampWords(axis, travel);
    }
    const std::string head = std::string(1, kAxisLetter[axis]) + "=%.3fum  Z=%.3e  Phase=%.1f  ";
    const std::string format = head + (m_iAutoSens ? "AutoSens=%4.0e    " : "ManuSens=%4.0e   ");
    for (int k = 0; k < points; ++k) {
        if (piezo) {
            MovePiezoBy(axis, step);
        } else {
            m_fStepperSpeed = m_fWorkG = std::min(50 * std::fabs(step), m_fPositionerSpeed);
            MoveStepperBy(axis + 1, step);
        }
        if (!MeasureProbeImpedance(dc, false))
            break;
        x += step;
        m_pX[n] = x;
        m_pY[n] = m_probeImp.re;
        m_pY[Channel2Index(n)] = m_probeImp.im;
        AppendRetrieveRecord(&m_pX[n]);
        AppendRetrieveRecord(&m_pY[n]);
        AppendRetrieveRecord(&m_pY[Channel2Index(n)]);
        PlotProbeScanImpedancePoint(dc, x, m_probeImp.re, m_probeImp.im);
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format(format.c_str(),
                                static_cast<double>(x),
                                static_cast<double>(m_fImpMagnitude),
                                std::atan2(m_probeImp.im, m_probeImp.re) * 180.0 / 3.14159265358979,
                                static_cast<double>(m_fCurrentScale)));
        if (g_iReplotRequest) {
            Replot(dc);
            g_iReplotRequest = 0;
        }
        ++n;
        m_iPointCount = n;
        // The level stop compares |Z'| with the two levels.
        if (m_iCurrentLimitMode == 1) {
            const float level = std::fabs(m_probeImp.re);
            if (level <= m_fCurrentMin || level >= m_fCurrentMax)
                g_iStopRun = 1;
        }
        if (CheckStopPause(dc) || m_params[kSlotAborted])
            break;
    }
    return finish();
}
