// ecctl macro-check and ecctl macro: a macro file read as the start-up macro reads it, checked by
// the three checks of the macro editor's Test, and run headless on a new document with the trace
// that its disp lines write, the boxes it shows, the files it wrote and how it ended; with
// --port against the instrument on that COM port. Exit 1 when the checks refuse the macro, a
// line other than end ends it (a failed or stopped run, an instrument that did not answer), a
// run in it failed or a save after a refused run or a run without a point wrote nothing; exit 2
// when a save of the macro was aimed at one of the command's inputs (the macro file, the --doc
// file), which ends the macro at that line and keeps the file.
#include "app/CEcApp.h"
#include "commands.h"
#include "control/CPurgePrm.h"
#include "control/CStirPrm.h"
#include "datafile/CTechInfo.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/CDelayPrm.h"
#include "engine/headlessrun.h"
#include "engine/runobserver.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "macro/CMacro.h"
#include "macro/macrofile.h"
#include "macro/macroparams.h"
#include "macro/macrosyntax.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rundoc.h"

#include <cstdio>
#include <memory>

namespace {

// The largest macro file of the kind the start-up road reads it as (the last three characters
// of its name): a text file the longest text a macro holds; an mcr is read by its count.
plat::FileKind MacroFileKind(const std::string& path)
{
    return macro::FileKindOf(macro::IsMcr(path.size() >= 3 ? path.substr(path.size() - 3) : path),
                             macro::kMaxTextBytes);
}

// The file's text as the start-up road reads it: its kind is the last three characters of its
// name. False after the box that says why.
bool ReadMacro(const std::string& path, CMacro& macro)
{
    const std::string kind = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    return macro.ReadMacroFile(path, kind, 0) != 0;
}

// Why the file was not read, in one line: the box of the reading names a file it refused
// ("PATH holds a zero byte ..."); one that does not open is named here.
std::string NotRead(const plat::ScriptedUi& ui, const std::string& path)
{
    const std::string refusal = ecctl::MacroFileRefusal(ui);
    return refusal.empty() ? "cannot read '" + path + "'" : refusal;
}

const char* EndName(int end)
{
    switch (end) {
    case 1:
        return "line";
    case 2:
        return "stop";
    default:
        return "text";
    }
}

// One field's values: a single value, or a list.
template <typename T>
nlohmann::json Values(const T* values, int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, float>)
            list.push_back(ecctl::Float(values[i]));
        else
            list.push_back(values[i]);
    }
    return count == 1 ? list[0] : list;
}

// The setup block, its per-channel copies and the document's words that the parameter commands
// write, by member name.
nlohmann::json SetupDump(CEcDoc& doc)
{
    nlohmann::json channels = nlohmann::json::object();
    for (const ParamField& f : ChannelCopyFields()) {
        channels[f.name] =
            f.kind == ParamKind::Int ? Values(f.Ints(doc.m_setup), f.count) : Values(f.Floats(doc.m_setup), f.count);
    }
    nlohmann::json words = nlohmann::json::object();
    for (const macro::DocumentWord& w : macro::DocumentWords()) {
        void* at = w.address(doc);
        words[w.name] = w.kind == ParamKind::Int ? Values(static_cast<const int*>(at), w.count)
                                                 : Values(static_cast<const float*>(at), w.count);
    }
    return { { "m_setup", ecctl::BlockJson(doc.m_setup, ParamPresence::DataOnly) },
             { "m_channels", channels },
             { "document", words } };
}

} // namespace

int ecctl::RunMacroCheck(const Args& args)
{
    if (args.size() != 1)
        return FailUsage("macro-check");
    if (const int refused = RefuseNoFile(args[0], MacroFileKind(args[0])))
        return refused;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CMacro macro;
    const bool read = ReadMacro(args[0], macro);
    const bool passed = read && macro.CheckAll();
    if (passed)
        plat::ShowAppMessage("Macro test succeeded.");
    plat::SetUi(nullptr);
    if (!read)
        return Fail(NotRead(ui, args[0]));
    Print({ { "passed", passed }, { "boxes", BoxesJson(ui) } });
    if (!passed)
        SayFailed("'" + args[0] + "' did not pass the checks", ui);
    return passed ? 0 : 1;
}

