/*
 * Shows the frame's child windows in a multi-selection list and acts on the selected rows. The
 * constructor wires the controls, and FillList then takes a snapshot of the children whose order
 * matches the rows. SelectedWindows turns selected rows back into window pointers through that
 * snapshot, and both the button states and the handlers build on it. The snapshot holds plain
 * pointers, so it has to be refilled once windows have closed.
 */
#include "app/CMFCWindowsManagerDialogQEL.h"

#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/ui.h"

#include <algorithm>

CMFCWindowsManagerDialogQEL::CMFCWindowsManagerDialogQEL(plat::MainFrame& frame)
    : Dialog(kResource, "Windows")
    , m_frame(frame)
{
    AddMultiList(kIdList, "Select &window:");
    AddButton(kIdActivate, "&Activate");
    AddButton(plat::kIdOk, "&OK");
    AddButton(kIdSave, "&Save");
    AddButton(kIdCloseWindows, "&Close Window(s)");
    AddButton(kIdCascade, "Cascade");
    AddButton(kIdTileHorizontally, "Tile &Horizontally");
    AddButton(kIdTileVertically, "Tile &Vertically");
    AddButton(kIdMinimize, "&Minimize");
    AddButton(plat::kIdHelp, "&Help");
    OnClicked(kIdActivate, &CMFCWindowsManagerDialogQEL::OnActivate);
    On(plat::Notify::DoubleClick, kIdList, &CMFCWindowsManagerDialogQEL::OnActivate);
    OnClicked(kIdSave, &CMFCWindowsManagerDialogQEL::OnSave);
    OnClicked(kIdCloseWindows, &CMFCWindowsManagerDialogQEL::OnCloseWindows);
    OnClicked(kIdCascade, &CMFCWindowsManagerDialogQEL::OnArrange);
    OnClicked(kIdTileHorizontally, &CMFCWindowsManagerDialogQEL::OnArrange);
    OnClicked(kIdTileVertically, &CMFCWindowsManagerDialogQEL::OnArrange);
    OnClicked(kIdMinimize, &CMFCWindowsManagerDialogQEL::OnArrange);
    OnSelChange(kIdList, &CMFCWindowsManagerDialogQEL::UpdateButtons);
}

bool CMFCWindowsManagerDialogQEL::OnInitDialog()
{
    Dialog::OnInitDialog();
    Show(plat::kIdHelp, false);
    FillList();
    return true;
}

void CMFCWindowsManagerDialogQEL::FillList()
{
    // Snapshot and rows are renewed together, because a row number is later used as an index into
    // m_windows.
    m_windows = m_frame.GetChildren();
    ResetContent(kIdList);
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        AddString(kIdList, m_windows[i]->GetWindowText());
        if (m_windows[i] == m_frame.MDIGetActive())
            SetSel(kIdList, static_cast<int>(i), true);
    }
    UpdateButtons();
}

std::vector<plat::ChildFrame*> CMFCWindowsManagerDialogQEL::SelectedWindows() const
{
    std::vector<plat::ChildFrame*> selected;
    for (int index : GetSelItems(kIdList)) {
        // The range check comes before the cast, since -1 would turn into a huge unsigned index.
        if (index >= 0 && index < static_cast<int>(m_windows.size()))
            selected.push_back(m_windows[static_cast<std::size_t>(index)]);
    }
    return selected;
}

void CMFCWindowsManagerDialogQEL::UpdateButtons()
{
    const std::size_t n = SelectedWindows().size();
    // With one row selected, Activate, Save, Close and Minimize are enabled; Cascade and both
    // tilings need at least two.
    Enable(kIdActivate, n == 1);
    Enable(kIdSave, n > 0);
    Enable(kIdCloseWindows, n > 0);
    Enable(kIdMinimize, n > 0);
    Enable(kIdCascade, n > 1);
    Enable(kIdTileHorizontally, n > 1);
    Enable(kIdTileVertically, n > 1);
}

void CMFCWindowsManagerDialogQEL::OnActivate()
{
    const auto selected = SelectedWindows();
    // A double click also lands here, without passing through the button's enabled state, so the
    // count is tested again.
    if (selected.size() != 1)
        return;
    m_frame.MDIActivate(selected.front());
    EndDialog(plat::kIdOk);
}

void CMFCWindowsManagerDialogQEL::OnSave()
{
    plat::ShowMessage(
        "Data not saved. Please use the Save As command.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

void CMFCWindowsManagerDialogQEL::OnCloseWindows()
{
    // Each window is asked as its close box would ask it, with the same refusals.
    for (plat::ChildFrame* child : SelectedWindows()) {
        // The children are fetched anew on each pass, as closing one window may remove another
        // selected one; the pointer is only compared until it is found.
        const auto alive = m_frame.GetChildren();
        if (std::find(alive.begin(), alive.end(), child) != alive.end())
            child->OnClose();
    }
    // Windows that refused to close reappear in the list, and the selection returns to the active
    // window.
    FillList();
}
