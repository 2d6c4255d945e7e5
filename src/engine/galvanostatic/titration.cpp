/*
 * Counts a segment's pulse down, then its rest, and reloads both when the rest reaches zero or the
 * status byte changes.
 */
#include "engine/galvanostatic/titration.h"

namespace engine {

void TitrationCountdown::Start(int initialPolarity)
{
    kind = initialPolarity;
    segment = 1;
    Reload();
}

void TitrationCountdown::Reload()
{
    pulse = kind == 1 ? anodicPulse : cathodicPulse;
    rest = kind == 1 ? anodicRest : cathodicRest;
}

TitrationPhase TitrationCountdown::Next(int statusByte)
{
    if (statusByte != kind) {
        ++segment;
        kind = statusByte;
        Reload();
    }
    if (pulse >= 1) {
        --pulse;
    } else if (--rest == 0) {
        Reload();
    }
    if (statusByte != 0 && statusByte != 1)
        return TitrationPhase::Unknown;
    // Judged after the countdown: from Start with pulse 2 and rest 3, five calls give Pulse, Rest,
    // Rest, Rest, Pulse.
    return pulse >= 1 ? TitrationPhase::Pulse : TitrationPhase::Rest;
}

} // namespace engine
