#include "control/inactive/dialogs/filedialogs.h"

CBkgndSub::CBkgndSub()
{
    m_ofn.filter = "Data Files (*.bin) |*.bin||";
    m_ofn.defaultExt.clear();
    m_ofn.overwritePrompt = false;
}

CCmdlgck2::CCmdlgck2()
{
    // The filter names no description: the chooser shows the pattern itself.
    m_ofn.filter = "*.bin";
    m_ofn.defaultExt.clear();
    m_ofn.overwritePrompt = false;
    m_ofn.multiSelect = true;
}
