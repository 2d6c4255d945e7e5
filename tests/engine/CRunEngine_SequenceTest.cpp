// The sampling modes of steps and sweep segments, and the sequence runs end to end against the
// virtual instrument: multi-potential steps (their interval doubled to fit, the programme's
// checks, the storage of one reading per step), the runs the dispatcher refuses, and the
// sweep-step functions (sequences read live or transferred after the run, with the auxiliary
// voltage, Stop, and an instrument that falls silent during the transfer), and what both keep
// when a protection level or Stop comes before or at their first reading.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/pump.h"
#include "support/RunRoundTrip.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

// ---- Sampling modes -------------------------------------------------------------------------

struct StepModeCase
{
    const char* what;
    int technique;
    float interval;
    int baud;
    int aux;
    int mode;
    int samples; // slot 263 x 65536 + slot 262
};

constexpr StepModeCase kStepModes[] = {
    { "0.1 ms: kept words of 32 samples", 29, 0.0001f, 0, 0, 1, 32 },
    { "1 ms: averaged words of 128", 29, 0.001f, 0, 0, 2, 128 },
    { "the streaming limit itself streams", 29, 0.000195f, 0, 0, 2, 4 },
    { "2.5 ms: 32-bit sums of 1076", 29, 0.0025f, 0, 0, 4, 1076 },
    { "3 ms: 32-bit sums of 1326", 29, 0.003f, 0, 0, 4, 1326 },
    { "0.2 s: 40-bit sums of 99783", 29, 0.2f, 0, 0, 5, 99783 },
    { "fast port: 0.1 ms streams", 29, 0.0001f, 1, 0, 2, 4 },
    { "sweep-step functions stay in 32-bit sums", 27, 0.2f, 0, 0, 4, 65535 },
    { "auxiliary pairs: six byte times left", 27, 0.01f, 0, 1, 14, 2369 },
};

TEST(SamplingMode, StepIntervalChoosesModeAndSamples)
{
    for (const StepModeCase& c : kStepModes) {
        SCOPED_TRACE(c.what);
        g_iBaud = c.baud;
        CRunEngine e;
        e.m_iTechnique = c.technique;
        // The sweep-step functions take their Step S.I., the others the sample interval.
        (c.technique == 27 ? e.m_fRunTime : e.m_fSampleInterval) = c.interval;
        e.m_params[kSlotAuxSignal] = c.aux;
        e.SelectStepSamplingMode();
        EXPECT_EQ(e.m_params[kSlotReadMode], c.mode);
        if (c.mode == 1 || c.mode == 2) {
            EXPECT_EQ(e.m_params[kSlotAverageSamples], c.samples);
            EXPECT_EQ(1 << e.m_params[kSlotAverageExponent], c.samples);
        } else {
            EXPECT_EQ(e.m_params[kSlotAverageExponent] * 65536 + e.m_params[kSlotAverageSamples], c.samples);
        }
        if (c.mode != 14) {
            EXPECT_FLOAT_EQ(e.m_fSamplesPerPoint, c.mode <= 2 ? 1.0f : static_cast<float>(c.samples));
        }
    }
    g_iBaud = 0;
}

struct SweepModeCase
{
    const char* what;
    float rate;
    int baud;
    int mode;
    int word262;
    float samples; // slot 415, 0: not checked
};

constexpr SweepModeCase kSweepModes[] = {
    { "0.1 V/s: 32-bit sums, 5000 per millivolt", 0.1f, 0, 4, 500, 5000 },
    { "1 V/s: averaged words", 1, 0, 2, 6, 0 },
    { "10 V/s: kept by the instrument", 10, 0, 1, 3, 0 },
    { "10 V/s at the fast port: streamed", 10, 1, 2, 6, 0 },
    { "20 V/s", 20, 0, 1, 2, 0 },
    { "above 50.1 V/s the averaging word is set all the same", 60, 0, 1, 1, 0 },
};

