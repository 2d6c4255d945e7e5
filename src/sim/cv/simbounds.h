// The bounds of the simulation settings as the simulation dialogs take them, and the check of a
// whole set of settings against them. The dialogs exchange their edits with these fields; the
// check holds to them what a simulation file, a data file or a tool brings, so that nothing is
// read, simulated or fitted that the dialog of its field would refuse.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CSimDlg;

namespace simbounds {

using Kind = plat::FieldBounds::Kind;

/// A field of the simulation dialogs: its label and what its edit takes.
struct Field
{
    const char* label; ///< the dialog's label, accelerator and dot leader included
    plat::FieldBounds bounds;
};

// Cyclic Voltammetry Simulator Parameters (Exp Param).
inline constexpr Field kSweepSegments{ "S&weep Segments ..........", { Kind::Integer, 1, 1000000 } };
inline constexpr Field kHighE{ "&High E (V) .....................", { Kind::Real, -10, 10 } };
inline constexpr Field kInitE{ "&Init E (V) ........................", { Kind::Real, -10, 10 } };
inline constexpr Field kLowE{ "&Low E (V) ......................", { Kind::Real, -10, 10 } };
inline constexpr Field kSampleInterval{ "Sa&mple Interval (V) ........", { Kind::Real, 0.001, 0.05 } };
inline constexpr Field kScanRate{ "Scan &Rate (V/s) ...........", { Kind::Real, 1e-6, 1e7 } };
inline constexpr Field kScanPolarity{ "Initial Scan &Polarity........", { Kind::ListIndex, 0, 1 } };
// Simulation Variables.
inline constexpr Field kArea{ "Electrode &Area (cm2)........", { Kind::AnyReal } };
inline constexpr Field kCapacitance{ "&Capacitance (uF)..............", { Kind::AnyReal } };
inline constexpr Field kResistance{ "&Resistance (ohm)...........", { Kind::AnyReal } };
inline constexpr Field kTemperature{ "&Temperature (Deg C).......", { Kind::Real, -273, 1000 } };
// Digital Simulation.
inline constexpr Field kConcRange{ "Conc Range:", { Kind::Real, 0.001, 100000 } };
inline constexpr Field kDistRange{ "Dist Range:", { Kind::Real, 0.001, 10 } };
inline constexpr Field kDelay{ "Time Delay Loop (usec):", { Kind::Integer, 0, 2000000000 } };
// Potentials and Rate Constants, per equation (the labels name both kinds of equation).
inline constexpr Field kRateConstant{ "ko or kf", { Kind::AnyReal } };
inline constexpr Field kPotentialOrBackward{ "Eo or kb", { Kind::AnyReal } };
inline constexpr Field kAlpha{ "alpha", { Kind::Real, 0, 1 } };
// Concentration and Diffusion Coefficients; Surface Concentration.
inline constexpr Field kConc{ "Conc/M", { Kind::Real, 0, 10 } };
inline constexpr Field kDiffusion{ "D/(cm2/s)", { Kind::Real, 0, 0.001 } };
inline constexpr Field kSurfaceConc{ "Conc/(mol/cm2)", { Kind::Real, 0, 1 } };

/// What a set of settings is checked for.
enum class Use {
    File,       ///< the values a simulation file holds, as Read takes them
    Simulation, ///< everything a simulation computes or draws with
    Fit         ///< what a CV fit takes: a simulation's values but the sweep's step and drawing
};

/// A field whose value its dialog would refuse.
struct Refusal
{
    std::string field;   ///< its name as the dialog labels it, with the equation or species
    double value = 0.0;  ///< the value held
    std::string message; ///< the dialog's message: "Enter a number between -10 and 10."
};

/// Nonzero when every field of `use` holds a value its dialog takes; otherwise 0 with the first
/// field that does not, in the order of the dialogs.
int CheckSettings(const CSimDlg& s, Use use, Refusal& refusal);

/// "Scan Rate (V/s) in M.sim is 0.\nEnter a number between 1e-06 and 1e+07."; without a file
/// name the settings are the document's and the text says "Scan Rate (V/s) is 0.".
std::string RefusalText(const Refusal& refusal, const std::string& fileName);

/// A label without its accelerator and dot leader: "Scan Rate (V/s)".
std::string FieldName(const char* label);

} // namespace simbounds
