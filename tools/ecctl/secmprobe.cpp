// ecctl secm motor-macro, probe-settings and stepper-check: the stepper stage's macro checked or
// run on the instrument of --port, the probe settings file read or written, and the document's
// check of the stored stepper position words. Each prints the positioner state and the boxes.
#include "commands.h"
#include "control/inactive/probe/CMotmacro.h"
#include "control/inactive/probe/probesettings.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "macro/macrofile.h"
#include "params.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "positionertable.h"
#include "rundoc.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

using ecctl::AddArray;
using ecctl::probe::Table;
using ecctl::MembersJson;

using ecctl::kInstrumentFailed;

/// The positioner state of the probe settings file and the position check, by name.
Table SettingsTable()
{
    Table t = ecctl::probe::PositionerTable();
    AddArray(t, "g_fInchCalClicks", g_fInchCalClicks, 3);
    AddArray(t, "g_fPiezoRange", g_fPiezoRange, 3);
    AddArray(t, "g_nInchPhase", g_nInchPhase, 3);
    AddArray(t, "g_nInchClickCount", g_nInchClickCount, 3);
    AddArray(t, "g_nInchCounter", g_nInchCounter, 3);
    AddArray(t, "g_iStepperWordLo", g_iStepperWordLo, 3);
    AddArray(t, "g_iStepperWordHi", g_iStepperWordHi, 3);
    return t;
}

/// The rows of the positioner state that the probe settings file keeps: the values a write
/// stores and a read gives back.
Table RecordTable()
{
    static constexpr std::string_view kKept[] = { "g_fInchCalClicks",  "g_fPiezoRange",    "g_nInchPhase",
                                                  "g_nInchClickCount", "g_nInchCounter",   "g_dStepperZero",
                                                  "g_dStepperPos",     "g_iStepperWordLo", "g_iStepperWordHi" };
    Table kept;
    for (const auto& row : SettingsTable()) {
        const std::string_view base = std::string_view(row.first).substr(0, row.first.find('['));
        if (std::ranges::find(kKept, base) != std::end(kKept))
            kept.push_back(row);
    }
    return kept;
}

/// Refuses a --state value of the positioner state that the probe settings file does not keep
/// (a piezo position, the motor type): a write would print it as written and store nothing.
bool OnlyRecordValues(const std::vector<std::string>& lists, std::string& error)
{
    const Table all = SettingsTable();
    const Table kept = RecordTable();
    const auto has = [](const Table& t, const std::string& name) {
        return std::ranges::find(t, name, &Table::value_type::first) != t.end();
    };
    for (const std::string& list : lists) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string&) {
                if (has(all, name) && !has(kept, name)) {
                    error = "--state " + name + ": the probe settings file does not keep this value";
                    return false;
                }
                return true;
            }))
            return false;
    }
    return true;
}

bool HasError(const plat::ScriptedUi& ui)
{
    for (const auto& box : ui.Boxes())
        if (box.caption == "Error")
            return true;
    return false;
}

/// Assigns --state lists into the table; false with the error.
bool ApplyState(const Table& table, const std::vector<std::string>& lists, std::string& error)
{
    ecctl::ClassArgs a;
    a.state = lists;
    return ecctl::probe::AssignLists(a, {}, table, "", error);
}

/// Opens COM port n as the program does; the reason in out when it does not open.
bool OpenPort(int port, nlohmann::ordered_json& out)
{
    g_iComPort = port;
    g_iBaud = 0;
    CComLink opener;
    opener.m_bShowErrors = 0;
    if (opener.OpenPort())
        return true;
    out["reason"] = ecctl::SayPortNotOpened();
    return false;
}

