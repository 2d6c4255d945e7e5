// The run engine's positioner operations end to end against the virtual stage on a real
// pseudo-terminal: stepper words and the prescale test, position reads with a busy or lost
// controller, the pre-run reset warning, the open-loop piezo DAC frames, the closed-loop
// controller's initialisation, and waits that end on silence and on Stop.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class Positioners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        plat::ClearScheduledActions();
        positioner::ResetPositionerState();
        g_iStopRun = 0;
        g_hComPort.Close();
        g_iComPort = 1;
        g_iBaud = 0;
    }
    void TearDown() override
    {
        g_hComPort.Close();
        g_iStopRun = 0;
        positioner::ResetPositionerState();
        plat::ClearScheduledActions();
        plat::SetUi(nullptr);
    }

    /// The instrument with a stage and the options, connected; an engine of the model.
    std::unique_ptr<CRunEngine> Start(const std::vector<std::string>& options, int model)
    {
        // The instrument before goes first: it gives the port's mapping back.
        m_vi.reset();
        m_vi = std::make_unique<VirtualInstrument>(options);
        ectest::Connect(*m_vi);
        auto e = std::make_unique<CRunEngine>();
        e->m_iModel = model;
        e->m_link.m_iModel = model;
        e->m_fPositionerRange = 50000;
        return e;
    }
    /// The frames of a code once a position read of X has gone out after them.
    std::vector<std::vector<int>> FramesAfterSync(CRunEngine& e, int code)
    {
        const std::size_t reads = ectest::FrameWords(*m_vi, 134).size();
        e.ReadStepperPosition(1);
        EXPECT_TRUE(m_vi->WaitForEvent(
            [&](const auto&) { return ectest::FrameWords(*m_vi, 134).size() > reads; }));
        return ectest::FrameWords(*m_vi, code);
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    plat::ScriptedUi m_ui;
    std::unique_ptr<VirtualInstrument> m_vi;
};

const std::string kMotorController =
    "Improper communication with the motor controller, please check if the motor controller is on.";

} // namespace

TEST_F(Positioners, StepperMovesSendTheirWordsPastThePrescale)
{
    auto e = Start({ "--stage", "stepper", "--speed", "100" }, 2200);
    e->m_bStepperPrepareOnly = 0;
    // At 32 um/s a step under one nanometre and a tenth goes nowhere; one nanometre is one step.
    e->MoveStepper(1, 0.0005);
    e->MoveStepper(1, 0.001);
    // At 200 um/s the controller divides the speed by 8: 8 nm is the shortest move.
    e->m_fStepperSpeed = 200;
    e->MoveStepper(1, 0.0079);
    e->MoveStepper(1, 0.008);
    const auto moves = FramesAfterSync(*e, 133);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], (std::vector<int>{ 1, 1, 0, 32000, 0, 15 }));
    EXPECT_EQ(moves[1], (std::vector<int>{ 1, 8, 0, 3392, 3, 15 }));
    EXPECT_EQ(e->m_params[124], 1);
    EXPECT_NEAR(g_dStepperPos[0], 0.009, 1e-9);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts()[0];

    // Motor type 2 doubles the steps and the speed, and reads half the controller's distance.
    g_iMotorType = 2;
    g_dStepperPeriodNm = 10000;
    e->m_fStepperSpeed = 100;
    e->MoveStepper(2, -1.0);
    const auto type2 = ectest::FrameWords(*m_vi, 133);
    ASSERT_EQ(type2.size(), 3u);
    EXPECT_EQ(type2[2], (std::vector<int>{ 2, 2000, 0, 200000 & 0xFFFF, 3, 14 }));
    // The stage stands at 0 and stops at the reverse end at once.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Reverse limit hit." });
    EXPECT_EQ(g_dStepperPos[1], 0.0);

    // The speed word is truncated before type 2 doubles it: 12.3456 um/s gives 2 x 12345. The
    // prescale counts from the speed before the doubling: at 20 um/s (word 40000) the speed is
    // not divided, and half a nanometre (a step value of 1.2) is one step.
    e->m_fStepperSpeed = 12.3456f;
    e->MoveStepper(1, 1.0);
    e->m_fStepperSpeed = 20;
    e->MoveStepper(1, 0.0005);
    const auto truncated = FramesAfterSync(*e, 133);
    ASSERT_EQ(truncated.size(), 5u);
    EXPECT_EQ(truncated[3], (std::vector<int>{ 1, 2000, 0, 24690, 0, 15 }));
    EXPECT_EQ(truncated[4], (std::vector<int>{ 1, 1, 0, 40000, 0, 15 }));
}

