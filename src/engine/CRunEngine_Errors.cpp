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

void CRunEngine::ShowPositionerMessage(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(engine::PositionerMessageText(code), "Info", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
