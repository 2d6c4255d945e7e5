// The entries, buttons and file layout that the calibration-curve and standard-addition dialogs
// share.
#include "dataproc/CPointAnalysis.h"

#include <utility>
#include <vector>

namespace {

constexpr int kIdCorrelation = 1177;
constexpr int kIdUnknownConc = 1171;
constexpr int kIdHeader = 269;
constexpr int kIdUnknownHeight = 368;
constexpr int kIdNote = 281;
constexpr int kIdSlope = 1159;
constexpr int kIdIntercept = 1160;
constexpr int kIdXTitle = 260;
constexpr int kIdXUnit = 498;
constexpr int kIdYTitle = 262;
constexpr int kIdYUnit = 499;

} // namespace

// The strings come by value and are moved on to the base; only the text limit is kept here, for
// the text exchanges below.
CPointAnalysis::CPointAnalysis(
    int resourceId, std::string caption, int fileId, std::string extension, std::string errorCaption, int textLimit)
    : CAnalysisDialog(resourceId, std::move(caption), fileId, std::move(extension), std::move(errorCaption))
    , m_iTextLimit(textLimit)
{ }

void CPointAnalysis::AddColumnNotes()
{
    AddNote("Concentration").At(kConcX, 8, kNumberWidth, 10);
    AddNote("Peak Height").At(kHeightX, 8, kNumberWidth, 10);
}

// The second button row lies 18 units below the first: with buttonsTop at 100, Read and Calculate
// stand at 100, Save and Plot at 118. OnCalculate is pure virtual here, so its click reaches the
// derived dialog's version.
void CPointAnalysis::FinishLayout(int buttonsTop)
{
    AddEdit(kIdXTitle, "X Axis Title:").At(270, 20, 100, 12);
    AddEdit(kIdXUnit, "X Axis &Unit:").At(270, 34, 100, 12);
    AddEdit(kIdYTitle, "Y Axis Title:").At(270, 48, 100, 12);
    AddEdit(kIdYUnit, "Y Axis Uni&t:").At(270, 62, 100, 12);
    AddEdit(kIdHeader, "&Header:").At(270, 76, 160, 12);
    AddEdit(kIdNote, "&Note:").At(270, 90, 160, 12);
    AddButton(kIdRead, "&Read").At(210, buttonsTop, 50, 14);
    AddButton(kIdSave, "&Save").At(210, buttonsTop + 18, 50, 14);
    AddButton(kIdCalculate, "&Calculate").At(270, buttonsTop, 50, 14);
    AddButton(kIdPlot, "&Plot").At(270, buttonsTop + 18, 50, 14);
    AddOkCancel();
    OnClicked(kIdCalculate, &CPointAnalysis::OnCalculate);
    OnClicked(kIdPlot, &CPointAnalysis::OnPlot);
    OnClicked(kIdRead, &CPointAnalysis::OnRead);
    OnClicked(kIdSave, &CPointAnalysis::OnSave);
}

void CPointAnalysis::ExchangeResultsAndHeader(plat::DataExchange& dx)
{
    dx.Float(kIdCorrelation, m_fCorrelation);
    dx.Float(kIdUnknownConc, m_fUnknownConc);
    dx.Text(kIdHeader, m_strHeader, m_iTextLimit);
}

void CPointAnalysis::ExchangeUnknownAndTexts(plat::DataExchange& dx)
{
    dx.Float(kIdUnknownHeight, m_fUnknownHeight);
    dx.Text(kIdNote, m_strNote, m_iTextLimit);
    dx.Float(kIdSlope, m_fSlope);
    dx.Text(kIdXTitle, m_strXTitle, m_iTextLimit);
    dx.Text(kIdXUnit, m_strXUnit, m_iTextLimit);
    dx.Text(kIdYTitle, m_strYTitle, m_iTextLimit);
    dx.Text(kIdYUnit, m_strYUnit, m_iTextLimit);
}

int CPointAnalysis::CollectPoints()
{
    // CollectFromMembers looks at the members alone, so the controls have to be read into them
    // first.
    if (!UpdateData(true))
        return 0;
    CollectFromMembers();
    return 1;
}

void CPointAnalysis::OnPlot()
{
    if (!CheckPoints())
        return;
    // The request stays set after the dialog has closed, which lets the caller tell Plot from a
    // plain OK.
    m_iPlotRequest = 1;
    OnOK();
}

void CPointAnalysis::OnRead()
{
    if (!ReadFromChosenFile())
        return;
    // The file fills m_fX and m_fY, not the entries, so TakePoints has to copy them over before
    // UpdateData(false) shows the entries.
    TakePoints();
    // A file holds no line: the result boxes keep what they showed.
    std::vector<std::pair<int, std::string>> shown;
    // The texts are saved before UpdateData(false) rewrites the boxes and are put back afterwards;
    // Find skips a result box that the dialog does not have.
    for (int id : { kIdSlope, kIdIntercept, kIdCorrelation }) {
        if (Find(id))
            shown.emplace_back(id, GetText(id));
    }
    UpdateData(false);
    for (const auto& [id, text] : shown)
        SetText(id, text);
}

void CPointAnalysis::OnSave()
{
    // Collecting first brings m_fX and m_fY up to date, as these and not the entries are what
    // TransferFields handles. A refused entry ends the save before a file is chosen.
    if (!CollectPoints())
        return;
    SaveToChosenFile(m_strSaveFolder);
}

// The order of the calls is the file layout, so moving or dropping one shifts every field after
// it.
void CPointAnalysis::TransferFields()
{
    TransferReserved();
    TransferReserved();
    // The entries take any number.
    for (int k = 0; k < kTable; ++k) {
        // A point that no entry takes has an empty name and is transferred without a field
        // description, yet it still occupies its place, so the file holds ten pairs however many
        // the dialog shows.
        const FileField x{ PointEntry(k, false), {} };
        const FileField y{ PointEntry(k, true), {} };
        TransferFloat(m_fX[k], x.name.empty() ? nullptr : &x);
        TransferFloat(m_fY[k], y.name.empty() ? nullptr : &y);
    }
    TransferReserved();
    for (std::string* text : { &m_strXTitle, &m_strXUnit, &m_strYTitle, &m_strYUnit, &m_strHeader, &m_strNote })
        TransferText(*text);
    TransferReservedTexts();
}
