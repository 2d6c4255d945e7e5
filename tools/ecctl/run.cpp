// ecctl run: one experiment against the instrument on a port, as the application runs it. A
// document gets the technique and its defaults, the --set values through the parameter record
// (checked by the technique's dialog and normalised as Setup > Parameters does), Run Experiment
// and the run driver; the boxes the run showed, the values replaced, its result and the saved
// data file are printed.
#include "app/CEcApp.h"
#include "commands.h"
#include "datafile/CTechInfo.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "params.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The status of a run that was refused or failed; its box is in the output.
constexpr int kRunFailed = 1;

struct Options
{
    int port = 0;
    std::string out;
    engine::RunCommandTimes times;
};

// A whole argument as milliseconds from 0 up.
bool ReadMs(const std::string& text, int& ms)
{
    long value = 0;
    if (!ecctl::ReadNumber(text, value) || value < 0 || value > 86400000)
        return false;
    ms = static_cast<int>(value);
    return true;
}

// The arguments that are not the record's; an empty string when they are sound.
std::string ParseOptions(const std::vector<std::string>& rest, Options& opt)
{
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (i + 1 >= rest.size())
            return a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument '" + a + "'";
        const std::string& value = rest[++i];
        if (a == "--port") {
            long port = 0;
            if (!ecctl::ReadNumber(value, port) || port < 1 || port > 99)
                return "--port needs a port number 1..99";
            opt.port = static_cast<int>(port);
        } else if (a == "--out") {
            opt.out = value;
        } else if (a == "--stop-after") {
            if (!ReadMs(value, opt.times.stopAfterMs))
                return "--stop-after needs milliseconds";
        } else if (a == "--pause-at") {
            if (!ReadMs(value, opt.times.pauseAtMs))
                return "--pause-at needs milliseconds";
        } else if (a == "--resume-at") {
            if (!ReadMs(value, opt.times.resumeAtMs))
                return "--resume-at needs milliseconds";
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (opt.port == 0)
        return "--port N is needed";
    if ((opt.times.pauseAtMs < 0) != (opt.times.resumeAtMs < 0))
        return "--pause-at and --resume-at go together";
    if (opt.times.pauseAtMs >= 0 && opt.times.resumeAtMs <= opt.times.pauseAtMs)
        return "--resume-at must come after --pause-at";
    return {};
}

// The technique named after --tech, with its polarographic or stripping form.
bool FindTechnique(const std::vector<std::string>& args, CTechInfo& info)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--tech") {
            info.m_strAbbrev = args[i + 1];
            return info.ParseKeyword() != 0;
        }
    }
    return false;
}

nlohmann::json BoxesSince(const plat::ScriptedUi& ui, std::size_t first)
{
    nlohmann::json messages = nlohmann::json::array();
    for (std::size_t i = first; i < ui.Boxes().size(); ++i)
        messages.push_back({ { "caption", ui.Boxes()[i].caption }, { "text", ui.Boxes()[i].text } });
    return messages;
}

} // namespace

int ecctl::RunRun(const std::vector<std::string>& args)
{
    CTechInfo info;
    const bool known = FindTechnique(args, info);
    // The record starts from the document's defaults of the technique, so that --set changes
    // only what it names.
    CParam19F record;
    std::vector<std::string> rest;
    std::string error;
    if (!ecctl::RecordFromArgs(args, record, rest, error))
        return ecctl::Fail(error);
    Options opt;
    if (const std::string bad = ParseOptions(rest, opt); !bad.empty())
        return ecctl::Fail(bad + " (usage: " + ecctl::Usage("run") + ")");
    if (!known)
        return ecctl::Fail("unknown technique keyword");

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The port of --port is the one the run uses: no start-up scan of the ports, and the
    // document's opener does not open the settings file's port on the way (it leaves a link
    // that counts as up alone).
    CEcApp::DisableAutoscanForProcess();
    g_iLinkOk = 1;
    auto doc = std::make_unique<CEcDoc>();
    g_iLinkOk = 0;
    const std::size_t boxesBefore = ui.Boxes().size();
    g_iComPort = opt.port;

    engine::SetDocumentTechnique(*doc, info.m_iTechnique, info.m_iPolarographic, info.m_iStripping);
    CParam19F edited;
    doc->CopyToParamRecord(edited);
    rest.clear();
    (void)ecctl::RecordFromArgs(args, edited, rest, error);
    // The values as Setup > Parameters takes them: the dialog's bounds, then the normalisation.
    const CParam19F asSet = edited;
    std::string refusal;
    if (!ecctl::NormaliseAsDialog(edited, ui, refusal)) {
        plat::SetUi(nullptr);
        return ecctl::Fail(refusal);
    }
    doc->CopyFromParamRecord(edited);
    const std::size_t boxesOfRun = ui.Boxes().size();
    // The boxes shown, with every value the normalisation replaced after the boxes it showed
    // itself.
    const nlohmann::json replaced = ecctl::ReplacedValues(asSet, edited, ecctl::SetMemberNames(args));
    const auto messages = [&] {
        nlohmann::json all = BoxesSince(ui, boxesBefore);
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(boxesOfRun - boxesBefore), replaced.begin(), replaced.end());
        return all;
    };

    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(opt.port);
    out["m_strTechAbbr"] = doc->m_setup.m_strTechAbbr;
    CComLink opener;
    if (!opener.OpenPort()) {
        out["messages"] = messages();
        out["reason"] = ComPortOpenFailure();
        plat::SetUi(nullptr);
        ecctl::Print(out);
        return kRunFailed;
    }

    const int ok = engine::RunDocumentHeadless(*doc, opt.times);
    // The data file: at --out, else under the run's automatic name, which the run has already
    // written when Setup > System "Auto data save after run" is on. A failed run that measured
    // is saved as well; a file that cannot be written gives way to the runs folder.
    std::string saved;
    std::string reason;
    const bool measured = doc->m_setup.m_iPointCount > 0 || doc->m_setup.m_iPointCount2 > 0;
    const bool taken = ok || measured;
    if (taken && opt.out.empty() && g_iAutoSave && doc->m_iDataSaved) {
        saved = doc->m_strAutoSavePath;
    } else if (taken) {
        saved = engine::SaveRunFile(*doc, opt.out.empty() ? doc->AutoSavePath() : opt.out, reason);
    }
    plat::SetUi(nullptr);

    out["m_strTechAbbr"] = doc->m_setup.m_strTechAbbr;
    out["messages"] = messages();
    out["m_iRunFailed"] = doc->m_iRunFailed;
    out["m_iRunStopped"] = doc->m_iRunStopped;
    out["m_iPointCount"] = doc->m_setup.m_iPointCount;
    out["m_strTitle"] = doc->m_strTitle;
    out["m_strInstrumentId"] = doc->m_setup.m_strText9;
    out["file"] = saved.empty() ? nlohmann::json() : nlohmann::json(saved);
    if (!reason.empty())
        out["reason"] = reason;
    ecctl::Print(out);
    const bool wanted = opt.out.empty() || saved == opt.out;
    return ok && !saved.empty() && wanted ? 0 : kRunFailed;
}
