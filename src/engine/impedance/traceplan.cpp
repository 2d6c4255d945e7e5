// The fixed-frequency impedance runs' bands and time base.
#include "engine/impedance/traceplan.h"

#include <cmath>

namespace engine::imp {

namespace {

// One row per band, highest first: the lower bound of its frequencies, the filter pair, the most
// sensitive range, the first compensating Bias choice; the sampled bands' search levels, or the
// correlation bands' words.
struct BandRow
{
    float above; ///< the band's lower frequency limit, a float as the frequency compared with it
    int filter1, filter2, highest, firstBias;
    int searchSums;
    float searchOver, searchOver1, searchSpan, searchSpan1, searchRaise, finalOver, finalOver1, finalRaise;
    double guard; ///< compared as written, as the 0.9 V bias
    int samples, place;
    float unit;
    int word236, startRange;
    TracePeriods periods;
};

constexpr TracePeriods kFit = TracePeriods::FitAboveSeven;
constexpr TracePeriods kByF = TracePeriods::ByFrequency;
constexpr TracePeriods kOne = TracePeriods::One;
constexpr BandRow kBands[12] = {
    { 1000100.0, 6, 0, 4, 4, 20, 0.8f, 0.5f, 0.8f, 0.5f, 0.2f, 0.8f, 0.5f, 0.04f, 0.28, 0, 0, 0, 0, -1, kOne },
    { 100000.1, 6, 0, 4, 4, 10, 2.5f, 2.0f, 2.0f, 2.0f, 0.16f, 2.5f, 2.2f, 0.12f, 0.28, 0, 0, 0, 0, -1, kOne },
    { 10000.1, 6, 1, 5, 4, 8, 2.5f, 2.0f, 2.5f, 2.5f, 0.2f, 2.5f, 2.5f, 0.2f, 0.28, 0, 0, 0, 0, -1, kOne },
    { 1000.1, 2, 0, 6, 4, 64, 8.0f, 2.4f, 5.0f, 2.0f, 0.6f, 8.0f, 2.4f, 0.45f, 0.8, 0, 0, 0, 0, -1, kOne },
    { 100.01, 2, 1, 7, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2048, 17000, 2e-6f, 65336, -1, kFit },
    { 10.01, 4, 2, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4096, 0, 2e-6f, 65336, 4, kByF },
    { 1.01, 5, 2, 9, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4096, 0, 3e-6f, 65236, -1, kFit },
    { 0.1001, 6, 5, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40960, 20000, 3e-6f, 65236, 3, kOne },
    { 0.01001, 7, 6, 11, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40960, 20000, 3e-6f, 65236, 3, kOne },
    { 0.001001, 8, 7, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40960, 20000, 3e-6f, 65236, 3, kOne },
    { 0.0001001, 8, 8, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40960, 20000, 3e-6f, 65236, 3, kOne },
    { 0.0, 8, 8, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40960, 20000, 3e-6f, 65236, 3, kOne },
};

// Band 4's sine tables by frequency: above `above` Hz `samples` a period at `place`.
struct TableBand
{
    float above;
    int samples, place;
};
constexpr TableBand kBand4Tables[] = {
    { 460.0f, 256, 13000 }, { 230.0f, 512, 14000 }, { 115.0f, 1024, 15000 }, { 0.0f, 2048, 17000 }
};

// Band 2's sample interval: from `from` Hz up (strictly above it where `above`).
struct IntervalBand
{
    float from;
    bool above;
    float si;
};
constexpr IntervalBand kBand2Intervals[] = {
    { 60000.0f, false, 2e-5f }, { 45000.0f, true, 3e-5f }, { 40000.0f, false, 5e-6f }, { 20000.0f, false, 1e-5f }
};

} // namespace

TraceBand TraceBandFor(float f)
{
    int b = 0;
    while (b < 11 && !(f > kBands[b].above))
        ++b;
    const BandRow& r = kBands[b];
    TraceBand t;
    t.band = b;
    t.filter1 = r.filter1;
    t.filter2 = r.filter2;
    t.highestRange = r.highest;
    t.firstBias = r.firstBias;
    t.searchSums = r.searchSums;
    t.searchOver = r.searchOver;
    t.searchOver1 = r.searchOver1;
    t.searchSpan = r.searchSpan;
    t.searchSpan1 = r.searchSpan1;
    t.searchRaise = r.searchRaise;
    t.finalOver = r.finalOver;
    t.finalOver1 = r.finalOver1;
    t.finalRaise = r.finalRaise;
    t.guard = r.guard;
    t.samples = r.samples;
    t.place = r.place;
    t.unit = r.unit;
    t.word236 = r.word236;
    t.startRange = r.startRange;
    t.periods = r.periods;
    if (b == 4) {
        for (const TableBand& table : kBand4Tables) {
            t.samples = table.samples;
            t.place = table.place;
            if (f > table.above)
                break;
        }
    }
    return t;
}

float TraceBand2Interval(float f)
{
    for (const IntervalBand& i : kBand2Intervals) {
        if (i.above ? f > i.from : f >= i.from)
            return i.si;
    }
    return 2e-5f;
}

float TraceSampleInterval(float runTime, float interval, int half)
{
    float si = interval;
    if (half > 1 && runTime / si > static_cast<float>(half - 1)) {
        si = std::trunc(runTime / static_cast<float>(half) + 0.499f);
        // Point k is taken no earlier than (k + 1) x interval and one more follows at Run Time:
        // an interval rounded down would pass half the buffer, so it is rounded up instead.
        if (!(si > 0.0f) || runTime / si > static_cast<float>(half - 1))
            si = std::ceil(runTime / static_cast<float>(half - 1));
    }
    return si < 1.0f ? 1.0f : si;
}

} // namespace engine::imp
