/*
 * Builds the Qt main window from the frame's model of menus, toolbars and status panes, and
 * carries events both ways between the two. User actions go to the frame as commands,
 * accelerators, activations and close requests; the frame answers by calling back here to add,
 * remove, activate or retitle children, to show or place bars and to destroy the window. Each
 * toolbar is a first row plus further rows, kept per control id: docked bars wrap to the window's
 * width, floating ones are laid out in a panel sized for their screen. Code that walks buttons
 * must go through ToolBarRows, because wrapping moves the actions from row to row. A flag,
 * m_removing, mutes Qt's activation signal while this class itself changes the document windows.
 */
#include "gui/MainWindow.h"

#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "gui/keymap.h"
#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/RecentFileList.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace gui {

namespace {

// Marks the entries PrepareMenu inserts for recent files. The first of them has the same command
// id as the placeholder entry, so the id alone could not tell the two apart.
const char* const kMruProperty = "ecRecentFile";

// How much larger a toolbar's labels are with large icons.
constexpr double kLargeButtonScale = 1.5;

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

// A tab shows its text with mnemonics: an "&" of a file name must stay an "&".
QString TabText(const std::string& title)
{
    // For example "A&B.txt" becomes "A&&B.txt", which the tab draws as "A&B.txt"; undoubled, the
    // "&" would vanish and underline the B.
    return Text(title).replace('&', "&&");
}

// What a toolbar button says: its own text, the command's tooltip, or its number.
QString ButtonText(const plat::ToolbarButton& b)
{
    if (!b.text.empty())
        return Text(b.text);
    const std::string tip = plat::CommandTip(b.id);
    return tip.empty() ? QString::number(b.id) : Text(tip);
}

// Enable, check and text of one action.
void ApplyState(QAction* a, const plat::CommandState& s, bool takeText)
{
    a->setEnabled(s.enabled);
    // An action becomes checkable once a state carries a check or radio value; a state with
    // neither leaves its check mark as it was.
    if (s.check || s.radio) {
        a->setCheckable(true);
        a->setChecked(s.check.value_or(0) != 0 || s.radio.value_or(false));
    }
    // Menus take the state's text; toolbar buttons pass false and keep the label they were built
    // with.
    if (takeText && s.text)
        a->setText(Text(*s.text));
}

// The action that carries a toolbar button's state (a drop-down button's default action).
QAction* StateAction(QAction* a)
{
    // A drop-down button is put on the bar as a widget, so the bar's own action is only a wrapper.
    // The enabled and checked state that shows is that of the button's default action.
    if (auto* wa = qobject_cast<QWidgetAction*>(a)) {
        if (auto* button = qobject_cast<QToolButton*>(wa->defaultWidget()))
            return button->defaultAction();
    }
    return a;
}

Qt::ToolBarArea AreaOf(plat::BarPlacement::Side side)
{
    switch (side) {
    case plat::BarPlacement::Side::Left:
        return Qt::LeftToolBarArea;
    case plat::BarPlacement::Side::Right:
        return Qt::RightToolBarArea;
    case plat::BarPlacement::Side::Bottom:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

plat::BarPlacement::Side SideOf(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return plat::BarPlacement::Side::Left;
    case Qt::RightToolBarArea:
        return plat::BarPlacement::Side::Right;
    case Qt::BottomToolBarArea:
        return plat::BarPlacement::Side::Bottom;
    default:
        return plat::BarPlacement::Side::Top;
    }
}

plat::Rect RectOf(const QRect& r)
{
    // The far edges are exclusive, unlike QRect's right() and bottom(): a rectangle at x 10 with
    // width 100 gives right 110, where QRect::right() gives 109.
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// A further row of a toolbar: its title and look, fixed where it is put.
QToolBar* NewRow(const QToolBar& first, QWidget* parent, const QString& name)
{
    // Title, style, icon size and font are copied once, so the first row must have its final look
    // before any further row is made from it.
    auto* row = new QToolBar(parent);
    row->setObjectName(name);
    row->setWindowTitle(first.windowTitle());
    row->setToolButtonStyle(first.toolButtonStyle());
    row->setIconSize(first.iconSize());
    row->setFont(first.font());
    row->setMovable(false);
    return row;
}

bool Upright(Qt::ToolBarArea area)
{
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
}

// A floating bar's rectangle inside the room a screen leaves for windows: the screen that shows
// most of it, else the main window's. A rectangle kept from a screen no longer attached, or from
// a larger one, would put the bar where no one can reach it.
QRect OnScreen(const QRect& rect, const QScreen* fallback)
{
    const QScreen* best = nullptr;
    long long shown = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(rect);
        // Widened before multiplying, so that the area cannot overflow an int. A screen that
        // shares nothing with the rectangle gives 0 and is not chosen.
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > shown) {
            best = s;
            shown = area;
        }
    }
    if (!best)
        best = fallback ? fallback : QGuiApplication::primaryScreen();
    if (!best)
        return rect;
    const QRect room = best->availableGeometry();
    // The size is cut to the room first, so that the upper bound of each clamp below is not less
    // than its lower bound, as std::clamp requires. With a room from 0 to 1920, a bar 300 wide at
    // x 1800 is moved to 1620.
    QRect r(rect.topLeft(), rect.size().boundedTo(room.size()));
    r.moveLeft(std::clamp(r.left(), room.left(), room.left() + room.width() - r.width()));
    r.moveTop(std::clamp(r.top(), room.top(), room.top() + room.height() - r.height()));
    return r;
}

} // namespace

