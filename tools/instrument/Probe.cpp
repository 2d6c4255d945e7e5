/*
 * Turns a tip position into current, potential and impedance along one chain: GapAt gives the
 * distance, NormalisedGap divides it by the tip radius and floors it, and ConductingShare weighs
 * the two approach laws against each other. The methods only read m_config, so they can be called
 * in any order. ImpedanceAt goes through CurrentAt, so a change to a law or an overridden GapAt
 * reaches both results.
 */
#include "Probe.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

bool ParseProbeSubstrate(const std::string& name, ProbeConfig& config)
{
    if (name == "conductor")
        config.substrate = ProbeConfig::Substrate::Conductor;
    else if (name == "insulator")
        config.substrate = ProbeConfig::Substrate::Insulator;
    else if (name == "disk")
        config.substrate = ProbeConfig::Substrate::Disk;
    else
        return false;
    return true;
}

ProbeModel::ProbeModel(ProbeConfig config)
    : m_config(config)
{ }

double ProbeModel::ConductorLaw(double L)
{
    L = std::max(L, kMinL);
    return 0.3315 * std::exp(-1.0672 / L) + 0.78377 / L + 0.68;
}

double ProbeModel::InsulatorLaw(double L)
{
    L = std::max(L, kMinL);
    return 1.0 / (0.6553 * std::exp(-2.4035 / L) + 1.5151 / L + 0.292);
}

double ProbeModel::GapAt(double, double, double z) const
{
    return m_config.gapUm - z;
}

double ProbeModel::NormalisedGap(double x, double y, double z) const
{
    const double a = m_config.radiusUm > 0 ? m_config.radiusUm : 1.0;
    const double L = GapAt(x, y, z) / a;
    // With the default 10 um gap and 5 um radius, z = 0 gives L = 2, while z = 10 gives 0 and is
    // raised to 0.05. A NaN or infinite quotient also reads as 0.05.
    return std::isfinite(L) ? std::max(L, kMinL) : kMinL;
}

double ProbeModel::ConductingShare(double x, double y) const
{
    switch (m_config.substrate) {
    case ProbeConfig::Substrate::Conductor:
        return 1.0;
    case ProbeConfig::Substrate::Disk: {
        const double r = std::hypot(x - m_config.diskXUm, y - m_config.diskYUm);
        const double a = m_config.radiusUm > 0 ? m_config.radiusUm : 1.0;
        // The share is 0.5 at the rim; with a 5 um tip it is about 0.88 at 5 um inside and 0.12 at
        // 5 um outside.
        return 0.5 * (1.0 + std::tanh((m_config.diskRadiusUm - r) / a));
    }
    // Substrate::None lands here too and so reads as an insulator.
    default:
        return 0.0;
    }
}

double ProbeModel::CurrentAt(double x, double y, double z) const
{
    const double L = NormalisedGap(x, y, z);
    const double share = ConductingShare(x, y);
    return m_config.steadyAmps * (share * ConductorLaw(L) + (1.0 - share) * InsulatorLaw(L));
}

double ProbeModel::SubstrateCurrentAt(double x, double y, double z) const
{
    const double L = NormalisedGap(x, y, z);
    const double share = ConductingShare(x, y);
    return -m_config.steadyAmps * share * (ConductorLaw(L) - InsulatorLaw(L));
}

std::complex<double> ProbeModel::ImpedanceAt(double x, double y, double z, double hz) const
{
    // The ionic current and the solution's conductance under the tip follow the same law.
    const double law = CurrentAt(x, y, z) / m_config.steadyAmps;
    const double omega = 2.0 * 3.14159265358979323846 * hz;
    // A capacitor blocks direct current, so at zero or negative hz a huge finite reactance
    // replaces the division by zero.
    const double reactance = omega > 0 ? -1.0 / (omega * m_config.doubleLayerFarads) : -1e20;
    return { m_config.solutionOhms / law, reactance };
}

double ProbeModel::PotentialAt(double x, double y) const
{
    return m_config.restVolts + m_config.diskVolts * ConductingShare(x, y);
}

} // namespace ecinst
