// The impedance runs after a reference measured in the same run: the single-frequency sweep that
// measures it switches the point smoothing on, and the correlation decades of the multi-sine
// sweep smooth their points with it; the sampled decades send the sine generator's words with
// their records only.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kImp;
using ectest::kRcCell;
using ectest::VirtualInstrument;
using runtest::NullDC;

// The sine generator's words (command 98) and the records (command 99); slot 221, the
// generator's amplitude code, is word 5 of both.
constexpr int kGeneratorWordsCode = 98;
constexpr int kRawRecordsCode = 99;
constexpr std::size_t kGeneratorAmplitudeWord = 5;

class ImpSmoothingSlow : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(int mode, float high, float low)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kImp, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iImpMode = mode;
        s.m_fHighFreq = high;
        s.m_fLowFreq = low;
        s.m_fAmplitude = 0.01f;
        s.m_fQuietTime = 0;
        std::fill(std::begin(s.m_fImpCycles), std::end(s.m_fImpCycles), 1.0f);
        return doc;
    }

    NullDC m_dc;
};

} // namespace

TEST_F(ImpSmoothingSlow, CorrelationDecadesOfTheMultiSineSmoothAfterAMeasuredReference)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // The first run measures the reference (nothing is stored yet) and smooths its correlation
    // points; the second reads the stored reference and leaves them as measured.
    std::unique_ptr<CEcDoc> runs[2];
    for (auto& doc : runs) {
        doc = MakeDoc(0, 20000.0f, 0.3f);
        doc->m_setup.m_iImpPoints[7] = 5;
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    }
    const int n = runs[0]->m_data.m_iPointCount;
    ASSERT_EQ(n, 5 * 12 + 4);
    ASSERT_EQ(runs[1]->m_data.m_iPointCount, n);

    // The second run's values smoothed point by point as the correlation decade stores them.
    CRunEngine e;
    const int half = e.BufferCapacity() / 2;
    ASSERT_GT(half, n);
    for (int k = 0; k < n; ++k) {
        e.m_pY[k] = runs[1]->m_pRawY[k];
        e.m_pY[half + k] = runs[1]->m_pRawY[n + k];
    }
    for (int k = 60; k < n; ++k) {
        e.m_iPointCount = k;
        e.SmoothImpedancePoints();
    }
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const double re = runs[0]->m_pRawY[k];
        const double im = runs[0]->m_pRawY[n + k];
        const double scale = std::hypot(re, im);
        EXPECT_NEAR(re, e.m_pY[k], 1e-4 * scale);
        EXPECT_NEAR(im, e.m_pY[half + k], 1e-4 * scale);
    }
    // Smoothing changed the points of the decade (and the point before it).
    EXPECT_GT(std::fabs(runs[0]->m_pRawY[n - 1] - runs[1]->m_pRawY[n - 1]), 0.0);
}

TEST_F(ImpSmoothingSlow, SampledDecadesSendTheSineWithTheirRecords)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(1, 5000.0f, 2000.0f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_GT(doc->m_data.m_iPointCount, 0);
    // Command 98 only silences the generator; the records' command 99 carries its words.
    for (const auto& w : ectest::FrameWords(vi, kGeneratorWordsCode))
        EXPECT_EQ(w.at(kGeneratorAmplitudeWord), 0);
    const auto records = ectest::FrameWords(vi, kRawRecordsCode);
    ASSERT_FALSE(records.empty());
    for (const auto& w : records)
        EXPECT_GT(w.at(kGeneratorAmplitudeWord), 0);
}

class OnePointSmoothing : public runtest::RunTest
{ };

TEST_F(OnePointSmoothing, AMeasuredReferenceSwitchesTheSmoothingOn)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    g_fImpRefFrequency = g_fImpRefAmplitude = g_fImpRefPhase = g_fImpRefMagnitude = 0;
    // The first run measures the one-point reference through the sweep; the second reuses it.
    for (const int smoothed : { 1, 0 }) {
        CRunEngine e;
        plat::RecordingDC dc(640, 480);
        e.m_iTechnique = 17;
        e.m_fFrequency = 50000.0f;
        e.m_fAmplitude = 0.01f;
        e.CalibrateImpedanceReference(dc);
        EXPECT_EQ(e.m_bSmoothImpedancePoints, smoothed);
    }
    g_fImpRefFrequency = g_fImpRefAmplitude = g_fImpRefPhase = g_fImpRefMagnitude = 0;
}
