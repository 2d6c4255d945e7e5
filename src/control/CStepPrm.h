// "Step Prompt": follows the step functions that the instrument runs by itself, from the tick
// counter: steps done, steps remaining and the time remaining. It closes with OK when all steps
// are done and with Cancel on "&Stop"; the caller stops the generator either way.
#pragma once

#include "engine/TimedPrompt.h"

class CStepPrm : public TimedPrompt
{
public:
    static constexpr int kResource = 247;
    static constexpr int kIdSteps = 349;
    static constexpr int kIdRemainingSteps = 350;
    static constexpr int kIdRemainingTime = 353;

    CStepPrm();

    /// The whole time: the duration, then ceil(N/2) first steps and floor(N/2) second steps.
    double TotalSeconds() const;
    /// Steps done after elapsedMs since the start.
    long long StepsDone(std::uint32_t elapsedMs) const;

    int m_iSteps = 0;         ///< N
    int m_iLastRemaining = 0; ///< the remaining count last shown
    float m_fDuration = 0.0f; ///< s, before the first step
    float m_fTime1 = 0.0f;    ///< s
    float m_fTime2 = 0.0f;    ///< s

protected:
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;
};
