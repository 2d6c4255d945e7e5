// The services every acquisition method calls while it runs: Stop and Pause with the control
// bytes that tell the instrument to stop, hold or go on.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "platform/clock.h"

#include <string>

namespace {

// Control bytes written bare during a run.
constexpr int kEsc = 27;
constexpr int kHold = 19;
constexpr int kGoOn = 17;

// Wipes the pause note at the right of status line 1.
const std::string kPauseNoteBlank(30, ' ');

} // namespace

int CRunEngine::CheckStopPause(plat::DrawContext& dc)
{
    PumpMessages();
    if (g_iStopRun) {
        WriteRawByte(kEsc);
        PumpAndSleep(m_iEscWaitMs);
        WriteRawByte(kEsc);
        PumpAndSleep(100);
        m_params[kSlotAborted] = 1;
        return 1;
    }
    if (g_iPaused)
        return PauseRun(dc);
    return 0;
}

int CRunEngine::PauseRun(plat::DrawContext& dc)
{
    const std::uint32_t t0 = plat::TickCount();
    WriteRawByte(kHold);
    PumpAndSleep(100);
    // No sleep in this loop: the message pump paces it.
    for (;;) {
        const std::uint32_t t = plat::TickCount();
        PumpMessages();
        if (m_iTechnique == 0 && g_iReverseScan) {
            // The sweep method answers the reverse request itself.
            g_iPaused = 0;
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            return 0;
        }
        if (!g_iPaused) {
            WriteRawByte(kGoOn);
            PumpAndSleep(100);
            m_dwStartTick += t - t0;
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            return 0;
        }
        if (g_iStopRun) {
            WriteRawByte(kEsc);
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            PumpAndSleep(100);
            m_params[kSlotAborted] = 1;
            return 1;
        }
    }
}
