// The 8.5 V stepper-motor controller panel: DACs, coefficients and their calibration buttons, the
// waveform table at the upload's line speed, moves, homing, position read, cycles and the motor
// type. Every reply it awaits ends on a lost link, on silence past its bound (error 14) and,
// during a motion, on Stop.
#include "control/inactive/probe/CStepper.h"
#include "control/inactive/probe/stageerrors.h"

#include "link/comport.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "secm/CStepper2.h"
#include "secm/positionerstate.h"

#include <cmath>

namespace {

// Indexed by motor type 0 to 2, in the order of the radio labels "800 um && 1.8 deg", "500 um &&
// 1.8 deg", "500 um && 0.9 deg". The entry becomes the upper limit of both speed fields, so a new
// type needs an entry here, in kTravels and in the range checks on the type.
constexpr float kMaxSpeeds[3] = { 3000.0f, 1500.0f, 650.0f };
constexpr float kTravels[3] = { 800.0f, 500.0f, 500.0f };
constexpr float kPi = 3.1415927f;
/// What a motion may take beyond its own time before the controller counts as silent.
constexpr double kMotionMarginS = 5.0;

// A 0.9 degree motor needs twice the steps of a 1.8 degree one for the same distance. OnMove asks
// for its counts with type 0 and doubles them here, so passing the real type there as well could
// apply the factor twice.
std::uint32_t Doubled(std::uint32_t count)
{
    return g_iMotorType == 2 ? count * 2 : count;
}

} // namespace

