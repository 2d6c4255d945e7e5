// Potentiostatic intermittent titration and multi-current steps: the titration's start on the
// increment grid as a table; both runs end to end against the virtual instrument on a real
// pseudo-terminal (the walk from the open-circuit potential, the steps in one range and their
// cycles, the potential limit), and the step tables the run refuses before anything is sent.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/galvanostatic/titrationplan.h"
#include "engine/headlessrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kIstep = 32;
constexpr int kPitt = 46;
constexpr int kStartPitt = 15;
constexpr int kStartIstep = 88;

struct StartCase
{
    const char* what;
    float eoc, high, low, d;
    int polarity;
    float reach;
    double e0;
    int first, increments, walk;
    double fine, offset;
};

TEST(PittStart, OnTheIncrementGrid)
{
    const StartCase cases[] = {
        { "inside, cathodic first", 0.1234f, 1, 0, 0.05f, 0, 3.2767f, 0.15, 3, 20, 0, 0.10, 0 },
        { "inside, anodic first", 0.1234f, 1, 0, 0.05f, 1, 3.2767f, 0.10, 18, 20, 1, 0.15, 0 },
        { "above High E: cathodic", 1.123f, 1, 0, 0.05f, 1, 3.2767f, 1.15, 23, 20, 0, 1.15, 0 },
        { "just above a grid point keeps it", 1.1004f, 1, 0, 0.05f, 1, 3.2767f, 1.10, 22, 20, 0, 1.10, 0 },
        { "below Low E: anodic", -0.2f, 1, 0, 0.05f, 0, 3.2767f, -0.20, 24, 20, 1, -0.20, 0 },
        { "High E beyond the fine DAC", 2.0f, 5, 0, 0.1f, 0, 3.2767f, 2.0, 20, 50, 0, 0.1767, 1.7233 },
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::PittStart s = engine::PlanPittStart(c.eoc, c.high, c.low, c.d, c.polarity, c.reach);
        EXPECT_NEAR(s.e0, c.e0, 1e-6);
        EXPECT_EQ(s.firstIncrements, c.first);
        EXPECT_EQ(s.increments, c.increments);
        EXPECT_EQ(s.polarity, c.walk);
        EXPECT_NEAR(s.fine, c.fine, 1e-5);
        EXPECT_NEAR(s.offset, c.offset, 1e-5);
    }
}

class TitrationRun : public runtest::DocumentRunTest
{
protected:
    NullDC m_dc;
};

TEST_F(TitrationRun, PittWalksFromTheOpenCircuitPotential)
{
    // Rest potential 0.1234 V behind 1 kOhm; limits 0 and 1 V by 0.05 V, cathodic first: from
    // E0 = 0.15 V the pulses stand at 0.10, 0.05 and 0 V, 10 s each with 10 s of rest, a point a
    // second. The instrument's 0.1 s readings pass 50 times as fast.
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.1234", "--speed", "50" });
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, kPitt, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_fHighE = 1;
    s.m_fLowE = 0;
    s.m_fIncrE = 0.05f;
    s.m_fStepTime[0] = 10;
    s.m_fStepTime[1] = 10;
    s.m_fInitPN = 0;
    s.m_fSegments = 1;
    s.m_fSampleInterval = 1;
    g_iCathodicPositive = 0;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;

    const auto starts = ectest::FrameWords(vi, kStartPitt);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][28], 3);  // increments of the first segment
    EXPECT_EQ(starts[0][29], 20); // from limit to limit
    EXPECT_EQ(starts[0][32], 60); // points planned
    EXPECT_EQ(starts[0][34], 500); // 0.05 V in fine-DAC steps
    EXPECT_NEAR(doc->m_setup.m_fCenterE, 0.15, 1e-6);

    // Two curves of 60 points: the currents, then the potentials; the host ended the run.
    const int n = doc->m_setup.m_iPointCount;
    ASSERT_EQ(n, 60);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    EXPECT_NEAR(x[0], 1, 1e-6);
    EXPECT_NEAR(x[n - 1], 60, 1e-4);
    EXPECT_NEAR(x[n + 5], x[5], 1e-6);
    for (int p = 0; p < 3; ++p) {
        const double e = 0.10 - 0.05 * p;
        for (int k = 20 * p; k < 20 * p + 20; ++k) {
            ASSERT_NEAR(y[n + k], e, 0.001) << k;
            ASSERT_NEAR(y[k], (e - 0.1234) / 1000, 2e-7) << k; // cathodic, anodic positive
        }
    }
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(TitrationRun, PittCountsItsTimeFromItsPlan)
{
    // The walk of three increments, 2 s of pulse and 2 s of rest each (12 s), after an external
    // trigger that comes 1.5 s after it is armed: the countdown began before the wait.
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.1234", "--speed", "50", "--trigger-after", "1500" });
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, kPitt, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_fHighE = 1;
    s.m_fLowE = 0;
    s.m_fIncrE = 0.05f;
    s.m_fStepTime[0] = 2;
    s.m_fStepTime[1] = 2;
    s.m_fInitPN = 0;
    s.m_fSegments = 1;
    s.m_fSampleInterval = 1;
    const int trigger = g_iTrigger;
    g_iTrigger = 1;
    g_iTriggerMode = 0;
    doc->RunExperiment(m_dc);
    g_iTrigger = trigger;
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_setup.m_iPointCount, 12);
    const auto first = std::find_if(m_dc.m_texts.begin(), m_dc.m_texts.end(), [](const std::string& t) {
        return t.find("s remaining") != std::string::npos;
    });
    ASSERT_NE(first, m_dc.m_texts.end());
    EXPECT_LT(std::stod(*first), 12 - 1.3) << *first;
}

