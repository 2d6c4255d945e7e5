// The application's main window on the Qt front end (offscreen): menus, toolbars, drop-down
// buttons and panes as the resource tables give them, the close refusals during a run (window
// and tab), and the program keeping its bar layouts in the INI profile from one start to the
// next.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "app/barstate.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "platform/ChildFrame.h"
#include "platform/DialogDriver.h"
#include "platform/clock.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::ActionTexts;
using ectest::WaitFor;

class QtMainFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureApp();
        plat::SetUi(&ui);
        g_iRunning = 0;
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        window = frontEnd->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(
            WaitFor([this] { return window->isVisible() && window->TabBar() && window->TabBar()->count() == 1; }));
    }

    void TearDown() override
    {
        g_iRunning = 0;
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
        app.reset();
        frontEnd.reset();
        plat::SetUi(nullptr);
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    gui::MainWindow* window = nullptr;
};

} // namespace

TEST_F(QtMainFrame, MenusToolbarsAndPanesFollowTheTables)
{
    EXPECT_EQ(ActionTexts(window->menuBar()->actions()),
              (QStringList{ "&File",
                            "&Setup",
                            "&Control",
                            "&Graphics",
                            "&DataProc",
                            "&Analysis",
                            "Si&m",
                            "&View",
                            "&Window",
                            "&Help" }));
    QMenu* setup = window->menuBar()->actions()[1]->menu();
    EXPECT_EQ(ActionTexts(setup->actions()),
              (QStringList{ "&Technique...", "&Parameters...", "&System...", "&Hardware Test" }));

    QToolBar* main = window->ToolBarOf(plat::kIdMainToolbar);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Main Toolbar");
    EXPECT_EQ(ActionTexts(main->actions()).mid(0, 4), (QStringList{ "New", "Open", "Save As", "Print" }));
    ASSERT_NE(window->ToolbarAction(cmd::kRunExperiment), nullptr);
    EXPECT_EQ(window->ToolbarAction(cmd::kRunExperiment)->statusTip(), "Start the experiment");
    // The customise button closes the bar (its last row): it opens the quick-customise menu.
    QToolBar* last = window->ToolBarRows(plat::kIdMainToolbar).back();
    QToolButton* customize = qobject_cast<QToolButton*>(last->widgetForAction(last->actions().back()));
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->defaultAction()->text(), "Customize...");
    ASSERT_NE(customize->menu(), nullptr);
    EXPECT_EQ(ActionTexts(customize->menu()->actions()), QStringList{ "&Customize..." });

    QToolBar* circuit = window->ToolBarOf(CMainFrame::kIdCircuitToolbar);
    ASSERT_NE(circuit, nullptr);
    EXPECT_FALSE(circuit->isVisible());
    EXPECT_EQ(circuit->windowTitle(), "Simulation Toolbar");
    QToolButton* models = window->ToolbarButton(cmd::kCircuitModel);
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(models->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(models->defaultAction()->text(), "CircuitsModel");
    ASSERT_NE(models->menu(), nullptr);
    EXPECT_EQ(models->menu()->actions().size(), 10);
    EXPECT_EQ(models->menu()->actions()[0]->text(), "&1 R(C|(RW))");
    QToolButton* move = window->ToolbarButton(cmd::kCircuitMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(ActionTexts(move->menu()->actions()), (QStringList{ "&Right", "&Left", "&Up", "&Down" }));
    QToolButton* rearrange = window->ToolbarButton(cmd::kCircuitRearrange);
    ASSERT_NE(rearrange, nullptr);
    EXPECT_EQ(rearrange->menu(), nullptr); // no such menu: the button sends its own command

    ASSERT_NE(window->Pane(1), nullptr);
    EXPECT_EQ(window->Pane(2), nullptr);

    // The circuit editor swaps the bars.
    g_iLastTechnique = 14;
    app->GetMainFrame()->RouteCommand(cmd::kEnterEditor);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(circuit->isVisible());
    app->GetMainFrame()->RouteCommand(cmd::kLeaveCircuitEditor);
    EXPECT_TRUE(window->ToolBarOf(plat::kIdMainToolbar)->isVisible());
    EXPECT_FALSE(window->ToolBarOf(CMainFrame::kIdCircuitToolbar)->isVisible());
    g_iLastTechnique = 0;
    g_iReturnToPresentPlot = 0;
}

TEST_F(QtMainFrame, ClosingDuringARunIsRefusedForTheWindowAndTheTabs)
{
    g_iRunning = 1;
    window->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text,
              "Please terminate the present experiment or simulation before closing the application.");

    QTabBar* tabs = window->TabBar();
    const auto middleClick = [tabs] {
        const QPoint at = tabs->tabRect(0).center();
        QMouseEvent press(
            QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &press);
    };
    middleClick();
    EXPECT_EQ(tabs->count(), 1);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "Please terminate experiment or simulation before close this window.");

    g_iRunning = 0;
    middleClick();
    EXPECT_EQ(window->TabBar() ? window->TabBar()->count() : 0, 0);
    EXPECT_EQ(ui.Boxes().size(), 2u);
}

