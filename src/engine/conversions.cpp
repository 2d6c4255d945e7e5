// DAC words, step codes, range scales, timer and averaging words.
#include "engine/conversions.h"

#include "dataproc/convert.h"

#include <cmath>

namespace engine {

namespace {

// A code of up to 32 bits computed in floating point, taken modulo 2^32 as the unsigned
// division by 65536 of the frame writer sees it. Values beyond +-2^62 and NaN give 0.
std::uint32_t Modulo32(double c)
{
    if (!(std::fabs(c) < 4.6e18))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(c));
}

// A code that must stay inside 0 .. 2^32 - 1 (the offset DAC's 16.16 word): held at the ends.
std::uint32_t Saturate32(double c)
{
    if (!(c > 0))
        return 0;
    if (c >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(c);
}

// x x 32767 / 10 / K + 32768: the 10 V DACs' word before the guard, in single precision.
float TenVoltDacCounts(float x, float dacScale)
{
    return x * 32767.0f / 10.0f / dacScale + 32768.0f;
}

} // namespace

int FineDacWord(float x, float step)
{
    const float counts = x / step + 32768.0f;
    return dataproc::SaturateToInt(counts + 0.1);
}

Word32 OffsetDacCode(float x, float dacScale)
{
    const float c = TenVoltDacCounts(x, dacScale) * 65536.0f;
    return { Saturate32(c + 0.1) };
}

int E2DacWord(float x, float dacScale)
{
    return OffsetDacCode(x, dacScale).High();
}

int AuxDacWord(float x, float dacScale)
{
    return dataproc::SaturateToInt(TenVoltDacCounts(x, dacScale) + 0.1);
}

int IrLevelWord(float x)
{
    const float level = x * 65535.0f / 10.0f;
    return dataproc::SaturateToInt(level + 0.1);
}

int RotationWord(float rpm, float dacCal)
{
    const double counts = rpm * 32767.0f / 10000.0f / (dacCal * kDacScaleFactor) + 32768.0;
    return dataproc::SaturateToInt(counts);
}

Word32 StepCode(float x, float step)
{
    const float steps = x / step * 65536.0f;
    double c = steps;
    if (x < 0)
        c += 4294967296.0;
    return { Modulo32(c) };
}

Word32 ScaledStepCode(float x, float dacScale)
{
    const float steps = x / (10.0f / 32768.0f) / dacScale * 65536.0f;
    double c = steps;
    if (!(x > 0))
        c += 4294967296.0;
    return { Modulo32(c) };
}

float NominalRangeScale(int code, int accessoryCode)
{
    static constexpr float kScales[] = { 1.0f,  0.1f,  1e-2f, 1e-3f,  1e-4f,  1e-5f, 1e-6f,
                                         1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f };
    if (code < 0 || code > 12)
        return 0.0f;
    if (code == 0 && accessoryCode == 3)
        return 2.0f;
    return kScales[code];
}

TimerWords SamplingTimer(float t)
{
    float ticks = static_cast<float>(t * 1e8 + 0.001);
    if (ticks != ticks)
        ticks = 0.0f;
    TimerWords w;
    if (ticks < 65536.0f) {
        w.counter = 65536 - dataproc::SaturateToInt(ticks);
        w.mode = 0;
        return w;
    }
    if (ticks < 786432.0f) {
        w.counter = 65536 - dataproc::SaturateToInt(ticks / 12);
        w.mode = 1;
        return w;
    }
    // The multiplier spreads what the 16-bit counter cannot hold; past 2^32 ticks the /12
    // prescaler comes in as well. Counts are taken in 64 bits: intervals of minutes exceed 32.
    auto multiply = [&w](float n) {
        const auto whole = static_cast<std::uint64_t>(std::fmin(n, 1.8e19f));
        const std::uint64_t d = whole / 65536 + 1;
        w.hasMultiplier = true;
        w.multiplier = static_cast<std::uint32_t>(d);
        w.counter = 65536 - static_cast<int>(whole / d);
        return d;
    };
    w.mode = 2;
    if (multiply(ticks) >= 65536) {
        w.mode = 3;
        ticks = ticks / 12;
        multiply(ticks);
    }
    return w;
}

Averaging AveragingPow2(float interval, float conversionTime)
{
    const float limit = static_cast<float>(interval / conversionTime + 0.0001);
    Averaging a;
    for (int i = 0; i <= 15; ++i) {
        const float b = static_cast<float>(1 << i);
        if (b > limit)
            break;
        a.samples = dataproc::SaturateToInt(b + 0.001);
        a.exponent = i;
    }
    return a;
}

} // namespace engine
