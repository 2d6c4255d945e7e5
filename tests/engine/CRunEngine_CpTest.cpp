// Galvanostatic current control and chronopotentiometry: the current ranges and control values,
// the one range of two currents, the potential gain and the run's timing as tables; the runs end
// to end against the virtual instrument on a real pseudo-terminal (the redox couple's transition
// time, holds with their current readings, the second channel), and currents that cannot be
// applied refused before the instrument hears of the run.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/galvanostatic/cpplan.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/headlessrun.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "support/RunRoundTrip.h"
#include "support/TempHome.h"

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

using ectest::kStartCp;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kCp = 15;

struct RangeCase
{
    float current;
    int accessory;
    int code;
    float value;
};

TEST(CurrentControl, RangeTable)
{
    const RangeCase cases[] = {
        { 0.0f, 0, 9, 0.0f },      { 3.0e-5f, 0, 5, 3.0f },    { 3.5e-5f, 0, 4, 0.35f },
        { 3.25e-5f, 0, 4, 0.325f }, // the single-precision value lies just above the bound
        { -2e-9f, 0, 9, -2.0f },   { 0.1f, 0, 1, 1.01f },      { 0.1f, 3, 1, 1.0f },
        { 0.5f, 3, 0, 0.25f },     { 0.02f, 0, 2, 2.0f },
    };
    for (const RangeCase& c : cases) {
        const engine::CurrentRange r = engine::SelectCurrentRange(c.current, c.accessory);
        EXPECT_TRUE(r.selected) << c.current;
        EXPECT_EQ(r.code, c.code) << c.current;
        EXPECT_FLOAT_EQ(r.value, c.value) << c.current;
    }
    // Above every range without the booster: none selected, no current.
    const engine::CurrentRange none = engine::SelectCurrentRange(0.4f, 0);
    EXPECT_FALSE(none.selected);
    EXPECT_EQ(none.value, 0.0f);
}

TEST(CurrentControl, OneRangeForTwoCurrents)
{
    // 1 mA cathodic and 2 uA anodic (negated): both in range 3, the second value -0.002.
    engine::CurrentRange r1 = engine::SelectCurrentRange(1e-3f, 0);
    engine::CurrentRange r2 = engine::SelectCurrentRange(-2e-6f, 0);
    engine::ShareOneRange(1e-3f, r1, -2e-6f, r2, 0);
    EXPECT_EQ(r1.code, 3);
    EXPECT_EQ(r2.code, 3);
    EXPECT_FLOAT_EQ(r1.value, 1.0f);
    EXPECT_FLOAT_EQ(r2.value, -0.002f);
    // The larger second current gives its range to the first.
    r1 = engine::SelectCurrentRange(5e-7f, 0);
    r2 = engine::SelectCurrentRange(-2e-5f, 0);
    engine::ShareOneRange(5e-7f, r1, -2e-5f, r2, 0);
    EXPECT_EQ(r1.code, 5);
    EXPECT_FLOAT_EQ(r1.value, 0.05f);
    // Range 1 (10.1 V per A) with a decade range: the smaller current is applied as entered.
    r1 = engine::SelectCurrentRange(0.1f, 0);
    r2 = engine::SelectCurrentRange(-1e-3f, 0);
    engine::ShareOneRange(0.1f, r1, -1e-3f, r2, 0);
    EXPECT_EQ(r2.code, 1);
    EXPECT_FLOAT_EQ(r2.value, -0.0101f);
    // Range 0 with the booster (0.5 V per A).
    r1 = engine::SelectCurrentRange(0.5f, 3);
    r2 = engine::SelectCurrentRange(-0.01f, 3);
    engine::ShareOneRange(0.5f, r1, -0.01f, r2, 3);
    EXPECT_EQ(r2.code, 0);
    EXPECT_FLOAT_EQ(r2.value, -0.005f);
}

