// The manual peak and baseline calculator: marks taken in either order, the point counts each
// search needs, peaks below their baseline, the half-wave point of a wave, and baselines and
// line fits over marks of one x, which must not divide by zero.
#include "datafile/techniqueids.h"
#include "platform/ui.h"
#include "view/CPeakPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class PeakPicker : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    /// x = 0.01 i over n points, y from f; the window is [first, n).
    void Take(CPeakPicker& p, int n, float (*f)(float), int first = 0)
    {
        x.resize(n);
        y.resize(n);
        for (int i = 0; i < n; ++i) {
            x[i] = 0.01f * static_cast<float>(i);
            y[i] = f(x[i]);
        }
        ASSERT_TRUE(p.TakeWindow(x.data(), y.data(), first, n));
    }
    static void Marks(CPeakPicker& p, std::initializer_list<std::pair<float, float>> marks)
    {
        int k = 0;
        for (const auto& [mx, my] : marks) {
            p.m_fMarkX[k] = mx;
            p.m_fMarkY[k] = my;
            ++k;
        }
    }
    static float Gauss(float v) { return 0.1f + std::exp(-std::pow((v - 0.5f) / 0.08f, 2.0f)); }

    plat::ScriptedUi ui;
    std::vector<float> x;
    std::vector<float> y;
};

