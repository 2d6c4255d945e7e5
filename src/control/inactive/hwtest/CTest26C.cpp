// The 2600-series hardware-test panel: its controls, its encoder and reply reads, the read-backs
// of the calibration memory, the setting operations and the simple buttons.
#include "control/inactive/hwtest/CTest26C.h"

#include "doc/Globals.h"
#include "link/calibrationvalues.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns clicks on a dialog into command frames for a serial instrument and shows the decoded
// replies. A handler copies the controls into members with UpdateData, then setters store a word
// in a member and call SendCommand, which picks up its parameters from those members. Replies come
// back through ReadReplyBytes, which also records link failures. m_nSamples ties the parts
// together: it goes out with the reading commands, stretches the reply timeout and divides the
// sums in SumVolts. The calibration read-backs fill global offsets and gains, which the DAC
// encoders and the A/D display then apply.
constexpr int kModelsWithSecondChannel[] = { 2602, 2606, 2608, 2612, 2614, 2616, 2622, 2625, 2632, 2642 };

/// A DAC word: rounded to single precision, held to 0..65535 and truncated.
int DacWord(double x)
{
    // The clamp comes before the conversion, so an over-range request sticks at the end of the
    // scale instead of wrapping: 65536.1 gives 65535 and -3 gives 0.
    const float f = std::clamp(static_cast<float>(x), 0.0f, 65535.0f);
    return static_cast<int>(f);
}

} // namespace

CTest26C::CTest26C()
    : Dialog(kResource, "Hardware Test")
{
    // The list index counts from 0 and g_iComPort from 1; OnSetComPort adds the 1 back.
    m_nComPort = g_iComPort - 1;

    BeginGroup("DACs");
    AddEdit(kIdDac1, "&DAC1:");
    AddEdit(kIdDac2, "DAC&2:");
    AddEdit(kIdRde, "&RDE:");
    AddCheck(kIdCalibrated, "Calibrated");
    AddButton(kIdSetDacs, "Se&t");
    EndGroup();
    BeginGroup("ADCs");
    AddStatic(kIdI1, "i 1:");
    AddStatic(kIdI2, "i 2:");
    AddStatic(kIdE, "E");
    AddCheck(kIdOffset, "Offset");
    AddCheck(kIdVolt, "Volt");
    AddButton(kIdReadAdcs, "&Read");
    EndGroup();
    BeginGroup("Sens");
    AddCombo(kIdSens1, "Sens &1:").Entries({ "1e-2", "1e-3", "1e-4", "1e-5", "1e-6", "1e-7", "1e-8", "1e-9" });
    AddCombo(kIdSens2, "&Sens 2:").Entries({ "1e-2", "1e-3", "1e-4", "1e-5", "1e-6", "1e-7", "1e-8", "1e-9" });
    AddButton(kIdSetSens, "S&et");
    EndGroup();
    BeginGroup("Filters");
    AddCombo(kIdFilter1, "Filter 1:").Entries({ "0", "4.7 pF", "47 pF", "470 pF", "0.0047 uF", "0.047 uF", "0.47 uF" });
    AddCombo(kIdFilter2, "Filter 2:").Entries({ "0", "4.7 pF", "47 pF", "470 pF", "0.0047 uF", "0.047 uF", "0.47 uF" });
    AddButton(kIdSetFilters, "Set");
    EndGroup();
    BeginGroup("Cell");
    AddButton(kIdCellOn, "Cell O&n");
    AddButton(kIdCellOff, "Cell O&ff");
    EndGroup();
    BeginGroup("DAC Offset and Gain Adj");
    // The three buttons take consecutive ids from 201, and m_nElectrode holds the chosen position,
    // 0 to 2.
    AddRadios(kIdElectrodeE1, { "E1", "E2", "RDE" });
    AddButton(kIdReadOffset, "Read Offset");
    AddEdit(kIdOffsetValue, "").Beside(kIdReadOffset);
    AddButton(kIdAdjustOffset, "Adjust Offset");
    AddButton(kIdReadFullScale, "Read FS");
    AddEdit(kIdFullScale, "").Beside(kIdReadFullScale);
    AddButton(kIdAdjustFullScale, "Adjust FS");
    EndGroup();
    BeginGroup("Calibration");
    AddButton(kIdAdcOffset, "ADC Offset");
    AddButton(kIdSensCalib, "Sens Calib");
    EndGroup();
    BeginGroup("Test");
    AddCheck(kIdDiagnose, "Diagnose");
    AddButton(kIdSelfTest, "Se&lf Test");
    AddEdit(kIdTimes, "Times:");
    AddEdit(kIdDelay, "Delay (s):");
    AddButton(kIdRepetitiveTest, "Repetitive Test");
    AddButton(kIdTestChannel2, "Test CH 2");
    EndGroup();
    AddEdit(kIdModel, "Model:");
    AddButton(kIdFindModel, "Find Model");
    AddCombo(kIdComPort, "").Entries({ "COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7", "COM 8",
                                       "COM 9", "COM 10", "COM 11", "COM 12" });
    AddButton(kIdSetComPort, "Set ComPort");
    AddOkCancel();

    OnClicked(kIdCellOff, &CTest26C::OnCellOff);
    OnClicked(kIdCellOn, &CTest26C::OnCellOn);
    OnClicked(kIdFindModel, &CTest26C::OnFindModel);
    OnClicked(kIdReadAdcs, &CTest26C::OnReadAdcs);
    OnClicked(kIdSetDacs, &CTest26C::OnSetDacs);
    OnClicked(kIdSelfTest, &CTest26C::OnSelfTest);
    OnClicked(kIdSetFilters, &CTest26C::OnSetFilters);
    OnClicked(kIdSetSens, &CTest26C::OnSetSensitivities);
    OnClicked(kIdAdcOffset, &CTest26C::OnAdcOffset);
    OnClicked(kIdSetComPort, &CTest26C::OnSetComPort);
    OnClicked(kIdAdjustFullScale, &CTest26C::OnAdjustFullScale);
    OnClicked(kIdAdjustOffset, &CTest26C::OnAdjustOffset);
    OnClicked(kIdReadFullScale, &CTest26C::OnReadFullScale);
    OnClicked(kIdReadOffset, &CTest26C::OnReadOffset);
    OnClicked(kIdSensCalib, &CTest26C::OnSensCalib);
    OnClicked(kIdTestChannel2, &CTest26C::OnTestChannel2);
    OnClicked(kIdRepetitiveTest, &CTest26C::OnRepetitiveTest);
}

