// The idle hook in the headless shell: status pane 1 with the technique, the electrodes and the
// port state, the main window's product title that a paint of a view renews, and the port check
// that stays out of runs and event drains.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/productnames.h"
#include "link/comport.h"
#include "platform/HeadlessShell.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

namespace {

class IdleHook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        ASSERT_TRUE(shell.Start(app));
        doc = app.GetActiveEcDoc();
        ASSERT_NE(doc, nullptr);
        g_iComPort = 1;
    }

    void TearDown() override
    {
        g_iCheckComIdle = 0;
        g_iFourElectrode = 0;
        g_iRunning = 0;
        g_iLinkOk = 0;
        g_hComPort.Close();
        shell.Frame().OnClose();
        shell.Exit();
        plat::SetUi(nullptr);
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcApp app;
    plat::HeadlessShell shell;
    CEcDoc* doc = nullptr;
};

} // namespace

TEST_F(IdleHook, PaneShowsTechniqueAndElectrodesAndTheWindowTheProduct)
{
    shell.Idle();
    EXPECT_EQ(shell.PaneText(1), "CV       3-Electrode");
    // The product, and the active document's title after it.
    const std::string document = " - " + doc->GetTitle();
    EXPECT_EQ(g_strProductTitle, ProductTitle(1960, g_iInstrumentModelExt));
    EXPECT_EQ(shell.Title(), g_strProductTitle + document);

    g_iFourElectrode = 1;
    doc->m_setup.m_strTechAbbr = "DPV";
    shell.Idle();
    EXPECT_EQ(shell.PaneText(1), "DPV       4-Electrode");

    // The product title is written once per document until something clears the flag.
    shell.Frame().SetWindowText("other");
    shell.Idle();
    EXPECT_EQ(shell.Title(), "other" + document);
}

TEST_F(IdleHook, APaintRenewsTheProductTitleAndKeepsTheDocumentTitle)
{
    // A new document is "Untitled" while its data title is "Empty"; a paint of its view, then
    // the idle pass, write the product title again and leave the document's title alone.
    ASSERT_EQ(doc->GetViews().size(), 1u);
    plat::View& view = *doc->GetViews().front();
    shell.Idle();
    shell.Frame().SetWindowText("other");
    shell.Idle();
    ASSERT_EQ(shell.Title(), "other - Untitled");
    shell.Paint(view);
    shell.Idle();
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_EQ(shell.Title(), g_strProductTitle + " - Untitled");
    EXPECT_EQ(doc->m_strTitle, "Empty");

    // A title left pending by the data still reaches the document.
    doc->m_strTitle = "Run Unsaved";
    doc->m_iTitlePending = 1;
    shell.Paint(view);
    shell.Idle();
    EXPECT_EQ(shell.Title(), g_strProductTitle + " - Run Unsaved");
}

TEST_F(IdleHook, PortCheckReportsTheLinkSilently)
{
    g_iCheckComIdle = 1;
    {
        ectest::VirtualInstrument vi;
        ASSERT_TRUE(vi.Started());
        shell.Idle(); // the document window's construction skips the first opening
        shell.Idle();
        EXPECT_EQ(shell.PaneText(1), "CV       3-Electrode        COM OK");
        EXPECT_EQ(g_iLinkOk, 1);
    }
    // Unplugged: the next pass finds no port and shows no box.
    g_iComPort = 2; // names no device
    shell.Idle();
    EXPECT_EQ(shell.PaneText(1), "CV       3-Electrode        No COM");
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_iShowErrors, 1);
}

TEST_F(IdleHook, PortCheckStaysOutOfRunsAndEventDrains)
{
    g_iCheckComIdle = 1;
    g_iSkipPortOpen = 0;
    g_iComPort = 2; // names no device
    // No instrument: a check would clear the link flag and fail to open. While a run goes on,
    // or from inside an event drain (a menu opened during a run's wait), the port is left alone.
    g_iLinkOk = 1;
    g_iRunning = 1;
    shell.Idle();
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(shell.PaneText(1), "CV       3-Electrode        COM OK");
    g_iRunning = 0;

    plat::ScheduleAction(0, [this] { shell.State(32807); });
    plat::PumpMessages();
    EXPECT_EQ(plat::PendingActions(), 0);
    EXPECT_EQ(g_iLinkOk, 1);

    shell.Idle();
    EXPECT_EQ(g_iLinkOk, 0);
    EXPECT_EQ(shell.PaneText(1), "CV       3-Electrode        No COM");
}
