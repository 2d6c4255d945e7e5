// The Qt main window over the toy application (offscreen): bars built from the command tables,
// commands and keys routed to the document, tab closing through the refusal hook, the pump
// that drains events without idle passes, views drawn into their image outside paint events,
// and the program itself starting and closing.
#include "gui/MainWindow.h"

#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/HeadlessShell.h"
#include "platform/RecentFileList.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/ToyApp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ectest::ToyApp;
using ectest::ActionTexts;
using ectest::WaitFor;

// Both events are built on the stack and handed over by sendEvent, which delivers them before it
// returns. A test can therefore check the effect of a key on the very next line, without waiting.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Holds one toy application and one front end per test. The front end owns the main window, so the
// window pointer is borrowed and is no longer valid once the front end is reset.
class MainWindowTest : public testing::Test
{
protected:
    // The order matters: the scripted answers are shared between tests and are cleared first, and
    // the front end exists before InitInstance runs. The final wait lets the first view reach a
    // usable width, since the tests send it keys and read its pixels.
    void SetUp() override
    {
        ectest::EnsureApp();
        plat::DefaultScriptedUi().Reset();
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        ASSERT_TRUE(app.InitInstance());
        window = frontEnd->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitFor([this] { return window->isVisible() && ActiveWidget() && ActiveWidget()->width() > 10; }));
    }

    // Resets the front end while the application still exists, because the members are destroyed
    // only after TearDown.
    void TearDown() override { frontEnd.reset(); }

    // Gives null when no child frame is active, which is why the wait in SetUp tests the pointer
    // before asking for its width.
    gui::ViewWidget* ActiveWidget() const
    {
        plat::ChildFrame* child = app.GetMainFrame()->MDIGetActive();
        return child ? window->ViewWidgetOf(*child) : nullptr;
    }

    ToyApp app;
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    gui::MainWindow* window = nullptr;
};

TEST_F(MainWindowTest, BarsComeFromTheCommandTables)
{
    EXPECT_EQ(ActionTexts(window->menuBar()->actions()), (QStringList{ "&File", "&Count" }));
    EXPECT_EQ(window->windowTitle(), "Toy Studio - Untitled");

    QAction* count = window->ToolbarAction(ectest::kCmdCount);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "Count");
    EXPECT_EQ(count->statusTip(), "Add one to the count");
    QToolButton* modes = window->ToolbarButton(ectest::kCmdMode1);
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(modes->defaultAction()->text(), "Modes");
    ASSERT_NE(modes->menu(), nullptr);
    EXPECT_EQ(ActionTexts(modes->menu()->actions()), (QStringList{ "&1 first", "&2 second" }));

    ASSERT_NE(window->Pane(1), nullptr);
    EXPECT_EQ(window->Pane(0)->text(), "Ready");
    ASSERT_NE(window->TabBar(), nullptr);
    EXPECT_EQ(window->TabBar()->count(), 1);
    EXPECT_EQ(window->TabBar()->tabText(0), "Untitled");

    // Without documents the frame's own menu is on the bar, with the recent files in place.
    app.GetRecentFileList()->Add("/data/cv 1.bin");
    SendKey(ActiveWidget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(window->TabBar()->count(), 0);
    EXPECT_EQ(ActionTexts(window->menuBar()->actions()), (QStringList{ "&File", "&Help" }));
    QMenu* file = window->menuBar()->actions()[0]->menu();
    // The signal is emitted by hand, so whatever is connected to the menu's opening runs without a
    // popup being shown.
    emit file->aboutToShow();
    QStringList visible;
    for (QAction* a : file->actions()) {
        if (!a->isSeparator() && a->isVisible())
            visible << a->text();
    }
    EXPECT_EQ(visible, (QStringList{ "&New\tCtrl+N", "&Open...\tCtrl+O", "&1 /data/cv 1.bin", "E&xit" }));
}

