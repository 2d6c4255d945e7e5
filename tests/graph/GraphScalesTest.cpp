// Axis scales: steps, rounded ends, factors and prefixes, decimals, minor ticks and the
// numbers, for the ranges electrochemists plot and for ranges that cannot be scaled as given.
#include "GraphFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One row is one axis worked out from start to end. The first fields are copied into a fresh
// CGraphDraw, which computes the scale, the numbers and the finished title, and the remaining
// fields are what must come back. The rows mix ordinary ranges with flat, reversed, non-numeric
// and overflowing ones, so a change to the scaling rules usually shows up as a changed row here.
struct ScaleCase
{
    const char* what;
    // The range in data units, handed over exactly as written: it may be flat, reversed or not a
    // number, and the code under test has to cope.
    float min;
    float max;
    bool yAxis;
    // With 1 the power of ten moves into the unit as a prefix and goes in thousands: ±1e-6 A reads
    // ±10 with "1e-7A" at 0, but ±1000 with "nA" at 1.
    int engUnits;
    // Decides what the X axis carries, and with it the number format: 0..0.002 stays in volts with
    // four decimals for technique 0, but becomes 0..2 with "1e-3sec" for technique 11.
    int technique;
    int majors; ///< user count, 0 automatic
    float low;  ///< label units
    float high;
    float majorStep;
    // Counts intervals, not numbers: 10 majors put 11 numbers on the axis.
    int majorCount;
    int ticksPerMajor;
    // Rounded to the decimals shown, so they need not look evenly spaced. Five steps of 0.26 from
    // -0.299987 pass -0.04, 0.22, 0.48 and 0.74, which read 0, 0.2, 0.5 and 0.7; a value that
    // rounds to zero loses its sign and decimals. Y rows run from the top of the axis down.
    const char* labels; ///< the numbers drawn, blank-separated
    const char* title;
};

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// clang-format off
const ScaleCase kScaleCases[] = {
    // what; min, max, Y axis, eng units, technique, user majors;
    // low, high, major step, majors, ticks per major; numbers; title
    { "CV 0..1 V", 0, 1, false, 0, 0, 0,
      0, 1, 0.1f, 10, 5, "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0", "Potential / V" },
    { "crossing zero: 10 + 3 majors halve to 5 + 2 of twice the step", -0.3f, 1, false, 0, 0, 0,
      -0.4f, 1, 0.2f, 7, 4, "-0.4 -0.2 0 0.2 0.4 0.6 0.8 1.0", "Potential / V" },
    { "equal sides, factor in the title", -1e-6f, 1e-6f, true, 0, 0, 0,
      -10, 10, 2, 10, 4, "10.0 8.0 6.0 4.0 2.0 0 -2.0 -4.0 -6.0 -8.0 -10.0", "Current / 1e-7A" },
    { "equal sides, engineering prefix", -1e-6f, 1e-6f, true, 1, 0, 0,
      -1000, 1000, 200, 10, 4, "1000 800 600 400 200 0 -200 -400 -600 -800 -1000", "Current / nA" },
    { "millivolt sweep keeps volts with four decimals", 0, 0.002f, false, 0, 0, 0,
      0, 0.002f, 0.0002f, 10, 5, "0 0.0002 0.0004 0.0006 0.0008 0.0010 0.0012 0.0014 0.0016 0.0018 0.0020",
      "Potential / V" },
    { "short times carry a factor", 0, 0.002f, false, 0, 11, 0,
      0, 2, 0.2f, 10, 4, "0 0.2 0.4 0.6 0.8 1.0 1.2 1.4 1.6 1.8 2.0", "Time / 1e-3sec" },
    { "engineering X of a time axis", 0, 0.002f, false, 1, 11, 0,
      0, 2, 0.2f, 10, 4, "0 0.2 0.4 0.6 0.8 1.0 1.2 1.4 1.6 1.8 2.0", "Time / msec" },
    { "all negative range rounds outward", -0.83f, -0.21f, true, 0, 0, 0,
      -0.9f, -0.2f, 0.1f, 7, 5, "-0.20 -0.30 -0.40 -0.50 -0.60 -0.70 -0.80 -0.90", "Current / A" },
    { "large times", 1e6f, 3e6f, false, 0, 11, 0,
      1, 3, 0.2f, 10, 4, "1.0 1.2 1.4 1.6 1.8 2.0 2.2 2.4 2.6 2.8 3.0", "Time / 1e+6sec" },
    { "user majors: the upper end follows the rounded step", 0.1f, 0.7f, false, 0, 0, 4,
      0.100006f, 0.700006f, 0.15f, 4, 5, "0.10 0.25 0.40 0.55 0.70", "Potential / V" },
    { "user majors across zero", -0.3f, 1, false, 0, 0, 5,
      -0.299987f, 1.000013f, 0.26f, 5, 4, "-0.3 0 0.2 0.5 0.7 1.0", "Potential / V" },
    { "flat range is widened by 1 %", 0.5f, 0.5f, false, 0, 0, 0,
      0.495f, 0.505f, 0.001f, 10, 3, "0.495 0.496 0.497 0.498 0.499 0.500 0.501 0.502 0.503 0.504 0.505",
      "Potential / V" },
    { "flat range at zero spans 0.01 each way", 0, 0, true, 0, 0, 0,
      -10, 10, 2, 10, 4, "10.0 8.0 6.0 4.0 2.0 0 -2.0 -4.0 -6.0 -8.0 -10.0", "Current / 1e-3A" },
    { "ends in the wrong order are swapped", 1, 0, false, 0, 0, 0,
      0, 1, 0.1f, 10, 5, "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0", "Potential / V" },
    { "not a number falls back to 0..1", kNan, 1, true, 0, 0, 0,
      0, 1, 0.1f, 10, 5, "1.0 0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.2 0.1 0", "Current / A" },
    { "a span beyond the float range falls back to 0..1", -3e38f, 3e38f, true, 0, 0, 0,
      0, 1, 0.1f, 10, 5, "1.0 0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.2 0.1 0", "Current / A" },
};
// clang-format on

