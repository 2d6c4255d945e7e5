// ecctl run against the virtual instrument with every fault it can show: a run never waits for
// ever, never calls a lost link a success, says why on stderr, and keeps every point measured
// before the fault in its output, its data file and the retrieve record.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// A linear sweep of 300 points over 3 s, Pause and Resume 2.5 s into the run when asked. The times
// count from Run Experiment, and the set-up before the sweep (half a second) takes several times
// as long on a busy machine: the pause still comes with some 200 points measured, and before the
// sweep's end.
const std::string kRun = "run --port 1 --tech LSV --set m_fInitE=0,m_fFinalE=0.3,m_fScanRate=0.1,m_fQuietTime=0";
const std::string kPause = " --pause-at 2500 --resume-at 2700";

// Bytes the instrument receives up to the end of the start frame of the run: each logged event
// stands for the bytes it was made of.
std::int64_t BytesThroughStart(const VirtualInstrument& vi)
{
    std::int64_t n = 0;
    for (const auto& e : vi.Events()) {
        const std::string kind = e["event"];
        if (kind == "handshake" || kind == "model" || kind == "control")
            n += 1;
        else if (kind == "raw" || kind == "garbage")
            n += static_cast<std::int64_t>(e["bytes"].size());
        else if (kind == "frame")
            n += 2 + (e.contains("no_count") ? 0 : 2) + 2 * static_cast<std::int64_t>(e["words"].size());
        if (kind == "frame" && e["code"] == 13)
            return n;
    }
    return -1;
}

// AtPauseByte: the fault switch's byte count is placed on the pause byte; StallAtPause: the
// instrument stalls at the pause byte itself.
enum class Fault { Switch, Kill, Freeze, AtPauseByte, StallAtPause };

struct FaultCase
{
    const char* name;
    Fault fault;
    std::vector<std::string> options; // the instrument's fault switch
    int status;                       // ecctl's exit status
    bool measures;                    // points come before the fault
};

class LinkFaults : public ::testing::TestWithParam<FaultCase>
{ };

TEST_P(LinkFaults, RunEndsAndKeepsItsPoints)
{
    const FaultCase& c = GetParam();
    ectest::TempHome home;
    // Setup > System "Save retrieve data during run" on, in the settings file ecctl reads.
    {
        CEcDoc settings;
        g_iSaveRetrieve = 1;
    }
    g_iSaveRetrieve = 0;
    const std::string record = plat::BasePath() + ".tmp";
    const std::string out = home.Path() + "/lsv.bin";

    std::vector<std::string> options = c.options;
    std::string args = kRun + " --out '" + out + "'";
    if (c.fault == Fault::AtPauseByte) {
        // The host sends nothing during a sweep but its control bytes: the byte count of a run
        // without the fault places the fault on the pause byte.
        std::int64_t bytes = -1;
        {
            VirtualInstrument dry;
            ASSERT_TRUE(dry.Started()) << dry.Stderr();
            const auto run = ectest::RunEcctl(kRun);
            ASSERT_EQ(run.status, 0) << run.out;
            bytes = BytesThroughStart(dry);
        }
        ASSERT_GT(bytes, 0);
        options.push_back(std::to_string(bytes + 1));
    }
    if (c.fault == Fault::AtPauseByte || c.fault == Fault::StallAtPause)
        args += kPause;
    VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();

    const std::int64_t start = plat::MonotonicMs();
    std::string err;
    auto running = std::async(std::launch::async, [&] { return ectest::RunEcctlApart("", args, err); });
    std::int64_t faultMs = start;
    if (c.fault == Fault::Kill || c.fault == Fault::Freeze) {
        // A third of the sweep in.
        ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) { return vi.Events("reply").size() >= 100; }, 20000));
        faultMs = plat::MonotonicMs();
        vi.Signal(c.fault == Fault::Kill ? SIGKILL : SIGSTOP);
    } else if (c.fault == Fault::AtPauseByte || c.fault == Fault::StallAtPause) {
        ASSERT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "fault"; }, 20000));
        faultMs = plat::MonotonicMs();
    }
    const ectest::CommandResult run = running.get();
    const std::int64_t endMs = plat::MonotonicMs();
    // From the fault the reply limit ends the run within seconds; a fault present from the start
    // (the time counts from there) lets the whole run go by, up to 9 s with replies cut short.
    EXPECT_LT(endMs - faultMs, c.fault == Fault::Switch ? 20000 : 10000);
    EXPECT_EQ(run.status, c.status) << run.out;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << run.out;
    const int points = json["m_iPointCount"];
    if (c.status == 0) {
        EXPECT_EQ(points, 300);
        EXPECT_EQ(json["m_iRunFailed"], 0);
    } else {
        EXPECT_EQ(json["m_iRunFailed"], 1);
        ASSERT_FALSE(json["messages"].empty()) << run.out;
        EXPECT_EQ(json["messages"].back()["text"], "Link failed.");
    }
    // A failed run says why on stderr, also when it measured first.
    EXPECT_EQ(err, c.status == 0 ? "" : "ecctl: the run failed: Link failed.\n");
    if (!c.measures) {
        EXPECT_EQ(points, 0);
        EXPECT_TRUE(json["file"].is_null());
        return;
    }
    EXPECT_GT(points, 10);
    // The data file holds every point the output counts, and so does the retrieve record.
    EXPECT_EQ(json["file"], out);
    const auto opened = nlohmann::json::parse(ectest::RunEcctl("open '" + out + "'").out, nullptr, false);
    ASSERT_TRUE(opened.is_object());
    EXPECT_EQ(opened["m_iPointCount"], points);
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(record, ec), (169u + 2u * static_cast<unsigned>(points)) * 4);
}

