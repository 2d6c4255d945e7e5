// The stepper motor control panel: its command encoder, the DACs and their calibration in the
// controller's store, the waveform table, the moves with Stop, the position read and the motor
// type. Every reply it waits for ends on a lost link, on silence past its limit and, during a
// move, on Stop.
#include "secm/CStepper2.h"

#include "doc/Globals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// Indexed by message number. The blanks hold their places so that the last text stays at 14.
constexpr const char* kMessages[] = {
    "",
    "Link failed.",
    "No position data is available. Please reset the motor.",
    "Gain should not be greater than 1.1 or smaller than 0.9.",
    "Offset should not be grater than 0.1V.",
    "No DAC calibration data is stored.",
    "Can not change baud rate to 115200.",
    "Can not change baud rate to 19200.",
    "Can not open the specified com port. It may be in use.",
    "Motor is moving, execution of command is prohibited.",
    "",
    "",
    "",
    "",
    "Improper communication with the motor controller, please check if the motor controller is on.",
};

// The waveform's level constants (V).
constexpr float kLevelHigh = 7.5f;
// WaveformTable centres its sine on half of this, 2.25 V, and builds the two closing entries from
// it.
constexpr float kLevel = 4.5f;
// Replies the controller owes at once.
constexpr unsigned kReplyMs = 2000;
// What a move may take beyond its travel time before the controller counts as silent.
constexpr double kMoveMarginS = 10.0;

} // namespace

// The controller takes a block of words, low byte first, through the memory-write exchange.
int CStepper2::TransferWords(CComLink& link, const std::vector<std::uint16_t>& words)
{
    // The data may follow only after a successful sync; any other result goes back to the caller
    // as the error number.
    if (const int failed = ExchangeMemorySync(link))
        return failed;
    return SendSyncedWords(link, words);
}

// Expects the sync exchange to be done already. The word 0x1234 goes out as 0x34, 0x12.
int CStepper2::SendSyncedWords(CComLink& link, const std::vector<std::uint16_t>& words)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * words.size());
    for (std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return ExchangeMemoryData(link, bytes);
}

std::uint16_t CStepper2::LevelWord(double volts)
{
    // 65536 stands for 5 V, so 2.25 V gives 29491. The added 0.001 stops a result just under a
    // whole number from being cut to the one below; 5 V itself would wrap to 0 in 16 bits.
    return static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(volts) * 65536.0 / 5.0 + 0.001));
}

// With 7.5 V and 4.5 V the two words stand for 3 V and 1.5 V, the same levels the DAC7 and DAC8
// handlers return to.
void CStepper2::AppendLevelWords(std::vector<std::uint16_t>& table, double supply, double level)
{
    table.push_back(LevelWord((supply / 2.0 + level / 2.0) / 2.0));
    table.push_back(LevelWord(supply / 2.0 - level / 2.0));
}