bool Near(float a, float b)
{
    // Absolute up to 1 and relative above: an expected 200 allows 0.002, while an expected 0.0002
    // still allows 0.00001. The expected value goes second because it sets the tolerance. A NaN on
    // either side makes the comparison false, so the check fails.
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
}

// Strings together the drawn numbers in the order AxisLabels returns them, so one comparison
// covers their text, their order and which of them are left out.
std::string Join(const std::vector<CAxisLabel>& labels)
{
    std::string text;
    for (const auto& label : labels) {
        if (!label.m_bDrawn)
            continue;
        // The blank depends on the text collected so far, not on the index, so skipped labels at
        // the front leave no leading blank.
        text += (text.empty() ? "" : " ") + label.m_strText;
    }
    return text;
}

} // namespace

TEST(AxisScale, ChoosesReadableScales)
{
    for (const auto& c : kScaleCases) {
        SCOPED_TRACE(c.what);
        // A new graph for each row, so that no setting of one row reaches the next.
        CGraphDraw g;
        g.m_iTechnique = c.technique;
        if (c.yAxis) {
            g.m_fYMin = c.min;
            g.m_fYMax = c.max;
            g.m_iYEngUnits = c.engUnits;
            g.m_iYMajors = c.majors;
        } else {
            g.m_fXMin = c.min;
            g.m_fXMax = c.max;
            g.m_iXEngUnits = c.engUnits;
            g.m_iXMajors = c.majors;
        }
        // Has to run before CompleteTitle below, which is given the title and unit strings that
        // this call fills in.
        g.SetAxisTitles();
        const CAxisScale s = g.ComputeAxisScale(c.yAxis);
        EXPECT_TRUE(Near(s.m_fLow, c.low)) << s.m_fLow;
        EXPECT_TRUE(Near(s.m_fHigh, c.high)) << s.m_fHigh;
        EXPECT_TRUE(Near(s.m_fMajorStep, c.majorStep)) << s.m_fMajorStep;
        EXPECT_EQ(s.m_iMajors, c.majorCount);
        EXPECT_EQ(s.m_iTicksPerMajor, c.ticksPerMajor);
        // Ticks are counted over the whole axis: 0..1 V has 10 majors of 5 ticks, 50 in all, each
        // 0.02 wide.
        EXPECT_EQ(s.m_iTicks, c.majorCount * c.ticksPerMajor);
        EXPECT_TRUE(Near(s.m_fStep * static_cast<float>(s.m_iTicksPerMajor), s.m_fMajorStep));
        // The data-unit ends are the label ends times the factor, moved out onto the given
        // range where they would fall a rounding inside it.
        const float span = (s.m_fHigh - s.m_fLow) * s.m_fFactor;
        // The tolerance is a share of the span, because a fixed one would mean nothing for small
        // currents: ±1e-6 A spans 2e-6 and allows 4e-11. It must leave room for the move outward:
        // in the row from 0.1 to 0.7 the low label end is 0.100006, so the data end shifts by
        // 0.000006, within the 0.000012 allowed.
        EXPECT_NEAR(s.m_fDataMin, s.m_fLow * s.m_fFactor, 2e-5f * span);
        EXPECT_NEAR(s.m_fDataMax, s.m_fHigh * s.m_fFactor, 2e-5f * span);
        // A fallback scale may show another range than the one given, as 0..1 does for ±3e38, and
        // a NaN end would fail either comparison. Otherwise the axis must enclose the range; min
        // and max are taken here because a row may give its ends reversed.
        if (!s.m_bFallback) {
            EXPECT_LE(s.m_fDataMin, std::min(c.min, c.max));
            EXPECT_GE(s.m_fDataMax, std::max(c.min, c.max));
        }
        EXPECT_EQ(Join(g.AxisLabels(s, c.yAxis)), c.labels);
        const std::string title =
            c.yAxis ? g.CompleteTitle(g.m_strYTitle, g.m_strYUnit, s) : g.CompleteTitle(g.m_strXTitle, g.m_strXUnit, s);
        EXPECT_EQ(title, c.title);
    }
}

