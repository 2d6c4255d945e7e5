/*
 * Registers a small set of strings, menus, toolbar and keys and starts an application with a main
 * frame and blank white documents on top of them. InitInstance drives the start: the resources go
 * in first, because the template and the frame refer to them by number, then the frame is loaded
 * and handed to the application, and the command line is processed before the window shows.
 * Commands reach the handlers through command maps, each built on its base class's map.
 */
#include "gui/PlaceholderApp.h"

#include "platform/ChildFrame.h"
#include "platform/CommandLineInfo.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/keys.h"
#include "platform/ui.h"

namespace gui {

namespace {

// These numbers tie the registrations to their users: LoadFrame takes kFrameRes, the document
// template kDocRes and CreateToolBar kToolbarRes. A number changed in one place only would leave
// its user without a resource.
constexpr int kFrameRes = 128;
constexpr int kDocRes = 738;
constexpr int kToolbarRes = 358;

void RegisterPlaceholderResources()
{
    using plat::Item;
    using plat::Popup;
    using plat::Separator;
    plat::RegisterString(kFrameRes, "EcStudio");
    plat::RegisterString(plat::kCmdFileNew, "Create a new document\nNew");
    plat::RegisterString(plat::kCmdFileOpen, "Open an existing document\nOpen");
    plat::RegisterString(plat::kCmdFileClose, "Close the active document\nClose");
    plat::RegisterString(plat::kCmdAppExit, "Quit the application\nExit");
    plat::RegisterString(plat::kCmdAppAbout, "Display program information\nAbout");
    const auto view = Popup("&View",
                            {
                                Item(plat::kIdMainToolbar, "&Toolbar"),
                                Item(plat::kIdStatusBar, "&Status Bar"),
                            });
    const auto help = Popup("&Help", { Item(plat::kCmdAppAbout, "&About EcStudio...") });
    // The File menu of the document windows adds Close.
    const auto file = [](bool close) {
        plat::MenuItem popup = Popup("&File",
                                     {
                                         Item(plat::kCmdFileNew, "&New\tCtrl+N"),
                                         Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                                         Separator(),
                                         Item(plat::kCmdFileMruFirst, "Recent File"),
                                         Separator(),
                                         Item(plat::kCmdAppExit, "E&xit"),
                                     });
        // Close lands after the first separator, directly before the recent files entry. Its
        // position depends on that entry being in the list above.
        if (close)
            popup.InsertBefore(plat::kCmdFileMruFirst, Item(plat::kCmdFileClose, "&Close\tCtrl+W"));
        return popup;
    };
    plat::RegisterMenu({ kFrameRes, { file(false), view, help } });
    plat::RegisterMenu({ kDocRes, { file(true), view, help } });
    plat::RegisterToolbar({ kToolbarRes, { plat::kCmdFileNew, plat::kCmdFileOpen, 0, plat::kCmdAppAbout } });
    const std::vector<plat::Accelerator> keys{
        { 'N', plat::kModCtrl, plat::kCmdFileNew },
        { 'O', plat::kModCtrl, plat::kCmdFileOpen },
    };
    plat::RegisterAccelerators({ kFrameRes, keys });
    // A copy, so that Ctrl+W is added for document windows only and the frame's own table keeps
    // just Ctrl+N and Ctrl+O.
    auto docKeys = keys;
    docKeys.push_back({ 'W', plat::kModCtrl, plat::kCmdFileClose });
    plat::RegisterAccelerators({ kDocRes, docKeys });
}

class PlaceholderDoc : public plat::Document
{ };

class PlaceholderView : public plat::View
{
public:
    void OnDraw(plat::DrawContext& dc) override
    {
        const plat::Size size = GetClientSize();
        dc.FillRect({ 0, 0, size.cx, size.cy }, plat::SolidBrush(plat::RGB(255, 255, 255)));
    }
};

class PlaceholderMainFrame : public plat::MainFrame
{
public:
    int OnCreate() override
    {
        // A toolbar that can't be made ends the creation with -1, before a status bar exists.
        if (!CreateToolBar(plat::kIdMainToolbar, kToolbarRes, "Main Toolbar"))
            return -1;
        CreateStatusBar({ { 0, -1, "Ready" }, { 0, 160, "" } });
        return 0;
    }

protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        // Built once, at the first call, and shared by later calls. Both bar items lead to the
        // same handler, which treats them alike.
        static const plat::CommandMap map(
            MainFrame::GetCommandMap(),
            {
                plat::OnUpdateUI(plat::kIdMainToolbar, &PlaceholderMainFrame::OnUpdateBar),
                plat::OnUpdateUI(plat::kIdStatusBar, &PlaceholderMainFrame::OnUpdateBar),
            });
        return map;
    }
    // The bars stay: their items show checked and disabled.
    void OnUpdateBar(plat::CmdUI* pCmdUI)
    {
        pCmdUI->SetCheck(1);
        pCmdUI->Enable(false);
    }
};

} // namespace

bool PlaceholderApp::InitInstance()
{
    // Must come before the template and LoadFrame, which look for these numbers.
    RegisterPlaceholderResources();
    LoadStdProfileSettings(8);
    AddDocTemplate(plat::DocTemplate::Make<PlaceholderDoc, plat::ChildFrame, PlaceholderView>(
        kDocRes, "\n\nEcStudio\nAll Files (*.*)\n"));
    auto frame = std::make_unique<PlaceholderMainFrame>();
    if (!frame->LoadFrame(kFrameRes))
        return false;
    // The application owns the frame from here on. The local pointer is empty after the move, so
    // the window is reached through GetMainFrame below.
    SetMainFrame(std::move(frame));
    plat::CommandLineInfo info;
    ParseCommandLine(info);
    // A command line that can't be carried out ends the start before the window has been shown.
    if (!ProcessShellCommand(info))
        return false;
    GetMainFrame()->ShowWindow();
    return true;
}

const plat::CommandMap& PlaceholderApp::GetCommandMap() const
{
    static const plat::CommandMap map(App::GetCommandMap(),
                                      {
                                          plat::OnCommand(plat::kCmdAppAbout, &PlaceholderApp::OnAbout),
                                      });
    return map;
}

void PlaceholderApp::OnAbout()
{
    plat::ShowAppMessage("EcStudio\nElectrochemical instrument control and data analysis.");
}

} // namespace gui
