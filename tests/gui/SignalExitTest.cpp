// The application given SIGTERM, SIGHUP or SIGINT, run as the program against the virtual
// instrument on a pseudo-terminal (on the display when one is set, as scripts/test sets its
// Xvfb): a run stops as Stop Run stops it (the stop byte, the cell off), data in no file (the
// stopped run's points, a complete run behind a box that stands) are saved under the automatic
// name in the settings folder and named in the log and in a note for the next start, the
// settings are written as File > Exit writes them, and the program ends with 128 + the signal.
#include "platform/filenotices.h"
#include "platform/profile.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

struct SignalExitCase
{
    const char* name;
    int signal;
    const char* signalName;
    /// The macro the program runs at its start.
    const char* macro;
    /// true: the signal comes while the run measures; false: after the run, while the macro's
    /// delay prompt stands over its unsaved data.
    bool duringRun;
    /// A second signal while the first one's stop goes on (0: none): it must not cut the stop
    /// or the save short, and the status stays the first signal's.
    int second = 0;
};

// Amperometric i-t runs, a point every 10 ms: one of 20 s, far longer than a case lets it go, and
// one of a second followed by a delay of ten minutes.
constexpr SignalExitCase kCases[] = {
    { "terminate during a run", SIGTERM, "SIGTERM", "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n", true },
    { "hang-up during a run, a terminate behind it",
      SIGHUP,
      "SIGHUP",
      "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n",
      true,
      SIGTERM },
    { "interrupt over a complete run",
      SIGINT,
      "SIGINT",
      "tech:i-t\nei:0.2\nsi:0.01\nst:1\nqt:0\nrun\ndelay:600\n",
      false },
};

// The data files the program left in the settings folder.
std::vector<std::string> DataFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".bin")
            files.push_back(entry.path().string());
    }
    return files;
}

// The instrument has logged the cell-off frame after the last start of the time base: the run
// has ended.
bool RunEnded(const ectest::VirtualInstrument& vi)
{
    bool started = false;
    bool off = false;
    for (const auto& e : vi.Events("frame")) {
        if (e["code"] == 26) {
            started = true;
            off = false;
        } else if (started && e["code"] == 1) {
            off = true;
        }
    }
    return off;
}

TEST(AppSignalSlow, ASignalStopsTheRunKeepsTheDataAndEndsTheProgram)
{
    const char* display = std::getenv("DISPLAY");
    const std::string platform = display && *display ? "xcb" : "offscreen";
    for (const SignalExitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ectest::TempHome home;
        ectest::VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string macro = home.Path() + "/m.txt";
        std::ofstream(macro) << c.macro;
        // A key that this session reads and leaves: File > Exit writes it as it stands.
        ASSERT_TRUE(plat::WriteProfileInt(home.Path() + "/ecstudio.ini", "CM1960", "AlwaysShowParams", 1));

        const std::string err = home.Path() + "/err.txt";
        const pid_t pid = ectest::SpawnProgram(EC_BIN_DIR "/ecstudio",
                                               { "-runmacro:" + macro },
                                               home.Path() + "/out.txt",
                                               err,
                                               { "QT_QPA_PLATFORM=" + platform });
        ASSERT_GT(pid, 0);
        const bool ready = c.duringRun ? ectest::WaitUntilMeasuring(vi, 30, 26, 40000)
                                       : ectest::PollUntil([&] { return RunEnded(vi); }, 40000);
        ASSERT_TRUE(ready) << ectest::ReadWholeFile(err);
        ASSERT_EQ(::kill(pid, c.signal), 0);
        // The second signal comes once the stop is under way (the stop byte out), while the cell
        // is still to be turned off and the points saved.
        if (c.second != 0) {
            ASSERT_TRUE(ectest::PollUntil([&] { return !vi.Events("control").empty(); }, 20000));
            ASSERT_EQ(::kill(pid, c.second), 0);
        }
        const auto signalled = std::chrono::steady_clock::now();
        const int status = ectest::WaitForExit(pid, 20000);
        ASSERT_TRUE(WIFEXITED(status)) << status << ectest::ReadWholeFile(err);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << ectest::ReadWholeFile(err);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(10));

        // The instrument was told to stop and the cell went off.
        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        if (c.duringRun) {
            EXPECT_TRUE(ectest::StoppedAndCellOff(vi));
        }

        // One data file beside the settings holds the points; the log and the note for the next
        // start name it.
        const std::vector<std::string> files = DataFiles(home.Path());
        ASSERT_EQ(files.size(), 1u) << ectest::ReadWholeFile(home.Path() + "/ecstudio.log");
        std::string openErr;
        const auto opened =
            nlohmann::json::parse(ectest::RunEcctlApart("", "open '" + files[0] + "'", openErr).out, nullptr, false);
        ASSERT_TRUE(opened.is_object()) << files[0];
        EXPECT_GE(opened["m_data"]["m_iPointCount"].get<int>(), 20);
        const std::string log = ectest::ReadWholeFile(home.Path() + "/ecstudio.log");
        EXPECT_NE(log.find("they were saved to " + files[0]), std::string::npos) << log;
        const std::vector<std::string> notes = plat::TakeNotesOfEarlierSessions();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(std::string("ended by ") + c.signalName), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(files[0]), std::string::npos) << notes[0];

        // The settings were written as at File > Exit.
        const std::string ini = home.Path() + "/ecstudio.ini";
        EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "ProgramVersion", 0), 2406);
        EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "AlwaysShowParams", 0), 1);
        EXPECT_TRUE(std::filesystem::exists(home.Path() + "/ecstudio.cfg"));
    }
}

} // namespace
