// Axis scales: a step of 1, 2, 3, 4 or 5 times a power of ten, at most 12 major intervals on
// X and 16 on Y, ends rounded outward to whole steps, a common power-of-ten factor or an SI
// prefix for the numbers, and the minor ticks. Single precision throughout, as the axes have
// always computed, so that the same range always gives the same numbers.
#include "datafile/techniquefamilies.h"
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

/// More tick intervals than the canvas has units show nothing; such a scale is refused.
constexpr int kMaxTicks = 10000;

struct StepRow
{
    double bound; ///< spans above the previous bound and up to this one take this row
    float step;
    int majors;
};

// The rows above 1 repeat from 12 to 1200 with bounds and steps times 10 and 100.
constexpr StepRow kStepRows[] = {
    { 1, 0.1f, 10 },   { 1.2, 0.2f, 6 },  { 1.4, 0.2f, 7 }, { 1.6, 0.2f, 8 }, { 1.8, 0.2f, 9 }, { 2, 0.2f, 10 },
    { 2.1, 0.3f, 7 },  { 2.4, 0.3f, 8 },  { 2.7, 0.3f, 9 }, { 3, 0.3f, 10 },  { 3.2, 0.4f, 8 }, { 3.5, 0.4f, 9 },
    { 4, 0.5f, 8 },    { 4.5, 0.5f, 9 },  { 5, 0.5f, 10 },  { 6, 1, 6 },      { 7, 1, 7 },      { 8, 1, 8 },
    { 9, 1, 9 },       { 10, 1, 10 },     { 11, 1, 11 },    { 12, 1, 12 },    { 14, 2, 7 },     { 16, 2, 8 },
    { 18, 2, 9 },      { 20, 2, 10 },     { 21, 3, 7 },     { 24, 3, 8 },     { 27, 3, 9 },     { 30, 3, 10 },
    { 32, 4, 8 },      { 35, 4, 9 },      { 40, 5, 8 },     { 45, 5, 9 },     { 50, 5, 10 },    { 60, 10, 6 },
    { 70, 10, 7 },     { 80, 10, 8 },     { 90, 10, 9 },    { 100, 10, 10 },  { 110, 10, 11 },  { 120, 10, 12 },
    { 140, 20, 7 },    { 160, 20, 8 },    { 180, 20, 9 },   { 200, 20, 10 },  { 210, 30, 7 },   { 240, 30, 8 },
    { 270, 30, 9 },    { 300, 30, 10 },   { 320, 40, 8 },   { 350, 40, 9 },   { 400, 50, 8 },   { 450, 50, 9 },
    { 500, 50, 10 },   { 600, 100, 6 },   { 700, 100, 7 },  { 800, 100, 8 },  { 900, 100, 9 },  { 1000, 100, 10 },
    { 1100, 100, 11 }, { 1200, 100, 12 }, { 1400, 200, 7 }, { 1600, 200, 8 }, { 1800, 200, 9 }, { 2000, 200, 10 },
};

/// How far a span must exceed a bound to count as above it.
double BoundTolerance(double bound)
{
    if (bound <= 20)
        return 1e-8;
    if (bound <= 200)
        return 1e-7;
    return 1e-6;
}

/// Minor tick intervals per major interval from the leading digit of the major step
/// (positive and finite).
int TicksPerMajorFor(float step)
{
    float m = step;
    while (m <= 1)
        m = m * 10;
    while (m > 10.000001)
        m = m / 10;
    switch (plat::ToIntChecked(m)) {
    case 9:
        return 3;
    case 8:
        return 4;
    case 7:
        return 7;
    case 6:
        return 6;
    case 4:
        return 4;
    case 3:
        return 3;
    case 2:
        return 4;
    default: // 1, 5 and 10
        return 5;
    }
}

/// Brings x (not 0, finite) into (1, 10.000001] by powers of ten; returns the power taken out.
float Normalise(float& x)
{
    float f = 1.0f;
    while (std::fabs(x) > 10.000001) {
        x = x / 10;
        f = f * 10;
    }
    while (std::fabs(x) <= 1) {
        x = x * 10;
        f = f / 10;
    }
    return f;
}

struct ScaleInput
{
    float min = 0.0f;
    float max = 1.0f;
    int majors = 0;
    int minors = 0;
    int mode = 0;
    int limit = 12;
    bool noFactor = false; ///< X numbers of a potential-swept technique in mode 0
};

