// The single-frequency impedance sweep end to end against the virtual instrument on a real
// pseudo-terminal: an RC cell's spectrum against its closed form, the high-frequency reference
// measured and written once, read back while the amplitude stays within 10 %, measured again
// beyond; the one-point reference kept in the program; replies that never come end the sweep with
// "Link failed." keeping its points; the bias of the DC compensation read by the range search
// after each acquisition; and the live plot's Bode and Nyquist axes.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/impedance/primitives.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kRcCell;
using ectest::RcCell;
using ectest::kImp;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kMemoryWrite = 111;

class ImpRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(float high, float low, float amplitude)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kImp, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iImpMode = 1;
        s.m_fHighFreq = high;
        s.m_fLowFreq = low;
        s.m_fAmplitude = amplitude;
        s.m_fQuietTime = 0;
        return doc;
    }

    NullDC m_dc;
};

class ImpRunSlow : public ImpRun
{ };

} // namespace

TEST_F(ImpRunSlow, RcSpectrumAndTheStoredReference)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);

    // First run: nothing stored, so the reference is measured on the internal dummy cell and
    // written; then 12 points a decade from 82.5 kHz down to 1 Hz.
    auto doc = MakeDoc(1e5f, 1.0f, 0.01f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 60);
    EXPECT_NEAR(doc->m_pRawX[0], 82519.5f, 1.0f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[n - 1], 1.0f);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        // The frequencies twice in x, Z' then Z'' in y.
        const float f = doc->m_pRawX[k];
        ASSERT_EQ(doc->m_pRawX[n + k], f);
        const std::complex<double> z(doc->m_pRawY[k], doc->m_pRawY[n + k]);
        const std::complex<double> expected = RcCell(f);
        EXPECT_LT(std::abs(std::abs(z) - std::abs(expected)) / std::abs(expected), 0.02) << f;
        EXPECT_LT(std::fabs(std::arg(z) - std::arg(expected)) * 180 / M_PI, 2.0) << f;
        if (k > 0) {
            EXPECT_LT(f, doc->m_pRawX[k - 1]);
        }
    }
    ASSERT_EQ(ectest::FrameWords(vi, kMemoryWrite).size(), 1u);
    EXPECT_EQ(ectest::FrameWords(vi, kMemoryWrite)[0], (std::vector<int>{ 128, 126 }));
    // The reference's check counts down from its estimate, 12 points in each of the three top
    // decades and 8.5 s.
    std::vector<double> checking;
    for (const std::string& t : m_dc.m_texts) {
        const std::string head = "Wait for checking... ";
        if (t.rfind(head, 0) == 0 && t.find("s remaining.") != std::string::npos)
            checking.push_back(std::stod(t.substr(head.size())));
    }
    ASSERT_FALSE(checking.empty());
    EXPECT_NEAR(checking.front(), 16.2 + 25.8 + 30.8 + 8.5, 1.0);
    for (std::size_t k = 1; k < checking.size(); ++k)
        EXPECT_LE(checking[k], checking[k - 1]) << k;

    // The same amplitude reads the stored reference; 10 % away measures and writes it again.
    struct Case
    {
        float amplitude;
        std::size_t writes;
    };
    for (const Case& c : { Case{ 0.01f, 1 }, Case{ 0.009f, 2 } }) {
        SCOPED_TRACE(c.amplitude);
        auto again = MakeDoc(20000.0f, 5000.0f, c.amplitude);
        // A manual sensitivity for 10K - 100K Hz: its status lines say so; 1K - 10K Hz ranges
        // automatically.
        again->m_iImpSensitivity[2] = 6;
        m_dc.m_texts.clear();
        again->RunExperiment(m_dc);
        auto shown = [&](const char* text) {
            return std::any_of(m_dc.m_texts.begin(), m_dc.m_texts.end(), [&](const std::string& t) {
                return t.rfind("Freq=", 0) == 0 && t.find(text) != std::string::npos;
            });
        };
        // (A reference measured on the way fills the recording with its countdown.)
        if (c.writes == 1) {
            EXPECT_TRUE(shown("Hz  Z=1.00"));
            EXPECT_TRUE(shown("ManuSens="));
            EXPECT_TRUE(shown("AutoSens="));
        }
        EXPECT_EQ(again->m_iRunFailed, 0);
        EXPECT_GT(again->m_data.m_iPointCount, 0);
        EXPECT_EQ(ectest::FrameWords(vi, kMemoryWrite).size(), c.writes);
    }
}

