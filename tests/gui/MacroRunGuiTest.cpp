// A macro loop of cyclic voltammograms run from Control > Macro Command in the running
// application against the virtual instrument: the runs draw in the view as they go, each pass is
// saved, and Stop Run during the second run ends the macro before that run's save. The editor
// and the window during the second run are kept as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "engine/runglobals.h"
#include "gui/AppOnInstrument.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/ViewWidget.h"
#include "platform/MainFrame.h"
#include "platform/files.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// The application with its first document against the virtual instrument (redox cell at four
// times its pace), its port open.
class QtMacroRun : public ectest::AppOnInstrumentInQt
{
protected:
    QtMacroRun()
        : AppOnInstrumentInQt({ "--cell", "redox", "--speed", "4" })
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        ASSERT_TRUE(OpenPort());
    }
};

TEST_F(QtMacroRun, LoopDrawsEachRunAndStopEndsItBeforeTheSave)
{
    // Each run sweeps 0.8 V at 0.2 V/s: 4 s of the cell's time, 1 s at the instrument's pace.
    const std::string dir = m_home.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string text = "tech:cv\nei:0\neh:0.4\nel:0\npn:p\nv:0.2\nsi:0.002\ncl:2\nqt:0\nfolder:" + dir
        + "\nfor:3\nrun\nsave:cv\ntsave:cv\nnext\n";

    // Stop Run when the second run has drawn for a while, with the window kept as it is then.
    QImage during;
    QImage liveView;
    gui::ViewWidget* view = m_window->ViewWidgetOf(*m_app->GetMainFrame()->MDIGetActive());
    ASSERT_NE(view, nullptr);
    QElapsedTimer secondRun;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!plat::IsRegularFile(dir + "/cv_1.txt") || !m_doc->m_iRunning || !m_doc->m_iRunStarted || !g_iScanStarted)
            return;
        if (!secondRun.isValid())
            secondRun.start();
        if (secondRun.elapsed() < 400)
            return;
        liveView = view->BackingImage().copy();
        during = m_window->grab().toImage();
        watch.stop();
        m_app->GetMainFrame()->RouteCommand(cmd::kStopRun);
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
    m_app->GetMainFrame()->RouteCommand(kCmdMacroCommand);
    watch.stop();

    EXPECT_TRUE(plat::IsRegularFile(dir + "/cv_1.bin"));
    EXPECT_TRUE(plat::IsRegularFile(dir + "/cv_1.txt"));
    EXPECT_FALSE(plat::PathTaken(dir + "/cv_2.bin"));
    EXPECT_FALSE(plat::PathTaken(dir + "/cv_2.txt"));
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 2u);
    EXPECT_EQ(m_doc->m_iMacroEnd, 2);
    EXPECT_EQ(m_doc->m_iRunning, 0);
    ASSERT_FALSE(during.isNull());
    // The second run's curve is on the view while it runs.
    EXPECT_GT(CurvePixels(liveView), 50);
    Keep(editor, "macro-loop-editor");
    Keep(during, "macro-loop-second-run");
    Keep(liveView, "macro-loop-live-view");
    during.save(QString::fromStdString(m_home.Path() + "/second-run.png"));
}

} // namespace
