// ecctl dialog --class: a per-series technique dialog opened as its record opens it (its
// constructor values, then the --set members), driven by a script through the headless driver
// and printed: every control's state, the members as the record would read them back, the boxes
// shown, or the message and the field that kept the dialog open. A dialog that a button opens
// (the impedance dialogs' "Manual") is driven by the --nested script and printed under
// "nested", one entry per opening. "ecrender dialog --class ... --png" draws the opened dialog
// first. The classes of the class table (dialogclasses.h) are opened by their rows and printed
// alike.
#include "technique/variants/VariantDialog.h"

#include "dialog.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/pump.h"
#include "rundoc.h"

#include <cmath>
#include <map>

namespace {

using variants::VariantDialog;

// "m_fElectrodeE[3]" is element 3 of m_fElectrodeE; a plain name is element -1.
bool ReadMemberName(const std::string& text, std::string& name, int& index)
{
    index = -1;
    name = text;
    const auto open = text.find('[');
    if (open == std::string::npos)
        return true;
    if (text.back() != ']' || open + 2 > text.size() - 1)
        return false;
    name = text.substr(0, open);
    return ecctl::ReadInteger(text.substr(open + 1, text.size() - open - 2), 0, 1000, index);
}

bool AssignVariantMember(VariantDialog& dialog, const std::string& field, const std::string& text, std::string& error)
{
    std::string name;
    int index = -1;
    double value = 0;
    if (!ReadMemberName(field, name, index)) {
        error = "'" + field + "' is not a member name";
        return false;
    }
    const int at = dialog.Model().IndexOf(name, index);
    if (at < 0) {
        error = std::string("no member '") + field + "' in " + dialog.Model().row->name;
        return false;
    }
    const auto& member = dialog.Model().members[static_cast<std::size_t>(at)];
    const bool whole = member.kind != variants::Exch::Float;
    // A member's range is checked before the value is narrowed to it: a whole one holds 32 bits.
    const bool read = ecctl::ReadNumber(text, value);
    const bool fits = whole ? value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0
                            : plat::FitsFloat(value);
    if (!read || !fits) {
        error = "'" + text + "' is not " + (whole ? "an integer" : "a number") + " for " + field;
        return false;
    }
    dialog.Set(static_cast<std::size_t>(at), value);
    return true;
}

// Every control with an id but the closing buttons: what it shows and whether it is enabled.
nlohmann::json ControlStates(plat::DialogDriver& driver)
{
    nlohmann::json out = nlohmann::json::object();
    const auto& controls = driver.GetDialog().Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::Control& c = controls[i];
        if (c.id == plat::kIdStatic || c.id == plat::kIdOk || c.id == plat::kIdCancel || c.id == plat::kIdHelp)
            continue;
        nlohmann::json state = nlohmann::json::object();
        switch (c.kind) {
        case plat::ControlKind::Edit:
        case plat::ControlKind::Static:
            state["text"] = c.text;
            break;
        case plat::ControlKind::Check:
        case plat::ControlKind::Radio:
            state["check"] = c.check;
            break;
        case plat::ControlKind::Combo:
            state["selection"] = c.curSel;
            state["text"] = driver.SelectedText(c.id);
            state["entries"] = c.entries;
            break;
        default:
            break;
        }
        state["enabled"] = c.enabled;
        if (!c.visible)
            state["visible"] = false;
        out[driver.Describe(static_cast<int>(i))] = state;
    }
    return out;
}

// The members by name, array members as lists in element order.
nlohmann::json VariantMembersJson(const VariantDialog& dialog)
{
    nlohmann::json out = nlohmann::json::object();
    std::map<std::string, std::map<int, nlohmann::json>> arrays;
    const auto& members = dialog.Model().members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const double v = dialog.Get(i);
        const nlohmann::json value =
            members[i].kind == variants::Exch::Float ? ecctl::Float(v) : nlohmann::json(static_cast<long>(v));
        if (members[i].index < 0)
            out[members[i].name] = value;
        else
            arrays[members[i].name][members[i].index] = value;
    }
    for (const auto& [name, elements] : arrays) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [index, value] : elements)
            list.push_back(value);
        out[name] = list;
    }
    return out;
}

} // namespace

