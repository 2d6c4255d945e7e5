// ecctl params: normalises a parameter-exchange record for a technique, starting from a new
// document's defaults of the technique, as the macro run command and Setup > Parameters do, and
// prints the record and the boxes shown.
#include "params.h"

#include "commands.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "ecctl.h"
#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "rundoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace ecctl {

// Turns --tech, --set and --second arguments into a parameter record, normalises it with or
// without the technique's dialog, and reports the outcome as JSON. RunParams goes through
// DocumentRecordFromArgs, which fills the record with a new document's defaults, and then
// RecordFromArgs, which lays the technique and the settings over them and makes current ranges and
// their list indexes agree. Normalising comes last, with a ScriptedUi collecting the boxes.
// NormaliseAsDialog is the other way to normalise: SetValueTexts supplies the texts it types, and
// SetMemberNames with ReplacedValues tells which given values were changed.
bool ParseTechniqueArgument(const std::string& text, CTechInfo& info)
{
    info.m_strAbbrev = text;
    if (info.ParseKeyword())
        return true;
    long id = 0;
    if (!ReadNumber(text, id) || id < 0 || id > 46)
        return false;
    // A technique that has a name but whose name is no keyword of it.
    CTechInfo named;
    named.m_iTechnique = static_cast<int>(id);
    named.LoadNames();
    CTechInfo keyword;
    keyword.m_strAbbrev = named.m_strAbbrev;
    // A number is refused when the technique has no name, or when its name read as a keyword gives
    // the same identifier, so such a technique has to be given by keyword.
    if (named.m_strAbbrev.empty() || (keyword.ParseKeyword() && keyword.m_iTechnique == id))
        return false;
    info.m_iTechnique = static_cast<int>(id);
    // A bare number carries no polarographic or stripping variant, so both flags are cleared here
    // and not left as the failed ParseKeyword had them.
    info.m_iPolarographic = 0;
    info.m_iStripping = 0;
    return true;
}

namespace {

// A sensitivity and its list index name one current range; the parameter dialogs take the index
// and give the value from it. A value set alone picks the range that holds it, as the macro
// language's sensitivity does; an index set alone gives its value; both set must name one range.
bool CoupleSensitivity(const std::vector<std::string>& named,
                       const char* valueName,
                       const char* indexName,
                       float& value,
                       int& index,
                       int technique,
                       std::string& error)
{
    const auto set = [&named](const char* name) { return std::find(named.begin(), named.end(), name) != named.end(); };
    const bool valueSet = set(valueName);
    const bool indexSet = set(indexName);
    float ofIndex = 0.0f;
    // SMPL has a list of its own and CC selects a variant of the common one. The lookup runs even
    // when no index was set, but its outcome counts only if one was.
    const bool listed = technique == tech::SMPL ? CParam19F::SamplingSensitivityOfIndex(index, ofIndex)
                                                : CParam19F::SensitivityOfIndex(index, technique == tech::CC, ofIndex);
    if (indexSet && !listed) {
        error = std::string(indexName) + "=" + std::to_string(index) + " names no current range";
        return false;
    }
    if (valueSet) {
        // Snapping works on a copy, so value keeps the number as given while range becomes the
        // list entry that holds it. An index still at -1 afterwards means that no range holds the
        // value.
        int snapped = -1;
        float range = value;
        CParam19F::SnapSensitivityValue(technique, snapped, range);
        if (snapped < 0) {
            error = std::string(valueName) + "=" + plat::FormatPlain("%g", static_cast<double>(value))
                + " is below the smallest current range (1e-12 A/V)";
            return false;
        }
        // The index is compared with the snapped range, not with the raw value, so a value between
        // two entries still passes when it snaps to the range the index names.
        if (indexSet && ofIndex != range) {
            error = std::string(valueName) + " and " + indexName + " name different current ranges";
            return false;
        }
        if (!indexSet)
            index = snapped;
    } else if (indexSet) {
        value = ofIndex;
    }
    // With neither member set, both keep what the record held, and an index outside the list is
    // not reported.
    return true;
}

// Makes the sensitivities of the record and their list indexes agree after the --set values
// named (member names); false with the reason in error when they cannot.
bool CoupleSensitivities(CParam19F& record, const std::vector<std::string>& named, std::string& error)
{
    // The second channel's list is the standard one whatever the technique.
    return CoupleSensitivity(
               named, "m_fSens", "m_iSensIndex", record.m_fSens, record.m_iSensIndex, record.m_iTechnique, error)
        && CoupleSensitivity(named, "m_fSens2", "m_iSensIndex2", record.m_fSens2, record.m_iSensIndex2, -1, error);
}

} // namespace