void CTest26C::DoDataExchange(plat::DataExchange& dx)
{
    dx.ListIndex(kIdSens1, m_nSens1);
    dx.ListIndex(kIdSens2, m_nSens2);
    dx.Int(kIdModel, m_nModel, 2600, 2699);
    dx.Float(kIdDac1, m_fDac1, -5.0f, 5.0f);
    dx.Float(kIdDac2, m_fDac2, -5.0f, 5.0f);
    dx.ListIndex(kIdFilter1, m_nFilter1);
    dx.ListIndex(kIdFilter2, m_nFilter2);
    dx.Check(kIdOffset, m_bOffset);
    dx.Check(kIdVolt, m_bVolt);
    dx.Check(kIdDiagnose, m_bDiagnose);
    dx.ListIndex(kIdComPort, m_nComPort);
    dx.Radio(kIdElectrodeE1, m_nElectrode);
    dx.Float(kIdFullScale, m_fFullScale, 0.0f, 10.0f);
    dx.Float(kIdOffsetValue, m_fOffset, -0.02f, 0.02f);
    dx.Float(kIdRde, m_fRde, 0.0f, 10.0f);
    dx.Check(kIdCalibrated, m_bCalibrated);
    dx.Int(kIdTimes, m_nTimes, 1, 5000);
    dx.Int(kIdDelay, m_nDelay, 0, 10000);
}

bool CTest26C::OnInitDialog()
{
    Dialog::OnInitDialog();
    // SendCommand copies the model again before each handshake, so a later change of m_nModel also
    // reaches the link.
    m_link.m_iModel = m_nModel;
    return true;
}

// ---- Encoder ------------------------------------------------------------------------------------

