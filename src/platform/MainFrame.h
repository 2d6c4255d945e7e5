// The main frame: menu bar, toolbars, status bar and the tabbed document windows. It routes
// every command along itself, the active child frame, that frame's view and document, and the
// application, runs the update pass that enables and checks menu items and toolbar buttons,
// translates accelerator keys and routes help. A front end mirrors it on screen (FrameHost).
#pragma once

#include "platform/CmdTarget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class ChildFrame;
class FrameHost;
struct AcceleratorTable;
struct Menu;
struct MenuItem;

struct ToolbarButton
{
    int id = 0;            ///< command; 0 is a separator
    bool dropDown = false; ///< the button sends its command, its arrow opens menuId
    int menuId = 0;        ///< the drop-down menu resource (its first popup); 0 or missing: no entries
    std::string text;      ///< label; empty: the command's tooltip
    bool showText = false; ///< a text button (no image)
};

struct ToolBar
{
    int controlId = 0;
    int resourceId = 0;
    std::string title;
    std::vector<ToolbarButton> buttons;
    bool visible = true;

    /// Index of the command's button, -1 when the bar has none.
    int CommandToIndex(int id) const;
};

/// What every toolbar of a frame follows: tooltips on its buttons, the shortcut key of a button's
/// command in its tooltip, large buttons.
struct ToolbarOptions
{
    bool tooltips = true;
    bool shortcutKeys = true;
    bool largeIcons = false;

    bool operator==(const ToolbarOptions&) const = default;
};

struct StatusPane
{
    int id = 0;     ///< 0: a plain text pane; else its text comes from the update pass
    int width = -1; ///< pixels; -1 stretches
    std::string text;
};

/// Help commands of WinHelp and of HtmlHelp.
constexpr unsigned HELP_CONTEXT = 1;
constexpr unsigned HELP_QUIT = 2;
constexpr unsigned HELP_INDEX = 3;
constexpr unsigned HELP_FINDER = 11;
constexpr unsigned HH_DISPLAY_TOC = 1;
constexpr unsigned HH_HELP_CONTEXT = 15;

class MainFrame : public CmdTarget
{
public:
    MainFrame();
    ~MainFrame() override;

    // ---- Creation and closing ----

    /// Takes menu, accelerators and title (string resourceId, up to its first "\n") of the
    /// resource, runs OnCreate and makes the window. False when OnCreate fails.
    bool LoadFrame(int resourceId);
    /// Builds the bars; 0 on success, -1 fails the creation.
    virtual int OnCreate();
    /// The user asks the main window to close. The default asks every document to save,
    /// closes them, and destroys the window when no document window is left, after
    /// OnDocumentsClosed.
    virtual void OnClose();
    /// Every document window of a close has gone and the main window is about to: what the
    /// application keeps at its end can still be said over the window.
    virtual void OnDocumentsClosed() { }
    void ShowWindow();
    /// Destroys the document windows without asking, then the main window; the application's
    /// event loop ends. A window whose view is inside a draw stays, and so does the frame.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }
    int GetResourceId() const { return m_resourceId; }

    /// The title shown: the frame's text and " - " with the active document's title.
    const std::string& GetWindowText() const { return m_title; }
    /// Sets the frame's text, which the active document's title follows.
    void SetWindowText(const std::string& title);
    /// Renews the title: the application title, and " - " with the active document's title.
    virtual void OnUpdateFrameTitle();

    // ---- Bars ----

    /// A toolbar from a toolbar resource; nullptr when the resource is missing or the id taken.
    ToolBar* CreateToolBar(int controlId, int resourceId, const std::string& title, bool visible = true);
    ToolBar* GetToolBar(int controlId);
    const std::vector<std::unique_ptr<ToolBar>>& GetToolBars() const { return m_toolbars; }
    void ShowControlBar(int controlId, bool show);
    bool IsControlBarVisible(int controlId) const;
    /// Tells the window that buttons, menus or panes changed.
    void BarsChanged();
    void CreateStatusBar(std::vector<StatusPane> panes);
    bool HasStatusBar() const { return m_hasStatusBar; }
    const std::vector<StatusPane>& GetStatusPanes() const { return m_panes; }
    /// Sets a pane's text; a text that differs from the pane's is recorded (plat::ShownRecord).
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    const ToolbarOptions& GetToolbarOptions() const { return m_toolbarOptions; }
    /// Sets the options; the window lays its toolbars out again when they changed.
    void SetToolbarOptions(const ToolbarOptions& options);
    /// Quick customisation: whether a button of the bar may be moved with Alt and the mouse now.
    virtual bool CanQuickCustomize(int controlId) const
    {
        (void)controlId;
        return false;
    }
    /// Quick customisation's move: the bar's button at index from goes before the button at
    /// index to (past the last one: to the end). False when the bar cannot be customised now or
    /// the indices name no button that moves.
    virtual bool QuickMoveButton(int controlId, int from, int to)
    {
        (void)controlId;
        (void)from;
        (void)to;
        return false;
    }

