// ecctl params --record and ecctl dialog --record: a series-variant parameter record made new
// for a technique, the --set fields and the --system settings applied, then normalised (or its
// sensitivities snapped), or edited through its technique's dialog driven by a script; prints
// the record, the dialog opened, the result and the boxes shown.
#include "dialog.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "params.h"
#include "datafile/CTechInfo.h"
#include "platform/DialogDriver.h"
#include "technique/variants/records/CParam22DRecord.h"

namespace {

struct RecordArgs
{
    CParam22D record;
    std::string script;
    std::string nested;
    bool snap = false;
};

bool ReadSystem(const std::string& list, std::string& error)
{
    return ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
        int v = 0;
        if (name == "DataLength" && ecctl::ReadInteger(value, 1, 1 << 30, v))
            g_nSystemDataLength = v;
        else if (name == "Baud" && ecctl::ReadInteger(value, 0, 1, v))
            g_iBaud = v;
        else if (name == "DataPointInterval" && ecctl::ReadInteger(value, -1000000, 1000000, v))
            g_iDataPointInterval = v;
        else {
            error = "bad --system setting '" + name + "=" + value
                + "' (DataLength=1.., Baud=0|1, DataPointInterval=N)";
            return false;
        }
        return true;
    });
}

// False with the reason in error; which options are allowed depends on the command.
bool ReadRecordArgs(const ecctl::Args& args, bool dialog, RecordArgs& out, std::string& error)
{
    std::string className;
    bool haveTech = false;
    std::vector<std::string> settings;
    std::vector<std::string> system;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            out.record.m_iTechnique = info.m_iTechnique;
            haveTech = true;
        } else if (a == "--set") {
            settings.push_back(value);
        } else if (a == "--system") {
            system.push_back(value);
        } else {
            (a == "--script" ? out.script : out.nested) = value;
        }
    }
    if (className != "CParam22D") {
        error = className.empty() ? "--record CLASS is needed" : "unknown record class '" + className + "' (CParam22D)";
        return false;
    }
    if (!haveTech) {
        error = "--tech KEYWORD is needed";
        return false;
    }
    const auto fields = records::CParam22DFields();
    for (const std::string& list : settings) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return records::AssignField(fields, &out.record, name, value, error);
            }))
            return false;
    }
    for (const std::string& list : system) {
        if (!ReadSystem(list, error))
            return false;
    }
    return true;
}

nlohmann::json FieldsJson(CParam22D& record)
{
    nlohmann::json out = nlohmann::json::object();
    for (const records::FieldDef& f : records::CParam22DFields()) {
        nlohmann::json values = nlohmann::json::array();
        for (int i = 0; i < f.count; ++i) {
            const records::FieldRef ref{ f.kind, f.offset + 4 * static_cast<std::size_t>(i) };
            values.push_back(f.kind == records::FieldKind::Int ? nlohmann::json(ref.I(&record))
                                                               : ecctl::Float(ref.F(&record)));
        }
        out[f.name] = f.count == 1 ? values[0] : values;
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
    plat::SetUi(&ui);
    if (in.snap) {
        in.record.SnapSensitivity();
        in.record.SnapSensitivity2();
    } else {
        in.record.ValidateAndAdjust();
    }
    plat::SetUi(nullptr);
    Print({ { "record", FieldsJson(in.record) }, { "boxes", BoxesJson(ui) } });
    return 0;
}

int ecctl::DriveRecordDialog(const Args& args, DialogPainter painter)
{
    RecordArgs in;
    std::string error;
    if (!ReadRecordArgs(args, true, in, error))
        return Fail(error);
    nlohmann::json opened = nullptr;
    nlohmann::json nested = nlohmann::json::array();
    int depth = 0;
    plat::ScriptedUi ui;
    ui.OnDialog([&](plat::Dialog& shown) {
        nlohmann::json run = nlohmann::json::object();
        bool unused = false;
        const bool inner = depth > 0;
        ++depth;
        const int result = RunScriptedDialog(shown, inner ? in.nested : in.script, std::string(), painter, ui, run,
                                             unused);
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
    plat::SetUi(&ui);
    const int result = in.record.EditParameters();
    plat::SetUi(nullptr);
    nlohmann::json out = { { "dialog", opened },
                           { "result", result == 1 ? "ok" : "cancel" },
                           { "record", FieldsJson(in.record) },
                           { "boxes", BoxesJson(ui) } };
    if (!nested.empty())
        out["nested"] = nested;
    Print(out);
    return 0;
}
