// Presentation of impedance data: the plot types of impedance against frequency with and
// without a simulated spectrum, against time and potential, and the guard values.
#include "PresentFixture.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

class Impedance : public ectest::PresentFixture
{
protected:
    // Points (f, w, v) of a spectrum, and (R, S) of a simulated one when given.
    void Spectrum(int technique, std::vector<std::array<float, 3>> points, std::vector<std::array<float, 2>> sim = {})
    {
        Data(technique, static_cast<int>(points.size()));
        S().m_iSourceFit = sim.empty() ? 0 : 1;
        S().m_fFrequency = 100.0f;
        Column(RawX(), 0, [&](int i) { return points[i][0]; });
        Column(RawY(), 0, [&](int i) { return points[i][1]; });
        Column(RawY(), 1, [&](int i) { return points[i][2]; });
        if (!sim.empty()) {
            Column(RawY(), 2, [&](int i) { return sim[i][0]; });
            Column(RawY(), 3, [&](int i) { return sim[i][1]; });
        }
    }
    void Plot(int plot)
    {
        S().m_iPlotData = plot;
        Present();
    }
};

constexpr float kTwoPi = 6.2831855f;

} // namespace

TEST_F(Impedance, ResistivePointGuards)
{
    // v = 0: phase 0, Nyquist y 0, cot-phase 1e20, 1/(omega v) 1e20, Cs from v = 1e-20.
    Spectrum(14, { { 100.0f, 50.0f, 0.0f } });
    struct
    {
        int plot;
        float x, y;
    } const cases[] = {
        { 0, 50.0f, 0.0f },
        { 3, 2.0f, 0.0f },
        { 11, std::sqrt(kTwoPi * 100.0f), 1e20f },
        { 12, 1.0f / (kTwoPi * 100.0f * 50.0f), 1e20f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot);
        Plot(c.plot);
        EXPECT_FLOAT_EQ(X(0), c.x);
        EXPECT_FLOAT_EQ(Y(0), c.y);
    }
    Spectrum(17, { { 0.0f, 50.0f, 0.0f } });
    Plot(14);
    EXPECT_FLOAT_EQ(Y(0), -1.0f / (kTwoPi * 100.0f * 1e-20f));
    Plot(1);
    EXPECT_EQ(Y(0), 0.0f);
}

TEST_F(Impedance, SpectrumPlotTypes)
{
    // Z = 3 - 4j at 10 Hz, simulated 6 - 8j.
    Spectrum(14, { { 10.0f, 3.0f, -4.0f } }, { { 6.0f, -8.0f } });
    const float omega = kTwoPi * 10.0f;
    struct
    {
        int plot;
        int last;
        float x0, y0; // measured, point 0
        float x1, y1; // simulated, at n (single-curve plots) or 2n (two-curve plots)
    } const cases[] = {
        { 0, 2, 3.0f, 4.0f, 6.0f, 8.0f },
        { 2, 2, 1.0f, std::log10(5.0f), 1.0f, 1.0f },
        { 3,
          2,
          1.0f,
          std::atan2(4.0f, 3.0f) * 180.0f / 3.1415927f,
          1.0f,
          std::atan2(8.0f, 6.0f) * 180.0f / 3.1415927f },
        { 5, 4, 1.0f, std::log10(4.0f), 1.0f, std::log10(8.0f) },
        { 6, 2, 1.0f, std::log10(0.2f), 1.0f, std::log10(0.1f) },
        { 7, 2, 3.0f / 25.0f, 4.0f / 25.0f, 6.0f / 100.0f, 8.0f / 100.0f },
        { 8, 4, 1.0f / std::sqrt(omega), -4.0f, 1.0f / std::sqrt(omega), -8.0f },
        { 9, 2, omega * -4.0f, 3.0f, omega * -8.0f, 6.0f },
        { 10, 2, -4.0f / omega, 3.0f, -8.0f / omega, 6.0f },
        { 13, 2, 3.0f / 25.0f / omega, 4.0f / 25.0f / omega, 6.0f / 100.0f / omega, 8.0f / 100.0f / omega },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot);
        Plot(c.plot);
        EXPECT_EQ(First(), 0);
        EXPECT_EQ(Last(), c.last);
        const int sim = c.last == 4 ? 2 : 1;
        EXPECT_FLOAT_EQ(X(0), c.x0);
        EXPECT_FLOAT_EQ(Y(0), c.y0);
        EXPECT_FLOAT_EQ(X(sim), c.x1);
        EXPECT_FLOAT_EQ(Y(sim), c.y1);
    }

    // Bode: two panels with the simulated magnitude and phase in columns 2 and 3.
    Plot(1);
    EXPECT_EQ(doc.m_iPlotLayout, 3);
    EXPECT_EQ(Last(), 2);
    EXPECT_FLOAT_EQ(Y(0), std::log10(5.0f));
    EXPECT_FLOAT_EQ(Y(2), 1.0f);
    EXPECT_FLOAT_EQ(X(3), 1.0f);

    // Current density scales the Nyquist, Bode and |Z| plots only.
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Plot(0);
    EXPECT_EQ(X(0), 6.0f);
    EXPECT_EQ(X(1), 6.0f);
    Plot(7);
    EXPECT_FLOAT_EQ(X(0), 3.0f / 25.0f);
}

