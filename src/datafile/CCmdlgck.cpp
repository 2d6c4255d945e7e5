// The data-file open dialog with an "Override" check box.
#include "datafile/CCmdlgck.h"

#include "platform/Dialog.h"

// Presets the request that callers complete and DoModal hands to the file chooser, with the check
// box state carried in and back out.
CCmdlgck::CCmdlgck()
{
    m_ofn.defaultExt = "bin";
    m_ofn.overwritePrompt = true;
    m_ofn.checkLabel = "Override";
}

int CCmdlgck::DoModal()
{
    m_ofn.checked = m_iOverride != 0;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(m_ofn);
    m_iOverride = chosen.checked ? 1 : 0;
    // Returning here keeps the paths of an earlier successful choice.
    if (!chosen.ok || chosen.paths.empty())
        return plat::kIdCancel;
    m_strPathName = chosen.paths.front();
    m_paths = chosen.paths;
    return plat::kIdOk;
}