TEST_F(ImpRunSlow, APointTheCycleFitMovesAboveTheLowFrequencyDoesNotEndTheSweep)
{
    // A 1 GOhm cell read at range index 9: from the second point on the periods fill whole mains
    // periods (60 Hz) and move the frequency. The grid's 1.585 Hz lies below the Low Frequency
    // of 1.62 Hz but is measured at 1.667 Hz, above it, so the sweep goes on to 1.259 Hz,
    // measured at 1.25 Hz, where it ends.
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e9" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    const int line = g_iLineFrequency;
    g_iLineFrequency = 60;
    auto doc = MakeDoc(2.0f, 1.62f, 0.01f);
    std::fill(std::begin(doc->m_setup.m_iImpPoints), std::end(doc->m_setup.m_iImpPoints), 10);
    doc->m_iImpSensitivity[6] = 10;
    doc->RunExperiment(m_dc);
    g_iLineFrequency = line;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_NEAR(doc->m_pRawX[0], 1.99526f, 1e-4f);
    EXPECT_NEAR(doc->m_pRawX[1], 60.0f / 36, 1e-4f);
    EXPECT_NEAR(doc->m_pRawX[2], 60.0f / 48, 1e-4f);
}

TEST_F(ImpRunSlow, RepliesThatNeverComeEndTheSweepKeepingItsPoints)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> fault;
        bool measures;
    };
    const Case cases[] = {
        // The instrument falls silent while the tables after 1 kHz go out: the acknowledgement
        // is awaited within the table's line time.
        { "silent during the table uploads", { "--stall-after", "12000" }, true },
        // The amplitude code of the tables held never comes.
        { "no table amplitude", { "--stall-at-code", "67" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        std::vector<std::string> options = kRcCell;
        options.insert(options.end(), c.fault.begin(), c.fault.end());
        VirtualInstrument vi(options);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Connect(vi);
        auto doc = MakeDoc(5000.0f, 10.0f, 0.01f);
        const std::int64_t start = plat::MonotonicMs();
        doc->RunExperiment(m_dc);
        EXPECT_LT(plat::MonotonicMs() - start, 30000);
        EXPECT_EQ(doc->m_iRunFailed, 1);
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
        const int n = doc->m_data.m_iPointCount;
        if (c.measures) {
            // Decade 3's points, from 4.6 kHz down, are kept.
            ASSERT_GT(n, 3);
            EXPECT_LT(n, 20);
            for (int k = 0; k < n; ++k) {
                const std::complex<double> z(doc->m_pRawY[k], doc->m_pRawY[n + k]);
                EXPECT_LT(std::abs(z - RcCell(doc->m_pRawX[k])) / std::abs(RcCell(doc->m_pRawX[k])), 0.02);
            }
        } else {
            EXPECT_EQ(n, 0);
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(ImpRunSlow, TheBiasTheCompensationLeftStopsTheRaisesOfDecadeZero)
{
    // A direct level of 3 V at the current converter, which the compensation of the decade's
    // first trial cancels with a bias of 3 V on the auxiliary DAC (its range code 1 leaves no
    // range to lower). The search reads that bias after the acquisition and takes the range it
    // tried: no later trial of decade 0 applies a more sensitive range than the first.
    VirtualInstrument vi({ "--r", "100000", "--dc-level", "3" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // The first run measures the reference on the internal dummy cell and stores it; the second
    // reads it back, so that its sweep is the only one after its start.
    auto doc = MakeDoc(2.5e6f, 1e5f, 0.01f);
    doc->m_setup.m_iBias = 4; // "On": every decade's DC level compensated
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_iRunFailed, 0);
    const std::size_t before = vi.Events("frame").size();
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    EXPECT_GT(doc->m_data.m_iPointCount, 0);

    // Decade 0: the frames up to the first record below 1 MHz. A trial applies its range with
    // the switch bits (120) and then the converter's filter (117); the range code counts the
    // range and its three gain stages.
    const auto frames = vi.Events("frame");
    std::vector<int> applied;
    bool compensated = false;
    for (std::size_t i = before; i + 1 < frames.size(); ++i) {
        const int code = frames[i]["code"].get<int>();
        if (code == 99 && frames[i]["sine_hz"].get<double>() < 1e6)
            break;
        if (code == 11 && std::fabs(frames[i]["aux_v"].get<double>() - 3.0) < 0.01)
            compensated = true;
        if (code == 120 && frames[i + 1]["code"].get<int>() == 117) {
            const int w = frames[i]["words"][0].get<int>();
            applied.push_back((w & 15) + ((w >> 4) & 1) + ((w >> 5) & 1) + ((w >> 6) & 1));
        }
    }
    EXPECT_TRUE(compensated);
    ASSERT_GE(applied.size(), 2u);
    EXPECT_EQ(*std::max_element(applied.begin(), applied.end()), applied.front());
    g_hComPort.Close();
    g_iLinkOk = 0;
}

class OnePointReference : public runtest::RunTest
{ };

TEST_F(OnePointReference, MeasuredOnceAndReusedWithin30Percent)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    g_fImpRefFrequency = g_fImpRefAmplitude = g_fImpRefPhase = g_fImpRefMagnitude = 0;
    struct Case
    {
        float frequency;
        bool measures;
    };
    // 50 kHz measures (nothing kept yet); 60 kHz is 20 % away from it and reuses it; 70 kHz
    // (40 % away from 50 kHz, 29 % of its own frequency) measures again.
    std::size_t records = 0;
    for (const Case& c : { Case{ 50000, true }, Case{ 60000, false }, Case{ 70000, true } }) {
        SCOPED_TRACE(c.frequency);
        CRunEngine e;
        plat::RecordingDC dc(640, 480);
        e.m_iTechnique = 17;
        e.m_fFrequency = c.frequency;
        e.m_fAmplitude = 0.01f;
        e.CalibrateImpedanceReference(dc);
        const std::size_t now = ectest::FrameWords(vi, 99).size();
        EXPECT_EQ(now > records, c.measures);
        records = now;
        // The internal dummy cell: 1 kOhm, no phase; the run's values as they were.
        EXPECT_NEAR(e.m_fRefMagnitude, 1.0f, 0.01f);
        EXPECT_NEAR(e.m_fRefPhase, 0.0f, 1.0f);
        EXPECT_NEAR(g_fImpRefFrequency, c.frequency < 65000 ? 50000.0f : 70000.0f, 2500.0f);
        EXPECT_FLOAT_EQ(e.m_fFrequency, c.frequency);
        EXPECT_EQ(e.m_bRefMeasuring, 0);
        EXPECT_EQ(e.m_params[kSlotAborted], 0);
    }
    g_fImpRefFrequency = g_fImpRefAmplitude = g_fImpRefPhase = g_fImpRefMagnitude = 0;
}

TEST_F(OnePointReference, StopDuringTheTableLeavesTheRunAsSet)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    plat::RecordingDC dc(640, 480);
    e.m_iTechnique = kImp;
    e.m_fHighFreq = 1e5f;
    e.m_fLowFreq = 1;
    e.m_fAmplitude = 0.012f;
    e.m_fInitE = 0.2f;
    e.m_iImpPointsPerDecade[1] = 7;
    e.m_fImpCycles[2] = 3;
    e.m_iFixedRange[0] = 2;
    // Stop once the reference sweep has measured a few records.
    std::function<void()> watch = [&] {
        if (ectest::FrameWords(vi, 99).size() < 3) {
            plat::ScheduleAction(20, watch);
            return;
        }
        g_iStopRun = 1;
    };
    plat::ScheduleAction(20, watch);
    e.CalibrateImpedanceReference(dc);
    plat::ClearScheduledActions();
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().text, "Checking terminated, no further measurement.");
    EXPECT_EQ(m_ui.Boxes().back().caption, "Info");
    EXPECT_TRUE(ectest::FrameWords(vi, kMemoryWrite).empty());
    EXPECT_FLOAT_EQ(e.m_fHighFreq, 1e5f);
    EXPECT_FLOAT_EQ(e.m_fLowFreq, 1.0f);
    EXPECT_FLOAT_EQ(e.m_fInitE, 0.2f);
    EXPECT_EQ(e.m_iImpPointsPerDecade[1], 7);
    EXPECT_FLOAT_EQ(e.m_fImpCycles[2], 3.0f);
    EXPECT_EQ(e.m_iFixedRange[0], 2);
    EXPECT_EQ(e.m_params[kSlotAborted], 0);
    // The table stays as it was: nothing is corrected.
    EXPECT_FLOAT_EQ(e.m_fImpDecadeFactor[0], 1.0f);
}

TEST(ImpedancePlot, FirstBodePointSetsTheMagnitudeAxisAroundIt)
{
    CRunEngine e;
    plat::RecordingDC dc(640, 480);
    e.m_iTechnique = kImp;
    e.m_fLowFreq = 1;
    e.m_fHighFreq = 1e5f;
    e.DrawImpedanceSweepAxes(dc, 1.0f, 1e5f, false);
    EXPECT_FLOAT_EQ(e.m_fLeftRange[2], 0.0f);
    EXPECT_FLOAT_EQ(e.m_fRightRange[3], 45.0f);
    // |Z| = 150 ohm: log 2.176, the axis 2.0 .. 2.2.
    e.PlotImpedancePoint(dc, 1000.0f, 150.0f * std::cos(0.3f), -150.0f * std::sin(0.3f));
    EXPECT_NEAR(e.m_fLeftRange[2], 2.0f, 1e-6);
    EXPECT_NEAR(e.m_fLeftRange[3], 2.2f, 1e-6);
    EXPECT_EQ(e.m_iPlotToggle, 1);
}

TEST(ImpedancePlot, TracePointsLieOnTheTimeAxisAsDrawn)
{
    // The time axis is drawn out to a round end; both graphs place their points on that axis,
    // also after a point past its end doubled it.
    CRunEngine e;
    plat::RecordingDC dc(640, 480);
    e.m_iTechnique = tech::IMPT;
    auto drawnEnd = [&](float end) {
        e.m_graph.m_fXMin = 0.0f;
        e.m_graph.m_fXMax = end;
        e.m_graph.DrawXAxis(dc);
        return e.m_graph.m_fXMax;
    };
    const float first = drawnEnd(130.0f);
    ASSERT_GT(first, 130.0f);
    e.DrawImpedanceTracePanes(dc, 0.0f, 130.0f);
    EXPECT_FLOAT_EQ(e.m_fLeftRange[1], first);
    EXPECT_FLOAT_EQ(e.m_fRightRange[1], first);

    e.PlotImpedanceTracePoint(dc, 10.0f, 1000.0f, -100.0f);
    e.m_iPointCount = 0;
    const float doubled = drawnEnd(2.0f * e.m_fLeftRange[1]);
    ASSERT_GT(doubled, 2.0f * e.m_fLeftRange[1]);
    e.PlotImpedanceTracePoint(dc, e.m_fLeftRange[1] + 10.0f, 1000.0f, -100.0f);
    EXPECT_FLOAT_EQ(e.m_fLeftRange[1], doubled);
    EXPECT_FLOAT_EQ(e.m_fRightRange[1], doubled);

    // A repaint draws the phase axis as the set-up drew it (drawing the drawn span again would
    // widen it a step), however often it repaints, and the points follow it.
    e.DrawImpedanceTracePanes(dc, 0.0f, 333.0f);
    const float atSetUp = e.m_fRightRange[1];
    ASSERT_NE(drawnEnd(atSetUp), atSetUp);
    e.Replot(dc);
    e.Replot(dc);
    EXPECT_FLOAT_EQ(e.m_fRightRange[1], atSetUp);
    EXPECT_FLOAT_EQ(e.m_fLeftRange[1], atSetUp);

    // The A.C. impedance's Bode repaint keeps its phase graph's span as drawn too.
    e.m_iTechnique = kImp;
    e.m_iImpPlotOption = 1;
    e.m_iPointCount = 0;
    e.m_fRightRange[0] = 0.0f;
    e.m_fRightRange[1] = 333.0f;
    e.Replot(dc);
    EXPECT_FLOAT_EQ(e.m_fRightRange[1], drawnEnd(333.0f));
}

TEST(ImpedancePlot, SwitchesHonourThePendingRequest)
{
    CRunEngine e;
    plat::RecordingDC dc(640, 480);
    e.m_iTechnique = kImp;
    g_bPlotToggleRequest = 1;
    // Before the first Bode point the request stays pending.
    e.ToggleImpedancePlot(dc);
    EXPECT_EQ(g_bPlotToggleRequest, 1);
    EXPECT_EQ(e.m_iImpPlotOption, 1);
    // Z' 12 .. 370 ohm, Z'' -210 .. -5 ohm: both Nyquist axes 0 .. 400.
    e.m_iPlotToggle = 1;
    const float extremes[8] = { 12, 370, -210, -5, 1, 2.6f, 0, 60 };
    std::copy(extremes, extremes + 8, e.m_fImpExtremes);
    e.ToggleImpedancePlot(dc);
    EXPECT_EQ(g_bPlotToggleRequest, 0);
    EXPECT_EQ(e.m_iImpPlotOption, 0);
    EXPECT_FLOAT_EQ(e.m_graph.m_fXMin, 0.0f);
    EXPECT_FLOAT_EQ(e.m_graph.m_fXMax, 400.0f);
    EXPECT_FLOAT_EQ(e.m_graph.m_fYMin, 0.0f);
    EXPECT_FLOAT_EQ(e.m_graph.m_fYMax, 400.0f);
    // Bulk electrolysis needs three points stored before it switches.
    e.m_iTechnique = 12;
    e.m_iPointCount = 2;
    g_bPlotToggleRequest = 1;
    e.ToggleElectrolysisPlot(dc);
    EXPECT_EQ(g_bPlotToggleRequest, 1);
    g_bPlotToggleRequest = 0;
}

TEST(ImpedancePlot, NyquistBounds)
{
    struct Case
    {
        const char* what;
        float lo, hi;
        float lower, upper;
    };
    const Case cases[] = {
        { "positive extremes", 5, 370, 0, 400 },
        { "a negative lower end", -3.7f, 10, -4, 11 },
        { "small values", 0.01f, 0.05f, 0, 0.06f },
        // No bound is defined for these: the fixed ends.
        { "nothing above 0", -20, 0, -30, 1 },
        { "all below 0", -20, -5, -30, 1 },
        { "a lower end of 0", 0, 1000, 0, 1100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float lower = 99;
        float upper = 99;
        engine::imp::NyquistRange(c.lo, c.hi, lower, upper);
        EXPECT_FLOAT_EQ(lower, c.lower);
        EXPECT_FLOAT_EQ(upper, c.upper);
    }
}
