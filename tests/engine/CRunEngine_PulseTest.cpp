// Pulse, staircase and square-wave voltammetry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal. The frames the instrument logs, the points on the resistor
// in each read mode and scan direction, the redox cell's peaks, a window beyond the fine DAC, the
// three square-wave curves (six with a second electrode) and the runs that do not fit the data
// length.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kOhms;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kDpv = 6;
constexpr int kNpv = 7;
constexpr int kScv = 2;
constexpr int kSwv = 8;

struct PulseSetup
{
    int technique = kDpv;
    float initE = 0;
    float finalE = 0.5f;
    float incrE = 0.01f;
    float amplitude = 0.05f;
    float pulseWidth = 0.02f;
    float sampleWidth = 0.005f;
    float period = 0.1f;
    float frequency = 25;
    float segments = 1;
    int sensitivityIndex = 5; // 1e-6 A/V
};

class PulseRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0; // anodic currents positive
    }

    static std::unique_ptr<CEcDoc> MakeDoc(const PulseSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = c.initE;
        s.m_fFinalE = c.finalE;
        s.m_fIncrE = c.incrE;
        s.m_fAmplitude = c.amplitude;
        s.m_fPulseWidth = c.pulseWidth;
        s.m_fSampleWidth = c.sampleWidth;
        s.m_fPulsePeriod = c.period;
        s.m_fFrequency = c.frequency;
        s.m_fSegments = s.m_fSegments2 = c.segments;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = c.sensitivityIndex;
        s.m_fSensitivity = std::pow(10.0f, -static_cast<float>(c.sensitivityIndex + 1));
        g_iCathodicPositive = 0;
        return doc;
    }

    // The index of the largest |y| among the first n points.
    static int PeakOf(const CEcDoc& doc, int n)
    {
        int peak = 0;
        for (int k = 1; k < n; ++k) {
            if (std::fabs(doc.m_pRawY[k]) > std::fabs(doc.m_pRawY[peak]))
                peak = k;
        }
        return peak;
    }

    NullDC m_dc;
};

} // namespace

struct ResistorPulseCase
{
    const char* what;
    PulseSetup setup;
    int mode;
    int normal;
    double (*expected)(double x); // the current at point x (A)
};

class PulsesOnTheResistor
    : public PulseRun
    , public ::testing::WithParamInterface<ResistorPulseCase>
{ };

// Frame 19's words and every point: differential pulse (amplitude / R, the current the pulse adds:
// anodic scanning up, cathodic scanning down, with a negative amplitude the same), normal pulse
// (the pulse's own E / R).
TEST_P(PulsesOnTheResistor, EveryPointAndTheFrame)
{
    const ResistorPulseCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc(c.setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 19);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][16], 50); // slot 266
    EXPECT_EQ(starts[0][19], c.mode);
    EXPECT_EQ(starts[0][20], c.normal);
    ASSERT_EQ(doc->m_data.m_iPointCount, 50);
    const double d = c.setup.finalE > c.setup.initE ? c.setup.incrE : -c.setup.incrE;
    const double count = 10.0 / 32768 * 1e-6;
    for (int k = 0; k < 50; ++k) {
        const double x = c.setup.initE + d * (k + 1);
        ASSERT_NEAR(doc->m_pRawX[k], x, 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], c.expected(x), 0.005 * std::fabs(c.expected(x)) + 2 * count) << k;
    }
    // The last point is Final E itself, also where the sum of the increments went a hair past it.
    EXPECT_EQ(doc->m_pRawX[49], c.setup.finalE);
}

