// ecctl dialog --class CProbe57C on the virtual stage: the exchange that refuses a move, a move
// with its words and the position printed after it, Stop by --after during a move, the positioner
// state from --state, set before the stepper control is built; and the listing of the probe
// dialogs by subsystem.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(EcctlProbeDialogClasses, MovesAndStopsOnThePort)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "25000,25000,25000", "--speed", "4" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    auto run = ectest::RunEcctl("dialog --class CProbe57C --port 2 --script 'set #1019=1000; click #1025'");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    ASSERT_EQ(out["boxes"].size(), 1u) << run.out;
    EXPECT_EQ(out["boxes"][0]["text"], "Enter a number between 50 and 200.");
    EXPECT_EQ(out["members"]["m_bCalibrated[2]"], 1);

    run = ectest::RunEcctl("dialog --class CProbe57C --port 2 --state 'g_iMotorType=0' --after 400 'click Stop' "
                           "--script 'set #1339=100; set #1340=100; set #1341=100; set #1021=-5000; click #1027'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    EXPECT_FALSE(out.contains("afterError")) << run.out;
    const double z = out["members"]["g_dStepperPos[2]"].get<double>();
    EXPECT_LT(z, 25000.0);
    EXPECT_GT(z, 20000.0);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 2));
    // Z upwards at 720 um/s, stopped by the byte 27 and read where it stood.
    EXPECT_EQ(ectest::FrameWords(vi, 133), (std::vector<std::vector<int>>{ { 3, 19263, 76, 64639, 10, 14 } }));
    std::vector<std::string> order;
    for (const auto& e : vi.Events())
        if (e["event"] == "control" || (e["event"] == "frame" && e["code"] == 134))
            order.push_back(e["event"] == "control" ? "27" : "134");
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], "27");
    EXPECT_EQ(order.back(), "134");

    EXPECT_EQ(ectest::RunEcctl("dialog --class CProbe57C --state g_dStepperPos[3]=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CProbe57C --set m_fSpeed=fast").status, 2);
}

TEST(EcctlProbeDialogClasses, ListedBySubsystem)
{
    auto run = ectest::RunEcctl("dialogs --subsystem 21");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("CProbe57C 730 - 21 - \"SECM Probe Control\"\n"), std::string::npos) << run.out;
    run = ectest::RunEcctl("dialogs --subsystem 22");
    EXPECT_EQ(run.out.find("CProbe57C"), std::string::npos);
}

// The motor type of --state is set before the stepper control is built, so it opens with that
// type's travel and speeds beside its ticked type.
TEST(EcctlProbeDialogClasses, StepperControlOpensWithTheMotorTypeOfTheState)
{
    ectest::TempHome home;
    struct Case
    {
        int type;
        const char* travel;
        double speed;
    };
    for (const Case& c : { Case{ 0, "800", 3000.0 }, Case{ 1, "500", 1500.0 }, Case{ 2, "500", 650.0 } }) {
        SCOPED_TRACE(c.type);
        const auto run = ectest::RunEcctl("dialog --class CStepper --state g_iMotorType=" + std::to_string(c.type)
                                          + " --script cancel");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = nlohmann::json::parse(run.out);
        EXPECT_EQ(out["controls"]["#1019 (Motor Selection::Travel (um))"]["text"], c.travel);
        EXPECT_EQ(out["members"]["m_iMotorType"], c.type);
        EXPECT_EQ(out["members"]["m_fMaxSpeed"].get<double>(), c.speed);
        EXPECT_EQ(out["members"]["m_fCycleSpeed"].get<double>(), c.speed);
    }
}
