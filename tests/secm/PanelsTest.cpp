// The two positioner service panels driven headless against the virtual stage: the closed-loop
// controller panel's frames and readings, and the stepper panel's calibration, waveform table
// (with the port's speed kept whatever happens), moves with Stop and the motor type.
#include "doc/Globals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/pump.h"
#include "secm/CCloseLp.h"
#include "secm/CStepper2.h"
#include "secm/positionerstate.h"
#include "support/DialogScript.h"
#include "support/UiTest.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class Panels : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        plat::ClearScheduledActions();
        positioner::ResetPositionerState();
        g_hComPort.Close();
        g_iComPort = 1;
        g_iBaud = 0;
    }
    void TearDown() override
    {
        g_hComPort.Close();
        positioner::ResetPositionerState();
        plat::ClearScheduledActions();
        DialogScript::TearDown();
    }
    void Start(const std::vector<std::string>& options)
    {
        m_vi.reset();
        m_vi = std::make_unique<VirtualInstrument>(options);
        ectest::Connect(*m_vi);
    }
    /// The frames of a code, once the instrument has logged as many as expected.
    std::vector<std::vector<int>> Frames(int code, std::size_t expected)
    {
        m_vi->WaitForEvent([&](const auto&) { return ectest::FrameWords(*m_vi, code).size() >= expected; });
        return ectest::FrameWords(*m_vi, code);
    }

    std::unique_ptr<VirtualInstrument> m_vi;
};

} // namespace

TEST_F(Panels, ClosedLoopPanelTracksSetsAndReads)
{
    Start({ "--stage", "stepper+piezo", "--fault", "answer90" });
    scripts[CCloseLp::kResource] = "set XYZ Position Track::X=100; set XYZ Position Track::Y=0.5; click Track;"
                                   "set DACs Direct Set::X=10; set DACs Direct Set::Y=5; click Se&t; click &Read;"
                                   "select Data Rate (Hz)=2.5; check HV Filter On; click &Set; ok";
    CCloseLp panel;
    panel.m_iInstrumentModel = 2220;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    const auto loop = Frames(90, 14);
    ASSERT_EQ(loop.size(), 14u);
    // The presence query once (the panel takes 90 as present), then every button's frames.
    const std::vector<std::vector<int>> expected = {
        { 0, 0, 0, 0, 0 },      { 1, 1, 50000, 0, 0 }, { 2, 1, 250, 0, 0 }, { 3, 1, 0, 0, 0 },
        { 10, 0, 0, 0, 0 },     { 4, 1, 65535, 0, 0 }, { 5, 1, 32767, 0, 0 }, { 6, 1, 0, 0, 0 },
        { 7, 1, 0, 0, 0 },      { 8, 1, 0, 0, 0 },     { 9, 1, 0, 0, 0 },     { 12, 1, 3, 0, 0 },
        { 13, 1, 4, 0, 0 },     { 14, 1, 1, 0, 0 },
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The reads keep the flag and word of the command before them: only the sub-command counts.
        if (expected[k][0] >= 7 && expected[k][0] <= 9)
            EXPECT_EQ(loop[k][0], expected[k][0]) << k;
        else
            EXPECT_EQ(loop[k], expected[k]) << k;
    }
    // X's DAC at full scale drives its sensor to the calibrated maximum, 4100000 counts.
    EXPECT_NEAR(panel.m_fReading[0], CCloseLp::ConverterVolts(4100000, 2.0f), 1e-4);
    EXPECT_FLOAT_EQ(CCloseLp::ConverterVolts(8388608, 2.0f), 0.0f);
    EXPECT_LT(CCloseLp::ConverterVolts(16777215, 2.0f), 2.0f);
    EXPECT_EQ(CCloseLp::DataRateWaitMs(15), 1200);
    EXPECT_EQ(CCloseLp::DataRateWaitMs(10), 100);
}

TEST_F(Panels, ClosedLoopPanelWithoutController)
{
    Start({ "--stage", "stepper+piezo", "--fault", "no-controller" });
    scripts[CCloseLp::kResource] = "click Stop; ok";
    CCloseLp panel;
    panel.DoModal();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Closed loop controller does not exist." });
    EXPECT_EQ(panel.m_bPresent, 0);
}

TEST_F(Panels, StepperPanelGeneratesItsTableAndKeepsThePortSpeed)
{
    Start({ "--stage", "stepper" });
    // The port runs at another speed than the controller's table takes: after the table it is back.
    ASSERT_TRUE(g_hComPort.SetBaud(19200));
    scripts[CStepper2::kResource] = "click Generate; ok";
    CStepper2 panel;
    panel.DoModal();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Waveform table generated successfully." });
    EXPECT_EQ(Frames(130, 1)[0], std::vector<int>{ 32004 });
    EXPECT_TRUE(m_vi->WaitForEvent([](const auto& e) { return e["event"] == "raw" && e.value("table_entries", 0) == 16000; }));
    EXPECT_EQ(g_hComPort.Baud(), 19200);
    const auto handshakes = m_vi->Events("handshake");
    ASSERT_FALSE(handshakes.empty());
    EXPECT_EQ(handshakes.back()["baud"], 115200);

    // A transfer that fails at its second step shows "Error 2." and nothing after it.
    Start({ "--stage", "stepper", "--fault", "no-echo" });
    ASSERT_TRUE(g_hComPort.SetBaud(19200));
    CStepper2 failing;
    failing.DoModal();
    EXPECT_EQ(Texts().back(), "Error 2.");
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(g_hComPort.Baud(), 19200);

    // A port that cannot take the table's speed: message 8, then message 6, and nothing is sent.
    g_hComPort.Close();
    CStepper2 closed;
    closed.DoModal();
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
              (std::vector<std::string>{ "Can not open the specified com port. It may be in use.",
                                         "Can not change baud rate to 115200." }));

    // The table's words: a sine about 2.25 V, then the two level words.
    const auto table = CStepper2::WaveformTable(16000, 4.3f, 0, 0.02f);
    ASSERT_EQ(table.size(), 16002u);
    EXPECT_EQ(table[0], static_cast<int>(2.25f * 65536.0f / 5.0f + 0.001f));
    EXPECT_EQ(table[16000], static_cast<int>(3.0 * 65536.0 / 5.0 + 0.001));
    EXPECT_EQ(table[16001], static_cast<int>(1.5 * 65536.0 / 5.0 + 0.001));
}

