/*
 * Builds a text report with one line per chosen data file and one column per species. OnReport
 * validates the entries, settles the report path, lets the user choose the files and calls
 * MakeReport, which opens the output, writes the heading, runs ReportDataFile once per file and
 * adds the calibration and note. The text gathers in m_strReport and reaches the disk only at the
 * end. Read and Save carry the same settings to and from a definition file through TransferFields.
 */
#include "dataproc/CReport.h"

#include "dataproc/CDataMath.h"
#include "doc/Globals.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIdName[4] = { 1132, 370, 380, 1123 };
constexpr int kIdIntercept[4] = { 1136, 375, 384, 393 };
constexpr int kIdSlope[4] = { 1135, 374, 383, 392 };
constexpr int kIdEpFrom[4] = { 1133, 371, 381, 391 };
constexpr int kIdEpTo[4] = { 1134, 372, 382, 1124 };
constexpr int kIdSpeciesCount = 1155;
constexpr int kIdReportName = 1156;
constexpr int kIdConcUnit = 499;
constexpr int kIdPeakShape = 1161;
constexpr int kIdDataType = 1162;
constexpr int kIdHeader = 269;
constexpr int kIdNote = 281;
constexpr int kIdConc = 201;
constexpr int kIdCurrent = 202;
// The upper bound equals kSpecies. OnReport indexes the species arrays with m_nSpecies directly
// and relies on this range, so the two have to change together.
constexpr plat::FieldBounds kSpeciesCount{ plat::FieldBounds::Kind::Integer, 1, 4 };

// Pads but never cuts: a 2-character text at width 16 gains 14 blanks, while a 40-character path
// at width 32 stays whole and pushes the rest of its line to the right.
std::string Padded(const std::string& text, std::size_t width)
{
    std::string padded = text;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

} // namespace

CReport::CReport()
    : CReportDialog(379, "Data File Report", kFileId, "rep", "Data File Report Error")
{
    const char* rows[5] = { "Species:", "Ep From (V):", "Ep To (V):", "Slope:", "Intercept:" };
    // The id rows follow the order of the labels above, as one index r picks both. Columns are 64
    // units apart, so the third species stands at x = 218.
    const int* ids[5] = { kIdName, kIdEpFrom, kIdEpTo, kIdSlope, kIdIntercept };
    for (int k = 0; k < kSpecies; ++k)
        AddNote("Species " + std::to_string(k + 1)).At(90 + 64 * k, 6, 60, 10);
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < kSpecies; ++k)
            AddEdit(ids[r][k], k == 0 ? rows[r] : "").At(90 + 64 * k, 18 + 14 * r, 60, 12);
    }
    AddEdit(kIdSpeciesCount, "Number of Species:").At(90, 94, 30, 12);
    AddCombo(kIdPeakShape, "Peak Shape:").At(90, 110, 70, 12);
    AddCombo(kIdDataType, "Data Type:").At(90, 126, 70, 12);
    BeginGroup("Report Data Type").At(172, 90, 70, 48);
    AddRadio(kIdConc, "Conc.").At(178, 104, 50, 10);
    AddRadio(kIdCurrent, "Current").At(178, 118, 50, 10);
    EndGroup();
    AddEdit(kIdConcUnit, "Concentration Uni&t:").At(330, 94, 60, 12);
    AddEdit(kIdReportName, "Report Filename:").At(330, 110, 80, 12);
    AddEdit(kIdHeader, "&Header:").At(90, 146, 320, 12);
    AddEdit(kIdNote, "&Note:").At(90, 162, 320, 12);
    AddButton(kIdRead, "&Read").At(90, 182, 50, 14);
    AddButton(kIdSave, "&Save").At(150, 182, 50, 14);
    AddButton(kIdReport, "R&eport").At(210, 182, 50, 14);
    AddOkCancel();
    OnClicked(kIdRead, &CReport::OnRead);
    OnClicked(kIdSave, &CReport::OnSave);
    OnClicked(kIdReport, &CReport::OnReport);
}

bool CReport::OnInitDialog()
{
    Dialog::OnInitDialog();
    AddStrings(kIdPeakShape, { "Gaussian", "Diffusive", "Sigmoidal" });
    AddStrings(kIdDataType, { "Original", "Semi-derivative", "Derivative" });
    SetCurSel(kIdPeakShape, m_iPeakShape);
    SetCurSel(kIdDataType, m_iDataType);
    return true;
}

