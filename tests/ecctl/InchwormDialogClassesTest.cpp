// ecctl dialog --class CProbe, CXyz and CXyz22B: the read-outs after timer ticks, a move on the
// virtual inchworm with its frames and the clamped rate printed after it, the status window's
// Zero, and the options refused.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

/// The state of the control with this id in the printed controls.
nlohmann::json ControlInchwormDialogClasses(const nlohmann::json& out, int id)
{
    // The space after the number ends the match, so id 35 gives "#35 " and does not pick up a
    // control named "#354 ...".
    const std::string prefix = "#" + std::to_string(id) + " ";
    for (const auto& [name, state] : out["controls"].items())
        if (name.rfind(prefix, 0) == 0)
            return state;
    // An id that isn't there yields a null value; indexing it with "text" gives null again, so the
    // caller's comparison fails rather than throws.
    return nullptr;
}

TEST(EcctlInchwormDialogClasses, ReadOutsAfterTicksAndAMoveOnThePort)
{
    ectest::TempHome home;
    auto run = ectest::RunEcctl("dialog --class CXyz --ticks 1 --state g_bProbeReading=0,g_fProbeCurrent=1e-6");
    // Parsing throws on output that is not JSON, so a failed run has to stop the test here, with
    // its output shown.
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(ControlInchwormDialogClasses(out, 1004)["text"], "1.0000") << run.out;
    EXPECT_EQ(ControlInchwormDialogClasses(out, 354)["text"], "1.0000");
    EXPECT_EQ(ControlInchwormDialogClasses(out, 449)["text"], "      ");

    // The stepper read-out is position less zero, 120 - 100 = 20.0. The quotes keep each argument
    // whole: unquoted, the shell would split at the space and drop #1011 as a comment.
    run = ectest::RunEcctl("dialog --class CXyz22B --state "
                           "'g_dStepperPos[2]=120,g_dStepperZero[2]=100,g_fPiezoPos[1]=3' --script 'click #1011'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_EQ(ControlInchwormDialogClasses(out, 354)["text"], "20.0") << run.out;
    EXPECT_EQ(ControlInchwormDialogClasses(out, 356)["text"], "3.000");
    EXPECT_EQ(out["members"]["g_fPiezoZero[1]"], 0);

    ectest::VirtualInstrument vi({ "--stage", "inchworm", "--speed", "4" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // The rate starts at 50, above the limit, so that the clamp shows: control 1022 and m_fRate[0]
    // must both come back as 10.
    run = ectest::RunEcctl("dialog --class CProbe --port 2 --ticks 1 --set m_fRate[0]=50,m_fRatio[0]=1,m_fRatio[1]=1,"
                           "m_fProbeRadius=5,m_fCalDistance[0]=10000,m_fCalDistance[1]=10000,m_fCalDistance[2]=10000,"
                           "m_fCalClicks[0]=10000,m_fCalClicks[1]=10000,m_fCalClicks[2]=10000 --script 'click #1025'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    EXPECT_EQ(ControlInchwormDialogClasses(out, 1022)["text"], "10");
    EXPECT_EQ(out["members"]["m_fRate[0]"], 10);
    EXPECT_EQ(out["members"]["g_nInchClickCount[0]"], 10);
    // The frame log is complete only once the link has closed, so this wait comes before the
    // frames are read.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    // The whole list is compared, so an extra, missing or reordered frame fails, as does a second
    // frame with code 70 below.
    EXPECT_EQ(ectest::FrameCodes(vi), (std::vector<int>{ 99, 50, 73, 70 }));
    EXPECT_EQ(ectest::FrameWords(vi, 70),
              (std::vector<std::vector<int>>{ { 54, 25, 118, 40, 180, 10, 522, 0, 1, 900, 0, 50000 } }));

    // Only the status is checked here: 2 for a port given along with a simulation file, a negative
    // tick count and index 3 of g_nInchPhase.
    EXPECT_EQ(ectest::RunEcctl("dialog --class CXyz --port 2 --sim x.sim").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CProbe --ticks -1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CProbe --state g_nInchPhase[3]=1").status, 2);
}

TEST(EcctlInchwormDialogClasses, ListedBySubsystem)
{
    auto run = ectest::RunEcctl("dialogs --subsystem 22");
    ASSERT_EQ(run.status, 0) << run.out;
    // The closing line break pins the end of the entry, while other dialogs listed around it do
    // not matter.
    EXPECT_NE(run.out.find("CXyz 297 - 22 - \"Probe Status\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CXyz22B 628 - 22 - \"Probe Status\"\n"), std::string::npos) << run.out;
}

} // namespace
