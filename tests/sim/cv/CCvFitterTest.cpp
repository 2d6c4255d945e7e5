// The CV-fitting workspace: the preparation facts (capacitance estimate, skip choices, window,
// start values), the objective's guards, the restart edges, Stop, the refusal of data larger than
// the workspace, and a fit of a simulated voltammogram back to its constants.
#include "platform/DiscardingDC.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "sim/SimShared.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CCvSimEngine.h"
#include "sim/cv/CSimCvFit_K.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using ectest::SetEquation;

// Keeps the record of the parameter step and answers it with OK or Cancel after `edit`.
struct StepDisplay : CCvFitDisplay
{
    CSimCvFitValues seen;
    int answer = 1;
    std::function<void(CSimCvFit_K&)> edit;
    int asked = 0;
    int EditParameters(CCvFitter&, CSimCvFit_K& k) override
    {
        ++asked;
        seen = k;
        if (edit)
            edit(k);
        return answer;
    }
};

class CvFitter : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CCvFitter::s_lastSkipSelection = 0;
        CCvFitter::s_lastWindowLow = CCvFitter::s_lastWindowHigh = 0.0f;
        CCvFitter::s_lastTolerance = 1e-7f;
        f = std::make_unique<CCvFitter>();
    }
    void TearDown() override
    {
        plat::ClearScheduledActions();
        UiTest::TearDown();
    }

    // A + e = B (and B + e = C with two reactions), the sweep 0.4 V to -0.3 V and back at
    // 0.1 V/s in 1 mV steps, D 1e-5 cm2/s, currents in amperes.
    void Mechanism(CCvFitter& w, int reactions = 1)
    {
        w.m_system = 0;
        w.m_equationCount = reactions;
        w.m_speciesCount = reactions + 1;
        w.m_speciesLetters[1] = u'A';
        w.m_speciesLetters[2] = u'B';
        w.m_speciesLetters[3] = u'C';
        SetEquation(w.m_equationText[0], u"A+e=B");
        if (reactions > 1)
            SetEquation(w.m_equationText[1], u"B+e=C");
        for (int i = 1; i <= 3; ++i)
            w.m_diffusion[i] = 1e-5;
        w.m_temperature = 25.0;
        w.m_initE = 0.4f;
        w.m_highE = 0.4f;
        w.m_lowE = -0.3f;
        w.m_scanRate = 0.1f;
        w.m_scanPolarity = 0.0f;
        w.m_segments = 2.0f;
        w.m_sweepSegments = 2.0f;
        w.m_increment = 0.001f;
        w.m_dimensionless = 0;
        // New data: the fit window is the whole scan, as Sim > CV Fitting sets it.
        w.m_windowLow = w.m_lowE;
        w.m_windowHigh = w.m_highE;
    }

    // The engine's voltammogram of A + e = B with k0, Eo and alpha, taken in as the data.
    void SimulatedData(CCvFitter& w, double k0, double e0, double alpha)
    {
        CCvSimEngine e(65536);
        e.m_speciesCount = 2;
        e.m_equationCount = 1;
        e.m_speciesLetters[1] = u'A';
        e.m_speciesLetters[2] = u'B';
        SetEquation(e.m_equationText[0], u"A+e=B");
        e.m_k[1] = k0;
        e.m_e0OrKb[1] = e0;
        e.m_alpha[1] = alpha;
        e.m_conc[1] = 1e-3;
        e.m_diffusion[1] = e.m_diffusion[2] = 1e-5;
        e.m_tempC = 25.0;
        e.m_initE = w.m_initE;
        e.m_highE = w.m_highE;
        e.m_lowE = w.m_lowE;
        e.m_sweepSegments = 2.0f;
        e.m_scanRate = w.m_scanRate;
        e.m_sampleInterval = w.m_increment;
        e.m_showProfile = 0;
        e.m_dimensionless = 0;
        e.m_capacitance = 1.0;
        ASSERT_EQ(e.Run(dc), 1);
        ASSERT_EQ(e.m_points, static_cast<int>(std::lround(2.0 * (w.m_highE - w.m_lowE) / w.m_increment)));
        ASSERT_EQ(w.TakeData(e.Potentials(), e.Currents(), e.m_points), 1);
    }

    // Start values (and the settings) k0, Eo, alpha for reaction 1.
    static void StartAt(CCvFitter& w, float k0, float e0, float alpha)
    {
        w.m_startK[1] = w.m_settingsK[1] = k0;
        w.m_startE0OrKb[1] = w.m_settingsE0OrKb[1] = e0;
        w.m_startAlpha[1] = w.m_settingsAlpha[1] = alpha;
        w.m_startCapacitance = w.m_settingsCapacitance = 1.0f;
    }

    std::unique_ptr<CCvFitter> f;
    plat::DiscardingDC dc{ 640, 480 };
};

