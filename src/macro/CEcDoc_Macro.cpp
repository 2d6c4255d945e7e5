// The document's macro executor.
// Holds the least the document needs until the macro subsystem lands: nothing is executed.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

void CEcDoc::RunMacro()
{
    g_iMacroRunning = 1;
    g_iMacroRunning = 0;
}
