// The impedance of the element types at one angular frequency, in double precision: what the
// element records store (rounded to single precision) and what the model circuits' closed forms
// combine. An open element is 1e20 with the sign of its reactance; denominators that can vanish
// are floored at 1e-20.
#pragma once

#include "sim/circuit/CCircuitEditor.h"

#include <cmath>

namespace circuitz {

/// A complex value in double precision, or four of them side by side (T = Double4): the
/// closed forms below are written once for both, so that a model circuit's impedance can be
/// evaluated at four frequencies per step with exactly the arithmetic of one.
using Double4 = double __attribute__((vector_size(32)));

template <typename T>
struct ZOf
{
    T re;
    T im;
};

using Z = ZOf<double>;

constexpr double kHalfPi = 1.5707963268;
constexpr double kOpen = 1e20;
constexpr double kFloor = 1e-20;

inline double Floored(double v)
{
    return v < kFloor ? kFloor : v;
}

template <typename T>
[[gnu::always_inline]] inline ZOf<T> CapacitorOf(const T& omega, double c)
{
    const T open = T{} - kOpen;
    return { T{} + 0.0, c > kFloor ? (omega > kFloor ? -1.0 / (omega * c) : open) : open };
}

inline Z Capacitor(double omega, double c)
{
    return CapacitorOf(omega, c);
}

template <typename T>
[[gnu::always_inline]] inline ZOf<T> InductorOf(const T& omega, double l)
{
    return { T{} + 0.0, omega * l };
}

inline Z Inductor(double omega, double l)
{
    return InductorOf(omega, l);
}

/// sqrtOmega is the square root of omega taken in single precision.
template <typename T>
[[gnu::always_inline]] inline ZOf<T> WarburgOf(const T& sqrtOmega, double y0)
{
    const T open = T{} + kOpen;
    const T re = y0 != 0.0 ? (sqrtOmega != 0.0 ? 1.0 / (y0 * 1.41421356 * sqrtOmega) : open) : open;
    return { re, -re };
}

inline Z Warburg(double sqrtOmega, double y0)
{
    return WarburgOf(sqrtOmega, y0);
}

/// Y0 (j omega)^n with omega^n taken in single precision.
inline Z ConstantPhase(float omega, float y0, float n)
{
    const float power = std::pow(omega, n);
    if (power == 0.0f || y0 == 0.0f)
        return { kOpen, -kOpen };
    const double y = static_cast<double>(y0) * power;
    return { std::cos(-n * kHalfPi) / y, std::sin(-n * kHalfPi) / y };
}

/// tanh (open) or coth (finite) of B sqrt(j omega), over Y0 sqrt(j omega).
inline Z Diffusion(bool open, double sqrtOmega, double y0, double b)
{
    const double x = b * sqrtOmega / std::sqrt(2.0);
    double tr = 0.0;
    double ti = 0.0;
    if (open)
        CCircuitEditor::ComplexTanh(x, x, tr, ti);
    else
        CCircuitEditor::ComplexCoth(x, x, tr, ti);
    const double q = Floored(std::sqrt(2.0) * y0 * sqrtOmega);
    return { (tr + ti) / q, (ti - tr) / q };
}

} // namespace circuitz
