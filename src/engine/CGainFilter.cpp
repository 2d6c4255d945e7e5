// The filter and gain-stage decision: time-scale exponent, ranges and gain stages of both
// channels, and the automatic and manual filter choosers.
#include "engine/CGainFilter.h"

#include "dataproc/convert.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncation toward zero of a logarithm: 0, negative and NaN arguments give -inf or NaN, which
// a plain cast leaves undefined; they saturate to INT_MIN instead.
int TruncLog(double y)
{
    return dataproc::SaturateToInt(y, INT_MIN);
}

// Base-10 logarithm in single precision: the argument and the result rounded to floats.
float L(double x)
{
    return std::log10(static_cast<float>(x));
}

// The decade rules feed 8 - up(x) and clamps to 0..8: a bounded exponent keeps that arithmetic
// defined for any input and gives the same clamped result.
int Bounded(double y)
{
    return std::clamp(TruncLog(y), -1000, 1000);
}

// The logarithm is a float; the constant is added in double precision, so that a float just
// below 0.001 does not round up to the next decade.
int Up(double x)
{
    return Bounded(static_cast<double>(L(x)) + 0.999);
}

int Dn(double x)
{
    return Bounded(static_cast<double>(L(x)) + 0.0001);
}

bool In(int t, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), t) != list.end();
}

bool IsSweep(int t)
{
    return t == 0 || t == 1 || t == 3;
}

} // namespace

float CGainFilter::MinPulse1819() const
{
    const float p1 = m_fPulseTimes[1];
    const float p2 = m_fPulseTimes[2];
    return p1 > 0.001f && p2 > p1 ? p1 : p2;
}

float CGainFilter::MinOfFour() const
{
    return std::min({ m_fPulseTimes[1], m_fPulseTimes[2], m_fPulseTimes[4], m_fPulseTimes[5] });
}

float CGainFilter::MinPulse33() const
{
    const float p2 = m_fPulseTimes[2];
    const float p3 = m_fPulseTimes[3];
    return p2 > 0.001f && p2 < p3 ? p2 : p3;
}

int CGainFilter::GetTimeScaleExponent() const
{
    const int t = m_iTechnique;
    const float si = m_fSampleInterval;
    if (IsSweep(t))
        return TruncLog(std::log10(0.059 / m_fScanRate));
    if (t == 27)
        return std::max(TruncLog(std::log10(0.059 / m_fScanRate)), TruncLog(L(10.0 * m_fInterval)));
    double time;
    if (t == 2)
        time = m_fPeriod;
    else if (In(t, { 4, 5, 11, 12, 15, 21, 29, 32, 42, 45 }))
        time = 10.0 * si;
    else if (In(t, { 6, 7, 22 }))
        time = m_fPulseWidth / 10.0;
    else if (t == 8)
        time = 1.0 / m_fFrequency / 10.0;
    else if (t == 9 || t == 10)
        time = 1.0 / m_fFrequency;
    else if (t == 18 || t == 19)
        time = MinPulse1819() / 10.0;
    else if (t == 20)
        time = MinOfFour() / 10.0;
    else if (In(t, { 23, 24, 25 }))
        time = 10.0 * m_fIncrTime;
    else if (t == 31)
        time = 2.0 * m_fPulseWidth / 10.0;
    else if (t == 33)
        time = MinPulse33() / 10.0;
    else if (t == 39)
        time = m_fSampleWidth < si ? 10.0 * m_fSampleWidth : 10.0 * si;
    else
        return 1;
    return TruncLog(L(time));
}

void CGainFilter::ComputeGainStages()
{
    m_iAccRange2 = 1;
    m_iAccRange1 = 0;
    m_iRange1 = 3;
    m_bGainA1 = m_bGainB1 = m_bGainC1 = 0;
    const int t = m_iTechnique;
    const bool slowAuto = IsSweep(t) && m_fScanRate < 0.0100001f && m_bAutoSens;
    if (m_iAccessoryMode == 2) {
        // The low-current accessory keeps range 3; the sensitivity picks the stages.
        switch (m_iSens1) {
        case 7:
            m_iAccRange2 = 0;
            break;
        case 9:
            m_bGainC1 = 1;
            break;
        case 10:
            m_bGainA1 = m_bGainC1 = 1;
            break;
        case 11:
            m_bGainA1 = m_bGainB1 = m_bGainC1 = 1;
            break;
        default:
            break;
        }
    } else {
        const int e = GetTimeScaleExponent();
        m_iRange1 = m_iAccessoryMode == 3 ? m_iSens1 : m_iSens1 + 1;
        if (t == 37)
            return;
        // Fast time scales take one decade from the resistor and give it to stage C.
        if ((m_iRange1 == 5 && e <= -6) || (m_iRange1 == 6 && e <= -5) || (m_iRange1 == 7 && e <= -4)
            || (m_iRange1 == 8 && e <= -3)) {
            --m_iRange1;
            ++m_bGainC1;
        }
        while (m_iRange1 > 9) {
            --m_iRange1;
            if (!m_bGainC1)
                m_bGainC1 = 1;
            else if (!m_bGainB1)
                m_bGainB1 = 1;
            else if (!m_bGainA1)
                m_bGainA1 = 1;
        }
        if (slowAuto || (t == 12 && m_bAutoSens) || In(t, { 14, 15, 16, 17, 21, 28, 30, 32, 45 })) {
            m_iRange1 = 3;
            m_bGainA1 = m_bGainB1 = m_bGainC1 = 0;
        }
    }

    // Channel 2 works with the sensitivity index itself and stage B for fast time scales.
    m_iRange2 = m_iSens2;
    m_bGainA2 = m_bGainB2 = m_bGainC2 = 0;
    const int e = GetTimeScaleExponent();
    if ((m_iRange2 == 4 && e <= -6) || (m_iRange2 == 5 && e <= -5) || (m_iRange2 == 6 && e <= -4)
        || (m_iRange2 == 7 && e <= -3)) {
        --m_iRange2;
        ++m_bGainB2;
    }
    for (int* stage : { &m_bGainC2, &m_bGainB2, &m_bGainA2 }) {
        if (m_iRange2 > 8) {
            --m_iRange2;
            *stage = 1;
        }
    }
    if (slowAuto || (t == 12 && m_bAutoSens)) {
        m_iRange2 = 3;
        m_bGainA2 = m_bGainB2 = m_bGainC2 = 0;
    }
}

