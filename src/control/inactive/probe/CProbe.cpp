// The inchworm probe-control dialog: its controls, the read-outs on the timer, the link test, the
// electrodes on and off and the A/D offset test.
#include "control/inactive/probe/CProbe.h"

#include "link/calibrationvalues.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kAxisNames[3] = { "X:", "Y:", "Z:" };
// The A/D words: the 10 V and 3 V input selectors, the setting of the electrode set-up and the
// setting of the offset test.
constexpr int kAdc10V = 57888;
// Selects the second input range of channel 1 in the offset test; ordinary running uses the 10 V
// selector on both channels.
constexpr int kAdc3V = 57889;
constexpr int kAdcSettingRun = 37976;  // trunc(5208.4375) + 32768
constexpr int kAdcSettingTest = 24196; // trunc(7812.5) + 16384
// Compared with the absolute 10 V offsets of both channels; exactly 0.05 V still passes.
constexpr double kOffsetLimitV = 0.05;
constexpr double kTestVolts = 3.0;
constexpr int kLinkTestMs = 55;

} // namespace

CProbe::CProbe()
    : Dialog(kResource, "SECM Probe Control")
    , m_hArrowCursor(plat::kCursorArrow)
    , m_hWaitCursor(plat::kCursorWait)
    , m_nCursor(plat::kCursorArrow)
{
    // Must be set before the first command, because several codes have another frame in the stage
    // layouts. Code 7, for one, carries the A/D selector and setting here.
    m_cmd.m_bInchworm = 1;
    m_cmd.m_nModel = m_nModel;

    BeginGroup("Inchworm Motor Calibration");
    AddNote("Number of Clicks");
    for (int a = 0; a < 3; ++a)
        AddEdit(kIdClicks[a], kAxisNames[a]);
    AddNote("Distance (um)");
    for (int a = 0; a < 3; ++a)
        AddEdit(kIdDistance[a], kAxisNames[a]);
    AddButton(kIdCalibrate[0], "&Calib X Motor");
    AddButton(kIdCalibrate[1], "&Calib Y Motor");
    AddButton(kIdCalibrate[2], "&Calib Z Motor");
    EndGroup();
    BeginGroup("Probe Electrode");
    AddEdit(kIdProbeE, "Probe &E (V) .........");
    AddCombo(kIdProbeSens, "&Sensitivity (A/V) ...");
    AddCheck(kIdProbeOn, "Probe E &On");
    EndGroup();
    BeginGroup("Substrate Electrode");
    AddEdit(kIdSubstrateE, "S&ubstrate E (V) ........");
    AddCombo(kIdSubstrateSens, "Sensiti&vity (A/V) ......");
    AddCheck(kIdSubstrateOn, "Substrate E O&n");
    EndGroup();
    // A row per axis: its positions and its Zero, its travel and rate, Move and Stop, under the
    // heads of the columns.
    AddColumnHeads({ "Absolute (um)", "Relative (um)", "", "Travel (um)", "Rate (um/s)" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdAbs[a], "Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdZero[a], "&Zero").Column(3);
        AddEdit(kIdTravel[a], "Travel (um)").Column(4);
        AddEdit(kIdRate[a], "Rate (um/s)").Column(5);
        AddButton(kIdMove[a], "&Move").Column(6);
        AddButton(kIdStop[a], "S&top").Column(7);
    }
    AddEdit(kIdRadius, "Prode &Radius (um) .....");
    BeginGroup("Forward and Reverse Distance Ratio");
    AddEdit(kIdRatio[0], "&X Direction:");
    AddEdit(kIdRatio[1], "&Y Direction:");
    EndGroup();
    BeginGroup("Current Reading");
    AddStatic(kIdProbeCurrent, "Probe i (A) ..............");
    AddStatic(kIdSubstrateCurrent, "Substrate i (A) ........");
    EndGroup();
    AddOkCancel();

    // The axis is captured by value, so each button keeps its own index after the loop ends. Stop
    // needs none, since it sends one byte that names no axis.
    for (int a = 0; a < 3; ++a) {
        OnClicked(kIdCalibrate[a], [this, a] { OnCalibrate(a); });
        OnClicked(kIdMove[a], [this, a] { OnMove(a); });
        OnClicked(kIdStop[a], [this] { OnStop(); });
        OnClicked(kIdZero[a], [this, a] { OnZero(a); });
    }
    OnSelChange(kIdProbeSens, &CProbe::OnProbeSensitivity);
    OnSelChange(kIdSubstrateSens, &CProbe::OnSubstrateSensitivity);
}

void CProbe::DoDataExchange(plat::DataExchange& dx)
{
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdTravel[a], m_fTravel[a], -50000.0f, 50000.0f);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdRate[a], m_fRate[a], 0.001f, 200.0f);
    // Keeps PotentialToDacWord within 16 bits: -3.276 V gives 8 and 3.276 V gives 65528.
    dx.Float(kIdProbeE, m_fProbeE, -3.276f, 3.276f);
    dx.Float(kIdSubstrateE, m_fSubstrateE, -3.276f, 3.276f);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdDistance[a], m_fCalDistance[a], kCalibrationMin, kCalibrationMax);
    dx.Check(kIdProbeOn, m_bProbeOn);
    dx.Check(kIdSubstrateOn, m_bSubstrateOn);
    dx.Float(kIdRadius, m_fProbeRadius, 0.001f, 100.0f);
    for (int a = 0; a < 2; ++a)
        dx.Float(kIdRatio[a], m_fRatio[a], 0.9f, 1.1f);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdClicks[a], m_fCalClicks[a], kCalibrationMin, kCalibrationMax);
}

