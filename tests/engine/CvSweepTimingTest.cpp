// The sweep settings of cyclic and linear sweep voltammetry: read mode, intervals, the fast-scan
// clock and its fitting, the counts of the start command, segments and points within the limits.
#include "engine/conversions.h"
#include "engine/voltammetry/sweeptiming.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::ComputeSweepTiming;
using engine::SweepInput;

namespace {

SweepInput Cv(float rate, float interval, float low = -0.5f, float high = 0.5f, float segments = 2)
{
    SweepInput in;
    in.initE = 0;
    in.lowE = low;
    in.highE = high;
    in.scanRate = rate;
    in.timeInterval = interval;
    in.segments2 = segments;
    in.initPN = 1;
    in.dataLength = 65536;
    in.bufferedLimit = 262120;
    return in;
}

} // namespace

TEST(CvSweepTiming, ReadModeByScanRate)
{
    struct Case
    {
        const char* what;
        float rate;
        float interval;
        int autoSens;
        int mode;
        int count1;
        int count2;
    };
    constexpr Case kCases[] = {
        { "0.1 V/s: a 32-bit sum of 5000 conversions a mV", 0.1f, 0.001f, 0, 4, 500, 0 },
        { "0.005 V/s: a 40-bit sum, 10000 conversions a step", 0.005f, 0.001f, 0, 5, 10000, 0 },
        { "0.5 mV/s: a reply per DAC step of 99783 conversions", 0.0005f, 0.0005f, 0, 6, 99783 - 65536, 1 },
        { "automatic sensitivity at 0.5 mV/s: 65536 samples", 0.0005f, 0.001f, 1, 14, 0, 16 },
        { "automatic sensitivity at 0.1 V/s: 512 samples", 0.1f, 0.001f, 1, 14, 512, 9 },
        { "1 V/s: codes while it runs", 1.0f, 0.001f, 0, 3, 1, 5 },
        { "10 V/s: sent after the sweep", 10.0f, 0.001f, 0, 1, 1, 2 },
        { "250.01 V/s is still a slow scan", 250.01f, 0.001f, 0, 1, 1, 0 },
        { "250.02 V/s is a fast scan", 250.02f, 0.001f, 0, 0, 500, 1000 },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SweepInput in = Cv(c.rate, c.interval);
        in.autoSens = c.autoSens;
        const auto t = ComputeSweepTiming(in);
        EXPECT_EQ(t.slots.readMode, c.mode);
        EXPECT_EQ(t.slots.count1, c.count1);
        EXPECT_EQ(t.slots.count2, c.count2);
        EXPECT_EQ(t.fast, c.mode == 0);
        EXPECT_EQ(t.setYFullScale, c.mode == 14);
    }
}

TEST(CvSweepTiming, TheRunOfTheUsualCv)
{
    // 0.1 V/s, 1 mV, 0 -> +0.5 -> -0.5 V: 1500 points of one 32-bit sum each.
    const auto t = ComputeSweepTiming(Cv(0.1f, 0.001f));
    EXPECT_EQ(t.slots.points, 1500);
    EXPECT_EQ(t.slots.firstLength, 500);
    EXPECT_EQ(t.slots.fullLength, 1000);
    EXPECT_EQ(t.slots.perUnit, 10);
    EXPECT_EQ(t.slots.direction, 1);
    EXPECT_FLOAT_EQ(t.samplesPerPoint, 5000);
    EXPECT_EQ(t.repliesPerPoint, 1);
    EXPECT_FLOAT_EQ(t.segments, 2);
    EXPECT_FLOAT_EQ(t.timerSeconds, 0.001f);
    // Modes 4 to 6 carry the potential channel's code of Init E (0 V) and its change per mV.
    EXPECT_EQ(t.slots.potentialCode, 32768);
    EXPECT_EQ(t.slots.potentialCodeHigh * 65536 + t.slots.potentialCodeLow,
              static_cast<int>(0.001 * 32768 * 65536 / 10));
}

TEST(CvSweepTiming, IntervalsOnTheirGrain)
{
    struct Case
    {
        float entered;
        float kept;
        int mode;
        int replies;
        float rate;
    };
    // 1.5 mV becomes 1 mV (an exact half rounds down), 1.6 mV 2 mV, 0.5 mV stays at 1 mV/s.
    // An interval below a millivolt where the instrument reports per millivolt (a record the
    // dialogs' rules did not see) still reads one reply a point, never none.
    constexpr Case kCases[] = {
        { 0.0015f, 0.001f, 4, 1, 0.1f },
        { 0.0016f, 0.002f, 4, 2, 0.1f },
        { 0.0005f, 0.0005f, 6, 5, 0.001f },
        { 0.0005f, 0.0005f, 3, 1, 1.0f },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entered);
        const auto t = ComputeSweepTiming(Cv(c.rate, c.entered));
        EXPECT_FLOAT_EQ(t.timeInterval, c.kept);
        EXPECT_FLOAT_EQ(t.sampleInterval, c.kept);
        EXPECT_EQ(t.slots.readMode, c.mode);
        EXPECT_EQ(t.repliesPerPoint, c.replies);
    }
}

