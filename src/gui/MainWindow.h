// The main window: a QMainWindow that shows a plat::MainFrame. Menus, toolbars (drop-down
// buttons as QToolButtons with a menu) and the status panes are built from the frame's command
// tables; every action goes back to the frame's command routing. A toolbar wider than the
// window goes on in further rows below it, so that no button hides behind an overflow arrow; a
// floating toolbar holds its buttons in rows that fit the screen, in a window that covers at most
// half of it, placed where the menu bar stays uncovered.
// The toolbars follow the frame's toolbar options (tooltips, the shortcut key in a tooltip, large
// buttons), and a button of a bar the frame lets be customised moves where Alt and the mouse drag
// it. Document windows are tabs of a QMdiArea (tabs on top, no icons, maximised); a middle click
// on a tab asks the window to close through the frame's refusal hook. Keys of the accelerator
// table become commands.
#pragma once

#include "platform/frontend.h"

#include <QMainWindow>

#include <map>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidgetAction;

namespace plat {
struct MenuItem;
} // namespace plat

namespace gui {

class ViewWidget;

class MainWindow
    : public QMainWindow
    , public plat::FrameHost
{
    Q_OBJECT

public:
    explicit MainWindow(plat::MainFrame& frame);
    ~MainWindow() override;

    plat::MainFrame& Frame() const { return m_frame; }
    QMdiArea* MdiArea() const { return m_mdi; }
    /// The tab bar of the document windows (nullptr before the first document).
    QTabBar* TabBar() const;
    ViewWidget* ViewWidgetOf(const plat::ChildFrame& child) const;
    QMdiSubWindow* SubWindowOf(const plat::ChildFrame& child) const;
    /// The first row of a toolbar.
    QToolBar* ToolBarOf(int controlId) const;
    /// The bars that hold a toolbar's buttons, in order: the first row and the rows after it, or
    /// the rows inside a floating toolbar's window.
    std::vector<QToolBar*> ToolBarRows(int controlId) const;
    /// The first toolbar action of the command, nullptr when no toolbar has it.
    QAction* ToolbarAction(int id) const;
    /// The widget of a toolbar button (a QToolButton), nullptr when none.
    QToolButton* ToolbarButton(int id) const;
    /// The status pane, nullptr when there is none.
    QLabel* Pane(int index) const;

    // FrameHost
    void RebuildBars() override;
    void ShowBar(int controlId, bool show) override;
    void SetTitle(const std::string& title) override;
    void SetPaneText(int index, const std::string& text) override;
    void ApplyCommandStates(const std::map<int, plat::CommandState>& states) override;
    void ChildAdded(plat::ChildFrame& child) override;
    void ChildRemoved(plat::ChildFrame& child) override;
    void ChildActivated(plat::ChildFrame& child) override;
    void ChildTitleChanged(plat::ChildFrame& child) override;
    void Show() override;
    void Destroy() override;
    bool GetBarPlacement(int controlId, plat::BarPlacement& placement) const override;
    bool SetBarPlacement(int controlId, const plat::BarPlacement& placement) override;
    plat::Rect WindowRect() const override;
    void SetWindowSize(int width, int height) override;
    void RestoreIfMinimized() override;
    bool GrabClientArea(std::vector<std::uint32_t>& pixels, int& width, int& height) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// At the first show the menu bar has its place: a floating toolbar placed over it before
    /// moves below it.
    void showEvent(QShowEvent* event) override;
    /// Files dropped on the frame open as documents, each through the application's open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* BuildMenu(const plat::MenuItem& popup, QWidget* parent);
    /// Before a menu shows: the recent files in place of their entry, the states of its items.
    void PrepareMenu(QMenu* menu);
    QAction* CommandAction(int id, const QString& text, QObject* parent);
    void BuildToolBar(QToolBar* bar, int controlId);
    /// Spreads a toolbar docked at the top or the bottom over as many rows as the window's width
    /// needs, and a floating one over rows that fit its screen; an upright one keeps its buttons
    /// in one bar.
    void WrapToolBar(int controlId);
    /// Takes the rows after the first away, their buttons back on the first.
    void UnwrapToolBar(int controlId);
    /// Puts the buttons of a floating toolbar into rows inside its window, each row at most as
    /// wide as fits half the screen's width (the whole width when half would make the bar taller
    /// than half the screen).
    void LayFloatingRows(int controlId);
    /// Floats the bar with its top left corner at rect's (screen coordinates), or below the menu
    /// bar when rect is empty or inverted; its rows give its size, and it is placed as
    /// PlaceFloatingBar places it, off the menu bar.
    void FloatToolBar(int controlId, const plat::Rect& rect);
    /// Sizes a floating bar to its rows with its top left corner at topLeft, moved into the room
    /// for windows of the screen that shows most of it (else the window's) and, with offMenu,
    /// below the menu bar when it would cover it.
    void PlaceFloatingBar(QToolBar* bar, const QPoint& topLeft, bool offMenu);
    /// The menu bar's rectangle on the screen; empty when it is hidden.
    QRect MenuBarOnScreen() const;
    /// Remembers the rectangle the bar has now as its last floating or docked one.
    void NoteBarRect(int controlId) const;
    void BuildStatusBar();
    void WatchTabBar();
    plat::ChildFrame* ChildOfTab(int index) const;
    bool HandleAccelerator(QObject* watched, QEvent* event);
    /// The toolbar a widget belongs to (a row or a button on one), 0 when none.
    int ToolbarOfWidget(const QObject* object) const;
    /// The place of an action among all the buttons of a toolbar's rows, -1 when it has none.
    int ButtonIndex(int controlId, const QAction* action) const;
    /// Where a button dropped at a screen point goes: the index of the button it lands before,
    /// the bar's count past the last; -1 off the bar.
    int DropIndex(int controlId, const QPoint& global) const;
    /// Alt and the left button take hold of a button, the release puts it down; true when the
    /// event was the drag's.
    bool HandleButtonDrag(QObject* watched, QEvent* event);

    plat::MainFrame& m_frame;
    QMdiArea* m_mdi;
    std::map<plat::ChildFrame*, QMdiSubWindow*> m_subWindows;
    std::vector<QMdiSubWindow*> m_tabOrder;
    std::map<int, QToolBar*> m_toolbars;
    std::map<int, std::vector<QToolBar*>> m_moreRows; ///< the rows after the first of each toolbar
    /// A floating toolbar's one item: the widget that holds its rows (m_moreRows), by toolbar.
    std::map<int, QWidgetAction*> m_floatPanels;
    int m_wrappedWidth = 0;                            ///< the window width the rows were made for
    /// Each toolbar's last floating and docked rectangles and docked length, as placements keep them.
    mutable std::map<int, plat::BarPlacement> m_barRects;
    std::vector<QLabel*> m_panes;
    std::vector<QMenu*> m_menus;
    QTabBar* m_watchedTabBar = nullptr;
    bool m_removing = false;
    bool m_destroyed = false;
    bool m_shown = false; ///< the window has been shown once
    int m_dragBar = 0;   ///< the toolbar of the button held with Alt, 0 when none
    int m_dragFrom = -1; ///< the held button's index
};

} // namespace gui
