// Impedance imaging and the impedance probe scan curve end to end: the document's run against the
// virtual instrument's probe, whose tip answers the sampled records with its solution resistance
// over the approach law in series with its double layer, on a real pseudo-terminal.
#include "engine/scanprobe/impedanceprobe.h"

#include "ProbeRunFixture.h"
#include "engine/runobserver.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The instrument's tip: 100 kOhm / I(L) at L = 2 (the default gap of 10 um over the 5 um tip),
// I the conductor and insulator laws mixed by the share of the disk (centre 50, 50 um, radius
// 25 um, a rim one tip radius wide) under the tip, in series with 100 pF.
double TipResistance(double x, double y)
{
    const double share = 0.5 * (1.0 + std::tanh((25.0 - std::hypot(x - 50.0, y - 50.0)) / 5.0));
    const double conductor = 0.3315 * std::exp(-1.0672 / 2) + 0.78377 / 2 + 0.68;
    const double insulator = 1.0 / (0.6553 * std::exp(-2.4035 / 2) + 1.5151 / 2 + 0.292);
    return 1e5 / (share * conductor + (1.0 - share) * insulator);
}

double TipReactance(double hz)
{
    return -1.0 / (2 * kPi * hz * 1e-10);
}

/// What the run's engine holds when it returns.
struct Measured
{
    std::vector<float> re;
    std::vector<float> im;
    std::vector<float> x;
    std::vector<float> y;
    int points = 0;
    int range = 0;
    float At(const std::vector<float>& image, int column, int row) const
    {
        return image[static_cast<std::size_t>(row) * CRunEngine::kImageSide + column];
    }
};

class ImpedanceProbe : public probetest::ProbeRun
{
protected:
    void SetUp() override
    {
        ProbeRun::SetUp();
        engine::SetRunObserver([this](const CRunEngine& e) {
            const std::size_t side = CRunEngine::kImageSide * CRunEngine::kImageSide;
            m_measured.re.assign(e.m_pImage1, e.m_pImage1 + side);
            m_measured.im.assign(e.m_pImage2, e.m_pImage2 + side);
            m_measured.points = e.m_iPointCount;
            m_measured.range = e.m_probeImp.range;
            const int n = std::max(0, 2 * e.m_iPointCount);
            m_measured.x.assign(e.m_pX, e.m_pX + n);
            m_measured.y.assign(e.m_pY, e.m_pY + n);
        });
    }
    void TearDown() override
    {
        engine::SetRunObserver({});
        ProbeRun::TearDown();
    }

    /// The probe over a disk with its piezo stages of 100 um, so that the tip stands where the
    /// host's piezo positions say.
    ectest::VirtualInstrument& StartProbe(std::vector<std::string> extra = {})
    {
        std::vector<std::string> options = { "--probe", "disk", "--piezo-range", "100" };
        options.insert(options.end(), extra.begin(), extra.end());
        return Start(options);
    }

    /// Impedance mode at hz, 50 mV rms, the range searched at every point.
    static std::unique_ptr<CEcDoc> ImpedanceDoc(int technique, float hz)
    {
        auto doc = MakeDoc(technique);
        CParamBlock& s = doc->m_setup;
        s.m_iSecmMode = 3;
        s.m_fFrequency = hz;
        s.m_fAmplitude = 0.05f;
        s.m_iAutoSens = 1;
        s.m_fIncrDist = 10;
        s.m_fIncrTime = 0.02f;
        return doc;
    }

    /// The sine frequencies the instrument logged for its sampled records, in order.
    std::vector<double> RecordFrequencies() const
    {
        std::vector<double> hz;
        for (const auto& e : m_vi->Events("frame"))
            if (e["code"] == 99 && e.contains("sine_hz"))
                hz.push_back(e["sine_hz"].get<double>());
        return hz;
    }

    Measured m_measured;
};

} // namespace

