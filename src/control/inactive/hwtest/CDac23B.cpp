/*
 * Turns voltmeter readings of eight DACs into a gain and an offset per DAC, and drives the outputs
 * with or without them. Typed readings pass from the controls into the reading arrays, through
 * range checks and the gain computation, into the shared coefficients. A write repeats that path
 * before it sends the readings, while a read fills the same arrays from the instrument and derives
 * the coefficients anew. Commands take their payload from member fields, so the DAC words, or the
 * address and byte count, must be set before a command goes out.
 */
#include "control/inactive/hwtest/CDac23B.h"

#include "link/calibrationvalues.h"
#include "link/framecodes.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kColumns[5] = { "+10V", "-10V", "0V", "Gain", "Offset" };

// Cuts toward zero, so callers add a margin first: 0.1 in the DAC words, against a product landing
// just below a whole number, and 0.5 in the memory words, to round to the nearest.
int Trunc(double x)
{
    return static_cast<int>(std::trunc(x));
}

} // namespace

CDac23B::CDac23B()
    : Dialog(kResource, "DAC Calibration")
{
    // A row per DAC under the heads of the five columns (exchanged column by column).
    AddColumnHeads({ kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4] }, 1);
    for (int k = 0; k < kDacs; ++k) {
        for (int column = 0; column < 5; ++column) {
            // The ids of the first column are irregular and come from a table; the others run on
            // from 1557, so the offset of DAC 8 gets 1557 + 3 * 8 + 7 = 1588.
            auto edit = AddEdit(ReadingId(column, k), "DAC " + std::to_string(k + 1) + ": ").Column(column + 1);
            // Gain and offset are results, so only the three reading columns can be typed in.
            if (column >= 3)
                edit.ReadOnly();
        }
    }
    BeginGroup("Output");
    AddButton(kIdZeroVolt, "0V");
    AddButton(kIdPlus10, "+10V");
    AddButton(kIdMinus10, "-10V");
    EndGroup();
    AddButton(kIdCalibrate, "Calibrate");
    AddButton(kIdRead, "&Read");
    AddButton(kIdWrite, "&Write");
    BeginGroup("Calibrated Output");
    AddButton(kIdPlus9, "+9V");
    AddButton(kIdMinus9, "-9V");
    AddButton(kIdCalibratedZero, "0V");
    EndGroup();
    AddOkCancel(false);

    OnClicked(kIdZeroVolt, &CDac23B::OnZeroVolt);
    OnClicked(kIdPlus10, &CDac23B::OnPlus10);
    OnClicked(kIdCalibrate, &CDac23B::OnCalibrate);
    OnClicked(kIdMinus10, &CDac23B::OnMinus10);
    OnClicked(kIdRead, &CDac23B::OnRead);
    OnClicked(kIdPlus9, &CDac23B::OnPlus9);
    OnClicked(kIdMinus9, &CDac23B::OnMinus9);
    OnClicked(kIdWrite, &CDac23B::OnWrite);
    OnClicked(kIdCalibratedZero, &CDac23B::OnCalibratedZero);
}

void CDac23B::DoDataExchange(plat::DataExchange& dx)
{
    // These bounds are wider than those of the calibration: 10.5 passes the exchange and is
    // refused only by ValidateAndCompute.
    for (int k = 0; k < kDacs; ++k)
        dx.Float(ReadingId(0, k), m_fPlus10[k], -11.0f, 11.0f);
    for (int k = 0; k < kDacs; ++k)
        dx.Float(ReadingId(1, k), m_fMinus10[k], -11.0f, 11.0f);
    for (int k = 0; k < kDacs; ++k)
        dx.Float(ReadingId(2, k), m_fZero[k], -0.1f, 0.1f);
    for (int k = 0; k < kDacs; ++k)
        dx.Float(ReadingId(3, k), m_fDacGainShown[k]);
    for (int k = 0; k < kDacs; ++k)
        dx.Float(ReadingId(4, k), m_fDacOffsetShown[k]);
}

// ---- Encoder ------------------------------------------------------------------------------------

std::vector<int> CDac23B::CommandWords(int code) const
{
    switch (code) {
    case 5:
    case 11: {
        // The leading number counts the words that follow, not bytes; the receiver gets it ahead
        // of the payload.
        std::vector<int> w = { kDacs };
        w.insert(w.end(), std::begin(m_wDacWord), std::end(m_wDacWord));
        return w;
    }
    case 111:
    case 112:
        return { 2, m_wSelect, m_nMemLength };
    default:
        return {};
    }
}

// The result tells only whether the handshake was answered; nothing here waits for a reply to the
// command itself.
int CDac23B::SendCommand(int code)
{
    // The model has to be in the link before the handshake that uses it.
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    WriteWord(code);
    for (int w : CommandWords(code))
        WriteWord(w);
    return 1;
}

void CDac23B::WriteWord(int value)
{
    // Low byte first: the address 244 goes out as F4 00 and the DAC word 32769 as 01 80.
    WriteByte(value & 0xFF);
    WriteByte((value >> 8) & 0xFF);
}

