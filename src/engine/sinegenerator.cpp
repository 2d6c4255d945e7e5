// The sine generator's clock, frequency word and amplitude code.
#include "engine/sinegenerator.h"

#include <cmath>

namespace engine {

namespace {

// The generator's output falls off above 120 kHz: the amplitude is raised by the reciprocal of
// its relative response in the band of the frequency (each band includes its upper bound).
struct BoostBand
{
    float upTo;
    float boost;
};
constexpr BoostBand kBoost[] = {
    { 120000.0f, 1.0f },        { 140000.0f, 1.0050251f },  { 170000.0f, 1.0152284f },  { 210000.0f, 1.0256411f },
    { 260000.0f, 1.0416666f },  { 310000.0f, 1.0526316f },  { 380000.0f, 1.0810810f },  { 460000.0f, 1.1111112f },
    { 560000.0f, 1.2048193f },  { 680000.0f, 1.25f },       { 820000.0f, 1.4084507f },  { 1000000.0f, 1.5384616f },
    { 1200000.0f, 1.6666666f }, { 1400000.0f, 1.9047619f }, { 1700000.0f, 2.2727273f }, { 2100000.0f, 2.7397261f },
    { 2600000.0f, 3.3333333f }, { 2900000.0f, 4.4444447f },
};
constexpr float kBoostAbove = 5.3333335f;

// The clock by band (each band includes its upper bound): the first divider, the second
// divider's setting and the resulting clock in Hz.
struct ClockBand
{
    float above;
    int divider;
    int second;
    float clock;
};
constexpr ClockBand kClocks[] = {
    { 100.0f, 1, 0, 5e7f },   { 10.0f, 10, 0, 5e6f },    { 1.0f, 100, 0, 5e5f },
    { 0.1f, 250, 252, 5e4f }, { 0.01f, 250, 216, 5e3f },
};
constexpr ClockBand kSlowestClock = { 0.0f, 250, 56, 1e3f };

// The phase accumulator's 2^28 steps per period.
constexpr float kPhaseSteps = 268435456.0f;

float Boost(float f)
{
    for (const BoostBand& b : kBoost) {
        if (f <= b.upTo)
            return b.boost;
    }
    return kBoostAbove;
}

const ClockBand& ClockFor(float f)
{
    for (const ClockBand& c : kClocks) {
        if (f > c.above)
            return c;
    }
    return kSlowestClock;
}

} // namespace

SineWords SineGenerator(float frequency, float amplitude)
{
    SineWords w;
    // The amplitude as a fraction of the range's peak of 1 V (0.707 V rms): below 0.1 V rms the
    // one-tenth range keeps the code's resolution.
    float a = amplitude * Boost(frequency);
    if (a > 0.707f)
        a = 0.707f;
    if (a < 0.1f) {
        w.amplitudeRange = 0;
        a *= 10.0f;
    }
    a *= 1.414f;
    if (a > 1.0f)
        a = 1.0f;
    w.amplitudeCode = a > 0.0f ? static_cast<int>(a * 4095.0f) : 0;

    const ClockBand& c = ClockFor(frequency);
    w.clockDivider = c.divider;
    w.secondDividerOn = c.second != 0 ? 1 : 0;
    w.secondDivider = c.second;
    const float resolution = c.clock / kPhaseSteps;
    // The word is truncated in double precision: a float cannot hold the fraction of a word of
    // millions, and would round 6442450.94 (1.2 MHz) up. A word beyond the accumulator (or a
    // frequency that is not a number) is held at its ends: a frequency the generator cannot make
    // gives the nearest it can.
    const double word = static_cast<double>(frequency) / resolution + 0.001;
    const long long whole = word > 0.0 ? static_cast<long long>(std::fmin(word, kPhaseSteps - 1.0)) : 0;
    w.frequencyLow = static_cast<int>(whole % 16384);
    w.frequencyHigh = static_cast<int>(whole / 16384);
    w.produced = resolution * static_cast<float>(whole);
    return w;
}

} // namespace engine
