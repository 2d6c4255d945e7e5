// The redox cell against the textbook voltammogram of a reversible couple under planar
// diffusion (peak current, peak potential and peak separation) and against the Randles circuit
// its impedance is.
#include "cells/RedoxCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// The sweep as the instrument makes it: a staircase of DAC steps, the cell read as the mean
// current over each step.
struct Trace
{
    std::vector<double> e;
    std::vector<double> i;
};

Trace Sweep(ecinst::RedoxCell& cell, double from, double to, double back, double rate, double step)
{
    Trace tr;
    const double dt = step / rate;
    auto walk = [&](double a, double b) {
        const int n = static_cast<int>(std::lround(std::fabs(b - a) / step));
        const double dir = b > a ? 1 : -1;
        for (int k = 0; k <= n; ++k) {
            const double e = a + dir * k * step;
            cell.Advance(dt, e, true);
            tr.e.push_back(e);
            tr.i.push_back(cell.MeanCurrent(e, true, dt));
        }
    };
    walk(from, to);
    walk(to, back);
    return tr;
}

// Randles-Sevcik, written out here from its constants: ip = 0.4463 nFAC sqrt(nFvD / RT).
double TextbookPeak(int n, double areaCm2, double concMilliMolar, double d, double v)
{
    const double f = 96485.33212, r = 8.314462618, temp = 298.15;
    const double c = concMilliMolar * 1e-6; // mol/cm3
    return 0.4463 * n * f * areaCm2 * c * std::sqrt(n * f * v * d / (r * temp));
}

struct RedoxCase
{
    const char* what;
    int n;
    double rate;  // V/s
    double step;  // V per DAC step
    double concR; // mM
    double concO;
};
constexpr RedoxCase kCasesRedoxCell[] = {
    { "0.1 V/s in 0.1 mV steps", 1, 0.1, 0.0001, 1.0, 0.0 },
    { "slow, 2 electrons, 0.2 mV steps", 2, 0.01, 0.0002, 1.0, 0.0 },
    { "fast, a long run of steps", 1, 5.0, 0.0001, 1.0, 0.0 },
    { "the oxidised form in the bulk: a cathodic wave", 1, 0.1, 0.0001, 0.0, 2.0 },
};

} // namespace

TEST(RedoxCell, MatchesTheReversibleVoltammogram)
{
    for (const auto& c : kCasesRedoxCell) {
        SCOPED_TRACE(c.what);
        ecinst::CellParams p;
        p.e0 = 0.2;
        p.n = c.n;
        p.concR = c.concR;
        p.concO = c.concO;
        ecinst::RedoxCell cell(p);
        // Start 300 mV on the side where the bulk form is stable; sweep 300 mV past E0 and back.
        const double sign = c.concR > 0 ? 1 : -1;
        const double start = p.e0 - sign * 0.3, vertex = p.e0 + sign * 0.3;
        EXPECT_NEAR(
            cell.RestPotential(), p.e0 - sign * std::log(1e6) * 8.314462618 * 298.15 / (c.n * 96485.33212), 1e-9);
        const Trace tr = Sweep(cell, start, vertex, start, c.rate, c.step);

        // Forward peak: the largest current in the direction of the wave.
        std::size_t fwd = 0, rev = 0;
        const std::size_t half = tr.e.size() / 2;
        for (std::size_t k = 0; k < tr.e.size(); ++k) {
            if (k < half && sign * tr.i[k] > sign * tr.i[fwd])
                fwd = k;
            if (k >= half && sign * tr.i[k] < sign * tr.i[rev == 0 ? half : rev])
                rev = k;
        }
        const double ip = TextbookPeak(c.n, p.area, c.concR > 0 ? c.concR : c.concO, p.diffusion, c.rate);
        EXPECT_NEAR(std::fabs(tr.i[fwd]) / ip, 1.0, 0.01);
        // The peak lies 1.109 RT/nF past E0 (28.5 mV / n), within a step or two.
        const double rtf = 8.314462618 * 298.15 / (c.n * 96485.33212);
        EXPECT_NEAR(sign * (tr.e[fwd] - p.e0), 1.109 * rtf, 0.0005);
        // Switched 300/n mV past: the peaks lie 2.25 RT/nF apart (57.8 mV / n) within a mV.
        EXPECT_NEAR(sign * (tr.e[fwd] - tr.e[rev]), 2.25 * rtf, 0.001);
    }
}

TEST(RedoxCell, OffRelaxesAndLongRunsStayShort)
{
    ecinst::CellParams p;
    ecinst::RedoxCell cell(p);
    EXPECT_EQ(cell.Current(0.5, false), 0.0);
    // A step far past E0 from rest: the Cottrell current nFAC sqrt(D / (pi t)).
    cell.Advance(0.0, 0.8, true);
    cell.Advance(2.0, 0.8, true);
    const double cottrell = 96485.33212 * p.area * p.concR * 1e-6 * std::sqrt(p.diffusion / (3.14159265358979 * 2.0));
    EXPECT_NEAR(cell.Current(0.8, true) / cottrell, 1.0, 1e-6);
    // Ten minutes of 1 ms steps keeps the sum short.
    for (int k = 0; k < 600 * 1000; ++k)
        cell.Advance(0.001, 0.8 + 1e-4 * (k % 2000), true);
    EXPECT_LT(cell.Entries(), 5000u);
    // Off, then on again: the layer has relaxed and the step from the bulk starts anew.
    cell.Advance(1.0, 0.8, false);
    EXPECT_EQ(cell.Current(0.8, false), 0.0);
    cell.Advance(2.0, 0.8, true);
    EXPECT_NEAR(cell.Current(0.8, true) / cottrell, 1.0, 1e-6);
}

