// The simulation engine against closed forms: the reversible wave of a diffusing couple and the
// symmetric peaks of a surface couple, the step and point budget, the window errors, Stop, the
// nonlinear passes and the exponent clamp far from Eo.
#include "sim/cv/CCvSimEngine.h"

#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "platform/DiscardingDC.h"
#include "platform/RecordingDC.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Peak
{
    float psi = 0.0f;
    float e = 0.0f;
};

class CvSimEngine : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ClearRunControlFlags();
        g_iReplotRequest = 0;
    }
    void TearDown() override
    {
        plat::ClearScheduledActions();
        ClearRunControlFlags();
        UiTest::TearDown();
    }

    // A + e = B, A at 1 mM, 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps.
    static void Reversible(CCvSimEngine& e)
    {
        e.m_speciesCount = 2;
        e.m_equationCount = 1;
        e.m_speciesLetters[1] = u'A';
        e.m_speciesLetters[2] = u'B';
        const char16_t text[] = u"A+e=B";
        std::copy(text, text + 5, e.m_equationText[0]);
        e.m_k[1] = 10.0;
        e.m_e0OrKb[1] = 0.0;
        e.m_alpha[1] = 0.5;
        e.m_conc[1] = 1e-3;
        e.m_diffusion[1] = e.m_diffusion[2] = 1e-5;
        e.m_tempC = 25.0;
        e.m_initE = 0.5f;
        e.m_highE = 0.5f;
        e.m_lowE = -0.5f;
        e.m_sweepSegments = 2.0f;
        e.m_scanPolarity = 0.0f;
        e.m_scanRate = 0.1f;
        e.m_sampleInterval = 0.001f;
        e.m_showProfile = 1;
        e.m_dimensionless = 1;
    }

    // The largest value of points [from, to) and the potential at it; sign -1 for the smallest.
    static Peak Extreme(const CCvSimEngine& e, int from, int to, float sign)
    {
        Peak p;
        for (int k = from; k < to; ++k) {
            if (sign * e.Currents()[k] > sign * p.psi) {
                p.psi = e.Currents()[k];
                p.e = e.Potentials()[k];
            }
        }
        return p;
    }

    plat::DiscardingDC dc{ 640, 480 };
};

// Each point's potential one step past the one before (less where it was reflected at an end).
void ExpectStaircase(const CCvSimEngine& e, float first)
{
    ASSERT_GT(e.m_points, 0);
    EXPECT_NEAR(e.Potentials()[0], first, 1e-6);
    for (int k = 1; k < e.m_points; ++k)
        ASSERT_LE(std::fabs(e.Potentials()[k] - e.Potentials()[k - 1]), e.m_step + 5e-6) << "point " << k;
    EXPECT_NEAR(std::fabs(e.Potentials()[1] - e.Potentials()[0]), e.m_step, 1e-6);
}

