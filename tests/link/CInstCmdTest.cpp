// The immediate-command object: its words and timers, and its frames as a scripted peer
// receives them.
#include "link/CInstCmd.h"

#include "LinkPeer.h"
#include "link/comport.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using linktest::LinkPeer;

// What the peer takes in turn: a handshake followed by a frame of frameBytes bytes, or (with
// handshake false) bare bytes.
struct Take
{
    bool handshake;
    // Bytes after the handshake, two to a word: 6 for code, count and one data word.
    int frameBytes;
};

// Joins bytes low byte first, so { 0x4A, 0x00 } gives 74. An odd byte at the end is dropped, so a
// frame cut short shows up as missing words.
std::vector<int> ToWords(const std::vector<std::uint8_t>& bytes)
{
    std::vector<int> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(bytes[i] | (bytes[i + 1] << 8));
    return words;
}

class InstCmd : public linktest::LinkTest
{
protected:
    // Opens the port through a temporary link object. The open port outlasts opener, which is how
    // the CInstCmd objects of the tests reach the peer without opening it themselves.
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(m_peer.Pty().Ok());
        m_peer.MapAs(1);
        CComLink opener;
        ASSERT_EQ(opener.OpenPort(), 1);
        // A global, so it is set to a known value before each test.
        g_calibration.m_fDacOffsetFactor = 1.0f;
    }

    // Runs action while the peer answers and takes the frames; returns each frame as words
    // (bare bytes as they came).
    std::vector<std::vector<int>> Frames(const std::vector<Take>& takes, const std::function<void()>& action)
    {
        std::vector<std::vector<int>> frames;
        // The script must be running before action, whose handshakes would otherwise find no
        // answer. After Join the list is complete and the script no longer writes to it.
        m_peer.Run([&](ectest::PtyPair& pty) {
            for (const Take& t : takes) {
                if (t.handshake && LinkPeer::AnswerHandshake(pty) < 0)
                    return;
                const auto bytes = pty.Read(static_cast<std::size_t>(t.frameBytes));
                // Bare bytes stay one to an entry; ToWords would drop a single byte such as the 27
                // that stops the step functions.
                frames.push_back(t.handshake ? ToWords(bytes) : std::vector<int>(bytes.begin(), bytes.end()));
            }
        });
        action();
        m_peer.Join();
        return frames;
    }

    LinkPeer m_peer;
    CInstCmd m_cmd;
};

TEST(InstCmdTimer, StepTimerModes)
{
    struct Case
    {
        const char* what;
        float t;
        int counter;
        int mode;
        int multiplier;
    };
    // A step lasts 65536 minus the counter, in ticks of 10 ns, or of 120 ns with the prescaler:
    // 50000 x 10 ns is 0.5 ms, 41666 x 120 ns is 5 ms, and 65359 x 10 ns x 153 is 0.1 s. Mode 3
    // uses both: 65535 x 120 ns x 127157 is about 1000 s.
    const Case cases[] = {
        { "counter alone", 0.0005f, 15536, 0, 153 }, // modes 0 and 1 keep the multiplier
        { "prescaler", 0.005f, 23870, 1, 153 },
        { "multiplier", 0.1f, 177, 2, 153 },
        { "prescaler and multiplier", 1000.0f, 1, 3, 127157 },
        { "longest step", 100000.0f, 1, 3, 12715658 },
    };
    CInstCmd cmd;
    // Seeds the multiplier with 153, which the first two cases leave as it is. They must stay
    // ahead of the cases that set a larger one.
    cmd.SetStepTimer(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cmd.SetStepTimer(c.t);
        EXPECT_EQ(cmd.m_iTimerCounter, c.counter);
        EXPECT_EQ(cmd.m_iTimerMode, c.mode);
        EXPECT_EQ(cmd.m_iTimerMultiplier, c.multiplier);
    }
}

TEST(InstCmdTimer, CurrentRanges)
{
    struct Case
    {
        float x;
        float scaled;
        int exponent;
    };
    // The sign is kept and exponent n stands for 10^-n, as in -0.02 = -2.0 x 10^-2. At 0.5 the
    // exponent is 0 and the result is half the value.
    const Case cases[] = {
        { 2e-6f, 2.0f, 6 }, { 3e-9f, 3.0f, 9 }, { -0.02f, -2.0f, 2 }, { 0.3f, 3.0f, 1 }, { 0.5f, 0.25f, 0 },
    };
    CInstCmd cmd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(cmd.ScaleToCurrentRange(c.x), c.scaled);
        EXPECT_EQ(cmd.m_iRangeExponent, c.exponent);
    }
}

