// The sweep settings step by step: iR readout, direction, interval grain, lengths, the point
// limit, the fast-scan bands and their fitting loop or the slow-scan read modes, the segments
// that fit, Final E and the replies per point.
#include "engine/voltammetry/sweeptiming.h"

#include "engine/conversions.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* const kNoCurrentInterruptText = "No Current Interrupt iR Comp when scan rate is greater than 0.04V/s.";

namespace {

// Truncation toward zero of a count, kept inside an int.
int Trunc(double x)
{
    if (!(x == x))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// The fast-scan bands: the scan rate falls into one row. Searched rows try the clock dividers
// k in [kFirst, kLast]; fixed rows run at `rate` with the divider at 0.1 mV (k01) or 0.2 mV (k02).
struct Band
{
    // The bounds are floats, as the scan rate compared with them, so that a rate typed at a bound
    // lies on it.
    float above;
    float upTo;
    bool searched;
    int kFirst;
    int kLast;
    double rate;
    int s01; // DAC steps per clock tick at 0.1 mV
    int s02; // at 0.2 mV
    double grain;
    int k01;
    int k02;
};
constexpr Band kBands[] = {
    { 250.01f, 500.01f, true, 10, 20, 0, 1, 1, 0.001, 0, 0 },
    { 500.01f, 1000.01f, true, 10, 20, 0, 2, 1, 0.001, 0, 0 },
    { 1000.01f, 1910.0f, true, 11, 20, 0, 4, 2, 0.001, 0, 0 },
    { 1910.0f, 2100.0f, false, 0, 0, 2000, 4, 4, 0.002, 10, 20 },
    { 2100.0f, 2950.0f, true, 7, 9, 0, 4, 2, 0.001, 0, 0 },
    { 2950.0f, 3800.0f, true, 11, 13, 0, 8, 4, 0.002, 0, 0 },
    { 3800.0f, 4200.0f, false, 0, 0, 4000, 8, 4, 0.004, 10, 10 },
    { 4200.0f, 4800.0f, false, 0, 0, 4444, 8, 4, 0.002, 9, 9 },
    { 4800.0f, 6000.0f, false, 0, 0, 5000, 10, 5, 0.002, 10, 10 },
    { 6000.0f, 7500.0f, false, 0, 0, 6666, 16, 8, 0.004, 12, 12 },
    { 7500.0f, 9000.0f, false, 0, 0, 8333, 20, 10, 0.004, 12, 12 },
    { 9000.0f, 13000.0f, false, 0, 0, 10000, 20, 10, 0.004, 10, 10 },
    { 13000.0f, 19000.0f, false, 0, 0, 16666, 40, 20, 0.008, 12, 12 },
    { 19000.0f, 1e30f, false, 0, 0, 20000, 40, 20, 0.008, 10, 10 },
};

constexpr float kFastScan = 250.01f;
constexpr int kMaxSamples = 16711425; // 255 x 65535

// Rate code of slot 263 by scan rate (modes 1 and 3): 6 up to 0.78125 V/s, one less per doubling.
int RateCode(double v, int lowest)
{
    const float bounds[] = { 0.78125f, 1.5625f, 3.125f, 6.25f, 12.5f, 25.1f };
    int code = 6;
    for (float b : bounds) {
        if (static_cast<float>(v) <= b || code == lowest)
            return code;
        --code;
    }
    return 0;
}

// Pairs a point in mode 46, a pair every DAC step of 0.1 mV; one at 0.2 mV.
int PairsPerPointEveryStep(double si, bool fine)
{
    if (!fine)
        return 1;
    const float s = static_cast<float>(si);
    return s < 0.0001001f ? 1 : s < 0.0002001f ? 2 : s < 0.0005001f ? 5 : 10;
}

// The slow sweep of two channels: the read mode by twice the scan rate (41 sent after the sweep,
// 42 codes, 54 automatic sensitivity, 44 to 46 sums), each channel summing half the conversions.
void SlowTwoChannels(const SweepInput& in, bool fine, double t, double w, double r2, double si, double& v, SweepTiming& out)
{
    SweepSlots& sl = out.slots;
    const double step = in.dacStep;
    out.timerSeconds = static_cast<float>(step / v);
    sl.firstLength = Trunc(t / 0.001 + 0.001);
    sl.fullLength = Trunc(w / 0.001 + 0.001);
    const int stepsPerMv = fine ? 10 : 5;
    // The conversions a pair holds of each channel: 8 of every 10 DAC steps' worth.
    const int summedSteps = fine ? 8 : 4;
    sl.perUnit = stepsPerMv;
    if (in.transferFactor < r2) {
        sl.readMode = 41;
        const int counter = SamplingTimer(out.timerSeconds).counter;
        const double r = 1e8 / (65536 - counter) * step;
        if (std::fabs(r - v) / v > 0.005)
            v = r;
        const float bounds[] = { 0.6251f, 1.251f, 2.51f, 5.01f, 10.01f, 20.01f };
        sl.count2 = 0;
        for (int k = 0; k < 6; ++k) {
            if (static_cast<float>(r2) <= bounds[k]) {
                sl.count2 = 6 - k;
                break;
            }
        }
        if (static_cast<float>(r2) > 20.01f) {
            sl.firstLength = Trunc(t / step + 0.001);
            sl.fullLength = Trunc(w / step + 0.001);
        } else {
            sl.count1 = Trunc(si / 0.001 + 0.001);
        }
        return;
    }
    if (in.transferFactor > r2 && static_cast<float>(r2) > 0.2001f) {
        sl.readMode = 42;
        const float bounds[] = { 0.78125f, 1.5625f, 3.125f, 12.5f };
        for (int k = 0; k < 4; ++k) {
            if (static_cast<float>(r2) <= bounds[k]) {
                sl.count2 = 6 - k;
                break;
            }
        }
        return;
    }
    float n = static_cast<float>(0.001 / v / 2 / in.conversionTime);
    if (in.autoSens) {
        sl.readMode = 54;
        n = std::min(n, 65536.0f);
        sl.count2 = 0;
        sl.count1 = Trunc(n / 10);
        out.samplesPerPoint = static_cast<float>(sl.count1 * summedSteps);
        return;
    }
    if (n < 65536) {
        sl.readMode = 44;
    } else {
        sl.readMode = 45;
        n = std::min(n, static_cast<float>(kMaxSamples));
    }
    const std::int64_t perStep = static_cast<std::int64_t>(std::trunc(n / 10));
    sl.count2 = static_cast<int>(perStep >> 16);
    sl.count1 = static_cast<int>(perStep & 0xFFFF);
    if (static_cast<float>(v) > 0.0009999f && static_cast<float>(si) > 0.0009999f) {
        n = static_cast<float>(perStep * summedSteps);
    } else {
        // Mode 46: a pair every DAC step.
        sl.readMode = 46;
        n = static_cast<float>(
            std::min((0.0001 / v - 5 * in.transferTime) / 2 / in.conversionTime, static_cast<double>(kMaxSamples)));
        const std::int64_t whole = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(n)));
        sl.count2 = static_cast<int>(whole >> 16);
        sl.count1 = static_cast<int>(whole & 0xFFFF);
        n = static_cast<float>(static_cast<double>(sl.count2) * 65536 + sl.count1);
    }
    out.samplesPerPoint = n;
}

} // namespace

