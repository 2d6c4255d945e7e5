// The ascending impedance sweep (99 points a decade in the lowest decade) end to end against the
// virtual instrument on a real pseudo-terminal: an RC cell's spectrum from 1 Hz up to 100 kHz
// through the correlation decades, the played tables of 1-100 kHz and their uploads, and from
// 100 Hz on the tables an instrument holds from power-on; and its decade, table and correction
// arithmetic.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/rangesearch.h"
#include "engine/runglobals.h"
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
using ectest::kEndImpedance;
using ectest::kQueryAmplitude;
using ectest::kTableUpload;
using ectest::kImp;
using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kPlayedTable = 43;
constexpr int kCorrelation = 53;
constexpr int kRecords = 99;

class AscendingRunSlow : public runtest::DocumentRunTest
{
protected:
    // Two points a decade (three in 10-100 kHz, whose top is High Frequency), the lowest
    // decade's 99 choosing the ascending sweep.
    static std::unique_ptr<CEcDoc> MakeDoc(float high, float low, float amplitude)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kImp, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iImpMode = 1;
        s.m_fHighFreq = high;
        s.m_fLowFreq = low;
        s.m_fAmplitude = amplitude;
        s.m_fQuietTime = 0;
        std::fill(std::begin(s.m_iImpPoints), std::end(s.m_iImpPoints), 2);
        std::fill(std::begin(s.m_fImpCycles), std::end(s.m_fImpCycles), 1.0f);
        s.m_iImpPoints[11] = 99;
        return doc;
    }

    // Every point the RC cell's Z within 3 % (of |Z|), the frequencies rising.
    static void ExpectRcCell(const CEcDoc& doc)
    {
        const int n = doc.m_data.m_iPointCount;
        for (int k = 0; k < n; ++k) {
            const float f = doc.m_pRawX[k];
            SCOPED_TRACE(f);
            EXPECT_EQ(doc.m_pRawX[n + k], f);
            const std::complex<double> z(doc.m_pRawY[k], doc.m_pRawY[n + k]);
            EXPECT_LT(std::abs(z - RcCell(f)) / std::abs(RcCell(f)), 0.03);
            if (k > 0) {
                EXPECT_GT(f, doc.m_pRawX[k - 1]);
            }
        }
    }

    /// The range that the status line of the first point at a frequency shows.
    std::string RangeAt(const std::string& freq) const
    {
        for (const std::string& t : m_dc.m_texts) {
            if (t.rfind("Freq=" + freq + "Hz", 0) == 0)
                return t.substr(t.find("AutoSens="), 15);
        }
        return "none";
    }

    NullDC m_dc;
};

} // namespace

