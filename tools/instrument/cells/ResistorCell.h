// A plain resistor between the working electrode and the counter and reference electrodes.
#pragma once

#include "cells/CellModel.h"

namespace ecinst {

class ResistorCell : public CellModel
{
public:
    explicit ResistorCell(double ohms)
        : m_r(ohms)
    { }
    const char* Name() const override { return "resistor"; }
    void Advance(double, double, bool) override { }
    double Current(double e, bool cellOn) const override { return cellOn ? e / m_r : 0.0; }
    double RestPotential() const override { return 0.0; }
    double SeriesResistance() const override { return m_r; }
    std::complex<double> Impedance(double) const override { return { m_r, 0.0 }; }

private:
    double m_r;
};

} // namespace ecinst