TEST(CurrentControl, PotentialGainTable)
{
    struct Case
    {
        float limit;
        float gain;
        int inputRange;
    };
    const Case cases[] = { { 0.5f, 10, 1 }, { 0.2f, 10, 0 }, { 2.0f, 1, 0 }, { 5.0f, 1, 1 }, { 0.05f, 100, 1 } };
    for (const Case& c : cases) {
        const engine::PotentialGain g = engine::GainVariantA(c.limit, -c.limit, true);
        EXPECT_EQ(g.gain, c.gain) << c.limit;
        EXPECT_EQ(g.inputRange, c.inputRange) << c.limit;
    }
    // With holds or the auxiliary recording the gain stays 1 on the 10 V range.
    const engine::PotentialGain kept = engine::GainVariantA(0.05f, -0.05f, false);
    EXPECT_EQ(kept.gain, 1);
    EXPECT_EQ(kept.inputRange, 1);
    EXPECT_EQ(engine::GainVariantB(0.5f, -0.5f, 0.98f, 0.098f).gain, 10);
    EXPECT_EQ(engine::GainVariantB(0.05f, -0.05f, 0.98f, 0.098f).gain, 100);
    EXPECT_EQ(engine::GainVariantB(2.0f, -2.0f, 0.98f, 0.098f).gain, 1);
    // A limit word: -E K volts as a code, held at 9.999 V, times the samples.
    EXPECT_EQ(engine::LimitWord(0.5f, 1, 1, 0, 10, 1), static_cast<std::uint32_t>(32768 - 0.5 * 3276.8));
    EXPECT_EQ(engine::LimitWord(-20.0f, 1, 1, 0, 10, 2), static_cast<std::uint32_t>((9.999 * 3276.8 + 32768) * 2));
}

TEST(CpPlan, IntervalsCountsAndModes)
{
    engine::CpInput in;
    in.storageInterval = 1e-4f;
    in.cathodicTime = 10;
    in.anodicTime = 0;
    const engine::CpPlan p = engine::PlanCp(in);
    // 100000 intervals do not fit a word: the interval doubles.
    EXPECT_FLOAT_EQ(p.interval, 2e-4f);
    EXPECT_EQ(p.cathodicCount, 50000);
    EXPECT_EQ(p.anodicCount, 1);
    EXPECT_FALSE(p.holds);
    EXPECT_EQ(p.mode, 1);

    // Three segments from anodic: anodic, cathodic, anodic, each with its limit's hold.
    in = {};
    in.storageInterval = 0.01f;
    in.cathodicTime = 1;
    in.anodicTime = 2;
    in.highHoldTime = 0.5f;
    in.lowHoldTime = 0.25f;
    in.segments = 3;
    in.initialPolarity = 1;
    const engine::CpPlan q = engine::PlanCp(in);
    EXPECT_NEAR(q.pulseTime, (200 + 100 + 200) * 0.01, 1e-6);
    EXPECT_NEAR(q.holdTime, (50 + 25 + 50) * 0.01, 1e-6);
    EXPECT_TRUE(q.holds);
    EXPECT_EQ(q.mode, 4); // 4869 samples in 24 bits are too many: 32-bit sums of 4826
    EXPECT_EQ(q.samplesLow, 4826);

    // The second channel between a quarter of and four times the streaming interval reads words.
    in = {};
    in.secondChannel = true;
    for (float si : { 4e-5f, 1e-4f, 4e-4f, 7e-4f }) {
        in.storageInterval = si;
        const engine::CpPlan r = engine::PlanCp(in);
        EXPECT_EQ(r.mode, 11) << si;
        EXPECT_TRUE(r.extraByte) << si;
    }
    in.storageInterval = 1e-3f;
    EXPECT_EQ(engine::PlanCp(in).mode, 13);
    in.currentControl = true;
    EXPECT_EQ(engine::PlanCp(in).mode, 18);

    // With the second channel the hold times still count in the memory test by time, though the
    // counts leave them out: 404 s of 0.1 ms readings double the interval to 0.4 ms.
    in.priority = 1;
    in.storageInterval = 1e-4f;
    in.cathodicTime = in.anodicTime = 1;
    in.highHoldTime = in.lowHoldTime = 100;
    in.segments = 2;
    const engine::CpPlan h = engine::PlanCp(in);
    EXPECT_FLOAT_EQ(h.interval, 4e-4f);
    EXPECT_EQ(h.cathodicCount, 2500);
    EXPECT_EQ(h.highHoldCount, 0);
    EXPECT_FALSE(h.holds);
    EXPECT_FLOAT_EQ(h.expectedTime, 2.0f);
}

struct CpSetup
{
    float cathodic = 1e-6f;
    float anodic = 1e-6f;
    float highE = 0.5f;
    float lowE = -0.1f;
    float interval = 0.01f;
    float segments = 2;
    int initialPolarity = 1;
    int priority = 0;
    float times[4] = { 100, 100, 0, 0 }; // cathodic, anodic, High E hold, Low E hold
    int aux = 0;
    int dual = 0;
};

class CpRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(const CpSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kCp, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fCathodicCurrent = c.cathodic;
        s.m_fAnodicCurrent = c.anodic;
        s.m_fHighE = c.highE;
        s.m_fLowE = c.lowE;
        s.m_fSampleInterval = c.interval;
        s.m_fSegments = c.segments;
        s.m_fInitPN = static_cast<float>(c.initialPolarity);
        s.m_iPriority = c.priority;
        std::copy(c.times, c.times + 4, s.m_fStepTime);
        s.m_iAux = c.aux;
        s.m_iSecondChannel = c.dual;
        // After the document has read the settings file: anodic currents positive, as the runs
        // after these expect to find it there.
        g_iCathodicPositive = 0;
        return doc;
    }

    NullDC m_dc;
};

TEST_F(CpRun, RedoxTransitionTimeFollowsSandsEquation)
{
    // 1 uA anodic on 0.1 mM of the reduced form: tau = (nFAC sqrt(pi D) / 2i)^2.
    VirtualInstrument vi({ "--cell", "redox", "--conc-r", "0.1", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc({});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const double nfac = 96485.33212 * 0.0707 * 1e-7;
    const double sand = std::pow(nfac * std::sqrt(M_PI * 1e-5) / 2e-6, 2);
    EXPECT_NEAR(sand, 3.65, 0.01);

    const int n = doc->m_setup.m_iPointCount;
    ASSERT_GT(n, 300);
    // The potential rises to High E at the transition time, then the cathodic current takes it
    // down to Low E (a third of the time for equal currents), where the instrument ends the run.
    int top = -1;
    for (int k = 0; k < n && top < 0; ++k)
        if (doc->m_pRawY[k] >= 0.45f)
            top = k;
    ASSERT_GE(top, 0);
    EXPECT_NEAR(doc->m_pRawX[top], sand, 0.05 * sand);
    EXPECT_LT(doc->m_pRawY[0], 0.2f); // below E0 while the oxidised form is scarce
    EXPECT_NEAR(doc->m_pRawX[n - 1], sand * 4 / 3, 0.05 * sand);
    EXPECT_LE(doc->m_pRawY[n - 1], -0.1f + 0.02f);
    // The instrument ended the run: the host sent no ESC.
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
    const auto starts = ectest::FrameWords(vi, kStartCp);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 4);  // 32-bit sums
    EXPECT_EQ(starts[0][20], 0);  // priority Potential
    EXPECT_EQ(starts[0][25], 1);  // anodic first
    EXPECT_EQ(starts[0][29], 6);  // both currents in range 6
    EXPECT_EQ(starts[0][30], 6);
    EXPECT_EQ(starts[0][5], 32768 + 10000); // 1.0 V of control: 1 uA cathodic
    EXPECT_EQ(starts[0][6], 32768 - 10000); // minus the anodic current
}

TEST_F(CpRun, HoldsReadTheCurrentOnTheRangeOfTheSegmentBefore)
{
    // 1 kOhm; 2 uA anodic shares the 1 mA cathodic current's range 3. Each segment by time, then
    // the potential held at its limit.
    VirtualInstrument vi({ "--r", "1000", "--speed", "2" });
    Connect(vi);
    CpSetup c;
    c.cathodic = 1e-3f;
    c.anodic = 2e-6f;
    c.highE = 0.5f;
    c.lowE = -1.5f;
    c.interval = 0.005f;
    c.priority = 1;
    c.times[0] = c.times[1] = 0.05f;
    c.times[2] = c.times[3] = 0.03f;
    auto doc = MakeDoc(c);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartCp);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][29], 3);
    EXPECT_EQ(starts[0][30], 3);
    EXPECT_EQ(starts[0][6], 32768 - 20); // -0.002 V of control at the 0.1 mV step
    EXPECT_EQ(starts[0][13], 6);         // hold intervals
    EXPECT_EQ(starts[0][14], 6);

    // Anodic then cathodic potentials, ten points each; behind them the currents of the holds.
    ASSERT_EQ(doc->m_setup.m_iPointCount, 20);
    ASSERT_EQ(doc->m_setup.m_iPointCount2, 12);
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(doc->m_pRawY[k], 0.002, 0.002) << k;
        EXPECT_NEAR(doc->m_pRawY[10 + k], -1.0, 0.01) << k;
        EXPECT_NEAR(doc->m_pRawX[k], 0.005 * (k + 1), 1e-6) << k;
    }
    // High E over 1 kOhm on the anodic current's range, Low E likewise on the cathodic one's.
    const float* hold = doc->m_pRawY + 20;
    for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(std::fabs(hold[j]), 5e-4, 1e-5) << j;
        EXPECT_NEAR(std::fabs(hold[6 + j]), 1.5e-3, 3e-5) << j;
        EXPECT_GT(hold[j], 0) << j; // anodic at High E
        EXPECT_LT(hold[6 + j], 0) << j;
    }
    EXPECT_NEAR(doc->m_pRawX[20], 0.005, 1e-6);
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

