// The galvanostatic impedance sweep's arithmetic: its nine decades with their readings, the start
// point of a decade, the excitation level and current range that bring the potential response to
// the Amplitude, the corrections of the 1-10 kHz decade and the expected duration. Pure functions
// and tables; the run engine applies them.
#pragma once

namespace engine::imp {

/// The peak (V at the DAC) of the level-10 sine table; level k plays 10^(k/10) x this / 10.
inline constexpr float kGalvanostaticTablePeak = 1.5710919f;
/// Word 214 of the galvanostatic tables: trunc(peak x 16000 + 0.1).
inline constexpr int kGalvanostaticTableCode = 25137;
/// The highest frequency the sweep measures.
inline constexpr float kGalvanostaticHighest = 10000.0f;
/// Readings of one point at most: the amplitude control then takes the last one.
inline constexpr int kGalvanostaticAdjustments = 20;

struct GalvanostaticDecade
{
    int decade = 0;
    float lower = 0;            ///< lower edge (Hz); the upper edge is 10 x this
    float above = 0, below = 0; ///< runs when High > above and Low < below, the bounds as floats
    int filter = 0;             ///< SetFilters(filter, 0, filter)
    int samples = 0;            ///< N: samples per signal period
    float averaging = 0;        ///< factor of the interval for the averaging (0: words 262/263 fixed)
    const char* status = "";

    /// Whether a sweep from `high` down to `low` takes the decade: each stored frequency against
    /// its bound as a float, so that a frequency typed at a bound lies on it.
    bool Runs(float high, float low) const { return high > above && low < below; }
};
/// Decades 3..11; nullptr outside.
const GalvanostaticDecade* GalvanostaticDecadeAt(int decade);

/// The index of the decade's first point: the one nearest the smaller of High and the upper
/// edge (the first of two equally near).
int GalvanostaticStartIndex(const GalvanostaticDecade& d, int points, float high);
float GalvanostaticFrequency(const GalvanostaticDecade& d, int points, int index);

/// The periods a point correlates for its frequency and Avrg/Cycles, never below 1.
int GalvanostaticCycles(int decade, float f, float avrg);

/// The excitation after a reading of |E| against the Amplitude: range code 0..9 and level 1..10;
/// `changed` false when the reading stands (within a factor 1.4, or nothing left to change).
struct Excitation
{
    int range = 6;
    int level = 10;
    bool changed = false;
};
Excitation AdjustExcitation(int decade, int range, int level, float e, float amplitude);

/// The phase added (degrees) and the magnitude divisor of a 1-10 kHz point.
void GalvanostaticCorrection(float f, int range, float& phase, float& divisor);

/// The expected duration (s).
float GalvanostaticDuration(const int (&points)[12], const float (&avrg)[12], float high, float low, int baud);

} // namespace engine::imp
