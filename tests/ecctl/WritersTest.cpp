// A pipe with no reader where a program writes a file, run as the programs against the virtual
// instrument: every writer refuses it at once with a line naming it, a run goes on and keeps its
// points where its data can go, and a stop signal ends the program in its ordered way.
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl/EcctlJson.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

// What the case's program leaves to look at.
enum class Keeps {
    Nothing,    ///< no run
    OutputFile, ///< the run's data file, as the JSON output names it
    FileInHome, ///< the application's run, saved under its automatic name beside the settings
};

struct WriterCase
{
    const char* name;
    const char* program;
    /// The arguments, "@" standing for the home folder.
    std::vector<std::string> args;
    /// Where the pipe stands, below the home folder.
    const char* pipe;
    /// Setup > System "Save retrieve data during run" on.
    bool record;
    /// The pipe takes the place of a record of an earlier run once the program has started (the
    /// application retrieves the record at its start, and says so in a box when it cannot).
    bool later;
    /// Sent once the run measures; 0: the program ends by itself.
    int signal;
    int status;
    /// What stderr (the log for the application) says, "@" standing for the home folder.
    std::vector<std::string> said;
    Keeps keeps;
};

// Amperometric i-t at 0.2 V: 20 points in 2 s, or a run of 20 s that only a signal ends.
const std::vector<std::string> kShortRun = {
    "run", "--port", "1", "--tech", "i-t", "--set", "InitE=0.2,SampleInterval=0.1,RunTime=2,QuietTime=0"
};
const std::vector<std::string> kLongRun = {
    "run", "--port", "1", "--tech", "i-t", "--set", "InitE=0.2,SampleInterval=0.01,RunTime=20,QuietTime=0"
};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The arguments as one shell word each.
std::string Quoted(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "'" : " '") + a + "'";
    return line;
}

std::string Home(std::string text, const std::string& home)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + home.size()))
        text.replace(at, 1, home);
    return text;
}

