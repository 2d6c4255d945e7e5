// The arithmetic of the ascending impedance sweep.
#include "engine/impedance/ascendingsweep.h"

#include <cmath>

namespace engine::imp {

namespace {

struct DecadeRow
{
    // The bounds are floats, as the frequencies compared with them, so that a frequency typed at a
    // bound lies on it.
    float runsAbove; // High Frequency above this
    float runsBelow; // Low Frequency below this (decade 1: up to it; decade 0: no condition)
    float base;
    float top;
    float extraBelow;   // one more point while High Frequency lies below this
    int compensateFrom; // the Bias DC Current choice from which the decade compensates
};

constexpr DecadeRow kDecadeRows[12] = {
    { 1000000.0, 0.0, 1e6f, 3e6f, 3000100.0, 4 },
    { 100000.0, 1000000.001, 1e5f, 1e6f, 1000100.0, 4 },
    { 10000.0001, 99999.9999, 1e4f, 1e5f, 101000.0, 4 },
    { 1000.0001, 9999.9999, 1e3f, 1e4f, 10100.0, 4 },
    { 100.0001, 999.9999, 100.0f, 1000.0f, 1001.0, 3 },
    { 10.01, 99.9, 10.0f, 100.0f, 101.0, 3 },
    { 1.01, 9.99, 1.0f, 10.0f, 10.1, 3 },
    { 0.101, 0.999, 0.1f, 1.0f, 1.01, 2 },
    { 0.0101, 0.0999, 0.01f, 0.1f, 0.101, 2 },
    { 0.00101, 0.00999, 0.001f, 0.01f, 0.0101, 1 },
    { 0.000101, 0.000999, 1e-4f, 1e-3f, 0.00101, 1 },
    { 0.0000101, 0.0000999, 1e-5f, 1e-4f, 0.000101, 1 },
};

bool Valid(int k)
{
    return k >= 0 && k < 12;
}

} // namespace

const TableSlot kAscendingTables[kAscendingTableCount] = {
    { 4096, 0 }, { 256, 13000 }, { 512, 14000 }, { 1024, 15000 }, { 2048, 17000 }, { 40960, 20000 },
};

bool AscendingDecadeRuns(int k, float high, float low, int p)
{
    if (!Valid(k) || p <= 0)
        return false;
    const DecadeRow& r = kDecadeRows[k];
    if (!(high > r.runsAbove))
        return false;
    if (k == 0)
        return true;
    return k == 1 ? low <= r.runsBelow : low < r.runsBelow;
}

float AscendingDecadeBase(int k)
{
    return Valid(k) ? kDecadeRows[k].base : 0.0f;
}

float AscendingGridFrequency(int k, int i, int p)
{
    if (!Valid(k) || p <= 0)
        return AscendingDecadeBase(k);
    return kDecadeRows[k].base * static_cast<float>(std::pow(10.0, static_cast<double>(i) / p));
}

int AscendingPointCount(int k, int p, float high)
{
    if (!Valid(k))
        return 0;
    return high < kDecadeRows[k].extraBelow ? p + 1 : p;
}

int AscendingLastIndex(int k, int p, int count, float high)
{
    if (!Valid(k))
        return 0;
    const float top = kDecadeRows[k].top;
    const float target = high > top ? top : high;
    float best = top * 1.01f;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        const float d = std::fabs(AscendingGridFrequency(k, i, p) - target);
        if (d < best) {
            best = d;
            last = i;
        }
    }
    return last;
}

bool AscendingCompensates(int k, int bias)
{
    return Valid(k) && bias >= kDecadeRows[k].compensateFrom;
}

std::int32_t AscendingAmplitudeCode(float peak)
{
    return static_cast<std::int32_t>(std::trunc(peak * 15000.0f + 0.1f));
}

namespace {

// The played tables' bands: decade, lowest planned frequency, the clock the table's points are
// played at, the range of n, the clock words, the cycle factor m, the best distance the search
// starts with, the table's address and the numerator of word 298.
struct PlayedBand
{
    int decade;
    float from;
    float clock;
    int first, last;
    int word291, word293, m;
    float start;
    int address, word298;
};
constexpr PlayedBand kPlayedBands[] = {
    { 3, 5000.0f, 2000000.0f, 200, 399, 25, 0, 50, 10000.0f, 4096, 2400 },
    { 3, 2500.0f, 1000000.0f, 200, 399, 50, 0, 100, 10000.0f, 4096, 2400 },
    { 3, 0.0f, 500000.0f, 200, 500, 100, 1, 50, 10000.0f, 4096, 2400 },
    { 2, 0.0f, 5000000.0f, 50, 500, 10, -1, 20, 100000.0f, 4100, 6500 },
};

const PlayedBand& PlayedBandOf(int decade, float f)
{
    for (const PlayedBand& b : kPlayedBands) {
        if (b.decade == decade && f >= b.from)
            return b;
    }
    return kPlayedBands[3];
}

} // namespace