CStepper::CStepper()
    : Dialog(kResource, "8.5V Stepper Motor Control")
{
    // The type is a global, so it is checked before it indexes the tables. An index outside 0 to 2
    // leaves the members as they were initialised.
    if (g_iMotorType >= 0 && g_iMotorType <= 2) {
        m_fMaxSpeed = m_fCycleSpeed = kMaxSpeeds[g_iMotorType];
        m_fTravel = kTravels[g_iMotorType];
    }
    m_iMotorType = g_iMotorType;
    m_cmd.m_nModel = m_nModel;

    BeginGroup("DAC Setting");
    constexpr const char* kDacLabels[8] = { "&DAC1:", "DAC&2:", "DAC3:", "DAC4:", "DAC5:", "DAC6:", "DAC7:", "DAC8:" };
    // The ids are computed, so the eight DAC ids must stay consecutive. The gain ids rest on the
    // same rule.
    for (int d = 0; d < 8; ++d)
        AddEdit(kIdDac1 + d, kDacLabels[d]);
    AddButton(kIdSetDacs, "Se&t");
    EndGroup();
    BeginGroup("DAC Calibration");
    for (int d = 0; d < 8; ++d)
        AddEdit(kIdGain1 + d, "Gain " + std::to_string(d + 1) + ":");
    // Offset 1 has an id apart from the others. Offsets 2 to 8 run on from kIdOffset2, hence d -
    // 1: offset 8 has d = 7 and gets kIdOffset2 + 6.
    AddEdit(kIdOffset1, "Offset 1:");
    for (int d = 1; d < 8; ++d)
        AddEdit(kIdOffset2 + d - 1, "Offset " + std::to_string(d + 1) + ":");
    AddButton(kIdReadCal, "Read");
    AddButton(kIdWriteCal, "Write");
    EndGroup();
    BeginGroup("Waveform Generation");
    AddEdit(kIdAmplitude, "Amplitude (V) ........");
    AddButton(kIdGenerate, "Generate");
    AddEdit(kIdWaveform, "Waveform:");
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
    AddButton(kIdMove, "Move").Beside(kIdTravel);
    AddEdit(kIdPosition, "Position (um) ........");
    AddButton(kIdReadPosition, "Read").Beside(kIdPosition);
    AddButton(kIdStop, "Stop");
    AddButton(kIdHome, "Home");
    EndGroup();
    // The measured values stand beside the buttons that set the outputs measured.
    BeginGroup("DAC7 - DAC8 Setting");
    AddRadios(kIdDac7, { "DAC7", "DAC8" });
    AddButton(kId375, "3.75V");
    AddEdit(kIdMeas375, "").Beside(kId375);
    AddButton(kId175, "1.75V");
    AddEdit(kIdMeas175, "").Beside(kId175);
    AddButton(kId375175, "3.75/1.75");
    AddEdit(kIdMeas375175, "").Beside(kId375175);
    AddButton(kIdWriteGain78, "Write Gain");
    AddButton(kIdWriteOffset78, "Write Offset");
    AddButton(kId675, "6.75V or 1.75V");
    EndGroup();
    BeginGroup("DAC1 - DAC6 Setting");
    constexpr const char* kDac16Labels[6] = { "DAC1", "DAC2", "DAC3", "DAC4", "DAC5", "DAC6" };
    for (int d = 0; d < 6; ++d) {
        auto radio = AddRadio(kIdDac16[d], kDac16Labels[d]);
        // The first radio opens the group, and the six are then exchanged as the single index
        // m_iDac16.
        if (d == 0)
            radio.StartGroup();
    }
    AddButton(kId45, "4.5V");
    AddEdit(kIdMeas45, "").Beside(kId45);
    AddButton(kId05, "0.5V");
    AddEdit(kIdMeas05, "").Beside(kId05);
    AddButton(kIdWriteGain16, "Write Gain");
    AddButton(kId25, "2.5V");
    AddEdit(kIdMeas25, "").Beside(kId25);
    AddButton(kIdWriteOffset16, "Write Offset");
    AddButton(kId25b, "2.5V");
    AddButton(kIdAdjustOffset, "Adjust Offset");
    AddEdit(kIdAmp1, "Amp 1:");
    AddEdit(kIdAmp2, "Amp 2:");
    EndGroup();
    BeginGroup("Thread and Motor Type");
    AddRadios(kIdMotorType, { "800 um && 1.8 deg", "500 um && 1.8 deg", "500 um && 0.9 deg" });
    EndGroup();
    AddEdit(kIdCycles, "Cycles:");
    AddEdit(kIdCycleSpeed, "Speed:");
    AddButton(kIdCycle, "Cycle");
    AddButton(kIdCycleStop, "Stop");
    AddOkCancel(false);

    OnClicked(kIdSetDacs, &CStepper::OnSetDacs);
    OnClicked(kIdReadCal, &CStepper::OnReadCalibration);
    OnClicked(kIdWriteCal, &CStepper::OnWriteCalibration);
    OnClicked(kIdGenerate, &CStepper::OnGenerate);
    OnClicked(kIdMove, &CStepper::OnMove);
    OnClicked(kIdReadPosition, &CStepper::OnReadPosition);
    OnClicked(kIdStop, &CStepper::OnStop);
    OnClicked(kIdCycleStop, &CStepper::OnStop);
    OnClicked(kIdHome, &CStepper::OnHome);
    OnClicked(kIdCycle, &CStepper::OnCycle);
    for (int k = 0; k < 3; ++k)
        OnClicked(kIdMotorType + k, &CStepper::OnMotorType);
    // These buttons share one handler that switches on the id. The lambda takes id by value
    // because the loop variable is gone by the time a button is clicked.
    for (int id : { kId375,
                    kId175,
                    kId375175,
                    kId675,
                    kIdWriteGain78,
                    kIdWriteOffset78,
                    kId45,
                    kId05,
                    kId25,
                    kId25b,
                    kIdWriteGain16,
                    kIdWriteOffset16,
                    kIdAdjustOffset })
        OnClicked(id, [this, id] { OnCalibrationButton(id); });
}

bool CStepper::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The global type is taken again here because it can change between construction and the
    // opening of the dialog.
    m_iMotorType = g_iMotorType;
    UpdateData(false);
    return true;
}