bool RecordFromArgs(const std::vector<std::string>& args,
                    CParam19F& record,
                    std::vector<std::string>& rest,
                    std::string& error)
{
    bool haveTech = false;
    // Settings are held back until the arguments have been read, so --tech and --set may come in
    // either order.
    std::vector<std::string> settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked before the args[++i] below, which would otherwise read past the end.
        if ((a == "--tech" || a == "--set") && i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        if (a == "--tech") {
            CTechInfo info;
            if (!ParseTechniqueArgument(args[++i], info)) {
                error = "unknown technique keyword '" + args[i] + "'";
                return false;
            }
            record.m_iTechnique = info.m_iTechnique;
            haveTech = true;
        } else if (a == "--set") {
            settings.push_back(args[++i]);
        } else if (a == "--second") {
            record.m_bSecondElectrode = 1;
        } else {
            // Left for the caller to judge; RunParams treats leftovers as an error.
            rest.push_back(a);
        }
    }
    if (!haveTech) {
        error = "--tech KEYWORD is needed";
        return false;
    }
    // After the technique, so that --set m_iTechnique=... wins.
    std::vector<std::string> named;
    for (const std::string& list : settings) {
        const bool read = ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            if (!AssignRecordField(record, name, value, error))
                return false;
            // The table's own name is stored with any [index] cut off, since CoupleSensitivities
            // looks for bare member names. The lookup is dereferenced without a test because
            // AssignRecordField has just accepted the name.
            named.push_back(FindRecordField(name.substr(0, name.find('[')))->name);
            return true;
        });
        if (!read)
            return false;
    }
    // Coupling waits for the last setting, because a value and its index may come in different
    // --set lists and m_iTechnique decides which range list applies.
    return CoupleSensitivities(record, named, error);
}

bool DocumentRecordFromArgs(const std::vector<std::string>& args,
                            CParam19F& record,
                            std::vector<std::string>& rest,
                            std::string& error)
{
    // A technique that is not known is RecordFromArgs's to refuse.
    CTechInfo info;
    // The defaults go in first and RecordFromArgs runs over them, so a setting wins over a
    // default. The document lives just long enough to copy its values into the record.
    if (FindTechnique(args, info)) {
        const std::unique_ptr<CEcDoc> doc = NewTechniqueDocument(info);
        doc->ClampScanRate();
        doc->CopyToParamRecord(record);
    }
    return RecordFromArgs(args, record, rest, error);
}

// Items are handed over as they are read, so those before a bad one stay assigned when the call
// returns false. The split is at the first '=', so a value can hold '=' but no comma.
bool ForEachSetting(const std::string& list,
                    std::string& error,
                    const std::function<bool(const std::string& name, const std::string& value)>& assign)
{
    std::size_t start = 0;
    // The last item ends at the list's size, and start then moves one past that, which ends the
    // loop. For a=1,b=2 start runs 0, 4, 8 against a size of 7.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        // Empty items are passed over, so an empty list, a doubled comma and a trailing comma are
        // all accepted.
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            error = "'" + item + "' is not Name=Value";
            return false;
        }
        if (!assign(item.substr(0, eq), item.substr(eq + 1)))
            return false;
    }
    return true;
}

