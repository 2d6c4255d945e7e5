/*
 * Menu trees are edited through one recursive search that yields the popup holding a command and
 * the position there, which is what lookup, insertion, removal and caption changes all build on.
 * Finished resources are moved into a single process-wide registry of maps keyed by resource id,
 * and lookups hand out pointers into those maps, while strings come back as copies. The prompt and
 * tooltip of a command are cut from one such string. The registry has no lock, so registering or
 * clearing must not overlap lookups on other threads.
 */
#include "platform/cmdtables.h"

#include "platform/keys.h"

#include <cstdio>
#include <map>

namespace plat {

namespace {

struct Registry
{
    // Map entries do not move when others are added, so a pointer from FindMenu survives the
    // registering of other ids; a container that relocates its elements would break that.
    std::map<int, Menu> menus;
    std::map<int, ToolbarResource> toolbars;
    std::map<int, AcceleratorTable> accelerators;
    std::map<int, std::string> strings;
};

Registry& Reg()
{
    // Built on first use, so a registration that runs during static initialisation finds the maps
    // already constructed.
    static Registry registry;
    return registry;
}

// Finds the popup that directly holds the command, and its index there.
MenuItem* HolderOf(MenuItem& popup, int commandId, std::size_t& index)
{
    // Depth first and in order: a popup's entries are searched before the items that follow it, so
    // of two items with the same id the first one met wins. Separators and popups never match,
    // whatever their id, and index is written only on success.
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        MenuItem& it = popup.items[i];
        if (it.kind == MenuItem::Kind::Command && it.id == commandId) {
            index = i;
            return &popup;
        }
        if (it.kind == MenuItem::Kind::Popup) {
            if (MenuItem* holder = HolderOf(it, commandId, index))
                return holder;
        }
    }
    return nullptr;
}

} // namespace

MenuItem* MenuItem::Find(int commandId)
{
    std::size_t index = 0;
    MenuItem* holder = HolderOf(*this, commandId, index);
    return holder ? &holder->items[index] : nullptr;
}

const MenuItem* MenuItem::Find(int commandId) const
{
    // The cast only reuses the search, which changes nothing; the result is const again on return.
    return const_cast<MenuItem*>(this)->Find(commandId);
}

void MenuItem::InsertBefore(int beforeId, MenuItem item)
{
    std::size_t index = 0;
    if (MenuItem* holder = HolderOf(*this, beforeId, index)) {
        // Inserting can relocate the holder's entries, so pointers obtained earlier from Find into
        // this popup must be looked up again.
        holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        return;
    }
    items.push_back(std::move(item));
}