// One list serves both directions: UpdateData(true) reads the controls into the members and checks
// the limits, UpdateData(false) writes the members out. The limits of both speed fields follow
// m_fMaxSpeed and so change with the motor type.
void CStepper::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdTravel, m_fTravel, -28000.0f, 28000.0f);
    dx.Float(kIdFrequency, m_fFrequency, 1.0f, 32767.0f);
    dx.Float(kIdIncrement, m_fIncrement, 0.001f, 0.255f);
    dx.Float(kIdSpeed, m_fSpeed, 1.0f, m_fMaxSpeed);
    dx.Radio(kIdUseIncrement, m_iControlMode);
    dx.Float(kIdPosition, m_fPosition);
    dx.Float(kIdAmplitude, m_fAmplitude, 0.1f, 5.0f);
    for (int d = 0; d < 8; ++d)
        dx.Float(kIdDac1 + d, m_fDac[d], 0.0f, 5.0f);
    dx.Float(kIdGain1, m_fGain[0], 0.9f, 1.1f);
    for (int d = 1; d < 8; ++d)
        dx.Float(kIdGain1 + d, m_fGain[d]);
    // The offsets carry no limits here, nor do gains 2 to 8. OnWriteCalibration checks them
    // through CalibrationRangeMessage before anything is sent.
    dx.Float(kIdOffset1, m_fOffset[0]);
    for (int d = 1; d < 8; ++d)
        dx.Float(kIdOffset2 + d - 1, m_fOffset[d]);
    dx.Int(kIdWaveform, m_iWaveform, 0, 2);
    // This range and the 6.0 to 6.5 of m_fMeas45 do not meet, so their difference stays between
    // 3.5 and 4.5 and the division for the DAC1 to DAC6 gain cannot hit zero.
    dx.Float(kIdMeas05, m_fMeas05, 2.0f, 2.5f);
    dx.Float(kIdMeas175, m_fMeas175, 1.7f, 7.0f);
    dx.Float(kIdMeas25, m_fMeas25, 4.0f, 4.5f);
    dx.Float(kIdMeas375, m_fMeas375, 3.7f, 7.7f);
    dx.Float(kIdMeas375175, m_fMeas375175, 1.7f, 7.8f);
    dx.Float(kIdAmp1, m_fAmp1, 4.0f, 4.5f);
    dx.Float(kIdAmp2, m_fAmp2, 4.0f, 4.5f);
    dx.Float(kIdMeas45, m_fMeas45, 6.0f, 6.5f);
    dx.Radio(kIdDac16First, m_iDac16);
    dx.Radio(kIdDac7, m_iDac78);
    dx.Float(kIdCycleSpeed, m_fCycleSpeed, 200.0f, m_fMaxSpeed);
    dx.Int(kIdCycles, m_iCycles, 1, 1000);
    dx.Radio(kIdMotorType, m_iMotorType);
    dx.Radio(kIdMotorX, m_iAxis);
}

// ---- Link and reports ----------------------------------------------------------------------------

void CStepper::ShowStageError(int code)
{
    // The texts are those of the 6 V panel, code for code.
    CStepper2::ShowPanelMessage(code);
}

void CStepper::ShowStageInfo(int code)
{
    stageerrors::ShowInfo(code);
}

void CStepper::PumpMessages()
{
    plat::PumpMessages();
}

// Packs the four flags into one mode word, flag 0 as the lowest bit. A forward move by speed sets
// flags 0, 1 and 3 and gives 1 + 2 + 8 = 11; homing clears flag 0 and gives 10.
int CStepper::ComposeMoveFlags() const
{
    return m_bMoveFlags[0] + 2 * m_bMoveFlags[1] + 4 * m_bMoveFlags[2] + 8 * m_bMoveFlags[3];
}

// Copies the panel's state into the command just before it goes out, so a caller must set the
// axis, the move flags and m_nMemoryWord first. The axis is 0-based in the panel and 1-based in
// the command.
void CStepper::SendStageCommand(int code)
{
    m_cmd.m_nModel = m_nModel;
    m_cmd.m_nAxis = m_iAxis + 1;
    m_cmd.m_wMode = ComposeMoveFlags();
    m_cmd.m_wStoreWord = m_nMemoryWord;
    m_bLinkOk = m_cmd.Send(code);
}

// Reports a failed link itself, so callers just return on false without a message of their own.
bool CStepper::Send(int code)
{
    SendStageCommand(code);
    if (!m_bLinkOk)
        ShowStageError(kErrLink);
    return m_bLinkOk != 0;
}

// The busy check is needed because AwaitMotion pumps messages: the buttons stay live during a
// motion, and a second command would mix with the reply being awaited.
bool CStepper::TakeValues()
{
    if (!UpdateData(true))
        return false;
    if (m_bBusy) {
        ShowStageError(kErrMoving);
        return false;
    }
    return true;
}

// Returns 0 after showing the port error. OnGenerate then adds its own message naming the speed
// that could not be set.
int CStepper::SetBaudRate(int baud)
{
    // Only the speed changes: the port is kept 8N1, byte-transparent, without flow control and
    // with DTR and RTS off, as the mode text "COM%d: baud=N parity=N data=8 stop=1" sets it.
    if (!g_hComPort.IsOpen() || !g_hComPort.SetBaud(baud)) {
        ShowStageError(kErrPort);
        return 0;
    }
    return 1;
}

// ---- DACs and coefficients -----------------------------------------------------------------------

void CStepper::SendDacs()
{
    // The DAC words of the stepper panel: truncate(V / 5 x 65535 + 0.1) in double precision.
    for (int d = 0; d < 8; ++d)
        m_cmd.m_wDac[d] = CStepper2::DacWord(m_fDac[d]);
    (void)Send(CPositionerCmd::kStepperDacs);
}

