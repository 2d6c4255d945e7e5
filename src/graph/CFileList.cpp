// The Manage Overlay / Manage Parallel dialog (see CFileList.h).
#include "graph/CFileList.h"

#include "datafile/filelists.h"
#include "doc/Globals.h"
#include "platform/ui.h"

#include <algorithm>
#include <utility>

namespace {

// The names the Add dialog returns have to fit its buffer of 2048 characters.
constexpr std::size_t kAddBuffer = 2048;

} // namespace

CFileList::CFileList()
    : Dialog(859, "Manage Files")
{
    AddMultiList(kIdList, "");
    AddButton(kIdAdd, "Add");
    AddButton(kIdMoveUp, "Move &Up");
    AddButton(kIdMoveDown, "Move &Down");
    AddButton(kIdRemove, "Remove");
    AddOkCancel();
    OnSelChange(kIdList, &CFileList::OnListSelChange);
    OnClicked(kIdRemove, &CFileList::OnRemove);
    OnClicked(kIdMoveUp, &CFileList::OnMoveUp);
    OnClicked(kIdMoveDown, &CFileList::OnMoveDown);
    OnClicked(kIdAdd, &CFileList::OnAdd);
}

// The caller must set m_iKind to 0 or 1 and fill m_files before DoModal. The default kind of 2
// ends here with false, before any row is listed.
bool CFileList::OnInitDialog()
{
    if (m_iKind != 0 && m_iKind != 1)
        return false;
    Dialog::OnInitDialog();
    SetCaption(m_iKind == 0 ? "Manage Overlay Files" : "Manage Parallel Files");
    Refill({});
    return true;
}

// Emptying the list box loses its selection, so the move commands pass in the new row numbers and
// the moved files stay selected for another step.
void CFileList::Refill(const std::vector<int>& selected)
{
    ResetContent(kIdList);
    for (const std::string& row : m_files)
        AddString(kIdList, row);
    for (const int row : selected)
        SetSel(kIdList, row, true);
}

void CFileList::OnListSelChange()
{
    // The present data stay first: row 0 is never selected.
    if (GetSel(kIdList, 0))
        SetSel(kIdList, 0, false);
}

void CFileList::OnRemove()
{
    std::vector<int> rows = GetSelItems(kIdList);
    if (rows.empty())
        return;
    // Rows are erased from the highest down, so the lower numbers stay right: for rows 1 and 3,
    // row 3 goes first and row 1 is still the same file.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows)
        if (row > 0 && row < static_cast<int>(m_files.size()))
            m_files.erase(m_files.begin() + row);
    Refill({});
}

// The selected rows move up one place together, or not at all if the topmost is row 1, since row 0
// belongs to the present data.
void CFileList::OnMoveUp()
{
    std::vector<int> rows = GetSelItems(kIdList);
    std::sort(rows.begin(), rows.end());
    if (rows.empty() || rows.front() <= 1)
        return;
    // Ascending order lets each row step into the place the one before has left. With P, A, B, C
    // and rows 2 and 3 selected, the swaps give P, B, A, C and then P, B, C, A, with rows 1 and 2
    // selected.
    for (int& row : rows) {
        std::swap(m_files[static_cast<std::size_t>(row)], m_files[static_cast<std::size_t>(row - 1)]);
        --row;
    }
    Refill(rows);
}

void CFileList::OnMoveDown()
{
    std::vector<int> rows = GetSelItems(kIdList);
    std::sort(rows.rbegin(), rows.rend());
    // The rows are in descending order, so front is the lowest on screen and must not be the last
    // row, while back must not be row 0.
    if (rows.empty() || rows.front() >= static_cast<int>(m_files.size()) - 1 || rows.back() < 1)
        return;
    // The mirror of moving up: in P, A, B, C with rows 1 and 2 selected, B passes C first and then
    // A does, giving P, C, A, B.
    for (int& row : rows) {
        std::swap(m_files[static_cast<std::size_t>(row)], m_files[static_cast<std::size_t>(row + 1)]);
        ++row;
    }
    Refill(rows);
}

void CFileList::OnAdd()
{
    plat::FileDialogRequest request;
    request.title = "Add Files";
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = g_strDataFolder;
    request.multiSelect = true;
    request.overwritePrompt = false;
    // The chooser comes back after a selection that is too long, until one fits or the user
    // cancels. A length of exactly 2048 is still accepted.
    for (;;) {
        const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
        if (!chosen.ok || chosen.paths.empty())
            return;
        if (filelists::ChooserBufferLength(chosen.paths) > kAddBuffer) {
            plat::ShowAppMessage("Buffer overflow - directory/file name(s) too long or too many files selected.");
            continue;
        }
        // The paths join the end of the list as they are, with no check for a file already there.
        for (const std::string& path : chosen.paths)
            m_files.push_back(path);
        Refill({});
        return;
    }
}