namespace {

// The Randles circuit written out from the textbook's terms: the Warburg coefficient sigma of
// both forms at their Nernst surface concentrations, Zw = sigma (1 - j) / sqrt(w), and the
// charge transfer RT / (nF i0) with i0 = nFA k0 sqrt(CO(0) CR(0)); Rs in front of the double
// layer parallel to both.
std::complex<double> TextbookRandles(const ecinst::CellParams& p, double e, double hz)
{
    const double f = 96485.33212, rt = 8.314462618 * 298.15;
    const double total = (p.concR + p.concO) * 1e-6;
    const double theta = std::exp(p.n * f * (e - p.e0) / rt);
    const double co = total * theta / (1 + theta), cr = total / (1 + theta);
    const double nfa = p.n * f * p.area;
    const double sigma =
        rt / (p.n * nfa * f * std::sqrt(2.0)) * (1 / (std::sqrt(p.diffusion) * co) + 1 / (std::sqrt(p.diffusion) * cr));
    const double w = 2 * M_PI * hz;
    const std::complex<double> warburg = sigma / std::sqrt(w) * std::complex<double>(1, -1);
    const double transfer = rt / (p.n * f * nfa * 0.03 * std::sqrt(co * cr));
    const std::complex<double> faradaic = transfer + warburg;
    return p.rs + 1.0 / (std::complex<double>(0, w * 3.5e-6 * p.area) + 1.0 / faradaic);
}

} // namespace

TEST(RedoxCell, ImpedanceIsTheRandlesCircuitAtItsPotential)
{
    struct Case
    {
        const char* what;
        double e;
        double hz;
    };
    constexpr Case kCases[] = {
        { "at E0, 100 Hz: about 3 kOhm at -45 degrees", 0.2, 100.0 },
        { "at E0, 1 Hz: the diffusion", 0.2, 1.0 },
        { "at E0, 10 kHz: the double layer and Rs", 0.2, 1e4 },
        { "60 mV past E0: fewer of the one form", 0.26, 100.0 },
        { "100 mV before E0", 0.1, 10.0 },
    };
    ecinst::CellParams p;
    ecinst::RedoxCell cell(p);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cell.Advance(1.0, c.e, true);
        const std::complex<double> z = cell.Impedance(c.hz);
        const std::complex<double> expected = TextbookRandles(p, c.e, c.hz);
        EXPECT_NEAR(std::abs(z) / std::abs(expected), 1.0, 1e-9);
        EXPECT_NEAR(std::arg(z), std::arg(expected), 1e-9);
    }
    cell.Advance(1.0, 0.2, true);
    EXPECT_NEAR(std::abs(cell.Impedance(100.0)), 3100.0, 50.0);
    EXPECT_NEAR(std::arg(cell.Impedance(100.0)) * 180 / M_PI, -44.3, 0.5);
    // Far above every corner only Rs stays; at 0 Hz the diffusion is open, the number finite.
    EXPECT_NEAR(cell.Impedance(1e8).real(), p.rs, 0.01);
    EXPECT_TRUE(std::isfinite(std::abs(cell.Impedance(0.0))));
    EXPECT_GT(std::abs(cell.Impedance(0.0)), 1e9);
}

// A blank (neither form in the bulk, as a detection-limit study measures it): a sweep carries no
// faradaic current, under current control the current charges the double layer, and the
// impedance is Rs before the double layer alone.
TEST(RedoxCell, BlankCarriesNoFaradaicCurrent)
{
    ecinst::CellParams p;
    p.concR = 0;
    p.concO = 0;
    ecinst::RedoxCell cell(p);
    const Trace tr = Sweep(cell, 0.0, 0.5, 0.0, 0.1, 0.001);
    for (double i : tr.i)
        ASSERT_EQ(i, 0.0);
    EXPECT_TRUE(std::isfinite(cell.RestPotential()));

    cell.Advance(1.0, 0.2, true);
    const double w = 2 * M_PI * 100.0;
    const std::complex<double> layer = p.rs + 1.0 / std::complex<double>(0, w * 3.5e-6 * p.area);
    EXPECT_NEAR(std::abs(cell.Impedance(100.0) - layer), 0.0, 1e-9 * std::abs(layer));

    const double e1 = cell.DriveCurrent(1.0, 1e-9);
    const double e2 = cell.DriveCurrent(1.0, 1e-9);
    EXPECT_TRUE(std::isfinite(e1));
    EXPECT_NEAR(e2 - e1, 1e-9 * 1.0 / (3.5e-6 * p.area), 1e-9);
}
