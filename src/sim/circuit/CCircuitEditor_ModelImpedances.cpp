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

// The closed forms are inlined into the one function below that is built for AVX2 and for the
// baseline instruction set.
#define EC_Z_INLINE [[gnu::always_inline]] inline

// a b / (a + b); (1e20, -1e20) when the sum vanishes.
template <typename T>
EC_Z_INLINE ZOf<T> Parallel(const ZOf<T>& a, const ZOf<T>& b)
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
EC_Z_INLINE ZOf<T> Plus(const ZOf<T>& a, const ZOf<T>& b)
{
    return { a.re + b.re, a.im + b.im };
}

template <typename T>
EC_Z_INLINE ZOf<T> Resistor(double r)
{
    return { T{} + r, T{} + 0.0 };
}

template <typename T>
EC_Z_INLINE ZOf<T> Capacitor(const T& omega, double c)
{
    return circuitz::CapacitorOf(omega, c);
}

template <typename T>
EC_Z_INLINE ZOf<T> Inductor(const T& omega, double l)
{
    return circuitz::InductorOf(omega, l);
}

template <typename T>
EC_Z_INLINE ZOf<T> Warburg(const T& root, double y0)
{
    return circuitz::WarburgOf(root, y0);
}

// The closed forms that take only quotients, of omega, its root and the parameters p.
struct Model1 // R3 + ((R4 + W5) | C6): r3, r4, y5, c6
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T& root, const double* p)
    {
        return Plus(Resistor<T>(p[0]), Parallel(Plus(Resistor<T>(p[1]), Warburg(root, p[2])), Capacitor(omega, p[3])));
    }
};

struct Model2 // Rs + (R | C): rs, r, c
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T&, const double* p)
    {
        return Plus(Resistor<T>(p[0]), Parallel(Resistor<T>(p[1]), Capacitor(omega, p[2])));
    }
};

struct Model4 // R3 + (R4 | C5) + W6: r3, r4, c5, y6
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T& root, const double* p)
    {
        return Plus(Plus(Resistor<T>(p[0]), Parallel(Resistor<T>(p[1]), Capacitor(omega, p[2]))), Warburg(root, p[3]));
    }
};

struct Model5 // C4 | (R3 + (C5 | R6)): r3, c4, c5, r6
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T&, const double* p)
    {
        return Parallel(Capacitor(omega, p[1]), Plus(Resistor<T>(p[0]), Parallel(Capacitor(omega, p[2]), Resistor<T>(p[3]))));
    }
};

struct Model6 // R3 + (C5 | (R4 + (R6 | C7))): r3, r4, r6, c5, c7
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T&, const double* p)
    {
        return Plus(Resistor<T>(p[0]),
                    Parallel(Capacitor(omega, p[3]), Plus(Resistor<T>(p[1]), Parallel(Resistor<T>(p[2]), Capacitor(omega, p[4])))));
    }
};

struct Model9 // R3 + (R4 | C5) + (R6 | C7): r3, r4, c5, r6, c7
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T&, const double* p)
    {
        return Plus(Plus(Resistor<T>(p[0]), Parallel(Resistor<T>(p[1]), Capacitor(omega, p[2]))),
                    Parallel(Resistor<T>(p[3]), Capacitor(omega, p[4])));
    }
};

struct Model10 // C4 | (R3 + (R6 | L5)): r3, c4, l5, r6
{
    template <typename T>
    EC_Z_INLINE static ZOf<T> At(const T& omega, const T&, const double* p)
    {
        return Parallel(Capacitor(omega, p[1]), Plus(Resistor<T>(p[0]), Parallel(Resistor<T>(p[3]), Inductor(omega, p[2]))));
    }
};

