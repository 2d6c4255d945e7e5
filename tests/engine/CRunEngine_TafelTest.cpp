// Sweeps that record the auxiliary voltage, Tafel plots and surface interrogation end to end
// against the virtual instrument on a real pseudo-terminal: the read modes of two channels with
// the voltage packed behind the currents, the Tafel sweep with its hold and return sweep and a
// hold that loses the instrument, and the two phases of the surface-interrogation run with the
// rules between them.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/RecordingDC.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "support/Wait.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kOhms;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kLsv = 1;
constexpr int kTafel = 3;

class SweepRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0; // anodic currents positive: y = E / R
    }

    // A linear sweep or Tafel plot from 0 to finalE on the 1e-6 A/V range.
    static std::unique_ptr<CEcDoc> MakeDoc(int technique, float finalE, float rate)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0;
        s.m_fFinalE = finalE;
        s.m_fHighE = finalE;
        s.m_fLowE = 0;
        s.m_fScanRate = rate;
        s.m_fSampleInterval2 = 0.001f;
        s.m_fSegments = s.m_fSegments2 = 1;
        s.m_fQuietTime = 0;
        s.m_fInitPN = 1;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        g_iCathodicPositive = 0;
        return doc;
    }

    NullDC m_dc;
};

struct AuxCase
{
    const char* name;
    float rate;
    int autoSens;
    const char* speed;
    int mode;
};

class AuxSweeps
    : public SweepRun
    , public ::testing::WithParamInterface<AuxCase>
{ };

// The current and the voltage at the auxiliary input, each point a pair: after the run 2n x
// values (the potentials twice) and 2n y values (the currents, then the voltages).
TEST_P(AuxSweeps, VoltagePackedBehindTheCurrent)
{
    const AuxCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--aux-in", "0.75", "--speed", c.speed });
    Connect(vi);
    auto doc = MakeDoc(kLsv, 0.5f, c.rate);
    doc->m_setup.m_iAux = 1;
    doc->m_setup.m_iAutoSens = c.autoSens;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 13);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], c.mode);
    EXPECT_EQ(starts[0][34], 2); // slot 297: pairs
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 500);
    const double count = 10.0 / 32768;
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.001 * k, 1e-5) << k;
        ASSERT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]) << k;
        ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 0.005 * 0.5 / kOhms + 2 * count * 1e-6) << k;
        ASSERT_NEAR(doc->m_pRawY[n + k], 0.75, 2 * count) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(ReadModes,
                         AuxSweeps,
                         ::testing::Values(AuxCase{ "sent_after_the_sweep_at_3_Vs", 3.0f, 0, "1", 41 },
                                           AuxCase{ "codes_at_1_Vs", 1.0f, 0, "1", 42 },
                                           AuxCase{ "sums_at_0_1_Vs", 0.1f, 0, "10", 44 },
                                           AuxCase{ "automatic_sensitivity", 0.05f, 1, "20", 54 }),
                         [](const auto& info) { return std::string(info.param.name); });