TEST_F(InstCmd, StepFunctionFrames)
{
    struct Case
    {
        const char* what;
        float e[3];
        float t[3];
        // Sent in 66 as two words, low first: 70000 = 1 x 65536 + 4464 gives 4464, 1.
        float cycles;
        int currentSteps;
        int fineRange;         // word of 74
        int offsetWord;        // word of 4
        // Equal to the first word of 66 in each case, so the DAC is set to the first step before
        // the steps begin. With step 1 skipped, that is step 2's word, 42768.
        int fineWord;          // word of 3
        std::vector<int> head; // the first words of 66, after code and count
    };
    // A potential word is 32768 plus the potential over the step size: 5 V in 0.2 mV steps is
    // 25000, giving 57768; 0.1 V in 0.1 mV steps gives 33768. For 8 V the sum would be 72768, past
    // 16 bits, so the words all move down by 7233 to end at 65535 and command 4 carries an offset.
    // Currents run the other way: 2e-6 with exponent 6 is 32768 - 20000 = 12768.
    const Case cases[] = {
        { "coarse steps, no offset", { 0, 5, -1 }, { 1, 0.5f, 0.25f }, 70000, 0, 0, 32768, 32768, { 32768, 57768, 27768,
                                                                                                    1,     0,     4464,
                                                                                                    1,     0,     6,
                                                                                                    2,     1526,  0,
                                                                                                    6,     2,     763,
                                                                                                    0,     92,    2,
                                                                                                    382,   0 } },
        { "offset for 8 V", { 0, 8, 0 }, { 1, 1, 1 }, 2, 0, 0, 37389, 25535, { 25535, 65535, 25535 } },
        { "fine steps", { 0.1f, -0.2f, 3.2766f }, { 1, 1, 1 }, 2, 0, 1, 32768, 33768, { 33768, 30768, 65534 } },
        { "step 1 skipped",
          { 0, 1, -1 },
          { 0, 1, 1 },
          2,
          0,
          1,
          32768,
          42768,
          { 42768, 42768, 22768, 0, 0, 2, 0, 0, 0, 0, 1, 0 } },
        { "current steps",
          { 0, 2e-6f, -1e-6f },
          { 1, 1, 1 },
          3,
          1,
          1,
          32768,
          32768,
          { 32768, 12768, 42768, 1, 1, 3, 0, 6 } },
        { "current steps of 0 A", { 0, 0, 0 }, { 1, 1, 1 }, 3, 1, 1, 32768, 32768, { 32768, 32768, 32768 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstCmd cmd;
        cmd.m_iModel = 1960;
        for (int i = 0; i < 3; ++i) {
            cmd.m_fStepE[i] = c.e[i];
            cmd.m_fStepT[i] = c.t[i];
        }
        cmd.m_fCycles = c.cycles;
        cmd.m_bCurrentSteps = c.currentSteps;
        const auto frames =
            Frames({ { true, 6 }, { true, 6 }, { true, 6 }, { true, 44 } }, [&] { cmd.RunStepFunctions(); });
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames[0], (std::vector<int>{ 74, 1, c.fineRange }));
        EXPECT_EQ(frames[1], (std::vector<int>{ 4, 1, c.offsetWord }));
        EXPECT_EQ(frames[2], (std::vector<int>{ 3, 1, c.fineWord }));
        // Code, count and 20 data words. Each step's time takes four of them: 1 s is counter 6,
        // mode 2 and the multiplier 1526 as low and high word, or 65530 x 10 ns x 1526.
        ASSERT_EQ(frames[3].size(), 22u);
        EXPECT_EQ(frames[3][0], 66);
        EXPECT_EQ(frames[3][1], 20);
        const std::vector<int> head(frames[3].begin() + 2, frames[3].begin() + 2 + static_cast<long>(c.head.size()));
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(cmd.m_bLinkOk, 1);
    }
}

TEST_F(InstCmd, ImmediateCommandFrames)
{
    struct Case
    {
        const char* what;
        std::function<void(CInstCmd&)> run;
        std::vector<Take> takes;
        std::vector<std::vector<int>> frames;
    };
    const Case cases[] = {
        { "purge on", [](CInstCmd& c) { c.PurgeOn(); }, { { true, 4 } }, { { 31, 0 } } },
        { "purge off", [](CInstCmd& c) { c.PurgeOff(); }, { { true, 4 } }, { { 32, 0 } } },
        { "stir on, active high",
          [](CInstCmd& c) {
              // Goes out as 1, not as 5: the flag is sent as a truth value.
              c.m_bStirActiveHigh = 5;
              c.StirOn();
          },
          { { true, 6 } },
          { { 33, 1, 1 } } },
        { "stir off, active low", [](CInstCmd& c) { c.StirOff(); }, { { true, 6 } }, { { 34, 1, 0 } } },
        { "drop knock", [](CInstCmd& c) { c.KnockDrop(); }, { { true, 4 } }, { { 35, 0 } } },
        { "cell on at 0.5 V",
          [](CInstCmd& c) {
              c.m_fCellOnE = 0.5f;
              c.CellOnAtPotential();
          },
          { { true, 8 } },
          { { 36, 2, 34365, 0 } } },
        { "cell off", [](CInstCmd& c) { c.CellOff(); }, { { true, 4 }, { true, 6 } }, { { 37, 0 }, { 4, 1, 32768 } } },
        { "rotation at 1000 rpm",
          [](CInstCmd& c) {
              // 1000 rpm gives 3194 steps above 32768, twice the 1597 that 0.5 V gives in the
              // cell-on case, so the rate is sent like a voltage of 1 V.
              c.m_fRotationRate = 1000;
              c.StartRotation();
          },
          { { true, 6 } },
          { { 84, 1, 35962 } } },
        { "rotation stop", [](CInstCmd& c) { c.StopRotation(); }, { { true, 6 } }, { { 84, 1, 32768 } } },
        { "step functions stop",
          [](CInstCmd& c) { c.StopStepFunctions(); },
          { { false, 1 }, { true, 6 }, { true, 6 } },
          { { 27 }, { 3, 1, 32768 }, { 4, 1, 32768 } } },
        { "a code outside the table goes alone", [](CInstCmd& c) { c.SendCommand(5); }, { { true, 2 } }, { { 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case keeps settings such as m_bStirActiveHigh from carrying over.
        CInstCmd cmd;
        cmd.m_iModel = 1960;
        EXPECT_EQ(Frames(c.takes, [&] { c.run(cmd); }), c.frames);
        EXPECT_EQ(cmd.m_bLinkOk, 1);
    }
}

TEST_F(InstCmd, RotatorStateFollowsTheRotationCommands)
{
    g_bRotatorOn = 0;
    Frames({ { true, 6 } }, [&] { m_cmd.StartRotation(); });
    EXPECT_EQ(g_bRotatorOn, 1);
    Frames({ { true, 6 } }, [&] { m_cmd.StopRotation(); });
    EXPECT_EQ(g_bRotatorOn, 0);
}

TEST_F(InstCmd, HardwareCode)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> reply;
        int result;
    };
    // A valid reply comes back plus 2 (3 gives 5, 0 gives 2), while 1 stands for no code. The
    // result 0 is that of a dead link, as the last test shows.
    const Case cases[] = {
        { "booster", { 3 }, 5 },
        { "no accessory", { 0 }, 2 },
        { "255 is no code", { 255 }, 1 },
        { "no reply within 200 ms", {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> frame;
        m_peer.Run([&](ectest::PtyPair& pty) {
            LinkPeer::AnswerHandshake(pty);
            frame = ToWords(pty.Read(4));
            pty.Write(c.reply);
        });
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(m_cmd.ReadHardwareCode(), c.result);
        m_peer.Join();
        EXPECT_EQ(frame, (std::vector<int>{ 63, 0 }));
        if (c.reply.empty()) {
            // The time also spans the handshake, so only a lower bound is tested, 5 ms under the
            // limit.
            EXPECT_GE(plat::MonotonicMs() - start, 195);
        }
    }
}

TEST_F(InstCmd, DeadLinkSendsNothingAfterSixHandshakes)
{
    // A silent instrument: six handshakes (the first and five retries 100 ms apart), then
    // nothing is written and no reply is read.
    int starts = 0;
    int others = 0;
    m_peer.Run([&](ectest::PtyPair& pty) {
        // The 2500 ms window is longer than the 2400 ms allowed to the command, so anything
        // written after the last handshake is counted too.
        for (const auto byte : pty.Read(64, 2500))
            (byte == 0x55 ? starts : others) += 1;
    });
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_cmd.ReadHardwareCode(), 0);
    // Taken before Join, which waits for the peer's script to finish and could add to the time.
    const std::int64_t elapsed = plat::MonotonicMs() - start;
    m_peer.Join();
    EXPECT_EQ(m_cmd.m_bLinkOk, 0);
    EXPECT_EQ(g_iLinkOk, 0);
    EXPECT_EQ(starts, 6);
    EXPECT_EQ(others, 0);
    // Six handshakes of 110 ms and five pauses of 100 ms make 1160 ms; the bound allows 20 ms
    // less.
    EXPECT_GE(elapsed, 6 * 110 + 5 * 100 - 20);
    EXPECT_LT(elapsed, 2400);
}

} // namespace
