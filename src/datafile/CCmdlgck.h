// The data-file open dialog with an "Override" check box, which the background subtraction of
// DataProc shows to choose its background file.
#pragma once

#include "platform/ui.h"

#include <string>
#include <vector>

class CCmdlgck
{
public:
    CCmdlgck();
    ~CCmdlgck() = default;

    /// Shows the dialog; plat::kIdOk when a file was chosen, else plat::kIdCancel. m_iOverride
    /// holds the box's state when the dialog closed, also after Cancel.
    int DoModal();

    /// The chosen file, empty until one was chosen.
    const std::string& GetPathName() const { return m_strPathName; }
    /// Every chosen file (a dialog that allows multiple selection), empty until one was chosen.
    const std::vector<std::string>& GetPathNames() const { return m_paths; }

    /// The open-file dialog: the caller sets its filter, initial folder and title.
    plat::FileDialogRequest m_ofn;
    /// The state of the "Override" box: set before DoModal, read afterwards.
    int m_iOverride = 0;

private:
    std::string m_strPathName;
    std::vector<std::string> m_paths;
};