bool CProbe::OnInitDialog()
{
    Dialog::OnInitDialog();
    for (int id : { kIdProbeSens, kIdSubstrateSens }) {
        ResetContent(id);
        // The list position is the exponent less 3: entry 0 reads 1.e-003 and entry 9 reads
        // 1.e-012. SensitivityToRange relies on this order, and the entries must exist before a
        // selection is set.
        for (int k = 3; k <= 12; ++k)
            AddString(id, plat::Format("1.e-%03d", k));
    }
    SetCurSel(kIdProbeSens, m_nProbeSens);
    SetCurSel(kIdSubstrateSens, m_nSubstrateSens);
    for (int a = 0; a < 3; ++a) {
        // Rewrites the travel and rate edits with one decimal, after the base class has set the
        // dialog up.
        SetText(kIdTravel[a], plat::Format("%.1f", static_cast<double>(m_fTravel[a])));
        SetText(kIdRate[a], plat::Format("%.1f", static_cast<double>(m_fRate[a])));
    }
    // OnStop, OnOK and OnCancel write to the link directly, without passing through Send, which
    // otherwise copies the model.
    m_cmd.m_link.m_iModel = m_nModel;
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void CProbe::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    RefreshReadouts();
}

// Copies shared state into the read-only fields and sends no command of its own. m_fAbsPos also
// keeps the value just shown, which OnZero takes as its reference.
void CProbe::RefreshReadouts()
{
    for (int a = 0; a < 3; ++a) {
        m_fAbsPos[a] = static_cast<float>(positioner::InchwormPositionUm(a));
        SetText(kIdAbs[a], plat::Format("%.4f", static_cast<double>(m_fAbsPos[a])));
        // The zero is narrowed to single precision like the position, so the difference is exactly
        // 0 right after Zero.
        SetText(kIdRel[a],
                plat::Format("%.4f", static_cast<double>(m_fAbsPos[a] - static_cast<float>(g_dStepperZero[a]))));
    }
    SetText(kIdProbeCurrent, positioner::CurrentReadout(g_bProbeReading, g_fProbeCurrent));
    SetText(kIdSubstrateCurrent, positioner::CurrentReadout(g_bSubstrateReading, g_fSubstrateCurrent));
}

void CProbe::OnZero(int axis)
{
    g_dStepperZero[axis] = m_fAbsPos[axis];
    SetText(kIdRel[axis],
            plat::Format("%.4f", static_cast<double>(m_fAbsPos[axis] - static_cast<float>(g_dStepperZero[axis]))));
}

void CProbe::OnProbeSensitivity()
{
    m_nProbeSens = GetCurSel(kIdProbeSens);
}

void CProbe::OnSubstrateSensitivity()
{
    m_nSubstrateSens = GetCurSel(kIdSubstrateSens);
}