TEST_F(QtMainFrame, ButtonsMenusAndPaneFollowTheDocument)
{
    CEcDoc* doc = app->GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    // A new document has no data: Save As and Data Listing are off; the pane names the technique.
    QAction* saveAs = window->ToolbarAction(plat::kCmdFileSaveAs);
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->Pane(1)->text() == "CV       3-Electrode"; }));
    EXPECT_FALSE(saveAs->isEnabled());
    EXPECT_FALSE(window->ToolbarAction(cmd::kDataListing)->isEnabled());

    doc->m_setup.m_iPointCount = 100;
    doc->m_data.m_iPointCount = 100;
    frontEnd->RequestIdle();
    ASSERT_TRUE(WaitFor([&] { return saveAs->isEnabled(); }));

    // Cyclic voltammetry at 0.6 V/s while it runs: the menu shows Pause / Resume and Reverse
    // Scan off, Stop Run on, and Setup > Technique off.
    doc->m_iRunning = 1;
    doc->m_setup.m_fScanRate = 0.6f;
    QMenu* control = window->menuBar()->actions()[2]->menu();
    emit control->aboutToShow();
    const auto state = [control](const QString& text) {
        for (QAction* a : control->actions()) {
            if (a->text() == text)
                return a->isEnabled();
        }
        ADD_FAILURE() << text.toStdString();
        return false;
    };
    EXPECT_FALSE(state("&Pause / Resume"));
    EXPECT_FALSE(state("Re&verse Scan"));
    QMenu* setup = window->menuBar()->actions()[1]->menu();
    emit setup->aboutToShow();
    EXPECT_FALSE(setup->actions()[0]->isEnabled());
    doc->m_iRunning = 0;
}