/// The scale of one range; false when the range or a step it leads to is not usable (then
/// the caller falls back).
bool ScaleAxis(const ScaleInput& in, CAxisScale& out)
{
    const float min = in.min;
    const float max = in.max;
    float eps = static_cast<float>(std::fabs(max - min) * 1e-5);
    if (eps < 1e-30f)
        eps = 1e-30f;
    float hi = max - eps;
    float lo = min + eps;
    float span = hi - lo;
    if (!(span > 0.0f) || !std::isfinite(span))
        return false;

    float f = 1.0f;
    float s = 1.0f;
    float step = 0.0f;
    int majors = 0;
    if (max > 0 && min < 0) {
        // Crossing zero: the bigger side sets the step, the smaller side takes whole steps.
        const float n = -lo;
        const bool positiveBigger = n < hi;
        const float bigger = positiveBigger ? hi : n;
        const float smaller = positiveBigger ? n : hi;
        f = CGraphDraw::PowerFactor(bigger, in.mode);
        int nB = CGraphDraw::ChooseMajorStep(bigger / f, step);
        int nS = CGraphDraw::CountSteps(smaller / f, step);
        if (nB + nS > in.limit) {
            nB += nB % 2;
            nS += nS % 2;
            nB /= 2;
            nS /= 2;
            step = step * 2;
        }
        if (in.majors == 0) {
            if (positiveBigger) {
                hi = static_cast<float>(nB) * step;
                lo = static_cast<float>(-nS) * step;
            } else {
                hi = static_cast<float>(nS) * step;
                lo = static_cast<float>(-nB) * step;
            }
            majors = nB + nS;
        } else {
            step = CGraphDraw::RoundStepUp((span / f) / static_cast<float>(in.majors));
            lo = lo / f;
            majors = in.majors;
            hi = lo + static_cast<float>(majors) * step;
        }
    } else {
        f = CGraphDraw::PowerFactor(span, in.mode);
        span = span / f;
        hi = hi / f;
        lo = lo / f;
        majors = CGraphDraw::ChooseMajorStep(span, step);
        if (in.majors == 0) {
            // Both ends move outward to whole steps.
            const float a = std::fabs(lo / step);
            int ia = plat::ToIntChecked(a + 1e-5);
            const float b = std::fabs(hi / step);
            int ib = plat::ToIntChecked(b + 1e-5);
            if (min < 0) {
                if (std::fabs(a - static_cast<float>(ia)) >= 1e-5)
                    ++ia;
                lo = static_cast<float>(-ia) * step;
                hi = static_cast<float>(-ib) * step;
            } else {
                lo = static_cast<float>(ia) * step;
                if (std::fabs(b - static_cast<float>(ib)) >= 1e-5)
                    ++ib;
                hi = static_cast<float>(ib) * step;
            }
            majors = std::abs(ib - ia);
        } else {
            step = CGraphDraw::RoundStepUp(span / static_cast<float>(in.majors));
            majors = plat::ToIntChecked(std::fabs((hi - lo) / step + 0.9));
            hi = lo + static_cast<float>(majors) * step;
        }
        if (hi > 0)
            s = CGraphDraw::PowerFactor(hi, in.mode);
        if (lo < 0)
            s = CGraphDraw::PowerFactor(lo, in.mode);
        hi = hi / s;
        lo = lo / s;
        step = step / s;
    }

    // The numbers carry the factor when they would be too long or too short in data units.
    const float fs = f * s;
    bool useFactor = false;
    if (!in.noFactor) {
        const float a = std::fabs(hi * f * s);
        const float b = std::fabs(lo * f * s);
        useFactor = a > 10000 || b > 10000 || (a < 0.01 && b < 0.01) || in.mode != 0;
    }
    float factor = fs;
    if (!useFactor) {
        factor = 1.0f;
        hi = hi * fs;
        lo = lo * fs;
        step = step * fs;
    }

    if (!std::isfinite(hi) || !std::isfinite(lo) || !std::isfinite(step) || !std::isfinite(factor) || !(step > 0)
        || !(factor != 0) || !(hi > lo) || majors < 1)
        return false;
    const int perMajor = in.minors > 0 ? in.minors + 1 : TicksPerMajorFor(step);
    const long long ticks = static_cast<long long>(majors) * perMajor;
    if (ticks > kMaxTicks)
        return false;

    out.m_fLow = lo;
    out.m_fHigh = hi;
    out.m_fMajorStep = step;
    out.m_iMajors = majors;
    out.m_fFactor = factor;
    out.m_fDataMin = lo * factor;
    out.m_fDataMax = hi * factor;
    // The ends come from a range shrunk by eps and a factor made by repeated division in single
    // precision: an end that lands that little inside the given range would leave the extreme
    // points undrawn (the Y test has no slack), so it moves out onto them.
    const float reach = eps + std::max(std::fabs(min), std::fabs(max)) * 1e-6f;
    if (out.m_fDataMin > min && out.m_fDataMin - min <= reach)
        out.m_fDataMin = min;
    if (out.m_fDataMax < max && max - out.m_fDataMax <= reach)
        out.m_fDataMax = max;
    out.m_iEngUnits = in.mode;
    if (in.mode == 1) {
        if (const char* prefix = CGraphDraw::UnitPrefix(out.m_fDataMax, out.m_fDataMin))
            out.m_strPrefix = prefix;
    }

    float d = hi - lo;
    out.m_iDecimals = d < 100 ? 1 : 0;
    while (d < 1 && d > 0) {
        d = d * 10;
        ++out.m_iDecimals;
    }

    out.m_iTicksPerMajor = perMajor;
    out.m_fStep = step / static_cast<float>(perMajor);
    out.m_iTicks = static_cast<int>(ticks);
    return true;
}

} // namespace

