#include "control/inactive/dialogs/CSystem.h"

#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "platform/ui.h"

namespace {

constexpr const char* kNoInstrument = "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";

} // namespace

CSystem::CSystem()
    : Dialog(IDD, "System Setup")
    , m_iOldComPort(g_iComPort)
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

    OnClicked(kIdCathodicPositive, [this] { m_iCathodicPositive = 1; });
    OnClicked(kIdAnodicPositive, [this] { m_iCathodicPositive = 0; });
    OnClicked(kIdPositiveLeft, [this] { m_iPositiveLeft = 1; });
    OnClicked(kIdPositiveRight, [this] { m_iPositiveLeft = 0; });
    OnClicked(kIdPositiveUp, [this] { m_iPositiveUp = 1; });
    OnClicked(kIdPositiveDown, [this] { m_iPositiveUp = 0; });
    OnClicked(kId60Hz, [this] { m_iLineFrequency = 60; });
    OnClicked(kId50Hz, [this] { m_iLineFrequency = 50; });
    OnClicked(kIdAutoDetect, &CSystem::EnablePortButtons);
    OnClicked(kIdSetComPort, &CSystem::OnSetComPort);
    // This form has no working calibration: the button does nothing.
    OnClicked(kIdAdcCalibration, [] {});
}

void CSystem::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdOverrideWarning, m_iOverrideWarning);
    dx.Check(kIdSaveRetrieve, m_iSaveRetrieve);
    dx.Radio(kIdCom1, m_iComPortIndex);
    dx.Radio(kIdEnglish, m_iWindowsStyle);
    dx.ListIndex(kIdDataLength, m_iDataLength);
    dx.Check(kIdSaveTextToo, m_iSaveTextToo);
    dx.Check(kIdCheckComIdle, m_iCheckComIdle);
    dx.Check(kIdAutoDetect, m_iAutoDetect);
    dx.Check(kIdAutoSave, m_iAutoSave);
}

bool CSystem::OnInitDialog()
{
    Dialog::OnInitDialog();
    CheckRadio(kIdCathodicPositive, kIdAnodicPositive, m_iCathodicPositive ? kIdCathodicPositive : kIdAnodicPositive);
    CheckRadio(kIdPositiveLeft, kIdPositiveRight, m_iPositiveLeft ? kIdPositiveLeft : kIdPositiveRight);
    CheckRadio(kIdPositiveUp, kIdPositiveDown, m_iPositiveUp ? kIdPositiveUp : kIdPositiveDown);
    CheckRadio(kId60Hz, kId50Hz, m_iLineFrequency == 60 ? kId60Hz : kId50Hz);
    CheckRadio(kIdCom1, kIdCom9, kIdCom1 + m_iComPortIndex);
    AddStrings(kIdDataLength, { "128K", "256K", "512K", "1024K", "2048K", "4096K", "8192K", "16384K" });
    SetCurSel(kIdDataLength, m_iDataLength);
    EnablePortButtons();
    return true;
}

void CSystem::EnablePortButtons()
{
    const bool manual = !IsChecked(kIdAutoDetect);
    for (int id = kIdCom1; id <= kIdCom9; ++id)
        Enable(id, manual);
}

void CSystem::DetectPort()
{
    if (CEcApp* app = CEcApp::GetApp())
        app->AutoDetectComPort(1, 0);
    if (g_iComPort >= 1 && g_iComPort <= 9)
        CheckRadio(kIdCom1, kIdCom9, kIdCom1 + g_iComPort - 1);
    m_link.m_iModel = m_iInstrumentModel;
    m_iPortFound = m_link.Handshake();
}

void CSystem::OnSetComPort()
{
    m_iPortSet = 1;
    if (IsChecked(kIdAutoDetect)) {
        DetectPort();
        if (m_iPortFound)
            OnOK();
        else
            plat::ShowAppMessage(kNoInstrument);
        return;
    }
    const int checked = GetCheckedRadio(kIdCom1, kIdCom9);
    const int port = checked ? checked - kIdCom1 + 1 : g_iComPort;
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
        DetectPort();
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
