// File > Retrieve: the last run's retrieve record becomes the present data.
#include "datafile/CTechInfo.h"
#include "datafile/ChannelRecords.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/filelists.h"
#include "datafile/probeimage.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"
#include "technique/modeltechniques.h"

#include <filesystem>
#include <limits>
#include <system_error>

int CEcDoc::ReadRecordWord(void* dest)
{
    return m_pWorkFile ? retrieve::ReadWord(*m_pWorkFile, dest) : 0;
}

bool CEcDoc::OpenRetrieveRecord()
{
    if (m_iRunning || g_iEditorMode || m_setup.m_iTechnique == tech::SWG || !HasDataArrays())
        return false;
    const std::string path = retrieve::RecordPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowError(kDocErrNothingRetrieved);
        return false;
    }
    m_pWorkFile = std::make_unique<plat::BinaryReader>();
    // Read as it is used: a file without the record's mark is refused from its first bytes.
    if (!m_pWorkFile->OpenFileLazily(path, retrieve::kRecordFile.maxBytes)) {
        m_pWorkFile.reset();
        plat::ShowMessage("Can not open file for read.\n" + path + ": " + plat::LastFileErrorReason(), "Error");
        return false;
    }
    int mark = 0;
    ReadRecordWord(&mark);
    if (mark != retrieve::kRecordMark) {
        m_pWorkFile.reset();
        return false;
    }
    return true;
}

void CEcDoc::OnRetrieve()
{
    m_iFileTaken = 0;
    if (!OpenRetrieveRecord())
        return;
    const auto close = [this] { m_pWorkFile.reset(); };
    const CParamBlock before = m_setup;

    // The run date and the technique go to the setup block only once the technique is admitted
    // and the user has agreed to replace the present data.
    const auto& layout = retrieve::HeaderLayout();
    CParamBlock header;
    const int techniqueWord = retrieve::HeaderWordIndex("m_iTechnique");
    const std::size_t words = techniqueWord < 0 ? layout.size() : static_cast<std::size_t>(techniqueWord);
    std::size_t word = 1;
    for (; word < words; ++word)
        ReadRecordWord(retrieve::HeaderFieldAddress(layout[word], header));
    int technique = 0;
    ReadRecordWord(&technique);
    ++word;
    // An SECM image's record is read back as its image, which the run keeps however far it got;
    // the other scanning-probe runs' records under the models that run them, as their data files.
    if (!modeltech::ReadsTechnique(m_setup.m_iInstrumentModel, technique) && technique != tech::SECM) {
        ShowError(kDocErrInvalidTechnique);
        close();
        return;
    }
    if (m_setup.m_iPointCount > 3 && !m_iDataSaved && !ConfirmOverride("Present data will be overridden!")) {
        close();
        return;
    }
    m_setup.m_iRunYear = header.m_iRunYear;
    m_setup.m_iRunMonth = header.m_iRunMonth;
    m_setup.m_iRunDay = header.m_iRunDay;
    m_setup.m_iRunHour = header.m_iRunHour;
    m_setup.m_iRunMinute = header.m_iRunMinute;
    m_setup.m_iRunSecond = header.m_iRunSecond;
    m_setup.m_iTechnique = technique;
    g_iLastTechnique = technique;
    SetTechniqueNames(m_setup);
    SetDefaultParameters();
    m_strTitle = "Retrieval Unsaved";
    m_readCut = CutRead();
    m_strXFromText.clear();

    // The rest of the header; a record that ends early leaves the defaults in the fields after.
    for (; word < layout.size(); ++word) {
        if (void* field = retrieve::HeaderFieldAddress(layout[word], m_setup)) {
            ReadRecordWord(field);
        } else {
            int reserved = 0;
            ReadRecordWord(&reserved);
        }
    }

    // Sweep-step functions: the points of each segment, summed into its end point. A record
    // whose end points leave 0 .. INT_MAX holds no run that was measured.
    if (technique == tech::SSF) {
        if (!retrieve::ReadSegmentEnds(*m_pWorkFile, m_setup.m_iSegEnd)) {
            std::copy(m_setup.m_iSegEnd, m_setup.m_iSegEnd + 12, m_data.m_iSegEnd);
            close();
            ShowError(kDocErrNothingRetrieved);
            return;
        }
        std::copy(m_setup.m_iSegEnd, m_setup.m_iSegEnd + 12, m_data.m_iSegEnd);
        m_iPlotType = 14;
        m_setup.m_iPlotData = 14;
    }
    int n = 0;
    int pixels = 0;
    if (technique == tech::SECM) {
        // The pixels into the image; the amperometric image with the substrate recorded keeps
        // it as its second channel.
        if (m_setup.m_iSecmMode == 0 && m_setup.m_iI2On)
            m_setup.m_iSecondChannel = 1;
        m_secmImage.assign(probeimage::kValues, 0.0f);
        m_secmImage2.assign(probeimage::kValues, 0.0f);
        pixels = retrieve::ReadImage(
            [this](void* dest) { return ReadRecordWord(dest); }, m_setup, m_secmImage.data(), m_secmImage2.data());
        probeimage::RasterSize(
            m_setup.m_fXDist, m_setup.m_fYDist, m_setup.m_fIncrDist, m_setup.m_iImageCols, m_setup.m_iImageRows);
        if (probeimage::Channels(m_setup.m_iSecondChannel, m_setup.m_iSecmMode) < 2)
            m_secmImage2.clear();
    } else {
        const retrieve::PointForm form = retrieve::ChooseForm(m_setup);
        n = retrieve::ReadPoints(
            [this](void* dest) { return ReadRecordWord(dest); }, form, m_pRawX, m_pRawY, m_iDataLength);
        retrieve::FinishPoints(m_setup, m_pRawX, n, retrieve::WordsPerPoint(form) - 1);
    }
    m_setup.m_iPointCount = n;
    close();

    CParam19F record;
    record.m_iTechnique = m_setup.m_iTechnique;
    record.m_fSens = m_setup.m_fSensitivity;
    record.SnapSensitivity();
    m_setup.m_fSensitivity = record.m_fSens;
    m_setup.m_iSensitivity = record.m_iSensIndex;
    if (tech::IsChronoamperometric(technique))
        m_setup.m_iSegmentPoints = n / 2;
    if (technique == tech::SWG)
        return;
    if (n < 1 && pixels < 1) {
        ShowError(kDocErrNothingRetrieved);
        return;
    }
    m_setup.m_iWindowFirst = 0;
    m_setup.m_iWindowLast = n;
    // The points of a run: measured, whatever the data before them were (a simulation, a fit).
    // The record does not say whether the internal dummy cell was on.
    SetMeasuredSource(false);
    DropCvFitResult();
    ResetPlotMode();
    // The record's parameters, which a run may take next, meet their dialog's bounds.
    (void)HoldSetupToDialogBounds(filelists::FileNameOf(retrieve::RecordPath()), before);
    CopySetupToData();
    PrepareDisplayData();
    m_iDataSaved = 0;
    m_iImpCarryOver = 0;
    m_strTitle = "Retrieved Data Unsaved";
    m_iFileTaken = 1;
    UpdateAllViews(nullptr);
}