TEST_F(MainWindowTest, CommandsAndKeysReachTheDocument)
{
    ectest::ToyDoc* doc = app.ActiveDoc();
    window->ToolbarAction(ectest::kCmdCount)->trigger();
    EXPECT_EQ(doc->m_count, 1);
    // Mode command ids are consecutive: entry 1 of the menu sets kCmdMode1 + 1, and the button's
    // own action then brings the mode back to kCmdMode1.
    window->ToolbarButton(ectest::kCmdMode1)->menu()->actions()[1]->trigger();
    EXPECT_EQ(doc->m_mode, ectest::kCmdMode1 + 1);
    window->ToolbarButton(ectest::kCmdMode1)->defaultAction()->trigger();
    EXPECT_EQ(doc->m_mode, ectest::kCmdMode1);

    // An accelerator runs its command and never reaches the view; other keys do, coded.
    SendKey(ActiveWidget(), Qt::Key_F5);
    // One from the toolbar action and one from F5 make 2.
    EXPECT_EQ(doc->m_count, 2);
    SendKey(ActiveWidget(), Qt::Key_R);
    SendKey(ActiveWidget(), Qt::Key_Up);
    const auto& keys = app.ActiveView()->m_keys;
    // Two entries for three keys sent: F5 was consumed as an accelerator, so R comes first.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, static_cast<unsigned>('R'));
    EXPECT_EQ(keys[0].flags, 19u);
    // The value is 72 with the 0x100 bit added, 328 in all; the 19 of R carries no such bit.
    EXPECT_EQ(keys[1].flags, 72u | 0x100u);

    // Lock: the idle pass disables the toolbar button and checks Lock; the menu does the
    // same when it opens; the pane shows the count.
    window->ToolbarAction(ectest::kCmdLock)->trigger();
    // Triggering Lock does not update the bars by itself, so the test has to wait for the idle
    // pass before it reads their state.
    ASSERT_TRUE(WaitFor([this] { return !window->ToolbarAction(ectest::kCmdCount)->isEnabled(); }));
    EXPECT_TRUE(window->ToolbarAction(ectest::kCmdLock)->isChecked());
    EXPECT_FALSE(window->ToolbarAction(ectest::kCmdNobody)->isEnabled());
    EXPECT_EQ(window->Pane(1)->text(), "count 2");
    QMenu* countMenu = window->menuBar()->actions()[1]->menu();
    emit countMenu->aboutToShow();
    EXPECT_FALSE(countMenu->actions()[0]->isEnabled());
    EXPECT_TRUE(countMenu->actions()[1]->isChecked());
    // The accelerator obeys the lock too: the count stays at 2.
    SendKey(ActiveWidget(), Qt::Key_F5);
    EXPECT_EQ(doc->m_count, 2);
}

TEST_F(MainWindowTest, MiddleClickOnATabAsksTheFrame)
{
    app.GetMainFrame()->SendCommand(plat::kCmdFileNew);
    QTabBar* tabs = window->TabBar();
    ASSERT_EQ(tabs->count(), 2);
    auto* first = static_cast<ectest::ToyFrame*>(app.GetMainFrame()->GetChildren()[0]);
    // The document is remembered by pointer before anything closes, since it moves from index 1 to
    // index 0 when the first one goes.
    const plat::Document* second = app.GetDocuments()[1];
    // Finds the tab's centre at each call, as tab positions change when tabs close. The press
    // alone is sent; closing does not wait for a release.
    const auto middleClick = [tabs](int index) {
        const QPoint at = tabs->tabRect(index).center();
        QMouseEvent press(
            QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &press);
    };

    // With refusal on, the request must reach the child frame once and leave both tabs standing.
    first->m_refuse = true;
    middleClick(0);
    EXPECT_EQ(first->m_closeRequests, 1);
    EXPECT_EQ(tabs->count(), 2);

    first->m_refuse = false;
    middleClick(0);
    EXPECT_EQ(tabs->count(), 1);
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    EXPECT_EQ(app.GetDocuments()[0], second);
}

TEST_F(MainWindowTest, PumpDrainsEventsWithoutTheIdlePass)
{
    // Starts from a settled state, with one idle pass done and none pending; a leftover pass could
    // otherwise raise the counter after it is read.
    ASSERT_TRUE(WaitFor([this] { return app.m_idlePasses > 0 && !frontEnd->IdlePending(); }));
    const int before = app.m_idlePasses;

    // Drain until the posted event has run and the idle pass has come due inside the drain.
    bool drained = false;
    QTimer::singleShot(0, [&] { drained = true; });
    frontEnd->RequestIdle();
    const int deferrals = frontEnd->IdleDeferrals();
    const auto until = plat::MonotonicMs() + 10000;
    // Needs both the posted event and a new deferral, because either may come first. The
    // ten-second limit turns a hang into a failed check.
    while (!(drained && frontEnd->IdleDeferrals() > deferrals) && plat::MonotonicMs() < until)
        plat::PumpMessages();
    EXPECT_TRUE(drained);
    EXPECT_GT(frontEnd->IdleDeferrals(), deferrals);
    EXPECT_EQ(app.m_idlePasses, before);
    // The pass was put off, not dropped: it still runs afterwards.
    EXPECT_TRUE(WaitFor([&] { return app.m_idlePasses > before; }));
}

