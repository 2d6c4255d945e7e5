// The calibration procedures of the 2600-series panel: the A/D offsets and gains, the 1e-2 and
// 1e-3 A/V current ranges on a 1 kOhm dummy cell, and the DAC offsets and full scales measured
// with a voltmeter; each stores its block in the instrument's calibration memory.
#include "control/inactive/hwtest/CTest26C.h"

#include "link/calibrationvalues.h"
#include "link/framecodes.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>
#include <functional>

namespace {

/// The reading sum's four bytes as received.
void KeepBytes(const int reply[4], int* into)
{
    for (int i = 0; i < 4; ++i)
        into[i] = reply[i];
}

// The low byte goes first and only the low 16 bits are kept, so 0x8000 is stored as 00 80. A word
// outside 0 to 65535 would lose its upper bits.
void PutWord(std::vector<std::uint8_t>& bytes, int word)
{
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
}

} // namespace

// The caller sets m_wSelect to the block's address first. Returns 1 only when the whole exchange
// succeeded. A refused command and a failed write step both return 0, but only the second reports
// its step number and error 8.
int CTest26C::WriteCalibrationMemory(const std::vector<std::uint8_t>& bytes, const char* success)
{
    m_nMemLength = static_cast<int>(bytes.size());
    if (!SendCommand(frame::WriteStoredData)) {
        StopIfBroken();
        return 0;
    }
    const int failedStep = ExchangeMemoryWrite(m_link, bytes);
    if (failedStep == 0) {
        (void)plat::ShowMessage(success, "Information");
        return 1;
    }
    (void)plat::ShowMessage(plat::Format("Error %d.", failedStep), "Information");
    ShowTestError(8);
    return 0;
}

// Each quantity is measured with Reading, and the four reply bytes behind it go to a fixed place
// in m_byAdcCal: offsets of channel 1, channel 2 and the potential channel at 0, 4 and 8, then the
// 2 V readings of channel 1 and the potential channel at 12 and 16. The volts give the offsets and
// gains used at once, while the bytes are what is stored.
void CTest26C::CalibrateAdcOffsets()
{
    BeginOperation();
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    // The wait cursor while the offsets are measured; the normal cursor before the block is
    // written, and after a failed check.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    // Entries that are not measured keep 255: on a single-channel instrument these are bytes 4 to
    // 7, the second channel's offset.
    for (int& b : m_byAdcCal)
        b = 255;
    SetDac1(0.0f, 1);
    SetDac2(0.0f, 1);
    if (!m_bLinkOk)
        return;
    SetSensitivity1(1);
    SetSensitivity2(1);
    SendCommand(frame::CellOff);
    m_nFilterWord1 = 0;
    m_nFilterWord2 = 0;
    SendCommand(frame::SetFilters);
    if (StopIfBroken())
        return;
    plat::SleepMs(100);
    m_nSamples = kCalibratedSamples;

    // Zero readings; their sums are what the block stores.
    float v = 0;
    if (!Reading(7, v))
        return void(StopIfBroken());
    KeepBytes(m_nReply, &m_byAdcCal[0]);
    g_fAdcOffset[0] = v;
    if (m_bDualChannel) {
        m_wChannel = 0;
        if (!Reading(9, v))
            return void(StopIfBroken());
        KeepBytes(m_nReply, &m_byAdcCal[4]);
        g_fAdcOffset[1] = v;
    }
    m_wChannel = 1;
    if (!Reading(9, v))
        return void(StopIfBroken());
    KeepBytes(m_nReply, &m_byAdcCal[8]);
    g_fAdcOffset[2] = v;

    // E1 at 2 V through the 1e-6 A/V range: the gains of channel 1 and the potential channel.
    SetDac1(2.0f, 1);
    SetSensitivity1(4);
    if (StopIfBroken())
        return;
    plat::SleepMs(300);
    if (!Reading(7, v))
        return void(StopIfBroken());
    KeepBytes(m_nReply, &m_byAdcCal[12]);
    // The change caused by 2 V is divided by 2, so the ideal gain is 1. With an offset of 0.01 V
    // and a reading of -1.95 V it is 1.96 / 2 = 0.98.
    g_fAdcGain[0] = std::fabs(v - g_fAdcOffset[0]) / 2.0f;
    m_wChannel = 1;
    if (!Reading(9, v))
        return void(StopIfBroken());
    KeepBytes(m_nReply, &m_byAdcCal[16]);
    // The potential channel reads half the applied voltage, so its change is doubled before
    // dividing by 2 V: a change of 0.99 V gives 0.99. The self test doubles its potential reading
    // in the same way.
    g_fAdcGain[2] = std::fabs(v - g_fAdcOffset[2]) * 2.0f / 2.0f;
    // Channel 2 has no gain measurement of its own; it takes the gain of the potential channel,
    // which is read with the same Reading code 9.
    g_fAdcGain[1] = g_fAdcGain[2];

    // E1 goes back to 0 V before the results are judged, so that a failed check does not leave 2 V
    // applied.
    SetDac1(0.0f, 1);
    SetSensitivity1(1);
    if (StopIfBroken())
        return;
    plat::SleepMs(100);

    bool bad = false;
    for (int i = 0; i < 3; ++i)
        bad = bad || std::fabs(g_fAdcOffset[i]) > 0.2;
    // Two gains are enough here, because the third equals the second.
    for (int i = 0; i < 2; ++i)
        bad = bad || g_fAdcGain[i] > 1.1 || g_fAdcGain[i] < 0.9;
    if (bad) {
        (void)plat::ShowMessage(
            plat::Format(" off1=%.4fV, off2=%.4fV, off3=%.4fV \n scale1=%.4f, scale2=%.4f, scale3=%.4f",
                         g_fAdcOffset[0],
                         g_fAdcOffset[1],
                         g_fAdcOffset[2],
                         g_fAdcGain[0],
                         g_fAdcGain[1],
                         g_fAdcGain[2]),
            "ADC offset test error! Turn off the instrument and turn on again.");
        // Only the values out of range are replaced, by the neutral offset 0 and gain 1, so later
        // divisions by a gain do not meet 0. The return below comes before the write, so the
        // stored block stays as it was.
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(g_fAdcOffset[i]) > 0.2)
                g_fAdcOffset[i] = 0.0f;
            if (g_fAdcGain[i] > 1.1 || g_fAdcGain[i] < 0.9)
                g_fAdcGain[i] = 1.0f;
        }
        return;
    }
    std::vector<std::uint8_t> block;
    for (int b : m_byAdcCal)
        block.push_back(static_cast<std::uint8_t>(b));
    m_wSelect = kAdcBlockAddress;
    waiting.Restore();
    (void)WriteCalibrationMemory(block, "ADC offset check and save successful");
}

