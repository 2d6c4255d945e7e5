// Constant-impedance imaging and the constant-impedance probe scan curve end to end: the
// document's run against the virtual instrument's probe, whose tip impedance (100 kOhm / I(L) in
// series with 100 pF) rises as the tip nears an insulator, on a real pseudo-terminal.
#include "ProbeRunFixture.h"
#include "engine/runerrors.h"
#include "engine/runobserver.h"
#include "platform/clock.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At 10 kHz the double layer is 159.2 kOhm; 230 kOhm within 0.5 % holds the tip where I(L) is
// 0.60, about 6 um above the insulator (L = 1.2), give or take 0.1 um.
constexpr float kSetOhms = 2.3e5f;
constexpr float kTolerance = 0.5f;
constexpr float kMaxIncrConstantImpedance = 3.0f;

// The gap (um) where the tip's |Z| is `ohms`, from the instrument's model.
double GapAt(double ohms)
{
    const double xc = 1.0 / (2 * 3.14159265358979 * 1e4 * 1e-10);
    const double law = 1e5 / std::sqrt(ohms * ohms - xc * xc);
    // Bisection of the insulator law 1 / (0.6553 e^(-2.4035 / L) + 1.5151 / L + 0.292) on L.
    double lo = 0.2;
    double hi = 10;
    for (int k = 0; k < 60; ++k) {
        const double L = (lo + hi) / 2;
        const double i = 1 / (0.6553 * std::exp(-2.4035 / L) + 1.5151 / L + 0.292);
        (i < law ? lo : hi) = L;
    }
    return 5 * lo;
}

// A settled height (um) over the surface raised by `rise`, the approach having begun 8 um above
// the flat part: within the band's gaps.
void ExpectSettled(float height, float rise)
{
    const double nearest = GapAt(kSetOhms * (1 + kTolerance / 100));
    const double farthest = GapAt(kSetOhms * (1 - kTolerance / 100));
    EXPECT_GE(height, 8 - farthest - rise - 0.02);
    EXPECT_LE(height, 8 - nearest - rise + 0.02);
}

// Each run servoes every point through several impedance measurements: tens of seconds on a
// loaded machine.
class ConstantImpedanceSlow : public probetest::ProbeRun
{
protected:
    /// The probe over an insulator, 8 um above it.
    ectest::VirtualInstrument& StartProbe(std::vector<std::string> more = {}, const char* piezoRange = "100")
    {
        std::vector<std::string> options = { "--probe", "insulator", "--probe-gap", "8", "--piezo-range", piezoRange };
        options.insert(options.end(), more.begin(), more.end());
        return Start(options);
    }

    static std::unique_ptr<CEcDoc> ServoDoc(int technique, float frequency = 10000)
    {
        auto doc = MakeDoc(technique);
        CParamBlock& s = doc->m_setup;
        s.m_iSecmMode = 4;
        s.m_fParam64 = kSetOhms;
        s.m_fTotalPoints = kTolerance;
        s.m_fMaxIncr = kMaxIncrConstantImpedance;
        s.m_fFrequency = frequency;
        s.m_fAmplitude = 0.01f;
        s.m_fIncrDist = 1;
        s.m_fIncrTime = 0.01f;
        s.m_iSensitivity = 8;
        s.m_fSensitivity = 1e-9f;
        // The Z piezo at 30 um: the pre-positioning brings it to 40 um (where the instrument
        // learns it) and withdraws the stepper by 10 + 10 x Max Z Incr, so the approach starts
        // at the probe's gap.
        g_fPiezoPos[2] = 30;
        return doc;
    }

    /// The run of the document, its image channels kept.
    void RunImage(CEcDoc& doc, int columns, int rows)
    {
        engine::SetRunObserver([&](const CRunEngine& e) {
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    heights.push_back(e.m_pImage1[row * CRunEngine::kImageSide + column]);
                    currents.push_back(e.m_pImage2[row * CRunEngine::kImageSide + column]);
                }
        });
        doc.RunExperiment(m_dc);
        engine::SetRunObserver(nullptr);
    }

    std::vector<float> heights;
    std::vector<float> currents;
};

} // namespace