TEST(ImpedanceProbeBands, TableLengthsAndBands)
{
    // 10000 Hz after the factor and the rounding is 9995.12 Hz: 2000000 / 200; 1000 Hz (1000.98
    // Hz) is 500000 / 500.
    const auto t1 = engine::probe::NearestTableLength(9995.12f, 2e6f, 200, 399);
    EXPECT_EQ(t1.points, 200);
    EXPECT_FLOAT_EQ(t1.frequency, 10000.0f);
    const auto t2 = engine::probe::NearestTableLength(1000.98f, 5e5f, 200, 500);
    EXPECT_EQ(t2.points, 500);
    EXPECT_FLOAT_EQ(t2.frequency, 1000.0f);
    struct Case
    {
        float f;
        float band3Low;
        int band;
    };
    const Case cases[] = {
        { 999900.0f, 999.0f, 1 }, { 100000.02f, 999.0f, 1 }, { 99990.0f, 999.0f, 2 }, { 10000.01f, 999.0f, 3 },
        { 999.9f, 999.0f, 3 },    { 998.9f, 999.0f, 0 },     { 999.9f, 999.9f, 0 },   { 1000.0f, 999.9f, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::probe::ImpedanceBand(c.f, c.band3Low), c.band) << c.f;
}

TEST_F(ImpedanceProbe, ImageAt10000HzOverADiskGivesTheTipImpedance)
{
    // 8 x 2 pixels across the disk: pixel (c, r) at X = 10 + 10 (c + 1), Y = 40 + 10 (r + 1).
    auto& vi = StartProbe();
    g_fPiezoPos[1] = 40;
    auto doc = ImpedanceDoc(tech::SECM, 10000);
    doc->m_setup.m_fXDist = 80;
    doc->m_setup.m_fYDist = 20;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    EXPECT_EQ(doc->m_iRunFailed, 0);
    ASSERT_EQ(m_measured.re.size(), static_cast<std::size_t>(CRunEngine::kImageSide * CRunEngine::kImageSide));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(::testing::Message() << "pixel " << column << ", " << row);
            const double r = TipResistance(10 + 10 * (column + 1), 40 + 10 * (row + 1));
            EXPECT_NEAR(m_measured.At(m_measured.re, column, row), r, 0.02 * r);
            EXPECT_NEAR(m_measured.At(m_measured.im, column, row), TipReactance(10000), 0.02 * -TipReactance(10000));
        }
    }
    // The disk shows: its middle conducts, its outside hinders.
    EXPECT_LT(m_measured.At(m_measured.re, 3, 0), 0.7f * m_measured.At(m_measured.re, 7, 0));

    // One played table of N = 200 points, its 2 N + 4 bytes at once after it; every record at
    // 10000 Hz; the sine words 0, 0, 1, 5368, 0, 0, 0 last of all.
    const auto tables = ectest::FrameWords(vi, 43);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0][0], 200);
    const auto events = vi.Events();
    for (std::size_t k = 0; k + 1 < events.size(); ++k) {
        if (events[k]["event"] == "frame" && events[k]["code"] == 43) {
            ASSERT_EQ(events[k + 1]["event"], "raw");
            EXPECT_EQ(events[k + 1]["bytes"].size(), 404u);
        }
    }
    // The start measurement and each of the 16 pixels, a search and a final record each at least.
    const auto hz = RecordFrequencies();
    ASSERT_GE(hz.size(), 34u);
    for (double f : hz)
        EXPECT_NEAR(f, 10000.0, 0.01);
    const auto codes = ectest::FrameCodes(vi);
    const auto lastRecord = std::find(codes.rbegin(), codes.rend(), 99);
    const auto lastSine = std::find(codes.rbegin(), codes.rend(), 98);
    ASSERT_NE(lastSine, codes.rend());
    EXPECT_LT(lastSine, lastRecord);
    EXPECT_EQ(ectest::FrameWords(vi, 98).back(), (std::vector<int>{ 0, 0, 1, 5368, 0, 0, 0 }));
}

// 1000 Hz: the table of 500 points at 1000 Hz; 100000 Hz: the generator at 99900 Hz (band 2, no
// table), after the reference of the internal dummy cell at 100000 Hz. Band 2's record of 20 us
// samples holds 4.096 periods of the alias, so its spectrum leaks by a few per cent.
struct BandCase
{
    float set;
    int tablePoints;
    double measured;
    double tolerance; ///< of Z' and Z'' (relative)
};

class ImpedanceProbeBand
    : public ImpedanceProbe
    , public ::testing::WithParamInterface<BandCase>
{ };

