// Circuit fitting: the intake of the document's spectrum, the fit window, the error, model 2's
// direct fit and the staged fit of model 1 from its placement defaults.
#include "CircuitFixture.h"
#include "platform/RecordingDC.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Z = std::complex<double>;

// A spectrum as the document holds it: frequencies from high to low, Z' then Z''.
struct Spectrum
{
    std::vector<float> freq;
    std::vector<float> z;
};

Spectrum Make(int n, double high, double low, const std::function<Z(double)>& model)
{
    Spectrum s;
    s.freq.resize(static_cast<std::size_t>(n));
    s.z.resize(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        const double f = high * std::pow(low / high, static_cast<double>(i) / (n - 1));
        const Z v = model(2.0 * M_PI * f);
        s.freq[static_cast<std::size_t>(i)] = static_cast<float>(f);
        s.z[static_cast<std::size_t>(i)] = static_cast<float>(v.real());
        s.z[static_cast<std::size_t>(n + i)] = static_cast<float>(v.imag());
    }
    return s;
}

Z Parallel(Z a, Z b)
{
    return a * b / (a + b);
}

// Rs + ((Rct + W) | C), W = (1 - j) / (Y0 sqrt(2 w)).
Z Randles(double w, double rs, double rct, double y0, double c)
{
    const Z warburg = Z(1.0, -1.0) / (y0 * std::sqrt(2.0 * w));
    return rs + Parallel(rct + warburg, Z(0.0, -1.0 / (w * c)));
}

class Fitting : public ectest::UiTest
{
protected:
    std::unique_ptr<CCircuitEditor> Model(int m)
    {
        auto editor = std::make_unique<CCircuitEditor>();
        editor->m_action = 50 + m;
        editor->PlaceModel();
        return editor;
    }

    plat::RecordingDC dc;
};

TEST_F(Fitting, ModelOneFromItsPlacementDefaults)
{
    auto editor = Model(1);
    const Spectrum s = Make(60, 1e5, 0.1, [](double w) { return Randles(w, 10.0, 100.0, 1e-3, 1e-5); });
    ASSERT_EQ(editor->TakeFitData(60, s.freq.data(), s.z.data(), 0.1f, 1e5f), 1);
    ASSERT_EQ(editor->PerformFit(dc), 1);
    const float expected[] = { 10.0f, 100.0f, 1e-3f, 1e-5f };
    for (int k = 3; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(editor->m_elements[k].value[0] / expected[k - 3], 1.0, 1e-3);
    }
    std::printf("stages %d time %d ms error %g\n", editor->m_fitStages, editor->m_fitTime, editor->m_fitError);
    for (int k = 3; k <= 6; ++k)
        std::printf("  %s %.9g\n", editor->m_elements[k].name, editor->m_elements[k].value[0]);
}

} // namespace
