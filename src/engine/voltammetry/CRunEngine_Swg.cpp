// The square-wave generator: the instrument switches the working electrode between Init E and
// Final E at the frequency for the number of cycles; nothing is measured. The host sends the
// levels, the half-period timer and the cycle count, then counts the cycles down on the screen
// until they are done or the user stops.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The most cycles the count words carry.
constexpr double kMaxCycles = 1e14;
// Above this the counts are shown in exponent form.
constexpr double kLongFormAbove = 2147418112.0;

} // namespace

int CRunEngine::RunSwg(plat::DrawContext& dc)
{
    const double n = std::min(static_cast<double>(m_fSegments2), kMaxCycles);
    const double f = m_fFrequency;
    m_params[kSlotInitPolarity] = static_cast<int>(m_fInitPN);

    // The two levels within the fine DAC's reach (one side moved with the other when the window
    // passes it), the first always Init E.
    const float r = m_fDacLimit;
    int first = PotentialToDac(m_fHighE);
    int second = PotentialToDac(m_fLowE);
    if (m_fHighE > r) {
        first = PotentialToDac(r);
        second = PotentialToDac(m_fLowE - (m_fHighE - r));
    }
    if (m_fLowE < -r) {
        first = PotentialToDac(m_fHighE - (m_fLowE + r));
        second = PotentialToDac(-r);
    }
    if (m_params[kSlotInitPolarity] == 1)
        std::swap(first, second);
    m_params[kSlotSegmentCodeHigh] = first;
    m_params[kSlotSegmentCodeLow] = second;

    // The cycle count in 16-bit parts: low, middle and above 2^32.
    m_params[kSlotModeWord] = 0;
    m_params[kSlotAverageExponent] = 0;
    m_params[kSlotAverageSamples] = 0;
    if (n < 65535) {
        m_params[kSlotAverageSamples] = static_cast<int>(n);
    } else if (n < 4294967296.0) {
        m_params[kSlotAverageExponent] = static_cast<int>(n / 65536);
        m_params[kSlotAverageSamples] = static_cast<int>(n - m_params[kSlotAverageExponent] * 65536.0);
    } else {
        m_params[kSlotModeWord] = static_cast<int>(n / 4294967296.0);
        const double rest = n - m_params[kSlotModeWord] * 4294967296.0;
        m_params[kSlotAverageExponent] = static_cast<int>(rest / 65536);
        m_params[kSlotAverageSamples] = static_cast<int>(static_cast<std::uint64_t>(rest) & 0xFFFF);
    }
    SetSamplingTimer(static_cast<float>(1 / f / 2));
    m_graph.DrawYAxis(dc);

    // The handshake's result is not waited for: the countdown runs all the same.
    SendCommand(frame::StartWaveGenerator);
    TakeRunStartTick();
    const double total = n / f;
    std::uint32_t shown = m_dwStartTick - 1;
    for (;;) {
        const std::uint32_t now = plat::TickCount();
        const double e = (now - m_dwStartTick) / 1000.0;
        double remaining = total - e;
        if (now != shown) {
            const double done = std::min(e * f, n);
            const double left = std::max(n - e * f, 0.0);
            const bool longForm = left > kLongFormAbove;
            DrawStatusText(dc,
                           4000,
                           6000,
                           done > kLongFormAbove
                               ? plat::Format("Cycles = %.12e                            ", done)
                               : plat::Format("Cycles = %ld          ", static_cast<long>(done)));
            DrawStatusText(dc,
                           4000,
                           5000,
                           longForm
                               ? plat::Format("Remaining Cycles = %.12e                                       ", left)
                               : plat::Format("Remaining Cycles = %ld          ", static_cast<long>(left)));
            remaining = std::max(remaining, 0.0);
            DrawStatusText(dc,
                           4000,
                           4000,
                           longForm ? plat::Format("%.11e sec remaining                             ", remaining)
                                    : plat::Format("%.1f sec remaining           ", remaining));
            shown = now;
        }
        if (remaining <= 0)
            break;
        // Whatever the instrument sends is dropped; Stop and a lost link end the countdown.
        if (m_link.ReadByteNoWait() >= 0) {
            while (m_link.ReadByteNoWait() >= 0) {
            }
        }
        if (m_link.IsGone()) {
            (void)FailLink(-1);
            break;
        }
        PumpAndSleep(1);
        if (g_iStopRun)
            break;
    }
    SendEscapePair(m_iEscWaitMs);
    m_params[kSlotAborted] = 1;
    return 1;
}
