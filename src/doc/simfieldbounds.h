// The bounds of the simulation dialogs' fields, with their labels: the simulation's checks and the
// settings file's reader hold the values they take to them (sim/cv/simbounds.h).
#pragma once

#include "platform/Dialog.h"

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

} // namespace simbounds
