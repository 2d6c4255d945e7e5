// The document's direct command frames and the trigger prompt's command against a scripted peer.
#include "link/directcmd.h"

#include "LinkPeer.h"
#include "link/CComLink.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using linktest::LinkPeer;
using linktest::Words;

TEST(MuxChannel, Words)
{
    // Each word holds the channel number in its high byte. In the low byte, the upper digit is 7
    // minus the zero-based index modulo 8, and the lower digit is the index divided by 8. Channel
    // 17 has index 16, which gives 0x11, then 7 - 0 = 7 and 16 / 8 = 2, so 0x1172.
    const std::pair<int, int> cases[] = {
        { 1, 0x0170 }, { 3, 0x0350 }, { 9, 0x0971 }, { 17, 0x1172 }, { 64, 0x4007 },
    };
    for (const auto& [channel, word] : cases) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(MuxChannelWord(channel - 1), word);
    }
}

class DirectCmd : public linktest::LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(m_peer.Pty().Ok());
        m_peer.MapAs(1);
        ASSERT_EQ(m_link.OpenPort(), 1);
        // Keeps the row with a silent peer short, since that row waits out the whole reply limit.
        m_link.m_iReplyTimeoutMs = 300;
    }

    LinkPeer m_peer;
    CComLink m_link;
};

TEST_F(DirectCmd, FramesAndReplies)
{
    struct Case
    {
        const char* what;
        unsigned code;
        int word1;
        int word2;
        std::vector<std::uint8_t> frame;
        std::vector<std::uint8_t> reply;
        int result;
        // The caller's variable starts at -5, so -5 here means that no reply was handed back.
        int replyKept;
    };
    // A frame is the code, the number of words and then the words. Code 110 goes out without even
    // a count and succeeds without a reply. Code 108 masks its word, so 0x1201 is sent as 0x01.
    const Case cases[] = {
        { "multiplexer switch keeps the low byte", 108, 0x1201, 0, Words({ 108, 1, 0x01 }), { 1 }, 1, 1 },
        { "channel 9", 109, 0x0971, 0, Words({ 109, 1, 0x0971 }), { 9 }, 1, 9 },
        { "no multiplexer answers 0", 109, 0x0170, 0, Words({ 109, 1, 0x0170 }), { 0 }, 1, 0 },
        { "output line, reply dropped", 114, 3, 1, Words({ 114, 2, 3, 1 }), { 7 }, 1, -5 },
        { "silent after the frame", 109, 0x0170, 0, Words({ 109, 1, 0x0170 }), {}, 0, -5 },
        { "other codes go alone", 110, 0, 0, Words({ 110 }), {}, 1, -5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> frame;
        m_peer.Run([&](ectest::PtyPair& pty) {
            LinkPeer::AnswerHandshake(pty);
            frame = pty.Read(c.frame.size());
            pty.Write(c.reply);
        });
        int reply = -5;
        EXPECT_EQ(SendDirectFrame(m_link, c.code, c.word1, c.word2, reply), c.result);
        // The script fills frame by reference, so it has to finish before frame is compared.
        m_peer.Join();
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(reply, c.replyKept);
    }
}

TEST_F(DirectCmd, FailedHandshakeSendsNothingAndReadsNothing)
{
    ASSERT_TRUE(m_peer.Pty().Write({ 0x33 })); // a stale byte that must not pass for a reply
    int reply = -5;
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(SendDirectFrame(m_link, 109, 0x0170, 0, reply), 0);
    EXPECT_LT(plat::MonotonicMs() - start, 250); // one handshake, no retries, no reply wait
    EXPECT_EQ(reply, -5);
    EXPECT_EQ(m_peer.Pty().Read(8, 200), std::vector<std::uint8_t>{ 0x55 });
}

TEST_F(DirectCmd, TriggerPromptCommand)
{
    std::vector<std::uint8_t> frame;
    int code = -1;
    m_peer.Run([&](ectest::PtyPair& pty) {
        code = LinkPeer::AnswerHandshake(pty);
        frame = pty.Read(4);
    });
    EXPECT_EQ(SendPromptCommand(m_link, 2200, 101), 1);
    m_peer.Join();
    // The model number selects the handshake code: 2200 gives 0x24, while the 1960 used by other
    // link tests gives 0x1C.
    EXPECT_EQ(code, 0x24);
    // Each word takes two bytes, so the four bytes read are the code 101 and a word count of 0.
    EXPECT_EQ(frame, Words({ 101, 0 }));

    EXPECT_EQ(SendPromptCommand(m_link, 2200, 101), 0); // silent: nothing after the 0x55
    EXPECT_EQ(m_peer.Pty().Read(8, 200), std::vector<std::uint8_t>{ 0x55 });
}

} // namespace
