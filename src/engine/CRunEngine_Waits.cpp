// The run engine's waits: every wait that must keep the window alive drains the message queue;
// the short settling sleeps after a setting command do not.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <algorithm>
#include <cstdint>

void CRunEngine::PumpMessages()
{
    plat::PumpMessages();
    // Every wait of a run passes here: the points appended since the last flush reach the disk.
    if (m_bRetrieveDirty)
        FlushRetrieveRecord();
}

void CRunEngine::PumpAndSleep(int ms)
{
    PumpMessages();
    plat::SleepMs(ms > 0 ? ms : 0);
    PumpMessages();
}

void CRunEngine::PumpAndSleepUntilStop(int ms)
{
    // In slices, each followed by a pump, so that a Stop chosen during a wait of seconds is seen
    // within one slice.
    constexpr std::int64_t kSliceMs = 50;
    const std::int64_t end = plat::MonotonicMs() + std::max(ms, 0);
    PumpMessages();
    for (std::int64_t left = end - plat::MonotonicMs(); left > 0 && !g_iStopRun; left = end - plat::MonotonicMs()) {
        plat::SleepMs(static_cast<int>(std::min(left, kSliceMs)));
        PumpMessages();
    }
}

void CRunEngine::SleepMs(float ms)
{
    // Truncated to whole milliseconds: a wait below 1 ms does not sleep at all.
    if (!(ms >= 1.0f))
        return;
    plat::SleepMs(ms < 2147483647.0f ? static_cast<int>(ms) : 2147483647);
}