namespace {

// The main toolbar's commands in order, separators as 0.
std::vector<int> MainButtons(CMainFrame& frame)
{
    std::vector<int> ids;
    for (const auto& b : frame.MainToolBar().GetButtons())
        ids.push_back(b.id);
    return ids;
}

void SendMouse(QWidget* to, QEvent::Type type, QWidget* over, QPoint at, Qt::KeyboardModifiers modifiers)
{
    const QPoint global = over->mapToGlobal(at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, to->mapFromGlobal(global), global, Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(to, &event);
}

// Presses the left button on a toolbar button with the modifiers and releases it at a point of
// another widget, as a drag does (the release goes to the pressed button).
void DragButton(QToolButton* button, QWidget* over, QPoint at, Qt::KeyboardModifiers modifiers)
{
    SendMouse(button, QEvent::MouseButtonPress, button, button->rect().center(), modifiers);
    SendMouse(button, QEvent::MouseMove, over, at, modifiers);
    SendMouse(button, QEvent::MouseButtonRelease, over, at, modifiers);
}

// The tooltip that shows when the pointer rests on the button; empty when none shows.
QString RestingTip(QToolButton* button)
{
    QToolTip::hideText();
    if (!WaitFor([] { return !QToolTip::isVisible(); }))
        return "(a tooltip stays)";
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    QCoreApplication::processEvents();
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// Alt and the mouse move a button of the main toolbar (not while the circuit toolbar stands in its
// place); the toolbar options of the customise dialog act on every bar at once and come back at
// the next start.
TEST_F(QtMainFrame, QuickCustomisationAndToolbarOptionsActOnTheBars)
{
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    const std::vector<int> original = MainButtons(*frame);
    ASSERT_EQ(std::vector<int>(original.begin(), original.begin() + 4),
              (std::vector<int>{ plat::kCmdFileNew, plat::kCmdFileOpen, plat::kCmdFileSaveAs, plat::kCmdFilePrint }));

    // Open dropped on the left half of Print stands before it, on the bar and in the frame.
    QToolButton* print = window->ToolbarButton(plat::kCmdFilePrint);
    ASSERT_NE(print, nullptr);
    DragButton(window->ToolbarButton(plat::kCmdFileOpen), print, { 2, print->height() / 2 }, Qt::AltModifier);
    std::vector<int> moved = original;
    std::swap(moved[1], moved[2]);
    EXPECT_EQ(MainButtons(*frame), moved);
    EXPECT_EQ(ActionTexts(window->ToolBarOf(plat::kIdMainToolbar)->actions()).mid(0, 4),
              (QStringList{ "New", "Save As", "Open", "Print" }));
    // Without Alt, or dropped off the bar, nothing moves.
    DragButton(window->ToolbarButton(plat::kCmdFileNew), window->ToolbarButton(plat::kCmdFilePrint), { 2, 2 }, {});
    DragButton(window->ToolbarButton(plat::kCmdFileNew), window->MdiArea(), { 50, 50 }, Qt::AltModifier);
    EXPECT_EQ(MainButtons(*frame), moved);

    // While the circuit toolbar shows, Alt and the left button press the button as a click does.
    g_iLastTechnique = 14;
    frame->RouteCommand(cmd::kEnterEditor);
    QToolButton* newButton = window->ToolbarButton(plat::kCmdFileNew);
    SendMouse(newButton, QEvent::MouseButtonPress, newButton, { 2, 2 }, Qt::AltModifier);
    EXPECT_TRUE(newButton->isDown());
    SendMouse(newButton, QEvent::MouseButtonRelease, window->MdiArea(), { 50, 50 }, Qt::AltModifier);
    EXPECT_EQ(MainButtons(*frame), moved);
    frame->RouteCommand(cmd::kLeaveCircuitEditor);
    g_iLastTechnique = 0;
    g_iReturnToPresentPlot = 0;

    // Tooltips with the shortcut key of the command, without it, none; large buttons.
    const auto open = [this] { return window->ToolbarButton(plat::kCmdFileOpen); };
    EXPECT_EQ(RestingTip(open()), "Open (Ctrl+O)");
    const int normalHeight = open()->sizeHint().height();
    const auto customise = [&](const std::string& script) {
        ui.OnDialog([script](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            return driver.Ok();
        });
        EXPECT_TRUE(frame->SendCommand(cmd::kCustomizeToolbars));
        ui.OnDialog({});
    };
    customise("uncheck Show shortcut keys in tooltips");
    EXPECT_EQ(RestingTip(open()), "Open");
    customise("uncheck Show tooltips on toolbars; check Large icons");
    EXPECT_EQ(RestingTip(open()), "");
    EXPECT_GT(open()->sizeHint().height(), normalHeight);
    EXPECT_EQ(frame->GetToolbarOptions(), (plat::ToolbarOptions{ false, false, true }));

    // The next start takes the options and the moved button back.
    frame->OnClose();
    ASSERT_TRUE(frame->IsDestroyed());
    app->ExitInstance();
    app.reset();
    frontEnd.reset();
    frontEnd = std::make_unique<gui::QtFrontEnd>();
    app = std::make_unique<CEcApp>();
    ASSERT_TRUE(app->InitInstance());
    window = frontEnd->Window();
    ASSERT_TRUE(WaitFor([this] { return window->isVisible(); }));
    frame = dynamic_cast<CMainFrame*>(app->GetMainFrame());
    EXPECT_EQ(frame->GetToolbarOptions(), (plat::ToolbarOptions{ false, false, true }));
    EXPECT_EQ(MainButtons(*frame), moved);
    EXPECT_EQ(RestingTip(open()), "");
    EXPECT_GT(open()->sizeHint().height(), normalHeight);
}

TEST(Ecstudio, KeepsItsBarLayoutsFromOneStartToTheNext)
{
    ectest::EnsureApp();
    const std::string dir = ectest::MakeTempDir("layout");
    const std::string ini = dir + "/ecstudio.ini";
    // One screen of 1024 x 768 without a task bar, whatever the platform's default.
    const std::string screen = dir + "/screen.json";
    const std::string screenText = "{ \"screens\": [ { \"name\": \"one\", \"x\": 0, \"y\": 0, \"width\": 1024, "
                                   "\"height\": 768, \"logicalDpi\": 96, \"dpr\": 1 } ] }";
    ASSERT_TRUE(plat::WriteFileAtomic(screen, screenText.data(), screenText.size()));
    const auto run = [&dir, &screen] {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen));
        env.insert("ECSTUDIO_HOME", QString::fromStdString(dir));
        env.insert("ECSTUDIO_QUIT_AFTER_MS", "300");
        program.setProcessEnvironment(env);
        program.start(EC_BIN_DIR "/ecstudio", {});
        EXPECT_TRUE(program.waitForStarted(10000));
        EXPECT_TRUE(program.waitForFinished(30000)) << "ecstudio did not quit";
        EXPECT_EQ(program.exitCode(), 0);
    };

    run();
    const std::string toolbar = "MFCToolBar_MFCToolBar-59392";
    const std::vector<std::string> barKeys = {
        "Name",           "Buttons",    "ID",       "RectRecentFloat", "RectRecentDocked", "RecentFrameAlignment",
        "RecentRowIndex", "IsFloating", "MRUWidth", "PinState",        "IsVisible"
    };
    for (const std::string& section :
         { toolbar, std::string("MFCToolBar_MFCToolBar-593982e2"), std::string("MFCToolBar_MFCToolBar-593980") }) {
        SCOPED_TRACE(section);
        const auto keys = plat::ProfileKeys(ini, section);
        for (const std::string& key : barKeys)
            EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    EXPECT_EQ(plat::ProfileKeys(ini, "MFCToolBar_MFCToolBarParameters"),
              (std::vector<std::string>{ "Tooltips", "ShortcutKeys", "LargeIcons", "CommandsUsage" }));
    EXPECT_EQ(plat::GetProfileString(ini, toolbar, "Name", ""), "Main Toolbar");
    EXPECT_EQ(plat::GetProfileString(ini, toolbar, "ID", ""), "59392");

    // A layout of the user's (Run Experiment, Stop Run, a separator, Smooth) comes back after the
    // second start and is saved again at its exit.
    std::vector<plat::ToolbarButton> mine(4);
    mine[0].id = cmd::kRunExperiment;
    mine[1].id = cmd::kStopRun;
    mine[3].id = cmd::kSmooth;
    const auto bytes = EncodeButtons(mine);
    ASSERT_TRUE(plat::WriteProfileBinary(ini, toolbar, "Buttons", bytes.data(), bytes.size()));
    ASSERT_TRUE(plat::WriteProfileInt(ini, toolbar, "IsVisible", 1));
    run();
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(plat::GetProfileBinary(ini, toolbar, "Buttons", stored));
    std::vector<plat::ToolbarButton> back;
    std::string placement;
    ASSERT_TRUE(DecodeButtons(stored, back, placement));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].id, cmd::kRunExperiment);
    EXPECT_EQ(back[3].id, cmd::kSmooth);