MainWindow::MainWindow(plat::MainFrame& frame)
    : m_frame(frame)
    , m_mdi(new QMdiArea(this))
{
    setObjectName("MainWindow");
    setWindowTitle(Text(frame.GetWindowText()));
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabPosition(QTabWidget::North);
    m_mdi->setTabsClosable(false);
    m_mdi->setTabsMovable(false);
    m_mdi->setDocumentMode(true);
    setCentralWidget(m_mdi);
    // Passes a tab the user picks on to the frame. While m_removing is set the change comes from
    // this class itself, and reporting it would send the frame its own action back.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (m_removing || !sub)
            return;
        for (const auto& [child, s] : m_subWindows) {
            if (s == sub) {
                m_frame.MDIActivate(child);
                return;
            }
        }
    });
    // The filter sits on the application because keys and mouse presses go to the focused or
    // pressed child widget, not to this window; eventFilter then sorts out which ones concern it.
    qApp->installEventFilter(this);
    setAcceptDrops(true);
    resize(1024, 768);
    RebuildBars();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the dragged URLs is enough to accept the drag; dropEvent skips the
    // others.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    plat::App* app = plat::App::Get();
    if (!app)
        return;
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        // Each file is opened by its absolute path, so the name does not depend on the current
        // directory. A file that fails to open does not stop the rest.
        if (url.isLocalFile())
            (void)app->OpenDocumentFile(QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString());
    }
}

MainWindow::~MainWindow()
{
    // Taken off first, so that events raised during the teardown below no longer come to this
    // window's filter.
    qApp->removeEventFilter(this);
    for (const auto& [child, sub] : m_subWindows) {
        // The view widgets are deleted later, by Qt's parent chain; until then they must no longer
        // be tied to their views.
        if (auto* w = qobject_cast<ViewWidget*>(sub->widget()))
            w->Detach();
    }
    // Clears the link only while it still points here, so a host set in the meantime stays in
    // place.
    if (m_frame.GetHost() == this)
        m_frame.SetHost(nullptr);
}

QTabBar* MainWindow::TabBar() const
{
    return m_mdi->findChild<QTabBar*>();
}

ViewWidget* MainWindow::ViewWidgetOf(const plat::ChildFrame& child) const
{
    QMdiSubWindow* sub = SubWindowOf(child);
    return sub ? qobject_cast<ViewWidget*>(sub->widget()) : nullptr;
}

QMdiSubWindow* MainWindow::SubWindowOf(const plat::ChildFrame& child) const
{
    // The map is keyed by non-const pointers; the cast serves the lookup, which compares addresses
    // and changes nothing.
    const auto it = m_subWindows.find(const_cast<plat::ChildFrame*>(&child));
    return it == m_subWindows.end() ? nullptr : it->second;
}

