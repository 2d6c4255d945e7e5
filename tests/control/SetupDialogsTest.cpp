// The older System Setup (port buttons and detection, Set Com Port, Cancel restoring the port),
// the repetitive-runs variant's Browse and Repetitive Run, the auto-scan prompt and the channel
// assignment dialog.
#include "app/CEcApp.h"
#include "control/inactive/dialogs/CAutoScan.h"
#include "control/inactive/dialogs/CChan.h"
#include "control/inactive/dialogs/CMrun26.h"
#include "control/inactive/dialogs/CSystem.h"
#include "doc/Globals.h"
#include "link/comport.h"
#include "platform/DialogDriver.h"
#include "platform/HeadlessShell.h"
#include "platform/MainFrame.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Drives the setup dialogs without a screen: a scripted UI takes the message boxes and file
// requests, and a driver presses the controls by caption or id. Tests that touch the port add a
// started application and reset the global port state around themselves; the others need only the
// scripted UI. Each test fills the dialog's members, opens it through the driver, acts, then
// checks the controls, the members and, for the port, the globals. Answers have to be queued
// before the click that asks for them.
struct SetupDialogs : ::testing::Test
{
    SetupDialogs() { plat::SetUi(&ui); }
    // Runs before the ui member is destroyed, so the platform layer is not left holding a dangling
    // pointer.
    ~SetupDialogs() override { plat::SetUi(nullptr); }
    plat::ScriptedUi ui;
};

/// A started application whose active document opens the ports; no port reaches a device
/// unless a test maps one.
struct SystemSetup : SetupDialogs
{
    void SetUp() override
    {
        // Overwrites any mapping from the environment, so opening Com 1 to 12 fails unless a test
        // maps the port afterwards.
        for (int n = 1; n <= 12; ++n)
            setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), ("/nonexistent/com" + std::to_string(n)).c_str(), 1);
        ResetPort();
        g_iSkipPortOpen = 0;
        ASSERT_TRUE(shell.Start(app));
        // Starting the application may have tried the port, so the port globals go back to Com 1,
        // closed, link not good; the UI reset then drops whatever the start recorded.
        ResetPort();
        ui.Reset();
    }
    void TearDown() override
    {
        shell.Frame().OnClose();
        shell.Exit();
        ResetPort();
    }
    static void ResetPort()
    {
        g_hComPort.Close();
        g_iComPort = 1;
        g_iLinkOk = 0;
    }

    // Declared first so that it exists before the application is built and is destroyed after it.
    ectest::TempHome home;
    CEcApp app;
    plat::HeadlessShell shell;
};

} // namespace

TEST_F(SystemSetup, FailedSetComPortThenCancelRestoresThePort)
{
    CSystem dialog;
    dialog.m_iComPortIndex = 0;
    plat::DialogDriver driver(dialog);
    driver.Open();
    // Detection on: the port buttons cannot be chosen.
    EXPECT_FALSE(driver.Enabled("Com 5"));
    ASSERT_TRUE(driver.Uncheck("Automatically detect Com port"));
    EXPECT_TRUE(driver.Enabled("Com 5"));
    ASSERT_TRUE(driver.Check("Com 5"));
    ASSERT_TRUE(driver.Click("Set Com Port"));
    // The open fails, yet the global port is already 5 while the dialog stays up; only Cancel puts
    // back 1.
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(g_iComPort, 5);
    EXPECT_EQ(dialog.m_iPortSet, 1);
    EXPECT_EQ(driver.Cancel(), plat::kIdCancel);
    EXPECT_EQ(g_iComPort, 1);
}

TEST_F(SystemSetup, SetComPortOpensTheChosenPortOrKeepsAGoodOne)
{
    ectest::VirtualInstrument vi({}, 3);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    CSystem dialog;
    dialog.m_iAutoDetect = 0;
    dialog.m_iComPortIndex = 0;
    dialog.m_iLineFrequency = 50;
    plat::DialogDriver driver(dialog);
    driver.Open();
    EXPECT_EQ(driver.CheckState("50 Hz"), 1);
    ASSERT_TRUE(driver.Check("Com 3"));
    ASSERT_TRUE(driver.Click("Set Com Port"));
    EXPECT_TRUE(driver.Ended());
    EXPECT_EQ(g_iComPort, 3);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
    // The index counts from 0 and the global port from 1, so Com 3 is index 2.
    EXPECT_EQ(dialog.m_iComPortIndex, 2);

    // The same port with the link good closes without opening it again.
    CSystem again;
    again.m_iAutoDetect = 0;
    again.m_iComPortIndex = 2;
    // Closes the handle but leaves the link flag at 1, so a port found open afterwards would show
    // that the dialog had opened it again.
    g_hComPort.Close();
    plat::DialogDriver second(again);
    second.Open();
    ASSERT_TRUE(second.Click("Set Com Port"));
    EXPECT_TRUE(second.Ended());
    EXPECT_FALSE(g_hComPort.IsOpen());
}

