// The Control menu's run commands of the document: what Run Experiment refuses and asks, and the
// requests the other commands leave for the running method.
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"

#include <gtest/gtest.h>

namespace {

class RunCommands : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        g_iOverrideWarning = 0;
        g_iEditorMode = 0;
        ClearRunControlFlags();
        g_iRunning = 0;
    }
    void TearDown() override
    {
        g_iOverrideWarning = 1;
        g_iEditorMode = 0;
        g_iRunning = 0;
        ClearRunControlFlags();
        RunTest::TearDown();
    }
    CEcDoc m_doc;
};

TEST_F(RunCommands, RunExperimentRefusesAsksAndMarksThePendingRun)
{
    // Chronopotentiometry with the internal dummy cell.
    m_doc.m_setup.m_iTechnique = 15;
    m_doc.m_iDummyCell = 1;
    m_doc.m_arrOverlayFiles = { "a.bin" };
    m_doc.OnRunExperiment();
    EXPECT_EQ(m_doc.m_iRunning, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Can not run CP with internal dummy cell. Please use external dummy cell.");
    EXPECT_TRUE(m_doc.m_arrOverlayFiles.empty());

    // Unsaved data with the warning on: Cancel keeps everything, OK marks the run pending.
    m_ui.Reset();
    m_doc.m_setup.m_iTechnique = 0;
    m_doc.m_iDataSaved = 0;
    g_iOverrideWarning = 1;
    m_ui.QueueAnswer(plat::Answer::Cancel);
    m_doc.OnRunExperiment();
    EXPECT_EQ(m_doc.m_iRunning, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Present data will be overridden!");
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_ui.Beeps().size(), 1u);
    m_ui.QueueAnswer(plat::Answer::Ok);
    m_doc.m_iRunStarted = 1;
    m_doc.OnRunExperiment();
    EXPECT_EQ(m_doc.m_iRunning, 1);
    EXPECT_EQ(g_iRunning, 1);
    EXPECT_EQ(m_doc.m_iRunStarted, 0);

    // Chosen again during the run: no second run, the present wait ends and the scan is not
    // taken as started.
    m_ui.Reset();
    g_iScanStarted = 1;
    m_doc.OnRunExperiment();
    EXPECT_EQ(g_iSkipWait, 1);
    EXPECT_EQ(g_iScanStarted, 0);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(RunCommands, RequestsOnlyDuringARun)
{
    // Outside a run nothing is requested.
    m_doc.OnStopRun();
    m_doc.OnPauseResume();
    m_doc.OnZeroCurrent();
    EXPECT_EQ(g_iStopRun + g_iPaused + g_iZeroCurrent, 0);

    m_doc.m_iRunning = 1;
    // Reverse Scan before the sweep has started does nothing.
    m_doc.OnReverseScan();
    EXPECT_EQ(g_iReverseScan, 0);
    g_iScanStarted = 1;
    m_doc.OnReverseScan();
    EXPECT_EQ(g_iReverseScan, 1);
    m_doc.OnPauseResume();
    EXPECT_EQ(g_iPaused, 1);
    m_doc.OnPauseResume();
    EXPECT_EQ(g_iPaused, 0);
    m_doc.OnZeroCurrent();
    m_doc.OnZeroTime();
    EXPECT_EQ(g_iZeroCurrent, 1);
    EXPECT_EQ(g_iZeroTime, 1);
    // In the editor mode the commands do nothing.
    g_iEditorMode = 1;
    m_doc.OnStopRun();
    EXPECT_EQ(g_iStopRun, 0);
    g_iEditorMode = 0;
    m_doc.OnStopRun();
    EXPECT_EQ(g_iStopRun, 1);
    EXPECT_EQ(m_doc.m_iRunStopped, 1);
}

} // namespace
