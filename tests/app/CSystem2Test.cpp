// Setup > System through the headless driver: the dialog shows the settings, OK writes them and
// the settings file, the port reopens only when it changed (and the next run measures on the new
// port's instrument), Set Com Port opens the port inside the dialog and Cancel puts port and
// speed back.
#include "app/CSystem2.h"

#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "doc/CProfileSection.h"
#include "doc/Globals.h"
#include "link/comport.h"
#include "platform/HeadlessShell.h"
#include "platform/View.h"
#include "platform/files.h"
#include "support/DialogScript.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoInstrument = "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";
constexpr const char* kPortChanged = "Serial port change successful.";

class SystemSetup : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        // No port reaches a device unless a test maps one.
        for (int n = 1; n <= 12; ++n)
            setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), ("/nonexistent/com" + std::to_string(n)).c_str(), 1);
        SetAutoscan(0);
        ResetPort();
        // The start opens the port unless a document window of an earlier start left its skip.
        g_iSkipPortOpen = 0;
    }

    void TearDown() override
    {
        if (m_shell) {
            m_shell->Frame().OnClose();
            m_shell->Exit();
        }
        ResetPort();
        DialogScript::TearDown();
    }

    static void SetAutoscan(int on) { CProfileSection("CEcApp").WriteInt("AutoscanDisabledOnStartup", on ? 0 : 1); }

    static void ResetPort()
    {
        g_hComPort.Close();
        g_iComPort = 1;
        g_iBaud = 0;
        g_iLinkOk = 0;
    }

    // A started application whose active document runs the command. Its document window has
    // asked to skip the next routine port opening; a port the user chooses opens all the same.
    CEcDoc* StartApp(bool keepPort = false)
    {
        m_shell = std::make_unique<plat::HeadlessShell>();
        if (!m_shell->Start(m_app))
            return nullptr;
        if (!keepPort)
            ResetPort();
        ui.Reset();
        return m_app.GetActiveEcDoc();
    }

    // The settings file a document writes, gone before the test.
    static std::string FreshSettingsFile(CEcDoc& doc)
    {
        const std::string path = doc.m_strCfgFound.empty() ? doc.m_strCfgPath : doc.m_strCfgFound;
        std::remove(path.c_str());
        return path;
    }

    ectest::TempHome m_home;
    CEcApp m_app;
    std::unique_ptr<plat::HeadlessShell> m_shell;
};

TEST_F(SystemSetup, OpensWithTheSettingsAndCancelKeepsThem)
{
    CEcDoc doc;
    g_iComPort = 3;
    g_iBaud = 1;
    g_iLineFrequency = 50;
    g_iPositiveLeft = 0;
    g_iPositiveUp = 1;
    g_iCathodicPositive = 1;
    g_iDataLength = 2;
    g_iOverrideWarning = 1;
    SetAutoscan(1);
    inspect[CSystem2::kResource] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Com 3"), 1);
        EXPECT_EQ(d.CheckState("Fast"), 1);
        EXPECT_EQ(d.CheckState("50 Hz"), 1);
        EXPECT_EQ(d.CheckState("Positive Right"), 1);
        EXPECT_EQ(d.CheckState("Positive Up"), 1);
        EXPECT_EQ(d.CheckState("Cathodic Positive"), 1);
        EXPECT_EQ(d.CheckState("Present Data Override Warning"), 1);
        EXPECT_EQ(d.Entries("Data Length").size(), 8u);
        EXPECT_EQ(d.SelectedText("Data Length"), "512K");
        // The port buttons follow the automatic detection at once.
        EXPECT_EQ(d.CheckState("Automatically detect Com port"), 1);
        EXPECT_FALSE(d.Enabled("Com 3"));
        EXPECT_TRUE(d.Uncheck("Automatically detect Com port"));
        EXPECT_TRUE(d.Enabled("Com 9"));
        // Fast tells how to connect; the choice stays.
        EXPECT_TRUE(d.Check("Standard"));
        EXPECT_TRUE(d.Check("Fast"));
        EXPECT_EQ(d.CheckState("Fast"), 1);
    };
    scripts[CSystem2::kResource] = "check Com 7; check 60 Hz; select Data Length=128K; cancel";
    const std::string cfg = FreshSettingsFile(doc);
    doc.OnSystem();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "When fast communication is selected, please use USB 3.x port (the USB socket "
                                        "with blue color). Please connect to PC directly and do not use USB splitter "
                                        "or adapter. Otherwise data reading may be wrong." });
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(g_iComPort, 3);
    EXPECT_EQ(g_iLineFrequency, 50);
    EXPECT_EQ(g_iDataLength, 2);
    EXPECT_EQ(CEcApp::AutoscanOnStartup(), 1);
    EXPECT_FALSE(plat::FileExists(cfg));
}

