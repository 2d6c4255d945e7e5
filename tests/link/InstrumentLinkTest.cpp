// The link code end to end against the virtual instrument on a real pseudo-terminal.
#include "LinkPeer.h"
#include "link/CAutoScanProgress.h"
#include "link/CComLink.h"
#include "link/CInstCmd.h"
#include "link/comport.h"
#include "link/directcmd.h"
#include "link/identity.h"
#include "link/portscan.h"
#include "platform/clock.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::EventInt;
using ectest::FrameWords;
using ectest::VirtualInstrument;

class InstrumentLink : public linktest::LinkTest
{
protected:
    // Milliseconds since a start taken from plat::MonotonicMs(), so a change of the system time
    // cannot upset the limits.
    static std::int64_t Since(std::int64_t start) { return plat::MonotonicMs() - start; }
};

TEST_F(InstrumentLink, HandshakeAndItsFaults)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        int result;
        int maxMs;
    };
    // Model 1960 is announced as code 0x1C, which is 28, so "--accept 28" takes it and an
    // instrument set to model 5 does not. The faulty rows have wider limits because the link has
    // to wait out an answer that never comes.
    const Case cases[] = {
        { "answers any model by default", {}, 1, 200 },
        { "garbage before the answers is skipped", { "--garbage" }, 1, 200 },
        { "accepts the model's code", { "--accept", "28" }, 1, 200 },
        { "silent", { "--silent" }, 0, 300 },
        { "no 0xAA", { "--no-aa" }, 0, 400 },
        { "refuses every model", { "--wrong-model" }, 0, 400 },
        { "another model of its own", { "--model", "5" }, 0, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.options);
        Connect(vi);
        CComLink link;
        link.m_iModel = 1960;
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(link.Handshake(), c.result);
        EXPECT_LT(Since(start), c.maxMs);
        // The global flag has to follow the result both ways. A failed handshake must clear a 1
        // left by the row before it.
        EXPECT_EQ(g_iLinkOk, c.result);
        if (c.result) {
            EXPECT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) {
                return e["event"] == "model" && EventInt(e, "code") == 0x1C && e["accepted"] == true;
            }));
            // Exactly one handshake means that success came at the first try. The count is taken
            // after the model event has arrived, so the handshake is already on record.
            EXPECT_EQ(vi.Events("handshake").size(), 1u);
        }
    }
}

TEST_F(InstrumentLink, ImmediateCommandFrames)
{
    struct Case
    {
        const char* what;
        // Each row sets the inputs its command reads and then calls it, so commands with different
        // inputs can share one loop.
        std::function<void(CInstCmd&)> run;
        int code;
        std::vector<int> words;
    };
    // Analog values are offsets from the midpoint 32768. A cell potential of 0.5 V adds 1597 and
    // gives 34365. A rate of 1000 rpm adds 3194, twice as much, and gives 35962.
    const Case cases[] = {
        { "cell on at 0.5 V",
          [](CInstCmd& c) {
              c.m_fCellOnE = 0.5f;
              c.CellOnAtPotential();
          },
          36,
          { 34365, 0 } },
        { "cell off", [](CInstCmd& c) { c.CellOff(); }, 37, {} },
        { "purge on", [](CInstCmd& c) { c.PurgeOn(); }, 31, {} },
        { "stir off, active high",
          [](CInstCmd& c) {
              c.m_bStirActiveHigh = 1;
              c.StirOff();
          },
          34,
          { 1 } },
        { "rotation at 1000 rpm",
          [](CInstCmd& c) {
              c.m_fRotationRate = 1000;
              c.StartRotation();
          },
          84,
          { 35962 } },
        { "drop knock", [](CInstCmd& c) { c.KnockDrop(); }, 35, {} },
    };
    VirtualInstrument vi;
    Connect(vi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new command object for each row keeps settings such as m_fCellOnE or m_bStirActiveHigh
        // from reaching the next one.
        CInstCmd cmd;
        cmd.m_iModel = 1960;
        c.run(cmd);
        EXPECT_EQ(cmd.m_bLinkOk, 1);
        // All rows share one instrument and its event list, so each row needs a code of its own.
        // With a repeated code this wait could be met by the earlier row's frame.
        ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json& e) { return EventInt(e, "code") == c.code; }));
        EXPECT_EQ(FrameWords(vi, c.code).back(), c.words);
    }
    // Checked after the last row, this shows that the instrument could split the whole byte stream
    // into complete frames with nothing left between them.
    EXPECT_TRUE(vi.Events("garbage").empty());
    EXPECT_TRUE(vi.Events("incomplete").empty());
}