TEST_F(PeakPicker, GaussianPeakIsTheSameWhicheverWayTheMarksGo)
{
    float results[2][4] = {};
    for (const int reversed : { 0, 1 }) {
        CPeakPicker p;
        Take(p, 101, Gauss);
        if (reversed)
            Marks(p, { { 0.8f, 0.1f }, { 0.2f, 0.1f } });
        else
            Marks(p, { { 0.2f, 0.1f }, { 0.8f, 0.1f } });
        ASSERT_EQ(p.Evaluate(), 1);
        EXPECT_EQ(p.m_iPeak, 50);
        EXPECT_EQ(p.m_bPeakDown, 0);
        EXPECT_NEAR(p.m_fHeight, 1.0f, 1e-5);
        // Half height 0.08 x sqrt(ln 2) = 0.0666 either side of the peak.
        EXPECT_EQ(p.m_iHalfLeft, 43);
        EXPECT_EQ(p.m_iHalfRight, 57);
        EXPECT_NEAR(p.m_fArea, 0.08f * std::sqrt(3.14159265f), 2e-3);
        results[reversed][0] = p.m_fHeight;
        results[reversed][1] = p.m_fArea;
        results[reversed][2] = static_cast<float>(p.m_iHalfLeft);
        results[reversed][3] = static_cast<float>(p.m_iHalfRight);
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(results[0][k], results[1][k]);
}

TEST_F(PeakPicker, EachSearchNeedsItsPoints)
{
    struct Case
    {
        const char* what;
        int technique;
        int shape;
        int steps; ///< index steps between the two marks
        int result;
        const char* message;
    };
    const Case cases[] = {
        { "Gaussian, 9 steps", tech::CV, 0, 9, 0, "At least 10 points to define a Gausian peak." },
        { "Gaussian, 10 steps", tech::CV, 0, 10, 1, nullptr },
        { "diffusive, 4 steps", tech::CV, 1, 4, 0, "At least 5 points to define a diffusive peak." },
        { "diffusive, 5 steps", tech::CV, 1, 5, 1, nullptr },
        { "Tafel line, 2 steps", tech::TAFEL, 0, 2, 0, "At least 3 points for curve fitting." },
        { "Tafel line, 3 steps", tech::TAFEL, 0, 3, 1, nullptr },
        { "wave, 9 steps: a beep alone", tech::CV, 2, 9, 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CPeakPicker p;
        p.m_iTechnique = c.technique;
        p.m_iPeakShape = c.shape;
        Take(p, 101, Gauss);
        const float a = 0.45f;
        const float b = 0.01f * static_cast<float>(45 + c.steps);
        Marks(p, { { a, Gauss(a) }, { b, Gauss(b) }, { a, Gauss(a) }, { b, Gauss(b) } });
        EXPECT_EQ(p.Evaluate(), c.result);
        ASSERT_EQ(ui.Boxes().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.Boxes()[0].caption, "Error");
            EXPECT_EQ(ui.Boxes()[0].text, c.message);
        }
        EXPECT_EQ(ui.Beeps().size(), c.result ? 0u : 1u);
    }
}

TEST_F(PeakPicker, PeakBelowItsBaselineIsNegativeWhateverThePolarity)
{
    for (const int cathodicPositive : { 0, 1 }) {
        CPeakPicker p;
        p.m_bCathodicPositive = cathodicPositive;
        p.m_iPeakShape = 1;
        Take(p, 101, [](float v) { return -Gauss(v); });
        Marks(p, { { 0.2f, -0.1f }, { 0.8f, -0.1f } });
        ASSERT_EQ(p.Evaluate(), 1);
        EXPECT_EQ(p.m_bPeakDown, 1);
        EXPECT_EQ(p.m_iPeak, 50);
        EXPECT_NEAR(p.m_fHeight, -1.0f, 1e-5);
        // A diffusive peak's area runs up to the peak only: half the Gaussian's and the peak's
        // own strip of 0.01.
        EXPECT_NEAR(p.m_fArea, -(0.04f * std::sqrt(3.14159265f) + 0.005f), 1e-3);
    }
}

TEST_F(PeakPicker, WaveHalfPointLiesMidwayBetweenThePlateaus)
{
    CPeakPicker p;
    p.m_iPeakShape = 2;
    Take(p, 101, [](float v) { return 1.0f / (1.0f + std::exp(-(v - 0.6f) / 0.03f)); });
    // Lines given in the wrong order are exchanged so that the first plateau comes first.
    Marks(p, { { 0.9f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.2f, 0.0f } });
    ASSERT_EQ(p.Evaluate(), 1);
    EXPECT_EQ(p.m_iPeak, 60);
    EXPECT_NEAR(p.m_fHeight, 1.0f, 1e-6);
    EXPECT_NEAR(p.m_fWaveBase, 0.0f, 1e-6);

    // Plateau lines drawn straight up (one x at both ends) are taken as level at their first
    // and last marks: 0 and 0.8, whose middle the curve crosses at x 0.588.
    CPeakPicker q;
    q.m_iPeakShape = 2;
    Take(q, 101, [](float v) { return 1.0f / (1.0f + std::exp(-(v - 0.6f) / 0.03f)); });
    Marks(q, { { 0.1f, 0.0f }, { 0.1f, 0.2f }, { 0.95f, 1.0f }, { 0.95f, 0.8f } });
    ASSERT_EQ(q.Evaluate(), 1);
    EXPECT_EQ(q.m_iPeak, 59);
    EXPECT_NEAR(q.m_fHeight, 0.8f, 1e-6);
    EXPECT_NEAR(q.m_fWaveBase, 0.0f, 1e-6);
}

TEST_F(PeakPicker, LinesAndBaselinesOverOneXDivideByNothing)
{
    // Identical x: no slope, no intercept, no correlation.
    CPeakPicker p;
    std::vector<float> xs(5, 0.3f);
    std::vector<float> ys{ 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
    ASSERT_TRUE(p.TakeWindow(xs.data(), ys.data(), 0, 5));
    p.FitLine(0, 5);
    EXPECT_EQ(p.m_fSlope, 0.0f);
    EXPECT_EQ(p.m_fIntercept, 0.0f);
    EXPECT_EQ(p.m_fCorrelation, 0.0f);
    // Three points on a line.
    std::vector<float> lx{ 0.0f, 1.0f, 2.0f };
    std::vector<float> ly{ 1.0f, 3.0f, 5.0f };
    ASSERT_TRUE(p.TakeWindow(lx.data(), ly.data(), 0, 3));
    p.FitLine(0, 3);
    EXPECT_FLOAT_EQ(p.m_fSlope, 2.0f);
    EXPECT_FLOAT_EQ(p.m_fIntercept, 1.0f);
    EXPECT_FLOAT_EQ(p.m_fCorrelation, 1.0f);

    // A baseline of one x subtracts nothing.
    CPeakPicker b;
    Take(b, 11, [](float v) { return v; });
    Marks(b, { { 0.05f, 0.0f }, { 0.05f, 1.0f } });
    b.SubtractSlopedBaseline();
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(b.m_pY[i], x[i]);
}

TEST_F(PeakPicker, BaselinesTiltAboutTheFirstMark)
{
    // Marked right to left: from the first mark down to the start of the window.
    CPeakPicker p;
    Take(p, 11, [](float v) { return 2.0f * v; }, 2);
    Marks(p, { { 0.08f, 0.16f }, { 0.04f, 0.08f } });
    p.SubtractSlopedBaseline();
    EXPECT_FLOAT_EQ(p.m_pY[8], 0.16f); // the first mark stays
    EXPECT_NEAR(p.m_pY[6], 0.16f, 1e-6);
    EXPECT_NEAR(p.m_pY[4], 0.16f, 1e-6);
    EXPECT_NEAR(p.m_pY[2], 0.12f, 1e-6); // beyond the second mark: lowered by its level
    EXPECT_FLOAT_EQ(p.m_pY[10], 0.2f);   // right of the first mark: kept
    EXPECT_EQ(p.m_pY[0], 0.0f);          // outside the window: never taken

    CPeakPicker level;
    Take(level, 11, [](float v) { return v; });
    Marks(level, { { 0.03f, 0.2f }, { 0.09f, 0.2f } });
    level.SubtractLevel();
    EXPECT_NEAR(level.m_pY[10], 0.1f - 0.2f, 1e-7);

    CPeakPicker tie;
    std::vector<float> qx{ 0.0f, 0.25f, 0.5f, 0.75f };
    ASSERT_TRUE(tie.TakeWindow(qx.data(), qx.data(), 0, 4));
    EXPECT_EQ(tie.NearestIndex(0.625f, 0, 4), 2); // a tie: the earlier point
    EXPECT_EQ(tie.NearestIndex(0.625f, 3, 3), 3); // an empty range: its start
}

} // namespace
