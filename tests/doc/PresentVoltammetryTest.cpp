// Presentation of sweep, Tafel, square-wave, A.C. and Fourier-transform A.C. voltammetry.
#include "PresentFixture.h"

#include <cmath>
#include <numbers>

namespace {

using Voltammetry = ectest::PresentFixture;

} // namespace

TEST_F(Voltammetry, SweepShowsTheChosenSegments)
{
    Data(0, 400);
    S().m_fInitE = 0.0f;
    S().m_fHighE = 0.5f;
    S().m_fLowE = -0.5f;
    S().m_fInitPN = 1.0f;
    S().m_fSampleInterval = 0.0078125f;
    S().m_iSegmentFrom = 2;
    S().m_iSegmentTo = 3;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Column(RawY(), 0, [](int) { return 1.0f; });
    Present();
    EXPECT_EQ(First(), 64);
    EXPECT_EQ(Last(), 320);
    EXPECT_EQ(Y(100), 0.5f);
}

TEST_F(Voltammetry, TafelPlots)
{
    Data(3, 3);
    S().m_fSampleInterval = 0.001f;
    S().m_fHighE = 1.0f;
    S().m_fLowE = 0.0f;
    S().m_fInitE = 0.0f;
    S().m_fInitPN = 1.0f;
    Column(RawX(), 0, [](int i) { return 0.1f * static_cast<float>(i); });
    const float currents[] = { 0.0f, -1e-3f, 1e-6f };
    Column(RawY(), 0, [&](int i) { return currents[i]; });

    // E - log i: a zero current becomes (-15, E).
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(X(0), -15.0f);
    EXPECT_EQ(Y(0), 0.0f);
    EXPECT_FLOAT_EQ(X(1), -3.0f);
    EXPECT_FLOAT_EQ(Y(1), 0.1f);

    // log i - E, with the current divided by the area first.
    S().m_iPlotData = 0;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 0.01f;
    PresentAgain();
    EXPECT_FLOAT_EQ(X(2), 0.2f);
    EXPECT_FLOAT_EQ(Y(2), -4.0f);

    S().m_iPlotData = 2;
    PresentAgain();
    EXPECT_FLOAT_EQ(Y(1), -0.1f);
}

TEST_F(Voltammetry, SquareWavePlotTypes)
{
    const int n = 4;
    Data(8, n);
    Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
    Column(RawY(), 0, [](int i) { return 100.0f + static_cast<float>(i); }); // difference
    Column(RawY(), 1, [](int i) { return 10.0f + static_cast<float>(i); });  // forward
    Column(RawY(), 2, [](int i) { return 20.0f + static_cast<float>(i); });  // reverse

    struct
    {
        int plot;
        int end;
        float y0, x0;   // point 0
        float yn, xn;   // point n
        float y2n, x2n; // point 2n
    } const cases[] = {
        { 0, n, 100, 0, 0, 0, 0, 0 },      { 1, n, 30, 0, 0, 0, 0, 0 },      { 2, n, 10, 0, 0, 0, 0, 0 },
        { 3, n, 23, 3, 0, 0, 0, 0 },       { 4, 2 * n, 10, 0, 23, 3, 0, 0 }, { 5, 3 * n, 100, 0, 10, 0, 23, 3 },
        { 6, 3 * n, 30, 0, 10, 0, 23, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot);
        S().m_iPlotData = c.plot;
        Present();
        EXPECT_EQ(Last(), c.end);
        EXPECT_EQ(Y(0), c.y0);
        EXPECT_EQ(X(0), c.x0);
        if (c.end > n) {
            EXPECT_EQ(Y(n), c.yn);
            EXPECT_EQ(X(n), c.xn);
            // The reverse current runs from the last potential back to the first.
            EXPECT_EQ(X(c.end - 1), 0.0f);
        }
        if (c.end > 2 * n) {
            EXPECT_EQ(Y(2 * n), c.y2n);
            EXPECT_EQ(X(2 * n), c.x2n);
        }
    }

    // Second channel in column 3: both channels, divided by the area.
    S().m_iSecondChannel = 1;
    S().m_iDataChannel = 2;
    S().m_iPlotData = 1;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Column(RawY(), 3, [](int) { return 7.0f; });
    Present();
    EXPECT_EQ(Last(), 2 * n);
    EXPECT_EQ(Y(0), 50.0f);
    EXPECT_EQ(Y(n), 3.5f);
}

TEST_F(Voltammetry, AcDerivedQuantities)
{
    const int n = 2;
    Data(9, n);
    S().m_fAmplitude = 0.005f;
    S().m_fFrequency = 100.0f;
    S().m_fPhase = 30.0f;
    // Point 0: w = 3, v = 4; point 1: a zero quadrature current.
    const float w[] = { 3.0f, 2.0f };
    const float v[] = { 4.0f, 0.0f };
    Column(RawY(), 0, [](int) { return 5.0f; });
    Column(RawY(), 1, [&](int i) { return w[i]; });
    Column(RawY(), 2, [&](int i) { return v[i]; });
    const float u = std::atan2(4.0f, 3.0f);
    const double c = 0.005 * 0.63662 * 6.2831855 * 100.0;
    struct
    {
        int plot;
        float point0;
        float point1;
    } const cases[] = {
        { 0, 5.0f, 5.0f },
        { 1, 5.0f * std::cos(u - 30.0f / 180.0f * 3.1415927f), 2.0f * std::cos(-30.0f / 180.0f * 3.1415927f) },
        { 2, -u * 180.0f / 3.1415927f, 0.0f },
        { 3, static_cast<float>(25.0f / 4.0f / c), static_cast<float>(4.0f / 1e-20f / c) },
        { 4, static_cast<float>(0.005 * 0.63662 / (25.0f / 3.0f)), static_cast<float>(0.005 * 0.63662 / 2.0f) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.plot);
        S().m_iPlotData = k.plot;
        Present();
        EXPECT_FLOAT_EQ(Y(0), k.point0);
        EXPECT_FLOAT_EQ(Y(1), k.point1);
    }

    // Both channels with current density: each divided once by the area.
    Data(9, n);
    S().m_iSecondChannel = 1;
    S().m_iDataChannel = 2;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 4.0f;
    Column(RawY(), 0, [](int) { return 8.0f; });
    Column(RawY(), 3, [](int) { return 12.0f; });
    Present();
    EXPECT_EQ(Last(), 2 * n);
    EXPECT_EQ(Y(0), 2.0f);
    EXPECT_EQ(Y(n), 3.0f);

    // Absolute current above, microbalance frequency below.
    Data(9, n);
    S().m_iQcmFreq = 1;
    S().m_iPlotData = 7;
    Column(RawY(), 3, [](int) { return -50.0f; });
    Present();
    EXPECT_EQ(doc.m_iPlotLayout, 3);
    EXPECT_EQ(Last(), n);
    EXPECT_EQ(Y(n), -50.0f);
}