TEST_F(InstrumentLink, StepFunctionsAndTheirStop)
{
    VirtualInstrument vi;
    Connect(vi);
    CInstCmd cmd;
    cmd.m_iModel = 1960;
    cmd.m_fStepE[0] = 0;
    cmd.m_fStepE[1] = 5;
    cmd.m_fStepE[2] = -1;
    cmd.m_fStepT[0] = 1;
    cmd.m_fStepT[1] = 0.5f;
    cmd.m_fStepT[2] = 0.25f;
    cmd.m_fCycles = 10;
    cmd.RunStepFunctions();
    EXPECT_EQ(cmd.m_bLinkOk, 1);
    cmd.StopStepFunctions();
    EXPECT_EQ(cmd.m_bLinkOk, 1);
    // Code 4 is sent once by the run and once more as the last frame of the stop, so its second
    // arrival means that the whole exchange is on record.
    ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) { return FrameWords(vi, 4).size() == 2; }));

    // Frames and control bytes go into one list to check their order against each other. Control
    // bytes are stored negated, so byte 27 becomes -27 and cannot be taken for a frame code.
    std::vector<int> codes;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "frame")
            codes.push_back(EventInt(e, "code"));
        if (e["event"] == "control")
            codes.push_back(-EventInt(e, "byte"));
    }
    // The first four entries are the run. The stop sends the control byte before its frames, and
    // then sends 3 and 4 in the reverse of the run's order.
    EXPECT_EQ(codes, (std::vector<int>{ 74, 4, 3, 66, -27, 3, 4 }));
    EXPECT_EQ(FrameWords(vi, 74)[0], std::vector<int>{ 0 });
    // The same inputs through ecctl must give this same frame. The step times 1, 0.5 and 0.25 show
    // in the third word of each closing group of four: 1526, 763 and 382. Potentials use 5000
    // counts per unit here, not the scale of the cell-on frame.
    EXPECT_EQ(FrameWords(vi, 66)[0],
              (std::vector<int>{ 32768, 57768, 27768, 1, 0, 10, 0, 0, 6, 2, 1526, 0, 6, 2, 763, 0, 92, 2, 382, 0 }));
    EXPECT_EQ(FrameWords(vi, 3), (std::vector<std::vector<int>>{ { 32768 }, { 32768 } }));
}

TEST_F(InstrumentLink, HardwareCode)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        int result;
    };
    // A missing reply gives 1, which stays distinct from the 2 of an instrument that answers
    // without an accessory.
    const Case cases[] = {
        { "booster", { "--accessory", "3" }, 5 },
        { "no accessory", {}, 2 },
        { "no reply: the instrument stalls after the frame", { "--stall-after", "6" }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.options);
        Connect(vi);
        CInstCmd cmd;
        cmd.m_iModel = 1960;
        EXPECT_EQ(cmd.ReadHardwareCode(), c.result);
        // The link stays good even without a reply, because the handshake and the frame went
        // through. Callers have to look at the returned code to notice the silence.
        EXPECT_EQ(cmd.m_bLinkOk, 1);
    }
}

TEST_F(InstrumentLink, IdentityAndItsMissingReply)
{
    {
        // The inner scope ends this instrument before the next one starts on the same COM port.
        VirtualInstrument vi;
        Connect(vi);
        CComLink link;
        InstrumentIdentity id;
        EXPECT_EQ(QueryIdentity(link, id), 1);
        EXPECT_FALSE(id.text.empty());
        EXPECT_LE(id.text.size(), 16u);
        EXPECT_EQ(FrameWords(vi, 62).size(), 1u);
    }
    // The instrument takes the command but never answers: the read ends at its limit.
    VirtualInstrument vi({ "--stall-after", "6" });
    Connect(vi);
    CComLink link;
    link.m_iReplyTimeoutMs = 300;
    InstrumentIdentity id;
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(QueryIdentity(link, id), 0);
    // The limit is well above the 300 ms reply timeout to allow for a loaded machine, yet still
    // catches a read that never gives up.
    EXPECT_LT(Since(start), 2000);
    EXPECT_EQ(link.m_bReplyFailed, 1);
}