const FaultCase kFaultCases[] = {
    { "killed", Fault::Kill, {}, 1, true },
    { "frozen", Fault::Freeze, {}, 1, true },
    { "disconnect", Fault::AtPauseByte, { "--disconnect-after" }, 1, true },
    { "stall", Fault::StallAtPause, { "--stall-at-control", "19" }, 1, true },
    { "silent", Fault::Switch, { "--silent" }, 1, false },
    { "no_aa", Fault::Switch, { "--no-aa" }, 1, false },
    { "wrong_model", Fault::Switch, { "--wrong-model" }, 1, false },
    { "slow", Fault::Switch, { "--slow", "200" }, 1, false },
    // Stray bytes before the handshake answers and replies cut short do not lose the link: the
    // handshake skips the strays, and the sweep's points are no reply to a frame.
    { "garbage", Fault::Switch, { "--garbage" }, 0, true },
    { "partial", Fault::Switch, { "--partial" }, 0, true },
};

INSTANTIATE_TEST_SUITE_P(Faults,
                         LinkFaults,
                         ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The other commands that talk to the instrument, against one that answers nothing: each exits 1
// with one line on stderr that says what failed and why.
TEST(LinkFaultsSay, EveryCommandSaysWhyItFailed)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const struct
    {
        const char* args;
        const char* said;
    } kCases[] = {
        { "link --port 1 handshake", "ecctl: link handshake: the instrument did not complete the action\n" },
        { "link --port 1 celloff", "ecctl: link celloff: the instrument did not complete the action\n" },
        { "engine-send --port 1 13", "ecctl: command 13 was not answered: the link failed\n" },
        { "hwtest --port 1 calibrate", "ecctl: the calibration failed: Link failed.\n" },
        { "hwtest --port 1 readcal", "ecctl: the stored calibration was not read: the link failed\n" },
        { "irtest --port 1", "ecctl: the test found nothing to compensate: Link Failed.\n" },
        { "secm zaber --port 1 1 60 0", "ecctl: the stage instruction failed: Link failed.\n" },
        { "secm stage --port 1", "ecctl: the stage check failed: Link failed.\n" },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        std::string err;
        const auto run = ectest::RunEcctlApart("", c.args, err);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(err, c.said);
    }
}

} // namespace
