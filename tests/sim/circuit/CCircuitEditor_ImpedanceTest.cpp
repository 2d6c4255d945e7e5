// Element impedances of the ten types against their closed forms, the open and floored values
// at the edges, and the fit bounds by type.
#include "CircuitFixture.h"

#include <gtest/gtest.h>

#include <complex>
#include <initializer_list>
#include <memory>

namespace {

using Z = std::complex<double>;

// One row of the impedance tables: a type number, its parameters in slot order, an angular
// frequency and the expected Z. The values member only refers to an array that lives as long as
// the row it was written in, so rows are to be spelled out in place, not returned from a helper or
// copied to outlive their table.
struct ImpedanceCase
{
    const char* what;
    int type;
    std::initializer_list<float> values;
    float omega;
    Z expected;
};

// Loads record 3, evaluates it at one frequency and returns the stored parts. Only the listed
// slots are overwritten, so with a shared editor a two-parameter case still has the previous
// case's third value in slot 2. The root passed along must belong to the same omega.
Z Impedance(CCircuitEditor& editor, int type, std::initializer_list<float> values, float omega)
{
    CCircuitElement& e = editor.m_elements[3];
    e.type = type;
    std::copy(values.begin(), values.end(), e.value);
    editor.ElementImpedance(3, omega, std::sqrt(omega));
    return { e.zRe, e.zIm };
}

TEST(ElementImpedance, EveryTypeMatchesItsClosedForm)
{
    // Worked rows: the capacitor gives 1 / (100 * 1e-4) = 100, the Warburg element 1 / (1e-3 *
    // sqrt(200)) = 70.71 in both parts. For Cole-Cole omega * tau is 100 * 0.01 = 1, which leaves
    // 1000 / (1 + j^0.5) = 500 - 207.1j.
    const ImpedanceCase cases[] = {
        { "resistor", 1, { 47.0f }, 100.0f, { 47.0, 0.0 } },
        { "capacitor", 2, { 1e-4f }, 100.0f, { 0.0, -100.0 } },
        { "inductor", 3, { 0.01f }, 100.0f, { 0.0, 1.0 } },
        { "Warburg", 4, { 1e-3f }, 100.0f, { 70.710678, -70.710678 } },
        { "constant phase", 5, { 1e-4f, 0.8f }, 100.0f, { 77.62156, -238.894596 } },
        { "Cole-Cole", 6, { 1000.0f, 0.5f, 0.01f }, 100.0f, { 500.0, -207.106781 } },
        { "Cole-Davidson", 7, { 1000.0f, 0.5f, 0.01f }, 100.0f, { 776.886987, -321.797126 } },
        { "open finite length diffusion", 8, { 1e-3f, 0.1f }, 100.0f, { 88.545081, -28.697787 } },
        { "finite length diffusion", 9, { 1e-3f, 0.1f }, 100.0f, { 33.123809, -102.201272 } },
        { "Gerischer", 10, { 1e-3f, 10.0f }, 100.0f, { 73.961040, -66.933821 } },
        { "constant phase with n = 0 is a resistor", 5, { 1e-2f, 0.0f }, 100.0f, { 100.0, 0.0 } },
        { "tanh beyond the exponent limit is 1", 8, { 1e-3f, 100.0f }, 1e4f, { 7.071068, -7.071068 } },
    };
    auto editor = std::make_unique<CCircuitEditor>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Z z = Impedance(*editor, c.type, c.values, c.omega);
        // The distance in the complex plane is held against the modulus, so a part expected to be
        // 0 needs no tolerance of its own.
        EXPECT_LE(std::abs(z - c.expected), 1e-5 * std::abs(c.expected)) << z;
    }
}

TEST(ElementImpedance, OpenAndVanishingValuesAtTheEdges)
{
    // An open element is expressed as 1e20 rather than infinity, so later sums and quotients stay
    // finite.
    const ImpedanceCase cases[] = {
        { "capacitor at omega 0", 2, { 1e-4f }, 0.0f, { 0.0, -1e20f } },
        { "capacitor of 0 F", 2, { 0.0f }, 100.0f, { 0.0, -1e20f } },
        { "inductor of 0 H", 3, { 0.0f }, 100.0f, { 0.0, 0.0 } },
        { "Warburg at omega 0", 4, { 1e-3f }, 0.0f, { 1e20f, -1e20f } },
        { "constant phase at omega 0", 5, { 1e-4f, 0.8f }, 0.0f, { 1e20f, -1e20f } },
        { "Cole-Cole at omega 0", 6, { 1000.0f, 0.5f, 0.01f }, 0.0f, { 1000.0, 0.0 } },
        { "Cole-Cole with tau 0", 6, { 1000.0f, 0.5f, 0.0f }, 100.0f, { 1000.0, 0.0 } },
        { "Cole-Davidson at omega 0", 7, { 1000.0f, 0.5f, 0.01f }, 0.0f, { 1000.0, 0.0 } },
        { "open diffusion at omega 0", 8, { 1e-3f, 0.1f }, 0.0f, { 0.0, 0.0 } },
        { "finite diffusion with B 0", 9, { 1e-3f, 0.0f }, 100.0f, { 0.0, 0.0 } },
        { "Gerischer at omega 0", 10, { 1e-3f, 10.0f }, 0.0f, { 316.227766, 0.0 } },
        // Without the guard 1 / 0 gives no number; an element without admittance is open.
        { "Gerischer with Y0 0", 10, { 0.0f, 10.0f }, 100.0f, { 1e20f, -1e20f } },
    };
    auto editor = std::make_unique<CCircuitEditor>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Z z = Impedance(*editor, c.type, c.values, c.omega);
        // The added 1e-12 leaves room for rows whose expected value is 0, where the relative term
        // vanishes.
        EXPECT_NEAR(z.real(), c.expected.real(), 1e-5 * std::abs(c.expected) + 1e-12);
        EXPECT_NEAR(z.imag(), c.expected.imag(), 1e-5 * std::abs(c.expected) + 1e-12);
    }

    // A record of no known type keeps what it held.
    CCircuitElement& e = editor->m_elements[4];
    // Types 0 and 11 lie just outside the known 1 to 10. The parts are set again for each, so a
    // write by either call shows.
    for (int type : { 0, 11 }) {
        e.type = type;
        e.zRe = 3.0f;
        e.zIm = -4.0f;
        editor->ElementImpedance(4, 100.0f, 10.0f);
        EXPECT_EQ(e.zRe, 3.0f);
        EXPECT_EQ(e.zIm, -4.0f);
    }
}

TEST(ElementImpedance, DefaultBoundsFollowTheType)
{
    auto editor = std::make_unique<CCircuitEditor>();
    CCircuitElement& e = editor->m_elements[3];
    e.type = CCircuitElement::kColeDavidson;
    // A marker in the fourth slot, set before the call: the type has three parameters, so it must
    // survive.
    e.lower[3] = 7.0f;
    editor->SetDefaultBounds(3);
    EXPECT_EQ(e.paramCount, 3);
    EXPECT_EQ(e.lower[0], 0.001f);
    EXPECT_EQ(e.upper[1], 0.9999f);
    EXPECT_EQ(e.upper[2], 9.9999f);
    EXPECT_EQ(e.lower[3], 7.0f); // the slots beyond the type's parameters stay

    e.type = 0;
    // The call above left 3 here; a different count proves that an unknown type leaves the field
    // alone.
    e.paramCount = 4;
    editor->SetDefaultBounds(3);
    EXPECT_EQ(e.paramCount, 4);
}

} // namespace
