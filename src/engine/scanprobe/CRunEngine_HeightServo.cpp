// What the height-servo methods share: the averaged current reading, the Z feedback stream of
// command 89 with its in-stream Z stepper and Z piezo frames, the closed-loop readiness test and
// the Z pre-positioning before an approach.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The axis word of the Z feedback stream and of the Z stepper.
constexpr int kZAxisWord = 3;

} // namespace

RunRead CRunEngine::ReadAveragedCurrent(float seconds)
{
    m_params[kSlotReadSamples] = static_cast<std::int32_t>(seconds / m_fConversionTime);
    // The DC current of the servo methods keeps the instrument's sign whatever the polarity
    // option: the reading's own conversion undoes the option's inversion.
    RunRead r = ReadCellCurrent();
    if (r.Ok() && !m_bCathodicPositive)
        r.value = -r.value;
    return r;
}

int CRunEngine::StartZFeedback(int samples)
{
    // The count goes out as one 16-bit word: a longer time is read over the most samples the
    // word holds, and the readings are divided by what the instrument was told.
    samples = std::clamp(samples, 1, 65535);
    m_params[kSlotReadSamples] = samples;
    m_iPositioner2 = kZAxisWord;
    SendCommand(frame::StartZFeedback);
    return samples;
}

void CRunEngine::SendZStepperFrame(float dz)
{
    SendStepperStep(dz);
    g_dStepperPos[2] += dz;
}

void CRunEngine::SendZPiezoFrame(float z, float slewSeconds)
{
    g_fPiezoPos[2] = z;
    if (g_bClosedLoopPositioner) {
        SlewPairForTime(slewSeconds);
        SendInlineZMove();
        return;
    }
    // 0.5 V at 0 to 9.5 V at the full range, as the piezo's DAC takes it.
    const float word = (z / m_fPiezoRange[2] * 9.0f + 0.5f) * 65535.0f / 10.0f;
    WriteRawByte(2);
    WriteWord(static_cast<int>(word));
}

RunRead CRunEngine::ReadZFeedbackCurrent(plat::DrawContext& dc, int samples)
{
    // The instrument sums the samples of one reading after each frame.
    ExpectReplyWithin(static_cast<double>(samples) * m_fConversionTime);
    RunRead r = ReadDwordAbortable(dc);
    if (r.Ok())
        r.value = std::fabs(ReadingToCurrent(r.value, static_cast<float>(samples), 1));
    return r;
}

void CRunEngine::EndZFeedback()
{
    WriteRawByte(frame::Escape);
}

bool CRunEngine::ClosedLoopReady()
{
    if ((m_iModel != 2210 && m_iModel != 2220) || !g_bClosedLoopPositioner)
        return true;
    if (!m_bClosedLoopPresent) {
        ShowRunError(engine::kRunErrClosedLoopEnds);
        return false;
    }
    // An axis without its calibration ends the run without a word.
    return m_bPiezoCalibrated[0] && m_bPiezoCalibrated[1] && m_bPiezoCalibrated[2];
}

float CRunEngine::HeightAxisStep() const
{
    // A height axis that grows by 0 would grow for ever: a withdraw distance of 0 counts as 50 um.
    return m_fWithdrawDist > 0.0f ? m_fWithdrawDist : 50.0f;
}

void CRunEngine::RampPiezoLineBack(int longAxis, float longDistance)
{
    m_iSlewSettle[longAxis] = 4;
    m_iSlewRate[longAxis] = 2;
    g_fPiezoPos[longAxis] = m_scan.startPiezo[longAxis] + longDistance;
    RampPiezo(longAxis, 80, -longDistance);
    g_fPiezoPos[longAxis] = m_scan.startPiezo[longAxis];
    m_iSlewSettle[longAxis] = 64;
    m_iSlewRate[longAxis] = 6;
}

