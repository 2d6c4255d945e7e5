// The main window: the menu bar, the main toolbar, the equivalent-circuit toolbar and the status
// bar with two text panes; document windows as tabs. It refuses to close while an experiment or
// simulation runs, swaps the main toolbar for the equivalent-circuit toolbar while the circuit
// editor is active, saves and restores the bar layouts in the INI profile, routes help to the
// compiled or the older help format, and offers the Windows dialog.
#pragma once

#include "app/CMFCMenuBarQEL.h"
#include "app/CMFCToolBarQEL.h"
#include "platform/MainFrame.h"

class CToolbarCustomizeDialog;

class CMainFrame : public plat::MainFrame
{
public:
    static constexpr int kIdCircuitToolbar = 412;
    /// Width of the status bar's second pane (technique, electrodes, port), in pixels.
    static constexpr int kStatusPaneWidth = 320;

    CMainFrame();
    ~CMainFrame() override;

    /// The application's main frame, or null when it is none of ours.
    static CMainFrame* Get();

    /// The platform's loading, then the window shape rule (AdjustAspect with 0).
    bool LoadFrame(int resourceId);
    int OnCreate() override;
    void OnClose() override;
    /// The application writes its settings (CEcApp::WriteExitSettings) and says in one box over
    /// the window what the exit could not save.
    void OnDocumentsClosed() override;

    /// Counts the command's use (kept with the toolbar parameters), then routes as the platform.
    bool OnCmdMsg(int id) override;

    // ---- Help ----
    void WinHelp(unsigned long data, unsigned command) override;
    void HtmlHelp(unsigned long data, unsigned command) override;
    /// Shows a help context in the help format in use.
    void ShowHelpTopic(unsigned long topic);

    // ---- Services of the run commands ----
    /// An update pass now, so that buttons and panes show a new state at once.
    void RefreshCommandUI();
    /// Shows the Pause / Resume button's new state.
    void UpdatePauseButton();

    // ---- Bar layouts ----
    /// Start-up: the toolbar parameters; the main toolbar's layout unless the version changed;
    /// the menu bar's layout unless the version is new.
    void RestoreBarStates();
    /// The toolbar parameters, the main toolbar and the menu bar under "MFCToolBar_".
    void SaveBarStates();
    /// Taller than wide: the height becomes 5/8 of the width. Otherwise, with flag 1, the width
    /// becomes 8/5 of the height. The position stays.
    void AdjustAspect(int flag);
    /// The end of a toolbar customisation (wparam 0): the buttons are configured again and
    /// every toolbar lays itself out. Returns 1.
    long OnToolbarCustomize(long wparam);

    CMFCToolBarQEL& MainToolBar() { return m_wndToolBar; }
    CMFCToolBarQEL& CircuitToolBar() { return m_wndCircuitToolBar; }
    CMFCMenuBarQEL& MenuBar() { return m_wndMenuBar; }
    /// The main toolbar's buttons move with Alt and the mouse, except while the circuit toolbar
    /// stands in its place.
    bool CanQuickCustomize(int controlId) const override;
    /// Moves a button of the main toolbar; its customise button stays at the end.
    bool QuickMoveButton(int controlId, int from, int to) override;

    // ---- Commands ----
    void OnEnterEditor();
    void OnLeaveCircuitEditor();
    void OnSwapToolbars();
    void OnCustomizeToolbars();
    void OnUpdateCustomizeToolbars(plat::CmdUI* pCmdUI);
    void OnWindowManager();
    void OnNextWindow();
    void OnPreviousWindow();
    void OnUpdateContextHelp(plat::CmdUI* pCmdUI);
    void OnUpdateBarToggle(plat::CmdUI* pCmdUI);

protected:
    const plat::CommandMap& GetCommandMap() const override;

private:
    int CreateMenuBarAndLook();

    CMFCToolBarQEL m_wndCircuitToolBar;
    CMFCMenuBarQEL m_wndMenuBar;
    CMFCToolBarQEL m_wndToolBar;
    CToolbarCustomizeDialog* m_pCustomizeDialog = nullptr; ///< the customisation dialog while open
    bool m_bQuickCustomize = false;
};