TEST_F(SystemSetup, OkWritesTheSettingsAndReopensOnlyWhatChanged)
{
    CEcDoc doc;
    const int length = doc.GetDataLength();
    g_iDataLength = 1;
    g_iSaveRetrieve = 0;

    // No change: the settings file is written, no port is opened, nothing is said.
    scripts[CSystem2::kResource] = "ok";
    std::string cfg = FreshSettingsFile(doc);
    doc.OnSystem();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FALSE(g_hComPort.IsOpen());
    EXPECT_TRUE(plat::FileExists(cfg));

    // A new data length is announced and kept for the next start; so are the options.
    scripts[CSystem2::kResource] = "select Data Length=1024K; check Save retrieve data during run; ok";
    doc.OnSystem();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "System data length has been changed, Please quit and restart the program." });
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(doc.GetDataLength(), length);
    g_iDataLength = 0;
    g_iSaveRetrieve = 0;
    doc.ReadSettingsFile();
    EXPECT_EQ(g_iDataLength, 3);
    EXPECT_EQ(g_iSaveRetrieve, 1);
    // The documents of later tests neither retrieve nor take the long arrays.
    g_iDataLength = 0;
    g_iSaveRetrieve = 0;
}

TEST_F(SystemSetup, OkWithAnotherPortRunsOnThatInstrument)
{
    // An instrument on COM1, which the start opens, and another on COM2.
    ectest::VirtualInstrument first({}, 1);
    ectest::VirtualInstrument second({ "--r", "10000" }, 2);
    ASSERT_TRUE(first.Started()) << first.Stderr();
    ASSERT_TRUE(second.Started()) << second.Stderr();
    CEcDoc* doc = StartApp(true);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(g_hComPort.Device(), first.LinkPath());
    EXPECT_EQ(g_iSkipPortOpen, 1);

    scripts[CSystem2::kResource] = "check Com 2; ok";
    FreshSettingsFile(*doc);
    m_shell->Command(32791);
    EXPECT_EQ(Texts(), std::vector<std::string>{ kPortChanged });
    EXPECT_EQ(g_hComPort.Device(), second.LinkPath());
    EXPECT_EQ(g_iLinkOk, 1);
    // The window's skip is still there for the routine opening it was made for.
    EXPECT_EQ(g_iSkipPortOpen, 1);
    g_iComPort = 0;
    doc->ReadSettingsFile();
    EXPECT_EQ(g_iComPort, 2);

    // A short cyclic voltammogram: COM2's instrument answers it, COM1's hears nothing more.
    const std::size_t firstEvents = first.Events().size();
    ectest::SetShortCv(*doc, 0.2f);
    doc->m_setup.m_iSensitivity = 4;
    doc->m_setup.m_fSensitivity = 1e-5f;
    g_iOverrideWarning = 0;
    ui.Reset();
    m_shell->Command(32793);
    m_shell->PaintPending();
    g_iOverrideWarning = 1;
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
    // The currents are those of COM2's 10 kOhm cell (COM1's would be ten times larger).
    EXPECT_GT(doc->m_data.m_iPointCount, 300);
    EXPECT_NEAR(ectest::PeakCurrent(*doc), 2e-5f, 2e-6f);
    EXPECT_FALSE(second.Events("handshake").empty());
    EXPECT_FALSE(ectest::FrameCodes(second).empty());
    EXPECT_EQ(first.Events().size(), firstEvents);
}