bool MenuItem::Remove(int commandId)
{
    std::size_t index = 0;
    MenuItem* holder = HolderOf(*this, commandId, index);
    if (!holder)
        return false;
    // Only the first match goes, and the entries after it shift down, which leaves earlier
    // pointers to them stale. A popup emptied this way stays in the menu.
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool MenuItem::SetCaption(int commandId, std::string text)
{
    MenuItem* it = Find(commandId);
    if (!it)
        return false;
    it->caption = std::move(text);
    return true;
}

std::vector<int> MenuItem::CommandIds() const
{
    std::vector<int> ids;
    for (const auto& it : items) {
        if (it.kind == Kind::Command)
            ids.push_back(it.id);
    }
    return ids;
}

MenuItem Item(int id, std::string caption)
{
    MenuItem item;
    item.id = id;
    item.caption = std::move(caption);
    return item;
}

MenuItem Separator()
{
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    return item;
}

MenuItem Popup(std::string caption, std::vector<MenuItem> items)
{
    MenuItem item;
    item.kind = MenuItem::Kind::Popup;
    item.caption = std::move(caption);
    item.items = std::move(items);
    return item;
}

int AcceleratorTable::Find(int key, unsigned modifiers) const
{
    // The modifiers must be equal, not merely included: a table with Ctrl+N does not answer
    // Ctrl+Shift+N.
    for (const auto& a : keys) {
        if (a.key == key && a.modifiers == modifiers)
            return a.command;
    }
    return 0;
}

const Accelerator* AcceleratorTable::KeyOf(int command) const
{
    for (const auto& a : keys) {
        if (a.command == command)
            return &a;
    }
    return nullptr;
}

std::string AcceleratorText(const Accelerator& key)
{
    std::string text;
    if (key.modifiers & kModCtrl)
        text += "Ctrl+";
    if (key.modifiers & kModShift)
        text += "Shift+";
    if (key.modifiers & kModAlt)
        text += "Alt+";
    // Keys without a printable character of their own; they are looked up before the ranges below.
    static const struct
    {
        int key;
        const char* name;
    } kNames[] = {
        { VK_BACK, "Backspace" }, { VK_TAB, "Tab" },     { VK_RETURN, "Enter" },   { VK_PAUSE, "Pause" },
        { VK_ESCAPE, "Esc" },     { VK_SPACE, "Space" }, { VK_PRIOR, "Page Up" }, { VK_NEXT, "Page Down" },
        { VK_END, "End" },        { VK_HOME, "Home" },   { VK_LEFT, "Left" },      { VK_UP, "Up" },
        { VK_RIGHT, "Right" },    { VK_DOWN, "Down" },   { VK_INSERT, "Insert" }, { VK_DELETE, "Delete" },
    };
    for (const auto& n : kNames) {
        if (n.key == key.key)
            return text + n.name;
    }
    // The function keys have consecutive codes, so VK_F5 - VK_F1 + 1 gives 5 and the text "F5".
    if (key.key >= VK_F1 && key.key <= VK_F24)
        return text + "F" + std::to_string(key.key - VK_F1 + 1);
    // The virtual-key codes of letters and digits equal their upper-case ASCII characters, so the
    // code itself is the text.
    if ((key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9'))
        return text + static_cast<char>(key.key);
    // Any other key shows its code, 0xBA as "VK 0xBA". Five characters, at most eight hex digits
    // and the terminator fit in the 16 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "VK 0x%02X", static_cast<unsigned>(key.key));
    return text + code;
}

std::string MenuLabel(const std::string& caption)
{
    // Without a tab, find gives npos and substr returns the whole caption.
    return caption.substr(0, caption.find('\t'));
}

std::string ShortcutText(const std::string& caption)
{
    const auto tab = caption.find('\t');
    return tab == std::string::npos ? std::string() : caption.substr(tab + 1);
}

std::string StripMnemonic(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // Skipping the second mark keeps it from being read as a mnemonic of its own: "Save &&
            // E&xit" becomes "Save & Exit". A single mark at the very end is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

void RegisterMenu(Menu menu)
{
    // Copied first, so that the key is not taken from an object already moved from.
    const int id = menu.id;
    Reg().menus[id] = std::move(menu);
}

const Menu* FindMenu(int id)
{
    const auto it = Reg().menus.find(id);
    return it == Reg().menus.end() ? nullptr : &it->second;
}

void RegisterToolbar(ToolbarResource toolbar)
{
    const int id = toolbar.id;
    Reg().toolbars[id] = std::move(toolbar);
}

const ToolbarResource* FindToolbar(int id)
{
    const auto it = Reg().toolbars.find(id);
    return it == Reg().toolbars.end() ? nullptr : &it->second;
}

void RegisterAccelerators(AcceleratorTable table)
{
    const int id = table.id;
    Reg().accelerators[id] = std::move(table);
}

const AcceleratorTable* FindAccelerators(int id)
{
    const auto it = Reg().accelerators.find(id);
    return it == Reg().accelerators.end() ? nullptr : &it->second;
}

void RegisterString(int id, std::string text)
{
    Reg().strings[id] = std::move(text);
}

std::string LoadString(int id)
{
    const auto it = Reg().strings.find(id);
    return it == Reg().strings.end() ? std::string() : it->second;
}

void ClearResources()
{
    // Destroys the registered entries, so every pointer handed out by the Find functions dangles
    // afterwards.
    Reg() = Registry();
}

std::string CommandPrompt(int id)
{
    // With "Open a file\nOpen" this gives "Open a file" and CommandTip gives "Open"; a string
    // without a line break serves as both.
    const std::string s = LoadString(id);
    return s.substr(0, s.find('\n'));
}

std::string CommandTip(int id)
{
    const std::string s = LoadString(id);
    const auto nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

} // namespace plat