int ecctl::RunMacro(const Args& args)
{
    std::string path;
    std::string debugLog;
    std::string docPath;
    bool testMode = false;
    bool checked = true;
    bool dumpSetup = false;
    int port = 0;
    CTechInfo technique;
    bool techniqueGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--test")
            testMode = true;
        else if (args[i] == "--unchecked")
            checked = false;
        else if (args[i] == "--dump-setup")
            dumpSetup = true;
        else if (args[i] == "--port" && i + 1 < args.size() && port == 0) {
            if (!ReadPort(args[++i], port))
                return Fail("--port needs a port number 1..99");
        } else if (args[i] == "--debug-log" && i + 1 < args.size())
            debugLog = args[++i];
        else if (args[i] == "--doc" && i + 1 < args.size() && docPath.empty() && !techniqueGiven)
            docPath = args[++i];
        else if (args[i] == "--tech" && i + 1 < args.size() && docPath.empty() && !techniqueGiven) {
            if (!FindTechnique({ args[i], args[i + 1] }, technique))
                return Fail("unknown technique '" + args[i + 1] + "'");
            techniqueGiven = true;
            ++i;
        } else if (path.empty() && !args[i].starts_with("--"))
            path = args[i];
        else
            return FailUsage("macro");
    }
    if (path.empty())
        return FailUsage("macro");
    if (const int refused = RefuseNoFile(path, MacroFileKind(path)))
        return refused;
    if (const int refused = RefuseOutputOverInput(debugLog, { path, docPath }))
        return refused;
    if (!debugLog.empty()) {
        std::FILE* log = plat::OpenStreamToWrite(debugLog, "w");
        if (!log)
            return Fail("cannot write '" + debugLog + "': " + plat::LastFileErrorReason());
        std::fclose(log);
        plat::SetLogFile(debugLog);
        plat::SetDebugToFile(true);
    }

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The countdown prompts (delay, purge, stir) count down as they would on the screen, until a
    // signal that stops the macro cancels them; other dialogs are cancelled.
    ui.OnDialog([](plat::Dialog& d) {
        if (d.ResourceId() != CDelayPrm::kResource && d.ResourceId() != CPurgePrm::kResource
            && d.ResourceId() != CStirPrm::kResource)
            return plat::kIdCancel;
        plat::DialogDriver driver(d);
        driver.Open();
        while (driver.IsOpen() && StopSignal() == 0)
            driver.RunTimers(1000);
        return driver.IsOpen() ? driver.Cancel() : driver.Result();
    });
    nlohmann::json trace = nlohmann::json::array();
    plat::SetLogTap([&trace](plat::LogLevel level, const std::string& message) {
        if (level == plat::LogLevel::Debug)
            trace.push_back(message);
    });

    nlohmann::json out = nlohmann::json::object();
    CMacro macro;
    const bool read = ReadMacro(path, macro);
    const bool passed = read && (!checked || macro.CheckAll());
    out["checked"] = checked;
    out["passed"] = passed;
    bool ran = false;
    bool failed = !passed;
    std::string refusedSave;
    std::string xRefused;
    int refusedLine = 0;
    std::string docError;
    if (passed) {
        // With --port the instrument on that port: no start-up scan of the ports, and the
        // document's opener leaves the port alone.
        if (port != 0) {
            CEcApp::DisableAutoscanForProcess();
            g_iLinkOk = 1;
        }
        std::unique_ptr<CEcDoc> doc;
        if (!docPath.empty())
            doc = OpenDocument(docPath, ui, docError, -1, port == 0);
        else
            doc.reset(CEcDoc::CreateObject());
        // Without --port the macro's runs and cell commands reach the instrument as the
        // application's do: through the port its first document opens.
        if (doc && docPath.empty() && port == 0)
            doc->OpenStartPort();
        if (port != 0) {
            g_iLinkOk = 0;
            g_iComPort = port;
        }
        if (!docError.empty()) {
            plat::SetLogTap({});
            plat::SetDebugToFile(false);
            plat::SetUi(nullptr);
            return Fail(docError);
        }
        if (doc && techniqueGiven)
            engine::SetDocumentTechnique(
                *doc, technique.m_iTechnique, technique.m_iPolarographic, technique.m_iStripping);
        CComLink opener;
        if (doc && port != 0 && !opener.OpenPort()) {
            out["reason"] = ecctl::SayPortNotOpened();
            failed = true;
            ran = true;
            doc.reset();
        }
        if (doc) {
            // As Control > Macro Command starts it, with test mode when asked for. Each run it
            // makes is listed with its technique and whether it failed, and the notices of the
            // runs' status lines are summed by kind.
            doc->m_bMacroTest = testMode ? 1 : 0;
            // The command's inputs are no place for the macro's saves.
            doc->m_arrMacroInputs = { path, docPath };
            g_strMacroText = macro.m_strText + "\n";
            // As the check left it: a "fileoverride" line lets the saves replace files.
            doc->m_bMacroFileOverride = macro.m_bOverride;
            const UnsavedPoints unsaved(*doc);
            const int runsTakenBefore = doc->m_iRunsTaken;
            nlohmann::json runs = nlohmann::json::array();
            std::vector<RunNotice> notices;
            bool runFailed = false;
            bool stoppedRunMeasured = false;
            engine::SetRunObserver([&](const CRunEngine& e) {
                runs.push_back(
                    { { "m_strTechAbbr", doc->m_setup.m_strTechAbbr }, { "failed", doc->m_iRunFailed != 0 } });
                runFailed = runFailed || doc->m_iRunFailed != 0;
                stoppedRunMeasured = StopSignal() != 0 && (e.m_iPointCount > 0 || e.m_iPointCount2 > 0);
                SumRunNotices(e, notices);
            });
            // The points of a run that no file holds go to a file of the automatic name (in the
            // output as "file"), else into the output.
            const auto saveRunPoints = [&] {
                const SavedFile saved = SaveRun(*doc, "");
                if (saved.WrittenWhereAsked())
                    NoteNameInOutput(saved.file);
                out["file"] = saved.file.empty() ? nlohmann::json() : nlohmann::json(saved.file);
                if (saved.file.empty())
                    out["points"] = MeasuredPointsJson(*doc);
                return saved.file;
            };
            // Before the box at the macro's end, so that it names the file that took the points.
            FailedRun& failedRun = doc->m_macroFailedRun;
            doc->m_onMacroEnd = [&] {
                // The file holds the failed run's points when that was the last run the driver
                // took.
                const auto holdsFailedRun = [&](const std::string& file) {
                    if (!file.empty() && failedRun.line && failedRun.measured && failedRun.files.empty()
                        && doc->m_iRunsTaken == failedRun.runsTaken + 1)
                        failedRun.files.push_back(file);
                };
                // A run that a signal stopped keeps its points in a file, as ecctl run keeps them:
                // the lines that would have saved them do not run.
                if (stoppedRunMeasured) {
                    std::string file = doc->m_iDataSaved ? doc->m_strAutoSavePath : std::string();
                    if (file.empty())
                        file = saveRunPoints();
                    else
                        out["file"] = file;
                    if (!file.empty())
                        SayStoppedRunSaved(*doc, file);
                    holdsFailedRun(file);
                }
                // A save aimed at an input, or a data file not written as it would lose what the
                // data show (a curve of the run), ended the macro: the points of its runs that no
                // file holds go to a file of the automatic name, as a stopped run's do.
                refusedSave = doc->m_strMacroInputRefused;
                xRefused = doc->m_strXRefused;
                if (!refusedSave.empty() || !xRefused.empty()) {
                    refusedLine = doc->MacroLineNumber();
                    if (!refusedSave.empty())
                        out["refused"] = refusedSave;
                    if (doc->m_iRunsTaken != runsTakenBefore && !doc->m_iDataSaved && doc->m_setup.m_iPointCount > 0) {
                        const std::string file = saveRunPoints();
                        if (!file.empty())
                            std::fprintf(stderr, "ecctl: the data were saved to %s\n", OneLine(file).c_str());
                        holdsFailedRun(file);
                    }
                }
                // The run that failed: the points it measured that no save of the macro took go
                // to a file of the automatic name, as a stopped run's do.
                if (failedRun.line && StopSignal() == 0 && failedRun.measured && failedRun.files.empty()
                    && refusedSave.empty() && xRefused.empty()) {
                    if (const std::string file = saveRunPoints(); !file.empty())
                        failedRun.files.push_back(file);
                }
            };
            {
                const StopOnSignals stopOnSignals(*doc);
                doc->RunMacro();
            }
            doc->m_onMacroEnd = nullptr;
            engine::SetRunObserver(nullptr);
            const auto passesJson = [](const FailedRun& run) {
                nlohmann::json passes = nlohmann::json::object();
                for (const auto& [loop, pass] : run.passes)
                    passes[loop] = pass;
                return passes;
            };
            if (failedRun.line) {
                out["failedRun"] = { { "line", failedRun.line },
                                     { "passes", passesJson(failedRun) },
                                     { "points", failedRun.points },
                                     { "files", failedRun.files },
                                     { "notWritten", failedRun.notWritten } };
            }
            // The runs that Run Experiment refused, and the saves after each that wrote nothing.
            nlohmann::json refusedRuns = nlohmann::json::array();
            bool refusedRunUnsaved = false;
            for (const FailedRun& run : doc->m_macroRefusedRuns) {
                refusedRuns.push_back({ { "line", run.line },
                                        { "passes", passesJson(run) },
                                        { "refusal", run.refusal },
                                        { "notWritten", run.notWritten } });
                refusedRunUnsaved = refusedRunUnsaved || !run.notWritten.empty();
            }
            out["refusedRuns"] = refusedRuns;
            // The runs that ended without a point, and the saves after each that wrote nothing.
            nlohmann::json emptyRuns = nlohmann::json::array();
            bool emptyRunUnsaved = false;
            for (const FailedRun& run : doc->m_macroEmptyRuns) {
                emptyRuns.push_back(
                    { { "line", run.line }, { "passes", passesJson(run) }, { "notWritten", run.notWritten } });
                emptyRunUnsaved = emptyRunUnsaved || !run.notWritten.empty();
            }
            out["emptyRuns"] = emptyRuns;
            ran = true;
            out["runs"] = runs;
            // The values a run took other than the macro set them, as ecctl run lists them, then
            // what the runs' status lines said.
            nlohmann::json messages = nlohmann::json::array();
            for (const CEcDoc::MacroAdjustedValue& v : doc->m_macroAdjusted) {
                const nlohmann::json set =
                    v.integer ? nlohmann::json(static_cast<int>(v.set)) : Float(static_cast<float>(v.set));
                const nlohmann::json used =
                    v.integer ? nlohmann::json(static_cast<int>(v.used)) : Float(static_cast<float>(v.used));
                messages.push_back({ { "caption", "Adjusted" },
                                     { "text",
                                       "the run of line " + std::to_string(v.line) + ": " + v.name + " = " + set.dump()
                                           + " replaced by " + used.dump() },
                                     { "line", v.line },
                                     { "keyword", v.keyword },
                                     { "name", v.name },
                                     { "set", set },
                                     { "used", used } });
            }
            for (const nlohmann::json& notice : RunNoticesJson(notices))
                messages.push_back(notice);
            out["messages"] = messages;
            out["end"] = { { "reason", EndName(doc->m_iMacroEnd) } };
            if (doc->m_iMacroEnd != 0) {
                out["end"]["line"] = doc->MacroLineNumber();
                out["end"]["text"] = doc->m_strMacroLine;
            }
            out["m_bMacroTest"] = doc->m_bMacroTest;
            out["files"] = doc->m_arrMacroFilesWritten;
            if (!doc->m_savedElsewhere.empty())
                out["redirected"] = unsaved.SayAndList();
            // What the data files left out (a header or note cut), said as the box at the end says it.
            for (const std::string& notice : doc->m_arrMacroNotices)
                std::fprintf(stderr, "ecctl: warning: %s\n", OneLine(notice).c_str());
            // A line that ended the macro other than end failed (and has shown why); so did a
            // run, though the macro went on after it, and a save that could not write where it
            // was asked to. A save whose name was taken by another file kept both: it is said.
            const bool endedByLine = doc->m_iMacroEnd == 1 && !macro::SameWord(doc->m_strMacroCommand, "end");
            failed = endedByLine || runFailed || refusedRunUnsaved || emptyRunUnsaved
                || AnyNotWrittenWhereAsked(doc->m_savedElsewhere);
            // Why, on stderr: the line that ended the macro or the run that failed, with the box
            // that said why (a file that went elsewhere is said above, a signal at the end).
            // A run that failed is named by its line, with what it measured and where that went,
            // also when the macro ended at a later line that found it failed.
            if (StopSignal() == 0 && failedRun.line && refusedSave.empty() && xRefused.empty()) {
                SayFailed(doc->MacroFailedRunPlace() + " failed", ui);
                std::string rest = doc->MacroFailedRunPoints();
                if (endedByLine)
                    rest += "; the macro ended at " + doc->MacroEndPlace();
                std::fprintf(stderr, "ecctl: %s\n", OneLine(rest).c_str());
            } else if (StopSignal() == 0 && endedByLine && refusedSave.empty() && xRefused.empty())
                SayFailed("the macro ended at line " + std::to_string(doc->MacroLineNumber()), ui);
            else if (StopSignal() == 0 && runFailed)
                SayFailed("a run of the macro failed", ui);
            // A refused run whose saves wrote nothing, as the box at the macro's end says it.
            for (const FailedRun& run : doc->m_macroRefusedRuns) {
                if (StopSignal() == 0 && !run.notWritten.empty())
                    std::fprintf(stderr, "ecctl: %s\n", OneLine(CEcDoc::MacroRefusedRunText(run)).c_str());
            }
            // So is a run that ended without a point.
            for (const FailedRun& run : doc->m_macroEmptyRuns) {
                if (StopSignal() == 0 && !run.notWritten.empty())
                    std::fprintf(stderr, "ecctl: %s\n", OneLine(CEcDoc::MacroEmptyRunText(run)).c_str());
            }
            if (dumpSetup)
                out["setup"] = SetupDump(*doc);
        }
    }
    plat::SetLogTap({});
    plat::SetDebugToFile(false);
    plat::SetUi(nullptr);
    if (!read)
        return Fail(NotRead(ui, path));
    if (passed && !ran)
        return Fail("the document could not be created: not enough memory for data");
    if (!passed)
        SayFailed("'" + path + "' did not pass the checks", ui);
    out["trace"] = trace;
    out["boxes"] = BoxesJson(ui);
    Print(out);
    // As every output over an input: refused, the input kept.
    if (!refusedSave.empty())
        return Fail("the save of line " + std::to_string(refusedLine) + " ('" + refusedSave
                    + "') is the command's input: the output must go to another file");
    // A data file that would not reopen with the x values of data from a text file: the box that
    // asked said why, unless answered Yes ("Confirm Data File=yes").
    if (!xRefused.empty())
        return Fail("the save of line " + std::to_string(refusedLine) + ": " + xRefused);
    return failed ? 1 : 0;
}
