// The report dialogs' shared steps: the report name, the chosen data files, the report text.
#include "dataproc/CReportDialog.h"

#include "datafile/filelists.h"
#include "dataproc/CListRep.h"
#include "dataproc/peakreport.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/ui.h"

// The folder is carried from one call to the next along with the list, so it has to be cleared
// before a new report starts, as CReport::MakeReport does.
void CReportDialog::TakeNextFile()
{
    m_strCurrentFile = filelists::TakeNextFileEntry(m_strFileList, m_strCurrentFolder);
}

void CReportDialog::RememberFolder()
{
    filelists::ListFolder(m_strFileList, g_strDataFolder);
}

// No line end is added; callers put "\n" in the text and may build one line from several calls.
void CReportDialog::WriteLine(const std::string& line)
{
    m_strReport += line;
}

std::string CReportDialog::FormatValue(float value)
{
    return peakreport::FormatValue(value);
}

void CReportDialog::OnRead()
{
    if (ReadFromChosenFile())
        UpdateData(false);
}

// Only a file that could not be read is noted in m_unreadFiles. One that was read without a find
// also returns false, but leaves no entry there.
bool CReportDialog::SearchCurrentFile(int peakShape, int dataType)
{
    const peakreport::Searched searched = peakreport::SearchFile(m_strCurrentFile, peakShape, dataType, m_search);
    if (searched == peakreport::Searched::NotRead)
        m_unreadFiles.push_back(m_strCurrentFile);
    return searched == peakreport::Searched::Found;
}

float CReportDialog::FirstPeakIn(float from, float to) const
{
    // m_search.math is dereferenced unchecked, so call this only after SearchCurrentFile has
    // returned true for the current file.
    return peakreport::FirstPeakIn(*m_search.math, from, to);
}

// At most one question is asked: an empty name brings the first, a name already present on disk
// the second. Any answer but Yes returns 0.
int CReportDialog::ConfirmReportName(const std::string& name)
{
    if (name.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        if (plat::ShowMessage("Report name is not given, Report will not be saved.\nDo you still want to continue?",
                              "Warning",
                              plat::MsgButtons::YesNo,
                              plat::MsgIcon::Warning)
            != plat::Answer::Yes)
            return 0;
    }
    if (!name.empty() && plat::PathTaken(ReportPath(name, g_strDataFolder))) {
        plat::Ui().Beep(plat::BeepKind::Default);
        if (plat::ShowMessage("Report name exists, Do you want to override?",
                              "Warning",
                              plat::MsgButtons::YesNo,
                              plat::MsgIcon::Warning)
            != plat::Answer::Yes)
            return 0;
    }
    return 1;
}

// With folder "/data", "run1" gives "/data/run1.txt" and an empty name "/data/temp.txt". A name
// with a slash, such as "sub/run1", is taken as a path of its own and gives "sub/run1.txt".
std::string CReportDialog::ReportPath(const std::string& name, const std::string& folder)
{
    const std::string file = name.empty() ? std::string("temp.txt") : name + ".txt";
    if (file.find('/') != std::string::npos || folder.empty())
        return file;
    return folder + "/" + file;
}

int CReportDialog::ChooseReportFiles(const std::string& title, const std::string& folder)
{
    // The names have to fit the system's selection buffer of 4096 characters.
    constexpr std::size_t kSelectionBuffer = 4096;
    plat::FileDialogRequest request;
    request.title = title;
    request.filter = "Data Files (*.bin) |*.bin||";
    request.fileName = "*.bin";
    request.initialFolder = folder;
    request.multiSelect = true;
    request.overwritePrompt = false;
    // A selection that is too long shows its message and opens the chooser again; the loop ends
    // only with a fitting selection or a cancel. After a cancel the previous list and count are
    // untouched.
    for (;;) {
        const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
        if (!chosen.ok || chosen.paths.empty())
            return 0;
        if (filelists::ChooserBufferLength(chosen.paths) > kSelectionBuffer) {
            plat::ShowAppMessage("Buffer overflow - directory/file name(s) too long or too many files selected.");
            continue;
        }
        // List, count and folder change together, and the folder comes last because it is derived
        // from the new list.
        m_strFileList = filelists::JoinFileList(chosen.paths);
        m_iFileCount = static_cast<int>(chosen.paths.size());
        RememberFolder();
        return 1;
    }
}

int CReportDialog::OpenReportFile(const std::string& path)
{
    if (!m_reportFile.Open(path)) {
        // What stands at the path and is no file (a pipe, a device, a folder) is named with what
        // it is.
        const std::string kind = plat::NotAFile(path);
        plat::ShowMessage(kind.empty() ? std::string("Can not open file for write.")
                                       : "Can not open file for write.\n" + path + ": " + kind,
                          "Error");
        return 0;
    }
    return 1;
}

int CReportDialog::WriteAndShowReport(const std::string& path, bool show)
{
    // CReport::MakeReport has the file open by now; opening it here serves a caller that has not
    // done so.
    if (!m_reportFile.IsOpen() && !OpenReportFile(path))
        return 0;
    const std::string bytes = peakreport::ReportFileBytes(m_strReport);
    (void)m_reportFile.Write(bytes.data(), bytes.size()); // a failure is kept for Close
    // Closing is where a failed write shows up, so the report window appears only once the file is
    // complete.
    if (!m_reportFile.Close()) {
        plat::ShowMessage("Can not open file for write.", "Error");
        return 0;
    }
    if (show) {
        // The window gets the collected text itself, not the bytes prepared for the file.
        CListRep list;
        list.m_strReport = m_strReport;
        (void)list.DoModal();
    }
    return 1;
}
