// The simulated cell behind the virtual instrument's electrodes. A cell knows volts, amperes and
// seconds, never bytes; the instrument state feeds it the applied potential over time.
#pragma once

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
};

/// "resistor", "rc" or "ocp"; nullptr for any other name or a parameter out of reason.
std::unique_ptr<CellModel> MakeCell(const std::string& name, const CellParams& params);

} // namespace ecinst