TEST(SamplingMode, SweepRateChoosesMode)
{
    for (const SweepModeCase& c : kSweepModes) {
        SCOPED_TRACE(c.what);
        g_iBaud = c.baud;
        CRunEngine e;
        e.m_iTechnique = 27;
        e.m_fSampleInterval = 0.002f;
        // The link's constants as the dispatcher sets them for the port, and a stale word.
        e.m_params[kSlotAuxSignal] = 0;
        e.m_fTransferFactor = c.baud ? 5.765f * 2.17f : 5.765f;
        e.m_params[kSlotAverageSamples] = 99;
        e.SelectSweepSamplingMode(c.rate);
        EXPECT_EQ(e.m_params[kSlotReadMode], c.mode);
        EXPECT_EQ(e.m_params[kSlotAverageSamples], c.word262);
        EXPECT_EQ(e.m_params[267], 2);
        EXPECT_EQ(e.m_params[270], 10);
        if (c.samples > 0) {
            EXPECT_FLOAT_EQ(e.m_fSamplesPerPoint, c.samples);
        }
    }
    g_iBaud = 0;
}

// ---- Multi-potential steps end to end ---------------------------------------------------------

struct Steps
{
    std::vector<float> e;    // step potentials, up to twelve
    std::vector<float> time; // their times (s)
    float cycles = 1;
    float interval = 0.001f;
    int aux = 0;
};

class SequenceRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeStepDoc(const Steps& c, int technique = 29)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        for (int k = 0; k < 12; ++k) {
            const float e = k < static_cast<int>(c.e.size()) ? c.e[k] : 0.0f;
            const float t = k < static_cast<int>(c.time.size()) ? c.time[k] : 0.0f;
            (k < 6 ? s.m_fStepE[k] : s.m_fSegInitE[k - 6]) = e;
            (k < 6 ? s.m_fStepTime[k] : s.m_fSegFinalE[k - 6]) = t;
        }
        s.m_fInitE = 0;
        s.m_fSegments2 = c.cycles;
        s.m_fSampleInterval = s.m_fSampleInterval2 = c.interval;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        s.m_iAux = c.aux;
        g_iCathodicPositive = 0;
        return doc;
    }

    NullDC m_dc;
};

// The 152 words of the start frame of `code`, empty when none was sent.
std::vector<int> StartFrame(const VirtualInstrument& vi, int code)
{
    const auto frames = ectest::FrameWords(vi, code);
    return frames.empty() ? std::vector<int>{} : frames.back();
}

// Slot 266 as the frame carries it (shared block words 15 and 16 behind word 115).
long ReadingsOf(const std::vector<int>& f)
{
    return f[130] | (static_cast<long>(f[131]) << 16);
}

TEST_F(SequenceRun, StepIntervalDoublesToFitTheBuffers)
{
    // Six steps of 1 s for 20 cycles at 1 ms: 120000 readings fit 131072; 40 cycles do not, and the
    // interval doubles once.
    for (const float cycles : { 20.0f, 40.0f }) {
        SCOPED_TRACE(cycles);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "200" });
        Connect(vi);
        auto doc = MakeStepDoc({ { 0.5f, 0.1f, 0.3f, 0.2f, 0.4f, 0 }, { 1, 1, 1, 1, 1, 1 }, cycles });
        ASSERT_EQ(g_nSystemDataLength, 131072);
        const std::size_t boxes = m_ui.Boxes().size();
        doc->RunExperiment(m_dc);
        EXPECT_EQ(m_ui.Boxes().size(), boxes);
        const auto f = StartFrame(vi, 82);
        ASSERT_EQ(f.size(), 152u);
        EXPECT_EQ(ReadingsOf(f), 120000);
        EXPECT_EQ(f[143], static_cast<int>(cycles)); // slot 291
        const float si = cycles == 20 ? 0.001f : 0.002f;
        EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, si);
        ASSERT_EQ(doc->m_data.m_iPointCount, 120000);
        // Every 1000th point, on its step's level (E / R with anodic currents positive).
        const int perStep = static_cast<int>(1 / si + 0.5);
        const float levels[6] = { 0.5f, 0.1f, 0.3f, 0.2f, 0.4f, 0 };
        for (int k = 0; k < 120000; k += 997) {
            ASSERT_NEAR(doc->m_pRawX[k], (k + 1) * si, 1e-3) << k;
            ASSERT_NEAR(doc->m_pRawY[k], levels[(k / perStep) % 6] / 1e6, 0.002e-6) << k;
        }
    }
}

