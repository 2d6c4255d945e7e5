// The step settings step by step: the interval floor, the points-per-step minimum, the point
// budget, the interval raised to fit the step and the budget, the timer's grid, the pulse width in
// whole intervals, the steps that fit, then the read mode by the interval.
#include "engine/voltammetry/steptiming.h"

#include "engine/conversions.h"
#include "engine/fullscale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Intervals below this floor cannot be timed (chronoamperometry), or are not worth integrating
// (chronocoulometry).
constexpr double kFloor = 4e-7;
constexpr double kChargeFloor = 1e-6;
// A step of a run with at most two steps keeps at least this many points (the third step of a
// double step is what one reads the kinetics from).
constexpr double kFewSteps = 2.01;
constexpr double kMinPointsFewSteps = 100;
constexpr double kMinPointsPerStep = 5;
// The step counter of the instrument counts at most this many intervals.
constexpr double kMaxPointsPerStep = 65500;
// Sums the instrument makes: 24 bits hold 255 codes, 32 bits 65536, 40 bits 2^24; two channels
// keep the 40-bit count below 0xFFFF00.
constexpr double kMaxSum24 = 255;
constexpr double kMaxSum32 = 65536;
constexpr double kMaxSum40 = 16777216;
constexpr double kMaxSum40TwoChannels = 16776960;

int Trunc(double x)
{
    if (!(x == x))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// Rounds up to whole grid units g, a millionth of a unit of slack below and a thousandth above.
double RoundUpToGrid(double si, double g)
{
    const double n = si / g;
    double k = std::trunc(n + 1e-6);
    if (n - k > 0.001)
        k += 1;
    return k * g;
}

void Averaged(double t, float conversionTime, StepTiming& out)
{
    const Averaging a = AveragingPow2(static_cast<float>(t), conversionTime);
    out.count1 = a.samples;
    out.count2 = a.exponent;
}

// A sum of n conversions: its count split into slots 262 and 263.
void Summed(double n, double most, StepTiming& out)
{
    const long long whole = static_cast<long long>(std::clamp(std::trunc(n), 0.0, most));
    out.count2 = static_cast<int>(whole >> 16);
    out.count1 = static_cast<int>(whole & 0xFFFF);
    out.samplesPerPoint = static_cast<float>(out.count2 * 65536LL + out.count1);
}

void OneChannelMode(double si, const StepInput& in, StepTiming& out)
{
    const double t = in.transferTime;
    const double c = in.conversionTime;
    if (static_cast<float>(si) < 8e-6f) {
        out.mode = 0;
    } else if (si < in.transferTime2) {
        out.mode = 1;
        Averaged(si - 4e-6, in.conversionTime, out);
    } else if (static_cast<float>(si) < 0.001f) {
        out.mode = 2;
        Averaged((si - 2 * t) / 2, in.conversionTime, out);
    } else if (const double n3 = (si - 3 * t) / c; n3 <= kMaxSum24) {
        out.mode = 3;
        Summed(n3, kMaxSum24, out);
    } else if (const double n4 = (si - 4 * t) / c; n4 <= kMaxSum32) {
        out.mode = 4;
        Summed(n4, kMaxSum32, out);
    } else {
        out.mode = 5;
        Summed((si - 5 * t) / c, kMaxSum40, out);
    }
}

void TwoChannelMode(double si, const StepInput& in, StepTiming& out)
{
    const double t = in.transferTime;
    const double c = in.conversionTime;
    if (static_cast<float>(si) < 1e-5f) {
        out.mode = 20;
    } else if (in.transferTime2 > si / 2) {
        out.mode = 21;
        Averaged(si - 2e-6, in.conversionTime, out);
    } else if (si / 2 < 0.001) {
        out.mode = 22;
        Averaged((si - 4 * t) / 4, in.conversionTime, out);
    } else if (const double n3 = (si - 6 * t) / c; n3 <= kMaxSum24) {
        out.mode = 23;
        Summed(n3, kMaxSum24, out);
    } else if (const double n4 = (si - 8 * t) / c; n4 <= kMaxSum32) {
        out.mode = 24;
        Summed(n4, kMaxSum32, out);
    } else {
        out.mode = 25;
        Summed((si - 10 * t) / c, kMaxSum40TwoChannels, out);
    }
}

} // namespace

