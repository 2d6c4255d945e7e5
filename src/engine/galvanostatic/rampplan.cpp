#include "engine/galvanostatic/rampplan.h"

#include "engine/conversions.h"
#include "engine/galvanostatic/currentcontrol.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Sums of fewer samples than this come in 24 bits; 32-bit sums hold at most the last one.
constexpr double kMostSum24 = 256;
constexpr double kMostSum32 = 65535;

// A ramp of fewer than ten points gets shorter intervals, down to this one.
constexpr double kShortestInterval = 0.0001;

int PointsOf(double rampTime, double interval)
{
    const double n = std::trunc(rampTime / interval + 0.001);
    return static_cast<int>(std::clamp(n, 0.0, 2.0e9));
}

} // namespace

RampPlan PlanRamp(const RampInput& in)
{
    RampPlan p;
    p.rampTime = std::fabs((static_cast<double>(in.initialCurrent) - in.finalCurrent) / in.scanRate);

    // The larger current takes its range; the other its share of the same range.
    const float a = std::fabs(in.initialCurrent);
    const float b = std::fabs(in.finalCurrent);
    const float larger = std::max(a, b);
    const CurrentRange r = SelectCurrentRange(larger, in.accessoryCode);
    p.rangeCode = r.code;
    p.selected = r.selected;
    const float other = larger > 0 ? static_cast<float>(std::min(a, b) / static_cast<double>(larger) * r.value) : 0.0f;
    float u = a >= b ? r.value : other;
    float f = a >= b ? other : r.value;
    u = in.initialCurrent > 0 ? -std::fabs(u) : std::fabs(u);
    f = in.finalCurrent > 0 ? -std::fabs(f) : std::fabs(f);
    if (in.anodicPositive) {
        u = -u;
        f = -f;
    }
    p.initialValue = u;
    p.finalValue = f;

    // Ten points at least while the interval allows, no more than the buffers (or the
    // instrument's memory at the fastest intervals) hold.
    const double stream2 = 2.0 * in.streamInterval;
    const int capacity = in.storageInterval < stream2 ? in.instrumentMemory : in.dataLength;
    double si = in.storageInterval;
    p.points = PointsOf(p.rampTime, si);
    while (p.points <= 9 && si > kShortestInterval) {
        si /= 2;
        p.points = PointsOf(p.rampTime, si);
    }
    while (capacity > 0 && p.points > capacity) {
        si *= 2;
        p.points = PointsOf(p.rampTime, si);
    }
    p.interval = static_cast<float>(si);

    const double c = in.conversionTime;
    const double tb = in.transferTime;
    if (p.interval < stream2) {
        p.mode = 1;
        const Averaging avg = AveragingPow2(static_cast<float>(si - 2e-6), in.conversionTime);
        p.samplesLow = avg.samples;
        p.samplesHigh = avg.exponent;
        p.samples = 1;
        return p;
    }
    double n = std::max(1.0, std::trunc((si - 3 * tb) / c));
    p.mode = 3;
    if (n >= kMostSum24) {
        p.mode = 4;
        n = std::clamp(std::trunc((si - 4 * tb) / c), 1.0, kMostSum32);
    }
    const long long whole = static_cast<long long>(n);
    p.samplesLow = static_cast<int>(whole & 0xFFFF);
    p.samplesHigh = static_cast<int>(whole >> 16);
    p.samples = static_cast<float>(whole);
    return p;
}

} // namespace engine