TEST_F(AscendingRunSlow, FromOneHertzUpToOneHundredKilohertz)
{
    std::vector<std::string> options = kRcCell;
    options.insert(options.end(), { "--speed", "20" });
    VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);

    // From 10 kHz up the six tables are not sent. The run measures the reference of 5 mV and
    // stores it (its points would be smoothed).
    auto first = MakeDoc(20000.0f, 10000.0f, 0.005f);
    first->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(first->m_data.m_iPointCount, 1);
    EXPECT_FLOAT_EQ(first->m_pRawX[0], 10000.0f);
    ExpectRcCell(*first);
    EXPECT_TRUE(ectest::FrameWords(vi, kTableUpload).empty());
    // Without them its played table (the records with the sine generator silent) excites the
    // cell at a peak of 10 mV, whatever the Amplitude, and the amplitude word keeps the code the
    // reference measurement's tables left (peak x 14000).
    const auto playedPeaks = [&vi] {
        std::vector<double> peaks;
        for (const auto& e : vi.Events("frame")) {
            if (ectest::EventInt(e, "code") == kRecords && e["words"][5].get<int>() == 0)
                peaks.push_back(e["peak_v"].get<double>());
        }
        return peaks;
    };
    ASSERT_FALSE(playedPeaks().empty());
    for (double v : playedPeaks())
        EXPECT_NEAR(v, 0.01, 0.0002);
    for (const std::vector<int>& w : ectest::FrameWords(vi, kPlayedTable))
        EXPECT_EQ(w[2], 99);

    // 1 Hz to 100 kHz at 5 mV, the reference read back: 1 and 3.16 Hz, ... 1000 and 3164.6 Hz
    // (the played table's 1e6 / 316), then 10, 31.6 and 100 kHz.
    // 1-10 Hz at 2.1 cycles measures trunc(2.1 + 0.9) = 2 times each point's periods.
    auto doc = MakeDoc(1e5f, 1.0f, 0.005f);
    doc->m_setup.m_fImpCycles[6] = 2.1f;
    m_dc.m_texts.clear();
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 11);
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 1.0f);
    EXPECT_NEAR(doc->m_pRawX[7], 3164.6f, 0.1f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[n - 1], 100000.0f);
    ExpectRcCell(*doc);
    // Slot 271 (the third word of command 53) of the 4096-point table at 0: 2 at 1 Hz and 6 at
    // 3.16 Hz, then 10 and 32 periods at 10 and 31.6 Hz.
    std::vector<int> periods;
    for (const std::vector<int>& w : ectest::FrameWords(vi, kCorrelation)) {
        if (w[0] == 4096 && w[11] == 0 && std::find(periods.begin(), periods.end(), w[2]) == periods.end())
            periods.push_back(w[2]);
    }
    EXPECT_EQ(periods, (std::vector<int>{ 2, 6, 10, 32 }));
    // 1 kHz takes the range of the stored 316.2 Hz point, both excited at the Amplitude.
    EXPECT_EQ(RangeAt("1000.0"), RangeAt("316.2"));
    EXPECT_EQ(RangeAt("316.2"), "AutoSens=1e-005");

    // The six tables with the code of 5 mV (peak x 15000), then one played table a point of
    // 1-100 kHz at the Amplitude's peak: 500 points for 1 kHz, 50 for 100 kHz.
    const std::vector<std::vector<int>> tables = ectest::FrameWords(vi, kTableUpload);
    ASSERT_EQ(tables.size(), 6u);
    const int sizes[6][2] = { { 4098, 0 }, { 258, 13000 }, { 514, 14000 }, { 1026, 15000 }, { 2050, 17000 }, { 40962, 20000 } };
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(tables[t][0], sizes[t][0]) << t;
        EXPECT_EQ(tables[t][1], sizes[t][1]) << t;
        EXPECT_EQ(tables[t][2], 106) << t;
    }
    const std::vector<std::vector<int>> played = ectest::FrameWords(vi, kPlayedTable);
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[1], (std::vector<int>{ 500, 4096, 106, 4 }));
    EXPECT_EQ(played.back(), (std::vector<int>{ 50, 4100, 106, 130 }));
    EXPECT_NEAR(playedPeaks().back(), 0.005 / 0.70710677, 0.0002);

    // From 200 Hz up the tables are not sent either: the 100-1000 Hz decade plays those of 5 mV
    // that the instrument holds, 1-10 kHz its tables of 10 mV. 316.2, 1000 and 3164.6 Hz.
    m_dc.m_texts.clear();
    auto low = MakeDoc(5000.0f, 200.0f, 0.01f);
    low->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(low->m_data.m_iPointCount, 3);
    ExpectRcCell(*low);
    EXPECT_EQ(ectest::FrameWords(vi, kTableUpload).size(), 6u);
    EXPECT_EQ(ectest::FrameWords(vi, kPlayedTable).back()[2], 0); // the amplitude word as the run found it
    EXPECT_NEAR(playedPeaks().back(), 0.01, 0.0002);

    // From 1 kHz up the search at 1 kHz finds its range under the tables of 10 mV, reading on
    // each range it tries.
    m_dc.m_texts.clear();
    auto fromKilohertz = MakeDoc(5000.0f, 1000.0f, 0.01f);
    fromKilohertz->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(fromKilohertz->m_data.m_iPointCount, 2);
    ExpectRcCell(*fromKilohertz);
    EXPECT_EQ(RangeAt("1000.0"), "AutoSens=1e-004");
}

