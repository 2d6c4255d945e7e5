// ecctl dialog --class for the hardware service dialogs on the virtual instrument's 2600 front
// end: the buttons' frames, the members and calibration values printed after the dialog, and
// the --set and --state lists refused when they name nothing.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(EcctlHwDialogClasses, PanelButtonsOnThePort)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--series", "2600" }, 3);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    auto run = ectest::RunEcctl("dialog --class CTest26C --port 3 --set m_nModel=2600 "
                                "--script 'uncheck Calibrated; set #349=1; click #459; set #1670=0.001; "
                                "click \"Adjust Offset\"; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], "ok");
    EXPECT_EQ(out["members"]["m_wOffsetWord[0]"], 32774);
    EXPECT_EQ(out["members"]["m_nModel"], 2600);
    EXPECT_EQ(out["members"]["g_fDacGain[0]"], 1.0);
    ASSERT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["code"] == 80; }));
    EXPECT_EQ(ectest::FrameWords(vi, 3), (std::vector<std::vector<int>>{ { 26214 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 80), (std::vector<std::vector<int>>{ { 0, 32774 } }));

    // A calibration value from --state lets "+9V" of the DAC calibration go.
    run = ectest::RunEcctl("dialog --class CDac23B --port 3 --state 'g_fDacGain[7]=1.001' --script 'click +9V; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["code"] == 5; }));

    run = ectest::RunEcctl("dialog --class CMplxr23 --port 3 --script 'set Group:=3; click \"&Set\"; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 3));
    EXPECT_EQ(ectest::FrameWords(vi, 109), (std::vector<std::vector<int>>{ { 2 } }));

    EXPECT_EQ(ectest::RunEcctl("dialog --class CTest26C --set m_nothing=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CMp23Par --state g_fDacGain[9]=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CDac23B --set m_fPlus10[0]=abc").status, 2);
}

TEST(EcctlHwDialogClasses, CellAndRunStatusRows)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--series", "3000" }, 3);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // The cell-on prompt runs its second on its timer; the frames go to channel 2.
    auto run = ectest::RunEcctl("dialog --class CCell30 --port 3 --set m_nChannelIndex=2,m_nCellOnTime=1 "
                                "--state 'g_bChannelUnavailable[0]=1' --nested wait --script 'click \"&Cell On\"; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["members"]["m_nChannelValue[0]"], 2);
    EXPECT_EQ(out["members"]["m_nChannelValue[2]"], 1);
    EXPECT_EQ(out["nested"][0]["result"], "ok");
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "channel_frame" && e["code"] == 3; }));

    run = ectest::RunEcctl("dialog --class CRunSta22B --set m_nTechnique=12,m_nSmooth=1 --script 'click \"&Run\"'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], "ok");
    EXPECT_EQ(out["members"]["m_bRunRequest"], 1);
    EXPECT_EQ(out["members"]["m_nSmooth"], 0);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CCell17 --state g_bChannelUnavailable[8]=1").status, 2);

    // The 24 series' automatic converter entry on its wider list, and the older iR dialog.
    run = ectest::RunEcctl("dialog --class CFilter24 --set m_fScanRate=10 --script ok");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_strReadout[0]"], "32K Hz");
    run = ectest::RunEcctl("dialog --class CIrComp --set m_fStepAmplitude=0.05 --script 'click \"&Manual\"; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_bAutomatic"], 0);
}