QToolBar* MainWindow::ToolBarOf(int controlId) const
{
    const auto it = m_toolbars.find(controlId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

std::vector<QToolBar*> MainWindow::ToolBarRows(int controlId) const
{
    // The rows come in reading order, and ButtonIndex and DropIndex count through them in that
    // order. For a floating bar the first toolbar is left out, since its single item is the panel
    // that holds the real rows.
    std::vector<QToolBar*> rows;
    // A floating toolbar's own item is the widget of its rows.
    if (QToolBar* first = ToolBarOf(controlId); first && m_floatPanels.count(controlId) == 0)
        rows.push_back(first);
    if (const auto it = m_moreRows.find(controlId); it != m_moreRows.end())
        rows.insert(rows.end(), it->second.begin(), it->second.end());
    return rows;
}

QAction* MainWindow::ToolbarAction(int id) const
{
    for (const auto& [controlId, first] : m_toolbars) {
        for (QToolBar* bar : ToolBarRows(controlId)) {
            for (QAction* a : bar->actions()) {
                // Matches on the command id kept as the action's data. BuildToolBar stores the id
                // on a drop-down button's wrapper action too, so those are found the same way.
                if (!a->isSeparator() && a->data().toInt() == id)
                    return StateAction(a);
            }
        }
    }
    return nullptr;
}

QToolButton* MainWindow::ToolbarButton(int id) const
{
    for (const auto& [controlId, first] : m_toolbars) {
        for (QToolBar* bar : ToolBarRows(controlId)) {
            for (QAction* a : bar->actions()) {
                if (!a->isSeparator() && a->data().toInt() == id)
                    return qobject_cast<QToolButton*>(bar->widgetForAction(a));
            }
        }
    }
    return nullptr;
}

QLabel* MainWindow::Pane(int index) const
{
    // An index outside the panes gives null, which SetPaneText takes as nothing to do.
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return nullptr;
    return m_panes[static_cast<std::size_t>(index)];
}

QAction* MainWindow::CommandAction(int id, const QString& text, QObject* parent)
{
    // The parent owns the action, so the menu or toolbar it was made for takes it along when
    // deleted, even if the action has since been moved to another row.
    auto* a = new QAction(text, parent);
    a->setData(id);
    const std::string prompt = plat::CommandPrompt(id);
    if (!prompt.empty())
        a->setStatusTip(Text(prompt));
    const std::string tip = plat::CommandTip(id);
    // Without a tooltip of its own the command shows its label, taken through MenuLabel and
    // StripMnemonic.
    a->setToolTip(tip.empty() ? Text(plat::StripMnemonic(plat::MenuLabel(text.toStdString()))) : Text(tip));
    // Every menu entry and toolbar button made here triggers through this one path: the frame runs
    // the command first, then an idle pass is asked for if a front end exists.
    connect(a, &QAction::triggered, this, [this, id] {
        m_frame.SendCommand(id);
        if (QtFrontEnd* fe = QtFrontEnd::Current())
            fe->RequestIdle();
    });
    return a;
}

QMenu* MainWindow::BuildMenu(const plat::MenuItem& popup, QWidget* parent)
{
    auto* menu = new QMenu(Text(popup.caption), parent);
    for (const auto& item : popup.items) {
        switch (item.kind) {
        case plat::MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case plat::MenuItem::Kind::Popup:
            // Popups nest by recursion, each submenu owned by the menu above it.
            menu->addMenu(BuildMenu(item, menu));
            break;
        case plat::MenuItem::Kind::Command:
            menu->addAction(CommandAction(item.id, Text(item.caption), menu));
            break;
        }
    }
    // States are not set while building. Each menu, submenus included, refreshes its own level
    // just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PrepareMenu(menu); });
    return menu;
}

void MainWindow::PrepareMenu(QMenu* menu)
{
    // The recent files stand in place of their entry; without any the entry shows, disabled.
    for (QAction* a : menu->actions()) {
        if (a->property(kMruProperty).toBool()) {
            // Entries left from the last opening go first, or the list would grow with every
            // opening. actions() returns a copy of the list, so removing from the menu does not
            // disturb the loop.
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    for (QAction* a : menu->actions()) {
        if (a->menu() || a->isSeparator() || a->data().toInt() != plat::kCmdFileMruFirst)
            continue;
        const plat::App* app = plat::App::Get();
        const plat::RecentFileList* list = app ? app->GetRecentFileList() : nullptr;
        const int count = list ? list->GetCount() : 0;
        // Each entry goes in before the placeholder, which keeps the list in order. With three
        // files the ids run from kCmdFileMruFirst to kCmdFileMruFirst + 2, and the placeholder is
        // hidden below.
        for (int i = 0; i < count; ++i) {
            QAction* entry = CommandAction(plat::kCmdFileMruFirst + i, Text(list->MenuCaption(i)), menu);
            entry->setProperty(kMruProperty, true);
            menu->insertAction(a, entry);
        }
        a->setVisible(count == 0);
    }

    // Runs after the recent files are in place, so that the new entries get their states too.
    // Submenus are skipped, as they refresh themselves when opened.
    for (QAction* a : menu->actions()) {
        if (a->menu() || a->isSeparator() || !a->isVisible())
            continue;
        const int id = a->data().toInt();
        ApplyState(a, m_frame.GetCommandState(id), true);
        // Only the placeholder is forced off, whatever state the frame reports for its id; a real
        // first entry has the same id but carries the property.
        if (id == plat::kCmdFileMruFirst && !a->property(kMruProperty).toBool())
            a->setEnabled(false);
    }
}

void MainWindow::BuildToolBar(QToolBar* bar, int controlId)
{
    // Fills an empty bar from the model with the same control id, and leaves it empty if there is
    // none. All buttons land on one row; the caller wraps or floats the bar afterwards, once its
    // font is set, because wrapping measures the buttons.
    const plat::ToolBar* model = nullptr;
    for (const auto& tb : m_frame.GetToolBars()) {
        if (tb->controlId == controlId)
            model = tb.get();
    }
    if (!model)
        return;
    bar->setWindowTitle(Text(model->title));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Large buttons: the labels that stand for the images grow with the icon size.
    const plat::ToolbarOptions& options = m_frame.GetToolbarOptions();
    const int iconSize = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, bar);
    bar->setIconSize(QSize(iconSize, iconSize) * (options.largeIcons ? 2 : 1));
    QFont font = this->font();
    // A 10 point font becomes 15 point with large icons.
    if (options.largeIcons)
        font.setPointSizeF(font.pointSizeF() * kLargeButtonScale);
    bar->setFont(font);
    const plat::AcceleratorTable* keys = m_frame.GetCurrentAccelerators();
    for (const auto& b : model->buttons) {
        // Id 0 stands for a separator, so no button can have that id.
        if (b.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = CommandAction(b.id, ButtonText(b), bar);
        const plat::Accelerator* key = keys ? keys->KeyOf(b.id) : nullptr;
        if (options.shortcutKeys && key)
            action->setToolTip(action->toolTip() + " (" + Text(plat::AcceleratorText(*key)) + ")");
        if (!b.dropDown) {
            bar->addAction(action);
            continue;
        }
        // The default action gives the button its label and runs the command; the popup mode adds
        // a separate arrow that opens the menu. If no menu with items is found, the button is left
        // without one.
        auto* button = new QToolButton(bar);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        const plat::Menu* menu = plat::FindMenu(b.menuId);
        if (menu && !menu->popups.empty() && !menu->popups.front().items.empty())
            button->setMenu(BuildMenu(menu->popups.front(), button));
        // The wrapper action takes the command id as its data, because ToolbarAction,
        // ToolbarButton and ApplyCommandStates look there.
        bar->addWidget(button)->setData(b.id);
    }
    bar->setVisible(model->visible);
}

void MainWindow::UnwrapToolBar(int controlId)
{
    // Undoes any wrapping: the buttons return to the first toolbar in their old order and the
    // extra rows are dropped. It is called before each new layout and does nothing to a bar that
    // has no further rows.
    QToolBar* first = ToolBarOf(controlId);
    std::vector<QToolBar*>& more = m_moreRows[controlId];
    // The rows of a floating bar live in its panel and go with it.
    QWidgetAction* panel = nullptr;
    if (const auto it = m_floatPanels.find(controlId); it != m_floatPanels.end()) {
        panel = it->second;
        // Taken out of the map before the buttons move, so that ToolBarRows counts the first
        // toolbar as a row again.
        m_floatPanels.erase(it);
        if (first)
            first->removeAction(panel);
    }
    for (QToolBar* row : more) {
        // The buttons must leave the row before it is deleted. Their actions are children of the
        // first toolbar, so they outlive the rows they are shown on.
        for (QAction* a : row->actions()) {
            row->removeAction(a);
            if (first)
                first->addAction(a);
        }
        // A docked row is part of the main window's toolbar layout and must be removed from it,
        // together with its break. Rows in a panel were never in that layout and are deleted with
        // the panel.
        if (!panel) {
            removeToolBarBreak(row);
            removeToolBar(row);
            row->deleteLater();
        }
    }
    more.clear();
    if (panel)
        panel->deleteLater();
}

void MainWindow::WrapToolBar(int controlId)
{
    QToolBar* first = ToolBarOf(controlId);
    if (!first)
        return;
    // Every button back on the first row, then, for a bar docked at the top or the bottom, a new
    // row wherever the next one would pass the window's width (less the bar's handle and margins).
    // A floating bar takes rows for its screen, its corner where it was.
    const QPoint floatingAt = first->pos();
    // Starts again from a single row, so that the result depends on the present width and not on
    // the previous wrapping.
    UnwrapToolBar(controlId);
    if (first->isFloating()) {
        LayFloatingRows(controlId);
        PlaceFloatingBar(first, floatingAt, false);
        return;
    }
    // A docked bar lies along its side: one that floated across and is dropped on a side dock
    // stands upright again, as its rows were laid across while it floated.
    const Qt::ToolBarArea area = toolBarArea(first);
    first->setOrientation(Upright(area) ? Qt::Vertical : Qt::Horizontal);
    if (area != Qt::TopToolBarArea && area != Qt::BottomToolBarArea)
        return;
    std::vector<QToolBar*>& more = m_moreRows[controlId];
    const int handle = first->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, first);
    const int margins = 2 * first->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, first)
        + 2 * first->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, first);
    const int spacing = first->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, first);
    // In a window 1024 wide, a handle of 10 and margins of 6 leave room for 1000 pixels of
    // buttons, after 8 more are held back.
    const int room = width() - handle - margins - 8;
    // Lets resizeEvent skip the work when only the height changes.
    m_wrappedWidth = width();

    QToolBar* row = first;
    // With room for 1000, buttons that need 60 each fill the row at 16 (960); the seventeenth
    // would make 1020 and starts the next row. As a break needs used above 0, a button wider than
    // the window still gets a place and no row stays empty.
    int used = 0;
    const QList<QAction*> actions = first->actions();
    for (QAction* a : actions) {
        // Measured while the action is still on the first toolbar; once it has moved,
        // widgetForAction on that toolbar no longer finds it. An action without a widget counts as
        // 8 pixels.
        const QWidget* w = first->widgetForAction(a);
        const int needed = (w ? w->sizeHint().width() : 8) + spacing;
        // A separator ends a row; a button that does not fit begins the next.
        if (used > 0 && used + needed > room && !a->isSeparator()) {
            // The numbers in the names go on from the first row: the first extra row of bar 5 is
            // "toolbar-5-2".
            QToolBar* next = NewRow(*first, this, QString("toolbar-%1-%2").arg(controlId).arg(more.size() + 2));
            // The break has to come before the toolbar is added, or the new row would join the
            // line of the bar before it.
            addToolBarBreak(area);
            addToolBar(area, next);
            more.push_back(next);
            row = next;
            used = 0;
        }
        if (row != first) {
            first->removeAction(a);
            row->addAction(a);
        }
        used += needed;
    }
    // Further rows follow the first one, so wrapping a hidden bar does not make parts of it
    // appear.
    for (QToolBar* r : more)
        r->setVisible(!first->isHidden());
}

