// Impedance at one frequency against time and against potential end to end against the virtual
// instrument on a real pseudo-terminal: the points' times and potentials, a resistor's and the
// redox cell's |Z| and phase, a cell without an a.c. response, the refusal of a potential run that
// would never end; and the working interval and band of a frequency.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "engine/impedance/traceplan.h"
#include "engine/runobserver.h"
#include "platform/clock.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kImpt = 17;
constexpr int kImpe = 28;

const std::vector<std::string> kResistor = { "--cell", "resistor", "--r", "1000" };

class ImpTraceRun : public runtest::DocumentRunTest
{
protected:
    static std::unique_ptr<CEcDoc> MakeDoc(int technique)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fFrequency = 1000.0f;
        s.m_fAmplitude = 0.005f;
        s.m_fQuietTime = 0;
        s.m_iAutoSens = 1;
        return doc;
    }

    // Every point a 1000 ohm resistor within 1 % and 0 degrees within 1 degree.
    static void ExpectResistor(const CEcDoc& doc)
    {
        const int n = doc.m_data.m_iPointCount;
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(doc.m_pRawX[n + k], doc.m_pRawX[k]);
            const std::complex<double> z(doc.m_pRawY[k], doc.m_pRawY[n + k]);
            EXPECT_NEAR(std::abs(z), 1000.0, 10.0);
            EXPECT_NEAR(std::arg(z) * 180 / M_PI, 0.0, 1.0);
        }
    }

    NullDC m_dc;
};

} // namespace

TEST_F(ImpTraceRun, AgainstTimeTakesThePointsOnTheirIntervals)
{
    VirtualInstrument vi(kResistor);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(kImpt);
    doc->m_setup.m_fRunTime = 10.0f;
    doc->m_setup.m_fSampleInterval = 2.0f;
    const std::int64_t start = plat::MonotonicMs();
    doc->RunExperiment(m_dc);
    EXPECT_LT(plat::MonotonicMs() - start, 60000);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    // The first point at once, point k no earlier than (k + 1) x 2 s; the run ends with the point
    // at 10 s.
    ASSERT_EQ(doc->m_data.m_iPointCount, 5);
    EXPECT_LT(doc->m_pRawX[0], 2.0f);
    for (int k = 1; k < 5; ++k)
        EXPECT_GE(doc->m_pRawX[k], 2.0f * (k + 1)) << k;
    EXPECT_LT(doc->m_pRawX[4], 12.0f);
    ExpectResistor(*doc);
}

TEST_F(ImpTraceRun, AgainstPotentialStepsToFinalEAndRefusesNoStep)
{
    VirtualInstrument vi(kResistor);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(kImpe);
    doc->m_setup.m_fInitE = 0.5f;
    doc->m_setup.m_fFinalE = 0.0f;
    doc->m_setup.m_fIncrE = 0.1f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(doc->m_pRawX[k], 0.5f - 0.1f * k, 1e-4f) << k;
    ExpectResistor(*doc);

    // From a potential to itself the run would step without end: refused before it measures.
    auto same = MakeDoc(kImpe);
    same->m_setup.m_fInitE = same->m_setup.m_fFinalE = 0.2f;
    same->m_setup.m_fIncrE = 0.1f;
    same->RunExperiment(m_dc);
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().caption, "Error");
    EXPECT_EQ(same->m_data.m_iPointCount, 0);
}

TEST_F(ImpTraceRun, ThePlayedTableExcitesTheFrequencyMeasured)
{
    VirtualInstrument vi(kResistor);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // 1-10 kHz plays a table on the grid of a clock: 4995 Hz moves to 1e6 / 200 = 5000 Hz and
    // 2495 Hz to 5e5 / 200 = 2500 Hz, the edges of the faster clocks' bands; the records are
    // excited at that frequency all the same.
    struct Case
    {
        float entered, measured;
    };
    for (const Case c : { Case{ 4995.0f, 5000.0f }, Case{ 2495.0f, 2500.0f }, Case{ 7000.0f, 2e6f / 286 } }) {
        SCOPED_TRACE(c.entered);
        const std::size_t seen = vi.Events("frame").size();
        auto doc = MakeDoc(kImpe);
        doc->m_setup.m_fFrequency = c.entered;
        doc->m_setup.m_fInitE = 0.1f;
        doc->m_setup.m_fFinalE = 0.0f;
        doc->m_setup.m_fIncrE = 0.1f;
        doc->RunExperiment(m_dc);
        EXPECT_EQ(doc->m_data.m_iPointCount, 2);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fFrequency, c.measured);
        const auto frames = vi.Events("frame");
        std::vector<double> excited;
        for (std::size_t k = seen; k < frames.size(); ++k) {
            if (ectest::EventInt(frames[k], "code") == 99)
                excited.push_back(frames[k]["sine_hz"].get<double>());
        }
        ASSERT_FALSE(excited.empty());
        for (double hz : excited)
            ASSERT_NEAR(hz, c.measured, 0.5);
    }
}