TEST_F(Positioners, PositionReadsBusyLostAndOutsideTheTravel)
{
    {
        auto e = Start({ "--stage", "stepper", "--fault", "busy1", "--stage-at", "12.5,0,0" }, 2200);
        e->ReadStepperPosition(1);
        EXPECT_EQ(e->m_params[124], 1);
        EXPECT_EQ(g_dStepperPos[0], 12.5);
        EXPECT_TRUE(m_ui.Boxes().empty());
    }
    {
        auto e = Start({ "--stage", "stepper", "--fault", "busy2" }, 2200);
        e->ReadStepperPosition(1);
        EXPECT_EQ(e->m_params[124], 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kMotorController });
    }
    {
        auto e = Start({ "--stage", "stepper", "--fault", "pos65535" }, 2200);
        e->ReadStepperPosition(3);
        EXPECT_EQ(e->m_params[124], 0);
        EXPECT_EQ(BoxTexts().back(), positioner::kNoPositionText);
    }
    // Z at -1000.5 um asks for a reset and clears the ready flag; -1000 um passes.
    const std::string reset =
        "Stepper motor needs reset.\nPlease use the SECM Probe command under the Control menu to reset the motors.";
    for (const char* z : { "-1000.5", "-1000" }) {
        auto e = Start({ "--stage", "stepper", "--stage-at", std::string("10,20,") + z }, 2200);
        const std::size_t boxes = m_ui.Boxes().size();
        e->CheckPositioners();
        const bool warned = m_ui.Boxes().size() > boxes;
        EXPECT_EQ(warned, std::string(z) == "-1000.5") << z;
        if (warned) {
            EXPECT_EQ(m_ui.Boxes().back().text, reset);
            EXPECT_EQ(m_ui.Boxes().back().caption, "Warning");
        }
        EXPECT_EQ(g_bStepperReady, warned ? 0 : 1) << z;
        EXPECT_EQ(e->m_params[124], 1);
        EXPECT_EQ(g_dStepperPos[1], 20.0);
    }
}

TEST_F(Positioners, OpenLoopPiezoDacWordsAndTheRange)
{
    auto e = Start({ "--stage", "stepper+piezo" }, 2220);
    e->MovePiezoBy(0, 5000.0f);
    EXPECT_TRUE(m_vi->WaitForEvent([](const auto& ev) { return ev["event"] == "frame" && ev["code"] == 63; }));
    const auto frames = m_vi->Events("frame");
    const auto dac = std::find_if(frames.begin(), frames.end(), [](const auto& ev) { return ev["code"] == 63; });
    EXPECT_EQ((*dac)["count"], 1);
    EXPECT_EQ((*dac)["words"], (std::vector<int>{ 32767 }));
    EXPECT_EQ(e->m_params[170], 32767);
    EXPECT_EQ(g_fPiezoPos[0], 5000.0f);

    // On a 100 um stage: 0.001 um past the range is taken, 0.0011 um refused with nothing sent.
    g_fPiezoRange[1] = 100;
    CRunEngine small;
    small.m_iModel = 2220;
    small.m_link.m_iModel = 2220;
    small.MovePiezoBy(1, 100.0011f);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Piezo stage would exceed its position limit." });
    EXPECT_EQ(g_fPiezoPos[1], 0.0f);
    small.MovePiezoBy(1, 100.001f);
    EXPECT_EQ(g_fPiezoPos[1], 100.001f);
    // Model 2200 keeps the position and sends nothing; the piezo not in use changes nothing.
    small.m_iModel = 2200;
    small.MovePiezoBy(1, -50.0f);
    small.m_bPiezoInUse = 0;
    small.MovePiezoBy(1, -10.0f);
    EXPECT_NEAR(g_fPiezoPos[1], 50.001f, 1e-4);
    const auto dacs = FramesAfterSync(*e, 64);
    ASSERT_EQ(dacs.size(), 1u);
    EXPECT_EQ(dacs[0], (std::vector<int>{ static_cast<int>((100.001f / 100.0f * 9.0f + 0.5f) * 65535.0f / 10.0f) }));
}