TEST(WritersSlow, APipeWhereAFileIsWrittenIsRefusedAtOnce)
{
    const std::string record = "ecstudio.tmp could not be written (is a pipe): the run has none.";
    const WriterCase cases[] = {
        { "retrieve record, the run ends by itself",
          "ecctl",
          kShortRun,
          "ecstudio.tmp",
          true,
          false,
          0,
          0,
          { "ecctl: The retrieve record @/" + record + "\n" },
          Keeps::OutputFile },
        { "retrieve record, a terminate while the run measures",
          "ecctl",
          kLongRun,
          "ecstudio.tmp",
          true,
          false,
          SIGTERM,
          1,
          { "ecctl: The retrieve record @/" + record + "\n", "ecctl: stopped by SIGTERM\n" },
          Keeps::OutputFile },
        { "the run's data file",
          "ecctl",
          With(kShortRun, { "--out", "@/out.fifo" }),
          "out.fifo",
          false,
          false,
          0,
          1,
          { "ecctl: cannot write @/out.fifo: is a pipe\n", "ecctl: the data were saved to @/runs/" },
          Keeps::OutputFile },
        { "the log",
          "ecctl",
          kShortRun,
          "ecstudio.log",
          false,
          false,
          0,
          0,
          { " error the log @/ecstudio.log cannot be written (is a pipe): its lines go to stderr\n" },
          Keeps::OutputFile },
        { "a saved document",
          "ecctl",
          { "save", "@/cv.bin", "@/copy.bin" },
          "copy.bin",
          false,
          false,
          0,
          1,
          { "cannot write @/copy.bin: is a pipe" },
          Keeps::Nothing },
        { "a text listing",
          "ecctl",
          { "list", "@/cv.bin", "--out", "@/cv.txt" },
          "cv.txt",
          false,
          false,
          0,
          1,
          { "cannot write @/cv.txt: is a pipe" },
          Keeps::Nothing },
        { "a macro's debug log",
          "ecctl",
          { "macro", "@/m.txt", "--debug-log", "@/debug.log" },
          "debug.log",
          false,
          false,
          0,
          2,
          { "ecctl: cannot write '@/debug.log': is a pipe\n" },
          Keeps::Nothing },
        { "a picture",
          "ecrender",
          { "render-test", "@/card.png" },
          "card.png",
          false,
          false,
          0,
          1,
          { "ecrender: cannot write '@/card.png': is a pipe\n" },
          Keeps::Nothing },
        { "a PDF page",
          "ecrender",
          { "render-test", "@/card.pdf" },
          "card.pdf",
          false,
          false,
          0,
          1,
          { "ecrender: cannot write '@/card.pdf': is a pipe\n" },
          Keeps::Nothing },
        { "the application's retrieve record, a terminate while the run measures",
          "ecstudio",
          { "-runmacro:@/app.txt" },
          "ecstudio.tmp",
          true,
          true,
          SIGTERM,
          128 + SIGTERM,
          { " warning The retrieve record @/" + record + "\n" },
          Keeps::FileInHome },
    };
    const char* display = std::getenv("DISPLAY");
    const std::string platform = std::string("QT_QPA_PLATFORM=") + (display && *display ? "xcb" : "offscreen");
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        ectest::TempHome home;
        const std::string h = home.Path();
        {
            CEcDoc settings;
            g_iSaveRetrieve = c.record ? 1 : 0;
        }
        g_iSaveRetrieve = 0;
        ASSERT_FALSE(ectest::WritePeakCv(h).empty());
        std::ofstream(h + "/m.txt") << "tech:i-t\nei:0.2\nsi:0.01\nst:20\nqt:0\nrun\n";
        // The application's macro saves the record it retrieved at its start, says that it has
        // begun, and waits while the pipe is put in place.
        std::ofstream(h + "/app.txt") << "folder:" << h
                                      << "\nsave:retrieved\ntsave:begun\nwait:5000\ntech:i-t\nei:0.2\nsi:0."
                                         "01\nst:20\nqt:0\nrun\n";
        const std::string pipe = h + "/" + c.pipe;
        if (c.later) {
            ectest::VirtualInstrument first;
            ASSERT_TRUE(first.Started()) << first.Stderr();
            ASSERT_EQ(ectest::RunCommand(EC_BIN_DIR "/ecctl " + Quoted(kShortRun) + " >/dev/null 2>&1").status, 0);
        } else {
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        }
        ectest::VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::vector<std::string> filesBefore = ectest::DataFilesIn(h);

        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(Home(a, h));
        const std::string out = h + "/out.json";
        const std::string err = h + "/err.txt";
        const pid_t pid = ectest::SpawnProgram(std::string(EC_BIN_DIR) + "/" + c.program, args, out, err, { platform });
        ASSERT_GT(pid, 0);
        if (c.later) {
            ASSERT_TRUE(ectest::PollUntil([&] { return std::filesystem::exists(h + "/begun.txt"); }, 40000))
                << ectest::ReadWholeFile(err);
            ASSERT_TRUE(std::filesystem::remove(pipe));
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        }
        if (c.signal != 0) {
            ASSERT_TRUE(ectest::WaitUntilMeasuring(vi, 30, 26, 40000))
                << ectest::ReadWholeFile(err) << ectest::ReadWholeFile(h + "/ecstudio.log");
            ASSERT_EQ(::kill(pid, c.signal), 0);
        }
        const auto began = std::chrono::steady_clock::now();
        const int status = ectest::WaitForExit(pid, 30000);
        ASSERT_TRUE(WIFEXITED(status)) << status << ectest::ReadWholeFile(err);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << ectest::ReadWholeFile(err);
        if (c.signal != 0) {
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
        }

        const std::string said =
            ectest::ReadWholeFile(std::string(c.program) == "ecstudio" ? h + "/ecstudio.log" : err);
        for (const std::string& text : c.said)
            EXPECT_NE(said.find(Home(text, h)), std::string::npos) << said;
        // The pipe stays as it was: nothing was written into it, nor renamed over it.
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));

        std::string file;
        if (c.keeps == Keeps::OutputFile) {
            const auto json = nlohmann::json::parse(ectest::ReadWholeFile(out), nullptr, false);
            ASSERT_TRUE(json.is_object()) << ectest::ReadWholeFile(out) << ectest::ReadWholeFile(err);
            file = json.value("file", std::string());
        } else if (c.keeps == Keeps::FileInHome) {
            for (const std::string& f : ectest::DataFilesIn(h)) {
                if (std::find(filesBefore.begin(), filesBefore.end(), f) == filesBefore.end()
                    && !f.ends_with("/retrieved.bin"))
                    file = f;
            }
        }
        if (c.keeps != Keeps::Nothing) {
            ASSERT_FALSE(file.empty()) << ectest::ReadWholeFile(out);
            std::string openErr;
            const auto opened =
                nlohmann::json::parse(ectest::RunEcctlApart("", "open '" + file + "'", openErr).out, nullptr, false);
            ASSERT_TRUE(opened.is_object()) << file;
            EXPECT_GE(opened["m_data"]["m_iPointCount"].get<int>(), 20);
        }
    }
}

} // namespace