TEST_F(CvFitter, CapacitanceEstimateKeepsTwoDigits)
{
    // One reflection at point 50 with a current jump J: C = J / v / 2.
    for (const auto& [uF, kept] : { std::pair{ 3.456f, 3.4f }, std::pair{ 0.0789f, 0.078f }, std::pair{ 25.2f, 25.0f } }) {
        SCOPED_TRACE(uF);
        CCvFitter& w = *f;
        Mechanism(w);
        w.m_initE = -0.25f;
        w.m_pointCount = 100;
        for (int i = 0; i < 100; ++i)
            w.m_measured[i] = i >= 50 ? uF * 2.0f * w.m_scanRate * 1e-6f : 0.0f;
        w.BuildPotentialAxis();
        EXPECT_NEAR(w.m_pointPotential[49], -0.3, 1e-6);
        EXPECT_NEAR(w.m_pointPotential[50], -0.299, 1e-6) << "reflected at Low E";
        EXPECT_EQ(w.m_sweepSign[49], 1.0f);
        EXPECT_EQ(w.m_sweepSign[50], -1.0f);
        EXPECT_NEAR(w.m_capacitanceEstimate, kept, kept * 1e-5);
    }
    // No switching point away from the ends: 1 uF; dimensionless: 0.
    f->m_pointCount = 20;
    f->BuildPotentialAxis();
    EXPECT_EQ(f->m_capacitanceEstimate, 1.0f);
    f->m_dimensionless = 1;
    f->BuildPotentialAxis();
    EXPECT_EQ(f->m_capacitanceEstimate, 0.0f);
}

TEST_F(CvFitter, RisingStartLiesOneIncrementAboveInitE)
{
    Mechanism(*f);
    f->m_initE = 0.0f;
    f->m_scanPolarity = 1.0f;
    f->m_pointCount = 10;
    f->BuildPotentialAxis();
    EXPECT_NEAR(f->m_pointPotential[0], 0.001, 1e-7);
    EXPECT_EQ(f->m_sweepSign[0], -1.0f);
}

TEST_F(CvFitter, SkipChoicesFollowIncrementAndPoints)
{
    struct Case
    {
        int points;
        float increment;
        int choices;
    };
    for (const Case c : { Case{ 50, 0.001f, 1 }, Case{ 2000, 0.002f, 4 }, Case{ 2000, 0.005f, 1 }, Case{ 120, 0.001f, 2 } }) {
        f->m_pointCount = c.points;
        f->m_increment = c.increment;
        EXPECT_EQ(f->SkipChoices(), c.choices) << c.points << " points at " << c.increment;
    }
}

