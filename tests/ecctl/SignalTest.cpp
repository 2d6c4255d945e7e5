// ecctl given SIGINT, SIGTERM or SIGHUP while it runs the instrument, run as the program against
// the virtual instrument: the run stops as Stop Run stops it (the stop byte, the cell off), the
// points it measured are kept as a failed run's, named on stderr and in the output, and ecctl
// exits 1; a second signal does not cut that short.
#include "ecctl/EcctlJson.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

using ectest::VirtualInstrument;

// An amperometric i-t run of 20 s, a point every 10 ms: far longer than any case lets it go.
const std::vector<std::string> kItSet = {
    "--tech", "i-t", "--set", "InitE=0.2,SampleInterval=0.01,RunTime=20,QuietTime=0"
};

std::string FileText(const std::string& path)
{
    return ectest::ReadWholeFile(path);
}

pid_t SpawnEcctl(const std::vector<std::string>& args, const std::string& out, const std::string& err)
{
    return ectest::SpawnProgram(EC_BIN_DIR "/ecctl", args, out, err);
}

struct SignalCase
{
    const char* name;
    int signal;
    const char* signalName;
    /// The command, FOLDER standing for the case's folder.
    std::vector<std::string> args;
    /// The file that keeps the stopped run's points, as the output names it.
    std::function<std::string(const nlohmann::json&)> file;
};

TEST(EcctlSignalSlow, ARunStoppedBySignalStopsTheInstrumentAndKeepsItsPoints)
{
    const auto fileKey = [](const nlohmann::json& out) { return out.value("file", std::string()); };
    std::vector<std::string> run = { "run", "--port", "1" };
    run.insert(run.end(), kItSet.begin(), kItSet.end());
    std::vector<std::string> repetitive = { "repetitive", "--port", "1", "--runs", "2", "--base", "FOLDER/B" };
    repetitive.insert(repetitive.end(), kItSet.begin(), kItSet.end());
    const SignalCase cases[] = {
        { "run, interrupt", SIGINT, "SIGINT", run, fileKey },
        { "run, terminate", SIGTERM, "SIGTERM", run, fileKey },
        { "run, hang-up", SIGHUP, "SIGHUP", run, fileKey },
        // The sequence's run is saved under its own name, as a failed run, and the sequence ends.
        { "repetitive",
          SIGTERM,
          "SIGTERM",
          repetitive,
          [](const nlohmann::json& out) {
              return out["files"].empty() ? std::string() : out["files"][0].get<std::string>();
          } },
        // The macro's line that would save the run does not run: the run goes under its automatic
        // name.
        { "macro", SIGINT, "SIGINT", { "macro", "FOLDER/m.txt", "--port", "1" }, fileKey },
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ectest::TempHome home;
        VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        std::ofstream(home.Path() + "/m.txt")
            << "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\nfolder:" << home.Path() << "\nsave:m\n";
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a.starts_with("FOLDER"))
                a.replace(0, 6, home.Path());
        }
        const std::string out = home.Path() + "/out.json";
        const std::string err = home.Path() + "/err.txt";
        const pid_t pid = SpawnEcctl(args, out, err);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(ectest::WaitUntilMeasuring(vi, 30)) << FileText(err);
        ASSERT_EQ(::kill(pid, c.signal), 0);
        const int status = ectest::WaitForExit(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status << FileText(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << FileText(err);

        const auto json = nlohmann::json::parse(FileText(out), nullptr, false);
        ASSERT_TRUE(json.is_object()) << FileText(out) << FileText(err);
        EXPECT_EQ(json["signal"], c.signalName);
        const std::string file = c.file(json);
        ASSERT_FALSE(file.empty()) << FileText(out);
        const std::string said = FileText(err);
        EXPECT_NE(said.find("; they were saved to " + file + "\n"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("ecctl: stopped by ") + c.signalName + "\n"), std::string::npos) << said;

        // The file holds the points measured until the stop.
        const auto opened = ectest::Parse(ectest::RunEcctl("open '" + file + "'"));
        ASSERT_TRUE(opened.is_object()) << file;
        EXPECT_GE(opened["m_data"]["m_iPointCount"].get<int>(), 20);

        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        EXPECT_TRUE(ectest::StoppedAndCellOff(vi));
    }
}

