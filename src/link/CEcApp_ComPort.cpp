// The application's entry to the COM port detection (Setup > System "Set Com Port").
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"

void CEcApp::AutoDetectComPort(CEcDoc* activeDoc, int force, int showErrors)
{
    if (!activeDoc)
        return;
    const int remembered = IsAutoscanOnStartup();
    SetAutoscanOnStartup(1);
    activeDoc->ConnectInstrument(force, showErrors);
    SetAutoscanOnStartup(remembered);
}
