// The model circuits' impedance in closed form, in place of the network reduction while a model
// stands as placed, and model 2's direct fit from pairs of points.
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/elementz.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using circuitz::Double4;
using circuitz::Z;
using circuitz::ZOf;

// a b / (a + b); (1e20, -1e20) when the sum vanishes.
template <typename T>
inline ZOf<T> Parallel(ZOf<T> a, ZOf<T> b)
{
    const T sRe = a.re + b.re;
    const T sIm = a.im + b.im;
    const T pRe = a.re * b.re - a.im * b.im;
    const T pIm = a.re * b.im + a.im * b.re;
    const T s2 = sRe * sRe + sIm * sIm;
    const T inverse = 1.0 / s2;
    const T re = (sRe * pRe + sIm * pIm) * inverse;
    const T im = (sRe * pIm - sIm * pRe) * inverse;
    return { s2 > 0.0 ? re : T{} + 1e20, s2 > 0.0 ? im : T{} - 1e20 };
}

template <typename T>
inline ZOf<T> Plus(ZOf<T> a, ZOf<T> b)
{
    return { a.re + b.re, a.im + b.im };
}

template <typename T>
inline ZOf<T> Resistor(double r)
{
    return { T{} + r, T{} + 0.0 };
}

template <typename T>
inline ZOf<T> Capacitor(T omega, double c)
{
    return circuitz::CapacitorOf(omega, c);
}

template <typename T>
inline ZOf<T> Inductor(T omega, double l)
{
    return circuitz::InductorOf(omega, l);
}

template <typename T>
inline ZOf<T> Warburg(T root, double y0)
{
    return circuitz::WarburgOf(root, y0);
}

// Fills points start .. end - 1 of the computed arrays with z(omega, sqrtOmega), rounded to
// single precision on storing: four points per step through z's vector form (every lane does
// the arithmetic of one point), the rest one at a time.
template <typename F>
void Fill(const float* omega, const float* sqrtOmega, float* re, float* im, int start, int end, F z)
{
    using Float4 = float __attribute__((vector_size(16)));
    int i = start;
    for (; i + 4 <= end; i += 4) {
        Float4 w;
        Float4 r;
        std::memcpy(&w, omega + i, sizeof w);
        std::memcpy(&r, sqrtOmega + i, sizeof r);
        const ZOf<Double4> v = z(__builtin_convertvector(w, Double4), __builtin_convertvector(r, Double4));
        const Float4 vr = __builtin_convertvector(v.re, Float4);
        const Float4 vi = __builtin_convertvector(v.im, Float4);
        std::memcpy(re + i, &vr, sizeof vr);
        std::memcpy(im + i, &vi, sizeof vi);
    }
    for (; i < end; ++i) {
        const Z v = z(static_cast<double>(omega[i]), static_cast<double>(sqrtOmega[i]));
        re[i] = static_cast<float>(v.re);
        im[i] = static_cast<float>(v.im);
    }
}

// The same one point at a time, for the closed forms that take powers or hyperbolic functions.
template <typename F>
void FillEach(const float* omega, const float* sqrtOmega, float* re, float* im, int start, int end, F z)
{
    for (int i = start; i < end; ++i) {
        const Z v = z(omega[i], sqrtOmega[i]);
        re[i] = static_cast<float>(v.re);
        im[i] = static_cast<float>(v.im);
    }
}

} // namespace

void CCircuitEditor::ParallelImpedance(double& re, double& im, double a, double b, double c, double d)
{
    const Z z = Parallel(Z{ a, b }, Z{ c, d });
    re = z.re;
    im = z.im;
}

