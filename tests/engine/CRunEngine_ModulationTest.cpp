// Hydrodynamic modulation voltammetry and the displacement transducer: their tables and the
// transducer's reading plan as tables of cases; both runs end to end against the virtual
// instrument on a real pseudo-terminal (the rate table decoded by the instrument, the modulated
// current of a resistor, the readout's points stamped at the instrument's 0.1 s, Stop).
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/voltammetry/modulationtables.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::NullDC;

constexpr int kHmv = 13;
constexpr int kLvdt = 40;
constexpr int kStartHmv = 51;
constexpr float kDacScale = 1.02564f;

double WordRpm(int word)
{
    return (word - 32768.0) * 10000.0 * kDacScale / 32767.0;
}

TEST(ModulationTables, RateTableSwingsInTheSquareRoot)
{
    // 2500 rpm with 400 rpm of modulation: (50 +- 20)^2, from 900 to 4900 rpm.
    const auto swing = engine::RotationTable(2500, 400, kDacScale);
    const auto [low, high] = std::minmax_element(swing.begin(), swing.end());
    EXPECT_NEAR(WordRpm(*low), 900, 0.5);
    EXPECT_NEAR(WordRpm(*high), 4900, 0.5);
    // The first word is one tick past the period's start, the fastest a quarter period in.
    EXPECT_NEAR(WordRpm(swing[0]), std::pow(50 + 20 * std::sin(2 * M_PI / 200), 2), 0.5);
    EXPECT_EQ(high - swing.begin(), 49);
    // Without modulation every word is the rate's.
    const auto steady = engine::RotationTable(2500, 0, kDacScale);
    EXPECT_TRUE(std::all_of(steady.begin(), steady.end(), [&](std::uint16_t w) { return w == steady[0]; }));
    EXPECT_EQ(steady[0], static_cast<int>(2500 * 32767.0 / 10000 / kDacScale + 32768 + 0.001));
    // 10 Hz: a tick of 0.5 ms holds 245 conversions of 2 us.
    EXPECT_EQ(engine::SamplesPerTick(1.0 / 10 / 200, 2e-6), 245);
    EXPECT_EQ(engine::SamplesPerTick(1.0 / 1000 / 200, 2e-6), 1);
}

TEST(ModulationTables, ExcitationAndReadingPlan)
{
    const auto table = engine::ExcitationTable();
    EXPECT_EQ(table[0], 32768);
    EXPECT_EQ(table[100], 655); // 32768 - 4.9 V in steps of 5/32768 V
    EXPECT_EQ(table[300], 64880);

    struct Case
    {
        float interval, runTime;
        int maxPoints;
        int readings;
        double step;
        int points;
    };
    const Case cases[] = {
        { 0.1f, 10, 1000, 1, 0.1, 100 }, { 0.25f, 1, 1000, 2, 0.2, 5 }, // whole readings averaged
        { 0.01f, 1, 1000, 1, 0.1, 10 },                                 // the instrument reads no faster
        { 0, 1, 1000, 1, 0.1, 10 },      { 0.1f, 10, 40, 1, 0.1, 40 },  // the buffers' half
        { 0.1f, -1, 1000, 1, 0.1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        const engine::TransducerPlan plan = engine::PlanTransducer(c.interval, c.runTime, c.maxPoints);
        EXPECT_EQ(plan.readingsPerPoint, c.readings);
        EXPECT_NEAR(plan.interval, c.step, 1e-12);
        EXPECT_EQ(plan.points, c.points);
    }
}

class ModulationRun : public runtest::DocumentRunTest
{
protected:
    std::unique_ptr<CEcDoc> MakeHmv(float amplitudeRpm)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kHmv, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0.1f;
        s.m_fFinalE = 0.5f;
        s.m_fIncrE = 0.1f;
        s.m_fRdeRate = 2500;
        s.m_fAmplitude = amplitudeRpm;
        s.m_fFrequency = 5;
        s.m_fSegments = s.m_fSegments2 = 1;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 4;
        s.m_fSensitivity = 1e-5f;
        g_iCathodicPositive = 1;
        return doc;
    }

    std::unique_ptr<CEcDoc> MakeLvdt(float interval, float runTime)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, kLvdt, 0, 0);
        doc->m_setup.m_fPulsePeriod = interval;
        doc->m_setup.m_fRunTime = runTime;
        return doc;
    }

    NullDC m_dc;
};

