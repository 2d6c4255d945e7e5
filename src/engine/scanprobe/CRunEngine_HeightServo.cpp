// What the height-servo methods share: the averaged current reading, the Z feedback stream of
// command 89 with its in-stream Z stepper and Z piezo frames, the closed-loop readiness test and
// the Z pre-positioning before an approach.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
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
    return ReadCellCurrent();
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