TEST_F(CvFitter, InitialGuessFromSeparationsAndFallBacks)
{
    // One reaction with its peaks 0.15 V apart around 0.05 V: k 0.1, Eo 0.05.
    Mechanism(*f);
    f->m_pointCount = 1400;
    f->BuildPotentialAxis();
    f->BuildReactionTable();
    f->m_paramCount = 4;
    f->m_maxCurrentIndex = 424;  // -0.025 V
    f->m_minCurrentIndex = 1124; // 0.125 V
    f->FindPeaks();
    f->EstimateFromPeaks();
    EXPECT_NEAR(f->m_peakSeparation[1], 0.15f, 1e-5);
    f->PrepareSearch(0);
    EXPECT_EQ(f->m_kEstimate[1], 0.1f);
    EXPECT_NEAR(f->m_best[2], 0.05, 1e-6);
    EXPECT_EQ(f->m_best[3], 0.5);
    EXPECT_EQ(f->m_best[4], 1.0);

    // Two reactions without peaks: 1 and 0.0618 V, then 1.382 and 0.382 x 0.0618 V.
    auto own = std::make_unique<CCvFitter>();
    CCvFitter& w = *own;
    Mechanism(w, 2);
    w.m_pointCount = 1400;
    w.BuildPotentialAxis();
    w.BuildReactionTable();
    w.m_paramCount = 7;
    w.FindPeaks();
    w.EstimateFromPeaks();
    w.PrepareSearch(0);
    EXPECT_EQ(w.m_determinedCount, 0);
    EXPECT_FLOAT_EQ(w.m_kEstimate[1], 1.0f);
    EXPECT_FLOAT_EQ(w.m_e0Estimate[1], 0.0618f);
    EXPECT_FLOAT_EQ(w.m_kEstimate[2], 1.382f);
    EXPECT_NEAR(w.m_e0Estimate[2], 0.0236, 1e-4);

    // A chemical step whose peaks lie around -0.2 V: its kb starts at 0.199, made positive and
    // rounded down as a negative midpoint is.
    auto chem = std::make_unique<CCvFitter>();
    CCvFitter& c = *chem;
    Mechanism(c);
    SetEquation(c.m_equationText[0], u"A=B");
    c.m_pointCount = 1400;
    c.BuildPotentialAxis();
    c.BuildReactionTable();
    c.m_paramCount = 4;
    c.m_maxCurrentIndex = 549; // -0.15 V
    c.m_minCurrentIndex = 649; // -0.25 V
    c.FindPeaks();
    c.EstimateFromPeaks();
    EXPECT_FLOAT_EQ(c.m_e0Estimate[1], 0.199f);
}

// One reaction: an extreme current on a switching point (Low E at point 699, High E at 1399)
// moves back, the maximum by 20 points and the minimum by 2; one point off it stays.
TEST_F(CvFitter, AnExtremumOnASwitchingPointMovesBack)
{
    struct Case
    {
        int maxIndex;
        int minIndex;
        int peak;
        int valley;
    };
    const Case cases[] = {
        { 699, 1124, 679, 1124 },
        { 700, 1399, 700, 1397 },
        { 424, 699, 424, 697 },
    };
    Mechanism(*f);
    f->m_pointCount = 1400;
    f->BuildPotentialAxis();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxIndex);
        f->m_maxCurrentIndex = c.maxIndex;
        f->m_minCurrentIndex = c.minIndex;
        f->FindPeaks();
        EXPECT_EQ(f->m_peaks[1], c.peak);
        EXPECT_EQ(f->m_valleys[1], c.valley);
    }
}

TEST_F(CvFitter, SeveralReactionsFindEachSmoothExtremumOnce)
{
    // One smooth maximum on the way down (centred at -0.05 V) and one minimum on the way back
    // (at 0 V), after a start transient over points 2 to 8; each is found at the first window
    // position that meets the test, one point before its centre.
    struct Case
    {
        int reactions;
        std::vector<float> separations;
    };
    const Case cases[] = {
        { 2, { 0.048f, 0.048f } },
        { 3, { 0.048f - 0.1f, 0.048f, 0.048f } },
        { 5, { 0.048f - 0.2f, 0.048f - 0.4f, 0.048f - 0.6f, 0.048f - 0.8f, 0.048f - 1.0f } },
    };
    const char16_t* equations[] = { u"A+e=B", u"B+e=C", u"C+e=D", u"D+e=F", u"F+e=G" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reactions);
        auto own = std::make_unique<CCvFitter>();
        CCvFitter& w = *own;
        Mechanism(w);
        w.m_equationCount = c.reactions;
        w.m_speciesCount = c.reactions + 1;
        std::copy_n(u"ABCDFG", 6, w.m_speciesLetters + 1);
        for (int i = 1; i <= c.reactions; ++i)
            SetEquation(w.m_equationText[i - 1], equations[i - 1]);
        w.m_pointCount = 1400;
        w.BuildPotentialAxis();
        w.BuildReactionTable();
        for (int i = 0; i < w.m_pointCount; ++i) {
            const double down = (i - 449) / 20.0;
            const double up = (i - 999) / 20.0;
            const double transient = 0.5 * std::max(0.0, 1.0 - std::abs(i - 5) / 4.0);
            w.m_measuredNorm[i] = static_cast<float>(std::exp(-down * down / 2) - std::exp(-up * up / 2) + transient);
        }
        w.FindPeaks();
        ASSERT_EQ(w.m_peakCount, 1);
        ASSERT_EQ(w.m_valleyCount, 1);
        EXPECT_EQ(w.m_peaks[1], 448);
        EXPECT_EQ(w.m_valleys[1], 998);
        w.EstimateFromPeaks();
        for (int i = 1; i <= c.reactions; ++i) {
            EXPECT_NEAR(w.m_peakSeparation[i], c.separations[i - 1], 1e-5) << "reaction " << i;
            EXPECT_FLOAT_EQ(w.m_e0Estimate[i], -0.025f) << "reaction " << i;
        }
    }
}