// The hold points behind the potentials lie one hold interval apart, in the run and in its data
// file opened again; once they outgrow half the buffers the interval doubles with them.
TEST_F(CpRun, HoldPointsReadBackOneHoldIntervalApart)
{
    struct Case
    {
        const char* what;
        int dataLength; ///< the engine's buffers; 0: the default
        float interval;
        int holdPoints;
    };
    const Case cases[] = {
        { "within the buffers", 0, 0.005f, 12 },
        { "halved once", 16, 0.01f, 6 },
    };
    const std::string dir = ectest::MakeTempDir("cphold");
    const int dataLength = g_nSystemDataLength;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--r", "1000", "--speed", "2" });
        Connect(vi);
        CpSetup setup;
        setup.cathodic = 1e-3f;
        setup.anodic = 2e-6f;
        setup.highE = 0.5f;
        setup.lowE = -1.5f;
        setup.interval = 0.005f;
        setup.priority = 1;
        setup.times[0] = setup.times[1] = 0.05f;
        setup.times[2] = setup.times[3] = 0.03f;
        auto doc = MakeDoc(setup);
        if (c.dataLength)
            g_nSystemDataLength = c.dataLength;
        doc->RunExperiment(m_dc);
        g_nSystemDataLength = dataLength;
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().back().text;
        EXPECT_FLOAT_EQ(doc->m_data.m_fParam13, c.interval);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(doc->m_data.m_iPointCount2, c.holdPoints);
        const auto trip = ectest::SaveReopenAndList(*doc, dir, c.dataLength ? "halved" : "whole");
        ASSERT_TRUE(trip.reopened);
        const CEcDoc& again = *trip.reopened;
        ASSERT_EQ(again.m_data.m_iPointCount, n);
        ASSERT_EQ(again.m_data.m_iPointCount2, c.holdPoints);
        for (int j = 0; j < c.holdPoints; ++j) {
            EXPECT_NEAR(doc->m_pRawX[n + j], (j + 1) * c.interval, 1e-6) << j;
            EXPECT_NEAR(again.m_pRawX[n + j], (j + 1) * c.interval, 1e-6) << j;
            EXPECT_FLOAT_EQ(again.m_pRawY[n + j], doc->m_pRawY[n + j]) << j;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// The second channel beside the potential in each read mode: "Current Control" stores the
// current in amperes on the range the two currents share, with the run's polarity, and shows it
// on the status line; "Ext Voltage" stores the auxiliary input's volts. Segments by time on
// 100 kOhm, anodic first.
TEST_F(CpRun, SecondChannelInEachReadMode)
{
    struct Case
    {
        const char* what;
        float interval;
        float cathodic;
        float anodic;
        int cathodicPositive;
        int currentControl; ///< 0: Ext Voltage at the auxiliary input's 0.25 V
        int mode;
        double first;  ///< the second channel in the anodic segment, then in the cathodic one
        double second;
        const char* label; ///< of the second channel on the status line
    };
    const Case cases[] = {
        { "0.4 ms, single words, anodic positive", 4e-4f, 1e-6f, 1e-6f, 0, 1, 16, 1e-6, -1e-6, "i = " },
        { "1 ms, 24-bit sums, cathodic positive", 1e-3f, 2e-6f, 2e-6f, 1, 1, 18, -2e-6, 2e-6, "i = " },
        { "2 ms, 32-bit sums, 2 uA on 1 mA's range", 2e-3f, 1e-3f, 2e-6f, 1, 1, 19, -2e-6, 1e-3, "i = " },
        { "2 ms, Ext Voltage", 2e-3f, 1e-6f, 1e-6f, 1, 0, 14, -0.25, -0.25, "V = " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dc.m_texts.clear();
        VirtualInstrument vi({ "--r", "100000", "--aux-in", "0.25" });
        Connect(vi);
        CpSetup setup;
        setup.cathodic = c.cathodic;
        setup.anodic = c.anodic;
        setup.highE = 0.5f;
        setup.lowE = -0.5f;
        setup.interval = c.interval;
        setup.priority = 1;
        setup.times[0] = setup.times[1] = 50 * c.interval;
        setup.aux = c.currentControl ? 0 : 1;
        setup.dual = c.currentControl;
        auto doc = MakeDoc(setup);
        g_iCathodicPositive = c.cathodicPositive;
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const auto starts = ectest::FrameWords(vi, kStartCp);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][19], c.mode);
        // 50 readings a segment, two curves of 100 points: the potential, then the second channel.
        const int n = doc->m_setup.m_iPointCount;
        ASSERT_EQ(n, 100);
        EXPECT_NEAR(doc->m_pRawY[10], 0.1f * c.anodic / 1e-6f, 0.005);
        EXPECT_NEAR(doc->m_pRawY[n + 10], c.first, std::fabs(c.first) * 0.01);
        EXPECT_NEAR(doc->m_pRawY[n + 60], c.second, std::fabs(c.second) * 0.01);
        EXPECT_NEAR(doc->m_pRawX[n + 10], doc->m_pRawX[10], 1e-9);
        const auto first = std::find_if(m_dc.m_texts.begin(), m_dc.m_texts.end(), [](const std::string& t) {
            return t.rfind("Seg = 1  t = ", 0) == 0;
        });
        ASSERT_NE(first, m_dc.m_texts.end());
        const std::size_t at = first->find(c.label);
        ASSERT_NE(at, std::string::npos) << *first;
        EXPECT_NEAR(std::stod(first->substr(at + 4)), c.first, std::fabs(c.first) * 0.01) << *first;
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// Stop, or an instrument killed, after the run has shown its 20th reading: the run ends within
// seconds, the readings stored before kept (Stop sends the ESC pair; a lost link fails the run).
TEST_F(CpRun, StopAndALostInstrumentKeepThePointsMeasured)
{
    struct Case
    {
        const char* what;
        bool kill;
    };
    for (const Case& c : { Case{ "stop", false }, Case{ "killed", true } }) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        m_dc.m_texts.clear();
        VirtualInstrument vi({ "--r", "100000" });
        Connect(vi);
        CpSetup setup;
        setup.priority = 1;
        setup.initialPolarity = 0;
        auto doc = MakeDoc(setup);
        std::size_t seen = 0;
        std::int64_t faultMs = 0;
        std::function<void()> watch = [&] {
            bool due = false;
            for (; seen < m_dc.m_texts.size() && !due; ++seen)
                due = m_dc.m_texts[seen].rfind("Seg = 1  t = +0.20s", 0) == 0;
            if (!due) {
                plat::ScheduleAction(5, watch);
                return;
            }
            faultMs = plat::MonotonicMs();
            if (c.kill)
                vi.Signal(SIGKILL);
            else
                doc->OnStopRun();
        };
        plat::ScheduleAction(5, watch);
        doc->RunExperiment(m_dc);
        const std::int64_t ms = plat::MonotonicMs() - faultMs;
        plat::ClearScheduledActions();
        ASSERT_GT(faultMs, 0);
        EXPECT_LT(ms, 5000);
        const int n = doc->m_setup.m_iPointCount;
        EXPECT_GE(n, 20);
        EXPECT_LT(n, 1000);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(doc->m_pRawY[k], -0.1, 0.002) << k;
        if (c.kill) {
            EXPECT_EQ(doc->m_iRunFailed, 1);
            ASSERT_FALSE(m_ui.Boxes().empty());
            EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
        } else {
            EXPECT_EQ(doc->m_iRunStopped, 1);
            EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(CpRun, CurrentsOutsideTheDacAreRefusedBeforeTheStart)
{
    struct Case
    {
        float cathodic;
        int accessory;
        const char* text;
    };
    const Case cases[] = {
        { 0.4f, 0, "Current can not exceed 0.25A without Amp Booster." },
        { 0.3249f, 0, "Current can not exceed 0.25A without Amp Booster." },
    };
    for (const Case& c : cases) {
        VirtualInstrument vi({ "--r", "1000", "--accessory", std::to_string(c.accessory) });
        Connect(vi);
        CRunEngine e;
        e.m_iTechnique = kCp;
        e.m_iAccessoryCode = c.accessory;
        e.m_fCathodicCurrent = c.cathodic;
        e.m_fAnodicCurrent = 1e-3f;
        e.m_fHighE = 1;
        e.m_fLowE = -1;
        e.m_fSampleInterval = 0.01f;
        e.m_fStepTime[0] = e.m_fStepTime[1] = 1;
        NullDC dc;
        const std::size_t before = m_ui.Boxes().size();
        EXPECT_EQ(e.RunCp(dc), 0);
        ASSERT_EQ(m_ui.Boxes().size(), before + 1);
        EXPECT_EQ(m_ui.Boxes().back().text, c.text);
        runtest::SendMarker(e, vi);
        for (int code : ectest::FrameCodes(vi))
            EXPECT_NE(code, kStartCp);
        EXPECT_TRUE(ectest::FrameWords(vi, 48).empty());
        g_hComPort.Close();
    }
}

} // namespace