void CStepper::OnSetDacs()
{
    if (TakeValues())
        SendDacs();
}

// Checks the busy flag directly instead of calling TakeValues, so an out-of-range entry in some
// field does not block the read.
void CStepper::OnReadCalibration()
{
    if (m_bBusy) {
        ShowStageError(kErrMoving);
        return;
    }
    // The byte count travels with the command as its store word and must match the 48 bytes read
    // below.
    m_nMemoryWord = 48;
    if (!Send(CPositionerCmd::kStoreRead))
        return;
    std::uint8_t bytes[48] = {};
    if (!m_cmd.ReadBytes(bytes, 48, kReplyLimitMs)) {
        ShowStageError(kErrController);
        return;
    }
    if (!CStepper2::DecodeCalibration(bytes, m_fGain, m_fOffset, m_fExtra)) {
        ShowStageError(kErrNoCalibration);
        return;
    }
    // The texts are set one by one because the controls were not read first: UpdateData(false)
    // would overwrite edits in the other fields with older member values.
    for (int d = 0; d < 8; ++d) {
        SetText(kIdGain1 + d, plat::Format("%.6f", static_cast<double>(m_fGain[d])));
        SetText(d == 0 ? kIdOffset1 : kIdOffset2 + d - 1, plat::Format("%.5f", static_cast<double>(m_fOffset[d])));
    }
}

std::vector<std::uint16_t> CStepper::CalibrationWords() const
{
    return CStepper2::CalibrationWords(m_fGain, m_fOffset, m_fExtra);
}

// The coefficients are checked before the link is touched, so a bad value sends nothing. Then come
// the handshake, a pause, the store command and the words, in that order. OnCalibrationButton also
// ends here after computing a coefficient.
void CStepper::OnWriteCalibration()
{
    if (!TakeValues())
        return;
    // Zero means that the coefficients are in range; another value is the code of the message to
    // show.
    if (const int message = CStepper2::CalibrationRangeMessage(m_fGain, m_fOffset)) {
        ShowStageError(message);
        return;
    }
    const std::vector<std::uint16_t> words = CalibrationWords();
    m_cmd.m_link.m_iModel = m_nModel;
    if (!m_cmd.m_link.Handshake()) {
        ShowStageError(kErrLink);
        return;
    }
    plat::SleepMs(100);
    m_nMemoryWord = 48;
    if (!Send(CPositionerCmd::kStoreWrite))
        return;
    const int result = CStepper2::TransferWords(m_cmd.m_link, words);
    if (result == 0) {
        plat::ShowMessage("DAC gain and offset coefficients saved successfully.", "Information");
        return;
    }
    CStepper2::ShowTransferError(result);
}

void CStepper::ShowControls()
{
    UpdateData(false);
}

