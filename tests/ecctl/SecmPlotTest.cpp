// ecctl secm plot run as the program: a grid file loaded into the image plot as the view loads a
// scanning-probe image (a flipped axis, a 512 x 512 scan reduced by block means), view keys
// pressed on the view with the inversion they leave, and the grids and scans it refuses.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class EcctlSecmPlot : public ::testing::Test
{
protected:
    /// A grid of rows X positions by columns Y positions (1 um apart) with value(x, y) in each cell.
    std::string Grid(const std::string& name, int rows, int columns, const std::function<double(int, int)>& value)
    {
        std::string text = "X/um \\ Y/um";
        for (int c = 0; c < columns; ++c)
            text += "," + std::to_string(c);
        text += "\n";
        for (int r = 0; r < rows; ++r) {
            text += std::to_string(r);
            for (int c = 0; c < columns; ++c)
                text += "," + std::to_string(value(r, c));
            text += "\n";
        }
        return Write(name, text);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static nlohmann::json Run(const std::string& args)
    {
        const ectest::CommandResult run = ectest::RunEcctl("secm plot " + args);
        EXPECT_EQ(run.status, 0) << run.out;
        return nlohmann::json::parse(run.out, nullptr, false);
    }

    ectest::TempHome home;
    std::string dir = ectest::MakeTempDir("secmplot");
};

TEST_F(EcctlSecmPlot, LoadsTheGridAndTakesViewKeys)
{
    // 5 rows of X by 4 columns of Y, value 10 x + y; the Y scan ran towards negative positions,
    // so the plot's rows run backwards.
    const std::string grid = Grid("g.csv", 5, 4, [](int x, int y) { return 10.0 * x + y; });
    const nlohmann::json j =
        Run(grid + " --x-dist 5 --y-dist -4 --incr 1 --plot 8 --keys R,B,Insert,Delete");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["m_nx"], 5);
    EXPECT_EQ(j["m_ny"], 4);
    EXPECT_EQ(j["m_iFlipX"], 0);
    EXPECT_EQ(j["m_iFlipY"], 1);
    EXPECT_EQ(j["m_iFlipXY"], 1);
    EXPECT_EQ(j["m_fPosMin"], nlohmann::json::parse("[0, -3]"));
    EXPECT_EQ(j["m_fPosMax"], nlohmann::json::parse("[4, 0]"));
    EXPECT_EQ(j["m_fValueMin"], 0);
    EXPECT_EQ(j["m_fValueMax"], 43);
    EXPECT_EQ(j["m_szZTitle"], "Current/A");
    // Each key as the view hands it to the plot: right, bottom, Z turned over, all reset.
    const int expected[][3] = { { 1, 0, 0 }, { 0, 1, 1 }, { 0, 1, 0 }, { 0, 0, 0 } };
    ASSERT_EQ(j["keys"].size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(j["keys"][k]["key"].get<std::string>());
        EXPECT_EQ(j["keys"][k]["m_bXInvert"], expected[k][0]);
        EXPECT_EQ(j["keys"][k]["m_bYInvert"], expected[k][1]);
        EXPECT_EQ(j["keys"][k]["m_bZInvert"], expected[k][2]);
    }
    // The bottom view tilts the box under the image; the document keeps the last key's flags.
    EXPECT_NE(j["keys"][1]["m_iTilt"], j["keys"][0]["m_iTilt"]);
    EXPECT_EQ(j["document"], nlohmann::json::parse(R"({"m_iXInvert": 0, "m_iYInvert": 0, "m_bZInvert": 0})"));

    // An impedance image takes its Z title from the impedance data chosen.
    EXPECT_EQ(Run(grid + " --x-dist 5 --y-dist 4 --incr 1 --plot 9")["m_szZTitle"], "Log Z/Ohm");
}

TEST_F(EcctlSecmPlot, A512GridIsReducedByBlockMeans)
{
    // 512 cells a side: blocks of 3 x 3, 171 cells a side, the last block of 2 x 2.
    const std::string grid = Grid("big.csv", 512, 512, [](int x, int y) { return 1000.0 * x + y; });
    const nlohmann::json j = Run(grid + " --x-dist 512 --y-dist 512 --incr 1 --plot 9 --keys T");
    EXPECT_EQ(j["m_nx"], 171);
    EXPECT_EQ(j["m_ny"], 171);
    EXPECT_EQ(j["m_fGridStep"], 3);
    EXPECT_EQ(j["m_fValueMin"], 1001);               // rows and columns 0..2
    EXPECT_EQ(j["m_fValueMax"], 510500.0 + 510.5); // rows and columns 510, 511
    EXPECT_EQ(j["m_fPosMax"], nlohmann::json::parse("[510, 510]"));
}

TEST_F(EcctlSecmPlot, RefusesBadGridsAndScans)
{
    const std::string good = Grid("good.csv", 4, 4, [](int x, int y) { return x * y; });
    const std::string wide = Grid("wide.csv", 2, 513, [](int, int) { return 1.0; });
    const std::string ragged = Write("ragged.csv", "x,0,1\n0,1,2\n1,3\n");
    const std::string word = Write("word.csv", "x,0,1\n0,1,two\n");
    const std::string empty = Write("empty.csv", "x,0,1\n");
    const std::string huge = Write("huge.csv", "x,0,1\n0,1,1e39\n");
    const std::string scan = " --x-dist 4 --y-dist 4 --incr 1 --plot 8";
    struct Case
    {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        { good + " --x-dist 4 --y-dist 4 --incr 0 --plot 8", "--incr must not be 0" },
        { good + " --x-dist 0.5 --y-dist 4 --incr 1 --plot 8", "one --incr or more" },
        { good + " --x-dist 5 --y-dist 4 --incr 1 --plot 8", "larger than the grid of 4 rows of X and 4 columns" },
        { good + " --x-dist 4 --y-dist 4 --incr 1 --plot 7", "--plot needs 8" },
        { good + scan + " --keys T,Q?", "unknown key 'Q?'" },
        { good + scan + " out.png", "ecrender secm plot" },
        { good + " --x-dist 4 --plot 8", "usage: ecctl secm plot" },
        { wide + scan, "513 columns of Y; an image holds at most 512" },
        { ragged + scan, "line 3: 2 cells, 3 expected" },
        { word + scan, "line 2: 'two' is not a number" },
        { huge + scan, "line 2: '1e39' is not a number of magnitude up to 3.4e38" },
        { empty + scan, "no grid" },
        { dir + "/missing.csv" + scan, "cannot read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ectest::CommandResult run = ectest::RunEcctl("secm plot " + c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    }
}

} // namespace
