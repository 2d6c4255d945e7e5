// How an impedance measurement chooses its current range: the gain-stage split by band and
// amplitude with the most sensitive range allowed, the potential gain, the filter and its
// settling wait, and the range search's decisions on a signal's extremes.
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/gainstages.h"
#include "engine/impedance/rangesearch.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine::imp;

namespace {

// Checks the range choice with plain function calls, without a run or an instrument. Tables of
// inputs go row by row through the gain-stage, potential-gain, filter and decision functions, and
// the last test feeds each decision's next state back in until it stops asking for a retry. Text
// packs a split into one string, range first and then the three stages, so a failed row shows both
// splits whole: range 4 with stages 1, 1 and 0 reads 4:110.
std::string Text(const GainSplit& s)
{
    return std::to_string(s.range) + ":" + std::to_string(s.g0) + std::to_string(s.g1) + std::to_string(s.g2);
}

} // namespace

TEST(ImpedanceRanges, SweepGainStages)
{
    struct Case
    {
        const char* what;
        int index;
        float f;
        // The top frequency of the sweep moves the band even when f stays the same: 200 kHz at 0.1
        // V gives 4:010 with a top of 100 kHz and 4:001 with one of 5 kHz.
        float high;
        // Single precision decides the rows typed on a bound: 0.0015f is stored slightly above
        // 0.0015 and 0.015f slightly below 0.015.
        float amplitude;
        // Ceiling of the chosen range, the M of the labels: index 8 with M = 4 comes back as range
        // 4.
        int maxRange;
        const char* split;
    };
    const Case cases[] = {
        { "index 0 in band A", 0, 2e5f, 3e5f, 0.01f, 9, "0:000" },
        { "index 1 in band I", 1, 0.001f, 3e5f, 0.01f, 9, "1:000" },
        { "99900 Hz is band B", 6, 99900.0f, 3e5f, 0.01f, 9, "4:110" },
        { "above 99900 Hz band A2", 5, 99900.01f, 3e5f, 0.01f, 9, "3:110" },
        { "band A1 at 1.5 mV or less", 5, 2e5f, 3e5f, 0.001f, 9, "2:111" },
        { "0.0015 V typed is stored above 1.5 mV: A2", 5, 2e5f, 3e5f, 0.0015f, 9, "3:110" },
        { "0.0015 V typed is stored above 1.5 mV: B2", 4, 20000.0f, 3e5f, 0.0015f, 9, "3:010" },
        { "0.0014999 V is B1", 4, 20000.0f, 3e5f, 0.0014999f, 9, "2:110" },
        { "0.015 V typed is stored below 15 mV: B2", 5, 20000.0f, 3e5f, 0.015f, 9, "3:110" },
        { "0.0150001 V is B3", 5, 20000.0f, 3e5f, 0.0150001f, 9, "4:010" },
        { "0.15 V typed is stored above 0.15 V: B4", 5, 20000.0f, 3e5f, 0.15f, 9, "3:110" },
        { "0.1499999 V is B3", 5, 20000.0f, 3e5f, 0.1499999f, 9, "4:010" },
        { "200 kHz in a sweep from 100 kHz: band B", 5, 2e5f, 1e5f, 0.1f, 9, "4:010" },
        { "200 kHz in a sweep from 5 kHz: band C", 5, 2e5f, 5000.0f, 0.1f, 9, "4:001" },
        { "index 8, band C, M = 4", 8, 5000.0f, 1e4f, 0.01f, 4, "4:111" },
        { "index 10, band F, M = 5", 10, 5.0f, 10.0f, 0.01f, 5, "5:011" },
        { "index 6, band D, M = 2", 6, 500.0f, 1000.0f, 0.01f, 2, "2:011" },
        { "index 12, band B2, M = 9 at 20 kHz", 12, 20000.0f, 1e5f, 0.01f, 9, "9:110" },
        { "index 12 in band I", 12, 0.001f, 1.0f, 0.01f, 9, "9:111" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The top frequency comes before f here, the reverse of the table's columns; both are
        // floats, so swapping them would compile and test another band.
        const GainContext context{ c.high, c.f, c.amplitude, c.maxRange };
        EXPECT_EQ(Text(ImpedanceGainStages(c.index, c.f, context)), c.split);
    }
}

TEST(ImpedanceRanges, MultiSineGainStages)
{
    EXPECT_EQ(Text(MultiSineGainStages(5, 10000.1f)), "4:001") << "10000.1 Hz is the column above 1000.1 Hz";
    EXPECT_EQ(Text(MultiSineGainStages(5, 10000.2f)), "3:110");
    EXPECT_EQ(Text(MultiSineGainStages(11, 1.0f)), "9:011");
    EXPECT_EQ(Text(MultiSineGainStages(1, 1e5f)), "1:000");
    // The sum is 102: 6 stays below 16, so it cannot overlap the three stage bits, of which 16 is
    // clear and 32 and 64 are set.
    EXPECT_EQ(MultiSineGainStages(8, 50.0f).SwitchWord(), 6 + 16 * 0 + 32 * 1 + 64 * 1);
}

TEST(ImpedanceRanges, PotentialGainAndFilter)
{
    struct Gain
    {
        float amplitude;
        float f;
        float gain;
    };
    // The bound between the gains depends on frequency: at 20 kHz 7.1 mV already drops to 10,
    // while at 5 kHz 10.6 mV keeps 100.
    for (const Gain& c : { Gain{ 0.005f, 20000, 100 },
                           Gain{ 0.0071f, 20000, 10 },
                           Gain{ 0.106f, 20000, 10 },
                           Gain{ 0.2f, 20000, 1 },
                           Gain{ 0.0106f, 5000, 100 } }) {
        SCOPED_TRACE(c.amplitude);
        EXPECT_EQ(GainForAmplitude(c.amplitude, c.f, false).gain, c.gain);
    }
    // Seven times 5 mV is 35 mV, which lies between the 7.1 mV and 106 mV rows that both give 10.
    EXPECT_EQ(GainForAmplitude(0.005f, 20000, true).gain, 10) << "the multi-sine sum is seven times larger";
    const PotentialGain g = GainForAmplitude(0.005f, 20000, false);
    EXPECT_EQ(g.s1, 1);
    EXPECT_EQ(g.s2, 1);

    // At 0.005 Hz the band is 10, one more for impedance from range 6: code 5 at range 6 and
    // 2 at range 9, both settling 300 ms; at 10 uHz code 5 at range 9 and 300 s.
    EXPECT_EQ(FilterBand(0.005f), 10);
    // The code here is band less range, 11 - 6 = 5 and 11 - 9 = 2. The settling time is asked for
    // by code plus range, which is 11 both times, hence the same 300 ms.
    EXPECT_EQ(FilterCode(11, 6), 5);
    EXPECT_EQ(FilterSettleMs(5 + 6), 300);
    EXPECT_EQ(FilterCode(11, 9), 2);
    EXPECT_EQ(FilterSettleMs(2 + 9), 300);
    EXPECT_EQ(FilterBand(0.00001f), 13);
    EXPECT_EQ(FilterCode(14, 9), 5);
    EXPECT_EQ(FilterSettleMs(14), 300000);
    EXPECT_EQ(FilterBand(500000.0f), 2);
    // 2 - 3 would be -1, so the code is held at 0; the settling time is then that of 0 + 3 = 3,
    // not of band 2.
    EXPECT_EQ(FilterCode(2, 3), 0);
    EXPECT_EQ(FilterSettleMs(3), 5);
    EXPECT_EQ(FilterBand(333.0f), 6) << "a frequency on a bound belongs to the lower band";

    EXPECT_EQ(OffsetFilterCode(-2, 3), 0);
    EXPECT_EQ(OffsetFilterCode(-1, 0), 4);
    EXPECT_EQ(OffsetFilterCode(2, 0), 6);
}

namespace {

// Members not set here keep RangeState's defaults. A fixed of 0 means no fixed range, so a fixed
// range is held as its index plus one: index 0 is 1.
RangeState At(int decade, int range, int fixed = 0)
{
    RangeState s;
    s.decade = decade;
    s.range = range;
    s.fixed = fixed;
    return s;
}

} // namespace

TEST(ImpedanceRanges, SearchDecisions)
{
    struct Case
    {
        const char* what;
        RangeState state;
        RangeStage stage;
        // Both the spread and the level of the extremes count: 0.15 to -0.15 and 0.9 to 0.6 are
        // each 0.3 V p-p, yet in decade 4 only the first moves the range up.
        float high;
        float low;
        RangeAction action;
        int range;
        int fixed;
        // In these rows a retry by a single step adds one, while the jumps by 3 and 2 in decade 6
        // leave the count at 0.
        int adjustments;
        bool raiseNext;
    };
    const auto T = RangeStage::Trial;
    const auto C = RangeStage::Check;
    // An overload in the check treats a fixed range in two ways. In decade 0, range 4 with fixed 5
    // becomes 3 with 4, the pair staying one apart, and is measured; in decade 1, range 3 with
    // fixed 2 becomes range 2, fixed stays 2 and a search follows.
    const Case cases[] = {
        { "decade 0: 0.1 V p-p within 0.28 V raises", At(0, 3), T, 0.05f, -0.05f, RangeAction::Retry, 4, 0, 1, false },
        { "decade 0: at rmax the point is measured", At(0, 4), T, 0.05f, -0.05f, RangeAction::Measure, 4, 0, 0, false },
        { "decade 0: large enough", At(0, 3), T, 0.15f, -0.15f, RangeAction::Measure, 3, 0, 0, false },
        { "decade 0: overload lowers", At(0, 3), T, 0.9f, -0.1f, RangeAction::Retry, 2, 0, 1, false },
        { "decade 0: fixed 5, overload in the check",
          At(0, 4, 5),
          C,
          2.1f,
          -0.1f,
          RangeAction::Measure,
          3,
          4,
          1,
          false },
        { "decade 1: check overload with F = 2 searches",
          At(1, 3, 2),
          C,
          2.3f,
          0.0f,
          RangeAction::Search,
          2,
          2,
          1,
          false },
        { "decade 3: 0.5 V p-p in the first trial", At(3, 3), T, 0.25f, -0.25f, RangeAction::Accept, 3, 0, 0, false },
        { "decade 3: overload at r = 1 measures", At(3, 1), T, 2.5f, 0.0f, RangeAction::Measure, 1, 0, 0, false },
        { "decade 4: 0.3 V p-p within 0.8 V", At(4, 3), T, 0.15f, -0.15f, RangeAction::Accept, 4, 0, 0, true },
        { "decade 4: nearly full beyond 0.8 V", At(4, 3), T, 0.9f, 0.6f, RangeAction::Accept, 3, 0, 0, false },
        { "decade 6: 5 mV p-p within 4 mV jumps 3",
          At(6, 3),
          T,
          0.0025f,
          -0.0025f,
          RangeAction::Retry,
          6,
          0,
          0,
          false },
        { "decade 6: 50 mV p-p within 80 mV jumps 2",
          At(6, 3),
          T,
          0.025f,
          -0.025f,
          RangeAction::Retry,
          5,
          0,
          0,
          false },
        { "exactly 0.256f p-p, the single-precision 0.32 x 0.8, is not nearly full",
          At(4, 3),
          T,
          0.256f,
          0.0f,
          RangeAction::Retry,
          4,
          0,
          1,
          false },
        { "exactly 0.32 V p-p falls through and raises",
          At(4, 3),
          T,
          0.16f,
          -0.16f,
          RangeAction::Retry,
          4,
          0,
          1,
          false },
        { "correlation with a fixed range", At(5, 3, 4), T, 0.01f, 0.0f, RangeAction::Accept, 3, 4, 0, false },
        { "too large a correlation signal", At(7, 5), T, 3.0f, -3.0f, RangeAction::Retry, 4, 0, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RangeDecision d = DecideRange(c.state, c.stage, c.high, c.low);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.next.range, c.range);
        EXPECT_EQ(d.next.fixed, c.fixed);
        EXPECT_EQ(d.next.adjustments, c.adjustments);
        EXPECT_EQ(d.raiseNextPoint, c.raiseNext);
    }
}

TEST(ImpedanceRanges, SearchStaysWithinItsRanges)
{
    // A tiny signal never lifts the range past the decade's most sensitive one; once there the
    // point is taken and the cell reported as open.
    RangeState s = At(6, 3);
    int trials = 0;
    RangeDecision d;
    do {
        d = DecideRange(s, RangeStage::Trial, 0.0001f, -0.0001f);
        // The whole state goes back in, not just the range, so the counts of raises build up from
        // trial to trial.
        s = d.next;
        ASSERT_LE(s.range, MaxRangeIndex(6));
        // Ends the test if the search never settles, which would otherwise loop for ever.
        ASSERT_LT(++trials, 20);
    } while (d.action == RangeAction::Retry);
    EXPECT_EQ(d.action, RangeAction::Accept);
    EXPECT_TRUE(d.openCell);
    EXPECT_EQ(s.range, MaxRangeIndex(6));
    EXPECT_GT(s.tinyRaises, 0);

    // A fixed range of 1 A/V (index 0) overloaded stays at index 0: sampled check, decade 3 and
    // the correlation decades.
    for (int decade : { 1, 3, 5 }) {
        SCOPED_TRACE(decade);
        const RangeDecision o = DecideRange(At(decade, 0, 1), RangeStage::Check, 9.9f, -9.9f);
        EXPECT_EQ(o.next.range, 0);
        EXPECT_EQ(o.action, RangeAction::Accept);
    }
    // Nearly full at the decade's most sensitive range: the next point still starts one more
    // sensitive (and stops raising there); at the last range of the table it stays.
    const RangeDecision full = DecideRange(At(4, MaxRangeIndex(4)), RangeStage::Trial, 0.15f, -0.15f);
    // The next point's range may thus exceed MaxRangeIndex of its decade by one, so code indexing
    // a table by it can rely only on kHighestRangeIndex.
    EXPECT_EQ(full.next.range, MaxRangeIndex(4) + 1);
    EXPECT_TRUE(full.raiseNextPoint);
    const RangeDecision last = DecideRange(At(9, kHighestRangeIndex), RangeStage::Trial, 0.15f, -0.15f);
    EXPECT_EQ(last.next.range, kHighestRangeIndex);
    EXPECT_FALSE(last.raiseNextPoint);
}
