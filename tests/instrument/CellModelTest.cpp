// The simulated cells against their closed forms.
#include "cells/CellModel.h"

#include "cells/RcCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using ecinst::CellParams;
using ecinst::MakeCell;

TEST(CellModel, ResistorAndOpenCircuit)
{
    CellParams p;
    p.r = 2000;
    p.ocp = 0.25;
    auto resistor = MakeCell("resistor", p);
    ASSERT_TRUE(resistor);
    EXPECT_DOUBLE_EQ(resistor->Current(0.5, true), 0.5 / 2000);
    EXPECT_EQ(resistor->Current(0.5, false), 0.0);
    EXPECT_EQ(resistor->RestPotential(), 0.0);

    auto ocp = MakeCell("ocp", p);
    ASSERT_TRUE(ocp);
    EXPECT_DOUBLE_EQ(ocp->RestPotential(), 0.25);
    EXPECT_DOUBLE_EQ(ocp->Current(0.25, true), 0.0);
    EXPECT_DOUBLE_EQ(ocp->Current(-0.75, true), -1.0 / 2000);
}

TEST(CellModel, RcStepResponse)
{
    // A step to E from rest: i(t) = E / (Rs + Rp) + E Rp / (Rs (Rs + Rp)) exp(-t / tau), with
    // tau = C Rs Rp / (Rs + Rp). Uneven steps of the model give the same values.
    const double rs = 100, rp = 900, c = 1e-5, e = 0.5;
    const double tau = c * rs * rp / (rs + rp);
    ecinst::RcCell cell(rs, rp, c);
    EXPECT_DOUBLE_EQ(cell.Current(e, true), e / rs);
    double t = 0;
    for (double dt : { 1e-5, 3e-4, 2e-4, 1e-3, 5e-3 }) {
        cell.Advance(dt, e, true);
        t += dt;
        const double expected = e / (rs + rp) + e * rp / (rs * (rs + rp)) * std::exp(-t / tau);
        EXPECT_NEAR(cell.Current(e, true), expected, 1e-12) << t;
    }
    // Open, the capacitor discharges through Rp alone.
    const double v0 = cell.CapacitorVolts();
    cell.Advance(0.01, e, false);
    EXPECT_NEAR(cell.RestPotential(), v0 * std::exp(-0.01 / (rp * c)), 1e-12);
    EXPECT_EQ(cell.Current(e, false), 0.0);
}

// A cell that cannot be made names its parameter out of range by its option; a concentration of
// 0 is no such parameter (a form absent from the bulk; both absent, a blank).
TEST(CellModel, RefusalNamesTheParameterOutOfRange)
{
    struct Case
    {
        const char* what;
        const char* cell;
        std::function<void(CellParams&)> set;
        const char* refusal;
    };
    const Case cases[] = {
        { "an unknown name", "randles", [](CellParams&) {}, "unknown cell \"randles\" (resistor, rc, ocp or redox)" },
        { "a resistor of 0 ohms", "resistor", [](CellParams& p) { p.r = 0; }, "--r 0 is out of range (ohms above 0)" },
        { "a negative capacitance", "rc", [](CellParams& p) { p.c = -1; }, "--c -1 is out of range (farads above 0)" },
        { "an open circuit of no number",
          "ocp",
          [](CellParams& p) { p.ocp = NAN; },
          "--ocp nan is out of range (volts)" },
        { "five electrons", "redox", [](CellParams& p) { p.n = 5; }, "--n 5 is out of range (1 to 4 electrons)" },
        { "a negative concentration",
          "redox",
          [](CellParams& p) { p.concR = -1; },
          "--conc-r -1 is out of range (mM from 0 up)" },
        { "the oxidised form alone", "redox", [](CellParams& p) { p.concR = 0, p.concO = 1; }, "" },
        { "a blank", "redox", [](CellParams& p) { p.concR = 0, p.concO = 0; }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellParams p;
        c.set(p);
        EXPECT_EQ(ecinst::CellRefusal(c.cell, p), c.refusal);
        EXPECT_EQ(MakeCell(c.cell, p) != nullptr, *c.refusal == 0);
    }
}