TEST_F(ConstantImpedanceSlow, ImageOverAnInsulatingStepKeepsTheApproachInItsHeights)
{
    // 6 x 2 pixels; the insulator rises by 1 um from X = 13.5 um on, and pixel k of a line stands
    // at X = 10 + (k + 1) um: pixels 3 to 5 lie on the step.
    auto& vi = StartProbe({ "--topography", "step:1,13.5" });
    auto doc = ServoDoc(tech::SECM);
    doc->m_setup.m_fXDist = 6;
    doc->m_setup.m_fYDist = 2;
    RunImage(*doc, 6, 2);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(heights.size(), 12u);
    // The height counts from where the approach began: its travel (the gap closed from 8 um to
    // the set impedance's, more than 1.5 um) plus the servo steps of the pixel; on the step the
    // probe stands 1 um higher, on every line.
    EXPECT_GT(heights[0], 1.5f);
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " pixel " << k);
            ExpectSettled(heights[row * 6 + k], k >= 3 ? 1.0f : 0.0f);
            // The DC current of an insulator's hindered tip, below 2 nA, with the instrument's
            // sign: the polarity option, 0 here, turns the amperometric currents but not this one.
            EXPECT_LT(currents[row * 6 + k], -0.5e-9f);
            EXPECT_GT(currents[row * 6 + k], -2e-9f);
        }
    }
    // The played table of 200 points at 10 kHz (2 MHz), 202 words; the sine ends at rest.
    const auto tables = ectest::FrameWords(vi, 43);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0][0], 200);
    EXPECT_EQ(ectest::FrameWords(vi, 99).front()[19], 25);
    EXPECT_EQ(ectest::FrameWords(vi, 98).back(), (std::vector<int>{ 0, 0, 1, 5368, 0, 0, 0 }));
}

TEST_F(ConstantImpedanceSlow, RunsThatCannotBeMadeEndAtOnce)
{
    // 900 Hz (899.9 Hz measured) lies under the bands: refused before the cell is switched on.
    {
        auto& vi = StartProbe();
        auto doc = ServoDoc(tech::SECM, 900);
        doc->m_setup.m_fXDist = doc->m_setup.m_fYDist = 4;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes().back().text, "Frequency must be above 900.1 Hz in this probe mode.");
        EXPECT_TRUE(ectest::FrameWords(vi, 2).empty());
        EXPECT_TRUE(ectest::FrameWords(vi, 133).empty());
    }
    // Along Z there is no constant-impedance curve (model 2210).
    {
        auto& vi = StartProbe();
        auto doc = ServoDoc(tech::PSC);
        doc->m_setup.m_iInstrumentModel = 2210;
        doc->m_setup.m_iScanDirection = 2;
        doc->m_setup.m_fXDist = 6;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(m_ui.Boxes().size(), 2u);
        EXPECT_EQ(m_ui.Boxes().back().text, "No constant impedance probe scan mode for Z axis.");
        EXPECT_TRUE(ectest::FrameWords(vi, 2).empty());
    }
    // A played table the instrument never acknowledges fails the link within seconds, once.
    {
        auto& vi = StartProbe({ "--fault", "no-table-ack" });
        auto doc = ServoDoc(tech::SECM);
        doc->m_setup.m_fXDist = doc->m_setup.m_fYDist = 4;
        const std::int64_t start = plat::MonotonicMs();
        doc->RunExperiment(m_dc);
        EXPECT_LT(plat::MonotonicMs() - start, 10000);
        ASSERT_EQ(m_ui.Boxes().size(), 3u);
        EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
        EXPECT_EQ(ectest::FrameWords(vi, 43).size(), 1u);
        EXPECT_TRUE(ectest::FrameWords(vi, 99).empty());
    }
}

TEST_F(ConstantImpedanceSlow, ScanCurveHoldsTheImpedanceOverTheStep)
{
    // 6 points along X over the same insulator, rising by 1 um from X = 12.5 um: points 2 to 5
    // lie on it. The height curve starts at the line, not at the approach.
    StartProbe({ "--topography", "step:1,12.5" });
    auto doc = ServoDoc(tech::PSC);
    doc->m_setup.m_fXDist = 6;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(doc->m_data.m_iPointCount, 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(doc->m_pRawX[k], k + 1.0f, 1e-5);
        // The first point settles where the approach ended.
        const float first = doc->m_pRawY[0];
        EXPECT_NEAR(first, 0.0f, 0.2f);
        EXPECT_NEAR(doc->m_pRawY[k], k >= 2 ? first - 1.0f : first, 0.2f);
        // The current curve follows over the same positions, with the instrument's sign as the
        // image's.
        EXPECT_EQ(doc->m_pRawX[6 + k], doc->m_pRawX[k]);
        EXPECT_LT(doc->m_pRawY[6 + k], -0.5e-9f);
        EXPECT_GT(doc->m_pRawY[6 + k], -2e-9f);
    }
}

