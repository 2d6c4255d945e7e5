/*
 * Computes sine-shaped DAC tables, a sample count, a reading plan and the transducer's voltage
 * from the arguments alone, with both tables sharing one truncation and 16-bit limit.
 */
#include "engine/voltammetry/modulationtables.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint16_t HeldWord(double w)
{
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<std::uint16_t>(std::clamp(std::trunc(w), 0.0, 65535.0));
}

} // namespace

std::array<std::uint16_t, kRotationTableWords> RotationTable(float rpm, float amplitudeRpm, float dacScale)
{
    std::array<std::uint16_t, kRotationTableWords> table{};
    const double root = std::sqrt(std::max(0.0, static_cast<double>(rpm)));
    const double swing = std::sqrt(std::max(0.0, static_cast<double>(amplitudeRpm)));
    for (int k = 0; k < kRotationTableWords; ++k) {
        // With rpm 1600 and amplitudeRpm 100, s swings between 50 and 30, so the rate runs from
        // 2500 to 900.
        const double s = root + swing * std::sin(2 * kPi * (k + 1) / kRotationTableWords);
        table[k] = HeldWord(s * s * 32767.0 / 10000.0 / dacScale + 32768.0 + 0.001);
    }
    return table;
}

int SamplesPerTick(double tick, double conversion)
{
    // Written as a negation so that NaN also gives 1.
    if (!(conversion > 0))
        return 1;
    // A tick of 0.001 s at 0.00002 s a conversion gives 49.5, hence 49 samples, not 50.
    const double n = std::trunc((tick - 0.00001) / conversion);
    return n >= 1 && n < 65536 ? static_cast<int>(n) : n >= 65536 ? 65535 : 1;
}

std::array<std::uint16_t, kExcitationTableWords> ExcitationTable()
{
    std::array<std::uint16_t, kExcitationTableWords> table{};
    // Word 0 is mid-scale, 32768; word 100, at the sine's peak, is 655.
    for (int k = 0; k < kExcitationTableWords; ++k)
        table[k] = HeldWord(32768.0 - 4.9 * std::sin(2 * kPi * k / kExcitationTableWords) / kExcitationDacStep + 0.001);
    return table;
}

TransducerPlan PlanTransducer(float sampleInterval, float runTime, int maxPoints)
{
    TransducerPlan plan;
    // Without the 0.001, a float 0.7 would divide to just under 7 and lose a reading.
    const double readings = std::trunc(sampleInterval / kTransducerReadingSeconds + 0.001);
    plan.readingsPerPoint = readings >= 1 ? static_cast<int>(std::min(readings, 1e6)) : 1;
    plan.interval = plan.readingsPerPoint * kTransducerReadingSeconds;
    const double points = std::trunc(runTime / plan.interval + 0.001);
    // A negative maxPoints counts as 0.
    plan.points = points > 0 ? static_cast<int>(std::min(points, static_cast<double>(std::max(0, maxPoints)))) : 0;
    return plan;
}

double TransducerVolts(float a, float b)
{
    const double ua = (a / static_cast<double>(kTransducerSamples) - 32768.0) * 2.5 / 32768.0 / 2.0;
    const double ub = (b / static_cast<double>(kTransducerSamples) - 32768.0) * 2.5 / 32768.0 / 2.0;
    return ua - ub;
}

} // namespace engine