TEST_F(InstrumentLink, MultiplexerAndOutputReplies)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        unsigned code;
        int word;
        int result;
        int reply;
    };
    // The reply to code 109 is the one-based channel: index 8 answers 9. A missing multiplexer is
    // a successful exchange with reply 0, while a dead link returns 0 and leaves reply at -1. The
    // output line also leaves -1, although it succeeds.
    const Case cases[] = {
        { "channel 9", {}, 109, MuxChannelWord(8), 1, 9 },
        { "channel 64", {}, 109, MuxChannelWord(63), 1, 64 },
        { "relay on", {}, 108, 1, 1, 1 },
        { "no multiplexer", { "--no-mux" }, 109, MuxChannelWord(0), 1, 0 },
        { "output line", {}, 114, 2, 1, -1 },
        { "dead link", { "--silent" }, 109, MuxChannelWord(0), 0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.options);
        Connect(vi);
        CComLink link;
        int reply = -1;
        EXPECT_EQ(SendDirectFrame(link, c.code, c.word, 1, reply), c.result);
        EXPECT_EQ(reply, c.reply);
    }
}

TEST_F(InstrumentLink, ArmedTriggerAnswersAZeroByte)
{
    VirtualInstrument vi({ "--trigger-after", "100" });
    Connect(vi);
    CComLink link;
    ASSERT_EQ(SendPromptCommand(link, 1960, 101), 1);
    int byte = -1;
    // ReadByteNoWait gives a negative value while nothing has arrived. The assignment keeps the
    // last value read, so running out of time leaves byte negative and the next check fails.
    ectest::PollUntil([&] { return (byte = link.ReadByteNoWait()) >= 0; }, 3000);
    EXPECT_EQ(byte, 0);
    // One frame without any words: the outer list has one entry and that entry is empty.
    EXPECT_EQ(FrameWords(vi, 101), std::vector<std::vector<int>>{ {} });
}

TEST_F(InstrumentLink, PulledLinkEndsCommandsWithAnError)
{
    {
        // Pulled in the middle of the step functions' frames.
        VirtualInstrument vi({ "--disconnect-after", "20" });
        Connect(vi);
        CInstCmd cmd;
        cmd.m_fStepE[1] = 1;
        cmd.m_fStepT[0] = cmd.m_fStepT[1] = cmd.m_fStepT[2] = 1;
        cmd.m_fCycles = 2;
        const std::int64_t start = plat::MonotonicMs();
        cmd.RunStepFunctions();
        EXPECT_EQ(cmd.m_bLinkOk, 0);
        EXPECT_LT(Since(start), 3000);
        EXPECT_EQ(g_iLinkOk, 0);
        // A normal exit shows that the instrument dropped the link on purpose and did not crash.
        EXPECT_EQ(vi.WaitExit(), 0);
    }
    // Pulled while the identity reply is awaited: the read ends at once, not at its limit.
    VirtualInstrument vi({ "--disconnect-after", "6" });
    Connect(vi);
    CComLink link;
    link.m_iReplyTimeoutMs = 10000;
    InstrumentIdentity id;
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(QueryIdentity(link, id), 0);
    // The limit lies far below the 10000 ms reply timeout, so only a read that noticed the lost
    // link can pass.
    EXPECT_LT(Since(start), 3000);
}

TEST_F(InstrumentLink, ScanFindsTheInstrumentAmongMappedPorts)
{
    VirtualInstrument silent({ "--silent" }, 1);
    VirtualInstrument vi({}, 2);
    ASSERT_TRUE(silent.Started() && vi.Started());
    // COM3 names a device that is not there; COM4..COM12 as the fixture maps them.
    setenv("ECSTUDIO_COM3", "/nonexistent/com3", 1);
    std::vector<int> found;
    CAutoScanProgress progress;
    ScanComPorts(1960, found, progress);
    EXPECT_EQ(found, std::vector<int>{ 2 });
    // The scan hands back port numbers only and leaves the port closed, so the caller has to open
    // the one it chooses.
    EXPECT_FALSE(g_hComPort.IsOpen());
    // A working port is probed once, without a second handshake to confirm it.
    EXPECT_EQ(vi.Events("handshake").size(), 1u);
}

} // namespace
