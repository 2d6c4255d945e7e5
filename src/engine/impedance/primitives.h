// The per-frequency arithmetic of the impedance measurements: the record's frequency grid, the
// sample clock's divisor, the bin the signal falls into, the averaging words, the cycle fit to
// the mains, the peak pick, the DAC range of a sine and the table addresses of the amplitude
// steps. Pure functions; the run engine stores their results into its members and slots.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine::imp {

/// The 50 MHz clock the instrument samples with, divided by an integer.
inline constexpr float kSampleClock = 5e7f;
/// Highest decade index; decades 0..3 are measured from sampled records.
inline constexpr int kDecades = 12;
inline constexpr int kLastSampledDecade = 3;

/// A sampled decade's frequency rounded to its record's grid 10^(7-k)/n (decades 0..3, with the
/// instrument's four moved bins); any other decade returns f unchanged.
float QuantizedFrequency(float f, int decade, int n);

/// The best sample-clock divisor for a record of n samples at f: the one whose record holds
/// the nearest to a whole number of periods. divisor 0 when the window holds none.
struct ClockDivisor
{
    float divisor = 0;
    float match = 100; ///< the ratio of periods to the nearest whole number (1 is exact)
};
/// `mode` is the acquisition mode word (slot 269); 13 and 15 take the wide windows.
ClockDivisor FindClockDivisor(float f, int n, int mode);

/// The sample interval of a divisor: 1 / (5e7 / d), in single precision.
float DivisorInterval(float divisor);

/// The bin of f in a record of n samples si apart: trunc(n f si + 0.5) below fs/2, else the
/// image trunc(|f - fs| n si + 0.5).
int ExpectedBin(float f, float si, int n);

/// Decade 0's bin: f folded into the first half of the sample rate; `mirrored` tells when it
/// came from the upper half (the phase then changes sign).
int FoldedBin(float f, float si, int n, bool& mirrored);

/// Slots 292 (sample-and-hold delay code) and 271 (conversions summed per sample plus 2) of
/// acquisition mode 13 for a record of n samples si apart averaged over `seconds`.
struct AveragingWords
{
    std::int32_t holdDelay = 0;
    std::int32_t sums = 0;
};
AveragingWords ImpedanceAveraging(float seconds, float si, int n);

/// Whole signal periods fitted into whole mains periods: the periods to measure and the
/// frequency that makes them fit.
struct CycleFit
{
    int periods = 1;
    float frequency = 0;
};
CycleFit FitCycles(float f, int lineFrequency);

/// The sampling of a correlation point that plays a table of `samples` points a signal period at
/// f: the sample interval 1 / (samples x f) in single precision, and the conversions of `unit`
/// seconds each that fit into it (truncated).
struct CorrelationSampling
{
    float interval = 0;
    int conversions = 0;
};
CorrelationSampling CorrelationSamplingAt(int samples, float f, float unit);
/// The most signal periods one correlation point measures: the instrument counts them in the
/// 16-bit word of slot 271, and the host divides its sums by the same count.
constexpr std::int32_t kMaxCorrelationPeriods = 65535;
/// What a point says when its periods were limited to that word.
inline constexpr const char* kAveragesLimitedText =
    "Avrg/Cycles limited: the instrument counts at most 65535 periods a point.";
/// Slot 271 of a correlation point: trunc(periods x trunc(cycles + 0.9) + 0.1), the constants
/// added in double precision, so that 2.1 cycles measure 2 periods; beyond the word, the most
/// whole averages of the periods that it counts.
std::int32_t CorrelationPeriodsWord(int periods, float cycles);
/// Whether the cycles ask for more periods than the word counts (CorrelationPeriodsWord limits them).
bool CorrelationAveragesLimited(int periods, float cycles);

/// A phase in degrees brought once into -180 .. 180.
float WrapPhaseOnce(float theta);

/// The smallest current magnitude an impedance is divided by: a current with no a.c. part (an
/// open cell) is taken as 1e-20, as the impedance plots take a zero magnitude, so that |Z| stays a
/// number, of the order of 1e17 ohms and more.
constexpr float kLeastCurrent = 1e-20f;

/// |E| / |I| with |I| no smaller than kLeastCurrent.
float RatioOverCurrent(float potential, float current);

/// |Z| (ohms) and its phase (degrees, wrapped once) of a correlation point: the current from
/// channel 1's in-phase and quadrature results (negated, times the scale in A/V), the potential
/// from channel 2's (divided by the potential gain). answered: the current carried an a.c. part.
struct CorrelationZ
{
    float z = 0;
    float phase = 0;
    bool answered = false;
};
CorrelationZ CorrelationImpedance(float inPhase1, float quad1, float inPhase2, float quad2, float scale, float gain);

/// Of bins k-1, k, k+1 the one whose power exceeds both others; -1 when the largest power is
/// shared (or k's neighbours lie outside the n bins).
int PeakBin(const float* re, const float* im, int k, int n);

/// Whether any of bins k-1, k, k+1 (those inside the n bins) holds power: a record of a current
/// with no a.c. part holds none.
bool HoldsPowerNear(const float* re, const float* im, int k, int n);

/// The potential DAC's range for a sine's peak amplitude (V): 0 (widest) .. 5 (finest).
int DacRangeForPeak(float peak);

/// The table addresses of amplitude step i (1..10) in the long set (4000 words apart from 0)
/// and the short set (400 apart from 50000); outside 1..10 the long set keeps `present` and the
/// short set adds 50000 to it.
std::int32_t TableStartLong(int step, std::int32_t present);
std::int32_t TableStartShort(int step, std::int32_t present);

/// The words of a sine table of `length` points a period and `guard` more: peak x sin(2 pi n /
/// length) / step about 32768, subtracted when `inverted`.
std::vector<std::uint16_t> SineTableWords(int length, int guard, float peak, float step, bool inverted);
/// The current-range indices decades 0, 1 and 2 start at while the internal dummy cell is
/// measured, by the amplitude (V rms), compared with the floats of the table's bounds.
std::array<int, 3> ReferenceRanges(float amplitude);

/// The common axis lower .. upper of a Nyquist plot whose Z' and -Z'' lie within lo .. hi: the
/// next whole leading digit above hi (0.05 -> 0.06, 370 -> 400), 0 when lo is not below 0, else
/// minus that bound of -lo. An hi that is not above 0 takes the upper end 1.
void NyquistRange(float lo, float hi, float& lower, float& upper);

} // namespace engine::imp
