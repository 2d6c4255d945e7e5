// The services every acquisition method calls while it runs: Stop and Pause with the control
// bytes that tell the instrument to stop, hold or go on, the external-trigger waits, the
// protection levels, and the open-circuit reading with the stored calibration it needs.
#include "control/CTest19F.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <cmath>
#include <string>

namespace {

// Wipes the pause note at the right of status line 1.
const std::string kPauseNoteBlank(30, ' ');

constexpr const char* kWaitingForTrigger = "Waiting for trigger...";

// Techniques whose signal-change protection applies: CA, i-t, CP, IMPT, DPA, TPA, DDPA, OCPT,
// IPAD.
bool HasSignalChangeTest(int technique)
{
    switch (technique) {
    case tech::CA:
    case tech::IT:
    case tech::CP:
    case tech::IMPT:
    case tech::DPA:
    case tech::TPA:
    case tech::DDPA:
    case tech::OCPT:
    case tech::IPAD:
        return true;
    default:
        return false;
    }
}

// The protection box of choices 1..5.
const char* AbortLevelText(int choice)
{
    switch (choice) {
    case 1:
        return "Current overflow. Abort experiment.";
    case 2:
        return "Current reached the high limit level. Abort experiment.";
    case 3:
        return "Current reached the low limit level. Abort experiment.";
    case 4:
        return "Charge reached the protection level. Abort experiment.";
    case 5:
        return "signal change rate reached the minimum level. Abort experiment.";
    default:
        return "";
    }
}

} // namespace

void CRunEngine::StopInstrument(int firstWaitMs)
{
    SendEscapePair(firstWaitMs);
    m_params[kSlotAborted] = 1;
}

int CRunEngine::CheckStopPause(plat::DrawContext& dc)
{
    PumpMessages();
    if (g_iStopRun) {
        StopInstrument(m_iEscWaitMs);
        return 1;
    }
    if (g_iPaused)
        return PauseRun(dc);
    return 0;
}

int CRunEngine::PauseRun(plat::DrawContext& dc)
{
    const std::uint32_t t0 = plat::TickCount();
    WriteRawByte(frame::Pause);
    PumpAndSleep(100);
    // No sleep in this loop: the message pump paces it.
    for (;;) {
        const std::uint32_t t = plat::TickCount();
        PumpMessages();
        if (m_iTechnique == tech::CV && g_iReverseScan) {
            // The sweep method answers the reverse request itself.
            g_iPaused = 0;
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            return 0;
        }
        if (!g_iPaused) {
            WriteRawByte(frame::Resume);
            PumpAndSleep(100);
            m_dwStartTick += t - t0;
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            return 0;
        }
        if (g_iStopRun) {
            WriteRawByte(frame::Escape);
            ShowStatus(dc, RunStatusField::Line1Right, kPauseNoteBlank);
            PumpAndSleep(100);
            m_params[kSlotAborted] = 1;
            return 1;
        }
    }
}

void CRunEngine::WaitTriggerBeforeRun(plat::DrawContext& dc)
{
    if (!m_bExternalTrigger)
        return;
    if (g_iTriggerMode == 1) {
        // The start command tells the instrument to wait for the trigger once it has started.
        m_params[kSlotTriggerWord] = 2;
        return;
    }
    if (g_iTriggerMode != 0)
        return;
    ShowStatus(dc, RunStatusField::Line1, kWaitingForTrigger);
    SendCommand(frame::ArmTrigger);
    for (;;) {
        // The instrument's trigger notice is a 0 byte; any other byte is dropped.
        if (m_link.ReadByteNoWait() == 0)
            break;
        plat::SleepMs(1);
        if (g_iSkipWait) {
            WriteRawByte(frame::Resume); // the program triggers the instrument itself
            break;
        }
        if (CheckStopPause(dc) == 1) {
            WriteRawByte(frame::Escape);
            PumpAndSleep(55);
            break;
        }
        if (m_link.IsGone()) {
            FailLink(-1);
            break;
        }
    }
    ShowStatus(dc, RunStatusField::Line1, std::string(47, ' '));
}

void CRunEngine::WaitTriggerAfterStart(plat::DrawContext& dc)
{
    if (!m_bExternalTrigger || g_iTriggerMode != 1)
        return;
    ShowStatus(dc, RunStatusField::Line1, kWaitingForTrigger);
    // No sleep: the message pump of the stop check paces the loop. The first byte stays queued
    // for the acquisition loop.
    for (;;) {
        const int queued = m_link.GetQueuedCount();
        if (g_iSkipWait) {
            WriteRawByte(frame::Resume);
            break;
        }
        if (CheckStopPause(dc) == 1) {
            WriteRawByte(frame::Escape);
            PumpAndSleep(55);
            break;
        }
        if (queued >= 1)
            break;
        if (m_link.IsGone()) {
            FailLink(-1);
            break;
        }
    }
    ShowStatus(dc, RunStatusField::Line1, std::string(49, ' '));
}