TEST_F(Panels, StepperPanelTellsTheTableBeforeSwitchingBack)
{
    Start({ "--stage", "stepper" });
    ASSERT_TRUE(g_hComPort.SetBaud(19200));
    // The port goes while the success box stands: the way back to 19200 fails after that box.
    ectest::WatchedUi watched(ui, [](const std::string& text) {
        if (text == "Waveform table generated successfully.")
            g_hComPort.Close();
    });
    plat::SetUi(&watched);
    scripts[CStepper2::kResource] = "click Generate; ok";
    CStepper2 panel;
    panel.DoModal();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{ "Waveform table generated successfully.",
                                         "Can not open the specified com port. It may be in use.",
                                         "Can not change baud rate to 19200." }));
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes()[0].beepsBefore, 1u);
}

TEST_F(Panels, StepperPanelCalibration)
{
    Start({ "--stage", "stepper" });
    // Gain 1.1 and offset -0.1 V go through; 1.1001 is refused.
    scripts[CStepper2::kResource] = "click DAC Calibration::Read; set Gain 2=1.1; set Offset 2=-0.1; set Offset 3=0;"
                                    "click DAC Calibration::Write; set Gain 3=1.1001; click DAC Calibration::Write; ok";
    CStepper2 panel;
    panel.DoModal();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Gain should not be greater than 1.1 or smaller than 0.9." });
    EXPECT_TRUE(m_vi->WaitForEvent([](const auto& e) { return e["event"] == "raw" && e.contains("calibration_words"); }));
    const auto words = panel.CalibrationWords();
    EXPECT_EQ(words[3], static_cast<int>(1.1f * 32768.0f));
    EXPECT_EQ(words[4], 64225); // truncate(65536 - 1310.72)
    EXPECT_EQ(words[7], 0);     // an offset of 0 is 65536 in 16 bits

    Start({ "--stage", "stepper", "--fault", "erased" });
    scripts[CStepper2::kResource] = "click DAC Calibration::Read; ok";
    CStepper2 erased;
    erased.DoModal();
    EXPECT_EQ(Texts().back(), "No DAC calibration data is stored.");
}

TEST_F(Panels, StepperPanelMovesStopsAndReads)
{
    Start({ "--stage", "stepper", "--stage-at", "0,0,10000" });
    // A 40 s move: another button is refused while it runs, Stop ends it with ESC.
    CStepper2 panel;
    plat::ScheduleAction(300, [&] { panel.SendNotify(CStepper2::kIdReadPosition, plat::Notify::Clicked); });
    plat::ScheduleAction(600, [&] { panel.SendNotify(CStepper2::kIdStop, plat::Notify::Clicked); });
    scripts[CStepper2::kResource] = "check Z Moter; set Travel (um)=-8000; click Move; click Motor Selection::Read; ok";
    panel.DoModal();
    // Whole nanometres: 8000 um is 8000000 steps, 200 um/s a speed word of 200000.
    EXPECT_EQ(Frames(133, 1)[0], (std::vector<int>{ 3, 8000000 & 0xFFFF, 8000000 >> 16, 200000 & 0xFFFF, 3, 0 + 2 + 8 }));
    EXPECT_TRUE(m_vi->WaitForEvent([](const auto& e) { return e["event"] == "control" && e["byte"] == 27; }));
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "Motor is moving, execution of command is prohibited.");
    // The read after the stop: the Z stage a little below 10000 um.
    EXPECT_EQ(Texts()[1].rfind("address = ", 0), 0u) << Texts()[1];
    EXPECT_LT(panel.m_fPosition, 10000.0f);
    EXPECT_GT(panel.m_fPosition, 9000.0f);
    EXPECT_EQ(panel.m_bMoving, 0);

    // The motor type radio sets the type the runs use; Use Increment at 10 Hz clears the move bit.
    Start({ "--stage", "stepper", "--speed", "100" });
    scripts[CStepper2::kResource] = "check 500 um && 0.9 deg; check Use Increment; set Frequency (Hz)=10;"
                                    "set Travel (um)=0.1; click Move; ok";
    CStepper2 typed;
    typed.DoModal();
    EXPECT_EQ(g_iMotorType, 2);
    const auto increments = Frames(132, 1);
    ASSERT_EQ(increments.size(), 1u);
    EXPECT_EQ(increments[0][7], 40); // 20 nm doubled
    EXPECT_EQ(increments[0][8], 1 + 8);
}