TEST_F(AscendingRunSlow, FromOneHundredHertzOnTheTablesHeldFromPowerOn)
{
    std::vector<std::string> options = kRcCell;
    options.insert(options.end(), { "--speed", "20" });
    VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);

    // An instrument just switched on: 100, 316.2 and 1000 Hz on the tables it holds from
    // power-on, with no table step (no amplitude code asked, no table sent).
    auto doc = MakeDoc(1000.0f, 100.0f, 0.01f);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 100.0f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[2], 1000.0f);
    ExpectRcCell(*doc);
    for (int code : { kQueryAmplitude, kTableUpload, kPlayedTable })
        EXPECT_TRUE(ectest::FrameWords(vi, code).empty()) << code;
    std::vector<int> addresses;
    for (const std::vector<int>& w : ectest::FrameWords(vi, kCorrelation)) {
        if (std::find(addresses.begin(), addresses.end(), w[11]) == addresses.end())
            addresses.push_back(w[11]);
    }
    EXPECT_EQ(addresses, (std::vector<int>{ 17000, 14000, 13000 }));
}

TEST_F(AscendingRunSlow, StopKeepsThePointsMeasured)
{
    VirtualInstrument vi(kRcCell);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // Stop once 1-10 kHz sends its first played table: the points below 1 kHz stay, laid out as
    // after a whole run, and the run ends with its end commands.
    std::function<void()> watch = [&] {
        if (!ectest::FrameWords(vi, kPlayedTable).empty()) {
            g_iStopRun = 1;
            return;
        }
        plat::ScheduleAction(5, watch);
    };
    plat::ScheduleAction(5, watch);
    auto doc = MakeDoc(5000.0f, 1.0f, 0.005f);
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GE(n, 6);
    EXPECT_LE(n, 8);
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 1.0f);
    ExpectRcCell(*doc);
    EXPECT_FALSE(ectest::FrameWords(vi, kEndImpedance).empty());
}

TEST(AscendingSweepArithmetic, DecadesAndGrid)
{
    using namespace engine::imp;
    // 1 Hz to 100 kHz: 0.1-1 Hz does not run (Low is not below 0.999), 1-10 Hz does; 10-100
    // kHz takes its extra point and ends on 100 kHz; 100 kHz - 1 MHz does not run.
    EXPECT_FALSE(AscendingDecadeRuns(7, 1e5f, 1.0f, 12));
    EXPECT_TRUE(AscendingDecadeRuns(6, 1e5f, 1.0f, 12));
    EXPECT_FALSE(AscendingDecadeRuns(6, 1e5f, 1.0f, 0));
    EXPECT_TRUE(AscendingDecadeRuns(2, 1e5f, 1.0f, 12));
    EXPECT_FALSE(AscendingDecadeRuns(1, 1e5f, 1.0f, 12));
    EXPECT_EQ(AscendingPointCount(2, 12, 1e5f), 13);
    EXPECT_EQ(AscendingLastIndex(2, 12, 13, 1e5f), 12);
    EXPECT_FLOAT_EQ(AscendingGridFrequency(2, 12, 12), 100000.0f);
    // High 100.5 kHz: the extra point still ends 10-100 kHz on 100 kHz, and 100 kHz - 1 MHz
    // starts on it again.
    EXPECT_EQ(AscendingLastIndex(2, 12, AscendingPointCount(2, 12, 100500.0f), 100500.0f), 12);
    EXPECT_TRUE(AscendingDecadeRuns(1, 100500.0f, 1.0f, 12));
    // Low 0.5 Hz, 12 a decade: 0.1-1 Hz measures from index 9 (0.562 Hz).
    EXPECT_LT(AscendingGridFrequency(7, 8, 12), 0.5f);
    EXPECT_NEAR(AscendingGridFrequency(7, 9, 12), 0.5623f, 1e-4f);
    EXPECT_EQ(AscendingAmplitudeCode(0.0070710683f), 106);
    // The Bias DC Current choice: "Below 100 Hz" compensates 100-1000 Hz, "On" every decade.
    EXPECT_TRUE(AscendingCompensates(4, 3));
    EXPECT_FALSE(AscendingCompensates(3, 3));
    EXPECT_TRUE(AscendingCompensates(0, 4));
    EXPECT_FALSE(AscendingCompensates(11, 0));
}

