// ecctl secm zaber and ecctl dialog --class for the motorised-stage dialogs on the virtual stages:
// the bytes of one instruction, its reply and position, refused input, and a dialog's move.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(EcctlSecmZaber, OneInstructionAndTheDialogs)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "1000,2000,10000", "--speed", "10" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    auto run = ectest::RunEcctl("secm zaber --port 2 1 21 -1");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["sent"], (std::vector<int>{ 1, 21, 246, 255, 255, 255 }));
    EXPECT_EQ(out["words"], (std::vector<int>{ 3, 5377, 65526, 65535 }));
    EXPECT_EQ(out["received"][1], 21);
    EXPECT_EQ(out["microsteps"], 10069);

    run = ectest::RunEcctl("secm zaber --port 2 2 45 -1000 --microsteps");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["sent"], (std::vector<int>{ 2, 45, 232, 3, 0, 0 }));
    EXPECT_EQ(out["microsteps"], 1000);
    EXPECT_NEAR(out["position_um"].get<double>(), 99.21875, 1e-9);

    EXPECT_EQ(ectest::RunEcctl("secm zaber --port 2 1 44 0").status, 2);
    EXPECT_EQ(ectest::RunEcctl("secm zaber --port 2 4 60 0").status, 2);
    EXPECT_EQ(ectest::RunEcctl("secm zaber --port 2 1 60").status, 2);

    // The probe control moves Z down 100 um; the panel sends Move Relative -1 um.
    run = ectest::RunEcctl("dialog --class CProbe22B --port 2 --script 'set #1021=100; click #1027'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    EXPECT_NEAR(out["members"]["g_dStepperPos[2]"].get<double>(), 9900.0, 0.1);
    run = ectest::RunEcctl("dialog --class CZaber --port 2 --script 'set #353=-1; click #1001'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["members"]["m_strSent[2]"], "246");
    EXPECT_EQ(out["members"]["zaber_reply"][1], 21);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CMptest22B --set m_fAbsTarget=near").status, 2);
}
