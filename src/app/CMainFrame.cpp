// The main frame: creation of the bars, closing with its refusals, the circuit editor's toolbar
// swap, the window shape rule, the Windows dialog and the frame's own commands.
#include "app/CMainFrame.h"

#include "app/CEcApp.h"
#include "app/CMFCWindowsManagerDialogQEL.h"
#include "app/CToolbarCustomizeDialog.h"
#include "app/barstate.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/Document.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"
#include "platform/ui.h"

#include <algorithm>

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

CMainFrame* CMainFrame::Get()
{
    const plat::App* app = plat::App::Get();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainFrame()) : nullptr;
}

bool CMainFrame::LoadFrame(int resourceId)
{
    if (!plat::MainFrame::LoadFrame(resourceId))
        return false;
    AdjustAspect(0);
    return true;
}

int CMainFrame::OnCreate()
{
    if (plat::MainFrame::OnCreate() == -1)
        return -1;
    if (!m_wndToolBar.Create(*this, plat::kIdMainToolbar, cmd::kResMainToolbar, plat::LoadString(cmd::kStrMainToolbar)))
        return -1;
    if (CreateMenuBarAndLook() == -1)
        return -1;

    // Two plain text panes: the first takes the prompts, the second the idle hook's technique,
    // electrode and port text.
    CreateStatusBar({ { 0, -1, std::string() }, { 0, kStatusPaneWidth, std::string() } });

    m_wndCircuitToolBar.Create(
        *this, kIdCircuitToolbar, cmd::kResCircuitToolbar, plat::LoadString(cmd::kStrCircuitToolbar), false);
    g_iCircuitToolbar = 0;
    m_wndCircuitToolBar.ReplaceWithDropDown(cmd::kCircuitModel, cmd::kResModelMenu, "CircuitsModel");
    m_wndCircuitToolBar.ReplaceWithDropDown(cmd::kCircuitMove, cmd::kResMoveMenu, "Move");
    m_wndCircuitToolBar.ReplaceWithDropDown(cmd::kCircuitRearrange, cmd::kResRearrangeMenu, "ReArrangement");
    return 0;
}

int CMainFrame::CreateMenuBarAndLook()
{
    m_bQuickCustomize = true;
    m_wndToolBar.EnableCustomizeButton(
        cmd::kCustomizeToolbars, plat::LoadString(cmd::kStrCustomize), cmd::kResCustomizeMenu);
    m_wndMenuBar.Create(*this, plat::kIdMenuBar);
    return 0;
}

void CMainFrame::OnClose()
{
    // The settings written from here to the program's end wait once, all together, for a profile
    // lock that another program keeps; what they could not save is said in one box while the
    // window stands (OnDocumentsClosed), or when the close is refused.
    CEcApp* app = CEcApp::GetApp();
    if (app)
        app->BeginExitWrites();
    // The layouts are saved before the running test, so that a refused close has them too.
    if (g_iCircuitToolbar == 0)
        SaveBarStates();
    if (g_iRunning) {
        if (app)
            app->EndExitWrites();
        plat::ShowMessage("Please terminate the present experiment or simulation before closing the application.",
                          "Warning");
        return;
    }
    if (g_iLastTechnique == tech::IMP && g_iCircuitToolbar == 1)
        OnLeaveCircuitEditor();
    if (g_iLastTechnique != tech::CV || g_iCvFitBusy <= 0) {
        plat::MainFrame::OnClose();
        // A close that a document refused goes on as the session.
        if (app && !IsDestroyed())
            app->EndExitWrites();
        return;
    }
    if (app)
        app->EndExitWrites();
    // A CV fit runs on cyclic-voltammetry data: it is stopped instead.
    for (plat::ChildFrame* child : GetChildren()) {
        plat::View* view = child->GetActiveView();
        plat::RouteCommand({ child, view, view ? view->GetDocument() : nullptr }, cmd::kStopRun);
    }
}

void CMainFrame::OnDocumentsClosed()
{
    if (CEcApp* app = CEcApp::GetApp()) {
        app->WriteExitSettings();
        app->SayExitWritesNotSaved();
    }
}

bool CMainFrame::OnCmdMsg(int id)
{
    CMFCToolBarQEL::NoteCommandUsed(id);
    return plat::MainFrame::OnCmdMsg(id);
}

void CMainFrame::RefreshCommandUI()
{
    UpdateCommandUI();
}

void CMainFrame::UpdatePauseButton()
{
    const plat::CommandState state = GetCommandState(cmd::kPauseResume);
    if (plat::FrameHost* host = GetHost())
        host->ApplyCommandStates({ { cmd::kPauseResume, state } });
}

void CMainFrame::RestoreBarStates()
{
    // The application's version flags decide; without the application both layouts are taken.
    const CEcApp* app = CEcApp::GetApp();
    // The options read apply to every toolbar at once.
    plat::ToolbarOptions options = GetToolbarOptions();
    CMFCToolBarQEL::LoadParameters(kBarProfilePrefix, options);
    SetToolbarOptions(options);
    if (!app || app->KeepsSavedLayout())
        m_wndToolBar.LoadState(kBarProfilePrefix);
    if (!app || !app->IsNewVersion())
        m_wndMenuBar.LoadState(kBarProfilePrefix);
}

void CMainFrame::SaveBarStates()
{
    CMFCToolBarQEL::SaveParameters(kBarProfilePrefix, GetToolbarOptions());
    m_wndToolBar.SaveState(kBarProfilePrefix);
    m_wndMenuBar.SaveState(kBarProfilePrefix);
}