INSTANTIATE_TEST_SUITE_P(
    ReadModes,
    PulsesOnTheResistor,
    ::testing::Values(
        ResistorPulseCase{ "dpv_up_32bit",
                           { kDpv, 0, 0.5f, 0.01f, 0.05f, 0.02f, 0.005f, 0.1f },
                           4,
                           0,
                           [](double) { return 0.05 / kOhms; } },
        ResistorPulseCase{ "dpv_negative_amplitude",
                           { kDpv, 0, 0.5f, 0.01f, -0.05f, 0.02f, 0.005f, 0.1f },
                           4,
                           0,
                           [](double) { return 0.05 / kOhms; } },
        ResistorPulseCase{ "dpv_down_24bit",
                           { kDpv, 0.5f, 0, 0.01f, 0.05f, 0.02f, 0.0004f, 0.1f },
                           3,
                           0,
                           [](double) { return -0.05 / kOhms; } },
        ResistorPulseCase{ "dpv_last_increment_past_final_e",
                           { kDpv, 0.09f, 0.59f, 0.01f, 0.05f, 0.02f, 0.005f, 0.1f },
                           4,
                           0,
                           [](double) { return 0.05 / kOhms; } },
        ResistorPulseCase{ "npv_up", { kNpv, 0, 0.5f, 0.01f, 0, 0.02f, 0.005f, 0.1f }, 4, 1, [](double x) {
                              return x / kOhms;
                          } }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PulseRun, DifferentialPulsePeaksHalfTheAmplitudeBeforeE0)
{
    // R in the bulk, E0 = 0.2 V: the oxidation's differential current peaks where the base lies
    // half the amplitude below the half-wave potential.
    VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
    Connect(vi);
    PulseSetup setup;
    setup.finalE = 0.4f;
    setup.incrE = 0.004f;
    setup.amplitude = 0.05f;
    setup.pulseWidth = 0.05f;
    setup.sampleWidth = 0.0167f;
    setup.period = 0.2f;
    setup.sensitivityIndex = 4;
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 100);
    const int peak = PeakOf(*doc, 100);
    EXPECT_NEAR(doc->m_pRawX[peak], 0.2 - 0.025, 0.010);
    // Well above the ends of the window.
    EXPECT_GT(std::fabs(doc->m_pRawY[peak]), 20 * std::fabs(doc->m_pRawY[2]));
}

