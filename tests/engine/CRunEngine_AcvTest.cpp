// A.C. and second-harmonic A.C. voltammetry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal. The three curves on the redox couple, the sine table kept
// in the instrument between runs, and the table each run uploads by technique, frequency and
// scan direction.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

using ectest::kQueryAmplitude;
using ectest::VirtualInstrument;

constexpr int kAcv = 9;
constexpr int kShacv = 10;
constexpr int kUploadTable = 23;

struct AcvSetup
{
    int technique = kAcv;
    float initE = 0;
    float finalE = 0.4f;
    float incrE = 0.01f;
    float amplitude = 0.005f;
    float frequency = 200;
    float samplePeriod = 0.11f;
    int sensitivityIndex = 4; // 1e-5 A/V
};

class AcvRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(const AcvSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = c.initE;
        s.m_fFinalE = c.finalE;
        s.m_fIncrE = c.incrE;
        s.m_fAmplitude = c.amplitude;
        s.m_fFrequency = c.frequency;
        s.m_fPulsePeriod = c.samplePeriod;
        s.m_fQuietTime = 0;
        s.m_iAutoSens = 0;
        s.m_iBias = 0;
        s.m_iSensitivity = c.sensitivityIndex;
        s.m_fSensitivity = std::pow(10.0f, -static_cast<float>(c.sensitivityIndex + 1));
        g_iCathodicPositive = 0;
        return doc;
    }

    /// Fourier-transform A.C. voltammetry from 0 to 0.4 V under 50 mV at 50 Hz, 64 samples a
    /// sine period.
    static std::unique_ptr<CEcDoc> MakeFtacvDoc(float totalPoints, float segments)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, 41, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0;
        s.m_fFinalE = 0.4f;
        s.m_fAmplitude = 0.05f;
        s.m_fFrequency = 50;
        s.m_fRunTime = 64;
        s.m_fTotalPoints = totalPoints;
        s.m_fSegments = s.m_fSegments2 = segments;
        s.m_fQuietTime = 0;
        s.m_iAutoSens = 0;
        s.m_iSensitivity = 4;
        s.m_fSensitivity = 1e-5f;
        return doc;
    }

    /// The words of each table header the instrument logged (length, address, amplitude code).
    static std::vector<std::vector<int>> Uploads(const VirtualInstrument& vi)
    {
        return ectest::FrameWords(vi, kUploadTable);
    }

    plat::RecordingDC m_dc{ 640, 480 };
};

// A device context that presses Stop when it draws the n-th status line that begins with
// `prefix`: between the point's reading and the loop's own stop test, so that the loop, not a
// reader, sees it.
class StopAtStatusDC : public runtest::NullDC
{
public:
    StopAtStatusDC(std::string prefix, int n)
        : m_prefix(std::move(prefix))
        , m_n(n)
    { }

protected:
    void DoTextOut(plat::Point p, std::string_view text) override
    {
        NullDC::DoTextOut(p, text);
        if (text.rfind(m_prefix, 0) == 0 && ++m_seen == m_n)
            g_iStopRun = 1;
    }

private:
    std::string m_prefix;
    int m_n = 0;
    int m_seen = 0;
};

