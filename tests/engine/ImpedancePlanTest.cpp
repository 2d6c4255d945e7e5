// The frequency plan of an impedance sweep: the decades that run, their grid points from high to
// low, the end at the Low Frequency, the record grid of the sampled decades, the correlation
// words, the sine tables and the expected duration.
#include "engine/impedance/frequencyplan.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine::imp;

namespace {

PlanInput Sweep(float high, float low)
{
    PlanInput in;
    in.high = high;
    in.low = low;
    return in;
}

std::vector<PlanRow> RowsOf(const ImpedancePlan& plan, int decade)
{
    std::vector<PlanRow> rows;
    for (const PlanRow& r : plan.Rows()) {
        if (r.decade == decade)
            rows.push_back(r);
    }
    return rows;
}

} // namespace

TEST(ImpedancePlan, HundredKilohertzToOneHertz)
{
    const ImpedancePlan plan(Sweep(1e5f, 1.0f));
    const auto& rows = plan.Rows();
    ASSERT_EQ(rows.size(), 60u);
    // The first row: decade 2's grid point 82540.4 Hz measured on 20 us records.
    EXPECT_EQ(rows.front().decade, 2);
    EXPECT_EQ(rows.front().index, 11);
    EXPECT_NEAR(rows.front().grid, 82540.4f, 0.05f);
    EXPECT_NEAR(rows.front().frequency, 82519.5f, 0.05f);
    EXPECT_FLOAT_EQ(rows.front().interval, 20e-6f);
    EXPECT_EQ(rows.front().samples, 2048);
    // Decade 2's lowest point on its grid; decade 3's last row at 976.5625 Hz.
    EXPECT_NEAR(RowsOf(plan, 2).back().frequency, 9985.4f, 0.05f);
    EXPECT_FLOAT_EQ(RowsOf(plan, 3).back().frequency, 976.5625f);
    EXPECT_EQ(RowsOf(plan, 3).back().bin, 40);
    // Twelve points in each of decades 2 to 6, from high to low; the last at 1 Hz.
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(RowsOf(plan, k).size(), 12u) << k;
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i].frequency, rows[i - 1].frequency) << i;
    EXPECT_FLOAT_EQ(rows.back().frequency, 1.0f);
    EXPECT_FALSE(rows.back().sampled);
    // Correlation words of the last point: 1024 samples a period on 3 us units.
    const CorrelationWords& c = rows.back().correlation;
    EXPECT_EQ(c.samples, 1024);
    EXPECT_EQ(c.word236, 65236);
    EXPECT_EQ(c.count, 325);
    EXPECT_EQ(c.sums, 1);
    // The tables: the check at the start, the four of the correlation decades, then those after
    // decades 4, 5 and 6.
    const std::vector<std::pair<int, int>> uploads = { { 4096, 0 },    { 256, 5000 }, { 512, 6000 }, { 1024, 7000 },
                                                       { 2048, 9000 }, { 1024, 0 },   { 1024, 0 },   { 4096, 20000 } };
    ASSERT_EQ(plan.Uploads().size(), uploads.size());
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(plan.Uploads()[i].length, uploads[i].first) << i;
        EXPECT_EQ(plan.Uploads()[i].offset, uploads[i].second) << i;
    }
    // 30.8 + 29.5 + 27.8 + 18.6 + 21.6 s.
    EXPECT_NEAR(plan.ExpectedDuration(), 128.3f, 1e-3f);
}

