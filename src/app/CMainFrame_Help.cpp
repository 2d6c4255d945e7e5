// Help routing of the main frame: compiled help or the older format, whichever the application
// uses, with a box when a request arrives in the other format or the help file is missing.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "platform/App.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <iterator>

namespace {

// Menu resources: a context request for one of them opens the contents of the older help.
constexpr unsigned long kMenuContexts[] = { 284, 285, 286, 287, 288, 421, 434, 473, 511, 539, 707, 737, 738, 884 };

int UsesOldHelp()
{
    const CEcApp* app = CEcApp::GetApp();
    return app ? app->GetUseOldHelp() : 0;
}

std::string HelpFilePath()
{
    const plat::App* app = plat::App::Get();
    return app ? app->GetHelpFilePath() : std::string();
}

} // namespace

void CMainFrame::HtmlHelp(unsigned long data, unsigned command)
{
    const std::string path = HelpFilePath();
    if (!plat::FileExists(path)) {
        plat::ShowMessage("Cannot find the " + path
                              + " Help file. Check to see that the file exists on your disk. If it doesn't, you "
                                "need to reinstall it.",
                          "Help");
        return;
    }
    if (UsesOldHelp()) {
        plat::ShowAppMessage("Error - CMainFrame::HtmlHelp redirected to WinHelp");
        WinHelp(data, command);
        return;
    }
    plat::MainFrame::HtmlHelp(data, command);
}

void CMainFrame::WinHelp(unsigned long data, unsigned command)
{
    if (!UsesOldHelp()) {
        plat::ShowAppMessage("Error - CMainFrame::WinHelp redirected to htmlhelp\n");
        HtmlHelp(data, command);
        return;
    }
    if (command == plat::HELP_CONTEXT
        && std::find(std::begin(kMenuContexts), std::end(kMenuContexts), data & 0xFFFF) != std::end(kMenuContexts)) {
        data = 0;
        command = plat::HELP_FINDER;
    }
    plat::MainFrame::WinHelp(data, command);
}

void CMainFrame::ShowHelpTopic(unsigned long topic)
{
    if (UsesOldHelp())
        WinHelp(topic, plat::HELP_CONTEXT);
    else
        HtmlHelp(topic, plat::HH_HELP_CONTEXT);
}
