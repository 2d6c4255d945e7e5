// The ecinstrument program end to end on a real pseudo-terminal, talked to with plain POSIX calls:
// handshake, frames and replies, the log, the fault switches, the link file and exit.
#include "HostEnd.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using ectest::HostEnd;
using ectest::VirtualInstrument;
using Bytes = std::vector<std::uint8_t>;

namespace {

bool Exists(const std::string& path)
{
    struct stat st
    { };
    return lstat(path.c_str(), &st) == 0;
}

// The instrument is up and the host has its line open.
testing::AssertionResult Connect(const VirtualInstrument& vi, HostEnd& host)
{
    if (!vi.Started())
        return testing::AssertionFailure() << "the instrument did not start: " << vi.Stderr();
    if (!host.Open(vi.LinkPath()))
        return testing::AssertionFailure() << "cannot open " << vi.LinkPath();
    return testing::AssertionSuccess();
}

// The events of one kind, in order.
std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& events, const char* kind)
{
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
        if (e["event"] == kind)
            out.push_back(e);
    }
    return out;
}

} // namespace

TEST(EcInstrument, HandshakeFramesRepliesAndLog)
{
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1000" }, 0);
    HostEnd host;
    ASSERT_TRUE(Connect(vi, host));
    EXPECT_EQ(std::string(vi.PtyPath(), 0, 9), "/dev/pts/");

    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(62, {}));
    const Bytes id = host.Read(26, 2000);
    ASSERT_EQ(id.size(), 26u);
    EXPECT_EQ(std::string(id.begin(), id.begin() + 16), "EcVirtual-000001");

    // Cell on at +0.1 V on the 1e-4 A/V range; one reading of the current channel.
    for (const auto& [code, words] : std::vector<std::pair<int, std::vector<std::uint16_t>>>{
             { 3, { 33768 } }, { 0, { 4 } }, { 2, {} }, { 7, { 1, 50000 } } }) {
        ASSERT_TRUE(host.Handshake()) << code;
        ASSERT_TRUE(host.SendFrame(code, words));
    }
    const Bytes sum = host.Read(4, 2000);
    ASSERT_EQ(sum.size(), 4u);
    const std::uint32_t s = sum[0] | (sum[1] << 8) | (sum[2] << 16) | (std::uint32_t(sum[3]) << 24);
    EXPECT_NEAR((s / 50000.0 - 32768) * 10 / 32768 * 1e-4, -1e-4, 1e-9);

    // The log holds each step in order: the handshake, its two answers, the frame with its
    // words and the reply bytes.
    ASSERT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "reply" && e["bytes"].size() == 4; }));
    const auto events = vi.Events();
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(events[0]["event"], "start");
    std::vector<std::string> kinds;
    for (std::size_t i = 1; i < events.size(); ++i) {
        if (events[i]["event"] != "link")
            kinds.push_back(events[i]["event"]);
    }
    const std::vector<std::string> first = { "handshake", "reply", "model", "reply", "frame", "reply" };
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 6), first);
    const auto frames = OfKind(events, "frame");
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[1]["code"], 3);
    EXPECT_EQ(frames[1]["count"], 1);
    EXPECT_EQ(frames[1]["words"], nlohmann::json::array({ 33768 }));
    EXPECT_EQ(frames[4]["words"], nlohmann::json::array({ 1, 50000 }));
    EXPECT_EQ(OfKind(events, "model")[0]["code"], 7);
    for (const auto& e : events)
        EXPECT_TRUE(e["t_ms"].is_number_integer());

    // SIGTERM: a clean exit that takes the link away.
    EXPECT_EQ(vi.Stop(SIGTERM), 0);
    EXPECT_FALSE(Exists(vi.LinkPath()));
    EXPECT_EQ(vi.Events().back()["event"], "exit");
}