int CGainFilter::GetAutoPotentialFilter() const
{
    const int t = m_iTechnique;
    int index = 1;
    if (IsSweep(t)) {
        index = 8 - Up(10000.0 * m_fScanRate);
    } else if (t == 9 || t == 10) {
        const float q = 100000.0f / m_fFrequency;
        index = Bounded(std::log10(static_cast<double>(q) + 0.00001));
    }
    return std::clamp(index, 0, 8);
}

int CGainFilter::GetAutoSignalFilter() const
{
    const int t = m_iTechnique;
    const float v = m_fScanRate;
    const float si = m_fSampleInterval;
    int index = 1;
    if (IsSweep(t)) {
        index = v > 100 ? 8 - Up(1000.0 * v) : 8 - Up(2000.0 * v);
        if (v < 0.0100001f && m_bAutoSens)
            index = 4;
    } else if (t == 2) {
        index = Dn(m_fPeriod / 3e-7);
    } else if (In(t, { 4, 5, 11, 26 })) {
        index = Dn(si / 1e-7);
    } else if (In(t, { 6, 7, 22 })) {
        index = Dn((m_fPulseWidth - m_fSampleWidth) / 3e-7);
    } else if (t == 8) {
        index = Dn(0.25 / m_fFrequency / 3e-7);
    } else if (t == 9 || t == 10) {
        index = Dn(100000.0 / m_fFrequency);
    } else if (t == 12) {
        index = m_bAutoSens ? 3 : Dn(si / 1e-7);
    } else if (In(t, { 15, 21, 32, 36, 45 })) {
        index = Dn(si / 3e-6);
    } else if (t == 18 || t == 19) {
        index = Dn(2.0 * MinPulse1819() / 3.0 / 3e-7);
    } else if (t == 20) {
        index = Dn(2.0 * MinOfFour() / 3.0 / 2e-7);
    } else if (t == 23 || t == 25) {
        index = Dn(m_fIncrTime / 1e-8);
    } else if (t == 24) {
        index = 0;
    } else if (t == 27) {
        index = std::min(8 - Up(2000.0 * v), Dn(m_fInterval / 3e-7));
    } else if (t == 29) {
        index = Dn(si / 3e-7);
    } else if (t == 31) {
        index = Dn(m_fPulseWidth / 3e-7);
    } else if (t == 34 || t == 37) {
        index = 6;
    } else if (t == 39) {
        index = m_iMode1 == 0 ? 8 - Up(2000.0 * m_fScanRate1) : (m_iMode1 == 1 ? Dn(m_fInterval1 / 1e-7) : 0);
    }
    return std::clamp(index, 0, 8);
}

int CGainFilter::GetAutoSignalFilter2() const
{
    if (m_iTechnique != 39)
        return GetAutoSignalFilter();
    int index = m_iMode2 == 0 ? 8 - Up(2000.0 * m_fScanRate) : (m_iMode2 == 1 ? Dn(m_fInterval / 1e-7) : 0);
    if (m_iMode2 != 0 && m_iMode2 != 1)
        index = GetAutoSignalFilter();
    return std::clamp(index, 0, 8);
}

