// The potential limits of the galvanostatic runs typed at the full scale of the input range they
// are read on: the limit words the start frames carry lie within the sums a reading can have, so
// that the instrument's comparison can be met; the runs whose instrument ends or turns its
// segments at a limit end by themselves there, and multi-current steps, which compare each
// reading with the limits, stop at the converter's ends. Runs from the document's setup against
// the virtual instrument on a real pseudo-terminal.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Start-frame words of the shared block: read mode, samples, limit words (low, then high halves).
constexpr int kLimitModeWord = 19;
constexpr int kLimitSamplesWord = 21;
constexpr int kLowLimitWord = 32;
constexpr int kHighLimitWord = 34;
constexpr int kInputRangesCode = 9;

// A run that has not ended by itself by then is stopped, so that a limit that never acts fails
// the test instead of holding it.
constexpr int kLimitRunDeadlineMs = 30000;

class LimitAtFullScale : public runtest::DocumentRunTest
{
protected:
    std::unique_ptr<CEcDoc> MakeDoc(int technique, const std::function<void(CParamBlock&)>& setup)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        doc->m_setup.m_fQuietTime = 0;
        setup(doc->m_setup);
        g_iCathodicPositive = 0; // anodic currents positive
        return doc;
    }

    /// Runs the document, stopping it at the deadline.
    void Run(CEcDoc& doc)
    {
        CEcDoc* target = &doc;
        plat::ScheduleAction(kLimitRunDeadlineMs, [target] { target->OnStopRun(); });
        doc.RunExperiment(m_dc);
        plat::ClearScheduledActions();
    }

    runtest::NullDC m_dc;
};

/// The words of the last frame of `code` sent before the first frame of `startCode`.
std::vector<int> LastFrameBeforeStart(const VirtualInstrument& vi, int code, int startCode)
{
    std::vector<int> words;
    for (const auto& f : vi.Events("frame")) {
        const int c = f["code"].get<int>();
        if (c == startCode)
            break;
        if (c == code)
            words = f["words"].get<std::vector<int>>();
    }
    return words;
}

/// A reading's samples N: 1 for the single words of read mode 1; the titration sums word 21's
/// samples, the others words 21 and 22.
std::int64_t ReadingSamples(const std::vector<int>& start, int startCode)
{
    if (start[kLimitModeWord] == 1)
        return 1;
    if (startCode == 18)
        return start[kLimitSamplesWord];
    return start[kLimitSamplesWord] + 65536LL * start[kLimitSamplesWord + 1];
}

struct FullScaleWordCase
{
    const char* what;
    std::vector<std::string> instrument;
    int technique;
    std::function<void(CParamBlock&)> setup;
    int startCode;
    bool high;      ///< the High E word is the one at full scale, else the Low E word
    int inputRange; ///< channel 1 as the gain rule chose it: 0 the 3 V input, 1 the 10 V input
    int firstCode;  ///< the converter codes (the word over N) the word may stand for
    int lastCode;
};

