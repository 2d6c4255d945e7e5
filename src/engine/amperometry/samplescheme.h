// The sampling scheme's sample clock: the 8-bit up-counter word of an interval, and the preview's
// search for the clock divisor whose record of 2048 samples holds the sine's periods most nearly
// whole. Pure functions.
#pragma once

namespace engine {

/// Samples of the preview's record.
constexpr int kSchemeRecord = 2048;
/// The longest sample interval the 8-bit clock counts: 255 ticks of 10 ns.
constexpr int kSchemeMaxTicks = 255;

/// Ticks of 10 ns in the interval: trunc(interval x 1e8 + 0.001). The clock word is 256 minus
/// them, which holds only 1 to 255 ticks.
int SampleClockTicks(float interval);

struct SchemeDivisor
{
    int divisor = 0;     ///< 50 .. 254: the interval is divisor / 5e7 s
    double ratio = 100;  ///< periods in the record over the nearest whole number
    double interval = 0; ///< s
};

/// The divisor of 50 .. 254 whose record of 2048 samples at fp Hz holds a count of periods
/// nearest to a whole number (the first of equal ones).
SchemeDivisor FindSchemeDivisor(double fp);

} // namespace engine
