// Presentation of amperometric, coulometric, microbalance and titration data: Cottrell and Anson
// plots, logarithms, running charge, pulse amperometry, approach curves and special steps.
#include "PresentFixture.h"

#include <cmath>
#include <limits>

namespace {

class Amperometry : public ectest::PresentFixture
{
protected:
    // A two-step record: ns points per step at 0.1 s, the current 1/sqrt(t) and, after the
    // step, the charge rising by 1 per point.
    void Steps(int technique, int n, int ns, float segments)
    {
        Data(technique, n);
        S().m_iSegmentPoints = ns;
        S().m_fSegments = segments;
        Column(RawX(), 0, [](int i) { return 0.1f * static_cast<float>(i + 1); });
        Column(RawY(), 0, [](int i) { return static_cast<float>(i); });
    }
};

} // namespace

TEST_F(Amperometry, CottrellAndAnsonPlots)
{
    // One step: only its points, against 1/sqrt(t); the raw current even with current density.
    Steps(4, 10, 4, 1.0f);
    S().m_iPlotData = 1;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Present();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 4);
    EXPECT_FLOAT_EQ(X(3), 1.0f / std::sqrt(0.4f));
    EXPECT_EQ(Y(3), 3.0f);

    // With a reverse step: tau = 0.4 s, points 4 .. 7.
    Steps(4, 10, 4, 2.0f);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(Last(), 8);
    EXPECT_FLOAT_EQ(X(5), 1.0f / std::sqrt(0.6f - 0.4f) - 1.0f / std::sqrt(0.6f));

    // Anson plot: the reverse charge counted from the end of the first step.
    Steps(5, 10, 4, 2.0f);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(Last(), 8);
    EXPECT_FLOAT_EQ(X(2), std::sqrt(0.3f));
    EXPECT_FLOAT_EQ(X(5), std::sqrt(0.6f - 0.4f) + std::sqrt(0.4f) - std::sqrt(0.6f));
    EXPECT_EQ(Y(5), 2.0f);

    // A step without points: an empty window, for both plots.
    for (int technique : { 4, 5 }) {
        Steps(technique, 10, 0, 2.0f);
        S().m_iPlotData = 1;
        Present();
        EXPECT_EQ(First(), 0) << technique;
        EXPECT_EQ(Last(), 0) << technique;
    }
}

TEST_F(Amperometry, LogarithmsOfZeroCurrents)
{
    // Chronoamperometry has no guard; bulk electrolysis shows -12.
    Steps(4, 3, 3, 1.0f);
    S().m_iPlotData = 2;
    Present();
    EXPECT_EQ(Y(0), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Y(2), std::log10(2.0f));

    Data(12, 3);
    Column(RawY(), 1, [](int i) { return i == 0 ? 0.0f : -1e-3f; });
    S().m_iPlotData = 2;
    Present();
    EXPECT_EQ(Y(0), -12.0f);
    EXPECT_FLOAT_EQ(Y(1), -3.0f);
    S().m_iPlotData = 1;
    PresentAgain();
    EXPECT_EQ(Y(1), -1e-3f);
}

TEST_F(Amperometry, RunningChargeAndMicrobalance)
{
    // 1 uA every 0.1 s: 1e-7 (i + 1) C, point i included.
    Data(11, 50);
    S().m_fSampleInterval = 0.1f;
    S().m_iPlotData = 1;
    Column(RawY(), 0, [](int) { return 1e-6f; });
    Present();
    EXPECT_FLOAT_EQ(Y(0), 1e-7f);
    EXPECT_NEAR(Y(49), 5e-6f, 5e-11f);

    // With the microbalance: charge above, mass below.
    S().m_iQcmFreq = 1;
    S().m_iPlotData = 7;
    S().m_fQcmF0 = 8e6f;
    Column(RawY(), 1, [](int) { return -100.0f; });
    Present();
    EXPECT_EQ(doc.m_iPlotLayout, 3);
    EXPECT_EQ(Last(), 50);
    EXPECT_NEAR(Y(49), 5e-6f, 5e-11f);
    EXPECT_NEAR(Y(50), 100.0f * 1.41479e-9f, 1e-12f);

    // Microbalance technique: frequency and resistance in two panels.
    Data(30, 5);
    S().m_iPlotData = 3;
    Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
    Column(doc.m_pRaw3, 0, [](int) { return 42.0f; });
    Present();
    EXPECT_EQ(doc.m_iPlotLayout, 3);
    EXPECT_EQ(X(7), 2.0f);
    EXPECT_EQ(Y(7), 42.0f);
}

TEST_F(Amperometry, PulseAmperometry)
{
    const int n = 3;
    // Differential pulse: the difference only when the option is set, never divided otherwise.
    Data(18, n);
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Column(RawY(), 0, [](int) { return 5.0f; });
    Column(RawY(), 1, [](int) { return 1.0f; });
    S().m_iOption71 = 0;
    Present();
    EXPECT_EQ(Y(0), 5.0f);
    S().m_iOption71 = 1;
    Present();
    EXPECT_EQ(Y(0), 2.0f);
    S().m_iPlotData = 3;
    Present();
    EXPECT_EQ(Last(), 2 * n);
    EXPECT_EQ(Y(n), 0.5f);

    // Double differential pulse: all four currents.
    Data(20, n);
    S().m_iOption72 = 1;
    S().m_iPlotData = 9;
    for (int c = 0; c < 4; ++c)
        Column(RawY(), c, [c](int) { return static_cast<float>(c); });
    Present();
    EXPECT_EQ(Last(), 4 * n);
    EXPECT_EQ(Y(3 * n), 3.0f);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(Y(0), -1.0f);
}

TEST_F(Amperometry, WindowsOfApproachCurvesStepsAndTitration)
{
    const int n = 5;
    // A fitted approach curve shows the theoretical curve as well.
    Data(24, n);
    S().m_iSourceFit = 1;
    Present();
    EXPECT_EQ(Last(), 2 * n);

    // Special steps: H counts the positive rates 1, 3, 5.
    struct
    {
        float rates[3];
        int plot;
        int first, last;
    } const cases[] = {
        { { 0, 0, 0 }, 1, 0, 0 }, { { 1, 0, 0 }, 1, 0, 0 },         { { 1, 1, 0 }, 1, n, 2 * n },
        { { 1, 1, 0 }, 2, 0, 0 }, { { 1, 1, 1 }, 2, 2 * n, 3 * n }, { { 1, 0, 1 }, 3, 0, 2 * n },
        { { 0, 0, 0 }, 0, 0, n },
    };
    for (const auto& c : cases) {
        Data(31, n);
        S().m_fSegScanRate[1] = c.rates[0];
        S().m_fSegScanRate[3] = c.rates[1];
        S().m_fSegScanRate[5] = c.rates[2];
        S().m_iPlotData = c.plot;
        Present();
        EXPECT_EQ(First(), c.first) << c.plot;
        EXPECT_EQ(Last(), c.last) << c.plot;
    }

    // Titration: the potential in column 1; log |i| without a guard.
    Data(46, n);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(First(), n);
    S().m_iPlotData = 3;
    Column(RawY(), 0, [](int) { return -0.01f; });
    Present();
    EXPECT_FLOAT_EQ(Y(0), -2.0f);
}