CStepper2::CStepper2()
    : plat::Dialog(kResource, "6V Stepper Motor Control")
{
    BeginGroup("DAC Setting");
    AddEdit(kIdDac1, "&DAC1:");
    AddEdit(kIdDac1 + 1, "DAC&2:");
    // The ids of the eight DAC fields follow on from kIdDac1, and DoDataExchange counts on it; the
    // gain and offset fields work the same way.
    for (int d = 3; d <= 8; ++d)
        AddEdit(kIdDac1 + d - 1, plat::Format("DAC%d:", d));
    AddButton(kIdSetDacs, "Se&t");
    EndGroup();
    BeginGroup("DAC Calibration");
    for (int d = 1; d <= 8; ++d)
        AddEdit(kIdGain1 + d - 1, plat::Format("Gain %d:", d));
    for (int d = 1; d <= 8; ++d)
        AddEdit(kIdOffset1 + d - 1, plat::Format("Offset %d:", d));
    AddButton(kIdReadCal, "Read");
    AddButton(kIdWriteCal, "Write");
    EndGroup();
    BeginGroup("Waveform Generation");
    AddEdit(kIdAmplitude, "Amplitude (V) ........");
    AddEdit(kIdWaveform, "Waveform:");
    AddButton(kIdGenerate, "Generate");
    EndGroup();
    BeginGroup("Control Mode");
    AddEdit(kIdIncrement, "Increment (um) .....");
    AddEdit(kIdFrequency, "Frequency (Hz) .....");
    AddEdit(kIdSpeed, "Speed (um/sec) ...");
    AddRadios(kIdUseIncrement, { "Use Increment", "Use Speed" });
    EndGroup();
    BeginGroup("Motor Selection");
    AddRadios(kIdMotorX, { "X Moter", "Y Moter", "Z Moter" });
    AddEdit(kIdTravel, "Travel (um) ...........");
    AddEdit(kIdPosition, "Position (um) ........");
    AddButton(kIdMove, "Move");
    AddButton(kIdReadPosition, "Read");
    AddButton(kIdStop, "Stop");
    AddButton(kIdHome, "Home");
    EndGroup();
    BeginGroup("DAC7 - DAC8 Setting");
    AddRadios(kIdDac7Select, { "DAC7", "DAC8" });
    AddEdit(kIdHigh78, "High");
    AddEdit(kIdLow78, "Low");
    AddEdit(kIdHighLow78, "High / Low");
    AddButton(kIdHigh78Button, "High");
    AddButton(kIdLow78Button, "Low");
    AddButton(kIdHighLow78Button, "High / Low");
    AddButton(kIdWriteGain78, "Write Gain");
    AddButton(kIdWriteOffset78, "Write Offset");
    AddButton(kIdSet78, "Set DAC 7 or 8");
    EndGroup();
    BeginGroup("DAC1 - DAC6 Setting");
    AddRadios(kIdDac16Select, { "DAC1", "DAC2", "DAC3", "DAC4", "DAC5", "DAC6" });
    AddEdit(kIdHigh16, "High");
    AddEdit(kIdLow16, "Low");
    AddEdit(kIdMiddle16, "Middle");
    AddEdit(kIdAmp1, "Amp 1:");
    AddEdit(kIdAmp2, "Amp 2:");
    AddButton(kIdHigh16Button, "High");
    AddButton(kIdLow16Button, "Low");
    AddButton(kIdMiddle16Button, "Middle");
    AddButton(kIdWriteGain16, "Write Gain");
    AddButton(kIdWriteOffset16, "Write Offset");
    AddButton(kIdSetMiddle, "Set Middle");
    AddButton(kIdAdjustOffset, "Adjust Offset");
    EndGroup();
    BeginGroup("Thread and Motor Type");
    AddRadios(kIdMotorType, { "800 um && 1.8 deg", "500 um && 1.8 deg", "500 um && 0.9 deg" });
    EndGroup();
    BeginGroup("Cycle");
    AddEdit(kIdCycles, "Cycles:");
    AddEdit(kIdCycleSpeed, "Speed:");
    AddButton(kIdCycle, "Cycle");
    AddButton(kIdCycleStop, "Stop");
    EndGroup();
    AddButton(plat::kIdOk, "OK");

    // Wraps a handler so that it runs only when no motor is moving and the entries are accepted.
    const auto withValues = [this](void (CStepper2::*action)()) {
        return [this, action] {
            if (TakeValues())
                (this->*action)();
        };
    };
    OnClicked(kIdSetDacs, withValues(&CStepper2::OnSetDacs));
    OnClicked(kIdReadCal, withValues(&CStepper2::OnReadCalibration));
    OnClicked(kIdWriteCal, withValues(&CStepper2::OnWriteCalibration));
    OnClicked(kIdGenerate, withValues(&CStepper2::OnGenerate));
    OnClicked(kIdMove, withValues(&CStepper2::OnMove));
    OnClicked(kIdReadPosition, withValues(&CStepper2::OnReadPosition));
    // Both Stop buttons bypass TakeValues, which would refuse them during a move, exactly when
    // they are needed.
    OnClicked(kIdStop, &CStepper2::OnStop);
    OnClicked(kIdCycleStop, &CStepper2::OnStop);
    OnClicked(kIdHome, [] { });
    OnClicked(kIdCycle, [] { });
    for (int k = 0; k < 3; ++k)
        OnClicked(kIdMotorType + k, withValues(&CStepper2::OnMotorType));
    // DAC7-8 "High" works while a motor moves.
    OnClicked(kIdHigh78Button, [this] {
        if (TakeValues(false))
            OnHigh78();
    });
    OnClicked(kIdLow78Button, withValues(&CStepper2::OnLow78));
    OnClicked(kIdHighLow78Button, withValues(&CStepper2::OnHighLow78));
    OnClicked(kIdWriteGain78, withValues(&CStepper2::OnWriteGain78));
    OnClicked(kIdWriteOffset78, withValues(&CStepper2::OnWriteOffset78));
    OnClicked(kIdSet78, withValues(&CStepper2::OnSet78));
    OnClicked(kIdHigh16Button, withValues(&CStepper2::OnHigh16));
    OnClicked(kIdLow16Button, withValues(&CStepper2::OnLow16));
    OnClicked(kIdMiddle16Button, withValues(&CStepper2::OnMiddle16));
    OnClicked(kIdWriteGain16, withValues(&CStepper2::OnWriteGain16));
    OnClicked(kIdWriteOffset16, withValues(&CStepper2::OnWriteOffset16));
    OnClicked(kIdSetMiddle, withValues(&CStepper2::OnSetMiddle));
    OnClicked(kIdAdjustOffset, withValues(&CStepper2::OnAdjustOffset));
}

