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

// Code of a frame that closes each case in the log: the stabilising capacitor off, which none of
// the services sends.
constexpr int kMarker = 39;

class Services : public RunTest
{
protected:
    // Sends the marker and waits for it, so that every byte sent before it has been logged.
    static void Mark(CRunEngine& e, const VirtualInstrument& vi)
    {
        const std::size_t before = ectest::FrameWords(vi, kMarker).size();
        e.SendCommand(kMarker);
        ASSERT_TRUE(
            vi.WaitForEvent([&](const nlohmann::json&) { return ectest::FrameWords(vi, kMarker).size() > before; }));
    }

    plat::RecordingDC m_dc{ 640, 480 };
};

} // namespace

TEST_F(Services, StopPauseResumeReverse)
{
    VirtualInstrument vi;
    Connect(vi);

    struct Case
    {
        const char* what;
        int technique;
        std::function<void()> before;                             // flags at the call
        std::vector<std::pair<int, std::function<void()>>> later; // flags set while it waits
        int result;
        std::vector<int> bytes;
        int minPausedMs; // growth of the start tick, -1: unchanged
    };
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
        runtest::ClearRunFlags();
        CRunEngine e;
        e.m_iTechnique = c.technique;
        e.m_iEscWaitMs = 150;
        e.m_dwStartTick = 1000;
        const std::size_t before = vi.Events("control").size();
        c.before();
        for (const auto& [ms, action] : c.later)
            plat::ScheduleAction(ms, action);

        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(e.CheckStopPause(m_dc), c.result);
        if (c.bytes == std::vector<int>{ 27, 27 }) {
            EXPECT_GE(plat::MonotonicMs() - start, 250); // m_iEscWaitMs, then 100 ms
        }
        EXPECT_EQ(e.m_params[kSlotAborted], c.result);
        Mark(e, vi);
        const auto sent = ControlBytes(vi, before);
        EXPECT_EQ(runtest::Bytes(sent), c.bytes);
        if (c.minPausedMs < 0) {
            EXPECT_EQ(e.m_dwStartTick, 1000u);
        } else {
            // About the pause: the tick is read before the pump that brings the resume, and a
            // loaded machine may run that pump late.
            EXPECT_GE(e.m_dwStartTick - 1000u, static_cast<std::uint32_t>(c.minPausedMs / 2));
            EXPECT_LT(e.m_dwStartTick - 1000u, static_cast<std::uint32_t>(c.minPausedMs + 1000));
        }
        if (!c.later.empty() && c.bytes.size() < 2) {
            EXPECT_EQ(g_iPaused, 0);
        }
        plat::ClearScheduledActions();
    }
}
