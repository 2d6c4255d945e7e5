/*
 * Runs the multiplexer set-up dialog and sends its two immediate commands. Control values reach
 * the members through DoDataExchange, which both command handlers trigger before they build their
 * word. SendCommand then does the exchange on the dialog's own link and leaves m_bLinkOk and
 * m_iReply for the handler to judge. Starting a run only sets a request and closes the dialog; no
 * measurement is made here.
 */
#include "control/CMplexer.h"

#include "datafile/filelists.h"
#include "link/directcmd.h"
#include "link/framecodes.h"
#include "platform/ui.h"

CMplexer::CMplexer()
    : Dialog(kResource, "Multiplexer")
{
    BeginGroup("Channel Selection");
    // The box ids are not consecutive, so creation and data exchange must both go through
    // ChannelId: c = 7 gives 1209, c = 8 gives 1210, c = 9 gives 455 and c = 10 gives 1266.
    for (int c = 0; c < kChannels; ++c)
        AddCheck(ChannelId(c), std::to_string(c + 1));
    EndGroup();
    BeginGroup("Prompt Before Each Run");
    AddRadios(kIdPromptNone, { "None", "Manual", "External Trigger" });
    EndGroup();
    AddEdit(kIdBaseName, "&Base Filename ...");
    AddButton(kIdBrowse, "&Browse");
    BeginGroup("Counter /Reference");
    AddRadios(kIdIndividual, { "Individual", "Common" });
    AddButton(kIdSetCommon, "S&et");
    EndGroup();
    BeginGroup("Immediate Channel Set");
    AddEdit(kIdChannel, "Channel:");
    AddButton(kIdSetChannel, "&Set");
    EndGroup();
    AddButton(kIdRunMultiplexer, "Run Multiplexer");
    AddOkCancel();
    OnClicked(kIdSetCommon, &CMplexer::OnSetCommon);
    OnClicked(kIdSetChannel, &CMplexer::OnSetChannel);
    OnClicked(kIdRunMultiplexer, &CMplexer::OnRunMultiplexer);
    OnClicked(kIdBrowse, &CMplexer::OnBrowse);
}

bool CMplexer::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The three prompt ids are consecutive, so mode 2 checks 203.
    CheckRadio(kIdPromptNone, kIdPromptNone + 2, kIdPromptNone + m_iPromptMode);
    return true;
}

void CMplexer::DoDataExchange(plat::DataExchange& dx)
{
    for (int c = 0; c < kChannels; ++c)
        dx.Check(ChannelId(c), m_iChannel[c]);
    dx.Radio(kIdPromptNone, m_iPromptMode);
    // The choice before the fields that can be refused: "S&et" sends the one shown even then.
    dx.Radio(kIdIndividual, m_iCommon);
    dx.Text(kIdBaseName, m_strBaseName, 128);
    dx.Int(kIdChannel, m_iImmediateChannel, 1, kChannels);
}

// A failed handshake returns before m_iReply is cleared, leaving the previous command's reply
// there; callers must test m_bLinkOk first.
void CMplexer::SendCommand(int code, int word)
{
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Link Failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }
    m_iReply = 0;
    // The first failed write stops the sequence and the reply stays 0, which the callers treat
    // like a missing multiplexer.
    if (m_link.WriteWord(code) && m_link.WriteWord(1) && m_link.WriteWord(word)) {
        const int byte = m_link.ReadByte();
        m_iReply = byte < 0 ? 0 : byte;
    }
}

void CMplexer::ReportNoMultiplexer()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("No multiplexer found.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CMplexer::OnSetCommon()
{
    // A refused entry elsewhere does not hold the command back: it goes with the values held.
    (void)UpdateData(true);
    SendCommand(frame::SetMuxSwitch, m_iCommon ? 1 : 0);
    // A failed link has already shown its own message, so only an answered handshake with a zero
    // reply is reported here.
    if (m_bLinkOk && m_iReply == 0)
        ReportNoMultiplexer();
}

void CMplexer::OnSetChannel()
{
    (void)UpdateData(true);
    if (m_iImmediateChannel < 1 || m_iImmediateChannel > kChannels)
        return;
    // Channels count from 1 on screen but from 0 in the word: channel 64 passes 63.
    SendCommand(frame::SelectMuxChannel, MuxChannelWord(m_iImmediateChannel - 1));
    if (m_bLinkOk && m_iReply == 0)
        ReportNoMultiplexer();
}

void CMplexer::OnRunMultiplexer()
{
    OnSetCommon();
    // The request stands once made: a refused entry keeps the dialog open, and the OK that
    // closes it once the entry is mended starts the run.
    m_bRunRequested = 1;
    OnOK();
}

void CMplexer::OnBrowse()
{
    (void)UpdateData(true);
    plat::FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = m_strFolder;
    // Choosing an existing file overwrites nothing here, as the path only supplies the base name
    // and folder.
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    filelists::TakeBaseName(chosen.paths.front(), m_strBaseName, m_strFolder);
    UpdateData(false);
}
