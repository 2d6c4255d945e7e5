// What ecctl params and ecctl dialog share: the record from the command line and as JSON.
#pragma once

#include "platform/ui.h"
#include "technique/CParam19F.h"

#include <functional>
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

/// Calls assign for every "Name=Value" of a comma-separated list; false (error set, by assign
/// where it refused) at the first item that is not Name=Value or that assign refuses.
bool ForEachSetting(const std::string& list,
                    std::string& error,
                    const std::function<bool(const std::string& name, const std::string& value)>& assign);

/// Every member of the record by its name; arrays as lists.
nlohmann::json RecordJson(CParam19F& record);

/// The boxes a ScriptedUi was shown, caption and text.
nlohmann::json BoxesJson(const plat::ScriptedUi& ui);

} // namespace ecctl