float CGraphDraw::PowerFactor(float x, int mode)
{
    if (x == 0.0f || !std::isfinite(x))
        return 1.0f;
    float f = Normalise(x);
    if (mode == 1) {
        // Engineering mode: a power of 1000, so that x / f lies in (1, 1000].
        const double e = std::log10(f);
        if (e < 0) {
            const int k = -plat::ToIntChecked(e - 0.001);
            if (k % 3 == 1)
                f = f / 100;
            else if (k % 3 == 2)
                f = f / 10;
        } else {
            const int k = plat::ToIntChecked(e + 0.001);
            if (k % 3 == 1)
                f = f / 10;
            else if (k % 3 == 2)
                f = f / 100;
        }
    }
    return f;
}

int CGraphDraw::ChooseMajorStep(float span, float& step)
{
    for (const StepRow& row : kStepRows) {
        if (!(span > row.bound + BoundTolerance(row.bound))) {
            step = row.step;
            return row.majors;
        }
    }
    step = 300;
    return 7;
}

int CGraphDraw::CountSteps(float smaller, float step)
{
    const float c = smaller / step;
    if (c > 1900.00001)
        return 2000;
    for (int n = 1; n < 2000;) {
        if (c <= n + 0.00001)
            return n;
        n += n < 20 ? 1 : (n < 200 ? 10 : 100);
    }
    return 2000;
}

float CGraphDraw::RoundStepUp(float x)
{
    if (x == 0.0f || !std::isfinite(x))
        return x;
    float f = Normalise(x);
    // Two significant digits, rounded up unless the excess is below 0.002 of the mantissa.
    const int b = plat::ToIntChecked(x * 1000 + 0.5);
    int q = b / 100;
    if (b % 100 >= 2)
        ++q;
    return static_cast<float>(q) / 10 * f;
}

const char* CGraphDraw::UnitPrefix(float a, float b)
{
    const float v = std::max(std::fabs(a), std::fabs(b));
    if (v == 0.0f || !std::isfinite(v))
        return nullptr;
    const double e = std::log10(PowerFactor(v, 0));
    if (e > -16 && e < 0) {
        static constexpr const char* kSmall[] = { "m", "u", "n", "p", "f" };
        const int k = -plat::ToIntChecked(e - 0.001);
        return k >= 1 && k <= 15 ? kSmall[(k - 1) / 3] : nullptr;
    }
    if (e >= 0 && e < 15) {
        static constexpr const char* kLarge[] = { "", "k", "M", "G", "T" };
        const int k = plat::ToIntChecked(e + 0.001);
        return k >= 0 && k <= 14 ? kLarge[k / 3] : nullptr;
    }
    return nullptr;
}

void CGraphDraw::SetUnitPrefix(float a, float b)
{
    if (const char* prefix = UnitPrefix(a, b))
        m_strPrefix = prefix;
}

CAxisScale CGraphDraw::ComputeAxisScale(bool bYAxis) const
{
    ScaleInput in;
    in.min = bYAxis ? m_fYMin : m_fXMin;
    in.max = bYAxis ? m_fYMax : m_fXMax;
    in.majors = std::max(0, bYAxis ? m_iYMajors : m_iXMajors);
    in.minors = std::max(0, bYAxis ? m_iYMinors : m_iXMinors);
    in.mode = (bYAxis ? m_iYEngUnits : m_iXEngUnits) != 0 ? 1 : 0;
    in.limit = bYAxis ? 16 : 12;
    // A user X-Y plot is tested as impedance data: its x numbers may take a factor.
    in.noFactor = !bYAxis && in.mode == 0 && tech::IsPotentialSwept(m_bXYPlot ? tech::IMP : m_iTechnique);

    CAxisScale out;
    out.m_strPrefix = m_strPrefix;
    out.m_iEngUnits = in.mode;

    // A range that cannot be scaled as given falls back, so that the scale and the tick loops
    // always end: ends in the wrong order are swapped; a flat range is widened by 1 % of its
    // value (0.01 at zero) as the document widens flat data; then the user's counts are given
    // up; and last the axis shows 0 .. 1.
    bool fallback = false;
    if (!std::isfinite(in.min) || !std::isfinite(in.max)) {
        in.min = 0.0f;
        in.max = 1.0f;
        fallback = true;
    }
    if (in.min > in.max)
        std::swap(in.min, in.max);
    if (in.min == in.max) {
        const float v = in.min;
        const float w = v == 0.0f ? 0.01f : std::fabs(v) * 0.01f;
        in.min = v - w;
        in.max = v + w;
        fallback = true;
    }
    if (!ScaleAxis(in, out)) {
        fallback = true;
        in.majors = in.minors = 0;
        if (!ScaleAxis(in, out)) {
            in.min = 0.0f;
            in.max = 1.0f;
            ScaleAxis(in, out);
        }
    }
    out.m_bFallback = fallback;
    return out;
}