// A second signal close behind the first (an impatient double Ctrl-C, a supervisor that repeats
// TERM) does not cut the stop short: the cell-off frame goes out and the points measured are
// saved.
TEST(EcctlSignalSlow, ASecondSignalDoesNotCutTheStopShort)
{
    struct Case
    {
        const char* name;
        int first;
        int second;
        int apartMs;
        /// The signal the output names: the first, unless both came at once.
        std::vector<std::string> named;
    };
    const Case cases[] = {
        { "two SIGTERMs 50 ms apart", SIGTERM, SIGTERM, 50, { "SIGTERM" } },
        { "two SIGTERMs 0.3 s apart", SIGTERM, SIGTERM, 300, { "SIGTERM" } },
        { "SIGINT and SIGTERM together", SIGINT, SIGTERM, 0, { "SIGINT", "SIGTERM" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ectest::TempHome home;
        VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        std::vector<std::string> args = { "run", "--port", "1" };
        args.insert(args.end(), kItSet.begin(), kItSet.end());
        const std::string out = home.Path() + "/out.json";
        const std::string err = home.Path() + "/err.txt";
        const pid_t pid = SpawnEcctl(args, out, err);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(ectest::WaitUntilMeasuring(vi, 30)) << FileText(err);
        ASSERT_EQ(::kill(pid, c.first), 0);
        // The gap between the signals is the case itself, not a wait for an event.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.apartMs));
        ASSERT_EQ(::kill(pid, c.second), 0);
        const int status = ectest::WaitForExit(pid, 20000);
        ASSERT_TRUE(WIFEXITED(status)) << status << FileText(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << FileText(err);

        const auto json = nlohmann::json::parse(FileText(out), nullptr, false);
        ASSERT_TRUE(json.is_object()) << FileText(out) << FileText(err);
        EXPECT_NE(std::find(c.named.begin(), c.named.end(), json.value("signal", std::string())), c.named.end())
            << FileText(out);
        const std::string file = json.value("file", std::string());
        ASSERT_FALSE(file.empty()) << FileText(out);
        EXPECT_NE(FileText(err).find("; they were saved to " + file + "\n"), std::string::npos) << FileText(err);
        const auto opened = ectest::Parse(ectest::RunEcctl("open '" + file + "'"));
        ASSERT_TRUE(opened.is_object()) << file;
        EXPECT_GE(opened["m_data"]["m_iPointCount"].get<int>(), 20);

        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        EXPECT_TRUE(ectest::StoppedAndCellOff(vi));
    }
}

// A signal in a wait between runs ends the wait and the sequence or macro at once: the wait for
// the instrument's trigger before a run, the interval's countdown after one, a macro's delay line.
TEST(EcctlSignalSlow, ASignalEndsAWaitBetweenRuns)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        /// The instrument's event once the command waits.
        std::function<bool(const nlohmann::json&)> waiting;
        /// What the output says of the end.
        std::function<void(const nlohmann::json&)> check;
    };
    std::vector<std::string> trigger = { "repetitive", "--port",   "1",        "--runs", "2",
                                         "--base",     "FOLDER/B", "--prompt", "trigger" };
    trigger.insert(trigger.end(), kItSet.begin(), kItSet.end());
    const std::vector<std::string> interval = {
        "repetitive", "--port",   "1",        "--runs", "2",
        "--base",     "FOLDER/B", "--prompt", "none",   "--interval",
        "600",        "--tech",   "i-t",      "--set",  "InitE=0.2,SampleInterval=0.01,RunTime=1,QuietTime=0"
    };
    const Case cases[] = {
        { "the trigger prompt",
          trigger,
          [](const nlohmann::json& e) { return e["event"] == "frame" && e["code"] == 101; },
          [](const nlohmann::json& out) {
              EXPECT_EQ(out["runs"], 0);
              ASSERT_EQ(out["prompts"].size(), 1u) << out.dump();
              EXPECT_EQ(out["prompts"][0]["answer"], "&End Run");
          } },
        // The first run ends with the cell-off frame; a signal that comes before the countdown has
        // opened ends the sequence all the same.
        { "the interval's countdown",
          interval,
          [](const nlohmann::json& e) { return e["event"] == "frame" && e["code"] == 1; },
          [](const nlohmann::json& out) {
              EXPECT_EQ(out["runs"], 1);
              for (const auto& prompt : out["prompts"])
                  EXPECT_EQ(prompt["answer"], "&End Run") << out.dump();
          } },
        { "a macro's delay",
          { "macro", "FOLDER/m.txt", "--port", "1" },
          [](const nlohmann::json& e) { return e["event"] == "frame" && e["code"] == 1; },
          [](const nlohmann::json& out) {
              EXPECT_EQ(out["end"]["reason"], "stop");
              EXPECT_EQ(out["runs"].size(), 1u);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ectest::TempHome home;
        VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        // A run of a second, then a delay of ten minutes.
        std::ofstream(home.Path() + "/m.txt") << "tech:i-t\nei:0.2\nsi:0.01\nst:1\nqt:0\nrun\ndelay:600\nrun\n";
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a.starts_with("FOLDER"))
                a.replace(0, 6, home.Path());
        }
        const std::string out = home.Path() + "/out.json";
        const std::string err = home.Path() + "/err.txt";
        const pid_t pid = SpawnEcctl(args, out, err);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(vi.WaitForEvent(c.waiting, 20000)) << FileText(err);
        ASSERT_EQ(::kill(pid, SIGINT), 0);
        const int status = ectest::WaitForExit(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status << FileText(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << FileText(err);
        const auto json = nlohmann::json::parse(FileText(out), nullptr, false);
        ASSERT_TRUE(json.is_object()) << FileText(out) << FileText(err);
        EXPECT_EQ(json["signal"], "SIGINT");
        c.check(json);
    }
}

} // namespace
