// The COM port scan over pseudo-terminals and the rule that picks the port.
#include "link/portscan.h"

#include "LinkPeer.h"
#include "link/CAutoScanProgress.h"
#include "link/comport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using linktest::LinkPeer;

// Checks the choice among found ports as a plain table, then runs a whole scan against scripted
// peers on pseudo-terminals, and last the text of the announcement box. In the scan test each peer
// answers from its own thread while the scan runs on the test's thread, and the results are
// compared after both threads are joined.
TEST(PortChoice, Rules)
{
    struct Case
    {
        const char* what;
        std::vector<int> found;
        int remembered;
        int chosen;
        bool announce;
    };
    const Case cases[] = {
        { "none keeps the old port", {}, 3, 3, false },
        { "one is taken silently", { 7 }, 3, 7, false },
        { "the old port wins among several", { 2, 3, 9 }, 3, 3, false },
        { "else the lowest, announced", { 4, 11 }, 3, 4, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails the case.
        bool announce = !c.announce;
        EXPECT_EQ(ChooseScannedPort(c.found, c.remembered, announce), c.chosen);
        EXPECT_EQ(announce, c.announce);
    }
}

class PortScan : public linktest::LinkTest
{ };

TEST_F(PortScan, FindsTheAnsweringPortsAndClosesEveryProbe)
{
    LinkPeer silent;
    LinkPeer first;
    LinkPeer second;
    // No script runs for this peer, so COM1 names an existing device that never answers and must
    // stay out of the result.
    silent.MapAs(1);
    first.MapAs(2);
    second.MapAs(11);
    int firstCode = -1;
    first.Run([&](ectest::PtyPair& pty) { firstCode = LinkPeer::AnswerHandshake(pty); });
    second.Run([](ectest::PtyPair& pty) { LinkPeer::AnswerHandshake(pty); });
    // None of the mapped ports, so a scan that left its last probed or found port here would show.
    g_iComPort = 5;

    std::vector<int> found;
    CAutoScanProgress progress;
    ScanComPorts(2200, found, progress);
    // The script writes firstCode on the peer's thread; joining makes the value visible here and
    // ends the script before that local goes away.
    first.Join();
    second.Join();

    EXPECT_EQ(found, (std::vector<int>{ 2, 11 }));
    EXPECT_EQ(firstCode, 0x24);
    EXPECT_FALSE(g_hComPort.IsOpen());
    EXPECT_EQ(g_iLinkOk, 0);
    EXPECT_EQ(g_iComPort, 5);
    EXPECT_TRUE(m_ui.Boxes().empty()); // ports that do not open are skipped quietly
    EXPECT_EQ(progress.Caption(), "Connecting to instrument...");
    EXPECT_FALSE(progress.IsOpen());
    // The window was on screen during the scan and is gone after it.
    EXPECT_EQ(m_ui.ModelessShown(), (std::vector<std::string>{ "Connecting to instrument..." }));
    EXPECT_EQ(m_ui.ModelessOpen(), 0);
    // The bar ends at 12, one step per COM port, whether or not the port answered.
    EXPECT_EQ(progress.GetPos(CAutoScanProgress::kIdProgress), 12);
    EXPECT_EQ(progress.Find(CAutoScanProgress::kIdProgress)->rangeMax, 12);
}

TEST_F(PortScan, AnnouncementText)
{
    AnnounceDetectedPort(4);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text,
              "Instrument detected on COM 4.\n\nTo change COM ports, use the Setup > System command.");
    EXPECT_EQ(m_ui.Boxes()[0].caption, plat::AppTitle());
}

} // namespace