bool CStepper2::OnInitDialog()
{
    // Set before the base class initialises the dialog, so that the motor type in use is already
    // in the member; OnMotorType carries a change back to the global.
    m_iMotorType = g_iMotorType;
    return plat::Dialog::OnInitDialog();
}

void CStepper2::DoDataExchange(plat::DataExchange& dx)
{
    for (int d = 0; d < 8; ++d)
        dx.Float(kIdDac1 + d, m_fDac[d], 0.0f, 5.0f);
    dx.Float(kIdGain1, m_fGain[0], 0.9f, 1.1f);
    // Only the first gain has limits here. CalibrationRangeMessage checks all eight gains and
    // offsets before anything is written.
    for (int d = 1; d < 8; ++d)
        dx.Float(kIdGain1 + d, m_fGain[d]);
    for (int d = 0; d < 8; ++d)
        dx.Float(kIdOffset1 + d, m_fOffset[d]);
    dx.Float(kIdAmplitude, m_fAmplitude, 2.5f, 4.8f);
    dx.Int(kIdWaveform, m_iWaveform, 0, 1);
    // The lower limits of increment, frequency and speed stay above zero because OnMove divides by
    // each of them.
    dx.Float(kIdIncrement, m_fIncrement, 0.001f, 0.255f);
    dx.Float(kIdFrequency, m_fFrequency, 1.0f, 32767.0f);
    dx.Float(kIdSpeed, m_fSpeed, 1.0f, 800.0f);
    dx.Radio(kIdUseIncrement, m_iUseSpeed);
    dx.Radio(kIdMotorX, m_iMotor);
    dx.Float(kIdTravel, m_fTravel, -28000.0f, 28000.0f);
    dx.Float(kIdPosition, m_fPosition);
    dx.Radio(kIdDac7Select, m_iDac78);
    dx.Float(kIdHigh78, m_fHigh78, 3.9f, 4.1f);
    dx.Float(kIdLow78, m_fLow78, 0.9f, 1.1f);
    // One field serves both DACs, so the range has to span the 6.0 of DAC7 and the 1.5 of DAC8.
    dx.Float(kIdHighLow78, m_fHighLow78, 1.4f, 6.1f);
    dx.Radio(kIdDac16Select, m_iDac16);
    dx.Float(kIdHigh16, m_fHigh16, 3.9f, 4.1f);
    dx.Float(kIdLow16, m_fLow16, 1.4f, 1.8f);
    dx.Float(kIdMiddle16, m_fMiddle16, 3.65f, 3.85f);
    dx.Float(kIdAmp1, m_fAmp1, 3.65f, 3.85f);
    dx.Float(kIdAmp2, m_fAmp2, 3.65f, 3.85f);
    dx.Radio(kIdMotorType, m_iMotorType);
    dx.Int(kIdCycles, m_iCycles, 1, 1000);
    dx.Float(kIdCycleSpeed, m_fCycleSpeed, 200.0f, 800.0f);
}

void CStepper2::ShowPanelMessage(int n)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    // A number outside the table gives an empty text and not a read past its end.
    const char* text = n >= 1 && n < static_cast<int>(std::size(kMessages)) ? kMessages[n] : "";
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

bool CStepper2::TakeValues(bool refuseWhileMoving)
{
    // OnMove pumps messages while it waits, so other buttons can be clicked in mid-move. This
    // check keeps them from sending commands on the link OnMove is listening to.
    if (refuseWhileMoving && m_bMoving) {
        ShowPanelMessage(kMsgMoving);
        return false;
    }
    return UpdateData(true);
}

