/*
 * Backs the controls that the two setup dialogs share. The paired radio buttons store each click
 * in a member and are checked again from it at initialisation, while the check boxes, the port and
 * text-style groups and the data-length list pass through the data exchange. The automatic
 * detection box decides whether the port buttons can be used, and a search moves the checked
 * button to the port found before trying a handshake on it.
 */
#include "app/SystemSetupForm.h"

#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "doc/settingbounds.h"

#include <iterator>

SystemSetupForm::SystemSetupForm(int resource, int oldComPort)
    : Dialog(resource, "System Setup")
    , m_iOldComPort(oldComPort)
{
}

void SystemSetupForm::ConnectSharedControls()
{
    OnClicked(kIdCathodicPositive, [this] { m_iCathodicPositive = 1; });
    OnClicked(kIdAnodicPositive, [this] { m_iCathodicPositive = 0; });
    OnClicked(kIdPositiveLeft, [this] { m_iPositiveLeft = 1; });
    OnClicked(kIdPositiveRight, [this] { m_iPositiveLeft = 0; });
    OnClicked(kIdPositiveUp, [this] { m_iPositiveUp = 1; });
    OnClicked(kIdPositiveDown, [this] { m_iPositiveUp = 0; });
    OnClicked(kId60Hz, [this] { m_iLineFrequency = 60; });
    OnClicked(kId50Hz, [this] { m_iLineFrequency = 50; });
    OnClicked(kIdAutoDetect, &SystemSetupForm::EnablePortButtons);
}

void SystemSetupForm::ExchangeShared(plat::DataExchange& dx)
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

void SystemSetupForm::InitSharedControls()
{
    CheckRadio(kIdCathodicPositive, kIdAnodicPositive, m_iCathodicPositive ? kIdCathodicPositive : kIdAnodicPositive);
    CheckRadio(kIdPositiveLeft, kIdPositiveRight, m_iPositiveLeft ? kIdPositiveLeft : kIdPositiveRight);
    CheckRadio(kIdPositiveUp, kIdPositiveDown, m_iPositiveUp ? kIdPositiveUp : kIdPositiveDown);
    CheckRadio(kId60Hz, kId50Hz, m_iLineFrequency == 60 ? kId60Hz : kId50Hz);
    // Emptying the list first keeps a second call from adding the lengths twice; the selection is
    // set again after the refill.
    ResetContent(kIdDataLength);
    static constexpr const char* kLengths[] = { "128K", "256K", "512K", "1024K", "2048K", "4096K", "8192K", "16384K" };
    // Ties the list to the setting's upper bound: eight entries give indexes 0 to 7, so a new
    // length needs both changed.
    static_assert(std::size(kLengths) == settingbounds::kDataLength.hi + 1);
    for (const char* length : kLengths)
        AddString(kIdDataLength, length);
    SetCurSel(kIdDataLength, m_iDataLength);
    EnablePortButtons();
}

void SystemSetupForm::EnablePortButtons()
{
    // Reads the box itself, because a click changes it before any exchange updates m_iAutoDetect.
    const bool manual = !IsChecked(kIdAutoDetect);
    for (int id = kIdCom1; id <= kIdCom9; ++id)
        Enable(id, manual);
}

void SystemSetupForm::SearchPort()
{
    if (CEcApp* app = CEcApp::GetApp())
        app->AutoDetectComPort(1, 0);
    // The found port's button is checked; a port above 9 has none, so no button stays checked
    // and OK keeps the port the search found.
    CheckRadio(kIdCom1, kIdCom9, kIdCom1 + g_iComPort - 1);
    // The link needs the model before the handshake starts.
    m_link.m_iModel = m_iInstrumentModel;
    m_iPortFound = m_link.Handshake();
}

int SystemSetupForm::ChosenPort() const
{
    // Zero means no button is checked; id 1224 gives 1224 - 1222 + 1 = port 3.
    const int checked = GetCheckedRadio(kIdCom1, kIdCom9);
    return checked ? checked - kIdCom1 + 1 : g_iComPort;
}