void AutoSensCounts(double v, int& count1, int& count2)
{
    struct Row
    {
        float upTo;
        int count1;
        int count2;
    };
    constexpr Row rows[] = { { 0.00051f, 0, 16 },   { 0.0011f, 32768, 15 }, { 0.0021f, 16384, 14 }, { 0.0051f, 8192, 13 },
                             { 0.011f, 4096, 12 },  { 0.021f, 2048, 11 },   { 0.051f, 1024, 10 } };
    count1 = 512;
    count2 = 9;
    for (const Row& row : rows) {
        if (static_cast<float>(v) <= row.upTo) {
            count1 = row.count1;
            count2 = row.count2;
            return;
        }
    }
}

SweepTiming ComputeSweepTiming(const SweepInput& in)
{
    SweepTiming out;
    SweepSlots& sl = out.slots;
    double v = in.scanRate;
    const double step = in.dacStep;
    const bool fine = step <= 0.000101; // 0.1 mV, else counted as 0.2 mV
    double highE = in.highE;
    double lowE = in.lowE;

    // Current-interrupt iR readout; none between the values of two channels.
    if (in.irCompMode == 2 && !in.auxChannel) {
        if (in.scanRate > 0.04f)
            out.irNotAvailable = true;
        else
            sl.irReadout = in.irCompOption + 1;
    }
    // Direction.
    sl.direction = Trunc(in.initPN);
    // Two channels at the 0.2 mV step above 25 V/s take at least 2 mV a point.
    double interval = in.timeInterval;
    if (in.auxChannel && !fine && in.timeInterval < 0.002f && v > 25)
        interval = 0.002;
    // Interval grain: whole millivolts above 0.999 mV, an exact half rounded down.
    if (static_cast<float>(interval) > 0.000999f)
        interval = Trunc(interval / 0.001 + 0.49) * 0.001;
    out.timeInterval = static_cast<float>(interval);
    double si = out.timeInterval;
    double m = si;
    // Lengths of the first and of a full segment, and of the whole sweep.
    const double t = sl.direction == 1 ? highE - in.initE : in.initE - lowE;
    const double w = highE - lowE;
    const double total = w * (in.segments2 - 1) + t;
    // Point limit: sweeps sent after the run may hold more points than those sent while they
    // run; neither may hold more than the buffers. Two channels take two places a point. Their
    // rate test is on twice the scan rate as entered.
    const double r2 = 2.0 * in.scanRate;
    const int u = in.auxChannel ? (in.transferFactor < r2 ? in.bufferedLimit : in.dataLength) / 2
        : v / si > in.transferRateLimit2 ? in.bufferedLimit
                                         : in.dataLength;
    if (total / m > u && u > 0)
        m = Trunc(total / (u / 1000.0)) / 1000.0 + 0.001;
    if (m > 0.02)
        m = 0.02;
    if (m > si)
        si = m;

    if (static_cast<float>(v) > kFastScan) {
        // Fast scans: the clock band.
        sl.readMode = in.auxChannel ? 40 : 0;
        const Band* band = &kBands[0];
        for (const Band& b : kBands) {
            if (static_cast<float>(v) > b.above && static_cast<float>(v) <= b.upTo) {
                band = &b;
                break;
            }
        }
        double f = 0;
        int s = fine ? band->s01 : band->s02;
        m = band->grain;
        if (band->searched) {
            double best = 10000;
            int bestK = band->kFirst;
            for (int k = band->kFirst; k <= band->kLast; ++k) {
                const double r = 1e8 / (2.0 * k) * band->s01 / 10 / 1000;
                if (std::fabs(v - r) < best) {
                    best = std::fabs(v - r);
                    bestK = k;
                }
            }
            const double r = 1e8 / (2.0 * bestK) * band->s01 / 10 / 1000;
            f = 1e8 / (2.0 * bestK);
            v = std::trunc(10 * r) / 10;
            // The first band keeps one step a tick at 0.2 mV and halves the clock instead.
            if (!fine && band == &kBands[0])
                f /= 2;
        } else {
            v = band->rate;
            f = 1e8 / (2.0 * (fine ? band->k01 : band->k02));
        }
        // Fitting loop: the 16-bit tick counts of the segments must fit.
        double p = 0;
        for (;;) {
            if (si < m + 0.00001) {
                si = m;
            } else {
                const int h = std::max(1, Trunc(si / m + 0.001));
                f /= h;
                si = h * m;
                m = si;
                s *= h;
            }
            p = s * step;
            sl.perUnit = Trunc(si / p + 0.001);
            sl.firstLength = Trunc(t / p + 0.001);
            sl.fullLength = Trunc(w / p + 0.001);
            sl.count1 = Trunc(t / si + 0.001);
            sl.count2 = Trunc(w / si + 0.001);
            if (static_cast<std::int64_t>(sl.firstLength) + 2LL * sl.fullLength + 100 <= 65535 || s > (1 << 24))
                break;
            s *= 2;
            f /= 2;
            m *= 2;
        }
        sl.stepsPerTick = s;
        // The vertices on the tick grid.
        if (sl.direction == 0) {
            lowE = in.initE - sl.firstLength * p;
            highE = lowE + sl.fullLength * p;
        } else {
            highE = in.initE + sl.firstLength * p;
            lowE = highE - sl.fullLength * p;
        }
        const double g = f / (si / p + 0.001);
        out.timerSeconds = static_cast<float>(1 / g);
        out.fast = true;
        sl.clockDivider = Trunc(5e7 / f + 0.001);
    } else if (in.auxChannel) {
        SlowTwoChannels(in, fine, t, w, r2, si, v, out);
    } else {
        // Slow scans: one timer tick per DAC step.
        out.timerSeconds = static_cast<float>(step / v);
        sl.firstLength = Trunc(t / 0.001 + 0.001);
        sl.fullLength = Trunc(w / 0.001 + 0.001);
        const int stepsPerMv = fine ? 10 : 5;
        if (in.transferFactor < v) {
            // Mode 1: points sent after the sweep. The timer's own rate runs when it is off by
            // more than half a percent.
            sl.readMode = 1;
            sl.perUnit = stepsPerMv;
            const int counter = SamplingTimer(out.timerSeconds).counter;
            const double r = 1e8 / (65536 - counter) * step;
            if (std::fabs(r - v) / v > 0.005)
                v = r;
            sl.count2 = RateCode(v, 0);
            if (static_cast<float>(v) > 25.1f) {
                sl.firstLength = Trunc(t / step + 0.001);
                sl.fullLength = Trunc(w / step + 0.001);
                sl.perUnit = Trunc(si / (fine ? 0.0001 : 0.0002) + 0.001);
            } else {
                sl.count1 = Trunc(si / 0.001 + 0.001);
            }
        } else {
            sl.perUnit = stepsPerMv;
            if (in.transferFactor > v && static_cast<float>(v) > 0.2001f) {
                sl.readMode = 3;
                sl.count2 = RateCode(v, 2);
            } else if (in.autoSens) {
                sl.readMode = 14;
                AutoSensCounts(v, sl.count1, sl.count2);
            } else {
                // Modes 4 to 6: the potential channel's code of Init E and its change per mV.
                const double g2 = in.adcGain10V2;
                const double e = std::clamp(-in.initE * g2 + in.adcOffset10V2, -9.999, 9.999);
                sl.potentialCode = Trunc(e * 32768 / in.adcFullScale1 + 32768);
                const std::int64_t d =
                    static_cast<std::int64_t>(std::trunc(g2 * 0.001 * 32768 * 65536 / in.adcFullScale1));
                sl.potentialCodeHigh = static_cast<int>(d / 65536);
                sl.potentialCodeLow = static_cast<int>(d % 65536);
                // Conversions in the time of one millivolt, held as single precision like the
                // member it ends in.
                float n = static_cast<float>(0.001 / v / in.conversionTime);
                if (n < 65536) {
                    sl.readMode = 4;
                } else {
                    sl.readMode = 5;
                    n = std::min(n, static_cast<float>(kMaxSamples));
                }
                const std::int64_t perStep = static_cast<std::int64_t>(std::trunc(n / 10));
                sl.count2 = static_cast<int>(perStep >> 16);
                sl.count1 = static_cast<int>(perStep & 0xFFFF);
                n = static_cast<float>((static_cast<double>(sl.count2) * 65536 + sl.count1) * stepsPerMv);
                if (static_cast<float>(v) <= 0.0009999f || static_cast<float>(si) <= 0.0009999f) {
                    // Mode 6: a reply every DAC step.
                    sl.readMode = 6;
                    n = static_cast<float>(std::min((0.0001 / v - 5 * in.transferTime) / in.conversionTime,
                                                    static_cast<double>(kMaxSamples)));
                    const std::int64_t whole = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(n)));
                    sl.count2 = static_cast<int>(whole >> 16);
                    sl.count1 = static_cast<int>(whole & 0xFFFF);
                    n = static_cast<float>(static_cast<double>(sl.count2) * 65536 + sl.count1);
                }
                out.samplesPerPoint = n;
            }
        }
    }

    // Segments that fit the point limit.
    double segments = in.segments2;
    if (w > 0) {
        const double fit = std::trunc((u - t / si) / (w / si) + 1);
        if (fit < segments)
            segments = std::max(0.0, fit);
    }
    out.segments = static_cast<float>(segments);
    std::int64_t points = static_cast<std::int64_t>(std::trunc(t / si + w / si * (out.segments - 1) + 0.001));
    // Final E: the last segment stops there.
    if (in.finalEOn) {
        const int n = static_cast<int>(std::trunc(out.segments));
        double d = 0;
        const bool odd = n % 2 == 1;
        if (odd && in.initPN == 0)
            d = in.finalE - lowE;
        else if (odd && in.initPN == 1)
            d = highE - in.finalE;
        else if (!odd && in.initPN == 1)
            d = in.finalE - lowE;
        else if (!odd && in.initPN == 0)
            d = highE - in.finalE;
        const std::int64_t before = points;
        points -= Trunc(d / si + 0.001);
        out.finalEBeforeFirstPoint = before > 0 && points <= 0;
    }
    sl.points = std::max<std::int64_t>(0, points);
    // Replies per point: one code (a pair with two channels) in the modes sent after the sweep.
    int replies = Trunc(si / 0.001 + 0.001);
    if (sl.readMode == 0 || sl.readMode == 1 || sl.readMode == 40 || sl.readMode == 41)
        replies = 1;
    if (sl.readMode == 6 || sl.readMode == 46) {
        replies = sl.readMode == 6 ? Trunc(si / step + 0.1) : PairsPerPointEveryStep(si, fine);
        sl.firstLength = Trunc(t / step + 0.001);
        sl.fullLength = Trunc(w / step + 0.001);
    }
    out.repliesPerPoint = std::max(1, replies);
    out.setYFullScale = sl.readMode == 14 || sl.readMode == 54;
    // The fast two-channel sweep counts the codes it sends: two a point.
    if (sl.readMode == 40)
        sl.points *= 2;

    out.sampleInterval = static_cast<float>(si);
    out.scanRate = static_cast<float>(v);
    out.highE = static_cast<float>(highE);
    out.lowE = static_cast<float>(lowE);
    return out;
}

} // namespace engine
