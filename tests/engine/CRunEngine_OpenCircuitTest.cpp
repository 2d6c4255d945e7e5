// Open circuit potential against time and electrochemical noise, end to end against the virtual
// instrument on a real pseudo-terminal: the rest potential read at open circuit by the time base's
// read modes, the run's end at its run time, compressed buffers and Stop; the noise of the current,
// of the potential against its cancelled open-circuit value, and of both.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::Connect;
using ectest::VirtualInstrument;

constexpr int kStartTimeBase = 26;
constexpr int kStartNoise = 30;
constexpr int kSetE2 = 5;
constexpr int kGainStages = 8;
constexpr int kSelectors123 = 123;

// Whether a frame of the code with these words went out.
bool Sent(const VirtualInstrument& vi, int code, const std::vector<int>& words)
{
    const auto all = ectest::FrameWords(vi, code);
    return std::find(all.begin(), all.end(), words) != all.end();
}

class OpenCircuitRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(int technique, float interval, float runTime)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fSampleInterval = interval;
        s.m_fSampleInterval2 = interval;
        s.m_fRunTime = runTime;
        s.m_fQuietTime = 0;
        return doc;
    }

    /// Runs action once the instrument has taken the start frame of `code` and `delayMs` more
    /// have passed.
    static void AfterStart(const VirtualInstrument& vi, int code, int delayMs, std::function<void()> action)
    {
        auto watch = std::make_shared<std::function<void()>>();
        *watch = [&vi, code, delayMs, action, watch] {
            if (ectest::FrameWords(vi, code).empty())
                plat::ScheduleAction(5, *watch);
            else
                plat::ScheduleAction(delayMs, action);
        };
        plat::ScheduleAction(5, *watch);
    }

    runtest::NullDC m_dc;
};

TEST_F(OpenCircuitRun, OcptReadsTheRestPotentialEveryIntervalForTheRunTime)
{
    // 0.1 s for 10 s: sums over whole mains periods, 100 points at the rest potential, the last at
    // 10 s, then the ESC pair.
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2468", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc(tech::OCPT, 0.1f, 10);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 100);
    for (int k = 0; k < 100; ++k) {
        ASSERT_NEAR(doc->m_pRawY[k], 0.2468, 0.0005) << k;
        ASSERT_NEAR(doc->m_pRawX[k], 0.1 * (k + 1), 1e-4) << k;
    }
    const auto starts = ectest::FrameWords(vi, kStartTimeBase);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 4); // 32-bit sums
    // At open circuit: switch lines 93 off and 91, 92 on before the start; no cell on.
    EXPECT_EQ(ectest::FrameWords(vi, 92).back(), std::vector<int>{ 1 });
    EXPECT_EQ(ectest::FrameWords(vi, 91).back(), std::vector<int>{ 1 });
    EXPECT_TRUE(ectest::FrameWords(vi, 2).empty());
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(OpenCircuitRun, OcptSingleWordsEndByTheirCountAfterACompression)
{
    // 0.1 ms for 50 ms: 500 averaged words that the instrument streams, into buffers of 256
    // points: one compression, 128 + 244 / 2 points on a 0.2 ms grid.
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "-0.125" });
    Connect(vi);
    auto doc = MakeDoc(tech::OCPT, 1e-4f, 0.05f);
    g_nSystemDataLength = 256;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(ectest::FrameWords(vi, kStartTimeBase).at(0)[19], 1);
    ASSERT_EQ(doc->m_data.m_iPointCount, 250);
    for (int k = 0; k < 250; ++k) {
        ASSERT_NEAR(doc->m_pRawY[k], -0.125, 0.0005) << k;
        ASSERT_NEAR(doc->m_pRawX[k], 2e-4 * (k + 1), 1e-7) << k;
    }
}

TEST_F(OpenCircuitRun, OcptStopKeepsThePointsMeasured)
{
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.5" });
    Connect(vi);
    auto doc = MakeDoc(tech::OCPT, 0.05f, 20);
    AfterStart(vi, kStartTimeBase, 400, [&] { doc->OnStopRun(); });
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunStopped, 1);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 2);
    EXPECT_LT(n, 200);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawY[k], 0.5, 0.0005) << k;
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(OpenCircuitRun, NoiseCancelsTheOpenCircuitPotentialAndAppliesTheGain)
{
    // Ten readings of 0.1 s in each measurement mode on a cell resting at 0.2468 V with noise.
    struct Case
    {
        int quantity;
        int gainIndex;
        double e2; // electrode 2 during the run (V)
    };
    // Electrode 2 holds the open-circuit potential, ten times it on the second channel at 1000.
    for (const Case c : { Case{ 0, 0, 0 }, Case{ 1, 3, 0.2468 }, Case{ 2, 1, 0.2468 }, Case{ 2, 3, 2.468 } }) {
        SCOPED_TRACE(testing::Message() << "mode " << c.quantity << ", gain index " << c.gainIndex);
        m_ui.Reset();
        m_dc.m_texts.clear();
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2468", "--noise", "--speed", "5" });
        Connect(vi);
        auto doc = MakeDoc(tech::ECN, 0.1f, 1);
        doc->m_setup.m_iEcnMode = c.quantity;
        doc->m_setup.m_iSensitivity2 = c.gainIndex;
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const auto starts = ectest::FrameWords(vi, kStartNoise);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][19], 5);
        EXPECT_EQ(starts[0][20], c.quantity);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(n, 10);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(doc->m_pRawX[k], 0.1 * (k + 1), 1e-5) << k;
            // The current at open circuit, or the potential less its cancelled rest value.
            ASSERT_NEAR(doc->m_pRawY[k], 0.0, c.quantity == 1 ? 2e-4 : 1e-8) << k;
        }
        for (const std::string& text : m_dc.m_texts)
            EXPECT_EQ(text.find("Overflow!"), std::string::npos) << text;
        if (c.quantity == 1) {
            EXPECT_TRUE(Sent(vi, kGainStages, { 1, 1, 1 }));
        }
        if (c.quantity == 2) {
            // The currents, then the potentials on the same times; the gain through command 123.
            for (int k = 0; k < n; ++k) {
                ASSERT_NEAR(doc->m_pRawX[n + k], doc->m_pRawX[k], 1e-9) << k;
                ASSERT_NEAR(doc->m_pRawY[n + k], 0.0, 2e-4) << k;
            }
            EXPECT_TRUE(
                Sent(vi, kSelectors123, c.gainIndex == 3 ? std::vector<int>{ 1, 1, 1 } : std::vector<int>{ 0, 0, 1 }));
        }
        if (c.quantity != 0) {
            // Both potential modes give the open-circuit potential its own sign; electrode 2 is
            // set from it for the run and back at 0 after it.
            EXPECT_NEAR(doc->m_data.m_fCenterE, 0.2468, 0.0005);
            std::vector<double> e2;
            for (const auto& event : vi.Events())
                if (event.value("event", "") == "frame" && event.value("code", -1) == kSetE2)
                    e2.push_back(event.value("e2_v", NAN));
            ASSERT_GE(e2.size(), 2u);
            EXPECT_NEAR(e2[e2.size() - 2], c.e2, 0.002);
            EXPECT_EQ(e2.back(), 0.0);
        }
        EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

} // namespace