void CTest26C::OnAdcOffset()
{
    if (!UpdateData(true))
        return;
    UpdateChannelCount();
    CalibrateAdcOffsets();
}

// Each range is checked by swinging a DAC between plus and minus a voltage across 1 kOhm and
// dividing the measured swing by the expected one. At 1e-2 A/V, 4 V drives 4 mA and reads 0.4 V,
// so both signs together give the divisor 0.8; at 1e-3 A/V, 2 V reads 2 V and the divisor is 4.
void CTest26C::OnSensCalib()
{
    const char* ask = m_bDualChannel
        ? "1e-2A/V and 1e-3A/V sensitivity test. Please connect two 1K ohm resistors for both channel of dummy "
          "cell.\nDo you want to proceed?"
        : "1e-2A/V and 1e-3A/V sensitivity test. Please connect a 1K ohm resistors for dummy cell.\nDo you want to "
          "proceed?";
    if (plat::ShowMessage(ask, "Info", plat::MsgButtons::OkCancel, plat::MsgIcon::Question) == plat::Answer::Cancel)
        return;
    BeginOperation();
    m_nSamples = kCalibratedSamples;
    // The wait cursor while the sensitivities are measured; the normal cursor at the end.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    ReadDacCalibration();
    if (!m_bLinkOk) {
        if (!m_bFailShown)
            ShowTestError(kErrLinkFailed);
        return;
    }
    ReadAdcCalibration();
    if (StopIfBroken())
        return;
    // The sample count is set again after the two calibration reads, so that the measurements use
    // it whatever those reads left there.
    m_nSamples = kCalibratedSamples;

    SetSensitivities(0, 0);
    SetSwitch92(1);
    SetSwitch93(1);
    SetSwitch91(1);
    SetSwitch94(0);
    if (StopIfBroken())
        return;

    // A swing of one DAC and the difference of the two readings, offset-corrected; between
    // the first setting and its wait, what the stage sets besides.
    auto swing = [&](bool second, float volts, float divisor, float& ratio, const std::function<void()>& besides) {
        float a = 0;
        float b = 0;
        for (int sign = 0; sign < 2; ++sign) {
            const float e = sign == 0 ? volts : -volts;
            if (second)
                SetDac2(e, 1);
            else
                SetDac1(e, 1);
            // The extra setting runs once, after the first DAC step and before the first wait, so
            // both readings are taken with it in force.
            if (sign == 0 && besides)
                besides();
            if (Broken())
                return false;
            plat::SleepMs(10);
            float v = 0;
            m_wChannel = 0;
            if (!Reading(second ? 9 : 7, v))
                return false;
            (sign == 0 ? a : b) = v - g_fAdcOffset[second ? 1 : 0];
        }
        // Taking the difference cancels any constant part left in both readings, and the absolute
        // value makes the sign of the current irrelevant. Readings of -0.41 V and 0.41 V with
        // divisor 0.8 give 1.025.
        ratio = std::fabs((b - a) / divisor);
        return true;
    };
    // Without a second channel r3 and r4 keep these values, and the check loop stops before
    // judging them.
    float r1 = 0, r2 = 0, r3 = 1.04f, r4 = 1.004f;
    if (!swing(false, 4.0f, 0.8f, r1, [this] { SetDac2(0.0f, 1); }))
        return void(StopIfBroken());
    SetSensitivity1(1);
    if (!swing(false, 2.0f, 4.0f, r2, nullptr))
        return void(StopIfBroken());
    SetDac1(0.0f, 1);
    SetSwitch91(0);
    if (m_bDualChannel) {
        SetSensitivities(0, 0);
        if (!swing(true, 4.0f, 0.8f, r3, [this] { SetSwitch94(1); }))
            return void(StopIfBroken());
        SetSensitivity2(1);
        if (!swing(true, 2.0f, 4.0f, r4, nullptr))
            return void(StopIfBroken());
        SetSwitch94(0);
    }
    SetSwitch93(0);
    SetSwitch92(0);
    if (StopIfBroken())
        return;

    // Defaults go in before the check. A range that fails keeps its default, and a single-channel
    // instrument stores the defaults for channel 2.
    g_fSensCal2[0] = 1.05f;
    g_fSensCal2[1] = 1.04f;
    g_fSensCal3[0] = 1.008f;
    g_fSensCal3[1] = 1.004f;
    struct Check
    {
        float ratio;
        float* factor;
        double lo;
        double hi;
        const char* message;
    };
    const Check checks[4] = {
        { r1, &g_fSensCal2[0], 0.2, 1.12,
          "Error in channel 1 1e-2A/V calibration:  Cal reading =%.4fV, exceeds 1-1.12 range." },
        { r2, &g_fSensCal3[0], 0.985, 1.015,
          "Error in channel 1 1e-3A/V calibration:  Cal reading =%.4fV, exceeds 1-1.012 range." },
        { r3, &g_fSensCal2[1], 0.2, 1.12,
          "Error in channel 2 1e-2A/V calibration:  Cal reading =%.4fV, exceeds 1.12 range." },
        { r4, &g_fSensCal3[1], 0.98, 1.02,
          "Error in channel 2 1e-3A/V calibration:  Cal reading =%.4fV, exceeds 0.98-1.2 range." },
    };
    bool failed = false;
    // The loop goes on after a failure so that each bad range is reported. One failure is enough
    // to skip the write, though factors that passed stay in use.
    for (int i = 0; i < 4; ++i) {
        if (i >= 2 && !m_bDualChannel)
            break;
        const Check& c = checks[i];
        if (c.ratio > c.lo && c.ratio < c.hi) {
            *c.factor = c.ratio;
        } else {
            (void)plat::ShowMessage(plat::Format(c.message, c.ratio), "Error!");
            failed = true;
        }
    }
    if (failed)
        return;
    std::vector<std::uint8_t> block;
    // Each factor is stored as a 16-bit word of 1/50000 units: 1.0 gives 50000, and the highest
    // accepted factor, 1.12, stays near 56000 and fits. Truncation can cost one unit, as 1.04f
    // gives 51999.
    for (float f : { g_fSensCal2[0], g_fSensCal3[0], g_fSensCal2[1], g_fSensCal3[1] })
        PutWord(block, static_cast<int>(std::trunc(static_cast<double>(f) * 50000.0)));
    m_wSelect = kSensBlockAddress;
    (void)WriteCalibrationMemory(block, "Sensitivity 1e-2A/V and 1e-3A/V check and save successful");
}