nlohmann::json RecordJson(CParam19F& record)
{
    nlohmann::json out = nlohmann::json::object();
    for (const RecordField& f : RecordFields()) {
        nlohmann::json values = nlohmann::json::array();
        for (int i = 0; i < f.count; ++i) {
            if (f.kind == RecordFieldKind::Int)
                values.push_back(f.Ints(record)[i]);
            else
                values.push_back(Float(f.Floats(record)[i]));
        }
        out[f.name] = f.count == 1 ? values[0] : values;
    }
    return out;
}

std::string MacroFileRefusal(const plat::ScriptedUi& ui)
{
    const std::string box = ui.Boxes().empty() ? std::string() : ui.Boxes().back().text;
    // The comparison is with the whole text, so a change of wording in the reader's open-failure
    // box would turn that box into a refusal.
    return box == "Can not open file for read." ? std::string() : box;
}

nlohmann::json BoxesJson(const plat::ScriptedUi& ui)
{
    nlohmann::json boxes = nlohmann::json::array();
    for (const auto& box : ui.Boxes())
        boxes.push_back({ { "caption", box.caption }, { "text", box.text } });
    return boxes;
}

namespace {

// Reads the number at the start of text and ignores what follows it; false when there is none.
// Narrowing to float gives the value the precision of the record's members, so callers can compare
// with ==.
bool ReadFloatText(const std::string& text, float& value)
{
    const char* end = nullptr;
    const double v = plat::ParseDouble(text.c_str(), &end);
    if (end == text.c_str())
        return false;
    value = static_cast<float>(v);
    return true;
}

// Types each value of typed into the edit whose member holds it when the edit's six digits do
// not give it back, as a user types a value of more digits than the dialog shows.
void TypeLongValues(plat::Dialog& dialog, plat::DialogDriver& driver, const std::vector<std::string>& typed)
{
    for (const plat::Dialog::ExchangedMember& m : dialog.ExchangedMembers()) {
        if (!m.f)
            continue;
        float shown = 0;
        // Nothing needs typing when the shown text reads back to the same float. A value of
        // 0.1234567 shown as 0.123457 does not, so its original text is looked for below.
        if (ReadFloatText(dialog.GetText(m.id), shown) && shown == *m.f)
            continue;
        for (const std::string& text : typed) {
            float value = 0;
            // Texts are matched by value, not by member name, and the first that gives exactly
            // this float is typed. Without a match the edit keeps its rounded text.
            if (ReadFloatText(text, value) && value == *m.f) {
                driver.Set(m.id, text);
                break;
            }
        }
    }
}

} // namespace

// Installing ui with SetUi is left to the caller. The handler set here answers the dialog while
// EditParameters runs, and a refusal it notes counts even if EditParameters reports success.
bool NormaliseAsDialog(CParam19F& record, plat::ScriptedUi& ui, std::string& refusal, const std::vector<std::string>& typed)
{
    refusal.clear();
    if (!record.OpensDialog()) {
        record.ValidateAndAdjust();
        return true;
    }
    ui.OnDialog([&](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        // Has to come between Open and Ok: the edits must already show the record's values, and Ok
        // hands their texts to the dialog's checks.
        TypeLongValues(dialog, driver, typed);
        driver.Ok();
        if (driver.Ended())
            return driver.Result();
        // The dialog stays open on the first value it refuses, the focus on it; its box says why.
        const int index = dialog.IndexOf(dialog.FocusId());
        const std::string field =
            index >= 0 ? plat::DialogDriver::NormalizeLabel(dialog.Controls()[static_cast<std::size_t>(index)].label)
                       : std::string("a value");
        refusal = field + ": " + (ui.Boxes().empty() ? std::string("refused") : OneLine(ui.Boxes().back().text));
        return plat::kIdCancel;
    });
    // Taken so that a refusal or a cancel can put the whole record back, whatever the edit had
    // already changed.
    const CParam19F before = record;
    const int taken = record.EditParameters();
    // The handler holds references to locals and parameters of this call, so it must be removed
    // before returning.
    ui.OnDialog(nullptr);
    if (!taken || !refusal.empty()) {
        record = before;
        if (refusal.empty())
            refusal = "the parameter dialog was cancelled";
        return false;
    }
    return true;
}

