// Chronopotentiometry with current ramp, potentiometric stripping and galvanostatic intermittent
// titration: the ramp's plan and the titration's phase labels as tables; the runs end to end
// against the virtual instrument on a real pseudo-terminal.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/galvanostatic/rampplan.h"
#include "engine/galvanostatic/titration.h"
#include "engine/headlessrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kStartCp;
using ectest::Connect;
using ectest::VirtualInstrument;

constexpr int kStartRamp = 68;
constexpr int kStartGitt = 18;

TEST(RampPlan, PointsIntervalsAndControlValues)
{
    struct Case
    {
        float initial;
        float final;
        float rate;
        float interval;
        bool anodicPositive;
        int points;
        float si;
        int mode;
        float u;
        float f;
    };
    const Case cases[] = {
        // 1 mA over 10 s at 0.1 s: 100 points of 32-bit sums; the larger current's range 3.
        { 0, 1e-3f, 1e-4f, 0.1f, false, 100, 0.1f, 4, 0, -1.0f },
        // Anodic positive turns the control values over.
        { 0, 1e-3f, 1e-4f, 0.1f, true, 100, 0.1f, 4, 0, 1.0f },
        // A ramp of 0.5 s: 5 points are too few, the interval halves to 0.05 s.
        { 1e-3f, 5e-4f, 1e-3f, 0.1f, false, 10, 0.05f, 4, -1.0f, -0.5f },
        // Below twice the streaming interval: averaged single words.
        { -2e-6f, 2e-6f, 1e-3f, 2e-4f, false, 20, 2e-4f, 1, 2.0f, -2.0f },
    };
    for (const Case& c : cases) {
        engine::RampInput in;
        in.initialCurrent = c.initial;
        in.finalCurrent = c.final;
        in.scanRate = c.rate;
        in.storageInterval = c.interval;
        in.anodicPositive = c.anodicPositive;
        in.dataLength = 65536;
        const engine::RampPlan p = engine::PlanRamp(in);
        SCOPED_TRACE(c.initial);
        EXPECT_EQ(p.points, c.points);
        EXPECT_FLOAT_EQ(p.interval, c.si);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_FLOAT_EQ(p.initialValue, c.u);
        EXPECT_FLOAT_EQ(p.finalValue, c.f);
    }
    // More points than the buffers hold: the interval doubles until they fit.
    engine::RampInput in;
    in.finalCurrent = 1e-3f;
    in.scanRate = 1e-6f;
    in.storageInterval = 0.01f;
    in.dataLength = 4096;
    const engine::RampPlan p = engine::PlanRamp(in);
    EXPECT_EQ(p.points, 3125);
    EXPECT_FLOAT_EQ(p.interval, 0.32f);
}

TEST(TitrationCountdown, LabelsPulsesAndRests)
{
    // 10 s pulses and 30 s rests at 1 s, anodic first: nine pulse points, thirty rest points, and
    // the fortieth reloads the countdowns and shows the pulse again.
    engine::TitrationCountdown c;
    c.anodicPulse = 10;
    c.anodicRest = 30;
    c.cathodicPulse = 2;
    c.cathodicRest = 1;
    c.Start(1);
    std::string labels;
    for (int k = 0; k < 40; ++k)
        labels += c.Next(1) == engine::TitrationPhase::Pulse ? 'P' : 'R';
    EXPECT_EQ(labels, std::string(9, 'P') + std::string(30, 'R') + "P");
    EXPECT_EQ(c.segment, 1);
    // A cathodic byte begins segment 2 with the cathodic countdowns; a byte other than 0 and 1
    // changes the kind and the segment but labels nothing.
    EXPECT_EQ(c.Next(0), engine::TitrationPhase::Pulse);
    EXPECT_EQ(c.Next(0), engine::TitrationPhase::Rest);
    EXPECT_EQ(c.segment, 2);
    EXPECT_EQ(c.Next(7), engine::TitrationPhase::Unknown);
    EXPECT_EQ(c.segment, 3);
}

class GalvanostaticRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(int technique)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        doc->m_setup.m_fQuietTime = 0;
        g_iCathodicPositive = 0; // anodic currents positive
        return doc;
    }

    runtest::NullDC m_dc;
};

