// Circuit-test helpers: an editor holding a model circuit or a circuit given in the circuit text
// form, and its impedance at one angular frequency.
#pragma once

#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <string_view>

namespace ectest {

/// An editor holding model circuit m as placed.
inline std::unique_ptr<CCircuitEditor> Model(int m)
{
    auto editor = std::make_unique<CCircuitEditor>();
    editor->m_action = 50 + m;
    editor->PlaceModel();
    editor->m_action = 0;
    return editor;
}

inline std::unique_ptr<CCircuitEditor> Circuit(std::string_view text)
{
    auto editor = std::make_unique<CCircuitEditor>();
    std::string error;
    EXPECT_TRUE(circuitnet::ReadCircuitText(text, *editor, error)) << error;
    return editor;
}

/// The element impedances at omega, then the reduction's result.
inline std::complex<double> ImpedanceAt(CCircuitEditor& editor, float omega)
{
    for (int k = 3; k <= editor.m_elementCount; ++k)
        editor.ElementImpedance(k, omega, std::sqrt(omega));
    editor.ReduceNetwork();
    return { editor.m_zRe, editor.m_zIm };
}

inline bool IsOpen(std::complex<double> z)
{
    return z == std::complex<double>(1e37f, 1e37f);
}

} // namespace ectest
