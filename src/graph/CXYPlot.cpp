// The X-Y Plot dialog (see CXYPlot.h).
#include "graph/CXYPlot.h"

#include "datafile/filelists.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kHeaderChars = 255;
constexpr int kNoteChars = 266;
constexpr int kTitleChars = 60;
constexpr int kUnitChars = 20;
constexpr int kDataChars = 4095;
// Label and pattern are separated by a bar and the list ends with two, the usual form of an MFC
// file filter.
const char* const kFilter = "Data Files (*.xy) |*.xy||";

// The editor's text as a plot or a save takes it.
std::string TableText(const std::string& text)
{
    // Both ParseTable and OnSave cut the text here, so the points and the table text stored in a
    // file come from the same characters.
    return text.substr(0, std::min(text.size(), xyfile::kMaxTableChars));
}

// Compares what follows the dot, ignoring case: "run.XY" with dot 3 gives "XY" and passes. The
// callers first make sure that a dot was found.
bool HasXYExtension(const std::string& path, std::size_t dot)
{
    return plat::EqualsAsciiNoCase(path.substr(dot + 1), "xy");
}

} // namespace

CXYPlot::CXYPlot()
    : Dialog(262, "X-Y Plot")
{
    AddEdit(kIdData, "X, Y Data Array &Editor:").MultiLine();
    AddEdit(kIdXTitle, "&X Axis Title:");
    AddEdit(kIdXUnit, "&Unit:");
    AddEdit(kIdYTitle, "&Y Axis Title:");
    AddEdit(kIdYUnit, "Uni&t:");
    AddEdit(kIdHeader, "&Header:");
    AddEdit(kIdNote, "&Note:");
    AddCheck(kIdLinearFit, "&Linear Curve Fitting");
    AddButton(kIdRead, "&Read");
    AddButton(kIdSave, "&Save");
    AddButton(kIdOverlayPlot, "&Overlay Plot");
    AddButton(kIdParallelPlot, "P&arallel Plot");
    AddButton(kIdPlot, "&Plot");
    AddOkCancel();
    OnClicked(kIdRead, &CXYPlot::OnRead);
    OnClicked(kIdSave, &CXYPlot::OnSave);
    OnClicked(kIdOverlayPlot, &CXYPlot::OnOverlayPlot);
    OnClicked(kIdParallelPlot, &CXYPlot::OnParallelPlot);
    OnClicked(kIdPlot, &CXYPlot::OnPlot);
}

void CXYPlot::DoDataExchange(plat::DataExchange& dx)
{
    // The limits are in characters. OnRead bypasses this exchange and sets the controls directly,
    // so the text members follow at the next UpdateData.
    dx.Check(kIdLinearFit, m_iLinearFit);
    dx.Text(kIdHeader, m_strHeader, kHeaderChars);
    dx.Text(kIdNote, m_strNote, kNoteChars);
    dx.Text(kIdXTitle, m_strXTitle, kTitleChars);
    dx.Text(kIdXUnit, m_strXUnit, kUnitChars);
    dx.Text(kIdYUnit, m_strYUnit, kUnitChars);
    dx.Text(kIdData, m_strData, kDataChars);
    dx.Text(kIdYTitle, m_strYTitle, kTitleChars);
}

// Builds the text apart from showing it. The line number and the reason matter to the line error
// alone; a code without a case gives an empty text.
std::string CXYPlot::XYErrorText(int code, int line, const std::string& lineText, const std::string& reason)
{
    switch (code) {
    case kXYErrLine:
        return plat::Format("Error in line %i: %s\n", line, lineText.c_str())
            + (reason.empty() ? "Both X and Y data should appear in the line." : reason);
    case kXYErrNoData:
        return "No data found.";
    case kXYErrNoPresentData:
        return "Present data not available.";
    case kXYErrNotXYFile:
        return "Not a xy data file.";
    case kXYErrExtension:
        return "File must have a .xy extension.";
    case kXYErrFileExists:
        return "File exists, please select from list directory.";
    default:
        return "";
    }
}