void CReport::DoDataExchange(plat::DataExchange& dx)
{
    // Fourteen characters leave at least two blanks between names in the 16-wide columns of the
    // report heading.
    for (int k = 0; k < kSpecies; ++k)
        dx.Text(kIdName[k], m_strName[k], 14);
    for (int k = 0; k < kSpecies; ++k)
        dx.Field(kIdIntercept[k], m_fIntercept[k], kLine);
    dx.Field(kIdSpeciesCount, m_nSpecies, kSpeciesCount);
    dx.Text(kIdReportName, m_strReportName);
    for (int k = 0; k < kSpecies; ++k)
        dx.Field(kIdSlope[k], m_fSlope[k], kLine);
    dx.Text(kIdConcUnit, m_strConcUnit);
    dx.Field(kIdPeakShape, m_iPeakShape, kThreeEntries);
    for (int k = 0; k < kSpecies; ++k) {
        dx.Field(kIdEpFrom[k], m_fEpFrom[k], kEp);
        dx.Field(kIdEpTo[k], m_fEpTo[k], kEp);
    }
    dx.Field(kIdDataType, m_iDataType, kThreeEntries);
    dx.Text(kIdHeader, m_strHeader, kMaxTextChars);
    dx.Text(kIdNote, m_strNote, kMaxTextChars);
    dx.Radio(kIdConc, m_iReportType);
}

// Codes 1 and 2 are raised by OnReport. A code with no text here gives an empty string, never a
// null pointer.
const char* CReport::ErrorText(int code) const
{
    switch (code) {
    case 1:
        return "Slope can not be zero or negative.";
    case 2:
        return "Ep From and Ep To can not be the same.";
    case 7:
        return "Not a report file.";
    case 8:
        return "File must have a .rep extension.";
    default:
        return "";
    }
}

// All four species are transferred whatever m_nSpecies says, which keeps the layout fixed. Slopes
// come first as a block, then intercepts, then the window limits in from/to pairs; definition
// files depend on this order.
void CReport::TransferFields()
{
    const FileField species{ "Number of Species", kSpeciesCount };
    const FileField shape{ "Peak Shape", kThreeEntries };
    const FileField type{ "Data Type", kThreeEntries };
    const FileField report{ "Report Data Type", kConcOrCurrent };
    TransferInt(m_nSpecies, &species);
    TransferInt(m_iPeakShape, &shape);
    TransferInt(m_iDataType, &type);
    TransferInt(m_iReportType, &report);
    TransferReserved();
    const auto of = [](const char* row, int k) { return std::string(row) + " of Species " + std::to_string(k + 1); };
    for (int k = 0; k < kSpecies; ++k) {
        const FileField slope{ of("Slope", k), kLine };
        TransferFloat(m_fSlope[k], &slope);
    }
    for (int k = 0; k < kSpecies; ++k) {
        const FileField intercept{ of("Intercept", k), kLine };
        TransferFloat(m_fIntercept[k], &intercept);
    }
    for (int k = 0; k < kSpecies; ++k) {
        const FileField from{ of("Ep From (V)", k), kEp };
        const FileField to{ of("Ep To (V)", k), kEp };
        TransferFloat(m_fEpFrom[k], &from);
        TransferFloat(m_fEpTo[k], &to);
    }
    TransferReserved();
    for (std::string& name : m_strName)
        TransferText(name);
    TransferText(m_strReportName);
    TransferText(m_strConcUnit);
    TransferText(m_strHeader);
    TransferText(m_strNote);
    TransferReservedTexts();
}

void CReport::OnSave()
{
    if (UpdateData(true))
        SaveToChosenFile(m_strDataFolder);
}