// Both channels beyond the overflow level (1 kOhm on 1e-6 A/V, 9.9 V at the auxiliary input):
// each has its note, channel 2's at x 5100, and the run beeps once for both.
TEST_F(SweepRun, AuxiliaryOverflowSharesTheRunsOneBeep)
{
    std::size_t quiet = 0;
    for (const char* ohms : { "1000000", "1000" }) {
        SCOPED_TRACE(ohms);
        const bool over = std::string(ohms) == "1000";
        VirtualInstrument vi({ "--r", ohms, "--aux-in", over ? "9.9" : "0.75", "--speed", "10" });
        Connect(vi);
        auto doc = MakeDoc(kLsv, 0.1f, 0.1f);
        doc->m_setup.m_iAux = 1;
        m_dc.m_texts.clear();
        const std::size_t before = m_ui.Beeps().size();
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_data.m_iPointCount, 100);
        const std::size_t beeps = m_ui.Beeps().size() - before;
        const auto count = [this](const char* text) { return std::count(m_dc.m_texts.begin(), m_dc.m_texts.end(), text); };
        if (!over) {
            quiet = beeps;
            EXPECT_EQ(count("Ch 2 Overflow!"), 0);
        } else {
            EXPECT_GT(count("Overflow!"), 0);
            EXPECT_EQ(count("Ch 2 Overflow!"), 100);
            EXPECT_EQ(beeps, quiet + 1);
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

class TafelRun : public SweepRun
{
protected:
    // 0 to 0.1 V at 10 mV/s (one reply a millivolt), held at 0.1 V.
    std::unique_ptr<CEcDoc> MakeTafel(float segments, float hold, float rate = 0.01f)
    {
        auto doc = MakeDoc(kTafel, 0.1f, rate);
        doc->m_setup.m_fSegments = doc->m_setup.m_fSegments2 = segments;
        doc->m_setup.m_fHoldTime = hold;
        return doc;
    }
};

TEST_F(TafelRun, HoldThenTheReturnSweepFromFinalE)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeTafel(2, 2);
    const std::int64_t start = plat::MonotonicMs();
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_GE(plat::MonotonicMs() - start, 2000);

    // The sweep, the ESC pair, the readings of the hold, the second start at Final E going down.
    const auto events = vi.Events();
    std::vector<std::string> order;
    std::int64_t firstReading = -1;
    std::int64_t lastReading = -1;
    int readings = 0;
    std::vector<std::vector<int>> sweeps;
    for (const auto& e : events) {
        if (e["event"] == "frame" && e["code"] == 13) {
            order.push_back("13");
            sweeps.push_back(e["words"].get<std::vector<int>>());
        } else if (e["event"] == "control" && e["byte"] == 27 && (order.empty() || order.back() != "27")) {
            order.push_back("27");
        } else if (e["event"] == "frame" && e["code"] == 7) {
            if (order.back() != "7")
                order.push_back("7");
            ++readings;
            lastReading = e["t_ms"].get<std::int64_t>();
            if (firstReading < 0)
                firstReading = lastReading;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{ "13", "27", "7", "13", "27" }));
    EXPECT_GT(readings, 100);
    EXPECT_NEAR(static_cast<double>(lastReading - firstReading), 2000, 300);
    ASSERT_EQ(sweeps.size(), 2u);
    EXPECT_EQ(sweeps[0][25], 1); // upward
    EXPECT_EQ(sweeps[1][25], 0); // back down
    EXPECT_EQ(sweeps[1][0], 32768 + 1000); // from Final E, 0.1 V

    // 101 points up from 0 V and 101 down from 0.1 V, the current E / R.
    ASSERT_EQ(doc->m_data.m_iPointCount, 202);
    for (int k = 0; k < 202; ++k) {
        const double x = k <= 100 ? 0.001 * k : 0.1 - 0.001 * (k - 101);
        ASSERT_NEAR(doc->m_pRawX[k], x, 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], x / kOhms, 0.005 * 0.1 / kOhms + 1e-12) << k;
    }
    // The direction from Init E to Final E afterwards.
    EXPECT_FLOAT_EQ(doc->m_setup.m_fInitPN, 1);
}

TEST_F(TafelRun, OneSegmentEndsAfterTheHold)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeTafel(1, 0.3f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(ectest::FrameWords(vi, 13).size(), 1u);
    EXPECT_FALSE(ectest::FrameWords(vi, 7).empty());
    ASSERT_EQ(doc->m_data.m_iPointCount, 101);
    EXPECT_NEAR(doc->m_pRawX[100], 0.1, 1e-5);
}

TEST_F(TafelRun, WithoutHoldTheSweepTurnsAfterItsFirstSegment)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeTafel(2, 0, 0.1f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_TRUE(ectest::FrameWords(vi, 7).empty());
    // At 0.1 V/s the instrument sums 500 conversions a DAC step: 5000 a millivolt.
    const auto starts = ectest::FrameWords(vi, 13);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 4);
    EXPECT_EQ(starts[0][21], 500);
    EXPECT_EQ(starts[0][22], 0);
    ASSERT_EQ(doc->m_data.m_iPointCount, 200);
    EXPECT_NEAR(doc->m_pRawX[100], 0.1, 1e-5);
    EXPECT_NEAR(doc->m_pRawX[199], 0.001, 1e-5);
}

TEST_F(TafelRun, AnInstrumentLostDuringTheHoldEndsTheRun)
{
    // The instrument answers the first reading of the hold and no more: the reading waits no
    // longer than its samples' time and the margin, and the sweep's points stay.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20", "--stall-at-code", "7" });
    Connect(vi);
    auto doc = MakeTafel(2, 60);
    const std::int64_t start = plat::MonotonicMs();
    doc->RunExperiment(m_dc);
    EXPECT_LT(plat::MonotonicMs() - start, 15000);
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
    EXPECT_EQ(doc->m_data.m_iPointCount, 101);
}

