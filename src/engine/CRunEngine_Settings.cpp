// The run engine's setting commands: each stores its slots, sends one code and waits. A plain
// wait sleeps without pumping messages; a pumped wait keeps Stop and Pause live.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "link/instrumentstate.h"

namespace {

// The rotating-disk rate word of a disk at rest.
constexpr int kRotationStopped = 32768;

} // namespace

void CRunEngine::SetPotentials(float fineE, float offsetE)
{
    SetFinePotential(fineE);
    SetOffsetPotential(offsetE);
}

void CRunEngine::SetFinePotential(float e)
{
    SetSlotAndSend(kSlotFineDac, PotentialToDac(e), frame::SetFinePotential, 2);
}

void CRunEngine::SetOffsetPotential(float e)
{
    // The code is wider than one slot, so it goes out as two words; both must be stored before the
    // command is sent.
    const engine::Word32 c = engine::OffsetDacCode(e, m_fDacScale);
    m_params[kSlotOffsetDacHigh] = c.High();
    m_params[kSlotOffsetDacLow] = c.Low();
    SendCommand(frame::SetOffsetPotential);
    SleepMs(2);
}

// Electrode 2 takes a magnitude and a separate sign: -0.3 is stored as the word for 0.3 with sign
// slot 0. The word is set first, because one command sends both.
void CRunEngine::SetE2Negative(float x)
{
    SetE2Word(-x);
    SetSlotAndSend(kSlotE2Sign, 0, frame::SetElectrode2, 2);
}

void CRunEngine::SetE2Positive(float x)
{
    SetE2Word(x);
    SetSlotAndSend(kSlotE2Sign, 1, frame::SetElectrode2, 2);
}

void CRunEngine::SetAuxDac(float x)
{
    SetAuxDacWord(x);
    SendCommand(frame::SetAuxDac);
    SleepMs(2);
}

void CRunEngine::SetIrCompLevel(float x)
{
    StoreIrCompLevel(x);
    SendCommand(frame::SetIrLevel);
    SleepMs(2);
}

// The wait is pumped, so a Stop or Pause request can arrive before this returns and callers should
// check for it.
void CRunEngine::SetFilters(int a, int b, int c)
{
    m_params[kSlotFilter1] = a;
    m_params[kSlotFilter2] = b;
    m_params[kSlotFilter3] = c;
    SendCommand(frame::SetFilters);
    PumpAndSleep(10);
}

// Filter 2 keeps its slot and is not sent; the other two go out as separate commands with a short
// gap between them.
void CRunEngine::SetFilterPair(int a, int c)
{
    m_params[kSlotFilter1] = a;
    m_params[kSlotFilter3] = c;
    SendCommand(frame::SetFilter1);
    SleepMs(5);
    SendCommand(frame::SetFilter3);
    PumpAndSleep(100);
}

void CRunEngine::SetFilter1(int a)
{
    // The helper's own wait is zero because the pumped wait below takes its place.
    SetSlotAndSend(kSlotFilter1, a, frame::SetFilter1, 0);
    PumpAndSleep(100);
}

void CRunEngine::SetFilter2(int b)
{
    SetSlotAndSend(kSlotFilter2, b, frame::SetFilter2, 0);
    PumpAndSleep(100);
}

void CRunEngine::SetFilter3(int c)
{
    SetSlotAndSend(kSlotFilter3, c, frame::SetFilter3, 0);
    PumpAndSleep(100);
}

void CRunEngine::SetGainStages(int a, int b)
{
    m_params[kSlotGainStage1] = a;
    m_params[kSlotGainStage2] = b;
    SendCommand(frame::SetGainStages);
    PumpAndSleep(100);
}

void CRunEngine::SetCurrentRange(int code)
{
    SetSlotAndSend(kSlotRange1, code, frame::SetCurrentRange, 18);
}

void CRunEngine::SetRange2(int code)
{
    SetSlotAndSend(kSlotRange2, code, frame::SetRange2, 10);
}

void CRunEngine::SetSelector123(int a, int b, int c)
{
    // The three values take consecutive slots, so the two following this one must stay reserved
    // for them.
    m_params[kSlotSelector123] = a;
    m_params[kSlotSelector123 + 1] = b;
    m_params[kSlotSelector123 + 2] = c;
    SendCommand(frame::SetSelectors123);
    SleepMs(100);
}

void CRunEngine::SetTemporaryFilters(int a, int b, int c)
{
    // The codes go out once; the slots keep what the set-up put there.
    const std::int32_t kept[3] = { m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3] };
    m_params[kSlotTempFilter1] = a;
    m_params[kSlotTempFilter2] = b;
    m_params[kSlotTempFilter3] = c;
    SendCommand(frame::SetTemporaryFilters);
    // Restored only after the command has gone out, since the command takes its values from these
    // slots.
    m_params[kSlotTempFilter1] = kept[0];
    m_params[kSlotTempFilter2] = kept[1];
    m_params[kSlotTempFilter3] = kept[2];
    SleepMs(5);
}