std::vector<int> CTest26C::CommandWords(int code) const
{
    // The first element is the number of parameter words that follow, so { 0 } still sends a count
    // word, while the empty default sends nothing after the code. Values are taken from the
    // members at the moment of sending, so a caller must store them first. With m_wDac1 at 0x8000,
    // code 3 goes out as the words 3, 1, 0x8000, that is the bytes 03 00 01 00 00 80.
    switch (code) {
    case 0:
    case 40:
        return { 1, m_wSens1 };
    case 1:
    case 2:
    case 41:
    case 62:
    case 100:
    case 102:
        return { 0 };
    case 3:
        return { 1, m_wDac1 };
    case 4:
        return { 1, m_wDac2 };
    case 5:
        return { 1, m_wSens2 };
    case 6:
        return { 2, m_nFilterWord1, m_nFilterWord2 };
    case 7:
        return { 1, m_nSamples };
    case 8:
        return { 1, m_wRde };
    case 9:
        return { 2, m_wChannel, m_nSamples };
    case 77:
        return { 1, m_wSelect };
    case 80:
        return { 2, m_wSelect, m_wRawDac };
    case 91:
        return { 1, m_wSwitch91 };
    case 92:
        return { 1, m_wSwitch92 };
    case 93:
        return { 1, m_wSwitch93 };
    case 94:
        return { 1, m_wSwitch94 };
    case 111:
    case 112:
        return { 2, m_wSelect, m_nMemLength };
    default:
        return {};
    }
}

int CTest26C::SendCommand(int code)
{
    m_link.m_iModel = m_nModel;
    // Each command makes its own handshake and overwrites m_bLinkOk, so the flag speaks for the
    // latest command. A caller that needs the result of one step has to test it before sending the
    // next.
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    WriteWord(code);
    for (int w : CommandWords(code))
        WriteWord(w);
    return 1;
}

void CTest26C::WriteWord(int value)
{
    WriteByte(value & 0xFF);
    WriteByte((value >> 8) & 0xFF);
}

void CTest26C::WriteByte(int value)
{
    m_link.WriteByte(value & 0xFF);
}

// The wait for each byte is stretched by the present sample count: 20000 samples add 20000 / 50 =
// 400 ms to the link's normal limit. m_nReply has four places, so n must not exceed 4.
bool CTest26C::ReadReplyBytes(int n, double& value)
{
    // A reading takes its samples' conversions; 20 us a sample leaves room for them.
    m_link.m_iReplyTimeoutMs = CComLink::kReplyTimeoutMs + std::max(0, m_nSamples) / 50;
    // A double holds a four-byte value exactly. The first byte weighs 1, the next 256: bytes 0x34,
    // 0x12 give 52 + 18 * 256 = 4660.
    value = 0.0;
    double scale = 1.0;
    bool whole = true;
    for (int i = 0; i < n && whole; ++i) {
        const int b = m_link.ReadByte();
        if (b < 0) {
            whole = false;
            break;
        }
        // The raw bytes are kept because the read-backs look at them afterwards to recognise blank
        // memory.
        m_nReply[i] = b;
        value += b * scale;
        scale *= 256.0;
    }
    // The normal limit is put back on success and failure alike, before a message box can open, so
    // the longer wait does not leak into later exchanges.
    m_link.m_iReplyTimeoutMs = CComLink::kReplyTimeoutMs;
    if (!whole) {
        // m_bReplyMissing stays set until BeginOperation, whereas the next handshake rewrites
        // m_bLinkOk. Broken() tests both, so a lost reply is still noticed after a later command
        // has gone out.
        m_bReplyMissing = 1;
        m_bLinkOk = 0;
        if (!m_bFailShown)
            ShowTestError(kErrLinkFailed);
    }
    return whole;
}

float CTest26C::ReadReplyWord()
{
    // Reply values are never negative, so -1 cannot be confused with data.
    double v = 0;
    return ReadReplyBytes(2, v) ? static_cast<float>(v) : -1.0f;
}

float CTest26C::ReadReplyDword()
{
    // Single precision rounds sums above 2^24. A mid-scale sum of 20000 samples, 655360000, is
    // held in steps of 64, which is 0.0032 of a count once divided by the samples.
    double v = 0;
    return ReadReplyBytes(4, v) ? static_cast<float>(v) : -1.0f;
}

