// The multi-sine impedance sweep end to end against the virtual instrument on a real
// pseudo-terminal: an RC cell's spectrum from the records of command 56, the amplitude lowered
// to what the table can hold, the tables sent only for a new amplitude, the correlation decades
// below 1 Hz; and the table, the decade rules and the duration as arithmetic.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/impedance/multisine.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kRcCell;
using ectest::RcCell;
using ectest::kTableUpload;
using ectest::kImp;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kRecord = 56;
constexpr int kCorrelation = 53;

class MultiSineRunSlow : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(float high, float low, float amplitude)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kImp, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iImpMode = 0;
        s.m_fHighFreq = high;
        s.m_fLowFreq = low;
        s.m_fAmplitude = amplitude;
        s.m_fQuietTime = 0;
        std::fill(std::begin(s.m_fImpCycles), std::end(s.m_fImpCycles), 1.0f);
        return doc;
    }

    // Every point the RC cell's Z within `tolerance` of its magnitude.
    static void ExpectRcCell(const CEcDoc& doc, double tolerance)
    {
        const int n = doc.m_data.m_iPointCount;
        for (int k = 0; k < n; ++k) {
            const float f = doc.m_pRawX[k];
            SCOPED_TRACE(f);
            EXPECT_EQ(doc.m_pRawX[n + k], f);
            const std::complex<double> z(doc.m_pRawY[k], doc.m_pRawY[n + k]);
            EXPECT_LT(std::abs(z - RcCell(f)) / std::abs(RcCell(f)), tolerance);
        }
    }

    NullDC m_dc;
};

} // namespace

TEST_F(MultiSineRunSlow, RcSpectrumFromTwoDecadesOfRecords)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(50000.0f, 5000.0f, 0.005f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    // 24 points, 12 a decade, highest first, from 96679.7 Hz to 1171.9 Hz (beyond High and Low).
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 24);
    EXPECT_NEAR(doc->m_pRawX[0], 96679.7f, 0.1f);
    EXPECT_NEAR(doc->m_pRawX[11], 11718.8f, 0.1f);
    EXPECT_NEAR(doc->m_pRawX[12], 9668.0f, 0.1f);
    EXPECT_NEAR(doc->m_pRawX[23], 1171.9f, 0.1f);
    ExpectRcCell(*doc, 0.03);
    // The multi-sine's table with its code in word 214 and the header's 5121 words, then the
    // long sine the correlation decades play and the two rest levels.
    std::vector<std::vector<int>> uploads = ectest::FrameWords(vi, kTableUpload);
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[0][0], 5121);
    EXPECT_EQ(uploads[0][2], engine::imp::MultiSineAmplitudeCode(0.005f / 0.70710677f));
    EXPECT_EQ(uploads[1][0], 40960);
    EXPECT_EQ(uploads[1][1], 20000);
    EXPECT_EQ(ectest::FrameWords(vi, kRecord).front().size(), 37u);

    // The same amplitude again: the instrument holds the tables, nothing goes out.
    doc->m_setup.m_fLowFreq = 20000.0f;
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_data.m_iPointCount, 12);
    ExpectRcCell(*doc, 0.03);
    EXPECT_EQ(ectest::FrameWords(vi, kTableUpload).size(), 4u);

    // 0.7 V r.m.s. in each of twelve sines exceeds the DAC: the run lowers it to what the table
    // holds and sends the tables of that peak.
    auto large = MakeDoc(9000.0f, 5000.0f, 0.7f);
    large->RunExperiment(m_dc);
    EXPECT_FLOAT_EQ(large->m_setup.m_fAmplitude, 0.66195295f);
    EXPECT_EQ(large->m_data.m_iPointCount, 12);
    ExpectRcCell(*large, 0.03);
    uploads = ectest::FrameWords(vi, kTableUpload);
    ASSERT_EQ(uploads.size(), 8u);
    EXPECT_EQ(uploads[4][2], engine::imp::MultiSineAmplitudeCode(0.93614286f));

    // At that peak the twelve sines reach 6.55 V together: 10-100 kHz reads them on the 10 V
    // ranges, not clipped by the 3 V ones.
    auto fast = MakeDoc(50000.0f, 20000.0f, 0.7f);
    fast->RunExperiment(m_dc);
    EXPECT_EQ(fast->m_data.m_iPointCount, 12);
    ExpectRcCell(*fast, 0.03);
    EXPECT_EQ(engine::imp::MultiSineFastRange(0.93614286f), 1);
    EXPECT_EQ(engine::imp::MultiSineFastRange(0.4f), 0);
}

