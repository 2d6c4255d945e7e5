// Control > Repetitive Runs in the running application against the virtual instrument: the
// "Repetitive Runs" dialog filled in, two cyclic voltammograms run in the view with the manual
// "Run Prompt" between them, the runs saved and the last one on display under its file's name;
// the "Run Status" dialog; and Control > Multiplexer's channels run once a refused entry is mended.
// The dialogs and the window are kept as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "app/CMainFrame.h"
#include "control/CMplexer.h"
#include "doc/CEcDoc.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm2.h"
#include "engine/CRunSta22C.h"
#include "gui/AppOnInstrument.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/ShortCv.h"
#include "support/VirtualInstrument.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::Control;
using ectest::IsDialog;
using ectest::Keep;

constexpr int kCmdRepetitiveRuns = 32797;
constexpr int kCmdRunStatus = 32798;
constexpr int kCmdMultiplexer = 32972;

class QtRepetitiveRuns : public ectest::AppOnInstrumentInQt
{
protected:
    explicit QtRepetitiveRuns(const std::vector<std::string>& options = { "--cell", "redox", "--speed", "10" })
        : AppOnInstrumentInQt(options)
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        ASSERT_TRUE(OpenPort());

        // A CV of 0.8 s over the redox couple (80 ms at the instrument's pace).
        ectest::SetShortCv(*m_doc, 0.4f);
    }

    /// Waits for the window as it stays: an idle pass has run, and the active view has no draw
    /// waiting.
    void WaitForTheLastDraw()
    {
        const int passes = m_frontEnd->IdlePasses();
        m_frontEnd->RequestIdle();
        EXPECT_TRUE(ectest::WaitFor([&] {
            const plat::ChildFrame* child = m_app->GetMainFrame()->MDIGetActive();
            const gui::ViewWidget* view = child ? m_window->ViewWidgetOf(*child) : nullptr;
            return m_frontEnd->IdlePasses() > passes && !m_frontEnd->IdlePending()
                && (!view || (!view->RenderScheduled() && !view->ReplotPending()));
        }));
    }
};

TEST_F(QtRepetitiveRuns, TwoRunsWithTheManualPrompt)
{
    const std::string base = m_home.Path() + "/G";
    std::string elapsedShown;
    bool prompted = false;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Repetitive Runs"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CMrun::kIdRuns)->setText("2");
                            Control<QLineEdit>(w, CMrun::kIdBaseName)->setText(QString::fromStdString(base));
                            Control<QRadioButton>(w, CMrun::kIdPromptNone + 1)->click();
                            Control<QCheckBox>(w, CMrun::kIdReport)->click();
                            Keep(w, "repetitive-runs");
                            // After the first run the prompt waits for "&Ready", counting the
                            // seconds.
                            ectest::OnNextModal(
                                [](QWidget* p) { return IsDialog(p, "Run Prompt"); },
                                [&](QWidget* p) {
                                    prompted = true;
                                    QTimer::singleShot(1300, p, [&, p] {
                                        elapsedShown =
                                            Control<QLineEdit>(p, CMrunPrm2::kIdElapsed)->text().toStdString();
                                        Keep(p, "run-prompt");
                                        Control<QPushButton>(p, plat::kIdOk)->click();
                                    });
                                });
                            Control<QPushButton>(w, CMrun::kIdRepetitiveRun)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdRepetitiveRuns);

    EXPECT_TRUE(prompted);
    EXPECT_EQ(elapsedShown, "1");
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "1.bin"));
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_TRUE(plat::IsRegularFile(base + "Rep.txt"));
    EXPECT_EQ(m_doc->m_strTitle, base + "2.bin");
    EXPECT_EQ(m_doc->m_data.m_iPointCount, 800);
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
    m_frontEnd->RequestIdle();
    QTabBar* tabs = m_window->TabBar();
    EXPECT_TRUE(ectest::WaitFor([&] { return tabs->tabText(tabs->currentIndex()).toStdString() == base + "2.bin"; }))
        << tabs->tabText(tabs->currentIndex()).toStdString();
    WaitForTheLastDraw();
    Keep(m_window, "repetitive-runs-window");

    // Run Status shows its settings; Cancel keeps them.
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Run Status"); },
                        [&](QWidget* w) {
                            EXPECT_TRUE(Control<QRadioButton>(w, CRunSta22C::kIdAbortNo)->isChecked());
                            Keep(w, "run-status");
                            Control<QPushButton>(w, plat::kIdCancel)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdRunStatus);
}

