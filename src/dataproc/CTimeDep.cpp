/*
 * Turns a chosen set of data files into points of first-peak height against run time, and
 * separately joins a numbered series of files into one. Report and Plot share
 * ChooseFilesAndMakePoints, which checks the fields, asks for the files and has MakePoints search
 * them one by one and sort the results. Report then writes text, while Plot leaves the points in
 * the members and sets m_iPlotRequest. Combine does not use those point tables: it gathers times
 * and values in its own vectors and writes them through the container of the last file it read.
 */
#include "dataproc/CTimeDep.h"

#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/peakreport.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kIdDataType = 1162;
constexpr int kIdPeakShape = 1161;
constexpr int kIdEpFrom = 1133;
constexpr int kIdEpTo = 1134;
constexpr int kIdHeader = 269;
constexpr int kIdIntercept = 1160;
constexpr int kIdNote = 281;
constexpr int kIdSlope = 1159;
constexpr int kIdYTitle = 262;
constexpr int kIdYUnit = 499;
constexpr int kIdReportName = 1164;
constexpr int kIdConc = 201;
constexpr int kIdCurrent = 202;
constexpr int kIdBaseName = 304;
constexpr int kIdFileCount = 1633;
constexpr int kIdOnePoint = 1634;
/// The most points a combined file holds.
constexpr long long kMaxCombined = 65535;

} // namespace

CTimeDep::CTimeDep()
    : CReportDialog(382, "Time Dependence", kFileId, "td", "Time Dependence Error")
{
    AddEdit(kIdEpFrom, "Ep From (V):");
    AddEdit(kIdEpTo, "Ep To  (V):");
    AddEdit(kIdSlope, "Slope:");
    AddEdit(kIdIntercept, "Intercept:");
    AddCombo(kIdPeakShape, "Peak Shape:");
    AddCombo(kIdDataType, "Data Type:");
    BeginGroup("Report Data Type");
    AddRadio(kIdConc, "Conc.");
    AddRadio(kIdCurrent, "Current");
    EndGroup();
    AddEdit(kIdReportName, "Report Name:");
    AddEdit(kIdYTitle, "Y Axis Title:");
    AddEdit(kIdYUnit, "Y Axis Uni&t:");
    AddEdit(kIdHeader, "&Header:");
    AddEdit(kIdNote, "&Note:");
    AddButton(kIdRead, "&Read");
    AddButton(kIdSave, "&Save");
    AddButton(kIdReport, "R&eport");
    AddButton(kIdPlot, "Plot");
    BeginGroup("Combine Mulitiple Time based Data Files into One Time Based File ");
    AddEdit(kIdBaseName, "Folder and Base Filename: ");
    AddButton(kIdFolderBrowse, "Folder Browse");
    AddEdit(kIdFileCount, "Number of Files:");
    AddCheck(kIdOnePoint, "Combine to One Point per File");
    AddButton(kIdCombine, "Combine");
    EndGroup();
    AddOkCancel();
    OnClicked(kIdRead, &CTimeDep::OnRead);
    OnClicked(kIdSave, &CTimeDep::OnSave);
    OnClicked(kIdReport, &CTimeDep::OnReport);
    OnClicked(kIdPlot, &CTimeDep::OnPlot);
    OnClicked(kIdFolderBrowse, &CTimeDep::OnFolderBrowse);
    OnClicked(kIdCombine, &CTimeDep::OnCombine);
}

bool CTimeDep::OnInitDialog()
{
    Dialog::OnInitDialog();
    AddStrings(kIdDataType, { "Original", "Semi-derivative", "derivative" });
    AddStrings(kIdPeakShape, { "Gausian", "Diffusive", "Sygmoidal" });
    SetCurSel(kIdDataType, m_iDataType);
    SetCurSel(kIdPeakShape, m_iPeakShape);
    return true;
}

