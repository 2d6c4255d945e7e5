// The 8.5 V stepper-controller panel against the virtual stage: its DAC words, the waveform
// table at the upload's line speed, the coefficients written and read back, increment moves,
// cycles and a silent controller.
#include "control/StageFixture.h"
#include "control/inactive/probe/CStepper.h"
#include "link/comport.h"
#include "platform/DialogDriver.h"
#include "platform/cursors.h"
#include "platform/ui.h"
#include "secm/CStepper2.h"
#include "secm/positionerstate.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class Stepper : public stagetest::StageTest
{
protected:
    void Run(const std::function<void(plat::DialogDriver&, CStepper&)>& act) { StageTest::Run<CStepper>(act); }
};

TEST(StepperTable, LevelsAndShapes)
{
    // Mid level 2.5 V is 32768; the closing levels 3.375 V and 1.75 V.
    const auto sine = CStepper::WaveformTable(16000, 4.7f, 0, 0.02f);
    ASSERT_EQ(sine.size(), 16002u);
    EXPECT_EQ(sine[0], 32768);
    EXPECT_EQ(sine[4000], CStepper2::LevelWord(2.5 + 2.35));
    EXPECT_EQ(sine[16000], 44236);
    EXPECT_EQ(sine[16001], 22937);
    // The triangle rises a quarter, falls half, rises a quarter.
    const auto triangle = CStepper::WaveformTable(16, 4.0f, 2, 0.0f);
    ASSERT_EQ(triangle.size(), 18u);
    EXPECT_EQ(triangle[0], 32768);
    EXPECT_EQ(triangle[4], CStepper2::LevelWord(4.5));
    EXPECT_EQ(triangle[11], CStepper2::LevelWord(1.0));
    EXPECT_EQ(triangle[12], CStepper2::LevelWord(0.5));
    EXPECT_EQ(triangle[15], CStepper2::LevelWord(2.0));
}

TEST(StepperTable, ClosesWithOkAndCancelOnly)
{
    const CStepper dialog;
    EXPECT_NE(dialog.Find(plat::kIdOk), nullptr);
    EXPECT_NE(dialog.Find(plat::kIdCancel), nullptr);
    EXPECT_EQ(dialog.Find(plat::kIdHelp), nullptr);
}

TEST_F(Stepper, SetsDacsAndUploadsTheTableAtItsLineSpeed)
{
    VirtualInstrument vi({ "--stage", "stepper" });
    ectest::Connect(vi);
    plat::ShownRecord shown;
    plat::SetShownRecord(&shown);
    Run([&](plat::DialogDriver& d, CStepper&) {
        EXPECT_TRUE(d.Click(CStepper::kIdSetDacs));
        EXPECT_TRUE(d.Click(CStepper::kIdGenerate));
        plat::SetShownRecord(nullptr);
        EXPECT_EQ(shown.cursors, (std::vector<int>{ plat::kCursorWait, plat::kCursorArrow }));
        EXPECT_EQ(g_hComPort.Baud(), 19200);
        EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "line_speed" && e["baud"] == 19200; }));
        // Back at the program's speed for the rest of the test.
        EXPECT_TRUE(g_hComPort.SetBaud(115200));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Waveform table generated successfully." });
    ectest::Settle();
    EXPECT_EQ(ectest::FrameWords(vi, 140),
              (std::vector<std::vector<int>>{ { 32767, 32767, 32767, 32767, 32767, 32767, 44236, 22937 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 130), (std::vector<std::vector<int>>{ { 32004 } }));
    // After the frame: the four sync bytes, the table's 16002 words, then 19200 baud.
    std::vector<std::string> after130;
    bool seen = false;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "frame" && e["code"] == 130)
            seen = true;
        else if (seen && e["event"] == "raw")
            after130.push_back("raw " + std::to_string(e["bytes"].size()));
        else if (seen && e["event"] == "line_speed")
            after130.push_back("baud " + std::to_string(e["baud"].get<int>()));
    }
    EXPECT_EQ(
        after130,
        (std::vector<std::string>{ "raw 1", "raw 1", "raw 1", "raw 1", "raw 32004", "baud 19200", "baud 115200" }));
}