// "Repetitive Run" with no number of runs: the box refuses the entry and the dialog stays; the
// number typed in and OK then start the runs, as the button asked.
TEST_F(QtRepetitiveRuns, RepetitiveRunThenOkAfterAMendedEntryStartsTheRuns)
{
    const std::string base = m_home.Path() + "/K";
    std::string refusal;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Repetitive Runs"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CMrun::kIdRuns)->setText("0");
                            Control<QLineEdit>(w, CMrun::kIdBaseName)->setText(QString::fromStdString(base));
                            Control<QRadioButton>(w, CMrun::kIdPromptNone)->click();
                            ectest::OnNextModal(
                                [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                [&, w](QWidget* m) {
                                    auto* box = static_cast<QMessageBox*>(m);
                                    refusal = box->text().toStdString();
                                    Keep(box, "repetitive-runs-refused");
                                    box->button(QMessageBox::Ok)->click();
                                    // Back in the dialog: mend the number, then OK.
                                    ectest::OnNextModal([](QWidget* d) { return IsDialog(d, "Repetitive Runs"); },
                                                        [&](QWidget* d) {
                                                            Control<QLineEdit>(d, CMrun::kIdRuns)->setText("2");
                                                            Keep(d, "repetitive-runs-mended");
                                                            Control<QPushButton>(d, plat::kIdOk)->click();
                                                        });
                                });
                            Control<QPushButton>(w, CMrun::kIdRepetitiveRun)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdRepetitiveRuns);

    EXPECT_EQ(refusal, "Enter an integer between 1 and 999999.");
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 2);
    EXPECT_EQ(m_doc->m_strTitle, base + "2.bin");
    WaitForTheLastDraw();
    Keep(m_window, "repetitive-runs-mended-window");
}

// Control > Multiplexer: "Run Multiplexer" with channel 0 to switch at once: the boxes refuse the
// number and the dialog stays; the number mended and OK then run the channels ticked, as the button
// asked, each switched on the instrument before its run.
TEST_F(QtRepetitiveRuns, RunMultiplexerThenOkAfterAMendedEntryRunsTheChannels)
{
    const std::string base = m_home.Path() + "/M";
    std::vector<std::string> refusals;
    const auto isMultiplexer = [](QWidget* w) { return IsDialog(w, "Multiplexer"); };
    // Each box read and answered, until the dialog is back: the number mended there, then OK.
    std::function<void()> untilMended = [&] {
        ectest::OnNextModal([&](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr || isMultiplexer(m); },
                            [&](QWidget* m) {
                                if (auto* box = qobject_cast<QMessageBox*>(m)) {
                                    refusals.push_back(box->text().toStdString());
                                    if (refusals.size() == 1)
                                        Keep(box, "multiplexer-refused");
                                    untilMended();
                                    box->button(QMessageBox::Ok)->click();
                                    return;
                                }
                                Control<QLineEdit>(m, CMplexer::kIdChannel)->setText("9");
                                Keep(m, "multiplexer-mended");
                                Control<QPushButton>(m, plat::kIdOk)->click();
                            });
    };
    ectest::OnNextModal(isMultiplexer, [&](QWidget* w) {
        Control<QCheckBox>(w, CMplexer::ChannelId(1))->click();
        Control<QCheckBox>(w, CMplexer::ChannelId(3))->click();
        Control<QLineEdit>(w, CMplexer::kIdBaseName)->setText(QString::fromStdString(base));
        Control<QRadioButton>(w, CMplexer::kIdPromptNone)->click();
        Control<QLineEdit>(w, CMplexer::kIdChannel)->setText("0");
        untilMended();
        Control<QPushButton>(w, CMplexer::kIdRunMultiplexer)->click();
    });
    m_app->GetMainFrame()->RouteCommand(kCmdMultiplexer);

    ASSERT_FALSE(refusals.empty());
    for (const std::string& text : refusals)
        EXPECT_EQ(text, "Enter an integer between 1 and 64.");
    EXPECT_EQ(ectest::FrameWords(m_vi, 109), (std::vector<std::vector<int>>{ { 0x0260 }, { 0x0440 } }));
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_TRUE(plat::IsRegularFile(base + "4.bin"));
    EXPECT_EQ(m_doc->m_iMuxImmediateChannel, 9);
    EXPECT_EQ(m_doc->m_strTitle, base + "4.bin");
    WaitForTheLastDraw();
    Keep(m_window, "multiplexer-mended-window");
}