TEST_F(ConstantImpedanceSlow, ScanCurveGivesTheSineAmplitudeBackAfterEachCurrent)
{
    // Above 100 kHz the sine's amplitude word is not 0 (at 10 kHz it is). At 150 kHz the double
    // layer is 10.6 kOhm: 165 kOhm within 3 % holds the tip about 6 um above the flat insulator.
    auto& vi = StartProbe();
    auto doc = ServoDoc(tech::PSC, 150000);
    doc->m_setup.m_fParam64 = 1.65e5f;
    doc->m_setup.m_fTotalPoints = 3;
    doc->m_setup.m_fXDist = 2;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(doc->m_data.m_iPointCount, 2);
    // Each current is read with the sine at zero amplitude, its word given back after.
    const auto amplitude = ectest::FrameWords(vi, 83);
    const int word = ectest::FrameWords(vi, 99).front()[5];
    ASSERT_NE(word, 0);
    ASSERT_EQ(amplitude.size(), 4u);
    for (std::size_t k = 0; k < amplitude.size(); k += 2) {
        EXPECT_EQ(amplitude[k], (std::vector<int>{ 0 }));
        EXPECT_EQ(amplitude[k + 1], (std::vector<int>{ word }));
    }
}

TEST_F(ConstantImpedanceSlow, ScanCurveMeasuresBetweenTheBandsToo)
{
    // At 20 kHz the sine is played from a table and sampled on a clock found for that table:
    // the measurement sees the tip's |Z| (the double layer 79.6 kOhm), so 165 kOhm within 3 %
    // holds the tip about 7.5 um above the flat insulator, half a micrometre below the start. A
    // measurement that saw no signal would drive the probe on towards the substrate until the Z
    // stepper, 3 um below its upper end, stops it with run error 34.
    StartProbe({ "--stage-at", "1000,1000,49997" });
    auto doc = ServoDoc(tech::PSC, 20000);
    doc->m_setup.m_fParam64 = 1.65e5f;
    doc->m_setup.m_fTotalPoints = 3;
    doc->m_setup.m_fXDist = 2;
    g_fPiezoPos[2] = 40;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(doc->m_data.m_iPointCount, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(doc->m_pRawY[k], 0.0f, 0.2f) << k;
}

TEST_F(ConstantImpedanceSlow, AServoStepBeyondThePiezoEndsTheRunOnce)
{
    // A Z piezo of 41 um standing at 40 um leaves 1 um towards the substrate; the insulator falls
    // by 3 um from X = 12.5 um on, so the servo of the second point asks for more: run error 33
    // once, and the points before it stay.
    StartProbe({ "--topography", "step:-3,12.5" }, "41");
    auto doc = ServoDoc(tech::PSC);
    for (int a = 0; a < 3; ++a)
        g_fPiezoRange[a] = 41;
    doc->m_setup.m_fXDist = 6;
    doc->RunExperiment(m_dc);
    ASSERT_EQ(m_ui.Boxes().size(), 1u) << BoxTexts().back();
    EXPECT_EQ(m_ui.Boxes().back().text, engine::RunErrorText(engine::kRunErrPiezoLimit));
    EXPECT_GE(doc->m_data.m_iPointCount, 1);
    EXPECT_LE(doc->m_data.m_iPointCount, 2);
}

TEST_F(ConstantImpedanceSlow, AWithdrawingApproachEndsAtTheStepperLowerEnd)
{
    // Over a conductor |Z| falls as the tip nears, and at 2 kHz the 100 pF alone stand above the
    // set 100 kOhm: the servo withdraws the probe, 0.2 um and then 1 um a step, from a Z stepper
    // 3.5 um above its lower end. The run ends once with run error 34 before the stepper would
    // pass 0, takes its end sequence, and never runs into the reverse limit.
    auto& vi = Start({ "--probe", "conductor", "--probe-gap", "8", "--stage-at", "1000,1000,3.5" });
    auto doc = ServoDoc(tech::PSC, 2000);
    doc->m_setup.m_fParam64 = 1e5f;
    doc->m_setup.m_fTotalPoints = 5;
    doc->m_setup.m_fMaxIncr = 1;
    doc->m_setup.m_fXDist = 5;
    g_fPiezoPos[2] = 40;
    // Should the approach reach the reverse limit, Stop ends the run instead of a box a step.
    ectest::WatchedUi watched(m_ui, [](const std::string& text) {
        if (text == "Reverse limit hit.")
            g_iStopRun = 1;
    });
    plat::SetUi(&watched);
    doc->RunExperiment(m_dc);
    plat::SetUi(&m_ui);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ engine::RunErrorText(engine::kRunErrStepperLimit) });
    EXPECT_EQ(doc->m_data.m_iPointCount, 0);
    EXPECT_EQ(ectest::FrameWords(vi, 98).back(), (std::vector<int>{ 0, 0, 1, 5368, 0, 0, 0 }));
    // The steps went away from the substrate and stopped short of the stepper's lower end.
    const auto moves = ectest::FrameWords(vi, 133);
    ASSERT_GE(moves.size(), 5u);
    EXPECT_GE(g_dStepperPos[2], 0.0);
    EXPECT_LT(g_dStepperPos[2], 1.0);
}
