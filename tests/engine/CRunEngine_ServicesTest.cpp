// The in-run services against the virtual instrument on a real pseudo-terminal: Stop, Pause,
// Resume and Reverse with the control bytes the instrument receives.
#include "RunFixture.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::ControlBytes;
using runtest::RunTest;

// Runs the engine's blocking services and checks them from both ends: what the call returns and
// leaves in the engine's slots, and which frames or control bytes reach the instrument. The tests
// are mostly tables; a case builds a fresh engine, sets flags or options, and schedules the flag
// changes that must arrive while the call is waiting. A marker sent after the call bounds the
// instrument's log before it is compared. Run flags, calibration, port and user interface are
// shared between cases, so the loops reset or restore what they touch. The abort levels are
// checked without an instrument, against a scripted user interface.
class Services : public RunTest
{
protected:
    // One context serves all cases of a test; it is only handed to the waits, and nothing drawn on
    // it is checked.
    plat::RecordingDC m_dc{ 640, 480 };
};

} // namespace

// CheckStopPause is called once per case. The expected bytes show the protocol: 19 goes out when
// the pause begins, 17 when it is resumed, and 27 stops the run, twice if it was running and once
// if it was already paused.
TEST_F(Services, StopPauseResumeReverse)
{
    VirtualInstrument vi;
    Connect(vi);

    struct Case
    {
        const char* what;
        // Decides what Reverse does to a pause: technique 0 leaves the pause at once, technique 1
        // stays in it until Resume.
        int technique;
        std::function<void()> before;                             // flags at the call
        // Pairs of a delay in ms, counted from just before the call, and the action to run then.
        std::vector<std::pair<int, std::function<void()>>> later; // flags set while it waits
        // Expected both as the return value and in kSlotAborted.
        int result;
        std::vector<int> bytes;
        int minPausedMs; // growth of the start tick, -1: unchanged
    };
    // The two reverse rows differ in who ends the pause. With technique 0 the flag at 200 ms ends
    // it, so only 19 is sent and the start tick stays. With technique 1 the flag at 100 ms changes
    // nothing visible; the pause lasts until 300 ms, sends 17 and moves the tick by about 300.
    const Case cases[] = {
        { "nothing pending", 0, [] {}, {}, 0, {}, -1 },
        { "stop while running", 0, [] { g_iStopRun = 1; }, {}, 1, { 27, 27 }, -1 },
        { "stop while paused writes one ESC",
          0,
          [] { g_iPaused = 1; },
          { { 200, [] { g_iStopRun = 1; } } },
          1,
          { 19, 27 },
          -1 },
        { "resume after half a second",
          4,
          [] { g_iPaused = 1; },
          { { 500, [] { g_iPaused = 0; } } },
          0,
          { 19, 17 },
          500 },
        { "reverse ends a CV pause without a byte",
          0,
          [] { g_iPaused = 1; },
          { { 200, [] { g_iReverseScan = 1; } } },
          0,
          { 19 },
          -1 },
        { "reverse waits for resume in a linear sweep",
          1,
          [] { g_iPaused = 1; },
          { { 100, [] { g_iReverseScan = 1; } }, { 300, [] { g_iPaused = 0; } } },
          0,
          { 19, 17 },
          300 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are globals, and a stop case leaves g_iStopRun set, which would stop the next
        // case too.
        runtest::ClearRunFlags();
        CRunEngine e;
        e.m_iTechnique = c.technique;
        e.m_iEscWaitMs = 150;
        e.m_dwStartTick = 1000;
        // One instrument serves all cases and its log keeps growing, so only events past this
        // count belong to the case.
        const std::size_t before = vi.Events("control").size();
        c.before();
        // Scheduled before the call, because CheckStopPause does not return while paused and the
        // test could not set a flag itself.
        for (const auto& [ms, action] : c.later)
            plat::ScheduleAction(ms, action);

        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(e.CheckStopPause(m_dc), c.result);
        // Only the stop of a running experiment sends two ESCs. Just the lower bound of 150 + 100
        // ms is checked, since a busy machine can only lengthen it.
        if (c.bytes == std::vector<int>{ 27, 27 }) {
            EXPECT_GE(plat::MonotonicMs() - start, 250); // m_iEscWaitMs, then 100 ms
        }
        EXPECT_EQ(e.m_params[kSlotAborted], c.result);
        // Sent after the call, so the comparison below does not start before the instrument has
        // got through the bytes ahead of it.
        runtest::SendMarker(e, vi);
        const auto sent = ControlBytes(vi, before);
        EXPECT_EQ(runtest::Bytes(sent), c.bytes);
        if (c.minPausedMs < 0) {
            EXPECT_EQ(e.m_dwStartTick, 1000u);
        } else {
            // About the pause: the tick is read before the pump that brings the resume, and a
            // loaded machine may run that pump late.
            EXPECT_GE(e.m_dwStartTick - 1000u, static_cast<std::uint32_t>(c.minPausedMs / 2));
            // For the 500 ms pause the accepted growth is 250 up to, but not including, 1500.
            EXPECT_LT(e.m_dwStartTick - 1000u, static_cast<std::uint32_t>(c.minPausedMs + 1000));
        }
        // Holds only for the reverse that ends a pause: no scheduled action clears g_iPaused
        // there, so the call must have done it.
        if (!c.later.empty() && c.bytes.size() < 2) {
            EXPECT_EQ(g_iPaused, 0);
        }
        // An action that has not fired yet would otherwise set its flag during the next case.
        plat::ClearScheduledActions();
    }
}

namespace {

using runtest::Frames;

// The open-circuit reading's commands after the calibration has been read (or found loaded),
// with accessory code a.
Frames OpenCircuitSequence(int accessory)
{
    // Each entry is a command code with its argument words. Commands 91 and 92 are given 1 before
    // the reading, command 7, and 0 after it in the reverse order. Accessory 3 reads channel 1,
    // other codes channel 2.
    return {
        { 11, { 32768 } },  { 6, { 3, 0, 3 } }, { 63, {} }, { 93, { 0 } },
        { 91, { 1 } },      { 92, { 1 } },      { 48, {} }, { 7, { accessory == 3 ? 1 : 2, 50000 } },
        { 92, { 0 } },      { 91, { 0 } },      { 47, {} }, { 0, { 0 } },
        { 8, { 0, 0, 0 } },
    };
}

// The stored calibration read at the first reading: the DAC factor, the test for an empty
// store, the A/D block.
const Frames kCalibrationReads = { { 112, { 84, 4 } }, { 112, { 0, 2 } }, { 112, { 0, 76 } } };

// Takes the first list by value, so joining onto kCalibrationReads leaves that constant unchanged.
Frames Joined(Frames a, const Frames& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(Services, OpenCircuitPotential)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        // When set, the loop fills the global calibration first, and the three 112 reads must not
        // appear.
        bool calibrationLoaded;
        float expected;
        Frames frames; // after the switch-bit command
        // Null when no box may appear; otherwise it also makes the loop queue the Cancel answer.
        const char* question;
    };
    const char* kAsk = "No ADC calibration data is stored. \nDo you want to calibrate now?";
    // The empty store is recognised at the second 112 read, so the 76-word block is not requested
    // and the question comes instead.
    const Case cases[] = {
        { "stored calibration corrects the converter",
          { "--cell", "ocp", "--ocp", "0.2468", "--cal", "0.01,1.02" },
          false,
          0.2468f,
          Joined(kCalibrationReads, OpenCircuitSequence(0)),
          nullptr },
        { "negative potential, calibration already loaded",
          { "--cell", "ocp", "--ocp", "-0.3512", "--cal", "0.01,1.02" },
          true,
          -0.3512f,
          OpenCircuitSequence(0),
          nullptr },
        { "amplifier booster reads channel 1",
          { "--cell", "ocp", "--ocp", "0.1", "--accessory", "3" },
          false,
          0.1f,
          Joined(kCalibrationReads, OpenCircuitSequence(3)),
          nullptr },
        { "empty store asks to calibrate",
          { "--cell", "ocp", "--ocp", "0.5", "--cal", "erased" },
          false,
          0.5f,
          Joined({ { 112, { 84, 4 } }, { 112, { 0, 2 } } }, OpenCircuitSequence(0)),
          kAsk },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Values left by the previous case would count as loaded and suppress the reads.
        runtest::ResetCalibration();
        if (c.calibrationLoaded) {
            // As the first reading left it.
            g_calibration.m_fAdcOffset10V[0] = g_calibration.m_fAdcOffset10V[1] = 327.0f / 32768;
            // The store holds whole 1/32768 steps: 1.02 x 32768 = 33423.36 becomes 33423, and the
            // offset 0.01 x 32768 = 327.68 becomes 327.
            g_calibration.m_fAdcGain10V[0] = g_calibration.m_fAdcGain10V[1] = 33423.0f / 32768;
        }
        VirtualInstrument vi(c.options);
        Connect(vi);
        const std::size_t boxes = m_ui.Boxes().size();
        // The question is answered Cancel: the reading goes on without a calibration.
        if (c.question)
            m_ui.QueueAnswer(plat::Answer::Cancel);
        CRunEngine e;
        const float ocp = e.MeasureOpenCircuit();
        EXPECT_NEAR(ocp, c.expected, 0.0005);
        EXPECT_EQ(e.m_params[kSlotLinkOk], 1);
        // The reading leaves channel 1's gain negated in the engine, while the global calibration
        // keeps its own sign.
        EXPECT_FLOAT_EQ(e.m_fAdcGain1, -g_calibration.m_fAdcGain10V[0]);
        EXPECT_FLOAT_EQ(e.m_fAdcOffset2, g_calibration.m_fAdcOffset10V[1]);
        Frames frames = runtest::FramesUpToMarker(e, vi, 0);
        // Stops the case here, as front() and erase() below need at least one frame.
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front(), (std::pair<int, std::vector<int>>{ 120, { 3 } }));
        frames.erase(frames.begin());
        EXPECT_EQ(frames, c.frames);
        if (c.question) {
            ASSERT_EQ(m_ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(m_ui.Boxes().back().text, c.question);
            EXPECT_EQ(m_ui.Boxes().back().caption, "Error");
            EXPECT_EQ(m_ui.Boxes().back().buttons, plat::MsgButtons::OkCancel);
        } else {
            EXPECT_EQ(m_ui.Boxes().size(), boxes);
        }
        // The next case connects a new instrument through the same global port.
        g_hComPort.Close();
    }
    // The stored calibration as read, out-of-limit checks passed.
    runtest::ResetCalibration();
    VirtualInstrument vi({ "--cal", "0.01,1.02" });
    Connect(vi);
    CRunEngine e;
    e.LoadAdcCalibration();
    EXPECT_EQ(e.m_params[kSlotLinkOk], 1);
    EXPECT_FLOAT_EQ(g_calibration.m_fAdcOffset10V[0], 327.0f / 32768);
    EXPECT_FLOAT_EQ(g_calibration.m_fAdcGain10V[1], 33423.0f / 32768);
    // Loading alone copies the gain with its sign; compare the negated gain after
    // MeasureOpenCircuit above.
    EXPECT_FLOAT_EQ(e.m_fAdcGain1, g_calibration.m_fAdcGain10V[0]);
    EXPECT_FLOAT_EQ(g_calibration.m_fDacOffsetFactor, 1.0f);
    EXPECT_FLOAT_EQ(g_calibration.m_fChargeFactor, 1.0f);
}

// A failed reading returns 0, which is also a possible potential; kSlotLinkOk at 0 tells the two
// apart.
TEST_F(Services, OpenCircuitWithoutInstrument)
{
    VirtualInstrument vi({ "--silent" });
    Connect(vi);
    CRunEngine e;
    EXPECT_EQ(e.MeasureOpenCircuit(), 0.0f);
    EXPECT_EQ(e.m_params[kSlotLinkOk], 0);
    EXPECT_TRUE(vi.Events("frame").empty());
}

// Covers both waits. Mode 0 waits before the run and mode 1 after the start, each only with an
// external trigger; the call that does not match the mode returns at once.
TEST_F(Services, TriggerWaits)
{
    VirtualInstrument vi;
    Connect(vi);
    const VirtualInstrument* instrument = &vi;

    struct Case
    {
        const char* what;
        bool after; // WaitTriggerAfterStart, else WaitTriggerBeforeRun
        int external;
        int mode;
        std::vector<std::pair<int, std::function<void()>>> later;
        bool arm; // the test arms the trigger itself first (after the start)
        std::vector<int> frames;
        std::vector<int> bytes;
        // Becomes 2 only when the before-run call finds that the trigger comes after the start.
        int triggerWord;
        bool waited;
    };
    // Captures the pointer by value, so the copies stored in the table stay valid as long as vi
    // lives.
    auto fire = [instrument] { instrument->FireTrigger(); };
    // The before-run wait sends command 101 itself; the after-start wait sends no frame, so its
    // trigger case arms first. Run again sends 17 in either wait, and Stop sends three ESCs.
    const Case cases[] = {
        { "no external trigger", false, 0, 0, {}, false, {}, {}, 0, false },
        { "trigger after: only the start word", false, 1, 1, {}, false, {}, {}, 2, false },
        { "trigger before: the instrument's 0 byte ends it",
          false,
          1,
          0,
          { { 200, fire } },
          false,
          { 101 },
          {},
          0,
          true },
        { "trigger before: Run again triggers it",
          false,
          1,
          0,
          { { 200, [] { g_iSkipWait = 1; } } },
          false,
          { 101 },
          { 17 },
          0,
          true },
        { "trigger before: Stop",
          false,
          1,
          0,
          { { 200, [] { g_iStopRun = 1; } } },
          false,
          { 101 },
          { 27, 27, 27 },
          0,
          true },
        { "after start: no wait when the trigger comes before", true, 1, 0, {}, false, {}, {}, 0, false },
        { "after start: the first byte ends it", true, 1, 1, { { 200, fire } }, true, {}, {}, 0, true },
        { "after start: Run again triggers it",
          true,
          1,
          1,
          { { 200, [] { g_iSkipWait = 1; } } },
          false,
          {},
          { 17 },
          0,
          true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtest::ClearRunFlags();
        g_iTriggerMode = c.mode;
        CRunEngine e;
        e.m_bExternalTrigger = c.external;
        if (c.arm) {
            const std::size_t armed = ectest::FrameWords(vi, 101).size();
            e.SendCommand(101);
            // Waits until the instrument has logged the arming, so that frame falls before the
            // counts taken next and the trigger cannot fire unarmed.
            ASSERT_TRUE(
                vi.WaitForEvent([&](const nlohmann::json&) { return ectest::FrameWords(vi, 101).size() > armed; }));
        }
        const std::size_t frames = vi.Events("frame").size();
        const std::size_t controls = vi.Events("control").size();
        for (const auto& [ms, action] : c.later)
            plat::ScheduleAction(ms, action);
        const std::int64_t start = plat::MonotonicMs();
        if (c.after)
            e.WaitTriggerAfterStart(m_dc);
        else
            e.WaitTriggerBeforeRun(m_dc);
        const std::int64_t ms = plat::MonotonicMs() - start;
        if (c.waited) {
            EXPECT_GE(ms, 200);
            // A finished wait leaves the line filled with blanks, 49 or 47 by the kind of wait; a
            // call that returns at once leaves it empty.
            EXPECT_EQ(e.StatusText(RunStatusField::Line1), std::string(c.after ? 49 : 47, ' '));
        } else {
            EXPECT_LT(ms, 200);
            EXPECT_EQ(e.StatusText(RunStatusField::Line1), "");
        }
        EXPECT_EQ(e.m_params[kSlotTriggerWord], c.triggerWord);
        // The trigger notice is left queued for the acquisition loop after the start.
        if (c.after && c.arm) {
            EXPECT_EQ(e.m_link.ReadByteNoWait(), 0);
        }
        std::vector<int> sentFrames;
        for (const auto& f : runtest::FramesUpToMarker(e, vi, frames))
            sentFrames.push_back(f.first);
        EXPECT_EQ(sentFrames, c.frames);
        EXPECT_EQ(runtest::Bytes(ControlBytes(vi, controls)), c.bytes);
        plat::ClearScheduledActions();
    }
}

// The choice selects one test: 1 overflow, 2 high current, 3 low current, 4 charge, 5 rate of
// change. Choices 0 and 6 never abort, even with overflow set and a huge charge.
TEST(AbortLevel, ProtectionLevels)
{
    struct Case
    {
        const char* what;
        int choice;
        int technique;
        int points; // stored points; x = 0.5 s apart, y = 1e-6 + 1e-9 x index
        // The current handed to CheckAbortLevel.
        float value;
        int overflow;
        float charge;
        int macro;
        int result;
        const char* text;
    };
    // Levels compare magnitudes and include equality: -2.5e-3 passes the high level 1e-3, a charge
    // of -5e-3 meets 5e-3, and a low level of 0 is met by 0 but not by 1e-30. Under a macro the
    // abort is still returned, only the box is left out.
    const Case cases[] = {
        { "no protection", 0, 4, 0, 1.0f, 1, 1e9f, 0, 0, nullptr },
        { "overflow seen", 1, 4, 0, 0, 1, 0, 0, 1, "Current overflow. Abort experiment." },
        { "no overflow", 1, 4, 0, 0, 0, 0, 0, 0, nullptr },
        { "current above", 2, 0, 0, -2.5e-3f, 0, 0, 0, 1, "Current reached the high limit level. Abort experiment." },
        { "current below the high level", 2, 0, 0, 9e-4f, 0, 0, 0, 0, nullptr },
        { "low level 0: exactly 0",
          3,
          0,
          0,
          0.0f,
          0,
          0,
          0,
          1,
          "Current reached the low limit level. Abort experiment." },
        { "low level 0: a tiny current", 3, 0, 0, 1e-30f, 0, 0, 0, 0, nullptr },
        { "charge", 4, 0, 0, 0, 0, -5e-3f, 0, 1, "Charge reached the protection level. Abort experiment." },
        { "change test: 20 points are not enough", 5, 4, 20, 0, 0, 0, 0, 0, nullptr },
        { "change test: 21 points",
          5,
          4,
          21,
          0,
          0,
          0,
          0,
          1,
          "signal change rate reached the minimum level. Abort experiment." },
        { "change test: not for cyclic voltammetry", 5, 0, 21, 0, 0, 0, 0, 0, nullptr },
        { "under a macro: no box", 2, 0, 0, 1.0f, 0, 0, 1, 1, nullptr },
        { "a choice the settings do not make", 6, 4, 21, 1.0f, 1, 1e9f, 0, 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ScriptedUi ui;
        plat::SetUi(&ui);
        g_iMacroRunning = c.macro;
        CRunEngine e;
        e.m_iAbortOptions = c.choice;
        e.m_iTechnique = c.technique;
        e.m_fAbortLevel[0] = 1e-3f;
        e.m_fAbortLevel[1] = 0;
        e.m_fAbortLevel[2] = 5e-3f;
        e.m_fAbortLevel[3] = 2.15e-8f; // the change over the 10 s window: y[21] - y[0] = 2.1e-8
        // At 0.5 s a point the 10 s window spans 20 steps; 20 points do not trigger the test, 21
        // do.
        e.m_fAbortLevel[4] = 10;
        e.m_params[kSlotOverflow1] = c.overflow;
        e.m_fCharge = c.charge;
        // Runs up to and including the count, so y[21] exists when 21 points are reported.
        for (int k = 0; k <= c.points; ++k) {
            e.m_pX[k] = 0.5f * k;
            e.m_pY[k] = 1e-6f + 1e-9f * k;
        }
        e.m_iPointCount = c.points;
        EXPECT_EQ(e.CheckAbortLevel(c.value), c.result);
        EXPECT_EQ(e.m_params[kSlotAborted], c.result);
        if (c.text) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].text, c.text);
            EXPECT_EQ(ui.Boxes()[0].caption, "Information");
            EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::None);
            EXPECT_EQ(ui.Beeps().size(), 1u);
        } else {
            EXPECT_TRUE(ui.Boxes().empty());
        }
        g_iMacroRunning = 0;
        // The scripted interface dies with this pass of the loop, so the global pointer must be
        // dropped first.
        plat::SetUi(nullptr);
    }
}

