// Long operations of the numerical core on a document: the status bar shows their progress,
// Control > Stop Run ends them with the data unchanged, and the document stays open meanwhile.
#include "app/CEcApp.h"
#include "dataproc/CDataMath.h"
#include "dataproc/dataoperation.h"
#include "doc/CEcDoc.h"
#include "platform/HeadlessShell.h"
#include "platform/MainFrame.h"
#include "platform/pump.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(DataOperation, ProgressInTheStatusBarAndStopRun)
{
    ectest::TempHome home;
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    CEcDoc* doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    plat::MainFrame& frame = shell.Frame();
    frame.SetPaneText(0, "Ready");

    const int n = 100000;
    CDataMath math(131072);
    for (int i = 0; i < n; ++i)
        math.m_pY[i] = std::cos(0.001f * static_cast<float>(i));
    const std::vector<float> before(math.m_pY, math.m_pY + n);
    math.m_iSemiMode = 1;
    auto semiIntegral = [&] { math.SemiConvolve(0, n); };

    // Stop Run chosen while the operation drains the events: the document refuses to close, the
    // operation ends, the data are as they were and the status bar as it was.
    std::string shown;
    bool closeRefused = false;
    plat::ScheduleAction(0, [&] {
        shown = frame.GetPaneText(0);
        closeRefused = !doc->SaveModified();
        shell.Command(32795);
    });
    EXPECT_FALSE(dataproc::RunDataOperation(*doc, math, "Semi-Integral", semiIntegral, 0));
    EXPECT_EQ(shown, "Semi-Integral 0 %");
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(std::memcmp(math.m_pY, before.data(), before.size() * sizeof(float)), 0);
    EXPECT_EQ(frame.GetPaneText(0), "Ready");
    EXPECT_EQ(doc->m_iRunStopped, 0) << "no run was stopped";

    // Let run, it finishes: the data change and the status bar is restored.
    plat::ClearScheduledActions();
    EXPECT_TRUE(dataproc::RunDataOperation(*doc, math, "Semi-Integral", semiIntegral, 0));
    EXPECT_NE(std::memcmp(math.m_pY, before.data(), before.size() * sizeof(float)), 0);
    EXPECT_EQ(frame.GetPaneText(0), "Ready");

    // An operation shorter than its delay shows nothing.
    frame.SetPaneText(0, "Idle");
    plat::ScheduleAction(0, [&] { shown = frame.GetPaneText(0); });
    shown.clear();
    EXPECT_TRUE(dataproc::RunDataOperation(*doc, math, "Semi-Integral", semiIntegral));
    EXPECT_EQ(shown, "");
    plat::ClearScheduledActions();

    shell.Frame().OnClose();
    shell.Exit();
}

} // namespace
