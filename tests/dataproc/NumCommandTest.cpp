// "ecctl num": the numerical core from the command line, and the comparison of its smoothing
// and derivatives with scipy's savgol_filter.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Runs "ecctl num ARGS < input" and returns its exit status and stdout.
ectest::CommandResult RunNum(const std::string& args, const std::string& input)
{
    const std::string dir = ectest::MakeTempDir("num");
    const std::string in = dir + "/in.txt";
    std::ofstream(in) << input;
    return ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecctl num " + args + " < " + in + " 2>/dev/null");
}

TEST(NumCommand, PrintsOneResultPerLine)
{
    const struct
    {
        const char* args;
        const char* input;
        const char* want;
    } cases[] = {
        { "integrate --interval 0.5", "1\n1\n1\n1\n", "0\n0.5\n1\n1.5\n" },
        { "semiint --interval 1", "1\n1\n1\n1\n1\n", "1\n1.5\n1.875\n2.1875\n2.4609375\n" },
        { "fft", "1\n1\n1\n1\n", "4 0\n0 0\n0 0\n0 0\n" },
        { "ifft", "4 0\n0 0\n0 0\n0 0\n", "1 0\n1 0\n1 0\n1 0\n" },
        { "linfit", "0 1\n1 3\n2 5\n3 7\n", "2\n1\n1\n" },
        { "linfit", "1 1\n1 3\n1 5\n", "0\n0\n0\n" },
        { "mathop --op 8", "0\n4\n", "1.00000002e+20\n0.25\n" },
        { "smooth --points 5",
          "0\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n",
          "0\n0\n0\n0\n-0.0857142881\n0.342857152\n0.485714287\n0.342857152\n-0.0857142881\n0\n0\n0\n0\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ectest::CommandResult r = RunNum(c.args, c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.want);
    }
}

TEST(NumCommand, RefusesBadInputWithStatusTwo)
{
    const struct
    {
        const char* args;
        const char* input;
    } cases[] = {
        { "fft", "1\n2\n3\n" },               // not a power of two
        { "smooth", "1\nabc\n" },             // not a number
        { "smooth", "" },                     // nothing to do
        { "integrate --points 5", "1\n2\n" }, // option of another operation
        { "deriv --order 6", "1\n2\n3\n" },   // order beyond 5
        { "interp --factor 3", "1\n2\n3\n" }, // not a power of two
        { "rotate", "1\n" },                  // no such operation
        { "smooth", "1 2 3\n" },              // three numbers on a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ectest::CommandResult r = RunNum(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
}

TEST(NumCommandSlow, SmoothingAndDerivativesAgreeWithSavgolFilter)
{
    // The script runs ecctl for several windows and derivative orders on random data and
    // exits 0 when every case agrees with savgol_filter to 1e-5 of the largest value.
    const std::string command = std::string("/usr/bin/python3 ") + EC_SOURCE_DIR
        + "/tests/dataproc/data/compare_savgol.py " + EC_BIN_DIR + "/ecctl";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
