// The sampling scheme: the sample clock word and the preview's divisor search as tables; the
// record end to end against the virtual instrument on a real pseudo-terminal (every sample of it
// stored, the channel's command around it), an interval the clock cannot count refused before
// the run, and the preview drawn without a word to the instrument.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/amperometry/samplescheme.h"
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

constexpr int kSmpl = 38;
constexpr int kStartRaw = 99;

TEST(SampleScheme, ClockWordAndPreviewDivisor)
{
    EXPECT_EQ(256 - engine::SampleClockTicks(1e-6f), 156);
    EXPECT_EQ(engine::SampleClockTicks(2.55e-6f), 255);
    EXPECT_EQ(engine::SampleClockTicks(2.56e-6f), 256);
    // 1000 Hz asked, 999.868 Hz made: 2048 samples of 3.42 us hold 7.003 periods.
    const engine::SchemeDivisor d = engine::FindSchemeDivisor(999.868);
    EXPECT_EQ(d.divisor, 171);
    EXPECT_NEAR(d.ratio, 1.00046, 1e-5);
    EXPECT_NEAR(d.interval, 3.42e-6, 1e-12);
}

// The plainer preview, which no run calls: N points of the ideal sine at the Sample Interval.
TEST(SampleScheme, PlainPreviewStoresTheSine)
{
    CRunEngine e;
    runtest::NullDC dc;
    e.m_iClientWidth = 800;
    e.m_iClientHeight = 600;
    e.m_fSampleInterval = 1e-3f;
    e.m_iSmplCount = 8;
    e.m_fFrequency = 125;
    e.m_fPhase = 90;
    e.PlotSampleSine(dc);
    ASSERT_EQ(e.m_iPointCount, 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(e.m_pX[k], k * 1e-3, 1e-9) << k;
        EXPECT_NEAR(e.m_pY[k], std::cos(2 * M_PI * 0.125 * k), 1e-5) << k;
    }
    // A status line for every point.
    EXPECT_EQ(std::count_if(dc.m_texts.begin(),
                            dc.m_texts.end(),
                            [](const std::string& t) { return t.rfind("t = ", 0) == 0; }),
              8);
}

class SmplRun : public runtest::DocumentRunTest
{
protected:
    std::unique_ptr<CEcDoc> MakeDoc(float interval, int simulation)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kSmpl, 0, 0);
        CParamBlock& s = doc->m_setup;
        // The Sample Interval as the dialog stores it; the run samples at it.
        s.m_fSampleInterval2 = interval;
        s.m_fFrequency = 5000;
        s.m_fAmplitude = 0.1f;
        s.m_fPhase = 0;
        s.m_iSegmentPoints = 64;
        s.m_iDataChannel = 1; // the potential input
        doc->m_iDummyCell = 1;
        doc->m_iSmplOption = simulation;
        return doc;
    }

    NullDC m_dc;
};

TEST_F(SmplRun, StoresEverySampleOfTheRecord)
{
    VirtualInstrument vi;
    Connect(vi);
    auto doc = MakeDoc(2e-6f, 0);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartRaw);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][7], 64);     // samples
    EXPECT_EQ(starts[0][8], 65526);  // below 10 kHz
    EXPECT_EQ(starts[0][9], 56);     // 256 - 200 ticks of 10 ns
    EXPECT_EQ(starts[0][11], 2);
    EXPECT_EQ(starts[0][13], 256);
    // The potential input chosen before, the current converter's command after.
    const std::vector<int> codes = ectest::FrameCodes(vi);
    const auto at = std::find(codes.begin(), codes.end(), kStartRaw);
    EXPECT_EQ(*std::prev(std::find(std::make_reverse_iterator(at), codes.rend(), 48).base()), 48);
    EXPECT_NE(std::find(at, codes.end(), 47), codes.end());

    // All 64 samples, the last one too: a fraction of a period of the sine from its zero.
    ASSERT_EQ(doc->m_setup.m_iPointCount, 64);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    EXPECT_NEAR(x[63], 63 * 2e-6, 1e-10);
    float peak = 0;
    for (int k = 0; k < 64; ++k)
        peak = std::max(peak, std::fabs(y[k]));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(std::fabs(y[0]), 0.05f * peak);
    // A quarter period of 5 kHz: the sine's crest, positive through channel 1's calibration,
    // whose gain the run holds negated as the input inverts.
    EXPECT_NEAR(y[25], peak, 0.02f * peak);
}

// The record starts with its command: an external trigger set for runs is not waited for, and
// every sample still arrives.
// A new sampling-scheme document samples at its default 1 us without a visit to the dialog.
TEST_F(SmplRun, NewDocumentSamplesAtOneMicrosecond)
{
    VirtualInstrument vi;
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, kSmpl, 0, 0);
    doc->m_iSmplOption = 0;
    doc->m_setup.m_iSegmentPoints = 16;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartRaw);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][9], 156); // 256 - 100 ticks of 10 ns
}

TEST_F(SmplRun, StartsWithoutATriggerWait)
{
    VirtualInstrument vi;
    Connect(vi);
    auto doc = MakeDoc(2e-6f, 0);
    const int trigger = g_iTrigger;
    g_iTrigger = 1;
    doc->RunExperiment(m_dc);
    g_iTrigger = trigger;
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(std::count_if(m_dc.m_texts.begin(),
                            m_dc.m_texts.end(),
                            [](const std::string& t) { return t.rfind("Waiting for trigger", 0) == 0; }),
              0);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 64);
}

TEST_F(SmplRun, RefusesAnIntervalTheClockCannotCount)
{
    VirtualInstrument vi;
    Connect(vi);
    auto doc = MakeDoc(3e-6f, 0);
    doc->RunExperiment(m_dc);
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().text, "The Sample Interval of the sampling scheme cannot exceed 2.55e-06 sec.");
    EXPECT_TRUE(ectest::FrameWords(vi, kStartRaw).empty());
    EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
}

TEST_F(SmplRun, PreviewSendsNothingAndInforms)
{
    VirtualInstrument vi;
    Connect(vi);
    auto doc = MakeDoc(2e-6f, 1);
    doc->m_setup.m_fFrequency = 1000;
    const std::size_t handshakes = vi.Events("handshake").size();
    const std::size_t frames = vi.Events("frame").size();
    doc->RunExperiment(m_dc);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(m_ui.Boxes()[0].text,
              "m_iNN=2048  freq=999.87  phase=0.00  point=2048  m_si=3.42000e-006 iCnt=131072  ");
    EXPECT_EQ(vi.Events("handshake").size(), handshakes);
    EXPECT_EQ(vi.Events("frame").size(), frames);
    ASSERT_EQ(doc->m_setup.m_iPointCount, 2048);
    EXPECT_NEAR(doc->m_setup.m_fSampleInterval, 3.42e-6, 1e-11);
    // Each sample the mean of the 64 blocks' samples at its place: 7.003 periods a block let
    // the phase move on from block to block.
    for (int k : { 0, 73, 2047 }) {
        double mean = 0;
        for (int b = 0; b < 64; ++b)
            mean += std::sin(2 * M_PI * 999.868 * (b * 2048 + k) * 3.42e-6) / 64;
        EXPECT_NEAR(doc->m_pRawY[k], mean, 2e-3) << k;
    }
}

} // namespace
