/*
 * Builds the settings form in its constructor, turns radio clicks into setting members, and opens
 * or searches for a serial port before the dialog closes. The port choice travels through the
 * globals g_iComPort and g_iLinkOk: OnSetComPort writes them before asking the application to open
 * the port, and OnCancel puts the old number back. The command methods stand apart from the form's
 * controls and share m_link; SendCommand performs the handshake, while SendByte relies on one
 * already done.
 */
#include "control/inactive/dialogs/CSystem.h"

#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "platform/ui.h"

namespace {

constexpr const char* kNoInstrument = "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";

} // namespace

CSystem::CSystem()
    : SystemSetupForm(IDD, g_iComPort)
{
    BeginGroup("Communication Port");
    AddRadios(kIdCom1, { "Com &1", "Com &2", "Com &3", "Com &4", "Com &5", "Com &6", "Com &7", "Com &8", "Com &9" });
    AddCheck(kIdAutoDetect, "Au&tomatically detect Com port");
    AddButton(kIdSetComPort, "&Set Com Port");
    EndGroup();
    BeginGroup("Line Frequency");
    AddRadios(kId60Hz, { "60 Hz", "50 Hz" });
    EndGroup();
    AddRadios(kIdPositiveLeft, { "Positive &Left", "Positive &Right" });
    AddRadios(kIdPositiveUp, { "Positive &Up", "Positive &Down" });
    AddRadios(kIdCathodicPositive, { "&Cathodic Positive", "&Anodic Positive" });
    BeginGroup("Windows");
    AddRadios(kIdEnglish, { "English", "Oriental" });
    EndGroup();
    AddCombo(kIdDataLength, "Data Length:");
    AddCheck(kIdSaveRetrieve, "Save retrieve data during run");
    AddCheck(kIdAutoSave, "Auto data save after run");
    AddCheck(kIdOverrideWarning, "Present Data Override Warning");
    AddCheck(kIdSaveTextToo, "Save Text File As Well");
    AddCheck(kIdCheckComIdle, "Check Com port while idling");
    AddButton(kIdAdcCalibration, "ADC Calibration");
    AddOkCancel();

    OnRange(plat::Notify::Clicked, kIdCathodicPositive, kIdAnodicPositive, [this](int id) { OnCurrentPolarity(id); });
    OnRange(plat::Notify::Clicked, kIdPositiveLeft, kIdPositiveRight, [this](int id) { OnPotentialAxis(id); });
    OnRange(plat::Notify::Clicked, kIdPositiveUp, kIdPositiveDown, [this](int id) { OnCurrentAxis(id); });
    OnRange(plat::Notify::Clicked, kId60Hz, kId50Hz, [this](int id) { OnLineFrequency(id); });
    OnClicked(kIdAutoDetect, &CSystem::OnAutoDetect);
    OnClicked(kIdSetComPort, &CSystem::OnSetComPort);
    OnClicked(kIdAdcCalibration, &CSystem::OnAdcCalibration);
}

void CSystem::OnCurrentPolarity(int id)
{
    // Relies on the pair's ids being adjacent: the offset is 0 for the first button and 1 for the
    // second, and the flag is its reverse. Clicking "Anodic Positive" gives index 1 and flag 0.
    // The two axis handlers work the same way.
    m_iPolarityIndex = id - kIdCathodicPositive;
    m_iCathodicPositive = 1 - m_iPolarityIndex;
}

void CSystem::OnPotentialAxis(int id)
{
    m_iPotentialAxisIndex = id - kIdPositiveLeft;
    m_iPositiveLeft = 1 - m_iPotentialAxisIndex;
}

void CSystem::OnCurrentAxis(int id)
{
    m_iCurrentAxisIndex = id - kIdPositiveUp;
    m_iPositiveUp = 1 - m_iCurrentAxisIndex;
}

void CSystem::OnLineFrequency(int id)
{
    // Stores the frequency in hertz, not a button index.
    m_iLineFrequency = id == kId60Hz ? 60 : 50;
}

void CSystem::OnAdcCalibration()
{
    // This form has no working calibration: the button does nothing.
}

void CSystem::OnAutoDetect()
{
    // The port buttons are for a port chosen by hand.
    const bool manual = !IsChecked(kIdAutoDetect);
    for (int id = kIdCom1; id <= kIdCom9; ++id)
        Enable(id, manual);
}

void CSystem::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeShared(dx);
}

bool CSystem::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The reverse of the click handlers: a stored flag of 1 gives index 0, the first button. This
    // holds only while the flags are 0 or 1.
    m_iPolarityIndex = 1 - m_iCathodicPositive;
    m_iPotentialAxisIndex = 1 - m_iPositiveLeft;
    m_iCurrentAxisIndex = 1 - m_iPositiveUp;
    // The port index counts from 0, so index 2 checks "Com 3".
    CheckRadio(kIdCom1, kIdCom9, kIdCom1 + m_iComPortIndex);
    InitSharedControls();
    return true;
}

void CSystem::OnSetComPort()
{
    m_iPortSet = 1;
    if (IsChecked(kIdAutoDetect)) {
        // The result is read from m_iPortFound. Once it is set, OnOK does not search a second
        // time.
        SearchPort();
        if (m_iPortFound)
            OnOK();
        else
            plat::ShowAppMessage(kNoInstrument);
        return;
    }
    const int port = ChosenPort();
    // The port is left alone only when the same one is chosen and its link is up; choosing the
    // same port with the link down opens it again.
    if (port != m_iOldComPort || !g_iLinkOk) {
        g_iLinkOk = 0;
        // OpenComPort takes no argument, so the choice must be in the global before the call.
        // After a failure the new number stays there until another choice or Cancel.
        g_iComPort = port;
        // A port that does not open keeps the dialog open; its opener has said why.
        if (!CEcApp::GetApp() || !CEcApp::GetApp()->OpenComPort())
            return;
    }
    OnOK();
}

void CSystem::OnOK()
{
    // Plain OK also searches when detection is ticked and no port was found yet, then closes
    // whatever the outcome.
    if (IsChecked(kIdAutoDetect) && !m_iPortFound)
        SearchPort();
    Dialog::OnOK();
}

void CSystem::OnCancel()
{
    g_iComPort = m_iOldComPort;
    Dialog::OnCancel();
}

int CSystem::SendCommand(int code)
{
    // The link gets the dialog's current model before each handshake.
    m_link.m_iModel = m_iInstrumentModel;
    if (!m_link.Handshake()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Link failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    m_link.WriteWord(code);
    // With the initial address and length, code 111 goes out as the words 111, 2, 240, 1.
    if (code == 111 || code == 112) {
        m_link.WriteWord(2);
        m_link.WriteWord(m_iMemoryAddress);
        m_link.WriteWord(m_iMemoryLength);
    }
    return 1;
}

void CSystem::SendByte(int byte)
{
    m_link.WriteByte(byte);
}
