// The overlay and parallel plots of the Graphics menu: the commands that choose, add, replot and
// manage the data files drawn beside the present data, and the two lists of the files drawn last.
// The commands only build the file list and repaint; the view's overlay and parallel layouts load
// and draw the files.
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CFileList.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>

namespace {

const char* const kDataFilter = "Data Files (*.bin) |*.bin||";

// A bar is put only between paths, so "a" and "b" give "a|b", a single path has no bar and an
// empty list gives an empty string.
std::string JoinPaths(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : "|") + path;
    return list;
}

} // namespace

// The pointer is to the document's own vector, so changes made through it last. Only 0 (overlay)
// and 1 (parallel) name a list; other values give null, which the callers test.
std::vector<std::string>* CEcDoc::GetPlotFileList(int which)
{
    if (which == 0)
        return &m_arrOverlayFiles;
    if (which == 1)
        return &m_arrParallelFiles;
    return nullptr;
}

// A path already listed keeps its place, and m_iDataSaved is cleared only when the list grows.
// Paths are compared as exact text, so two spellings of one file count as two entries.
void CEcDoc::AddCurrentFileToList(int which)
{
    std::vector<std::string>* list = GetPlotFileList(which);
    if (!list || std::find(list->begin(), list->end(), m_strCurrentFile) != list->end())
        return;
    list->push_back(m_strCurrentFile);
    m_iDataSaved = 0;
}

void CEcDoc::AddCurrentFileToOverlay()
{
    AddCurrentFileToList(0);
}

void CEcDoc::AddCurrentFileToParallel()
{
    AddCurrentFileToList(1);
}

// The plot commands end here once the file list is built; layout 1 is overlay and 2 parallel,
// hence the callers' which + 1. The data are prepared before the window test because the test
// reads their range, and an empty range leaves layout and views unchanged.
void CEcDoc::ShowFileList(int layout)
{
    ResetPlotMode();
    PrepareDisplayData();
    if (m_data.m_iWindowLast - m_data.m_iWindowFirst < 1) {
        ShowError(kDocErrNoData);
        return;
    }
    // The present data keep the layout their presentation chose (the two panels of a Bode plot).
    if (layout != 0)
        m_iPlotLayout = layout;
    UpdateAllViews(nullptr);
}

void CEcDoc::OnPresentDataPlot()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ShowFileList(0);
}

// Opens the first chosen file as the present data when there are none, and returns 1 only if that
// worked. A single file is refused, as nothing would be left to draw beside it: of three files one
// is opened and m_iFileCount falls to 2.
int CEcDoc::LoadFirstListedFile()
{
    if (m_iFileCount <= 1) {
        plat::ShowAppMessage(
            "Error: Overlay/Parallel Plot requires 2 or more data files.", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        return 0;
    }
    TakeNextFileName();
    // Copied only after the first name has been taken, so that the file opened as present data is
    // not also listed for drawing.
    m_strFileListShown = m_strFileList;
    --m_iFileCount;
    // The title is made from this copy, which stays the same whatever opening the document does to
    // m_strCurrentFile.
    const std::string path = m_strCurrentFile;
    if (!OnOpenDocument(path) || !m_iFileTaken)
        return 0;
    m_strTitle = filelists::FileNameOf(path);
    SetTitle(m_strTitle);
    return 1;
}

void CEcDoc::ChooseListedFiles(int which, const char* title, bool newList)
{
    m_strFileFilter = kDataFilter;
    m_strFileDefExt = "*.bin";
    m_strFileDlgTitle = title;
    if (!newList) {
        // The new files join the list drawn last.
        std::string kept = m_strFileListShown;
        while (!kept.empty() && kept.back() == '|')
            kept.pop_back();
        // The old list was saved above because ChooseDataFiles leaves the new choice in the same
        // member; the two are joined below, old files first.
        if (!ChooseDataFiles())
            return;
        m_strFileListShown = kept + "|" + m_strFileListShown;
        m_strFileList = m_strFileListShown;
        // There is one file more than there are bars between names. The last character is left out
        // so that a closing bar adds nothing: "a|b|c|" has two counted bars and gives 3.
        m_iFileCount = 1 + static_cast<int>(std::count(m_strFileListShown.begin(), m_strFileListShown.end() - 1, '|'));
        ShowFileList(which + 1);
        return;
    }
    if (!ChooseDataFiles())
        return;
    if (which == 0)
        m_arrOverlayFiles.clear();
    m_arrParallelFiles.clear();
    if (IsDataEmpty() && !LoadFirstListedFile())
        return;
    ShowFileList(which + 1);
}

void CEcDoc::OnOverlayPlots()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ChooseListedFiles(0, "Overlay Data Display", true);
}

