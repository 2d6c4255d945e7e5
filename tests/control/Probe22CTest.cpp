// The stepper-stage probe control against the virtual stage: the speeds and counts of its moves,
// the moves too short to send, the position read's retries, a silent controller, a jog that
// arrives while a move waits, Stop, the Goto order and the travel limit.
#include "control/StageFixture.h"
#include "control/inactive/probe/CProbe22C.h"
#include "platform/DialogDriver.h"
#include "platform/pump.h"
#include "secm/positionerstate.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

const std::string kError14 =
    "Improper communication with the motor controller, please check if the motor controller is on.";

class Probe22C : public stagetest::StageTest
{
protected:
    void Run(const std::function<void(plat::DialogDriver&, CProbe22C&)>& act) { StageTest::Run<CProbe22C>(act); }
};

TEST_F(Probe22C, MovesChooseTheirSpeedAndTooShortOnesSendNothing)
{
    struct Case
    {
        const char* what;
        int axis;
        double d;
        int maxSpeed;
        float speed;
        std::vector<int> words; ///< of 133; empty: nothing sent
    };
    const Case cases[] = {
        { "100 um at 200 um/s takes half a second", 1, 100.0, 1, 200.0f, { 1, 34463, 1, 3391, 3, 15 } },
        { "1000 um runs at the top speed", 1, 1000.0, 1, 200.0f, { 1, 16959, 15, 13567, 12, 15 } },
        { "Z upwards a tenth slower", 3, -1000.0, 1, 200.0f, { 3, 16959, 15, 64639, 10, 14 } },
        { "40 um at 200 um/s is slowed to 80 um/s", 2, 40.0, 0, 200.0f, { 2, 39999, 0, 14464, 1, 15 } },
        { "below a count", 1, 0.0009, 0, 200.0f, {} },
        { "0.01 um at the top speed is below its prescale", 1, 0.01, 1, 0.001f, {} },
    };
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "25000,25000,25000", "--speed", "50" });
    ectest::Connect(vi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProbe22C stage;
        stage.m_bMaxSpeed = c.maxSpeed;
        stage.m_fSpeed = c.speed;
        const std::size_t before = ectest::FrameWords(vi, 133).size();
        stage.MoveRelative(c.axis, c.d);
        ectest::Settle();
        const auto frames = ectest::FrameWords(vi, 133);
        if (c.words.empty()) {
            EXPECT_EQ(frames.size(), before);
            EXPECT_EQ(stage.m_bLinkOk, 0);
        } else {
            ASSERT_EQ(frames.size(), before + 1);
            EXPECT_EQ(frames.back(), c.words);
            EXPECT_EQ(stage.m_bPosValid, 1);
        }
    }
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    EXPECT_NEAR(g_dStepperPos[0], 26100.0, 0.01);
    EXPECT_NEAR(g_dStepperPos[2], 24000.0, 0.01);
}

// A move of 100 um at 200 um/s takes half a second: every tenth of a second Time Left shows the
// time left as that tenth began, from 0.5 down, and "0" when the move has ended.
TEST_F(Probe22C, TimeLeftShowsTheTimeAsEachTenthBegan)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "25000,25000,25000" });
    ectest::Connect(vi);
    CProbe22C stage;
    stage.m_bMaxSpeed = 0;
    stage.m_fSpeed = 200;
    const std::vector<std::string> shown =
        stagetest::TextsShownWhile(stage, CProbe22C::kIdTimeLeft, [&] { stage.MoveRelative(1, 100.0); });
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[1], "0.5");
    EXPECT_EQ(shown[2], "0.4");
    EXPECT_EQ(shown.back(), "0");
    for (std::size_t k = 2; k + 1 < shown.size(); ++k)
        EXPECT_LT(std::stod(shown[k]), std::stod(shown[k - 1])) << shown[k];
}

TEST_F(Probe22C, PositionReadsRetryABusyControllerAndReportTheRest)
{
    struct Case
    {
        const char* fault;
        std::size_t queries;
        int posValid;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        { "busy2", 3, 1, {} },
        { "pos65534", 3, 0, { kError14 } },
        { "pos65535", 1, 0, { positioner::kNoPositionText } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_ui.Reset();
        VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "100,200,300", "--fault", c.fault });
        ectest::Connect(vi);
        CProbe22C stage;
        stage.ReadPosition(2);
        ectest::Settle();
        EXPECT_EQ(ectest::FrameWords(vi, 134).size(), c.queries);
        EXPECT_EQ(stage.m_bPosValid, c.posValid);
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
    EXPECT_DOUBLE_EQ(g_dStepperPos[1], 200.0);
}

TEST_F(Probe22C, SilentControllerEndsTheMoveWithError14UntilAPositionComesBack)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,1000,1000", "--fault", "silent" });
    ectest::Connect(vi);
    CProbe22C stage;
    stage.m_bMaxSpeed = 0;
    stage.MoveRelative(1, 10.0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kError14 });
    EXPECT_EQ(stage.m_bPosValid, 0);
    EXPECT_EQ(stage.m_bMoving, 0);
    // The controller still answers position reads: the next good one makes the stage usable
    // again, so that Move and Goto, which read the position first, act once more.
    stage.ReadPosition(2);
    EXPECT_EQ(stage.m_bPosValid, 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kError14 });
}