TEST_F(CvSimEngine, ReversibleWaveMatchesTheClosedForm)
{
    CCvSimEngine e(65536);
    Reversible(e);
    ASSERT_EQ(e.Run(dc), 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FLOAT_EQ(e.m_step, 0.001f);
    EXPECT_EQ(e.m_points, 2000);
    EXPECT_EQ(e.m_segments, 2.0f);
    ExpectStaircase(e, 0.499f);
    const Peak forward = Extreme(e, 0, 1000, 1.0f);
    const Peak backward = Extreme(e, 1000, 2000, -1.0f);
    EXPECT_NEAR(forward.psi, 0.4463, 0.005 * 0.4463);
    const float separation = backward.e - forward.e;
    EXPECT_GE(separation, 0.057f - 1e-5f);
    EXPECT_LE(separation, 0.059f + 1e-5f);
    // The scale grew on the 1-2-5 series to hold the peak; the last status line is segment 2.
    EXPECT_FLOAT_EQ(e.m_fullScale, 0.5f);
    EXPECT_EQ(e.m_statusText.rfind("Seg = 2  E = ", 0), 0u) << e.m_statusText;
}

TEST_F(CvSimEngine, AmperesScaleTheDimensionlessCurrentAndAddCharging)
{
    // i = psi F A c sqrt(D F v / RT) / 1000, the charging current C v positive going negative.
    CCvSimEngine psi(65536);
    Reversible(psi);
    ASSERT_EQ(psi.Run(dc), 1);
    CCvSimEngine amps(65536);
    Reversible(amps);
    amps.m_dimensionless = 0;
    amps.m_capacitance = 20.0;
    amps.m_area = 0.02;
    ASSERT_EQ(amps.Run(dc), 1);
    const double scale = 96485.3 * 0.02 * 1e-3 / 1000.0 * std::sqrt(1e-5 * 96485.3 * 0.1 / (8.31451 * 298.15));
    const double charging = 20e-6 * 0.1;
    for (int k : { 10, 470, 1500 }) {
        SCOPED_TRACE(k);
        const double sign = k < 1000 ? 1.0 : -1.0;
        EXPECT_NEAR(
            amps.Currents()[k], psi.Currents()[k] * scale + sign * charging, 1e-6 * std::fabs(amps.Currents()[k]));
    }
}

TEST_F(CvSimEngine, AnodicPositiveNegatesEveryCurrent)
{
    CCvSimEngine cathodic(65536);
    Reversible(cathodic);
    cathodic.m_dimensionless = 0;
    cathodic.m_capacitance = 5.0;
    ASSERT_EQ(cathodic.Run(dc), 1);
    CCvSimEngine anodic(65536);
    Reversible(anodic);
    anodic.m_dimensionless = 0;
    anodic.m_capacitance = 5.0;
    anodic.m_currentPolarity = 0;
    ASSERT_EQ(anodic.Run(dc), 1);
    ASSERT_EQ(anodic.m_points, cathodic.m_points);
    for (int k = 0; k < anodic.m_points; ++k)
        ASSERT_EQ(anodic.Currents()[k], -cathodic.Currents()[k]) << "point " << k;
}

TEST_F(CvSimEngine, SurfaceCoupleGivesSymmetricPeaksAtEo)
{
    // Reversible surface couple: |psi| = 1/4 at Eo, the two fractions always summing to 1.
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_system = 1;
    e.m_k[1] = 1e6;
    e.m_conc[1] = 1e-10;
    ASSERT_EQ(e.Run(dc), 1);
    const Peak forward = Extreme(e, 0, 1000, 1.0f);
    const Peak backward = Extreme(e, 1000, 2000, -1.0f);
    EXPECT_NEAR(forward.psi, 0.25, 0.0025);
    EXPECT_NEAR(backward.psi, -0.25, 0.0025);
    EXPECT_NEAR(forward.e, 0.0, 0.002);
    EXPECT_NEAR(backward.e, 0.0, 0.002);
    EXPECT_NEAR(e.m_relConc[1] + e.m_relConc[2], 1.0, 1e-9);
    // Between the peaks the current returns to zero.
    EXPECT_NEAR(e.Currents()[999], 0.0, 1e-6);
    EXPECT_EQ(e.m_statusText.rfind("Seg = 2, E = ", 0), 0u) << e.m_statusText;

    // In amperes: n^2 F^2 v A Gamma / 4RT at the peak, with no capacitance.
    CCvSimEngine amps(65536);
    Reversible(amps);
    amps.m_system = 1;
    amps.m_k[1] = 1e6;
    amps.m_conc[1] = 1e-10;
    amps.m_dimensionless = 0;
    ASSERT_EQ(amps.Run(dc), 1);
    const double peak = 96485.3 * 96485.3 * 0.1 * 1e-10 / (4.0 * 8.31451 * 298.15);
    EXPECT_NEAR(Extreme(amps, 0, 1000, 1.0f).psi, peak, 0.01 * peak);
}

TEST_F(CvSimEngine, StatusLineShowsEveryPoint)
{
    // Forty points, 0.1 V to 0.08 V and back, slowed by a delay of 1 ms a point: each point
    // drawn puts its segment, potential and current on the status line, in the form of its
    // system.
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system);
        CCvSimEngine e(65536);
        Reversible(e);
        e.m_system = system;
        e.m_initE = e.m_highE = 0.1f;
        e.m_lowE = 0.08f;
        e.m_delayUs = 1000;
        plat::ShownRecord shown;
        plat::SetShownRecord(&shown);
        const int ran = e.Run(dc);
        plat::SetShownRecord(nullptr);
        ASSERT_EQ(ran, 1);
        ASSERT_EQ(e.m_points, 40);
        const std::vector<std::string> texts = shown.Status();
        ASSERT_EQ(texts.size(), 40u);
        const std::string last =
            plat::Format(system == 1 ? "Seg = 2, E = %+.3fV  i = %+.3eA " : "Seg = 2  E = %+.3fV  i = %+.3eA ",
                         static_cast<double>(e.Potentials()[39]),
                         static_cast<double>(e.Currents()[39]));
        EXPECT_EQ(texts.front().rfind(system == 1 ? "Seg = 1, E = +0.099V" : "Seg = 1  E = +0.099V", 0), 0u)
            << texts.front();
        EXPECT_EQ(texts.back(), last);
    }
}