TEST(CvSweepTiming, FastScanClock)
{
    struct Case
    {
        const char* what;
        float rate;
        float step;
        float runRate;
        int divider;
        int stepsPerTick;
        float interval;
    };
    constexpr Case kCases[] = {
        { "300 V/s: k = 17 beats k = 16", 300, 1e-4f, 294.1f, 17, 1, 0.001f },
        { "300 V/s at 0.2 mV: the clock halved", 300, 2e-4f, 294.1f, 34, 1, 0.001f },
        { "1500 V/s at 0.2 mV: s halved instead", 1500, 2e-4f, 1538.4f, 13, 2, 0.001f },
        { "2050 V/s runs at 2000 with 2 mV", 2050, 1e-4f, 2000, 10, 4, 0.002f },
        { "25000 V/s runs at 20000 with 8 mV", 25000, 1e-4f, 20000, 10, 40, 0.008f },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SweepInput in = Cv(c.rate, 0.001f, -0.2f, 0.2f);
        in.dacStep = c.step;
        const auto t = ComputeSweepTiming(in);
        ASSERT_TRUE(t.fast);
        EXPECT_NEAR(t.scanRate, c.runRate, 0.05);
        EXPECT_EQ(t.slots.clockDivider, c.divider);
        EXPECT_EQ(t.slots.stepsPerTick, c.stepsPerTick);
        EXPECT_FLOAT_EQ(t.sampleInterval, c.interval);
        // Every band keeps v = f x s x step, f = 5e7 / divider.
        EXPECT_NEAR(5e7 / c.divider * c.stepsPerTick * c.step, t.scanRate, 0.001 * t.scanRate);
        // The timer runs one point: the interval's ticks of the clock.
        EXPECT_NEAR(t.timerSeconds, c.interval / t.scanRate, 1e-3 * c.interval / t.scanRate);
    }
}

TEST(CvSweepTiming, FastScanTickCountsFitSixteenBits)
{
    // +-5 V at 300 V/s in 0.1 mV steps: 50000 + 2 x 100000 ticks do not fit; s and the grain
    // double until they do, and the vertices move onto the coarser grid.
    const auto t = ComputeSweepTiming(Cv(300, 0.001f, -5.0f, 5.0f));
    ASSERT_TRUE(t.fast);
    EXPECT_LE(t.slots.firstLength + 2 * t.slots.fullLength + 100, 65535);
    EXPECT_EQ(t.slots.stepsPerTick, 4);
    EXPECT_FLOAT_EQ(t.sampleInterval, 0.004f);
    EXPECT_NEAR(t.highE, t.slots.firstLength * 4 * 1e-4, 1e-6);
    EXPECT_NEAR(t.highE - t.lowE, t.slots.fullLength * 4 * 1e-4, 1e-6);
    EXPECT_NEAR(t.scanRate, 294.1f, 0.05);
}

TEST(CvSweepTiming, PointsWithinTheLimits)
{
    // 20 segments of 1 V at 1 mV while it streams: 20000 points exceed 4096; the interval
    // grows to 5 mV, then only the segments that fit run.
    SweepInput in = Cv(0.1f, 0.001f);
    in.segments2 = 20;
    in.dataLength = 4096;
    auto t = ComputeSweepTiming(in);
    EXPECT_FLOAT_EQ(t.sampleInterval, 0.005f);
    EXPECT_FLOAT_EQ(t.segments, 20);
    EXPECT_EQ(t.slots.points, 100 + 19 * 200);

    // At most 20 mV: then fewer segments.
    in.segments2 = 200;
    t = ComputeSweepTiming(in);
    EXPECT_FLOAT_EQ(t.sampleInterval, 0.02f);
    EXPECT_FLOAT_EQ(t.segments, 82);
    EXPECT_LE(t.slots.points, 4096);

    // Sent after the sweep, the points are bounded by the budget the buffers leave (the caller
    // bounds it), not by the streaming length: 10 V/s, 30 segments at 1 mV.
    in = Cv(10, 0.001f);
    in.segments2 = 30;
    in.dataLength = 4096;
    in.bufferedLimit = 8192;
    t = ComputeSweepTiming(in);
    EXPECT_EQ(t.slots.readMode, 1);
    EXPECT_FLOAT_EQ(t.sampleInterval, 0.004f);
    EXPECT_FLOAT_EQ(t.segments, 30);
    EXPECT_EQ(t.slots.points, 125 + 29 * 250);
}

TEST(CvSweepTiming, FinalEAndIrReadout)
{
    // Two segments from 0 V up: the second, downward one stops at Final E -0.3 V, 200 points
    // before the vertex.
    SweepInput in = Cv(0.1f, 0.001f);
    in.finalEOn = 1;
    in.finalE = -0.3f;
    EXPECT_EQ(ComputeSweepTiming(in).slots.points, 1300);

    // Current-interrupt readout only up to 0.04 V/s.
    in.finalEOn = 0;
    in.irCompMode = 2;
    in.irCompOption = 3;
    auto t = ComputeSweepTiming(in);
    EXPECT_TRUE(t.irNotAvailable);
    EXPECT_EQ(t.slots.irReadout, 0);
    in.scanRate = 0.04f;
    t = ComputeSweepTiming(in);
    EXPECT_FALSE(t.irNotAvailable);
    EXPECT_EQ(t.slots.irReadout, 4);
}
