// The multi-sine impedance sweep's arithmetic: the twelve sines that one acquisition excites, the
// table the instrument plays them from, the peak amplitude the table can hold, the five decades
// measured from sampled records with their words, levels and range rules, the correlation
// decades below 1 Hz and the expected duration. Pure functions and tables; the run engine
// applies them.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::imp {

/// The sines of the multi-sine: component k is harmonic kMultiSineHarmonics[k] of the table's
/// period, highest first.
inline constexpr int kMultiSineComponents = 12;
extern const int kMultiSineHarmonics[kMultiSineComponents];
extern const float kMultiSinePhases[kMultiSineComponents];  ///< degrees
extern const float kMultiSineFactors[kMultiSineComponents]; ///< about 10^(k/12)

/// Table steps in one period of the multi-sine; the header announces one more, and the
/// instrument takes nine guard words beyond that.
inline constexpr int kMultiSinePeriod = 5120;
inline constexpr int kMultiSineHeaderWords = 5121;
inline constexpr int kMultiSineWords = 5130;
/// Pairs of readings in one record of command 56.
inline constexpr int kMultiSineRecord = 512;
/// The sine table the correlation decades play: its length and address.
inline constexpr int kMultiSineSineWords = 40960;
inline constexpr int kMultiSineSineAddress = 20000;

/// The peak amplitude A of each sine for an Amplitude (V rms), and the Amplitude that stays:
/// the twelve peaks together must fit the DAC's 6.553 V.
struct MultiSineLevel
{
    float peak = 0;
    float amplitude = 0;
};
MultiSineLevel MultiSineAmplitude(float amplitudeRms);
/// The input-range code (0: 3 V, 1: 10 V) the 10-100 kHz decade reads on: the twelve sines of
/// peak A reach 7 A together, and a sum beyond the 3 V converters' full scale would be clipped.
int MultiSineFastRange(float peak);

/// Word 214 of the multi-sine's tables: trunc(7 x 9000 x A + 0.1).
std::int32_t MultiSineAmplitudeCode(float peak);

/// The 5130 words of the multi-sine table, inverted, at `dacStep` volts per code.
std::vector<std::uint16_t> MultiSineTableWords(float peak, float dacStep);

/// How one of the five sampled decades (index 2..6) is measured.
struct MultiSineDecade
{
    int decade = 0;
    float base = 0;     ///< B: component k lies at H_k x B
    float interval = 0; ///< the sampling timer (s)
    int word263 = 0;
    int word262 = -1; ///< -1: unchanged
    int filterA = 0, filterB = 0, filterShift = 0;
    float testHz = 0, measureHz = 0;
    float testSamples = 0;
    int testN = 0;
    float overload = 0, overload0 = 0, overload1 = 0; ///< test overload level U (index 0; 1)
    float small = 0, small1 = 0;                      ///< test small-signal level V (index 1)
    int testHighest = 0;
    float measureSamples = 0;
    int measureWord266 = -1; ///< -1: unchanged
    char rule = 'C';
    int ruleHighest = 0;
    float ruleSmall1 = 0.4f; ///< rule C's small level at index 1
    const char* autoStatus = "";
    const char* manualStatus = "";
};
/// nullptr outside 2..6.
const MultiSineDecade* MultiSineDecadeAt(int decade);

/// Whether the sampled decade runs for the High and Low Frequency.
bool MultiSineDecadeRuns(int decade, float high, float low);

/// Word 268 of a decade's measurement for its Avrg/Cycles, never below 1, and the conversion
/// divisor N that goes with it.
int MultiSineMeasureSums(int decade, float avrg);
float MultiSineMeasureDivisor(int decade, int sums);

/// The range rules of a decade's measurement on the extremes of its record: the index to
/// measure at next, or the same index when the measurement stands. `reduced` and `count` carry
/// the decade's state and are updated.
int MultiSineTestStep(const MultiSineDecade& d, int index, float max1, float min1, bool& reduced, int& count, bool& done);
int MultiSineMeasureStep(const MultiSineDecade& d, int index, float max1, float min1, bool& reduced, int& count);

/// The correlation decades below 1 Hz (index 7..11).
struct MultiSineSlowDecade
{
    int decade = 0;
    float base = 0;
    float runsHigh = 0, runsLow = 0; ///< runs when High > runsHigh and Low < runsLow, the bounds as floats
    float fromAbove = 0;             ///< n = p + 1 when High < fromAbove (0: always)
    int compensateFrom = 0;          ///< Bias DC Current During Run index that compensates
    int filterA = 0, filterUpper = 0, filterLower = 0;
    int waitMs = 0;
    float conversion = 0;
    int word236 = 0;
    const char* autoStatus = "";
    const char* manualStatus = "";

    /// Whether a sweep from `high` down to `low` takes the decade: each stored frequency against
    /// its bound as a float, so that a frequency typed at a bound lies on it.
    bool Runs(float high, float low) const { return high > runsHigh && low < runsLow; }
};
const MultiSineSlowDecade* MultiSineSlowDecadeAt(int decade);
/// The candidates of a slow decade and the index it starts at.
int MultiSineSlowCandidates(const MultiSineSlowDecade& d, int points, float high);
int MultiSineSlowStart(const MultiSineSlowDecade& d, int points, int candidates, float high);
float MultiSineSlowFrequency(const MultiSineSlowDecade& d, int points, int index);

/// The expected duration of a multi-sine run (s).
float MultiSineDuration(const float (&avrg)[12], float high, float low, int baud);

} // namespace engine::imp
