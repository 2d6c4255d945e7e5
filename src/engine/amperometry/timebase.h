// The instrument settings of the time-based amperometric loops (amperometric i-t with one or two
// channels, A.C. amperometry): the working interval, the number of points the instrument is told,
// the read mode and the samples of each reading. A pure function: the run engine stores the
// result into its members and slots and programs the sampling timer with the interval.
#pragma once

namespace engine {

/// What the plan reads (members of the run engine).
struct TimeBaseInput
{
    float sampleInterval = 0.1f; ///< as entered (s)
    float runTime = 1;           ///< s
    float conversionTime = 2e-6f;
    float transferTime = 8.67e-5f;   ///< slot 416: one byte on the link (s)
    float streamInterval = 1.95e-4f; ///< slot 418: the shortest interval of streamed words (s)
    int lineFrequency = 60;          ///< 50 or 60 Hz
    int instrumentMemory = 262120;   ///< readings the instrument can hold
    int channels = 1;                ///< 1, or 2 for the second-channel loop
    /// The i-t grid of intervals; A.C. amperometry takes the interval as entered, at least 1 us.
    bool itGrid = true;
};

/// How one reading arrives: a 16-bit word (a sample or the instrument's average), or a sum of
/// samples of 24, 32 or 40 bits. The second-channel loop reads two of them per reading.
enum class TimeBaseReply { Word, Sum24, Sum32, Sum40 };

struct TimeBasePlan
{
    float interval = 0;   ///< the working interval F (s)
    long long points = 0; ///< slot 266: trunc(run time / F + 0.01)
    int mode = 0;         ///< slot 269
    int samplesLow = 1;   ///< slot 262
    int samplesHigh = 0;  ///< slot 263
    float samples = 1;    ///< slot 415: samples summed into the value read (1 for words)
    TimeBaseReply reply = TimeBaseReply::Word;
    /// Modes 0, 1, 20 and 21: the instrument streams single words, exactly `points` readings.
    bool streamsWords = false;
};

/// The i-t grid: at least 4e-7 s; 4, 6 or 8e-7 s below 1 us, then rounded up to a multiple of
/// 1e-6 s (below 1e-5 s), 5e-6 s (below 1e-4 s), 5e-5 s (below 1e-3 s) or 1e-4 s (below 1e-2 s);
/// from 1e-2 s on as it stands.
float QuantiseItInterval(float interval);

/// The time of whole line periods in u seconds (u itself when it holds one period or less).
double WholeLinePeriods(double u, int lineFrequency);

TimeBasePlan PlanTimeBase(const TimeBaseInput& in);

} // namespace engine
