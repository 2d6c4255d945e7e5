// ecctl repetitive and ecctl multiplexer, run as the program against the virtual instrument:
// three averaged and reported runs each started by the instrument's trigger, "&End Run" before a
// run, the channels of the multiplexer, an instrument without one, and bad options.
#include "ecctl/EcctlJson.h"
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using ectest::Parse;
using ectest::VirtualInstrument;

const std::string kCvSequence = "--tech cv --set InitE=0,HighE=0.4,LowE=0,InitPolarity=1,ScanRate=1,SampleInterval=0.001,"
                        "Segments=2,QuietTime=0";

TEST(EcctlSequence, RepetitiveRunsWaitForTheTriggerAverageAndReport)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10", "--trigger-after", "200" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string base = home.Path() + "/B";
    const auto run = ectest::RunEcctl("repetitive --port 1 " + kCvSequence + " --runs 3 --base '" + base
                                      + "' --average --report --prompt trigger");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["runs"], 3);
    EXPECT_EQ(out["files"],
              nlohmann::json({ base + "0.bin", base + "1.bin", base + "2.bin", base + "3.bin", base + "Rep.txt" }));
    ASSERT_EQ(out["prompts"].size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out["prompts"][k]["next"], k + 1);
        EXPECT_EQ(out["prompts"][k]["answer"], "trigger");
    }
    EXPECT_TRUE(out["messages"].empty()) << run.out;
    EXPECT_EQ(out["m_strTitle"], base + "0.bin");
    EXPECT_EQ(ectest::FrameWords(vi, 101).size(), 3u);

    // "&End Run" in the prompt before the second run: one run, one file, status 0.
    const auto ended = ectest::RunEcctl("repetitive --port 1 " + kCvSequence + " --runs 3 --base '" + home.Path()
                                        + "/E' --prompt manual --end-at 2");
    ASSERT_EQ(ended.status, 0) << ended.out;
    const auto endedOut = Parse(ended);
    EXPECT_EQ(endedOut["runs"], 1);
    EXPECT_EQ(endedOut["files"], nlohmann::json({ home.Path() + "/E1.bin" }));
    EXPECT_EQ(endedOut["prompts"][0]["answer"], "&End Run");
}

TEST(EcctlSequence, MultiplexerChannelsAndNoMultiplexer)
{
    ectest::TempHome home;
    {
        VirtualInstrument vi({ "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string base = home.Path() + "/M";
        const auto run =
            ectest::RunEcctl("multiplexer --port 1 " + kCvSequence + " --channels 17,3 --base '" + base + "' --prompt manual");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = Parse(run);
        EXPECT_EQ(out["runs"], 2);
        EXPECT_EQ(out["files"], nlohmann::json({ base + "3.bin", base + "17.bin" }));
        EXPECT_EQ(out["m_nRepetitiveRuns"], 17);
        ASSERT_EQ(out["prompts"].size(), 1u);
        EXPECT_EQ(out["prompts"][0]["next"], 17);
        EXPECT_EQ(out["prompts"][0]["answer"], "&Ready");
        EXPECT_EQ(ectest::FrameWords(vi, 109), (std::vector<std::vector<int>>{ { 0x0350 }, { 0x1172 } }));
    }
    {
        VirtualInstrument vi({ "--no-mux" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const auto run = ectest::RunEcctl("multiplexer --port 1 " + kCvSequence + " --channels 3 --base '" + home.Path() + "/N'");
        EXPECT_EQ(run.status, 1) << run.out;
        const auto out = Parse(run);
        // "Run Multiplexer" sets the counter/reference first and says so; the run then finds none.
        ASSERT_EQ(out["messages"].size(), 2u) << run.out;
        EXPECT_EQ(out["messages"][0]["text"], "No multiplexer found.");
        EXPECT_EQ(out["messages"][1]["text"], "No multiplexer found.");
        EXPECT_EQ(out["runs"], 0);
        EXPECT_FALSE(plat::FileExists(home.Path() + "/N3.bin"));
    }
}

TEST(EcctlSequence, BadOptions)
{
    ectest::TempHome home;
    for (const char* args : { "repetitive --port 1 --tech cv --base x",
                              "repetitive --port 1 --tech cv --runs 0 --base x",
                              "repetitive --port 1 --tech cv --runs 2 --base x --end-at 2",
                              "repetitive --port 1 --tech cv --runs 2 --base x --prompt sometimes",
                              "multiplexer --port 1 --tech cv --channels 65 --base x",
                              "multiplexer --port 1 --tech cv --channels 3 --average --base x",
                              "multiplexer --port 1 --tech nothing --channels 3 --base x" }) {
        const auto run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << args << "\n" << run.out;
    }
}

} // namespace