bool CRunEngine::PrepareServoLine(int axis, float travel, bool& piezo)
{
    // The piezo while the line fits its range; Piezo chosen but too short says so.
    piezo = true;
    if (m_iPositioner == 1) {
        piezo = false;
    } else if (std::fabs(travel) > m_fPiezoRange[axis]) {
        piezo = false;
        if (m_iPositioner == 2)
            plat::ShowMessage("Scan distance exceeds piezo range.\nStepper motor will be used for scanning.", "Warning");
    }
    m_params[274] = piezo ? 1 : 0;
    // The Z stepper approaches and the Z piezo servoes whatever moves the line.
    m_bPiezoInUse = m_bStepperInUse = 1;
    CheckPositioners();
    if (!PositionersReady())
        return false;
    if (piezo && !ClosedLoopReady())
        return false;
    if (!piezo) {
        const double end = g_dStepperPos[axis] + travel;
        if (end > m_fPositionerRange || end < 0.0) {
            ShowRunError(engine::kRunErrStepperLimit);
            return false;
        }
    }
    return true;
}

bool CRunEngine::PositionersReady() const
{
    return m_params[kSlotLinkOk] && m_params[124] && g_bStepperReady;
}

bool CRunEngine::PrepositionZ(float stepperBack)
{
    const float z = g_fPiezoPos[2];
    constexpr float kMiddle = 40.0f;
    if (z > kMiddle) {
        RampPiezo(2, 80, -(z - kMiddle));
        MoveStepper(kZAxisWord, (z - kMiddle) - stepperBack);
    } else {
        MoveStepper(kZAxisWord, -(kMiddle - z) - stepperBack);
        RampPiezo(2, 80, kMiddle - z);
    }
    return PositionersReady() && !m_params[kSlotAborted];
}

bool CRunEngine::SettleLineCurrent(plat::DrawContext& dc)
{
    // Readings of one line cycle until two in a row agree within 0.01 %: a current that never
    // settles (noise, a drifting cell) is given 50 readings or 5 s, and a current of 0 after 0
    // has settled.
    constexpr int kMostReadings = 50;
    constexpr std::int64_t kMostMs = 5000;
    const std::int64_t start = plat::MonotonicMs();
    float previous = 0;
    for (int n = 0; n < kMostReadings && plat::MonotonicMs() - start < kMostMs; ++n) {
        SetLineCycleSamples();
        const RunRead r = ReadCellCurrent();
        if (!r.Ok())
            return false;
        const float i = std::fabs(r.value);
        const bool settled = i == 0.0f ? previous == 0.0f : std::fabs(i - previous) / i <= 0.0001f;
        previous = i;
        PumpMessages();
        UpdateRunStatus(dc);
        if (g_iStopRun)
            return false;
        if (settled)
            break;
    }
    return true;
}

bool CRunEngine::WaitForStableCurrent(plat::DrawContext& dc, float& i)
{
    // Until a reading lies within 0.01 % of the one before; a current that does not settle is
    // taken as it stands after a minute, with a note on the status line.
    constexpr double kMostSeconds = 60;
    const std::int64_t start = plat::MonotonicMs();
    float previous = 1e-15f;
    for (;;) {
        SetLineCycleSamples();
        const RunRead r = ReadCellCurrent();
        if (!r.Ok())
            return false;
        i = std::fabs(r.value);
        const double elapsed = static_cast<double>(plat::MonotonicMs() - start) / 1000.0;
        ShowStatus(dc, RunStatusField::Line1, plat::Format("Quiet Time =%.1f  i=%.3eA  ", elapsed, i));
        PumpMessages();
        if (g_iStopRun)
            return false;
        const float ratio = previous > 0.0f ? i / previous : (i == 0.0f ? 1.0f : 2.0f);
        if (ratio >= 0.9999 && ratio <= 1.0001)
            return true;
        if (elapsed >= kMostSeconds) {
            ShowNotice(dc,
                       RunStatusField::Line2,
                       "Current not stable after 60 s: the run goes on.     ",
                       "Current not stable after 60 s: the run goes on.");
            return true;
        }
        previous = i;
    }
}