void CDac23B::WriteByte(int value)
{
    m_link.WriteByte(value & 0xFF);
}

void CDac23B::ShowDacError(int code)
{
    const char* text = nullptr;
    switch (code) {
    case kErrLinkFailed:
        text = "Link failed.";
        break;
    case kErrGain:
        text = "DAC gain out of range.";
        break;
    case kErrPlus10:
        text = "DAC +10V out of range.";
        break;
    case kErrMinus10:
        text = "DAC -10V out of range.";
        break;
    case kErrZero:
        text = "DAC 0V out of range.";
        break;
    case kErrNotStored:
        text = "DAC calibration data is not stored. Please calibrate and save.";
        break;
    default:
        // A code without a text (8 after "Error 6.") shows nothing more.
        return;
    }
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    // Whichever text was shown, the focus ends on the Calibrate button.
    GotoControl(kIdCalibrate);
}

// ---- Outputs --------------------------------------------------------------------------------------

void CDac23B::SetAllDacs(float x)
{
    // Maps -10..+10 V onto 1..65535 with 0 V at 32768: for +10 V, 32767 + 32768 + 0.1 is cut to
    // 65535, and for -10 V, -32767 + 32768 + 0.1 is cut to 1.
    for (int& w : m_wDacWord)
        w = Trunc(static_cast<double>(x) / 10.0 * 32767.0 + 32768.0 + 0.1);
    // The result is dropped here; the button handlers look at m_bLinkOk, which SendCommand has
    // just set.
    SendCommand(frame::SetDacWords);
}

void CDac23B::OnZeroVolt()
{
    SetAllDacs(0.0f);
    if (!m_bLinkOk)
        ShowDacError(kErrLinkFailed);
}

void CDac23B::OnPlus10()
{
    SetAllDacs(10.0f);
    if (!m_bLinkOk)
        ShowDacError(kErrLinkFailed);
}

void CDac23B::OnMinus10()
{
    SetAllDacs(-10.0f);
    if (!m_bLinkOk)
        ShowDacError(kErrLinkFailed);
}

void CDac23B::SetCalibrated(float volts)
{
    bool calibrated = false;
    // One gain other than exactly 1 is enough to count as calibrated; the offsets play no part in
    // this test.
    for (int k = 0; k < kDacs; ++k)
        calibrated = calibrated || g_fDacGain[k] != 1.0f;
    if (!calibrated) {
        ShowDacError(kErrNotStored);
        return;
    }
    for (int k = 0; k < kDacs; ++k) {
        const double g = g_fDacGain[k];
        const double o = g_fDacOffset[k];
        // Works the wanted voltage back to the one to ask for. With gain 1.005 and offset 0.01, 9
        // V becomes 9.045 - 0.01 = 9.035 V, which gives the word 62373.
        m_wDacWord[k] = Trunc((g * volts - o) / 10.0 * 32767.0 + 32768.0 + 0.1);
    }
    SendCommand(frame::SetDacWords);
}

void CDac23B::OnPlus9()
{
    SetCalibrated(9.0f);
}

void CDac23B::OnMinus9()
{
    SetCalibrated(-9.0f);
}

void CDac23B::OnCalibratedZero()
{
    SetCalibrated(0.0f);
}

// ---- Calibration ----------------------------------------------------------------------------------

void CDac23B::ComputeShown()
{
    for (int k = 0; k < kDacs; ++k) {
        // The gain is the ideal 20 V span over the measured one: readings of 10.04 and -10.00 give
        // 1 / (20.04 / 20) = 0.998. Taking each magnitude makes the sign of a reading irrelevant.
        m_fDacGainShown[k] = 1.0f / ((std::fabs(m_fPlus10[k]) + std::fabs(m_fMinus10[k])) / 20.0f);
        m_fDacOffsetShown[k] = m_fZero[k];
    }
}

bool CDac23B::ValidateAndCompute()
{
    // Brings the typed readings into the arrays first; without it the checks below would judge the
    // values of the last exchange.
    if (!UpdateData(true))
        return false;
    // Single-precision readings against double bounds: 10.1 typed reads as 10.1000004.
    for (int k = 0; k < kDacs; ++k) {
        const double m = std::fabs(m_fPlus10[k]);
        if (m < 9.9 || m > 10.1) {
            ShowDacError(kErrPlus10);
            return false;
        }
    }
    for (int k = 0; k < kDacs; ++k) {
        // The magnitude is checked because OnRead fills this column with positive values, while a
        // user may type the minus sign.
        const double m = std::fabs(m_fMinus10[k]);
        if (m < 9.9 || m > 10.1) {
            ShowDacError(kErrMinus10);
            return false;
        }
    }
    for (int k = 0; k < kDacs; ++k) {
        if (std::fabs(static_cast<double>(m_fZero[k])) > 0.02) {
            ShowDacError(kErrZero);
            return false;
        }
    }
    ComputeShown();
    // The results are shown before the gain check, so a refused gain can be seen in its column
    // although it is not put in force.
    UpdateData(false);
    // Two readings can pass their own checks and still fail here: 9.9005 and -9.9005 give 20 /
    // 19.801 = 1.01005, above the limit.
    for (int k = 0; k < kDacs; ++k) {
        if (m_fDacGainShown[k] < 0.99 || m_fDacGainShown[k] > 1.01) {
            ShowDacError(kErrGain);
            return false;
        }
    }
    // Reached only when all eight DACs have passed, so the coefficients in force never mix a new
    // calibration with an old one.
    for (int k = 0; k < kDacs; ++k) {
        g_fDacGain[k] = m_fDacGainShown[k];
        g_fDacOffset[k] = m_fDacOffsetShown[k];
    }
    return true;
}

