// The retrieve records of multi-channel and multi-electrode instruments: per-channel records into
// the channel sets, the multi-electrode record into the present data, and a channel set stored
// as the present data with its automatic save.
#include "datafile/CTechInfo.h"
#include "datafile/ChannelRecords.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/filelists.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/basepath.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CM1960.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Where a channel set keeps each of the record's 41 parameters, by the setup value it stands for.
std::array<float*, 41> ParamSlots(CChannelStore& ch)
{
    float* const f = ch.m_fParam;
    std::array<float*, 41> s{};
    s[0] = &f[0]; // initial potential
    s[1] = &f[1]; // final potential
    for (int k = 0; k < 6; ++k) {
        s[2 + k] = &ch.m_fStepE[k];          // step potentials 1..6
        s[8 + k] = &ch.m_fElectrode[0][k];   // step potentials 7..12
        s[24 + k] = &ch.m_fElectrode[3][k];  // step times 1..6
        s[30 + k] = &ch.m_fElectrode[1][k];  // step times 7..12
    }
    s[14] = &f[7];                 // sample interval
    s[15] = &ch.m_fHoldInterval;
    s[16] = &f[8];                 // run time
    s[17] = &f[9];                 // cathodic current
    s[18] = &f[10];                // anodic current
    s[19] = &f[2];                 // high potential
    s[20] = &f[3];                 // low potential
    s[21] = &f[4];                 // scan rate
    s[22] = &f[12];                // high-potential hold time
    s[23] = &f[13];                // low-potential hold time
    s[36] = &f[5];                 // initial polarity
    s[37] = &f[6];                 // segments
    for (int k = 0; k < 3; ++k)
        s[38 + k] = &ch.m_fExtra[k];
    return s;
}

} // namespace

void CEcDoc::RetrieveChannelFiles()
{
    const std::string base = plat::BasePath();
    for (int c = 1; c <= 8; ++c) {
        const std::string path = base + "_" + std::to_string(c) + ".tmp";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            continue;
        // A record that exists but does not open is passed over like a missing one.
        m_pWorkFile = std::make_unique<plat::BinaryReader>();
        if (!m_pWorkFile->OpenFileLazily(path, retrieve::kRecordFile.maxBytes)) {
            m_pWorkFile.reset();
            continue;
        }
        ReadChannelRecord(c - 1);
    }
    OnCh1();
}

void CEcDoc::ReadChannelRecord(int c)
{
    if (!m_pWorkFile)
        return;
    const auto close = [this] { m_pWorkFile.reset(); };
    if (c < 0 || c > 7) {
        close();
        return;
    }
    // The header words go into the channel set before its technique is checked: a refused
    // record leaves its header there beside the channel's old data, but not its technique, so
    // that the set never holds one this model cannot save and read back. They are read over the
    // values in place, so a record that ends early leaves the rest as they were.
    CChannelStore& ch = m_channelStore[c];
    const std::array<float*, 41> slots = ParamSlots(ch);
    retrieve::ChannelHeader header;
    std::copy(ch.m_iRunDate, ch.m_iRunDate + 6, header.date);
    header.firmware = m_setup.m_iHeader82;
    header.version = m_setup.m_iHeader83;
    header.technique = ch.m_iTechnique;
    header.sensitivity = ch.m_iRange;
    header.priority = ch.m_iPriority;
    for (int k = 0; k < 41; ++k)
        header.p[k] = *slots[static_cast<std::size_t>(k)];
    const bool hasSerial = retrieve::ReadChannelHeader(*m_pWorkFile, header);
    if (hasSerial)
        m_setup.m_strText9 = plat::CodePageToUtf8(header.serial);
    m_setup.m_iHeader82 = header.firmware;
    m_setup.m_iHeader83 = header.version;
    std::copy(header.date, header.date + 6, ch.m_iRunDate);
    ch.m_iRange = header.sensitivity;
    ch.m_iPriority = header.priority;
    for (int k = 0; k < 41; ++k)
        *slots[static_cast<std::size_t>(k)] = header.p[k];
    ch.m_bFromRecord = true;
    if (!CM1960::IsSelectableTechnique(header.technique)) {
        ShowError(kDocErrInvalidTechnique);
        close();
        return;
    }

    ch.m_iTechnique = header.technique;
    CTechInfo info;
    info.m_iTechnique = header.technique;
    info.LoadNames();
    ch.m_strHeader[0] = info.m_strAbbrev;
    ch.m_strHeader[1] = info.m_strName;
    ch.m_strTitle = "Retrieved Data Unsaved";

    const bool hold = retrieve::ChannelHasHold(header.p);
    const int n = m_iDataLength;
    ch.m_fX.assign(static_cast<std::size_t>(n), 0.0f);
    ch.m_fY.assign(static_cast<std::size_t>(n), 0.0f);
    const bool states = header.technique == tech::GCD;
    if (states) {
        ch.m_iState.assign(static_cast<std::size_t>(n), 0);
    } else {
        ch.m_iState.clear();
    }
    const retrieve::ChannelArrays to{ ch.m_fX.data(), ch.m_fY.data(), states ? ch.m_iState.data() : nullptr, n };
    const retrieve::ChannelCounts counts =
        retrieve::ReadChannelData(*m_pWorkFile, header.technique, hold, to, ch.m_fParam[7], ch.m_fHoldInterval);
    ch.m_iCount1 = counts.ordinary;
    ch.m_iCount2 = counts.hold;
    m_iDataMeasured = 1;
    close();
}