void CCircuitEditor::ModelImpedances()
{
    const int start = std::max(m_windowStart, 0);
    const int end = std::min(m_windowEnd, kMaxPoints);
    if (end <= start)
        return;
    auto v = [this](int k, int j = 0) { return m_elements[static_cast<std::size_t>(k)].value[j]; };
    const float* w = m_omega.data();
    const float* sw = m_sqrtOmega.data();
    float* re = m_calcZre.data();
    float* im = m_calcZim.data();
    using namespace circuitz;

    switch (m_model) {
    case 1: {
        // R3 + ((R4 + W5) | C6)
        const double r3 = v(3), r4 = v(4), y5 = v(5), c6 = v(6);
        Fill(w, sw, re, im, start, end, [&](auto omega, auto root) {
            using T = decltype(omega);
            return Plus(Resistor<T>(r3), Parallel(Plus(Resistor<T>(r4), Warburg(root, y5)), Capacitor(omega, c6)));
        });
        break;
    }
    case 3:
    case 4: {
        // R3 + (R4 | C5) + O6 or W6
        const double r3 = v(3), r4 = v(4), c5 = v(5), y6 = v(6), b6 = v(6, 1);
        auto rc = [&](auto omega) {
            using T = decltype(omega);
            return Plus(Resistor<T>(r3), Parallel(Resistor<T>(r4), Capacitor(omega, c5)));
        };
        if (m_model == 3) {
            FillEach(w, sw, re, im, start, end, [&](float omega, float root) {
                return Plus(rc(static_cast<double>(omega)), Diffusion(true, root, y6, b6));
            });
        } else {
            Fill(w, sw, re, im, start, end, [&](auto omega, auto root) { return Plus(rc(omega), Warburg(root, y6)); });
        }
        break;
    }
    case 5: {
        // C4 | (R3 + (C5 | R6))
        const double r3 = v(3), c4 = v(4), c5 = v(5), r6 = v(6);
        Fill(w, sw, re, im, start, end, [&](auto omega, auto) {
            using T = decltype(omega);
            return Parallel(Capacitor(omega, c4), Plus(Resistor<T>(r3), Parallel(Capacitor(omega, c5), Resistor<T>(r6))));
        });
        break;
    }
    case 6:
    case 7:
    case 8: {
        // R3 + (C5 or Q5 | (R4 + (R6 | C7 or Q7)))
        const double r3 = v(3), r4 = v(4), r6 = v(6);
        const float y5 = v(5), n5 = v(5, 1), y7 = v(7), n7 = v(7, 1);
        const int model = m_model;
        auto circuit = [&](auto omega, auto z5, auto z7) {
            using T = decltype(omega);
            return Plus(Resistor<T>(r3), Parallel(z5, Plus(Resistor<T>(r4), Parallel(Resistor<T>(r6), z7))));
        };
        if (model == 6) {
            Fill(w, sw, re, im, start, end, [&](auto omega, auto) {
                return circuit(omega, Capacitor(omega, y5), Capacitor(omega, y7));
            });
        } else {
            FillEach(w, sw, re, im, start, end, [&](float omega, float) {
                const Z z5 = model == 6 ? Capacitor(static_cast<double>(omega), y5) : ConstantPhase(omega, y5, n5);
                const Z z7 = model == 8 ? ConstantPhase(omega, y7, n7) : Capacitor(static_cast<double>(omega), y7);
                return circuit(static_cast<double>(omega), z5, z7);
            });
        }
        break;
    }
    case 9: {
        // R3 + (R4 | C5) + (R6 | C7)
        const double r3 = v(3), r4 = v(4), c5 = v(5), r6 = v(6), c7 = v(7);
        Fill(w, sw, re, im, start, end, [&](auto omega, auto) {
            using T = decltype(omega);
            return Plus(Plus(Resistor<T>(r3), Parallel(Resistor<T>(r4), Capacitor(omega, c5))),
                        Parallel(Resistor<T>(r6), Capacitor(omega, c7)));
        });
        break;
    }
    case 10: {
        // C4 | (R3 + (R6 | L5))
        const double r3 = v(3), c4 = v(4), l5 = v(5), r6 = v(6);
        Fill(w, sw, re, im, start, end, [&](auto omega, auto) {
            using T = decltype(omega);
            return Parallel(Capacitor(omega, c4), Plus(Resistor<T>(r3), Parallel(Resistor<T>(r6), Inductor(omega, l5))));
        });
        break;
    }
    default:
        break;
    }
}

void CCircuitEditor::Model2Impedances(float rs, float r, float c)
{
    m_evaluated = false;
    const int n = std::clamp(m_dataCount, 0, kMaxPoints);
    Fill(m_omega.data(), m_sqrtOmega.data(), m_calcZre.data(), m_calcZim.data(), 0, n, [&](auto omega, auto) {
        using T = decltype(omega);
        return Plus(Resistor<T>(rs), Parallel(Resistor<T>(r), Capacitor(omega, c)));
    });
}

float CCircuitEditor::FitModel2()
{
    const int n = std::clamp(m_dataCount, 0, kMaxPoints);
    const float* w = m_omega.data();
    const float* re = m_measZre.data();
    const float* im = m_measZim.data();
    m_fitError = 1e30f;
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Rs + R / (1 + j w R C) through points i and j, in single precision.
            const float c = (im[j] * w[i] - im[i] * w[j]) / ((w[j] * w[j] - w[i] * w[i]) * im[i] * im[j]);
            const float r = std::sqrt(std::fabs(-im[j] / (w[j] * c + im[j] * w[j] * w[j] * c * c)));
            const float rs = re[i] - r / (w[i] * w[i] * c * c * r * r + 1.0f);
            // Equal frequencies or a Z'' of 0 give no estimate.
            if (!std::isfinite(c) || !std::isfinite(r) || !std::isfinite(rs))
                continue;
            Model2Impedances(rs, r, c);
            const float e = FitError();
            if (e < m_fitError) {
                m_fitError = e;
                m_elements[3].value[0] = rs;
                m_elements[4].value[0] = r;
                m_elements[5].value[0] = c;
            }
        }
    }
    Model2Impedances(m_elements[3].value[0], m_elements[4].value[0], m_elements[5].value[0]);
    m_fitError = FitError();
    return m_fitError;
}