// Runs whose files cannot be written where asked (the base name's folder is a plain file): the
// runs go into the runs folder, the box of each save says "Can not open file for write." and
// where it went, and one box at the end names where each went.
TEST_F(QtRepetitiveRuns, RunsThatCannotBeWrittenWhereAskedGoToTheRunsFolder)
{
    const std::string plain = m_home.Path() + "/plain";
    ASSERT_TRUE(plat::WriteFileAtomic(plain, "x", 1));
    const std::string base = plain + "/G";
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    // The boxes in turn, each answered with OK once read: two of the saves, then the end box.
    std::function<void()> nextBox = [&] {
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* box = static_cast<QMessageBox*>(m);
                                texts.push_back(box->text().toStdString());
                                captions.push_back(box->windowTitle().toStdString());
                                if (texts.size() == 3)
                                    Keep(box, "repetitive-runs-saved-elsewhere");
                                else
                                    nextBox();
                                box->button(QMessageBox::Ok)->click();
                            });
    };
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Repetitive Runs"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CMrun::kIdRuns)->setText("2");
                            Control<QLineEdit>(w, CMrun::kIdBaseName)->setText(QString::fromStdString(base));
                            Control<QRadioButton>(w, CMrun::kIdPromptNone)->click();
                            nextBox();
                            Control<QPushButton>(w, CMrun::kIdRepetitiveRun)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdRepetitiveRuns);

    const std::string runs = m_home.Path() + "/runs/";
    ASSERT_EQ(texts.size(), 3u);
    for (int run = 1; run <= 2; ++run) {
        const std::string name = "G" + std::to_string(run) + ".bin";
        EXPECT_EQ(texts[run - 1],
                  "Can not open file for write.\n\nThe data could not be written to " + plain + "/" + name
                      + ".\nThey were saved to " + runs + name + ".");
    }
    EXPECT_EQ(captions[2], "Warning");
    EXPECT_EQ(texts[2],
              "The data could not be written to " + plain + "/G1.bin.\nThey were saved to " + runs
                  + "G1.bin.\n\nThe data could not be written to " + plain + "/G2.bin.\nThey were saved to " + runs
                  + "G2.bin.");
    EXPECT_TRUE(plat::IsRegularFile(runs + "G1.bin"));
    EXPECT_TRUE(plat::IsRegularFile(runs + "G2.bin"));
    EXPECT_EQ(m_doc->m_strTitle, runs + "G2.bin");
    EXPECT_EQ(m_doc->m_iDataSaved, 1);
}

// A run cut mid-way: the instrument falls silent in the second run (after 2400 bytes of readings:
// the 800 points of the first run and 400 of the second). "Link failed." stands once the points are
// saved under the run's name and shown, then the box at the sequence's end names the run, its
// points and their file; no later run is made.
class QtRepetitiveCutRun : public QtRepetitiveRuns
{
protected:
    QtRepetitiveCutRun()
        : QtRepetitiveRuns({ "--cell", "redox", "--speed", "10", "--stall-data-after", "2400" })
    { }
};

TEST_F(QtRepetitiveCutRun, TheSequencesEndNamesTheRunThatFailedAndTheFileOfItsPoints)
{
    const std::string base = m_home.Path() + "/C";
    std::vector<std::string> texts;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Repetitive Runs"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CMrun::kIdRuns)->setText("3");
                            Control<QLineEdit>(w, CMrun::kIdBaseName)->setText(QString::fromStdString(base));
                            Control<QRadioButton>(w, CMrun::kIdPromptNone)->click();
                            ectest::AnswerBoxes(texts, 2, 2, "repetitive-runs-failed-run-end");
                            Control<QPushButton>(w, CMrun::kIdRepetitiveRun)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdRepetitiveRuns);

    const int points = m_doc->m_setup.m_iPointCount;
    EXPECT_GT(points, 0);
    EXPECT_LT(points, 800);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Error: Link failed.");
    EXPECT_EQ(texts[1],
              "Warning: Run 2 of 3 failed. It measured " + std::to_string(points) + " points: " + base
                  + "2.bin holds them.");
    EXPECT_EQ(ectest::FrameWords(m_vi, 13).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "1.bin"));
    EXPECT_FALSE(plat::PathTaken(base + "3.bin"));
    EXPECT_EQ(m_doc->m_strTitle, base + "2.bin");
    EXPECT_EQ(m_doc->m_data.m_iPointCount, points);
    WaitForTheLastDraw();
    Keep(m_window, "repetitive-runs-failed-run-window");
}

} // namespace
