// The square-wave generator against the virtual instrument on a real pseudo-terminal: the level
// words and the cycle count in their 16-bit parts, the countdown to its end, and Stop.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kSwg = 35;
constexpr int kStartSwg = 73;

class SwgRun : public runtest::DocumentRunTest
{
protected:
    // The cycle count travels in m_fSegments2, and cycles / frequency gives the run's length in
    // seconds.
    std::unique_ptr<CEcDoc> MakeDoc(float initE, float finalE, float frequency, float cycles)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kSwg, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = initE;
        s.m_fFinalE = finalE;
        s.m_fFrequency = frequency;
        s.m_fSegments2 = cycles;
        return doc;
    }

    // Compares the whole text, so the trailing blanks in the expected strings count too.
    bool Shown(const std::string& text) const
    {
        return std::find(m_dc.m_texts.begin(), m_dc.m_texts.end(), text) != m_dc.m_texts.end();
    }

    NullDC m_dc;
};

TEST_F(SwgRun, CountsDownToTheEndWithInitEFirst)
{
    struct Case
    {
        float initE, finalE;
        int first, second;
    };
    // Both orders are run to show that Init E goes out first whether it is the higher or the lower
    // level. A level word is 32768 plus 10000 counts a volt, so 0.2 V gives 32768 + 2000.
    for (const Case& c : { Case{ 0.2f, -0.2f, 32768 + 2000, 32768 - 2000 }, Case{ -0.2f, 0.2f, 32768 - 2000, 32768 + 2000 } }) {
        SCOPED_TRACE(c.initE);
        // m_dc outlives the pass, and texts left from the first would satisfy Shown in the second.
        m_dc.m_texts.clear();
        VirtualInstrument vi;
        Connect(vi);
        // 10 cycles at 100 Hz: 0.1 s.
        auto doc = MakeDoc(c.initE, c.finalE, 100, 10);
        doc->RunExperiment(m_dc);
        const auto starts = ectest::FrameWords(vi, kStartSwg);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][0], c.first);
        EXPECT_EQ(starts[0][1], c.second);
        EXPECT_EQ(starts[0][3], 10);
        EXPECT_TRUE(Shown("0.1 sec remaining           "));
        EXPECT_TRUE(Shown("0.0 sec remaining           "));
        EXPECT_TRUE(Shown("Remaining Cycles = 0          "));
        EXPECT_TRUE(Shown("Cycles = 10          "));
        // 27 is ESC: the pair is expected here at the natural end and in the next test after Stop.
        EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        // The next pass connects to a new instrument, so the port is closed and the link flag
        // cleared first.
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(SwgRun, StopEndsTheCountdownOfALongRun)
{
    struct Case
    {
        float cycles;
        // The count is high x 2^32 + middle x 65536 + low: 100000 = 65536 + 34464, and 1e14 =
        // 23283 x 2^32 + 4218 x 65536 + 16384. The low part is in word 3, the middle one in word
        // 4.
        int high, middle, low;
        const char* first;
    };
    const Case cases[] = {
        { 100000, 0, 1, 34464, "10000.0 sec remaining           " },
        // 1e15 cycles are counted as 1e14 (the exponent in three digits, as the system writes it).
        { 1e15f, 23283, 4218, 16384, "1.00000000000e+013 sec remaining                             " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        m_dc.m_texts.clear();
        VirtualInstrument vi;
        Connect(vi);
        auto doc = MakeDoc(0.1f, -0.1f, 10, c.cycles);
        // RunExperiment returns only when the run is over, so Stop has to be scheduled beforehand;
        // otherwise the first case would count down for 10000 s.
        plat::ScheduleAction(200, [&doc] { doc->OnStopRun(); });
        doc->RunExperiment(m_dc);
        // The action holds doc by reference and must not stay pending beyond this pass.
        plat::ClearScheduledActions();
        const auto starts = ectest::FrameWords(vi, kStartSwg);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][2], c.high);
        EXPECT_EQ(starts[0][4], c.middle);
        EXPECT_EQ(starts[0][3], c.low);
        // Only the first countdown text shows the full time, cycles / 10 Hz; later ones depend on
        // when Stop comes.
        const auto first = std::find_if(m_dc.m_texts.begin(), m_dc.m_texts.end(), [](const std::string& t) {
            return t.find("sec remaining") != std::string::npos;
        });
        ASSERT_NE(first, m_dc.m_texts.end());
        EXPECT_EQ(*first, c.first);
        EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

} // namespace