TEST_F(SequenceRun, KeptWordsNeverOutgrowTheBuffers)
{
    // Below the streaming interval the instrument's memory (262120) bounds the programme, and the
    // buffers (131072) more tightly: 200000 readings at 0.1 ms become 100000 at 0.2 ms.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "100" });
    Connect(vi);
    auto doc = MakeStepDoc({ { 0.5f, 0 }, { 10, 10 }, 1, 0.0001f });
    doc->RunExperiment(m_dc);
    const auto f = StartFrame(vi, 82);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(ReadingsOf(f), 100000);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.0002f);
    EXPECT_EQ(doc->m_data.m_iPointCount, 100000);
}

TEST_F(SequenceRun, RefusedRunsSendNoStartFrame)
{
    struct Case
    {
        const char* what;
        int technique;
        Steps steps;
        const char* text;
    };
    const Case cases[] = {
        { "every step empty", 29, { { 0.5f }, { 0 } }, "All steps are empty" },
        { "steps shorter than the interval",
          29,
          { { 0.5f, 0.2f }, { 0.005f, 0.005f }, 1, 0.01f },
          "All steps are empty" },
        { "potentials 14 V apart", 29, { { 7, -7 }, { 0.1f, 0.1f } }, "should be less than 13.1 V" },
        { "auxiliary recording", 29, { { 0.5f }, { 0.1f }, 1, 0.01f, 1 }, "Auxiliary signal recording" },
        { "technique 31", 31, { { 0.5f }, { 0.1f } }, "cannot be run" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--r", "1000000" });
        Connect(vi);
        auto doc = MakeStepDoc(c.steps, c.technique);
        const std::size_t boxes = m_ui.Boxes().size();
        doc->RunExperiment(m_dc);
        ASSERT_EQ(m_ui.Boxes().size(), boxes + 1);
        EXPECT_NE(m_ui.Boxes().back().text.find(c.text), std::string::npos) << m_ui.Boxes().back().text;
        EXPECT_EQ(m_ui.Boxes().back().caption, "Error");
        for (const auto& frame : vi.Events("frame"))
            EXPECT_NE(frame["count"].get<int>(), 152) << frame["code"];
    }
}

TEST_F(SequenceRun, SkippedStepKeepsTheOthers)
{
    // Smpl Intv 0.01 s: the 5 ms step holds no sample and runs as 0 s; the others run.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeStepDoc({ { 0.5f, 0.2f, 0.1f }, { 0.1f, 0.005f, 0.2f }, 1, 0.01f });
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    const auto f = StartFrame(vi, 82);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(f[72], 10);
    EXPECT_EQ(f[73], 0);
    EXPECT_EQ(f[74], 20);
    EXPECT_EQ(f[97], 0); // step 2 disabled
    EXPECT_EQ(doc->m_setup.m_fStepTime[1], 0.0f);
    ASSERT_EQ(doc->m_data.m_iPointCount, 30);
    EXPECT_NEAR(doc->m_pRawY[9], 0.5e-6, 0.002e-6);
    EXPECT_NEAR(doc->m_pRawY[10], 0.1e-6, 0.002e-6);
}

TEST_F(SequenceRun, StepWithinTheFineDacNeedsNoOffset)
{
    // 3.1 V lies within the fine DAC's 32767 steps of 0.1 mV: its word carries it whole and the
    // offset DAC stays at 0 V.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeStepDoc({ { 3.1f, 0 }, { 0.1f, 0.1f }, 1, 0.01f });
    doc->RunExperiment(m_dc);
    const auto f = StartFrame(vi, 82);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(f[84], 32768 + 31000); // slot 378: step 1
    EXPECT_EQ(f[85], 32768);         // slot 379: step 2 at 0 V
    // The offset DAC's word as the start frame found it.
    int offset = -1;
    for (const auto& frame : vi.Events("frame")) {
        if (frame["code"] == 82)
            break;
        if (frame["code"] == 4)
            offset = frame["words"][0].get<int>();
    }
    EXPECT_EQ(offset, 32768);
}

TEST_F(SequenceRun, LastReadingPerStepIsKeptInTheHiddenMode)
{
    // Steps of 100, 0 and 300 readings, two cycles: 800 readings, four points, at the times of
    // readings 100, 400, 500 and 800.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeStepDoc({ { 0.5f, 0.3f, 0.1f }, { 0.1f, 0, 0.3f }, 2, 0.001f });
    // After the document has read the settings file, which does not keep the value.
    const int saved = g_iDataPointInterval;
    g_iDataPointInterval = 8613;
    doc->RunExperiment(m_dc);
    g_iDataPointInterval = saved;
    const auto f = StartFrame(vi, 82);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(ReadingsOf(f), 800);
    ASSERT_EQ(doc->m_data.m_iPointCount, 4);
    const float times[4] = { 0.1f, 0.4f, 0.5f, 0.8f };
    const float levels[4] = { 0.5f, 0.1f, 0.5f, 0.1f };
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], times[k], 1e-6) << k;
        EXPECT_NEAR(doc->m_pRawY[k], levels[k] / 1e6, 0.002e-6) << k;
    }
}

