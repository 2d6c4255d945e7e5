// Control > Repetitive Runs in the running application against the virtual instrument: the
// "Repetitive Runs" dialog filled in, two cyclic voltammograms run in the view with the manual
// "Run Prompt" between them, the runs saved and the last one on display under its file's name;
// and the "Run Status" dialog. The dialogs and the window are kept as pictures in
// $EC_SCREENSHOT_DIR when it is set.
#include "app/CMainFrame.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Control;
using ectest::IsDialog;
using ectest::Keep;

constexpr int kCmdRepetitiveRuns = 32797;
constexpr int kCmdRunStatus = 32798;

class QtRepetitiveRuns : public ectest::AppOnInstrumentInQt
{
protected:
    QtRepetitiveRuns()
        : AppOnInstrumentInQt({ "--cell", "redox", "--speed", "10" })
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        ASSERT_TRUE(OpenPort());

        // A CV of 0.8 s over the redox couple (80 ms at the instrument's pace).
        ectest::SetShortCv(*m_doc, 0.4f);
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
    ectest::WaitFor([] { return false; }, 300); // the last repaint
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

} // namespace
