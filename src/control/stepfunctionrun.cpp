/*
 * Starts the step functions on the instrument, keeps a modal prompt open meanwhile, and stops them
 * when it closes.
 */
#include "control/stepfunctionrun.h"

#include "control/CStepPrm.h"
#include "link/CInstCmd.h"
#include "platform/ui.h"

int control::RunStepFunctions(int model, const float (&levels)[3], const float (&times)[3], int steps, int currentSteps)
{
    CStepPrm prompt;
    prompt.m_iSteps = steps;
    prompt.m_fDuration = times[0];
    prompt.m_fTime1 = times[1];
    prompt.m_fTime2 = times[2];
    CInstCmd cmd;
    cmd.m_iModel = model;
    for (int i = 0; i < 3; ++i) {
        cmd.m_fStepE[i] = levels[i];
        cmd.m_fStepT[i] = times[i];
    }
    cmd.m_fCycles = static_cast<float>(steps);
    cmd.m_bCurrentSteps = currentSteps;
    cmd.RunStepFunctions();
    // Checked before the prompt opens, so a failed link returns 0 without a prompt or a stop
    // command.
    if (!cmd.m_bLinkOk) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Link Failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    (void)prompt.DoModal();
    // The prompt's result is ignored, so however it closes the stop is sent.
    cmd.StopStepFunctions();
    return 1;
}