// Sends one command as a handshake, the code, the number of data words and the words. A failed
// handshake has already been reported here, so callers just return. True means that the words were
// written; any reply is for the caller to read.
bool CStepper2::SendCommand(int code, const std::vector<int>& words)
{
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowPanelMessage(kMsgLinkFailed);
        return false;
    }
    m_iWords = words;
    m_link.WriteWord(code);
    m_link.WriteWord(static_cast<int>(words.size()));
    // The mask keeps the low 16 bits, so larger values must be split by the caller, as OnMove
    // does.
    for (int w : words)
        m_link.WriteWord(w & 0xFFFF);
    return true;
}

// The limit applies to each byte and not to the whole reply. On false, out holds only the bytes
// that came before the silence.
bool CStepper2::ReadBytes(int n, unsigned ms, std::vector<std::uint8_t>& out)
{
    out.clear();
    for (int k = 0; k < n; ++k) {
        const int byte = m_link.ReadByteTimeout(ms);
        if (m_link.m_bTimedOut)
            return false;
        out.push_back(static_cast<std::uint8_t>(byte));
    }
    return true;
}

// Full scale is 65535 here and not the 65536 of LevelWord, so 5 V still fits in 16 bits.
int CStepper2::DacWord(float volts)
{
    // The voltage as entered, the scale and the 0.1 in double precision: 0.1757 V is 2302, not
    // the 2303 that a single-precision sum rounds up to.
    return static_cast<int>(static_cast<double>(volts) / 5.0 * 65535.0 + 0.1);
}

// The command carries all eight DACs, so changing one also sends the current values of the other
// seven.
void CStepper2::SendDacs()
{
    std::vector<int> words;
    for (float v : m_fDac)
        words.push_back(DacWord(v));
    SendCommand(frame::SetStepperDacs, words);
}

void CStepper2::OnSetDacs()
{
    SendDacs();
}

// ---- Calibration ------------------------------------------------------------------------------

bool CStepper2::DecodeCalibration(const std::uint8_t bytes[48], float gain[8], float offset[8], float factor[8])
{
    // Joins two bytes, low byte first, the order in which SendSyncedWords puts them out.
    const auto word = [&](int k) { return bytes[2 * k] | (bytes[2 * k + 1] << 8); };
    // A first word of 65535 marks an empty store, and the outputs stay untouched. It cannot be a
    // written gain, since that would be nearly 2 and OnWriteCalibration accepts at most 1.1.
    if (word(0) == 65535)
        return false;
    for (int d = 0; d < 8; ++d) {
        // Each DAC has three words: gain, offset and factor. For gain and factor, 32768 stands for
        // 1.0.
        gain[d] = static_cast<float>(word(3 * d)) / 32768.0f;
        const int w = word(3 * d + 1);
        // Upper-half words are negative: 65405 is -131, about -0.01 V.
        offset[d] = static_cast<float>(w > 32768 ? w - 65536 : w) * 5.0f / 65536.0f;
        factor[d] = static_cast<float>(word(3 * d + 2)) / 32768.0f;
    }
    return true;
}

void CStepper2::OnReadCalibration()
{
    // 48 bytes are eight DACs of three 16-bit words.
    if (!SendCommand(frame::ReadStepperCalibration, { 48 }))
        return;
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(48, kReplyMs, bytes)) {
        ShowPanelMessage(kMsgController);
        return;
    }
    if (!DecodeCalibration(bytes.data(), m_fGain, m_fOffset, m_fAdjust)) {
        ShowPanelMessage(kMsgNoCalibration);
        return;
    }
    UpdateData(false);
    // Must follow UpdateData, which would otherwise overwrite these texts. The extra decimals
    // matter because one gain step is about 0.00003 and one offset step about 0.00008 V.
    for (int d = 0; d < 8; ++d) {
        SetText(kIdGain1 + d, plat::Format("%.6f", m_fGain[d]));
        SetText(kIdOffset1 + d, plat::Format("%.5f", m_fOffset[d]));
    }
}

std::vector<std::uint16_t>
CStepper2::CalibrationWords(const float gain[8], const float offset[8], const float factor[8])
{
    std::vector<std::uint16_t> words;
    for (int d = 0; d < 8; ++d) {
        // The layout has to mirror DecodeCalibration word for word. A gain of 1.1 becomes 36044.
        words.push_back(static_cast<std::uint16_t>(static_cast<int>(gain[d] * 32768.0f)));
        // Two's complement in 16 bits: a negative offset (and 0) counts from 65536.
        float word = offset[d] * 65536.0f / 5.0f;
        if (offset[d] <= 0.0f)
            word += 65536.0f;
        // The mask brings the 65536 of a zero offset back to 0; -0.01 V comes out as 65404.
        words.push_back(static_cast<std::uint16_t>(static_cast<int>(word) & 0xFFFF));
        words.push_back(static_cast<std::uint16_t>(static_cast<int>(factor[d] * 32768.0f)));
    }
    return words;
}

