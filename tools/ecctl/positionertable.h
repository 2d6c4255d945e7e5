// The probe dialogs' rows share these: members and process-wide positioner values by name, set
// from --set and --state lists and printed after the dialog.
#pragma once

#include "dialogclasses.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl::probe {

using Ref = std::variant<int*, float*, double*, std::string*>;
using Table = std::vector<std::pair<std::string, Ref>>;

template <class T>
void AddArray(Table& t, const std::string& name, T* first, int count)
{
    for (int k = 0; k < count; ++k)
        t.emplace_back(name + "[" + std::to_string(k) + "]", first + k);
}

/// Every value by name, floats as ecctl prints them.
nlohmann::json TableJson(const Table& table);
/// The stepper and piezo positions, zeros and motor settings the probe dialogs share.
Table PositionerTable();
/// Assigns the --set lists to members and the --state lists to state; false with the reason in
/// error (naming className for an unknown member).
bool AssignLists(
    const ClassArgs& a, const Table& members, const Table& state, const std::string& className, std::string& error);
/// The port of --port (1 without one) opened for the dialog's link.
void OpenClassPort(const ClassArgs& a);

} // namespace ecctl::probe