void MainWindow::LayFloatingRows(int controlId)
{
    QToolBar* first = ToolBarOf(controlId);
    if (!first)
        return;
    // A bar floated from an upright dock lies across again: upright, its buttons would make a
    // column taller than the screen.
    first->setOrientation(Qt::Horizontal);
    const QScreen* shown = QGuiApplication::screenAt(first->geometry().center());
    if (!shown)
        shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    // The buttons must all be on the first toolbar here, as WrapToolBar leaves them after
    // unwrapping. The list and the widths are taken once and serve every attempt below.
    const QList<QAction*> actions = first->actions();
    std::vector<int> widths;
    for (QAction* a : actions) {
        const QWidget* w = first->widgetForAction(a);
        widths.push_back(w ? w->sizeHint().width() : 8);
    }
    const int spacing = first->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, first);
    const int frame = 2 * first->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, first)
        + 2 * first->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, first);
    const int handle = first->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, first);

    // The rows for a bar at most limit wide: a new row wherever the next button would pass it.
    // The bar's own measure decides, so rows that came out wider than reckoned are laid again
    // narrower.
    const auto lay = [&](int limit) {
        // The frame counts twice, once for the floating bar and once for the row inside its panel.
        // With a limit of 960, a handle of 10, a frame of 6 and spacing of 4, the row has 934.
        int rowRoom = limit - handle - 2 * frame - spacing;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Each attempt takes the previous panel apart first, which puts the buttons back on
            // the first toolbar, where the loop below removes them from.
            UnwrapToolBar(controlId);
            auto* panel = new QWidget;
            auto* column = new QVBoxLayout(panel);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            std::vector<QToolBar*>& rows = m_moreRows[controlId];
            QToolBar* row = nullptr;
            int used = 0;
            for (int k = 0; k < static_cast<int>(actions.size()); ++k) {
                QAction* a = actions[k];
                const int needed = widths[static_cast<std::size_t>(k)] + spacing;
                // The first action opens a row even if it is a separator; after that the rule is
                // the one for docked rows.
                if (!row || (used > 0 && used + needed > rowRoom && !a->isSeparator())) {
                    // Numbered from 1, as the outer toolbar keeps no buttons of its own and the
                    // panel's first row is the bar's first.
                    row = NewRow(*first, panel, QString("toolbar-%1-%2").arg(controlId).arg(rows.size() + 1));
                    row->setFloatable(false);
                    column->addWidget(row);
                    rows.push_back(row);
                    used = 0;
                }
                first->removeAction(a);
                row->addAction(a);
                used += needed;
            }
            // The toolbar takes over the panel through the returned action. The entry in
            // m_floatPanels is what makes ToolBarRows report the panel's rows instead of the outer
            // toolbar.
            m_floatPanels[controlId] = qobject_cast<QWidgetAction*>(first->addWidget(panel));
            const int over = first->sizeHint().width() - limit;
            // Done when the bar fits or when every action already has a row to itself, as narrower
            // rows could gain nothing more.
            if (over <= 0 || static_cast<qsizetype>(rows.size()) == actions.size())
                return;
            // A bar that comes out 990 wide for a limit of 960 is 30 over, so a row room of 934
            // becomes 904 for the next attempt.
            rowRoom -= over;
        }
    };
    // At most half the screen, unless the rows would then stand taller than half of it.
    lay(room.width() / 2);
    if (first->sizeHint().height() > room.height() / 2)
        lay(room.width());
}