TEST_F(CvSimEngine, StepAndPointBudget)
{
    struct Case
    {
        const char* what;
        int length;
        float highE, lowE, initE, sweepSegments, sampleInterval;
        float step;
    };
    const Case cases[] = {
        { "1 V window, 2 segments at 256000 points", 256000, 0.5f, -0.5f, 0.5f, 2.0f, 0.001f, 0.001f },
        { "1000 V of excursion at 131072 points", 131072, 10.0f, -10.0f, 10.0f, 50.0f, 0.001f, 0.008f },
        { "the sample interval is a lower bound", 65536, 0.5f, -0.5f, 0.5f, 2.0f, 0.005f, 0.005f },
        { "never above 20 mV from the budget", 131072, 10.0f, -10.0f, 10.0f, 150.0f, 0.001f, 0.02f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCvSimEngine e(c.length);
        Reversible(e);
        e.m_system = 1;
        e.m_showProfile = 0;
        e.m_highE = c.highE;
        e.m_lowE = c.lowE;
        e.m_initE = c.initE;
        e.m_sweepSegments = c.sweepSegments;
        e.m_sampleInterval = c.sampleInterval;
        ASSERT_EQ(e.Run(dc), 1);
        EXPECT_FLOAT_EQ(e.m_step, c.step);
        EXPECT_LT(e.m_points, c.length);
        EXPECT_LE(e.m_segments, c.sweepSegments);
        ExpectStaircase(e, c.initE - e.m_step);
    }
}

// The most segments Exp Param takes over its widest window: the data blocks are full within the
// first segment; the run sweeps on until Stop, and the results are the points the blocks hold.
TEST_F(CvSimEngine, AProgrammeLongerThanTheDataBlocksKeepsWhatTheyHold)
{
    CCvSimEngine e(1000);
    Reversible(e);
    e.m_showProfile = 0;
    e.m_highE = 10.0f;
    e.m_lowE = -10.0f;
    e.m_initE = 0.0f;
    e.m_sweepSegments = 1e6f;
    // Each step pumps once; the run is stopped some twenty segments on, long before its end.
    int steps = 0;
    plat::SetPumpHook([&] {
        if (++steps == 20000)
            g_iStopRun = 1;
    });
    ASSERT_EQ(e.Run(dc), 1);
    plat::SetPumpHook({});
    EXPECT_GE(steps, 20000);
    EXPECT_FLOAT_EQ(e.m_step, 0.02f);
    EXPECT_EQ(e.m_points, 500);
    EXPECT_EQ(e.m_segments, 1.0f);
    ExpectStaircase(e, -0.02f);
}

TEST_F(CvSimEngine, NarrowWindowsAreRefusedBeforeAnythingIsDrawn)
{
    struct Case
    {
        const char* what;
        int technique;
        float highE, lowE, initE, finalE;
        const char* box; ///< nullptr: the run goes ahead
    };
    const char* const highLow = "High E and Low E should be at least 0.010V apart.";
    const Case cases[] = {
        { "CV 9 mV", 0, 0.5f, 0.491f, 0.5f, 0.0f, highLow },
        { "CV 10 mV", 0, 0.51f, 0.5f, 0.51f, 0.0f, nullptr },
        { "LSV Init E and Final E 9 mV",
          1,
          0.5f,
          -0.5f,
          0.5f,
          0.491f,
          "Init E and Final E should be at least 0.010V apart." },
        { "LSV with High E equal to Low E", 1, 0.2f, 0.2f, 0.2f, -0.5f, highLow },
        { "LSV with High E 5 mV above Low E", 1, 0.205f, 0.2f, 0.2f, -0.5f, nullptr },
        { "LSV 10 mV", 1, 0.5f, -0.5f, 0.5f, 0.49f, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        plat::RecordingDC rec(640, 480);
        CCvSimEngine e(65536);
        Reversible(e);
        e.m_technique = c.technique;
        e.m_highE = c.highE;
        e.m_lowE = c.lowE;
        e.m_initE = c.initE;
        e.m_finalE = c.finalE;
        if (c.box) {
            EXPECT_EQ(e.Run(rec), 0);
            EXPECT_EQ(e.m_points, 0);
            ASSERT_EQ(Texts().size(), 1u);
            EXPECT_EQ(Texts()[0], c.box);
            EXPECT_EQ(ui.Boxes()[0].caption, "Error");
            EXPECT_TRUE(rec.Log().empty());
        } else {
            EXPECT_EQ(e.Run(rec), 1);
            EXPECT_GT(e.m_points, 0);
            EXPECT_TRUE(Texts().empty());
        }
    }
}

TEST_F(CvSimEngine, StopInTheFirstSegmentKeepsThePoints)
{
    // A millisecond per step: the first segment takes a second, Stop comes at 200 ms.
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_delayUs = 1000;
    plat::ScheduleAction(200, [] { g_iStopRun = 1; });
    ASSERT_EQ(e.Run(dc), 1);
    EXPECT_EQ(e.m_segments, 1.0f);
    EXPECT_GT(e.m_points, 10);
    EXPECT_LT(e.m_points, 1000);
    ExpectStaircase(e, 0.499f);
    EXPECT_GT(e.Currents()[e.m_points - 1], 0.0f);
}

TEST_F(CvSimEngine, LongDelayEndsAtStop)
{
    // 2000 s per step: the pause is cut into slices that keep watching for Stop.
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_delayUs = 2000000000;
    plat::ScheduleAction(100, [] { g_iStopRun = 1; });
    ASSERT_EQ(e.Run(dc), 1);
    EXPECT_EQ(e.m_points, 1);
    EXPECT_EQ(e.m_segments, 1.0f);
}

TEST_F(CvSimEngine, ReverseEndsTheRunOneSegmentEarly)
{
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_delayUs = 1000;
    plat::ScheduleAction(100, [] { g_iReverseScan = 1; });
    ASSERT_EQ(e.Run(dc), 1);
    EXPECT_EQ(e.m_reversed, 1);
    // The sweep turned back before Low E and ended when the counter reached the 2 segments.
    EXPECT_LT(e.m_points, 1000);
    const float lowest = *std::min_element(e.Potentials(), e.Potentials() + e.m_points);
    EXPECT_GT(lowest, -0.5f);
}

TEST_F(CvSimEngine, FollowUpReactionShrinksTheReturnPeak)
{
    // A + e = B, B + C = D with C in excess: B is consumed, the anodic peak shrinks while the
    // inner passes of the second-order step stay within their limit.
    CCvSimEngine plain(65536);
    Reversible(plain);
    ASSERT_EQ(plain.Run(dc), 1);
    CCvSimEngine ec(65536);
    Reversible(ec);
    ec.m_speciesCount = 4;
    ec.m_equationCount = 2;
    ec.m_speciesLetters[3] = u'C';
    ec.m_speciesLetters[4] = u'D';
    const char16_t text[] = u"B+C=D";
    std::copy(text, text + 5, ec.m_equationText[1]);
    ec.m_k[2] = 1e4;
    ec.m_e0OrKb[2] = 0.0;
    ec.m_conc[3] = 1e-3;
    ASSERT_EQ(ec.Run(dc), 1);
    EXPECT_EQ(ec.m_nonlinear, 1);
    EXPECT_GE(ec.LastPasses(), 1);
    EXPECT_LE(ec.LastPasses(), 10);
    const float back = -Extreme(ec, 1000, 2000, -1.0f).psi;
    EXPECT_LT(back, 0.8f * -Extreme(plain, 1000, 2000, -1.0f).psi);
    for (int k = 0; k < ec.m_points; ++k)
        ASSERT_TRUE(std::isfinite(ec.Currents()[k])) << "point " << k;
}

TEST_F(CvSimEngine, FarFromEoWithAlphaOneStaysFinite)
{
    // e^(alpha F (E - Eo)/RT) with 20 V between E and Eo is beyond a double: the exponents are
    // held, so the run ends with finite currents and a finite scale.
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_dimensionless = 0;
    e.m_e0OrKb[1] = 10.0;
    e.m_alpha[1] = 1.0;
    e.m_lowE = -10.0f;
    ASSERT_EQ(e.Run(dc), 1);
    EXPECT_EQ(e.m_points, 21000);
    for (int k = 0; k < e.m_points; ++k)
        ASSERT_TRUE(std::isfinite(e.Currents()[k])) << "point " << k;
    EXPECT_TRUE(std::isfinite(e.m_fullScale));
}

// A couple far faster than diffusion is at its equilibrium: from 1e4 cm/s on, a diffusing couple
// and a surface couple draw the one reversible curve at any rate the dialog takes, and so does a
// chemical step fast both ways at any pair of its rates.
TEST_F(CvSimEngine, AFastCoupleGivesTheReversibleCurveAtAnyRate)
{
    struct Case
    {
        const char* what;
        int system;
        double k;         ///< ko, or kf and kb of B = C
        double reference; ///< the same at a rate already at its limit
        bool chemical;
    };
    const Case cases[] = {
        { "diffusing, ko 1e15", 0, 1e15, 1e4, false },
        { "diffusing, ko 1e30", 0, 1e30, 1e4, false },
        { "diffusing, ko 3e38", 0, 3e38, 1e4, false },
        { "surface, ko 1e15", 1, 1e15, 1e4, false },
        { "surface, ko 3e38", 1, 3e38, 1e4, false },
        { "diffusing, B = C at 1e30 both ways", 0, 1e30, 1e15, true },
        { "surface, B = C at 3e38 both ways", 1, 3e38, 1e15, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> curves[2];
        for (const double k : { c.reference, c.k }) {
            CCvSimEngine e(65536);
            Reversible(e);
            e.m_system = c.system;
            if (c.system == 1)
                e.m_conc[1] = 1e-10;
            if (c.chemical) {
                e.m_speciesCount = 3;
                e.m_equationCount = 2;
                e.m_speciesLetters[3] = u'C';
                const char16_t text[] = u"B=C";
                std::copy(text, text + 3, e.m_equationText[1]);
                e.m_k[2] = e.m_e0OrKb[2] = k;
            } else {
                e.m_k[1] = k;
            }
            ASSERT_EQ(e.Run(dc), 1);
            ASSERT_TRUE(ui.Boxes().empty());
            curves[k == c.k].assign(e.Currents(), e.Currents() + e.m_points);
        }
        ASSERT_EQ(curves[1].size(), curves[0].size());
        const float peak = *std::max_element(curves[0].begin(), curves[0].end());
        ASSERT_GT(peak, 0.0f);
        for (std::size_t k = 0; k < curves[0].size(); ++k)
            ASSERT_NEAR(curves[1][k], curves[0][k], 1e-3 * peak) << "point " << k;
    }
}

// A current beyond a float (here in amperes, 10 M on 3e38 cm2) ends the run at its point with
// the box that says so: Run gives 0 and the points before it stay as they were computed.
TEST_F(CvSimEngine, ACurrentThatIsNoFiniteNumberEndsTheRunWithItsBox)
{
    CCvSimEngine e(65536);
    Reversible(e);
    e.m_dimensionless = 0;
    e.m_conc[1] = 10.0;
    e.m_area = 3e38;
    EXPECT_EQ(e.Run(dc), 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0],
              plat::Format("The simulated current is not a finite number at E = %+.3fV: the settings are beyond what "
                           "the simulation can compute.",
                           e.m_potential));
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    ASSERT_GT(e.m_points, 0);
    EXPECT_LT(e.m_points, 1000);
    for (int k = 0; k < e.m_points; ++k)
        ASSERT_TRUE(std::isfinite(e.Currents()[k])) << "point " << k;
}

TEST_F(CvSimEngine, ARejectedPointBreaksTheProfileButNotTheVoltammogram)
{
    // A point outside the panel's range: the voltammogram joins the points on either side of it,
    // a concentration profile starts again at the next point inside.
    struct Case
    {
        const char* panel;
        bool joined;
    };
    for (const Case c : { Case{ "current", true }, Case{ "profile", false } }) {
        SCOPED_TRACE(c.panel);
        CCvSimEngine e(4000);
        plat::RecordingDC rec(640, 480);
        if (c.joined)
            e.SelectCurrentPanel(rec);
        else
            e.SelectProfilePanel(rec);
        e.m_bPenUp = 1;
        e.PlotPoint(rec, e.m_fXMin, e.m_fYMin);
        e.PlotPoint(rec, e.m_fXMin, 2.0f * e.m_fYMax);
        e.PlotPoint(rec, e.m_fXMax, e.m_fYMax);
        const std::vector<std::string> log = rec.LogicalLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().rfind(c.joined ? "line " : "moveto ", 0), 0u) << log.back();
    }
}

} // namespace