std::vector<std::uint16_t> CStepper2::CalibrationWords() const
{
    return CalibrationWords(m_fGain, m_fOffset, m_fAdjust);
}

int CStepper2::CalibrationRangeMessage(const float gain[8], const float offset[8])
{
    // All gains are checked before the offsets, so a bad gain is reported first. The limits
    // themselves are allowed, and 0 means nothing to report.
    for (int d = 0; d < 8; ++d) {
        if (gain[d] < 0.9f || gain[d] > 1.1f)
            return kMsgGainRange;
    }
    for (int d = 0; d < 8; ++d) {
        if (offset[d] < -0.1f || offset[d] > 0.1f)
            return kMsgOffsetRange;
    }
    return 0;
}

void CStepper2::ShowTransferError(int result)
{
    plat::ShowMessage(plat::Format("Error %d.", result), "Information");
    // Result 6 gets a second box about the port after the one with the number.
    if (result == 6)
        ShowPanelMessage(kMsgPortSettings);
}

void CStepper2::OnWriteCalibration()
{
    // The ranges are checked before the link is touched, so a refused table leaves the
    // controller's store alone.
    if (const int message = CalibrationRangeMessage(m_fGain, m_fOffset)) {
        ShowPanelMessage(message);
        return;
    }
    const std::vector<std::uint16_t> words = CalibrationWords();
    m_link.m_iModel = m_iInstrumentModel;
    if (!m_link.Handshake()) {
        ShowPanelMessage(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(100);
    // 48 is the byte length of the 24 calibration words that follow. SendCommand makes its own
    // handshake, in addition to the one above.
    if (!SendCommand(frame::WriteStepperCalibration, { 48 }))
        return;
    if (const int result = TransferWords(m_link, words))
        ShowTransferError(result);
}

// Puts the selected DAC at its high calibration level and presets the High entry to the nominal 4
// V. DAC7 is set to 2 V for that and DAC8 to 4 V, so DAC7 is taken to show up doubled in the
// entry.
void CStepper2::OnHigh78()
{
    if (m_iDac78 == 0) {
        m_fHigh78 = 4.0f;
        m_fDac[6] = 2.0f;
    } else {
        m_fHigh78 = 4.0f;
        m_fDac[7] = 4.0f;
    }
    UpdateData(false);
    SendDacs();
    // Only the fields go back to 3 V and 1.5 V. Nothing is sent, so the controller keeps the high
    // level until the next SendDacs.
    m_fDac[6] = 3.0f;
    m_fDac[7] = 1.5f;
    UpdateData(false);
}

// The low counterpart of OnHigh78: 0.5 V on DAC7 or 1 V on DAC8 stands for a nominal entry of 1 V.
// The fields are reset afterwards without sending here too.
void CStepper2::OnLow78()
{
    m_fLow78 = 1.0f;
    if (m_iDac78 == 0)
        m_fDac[6] = 0.5f;
    else
        m_fDac[7] = 1.0f;
    UpdateData(false);
    SendDacs();
    m_fDac[6] = 3.0f;
    m_fDac[7] = 1.5f;
    UpdateData(false);
}

// Sets the selected DAC to its working level, 3 V or 1.5 V, so unlike High and Low there is
// nothing to put back afterwards.
void CStepper2::OnHighLow78()
{
    if (m_iDac78 == 0) {
        m_fHighLow78 = 6.0f;
        m_fDac[6] = 3.0f;
    } else {
        m_fHighLow78 = 1.5f;
        m_fDac[7] = 1.5f;
    }
    UpdateData(false);
    SendDacs();
}

void CStepper2::OnWriteGain78()
{
    // The nominal span is 4 - 1 = 3 V, so nominal entries give a gain of 1, while 4.05 and 1.0
    // give about 0.984. The entry limits keep the divisor between 2.8 and 3.2.
    m_fGain[6 + m_iDac78] = 3.0f / (m_fHigh78 - m_fLow78);
    UpdateData(false);
    OnWriteCalibration();
}

void CStepper2::OnWriteOffset78()
{
    // Halved because the entry for DAC7 is twice its set level: 6.02 gives -0.01 V. For DAC8 the
    // difference counts in full.
    if (m_iDac78 == 0)
        m_fOffset[6] = (6.0f - m_fHighLow78) / 2.0f;
    else
        m_fOffset[7] = 1.5f - m_fHighLow78;
    UpdateData(false);
    OnWriteCalibration();
}

// Sends the same level as OnHighLow78 but leaves the High / Low entry as typed.
void CStepper2::OnSet78()
{
    if (m_iDac78 == 0)
        m_fDac[6] = 3.0f;
    else
        m_fDac[7] = 1.5f;
    UpdateData(false);
    SendDacs();
}

// For DAC1 to DAC6 the nominal entry lies 1.5 V above the set level: 2.5 V stands for 4 V, 0.2 V
// for 1.7 V and 2.25 V for 3.75 V.
void CStepper2::OnHigh16()
{
    m_fHigh16 = 4.0f;
    m_fDac[m_iDac16] = 2.5f;
    UpdateData(false);
    SendDacs();
    // The fields of all six DACs return to the middle level without being sent; the selected
    // output stays high until the next SendDacs.
    for (int d = 0; d < 6; ++d)
        m_fDac[d] = 2.25f;
    UpdateData(false);
}

// Sends 0.2 V on the selected DAC, then resets the six fields as OnHigh16 does. The two entries
// together feed OnWriteGain16.
void CStepper2::OnLow16()
{
    m_fLow16 = 1.7f;
    m_fDac[m_iDac16] = 0.2f;
    UpdateData(false);
    SendDacs();
    for (int d = 0; d < 6; ++d)
        m_fDac[d] = 2.25f;
    UpdateData(false);
}

void CStepper2::OnMiddle16()
{
    m_fMiddle16 = 3.75f;
    m_fDac[m_iDac16] = 2.25f;
    UpdateData(false);
    SendDacs();
}

void CStepper2::OnWriteGain16()
{
    // 2.3 V is the nominal span from 1.7 V to 4 V. Entries of 4.1 and 1.4 pass their own limits
    // but give about 0.85, which OnWriteCalibration then refuses.
    m_fGain[m_iDac16] = 2.3f / (m_fHigh16 - m_fLow16);
    UpdateData(false);
    OnWriteCalibration();
}

void CStepper2::OnWriteOffset16()
{
    // The offset is what is missing from the nominal 3.75 V: an entry of 3.80 gives -0.05 V. It
    // replaces the old offset.
    m_fOffset[m_iDac16] = 3.75f - m_fMiddle16;
    UpdateData(false);
    OnWriteCalibration();
}

void CStepper2::OnSetMiddle()
{
    // Equal entries mean no difference, so Adjust Offset changes nothing until one of them is
    // edited.
    m_fAmp1 = m_fAmp2 = 3.75f;
    m_fDac[m_iDac16] = 2.25f;
    UpdateData(false);
    SendDacs();
}

void CStepper2::OnAdjustOffset()
{
    // Takes half the difference off the offset already there: 3.77 and 3.73 lower it by 0.02 V.
    // Clicking again with the same entries lowers it again.
    m_fOffset[m_iDac16] -= (m_fAmp1 - m_fAmp2) / 2.0f;
    UpdateData(false);
    OnWriteCalibration();
    // Sends the DAC levels again after the calibration write.
    SendDacs();
}

// ---- Waveform table ---------------------------------------------------------------------------

std::vector<std::uint16_t> CStepper2::WaveformTable(int n, float amplitude, int waveform, float k)
{
    std::vector<std::uint16_t> table;
    // No points means an empty table, without even the two closing words.
    if (n <= 0)
        return table;
    table.reserve(static_cast<std::size_t>(n) + 2);
    const double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        const double phase = static_cast<double>(i) / n;
        // Waveform 0 is a plain sine over n points. Otherwise the phase is shifted by up to k of a
        // period, in a ripple that repeats four times over the table.
        const double s = waveform == 0 ? std::sin(twoPi * phase)
                                       : std::sin(twoPi * (phase + k * std::sin(twoPi * i / (n / 4.0))));
        // The amplitude is peak to peak: 2.5 V swings between 1.0 V and 3.5 V around 2.25 V.
        table.push_back(LevelWord(amplitude / 2.0 * s + kLevel / 2.0));
    }
    AppendLevelWords(table, kLevelHigh, kLevel);
    return table;
}

bool CStepper2::SetPortBaud(int baud)
{
    // Needs an open port. A failure shows its own box here, and OnGenerate then adds one naming
    // the speed.
    if (g_hComPort.IsOpen() && g_hComPort.SetBaud(baud))
        return true;
    ShowPanelMessage(kMsgPortSettings);
    return false;
}

void CStepper2::OnGenerate()
{
    // The controller takes the table at 115200 baud; the port goes back to the speed it had on
    // every way out, so that the program's link keeps working.
    const int savedBaud = g_hComPort.Baud();
    // When this is false the port is left alone, and restore does nothing either.
    const bool switched = g_iBaud != 1 && savedBaud != 115200;
    if (switched && !SetPortBaud(115200)) {
        ShowPanelMessage(kMsgBaud115200);
        return;
    }
    const auto restore = [&] {
        if (switched && !SetPortBaud(savedBaud))
            ShowPanelMessage(kMsgBaud19200);
    };
    // The wait cursor while the table is made and sent; the normal cursor after, whichever way.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    // One table entry for each nanometre of the period.
    const int n = static_cast<int>(g_dStepperPeriodNm);
    const std::vector<std::uint16_t> table = WaveformTable(n, m_fAmplitude, m_iWaveform, m_fIncrement);
    // The length in bytes: n points and two closing words of two bytes each, so a period of 16000
    // gives 32004.
    if (!SendCommand(frame::LoadStepperTable, { 2 * n + 4 })) {
        restore();
        return;
    }
    plat::SleepMs(5);
    const int result = TransferWords(m_link, table);
    // The normal cursor has to be back before the message boxes below open.
    waiting.Restore();
    if (result == 0) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Waveform table generated successfully.", "Information");
    } else {
        ShowTransferError(result);
    }
    // The speed goes back once the outcome has been told, so its own boxes follow.
    restore();
}