TEST(ImpedancePlan, DecadeStartsAndEnds)
{
    struct Case
    {
        const char* what;
        float high;
        float low;
        int firstDecade;
        float first; // the first row's grid frequency
        float last;  // the last row's measured frequency
    };
    const Case cases[] = {
        { "1 MHz: decade 1 starts just below it", 1e6f, 1e5f, 1, 825404.2f, 99964.5f },
        { "1 kHz: decade 4 starts at its top", 1000.0f, 500.0f, 4, 1000.0f, 464.16f },
        { "3 MHz: decade 0 near 3 MHz, limited to 2.92 MHz", 3e6f, 2e6f, 0, 2.92e6f, 2.154e6f },
        { "150 Hz: decade 4 stores 146.8 Hz and ends", 1000.0f, 150.0f, 4, 1000.0f, 146.78f },
        { "1500 Hz: decade 3 ends before 1485 Hz", 1e4f, 1500.0f, 3, 1e4f, 1757.8f },
        { "1 kHz: no point at or below it", 1e4f, 1000.0f, 3, 1e4f, 1196.3f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImpedancePlan plan(Sweep(c.high, c.low));
        ASSERT_FALSE(plan.Rows().empty());
        EXPECT_EQ(plan.Rows().front().decade, c.firstDecade);
        EXPECT_NEAR(plan.Rows().front().grid, c.first, c.first * 1e-5f);
        EXPECT_NEAR(plan.Rows().back().frequency, c.last, c.last * 2e-3f);
    }
    // Decade 1's lowest point on its record grid.
    const ImpedancePlan d1(Sweep(1e6f, 1e5f));
    EXPECT_NEAR(RowsOf(d1, 1).back().grid, 1e5f, 0.01f);
    EXPECT_NEAR(RowsOf(d1, 1).back().frequency, 99964.5f, 0.05f);
    EXPECT_FLOAT_EQ(RowsOf(d1, 1).back().interval, 11e-6f);
}

TEST(ImpedancePlan, SkippedDecadesAndTables)
{
    PlanInput in = Sweep(1e4f, 1.0f);
    in.points[4] = 0;
    const ImpedancePlan plan(in);
    EXPECT_TRUE(RowsOf(plan, 4).empty());
    EXPECT_EQ(RowsOf(plan, 5).size(), 12u);
    EXPECT_EQ(plan.Uploads().size(), 8u) << "the uploads after a skipped decade still go out";

    // From 1 kHz down the four tables of the correlation decades go out without a sampled decade.
    const ImpedancePlan low(Sweep(1000.0f, 100.0f));
    ASSERT_GE(low.Uploads().size(), 5u);
    EXPECT_EQ(low.Uploads()[1].afterDecade, 3);
    EXPECT_EQ(low.Uploads()[1].length, 256);
    // Above 100 kHz no table is checked at the start; a sweep that ended uploads nothing more.
    const ImpedancePlan high(Sweep(1e6f, 1e5f + 1000.0f));
    EXPECT_TRUE(high.Uploads().empty());
}

TEST(ImpedancePlan, CycleFitAboveRangeSeven)
{
    // At range index 8 a correlation point fills whole mains periods; at 3 it measures about
    // a second of periods (decades 4 to 6) or one period.
    const CorrelationWords plain = CorrelationPoint(5, 51.1f, 3, 1.0f, 50);
    EXPECT_EQ(plain.periods, 51);
    EXPECT_FLOAT_EQ(plain.frequency, 51.1f);
    const CorrelationWords fitted = CorrelationPoint(5, 51.1f, 8, 1.0f, 50);
    EXPECT_EQ(fitted.periods % 4, 0) << "four times the fit above range 6";
    EXPECT_NE(fitted.frequency, 51.1f);
    EXPECT_EQ(CorrelationPoint(7, 0.5f, 3, 2.0f, 50).sums, 2);
    // trunc(2.1 + 0.9) is 2 in double precision (its float sum rounds up to 3).
    EXPECT_EQ(CorrelationPoint(7, 0.5f, 3, 2.1f, 50).sums, 2);
    EXPECT_EQ(CorrelationPoint(6, 3.16f, 3, 7.1f, 50).sums, 21);
    EXPECT_EQ(CorrelationPoint(11, 5e-5f, 3, 1.0f, 50).waitMs, 1000);
}
