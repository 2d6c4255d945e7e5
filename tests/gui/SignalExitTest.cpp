// The application given SIGTERM, SIGHUP or SIGINT, run as the program against the virtual
// instrument on a pseudo-terminal (on the display when one is set, as scripts/test sets its
// Xvfb): a run stops as Stop Run stops it (the stop byte, the cell off), data in no file (the
// stopped run's points, a complete run behind a box that stands or a macro's wait) are saved
// under the automatic name in the settings folder and named in the log and in a note for the
// next start, a run stopped before it measured is said in the log, the settings are written as
// File > Exit writes them, and the program ends with 128 + the signal. A settings folder that has
// become read-only keeps none of that: stderr says it.
#include "platform/filenotices.h"
#include "platform/profile.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

// When the signal comes.
enum class At {
    Measuring, ///< while the run measures
    RunEnded,  ///< after the run, in the macro's next line, over its unsaved data
    Marker,    ///< once the macro saved the run's text as marker.txt, in its next line
    QuietTime, ///< in the run's quiet time, the cell on, nothing measured
};

struct SignalExitCase
{
    const char* name;
    int signal;
    const char* signalName;
    /// The macro the program runs at its start; "@" stands for the settings folder.
    const char* macro;
    At at;
    /// A second signal while the first one's stop goes on (0: none): it must not cut the stop
    /// or the save short, and the status stays the first signal's.
    int second = 0;
    /// The program ends within this many seconds of the signal: less than what is left of a
    /// wait that did not end at the signal.
    int endsWithinS = 10;
};

// Amperometric i-t runs, a point every 10 ms: one of 20 s, far longer than a case lets it go, one
// of a second followed by a countdown of ten minutes or the longest wait (10 s), and one after a
// quiet time of ten minutes.
constexpr SignalExitCase kCases[] = {
    { "terminate during a run", SIGTERM, "SIGTERM", "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n", At::Measuring },
    { "hang-up during a run, a terminate behind it",
      SIGHUP,
      "SIGHUP",
      "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n",
      At::Measuring,
      SIGTERM },
    { "interrupt over a complete run in the delay's countdown",
      SIGINT,
      "SIGINT",
      "tech:i-t\nei:0.2\nsi:0.01\nst:1\nqt:0\nrun\ndelay:600\n",
      At::RunEnded },
    { "terminate over a complete run in a macro's wait",
      SIGTERM,
      "SIGTERM",
      "tech:i-t\nei:0.2\nsi:0.01\nst:1\nqt:0\nrun\nfolder:@\ntsave:marker\nwait:10000\n",
      At::Marker,
      0,
      5 },
    { "terminate in a run's quiet time",
      SIGTERM,
      "SIGTERM",
      "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:600\nrun\n",
      At::QuietTime },
};

// The readings the instrument has sent in a run before the signal comes. The program reads them
// behind the instrument, on a busy machine up to some hundred milliseconds behind, and keeps the
// points it has read: a second of readings leaves it some whatever the load.
constexpr int kReadingsBeforeSignal = 100;

// The instrument has logged the cell-on frame (code 2) and no start of the time base after it.
bool InQuietTime(const ectest::VirtualInstrument& vi)
{
    bool on = false;
    for (const auto& e : vi.Events("frame")) {
        if (e["code"] == 2)
            on = true;
        else if (on && e["code"] == 26)
            return false;
    }
    return on;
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
        std::string text = c.macro;
        if (const std::size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, home.Path());
        std::ofstream(macro) << text;
        // A key that this session reads and leaves: File > Exit writes it as it stands.
        ASSERT_TRUE(plat::WriteProfileInt(home.Path() + "/ecstudio.ini", "CM1960", "AlwaysShowParams", 1));

        const std::string err = home.Path() + "/err.txt";
        const pid_t pid = ectest::SpawnProgram(EC_BIN_DIR "/ecstudio",
                                               { "-runmacro:" + macro },
                                               home.Path() + "/out.txt",
                                               err,
                                               { "QT_QPA_PLATFORM=" + platform });
        ASSERT_GT(pid, 0);
        bool ready = false;
        switch (c.at) {
        case At::Measuring:
            ready = ectest::WaitUntilMeasuring(vi, kReadingsBeforeSignal, 26, 40000);
            break;
        case At::RunEnded:
            ready = ectest::PollUntil([&] { return RunEnded(vi); }, 40000);
            break;
        case At::Marker:
            // The saved text, not the empty file by which the macro's check probes the name
            // before the macro runs.
            ready = ectest::PollUntil(
                [&] {
                    std::error_code ec;
                    const auto size = std::filesystem::file_size(home.Path() + "/marker.txt", ec);
                    return !ec && size > 0;
                },
                40000);
            break;
        case At::QuietTime:
            ready = ectest::PollUntil([&] { return InQuietTime(vi); }, 40000);
            break;
        }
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
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(c.endsWithinS));

        // The instrument was told to stop and the cell went off.
        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        if (c.at == At::Measuring) {
            EXPECT_TRUE(ectest::StoppedAndCellOff(vi));
        }
        const std::string log = ectest::ReadWholeFile(home.Path() + "/ecstudio.log");

        // A run stopped before it measured leaves no file, and the log says that it stopped;
        // else one data file beside the settings holds the points, and the log and the note for
        // the next start name it.
        if (c.at == At::QuietTime) {
            EXPECT_TRUE(ectest::DataFilesIn(home.Path()).empty());
            const std::vector<int> frames = ectest::FrameCodes(vi);
            EXPECT_NE(std::find(frames.begin(), frames.end(), 1), frames.end());
            EXPECT_NE(log.find(std::string("The run that ") + c.signalName + " stopped measured no point"),
                      std::string::npos)
                << log;
            EXPECT_TRUE(plat::TakeNotesOfEarlierSessions().empty());
        } else {
            const std::vector<std::string> files = ectest::DataFilesIn(home.Path());
            ASSERT_EQ(files.size(), 1u) << log;
            std::string openErr;
            const auto opened = nlohmann::json::parse(
                ectest::RunEcctlApart("", "open '" + files[0] + "'", openErr).out, nullptr, false);
            ASSERT_TRUE(opened.is_object()) << files[0];
            const int points = opened["m_data"]["m_iPointCount"].get<int>();
            if (c.at == At::Measuring) {
                // Every point the program had read when the signal came, as many as the log says.
                EXPECT_GE(points, 1);
                EXPECT_NE(log.find(std::string("The run that ") + c.signalName + " stopped measured "
                                   + std::to_string(points) + " points; they were saved to " + files[0] + "."),
                          std::string::npos)
                    << log;
            } else {
                EXPECT_GE(points, 20);
                EXPECT_NE(log.find("they were saved to " + files[0]), std::string::npos) << log;
            }
            const std::vector<std::string> notes = plat::TakeNotesOfEarlierSessions();
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_NE(notes[0].find(std::string("ended by ") + c.signalName), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find(files[0]), std::string::npos) << notes[0];
        }

        // The settings were written as at File > Exit.
        const std::string ini = home.Path() + "/ecstudio.ini";
        EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "ProgramVersion", 0), 2406);
        EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "AlwaysShowParams", 0), 1);
        EXPECT_TRUE(std::filesystem::exists(home.Path() + "/ecstudio.cfg"));
    }
}