// ---- Sweep-step functions end to end ----------------------------------------------------------

struct Sequence
{
    float initE = 0;
    float finalE = 0;
    float rate = 0.1f;
    float stepE = 0;
    float stepTime = 0;
};

std::unique_ptr<CEcDoc> MakeSsfDoc(const std::vector<Sequence>& seq, float sweepSi, float stepSi)
{
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, 27, 0, 0);
    CParamBlock& s = doc->m_setup;
    for (int j = 0; j < 6; ++j) {
        const Sequence q = j < static_cast<int>(seq.size()) ? seq[j] : Sequence{};
        s.m_fSegInitE[j] = q.initE;
        s.m_fSegFinalE[j] = q.finalE;
        s.m_fSegScanRate[j] = q.rate;
        s.m_fStepE[j] = q.stepE;
        s.m_fStepTime[j] = q.stepTime;
    }
    s.m_fInitE = 0;
    s.m_fSampleInterval = s.m_fSampleInterval2 = sweepSi;
    s.m_fRunTime = stepSi;
    s.m_fQuietTime = 0;
    s.m_iSensitivity = 4;
    s.m_fSensitivity = 1e-5f;
    s.m_iAux = 0;
    // Anodic currents negative: the convention under which the transferred points read as the
    // live ones.
    g_iCathodicPositive = 1;
    return doc;
}

// Index of the first text the run drew that begins with `prefix`, or -1.
long TextAt(const NullDC& dc, const std::string& prefix)
{
    for (std::size_t i = 0; i < dc.m_texts.size(); ++i)
        if (dc.m_texts[i].rfind(prefix, 0) == 0)
            return static_cast<long>(i);
    return -1;
}