TEST(AxisScale, FallbackIsFlaggedAndUserCountsGiveWayBeforeTheRange)
{
    CGraphDraw g;
    g.m_fXMin = 0.5f;
    g.m_fXMax = 0.5f;
    // A flat range counts as a fallback even though it still gets a scale around its value, here
    // 0.495 to 0.505.
    EXPECT_TRUE(g.ComputeAxisScale(false).m_bFallback);
    // The flag belongs to the returned scale, so a usable range on the same graph is clear of it
    // again.
    g.m_fXMax = 0.6f;
    EXPECT_FALSE(g.ComputeAxisScale(false).m_bFallback);

    // More ticks than the canvas has units: the range stays, the counts become automatic.
    g.m_iXMajors = 2000000;
    // With one tick more than minors in each major, the product is about 4e12, far beyond a 32-bit
    // int, so the limit has to be applied without forming it as an int.
    g.m_iXMinors = 2000000;
    const CAxisScale s = g.ComputeAxisScale(false);
    EXPECT_TRUE(s.m_bFallback);
    EXPECT_TRUE(Near(s.m_fLow, 0.5f));
    EXPECT_TRUE(Near(s.m_fHigh, 0.6f));
    // The automatic choice for 0.5 to 0.6: ten steps of 0.01.
    EXPECT_EQ(s.m_iMajors, 10);

    // Negative counts (never offered by the dialogs) count as automatic.
    g.m_iXMajors = -3;
    g.m_iXMinors = -1;
    EXPECT_EQ(g.ComputeAxisScale(false).m_iMajors, 10);
    // Negative counts are simply read as automatic, so unlike the oversized ones above they do not
    // raise the flag.
    EXPECT_FALSE(g.ComputeAxisScale(false).m_bFallback);
}

TEST(AxisScale, UserMinorCountSetsTicksPerMajor)
{
    CGraphDraw g;
    g.m_iXMinors = 3;
    const CAxisScale s = g.ComputeAxisScale(false);
    // The user gives the marks between two majors, and three marks cut the interval into four
    // ticks. The ten automatic majors then make 40.
    EXPECT_EQ(s.m_iTicksPerMajor, 4);
    EXPECT_EQ(s.m_iTicks, 40);
}

