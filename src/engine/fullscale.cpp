// The live plot's full-scale arithmetic.
#include "engine/fullscale.h"

#include <cmath>

namespace engine {

namespace {

// Brings a positive finite a to a mantissa m by factors of 10; returns the power. The bounds are
// the decimal 10.0001 and 0.999999: the floats nearest them lie outside, so they are compared in
// double precision.
int Mantissa(float a, float& m)
{
    int e = 0;
    m = a;
    while (m > 10.0001) {
        m /= 10.0f;
        ++e;
    }
    while (m < 0.999999) {
        m *= 10.0f;
        --e;
    }
    return e;
}

float WithPower(float m, int e)
{
    for (; e > 0; --e)
        m *= 10.0f;
    for (; e < 0; ++e)
        m /= 10.0f;
    return m;
}

bool Usable(float a)
{
    return a > 0.0f && std::isfinite(a);
}

// m replaced by 10 above `high`, 2 below `low`, else 5, in a's decade; 0 when not finite.
float Step125(float a, float low, float high)
{
    float m = 0.0f;
    const int e = Mantissa(a, m);
    m = m > high ? 10.0f : m < low ? 2.0f : 5.0f;
    const float c = WithPower(m, e);
    return std::isfinite(c) ? c : 0.0f;
}

} // namespace

float Ceiling125(float a)
{
    return Usable(a) ? Step125(a, 1.99f, 4.99f) : 0.0f;
}

float CeilingNextInteger(float a)
{
    if (!Usable(a))
        return 0.0f;
    float m = 0.0f;
    const int e = Mantissa(a, m);
    const float c = WithPower(std::trunc(m) + 1.0f, e);
    return std::isfinite(c) ? c : 0.0f;
}

float RoundUpNice(float x)
{
    if (!Usable(x))
        return x;
    float m = 0.0f;
    const int e = Mantissa(x, m);
    // A mantissa strictly between two integers goes up to the next; integers stay.
    for (int k = 1; k <= 9; ++k) {
        if (static_cast<float>(k) < m && m < static_cast<float>(k + 1))
            m = static_cast<float>(k + 1);
    }
    return WithPower(m, e);
}

float StepUpFullScale(float s, float a)
{
    if (!std::isfinite(a) || !std::isfinite(s))
        return 0.0f;
    if (!(s > 0.0f)) {
        if (!Usable(a))
            return 0.0f;
        s = std::pow(10.0f, std::floor(std::log10(a)));
    }
    while (a > 1.001 * s) {
        float next = Step125(s, 1.5f, 4.5f);
        // A mantissa of 10 (a scale of 10 A, or one rounded up to its next decade) would step
        // to itself: the step after 10 x 10^e is 2 x 10^(e+1).
        if (!(next > s))
            next = 2.0f * s;
        if (!std::isfinite(next))
            return 0.0f;
        s = next;
    }
    return s;
}

} // namespace engine
