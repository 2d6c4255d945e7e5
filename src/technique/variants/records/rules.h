// The normalising rules of the series-variant records, each on the fields it works on, with the
// constants and warning codes that differ between records passed in. A record's
// ValidateAndAdjust calls them pass by pass for its technique. Everything computes in double
// precision from the single-precision fields and stores single-precision results.
#pragma once

#include <functional>
#include <span>

namespace records::rules {

/// Shows the record's warning of a code.
using Warn = std::function<void(int code)>;

/// A divisor that is not positive (a caller other than the dialogs, or a grid that rounded a
/// small value to 0) becomes the smallest value the dialog accepts, with a warning that names
/// it: the doubling loops and the grids divide by it.
void KeepPositive(float& member, float smallest, const char* what);

/// Each potential to the nearest millivolt, halves away from zero (on the single-precision
/// millivolt, so most halves go toward zero).
void Potentials(std::span<float* const> potentials);
/// The quiet time to step 0.1 with bias 0.1.
void QuietTime(float& quietTime);

/// The potential window with the initial potential, the final potential and the polarity.
struct Window
{
    float& initE;
    float& highE;
    float& lowE;
    float& finalE;
    float& polarity; ///< 0 negative, 1 positive
};

/// Exchanges the limits when the low one is above the high one.
void SwapLimits(Window w);
/// The polarity from where the initial potential sits against the limits.
void PolarityFromLimits(Window w);
/// The room the last segment needs before the final potential: 10 mV as the decimal, or as the
/// float of 0.01 widened in the records that take their margins as floats.
inline constexpr double kFinalRoom = 0.01;
inline constexpr double kFinalRoomSingle = static_cast<double>(0.01f);
/// Cyclic voltammetry: equal limits opened to the initial potential, the limits in order, the
/// polarity, and the final potential within the window, the last segment dropped when it
/// could not reach it, room from the limit (segments, cycles and the final-potential flag).
/// With directionFromOrder the order the limits came in sets the polarity first (positive when
/// in order, negative when they had to be exchanged); the rules from the initial potential then
/// correct it.
void CyclicWindow(Window w,
                  float& segments,
                  float& cycles,
                  int& enableFinalE,
                  bool directionFromOrder = false,
                  double room = kFinalRoom);
/// Chronoamperometry: limits in order, polarity, equal limits opened to the initial potential.
void StepWindow(Window w);
/// One-directional techniques: the window and polarity from the initial and final potentials.
void SweepWindow(Window w);

/// Sweep sample interval of cyclic and linear sweeps: minimum with automatic sensitivity or
/// swapped electrodes, the 1 mV grid above it and the 1-2-5 ladder below, the scan-rate and
/// window checks (warnings autoSens, scanRate, wide05, wide01 of the record).
struct SweepCodes
{
    int autoSens;
    int scanRate;
    int wide05;
    int wide01; ///< 0: no check for the 0.0001 V interval
};
/// The texts of the revised single-electrode records' sweep notices 21 (scan rate), 22 and 23
/// (wide window) and 24 (minimum with a recording switch): "" for another code.
const char* SweepNoticeText(int code);
void SweepInterval(float& interval,
                   float scanRate,
                   float highE,
                   float lowE,
                   bool autoSens,
                   bool swapWithoutScan,
                   const SweepCodes& codes,
                   const Warn& warn);

/// The sweep sample interval alone: the 1 mV grid above 0.0009999 V and the 1-2-5 ladder
/// below it (a value at or below 5.001e-7 left).
void SweepIntervalSteps(float& interval);
/// The limits in order, then moved out to the initial potential, the polarity from where it
/// sits (the base series' cyclic voltammetry and chronoamperometry).
void LimitsAroundInitial(Window w);

/// Staircase: the increment to its grid and the ladder values below 1 mV; the step period to
/// step 0.001.
void StaircaseIncrement(float& incrE, float& stepPeriod);
/// Pulse widths of the potential steps on coarser grids as they grow.
void PulseWidthLadder(float& width);
/// Titration: the interval to 0.1 s, doubled while the longest time exceeds 65535 intervals,
/// each time to a whole number of intervals and at least ten.
void TitrationGrid(float& interval, std::span<float> times, float smallestInterval);
/// i-t and open circuit potential: the run time to 1 ms, the interval at most a tenth of it.
void RunTimeInterval(float& runTime, float& interval);
/// A.C. impedance: the frequency range in order and within the mode's highest frequency.
void ImpedanceFrequencies(float& high, float& low, int mode, int galvanostaticCode, int ftCode, const Warn& warn);
/// Impedance - time: the interval at least 2 s above 1000 Hz, and long enough for the cycles
/// below 10 Hz, in whole seconds.
void ImpedanceTimeInterval(float& interval, float frequency, float cycles);
/// Scanning probe grids: the increment doubled up to 512 points per axis; warnings for fewer
/// than two points.
void ProbeGrid(float& incrDist, float xDistance, float yDistance, int xCode, int yCode, const Warn& warn);
/// The 5 ms a step's sampling width keeps before the step's end: the decimal, or the float of
/// 0.005 widened where the record takes its margins as floats.
inline constexpr double kStepMargin = 0.005;
inline constexpr double kStepMarginSingle = static_cast<double>(0.005f);
/// Steps with sampling widths: short times dropped, sample widths within their steps and the
/// margin short of their ends, cycles within the data length.
void StepsWithWidths(std::span<float> times,
                     std::span<float> widths,
                     float& cycles,
                     int dataLength,
                     double margin = kStepMargin);
/// A.C. amperometry: the interval doubled for the data length (halved back where the fast
/// limit allows), with the "Inform" boxes of an adjusted interval and of aliasing.
void AcAmperometryInterval(float& interval, float runTime, float frequency, int dataLength, bool fastLink);
/// Multi-potential steps: the interval doubled until the run fits the point limit and no step
/// exceeds 65535 intervals; warning code when it changed. With floatSum the total time is
/// summed in single precision, as the two-electrode records of revisions A and C sum it. The
/// interval below the fast-sampling floor (2 ms, a sixth of it on the fast link) less 10 us
/// has the fixed point limit: the floor is the decimal 0.002, or with singleFloor the float of
/// 0.002 widened.
void StepDataLength(float& interval,
                    std::span<const float> times,
                    float cycles,
                    int dataLength,
                    bool fastLink,
                    int code,
                    const Warn& warn,
                    bool floatSum = false,
                    bool singleFloor = false);
/// The probe's increment time doubled while the motor would move faster than fastest um/s.
void MotorSpeed(float incrDist, float& incrTime, int code, const Warn& warn, double fastest = 1500);

/// Staircase: a sampling width that does not fit the step period becomes half of it.
void StaircaseSampling(float stepPeriod, float& samplingWidth);
/// The 2.5 ms a pulse period keeps beyond the width and the sampling width: the decimal, or the
/// float of 0.0025 widened where the record takes its margins as floats.
inline constexpr double kPulseMargin = 0.0025;
inline constexpr double kPulseMarginSingle = static_cast<double>(0.0025f);
/// Differential and normal pulse: the width within half the period, the sampling width within
/// the width, the period long enough for both and the margin.
void PulseTiming(float& period, float& width, float& samplingWidth, double margin = kPulseMargin);
/// Differential normal pulse: both widths a third of a period too short for them, the sampling
/// width within each.
void DoublePulseTiming(float period, float& width, float& width2, float& samplingWidth);
/// The step and pulse timing of staircase (2), differential pulse (6) and normal pulse (7)
/// voltammetry on a record's fields, with the pulse margin; false for any other technique.
template <class R>
bool StepAndPulseTiming(int technique, R& r, double margin = kPulseMargin)
{
    switch (technique) {
    case 2:
        StaircaseSampling(r.m_fPulsePeriod, r.m_fSamplingWidth);
        return true;
    case 6:
    case 7:
        PulseTiming(r.m_fPulsePeriod, r.m_fPulseWidth, r.m_fSamplingWidth, margin);
        return true;
    default:
        return false;
    }
}
/// A.C. impedance of the base series: the limits in order (equal ones a decade apart), each
/// moved up to its decade in the bands around it. With toMegahertz the highest frequency is
/// moved up to a decade from 10 Hz to 1 MHz, values just above a decade left as they are.
void FrequencyDecades(float& high, float& low, bool toMegahertz = false);
/// Impedance - time of the base series: the interval at least leastAbove10Hz above 10.01 Hz,
/// else at least the cycles' duration, in whole seconds; the run at least ten intervals, whole
/// seconds.
void ImpedanceTimeWhole(float& interval, float& runTime, float frequency, float cycles, float leastAbove10Hz = 5);
/// A.C. impedance: the frequency limits in order, equal ones a decade apart (the high one raised).
void FrequencyOrder(float& high, float& low);
/// Impedance - time: the interval at least 2 s above 10.01 Hz, else at least the cycles' duration
/// (none without a positive frequency); then to whole seconds (0.6 s and more rounds up).
void ImpedanceTimeSeconds(float& interval, float frequency, float cycles);
/// A.C. voltammetry: a frequency of 1 Hz or more down to 1, 2 or 5 times its decade; below
/// 2.1 Hz the sample period at least 2 s.
void AcFrequency125(float& frequency, float& samplePeriod);

} // namespace records::rules