TEST_F(CvFitter, PreparationWindowStartValuesAndCancel)
{
    // The extreme currents at the scan limits: the window ends 1/50 of the range inside.
    Mechanism(*f);
    SimulatedData(*f, 0.01, 0.05, 0.5);
    f->m_maxCurrentIndex = 699; // Low E
    f->m_minCurrentIndex = 0;   // next to High E
    StartAt(*f, 1.0f, 0.0f, 0.71f);
    f->Prepare();
    EXPECT_EQ(f->m_settingsFit, 0);
    EXPECT_NEAR(f->m_windowLow, -0.3f + 0.014f, 1e-6);
    EXPECT_NEAR(f->m_windowHigh, 0.4f - 0.014f, 1e-6);

    // Alpha 0.71 takes the estimate, 0.69 stays; k 0 and Eo 0 both take the estimates.
    StepDisplay display;
    display.answer = 0;
    f->m_display = &display;
    f->PrepareSearch(0);
    EXPECT_EQ(f->EditFitParameters(), -1);
    EXPECT_EQ(display.seen.m_alpha[1], 0.5f);
    EXPECT_EQ(display.seen.m_k[1], 1.0f);
    EXPECT_EQ(display.seen.m_skipChoices, 4);
    EXPECT_EQ(display.seen.m_capacitance, f->m_capacitanceEstimate);
    EXPECT_GT(f->m_capacitanceEstimate, 0.0f);
    EXPECT_EQ(f->m_shownWindowLow, 0.0f);
    EXPECT_EQ(f->m_useComputedWindow, 0);
    f->m_startAlpha[1] = 0.69f;
    f->m_startK[1] = 0.0f;
    f->m_startE0OrKb[1] = 0.0f;
    EXPECT_EQ(f->EditFitParameters(), -1);
    EXPECT_EQ(display.seen.m_alpha[1], 0.69f);
    EXPECT_FLOAT_EQ(display.seen.m_k[1], static_cast<float>(f->m_best[1]));
    EXPECT_FLOAT_EQ(display.seen.m_e0OrKb[1], static_cast<float>(f->m_best[2]));

    // OK with everything fixed: nothing is free, the whole scan is evaluated (3).
    display.answer = 1;
    display.edit = [](CSimCvFit_K& k) {
        k.m_fixK[1] = k.m_fixE0OrKb[1] = k.m_fixAlpha[1] = k.m_fixCapacitance = 1;
        k.m_fitLow = 0.2f;
        k.m_fitHigh = -0.1f;
    };
    EXPECT_EQ(f->EditFitParameters(), 3);
    EXPECT_EQ(f->m_freeParams, 0);
    EXPECT_EQ(CCvFitter::s_lastWindowLow, -0.1f) << "the ends exchanged";
    EXPECT_EQ(f->m_windowLow, f->m_lowE);
    EXPECT_LT(f->m_bestError, 1.0);
}