TEST(EcInstrument, ControlBytesAndStepFunctions)
{
    VirtualInstrument vi({}, 0);
    HostEnd host;
    ASSERT_TRUE(Connect(vi, host));
    // Zero current: acknowledged with 0xFE 0xFE, then the bare word 0x55 0x1B is data, not a
    // handshake and a stop.
    ASSERT_TRUE(host.Write({ 2 }));
    EXPECT_EQ(host.Read(2, 2000), (Bytes{ 0xFE, 0xFE }));
    ASSERT_TRUE(host.Write({ 0x55, 0x1B }));
    ASSERT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "raw"; }));

    // A step-function run and its stop: 27 bare, then the host's handshake goes through.
    std::vector<std::uint16_t> words(20, 0);
    words[0] = words[1] = words[2] = 32768;
    words[3] = 1;
    for (int i = 0; i < 3; ++i) {
        words[8 + 4 * i] = 15536;
        words[10 + 4 * i] = 1;
    }
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(66, words));
    ASSERT_TRUE(host.Write({ 27 }));
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "control" && e["byte"] == 27; }));
    const auto frames = OfKind(vi.Events(), "frame");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["code"], 66);
    EXPECT_EQ(frames[0]["count"], 20);
    EXPECT_EQ(OfKind(vi.Events(), "control").size(), 2u);
}

TEST(EcInstrument, FaultSwitchesOnTheHandshake)
{
    // What answers the host's 0x55 and then its model code 7, within 300 ms each.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        Bytes echo;
        Bytes answer;
    };
    const Case cases[] = {
        { "no fault", {}, { 0x55 }, { 0xAA } },
        { "accepted code", { "--accept", "3,7" }, { 0x55 }, { 0xAA } },
        { "own model only", { "--model", "9" }, { 0x55 }, { 9 } },
        { "wrong model", { "--wrong-model", "--model", "7" }, { 0x55 }, { 7 } },
        { "no 0xAA", { "--no-aa" }, { 0x55 }, {} },
        { "garbage first", { "--garbage" }, { 0x00, 0xFF, 0x3C, 0x55 }, { 0x00, 0xFF, 0x3C, 0xAA } },
        { "silent", { "--silent" }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.args, 0);
        HostEnd host;
        ASSERT_TRUE(Connect(vi, host));
        ASSERT_TRUE(host.Write({ 0x55 }));
        EXPECT_EQ(host.Read(c.echo.empty() ? 1 : c.echo.size(), c.echo.empty() ? 300 : 2000), c.echo);
        ASSERT_TRUE(host.Write({ 7 }));
        EXPECT_EQ(host.Read(c.answer.empty() ? 1 : c.answer.size(), c.answer.empty() ? 300 : 2000), c.answer);
        // Silent or not, the instrument heard it all.
        EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "model" && e["code"] == 7; }));
    }
}

TEST(EcInstrument, SlowPartialAndStalledReplies)
{
    using Clock = std::chrono::steady_clock;
    {
        // Slow: each answer leaves 150 ms late, past the host's 110 ms for the echo.
        VirtualInstrument vi({ "--slow", "150" }, 0);
        HostEnd host;
        ASSERT_TRUE(Connect(vi, host));
        const auto t0 = Clock::now();
        ASSERT_TRUE(host.Write({ 0x55 }));
        EXPECT_TRUE(host.Read(1, 110).empty());
        EXPECT_EQ(host.Read(1, 2000), Bytes{ 0x55 });
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(150));
    }
    {
        // Partial: the identity stops after 13 of its 26 bytes.
        VirtualInstrument vi({ "--partial" }, 0);
        HostEnd host;
        ASSERT_TRUE(Connect(vi, host));
        ASSERT_TRUE(host.Handshake());
        ASSERT_TRUE(host.SendFrame(62, {}));
        EXPECT_EQ(host.Read(26, 500).size(), 13u);
    }
    {
        // Stall after 6 bytes: the handshake is answered, the frame that ends at byte 6 is not.
        VirtualInstrument vi({ "--stall-after", "6" }, 0);
        HostEnd host;
        ASSERT_TRUE(Connect(vi, host));
        ASSERT_TRUE(host.Handshake());
        ASSERT_TRUE(host.SendFrame(63, {}));
        EXPECT_TRUE(host.Read(1, 300).empty());
        EXPECT_FALSE(host.HungUp());
        ASSERT_TRUE(host.Write({ 0x55 }));
        EXPECT_TRUE(host.Read(1, 300).empty());
    }
    {
        // Stall at Zero Current's byte 2: the frames before it are answered, its FE FE is not.
        VirtualInstrument vi({ "--stall-at-control", "2" }, 0);
        HostEnd host;
        ASSERT_TRUE(Connect(vi, host));
        ASSERT_TRUE(host.Handshake());
        ASSERT_TRUE(host.SendFrame(63, {}));
        EXPECT_EQ(host.Read(1, 2000).size(), 1u);
        ASSERT_TRUE(host.Write({ 2 }));
        EXPECT_TRUE(host.Read(1, 300).empty());
        ASSERT_TRUE(host.Write({ 0x55 }));
        EXPECT_TRUE(host.Read(1, 300).empty());
    }
}