TEST_F(SystemSetup, ALinkThatHungUpOpensAgainAtTheNextRunAndAtOk)
{
    // The instrument on COM1, which the start opens: a short cyclic voltammogram measures.
    ectest::VirtualInstrument vi({}, 1);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string link = vi.LinkPath();
    CEcDoc* doc = StartApp(true);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(g_hComPort.Device(), link);
    ectest::SetShortCv(*doc, 0.05f);
    g_iOverrideWarning = 0;
    const auto run = [&] {
        ui.Reset();
        m_shell->Command(32793);
        m_shell->PaintPending();
        return doc->m_iRunFailed == 0;
    };
    EXPECT_TRUE(run()) << Texts().front();

    // The instrument goes (the link hangs up): with nothing on the link the run says so once.
    ASSERT_GE(vi.Stop(), 0);
    ASSERT_TRUE(ectest::PollUntil([] { return g_hComPort.IsBroken(); }));
    EXPECT_FALSE(run());
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Link failed." });

    // It comes back on the same link: the next run opens the port again and measures.
    ectest::VirtualInstrument again({ "--link", link }, 0, false);
    ASSERT_TRUE(again.Started()) << again.Stderr();
    EXPECT_TRUE(run()) << Texts().front();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_GT(doc->m_data.m_iPointCount, 50);
    EXPECT_FALSE(again.Events("handshake").empty());

    // It goes and comes back once more: Setup > System > OK, nothing changed, opens the port again.
    ASSERT_GE(again.Stop(), 0);
    ASSERT_TRUE(ectest::PollUntil([] { return g_hComPort.IsBroken(); }));
    ectest::VirtualInstrument third({ "--link", link }, 0, false);
    ASSERT_TRUE(third.Started()) << third.Stderr();
    ui.Reset();
    scripts[CSystem2::kResource] = "ok";
    m_shell->Command(32791);
    EXPECT_EQ(Texts(), std::vector<std::string>{ kPortChanged });
    EXPECT_TRUE(g_hComPort.IsOpen());
    EXPECT_FALSE(g_hComPort.IsBroken());
    EXPECT_EQ(g_hComPort.Device(), link);
    EXPECT_TRUE(run()) << Texts().front();
    EXPECT_FALSE(third.Events("handshake").empty());
    g_iOverrideWarning = 1;
}

TEST_F(SystemSetup, PortAboveNineFoundByTheSearchStays)
{
    // The search may find COM10 .. COM12, which have no button: OK keeps the port.
    {
        CEcDoc doc;
        g_iComPort = 11;
        scripts[CSystem2::kResource] = "ok";
        doc.OnSystem();
        EXPECT_EQ(g_iComPort, 11);
        EXPECT_TRUE(ui.Boxes().empty());
    }

    // The search of this dialog finds COM10 while COM3's button is checked: the button goes, and
    // OK takes COM10 and opens it.
    ectest::VirtualInstrument vi({}, 10);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    CEcDoc* doc = StartApp();
    ASSERT_NE(doc, nullptr);
    g_iComPort = 3;
    SetAutoscan(1);
    m_app.m_bAutoscanDisabled = 0;
    inspect[CSystem2::kResource] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Com 3"), 1); };
    scripts[CSystem2::kResource] = "ok";
    m_shell->Command(32791);
    EXPECT_EQ(g_iComPort, 10);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
    EXPECT_EQ(Texts().back(), kPortChanged);
}

TEST_F(SystemSetup, FailedSetComPortThenCancelRestoresPortAndSpeed)
{
    CEcDoc* doc = StartApp();
    ASSERT_NE(doc, nullptr);
    inspect[CSystem2::kResource] = [this](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Check("Com 5"));
        EXPECT_TRUE(d.Check("Fast"));
        ui.Reset();
        EXPECT_TRUE(d.Click("Set Com Port"));
        // The opener has reported the missing port; the new values stay while the dialog is open.
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(Texts(), std::vector<std::string>{ kNoInstrument });
        EXPECT_EQ(g_iComPort, 5);
        EXPECT_EQ(g_iBaud, 1);
    };
    scripts[CSystem2::kResource] = "cancel";
    m_shell->Command(32791);
    EXPECT_EQ(g_iComPort, 1);
    EXPECT_EQ(g_iBaud, 0);
    EXPECT_EQ(opened, std::vector<int>{ CSystem2::kResource });
}