TEST_F(PulseRun, PulsesBeyondTheFineDacKeepTheirPotentials)
{
    // -3.5 to -3.4 V: the fine DAC reaches 3 V, the offset DAC carries the rest; the start of
    // the pulses and of the staircase is sent as the fine DAC's part of it (slot 163 without the
    // offset, which the instrument adds itself).
    for (const int technique : { kNpv, kScv }) {
        SCOPED_TRACE(technique);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
        Connect(vi);
        PulseSetup setup;
        setup.technique = technique;
        setup.initE = -3.5f;
        setup.finalE = -3.4f;
        setup.sensitivityIndex = 4;
        auto doc = MakeDoc(setup);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        ASSERT_EQ(doc->m_data.m_iPointCount, 10);
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR(doc->m_pRawY[k], doc->m_pRawX[k] / kOhms, 0.005 * 3.5 / kOhms) << k;
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(PulseRun, StaircaseRunsItsSegmentsOnTheStepGrid)
{
    struct Case
    {
        float incrE;
        int perSegment;
        float finalE;
    };
    for (const Case c : { Case{ 0.004f, 125, 0.5f }, Case{ 0.003f, 166, 0.498f } }) {
        SCOPED_TRACE(c.incrE);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "50" });
        Connect(vi);
        PulseSetup setup;
        setup.technique = kScv;
        setup.incrE = c.incrE;
        setup.period = 0.05f;
        setup.sampleWidth = 0.0167f;
        setup.segments = 2;
        auto doc = MakeDoc(setup);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const auto starts = ectest::FrameWords(vi, 20);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][15], c.perSegment); // slot 266
        EXPECT_EQ(starts[0][17], 1);            // slot 267
        EXPECT_EQ(starts[0][18], 2 * c.perSegment);
        EXPECT_EQ(starts[0][19], 4);
        const int n = 2 * c.perSegment;
        ASSERT_EQ(doc->m_data.m_iPointCount, n);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fFinalE, c.finalE);
        // Up from Init E to a step short of Final E, then down from Final E to a step above Init E.
        for (int k = 0; k < n; ++k) {
            const double x = k < c.perSegment ? k * c.incrE : (n - k) * c.incrE;
            ASSERT_NEAR(doc->m_pRawX[k], x, 1e-5) << k;
            ASSERT_NEAR(doc->m_pRawY[k], x / kOhms, 0.005 * 0.5 / kOhms) << k;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(PulseRun, SquareWaveKeepsThreeCurves)
{
    // 25 Hz, 25 mV, 4 mV from -0.2 to 0.2 V on the redox cell (E0 = 0 V): 100 points in 32-bit
    // sums of 5000 conversions; the difference peaks at the half-wave potential.
    VirtualInstrument redox({ "--cell", "redox", "--e0", "0", "--speed", "10" });
    Connect(redox);
    PulseSetup setup;
    setup.technique = kSwv;
    setup.initE = -0.2f;
    setup.finalE = 0.2f;
    setup.incrE = 0.004f;
    setup.amplitude = 0.025f;
    setup.frequency = 25;
    setup.sensitivityIndex = 4;
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(redox, 22);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][15], 100); // slot 266
    EXPECT_EQ(starts[0][19], 4);   // read mode
    EXPECT_EQ(starts[0][21], 5000);
    EXPECT_EQ(starts[0][22], 0);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 100);
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], -0.196f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[99], 0.2f);
    for (int k = 0; k < n; ++k) {
        ASSERT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]);
        ASSERT_FLOAT_EQ(doc->m_pRawX[2 * n + k], doc->m_pRawX[k]);
        ASSERT_NEAR(doc->m_pRawY[k], doc->m_pRawY[n + k] - doc->m_pRawY[2 * n + k], 1e-12) << k;
    }
    EXPECT_NEAR(doc->m_pRawX[PeakOf(*doc, n)], 0.0, 0.010);
}

TEST_F(PulseRun, SquareWaveOnTheResistorIsTwiceTheAmplitude)
{
    // 500 Hz on the standard port: the instrument's averaged words (mode 1). The first current is
    // the forward one, the amplitude above the step, the second the reverse one below it.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    PulseSetup setup;
    setup.technique = kSwv;
    setup.frequency = 500;
    setup.amplitude = 0.05f;
    auto doc = MakeDoc(setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 22);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 1);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 50);
    const double count = 10.0 / 32768 * 1e-6;
    for (int k = 0; k < n; ++k) {
        const double x = doc->m_pRawX[k];
        ASSERT_NEAR(doc->m_pRawY[n + k], (x + 0.05) / kOhms, 2 * count) << k;
        ASSERT_NEAR(doc->m_pRawY[2 * n + k], (x - 0.05) / kOhms, 2 * count) << k;
        ASSERT_NEAR(doc->m_pRawY[k], 0.1 / kOhms, 4 * count) << k;
    }
}