TEST_F(SequenceRun, FastSweepIsTransferredAfterTheLiveStep)
{
    // Sequence 1 sweeps 0 to 1 V at 20 V/s, too fast for the link: the instrument keeps it.
    // Sequence 2 holds 0.5 V for 0.2 s, read live every millisecond.
    VirtualInstrument vi({ "--r", "100000" });
    Connect(vi);
    auto doc = MakeSsfDoc({ { 0, 1, 20, 0.5f, 0.2f } }, 0.001f, 0.001f);
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunFailed, 0);
    const auto f = StartFrame(vi, 81);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(f[48], 1);    // sequence 1 kept
    EXPECT_EQ(f[49], 2);    // sequence 2 streamed as averaged words
    EXPECT_EQ(f[72], 1000); // the sweep's span in millivolts
    EXPECT_EQ(f[73], 200);
    // The kept sweep is shown while it runs, the step plotted live after it, then the transfer.
    const long shown = TextAt(m_dc, "Segment 1:  Sweep");
    const long live = TextAt(m_dc, "t = ");
    const long transfer = TextAt(m_dc, "Post-Run Data transfer: Segment 1 - Sweep");
    ASSERT_GE(shown, 0);
    EXPECT_GT(live, shown);
    EXPECT_GT(transfer, live);
    // The live step's axes: time against current; no pane of the auxiliary voltage.
    EXPECT_GE(TextAt(m_dc, "Time"), 0);
    EXPECT_EQ(TextAt(m_dc, "Voltage"), -1);
    ASSERT_EQ(doc->m_data.m_iPointCount, 1200);
    for (int k = 0; k < 1000; k += 37) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.001 * k, 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], -0.001 * k / 1e5, 0.01e-5) << k;
    }
    for (int k = 1000; k < 1200; k += 13) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.001 * (k - 999), 1e-6) << k;
        ASSERT_NEAR(doc->m_pRawY[k], -0.5 / 1e5, 0.01e-5) << k;
    }
    EXPECT_EQ(doc->m_setup.m_iSegEnd[0], 1000);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[1], 1200);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[11], 1200);
}

TEST_F(SequenceRun, SweepIntervalDoublesToFitHalfTheBuffers)
{
    // Six 13 V sweeps at 1 V/s: 78000 points at 1 mV do not fit 65536; at 2 mV each has 6500.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "100" });
    Connect(vi);
    std::vector<Sequence> seq;
    for (int j = 0; j < 6; ++j)
        seq.push_back(j % 2 == 0 ? Sequence{ -6.5f, 6.5f, 1 } : Sequence{ 6.5f, -6.5f, 1 });
    auto doc = MakeSsfDoc(seq, 0.001f, 0.001f);
    doc->RunExperiment(m_dc);
    const auto f = StartFrame(vi, 81);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(f[48], 2);
    EXPECT_EQ(f[132], 2); // millivolts per point
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.002f);
    ASSERT_EQ(doc->m_data.m_iPointCount, 39000);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(doc->m_setup.m_iSegEnd[2 * j], 6500 * (j + 1)) << j;
    // A live sweep's first point lies one interval beyond its Init E.
    EXPECT_NEAR(doc->m_pRawX[0], -6.498, 1e-4);
    EXPECT_NEAR(doc->m_pRawX[6500], 6.498, 1e-4);
    EXPECT_NEAR(doc->m_pRawY[3249], 0, 0.01e-6); // about 0 V
}

