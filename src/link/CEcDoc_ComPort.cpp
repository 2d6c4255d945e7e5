// The document's serial-port operations.
// Hold the least the document needs until the link subsystem lands: no port is opened.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

int CEcDoc::OpenComPort()
{
    if (g_iSkipPortOpen) {
        g_iSkipPortOpen = 0;
        return 0;
    }
    return 0;
}

void CEcDoc::AutoDetectComPort()
{
    // No port answers, so the old port stays; the settings file records it.
    WriteSettingsFile(1);
}

void CEcDoc::ConnectInstrument(int flag, int value)
{
    (void)flag;
    (void)value;
    if (g_iLinkOk)
        return;
    AutoDetectComPort();
}