// A home of 12 KiB fills while the run writes its retrieve record: stderr says that the record is
// incomplete and how many points it holds, which is what File > Retrieve gives; its header stays
// as the run wrote it, and the run's data file, refused by the full disk, holds every point in
// the temporary folder.
TEST(WritersSlow, ARetrieveRecordCutByAFullDiskIsSaid)
{
    // The settings on the small disk say to keep the record; the instrument's folder and the
    // temporary folder stay off it.
    const std::string temp = ectest::MakeTempDir("tmpdir");
    const ectest::SmallTmpfs disk(12 * 1024);
    ASSERT_EQ(disk.Error(), "");
    const std::string h = disk.Path();
    const char* before = std::getenv("ECSTUDIO_HOME");
    const std::string homeBefore = before ? before : "";
    setenv("ECSTUDIO_HOME", h.c_str(), 1);
    {
        CEcDoc settings;
        g_iSaveRetrieve = 1;
    }
    g_iSaveRetrieve = 0;
    if (before)
        setenv("ECSTUDIO_HOME", homeBefore.c_str(), 1);
    else
        unsetenv("ECSTUDIO_HOME");
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const auto run =
        ectest::RunEcctlApart("TMPDIR='" + temp + "' ECSTUDIO_HOME='" + h + "'",
                              "run --port 1 --tech i-t --set InitE=0.2,SampleInterval=0.002,RunTime=6,QuietTime=0",
                              err);

    const std::string record = h + "/ecstudio.tmp";
    const std::string bytes = ectest::ReadWholeFile(record);
    const std::size_t header = retrieve::HeaderLayout().size() * 4;
    ASSERT_GT(bytes.size(), header) << err;
    const std::size_t points = (bytes.size() - header) / 8;
    EXPECT_LT(points, 3000u);
    EXPECT_NE(err.find("ecctl: The retrieve record " + record
                       + " is incomplete (No space left on device): it holds "
                         "the run's first "
                       + std::to_string(points) + " points.\n"),
              std::string::npos)
        << err;
    const auto word = [&](int index) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + 4 * index, 4);
        return v;
    };
    EXPECT_EQ(word(0), retrieve::kRecordMark);
    EXPECT_EQ(word(retrieve::PointCountWord()), 0);

    std::string retrieveErr;
    const auto retrieved =
        nlohmann::json::parse(ectest::RunEcctlApart("", "retrieve '" + record + "'", retrieveErr).out, nullptr, false);
    ASSERT_TRUE(retrieved.is_object()) << retrieveErr;
    EXPECT_EQ(retrieved["m_data"]["m_iPointCount"], static_cast<int>(points));

    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << run.out << err;
    const std::string file = out.value("file", std::string());
    EXPECT_TRUE(file.starts_with(temp + "/")) << file;
    std::string openErr;
    const auto opened =
        nlohmann::json::parse(ectest::RunEcctlApart("", "open '" + file + "'", openErr).out, nullptr, false);
    ASSERT_TRUE(opened.is_object()) << file;
    EXPECT_EQ(opened["m_data"]["m_iPointCount"], 3000);
}
