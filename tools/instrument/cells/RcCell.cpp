// The RC cell moves by the exact solution for a constant applied potential, so that the step
// size does not matter.
#include "cells/RcCell.h"

#include <cmath>

namespace ecinst {

void RcCell::Advance(double dt, double e, bool cellOn)
{
    if (!(dt > 0))
        return;
    // Held at e: the capacitor tends to the divider voltage with the time constant of C and the
    // two resistances in parallel. Open: it discharges through the parallel resistance alone.
    double target = 0.0;
    double tau = m_rp * m_c;
    if (cellOn) {
        target = e * m_rp / (m_rs + m_rp);
        tau = m_c * m_rs * m_rp / (m_rs + m_rp);
    }
    m_vc = target + (m_vc - target) * std::exp(-dt / tau);
}

double RcCell::DriveCurrent(double dt, double amps)
{
    if (dt > 0) {
        // C dVc/dt = i - Vc / Rp: towards i Rp with the time constant Rp C.
        const double target = amps * m_rp;
        m_vc = target + (m_vc - target) * std::exp(-dt / (m_rp * m_c));
    }
    return m_vc + amps * m_rs;
}

std::complex<double> RcCell::Impedance(double hz) const
{
    const double w = 2.0 * 3.14159265358979323846 * hz;
    return m_rs + m_rp / std::complex<double>(1.0, w * m_rp * m_c);
}

} // namespace ecinst
