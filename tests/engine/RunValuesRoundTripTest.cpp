// Runs that double their interval while they run, end to end against the virtual instrument on a
// real pseudo-terminal: the data file keeps the interval the points were stored at, so that the
// document that reopens it and its listing give the times and potentials the run measured at, and
// the run time it lasted.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/DialogDriver.h"
#include "support/RunRoundTrip.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class RunValuesRoundTrip : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0;
    }

    runtest::NullDC m_dc;
};

} // namespace

TEST_F(RunValuesRoundTrip, DoubledIntervalIsTheOneTheFileAndListingKeep)
{
    struct Row
    {
        const char* what;
        int technique;
        std::vector<std::string> instrument;
        int buffers; ///< the engine's data length; 0 keeps the document's
        float typed;
        float stored;
        std::function<void(CParamBlock&)> set;
        const char* runTime = nullptr; ///< the listing's Run Time line, for a technique that lists one
    };
    const Row rows[] = {
        { "i-t: 300 readings in buffers of 256, halved once",
          tech::IT,
          { "--r", "1000000", "--speed", "20" },
          256,
          0.01f,
          0.02f,
          [](CParamBlock& s) {
              s.m_fInitE = 0.5f;
              s.m_fSampleInterval2 = 0.01f;
              s.m_fRunTime = 3;
          },
          "Run Time (sec) = 3\r\n" },
        { "differential pulse amperometry: 300 cycles of 0.02 s in buffers of 256, halved twice; no dialog of it "
          "sets a run time, the 6 s it lasted are listed",
          tech::DPA,
          { "--r", "1000000", "--speed", "10" },
          256,
          0.02f,
          0.08f,
          [](CParamBlock& s) {
              s.m_fStepE[1] = 0.5f;
              s.m_fStepE[2] = 0.2f;
              s.m_fStepTime[1] = s.m_fStepTime[2] = 0.01f; // the shortest its dialog takes
              s.m_fSegments = 300;
          },
          "Run Time (sec) = 6\r\n" },
        { "multi-potential steps: 240000 readings of 131072, the interval doubled",
          tech::STEP,
          { "--r", "1000000", "--speed", "200" },
          0,
          0.001f,
          0.002f,
          [](CParamBlock& s) {
              const float levels[6] = { 0.5f, 0.1f, 0.3f, 0.2f, 0.4f, 0 };
              for (int k = 0; k < 6; ++k) {
                  s.m_fStepE[k] = levels[k];
                  s.m_fStepTime[k] = 1;
              }
              s.m_fSegments2 = 40;
              s.m_fSampleInterval2 = 0.001f;
          } },
        { "sweep-step functions: six 13 V sweeps of 78000 points in 65536, the sweep interval doubled",
          tech::SSF,
          { "--r", "1000000", "--speed", "100" },
          0,
          0.001f,
          0.002f,
          [](CParamBlock& s) {
              for (int j = 0; j < 6; ++j) {
                  s.m_fSegInitE[j] = j % 2 == 0 ? -6.5f : 6.5f;
                  s.m_fSegFinalE[j] = -s.m_fSegInitE[j];
                  s.m_fSegScanRate[j] = 1;
              }
              s.m_fSampleInterval2 = 0.001f;
              s.m_fRunTime = 0.001f;
              s.m_iSensitivity = 4;
              s.m_fSensitivity = 1e-5f;
          } },
        { "open-circuit potential: 500 readings in buffers of 256, halved once",
          tech::OCPT,
          { "--cell", "ocp", "--ocp", "-0.125" },
          256,
          1e-4f,
          2e-4f,
          [](CParamBlock& s) {
              s.m_fSampleInterval2 = 1e-4f;
              s.m_fRunTime = 0.05f;
          } },
    };
    ectest::TempHome home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ectest::VirtualInstrument vi(row.instrument);
        ectest::Connect(vi);
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, row.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        s.m_fSampleInterval = row.typed;
        row.set(s);
        // The engine's buffers; the document keeps its own.
        const int systemLength = g_nSystemDataLength;
        if (row.buffers)
            g_nSystemDataLength = row.buffers;
        doc->RunExperiment(m_dc);
        g_nSystemDataLength = systemLength;
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;

        // The run's points, stored at the doubled interval.
        const int n = doc->m_data.m_iPointCount;
        ASSERT_GT(n, 10);
        EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, row.stored);

        // Saved, reopened and listed: the same times or potentials as the run's, at the first,
        // the middle and the last point.
        const auto trip = ectest::SaveReopenAndList(*doc, home.Path(), "run" + std::to_string(row.technique));
        ASSERT_TRUE(trip.reopened);
        ASSERT_EQ(trip.reopened->m_data.m_iPointCount, n);
        EXPECT_FLOAT_EQ(trip.reopened->m_data.m_fSampleInterval, row.stored);
        ASSERT_GE(trip.listed.size(), static_cast<std::size_t>(n));
        for (const int k : { 0, n / 2, n - 1 }) {
            SCOPED_TRACE(k);
            const double x = doc->m_pRawX[k];
            EXPECT_NEAR(trip.reopened->m_pRawX[k], x, 1e-6 + 1e-4 * std::fabs(x));
            // The listing writes four significant digits.
            EXPECT_NEAR(trip.listed[k], x, 1e-6 + 1e-3 * std::fabs(x));
        }
        if (row.runTime) {
            EXPECT_NE(trip.listing.find(row.runTime), std::string::npos) << trip.listing.substr(0, 600);
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// After a run that worked at another interval than the one entered (a sweep of more points than
// the buffers hold), Setup > Parameters shows the entered one, which the next run starts from:
// Cancel and an OK with nothing typed leave both intervals as the run left them (the present
// data's is the one the run worked at), and an interval typed becomes both.
TEST_F(RunValuesRoundTrip, TheDialogShowsTheIntervalTheNextRunStartsFrom)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    ectest::SetShortCv(*doc, 0.4f); // 800 points at 1 mV
    const int systemLength = g_nSystemDataLength;
    g_nSystemDataLength = 512;
    doc->RunExperiment(m_dc);
    g_nSystemDataLength = systemLength;
    ASSERT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    CParamBlock& s = doc->m_setup;
    ASSERT_FLOAT_EQ(s.m_fSampleInterval, 0.002f);
    ASSERT_FLOAT_EQ(s.m_fSampleInterval2, 0.001f);

    struct Row
    {
        const char* script;
        const char* shown;
        float entered;
        float worked;
    };
    const Row rows[] = {
        { "cancel", "0.001", 0.001f, 0.002f },
        { "ok", "0.001", 0.001f, 0.002f },
        { "set Sample Interval (V)=0.003; ok", "0.001", 0.003f, 0.003f },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        std::string shown;
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            shown = driver.Text("Sample Interval (V)");
            EXPECT_TRUE(driver.Run(r.script)) << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
        doc->OnParameters();
        EXPECT_EQ(shown, r.shown);
        EXPECT_FLOAT_EQ(s.m_fSampleInterval2, r.entered);
        EXPECT_FLOAT_EQ(s.m_fSampleInterval, r.worked);
    }
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
}
