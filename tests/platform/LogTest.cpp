// The platform log in its file: one well-formed line per event from any thread, debug lines
// left out, and the file kept under its size limit.
#include "platform/log.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Each test runs with the file log: ECSTUDIO_LOG is read at the first line of the process.
class LogFile : public testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("ECSTUDIO_LOG");
        m_path = ectest::MakeTempDir("log") + "/test.log";
        plat::SetLogFile(m_path);
    }
    // The log path is process-wide state, so without this reset the next test would go on writing
    // into this test's file.
    void TearDown() override { plat::SetLogFile(""); }

    // A file that cannot be opened gives an empty list, not an error, so callers check the size
    // before they index.
    std::vector<std::string> Lines(const std::string& path) const
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_path;
};

// The message is spliced in as regex source, so a caller can pass classes such as \d, and any
// metacharacter it means literally needs escaping.
std::regex LinePattern(const std::string& level, const std::string& message)
{
    return std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )" + std::to_string(::getpid()) + " " + level + " "
                      + message);
}

} // namespace

TEST_F(LogFile, WritesOneStampedLinePerEventAndNoDebugTrace)
{
    EXPECT_EQ(plat::LogFilePath(), m_path);
    // The line break inside the message must come out as a space and the final one must vanish, or
    // this event would take more than one line.
    plat::Log(plat::LogLevel::Error, "COM%d: cannot open %s:\n%s\n", 3, "/dev/ttyUSB0", "Permission denied");
    plat::Log(plat::LogLevel::Info, "COM%d open", 3);
    EXPECT_FALSE(plat::LogWanted(plat::LogLevel::Debug));
    EXPECT_EQ(DebugTrace("g_iBaud=%d\n", 1), 0);
    plat::Log(plat::LogLevel::Debug, "never written");

    const auto lines = Lines(m_path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], LinePattern("error", "COM3: cannot open /dev/ttyUSB0: Permission denied")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], LinePattern("info", "COM3 open"))) << lines[1];
}

TEST_F(LogFile, StaysUnderItsLimitByMovingTheOldFileAside)
{
    const std::string filler(200, 'x');
    // The filler alone comes to about three limits, and each line adds a stamp and an index. Two
    // files of at most one limit each cannot hold it all, so the move aside has to happen
    // repeatedly.
    const std::size_t lines = 3 * plat::kLogFileLimit / filler.size();
    for (std::size_t i = 0; i < lines; ++i)
        plat::Log(plat::LogLevel::Warning, "%zu %s", i, filler.c_str());
    plat::Log(plat::LogLevel::Warning, "the last line");

    std::error_code ec;
    // On failure file_size returns the largest uintmax_t, so a missing file fails this check as
    // well.
    EXPECT_LE(std::filesystem::file_size(m_path, ec), plat::kLogFileLimit);
    EXPECT_LE(std::filesystem::file_size(m_path + ".1", ec), plat::kLogFileLimit);
    // The old file must be well filled when it is moved, which rules out moving it far too early.
    EXPECT_GT(std::filesystem::file_size(m_path + ".1", ec), plat::kLogFileLimit / 2);
    const auto current = Lines(m_path);
    ASSERT_FALSE(current.empty());
    EXPECT_TRUE(std::regex_match(current.back(), LinePattern("warning", "the last line"))) << current.back();
}

TEST_F(LogFile, LinesOfManyThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads are running.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                plat::Log(plat::LogLevel::Error, "thread %d line %d of the reader", t, i);
        });
    }
    for (auto& th : threads)
        th.join();

    const auto lines = Lines(m_path);
    // The count of 1200 shows lost or split lines, and the pattern below shows mixed ones.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    const std::regex whole = LinePattern("error", R"(thread \d line \d+ of the reader)");
    for (const auto& line : lines)
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
}