void CEcDoc::OnParallelPlots()
{
    if (m_iRunning || g_iEditorMode)
        return;
    // The question is asked when a parallel plot is on the graph, and also when files are still
    // listed for one.
    if (m_iPlotLayout == 2 || !m_arrParallelFiles.empty()) {
        const plat::Answer answer = plat::ShowAppMessage(
            "Overwrite existing parallel plots?\n\nThis will remove all but the first plot; to add data series, use "
            "the "
            "Add Data to Parallel command instead.\nTo display the current plot, use the Replot Parallel command.",
            plat::MsgButtons::YesNoCancel,
            plat::MsgIcon::Warning,
            2);
        if (answer != plat::Answer::Yes)
            return;
    }
    ChooseListedFiles(1, "Parallel Data Display", true);
}

void CEcDoc::OnAddDataToOverlay()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ChooseListedFiles(0, "Add Data to Overlay", false);
}

void CEcDoc::OnAddDataToParallel()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ChooseListedFiles(1, "Add Data to Parallel Plots", false);
}

void CEcDoc::ReplotFileList(int which)
{
    std::vector<std::string>* list = GetPlotFileList(which);
    if (!list)
        return;
    std::vector<std::string> missing;
    // Walking from the end keeps the indexes still to be visited valid after an erase. Each
    // missing path goes in at the front, so the message has them in list order: with A and C gone
    // from A, B, C, it names A, then C.
    for (std::size_t k = list->size(); k-- > 0;) {
        if (!plat::FileExists((*list)[k])) {
            missing.insert(missing.begin(), (*list)[k]);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(k));
            m_iDataSaved = 0;
        }
    }
    if (!missing.empty()) {
        std::string text = "The following files could not be found:\n\n";
        for (const std::string& path : missing)
            text += path + "\n";
        text += "\nPress Ctrl+C to copy this information.";
        plat::ShowAppMessage(text, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    }
    m_iFileCount = static_cast<int>(list->size());
    m_strFileListShown = JoinPaths(*list);
    m_strFileList = m_strFileListShown;
    // With every file gone the layout stays that of the kind, showing the present data alone.
    ShowFileList(which + 1);
}

void CEcDoc::OnReplotOverlay()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ReplotFileList(0);
}

void CEcDoc::OnReplotParallel()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ReplotFileList(1);
}

void CEcDoc::ManageFileList(int which)
{
    std::vector<std::string>* list = GetPlotFileList(which);
    if (!list)
        return;
    CFileList dlg;
    dlg.m_files.push_back(m_strTitle);
    dlg.m_files.insert(dlg.m_files.end(), list->begin(), list->end());
    dlg.m_iKind = which;
    // The dialog works on its own copy of the rows, so leaving it without OK keeps the document's
    // list as it was.
    if (dlg.DoModal() != plat::kIdOk)
        return;
    // Row 0 holds the title and not a path, so it has to go before the lists are compared and
    // copied. The dialog's commands never move or remove that row, so it is still the first.
    dlg.m_files.erase(dlg.m_files.begin());
    if (dlg.m_files != *list)
        m_iDataSaved = 0;
    *list = dlg.m_files;
    // An emptied list is stored without a redraw; the graph stays as it is until the next plot
    // command.
    if (!list->empty())
        ReplotFileList(which);
}

void CEcDoc::OnManageOverlay()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ManageFileList(0);
}

void CEcDoc::OnManageParallel()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ManageFileList(1);
}

void CEcDoc::OnSecmProbeControl()
{ }