TEST(AscendingSweepArithmetic, PlayedTablesAndCorrections)
{
    using namespace engine::imp;
    struct Case
    {
        int decade;
        float planned;
        int points, word298, word291, word293, word267;
        float frequency;
    };
    const Case cases[] = {
        { 3, 1000.0f, 500, 4, 100, 1, 15536, 1000.0f },
        { 3, 7000.0f, 286, 8, 25, 0, 65536 - 14300 * (65535 / 14300), 2000000.0f / 286 },
        { 2, 10000.0f, 500, 13, 10, -1, 65536 - 10000 * 6, 10000.0f },
        { 2, 100000.0f, 50, 130, 10, -1, 65536 - 1000 * 65, 100000.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planned);
        const PlayedTable t = NearestPlayedTable(c.decade, c.planned);
        EXPECT_EQ(t.points, c.points);
        EXPECT_EQ(t.word298, c.word298);
        EXPECT_EQ(t.word291, c.word291);
        EXPECT_EQ(t.word293, c.word293);
        EXPECT_EQ(t.word267, c.word267);
        EXPECT_FLOAT_EQ(t.frequency, c.frequency);
        EXPECT_EQ(t.address, c.decade == 3 ? 4096 : 4100);
    }
    EXPECT_NEAR(BandCorrectedAmplitude(150000.0f, 0.01f), 0.010031f, 1e-6f);
    EXPECT_FLOAT_EQ(BandCorrectedAmplitude(50000.0f, 0.01f), 0.01f);
    EXPECT_FLOAT_EQ(Decade3PhaseCorrection(0.1f, 8000.0f), 0.5f);
    EXPECT_FLOAT_EQ(Decade3PhaseCorrection(0.2f, 8000.0f), 0.1f);
    EXPECT_FLOAT_EQ(Decade3PhaseCorrection(0.005f, 9500.0f), 0.6f);
    EXPECT_FLOAT_EQ(Decade3PhaseCorrection(0.005f, 990.0f), 0.0f);

    // Correlation points: 100-1000 Hz's table by frequency, the filter codes by half.
    EXPECT_EQ(AscendingCorrelationPoint(4, 0, 13, 464.0f).samples, 256);
    EXPECT_EQ(AscendingCorrelationPoint(4, 0, 13, 460.0f).samples, 512);
    EXPECT_EQ(AscendingCorrelationPoint(4, 0, 13, 460.0f).address, 14000);
    EXPECT_EQ(AscendingCorrelationPoint(6, 6, 13, 3.16f).filter2, 4);
    EXPECT_EQ(AscendingCorrelationPoint(6, 7, 13, 5.0f).filter2, 3);
    EXPECT_TRUE(AscendingCorrelationPoint(6, 0, 13, 1.0f).periodsByFrequency);
    EXPECT_EQ(AscendingCorrelationPoint(11, 0, 99, 1e-5f).waitMs, 1000);

    // A peak overload at index 4 marks the range reduced in 0.001-0.01 Hz, not in 0.01-0.1 Hz.
    for (int k : { 8, 9 }) {
        RangeState s;
        s.decade = k;
        s.range = 4;
        s.ascending = true;
        const RangeDecision d = DecideRange(s, RangeStage::Trial, 9.8f, -1.0f);
        EXPECT_EQ(d.next.range, 3) << k;
        EXPECT_EQ(d.next.rangeReduced, k == 9) << k;
    }
}