TEST_F(Services, InitEAtOpenCircuitHasTheSignOfEveryReading)
{
    // Inside a run channel 1's gain member holds minus the calibrated gain; the run's own
    // open-circuit reading still gives the potential with its sign, on either input.
    for (const char* accessory : { "0", "3" }) {
        SCOPED_TRACE(accessory);
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2468", "--accessory", accessory });
        Connect(vi);
        CRunEngine e;
        e.SetInputRanges(1, 1);
        // Without the negated gain in place, the sign check below would prove nothing.
        ASSERT_EQ(e.m_fAdcGain1, -1.0f);
        // The code read from the instrument selects the input, so it must be stored before the
        // reading.
        e.m_iAccessoryCode = e.ReadHardwareCode();
        const RunRead ocp = e.ReadOpenCircuitPotential();
        ASSERT_TRUE(ocp.Ok());
        EXPECT_NEAR(ocp.value, 0.2468, 0.0005);
        const Frames frames = runtest::FramesUpToMarker(e, vi, 0);
        // The reading is the last frame here, and its first argument confirms which channel was
        // used.
        EXPECT_EQ(frames.back(),
                  (std::pair<int, std::vector<int>>{ 7, { std::string(accessory) == "3" ? 1 : 2, 50000 } }));
        g_hComPort.Close();
    }
}
