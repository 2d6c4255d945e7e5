// The application, its data length at 16 M points, given SIGTERM over a complete run's unsaved
// data after its address space was limited to what it holds and 128 MB more: the save needs no
// copy of the document's arrays (256 MB), so the points are saved and named as at any signal.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/filenotices.h"
#include "platform/ui.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

// The address space the process holds now (bytes); 0 when it cannot be read.
unsigned long long AddressSpace(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return pages * 4096ull;
}

TEST(AppSignalSlow, UnsavedDataAreSavedWithoutRoomForACopyOfTheirArrays)
{
    const char* display = std::getenv("DISPLAY");
    const std::string platform = display && *display ? "xcb" : "offscreen";
    ectest::TempHome home;
    {
        plat::ScriptedUi ui;
        plat::SetUi(&ui);
        {
            CEcDoc writer;
            g_iDataLength = 7;
            ASSERT_EQ(writer.WriteSettingsFile(0), 1);
        }
        g_iDataLength = 0;
        plat::SetUi(nullptr);
    }
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string macro = home.Path() + "/m.txt";
    // A run of a second, then a delay of ten minutes over its unsaved data.
    std::ofstream(macro) << "tech:i-t\nei:0.2\nsi:0.01\nst:1\nqt:0\nrun\ndelay:600\n";
    const std::string err = home.Path() + "/err.txt";
    const pid_t pid = ectest::SpawnProgram(EC_BIN_DIR "/ecstudio",
                                           { "-runmacro:" + macro },
                                           home.Path() + "/out.txt",
                                           err,
                                           { "QT_QPA_PLATFORM=" + platform });
    ASSERT_GT(pid, 0);
    // A test that stops early leaves no program behind.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ended(&pid, [](const pid_t* p) {
        if (::waitpid(*p, nullptr, WNOHANG) == 0) {
            ::kill(*p, SIGKILL);
            ::waitpid(*p, nullptr, 0);
        }
    });
    // The run has started and ended, and its own buffers (256 MB at this data length) are gone:
    // the address space is well below the highest it reached.
    unsigned long long highest = 0;
    ASSERT_TRUE(ectest::PollUntil(
        [&] {
            const unsigned long long now = AddressSpace(pid);
            highest = std::max(highest, now);
            const std::vector<int> codes = ectest::FrameCodes(vi);
            return std::find(codes.begin(), codes.end(), 26) != codes.end() && now + (128ull << 20) < highest;
        },
        60000))
        << ectest::ReadWholeFile(err);
    const unsigned long long held = AddressSpace(pid);
    ASSERT_GT(held, 448ull << 20); // the document's seven arrays of 64 MB
    const rlimit limit{ held + (128ull << 20), RLIM_INFINITY };
    ASSERT_EQ(::prlimit(pid, RLIMIT_AS, &limit, nullptr), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int status = ectest::WaitForExit(pid, 30000);
    ASSERT_TRUE(WIFEXITED(status)) << status << ectest::ReadWholeFile(err);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    // One data file beside the settings holds the points, and the log names it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
        if (entry.path().extension() == ".bin")
            files.push_back(entry.path().string());
    const std::string log = ectest::ReadWholeFile(home.Path() + "/ecstudio.log");
    ASSERT_EQ(files.size(), 1u) << log;
    std::string openErr;
    const auto opened = nlohmann::json::parse(
        ectest::RunEcctlApart("", "open '" + files[0] + "' --home '" + home.Path() + "'", openErr).out, nullptr, false);
    ASSERT_TRUE(opened.is_object()) << openErr;
    EXPECT_GE(opened["m_data"]["m_iPointCount"].get<int>(), 20);
    EXPECT_NE(log.find("they were saved to " + files[0]), std::string::npos) << log;
}

} // namespace