int MotorMacro(const ecctl::Args& args)
{
    if (args.size() < 2 || (args[0] != "check" && args[0] != "run"))
        return ecctl::Fail("secm motor-macro needs check|run FILE");
    const bool run = args[0] == "run";
    const std::string& path = args[1];
    int port = 0;
    int afterMs = -1;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            if (!ecctl::ReadPort(args[++i], port))
                return ecctl::Fail("--port needs a port number 1..99");
        } else if (args[i] == "--after" && i + 2 < args.size() && args[i + 2] == "stop") {
            long ms = 0;
            if (!ecctl::ReadNumber(args[i + 1], ms) || ms < 0 || ms > 3600000)
                return ecctl::Fail("--after needs milliseconds 0..3600000 and stop");
            afterMs = static_cast<int>(ms);
            i += 2;
        } else {
            return ecctl::Fail("unexpected argument '" + args[i] + "'");
        }
    }
    if (!run && (port != 0 || afterMs >= 0))
        return ecctl::Fail("--port and --after are for secm motor-macro run");
    const std::string extension = filelists::ExtensionOf(path);
    if (!macro::IsMacroExtension(extension))
        return ecctl::Fail("'" + path + "' is not a macro file (*.mcr, *.txt)");

    if (const int refused = ecctl::RefuseNoFile(path, macro::FileKindOf(macro::IsMcr(extension), CMotmacro::kMaxText)))
        return refused;
    nlohmann::ordered_json out;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CMotmacro dialog;
    int status = 0;
    if (!dialog.ReadMacroFile(path, extension)) {
        // A file refused for what it holds is bad input, named in the box's one line.
        if (const std::string refusal = ecctl::MacroFileRefusal(ui); !refusal.empty()) {
            plat::SetUi(nullptr);
            return ecctl::Fail(refusal);
        }
        status = kInstrumentFailed;
        ecctl::SayFailed("'" + path + "' was not read", ui);
    } else if (!run) {
        out["passed"] =
            dialog.CheckLines(macro::FirstCharacters(dialog.GetText(CMotmacro::kIdEditor), CMotmacro::kMaxText));
        status = out["passed"] == 1 ? 0 : kInstrumentFailed;
        if (status != 0)
            ecctl::SayFailed("'" + path + "' did not pass the checks", ui);
    } else if (!OpenPort(port != 0 ? port : 1, out)) {
        status = kInstrumentFailed;
    } else {
        if (afterMs >= 0)
            plat::ScheduleAction(afterMs, [&] { dialog.OnStopMacro(); });
        dialog.OnRunMacro();
        plat::ClearScheduledActions();
        status = HasError(ui) ? kInstrumentFailed : 0;
        if (status != 0)
            ecctl::SayFailed("the stage's macro failed", ui);
    }
    nlohmann::json readouts = nlohmann::json::array();
    for (const auto& [id, text] : dialog.m_readouts)
        readouts.push_back({ { id == CMotmacro::kIdStatus ? "status" : "loopLeft", text } });
    out["readouts"] = readouts;
    out["m_fSpeed"] = ecctl::Float(dialog.m_fSpeed);
    out["g_dStepperPos"] = { ecctl::Float(g_dStepperPos[0]),
                             ecctl::Float(g_dStepperPos[1]),
                             ecctl::Float(g_dStepperPos[2]) };
    out["boxes"] = ecctl::BoxesJson(ui);
    plat::SetUi(nullptr);
    ecctl::PrintOrdered(out);
    return status;
}

/// A document as the application makes one, without writing the settings file.
std::unique_ptr<CEcDoc> MakeDocument()
{
    CEcDoc::KeepSettingsFile(true);
    return std::make_unique<CEcDoc>();
}