// ChooseMajorStep returns the number of majors and writes the step through its second argument. Up
// to the span 1999, the two multiplied reach the span: 13 gets 7 steps of 2, which is 14. A span
// below 1 is not refined, so 0.5 also gets ten steps of 0.1.
TEST(AxisScale, MajorStepTableBounds)
{
    struct Case
    {
        float span;
        float step;
        int majors;
    };
    // A span equal to a bound belongs to the lower row; the tolerance grows with the bound.
    // (1.2f itself lies above 1.2 by more than the tolerance and takes the next row.)
    const Case cases[] = {
        { 0.5f, 0.1f, 10 }, { 1.0f, 0.1f, 10 }, { 1.0001f, 0.2f, 6 }, { 1.19f, 0.2f, 6 }, { 1.2f, 0.2f, 7 },
        { 2.05f, 0.3f, 7 }, { 3.3f, 0.4f, 9 },  { 3.6f, 0.5f, 8 },    { 5.5f, 1, 6 },     { 10, 1, 10 },
        { 11.5f, 1, 12 },   { 13, 2, 7 },       { 20.5f, 3, 7 },      { 55, 10, 6 },      { 130, 20, 7 },
        { 205, 30, 7 },     { 999, 100, 10 },   { 1150, 100, 12 },    { 1300, 200, 7 },   { 1999, 200, 10 },
        { 2500, 300, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        // Starts at a value that no row expects, so a step left unwritten fails the check.
        float step = 0;
        EXPECT_EQ(CGraphDraw::ChooseMajorStep(c.span, step), c.majors);
        EXPECT_FLOAT_EQ(step, c.step);
    }
}

TEST(AxisScale, StepArithmetic)
{
    // Counts go up to a whole number and, when larger, to a round one: 25 becomes 30 and 250
    // becomes 300. The result stays within bounds at both ends, 2000 for 5000 steps and 1 for a
    // negative span.
    EXPECT_EQ(CGraphDraw::CountSteps(2.99987f, 1), 3);
    EXPECT_EQ(CGraphDraw::CountSteps(25, 1), 30);
    EXPECT_EQ(CGraphDraw::CountSteps(250, 1), 300);
    EXPECT_EQ(CGraphDraw::CountSteps(5000, 1), 2000);
    EXPECT_EQ(CGraphDraw::CountSteps(-0.5f, 1), 1);

    EXPECT_FLOAT_EQ(CGraphDraw::RoundStepUp(0.15f), 0.15f);
    EXPECT_FLOAT_EQ(CGraphDraw::RoundStepUp(0.1234f), 0.13f);
    EXPECT_FLOAT_EQ(CGraphDraw::RoundStepUp(26.01f), 26.0f); // an excess below 0.002 of the mantissa
    // The mantissa 2.603 exceeds 2.6 by 0.003, more than the 0.002 forgiven above, so it goes up
    // to 2.7. Steps keep two significant digits.
    EXPECT_FLOAT_EQ(CGraphDraw::RoundStepUp(260.3f), 270.0f);

    // With 0 the factor is the power of ten at or below the value; with 1 it is the power of a
    // thousand, so 0.5 counts as 500 thousandths and gets 0.001.
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(0.5f, 0), 0.1f);
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(0.5f, 1), 0.001f);
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(50, 1), 1);
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(5000, 1), 1000);
    // The normalisation cannot end for 0 or an infinity: they count as 1.
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(0, 0), 1);
    EXPECT_FLOAT_EQ(CGraphDraw::PowerFactor(std::numeric_limits<float>::infinity(), 1), 1);
    EXPECT_FLOAT_EQ(CGraphDraw::RoundStepUp(0), 0);
}

TEST(AxisScale, UnitPrefixes)
{
    struct Case
    {
        float value;
        const char* prefix; ///< nullptr: the prefix is kept
    };
    // The float nearest to 1e-6 lies just below it, which is why that row expects "n" and not "u".
    // Values too small for "f" or too large for "T" get nullptr, as does zero.
    const Case cases[] = {
        { 0.5f, "m" },       { 2e-5f, "u" }, { 1e-6f, "n" },     { 3e-10f, "p" },   { 4e-14f, "f" },
        { 1e-17f, nullptr }, { 5.0f, "" },   { 500.0f, "" },     { 2e3f, "k" },     { 2e7f, "M" },
        { 2e9f, "G" },       { 5e13f, "T" }, { 5e16f, nullptr }, { 0.0f, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The other end has the opposite sign and half the size. Both lie within the same prefix
        // in each row, so the expectation does not depend on which end decides.
        const char* prefix = CGraphDraw::UnitPrefix(c.value, -c.value / 2);
        // Tests the pointer, not the text: the empty prefix of 5.0 is a real answer and goes to
        // the string comparison.
        if (c.prefix)
            EXPECT_STREQ(prefix, c.prefix);
        else
            EXPECT_EQ(prefix, nullptr);
    }
}

TEST(AxisScale, LongXNumbersLoseAZeroAndEveryOtherNumber)
{
    CGraphDraw g;
    // Floats near 1000 lie about 0.00006 apart, so these ends are really about 1000.00098 and
    // 1000.00299, and the scale is built from those.
    g.m_fXMin = 1000.001f;
    g.m_fXMax = 1000.003f;
    const CAxisScale s = g.ComputeAxisScale(false);
    const std::vector<CAxisLabel> labels = g.AxisLabels(s, false);
    // Suppressed numbers stay in the list with m_bDrawn cleared, so all nine are counted although
    // five are drawn. The assertion also guards the index 4 below.
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[4].m_strText, "1000.002"); // "1000.0020" without its last zero
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i].m_bDrawn, i % 2 == 0) << i;

    // Y numbers are all drawn as formatted.
    g.m_fYMin = 1000.001f;
    g.m_fYMax = 1000.003f;
    int longest = 0;
    const std::vector<CAxisLabel> y = g.AxisLabels(g.ComputeAxisScale(true), true, &longest);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](const CAxisLabel& l) { return l.m_bDrawn; }));
    // The optional third argument receives the length of the longest number: "1000.0020" has nine
    // characters, its last zero kept.
    EXPECT_EQ(longest, 9);
}