void MainWindow::BuildStatusBar()
{
    const auto& panes = m_frame.GetStatusPanes();
    // Labels are made anew only when the number of panes differs; with the same number the present
    // labels stay, along with the texts SetPaneText gave them.
    if (!m_frame.HasStatusBar() || m_panes.size() == panes.size())
        return;
    for (QLabel* l : m_panes) {
        statusBar()->removeWidget(l);
        l->deleteLater();
    }
    m_panes.clear();
    for (const auto& p : panes) {
        auto* label = new QLabel(Text(p.text), statusBar());
        // A negative width marks a pane that stretches over the free space. The others get their
        // width as a minimum and stand at the right as permanent widgets.
        if (p.width < 0) {
            statusBar()->addWidget(label, 1);
        } else {
            label->setMinimumWidth(p.width);
            label->setFrameShape(QFrame::StyledPanel);
            statusBar()->addPermanentWidget(label);
        }
        // The labels keep the order of the model's panes, since Pane finds them by that index.
        m_panes.push_back(label);
    }
}

void MainWindow::RebuildBars()
{
    // Menus and toolbars are made afresh; the old ones go once their events are done, since
    // the command that changed them may still be running from one of their actions.
    for (QMenu* m : m_menus)
        m->deleteLater();
    m_menus.clear();
    menuBar()->clear();
    if (const plat::Menu* menu = m_frame.GetCurrentMenu()) {
        for (const auto& item : menu->popups) {
            // A popup becomes a menu and a command becomes an entry directly on the menu bar; a
            // separator at this level is passed over.
            if (item.kind == plat::MenuItem::Kind::Popup) {
                QMenu* m = BuildMenu(item, menuBar());
                menuBar()->addMenu(m);
                m_menus.push_back(m);
            } else if (item.kind == plat::MenuItem::Kind::Command) {
                menuBar()->addAction(CommandAction(item.id, Text(item.caption), menuBar()));
            }
        }
    }

    for (const auto& model : m_frame.GetToolBars()) {
        const int controlId = model->controlId;
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString("toolbar-%1").arg(controlId));
        // The new bar takes the old one's place: its side and row, or its floating rectangle.
        QToolBar* old = ToolBarOf(controlId);
        const bool floating = old && old->isFloating();
        const QRect floatRect = floating ? old->geometry() : QRect();
        if (old) {
            // The old bar's rectangle is noted while it is still in the layout; after its removal
            // the geometry would say nothing about its place.
            NoteBarRect(controlId);
            // The new bar goes in before the old one leaves, because the old one is the mark for
            // side and row.
            insertToolBar(old, bar);
            removeToolBar(old);
            old->deleteLater();
        } else {
            addToolBar(Qt::TopToolBarArea, bar);
        }
        // The rows of a floating bar are in its window and go with it.
        const bool panelRows = m_floatPanels.erase(controlId) > 0;
        for (QToolBar* row : m_moreRows[controlId]) {
            if (panelRows)
                continue;
            removeToolBarBreak(row);
            removeToolBar(row);
            row->deleteLater();
        }
        m_moreRows[controlId].clear();
        // From here on ToolBarOf gives the new bar, which the float and wrap calls below rely on.
        m_toolbars[controlId] = bar;
        BuildToolBar(bar, controlId);
        if (floating)
            FloatToolBar(controlId, RectOf(floatRect));
        else
            WrapToolBar(controlId);
        // A bar the user floats, docks or stands upright takes its rows anew.
        const auto rewrap = [this, controlId, bar] {
            // A queued call may arrive after another rebuild has replaced the bar; the test drops
            // such a late call.
            if (ToolBarOf(controlId) == bar)
                WrapToolBar(controlId);
        };
        // Queued, so that the rows are changed after Qt has finished floating, docking or turning
        // the bar, not in the middle of it.
        connect(bar, &QToolBar::topLevelChanged, this, rewrap, Qt::QueuedConnection);
        connect(bar, &QToolBar::orientationChanged, this, rewrap, Qt::QueuedConnection);
    }
    BuildStatusBar();
}

void MainWindow::ShowBar(int controlId, bool show)
{
    if (controlId == plat::kIdStatusBar) {
        statusBar()->setVisible(show);
        return;
    }
    // Set separately because ToolBarRows leaves out the outer toolbar of a floating bar, which is
    // the window that has to appear or vanish.
    if (QToolBar* first = ToolBarOf(controlId))
        first->setVisible(show);
    for (QToolBar* bar : ToolBarRows(controlId))
        bar->setVisible(show);
}

void MainWindow::SetTitle(const std::string& title)
{
    setWindowTitle(Text(title));
}

void MainWindow::SetPaneText(int index, const std::string& text)
{
    if (QLabel* l = Pane(index))
        l->setText(Text(text));
}

void MainWindow::ApplyCommandStates(const std::map<int, plat::CommandState>& states)
{
    for (const auto& [controlId, first] : m_toolbars) {
        for (QToolBar* bar : ToolBarRows(controlId)) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                const auto it = states.find(a->data().toInt());
                // Commands missing from the map keep their present state. The text is not taken,
                // so button labels stay as built and wrapped rows keep their widths.
                if (it != states.end())
                    ApplyState(StateAction(a), it->second, false);
            }
        }
    }
}

void MainWindow::ChildAdded(plat::ChildFrame& child)
{
    plat::View* view = child.GetActiveView();
    // A child without an active view gets no window, and later calls about it find none and do
    // nothing.
    if (!view)
        return;
    auto* widget = new ViewWidget(*view, child);
    // Adding and showing the window makes Qt report an activation; the flag keeps that from
    // reaching the frame while the child is still being added.
    m_removing = true;
    QMdiSubWindow* sub = m_mdi->addSubWindow(widget);
    sub->setWindowTitle(TabText(child.GetWindowText()));
    // A transparent pixel serves as the icon, since a window without one would show a default
    // icon.
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    sub->installEventFilter(this);
    m_subWindows[&child] = sub;
    // Holds the windows in the order of their tabs. This matches the tab bar's indexes because
    // tabs are added at the end and cannot be moved; ChildOfTab depends on it.
    m_tabOrder.push_back(sub);
    sub->showMaximized();
    m_removing = false;
    // The tab bar is fitted out once, when first seen, and again only if the area has replaced it.
    if (QTabBar* tabs = TabBar(); tabs && tabs != m_watchedTabBar) {
        tabs->installEventFilter(this);
        tabs->setIconSize(QSize(0, 0));
        m_watchedTabBar = tabs;
    }
}