TEST_F(SystemSetup, FastSetComPortOpensInsideTheDialogAndOnceMoreAfter)
{
    ectest::VirtualInstrument vi({}, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    CEcDoc* doc = StartApp();
    ASSERT_NE(doc, nullptr);
    g_iComPort = 2;
    inspect[CSystem2::kResource] = [&vi](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Check("Fast"));
        EXPECT_TRUE(d.Click("Set Com Port"));
        EXPECT_TRUE(d.Ended());
        EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
        EXPECT_EQ(g_hComPort.Baud(), 250000);
    };
    scripts[CSystem2::kResource] = "";
    m_shell->Command(32791);
    EXPECT_EQ(g_iBaud, 1);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Baud(), 250000);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, kPortChanged);
    EXPECT_EQ(ui.Boxes()[1].caption, "Inform");
}

TEST_F(SystemSetup, SetComPortWithDetectionFindsTheInstrumentOrSaysSo)
{
    CEcDoc* doc = StartApp();
    ASSERT_NE(doc, nullptr);
    SetAutoscan(1);
    m_app.m_bAutoscanDisabled = 0;

    // Nothing answers: the dialog says so and stays open.
    inspect[CSystem2::kResource] = [this](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Click("Set Com Port"));
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(Texts(), std::vector<std::string>{ kNoInstrument });
    };
    scripts[CSystem2::kResource] = "cancel";
    m_shell->Command(32791);

    // An instrument on COM4: its button is checked and the dialog closes as with OK.
    ectest::VirtualInstrument vi({}, 4);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    ui.Reset();
    inspect[CSystem2::kResource] = [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Click("Set Com Port"));
        EXPECT_TRUE(d.Ended());
        EXPECT_EQ(d.CheckState("Com 4"), 1);
    };
    scripts[CSystem2::kResource] = "";
    m_shell->Command(32791);
    EXPECT_EQ(g_iComPort, 4);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
    EXPECT_EQ(Texts().back(), kPortChanged);
    EXPECT_EQ(m_app.IsAutoscanOnStartup(), 1);
}

TEST_F(SystemSetup, AxisDirectionRepaintsThePresentData)
{
    CEcDoc* doc = StartApp();
    ASSERT_NE(doc, nullptr);
    m_shell->PaintPending();
    doc->m_iBaselineMode = 1;
    doc->m_iPresentDataPlot = 0;
    g_iPositiveUp = 1;
    scripts[CSystem2::kResource] = "check Positive Down; ok";
    m_shell->Command(32791);
    EXPECT_EQ(g_iPositiveUp, 0);
    EXPECT_EQ(doc->m_iBaselineMode, 0);
    EXPECT_EQ(doc->m_iPresentDataPlot, 1);
    EXPECT_EQ(m_shell->PaintPending(), 1);
}

TEST_F(SystemSetup, AdcCalibrationAsksFirstAndNothingRunsMeanwhile)
{
    CEcDoc doc;
    ui.QueueAnswer(plat::Answer::Cancel);
    inspect[CSystem2::kResource] = [](plat::DialogDriver& d) { EXPECT_TRUE(d.Click("ADC Calibration")); };
    scripts[CSystem2::kResource] = "cancel";
    doc.OnSystem();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "ADC calibration is not recommended, unless you think you have large offset and gain errors. \nDo "
              "you want to proceed?");
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::OkCancel);
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Question);

    // The command does nothing while any run is in progress or the editor is on.
    for (int* flag : { &g_iRunning, &g_iEditorMode, &doc.m_iRunning }) {
        *flag = 1;
        doc.OnSystem();
        *flag = 0;
    }
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