// Fills points start .. end - 1 of the computed arrays with the form at (omega, sqrtOmega),
// rounded to single precision on storing: four points per step through the form's vector
// version (every lane does the arithmetic of one point), the rest one at a time.
template <typename Form>
EC_Z_INLINE void FillForm(
    const float* omega, const float* sqrtOmega, float* re, float* im, int start, int end, const double* p)
{
    using Float4 = float __attribute__((vector_size(16)));
    int i = start;
    for (; i + 4 <= end; i += 4) {
        // Widened lane by lane: GCC turns __builtin_convertvector of a widening into halves.
        const Double4 w{ omega[i], omega[i + 1], omega[i + 2], omega[i + 3] };
        const Double4 r{ sqrtOmega[i], sqrtOmega[i + 1], sqrtOmega[i + 2], sqrtOmega[i + 3] };
        const ZOf<Double4> v = Form::At(w, r, p);
        const Float4 vr = __builtin_convertvector(v.re, Float4);
        const Float4 vi = __builtin_convertvector(v.im, Float4);
        std::memcpy(re + i, &vr, sizeof vr);
        std::memcpy(im + i, &vi, sizeof vi);
    }
    for (; i < end; ++i) {
        const Z v = Form::At(static_cast<double>(omega[i]), static_cast<double>(sqrtOmega[i]), p);
        re[i] = static_cast<float>(v.re);
        im[i] = static_cast<float>(v.im);
    }
}

#undef EC_Z_INLINE

// The model circuits whose closed form FillForm takes (1, 2, 4, 5, 6, 9, 10), with their
// parameters p in the order their forms list them.
[[gnu::target_clones("avx2", "default")]] void
FillModel(int model, const float* omega, const float* sqrtOmega, float* re, float* im, int start, int end, const double* p)
{
    switch (model) {
    case 1:
        FillForm<Model1>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 2:
        FillForm<Model2>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 4:
        FillForm<Model4>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 5:
        FillForm<Model5>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 6:
        FillForm<Model6>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 9:
        FillForm<Model9>(omega, sqrtOmega, re, im, start, end, p);
        break;
    case 10:
        FillForm<Model10>(omega, sqrtOmega, re, im, start, end, p);
        break;
    default:
        break;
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
        const double p[] = { v(3), v(4), v(5), v(6) };
        FillModel(1, w, sw, re, im, start, end, p);
        break;
    }
    case 3: {
        // R3 + (R4 | C5) + O6
        const double r3 = v(3), r4 = v(4), c5 = v(5), y6 = v(6), b6 = v(6, 1);
        FillEach(w, sw, re, im, start, end, [&](float omega, float root) {
            const double o = omega;
            return Plus(Plus(Resistor<double>(r3), Parallel(Resistor<double>(r4), Capacitor(o, c5))),
                        Diffusion(true, root, y6, b6));
        });
        break;
    }
    case 4: {
        const double p[] = { v(3), v(4), v(5), v(6) };
        FillModel(4, w, sw, re, im, start, end, p);
        break;
    }
    case 5: {
        const double p[] = { v(3), v(4), v(5), v(6) };
        FillModel(5, w, sw, re, im, start, end, p);
        break;
    }
    case 6: {
        const double p[] = { v(3), v(4), v(6), v(5), v(7) };
        FillModel(6, w, sw, re, im, start, end, p);
        break;
    }
    case 7:
    case 8: {
        // R3 + (Q5 | (R4 + (R6 | C7 or Q7)))
        const double r3 = v(3), r4 = v(4), r6 = v(6);
        const float y5 = v(5), n5 = v(5, 1), y7 = v(7), n7 = v(7, 1);
        const int model = m_model;
        FillEach(w, sw, re, im, start, end, [&](float omega, float) {
            const Z z5 = ConstantPhase(omega, y5, n5);
            const Z z7 = model == 8 ? ConstantPhase(omega, y7, n7) : Capacitor(static_cast<double>(omega), y7);
            return Plus(Resistor<double>(r3), Parallel(z5, Plus(Resistor<double>(r4), Parallel(Resistor<double>(r6), z7))));
        });
        break;
    }
    case 9: {
        const double p[] = { v(3), v(4), v(5), v(6), v(7) };
        FillModel(9, w, sw, re, im, start, end, p);
        break;
    }
    case 10: {
        const double p[] = { v(3), v(4), v(5), v(6) };
        FillModel(10, w, sw, re, im, start, end, p);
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
    const double p[] = { rs, r, c };
    FillModel(2, m_omega.data(), m_sqrtOmega.data(), m_calcZre.data(), m_calcZim.data(), 0, n, p);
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
