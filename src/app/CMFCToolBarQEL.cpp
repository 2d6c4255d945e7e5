/*
 * Manages the buttons, layout and stored state of one frame tool bar, which stays with the frame
 * and is looked up by control id at each use. An optional customize button stands last in the bar:
 * GetButtons leaves it out and SetButtons puts it back, so code that edits the list between the
 * two never handles it. LoadState takes the stored buttons or, when they cannot be decoded, goes
 * back to the reset set and applies the reset rules. The command usage counts and the basic
 * commands are shared by all bars.
 */
#include "app/CMFCToolBarQEL.h"

#include "app/CSettingsStore_QEL.h"
#include "app/CToolBarQEL.h"
#include "app/barstate.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Commands above this are the frame's own and keep their form.
constexpr int kLastConfiguredCommand = 33128;

// Commands without an image of their own: a button of theirs shows its label.
constexpr int kTextCommands[] = {
    32792, 32798, 32799, 32800, 32804, 32831, 32832, 32835, 32836, 32837, 32843, 32844, 32987, 32998, 33000,
};

// Ties a command to the menu its button drops down; ConfigureButtons applies it to buttons that
// are not yet drop-downs.
struct DropDownForm
{
    int command;
    int menuId;
};
constexpr DropDownForm kDropDownCommands[] = { { 32944, 415 }, { 32945, 414 }, { 33128, 33005 } };

// The label of a text button: the command's string when it has one part, else the shorter of
// the prompt and the tooltip (the tooltip when both are as long).
std::string TextButtonLabel(int command)
{
    // For "Open a file\nOpen" the prompt has 11 characters and the tooltip 4, so the label is
    // "Open".
    const std::string s = plat::LoadString(command);
    const auto nl = s.find('\n');
    if (nl == std::string::npos)
        return s;
    const std::string prompt = s.substr(0, nl);
    const std::string tip = s.substr(nl + 1);
    return prompt.size() < tip.size() ? prompt : tip;
}

std::vector<plat::ToolbarButton> ButtonsOf(const plat::ToolbarResource& res)
{
    // Only the ids are taken over; every other field keeps its default.
    std::vector<plat::ToolbarButton> buttons;
    for (int id : res.commands) {
        plat::ToolbarButton b;
        b.id = id;
        buttons.push_back(b);
    }
    return buttons;
}

} // namespace

bool CMFCToolBarQEL::Create(
    plat::MainFrame& frame, int controlId, int resourceId, const std::string& title, bool visible)
{
    m_pFrame = &frame;
    m_iControlId = controlId;
    m_iResourceId = resourceId;
    if (!frame.CreateToolBar(controlId, resourceId, title, visible))
        return false;
    // Without a toolbar resource the reset set stays empty, and RestoreOriginalState looks for the
    // resource again.
    if (const plat::ToolbarResource* res = plat::FindToolbar(resourceId))
        m_resetButtons = ButtonsOf(*res);
    return true;
}

plat::ToolBar* CMFCToolBarQEL::GetBar() const
{
    // Null before Create, or when the frame has no bar under this id; callers test for it.
    return m_pFrame ? m_pFrame->GetToolBar(m_iControlId) : nullptr;
}

void CMFCToolBarQEL::EnableCustomizeButton(int command, const std::string& text, int menuId)
{
    // The list has to be fetched before m_customizeButton is set. On a bar of 5 buttons the first
    // call gets all 5 and SetButtons makes 6; with the member set first, GetButtons would drop the
    // fifth. A second call gets 5 again, so the new customize button replaces the old one.
    std::vector<plat::ToolbarButton> buttons = GetButtons();
    plat::ToolbarButton b;
    b.id = command;
    b.dropDown = true;
    b.menuId = menuId;
    b.text = text;
    m_customizeButton = b;
    SetButtons(std::move(buttons));
}

bool CMFCToolBarQEL::ReplaceWithDropDown(int command, int menuId, const std::string& text)
{
    plat::ToolBar* bar = GetBar();
    const int at = bar ? bar->CommandToIndex(command) : -1;
    if (at < 0)
        return false;
    // This changes the bar's own button in place, not a copy, so SetButtons is not involved and
    // LayOut has to be called here.
    plat::ToolbarButton& b = bar->buttons[static_cast<std::size_t>(at)];
    b.dropDown = true;
    b.menuId = menuId;
    b.text = text;
    LayOut();
    return true;
}

std::vector<plat::ToolbarButton> CMFCToolBarQEL::GetButtons() const
{
    const plat::ToolBar* bar = GetBar();
    if (!bar)
        return {};
    std::vector<plat::ToolbarButton> buttons = bar->buttons;
    // Relies on the customize button being last; a button appended to the bar directly would be
    // dropped in its stead.
    if (m_customizeButton && !buttons.empty())
        buttons.pop_back();
    return buttons;
}

