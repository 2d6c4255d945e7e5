// Setup > System: the global settings through the "System Setup" dialog; on OK the port is
// reopened when it changed, a new data length is announced, a changed axis direction repaints
// the present data, and the settings file is written.
#include "app/CEcApp.h"
#include "app/CSystem2.h"
#include "doc/CEcDoc.h"
#include "doc/CProfileSection.h"
#include "doc/Globals.h"
#include "link/comport.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

// The start-up port scan setting: the application's, or the profile's without one (ecctl, tests).
void SetAutoscanOnStartup(int on)
{
    if (CEcApp* app = CEcApp::GetApp())
        app->SetAutoscanOnStartup(on);
    else
        CProfileSection("CEcApp").WriteInt("AutoscanDisabledOnStartup", on ? 0 : 1);
}

} // namespace

void CEcDoc::OnSystem()
{
    if (g_iRunning || m_iRunning || g_iEditorMode)
        return;

    CSystem2 dlg;
    dlg.m_iComPortIndex = g_iComPort - 1;
    dlg.m_iBaudIndex = g_iBaud;
    dlg.m_iLineFrequency = g_iLineFrequency;
    dlg.m_iPositiveLeft = g_iPositiveLeft;
    dlg.m_iPositiveUp = g_iPositiveUp;
    dlg.m_iCathodicPositive = g_iCathodicPositive;
    dlg.m_iWindowsStyle = g_iOrientalWindows;
    dlg.m_iDataLength = g_iDataLength;
    dlg.m_iSaveRetrieve = g_iSaveRetrieve;
    dlg.m_iAutoSave = g_iAutoSave;
    dlg.m_iOverrideWarning = g_iOverrideWarning;
    dlg.m_iSaveTextToo = g_iSaveTextToo;
    dlg.m_iCheckComIdle = g_iCheckComIdle;
    dlg.m_iAutoDetect = CEcApp::AutoscanOnStartup();
    dlg.m_iInstrumentModel = m_setup.m_iInstrumentModel;
    dlg.m_iOldComPort = g_iComPort;
    dlg.m_iOldBaud = g_iBaud;
    const int oldPort = g_iComPort;
    const int oldBaud = g_iBaud;
    const int oldDataLength = g_iDataLength;
    const int oldAxes[3] = { g_iCathodicPositive, g_iPositiveLeft, g_iPositiveUp };

    if (dlg.DoModal() != plat::kIdOk)
        return;

    // No port button is checked for a port above 9, which only the search finds: it stays.
    if (dlg.m_iComPortIndex >= 0)
        g_iComPort = dlg.m_iComPortIndex + 1;
    g_iBaud = dlg.m_iBaudIndex;
    g_iLineFrequency = dlg.m_iLineFrequency;
    g_iPositiveLeft = dlg.m_iPositiveLeft;
    g_iPositiveUp = dlg.m_iPositiveUp;
    g_iCathodicPositive = dlg.m_iCathodicPositive;
    g_iOrientalWindows = dlg.m_iWindowsStyle;
    g_iDataLength = dlg.m_iDataLength;
    g_iSaveRetrieve = dlg.m_iSaveRetrieve;
    g_iAutoSave = dlg.m_iAutoSave;
    g_iOverrideWarning = dlg.m_iOverrideWarning;
    g_iSaveTextToo = dlg.m_iSaveTextToo;
    g_iCheckComIdle = dlg.m_iCheckComIdle;
    SetAutoscanOnStartup(dlg.m_iAutoDetect);
    DebugTrace("g_iBaud=%d\n", g_iBaud);

    // The arrays keep their length until the program starts again.
    if (g_iDataLength != oldDataLength)
        plat::ShowMessage("System data length has been changed, Please quit and restart the program.", "Inform");

    // The user asked for this port: it opens even when a window was made since the last opening.
    // A port whose link hung up opens again too, so that OK does not keep the dead one.
    if (g_iComPort != oldPort || g_iBaud != oldBaud || dlg.m_iPortSet || PortHungUp()) {
        g_iLinkOk = 0;
        if (OpenComPortNow())
            plat::ShowMessage("Serial port change successful.", "Inform");
    }

    if (g_iCathodicPositive != oldAxes[0] || g_iPositiveLeft != oldAxes[1] || g_iPositiveUp != oldAxes[2]) {
        m_iBaselineMode = 0;
        m_iPresentDataPlot = 1;
        UpdateAllViews(nullptr);
    }
    WriteSettingsFile(0);
}