// The surface-interrogation run on the resistor: phase 1 a sweep of the substrate, phase 2 a
// potential step of the probe.
class SisecmRun : public SweepRun
{ };

constexpr const char* kClickRun = "Click Run to Start the Next Run";

// Calls act afterMs after the run has first drawn a status text that begins with text.
void ActOnceDrawn(const NullDC& dc, const std::string& text, int afterMs, std::function<void()> act)
{
    ectest::ActWhen(
        [&dc, text] {
            return std::any_of(dc.m_texts.begin(), dc.m_texts.end(), [&text](const std::string& t) {
                return t.rfind(text, 0) == 0;
            });
        },
        afterMs,
        std::move(act));
}

TEST_F(SisecmRun, TwoPhasesOneAfterTheOther)
{
    // The run reads both phases on the current range the dispatcher set, 0.1 A/V: 10 Ohm.
    constexpr double kProbeOhms = 10;
    VirtualInstrument vi({ "--r", "10", "--speed", "10" });
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, 39, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_fSegInitE[0] = 0;
    s.m_fSegFinalE[0] = 0.2f;
    s.m_fSegScanRate[0] = 0.1f;
    s.m_fSampleInterval2 = 0.001f;
    s.m_fSegments = 2;
    s.m_iScanDirection = 0; // phase 1 sweeps
    s.m_fSegInitE[1] = 0.3f;
    s.m_fSegFinalE[1] = 0.1f;
    s.m_fSegScanRate[1] = 0.1f;
    s.m_fStepTime[0] = s.m_fStepTime[1] = 0.001f;
    s.m_fPulseWidth = 0.25f;
    s.m_fPulseWidth2 = 0.05f;
    s.m_fImpCycles[7] = 2;
    s.m_iDataChannel = 1; // phase 2 steps
    s.m_fQuietTime = 0;
    s.m_fRunTime = 0;
    s.m_iSensitivity = s.m_iSensitivity2 = 0;
    s.m_fSensitivity = s.m_fSensitivity2 = 0.1f;
    g_iCathodicPositive = 0;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    // Each phase keeps its own pulse width: the steps of phase 2 leave phase 1's as entered.
    EXPECT_EQ(doc->m_data.m_fPulseWidth, 0.25f);
    EXPECT_EQ(doc->m_data.m_fPulseWidth2, 0.05f);

    // Each phase selects its electrode, then starts: the sweep (13), then the steps (16).
    const auto codes = ectest::FrameCodes(vi);
    const auto at = [&](int code, std::size_t from) {
        return std::find(codes.begin() + static_cast<long>(from), codes.end(), code) - codes.begin();
    };
    const std::size_t select1 = at(10, 0);
    const std::size_t sweep = at(13, select1);
    const std::size_t select2 = at(10, sweep);
    const std::size_t steps = at(16, select2);
    ASSERT_LT(steps, codes.size());
    const auto selects = ectest::FrameWords(vi, 10);
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_EQ(selects[0], std::vector<int>{ 3 });
    EXPECT_EQ(selects[1], std::vector<int>{ 1 });
    // The sweep at 0.1 V/s sums 500 conversions a DAC step (5000 a millivolt) in 32 bits.
    const auto sweeps = ectest::FrameWords(vi, 13);
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(sweeps[0][19], 4);
    EXPECT_EQ(sweeps[0][21], 500);
    EXPECT_EQ(sweeps[0][22], 0);

    // Phase 1: 0 -> 0.2 -> 0 V a millivolt a point; phase 2: 0.1 V then 0.3 V, 50 points each.
    const int p = doc->m_data.m_iPointCount;
    const int q = doc->m_data.m_iPointCount2;
    ASSERT_EQ(p, 400);
    ASSERT_EQ(q, 100);
    for (int k = 0; k < p; ++k) {
        const double x = k <= 200 ? 0.001 * k : 0.4 - 0.001 * k;
        ASSERT_NEAR(doc->m_pRawX[k], x, 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], x / kProbeOhms, 0.005 * 0.2 / kProbeOhms) << k;
    }
    for (int k = 0; k < q; ++k) {
        ASSERT_NEAR(doc->m_pRawX[p + k], 0.001 * (k + 1), 1e-6) << k;
        // From Init E the first step goes to Final E, the second back.
        ASSERT_NEAR(doc->m_pRawY[p + k], (k < 50 ? 0.1 : 0.3) / kProbeOhms, 0.005 * 0.3 / kProbeOhms) << k;
    }
}