bool CMainFrame::CanQuickCustomize(int controlId) const
{
    return m_bQuickCustomize && controlId == plat::kIdMainToolbar;
}

bool CMainFrame::QuickMoveButton(int controlId, int from, int to)
{
    if (!CanQuickCustomize(controlId))
        return false;
    std::vector<plat::ToolbarButton> buttons = m_wndToolBar.GetButtons();
    const int count = static_cast<int>(buttons.size());
    // A separator is no button to take hold of; a drop past the last button (on the customise
    // button) goes to the end.
    if (from < 0 || from >= count || buttons[static_cast<std::size_t>(from)].id == 0 || to < 0)
        return false;
    to = std::min(to, count);
    if (to == from || to == from + 1)
        return true;
    const plat::ToolbarButton moved = buttons[static_cast<std::size_t>(from)];
    buttons.erase(buttons.begin() + from);
    if (to > from)
        --to;
    buttons.insert(buttons.begin() + to, moved);
    m_wndToolBar.SetButtons(std::move(buttons));
    return true;
}

void CMainFrame::AdjustAspect(int flag)
{
    plat::FrameHost* host = GetHost();
    if (!host)
        return;
    const plat::Rect r = host->WindowRect();
    const int w = r.Width();
    const int h = r.Height();
    if (h > w)
        host->SetWindowSize(w, 5 * w / 8);
    else if (flag == 1)
        host->SetWindowSize(8 * h / 5, h);
}

long CMainFrame::OnToolbarCustomize(long wparam)
{
    if (wparam == 0) {
        m_wndToolBar.ConfigureButtons();
        BarsChanged();
    }
    return 1;
}

void CMainFrame::OnEnterEditor()
{
    if (g_iLastTechnique == tech::CV || g_iLastTechnique == tech::LSV) {
        g_iMechanismRequest = 1;
    } else if (g_iLastTechnique == tech::IMP) {
        g_iEditorMode = 1;
        g_iCircuitToolbar = 1;
        OnSwapToolbars();
    }
}

void CMainFrame::OnLeaveCircuitEditor()
{
    if (g_iLastTechnique == tech::IMP && g_iCircuitBusy) {
        // A running circuit fit is asked to end; the editor stays.
        g_iCircuitBusy = 0;
        g_iCircuitExitRequest = 1;
        return;
    }
    g_iCircuitToolbar = 0;
    OnSwapToolbars();
    g_iEditorMode = 0;
    g_iReturnToPresentPlot = 1;
}

void CMainFrame::OnSwapToolbars()
{
    g_iToolbarRefresh = 0;
    ShowControlBar(plat::kIdMainToolbar, g_iCircuitToolbar == 0);
    ShowControlBar(kIdCircuitToolbar, g_iCircuitToolbar == 1);
    m_bQuickCustomize = g_iCircuitToolbar == 0;
    if (g_iCircuitToolbar == 1)
        AdjustAspect(1);
}

void CMainFrame::OnCustomizeToolbars()
{
    CToolbarCustomizeDialog dialog(*this);
    m_pCustomizeDialog = &dialog;
    dialog.DoModal();
    m_pCustomizeDialog = nullptr;
    OnToolbarCustomize(0);
}

void CMainFrame::OnUpdateCustomizeToolbars(plat::CmdUI* pCmdUI)
{
    pCmdUI->Enable(g_iCircuitToolbar == 0);
}

void CMainFrame::OnWindowManager()
{
    CMFCWindowsManagerDialogQEL dialog(*this);
    dialog.DoModal();
}

void CMainFrame::OnNextWindow()
{
    MDINext();
}

void CMainFrame::OnPreviousWindow()
{
    MDIPrev();
}

void CMainFrame::OnUpdateContextHelp(plat::CmdUI*)
{ }

void CMainFrame::OnUpdateBarToggle(plat::CmdUI* pCmdUI)
{
    pCmdUI->SetCheck(1);
    pCmdUI->Enable(false);
}

const plat::CommandMap& CMainFrame::GetCommandMap() const
{
    static const plat::CommandMap map(
        plat::MainFrame::GetCommandMap(),
        {
            plat::OnCommand(cmd::kEnterEditor, &CMainFrame::OnEnterEditor),
            plat::OnCommand(cmd::kLeaveCircuitEditor, &CMainFrame::OnLeaveCircuitEditor),
            plat::OnCommand(cmd::kSwapToolbars, &CMainFrame::OnSwapToolbars),
            plat::OnCommand(cmd::kCustomizeToolbars, &CMainFrame::OnCustomizeToolbars),
            plat::OnUpdateUI(cmd::kCustomizeToolbars, &CMainFrame::OnUpdateCustomizeToolbars),
            plat::OnCommand(cmd::kWindowManager, &CMainFrame::OnWindowManager),
            plat::OnCommand(cmd::kNextWindow, &CMainFrame::OnNextWindow),
            plat::OnCommand(cmd::kPreviousWindow, &CMainFrame::OnPreviousWindow),
            plat::OnUpdateUI(plat::kCmdContextHelp, &CMainFrame::OnUpdateContextHelp),
            plat::OnUpdateUI(plat::kIdMainToolbar, &CMainFrame::OnUpdateBarToggle),
            plat::OnUpdateUI(plat::kIdStatusBar, &CMainFrame::OnUpdateBarToggle),
        });
    return map;
}