    // ---- Menus and accelerators ----

    /// The menu on the bar: the active child's template menu, else the frame's own.
    const Menu* GetCurrentMenu() const;
    const AcceleratorTable* GetCurrentAccelerators() const;
    /// The command of an accelerator key of the current table, 0 when none.
    int TranslateAccelerator(int vk, unsigned modifiers) const;
    /// Sends the command of an accelerator key; false when the key is none.
    bool PreTranslateKey(int vk, unsigned modifiers);

    // ---- Document windows ----

    ChildFrame* MDIGetActive() const { return m_active; }
    void MDIActivate(ChildFrame* child);
    void MDINext();
    void MDIPrev();
    /// The document windows in the order they were made (the order of the tabs).
    std::vector<ChildFrame*> GetChildren() const;

    // ---- Commands ----

    /// Frame, active child frame, its view, its document, the application.
    std::vector<CmdTarget*> GetCommandRoute() const;
    /// Runs a command as the menu, a toolbar button or an accelerator would: a disabled
    /// command is ignored (false). In context-help mode the command's help is shown instead.
    bool SendCommand(int id);
    /// Runs a command whatever its state; false when nobody handles it.
    bool RouteCommand(int id);
    CommandState GetCommandState(int id);
    /// The idle pass: the state of every button of the visible toolbars and of every pane
    /// with an id, handed to the window.
    void UpdateCommandUI();
    /// The states of a popup's own entries, when it opens.
    std::map<int, CommandState> UpdateMenuPopup(const MenuItem& popup);
    /// The state last computed for the command by either pass; nullptr when none was.
    const CommandState* GetLastState(int id) const;

    // ---- Help ----

    /// Shows help in the application's help format (HtmlHelp or WinHelp); command is a WinHelp
    /// command (HELP_CONTEXT with a context, HELP_FINDER or HELP_INDEX for the contents).
    void ShowHelp(unsigned long data, unsigned command);
    virtual void WinHelp(unsigned long data, unsigned command);
    virtual void HtmlHelp(unsigned long data, unsigned command);
    bool InContextHelpMode() const { return m_contextHelp; }
    void CancelContextHelp() { m_contextHelp = false; }

    // ---- For the front end ----

    FrameHost* GetHost() const { return m_host; }
    /// Detaches the window (the front end calls it before it destroys the window itself).
    void SetHost(FrameHost* host) { m_host = host; }
    void OnChildTitleChanged(ChildFrame& child);

protected:
    const CommandMap& GetCommandMap() const override;
    void OnHelp();
    void OnHelpFinder();
    void OnHelpIndex();
    void OnContextHelp();

private:
    friend class ChildFrame;
    friend class DocTemplate;

    void AddChild(std::unique_ptr<ChildFrame> child);
    /// Destroys the child; the most recently active other child becomes active.
    void RemoveChild(ChildFrame* child);
    void MDIStep(int step);
    int CurrentMenuId() const;
    void NoteMenuChange();
    void Remember(const std::map<int, CommandState>& states);

    int m_resourceId = 0;
    std::string m_appTitle;
    std::string m_title;
    FrameHost* m_host = nullptr;
    bool m_destroyed = false;
    bool m_contextHelp = false;
    std::vector<std::unique_ptr<ToolBar>> m_toolbars;
    ToolbarOptions m_toolbarOptions;
    std::vector<StatusPane> m_panes;
    bool m_hasStatusBar = false;
    std::vector<std::unique_ptr<ChildFrame>> m_children;
    std::vector<ChildFrame*> m_activation; ///< most recently active last
    ChildFrame* m_active = nullptr;
    int m_shownMenuId = 0;
    std::map<int, CommandState> m_lastStates;
};

} // namespace plat
