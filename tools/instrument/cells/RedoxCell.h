// A reversible couple O + n e- = R at a planar electrode in a still solution: both forms diffuse
// from a semi-infinite bulk, and the surface follows the Nernst equation at every moment. To a
// small sine the cell is a Randles circuit: the solution resistance in front of the double layer,
// which is parallel to the charge transfer in series with the diffusion.
#pragma once

#include "cells/CellModel.h"

#include <vector>

namespace ecinst {

class RedoxCell : public CellModel
{
public:
    explicit RedoxCell(const CellParams& params);

    const char* Name() const override { return "redox"; }
    /// Held at e for dt seconds. A change of e is a potential step at the start of the interval.
    /// With the cell off no current flows and the diffusion layer is taken to have relaxed: the
    /// next cell-on starts from the bulk.
    void Advance(double dt, double e, bool cellOn) override;
    /// The current now (anodic positive), from the steps applied so far; e is the potential the
    /// cell was last advanced at.
    double Current(double e, bool cellOn) const override;
    double MeanCurrent(double e, bool cellOn, double span) const override;
    /// The Nernst potential of the bulk (the ratio of the forms held within 1e-6 .. 1e6).
    double RestPotential() const override;
    /// Under a constant current the surface concentrations follow the closed form
    /// C(0, t) = C* -+ 2 i sqrt(t) / (nFA sqrt(pi D)) (summed over the current's changes), so that
    /// a current that consumes the form present reaches the Sand transition time
    /// tau = (nFAC sqrt(pi D) / 2i)^2; the potential is Nernst's (ratio within 1e-6 .. 1e6).
    /// Past the transition time the form is gone at the surface and the current charges the
    /// double layer: the potential runs on from the end of that ratio at i / Cdl until the
    /// current turns, as a real electrode's does towards the next process.
    double DriveCurrent(double dt, double amps) override;
    /// The faradaic admittance of the reversible couple to a small sine around e: nF/RT x nFA
    /// sqrt(D) x C* x sqrt(j w) x p / (1 + p)^2, p = exp(nF (e - E0) / RT), the diffusion
    /// (Warburg) response of both forms; largest at E0, 45 degrees ahead of the potential.
    std::complex<double> Admittance(double e, double hz) const override;
    /// Rs + 1 / (j w Cdl + 1 / (Rct + 1 / Admittance)) around the potential the cell was last
    /// advanced at: the solution resistance of --rs, a double layer of 3.5 uF/cm2 and the charge
    /// transfer of a rate constant of 0.03 cm/s, Rct = 2 cosh(nF (e - E0) / 2RT) / (nf nFA k0 C*).
    /// At E0 and 100 Hz the default cell reads about 3 kOhm at -45 degrees.
    std::complex<double> Impedance(double hz) const override;
    /// Each call applies the constant current that brings the surface to e at its end.
    double HoldPotential(double dt, double e) override;

    /// The peak current of a linear sweep at v (V/s) from far before the formal potential:
    /// 0.4463 nFAC sqrt(nFvD / RT) of the form present in the bulk, in amperes.
    double RandlesSevcikCurrent(double v) const;
    /// Entries the current is summed over (steps, or old steps merged into blocks).
    std::size_t Entries() const { return m_steps.size(); }

private:
    /// The semi-integral of the current that the surface concentrations at e stand for
    /// (C/s^1/2): nFA sqrt(D) (C*R - CR(0)).
    double SemiIntegral(double e) const;
    /// Merges old steps into blocks short against their age, so that the sums stay short.
    void Compact();
    /// Current control: starts it from the bulk when the cell was under potential control.
    void BeginCurrentControl();
    /// The semi-integral of the current applied under current control at the time `at`.
    double CurrentSemiIntegral(double at) const;
    void AddCurrentStep(double di);
    /// The Nernst potential for a semi-integral of the current.
    double PotentialOf(double semiIntegral) const;

    // A potential step applied at time t (the centre of a merged block) that changed the
    // semi-integral by dm.
    struct Step
    {
        double t;
        double dm;
        double first; // first and last step time of a block
        double last;
        double weight; // sum of |dm| of a block
    };

    /// Merges the steps of a list whose sums are taken at `now`.
    static void Compact(std::vector<Step>& steps, double now, std::size_t& compactAt);

    double m_nf;    // n F / RT (1/V)
    double m_scale; // nFA sqrt(D) (C/s^1/2 per mol/cm3)
    double m_e0;
    double m_rs;          // solution resistance (ohm)
    double m_doubleLayer; // double-layer capacitance (F)
    double m_transfer;    // charge-transfer resistance at E0 over 2 (ohm)
    double m_concR;       // mol/cm3
    double m_concO;
    double m_time = 0; // seconds the cell has been advanced
    bool m_on = false;
    double m_e = 0; // potential of the last step
    double m_m = 0; // semi-integral at m_e
    std::vector<Step> m_steps;
    std::size_t m_compactAt = 1024;

    // Current control: the changes of the applied current (dm is the change in amperes), the
    // time under current control and the current applied now.
    bool m_currentControl = false;
    std::vector<Step> m_currentSteps;
    double m_currentTime = 0;
    double m_current = 0;
    std::size_t m_currentCompactAt = 1024;
    // The charge on the double layer past a transition time (C): positive while the reduced
    // form is used up at the surface, negative while the oxidised one is.
    double m_layerCharge = 0;
};

} // namespace ecinst