TEST(EcInstrument, DisconnectMidCommand)
{
    // The link is pulled at the 5th byte, inside the frame: the host sees the line hang up
    // instead of a reply, and the instrument ends, taking its link with it.
    VirtualInstrument vi({ "--disconnect-after", "5" }, 0);
    HostEnd host;
    ASSERT_TRUE(Connect(vi, host));
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(63, {}));
    EXPECT_TRUE(host.Read(1, 3000).empty());
    EXPECT_TRUE(host.HungUp());
    EXPECT_EQ(vi.WaitExit(), 0);
    EXPECT_FALSE(Exists(vi.LinkPath()));
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "fault" && e["fault"] == "disconnect"; }));
}

TEST(EcInstrument, NextHostAfterClose)
{
    VirtualInstrument vi({}, 0);
    HostEnd host;
    ASSERT_TRUE(Connect(vi, host));
    // The host takes the line for itself, as the serial port does, handshakes and goes away in
    // the middle: no frame follows.
    ASSERT_EQ(ioctl(host.Fd(), TIOCEXCL), 0);
    ASSERT_TRUE(host.Handshake());
    host.Close();
    ASSERT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "link" && e["state"] == "closed"; }));

    // The next host finds the line free for anyone and the instrument ready for a handshake.
    ASSERT_TRUE(host.Open(vi.LinkPath()));
    int exclusive = -1;
    ASSERT_EQ(ioctl(host.Fd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(63, {}));
    EXPECT_EQ(host.Read(1, 2000), Bytes{ 0 });
}

// A log that cannot be written is said once with the system's reason; the instrument goes on
// serving its host and ends with 1.
TEST(EcInstrument, ALogThatCannotBeWrittenFailsTheRun)
{
    VirtualInstrument vi({ "--log", "/dev/full" }, 0);
    HostEnd host;
    ASSERT_TRUE(Connect(vi, host));
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(63, {}));
    EXPECT_EQ(host.Read(1, 2000), Bytes{ 0 });
    host.Close();
    EXPECT_EQ(vi.Stop(), 1);
    EXPECT_EQ(vi.Stderr(), "ecinstrument: cannot write the log /dev/full: No space left on device\n");
}

TEST(EcInstrument, LinkFileAndRefusals)
{
    // A stale link from an instrument that died is replaced.
    const std::string folder = ectest::MakeTempDir("vi");
    const std::string link = folder + "/vi";
    ASSERT_EQ(symlink("/dev/pts/nonexistent", link.c_str()), 0);
    {
        VirtualInstrument vi({ "--link", link }, 0, false);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(vi.PtyPath(), target);
    }
    EXPECT_FALSE(Exists(link));

    // Any other file in the way is left alone and the instrument does not start.
    const std::string file = folder + "/data.bin";
    std::ofstream(file) << "keep";
    EXPECT_EQ(ectest::RunInstrumentToEnd({ "--link", file }), 1);
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");

    EXPECT_EQ(ectest::RunInstrumentToEnd({ "--bogus" }), 2);
    EXPECT_EQ(ectest::RunInstrumentToEnd({ "--cell", "randles" }), 2);
    EXPECT_EQ(ectest::RunInstrumentToEnd({ "--r", "-5" }), 2);
    EXPECT_EQ(ectest::RunInstrumentToEnd({ "--accept", "7,300" }), 2);

    // A concentration out of range is named; 0 of both forms is a blank, and the instrument starts.
    const VirtualInstrument refused({ "--cell", "redox", "--conc-r", "-1" }, 0);
    EXPECT_FALSE(refused.Started());
    EXPECT_EQ(refused.Stderr(), "ecinstrument: --conc-r -1 is out of range (mM from 0 up)\n");
    const VirtualInstrument blank({ "--cell", "redox", "--conc-r", "0", "--conc-o", "0" }, 0);
    EXPECT_TRUE(blank.Started()) << blank.Stderr();
}
