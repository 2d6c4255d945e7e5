// ecctl menus: the main frame's menus (128 without documents, 738 with them, and the toolbars'
// drop-down menus), its toolbars as the frame builds them (drop-down and customise buttons
// included) and the accelerator table, from the application's own resource tables.
#include "app/CMainFrame.h"
#include "app/resources.h"
#include "commands.h"
#include "doc/commandids.h"
#include "ecctl.h"
#include "platform/cmdtables.h"
#include "platform/keys.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string KeyName(int vk)
{
    using namespace plat;
    if (vk >= VK_F1 && vk <= VK_F24)
        return "F" + std::to_string(vk - VK_F1 + 1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    switch (vk) {
    case VK_BACK:
        return "Backspace";
    case VK_INSERT:
        return "Insert";
    case VK_DELETE:
        return "Delete";
    case VK_NEXT:
        return "Page Down";
    case VK_PRIOR:
        return "Page Up";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "VK 0x%02X", static_cast<unsigned>(vk));
        return code;
    }
    }
}

std::string AcceleratorText(const plat::Accelerator& a)
{
    std::string text;
    if (a.modifiers & plat::kModCtrl)
        text += "Ctrl+";
    if (a.modifiers & plat::kModShift)
        text += "Shift+";
    if (a.modifiers & plat::kModAlt)
        text += "Alt+";
    return text + KeyName(a.key);
}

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

nlohmann::json ToolbarJson(const plat::ToolBar& bar)
{
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& b : bar.buttons) {
        if (b.id == 0) {
            buttons.push_back({ { "separator", true } });
            continue;
        }
        nlohmann::json j = { { "id", b.id }, { "tip", plat::CommandTip(b.id) } };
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

int ecctl::RunMenus(const std::vector<std::string>& args)
{
    if (!args.empty())
        return ecctl::Fail("menus takes no arguments");
    // The frame builds its bars as at start-up, without a window.
    CMainFrame frame;
    RegisterFrameResources();
    if (!frame.LoadFrame(cmd::kResMainFrame))
        return ecctl::Fail("the main frame could not be built");

    nlohmann::json menus = nlohmann::json::array();
    for (int id :
         { cmd::kResMainFrame,
           cmd::kResDocument,
           cmd::kResModelMenu,
           cmd::kResMoveMenu,
           cmd::kResCustomizeMenu,
           cmd::kResViewContextMenu }) {
        if (const plat::Menu* menu = plat::FindMenu(id))
            menus.push_back({ { "id", id }, { "popups", ItemsJson(menu->popups) } });
    }
    nlohmann::json toolbars = nlohmann::json::array();
    for (const auto& bar : frame.GetToolBars())
        toolbars.push_back(ToolbarJson(*bar));
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& a : plat::FindAccelerators(cmd::kResMainFrame)->keys)
        keys.push_back({ { "keys", AcceleratorText(a) }, { "id", a.command } });

    ecctl::Print({ { "menus", menus },
                   { "toolbars", toolbars },
                   { "accelerators", { { { "id", cmd::kResMainFrame }, { "keys", keys } } } } });
    return 0;
}
