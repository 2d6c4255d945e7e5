/*
 * Sends one chosen stage instruction and shows the bytes that went out and came back.
 * OnSendInstruction drives it all: it takes the controls, turns the list index into a command
 * number, lets the layer encode the data, shows the sent bytes, sends the frame and waits for the
 * reply. The layer object holds the instruction and the reply, and the panel only copies them into
 * strings for DoDataExchange. Encoding has to come before the sent bytes are shown, and a complete
 * reply before its data is decoded.
 */
#include "control/inactive/probe/CZaber.h"

#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <iterator>
#include <vector>

// The layer reports its errors through the callback into ShowError, and m_bLinkOk is a reference
// to the layer's own flag, so a result stored by SendFrame shows in both objects.
CZaber::CZaber()
    : Dialog(kResource, "Zaber Motor Test Panel")
    , m_zaber(m_cmd, [this](int code) { ShowError(code); })
    , m_bLinkOk(m_zaber.m_bLinkOk)
{
    // The entries stand in the order of kCommands, so the selected index finds the command number;
    // the initial index 4 is command 21.
    AddList(kIdCommand, "Command:")
        .Entries(
            std::vector<std::string>(std::begin(CZaberLayer::kCommandNames), std::end(CZaberLayer::kCommandNames)));
    AddButton(kIdSend, "Send Instruction");
    BeginGroup("Motor Number");
    AddRadios(kIdMotorAll, { "All", "Motor 1", "Motor 2", "Motor 3" });
    EndGroup();
    AddEdit(kIdData, "Data:");
    // The unit pair stands on one row under the data it qualifies.
    AddRadio(kIdUnitUm, "um").StartGroup();
    AddRadio(kIdUnitUm + 1, "bits/microstep").Beside(kIdUnitUm);
    BeginGroup("Instruction Bytes Sent");
    for (int id : kIdSent)
        AddStatic(id, "");
    EndGroup();
    BeginGroup("Reply Bytes Received");
    for (int id : kIdReceived)
        AddStatic(id, "");
    EndGroup();
    BeginGroup("Reply Data");
    AddStatic(kIdReplySteps, "Reply data (bit / microsteps) :");
    AddStatic(kIdReplyUm, "Reply data (um) :");
    EndGroup();
    AddOkCancel(false);
    OnClicked(kIdSend, &CZaber::OnSendInstruction);
}

void CZaber::DoDataExchange(plat::DataExchange& dx)
{
    // Radio values count from 0 within their group: units 0 is um and 1 microsteps, while motor 0
    // is "All" and 1 to 3 serve directly as the device number.
    dx.Radio(kIdUnitUm, m_nUnits);
    for (int k = 0; k < 6; ++k)
        dx.Text(kIdSent[k], m_strSent[k]);
    for (int k = 0; k < 6; ++k)
        dx.Text(kIdReceived[k], m_strReceived[k]);
    dx.Text(kIdReplySteps, m_strReplySteps);
    dx.Text(kIdReplyUm, m_strReplyUm);
    dx.Double(kIdData, m_dData);
    dx.ListIndex(kIdCommand, m_nCommandIndex);
    dx.Radio(kIdMotorAll, m_nMotor);
}

// Six bytes are device, command and four data bytes. The commands with three have values limited
// to one byte by the encoder, and the rest carry no data worth showing.
int CZaber::SentShown(int command)
{
    switch (command) {
    case 20:
    case 21:
    case 22:
    case 40:
    case 45:
        return 6;
    case 41:
    case 42:
    case 43:
    case 48:
    case 53:
        return 3;
    default:
        return 2;
    }
}

int CZaber::ReceivedShown(int command)
{
    switch (command) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 1;
    case 41:
    case 42:
    case 43:
    case 48:
    case 53:
        return 3;
    default:
        return 6;
    }
}

bool CZaber::ShowsReplyData(int command)
{
    return CZaberLayer::RepliesPosition(command);
}

