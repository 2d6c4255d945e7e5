// The simulated cell behind the virtual instrument's electrodes. A cell knows volts, amperes and
// seconds, never bytes; the instrument state feeds it the applied potential over time.
#pragma once

#include <complex>
#include <memory>
#include <string>

namespace ecinst {

/// Parameters of the cell models (ohms, farads, volts); each model uses the ones it needs.
struct CellParams
{
    double r = 1000.0; ///< resistor; the parallel (charge-transfer) resistance of the RC cell; the
                       ///< internal resistance of the open-circuit cell
    double rs = 100.0; ///< series (solution) resistance of the RC cell
    double c = 1e-6;   ///< parallel capacitance of the RC cell
    double ocp = 0.0;  ///< open-circuit potential of the open-circuit cell
    // The redox couple O + n e- = R of the redox cell.
    double e0 = 0.2;         ///< formal potential (V)
    int n = 1;               ///< electrons transferred
    double area = 0.0707;    ///< electrode area (cm2)
    double diffusion = 1e-5; ///< diffusion coefficient of both forms (cm2/s)
    double concR = 0.1;      ///< bulk concentration of the reduced form (mM)
    double concO = 0.0;      ///< bulk concentration of the oxidised form (mM)
};

/// Currents are in amperes, positive when they flow from the working electrode into the cell
/// (anodic); potentials are those of the working electrode against the reference.
class CellModel
{
public:
    virtual ~CellModel() = default;
    virtual const char* Name() const = 0;

    /// Moves the cell dt seconds on, the working electrode held at e when the cell is on and left
    /// open when it is off.
    virtual void Advance(double dt, double e, bool cellOn) = 0;
    /// The current that flows now at the applied potential e (0 with the cell off).
    virtual double Current(double e, bool cellOn) const = 0;
    /// The potential the working electrode takes while no current flows.
    virtual double RestPotential() const = 0;
    /// The mean current over the last `span` seconds through which the cell has been advanced,
    /// the electrode held at e at their end: what a converter summing over that time reads.
    virtual double MeanCurrent(double e, bool cellOn, double span) const
    {
        (void)span;
        return Current(e, cellOn);
    }
    /// The resistance between the working and the reference electrode that a current interrupt
    /// reveals (ohms).
    virtual double SeriesResistance() const { return 0.0; }

    // Current control (a galvanostat). The first call after a potential-controlled Advance starts
    // from the state that left; a later Advance returns the cell to potential control.
    /// Moves the cell dt seconds on with the current `amps` (anodic positive) forced through it;
    /// returns the working electrode's potential at the end. By default the rest potential plus
    /// the drop over the series resistance.
    virtual double DriveCurrent(double dt, double amps)
    {
        (void)dt;
        return RestPotential() + amps * SeriesResistance();
    }
    /// Under current control, the potential held at e for dt seconds (the galvanostat's potential
    /// hold); returns the mean current of that time.
    virtual double HoldPotential(double dt, double e)
    {
        Advance(dt, e, true);
        return MeanCurrent(e, true, dt);
    }
    /// The complex impedance (ohms) the cell shows to a small sine of hz around its working
    /// point; a cell without a model of its own shows an open circuit.
    virtual std::complex<double> Impedance(double hz) const
    {
        (void)hz;
        return { 1e12, 0.0 };
    }
    /// The admittance (siemens) the cell shows to a small sine of hz around the potential e; by
    /// default that of its impedance, whatever the potential.
    virtual std::complex<double> Admittance(double e, double hz) const
    {
        (void)e;
        return 1.0 / Impedance(hz);
    }
};

/// Why the cell of this name cannot be made: its first parameter out of range, by its option and
/// value ("--conc-r -1 is out of range (mM from 0 up)"), or an unknown name; empty when it can.
std::string CellRefusal(const std::string& name, const CellParams& params);
/// "resistor", "rc", "ocp" or "redox"; nullptr for any other name or a parameter out of range
/// (CellRefusal says which).
std::unique_ptr<CellModel> MakeCell(const std::string& name, const CellParams& params);

} // namespace ecinst