TEST_F(Stepper, ShowsTheWaitCursorOnlyOnceTheControllerIsReadyForTheTable)
{
    // The controller does not echo 170: the sync fails before the table, and its error shows
    // under the arrow, with no wait cursor.
    VirtualInstrument vi({ "--stage", "stepper", "--fault", "no-echo" });
    ectest::Connect(vi);
    plat::ShownRecord shown;
    plat::SetShownRecord(&shown);
    Run([&](plat::DialogDriver& d, CStepper&) {
        EXPECT_TRUE(d.Click(CStepper::kIdGenerate));
        EXPECT_TRUE(g_hComPort.SetBaud(115200));
    });
    plat::SetShownRecord(nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Error 2." });
    EXPECT_TRUE(shown.cursors.empty());
}

TEST_F(Stepper, WritesItsCoefficientsAndReadsThemBack)
{
    VirtualInstrument vi({ "--stage", "stepper" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CStepper& dialog) {
        EXPECT_TRUE(d.Set(CStepper::kIdGain1 + 1, "1.05"));
        EXPECT_TRUE(d.Set(CStepper::kIdOffset2, "-0.05"));
        EXPECT_TRUE(d.Click(CStepper::kIdWriteCal));
        EXPECT_TRUE(d.Set(CStepper::kIdOffset1, "0.2"));
        EXPECT_TRUE(d.Click(CStepper::kIdWriteCal));
        dialog.m_fGain[1] = 0;
        dialog.m_fOffset[1] = 0;
        EXPECT_TRUE(d.Click(CStepper::kIdReadCal));
        EXPECT_EQ(d.Text(CStepper::kIdGain1 + 1), "1.049988");
        EXPECT_EQ(d.Text(CStepper::kIdOffset2), "-0.05005");
    });
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{ "DAC gain and offset coefficients saved successfully.",
                                         "Offset should not be grater than 0.1V." }));
    ectest::Settle();
    const auto raws = vi.Events("raw");
    ASSERT_FALSE(raws.empty());
    const auto& words = raws.back()["bytes"];
    ASSERT_EQ(words.size(), 48u);
    // An offset of 0 is written as 65536, whose low 16 bits are 0; -0.05 V counts from 65536.
    EXPECT_EQ(words[2].get<int>() | (words[3].get<int>() << 8), 0);
    EXPECT_EQ(words[8].get<int>() | (words[9].get<int>() << 8), 64880);
}

TEST_F(Stepper, IncrementMovesAndCyclesSendTheirWords)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "25000,25000,25000", "--speed", "1000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CStepper&) {
        EXPECT_TRUE(d.Click(CStepper::kIdUseIncrement));
        EXPECT_TRUE(d.Set(CStepper::kIdTravel, "2"));
        EXPECT_TRUE(d.Set(CStepper::kIdFrequency, "10"));
        EXPECT_TRUE(d.Click(CStepper::kIdMove));
        EXPECT_TRUE(d.Set(CStepper::kIdFrequency, "100"));
        EXPECT_TRUE(d.Set(CStepper::kIdTravel, "-0.2"));
        EXPECT_TRUE(d.Click(CStepper::kIdMove));
        EXPECT_TRUE(d.Set(CStepper::kIdCycles, "3"));
        EXPECT_TRUE(d.Click(CStepper::kIdCycle));
    });
    const auto moves = ectest::FrameWords(vi, 132);
    ASSERT_EQ(moves.size(), 2u);
    // 10 Hz: the timer counts 1e7 ticks in mode 2; bit 1 is clear below 20 Hz.
    EXPECT_EQ(moves[0], (std::vector<int>{ 1, 65536 - 10000000 / 153, 2, 153, 0, 100, 0, 20, 9 }));
    EXPECT_EQ(moves[1][8], 10);
    std::vector<std::pair<int, int>> legs; // axis, signed distance count / 1000
    for (const auto& w : ectest::FrameWords(vi, 133))
        legs.emplace_back(w[0], ((w[2] << 16) | w[1]) / 1000 * ((w[5] & 1) ? 1 : -1));
    EXPECT_EQ(legs,
              (std::vector<std::pair<int, int>>{ { 1, -49999 },
                                                 { 2, -49999 },
                                                 { 3, -49999 },
                                                 { 1, 47999 },
                                                 { 2, 47999 },
                                                 { 3, 47999 },
                                                 { 1, -45999 },
                                                 { 2, -45999 },
                                                 { 3, -45999 } }));
    // The legs to the far end rest 500 ms after each axis; the back-and-forth legs follow at once
    // (at this speed a leg's travel takes some 16 ms).
    std::vector<long long> at;
    for (const auto& e : vi.Events("frame"))
        if (e["code"].get<int>() == 133)
            at.push_back(e["t_ms"].get<long long>());
    ASSERT_EQ(at.size(), 9u);
    EXPECT_GE(at[3] - at[0], 1500);
    EXPECT_LT(at[8] - at[3], 2000);
    EXPECT_EQ(BoxTexts().back(), "Cycle ends.");
}

TEST_F(Stepper, ACycleEndsWhenTheLinkFailsOnALaterAxis)
{
    // Each leg is 20 bytes (handshake, model, the frame of 133): the link drops once the Y leg
    // has gone out. The cycle ends there with the controller's error, not one box per leg left.
    VirtualInstrument vi(
        { "--stage", "stepper", "--stage-at", "25000,25000,25000", "--speed", "1000", "--disconnect-after", "40" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CStepper& dialog) {
        EXPECT_TRUE(d.Set(CStepper::kIdCycles, "3"));
        EXPECT_TRUE(d.Click(CStepper::kIdCycle));
        EXPECT_EQ(dialog.m_bBusy, 0);
    });
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{
            "Stepper motor will cycle. Please make sure there are no electrodes and tip on the cell/sample holder.",
            "Improper communication with the motor controller, please check if the motor controller is on.",
            "Cycle ends." }));
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["words"][0] == 2; }));
    EXPECT_EQ(ectest::FrameWords(vi, 133).size(), 2u);
}

TEST_F(Stepper, ASilentControllerIsReported)
{
    VirtualInstrument vi({ "--stage", "stepper", "--fault", "silent" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CStepper& dialog) {
        EXPECT_TRUE(d.Set(CStepper::kIdTravel, "1"));
        EXPECT_TRUE(d.Click(CStepper::kIdMove));
        EXPECT_EQ(dialog.m_bBusy, 0);
    });
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "Improper communication with the motor controller, please check if the motor controller is on." });
}

} // namespace
