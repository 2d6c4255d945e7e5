// ecctl menus: the main frame's menus (128 without documents, 738 with them, and the toolbars'
// drop-down menus), its toolbars as the frame builds them (drop-down and customise buttons
// included) and the accelerator table, from the application's own resource tables.
#include "app/CMainFrame.h"
#include "app/resources.h"
#include "commands.h"
#include "doc/commandids.h"
#include "ecctl.h"
#include "platform/cmdtables.h"

#include <string>
#include <vector>

namespace {

// Calls itself for each popup, so the JSON nests as deeply as the menu does and keeps the order of
// the items. Only commands carry an id; a popup has a caption and its items, and an empty popup
// gives an empty array.
nlohmann::json ItemsJson(const std::vector<plat::MenuItem>& items)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : items) {
        switch (item.kind) {
        case plat::MenuItem::Kind::Separator:
            out.push_back({ { "separator", true } });
            break;
        case plat::MenuItem::Kind::Popup:
            out.push_back({ { "caption", item.caption }, { "items", ItemsJson(item.items) } });
            break;
        case plat::MenuItem::Kind::Command:
            out.push_back({ { "id", item.id }, { "caption", item.caption } });
            break;
        }
    }
    return out;
}

// Describes one bar with its buttons in display order. The tip text is not stored in the button
// but looked up from its command id.
nlohmann::json ToolbarJson(const plat::ToolBar& bar)
{
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& b : bar.buttons) {
        // Id 0 marks a gap between buttons, so it is written as a separator before any tip is
        // looked up for it.
        if (b.id == 0) {
            buttons.push_back({ { "separator", true } });
            continue;
        }
        nlohmann::json j = { { "id", b.id }, { "tip", plat::CommandTip(b.id) } };
        // The "dropDown" value is the id of the menu the button opens, not a flag, and the key is
        // absent on plain buttons.
        if (b.dropDown) {
            j["dropDown"] = b.menuId;
            j["text"] = b.text;
        }
        buttons.push_back(j);
    }
    return { { "id", bar.controlId },
             { "resource", bar.resourceId },
             { "title", bar.title },
             { "visible", bar.visible },
             { "buttons", buttons } };
}

} // namespace

// Registers the resources, loads the frame, then reads menus, toolbars and accelerators in turn
// and prints them as one object.
int ecctl::RunMenus(const std::vector<std::string>& args)
{
    if (!args.empty())
        return ecctl::Fail("menus takes no arguments");
    // The frame builds its bars as at start-up, without a window.
    CMainFrame frame;
    // Has to come before LoadFrame and the menu lookups below, which work from the registered
    // resources.
    RegisterFrameResources();
    if (!frame.LoadFrame(cmd::kResMainFrame))
        return ecctl::Fail("the main frame could not be built");

    nlohmann::json menus = nlohmann::json::array();
    // The order of these ids is the order of the menus in the output.
    for (int id :
         { cmd::kResMainFrame,
           cmd::kResDocument,
           cmd::kResModelMenu,
           cmd::kResMoveMenu,
           cmd::kResCustomizeMenu,
           cmd::kResViewContextMenu }) {
        // An id with no menu registered is left out of the list rather than reported as an error.
        if (const plat::Menu* menu = plat::FindMenu(id))
            menus.push_back({ { "id", id }, { "popups", ItemsJson(menu->popups) } });
    }
    nlohmann::json toolbars = nlohmann::json::array();
    for (const auto& bar : frame.GetToolBars())
        toolbars.push_back(ToolbarJson(*bar));
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& a : plat::FindAccelerators(cmd::kResMainFrame)->keys)
        keys.push_back({ { "keys", plat::AcceleratorText(a) }, { "id", a.command } });

    // The accelerators are an array like the menus and toolbars, here with a single entry for the
    // main frame's table.
    ecctl::Print({ { "menus", menus },
                   { "toolbars", toolbars },
                   { "accelerators", { { { "id", cmd::kResMainFrame }, { "keys", keys } } } } });
    return 0;
}
