// The peaks a chemist expects of the redox cell (a reversible couple with the reduced form in the
// bulk, E1/2 = E0 = 0.2 V), run up and down by ecctl on the virtual instrument and read from the
// results the listing gives: a peak where the technique's theory puts it, its current with the
// sign of the sweep's peak in the same direction (anodic negative, cathodic positive, as the
// current convention stands by default), and the same place after a quiet time of 0 and of 2 s.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

constexpr double kHalfWave = 0.2;
// A reversible sweep peaks 28.5 mV past E1/2 (n = 1, 25 C); the differential pulses half their
// amplitude of 50 mV before it, in the scan direction.
constexpr double kSweepPeak = 0.0285;
constexpr double kHalfAmplitude = 0.025;

struct RedoxPeakCase
{
    const char* what;
    const char* tech;
    const char* settings;
    const char* block; ///< the listing's line the peak follows
    double ep;
    double tolerance; ///< the theory's place within half a point step and the rounding
    int sign;         ///< of ip: the sweep's in the same direction; A.C. magnitudes are positive
};

struct Peak
{
    double ep = 0;
    double ip = 0;
};

// The first peak (Ep and ip lines) of the results listed after the line `block`.
std::optional<Peak> PeakAfter(const std::string& listing, const std::string& block)
{
    std::istringstream in(listing);
    std::string line;
    bool results = false;
    bool inBlock = false;
    std::optional<double> ep;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "Results:")
            results = true;
        else if (results && line == block)
            inBlock = true;
        else if (inBlock && line.rfind("Ep = ", 0) == 0)
            ep = std::strtod(line.c_str() + 5, nullptr);
        else if (inBlock && ep && line.rfind("ip = ", 0) == 0)
            return Peak{ *ep, std::strtod(line.c_str() + 5, nullptr) };
        else if (inBlock && line.empty())
            break;
    }
    return std::nullopt;
}

// One run on a cell at rest and the listing of its data file.
std::string RunAndList(const RedoxPeakCase& c, int quietTime)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    EXPECT_TRUE(vi.Started()) << vi.Stderr();
    const std::string file = ectest::MakeTempDir("redox-peaks") + "/run.bin";
    const std::string settings = std::string(c.settings) + ",QuietTime=" + std::to_string(quietTime);
    const auto run = ectest::RunEcctl("run --port 1 --tech " + std::string(c.tech) + " --set " + settings + " --out " + file);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto list = ectest::RunEcctl("list " + file);
    EXPECT_EQ(list.status, 0) << list.out;
    return list.out;
}

} // namespace

class RedoxPeaksSlow : public ::testing::TestWithParam<RedoxPeakCase>
{ };

TEST_P(RedoxPeaksSlow, WhereTheTheoryPutsThem)
{
    const RedoxPeakCase& c = GetParam();
    ectest::TempHome home;
    double placed[2] = {};
    for (const int quietTime : { 0, 2 }) {
        SCOPED_TRACE(quietTime);
        const std::string listing = RunAndList(c, quietTime);
        const std::optional<Peak> peak = PeakAfter(listing, c.block);
        ASSERT_TRUE(peak.has_value()) << listing;
        EXPECT_NEAR(peak->ep, c.ep, c.tolerance) << listing;
        EXPECT_EQ(peak->ip > 0 ? 1 : -1, c.sign) << listing;
        // The square wave's forward current flows as the difference does, the reverse one against.
        if (std::string(c.block) == "Difference:") {
            const std::optional<Peak> forward = PeakAfter(listing, "Forward:");
            const std::optional<Peak> reverse = PeakAfter(listing, "Reverse:");
            ASSERT_TRUE(forward && reverse) << listing;
            EXPECT_EQ(forward->ip > 0 ? 1 : -1, c.sign) << listing;
            EXPECT_EQ(reverse->ip > 0 ? 1 : -1, -c.sign) << listing;
        }
        placed[quietTime / 2] = peak->ep;
    }
    EXPECT_NEAR(placed[0], placed[1], 0.0011);
}

INSTANTIATE_TEST_SUITE_P(
    UpAndDown,
    RedoxPeaksSlow,
    ::testing::Values(
        RedoxPeakCase{ "cv_up", "cv", "InitE=0,HighE=0.5,LowE=0,Segments=1", "Segment 1:", kHalfWave + kSweepPeak, 0.002, -1 },
        RedoxPeakCase{ "cv_down", "cv", "InitE=0.5,HighE=0.5,LowE=0,Segments=1", "Segment 1:", kHalfWave - kSweepPeak, 0.002, 1 },
        RedoxPeakCase{ "lsv_up", "lsv", "InitE=0,FinalE=0.5", "Channel 1:", kHalfWave + kSweepPeak, 0.002, -1 },
        RedoxPeakCase{ "lsv_down", "lsv", "InitE=0.5,FinalE=0", "Channel 1:", kHalfWave - kSweepPeak, 0.002, 1 },
        RedoxPeakCase{ "dpv_up", "dpv", "InitE=0,FinalE=0.5,IncrE=0.01,Period=0.2", "Channel 1:", kHalfWave - kHalfAmplitude, 0.006, -1 },
        RedoxPeakCase{ "dpv_down", "dpv", "InitE=0.5,FinalE=0,IncrE=0.01,Period=0.2", "Channel 1:", kHalfWave + kHalfAmplitude, 0.006, 1 },
        RedoxPeakCase{ "dnpv_up", "dnpv", "InitE=0,FinalE=0.5,IncrE=0.01", "Channel 1:", kHalfWave - kHalfAmplitude, 0.006, -1 },
        RedoxPeakCase{ "dnpv_down", "dnpv", "InitE=0.5,FinalE=0,IncrE=0.01", "Channel 1:", kHalfWave + kHalfAmplitude, 0.006, 1 },
        RedoxPeakCase{ "swv_up", "swv", "InitE=0,FinalE=0.5", "Difference:", kHalfWave, 0.003, -1 },
        RedoxPeakCase{ "swv_down", "swv", "InitE=0.5,FinalE=0", "Difference:", kHalfWave, 0.003, 1 },
        RedoxPeakCase{ "acv_up", "acv", "InitE=0,FinalE=0.5,IncrE=0.01,Period=0.1,SensIndex=3", "Channel 1:", kHalfWave, 0.006, 1 },
        RedoxPeakCase{ "acv_down", "acv", "InitE=0.5,FinalE=0,IncrE=0.01,Period=0.1,SensIndex=3", "Channel 1:", kHalfWave, 0.006, 1 }),
    [](const auto& info) { return std::string(info.param.what); });
