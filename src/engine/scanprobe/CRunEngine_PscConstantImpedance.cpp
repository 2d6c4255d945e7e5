// The probe scan curve in constant-impedance mode: one line along X or Y with the probe's
// impedance magnitude held at the set impedance by the Z piezo servo at every point; the height
// the servo needed and the DC probe current, read with the sine at zero amplitude, against the
// distance along the line.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/scanprobe/heightservo.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kZ = 2;
constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kSlotRateWord = 291;

// A finer increment is doubled until the line has fewer points than this.
constexpr float kMaxLinePoints = 32000;

} // namespace

int CRunEngine::RunPscConstantImpedance(plat::DrawContext& dc)
{
    const KeptRange kept = KeepCurrentRange();
    const int axis = m_iSecmMode;
    if (axis == kZ)
        return RefuseRun(engine::kRunErrNoZConstantImpedance);
    if (RefusesProbeFrequency(900.0f))
        return 0;
    const float maxIncr = m_fMaxIncr;
    engine::HeightServo servo = engine::HeightServo::ForImpedance(maxIncr, m_fSetImpedance, m_fTotalPoints);
    const float travel = m_fXDistance;
    const float length = std::fabs(travel);

    bool piezo = true;
    if (!PrepareServoLine(axis, travel, piezo))
        return RefuseRun();
    m_fFrequency *= 0.9999f;

    // Two panes over the line: the height (-2 .. 2 um) and the current (a tenth of the run's
    // full scale).
    while (length / m_fIncrDist >= kMaxLinePoints)
        m_fIncrDist *= 2.0f;
    const float step = travel > 0 ? m_fIncrDist : -m_fIncrDist;
    m_params[kSlotLongAxis] = axis;
    const float x0 = std::min(0.0f, travel);
    const float x1 = std::max(0.0f, travel);
    m_fYFullScale2 = m_fYFullScale1 / 10.0f;
    const float left[4] = { x0, x1, -2.0f, 2.0f };
    const float right[4] = { x0, x1, -m_fYFullScale2, m_fYFullScale2 };
    std::copy(left, left + 4, m_fLeftRange);
    std::copy(right, right + 4, m_fRightRange);
    m_graph.m_iProbeMode = m_iSecmSignal;
    SelectLeftPane(dc);
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    SelectRightPane(dc);
    m_graph.m_iDspData = 1;
    DrawPaneAxes(dc);
    MapWholeWindow(dc);

    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    m_iPointCount = 0;
    SetPotentials(0, m_fInitE);

    const int half = BufferCapacity() / 2;
    const auto endRun = [&] { return EndImpedanceScanCurve(axis, piezo, m_iPointCount); };

    float zDistance = 0;
    if (!StartSetpointServo(dc, servo, zDistance))
        return endRun();

    if (!piezo) {
        ReadStepperPosition(axis + 1);
    } else {
        m_bStepperPrepareOnly = 0;
        RecentrePiezo(axis, travel);
        if (m_iModel == 2220 && g_bClosedLoopPositioner)
            m_params[kSlotRateWord] = SlewPairForTime(m_fIncrTime);
    }
    const int points = std::min(static_cast<int>(length / m_fIncrDist + 0.001f), half);
    if (!piezo) {
        m_bStepperBit8 = 1;
        m_bStepperReport = m_bStepperBit2 = m_bStepperPrepareOnly = 0;
    }
    zDistance = 0;
    float x = 0;
    for (int k = 0; k < points; ++k) {
        if (!piezo) {
            m_fStepperSpeed = std::min(50.0f * std::fabs(step), m_fPositionerSpeed);
            MoveStepperBy(axis + 1, step);
        } else {
            MovePiezoBy(axis, step);
        }
        // The first five points of the line are servoed with a fifth of the step.
        if (!ServoSetpointImpedance(dc, servo, k < 5 ? maxIncr / 5.0f : maxIncr, zDistance, nullptr))
            return endRun();
        float i = 0;
        if (!ReadSetpointCurrent(kept, true, i))
            return endRun();
        x += step;
        m_pX[k] = x;
        m_pY[k] = zDistance;
        m_pY[Channel2Index(k)] = i;
        AppendRetrieveRecord(&m_pX[k]);
        AppendRetrieveRecord(&m_pY[k]);
        AppendRetrieveRecord(&m_pY[Channel2Index(k)]);
        MapWholeWindow(dc);
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("Distance=%.2fum  Imp=%.3eohm  Z Dist=%.2fum  i=%.3eA",
                                static_cast<double>(x),
                                static_cast<double>(m_fZRatio),
                                static_cast<double>(zDistance),
                                static_cast<double>(i))
                       + std::string(63, ' '));
        SelectLeftPane(dc);
        AutoScaleY(dc, m_pY[k]);
        m_graph.PlotPoint(dc, x, WrapY(m_pY[k]));
        SelectRightPane(dc);
        AutoScaleY2(dc, i);
        m_graph.PlotPoint(dc, x, WrapY(i));
        MapWholeWindow(dc);
        m_iPointCount = k + 1;
        if (k + 1 < points && (CheckStopPause(dc) || m_params[kSlotAborted]))
            return endRun();
    }
    return endRun();
}
