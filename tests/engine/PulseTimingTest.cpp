// The pure arithmetic of the pulse, staircase and square-wave runs: the read mode of a summed
// reading by its conversions, the staircase's points on its step grid and the square wave's read
// mode by frequency and port.
#include "engine/voltammetry/pulsetiming.h"

#include <gtest/gtest.h>

namespace {

// Checks timing calculations as plain functions, with no instrument or document involved. Most
// tests walk a constant table, pass each row to one engine function and compare the returned plan
// with the row's expected values. SCOPED_TRACE adds the row's description to a failure, and since
// the checks are EXPECTs, the remaining rows still run.
struct SumCase
{
    const char* what;
    double n;
    double mode3Below;
    int mode;
    // The number of conversions is count2 * 65536 + count1, so 70000 is expected as 4464 and 1,
    // and the limit 16776960 as 65280 and 255.
    int count1;
    int count2;
};
constexpr SumCase kSumCases[] = {
    { "a few conversions: a 24-bit sum", 100.7, 255, 3, 100, 0 },
    { "between 255 and 256: 32 bits for the pulses", 255.5, 255, 4, 255, 0 },
    { "between 255 and 256: 32 bits for the staircase too", 255.5, 256, 4, 255, 0 },
    { "exactly 255 below the pulses' bound keeps the dispatcher's count", 255, 255, 3, 1, 0 },
    { "5000 of a quarter period at 25 Hz", 5000, 256, 4, 5000, 0 },
    { "above 65535: 40 bits, split", 70000, 256, 5, 70000 - 65536, 1 },
    { "the 40-bit count is limited", 1e9, 256, 5, 16776960 & 0xFFFF, 16776960 >> 16 },
};

TEST(PulseTiming, SummedReadModeByConversions)
{
    for (const auto& c : kSumCases) {
        SCOPED_TRACE(c.what);
        const engine::SummedReadout r = engine::SummedReadMode(c.n, c.mode3Below);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.count1, c.count1);
        EXPECT_EQ(r.count2, c.count2);
        // The sample count must describe the conversions really summed, not the requested n: 100.7
        // gives 100, and 1e9 gives the limited 16776960.
        EXPECT_FLOAT_EQ(r.samples, static_cast<float>(c.count2 * 65536.0 + c.count1));
    }
}

struct StaircaseCase
{
    const char* what;
    float initE, finalE, incrE, segments;
    // Total is perSegment times segments. In the 10 V row, 10000 steps of 1 mV at 2 steps a point
    // give 5000 points a segment and 50000 over 10 segments.
    int perSegment, stepsPerPoint, total;
    // The last potential reached by whole steps: 166 steps of 3 mV cover 0.498 V, so the downward
    // row ends at 0.5 - 0.498 = 0.002 V.
    float finalOnGrid;
};
constexpr StaircaseCase kStaircaseCases[] = {
    { "0 to 0.5 V by 4 mV, two segments", 0, 0.5f, 0.004f, 2, 125, 1, 250, 0.5f },
    { "3 mV does not divide 0.5 V: Final E comes down to the grid", 0, 0.5f, 0.003f, 2, 166, 1, 332, 0.498f },
    { "downward", 0.5f, 0, 0.003f, 1, 166, 1, 166, 0.002f },
    { "100000 steps: every second one reported", -5, 5, 0.001f, 10, 5000, 2, 50000, 5 },
    { "three segments of 0.1 V steps", 0, 0.5f, 0.1f, 3, 5, 1, 15, 0.5f },
};

TEST(PulseTiming, StaircasePointsOnTheStepGrid)
{
    for (const auto& c : kStaircaseCases) {
        SCOPED_TRACE(c.what);
        const engine::StaircasePlan p = engine::PlanStaircase(c.initE, c.finalE, c.incrE, c.segments);
        EXPECT_EQ(p.perSegment, c.perSegment);
        EXPECT_EQ(p.stepsPerPoint, c.stepsPerPoint);
        EXPECT_EQ(p.total, c.total);
        EXPECT_NEAR(p.finalE, c.finalOnGrid, 1e-6);
        // The increment is a magnitude per reported point: it stays positive in the downward row
        // and doubles where every second step is reported.
        EXPECT_NEAR(p.increment, c.stepsPerPoint * c.incrE, 1e-9);
    }
    // A smaller limit (two channels in half the buffers) thins the points the same way.
    const engine::StaircasePlan half = engine::PlanStaircase(0, 0.5f, 0.001f, 2, 500);
    // Two steps a point would give 250 points a segment, 500 in all, which is the limit itself;
    // the expected plan goes on to three, with 166 a segment and 332 in all.
    EXPECT_EQ(half.stepsPerPoint, 3);
    EXPECT_EQ(half.total, 332);
}

TEST(PulseTiming, SquareWaveReadModeByFrequencyAndPort)
{
    struct Case
    {
        const char* what;
        double hz;
        int fastPort;
        int mode;
        // Conversions in a quarter period at 2 us each: 500 Hz gives 0.5 ms / 2 us = 250. For 1 Hz
        // the 125000 conversions exceed 16 bits, so this holds the low part, 59464. The zeros in
        // the rows of modes 0 and 1 are placeholders that are not compared.
        int count1;
        int channels = 1;
    };
    constexpr Case cases[] = {
        { "25 Hz: 5000 conversions a quarter period", 25, 0, 4, 5000 },
        { "500 Hz on the standard port: the instrument averages", 500, 0, 1, 0 },
        { "500 Hz on the fast port: 250 conversions summed", 500, 1, 3, 250 },
        { "1300 Hz on the fast port averages", 1300, 1, 1, 0 },
        { "above 20 kHz plain codes", 20001, 1, 0, 0 },
        { "1 Hz: 40-bit sums", 1, 0, 5, 125000 & 0xFFFF },
        { "two channels average above 100 Hz", 150, 0, 1, 0, 2 },
        { "two channels on the fast port average above 600 Hz", 700, 1, 1, 0, 2 },
        { "two channels on the fast port at 500 Hz: sums", 500, 1, 3, 250, 2 },
        { "two channels send plain codes above 10 kHz", 10001, 1, 0, 0, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::SquareWaveReadout r = engine::SquareWaveReadMode(c.hz, c.fastPort, 2e-6, c.channels);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.averaged, c.mode == 1);
        // Only modes 3 and up sum conversions, so the counts are compared for those alone.
        if (c.mode >= 3) {
            EXPECT_EQ(r.sums.count1, c.count1);
        }
    }
}

TEST(PulseTiming, PulsePointsAllowTheirSlack)
{
    // -0.2 to 0.2 V by 4 mV: 100 points; a window a whole number of steps within 0.001 of a step.
    EXPECT_EQ(engine::PulsePoints(-0.2f, 0.2f, 0.004f, 0.0001), 100);
    // A downward window must count the same as its upward mirror.
    EXPECT_EQ(engine::PulsePoints(0.2f, -0.2f, 0.004f, 0.0001), 100);
    // The window holds 99.9995 steps; the slack of 0.001 lets it count as 100 where plain
    // truncation would give 99.
    EXPECT_EQ(engine::PulsePoints(0, 0.0999995f, 0.001f, 0.001), 100);
    // An empty window gives zero points, so the initial potential is not counted as a point.
    EXPECT_EQ(engine::PulsePoints(0.1f, 0.1f, 0.001f, 0.001), 0);
}

} // namespace
