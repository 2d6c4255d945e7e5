// Circuit fitting: the intake of the document's spectrum, the fit window, the error, model 2's
// direct fit and the staged fit of model 1 from its placement defaults.
#include "CircuitFixture.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Z = std::complex<double>;

// A spectrum as the document holds it: frequencies from high to low, Z' then Z''.
struct Spectrum
{
    std::vector<float> freq;
    std::vector<float> z;
};

Spectrum Make(int n, double high, double low, const std::function<Z(double)>& model)
{
    Spectrum s;
    s.freq.resize(static_cast<std::size_t>(n));
    s.z.resize(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        const double f = high * std::pow(low / high, static_cast<double>(i) / (n - 1));
        const Z v = model(2.0 * M_PI * f);
        s.freq[static_cast<std::size_t>(i)] = static_cast<float>(f);
        s.z[static_cast<std::size_t>(i)] = static_cast<float>(v.real());
        s.z[static_cast<std::size_t>(n + i)] = static_cast<float>(v.imag());
    }
    return s;
}

Z Parallel(Z a, Z b)
{
    return a * b / (a + b);
}

// Rs + ((Rct + W) | C), W = (1 - j) / (Y0 sqrt(2 w)).
Z Randles(double w, double rs, double rct, double y0, double c)
{
    const Z warburg = Z(1.0, -1.0) / (y0 * std::sqrt(2.0 * w));
    return rs + Parallel(rct + warburg, Z(0.0, -1.0 / (w * c)));
}

class Fitting : public ectest::UiTest
{
protected:
    std::unique_ptr<CCircuitEditor> Model(int m)
    {
        auto editor = std::make_unique<CCircuitEditor>();
        editor->m_action = 50 + m;
        editor->PlaceModel();
        return editor;
    }

    plat::RecordingDC dc;
};

