/*
 * Supplies the numbers behind a single-frequency impedance measurement. The frequency gives a
 * band, and the band then selects the highest range index and the voltage limits for range
 * changes, with separate values for the start measurement and the points. Other functions fit a
 * sine table's length to a wanted frequency and turn magnitude and phase into Z' and Z''. Nothing
 * here keeps state, so results depend on the arguments alone.
 */
#include "engine/scanprobe/impedanceprobe.h"

#include <cmath>

namespace engine::probe {

int ImpedanceBand(float f, float band3Low)
{
    // The extra 0.01 Hz keeps a nominal 100 kHz in band 2.
    if (f > 100000.01f)
        return 1;
    if (f > 10000.01f)
        return 2;
    if (f > band3Low)
        return 3;
    return 0;
}

int HighestImpedanceRange(int band, bool start)
{
    static constexpr int kStart[4] = { 0, 4, 5, 6 };
    static constexpr int kPoint[4] = { 0, 7, 6, 7 };
    if (band < 1 || band > 3)
        return 1;
    return start ? kStart[band] : kPoint[band];
}

// Needs first above 0, as it divides by it. For f = 300 and numerator 1000 over 2..5, the
// candidates 500, 333.3, 250 and 200 give N = 3.
TableLength NearestTableLength(float f, float numerator, int first, int last)
{
    TableLength best{ first, numerator / static_cast<float>(first) };
    float nearest = std::fabs(f - best.frequency);
    for (int n = first + 1; n <= last; ++n) {
        const float candidate = numerator / static_cast<float>(n);
        const float distance = std::fabs(f - candidate);
        if (distance < nearest) {
            nearest = distance;
            best = { n, candidate };
        }
    }
    return best;
}

RangeLimits ImpedanceRangeLimits(int band, bool start, int m, float amplitude, bool curve)
{
    const bool one = m == 1;
    const bool large = amplitude > 0.02f;
    switch (band) {
    case 1:
        if (start)
            return { one ? 2.0f : 2.5f, 2.0f, 0.16f, 0.28f, one ? 2.2f : 2.5f, 0.12f };
        return { 2.49f, 1.6f, 0.08f, 0.28f, curve && one ? 2.2f : 2.5f, 0.0f };
    case 2:
        if (!curve) {
            if (start)
                return { one ? 2.0f : 2.5f, 2.5f, 0.2f, 0.28f, 2.5f, 0.2f };
            return { 2.49f, large ? 1.0f : 1.2f, 0.08f, 0.28f, 2.4f, 0.0f };
        }
        if (start)
            return { one ? 2.0f : 2.9f, large || one ? 2.0f : 2.5f, large ? 0.16f : 0.2f, 0.28f,
                     one ? 2.4f : 2.9f, large ? 0.12f : 0.15f };
        // At m = 1 the raise span shrinks tenfold, for example 0.06 to 0.006 V at a large
        // amplitude.
        return { 2.49f, large ? 1.0f : 1.2f, (large ? 0.06f : 0.08f) / (one ? 10.0f : 1.0f), 0.28f, 2.4f, 0.0f };
    case 3:
        if (start)
            return { one ? 2.4f : 8.0f, one ? 2.0f : 5.0f, 0.6f, 0.8f, one ? 2.4f : 8.0f, 0.45f };
        return { one ? 2.4f : 5.0f, 1.6f, 0.1f, 0.8f, one ? 2.4f : 5.0f, 0.0f };
    default:
        return {};
    }
}

ImpedanceParts ImpedanceFromPhase(float magnitude, float phase)
{
    // A phase of 30 becomes 210 and wraps to -150. Each wrap removes a single turn, which suffices
    // for phases from -720 to 360.
    float phi = phase + 180.0f;
    if (phi > 180.0f)
        phi -= 360.0f;
    if (phi < -180.0f)
        phi += 360.0f;
    const float radians = phi / 180.0f * 3.1415927f;
    return { magnitude * std::cos(radians), magnitude * std::sin(radians) };
}

float PixelMagnitude(ImpedanceParts z)
{
    return std::sqrt(z.re * z.re + z.im * z.im);
}

} // namespace engine::probe
