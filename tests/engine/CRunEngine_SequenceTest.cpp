// The sampling modes of steps and sweep segments, and the sequence runs end to end against the
// virtual instrument: multi-potential steps (their interval doubled to fit, the programme's
// checks, the storage of one reading per step) and the runs the dispatcher refuses.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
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
        if (c.mode != 14)
            EXPECT_FLOAT_EQ(e.m_fSamplesPerPoint, c.mode <= 2 ? 1.0f : static_cast<float>(c.samples));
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
        if (c.samples > 0)
            EXPECT_FLOAT_EQ(e.m_fSamplesPerPoint, c.samples);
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

} // namespace
