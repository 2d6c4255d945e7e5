// ecctl mouse: events replayed on a data file's view, run as the program; the readouts of a
// locked cursor, the stepping of the plot type beside the graph, a refused axis drag, the menu
// that cursor lock withholds, and bad scripts.
#include "datafile/CExpData.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json RunMouse(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl("mouse " + args);
    EXPECT_EQ(run.status, 0) << run.out;
    // With exceptions off, bad JSON comes back as a discarded value. The checks here are not
    // fatal, so the caller goes on, and its first lookup by key throws and fails the test.
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

class EcctlMouse : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = ectest::MakeTempDir("mouse");
        // An i-t curve of 1200 points, 1 ms apart: x from 1 ms to 1.2 s on the axis.
        it = ectest::WriteDataFile(dir, "it.bin", [](CExpData& d) {
            d.m_iTechnique = 11;
            d.m_strTechAbbr = "i-t";
            d.m_iPointCount = 1200;
            d.m_fSampleInterval = 0.001f;
            d.m_fRunTime = 1.2f;
            // The current encodes the point's index: point 999, at t = 1.000 s, holds 1e-6 * (1 +
            // 0.999) = 1.999e-6 A, so a readout shows which point was picked.
            for (int i = 0; i < d.m_iPointCount; ++i)
                d.m_pY[i] = 1e-6f * (1.0f + 0.001f * static_cast<float>(i));
        });
        // A Randles cell's spectrum, 0.1 Hz to 100 kHz.
        imp = ectest::WriteDataFile(dir, "imp.bin", [](CExpData& d) {
            const int n = 61;
            d.m_iTechnique = 14;
            d.m_strTechAbbr = "IMP";
            d.m_iPointCount = n;
            d.m_fHighFreq = 1e5f;
            d.m_fLowFreq = 0.1f;
            for (int k = 0; k < n; ++k) {
                // Ten points per decade, falling from 1e5 Hz at k = 0 to 0.1 Hz at k = 60.
                const double f = std::pow(10.0, 5.0 - 6.0 * k / 60.0);
                // w is the angular frequency times RC (1000 ohm, 1 uF). At w = 1, near 159 Hz, the
                // impedance is 600 - 500j.
                const double w = 2 * 3.14159265358979 * f * 1000.0 * 1e-6;
                const double re = 100.0 + 1000.0 / (1.0 + w * w);
                const double im = -1000.0 * w / (1.0 + w * w);
                // The point count is the number of frequencies, yet the arrays hold twice that:
                // real parts in the first n places, imaginary parts in the next n, with the
                // frequency repeated for both.
                d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
                d.m_pY[k] = static_cast<float>(re);
                d.m_pY[n + k] = static_cast<float>(im);
            }
        });
        // A fatal failure in SetUp keeps the test body from running without its input files.
        ASSERT_FALSE(it.empty());
        ASSERT_FALSE(imp.empty());
    }

    std::string dir;
    std::string it;
    std::string imp;
};

TEST_F(EcctlMouse, LockedReadoutsAndNoMenuInTheBox)
{
    // x 1 lies at canvas 8250 of the box 2000..9500; the crosshair follows from the third move.
    const auto out = RunMouse(it + " --cursor-lock --width 12000 --height 12000 --script "
                              "'move 8250,5000; move 8250,5000; move 8250,5000; move 8244,5000; menu 5000,5000'");
    ASSERT_EQ(out["steps"].size(), 5u);
    EXPECT_EQ(out["plotBox"], nlohmann::json::array({ 2000, 9500, 2000, 9500 }));
    EXPECT_EQ(out["steps"][1]["readout"], "");
    EXPECT_EQ(out["steps"][2]["readout"], "t=1.000s  i=1.999e-6A  ");
    EXPECT_EQ(out["steps"][2]["marks"]["m_bCrossDrawn"], 1);
    // The axis spans 1.2 s over 7500 units, so 8244 is (8244 - 2000) / 7500 * 1.2 = 0.99904 s,
    // nearest to the point before, at 0.999 s.
    EXPECT_EQ(out["steps"][3]["readout"], "t=9.99000e-001s  i=1.998e-6A  ");
    EXPECT_TRUE(out["steps"][4]["menu"].is_null());
}

TEST_F(EcctlMouse, PlotTypesStepAndAxisDragsAreChecked)
{
    const auto out = RunMouse(imp + " --width 12000 --height 12000 --script 'dblclick 12010,5000; dblclick 12010,5000; "
                               "dblclick 12010,5000; dblclick 12010,5000; dblclick 300,5000; "
                               "move 1800,1800; press 1800,1800; release 1800,9700; menu 5000,1800'");
    const auto& steps = out["steps"];
    ASSERT_EQ(steps.size(), 9u);
    int types[5];
    for (int k = 0; k < 5; ++k)
        types[k] = steps[k]["m_iPlotType"].get<int>();
    // Four double clicks right of the graph step forward and one left of it steps back; type 4 is
    // passed over both ways.
    const std::vector<int> expected{ 1, 2, 3, 5, 3 };
    EXPECT_EQ(std::vector<int>(types, types + 5), expected);
    EXPECT_EQ(steps[0]["repainted"], true);
    EXPECT_EQ(steps[5]["m_bOverYAxis"], 1);
    // Index 7 is the release, after five double clicks, the move and the press; the refusal comes
    // only there.
    ASSERT_EQ(steps[7]["boxes"].size(), 1u);
    EXPECT_EQ(steps[7]["boxes"][0]["text"], "No axis operation is taken for the range selected.");
    ASSERT_TRUE(steps[8]["menu"].is_array());
    EXPECT_EQ(steps[8]["menu"][4]["text"], "&Axis Options...");
}

TEST_F(EcctlMouse, BadInputIsRefused)
{
    // In turn: an unknown verb after a valid one, an unknown key name, an option this command does
    // not take, and a script without a data file.
    for (const std::string& args : { it + " --script 'press 1,2; hop 3,4'", it + " --script 'key Nothing'",
                                    it + " --png out.png", std::string("--script 'move 1,1'") }) {
        SCOPED_TRACE(args);
        const ectest::CommandResult run = ectest::RunEcctl("mouse " + args);
        EXPECT_EQ(run.status, 2) << run.out;
    }
    const ectest::CommandResult png = ectest::RunEcctl("mouse " + it + " --png out.png");
    EXPECT_NE(png.out.find("ecrender mouse"), std::string::npos) << png.out;
}

} // namespace