bool DrewText(const plat::RecordingDC& dc, const std::string& text)
{
    for (const std::string& line : dc.Log()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The redox couple's A.C. current peaks at its formal potential (0.2 V): three curves of the
// magnitude, the in-phase and the quadrature current on the same potentials. A second run with
// the same amplitude and direction finds the table in the instrument and sends none.
TEST_F(AcvRun, MagnitudePeaksAtE0AndTheTableStaysInTheInstrument)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(AcvSetup{});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 40);
    int peak = 0;
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.01 * (k + 1), 1e-5) << k;
        // The in-phase and quadrature curves follow with the same potentials.
        ASSERT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]);
        ASSERT_EQ(doc->m_pRawX[2 * n + k], doc->m_pRawX[k]);
        const float i = doc->m_pRawY[n + k];
        const float q = doc->m_pRawY[2 * n + k];
        ASSERT_NEAR(doc->m_pRawY[k], std::sqrt(i * i + q * q), 1e-3 * std::fabs(doc->m_pRawY[k]) + 1e-12) << k;
        if (doc->m_pRawY[k] > doc->m_pRawY[peak])
            peak = k;
    }
    EXPECT_NEAR(doc->m_pRawX[peak], 0.2, 0.010);
    // Well above the ends of the window; the diffusion response leads by 45 degrees.
    EXPECT_GT(doc->m_pRawY[peak], 10 * doc->m_pRawY[0]);
    EXPECT_NEAR(std::fabs(doc->m_pRawY[n + peak]), std::fabs(doc->m_pRawY[2 * n + peak]),
                0.05 * doc->m_pRawY[peak]);
    // The first run finds no table: 500 words a period and 100 more, then the four-word tail.
    ASSERT_EQ(ectest::FrameWords(vi, kQueryAmplitude).size(), 1u);
    const auto first = Uploads(vi);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0][0], 600);
    EXPECT_EQ(first[0][2], 50); // 5 mV in 0.1 mV
    EXPECT_EQ(first[1][0], 4);
    EXPECT_EQ(first[1][1], 32766);
    EXPECT_TRUE(DrewText(m_dc, "Transmitting..."));

    m_dc.ClearLog();
    AcvSetup shorter;
    shorter.finalE = 0.1f;
    auto again = MakeDoc(shorter);
    again->RunExperiment(m_dc);
    EXPECT_EQ(again->m_data.m_iPointCount, 10);
    EXPECT_EQ(ectest::FrameWords(vi, kQueryAmplitude).size(), 2u);
    EXPECT_EQ(Uploads(vi).size(), 2u);
    EXPECT_FALSE(DrewText(m_dc, "Transmitting..."));
}

// Auto Sensitivity Scale on an RC cell: the gain climbs from index 3 until the signal fills the
// converter (each step a byte 1 and the switch byte, the point read again), and the magnitude is
// the fundamental's 2 / pi x |Y| x amplitude whatever gain it was read at.
TEST_F(AcvRun, GainSearchFindsTheRangeOfTheSignal)
{
    VirtualInstrument vi({ "--cell", "rc", "--speed", "20" });
    Connect(vi);
    AcvSetup setup;
    setup.finalE = 0.03f;
    auto doc = MakeDoc(setup);
    doc->m_setup.m_iAutoSens = 1;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    const double w = 2 * 3.14159265358979 * 200;
    const std::complex<double> z = 100.0 + 1000.0 / std::complex<double>(1.0, w * 1000 * 1e-6);
    const double expected = 2 / 3.14159265358979 * 0.005 / std::abs(z);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(doc->m_pRawY[k], expected, 0.02 * expected) << k;
    // Gain changes went out as a byte 1 and the switch byte, then the acceptance.
    int changes = 0;
    for (const auto& e : vi.Events("raw")) {
        const auto bytes = e["bytes"].get<std::vector<int>>();
        changes += bytes.size() == 1 && bytes[0] == 1 ? 1 : 0;
    }
    EXPECT_GE(changes, 1);
}

