// Chronoamperometry and chronocoulometry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal, in the read modes of one and two channels, the redox
// cell's Cottrell decay, the current-interrupt iR readout, the charge integrator with its
// baseline and its resets, Stop during a reading, and an instrument lost during a run.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

// Two steps, 0.5 V then 0 V, a quarter of a second each, a point a millisecond.
struct StepSetup
{
    int technique = 4;
    float highE = 0.5f;
    float lowE = 0;
    float width = 0.25f;
    float interval = 0.001f;
    float steps = 2;
    int sensitivityIndex = 5; // 1e-6 A/V
    int aux = 0;
    int cathodicPositive = 0; // anodic currents positive: y = E / R
};

class StepRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(const StepSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = c.lowE;
        s.m_fFinalE = c.highE;
        s.m_fHighE = c.highE;
        s.m_fLowE = c.lowE;
        s.m_fInitPN = 1;
        s.m_fPulseWidth = c.width;
        s.m_fSampleInterval = s.m_fSampleInterval2 = c.interval;
        s.m_fSegments = s.m_fSegments2 = c.steps;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = c.sensitivityIndex;
        s.m_fSensitivity = c.sensitivityIndex < 12 ? std::pow(10.0f, -static_cast<float>(c.sensitivityIndex + 1))
                                                   : std::pow(10.0f, -static_cast<float>(c.sensitivityIndex - 6));
        s.m_iAux = c.aux;
        // After the document has read the settings file, which holds the convention too.
        g_iCathodicPositive = c.cathodicPositive;
        return doc;
    }

    NullDC m_dc;
};

// The bytes the instrument sent after the start frame of `code` (the readings of the run, and
// whatever the end of the run brought back after them).
std::vector<int> RepliesAfterStart(const VirtualInstrument& vi, int code)
{
    std::vector<int> bytes;
    bool started = false;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "frame" && e["code"] == code)
            started = true;
        else if (started && e["event"] == "reply")
            for (const auto& b : e["bytes"])
                bytes.push_back(b.get<int>());
    }
    return bytes;
}

// The 16-bit word at byte `at`.
int WordAt(const std::vector<int>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

} // namespace

TEST_F(StepRun, ResistorStepsComeBackToTheDocument)
{
    // The instrument at five times its pace: the half second takes a tenth.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc({});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 16);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][15], 500); // slot 266
    EXPECT_EQ(starts[0][17], 250); // slot 267
    EXPECT_EQ(starts[0][19], 4);   // 32-bit sums
    ASSERT_EQ(doc->m_data.m_iPointCount, 500);
    EXPECT_EQ(doc->m_data.m_iSegmentPoints, 250);
    for (int k = 0; k < 500; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.001 * (k + 1), 1e-6) << k;
        const double e = k < 250 ? 0.5 : 0.0;
        ASSERT_NEAR(doc->m_pRawY[k], e / 1e6, 0.01 * 0.5 / 1e6) << k;
    }
    // The status line of the last point.
    EXPECT_NE(std::find_if(m_dc.m_texts.begin(),
                           m_dc.m_texts.end(),
                           [](const std::string& t) { return t.rfind("t = +0.500000s  i = ", 0) == 0; }),
              m_dc.m_texts.end());
    // The instrument ends the steps by itself.
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

struct StepFunctionModeCase
{
    const char* name;
    StepSetup setup;
    const char* speed;
    int mode;
    int points;
};

class StepModes
    : public StepRun
    , public ::testing::WithParamInterface<StepFunctionModeCase>
{ };

