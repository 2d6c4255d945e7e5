/*
 * Drives one chosen Zaber stage and three piezo high voltages by hand from a dialog. A button
 * handler first pulls the edits into the members with UpdateData, then sends along one of two
 * paths: stage commands through m_zaber, piezo words through m_cmd. Both paths share the one
 * encoder, and the link flag, the position and its validity are references into m_zaber, so a
 * change made there is seen here at once. A move asks for the position first and goes ahead only
 * when Good() holds.
 */
#include "control/inactive/probe/CMptest22B.h"

#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/stageerrors.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

// m_zaber takes m_cmd and the references bind to fields of m_zaber, so the class must keep
// declaring m_cmd first, then m_zaber, then the references.
CMptest22B::CMptest22B()
    : Dialog(kResource, "Motor and Piezo Test")
    , m_zaber(m_cmd, [this](int code) { ShowStageError(code); })
    , m_bLinkOk(m_zaber.m_bLinkOk)
    , m_bPosValid(m_zaber.m_bPosValid)
    , m_nLength(m_zaber.m_nLength)
    , m_fZaberPos(m_zaber.m_fZaberPos)
{
    m_cmd.m_nModel = m_nModel;
    BeginGroup("Motor");
    AddRadios(kIdMotor1, { "Motor 1", "Motor 2", "Motor 3" });
    EndGroup();
    AddStatic(kIdPosition, "Current Position (um) :");
    AddEdit(kIdAbsTarget, "Absolute Position (um)");
    AddButton(kIdAbsMove, "Absolte Move");
    AddEdit(kIdRelTravel, "Relative Distance (um)");
    AddButton(kIdRelMove, "Relative Move");
    AddButton(kIdReset, "Reset");
    BeginGroup("Piezo High Voltage (V)");
    AddEdit(kIdHighVolt[0], "X");
    AddEdit(kIdHighVolt[1], "Y");
    AddEdit(kIdHighVolt[2], "Z");
    AddButton(kIdSetHighVolt, "Set");
    EndGroup();
    AddOkCancel();

    OnClicked(kIdAbsMove, &CMptest22B::OnAbsoluteMove);
    OnClicked(kIdRelMove, &CMptest22B::OnRelativeMove);
    OnClicked(kIdReset, &CMptest22B::OnReset);
    OnClicked(kIdSetHighVolt, &CMptest22B::OnSetHighVoltage);
}

void CMptest22B::DoDataExchange(plat::DataExchange& dx)
{
    // OnAbsoluteMove makes no travel check of its own and relies on this range, whose top equals
    // the default of m_fTravel. A relative distance may be negative and is checked against the
    // position later.
    dx.Float(kIdAbsTarget, m_fAbsTarget, 0.0f, 28000.0f);
    dx.Float(kIdRelTravel, m_fRelTravel, -28000.0f, 28000.0f);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdHighVolt[a], m_fHighVolt[a], 0.0f, 150.0f);
    dx.Radio(kIdMotor1, m_nMotor);
}

bool CMptest22B::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The radio index 0 to 2 becomes device 1 to 3, so "Motor 2" (index 1) is device 2.
    // ShowPosition only prints the stored value, hence the request before it.
    SendZaber(m_nMotor + 1, CZaberLayer::kReturnPosition, 0.0f);
    ShowPosition();
    return true;
}

int CMptest22B::SendStageCommand(int code)
{
    m_cmd.m_nModel = m_nModel;
    // Assigned through the reference, so the outcome of a piezo command also shows in Good().
    m_bLinkOk = m_cmd.Send(code);
    return m_bLinkOk;
}

void CMptest22B::SendZaber(int device, int command, float value)
{
    m_cmd.m_nModel = m_nModel;
    m_zaber.SendZaber(device, command, value);
}

void CMptest22B::ShowStageError(int code)
{
    // The probe control's texts of codes 1 to 13.
    const char* text = code <= 13 ? CProbe22B::StageErrorText(code) : nullptr;
    stageerrors::ShowError(text ? text : "");
}

void CMptest22B::ShowPosition()
{
    SetText(kIdPosition, plat::Format("%.1f", static_cast<double>(m_fZaberPos)));
}

void CMptest22B::OnAbsoluteMove()
{
    if (!UpdateData(true))
        return;
    const int device = m_nMotor + 1;
    // A fresh position request doubles as a check of link and stage: without a good link and a
    // valid position no move is sent.
    SendZaber(device, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good())
        return;
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    SendZaber(device, CZaberLayer::kMoveAbsolute, m_fAbsTarget);
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    ShowPosition();
}

void CMptest22B::OnRelativeMove()
{
    if (!UpdateData(true))
        return;
    const int device = m_nMotor + 1;
    SendZaber(device, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good())
        return;
    // The edit's range cannot catch this case, since the end point depends on where the stage
    // stands: from 27500 um a travel of 1000 gives 28500, beyond 28000, and is refused before
    // anything moves.
    const float target = m_fZaberPos + m_fRelTravel;
    if (target < 0.0f || target > m_fTravel) {
        ShowStageError(CProbe22B::kErrTravelLimit);
        return;
    }
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    SendZaber(device, CZaberLayer::kMoveRelative, m_fRelTravel);
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    ShowPosition();
}

void CMptest22B::OnReset()
{
    if (!UpdateData(true))
        return;
    if (plat::ShowMessage("Stepper motor will reset. Please make sure there are no electrodes and tip on the "
                          "cell/sample holder.",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        != plat::Answer::Ok)
        return;
    const int device = m_nMotor + 1;
    // Reset, renumber and home run in this order, each sent only if the one before left Good()
    // true, with half a second between them.
    SendZaber(device, CZaberLayer::kReset, 0.0f);
    if (Good()) {
        m_nCursor = m_nCursorWait;
        plat::ShowCursor(m_nCursor);
        plat::SleepMs(500);
        // Renumbering goes to device 0, not to the chosen device; homing then returns to the
        // chosen one.
        SendZaber(0, CZaberLayer::kRenumber, 0.0f);
        if (Good()) {
            m_nCursor = m_nCursorWait;
            plat::ShowCursor(m_nCursor);
            plat::SleepMs(500);
            SendZaber(device, CZaberLayer::kHome, 0.0f);
        }
    }
    // Placed after the nested steps so that the arrow comes back whether the sequence finished or
    // broke off.
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    ShowPosition();
}

void CMptest22B::OnSetHighVoltage()
{
    if (!UpdateData(true))
        return;
    if (m_nModel != 2200 && m_nModel != 2210)
        return;
    // 150 V at the stage is 10 V at its amplifier's input.
    for (int a = 0; a < 3; ++a) {
        // 75 V at the stage becomes 5 V here, which PiezoDacWord turns into 32767; 150 V gives 10
        // V and 65535.
        const float volts = m_fHighVolt[a] / 150.0f * 10.0f;
        if (m_nModel == 2200) {
            // Words() reads m_wValue while sending, so it must be set before the call. The axes
            // use codes 63, 64 and 65.
            m_cmd.m_wValue = CPositionerCmd::PiezoDacWord(volts);
            SendStageCommand(CPositionerCmd::kPiezoDacX + a);
            plat::SleepMs(2);
        } else {
            // Model 2210 takes the same word through the closed-loop command, with sub-commands 4,
            // 5 and 6 for X, Y and Z.
            m_cmd.SetLoop(4 + a, 1, CPositionerCmd::PiezoDacWord(volts));
            SendStageCommand(CPositionerCmd::kClosedLoop);
            plat::SleepMs(5);
        }
        plat::SleepMs(10);
    }
}