void CTimeDep::DoDataExchange(plat::DataExchange& dx)
{
    dx.Field(kIdDataType, m_iDataType, kThreeEntries);
    dx.Field(kIdPeakShape, m_iPeakShape, kThreeEntries);
    dx.Field(kIdEpFrom, m_fEpFrom, kEp);
    dx.Field(kIdEpTo, m_fEpTo, kEp);
    dx.Text(kIdHeader, m_strHeader, kMaxTextChars);
    dx.Field(kIdIntercept, m_fIntercept, kLine);
    dx.Text(kIdNote, m_strNote, kMaxTextChars);
    dx.Field(kIdSlope, m_fSlope, kLine);
    dx.Text(kIdYTitle, m_strYTitle);
    dx.Text(kIdYUnit, m_strYUnit);
    dx.Text(kIdReportName, m_strReportName);
    dx.Radio(kIdConc, m_iReportType);
    dx.Text(kIdBaseName, m_strBaseName);
    dx.Int(kIdFileCount, m_nFiles, 3, 8192);
    dx.Check(kIdOnePoint, m_iOnePoint);
}

const char* CTimeDep::ErrorText(int code) const
{
    switch (code) {
    case 1:
        return "Slope can not be zero or negative.";
    case 2:
        return "Ep From and Ep To can not be the same.";
    case 4:
        return "Exceeds maximum allow points.";
    case 5:
        return "No proper data files are found.";
    case 6:
        return "Not a time based data file.";
    case 7:
        return "Not a time dependence file.";
    case 8:
        return "File must have a .td extension.";
    default:
        return "";
    }
}

void CTimeDep::TransferFields()
{
    const FileField shape{ "Peak Shape", kThreeEntries };
    const FileField type{ "Data Type", kThreeEntries };
    const FileField report{ "Report Data Type", kConcOrCurrent };
    const FileField slope{ "Slope", kLine };
    const FileField intercept{ "Intercept", kLine };
    const FileField from{ "Ep From (V)", kEp };
    const FileField to{ "Ep To (V)", kEp };
    // The order of these calls is the order of the fields in the definition file, reserved slots
    // included, so moving or dropping one shifts everything after it. The named fields carry the
    // same bounds as their boxes.
    TransferInt(m_iPeakShape, &shape);
    TransferInt(m_iDataType, &type);
    TransferInt(m_iReportType, &report);
    TransferReserved();
    TransferFloat(m_fSlope, &slope);
    TransferFloat(m_fIntercept, &intercept);
    TransferFloat(m_fEpFrom, &from);
    TransferFloat(m_fEpTo, &to);
    TransferReserved();
    TransferText(m_strReportName);
    TransferText(m_strYTitle);
    TransferText(m_strYUnit);
    TransferText(m_strHeader);
    TransferText(m_strNote);
    TransferReservedTexts();
}

void CTimeDep::OnSave()
{
    if (UpdateData(true))
        SaveToChosenFile(m_strFolder);
}

// The checks and the report name questions come before the file choice, so a bad field or a No
// ends the command before any file is picked. reportPath is written only when report is set, so
// Plot can pass null. The result is 1 even when no file gave a point.
int CTimeDep::ChooseFilesAndMakePoints(bool report, std::string* reportPath)
{
    if (!UpdateData(true))
        return 0;
    // Concentration divides by the slope, so only the concentration mode needs it above zero.
    if (m_iReportType == 0 && m_fSlope <= 0.0f) {
        ShowError(1);
        return 0;
    }
    if (m_fEpFrom == m_fEpTo) {
        ShowError(2);
        return 0;
    }
    if (report) {
        if (!ConfirmReportName(m_strReportName))
            return 0;
        *reportPath = ReportPath(m_strReportName, g_strDataFolder);
    }
    if (!ChooseReportFiles("Time Dependence", m_strFolder))
        return 0;
    MakePoints();
    return 1;
}

void CTimeDep::MakePoints()
{
    m_nPoints = 0;
    // Full-size tables let AddFilePoint store by index; m_nPoints alone says how many entries
    // count.
    m_fTime.assign(kMaxPoints, 0.0f);
    m_fValue.assign(kMaxPoints, 0.0f);
    m_lStamp.assign(kMaxPoints, 0);
    m_strCurrentFolder.clear();
    m_unreadFiles.clear();
    for (int i = 0; i < m_iFileCount; ++i) {
        // Points gathered before the tables filled are kept and still sorted.
        if (!AddFilePoint()) {
            ShowError(4);
            break;
        }
    }
    SortByTime();
}

