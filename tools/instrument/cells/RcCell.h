// A series resistance in front of a resistor and a capacitor in parallel (a Randles circuit
// without diffusion): the double layer charges through the solution resistance.
#pragma once

#include "cells/CellModel.h"

namespace ecinst {

class RcCell : public CellModel
{
public:
    RcCell(double rs, double rp, double c)
        : m_rs(rs)
        , m_rp(rp)
        , m_c(c)
    { }
    const char* Name() const override { return "rc"; }
    void Advance(double dt, double e, bool cellOn) override;
    double Current(double e, bool cellOn) const override { return cellOn ? (e - m_vc) / m_rs : 0.0; }
    /// With the cell off the capacitor's charge is what the reference sees.
    double RestPotential() const override { return m_vc; }
    double CapacitorVolts() const { return m_vc; }
    double SeriesResistance() const override { return m_rs; }
    /// The capacitor charged by the current less what leaks through the parallel resistance.
    double DriveCurrent(double dt, double amps) override;
    /// Rs + Rp / (1 + j w Rp C).
    std::complex<double> Impedance(double hz) const override;

private:
    double m_rs;
    double m_rp;
    double m_c;
    double m_vc = 0.0; // voltage across the capacitor
};

} // namespace ecinst
