// The per-frequency arithmetic of the impedance measurements.
#include "engine/impedance/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::imp {

namespace {

// Truncation towards zero as an int, as the instrument's words are computed.
int Trunc(double x)
{
    return static_cast<int>(x);
}

// The periods a correlation point's cycles ask for, before its word limits them.
double AskedPeriods(int periods, float cycles)
{
    // Adding 0.9 before truncating rounds most fractions up: 1.5 cycles count as 2, but 1.05 as 1.
    // The result stays a double so that a huge request can be compared with the limit before any
    // conversion to int.
    return std::trunc(periods * std::trunc(static_cast<double>(cycles) + 0.9) + 0.1);
}

// The bins the instrument's record cannot hold cleanly, moved to neighbours that it can.
int MovedBin(int decade, int bin)
{
    switch (decade) {
    case 0:
        if (bin == 134)
            return 129;
        if (bin == 64)
            return 66;
        return bin;
    case 1:
        return bin == 205 ? 206 : bin;
    case 2:
        return bin == 2001 ? 2000 : bin;
    default:
        return bin;
    }
}

float Power(const float* re, const float* im, int j)
{
    return re[j] * re[j] + im[j] * im[j];
}

} // namespace

// Moves f onto the grid of n bins across the decade's span, so that a record holds whole periods.
// In decade 2 with n = 1000 the span is 100 kHz and a bin 100 Hz, so 12340 Hz becomes 12300 Hz.
float QuantizedFrequency(float f, int decade, int n)
{
    if (decade < 0 || decade > kLastSampledDecade || n <= 0)
        return f;
    const float span = static_cast<float>(std::pow(10.0, 7 - decade));
    const float q = span / static_cast<float>(n);
    float best = span;
    int bin = 0;
    for (int i = 0; i < n; ++i) {
        const float d = std::fabs(static_cast<float>(i) * q - f);
        if (d < best) {
            best = d;
            bin = i;
        }
    }
    // This comes after the search, so the returned frequency can be one or more bins away from the
    // nearest.
    bin = MovedBin(decade, bin);
    return static_cast<float>(bin) * span / static_cast<float>(n);
}

// Tries each divisor in a window that depends on f and keeps the one whose n samples hold closest
// to a whole number of signal periods. An invalid f or n, or an empty window, returns the defaults
// of ClockDivisor.
ClockDivisor FindClockDivisor(float f, int n, int mode)
{
    ClockDivisor out;
    if (!(f > 0) || n <= 0)
        return out;
    // Clock ticks in one signal period. Windows written as multiples of b, such as 1.8 to 1.9,
    // sample less than once per period, so the signal appears at a folded bin.
    const float b = kSampleClock / f;
    const bool wide = mode == 13 || mode == 15;
    int start = 0;
    int end = 0;
    if (f > 1e6f) {
        start = 100;
        end = 140;
    } else if (f > 1e5f) {
        start = std::max(32, Trunc(1.8f * b));
        end = std::max(36, Trunc(1.9f * b));
    } else if (f > 1e4f) {
        if (wide) {
            start = 125;
            end = std::min(255, Trunc(2.05f * b));
        } else {
            start = Trunc(1.5f * b);
            end = Trunc(1.8f * b);
        }
    } else if (wide) {
        start = 100;
        end = std::min(255, Trunc(2.05f * b));
    } else {
        // Here the rate is 2.1 to 2.5 samples per period, which needs no folding.
        start = Trunc(kSampleClock / (2.5f * f));
        end = Trunc(kSampleClock / (2.1f * f));
    }
    for (int d = start; d < end; ++d) {
        const float si = DivisorInterval(static_cast<float>(d));
        const float c = f * (static_cast<float>(n) * si);
        const float whole = std::trunc(c);
        const float r1 = c / whole;
        const float r2 = c / (whole + 1.0f);
        // Compares the periods in the record with the whole numbers on both sides: 12.9 gives
        // 1.075 and 0.992, so the second is kept. Below one period `whole` is 0, the first ratio
        // is infinite and the second wins.
        const float candidate = std::fabs(r2 - 1.0f) <= std::fabs(r1 - 1.0f) ? r2 : r1;
        if (std::fabs(out.match - 1.0f) > std::fabs(candidate - 1.0f)) {
            out.match = candidate;
            out.divisor = static_cast<float>(d);
        }
    }
    return out;
}

float DivisorInterval(float divisor)
{
    return 1.0f / (kSampleClock / divisor);
}

