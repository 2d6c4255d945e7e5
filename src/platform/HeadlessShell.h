// A front end without windows: it hosts the application, its main frame and the document
// windows in memory, so that tests (and unattended tools) start the application, send
// commands, run the idle pass, size windows, press keys, click and draw views into a
// RecordingDC, and read back what a screen would show (titles, panes, tabs, button states).
#pragma once

#include "platform/View.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"
#include "platform/keys.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class App;
class MainFrame;

class HeadlessShell
    : public FrontEnd
    , public FrameHost
{
public:
    /// Installs itself as the front end; the destructor removes it.
    HeadlessShell();
    ~HeadlessShell() override;
    HeadlessShell(const HeadlessShell&) = delete;
    HeadlessShell& operator=(const HeadlessShell&) = delete;

    /// Start-up with the program's arguments; false when InitInstance fails (ExitInstance has
    /// then run, as after a failed start of the program).
    bool Start(App& app, std::vector<std::string> args = {});
    /// Exit after the loop: ExitInstance's code.
    int Exit();
    App& GetApp() const { return *m_app; }
    MainFrame& Frame() const;

    // ---- What the user does ----

    /// A command from the menu or a toolbar button (ignored when disabled).
    bool Command(int id);
    /// The command's state as a menu opening now would show it.
    CommandState State(int id);
    /// One idle pass (nothing while PumpMessages runs).
    void Idle();
    /// A key: an accelerator sends its command, any other key goes to the active view.
    void Key(int vk, unsigned modifiers = kModNone);
    void Mouse(View& view, MouseMsg msg, Point client, unsigned flags = 0, int wheelDelta = 0);
    /// Sizes a document window's client area.
    void Resize(ChildFrame& child, int cx, int cy);
    /// The client size that new document windows get.
    void SetClientSize(int cx, int cy) { m_clientSize = { cx, cy }; }
    /// Where client areas sit on the screen.
    void SetClientOrigin(Point origin) { m_origin = origin; }
    /// Where the main window is (what a main frame reads as its window rectangle).
    void SetWindowRect(Rect rect) { m_window = rect; }
    /// The command the next popup menu answers with (0: dismissed).
    void QueuePopupAnswer(int id) { m_popupAnswers.push_back(id); }

    /// Draws the view on a RecordingDC of its client size; the drawing's log.
    std::vector<std::string> Paint(View& view);
    /// Draws every view that asked for a draw; the number drawn.
    int PaintPending();

    // ---- What a screen would show ----

    const std::string& Title() const { return m_title; }
    std::string PaneText(int index) const;
    /// The document windows in tab order.
    std::vector<ChildFrame*> Tabs() const;
    ChildFrame* ActiveTab() const { return m_activeTab; }
    /// States the last update pass handed over.
    const std::map<int, CommandState>& AppliedStates() const { return m_applied; }
    bool BarVisible(int controlId) const;
    int Rebuilds() const { return m_rebuilds; }
    bool Shown() const { return m_shown; }
    bool Destroyed() const { return m_destroyed; }
    bool QuitPosted() const { return m_quit; }
    /// The popups shown by TrackPopupMenu, with their screen points and the states they showed.
    struct PopupShown
    {
        MenuItem popup;
        Point screen;
        std::map<int, CommandState> states;
    };
    const std::vector<PopupShown>& Popups() const { return m_popups; }

    // FrontEnd
    FrameHost* CreateFrameHost(MainFrame& frame) override;
    void Quit(int exitCode) override;

    // FrameHost
    void RebuildBars() override;
    void ShowBar(int controlId, bool show) override;
    void SetTitle(const std::string& title) override;
    void SetPaneText(int index, const std::string& text) override;
    void ApplyCommandStates(const std::map<int, CommandState>& states) override;
    void ChildAdded(ChildFrame& child) override;
    void ChildRemoved(ChildFrame& child) override;
    void ChildActivated(ChildFrame& child) override;
    void ChildTitleChanged(ChildFrame& child) override;
    void Show() override;
    void Destroy() override;
    bool GetBarPlacement(int controlId, BarPlacement& placement) const override;
    bool SetBarPlacement(int controlId, const BarPlacement& placement) override;
    Rect WindowRect() const override { return m_window; }
    void SetWindowSize(int width, int height) override;

private:
    class ViewSlot;

    App* m_app = nullptr;
    MainFrame* m_frame = nullptr;
    std::map<View*, std::unique_ptr<ViewSlot>> m_views;
    std::vector<ChildFrame*> m_tabs;
    ChildFrame* m_activeTab = nullptr;
    std::string m_title;
    std::map<int, std::string> m_panes;
    std::map<int, bool> m_barVisible;
    std::map<int, BarPlacement> m_placements;
    std::map<int, CommandState> m_applied;
    std::deque<int> m_popupAnswers;
    std::vector<PopupShown> m_popups;
    Size m_clientSize{ 800, 600 };
    Point m_origin;
    Rect m_window{ 0, 0, 1024, 768 };
    int m_rebuilds = 0;
    bool m_shown = false;
    bool m_destroyed = false;
    bool m_quit = false;
};

} // namespace plat
