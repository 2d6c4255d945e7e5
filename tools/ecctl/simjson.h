// What ecctl sim and ecctl dialog --class CSimDlg share: a CSimDlg's settings by their member
// names, read from JSON or "name=value" lists and printed as JSON.
#pragma once

#include "sim/cv/CSimDlg.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl {

/// Sets the members a JSON object names (arrays as lists from slot 0); the mechanism, when
/// the object names none, is the text of its preset. False with the reason in error.
bool SimFromJson(const nlohmann::json& in, CSimDlg& dlg, std::string& error);

/// Sets one member ("m_initE", "m_k[2]", "m_mechanism") from its text. False with the reason.
bool SetSimMember(CSimDlg& dlg, const std::string& name, const std::string& value, std::string& error);

/// Every settings member of the dialog, arrays whole.
nlohmann::json SimMembersJson(const CSimDlg& dlg);

/// Settings from MECH.json or FILE.sim (by its extension), then the "name=value" lists of sets.
/// False with the reason in error.
bool LoadSimSettings(const std::string& path,
                     const std::vector<std::string>& sets,
                     CSimDlg& dlg,
                     std::string& error);

/// Reads a simulation file as the dialog's Read does, its boxes held back. False with the
/// reason: the box that names a value out of its field's bounds, else what the record lacks.
bool ReadSimFile(CSimDlg& dlg, const std::string& path, std::string& error);

/// True when the settings of `use` hold values their dialogs take; false with the line that
/// names the first field refused (in the file given).
bool CheckSimValues(const CSimDlg& dlg, simbounds::Use use, const std::string& path, std::string& error);

/// ecctl sim cv and ecctl sim doc (simrun.cpp).
int RunSimCv(const std::vector<std::string>& args);
int RunSimDoc(const std::vector<std::string>& args);

} // namespace ecctl
