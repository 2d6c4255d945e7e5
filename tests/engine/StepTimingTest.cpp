// The step settings of chronoamperometry and chronocoulometry: the working interval on the timer's
// grid, the pulse width in whole intervals, the steps that fit the point budget, the point counts
// and the read modes of one and two channels.
#include "engine/voltammetry/steptiming.h"

#include <gtest/gtest.h>

using engine::ComputeStepTiming;
using engine::StepInput;

namespace {

// Sets limits wide enough that short runs never meet them, so a row tests the budget only with a
// long run or by lowering a limit itself. Charge, integrator and channels keep the defaults of
// StepInput.
StepInput StepsStepTiming(float steps, float width, float interval)
{
    StepInput in;
    in.segments = steps;
    in.pulseWidth = width;
    in.timeInterval = interval;
    in.systemDataLength = 256000;
    in.bufferedLimit = 262120;
    in.capacity = 262144;
    return in;
}

// The integrator flag decides whether the interval may be refined: without it 10 ms steps asked at
// 1 ms run at 0.1 ms to reach 100 points, with it they keep their 10 points.
StepInput Charge(float steps, float width, float interval, bool integrator)
{
    StepInput in = StepsStepTiming(steps, width, interval);
    in.charge = true;
    in.integrator = integrator;
    return in;
}

} // namespace

TEST(StepTiming, IntervalWidthAndPoints)
{
    struct Case
    {
        const char* what;
        StepInput in;
        float interval;
        float width;
        float steps;
        int perStep;
        int points;
    };
    // The interval is settled first; the width then becomes whole intervals, and the points are
    // steps times points a step. 0.25 s at 0.0123 s holds 20 whole intervals, so the width shrinks
    // to 0.246 s. With two steps the same request would give only 20 points each, so the interval
    // drops to 0.25 / 100 = 0.0025 s. Forty steps of 10 s at 1 ms would be 400000 points, over the
    // 256000 allowed, so 2 ms is used and 200000 remain.
    const Case kCases[] = {
        { "three steps of 0.25 s at 0.0123 s: no grid above 10 ms, 20 points a step",
          StepsStepTiming(3, 0.25f, 0.0123f),
          0.0123f,
          0.246f,
          3,
          20,
          60 },
        { "two steps keep 100 points each", StepsStepTiming(2, 0.25f, 0.0123f), 0.0025f, 0.25f, 2, 100, 200 },
        { "the usual run: 250 points a step", StepsStepTiming(2, 0.25f, 0.001f), 0.001f, 0.25f, 2, 250, 500 },
        { "1e-7 s on one step of 10 us: the 0.4 us floor", StepsStepTiming(1, 1e-5f, 1e-7f), 4e-7f, 1e-5f, 1, 25, 25 },
        { "5 steps at 0.59 us fit 1000 points, at the 0.4 us they run at only 4 fit",
          [] {
              // The steps have to be counted at the interval really used: 0.1 ms / 0.4 us is 250
              // points a step, and 1000 places hold four such steps.
              StepInput in = StepsStepTiming(5, 1e-4f, 5.9e-7f);
              in.capacity = 1000;
              return in;
          }(),
          4e-7f,
          1e-4f,
          4,
          250,
          1000 },
        { "a run beyond the budget: the interval goes up to fit", StepsStepTiming(40, 10, 0.001f), 0.002f, 10, 40, 5000, 200000 },
        { "chronocoulometry, software integration: 100 points a step",
          Charge(2, 0.01f, 1e-3f, false),
          1e-4f,
          0.01f,
          2,
          100,
          200 },
        { "chronocoulometry on the integrator: as asked", Charge(2, 0.01f, 1e-3f, true), 1e-3f, 0.01f, 2, 10, 20 },
        { "chronocoulometry: whole microseconds from 1 us", Charge(3, 1e-4f, 7e-7f, true), 1e-6f, 1e-4f, 3, 100, 300 },
        { "chronocoulometry keeps half the budget free", Charge(20, 10, 0.001f, false), 0.002f, 10, 20, 5000, 100000 },
        { "two channels: each point takes two places",
          [] {
              // 200000 points at 1 ms would take 400000 places; at 2 ms the 100000 points take
              // 200000 and fit.
              StepInput in = StepsStepTiming(20, 10, 0.001f);
              in.channels = 2;
              return in;
          }(),
          0.002f,
          10,
          20,
          5000,
          100000 },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto t = ComputeStepTiming(c.in);
        EXPECT_FLOAT_EQ(t.sampleInterval, c.interval);
        EXPECT_NEAR(t.pulseWidth, c.width, c.width * 1e-5);
        EXPECT_FLOAT_EQ(t.segments, c.steps);
        EXPECT_EQ(t.pointsPerStep, c.perStep);
        EXPECT_EQ(t.points, c.points);
    }
}

TEST(StepTiming, ReadModesAndCounts)
{
    struct Case
    {
        const char* what;
        int channels;
        float interval;
        int mode;
        // The two counts change meaning with the mode. For averaged codes count2 is the power of
        // two of count1 (32 and 5, 64 and 6). For sums they are the low and high 16 bits of the
        // conversions: 99783 = 1 x 65536 + 34247.
        int count1;
        int count2;
        float samples;
    };
    constexpr Case kCases[] = {
        { "below 8 us: single codes", 1, 4e-6f, 0, 1, 0, 0 },
        { "faster than the line: averaged codes kept by the instrument", 1, 1e-4f, 1, 32, 5, 0 },
        { "below 1 ms: averaged codes as they come", 1, 5e-4f, 2, 64, 6, 0 },
        { "1 ms: a 32-bit sum of 326 conversions", 1, 1e-3f, 4, 326, 0, 326 },
        { "0.2 s: a 40-bit sum", 1, 0.2f, 5, 99783 - 65536, 1, 99783 },
        { "two channels below 10 us", 2, 4e-6f, 20, 1, 0, 0 },
        { "two channels, faster than twice the line", 2, 2e-4f, 21, 64, 6, 0 },
        { "two channels below 2 ms", 2, 1e-3f, 22, 64, 6, 0 },
        { "two channels at 10 ms: 32-bit sums", 2, 0.01f, 24, 4653, 0, 4653 },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A thousand points a step: within every budget.
        StepInput in = StepsStepTiming(3, c.interval * 1000, c.interval);
        in.channels = c.channels;
        const auto t = ComputeStepTiming(in);
        // The mode follows from the interval, so a changed interval would make the checks below
        // meaningless. A failure here ends the whole test, later rows included.
        ASSERT_FLOAT_EQ(t.sampleInterval, c.interval);
        EXPECT_EQ(t.mode, c.mode);
        EXPECT_EQ(t.count1, c.count1);
        EXPECT_EQ(t.count2, c.count2);
        EXPECT_FLOAT_EQ(t.samplesPerPoint, c.samples);
        // The last digit of a sum mode is its size in bytes, 4 for 32 bits and 5 for 40, with one
        // channel or two (24 gives 4). The code modes, ending in 0 to 2, take 2 bytes.
        EXPECT_EQ(engine::StepReadingBytes(t.mode), c.mode % 10 >= 3 ? c.mode % 10 : 2);
    }
}
