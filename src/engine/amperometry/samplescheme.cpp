/*
 * Converts a sample interval to clock ticks and, independently, tries clock divisors to fit whole
 * sine periods into the preview's record.
 */
#include "engine/amperometry/samplescheme.h"

#include <cmath>

namespace engine {

int SampleClockTicks(float interval)
{
    // A float 1e-6 s gives 99.9999997 ticks; the slack keeps truncation from making it 99.
    const double ticks = std::trunc(static_cast<double>(interval) * 1e8 + 0.001);
    // Capped before the cast, which is undefined beyond int's range.
    return ticks > 1e9 ? 1000000000 : static_cast<int>(ticks);
}

SchemeDivisor FindSchemeDivisor(double fp)
{
    SchemeDivisor best;
    double bestDistance = best.ratio;
    for (int d = 50; d <= 254; ++d) {
        // At 1000 Hz, d = 50 gives 2.048 periods: 1.024 against 2, 0.683 against 3, so 1.024 is
        // kept.
        const double c = kSchemeRecord * d / 5e7 * fp;
        const double n = std::trunc(c);
        // The nearer of the whole counts below and above; n + 1 on a tie.
        const double below = n > 0 ? c / n : HUGE_VAL;
        const double above = c / (n + 1);
        const double ratio = std::fabs(below - 1) < std::fabs(above - 1) ? below : above;
        if (std::fabs(ratio - 1) < bestDistance) {
            bestDistance = std::fabs(ratio - 1);
            best.divisor = d;
            best.ratio = ratio;
        }
    }
    best.interval = best.divisor / 5e7;
    return best;
}

} // namespace engine
