// The fixed-frequency impedance runs (against time, against potential): the band a frequency
// falls into and everything it fixes for the whole run, and the working sample interval that
// keeps the points within the buffer. Pure functions.
#pragma once

namespace engine::imp {

/// How a correlation band measures its periods: the mains fit above range index 7 (else
/// trunc(f + 0.5)), trunc(f + 0.5) always, or one period.
enum class TracePeriods { FitAboveSeven, ByFrequency, One };

/// What the band of a fixed-frequency run fixes for the whole run.
struct TraceBand
{
    int band = 0;    ///< 0 above 1 MHz .. 11; 0..3 sampled records, 4..11 correlation
    int filter1 = 0; ///< the filter pair
    int filter2 = 0;
    int highestRange = 4; ///< the most sensitive range index the search raises to
    int firstBias = 4;    ///< the Bias DC Current choice from which the d.c. level is compensated
    // Sampled bands: the range search's acquisition (its summing word) and its levels (those at
    // range index 1 after them), the final acquisition's levels, and the guard a raise keeps to.
    int searchSums = 0;
    float searchOver = 0, searchOver1 = 0, searchSpan = 0, searchSpan1 = 0, searchRaise = 0;
    float finalOver = 0, finalOver1 = 0, finalRaise = 0;
    double guard = 0;
    // Correlation bands: samples a period (slot 266), the table played (slot 298), the A/D unit,
    // slot 236, the range index set at the band's start (-1: unchanged) and the periods.
    int samples = 0;
    int place = 0;
    float unit = 0;
    int word236 = 0;
    int startRange = -1;
    TracePeriods periods = TracePeriods::One;
};
/// The band of f; band 4's samples and table follow f within the band.
TraceBand TraceBandFor(float f);

/// Band 2's sample interval for f (its frequency held at 99.9 kHz).
float TraceBand2Interval(float f);

/// The time between points of an impedance - time run: the entered one or, when Run Time would
/// take more points than half the buffer holds, Run Time / half rounded to whole seconds, and
/// rounded up instead where that still takes too many; at least 1.
float TraceSampleInterval(float runTime, float interval, int half);

} // namespace engine::imp