TEST_F(ModulationRun, ModulatedCurrentIsHalfTheFastLessTheSlowHalf)
{
    // On 100 kOhm the instrument's disk carries the current of 1000 rpm times the square root of
    // the rate over 1000 rpm: half the difference of the halves' means is 0.4026 of E / R.
    struct Case
    {
        float amplitude;
        double factor;
        double rpmLow, rpmHigh;
    };
    for (const Case& c : { Case{ 400, 0.40260, 900, 4900 }, Case{ 0, 0, 2500, 2500 } }) {
        SCOPED_TRACE(c.amplitude);
        VirtualInstrument vi({ "--cell", "resistor", "--r", "1e5", "--speed", "10" });
        Connect(vi);
        auto doc = MakeHmv(c.amplitude);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        // The table went before the start, acknowledged; the instrument read it back as rates.
        const auto raws = vi.Events("raw");
        ASSERT_EQ(raws.size(), 1u);
        EXPECT_NEAR(raws[0]["rpm_low"].get<double>(), c.rpmLow, 0.5);
        EXPECT_NEAR(raws[0]["rpm_high"].get<double>(), c.rpmHigh, 0.5);
        const auto starts = ectest::FrameWords(vi, kStartHmv);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0][15], 4);   // points
        EXPECT_EQ(starts[0][17], 1);   // cycles a point
        EXPECT_EQ(starts[0][21], 495); // conversions a tick of 1 ms
        ASSERT_EQ(doc->m_data.m_iPointCount, 4);
        for (int k = 0; k < 4; ++k) {
            const double e = 0.2 + 0.1 * k;
            EXPECT_NEAR(doc->m_pRawX[k], e, 1e-5) << k;
            EXPECT_NEAR(std::fabs(doc->m_pRawY[k]), e / 1e5 * c.factor, 2e-3 * e / 1e5) << k;
        }
        // No ESC of its own; the end of the run stops the rotator.
        EXPECT_EQ(ectest::ControlByteValues(vi), std::vector<int>{});
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(ModulationRun, DisplacementPointsAtTheInstrumentsReadings)
{
    // The core moves 50 um/s: the first point is the reference, the last 9.9 s later.
    VirtualInstrument vi({ "--core-speed", "50", "--speed", "10" });
    Connect(vi);
    auto doc = MakeLvdt(0.1f, 10);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 100);
    EXPECT_NEAR(doc->m_pRawX[0], 0.1, 1e-6);
    EXPECT_NEAR(doc->m_pRawX[n - 1], 10.0, 1e-5);
    EXPECT_EQ(doc->m_pRawY[0], 0.0f);
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawY[k], 50 * 0.1 * k, 0.05) << k;
        // V0 behind the distances, at the same times.
        ASSERT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]);
        ASSERT_NEAR(doc->m_pRawY[n + k], (1000 + 50 * 0.1 * (k + 1)) / 20120.0, 2e-6) << k;
    }
    // Command 1 with its table (4.9 V peak), command 3 the start, the ESC pair at the end.
    const auto raws = vi.Events("raw");
    ASSERT_EQ(raws.size(), 1u);
    EXPECT_NEAR(raws[0]["peak_v"].get<double>(), 4.9, 1e-3);
    const std::vector<int> codes = ectest::FrameCodes(vi);
    EXPECT_EQ(codes, (std::vector<int>{ 1, 3 }));
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(ModulationRun, DisplacementAveragesWholeReadingsAndKeepsItsPointsAtStop)
{
    {
        VirtualInstrument vi({ "--core-speed", "50", "--speed", "10" });
        Connect(vi);
        auto doc = MakeLvdt(0.25f, 1);
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_data.m_iPointCount, 5);
        EXPECT_NEAR(doc->m_pRawX[4], 1.0, 1e-6);
        // Two readings a point: the point's distance is their mean less the first point's.
        EXPECT_NEAR(doc->m_pRawY[1], 50 * 0.2, 0.05);
        EXPECT_NEAR(doc->m_setup.m_fPulsePeriod, 0.2f, 1e-6);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
    VirtualInstrument vi({ "--speed", "10" });
    Connect(vi);
    auto doc = MakeLvdt(0.1f, 1000);
    plat::ScheduleAction(300, [&doc] { doc->OnStopRun(); });
    doc->RunExperiment(m_dc);
    plat::ClearScheduledActions();
    EXPECT_GT(doc->m_data.m_iPointCount, 0);
    EXPECT_LT(doc->m_data.m_iPointCount, 10000);
    // The stop's pair and the end's.
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27, 27, 27 }));
}

} // namespace