// Every read mode on the resistor: the levels' E / R, and with the auxiliary signal the voltage
// at the auxiliary input packed behind the currents.
TEST_P(StepModes, EveryPointIsEOverR)
{
    const StepFunctionModeCase& c = GetParam();
    constexpr double kAuxVolts = 0.75;
    VirtualInstrument vi({ "--r", "1000000", "--speed", c.speed, "--aux-in", "0.75" });
    Connect(vi);
    auto doc = MakeDoc(c.setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 16);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], c.mode);
    EXPECT_EQ(starts[0][34], c.setup.aux ? 2 : 0); // slot 297
    const int n = c.points;
    ASSERT_EQ(doc->m_data.m_iPointCount, n);
    const int perStep = doc->m_data.m_iSegmentPoints;
    ASSERT_GT(perStep, 0);
    // One converter count on the 1e-6 A/V range, and a few of them for the fastest single codes.
    const double count = 10.0 / 32768 * 1e-6;
    for (int k = 0; k < n; ++k) {
        const double e = (k / perStep) % 2 == 0 ? 0.5 : 0.0;
        ASSERT_NEAR(doc->m_pRawY[k], e / 1e6, 0.002 * 0.5 / 1e6 + 2 * count) << k;
        if (c.setup.aux) {
            ASSERT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]) << k;
            ASSERT_NEAR(doc->m_pRawY[n + k], kAuxVolts, 0.002) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReadModes,
    StepModes,
    ::testing::Values(StepFunctionModeCase{ "mode0_single_codes", { 4, 0.5f, 0, 4e-4f, 4e-6f, 2 }, "1", 0, 200 },
                      StepFunctionModeCase{ "mode1_averages_kept", { 4, 0.5f, 0, 0.01f, 1e-4f, 2 }, "1", 1, 200 },
                      StepFunctionModeCase{ "mode2_averages", { 4, 0.5f, 0, 0.05f, 5e-4f, 2 }, "2", 2, 200 },
                      StepFunctionModeCase{ "mode5_40bit_sums", { 4, 0.5f, 0, 1, 0.2f, 3 }, "100", 5, 15 },
                      StepFunctionModeCase{ "mode20_two_codes", { 4, 0.5f, 0, 8e-4f, 8e-6f, 2, 5, 1 }, "1", 20, 200 },
                      StepFunctionModeCase{ "mode21_two_averages_kept", { 4, 0.5f, 0, 0.02f, 2e-4f, 2, 5, 1 }, "1", 21, 200 },
                      StepFunctionModeCase{ "mode22_two_averages", { 4, 0.5f, 0, 0.1f, 1e-3f, 2, 5, 1 }, "5", 22, 200 },
                      StepFunctionModeCase{ "mode24_two_sums", { 4, 0.5f, 0, 1, 0.01f, 3, 5, 1 }, "20", 24, 300 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepRun, RedoxStepDecaysAsCottrell)
{
    // R in the bulk (0.1 mM), E0 = 0.2 V: the step from 0 V to 0.5 V oxidises R at the diffusion
    // limit, i = nFAC sqrt(D / (pi t)), 3.8 V on 1e-4 A/V at 10 ms.
    VirtualInstrument vi({ "--cell", "redox", "--speed", "5" });
    Connect(vi);
    StepSetup setup;
    setup.sensitivityIndex = 3;
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_data.m_iPointCount, 500);
    const double cottrell = 96485.33212 * 0.0707 * 1e-7 * std::sqrt(1e-5 / 3.14159265358979);
    for (int k = 9; k < 250; ++k) {
        const double t = doc->m_pRawX[k];
        ASSERT_NEAR(doc->m_pRawY[k] * std::sqrt(t) / cottrell, 1.0, 0.05) << "t = " << t;
    }
}

TEST_F(StepRun, IntegratorReadingsBecomeCharges)
{
    // On 1e-7 C/V (index 13) the integrator is switched in with word 74 after word 4, the run
    // starts with 17, and each point is -(v - B) x 1e-7 / the integrator's calibration, B the
    // second of the two words that come first.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
    Connect(vi);
    StepSetup setup;
    setup.technique = 5;
    setup.width = 0.05f;
    setup.sensitivityIndex = 13;
    setup.cathodicPositive = 1;
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto switches = ectest::FrameWords(vi, 120);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0], std::vector<int>{ 4 });
    EXPECT_EQ(switches[1], std::vector<int>{ 74 });
    EXPECT_TRUE(ectest::FrameWords(vi, 16).empty());
    const auto starts = ectest::FrameWords(vi, 17);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][7], 4);   // current range 1e-4 A/V
    EXPECT_EQ(starts[0][19], 12); // mode 4 on the integrator
    EXPECT_EQ(starts[0][29], 0);  // no reset marks on 1e-7 C/V

    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 100);
    const std::vector<int> bytes = RepliesAfterStart(vi, 17);
    ASSERT_GE(bytes.size(), 4u + 2u * n);
    const auto volts = [](int word) { return -((word - 32768) * 10.0 / 32768 - g_calibration.m_fAdcOffset10V[0]) / g_calibration.m_fAdcGain10V[0]; };
    const double baseline = volts(WordAt(bytes, 2));
    for (int k = 0; k < n; ++k) {
        const double v = volts(WordAt(bytes, 4 + 2 * static_cast<std::size_t>(k)));
        ASSERT_NEAR(doc->m_pRawY[k], -(v - baseline) * 1e-7 / g_calibration.m_fChargeFactor, 1e-14) << k;
        // The charge of 0.5 uA (cathodic positive), then none.
        const double t = std::min(0.001 * (k + 1), 0.05);
        ASSERT_NEAR(doc->m_pRawY[k], -0.5e-6 * t, 2e-10) << k;
    }
}