// Each button either puts a test voltage on the selected DAC or turns the measured values into a
// gain or offset. The switch changes members only; the sending follows it, as chosen by then.
void CStepper::OnCalibrationButton(int id)
{
    if (!TakeValues())
        return;
    const int n = m_iDac16;
    const bool dac7 = m_iDac78 == 0;
    enum class Then { SetDacs, Write, WriteAndSet };
    Then then = Then::SetDacs;
    switch (id) {
    case kId375:
        // Array index 6 is DAC7 and index 7 is DAC8.
        m_fDac[dac7 ? 6 : 7] = 3.75f;
        break;
    case kId175:
        m_fDac[dac7 ? 6 : 7] = 1.75f;
        break;
    case kId375175:
        if (dac7)
            m_fDac[6] = 3.75f;
        else
            m_fDac[7] = 1.75f;
        break;
    case kId675:
        // The DAC7 output is twice its setting, so 3.375 V gives the 6.75 V on the button's label.
        // DAC8 is not doubled and gets 1.75 V as it stands.
        if (dac7)
            m_fDac[6] = 3.375f;
        else
            m_fDac[7] = 1.75f;
        break;
    // The settings 3.75 V and 1.75 V lie 2 V apart, which is 4 V at the doubled DAC7 output. The
    // gain is the expected step over the measured one: readings of 7.52 and 3.50 on DAC7 give 4 /
    // 4.02, about 0.995.
    case kIdWriteGain78: {
        const float d = m_fMeas375 - m_fMeas175;
        m_fGain[dac7 ? 6 : 7] = (dac7 ? 4.0f : 2.0f) / d;
        then = Then::Write;
        break;
    }
    // DAC7 at 3.75 V should read 7.5 V, and the error is halved because the output doubles it: a
    // reading of 7.46 gives an offset of 0.02. DAC8 should read 1.75 V, and its error is taken
    // whole.
    case kIdWriteOffset78:
        if (dac7)
            m_fOffset[6] = (7.5f - m_fMeas375175) / 2.0f;
        else
            m_fOffset[7] = 1.75f - m_fMeas375175;
        then = Then::Write;
        break;
    case kId45:
        m_fDac[n] = 4.5f;
        break;
    case kId05:
        m_fDac[n] = 0.5f;
        break;
    case kId25:
    case kId25b:
        m_fDac[n] = 2.5f;
        break;
    // The settings 4.5 V and 0.5 V should read 4 V apart. Readings of 6.27 and 2.24 give 4 / 4.03,
    // about 0.993.
    case kIdWriteGain16:
        m_fGain[n] = 4.0f / (m_fMeas45 - m_fMeas05);
        then = Then::Write;
        break;
    // A setting of 2.5 V should read 4.25 V, so a reading of 4.23 gives an offset of 0.02.
    case kIdWriteOffset16:
        m_fOffset[n] = 4.25f - m_fMeas25;
        then = Then::Write;
        break;
    // This corrects the present offset instead of replacing it: readings of 4.27 and 4.23 lower it
    // by 0.02. Pressing the button again with the same readings lowers it once more.
    case kIdAdjustOffset:
        m_fOffset[n] = m_fOffset[n] - (m_fAmp1 - m_fAmp2) / 2.0f;
        then = Then::WriteAndSet;
        break;
    default:
        return;
    }
    // The new values must reach the controls before OnWriteCalibration, which reads every field
    // back through TakeValues. Without this the old text would replace the coefficient just
    // computed.
    ShowControls();
    if (then == Then::SetDacs) {
        SendDacs();
        return;
    }
    OnWriteCalibration();
    if (then == Then::WriteAndSet)
        SendDacs();
}

// ---- Waveform table ------------------------------------------------------------------------------

std::vector<std::uint16_t> CStepper::WaveformTable(int n, float amplitude, int waveform, float increment)
{
    // Makes one period as DAC words swinging around 2.5 V by half the amplitude, followed by the
    // level words. Waveform 2 is a triangle, 1 a sine with a shifted phase, and other values a
    // plain sine. A count of zero or less gives an empty table.
    std::vector<std::uint16_t> table;
    if (n <= 0)
        return table;
    // The two extra places are for the words AppendLevelWords adds; OnGenerate announces them as
    // the last 4 bytes of its count.
    table.reserve(static_cast<std::size_t>(n) + 2);
    constexpr float kLevel = 5.0f;
    const float half = amplitude / 2.0f;
    const int m = n / 4;
    const auto nf = static_cast<float>(n);
    const auto mf = static_cast<float>(m);
    if (waveform == 2) {
        // A triangle: up from the middle, down to the bottom, up to the middle again.
        for (int i = 0; i < m; ++i)
            table.push_back(CStepper2::LevelWord(kLevel / 2.0f + static_cast<float>(i) / mf * half));
        // Each part stops one step short of its end value and the next part begins with it, so no
        // level is doubled at a joint. With an amplitude of 5 V the levels run from 2.5 up to 5,
        // down to 0 and back towards 2.5.
        for (int i = 0; i < 2 * m; ++i)
            table.push_back(CStepper2::LevelWord(kLevel / 2.0f + half - static_cast<float>(i) / mf * half));
        for (int i = 0; i < m; ++i)
            table.push_back(CStepper2::LevelWord(kLevel / 2.0f - half + static_cast<float>(i) / mf * half));
    } else {
        for (int i = 0; i < n; ++i) {
            const auto fi = static_cast<float>(i);
            float phase = fi / nf;
            // The phase is in turns. The added sine has a period of a quarter table, so it runs
            // four times per waveform period and is zero at the quarter points. An increment of
            // 0.01 shifts the phase by at most 3.6 degrees.
            if (waveform == 1)
                phase += std::sin(2.0f * kPi * fi / mf) * increment;
            table.push_back(CStepper2::LevelWord(kLevel / 2.0f + std::sin(2.0f * kPi * phase) * half));
        }
    }
    CStepper2::AppendLevelWords(table, 8.5, kLevel);
    return table;
}

