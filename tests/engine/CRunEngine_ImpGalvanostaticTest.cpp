// The galvanostatic impedance sweep end to end against the virtual instrument on a real
// pseudo-terminal: an RC cell's spectrum under a sinusoidal current against the potentiostatic
// one, the High Frequency lowered to 10 kHz, the tables sent once; and the amplitude control's
// steps, which keep the current range within 0..9.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/impedance/galvanostaticsweep.h"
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
using ectest::kEndImpedance;
using ectest::kTableUpload;
using ectest::kImp;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kQuadrature = 59;

class GalvanostaticRunSlow : public runtest::DocumentRunTest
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
        s.m_fAmplitude = 0.005f;
        s.m_fQuietTime = 0;
        std::fill(std::begin(s.m_iImpPoints), std::end(s.m_iImpPoints), 6);
        std::fill(std::begin(s.m_fImpCycles), std::end(s.m_fImpCycles), 1.0f);
        return doc;
    }

    // Z of a run at f, interpolated in log f between its points.
    static std::complex<double> At(const CEcDoc& doc, double f)
    {
        const int n = doc.m_data.m_iPointCount;
        std::vector<std::pair<double, std::complex<double>>> p;
        for (int k = 0; k < n; ++k)
            p.emplace_back(std::log10(doc.m_pRawX[k]), std::complex<double>(doc.m_pRawY[k], doc.m_pRawY[n + k]));
        std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const double x = std::log10(f);
        for (std::size_t k = 1; k < p.size(); ++k) {
            if (x <= p[k].first) {
                const double t = (x - p[k - 1].first) / (p[k].first - p[k - 1].first);
                return p[k - 1].second + t * (p[k].second - p[k - 1].second);
            }
        }
        return p.back().second;
    }

    NullDC m_dc;
};

} // namespace

TEST_F(GalvanostaticRunSlow, RcSpectrumAgreesWithThePotentiostaticOne)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto potentiostatic = MakeDoc(1, 10000.0f, 1.0f);
    potentiostatic->RunExperiment(m_dc);
    ASSERT_GT(potentiostatic->m_data.m_iPointCount, 12);

    const std::size_t uploads = ectest::FrameWords(vi, kTableUpload).size();

    // 20 kHz is above what the sweep measures: it runs from 10 kHz.
    auto doc = MakeDoc(2, 20000.0f, 1.0f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fHighFreq, 10000.0f);
    const int n = doc->m_data.m_iPointCount;
    // Six points a decade from 10^(5/6) kHz (as the timer makes it, 6944.4 Hz) down to 1 Hz.
    ASSERT_EQ(n, 24);
    EXPECT_NEAR(doc->m_pRawX[0], 1e8f / 36.0f / 400.0f, 0.5f);
    EXPECT_NEAR(doc->m_pRawX[n - 1], 1.0f, 0.001f);
    for (int k = 0; k < n; ++k) {
        const float f = doc->m_pRawX[k];
        SCOPED_TRACE(f);
        EXPECT_EQ(doc->m_pRawX[n + k], f);
        if (k > 0) {
            EXPECT_LT(f, doc->m_pRawX[k - 1]);
        }
        const std::complex<double> z(doc->m_pRawY[k], doc->m_pRawY[n + k]);
        const std::complex<double> p = At(*potentiostatic, f);
        EXPECT_LT(std::abs(z - p) / std::abs(p), 0.03);
    }
    // The 23 tables went out once; a second run finds them in the instrument.
    EXPECT_EQ(ectest::FrameWords(vi, kTableUpload).size(), uploads + 23);
    auto again = MakeDoc(2, 10000.0f, 5000.0f);
    again->RunExperiment(m_dc);
    EXPECT_EQ(again->m_data.m_iPointCount, 2);
    EXPECT_EQ(ectest::FrameWords(vi, kTableUpload).size(), uploads + 23);
}

TEST_F(GalvanostaticRunSlow, StopDuringAReadingKeepsThePointsMeasured)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // Stop once 10 - 100 Hz asks for its first reading (the second command 59 after the
    // reference).
    std::function<void()> watch = [&] {
        if (ectest::FrameWords(vi, kQuadrature).size() >= 2) {
            g_iStopRun = 1;
            return;
        }
        plat::ScheduleAction(20, watch);
    };
    plat::ScheduleAction(20, watch);
    auto doc = MakeDoc(2, 10000.0f, 1.0f);
    std::fill(std::begin(doc->m_setup.m_iImpPoints), std::end(doc->m_setup.m_iImpPoints), 2);
    doc->RunExperiment(m_dc);
    // The two points of 1 - 10 kHz and of 100 - 1000 Hz stay (and those of 10 - 100 Hz read
    // before the Stop was seen), laid out as after a whole run of eight; the end commands go out.
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GE(n, 4);
    EXPECT_LT(n, 8);
    EXPECT_NEAR(doc->m_pRawX[3], 100.0f, 0.1f);
    EXPECT_FALSE(ectest::FrameWords(vi, kEndImpedance).empty());
}

TEST(GalvanostaticSweep, AmplitudeControlKeepsTheRangeWithinItsCodes)
{
    using engine::imp::AdjustExcitation;
    struct Case
    {
        const char* what;
        int decade, range, level;
        float e, amplitude;
        int expectRange, expectLevel;
        bool changed;
    };
    const Case cases[] = {
        { "within a factor 1.4 stands", 5, 6, 10, 0.006f, 0.005f, 6, 10, false },
        // 50 times too small: a decade of range, then three tenths past 10 take another decade.
        { "too small", 5, 6, 10, 0.0001f, 0.005f, 4, 3, true },
        { "too small at code 0 stands", 5, 0, 5, 0.0001f, 0.005f, 0, 5, false },
        // A thousand times too small at code 1 would pass code 0: it stops there.
        { "too small near code 0", 5, 1, 10, 0.000005f, 0.005f, 0, 10, true },
        { "too large, decades 4 to 11", 5, 6, 10, 0.05f, 0.005f, 6, 3, true },
        { "too large at code 9 stands", 5, 9, 5, 0.05f, 0.005f, 9, 5, false },
        // A thousand times too large at code 8 would pass code 9: it stops there.
        { "too large near code 9", 5, 8, 5, 5.0f, 0.005f, 9, 1, true },
        // 1-10 kHz lowers the current by decades of range and raises it again by tenths.
        { "too large, 1-10 kHz", 3, 6, 10, 0.05f, 0.005f, 7, 7, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::imp::Excitation x = AdjustExcitation(c.decade, c.range, c.level, c.e, c.amplitude);
        EXPECT_EQ(x.range, c.expectRange);
        EXPECT_EQ(x.level, c.expectLevel);
        EXPECT_EQ(x.changed, c.changed);
        EXPECT_GE(x.range, 0);
        EXPECT_LE(x.range, 9);
    }
    // A short measuring time still correlates one period.
    EXPECT_EQ(engine::imp::GalvanostaticCycles(5, 10.0f, 0.05f), 1);
    EXPECT_EQ(engine::imp::GalvanostaticCycles(3, 5000.0f, 1.0f), 2560);
}