int ecctl::DriveVariantDialog(const Args& args, DialogPainter painter)
{
    std::string className;
    ClassArgs a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "--class" || arg == "--set" || arg == "--script" || arg == "--nested"
            || arg == "--png" || arg == "--sim" || arg == "--port" || arg == "--state" || arg == "--after"
            || arg == "--ticks" || arg == "--file";
        if (!valued)
            return Fail("unexpected argument '" + arg + "'");
        if (i + 1 >= args.size())
            return Fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--class") {
            className = value;
        } else if (arg == "--set") {
            a.settings.push_back(value);
        } else if (arg == "--state") {
            a.state.push_back(value);
        } else if (arg == "--nested") {
            a.nested = value;
        } else if (arg == "--sim") {
            a.file = value;
        } else if (arg == "--file") {
            a.fileAnswers.push_back(value);
        } else if (arg == "--port") {
            if (!ReadPort(value, a.port))
                return Fail("--port needs a port number 1..99");
        } else if (arg == "--after") {
            if (!ParseInt(value, a.afterMs) || a.afterMs < 0 || i + 1 >= args.size())
                return Fail("--after needs milliseconds and a script");
            a.afterScript = args[++i];
        } else if (arg == "--ticks") {
            if (!ParseInt(value, a.ticks) || a.ticks < 0 || a.ticks > 100000)
                return Fail("--ticks needs a count 0..100000");
        } else {
            (arg == "--script" ? a.script : a.png) = value;
        }
    }
    if (className.empty())
        return Fail("--class CLASS is needed");
    if (!a.fileAnswers.empty() && className != "CMacro")
        return Fail("--file answers the macro editor's Read and Save: it is for --class CMacro");
    if (const int refused = RefuseOutputOverInput(a.png, { a.file }))
        return refused;
    if (const DialogClass* row = FindDialogClass(className))
        return row->drive(a, painter);
    if (a.port != 0 || !a.state.empty() || a.afterMs >= 0)
        return Fail("--port, --state and --after are for the classes that talk to an instrument");
    if (!a.file.empty())
        return Fail("--sim is for --class CSimDlg");
    auto dialog = VariantDialog::Create(className);
    if (!dialog)
        return Fail("unknown dialog class '" + className + "' (ecctl dialogs lists them)");
    std::string error;
    for (const std::string& list : a.settings) {
        if (!ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return AssignVariantMember(*dialog, name, value, error);
            }))
            return Fail(error);
    }
    return ShowClassDialog(
        className,
        a.script,
        a.nested,
        a.png,
        painter,
        [&] { return dialog->DoModal(); },
        [&] { return VariantMembersJson(*dialog); });
}

int ecctl::ShowClassDialog(const std::string& className,
                           const std::string& script,
                           const std::string& nestedScript,
                           const std::string& png,
                           DialogPainter painter,
                           const std::function<int()>& doModal,
                           const std::function<nlohmann::json()>& members,
                           int afterMs,
                           const std::string& afterScript,
                           int ticks,
                           const std::vector<std::string>& fileAnswers)
{
    if (!png.empty() && !painter)
        return Fail("--png draws through the Qt front end: ecrender dialog ... --png " + png);

    nlohmann::json out = nlohmann::json::object();
    nlohmann::json nested = nlohmann::json::array();
    bool pngFailed = false;
    int depth = 0;
    plat::ScriptedUi ui;
    // Each --file answers one file chooser, in order, with the first filter of its list.
    for (const std::string& path : fileAnswers)
        ui.AnswerFile({ true, { path }, 1 });
    ui.OnDialog([&](plat::Dialog& shown) {
        // The class's own dialog, or one that a button of it opens.
        const bool inner = depth > 0;
        nlohmann::json run = nlohmann::json::object();
        bool unused = false;
        ++depth;
        // The --after script waits for the first drain past its time, on the driver of the open
        // dialog; it never outlives that driver.
        std::string afterError;
        auto scheduleAfter = [&](plat::DialogDriver& driver) {
            for (int t = 0; t < ticks; ++t) {
                const auto timers = driver.GetDialog().Timers();
                for (const auto& [timerId, periodMs] : timers)
                    (void)driver.FireTimer(timerId);
            }
            if (afterMs >= 0)
                plat::ScheduleAction(afterMs, [&driver, &afterScript, &afterError] {
                    if (!driver.Run(afterScript))
                        afterError = driver.Error();
                });
        };
        int result = 0;
        if (inner && nestedScript == "wait") {
            // A countdown prompt runs on its timers until it ends itself.
            plat::DialogDriver prompt(shown);
            prompt.Open();
            result = prompt.RunTimers(-1);
        } else {
            result = inner ? RunScriptedDialog(shown, nestedScript, std::string(), painter, ui, run, unused)
                           : RunScriptedDialog(shown, script, png, painter, ui, run, pngFailed, scheduleAfter);
        }
        if (!inner && afterMs >= 0) {
            plat::ClearScheduledActions();
            if (!afterError.empty())
                run["afterError"] = afterError;
        }
        --depth;
        // Every control's whole state in place of the shown values and the lists.
        plat::DialogDriver reader(shown);
        run["controls"] = ControlStates(reader);
        run.erase("lists");
        if (!inner) {
            run["dialog"]["class"] = className;
            out = std::move(run);
            return result;
        }
        if (const auto* variant = dynamic_cast<const VariantDialog*>(&shown)) {
            run["dialog"]["class"] = variant->Model().row->name;
            run["members"] = VariantMembersJson(*variant);
        }
        run["result"] = result == plat::kIdCancel ? "cancel" : "ok";
        nested.push_back(std::move(run));
        return result;
    });
    plat::SetUi(&ui);
    const int result = doModal();
    plat::SetUi(nullptr);
    if (pngFailed)
        return ecctl::kRunFailed; // the painter has said why
    // A record reads the members back on any result but Cancel.
    out["result"] = result == plat::kIdCancel ? "cancel" : "ok";
    out["members"] = members();
    if (!nested.empty())
        out["nested"] = nested;
    out["boxes"] = BoxesJson(ui);
    Print(out);
    return 0;
}