// ---- Moves ------------------------------------------------------------------------------------

void CStepper2::TimerWords(double period, int& counter, int& mode, std::uint32_t& multiplier)
{
    // The timer is counted in ticks of 10 ns.
    const double ticks = period * 1e8;
    multiplier = 1;
    if (ticks < 65536.0) {
        // The counter holds 65536 less the ticks wanted: 2048 Hz is 48828.125 ticks and gives
        // 16707.
        counter = static_cast<int>(65536.0 - ticks);
        mode = 0;
    } else if (ticks < 0xC0000) {
        // Ticks in groups of 12, which reach up to 12 * 65536 = 0xC0000: 1024 Hz is 97656.25 ticks
        // and gives 57397.
        counter = static_cast<int>(65536.0 - ticks / 12.0);
        mode = 1;
    } else {
        // The added 1 keeps the quotient below 65536, so the counter never goes negative. At 64
        // Hz, 1562500 ticks give a multiplier of 24 and a counter of 431.
        multiplier = static_cast<std::uint32_t>(ticks / 65536.0) + 1;
        counter = static_cast<int>(65536.0 - ticks / multiplier);
        mode = 2;
    }
}

void CStepper2::OnMove()
{
    // Raised before anything is sent, so that the other buttons are refused while this method
    // pumps messages. Each way out has to clear it.
    m_bMoving = 1;
    // Motor type 2 needs twice the counts for the same distance, in both control modes.
    const int factor = g_iMotorType == 2 ? 2 : 1;
    const int axis = m_iMotor + 1;
    const int direction = m_fTravel >= 0 ? 1 : 0;
    double travelS = 0;
    bool sent = false;
    // Clears a Stop pressed when nothing was moving; otherwise it would end this move at once.
    m_bStopRequest = 0;
    if (m_iUseSpeed == 1) {
        // Nanometres of the values as entered: in double precision, so that 200 um/s is 200000
        // and not the 199999 that a division by the single-precision 0.001 gives.
        const auto speed = static_cast<std::uint32_t>(std::fabs(static_cast<double>(m_fSpeed)) / 0.001) * factor;
        const auto steps = static_cast<std::uint32_t>(std::fabs(static_cast<double>(m_fTravel)) / 0.001) * factor;
        // The lowest bit is the direction, 1 for forward; a travel of 0 counts as forward.
        const int mode = direction + 2 + 8;
        travelS = std::fabs(m_fTravel) / m_fSpeed;
        // Steps and speed exceed 16 bits, so each goes out as a low and a high word: 100000 is
        // 34464 and 1.
        sent = SendCommand(frame::MoveStepper,
                           { axis,
                             static_cast<int>(steps & 0xFFFF),
                             static_cast<int>(steps >> 16),
                             static_cast<int>(speed & 0xFFFF),
                             static_cast<int>(speed >> 16),
                             mode });
    } else {
        int counter = 0;
        int timerMode = 0;
        std::uint32_t multiplier = 1;
        TimerWords(1.0 / m_fFrequency, counter, timerMode, multiplier);
        // In nanometres; the added 0.001 keeps a product just under a whole number from losing 1.
        const int increment = static_cast<int>(m_fIncrement * 1000.0f + 0.001f) * factor;
        // Only whole increments are made: 100 um in steps of 0.25 um is 400, and a remainder is
        // dropped.
        const auto count = static_cast<std::uint32_t>(std::fabs(m_fTravel) / m_fIncrement);
        // Left out at under 20 Hz or under 20 for the scaled increment. A forward move of 250 at
        // 20 Hz has mode 1 + 2 + 8 = 11.
        const bool moveBit = !(m_fFrequency < 20.0f || increment < 20);
        const int mode = direction + (moveBit ? 2 : 0) + 8;
        travelS = count / m_fFrequency;
        sent = SendCommand(frame::MoveStepperIncrements,
                           { axis,
                             counter,
                             timerMode,
                             static_cast<int>(multiplier & 0xFFFF),
                             static_cast<int>(multiplier >> 16),
                             static_cast<int>(count & 0xFFFF),
                             static_cast<int>(count >> 16),
                             increment,
                             mode });
    }
    if (!sent) {
        m_bMoving = 0;
        return;
    }
    // The end byte comes when the motor stops: the travel time and a margin. The queue is
    // drained meanwhile, so that Stop acts; a stop signal stops the motor as Stop does.
    const std::int64_t limit = plat::MonotonicMs() + static_cast<std::int64_t>((travelS + kMoveMarginS) * 1000.0);
    int reply = -1;
    for (;;) {
        // Reads without blocking, because a blocking read would keep the message queue, and with
        // it Stop, from being served.
        reply = m_link.ReadByteNoWait();
        if (reply >= 0)
            break;
        plat::PumpMessages();
        if (m_bStopRequest || plat::StopRequested()) {
            // Byte 27 tells the controller to stop. The method then returns without waiting for an
            // end byte.
            m_link.WriteByte(27);
            m_bMoving = 0;
            plat::Ui().Beep(plat::BeepKind::Default);
            return;
        }
        // Leaves reply at -1, which is reported below as a controller that does not answer.
        if (m_link.IsGone() || plat::MonotonicMs() > limit)
            break;
        plat::SleepMs(1);
    }
    m_bMoving = 0;
    // 1 and 2 are the limit switches and 33 is a controller error. Any other byte is a normal end
    // and gets only the final beep.
    if (reply == 1 || reply == 2) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(reply == 1 ? "Forward limit hit." : "Reverse limit hit.", "Info", plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
    } else if (reply == 33 || reply < 0) {
        ShowPanelMessage(kMsgController);
    }
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CStepper2::OnStop()
{
    // Only raises a flag. This runs inside the message pumping of OnMove, whose loop then sends
    // the stop byte.
    m_bStopRequest = 1;
}

void CStepper2::OnReadPosition()
{
    if (!SendCommand(frame::QueryStepper, { m_iMotor + 1 }))
        return;
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(4, kReplyMs, bytes)) {
        ShowPanelMessage(kMsgController);
        return;
    }
    // Two words, low byte first: the address within the table, then the number of periods.
    const std::uint32_t w0 = bytes[0] | (bytes[1] << 8);
    const std::uint32_t w1 = bytes[2] | (bytes[3] << 8);
    // Tested before any conversion, since this word stands for no position and not for an address.
    if (w0 == positioner::kNoPositionWord) {
        ShowPanelMessage(kMsgNoPosition);
        return;
    }
    m_fPosition = static_cast<float>(positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType));
    UpdateData(false);
    plat::ShowMessage(PositionText(w0, w1), "Info");
}

std::string CStepper2::PositionText(std::uint32_t w0, std::uint32_t w1)
{
    // The period count is signed in 16 bits: 65535 means -1.
    const double periods = w1 > 32767 ? static_cast<double>(w1) - 65536.0 : static_cast<double>(w1);
    return plat::Format("address = %.0f,  (address-starting address) / 2 = %.0f,  number of period "
                        "(16000nm) = %.0f  Position (um) = %.3f ",
                        static_cast<double>(w0),
                        (static_cast<double>(w0) - 32768.0) / 2.0,
                        periods,
                        positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType));
}

void CStepper2::OnMotorType()
{
    // OnMove and OnReadPosition work from the global, so the choice takes effect with the next
    // move or read.
    g_iMotorType = m_iMotorType;
}