// Puts out the raw word for nominal zero so that the user can read the real output on a voltmeter
// and enter it for OnAdjustOffset. Electrodes 0 and 1 have their zero at mid-scale, 0x8000;
// electrode 2 has it at 0.
void CTest26C::OnReadOffset()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    m_wSelect = m_nElectrode;
    if (m_nElectrode == 0) {
        m_wRawDac = 0x8000;
    } else if (m_nElectrode == 1) {
        SetDac1(0.0f, 1);
        if (StopIfBroken())
            return;
        m_wRawDac = 0x8000;
    } else {
        m_wRawDac = 0;
    }
    if (!SendCommand(frame::SetRawDac))
        ShowTestError(kErrLinkFailed);
}

void CTest26C::OnAdjustOffset()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    m_wSelect = m_nElectrode;
    // Electrode 2 has no offset correction: its word is set to 0 and nothing is sent.
    if (m_nElectrode == 2) {
        m_wOffsetWord[2] = 0;
        g_fDacOffset[2] = 0.0f;
        return;
    }
    const float offset = m_nElectrode == 1 ? -m_fOffset : m_fOffset;
    // Volts become counts at 65536 per 10 V around mid-scale. A reading of 0.005 V gives 32.77,
    // cut to 32, hence word 32800; for electrode 1 the sign is reversed and the word is 32736.
    const int word = static_cast<int>(std::trunc(offset / 10.0f * 65536.0f)) + 0x8000;
    m_wRawDac = word;
    m_wOffsetWord[m_nElectrode] = word;
    g_fDacOffset[m_nElectrode] = (word - 32768) * m_fDacLsb;
    if (!SendCommand(frame::SetRawDac))
        ShowTestError(kErrLinkFailed);
}

