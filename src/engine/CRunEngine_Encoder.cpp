// The run engine's command encoder: the handshake with its retries, the frame of each code from
// the parameter slots, the word and byte writers and the single-setting commands.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "secm/positionerstate.h"

engine::FrameValues CRunEngine::FrameMemberValues() const
{
    engine::FrameValues v;
    v.segments = m_fSegments;
    v.initialPolarity = m_fInitPN;
    v.polarographic = m_iPolarographic;
    v.stirActiveHigh = m_bStirActiveHigh;
    v.irSwitch = m_iIrCompOn;
    v.positioner = m_iPositioner2;
    v.tilt = m_bTiltAdjust;
    v.loopCommand = m_iLoopCommand;
    v.loopArgument = m_iLoopArgument;
    v.storedDataSelector = m_iStoredDataSelector;
    v.booster = m_iBoosterPower;
    v.closedLoop = g_bClosedLoopPositioner;
    return v;
}

std::vector<std::uint16_t> CRunEngine::FrameWords(unsigned code) const
{
    return engine::EncodeFrame(code, m_params, FrameMemberValues());
}

void CRunEngine::SendCommand(unsigned code)
{
    // A command that could not go out loses the link for the run: the commands after it go
    // nowhere either, and do not each wait out their retries (the end of the run tries the link
    // once more).
    if (m_bCommandsHeld) {
        m_params[kSlotLinkOk] = 0;
        return;
    }
    m_params[kSlotLinkOk] = HandshakeWithRetries(m_link, kHandshakeRetries, kHandshakeGapMs);
    if (!m_params[kSlotLinkOk]) {
        m_bLinkFailed = 1;
        m_bCommandsHeld = 1;
        return;
    }
    // Word by word, without pauses and without acknowledgement.
    for (std::uint16_t word : FrameWords(code))
        WriteWord(word);
}

void CRunEngine::WriteWord(int value)
{
    const std::uint8_t bytes[2] = { static_cast<std::uint8_t>(value & 0xFF),
                                    static_cast<std::uint8_t>((value >> 8) & 0xFF) };
    const int written = g_hComPort.Write(bytes, 2);
    if (written > 0)
        m_dwBytesWritten += static_cast<std::uint32_t>(written);
}

void CRunEngine::WriteRawByte(int value)
{
    m_link.WriteByte(value & 0xFF);
}

void CRunEngine::SetSlotAndSend(int slot, int value, unsigned code, float sleepMs)
{
    m_params[slot] = value;
    SendCommand(code);
    SleepMs(sleepMs);
}

void CRunEngine::SetSwitch91(int value)
{
    SetSlotAndSend(kSlotSwitch91, value, frame::SetSwitch91, 3);
}

void CRunEngine::SetSwitch94(int value)
{
    SetSlotAndSend(kSlotSwitch94, value, frame::SetSwitch94, 3);
}

void CRunEngine::SetSwitch92(int value)
{
    SetSlotAndSend(kSlotSwitch92, value, frame::SetSwitch92, 3);
}

void CRunEngine::SetSwitch93(int value)
{
    SetSlotAndSend(kSlotSwitch93, value, frame::SetSwitch93, 3);
}

void CRunEngine::SetSwitch95(int value)
{
    SetSlotAndSend(kSlotSwitch95, value, frame::SetSwitch95, 3);
}

void CRunEngine::SetChannelSwitch86(int value)
{
    SetSlotAndSend(kSlotChannelSwitch86, value, frame::SetChannelSwitch86, 3);
}

void CRunEngine::SetChannelSwitch87(int value)
{
    SetSlotAndSend(kSlotChannelSwitch87, value, frame::SetChannelSwitch87, 3);
}

void CRunEngine::SetDacRange(int range)
{
    SetSlotAndSend(kSlotDacRange, range, frame::SetDacRange, 5);
    // Volts per fine DAC step of the range; the finer ranges carry their own calibration.
    switch (range) {
    case 0:
        m_fDacStep = 0.0002f;
        break;
    case 1:
        m_fDacStep = 0.0001f;
        break;
    case 2:
        m_fDacStep = g_calibration.m_fDacRangeFactor[0] * 0.65535f / 32768.0f;
        break;
    case 3:
        m_fDacStep = g_calibration.m_fDacRangeFactor[1] * 0.1f / 32768.0f;
        break;
    case 4:
        m_fDacStep = g_calibration.m_fDacRangeFactor[2] * 0.05f / 32768.0f;
        break;
    case 5:
        m_fDacStep = g_calibration.m_fDacRangeFactor[3] * 0.01f / 32768.0f;
        break;
    default:
        break;
    }
}

void CRunEngine::SetInputRanges(int range1, int range2)
{
    m_params[kSlotInputRange1] = range1;
    m_params[kSlotInputRange2] = range2;
    SendCommand(frame::SetInputRanges);
    SleepMs(10);
    // 10 V or 3 V full scale with the A/D calibration of that range. Channel 1's gain is held
    // negated so that the current rule gives cathodic currents a positive scale.
    if (range1 != 0) {
        m_fAdcFullScale1 = 10.0f;
        m_fAdcOffset1 = g_calibration.m_fAdcOffset10V[0];
        m_fAdcGain1 = -g_calibration.m_fAdcGain10V[0];
    } else {
        m_fAdcFullScale1 = 3.0f;
        m_fAdcOffset1 = g_calibration.m_fAdcOffset3V[0];
        m_fAdcGain1 = -g_calibration.m_fAdcGain3V[0];
    }
    if (range2 != 0) {
        m_fAdcFullScale2 = 10.0f;
        m_fAdcOffset2 = g_calibration.m_fAdcOffset10V[1];
        m_fAdcGain2 = g_calibration.m_fAdcGain10V[1];
    } else {
        m_fAdcFullScale2 = 3.0f;
        m_fAdcOffset2 = g_calibration.m_fAdcOffset3V[1];
        m_fAdcGain2 = g_calibration.m_fAdcGain3V[1];
    }
}