TEST_F(MainWindowTest, ViewDrawsIntoItsImageOutsidePaintEvents)
{
    gui::ViewWidget* widget = ActiveWidget();
    ectest::ToyView* view = app.ActiveView();
    ASSERT_TRUE(WaitFor([&] { return view->m_draws > 0 && !widget->RenderScheduled(); }));
    const int before = view->m_draws;

    bool insidePaint = true;
    bool replotFlagged = false;
    int drawsWhilePumping = 0;
    QRgb shownWhileDrawing = 0;
    // The draw counter is already raised when this hook runs. With before at 3, the draw numbered
    // 4 does the work and the replot numbered 5 returns at once; without that guard each draw
    // would invalidate the view again.
    view->m_duringDraw = [&](ectest::ToyView& v) {
        if (v.m_draws != before + 1)
            return;
        // A long operation started from the draw: it invalidates its own view and pumps.
        insidePaint = gui::ViewWidget::InsidePaintEvent();
        v.Invalidate();
        replotFlagged = widget->ReplotPending();
        // A repaint asked for meanwhile, then drained up to a marker posted after it.
        widget->update();
        bool marker = false;
        QTimer::singleShot(0, [&] { marker = true; });
        const auto until = plat::MonotonicMs() + 10000;
        while (!marker && plat::MonotonicMs() < until)
            plat::PumpMessages();
        // Still before + 1 if the invalidation was only flagged and no second draw was nested
        // inside the first.
        drawsWhilePumping = v.m_draws;
        shownWhileDrawing = widget->grab().toImage().pixel(5, 5);
    };
    view->Invalidate();
    // Exactly two draws are expected: the requested one, and a single replot for the invalidation
    // made during it.
    ASSERT_TRUE(WaitFor([&] { return view->m_draws == before + 2 && !widget->RenderScheduled(); }));
    EXPECT_FALSE(insidePaint);
    EXPECT_TRUE(replotFlagged);
    EXPECT_EQ(drawsWhilePumping, before + 1);
    EXPECT_EQ(shownWhileDrawing, qRgb(255, 0, 0));
    EXPECT_FALSE(widget->ReplotPending());
    EXPECT_EQ(widget->BackingImage().size(), widget->size());
    // The bottom right pixel shows that the drawing covers the image to its far corner, not just
    // its origin.
    EXPECT_EQ(widget->BackingImage().pixel(widget->width() - 1, widget->height() - 1), qRgb(255, 0, 0));
    EXPECT_EQ(widget->grab().toImage().pixel(widget->width() / 2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(g_iClientWidth, widget->width());
    EXPECT_EQ(g_iClientHeight, widget->height());
}

TEST_F(MainWindowTest, HiddenTabDrawsWhenShown)
{
    ectest::ToyView* first = app.ActiveView();
    gui::ViewWidget* firstWidget = ActiveWidget();
    // The new document's tab becomes active and hides the first view.
    app.GetMainFrame()->SendCommand(plat::kCmdFileNew);
    ASSERT_TRUE(WaitFor([&] { return app.ActiveView() != first && app.ActiveView()->m_draws > 0; }));
    const int before = first->m_draws;
    first->Invalidate();
    // The scheduled render finishes without drawing, so the count of the hidden view must not
    // move.
    ASSERT_TRUE(WaitFor([&] { return !firstWidget->RenderScheduled(); }));
    EXPECT_EQ(first->m_draws, before);
    app.GetMainFrame()->MDIActivate(first->GetParentFrame());
    // Showing the tab makes up for the missed invalidation with one draw.
    EXPECT_TRUE(WaitFor([&] { return first->m_draws == before + 1; }));
}

// Runs the built program as a separate process and sends it no input, so it has to end by itself
// within the thirty-second wait.
TEST(Ecstudio, StartsAndQuitsWhenClosed)
{
    ectest::EnsureApp();
    QProcess program;
    // The environment set on a QProcess replaces the inherited one, so the two variables are added
    // to a copy of the system's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ECSTUDIO_QUIT_AFTER_MS", "300");
    program.setProcessEnvironment(env);
    program.start(EC_BIN_DIR "/ecstudio", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(30000)) << "ecstudio did not quit";
    // Checked besides the exit code, which is meaningful only if the process did not crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