TEST_F(MultiSineRunSlow, ANewAmplitudeSendsTheTablesEvenWhenTheCodeMatches)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // The single-frequency sweep at 9 mV leaves its sine table with the code 178 (peak x 14000);
    // the multi-sine's code at 2 mV is 178 too (peak x 63000). The Amplitude changed, so the
    // document does not know the multi-sine's tables loaded: they go out, and the spectrum is the
    // cell's.
    auto doc = MakeDoc(9000.0f, 5000.0f, 0.009f);
    doc->m_setup.m_iImpMode = 1;
    std::fill(std::begin(doc->m_setup.m_iImpPoints), std::end(doc->m_setup.m_iImpPoints), 2);
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_iRunFailed, 0);
    const auto sweep = ectest::FrameWords(vi, kTableUpload);
    ASSERT_FALSE(sweep.empty());
    ASSERT_EQ(sweep.back()[2], engine::imp::MultiSineAmplitudeCode(0.002f / 0.70710677f));

    doc->m_setup.m_iImpMode = 0;
    doc->m_setup.m_fAmplitude = 0.002f;
    doc->RunExperiment(m_dc);
    EXPECT_EQ(doc->m_iRunFailed, 0);
    const auto uploads = ectest::FrameWords(vi, kTableUpload);
    ASSERT_EQ(uploads.size(), sweep.size() + 4);
    EXPECT_EQ(uploads[sweep.size()][0], 5121);
    EXPECT_EQ(doc->m_data.m_iPointCount, 12);
    ExpectRcCell(*doc, 0.05);
}

TEST_F(MultiSineRunSlow, BelowOneHertzTheCorrelationDecadesGoOn)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // 1-10 Hz from one record, then 0.1-1 Hz point by point from 1 Hz down to the first point
    // below the Low Frequency, which is kept.
    auto doc = MakeDoc(5.0f, 0.3f, 0.01f);
    doc->m_setup.m_iImpPoints[7] = 5;
    // A manual sensitivity (index 5) keeps the range search out of the count of readings below.
    doc->m_iImpSensitivity[7] = 6;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 12 + 4);
    const float slow[4] = { 1.0f, 0.630957f, 0.398107f, 0.251189f };
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(doc->m_pRawX[12 + k], slow[k], 1e-5f) << k;
    ExpectRcCell(*doc, 0.03);
    // The first point of the decade is read twice, the others once: the readings of one
    // frequency follow each other with the same timer words (words 5 to 8 of command 53).
    const auto reads = ectest::FrameWords(vi, kCorrelation);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front()[0], 40960);
    std::vector<int> perFrequency;
    for (std::size_t k = 0; k < reads.size(); ++k) {
        if (k > 0 && std::equal(reads[k].begin() + 5, reads[k].begin() + 9, reads[k - 1].begin() + 5))
            ++perFrequency.back();
        else
            perFrequency.push_back(1);
    }
    EXPECT_EQ(perFrequency, (std::vector<int>{ 2, 1, 1, 1 }));
}