TEST_F(Positioners, ClosedLoopInitialisation)
{
    struct Case
    {
        std::vector<std::string> faults;
        std::string box;   ///< the one box shown, empty for none
        std::size_t tries; ///< sensor readings of X
    };
    const Case cases[] = {
        { {}, "", 1 },
        { { "verify-off=4" }, "", 1 },
        { { "verify-off=6" },
          "Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor plug is "
          "connected.",
          5 },
        { { "answer90" }, "Closed loop controller does not exist.", 0 },
        { { "erased" }, "No X piezo calibration data is stored. \nPlease calibrate.", 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = { "--stage", "stepper+piezo" };
        for (const auto& f : c.faults)
            options.insert(options.end(), { "--fault", f });
        auto e = Start(options, 2220);
        g_bClosedLoopPositioner = 1;
        const std::size_t boxes = m_ui.Boxes().size();
        e->m_bStepperInUse = 0;
        e->CheckPositioners();
        e->m_bStepperInUse = 1;
        SCOPED_TRACE(c.faults.empty() ? "healthy" : c.faults[0]);
        if (c.box.empty()) {
            EXPECT_EQ(m_ui.Boxes().size(), boxes);
        } else {
            ASSERT_GT(m_ui.Boxes().size(), boxes);
            EXPECT_EQ(m_ui.Boxes()[boxes].text, c.box);
        }
        const auto loop = FramesAfterSync(*e, 90);
        std::size_t readings = 0;
        bool limits = false;
        for (const auto& w : loop) {
            readings += w[0] == 7;
            if (w[0] == 11 && w[1] == 3) {
                limits = true;
                EXPECT_EQ(std::vector<int>(w.begin() + 2, w.end()), (std::vector<int>{ 956, 956, 956 }));
            }
        }
        EXPECT_EQ(readings, c.tries);
        EXPECT_EQ(limits, c.tries > 0);
        if (c.tries > 0) {
            EXPECT_EQ(e->m_params[281], 966);
            EXPECT_EQ(e->m_bPiezoCalibrated[2], 1);
        }
        // The slew set-up ends a healthy initialisation with tracking (sub-command 10).
        EXPECT_EQ(!loop.empty() && loop.back()[0] == 10, c.box.empty());
    }
}

TEST_F(Positioners, StepperWaitsEndOnSilenceAndOnStop)
{
    // A controller that never reports the end of a 1 um move at 1000 um/s: the engine gives up
    // after the travel time and its margin.
    auto e = Start({ "--stage", "stepper", "--fault", "silent-after-133" }, 2200);
    e->m_bStepperPrepareOnly = 0;
    e->m_fStepperSpeed = 1000;
    const std::int64_t t0 = plat::MonotonicMs();
    e->MoveStepper(1, 1.0);
    const std::int64_t waited = plat::MonotonicMs() - t0;
    EXPECT_GE(waited, CRunEngine::kStepperMoveMarginMs);
    EXPECT_LT(waited, CRunEngine::kStepperMoveMarginMs + 5000);
    EXPECT_EQ(e->m_params[124], 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kMotorController });

    // Stop during a 10 s move: ESC goes out, the move ends at once and without a box.
    auto s = Start({ "--stage", "stepper" }, 2200);
    s->m_bStepperPrepareOnly = 0;
    s->m_fStepperSpeed = 10;
    plat::ScheduleAction(300, [] { g_iStopRun = 1; });
    const std::int64_t t1 = plat::MonotonicMs();
    s->MoveStepper(3, 100.0);
    EXPECT_LT(plat::MonotonicMs() - t1, 5000);
    EXPECT_EQ(s->m_params[124], 0);
    EXPECT_EQ(s->m_params[151], 1);
    EXPECT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_TRUE(m_vi->WaitForEvent([](const auto& ev) { return ev["event"] == "control" && ev["byte"] == 27; }));
}

TEST_F(Positioners, RampedMovesAndCountsBeyondTheSpan)
{
    auto e = Start({ "--stage", "stepper+piezo" }, 2220);
    g_bClosedLoopPositioner = 1;
    e->m_bStepperInUse = 0;
    e->CheckPositioners();
    ASSERT_TRUE(m_ui.Boxes().empty());
    // 2500 um of X's 10000 in 80 steps: the start count, 16.16 steps of span / 4 / 80, axis 0,
    // rate code 1 and 2 ms; the sensor then reads a quarter of the span.
    e->RampPiezo(0, 80, 2500.0f);
    EXPECT_FLOAT_EQ(g_fPiezoPos[0], 2500.0f);
    const auto ramp = ectest::FrameWords(*m_vi, 78);
    ASSERT_EQ(ramp.size(), 1u);
    const auto step = static_cast<std::uint32_t>(1000000ull * 65536u / 80u);
    EXPECT_EQ(ramp[0], (std::vector<int>{ 80, 100000 & 0xFFFF, 100000 >> 16, static_cast<int>(step & 0xFFFF),
                                          static_cast<int>(step >> 16), 0, 258, 0 }));
    // A ramp past either end leaves the sensor outside the calibrated span: the position holds at
    // the end it passed.
    e->RampPiezo(1, 400, 12000.0f);
    EXPECT_EQ(g_fPiezoPos[1], 10000.0f);
    e->RampPiezo(1, 400, -12000.0f);
    EXPECT_EQ(g_fPiezoPos[1], 0.0f);
    // A step too large for the signed word is held at its largest value, never sent reversed.
    e->RampPiezo(1, 1, 90000.0f);
    const auto held = ectest::FrameWords(*m_vi, 78);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[3][3], 0xFF80);
    EXPECT_EQ(held[3][4], 0x7FFF);
    EXPECT_GT(g_fPiezoPos[1], 0.0f);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(e->SlewPairForTime(0.016f), 2 * 256 + 4);
    EXPECT_EQ(e->SlewPairForTime(0.065f), 5 * 256 + 32);
}