TEST_F(Probe22C, AJogDuringAMoveIsRefusedAndStopEndsTheMove)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,1000,1000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe22C& dialog) {
        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_TRUE(d.Set(CProbe22C::kIdTravel[0], "5000"));
        // While X moves, a jog of Y arrives (a line and the end of the scroll, each refused) and
        // then Stop.
        plat::ScheduleAction(200, [&d] { EXPECT_TRUE(d.ScrollLine(CProbe22C::kIdScroll[1], 1)); });
        plat::ScheduleAction(400, [&d] { EXPECT_TRUE(d.Click(CProbe22C::kIdStop)); });
        EXPECT_TRUE(d.Click(CProbe22C::kIdMove[0]));
        const std::string busy = "Motor is moving. Please stop the motor before execute new action.";
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ busy, busy }));
        EXPECT_EQ(d.Text(CProbe22C::kIdTimeLeft), "0");
        EXPECT_EQ(dialog.m_bBusy, 0);
        EXPECT_EQ(dialog.m_bMoving, 0);
    });
    // One move on the link: 133, the byte 27, then the position where X stopped.
    std::vector<std::string> order;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "control")
            order.push_back("27");
        else if (e["event"] == "frame" && (e["code"] == 133 || e["code"] == 134))
            order.push_back(std::to_string(e["code"].get<int>()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{ "134", "134", "134", "134", "133", "27", "134" }));
    EXPECT_GT(g_dStepperPos[0], 1000.0);
    EXPECT_LT(g_dStepperPos[0], 6000.0);
    EXPECT_DOUBLE_EQ(g_dStepperPos[1], 1000.0);
}

TEST_F(Probe22C, AResetRecordsOnlyAPositionItsMoveOffTheEndReadBack)
{
    struct Case
    {
        const char* what;
        const char* fault;
        bool stop;
        std::size_t moves; ///< frames 133
    };
    const Case cases[] = {
        { "Stop during the homing ends the reset", nullptr, true, 0 },
        { "a move off the end that reports a fault reads nothing", "status33", false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        positioner::ResetPositionerState();
        std::vector<std::string> args = { "--stage", "stepper", "--stage-at", "20000,21000,22000" };
        if (c.fault)
            args.insert(args.end(), { "--fault", c.fault });
        VirtualInstrument vi(args);
        ectest::Connect(vi);
        Run([&](plat::DialogDriver& d, CProbe22C&) {
            EXPECT_TRUE(d.Click(CProbe22C::kIdResetX));
            g_bStageResetDone = 0;
            // Stop once the instrument has taken the homing command.
            if (c.stop)
                ectest::ActWhen([&vi] { return !ectest::FrameWords(vi, 131).empty(); },
                                0,
                                [&d] { EXPECT_TRUE(d.Click(CProbe22C::kIdStop)); });
            m_ui.QueueAnswer(plat::Answer::Ok);
            EXPECT_TRUE(d.Click(CProbe22C::kIdReset));
        });
        ectest::Settle();
        EXPECT_EQ(ectest::FrameWords(vi, 131).size(), 1u);
        EXPECT_EQ(ectest::FrameWords(vi, 133).size(), c.moves);
        EXPECT_EQ(ectest::FrameWords(vi, 137).size(), 1u);
        // X keeps its last reading, not the last one of another axis, and no zero.
        EXPECT_DOUBLE_EQ(g_dStepperPos[0], 20000.0);
        EXPECT_DOUBLE_EQ(g_dStepperZero[0], 0.0);
        if (c.stop) {
            EXPECT_EQ(g_bStageResetDone, 0);
        }
        plat::ClearScheduledActions();
    }
}

TEST_F(Probe22C, GotoRaisesZFirstAndMovesBeyondTheTravelAreRefused)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,2000,3000", "--speed", "50" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe22C& dialog) {
        dialog.m_dStored[0][0] = 1500;
        dialog.m_dStored[0][1] = 2500;
        dialog.m_dStored[0][2] = 2000; // higher than Z now: Z goes first
        dialog.m_dStored[1][0] = 1000;
        dialog.m_dStored[1][1] = 2000;
        dialog.m_dStored[1][2] = 3000; // lower: Z comes last
        EXPECT_TRUE(d.Click(CProbe22C::kIdGoto[0]));
        EXPECT_TRUE(d.Click(CProbe22C::kIdGoto[1]));
        EXPECT_TRUE(d.Click(CProbe22C::kIdGoto[1]));
        EXPECT_TRUE(d.Set(CProbe22C::kIdTravel[0], "-1001"));
        EXPECT_TRUE(d.Click(CProbe22C::kIdMove[0]));
    });
    EXPECT_NEAR(g_dStepperPos[2], 3000.0, 0.01);
    std::vector<int> axes;
    for (const auto& w : ectest::FrameWords(vi, 133))
        axes.push_back(w[0]);
    // The second Goto to where the stage stands sends nothing.
    EXPECT_EQ(axes, (std::vector<int>{ 3, 1, 2, 1, 2, 3 }));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{ "Stepper motor would exceed its position limit.\nPlease enter a new value." });
}

} // namespace
