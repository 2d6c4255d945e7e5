// A macro loop of cyclic voltammograms run from Control > Macro Command in the running
// application against the virtual instrument: the runs draw in the view as they go, each pass is
// saved, and Stop Run during the second run ends the macro before that run's save; on a full disk
// the box of each save names the file that holds its points; a save aimed at the macro's own file
// is refused with its box; a run cut mid-way is named at the macro's end with the file of its
// points, a refused run and a run without a point with the files their saves did not write. The
// editor, the window during the second run and the boxes are kept as pictures in
// $EC_SCREENSHOT_DIR when it is set.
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
#include "support/InstrumentProgram.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::kCmdMacroCommand;
using ectest::Keep;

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
    explicit QtMacroRun(const std::vector<std::string>& options = { "--cell", "redox", "--speed", "4" })
        : AppOnInstrumentInQt(options)
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        ASSERT_TRUE(OpenPort());
    }

    /// Runs text from Control > Macro Command's editor, a picture of which goes into editor.
    void RunMacro(const std::string& text, QImage* editor = nullptr)
    {
        ectest::OnNextModal(
            [](QWidget* m) { return m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308)); },
            [text, editor](QWidget* m) {
                m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308))
                    ->setPlainText(QString::fromStdString(text));
                if (editor)
                    *editor = m->grab().toImage();
                m->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(312))->click();
            });
        m_app->GetMainFrame()->RouteCommand(kCmdMacroCommand);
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
    RunMacro(text, &editor);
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

// The start-up macro's road: a save aimed at the macro's own file shows the line's error box and
// ends the macro there; the file keeps the macro.
TEST_F(QtMacroRun, AMacroFileIsNeverReplacedByItsOwnSave)
{
    const std::string path = m_home.Path() + "/mac.txt";
    const std::string text = "fileoverride\ntech:cv\nei:0\neh:0.2\nel:0\npn:p\nv:0.2\nsi:0.002\ncl:2\nqt:0\nfolder:"
        + m_home.Path() + "\nrun\ntsave=mac\ndisp:after\n";
    std::ofstream(path, std::ios::binary) << text;
    std::string shown;
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* box = static_cast<QMessageBox*>(m);
                            shown = box->windowTitle().toStdString() + ": " + box->text().toStdString();
                            Keep(box, "macro-save-over-its-file");
                            box->defaultButton()->click();
                        });
    EXPECT_EQ(m_doc->RunMacroFile(path), 1);
    EXPECT_EQ(shown,
              "Macro Error: Error in line 13: tsave=mac\n" + path
                  + " is a file the macro was started from: the save must go to another file.");
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 1u);
    EXPECT_GT(m_doc->m_setup.m_iPointCount, 0);
    EXPECT_EQ(ectest::ReadWholeFile(path), text);
    EXPECT_EQ(m_doc->m_iMacroEnd, 1);
}

// A looped macro's saves on a full disk, where the runs folder lies too: the box of each save says
// why, where the points could not be written, and names the file of the temporary folder that
// holds them; the box at the macro's end names them all again.
TEST_F(QtMacroRun, TheBoxOfASaveOnAFullDiskNamesTheFileThatHoldsThePoints)
{
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    const std::string dir = disk.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    ASSERT_TRUE(std::filesystem::create_directory(disk.Path() + "/runs"));
    std::filesystem::create_directory_symlink(disk.Path() + "/runs", m_home.Path() + "/runs");
    ASSERT_TRUE(disk.Fill());
    const std::string temp = ectest::MakeTempDir("tmpdir");
    const std::string tmpdirBefore = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", temp.c_str(), 1);

    // The boxes in turn, each answered with OK once read.
    std::vector<std::string> texts;
    std::function<void()> nextBox = [&] {
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* box = static_cast<QMessageBox*>(m);
                                texts.push_back(box->text().toStdString());
                                if (texts.size() == 1)
                                    Keep(box, "macro-save-full-disk");
                                if (texts.size() < 3)
                                    nextBox();
                                box->button(QMessageBox::Ok)->click();
                            });
    };
    nextBox();
    RunMacro("tech:cv\nei:0\neh:0.4\nel:0\npn:p\nv:0.2\nsi:0.002\ncl:2\nqt:0\nfolder:" + dir
             + "\nfor:2\nrun\nsave:loop\nnext\n");
    tmpdirBefore.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", tmpdirBefore.c_str(), 1);

    ASSERT_EQ(texts.size(), 3u);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::string name = "/loop_" + std::to_string(pass) + ".bin";
        EXPECT_EQ(texts[pass - 1],
                  "Can not open file for write.\n\nThe data could not be written to " + dir + name + " nor to "
                      + m_home.Path() + "/runs" + name + ".\nThey were saved to " + temp + name + ".");
        EXPECT_NE(texts[2].find("They were saved to " + temp + name + "."), std::string::npos) << texts[2];
        EXPECT_TRUE(plat::IsRegularFile(temp + name));
    }
}

