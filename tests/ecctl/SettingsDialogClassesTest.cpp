// ecctl dialog --class for the per-series control-setting and older filter dialogs: the 26C step
// functions run on the virtual instrument and followed by the step prompt on its timer, a silent
// instrument's "Link Failed.", and the members of the dialogs that only edit settings.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::vector<int> FramesAndControlBytes(const ectest::VirtualInstrument& vi)
{
    std::vector<int> codes;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "frame")
            codes.push_back(e["code"].get<int>());
        if (e["event"] == "control")
            codes.push_back(-e["byte"].get<int>());
    }
    return codes;
}

const char* const kOneSegment = "--set m_iModel=2600 --script 'set Start E (V)=0.1; set Step E1 (V)=0.2; "
                                "set Step Time 1 (s)=0.2; set Step E2 (V)=-0.2; set Step Time 2 (s)=0.2; "
                                "set Step Segment=1; click Run; ok'";

} // namespace

TEST(EcctlSettingsDialogClasses, StepFunctionsRunOneSegmentAndStop)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl(std::string("dialog --class CCtrlStep26C --port 1 --nested wait ") + kOneSegment);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], "ok");
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    ASSERT_EQ(out["nested"].size(), 1u) << run.out;
    EXPECT_EQ(out["nested"][0]["result"], "ok");
    EXPECT_EQ(out["members"]["m_iSteps"], 1);
    // Started, followed to its end and stopped: escape, then the fine and offset DACs at 0 V.
    ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) { return ectest::FrameWords(vi, 4).size() == 2; }));
    EXPECT_EQ(FramesAndControlBytes(vi), (std::vector<int>{ 74, 4, 3, 66, -27, 3, 4 }));
    // No time at the start potential: the generator begins at step 1; the two levels and one
    // segment, with no current steps.
    const auto words = ectest::FrameWords(vi, 66).at(0);
    ASSERT_GE(words.size(), 6u);
    EXPECT_EQ(words[0], 34768);
    EXPECT_EQ(words[1], 34768);
    EXPECT_EQ(words[2], 30768);
    EXPECT_EQ(words[5], 1);
}

TEST(EcctlSettingsDialogClasses, SilentInstrumentSaysLinkFailed)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl(std::string("dialog --class CCtrlStep26C --port 1 --nested wait ") + kOneSegment);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out);
    ASSERT_EQ(out["boxes"].size(), 1u) << run.out;
    EXPECT_EQ(out["boxes"][0]["text"], "Link Failed.");
    EXPECT_FALSE(out.contains("nested")) << run.out;
    EXPECT_TRUE(ectest::FrameWords(vi, 66).empty());
}

TEST(EcctlSettingsDialogClasses, SettingsRows)
{
    auto run = ectest::RunEcctl("dialog --class CStrip26 --set m_fQuietE=-3 --script ok");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], "cancel") << run.out;
    EXPECT_EQ(out["failed"]["message"].get<std::string>().rfind("Enter a number between", 0), 0u) << run.out;
    run = ectest::RunEcctl("dialog --class COtherX --script ok");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_iSpectrometer"], -1);
    run = ectest::RunEcctl("dialog --class CPrecond26C --script 'check \"Stir On\"; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_bStir"], 1);
    // The settings-only dialogs talk to no instrument.
    EXPECT_EQ(ectest::RunEcctl("dialog --class COther17 --port 1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CStripping26C --set m_nothing=1").status, 2);

    run = ectest::RunEcctl("dialog --class CFilter22 --set m_nTechnique=24,m_nApproachOption=1 --script ok");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_strReadout[1]"], "150 Hz");
    // The 17A series carries its notch box.
    run = ectest::RunEcctl("dialog --class CFilter17A --script 'check Line Freq Notch Filter; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out)["members"]["m_nNotch"], 1);
}
