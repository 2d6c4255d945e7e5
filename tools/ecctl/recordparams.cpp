// ecctl params --record and ecctl dialog --record: a series-variant parameter record made new
// for a technique, the --set fields and the --system settings applied, then normalised (or its
// sensitivities snapped), or edited through its technique's dialog driven by a script; prints
// the record, the dialog opened, the result, the boxes shown and any key of the record's
// bindings that its dialog has no member for.
#include "datafile/CTechInfo.h"
#include "dialog.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "technique/variants/records/RecordClasses.h"

namespace {

// Builds a parameter record of a named class from the arguments, has it normalised, snapped or
// edited, and prints its fields as JSON. Both commands start with ReadRecordArgs, which fills a
// RecordArgs with the record it owns, the field table that describes the record's memory, and the
// dialog scripts. ReadSystem writes --system values to process globals, so they are in place
// before the record's own methods run. RunRecordParams then makes one call on the record, while
// DriveRecordDialog has a handler play the scripts during EditParameters. FieldsJson reads the
// result back through the field table.
struct RecordArgs
{
    std::unique_ptr<records::AnyRecord> record;
    std::span<const records::FieldDef> fields;
    std::string script;
    std::string nested;
    bool snap = false;
};

// A failed range check falls through to the last branch, so a known name with a bad value gets the
// same message as an unknown name. Globals assigned before a failure keep their new values.
bool ReadSystem(const std::string& list, std::string& error)
{
    return ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
        int v = 0;
        // A Setup > System data length setting 0..7 (131072 points shifted left by it), or points.
        if (name == "DataLength" && ecctl::ReadInteger(value, 0, 1 << 30, v))
            g_nSystemDataLength = v <= 7 ? 131072 << v : v;
        else if (name == "Baud" && ecctl::ReadInteger(value, 0, 1, v))
            g_iBaud = v;
        else if (name == "DataPointInterval" && ecctl::ReadInteger(value, -1000000, 1000000, v))
            g_iDataPointInterval = v;
        else {
            error = "bad --system setting '" + name + "=" + value + "' (DataLength=1.., Baud=0|1, DataPointInterval=N)";
            return false;
        }
        return true;
    });
}

// False with the reason in error; which options are allowed depends on the command.
bool ReadRecordArgs(const ecctl::Args& args, bool dialog, RecordArgs& out, std::string& error)
{
    std::string className;
    int technique = 0;
    bool haveTech = false;
    // The lists are collected first because assigning them needs the field table of the record
    // class, and --record may come after them.
    std::vector<std::string> settings;
    std::vector<std::string> system;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Handled before the check for a value, as it takes none. For the dialog command it falls
        // through and is refused as unexpected.
        if (!dialog && a == "--snap") {
            out.snap = true;
            continue;
        }
        const bool valued = a == "--record" || a == "--tech" || a == "--set" || a == "--system"
            || (dialog && (a == "--script" || a == "--nested"));
        if (!valued) {
            error = "unexpected argument '" + a + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (a == "--record") {
            className = value;
        } else if (a == "--tech") {
            CTechInfo info;
            info.m_strAbbrev = value;
            if (!info.ParseKeyword()) {
                error = "unknown technique keyword '" + value + "'";
                return false;
            }
            technique = info.m_iTechnique;
            haveTech = true;
        } else if (a == "--set") {
            settings.push_back(value);
        } else if (a == "--system") {
            system.push_back(value);
        } else {
            (a == "--script" ? out.script : out.nested) = value;
        }
    }
    // Without --record the name looked up is empty, and the message then asks for the option
    // instead of listing the known classes.
    const records::RecordClass* recordClass = records::FindRecordClass(className);
    if (!recordClass) {
        std::string known;
        for (const records::RecordClass& c : records::RecordClasses())
            known += (known.empty() ? "" : "|") + std::string(c.name);
        error =
            className.empty() ? "--record CLASS is needed" : "unknown record class '" + className + "' (" + known + ")";
        return false;
    }
    // Snapping reads no technique but chronocoulometry's; a new record's is 0.
    if (!haveTech && !out.snap) {
        error = "--tech KEYWORD is needed";
        return false;
    }
    out.record = recordClass->make();
    out.fields = recordClass->fields();
    // Goes in before the settings, so a --set that names the technique field wins over --tech.
    out.record->Technique() = technique;
    for (const std::string& list : settings) {
        // AssignField writes through a raw pointer to the record, so the field table and the
        // record must come from the same class.
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return records::AssignField(out.fields, out.record->Data(), name, value, error);
            }))
            return false;
    }
    for (const std::string& list : system) {
        if (!ReadSystem(list, error))
            return false;
    }
    return true;
}

