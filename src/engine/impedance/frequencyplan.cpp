// The frequency plan of an impedance sweep.
#include "engine/impedance/frequencyplan.h"

#include "engine/impedance/primitives.h"
#include "engine/sinegenerator.h"

#include <algorithm>
#include <cmath>

namespace engine::imp {

namespace {

constexpr float kBase[kDecades] = { 1e6f, 1e5f, 1e4f, 1e3f, 100.0f, 10.0f, 1.0f, 0.1f, 0.01f, 0.001f, 1e-4f, 1e-5f };
constexpr float kTop[kDecades] = { 3e6f, 1e6f, 1e5f, 1e4f, 1e3f, 100.0f, 10.0f, 1.0f, 0.1f, 0.01f, 0.001f, 1e-4f };
constexpr int kMaxRange[kDecades] = { 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12 };

// The peak amplitude the generator programs at most (V rms).
constexpr float kGeneratorLimit = 0.707f;

int Trunc(double x)
{
    return static_cast<int>(x);
}

} // namespace

bool DecadeRuns(int k, float high, float low)
{
    const double h = high;
    const double l = low;
    switch (k) {
    case 0:
        return h > 1000000.0;
    case 1:
        return h > 100000.0 && l <= 1000000.001;
    case 2:
        return h > 10000.0 && l <= 100000.001;
    case 3:
        return h > 1000.0001 && l <= 10000.001;
    case 4:
        return h > 100.0001 && l < 1000.0001;
    case 5:
        return h > 10.01 && l < 99.9;
    case 6:
        return h > 1.01 && l < 9.99;
    case 7:
        return h > 0.101 && l < 0.999;
    case 8:
        return h > 0.0101 && l < 0.0999;
    case 9:
        return h > 0.00101 && l < 0.00999;
    case 10:
        return h > 0.000101 && l < 0.000999;
    case 11:
        return h > 0.0000101 && l < 0.0000999;
    default:
        return false;
    }
}

float DecadeBase(int k)
{
    return k >= 0 && k < kDecades ? kBase[k] : 0.0f;
}

float DecadeTop(int k)
{
    return k >= 0 && k < kDecades ? kTop[k] : 0.0f;
}

int MaxRangeIndex(int k)
{
    return k >= 0 && k < kDecades ? kMaxRange[k] : 12;
}

float GridFrequency(int k, int i, int n)
{
    if (n <= 0)
        return DecadeBase(k);
    return DecadeBase(k) * static_cast<float>(std::pow(10.0, static_cast<double>(i) / n));
}

int StartIndex(int k, int n, float high)
{
    // The decade's top is a candidate of its own only while the high frequency lies below the
    // decade's inclusion limit; the tops of decades 1 and 2 belong to the decade above.
    double limit = 0;
    switch (k) {
    case 0:
        limit = 3000100.0;
        break;
    case 1:
    case 2:
        limit = 0;
        break;
    case 3:
        limit = 10001.0;
        break;
    case 4:
        limit = 1001.0;
        break;
    case 5:
        limit = 101.0;
        break;
    case 6:
        limit = 10.1;
        break;
    default:
        limit = 1.01 * DecadeTop(k);
        break;
    }
    const int last = high < limit ? n : n - 1;
    const float target = std::min(high, DecadeTop(k));
    int start = 0;
    float best = 0;
    for (int i = 0; i <= last; ++i) {
        const float d = std::fabs(GridFrequency(k, i, n) - target);
        if (i == 0 || d < best) {
            best = d;
            start = i;
        }
    }
    return start;
}

float LimitGrid(int k, float f)
{
    switch (k) {
    case 0:
        return std::min(f, 2920000.0f);
    case 1:
        return std::min(f, 992000.0f);
    case 2:
        return std::min(f, 99500.0f);
    default:
        return f;
    }
}

float SampledInterval(int k, float f)
{
    if (k == 1) {
        if (f >= 600000.0f)
            return 2e-6f;
        if (f >= 400000.0f)
            return 3e-6f;
        if (f >= 300000.0f)
            return 4e-6f;
        if (f >= 210000.0f)
            return 5e-6f;
        if (f >= 130000.0f)
            return 8e-6f;
        if (f >= 117000.0f)
            return 9e-6f;
        return f >= 104000.0f ? 10e-6f : 11e-6f;
    }
    if (k == 2) {
        if (f > 45000.0f)
            return f >= 60000.0f ? 20e-6f : 30e-6f;
        if (f >= 40000.0f)
            return 5e-6f;
        return f >= 20000.0f ? 10e-6f : 20e-6f;
    }
    if (f >= 8000.0f)
        return 4e-6f;
    if (f >= 4000.0f)
        return 5e-6f;
    return f >= 2000.0f ? 10e-6f : 20e-6f;
}

float RecordGridFrequency(float f, float si, int n)
{
    const float span = static_cast<float>(n) * si;
    return std::trunc(span * f) / span;
}

void FilterPair(int k, float f, int& first, int& second)
{
    switch (k) {
    case 0:
    case 1:
        first = 6;
        second = 0;
        return;
    case 2:
        first = 6;
        second = 1;
        return;
    case 3:
        first = 6;
        second = f > 3100.0f ? 0 : 1;
        return;
    case 4:
        first = second = 2;
        return;
    case 5:
        first = 3;
        second = f > 40.0f ? 2 : 3;
        return;
    case 6:
        first = 4;
        second = f > 3.1f ? 3 : 4;
        return;
    case 7:
        first = second = f > 0.31f ? 4 : 5;
        return;
    case 8:
        first = second = f > 0.031f ? 5 : 6;
        return;
    case 9:
        first = second = f > 0.0031f ? 6 : 7;
        return;
    case 10:
        first = second = f > 0.00031f ? 7 : 8;
        return;
    default:
        first = second = 8;
        return;
    }
}

CorrelationWords CorrelationPoint(int k, float f, int rangeIndex, float avrg, int lineFrequency)
{
    CorrelationWords w;
    float unit = 3e-6f;
    w.word236 = 65236;
    if (k == 4) {
        if (f > 360.0f) {
            w.samples = 256;
            w.tableOffset = 5000;
        } else if (f > 115.0f) {
            w.samples = 1024;
            w.tableOffset = 7000;
        } else {
            w.samples = 2048;
            w.tableOffset = 9000;
        }
        unit = 2e-6f;
        w.word236 = 65336;
    } else if (k == 5 || k == 6) {
        w.samples = 1024;
        w.tableOffset = 0;
        if (k == 5) {
            unit = 2e-6f;
            w.word236 = 65336;
        }
    } else {
        w.samples = 4096;
        w.tableOffset = 20000;
        if (k == 11) {
            unit = 30e-6f;
            w.word236 = 62536;
        }
    }
    if (k >= 8)
        w.waitMs = k == 11 ? 1000 : 100;

    // Above range index 7 whole signal periods fill whole mains periods (the frequency moves);
    // otherwise the periods of about a second (decades 4 to 6) or one period.
    w.frequency = f;
    if (rangeIndex > 7) {
        const CycleFit fit = FitCycles(f, lineFrequency);
        w.frequency = fit.frequency;
        w.periods = fit.periods;
    } else {
        w.periods = k <= 6 ? Trunc(f + 0.5f) : 1;
    }
    if ((k == 5 || k == 6) && rangeIndex > 6)
        w.periods *= 4;
    w.sums = Trunc(static_cast<float>(w.periods) * std::trunc(avrg + 0.9f) + 0.1f);

    w.interval = 1.0f / (static_cast<float>(w.samples) * w.frequency);
    w.count = Trunc(w.interval / unit);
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
        row.grid = LimitGrid(k, GridFrequency(k, i, n));
        FilterPair(k, row.grid, row.filter1, row.filter2);
        float f = 0;
        if (k == 0) {
            f = QuantizedFrequency(row.grid, 0, kRecordSamples);
        } else {
            row.interval = SampledInterval(k, row.grid);
            f = RecordGridFrequency(row.grid, row.interval, kRecordSamples);
        }
        if (0.99f * in.low > f) {
            m_ended = true;
            m_endsByLow = true;
            return;
        }
        if (k == 0) {
            f = SineGenerator(f, amplitude).produced;
            const ClockDivisor d = FindClockDivisor(f, kRecordSamples, kSampledMode);
            row.divisor = d.divisor;
            row.interval = DivisorInterval(d.divisor);
            row.bin = FoldedBin(f, row.interval, kRecordSamples, row.mirrored);
            row.sums = ImpedanceAveraging(in.avrg[0], row.interval, kRecordSamples).sums;
        } else {
            row.bin = ExpectedBin(f, row.interval, kRecordSamples);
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
        m_rows.push_back(row);
        if (in.low > row.frequency) {
            m_ended = true;
            m_endsByLow = true;
            return;
        }
    }
}

void ImpedancePlan::AddUploadsAfter(int k)
{
    if (m_ended)
        return;
    switch (k) {
    case 3:
        m_uploads.push_back({ 3, 256, 5000 });
        m_uploads.push_back({ 3, 512, 6000 });
        m_uploads.push_back({ 3, 1024, 7000 });
        m_uploads.push_back({ 3, 2048, 9000 });
        break;
    case 4:
    case 5:
        m_uploads.push_back({ k, 1024, 0 });
        break;
    case 6:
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
    for (int k = 7; k < kDecades; ++k) {
        if (!(h > 1.0001 * kBase[k] && l < 0.9999 * kTop[k]))
            continue;
        for (int i = 0; i < in.points[k]; ++i) {
            const float f = GridFrequency(k, i, in.points[k]);
            if (0.9999 * l < f && f < 1.0001 * h)
                d += in.avrg[k] / f + 0.3f;
        }
        if (k == 8)
            d += 100.0f;
    }
    return d;
}

} // namespace engine::imp
