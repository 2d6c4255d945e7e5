// The frequency plan of an impedance sweep.
#include "engine/impedance/frequencyplan.h"

#include "engine/impedance/primitives.h"
#include "engine/sinegenerator.h"

#include <algorithm>
#include <cmath>

namespace engine::imp {

namespace {

// Everything a decade of the descending sweep fixes, decade 0 (1-3 MHz) to 11 (10-100 uHz).
struct DecadeRow
{
    float base, top; // Bk, Tk (Hz)
    // The bounds are floats, as the frequencies compared with them, so that a frequency typed at a
    // bound lies on it.
    float runsAbove; // the decade runs when High Frequency is above this
    // Decade 0 holds kNoLimit here, so High Frequency alone decides whether it runs.
    float lowBelow;  // ... and Low Frequency below this (or at it, when lowInclusive)
    bool lowInclusive;
    // 0 means the top is never a candidate, since no High Frequency lies below it.
    float topCandidateBelow; // Tk is a start candidate while High Frequency lies below this
    float gridLimit;         // the grid frequency measured at most (0: none)
    int maxRange;            // the most sensitive range index allowed
    // The filter pair: (above[0], above[1]) for frequencies above filterHz, else below.
    float filterHz;
    // A filterHz of 0 gives every positive frequency the `above` pair, as in decades 0 to 2.
    int above[2], below[2];
    // The correlation road (decades 4..11): samples a period, table offset, A/D unit, word 236
    // and the wait before each read.
    int samples, tableOffset;
    float unit;
    // Keep word236 in step with unit: in rows 4 to 11, 65536 - word236 is the unit in steps of 10
    // ns, so 2e-6 s gives 200 and the word 65336.
    int word236, waitMs;
};

constexpr float kNoLimit = 1e30f;
// The row's position is the decade number, and each row's base equals the top of the row after it.
// Decade 4 leaves samples and tableOffset at 0 because CorrelationPoint fills them from
// kDecade4Tables.
constexpr DecadeRow kRows[kDecades] = {
    { 1e6f, 3e6f, 1000000.0, kNoLimit, false, 3000100.0, 2920000.0f, 4, 0, { 6, 0 }, { 6, 0 }, 0, 0, 0, 0, 0 },
    { 1e5f, 1e6f, 100000.0, 1000000.001, true, 0.0, 992000.0f, 4, 0, { 6, 0 }, { 6, 0 }, 0, 0, 0, 0, 0 },
    { 1e4f, 1e5f, 10000.0, 100000.001, true, 0.0, 99500.0f, 5, 0, { 6, 1 }, { 6, 1 }, 0, 0, 0, 0, 0 },
    { 1e3f, 1e4f, 1000.0001, 10000.001, true, 10001.0, 0, 6, 3100.0f, { 6, 0 }, { 6, 1 }, 0, 0, 0, 0, 0 },
    { 100.0f, 1e3f, 100.0001, 1000.0001, false, 1001.0, 0, 7, 0, { 2, 2 }, { 2, 2 }, 0, 0, 2e-6f, 65336, 0 },
    { 10.0f, 100.0f, 10.01, 99.9, false, 101.0, 0, 8, 40.0f, { 3, 2 }, { 3, 3 }, 1024, 0, 2e-6f, 65336, 0 },
    { 1.0f, 10.0f, 1.01, 9.99, false, 10.1, 0, 9, 3.1f, { 4, 3 }, { 4, 4 }, 1024, 0, 3e-6f, 65236, 0 },
    { 0.1f, 1.0f, 0.101, 0.999, false, 1.01 * 1.0f, 0, 10, 0.31f, { 4, 4 }, { 5, 5 }, 4096, 20000, 3e-6f, 65236, 0 },
    { 0.01f,
      0.1f,
      0.0101,
      0.0999,
      false,
      1.01 * 0.1f,
      0,
      11,
      0.031f,
      { 5, 5 },
      { 6, 6 },
      4096,
      20000,
      3e-6f,
      65236,
      100 },
    { 0.001f,
      0.01f,
      0.00101,
      0.00999,
      false,
      1.01 * 0.01f,
      0,
      12,
      0.0031f,
      { 6, 6 },
      { 7, 7 },
      4096,
      20000,
      3e-6f,
      65236,
      100 },
    { 1e-4f,
      1e-3f,
      0.000101,
      0.000999,
      false,
      1.01 * 1e-3f,
      0,
      12,
      0.00031f,
      { 7, 7 },
      { 8, 8 },
      4096,
      20000,
      3e-6f,
      65236,
      100 },
    { 1e-5f,
      1e-4f,
      0.0000101,
      0.0000999,
      false,
      1.01 * 1e-4f,
      0,
      12,
      0,
      { 8, 8 },
      { 8, 8 },
      4096,
      20000,
      30e-6f,
      62536,
      1000 },
};

// Decade 4's table by frequency: above `above` Hz `samples` a period from `offset`.
struct TableBand
{
    float above;
    int samples, offset;
};
// Must stay sorted from high to low and end at 0. At 200 Hz the search passes 360 and stops at
// 115, giving 1024 samples from 7000. The lengths and offsets must match tables that
// AddUploadsAfter queues after decade 3.
constexpr TableBand kDecade4Tables[] = { { 360.0f, 256, 5000 }, { 115.0f, 1024, 7000 }, { 0.0f, 2048, 9000 } };

// The record's sample interval of decades 1..3: `si` from `from` Hz up (the first row that
// matches); decade 2 above 45 kHz keeps its own pair.
struct IntervalBand
{
    int decade;
    float from;
    float si;
    bool above = false; // from is excluded
};
// Within a decade the rows run from high to low, because the first match wins. Exactly 45000 Hz
// fails the excluded bound and falls through to the 40000 row (5 us), while 50000 Hz takes 30 us.
constexpr IntervalBand kIntervals[] = {
    { 1, 600000.0f, 2e-6f }, { 1, 400000.0f, 3e-6f },       { 1, 300000.0f, 4e-6f },  { 1, 210000.0f, 5e-6f },
    { 1, 130000.0f, 8e-6f }, { 1, 117000.0f, 9e-6f },       { 1, 104000.0f, 10e-6f }, { 1, 0.0f, 11e-6f },
    { 2, 60000.0f, 20e-6f }, { 2, 45000.0f, 30e-6f, true }, { 2, 40000.0f, 5e-6f },   { 2, 20000.0f, 10e-6f },
    { 2, 0.0f, 20e-6f },     { 3, 8000.0f, 4e-6f },         { 3, 4000.0f, 5e-6f },    { 3, 2000.0f, 10e-6f },
    { 3, 0.0f, 20e-6f },
};

// The peak amplitude the generator programs at most (V rms).
constexpr float kGeneratorLimit = 0.707f;

int Trunc(double x)
{
    return static_cast<int>(x);
}

const DecadeRow* RowOf(int k)
{
    return k >= 0 && k < kDecades ? &kRows[k] : nullptr;
}

} // namespace

bool DecadeRuns(int k, float high, float low)
{
    const DecadeRow* r = RowOf(k);
    if (!r)
        return false;
    // Both ends must overlap the decade: High 1e5 and Low 1 run decades 2 to 6. Decade 1 needs
    // High above 1e5, and decade 7 needs Low below 0.999.
    return high > r->runsAbove && (r->lowInclusive ? low <= r->lowBelow : low < r->lowBelow);
}

float DecadeBase(int k)
{
    return RowOf(k) ? kRows[k].base : 0.0f;
}

float DecadeTop(int k)
{
    return RowOf(k) ? kRows[k].top : 0.0f;
}

int MaxRangeIndex(int k)
{
    return RowOf(k) ? kRows[k].maxRange : 12;
}

float GridFrequency(int k, int i, int n)
{
    // Without points there is no step to divide by, so the base stands in.
    if (n <= 0)
        return DecadeBase(k);
    // The cast to double keeps i / n from being an integer division: decade 3 with i = 6 and n =
    // 12 gives 1000 x 10^0.5, about 3162 Hz.
    return DecadeBase(k) * static_cast<float>(std::pow(10.0, static_cast<double>(i) / n));
}

namespace {

// The decade's top is a candidate of its own only while the high frequency lies below the
// decade's inclusion limit; the tops of decades 1 and 2 belong to the decade above.
int LastCandidate(int k, int n, float high)
{
    const float limit = RowOf(k) ? kRows[k].topCandidateBelow : 0.0f;
    // Decade 3 with High at 10000 Hz may start on its own top, index n. With High at 50000 Hz it
    // stops at n - 1, because decade 2 already has 10000 Hz as its index 0.
    return high < limit ? n : n - 1;
}

} // namespace

float StartSearchTop(int k, int n, float high)
{
    return GridFrequency(k, LastCandidate(k, n, high), n);
}

// Picks the grid point nearest in Hz, not in ratio, so the start may lie above High Frequency: in
// decade 2 with 12 points, 52000 Hz is nearer to 56234 (index 9) than to 46416 (index 8).
int StartIndex(int k, int n, float high)
{
    const int last = LastCandidate(k, n, high);
    // A High Frequency above the decade counts as its top, so lower decades start near their upper
    // end.
    const float target = std::min(high, DecadeTop(k));
    int start = 0;
    float best = 0;
    for (int i = 0; i <= last; ++i) {
        const float d = std::fabs(GridFrequency(k, i, n) - target);
        // Index 0 seeds the distance; the strict comparison leaves a tie with the lower index.
        if (i == 0 || d < best) {
            best = d;
            start = i;
        }
    }
    return start;
}

float LimitGrid(int k, float f)
{
    const DecadeRow* r = RowOf(k);
    // This matters in decade 0, whose grid spans a full factor of ten: with 12 points and High at
    // 3 MHz the start is index 6, 3.16 MHz, which is measured at 2.92 MHz.
    return r && r->gridLimit > 0 ? std::min(f, r->gridLimit) : f;
}

float SampledInterval(int k, float f)
{
    // Any decade other than 1 and 2 is looked up as decade 3.
    const int decade = k == 1 || k == 2 ? k : 3;
    for (const IntervalBand& b : kIntervals) {
        if (b.decade == decade && (b.above ? f > b.from : f >= b.from))
            return b.si;
    }
    return 20e-6f;
}

float RecordGridFrequency(float f, float si, int n)
{
    const float span = static_cast<float>(n) * si;
    // Truncation leaves a whole number of periods in the record, so a positive frequency moves
    // down or stays. For 1000 Hz at 20 us and 2048 samples, 40.96 periods become 40, which is
    // 976.5625 Hz. Below one period per record the result is 0.
    return std::trunc(span * f) / span;
}

void FilterPair(int k, float f, int& first, int& second)
{
    const DecadeRow& r = kRows[std::clamp(k, 0, kDecades - 1)];
    // A frequency exactly at filterHz takes the `below` pair.
    const int* pair = f > r.filterHz ? r.above : r.below;
    first = pair[0];
    second = pair[1];
}

CorrelationWords CorrelationPoint(int k, float f, int rangeIndex, float avrg, int lineFrequency)
{
    const DecadeRow& r = kRows[std::clamp(k, 4, kDecades - 1)];
    CorrelationWords w;
    w.samples = r.samples;
    w.tableOffset = r.tableOffset;
    w.word236 = r.word236;
    w.waitMs = r.waitMs;
    if (k == 4) {
        // Each band is copied before its bound is tested, so the last one stands when no bound is
        // exceeded.
        for (const TableBand& b : kDecade4Tables) {
            w.samples = b.samples;
            w.tableOffset = b.offset;
            if (f > b.above)
                break;
        }
    }

    // Above range index 7 whole signal periods fill whole mains periods (the frequency moves);
    // otherwise the periods of about a second (decades 4 to 6) or one period.
    w.frequency = f;
    // The fit may replace the frequency, so it has to come before the sampling words, which are
    // derived from w.frequency.
    if (rangeIndex > 7) {
        const CycleFit fit = FitCycles(f, lineFrequency);
        w.frequency = fit.frequency;
        w.periods = fit.periods;
    } else {
        w.periods = k <= 6 ? Trunc(f + 0.5f) : 1;
    }
    // Index 7 is quadrupled too, although it does not take the cycle fit: 3.16 Hz there gives 3
    // periods, then 12.
    if ((k == 5 || k == 6) && rangeIndex > 6)
        w.periods *= 4;
    w.sums = CorrelationPeriodsWord(w.periods, avrg);

    const CorrelationSampling sampling = CorrelationSamplingAt(w.samples, w.frequency, r.unit);
    w.interval = sampling.interval;
    w.count = sampling.conversions;
    // Decade 4 has little room per sample: 1000 Hz with 256 samples leaves 3.9 us against a 2 us
    // unit. The count is therefore held at 1 or more.
    if (k == 4 && w.count == 0)
        w.count = 1;
    w.timer = SamplingTimer(w.interval);
    return w;
}

ImpedancePlan::ImpedancePlan(const PlanInput& in)
{
    m_duration = Duration(in);
    if (in.low < 100000.1f)
        m_uploads.push_back({ -1, 4096, 0 });
    // Decades go from high to low frequency, and m_ended stops all later ones. Uploads are queued
    // even after a decade that did not run, so a sweep starting at 50 Hz still lists those after
    // decades 3 and 4.
    for (int k = 0; k < kDecades; ++k) {
        if (!m_ended && DecadeRuns(k, in.high, in.low) && in.points[k] > 0) {
            if (k <= kLastSampledDecade)
                AddSampledDecade(in, k);
            else
                AddCorrelationDecade(in, k);
        }
        AddUploadsAfter(k);
    }
}

void ImpedancePlan::AddSampledDecade(const PlanInput& in, int k)
{
    const int n = in.points[k];
    const float amplitude = std::min(in.amplitude, kGeneratorLimit);
    for (int i = StartIndex(k, n, in.high); i >= 0; --i) {
        PlanRow row;
        row.decade = k;
        row.index = i;
        row.sampled = true;
        row.samples = kRecordSamples;
        // The limit is applied first, so the filter pair, interval and final frequency all follow
        // the frequency really measured.
        row.grid = LimitGrid(k, GridFrequency(k, i, n));
        FilterPair(k, row.grid, row.filter1, row.filter2);
        float f = 0;
        if (k == 0) {
            f = QuantizedFrequency(row.grid, 0, kRecordSamples);
        } else {
            row.interval = SampledInterval(k, row.grid);
            f = RecordGridFrequency(row.grid, row.interval, kRecordSamples);
        }
        // The test uses the frequency moved onto the record grid, with one percent of slack. With
        // Low at 1000 Hz, the 1000 Hz grid point becomes 976.56, below 990, and ends the sweep.
        // That row goes to m_end, not to m_rows.
        if (0.99 * in.low > f) {
            m_ended = true;
            m_endsByLow = true;
            // Decade 0 has no interval yet at this stage, so its bin stays 0.
            if (k > 0)
                row.bin = ExpectedBin(f, row.interval, kRecordSamples);
            row.frequency = f;
            row.endsSweep = true;
            m_end = row;
            return;
        }
        if (k == 0) {
            // From here on decade 0 uses the frequency the generator produces; divisor, interval
            // and bin must be computed from it in this order.
            f = SineGenerator(f, amplitude).produced;
            const ClockDivisor d = FindClockDivisor(f, kRecordSamples, kSampledMode);
            row.divisor = d.divisor;
            row.interval = DivisorInterval(d.divisor);
            row.bin = FoldedBin(f, row.interval, kRecordSamples, row.mirrored);
            row.sums = ImpedanceAveraging(in.avrg[0], row.interval, kRecordSamples).sums;
        } else {
            row.bin = ExpectedBin(f, row.interval, kRecordSamples);
            // The number of whole records that fit into 80 percent of Avrg seconds, at most 64. At
            // 20 us a record lasts 0.04096 s, so Avrg 1 gives 19 and Avrg 10 is cut from 195 to
            // 64.
            row.sums = std::min(64, Trunc(in.avrg[k] * 0.8f / (kRecordSamples * row.interval)));
        }
        row.frequency = f;
        m_rows.push_back(row);
    }
}

void ImpedancePlan::AddCorrelationDecade(const PlanInput& in, int k)
{
    const int n = in.points[k];
    for (int i = StartIndex(k, n, in.high); i >= 0; --i) {
        PlanRow row;
        row.decade = k;
        row.index = i;
        row.sampled = false;
        row.grid = GridFrequency(k, i, n);
        FilterPair(k, row.grid, row.filter1, row.filter2);
        row.correlation = CorrelationPoint(k, row.grid, in.rangeIndex, in.avrg[k], in.lineFrequency);
        row.frequency = row.correlation.frequency;
        row.samples = row.correlation.samples;
        row.sums = row.correlation.sums;
        row.interval = row.correlation.interval;
        // Stored before the Low Frequency test, so unlike on the sampled road the point that ends
        // the plan is among the rows, and m_end stays unset.
        m_rows.push_back(row);
        if (in.correlationEndsPlan && in.low > row.frequency) {
            m_ended = true;
            m_endsByLow = true;
            return;
        }
    }
}

void ImpedancePlan::AddUploadsAfter(int k)
{
    // Once the sweep has ended no later decade needs a table.
    if (m_ended)
        return;
    switch (k) {
    case 3:
        // These must be present before decade 4, which chooses its table by frequency.
        m_uploads.push_back({ 3, 256, 5000 });
        m_uploads.push_back({ 3, 512, 6000 });
        m_uploads.push_back({ 3, 1024, 7000 });
        m_uploads.push_back({ 3, 2048, 9000 });
        break;
    case 4:
    case 5:
        // Queued for the decade that follows: decades 5 and 6 both read 1024 points at offset 0.
        m_uploads.push_back({ k, 1024, 0 });
        break;
    case 6:
        // Decades 7 to 11 share this table, so one upload serves them all.
        m_uploads.push_back({ 6, 4096, 20000 });
        break;
    default:
        break;
    }
}

float ImpedancePlan::Duration(const PlanInput& in) const
{
    const double h = in.high;
    const double l = in.low;
    const bool fast = in.fastPort;
    // The factors are seconds for twelve points at one average, scaled by the points. Adding 0.1
    // before truncating counts an Avrg of 0.95 as 1.
    auto sampled = [&](int k, float normal, float quick) {
        return static_cast<float>(in.points[k]) * (fast ? quick : normal) / 12.0f
            * static_cast<float>(Trunc(in.avrg[k] + 0.1f));
    };
    float d = 0;
    if (h > 1000000.0)
        d += sampled(0, 16.2f, 11.1f);
    if (h > 100000.0 && l < 1000000.0)
        d += sampled(1, 25.8f, 19.0f);
    if (h > 10000.0 && l < 100000.0)
        d += sampled(2, 30.8f, 22.6f);
    if (h > 1000.0 && l < 10000.0)
        d += sampled(3, 29.5f, 21.5f);
    if (h > 100.0 && l < 1000.0)
        d += in.avrg[4] * (fast ? 24.4f : 27.8f) * static_cast<float>(in.points[4]) / 12.0f;
    if (h > 10.0 && l < 100.0)
        d += in.avrg[5] * 18.6f * static_cast<float>(in.points[5]) / 12.0f;
    if (h > 1.0 && l < 10.0)
        d += in.avrg[6] * 21.6f * static_cast<float>(in.points[6]) / 12.0f;
    // From decade 7 on the signal period dominates, so each point inside the window is added by
    // itself: Avrg 1 at 0.1 Hz costs 10 s plus 0.3 s.
    for (int k = 7; k < kDecades; ++k) {
        if (!(h > 1.0001 * kRows[k].base && l < 0.9999 * kRows[k].top))
            continue;
        for (int i = 0; i < in.points[k]; ++i) {
            const float f = GridFrequency(k, i, in.points[k]);
            // The 0.01 percent margins keep a grid point that rounding puts just outside the
            // window.
            if (0.9999 * l < f && f < 1.0001 * h)
                d += in.avrg[k] / f + 0.3f;
        }
        // Added once when the window reaches decade 8, whatever its number of points.
        if (k == 8)
            d += 100.0f;
    }
    return d;
}

} // namespace engine::imp
