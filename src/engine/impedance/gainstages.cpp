// The gain-stage, potential-gain and filter decisions of the impedance measurements.
#include "engine/impedance/gainstages.h"

#include <algorithm>

namespace engine::imp {

namespace {

// A cell "r:abc" of the decision tables as a number: r * 1000 + abc.
GainSplit Cell(int packed)
{
    GainSplit s;
    s.range = packed / 1000;
    s.g0 = packed / 100 % 10;
    s.g1 = packed / 10 % 10;
    s.g2 = packed % 10;
    return s;
}

// The sweep rule's table: rows by index 2..12, columns A1 A2 B1 B2 B3 B4 C D E F G H I.
constexpr int kSweep[11][13] = {
    { 1010, 1010, 1010, 1010, 1010, 1010, 2000, 2000, 2000, 2000, 2000, 2000, 2000 },
    { 1110, 1110, 2010, 2010, 2010, 2010, 2001, 3000, 3000, 3000, 3000, 3000, 3000 },
    { 2110, 2110, 2110, 3010, 3010, 3010, 3001, 4000, 4000, 4000, 4000, 4000, 4000 },
    { 2111, 3110, 3110, 3110, 4010, 3110, 4001, 5000, 5000, 5000, 5000, 5000, 5000 },
    { 3111, 4110, 4110, 4110, 4110, 4110, 5001, 5001, 6000, 6000, 6000, 6000, 6000 },
    { 4111, 5110, 5110, 5110, 5110, 5110, 5011, 5011, 6001, 7000, 7000, 7000, 7000 },
    { 5111, 6110, 6110, 6110, 6110, 6110, 5111, 6011, 6011, 7001, 8000, 8000, 8000 },
    { 6111, 7110, 7110, 7110, 7110, 7110, 6111, 6111, 7011, 7011, 8001, 9000, 9000 },
    { 7111, 8110, 8110, 8110, 8110, 8110, 7111, 7111, 7111, 8011, 8011, 9001, 9001 },
    { 8111, 9110, 9110, 9110, 9110, 9110, 8111, 8111, 8111, 8111, 9011, 9011, 9011 },
    { 9111, 10110, 10110, 10110, 10110, 10110, 9111, 9111, 9111, 9111, 9111, 9111, 9111 },
};

// The multi-sine table: rows by index 2..12, columns above 10000.1, 1000.1, 100.1, 10.01,
// 1.01 Hz and up to 1.01 Hz.
constexpr int kMultiSine[11][6] = {
    { 1010, 1010, 2000, 2000, 2000, 2000 }, { 2010, 2001, 3000, 3000, 3000, 3000 },
    { 3010, 3001, 4000, 4000, 4000, 4000 }, { 3110, 4001, 4001, 4001, 5000, 5000 },
    { 4110, 4011, 5001, 5001, 5001, 6000 }, { 4111, 5011, 5011, 6001, 6001, 7000 },
    { 5111, 5111, 6011, 6011, 7001, 7001 }, { 6111, 6111, 6111, 7011, 7011, 8001 },
    { 7111, 7111, 7111, 7111, 8011, 8011 }, { 8111, 8111, 8111, 8111, 8111, 9011 },
    { 9111, 9111, 9111, 9111, 9111, 9111 },
};

// The sweep rule's column for f.
int SweepColumn(float f, const GainContext& c)
{
    // The amplitude as stored (a float) against the exact thresholds: 0.0015 V typed is stored as
    // a little more than 0.0015 and takes the upper column, as does 0.15 V.
    const double a = c.amplitude;
    if (f > 99900.0 && c.highFrequency > 101000.0)
        return a <= 0.0015 ? 0 : 1;
    if (f > 9990.0 && c.highFrequency > 10100.0) {
        if (a <= 0.0015)
            return 2;
        if (a <= 0.015)
            return 3;
        return a <= 0.15 ? 4 : 5;
    }
    if (f > 999.0 && c.highFrequency > 1010.0)
        return 6;
    if (f > 99.9f && c.highFrequency > 101.0)
        return 7;
    if (f > 9.99f)
        return 8;
    if (f > 0.999f)
        return 9;
    if (f > 0.0999f)
        return 10;
    if (f > 0.00999f)
        return 11;
    return 12;
}

int MultiSineColumn(float f)
{
    if (f > 10000.1f)
        return 0;
    if (f > 1000.1f)
        return 1;
    if (f > 100.1f)
        return 2;
    if (f > 10.01f)
        return 3;
    return f > 1.01f ? 4 : 5;
}

} // namespace

GainSplit ImpedanceGainStages(int index, float f, const GainContext& context)
{
    const int k = std::clamp(index, 0, 12);
    GainSplit s;
    if (k <= 1) {
        s.range = k;
    } else {
        s = Cell(kSweep[k - 2][SweepColumn(f, context)]);
    }
    // Down to the most sensitive range allowed, the decades moved onto free gain stages where
    // they can go (G2 only below 10 kHz); G0 is never switched on here.
    const int m = context.maxRange;
    const bool low = context.presentFrequency < 10000.0f;
    if (s.range > m) {
        if (s.g1 == 0) {
            s.g1 = 1;
            --s.range;
        } else if (low && s.g2 == 0) {
            s.g2 = 1;
            --s.range;
        }
    }
    if (s.range > m && low && s.g2 == 0) {
        s.g2 = 1;
        --s.range;
    }
    if (s.Code() < k && low && s.g2 == 0)
        s.g2 = 1;
    if (s.range > m)
        s.range = m;
    return s;
}

GainSplit MultiSineGainStages(int index, float f)
{
    const int k = std::clamp(index, 0, 12);
    if (k <= 1) {
        GainSplit s;
        s.range = k;
        return s;
    }
    return Cell(kMultiSine[k - 2][MultiSineColumn(f)]);
}

PotentialGain GainForAmplitude(float amplitude, float f, bool multiSine)
{
    // The peak and the thresholds in double precision, as written.
    double a = amplitude / 0.707;
    if (multiSine)
        a *= 7.0;
    PotentialGain g;
    const bool high = f > 10000.1f;
    if (a <= (high ? 0.01 : 0.015)) {
        g = { 100.0f, 1, 1 };
    } else if (a <= 0.15) {
        g = { 10.0f, 1, 0 };
    }
    return g;
}

int FilterBand(float f)
{
    // Each bound is a decade divided by 3; a frequency on a bound belongs to the lower band.
    const double x = f;
    double bound = 1e6 / 3.0;
    for (int band = 2; band < 13; ++band) {
        if (x > bound)
            return band;
        bound /= 10.0;
    }
    return 13;
}

int FilterCode(int band, int rangeCode)
{
    return std::clamp(band - rangeCode, 0, 6);
}

int OffsetFilterCode(int code, int rangeCode)
{
    return std::clamp(code + 5 - rangeCode, 0, 6);
}

int FilterSettleMs(int sum)
{
    if (sum <= 9)
        return 5;
    switch (sum) {
    case 10:
        return 30;
    case 11:
        return 300;
    case 12:
        return 3000;
    case 13:
        return 30000;
    case 14:
        return 300000;
    default:
        return 3000000;
    }
}

} // namespace engine::imp