// The instrument names only the amplitude code of the table it holds, which a table of another
// length or technique can share: the run after such a table sends its own, so that the instrument
// plays the sine the run asks for (its peak a quarter period in, as the instrument logs it at the
// start) and the current is that of a run after a fresh upload.
TEST_F(AcvRun, ATableOfAnotherLengthOrTechniqueIsSentAgain)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CEcDoc>()> first;
        std::function<std::unique_ptr<CEcDoc>()> second;
        int startCode;
        double peak;
    };
    AcvSetup at50;
    at50.initE = 0.2f;
    at50.finalE = 0.3f;
    at50.amplitude = 0.01f;
    at50.frequency = 50;
    AcvSetup at200 = at50;
    at200.frequency = 200;
    AcvSetup second = at200;
    second.technique = kShacv;
    // 55 mV in 0.1 mV is the code of 50 mV in the Fourier-transform run's units.
    AcvSetup coded = at50;
    coded.amplitude = 0.055f;
    const Case cases[] = {
        { "200 Hz after 50 Hz", [&] { return MakeDoc(at50); }, [&] { return MakeDoc(at200); }, 24, 0.01 },
        { "second harmonic after the fundamental",
          [&] { return MakeDoc(at200); },
          [&] { return MakeDoc(second); },
          24,
          0.01 },
        { "Fourier-transform after a table of its code",
          [&] { return MakeDoc(coded); },
          [&] { return MakeFtacvDoc(8192, 1); },
          21,
          0.05 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
        Connect(vi);
        auto before = c.first();
        before->RunExperiment(m_dc);
        const std::size_t uploads = Uploads(vi).size();
        auto after = c.second();
        after->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(Uploads(vi).size(), uploads + 2);
        double peak = 0;
        for (const auto& e : vi.Events("frame")) {
            if (e["code"] == c.startCode)
                peak = e.value("peak_v", 0.0);
        }
        EXPECT_NEAR(peak, c.peak, 1e-4);
        if (c.startCode != 24) {
            g_hComPort.Close();
            g_iLinkOk = 0;
            continue;
        }
        // The current at 0.24 V, against the same run on an instrument that held no table.
        const int n = after->m_data.m_iPointCount;
        ASSERT_EQ(n, 10);
        g_hComPort.Close();
        g_iLinkOk = 0;
        VirtualInstrument fresh({ "--cell", "redox", "--speed", "20" });
        Connect(fresh);
        auto alone = c.second();
        alone->RunExperiment(m_dc);
        ASSERT_EQ(alone->m_data.m_iPointCount, n);
        EXPECT_NEAR(after->m_pRawY[3], alone->m_pRawY[3], 0.05 * std::fabs(alone->m_pRawY[3]));
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

struct TableCase
{
    const char* what;
    AcvSetup setup;
    int words;
    int amplitudeCode;
    int fastTick; ///< slot 294 of the start frame
};

class AcvTables
    : public AcvRun
    , public ::testing::WithParamInterface<TableCase>
{ };

// The table by technique and frequency, and the negated amplitude of a descending scan (its
// code kept as the signed word the instrument answers with). The timer of the start frame makes
// the sine the run asks for: at 5000 Hz on 500 words and 2500 Hz on 1000 the table's tick is
// exactly 0.4 us, which the timer takes as it is (40 ticks of 10 ns), not five times over; above
// 5000 Hz it takes five ticks, and the table five words a tick.
TEST_P(AcvTables, UploadsTheTableOfTheRun)
{
    const TableCase& c = GetParam();
    VirtualInstrument vi({ "--r", "100000", "--speed", "20" });
    Connect(vi);
    auto doc = MakeDoc(c.setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_data.m_iPointCount, 3);
    const auto starts = vi.Events("frame");
    const auto start = std::find_if(starts.begin(), starts.end(), [](const auto& e) { return e["code"] == 24; });
    ASSERT_NE(start, starts.end());
    // The instrument plays the table at the frequency the run keeps: from 100 Hz up the one the
    // timer makes, below as typed (within the timer's 10 ns). Word 31 of the start block is slot
    // 294.
    const double hz = doc->m_data.m_fFrequency;
    EXPECT_NEAR(hz, c.setup.frequency, 0.01 * c.setup.frequency);
    EXPECT_NEAR((*start)["sine_hz"].get<double>(), hz, 1e-3 * hz);
    EXPECT_EQ((*start)["words"][31].get<int>(), c.fastTick);
    const auto uploads = Uploads(vi);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0][0], c.words + 100);
    EXPECT_EQ(static_cast<std::int16_t>(uploads[0][2]), c.amplitudeCode);
    // The table's first quarter rises (or falls) to the signed amplitude on the fine DAC.
    const auto raws = vi.Events("raw");
    ASSERT_FALSE(raws.empty());
    const auto bytes = raws.front()["bytes"].get<std::vector<int>>();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(2 * (c.words + 100)));
    const int quarter = c.words / 4;
    const int word = bytes[2 * quarter] | (bytes[2 * quarter + 1] << 8);
    EXPECT_EQ(word > 32768, c.amplitudeCode > 0);

    // The same amplitude the other way needs the table again.
    AcvSetup reversed = c.setup;
    std::swap(reversed.initE, reversed.finalE);
    auto back = MakeDoc(reversed);
    back->RunExperiment(m_dc);
    EXPECT_EQ(Uploads(vi).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables,
    AcvTables,
    ::testing::Values(
        TableCase{ "second_harmonic_60hz", { kShacv, 0, 0.03f, 0.01f, 0.01f, 60, 0.2f }, 1000, 100, 0 },
        TableCase{ "second_harmonic_40hz", { kShacv, 0, 0.03f, 0.01f, 0.01f, 40, 0.2f }, 5000, 100, 0 },
        TableCase{ "descending", { kAcv, 0.03f, 0, 0.01f, 0.01f, 200, 0.11f }, 500, -99, 0 },
        TableCase{ "fundamental_5000hz", { kAcv, 0, 0.03f, 0.01f, 0.01f, 5000, 0.11f }, 500, 100, 1 },
        TableCase{ "second_harmonic_2500hz", { kShacv, 0, 0.03f, 0.01f, 0.01f, 2500, 0.11f }, 1000, 100, 1 },
        TableCase{
            "fundamental_6000hz_five_words_a_tick", { kAcv, 0, 0.03f, 0.01f, 0.01f, 6000, 0.11f }, 500, 100, 0 }),
    [](const auto& info) { return std::string(info.param.what); });

