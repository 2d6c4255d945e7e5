// The Windows dialog (Window > Windows...): the document windows by title, to activate or close
// one or several. Its Save button saves nothing: it asks the user to use Save As.
#pragma once

#include "platform/Dialog.h"

#include <vector>

namespace plat {
class ChildFrame;
class MainFrame;
} // namespace plat

class CMFCWindowsManagerDialogQEL : public plat::Dialog
{
public:
    static constexpr int kResource = 16927;
    static constexpr int kIdList = 16923;
    static constexpr int kIdActivate = 16920;
    static constexpr int kIdSave = 16921;
    static constexpr int kIdCloseWindows = 16922;
    static constexpr int kIdTileHorizontally = 16924;
    static constexpr int kIdMinimize = 16925;
    static constexpr int kIdCascade = 16926;
    static constexpr int kIdTileVertically = 16928;

    explicit CMFCWindowsManagerDialogQEL(plat::MainFrame& frame);

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void UpdateButtons();
    std::vector<plat::ChildFrame*> SelectedWindows() const;
    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    /// Tabbed document windows are not arranged: Cascade, the tilings and Minimize leave them.
    void OnArrange() { }

    plat::MainFrame& m_frame;
    std::vector<plat::ChildFrame*> m_windows; ///< the list's windows, in list order
};
