// The serial-link object against a scripted peer on a pseudo-terminal.
#include "link/CComLink.h"

#include "LinkPeer.h"
#include "link/comport.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using linktest::LinkPeer;

// Tests that need a working port call OpenPeer first. The two about error boxes do without it and
// check what m_ui recorded.
class ComLink : public linktest::LinkTest
{
protected:
    // The peer is mapped to port 1 before OpenPort, which needs it there to succeed. A failing
    // ASSERT leaves only this helper, not the test that called it.
    void OpenPeer()
    {
        ASSERT_TRUE(m_peer.Pty().Ok()) << m_peer.Pty().Error();
        m_peer.MapAs(1);
        ASSERT_EQ(m_link.OpenPort(), 1);
        ASSERT_EQ(g_iLinkOk, 1);
    }

    std::int64_t Since(std::int64_t start) const { return plat::MonotonicMs() - start; }

    LinkPeer m_peer;
    CComLink m_link;
};

TEST_F(ComLink, HandshakeSkipsStrayBytesAndSendsTheModelCode)
{
    OpenPeer();
    int code = -1;
    m_peer.Run([&](ectest::PtyPair& pty) {
        if (pty.Read(1) != std::vector<std::uint8_t>{ 0x55 })
            return;
        // 0x12 and 0xAA come ahead of the awaited echo 0x55, so the link must pass over both: 0xAA
        // counts only after the model code is sent. The second reply does the same with 0x00 and
        // 0x55 ahead of 0xAA.
        pty.Write({ 0x12, 0xAA, 0x55 });
        code = pty.Read(1).at(0);
        pty.Write({ 0x00, 0x55, 0xAA });
    });
    m_link.m_iModel = 1960;
    EXPECT_EQ(m_link.Handshake(), 1);
    // The script writes code, so it may be read only after Join.
    m_peer.Join();
    EXPECT_EQ(code, 0x1C);
    EXPECT_EQ(g_iLinkOk, 1);
}

TEST_F(ComLink, ModelMissingFromTheTableSendsCodeZero)
{
    OpenPeer();
    int code = -1;
    m_peer.Run([&](ectest::PtyPair& pty) { code = LinkPeer::AnswerHandshake(pty); });
    m_link.m_iModel = 4242;
    EXPECT_EQ(m_link.Handshake(), 1);
    m_peer.Join();
    EXPECT_EQ(code, 0);
}

TEST_F(ComLink, HandshakeFailsAfterEachStageLimit)
{
    OpenPeer();

    // A silent instrument: the echo never comes.
    std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_link.Handshake(), 0);
    // The lower bound sits 5 ms below the 110 ms that the dead-link test of CInstCmd counts for
    // one silent handshake.
    EXPECT_GE(Since(start), 105);
    EXPECT_LT(Since(start), 600);
    EXPECT_EQ(g_iLinkOk, 0);
    // Takes the start byte of the failed handshake off the line. Left there, it would satisfy the
    // next script's first Read, which would then send its echo before the second handshake had
    // begun.
    ASSERT_EQ(m_peer.Pty().Read(1), std::vector<std::uint8_t>{ 0x55 });

    // The echo, but no 0xAA after the model code: both stages run out.
    m_peer.Run([](ectest::PtyPair& pty) {
        pty.Read(1);
        pty.Write({ 0x55 });
        pty.Read(1);
        pty.Write({ 0x00 });
    });
    start = plat::MonotonicMs();
    EXPECT_EQ(m_link.Handshake(), 0);
    EXPECT_GE(Since(start), 105);
    EXPECT_LT(Since(start), 800);
    EXPECT_EQ(g_iLinkOk, 0);
}

TEST_F(ComLink, MultiByteReadsAreLittleEndianRoundedOnce)
{
    struct Case
    {
        const char* what;
        float (CComLink::*read)();
        std::vector<std::uint8_t> bytes;
        float expected;
    };
    // Each expected value is exact in a float, so EXPECT_EQ is fit for them. 0x01000001 is
    // 16777217, which needs 25 bits and rounds to 16777216; 0xFFFFFFFF rounds up to 2^32; the
    // 48-bit case is 2 x 2^40.
    const Case cases[] = {
        { "16 bits", &CComLink::ReadWord, { 0x34, 0x12 }, 4660.0f },
        { "24 bits", &CComLink::ReadWord24, { 0x01, 0x00, 0x80 }, 8388609.0f },
        { "2^24 + 1 keeps 24 bits", &CComLink::ReadDword, { 0x01, 0x00, 0x00, 0x01 }, 16777216.0f },
        { "32-bit maximum", &CComLink::ReadDword, { 0xFF, 0xFF, 0xFF, 0xFF }, 4294967296.0f },
        { "40 bits", &CComLink::ReadWord40, { 0x00, 0x00, 0x00, 0x00, 0x01 }, 4294967296.0f },
        { "48 bits", &CComLink::ReadWord48, { 0x00, 0x00, 0x00, 0x00, 0x00, 0x02 }, 2199023255552.0f },
    };
    OpenPeer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_peer.Pty().Write(c.bytes));
        // The cases share one link with nothing drained between them, so a reader that took too
        // few bytes would also upset the next case.
        EXPECT_EQ((m_link.*c.read)(), c.expected);
        EXPECT_EQ(m_link.m_bReplyFailed, 0);
    }
}