void CReport::OnReport()
{
    if (!UpdateData(true))
        return;
    if (m_iReportType == 0) {
        // Runs from the last species down, so when species 2 and 4 both fail, the message is about
        // 4. Unused species beyond m_nSpecies are not checked.
        for (int k = m_nSpecies; k >= 1; --k) {
            // ReportDataFile divides by the slope, so a concentration report must not start with a
            // zero here.
            if (m_fSlope[k - 1] <= 0.0f) {
                ShowError(1);
                return;
            }
            if (m_fEpFrom[k - 1] == m_fEpTo[k - 1]) {
                ShowError(2);
                return;
            }
        }
    }
    if (!ConfirmReportName(m_strReportName))
        return;
    // The path is fixed before the files are chosen, because choosing them updates
    // g_strDataFolder. The report therefore goes to the same path that ConfirmReportName tested
    // for an existing file.
    const std::string path = ReportPath(m_strReportName, g_strDataFolder);
    if (!ChooseReportFiles("Data File Report", m_strDataFolder))
        return;
    m_strDataFolder = g_strDataFolder;
    // When the report fails, the dialog stays open with its entries.
    if (!MakeReport(path, true))
        return;
    OnOK();
}

int CReport::MakeReport(const std::string& path, bool show)
{
    // The report file is opened before any data file is read: a report that cannot be written
    // stops there, before the readers' messages.
    if (!OpenReportFile(path))
        return 0;
    // MakeReport is public and can be called without the dialog's own checks, so the count is
    // clamped again before it indexes the arrays.
    const int species = std::clamp(m_nSpecies, 1, kSpecies);
    // WriteLine only appends, so text left from an earlier report would otherwise be written again
    // in front of this one.
    m_strReport.clear();
    m_strCurrentFolder.clear();
    m_unreadFiles.clear();
    WriteLine((m_strHeader.empty() ? std::string("Data File Report") : m_strHeader) + "\n\n");
    // The 32 blanks stand over the padded path of each data line, and a name takes 16 characters,
    // the same width a blank value gets in ReportDataFile.
    std::string names(32, ' ');
    for (int k = 0; k < species; ++k)
        names += Padded(m_strName[k], 16);
    WriteLine(names + "\n");
    // Each pass takes the next entry of m_strFileList, so m_iFileCount has to match that list;
    // ChooseReportFiles sets the two together.
    for (int i = 0; i < m_iFileCount; ++i)
        ReportDataFile();

    const bool conc = m_iReportType == 0;
    // Records that the empty line after the table is already written, so the note adds one only
    // when no calibration block precedes it.
    bool blank = false;
    if (conc) {
        WriteLine("\n");
        blank = true;
        if (species == 1) {
            WriteLine(plat::Format("Slope = %.4e\n", static_cast<double>(m_fSlope[0])));
            WriteLine(plat::Format("Intercept = %.4e\n", static_cast<double>(m_fIntercept[0])));
        } else {
            const int listed = species == 2 ? 2 : 4;
            for (int k = 0; k < listed; ++k) {
                WriteLine(plat::Format("Slope %d = %.4e\n", k + 1, static_cast<double>(m_fSlope[k])));
                WriteLine(plat::Format("Intercept %d = %.4e\n", k + 1, static_cast<double>(m_fIntercept[k])));
            }
        }
        if (!m_strConcUnit.empty())
            WriteLine("Concentration Unit: " + m_strConcUnit + "\n");
    }
    if (!m_strNote.empty()) {
        if (!blank)
            WriteLine("\n");
        WriteLine("Note: " + m_strNote + "\n");
    }
    return WriteAndShowReport(path, show);
}

void CReport::ReportDataFile()
{
    TakeNextFile();
    const std::string& path = m_strCurrentFile;
    // A file whose search finds nothing gets no line, but its entry has already been taken, so the
    // next call goes on with the following file.
    if (!SearchCurrentFile(m_iPeakShape, m_iDataType))
        return;
    const int species = std::clamp(m_nSpecies, 1, kSpecies);
    std::string line = Padded(path, 32) + ":  ";
    for (int k = 0; k < species; ++k) {
        float value = std::fabs(FirstPeakIn(m_fEpFrom[k], m_fEpTo[k]));
        // Inverts the calibration line current = slope * concentration + intercept: a peak of 3e-6
        // with intercept 1e-6 and slope 2e-6 gives 1.
        if (m_iReportType == 0)
            value = (value - m_fIntercept[k]) / m_fSlope[k];
        // A zero becomes 16 blanks instead of a number, which holds the place of its column for
        // the species after it.
        line += value == 0.0f ? std::string(16, ' ') : FormatValue(value);
    }
    WriteLine(line + "\n");
}
