// A cell that rests at an open-circuit potential: a voltage source behind an internal resistance.
#pragma once

#include "cells/CellModel.h"

namespace ecinst {

class OcpCell : public CellModel
{
public:
    OcpCell(double ocp, double ohms)
        : m_ocp(ocp)
        , m_r(ohms)
    { }
    const char* Name() const override { return "ocp"; }
    void Advance(double, double, bool) override { }
    double Current(double e, bool cellOn) const override { return cellOn ? (e - m_ocp) / m_r : 0.0; }
    double RestPotential() const override { return m_ocp; }

private:
    double m_ocp;
    double m_r;
};

} // namespace ecinst
