// What the windows show while the user works in them (offscreen): a data view behind a modal
// dialog keeps its whole plot, whether the dialog comes from a menu command (Graph Options) or
// from the view's own paint (the Digital Simulation dialog of Sim > Mechanism); the tabs keep
// their captions while a menu is open; and the circuit editor's toolbar shows its last buttons
// in a main window of 1024 x 768, which it makes no wider than the screen. Pictures go to
// $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int InkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return count;
}

using ectest::Keep;

// Runs the application with its first document on a screen of the size given; the test body
// gets the window and the frame.
class QtWholePaint : public ::testing::Test
{
protected:
    void Start(int screenWidth, int screenHeight)
    {
        ectest::EnsureAppWithScreen(screenWidth, screenHeight);
        plat::SetUi(&ui);
        g_iRunning = 0;
        warning = g_iOverrideWarning;
        g_iOverrideWarning = 0;
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        window = frontEnd->Window();
        frame = app->GetMainFrame();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
    }
    void TearDown() override
    {
        if (!app)
            return;
        ui.OnDialog({});
        if (frame && !frame->IsDestroyed())
            frame->OnClose();
        if (app)
            app->ExitInstance();
        app.reset();
        frontEnd.reset();
        g_iOverrideWarning = warning;
        plat::SetUi(nullptr);
    }
    gui::ViewWidget* Open(const std::string& file)
    {
        ectest::AnswerFiles(ui, { file });
        const int before = window->TabBar()->count();
        frame->RouteCommand(plat::kCmdFileOpen);
        if (!ectest::WaitFor([&] { return window->TabBar()->count() == before + 1; }))
            return nullptr;
        gui::ViewWidget* widget = window->ViewWidgetOf(*frame->MDIGetActive());
        if (!widget || !ectest::WaitFor([&] { return !widget->BackingImage().isNull() && !widget->RenderScheduled(); }))
            return nullptr;
        frontEnd->RequestIdle();
        ectest::WaitFor([&] { return !widget->RenderScheduled(); });
        return widget;
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    int warning = 1;
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    gui::MainWindow* window = nullptr;
    plat::MainFrame* frame = nullptr;
};

} // namespace

TEST_F(QtWholePaint, TheViewKeepsItsPlotBehindModalDialogs)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1000));
    gui::ViewWidget* widget = Open(ectest::WritePeakCv(home.Path()));
    ASSERT_NE(widget, nullptr);
    const QImage before = widget->grab().toImage();
    const int curve = ectest::CurvePixels(before);
    ASSERT_GT(curve, 500);

    struct Step
    {
        const char* name;
        int command;
        const char* caption;
    };
    // Graph Options from the menu; the Digital Simulation dialog that the view's paint opens.
    for (const Step& s : { Step{ "graph_options", cmd::kGraphOptions, "Graph Options" },
                           Step{ "mechanism", cmd::kMechanism, "Digital Simulation" } }) {
        SCOPED_TRACE(s.name);
        QImage behind;
        bool seen = false;
        ectest::OnNextModal([&](QWidget* w) { return w->windowTitle().startsWith(s.caption); },
                            [&](QWidget* w) {
                                seen = true;
                                // What the dialog's showing asked of the view has run: its draws,
                                // and an idle pass, put off while the dialog is open.
                                const int deferrals = frontEnd->IdleDeferrals();
                                frontEnd->RequestIdle();
                                EXPECT_TRUE(ectest::WaitFor([&] {
                                    return frontEnd->IdleDeferrals() > deferrals && !widget->RenderScheduled();
                                }));
                                behind = widget->grab().toImage();
                                auto* cancel = w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdCancel));
                                if (cancel)
                                    cancel->click();
                                else
                                    w->close();
                            });
        frame->RouteCommand(s.command);
        ASSERT_TRUE(ectest::WaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
        Keep(behind, std::string("behind_") + s.name);
        EXPECT_GE(ectest::CurvePixels(behind), curve * 9 / 10);
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->RenderScheduled(); }));
    }
}

TEST_F(QtWholePaint, TabsKeepTheirCaptionsWhileAMenuIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1000));
    ASSERT_NE(Open(ectest::WritePeakCv(home.Path())), nullptr);
    QTabBar* tabs = window->TabBar();
    const int dark = InkPixels(tabs->grab().toImage());
    ASSERT_GT(dark, 20);
    for (QAction* top : window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        SCOPED_TRACE(top->text().toStdString());
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(ectest::WaitFor([&] { return menu->isVisible(); }));
        // An idle pass comes due while the menu is open (and is put off, or runs).
        const int deferrals = frontEnd->IdleDeferrals();
        const int passes = frontEnd->IdlePasses();
        frontEnd->RequestIdle();
        EXPECT_TRUE(ectest::WaitFor(
            [&] { return frontEnd->IdleDeferrals() > deferrals || frontEnd->IdlePasses() > passes; }));
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_FALSE(tabs->tabText(i).isEmpty()) << i;
        if (top == window->menuBar()->actions().front()) {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                Keep(screen->grabWindow(0).toImage(), "menu_open_screen");
        }
        const QImage shown = tabs->grab().toImage();
        EXPECT_GE(InkPixels(shown), dark * 9 / 10);
        menu->close();
        ASSERT_TRUE(ectest::WaitFor([&] { return !menu->isVisible(); }));
    }
}

// On a screen of 1024 x 768 the editor's 8:5 window stays within the screen.
TEST_F(QtWholePaint, TheCircuitToolbarShowsItsButtonsAt1024)
{
    ASSERT_NO_FATAL_FAILURE(Start(1024, 768));
    window->resize(1024, 768);
    ASSERT_TRUE(ectest::WaitFor([&] { return window->width() == 1024; }));
    ASSERT_NE(Open(ectest::WriteRcSpectrum(home.Path())), nullptr);
    frame->RouteCommand(cmd::kMechanism);
    QToolButton* exit = nullptr;
    ASSERT_TRUE(ectest::WaitFor([&] {
        exit = window->ToolbarButton(cmd::kCircuitExit);
        return exit && g_iCircuitToolbar == 1 && window->ToolBarOf(CMainFrame::kIdCircuitToolbar) && window->ToolBarOf(CMainFrame::kIdCircuitToolbar)->isVisible();
    }));
    // The window as it stays: an idle pass has run after the toolbar showed, and none waits.
    const int passes = frontEnd->IdlePasses();
    frontEnd->RequestIdle();
    EXPECT_TRUE(ectest::WaitFor([&] { return frontEnd->IdlePasses() > passes && !frontEnd->IdlePending(); }));
    Keep(window->grab().toImage(), "circuit_toolbar_1024");
    EXPECT_LE(window->frameGeometry().width(), 1024) << "within the screen";
    for (int id : { cmd::kCircuitParam, cmd::kCircuitSimulate, cmd::kCircuitFitting, cmd::kCircuitExit }) {
        QToolButton* button = window->ToolbarButton(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window->rect().contains(at)) << id;
    }
    frame->RouteCommand(cmd::kCircuitExit);
    ASSERT_TRUE(ectest::WaitFor([] { return g_iEditorMode == 0; }));
}
