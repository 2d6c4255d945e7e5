// Least-squares weights, smoothing, derivatives, end smoothing and Fourier smoothing.
#include "ReferenceData.h"
#include "dataproc/CDataMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void Fill(CDataMath& m, int n, double (*f)(double), double h = 1.0)
{
    for (int k = 0; k < n; ++k) {
        m.m_pX[k] = static_cast<float>(k * h);
        m.m_pY[k] = static_cast<float>(f(k * h));
    }
}

struct ImpulseCase
{
    const char* what;
    int points;
    int at;                   // index of the unit impulse in 21 points
    std::vector<double> want; // smoothed values from index 0
};

TEST(LeastSquares, SmoothingAnImpulseGivesTheWindowWeights)
{
    // The centre weights of the quadratic fit, and for an impulse at the first point the
    // first window's fitted quadratic evaluated at the leading points.
    const ImpulseCase cases[] = {
        { "5 points, centre",
          5,
          10,
          { 0, 0, 0, 0, 0, 0, 0, 0, -3.0 / 35, 12.0 / 35, 17.0 / 35, 12.0 / 35, -3.0 / 35, 0 } },
        { "7 points, centre",
          7,
          10,
          { 0, 0, 0, 0, 0, 0, 0, -2.0 / 21, 3.0 / 21, 6.0 / 21, 7.0 / 21, 6.0 / 21, 3.0 / 21, -2.0 / 21, 0 } },
        { "7 points, first point", 7, 0, { 16.0 / 21, 5.0 / 14, 1.0 / 14, -2.0 / 21, 0, 0 } },
        { "7 points, last point", 7, 20, { 0, 0, 0, 0, 0, 0, 0,         0,        0,        0,        0,
                                           0, 0, 0, 0, 0, 0, -2.0 / 21, 1.0 / 14, 5.0 / 14, 16.0 / 21 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        m.m_pY[c.at] = 1.0f;
        m.m_nSmoothPoints = c.points;
        m.Smooth(0, 21);
        for (std::size_t k = 0; k < c.want.size(); ++k)
            EXPECT_NEAR(m.m_pY[k], c.want[k], 1e-6) << "at " << k;
        EXPECT_EQ(m.m_pY[21], 0.0f) << "nothing beyond the range";
    }
}

struct DerivativeCase
{
    const char* what;
    int order;
    int window;
    float interval;
    double (*f)(double);
    double (*want)(double);
    double tolerance; // single-precision sums of the inputs (up to 10^5 for x^5)
};

TEST(LeastSquares, DerivativesOfPolynomialsAreExactAtEveryPoint)
{
    const DerivativeCase cases[] = {
        { "x^2, first, 7 points", 1, 7, 0.5f, [](double x) { return x * x; }, [](double x) { return 2 * x; }, 1e-5 },
        { "x^2, first, 25 points", 1, 25, 0.5f, [](double x) { return x * x; }, [](double x) { return 2 * x; }, 1e-5 },
        { "x^2, negative interval", 1, 7, -0.5f, [](double x) { return x * x; }, [](double x) { return 2 * x; }, 1e-5 },
        { "x^2, second", 2, 9, 0.5f, [](double x) { return x * x; }, [](double) { return 2.0; }, 1e-5 },
        { "y = x at 0.001", 1, 7, 0.001f, [](double x) { return x; }, [](double) { return 1.0; }, 1e-5 },
        { "x^3, third", 3, 9, 0.25f, [](double x) { return x * x * x; }, [](double) { return 6.0; }, 1e-4 },
        { "x^4, fourth", 4, 11, 0.25f, [](double x) { return x * x * x * x; }, [](double) { return 24.0; }, 1e-3 },
        { "x^5 / 120, fifth",
          5,
          13,
          0.5f,
          [](double x) { return std::pow(x, 5) / 120; },
          [](double) { return 1.0; },
          1e-3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        const int n = 40;
        // x runs from -10 to the right so that both signs and both ends are covered.
        for (int k = 0; k < n; ++k)
            m.m_pY[k] = static_cast<float>(c.f((k - 20) * std::fabs(c.interval)));
        m.m_iDerivOrder = c.order;
        m.m_nDerivPoints = c.window;
        m.m_fSampleInterval = c.interval;
        m.Derivative(0, n);
        for (int k = 0; k < n; ++k) {
            const double want = c.want((k - 20) * std::fabs(c.interval));
            EXPECT_NEAR(m.m_pY[k], want, c.tolerance) << "at " << k;
        }
        EXPECT_GT(m.m_fSampleInterval, 0.0f);
    }
}

TEST(LeastSquares, QuadraticsPassSmoothingUnchanged)
{
    for (int points : { 5, 7, 25, 49 }) {
        SCOPED_TRACE(points);
        CDataMath m;
        Fill(m, 60, [](double x) { return 0.02 * x * x - 0.7 * x + 3; });
        m.m_nSmoothPoints = points;
        m.Smooth(0, 60);
        for (int k = 0; k < 60; ++k)
            EXPECT_NEAR(m.m_pY[k], 0.02 * k * k - 0.7 * k + 3, 2e-4) << "at " << k;
    }
}

TEST(LeastSquares, AgreesWithSavitzkyGolayReference)
{
    const std::vector<double> ref = ectest::LoadReference("savgol.txt");
    ASSERT_GT(ref.size(), 2u);
    const int n = static_cast<int>(ref[0]);
    const int cases = static_cast<int>(ref[1]);
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(2 + n + cases * (2 + n)));
    for (int c = 0; c < cases; ++c) {
        const double* row = ref.data() + 2 + n + c * (2 + n);
        const int window = static_cast<int>(row[0]);
        const int deriv = static_cast<int>(row[1]);
        SCOPED_TRACE(testing::Message() << "window " << window << " derivative " << deriv);
        CDataMath m;
        for (int k = 0; k < n; ++k)
            m.m_pY[k] = static_cast<float>(ref[2 + k]);
        m.m_iOrder = deriv;
        m.m_nWindow = window;
        ASSERT_TRUE(m.ConvolveLeastSquares(0, n));
        double scale = 0.0;
        for (int k = 0; k < n; ++k)
            scale = std::max(scale, std::fabs(row[2 + k]));
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(m.m_pWorkRe[k], row[2 + k], 1e-5 * scale) << "at " << k;
    }
}

TEST(LeastSquares, ShortRangesAndOddSettingsStayInsideTheRange)
{
    // A range of 4 points is left alone.
    {
        CDataMath m;
        const float y[] = { 1, 5, 2, 8 };
        std::copy(y, y + 4, m.m_pY);
        m.Smooth(0, 4);
        EXPECT_TRUE(std::equal(y, y + 4, m.m_pY));
    }
    // 6 points with a 7-point setting, or an even 6-point one, use the 5-point window; the
    // point after the range never enters.
    CDataMath five;
    for (int k = 0; k < 6; ++k)
        five.m_pY[k] = static_cast<float>((k * 7) % 5);
    five.m_nSmoothPoints = 5;
    five.Smooth(0, 6);
    for (int setting : { 7, 6, 51 }) {
        SCOPED_TRACE(setting);
        CDataMath m;
        for (int k = 0; k < 6; ++k)
            m.m_pY[k] = static_cast<float>((k * 7) % 5);
        m.m_pY[6] = 1e30f;
        m.m_nSmoothPoints = setting;
        m.Smooth(0, 6);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(m.m_pY[k], five.m_pY[k]) << "at " << k;
    }
    // An oversized window is held to 49 points; a 5-point fifth derivative widens to 7.
    {
        CDataMath m;
        Fill(m, 200, [](double x) { return 3 * x - 1; });
        m.m_nSmoothPoints = 101;
        m.Smooth(0, 200);
        for (int k = 0; k < 200; ++k)
            EXPECT_NEAR(m.m_pY[k], 3 * k - 1, 1e-3);
        CDataMath d;
        Fill(d, 20, [](double x) { return std::pow(x, 5) / 120; });
        d.m_iDerivOrder = 5;
        d.m_nDerivPoints = 5;
        d.m_fSampleInterval = 1.0f;
        d.Derivative(0, 20);
        for (int k = 0; k < 20; ++k)
            EXPECT_NEAR(d.m_pY[k], 1.0, 1e-2) << "at " << k;
    }
    // Ranges outside the buffers change nothing.
    {
        CDataMath m(64);
        m.m_pY[63] = 2.0f;
        m.Smooth(60, 65);
        m.Derivative(-1, 20);
        m.Smooth(10, 5);
        EXPECT_EQ(m.m_pY[63], 2.0f);
    }
}

TEST(LeastSquares, TailAndEndsRecomputeOnlyTheirPoints)
{
    CDataMath whole;
    for (int k = 0; k < 30; ++k)
        whole.m_pY[k] = static_cast<float>(std::sin(k * 0.7) + 0.1 * k);
    std::vector<float> raw(whole.m_pY, whole.m_pY + 30);
    whole.Smooth(0, 30);

    CDataMath tail;
    std::copy(raw.begin(), raw.end(), tail.m_pY);
    tail.SmoothTail(0, 30);
    CDataMath ends;
    std::copy(raw.begin(), raw.end(), ends.m_pY);
    ends.SmoothEnds(0, 30);
    for (int k = 0; k < 30; ++k) {
        const bool inTail = k >= 27;
        const bool inHead = k < 3;
        EXPECT_FLOAT_EQ(tail.m_pY[k], inTail ? whole.m_pY[k] : raw[k]) << "tail at " << k;
        EXPECT_FLOAT_EQ(ends.m_pY[k], inTail || inHead ? whole.m_pY[k] : raw[k]) << "ends at " << k;
    }

    // The impedance methods smooth the newest of five values with a 5-point window: the two
    // last points come from the quadratic through all five.
    CDataMath five;
    const float z[] = { 10, 12, 11, 15, 13 };
    std::copy(z, z + 5, five.m_pY);
    five.m_nSmoothPoints = 5;
    five.SmoothTail(0, 5);
    EXPECT_NEAR(five.m_pY[3], (-5 * 10 + 6 * 12 + 12 * 11 + 13 * 15 + 9 * 13) / 35.0, 1e-5);
    EXPECT_NEAR(five.m_pY[4], (3 * 10 - 5 * 12 - 3 * 11 + 9 * 15 + 31 * 13) / 35.0, 1e-5);
    EXPECT_EQ(five.m_pY[2], 11.0f);
}

TEST(FourierSmoothing, RemovesBinsAboveTheCutoff)
{
    // 64 points: a constant, a cosine of period 8 (bin 8) and the Nyquist alternation. Both
    // components average to 0 over any 8 points, so the removed trend is the constant.
    auto load = [](CDataMath& m) {
        for (int j = 0; j < 64; ++j)
            m.m_pY[j] = static_cast<float>(2.5 + std::cos(2 * M_PI * 8 * j / 64) + 0.5 * ((j % 2) ? -1 : 1));
        m.m_iTechnique = 4; // time data: the sample interval is the time step
        m.m_fSampleInterval = 0.001f;
    };
    struct
    {
        const char* what;
        float cutoff;
        double cosine;
    } cases[] = {
        { "cut-off above Nyquist keeps bins 0..30", 1e6f, 1.0 },
        { "cut-off at bin 5 keeps the constant", 80.0f, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        load(m);
        m.m_iSmoothMethod = 1;
        m.m_fCutoff = c.cutoff;
        m.Smooth(0, 64);
        for (int j = 0; j < 64; ++j)
            EXPECT_NEAR(m.m_pY[j], 2.5 + c.cosine * std::cos(2 * M_PI * 8 * j / 64), 1e-5) << "at " << j;
    }

    // Sweep data: the potential step becomes a time step through the scan rate.
    CDataMath sweep;
    load(sweep);
    sweep.m_iTechnique = 0;
    sweep.m_fScanRate = 0.1f; // time step 0.01 s: bin 8 stays from a cut-off of 9 / 0.64 up
    sweep.m_fCutoff = 15.0f;
    sweep.FourierSmooth(0, 64);
    EXPECT_NEAR(sweep.m_pY[0], 3.5, 1e-5);
    EXPECT_NEAR(sweep.m_pY[1], 2.5 + std::cos(2 * M_PI / 8), 1e-5);
}

TEST(FourierSmoothing, ConstantsPassAndShortRangesReadOnlyTheirPoints)
{
    struct
    {
        const char* what;
        int length;
        int start;
        int n;
    } cases[] = {
        { "100 points", 256, 0, 100 },
        { "5 points after garbage at the buffer's end", 8, 3, 5 },
        { "3 points at the buffer's start", 8, 0, 3 },
        { "one point", 8, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m(c.length);
        std::fill(m.m_pY, m.m_pY + c.length, 1e30f);
        std::fill(m.m_pY + c.start, m.m_pY + c.start + c.n, 4.25f);
        m.m_fCutoff = 5.0f;
        m.FourierSmooth(c.start, c.start + c.n);
        for (int k = 0; k < c.length; ++k) {
            const bool inside = k >= c.start && k < c.start + c.n;
            EXPECT_NEAR(m.m_pY[k], inside ? 4.25f : 1e30f, inside ? 1e-5 : 0) << "at " << k;
        }
    }
}

TEST(FourierSmoothing, NonFiniteSettingsGiveDefinedResults)
{
    // A NaN cut-off leaves the data alone; infinite and negative ones clamp the cut-off bin.
    const float settings[] = { NAN, INFINITY, -5.0f };
    for (float cutoff : settings) {
        SCOPED_TRACE(cutoff);
        CDataMath m(64);
        for (int j = 0; j < 32; ++j)
            m.m_pY[j] = static_cast<float>(j % 3);
        m.m_fCutoff = cutoff;
        m.FourierSmooth(0, 32);
        for (int j = 0; j < 32; ++j)
            EXPECT_TRUE(std::isfinite(m.m_pY[j])) << "at " << j;
    }
}

} // namespace
