// The command resources the frames are built from: menus (items with "&" mnemonics and "\t"
// shortcut text, separators, popups), toolbar button lists, accelerator tables and the string
// table with each command's status-line prompt and tooltip ("prompt\ntip"). The system
// registers its resources once at start-up; frames, views and the front end look them up by
// resource id, as the system loads menu 861 or toolbar 358.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct MenuItem
{
    enum class Kind {
        Command,
        Separator,
        Popup,
    };
    Kind kind = Kind::Command;
    int id = 0;
    std::string caption;         ///< "&Open...\tCtrl+O"; popups: "&File"
    std::vector<MenuItem> items; ///< a popup's entries
    int bitmap = 0;              ///< bitmap resource shown beside the item, 0 none
    int checkBitmap = 0;         ///< bitmap resource shown while the item is checked, 0 none

    /// The command item with id in this popup or its sub-popups; nullptr when there is none.
    MenuItem* Find(int commandId);
    const MenuItem* Find(int commandId) const;
    /// Inserts item in front of the command item beforeId (in whichever sub-popup holds it);
    /// appended to this popup when beforeId is not found.
    void InsertBefore(int beforeId, MenuItem item);
    void Append(MenuItem item) { items.push_back(std::move(item)); }
    /// Removes the command item; false when there is none.
    bool Remove(int commandId);
    /// Changes the caption of the command item; false when there is none.
    bool SetCaption(int commandId, std::string text);
    /// The command ids of this popup's own entries (not those of its sub-popups), in order.
    std::vector<int> CommandIds() const;
};

MenuItem Item(int id, std::string caption);
MenuItem Separator();
MenuItem Popup(std::string caption, std::vector<MenuItem> items);

/// A menu resource: the bar's popups, or the sub-menus of a context menu.
struct Menu
{
    int id = 0;
    std::vector<MenuItem> popups;
};

/// A toolbar resource: command ids in order, 0 for a separator.
struct ToolbarResource
{
    int id = 0;
    std::vector<int> commands;
};

struct Accelerator
{
    int key = 0;            ///< virtual-key code
    unsigned modifiers = 0; ///< KeyModifier flags
    int command = 0;
};

struct AcceleratorTable
{
    int id = 0;
    std::vector<Accelerator> keys;
    /// The command of the key with exactly these modifiers, 0 when none.
    int Find(int key, unsigned modifiers) const;
    /// The first key of the table that sends the command, nullptr when none does.
    const Accelerator* KeyOf(int command) const;
};

/// A key as a user reads it: "Ctrl+N", "Shift+F1", "Ctrl+Page Down".
std::string AcceleratorText(const Accelerator& key);

/// The text of a caption before its "\t" (the item's label, mnemonic included).
std::string MenuLabel(const std::string& caption);
/// The text after the "\t" (the shortcut shown beside the item), empty when none.
std::string ShortcutText(const std::string& caption);
/// The text without its "&" mnemonic marks ("&&" stands for one "&").
std::string StripMnemonic(const std::string& text);

// The process-wide resource registry. Adding a resource with an id already registered
// replaces it; pointers returned stay valid until then or until ClearResources.
void RegisterMenu(Menu menu);
const Menu* FindMenu(int id);
void RegisterToolbar(ToolbarResource toolbar);
const ToolbarResource* FindToolbar(int id);
void RegisterAccelerators(AcceleratorTable table);
const AcceleratorTable* FindAccelerators(int id);
void RegisterString(int id, std::string text);
/// The string-table entry, empty when missing.
std::string LoadString(int id);
void ClearResources();

/// The status-line prompt of a command: its string before the first "\n".
std::string CommandPrompt(int id);
/// The tooltip of a command: its string after the first "\n", else the whole string.
std::string CommandTip(int id);

} // namespace plat
