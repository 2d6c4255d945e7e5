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
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A crash loses at most this much of a run whose points come faster than the message pump.
constexpr std::int64_t kFlushIntervalMs = 100;

} // namespace

void CRunEngine::OpenRetrieveRecord()
{
    m_bRetrieveOpen = 0;
    m_retrieveBlock.reset();
    m_iRetrievePending = -1;
    if (!g_iSaveRetrieve)
        return;
    // The values the run was given, as the document keeps them (the electrode-2 options the
    // dispatcher has switched off as the run records them).
    m_retrieveBlock = std::make_unique<CParamBlock>();
    engine::StampRunTime(*m_retrieveBlock);
    engine::CopyEngineToBlock(*this, *m_retrieveBlock, false);
    // The record is replaced now: a run refused from here on leaves a record of its header alone.
    // A record that cannot be written leaves the run without one.
    if (m_retrieveFile)
        std::fclose(m_retrieveFile);
    m_retrieveFile = std::fopen(retrieve::RecordPath().c_str(), "wb");
    if (!m_retrieveFile)
        return;
    if (!WriteRetrieveHeader()) {
        std::fclose(m_retrieveFile);
        m_retrieveFile = nullptr;
        return;
    }
    m_bRetrieveOpen = 1;
}

std::vector<std::uint8_t> CRunEngine::MakeRetrieveHeader() const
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
    h.m_iPointCount = 0;
    h.m_iEndCurrentMode = 0;
    h.m_fParam56 = m_fIrCompOhm;
    h.m_fParam36 = m_fBeWork;
    h.m_fCenterE = m_fOcpMeasured;
    // The probe current limits are written as the fixed 0 and 0.01.
    h.m_fEndCurrentLevel = 0.0f;
    h.m_fCurrentMax = 0.01f;

    plat::BinaryWriter out;
    retrieve::WriteHeader(h, out);
    return out.Take();
}

bool CRunEngine::WriteRetrieveHeader()
{
    const std::vector<std::uint8_t> header = MakeRetrieveHeader();
    return std::fseek(m_retrieveFile, 0, SEEK_SET) == 0
        && std::fwrite(header.data(), 1, header.size(), m_retrieveFile) == header.size()
        && std::fflush(m_retrieveFile) == 0 && std::fseek(m_retrieveFile, 0, SEEK_END) == 0;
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
            std::fclose(m_retrieveFile);
            m_retrieveFile = nullptr;
            m_bRetrieveOpen = 0;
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
    std::fwrite(bytes, 1, sizeof bytes, m_retrieveFile);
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
    std::fflush(m_retrieveFile);
    m_bRetrieveDirty = false;
    m_retrieveFlushMs = plat::MonotonicMs();
}

void CRunEngine::CloseRetrieveRecord()
{
    if (!m_bRetrieveOpen)
        return;
    AppendHeldPoint();
    if (m_retrieveFile) {
        std::fclose(m_retrieveFile);
        m_retrieveFile = nullptr;
    }
    m_bRetrieveOpen = 0;
    m_bRetrieveDirty = false;
}