TEST_F(ComLink, TimedReads)
{
    OpenPeer();
    ASSERT_TRUE(m_peer.Pty().Write({ 0x42, 0x01, 0x02 }));
    // All three bytes must be queued first, or the 0 ms read below could return 65535 simply
    // because nothing had arrived.
    ASSERT_EQ(g_hComPort.WaitForBytes(3, 2000), 3);

    // The limit is tested first: 0 ms never reads, even with bytes queued.
    EXPECT_EQ(m_link.ReadByteTimeout(0), 65535);
    EXPECT_EQ(m_link.m_bTimedOut, 1);
    EXPECT_EQ(m_link.ReadByteTimeout(500), 0x42);
    EXPECT_EQ(m_link.m_bTimedOut, 0);

    // Two bytes of four: 65535 after the limit, the bytes read are dropped.
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_link.ReadDwordTimeout(100), 65535.0f);
    // 65535 could also be a real 32-bit value; the flag tells the two apart.
    EXPECT_EQ(m_link.m_bTimedOut, 1);
    EXPECT_GE(Since(start), 95);
    EXPECT_EQ(m_link.GetQueuedCount(), 0);
}

TEST_F(ComLink, ReplyReadEndsAtItsLimitAndLaterReadsFailAtOnce)
{
    OpenPeer();
    m_link.m_iReplyTimeoutMs = 150;
    std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_link.ReadDword(), -1.0f);
    EXPECT_GE(Since(start), 145);
    EXPECT_EQ(m_link.m_bReplyFailed, 1);

    // The rest of a reply that failed is not waited for again.
    ASSERT_TRUE(m_peer.Pty().Write({ 0x07 }));
    start = plat::MonotonicMs();
    EXPECT_EQ(m_link.ReadByte(), -1);
    EXPECT_LT(Since(start), 50);

    // A new command begins with a handshake, which clears the failure.
    m_peer.Run([](ectest::PtyPair& pty) { LinkPeer::AnswerHandshake(pty); });
    EXPECT_EQ(m_link.Handshake(), 1);
    m_peer.Join();
    EXPECT_EQ(m_link.m_bReplyFailed, 0);
    ASSERT_TRUE(m_peer.Pty().Write({ 0x09 }));
    // 0x09 and not 0x07: the byte left over from the failed reply does not outlast the handshake.
    EXPECT_EQ(m_link.ReadByte(), 0x09);
}

TEST_F(ComLink, ReplyReadEndsOnStop)
{
    OpenPeer();
    int stop = 0;
    // Far above the 2000 ms bound below, so a read that meets the bound was ended by the stop flag
    // and not by its limit.
    m_link.m_iReplyTimeoutMs = 10000;
    m_link.m_pStopFlag = &stop;
    plat::ScheduleAction(100, [&] { stop = 1; });
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_link.ReadDword(), -1.0f);
    EXPECT_GE(Since(start), 95);
    EXPECT_LT(Since(start), 2000);
    EXPECT_EQ(m_link.m_bReplyFailed, 1);
}

TEST_F(ComLink, LostLinkEndsReadsWritesAndHandshakesAtOnce)
{
    OpenPeer();
    m_link.m_iReplyTimeoutMs = 10000;
    // The peer hangs up while the read waits.
    const pid_t reader = ectest::ThisThread();
    m_peer.Run([reader](ectest::PtyPair& pty) {
        // Waiting until the reader is blocked makes the loss hit a read in progress, not one that
        // has yet to start.
        EXPECT_TRUE(ectest::WaitUntilBlocked(reader));
        pty.CloseMaster();
    });
    std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_link.ReadByte(), -1);
    EXPECT_LT(Since(start), 2000);
    m_peer.Join();

    start = plat::MonotonicMs();
    EXPECT_EQ(m_link.WriteByte(0x55), 0);
    // Its own limit is 5000 ms, so the 1000 ms bound on the three calls together shows that it
    // does not wait.
    EXPECT_EQ(m_link.ReadByteTimeout(5000), 65535);
    EXPECT_EQ(m_link.Handshake(), 0);
    EXPECT_LT(Since(start), 1000);
    EXPECT_EQ(g_iLinkOk, 0);
}

TEST_F(ComLink, ReadAvailableTakesNoMoreThanTheBufferHolds)
{
    OpenPeer();
    ASSERT_TRUE(m_peer.Pty().Write({ 1, 2, 3, 4, 5 }));
    ASSERT_EQ(g_hComPort.WaitForBytes(5, 2000), 5);
    std::uint8_t buf[3] = {};
    int count = -1;
    EXPECT_EQ(m_link.ReadAvailable(buf, 3, count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(m_link.GetQueuedCount(), 2);
    EXPECT_EQ(m_link.WaitForInput(), 2);
}

TEST_F(ComLink, OpenFailureShowsLinkErrorFive)
{
    EXPECT_EQ(m_link.OpenPort(), 0);
    EXPECT_EQ(g_iLinkOk, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(m_ui.Boxes()[0].text, "Can not open com port.");
    EXPECT_EQ(m_ui.Boxes()[0].icon, plat::MsgIcon::Warning);
    EXPECT_EQ(m_ui.Beeps().size(), 1u);

    m_ui.Reset();
    // Silences the box only: OpenPort still returns 0.
    m_link.m_bShowErrors = 0;
    EXPECT_EQ(m_link.OpenPort(), 0);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ComLink, LinkErrorTexts)
{
    const std::pair<int, const char*> texts[] = {
        { 6, "Can not open the specified com port. It may be in use." },
        { 7, "SetupComm function failed. The system may still work." },
        { 8, "SetCommState function failed. The system may still work." },
        { 9, "" },
    };
    for (const auto& [code, text] : texts)
        m_link.ShowLinkError(code);
    // Code 9 raises a box as well, so four codes give four boxes. The ASSERT keeps the loop below
    // within the list.
    ASSERT_EQ(m_ui.Boxes().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_ui.Boxes()[i].text, texts[i].second);
}

} // namespace