// The settings folder remounted read-only while a run measures: the stop on SIGTERM keeps the
// points where it can, in the temporary folder, and as neither the log nor the note for the next
// start can be written beside the settings, stderr names the file that holds them and says that
// the settings were not written.
TEST(AppSignalSlow, ASettingsFolderGoneReadOnlyIsSaidOnStderr)
{
    const ectest::SmallTmpfs disk(1 << 20);
    ASSERT_EQ(disk.Error(), "");
    const std::string temp = ectest::MakeTempDir("tmpdir");
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string macro = temp + "/m.txt";
    std::ofstream(macro) << "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n";
    const char* display = std::getenv("DISPLAY");
    const std::string err = temp + "/err.txt";
    const pid_t pid =
        ectest::SpawnProgram(EC_BIN_DIR "/ecstudio",
                             { "-runmacro:" + macro },
                             temp + "/out.txt",
                             err,
                             { "QT_QPA_PLATFORM=" + std::string(display && *display ? "xcb" : "offscreen"),
                               "ECSTUDIO_HOME=" + disk.Path(),
                               "TMPDIR=" + temp });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ectest::WaitUntilMeasuring(vi, kReadingsBeforeSignal, 26, 40000)) << ectest::ReadWholeFile(err);
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int status = ectest::WaitForExit(pid, 20000);
    const std::string said = ectest::ReadWholeFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << status << said;
    EXPECT_EQ(WEXITSTATUS(status), 143) << said;

    const std::vector<std::string> files = ectest::DataFilesIn(temp);
    ASSERT_EQ(files.size(), 1u) << said;
    std::string openErr;
    const auto opened =
        nlohmann::json::parse(ectest::RunEcctlApart("", "open '" + files[0] + "'", openErr).out, nullptr, false);
    ASSERT_TRUE(opened.is_object()) << files[0];
    const int points = opened["m_data"]["m_iPointCount"].get<int>();
    EXPECT_GE(points, 1);
    // The log's lines, the file and its points among them, and the notes go to stderr.
    EXPECT_NE(said.find("the log " + disk.Path() + "/ecstudio.log cannot be written"), std::string::npos) << said;
    EXPECT_NE(said.find("The run that SIGTERM stopped measured " + std::to_string(points)
                        + " points; they were saved to " + files[0] + "."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the note for the next start could not be written to " + disk.Path() + "/ecstudio.notes"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("The settings could not be saved to " + disk.Path() + "/ecstudio.ini"), std::string::npos)
        << said;
}

// A signal while a box of the start stands (the profile could not be made: the settings folder
// lies under a file) ends the program without a word to the instrument: the first document,
// made on the way out, opens no port and sends no handshake.
TEST(AppSignalSlow, ASignalDuringAStartUpBoxOpensNoPort)
{
    const std::string temp = ectest::MakeTempDir("startbox");
    std::ofstream(temp + "/file") << "a file, no folder";
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const char* display = std::getenv("DISPLAY");
    const std::string err = temp + "/err.txt";
    const pid_t pid =
        ectest::SpawnProgram(EC_BIN_DIR "/ecstudio",
                             {},
                             temp + "/out.txt",
                             err,
                             { "QT_QPA_PLATFORM=" + std::string(display && *display ? "xcb" : "offscreen"),
                               "ECSTUDIO_HOME=" + temp + "/file/home",
                               "TMPDIR=" + temp });
    ASSERT_GT(pid, 0);
    // The log, on stderr, says why the profile cannot be read just before the box shows.
    ASSERT_TRUE(ectest::PollUntil(
        [&] { return ectest::ReadWholeFile(err).find("ecstudio.ini cannot be read") != std::string::npos; }, 20000))
        << ectest::ReadWholeFile(err);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int status = ectest::WaitForExit(pid, 20000);
    const std::string said = ectest::ReadWholeFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << status << said;
    EXPECT_EQ(WEXITSTATUS(status), 143) << said;
    EXPECT_TRUE(vi.Events("handshake").empty()) << said;
    EXPECT_TRUE(vi.Events("link").empty()) << said;
}

} // namespace
