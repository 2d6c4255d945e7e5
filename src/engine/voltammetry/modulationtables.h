// The tables the host hands the instrument for hydrodynamic modulation and for the displacement
// transducer, and the transducer's reading plan. Pure functions.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Words of the rotator's rate table: one modulation period in 200 ticks.
constexpr int kRotationTableWords = 200;

/// The rate table the instrument plays over one modulation period: word k is the rotation DAC's
/// word of r = (sqrt(rpm) + sqrt(amplitudeRpm) x sin(2 pi (k + 1) / 200))^2, trunc(r x 32767 /
/// 10000 / dacScale + 32768 + 0.001), dacScale being the DAC calibration x 1.02564; a word
/// beyond 16 bits is held at 0 or 65535.
std::array<std::uint16_t, kRotationTableWords> RotationTable(float rpm, float amplitudeRpm, float dacScale);

/// Samples of each tick of the rate table (tick seconds at the converter's conversion time):
/// trunc((tick - 1e-5) / conversion), at least 1.
int SamplesPerTick(double tick, double conversion);

/// Words of the transducer's excitation table: one period of its 5 kHz sine.
constexpr int kExcitationTableWords = 400;
/// The table's DAC step (V): 5 V over 32768 steps.
constexpr double kExcitationDacStep = 5.0 / 32768.0;

/// The transducer's excitation, 4.9 V peak: word k = trunc(32768 - 4.9 x sin(2 pi k / 400) /
/// (5 / 32768) + 0.001).
std::array<std::uint16_t, kExcitationTableWords> ExcitationTable();

/// The instrument's own reading of the transducer: two sums of 25000 conversions (500 periods
/// of the excitation, 50 conversions each) every 0.1 s.
constexpr double kTransducerReadingSeconds = 0.1;
constexpr float kTransducerSamples = 25000;
/// Micrometres per volt of the transducer's output.
constexpr float kTransducerMicronsPerVolt = 20120;

struct TransducerPlan
{
    int readingsPerPoint = 1;                    ///< the instrument's readings averaged into one point
    double interval = kTransducerReadingSeconds; ///< s between points
    int points = 0;
};

/// Points at whole readings of 0.1 s: a Sample Interval of n readings (1 at least, trunc(interval
/// / 0.1 + 0.001)) averages n of them, and the points cover the run time (trunc(run time / the
/// points' interval + 0.001)), at most maxPoints.
TransducerPlan PlanTransducer(float sampleInterval, float runTime, int maxPoints);

/// Volts of the transducer from its two sums: the difference of their halves on the fixed 2.5 V
/// scale, ((a / 25000 - 32768) - (b / 25000 - 32768)) x 2.5 / 32768 / 2.
double TransducerVolts(float a, float b);

} // namespace engine