float CTest26C::SumVolts(double sum) const
{
    // The mean count is centred on 32768 and scaled to 2.5 V. A sum of 786432000 over 20000
    // samples has the mean 39321.6, so 6553.6 / 32768 * 2.5 = 0.5 V. m_nSamples must be above 0
    // and must still be the count with which the sum was taken.
    return static_cast<float>((sum / m_nSamples - 32768.0) * m_fAdcFullScale / 32768.0);
}

// On failure volts keeps its old value, so callers must test the result before using it.
bool CTest26C::Reading(int code, float& volts)
{
    if (!SendCommand(code))
        return false;
    const float sum = ReadReplyDword();
    if (sum < 0)
        return false;
    volts = SumVolts(sum);
    return true;
}

// Must run before the first command of an operation: a leftover m_bFailShown would silence the
// next failure message, and a leftover m_bReplyMissing would make Broken() true from the start.
// m_bLinkOk is left for the next handshake to set.
void CTest26C::BeginOperation()
{
    m_bReplyMissing = 0;
    m_bFailShown = 0;
}

bool CTest26C::StopIfBroken()
{
    if (!Broken())
        return false;
    if (!m_bFailShown)
        ShowTestError(kErrLinkFailed);
    return true;
}

// ---- Read-backs -----------------------------------------------------------------------------------

void CTest26C::ReadDacCalibration()
{
    // A short probe of the first word comes before the full read, so blank memory is found without
    // decoding it.
    m_wSelect = kDacBlockAddress;
    m_nMemLength = 2;
    if (!SendCommand(frame::ReadStoredData) || ReadReplyWord() < 0)
        return;
    // Two bytes of 255 count as blank. The globals then keep the values they had.
    if (m_nReply[0] == 255 && m_nReply[1] == 255) {
        (void)plat::ShowMessage("No DAC calibration data is stored. \nPlease check with the vendor.",
                                "Information",
                                plat::MsgButtons::Ok,
                                plat::MsgIcon::Information);
        return;
    }
    m_wSelect = kDacBlockAddress;
    m_nMemLength = kDacBlockBytes;
    if (!SendCommand(frame::ReadStoredData))
        return;
    // All six words are collected before a global changes, so a reply lost midway leaves the
    // previous calibration whole.
    float w[6];
    for (float& word : w) {
        word = ReadReplyWord();
        if (word < 0)
            return;
    }
    // Offsets are stored around 32768 in DAC steps of about 0.1526 mV: the word 32868 means +100
    // steps, or about 0.01526 V. Gains are stored as 32768 times the factor, so 33096 means about
    // 1.01.
    g_fDacOffset[0] = (w[0] - 32768.0f) * m_fDacLsb;
    g_fDacGain[0] = w[1] / 32768.0f;
    g_fDacOffset[1] = (w[2] - 32768.0f) * m_fDacLsb;
    g_fDacGain[1] = w[3] / 32768.0f;
    // The RDE output has no offset: w[4] is read to keep the reply in step and is not used.
    g_fDacOffset[2] = 0.0f;
    g_fDacGain[2] = w[5] / 32768.0f;
}

