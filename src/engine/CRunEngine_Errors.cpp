// The run's error and positioner boxes: a beep, then the numbered text in a modal box.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "platform/ui.h"

void CRunEngine::ShowRunError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(engine::RunErrorText(code), "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

int CRunEngine::RefuseRun()
{
    if (m_params[kSlotLinkOk] && !m_bLinkFailed && !m_params[kSlotAborted])
        m_bMethodRefused = 1;
    return 0;
}

int CRunEngine::RefuseRun(int code)
{
    ShowRunError(code);
    return RefuseRun();
}

void CRunEngine::EndOnRunError(int code)
{
    if (code != 0)
        ShowRunError(code);
    m_bRunErrorEnded = 1;
}

void CRunEngine::EndOnPositionerFailure()
{
    // The stepper status word falls to 0 with a box of its own, except for a read that Stop ended.
    constexpr int kStepperStatus = 124;
    if (!m_params[kStepperStatus] && m_iPositionerReadEnd != 2)
        m_bRunErrorEnded = 1;
}

void CRunEngine::ShowPositionerMessage(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(engine::PositionerMessageText(code), "Info", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