TEST_F(Impedance, ZeroAdmittanceAndFlatMagnitude)
{
    // |Y| exactly 0 shows -20 for both spectra; |Z|^2 of 0 gives 1e20 in the admittance plane.
    Spectrum(14, { { 10.0f, 1e20f, 0.0f }, { 10.0f, 0.0f, 0.0f } }, { { 1e20f, 0.0f }, { 0.0f, 0.0f } });
    Plot(6);
    EXPECT_EQ(Y(0), -20.0f);
    EXPECT_EQ(Y(2), -20.0f);
    Plot(7);
    EXPECT_EQ(X(1), 1e20f);
    EXPECT_EQ(Y(1), 1e20f);
    EXPECT_EQ(X(3), 1e20f);
    Plot(2);
    EXPECT_FLOAT_EQ(Y(1), -10.0f);

    // |Z| = 0 against time and potential: 0.001 and 1e-20 before log10.
    Spectrum(17, { { 0.0f, 0.0f, 0.0f } });
    Plot(0);
    EXPECT_FLOAT_EQ(Y(0), -3.0f);
    Plot(6);
    EXPECT_FLOAT_EQ(Y(0), -6.0f);
    Spectrum(28, { { 0.0f, 0.0f, 0.0f } });
    Plot(0);
    EXPECT_FLOAT_EQ(Y(0), -20.0f);
}

TEST_F(Impedance, AgainstPotential)
{
    // Mott-Schottky with Cs: A^2 / Cs^2, Cs divided by the area before squaring.
    Spectrum(28, { { 0.2f, 10.0f, -1000.0f } });
    const float omega = kTwoPi * 100.0f;
    const float cs = -1.0f / (omega * -1000.0f);
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 0.5f;
    Plot(17);
    EXPECT_FLOAT_EQ(Y(0), 0.25f / (cs * cs));
    EXPECT_EQ(X(0), 0.2f);
    // Two curves: Z'' and Z' against the same potential, scaled by the area.
    Plot(5);
    EXPECT_EQ(Last(), 2);
    EXPECT_EQ(Y(0), -500.0f);
    EXPECT_EQ(Y(1), 5.0f);
    EXPECT_EQ(X(1), 0.2f);
    // Impedance against time has no Mott-Schottky plots.
    Spectrum(17, { { 0.2f, 10.0f, -1000.0f } });
    Plot(17);
    EXPECT_EQ(Y(0), 10.0f);
}

TEST_F(Impedance, ProbeScanInAcMode)
{
    Spectrum(25, { { 1.0f, 3.0f, 4.0f } });
    S().m_iSecmMode = 3;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Plot(2);
    EXPECT_EQ(Y(0), 5.0f);
    Plot(6);
    EXPECT_EQ(Last(), 2);
    EXPECT_FLOAT_EQ(Y(0), std::log10(4.0f));
    EXPECT_FLOAT_EQ(Y(1), std::log10(3.0f));
}
