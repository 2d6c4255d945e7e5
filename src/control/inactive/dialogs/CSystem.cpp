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

    ConnectSharedControls();
    OnClicked(kIdSetComPort, &CSystem::OnSetComPort);
    // This form has no working calibration: the button does nothing.
    OnClicked(kIdAdcCalibration, [] {});
}

void CSystem::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeShared(dx);
}

bool CSystem::OnInitDialog()
{
    Dialog::OnInitDialog();
    CheckRadio(kIdCom1, kIdCom9, kIdCom1 + m_iComPortIndex);
    InitSharedControls();
    return true;
}

void CSystem::OnSetComPort()
{
    m_iPortSet = 1;
    if (IsChecked(kIdAutoDetect)) {
        SearchPort();
        if (m_iPortFound)
            OnOK();
        else
            plat::ShowAppMessage(kNoInstrument);
        return;
    }
    const int port = ChosenPort();
    if (port != m_iOldComPort || !g_iLinkOk) {
        g_iLinkOk = 0;
        g_iComPort = port;
        // A port that does not open keeps the dialog open; its opener has said why.
        if (!CEcApp::GetApp() || !CEcApp::GetApp()->OpenComPort())
            return;
    }
    OnOK();
}

void CSystem::OnOK()
{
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
    m_link.m_iModel = m_iInstrumentModel;
    if (!m_link.Handshake()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Link failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    m_link.WriteWord(code);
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
