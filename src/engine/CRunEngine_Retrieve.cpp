// The run's retrieve record: the header of the values the run was given and of those it hands
// back as it measures, then every point the method stores, written while the run proceeds so
// that File > Retrieve finds the run after a crash. The header's layout is the reader's
// (datafile/RetrieveRecord.h): the engine's values go into the parameter-block fields that File >
// Retrieve reads back.
#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runsetupfields.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// A crash loses at most this much of a run whose points come faster than the message pump.
constexpr std::int64_t kFlushIntervalMs = 100;

} // namespace

void CRunEngine::OpenRetrieveRecord()
{
    m_bRetrieveOpen = 0;
    m_retrieveBlock.reset();
    m_iRetrievePending = -1;
    m_strRetrieveNotice.clear();
    m_iRetrieveWriteError = 0;
    if (!g_iSaveRetrieve)
        return;
    // The values the run was given, as the document keeps them (the electrode-2 options the
    // dispatcher has switched off as the run records them).
    m_retrieveBlock = std::make_unique<CParamBlock>();
    engine::StampRunTime(*m_retrieveBlock);
    engine::CopyEngineToBlock(*this, *m_retrieveBlock, false);
    // The record is replaced now: a run refused from here on leaves a record of its header alone.
    // A record that cannot be written leaves the run without one, and says so; a pipe, a device
    // or a folder in its place is refused at once rather than waited on.
    if (m_retrieveFile)
        std::fclose(m_retrieveFile);
    const std::string path = retrieve::RecordPath();
    m_retrieveFile = plat::OpenStreamToWrite(path, "wb");
    if (!m_retrieveFile) {
        m_strRetrieveNotice = "The retrieve record " + path + " could not be written (" + plat::LastFileErrorReason()
            + "): the run has none.";
        return;
    }
    if (!WriteRetrieveHeader()) {
        const int err = errno;
        std::fclose(m_retrieveFile);
        m_retrieveFile = nullptr;
        m_strRetrieveNotice =
            "The retrieve record " + path + " could not be written (" + std::strerror(err) + "): the run has none.";
        return;
    }
    m_bRetrieveOpen = 1;
}

CParamBlock CRunEngine::MakeRetrieveHeaderBlock() const
{
    // The fields File > Retrieve reads each header word into: the values the run was given, and
    // those the run hands back to the document as it measures them (the sample interval the
    // steps work with, the normalised window, the interval of a stepped potential), so that the
    // record reads back as the document holds the run.
    CParamBlock h = m_retrieveBlock ? *m_retrieveBlock : CParamBlock{};
    engine::CopyEngineToBlock(*this, h, true);
    h.m_iOption59 = m_bScanReversed;
    h.m_iAux = m_params[kSlotAuxSignal];
    // An SECM image that records the substrate current says so in its i2 word: its pixels then
    // hold two values.
    if (m_iTechnique == tech::SECM)
        h.m_iI2On = m_bDualChannel;
    // So does chronopotentiometry that records its current signal ("Current Control") as a
    // second channel: its points hold three values.
    if (m_iTechnique == tech::CP && m_bDualChannel && !h.m_iAux)
        h.m_iI2On = 1;
    h.m_iPointCount = 0;
    h.m_iEndCurrentMode = 0;
    h.m_fParam56 = m_fIrCompOhm;
    h.m_fParam36 = m_fBeWork;
    h.m_fCenterE = m_fOcpMeasured;
    // The probe current limits are written as the fixed 0 and 0.01.
    h.m_fEndCurrentLevel = 0.0f;
    h.m_fCurrentMax = 0.01f;
    return h;
}

std::vector<std::uint8_t> CRunEngine::MakeRetrieveHeader() const
{
    plat::BinaryWriter out;
    retrieve::WriteHeader(MakeRetrieveHeaderBlock(), out);
    return out.Take();
}

bool CRunEngine::WriteRetrieveHeader()
{
    // The size of a point in the form File > Retrieve reads the record in, to count the points a
    // record cut short holds.
    const CParamBlock h = MakeRetrieveHeaderBlock();
    if (m_iTechnique == tech::SECM) {
        m_iRetrieveWordsPerPoint = h.m_iI2On ? 2 : 1;
        m_retrieveUnit = "pixels";
    } else {
        CParamBlock read = h;
        m_iRetrieveWordsPerPoint = retrieve::WordsPerPoint(retrieve::ChooseForm(read));
        m_retrieveUnit = "points";
    }
    plat::BinaryWriter out;
    retrieve::WriteHeader(h, out);
    const std::vector<std::uint8_t> header = out.Take();
    m_retrieveHeaderBytes = header.size();
    return std::fseek(m_retrieveFile, 0, SEEK_SET) == 0
        && std::fwrite(header.data(), 1, header.size(), m_retrieveFile) == header.size()
        && std::fflush(m_retrieveFile) == 0 && std::fseek(m_retrieveFile, 0, SEEK_END) == 0;
}

