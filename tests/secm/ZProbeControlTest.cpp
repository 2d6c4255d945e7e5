// Z-probe constant current control end to end: the document's run against the virtual instrument
// with its stage on a real pseudo-terminal.
#include "ProbeRunFixture.h"
#include "engine/runerrors.h"

#include <gtest/gtest.h>

namespace {

// 0.5 V on 1 MOhm.
constexpr float kAmps = 0.5e-6f;

class ZProbeControl : public probetest::ProbeRun
{
protected:
    static std::unique_ptr<CEcDoc> ZcccDoc(float interval, float runTime)
    {
        auto doc = MakeDoc(tech::ZCCC);
        CParamBlock& s = doc->m_setup;
        s.m_fSampleInterval2 = interval;
        s.m_fRunTime = runTime;
        s.m_fCathodicCurrent = kAmps;
        s.m_fMaxIncr = 0.5f;
        s.m_iScanDirection = 1; // conductor
        return doc;
    }
};

} // namespace

TEST_F(ZProbeControl, HoldsTheCurrentForTheRunTimeAsTwoCurves)
{
    // The current is already at the set point and the Z piezo within 20 .. 60 um: no approach,
    // the control starts at once and stores one point past the run time.
    auto& vi = Start({ "--r", "1000000" });
    auto doc = ZcccDoc(0.1f, 5);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 52);
    EXPECT_GT(doc->m_pRawX[n - 1], 5.0f);
    EXPECT_LE(doc->m_pRawX[n - 2], 5.0f);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], 0.1 * k, 1e-5) << k;
        EXPECT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]) << k;
        EXPECT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;
        EXPECT_LT(std::fabs(doc->m_pRawY[n + k]), 0.05f) << k;
    }
    // The first increment is 0; the stream is command 89 with 0.1 s of samples on Z, Z piezo frames
    // (byte 2 and the DAC word), ended by ESC.
    EXPECT_FLOAT_EQ(doc->m_pRawY[n], 0.0f);
    const auto streams = ectest::FrameWords(vi, 89);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0], (std::vector<int>{ 50000, 3 }));
    int piezoFrames = 0;
    for (const auto& e : vi.Events("raw"))
        piezoFrames += e.contains("z_dac") ? 1 : 0;
    EXPECT_EQ(piezoFrames, n);
    EXPECT_EQ(ectest::FrameWords(vi, 133).size(), 0u);
    // The remaining time counts down from the run time, never below zero.
    const std::vector<double> remaining = probetest::RemainingSeconds(m_dc);
    ASSERT_FALSE(remaining.empty());
    EXPECT_NEAR(remaining.front(), 5.0, 0.25);
    EXPECT_LE(remaining.front(), 5.0);
    for (std::size_t k = 1; k < remaining.size(); ++k)
        EXPECT_LT(remaining[k], remaining[k - 1]) << k;
    EXPECT_GE(remaining.back(), 0.0);
}

TEST_F(ZProbeControl, RefusesRunsWhosePointsPassHalfTheBuffers)
{
    // 5000 s at 0.016666 s would be 300000 points: refused before anything is sent.
    Start({ "--r", "1000000" });
    auto doc = ZcccDoc(0.016666f, 5000);
    doc->RunExperiment(m_dc);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{ engine::RunErrorText(engine::kRunErrZProbeTooManyPoints) });
    EXPECT_EQ(ectest::FrameWords(*m_vi, 89).size(), 0u);
    EXPECT_EQ(ectest::FrameWords(*m_vi, 2).size(), 0u);
}

TEST_F(ZProbeControl, TheApproachStartsFromWhereTheZStepperStands)
{
    // Right after the program starts the host knows no stepper position, while the stage's Z
    // stepper stands at 1000 um. The Z piezo outside 20 .. 60 um makes the approach
    // mandatory; over a conductor 5 um further off than the start, the current lies 2 % above
    // the set current and the approach withdraws the probe, step by step, into the 1 % band.
    auto& vi = Start({ "--probe", "conductor", "--piezo-range", "100" });
    g_fPiezoPos[2] = 0;
    auto doc = ZcccDoc(0.1f, 1);
    doc->m_setup.m_fCathodicCurrent = 2.3e-9f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    // The approach asked the stage where its Z stepper stands before its stream began.
    const auto reads = ectest::FrameWords(vi, 134);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back(), std::vector<int>{ 3 });
    EXPECT_NEAR(g_dStepperPos[2], 1000.0 - 45.0 - 1.1, 0.5);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 20);
    EXPECT_LT(doc->m_pRawY[n + n - 1], -0.5f) << "withdrawn";
    EXPECT_NEAR(doc->m_pRawY[n - 1], 2.3e-9f, 0.011f * 2.3e-9f);
}
