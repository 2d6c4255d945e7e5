// The run engine's waits: every wait that must keep the window alive drains the message queue;
// the short settling sleeps after a setting command do not.
#include "engine/CRunEngine.h"
#include "platform/clock.h"
#include "platform/pump.h"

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

void CRunEngine::SleepMs(float ms)
{
    // Truncated to whole milliseconds: a wait below 1 ms does not sleep at all.
    if (!(ms >= 1.0f))
        return;
    plat::SleepMs(ms < 2147483647.0f ? static_cast<int>(ms) : 2147483647);
}