void CStepper::OnGenerate()
{
    if (!TakeValues())
        return;
    // With g_iBaud at 0 the port is raised to 115200 for the upload and set to 19200 once the
    // table is through. Other settings leave the speed alone.
    if (g_iBaud == 0 && !SetBaudRate(115200)) {
        ShowStageError(kErrBaud115200);
        return;
    }
    // The table has one word per nanometre of the period, fractions dropped. The controller is
    // told the size in bytes: two per word, plus 4 for the two level words.
    const int n = static_cast<int>(g_dStepperPeriodNm);
    m_cmd.m_wTableBytes = 2 * n + 4;
    if (!Send(CPositionerCmd::kWaveTable))
        return;
    plat::SleepMs(5);
    // The wait cursor stands while the table is made and sent, once the controller has said it
    // is ready for it; a failed sync shows its error under the arrow.
    int result = ExchangeMemorySync(m_cmd.m_link);
    if (result == 0) {
        m_nCursor = plat::kCursorWait;
        plat::ShowCursor(m_nCursor);
        result = CStepper2::SendSyncedWords(m_cmd.m_link,
                                            WaveformTable(n, m_fAmplitude, m_iWaveform, m_fIncrement));
        m_nCursor = plat::kCursorArrow;
        plat::ShowCursor(m_nCursor);
    }
    if (result == 0) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Waveform table generated successfully.", "Information");
        if (g_iBaud == 0 && !SetBaudRate(19200))
            ShowStageError(kErrBaud19200);
        return;
    }
    CStepper2::ShowTransferError(result);
}

// ---- Motions -------------------------------------------------------------------------------------

void CStepper::SetTimerWords(float period)
{
    // The period becomes ticks of 10 ns, and the counter is preset so that it overflows at 65536
    // after the wanted number. Modes 1 and 3 count every twelfth tick; modes 2 and 3 repeat the
    // count m_nTimerMultiplier times.
    const float ticks = period * 1e8f;
    m_nTimerMultiplier = 1;
    if (ticks < 65536.0f) {
        m_nTimerCounter = static_cast<int>(65536.0f - ticks);
        m_nTimerMode = 0;
        return;
    }
    // The limit is 12 x 65536, the longest period that fits one run at a twelfth of the rate. At
    // 500 Hz, 200000 ticks become 16666 counts and a preset of 48870.
    if (ticks < 786432.0f) {
        m_nTimerCounter = 65536 - static_cast<int>(ticks / 12.0f);
        m_nTimerMode = 1;
        return;
    }
    float t = ticks;
    m_nTimerMode = 2;
    // Adding 1 to the quotient keeps each part below 65536 ticks, so the preset stays positive. At
    // 50 Hz, 2000000 ticks give d = 31, parts of 64516 ticks and a preset of 1020.
    auto d = static_cast<std::uint32_t>(t / 65536.0f) + 1;
    // This needs a period of about 43 s. The frequency field starts at 1 Hz, so moves from this
    // panel stay in modes 0 to 2.
    if (d >= 65536) {
        m_nTimerMode = 3;
        t = ticks / 12.0f;
        d = static_cast<std::uint32_t>(t / 65536.0f) + 1;
    }
    m_nTimerMultiplier = d;
    m_nTimerCounter = 65536 - static_cast<int>(static_cast<std::uint32_t>(t) / d);
}

// Waits for the status byte that ends a motion and returns it, -1 on silence or -2 on Stop. The -1
// has already been reported here. A motion of 16 s may take 16 x 1.25 + 5 = 25 s.
int CStepper::AwaitMotion(double seconds)
{
    const auto limit = static_cast<std::int64_t>((seconds * 1.25 + kMotionMarginS) * 1000.0);
    const int status = m_cmd.AwaitByte(limit, [this] {
        PumpMessages();
        return m_bStopRequest != 0;
    });
    // Leaving the wait does not halt the motor by itself, so byte 27 is sent to stop the
    // controller.
    if (status == -2)
        m_cmd.m_link.WriteByte(27);
    else if (status == -1)
        ShowStageError(kErrController);
    return status;
}

