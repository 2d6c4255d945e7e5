/*
 * Edits the main toolbar through two lists, the menu commands and the buttons now on the bar. The
 * constructor gathers the commands once; after that each edit takes a copy of the bar's buttons,
 * changes it, hands it back with SetButtons and refills the button list through FillButtons. The
 * bar itself holds the state, so there is nothing to apply or undo on closing. List rows serve as
 * indexes into the button and command vectors and must stay in step with them.
 */
#include "app/CToolbarCustomizeDialog.h"

#include "app/CMainFrame.h"
#include "doc/commandids.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"

#include <algorithm>

namespace {

constexpr const char* kSeparatorLabel = "----------";

// Walks one popup depth first and appends its commands in menu order, each under the path of
// captions that leads to it, as in "View > Toolbar Options > Add or Remove Buttons...". Separators
// match neither branch and drop out; the recent-file entry is left out by its id.
void CollectCommands(const plat::MenuItem& popup,
                     const std::string& path,
                     std::vector<std::pair<int, std::string>>& out)
{
    for (const auto& item : popup.items) {
        const std::string label = plat::StripMnemonic(plat::MenuLabel(item.caption));
        if (item.kind == plat::MenuItem::Kind::Popup)
            CollectCommands(item, path + label + " > ", out);
        else if (item.kind == plat::MenuItem::Kind::Command && item.id != plat::kCmdFileMruFirst)
            out.emplace_back(item.id, path + label);
    }
}

} // namespace

CToolbarCustomizeDialog::CToolbarCustomizeDialog(CMainFrame& frame)
    : Dialog(0, "Customize")
    , m_frame(frame)
{
    AddList(kIdCommands, "&Commands:");
    AddList(kIdButtons, "&Toolbar buttons:");
    AddButton(kIdAdd, "&Add");
    AddButton(kIdRemove, "&Remove");
    AddButton(kIdMoveUp, "Move &Up");
    AddButton(kIdMoveDown, "Move &Down");
    AddButton(kIdSeparator, "Add &Separator");
    AddButton(kIdReset, "Re&set");
    AddCheck(kIdTooltips, "Show t&ooltips on toolbars");
    AddCheck(kIdShortcutKeys, "Show shortcut &keys in tooltips");
    AddCheck(kIdLargeIcons, "&Large icons");
    AddButton(plat::kIdOk, "Close");
    OnClicked(kIdAdd, &CToolbarCustomizeDialog::OnAdd);
    On(plat::Notify::DoubleClick, kIdCommands, &CToolbarCustomizeDialog::OnAdd);
    OnClicked(kIdRemove, &CToolbarCustomizeDialog::OnRemove);
    OnClicked(kIdMoveUp, &CToolbarCustomizeDialog::OnMoveUp);
    OnClicked(kIdMoveDown, &CToolbarCustomizeDialog::OnMoveDown);
    OnClicked(kIdSeparator, &CToolbarCustomizeDialog::OnSeparator);
    OnClicked(kIdReset, &CToolbarCustomizeDialog::OnReset);
    for (int id : { kIdTooltips, kIdShortcutKeys, kIdLargeIcons })
        OnClicked(id, &CToolbarCustomizeDialog::OnOption);

    // Every command of the menus, each once, in menu order.
    std::vector<std::pair<int, std::string>> all;
    // The document menu comes first, so a command found in both menus keeps the label it has
    // there.
    for (int menuId : { cmd::kResDocument, cmd::kResMainFrame }) {
        if (const plat::Menu* menu = plat::FindMenu(menuId)) {
            for (const auto& popup : menu->popups)
                CollectCommands(popup, plat::StripMnemonic(popup.caption) + " > ", all);
        }
    }
    for (const auto& [id, label] : all) {
        // The id is captured by an initializer, which gives the lambda its own copy; a plain
        // capture of a structured binding is not allowed before C++20.
        if (std::none_of(m_commands.begin(), m_commands.end(), [id = id](const Command& c) { return c.id == id; }))
            m_commands.push_back({ id, label });
    }
}

std::string CToolbarCustomizeDialog::CommandLabel(int id) const
{
    for (const Command& c : m_commands) {
        if (c.id == id)
            return c.label;
    }
    // Commands outside both menus have no label in m_commands; if the tooltip is empty too, the
    // number itself is shown, so a row is never blank.
    const std::string tip = plat::CommandTip(id);
    return tip.empty() ? std::to_string(id) : tip;
}