// A limit at the 3 V input's full scale, 3 V at gain 1 or 0.3 V at gain 10, lay one code above
// the largest sum; at the other end of the converter it is the sum 0; on the 10 V input the
// limit is held at 9.999 V.
TEST_F(LimitAtFullScale, LimitWordsLieWithinTheSumsAReadingCanHave)
{
    const FullScaleWordCase cases[] = {
        { "chronopotentiometry at 3 V, single words",
          { "--r", "1000000" },
          tech::CP,
          [](CParamBlock& s) {
              s.m_fHighE = 3.0f;
              s.m_fLowE = 2.0f;
              s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-6f;
              s.m_fSampleInterval = 2e-4f;
              s.m_iPriority = 1;
              s.m_fStepTime[0] = s.m_fStepTime[1] = 0.02f;
              s.m_fSegments = 2;
          },
          28,
          true,
          0,
          65535,
          65535 },
        { "chronopotentiometry at 0.3 V with gain 10, 32-bit sums",
          { "--r", "1000000" },
          tech::CP,
          [](CParamBlock& s) {
              s.m_fHighE = 0.3f;
              s.m_fLowE = 0.1f;
              s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-6f;
              s.m_fSampleInterval = 0.01f;
              s.m_iPriority = 1;
              s.m_fStepTime[0] = s.m_fStepTime[1] = 0.05f;
              s.m_fSegments = 2;
          },
          28,
          true,
          0,
          65535,
          65535 },
        { "chronopotentiometry at -3 V, the converter's other end",
          { "--r", "1000000" },
          tech::CP,
          [](CParamBlock& s) {
              s.m_fHighE = -2.0f;
              s.m_fLowE = -3.0f;
              s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-6f;
              s.m_fSampleInterval = 0.01f;
              s.m_iPriority = 1;
              s.m_fStepTime[0] = s.m_fStepTime[1] = 0.05f;
              s.m_fSegments = 2;
          },
          28,
          false,
          0,
          0,
          0 },
        { "stripping to Final E at 3 V",
          { "--r", "1000000" },
          tech::PSA,
          [](CParamBlock& s) {
              s.m_fDepositionE = 2.0f;
              s.m_fFinalE = 3.0f;
              s.m_fDepositionTime = 0;
              s.m_fCathodicCurrent = 1e-5f;
              s.m_fSampleInterval = s.m_fSampleInterval2 = 0.01f;
          },
          28,
          true,
          0,
          65535,
          65535 },
        { "titration at 0.3 V with gain 10",
          { "--r", "1000" },
          tech::GITT,
          [](CParamBlock& s) {
              s.m_fHighE = 0.3f;
              s.m_fLowE = -0.3f;
              s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-4f;
              s.m_fStepTime[0] = s.m_fStepTime[1] = 0.2f;
              s.m_fStepTime[2] = s.m_fStepTime[3] = 0.2f;
              s.m_fInitPN = 1;
              s.m_fSegments = 1;
              s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          },
          18,
          true,
          0,
          65535,
          65535 },
        { "current ramp at 10 V, read on the 10 V input",
          { "--r", "1000" },
          tech::CPCR,
          [](CParamBlock& s) {
              s.m_fHighE = 10.0f;
              s.m_fLowE = -10.0f;
              s.m_fCathodicCurrent = 0;
              s.m_fAnodicCurrent = 1e-4f;
              s.m_fScanRate = 1e-3f;
              s.m_fSampleInterval = s.m_fSampleInterval2 = 0.01f;
          },
          68,
          true,
          1,
          65532,
          65533 },
    };
    for (const FullScaleWordCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        VirtualInstrument vi(c.instrument);
        Connect(vi);
        auto doc = MakeDoc(c.technique, c.setup);
        Run(*doc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(doc->m_iRunStopped, 0);
        const auto starts = ectest::FrameWords(vi, c.startCode);
        ASSERT_EQ(starts.size(), 1u);
        const std::vector<int>& w = starts[0];
        const int at = c.high ? kHighLimitWord : kLowLimitWord;
        const std::int64_t word = w[at] + 65536LL * w[at + 1];
        const std::int64_t n = ReadingSamples(w, c.startCode);
        EXPECT_GE(word, c.firstCode * n) << "N = " << n;
        EXPECT_LE(word, c.lastCode * n + n - 1) << "N = " << n;
        EXPECT_LE(word, 65535 * n);
        const std::vector<int> ranges = LastFrameBeforeStart(vi, kInputRangesCode, c.startCode);
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges[0], c.inputRange);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// Multi-current steps compare each potential with the limits themselves; at +-10 V the limits lie
// at the 10 V input's ends, which a reading reaches and cannot pass. 1 uA for 1 s through 1 MOhm,
// then 20 uA (20 V) of either sign: the first reading of the second step ends the run.
TEST_F(LimitAtFullScale, MultiCurrentStepsStopAtTheConvertersEnds)
{
    for (const float sign : { 1.0f, -1.0f }) {
        SCOPED_TRACE(sign);
        m_ui.Reset();
        m_dc.m_texts.clear();
        VirtualInstrument vi({ "--r", "1000000", "--speed", "2" });
        Connect(vi);
        auto doc = MakeDoc(tech::ISTEP, [sign](CParamBlock& s) {
            s.m_fHighE = 10;
            s.m_fLowE = -10;
            s.m_fStepE[0] = sign * 1e-6f;
            s.m_fStepTime[0] = 1;
            s.m_fStepE[1] = sign * 2e-5f;
            s.m_fStepTime[1] = 1;
            s.m_fSampleInterval = s.m_fSampleInterval2 = 0.01f;
            s.m_fSegments2 = 1; // cycles
        });
        Run(*doc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(doc->m_iRunStopped, 0);
        EXPECT_EQ(doc->m_data.m_iPointCount, 100);
        EXPECT_NEAR(doc->m_pRawY[99], sign * 1.0f, 0.01f);
        EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        EXPECT_GT(std::count(m_dc.m_texts.begin(), m_dc.m_texts.end(), "Potential exceeds limit! Experiment Stopped."),
                  0);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

struct LimitActsCase
{
    const char* what;
    std::vector<std::string> instrument;
    int technique;
    std::function<void(CParamBlock&)> setup;
    float limit;     ///< the full-scale limit the potential reaches first
    double reachedS; ///< when it reaches it
    float lastLimit; ///< the limit that ends the run
    bool lastHigh;
};

void PrintTo(const LimitActsCase& c, std::ostream* os)
{
    *os << c.what;
}

// Sand's transition time of 10 uA on 1 mM of the reduced form: (nFAC sqrt(pi D) / 2i)^2, 3.65 s;
// 1 uA on the default couple's 0.1 mM gives the same.
constexpr double kSandSeconds = 3.65;

const LimitActsCase kLimitActsCases[] = {
    { "ChronopotentiometryTo3V",
      { "--cell", "redox", "--e0", "2.8", "--conc-r", "1", "--conc-o", "1", "--speed", "5" },
      tech::CP,
      [](CParamBlock& s) {
          s.m_fHighE = 3.0f;
          s.m_fLowE = 2.0f;
          s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-5f;
          s.m_fSampleInterval = 0.01f;
          s.m_fInitPN = 1;
          s.m_fSegments = 2;
          s.m_iPriority = 0;
          s.m_fStepTime[0] = s.m_fStepTime[1] = 10;
          s.m_fStepTime[2] = s.m_fStepTime[3] = 0;
      },
      3.0f,
      kSandSeconds,
      2.0f,
      false },
    { "ChronopotentiometryTo0p3VWithGain10",
      { "--cell", "redox", "--speed", "5" },
      tech::CP,
      [](CParamBlock& s) {
          s.m_fHighE = 0.3f;
          s.m_fLowE = 0.1f;
          s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-6f;
          s.m_fSampleInterval = 0.01f;
          s.m_fInitPN = 1;
          s.m_fSegments = 2;
          s.m_iPriority = 0;
          s.m_fStepTime[0] = s.m_fStepTime[1] = 10;
          s.m_fStepTime[2] = s.m_fStepTime[3] = 0;
      },
      0.3f,
      // 0.1 V past E0 the oxidised form is 49 times the reduced one: (49 / 50)^2 of Sand's time.
      kSandSeconds * 0.9604,
      0.1f,
      false },
    { "StrippingToFinalEAt3V",
      { "--cell", "redox", "--e0", "2.8", "--conc-r", "1", "--conc-o", "1", "--speed", "5" },
      tech::PSA,
      [](CParamBlock& s) {
          s.m_fDepositionE = 2.5f;
          s.m_fFinalE = 3.0f;
          s.m_fDepositionTime = 0;
          s.m_fCathodicCurrent = 1e-5f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.01f;
      },
      3.0f,
      kSandSeconds,
      3.0f,
      true },
};

class LimitAtFullScaleRun
    : public LimitAtFullScale
    , public ::testing::WithParamInterface<LimitActsCase>
{ };

TEST_P(LimitAtFullScaleRun, EndsByItself)
{
    const LimitActsCase& c = GetParam();
    VirtualInstrument vi(c.instrument);
    Connect(vi);
    auto doc = MakeDoc(c.technique, c.setup);
    Run(*doc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunStopped, 0);
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty()); // the instrument ended the run, not ESC
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 10);
    const float* x = doc->m_pRawX;
    const float* y = doc->m_pRawY;
    // The potential reaches the full-scale limit at its time.
    int reached = -1;
    for (int k = 0; k < n && reached < 0; ++k)
        if (y[k] >= c.limit - 0.001f)
            reached = k;
    ASSERT_GE(reached, 0);
    EXPECT_NEAR(x[reached], c.reachedS, 0.05 * c.reachedS);
    // The run ends at its last limit.
    if (c.lastHigh)
        EXPECT_GE(y[n - 1], c.lastLimit - 0.001f);
    else
        EXPECT_LE(y[n - 1], c.lastLimit + 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Techniques,
                         LimitAtFullScaleRun,
                         ::testing::ValuesIn(kLimitActsCases),
                         [](const ::testing::TestParamInfo<LimitActsCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