    // The pane keys hold where the bar was at exit and place it at the next start: the first
    // start left it docked at the top, on the first row; a floated bar comes back floating at its
    // rectangle, and one docked at the left comes back there, its last floating rectangle kept.
    const auto rect = [&](const char* key) {
        std::vector<std::uint8_t> b;
        std::vector<int> r;
        if (plat::GetProfileBinary(ini, toolbar, key, b) && b.size() == 16) {
            for (int i = 0; i < 4; ++i)
                r.push_back(static_cast<std::int32_t>(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16
                                                      | static_cast<std::uint32_t>(b[4 * i + 3]) << 24));
        }
        return r;
    };
    const auto setRect = [&](const char* key, std::vector<int> r) {
        std::vector<std::uint8_t> b;
        for (int v : r)
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        ASSERT_TRUE(plat::WriteProfileBinary(ini, toolbar, key, b.data(), b.size()));
    };
    const auto alignment = [&] {
        std::vector<std::uint8_t> b;
        return plat::GetProfileBinary(ini, toolbar, "RecentFrameAlignment", b) && b.size() == 4
            ? static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24)
            : 0u;
    };
    const auto setAlignment = [&](std::uint32_t a) {
        const std::uint8_t b[4] = { static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), 0, 0 };
        ASSERT_TRUE(plat::WriteProfileBinary(ini, toolbar, "RecentFrameAlignment", b, 4));
    };
    const auto integer = [&](const char* key) { return plat::GetProfileInt(ini, toolbar, key, -1); };
    EXPECT_EQ(alignment(), kBarAlignTop);
    EXPECT_EQ(integer("IsFloating"), 0);
    EXPECT_EQ(integer("RecentRowIndex"), 0);
    const std::vector<int> docked = rect("RectRecentDocked");
    ASSERT_EQ(docked.size(), 4u);
    EXPECT_GT(docked[2] - docked[0], docked[3] - docked[1]) << "a bar across the top";
    EXPECT_EQ(integer("MRUWidth"), docked[2] - docked[0]);

    const std::vector<int> floatAt = { 300, 200, 900, 260 };
    setRect("RectRecentFloat", floatAt);
    ASSERT_TRUE(plat::WriteProfileInt(ini, toolbar, "IsFloating", 1));
    run();
    EXPECT_EQ(integer("IsFloating"), 1);
    const std::vector<int> floated = rect("RectRecentFloat");
    ASSERT_EQ(floated.size(), 4u);
    EXPECT_EQ(floated[0], 300);
    EXPECT_EQ(floated[1], 200);
    EXPECT_EQ(alignment(), kBarAlignTop) << "the side it floated from";

    ASSERT_TRUE(plat::WriteProfileInt(ini, toolbar, "IsFloating", 0));
    setAlignment(kBarAlignLeft);
    run();
    EXPECT_EQ(alignment(), kBarAlignLeft);
    EXPECT_EQ(integer("IsFloating"), 0);
    EXPECT_EQ(rect("RectRecentFloat"), floated);
    const std::vector<int> left = rect("RectRecentDocked");
    ASSERT_EQ(left.size(), 4u);
    EXPECT_GT(left[3] - left[1], left[2] - left[0]) << "a bar standing at the left";

    // A floating rectangle that no screen shows any more (kept from a second or a larger screen)
    // floats the bar inside the room of the screen there is, in its corner.
    setRect("RectRecentFloat", { 5000, 4000, 5600, 4060 });
    ASSERT_TRUE(plat::WriteProfileInt(ini, toolbar, "IsFloating", 1));
    run();
    EXPECT_EQ(integer("IsFloating"), 1);
    const std::vector<int> reached = rect("RectRecentFloat");
    ASSERT_EQ(reached.size(), 4u);
    EXPECT_GE(reached[0], 0);
    EXPECT_GE(reached[1], 0);
    EXPECT_EQ(reached[2], 1024);
    EXPECT_EQ(reached[3], 768);
    EXPECT_GT(reached[2] - reached[0], reached[3] - reached[1]) << "a bar across";
}