// Handles a signal up to one and a half times the sampling rate. With a rate of 1000 Hz and n =
// 1000, 300 Hz lands in bin 300, 700 Hz also in 300 and 1200 Hz in 200.
int ExpectedBin(float f, float si, int n)
{
    const float fs = 1.0f / si;
    if (f < fs / 2.0f)
        return Trunc(static_cast<float>(n) * f * si + 0.5f);
    return Trunc(std::fabs(f - fs) * static_cast<float>(n) * si + 0.5f);
}

// Removes any number of whole sampling rates first: at 1000 Hz with n = 1000, 2700 Hz leaves 700,
// which folds to bin 300. `mirrored` is then true, as such an alias appears with the sign of its
// phase reversed.
int FoldedBin(float f, float si, int n, bool& mirrored)
{
    const float fs = 1.0f / si;
    float r = f - fs * std::trunc(f / fs);
    mirrored = false;
    if (r > fs / 2.0f) {
        r = fs - r;
        mirrored = true;
    }
    return Trunc(r / (fs / static_cast<float>(n)) + 0.5f);
}

// An interval of 10 us gives a delay of 8.98 / 1.45, truncated to 6. The sums fill 80 % of the
// time asked for: 1 s with records of 10 ms would take 80, which is held at 63.
AveragingWords ImpedanceAveraging(float seconds, float si, int n)
{
    AveragingWords w;
    // Both limits compare as unsigned: a negative value counts as far too large.
    const std::int32_t delay = Trunc((si - 1.02e-6f) / 1.45e-6f);
    w.holdDelay = static_cast<std::uint32_t>(delay) > 255u ? 255 : delay;
    const std::int32_t sums = Trunc(seconds * 0.8f / (static_cast<float>(n) * si));
    w.sums = static_cast<std::uint32_t>(sums) > 63u ? 63 : sums;
    return w;
}

// Changes f slightly so that the measuring time holds whole mains periods as well as whole signal
// periods, which lets mains hum average out. Above 5 Hz it searches windows of one to almost two
// seconds: at 50 Hz mains, 7.3 Hz becomes 13 cycles in 89 mains periods, or 7.303 Hz.
CycleFit FitCycles(float f, int lineFrequency)
{
    const int line = lineFrequency == 60 ? 60 : 50;
    const float period = 1.0f / static_cast<float>(line);
    CycleFit fit;
    if (f > 5.0f) {
        float best = 100.0f;
        int cycles = 0;
        int mains = line;
        for (int i = line; i < 2 * line; ++i) {
            const float c = (static_cast<float>(i) * period) / (1.0f / f);
            const float down = c - std::trunc(c);
            if (down < best) {
                best = down;
                cycles = Trunc(c);
                mains = i;
            }
            const float up = std::trunc(c + 1.0f) - c;
            if (up < best) {
                best = up;
                cycles = Trunc(c) + 1;
                mains = i;
            }
        }
        fit.periods = cycles;
        fit.frequency = 1.0f / ((static_cast<float>(mains) * period) / static_cast<float>(cycles));
        return fit;
    }
    const float c = (1.0f / f) / period;
    // The signal period becomes a multiple of four mains periods, so each quarter of it is a whole
    // number of them. At 50 Hz, 3 Hz spans 16.7 mains periods, is set to 16 and becomes 3.125 Hz.
    float k = 4.0f * std::trunc(c / 4.0f);
    if (std::fabs(c - k) > 2.0f)
        k += 4.0f;
    fit.frequency = 1.0f / (k * period);
    int periods = Trunc(fit.frequency);
    // The extra period makes the measurement last longer than a second: 3.125 Hz takes 4 periods,
    // while 0.5 Hz takes 1.
    if (fit.frequency >= 1.0f)
        ++periods;
    fit.periods = periods < 1 ? 1 : periods;
    return fit;
}

CorrelationSampling CorrelationSamplingAt(int samples, float f, float unit)
{
    CorrelationSampling s;
    s.interval = 1.0f / (static_cast<float>(samples) * f);
    // Counts the conversions that fit completely in the interval: 250 us at 3 us each gives 83.
    s.conversions = Trunc(std::trunc(s.interval / unit));
    return s;
}

std::int32_t CorrelationPeriodsWord(int periods, float cycles)
{
    // Over the limit, the largest multiple of `periods` that fits is used, so the average still
    // covers complete groups.
    if (!CorrelationAveragesLimited(periods, cycles))
        return static_cast<std::int32_t>(AskedPeriods(periods, cycles));
    // A count past the word would reach the instrument wrapped while the host divides by it whole.
    return periods > 0 && periods <= kMaxCorrelationPeriods ? kMaxCorrelationPeriods / periods * periods
                                                            : kMaxCorrelationPeriods;
}

