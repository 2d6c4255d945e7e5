// The instrument settings of a potential-step run (chronoamperometry on one or two channels,
// chronocoulometry with software or hardware integration), computed from the entered run
// parameters: the working sample interval on the timer's grid, the pulse width as a whole number
// of intervals, the steps that fit the point budget, the point counts of the start command and the
// read mode with its counts. A pure function: the run engine stores the result into its members
// and slots and sets the sampling timer.
#pragma once

namespace engine {

/// What the step computation reads (members of the run engine).
struct StepInput
{
    float timeInterval = 0.001f; ///< the requested sample interval (s)
    float pulseWidth = 0.25f;    ///< step length (s)
    float segments = 2;          ///< number of steps
    int channels = 1;            ///< 2: current and auxiliary voltage, two values per point
    bool charge = false;         ///< chronocoulometry: microsecond floor and grid, half-length fit
    bool integrator = false;     ///< chronocoulometry on the charge integrator
    float conversionTime = 2e-6f;
    float transferTime = 8.67e-5f;
    float transferTime2 = 1.95e-4f; ///< the shortest interval for point-by-point transfer
    int systemDataLength = 0;       ///< the point budget of runs whose points stream
    int bufferedLimit = 0;          ///< the point budget of fast runs the instrument buffers
    int capacity = 0;               ///< points the x and y buffers hold
};

struct StepTiming
{
    // Members with the values actually run.
    float sampleInterval = 0;
    float pulseWidth = 0;
    float segments = 0;
    int dataLength = 0;        ///< the point budget (both channels together), never above the buffers
    int pointsPerStep = 0;     ///< slot 267
    int points = 0;            ///< slot 266
    int mode = 0;              ///< slot 269: 0-5 for one channel, 20-25 for two
    int count1 = 0;            ///< slot 262: averaging count, or the low half of the sum count
    int count2 = 0;            ///< slot 263: averaging exponent, or the high half of the sum count
    float samplesPerPoint = 0; ///< conversions a summed reading holds (modes 3-5, 23-25)
};

/// Bytes of one reading in read mode m: 2 for a code (0-2, 10-12, 20-22), 3, 4 or 5 for a sum
/// (3 and 23, 4 and 24, 5 and 25).
int StepReadingBytes(int mode);

StepTiming ComputeStepTiming(const StepInput& in);

/// An interval on the sampling timer's grid, rounded up (a millionth of a unit of slack below, a
/// thousandth above): below 1 us the three fixed intervals (whole microseconds with `charge`),
/// then microseconds, 10 us and 100 us up to 10 ms; longer intervals as they are.
double OnTimerGrid(double si, bool charge);

} // namespace engine