TEST_F(GalvanostaticRun, CurrentRampPlansItsPointsAndStoresAllButTheLast)
{
    // 0 to 1 mA at 0.1 mA/s through 1 kOhm, 0.1 s a point: 100 points planned, 99 stored, the
    // potential rising 10 mV a point.
    VirtualInstrument vi({ "--r", "1000", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc(tech::CPCR);
    CParamBlock& s = doc->m_setup;
    s.m_fCathodicCurrent = 0;
    s.m_fAnodicCurrent = 1e-3f;
    s.m_fScanRate = 1e-4f;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
    s.m_fHighE = 2;
    s.m_fLowE = -2;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartRamp);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][15], 100);
    EXPECT_EQ(starts[0][19], 4);
    EXPECT_EQ(starts[0][7], 3); // the range of 1 mA
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 99);
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.1 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], 0.01 * k, 0.002) << k;
    }
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(GalvanostaticRun, CurrentRampEndsQuietlyAtAReadingOfZero)
{
    // 0 to -0.1 mA through 1 MOhm: after ten points the potential passes the converter's -10 V
    // and the sum of the eleventh reading is 0, which ends the run as a time-out does: the ten
    // points stay, no ESC is sent and no box is shown.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc(tech::CPCR);
    CParamBlock& s = doc->m_setup;
    s.m_fCathodicCurrent = 0;
    s.m_fAnodicCurrent = -1e-4f;
    s.m_fScanRate = 1e-5f;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
    s.m_fHighE = 2;
    s.m_fLowE = -2;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(ectest::FrameWords(vi, kStartRamp).at(0)[15], 100);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 10);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawY[k], -1.0 * k, 0.01) << k;
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

TEST_F(GalvanostaticRun, StrippingEndsWhenTheInstrumentReachesFinalE)
{
    // Deposition at -1 V charges 10 mF behind 100 Ohm; 1 mA anodic strips it at 0.1 V/s (from
    // what is left of the deposit after the switch to current control, 0.1 V up for the series
    // resistance) to Final E (0 V), where the instrument ends the run. The working-electrode line
    // goes on at 0 V a few ms before current control does, and the cell (1 s time constant, at
    // five times the clock) loses part of its charge then; a deposit of -1 V leaves room for a
    // host some 150 ms late there.
    VirtualInstrument vi({ "--cell", "rc", "--rs", "100", "--r", "1e9", "--c", "1e-2", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc(tech::PSA);
    CParamBlock& s = doc->m_setup;
    s.m_fDepositionE = -1.0f;
    s.m_fFinalE = 0;
    s.m_fDepositionTime = 2;
    s.m_fCathodicCurrent = 1e-3f;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.02f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartCp);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][5], 32768 - 10000); // -1.0 V of control on range 3: anodic
    EXPECT_EQ(starts[0][6], starts[0][5]);
    EXPECT_EQ(starts[0][29], 3);
    EXPECT_EQ(starts[0][25], 1); // anodic stripping
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 100);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    EXPECT_LT(y[0], -0.3f);
    EXPECT_NEAR(y[n - 1], 0.0, 0.01);
    EXPECT_NEAR((y[n - 1] - y[0]) / (x[n - 1] - x[0]), 0.1, 0.005);
    EXPECT_NEAR(x[0], 0.02, 1e-6);
    // The instrument ended the run; cell off, 41 and 47 after it.
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
    EXPECT_FALSE(ectest::FrameWords(vi, 41).empty());
}

TEST_F(GalvanostaticRun, TitrationAlternatesPulsesAndRests)
{
    // 1 kOhm, 0.1 mA anodic and cathodic, 0.2 s intervals of two 0.1 s sums: anodic pulse of two
    // intervals and rest of three, then the cathodic ones; two segments, ten points.
    VirtualInstrument vi({ "--r", "1000", "--speed", "2" });
    Connect(vi);
    auto doc = MakeDoc(tech::GITT);
    CParamBlock& s = doc->m_setup;
    s.m_fCathodicCurrent = 1e-4f;
    s.m_fAnodicCurrent = 1e-4f;
    s.m_fHighE = 0.5f;
    s.m_fLowE = -0.5f;
    s.m_fStepTime[0] = 0.4f; // anodic pulse
    s.m_fStepTime[1] = 0.4f; // cathodic pulse
    s.m_fStepTime[2] = 0.6f; // anodic rest
    s.m_fStepTime[3] = 0.6f; // cathodic rest
    s.m_fInitPN = 1;
    s.m_fSegments = 2;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.2f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartGitt);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][17], 2);
    EXPECT_EQ(starts[0][13], 3);
    EXPECT_EQ(starts[0][22], 2);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 10);
    const float expected[10] = { 0.1f, 0.1f, 0, 0, 0, -0.1f, -0.1f, 0, 0, 0 };
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.2 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], expected[k], 0.002) << k;
    }
    // The phase labels of the status line.
    const auto shown = [&](const std::string& head) {
        return std::any_of(m_dc.m_texts.begin(), m_dc.m_texts.end(), [&](const std::string& t) {
            return t.rfind(head, 0) == 0;
        });
    };
    EXPECT_TRUE(shown("Anodic Pulse  Seg = 1  t = +0.20s"));
    EXPECT_TRUE(shown("Anodic Rest  Seg = 1  t = +0.40s"));
    EXPECT_TRUE(shown("Cathodic Pulse  Seg = 2  t = +1.20s"));
    EXPECT_TRUE(shown("Cathodic Rest  Seg = 2  t = +1.40s"));
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

} // namespace