void MainWindow::ChildRemoved(plat::ChildFrame& child)
{
    const auto it = m_subWindows.find(&child);
    if (it == m_subWindows.end())
        return;
    QMdiSubWindow* sub = it->second;
    // Forgotten before the window is taken down, so events raised on the way no longer lead to
    // this child.
    m_subWindows.erase(it);
    m_tabOrder.erase(std::remove(m_tabOrder.begin(), m_tabOrder.end(), sub), m_tabOrder.end());
    // The view's widget lives on until the deferred deletion, so its tie to the view is cut now.
    if (auto* w = qobject_cast<ViewWidget*>(sub->widget()))
        w->Detach();
    // Removing the active window makes the area activate a neighbour by itself; muted, that choice
    // does not reach the frame.
    m_removing = true;
    sub->hide();
    m_mdi->removeSubWindow(sub);
    m_removing = false;
    // Deletion is deferred because the removal may have started in eventFilter, from a close event
    // of this very window.
    sub->deleteLater();
    // The area restores the windows left behind to their normal size; a document window is
    // always maximised.
    for (QMdiSubWindow* left : m_tabOrder) {
        if (!left->isMaximized())
            left->showMaximized();
    }
}

void MainWindow::ChildActivated(plat::ChildFrame& child)
{
    QMdiSubWindow* sub = SubWindowOf(child);
    if (!sub)
        return;
    // When the user picked the tab the window is already active and nothing needs setting. When
    // the frame asked for the change, the flag stops the signal from calling MDIActivate again.
    if (m_mdi->activeSubWindow() != sub) {
        m_removing = true;
        m_mdi->setActiveSubWindow(sub);
        m_removing = false;
    }
    if (auto* w = qobject_cast<ViewWidget*>(sub->widget())) {
        // Focus goes to the view on every activation, even if its window was active already, so
        // that typing reaches the document.
        w->setFocus(Qt::OtherFocusReason);
        w->Uncovered();
    }
}

void MainWindow::ChildTitleChanged(plat::ChildFrame& child)
{
    if (QMdiSubWindow* sub = SubWindowOf(child))
        sub->setWindowTitle(TabText(child.GetWindowText()));
}

void MainWindow::Show()
{
    show();
}

void MainWindow::Destroy()
{
    // Set before hiding: from now on closeEvent accepts without asking the frame, and
    // HandleAccelerator takes no more keys. The window is hidden here, not deleted.
    m_destroyed = true;
    hide();
}

void MainWindow::NoteBarRect(int controlId) const
{
    const QToolBar* bar = ToolBarOf(controlId);
    // A hidden bar keeps what was noted while it showed, as its present geometry need not be its
    // place.
    if (!bar || bar->isHidden())
        return;
    plat::BarPlacement& kept = m_barRects[controlId];
    if (bar->isFloating()) {
        // Floating updates the floating rectangle alone, so the docked one from before survives
        // and is still reported by GetBarPlacement.
        kept.floatRect = RectOf(bar->geometry());
        return;
    }
    kept.dockedRect = RectOf(bar->geometry());
    // The length runs along the side the bar lies on: its height at the left or right, its width
    // at the top or bottom.
    kept.dockedLength = Upright(toolBarArea(bar)) ? bar->height() : bar->width();
}

bool MainWindow::GetBarPlacement(int controlId, plat::BarPlacement& placement) const
{
    // The menu bar stays at the top of the window.
    if (controlId == plat::kIdMenuBar) {
        placement = plat::BarPlacement{};
        placement.dockedRect = RectOf(menuBar()->geometry());
        placement.dockedLength = menuBar()->width();
        return true;
    }
    const QToolBar* bar = ToolBarOf(controlId);
    if (!bar)
        return false;
    // Refreshes the kept rectangles first; for a hidden bar the last ones noted are returned.
    NoteBarRect(controlId);
    placement = m_barRects[controlId];
    const Qt::ToolBarArea area = toolBarArea(bar);
    placement.side = SideOf(area);
    placement.floating = bar->isFloating();
    // The row: how many rows of other docked bars lie between the frame's edge and this one.
    placement.row = 0;
    if (!placement.floating) {
        const bool upright = Upright(area);
        // At the bottom and the right the frame's edge is at the high coordinates, so the rows
        // before this bar are those with a larger position.
        const bool fromFar = area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea;
        const auto at = [upright](const QToolBar* b) { return upright ? b->x() : b->y(); };
        std::vector<int> rows;
        for (const QToolBar* other : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            if (other->isFloating() || other->isHidden() || toolBarArea(other) != area)
                continue;
            const int p = at(other);
            // Bars that share a row share a position and count once. With others at y 0, 0 and 30
            // and this bar at 60 in the top area, the rows are 0 and 30 and the result is 2. The
            // strict comparison leaves out the bar itself.
            if (std::find(rows.begin(), rows.end(), p) == rows.end() && (fromFar ? p > at(bar) : p < at(bar)))
                rows.push_back(p);
        }
        placement.row = static_cast<int>(rows.size());
    }
    return true;
}