void CStepper::OnMove()
{
    if (!TakeValues())
        return;
    // Set before the wait starts pumping messages, and cleared on the single way out below, so a
    // failed send does not leave the panel locked.
    m_bBusy = 1;
    const bool forward = m_fTravel >= 0;
    double seconds = 0;
    int code = CPositionerCmd::kStepperMove;
    // Mode 1 sends a distance and a speed; mode 0 sends a number of increments, their size and the
    // timer words that pace them.
    if (m_iControlMode == 1) {
        const std::uint32_t s = Doubled(CPositionerCmd::DistanceCountSingle(m_fSpeed, 0));
        const std::uint32_t dc = Doubled(CPositionerCmd::DistanceCountSingle(m_fTravel, 0));
        m_cmd.SetCounts(dc, s);
        m_bMoveFlags[1] = 1;
        seconds = std::fabs(m_fTravel) / m_fSpeed;
    } else {
        code = CPositionerCmd::kIncrementMove;
        SetTimerWords(1.0f / m_fFrequency);
        // Micrometres become nanometres. The small addition keeps single precision from truncating
        // a whole number to the one below: 0.005 um gives 5, or 10 for motor type 2.
        const auto increment = Doubled(static_cast<std::uint32_t>(m_fIncrement * 1000.0f + 0.001f));
        const auto count = static_cast<std::uint32_t>(std::fabs(m_fTravel) / m_fIncrement);
        m_cmd.m_wSetup[0] = m_nTimerCounter;
        m_cmd.m_wSetup[1] = m_nTimerMode;
        m_cmd.m_dwValue = m_nTimerMultiplier;
        m_cmd.SetCounts(count, increment);
        // The test uses the count after doubling, so at 20 Hz or more an increment of 0.010 um
        // clears the flag for types 0 and 1, with 10 counts, and sets it for type 2, with 20.
        m_bMoveFlags[1] = m_fFrequency < 20.0f || increment < 20 ? 0 : 1;
        seconds = count / m_fFrequency;
    }
    // The increment count is made from the absolute travel, so the direction reaches the
    // controller through this flag.
    m_bMoveFlags[0] = forward ? 1 : 0;
    m_bMoveFlags[2] = 0;
    m_bMoveFlags[3] = 1;
    // Cleared just before sending, so that an earlier press of Stop does not end this motion at
    // once.
    m_bStopRequest = 0;
    if (Send(code)) {
        const int status = AwaitMotion(seconds);
        if (status == 1 || status == 2)
            ShowStageInfo(status);
        else if (status == 33)
            ShowStageError(kErrController);
    }
    m_bBusy = 0;
    plat::Ui().Beep(plat::BeepKind::Default);
}