int CTimeDep::AddFilePoint()
{
    TakeNextFile();
    if (!SearchCurrentFile(m_iPeakShape, m_iDataType))
        return 1;
    const float value = FirstPeakIn(m_fEpFrom, m_fEpTo);
    // FirstPeakIn returns 0 for no peak, so such a file is passed over without ending the loop.
    if (value == 0.0f)
        return 1;
    // The tables end here: the files after this one add nothing.
    if (m_nPoints >= kMaxPoints)
        return 0;
    m_lStamp[static_cast<std::size_t>(m_nPoints)] = peakreport::RunTimeStamp(CurrentData());
    m_fValue[static_cast<std::size_t>(m_nPoints)] = value;
    ++m_nPoints;
    return 1;
}

void CTimeDep::SortByTime()
{
    // Shell sort with the gaps 1, 4, 13, 40, ... up to the point count, largest first.
    const int n = m_nPoints;
    int gap = 1;
    // For 50 points the gap climbs to 40, as 121 would exceed 50; dividing by 3 then gives 13, 4,
    // 1 and finally 0, which ends the passes.
    while (3 * gap + 1 <= n)
        gap = 3 * gap + 1;
    for (; gap >= 1; gap /= 3) {
        for (int i = gap; i < n; ++i) {
            const long long stamp = m_lStamp[static_cast<std::size_t>(i)];
            const float value = m_fValue[static_cast<std::size_t>(i)];
            int j = i;
            while (j >= gap && m_lStamp[static_cast<std::size_t>(j - gap)] > stamp) {
                m_lStamp[static_cast<std::size_t>(j)] = m_lStamp[static_cast<std::size_t>(j - gap)];
                m_fValue[static_cast<std::size_t>(j)] = m_fValue[static_cast<std::size_t>(j - gap)];
                j -= gap;
            }
            m_lStamp[static_cast<std::size_t>(j)] = stamp;
            m_fValue[static_cast<std::size_t>(j)] = value;
        }
    }
    // The subtraction is done on whole numbers before the conversion, because a float holds about
    // seven digits and would round large stamps. After the sort, entry 0 is the earliest, so no
    // time is negative.
    for (int i = 0; i < n; ++i)
        m_fTime[static_cast<std::size_t>(i)] = static_cast<float>(m_lStamp[static_cast<std::size_t>(i)] - m_lStamp[0]);
}

// Inverts height = slope * concentration + intercept: height 5, intercept 1 and slope 2 give 2.
// The slope must not be zero, which ChooseFilesAndMakePoints ensures for the concentration mode.
float CTimeDep::Concentration(float height) const
{
    // The height keeps its sign, as the points of the current mode do.
    return (height - m_fIntercept) / m_fSlope;
}

int CTimeDep::MakeReport(const std::string& path, bool show)
{
    const bool conc = m_iReportType == 0;
    m_strReport.clear();
    WriteLine((m_strHeader.empty() ? std::string("Time Dependence") : m_strHeader) + "\n\n");
    // Padded to 16 characters, the width FormatValue gives the numbers, so the second title stands
    // over its column.
    std::string titles = "Time (s)        ";
    titles += !m_strYTitle.empty() ? m_strYTitle : conc ? "Concentration" : "Current";
    titles += !m_strYUnit.empty() ? "/" + m_strYUnit + "\n" : conc ? "\n" : "/A\n";
    WriteLine(titles);
    for (int i = 0; i < m_nPoints; ++i) {
        float value = m_fValue[static_cast<std::size_t>(i)];
        if (conc)
            value = Concentration(value);
        WriteLine(FormatValue(m_fTime[static_cast<std::size_t>(i)]) + FormatValue(value) + "\n");
    }
    if (conc) {
        WriteLine("\n");
        WriteLine(plat::Format("Slope = %.4e\n", static_cast<double>(m_fSlope)));
        WriteLine(plat::Format("Intercept = %.4e\n", static_cast<double>(m_fIntercept)));
    }
    if (!m_strNote.empty()) {
        // The calibration lines already began with a blank line; without them the note needs its
        // own.
        if (!conc)
            WriteLine("\n");
        WriteLine("Note: " + m_strNote + "\n");
    }
    return WriteAndShowReport(path, show);
}