bool MainWindow::SetBarPlacement(int controlId, const plat::BarPlacement& placement)
{
    QToolBar* bar = ToolBarOf(controlId);
    if (!bar)
        return false;
    // All three measures are stored even though the layout uses only the floating corner, so
    // GetBarPlacement can hand them back while the bar is hidden.
    plat::BarPlacement& kept = m_barRects[controlId];
    kept.floatRect = placement.floatRect;
    kept.dockedRect = placement.dockedRect;
    kept.dockedLength = placement.dockedLength;
    // Read before the window flags change, since changing them hides the bar.
    const bool visible = !bar->isHidden();
    if (bar->isFloating()) {
        bar->hide();
        // Turns the floating window back into a plain child, so that addToolBar below docks it; a
        // floating placement floats it again at the end.
        bar->setWindowFlags(Qt::Widget);
    }
    // Docked at its side, on a row of its own below (or beside) the rows before it.
    const Qt::ToolBarArea area = AreaOf(placement.side);
    UnwrapToolBar(controlId);
    removeToolBarBreak(bar);
    // Any row above 0 gets a break before it; the exact number is not used, so bars placed one
    // after the other stack in the order of the calls.
    if (placement.row > 0 && !placement.floating)
        addToolBarBreak(area);
    addToolBar(area, bar);
    bar->setVisible(visible);
    // No window has width 0, so the next resize wraps again even if the width is the same as
    // before.
    m_wrappedWidth = 0;
    if (placement.floating)
        FloatToolBar(controlId, placement.floatRect);
    else
        WrapToolBar(controlId);
    return true;
}

void MainWindow::FloatToolBar(int controlId, const plat::Rect& rect)
{
    QToolBar* bar = ToolBarOf(controlId);
    if (!bar)
        return;
    // As the window's own restoring floats a bar: a frameless tool window of the main window. Of
    // a kept rectangle only the corner counts, within any desktop's reach; the rows give the size.
    const bool visible = !bar->isHidden();
    bar->hide();
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Bounds the corner at 16777216 either way, so that adding sizes to it later cannot overflow
    // an int. A kept left of 2000000000 becomes 16777216, and OnScreen then brings the bar back
    // into view.
    constexpr int kReach = 1 << 24;
    QPoint at;
    // An empty or inverted rectangle means no kept place: the bar then goes just below the menu
    // bar or, without one, to the window's top left corner.
    if (rect.right > rect.left && rect.bottom > rect.top)
        at = QPoint(std::clamp(rect.left, -kReach, kReach), std::clamp(rect.top, -kReach, kReach));
    else if (const QRect menu = MenuBarOnScreen(); !menu.isEmpty())
        at = menu.bottomLeft() + QPoint(0, 1);
    else
        at = mapToGlobal(QPoint(0, 0));
    // The bar has to be at its corner before it is wrapped, because LayFloatingRows picks the
    // screen from the bar's position.
    bar->move(at);
    WrapToolBar(controlId);
    // Placed once more after the wrapping, this time also kept off the menu bar.
    PlaceFloatingBar(bar, bar->pos(), true);
    if (visible)
        bar->show();
}

void MainWindow::PlaceFloatingBar(QToolBar* bar, const QPoint& topLeft, bool offMenu)
{
    // The size comes from the bar's size hint, so its rows must be laid before this call.
    QRect r = OnScreen(QRect(topLeft, bar->sizeHint()), screen());
    if (offMenu) {
        if (const QRect menu = MenuBarOnScreen(); !menu.isEmpty() && r.intersects(menu)) {
            // Moves to the first line below the menu bar: one at y 100 and 24 high has its bottom
            // at 123, so the bar goes to 124. That may push it past the screen's lower edge, hence
            // the second fit.
            r.moveTop(menu.bottom() + 1);
            r = OnScreen(r, screen());
        }
    }
    bar->setGeometry(r);
}

QRect MainWindow::MenuBarOnScreen() const
{
    const QMenuBar* menu = menuBar();
    if (!menu || menu->isHidden())
        return {};
    // Before the window is first laid out the bar has no height of its own yet.
    const int height = std::max(menu->height(), menu->sizeHint().height());
    // Taken from the window's own corner and width instead of the menu bar's geometry, so it holds
    // before the first layout as well.
    return QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), height));
}