struct IstepSetup
{
    float current[2] = { 1e-3f, -2e-6f };
    float time[2] = { 10, 10 };
    float interval = 0.1f;
    float cycles = 2;
    float highE = 2;
    float lowE = -2;
};

std::unique_ptr<CEcDoc> MakeIstepDoc(const IstepSetup& c)
{
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, kIstep, 0, 0);
    CParamBlock& s = doc->m_setup;
    std::fill(s.m_fStepE, s.m_fStepE + 6, 0.0f);
    std::fill(s.m_fStepTime, s.m_fStepTime + 6, 0.0f);
    std::fill(s.m_fSegInitE, s.m_fSegInitE + 6, 0.0f);
    std::fill(s.m_fSegFinalE, s.m_fSegFinalE + 6, 0.0f);
    for (int k = 0; k < 2; ++k) {
        s.m_fStepE[k] = c.current[k];
        s.m_fStepTime[k] = c.time[k];
    }
    s.m_fSampleInterval = c.interval;
    s.m_fSegments2 = c.cycles;
    s.m_fHighE = c.highE;
    s.m_fLowE = c.lowE;
    g_iCathodicPositive = 0;
    return doc;
}

TEST_F(TitrationRun, IstepRunsTheStepsInTheRangeOfTheLargest)
{
    // 1 mA and -2 uA for 10 s each, twice, on 1 kOhm: 400 points at 0.1 s, both in range 3.
    VirtualInstrument vi({ "--r", "1000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeIstepDoc({});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartIstep);
    ASSERT_EQ(starts.size(), 1u);
    const std::vector<int>& w = starts[0];
    EXPECT_EQ(w[48], 3);           // ranges
    EXPECT_EQ(w[49], 3);
    EXPECT_EQ(w[72], 100);         // intervals of each step
    EXPECT_EQ(w[73], 100);
    EXPECT_EQ(w[74], 0);
    EXPECT_EQ(w[84], 32768 - 10000); // 1 mA anodic: -1 V of control with anodic currents positive
    EXPECT_EQ(w[85], 32768 + 20);    // -2 uA: 0.002 V
    EXPECT_EQ(w[96], 1);
    EXPECT_EQ(w[98], 0);
    EXPECT_EQ(w[115 + 15], 400); // points
    // The current range of the galvanostat (command 40): the largest current's, chosen last.
    ASSERT_FALSE(ectest::FrameWords(vi, 40).empty());
    EXPECT_EQ(ectest::FrameWords(vi, 40).back(), (std::vector<int>{ 3 }));

    ASSERT_EQ(doc->m_setup.m_iPointCount, 400);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int k = 0; k < 100; ++k) {
            ASSERT_NEAR(y[200 * cycle + k], 1.0, 0.002) << k;
            ASSERT_NEAR(y[200 * cycle + 100 + k], -0.002, 0.001) << k;
        }
    }
    EXPECT_NEAR(x[399], 40, 1e-4);
    // The instrument sent the points planned; the host ended with the galvanostat off.
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
    const std::vector<int> codes = ectest::FrameCodes(vi);
    const auto start = std::find(codes.begin(), codes.end(), kStartIstep);
    EXPECT_NE(std::find(start, codes.end(), 41), codes.end());
}