void CRunEngine::RetrieveWriteFailed(int err)
{
    if (m_iRetrieveWriteError == 0)
        m_iRetrieveWriteError = err ? err : EIO;
    m_retrieveBlock.reset();
    CloseRetrieveRecord();
}

void CRunEngine::AppendRetrieveRecord(const void* value)
{
    if (!m_bRetrieveOpen)
        return;
    // The first value: the header again, now with what the run hands back as it measures.
    if (m_retrieveBlock) {
        const bool written = WriteRetrieveHeader();
        m_retrieveBlock.reset();
        if (!written) {
            RetrieveWriteFailed(errno);
            return;
        }
    }
    // Little-endian whatever the host.
    std::uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    const unsigned char bytes[4] = { static_cast<unsigned char>(word & 0xFF),
                                     static_cast<unsigned char>((word >> 8) & 0xFF),
                                     static_cast<unsigned char>((word >> 16) & 0xFF),
                                     static_cast<unsigned char>((word >> 24) & 0xFF) };
    if (std::fwrite(bytes, 1, sizeof bytes, m_retrieveFile) != sizeof bytes) {
        RetrieveWriteFailed(errno);
        return;
    }
    m_bRetrieveDirty = true;
    if (plat::MonotonicMs() - m_retrieveFlushMs >= kFlushIntervalMs)
        FlushRetrieveRecord();
}

void CRunEngine::AppendSmoothedPoint(int k, int half)
{
    if (!m_bRetrieveOpen)
        return;
    if (m_iRetrievePending != k)
        AppendHeldPoint();
    m_iRetrievePending = k;
    m_iRetrievePendingHalf = half;
}

void CRunEngine::AppendImpedancePoint(int k, int half)
{
    AppendSmoothedPoint(k, half);
    if (!m_bSmoothImpedancePoints)
        AppendHeldPoint();
}

void CRunEngine::AppendHeldPoint()
{
    const int p = m_iRetrievePending;
    m_iRetrievePending = -1;
    if (p < 0 || !m_pX || !m_pY)
        return;
    AppendRetrieveRecord(&m_pX[p]);
    AppendRetrieveRecord(&m_pY[p]);
    AppendRetrieveRecord(&m_pY[m_iRetrievePendingHalf + p]);
}

void CRunEngine::FlushRetrieveRecord()
{
    if (!m_retrieveFile)
        return;
    if (std::fflush(m_retrieveFile) != 0 && m_bRetrieveOpen) {
        RetrieveWriteFailed(errno);
        return;
    }
    m_bRetrieveDirty = false;
    m_retrieveFlushMs = plat::MonotonicMs();
}

void CRunEngine::CloseRetrieveRecord()
{
    if (!m_bRetrieveOpen)
        return;
    // The point held back goes in first, unless the recording ends on a failed write.
    if (m_iRetrieveWriteError == 0)
        AppendHeldPoint();
    m_bRetrieveOpen = 0;
    m_bRetrieveDirty = false;
    if (!m_retrieveFile)
        return;
    if (std::fflush(m_retrieveFile) != 0 && m_iRetrieveWriteError == 0)
        m_iRetrieveWriteError = errno ? errno : EIO;
    // What the disk holds of a record cut short: the whole points after the header.
    long held = -1;
    if (m_iRetrieveWriteError != 0) {
        struct stat st;
        if (::fstat(::fileno(m_retrieveFile), &st) == 0)
            held = static_cast<long>(st.st_size);
    }
    if (std::fclose(m_retrieveFile) != 0 && m_iRetrieveWriteError == 0) {
        m_iRetrieveWriteError = errno ? errno : EIO;
        struct stat st;
        if (::stat(retrieve::RecordPath().c_str(), &st) == 0)
            held = static_cast<long>(st.st_size);
    }
    m_retrieveFile = nullptr;
    if (m_iRetrieveWriteError == 0)
        return;
    const std::string path = retrieve::RecordPath();
    const std::string why = std::strerror(m_iRetrieveWriteError);
    if (held < static_cast<long>(m_retrieveHeaderBytes)) {
        m_strRetrieveNotice = "The retrieve record " + path + " could not be written (" + why + "): the run has none.";
        return;
    }
    const long points =
        (held - static_cast<long>(m_retrieveHeaderBytes)) / (4L * std::max(m_iRetrieveWordsPerPoint, 1));
    m_strRetrieveNotice = "The retrieve record " + path + " is incomplete (" + why + "): it holds the run's first "
        + std::to_string(points) + " " + m_retrieveUnit + ".";
}
