// The document's listings: the present data in the Data List dialog or as a text file
// (ListData), and a data file read into a container as a text file (Convert to Text, Save As
// of a text type) or in the dialog (List Data File).
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "platform/filenotices.h"
#include "platform/numtext.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Without "CV Selected Segments" every segment of the data is listed.
void ResetSegmentRange(float segments)
{
    if (!g_iTextCvSegments) {
        g_iTextSegFrom = 1;
        g_iTextSegTo = plat::ToIntChecked(segments);
    }
}

// The results of a CV fit for the fit block: per equation its species letters and its three
// constants, then the capacitance and the fitting error.
struct FitResults
{
    int count = 0;
    const char16_t* equations[CListData::kFitEquations] = {};
    float k[CListData::kFitEquations] = {};
    float e0[CListData::kFitEquations] = {};
    float alpha[CListData::kFitEquations] = {};
    float capacitance = 0.0f;
    float error = 0.0f;
};

void TakeFitResults(CListData& list, const FitResults& fit)
{
    list.m_iFitEquations = std::clamp(fit.count, 0, CListData::kFitEquations);
    for (int i = 0; i < list.m_iFitEquations; ++i) {
        // Seven letters and the terminator.
        for (int j = 0; j < 7 && fit.equations[i]; ++j)
            list.m_szFitEquation[i][j] = fit.equations[i][j];
        list.m_szFitEquation[i][7] = 0;
        list.m_fFitParam[i] = fit.k[i];
        list.m_fFitParam[14 + i] = fit.e0[i];
        list.m_fFitParam[28 + i] = fit.alpha[i];
    }
    list.m_fFitParam[41] = fit.capacitance;
    list.m_fFitError = fit.error;
}

// Scanning-probe data list their image: each channel of whole rows, the second (a second
// current, Z'') where the data hold one.
void TakeImage(CListData& list, const std::vector<float>& first, const std::vector<float>& second)
{
    const auto rows = [](const std::vector<float>& image) {
        return static_cast<int>(std::min<std::size_t>(image.size() / CListData::kImageRow, INT_MAX));
    };
    if (rows(first) > 0)
        list.SetImage(first.data(), rows(first), rows(second) > 0 ? second.data() : nullptr, rows(second));
}

} // namespace

void CEcDoc::FillListing(CListData& list) const
{
    list.m_iModel = m_setup.m_iInstrumentModel;
    list.m_iIrCompMode = m_iIrCompMode[0];
    list.m_bCathodicPositive = g_iCathodicPositive;
    list.m_bReportPeakE = g_iReportPeakPotential;
    list.m_bReportHalfPeakE = g_iReportHalfPeak;
    list.m_bReportPeakI = g_iReportPeakCurrent;
    list.m_bReportPeakArea = g_iReportPeakArea;
    list.m_bRefElectrode = g_iEvsReference;
    list.m_strRefElectrode = g_strText10;
}

int CEcDoc::ListData(int mode, plat::Placement placement, bool besideDataFile)
{
    if (!HasDataArrays())
        return 0;
    ResetSegmentRange(m_data.m_fSegments);
    CListData list(m_iDataLength);
    list.m_bToDialog = mode == 0 ? 1 : 0;
    list.m_strTextPath = m_strTextFilePath;
    list.m_bShowErrors = m_iShowErrors;
    list.TakeTextFormat();
    // The technique, its name, the header and the note are the data's own: the set-up may hold
    // those of the next run already.
    list.TakeDataBlock(m_data);
    list.m_strFileName = m_strTitle;
    FillListing(list);

    // A fitted voltammogram carries the fit's constants, which the fit leaves in the
    // simulation settings (equation r in text row r - 1 and constant slot r), and its error,
    // which the data's parameter block keeps.
    if (m_data.m_iTechnique == tech::CV && m_data.m_iSourceFit) {
        FitResults fit;
        fit.count = std::min(m_simSetup.m_equationCount, CSimSettings::kEquationSlots - 1);
        for (int i = 0; i + 1 < CSimSettings::kEquationSlots; ++i) {
            fit.equations[i] = m_simSetup.m_equationText[i];
            fit.k[i] = m_simSetup.m_k[i + 1];
            fit.e0[i] = m_simSetup.m_e0OrKb[i + 1];
            fit.alpha[i] = m_simSetup.m_alpha[i + 1];
        }
        fit.capacitance = m_simSetup.m_capacitance;
        fit.error = m_data.m_fFitError;
        TakeFitResults(list, fit);
        // The data's simulation settings take the fit's equations and constants too, each in
        // its own row and slot.
        for (int r = 1; r <= list.m_iFitEquations && r < CSimSettings::kEquationSlots; ++r) {
            const char16_t* text = m_simSetup.m_equationText[r - 1];
            std::copy(text, text + 7, m_simData.m_equationText[r - 1]);
            m_simData.m_equationText[r - 1][7] = 0;
            m_simData.m_k[r] = m_simSetup.m_k[r];
            m_simData.m_e0OrKb[r] = m_simSetup.m_e0OrKb[r];
            m_simData.m_alpha[r] = m_simSetup.m_alpha[r];
        }
    }

    list.SetX(m_pRawX, static_cast<std::size_t>(m_iDataLength));
    list.SetY(m_pRawY, static_cast<std::size_t>(m_iDataLength));
    list.SetThird(m_pRaw3, static_cast<std::size_t>(m_iDataLength));
    TakeImage(list, m_secmImage, m_secmImage2);
    if (mode == 0) {
        (void)list.DoModal();
        return 1;
    }
    if (!list.WriteTextFile(placement))
        return 0;
    m_strTextFilePath = list.m_strTextPath;
    SayFileNotice(list.LeftOutNotice(besideDataFile));
    return 1;
}