void CRunEngine::SetSelector122(int a, int b, int c)
{
    m_params[kSlotSelector1] = a;
    m_params[kSlotSelector2] = b;
    m_params[kSlotSelector3] = c;
    SendCommand(frame::SetSelectors122);
    SleepMs(5);
}

void CRunEngine::SetSwitchBits(int a, int b, int c, int d)
{
    // Packs four fields into one word: 3, 1, 0, 1 gives 3 + 16 + 64 = 83. The first must stay
    // below 16 and the others be 0 or 1, or they run into their neighbours.
    SetSlotAndSend(kSlotSwitchBits, a + 16 * b + 32 * c + 64 * d, frame::SetSwitchBits, 5);
}

int CRunEngine::ReadHardwareCode()
{
    SendCommand(frame::QueryAccessory);
    return m_link.ReadByteTimeout(50);
}

void CRunEngine::AccessoryRangeOn()
{
    SendCommand(frame::AccessoryRangeOn);
    SleepMs(5);
}

void CRunEngine::AccessoryRangeOff()
{
    SendCommand(frame::AccessoryRangeOff);
    SleepMs(5);
}

void CRunEngine::SendChannelSelector(int a)
{
    // The open-circuit reading writes this same slot, so a selection made here does not outlast
    // it.
    SetSlotAndSend(kSlotReadChannel, a, frame::SelectReading, 5);
}

void CRunEngine::PurgeOn()
{
    // The flag remembers the last state sent, so repeated calls cost neither a command nor the 100
    // ms wait.
    if (m_bPurgeOn)
        return;
    SendCommand(frame::PurgeOn);
    PumpAndSleep(100);
    m_bPurgeOn = 1;
}

void CRunEngine::PurgeOff()
{
    if (!m_bPurgeOn)
        return;
    SendCommand(frame::PurgeOff);
    PumpAndSleep(100);
    m_bPurgeOn = 0;
}

void CRunEngine::StirOn()
{
    if (m_bStirOn)
        return;
    SendCommand(frame::StirOn);
    PumpAndSleep(100);
    m_bStirOn = 1;
}

void CRunEngine::StirOff()
{
    if (!m_bStirOn)
        return;
    SendCommand(frame::StirOff);
    PumpAndSleep(100);
    m_bStirOn = 0;
}

void CRunEngine::StartRotation()
{
    // Sent on every call, even with the disk already turning, so that a changed rate takes effect.
    SetSlotAndSend(kSlotRotation, engine::RotationWord(m_fRotationRate, g_calibration.m_fDacOffsetFactor), 84, 2);
    g_bRotatorOn = 1;
}

void CRunEngine::StopRotation()
{
    // A disk that was not started through StartRotation is left alone.
    if (!g_bRotatorOn)
        return;
    SetSlotAndSend(kSlotRotation, kRotationStopped, frame::SetRotation, 2);
    g_bRotatorOn = 0;
}

void CRunEngine::KnockDrop()
{
    if (g_bSpectrometerControl)
        return;
    SendCommand(frame::KnockDrop);
    PumpAndSleep(100);
}

// With the keep-on option set this does nothing at all, so callers cannot rely on the cell being
// disconnected afterwards.
void CRunEngine::CellOff()
{
    if (m_bKeepCellOn)
        return;
    // The probe scan curve with probe signal 1 switches only lines 91 and 93 off.
    if (m_iTechnique == tech::PSC && m_iSecmSignal == 1) {
        SetSwitch91(0);
        SetSwitch93(0);
        return;
    }
    // Electrode 2 is brought to zero before the cell command goes out.
    if (m_bSecondCellOn)
        SetE2Negative(0);
    SendCommand(frame::CellOff);
    SleepMs(17);
}

void CRunEngine::CellOn()
{
    // With the internal dummy cell the real cell must not be connected, so a request to switch on
    // becomes one to switch off.
    if (m_bInternalDummyCell) {
        CellOff();
        return;
    }
    if (m_bFourElectrodes)
        SetSwitch95(1);
    SleepMs(1);

    // Any one of these options means that the second electrode is in use.
    const bool electrode2 = m_bE2On || m_bI2On || m_bE2Scan || m_bE2DiffScan;
    // A cell kept on from an earlier run may still have this line switched on, and nothing below
    // would switch it off.
    if (m_bChannel2Enabled && !electrode2 && m_bKeepCellOn) {
        if (m_bSwapElectrodes)
            SetSwitch91(0);
        else
            SetSwitch94(0);
    }
    if (m_bChannel2Enabled && electrode2) {
        SendCommand(frame::CellOn);
        SleepMs(17);
        SetSwitch94(1);
    } else if (m_bSwapElectrodes) {
        // Swapped electrodes connect through the switch lines alone; no cell command is sent.
        SetSwitch93(1);
        SetSwitch92(1);
        SleepMs(10);
        SetSwitch94(1);
    } else {
        SendCommand(frame::CellOn);
        SleepMs(17);
    }
    // Relies on the accessory code already having been read, as the open-circuit measurement does.
    if (m_iAccessoryCode == 2) {
        SleepMs(2);
        AccessoryRangeOn();
    }
    if (m_bSecondCellOn)
        SetSwitch94(1);
    SleepMs(1);
}
