// Read modes by conversion count and by frequency, and the staircase's points.
#include "engine/voltammetry/pulsetiming.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The largest sums: 255 codes in 24 bits, 65535 in 32 bits without a carry, and the 40-bit count.
constexpr double kMaxSum24 = 255;
constexpr double kMaxSum32 = 65535;
constexpr double kMaxSum40 = 16776960;
// Above this the instrument sends plain codes; above the port's fast limit it averages. Two
// channels send twice the bytes: their limits are half of these.
constexpr double kWordsAbove = 20000.001;
constexpr double kFastLimit = 200.001;
constexpr double kFastLimitFastPort = 1200.0061;
constexpr double kWordsAbove2 = 10000.001;
constexpr double kFastLimit2 = 100.001;
constexpr double kFastLimitFastPort2 = 600.006;

int Trunc(double x)
{
    if (!(x == x))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

} // namespace

SummedReadout SummedReadMode(double n, double mode3Below)
{
    SummedReadout r;
    if (n < mode3Below)
        r.count1 = std::max(0, Trunc(n));
    if (n > kMaxSum24) {
        r.mode = n > kMaxSum32 ? 5 : 4;
        const std::int64_t whole = static_cast<std::int64_t>(std::trunc(std::min(n, kMaxSum40)));
        r.count2 = static_cast<int>(whole >> 16);
        r.count1 = static_cast<int>(whole & 0xFFFF);
    }
    r.samples = static_cast<float>(static_cast<double>(r.count2) * 65536 + r.count1);
    return r;
}

StaircasePlan PlanStaircase(float initE, float finalE, float incrE, float segments, int limit)
{
    StaircasePlan p;
    const int segmentCount = Trunc(static_cast<double>(segments) + 0.001);
    const auto plan = [&](double d) {
        p.increment = static_cast<float>(d);
        p.perSegment = Trunc(std::fabs(static_cast<double>(finalE) - initE) / p.increment + 0.001);
        p.finalE = initE >= finalE ? static_cast<float>(initE - p.perSegment * static_cast<double>(p.increment))
                                   : static_cast<float>(initE + p.perSegment * static_cast<double>(p.increment));
        p.total = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(segmentCount) * p.perSegment,
                                                          2147483647));
    };
    plan(incrE);
    // More points than the instrument counts: it reports every w-th step.
    if (p.total > limit && limit > 0) {
        p.stepsPerPoint = p.total / limit + 1;
        plan(static_cast<double>(p.stepsPerPoint) * incrE);
    }
    return p;
}

SquareWaveReadout SquareWaveReadMode(double frequency, int fastPort, double conversionTime, int channels)
{
    SquareWaveReadout r;
    const bool two = channels == 2;
    if (frequency > (two ? kWordsAbove2 : kWordsAbove)) {
        r.mode = 0;
        return r;
    }
    const double fastLimit =
        fastPort == 1 ? (two ? kFastLimitFastPort2 : kFastLimitFastPort) : (two ? kFastLimit2 : kFastLimit);
    if (frequency > fastLimit) {
        r.mode = 1;
        r.averaged = true;
        return r;
    }
    // The sum of a quarter period's conversions.
    r.sums = SummedReadMode(1.0 / (4.0 * frequency) / conversionTime, 256);
    r.mode = r.sums.mode;
    return r;
}

int PulsePoints(float initE, float finalE, float incrE, double slack)
{
    return std::max(0, Trunc(std::fabs((static_cast<double>(finalE) - initE) / incrE) + slack));
}

} // namespace engine
