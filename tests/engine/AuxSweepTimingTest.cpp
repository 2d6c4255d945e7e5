// The sweep settings with the auxiliary voltage beside the current: the read modes of two channels
// by twice the scan rate, the counts each channel sums, and the point limit that leaves room for
// both channels in the buffers.
#include "engine/voltammetry/sweeptiming.h"

#include <gtest/gtest.h>

using engine::ComputeSweepTiming;
using engine::SweepInput;

namespace {

SweepInput Aux(float rate, float interval, int dataLength = 65536)
{
    SweepInput in;
    in.initE = 0;
    in.lowE = -0.5f;
    in.highE = 0.5f;
    in.scanRate = rate;
    in.timeInterval = interval;
    in.segments2 = 2;
    in.initPN = 1;
    in.dataLength = dataLength;
    // As the engine gives them: no budget above the buffers.
    in.bufferedLimit = dataLength < 262120 ? dataLength : 262120;
    in.auxChannel = true;
    return in;
}

} // namespace

TEST(AuxSweepTiming, ReadModeByTwiceTheScanRate)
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
        float samples;
        int replies;
    };
    constexpr Case kCases[] = {
        { "3 V/s: twice the rate is above 5.765, sent after the sweep", 3.0f, 0.001f, 0, 41, 1, 2, 0, 1 },
        { "3 V/s at 2 mV: still one pair a point, sent after the sweep", 3.0f, 0.002f, 0, 41, 2, 2, 0, 1 },
        { "12 V/s: above 20.01 the lengths are DAC steps", 12.0f, 0.001f, 0, 41, 1, 0, 0, 1 },
        { "1 V/s: pairs of codes", 1.0f, 0.002f, 0, 42, 1, 4, 0, 2 },
        { "0.1 V/s: pairs of 32-bit sums, 8 of 10 steps' conversions", 0.1f, 0.001f, 0, 44, 250, 0, 2000, 1 },
        { "0.0025 V/s: pairs of 40-bit sums", 0.0025f, 0.001f, 0, 45, 10000, 0, 80000, 1 },
        { "0.5 mV/s: a pair every DAC step, half the time each", 0.0005f, 0.001f, 0, 46, 49891, 0, 49891, 10 },
        { "automatic sensitivity: ranges and sums", 0.01f, 0.001f, 1, 54, 2500, 0, 20000, 1 },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SweepInput in = Aux(c.rate, c.interval);
        in.autoSens = c.autoSens;
        const auto t = ComputeSweepTiming(in);
        EXPECT_EQ(t.slots.readMode, c.mode);
        EXPECT_EQ(t.slots.count1, c.count1);
        EXPECT_EQ(t.slots.count2, c.count2);
        EXPECT_EQ(t.repliesPerPoint, c.replies);
        if (c.samples > 0) {
            EXPECT_FLOAT_EQ(t.samplesPerPoint, c.samples);
        }
        EXPECT_EQ(t.slots.irReadout, 0);
        EXPECT_EQ(t.setYFullScale, c.mode == 54);
    }
}

TEST(AuxSweepTiming, PointsLeaveRoomForBothChannels)
{
    // 1000 mV of the first sweep and back would be 1500 points; 2000 places hold 1000 pairs: the
    // interval grows to 2 mV, and every point and its pair fit.
    for (const float rate : { 0.1f, 3.0f }) {
        SCOPED_TRACE(rate);
        const auto t = ComputeSweepTiming(Aux(rate, 0.001f, 2000));
        EXPECT_FLOAT_EQ(t.sampleInterval, 0.002f);
        EXPECT_LE(2 * t.slots.points, 2000);
        EXPECT_EQ(t.slots.points, 750);
    }
    // The fast two-channel sweep counts both channels' codes.
    const auto fast = ComputeSweepTiming(Aux(1000, 0.001f));
    EXPECT_EQ(fast.slots.readMode, 40);
    EXPECT_EQ(fast.slots.points, 2 * 1500);
}

TEST(AuxSweepTiming, AtTheCoarseStepFastSweepsTakeTwoMillivolts)
{
    SweepInput in = Aux(30, 0.001f);
    in.dacStep = 2e-4f;
    const auto t = ComputeSweepTiming(in);
    EXPECT_FLOAT_EQ(t.timeInterval, 0.002f);
    EXPECT_FLOAT_EQ(t.sampleInterval, 0.002f);
    // A single channel keeps its millivolt.
    in.auxChannel = false;
    EXPECT_FLOAT_EQ(ComputeSweepTiming(in).sampleInterval, 0.001f);
}
