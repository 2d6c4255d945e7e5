// Cyclic and linear sweep voltammetry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal, in every read mode, with stop, pause and reverse, the
// redox cell's voltammogram against the textbook, and fast sweeps that never read past the
// buffers.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kOhms;
using ectest::VirtualInstrument;
using runtest::NullDC;

// The CV of the usual example: 0 -> +0.5 -> -0.5 V at 0.1 V/s, a point a millivolt.
struct CvSetup
{
    int technique = 0;
    float initE = 0;
    float highE = 0.5f;
    float lowE = -0.5f;
    float rate = 0.1f;
    float interval = 0.001f;
    float segments = 2;
    int autoSens = 0;
    int sensitivityIndex = 5; // 1e-6 A/V
    float initPN = 1;         // positive first
    int aux = 0;              // the auxiliary voltage recorded beside the current
};

class CvRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0; // anodic currents positive: y = E / R
    }

    static std::unique_ptr<CEcDoc> MakeDoc(const CvSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = c.initE;
        s.m_fHighE = c.highE;
        s.m_fLowE = c.lowE;
        s.m_fFinalE = c.technique == 1 ? c.highE : c.lowE; // a linear sweep runs Init E to Final E
        s.m_fScanRate = c.rate;
        s.m_fSampleInterval2 = c.interval;
        s.m_fSegments = s.m_fSegments2 = c.segments;
        s.m_fQuietTime = 0;
        s.m_fInitPN = c.initPN;
        s.m_iAutoSens = c.autoSens;
        s.m_iSensitivity = c.sensitivityIndex;
        s.m_fSensitivity = std::pow(10.0f, -static_cast<float>(c.sensitivityIndex + 1));
        s.m_iAux = c.aux;
        return doc;
    }

    NullDC m_dc;
};

// The triangle the run's potentials follow.
double Triangle(double init, double low, double high, double d, int k)
{
    double e = init;
    bool up = true;
    for (int i = 0; i < k; ++i) {
        e += up ? d : -d;
        if (e > high + 1e-6) {
            e = high - (e - high);
            up = false;
        } else if (e < low - 1e-6) {
            e = low + (low - e);
            up = true;
        }
    }
    return e;
}

} // namespace

TEST_F(CvRun, ResistorCvComesBackToTheDocument)
{
    // Ten times the instrument's pace: the 15 s sweep takes 1.5 s.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 1500);
    EXPECT_EQ(doc->m_strTitle, "Run Unsaved");
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 0.0f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[500], 0.5f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[1499], -0.499f);
    for (int k = 0; k < 1500; ++k) {
        const float e = doc->m_pRawX[k];
        ASSERT_NEAR(e, Triangle(0, -0.5, 0.5, 0.001, k), 1e-5) << k;
        // Within 1 % of E / R, or a count of the converter near 0 V.
        ASSERT_NEAR(doc->m_pRawY[k], e / kOhms, std::max(0.01 * std::fabs(e) / kOhms, 1e-11)) << k;
    }
    // The sweep ended by its segments: the ESC pair, m_iEscWaitMs apart.
    EXPECT_EQ(ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
    // The status line of the last point.
    EXPECT_NE(std::find_if(m_dc.m_texts.begin(),
                           m_dc.m_texts.end(),
                           [](const std::string& t) { return t.rfind("Seg = 2  E = -0.4990V  i = -4.99", 0) == 0; }),
              m_dc.m_texts.end());
}

// The run's points are new present data: a derived plot shown before (a Peak Parameter Plot's
// mode, as the command leaves it) gives way to them.
TEST_F(CvRun, ARunEndsADerivedPlot)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({ .highE = 0.1f, .lowE = 0, .segments = 1 });
    doc->m_iPeakParamPlot = 1;
    doc->RunExperiment(m_dc);
    ASSERT_GT(doc->m_data.m_iPointCount, 0);
    EXPECT_FALSE(doc->ShowsDerivedPlot());
}