namespace {

// A Fourier-transform A.C. record: 16 points per period, 64 periods, a sine of amplitude 1 on a
// sloping baseline.
class Ftacv : public ectest::PresentFixture
{
protected:
    static constexpr int kPerPeriod = 16;
    static constexpr int kPoints = 1024;

    void Record(float segments)
    {
        Data(41, kPoints);
        S().m_fRunTime = static_cast<float>(kPerPeriod);
        S().m_fTotalPoints = static_cast<float>(kPoints);
        S().m_fFrequency = 5.0f;
        S().m_fSegments = segments;
        Column(RawX(), 0, [](int i) { return 0.01f * static_cast<float>(i); });
        Column(RawY(), 0, [](int i) {
            const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPerPeriod;
            return std::sin(2.0f * phase) + 1e-3f * static_cast<float>(i);
        });
    }
};

} // namespace

TEST_F(Ftacv, PeriodAveragesAndTheirSigns)
{
    Record(2.0f);
    S().m_iPlotData = 1;
    Present();
    const int periods = kPoints / kPerPeriod;
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), periods);
    for (int q = 0; q < periods; ++q)
        ASSERT_EQ(Y(q) > 0.0f, q <= periods / 2) << q;
    EXPECT_NEAR(std::fabs(Y(0)), 2.0f / std::numbers::pi_v<float>, 0.05f);

    Record(1.0f);
    S().m_iPlotData = 2;
    Present();
    EXPECT_EQ(Last(), periods);
    EXPECT_NEAR(X(0), 0.01f * (15 * 16 / 2) / 16.0f, 1e-4f);
}

TEST_F(Ftacv, HarmonicsLeaveTheRawCurrent)
{
    Record(1.0f);
    const std::vector<float> raw(RawY(), RawY() + kPoints);
    // The 2nd harmonic (plot type 5) is the sine itself, baseline removed.
    S().m_iPlotData = 5;
    Present();
    EXPECT_EQ(Last(), kPoints);
    for (int i = 100; i < 900; i += 37) {
        const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPerPeriod;
        EXPECT_NEAR(Y(i), std::sin(2.0f * phase), 0.02f) << i;
    }
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), RawY()));
    // The 1st harmonic is nearly empty; its per-period amplitude plot has one point per period.
    S().m_iPlotData = 4;
    PresentAgain();
    EXPECT_EQ(Last(), kPoints / kPerPeriod);
    EXPECT_LT(std::fabs(Y(20)), 0.05f);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), RawY()));

    // Display half 2 of a harmonic shows the second half.
    doc.m_iDisplayHalf = 2;
    S().m_iPlotData = 3;
    PresentAgain();
    EXPECT_EQ(First(), kPoints / 2);
    EXPECT_EQ(Last(), kPoints);
}

TEST_F(Ftacv, Spectrum)
{
    // 1000 points make a spectrum of 1024 bins.
    Record(1.0f);
    S().m_iPointCount = 1000;
    S().m_iPlotData = 15;
    Present();
    EXPECT_EQ(doc.m_data.m_iPointCount, kPoints);
    EXPECT_EQ(Last(), kPoints);
    EXPECT_EQ(doc.m_data.m_iHeader39, 1);
    EXPECT_EQ(doc.m_data.m_iHeader40, 0);
    // Bins step by f Np / N Hz; the sine at 2 f lies in bin 128.
    EXPECT_FLOAT_EQ(X(1), 5.0f * kPerPeriod / kPoints);
    int top = 1;
    for (int k = 1; k < kPoints / 2; ++k)
        if (Y(k) > Y(top))
            top = k;
    EXPECT_EQ(top, 128);
    EXPECT_FLOAT_EQ(X(top), 10.0f);
    // The next call starts again from the record's point count.
    S().m_iPlotData = 0;
    PresentAgain();
    EXPECT_EQ(doc.m_data.m_iPointCount, 1000);
    EXPECT_EQ(Last(), 1000);
}

TEST_F(Ftacv, RunTimeBelowOnePeriodShowsTheRecord)
{
    for (int plot : { 1, 2, 4, 5, 15 }) {
        SCOPED_TRACE(plot);
        Record(1.0f);
        S().m_fRunTime = 0.5f;
        S().m_iPlotData = plot;
        Present();
        EXPECT_EQ(First(), 0);
        EXPECT_EQ(Last(), kPoints);
        EXPECT_EQ(doc.m_data.m_iPointCount, kPoints);
        for (int i = 0; i < kPoints; ++i)
            ASSERT_EQ(Y(i), RawY()[i]);
    }
}