void CEcDoc::RetrieveMultiElectrode()
{
    if (!OpenRetrieveRecord())
        return;
    const auto close = [this] { m_pWorkFile.reset(); };
    const CParamBlock before = m_setup;
    int date[6] = {};
    for (int& d : date)
        ReadRecordWord(&d);
    int technique = 0;
    ReadRecordWord(&technique);
    if (!CM1960::IsSelectableTechnique(technique)) {
        ShowError(kDocErrInvalidTechnique);
        close();
        return;
    }
    if (m_setup.m_iPointCount > 3 && !m_iDataSaved && !ConfirmOverride("Present data will be overridden!")) {
        close();
        return;
    }

    int* const dateFields[6] = { &m_setup.m_iRunYear,  &m_setup.m_iRunMonth,  &m_setup.m_iRunDay,
                                 &m_setup.m_iRunHour,  &m_setup.m_iRunMinute, &m_setup.m_iRunSecond };
    for (int k = 0; k < 6; ++k)
        *dateFields[k] = date[k];
    m_setup.m_iTechnique = technique;
    g_iLastTechnique = technique;
    SetTechniqueNames(m_setup);
    SetDefaultParameters();
    m_strTitle = "Retrieval Unsaved";
    m_readCut = CutRead();
    m_strXFromText.clear();
    retrieve::ReadMultiElectrodeWords(*m_pWorkFile, m_setup);

    const int n = m_iDataLength;
    std::vector<float> x(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> arrays[8];
    float* electrodes[8] = {};
    bool enabled[8] = {};
    retrieve::EnabledElectrodes(m_setup, enabled);
    for (int k = 0; k < 8; ++k) {
        if (!enabled[k])
            continue;
        // Values not in the record keep what the arrays held.
        const float* present = k == 0 ? m_pRawY : (m_arrElectrode[k - 1].empty() ? nullptr : m_arrElectrode[k - 1].data());
        arrays[k] = present ? std::vector<float>(present, present + n) : std::vector<float>(static_cast<std::size_t>(n), 0.0f);
        electrodes[k] = arrays[k].data();
    }
    std::copy(m_pRawX, m_pRawX + n, x.begin());

    int segEnds[12] = {};
    const bool sweepStep = technique == tech::SSF;
    if (technique == tech::CV || technique == tech::LSV || technique == tech::SCV)
        m_setup.m_iSegmentTo = plat::ToIntChecked(m_setup.m_fSegments);
    if (sweepStep)
        retrieve::ReadSegmentEnds(*m_pWorkFile, segEnds);
    const int count = retrieve::ReadMultiElectrodeData(*m_pWorkFile,
                                                       retrieve::SectionOf(technique),
                                                       m_setup.m_iSequential,
                                                       m_setup.m_iPointCount,
                                                       x.data(),
                                                       electrodes,
                                                       n);
    close();

    const auto commitArrays = [&] {
        std::copy(x.begin(), x.end(), m_pRawX);
        for (int k = 0; k < 8; ++k) {
            if (!enabled[k])
                continue;
            if (k == 0) {
                std::copy(arrays[0].begin(), arrays[0].end(), m_pRawY);
            } else {
                m_arrElectrode[k - 1] = std::move(arrays[k]);
            }
        }
        for (std::vector<float>& a : m_arrElectrode)
            if (a.empty())
                a.assign(static_cast<std::size_t>(n), 0.0f);
        if (sweepStep) {
            std::copy(segEnds, segEnds + 12, m_setup.m_iSegEnd);
            std::copy(segEnds, segEnds + 12, m_data.m_iSegEnd);
            m_iPlotType = 14;
            m_setup.m_iPlotData = 14;
        }
        m_setup.m_iPointCount = count;
    };
    if (technique == tech::CA || technique == tech::CC)
        m_setup.m_iSegmentPoints = count / 2;
    // A record without points keeps its header in the setup block and the values it held.
    commitArrays();
    if (technique == tech::SWG)
        return;
    if (count < 1) {
        ShowError(kDocErrNothingRetrieved);
        return;
    }
    m_setup.m_iWindowFirst = 0;
    m_setup.m_iWindowLast = count;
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

void CEcDoc::StoreChannelAndAutoSave(int c)
{
    if (c >= 0 && c <= 7) {
        const CChannelStore& ch = m_channelStore[c];
        const long long wanted = static_cast<long long>(std::max(ch.m_iCount1, 0)) + std::max(ch.m_iCount2, 0);
        const int count = static_cast<int>(std::min<long long>(wanted, m_iDataLength));
        const auto copy = [count](const std::vector<float>& from, float* to) {
            const int k = std::min(count, static_cast<int>(from.size()));
            std::copy(from.begin(), from.begin() + k, to);
        };
        copy(ch.m_fX, m_pRawX);
        copy(ch.m_fY, m_pRawY);
        CopyChannelStates(ch, count);
        const CParamBlock before = m_setup;
        LoadChannelParameters(c);
        HoldChannelSetupToDialogBounds(c + 1, before);
        // The file says what the channel holds: measured points, whatever the data before were.
        SetMeasuredSource(false);
    }
    const int channelBefore = g_iChannel;
    g_iChannel = c + 1;
    m_strAutoSavePath = AutoSavePath(c + 1);
    if (g_iAutoSave)
        AutoSaveData();
    g_iChannel = channelBefore;
}