// Probes four bytes, then reads five sums. Leaves m_nSamples at kCalibratedSamples, so a caller
// wanting another count must set it afterwards.
void CTest26C::ReadAdcCalibration()
{
    m_wSelect = kAdcBlockAddress;
    m_nMemLength = 4;
    if (!SendCommand(frame::ReadStoredData) || ReadReplyDword() < 0)
        return;
    // Blank memory leads to an offer to calibrate. Either answer ends the method without decoding
    // the block, so the globals are not set here.
    if (m_nReply[0] == 255 && m_nReply[1] == 255 && m_nReply[2] == 255 && m_nReply[3] == 255) {
        if (plat::ShowMessage("No ADC calibration data is stored. \nDo you want to calibrate now?",
                              "Error",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question)
            == plat::Answer::Ok)
            CalibrateAdcOffsets();
        return;
    }
    // The block holds raw sums, not volts, and SumVolts divides by m_nSamples, so the count has to
    // be set before the sums are converted.
    m_nSamples = kCalibratedSamples;
    m_wSelect = kAdcBlockAddress;
    m_nMemLength = kAdcBlockBytes;
    if (!SendCommand(frame::ReadStoredData))
        return;
    float v[5];
    for (float& volts : v) {
        const float sum = ReadReplyDword();
        if (sum < 0)
            return;
        volts = SumVolts(sum);
    }
    g_fAdcOffset[0] = v[0];
    g_fAdcOffset[1] = m_bDualChannel ? v[1] : 0.0f;
    g_fAdcOffset[2] = v[2];
    // The fourth reading less the offset is compared with 2 V, and fabs makes the sign irrelevant:
    // -1.99 V with an offset of 0.01 V gives 2.00 / 2 = 1.0.
    g_fAdcGain[0] = std::fabs((v[3] - g_fAdcOffset[0]) / 2.0f);
    // This channel's readings count double, as in OnReadAdcs: 1.01 V with an offset of 0.01 V
    // gives 1.00 * 2 / 2 = 1.0.
    g_fAdcGain[2] = std::fabs((v[4] - g_fAdcOffset[2]) * 2.0f / 2.0f);
    // The block has no gain reading for the second current channel, which takes over the gain at
    // index 2.
    g_fAdcGain[1] = g_fAdcGain[2];
    for (int i = 0; i < 3; ++i) {
        // Implausible values fall back to neutral ones: an offset beyond 0.3 V becomes 0 and a
        // gain outside 0.9 to 1.1 becomes 1. The gains were worked out above from the offsets as
        // read, before this limit.
        if (std::fabs(g_fAdcOffset[i]) > 0.3)
            g_fAdcOffset[i] = 0.0f;
        if (g_fAdcGain[i] > 1.1 || g_fAdcGain[i] < 0.9)
            g_fAdcGain[i] = 1.0f;
    }
}

// Follows the pattern of ReadAdcCalibration: a four-byte probe, an offer to calibrate when blank,
// then the whole block read before a global changes.
void CTest26C::ReadSensCalibration()
{
    m_wSelect = kSensBlockAddress;
    m_nMemLength = 4;
    if (!SendCommand(frame::ReadStoredData) || ReadReplyDword() < 0)
        return;
    if (m_nReply[0] == 255 && m_nReply[1] == 255 && m_nReply[2] == 255 && m_nReply[3] == 255) {
        if (plat::ShowMessage("No sensitivity calibration data is stored. \nDo you want to calibrate now?",
                              "Error",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question)
            == plat::Answer::Ok)
            OnSensCalib();
        return;
    }
    m_nSamples = kCalibratedSamples;
    m_wSelect = kSensBlockAddress;
    m_nMemLength = kSensBlockBytes;
    if (!SendCommand(frame::ReadStoredData))
        return;
    float w[4];
    for (float& word : w) {
        word = ReadReplyWord();
        if (word < 0)
            return;
    }
    // Factors are stored as 50000 times their value, so 52500 means 1.05 and the largest word,
    // 65535, about 1.31.
    g_fSensCal2[0] = w[0] / 50000.0f;
    g_fSensCal3[0] = w[1] / 50000.0f;
    // The words for the second channel are read on every model so that the reply is used up, but
    // stored only where that channel exists.
    if (m_bDualChannel) {
        g_fSensCal2[1] = w[2] / 50000.0f;
        g_fSensCal3[1] = w[3] / 50000.0f;
    }
    // A factor outside its range is replaced by the usual one.
    auto limit = [](float& f, double lo, double hi, float fallback) {
        if (f < lo || f > hi)
            f = fallback;
    };
    // Each factor has its own range and fallback: a g_fSensCal2[0] of 1.2 lies above 1.12 and
    // becomes 1.05. The entries at index 1 are checked on single-channel models too, where they
    // still hold earlier values.
    limit(g_fSensCal2[0], 0.2, 1.12, 1.05f);
    limit(g_fSensCal3[0], 0.988, 1.012, 1.008f);
    limit(g_fSensCal2[1], 0.2, 1.08, 1.04f);
    limit(g_fSensCal3[1], 0.992, 1.008, 1.004f);
}

// ---- Setting operations ------------------------------------------------------------------------------

