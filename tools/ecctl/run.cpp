// ecctl run: one experiment against the instrument on a port, as the application runs it. A
// document gets the technique and its defaults, the --set values through the parameter record
// (checked by the technique's dialog and normalised as Setup > Parameters does), Run Experiment
// and the run driver; the boxes the run showed, the values replaced, its result and the saved
// data file are printed.
#include "commands.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniquefamilies.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "params.h"
#include "platform/portmap.h"
#include "rundoc.h"
#include "technique/CParam19F.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ecctl::kRunFailed;

struct RunOptions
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
std::string ParseRunOptions(const std::vector<std::string>& rest, RunOptions& opt)
{
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (i + 1 >= rest.size())
            return a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument '" + a + "'";
        const std::string& value = rest[++i];
        if (a == "--port") {
            if (!ecctl::ReadPort(value, opt.port))
                return "--port needs a port number 1..99";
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

} // namespace

int ecctl::RunRun(const std::vector<std::string>& args)
{
    CTechInfo info;
    const bool known = ecctl::FindTechnique(args, info);
    // The record starts from the document's defaults of the technique, so that --set changes
    // only what it names.
    CParam19F record;
    std::vector<std::string> rest;
    std::string error;
    if (!ecctl::RecordFromArgs(args, record, rest, error))
        return ecctl::Fail(error);
    RunOptions opt;
    if (const std::string bad = ParseRunOptions(rest, opt); !bad.empty())
        return ecctl::Fail(bad + " (usage: " + ecctl::Usage("run") + ")");
    if (!known)
        return ecctl::Fail("unknown technique keyword");

    ecctl::RunDocument run;
    if (const std::string refusal = run.Make(args, info, opt.port); !refusal.empty())
        return ecctl::Fail(refusal);
    CEcDoc* doc = &run.Doc();
    run.StopRunsOnSignals();
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(opt.port);
    out["m_strTechAbbr"] = doc->m_setup.m_strTechAbbr;
    if (!run.OpenPort(out)) {
        ecctl::Print(out);
        return kRunFailed;
    }

    const int ok = engine::RunDocumentHeadless(*doc, opt.times);
    // The data file: at --out, else under the run's automatic name (or its next free numbered
    // name: it replaces no file), which the run has already written when Setup > System "Auto
    // data save after run" is on. A failed run that measured is saved as well; a file that cannot
    // be written gives way to the runs folder, then to the temporary folder, and when none can be
    // written the points go into the output.
    // A run that stored no point writes no data file, which would not open again.
    SavedFile saved;
    const bool measured = doc->m_setup.m_iPointCount > 0 || doc->m_setup.m_iPointCount2 > 0;
    const bool taken = (ok || measured) && doc->HoldsDataPoints();
    // A failed run says why, also one that measured first; one that a signal stopped after it
    // measured is said as stopped.
    if (!ok && (!measured || ecctl::StopSignal() == 0))
        run.SayRunFailed();
    // A run that ended with no point is said: the square-wave generator's did its work, any
    // other's did not.
    const int technique = doc->m_setup.m_iTechnique;
    const bool empty = ok && !taken;
    if (empty)
        std::fprintf(stderr,
                     "ecctl: the %s run %s: no data file was written\n",
                     doc->m_setup.m_strTechAbbr.c_str(),
                     ecctl::NoPointReason(*doc).c_str());
    if (taken && opt.out.empty() && g_iAutoSave && doc->m_iDataSaved)
        saved.file = doc->m_strAutoSavePath;
    else if (taken)
        saved = ecctl::SaveRun(*doc, opt.out);
    // An automatic name is in the output alone, unless the file went elsewhere (said already).
    if (opt.out.empty() && !saved.file.empty() && saved.WrittenWhereAsked())
        ecctl::NoteNameInOutput(saved.file);
    if (ecctl::StopSignal() != 0 && !saved.file.empty())
        ecctl::SayStoppedRunSaved(*doc, saved.file);

    out["m_strTechAbbr"] = doc->m_setup.m_strTechAbbr;
    out["messages"] = run.Messages();
    out["m_iRunFailed"] = doc->m_iRunFailed;
    out["m_iRunStopped"] = doc->m_iRunStopped;
    out["m_iPointCount"] = doc->m_setup.m_iPointCount;
    out["display"] = DisplayPointsJson(*doc);
    out["m_strTitle"] = doc->m_strTitle;
    out["m_strInstrumentId"] = doc->m_setup.m_strText9;
    if (taken)
        ecctl::NoteSavedRun(*doc, saved, out);
    else
        out["file"] = nullptr;
    ecctl::Print(out);
    if (empty)
        return tech::StoresNoData(technique) ? 0 : kRunFailed;
    return ok && saved.WrittenWhereAsked() ? 0 : kRunFailed;
}