void CDac23B::OnCalibrate()
{
    (void)ValidateAndCompute();
}

std::vector<std::uint16_t> CDac23B::MemoryWords() const
{
    std::vector<std::uint16_t> w(3 * kDacs);
    for (int k = 0; k < kDacs; ++k) {
        // The scale is 32768 for 10 V, so 10 V is stored as 32768 and 10.1 V as 33096. The sign of
        // the -10 V reading is not kept.
        w[k] = static_cast<std::uint16_t>(Trunc(std::fabs(m_fPlus10[k]) / 10.0 * 32768.0 + 0.5));
        w[kDacs + k] = static_cast<std::uint16_t>(Trunc(std::fabs(m_fMinus10[k]) / 10.0 * 32768.0 + 0.5));
        // The zero reading can be negative, so it is stored around 32768: 0.01 V gives 32.768 +
        // 32768.5, cut to 32801.
        w[2 * kDacs + k] = static_cast<std::uint16_t>(Trunc(m_fZero[k] / 10.0 * 32768.0 + 32768.5));
    }
    return w;
}

void CDac23B::OnWrite()
{
    // Readings that fail a check never reach the memory, and those that pass are also put in force
    // before the link is tried.
    if (!ValidateAndCompute())
        return;
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowDacError(kErrLinkFailed);
        return;
    }
    plat::SleepMs(100);
    // Address and count must stand before SendCommand, which picks them up through CommandWords.
    // The 48 bytes are the 24 words of MemoryWords.
    m_wSelect = kBlockAddress;
    m_nMemLength = kBlockBytes;
    if (!SendCommand(frame::WriteStoredData)) {
        ShowDacError(kErrLinkFailed);
        return;
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : MemoryWords()) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    // The command only announced the block; the data goes in this exchange, which yields 0 on
    // success or the number of the step that failed.
    const int failedStep = ExchangeMemoryWrite(m_link, bytes);
    if (failedStep == 0) {
        (void)plat::ShowMessage("DAC gain and offset coefficients saved successfully.", "Information");
        return;
    }
    (void)plat::ShowMessage(plat::Format("Error %d.", failedStep), "Information");
    if (failedStep == 6)
        ShowDacError(8);
}

void CDac23B::OnRead()
{
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowDacError(kErrLinkFailed);
        return;
    }
    plat::SleepMs(100);
    m_wSelect = kBlockAddress;
    m_nMemLength = kBlockBytes;
    if (!SendCommand(frame::ReadStoredData)) {
        ShowDacError(kErrLinkFailed);
        return;
    }
    // The words are gathered in a local array first, so a link that fails midway leaves the
    // readings and coefficients as they were. A float holds any 16-bit word exactly.
    float w[3 * kDacs];
    for (int i = 0; i < 3 * kDacs; ++i) {
        // Each word within the link's reply limit; one that does not come is a failed link.
        w[i] = m_link.ReadWord();
        if (w[i] < 0) {
            m_bLinkOk = 0;
            ShowDacError(kErrLinkFailed);
            return;
        }
        // OnWrite cannot have stored 65535 as the first word, since a checked +10 V reading gives
        // at most 33096; it therefore marks a block without data.
        if (i == 0 && w[0] == 65535.0f) {
            ShowDacError(kErrNotStored);
            return;
        }
    }
    for (int k = 0; k < kDacs; ++k) {
        // Reverses the scaling of MemoryWords: 33096 comes back as about 10.1 V, and a zero word
        // of 32801 as about 0.01 V.
        m_fPlus10[k] = w[k] / 32768.0f * 10.0f;
        m_fMinus10[k] = w[kDacs + k] / 32768.0f * 10.0f;
        m_fZero[k] = (w[2 * kDacs + k] - 32768.0f) / 32768.0f * 10.0f;
    }
    // Only the readings are stored, so gain and offset are derived again before they are put in
    // force.
    ComputeShown();
    for (int k = 0; k < kDacs; ++k) {
        g_fDacGain[k] = m_fDacGainShown[k];
        g_fDacOffset[k] = m_fDacOffsetShown[k];
    }
    UpdateData(false);
}
