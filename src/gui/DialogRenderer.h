// Shows any plat::Dialog as a QDialog built from its declaration: labelled rows for edits,
// lists, trees (with buttons and lines) and read-outs, group boxes, radio groups, check boxes and
// buttons, in the declared tab order. A dialog whose controls all carry template positions is
// laid out at them (dialog units of the window's font); any other in as many columns as keep it
// within the screen's available height, and behind scroll bars when even that does not fit (the
// window is never larger than the screen). The widgets' events go through a plat::DialogDriver,
// so the handlers, the exchange and its checks run exactly as headless; after every call into the
// dialog the widgets are set from the dialog's control state again. Controls declared in table
// columns stand in a grid under their column heads. A list or tree the dialog asks to show its
// rows is as tall as they are (the screen allowing: else as tall as the rest of the window leaves
// room for, and it scrolls); a control in another's place shares its cell and size. Each control's
// widget is named "ctl_<id>" and its label "label_<id>", so tests can find them.
#pragma once

#include "platform/Dialog.h"
#include "platform/DialogDriver.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QDialog;
class QFormLayout;
class QGridLayout;
class QLabel;
class QTimer;
class QTreeWidget;
class QWidget;

namespace gui {

class DialogRenderer : public QObject
{
    Q_OBJECT

public:
    explicit DialogRenderer(plat::Dialog& dialog, QWidget* parent = nullptr);
    ~DialogRenderer() override;

    /// The dialog window (owned by the renderer).
    QDialog* Window() const { return m_window; }
    plat::DialogDriver& Driver() { return m_driver; }

    /// Opens the dialog (OnInitDialog) and sets the widgets, without showing the window.
    void Open();
    /// Opens the dialog and runs it modally; returns its end code.
    int Exec();

    /// The widget name of a control.
    static QString ObjectName(int id);

    /// Sets the widgets from the control state again (modeless windows the caller changed).
    void Refresh() { Sync(); }

    /// Sets the widgets of every dialog whose code is running (a long handler that moves a
    /// progress bar and pumps messages) from their control state. A window also takes its
    /// dialog's state when a box, a chooser or another dialog opens over it.
    static void SyncBusy();

    /// Called by the window: Enter/OK and Escape/close box.
    void PressOk();
    void PressCancel();

private:
    struct Item
    {
        int index = -1; ///< into Dialog::Controls()
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
    };

    /// A line of the top-level layout: a label and its control, or one widget across.
    struct Row
    {
        QWidget* label = nullptr;
        QWidget* field = nullptr;
        /// The row continues the one before it (the "To" of a check box's range) and stays in
        /// its column.
        bool keepWithPrevious = false;
        /// The row starts a new column (Control::newColumn).
        bool newColumn = false;
    };

    /// A table being built: its grid and the row filled last.
    struct Table
    {
        QGridLayout* grid = nullptr;
        int row = 0;
        bool rowLabelled = false;
    };

    /// A list or tree that shows its rows, with the control in its place: the height of all
    /// its rows and the least it takes where the screen is short (three rows).
    struct Sized
    {
        std::vector<QWidget*> widgets;
        int full = 0;
        int floor = 0;
    };

    void Build(QWidget* parent);
    /// The top-level row that holds a control, nullptr when none.
    Row* RowOf(int id);
    /// Puts w on the line of the control owner, right of it (Control::besideOf).
    void PutBeside(QWidget* owner, QWidget* w, bool grows);
    /// Puts a control of a table into its grid (its label too, where it labels the row); the
    /// table's first control makes the grid, one widget across inGroup or the dialog.
    void PlaceInTable(Table& table, const plat::Control& c, Item& item, QFormLayout* inGroup);
    /// Places the controls once the dialog has opened (what it hides is known then).
    void LayOut();
    void PlaceAtTemplatePositions();
    /// Sizes the content so that the window is as high as the dialog asks (its closing buttons
    /// included), never lower than the controls that show need; hidden ones below are cut.
    void TakeAskedHeight();
    /// Makes the lists and trees that show their rows (and the controls in their place) as tall
    /// as those rows.
    std::vector<Sized> SizeToRows();
    /// Takes excess pixels of height from them, the tallest first; they scroll.
    void FitRowsToHeight(const std::vector<Sized>& sized, int excess);
    /// The width a control needs to show its whole text at the window's font (0 for controls
    /// whose text scrolls, edits).
    int NeededWidth(const plat::Control& c, QWidget* w) const;
    /// The rows in the fewest columns that keep the content within height pixels.
    void FillColumns(int height);
    void SetColumns(int columns);
    /// The mnemonic of a fixed text moves the focus to the next control in tab order.
    void SetNoteBuddies();
    QWidget* MakeWidget(const plat::Control& c, int index);
    /// A tree view with buttons and lines.
    static QTreeWidget* MakeTree();
    void Connect(const plat::Control& c, QWidget* widget);
    void ConnectTree(int id, QTreeWidget* tree);
    /// A user action: through the driver, then the widgets follow the dialog's state.
    void Act(const std::function<void()>& action);
    /// Every call into the dialog's code (opening, user actions, leaving a control, OK, Cancel,
    /// timers) goes this way: the renderer counts as busy while it runs, so that a pump inside it
    /// sets the widgets, and after it the widgets follow the dialog's state.
    void RunDialogCode(const std::function<void()>& action);
    /// After every call into the dialog: widgets from the control state, focus, timers, end.
    void AfterDialogCode();
    void Sync();
    /// A tree's widget items from its items: texts, expansion, selection.
    void SyncTree(const plat::Control& c, QTreeWidget* tree);
    void SyncTimers();
    /// The renderers whose dialog code is running, innermost last.
    static std::vector<DialogRenderer*>& BusyRenderers();
    bool eventFilter(QObject* watched, QEvent* event) override;

    plat::Dialog& m_dialog;
    plat::DialogDriver m_driver;
    QDialog* m_window = nullptr;
    QWidget* m_content = nullptr; ///< holds every control but the closing buttons
    std::vector<Row> m_rows;
    bool m_laidOut = false;
    std::vector<Item> m_items;
    /// Controls that take another's place and size: (its index, theirs) into Dialog::Controls().
    std::vector<std::pair<int, int>> m_samePlace;
    std::map<int, QTimer*> m_timers;
    int m_focusRequests = 0;
    bool m_syncing = false;
    bool m_closed = false;
};

} // namespace gui
