// The fixed-frequency impedance runs (against time, against potential): the band a frequency
// falls into and what it fixes, the working sample interval that keeps the points within the
// buffer. Pure functions.
#pragma once

namespace engine::imp {

/// What the band of a fixed-frequency run fixes for the whole run.
struct TraceBand
{
    int band = 0;        ///< 0 above 1 MHz .. 11; 0..3 sampled records, 4..11 correlation
    int filter1 = 0;     ///< the filter pair
    int filter2 = 0;
    int highestRange = 4; ///< the most sensitive range index the search raises to
    int firstBias = 4;   ///< the Bias DC Current choice from which the d.c. level is compensated
};
TraceBand TraceBandFor(float f);

/// The time between points of an impedance - time run: the entered one, or, when Run Time would
/// take more points than half the buffer, the whole seconds (rounded up) that fit; at least 1.
float TraceSampleInterval(float runTime, float interval, int half);

} // namespace engine::imp