namespace {

// The screen of the floating-toolbar test, and the room a floating bar may take of it.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

// A floating main toolbar as the user meets it: within half the screen, below the menu bar,
// every button shown inside it and on the screen, no overflow arrow, the customise button's menu
// opening.
void ExpectUsableFloatingBar(gui::MainWindow& window)
{
    QToolBar* bar = window.ToolBarOf(plat::kIdMainToolbar);
    ASSERT_NE(bar, nullptr);
    // Floating, with its buttons in the rows inside it.
    ASSERT_TRUE(WaitFor([&] {
        const auto rows = window.ToolBarRows(plat::kIdMainToolbar);
        return bar->isFloating() && bar->isVisible() && !rows.empty() && rows.front() != bar;
    }));
    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    const QRect at = bar->geometry();
    EXPECT_TRUE(screen.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_LE(at.width(), kScreenWidth / 2);
    EXPECT_LE(at.height(), kScreenHeight / 2);
    EXPECT_GE(at.width(), bar->sizeHint().width()) << "a bar narrower than its buttons";
    const QRect menuBar(window.menuBar()->mapToGlobal(QPoint(0, 0)), window.menuBar()->size());
    EXPECT_FALSE(at.intersects(menuBar)) << "over the menu bar at " << menuBar.y() << ".." << menuBar.bottom();
    for (const QWidget* w : bar->findChildren<QWidget*>()) {
        if (w->objectName() == "qt_toolbar_ext_button") {
            EXPECT_FALSE(w->isVisible()) << "an overflow arrow";
        }
    }
    QToolButton* customize = nullptr;
    int buttons = 0;
    for (QToolBar* row : window.ToolBarRows(plat::kIdMainToolbar)) {
        for (QAction* a : row->actions()) {
            auto* b = qobject_cast<QToolButton*>(row->widgetForAction(a));
            if (!b)
                continue;
            ++buttons;
            const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible() && at.contains(global) && screen.contains(global)) << a->text().toStdString();
            if (b->menu())
                customize = b;
        }
    }
    EXPECT_GE(buttons, 30);
    ASSERT_NE(customize, nullptr);
    // The menu opens; it is closed again whether its button waits for it or returns at once.
    bool opened = false;
    QMenu* menu = customize->menu();
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        opened = WaitFor([&] { return menu->isVisible(); });
        menu->close();
    });
    closer.start(0);
    customize->showMenu();
    if (menu->isVisible()) {
        opened = true;
        menu->close();
    }
    EXPECT_TRUE(opened);
}

