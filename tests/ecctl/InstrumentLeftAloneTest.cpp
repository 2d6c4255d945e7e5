// The commands that work on files alone leave the instrument alone: with COM1 mapped to the
// virtual instrument, none of them opens its port or sends it a handshake; a macro, whose lines
// reach the instrument, still does.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A + e = B, 0.5 V to -0.5 V and back at 1 V/s.
constexpr const char* kMechanism =
    R"({"m_mechanism": "A + e = B", "m_k": [0, 10], "m_conc": [0, 0.001], "m_initE": 0.5, "m_highE": 0.5,
        "m_lowE": -0.5, "m_scanPolarity": 0, "m_sweepSegments": 2, "m_segments": 2, "m_scanRate": 1,
        "m_sampleInterval": 0.001})";

std::string Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(EcctlPort, FileCommandsLeaveTheInstrumentAlone)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string dir = home.Path();
    const std::string mech = Write(dir + "/m.json", kMechanism);
    const std::string grid = Write(dir + "/g.csv", "X/um \\ Y/um,0,1\n0,1,2\n1,3,4\n");
    const char* const commands[] = {
        "secm probe-settings write --create",
        "secm probe-settings read",
        "doc new --tech 0",
        "sim cv {M}",
        "sim doc --tech cv --mech {M} --out {D}/s.bin",
        "pac --out {D}/p.bin",
        "circuit edit --script ''",
        "secm plot {G} --x-dist 2 --y-dist 2 --incr 1 --plot 8",
        "open {D}/s.bin",
    };
    for (std::string command : commands) {
        for (const auto& [key, value] : { std::pair{ "{M}", mech }, std::pair{ "{D}", dir }, std::pair{ "{G}", grid } })
            if (const std::size_t at = command.find(key); at != std::string::npos)
                command.replace(at, 3, value);
        SCOPED_TRACE(command);
        const ectest::CommandResult run = ectest::RunEcctl(command + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.out;
        // A handshake waits for the instrument's answer, which it logs first.
        EXPECT_TRUE(vi.Events("handshake").empty());
        EXPECT_TRUE(vi.Events("link").empty());
    }

    // A macro's stir lines are the instrument's: without --port it opens COM1 and they reach it.
    const std::string macro = Write(dir + "/stir.txt", "stiron\nstiroff\n");
    const ectest::CommandResult run = ectest::RunEcctl("macro " + macro + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(vi.Events("handshake").empty());
    EXPECT_TRUE(ectest::WaitForLinkClosed(vi));
}