// The grids of the sampling timer: below 1 us the three fixed intervals of chronoamperometry (or
// whole microseconds for chronocoulometry), then microseconds, 10 us and 100 us up to 10 ms.
double OnTimerGrid(double si, bool charge)
{
    // An interval typed at a bound lies on it: the bounds are taken as floats, as the interval.
    const float s = static_cast<float>(si);
    if (charge && s <= 1e-4f)
        return std::max(RoundUpToGrid(si, 1e-6), 1e-6);
    if (s < 9.99e-7f)
        return s < 5.99e-7f ? 4e-7 : s < 7.99e-7f ? 6e-7 : 8e-7;
    if (s <= 1e-4f)
        return std::max(RoundUpToGrid(si, 1e-6), 1e-6);
    if (s <= 1e-3f)
        return RoundUpToGrid(si, 1e-5);
    if (s <= 1e-2f)
        return RoundUpToGrid(si, 1e-4);
    return si;
}

int StepReadingBytes(int mode)
{
    switch (mode % 10) {
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 2;
    }
}

StepTiming ComputeStepTiming(const StepInput& in)
{
    StepTiming out;
    const bool two = in.channels == 2;
    const double floor = in.charge ? kChargeFloor : kFloor;
    double pw = in.pulseWidth;
    double steps = in.segments;

    // The requested interval, at least the floor; few steps keep enough points each, every
    // step a few.
    double si = std::max<double>(floor, in.timeInterval);
    if (!in.integrator && steps <= kFewSteps && pw / si < kMinPointsFewSteps)
        si = pw / kMinPointsFewSteps;
    if (pw / si < kMinPointsPerStep)
        si = pw / kMinPointsPerStep;

    // Faster than the link carries point by point: the instrument keeps the points, up to its
    // own budget. Neither budget exceeds the buffers.
    const bool buffered = two ? in.transferTime2 > 2 * si : si < in.transferTime2;
    out.dataLength = std::max(0, std::min(buffered ? in.bufferedLimit : in.systemDataLength, in.capacity));
    // Each point of a two-channel run takes two places; chronocoulometry keeps half in reserve.
    const int fitLength = two || in.charge ? out.dataLength / 2 : out.dataLength;
    const int stepLength = two ? out.dataLength / 2 : out.dataLength;

    // Raised to what the step counter and the budget allow, then onto the timer's grid.
    double w = floor;
    if (pw / si > kMaxPointsPerStep)
        w = RoundUpNice(static_cast<float>(pw / kMaxPointsPerStep));
    if (si < w)
        si = w;
    if (fitLength > 0 && pw * steps / si > fitLength) {
        w = RoundUpNice(static_cast<float>(pw * steps / fitLength));
        if (w > si)
            si = w;
    }
    si = static_cast<float>(OnTimerGrid(si, in.charge));

    // The step in whole intervals; as many steps as the budget holds.
    const int perStep = Trunc(pw / si + 0.001);
    pw = perStep * si;
    if (static_cast<double>(perStep) * steps > stepLength && perStep > 0)
        steps = Trunc(stepLength / perStep + 1e-5);
    const double points = static_cast<double>(Trunc(steps + 0.001)) * perStep;

    out.sampleInterval = static_cast<float>(si);
    out.pulseWidth = static_cast<float>(pw);
    out.segments = static_cast<float>(steps);
    out.pointsPerStep = perStep;
    out.points = Trunc(points);
    out.count1 = 1;
    out.count2 = 0;
    if (two)
        TwoChannelMode(si, in, out);
    else
        OneChannelMode(si, in, out);
    return out;
}

} // namespace engine