void CEcDoc::SayFileNotice(const std::string& notice)
{
    if (notice.empty())
        return;
    plat::SayFileTrouble(notice);
    if (std::find(m_recordNotices.begin(), m_recordNotices.end(), notice) == m_recordNotices.end())
        m_recordNotices.push_back(notice);
}

std::unique_ptr<CListData> CEcDoc::NewContainerListing(CExpData& data, const std::string& path)
{
    // The container's parameters, except the instrument model, which is the one in use. The
    // peak shape, polarity and definition stay the file's own, so that a file's results are
    // those its view, its printout and its listing give, whatever document is open. The quantity
    // shown is the document's where it shows the file's technique (its plot choices are that
    // technique's), else the file's own.
    CParamBlock block;
    CopyContainerStrings(data, block);
    CopyContainerToBlocks(data, block, nullptr);
    block.m_iInstrumentModel = m_setup.m_iInstrumentModel;
    block.m_iModel = m_setup.m_iModel;
    block.m_iModelRevision = m_setup.m_iModelRevision;
    if (m_setup.m_iTechnique == data.m_iTechnique)
        block.m_iPlotData = m_setup.m_iPlotData;
    ResetSegmentRange(data.m_fSegments);

    auto list = std::make_unique<CListData>(data.DataLength());
    list->m_bToDialog = 0;
    list->m_strTextPath = path;
    list->m_strFileName = path;
    list->TakeTextFormat();
    list->TakeDataBlock(block);
    FillListing(*list);

    if (data.m_iTechnique == tech::CV && data.m_iSourceFit) {
        // The data file's simulation block: equation count, the equation table (eight code-page
        // characters a row, equation r in row r - 1), the constants (equation r in slot r); its
        // fourth float is the capacitance and float #100 the fitting error.
        FitResults fit;
        char16_t equations[CListData::kFitEquations][8] = {};
        fit.count = std::min(data.m_iSimWord6, CExpData::kSimReactions - 1);
        for (int i = 0; i + 1 < CExpData::kSimReactions; ++i) {
            for (int j = 0; j < 8; ++j)
                equations[i][j] = static_cast<unsigned char>(data.m_strSimEquations[i * 8 + j]);
            fit.equations[i] = equations[i];
            fit.k[i] = data.m_fSimK[i + 1];
            fit.e0[i] = data.m_fSimE0[i + 1];
            fit.alpha[i] = data.m_fSimAlpha[i + 1];
        }
        fit.capacitance = data.m_fSimValue3;
        fit.error = data.m_fSimValue0;
        TakeFitResults(*list, fit);
    }

    const auto length = static_cast<std::size_t>(data.DataLength());
    list->SetX(data.m_pX, length);
    list->SetY(data.m_pY, length);
    list->SetThird(data.m_pZ, length);
    TakeImage(*list, data.m_image1, data.m_image2);
    return list;
}

int CEcDoc::ContainerToText(CExpData& data,
                            const std::string& path,
                            bool besideDataFile,
                            plat::Placement placement,
                            std::string* written,
                            bool boxes)
{
    const std::unique_ptr<CListData> list = NewContainerListing(data, path);
    if (!boxes)
        list->m_bShowErrors = 0;
    ShowViewsCursor(m_hCursorWait);
    const int ok = list->WriteTextFile(placement);
    ShowViewsCursor(m_hCursorArrow);
    if (ok) {
        SayFileNotice(list->LeftOutNotice(besideDataFile));
        if (written)
            *written = list->m_strTextPath;
    }
    return ok;
}