TEST_F(StepRun, ChargeJoinsAcrossIntegratorResets)
{
    // 50 uA into 1e-6 C/V fills the integrator in about 0.18 s: it resets once in the first step
    // and marks that reading. Joined, the charge goes on as 50 uA x t whatever the sign of the
    // stored values.
    for (const int cathodicPositive : { 0, 1 }) {
        SCOPED_TRACE(cathodicPositive);
        VirtualInstrument vi({ "--r", "10000", "--speed", "5" });
        Connect(vi);
        StepSetup setup;
        setup.technique = 5;
        setup.sensitivityIndex = 12;
        setup.cathodicPositive = cathodicPositive;
        auto doc = MakeDoc(setup);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const auto starts = ectest::FrameWords(vi, 17);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][19], 12);
        EXPECT_EQ(starts[0][29], 1); // slot 292: reset marks
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(n, 500);

        // The marked reading: the only odd word.
        const std::vector<int> bytes = RepliesAfterStart(vi, 17);
        ASSERT_GE(bytes.size(), 4u + 2u * n);
        int reset = -1;
        for (int k = 0; k < n; ++k) {
            if (WordAt(bytes, 4 + 2 * static_cast<std::size_t>(k)) & 1) {
                EXPECT_EQ(reset, -1) << "a second reset at " << k;
                reset = k;
            }
        }
        ASSERT_GT(reset, 150);
        ASSERT_LT(reset, 200);
        const double sign = cathodicPositive ? -1.0 : 1.0;
        for (int k = 0; k < n; ++k) {
            const double q = 50e-6 * std::min(0.001 * (k + 1), 0.25);
            // The reading the integrator reset at and the next follow the slope, with the
            // residual's correction (taken into the slope once more at the second).
            const double tolerance = k == reset || k == reset + 1 ? 1.5e-7 : 5e-9;
            ASSERT_NEAR(doc->m_pRawY[k] * sign, q, tolerance) << k;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(StepRun, StopDuringAChargeReadingStoresNoPointForIt)
{
    // A reading each 0.1 s; Stop 250 ms after the start command, while the third is awaited.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    StepSetup setup;
    setup.technique = 5;
    setup.width = 1;
    setup.interval = 0.1f;
    setup.steps = 3;
    setup.sensitivityIndex = 13;
    auto doc = MakeDoc(setup);
    std::function<void()> watch = [&] {
        if (!ectest::FrameWords(vi, 17).empty())
            plat::ScheduleAction(250, [&] { doc->OnStopRun(); });
        else
            plat::ScheduleAction(5, watch);
    };
    plat::ScheduleAction(5, watch);
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunStopped, 1);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GE(n, 1);
    EXPECT_LT(n, 5);
    // Every reading the instrument sent before the stop's ESC is stored, and nothing more.
    int sent = 0;
    bool started = false;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "frame" && e["code"] == 17)
            started = true;
        else if (e["event"] == "control" && e["byte"] == 27)
            break;
        else if (started && e["event"] == "reply")
            sent += static_cast<int>(e["bytes"].size());
    }
    EXPECT_EQ(n, (sent - 4) / 2);
}

// An instrument that freezes in a long run: the run ends a few seconds after the last point, as a
// failed run that keeps the points measured, not after the whole run's time.
TEST_F(StepRun, FrozenInstrumentEndsTheRunWithinSeconds)
{
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    StepSetup setup;
    setup.width = 30; // a minute of steps, a point every 10 ms
    setup.interval = 0.01f;
    auto doc = MakeDoc(setup);
    std::int64_t faultMs = 0;
    std::function<void()> watch = [&] {
        if (RepliesAfterStart(vi, 16).size() < 200) { // 50 readings of 4 bytes
            plat::ScheduleAction(20, watch);
            return;
        }
        vi.Signal(SIGSTOP);
        faultMs = plat::MonotonicMs();
    };
    plat::ScheduleAction(20, watch);
    doc->RunExperiment(m_dc);
    const std::int64_t ms = plat::MonotonicMs() - faultMs;
    plat::ClearScheduledActions();

    ASSERT_GT(faultMs, 0);
    EXPECT_LT(ms, 10000);
    EXPECT_EQ(doc->m_iRunFailed, 1);
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 3000);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawY[k], 0.5 / 1e6, 0.01 * 0.5 / 1e6) << k;
}