int CTest26C::PotentialWord(float volts, int k, int calibrated) const
{
    // The stored offset is taken off before the step and gain divide, so the gain must not be 0.
    // With an offset of 0.01 V and a gain of 1, a request for 0 V gives 32768 + 65.5 + 0.1,
    // truncated to 32833.
    if (calibrated)
        return DacWord(32768.0 - (volts - g_fDacOffset[k]) / m_fDacLsb / g_fDacGain[k] + 0.1);
    // Positive volts lower the word: 0 V gives 32768, +5 V gives 0, and -5 V comes to about
    // 65536.1 and is held at 65535. The 0.1 keeps a quotient that lands just under a whole number
    // from being truncated one too low.
    return DacWord(32768.0 - volts / m_fDacLsb + 0.1);
}

int CTest26C::RdeWord(float volts, int calibrated) const
{
    // One RDE step is 1.25 potential steps, about 0.19 mV. The scale starts at word 0 for 0 V, and
    // 10 V gives 52428.
    const double step = static_cast<double>(m_fDacLsb) * 1.25;
    if (calibrated)
        return DacWord(volts / step / g_fDacGain[2] + 0.1);
    return DacWord(volts / step + 0.1);
}

void CTest26C::SetDac1(float volts, int calibrated)
{
    // The word is stored before sending because CommandWords reads it from the member. No result
    // is returned, so callers look at m_bLinkOk or Broken(). The other setters work the same way.
    m_wDac1 = PotentialWord(volts, 0, calibrated);
    SendCommand(frame::SetFinePotential);
    plat::SleepMs(2);
}

void CTest26C::SetDac2(float volts, int calibrated)
{
    m_wDac2 = PotentialWord(volts, 1, calibrated);
    SendCommand(frame::SetE2Dac);
    plat::SleepMs(2);
}

void CTest26C::SetRdeDac(float volts, int calibrated)
{
    m_wRde = RdeWord(volts, calibrated);
    SendCommand(frame::SetRdeDac);
    plat::SleepMs(2);
}

void CTest26C::SetSensitivity1(int code)
{
    // The code is also remembered for OnReadAdcs, which picks the correction factor of the first
    // channel by it, so range changes should go through this setter.
    m_wSens1 = code;
    SendCommand(frame::SetCurrentRange);
    plat::SleepMs(1);
}

void CTest26C::SetSensitivity2(int code)
{
    // Remembered like m_wSens1, here for the second channel's correction.
    m_wSens2 = code;
    SendCommand(frame::SetSensitivity2);
    plat::SleepMs(1);
}

void CTest26C::SetSensitivities(int a, int b)
{
    SetSensitivity1(a);
    SetSensitivity2(b);
}

void CTest26C::SetSwitch91(int v)
{
    m_wSwitch91 = v;
    SendCommand(frame::SetSwitch91);
    plat::SleepMs(1);
}

void CTest26C::SetSwitch92(int v)
{
    m_wSwitch92 = v;
    SendCommand(frame::SetSwitch92);
    plat::SleepMs(1);
}

void CTest26C::SetSwitch93(int v)
{
    m_wSwitch93 = v;
    SendCommand(frame::SetSwitch93);
    plat::SleepMs(1);
}

void CTest26C::SetSwitch94(int v)
{
    m_wSwitch94 = v;
    SendCommand(frame::SetSwitch94);
    plat::SleepMs(1);
}

void CTest26C::ZeroDacs()
{
    // Zero is sent as a calibrated value, so the word differs from 32768 when an offset is stored.
    // E2 is set only if the handshake for E1 succeeded.
    SetDac1(0.0f, 1);
    if (m_bLinkOk)
        SetDac2(0.0f, 1);
    else
        ShowTestError(kErrLinkFailed);
}

void CTest26C::ResetCell()
{
    SendCommand(frame::EndGalvanostatic);
    SendCommand(frame::CellOff);
    plat::SleepMs(4);
}

void CTest26C::UpdateChannelCount()
{
    // Gives 1 for 2642 and 0 for 2600. The flag does not follow m_nModel by itself, so this must
    // run after a model change and before code that tests m_bDualChannel.
    m_bDualChannel = std::ranges::find(kModelsWithSecondChannel, m_nModel) != std::end(kModelsWithSecondChannel) ? 1 : 0;
}

