// The instrument settings of the pulse, staircase and square-wave runs that are pure arithmetic:
// the read mode of a summed reading by its conversions, the staircase's points on the step grid
// and the square wave's read mode by its frequency. The run engine stores the results into its
// slots and members.
#pragma once

namespace engine {

/// A reading summed over conversions: the read mode (slot 269) and the count words (slots 262
/// and 263), and the conversions each sum holds.
struct SummedReadout
{
    int mode = 3;
    int count1 = 1; ///< slot 262
    int count2 = 0; ///< slot 263
    float samples = 1;
};

/// n conversions a reading: mode 3 (24-bit sums) with trunc(n) in slot 262 while n is below
/// `mode3Below` (255 for the pulses, 256 for staircase and square wave), mode 4 (32-bit) above
/// 255, mode 5 (40-bit) above 65535 with n at most 16776960; in modes 4 and 5 the count is
/// split into slot 263 (high) and 262 (low). A count of exactly 255 with a bound of 255 stays in
/// mode 3 with slot 262 as the dispatcher left it (1).
SummedReadout SummedReadMode(double n, double mode3Below);

/// The points the instrument counts in a staircase run.
inline constexpr int kStaircasePointLimit = 65535;

/// The staircase's reported points: n a segment, w staircase steps a point (1 unless the point
/// limit asks for more), the total of all segments, Final E on the grid of the x increment
/// w x Incr E.
struct StaircasePlan
{
    int perSegment = 0;    ///< slot 266
    int stepsPerPoint = 1; ///< slot 267
    int total = 0;         ///< slot 268
    float finalE = 0;
    float increment = 0; ///< x increment per point (V)
};
StaircasePlan PlanStaircase(float initE, float finalE, float incrE, float segments, int limit = kStaircasePointLimit);

/// The square wave's read mode by frequency: plain words above 20 kHz (mode 0), the instrument's
/// power-of-two average within a quarter period above the port's fast limit (mode 1: 200 Hz, or
/// 1200 Hz on the fast port), else sums over the quarter period (modes 3 to 5). Two channels
/// (the modes 20 above these) change to words above 10 kHz and average above 100 Hz (600 Hz).
struct SquareWaveReadout
{
    int mode = 0;          ///< of one channel: 0, 1, 3, 4 or 5
    bool averaged = false; ///< mode 1: the averaging words come from the quarter period
    SummedReadout sums;    ///< modes 3 to 5
};
SquareWaveReadout SquareWaveReadMode(double frequency, int fastPort, double conversionTime, int channels = 1);

/// Points of a pulse or square-wave run from Init E to Final E in steps of Incr E, with the
/// slack each technique allows (0.001 of a step for the pulses, 0.0001 for the square wave).
int PulsePoints(float initE, float finalE, float incrE, double slack);

} // namespace engine
