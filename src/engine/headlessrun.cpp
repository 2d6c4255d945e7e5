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
#include "platform/log.h"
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

// WriteWhereItCan for a file written from the document's data: only the first failure shows the
// document's error box, and when no file took the data the document's m_onDataNotSaved hears
// of it while the document still holds them.
SavedFile WriteFromDocument(
    CEcDoc& doc, const std::string& path, const std::string& name, plat::Placement placement, const FileWriter& write)
{
    const int showErrors = doc.m_iShowErrors;
    bool first = true;
    SavedFile saved = WriteWhereItCan(path, name, placement, [&](const std::string& file, plat::Placement how) {
        doc.m_iShowErrors = first ? showErrors : 0;
        first = false;
        return write(file, how);
    });
    doc.m_iShowErrors = showErrors;
    if (saved.file.empty() && doc.m_onDataNotSaved)
        doc.m_onDataNotSaved(saved);
    return saved;
}

// Writes as asked, else into the runs folder, else into the temporary folder.
SavedFile Place(const std::string& path, const std::string& name, plat::Placement placement, const FileWriter& write)
{
    SavedFile saved;
    saved.asked = path;
    saved.file = write(path, placement);
    if (!saved.file.empty())
        return saved;
    saved.failed.push_back(path);
    saved.reasons.push_back(plat::LastFileError());

    // The data are not to be lost with the file that could not be written: they go into the
    // runs folder, else into the temporary folder. A name that is taken gets a number, so that
    // an earlier file is never replaced, nor a link followed that someone put in a shared folder.
    const std::string runs = RunsFolder();
    std::error_code ec;
    std::filesystem::create_directories(runs, ec);
    for (const std::string& folder : { runs, TempFolder() }) {
        const std::string file = folder + "/" + name;
        if (std::find(saved.failed.begin(), saved.failed.end(), file) != saved.failed.end())
            continue;
        saved.file = write(file, plat::Placement::NewName);
        if (!saved.file.empty())
            break;
        saved.failed.push_back(file);
        saved.reasons.push_back(plat::LastFileError());
    }
    return saved;
}