void CProbe::OnStop()
{
    // Outside a running operation the button does nothing, so no stray byte reaches the
    // controller.
    if (!m_bBusy)
        return;
    // The byte goes out raw, with no handshake or frame, ahead of the longer exchange in CellOff.
    // The flag records the request on the program's side.
    m_cmd.m_link.WriteByte(27);
    m_bStopRequest = 1;
    if (m_bProbeOn || m_bSubstrateOn)
        CellOff();
}

void CProbe::OnOK()
{
    // Unlike OnStop, closing sends the byte and sets the flag whether or not an operation is
    // running, and does so before the base class handles the button.
    m_cmd.m_link.WriteByte(27);
    m_bStopRequest = 1;
    Dialog::OnOK();
}

void CProbe::OnCancel()
{
    m_cmd.m_link.WriteByte(27);
    m_bStopRequest = 1;
    Dialog::OnCancel();
}

// ---- Conversions and reports ---------------------------------------------------------------------

int CProbe::PotentialToDacWord(double volts)
{
    // Zero volts is mid-scale, 32768, and one volt is 10000 counts, so 3 V gives 62768. The added
    // 0.01 keeps a product that falls just short of a whole number from being truncated one count
    // too low.
    return static_cast<int>(std::trunc(volts / 3.2768 * 32768.0 + 32768.0 + 0.01));
}

int CProbe::VoltsToMotorWord(double volts)
{
    // 10 V gives 65535 and 5 V gives 32767. The added 0.1 absorbs rounding error before
    // truncation.
    return static_cast<int>(std::trunc(volts / 10.0 * 65535.0 + 0.1));
}

int CProbe::SensitivityToRange(int index, float& scale, int& extra)
{
    // The first seven sensitivities have a range code each. Index 2 gives a scale of 1e-5, code 2
    // and no extra.
    if (index >= 0 && index <= 6) {
        scale = static_cast<float>(std::pow(10.0, -(3 + index)));
        extra = 0;
        return index;
    }
    // The three finest share range code 6 and differ by the extra word: index 8 gives 1e-11, code
    // 6 and extra 2.
    if (index >= 7 && index <= 9) {
        scale = static_cast<float>(std::pow(10.0, -(3 + index)));
        extra = index - 6;
        return 6;
    }
    // An index outside the list, such as -1, gives code 0 and leaves scale and extra as they were.
    return 0;
}

const char* CProbe::ErrorText(int code)
{
    switch (code) {
    case kErrLink:
        return "Link failed.";
    case kErrNoReverseLimit:
        return "There is an error in calibration.\nPlease check if motor moves back.";
    case kErrMovedForward:
        return "There is an error in calibration.\nMotor should not move forward.";
    case kErrReverseLimit:
        return "There is an error in calibration.\nReverse limit hit.";
    case kErrForwardLimit:
        return "There is an error in calibration.\nforward limit hit.";
    case kErrBusy:
        return "The previous move is not finished. Please wait.";
    default:
        return nullptr;
    }
}

