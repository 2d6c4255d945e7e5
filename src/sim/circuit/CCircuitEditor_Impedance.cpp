// The impedance of each element type at one angular frequency, and the fit bounds by type.
// Arithmetic is done in double precision; the element record keeps single precision. An open
// element is 1e20 with the sign of its reactance; vanishing denominators are floored at 1e-20.
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/elementz.h"

#include <cmath>

namespace {

using circuitz::Floored;
using circuitz::kFloor;
using circuitz::kHalfPi;
using circuitz::kOpen;

// e^(2x) with the exponent held to +/-154, and never below 1e-20.
double DoubledExp(double x)
{
    const double e = x > 154.0 ? std::exp(154.0) : x < -154.0 ? std::exp(-154.0) : std::exp(2.0 * x);
    return e < kFloor ? kFloor : e;
}

// A denominator kept away from 0 with its sign.
double Guarded(double m)
{
    if (m >= 0.0 && m < kFloor)
        return kFloor;
    if (m < 0.0 && m > -kFloor)
        return -kFloor;
    return m;
}

} // namespace

void CCircuitEditor::ComplexTanh(double x, double y, double& re, double& im)
{
    const double e = DoubledExp(x);
    const double m = Guarded((e + 1.0 / e) + 2.0 * std::cos(2.0 * y));
    re = (e - 1.0 / e) / m;
    im = 2.0 * std::sin(2.0 * y) / m;
}

void CCircuitEditor::ComplexCoth(double x, double y, double& re, double& im)
{
    const double e = DoubledExp(x);
    const double m = Guarded((e + 1.0 / e) - 2.0 * std::cos(2.0 * y));
    re = (e - 1.0 / e) / m;
    im = -2.0 * std::sin(2.0 * y) / m;
}

void CCircuitEditor::ElementImpedance(int index, float omega, float sqrtOmega)
{
    if (index < 0 || index >= kElements)
        return;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(index)];
    const double w = omega;
    const double sw = sqrtOmega;
    const double p0 = e.value[0];
    const double p1 = e.value[1];
    const double p2 = e.value[2];
    circuitz::Z z{ 0.0, 0.0 };
    double& re = z.re;
    double& im = z.im;
    switch (e.type) {
    case CCircuitElement::kResistor:
        re = p0;
        break;
    case CCircuitElement::kCapacitor:
        z = circuitz::Capacitor(w, p0);
        break;
    case CCircuitElement::kInductor:
        z = circuitz::Inductor(w, p0);
        break;
    case CCircuitElement::kWarburg:
        z = circuitz::Warburg(sw, p0);
        break;
    case CCircuitElement::kConstantPhase:
        z = circuitz::ConstantPhase(omega, e.value[0], e.value[1]);
        break;
    case CCircuitElement::kColeCole: {
        // R / (1 + (j w tau)^alpha)
        const double wt = w * p2;
        const double u = wt > 0.0 ? std::exp(p1 * std::log(wt)) : 0.0;
        const double a = 1.0 + u * std::cos(p1 * kHalfPi);
        const double b = u * std::sin(p1 * kHalfPi);
        const double d = Floored(a * a + b * b);
        re = p0 * a / d;
        im = -p0 * b / d;
        break;
    }
    case CCircuitElement::kColeDavidson: {
        // R / (1 + j w tau)^beta
        const double wt = w * p2;
        const float s = std::sqrt(static_cast<float>(1.0 + wt * wt));
        const double m = Floored(std::exp(p1 * std::log(static_cast<double>(s))));
        const double phi = std::atan(wt);
        re = p0 * std::cos(p1 * phi) / m;
        im = -p0 * std::sin(p1 * phi) / m;
        break;
    }
    case CCircuitElement::kOpenDiffusion:
    case CCircuitElement::kFiniteDiffusion:
        z = circuitz::Diffusion(e.type == CCircuitElement::kOpenDiffusion, sw, p0, p1);
        break;
    case CCircuitElement::kGerischer: {
        // 1 / (Y0 sqrt(k + j w)); with Y0 = 0 (or k and w both 0) the element is open.
        const double m = p0 * std::sqrt(std::sqrt(p1 * p1 + w * w));
        if (m == 0.0) {
            re = kOpen;
            im = -kOpen;
            break;
        }
        const double phi = std::atan(w / p1);
        re = std::cos(phi / 2.0) / m;
        im = -std::sin(phi / 2.0) / m;
        break;
    }
    default:
        return;
    }
    e.zRe = static_cast<float>(re);
    e.zIm = static_cast<float>(im);
}

namespace {

struct FitBounds
{
    int paramCount;
    float lower[3];
    float upper[3];
};

// The ranges the fit searches each element type's values in.
constexpr FitBounds kFitBounds[] = {
    { 1, { 0.001f }, { 1e12f } },                                 // resistor
    { 1, { 1e-12f }, { 1.0f } },                                  // capacitor
    { 1, { 1e-12f }, { 1.0f } },                                  // inductor
    { 1, { 1e-12f }, { 1e12f } },                                 // Warburg
    { 2, { 1e-12f, 1e-4f }, { 1e12f, 0.9999f } },                 // constant phase
    { 3, { 0.001f, 1e-4f, 1e-4f }, { 1e12f, 0.9999f, 9.9999f } }, // Cole-Cole
    { 3, { 0.001f, 1e-4f, 1e-4f }, { 1e12f, 0.9999f, 9.9999f } }, // Cole-Davidson
    { 2, { 1e-12f, 1e-6f }, { 1e12f, 1000.0f } },                 // open finite diffusion
    { 2, { 1e-12f, 1e-6f }, { 1e12f, 1000.0f } },                 // finite diffusion
    { 2, { 1e-12f, 1e-12f }, { 1e12f, 1e12f } },                  // Gerischer
};

} // namespace

bool CCircuitEditor::FitRange(int type, int param, float& lower, float& upper)
{
    if (type < CCircuitElement::kResistor || type > CCircuitElement::kGerischer)
        return false;
    const FitBounds& b = kFitBounds[type - 1];
    if (param < 0 || param >= b.paramCount)
        return false;
    lower = b.lower[param];
    upper = b.upper[param];
    return true;
}

void CCircuitEditor::SetDefaultBounds(int index)
{
    if (index < 0 || index >= kElements)
        return;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(index)];
    if (e.type < CCircuitElement::kResistor || e.type > CCircuitElement::kGerischer)
        return;
    const FitBounds& b = kFitBounds[e.type - 1];
    e.paramCount = b.paramCount;
    for (int j = 0; j < b.paramCount; ++j) {
        e.lower[j] = b.lower[j];
        e.upper[j] = b.upper[j];
    }
}
