// The inchworm probe control and the probe status windows: the encoder's inchworm layouts, the
// sweep counter's steps, the read-outs at the start values, and against the virtual inchworm the
// move's frames and status stream, the limits, the A/D offset test, a silent controller and the
// calibration runs.
#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CProbe.h"
#include "control/inactive/probe/CXyz.h"
#include "control/inactive/probe/CXyz22B.h"
#include "engine/RunFixture.h"
#include "link/calibrationvalues.h"
#include "platform/DialogDriver.h"
#include "platform/pump.h"
#include "secm/positionerstate.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Words puts the number of data words first and the words after it, so 71 starts with 12 and
// carries twelve more. The same fields feed several codes; which of them go out, and in what
// order, depends on the code and on m_bInchworm.
TEST(InchwormCmd, LayoutsOfTheInchwormCodes)
{
    CPositionerCmd cmd;
    cmd.m_bInchworm = 1;
    cmd.m_wStepSize = 522;
    cmd.m_wSweepDir = 0;
    cmd.m_wDirection = 1;
    // Too large for one word, so it takes two, the low one first: 70000 is 1 * 65536 + 4464, and
    // code 71 carries 4464, 1.
    cmd.m_nStepCount = 70000;
    cmd.m_wSweepEnd = 50000;
    cmd.m_wClicks = 10000;
    cmd.m_wExtra[0] = 2;
    cmd.m_wExtra[1] = 3;
    cmd.m_wAdcSelector = 57888;
    cmd.m_wAdcSetting = 37976;
    cmd.m_wValue = 3000;
    struct Case
    {
        int code;
        std::vector<int> words;
    };
    // Codes 15 and 99 have no data, and their layout is then the single count 0, not an empty
    // vector. In 71 the six words from 54 to 10 come from none of the fields set above; 522 is the
    // first that does.
    const Case cases[] = {
        { 71, { 12, 54, 25, 118, 40, 180, 10, 522, 0, 1, 4464, 1, 50000 } },
        { 78, { 5, 522, 0, 1, 10000, 50000 } },
        { 52, { 1, 3000 } },
        { 63, { 2, 2, 3 } },
        { 7, { 2, 57888, 37976 } },
        { 15, { 0 } },
        { 99, { 0 } },
        { 93, { 1, 3000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(cmd.Words(c.code), c.words);
    }
    // The stage dialogs' layouts stay their own: 63 is the open-loop piezo DAC's one word.
    cmd.m_bInchworm = 0;
    // With the flag set, 63 gave the two m_wExtra words; with it clear the same code carries
    // m_wValue. The flag therefore changes the length of the command as well as its data.
    EXPECT_EQ(cmd.Words(63), (std::vector<int>{ 1, 3000 }));
}

// StepCounter moves the counter by one step inside the band from the bottom, 3000 here, to the
// end. What goes beyond an edge is reflected back into the band, so no travel is lost, and the
// direction flips. The counter and the direction are changed in place; the return value says
// whether a turn took place.
TEST(InchwormCmd, SweepCounterStepsAndTurns)
{
    struct Case
    {
        const char* what;
        int counter, up, step, end;
        int wantCounter, wantUp;
        bool turned;
    };
    // Reflection in numbers: 49000 + 4700 is 53700, 3700 past the end, so the counter lands on
    // 50000 - 3700 = 46300. Downwards 5000 - 4700 is 300, 2700 below the bottom, which gives 3000
    // + 2700 = 5700. Landing exactly on the end is no turn yet; the next step makes it.
    const Case cases[] = {
        { "up past the end turns down", 49000, 1, 4700, 50000, 46300, 0, true },
        { "up to the end exactly", 45300, 1, 4700, 50000, 50000, 1, false },
        { "down within the sweep", 10000, 0, 4700, 50000, 5300, 0, false },
        { "down below the bottom turns up", 5000, 0, 4700, 50000, 5700, 1, true },
        { "a step above the counter turns up", 3000, 0, 47000, 50000, 50000, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int counter = c.counter;
        int up = c.up;
        EXPECT_EQ(CProbe::StepCounter(counter, up, c.step, c.end, 3000), c.turned);
        EXPECT_EQ(counter, c.wantCounter);
        EXPECT_EQ(up, c.wantUp);
    }
    EXPECT_EQ(CProbe::PotentialToDacWord(3.0), 62768);
    // A tenth of the 16-bit full scale: 65535 / 10 is 6553.5 and the fraction is dropped. The
    // calibration test below expects this same word for the motor.
    EXPECT_EQ(CProbe::VoltsToMotorWord(1.0), 6553);
    float scale = 0;
    int extra = -1;
    EXPECT_EQ(CProbe::SensitivityToRange(8, scale, extra), 6);
    EXPECT_FLOAT_EQ(scale, 1e-11f);
    EXPECT_EQ(extra, 2);
    // Index 12 has no range: the result is 0 and scale keeps what the call before left in it,
    // 1e-11. A caller has to look at the result before it uses scale.
    EXPECT_EQ(CProbe::SensitivityToRange(12, scale, extra), 0);
    EXPECT_FLOAT_EQ(scale, 1e-11f);
}

class InchwormProbe : public runtest::RunTest
{
protected:
    // Positions, zeros, counters and readings live in globals that the dialogs share, so they are
    // reset both before a test and after it; otherwise a move made in one test would set the start
    // of the next.
    void SetUp() override
    {
        RunTest::SetUp();
        positioner::ResetPositionerState();
    }
    void TearDown() override
    {
        positioner::ResetPositionerState();
        RunTest::TearDown();
    }

    /// Opens the dialog, runs act on it and cancels it.
    void Run(const std::function<void(plat::DialogDriver&, CProbe&)>& act)
    {
        // DoModal calls the handler on this dialog, so act runs while the dialog is open and
        // Cancel follows it. Checks on the dialog's members have to be made inside act, since the
        // object ends with this function.
        CProbe dialog;
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver, dialog);
            driver.Cancel();
            return plat::kIdCancel;
        });
        (void)dialog.DoModal();
    }

    /// Runs act on the dialog, then waits until the instrument has logged all it was sent.
    void RunOn(const std::function<void(plat::DialogDriver&, CProbe&)>& act)
    {
        Run(act);
        // Without the wait a frame check could run before the last events, such as those Cancel
        // causes, are in the instrument's log.
        ectest::Settle();
    }

    /// The calibration fields, the probe radius and the ratios within their limits.
    static void TypeValidFields(plat::DialogDriver& d, const char* ratio = "1")
    {
        // Equal clicks and distance make one click one micrometre, which the click counts and
        // positions expected below rely on.
        for (int a = 0; a < 3; ++a) {
            EXPECT_TRUE(d.Set(CProbe::kIdClicks[a], "10000"));
            EXPECT_TRUE(d.Set(CProbe::kIdDistance[a], "10000"));
        }
        EXPECT_TRUE(d.Set(CProbe::kIdRadius, "5"));
        // The ratio scales the sweep: 1 keeps its end at 50000, 0.95 shortens it to 47650.
        EXPECT_TRUE(d.Set(CProbe::kIdRatio[0], ratio));
        EXPECT_TRUE(d.Set(CProbe::kIdRatio[1], ratio));
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

// A position is the click count plus the part of the sweep done. In phase 0 that part is (end -
// counter) / (end - 3000), so a fresh state with no clicks and the counter at the bottom reads
// 47000 / 47000 = 1, not 0.
TEST_F(InchwormProbe, StartValuesReadOneMicrometreAndCurrentsShowOnlyWhileOn)
{
    g_fProbeCurrent = 2.5e-6f;
    g_fSubstrateCurrent = -1.25e-7f;
    // Only the substrate's reading flag is set, so the probe current stays blank although its
    // global holds a value.
    g_bSubstrateReading = 1;
    Run([&](plat::DialogDriver& d, CProbe&) {
        EXPECT_TRUE(d.FireTimer(CProbe::kTimerId));
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(d.Text(CProbe::kIdAbs[a]), "1.0000");
            EXPECT_EQ(d.Text(CProbe::kIdRel[a]), "1.0000");
        }
        EXPECT_EQ(d.Text(CProbe::kIdProbeCurrent), "      ");
        EXPECT_EQ(d.Text(CProbe::kIdSubstrateCurrent), "-1.250e-007");
        EXPECT_EQ(d.Text(CProbe::kIdTravel[0]), "10.0");
        EXPECT_EQ(d.SelectedText(CProbe::kIdProbeSens), "1.e-006");
        EXPECT_EQ(d.Entries(CProbe::kIdSubstrateSens).back(), "1.e-012");
        // Zero stores the absolute position as the axis's zero; the relative read-out is the
        // difference, here 1.0000 - 1.0000.
        EXPECT_TRUE(d.Click(CProbe::kIdZero[1]));
        EXPECT_EQ(d.Text(CProbe::kIdRel[1]), "0.0000");
    });
    EXPECT_DOUBLE_EQ(g_dStepperZero[1], 1.0);

    CXyz xyz;
    plat::DialogDriver d(xyz);
    d.Open();
    EXPECT_EQ(d.Text(CXyz::kIdAbs[0]), "1.0000");
    // The zero set in the dialog above is a global, so this window, opened after that dialog has
    // closed, shows it too: axis 1 reads 0 and axis 2 still 1.
    EXPECT_EQ(d.Text(CXyz::kIdRel[1]), "0.0000");
    EXPECT_EQ(d.Text(CXyz::kIdRel[2]), "1.0000");
    EXPECT_EQ(d.Text(CXyz::kIdProbeCurrent), "      ");
    EXPECT_EQ(xyz.Timers().at(CXyz::kTimerId), 200);
    // A counter above the X sweep's end raises the end to it.
    g_nInchCounter[0] = 50100;
    // In phase 1 the part done is (counter - 3000) / (end - 3000). With the end raised this is
    // 47100 / 47100 = 1; against the old end of 50000 it would be 47100 / 47000 and read 1.0021.
    g_nInchPhase[0] = 1;
    EXPECT_TRUE(d.FireTimer(CXyz::kTimerId));
    EXPECT_EQ(g_nInchSweepEnd[0], 50100);
    EXPECT_EQ(d.Text(CXyz::kIdAbs[0]), "1.0000");
}

// Relative is position less zero, here 120 - 100 = 20.0 and 7.25 - 1 = 6.250. A Zero button copies
// one axis's position into its zero, so the checks after a click also look at axes that must keep
// theirs.
TEST_F(InchwormProbe, StatusWindowOfTheStagesZeroesOneAxis)
{
    g_dStepperPos[2] = 120.0;
    g_dStepperZero[2] = 100.0;
    g_fPiezoPos[0] = 12.5f;
    g_fPiezoPos[1] = 7.25f;
    g_fPiezoZero[1] = 1.0f;
    g_bProbeReading = 1;
    g_fProbeCurrent = 3e-9f;
    CXyz22B window;
    plat::DialogDriver d(window);
    d.Open();
    EXPECT_EQ(d.Text(CXyz22B::kIdStepperRel[2]), "20.0");
    EXPECT_EQ(d.Text(CXyz22B::kIdStepperAbs[2]), "120.0");
    EXPECT_EQ(d.Text(CXyz22B::kIdProbeCurrent), "3.000e-009");
    EXPECT_EQ(d.Text(CXyz22B::kIdSubstrateCurrent), "      ");
    EXPECT_TRUE(d.Click(CXyz22B::kIdPiezoZero[0]));
    EXPECT_EQ(d.Text(CXyz22B::kIdPiezoRel[0]), "0.000");
    EXPECT_EQ(d.Text(CXyz22B::kIdPiezoRel[1]), "6.250");
    EXPECT_FLOAT_EQ(g_fPiezoZero[0], 12.5f);
    EXPECT_FLOAT_EQ(g_fPiezoZero[1], 1.0f);
    EXPECT_EQ(g_fPiezoZero[2], 0.0f);
    EXPECT_TRUE(d.Click(CXyz22B::kIdStepperZero[2]));
    EXPECT_EQ(d.Text(CXyz22B::kIdStepperRel[2]), "0.0");
    EXPECT_EQ(g_dStepperZero[0], 0.0);

    // The modeless form shows itself at once and goes with its object.
    {
        CXyz modeless;
        modeless.Create();
        EXPECT_EQ(m_ui.ModelessOpen(), 1);
    }
    EXPECT_EQ(m_ui.ModelessOpen(), 0);
}

// Click on Move returns only when the move is over, so the busy flag and the position globals can
// be read straight after it.
TEST_F(InchwormProbe, MoveClampsTheRateAndSendsItsWords)
{
    VirtualInstrument vi({ "--stage", "inchworm", "--speed", "4" });
    ectest::Connect(vi);
    RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
        // The constructor's zeros are refused until the fields are typed; calibration does not ask.
        EXPECT_TRUE(d.Set(CProbe::kIdRate[0], "50"));
        EXPECT_TRUE(d.Click(CProbe::kIdMove[0]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "EcStudio: Enter a number between 1000 and 50000." });
        EXPECT_EQ(d.Ok(), 0);
        // Drops the refusal box, so that the check after the second click sees only new ones.
        m_ui.Reset();
        ectest::Settle();
        EXPECT_TRUE(ectest::FrameCodes(vi).empty());

        TypeValidFields(d);
        EXPECT_TRUE(d.Click(CProbe::kIdMove[0]));
        // gtest evaluates the streamed text only when the check fails, so front is not called on
        // an empty vector.
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // The typed 50 is cut to 10, and the field shows the rate that is really used.
        EXPECT_EQ(d.Text(CProbe::kIdRate[0]), "10");
        EXPECT_EQ(dialog.m_nStepSize, 522);
        EXPECT_EQ(dialog.m_bBusy, 0);
        EXPECT_TRUE(d.FireTimer(CProbe::kTimerId));
        // 900 steps of 522 counts are 469800 counts, and 469800 / 47000 is 9.9957 clicks. On top
        // of the 1.0000 at the start this gives 10.9957, which is 10 clicks plus (50000 - 3200) /
        // 47000.
        EXPECT_EQ(d.Text(CProbe::kIdAbs[0]), "10.9957");
    });
    EXPECT_EQ(ectest::FrameCodes(vi), (std::vector<int>{ 99, 50, 73, 70 }));
    EXPECT_EQ(ectest::FrameWords(vi, 50), (std::vector<std::vector<int>>{ { 3000 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 73), (std::vector<std::vector<int>>{ { 0 } }));
    // Unlike Words, FrameWords leaves out the leading count. The step count again takes two words,
    // low first: 900, 0.
    EXPECT_EQ(ectest::FrameWords(vi, 70),
              (std::vector<std::vector<int>>{ { 54, 25, 118, 40, 180, 10, 522, 0, 1, 900, 0, 50000 } }));
    // 900 steps of 522 counts: a turn at once from the bottom, then nine sweeps and most of a
    // tenth.
    EXPECT_EQ(g_nInchClickCount[0], 10);
    // Ten turns, the first one upwards, leave the counter moving down, which is phase 0 in a
    // forward move.
    EXPECT_EQ(g_nInchPhase[0], 0);
    EXPECT_EQ(g_nInchCounter[0], 3200);
}

TEST_F(InchwormProbe, ReverseMoveSweepsToTheRatioAndStopsAtTheLimit)
{
    {
        // The braces end this instrument before the second one is started and connected further
        // down.
        VirtualInstrument vi({ "--stage", "inchworm", "--speed", "8" });
        ectest::Connect(vi);
        g_nInchClickCount[0] = 100;
        RunOn([&](plat::DialogDriver& d, CProbe&) {
            TypeValidFields(d, "0.95");
            EXPECT_TRUE(d.Set(CProbe::kIdTravel[0], "-2"));
            EXPECT_TRUE(d.Set(CProbe::kIdRate[0], "4"));
            EXPECT_TRUE(d.Click(CProbe::kIdMove[0]));
            EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        });
        const auto words = ectest::FrameWords(vi, 70);
        ASSERT_EQ(words.size(), 1u);
        // The ratio shortens the sweep from the top and leaves the bottom alone: 3000 + 0.95 *
        // 47000 = 47650. A sweep is now 44650 counts.
        EXPECT_EQ(words[0][11], 47650);
        EXPECT_EQ(words[0][7], 1); // the counter sweeps up first: phase 0 in reverse
        EXPECT_EQ(words[0][8], 0);
        EXPECT_EQ(g_nInchSweepEnd[0], 47650);
        // 480 steps of 186 counts: one turn at the top, then down to just above the bottom.
        EXPECT_EQ(g_nInchClickCount[0], 99);
        // 480 * 186 is 89280 counts. The way up from 3000 to 47650 takes 44650, the turn lowers
        // the click count from 100 to 99, and the other 44630 lead down to 47650 - 44630 = 3020.
        EXPECT_EQ(g_nInchCounter[0], 3020);
    }
    m_ui.Reset();
    VirtualInstrument vi({ "--stage", "inchworm", "--fault", "limit" });
    ectest::Connect(vi);
    g_nInchClickCount[1] = 5;
    g_nInchCounter[1] = 20000;
    RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
        TypeValidFields(d);
        EXPECT_TRUE(d.Set(CProbe::kIdTravel[1], "-10"));
        EXPECT_TRUE(d.Click(CProbe::kIdMove[1]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Inform: Reverse limit hit!" });
        EXPECT_EQ(dialog.m_bBusy, 0);
    });
    // The reverse limit is the origin: hitting it sets the axis to 0 clicks and the counter to its
    // bottom, whatever they held before, 5 and 20000 here.
    EXPECT_EQ(g_nInchClickCount[1], 0);
    EXPECT_EQ(g_nInchCounter[1], 3000);
}

// The verdict of the offset test goes to the instrument as code 49: 8 for passed, 9 for failed.
// The two injected offsets lie on either side of the limit, and the probe current is read in both
// cases.
TEST_F(InchwormProbe, OffsetTestPassesOrClearsTheCalibration)
{
    struct Case
    {
        const char* fault;
        int result;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        { "adc-offset=0.04", 8, {} },
        { "adc-offset=0.06", 9, { "Error: ADC offset test error!\n Turn off the instrument and turn on again." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Calibration values are global, so the offsets stored by the first case would otherwise
        // be carried into the second.
        runtest::ResetCalibration();
        m_ui.Reset();
        positioner::ResetPositionerState();
        VirtualInstrument vi({ "--stage", "inchworm", "--fault", c.fault, "--speed", "8", "--r", "1e6" });
        ectest::Connect(vi);
        RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
            TypeValidFields(d);
            EXPECT_TRUE(d.Set(CProbe::kIdProbeE, "0.5"));
            EXPECT_TRUE(d.Check(CProbe::kIdProbeOn));
            EXPECT_TRUE(d.Set(CProbe::kIdTravel[2], "40"));
            EXPECT_TRUE(d.Set(CProbe::kIdRate[2], "40"));
            EXPECT_TRUE(d.Click(CProbe::kIdMove[2]));
            EXPECT_EQ(BoxTexts(), c.boxes);
            for (const auto& box : m_ui.Boxes()) {
                EXPECT_EQ(box.beepsBefore, 0u);
                EXPECT_EQ(box.icon, plat::MsgIcon::None);
            }
            EXPECT_EQ(dialog.m_fProbeScale, 1e-6f);
        });
        EXPECT_EQ(ectest::FrameWords(vi, 49), (std::vector<std::vector<int>>{ { c.result } }));
        if (c.result == 8) {
            EXPECT_NEAR(g_fAdcOffset[0], 0.0012, 1e-5);
            EXPECT_NEAR(g_fAdcOffset[1], 0.04, 1e-5);
            EXPECT_NEAR(g_fAdcGain[0], 1.0, 1e-5);
            EXPECT_NEAR(g_fAdcGain[2], 1.0, 1e-5);
        } else {
            // A failed test keeps none of its measurements: the offsets go back to 0 and the gain
            // to 1.
            EXPECT_EQ(g_fAdcOffset[0], 0.0f);
            EXPECT_EQ(g_fAdcOffset[1], 0.0f);
            EXPECT_EQ(g_fAdcOffset[2], 0.0f);
            EXPECT_EQ(g_fAdcGain[0], 1.0f);
        }
        // The probe channel read the cell's 0.5 uA during the move and is off after it.
        EXPECT_EQ(g_bProbeReading, 0);
        // 0.5 V across the 1e6 ohm given by --r is 5e-7 A; the tolerance is one percent. The
        // move's end clears the flag but leaves the last value in place.
        EXPECT_NEAR(g_fProbeCurrent, 5e-7, 5e-9);
        const auto codes = ectest::FrameCodes(vi);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), 1);
        EXPECT_EQ(ectest::FrameWords(vi, 91), (std::vector<std::vector<int>>{ { 1 } }));
    }
}