bool CorrelationAveragesLimited(int periods, float cycles)
{
    return AskedPeriods(periods, cycles) > kMaxCorrelationPeriods;
}

// One turn is enough for the difference of two atan2 angles, which stays within 360 degrees either
// way.
float WrapPhaseOnce(float theta)
{
    if (theta > 180.0f)
        theta -= 360.0f;
    if (theta < -180.0f)
        theta += 360.0f;
    return theta;
}

float RatioOverCurrent(float potential, float current)
{
    return potential / std::max(current, kLeastCurrent);
}

// Turns two in-phase and quadrature pairs, current first and potential second, into magnitude and
// phase. If the current does not exceed kLeastCurrent, z is only the potential over that floor and
// `answered` is false, so it must be checked before z is used.
CorrelationZ CorrelationImpedance(float inPhase1, float quad1, float inPhase2, float quad2, float scale, float gain)
{
    constexpr float kPi = 3.1415927f;
    const float iRe = -inPhase1 * scale;
    const float iIm = -quad1 * scale;
    const float eRe = inPhase2 / gain;
    const float eIm = quad2 / gain;
    CorrelationZ out;
    const float current = std::sqrt(iRe * iRe + iIm * iIm);
    out.z = RatioOverCurrent(std::sqrt(eRe * eRe + eIm * eIm), current);
    out.answered = current > kLeastCurrent;
    out.phase = WrapPhaseOnce((std::atan2(eIm, eRe) - std::atan2(iIm, iRe)) * 180.0f / kPi);
    return out;
}

bool HoldsPowerNear(const float* re, const float* im, int k, int n)
{
    for (int j = std::max(k - 1, 0); j <= k + 1 && j < n; ++j) {
        if (Power(re, im, j) > 0.0f)
            return true;
    }
    return false;
}

// Looks at three bins only and needs a strict maximum. Powers 4, 9, 1 give k and 9, 4, 1 give k -
// 1, while a tie or a dip such as 9, 1, 9 gives -1, as does a k without both neighbours.
int PeakBin(const float* re, const float* im, int k, int n)
{
    if (k < 1 || k + 1 >= n)
        return -1;
    const float below = Power(re, im, k - 1);
    const float at = Power(re, im, k);
    const float above = Power(re, im, k + 1);
    if (at > below && at > above)
        return k;
    if (below > at && below > above)
        return k - 1;
    if (above > at && above > below)
        return k + 1;
    return -1;
}

int DacRangeForPeak(float peak)
{
    const double a = peak;
    if (a > 3.2767)
        return 0;
    if (a > 0.58)
        return 1;
    if (a > 0.089)
        return 2;
    if (a > 0.045)
        return 3;
    if (a > 0.0089)
        return 4;
    return 5;
}

std::int32_t TableStartLong(int step, std::int32_t present)
{
    if (step < 1 || step > 10)
        return present;
    return 4000 * (10 - step);
}

std::int32_t TableStartShort(int step, std::int32_t present)
{
    // Here `present` is an offset from 50000, whereas TableStartLong returns it as it is. Steps 10
    // down to 1 give 50000 to 53600.
    if (step < 1 || step > 10)
        return present + 50000;
    return 50000 + 400 * (10 - step);
}

std::array<int, 3> ReferenceRanges(float amplitude)
{
    if (amplitude <= 0.02f)
        return { 4, 4, 5 };
    if (amplitude <= 0.105f)
        return { 4, 4, 4 };
    if (amplitude <= 0.15f)
        return { 3, 3, 4 };
    return { 3, 3, 3 };
}

// The guard words carry the sine on past `length`, so they repeat the start of the table. A
// negative total length gives an empty table.
std::vector<std::uint16_t> SineTableWords(int length, int guard, float peak, float step, bool inverted)
{
    constexpr float kTwoPi = 2.0f * 3.1415927f;
    const float dac = step > 0.0f ? step : 1e-4f;
    const int count = std::max(0, length + guard);
    std::vector<std::uint16_t> words(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        const float s = peak * std::sin(kTwoPi * static_cast<float>(n) / static_cast<float>(length)) / dac;
        const float w = std::trunc((inverted ? 32768.0f - s : s + 32768.0f) + 0.001f);
        // Values beyond 16 bits wrap here instead of being clamped, so peak / dac has to stay
        // below 32768.
        words[n] = static_cast<std::uint16_t>(static_cast<std::int64_t>(w) & 0xFFFF);
    }
    return words;
}

} // namespace engine::imp