TEST_F(Fitting, ModelOneFromItsPlacementDefaults)
{
    auto editor = Model(1);
    const Spectrum s = Make(60, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });
    ASSERT_EQ(editor->TakeFitData(60, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    const float expected[] = { 10.0f, 100.0f, 1e-3f, 1e-5f };
    for (int k = 3; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(editor->m_elements[k].value[0] / expected[k - 3], 1.0, 1e-3);
    }
}

TEST_F(Fitting, SemicircleEstimatesThatAreNoNumbersAreNotTaken)
{
    // Two R | C pairs on one small semicircle: the three-point radii give a diameter below Z',
    // whose capacitance estimate is the root of a negative number.
    auto editor = Model(9);
    const Spectrum s = Make(60, 82540.6, 1.0, [](double w) { return 1.0 + Parallel(1.0, Z(0.0, -1.0 / (w * 1e-6))); });
    ASSERT_EQ(editor->TakeFitData(60, s.freq.data(), s.z.data(), 1.0f, 1e5f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    for (int k = 3; k <= 7; ++k)
        EXPECT_TRUE(std::isfinite(editor->m_elements[k].value[0])) << k;
    // The fit moves from the placement defaults (shown error 0.4992) to a better stage.
    EXPECT_LT(editor->m_fitError, 0.3f);
}

TEST_F(Fitting, FitTakesTwoTo2599Points)
{
    const Spectrum s = Make(3000, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });
    struct Case
    {
        const char* what;
        int n;
        bool taken;
    };
    const Case cases[] = {
        { "one point", 1, false },
        { "two points", 2, true },
        { "2599 points", 2599, true },
        { "2600 points", 2600, false },
        { "3000 points", 3000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Model(1);
        ui.Reset();
        // Z' and Z'' of n points, as the document holds them: the intake copies up to 2600 of
        // them and keeps the count, which the fit then takes or refuses.
        std::vector<float> z(s.z.begin(), s.z.begin() + c.n);
        z.insert(z.end(), s.z.begin() + 3000, s.z.begin() + 3000 + c.n);
        ASSERT_EQ(editor->TakeFitData(c.n, s.freq.data(), z.data(), 0.1f, 1e5f), 1);
        EXPECT_EQ(editor->m_dataCount, c.n);
        const int copied = std::min(c.n, 2600);
        EXPECT_EQ(editor->m_dataZim[static_cast<std::size_t>(copied - 1)], z[static_cast<std::size_t>(c.n + copied - 1)]);
        if (c.taken) {
            EXPECT_EQ(editor->TakeMeasuredData(), 1);
            EXPECT_TRUE(ui.Boxes().empty());
        } else {
            // The refusal beeps once, before its box.
            EXPECT_EQ(editor->PerformFit(dc), 0);
            EXPECT_EQ(Texts(), std::vector<std::string>{ "No data Available." });
            ASSERT_EQ(ui.Beeps().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].beepsBefore, 1u);
            EXPECT_EQ(editor->m_elements[3].value[0], Model(1)->m_elements[3].value[0]) << "nothing fitted";
        }
    }
}

TEST(FitWindow, LimitsSelectThePointsBetweenThem)
{
    // Ten points a decade apart: 1e-2 .. 1e7 Hz rising, or the same falling.
    struct Case
    {
        const char* what;
        bool falling;
        float low;
        float high;
        int start;
        int end;
        /// The frequencies, when not the ten decades.
        std::vector<float> freq = {};
    };
    const Case cases[] = {
        { "limits outside the data, rising", false, 1e-3f, 1e9f, 0, 10 },
        { "limits outside the data, falling", true, 1e-3f, 1e9f, 0, 10 },
        { "limits between points, rising", false, 0.5f, 5e4f, 2, 7 },
        { "limits between points, falling", true, 0.5f, 5e4f, 3, 8 },
        { "limits on points, rising", false, 1.0f, 1e4f, 2, 7 },
        { "nothing between the limits", false, 2.0f, 3.0f, 3, 4 },
        { "nothing between the limits, falling", true, 2.0f, 3.0f, 7, 8 },
        { "limits above the data, rising", false, 1e8f, 1e9f, 0, 10 },
        // The tolerances are the decimal 0.01 and 1e-5: 0.02 - 0.01 Hz and 2e-5 - 1e-5 Hz in
        // single precision lie within them.
        { "a point 0.01 Hz above the high limit, falling",
          true,
          0.001f,
          0.01f,
          5,
          11,
          { 1, 0.5f, 0.2f, 0.1f, 0.05f, 0.02f, 0.015f, 0.01f, 0.005f, 0.002f, 0.001f } },
        { "a point 1e-5 Hz below the low limit, rising",
          false,
          2e-5f,
          1e-3f,
          0,
          7,
          { 1e-5f, 2e-5f, 5e-5f, 1e-4f, 2e-4f, 5e-4f, 1e-3f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCircuitEditor ed;
        const int n = c.freq.empty() ? 10 : static_cast<int>(c.freq.size());
        ed.m_pointCount = n;
        for (int i = 0; i < n; ++i)
            ed.m_dataFreq[static_cast<std::size_t>(i)] = c.freq.empty()
                ? static_cast<float>(std::pow(10.0, c.falling ? 7 - i : i - 2))
                : c.freq[static_cast<std::size_t>(i)];
        ed.m_freqLow = c.low;
        ed.m_freqHigh = c.high;
        ed.SetFitWindow();
        EXPECT_EQ(ed.m_windowStart, c.start);
        EXPECT_EQ(ed.m_windowEnd, c.end);
        EXPECT_EQ(ed.m_windowCount, c.end - c.start);
    }
}

TEST(FitErrorSum, BrokenValuesAndPointsOfNoWeightScoreWorst)
{
    CCircuitEditor ed;
    ed.m_windowStart = 0;
    ed.m_windowEnd = 3;
    ed.m_windowCount = 3;
    for (int i = 0; i < 3; ++i) {
        ed.m_measZre[i] = 3.0f;
        ed.m_measZim[i] = -4.0f;
        ed.m_weight[i] = 25.0f;
        ed.m_calcZre[i] = 3.0f;
        ed.m_calcZim[i] = -4.0f;
    }
    ed.m_calcZre[1] = 8.0f;
    EXPECT_FLOAT_EQ(ed.FitError(), 1.0f);
    struct Case
    {
        const char* what;
        float* slot;
        float value;
    };
    const Case cases[] = {
        { "a computed NaN", &ed.m_calcZim[2], std::nanf("") },
        { "a computed infinity", &ed.m_calcZre[0], INFINITY },
        { "a point of weight 0", &ed.m_weight[2], 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float kept = *c.slot;
        *c.slot = c.value;
        EXPECT_EQ(ed.FitError(), 1e30f);
        *c.slot = kept;
    }
    ed.m_windowEnd = ed.m_windowStart;
    EXPECT_EQ(ed.FitError(), 1e30f) << "an empty window";

    // Computed parts at 1e-20 as typed (a hair below the decimal) are cleared, in the blocks of
    // eight and one by one.
    ed.m_windowEnd = ed.m_windowCount = 11;
    for (int i = 0; i < 11; ++i) {
        ed.m_measZre[i] = 3.0f;
        ed.m_measZim[i] = -4.0f;
        ed.m_weight[i] = 25.0f;
        ed.m_calcZre[i] = 1e-20f;
        ed.m_calcZim[i] = -1e-20f;
    }
    ed.FitError();
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ed.m_calcZre[i], 0.0f) << i;
        EXPECT_EQ(ed.m_calcZim[i], 0.0f) << i;
    }
}

TEST_F(Fitting, ModelTwoFromPairsOfPoints)
{
    // Noise-free R ( C | R ) data with one frequency measured twice: that pair gives no estimate.
    Spectrum s = Make(40, 1e5, 0.1, [](double w) { return 10.0 + Parallel(100.0, Z(0.0, -1.0 / (w * 1e-5))); });
    s.freq.insert(s.freq.begin() + 20, s.freq[20]);
    s.z.insert(s.z.begin() + 40 + 20, s.z[40 + 20]);
    s.z.insert(s.z.begin() + 20, s.z[20]);
    auto editor = Model(2);
    ASSERT_EQ(editor->TakeFitData(41, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    const float expected[] = { 10.0f, 100.0f, 1e-5f };
    for (int k = 3; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(editor->m_elements[k].value[0] / expected[k - 3], 1.0, 1e-5);
    }
    EXPECT_LT(editor->m_fitError, 1e-10f);
    EXPECT_EQ(g_fitIdle, 1);
}

TEST_F(Fitting, ModelTwoValuesBeyondTheElementDialogsReadBackFromTheirFile)
{
    // A supercapacitor of 2 F, beyond the Capacitor dialog's 1 F: the direct fit keeps what it
    // finds, the circuit file written holds it and reads back.
    const Spectrum s = Make(30, 1.0, 1e-4, [](double w) { return 10.0 + Parallel(100.0, Z(0.0, -1.0 / (w * 2.0))); });
    auto editor = Model(2);
    ASSERT_EQ(editor->TakeFitData(30, s.freq.data(), s.z.data(), 1e-4f, 1.0f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    ASSERT_NEAR(editor->m_elements[5].value[0], 2.0, 1e-4);
    editor->m_filePath = ectest::MakeTempDir("fit") + "/m2.imp";
    ASSERT_EQ(editor->WriteImpFile(), 1);

    CCircuitEditor back;
    back.m_filePath = editor->m_filePath;
    ASSERT_TRUE(back.ReadImpFile()) << (ui.Boxes().empty() ? std::string() : ui.Boxes().back().text);
    for (int k = 3; k <= 5; ++k)
        EXPECT_EQ(back.m_elements[k].value[0], editor->m_elements[k].value[0]) << k;
}

TEST_F(Fitting, ValuesWithinTheFitsRangesReadBackFromTheirFile)
{
    // The fit searches a constant phase element's Y0 up to 1e12 where its dialog stops at 1000:
    // what the fit stored reads back; beyond the fit's range the file is still refused.
    struct Case
    {
        const char* what;
        const char* circuit;
        bool reads;
    };
    const Case cases[] = {
        { "constant phase Y0 2000", "Q 2000 0.8\nwire 1 -3\nwire +3 -2\n", true },
        { "constant phase Y0 beyond the fit", "Q 1e13 0.8\nwire 1 -3\nwire +3 -2\n", false },
    };
    const std::string dir = ectest::MakeTempDir("fitrange");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = ectest::Circuit(c.circuit);
        editor->m_filePath = dir + "/c.imp";
        ASSERT_EQ(editor->WriteImpFile(), 1);
        CCircuitEditor back;
        back.m_filePath = editor->m_filePath;
        EXPECT_EQ(back.ReadImpFile(), c.reads);
        if (c.reads) {
            for (int j = 0; j < 2; ++j) {
                EXPECT_EQ(back.m_elements[3].value[j], editor->m_elements[3].value[j]) << j;
            }
        }
    }
}

TEST_F(Fitting, AZeroPointInTheWindowLeavesEveryValue)
{
    Spectrum s = Make(30, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });
    s.z[12] = 0.0f;
    s.z[30 + 12] = 0.0f;
    auto editor = Model(1);
    editor->m_elements[3].value[0] = 7.0f;
    const std::vector<CCircuitElement> before = editor->m_elements;
    ASSERT_EQ(editor->TakeFitData(30, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    for (int k = 3; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(editor->m_elements[k].value[0], before[static_cast<std::size_t>(k)].value[0]);
    }
    EXPECT_EQ(g_fitRunning, 0);
    EXPECT_EQ(g_fitIdle, 1);
}

TEST_F(Fitting, HeldAndShortedElementsKeepTheirValues)
{
    const Spectrum s = Make(30, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });

    // Every parameter held: no stages, only the start and end errors are drawn.
    auto held = Model(1);
    for (int k = 3; k <= 6; ++k) {
        held->m_elements[k].fixed[0] = 1;
        held->m_startValues[k][0] = held->m_elements[k].value[0];
    }
    ASSERT_EQ(held->TakeFitData(30, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    ASSERT_EQ(held->PerformFit(dc), 1);
    EXPECT_EQ(held->m_fitStages, 0);
    int errorLines = 0;
    for (const std::string& line : dc.LogicalLog())
        errorLines += line.find("Error =") != std::string::npos;
    EXPECT_EQ(errorLines, 2);
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ(held->m_elements[k].value[0], ectest::Model(1)->m_elements[k].value[0]);

    // R ( C | R ) with a fourth resistor hanging from one end, or shorted by a wire from its
    // right end back to the node of its left end: it keeps its value, both bounds on it, also
    // when that value was given after the circuit was placed (no start value stands for it).
    const Spectrum rc = Make(30, 1e5, 0.1, [](double w) { return 10.0 + Parallel(100.0, Z(0.0, -1.0 / (w * 1e-5))); });
    const char* rcr = "R 1\nR 1\nC 1e-6\nR 5\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
    struct Case
    {
        const char* what;
        std::string wires;
    };
    const Case cases[] = {
        { "an open end", "wire +3 -6\n" },
        { "shorted", "wire +3 -6\nwire +6 -4\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ed = ectest::Circuit(std::string(rcr) + c.wires);
        ASSERT_EQ(ed->m_startValues[6][0], 0.0f);
        ASSERT_EQ(ed->TakeFitData(30, rc.freq.data(), rc.z.data(), 0.1f, 1e5f), 1);
        ASSERT_EQ(ed->PerformFit(dc), 1);
        EXPECT_GT(ed->m_fitStages, 0);
        const CCircuitElement& r = ed->m_elements[6];
        EXPECT_EQ(r.value[0], 5.0f);
        EXPECT_EQ(r.lower[0], 5.0f);
        EXPECT_EQ(r.upper[0], 5.0f);
        EXPECT_NEAR(ed->m_elements[4].value[0], 100.0f, 0.1f);
    }
}

TEST_F(Fitting, StopEndsTheFitWithTheBestStageKept)
{
    // A zero point makes every evaluation 1e30, so the fit would run all its stages.
    Spectrum s = Make(30, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });
    s.z[12] = 0.0f;
    s.z[30 + 12] = 0.0f;
    auto editor = Model(1);
    ASSERT_EQ(editor->TakeFitData(30, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    // Stop is seen at the first trial of the first coordinate stage, after three simplex stages.
    plat::ScheduleAction(0, [] { g_fitIdle = 1; });
    ASSERT_EQ(editor->PerformFit(dc), 1);
    plat::ClearScheduledActions();
    EXPECT_EQ(editor->m_fitStages, 4);
    EXPECT_EQ(g_fitRunning, 0);
    EXPECT_EQ(editor->m_elements[4].value[0], 1.0f);
}

} // namespace
