// What ecctl params and ecctl dialog share: the record from the command line and as JSON.
#pragma once

#include "platform/ui.h"
#include "technique/CParam19F.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl {

/// Reads "--tech KEYWORD" and "--set Name=Value,..." (and "--second") from args into the
/// record; the other arguments are left in rest. False with the reason in error.
bool RecordFromArgs(const std::vector<std::string>& args,
                    CParam19F& record,
                    std::vector<std::string>& rest,
                    std::string& error);

/// Every member of the record by its name; arrays as lists.
nlohmann::json RecordJson(CParam19F& record);

/// The boxes a ScriptedUi was shown, caption and text.
nlohmann::json BoxesJson(const plat::ScriptedUi& ui);

} // namespace ecctl
