// The single-frequency measurement of the impedance probe modes without the instrument: the band
// of a measuring frequency, the played table's length, the range-search limits of each band and
// the impedance's parts from magnitude and phase.
#pragma once

namespace engine::probe {

/// Band 1 (generator, above 100000.01 Hz), 2 (above 10000.01 Hz) or 3 (a played table, above
/// `band3Low`), 0 when f lies below every band.
int ImpedanceBand(float f, float band3Low);

/// The highest range index of a band in the start measurement and at the points.
int HighestImpedanceRange(int band, bool start);

/// A played sine table: N points of the table and the frequency they give, numerator / N.
struct TableLength
{
    int points = 0;
    float frequency = 0;
};
/// The N of first..last whose numerator / N lies nearest f (the first on ties).
TableLength NearestTableLength(float f, float numerator, int first, int last);

/// Volts of the current channel that decide a range change: search H and span S, raise span U,
/// raise peak A, final H and final raise span.
struct RangeLimits
{
    float search = 0;
    float span = 0;
    float raise = 0;
    float peak = 0;
    float final = 0;
    float finalRaise = 0;
};
/// The limits of a band's start measurement or point at range index m and amplitude (V rms);
/// `curve` takes the probe scan curve's.
RangeLimits ImpedanceRangeLimits(int band, bool start, int m, float amplitude, bool curve);

/// Z' and Z'' from |Z| and the measured phase (degrees), which is shifted by 180 degrees and
/// wrapped into -180..180.
struct ImpedanceParts
{
    float re = 0;
    float im = 0;
};
ImpedanceParts ImpedanceFromPhase(float magnitude, float phase);

/// The magnitude an impedance image shows of a pixel: the root of Z'^2 + Z''^2, in single precision.
float PixelMagnitude(ImpedanceParts z);

} // namespace engine::probe
