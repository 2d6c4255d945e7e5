// The probe dialogs' rows share these: members and process-wide positioner values by name, set
// from --set and --state lists and printed after the dialog.
#pragma once

#include "dialogclasses.h"

#include <functional>
#include <string>

namespace ecctl::probe {

using Table = Members;

/// The stepper and piezo positions, zeros and motor settings the probe dialogs share.
Table PositionerTable();
/// Assigns the --set lists to members and the --state lists to state; false with the reason in
/// error (naming className for an unknown member).
bool AssignLists(
    const ClassArgs& a, const Table& members, const Table& state, const std::string& className, std::string& error);

/// Assigns the --state lists to state; each row calls it before it builds its dialog, whose
/// constructor reads the positioner state. False with the reason in error.
bool AssignStateFirst(const ClassArgs& a, const Table& state, std::string& error);

/// A probe dialog's row, its state assigned already (AssignStateFirst): --set assigned to members,
/// the port of --port opened, the dialog shown; after it, its members, what extra adds and the
/// state printed.
int ShowProbeDialog(const std::string& className,
                    const Table& members,
                    const Table& state,
                    const ClassArgs& a,
                    DialogPainter painter,
                    const std::function<int()>& doModal,
                    const std::function<void(nlohmann::json&)>& extra = {});

} // namespace ecctl::probe
