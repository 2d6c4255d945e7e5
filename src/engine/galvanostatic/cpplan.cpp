#include "engine/galvanostatic/cpplan.h"

#include "engine/conversions.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxCount = 65535;

int Count(float time, double si, double round)
{
    return static_cast<int>(std::trunc(time / si + round));
}

} // namespace

CpPlan PlanCp(const CpInput& in)
{
    CpPlan p;
    const bool two = in.secondChannel;
    double si = in.storageInterval;
    const double segments = std::trunc(in.segments + 0.001);

    // With priority Time the readings of the whole run should fit the instrument's memory: the
    // hold times count here also with a second channel, which only leaves them out of its counts.
    if (in.priority == 1) {
        const double total =
            (static_cast<double>(in.cathodicTime) + in.anodicTime + in.highHoldTime + in.lowHoldTime) * in.segments;
        const double share = in.instrumentMemory / (two ? 4.0 : 2.0);
        while (si < 2.0 * in.streamInterval && share < total / si)
            si *= 2;
    }

    // Segment and hold lengths in intervals, each within a 16-bit word.
    const double round = two ? 0.0001 : 0.001;
    for (;;) {
        p.cathodicCount = Count(in.cathodicTime, si, round);
        p.anodicCount = Count(in.anodicTime, si, round);
        p.highHoldCount = two ? 0 : Count(in.highHoldTime, si, round);
        p.lowHoldCount = two ? 0 : Count(in.lowHoldTime, si, round);
        if (std::max({ p.cathodicCount, p.anodicCount, p.highHoldCount, p.lowHoldCount }) <= kMaxCount)
            break;
        si *= 2;
    }
    p.cathodicCount = std::max(p.cathodicCount, 1);
    p.anodicCount = std::max(p.anodicCount, 1);
    p.interval = static_cast<float>(si);

    // The segments alternate from the initial polarity; each is followed by its limit's hold.
    long long pulses = 0;
    long long holds = 0;
    int polarity = in.initialPolarity != 0 ? 1 : 0;
    for (long long k = 0; k < static_cast<long long>(segments); ++k) {
        pulses += polarity ? p.anodicCount : p.cathodicCount;
        holds += polarity ? p.highHoldCount : p.lowHoldCount;
        polarity = 1 - polarity;
    }
    p.pulseTime = static_cast<double>(pulses) * p.interval;
    p.holdTime = static_cast<double>(holds) * p.interval;
    p.expectedTime = static_cast<float>(p.pulseTime + p.holdTime);
    p.holds = p.holdTime > 0;

    // Read mode: single averaged words below the streaming limit, else sums of samples.
    const float si1 = p.interval;
    const float slice = two ? si1 / 2 : si1;
    const bool words = two ? si1 < 4.0f * in.streamInterval : si1 < 2.0f * in.streamInterval;
    if (words) {
        const Averaging a = AveragingPow2(two ? si1 / 2 - 2e-6f : si1 - 4e-6f, in.conversionTime);
        p.mode = two ? 11 : 1;
        p.samplesLow = a.samples;
        p.samplesHigh = a.exponent;
        p.samples = 1;
        p.valueBytes = 2;
        p.extraByte = true;
    } else {
        double n = std::trunc((slice - 3.0 * in.transferTime) / in.conversionTime);
        p.mode = two ? 13 : 3;
        p.valueBytes = 3;
        if (n > 255) {
            n = std::min<double>(std::trunc((slice - 4.0 * in.transferTime) / in.conversionTime), kMaxCount);
            p.mode = two ? 14 : 4;
            p.valueBytes = 4;
        }
        n = std::max(n, 1.0);
        p.samplesLow = static_cast<int>(n);
        p.samplesHigh = 0;
        p.samples = static_cast<float>(n);
        p.extraByte = false;
    }
    if (two && in.currentControl)
        p.mode += 5;
    if (two)
        p.expectedTime = static_cast<float>(p.pulseTime);
    return p;
}

} // namespace engine