void LogSavedElsewhere(const std::vector<SavedFile>& files)
{
    for (const SavedFile& f : files) {
        if (f.TookFreeName())
            plat::Log(plat::LogLevel::Warning,
                      "%s %s: saved to %s",
                      f.asked.c_str(),
                      f.WhyElsewhere().c_str(),
                      f.file.c_str());
        if (f.WrittenWhereAsked())
            continue;
        if (f.file.empty())
            plat::Log(
                plat::LogLevel::Error, "%s could not be written anywhere: its data were not saved", f.asked.c_str());
        else
            plat::Log(plat::LogLevel::Warning, "%s could not be written: saved to %s", f.asked.c_str(), f.file.c_str());
    }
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

SavedFile
WriteWhereItCan(const std::string& path, const std::string& name, plat::Placement placement, const FileWriter& write)
{
    // The writer's box of a failure waits until the data have found their place, and then says
    // where they went, or that they were not saved: the box of the save names the file that
    // holds its data.
    SavedFile saved;
    std::vector<plat::MessageBoxRequest> boxes;
    {
        const plat::BoxHoldScope hold;
        saved = Place(path, name, placement, write);
        boxes = hold.Held();
    }
    if (!boxes.empty() && !saved.WrittenWhereAsked()) {
        plat::MessageBoxRequest& box = boxes.front();
        box.text += "\n\n" + SavedElsewhereText({ saved });
        if (saved.file.empty()) {
            box.caption = "Error";
            box.icon = plat::MsgIcon::Error;
        }
        saved.named = true;
    }
    for (const plat::MessageBoxRequest& box : boxes)
        (void)plat::ShowMessage(box.text, box.caption, box.buttons, box.icon, box.defaultButton);
    return saved;
}

SavedFile SaveDataWhereItCan(CEcDoc& doc, const std::string& path, const std::string& name, plat::Placement placement)
{
    SavedFile saved =
        WriteFromDocument(doc, path, name, placement, [&doc](const std::string& file, plat::Placement how) {
            doc.m_strAutoSavePath = file;
            return doc.SaveDataFile(how) ? doc.m_strAutoSavePath : std::string();
        });
    if (saved.file.empty())
        doc.m_strAutoSavePath = path;
    return saved;
}

SavedFile SaveTextWhereItCan(CEcDoc& doc, const std::string& path, const std::string& name, plat::Placement placement)
{
    SavedFile saved =
        WriteFromDocument(doc, path, name, placement, [&doc](const std::string& file, plat::Placement how) {
            doc.m_strTextFilePath = file;
            return doc.ListData(1, how) ? doc.m_strTextFilePath : std::string();
        });
    if (saved.file.empty())
        doc.m_strTextFilePath = path;
    return saved;
}

SavedFile SaveRunFile(CEcDoc& doc, const std::string& path)
{
    doc.m_iSaveMode = 1;
    std::string automatic = doc.AutoSavePath();
    // Under the automatic name nobody is there to take the x values a data file would rebuild for
    // data from a text file: they go into a text file, which keeps them.
    if (path.empty() && !doc.DataFileXLost().empty())
        automatic = filelists::StripExtension(automatic) + ".txt";
    const SavedFile saved = SaveDataWhereItCan(doc,
                                               path.empty() ? automatic : path,
                                               filelists::FileNameOf(automatic),
                                               path.empty() ? plat::Placement::NewName : plat::Placement::Replace);
    // The box of the save's failure has named the file, unless the document's boxes are off. An
    // automatic name that was taken goes to its next free one unsaid: the caller names the file.
    if (saved.named)
        LogSavedElsewhere({ saved });
    else if (!saved.WrittenWhereAsked())
        ShowSavedElsewhere({ saved });
    return saved;
}

std::string SavedElsewhereText(const std::vector<SavedFile>& files)
{
    constexpr std::size_t kListed = 10;
    std::string text;
    std::size_t listed = 0;
    std::size_t more = 0;
    for (const SavedFile& f : files) {
        if (f.WrittenWhereAsked() && !f.TookFreeName())
            continue;
        if (listed == kListed) {
            ++more;
            continue;
        }
        ++listed;
        if (!text.empty())
            text += "\n\n";
        if (f.TookFreeName()) {
            text += f.asked + " " + f.WhyElsewhere() + (f.sameNumberAs.empty() ? " when the data were saved" : "")
                + ".\nThey were saved to " + f.file + ".";
            continue;
        }
        std::string where = f.failed.empty() ? f.asked : f.failed.front();
        for (std::size_t k = 1; k < f.failed.size(); ++k)
            where += " nor to " + f.failed[k];
        text += "The data could not be written to " + where + ".\n";
        text +=
            f.file.empty() ? std::string("The measured points were not saved.") : "They were saved to " + f.file + ".";
    }
    if (more > 0)
        text += "\n\n" + std::to_string(more) + (more == 1 ? " more file" : " more files")
            + " could not be written where asked; the log names each.";
    return text;
}

void ShowSavedElsewhere(const std::vector<SavedFile>& files, const std::string& lead)
{
    LogSavedElsewhere(files);
    bool any = false;
    bool lost = false;
    for (const SavedFile& f : files) {
        if (f.WrittenWhereAsked() && !f.TookFreeName())
            continue;
        any = true;
        lost = lost || f.file.empty();
    }
    if (!any && lead.empty())
        return;
    // The points live only in this document now when nothing took them: say so plainly, for a
    // caller without a window ends with it.
    std::string text = lead;
    if (any)
        text += (text.empty() ? "" : "\n\n") + SavedElsewhereText(files);
    plat::ShowMessage(
        text, lost ? "Error" : "Warning", plat::MsgButtons::Ok, lost ? plat::MsgIcon::Error : plat::MsgIcon::Warning);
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