TEST_F(CvRun, StrippingRunListsItsDepositionCharge)
{
    // Deposition at +0.5 V for 0.5 s through 1 MOhm: 0.5 uA, 0.25 uC (a little more or less when
    // a loaded machine takes the last reading late or early), then a short linear sweep.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({ .technique = 1, .highE = 0.1f, .lowE = 0, .rate = 1, .segments = 1 });
    CParamBlock& s = doc->m_setup;
    s.m_iStripping = 1;
    s.m_iDepositionEOff = 1; // at Deposition E
    s.m_fDepositionE = 0.5f;
    s.m_fDepositionTime = 0.5f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const float q = doc->m_data.m_fDepositionCharge;
    EXPECT_GE(q, 0.9f * 2.5e-7f);
    EXPECT_LE(q, 1.4f * 2.5e-7f);

    // The run's data listing prints it.
    const std::filesystem::path text = std::filesystem::temp_directory_path() / "ec-deposition-charge.txt";
    doc->m_strTextFilePath = text.string();
    ASSERT_NE(doc->ListData(1), 0);
    std::FILE* f = std::fopen(text.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string listing(1 << 16, '\0');
    listing.resize(std::fread(listing.data(), 1, listing.size(), f));
    std::fclose(f);
    std::filesystem::remove(text);
    EXPECT_NE(listing.find("Deposition Charge (C) = "), std::string::npos) << listing.substr(0, 2000);
}

struct ModeCase
{
    const char* name;
    CvSetup setup;
    const char* speed;
    int mode;
    int points;
    double tolerance; // of E / R, in units of 1e-6 A/V x 10 V / 32768 (one converter count)
    // A point of several replies is the mean of readings a millivolt (mode 6: a DAC step)
    // apart, and its potential the first of them (or the one half an interval on in whole
    // millivolts): with an even count of replies the mean lies half a step off.
    double offsetV = 0;
};

class CvModes
    : public CvRun
    , public ::testing::WithParamInterface<ModeCase>
{ };

// Every read mode on the resistor: the points of the triangle, each E / R; with the auxiliary
// input recorded its voltage as the second curve behind the first, on the same potentials.
TEST_P(CvModes, EveryPointIsEOverR)
{
    const ModeCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--aux-in", "-1.5", "--speed", c.speed });
    Connect(vi);
    auto doc = MakeDoc(c.setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 13);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], c.mode);
    ASSERT_EQ(doc->m_data.m_iPointCount, c.points);
    // Streamed sweeps end with the ESC pair once their points are in.
    const bool afterSweep = c.mode == 0 || c.mode == 1 || c.mode == 40 || c.mode == 41;
    if (!afterSweep) {
        EXPECT_EQ(ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
    }
    const double si = doc->m_data.m_fSampleInterval;
    const double count = 10.0 / 32768 * std::pow(10.0, -(c.setup.sensitivityIndex + 1));
    const int first = si > 0.001001 && afterSweep ? 1 : 0;
    for (int k = 0; k < c.points; k += std::max(1, c.points / 200)) {
        const double e = doc->m_pRawX[k];
        if (afterSweep || si <= 0.001001) {
            ASSERT_NEAR(e, Triangle(c.setup.initE, doc->m_data.m_fLowE, doc->m_data.m_fHighE, si, k + first), 1e-5)
                << k;
        }
        ASSERT_NEAR(doc->m_pRawY[k], e / kOhms, c.tolerance * count + c.offsetV / kOhms + 0.002 * std::fabs(e) / kOhms)
            << k;
        if (c.setup.aux) {
            ASSERT_FLOAT_EQ(doc->m_pRawX[c.points + k], doc->m_pRawX[k]) << k;
            ASSERT_NEAR(doc->m_pRawY[c.points + k], -1.5, 1e-3) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReadModes,
    CvModes,
    ::testing::Values(
        ModeCase{ "mode3_codes_while_it_runs", { 0, 0, 0.2f, -0.2f, 1.0f, 0.001f, 2 }, "1", 3, 600, 0.6 },
        ModeCase{ "lsv_mode3_one_segment", { 1, -0.2f, 0.2f, -0.2f, 1.0f, 0.001f, 1 }, "1", 3, 400, 0.6 },
        ModeCase{ "mode14_automatic_ranges", { 0, 0, 0.1f, -0.1f, 0.1f, 0.001f, 2, 1 }, "10", 14, 300, 0.6 },
        ModeCase{ "mode5_40bit_sums", { 0, 0, 0.05f, -0.05f, 0.005f, 0.002f, 2 }, "40", 5, 75, 0.01, 0.0005 },
        ModeCase{ "mode6_reply_every_step", { 0, 0, 0.02f, -0.02f, 0.0005f, 0.0005f, 2 }, "100", 6, 120, 0.01, 0.0002 },
        ModeCase{ "mode1_sent_after_the_sweep", { 0, 0, 0.5f, -0.5f, 10.0f, 0.002f, 2 }, "1", 1, 750, 0.6 },
        ModeCase{ "mode0_fast_clock", { 0, 0, 0.5f, -0.5f, 2000.0f, 0.002f, 4 }, "1", 0, 1750, 0.6 },
        // With the auxiliary voltage the points sent after the sweep come one pair a point.
        ModeCase{ "aux_mode41_a_pair_a_point", { 0, 0, 0.5f, -0.5f, 3.0f, 0.002f, 2, 0, 5, 1, 1 }, "1", 41, 750, 0.6 },
        ModeCase{ "aux_mode40_fast_clock", { 0, 0, 0.5f, -0.5f, 2000.0f, 0.002f, 4, 0, 5, 1, 1 }, "1", 40, 1750, 0.6 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CvRun, RedoxCellGivesTheTextbookVoltammogram)
{
    // R in the bulk (1 mM), E0 = 0.2 V: the anodic peak at 0.2285 V, the cathodic one 57.8 mV
    // below it after the turn at +0.5 V; the peak current by Randles-Sevcik.
    VirtualInstrument vi({ "--cell", "redox", "--conc-r", "1", "--speed", "10" });
    Connect(vi);
    CvSetup setup;
    setup.sensitivityIndex = 4; // 1e-5 A/V
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_data.m_iPointCount, 1500);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    const auto anodic = std::max_element(y, y + 500) - y;
    const auto cathodic = std::min_element(y + 500, y + 1000) - y;
    // 0.4463 nFAC sqrt(nFvD / RT) for n = 1, A = 0.0707 cm2, C = 1e-6 mol/cm3, D = 1e-5 cm2/s.
    const double f = 96485.33212, rt = 8.314462618 * 298.15;
    const double ip = 0.4463 * f * 0.0707 * 1e-6 * std::sqrt(f * 0.1 * 1e-5 / rt);
    EXPECT_NEAR(y[anodic] / ip, 1.0, 0.02);
    EXPECT_NEAR(x[anodic], 0.2285, 0.0015);
    EXPECT_NEAR(x[anodic] - x[cathodic], 0.0578, 0.002);
}

TEST_F(CvRun, OverflowBeepsOnceAndMarksEveryPoint)
{
    // 1 kOhm on the 1e-6 A/V range: beyond 9.8 mV every reading is past the overflow level
    // (9.8 V at the converter). The same sweep on 1 MOhm gives the beeps of a run without
    // overflow.
    CvSetup setup;
    setup.highE = 0.05f;
    setup.lowE = -0.05f;
    std::size_t beepsWithout = 0;
    for (const char* ohms : { "1000000", "1000" }) {
        SCOPED_TRACE(ohms);
        VirtualInstrument vi({ "--r", ohms, "--speed", "10" });
        Connect(vi);
        const std::size_t before = m_ui.Beeps().size();
        m_dc.m_texts.clear();
        auto doc = MakeDoc(setup);
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_data.m_iPointCount, 150);
        const auto overflows = std::count(m_dc.m_texts.begin(), m_dc.m_texts.end(), "Overflow!");
        const std::size_t beeps = m_ui.Beeps().size() - before;
        if (std::string(ohms) == "1000000") {
            EXPECT_EQ(overflows, 0);
            beepsWithout = beeps;
        } else {
            EXPECT_EQ(overflows, 150 - 10 - 19); // all but those from -9 to +9 mV
            EXPECT_EQ(beeps, beepsWithout + 1);
            // The points are kept: the converter's end of scale, 10 V x 1e-6 A/V.
            EXPECT_NEAR(doc->m_pRawY[20], 1e-5, 1e-7);
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(CvRun, StopEndsTheSweepWithTheEscPair)
{
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc({});
    // Stop 300 ms after the scan has started.
    std::function<void()> watch = [&] {
        if (g_iScanStarted)
            plat::ScheduleAction(300, [&] { doc->OnStopRun(); });
        else
            plat::ScheduleAction(5, watch);
    };
    plat::ScheduleAction(5, watch);
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 60);
    // The stop's ESC pair, m_iEscWaitMs (100 ms) apart, and nothing after it.
    const auto events = vi.Events("control");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["byte"], 27);
    EXPECT_EQ(events[1]["byte"], 27);
    EXPECT_NEAR(events[1]["t_ms"].get<double>() - events[0]["t_ms"].get<double>(), 100, 40);
    for (int k = 1; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 1e-10) << k;
}

// A sweep left with no point fails with a box that names why, instead of coming back empty as a
// success; the instrument hears the start and the ESC pair as ever, and the present data stay.
// A window centred on the open-circuit potential (0.2 V) moves, Init E stays: a one-segment sweep
// of -0.2 .. 0 V turns into 0.099 .. 0.299 V, and down from Init E 0 V it has no point; up from
// Init E at Low E it measures. One segment with the Final E option stops at Final E: down from
// 0 V to -0.05 V it measures, to a Final E behind Init E it has no point.
TEST_F(CvRun, SweepWithoutPointsFailsNamingWhy)
{
    struct Case
    {
        const char* what;
        float initE;
        float initPN;
        bool centred;      // the window centred on the open-circuit potential
        float finalE;      // with the Final E option; NaN without it
        int points;        // 0: the run fails
        const char* start; // the beginning of its box
    };
    const float off = std::nanf("");
    const char* const initEBeyond = "No data point: Init E lies beyond the sweep window";
    const char* const finalEBehind = "No data point: the sweep stops at Final E before it reaches its first point";
    const Case cases[] = {
        { "down from High E, away from the window", 0, 0, true, off, 0, initEBeyond },
        { "up from Low E, into the window", -0.2f, 1, true, off, 499, "" },
        { "down to Final E", 0, 0, false, -0.05f, 50, "" },
        { "down, Final E behind Init E", 0, 0, false, 0.05f, 0, finalEBehind },
        { "up, Final E behind Init E", -0.1f, 1, false, -0.15f, 0, finalEBehind },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2" });
        Connect(vi);
        auto doc =
            MakeDoc({ .initE = c.initE, .highE = 0, .lowE = -0.2f, .rate = 1, .segments = 1, .initPN = c.initPN });
        doc->m_setup.m_iInitEMode = c.centred ? 1 : 0;
        if (!std::isnan(c.finalE)) {
            doc->m_setup.m_iFinalEOn = 1;
            doc->m_setup.m_fFinalE = c.finalE;
        }
        doc->m_pRawX[1] = 11.0f;
        doc->m_data.m_iPointCount = 3;
        doc->m_strTitle = "old.bin";
        doc->RunExperiment(m_dc);
        ectest::Settle();
        ASSERT_EQ(ectest::FrameWords(vi, 13).size(), 1u);
        EXPECT_EQ(ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        if (c.points == 0) {
            ASSERT_FALSE(m_ui.Boxes().empty());
            EXPECT_EQ(m_ui.Boxes().back().text.rfind(c.start, 0), 0u) << m_ui.Boxes().back().text;
            EXPECT_EQ(doc->m_iRunFailed, 1);
            EXPECT_EQ(doc->m_strTitle, "old.bin");
            EXPECT_EQ(doc->m_data.m_iPointCount, 3);
            EXPECT_EQ(doc->m_pRawX[1], 11.0f);
        } else {
            EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
            EXPECT_EQ(doc->m_iRunFailed, 0);
            EXPECT_EQ(doc->m_data.m_iPointCount, c.points);
            if (c.centred) {
                EXPECT_NEAR(doc->m_data.m_fHighE, 0.299f, 1e-3);
            }
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// A window centred on the open circuit takes the potential truncated toward zero to the
// millivolt: a cell resting at 0.2468 V centres the window on 0.246 V.
TEST_F(CvRun, ACentredWindowTakesTheOpenCircuitTruncatedToTheMillivolt)
{
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2468" });
    Connect(vi);
    auto doc = MakeDoc({ .initE = 0.25f, .highE = 0.05f, .lowE = -0.05f, .rate = 1, .segments = 1 });
    doc->m_setup.m_iInitEMode = 1;
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_iRunFailed, 0);
    EXPECT_EQ(doc->m_data.m_fCenterE, 0.246f);
    EXPECT_NEAR(doc->m_data.m_fHighE, 0.296, 1e-6);
    EXPECT_NEAR(doc->m_data.m_fLowE, 0.196, 1e-6);
    g_hComPort.Close();
    g_iLinkOk = 0;
}

// An instrument that dies or freezes during the sweep ends the run within seconds as a failed
// run ("Link failed."). The points measured before stay: in the document, which shows them as an
// unsaved run, and in the retrieve record. A Stop chosen after the loss changes none of that.
TEST_F(CvRun, LostInstrumentKeepsThePointsMeasured)
{
    struct Case
    {
        const char* what;
        int signal;
        int limitMs; // from the fault to the end of the run
    };
    const Case cases[] = {
        { "killed: the link hangs up", SIGKILL, 2000 },
        { "frozen: the instrument falls silent", SIGSTOP, 10000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        const std::string record = plat::BasePath() + ".tmp";
        std::remove(record.c_str());
        VirtualInstrument vi({ "--r", "1000000" });
        Connect(vi);
        auto doc = MakeDoc({});
        g_iSaveRetrieve = 1;
        std::int64_t faultMs = 0;
        std::function<void()> watch = [&] {
            if (!g_iScanStarted) {
                plat::ScheduleAction(5, watch);
                return;
            }
            plat::ScheduleAction(400, [&] {
                vi.Signal(c.signal);
                faultMs = plat::MonotonicMs();
            });
            plat::ScheduleAction(600, [&] { doc->OnStopRun(); });
        };
        plat::ScheduleAction(5, watch);
        doc->RunExperiment(m_dc);
        const std::int64_t ms = plat::MonotonicMs() - faultMs;
        plat::ClearScheduledActions();
        g_iSaveRetrieve = 0;

        ASSERT_GT(faultMs, 0);
        EXPECT_LT(ms, c.limitMs);
        EXPECT_EQ(doc->m_iRunFailed, 1);
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, "Link failed.");
        EXPECT_EQ(m_ui.Boxes().back().caption, "Error");
        const int n = doc->m_data.m_iPointCount;
        EXPECT_GT(n, 10);
        EXPECT_LT(n, 1500);
        EXPECT_EQ(doc->m_strTitle, "Run Unsaved");
        EXPECT_EQ(doc->m_iDataSaved, 0);
        for (int k = 1; k < n; ++k)
            ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 1e-10) << k;
        // The record: the header and an (x, y) pair for every point the document holds.
        std::error_code ec;
        EXPECT_EQ(std::filesystem::file_size(record, ec), (169u + 2u * static_cast<unsigned>(n)) * 4);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(CvRun, PauseHoldsAndReverseTurnsTheSweep)
{
    // Three segments over +-0.1 V at 0.1 V/s: a pause, then a reverse request 50 mV into the
    // first segment. The sweep turns at once and the run ends after its third segment, the
    // reverse counting as one: fewer points than 100 + 2 x 200.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    CvSetup setup;
    setup.highE = 0.1f;
    setup.lowE = -0.1f;
    setup.segments = 3;
    auto doc = MakeDoc(setup);
    std::function<void()> watch = [&] {
        if (!g_iScanStarted) {
            plat::ScheduleAction(5, watch);
            return;
        }
        plat::ScheduleAction(200, [&] { doc->OnPauseResume(); });
        plat::ScheduleAction(400, [&] { doc->OnPauseResume(); });
        plat::ScheduleAction(700, [&] { doc->OnReverseScan(); });
    };
    plat::ScheduleAction(5, watch);
    doc->RunExperiment(m_dc);
    EXPECT_EQ(ControlByteValues(vi), (std::vector<int>{ 19, 17, 18, 27, 27 }));
    EXPECT_EQ(doc->m_data.m_iOption59, 1); // the scan was reversed
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 300);
    EXPECT_LT(n, 450);
    // The first turn came about 50 mV up (700 ms of sweep less the 200 ms pause), then down
    // to -0.1 V and back up for the last segment.
    int turn = 0;
    while (turn + 1 < n && doc->m_pRawX[turn + 1] > doc->m_pRawX[turn])
        ++turn;
    // The program's potentials turn with the instrument's: the instrument turns within the
    // millivolt it was sweeping when the request came, the program once the points read before
    // it are in, at the latest 10 points later. Up to the earliest point where the instrument can
    // have turned, readings are E / R within the 2 mV of the point grid; after it a turn that
    // came late on a busy host moves them by up to twice those 10 mV.
    constexpr int kCountdown = 10;
    for (int k = 0; k < n; ++k) {
        const double slack = k < turn - kCountdown - 1 ? 0 : 2 * kCountdown * 1e-3 / kOhms;
        ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 2.1e-9 + slack) << k;
    }
    EXPECT_NEAR(doc->m_pRawX[turn], 0.05, 0.015);
    EXPECT_NEAR(*std::min_element(doc->m_pRawX, doc->m_pRawX + n), -0.1, 1e-6);
    EXPECT_FALSE(m_ui.Beeps().empty()); // the turn is heard
}

TEST_F(CvRun, FastSweepReadsNoMoreThanTheBuffersHold)
{
    // 10 V/s at 1 mV is sent after the sweep, with a budget of 262120 points; the buffers of the
    // smallest data length hold 131072. 140 segments of 1 V at 1 mV would be 139500 points,
    // which fit the budget but not the buffers: bounded by the buffers, the interval grows to
    // 2 mV and the run reads 69750 points.
    g_iDataLength = 0;
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    CvSetup setup;
    setup.rate = 10;
    setup.segments = 140;
    auto doc = MakeDoc(setup);
    ASSERT_EQ(doc->GetDataLength(), 131072);
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_EQ(n, 69750);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.002f);
    const auto starts = ectest::FrameWords(vi, 13);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][15] | (starts[0][16] << 16), n);
    for (int k = 0; k < n; k += 997)
        ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 2e-10) << k;
}
