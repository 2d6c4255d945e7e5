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

std::string SaveRunFile(CEcDoc& doc, const std::string& path, std::string& reason)
{
    reason.clear();
    doc.m_iSaveMode = 1;
    doc.m_strAutoSavePath = path;
    if (doc.SaveDataFile())
        return path;
    reason = plat::LastFileError();

    // The measurement is not to be lost with the file that could not be written.
    const std::string fallback = RunsFolder() + "/" + filelists::FileNameOf(doc.AutoSavePath());
    // When no file at all could be written the points live only in this document: say so
    // plainly, for a caller without a window ends with it.
    const auto notSaved = [&](const std::string& where) {
        plat::ShowMessage("The data could not be written to " + where + ".\nThe measured points were not saved.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return std::string();
    };
    if (fallback == path)
        return notSaved(path);
    std::error_code ec;
    std::filesystem::create_directories(RunsFolder(), ec);
    doc.m_strAutoSavePath = fallback;
    if (!doc.SaveDataFile()) {
        reason += "; " + plat::LastFileError();
        doc.m_strAutoSavePath = path;
        return notSaved(path + " nor to " + fallback);
    }
    plat::ShowMessage("The data could not be written to " + path + ".\nThey were saved to " + fallback + ".",
                      "Warning",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Warning);
    return fallback;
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
