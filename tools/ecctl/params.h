// What ecctl params and ecctl dialog share: the record from the command line and as JSON.
#pragma once

#include "datafile/CTechInfo.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl {

/// The technique of a --tech value into info: a keyword (letter case ignored), or the identifier
/// of a technique that has no keyword ("40", the displacement transducer). False for anything
/// else.
bool ParseTechniqueArgument(const std::string& text, CTechInfo& info);

/// Reads "--tech KEYWORD" and "--set Name=Value,..." (and "--second") from args into the
/// record; the other arguments are left in rest. A current range set by its value alone takes
/// the list index of the range that holds it, one set by its index alone takes its value. False
/// with the reason in error (a value below every range, an index of none, the two set to
/// different ranges).
bool RecordFromArgs(const std::vector<std::string>& args,
                    CParam19F& record,
                    std::vector<std::string>& rest,
                    std::string& error);

/// RecordFromArgs on the record that Setup > Parameters opens on a new document of the --tech
/// technique: the document's defaults of the technique, as a run and a macro start from them.
bool DocumentRecordFromArgs(const std::vector<std::string>& args,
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

/// What a macro reader said of a file it refused for what it holds ("PATH holds a zero byte at
/// byte 8: it is no macro text."): the text of the last box, unless that says the file did not
/// open. Empty when no such box was shown.
std::string MacroFileRefusal(const plat::ScriptedUi& ui);

/// Normalises the record as Setup > Parameters answered at once with OK does: the technique's
/// dialog checks every value against its bounds, copies them back and the record normalises
/// them (ValidateAndAdjust); a technique without a dialog in this build is only normalised.
/// False when the dialog refuses a value: refusal then holds the field and the dialog's
/// message, and the record is as it was. A value of typed (a text as given to --set) that the
/// dialog's six digits would round is typed into its edit whole, as a user types it.
bool NormaliseAsDialog(CParam19F& record,
                       plat::ScriptedUi& ui,
                       std::string& refusal,
                       const std::vector<std::string>& typed = {});

/// The value texts of the "--set Name=Value,..." arguments, in order.
std::vector<std::string> SetValueTexts(const std::vector<std::string>& args);

/// The members that the "--set Name=Value,..." arguments name, as "m_fName" or "m_fName[i]".
std::vector<std::string> SetMemberNames(const std::vector<std::string>& args);

/// One message per member of names whose value differs between set (as given) and used (as
/// normalised): caption "Adjusted", text "NAME = SET replaced by USED", and the three parts.
nlohmann::json ReplacedValues(const CParam19F& set, const CParam19F& used, const std::vector<std::string>& names);

} // namespace ecctl
