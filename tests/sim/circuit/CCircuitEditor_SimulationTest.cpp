// Impedance simulation: the single-precision frequency list, the refusals with their boxes, and
// the exchange of curves with the data-set arrays.
#include "CircuitFixture.h"
#include "platform/RecordingDC.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* kRc = "R 5\nR 100\nC 1e-4\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2";

class Simulation : public ectest::UiTest
{
protected:
    int Simulate(CCircuitEditor& editor, float low, float high, int perDecade)
    {
        editor.m_freqLow = low;
        editor.m_freqHigh = high;
        editor.m_pointsPerDecade = perDecade;
        return editor.Simulate(dc);
    }

    plat::RecordingDC dc;
};

TEST_F(Simulation, FrequencyListsRunFromTheHighestDownToTheLowFrequency)
{
    auto editor = ectest::Circuit(kRc);
    ASSERT_EQ(Simulate(*editor, 0.01f, 1000.0f, 12), 1);
    EXPECT_EQ(editor->m_pointCount, 60);
    EXPECT_EQ(editor->m_windowStart, 0);
    EXPECT_EQ(editor->m_windowEnd, 60);
    editor->StoreResult(1);
    EXPECT_EQ(editor->m_resultKind, 1);
    EXPECT_EQ(editor->m_dataCount, 60);
    EXPECT_NEAR(editor->m_dataFreq[0], 825.406, 1e-3);
    EXPECT_FLOAT_EQ(editor->m_dataFreq[59], 0.01f);
    EXPECT_FLOAT_EQ(editor->m_dataFreq[58] / editor->m_dataFreq[59], 1.2115277f);
    // At the lowest frequency the capacitor hardly conducts: R1 + R2.
    EXPECT_NEAR(editor->m_dataZre[59], 105.0, 1e-3);
    EXPECT_TRUE(ui.Boxes().empty());

    ASSERT_EQ(Simulate(*editor, 1e-5f, 1e8f, 200), 1);
    EXPECT_EQ(editor->m_pointCount, 2600);
    ASSERT_EQ(Simulate(*editor, 1e-5f, 1e8f, 12), 1);
    EXPECT_EQ(editor->m_pointCount, 156);

    // Swapped limits are put in order; a count of 0 or less per decade becomes 12.
    ASSERT_EQ(Simulate(*editor, 1000.0f, 0.01f, -3), 1);
    EXPECT_EQ(editor->m_freqLow, 0.01f);
    EXPECT_EQ(editor->m_pointsPerDecade, 12);
    EXPECT_EQ(editor->m_pointCount, 60);
}

TEST_F(Simulation, ListsOutsideTwoTo2600PointsAreRefused)
{
    struct Case
    {
        const char* what;
        float low, high;
        int perDecade;
    };
    // A low frequency of 0 and a ratio that rounds to 1 never pass the high one; they are
    // refused at once like the lists that are too short or too long.
    const Case cases[] = {
        { "equal limits", 10.0f, 10.0f, 12 },
        { "2601 points", 1e-5f, 1.1e8f, 200 },
        { "a low frequency of 0", 0.0f, 1000.0f, 12 },
        { "a ratio of 1", 1.0f, 1000.0f, 1000000000 },
    };
    auto editor = ectest::Circuit(kRc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        EXPECT_EQ(Simulate(*editor, c.low, c.high, c.perDecade), 0);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "total n out of range");
        EXPECT_EQ(ui.Boxes()[0].caption, "    ERROR");
    }
    // The swap of the limits stays.
    EXPECT_EQ(Simulate(*editor, 1000.0f, 1000.0f / 1.1f, 1), 0);
    EXPECT_EQ(editor->m_freqHigh, 1000.0f);
}

TEST_F(Simulation, IncompleteCircuitsAreRefused)
{
    const char* const texts[] = {
        "R 10",                               // no wire
        "R 10\nwire 1 -3",                    // the right terminal unwired
        "R 10\nR 20\nwire +3 -4\nwire +4 -2", // the left terminal unwired
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ui.Reset();
        auto editor = ectest::Circuit(text);
        EXPECT_EQ(editor->Simulate(dc), 0);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "Inanition circuit!");
        EXPECT_EQ(ui.Boxes()[0].caption, "Error!");
        EXPECT_EQ(ui.Beeps().size(), 1u);
        EXPECT_EQ(editor->m_pointCount, 0);
    }
}

TEST_F(Simulation, FittedCurveIsHeldFlatOutsideItsWindow)
{
    auto editor = ectest::Circuit(kRc);
    ASSERT_EQ(Simulate(*editor, 0.01f, 1000.0f, 12), 1);
    editor->m_windowStart = 10;
    editor->m_windowEnd = 40;
    editor->StoreResult(2);
    EXPECT_EQ(editor->m_resultKind, 2);
    const auto at = [&](int i) { return editor->m_dataZre[static_cast<std::size_t>(2600 + i)]; };
    EXPECT_EQ(at(0), editor->m_calcZre[10]);
    EXPECT_EQ(at(10), editor->m_calcZre[10]);
    EXPECT_EQ(at(25), editor->m_calcZre[25]);
    EXPECT_EQ(at(40), editor->m_calcZre[39]);
    EXPECT_EQ(at(59), editor->m_calcZre[39]);
    EXPECT_EQ(editor->m_dataZre[0], 0.0f); // the present curve is left alone
}

TEST_F(Simulation, MeasuredDataIsTakenWithItsWeights)
{
    auto editor = std::make_unique<CCircuitEditor>();
    const float f[] = { 1000.0f, 100.0f, 10.0f };
    const float zr[] = { 3.0f, 0.0f, 10.0f };
    const float zi[] = { -4.0f, 0.0f, -1.0f };
    for (int i = 0; i < 3; ++i) {
        editor->m_dataFreq[static_cast<std::size_t>(i)] = f[i];
        editor->m_dataZre[static_cast<std::size_t>(i)] = zr[i];
        editor->m_dataZim[static_cast<std::size_t>(i)] = zi[i];
    }
    editor->m_dataCount = 3;
    ASSERT_EQ(editor->TakeMeasuredData(), 1);
    EXPECT_FLOAT_EQ(editor->m_omega[1], 628.3185f);
    EXPECT_FLOAT_EQ(editor->m_sqrtOmega[1], std::sqrt(628.3185f));
    EXPECT_EQ(editor->m_weight[0], 25.0f);
    EXPECT_EQ(editor->m_weight[1], 0.0f);
    EXPECT_EQ(editor->m_measZim[2], -1.0f);
    EXPECT_FLOAT_EQ(editor->m_fitTolerance, 3e-12f);

    for (int count : { 1, 2600 }) {
        editor->m_dataCount = count;
        EXPECT_EQ(editor->TakeMeasuredData(), 0) << count;
    }
}

} // namespace