void CXYPlot::ShowXYError(int code, int line, const std::string& lineText, const std::string& reason)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(
        XYErrorText(code, line, lineText, reason), "XY Plot Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Returns 1 when no line was rejected, which does not promise any points: callers test m_iCount as
// well. It reads the editor control itself, not m_strData, so no UpdateData is needed first.
int CXYPlot::ParseTable()
{
    std::vector<float> x;
    std::vector<float> y;
    // Cleared before parsing, so after a rejected line the dialog counts no points, although the
    // arrays still hold the former values.
    m_iCount = 0;
    if (!xyfile::ParseTable(TableText(GetText(kIdData)), x, y, m_iLine, m_strLineText, m_strLineReason)) {
        ShowXYError(kXYErrLine, m_iLine, m_strLineText, m_strLineReason);
        return 0;
    }
    m_iCount = static_cast<int>(x.size());
    std::copy(x.begin(), x.end(), m_fX);
    std::copy(y.begin(), y.end(), m_fY);
    return 1;
}

// Loads a file into the points and the controls. Each check returns before either is replaced, so
// a cancelled, unreadable or rejected file leaves the present table and points in place.
void CXYPlot::OnRead()
{
    plat::FileDialogRequest request;
    request.filter = kFilter;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    const std::size_t dot = filelists::ExtensionDot(path);
    if (dot == std::string::npos || !HasXYExtension(path, dot)) {
        ShowXYError(kXYErrNotXYFile);
        return;
    }
    m_strFileName = filelists::FileNameOf(path);
    std::vector<std::uint8_t> bytes;
    // The size limit of the format is handed to the reader, and a refusal by it ends in the same
    // message as a file that cannot be opened.
    if (!plat::ReadFileBytes(path, bytes, xyfile::kXYFile.maxBytes)) {
        plat::ShowMessage("Can not open file for read.", "Error");
        return;
    }
    m_iReading = 1;
    xyfile::XYFile file;
    const bool read = xyfile::Read(bytes.data(), bytes.size(), file, m_iFileId);
    m_iReading = 0;
    if (!read) {
        ShowXYError(kXYErrNotXYFile);
        return;
    }
    m_iVersion = file.version;
    // The points come from the file's own arrays, not from parsing its table text, so Plot can use
    // them even when the editor is left empty.
    m_iCount = static_cast<int>(file.x.size());
    std::copy(file.x.begin(), file.x.end(), m_fX);
    std::copy(file.y.begin(), file.y.end(), m_fY);
    SetText(kIdData, file.texts[xyfile::kTable]);
    SetText(kIdXTitle, file.texts[xyfile::kXTitle]);
    SetText(kIdXUnit, file.texts[xyfile::kXUnit]);
    SetText(kIdYTitle, file.texts[xyfile::kYTitle]);
    SetText(kIdYUnit, file.texts[xyfile::kYUnit]);
    SetText(kIdHeader, file.texts[xyfile::kHeader]);
    SetText(kIdNote, file.texts[xyfile::kNote]);
    // The check box shows the file's choice, so that a save writes it back unless it is changed.
    m_iLinearFit = file.linearFit;
    SetCheck(kIdLinearFit, m_iLinearFit ? 1 : 0);
}

// Saves in a fixed order: take the controls, parse the table, check the texts, ask for a name,
// then write. Problems with the table or texts are thus reported before the user has to choose a
// file.
void CXYPlot::OnSave()
{
    // The file takes the linear-fit choice as the check box shows it now.
    if (!UpdateData(true))
        return;
    if (!ParseTable())
        return;
    // A table can parse without error and still hold no points.
    if (m_iCount == 0) {
        ShowXYError(kXYErrNoData);
        return;
    }
    // The file keeps its texts in the code page: a character it lacks is named, never stored as "?".
    for (const int id : { kIdData, kIdXTitle, kIdXUnit, kIdYTitle, kIdYUnit, kIdHeader, kIdNote }) {
        if (const std::string message = plat::NotInCodePageMessage(GetText(id)); !message.empty()) {
            plat::ShowAppMessage(message, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
            GotoControl(id);
            return;
        }
    }
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = kFilter;
    request.initialFolder = m_strFolder;
    // The file dialog does not ask about replacing a file; the rules on the extension below take
    // its place.
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    std::string path = chosen.paths.front();
    const std::size_t dot = filelists::ExtensionDot(path);
    if (dot == std::string::npos) {
        // A name typed without extension never replaces a file.
        path += ".xy";
        // "run" becomes "run.xy" and is refused with error 9 if that path is taken. A name that
        // already carries .xy skips this test.
        if (plat::PathTaken(path)) {
            ShowXYError(kXYErrFileExists);
            return;
        }
    } else if (!HasXYExtension(path, dot)) {
        ShowXYError(kXYErrExtension);
        return;
    }
    m_strFileName = filelists::FileNameOf(path);

    xyfile::XYFile file;
    // Points and table text are both stored. ParseTable above has just filled the arrays from this
    // text, so the two agree.
    file.x.assign(m_fX, m_fX + m_iCount);
    file.y.assign(m_fY, m_fY + m_iCount);
    file.texts[xyfile::kTable] = TableText(GetText(kIdData));
    file.texts[xyfile::kXTitle] = GetText(kIdXTitle);
    file.texts[xyfile::kXUnit] = GetText(kIdXUnit);
    file.texts[xyfile::kYTitle] = GetText(kIdYTitle);
    file.texts[xyfile::kYUnit] = GetText(kIdYUnit);
    file.texts[xyfile::kHeader] = GetText(kIdHeader);
    file.texts[xyfile::kNote] = GetText(kIdNote);
    file.linearFit = m_iLinearFit;
    m_iReading = 0;
    // The whole file is built in memory before the write begins.
    const std::vector<std::uint8_t> bytes = xyfile::Write(file, m_iFileId);
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size()))
        plat::ShowMessage("Can not open file for write.", "Error");
}

// Common end of the three plot buttons. layoutFlag points to m_iOverlay or m_iParallel, or is null
// for a plain plot. A rejected table or a lack of points returns early, with the dialog still open
// and no flag set.
void CXYPlot::ClosePlotting(int* layoutFlag)
{
    // Plot with an empty editor plots the points read last.
    if (layoutFlag || !GetText(kIdData).empty()) {
        if (!ParseTable())
            return;
    }
    if (m_iCount == 0) {
        ShowXYError(kXYErrNoPresentData);
        return;
    }
    // The flags are set before OnOK, so they are in place when the dialog closes. m_iPlot tells a
    // plot button from the plain OK button, which leaves it 0.
    m_iPlot = 1;
    if (layoutFlag)
        *layoutFlag = 1;
    OnOK();
}

void CXYPlot::OnOverlayPlot()
{
    ClosePlotting(&m_iOverlay);
}

void CXYPlot::OnParallelPlot()
{
    ClosePlotting(&m_iParallel);
}

void CXYPlot::OnPlot()
{
    // Null means that no layout flag is set and that an empty editor is allowed.
    ClosePlotting(nullptr);
}