// A run that Run Experiment refuses (chronopotentiometry on the internal dummy cell) starts nothing
// and the macro goes on; the save after it writes nothing, as the data on display are the run's
// before, and the box at the macro's end names the refused run and the file not written.
TEST_F(QtMacroRun, TheSaveAfterARefusedRunWritesNothingAndTheMacrosEndSaysSo)
{
    const std::string dir = m_home.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    std::vector<std::string> texts;
    ectest::AnswerBoxes(texts, 2, 2, "macro-refused-run-end");
    RunMacro("folder:" + dir
             + "\ntech:cp\nic:1e-6\nia:1e-6\ntc:0.2\nta:0.2\neh:1\nel:-1\ncl:2\nqt:0\nrun\nsave:a\ndummyon\nrun\nsave:"
               "b\n");

    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Error: Can not run CP with internal dummy cell. Please use external dummy cell.");
    EXPECT_EQ(texts[1],
              "Warning: The run of line 14 was refused (Can not run CP with internal dummy cell. Please use external "
              "dummy cell.): "
                  + dir + "/b.bin was not written.");
    EXPECT_TRUE(plat::IsRegularFile(dir + "/a.bin"));
    EXPECT_FALSE(plat::PathTaken(dir + "/b.bin"));
    EXPECT_EQ(m_doc->m_iMacroEnd, 0);
}

// A run that ends as set without a point (the square-wave generator measures none) leaves the
// saves after it nothing to write: the box at the macro's end names them.
TEST_F(QtMacroRun, TheSavesAfterARunWithoutAPointAreNamedAtTheMacrosEnd)
{
    const std::string dir = m_home.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    std::vector<std::string> texts;
    ectest::AnswerBoxes(texts, 1, 1, "macro-empty-run-end");
    RunMacro("folder:" + dir + "\ntech:swg\nei:0.1\nef:0\nfreq:100\ncl:10\nrun\nsave:g\ntsave:g\n");

    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "Warning: The run of line 7 measured no point: " + dir + "/g.bin and " + dir
                  + "/g.txt were not written.");
    EXPECT_FALSE(plat::PathTaken(dir + "/g.bin"));
    EXPECT_FALSE(plat::PathTaken(dir + "/g.txt"));
    EXPECT_EQ(m_doc->m_iMacroEnd, 0);
}

// A run cut mid-way: the instrument falls silent in the third run (after 1000 bytes of readings, 200 points of these
// 100-point sweeps): "Link failed.", then the box at the macro's end names the run's line, its
// points and the file of its save; the later run's line ended the macro. The window's title is
// that file.
class QtMacroCutRun : public QtMacroRun
{
protected:
    QtMacroCutRun()
        : QtMacroRun({ "--cell", "redox", "--speed", "4", "--stall-data-after", "1000" })
    { }
};

TEST_F(QtMacroCutRun, TheMacrosEndNamesTheRunThatFailedAndTheFileOfItsPoints)
{
    const std::string dir = m_home.Path() + "/OUT";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    std::vector<std::string> texts;
    ectest::AnswerBoxes(texts, 2, 2, "macro-failed-run-end");
    RunMacro("folder:" + dir
             + "\ntech:cv\nei:0\neh:0.1\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\nrun\nsave:a\nrun\nsave:"
               "b\nrun\nsave:c\nrun\nsave:d\n");

    const int points = m_doc->m_setup.m_iPointCount;
    EXPECT_GT(points, 0);
    EXPECT_LT(points, 100);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Error: Link failed.");
    EXPECT_EQ(texts[1],
              "Warning: The run of line 15 failed. It measured " + std::to_string(points) + " points: " + dir
                  + "/c.bin holds them.\nThe macro ended at line 17.");
    EXPECT_FALSE(plat::PathTaken(dir + "/d.bin"));
    EXPECT_EQ(m_doc->m_strTitle, "c.bin");
}

} // namespace