void CProbe::ShowError(int code)
{
    // A code without a text is dropped silently, with no beep and no box.
    const char* text = ErrorText(code);
    if (!text)
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CProbe::ShowInform(const char* text)
{
    (void)plat::ShowMessage(text, "Inform");
}

void CProbe::PumpMessages()
{
    // Handling messages lets other handlers run in the middle of an operation, so it happens only
    // while the flag allows it.
    if (m_bPumpMessages)
        plat::PumpMessages();
}

void CProbe::Wait(int ms)
{
    plat::SleepMs(ms);
}

// ---- Link and commands ---------------------------------------------------------------------------

int CProbe::SendCommand(int code)
{
    // The model is copied for each command because the encoder passes its own copy to the link
    // ahead of the handshake.
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(code);
    return m_bLinkOk;
}

int CProbe::SendWord(int code, int word)
{
    // Fits only codes whose frame is a count and m_wValue. For another layout the word would be
    // stored but not sent.
    m_cmd.m_wValue = word;
    return SendCommand(code);
}

int CProbe::CheckLink()
{
    // The handshake alone decides the result: once it has passed, the function returns 1, even if
    // no answer byte comes.
    if (!SendCommand(CPositionerCmd::kInchLinkTest)) {
        plat::Ui().Beep(plat::BeepKind::Default);
        (void)plat::ShowMessage("Link Failed.", "Error");
        return 0;
    }
    // The answer's value is not used: a 0 or 1, or 55 ms, ends the test.
    const std::int64_t t0 = plat::MonotonicMs();
    for (;;) {
        const int b = m_cmd.m_link.ReadByteNoWait();
        if (b == 0 || b == 1 || plat::MonotonicMs() - t0 > kLinkTestMs || m_cmd.m_link.IsGone())
            break;
        // Sleeps only when nothing was waiting, so other bytes are drained without delay until a 0
        // or 1 turns up.
        if (b < 0)
            plat::SleepMs(1);
    }
    return 1;
}

void CProbe::SetSwitch(int code, int on)
{
    SendWord(code, on);
}

int CProbe::SetProbeDac(double volts)
{
    return SendWord(CPositionerCmd::kInchProbeDac, PotentialToDacWord(volts));
}

int CProbe::SetSubstrateDac(double volts)
{
    return SendWord(CPositionerCmd::kInchSubstrateDac, PotentialToDacWord(volts));
}

void CProbe::SetCurrentRanges(int probeCode, int substrateCode)
{
    SendWord(CPositionerCmd::kInchProbeRange, probeCode);
    SendWord(CPositionerCmd::kInchSubstrateRange, substrateCode);
    // One pause covers both range words, so a measurement that follows this call starts at least
    // 100 ms after the second.
    Wait(100);
}

void CProbe::SetRangeExtras(int probeExtra, int substrateExtra)
{
    // Both words travel in one frame, so the probe's extra cannot be changed without sending the
    // substrate's too.
    m_cmd.m_wExtra[0] = probeExtra;
    m_cmd.m_wExtra[1] = substrateExtra;
    SendCommand(CPositionerCmd::kInchRangeExtras);
}

int CProbe::SetAdc(int code, int selector, int setting)
{
    m_cmd.m_wAdcSelector = selector;
    m_cmd.m_wAdcSetting = setting;
    if (!SendCommand(code))
        return 0;
    // The acknowledgement's value is not used; one that never comes is a silent instrument.
    return m_cmd.m_link.ReadByte() >= 0;
}

bool CProbe::MeasureAdc(int adcCode, int selector, double& volts)
{
    // Selecting the input comes first, then the request, then the reading. Each step can fail, and
    // volts is written only after all have succeeded.
    if (!SetAdc(adcCode, selector, kAdcSettingTest))
        return false;
    if (!SendCommand(adcCode == CPositionerCmd::kInchAdc1 ? CPositionerCmd::kInchRead1 : CPositionerCmd::kInchRead2))
        return false;
    const float r = m_cmd.m_link.ReadWord24();
    if (r < 0)
        return false;
    volts = ReadingVolts(r);
    return true;
}

// ---- Electrodes and the A/D offset test ----------------------------------------------------------

int CProbe::ApplyElectrodes()
{
    // The order matters: entries are validated and the link tested before anything is changed,
    // then the converters, ranges and potentials are set, and only at the end do switches 91 and
    // 92 go on.
    if (!UpdateData(true))
        return 0;
    if (!CheckLink())
        return 0;
    // A zero first offset stands for "not measured yet", so the test normally runs once. A test
    // that misses the limit puts the offset back to 0, and the next call measures again.
    if (g_fAdcOffset[0] == 0.0f && !TestAdcOffsets())
        return 0;
    if (m_bProbeOn || m_bSubstrateOn) {
        SetSwitch(94, 1);
        SetSwitch(93, 1);
    }
    if (!SetAdc(CPositionerCmd::kInchAdc1, kAdc10V, kAdcSettingRun)
        || !SetAdc(CPositionerCmd::kInchAdc2, kAdc10V, kAdcSettingRun)) {
        ShowError(kErrLink);
        return 0;
    }
    // Besides the code this fills the scale and extra members; the extras are sent a few lines
    // below.
    const int probeCode = SensitivityToRange(m_nProbeSens, m_fProbeScale, m_nProbeExtra);
    const int substrateCode = SensitivityToRange(m_nSubstrateSens, m_fSubstrateScale, m_nSubstrateExtra);
    Wait(55);
    SetCurrentRanges(probeCode, substrateCode);
    SetRangeExtras(m_nProbeExtra, m_nSubstrateExtra);
    SetProbeDac(m_fProbeE);
    SetSubstrateDac(m_fSubstrateE);
    if (m_bProbeOn) {
        SetSwitch(91, 1);
        // Setting the shared flag makes RefreshReadouts pass it on with the current at the next
        // timer tick.
        g_bProbeReading = 1;
    }
    if (m_bSubstrateOn) {
        SetSwitch(92, 1);
        g_bSubstrateReading = 1;
    }
    // This is the handshake result of the last command sent, not a summary of all of them.
    return m_bLinkOk;
}

void CProbe::CellOff()
{
    // Cleared before the link test, so that the current read-outs change state even when the
    // instrument no longer answers.
    g_bProbeReading = 0;
    g_bSubstrateReading = 0;
    if (!CheckLink())
        return;
    SendCommand(CPositionerCmd::kInchCellOff);
}

int CProbe::TestAdcOffsets()
{
    // Starts from 0 V, the coarsest range codes and the cell off, so that the first three readings
    // are offsets.
    if (!SetProbeDac(0.0))
        return 0;
    SetCurrentRanges(0, 0);
    SetRangeExtras(0, 0);
    SendCommand(CPositionerCmd::kInchCellOff);
    Wait(100);

    // Offsets at zero input: channel 1 and 2 at 10 V, channel 1 at 3 V; then the gains of
    // channel 1 from the 3 V test potential.
    double offset10[2] = {};
    double offset3 = 0;
    double full10 = 0;
    double full3 = 0;
    // The && chain stops at the first failed reading, so a silent instrument is not asked again
    // for the rest.
    bool read = MeasureAdc(CPositionerCmd::kInchAdc1, kAdc10V, offset10[0])
        && MeasureAdc(CPositionerCmd::kInchAdc2, kAdc10V, offset10[1])
        && MeasureAdc(CPositionerCmd::kInchAdc1, kAdc3V, offset3);
    if (read) {
        SetProbeDac(kTestVolts);
        SetCurrentRanges(3, 3);
        read = MeasureAdc(CPositionerCmd::kInchAdc1, kAdc10V, full10)
            && MeasureAdc(CPositionerCmd::kInchAdc1, kAdc3V, full3);
    }
    // Runs before the result is examined, so the 3 V potential and the test ranges are taken back
    // on the failure path as well.
    SetProbeDac(0.0);
    SetCurrentRanges(0, 0);
    if (!read) {
        // A reply that never came: the calibration stays as it was.
        ShowError(kErrLink);
        return 0;
    }
    // Only the 10 V offsets decide; the 3 V offset is stored without a limit.
    if (std::fabs(offset10[0]) <= kOffsetLimitV && std::fabs(offset10[1]) <= kOffsetLimitV) {
        SendWord(CPositionerCmd::kInchOffsetResult, 8);
        g_fAdcOffset[0] = static_cast<float>(offset10[0]);
        g_fAdcOffset[1] = static_cast<float>(offset10[1]);
        g_fAdcOffset[2] = static_cast<float>(offset3);
        // Gain is the measured rise over the applied 3 V: an offset of 0.01 V and a reading of
        // 2.98 V give 0.99. The 3 V input is negated because its reading falls as the potential
        // rises, so -2.97 V with no offset also gives 0.99.
        g_fAdcGain[0] = static_cast<float>((full10 - offset10[0]) / kTestVolts);
        g_fAdcGain[2] = static_cast<float>(-(full3 - offset3) / kTestVolts);
        return 1;
    }
    // Outside the limit the controller gets 9 instead of 8, and neutral values replace the
    // calibration: offset 0 and gain 1 leave a reading unchanged.
    SendWord(CPositionerCmd::kInchOffsetResult, 9);
    g_fAdcOffset[0] = g_fAdcOffset[1] = g_fAdcOffset[2] = 0.0f;
    g_fAdcGain[0] = g_fAdcGain[2] = 1.0f;
    // A plain box: no beep and no icon, unlike the dialog's numbered errors.
    (void)plat::ShowMessage("ADC offset test error!\n Turn off the instrument and turn on again.", "Error");
    // Returns 1 here too, so ApplyElectrodes carries on after the message; 0 is kept for a link
    // that failed.
    return 1;
}
