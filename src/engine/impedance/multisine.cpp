// The multi-sine impedance sweep's tables and rules.
#include "engine/impedance/multisine.h"

#include <algorithm>
#include <cmath>

namespace engine::imp {

// Prepares a sweep in which twelve sines are played at once above 1 Hz and single frequencies are
// correlated below. MultiSineAmplitude comes first, because its limited peak feeds the table
// words, the amplitude code and the fast input range. Decades 2 to 6 take their settings from one
// table, and two step functions move a range index by the extremes of each record, with `reduced`
// and `count` kept by the caller between calls. Decades 7 to 11 use a second table and pick a
// start index among their candidates. MultiSineDuration adds up both parts.
const int kMultiSineHarmonics[kMultiSineComponents] = { 99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12 };
// The bound of 7 x A on the sum holds for these phases with these harmonics, so changing either
// means working out kSumFactor again.
const float kMultiSinePhases[kMultiSineComponents] = { 75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12 };
// MultiSineDuration divides a decade's top frequency by these to place its twelve points.
const float kMultiSineFactors[kMultiSineComponents] = { 1.0f,  1.21f, 1.47f, 1.78f, 2.15f, 2.61f,
                                                        3.16f, 3.83f, 4.64f, 5.62f, 6.81f, 8.25f };

namespace {

constexpr float kRmsToPeak = 0.70710677f;
// 7 x A bounds the sum of the twelve sines with these phases; the DAC holds 32765 steps of
// 0.2 mV.
constexpr float kSumFactor = 7.0f;
constexpr float kDacLimit = 6.553f;
// This is kDacLimit / kSumFactor written out (6.553 / 7), so the three constants change together.
constexpr float kLargestPeak = 0.93614286f;

// Row i is decade i + 2. In every row base x interval x 5120 is 1, so one base period spans
// exactly 5120 sampling intervals; change one and the other must follow. Decade 4 has a base of
// 9.766 Hz, which puts its sines from 12 x 9.766 = 117 Hz to 99 x 9.766 = 967 Hz.
const MultiSineDecade kDecades[5] = {
    { 2, 1000.0f / 1.024f, 2e-7f, 0, -1, 1, 1, -1, 100000, 100000, 4, 3, 2.4f, 0.12f, 1.2f, 0.2f, 0.1f, 6,
      256, 254, 'A', 12, 0.4f,
      "Measuring 10-100K Hz  AutoSens=%4.0e    ", "Measuring 10-100K Hz  ManuSens=%4.0e    " },
    { 3, 100.0f / 1.024f, 2e-6f, 1, -1, 3, 0, 0, 10000, 10000, 4, 4, 9.6f, 0.24f, 4.8f, 0.5f, 0.25f, 7,
      256, 254, 'B', 7, 0.25f,
      "Measuring 1-10K Hz  AutoSens=%4.0e    ", "Measuring 1-10K Hz  ManuSens=%4.0e    " },
    { 4, 10.0f / 1.024f, 2e-5f, 3, 8, 4, 1, 1, 1000, 1000, 2, 2, 9.8f, 0.245f, 4.9f, 0.8f, 0.4f, 8,
      50, -1, 'C', 8, 0.4f,
      "Measuring 100-1000 Hz  AutoSens=%4.0e    ", "Measuring 100-1000 Hz  ManuSens=%4.0e    " },
    { 5, 1.0f / 1.024f, 2e-4f, 7, 128, 5, 2, 2, 100, 100, 1, 1, 9.8f, 0.245f, 4.9f, 0.8f, 0.4f, 9,
      5, -1, 'C', 9, 0.4f,
      "Measuring 10-100 Hz  AutoSens=%4.0e    ", "Measuring 10-100 Hz  ManuSens=%4.0e    " },
    { 6, 0.1f / 1.024f, 2e-3f, 10, 1024, 6, 3, 3, 10, 100, 1, 1, 9.8f, 0.245f, 4.9f, 0.8f, 0.4f, 9,
      1, -1, 'C', 9, 0.2f,
      "Measuring 1-10 Hz  AutoSens=%4.0e    ", "Measuring 1-10 Hz  ManuSens=%4.0e    " },
};

// Row i is decade i + 7. From decade 8 on, fromAbove repeats runsHigh of the decade above, so the
// two columns must be changed together.
const MultiSineSlowDecade kSlowDecades[5] = {
    { 7, 0.1f, 0.101, 0.999, 0.0, 2, 6, 4, 5, 0, 3e-6f, 65236,
      "Freq=%.3fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ", "Freq=%.3fHz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     " },
    { 8, 0.01f, 0.0101, 0.0999, 0.101, 2, 7, 5, 6, 100, 3e-6f, 65236,
      "Freq=%.4fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ", "Freq=%.4fHz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     " },
    { 9, 0.001f, 0.00101, 0.00999, 0.0101, 1, 8, 6, 7, 100, 3e-6f, 65236,
      "Freq=%.5fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.5fHz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     " },
    { 10, 0.0001f, 0.000101, 0.000999, 0.00101, 1, 8, 7, 8, 100, 3e-6f, 65236,
      "Freq=%.6fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.6fHz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     " },
    { 11, 0.00001f, 0.0000101, 0.0000999, 0.000101, 1, 8, 8, 8, 1000, 3e-5f, 62536,
      "Freq=%.7fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.7fHz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     " },
};

int Trunc(float v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

// 0.5 V rms gives a peak of 0.707 V and a sum of 4.95 V, which fits. 0.7 V rms would need 6.93 V,
// so the peak becomes 0.936 V and the returned amplitude 0.662 V; later steps need these values,
// not the requested one.
MultiSineLevel MultiSineAmplitude(float amplitudeRms)
{
    MultiSineLevel level{ amplitudeRms / kRmsToPeak, amplitudeRms };
    if (kSumFactor * level.peak > kDacLimit) {
        level.peak = kLargestPeak;
        level.amplitude = kLargestPeak * kRmsToPeak;
    }
    return level;
}

int MultiSineFastRange(float peak)
{
    // The switch lies at a peak of 3 / 7 = 0.429 V.
    return kSumFactor * peak > 3.0f ? 1 : 0;
}

std::int32_t MultiSineAmplitudeCode(float peak)
{
    // The 0.1 keeps a product that rounds just below a whole number from losing one. The largest
    // peak gives 58977, which is beyond a signed 16-bit value.
    return static_cast<std::int32_t>(std::trunc(peak * 7.0f * 9000.0f + 0.1f));
}

std::vector<std::uint16_t> MultiSineTableWords(float peak, float dacStep)
{
    constexpr float kStep = 0.0012271845f; // 2 pi / 5120
    constexpr float kDegree = 0.017453292f;
    const float step = dacStep > 0 ? dacStep : 1e-4f;
    std::vector<std::uint16_t> words(kMultiSineWords);
    for (int n = 0; n < kMultiSineWords; ++n) {
        float s = 0.0f;
        for (int k = 0; k < kMultiSineComponents; ++k) {
            // The n + 1 starts the table one step into the period. As the harmonics are whole
            // numbers, words 5120 to 5129 repeat the first ten and playback runs on without a
            // jump.
            const float arg = static_cast<float>(n + 1) * static_cast<float>(kMultiSineHarmonics[k]) * kStep
                              + kMultiSinePhases[k] * kDegree;
            s += peak * std::sin(arg);
        }
        // A positive sum lowers the code: +1 V at 0.2 mV per code gives 32768 - 5000 = 27768. The
        // clamp makes an excessive sum flatten at the end of the scale instead of wrapping to the
        // opposite sign.
        const float w = std::clamp(std::trunc(32768.0f - s / step + 0.001f), 0.0f, 65535.0f);
        words[n] = static_cast<std::uint16_t>(w);
    }
    return words;
}

const MultiSineDecade* MultiSineDecadeAt(int decade)
{
    return decade >= 2 && decade <= 6 ? &kDecades[decade - 2] : nullptr;
}

// Strict comparisons keep a sweep that ends on an edge out of the neighbouring decade. High 5000
// and Low 20 run decades 3, 4 and 5; decade 2 does not look at Low.
bool MultiSineDecadeRuns(int decade, float high, float low)
{
    switch (decade) {
    case 2:
        return high > 10000.01f;
    case 3:
        return high > 1000.0f && low < 10000.0f;
    case 4:
        return high > 100.0f && low < 1000.0f;
    case 5:
        return high > 10.0f && low < 100.0f;
    case 6:
        return high > 1.0f && low < 10.0f;
    default:
        return false;
    }
}

// Avrg 2.5 gives 25 sums in decade 2, 4 in decade 3 and 2 in the others, because decade 3
// truncates before it doubles.
int MultiSineMeasureSums(int decade, float avrg)
{
    int sums = 0;
    switch (decade) {
    case 2:
        sums = Trunc(10.0f * avrg);
        break;
    case 3:
        sums = 2 * Trunc(avrg);
        break;
    default:
        sums = Trunc(avrg);
        break;
    }
    // An Avrg/Cycles below 1 would leave no conversion to divide by: one acquisition at least.
    return std::max(1, sums);
}

// Takes the count returned by MultiSineMeasureSums, which is at least 1, so the divisor is never
// zero.
float MultiSineMeasureDivisor(int decade, int sums)
{
    switch (decade) {
    case 2:
        return 255.0f * static_cast<float>(sums);
    case 3:
        return 256.0f * static_cast<float>(sums);
    case 4:
        return 50.0f * static_cast<float>(sums);
    case 5:
        return 5.0f * static_cast<float>(sums);
    default:
        return static_cast<float>(sums);
    }
}

int MultiSineTestStep(const MultiSineDecade& d, int index, float max1, float min1, bool& reduced, int& count, bool& done)
{
    done = false;
    const float u = index == 0 ? d.overload0 : (index == 1 ? d.overload1 : d.overload);
    if (max1 > u || min1 < -u) {
        // No range below index 0: the test ends there as at index 1.
        if (index <= 1) {
            done = true;
            return index;
        }
        ++count;
        reduced = true;
        return index - 1;
    }
    const float v = index == 1 ? d.small1 : d.small;
    // Any one of these ends the test: a large enough signal, an earlier step down, twelve moves,
    // or the top index.
    if (max1 > v || min1 < -v || reduced || count >= 12 || index >= d.testHighest) {
        done = true;
        return index;
    }
    ++count;
    return index + 1;
}

int MultiSineMeasureStep(const MultiSineDecade& d, int index, float max1, float min1, bool& reduced, int& count)
{
    // Rule A works on the present record alone and leaves `reduced` and `count` untouched.
    if (d.rule == 'A') {
        // A small record takes the next more sensitive range, up to the most sensitive one.
        if (max1 < 2.45f && min1 > -2.45f && max1 - min1 < 0.2f)
            return std::min(index + 1, d.ruleHighest);
        const float u = index == 0 ? 0.12f : (index == 1 ? 1.2f : 2.4f);
        if ((max1 > u || min1 < -u) && index > 1)
            return index - 1;
        return index;
    }
    const float over = index == 0 ? 0.2475f : (index == 1 ? 4.95f : 9.9f);
    if (max1 > over || min1 < -over) {
        if (index <= 1)
            return index;
        // Under rule B this flag is not set here, so the limit of twelve climbs in `count` is what
        // ends a repeated up and down.
        if (d.rule == 'C')
            reduced = true;
        return index - 1;
    }
    const float small = index == 1 ? d.ruleSmall1 : (d.rule == 'B' ? 0.5f : 0.8f);
    if (max1 > small || min1 < -small || reduced || count >= 12 || index >= d.ruleHighest)
        return index;
    ++count;
    return index + 1;
}

const MultiSineSlowDecade* MultiSineSlowDecadeAt(int decade)
{
    return decade >= 7 && decade <= 11 ? &kSlowDecades[decade - 7] : nullptr;
}

int MultiSineSlowCandidates(const MultiSineSlowDecade& d, int points, float high)
{
    // The extra candidate is the upper edge. In decade 8 with 5 points, High 0.1 gives 6
    // candidates and index 5 is 0.1 Hz; with High 1 that frequency belongs to decade 7 as its
    // index 0.
    return d.fromAbove == 0.0f || high < d.fromAbove ? points + 1 : points;
}

float MultiSineSlowFrequency(const MultiSineSlowDecade& d, int points, int index)
{
    if (points <= 0)
        return d.base;
    return static_cast<float>(std::pow(10.0, static_cast<double>(index) / points) * d.base);
}

int MultiSineSlowStart(const MultiSineSlowDecade& d, int points, int candidates, float high)
{
    const float top = 10.0f * d.base;
    const float w = high > top ? top : high;
    // Slightly above the top, so that even a candidate a full top away would be accepted. With 5
    // points in decade 8, High 0.05 lies nearest 0.0398 Hz and the start is index 3.
    float best = 1.01f * top;
    int h = 0;
    for (int i = 0; i < candidates; ++i) {
        const float dist = std::fabs(w - MultiSineSlowFrequency(d, points, i));
        if (dist < best) {
            best = dist;
            h = i;
        }
    }
    return h;
}

float MultiSineDuration(const float (&avrg)[12], float high, float low, int baud)
{
    float t = 0.0f;
    const bool fast = baud == 1;
    // Any other baud code adds nothing for the sampled decades; the slow ones below count
    // regardless.
    if (baud == 0 || fast) {
        if (high > 10000.0f && low < 100000.0f)
            t += (avrg[2] - 1.0f) * 5.0f + (fast ? 5.8f : 6.3f);
        if (high > 1000.0f && low < 10000.0f)
            t += fast ? (avrg[3] - 1.0f) * 5.23f + 6.72f : (avrg[3] - 1.0f) * 5.25f + 6.9f;
        if (high > 100.0f && low < 1000.0f)
            t += fast ? (avrg[4] - 1.0f) * 5.1f + 6.5f : (avrg[4] - 1.0f) * 5.12f + 6.7f;
        if (high > 10.0f && low < 100.0f)
            t += fast ? (avrg[5] - 1.0f) * 5.1f + 8.5f : (avrg[5] - 1.0f) * 5.12f + 8.9f;
        if (high > 1.0f && low < 10.0f) {
            const float a = avrg[6];
            t += fast ? (a < 1.1f ? 10.5f : (a + 1.0f) * 10.5f) : (a < 1.1f ? 10.75f : (a + 1.0f) * 10.7f);
        }
    }
    static const float kBase[5] = { 0.97656244f, 0.09765625f, 0.009765624f, 0.0009765625f, 0.000097656244f };
    static const float kAbove[5] = { 0.101f, 0.0101f, 0.00101f, 0.000101f, 0.0000101f };
    static const float kBelow[5] = { 0.99f, 0.099f, 0.0099f, 0.00099f, 0.000099f };
    for (int j = 0; j < 5; ++j) {
        if (!(high > kAbove[j] && low < kBelow[j]))
            continue;
        const float c = avrg[7 + j];
        // The estimate takes twelve points per slow decade, whatever number is measured. The top
        // one of decade 8 with Avrg 1 costs 1 / 0.0977 + 0.3 = 10.54 s.
        for (float factor : kMultiSineFactors) {
            const float f = kBase[j] / factor;
            if (f > low && f < high)
                t += c / f + 0.3f;
        }
    }
    return t;
}

} // namespace engine::imp
