// The galvanostatic impedance sweep's tables and rules.
#include "engine/impedance/galvanostaticsweep.h"

#include <algorithm>
#include <cmath>

namespace engine::imp {

namespace {

// Covers a current-driven sweep that is measured one frequency at a time: a table with one row per
// decade, and stateless functions that read it. A decade number leads to its row, the row to a
// start index, and each index to a frequency that sets the periods to correlate. A reading of the
// potential then goes through AdjustExcitation, whose returned range and level are the input of
// the next reading. GalvanostaticDuration walks the same frequencies to estimate the time.
constexpr const char* kStatus1 = "Freq=%.1fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       ";

// Row i holds decade i + 3, and GalvanostaticDecadeAt indexes by that, so rows stay in order
// without gaps. The bounds sit just inside the edges: High = 10 Hz is not above 10.01 and so does
// not take decade 5.
const GalvanostaticDecade kGalvanostaticDecades[9] = {
    { 3, 1000.0f, 1000.0001, 9999.9999, 1, 400, 0.0f, kStatus1 },
    { 4, 100.0f, 100.0001, 999.9999, 1, 4000, 0.0f, kStatus1 },
    { 5, 10.0f, 10.01, 99.9, 2, 4000, 0.85f, kStatus1 },
    { 6, 1.0f, 1.01, 9.99, 3, 4000, 1.0f, "Freq=%.2fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
    { 7, 0.1f, 0.101, 0.999, 4, 4000, 0.95f, "Freq=%.3fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
    { 8, 0.01f, 0.0101, 0.0999, 5, 4000, 0.95f, "Freq=%.4fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
    { 9, 0.001f, 0.00101, 0.00999, 6, 4000, 0.95f, "Freq=%.5fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
    { 10, 0.0001f, 0.000101, 0.000999, 7, 4000, 0.95f, "Freq=%.6fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
    { 11, 0.00001f, 0.0000101, 0.0000999, 8, 4000, 0.95f, "Freq=%.7fHz  Z=%.3e  Phase=%.1f  E=%.4f  Sens=%1.0e       " },
};

// 10^0.1: one level step.
const float kLevelStep = static_cast<float>(std::pow(10.0, 0.1));

} // namespace

const GalvanostaticDecade* GalvanostaticDecadeAt(int decade)
{
    return decade >= 3 && decade <= 11 ? &kGalvanostaticDecades[decade - 3] : nullptr;
}

float GalvanostaticFrequency(const GalvanostaticDecade& d, int points, int index)
{
    // Without points there is no spacing to divide by, so the lower edge stands in.
    if (points <= 0)
        return d.lower;
    // Points are spaced evenly in the logarithm. With 10 points in decade 5, index 5 gives 31.6
    // Hz; index 10 would be 100 Hz, which is already index 0 of decade 4.
    return d.lower * static_cast<float>(std::pow(10.0, static_cast<double>(index) / points));
}

int GalvanostaticStartIndex(const GalvanostaticDecade& d, int points, float high)
{
    const float upper = 10.0f * d.lower;
    const float u = std::min(high, upper);
    // Index 0 lies at a tenth of the upper edge, so its distance from any High above zero is below
    // this value and the search cannot end without a match.
    float best = upper;
    int start = 0;
    for (int i = 0; i < points; ++i) {
        const float dist = std::fabs(u - GalvanostaticFrequency(d, points, i));
        if (dist < best) {
            best = dist;
            start = i;
        }
    }
    return start;
}

// Up to decade 6 Avrg acts as a time: 500 Hz over 0.5 s gives 250 periods, while 5000 Hz over 1 s
// is held at 2560. From decade 7 on it is the number of periods itself, and the added 0.001 keeps
// 2.9995 from dropping to 2.
int GalvanostaticCycles(int decade, float f, float avrg)
{
    int cycles = 0;
    if (decade == 3)
        cycles = std::min(2560, static_cast<int>(std::trunc(f * avrg)));
    else if (decade == 4)
        cycles = std::min(256, static_cast<int>(std::trunc(f * avrg)));
    else if (decade <= 6)
        cycles = static_cast<int>(std::trunc(f * avrg));
    else
        cycles = static_cast<int>(std::trunc(avrg + 0.001f));
    // The readings divide by the periods: a short measuring time still correlates one.
    return std::max(1, cycles);
}

Excitation AdjustExcitation(int decade, int range, int level, float e, float amplitude)
{
    Excitation x{ range, level, false };
    // The window spans a factor of 1.96 and one level is a factor of 1.26, so a single level step
    // cannot jump across it.
    if (e > amplitude / 1.4 && e < amplitude * 1.4)
        return x;
    // A zero reading cannot be divided by; the huge ratio drives the range to its most current
    // instead.
    const float r = e > 0.0f ? amplitude / e : 1e30f;
    int R = range;
    int k = level;
    if (e < amplitude) {
        // Too small a response: more current, by whole decades of range then tenths of level;
        // the range code stops at 0.
        if (R <= 0)
            return x;
        float q = r / kLevelStep;
        while (q > 10.0f && R > 0) {
            --R;
            q /= 10.0f;
        }
        // The cap keeps the conversion to int defined for a ratio such as 1e30; the clamp at the
        // end then settles the level.
        k += static_cast<int>(std::min(q, 100.0f));
        // Ten levels equal one range. Range 6, level 5 with a response ten times too small gives q
        // = 7.9, level 12, and so range 5, level 2.
        if (k > 10 && R > 0) {
            --R;
            k -= 10;
        }
    } else {
        // Too large: less current; the range code stops at 9.
        if (R >= 9)
            return x;
        // Decade 3 first goes a whole range down in current and then climbs in level. At twice the
        // Amplitude, range 5 and level 3 give q = 0.4, then range 6 with q = 4.0 truncated to 3,
        // so level 6.
        if (decade == 3) {
            float q = r / kLevelStep;
            while (q < 1.0f && R < 9) {
                ++R;
                q *= 10.0f;
            }
            k += static_cast<int>(std::min(q, 100.0f));
            if (k > 10) {
                --R;
                k -= 10;
            }
        } else {
            float q = (e / amplitude) / kLevelStep;
            while (q > 10.0f && R < 9) {
                ++R;
                q /= 10.0f;
            }
            k -= static_cast<int>(std::min(q, 100.0f));
            // Level 0 of a range is level 10 of the next one, which plays a tenth of the current.
            if (k < 1 && R < 9) {
                ++R;
                k += 10;
            }
        }
    }
    x.range = std::clamp(R, 0, 9);
    x.level = std::clamp(k, 1, 10);
    x.changed = x.range != range || x.level != level;
    return x;
}

void GalvanostaticCorrection(float f, int range, float& phase, float& divisor)
{
    struct Band
    {
        float above;
        float phaseLow, phaseHigh, divisorLow, divisorHigh;
    };
    // Bounds fall from row to row because the first one exceeded wins. 5000 Hz on range 6 takes
    // the 4700 row: phase -0.5, divisor 1.008.
    static const Band kBands[12] = {
        { 8300, 1.4f, -1.3f, 0.9994f, 1.024f }, { 6900, 0.8f, -1.6f, 0.9951f, 1.014f },
        { 5600, 1.8f, -0.3f, 0.996f, 1.011f },  { 4700, 1.3f, -0.5f, 0.9959f, 1.008f },
        { 3800, 1.1f, -0.4f, 0.9975f, 1.007f }, { 3100, 0.8f, -0.6f, 0.9984f, 1.005f },
        { 2600, 0.8f, -0.3f, 0.9991f, 1.004f }, { 2100, 0.7f, -0.3f, 0.9992f, 1.003f },
        { 1700, 0.7f, -0.1f, 0.9991f, 1.002f }, { 1400, 0.6f, -0.1f, 0.999f, 1.001f },
        { 1200, 0.5f, -0.1f, 0.9989f, 1.0f },   { 999, 0.4f, -0.1f, 0.9991f, 0.9996f },
    };
    phase = 0.0f;
    divisor = 1.0f;
    for (const Band& b : kBands) {
        if (f > b.above) {
            phase = range <= 5 ? b.phaseLow : b.phaseHigh;
            divisor = range <= 5 ? b.divisorLow : b.divisorHigh;
            return;
        }
    }
}

// Both arrays are indexed by the decade number itself, so entries 0 to 2 are not read.
float GalvanostaticDuration(const int (&points)[12], const float (&avrg)[12], float high, float low, int baud)
{
    const bool fast = baud == 1;
    float t = 0.0f;
    auto n = [&](int d) { return static_cast<float>(points[d]); };
    if (high > 1000.0f && low < 10000.0f)
        t += n(3) * (fast ? 3.0f : 8.583333f) * avrg[3];
    if (high > 100.0f && low < 1000.0f)
        t += n(4) * (fast ? 3.9166667f : 9.333333f) * avrg[4];
    if (high > 10.0f && low < 100.0f)
        t += n(5) * (fast ? 2.5f : 2.1666667f) * avrg[5];
    if (high > 1.0f && low < 10.0f)
        t += 2.0f * n(6) * (fast ? 1.5f : 1.8333334f) * avrg[6];
    static const float kAbove[5] = { 0.10001f, 0.010001f, 0.0010001f, 0.00010001f, 0.000010001f };
    static const float kBelow[5] = { 0.9999f, 0.09999f, 0.009999f, 0.0009999f, 0.00009999f };
    for (int j = 0; j < 5; ++j) {
        const int d = 7 + j;
        if (!(high > kAbove[j] && low < kBelow[j]))
            continue;
        if (d == 8)
            t += 100.0f;
        const GalvanostaticDecade& row = *GalvanostaticDecadeAt(d);
        for (int i = 0; i < points[d]; ++i) {
            const float f = GalvanostaticFrequency(row, points[d], i);
            // The margins of 0.01 % keep end points that rounding moved just outside Low or High.
            // A decade 7 point at 0.1 Hz with Avrg 1 counts 2 / 0.1 + 0.3 = 20.3 s.
            if (f > low * 0.9999 && f < high * 1.0001)
                t += (d == 7 ? 2.0f : 1.0f) * avrg[d] / f + 0.3f;
        }
    }
    return t;
}

} // namespace engine::imp