std::vector<std::string> SetValueTexts(const std::vector<std::string>& args)
{
    std::vector<std::string> texts;
    // The bound leaves room for args[++i], so a --set at the very end is ignored here;
    // RecordFromArgs is what reports it.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--set")
            continue;
        std::stringstream list(args[++i]);
        std::string item;
        while (std::getline(list, item, ','))
            if (const std::size_t eq = item.find('='); eq != std::string::npos)
                texts.push_back(item.substr(eq + 1));
    }
    return texts;
}

std::vector<std::string> SetMemberNames(const std::vector<std::string>& args)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--set")
            continue;
        std::stringstream list(args[++i]);
        std::string item;
        while (std::getline(list, item, ',')) {
            std::string name = item.substr(0, item.find('='));
            std::string index;
            if (const std::size_t bracket = name.find('['); bracket != std::string::npos) {
                // Read before the erase, which cuts name at the bracket: m_fName[2] gives the
                // index [2] and the name m_fName.
                index = name.substr(bracket);
                name.erase(bracket);
            }
            // Unknown names are dropped. The table's spelling plus the index is the form
            // ReplacedValues builds, so the two can be compared as text.
            if (const RecordField* f = FindRecordField(name))
                names.push_back(f->name + index);
        }
    }
    return names;
}

nlohmann::json ReplacedValues(const CParam19F& set, const CParam19F& used, const std::vector<std::string>& names)
{
    nlohmann::json messages = nlohmann::json::array();
    // Copies, because the parameters are const and the field accessors need a record they could
    // write to.
    CParam19F a = set;
    CParam19F b = used;
    for (const RecordField& f : RecordFields()) {
        for (int i = 0; i < f.count; ++i) {
            const std::string name = f.count == 1 ? f.name : std::string(f.name) + "[" + std::to_string(i) + "]";
            // Changes to members that were not named are left out. Messages follow the order of
            // the field table, and a member named twice gives one message.
            if (std::find(names.begin(), names.end(), name) == names.end())
                continue;
            nlohmann::json from;
            nlohmann::json to;
            if (f.kind == RecordFieldKind::Int) {
                if (f.Ints(a)[i] == f.Ints(b)[i])
                    continue;
                from = f.Ints(a)[i];
                to = f.Ints(b)[i];
            } else {
                const float x = f.Floats(a)[i];
                const float y = f.Floats(b)[i];
                // NaN is unequal to itself, so without the second test a member that is NaN both
                // before and after would be reported as replaced.
                if (x == y || (std::isnan(x) && std::isnan(y)))
                    continue;
                from = Float(x);
                to = Float(y);
            }
            messages.push_back({ { "caption", "Adjusted" },
                                 { "text", name + " = " + from.dump() + " replaced by " + to.dump() },
                                 { "name", name },
                                 { "set", from },
                                 { "used", to } });
        }
    }
    return messages;
}

} // namespace ecctl

int ecctl::RunParams(const std::vector<std::string>& args)
{
    // The option may stand anywhere on the line; all the arguments then go to the other parser,
    // which has options of its own.
    if (std::find(args.begin(), args.end(), "--record") != args.end())
        return ecctl::RunRecordParams(args);
    CParam19F record;
    std::vector<std::string> rest;
    std::string error;
    if (!ecctl::DocumentRecordFromArgs(args, record, rest, error))
        return ecctl::Fail(error);
    if (!rest.empty())
        return ecctl::Fail("unexpected argument '" + rest.front() + "'");
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The segment step runs first so that validation sees its result. ui is installed just around
    // these two calls, which puts their boxes under warnings, and is removed before it goes out of
    // scope.
    record.TakeSegmentsAsCycles();
    record.ValidateAndAdjust();
    plat::SetUi(nullptr);
    ecctl::Print({ { "record", ecctl::RecordJson(record) }, { "warnings", ecctl::BoxesJson(ui) } });
    return 0;
}