// A silent controller must not leave the dialog stuck: the wait ends with a box, and the busy and
// reading flags are cleared.
TEST_F(InchwormProbe, SilentControllerEndsTheMoveWithErrorOne)
{
    VirtualInstrument vi({ "--stage", "inchworm", "--fault", "silent" });
    ectest::Connect(vi);
    g_fAdcOffset[0] = 0.001f;
    RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
        TypeValidFields(d);
        EXPECT_TRUE(d.Check(CProbe::kIdSubstrateOn));
        EXPECT_TRUE(d.Click(CProbe::kIdMove[0]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Error: Link failed." });
        EXPECT_EQ(dialog.m_bBusy, 0);
        EXPECT_EQ(g_bSubstrateReading, 0);
    });
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 })); // the move's, then Cancel's
    const auto codes = ectest::FrameCodes(vi);
    ASSERT_GE(codes.size(), 2u);
    // The link test and the switch-off go out although nothing has answered. Only the last two
    // codes are compared; how many come before them is left open.
    EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{ 99, 1 }));
}

TEST_F(InchwormProbe, StopWritesEscapeAndSwitchesTheElectrodesOff)
{
    VirtualInstrument vi({ "--stage", "inchworm" });
    ectest::Connect(vi);
    g_fAdcOffset[0] = 0.001f;
    RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
        TypeValidFields(d);
        EXPECT_TRUE(d.Check(CProbe::kIdProbeOn));
        // 8000 steps of a 200 um travel: eight seconds unless stopped.
        EXPECT_TRUE(d.Set(CProbe::kIdTravel[0], "200"));
        EXPECT_TRUE(d.Set(CProbe::kIdRate[0], "20"));
        // Stop has to be scheduled beforehand, because Click on Move does not return until the
        // move ends. It runs from within the move's own wait, which must keep handling events for
        // this to work.
        plat::ScheduleAction(300, [&d] { EXPECT_TRUE(d.Click(CProbe::kIdStop[2])); });
        EXPECT_TRUE(d.Click(CProbe::kIdMove[0]));
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_EQ(dialog.m_bBusy, 0);
        // The request is cleared once it has been obeyed, so that it cannot stop a later move.
        EXPECT_EQ(dialog.m_bStopRequest, 0);
        EXPECT_EQ(g_bProbeReading, 0);
        // A second Stop with no move running writes nothing.
        EXPECT_TRUE(d.Click(CProbe::kIdStop[0]));
    });
    // Stopped well before its 200 clicks (how early depends on the machine's load).
    EXPECT_EQ(ectest::FrameWords(vi, 70).size(), 1u);
    EXPECT_LT(g_nInchClickCount[0], 100);
    // The byte 27 of Stop, then the electrodes off (the link test and 1, by Stop and after the
    // move); the last 27 is Cancel's.
    std::vector<std::string> order;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "control")
            order.push_back("27");
        else if (e["event"] == "frame" && (e["code"] == 70 || e["code"] == 1))
            order.push_back(std::to_string(e["code"].get<int>()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{ "70", "27", "1", "1", "27" }));
}