int ProbeSettings(const ecctl::Args& args)
{
    if (args.empty() || (args[0] != "read" && args[0] != "write"))
        return ecctl::Fail("secm probe-settings needs read|write");
    const bool write = args[0] == "write";
    bool create = false;
    std::vector<std::string> state;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (write && args[i] == "--create")
            create = true;
        else if (write && args[i] == "--state" && i + 1 < args.size())
            state.push_back(args[++i]);
        else
            return ecctl::Fail("unexpected argument '" + args[i] + "'");
    }
    const Table table = SettingsTable();
    std::string error;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    auto doc = MakeDocument();
    // Without --create the file written over is the one read, as the program would have read it.
    if (!write || !create)
        doc->ReadProbeSettings();
    // A file there that holds no probe settings is refused: its positions would be wrong.
    if (!probesettings::Refusal().empty()) {
        plat::SetUi(nullptr);
        return ecctl::Fail(probesettings::Refusal() + "; the positions in use are kept");
    }
    if (!OnlyRecordValues(state, error) || !ApplyState(table, state, error)) {
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    // Nothing is written that a read would refuse: the file would drop every value at the next start.
    if (const std::string refusal = write ? probesettings::StateRefusal() : std::string(); !refusal.empty()) {
        plat::SetUi(nullptr);
        return ecctl::Fail("--state: the probe settings file would be refused on reading: it" + refusal
                           + "; nothing written");
    }
    // A write that stored nothing is said: the values printed would not be in the file.
    const bool notWritten = write && !doc->WriteProbeSettings(create ? 1 : 0);
    if (notWritten)
        ecctl::SayNotWritten(plat::LastFileError());
    nlohmann::ordered_json out;
    out["paths"] = { doc->m_strSecmCfgPathAlt, doc->m_strSecmCfgPath };
    const nlohmann::json values = MembersJson(table);
    for (const auto& [name, value] : values.items())
        out[name] = value;
    out["boxes"] = ecctl::BoxesJson(ui);
    plat::SetUi(nullptr);
    ecctl::PrintOrdered(out);
    return notWritten ? 1 : 0;
}

int StepperCheck(const ecctl::Args& args)
{
    int port = 0;
    std::vector<std::string> state;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            if (!ecctl::ReadPort(args[++i], port))
                return ecctl::Fail("--port needs a port number 1..99");
        } else if (args[i] == "--state" && i + 1 < args.size()) {
            state.push_back(args[++i]);
        } else {
            return ecctl::Fail("unexpected argument '" + args[i] + "'");
        }
    }
    if (port == 0)
        return ecctl::Fail("--port N is needed");
    const Table table = SettingsTable();
    std::string error;
    if (!ApplyState(table, state, error))
        return ecctl::Fail(error);
    nlohmann::ordered_json out;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    auto doc = MakeDocument();
    int status = 0;
    if (!OpenPort(port, out)) {
        status = kInstrumentFailed;
    } else {
        doc->CheckStepperPositions();
        // The frames the check sent: a query per axis it reached, 137 when a position moved.
        nlohmann::json frames = nlohmann::json::array();
        for (int axis = 1; axis <= doc->m_iStepperQueries; ++axis)
            frames.push_back({ { "code", 134 }, { "words", { 1, axis } } });
        if (doc->m_iStepperMoved)
            frames.push_back({ { "code", 137 }, { "words", nlohmann::json::array() } });
        out["frames"] = frames;
        out["linkOk"] = doc->m_iLinkResult;
        out["noPosition"] = doc->m_iStepperNoPosition;
        status = HasError(ui) ? kInstrumentFailed : 0;
        if (status != 0)
            ecctl::SayFailed("the stepper positions were not checked", ui);
        else if (doc->m_iStepperNoPosition)
            std::fprintf(stderr,
                         "ecctl: warning: axis %d of the stepper stage has no position or is not ready: the check "
                         "stored nothing and ended there\n",
                         doc->m_iStepperNoPosition);
    }
    const nlohmann::json values = MembersJson(table);
    for (const auto& [name, value] : values.items())
        out[name] = value;
    out["boxes"] = ecctl::BoxesJson(ui);
    plat::SetUi(nullptr);
    ecctl::PrintOrdered(out);
    return status;
}

} // namespace

int ecctl::SecmProbe(const Args& args)
{
    if (args.empty())
        return FailUsage("secm");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "motor-macro")
        return MotorMacro(rest);
    if (args[0] == "probe-settings")
        return ProbeSettings(rest);
    if (args[0] == "stepper-check")
        return StepperCheck(rest);
    return FailUsage("secm");
}
