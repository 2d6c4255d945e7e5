// A macro loop of cyclic voltammograms run from Control > Macro Command in the running
// application against the virtual instrument: the runs draw in the view as they go, each pass is
// saved, and Stop Run during the second run ends the macro before that run's save. The editor
// and the window during the second run are kept as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "engine/runglobals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using ectest::Keep;
using ectest::kCmdMacroCommand;

// Pixels of the data curve's red: the axes, labels and grid are blue, green and grey.
int CurvePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

TEST(QtMacroRun, LoopDrawsEachRunAndStopEndsItBeforeTheSave)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "4" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    g_iAutoSave = 0;
    g_iSaveRetrieve = 0;
    plat::ScriptedUi startUi;
    startUi.OnDialog([](plat::Dialog&) { return plat::kIdOk; });
    plat::SetUi(&startUi);
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));
    auto* doc = dynamic_cast<CEcDoc*>(app->GetMainFrame()->MDIGetActive()->GetActiveView()->GetDocument());
    ASSERT_NE(doc, nullptr);
    gui::QtUiHost host;
    plat::SetUi(&host);
    CComLink opener;
    if (!g_iLinkOk) {
        ASSERT_EQ(opener.OpenPort(), 1);
    }

    // Each run sweeps 0.8 V at 0.2 V/s: 4 s of the cell's time, 1 s at the instrument's pace.
    const std::string dir = home.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string text = "tech:cv\nei:0\neh:0.4\nel:0\npn:p\nv:0.2\nsi:0.002\ncl:2\nqt:0\nfolder:" + dir
        + "\nfor:3\nrun\nsave:cv\ntsave:cv\nnext\n";

    // Stop Run when the second run has drawn for a while, with the window kept as it is then.
    QImage during;
    QImage liveView;
    gui::ViewWidget* view = frontEnd->Window()->ViewWidgetOf(*app->GetMainFrame()->MDIGetActive());
    ASSERT_NE(view, nullptr);
    QElapsedTimer secondRun;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!plat::IsRegularFile(dir + "/cv_1.txt") || !doc->m_iRunning || !doc->m_iRunStarted || !g_iScanStarted)
            return;
        if (!secondRun.isValid())
            secondRun.start();
        if (secondRun.elapsed() < 400)
            return;
        liveView = view->BackingImage().copy();
        during = frontEnd->Window()->grab().toImage();
        watch.stop();
        app->GetMainFrame()->RouteCommand(cmd::kStopRun);
    });
    watch.start();

    QImage editor;
    ectest::OnNextModal([](QWidget* m) { return m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308)); },
                        [&](QWidget* m) {
                            m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308))
                                ->setPlainText(QString::fromStdString(text));
                            editor = m->grab().toImage();
                            m->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(312))->click();
                        });
    app->GetMainFrame()->RouteCommand(kCmdMacroCommand);
    watch.stop();

    EXPECT_TRUE(plat::IsRegularFile(dir + "/cv_1.bin"));
    EXPECT_TRUE(plat::IsRegularFile(dir + "/cv_1.txt"));
    EXPECT_FALSE(plat::PathTaken(dir + "/cv_2.bin"));
    EXPECT_FALSE(plat::PathTaken(dir + "/cv_2.txt"));
    EXPECT_EQ(ectest::FrameWords(vi, 13).size(), 2u);
    EXPECT_EQ(doc->m_iMacroEnd, 2);
    EXPECT_EQ(doc->m_iRunning, 0);
    ASSERT_FALSE(during.isNull());
    // The second run's curve is on the view while it runs.
    EXPECT_GT(CurvePixels(liveView), 50);
    Keep(editor, "macro-loop-editor");
    Keep(during, "macro-loop-second-run");
    Keep(liveView, "macro-loop-live-view");
    during.save(QString::fromStdString(home.Path() + "/second-run.png"));

    app->GetMainFrame()->OnClose();
    app->ExitInstance();
    app.reset();
    frontEnd.reset();
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}

} // namespace
