// The document's text output: the present data as a text file (ListData), and the text file of
// a data container (Save As of a text type).
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "platform/numtext.h"

#include <memory>

namespace {

// A writer for the text file path with the header strings of the listed data, the settings of
// File > Text File Format in force and the segment range of the text writers: the whole data
// unless "CV Selected Segments" is on.
std::unique_ptr<CListData> NewTextWriter(const std::string& path, const CParamBlock& strings, float segments)
{
    auto list = std::make_unique<CListData>();
    list->m_iOutputMode = 0;
    list->m_strFileName = path;
    list->m_strTechAbbr = strings.m_strTechAbbr;
    list->m_strTechName = strings.m_strTechName;
    list->m_strHeader = strings.m_strHeader;
    list->m_strNote = strings.m_strNote;
    list->m_strText10 = g_strText10;
    if (!g_iTextCvSegments) {
        g_iTextSegFrom = 1;
        g_iTextSegTo = plat::ToIntChecked(segments);
    }
    list->TakeTextSettings();
    return list;
}

} // namespace

void CEcDoc::ListData(int toFile)
{
    if (toFile != 1 || !HasDataArrays())
        return;
    auto list = NewTextWriter(m_strTextFilePath, m_setup, m_data.m_fSegments);
    list->m_strTitle = m_strTitle;
    list->m_param = m_data;
    list->m_param.m_iTechnique = m_setup.m_iTechnique;
    list->m_iInstrumentModel = m_setup.m_iInstrumentModel;
    list->m_pX = m_pRawX;
    list->m_pY = m_pRawY;
    list->m_nLength = m_iDataLength;
    list->WriteTextFile();
}

std::unique_ptr<CListData> CEcDoc::NewContainerListing(CExpData& data, const std::string& path)
{
    CParamBlock strings;
    CopyContainerStrings(data, strings);
    auto list = NewTextWriter(path, strings, data.m_fSegments);
    list->m_strTitle = data.m_strFileTitle;

    // The container's parameters, except the model and the plot and peak choices, which are
    // the document's.
    CopyContainerToBlocks(data, list->m_param, nullptr);
    list->m_iInstrumentModel = m_setup.m_iInstrumentModel;
    list->m_param.m_iModel = m_setup.m_iModel;
    list->m_param.m_iModelRevision = m_setup.m_iModelRevision;
    list->m_param.m_iPlotData = m_setup.m_iPlotData;
    list->m_param.m_iPeakShape = m_setup.m_iPeakShape;
    list->m_param.m_iHeader58 = m_setup.m_iHeader58;
    list->m_param.m_fPeakWidth = m_setup.m_fPeakWidth;
    list->m_param.m_fPeakParam2 = m_setup.m_fPeakParam2;
    list->m_param.m_fPeakParam3 = m_setup.m_fPeakParam3;
    list->m_iListing = 0;
    list->m_pX = data.m_pX;
    list->m_pY = data.m_pY;
    list->m_nLength = data.DataLength();
    return list;
}

void CEcDoc::ContainerToText(CExpData& data, const std::string& path)
{
    NewContainerListing(data, path)->WriteTextFile();
}