// The left button pressed on a bar at from, moved in steps to to and released there; events
// run between the moves, as they do under a hand.
void DragBy(QToolBar& bar, const QPoint& from, const QPoint& to)
{
    const auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, bar.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        send(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A picture of the screen, the main window and the floating bar on it, kept as NAME.png.
void KeepScreen(const std::string& name)
{
    QImage shot(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    // The tool windows (the floating bar) stand over the main window.
    for (const bool tools : { false, true }) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->windowType() == Qt::Tool) == tools)
                painter.drawPixmap(w->geometry().topLeft(), w->grab());
        }
    }
    painter.end();
    ectest::Keep(shot, name);
}

// Starts the application, hands its main window to use, then closes it as the user would.
void WithStartedApp(const std::function<void(gui::MainWindow&)>& use)
{
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    ASSERT_TRUE(app->InitInstance());
    gui::MainWindow* window = frontEnd->Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->isVisible() && window->TabBar() && window->TabBar()->count() == 1; }));
    use(*window);
    if (!app->GetMainFrame()->IsDestroyed())
        app->GetMainFrame()->OnClose();
    app->ExitInstance();
}

// The application on a screen of its own size, with a home of its own and boxes answered.
class QtFloatingToolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureAppWithScreen(kScreenWidth, kScreenHeight);
        plat::SetUi(&ui);
        g_iRunning = 0;
    }
    void TearDown() override { plat::SetUi(nullptr); }

    ectest::TempHome home;
    plat::ScriptedUi ui;
};

} // namespace

