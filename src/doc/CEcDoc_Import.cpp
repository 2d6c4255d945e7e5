// Text files into the document: File > Import Text File and the step that makes an imported
// container the present data.
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"

#include <memory>

void CEcDoc::OnImportTextFile()
{
    const std::unique_ptr<CExpData> file = NewReadContainer();
    if (!file)
        return;
    CExpData& d = *file;
    d.m_strPathName = g_strCurrentFile;
    if (g_iOverrideWarning && !m_iDataSaved
        && !ConfirmOverride(
            "Present data will be lost. \nTo avoid the data lost, please click File New before import."))
        return;
    if (d.ImportTextFile())
        ImportToDocument(d);
}

int CEcDoc::ImportToDocument(CExpData& d)
{
    if (!HasDataArrays())
        return 0;
    const SetupBeforeFile before(*this);
    m_setup.m_strTechAbbr = d.m_strTechAbbr;
    g_strDataFolder = d.m_strFolder;
    m_strTitle = d.m_strFileTitle;
    m_iTitlePending = 1;

    // The file's parameters, without the file version, the setup-only words, the inserted
    // texts, the simulation settings, the circuit tables and the file lists.
    CopyContainerStrings(d, m_data);
    CopyContainerToBlocks(d, m_data, nullptr);
    m_simData.m_showProfile = d.m_iSourceFit; // the data's copy keeps the fit flag here
    m_data.m_iHeader43 = 0;
    m_data.m_iHeader44 = 0;
    m_data.m_iHeader45 = 0;
    m_data.m_iHeader46 = 0;
    CopyDataArray(m_pDispX, m_iDataLength, d.m_pX, d.DataLength());
    CopyDataArray(m_pDispY, m_iDataLength, d.m_pY, d.DataLength());
    m_readCut = d.m_cut;
    // The x values are the text's, which a data file may not rebuild from the parameters. The
    // file is named as its "File:" line names it; an open by name names the file opened.
    m_strXFromText = d.m_strPathName.empty() ? std::string("the text file") : d.m_strPathName;

    // The plot choices of the file; the present peak definition stays.
    TakeDataPlotChoices();
    CopyPeakDefinition(m_data, m_setup);

    const int t = m_data.m_iTechnique;
    m_iSegmentSelect = t >= tech::CV && t <= tech::TAFEL ? 1 : 0;
    g_iLastTechnique = t;

    if (!PresentNewData())
        return 0;
    m_iDataSaved = 0;
    UpdateAllViews(nullptr);
    return 1;
}
