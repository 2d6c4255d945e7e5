// Differential normal pulse voltammetry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal. The points of a descending scan on a resistor, and the
// read mode and conversion counts that frame 72 carries for short and long sampling windows.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/voltammetry/pulsetiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using ectest::kOhms;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kDnpv = 22;
// Words of frame 72: the three fine words, the read mode and the two count words.
constexpr int kWordBase = 0;
constexpr int kWordPulse = 2;
constexpr int kWordMode = 5;
constexpr int kWordCountLow = 24;
constexpr int kWordCountHigh = 25;

class DnpvRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(float initE, float finalE, float incrE, float sampleWidth, float width)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kDnpv, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = initE;
        s.m_fFinalE = finalE;
        s.m_fIncrE = incrE;
        s.m_fAmplitude = 0.05f;
        s.m_fPulseWidth = width;
        s.m_fPulseWidth2 = width;
        s.m_fSampleWidth = sampleWidth;
        s.m_fPulsePeriod = 2 * width + 0.02f;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5; // 1e-6 A/V
        s.m_fSensitivity = 1e-6f;
        g_iCathodicPositive = 0; // anodic currents positive
        return doc;
    }

    NullDC m_dc;
};

} // namespace

TEST_F(DnpvRun, DescendingScanOnTheResistor)
{
    // 0 to -0.5 V by 4 mV: 125 points from -0.004 V; the second pulse lies the amplitude below
    // the first, so the difference is -amplitude / R at every point.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(0, -0.5f, 0.004f, 0.002f, 0.02f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 125);
    EXPECT_NEAR(doc->m_pRawX[0], -0.004, 1e-6);
    EXPECT_NEAR(doc->m_pRawX[124], -0.5, 1e-6);
    const double count = 10.0 / 32768 * 1e-6;
    for (int k = 0; k < 125; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], -0.004 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], -0.05 / kOhms, 0.005 * 0.05 / kOhms + 2 * count) << k;
    }
    const auto starts = ectest::FrameWords(vi, 72);
    ASSERT_EQ(starts.size(), 1u);
    // Fine DAC words of 0.1 mV: the base at 0 V, the pulse 50 mV below it.
    EXPECT_EQ(starts[0][kWordBase], 32768);
    EXPECT_EQ(starts[0][kWordPulse], 32768 - 500);
    // The run ends with the ESC pair once its points are in.
    EXPECT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "control" && e["byte"] == 27; }));
    // The point's status line ends in two blanks.
    const auto last = std::find_if(m_dc.m_texts.rbegin(), m_dc.m_texts.rend(), [](const std::string& t) {
        return t.rfind("E = -0.500V  i = ", 0) == 0;
    });
    ASSERT_NE(last, m_dc.m_texts.rend());
    EXPECT_EQ(last->substr(last->size() - 3), "A  ") << *last;
}

TEST_F(DnpvRun, PotentialWithinTheFineDacNeedsNoOffset)
{
    // 3.1 V lies within the fine DAC's 32767 steps of 0.1 mV: the base and pulse words carry the
    // potentials whole and the offset DAC stays at 0 V.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(3.1f, 3.0f, 0.004f, 0.002f, 0.02f);
    doc->RunExperiment(m_dc);
    const auto starts = ectest::FrameWords(vi, 72);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][kWordBase], 32768 + 31000);
    EXPECT_EQ(starts[0][kWordPulse], 32768 + 30500);
    // The offset DAC's word as the start frame found it.
    int offset = -1;
    for (const auto& frame : vi.Events("frame")) {
        if (frame["code"] == 72)
            break;
        if (frame["code"] == 4)
            offset = frame["words"][0].get<int>();
    }
    EXPECT_EQ(offset, 32768);
}

struct WindowCase
{
    const char* what;
    float sampleWidth;
    int mode;
    int low;
    int high;
};

class DnpvWindows
    : public DnpvRun
    , public ::testing::WithParamInterface<WindowCase>
{ };

// The conversions of a sampling window: 8350 in 32-bit sums, 100000 in 40-bit sums split into
// the two count words, and below 255 the 24-bit sums with the high word written as 0 (it would
// otherwise keep a count from before and make the divisor wrong).
TEST_P(DnpvWindows, FrameCarriesModeAndCounts)
{
    const WindowCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(0, 0.02f, 0.004f, c.sampleWidth, c.sampleWidth + 0.01f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 72);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][kWordMode], c.mode);
    EXPECT_EQ(starts[0][kWordCountLow], c.low);
    EXPECT_EQ(starts[0][kWordCountHigh], c.high);
    ASSERT_EQ(doc->m_data.m_iPointCount, 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(doc->m_pRawY[k], 0.05 / kOhms, 0.01 * 0.05 / kOhms) << k;
}

INSTANTIATE_TEST_SUITE_P(Counts,
                         DnpvWindows,
                         ::testing::Values(WindowCase{ "width_16_7ms", 0.0167f, 4, 8350, 0 },
                                           WindowCase{ "width_200ms", 0.2f, 5, 34464, 1 },
                                           WindowCase{ "width_400us", 0.0004f, 3, 200, 0 }),
                         [](const auto& info) { return std::string(info.param.what); });

// Exactly 255 conversions are neither below 255 nor above it: the 24-bit mode with the count
// the start of the run left (1).
TEST(DnpvCounts, TwoHundredFiftyFiveConversionsKeepTheStartCount)
{
    const engine::SummedReadout r = engine::SummedReadMode(255, 255);
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.count1, 1);
    EXPECT_EQ(r.count2, 0);
}