int CGainFilter::ConverterStart(ConverterRule rule) const
{
    const int t = m_iTechnique;
    const float v = m_fScanRate;
    const int signal = GetAutoSignalFilter();
    const bool second = rule != ConverterRule::Channel1;
    // The older rule is channel 2's, but with the linear sweep, technique 36 and the approach
    // curve set apart.
    if (rule == ConverterRule::Older) {
        if (t == 3 || t == 36)
            return 1;
        if (t == 24)
            return m_iApproachOption != 0 ? 4 : 6;
    }
    if (IsSweep(t))
        return v < 0.0100001f && m_bAutoSens ? 1 : 8 - Up(10000.0 * v);
    if (t == 8)
        return Dn(0.25 / m_fFrequency / 3e-7);
    if (In(t, { 9, 10, 12 }))
        return m_bAutoSens ? 1 : signal;
    if (t == 11 || t == 29)
        return Dn(m_fSampleInterval / 3e-7);
    if (In(t, { 14, 15, 16, 17, 21, 28, 32, 45 }) || (t == 36 && !second))
        return 1;
    if (t == 23 || t == 25)
        return Dn(m_fIncrTime / (second ? 1e-8 : 3e-8));
    if (t == 27)
        return std::min(8 - Up(20000.0 * v), Dn(m_fInterval / 3e-7));
    if (t == 37)
        return second ? signal : 5;
    if (t == 39) {
        const int mode = second ? m_iMode2 : m_iMode1;
        if (mode == 0)
            return 8 - Up(20000.0 * (second ? m_fScanRate : m_fScanRate1));
        if (mode == 1)
            return Dn((second ? m_fInterval : m_fInterval1) / 3e-7);
    }
    return signal;
}

namespace {

// The channel-1 converter index with the second stage the range needs: index + 5 - range,
// widened to range + 1 when the stage would pass 6, "None" when it would fall below 1. The
// automatic chooser gives "None" no second stage; a manual pick keeps the stage it needed, so on
// range 0 every pick becomes "None" with stage 6.
int FitConverterToRange(int c, int range, int& stage, bool noneWithoutStage)
{
    int s = c + 5 - range;
    if (s > 6) {
        s = 6;
        c = range + 1;
    }
    if (s < 1) {
        s = 0;
        c = 1;
    }
    c = std::clamp(c, 1, 8);
    if (c == 1 && noneWithoutStage)
        s = 0;
    stage = s;
    return c;
}

// The channel-2 choosers have no stage rule of their own: a stage below 1 (channel 2's, or for
// the older choosers channel 1's) means "None".
int FitConverter2(int c, int& stage)
{
    if (stage < 1) {
        stage = 0;
        c = 1;
    }
    c = std::clamp(c, 1, 8);
    if (c == 1)
        stage = 0;
    return c;
}

} // namespace

int CGainFilter::GetAutoConverterFilter()
{
    const int c = std::clamp(ConverterStart(ConverterRule::Channel1), 1, 8);
    ComputeGainStages();
    return FitConverterToRange(c, m_iRange1, m_iConvStage1, true);
}

int CGainFilter::GetAutoConverterFilter2()
{
    const int c = std::clamp(ConverterStart(ConverterRule::Channel2), 1, 8);
    ComputeGainStages();
    return FitConverter2(c, m_iConvStage2);
}

int CGainFilter::GetManualConverterFilter()
{
    if (m_iAccessoryMode == 1 || m_iAccessoryMode == 2) {
        m_iConvStage1 = 0;
        return 1;
    }
    ComputeGainStages();
    if (m_iConvSel1 == 1) {
        m_iConvStage1 = 0;
        return 1;
    }
    return FitConverterToRange(m_iConvSel1, m_iRange1, m_iConvStage1, false);
}

int CGainFilter::GetManualConverterFilter2()
{
    ComputeGainStages();
    return FitConverter2(m_iConvSel2, m_iConvStage2);
}

int CGainFilter::GetAutoConverterFilterAlt()
{
    const int c = std::clamp(ConverterStart(ConverterRule::Older), 1, 8);
    if (c == 1) {
        m_iConvStage1 = 0;
        return 1;
    }
    ComputeGainStages();
    return FitConverter2(c, m_iConvStage1);
}

int CGainFilter::GetManualConverterFilterAlt()
{
    ComputeGainStages();
    return FitConverter2(m_iConvSelAlt, m_iConvStage1);
}

int CGainFilter::GetAutoSignalFilterAlt() const
{
    const int t = m_iTechnique;
    const float v = m_fScanRate;
    int index = 1;
    if (t == 0 || t == 1)
        index = 5 - Up(2000.0 * v);
    else if (In(t, { 6, 7, 22 }))
        index = Dn(2.0 * m_fPulseWidth / 3.0 / 0.0003);
    else if (t == 31)
        index = Dn(m_fPulseWidth / 0.0003);
    else if (t == 5)
        index = Dn(m_fPulseWidth / 0.01);
    else if (t == 8)
        index = Dn(0.25 / m_fFrequency / 0.0003);
    else if (t == 11 || t == 29 || (t == 12 && !m_bAutoSens))
        index = Dn(m_fSampleInterval / 0.0001);
    else if (t == 27)
        index = std::min(5 - Up(2000.0 * v), Dn(m_fInterval / 0.0001));
    else if (t == 18 || t == 19)
        index = Dn(2.0 * MinPulse1819() / 3.0 / 0.0003);
    else if (t == 20)
        index = Dn(2.0 * MinOfFour() / 3.0 / 0.0002);
    else if (t == 24)
        index = m_iApproachOption != 0 ? 2 : 4;
    else if (t == 23 || t == 25)
        index = Dn(m_fIncrTime / 0.0001);
    return std::clamp(index, 1, 4);
}