TEST_F(SequenceRun, InstrumentQuietDuringTheTransferEndsTheRun)
{
    // The kept sweep has 500 points; the instrument falls silent after 300 of them. The run ends
    // within seconds and keeps those 300, also when the host is held up for 1.5 s after the start
    // (a loaded machine): the transfer waits for the host's purge. A step read live after the
    // sweep follows the 300 at once, with no unmeasured point between them, and a data file of
    // the run reads back the same.
    struct Case
    {
        const char* what;
        float stepTime;
        const char* stallAfter; ///< bytes of run data: the step's 100 words come first
        int points;
    };
    const Case cases[] = {
        { "the kept sweep alone", 0, "600", 300 },
        { "a live step after it", 0.1f, "800", 400 },
    };
    const std::string dir = ectest::MakeTempDir("ssfquiet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--r", "100000", "--stall-data-after", c.stallAfter });
        Connect(vi);
        auto doc = MakeSsfDoc({ { 0, 0.5f, 20, 0.2f, c.stepTime } }, 0.001f, 0.001f);
        std::function<void()> watch = [&] {
            if (!ectest::FrameWords(vi, 81).empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            else
                plat::ScheduleAction(5, watch);
        };
        plat::ScheduleAction(5, watch);
        const auto begun = std::chrono::steady_clock::now();
        doc->RunExperiment(m_dc);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_LT(seconds, 15);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(n, c.points);
        EXPECT_EQ(doc->m_data.m_iSegEnd[0], 300);
        for (int k = 1; k < 12; ++k)
            EXPECT_EQ(doc->m_data.m_iSegEnd[k], n) << k;
        EXPECT_EQ(doc->m_data.m_iSegKept, 1 | CExpData::kSegKeptRecorded);
        // The sweep from Init E, then the step from one interval: each point a current measured.
        const auto expectPoints = [&](const float* x, const float* y) {
            for (int k = 0; k < n; ++k) {
                const bool sweep = k < 300;
                ASSERT_NEAR(x[k], sweep ? 0.001 * k : 0.001 * (k - 299), 1e-5) << k;
                ASSERT_NEAR(y[k], sweep ? -0.001 * k / 1e5 : -0.2 / 1e5, 0.01e-5) << k;
            }
        };
        expectPoints(doc->m_pRawX, doc->m_pRawY);
        const auto trip = ectest::SaveReopenAndList(*doc, dir, c.stepTime > 0 ? "step" : "sweep");
        ASSERT_TRUE(trip.reopened);
        const CEcDoc& again = *trip.reopened;
        ASSERT_EQ(again.m_data.m_iPointCount, n);
        EXPECT_EQ(again.m_data.m_iSegEnd[0], 300);
        EXPECT_EQ(again.m_data.m_iSegEnd[1], n);
        expectPoints(again.m_pRawX, again.m_pRawY);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(SequenceRun, AuxiliaryVoltageRidesBesideTheCurrent)
{
    // A slow sweep and a step, each reading two sums: the current and the voltage at the
    // auxiliary input, taken as channel 2's converter volts negated. After the run the voltages
    // follow the currents.
    VirtualInstrument vi({ "--r", "100000", "--speed", "10", "--aux-in", "0.75" });
    Connect(vi);
    auto doc = MakeSsfDoc({ { 0, 0.1f, 0.1f, 0.5f, 0.1f } }, 0.002f, 0.005f);
    doc->m_setup.m_iAux = 1;
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunFailed, 0);
    const auto f = StartFrame(vi, 81);
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(f[48], 14);
    EXPECT_EQ(f[49], 14);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 70); // 50 sweep points, 20 step points
    for (int k = 0; k < n; ++k) {
        const double e = k < 50 ? 0.002 * (k + 1) : 0.5;
        ASSERT_NEAR(doc->m_pRawY[k], -e / 1e5, 0.01e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[n + k], -0.75, 0.002) << k;
    }
    EXPECT_NE(TextAt(m_dc, "t = +0.100s  i = "), -1);
    // The right pane is titled as the auxiliary voltage; the step is against time.
    EXPECT_GE(TextAt(m_dc, "Voltage"), 0);
    EXPECT_GE(TextAt(m_dc, "Time"), 0);
}