void CMFCToolBarQEL::SetButtons(std::vector<plat::ToolbarButton> buttons)
{
    plat::ToolBar* bar = GetBar();
    if (!bar)
        return;
    // The caller's list must come without the customize button, or the bar would show it twice.
    if (m_customizeButton)
        buttons.push_back(*m_customizeButton);
    bar->buttons = std::move(buttons);
    LayOut();
}

void CMFCToolBarQEL::LayOut()
{
    if (m_pFrame)
        m_pFrame->BarsChanged();
}

std::string CMFCToolBarQEL::SectionName(const std::string& profileName, int index, int resourceId) const
{
    return BarSectionName(profileName, index == -1 ? m_iControlId : index, resourceId);
}

int CMFCToolBarQEL::SaveState(const std::string& profileName, int index, int resourceId)
{
    const plat::ToolBar* bar = GetBar();
    if (!bar)
        return 0;
    const std::string section = SectionName(profileName, index, resourceId);
    CSettingsStore_QEL store;
    if (store.CreateKey(section)) {
        store.WriteString("Name", bar->title);
        // The customize button is not stored; SetButtons adds the current one again on loading.
        store.WriteBinary("Buttons", EncodeButtons(GetButtons()));
        if (!m_resetButtons.empty())
            store.WriteBinary("OrigResetItems", EncodeButtons(m_resetButtons));
    }

    // Where the window has the bar now: docked at a side and row, or floating.
    BarPaneState pane;
    pane.id = m_iControlId;
    pane.visible = bar->visible ? 1 : 0;
    plat::BarPlacement placement;
    if (const plat::FrameHost* host = m_pFrame->GetHost(); host && host->GetBarPlacement(m_iControlId, placement))
        PanePlacement(placement, pane);
    SavePaneState(section, pane);
    return 1;
}

int CMFCToolBarQEL::LoadState(const std::string& profileName, int index, int resourceId)
{
    if (!GetBar())
        return 0;
    const std::string section = SectionName(profileName, index, resourceId);
    CSettingsStore_QEL store;
    store.Open(section);
    std::vector<std::uint8_t> bytes;
    // Without stored buttons nothing of the bar is changed, neither its place nor its visibility.
    if (!store.ReadBinary("Buttons", bytes))
        return 0;

    std::vector<plat::ToolbarButton> buttons;
    std::string placement;
    if (DecodeButtons(bytes, buttons, placement)) {
        SetButtons(std::move(buttons));
    } else {
        // A failed decode may have left text here, which must not decide the dock side further
        // down.
        placement.clear();
        // The stored reset set is read only after this, so the bar goes back to the set held
        // before this load.
        RestoreOriginalState();
    }

    std::vector<plat::ToolbarButton> reset;
    std::string unused;
    if (store.ReadBinary("OrigResetItems", bytes) && DecodeButtons(bytes, reset, unused) && !reset.empty())
        m_resetButtons = std::move(reset);

    // The pane keys start from where the bar is; a key that is missing leaves that part as it is.
    plat::FrameHost* host = m_pFrame->GetHost();
    plat::BarPlacement where;
    if (host)
        host->GetBarPlacement(m_iControlId, where);
    BarPaneState pane;
    pane.id = m_iControlId;
    pane.visible = GetBar()->visible ? 1 : 0;
    PanePlacement(where, pane);
    LoadPaneState(section, pane);
    where = PlacementOfPane(pane, where);
    // A layout of the earlier version kept the dock side only in its placement text.
    if (placement.rfind("area=", 0) == 0) {
        // Compared as whole text after the pane keys were applied, so "area=4" puts the bar at the
        // top whatever side they gave; a text not in the table leaves their side standing.
        static constexpr std::pair<const char*, plat::BarPlacement::Side> kAreas[] = {
            { "area=1", plat::BarPlacement::Side::Left },
            { "area=2", plat::BarPlacement::Side::Right },
            { "area=4", plat::BarPlacement::Side::Top },
            { "area=8", plat::BarPlacement::Side::Bottom },
        };
        for (const auto& [text, side] : kAreas) {
            if (placement == text)
                where.side = side;
        }
    }
    // The frame pointer needs no test here, as GetBar would have returned null without one.
    m_pFrame->ShowControlBar(m_iControlId, pane.visible != 0);
    LayOut();
    if (host)
        host->SetBarPlacement(m_iControlId, where);
    return 1;
}

void CMFCToolBarQEL::RestoreOriginalState()
{
    // A copy, so that the reset set survives for the next reset.
    std::vector<plat::ToolbarButton> original = m_resetButtons;
    if (original.empty()) {
        if (const plat::ToolbarResource* res = plat::FindToolbar(m_iResourceId))
            original = ButtonsOf(*res);
    }
    SetButtons(std::move(original));
    OnReset();
}

