// Stand-ins for the live-plot operations that belong to the scanning-probe methods, until those
// methods are built: the live plot calls them, no run of their techniques exists yet, and each
// here only clears the request it answers. The developer of each method replaces its stand-in
// with the operation (engine/scanprobe/).
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"

void CRunEngine::RedrawSecmImage(plat::DrawContext&)
{
    g_iReplotRequest = 0;
}

void CRunEngine::RedrawSecmImageDual(plat::DrawContext&)
{
    g_iReplotRequest = 0;
}
