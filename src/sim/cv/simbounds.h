// The bounds of the simulation settings as the simulation dialogs take them, and the check of a
// whole set of settings against them. The dialogs exchange their edits with these fields; the
// check holds to them what a simulation file, a data file or a tool brings, so that nothing is
// read, simulated or fitted that the dialog of its field would refuse.
#pragma once

#include "doc/simfieldbounds.h"
#include "platform/Dialog.h"

#include <string>

class CSimDlg;

namespace simbounds {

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
    std::string text;    ///< that value as its field stores it, in the shortest text that reads back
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
