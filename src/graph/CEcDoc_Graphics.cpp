// The document's Graphics commands.
// Hold the least the document needs until the graph subsystem lands.
#include "doc/CEcDoc.h"

std::vector<std::string>* CEcDoc::GetPlotFileList(int which)
{
    if (which == 0)
        return &m_arrOverlayFiles;
    if (which == 1)
        return &m_arrParallelFiles;
    return nullptr;
}