TEST_F(MultiSineRunSlow, StopDuringARecordKeepsTheFinishedDecades)
{
    std::vector<std::string> options = kRcCell;
    options.insert(options.end(), { "--slow", "20" });
    VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // Stop once the 100-1000 Hz decade (word 263 = 3) asks for its first record.
    std::function<void()> watch = [&] {
        for (const std::vector<int>& w : ectest::FrameWords(vi, kRecord)) {
            if (w.size() > 22 && w[22] == 3) {
                g_iStopRun = 1;
                return;
            }
        }
        plat::ScheduleAction(20, watch);
    };
    plat::ScheduleAction(20, watch);
    auto doc = MakeDoc(9000.0f, 2.0f, 0.01f);
    doc->RunExperiment(m_dc);
    // 1-10 kHz is kept, laid out as after a whole run; the run ends with its end commands.
    const int n = doc->m_data.m_iPointCount;
    EXPECT_TRUE(n == 12 || n == 24) << n;
    EXPECT_NEAR(doc->m_pRawX[0], 9668.0f, 0.1f);
    ExpectRcCell(*doc, 0.03);
    EXPECT_FALSE(ectest::FrameWords(vi, 144).empty());
}

TEST(MultiSineArithmetic, AmplitudeTableAndDecades)
{
    using namespace engine::imp;
    // The peak the DAC can hold for twelve sines.
    EXPECT_FLOAT_EQ(MultiSineAmplitude(0.7f).peak, 0.93614286f);
    EXPECT_FLOAT_EQ(MultiSineAmplitude(0.7f).amplitude, 0.66195295f);
    EXPECT_FLOAT_EQ(MultiSineAmplitude(0.01f).amplitude, 0.01f);

    // The table inverted about 32768, within the DAC for the largest peak, periodic in 5120.
    const std::vector<std::uint16_t> words = MultiSineTableWords(0.93614286f, 2e-4f);
    ASSERT_EQ(words.size(), 5130u);
    for (int n = 0; n < 10; ++n)
        EXPECT_NEAR(words[n], words[n + 5120], 3) << n;
    double sum = 0;
    for (int n = 0; n < 5120; ++n)
        sum += words[n] - 32768.0;
    EXPECT_NEAR(sum / 5120, 0.0, 1.0);

    // An Avrg/Cycles below 1 still converts: at least one acquisition in every decade.
    for (int d = 2; d <= 6; ++d) {
        EXPECT_GE(MultiSineMeasureSums(d, 0.4f), 1) << d;
        EXPECT_GT(MultiSineMeasureDivisor(d, MultiSineMeasureSums(d, 0.4f)), 0.0f) << d;
    }
    EXPECT_EQ(MultiSineMeasureSums(2, 1.0f), 10);
    EXPECT_EQ(MultiSineMeasureSums(3, 1.5f), 2);

    // High exactly 10 kHz leaves the 10-100 kHz decade out.
    EXPECT_FALSE(MultiSineDecadeRuns(2, 10000.0f, 1.0f));
    EXPECT_TRUE(MultiSineDecadeRuns(3, 10000.0f, 1.0f));

    // The 10-100 kHz rule rises on a small record, but not past the most sensitive range.
    const MultiSineDecade& top = *MultiSineDecadeAt(2);
    bool reduced = false;
    int count = 0;
    EXPECT_EQ(MultiSineMeasureStep(top, 5, 0.01f, -0.01f, reduced, count), 6);
    EXPECT_EQ(MultiSineMeasureStep(top, 12, 0.01f, -0.01f, reduced, count), 12);
    // An overload at index 0 or 1 stands: there is no less sensitive range.
    bool done = false;
    EXPECT_EQ(MultiSineTestStep(top, 0, 5.0f, -5.0f, reduced, count, done), 0);
    EXPECT_TRUE(done);

    // 0.01-0.1 Hz below a High of 0.05 Hz: eleven candidates, the start nearest 0.05 Hz.
    const MultiSineSlowDecade& slow = *MultiSineSlowDecadeAt(8);
    EXPECT_EQ(MultiSineSlowCandidates(slow, 10, 0.05f), 11);
    EXPECT_EQ(MultiSineSlowStart(slow, 10, 11, 0.05f), 7);
    EXPECT_EQ(MultiSineSlowCandidates(slow, 10, 5.0f), 10);
}