void CZaber::ShowError(int code)
{
    const char* text = "";
    if (code == 1)
        text = "Link failed.";
    else if (code == 3)
        text = "Change maximum extention limit is not allowed.";
    else if (code == 4)
        text = "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected properly";
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CZaber::EncodeInstruction()
{
    // Positions are sent as their size; the data field then shows it.
    if ((m_nCommand == 20 || m_nCommand == 45) && m_dData < 0)
        m_dData = -m_dData;
    m_zaber.m_nCommand = m_nCommand;
    // Renumbering is addressed to device 0 whatever motor is selected, and the sent bytes then
    // show that 0.
    m_zaber.m_nDevice = m_nCommand == CZaberLayer::kRenumber ? 0 : m_nMotor;
    m_zaber.m_dValue = m_dData;
    // The unit choice counts only for the commands that carry a distance or position; a speed or a
    // setting goes out as typed either way.
    m_zaber.m_bMicrosteps = m_nUnits == 1 && (m_nCommand == 20 || m_nCommand == 21 || m_nCommand == 45);
    m_zaber.EncodeZaberData();
}

int CZaber::SendThroughInstrument()
{
    m_cmd.m_nModel = m_nModel;
    return m_zaber.SendFrame(CZaberLayer::kRelay);
}

int CZaber::ReadReply(int shown)
{
    // The panel awaits a whole move of the shorter stage whatever stage is attached.
    m_zaber.m_nLength = 0;
    // The layer has already reported the missing reply through the callback, so the caller must
    // not show a second error.
    if (!m_zaber.ReadZaberReply())
        return 0;
    // All six bytes have been read even when fewer are shown, so none is left on the link to be
    // taken for the start of the next reply.
    for (int k = 0; k < shown && k < 6; ++k)
        m_strReceived[k] = plat::Format("%d", m_zaber.m_nReply[k]);
    return 1;
}

void CZaber::ShowReplyData()
{
    const std::int32_t v = m_zaber.ReplyData();
    m_strReplySteps = plat::Format("%d", v);
    m_strReplyUm = plat::Format("%.2f", v * CZaberLayer::kMicrostepUm);
}

void CZaber::OnSendInstruction()
{
    if (!UpdateData(true))
        return;
    m_nCommand = m_nCommandIndex >= 0 && m_nCommandIndex < CZaberLayer::kCommandCount
        ? CZaberLayer::kCommands[m_nCommandIndex]
        : 0;
    // Old texts go before anything can fail, so a refused or unsent instruction never stands
    // beside an earlier reply.
    for (std::string& s : m_strReceived)
        s.clear();
    m_strReplySteps.clear();
    m_strReplyUm.clear();
    for (std::string& s : m_strSent)
        s.clear();
    if (m_nCommand == CZaberLayer::kSetMaxExtension) {
        UpdateData(false);
        ShowError(3);
        return;
    }
    EncodeInstruction();
    // Device and data come from the layer after encoding. Motor 2, command 21 and 300 microsteps
    // give 2, 21, 44, 1, 0, 0.
    const int bytes[6] = { m_zaber.m_nDevice,  m_nCommand,         m_zaber.m_nData[0],
                           m_zaber.m_nData[1], m_zaber.m_nData[2], m_zaber.m_nData[3] };
    const int shown = SentShown(m_nCommand);
    for (int k = 0; k < shown; ++k)
        m_strSent[k] = plat::Format("%d", bytes[k]);
    // The sent bytes go on screen before the frame does, so they can be read during the wait and
    // after a failed link.
    UpdateData(false);
    if (!SendThroughInstrument()) {
        ShowError(1);
        return;
    }
    // No reply is expected to a reset; reading one would wait out the limit and end in an error.
    if (m_nCommand == CZaberLayer::kReset)
        return;
    m_nCursor = plat::kCursorWait;
    plat::ShowCursor(m_nCursor);
    const int read = ReadReply(ReceivedShown(m_nCommand));
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    if (read && ShowsReplyData(m_nCommand))
        ShowReplyData();
    UpdateData(false);
}