// Drives in reverse for 29000 um, further than the 28000 um a move accepts, at the motor type's
// top speed whatever the speed field holds. At 3000 um/s the motion takes 9.7 s and the wait lasts
// up to about 17 s.
void CStepper::OnHome()
{
    if (!TakeValues())
        return;
    m_bBusy = 1;
    constexpr float kHomeUm = 29000.0f;
    m_cmd.SetCounts(CPositionerCmd::DistanceCountSingle(kHomeUm, g_iMotorType),
                    CPositionerCmd::DistanceCountSingle(m_fMaxSpeed, g_iMotorType));
    m_bMoveFlags[0] = 0;
    m_bMoveFlags[1] = 1;
    m_bMoveFlags[2] = 0;
    m_bMoveFlags[3] = 1;
    m_bStopRequest = 0;
    if (Send(CPositionerCmd::kHome)) {
        const int status = AwaitMotion(kHomeUm / m_fMaxSpeed);
        // The status that a move reports as message 2 is the expected end here and is shown as
        // message 3.
        if (status == 2)
            ShowStageInfo(3);
    }
    m_bBusy = 0;
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CStepper::OnReadPosition()
{
    if (m_bBusy) {
        ShowStageError(kErrMoving);
        return;
    }
    if (!Send(CPositionerCmd::kStepperPosition))
        return;
    std::uint8_t b[4] = {};
    if (!m_cmd.ReadBytes(b, 4, kReplyLimitMs)) {
        ShowStageError(kErrController);
        return;
    }
    // Each word arrives low byte first: 0x10, 0x27 is 0x2710, or 10000.
    const std::uint32_t w0 = b[0] | (b[1] << 8);
    const std::uint32_t w1 = b[2] | (b[3] << 8);
    if (w0 == positioner::kNoPositionWord) {
        ShowStageError(kErrNoPosition);
        return;
    }
    (void)plat::ShowMessage(CStepper2::PositionText(w0, w1), "Info", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Only raises the flag and leaves the busy flag alone. The wait in AwaitMotion sees it and stops
// the controller, and a cycle sees it before its next axis.
void CStepper::OnStop()
{
    m_bStopRequest = 1;
}

// Returns 0 only when the command could not be sent. A stop, a fault and a skipped move all return
// 1, so the caller must also look at m_bCycleOk and m_bStopRequest.
int CStepper::CycleMove(int axis, float distanceUm)
{
    if (std::fabs(distanceUm) < 1e-9)
        return 1;
    const std::uint32_t s = CPositionerCmd::SpeedCount(m_fCycleSpeed, g_iMotorType);
    const std::uint32_t dc = CPositionerCmd::DistanceCount(distanceUm, g_iMotorType);
    // A distance whose count does not exceed the prescale factor of this speed is skipped as done.
    if (CPositionerCmd::PrescaleFactor(s) + 0.001 > dc)
        return 1;
    // SendStageCommand takes the axis from m_iAxis, so it is swapped for the one command. It is
    // put back before the wait pumps messages, and on a failed send too, so the user's selection
    // survives.
    const int savedAxis = m_iAxis;
    m_iAxis = axis;
    m_cmd.SetCounts(dc, s);
    m_bMoveFlags[0] = distanceUm >= 0 ? 1 : 0;
    m_bMoveFlags[1] = 1;
    m_bMoveFlags[2] = 0;
    m_bMoveFlags[3] = 1;
    const bool sent = Send(CPositionerCmd::kStepperMove);
    m_iAxis = savedAxis;
    if (!sent)
        return 0;
    const int status = AwaitMotion(std::fabs(distanceUm) / m_fCycleSpeed);
    if (status == -2)
        return 1;
    // A silent controller ends the cycle like its fault byte.
    m_bCycleOk = status == 33 || status == -1 ? 0 : 1;
    return 1;
}

void CStepper::OnCycle()
{
    if (!TakeValues())
        return;
    m_bStopRequest = 0;
    m_bCycleOk = 1;
    m_bBusy = 1;
    int n = m_iCycles;
    if (plat::ShowMessage("Stepper motor will cycle. Please make sure there are no electrodes and tip on the "
                          "cell/sample holder.",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        != plat::Answer::Ok) {
        m_bBusy = 0;
        return;
    }
    // One leg over every axis; false when the cycle ends there. A failed link or a controller
    // fault ends the cycle after any axis, not only after the first: driving on would drive the
    // other motors past a fault and show a link error for every leg still to come. Only the first
    // legs, to the far end, rest 500 ms after each axis; the back-and-forth legs follow at once.
    const auto leg = [this](float distance, bool rest) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!CycleMove(axis, distance) || !m_bCycleOk || m_bStopRequest)
                return false;
            if (rest)
                plat::SleepMs(500);
        }
        return true;
    };
    // The cycle count is the number of one-way legs. With 1 the first leg is the whole run; with 3
    // the legs are -50000, 48000 and -46000, after which n is -1 and the loop ends. An even count
    // ends at the break after a forward leg.
    if (leg(-50000.0f, true) && n > 1) {
        n -= 2;
        // The first return is 2000 um longer than the strokes that follow. From the far end the
        // motors go out to 48000 and then swing between 2000 and 48000, clear of the end itself.
        float distance = 48000.0f;
        while (n != -1) {
            if (!leg(distance, false) || n == 0)
                break;
            if (!leg(-46000.0f, false))
                break;
            n -= 2;
            distance = 46000.0f;
        }
    }
    (void)plat::ShowMessage("Cycle ends.", "Info", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    m_bBusy = 0;
}

// ---- Motor type ----------------------------------------------------------------------------------

void CStepper::SetMotorValues(int type)
{
    if (type < 0 || type > 2)
        return;
    m_fMaxSpeed = m_fCycleSpeed = kMaxSpeeds[type];
    m_fTravel = kTravels[type];
}

// Reads just the radios, so an invalid entry elsewhere does not block the change. The new type
// resets travel, top speed and cycle speed, and ShowControls then writes every member back to its
// field.
void CStepper::OnMotorType()
{
    m_iMotorType = GetCheckedRadio(kIdMotorType, kIdMotorType + 2) - kIdMotorType;
    if (m_iMotorType < 0 || m_iMotorType > 2)
        return;
    g_iMotorType = m_iMotorType;
    SetMotorValues(m_iMotorType);
    ShowControls();
}

// Takes the type through a full exchange, so an entry out of range in another field refuses the
// change.
void CStepper::OnMotorTypeExchanged()
{
    if (!UpdateData(true))
        return;
    g_iMotorType = m_iMotorType;
    if (m_iMotorType < 0 || m_iMotorType > 2)
        return;
    m_fMaxSpeed = kMaxSpeeds[m_iMotorType];
    m_fTravel = kTravels[m_iMotorType];
    // The period also sets the length of the waveform table, so a table generated after this
    // follows the new motor type.
    g_dStepperPeriodNm = positioner::PeriodNmForMotorType(m_iMotorType);
}
