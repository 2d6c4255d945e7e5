// Probe scan curves too long for their increment, end to end against the virtual instrument's
// probe on a real pseudo-terminal: the line doubles its increment as it starts, and the data file
// (which keeps the step between the points, not their positions), the document that reopens it
// and its listing give the positions the run measured at, in every probe mode.
#include "ProbeRunFixture.h"
#include "platform/numtext.h"
#include "support/RunRoundTrip.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A drawing context that chooses Stop once the run has shown its status line for `points`
/// points (lines that start with `head`).
class StopAfterPoints : public runtest::NullDC
{
public:
    StopAfterPoints(std::string head, int points)
        : m_head(std::move(head))
        , m_points(points)
    { }

protected:
    void DoTextOut(plat::Point p, std::string_view text) override
    {
        runtest::NullDC::DoTextOut(p, text);
        if (text.substr(0, m_head.size()) == m_head && ++m_shown >= m_points)
            g_iStopRun = 1;
    }

private:
    std::string m_head;
    int m_points;
    int m_shown = 0;
};

class LongScanCurveSlow : public probetest::ProbeRun
{ };

} // namespace

TEST_F(LongScanCurveSlow, DoubledIncrementIsTheOneTheFileAndListingKeep)
{
    struct Row
    {
        const char* what;
        int mode;
        std::vector<std::string> options;
        float increment;  ///< as typed; the line of -100 um doubles it once
        const char* head; ///< the status line of each point
        std::function<void(CParamBlock&)> set;
    };
    const Row rows[] = {
        { "amperometric: 66667 points of 64000",
          0,
          { "--probe", "conductor" },
          0.0015f,
          "X=",
          [](CParamBlock& s) { s.m_fIncrTime = 0.01f; } },
        { "constant current: 66667 points of 64000",
          2,
          { "--probe", "conductor", "--probe-gap", "28" },
          0.0015f,
          "X=",
          [](CParamBlock& s) {
              s.m_fCathodicCurrent = 3e-9f;
              s.m_fTotalPoints = 0.5f;
              s.m_fMaxIncr = 0.2f;
              s.m_fIncrTime = 0.01f;
              s.m_fQuietTime = 0.05f;
              s.m_iSensitivity = 8;
              s.m_fSensitivity = 1e-9f;
          } },
        { "impedance: 33333 points of 32000",
          3,
          { "--probe", "disk" },
          0.003f,
          "X=",
          [](CParamBlock& s) {
              s.m_fFrequency = 10000;
              s.m_fAmplitude = 0.05f;
              s.m_iAutoSens = 1;
              s.m_fIncrTime = 0.02f;
          } },
        { "constant impedance: 33333 points of 32000",
          4,
          { "--probe", "insulator", "--probe-gap", "8" },
          0.003f,
          "Distance=",
          [](CParamBlock& s) {
              s.m_fParam64 = 2.3e5f;
              s.m_fTotalPoints = 0.5f;
              s.m_fMaxIncr = 3;
              s.m_fFrequency = 10000;
              s.m_fAmplitude = 0.01f;
              s.m_fIncrTime = 0.01f;
              s.m_iSensitivity = 8;
              s.m_fSensitivity = 1e-9f;
              // The pre-positioning brings the Z piezo to 40 um and withdraws the stepper, so that
              // the approach starts at the probe's gap.
              g_fPiezoPos[2] = 30;
          } },
    };
    ectest::TempHome home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> options = row.options;
        options.insert(options.end(), { "--piezo-range", "100" });
        Start(options);
        m_ui.Reset();
        auto doc = MakeDoc(tech::PSC);
        CParamBlock& s = doc->m_setup;
        s.m_iSecmMode = row.mode;
        s.m_fXDist = -100;
        s.m_fIncrDist = row.increment;
        row.set(s);
        StopAfterPoints dc(row.head, 3);
        doc->RunExperiment(dc);
        g_iStopRun = 0;
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();

        // The run's own positions, a doubled increment apart.
        const float step = -2 * row.increment;
        const int n = doc->m_data.m_iPointCount;
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 20);
        EXPECT_NEAR(doc->m_pRawX[n - 1], n * step, 1e-4);
        EXPECT_FLOAT_EQ(doc->m_data.m_fIncrDist, 2 * row.increment);

        // Saved, reopened and listed: the same positions.
        const auto trip = ectest::SaveReopenAndList(*doc, home.Path(), "long" + std::to_string(row.mode), 2220);
        ASSERT_TRUE(trip.reopened);
        ASSERT_EQ(trip.reopened->m_data.m_iPointCount, n);
        EXPECT_NEAR(trip.reopened->m_pRawX[n - 1], n * step, 1e-4);
        EXPECT_FLOAT_EQ(trip.reopened->m_data.m_fIncrDist, 2 * row.increment);
        EXPECT_NE(trip.listing.find(plat::Format("Incr. Dist. (um) = %g", 2 * row.increment)), std::string::npos)
            << trip.listing;
        ASSERT_GE(trip.listed.size(), static_cast<std::size_t>(n)) << trip.listing;
        EXPECT_NEAR(trip.listed[n - 1], n * step, 0.0015) << trip.listing;
    }
}