int CRunEngine::CheckAbortLevel(float value)
{
    bool hit = false;
    switch (m_iAbortOptions) {
    case 1:
        hit = m_params[kSlotOverflow1] != 0;
        break;
    case 2:
        hit = std::fabs(value) >= m_fAbortLevel[0];
        break;
    case 3:
        hit = std::fabs(value) <= m_fAbortLevel[1];
        break;
    case 4:
        hit = std::fabs(m_fCharge) >= m_fAbortLevel[2];
        break;
    case 5: {
        // The change of the signal over the time window, from the sampling interval of the
        // first two points; the latest point sits at index m_iPointCount.
        if (!HasSignalChangeTest(m_iTechnique) || m_iPointCount < 2 || !m_pX || !m_pY
            || m_iPointCount >= BufferCapacity())
            break;
        const float dt = m_pX[1] - m_pX[0];
        const float window = m_fAbortLevel[4] / dt;
        if (!(dt > 0.0f) || !(window >= 0.0f) || window >= static_cast<float>(m_iPointCount))
            break;
        const int n = static_cast<int>(window) + 1;
        hit = std::fabs(m_pY[m_iPointCount] - m_pY[m_iPointCount - n]) <= m_fAbortLevel[3];
        break;
    }
    default:
        break;
    }
    if (!hit)
        return 0;

    StopInstrument(m_iEscWaitMs);
    // Under a macro the run ends without a box, so that the macro goes on unattended.
    if (g_iMacroRunning)
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(AbortLevelText(m_iAbortOptions), "Information");
    return 1;
}

RunRead CRunEngine::ReadOpenCircuitPotential()
{
    // The samples of 0.1 s.
    m_params[kSlotReadSamples] = static_cast<std::int32_t>(0.1f / m_fConversionTime);
    SendCommand(frame::BeginPotentialReading);
    m_params[kSlotReadChannel] = m_iAccessoryCode == 3 ? 1 : 2;
    SendCommand(frame::ReadSum);
    const float sum = m_link.ReadDword();
    if (sum < 0.0f)
        return { 0.0f, RunRead::kTimedOut };
    return { ReadingToPotential(sum, static_cast<float>(m_params[kSlotReadSamples]), 1), RunRead::kOk };
}

float CRunEngine::MeasureOpenCircuit()
{
    m_link.m_iModel = m_iModel;
    SetSwitchBits(3, 0, 0, 0);
    if (!m_params[kSlotLinkOk])
        return 0.0f;
    SleepMs(10);
    // The factory calibration means that the stored one has not been read yet.
    if (g_calibration.m_fAdcOffset10V[0] == 0.0f && g_calibration.m_fAdcGain10V[0] == 1.0f) {
        LoadAdcCalibration();
        if (!m_params[kSlotLinkOk])
            return 0.0f;
    }
    m_fAdcOffset1 = g_calibration.m_fAdcOffset10V[0];
    m_fAdcGain1 = g_calibration.m_fAdcGain10V[0];
    m_fAdcOffset2 = g_calibration.m_fAdcOffset10V[1];
    m_fAdcGain2 = g_calibration.m_fAdcGain10V[1];

    SetAuxDac(0.0f);
    SleepMs(10);
    SetFilters(3, 0, 3);
    m_iAccessoryCode = ReadHardwareCode();
    // The wait cursor while the potential is read, the normal cursor after it.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    SetSwitch93(0);
    SetSwitch91(1);
    SetSwitch92(1);
    SleepMs(100);

    const RunRead reading = ReadOpenCircuitPotential();

    SetSwitch92(0);
    SetSwitch91(0);
    SendCommand(frame::EndPotentialReading);
    SleepMs(1);
    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    // The acquisition methods read currents through minus the calibrated gain.
    m_fAdcGain1 = -g_calibration.m_fAdcGain10V[0];
    return reading.Ok() ? reading.value : 0.0f;
}

void CRunEngine::LoadAdcCalibration()
{
    CTest19F test;
    test.m_iInstrumentModel = m_iModel;
    test.m_hArrowCursor = m_hArrowCursor;
    test.m_hWaitCursor = m_hWaitCursor;
    test.ReadAdcCalibration();
    m_fAdcOffset1 = g_calibration.m_fAdcOffset10V[0];
    m_fAdcGain1 = g_calibration.m_fAdcGain10V[0];
    m_fAdcOffset2 = g_calibration.m_fAdcOffset10V[1];
    m_fAdcGain2 = g_calibration.m_fAdcGain10V[1];
    m_params[kSlotLinkOk] = test.m_bLinkOk;
}
