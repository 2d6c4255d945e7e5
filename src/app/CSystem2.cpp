/*
 * Builds the System Setup dialog and handles its port, speed and calibration buttons, leaving the
 * controls shared by the setup forms to the base class. Set Com Port either searches for the
 * instrument or writes the chosen port and speed to the globals and opens the port; it closes the
 * dialog through OnOK only when that succeeds. Cancel puts the remembered port and speed back into
 * the globals.
 */
#include "app/CSystem2.h"

#include "app/CEcApp.h"
#include "control/CTest19F.h"
#include "doc/Globals.h"
#include "link/comport.h"
#include "platform/ui.h"

namespace {

constexpr const char* kFastNote =
    "When fast communication is selected, please use USB 3.x port (the USB socket with blue "
    "color). Please connect to PC directly and do not use USB splitter or adapter. Otherwise "
    "data reading may be wrong.";
constexpr const char* kNoInstrument = "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";
constexpr const char* kAdcQuestion =
    "ADC calibration is not recommended, unless you think you have large offset and gain "
    "errors. \nDo you want to proceed?";

} // namespace

CSystem2::CSystem2()
    : SystemSetupForm(kResource, 1)
{
    m_iLineFrequency = 60;
    m_iInstrumentModel = 1960;
    BeginGroup("Communication Port");
    AddRadios(kIdCom1, { "Com &1", "Com &2", "Com &3", "Com &4", "Com &5", "Com &6", "Com &7", "Com &8", "Com &9" });
    AddCheck(kIdAutoDetect, "Au&tomatically detect Com port");
    AddButton(kIdSetComPort, "&Set Com Port");
    EndGroup();
    BeginGroup("Com Port Speed");
    AddRadio(kIdStandard, "Standard");
    AddRadio(kIdFast, "Fast");
    EndGroup();
    BeginGroup("Line Frequency");
    AddRadio(kId60Hz, "60 Hz");
    AddRadio(kId50Hz, "50 Hz");
    EndGroup();
    BeginGroup("Potential Axis");
    AddRadio(kIdPositiveLeft, "Positive &Left");
    AddRadio(kIdPositiveRight, "Positive &Right");
    EndGroup();
    BeginGroup("Current Axis");
    AddRadio(kIdPositiveUp, "Positive &Up");
    AddRadio(kIdPositiveDown, "Positive &Down");
    EndGroup();
    BeginGroup("Current Polarity");
    AddRadio(kIdCathodicPositive, "&Cathodic Positive");
    AddRadio(kIdAnodicPositive, "&Anodic Positive");
    EndGroup();
    BeginGroup("Windows");
    AddRadio(kIdEnglish, "English");
    AddRadio(kIdOriental, "Oriental");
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
    OnClicked(kIdFast, &CSystem2::OnFast);
    OnClicked(kIdSetComPort, &CSystem2::OnSetComPort);
    OnClicked(kIdAdcCalibration, &CSystem2::OnAdcCalibration);
}

void CSystem2::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeShared(dx);
    dx.Radio(kIdStandard, m_iBaudIndex);
}

bool CSystem2::OnInitDialog()
{
    Dialog::OnInitDialog();
    InitSharedControls();
    return true;
}

void CSystem2::OnFast()
{
    plat::ShowMessage(kFastNote, "Inform");
}

void CSystem2::OnSetComPort()
{
    m_iPortSet = 1;
    if (IsChecked(kIdAutoDetect)) {
        SearchPort();
        if (m_iPortFound)
            OnOK();
        else
            plat::ShowAppMessage(kNoInstrument, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }

    const int port = ChosenPort();
    // The speed is read from the button itself, because m_iBaudIndex changes only when
    // DoDataExchange runs. The numbering is the same: 0 Standard, 1 Fast.
    const int baud = GetCheck(kIdFast) == 1 ? 1 : 0;
    // The port is opened again only for a reason: another port, another speed, a link that is down
    // or a port that has hung up. With none of these the dialog just closes and the open port is
    // left alone.
    if (port != m_iOldComPort || baud != m_iOldBaud || !g_iLinkOk || PortHungUp()) {
        // The link flag drops before the port and speed change, so the old link does not count as
        // up for a port not yet opened.
        g_iLinkOk = 0;
        g_iComPort = port;
        g_iBaud = baud;
        // A port that does not open keeps the dialog open; its opener has said why.
        if (!CEcApp::GetApp() || !CEcApp::GetApp()->OpenComPort())
            return;
    }
    OnOK();
}

void CSystem2::OnOK()
{
    // After a successful search by OnSetComPort the found flag is set, so the ports are not
    // searched twice. A search that fails here does not keep the dialog open.
    if (IsChecked(kIdAutoDetect) && !m_iPortFound)
        SearchPort();
    Dialog::OnOK();
}

void CSystem2::OnCancel()
{
    // OnSetComPort may have written a new pair and then failed to open the port, so the old pair
    // has to be back before the dialog closes.
    g_iComPort = m_iOldComPort;
    g_iBaud = m_iOldBaud;
    Dialog::OnCancel();
}

void CSystem2::OnAdcCalibration()
{
    if (plat::ShowMessage(kAdcQuestion, "Warning", plat::MsgButtons::OkCancel, plat::MsgIcon::Question)
        != plat::Answer::Ok)
        return;
    CTest19F test;
    // The model is set before UpdateModelCapabilities, so that the capabilities follow this
    // dialog's instrument when the calibration starts.
    test.m_iInstrumentModel = m_iInstrumentModel;
    test.UpdateModelCapabilities();
    test.CalibrateAdcOffsets();
}
