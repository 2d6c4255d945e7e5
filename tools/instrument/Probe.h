// The scanning probe of the virtual stage: a disk tip of radius a held a gap d above a substrate
// that conducts (positive feedback), insulates (hindered diffusion) or is a conducting disk set in
// an insulating plane. The tip current is i_inf x I(L) with L = d / a, I the conductor or the
// insulator approach law; the substrate collects what the tip's feedback regenerates; the probe's
// open-circuit potential follows the disk; the tip's impedance is the solution resistance scaled
// by the same law, in series with its double layer. The model knows no bytes: the instrument state asks it
// for the current at the tip's position.
#pragma once

#include <complex>
#include <string>

namespace ecinst {

struct ProbeConfig
{
    enum class Substrate { None, Conductor, Insulator, Disk };
    Substrate substrate = Substrate::None;
    double radiusUm = 5.0;    ///< tip radius a
    double gapUm = 10.0;      ///< d0: the gap with the Z travel at 0
    double steadyAmps = 2e-9; ///< i_inf: the tip current far from the substrate (anodic positive)
    double diskXUm = 50.0;    ///< centre and radius of the conducting disk (--probe disk)
    double diskYUm = 50.0;
    double diskRadiusUm = 25.0;
    /// The open-loop piezo stages: 0.5 V at 0 to 9.5 V at this travel (the host's default range).
    double piezoRangeUm = 10000.0;
    double restVolts = 0.1; ///< probe potential over the insulator; the disk adds diskVolts
    double diskVolts = 0.05;
    /// The tip's impedance: the solution resistance far from the substrate (a disk of 5 um in
    /// 0.5 S/m, 1 / 4 kappa a) scaled by 1 / I(L), in series with the tip's double-layer capacitance.
    double solutionOhms = 1e5;
    double doubleLayerFarads = 1e-10;
};

/// "conductor", "insulator" or "disk" into the configuration; false for any other name.
bool ParseProbeSubstrate(const std::string& name, ProbeConfig& config);

class ProbeModel
{
public:
    explicit ProbeModel(ProbeConfig config);
    virtual ~ProbeModel() = default;

    /// The smallest L the laws are taken at: a tip pressed further reads as there.
    static constexpr double kMinL = 0.05;
    /// Normalised tip current over a conductor and over an insulator at L = d / a.
    static double ConductorLaw(double L);
    static double InsulatorLaw(double L);

    /// The tip current (A) with the tip at lateral x, y (um) and Z travel z (um towards the
    /// substrate, from where the gap is d0).
    double CurrentAt(double x, double y, double z) const;
    /// The substrate current (A): minus the share of the tip current that feedback regenerates.
    double SubstrateCurrentAt(double x, double y, double z) const;
    /// The probe's potential (V) over the substrate at x, y.
    double PotentialAt(double x, double y) const;
    /// The tip's impedance (ohm) at hz: R_inf i_inf / i(x, y, z) in series with the double layer.
    std::complex<double> ImpedanceAt(double x, double y, double z, double hz) const;

    const ProbeConfig& Config() const { return m_config; }

protected:
    /// Tip to substrate distance (um) at the tip's position: d0 - z. A topography enters here.
    virtual double GapAt(double x, double y, double z) const;
    /// Share of conducting substrate under the tip: 1 conductor, 0 insulator, a smooth step over
    /// the disk's rim one tip radius wide.
    double ConductingShare(double x, double y) const;
    /// L of the tip's position, never below kMinL.
    double NormalisedGap(double x, double y, double z) const;

    ProbeConfig m_config;
};

} // namespace ecinst