TEST_F(TitrationRun, IstepKeptReadingsNeverOutgrowTheBuffers)
{
    // Below the streaming interval the instrument's memory (262120) bounds the programme, and the
    // buffers (131072) more tightly: 260000 readings at 0.1 ms become 130000 at 0.2 ms, all kept.
    VirtualInstrument vi({ "--r", "1000", "--speed", "20" });
    Connect(vi);
    IstepSetup c;
    c.time[0] = c.time[1] = 6.5f;
    c.interval = 0.0001f;
    auto doc = MakeIstepDoc(c);
    ASSERT_EQ(g_nSystemDataLength, 131072);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartIstep);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][115 + 15] | starts[0][115 + 16] << 16, 130000); // points
    ASSERT_EQ(doc->m_setup.m_iPointCount, 130000);
    EXPECT_NEAR(doc->m_pRawX[129999], 26, 1e-3);
    EXPECT_NEAR(doc->m_pRawY[129999], -0.002, 0.001);
}

TEST_F(TitrationRun, IstepEmptyStepsRunAsZeroSecondsInBothTables)
{
    // Smpl Intv 0.1 s: steps 2 and 8 of 0.05 s hold no sample. Each is left out and keeps 0 s in
    // the document, step 8 (in the second tables) as step 2.
    VirtualInstrument vi({ "--r", "1000", "--speed", "20" });
    Connect(vi);
    IstepSetup c;
    c.time[0] = 1;
    c.time[1] = 0.05f;
    c.cycles = 1;
    auto doc = MakeIstepDoc(c);
    doc->m_setup.m_fSegInitE[1] = 1e-3f;
    doc->m_setup.m_fSegFinalE[1] = 0.05f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartIstep);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][96], 1); // step 1 takes part
    EXPECT_EQ(starts[0][97], 0); // steps 2 and 8 do not
    EXPECT_EQ(starts[0][103], 0);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 10);
    EXPECT_EQ(doc->m_setup.m_fStepTime[1], 0.0f);
    EXPECT_EQ(doc->m_setup.m_fSegFinalE[1], 0.0f);
}

TEST_F(TitrationRun, IstepStopsAtThePotentialLimit)
{
    // 1 mA through 1 kOhm gives 1 V, above High E Limit 0.5 V at the first reading.
    VirtualInstrument vi({ "--r", "1000", "--speed", "20" });
    Connect(vi);
    IstepSetup c;
    c.highE = 0.5f;
    auto doc = MakeIstepDoc(c);
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
    EXPECT_NE(std::find(m_dc.m_texts.begin(), m_dc.m_texts.end(), "Potential exceeds limit! Experiment Stopped."),
              m_dc.m_texts.end());
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(TitrationRun, IstepRefusesStepTablesItCannotRun)
{
    struct Case
    {
        const char* what;
        float current;
        float time;
        int aux;
        const char* text;
    };
    const Case cases[] = {
        { "auxiliary recording", 1e-3f, 10, 1,
          "Auxiliary signal recording is not available for Multi-Current Steps.\nTurn auxiliary signal recording off "
          "and run again." },
        { "every current 0", 0, 10, 0, "All step currents are 0 A. Please enter the current of at least one step." },
        // No range takes 0.5 A without the booster: no step would carry the current entered.
        { "a current above every range", 0.5f, 10, 0, "Current can not exceed 0.25A without Amp Booster." },
        { "no step holds a point", 1e-3f, 0.05f, 0,
          "All steps are empty (contain no sampling points). Please reduce the sampling interval or number of "
          "cycles." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        VirtualInstrument vi({ "--r", "1000" });
        Connect(vi);
        IstepSetup setup;
        setup.current[0] = c.current;
        setup.current[1] = 0;
        setup.time[0] = c.time;
        setup.time[1] = 0;
        auto doc = MakeIstepDoc(setup);
        doc->m_setup.m_iAux = c.aux;
        doc->RunExperiment(m_dc);
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, c.text);
        EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
        EXPECT_TRUE(ectest::FrameWords(vi, kStartIstep).empty());
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

} // namespace
