// Integrated pulsed amperometric detection end to end: the document's run against the virtual
// instrument on a real pseudo-terminal, with the window that could overflow the instrument's sum
// refused and a Stop while a cycle's replies are awaited.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class IpadRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0; // anodic currents positive: i = E / R
    }

    // Start 0 V, a scan to 0.6 V and back in `scan` s each, the holds at 0 V: the window's mean
    // is 0.3 V over R for the scans' share of its samples.
    static std::unique_ptr<CEcDoc> MakeDoc(float scan, float cycles)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, tech::IPAD, 0, 0);
        CParamBlock& s = doc->m_setup;
        const float e[6] = { 0, 0.6f, 0, 0, 0.8f, -0.2f };
        const float t[6] = { 0.05f, scan, scan, 0.05f, 0.05f, 0.05f };
        for (int k = 0; k < 6; ++k) {
            s.m_fStepE[k] = e[k];
            s.m_fStepTime[k] = t[k];
        }
        s.m_fSegments2 = cycles;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        return doc;
    }

    runtest::NullDC m_dc;
};

} // namespace

TEST_F(IpadRun, FiveCyclesGiveFivePointsThenTheEscPair)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "5" });
    Connect(vi);
    auto doc = MakeDoc(0.15f, 5);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;

    // Frame 85: the window counts 655, 9830, 9830, 655 and their sum as the divisor (shared
    // block word 21), the cycles (word 15 and the segments word 24).
    const auto starts = ectest::FrameWords(vi, 85);
    ASSERT_EQ(starts.size(), 1u);
    const auto& w = starts[0];
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ((std::vector<int>{ w[72], w[73], w[74], w[75] }), (std::vector<int>{ 655, 9830, 9830, 655 }));
    EXPECT_EQ(w[115 + 21], 655 + 9830 + 9830 + 655);
    EXPECT_EQ(w[115 + 15], 5);
    EXPECT_EQ(w[115 + 24], 5);

    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 5);
    const double period = 0.5;
    const double mean = 0.3e-6 * 19660 / 20970;
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], period * (k + 1), 1e-5) << k;
        EXPECT_NEAR(doc->m_pRawY[k], mean, 0.02 * mean) << k;
    }
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.5f);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(IpadRun, ScansWhoseWindowCanOverflowAreRefusedBeforeTheStart)
{
    // Two 1 s scans: 655 + 65535 + 65535 + 655 samples, far beyond what 32 bits of full-scale
    // samples hold (65537).
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc(1.0f, 5);
    doc->RunExperiment(m_dc);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Error");
    EXPECT_NE(m_ui.Boxes()[0].text.find("The longest Scan Time allowed is 0.490 s for each scan, 0.980 s for both"),
              std::string::npos)
        << m_ui.Boxes()[0].text;
    EXPECT_TRUE(ectest::FrameWords(vi, 85).empty());
    EXPECT_EQ(doc->m_data.m_iPointCount, 0);
}

TEST_F(IpadRun, StopWhileASumIsAwaitedStoresNoPointForIt)
{
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc(0.15f, 20);
    // Stop 1.1 s after the start frame: two cycles of 0.5 s are in, the third is awaited.
    auto watch = std::make_shared<std::function<void()>>();
    *watch = [&vi, &doc, watch] {
        if (ectest::FrameWords(vi, 85).empty())
            plat::ScheduleAction(5, *watch);
        else
            plat::ScheduleAction(1100, [&doc] { doc->OnStopRun(); });
    };
    plat::ScheduleAction(5, *watch);
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 3);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(doc->m_pRawX[k], 0.5 * (k + 1), 1e-5) << k;
    // The reader's ESC pair, and no end sequence of the loop after it.
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}
