// The stored form of the bar layouts that the toolbar and menu-bar classes share: section names,
// the pane keys every bar writes, and our own serialisation of button lists, menus and command
// usage counts, which the store keeps as binary values behind "Buttons", "OrigResetItems",
// "OriginalItems_MenuBar" and "CommandsUsage".
#pragma once

#include "app/CSettingsStore_QEL.h"
#include "platform/MainFrame.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The profile prefix of every layout section.
inline constexpr const char* kBarProfilePrefix = "MFCToolBar_";

/// Docking alignments of a bar to its frame, as the layouts store them.
constexpr std::uint32_t kBarAlignLeft = 0x1000;
constexpr std::uint32_t kBarAlignTop = 0x2000;
constexpr std::uint32_t kBarAlignRight = 0x4000;
constexpr std::uint32_t kBarAlignBottom = 0x8000;

/// "%sMFCToolBar-%d" with the prefix and the index, or "%sMFCToolBar-%d%x" with the resource id
/// in lower-case hexadecimal when one is given (resourceId >= 0).
std::string BarSectionName(const std::string& prefix, int index, int resourceId = -1);

/// Where a bar sits and whether it shows: the pane keys of a bar section.
struct BarPaneState
{
    int id = 0;
    BarRect recentFloat;
    BarRect recentDocked;
    std::uint32_t alignment = kBarAlignTop;
    int rowIndex = 0;
    int floating = 0;
    int mruWidth = 32767;
    int pinState = 0;
    int visible = 1;
};

/// The pane keys of a bar at that placement (the id and visibility left as they are).
void PanePlacement(const plat::BarPlacement& placement, BarPaneState& state);
/// The placement the pane keys give, starting from where the bar is: an alignment that is none of
/// the four sides keeps the side, a negative row or docked length keeps its value.
plat::BarPlacement PlacementOfPane(const BarPaneState& state, plat::BarPlacement placement);

/// Writes the pane keys ("ID" .. "PinState") and then, with a store of its own, "IsVisible".
/// Nonzero when every key was written.
int SavePaneState(const std::string& section, const BarPaneState& state);
/// Reads the pane keys; a missing key leaves its member as it was.
void LoadPaneState(const std::string& section, BarPaneState& state);

/// A toolbar's buttons and, beside them, a placement text of the bar (written empty now: the pane
/// keys hold the placement; an earlier version wrote its window's dock area here as "area=N").
std::vector<std::uint8_t> EncodeButtons(const std::vector<plat::ToolbarButton>& buttons,
                                        const std::string& placement = std::string());
/// False (outputs unchanged) for bytes that are not such a list.
bool DecodeButtons(const std::vector<std::uint8_t>& bytes,
                   std::vector<plat::ToolbarButton>& buttons,
                   std::string& placement);

/// A menu's popups and items.
std::vector<std::uint8_t> EncodeMenu(const plat::Menu& menu);
bool DecodeMenu(const std::vector<std::uint8_t>& bytes, plat::Menu& menu);

/// Command id -> times used.
std::vector<std::uint8_t> EncodeUsage(const std::map<int, int>& usage);
bool DecodeUsage(const std::vector<std::uint8_t>& bytes, std::map<int, int>& usage);

/// The command ids of a menu's command items, in menu order.
std::vector<int> MenuCommandIds(const plat::Menu& menu);