TEST_F(SisecmRun, TheRuleTheDialogChoseStartsTheSecondPhase)
{
    // The dialog's record: phase 1 sweeps from 0.3 V down to 0.2 V once at 2 mV a point (50
    // points), phase 2 steps twice for 50 ms (100 points); "action between two runs" 0 Delay,
    // 1 Manual (Run), 2 OCP with its level. Phase 1 leaves the electrode at open circuit, which then reads the rest potential of
    // the ocp cell, 0.1 V: below the level of 0.15 V.
    struct Case
    {
        const char* what;
        int action;
        std::vector<std::string> options;
        const char* waitText; // the status text that shows the wait Run or Stop comes in
        int runAfterMs;       // Run chosen this long after the wait began, -1: never
        int stopAfterMs;      // Stop chosen this long after the wait began, -1: never
        float probeQuietTime;
        int secondPoints;
        int minReadings; // single readings of the potential
    };
    const Case cases[] = {
        { "Manual: Run starts phase 2", 1, { "--r", "1000000", "--speed", "10" }, kClickRun, 300, -1, 0, 100, 0 },
        { "Manual: no Run, the run waits until Stop",
          1,
          { "--r", "1000000", "--speed", "10" },
          kClickRun,
          -1,
          1000,
          0,
          0,
          0 },
        { "OCP: the level reached", 2, { "--cell", "ocp", "--ocp", "0.1", "--speed", "10" }, nullptr, -1, -1, 0, 100, 2 },
        // Phase 1 has no quiet time: the first quiet-time status is phase 2's.
        { "Delay 0: Stop in phase 2's quiet time",
          0,
          { "--r", "1000000", "--speed", "10" },
          "Quiet Time = ",
          -1,
          200,
          30,
          0,
          0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        runtest::ClearRunFlags();
        VirtualInstrument vi(c.options);
        Connect(vi);
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, 39, 0, 0);
        CParam19F r;
        doc->CopyToParamRecord(r);
        r.m_afStepE2[0] = 0.3f;
        r.m_afStepTime2[0] = 0.2f;
        r.m_afSweepRate[0] = 0.1f;
        r.m_fCycles = 1;
        r.m_fSampleInterval = 0.002f;
        r.m_iScanAxis = 0; // phase 1 sweeps
        r.m_afStepE2[1] = 0.3f;
        r.m_afStepTime2[1] = 0.1f;
        r.m_afSweepRate[1] = 0.1f;
        r.m_afStepTime[1] = 0.001f;
        r.m_fPulseWidth2 = 0.05f;
        r.m_afImpCycles[7] = 2;
        r.m_iSmplChannel = 1; // phase 2 steps
        r.m_fQuietTime = 0;
        r.m_fRunTime = c.probeQuietTime;
        r.m_iSensIndex = r.m_iSensIndex2 = 0;
        r.m_fSens = r.m_fSens2 = 0.1f;
        r.m_fProbeDelay = 0;
        r.m_fTolerance = 0.15f;
        r.m_iPositioner = c.action;
        doc->CopyFromParamRecord(r);
        g_iCathodicPositive = 0;
        m_dc.m_texts.clear();
        if (c.runAfterMs >= 0)
            ActOnceDrawn(m_dc, c.waitText, c.runAfterMs, [] { g_iSkipWait = 1; });
        if (c.stopAfterMs >= 0)
            ActOnceDrawn(m_dc, c.waitText, c.stopAfterMs, [&doc] { doc->OnStopRun(); });
        const std::int64_t start = plat::MonotonicMs();
        doc->RunExperiment(m_dc);
        const std::int64_t took = plat::MonotonicMs() - start;
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        if (c.runAfterMs >= 0) {
            EXPECT_GE(took, c.runAfterMs);
        }
        if (c.stopAfterMs >= 0) {
            EXPECT_GE(took, c.stopAfterMs);
            EXPECT_EQ(doc->m_iRunStopped, 1);
        }
        EXPECT_EQ(doc->m_data.m_iPointCount, 50);
        EXPECT_NEAR(doc->m_pRawX[1] - doc->m_pRawX[0], -0.002, 1e-5);
        EXPECT_EQ(doc->m_data.m_iPointCount2, c.secondPoints);
        // Phase 2 starts only after the wait; its steps (16) follow phase 1's sweep (13).
        EXPECT_EQ(ectest::FrameWords(vi, 16).size(), c.secondPoints > 0 ? 1u : 0u);
        const auto reads = ectest::FrameWords(vi, 7);
        EXPECT_GE(static_cast<int>(reads.size()), c.minReadings);
        for (const auto& w : reads)
            EXPECT_EQ(w, (std::vector<int>{ 2, 50000 }));
        plat::ClearScheduledActions();
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// Half the buffers of 1000 points hold 500: a segment of 0.6 V at 1 mV, or two, are too many,
// and the run sweeps at 2 or 3 mV with its first point 1 mV from Init E. A file holds no
// potentials: it opens on those the run drew, for the phase whose interval the data keep (the
// second's when it measured, else the first's); a sweep at its own interval reads as it always did.
TEST_F(SisecmRun, SavedSweepsOpenOnThePotentialsTheRunDrew)
{
    struct Phase
    {
        float initE;
        float finalE;
        int segments;
        float quietTime;
    };
    struct Case
    {
        const char* what;
        Phase first;
        Phase second;
        int stopCode;  // Stop is chosen stopAfterMs after the instrument took this frame ...
        int stopCount; // ... for the stopCount-th time
        int stopAfterMs;
        bool secondMeasures;
    };
    constexpr int kSelectReading = 10;
    constexpr int kStartSweep = 13;
    const Phase wide = { -0.3f, 0.3f, 2, 0 };
    const Phase narrow = { 0.1f, 0.08f, 1, 0 };
    const Case cases[] = {
        { "the first phase widened, stopped in it", wide, narrow, kStartSweep, 1, 1500, false },
        { "the second phase widened", narrow, wide, kStartSweep, 2, 1500, true },
        { "the first phase widened, stopped in the second's quiet time",
          { -0.3f, 0.3f, 1, 0 },
          { 0.1f, 0.08f, 1, 100 },
          kSelectReading,
          2,
          100,
          false },
        { "a sweep at its own interval", { -0.2f, 0.2f, 1, 0 }, narrow, kStartSweep, 1, 400, false },
    };
    const std::string path = plat::BasePath() + "-sisecm.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        VirtualInstrument vi({ "--r", "1000000" });
        Connect(vi);
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, 39, 0, 0);
        // After the document, which takes the data length of the settings.
        g_nSystemDataLength = 1000;
        CParamBlock& s = doc->m_setup;
        const Phase phases[2] = { c.first, c.second };
        for (int p = 0; p < 2; ++p) {
            s.m_fSegInitE[p] = phases[p].initE;
            s.m_fSegFinalE[p] = phases[p].finalE;
            s.m_fSegScanRate[p] = 0.5f;
        }
        s.m_fSampleInterval2 = s.m_fSampleWidth = 0.001f;
        s.m_iScanDirection = s.m_iDataChannel = 0; // both phases sweep
        s.m_fSegments = static_cast<float>(c.first.segments);
        s.m_fImpCycles[7] = static_cast<float>(c.second.segments);
        s.m_fQuietTime = c.first.quietTime;
        s.m_fRunTime = c.second.quietTime;
        s.m_iPositioner = 0; // the second phase after a delay of 0
        s.m_fDelayTime = 0;
        ectest::ActWhen([&] { return static_cast<int>(ectest::FrameWords(vi, c.stopCode).size()) >= c.stopCount; },
                        c.stopAfterMs,
                        [&doc] { doc->OnStopRun(); });
        doc->RunExperiment(m_dc);
        plat::ClearScheduledActions();
        const int n = doc->m_data.m_iPointCount;
        const int m = doc->m_data.m_iPointCount2;
        ASSERT_GT(n, 0);
        ASSERT_EQ(m > 0, c.secondMeasures);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        ASSERT_TRUE(engine::SaveRunFile(*doc, path).WrittenWhereAsked());

        CEcDoc reopened;
        reopened.m_setup.m_iInstrumentModel = 2220;
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        ASSERT_EQ(reopened.m_data.m_iPointCount, n);
        ASSERT_EQ(reopened.m_data.m_iPointCount2, m);
        // Within a microvolt: a sweep at its own interval is summed in single precision.
        for (int k = 0; k < n + m; ++k)
            ASSERT_NEAR(reopened.m_pRawX[k], doc->m_pRawX[k], 1e-6) << k;
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

} // namespace