TEST_F(SequenceRun, StopEndsTheLiveSequenceAndKeepsTheTransfer)
{
    // Sequence 1 is kept by the instrument, sequence 2 read live for a second, sequence 3 never
    // runs: Stop 300 ms into sequence 2. The kept sweep still comes over, and every sequence from
    // the stopped one on ends at the points stored.
    VirtualInstrument vi({ "--r", "100000" });
    Connect(vi);
    auto doc = MakeSsfDoc({ { 0, 0.5f, 20, 0.5f, 1 }, { 0.5f, 0.3f, 0.1f } }, 0.001f, 0.001f);
    std::function<void()> watch = [&] {
        if (!ectest::FrameWords(vi, 81).empty())
            plat::ScheduleAction(325, [&] { doc->OnStopRun(); });
        else
            plat::ScheduleAction(5, watch);
    };
    plat::ScheduleAction(5, watch);
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunStopped, 1);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 600);
    ASSERT_LT(n, 1500);
    EXPECT_NEAR(doc->m_pRawX[0], 0, 1e-6);
    EXPECT_NEAR(doc->m_pRawY[499], -0.499 / 1e5, 0.01e-5);
    EXPECT_NEAR(doc->m_pRawY[n - 1], -0.5 / 1e5, 0.01e-5);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[0], 500);
    for (int k = 1; k < 12; ++k)
        EXPECT_EQ(doc->m_setup.m_iSegEnd[k], n) << k;
}

// ---- The first reading ------------------------------------------------------------------------

TEST_F(SequenceRun, AProtectionLevelAtTheFirstReadingKeepsItAndAStopBeforeItKeepsNone)
{
    // A protection level that the first reading trips ends the run with that point; a Stop before
    // the first reading leaves no point.
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CEcDoc>()> make;
        int abortMode; // 2: current above the level, 3: below it; 0: Stop at the start frame
        float level;
        int points;
        float x, y; // of the point kept, y as a magnitude
    };
    const Case cases[] = {
        { "multi-potential steps, current above 1 nA",
          [] { return MakeStepDoc({ { 0.1f }, { 0.05f }, 1, 0.01f }); },
          2,
          1e-9f,
          1,
          0.01f,
          1e-7f },
        { "sweep-step functions, live sweep, current below 2 A",
          [] { return MakeSsfDoc({ { 0, 0.1f, 0.1f } }, 0.001f, 0.001f); },
          3,
          2.0f,
          1,
          0.001f,
          1e-9f },
        { "sweep-step functions, live step first, current above 1 nA",
          [] { return MakeSsfDoc({ { 0, 0, 0.1f, 0.1f, 0.05f } }, 0.001f, 0.005f); },
          2,
          1e-9f,
          1,
          0.005f,
          1e-7f },
        { "multi-potential steps, Stop before the first reading",
          [] { return MakeStepDoc({ { 0.1f }, { 6 }, 1, 2 }); },
          0,
          0,
          0,
          0,
          0 },
        { "sweep-step functions, Stop before the first reading",
          [] { return MakeSsfDoc({ { 0, 0.1f, 0.0002f } }, 0.001f, 0.001f); },
          0,
          0,
          0,
          0,
          0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--r", "1000000" });
        Connect(vi);
        auto doc = c.make();
        doc->m_iAbortMode = c.abortMode;
        doc->m_fAbortCurrentAbove = c.level;
        doc->m_fAbortCurrentBelow = c.level;
        const int code = doc->m_setup.m_iTechnique == 29 ? 82 : 81;
        std::function<void()> watch = [&] {
            if (!ectest::FrameWords(vi, code).empty())
                doc->OnStopRun();
            else
                plat::ScheduleAction(5, watch);
        };
        if (c.abortMode == 0)
            plat::ScheduleAction(5, watch);
        doc->RunExperiment(m_dc);
        ASSERT_FALSE(ectest::FrameWords(vi, code).empty());
        EXPECT_EQ(doc->m_iRunStopped, c.abortMode == 0 ? 1 : 0);
        ASSERT_EQ(doc->m_data.m_iPointCount, c.points);
        if (c.points > 0) {
            EXPECT_EQ(doc->m_iRunFailed, 0);
            EXPECT_NEAR(doc->m_pRawX[0], c.x, 1e-6);
            EXPECT_NEAR(std::fabs(doc->m_pRawY[0]), c.y, 0.01 * c.y);
        }
    }
}

} // namespace