// The main toolbar floated from a left dock by its handle lies in rows within half the screen
// and comes back so after a restart, every button in reach; a floating rectangle kept as a
// billion pixels, empty or inverted floats the bar the same way, below the menu bar, and is
// written back as the bar stands. Pictures of each start go to $EC_SCREENSHOT_DIR.
TEST_F(QtFloatingToolbar, FitsTheScreenAcrossARestart)
{
    const std::string ini = home.Path() + "/ecstudio.ini";
    const std::string section = "MFCToolBar_MFCToolBar-59392";

    const auto storedFloat = [&] {
        std::vector<std::uint8_t> b;
        std::vector<int> r;
        if (plat::GetProfileBinary(ini, section, "RectRecentFloat", b) && b.size() == 16) {
            for (int i = 0; i < 4; ++i)
                r.push_back(static_cast<std::int32_t>(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16
                                                      | static_cast<std::uint32_t>(b[4 * i + 3]) << 24));
        }
        return r;
    };

    // Docked at the left, then dragged away by its handle as the user floats it.
    WithStartedApp([&](gui::MainWindow& window) {
        plat::BarPlacement left;
        left.side = plat::BarPlacement::Side::Left;
        ASSERT_TRUE(window.SetBarPlacement(plat::kIdMainToolbar, left));
        QToolBar* bar = window.ToolBarOf(plat::kIdMainToolbar);
        ASSERT_TRUE(WaitFor([&] { return bar->isVisible() && bar->height() > bar->width(); }));
        // The handle of a bar standing upright is a strip across its top, inside its margins.
        const int extent = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
        const QPoint handle(bar->width() / 2, bar->layout()->contentsMargins().top() + extent / 2);
        const QPoint from = bar->mapToGlobal(handle);
        DragBy(*bar, from, from + QPoint(600, 400));
        ExpectUsableFloatingBar(window);
        // The left dock's room goes with the bar.
        EXPECT_TRUE(WaitFor([&] { return window.centralWidget()->x() == 0; }));
        KeepScreen("floating-toolbar-floated");
    });
    EXPECT_EQ(plat::GetProfileInt(ini, section, "IsFloating", -1), 1);
    const std::vector<int> floated = storedFloat();
    ASSERT_EQ(floated.size(), 4u);

    // The next start shows it as it was, and it docks again where it is dragged to the top.
    WithStartedApp([&](gui::MainWindow& window) {
        ExpectUsableFloatingBar(window);
        QToolBar* bar = window.ToolBarOf(plat::kIdMainToolbar);
        const QRect at = bar->geometry();
        EXPECT_EQ((std::vector<int>{ at.left(), at.top(), at.left() + at.width(), at.top() + at.height() }), floated);
        KeepScreen("floating-toolbar-restarted");

        const int extent = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
        const QPoint from = bar->mapToGlobal(QPoint(bar->layout()->contentsMargins().left() + extent / 2, 10));
        const QPoint to = window.centralWidget()->mapToGlobal(QPoint(200, 4));
        DragBy(*bar, from, to);
        ASSERT_TRUE(WaitFor([&] {
            const auto rows = window.ToolBarRows(plat::kIdMainToolbar);
            return !bar->isFloating() && !rows.empty() && rows.front() == bar;
        }));
        EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea);
        int buttons = 0;
        for (QToolBar* row : window.ToolBarRows(plat::kIdMainToolbar)) {
            for (QAction* a : row->actions()) {
                if (const QWidget* b = row->widgetForAction(a); b && qobject_cast<const QToolButton*>(b)) {
                    ++buttons;
                    EXPECT_TRUE(b->isVisible()) << a->text().toStdString();
                }
            }
        }
        EXPECT_GE(buttons, 30);
        // Floated again for the starts below.
        plat::BarPlacement floating;
        floating.floating = true;
        floating.floatRect = { at.left(), at.top(), at.left() + at.width(), at.top() + at.height() };
        ASSERT_TRUE(window.SetBarPlacement(plat::kIdMainToolbar, floating));
    });
    EXPECT_EQ(storedFloat(), floated);

    struct Kept
    {
        const char* what;
        std::vector<int> rect;
    };
    const Kept kept[] = {
        { "a billion pixels", { 0, 0, 1000000000, 1000000000 } },
        { "empty", { 0, 0, 0, 0 } },
        { "inverted", { 500, 400, 100, 100 } },
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.what);
        std::vector<std::uint8_t> b;
        for (int v : k.rect)
            for (int s = 0; s < 4; ++s)
                b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * s)));
        ASSERT_TRUE(plat::WriteProfileBinary(ini, section, "RectRecentFloat", b.data(), b.size()));
        QRect at;
        WithStartedApp([&](gui::MainWindow& window) {
            ExpectUsableFloatingBar(window);
            at = window.ToolBarOf(plat::kIdMainToolbar)->geometry();
            KeepScreen(std::string("floating-toolbar-kept-")
                       + (k.rect[2] > 1000000 ? "huge"
                              : k.rect[2]     ? "inverted"
                                              : "empty"));
        });
        EXPECT_EQ(storedFloat(),
                  (std::vector<int>{ at.left(), at.top(), at.left() + at.width(), at.top() + at.height() }));
    }
}

// A floating bar lies across in its rows; dragged by its handle onto a side dock it stands
// upright along that side again, and the document area keeps the rest of the window.
TEST_F(QtFloatingToolbar, DockedAtASideStandsAlongIt)
{
    for (const bool right : { false, true }) {
        SCOPED_TRACE(right ? "right" : "left");
        WithStartedApp([right](gui::MainWindow& window) {
            plat::BarPlacement floating;
            floating.floating = true;
            floating.floatRect = { 400, 500, 500, 600 };
            ASSERT_TRUE(window.SetBarPlacement(plat::kIdMainToolbar, floating));
            ExpectUsableFloatingBar(window);
            QToolBar* bar = window.ToolBarOf(plat::kIdMainToolbar);
            const int extent = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
            const QPoint from = bar->mapToGlobal(QPoint(bar->layout()->contentsMargins().left() + extent / 2, 10));
            QWidget* central = window.centralWidget();
            const QPoint to = central->mapToGlobal(QPoint(right ? central->width() - 4 : 4, central->height() / 2));
            DragBy(*bar, from, to);
            const Qt::ToolBarArea side = right ? Qt::RightToolBarArea : Qt::LeftToolBarArea;
            ASSERT_TRUE(WaitFor([&] { return !bar->isFloating() && window.toolBarArea(bar) == side; }));
            EXPECT_TRUE(WaitFor([&] {
                return bar->orientation() == Qt::Vertical && bar->height() > bar->width()
                    && central->width() > window.width() / 2;
            })) << "bar "
                << bar->width() << "x" << bar->height() << ", documents " << central->width() << " wide";
        });
    }
}