void CMFCToolBarQEL::OnReset()
{
    std::vector<int> basic = BasicCommands();
    std::vector<plat::ToolbarButton> buttons = GetButtons();
    // Walks from the end so that an erase shifts only buttons already visited. A command that is
    // both removed and basic is removed and not noted as basic.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        const int id = buttons[i].id;
        if (CToolBarQEL::IsRemovedOnReset(id))
            buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
        else if (CToolBarQEL::IsBasicOnReset(id))
            basic.push_back(id);
    }
    BasicCommands() = std::move(basic);
    SetButtons(std::move(buttons));
    // Works on the bar itself and not on the local list, so the reduced list has to be set first.
    ConfigureButtons();
    LayOut();
}

void CMFCToolBarQEL::ConfigureButtons()
{
    // Gives buttons that are not in the bar's own resource their text or drop-down form. When the
    // resource is missing, every button within the id limit is considered.
    const plat::ToolbarResource* res = plat::FindToolbar(m_iResourceId);
    std::vector<plat::ToolbarButton> buttons = GetButtons();
    bool changed = false;
    for (std::size_t i = buttons.size(); i-- > 0;) {
        plat::ToolbarButton& b = buttons[i];
        // The limit is inclusive: 33128 still gets its drop-down menu, 33129 is left alone.
        if (b.id == 0 || b.id > kLastConfiguredCommand)
            continue;
        if (res && std::find(res->commands.begin(), res->commands.end(), b.id) != res->commands.end())
            continue;
        if (std::find(std::begin(kTextCommands), std::end(kTextCommands), b.id) != std::end(kTextCommands)) {
            // A button that already shows a label of its own keeps it.
            if (!b.showText || b.text.empty()) {
                b.showText = true;
                b.text = TextButtonLabel(b.id);
                changed = true;
            }
            continue;
        }
        for (const DropDownForm& form : kDropDownCommands) {
            // A plain button of command 32944 gets menu 415; one that already drops down keeps the
            // menu it has.
            if (form.command == b.id && !b.dropDown) {
                b.dropDown = true;
                b.menuId = form.menuId;
                changed = true;
            }
        }
    }
    // An unchanged list is not set again, which spares the frame a needless layout.
    if (changed)
        SetButtons(std::move(buttons));
}

int CMFCToolBarQEL::SaveParameters(const std::string& profileName, const plat::ToolbarOptions& options)
{
    CSettingsStore_QEL store;
    if (!store.CreateKey(profileName + "MFCToolBarParameters"))
        return 0;
    // Later values are still written after one was refused; a single 0 makes the result 0.
    int ok = store.WriteInt("Tooltips", options.tooltips ? 1 : 0);
    ok &= store.WriteInt("ShortcutKeys", options.shortcutKeys ? 1 : 0);
    ok &= store.WriteInt("LargeIcons", options.largeIcons ? 1 : 0);
    ok &= store.WriteBinary("CommandsUsage", EncodeUsage(CommandUsage()));
    return ok ? 1 : 0;
}

int CMFCToolBarQEL::LoadParameters(const std::string& profileName, plat::ToolbarOptions& options)
{
    CSettingsStore_QEL store;
    store.Open(profileName + "MFCToolBarParameters");
    // The option's present value goes in as the default and is replaced only when the read
    // succeeds, so a missing key leaves the caller's setting. Any value but 0 counts as on.
    const auto read = [&store](const char* name, bool& option) {
        int value = option ? 1 : 0;
        if (store.ReadInt(name, value))
            option = value != 0;
    };
    read("Tooltips", options.tooltips);
    read("ShortcutKeys", options.shortcutKeys);
    read("LargeIcons", options.largeIcons);
    std::vector<std::uint8_t> bytes;
    std::map<int, int> usage;
    // Decoded into a local map first, so unreadable bytes leave the counts alone. A good read
    // replaces the counts and does not add to them: uses noted before loading are lost.
    if (store.ReadBinary("CommandsUsage", bytes) && DecodeUsage(bytes, usage))
        CommandUsage() = std::move(usage);
    return 1;
}

void CMFCToolBarQEL::NoteCommandUsed(int command)
{
    // Ids of 0 and below are not counted; a command's first use creates its entry at 0 and raises
    // it to 1.
    if (command > 0)
        ++CommandUsage()[command];
}

std::map<int, int>& CMFCToolBarQEL::CommandUsage()
{
    // One map for the whole process, handed out by reference, so NoteCommandUsed and
    // LoadParameters change what SaveParameters writes.
    static std::map<int, int> usage;
    return usage;
}

std::vector<int>& CMFCToolBarQEL::BasicCommands()
{
    // Filled by OnReset across all bars, and not written to the profile here.
    static std::vector<int> commands;
    return commands;
}