// The list normally starts at the low end for X and at the high end for Y, as the table above
// shows; reversing swaps both. X uses the graph's default range here.
TEST(AxisScale, ReversedAxesCountTheirNumbersFromTheOtherEnd)
{
    CGraphDraw g;
    g.m_bXReverse = 1;
    g.m_bYReverse = 1;
    g.m_fYMin = 0;
    g.m_fYMax = 1;
    EXPECT_EQ(g.AxisLabels(g.ComputeAxisScale(false), false).front().m_strText, "1.0");
    EXPECT_EQ(g.AxisLabels(g.ComputeAxisScale(true), true).front().m_strText, "0");
}

TEST(AxisScale, AnyRangeGivesAUsableScale)
{
    // Ranges over the whole float scale, both signs, flat and reversed, with and without user
    // counts: every scale ends and has finite ends in order and a bounded number of ticks.
    std::uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The multiplication wraps modulo 2^32 by design. The low bits of such a generator repeat
        // quickly, the lowest merely alternating, so they are dropped before the callers take
        // remainders.
        return seed >> 8;
    };
    const auto value = [&]() {
        const float mantissa = static_cast<float>(next() % 20000) / 1000.0f - 10.0f;
        // From -45 to 34, halved below, so the powers run from 10^-22.5 to 10^17. The mantissa
        // lies between -10 and 9.999 and can be zero.
        const int exponent = static_cast<int>(next() % 80) - 45;
        return mantissa * std::pow(10.0f, static_cast<float>(exponent) / 2);
    };
    for (int i = 0; i < 4000; ++i) {
        CGraphDraw g;
        const bool y = i % 2 == 1;
        float a = value();
        float b = i % 7 == 0 ? a : value();
        // For a nonzero value this lands one or two representable floats farther from zero, the
        // narrowest range that is not flat; for a negative one the ends are also reversed.
        if (i % 11 == 0)
            b = a + a * 1e-7f;
        g.m_fXMin = g.m_fYMin = a;
        g.m_fXMax = g.m_fYMax = b;
        g.m_iXEngUnits = g.m_iYEngUnits = i % 3 == 0 ? 1 : 0;
        // The divisors in this loop share no factor, so the special cases also meet each other;
        // the first pass combines a zero or near-zero span with engineering units and user counts.
        // A drawn 0 again means automatic.
        g.m_iXMajors = g.m_iYMajors = i % 5 == 0 ? static_cast<int>(next() % 21) : 0;
        g.m_iXMinors = g.m_iYMinors = i % 13 == 0 ? static_cast<int>(next() % 21) : 0;
        g.m_iTechnique = static_cast<int>(next() % 47);
        const CAxisScale s = g.ComputeAxisScale(y);
        SCOPED_TRACE(testing::Message() << a << " .. " << b);
        ASSERT_TRUE(std::isfinite(s.m_fLow) && std::isfinite(s.m_fHigh) && std::isfinite(s.m_fStep));
        ASSERT_LT(s.m_fLow, s.m_fHigh);
        // Unlike the label ends, the data ends may coincide.
        ASSERT_LE(s.m_fDataMin, s.m_fDataMax);
        ASSERT_GT(s.m_fStep, 0.0f);
        ASSERT_GE(s.m_iTicks, 1);
        // User counts reach at most 20 majors of 21 ticks here, 420 in all, so this bound leaves
        // ample room.
        ASSERT_LE(s.m_iTicks, 10000);
        ASSERT_FALSE(g.AxisLabels(s, y).empty());
    }
}