void CTest26C::ShowTestError(int code)
{
    const char* text = "";
    switch (code) {
    case kErrLinkFailed:
        text = "Link failed.";
        // Marks the failure as shown, which keeps ReadReplyBytes and StopIfBroken from opening a
        // second box in the same operation.
        m_bFailShown = 1;
        break;
    case kErrAmpBooster:
        text = "Turn off and disconnect Amp Booster before hardware test.";
        break;
    case kErrInterfaceAdapter:
        text = "Turn off and disconnect L/L Interface adapter before hardware test.";
        break;
    default:
        // A code without a text (8 after a failed memory write) shows nothing: the numbered
        // error has been shown.
        return;
    }
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CTest26C::DrainMessages()
{
    plat::PumpMessages();
}

// ---- Buttons -----------------------------------------------------------------------------------------

void CTest26C::OnCellOn()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    UpdateChannelCount();
    SendCommand(frame::CellOn);
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    plat::SleepMs(2);
    if (m_bDualChannel)
        SetSwitch94(1);
}

void CTest26C::OnCellOff()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    SendCommand(frame::CellOff);
    if (!m_bLinkOk)
        ShowTestError(kErrLinkFailed);
}

void CTest26C::OnSetDacs()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    UpdateChannelCount();
    // The stored offsets and gains must be in the globals before a calibrated word can be
    // computed.
    ReadDacCalibration();
    // A missing reply has already shown its message, so the handler leaves quietly.
    if (m_bReplyMissing)
        return;
    SetDac1(m_fDac1, m_bCalibrated);
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    SetDac2(m_fDac2, m_bCalibrated);
    if (StopIfBroken())
        return;
    SetRdeDac(m_fRde, m_bCalibrated);
    StopIfBroken();
}

void CTest26C::OnSetSensitivities()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    UpdateChannelCount();
    // The list position is itself the range code: 0 stands for 1e-2 and 7 for 1e-9.
    SetSensitivity1(m_nSens1);
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    if (m_bDualChannel) {
        SetSensitivity2(m_nSens2);
        StopIfBroken();
    }
}

void CTest26C::OnSetFilters()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    // Both filter positions travel in one frame, whatever the channel count.
    m_nFilterWord1 = m_nFilter1;
    m_nFilterWord2 = m_nFilter2;
    SendCommand(frame::SetFilters);
    if (!m_bLinkOk)
        ShowTestError(kErrLinkFailed);
}

void CTest26C::OnSetComPort()
{
    if (!UpdateData(true))
        return;
    // Both globals are set before OpenPort is called. The local link object lives only for this
    // handler, and the success box depends on its result.
    g_iLinkOk = 0;
    g_iComPort = m_nComPort + 1;
    CComLink opener;
    if (opener.OpenPort())
        (void)plat::ShowMessage("Serial port change successful.", "Inform");
}

void CTest26C::OnReadAdcs()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    UpdateChannelCount();
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    plat::SleepMs(100);
    float v[3] = {};
    // Takes the first current with command 7, then the second current and the potential with
    // command 9 on channels 0 and 1. m_wChannel has to be set before each command 9 because the
    // encoder reads it. The first failure stops the rest.
    auto readAll = [&] {
        m_wChannel = 0;
        if (!Reading(7, v[0]) || !Reading(9, v[1]))
            return false;
        m_wChannel = 1;
        return Reading(9, v[2]);
    };
    if (m_bVolt) {
        m_nSamples = kCalibratedSamples;
        if (m_bOffset) {
            ReadDacCalibration();
            if (!Broken())
                ReadAdcCalibration();
            if (!Broken())
                ReadSensCalibration();
            if (Broken())
                return;
            // The read-backs can start a calibration procedure when memory is blank, so the count
            // is set again before the readings rely on it.
            m_nSamples = kCalibratedSamples;
        }
        if (!readAll()) {
            StopIfBroken();
            return;
        }
        if (m_bOffset) {
            // Offset first, then gain, then the range factor. A reading of 1.01 V with offset
            // 0.01, gain 1 and factor 1.05 on range 0 shows 0.95238 V. Only ranges 0 and 1 have a
            // factor.
            v[0] = (v[0] - g_fAdcOffset[0]) / g_fAdcGain[0];
            if (m_wSens1 == 0)
                v[0] /= g_fSensCal2[0];
            else if (m_wSens1 == 1)
                v[0] /= g_fSensCal3[0];
            v[1] = (v[1] - g_fAdcOffset[1]) / g_fAdcGain[1];
            if (m_wSens2 == 0)
                v[1] /= g_fSensCal2[1];
            else if (m_wSens2 == 1)
                v[1] /= g_fSensCal3[1];
            // The potential is doubled to match how its gain was derived: 0.51 V with offset 0.01
            // and gain 1 shows 1.00000 V.
            v[2] = (v[2] - g_fAdcOffset[2]) * 2.0f / g_fAdcGain[2];
        }
        SetText(kIdI1, plat::Format("%.5fV", v[0]));
        SetText(kIdI2, plat::Format("%.5fV", v[1]));
        SetText(kIdE, plat::Format("%.5fV", v[2]));
        return;
    }
    // Raw: the sum of one sample, in hexadecimal.
    m_nSamples = 1;
    const int ids[3] = { kIdI1, kIdI2, kIdE };
    for (int k = 0; k < 3; ++k) {
        // A command that could not be sent breaks out to StopIfBroken, which reports it. A missing
        // reply returns directly below, since ReadReplyBytes has reported it.
        if (k == 0 && !SendCommand(frame::ReadSum))
            break;
        if (k > 0) {
            m_wChannel = k - 1;
            if (!SendCommand(frame::ReadChannel))
                break;
        }
        const float sum = ReadReplyDword();
        if (sum < 0)
            return;
        // A mid-scale sum of 32768 appears as 8000H.
        SetText(ids[k], plat::Format("%XH", static_cast<unsigned>(sum)));
    }
    StopIfBroken();
}

