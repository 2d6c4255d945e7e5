// Working interval, point count, read mode and samples of the time-based amperometric loops.
#include "engine/amperometry/timebase.h"

#include "engine/conversions.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The most samples a sum of 32 bits holds, and the most the instrument sums.
constexpr double kMaxSum32 = 65536;
constexpr double kMaxSum40 = 16777216;
// Sums of up to this many samples come as 24 bits in the second-channel loop.
constexpr double kMaxSum24 = 255;

// Rounds up to a multiple of q, a millionth of a step of slack below it and a thousandth above.
double RoundUpTo(double f, double q)
{
    const double m = f / q;
    double k = std::trunc(m + 1e-6);
    if (m - k > 0.001)
        k += 1;
    return k * q;
}

// An average the instrument makes of the largest power of two of samples that fits into t
// seconds: one word, divided by nothing more.
void AveragedWord(double t, float conversionTime, TimeBasePlan& plan)
{
    const Averaging a = AveragingPow2(static_cast<float>(t), conversionTime);
    plan.samplesLow = a.samples;
    plan.samplesHigh = a.exponent;
    plan.samples = 1;
    plan.reply = TimeBaseReply::Word;
}

// A sum of n samples into slots 262 and 263 and the divisor of the conversion.
void Sum(double n, TimeBaseReply reply, TimeBasePlan& plan)
{
    const long long whole = n > 0 ? static_cast<long long>(std::min(n, kMaxSum40)) : 0;
    plan.samplesHigh = static_cast<int>(whole >> 16);
    plan.samplesLow = static_cast<int>(whole & 0xFFFF);
    plan.samples = static_cast<float>(plan.samplesHigh * 65536LL + plan.samplesLow);
    plan.reply = reply;
}

// The conversions in the whole line periods of u seconds, counted in single precision as the
// instrument's counts always were (0.08 s of 2 us conversions are 40000, not 39999).
double SamplesInLinePeriods(double u, const TimeBaseInput& in)
{
    const float time = static_cast<float>(WholeLinePeriods(u, in.lineFrequency));
    return std::trunc(time / in.conversionTime);
}

long long PointsOf(double runTime, double interval)
{
    const double n = std::trunc(runTime / interval + 0.01);
    return n > 0 ? static_cast<long long>(std::min(n, 9.0e18)) : 0;
}

void OneChannelMode(const TimeBaseInput& in, TimeBasePlan& plan)
{
    const double f = plan.interval;
    const double tb = in.transferTime;
    if (plan.interval < 8e-6f) {
        plan.mode = 0;
        plan.samplesLow = 1;
        plan.samplesHigh = 0;
        plan.samples = 1;
    } else if (f < in.streamInterval) {
        plan.mode = 1;
        AveragedWord(f - 4e-6, in.conversionTime, plan);
    } else if (plan.interval < 0.01f) {
        plan.mode = 2;
        AveragedWord((f - 2 * tb) / 2, in.conversionTime, plan);
    } else if (const double n = SamplesInLinePeriods(f - 4 * tb, in); n <= kMaxSum32) {
        plan.mode = 4;
        Sum(n, TimeBaseReply::Sum32, plan);
    } else {
        plan.mode = 5;
        Sum(SamplesInLinePeriods(f - 5 * tb, in), TimeBaseReply::Sum40, plan);
    }
}

void TwoChannelMode(const TimeBaseInput& in, TimeBasePlan& plan)
{
    const double f = plan.interval;
    const double tb = in.transferTime;
    const double n23 = std::trunc((f - 6 * tb) / static_cast<double>(in.conversionTime));
    if (plan.interval < 1.999e-5f) {
        plan.mode = 20;
        plan.samplesLow = 1;
        plan.samplesHigh = 0;
        plan.samples = 1;
    } else if (in.streamInterval > f / 2) {
        plan.mode = 21;
        AveragedWord(f - 2e-6, in.conversionTime, plan);
    } else if (plan.interval < 0.002048f) {
        plan.mode = 22;
        AveragedWord(f / 4, in.conversionTime, plan);
    } else if (n23 <= kMaxSum24) {
        plan.mode = 23;
        Sum(n23, TimeBaseReply::Sum24, plan);
    } else if (const double n = SamplesInLinePeriods(f - 8 * tb, in); n <= kMaxSum32) {
        plan.mode = 24;
        Sum(n, TimeBaseReply::Sum32, plan);
    } else {
        plan.mode = 25;
        Sum(SamplesInLinePeriods(f - 10 * tb, in), TimeBaseReply::Sum40, plan);
    }
}

} // namespace

float QuantiseItInterval(float interval)
{
    // The bounds are taken as floats, as the interval, so that an interval typed at one lies on it.
    const float s = std::max(4e-7f, interval);
    const double f = s;
    if (s < 5.99e-7f)
        return 4e-7f;
    if (s < 7.99e-7f)
        return 6e-7f;
    if (s < 9.99e-7f)
        return 8e-7f;
    if (s < 1e-6f)
        return s;
    if (s < 1e-5f)
        return static_cast<float>(RoundUpTo(f, 1e-6));
    if (s < 1e-4f)
        return static_cast<float>(RoundUpTo(f, 5e-6));
    if (s < 1e-3f)
        return static_cast<float>(RoundUpTo(f, 5e-5));
    if (s < 1e-2f)
        return static_cast<float>(RoundUpTo(f, 1e-4));
    return static_cast<float>(f);
}

double WholeLinePeriods(double u, int lineFrequency)
{
    // The line period as the single-precision constant of its frequency.
    const double period = lineFrequency == 50 ? static_cast<double>(0.02f) : static_cast<double>(0.0166667f);
    double m = u / period;
    if (m > 1)
        m = std::trunc(m + 0.01);
    return m * period;
}

TimeBasePlan PlanTimeBase(const TimeBaseInput& in)
{
    TimeBasePlan plan;
    plan.interval = in.itGrid ? QuantiseItInterval(in.sampleInterval) : std::max(1e-6f, in.sampleInterval);
    plan.points = PointsOf(in.runTime, plan.interval);
    // Intervals shorter than the link streams are kept by the instrument: the points must fit its
    // memory (half of it each with two channels), and the interval doubles until they do.
    const bool kept = in.channels == 2 ? in.streamInterval > plan.interval / 2 : plan.interval < in.streamInterval;
    const long long memory = in.channels == 2 ? in.instrumentMemory / 2 : in.instrumentMemory;
    if (kept) {
        while (plan.points > memory) {
            plan.interval *= 2;
            plan.points = PointsOf(in.runTime, plan.interval);
        }
    }
    if (in.channels == 2)
        TwoChannelMode(in, plan);
    else
        OneChannelMode(in, plan);
    plan.streamsWords = plan.mode == 0 || plan.mode == 1 || plan.mode == 20 || plan.mode == 21;
    return plan;
}

} // namespace engine