void CTest26C::OnReadFullScale()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    m_wSelect = m_nElectrode;
    if (m_nElectrode == 0) {
        // 29492 counts are 4.5 V at 65536 counts per 10 V, the nominal value OnAdjustFullScale
        // divides by. They are added to the offset word, so the offset has to be adjusted first.
        m_wRawDac = m_wOffsetWord[0] + 29492;
    } else if (m_nElectrode == 1) {
        SetDac1(0.0f, 1);
        if (StopIfBroken())
            return;
        m_wRawDac = m_wOffsetWord[1] + 29492;
    } else {
        m_wRawDac = 47185;
    }
    if (!SendCommand(frame::SetRawDac))
        ShowTestError(kErrLinkFailed);
}

// Turns the voltmeter reading into a gain, puts out the corrected word so that the result can be
// checked, and keeps the words to store. Storing happens with electrode 2 only, so electrodes 0
// and 1 must be done before it.
void CTest26C::OnAdjustFullScale()
{
    if (!UpdateData(true))
        return;
    // A full scale of 0 would make a gain of 0, and the raw word would divide by it.
    if (m_fFullScale == 0.0f) {
        (void)plat::ShowAppMessage("Enter a number between 0 and 10.", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        GotoControl(kIdFullScale);
        return;
    }
    BeginOperation();
    m_wSelect = m_nElectrode;
    m_fFullScale = std::fabs(m_fFullScale);
    const int k = m_nElectrode;
    if (k < 2) {
        g_fDacGain[k] = m_fFullScale / 4.5f;
        const float gain = g_fDacGain[k];
        m_wFullScaleWord[k] = static_cast<int>(std::trunc(gain * 32768.0f));
        // The counts are divided by the gain and moved by the offset word's distance from
        // mid-scale. A reading of 4.455 V gives gain 0.99 and 62557; with offset word 32800 the
        // output word is 62589.
        m_wRawDac = static_cast<int>(std::trunc(29492.0f / gain + 32768.0f)) + m_wOffsetWord[k] - 32768;
    } else {
        g_fDacGain[2] = m_fFullScale / 9.0f;
        const float gain = g_fDacGain[2];
        m_wFullScaleWord[2] = static_cast<int>(std::trunc(gain * 32768.0f));
        m_wRawDac = static_cast<int>(std::trunc(47185.0f / gain));
    }
    if (!SendCommand(frame::SetRawDac))
        ShowTestError(kErrLinkFailed);
    if (k != 2)
        return;
    // The last step of the adjustment stores all six words.
    BeginOperation();
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 3; ++i) {
        PutWord(block, m_wOffsetWord[i]);
        PutWord(block, m_wFullScaleWord[i]);
    }
    m_wSelect = kDacBlockAddress;
    (void)WriteCalibrationMemory(block, "ADC offset check and save successful");
}