bool CTest26C::ReadIdentity(char serial[17], int& firmware, int& year, int& month, int& day, int& c1, int& c2)
{
    double v = 0;
    for (int i = 0; i < 16; ++i) {
        if (!ReadReplyBytes(1, v))
            return false;
        serial[i] = static_cast<char>(static_cast<int>(v));
    }
    // Ends the sixteen characters so that they can be printed with %s.
    serial[16] = 0;
    if (!ReadReplyBytes(2, v))
        return false;
    const int w = static_cast<int>(v);
    // This word arrives high byte first, unlike the other replies, so its bytes are swapped: 1
    // then 44 reads as 11265 and becomes 1 * 256 + 44 = 300, shown as 03.00.
    firmware = (w & 255) * 256 + w / 256;
    int d[6];
    for (int& digit : d) {
        if (!ReadReplyBytes(1, v))
            return false;
        digit = static_cast<int>(v);
    }
    // Date digits arrive as plain numbers, not as characters: 2 and 4 give 2024.
    year = 10 * d[0] + d[1] + 2000;
    month = 10 * d[2] + d[3];
    day = 10 * d[4] + d[5];
    // The two closing bytes are read with their own timeout argument and are not tested, so the
    // identity counts as complete whatever these reads return.
    c1 = m_link.ReadByteTimeout(100);
    c2 = m_link.ReadByteTimeout(100);
    return true;
}

void CTest26C::OnFindModel()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    if (!SendCommand(frame::QueryIdentity)) {
        plat::ShowCursor(m_hArrowCursor);
        ShowTestError(kErrLinkFailed);
        return;
    }
    char serial[17];
    int fw = 0, year = 0, month = 0, day = 0, c1 = 0, c2 = 0;
    // ReadReplyBytes has already shown the failure, so nothing is added here. The identity reply
    // carries no model number; the box below prints m_nModel from the panel.
    if (!ReadIdentity(serial, fw, year, month, day, c1, c2))
        return;
    // The serial text's characters widen with their sign, as the hardware version shows.
    const int hardware = static_cast<signed char>(serial[15]);
    (void)plat::ShowMessage(plat::Format("Model No.: %.0f \nSerial No.: %s\nHardware Version: %d\nFirmware Version: "
                                         "%2.2d.%2.2d\nRevised Date: %2.2d/%2.2d/%2.2d\nCheck Code:  %d  %d",
                                         static_cast<double>(m_nModel),
                                         serial,
                                         hardware,
                                         fw / 100,
                                         fw % 100,
                                         month,
                                         day,
                                         year,
                                         c2,
                                         c1),
                            "Inform");
    UpdateData(false);
    plat::ShowCursor(m_hArrowCursor);
}