// Fourier-transform A.C. voltammetry of 65536 samples in two segments, 64 a sine period: 512 sine
// periods a segment in slot 268, the 612-word table on the fine DAC, the ramp up and back on the
// potentials, and the record shown in the harmonic plot types of the presentation.
TEST_F(AcvRun, FourierTransformRunShowsItsHarmonics)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
    Connect(vi);
    auto doc = MakeFtacvDoc(65536, 2);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 21);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][18], 512); // slot 268
    EXPECT_EQ(starts[0][15] | (starts[0][16] << 16), 65536);
    const auto uploads = Uploads(vi);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0][0], 612);
    EXPECT_EQ(uploads[1][1], 65535);
    ASSERT_EQ(doc->m_data.m_iPointCount, 65536);
    // Up by O = 0.4 x 2 / 65536 a sample to the turn, then back from Final E.
    const double o = 0.4 * 2 / 65536;
    EXPECT_NEAR(doc->m_pRawX[32768], 32768 * o, 1e-4);
    EXPECT_NEAR(doc->m_pRawX[32769], 0.4 - o, 1e-4);
    EXPECT_NEAR(doc->m_pRawX[65535], 0.4 - 32767 * o, 1e-4);
    // The status shows the point's time, not its potential.
    EXPECT_TRUE(DrewText(m_dc, "time=1.2800e+000  E = +0.050V"));

    // The 1st harmonic's amplitude a period peaks near E0 in the first segment; the 2nd harmonic
    // of the record is there as well.
    doc->m_setup.m_iPlotData = doc->m_data.m_iPlotData = 4;
    doc->PrepareDisplayData();
    const int periods = doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst;
    ASSERT_EQ(periods, 1024);
    int peak = 0;
    for (int q = 0; q < 512; ++q) {
        if (doc->m_pDispY[q] > doc->m_pDispY[peak])
            peak = q;
    }
    EXPECT_NEAR(doc->m_pDispX[peak], 0.2, 0.02);
    EXPECT_GT(doc->m_pDispY[peak], 5 * doc->m_pDispY[10]);
    doc->m_setup.m_iPlotData = doc->m_data.m_iPlotData = 6;
    doc->PrepareDisplayData();
    EXPECT_EQ(doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst, 1024);
    EXPECT_GT(doc->m_pDispY[peak - 20], 0.0f);
}

// Stop between two points: the loop's stop test sends its ESC pair, and the run's closing ESC
// pair follows it, for A.C. and for Fourier-transform A.C. voltammetry alike. The points read so
// far stay.
TEST_F(AcvRun, StopBetweenPointsIsFollowedByTheClosingEscPair)
{
    struct Case
    {
        const char* what;
        int technique;
        const char* status;
    };
    for (const Case c : { Case{ "ftacv", 41, "time=" }, Case{ "acv", kAcv, "E = " } }) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
        Connect(vi);
        auto doc = c.technique == kAcv ? MakeDoc(AcvSetup{}) : MakeFtacvDoc(8192, 1);
        StopAtStatusDC dc(c.status, 5);
        doc->RunExperiment(dc);
        EXPECT_EQ(doc->m_data.m_iPointCount, 5);
        // A.C. voltammetry's byte 0 after each point comes before; the stop test's pair, then
        // the closing pair, end the bytes.
        ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) {
            const auto bytes = ectest::ControlByteValues(vi);
            return std::count(bytes.begin(), bytes.end(), 27) >= 4;
        }));
        const auto bytes = ectest::ControlByteValues(vi);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 27), 4);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::vector<int>(bytes.end() - 4, bytes.end()), (std::vector<int>{ 27, 27, 27, 27 }));
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}
