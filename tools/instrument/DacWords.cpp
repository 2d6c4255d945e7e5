// Decoding of the host's DAC words, step codes, ranges and timers.
#include "DacWords.h"

#include <cmath>

namespace ecinst {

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
    const double counts = static_cast<double>(high) + fraction / 65536.0 - 32768.0;
    return counts * 10.0 * kDacScale / 32767.0;
}

double StepCodeVolts(std::uint16_t low, std::uint16_t high, double step)
{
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
    double ticks = 65536.0 - counter;
    if (mode == 1 || mode == 3)
        ticks *= 12;
    if (mode == 2 || mode == 3)
        ticks *= multiplier;
    return ticks * 1e-8;
}

} // namespace ecinst
