// Bulk electrolysis end to end against the virtual instrument: the current of an RC cell decays
// until the End Current Ratio ends the run before its Run Time, the charge integrates it, and a
// pre-electrolysis leaves its background current; the background rule as a table.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ectest::Connect;
using ectest::VirtualInstrument;

constexpr int kStartBe = 27;

class BeRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(float e, float interval, float runTime, float ratio)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, tech::BE, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = e;
        s.m_fSampleInterval = s.m_fSampleInterval2 = interval;
        s.m_fRunTime = runTime;
        s.m_fEndCurrentRatio = ratio;
        s.m_fQuietTime = 0;
        g_iCathodicPositive = 0; // anodic currents positive
        return doc;
    }

    runtest::NullDC m_dc;
};

TEST_F(BeRun, EndCurrentRatioEndsTheRunBeforeItsRunTime)
{
    // 0.5 V on 1 kOhm in series with 10 mF: i = 0.5 mA exp(-t / 10 s). The first reading (at 1 s)
    // is the initial current; 1 % of it is passed after 47 s, long before the 100 s Run Time.
    VirtualInstrument vi({ "--cell", "rc", "--rs", "1000", "--r", "1e9", "--c", "0.01", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc(0.5f, 1, 100, 1);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GE(n, 46);
    ASSERT_LE(n, 48);
    EXPECT_LT(doc->m_pRawX[n - 1], 50.0f);
    // Charges first, then the currents: the current falls by e every 10 s, the charge tends to
    // C x E = 5 mC (summed from the end of each reading: 4.71 mC by 47 s).
    const float* q = doc->m_pRawY;
    const float* i = doc->m_pRawY + n;
    EXPECT_NEAR(i[0], 0.5e-3 * std::exp(-0.1), 0.02 * 0.5e-3);
    EXPECT_NEAR(i[19] / i[9], std::exp(-1.0), 0.02);
    EXPECT_LT(i[n - 1], 0.01 * i[0]);
    EXPECT_NEAR(q[n - 1], 4.71e-3, 0.1e-3);
    for (int k = 1; k < n; ++k)
        ASSERT_GT(q[k], q[k - 1]) << k;
    EXPECT_NEAR(doc->m_pRawX[n + 5], doc->m_pRawX[5], 1e-6);
    // Automatic sensitivity: a range byte before each sum; the ESC pair ends the pass.
    const auto starts = ectest::FrameWords(vi, kStartBe);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][30], 1);
    EXPECT_EQ(starts[0][20], 1);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(BeRun, TheRunTimeEndsARunWhoseCurrentNeverFallsBelowTheRatio)
{
    // A 1 s point on 1 kOhm for 10 s with End Current Ratio 1 %: the current stays where it
    // started, or there is none to compare with at 0 V; either way the run takes its ten points.
    struct Case
    {
        const char* what;
        float e;
    };
    for (const Case& c : { Case{ "a steady current", 0.5f }, Case{ "no initial current at 0 V", 0.0f } }) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        VirtualInstrument vi({ "--r", "1000", "--speed", "10" });
        Connect(vi);
        auto doc = MakeDoc(c.e, 1, 10, 1);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        ASSERT_EQ(doc->m_data.m_iPointCount, 10);
        EXPECT_FLOAT_EQ(doc->m_pRawX[9], 10.0f);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(BeRun, HalvingTheBuffersKeepsEveryChargeOnTheTimeGrid)
{
    // 0.5 V on 1 kOhm for 20 s in 0.1 s points, 128 points to a half of the engine's buffers:
    // after 128 points every second one stays (64) and the points take 0.2 s, 36 more to 20 s.
    // The current is constant, so each charge over its time is that current.
    VirtualInstrument vi({ "--r", "1000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(0.5f, 0.1f, 20, 0);
    g_nSystemDataLength = 256; // the engine's buffers; the document keeps its own
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 100);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.2f);
    const float* x = doc->m_pRawX;
    const float* q = doc->m_pRawY;
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(x[k], 0.2 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(q[k] / x[k], 0.5e-3, 0.5e-6) << k;
    }
}

TEST_F(BeRun, PreelectrolysisKeepsItsBackgroundCurrent)
{
    // 3 s of pre-electrolysis at 0.2 V on 100 kOhm, 0.1 s a point: the background is the mean of
    // its last second, 2 uA. Then 2 s of electrolysis at 0.5 V in 0.05 s points (ten-sample
    // readings of 10 ms each) on the fixed 10 uA/V range.
    VirtualInstrument vi({ "--r", "100000", "--speed", "4" });
    Connect(vi);
    auto doc = MakeDoc(0.5f, 0.05f, 2, 0);
    doc->m_setup.m_fPreElectrolysisE = 0.2f;
    doc->m_setup.m_fHoldTime = 3;
    doc->m_setup.m_iAutoSens = 0;
    doc->m_setup.m_iSensitivity = 4;
    doc->m_setup.m_fSensitivity = 1e-5f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_NEAR(doc->m_data.m_fParam36, 2e-6, 2e-8);
    const auto starts = ectest::FrameWords(vi, kStartBe);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0][20], 0); // the pre-electrolysis
    EXPECT_EQ(starts[0][19], 4);
    EXPECT_EQ(starts[1][20], 1);
    EXPECT_EQ(starts[1][19], 3);
    EXPECT_EQ(starts[1][21], 10);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 40);
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.05 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[n + k], 5e-6, 5e-8) << k;
        ASSERT_NEAR(doc->m_pRawY[k], 5e-6 * 0.05 * (k + 1), 1e-8) << k;
    }
}

