// Where the CV simulation engine takes its inputs from: each case gives one graph setting or
// simulation setting of the document a value other than its default, runs Sim > CV Simulate and
// the paint that performs it, and finds the value in what the simulation drew.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/ChildFrame.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"
#include "support/Canvas.h"
#include "support/KeepValues.h"
#include "support/SimulatedCouple.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using ectest::KeepValues;

class SimulationSources : public ectest::UiTest
{
protected:
    void TearDown() override
    {
        plat::ClearScheduledActions();
        ClearRunControlFlags();
        UiTest::TearDown();
    }

    /// A + e = B at 1 mM from 0.5 V to -0.5 V and back, given the source, simulated on a
    /// recording context; whether a log line starting with prefix contains part.
    bool Drew(const std::function<void(CEcDoc&, KeepValues&)>& give, const std::string& prefix, const std::string& part)
    {
        KeepValues keep;
        CEcDoc doc;
        engine::SetDocumentTechnique(doc, tech::CV, 0, 0);
        ectest::SetSimulatedCouple(doc);
        give(doc, keep);
        ui.Reset();
        plat::RecordingDC dc(640, 480);
        doc.OnCvSimulate();
        EXPECT_EQ(doc.m_iCvSimPending, 1);
        doc.m_iCvSimStarted = 1;
        doc.RunCvSimulation(dc);
        for (const auto& line : ectest::LogLines(dc, prefix))
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    ectest::TempHome m_home;
};

TEST_F(SimulationSources, SimulationTakesTheGraphAndSimulationSettings)
{
    EXPECT_TRUE(Drew([](CEcDoc&, KeepValues& k) { k(g_crCurve[0]) = RgbColor(21, 22, 23); }, "pen ", "#151617"));
    // The concentration-profile panel names the species; without it nothing does.
    EXPECT_TRUE(Drew([](CEcDoc&, KeepValues&) {}, "text ", "Species:"));
    EXPECT_FALSE(Drew([](CEcDoc& d, KeepValues&) { d.m_simSetup.m_showProfile = 0; }, "text ", "Species:"));
    // The plot fills the view's client area as the last paint left it.
    EXPECT_TRUE(Drew(
        [](CEcDoc&, KeepValues& k) { k(g_iClientWidth) = 777, k(g_iClientHeight) = 555; }, "viewport ext", "777,-555"));
}

} // namespace