PlayedTable PlayedTableAt(int decade, float f, int points)
{
    const PlayedBand& b = PlayedBandOf(decade, f);
    PlayedTable t;
    t.points = points;
    t.frequency = b.clock / static_cast<float>(points);
    t.address = b.address;
    t.word298 = b.word298 / points;
    t.word291 = b.word291;
    t.word293 = b.word293;
    const std::uint32_t cycle = static_cast<std::uint32_t>(points) * static_cast<std::uint32_t>(b.m);
    t.word267 = static_cast<int>(65536u - cycle * (65535u / cycle));
    return t;
}

PlayedTable NearestPlayedTable(int decade, float f)
{
    const PlayedBand& b = PlayedBandOf(decade, f);
    float best = b.start;
    int points = b.first;
    for (int n = b.first; n <= b.last; ++n) {
        const float d = std::fabs(b.clock / static_cast<float>(n) - f);
        if (d < best) {
            best = d;
            points = n;
        }
    }
    return PlayedTableAt(decade, f, points);
}

float BandCorrectedAmplitude(float f, float amplitude)
{
    struct Row
    {
        float above, upTo, f0, c, c2;
    };
    static constexpr Row kRows[] = {
        { 99000, 200000, 100000, 1.64f, 1.62f },  { 200000, 300000, 200000, 1.62f, 1.54f },
        { 300000, 400000, 300000, 1.54f, 1.46f }, { 400000, 500000, 400000, 1.46f, 1.38f },
        { 500000, 600000, 500000, 1.38f, 1.29f }, { 600000, 700000, 600000, 1.29f, 1.21f },
        { 700000, 800000, 700000, 1.21f, 1.13f }, { 800000, 900000, 800000, 1.13f, 1.06f },
        { 900000, 1010000, 900000, 1.06f, 1.0f },
    };
    for (const Row& r : kRows) {
        if (f > r.above && f <= r.upTo)
            return amplitude * 1.64f / (r.c - (f - r.f0) / 200000.0f * (r.c - r.c2));
    }
    return amplitude;
}

float Decade3PhaseCorrection(float amplitude, float f)
{
    struct Step
    {
        float above, degrees;
    };
    static constexpr Step kSmall[] = { { 9300, 0.6f }, { 7500, 0.5f }, { 5800, 0.4f },
                                       { 4100, 0.3f }, { 2500, 0.2f }, { 990, 0.1f } };
    static constexpr Step kMiddle[] = { { 9000, 0.6f }, { 7500, 0.5f }, { 5700, 0.4f },
                                        { 4000, 0.3f }, { 2450, 0.2f }, { 990, 0.1f } };
    if (amplitude > 0.149f)
        return f > 4900.0f ? 0.1f : 0.0f;
    for (const Step& s : amplitude <= 0.015f ? kSmall : kMiddle) {
        if (f > s.above)
            return s.degrees;
    }
    return 0.0f;
}

AscendingCorrelation AscendingCorrelationPoint(int k, int i, int count, float f)
{
    // Per decade 4..11: the first filter code and the second of the lower and upper half, the
    // table's points and address, the conversion unit, word 236, the wait and the periods.
    struct Row
    {
        int filter[3];
        int samples, address;
        float unit;
        int word236, waitMs;
        bool periodsByFrequency;
    };
    static constexpr Row kRows[12] = {
        {},
        {},
        {},
        {},
        { { 2, 1, 0 }, 0, 0, 2e-6f, 65336, 0, true },
        { { 3, 2, 1 }, 4096, 0, 2e-6f, 65336, 0, true },
        { { 5, 4, 3 }, 4096, 0, 3e-6f, 65236, 0, true },
        { { 6, 5, 4 }, 40960, 20000, 3e-6f, 65236, 0, false },
        { { 7, 6, 5 }, 40960, 20000, 3e-6f, 65236, 100, false },
        { { 8, 7, 6 }, 40960, 20000, 3e-6f, 65236, 100, false },
        { { 8, 8, 7 }, 40960, 20000, 3e-6f, 65236, 100, false },
        { { 8, 8, 8 }, 40960, 20000, 3e-5f, 62536, 1000, false },
    };
    // Decade 4's table by frequency: above `above` Hz the table of kAscendingTables[slot].
    struct TableBand
    {
        float above;
        int slot;
    };
    static constexpr TableBand kDecade4[] = { { 460.0f, 1 }, { 230.0f, 2 }, { 115.0f, 3 }, { 0.0f, 4 } };
    AscendingCorrelation c;
    if (k < 4 || k > 11)
        return c;
    const Row& r = kRows[k];
    c.filter1 = r.filter[0];
    c.filter2 = i <= count / 2 ? r.filter[1] : r.filter[2];
    c.samples = r.samples;
    c.address = r.address;
    c.unit = r.unit;
    c.word236 = r.word236;
    c.waitMs = r.waitMs;
    c.periodsByFrequency = r.periodsByFrequency;
    if (k == 4) {
        for (const TableBand& b : kDecade4) {
            c.samples = kAscendingTables[b.slot].length;
            c.address = kAscendingTables[b.slot].address;
            if (f > b.above)
                break;
        }
    }
    return c;
}

} // namespace engine::imp