// An instrument lost during a step run ends it within seconds as a failed run ("Link failed."),
// the points measured before kept: killed during chronoamperometry once the run has shown its
// 20th point (the link hangs up), and an integrator whose two baseline words never come after the
// start (silent past a point interval and the margin).
TEST_F(StepRun, LostInstrumentEndsTheRunKeepingItsPoints)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        int technique;
        int killAfter; // the point after whose status line the instrument is killed; 0: none
        int limitMs;   // from the fault to the end of the run
    };
    const Case cases[] = {
        { "killed", { "--r", "1000000" }, 4, 20, 2500 },
        { "baseline words never come", { "--r", "1000000", "--stall-at-code", "17" }, 5, 0, 10000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        m_dc.m_texts.clear();
        VirtualInstrument vi(c.options);
        Connect(vi);
        StepSetup setup;
        setup.technique = c.technique;
        setup.width = 2;
        setup.interval = 0.01f;
        setup.sensitivityIndex = c.technique == 5 ? 13 : 5;
        auto doc = MakeDoc(setup);
        // The fault: the start frame seen, or the status line of point killAfter shown.
        const std::string shown = plat::Format("t = %+.6fs", 0.01 * c.killAfter);
        std::size_t seen = 0;
        std::int64_t faultMs = 0;
        std::function<void()> watch = [&] {
            bool due = false;
            if (c.killAfter == 0) {
                due = !ectest::FrameWords(vi, 17).empty();
            } else {
                for (; seen < m_dc.m_texts.size() && !due; ++seen)
                    due = m_dc.m_texts[seen].rfind(shown, 0) == 0;
            }
            if (!due) {
                plat::ScheduleAction(5, watch);
                return;
            }
            faultMs = plat::MonotonicMs();
            if (c.killAfter)
                vi.Signal(SIGKILL);
        };
        plat::ScheduleAction(5, watch);
        doc->RunExperiment(m_dc);
        const std::int64_t ms = plat::MonotonicMs() - faultMs;
        plat::ClearScheduledActions();

        ASSERT_GT(faultMs, 0);
        EXPECT_LT(ms, c.limitMs);
        EXPECT_EQ(doc->m_iRunFailed, 1);
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
        const int n = doc->m_data.m_iPointCount;
        EXPECT_GE(n, c.killAfter);
        EXPECT_LT(n, 400);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(doc->m_pRawY[k], 0.5 / 1e6, 0.01 * 0.5 / 1e6) << k;
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// Current-interrupt iR compensation on chronoamperometry: from an interval of 0.02 s the start
// frame asks for the iR word before each sum and the run shows it (on the resistor the iR drop
// is the step's whole potential); below, an "Info" box says why and the run goes on without it.
// Either way every point is the level's E / R.
TEST_F(StepRun, CurrentInterruptReadoutNeedsALongInterval)
{
    struct Case
    {
        float interval;
        int irWord; // slot 296: the option plus 1, or 0
        const char* box;
    };
    const Case cases[] = {
        { 0.05f, 3, nullptr },
        { 0.01f, 0, "No Current Interrupt iR Comp when sample interval is less than 0.02 sec." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        m_ui.Reset();
        m_dc.m_texts.clear();
        VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
        Connect(vi);
        StepSetup setup;
        setup.steps = 3;
        setup.interval = c.interval;
        auto doc = MakeDoc(setup);
        doc->m_iIrCompMode[0] = 2;  // current interruption
        doc->m_iIrCompWord = 2;     // cell RC index
        doc->m_iIrCompWords[1] = 1; // compensate the next run
        doc->m_iIrCompWords[3] = 0; // not automatic, as the CI button leaves it
        doc->RunExperiment(m_dc);

        if (c.box) {
            ASSERT_EQ(m_ui.Boxes().size(), 1u);
            EXPECT_EQ(m_ui.Boxes()[0].text, c.box);
            EXPECT_EQ(m_ui.Boxes()[0].caption, "Info");
        } else {
            EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        }
        const auto starts = ectest::FrameWords(vi, 16);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][19], 4); // 32-bit sums
        EXPECT_EQ(starts[0][33], c.irWord);
        const int n = static_cast<int>(0.75f / c.interval + 0.5f);
        ASSERT_EQ(doc->m_data.m_iPointCount, n);
        const int perStep = n / 3;
        for (int k = 0; k < n; ++k) {
            const double e = (k / perStep) % 2 == 0 ? 0.5 : 0.0;
            ASSERT_NEAR(doc->m_pRawY[k], e / 1e6, 0.01 * 0.5 / 1e6) << k;
        }
        const auto shown = [&](const std::string& text) {
            return std::find(m_dc.m_texts.begin(), m_dc.m_texts.end(), text) != m_dc.m_texts.end();
        };
        EXPECT_EQ(shown("Current interrupt iR Comp = 0.5000V   "), c.irWord != 0);
        EXPECT_EQ(shown("Current interrupt iR Comp = 0.0000V   "), c.irWord != 0);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}