// The two-channel square wave, called directly as no run chooses it, on the resistor with a
// second electrode that reads like the first: in 32-bit sums at 25 Hz with electrode 2 following
// the square wave, in the instrument's averaged words at 500 Hz (above the two-channel fast limit)
// with electrode 2 held. Six curves of n points: the combined, first and second current of channel
// 1, then of channel 2, on the repeated potentials; electrode 2's combined current is its
// difference when it follows the wave, else its mean.
TEST_F(PulseRun, SquareWaveWithASecondElectrodeKeepsSixCurves)
{
    struct Case
    {
        float frequency;
        int e2Scan;
        int mode;
    };
    for (const Case c : { Case{ 25, 1, 24 }, Case{ 500, 0, 21 } }) {
        SCOPED_TRACE(c.mode);
        m_ui.Reset();
        VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
        Connect(vi);
        CRunEngine e;
        e.m_iTechnique = kSwv;
        e.m_fInitE = e.m_fLowE = 0;
        e.m_fFinalE = e.m_fHighE = 0.2f;
        e.m_fIncrE = 0.004f;
        e.m_fAmplitude = 0.05f;
        e.m_fFrequency = c.frequency;
        e.m_fQuietTime = 0;
        e.m_bE2Scan = c.e2Scan;
        e.m_fCurrentScale = e.m_fCurrentScale2 = 1e-6f;
        // The range, DAC step and start potentials as the dispatcher leaves them, channel 1's
        // converter gain negated for the current rule; the instrument's second electrode reads
        // like the first, so channel 2's gain is the same. Anodic currents positive.
        e.m_fAdcGain1 = e.m_fAdcGain2 = -1;
        e.m_params[kSlotRange1] = 6; // 1e-6 A/V
        e.SetDacRange(1);
        e.SetPotentials(0, 0);
        EXPECT_EQ(e.RunSwvSecondChannel(m_dc), 1);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const auto starts = ectest::FrameWords(vi, 22);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][19], c.mode);
        const int n = e.m_iPointCount;
        ASSERT_EQ(n, 50);
        EXPECT_FLOAT_EQ(e.m_pX[0], 0.004f);
        EXPECT_FLOAT_EQ(e.m_pX[n - 1], 0.2f);
        const double count = 10.0 / 32768 * 1e-6;
        const float* y = e.m_pY;
        for (int k = 0; k < n; ++k) {
            for (int curve = 1; curve < 6; ++curve)
                ASSERT_FLOAT_EQ(e.m_pX[curve * n + k], e.m_pX[k]) << k;
            // The forward half cycle stands the amplitude above the step, the reverse one below.
            const double x = e.m_pX[k];
            ASSERT_NEAR(y[n + k], (x + 0.05) / kOhms, 2 * count) << k;
            ASSERT_NEAR(y[2 * n + k], (x - 0.05) / kOhms, 2 * count) << k;
            ASSERT_FLOAT_EQ(y[k], y[n + k] - y[2 * n + k]) << k;
            // Channel 2 reads what channel 1 reads.
            ASSERT_NEAR(y[4 * n + k], y[n + k], count) << k;
            ASSERT_NEAR(y[5 * n + k], y[2 * n + k], count) << k;
            const float combined2 = c.e2Scan ? y[4 * n + k] - y[5 * n + k] : (y[4 * n + k] + y[5 * n + k]) / 2;
            ASSERT_FLOAT_EQ(y[3 * n + k], combined2) << k;
            ASSERT_NEAR(y[3 * n + k], c.e2Scan ? 0.1 / kOhms : x / kOhms, 4 * count) << k;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// A data length too short for the points: the run is refused before its start command.
TEST_F(PulseRun, PointsBeyondTheDataLengthAreRefused)
{
    const int saved = g_nSystemDataLength;
    g_nSystemDataLength = 240;
    struct Case
    {
        int technique;
        const char* text;
    };
    for (const Case c : { Case{ kDpv, "250 data points exceed the data length (240 points a curve)." },
                          Case{ kSwv, "250 data points exceed the data length (80 points a curve)." } }) {
        SCOPED_TRACE(c.technique);
        m_ui.Reset();
        CRunEngine e;
        e.m_iTechnique = c.technique;
        e.m_fInitE = 0;
        e.m_fFinalE = 0.5f;
        e.m_fIncrE = 0.002f;
        e.m_fFrequency = 25;
        plat::RecordingDC dc(640, 480);
        EXPECT_EQ(c.technique == kDpv ? e.RunDpv(dc) : e.RunSwv(dc), 0);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(m_ui.Boxes()[0].text.rfind(c.text, 0), 0u) << m_ui.Boxes()[0].text;
        EXPECT_EQ(e.m_iPointCount, 0);
    }
    g_nSystemDataLength = saved;
}