TEST_F(CvFitter, ObjectiveGuardsAndLimits)
{
    Mechanism(*f);
    SimulatedData(*f, 0.01, 0.05, 0.5);
    StartAt(*f, 0.01f, 0.05f, 0.5f);
    f->Prepare();
    f->m_windowLow = -0.25f;
    f->m_windowHigh = 0.35f;

    // A non-finite or flat simulated curve scores 1e30 (never NaN).
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : { nan, inf }) {
        std::fill(f->m_simulated, f->m_simulated + f->m_pointCount, 1.0f);
        f->m_simulated[7] = -1.0f;
        f->m_simulated[500] = bad;
        EXPECT_EQ(f->ComputeError(), static_cast<double>(1e30f)) << bad;
    }
    // Such a fitted curve is no result: its box names the potential, and the fit gives 0.
    EXPECT_FALSE(f->FittedCurveIsFinite());
    EXPECT_EQ(f->m_notFinite, 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0],
              plat::Format("The fitted current is not a finite number at E = %+.3fV: the constants are beyond what "
                           "the simulation can compute.",
                           f->m_pointPotential[500]));
    std::fill(f->m_simulated, f->m_simulated + f->m_pointCount, 0.0f);
    EXPECT_EQ(f->ComputeError(), static_cast<double>(1e30f));

    // Limits: alpha 0.8 becomes 0.618 and is written back; a negative k is made positive.
    double v[CCvFitter::kVectorSlots] = {};
    v[1] = -0.01;
    v[2] = 0.05;
    v[3] = 0.8;
    v[4] = 1.0;
    const double error = f->Evaluate(v, 1);
    EXPECT_EQ(v[3], 0.618);
    EXPECT_EQ(v[1], 0.01);
    EXPECT_GT(error, 0.0);
    EXPECT_LT(error, 0.05);
    EXPECT_EQ(f->m_fitAlpha[1], 0.618);
}

TEST_F(CvFitter, RestartsPastTheStepTableKeepItsLastEdge)
{
    Mechanism(*f);
    SimulatedData(*f, 0.01, 0.05, 0.5);
    StartAt(*f, 0.01f, 0.05f, 0.5f);
    f->Prepare();
    f->PrepareSearch(0);
    // One free parameter, Eo: its edge is 2^2 x s[min(r div 3, 5)].
    f->m_freeParams = f->m_freeReactionParams = 1;
    f->m_freeIndex[1] = 2;
    for (const auto& [restart, step] : { std::pair{ 3, 0.000618 }, std::pair{ 15, 0.5 }, std::pair{ 37, 0.5 } }) {
        f->m_restartCount = restart - 1;
        f->PrepareSearch(2);
        EXPECT_EQ(f->m_restartCount, restart);
        const double edge = 4.0 * static_cast<float>(step) / 1.414 * std::sqrt(2.0f);
        EXPECT_NEAR(f->m_simplex[1][1] - f->m_simplex[0][1], edge, 1e-6 * edge) << "restart " << restart;
    }
}

TEST_F(CvFitter, DataLargerThanTheWorkspaceIsRefused)
{
    std::vector<float> e(200000, 0.1f);
    std::vector<float> i(200000, 1e-6f);
    f->m_pointCount = 12;
    EXPECT_EQ(f->TakeData(e.data(), i.data(), 200000), 0);
    EXPECT_EQ(f->m_pointCount, 12);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "The data set has 200000 points; a CV fit takes at most 130000.");
    // A count set past the arrays never reaches them.
    f->m_pointCount = 200000;
    EXPECT_EQ(f->Fit(dc), 0);
    EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(CvFitter, SettingsThatReproduceTheDataNeedNoSearch)
{
    Mechanism(*f);
    SimulatedData(*f, 0.01, 0.05, 0.5);
    StartAt(*f, 0.01f, 0.05f, 0.5f);
    // The check reads the fit window as it stands: one that holds none of these points (the
    // last fit's, of other data) compares nothing, and the window is computed from the peaks.
    f->m_windowLow = 0.5f;
    f->m_windowHigh = 0.6f;
    f->Prepare();
    EXPECT_EQ(f->m_settingsFit, 0);
    EXPECT_GT(f->m_windowLow, f->m_lowE);
    f->m_windowLow = f->m_lowE;
    f->m_windowHigh = f->m_highE;
    StepDisplay display;
    f->m_display = &display;
    EXPECT_EQ(f->Fit(dc), 1);
    EXPECT_EQ(f->m_settingsFit, 1);
    EXPECT_LT(f->m_settingsError, 5e-5);
    EXPECT_EQ(display.seen.m_fitLow, f->m_lowE);
    EXPECT_EQ(display.seen.m_fitHigh, f->m_highE);
    EXPECT_EQ(f->m_lastIteration, 0) << "no search ran";
    EXPECT_NEAR(f->m_fitE0OrKb[1], 0.05, 1e-6);
}

