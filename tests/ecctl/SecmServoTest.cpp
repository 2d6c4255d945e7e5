// ecctl secm spc and secm zccc against the virtual instrument with its stage: the pattern file
// loaded into the document, the pulses it gives, the substrate readings of "E On", and the Z-probe
// run's refusal and its curves.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

TEST(EcctlSecmServo, PatternFromAGridFile)
{
    ectest::TempHome home;
    // Rows X 0..3, columns Y 0..2: pulse 2 where X is 2 or 3.
    const std::string grid = home.Path() + "/pattern.csv";
    {
        std::ofstream f(grid);
        f << "X\\Y,0,1,2\n";
        for (int x = 0; x < 4; ++x)
            f << x << (x >= 2 ? ",1,1,0.5\n" : ",0,0,0.49\n");
    }
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" });
    const auto run = ectest::RunEcctl("secm spc --port 1 --pattern " + grid
                                      + " --set m_fXDist=4,m_fYDist=3,m_fIncrDist=1,m_fProbeE2=-0.5");
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(out["nX"], 4);
    EXPECT_EQ(out["nY"], 3);
    EXPECT_EQ(out["pulse2Pixels"], 6);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    std::vector<int> pulses;
    for (const auto& e : vi.Events("raw"))
        if (e.contains("pulse"))
            pulses.push_back(e["pulse"].get<int>());
    // Line y, pixel x: the grid's row x, column y.
    const std::vector<int> expected = { 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2 };
    EXPECT_EQ(pulses, expected);

    // "E On": read mode 1, a substrate reading beside the probe's at every pixel.
    const auto substrate = ectest::RunEcctl("secm spc --port 1 --model 2220 --pattern " + grid
                                            + " --set m_fXDist=4,m_fYDist=3,m_fIncrDist=1,m_bE2On=1");
    ASSERT_EQ(substrate.status, 0) << substrate.out;
    const auto lines = ectest::FrameWords(vi, 80);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0][4], 0);
    EXPECT_EQ(lines[3][4], 1);
    const auto status = nlohmann::json::parse(substrate.out, nullptr, false)["status"];
    ASSERT_FALSE(status.empty()) << substrate.out;
    EXPECT_NE(status[0].get<std::string>().find("i2="), std::string::npos) << status[0];

    EXPECT_EQ(ectest::RunEcctl("secm spc --port 1 --set m_fXDist=4").status, 2);
    EXPECT_EQ(ectest::RunEcctl("secm zccc --port 1 --pattern " + grid).status, 2);
}

TEST(EcctlSecmServo, ZProbeControlRefusesTooManyPoints)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" });
    std::string err;
    const auto run =
        ectest::RunEcctlApart("", "secm zccc --port 1 --set m_fSampleInterval2=0.016666,m_fRunTime=5000", err);
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err,
              "ecctl: the run failed: Run Time / Sample Interval should be less than 128000. Please readjust run "
              "time or sample interval.\n");
    ASSERT_EQ(out["messages"].size(), 1u);
    EXPECT_EQ(out["messages"][0]["text"],
              "Run Time / Sample Interval should be less than 128000.\nPlease readjust run time or sample interval.");
    EXPECT_EQ(out["m_iPointCount"], 0);
}
