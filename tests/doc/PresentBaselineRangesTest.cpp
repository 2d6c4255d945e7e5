// The automatic baseline-fit ranges: foot-to-foot pairs around peaks, the inserted pair of the
// first peak, minima, the memory of the last search and the end of the foot table.
#include "PresentFixture.h"

#include <cmath>
#include <vector>

namespace {

class BaselineRanges : public ectest::PresentFixture
{
protected:
    void SetUp() override
    {
        PresentFixture::SetUp();
        std::fill(std::begin(g_fLastBaselineRanges), std::end(g_fLastBaselineRanges), 0.0f);
    }

    // n points 2.5 mV apart from 0 V: a Gaussian peak of height `height` at point `top`, exactly
    // flat (0) where it falls below 1e-9 of its height.
    void Peak(int n, int top, float width, float height)
    {
        Data(0, n);
        S().m_fSampleInterval = 0.0025f;
        Column(RawX(), 0, [](int i) { return 0.0025f * static_cast<float>(i); });
        Column(RawY(), 0, [&](int i) {
            const float d = 0.0025f * static_cast<float>(i - top) / width;
            const float g = std::exp(-d * d);
            return g < 1e-9f ? 0.0f : height * g;
        });
    }

    // The position of a point as the search reports it: x truncated to 0.001.
    float Position(int i) const { return std::trunc(doc.m_pRawX[i] * 1000.0f) / 1000.0f; }

    // The last flat point before the top and the first one after it.
    void Feet(int top, int& before, int& after) const
    {
        before = top;
        while (doc.m_pRawY[before] != 0.0f)
            --before;
        after = top;
        while (doc.m_pRawY[after] != 0.0f)
            ++after;
    }

    float* Ranges() { return doc.m_fBaselineRange; }
};

} // namespace

TEST_F(BaselineRanges, OnePairAroundACleanPeak)
{
    for (float height : { 1e-6f, -1e-6f }) {
        SCOPED_TRACE(height);
        std::fill(std::begin(g_fLastBaselineRanges), std::end(g_fLastBaselineRanges), 0.0f);
        Peak(300, 150, 0.03f, height);
        int before = 0;
        int after = 0;
        Feet(150, before, after);
        ASSERT_EQ(doc.FindBaselineFitRanges(), 1);
        EXPECT_FLOAT_EQ(Ranges()[0], Position(before));
        EXPECT_FLOAT_EQ(Ranges()[1], Position(after));
        for (int k = 2; k < 10; ++k)
            EXPECT_EQ(Ranges()[k], 0.0f) << k;
    }
}

TEST_F(BaselineRanges, EditedRangesSurviveTheSameResult)
{
    Peak(300, 150, 0.03f, 1e-6f);
    ASSERT_EQ(doc.FindBaselineFitRanges(), 1);
    const float found = Ranges()[0];
    Ranges()[0] = 0.123f;
    EXPECT_EQ(doc.FindBaselineFitRanges(), 1);
    EXPECT_EQ(Ranges()[0], 0.123f);
    EXPECT_EQ(g_fLastBaselineRanges[0], found);

    // Other data: the new result replaces the edit.
    Peak(300, 100, 0.03f, 1e-6f);
    EXPECT_EQ(doc.FindBaselineFitRanges(), 1);
    EXPECT_NE(Ranges()[0], 0.123f);
}

TEST_F(BaselineRanges, NothingUsable)
{
    Ranges()[0] = 0.5f;
    // Equal first and last x.
    Peak(300, 150, 0.03f, 1e-6f);
    doc.m_pRawX[299] = 0.0f;
    EXPECT_EQ(doc.FindBaselineFitRanges(), 0);
    // No points, and too few for a peak.
    Peak(0, 0, 0.03f, 1e-6f);
    EXPECT_EQ(doc.FindBaselineFitRanges(), 0);
    Peak(20, 10, 0.01f, 1e-6f);
    EXPECT_EQ(doc.FindBaselineFitRanges(), 0);
    EXPECT_EQ(Ranges()[0], 0.5f);
}

TEST_F(BaselineRanges, FootTableEndsAt200)
{
    // A long flat stretch before the peak fills the foot table before the peak is passed: no
    // pair encloses it, so the first peak gets the pair of half and one and a half times its
    // position.
    Peak(1000, 800, 0.03f, 1e-6f);
    ASSERT_EQ(doc.FindBaselineFitRanges(), 1);
    const float p = Ranges()[1] / 1.5f;
    EXPECT_NEAR(p, 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(Ranges()[0], p / 2.0f);
    EXPECT_EQ(Ranges()[2], 0.0f);
}

TEST_F(BaselineRanges, EndFeetOfShortDataStayInsideTheData)
{
    // Points 0.01 V apart; y rises as a ramp to a peak of 16 at point 16 and is 0 after it. With
    // `flatTo8` it is 0 up to point 8 and rises from there, so point 8 is an end foot whenever the
    // end-feet count reaches it: the last two windows begin there for 40 points, before it for
    // fewer, after it for more. Values far above every point lie just before the data, where a
    // count that reached before the first point would take them as feet.
    struct Case
    {
        const char* what;
        int n;
        bool flatTo8;
        int from; ///< point of the first pair's From, -1 for the pair inserted around the peak
        int to;
    };
    constexpr Case kCases[] = {
        { "31 points: no window for a peak", 31, false, 0, 0 },
        { "32 points: no window for a peak", 32, false, 0, 0 },
        { "33 points", 33, false, -1, 0 },
        { "35 points", 35, false, -1, 0 },
        { "39 points", 39, false, -1, 0 },
        { "40 points", 40, false, -1, 0 },
        { "36 points, foot at 8", 36, true, 8, 17 },
        { "40 points, foot at 8", 40, true, 8, 17 },
        { "41 points: the end feet begin after 8", 41, true, -1, 0 },
    };
    constexpr int kGuard = 8;
    std::vector<float> shifted(static_cast<std::size_t>(kGuard + doc.m_iDataLength), 0.0f);
    std::fill(shifted.begin(), shifted.begin() + kGuard, 1e30f);
    struct Restore
    {
        float*& array;
        float* own;
        ~Restore() { array = own; }
    } restore{ doc.m_pRawY, doc.m_pRawY };
    doc.m_pRawY = shifted.data() + kGuard;

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(g_fLastBaselineRanges), std::end(g_fLastBaselineRanges), 0.0f);
        std::fill(Ranges(), Ranges() + 10, 0.5f);
        Data(0, c.n);
        S().m_fSampleInterval = 0.0025f;
        Column(RawX(), 0, [](int i) { return 0.01f * static_cast<float>(i); });
        Column(RawY(), 0, [&](int i) {
            const int start = c.flatTo8 ? 8 : 0;
            return i > 16 || i < start ? 0.0f : static_cast<float>(i - start);
        });
        if (c.from == 0) {
            EXPECT_EQ(doc.FindBaselineFitRanges(), 0);
            EXPECT_EQ(Ranges()[0], 0.5f);
            continue;
        }
        ASSERT_EQ(doc.FindBaselineFitRanges(), 1);
        const float peak = Position(16);
        const float from = c.from < 0 ? peak / 2.0f : Position(c.from);
        const float to = c.from < 0 ? peak + peak / 2.0f : Position(c.to);
        EXPECT_FLOAT_EQ(Ranges()[0], from);
        EXPECT_FLOAT_EQ(Ranges()[1], to);
        EXPECT_EQ(Ranges()[2], 0.0f);
    }
}
