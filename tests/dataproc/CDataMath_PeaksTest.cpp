// Peak and wave searches, time peaks, foot finders and the peak table.
#include "dataproc/CDataMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Gauss(double x, double centre, double sigma)
{
    return std::exp(-(x - centre) * (x - centre) / (2 * sigma * sigma));
}

// Potentials from -0.5 V in steps of 1 mV; y from f.
template <typename F>
void LoadSweep(CDataMath& m, int n, F f)
{
    for (int k = 0; k < n; ++k) {
        const double x = -0.5 + 0.001 * k;
        m.m_pX[k] = static_cast<float>(x);
        m.m_pY[k] = static_cast<float>(f(x));
    }
    m.m_fSampleInterval = 0.001f;
    m.m_fPeakWidth = 0.5f; // h = 250 points; derivative window 41 points
}

TEST(FindPeaks, GaussianPeakOnAFlatBaseline)
{
    const double sigma = 0.03;
    CDataMath m;
    LoadSweep(m, 1001, [&](double x) { return 1e-6 * Gauss(x, 0.05, sigma); });
    m.FindPeaks(0, 1001);
    ASSERT_EQ(m.m_nPeaks, 1);
    EXPECT_EQ(m.m_iPeakDirection, 0);
    EXPECT_NEAR(m.m_fPeakX[0], 0.05, 1e-6);
    EXPECT_NEAR(m.m_fTopY[0], 1e-6, 1e-12);
    // The baseline through the feet lies in the tails: the height is the maximum less it.
    const double base = m.m_fBaseY1[0]
        + (m.m_fBaseY2[0] - m.m_fBaseY1[0]) * (0.05 - m.m_fBaseX1[0]) / (m.m_fBaseX2[0] - m.m_fBaseX1[0]);
    EXPECT_NEAR(m.m_fPeakHeight[0], 1e-6 - base, 1e-12);
    EXPECT_NEAR(m.m_fFootY[0], base, 1e-12);
    EXPECT_NEAR(m.m_fHalfWidth[0], 2 * std::sqrt(2 * std::log(2.0)) * sigma, 0.001);
    EXPECT_NEAR(m.m_fHalfX[0], 0.05 - std::sqrt(2 * std::log(2.0)) * sigma, 0.001);
    EXPECT_NEAR(m.m_fPeakArea[0], 1e-6 * sigma * std::sqrt(2 * M_PI), 1e-10);
    EXPECT_LT(m.m_fBaseX1[0], 0.05 - 3 * sigma);
    EXPECT_GT(m.m_fBaseX2[0], 0.05 + 3 * sigma);
}