// Calibration first runs back to the reverse limit to find the origin, then forward by a known
// number of clicks between two measurements made by the user. The three cases end at different
// points of that sequence.
TEST_F(InchwormProbe, CalibrationSearchesBackThenRunsTheClicks)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> boxes;
        int clicks;
    };
    // --stage-at 60000 puts the stage further from the limit than the 50000 clicks of the search,
    // so the limit is not reached. With --fault limit the search succeeds, and the forward run
    // then fails after the first box.
    const Case cases[] = {
        { "found and run",
          { "--speed", "20" },
          { "Inform: Please measure the Y motor position 1.",
            "Inform: Please measure the Y motor position 2.\nEnter the motor moving distance to the Y edit box on the "
            "left." },
          10001 },
        { "no reverse limit in 50000 clicks",
          { "--speed", "100", "--stage-at", "60000,60000,60000" },
          { "Error: There is an error in calibration.\nPlease check if motor moves back." },
          0 },
        { "limit switches made",
          { "--fault", "limit" },
          { "Inform: Please measure the Y motor position 1.",
            "Error: There is an error in calibration.\nforward limit hit." },
          1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        positioner::ResetPositionerState();
        std::vector<std::string> options = { "--stage", "inchworm" };
        options.insert(options.end(), c.options.begin(), c.options.end());
        VirtualInstrument vi(options);
        ectest::Connect(vi);
        RunOn([&](plat::DialogDriver& d, CProbe& dialog) {
            EXPECT_TRUE(d.Click(CProbe::kIdCalibrate[1]));
            EXPECT_EQ(BoxTexts(), c.boxes);
            // The arrow is back after each ending, the two errors included.
            EXPECT_EQ(dialog.m_nCursor, dialog.m_hArrowCursor);
        });
        EXPECT_EQ(g_nInchClickCount[1], c.clicks);
        const auto motor = ectest::FrameWords(vi, 51);
        ASSERT_FALSE(motor.empty());
        EXPECT_EQ(motor[0], std::vector<int>{ 6553 });
        const auto runs = ectest::FrameWords(vi, 77);
        ASSERT_FALSE(runs.empty());
        // The same five words as in code 78: step, sweep direction, direction (0 is back), clicks,
        // end. A step of 47000 is the whole sweep from 3000 to 50000, so one step makes one click.
        EXPECT_EQ(runs[0], (std::vector<int>{ 47000, 1, 0, 50000, 50000 }));
        // 0 clicks marks the case without a reverse limit, where the search is given up with the
        // byte 27.
        if (c.clicks == 0) {
            EXPECT_EQ(ectest::ControlByteValues(vi).front(), 27);
        } else {
            // Forward this time. The first case ends at 10001, these 10000 clicks on top of the 1
            // at which the limit case stops.
            EXPECT_EQ(runs.back(), (std::vector<int>{ 47000, 0, 1, 10000, 50000 }));
        }
    }
}

} // namespace
