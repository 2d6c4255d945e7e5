// The time-based amperometric loops' settings: the i-t grid of intervals, the points told to the
// instrument and the doubling against its memory, the read modes with their samples per reading.
#include "engine/amperometry/timebase.h"

#include <gtest/gtest.h>

// Turns entered intervals and run times into acquisition settings and compares them with tables of
// worked numbers. QuantiseItInterval is tried alone first; PlanTimeBase then carries an interval
// on to a read mode, two sample slots and a point count. The last test takes WholeLinePeriods by
// itself, the cut to full mains periods that the expected sample sums reflect. The tests share no
// state, so their order is free.
TEST(TimeBase, ItIntervalGrid)
{
    struct Case
    {
        float entered;
        float used;
    };
    // Below 1 us an entry goes down to an even tenth of a microsecond, 0.65 to 0.6, but not under
    // 0.4. From 1 us on it goes up to the next grid step, 1.3 to 2 us. A hair over a step still
    // counts as that step: 1.0009 us becomes 1 us.
    const Case cases[] = {
        { 1e-7f, 4e-7f },         { 4e-7f, 4e-7f },      { 6.5e-7f, 6e-7f },   { 9e-7f, 8e-7f },
        { 9.995e-7f, 9.995e-7f }, { 1e-6f, 1e-6f },      { 1.3e-6f, 2e-6f },   { 1.0009e-6f, 1e-6f },
        { 1.2e-5f, 1.5e-5f },     { 0.00012f, 1.5e-4f }, { 0.0037f, 0.0037f }, { 0.00371f, 0.0038f },
        { 0.01f, 0.01f },         { 0.0123f, 0.0123f },  { 2.0f, 2.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_FLOAT_EQ(engine::QuantiseItInterval(c.entered), c.used);
    }
}

TEST(TimeBase, ReadModesAndSamples)
{
    struct Case
    {
        const char* what;
        float interval;
        float runTime;
        int line;
        int channels;
        int mode;
        int samplesLow;  ///< slot 262
        int samplesHigh; ///< slot 263
        long long points;
        float used;
    };
    // Points are the run time over the interval finally used: 1 s at 0.4 us would need 2500000, so
    // four doublings lead to 6.4 us and 156250. Two channels add 20 to the mode number.
    const Case cases[] = {
        { "0.1 s at 50 Hz: four line periods, 40000 samples", 0.1f, 2, 50, 1, 4, 40000, 0, 20, 0.1f },
        { "2 s at 60 Hz: 119 line periods, over 65536: 40 bits", 2.0f, 10, 60, 1, 5, 8628, 15, 5, 2.0f },
        { "a streamed word", 5e-6f, 0.1f, 60, 1, 0, 1, 0, 20000, 5e-6f },
        { "an averaged word below the streaming interval", 1e-4f, 1, 60, 1, 1, 32, 5, 10000, 1e-4f },
        { "an averaged word of half the interval", 0.005f, 1, 60, 1, 2, 1024, 10, 200, 0.005f },
        { "two streamed words", 1e-5f, 0.1f, 60, 2, 20, 1, 0, 10000, 1e-5f },
        { "two averaged words", 2e-4f, 1, 60, 2, 21, 64, 6, 5000, 2e-4f },
        { "two words of a quarter", 0.002f, 1, 60, 2, 22, 128, 7, 500, 0.002f },
        { "two 32-bit sums", 0.1f, 1, 50, 2, 24, 40000, 0, 10, 0.1f },
        { "two 40-bit sums", 2.0f, 10, 60, 2, 25, 8628, 15, 5, 2.0f },
        { "past the instrument's memory the interval doubles", 4e-7f, 1, 60, 1, 0, 1, 0, 156250, 6.4e-6f },
        { "with two channels half the memory", 2e-5f, 10, 60, 2, 21, 32, 5, 125000, 8e-5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // itGrid keeps its default, which has to mean the i-t grid: doubling up from the 1 us
        // floor used without it would never reach the expected 6.4 us.
        engine::TimeBaseInput in;
        in.sampleInterval = c.interval;
        in.runTime = c.runTime;
        in.lineFrequency = c.line;
        in.channels = c.channels;
        const engine::TimeBasePlan p = engine::PlanTimeBase(in);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.samplesLow, c.samplesLow);
        EXPECT_EQ(p.samplesHigh, c.samplesHigh);
        EXPECT_EQ(p.points, c.points);
        EXPECT_FLOAT_EQ(p.interval, c.used);
        // In the summing modes the slots are the high and low 16 bits of one count, 15 * 65536 +
        // 8628 = 991668. In the averaging modes the low slot holds the count and the high slot its
        // power of two, 32 = 2^5, while p.samples stays 1.
        const bool sums = c.mode == 4 || c.mode == 5 || c.mode >= 23;
        EXPECT_FLOAT_EQ(p.samples, sums ? static_cast<float>(c.samplesHigh * 65536LL + c.samplesLow) : 1.0f);
        EXPECT_EQ(p.streamsWords, c.mode == 0 || c.mode == 1 || c.mode == 20 || c.mode == 21);
    }
}

TEST(TimeBase, AcAmperometryTakesTheIntervalAsEntered)
{
    engine::TimeBaseInput in;
    in.itGrid = false;
    in.sampleInterval = 5e-7f;
    in.runTime = 0.1f;
    EXPECT_FLOAT_EQ(engine::PlanTimeBase(in).interval, 1e-6f); // at least 1 us
    // The grid would have raised this entry to 0.00015 s, as the first table shows.
    in.sampleInterval = 0.00012f;
    EXPECT_FLOAT_EQ(engine::PlanTimeBase(in).interval, 0.00012f); // off the i-t grid
}

TEST(TimeBase, WholeLinePeriods)
{
    // 0.0996532 s is 4.98 periods of 20 ms; even with 0.01 added that is short of five, so four
    // remain.
    EXPECT_NEAR(engine::WholeLinePeriods(0.1 - 4 * 8.67e-5, 50), 0.08, 1e-8);
    EXPECT_NEAR(engine::WholeLinePeriods(0.015, 50), 0.015, 1e-12); // below one period: as it is
    EXPECT_NEAR(engine::WholeLinePeriods(0.0399, 50), 0.04, 1e-8);  // 1.995 periods + 0.01
}