void CTimeDep::OnReport()
{
    std::string path;
    if (!ChooseFilesAndMakePoints(true, &path))
        return;
    if (MakeReport(path, true))
        OnOK();
}

void CTimeDep::OnPlot()
{
    if (!ChooseFilesAndMakePoints(false, nullptr))
        return;
    if (m_iReportType == 0) {
        for (int i = 0; i < m_nPoints; ++i) {
            // Unlike the report, this overwrites the stored heights, so whoever draws the plot
            // finds the final values and must not convert them again.
            float& v = m_fValue[static_cast<std::size_t>(i)];
            v = Concentration(v);
        }
    }
    m_iPlotRequest = 1;
    OnOK();
}

void CTimeDep::OnFolderBrowse()
{
    (void)UpdateData(true);
    plat::FileDialogRequest request;
    // A save-style dialog accepts a name that does not exist yet; nothing is written here, so the
    // overwrite question is switched off.
    request.save = true;
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = m_strFolder;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    filelists::TakeBaseName(chosen.paths.front(), m_strBaseName, m_strFolder);
    UpdateData(false);
}

void CTimeDep::OnCombine()
{
    (void)Combine();
}

int CTimeDep::Combine()
{
    m_skippedFiles.clear();
    if (!UpdateData(true))
        return 0;
    m_strBaseName = filelists::TypedBaseName(m_strBaseName);
    UpdateData(false);
    if (m_strBaseName.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("No file base name is given.", "Error!", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    const auto numbered = [&](int k) { return m_strBaseName + std::to_string(k) + ".bin"; };
    // The files of numbers 0..N that open for reading are counted until more than three do.
    int present = 0;
    // Four files that open settle the question, so a long series is not probed to its end.
    for (int k = 0; k <= m_nFiles && present <= 3; ++k) {
        plat::BinaryReader file;
        present += file.OpenFileLazily(numbered(k), CExpData::kDataFile.maxBytes) ? 1 : 0;
    }
    if (present <= 3) {
        ShowError(5);
        return 0;
    }

    // The wait cursor while the files are combined and written; the arrow on every way out.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    std::vector<float> times;
    std::vector<float> values;
    std::unique_ptr<CExpData> last;
    long long startStamp = 0;
    int first[6] = {};
    bool started = false;
    float step = 0.0f;
    for (int k = 1; k <= m_nFiles; ++k) {
        auto data = std::make_unique<CExpData>();
        if (!data->DataLength())
            return 0;
        data->m_iLoad = 1;
        data->m_iFileId = kDataFileId;
        data->m_strPathName = numbered(k);
        data->m_bCallerSaysShort = true;
        // A gap in the numbering is noted and passed over, while a file that opens but fails to
        // read ends the whole job.
        if (!data->m_file.OpenFileLazily(data->m_strPathName, CExpData::kDataFile.maxBytes)) {
            m_skippedFiles.push_back(data->m_strPathName);
            continue;
        }
        if (!data->Serialize())
            return 0;
        // One file of several: a box of a file cut short names it.
        if (data->m_bReadShort)
            plat::ShowMessage(std::string(CExpData::kShortFileText) + "\n" + data->m_strPathName,
                              "Warning",
                              plat::MsgButtons::Ok,
                              plat::MsgIcon::Warning);
        const int t = data->m_iTechnique;
        if (t == tech::CV || t == tech::LSV) {
            // These sweeps are sampled by potential, so interval over scan rate gives seconds:
            // 0.001 V at 0.1 V/s is 0.01 s. A zero rate gives step 0 instead of a division by
            // zero.
            step = data->m_fScanRate != 0.0f ? data->m_fSampleInterval / data->m_fScanRate : 0.0f;
        } else if (t == tech::IT || t == tech::CP || t == tech::STEP || t == tech::ISTEP) {
            step = data->m_fSampleInterval;
        } else {
            ShowError(6);
            return 0;
        }
        const long long stamp = peakreport::RunTimeStamp(*data);
        // The first file that opens sets both time zero and the run date written to the result,
        // even if its number is not 1.
        if (!started) {
            started = true;
            startStamp = stamp;
            const int date[6] = { data->m_iRunYear, data->m_iRunMonth,  data->m_iRunDay,
                                  data->m_iRunHour, data->m_iRunMinute, data->m_iRunSecond };
            std::copy(date, date + 6, first);
        }
        const float offset = static_cast<float>(stamp - startStamp);
        // The point count comes from the file, so it is held within the container's length before
        // it is used as an index limit.
        const long long n = std::clamp<long long>(data->m_iPointCount, 0, data->DataLength());
        // From here data is empty and last owns the container; each turn frees the one before, so
        // only the latest is left to carry the output.
        last = std::move(data);
        // One point per file is the plain mean of its values, placed at the file's start offset;
        // an empty file gives 0.
        if (m_iOnePoint) {
            double sum = 0.0;
            for (long long i = 0; i < n; ++i)
                sum += last->m_pY[i];
            times.push_back(offset);
            values.push_back(n > 0 ? static_cast<float>(sum / static_cast<double>(n)) : 0.0f);
            if (static_cast<long long>(times.size()) > kMaxCombined - 1) {
                ShowError(4);
                break;
            }
        } else {
            // A file is taken whole or not at all: with 60000 points held, one of 10000 would make
            // 70000, over 65535, so the loop ends. What was gathered earlier is still written.
            if (static_cast<long long>(times.size()) + n > kMaxCombined) {
                ShowError(4);
                break;
            }
            for (long long i = 0; i < n; ++i) {
                // With offset 60, step 0.01 and i = 250 the time is 62.5 s.
                times.push_back(offset + static_cast<float>(i) * step);
                values.push_back(last->m_pY[i]);
            }
        }
    }
    if (!last)
        return 0;
    // The joined points run along time, so a sweep technique is relabelled and its interval
    // changed from volts to seconds.
    if (last->m_iTechnique == tech::CV || last->m_iTechnique == tech::LSV) {
        last->m_iTechnique = tech::IT;
        last->m_fSampleInterval = step;
    }

    const std::string out = m_strBaseName + ".bin";
    // The numbered lambda reads this member by reference, so it must not be called from here on:
    // it would append the number after .bin. The box keeps the new name even if the question below
    // is answered No.
    m_strBaseName = out;
    UpdateData(false);
    // An existing file is replaced only after a question.
    if (plat::PathTaken(out)) {
        plat::Ui().Beep(plat::BeepKind::Default);
        if (plat::ShowMessage(out + " already exists.\nDo you want to replace it?",
                              "Warning",
                              plat::MsgButtons::YesNo,
                              plat::MsgIcon::Warning)
            != plat::Answer::Yes)
            return 0;
    }
    CExpData& r = *last;
    r.m_iRunYear = first[0];
    r.m_iRunMonth = first[1];
    r.m_iRunDay = first[2];
    r.m_iRunHour = first[3];
    r.m_iRunMinute = first[4];
    r.m_iRunSecond = first[5];
    // Cut to what the container's arrays can hold, as the copies below write into them.
    const long long count = std::min<long long>(static_cast<long long>(times.size()), r.DataLength());
    r.m_iPointCount = static_cast<int>(count);
    r.m_iWindowFirst = 0;
    r.m_iWindowLast = static_cast<int>(count);
    r.m_fRunTime = count > 0 ? times[static_cast<std::size_t>(count - 1)] : 0.0f;
    std::copy(times.begin(), times.begin() + count, r.m_pX);
    std::copy(values.begin(), values.begin() + count, r.m_pY);
    r.m_iProcXMath = 1; // each point's time is stored with it
    r.m_iLoad = 0;
    return r.WriteFile(out);
}
