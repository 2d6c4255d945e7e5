// Bar sections, pane keys and the serialisation of button lists, menus and usage counts. Every
// serialised value opens with a four-letter tag and a version, so that a value of one kind is
// never read as another and a later layout can be told from this one; counts and text lengths
// are bounded, so a damaged value is refused rather than read into a huge list.
#include "app/barstate.h"

#include "platform/files.h"

#include <cstdio>

namespace {

// The quoted letters are the value's bytes from the lowest up: 45 63 54 42 is "EcTB".
constexpr std::uint32_t kTagButtons = 0x42546345; // "EcTB"
constexpr std::uint32_t kTagMenu = 0x4E4D6345;    // "EcMN"
constexpr std::uint32_t kTagUsage = 0x55436345;   // "EcCU"
constexpr std::uint32_t kVersion = 1;

// Both limits are inclusive: 4096 is accepted on reading and 4097 is refused.
constexpr std::int32_t kMaxCount = 4096;
constexpr std::int32_t kMaxText = 4096;
// The top list is depth 0, so lists down to depth 8 are read and a popup inside depth 8 fails the
// decode.
constexpr int kMaxMenuDepth = 8;

// Flag bits share one stored byte, so each needs its own power of two; a button with both stores
// 3.
constexpr std::uint8_t kButtonDropDown = 1;
constexpr std::uint8_t kButtonShowText = 2;

// The length goes first and no terminator follows, so a text may be empty or contain zero bytes.
void WriteText(plat::BinaryWriter& out, const std::string& text)
{
    out.WriteI32(static_cast<std::int32_t>(text.size()));
    out.WriteBytes(text.data(), text.size());
}

bool ReadText(plat::BinaryReader& in, std::string& text)
{
    std::int32_t n = 0;
    // The length is checked against the bytes left before the string is sized, so a false length
    // costs no allocation.
    if (!in.ReadI32(n) || n < 0 || n > kMaxText || static_cast<std::size_t>(n) > in.Remaining())
        return false;
    text.assign(static_cast<std::size_t>(n), '\0');
    return in.ReadBytes(text.data(), text.size());
}

bool ReadCount(plat::BinaryReader& in, std::int32_t& n)
{
    return in.ReadI32(n) && n >= 0 && n <= kMaxCount;
}

// Reads the tag before the version and stops at the first mismatch, leaving the reader partway
// through; callers give up on the whole value then.
bool ReadHeader(plat::BinaryReader& in, std::uint32_t tag)
{
    std::uint32_t t = 0;
    std::uint32_t version = 0;
    return in.ReadU32(t) && t == tag && in.ReadU32(version) && version == kVersion;
}

void WriteItems(plat::BinaryWriter& out, const std::vector<plat::MenuItem>& items)
{
    out.WriteI32(static_cast<std::int32_t>(items.size()));
    for (const auto& item : items) {
        out.WriteU8(static_cast<std::uint8_t>(item.kind));
        out.WriteI32(item.id);
        WriteText(out, item.caption);
        // Only a popup is followed by a nested list, with its own count. ReadItems tests the same
        // kind to know whether to expect one, so the two must change together.
        if (item.kind == plat::MenuItem::Kind::Popup)
            WriteItems(out, item.items);
    }
}

// Recursive counterpart of WriteItems. The depth limit bounds the recursion whatever the bytes
// say. A failure can leave items partly filled, which is why DecodeMenu reads into a local menu.
bool ReadItems(plat::BinaryReader& in, std::vector<plat::MenuItem>& items, int depth)
{
    std::int32_t n = 0;
    if (depth > kMaxMenuDepth || !ReadCount(in, n))
        return false;
    items.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        plat::MenuItem item;
        std::uint8_t kind = 0;
        // The kind is range-checked as a raw byte before it is cast to the enum.
        if (!in.ReadU8(kind) || kind > static_cast<std::uint8_t>(plat::MenuItem::Kind::Popup) || !in.ReadI32(item.id)
            || !ReadText(in, item.caption))
            return false;
        item.kind = static_cast<plat::MenuItem::Kind>(kind);
        if (item.kind == plat::MenuItem::Kind::Popup && !ReadItems(in, item.items, depth + 1))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

// Walks depth first, so ids come out in menu order. A popup adds its commands but not its own id,
// and repeated ids are kept.
void CollectIds(const std::vector<plat::MenuItem>& items, std::vector<int>& ids)
{
    for (const auto& item : items) {
        if (item.kind == plat::MenuItem::Kind::Command)
            ids.push_back(item.id);
        else if (item.kind == plat::MenuItem::Kind::Popup)
            CollectIds(item.items, ids);
    }
}

} // namespace

// The index is written in decimal and the resource id, when not negative, in hex straight after
// it: index 2 with resource 255 gives "MFCToolBar-2ff", and with -1 gives "MFCToolBar-2". These
// names are keys to saved settings, so changing the format would orphan what is already stored.
std::string BarSectionName(const std::string& prefix, int index, int resourceId)
{
    char name[64];
    if (resourceId >= 0)
        std::snprintf(name, sizeof name, "MFCToolBar-%d%x", index, static_cast<unsigned>(resourceId));
    else
        std::snprintf(name, sizeof name, "MFCToolBar-%d", index);
    return prefix + name;
}

namespace {

BarRect StoredRect(const plat::Rect& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

plat::Rect WindowRect(const BarRect& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

// Indexed by the numeric value of BarPlacement::Side in both directions, so the order must follow
// that enum.
constexpr std::uint32_t kSideAlignments[] = { kBarAlignLeft, kBarAlignTop, kBarAlignRight, kBarAlignBottom };

} // namespace

// Fills only the docking fields; the id, visibility and pin state stay as the caller set them.
void PanePlacement(const plat::BarPlacement& placement, BarPaneState& state)
{
    state.alignment = kSideAlignments[static_cast<int>(placement.side)];
    state.floating = placement.floating ? 1 : 0;
    state.recentFloat = StoredRect(placement.floatRect);
    state.recentDocked = StoredRect(placement.dockedRect);
    state.rowIndex = placement.row;
    state.mruWidth = placement.dockedLength;
}

// The placement passed in supplies the defaults: its side stays when the alignment has none or
// several of the four bits, and its row and docked length stay when the stored ones are negative.
plat::BarPlacement PlacementOfPane(const BarPaneState& state, plat::BarPlacement placement)
{
    // The side is the one alignment bit of the four that is set; other bits say nothing of it.
    const std::uint32_t sides = state.alignment & (kBarAlignLeft | kBarAlignTop | kBarAlignRight | kBarAlignBottom);
    for (int side = 0; side < 4; ++side) {
        if (sides == kSideAlignments[side])
            placement.side = static_cast<plat::BarPlacement::Side>(side);
    }
    placement.floating = state.floating != 0;
    placement.floatRect = WindowRect(state.recentFloat);
    placement.dockedRect = WindowRect(state.recentDocked);
    if (state.rowIndex >= 0)
        placement.row = state.rowIndex;
    if (state.mruWidth >= 0)
        placement.dockedLength = state.mruWidth;
    return placement;
}

// Each result is ANDed into ok, so a write returning 0 makes the whole result 0 while the
// remaining values are still attempted.
int SavePaneState(const std::string& section, const BarPaneState& state)
{
    int ok = 1;
    CSettingsStore_QEL pane;
    if (pane.CreateKey(section)) {
        ok &= pane.WriteInt("ID", state.id);
        ok &= pane.WriteRect("RectRecentFloat", state.recentFloat);
        ok &= pane.WriteRect("RectRecentDocked", state.recentDocked);
        ok &= pane.WriteDword("RecentFrameAlignment", state.alignment);
        ok &= pane.WriteInt("RecentRowIndex", state.rowIndex);
        ok &= pane.WriteInt("IsFloating", state.floating);
        ok &= pane.WriteInt("MRUWidth", state.mruWidth);
        ok &= pane.WriteInt("PinState", state.pinState);
    } else {
        ok = 0;
    }
    // Visibility goes through a second store object on the same section, and is tried even when
    // the first could not create the key.
    CSettingsStore_QEL basePane;
    if (basePane.CreateKey(section))
        ok &= basePane.WriteInt("IsVisible", state.visible);
    else
        ok = 0;
    return ok;
}

// Reads the same value names that SavePaneState writes, so a renamed value must change in both. No
// result is checked, and the caller is not told of a failed read.
void LoadPaneState(const std::string& section, BarPaneState& state)
{
    CSettingsStore_QEL pane;
    pane.Open(section);
    pane.ReadInt("ID", state.id);
    pane.ReadRect("RectRecentFloat", state.recentFloat);
    pane.ReadRect("RectRecentDocked", state.recentDocked);
    pane.ReadDword("RecentFrameAlignment", state.alignment);
    pane.ReadInt("RecentRowIndex", state.rowIndex);
    pane.ReadInt("IsFloating", state.floating);
    pane.ReadInt("MRUWidth", state.mruWidth);
    pane.ReadInt("PinState", state.pinState);
    CSettingsStore_QEL basePane;
    basePane.Open(section);
    basePane.ReadInt("IsVisible", state.visible);
}

// The layout is header, button count, the buttons, then the placement text. DecodeButtons reads in
// exactly this order, so a change of layout needs a new kVersion.
std::vector<std::uint8_t> EncodeButtons(const std::vector<plat::ToolbarButton>& buttons, const std::string& placement)
{
    plat::BinaryWriter out;
    out.WriteU32(kTagButtons);
    out.WriteU32(kVersion);
    out.WriteI32(static_cast<std::int32_t>(buttons.size()));
    for (const auto& b : buttons) {
        out.WriteI32(b.id);
        out.WriteU8(static_cast<std::uint8_t>((b.dropDown ? kButtonDropDown : 0) | (b.showText ? kButtonShowText : 0)));
        out.WriteI32(b.menuId);
        WriteText(out, b.text);
    }
    WriteText(out, placement);
    return out.Take();
}

// Everything is decoded into locals and moved out only at the end, so a refused value leaves both
// the caller's buttons and placement unchanged.
bool DecodeButtons(const std::vector<std::uint8_t>& bytes,
                   std::vector<plat::ToolbarButton>& buttons,
                   std::string& placement)
{
    plat::BinaryReader in(bytes.data(), bytes.size());
    std::int32_t n = 0;
    if (!ReadHeader(in, kTagButtons) || !ReadCount(in, n))
        return false;
    std::vector<plat::ToolbarButton> list;
    for (std::int32_t i = 0; i < n; ++i) {
        plat::ToolbarButton b;
        std::uint8_t flags = 0;
        // A negative button id refuses the whole list, while menuId may be negative.
        if (!in.ReadI32(b.id) || b.id < 0 || !in.ReadU8(flags) || !in.ReadI32(b.menuId) || !ReadText(in, b.text))
            return false;
        b.dropDown = (flags & kButtonDropDown) != 0;
        b.showText = (flags & kButtonShowText) != 0;
        list.push_back(std::move(b));
    }
    std::string where;
    // Bytes left over after the last field mean the layout is not the expected one, so they count
    // as failure too.
    if (!ReadText(in, where) || in.Remaining() != 0)
        return false;
    buttons = std::move(list);
    placement = std::move(where);
    return true;
}

std::vector<std::uint8_t> EncodeMenu(const plat::Menu& menu)
{
    plat::BinaryWriter out;
    out.WriteU32(kTagMenu);
    out.WriteU32(kVersion);
    out.WriteI32(menu.id);
    WriteItems(out, menu.popups);
    return out.Take();
}

bool DecodeMenu(const std::vector<std::uint8_t>& bytes, plat::Menu& menu)
{
    plat::BinaryReader in(bytes.data(), bytes.size());
    plat::Menu m;
    // The || chain runs left to right, which matches the order EncodeMenu writes; the popups start
    // at depth 0.
    if (!ReadHeader(in, kTagMenu) || !in.ReadI32(m.id) || !ReadItems(in, m.popups, 0) || in.Remaining() != 0)
        return false;
    menu = std::move(m);
    return true;
}

std::vector<std::uint8_t> EncodeUsage(const std::map<int, int>& usage)
{
    plat::BinaryWriter out;
    out.WriteU32(kTagUsage);
    out.WriteU32(kVersion);
    out.WriteI32(static_cast<std::int32_t>(usage.size()));
    // The map iterates by ascending id, so equal usage always encodes to equal bytes.
    for (const auto& [id, count] : usage) {
        out.WriteI32(id);
        out.WriteI32(count);
    }
    return out.Take();
}

bool DecodeUsage(const std::vector<std::uint8_t>& bytes, std::map<int, int>& usage)
{
    plat::BinaryReader in(bytes.data(), bytes.size());
    std::int32_t n = 0;
    if (!ReadHeader(in, kTagUsage) || !ReadCount(in, n))
        return false;
    std::map<int, int> counts;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t id = 0;
        std::int32_t count = 0;
        // A count below zero is refused, but the id may have any value.
        if (!in.ReadI32(id) || !in.ReadI32(count) || count < 0)
            return false;
        // A repeated id keeps its last count: the pairs 5,2 and 5,7 leave 7 for id 5.
        counts[id] = count;
    }
    if (in.Remaining() != 0)
        return false;
    usage = std::move(counts);
    return true;
}

// An id that occurs in several popups appears as many times in the result; a menu without commands
// gives an empty list.
std::vector<int> MenuCommandIds(const plat::Menu& menu)
{
    std::vector<int> ids;
    CollectIds(menu.popups, ids);
    return ids;
}