TEST_F(BeRun, TheBackgroundIsTheMeanOfThePreelectrolysisLastCurrents)
{
    // 2.5 s of pre-electrolysis at 0.2 V on 100 kOhm in series with 10 uF (a current of 2 uA
    // falling by e every second) in buffers of 64 points: its 25 currents, moved behind its 25
    // charges, reach into the half the last second's currents were read into. The background is
    // their mean from 1.5 s to 2.5 s: 2 uA (e^-1.5 - e^-2.5) / 1 s = 0.282 uA, less a little for
    // the time the cell is held before the pass starts; the later currents read twice would give
    // 0.21 uA.
    VirtualInstrument vi({ "--cell", "rc", "--rs", "100000", "--r", "1e9", "--c", "1e-5", "--speed", "4" });
    Connect(vi);
    auto doc = MakeDoc(0.5f, 0.1f, 1, 0);
    const int dataLength = g_nSystemDataLength;
    g_nSystemDataLength = 64;
    doc->m_setup.m_fPreElectrolysisE = 0.2f;
    doc->m_setup.m_fHoldTime = 2.5f;
    doc->m_setup.m_iAutoSens = 0;
    doc->m_setup.m_iSensitivity = 4;
    doc->m_setup.m_fSensitivity = 1e-5f;
    doc->RunExperiment(m_dc);
    g_nSystemDataLength = dataLength;
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const double expected = 2e-6 * (std::exp(-1.5) - std::exp(-2.5));
    EXPECT_NEAR(doc->m_data.m_fParam36, expected, 0.1 * expected);
}

TEST_F(BeRun, ALongIntervalTakesTheFortyBitSumByItsThirtyTwoBitCount)
{
    // Without Auto Sens 0.13146 s holds 65556 conversions of 2 us after four transfer times, more
    // than a 32-bit sum takes, but only 65513 after five: a 40-bit sum of 65513 conversions.
    VirtualInstrument vi({ "--r", "100000", "--speed", "4" });
    Connect(vi);
    auto doc = MakeDoc(0.5f, 0.13146f, 0.5f, 0);
    doc->m_setup.m_iAutoSens = 0;
    doc->m_setup.m_iSensitivity = 4;
    doc->m_setup.m_fSensitivity = 1e-5f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, kStartBe);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 5);
    EXPECT_EQ(starts[0][21], 65513);
    EXPECT_EQ(starts[0][22], 0);
    EXPECT_GE(doc->m_data.m_iPointCount, 1);
}

} // namespace