TEST_F(SetupDialogs, RepetitiveRunsBrowseCutsOnlyTheFileNamesExtension)
{
    struct Case
    {
        const char* chosen;
        const char* base;
        const char* folder;
    };
    // The cut falls at the first dot after the last slash: the dot in /data.x stays, while
    // run.v2.bin becomes run. A choice without a folder keeps the folder already set.
    const Case cases[] = {
        { "/data.x/run.bin", "/data.x/run", "/data.x" },
        { "run.v2.bin", "run", "/kept" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CMrun26 dialog;
        // A run count in range, since OK would refuse 0 and keep the dialog open.
        dialog.m_nRuns = 2;
        dialog.m_strFolder = "/kept";
        ui.AnswerFile({ true, { c.chosen } });
        plat::DialogDriver driver(dialog);
        driver.Open();
        ASSERT_TRUE(driver.Click("Browse"));
        EXPECT_EQ(driver.Text(CMrun26::kIdBaseName), c.base);
        EXPECT_EQ(ui.FileRequests().back().filter, "Data Files (*.bin) |*.bin||");
        EXPECT_EQ(ui.FileRequests().back().initialFolder, "/kept");
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_EQ(dialog.m_strBaseName, c.base);
        EXPECT_EQ(dialog.m_strFolder, c.folder);
    }
}

TEST_F(SetupDialogs, RepetitiveRunRequestOutlivesARefusedEntry)
{
    CMrun26 dialog;
    dialog.m_iPromptMode = 1;
    plat::DialogDriver driver(dialog);
    driver.Open();
    EXPECT_EQ(driver.CheckState("Manual"), 1);
    EXPECT_EQ(driver.Entries(CMrun26::kIdPeakShape).size(), 4u);
    // 0 runs is refused: the dialog stays, the sequence asked for; OK after the mend closes it
    // with the request standing.
    ASSERT_TRUE(driver.Click("Repetitive Run"));
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(ui.Boxes().back().text, "Enter an integer between 1 and 999999.");
    // The request is set before the entry is checked, so it stands although the dialog has not
    // closed.
    EXPECT_EQ(dialog.m_bStart, 1);
    ASSERT_TRUE(driver.Set(CMrun26::kIdRuns, "3"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(dialog.m_bStart, 1);
    EXPECT_EQ(dialog.m_nRuns, 3);
}

TEST_F(SetupDialogs, AutoScanAndChannelAssignment)
{
    CAutoScan scan;
    plat::DialogDriver driver(scan);
    driver.Open();
    // One below the lowest model accepted; the refused text stays in the field and does not stop
    // Auto Scan from closing the dialog.
    ASSERT_TRUE(driver.Set("Model", "1699"));
    EXPECT_EQ(driver.Click("Set Model"), true);
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(ui.Boxes().back().text, "Enter an integer between 1700 and 5899.");
    ASSERT_TRUE(driver.Click("Auto Scan"));
    EXPECT_EQ(driver.Result(), plat::kIdCancel);

    CAutoScan model;
    plat::DialogDriver set(model);
    ASSERT_TRUE(set.Run("set Model=5899; click Set Model")) << set.Error();
    // OK means a model was set, here the highest allowed, where Auto Scan ends with Cancel.
    EXPECT_EQ(set.Result(), plat::kIdOk);
    EXPECT_EQ(model.m_iModel, 5899);

    CChan chan;
    // Channels count from 0 in the member and from 1 in the captions: 3 checks Channel 4, and
    // Channel 8 comes back as 7.
    chan.m_iChannel = 3;
    plat::DialogDriver channels(chan);
    channels.Open();
    EXPECT_EQ(channels.CheckState("Channel 4"), 1);
    ASSERT_TRUE(channels.Run("check Channel 8; ok"));
    EXPECT_EQ(chan.m_iChannel, 7);
}
