// A run without a window, the way the application runs one.
#include "engine/headlessrun.h"

#include "datafile/CTechInfo.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "platform/DiscardingDC.h"
#include "platform/View.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// The paint a view makes of a pending run.
void PaintPendingRun(CEcDoc& doc)
{
    plat::DiscardingDC dc(640, 480);
    doc.m_iRunStarted = 1;
    doc.RunExperiment(dc);
}

bool ShownInAWindow(const CEcDoc& doc)
{
    for (const plat::View* view : doc.GetViews()) {
        if (view->GetHost())
            return true;
    }
    return false;
}

} // namespace

void SetDocumentTechnique(CEcDoc& doc, int technique, int polarographic, int stripping)
{
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = technique;
    s.m_iPolarographic = polarographic;
    s.m_iStripping = stripping;
    SetTechniqueNames(s);
    doc.SetDefaultParameters();
}

int RunDocumentHeadless(CEcDoc& doc, const RunCommandTimes& times)
{
    doc.m_iRunFailed = 0;
    doc.m_iRunStopped = 0;
    doc.OnRunExperiment();
    if (!doc.m_iRunning)
        return 0;
    // The commands arrive through the message pump of the run's waits.
    plat::ClearScheduledActions();
    if (times.stopAfterMs >= 0)
        plat::ScheduleAction(times.stopAfterMs, [&doc] { doc.OnStopRun(); });
    if (times.pauseAtMs >= 0)
        plat::ScheduleAction(times.pauseAtMs, [&doc] { doc.OnPauseResume(); });
    if (times.resumeAtMs >= 0)
        plat::ScheduleAction(times.resumeAtMs, [&doc] { doc.OnPauseResume(); });
    PaintPendingRun(doc);
    plat::ClearScheduledActions();
    return doc.m_iRunFailed ? 0 : 1;
}

std::string RunsFolder()
{
    const std::string base = plat::BasePath();
    const std::size_t slash = base.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : base.substr(0, slash)) + "/runs";
}

std::string TempFolder()
{
    std::string folder = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir)
        folder = tmpdir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string SaveRunFile(CEcDoc& doc, const std::string& path, std::vector<std::string>& reasons)
{
    reasons.clear();
    doc.m_iSaveMode = 1;
    doc.m_strAutoSavePath = path;
    if (doc.SaveDataFile())
        return path;
    reasons.push_back(plat::LastFileError());

    // The measurement is not to be lost with the file that could not be written: it goes under
    // its automatic name into the runs folder, else into the temporary folder. A name that is
    // taken gets a number, so that an earlier run's file is never replaced, nor a link followed
    // that someone put in a shared folder.
    const std::string name = filelists::FileNameOf(doc.AutoSavePath());
    const std::string stem = filelists::StripExtension(name);
    std::vector<std::string> failed = { path };
    std::string saved;
    const std::string runs = RunsFolder();
    std::error_code ec;
    std::filesystem::create_directories(runs, ec);
    const int showErrors = doc.m_iShowErrors;
    doc.m_iShowErrors = 0;
    for (const std::string& folder : { runs, TempFolder() }) {
        std::string file = folder + "/" + name;
        for (int k = 2; plat::PathTaken(file) && k < 1000; ++k)
            file = folder + "/" + stem + "-" + std::to_string(k) + name.substr(stem.size());
        if (std::find(failed.begin(), failed.end(), file) != failed.end())
            continue;
        doc.m_strAutoSavePath = file;
        if (doc.SaveDataFile()) {
            saved = file;
            break;
        }
        reasons.push_back(plat::LastFileError());
        failed.push_back(file);
    }
    doc.m_iShowErrors = showErrors;

    std::string where = failed.front();
    for (std::size_t k = 1; k < failed.size(); ++k)
        where += " nor to " + failed[k];
    if (saved.empty()) {
        // The points live only in this document now: say so plainly, for a caller without a
        // window ends with it.
        doc.m_strAutoSavePath = path;
        plat::ShowMessage("The data could not be written to " + where + ".\nThe measured points were not saved.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return {};
    }
    plat::ShowMessage("The data could not be written to " + where + ".\nThey were saved to " + saved + ".",
                      "Warning",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Warning);
    return saved;
}

void CompletePendingRun(CEcDoc& doc)
{
    while (doc.m_iRunning) {
        plat::PumpMessages();
        if (!doc.m_iRunning)
            break;
        if (!doc.m_iRunStarted && !ShownInAWindow(doc)) {
            PaintPendingRun(doc);
            break;
        }
        plat::SleepMs(1);
    }
}

} // namespace engine