nlohmann::json FieldsJson(const RecordArgs& in)
{
    nlohmann::json out = nlohmann::json::object();
    void* record = in.record->Data();
    for (const records::FieldDef& f : in.fields) {
        // The distance in bytes from one element to the next. Ints and floats take 4, so element 2
        // of a float array at offset 40 is read at 48.
        const std::size_t size = f.kind == records::FieldKind::Text ? sizeof(std::string) : 4;
        const auto element = [&](int i) {
            const records::FieldRef ref{ f.kind, f.offset + size * static_cast<std::size_t>(i) };
            switch (f.kind) {
            case records::FieldKind::Int:
                return nlohmann::json(ref.I(record));
            case records::FieldKind::Float:
                return nlohmann::json(ecctl::Float(ref.F(record)));
            case records::FieldKind::Text:
                break;
            }
            return nlohmann::json(ref.S(record));
        };
        // An array numbered from [1] or [2] keeps its numbers as positions, null before them; a
        // table is an array of its rows.
        nlohmann::json values = nlohmann::json::array();
        // With first 1 and three elements the list is null, a, b, c, so position 1 holds the
        // element numbered 1.
        for (int i = 0; i < f.first; ++i)
            values.push_back(nullptr);
        // Cells are stored row by row: with a width of 4, row 1 and column 2 is element 6.
        if (f.width > 0) {
            for (int row = 0; row < f.count / f.width; ++row) {
                nlohmann::json cells = nlohmann::json::array();
                for (int c = 0; c < f.width; ++c)
                    cells.push_back(element(row * f.width + c));
                values.push_back(cells);
            }
        } else {
            for (int i = 0; i < f.count; ++i)
                values.push_back(element(i));
        }
        // A lone element numbered from 0 is written bare. Numbered from 1 it stays in a list,
        // which keeps its position.
        out[f.name] = f.count == 1 && f.first == 0 ? values[0] : values;
    }
    return out;
}

} // namespace

int ecctl::RunRecordParams(const Args& args)
{
    RecordArgs in;
    std::string error;
    if (!ReadRecordArgs(args, false, in, error))
        return Fail(error);
    plat::ScriptedUi ui;
    // Installed after the arguments are read, so the boxes and beeps printed come from the
    // record's own step.
    plat::SetUi(&ui);
    if (in.snap)
        in.record->SnapSensitivities();
    else
        in.record->ValidateAndAdjust();
    plat::SetUi(nullptr);
    Print({ { "record", FieldsJson(in) }, { "boxes", BoxesJson(ui) }, { "beeps", ui.Beeps().size() } });
    return 0;
}

int ecctl::DriveRecordDialog(const Args& args, DialogPainter painter)
{
    RecordArgs in;
    std::string error;
    if (!ReadRecordArgs(args, true, in, error))
        return Fail(error);
    // Stays null when EditParameters opens no dialog, which tells that case apart in the output.
    nlohmann::json opened = nullptr;
    nlohmann::json nested = nlohmann::json::array();
    int depth = 0;
    plat::ScriptedUi ui;
    ui.OnDialog([&](plat::Dialog& shown) {
        nlohmann::json run = nlohmann::json::object();
        bool unused = false;
        // A dialog opened while another's script is running finds depth above 0 and takes the
        // nested script, at whatever level. Two dialogs opened one after the other both count as
        // outer, and the later one replaces opened.
        const bool inner = depth > 0;
        ++depth;
        const int result =
            RunScriptedDialog(shown, inner ? in.nested : in.script, std::string(), painter, ui, run, unused);
        --depth;
        run["caption"] = shown.Caption();
        run["resource"] = shown.ResourceId();
        run["result"] = result == plat::kIdCancel ? "cancel" : "ok";
        if (inner)
            nested.push_back(std::move(run));
        else
            opened = std::move(run);
        return result;
    });
    // A key of the record's bindings that its dialog has no member for is listed.
    struct UnboundKeys : records::EditWatch
    {
        // Reports are added as they come, so a key reported twice is listed twice.
        void Unbound(const std::string& className, int key) override
        {
            keys.push_back({ { "dialog", className }, { "key", key } });
        }
        nlohmann::json keys = nlohmann::json::array();
    } unbound;
    // The watch points at a local object, so the earlier one has to be put back before this
    // function returns.
    records::EditWatch* const before = records::SetEditWatch(&unbound);
    plat::SetUi(&ui);
    const int result = in.record->EditParameters();
    plat::SetUi(nullptr);
    records::SetEditWatch(before);
    nlohmann::json out = { { "dialog", opened },
                           { "result", result == 1 ? "ok" : "cancel" },
                           { "record", FieldsJson(in) },
                           { "boxes", BoxesJson(ui) },
                           { "beeps", ui.Beeps().size() } };
    // This key and unbound appear only when they have entries, so a reader must take a missing key
    // as none.
    if (!nested.empty())
        out["nested"] = nested;
    if (!unbound.keys.empty())
        out["unbound"] = unbound.keys;
    Print(out);
    // A cancelled dialog is a result to print, not a failure, so the command still returns 0.
    return 0;
}