TEST(FindPeaks, SearchResumesHalfAWindowAfterAPeak)
{
    // h = 250 points: a second peak 200 points on is passed over, one 300 points on is found.
    const struct
    {
        double second;
        int peaks;
    } cases[] = { { 0.2, 1 }, { 0.3, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        CDataMath m;
        LoadSweep(m, 1001, [&](double x) { return 1e-6 * (Gauss(x, -0.15, 0.02) + Gauss(x, -0.15 + c.second, 0.02)); });
        m.FindPeaks(0, 1001);
        ASSERT_EQ(m.m_nPeaks, c.peaks);
        EXPECT_NEAR(m.m_fPeakX[0], -0.15, 1e-6);
        if (c.peaks == 2) {
            EXPECT_NEAR(m.m_fPeakX[1], -0.15 + c.second, 1e-6);
        }
    }
}

TEST(FindPeaks, DirectionTable)
{
    const struct
    {
        const char* what;
        float scanDirection;
        int convention;
        double sign; // of the peak in the data
        int peaks;
        int direction; // m_iPeakDirection afterwards (7: left as it was)
    } cases[] = {
        { "d 0, c 1: up", 0.0f, 1, 1, 1, 0 },
        { "d 0, c 1: inverted not found", 0.0f, 1, -1, 0, 0 },
        { "d 0, c 0: down", 0.0f, 0, -1, 1, 1 },
        { "d 1, c 0: up", 1.0f, 0, 1, 1, 0 },
        { "d 1, c 1: down", 1.0f, 1, -1, 1, 1 },
        { "d 1, c 1: upright not found", 1.0f, 1, 1, 0, 1 },
        { "d 1.7 counts as 1", 1.7f, 1, -1, 1, 1 },
        { "d 2 searches up, direction kept", 2.0f, 1, 1, 1, 7 },
        { "NaN searches up, direction kept", NAN, 0, 1, 1, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        LoadSweep(m, 1001, [&](double x) { return c.sign * 1e-6 * Gauss(x, 0.0, 0.03); });
        m.m_fScanDirection = c.scanDirection;
        m.m_iPolarityConvention = c.convention;
        m.m_iPeakDirection = 7;
        m.FindPeaks(0, 1001);
        EXPECT_EQ(m.m_nPeaks, c.peaks);
        EXPECT_EQ(m.m_iPeakDirection, c.direction);
        if (c.peaks == 1) {
            EXPECT_NEAR(m.m_fPeakHeight[0], c.sign * 1e-6, 1e-9);
        }
    }
}

TEST(FindPeaks, DiffusivePeakAndSigmoidalWave)
{
    // Diffusive: a peak on a sloping baseline, measured from the tangent at its left foot.
    CDataMath peak;
    LoadSweep(peak, 1001, [](double x) { return 2e-7 * x + 1e-6 * Gauss(x, 0.0, 0.03); });
    peak.m_iPeakShape = 1;
    peak.FindPeaks(0, 1001);
    ASSERT_EQ(peak.m_nPeaks, 1);
    EXPECT_NEAR(peak.m_fPeakX[0], 0.0, 0.002);
    EXPECT_NEAR(peak.m_fPeakHeight[0], 1e-6, 2e-8);
    EXPECT_EQ(peak.m_fBaseX2[0], peak.m_fPeakX[0]);
    EXPECT_FLOAT_EQ(peak.m_fBaseY2[0], peak.m_fTopY[0] - peak.m_fPeakHeight[0]);
    EXPECT_NEAR(peak.m_fPeakArea[0], 1e-6 * 0.03 * std::sqrt(2 * M_PI) / 2, 2e-9) << "area up to the peak";

    // Sigmoidal: a wave of 1 uA with its half-wave potential at 0.1 V.
    CDataMath wave;
    const double b = 0.02;
    LoadSweep(wave, 1001, [&](double x) { return 1e-6 / (1 + std::exp(-(x - 0.1) / b)); });
    wave.m_iPeakShape = 2;
    wave.FindPeaks(0, 1001);
    ASSERT_EQ(wave.m_nPeaks, 1);
    EXPECT_NEAR(wave.m_fPeakX[0], 0.1, 0.002);
    EXPECT_NEAR(wave.m_fPeakHeight[0], 1e-6, 3e-8);
    EXPECT_NEAR(wave.m_fHalfX[0], 0.1 - b * std::log(3.0), 0.003) << "quarter-height point";
    EXPECT_LT(wave.m_iWaveLeft[0], 600 - 100);
    EXPECT_GT(wave.m_iWaveRight[0], 600 + 100);
    EXPECT_FLOAT_EQ(wave.m_fFootY[0], wave.m_fTopY[0] + wave.m_fPeakHeight[0]);
    EXPECT_EQ(wave.m_fLine2X2[0], wave.m_pX[wave.m_iWaveRight[0]]);

    // Other shapes find nothing.
    CDataMath other;
    LoadSweep(other, 1001, [](double x) { return Gauss(x, 0.0, 0.03); });
    other.m_iPeakShape = 3;
    other.FindPeaks(0, 1001);
    EXPECT_EQ(other.m_nPeaks, 0);
}

TEST(FindPeaks, FeetStayInsideTheRange)
{
    // A peak 60 points before the end of the range: its right foot walk starts at the range's
    // end. The point after the range holds garbage that must not reach the baseline or area.
    CDataMath m(600);
    LoadSweep(m, 600, [](double x) { return 1e-6 * Gauss(x, 0.0, 0.02); });
    m.m_pY[560] = 1e30f;
    m.FindPeaks(300, 560);
    ASSERT_EQ(m.m_nPeaks, 1);
    EXPECT_EQ(m.m_fBaseX2[0], m.m_pX[559]);
    EXPECT_EQ(m.m_fBaseY2[0], m.m_pY[559]);
    EXPECT_LT(std::fabs(m.m_fPeakArea[0]), 1e-6f);
    EXPECT_NEAR(m.m_fPeakHeight[0], 1e-6, 1e-7);
}

TEST(FindPeaks, HalfWindowWiderThanTheRangeRejectsTheNarrowPeak)
{
    // 20 points 10 mV apart searched with a range of 0.5 V: h = 25 points, so a peak needs its
    // feet 17 points apart; this one's are 14.
    CDataMath m(20);
    for (int k = 0; k < 20; ++k) {
        m.m_pX[k] = 0.01f * static_cast<float>(k);
        m.m_pY[k] = static_cast<float>(1e-6 * Gauss(0.01 * k, 0.1, 0.02));
    }
    m.m_fSampleInterval = 0.01f;
    m.m_fPeakWidth = 0.5f;
    m.FindPeaks(0, 20);
    EXPECT_EQ(m.m_nPeaks, 0);
    // A range of 0.3 V (h = 15) takes it.
    m.m_fPeakWidth = 0.3f;
    m.FindPeaks(0, 20);
    ASSERT_EQ(m.m_nPeaks, 1);
    EXPECT_NEAR(m.m_fPeakX[0], 0.1, 1e-6);
}

TEST(FindPeaks, DegenerateInputsFindNothingAndStayDefined)
{
    const struct
    {
        const char* what;
        float interval;
        float width;
    } cases[] = {
        { "zero interval", 0.0f, 0.5f },
        { "NaN interval", NAN, 0.5f },
        { "infinite width", 0.001f, INFINITY },
        { "negative interval", -0.001f, 0.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        LoadSweep(m, 400, [](double x) { return Gauss(x, -0.3, 0.02); });
        m.m_fSampleInterval = c.interval;
        m.m_fPeakWidth = c.width;
        m.FindPeaks(0, 400);
        EXPECT_LE(m.m_nPeaks, 1);
        m.FindTimePeaks(0, 400);
        EXPECT_LE(m.m_nPeaks, 1);
    }
    CDataMath tiny;
    tiny.FindPeaks(0, 3);
    tiny.FindTimePeaks(5, 4);
    EXPECT_EQ(tiny.m_nPeaks, 0);
}

TEST(FindPeaks, FlatStretchOfZeroHoldsNoCandidate)
{
    // 0 .. 2 V at 4 mV, a current of exactly 0 up to 1.6 V and a feature 45 mV wide at 1.8 V,
    // searched over 0.1 V (h = 12 points): every flat point passes the sign test, and flat
    // candidates of height 0 would fill the table long before 1.8 V. The time row: 300 s at
    // 0.1 s, exactly 0 up to 200 s and a peak at 250 s, searched without a threshold.
    enum Kind { Gaussian, Inverted, Diffusive, Wave, Tiny, TimePeak };
    const struct
    {
        const char* what;
        Kind kind;
        int shape;
        float scanDirection; // 1: peaks point up, 0: down
        double height;       // of the feature; the entry's lies within 30 % of it
    } cases[] = {
        { "a Gaussian peak of 1 uA", Gaussian, 0, 1.0f, 1e-6 },
        { "a Gaussian peak of -1 uA, pointing down", Inverted, 0, 0.0f, -1e-6 },
        { "a diffusive peak, measured from its tangent", Diffusive, 1, 1.0f, 1e-6 },
        { "a sigmoidal wave of 1 uA", Wave, 2, 1.0f, 1e-6 },
        { "a genuine peak of 1e-20 A", Tiny, 0, 1.0f, 1e-20 },
        { "a time peak, searched without a threshold", TimePeak, 0, 1.0f, 1e-6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool time = c.kind == TimePeak;
        const int n = time ? 3000 : 501;
        const double step = time ? 0.1 : 0.004;
        const double at = time ? 250.0 : 1.8;
        const double flat = time ? 200.0 : 1.6;
        CDataMath m(n);
        for (int k = 0; k < n; ++k) {
            const double x = step * k;
            const double g = Gauss(x, at, time ? 1.0 : 0.019);
            const double y = c.kind == Wave ? 1e-6 / (1 + std::exp(-(x - at) / 0.01)) : c.height * g;
            m.m_pX[k] = static_cast<float>(x);
            m.m_pY[k] = x < flat ? 0.0f : static_cast<float>(y);
        }
        m.m_fSampleInterval = static_cast<float>(step);
        m.m_fPeakWidth = 0.1f;
        m.m_fMaxPeakWidth = 5.0f;
        m.m_fPeakThreshold = 0.0f;
        m.m_iPeakShape = c.shape;
        m.m_iPolarityConvention = 0;
        m.m_fScanDirection = c.scanDirection;
        m.m_iTimePeakPolarity = 1;
        if (time)
            m.FindTimePeaks(0, n);
        else
            m.FindPeaks(0, n);
        ASSERT_EQ(m.m_nPeaks, 1);
        EXPECT_NEAR(m.m_fPeakX[0], at, 0.005);
        EXPECT_NEAR(m.m_fPeakHeight[0] / c.height, 1.0, 0.3);
    }
}

TEST(FindTimePeaks, StoresAtMost28Peaks)
{
    // 29 peaks of 1 uA, 10 s apart, sigma 1 s, sampled every 0.1 s.
    CDataMath m;
    const int n = 2950;
    for (int k = 0; k < n; ++k) {
        const double t = 0.1 * k;
        double y = 0.0;
        for (int p = 0; p < 29; ++p)
            y += 1e-6 * Gauss(t, 5.0 + 10.0 * p, 1.0);
        m.m_pX[k] = static_cast<float>(t);
        m.m_pY[k] = static_cast<float>(y);
    }
    m.m_fSampleInterval = 0.1f;
    m.m_fPeakWidth = 0.5f;
    m.m_fMaxPeakWidth = 5.0f;
    m.m_fPeakThreshold = 1e-9f;
    m.m_iTimePeakPolarity = 1;
    m.m_iPolarityConvention = 0; // oxidation currents point up
    m.FindTimePeaks(0, n);
    ASSERT_EQ(m.m_nPeaks, 28);
    EXPECT_EQ(m.m_iPeakDirection, 0);
    for (int p = 0; p < 28; ++p) {
        EXPECT_NEAR(m.m_fPeakX[p], 5.0 + 10.0 * p, 0.01) << "peak " << p;
        EXPECT_NEAR(m.m_fPeakHeight[p], 1e-6, 2e-9) << "peak " << p;
        EXPECT_NEAR(m.m_fHalfWidth[p], 2.3548, 0.1) << "peak " << p;
    }

    // Below the threshold nothing is stored.
    m.m_fPeakThreshold = 2e-6f;
    m.FindTimePeaks(0, n);
    EXPECT_EQ(m.m_nPeaks, 0);
}

TEST(FootFinders, StopBeforeTheSignChangeOrAtTheSmallestSlope)
{
    const struct
    {
        const char* what;
        bool left;
        int rising;
        std::vector<float> d;
        int from;
        int limit;
        int want;
    } cases[] = {
        { "left, rising, sign change at 2", true, 1, { 0.5f, 0.2f, -0.1f, 0.3f, 0.6f, 0.9f }, 5, 0, 3 },
        { "left, rising, smallest first wins", true, 1, { 0.2f, 0.1f, 0.1f, 0.3f, 0.6f }, 4, 0, 2 },
        { "left, walk stops at the limit", true, 1, { 0.0f, 0.1f, 0.2f, 0.3f }, 3, 2, 2 },
        { "right, falling, sign change at 4", false, 0, { -0.9f, -0.6f, -0.3f, -0.1f, 0.2f }, 0, 5, 3 },
        { "right, falling, largest first wins", false, 0, { -0.9f, -0.2f, -0.1f, -0.1f, -0.4f }, 0, 5, 2 },
        { "right, limit is exclusive", false, 0, { -0.9f, -0.2f, -0.1f, -0.05f }, 0, 3, 2 },
        { "right, empty walk returns from", false, 0, { -0.9f, -0.2f }, 1, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m(16);
        std::copy(c.d.begin(), c.d.end(), m.m_pWorkRe);
        const int got = c.left ? m.FindFootLeft(c.from, c.limit, c.rising) : m.FindFootRight(c.from, c.limit, c.rising);
        EXPECT_EQ(got, c.want);
    }
}

} // namespace
