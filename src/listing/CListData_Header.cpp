// The header section of a listing: date, technique, file, data source, model, processing,
// reference electrode, header and note.
#include "datafile/TextFormat.h"
#include "datafile/techniquefamilies.h"
#include "listing/CListData.h"
#include "platform/numtext.h"

#include <iterator>

namespace {

// The processing flags in the order of their lines (the labels of textformat::kProcNames).
constexpr int CListData::*kProcFlags[] = {
    &CListData::m_bProcSmooth,        &CListData::m_bProcDeriv1,      &CListData::m_bProcDeriv2,
    &CListData::m_bProcDeriv3,        &CListData::m_bProcDeriv4,      &CListData::m_bProcDeriv5,
    &CListData::m_bProcIntegral,      &CListData::m_bProcSemiDeriv,   &CListData::m_bProcSemiIntegral,
    &CListData::m_bProcInterpolation, &CListData::m_bProcBaseline,    &CListData::m_bProcPointRemove,
    &CListData::m_bProcPointModify,   &CListData::m_bProcBkgSubtract, &CListData::m_bProcSignalAvg,
    &CListData::m_bProcFourier,       &CListData::m_bProcXMath,       &CListData::m_bProcYMath,
};
static_assert(std::size(kProcFlags) == std::size(textformat::kProcNames));

} // namespace

void CListData::MakeTechniqueName()
{
    if (const char* name = textformat::ListingTechniqueName(m_iTechnique, m_bPolarographic, m_bStripping))
        m_strTechnique = name;
}

void CListData::WriteHeaderSection()
{
    // The fixed formats of other programs have no header in a file.
    const int t = m_iTechnique;
    if (!m_bToDialog
        && (((m_bNanoscopeHeader || m_bExcel3dFormat) && tech::IsProbeImage(t))
            || (m_bDigiSimFormat && tech::IsCvOrLsv(t)) || (m_bImp3Column && tech::IsImpedance(t))))
        return;

    m_szLine = textformat::DateLine(m_iRunYear, m_iRunMonth, m_iRunDay, m_iRunHour, m_iRunMinute, m_iRunSecond);
    OutputLine();

    MakeTechniqueName();
    LineText(m_strTechnique);

    // User texts go into a file only when the file's code page holds them. The name keeps its
    // case: on a file system that tells cases apart the line names the file that exists.
    const std::string& file = m_strFileName;
    LineText("File: " + UserText("the file name", file));

    if (m_bSrcExperiment || m_bSrcSimulation || m_bSrcFit) {
        if (const char* source = textformat::SourceText(m_bSrcExperiment, m_bSrcIntDummy, m_bSrcSimulation, m_bSrcFit))
            LineText(std::string(textformat::kSourceLabel) + source);
    }

    // The importer reads the model at the fixed column after this label and its prefix.
    const char* revision = m_iModelRev >= 0 && m_iModelRev <= 6 ? textformat::kRevisionLetters[m_iModelRev] : "";
    LineText(plat::Format("Instrument Model:  QEL%d%s", m_iDataModel, revision));

    if (m_bFourElectrode)
        LineText("4-electrode");
    for (std::size_t k = 0; k < std::size(kProcFlags); ++k)
        if (this->*kProcFlags[k])
            LineText(std::string("Data Proc:  ") + textformat::kProcNames[k].label);
    if (m_bRefElectrode)
        LineText("Ref. Electrode: " + m_strRefElectrode);
    LineText("Header: " + UserText("the header", m_strHeader));
    LineText("Note: " + UserText("the note", m_strNote));
    LineText(std::string());
}