bool CToolbarCustomizeDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Row n of this list has to be m_commands[n], since OnAdd uses the selected row as the index.
    for (const Command& c : m_commands)
        AddString(kIdCommands, c.label);
    SetCurSel(kIdCommands, 0);
    FillButtons(0);
    const plat::ToolbarOptions& options = m_frame.GetToolbarOptions();
    SetCheck(kIdTooltips, options.tooltips ? 1 : 0);
    SetCheck(kIdShortcutKeys, options.shortcutKeys ? 1 : 0);
    SetCheck(kIdLargeIcons, options.largeIcons ? 1 : 0);
    Enable(kIdShortcutKeys, options.tooltips);
    return true;
}

void CToolbarCustomizeDialog::OnOption()
{
    plat::ToolbarOptions options;
    // All three boxes are read whichever was clicked, because SetToolbarOptions takes the whole
    // set.
    options.tooltips = IsChecked(kIdTooltips);
    options.shortcutKeys = IsChecked(kIdShortcutKeys);
    options.largeIcons = IsChecked(kIdLargeIcons);
    // Shortcut keys are shown in tooltips: without tooltips the box has nothing to act on.
    Enable(kIdShortcutKeys, options.tooltips);
    m_frame.SetToolbarOptions(options);
}

void CToolbarCustomizeDialog::FillButtons(int select)
{
    ResetContent(kIdButtons);
    const auto buttons = m_frame.MainToolBar().GetButtons();
    for (const auto& b : buttons)
        AddString(kIdButtons, b.id == 0 ? kSeparatorLabel : CommandLabel(b.id));
    // The selection is clamped to the last row: with five buttons, removing row 4 leaves four and
    // selects row 3. An empty bar gives -1, no selection.
    SetCurSel(kIdButtons, std::min(select, static_cast<int>(buttons.size()) - 1));
}

void CToolbarCustomizeDialog::Insert(int id)
{
    auto buttons = m_frame.MainToolBar().GetButtons();
    int at = GetCurSel(kIdButtons);
    // Without a usable selection the button goes to the end. Otherwise it goes before the selected
    // one, and as the new button is then selected, adding A and then B leaves B in front of A.
    if (at < 0 || at > static_cast<int>(buttons.size()))
        at = static_cast<int>(buttons.size());
    plat::ToolbarButton b;
    b.id = id;
    buttons.insert(buttons.begin() + at, b);
    m_frame.MainToolBar().SetButtons(std::move(buttons));
    m_frame.MainToolBar().ConfigureButtons();
    FillButtons(at);
}

void CToolbarCustomizeDialog::OnAdd()
{
    const int sel = GetCurSel(kIdCommands);
    if (sel >= 0 && sel < static_cast<int>(m_commands.size()))
        Insert(m_commands[static_cast<std::size_t>(sel)].id);
}

void CToolbarCustomizeDialog::OnSeparator()
{
    // Id 0 marks a separator, which FillButtons shows as a dashed line.
    Insert(0);
}

void CToolbarCustomizeDialog::OnRemove()
{
    auto buttons = m_frame.MainToolBar().GetButtons();
    const int at = GetCurSel(kIdButtons);
    if (at < 0 || at >= static_cast<int>(buttons.size()))
        return;
    buttons.erase(buttons.begin() + at);
    m_frame.MainToolBar().SetButtons(std::move(buttons));
    FillButtons(at);
}

void CToolbarCustomizeDialog::Move(int step)
{
    auto buttons = m_frame.MainToolBar().GetButtons();
    const int at = GetCurSel(kIdButtons);
    const int to = at + step;
    // Both ends are checked, so moving the first button up or the last one down does nothing.
    if (at < 0 || at >= static_cast<int>(buttons.size()) || to < 0 || to >= static_cast<int>(buttons.size()))
        return;
    std::swap(buttons[static_cast<std::size_t>(at)], buttons[static_cast<std::size_t>(to)]);
    m_frame.MainToolBar().SetButtons(std::move(buttons));
    // The selection follows the moved button, so repeated clicks carry the same button along the
    // bar.
    FillButtons(to);
}

void CToolbarCustomizeDialog::OnMoveUp()
{
    Move(-1);
}

void CToolbarCustomizeDialog::OnMoveDown()
{
    Move(1);
}

void CToolbarCustomizeDialog::OnReset()
{
    m_frame.MainToolBar().RestoreOriginalState();
    FillButtons(0);
}