plat::Rect MainWindow::WindowRect() const
{
    // The geometry is that of the content without the system's frame, with exclusive right and
    // bottom edges.
    const QRect r = geometry();
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

void MainWindow::SetWindowSize(int width, int height)
{
    // Never beyond the screen: a window made wider than the desktop would hide its own edge.
    if (const QScreen* s = screen()) {
        // The requested size excludes the window's frame, so the frame's share is taken off the
        // room. With 1920 by 1040 available and a frame adding 2 by 30, a request for 2500 by 900
        // becomes 1918 by 900.
        const QSize room = s->availableGeometry().size() - (frameGeometry().size() - size());
        width = std::min(width, room.width());
        height = std::min(height, room.height());
    }
    resize(width, height);
}

void MainWindow::RestoreIfMinimized()
{
    if (isMinimized())
        showNormal();
}

bool MainWindow::GrabClientArea(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    // Takes the document area alone, without menus, bars or status bar, as 32-bit pixels. If the
    // image is null the caller's arguments are left untouched.
    const QImage image = m_mdi->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    width = image.width();
    height = image.height();
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Copied line by line through the scan line pointer; the result is packed, so pixel (x, y)
        // is at y * width + x.
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return true;
}

plat::ChildFrame* MainWindow::ChildOfTab(int index) const
{
    // Also covers the -1 that tabAt gives for a point beside the tabs.
    if (index < 0 || index >= static_cast<int>(m_tabOrder.size()))
        return nullptr;
    for (const auto& [child, sub] : m_subWindows) {
        if (sub == m_tabOrder[static_cast<std::size_t>(index)])
            return child;
    }
    return nullptr;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The wrapping depends on the width alone, so a change of height costs nothing here.
    if (width() == m_wrappedWidth)
        return;
    // A floating bar's rows are the screen's, not the window's.
    for (const auto& [controlId, bar] : m_toolbars) {
        if (!bar->isFloating())
            WrapToolBar(controlId);
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Done on the first showing only; later ones leave a floating bar where the user put it.
    m_shown = true;
    // Once the window's layout stands.
    QTimer::singleShot(0, this, [this] {
        for (const auto& [controlId, bar] : m_toolbars) {
            if (bar->isFloating())
                PlaceFloatingBar(bar, bar->pos(), true);
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // After Destroy the frame has already agreed, and asking it again would start a second close.
    if (m_destroyed) {
        event->accept();
        return;
    }
    // The frame decides: it may refuse, or destroy the window through Destroy.
    event->ignore();
    m_frame.OnClose();
}

bool MainWindow::HandleAccelerator(QObject* watched, QEvent* event)
{
    // Qt offers a key first as a ShortcutOverride and then as a KeyPress. Both are checked against
    // the accelerators, but the command runs on the key press alone.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows, such as dialogs, and keys pressed while a popup is open are left to
    // Qt.
    if (!widget || widget->window() != this || QApplication::activePopupWidget() || m_destroyed)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = VirtualKeyFromQt(key->key(), key->modifiers());
    const unsigned mods = KeyModifiersFromQt(key->modifiers());
    // A key without a virtual code or without an accelerator goes on to the focused widget.
    if (vk == 0 || m_frame.TranslateAccelerator(vk, mods) == 0)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep the key from Qt's own shortcuts: it comes back as a key press.
        event->accept();
        return true;
    }
    m_frame.PreTranslateKey(vk, mods);
    return true;
}

int MainWindow::ToolbarOfWidget(const QObject* object) const
{
    // Finds the bar that a row, or a widget directly on a row, belongs to. The answer 0 means
    // none, which is also how m_dragBar says that no drag is under way.
    for (const auto& [controlId, first] : m_toolbars) {
        for (const QToolBar* row : ToolBarRows(controlId)) {
            if (object == row || (object && object->parent() == row))
                return controlId;
        }
    }
    return 0;
}

int MainWindow::ButtonIndex(int controlId, const QAction* action) const
{
    // Separators count too, and the count runs on across the rows: after a first row of 10 items,
    // the third item of the second row has index 12.
    int index = 0;
    for (const QToolBar* row : ToolBarRows(controlId)) {
        for (const QAction* a : row->actions()) {
            if (a == action)
                return index;
            ++index;
        }
    }
    return -1;
}

int MainWindow::DropIndex(int controlId, const QPoint& global) const
{
    for (const QToolBar* row : ToolBarRows(controlId)) {
        const QPoint at = row->mapFromGlobal(global);
        if (!row->isVisible() || !row->rect().contains(at))
            continue;
        // Before the first button whose middle lies beyond the point, else after the row's last.
        const bool across = row->orientation() == Qt::Horizontal;
        const QList<QAction*> actions = row->actions();
        for (const QAction* a : actions) {
            const QWidget* w = row->widgetForAction(const_cast<QAction*>(a));
            // A button from x 100 to 159 has its middle at 129, so a drop at 110 goes before it
            // and one at 140 before the next. Upright bars compare y instead.
            if (w && (across ? at.x() < w->geometry().center().x() : at.y() < w->geometry().center().y()))
                return ButtonIndex(controlId, a);
        }
        // Past the last button of a row the index is one more than that button's, which is also
        // the index of the next row's first item. An empty row gives -1.
        return actions.isEmpty() ? -1 : ButtonIndex(controlId, actions.back()) + 1;
    }
    return -1;
}

bool MainWindow::HandleButtonDrag(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    if (!qobject_cast<QWidget*>(watched))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // With no drag under way, only an Alt press of the left button on a toolbar button can start
    // one, and only if the frame allows customizing that bar. Everything else passes on untouched.
    if (m_dragBar == 0) {
        if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton
            || !(mouse->modifiers() & Qt::AltModifier))
            return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        const int controlId = button ? ToolbarOfWidget(button) : 0;
        if (controlId == 0 || !m_frame.CanQuickCustomize(controlId))
            return false;
        // The cast holds because ToolbarOfWidget matched the button through its parent, which is
        // therefore one of the rows.
        const auto* row = static_cast<QToolBar*>(button->parentWidget());
        for (QAction* a : row->actions()) {
            if (row->widgetForAction(a) == button) {
                m_dragBar = controlId;
                m_dragFrom = ButtonIndex(controlId, a);
            }
        }
        // The button belongs to no action of the row, as with the arrow Qt adds for items that do
        // not fit, so there is nothing to drag.
        if (m_dragBar == 0)
            return false;
        QApplication::setOverrideCursor(Qt::DragMoveCursor);
        return true;
    }
    // During the drag, presses, moves and double clicks are swallowed, so the button under the
    // pointer does not react.
    if (type != QEvent::MouseButtonRelease)
        return true;
    const int controlId = m_dragBar;
    const int from = m_dragFrom;
    // The drag state and the cursor are reset before the frame is told, so that whatever it does
    // in answer finds no drag under way.
    m_dragBar = 0;
    m_dragFrom = -1;
    QApplication::restoreOverrideCursor();
    // Dropped off the bar, the button stays where it was.
    const int to = DropIndex(controlId, mouse->globalPosition().toPoint());
    // Both indexes count the items as they stand, with the dragged button still in its old place.
    if (to >= 0)
        (void)m_frame.QuickMoveButton(controlId, from, to);
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The drag comes first, because while one is under way no other handling may see the mouse.
    if (HandleButtonDrag(watched, event))
        return true;
    // Without tooltips a toolbar button says nothing when the pointer rests on it.
    if (event->type() == QEvent::ToolTip && !m_frame.GetToolbarOptions().tooltips && ToolbarOfWidget(watched) != 0)
        return true;
    if (watched == m_watchedTabBar
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A middle click closes the tab under the pointer. It is swallowed even where there is no
        // tab, so the tab bar does not act on it.
        if (mouse->button() == Qt::MiddleButton) {
            if (plat::ChildFrame* child = ChildOfTab(m_watchedTabBar->tabAt(mouse->position().toPoint())))
                child->OnClose();
            return true;
        }
    }
    if (event->type() == QEvent::Close) {
        for (const auto& [child, sub] : m_subWindows) {
            if (sub == watched) {
                // The window stays open until the child decides. Returning at once matters:
                // closing can lead to ChildRemoved, which erases from the map this loop walks.
                event->ignore();
                child->OnClose();
                return true;
            }
        }
    }
    if (HandleAccelerator(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace gui
