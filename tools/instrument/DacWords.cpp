// Decoding of the host's DAC words, step codes, ranges and timers.
#include "DacWords.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

// Turns the host's integer words into physical values with functions that keep no state. The fine
// DAC step found here is passed by the caller to FineVolts and StepCodeVolts, and an unknown range
// hands back the step already in use. Signed quantities sent as 16-bit words are centred on 32768.
double DacStepForRange(int range, double previous)
{
    switch (range) {
    case 0:
        return 0.0002;
    case 1:
        return 0.0001;
    case 2:
        return 0.65535 / 32768;
    case 3:
        return 0.1 / 32768;
    case 4:
        return 0.05 / 32768;
    case 5:
        return 0.01 / 32768;
    default:
        return previous;
    }
}

double FineVolts(std::uint16_t word, double step)
{
    return (static_cast<double>(word) - 32768.0) * step;
}

double DacVolts(std::uint16_t word)
{
    return OffsetVolts(word, 0);
}

double OffsetVolts(std::uint16_t high, std::uint16_t fraction)
{
    // The fraction adds parts of a count: 32768 is half a count, about 0.16 mV. Word 65535 alone
    // gives 10.2564 V.
    const double counts = static_cast<double>(high) + fraction / 65536.0 - 32768.0;
    return counts * 10.0 * kDacScale / 32767.0;
}

double StepCodeVolts(std::uint16_t low, std::uint16_t high, double step)
{
    // Widened before the shift so that the high word cannot run into the sign of an int;
    // 0xFFFF8000 then reads as -32768, half a step down.
    const auto code = static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | low);
    return code / 65536.0 * step;
}

double RotationRpm(std::uint16_t word)
{
    return (static_cast<double>(word) - 32768.0) * 10000.0 * kDacScale / 32767.0;
}

double IrLevelVolts(std::uint16_t word)
{
    return word * 10.0 / 65535.0;
}

double RangeAmpsPerVolt(int code, int accessoryCode)
{
    if (code == 0)
        return accessoryCode == 3 ? 2.0 : 1.0;
    if (code < 0 || code > 12)
        return 0.0;
    return std::pow(10.0, -code);
}

double StepTimerSeconds(std::uint16_t counter, std::uint16_t mode, std::uint32_t multiplier)
{
    // Counter 65436 leaves 100 ticks, 1 us; mode 1 makes that 12 us, and mode 3 with multiplier
    // 1000 makes it 12 ms.
    double ticks = 65536.0 - counter;
    if (mode == 1 || mode == 3)
        ticks *= 12;
    if (mode == 2 || mode == 3)
        ticks *= multiplier;
    return ticks * 1e-8;
}

bool DecodeSineWords(const std::vector<std::uint16_t>& w, SineSetting& out)
{
    if (w.size() < 7)
        return false;
    const std::uint16_t second = w[0];
    const bool secondOn = w[1] != 0;
    const double divider = w[2] == 0 ? 1.0 : w[2];
    double clock = 5e7 / divider;
    // A setting of 256 or more leaves the clock undivided, which keeps the divisor between 1 and
    // 256 and never zero.
    if (secondOn && second < 256)
        clock /= 256.0 - second;
    const std::uint32_t word = (w[3] & 0x3FFFu) | (static_cast<std::uint32_t>(w[4]) << 14);
    out.hz = clock / 268435456.0 * word;
    out.peakVolts = std::min<double>(w[5], 4095) / 4095.0 * (w[6] != 0 ? 1.0 : 0.1);
    return true;
}

std::uint16_t IrReadoutWord(double irVolts)
{
    constexpr double kVoltsPerCount = 10.256 / 32768 / 16;
    // Clamped before the cast, so large values saturate instead of wrapping: 0.1 V gives 37880,
    // and from about 0.64 V the word stays at 65535.
    return static_cast<std::uint16_t>(std::llround(std::clamp(32768.0 + irVolts / kVoltsPerCount, 0.0, 65535.0)));
}

} // namespace ecinst
