// The run's retrieve record: the header of the run's values in force, then every point the
// method stores, written while the run proceeds so that File > Retrieve finds the run after a
// crash. The header's layout is the reader's (datafile/RetrieveRecord.h): the engine's values
// go into the parameter-block fields that File > Retrieve reads back.
#include "app/CEcApp.h"
#include "datafile/RetrieveRecord.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// A crash loses at most this much of a run whose points come faster than the message pump.
constexpr std::int64_t kFlushIntervalMs = 100;

std::string RecordPath()
{
    if (const CEcApp* app = CEcApp::GetApp())
        return app->GetRetrieveFilePath();
    return plat::BasePath() + ".tmp";
}

} // namespace

void CRunEngine::OpenRetrieveRecord()
{
    m_bRetrieveOpen = 0;
    if (!g_iSaveRetrieve)
        return;
    m_retrieveFile = std::fopen(RecordPath().c_str(), "wb");
    if (!m_retrieveFile)
        return;
    m_bRetrieveOpen = 1;

    // The fields File > Retrieve reads each header word into, from the engine's values.
    CParamBlock h;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h.m_iRunYear = local.tm_year + 1900;
    h.m_iRunMonth = local.tm_mon + 1;
    h.m_iRunDay = local.tm_mday;
    h.m_iRunHour = local.tm_hour;
    h.m_iRunMinute = local.tm_min;
    h.m_iRunSecond = local.tm_sec;
    h.m_iTechnique = m_iTechnique;
    h.m_iPolarographic = m_iPolarographic;
    h.m_iDepositionEOff = m_bDepositAtDepositionE;
    h.m_iPrecondition = m_bPrecondition;
    h.m_iAutoSens = m_iAutoSens;
    h.m_iE2On = m_bE2On;
    h.m_iI2On = m_bI2On;
    h.m_iOption59 = m_bScanReversed;
    h.m_iE2Scan = m_bE2Scan;
    h.m_iE2DScan = m_bE2DiffScan;
    h.m_iOption60 = m_iPulseAmpOption;
    h.m_iOption61 = m_iDdpaOption;
    h.m_iAux = m_params[kSlotAuxSignal];
    h.m_iFullCycle = m_bFullCycle;
    h.m_iFinalEOn = m_bFinalEOn;
    h.m_iInitEMode = m_bCenterOnOcp;
    h.m_iOption28 = m_bQuietAtQuietE;
    h.m_iSensitivity = m_iSensIndex;
    h.m_iFilter1 = m_iFilter1;
    h.m_iFilter2 = m_iFilter2;
    h.m_iFilter3 = m_iFilter3;
    h.m_iFilter4 = m_iFilter4;
    h.m_iFilter5 = m_iFilter5;
    h.m_iPointCount = m_iPointCount;
    h.m_iSensitivity2 = m_iSensIndex2;
    h.m_iPriority = m_iCpPriority;
    h.m_iSegmentPoints = m_iSmplCount;
    h.m_iDataChannel = m_iSisecmStepMode;
    h.m_iLongMove = m_iSecmScanAxis;
    h.m_iSecmMode = m_iSecmSignal;
    h.m_iHeader63 = m_iSecmOptionB;
    h.m_iScanDirection = m_iSecmMode;
    std::copy(m_iImpPointsPerDecade, m_iImpPointsPerDecade + 12, h.m_iImpPoints);
    h.m_iImpMode = m_iImpMode;

    h.m_fInitE = m_fInitE;
    h.m_fParam1 = m_fE2;
    h.m_fE2Delta = m_fE2Diff;
    h.m_fFinalE = m_fFinalE;
    h.m_fHighE = m_fHighE;
    h.m_fLowE = m_fLowE;
    h.m_fScanRate = m_fScanRate;
    h.m_fIncrE = m_fIncrE;
    h.m_fInitPN = m_fInitPN;
    h.m_fSegments = m_fSegments;
    h.m_fSampleInterval = m_fSampleInterval;
    h.m_fSampleInterval2 = m_fTimeInterval;
    h.m_fSensitivity = m_fSensitivity;
    h.m_fQuietTime = m_fQuietTime;
    h.m_fPulseWidth = m_fPulseWidth;
    h.m_fSampleWidth = m_fSampleWidth;
    h.m_fRunTime = m_fRunTime;
    h.m_fPulsePeriod = m_fPulsePeriod;
    h.m_fAmplitude = m_fAmplitude;
    h.m_fFrequency = m_fFrequency;
    h.m_fPhase = m_fPhase;
    h.m_fDepositionE = m_fDepositionE;
    h.m_fDepositionTime = m_fDepositionTime;
    h.m_fLowFreq = m_fLowFreq;
    h.m_fHighFreq = m_fHighFreq;
    h.m_fParam39 = m_fImpSetupValue;
    h.m_fMeasTime = m_fMeasTime;
    std::copy(m_fImpCycles, m_fImpCycles + 12, h.m_fImpCycles);
    h.m_fParam56 = m_fIrCompOhm;
    h.m_fRdeRate = m_fRotationRate;
    h.m_fCathodicCurrent = m_fCathodicCurrent;
    h.m_fEndCurrentRatio = m_fEndCurrentRatio;
    std::copy(m_fPrecondE, m_fPrecondE + 3, h.m_fPrecondE);
    std::copy(m_fPrecondTime, m_fPrecondTime + 3, h.m_fPrecondT);
    h.m_fPreElectrolysisE = m_fPreElectrolysisE;
    h.m_fHoldTime = m_fHoldTime;
    h.m_fParam36 = m_fBeWork;
    h.m_fSegments2 = m_fSegments2;
    h.m_fAnodicCurrent = m_fAnodicCurrent;
    h.m_fSensitivity2 = m_fSensitivity2;
    h.m_fQuietE = m_fQuietE;
    std::copy(m_fStepE, m_fStepE + 6, h.m_fStepE);
    std::copy(m_fStepTime, m_fStepTime + 6, h.m_fStepTime);
    h.m_fPulseWidth2 = m_fPulseWidth2;
    h.m_fProbeE = m_fProbeE;
    h.m_fSubstrateE = m_fSubstrateE;
    h.m_fIncrDist = m_fIncrDist;
    h.m_fIncrTime = m_fIncrTime;
    h.m_fXDist = m_fXDistance;
    h.m_fYDist = m_fYDistance;
    h.m_fMaxIncr = m_fMaxIncr;
    h.m_fParam93 = m_fProbeSetupA;
    // The probe current limits are written as the fixed 0 and 0.01.
    h.m_fEndCurrentLevel = 0.0f;
    h.m_fCurrentMax = 0.01f;
    std::copy(m_fSegInitE, m_fSegInitE + 6, h.m_fSegInitE);
    std::copy(m_fSegFinalE, m_fSegFinalE + 6, h.m_fSegFinalE);
    std::copy(m_fSegScanRate, m_fSegScanRate + 6, h.m_fSegScanRate);
    h.m_fCenterE = m_fOcpMeasured;

    plat::BinaryWriter out;
    retrieve::WriteHeader(h, out);
    if (std::fwrite(out.Data(), 1, out.Size(), m_retrieveFile) == out.Size())
        m_bRetrieveDirty = true;
    FlushRetrieveRecord();
}

void CRunEngine::AppendRetrieveRecord(const void* value)
{
    if (!m_bRetrieveOpen || !m_retrieveFile)
        return;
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
    if (m_retrieveFile) {
        std::fclose(m_retrieveFile);
        m_retrieveFile = nullptr;
    }
    m_bRetrieveOpen = 0;
    m_bRetrieveDirty = false;
}