TEST_P(ImpedanceProbeBand, MeasuresAtItsFrequency)
{
    const BandCase c = GetParam();
    auto& vi = StartProbe();
    auto doc = ImpedanceDoc(tech::SECM, c.set);
    doc->m_setup.m_fXDist = 20;
    doc->m_setup.m_fYDist = 20;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    const auto tables = ectest::FrameWords(vi, 43);
    if (c.tablePoints) {
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0][0], c.tablePoints);
    } else {
        EXPECT_TRUE(tables.empty());
    }
    // The start measurement and four pixels, each one or more records: the last five at the
    // measuring frequency.
    const auto hz = RecordFrequencies();
    ASSERT_GE(hz.size(), 5u);
    for (std::size_t k = hz.size() - 5; k < hz.size(); ++k)
        EXPECT_NEAR(hz[k], c.measured, c.measured * 1e-4);
    // Pixel (1, 1) at X = Y = 30 um.
    const double r = TipResistance(30, 30);
    const double x = TipReactance(c.measured);
    EXPECT_NEAR(m_measured.At(m_measured.re, 1, 1), r, c.tolerance * r);
    EXPECT_NEAR(m_measured.At(m_measured.im, 1, 1), x, c.tolerance * -x);
}

INSTANTIATE_TEST_SUITE_P(Bands,
                         ImpedanceProbeBand,
                         ::testing::Values(BandCase{ 1000, 500, 1000.0, 0.02 }, BandCase{ 100000, 0, 99900.0, 0.05 }));

TEST_F(ImpedanceProbe, FrequencyBelowTheBandsIsRefusedBeforeTheCellIsOn)
{
    auto& vi = StartProbe();
    auto doc = ImpedanceDoc(tech::SECM, 999);
    doc->m_setup.m_fXDist = 20;
    doc->m_setup.m_fYDist = 20;
    doc->RunExperiment(m_dc);
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{ "Frequency must be above 999.1 Hz in this probe mode." }));
    const auto codes = ectest::FrameCodes(vi);
    for (int code : { 2, 36, 99, 43, 133 })
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
}

TEST_F(ImpedanceProbe, WithheldTableAcknowledgementFailsTheLinkWithinSeconds)
{
    StartProbe({ "--fault", "no-table-ack" });
    auto doc = ImpedanceDoc(tech::SECM, 10000);
    doc->m_setup.m_fXDist = 20;
    doc->m_setup.m_fYDist = 20;
    const std::int64_t start = plat::MonotonicMs();
    doc->RunExperiment(m_dc);
    EXPECT_LT(plat::MonotonicMs() - start, 15000);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ "Link failed." }));
    EXPECT_NE(doc->m_iRunFailed, 0);
}

TEST_F(ImpedanceProbe, ScanCurveGivesZRealThenZImaginaryOverTheSameX)
{
    // Three points along X from the piezo's 10 um, at Y = 10 um beside the disk.
    auto& vi = StartProbe();
    (void)vi;
    auto doc = ImpedanceDoc(tech::PSC, 10000);
    doc->m_setup.m_iScanDirection = 0;
    doc->m_setup.m_fXDist = 30;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(m_measured.points, 3);
    ASSERT_EQ(m_measured.x.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(m_measured.x[k], 10.0f * (k + 1));
        EXPECT_FLOAT_EQ(m_measured.x[3 + k], m_measured.x[k]);
        const double r = TipResistance(10 + 10 * (k + 1), 10);
        EXPECT_NEAR(m_measured.y[k], r, 0.02 * r);
        EXPECT_NEAR(m_measured.y[3 + k], TipReactance(10000), 0.02 * -TipReactance(10000));
    }
}

TEST_F(ImpedanceProbe, ManualSensitivityAboveTheBandsHighestRangeIsKept)
{
    // 1e-6 A/V (range index 6) without AutoSens at 30000 Hz, band 2, whose highest range is 5 at
    // the start and 6 at the points: the searches of the image's start measurement and of the
    // curve's start and points measure at the user's range and, with 20 mV and no overload,
    // leave it there.
    for (int technique : { tech::SECM, tech::PSC }) {
        SCOPED_TRACE(technique);
        StartProbe();
        auto doc = ImpedanceDoc(technique, 30000);
        doc->m_setup.m_iAutoSens = 0;
        doc->m_setup.m_fAmplitude = 0.02f;
        doc->m_setup.m_iScanDirection = 0;
        doc->m_setup.m_fXDist = 20;
        doc->m_setup.m_fYDist = 20;
        m_dc.m_texts.clear();
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_EQ(m_measured.range, 6);
        if (technique == tech::PSC) {
            std::size_t lines = 0;
            for (const std::string& t : m_dc.m_texts) {
                if (t.rfind("X=", 0) == 0) {
                    ++lines;
                    EXPECT_NE(t.find("ManuSens=1e-006"), std::string::npos) << t;
                }
            }
            EXPECT_EQ(lines, 2u);
        }
    }
}