TEST_F(ImpTraceRun, TheRedoxCellAnswersWithItsImpedanceAndAnOpenOneFailsTheRun)
{
    // At its formal potential and 100 Hz the redox cell reads about 3.1 kOhm at -44 degrees on
    // the correlation road. A cell without an a.c. response (the source behind a resistor
    // answers the sine as an open circuit) fails the run, said once on the status line and in
    // the log; its points are kept, as numbers.
    struct Case
    {
        const char* what;
        std::vector<std::string> cell;
        float frequency;
        bool answers;
    };
    const Case cases[] = {
        { "redox, correlation road", { "--cell", "redox" }, 100.0f, true },
        { "open, correlation road", { "--cell", "ocp" }, 100.0f, false },
        { "open, sampled road", { "--cell", "ocp" }, 5000.0f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.cell);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Connect(vi);
        auto doc = MakeDoc(kImpt);
        doc->m_setup.m_fInitE = 0.2f;
        doc->m_setup.m_fFrequency = c.frequency;
        doc->m_setup.m_fRunTime = 3.0f;
        doc->m_setup.m_fSampleInterval = 1.0f;
        std::vector<std::string> warnings;
        plat::SetLogTap([&](plat::LogLevel level, const std::string& message) {
            if (level == plat::LogLevel::Warning)
                warnings.push_back(message);
        });
        std::vector<RunNotice> notices;
        engine::SetRunObserver([&](const CRunEngine& e) { notices = e.RunNotices(); });
        doc->RunExperiment(m_dc);
        engine::SetRunObserver({});
        plat::SetLogTap({});
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(doc->m_iRunFailed, c.answers ? 0 : 1);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_GE(n, 2);
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            const std::complex<double> z(doc->m_pRawY[k], doc->m_pRawY[n + k]);
            ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag()));
            if (c.answers) {
                EXPECT_NEAR(std::abs(z), 3100.0, 100.0);
                EXPECT_NEAR(std::arg(z) * 180 / M_PI, -44.3, 1.5);
            }
        }
        if (c.answers) {
            EXPECT_TRUE(notices.empty());
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].text, "No a.c. current: the cell did not answer the sine at any point.");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("none of its " + std::to_string(n) + " points"), std::string::npos)
                << warnings[0];
        }
    }
}

TEST(ImpTracePlan, IntervalKeepsThePointsWithinHalfTheBuffer)
{
    struct Case
    {
        float runTime, interval;
        int half;
        float expected;
    };
    // 500000 s in 8192 points: the interval rounded to nearest (61 s) would take 8197 points.
    const Case cases[] = {
        { 10, 2, 8192, 2 }, { 500000, 1, 8192, 62 }, { 100, 1, 101, 1 }, { 100, 1, 100, 2 }, { 5, 0.2f, 8192, 1 },
    };
    for (const Case& c : cases) {
        const float si = engine::imp::TraceSampleInterval(c.runTime, c.interval, c.half);
        EXPECT_EQ(si, c.expected) << c.runTime << " " << c.half;
        EXPECT_LE(std::ceil(c.runTime / si), c.half);
    }
}

TEST(ImpTracePlan, BandOfAFrequency)
{
    struct Case
    {
        float f;
        int band, highest, firstBias;
    };
    const Case cases[] = {
        { 2e6f, 0, 4, 4 },    { 1000100, 1, 4, 4 }, { 50000, 2, 5, 4 }, { 10000, 3, 6, 4 },   { 1000.05f, 4, 7, 4 },
        { 1000, 4, 7, 4 },    { 50, 5, 8, 3 },      { 5, 6, 9, 3 },     { 0.5f, 7, 10, 2 },   { 0.05f, 8, 11, 2 },
        { 0.005f, 9, 12, 1 }, { 0.0005f, 10, 12, 1 }, { 0.0001f, 11, 12, 1 },
    };
    for (const Case& c : cases) {
        const engine::imp::TraceBand b = engine::imp::TraceBandFor(c.f);
        EXPECT_EQ(b.band, c.band) << c.f;
        EXPECT_EQ(b.highestRange, c.highest) << c.f;
        EXPECT_EQ(b.firstBias, c.firstBias) << c.f;
    }
}

TEST_F(ImpTraceRun, EachRoadMeasuresTheResistor)
{
    VirtualInstrument vi(kResistor);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    // Correlation sums at the top of band 4 on an instrument that holds the sine tables of
    // another amplitude (played, they would clip the 5 mV run's potential channel: 212 ohm);
    // sampled records above 10 kHz (with the one-point reference) and correlation sums below.
    struct Case
    {
        float frequency, amplitude;
    };
    for (const Case c :
         { Case{ 500.0f, 0.5f }, Case{ 1000.05f, 0.005f }, Case{ 50000.0f, 0.005f }, Case{ 20.0f, 0.005f } }) {
        SCOPED_TRACE(c.frequency);
        m_ui.Reset();
        auto doc = MakeDoc(kImpe);
        doc->m_setup.m_fFrequency = c.frequency;
        doc->m_setup.m_fAmplitude = c.amplitude;
        doc->m_setup.m_fInitE = 0.1f;
        doc->m_setup.m_fFinalE = 0.0f;
        doc->m_setup.m_fIncrE = 0.1f;
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(doc->m_data.m_iPointCount, 2);
        ExpectResistor(*doc);
    }
}