class CvFitterSlow : public CvFitter
{
};

TEST_F(CvFitterSlow, FitFindsTheConstantsOfASimulatedVoltammogram)
{
    // 0.35 V to -0.25 V in 3 mV steps; the capacitance fixed at the data's 1 uF. The tolerance
    // of 1e-7 lies below what single-precision data allow, so the search ends after its restarts.
    Mechanism(*f);
    f->m_initE = f->m_highE = 0.35f;
    f->m_lowE = -0.25f;
    f->m_increment = 0.003f;
    SimulatedData(*f, 0.01, 0.05, 0.5);
    StartAt(*f, 1.0f, 0.0f, 0.5f);
    StepDisplay display;
    display.edit = [](CSimCvFit_K& k) {
        k.m_capacitance = 1.0f;
        k.m_fixCapacitance = 1;
    };
    f->m_display = &display;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(f->Fit(dc), 1);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("fit: k0 %.5g Eo %.5f alpha %.4f error %.3g, %d iterations, %d restarts, %lld ms\n",
                f->m_fitK[1], f->m_fitE0OrKb[1], f->m_fitAlpha[1], f->m_bestError, f->m_lastIteration,
                f->m_restartCount, static_cast<long long>(ms));
    EXPECT_EQ(f->m_settingsFit, 0);
    EXPECT_EQ(display.seen.m_tolerance, 1e-7f);
    EXPECT_EQ(f->m_freeParams, 3);
    EXPECT_NEAR(f->m_fitE0OrKb[1], 0.05, 0.002);
    EXPECT_NEAR(std::log10(f->m_fitK[1]), -2.0, 0.15);
    EXPECT_NEAR(f->m_fitAlpha[1], 0.5, 0.05);
    EXPECT_LT(f->m_bestError, 1e-3);
    // The fitted curve in amperes at every point.
    EXPECT_NEAR(f->m_simulated[600], f->m_measured[600], 0.01 * std::fabs(f->m_measured[600]) + 1e-9);
}

TEST_F(CvFitter, StopKeepsTheBestConstants)
{
    Mechanism(*f);
    SimulatedData(*f, 0.01, 0.05, 0.5);
    StartAt(*f, 1.0f, 0.0f, 0.5f);
    StepDisplay display;
    display.edit = [](CSimCvFit_K& k) {
        k.m_tolerance = 1e-12f;
        k.m_skipSelection = 2;
    };
    f->m_display = &display;
    CCvFitter* w = f.get();
    plat::ScheduleAction(500, [w] { w->m_stopRequested = 1; });
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(f->Fit(dc), 1);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(f->m_stopRequested, 1);
    EXPECT_LT(ms, 20000);
    // The constants kept are those of the best error, which the first simplex already bettered.
    EXPECT_LT(f->m_bestError, f->m_settingsError);
    // Searched at every third point, the curve is recomputed at every point at the end.
    EXPECT_EQ(CCvFitter::s_lastSkipSelection, 2);
    EXPECT_EQ(f->m_skip, 1);
    std::vector<float> curve(f->m_simulated, f->m_simulated + f->m_pointCount);
    f->Evaluate(f->m_best, 1);
    EXPECT_TRUE(std::equal(curve.begin(), curve.end(), f->m_simulated));
    EXPECT_EQ(f->m_fitK[1], f->m_best[1]);
    EXPECT_EQ(f->m_fitE0OrKb[1], f->m_best[2]);
}

} // namespace
