// The "Hardware Test" panel (dialog 893): a service tool that sets the instrument's DACs,
// filters, ranges, gain stages and cell mode by hand, reads its converters, trims and stores the
// DAC trims, drives the sine generator, runs the self test once or repeatedly and the calibration,
// and changes the serial port. No menu opens it.
#include "control/CTest19F.h"

#include "doc/Globals.h"
#include "engine/CMrunPrm1.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "secm/CCloseLp.h"
#include "secm/CStepper2.h"

#include <algorithm>
#include <cmath>

namespace {

// A radio group is declared and exchanged through the id of its first button alone. The cell mode
// group starts at 201 and its three labels reach 203; the trim group starts at 204 and its four
// labels reach 207. An id placed inside either run would collide with a button.
enum PanelId : int {
    kIdE1 = 531,
    kIdEBias = 1395,
    kIdE2 = 522,
    kIdIBias = 1394,
    kIdRde = 1397,
    kIdIrC = 1396,
    kIdX = 362,
    kIdY = 363,
    kIdZ = 364,
    kIdU = 365,
    kIdI1 = 449,
    kIdI2 = 450,
    kIdRef = 484,
    kIdExt = 1512,
    kIdOffsetCheck = 1322,
    kIdVoltCheck = 1323,
    kIdDiagnose = 1408,
    kIdModel = 476,
    kIdPotentiostat = 201,
    kIdGalvanostat = 203,
    kIdFilterE = 1522,
    kIdRc1 = 1425,
    kIdSig1 = 1426,
    kIdRc2 = 1427,
    kIdSig2 = 1428,
    kIdSens1 = 321,
    kIdGain1a = 1378,
    kIdGain1b = 1524,
    kIdGain1c = 1525,
    kIdSens2 = 510,
    kIdGain2a = 1527,
    kIdGain2b = 1528,
    kIdGain2c = 1529,
    kIdEGainA = 1530,
    kIdEGainB = 1531,
    kIdEGainC = 1532,
    kIdE1Range = 1523,
    kIdAdcRange = 1790,
    kIdStabCap = 1766,
    kIdReference = 1683,
    kIdTrimIBias = 204,
    kIdTrimRde = 207,
    kIdTrimOffset = 1670,
    kIdTrimFullScale = 1676,
    kIdFreq = 157,
    kIdAmp = 154,
    kIdTimes = 353,
    kIdDelay = 354,
    kIdPort = 1526,
    kIdSetDacs = 459,
    kIdSetPositioners = 462,
    kIdRead = 460,
    kIdSetFilters = 1319,
    kIdSetSens1 = 464,
    kIdSetSens2 = 465,
    kIdSetESens = 466,
    kIdSetCell = 1315,
    kIdOn = 330,
    kIdOff = 331,
    kIdReadOffset = 1674,
    kIdAdjustOffset = 1565,
    kIdReadFs = 1675,
    kIdAdjustFs = 1677,
    kIdSetSine = 1393,
    kIdAdcOffset = 1371,
    kIdSelfTest = 463,
    kIdRepetitive = 1763,
    kIdFindModel = 1065,
    kIdTestChannel2 = 1548,
    kIdSetComPort = 1598,
    kIdClosedLoop = 1374,
    kIdStepperMotor = 1334,
    // Buttons of the template without a function.
    kIdRead2 = 461,
    kIdStepperMotorLow = 1335,
    kIdCcTest = 1365,
    kIdCcE1 = 1366,
    kIdCcTime = 1367,
    kIdCcStop = 1368,
    kIdCcExternalCell = 1369,
};

// The position in a list is the code handed to the filter calls, so the order of entries is part
// of the hardware interface. Here "None" is 0 and "1.5M Hz" is 1.
const std::initializer_list<const char*> kFilterList = { "None",  "1.5M Hz", "150K Hz", "15K Hz", "1.5K Hz",
                                                         "150 Hz", "15 Hz",  "1.5 Hz",  "0.15 Hz" };
// Lacks the "None" entry, so an index here is one lower than for the same cutoff in kFilterList.
// OnSetFilters adds the 1 back before sending.
const std::initializer_list<const char*> kSecondFilterList = { "1.5M Hz", "150K Hz", "15K Hz", "1.5K Hz",
                                                               "150 Hz",  "15 Hz",   "1.5 Hz", "0.15 Hz" };
const std::initializer_list<const char*> kRcList = { "0", "4.7pF", "47pF", "470p", "0.0047uF", "0.047uF", "0.47uF" };
// The index is sent as the gain selector: 0 selects gain 1 and 1 selects gain 10.
const std::initializer_list<const char*> kGainList = { "1", "10" };

// Both bounds belong to the range.
bool InModels(int model, int lo, int hi)
{
    return model >= lo && model <= hi;
}

} // namespace

// Turns a measured offset in volts into a signed 8-bit trim step of opposite sign, kept as two's
// complement in the low byte. An offset of -0.001 V gives 26.2, so code 26; +0.00488 V gives
// -127.98, truncated to -127 and stored as 129.
int CTest19F::TrimOffsetCode(float offset)
{
    // Clamping before the conversion keeps a large offset at the end of the range. Without it the
    // mask would wrap the value round to a trim of the opposite sign.
    const double code = std::clamp(static_cast<double>(offset) / -0.00003813, -128.0, 127.0);
    return static_cast<int>(std::trunc(code)) & 0xFF;
}

// Works like TrimOffsetCode but with a 6-bit two's complement result, measured from an ideal 10 V.
// A reading of 9.9985 V gives 9.8, so code 9; 10.001 V gives -6.55, truncated to -6 and stored as
// 58. Errors beyond roughly 4.8 mV either way stay at the end codes 31 and -32.
int CTest19F::TrimFullScaleCode(float fullScale)
{
    const double code = std::clamp((10.0 - static_cast<double>(fullScale)) / 0.00015259, -32.0, 31.0);
    return static_cast<int>(std::trunc(code)) & 0x3F;
}

// Fills the seven words that OnSetSine sends: select, low flag, prescaler, the frequency number in
// two 14-bit halves, amplitude and amplitude range. The frequency number is the output frequency
// divided by clock / 2^28, so a slower clock gives finer steps at low frequencies.
void CTest19F::SineWords(float hz, float amplitude, int words[7])
{
    int range = 1;
    // Small amplitudes are scaled up by ten and marked with range 0, which keeps more of the 4095
    // steps in use. An amplitude of 0.05 becomes 0.5, giving word 2047 with range 0, where
    // unscaled it would give just 204.
    if (amplitude < 0.1f) {
        range = 0;
        amplitude *= 10.0f;
    }
    int select = 0;
    int lowFlag = 0;
    int prescaler = 1;
    double clock = 5e7;
    // Above 100 Hz the defaults stand: prescaler 1 with the 5e7 clock. The comparisons are strict,
    // so exactly 100 Hz already uses the next slower clock. In each branch prescaler, select, flag
    // and clock form one set and must be changed together, because the frequency number is
    // computed from that clock.
    if (hz > 100.0f) {
    } else if (hz > 10.0f) {
        prescaler = 10;
        clock = 5e6;
    } else if (hz > 1.0f) {
        prescaler = 100;
        clock = 5e5;
    } else if (hz > 0.1f) {
        lowFlag = 1;
        select = 252;
        prescaler = 250;
        clock = 50000;
    } else if (hz > 0.01f) {
        lowFlag = 1;
        select = 216;
        prescaler = 250;
        clock = 5000;
    } else {
        lowFlag = 1;
        select = 56;
        prescaler = 250;
        clock = 1000;
    }
    // The added 0.001 stops a quotient that rounding left just below a whole number from being
    // truncated one step too low. For 10000 Hz the quotient is 53687.09, so e is 53687, split into
    // low half 4535 and high half 3 (3 * 16384 + 4535).
    const auto e = static_cast<long>(std::trunc(hz / (clock / 268435456.0) + 0.001));
    words[0] = select;
    words[1] = lowFlag;
    words[2] = prescaler;
    words[3] = static_cast<int>(e % 16384);
    words[4] = static_cast<int>(e / 16384);
    words[5] = static_cast<int>(std::trunc(amplitude * 4095.0f));
    words[6] = range;
}

// Declares the controls group by group, then binds the handlers. Controls that get no binding here
// stay on the panel without effect.
void CTest19F::DeclarePanel()
{
    BeginGroup("DAC");
    AddEdit(kIdE1, "E &1:");
    AddEdit(kIdEBias, "&E Bias");
    AddEdit(kIdE2, "E &2");
    AddEdit(kIdIBias, "i &Bias :");
    AddEdit(kIdRde, "&RDE");
    AddEdit(kIdIrC, "&iR C:");
    AddCombo(kIdE1Range, "E1 Range:").Entries({ "6.5535V", "3.2767V", "655 mV", "100 mV", "50 mV", "10 mV" });
    AddButton(kIdSetDacs, "Se&t");
    EndGroup();
    BeginGroup("Positioner");
    AddEdit(kIdX, "X:");
    AddEdit(kIdY, "Y:");
    AddEdit(kIdZ, "Z:");
    AddEdit(kIdU, "U:");
    AddButton(kIdSetPositioners, "Se&t");
    AddButton(kIdClosedLoop, "Closed Loop");
    AddButton(kIdStepperMotor, "Motor 8.5V");
    AddButton(kIdStepperMotorLow, "Motor 5.6V");
    EndGroup();
    BeginGroup("ADC");
    AddStatic(kIdI1, "i 1:");
    AddStatic(kIdI2, "i 2:");
    AddStatic(kIdRef, "REF:");
    AddStatic(kIdExt, "EXT:");
    AddCheck(kIdOffsetCheck, "Offset");
    AddCheck(kIdVoltCheck, "Volt");
    AddCombo(kIdAdcRange, "Adc Range:").Entries({ "10V", "3V" });
    AddButton(kIdRead, "&Read");
    AddButton(kIdRead2, "Read 2");
    EndGroup();
    BeginGroup("Filter");
    AddCombo(kIdFilterE, "E:").Entries(kFilterList);
    AddCombo(kIdRc1, "1st RC:").Entries(kRcList);
    AddCombo(kIdSig1, "1st Sig:").Entries(kFilterList);
    AddCombo(kIdRc2, "2nd RC:").Entries(kRcList);
    AddCombo(kIdSig2, "2nd Sig:").Entries(kSecondFilterList);
    AddButton(kIdSetFilters, "Set");
    EndGroup();
    BeginGroup("Sens 1");
    // Left empty here; OnInitDialog fills it with the ten sensitivities.
    AddCombo(kIdSens1, "&Sens:");
    AddCombo(kIdGain1a, "&Gain:").Entries(kGainList);
    AddCombo(kIdGain1b, "G&ain 1:").Entries(kGainList);
    AddCombo(kIdGain1c, "Gai&n 2:").Entries(kGainList);
    AddButton(kIdSetSens1, "S&et");
    EndGroup();
    BeginGroup("Sens 2");
    AddCombo(kIdSens2, "&Sens:")
        .Entries({ "1.0e-1", "1.0e-2", "1.0e-3", "1.0e-4", "1.0e-5", "1.0e-6", "1.0e-7", "1.0e-8", "1.0e-9" });
    AddCombo(kIdGain2a, "&Gain:").Entries(kGainList);
    AddCombo(kIdGain2b, "&Gain:").Entries(kGainList);
    AddCombo(kIdGain2c, "&Gain:").Entries(kGainList);
    AddButton(kIdSetSens2, "S&et");
    EndGroup();
    BeginGroup("E Sens");
    AddCombo(kIdEGainA, "&Gain:").Entries(kGainList);
    AddCombo(kIdEGainB, "&Gain:").Entries(kGainList);
    AddCombo(kIdEGainC, "&Gain:").Entries(kGainList);
    AddButton(kIdSetESens, "S&et");
    EndGroup();
    BeginGroup("Cell");
    AddRadios(kIdPotentiostat, { "&Potentiostat", "&Bipotentiostat", "G&alvanostat" });
    AddButton(kIdSetCell, "Set");
    AddButton(kIdOn, "O&n");
    AddButton(kIdOff, "O&ff");
    AddCombo(kIdStabCap, "Stab Cap:").Entries({ "Off", "On" });
    EndGroup();
    BeginGroup("DAC Trim");
    AddRadios(kIdTrimIBias, { "i Bias", "E2", "E Bias", "RDE" });
    AddEdit(kIdReference, "Ref: ");
    AddEdit(kIdTrimOffset, "Offset (V):");
    AddEdit(kIdTrimFullScale, "Full Scale (V):");
    AddButton(kIdReadOffset, "Read Offset");
    AddButton(kIdAdjustOffset, "Adjust Offset");
    AddButton(kIdReadFs, "Read FS");
    AddButton(kIdAdjustFs, "Adjust FS");
    EndGroup();
    BeginGroup("Sine Wave");
    AddEdit(kIdFreq, "Freq:");
    AddEdit(kIdAmp, "Amp:");
    AddButton(kIdSetSine, "Set");
    EndGroup();
    BeginGroup("Test");
    AddCheck(kIdDiagnose, "Diagnose");
    AddEdit(kIdModel, "Model:");
    AddButton(kIdSelfTest, "Se&lf Test");
    AddEdit(kIdTimes, "Times:");
    AddEdit(kIdDelay, "Delay (s):");
    AddButton(kIdRepetitive, "Repetitive Test");
    AddButton(kIdTestChannel2, "Test CH 2");
    AddButton(kIdAdcOffset, "ADC Offset");
    AddButton(kIdFindModel, "Find &Model");
    EndGroup();
    // The template's charge-integrator test has no function.
    BeginGroup("CC Test");
    AddEdit(kIdCcE1, "E1:");
    AddEdit(kIdCcTime, "Time:");
    AddCheck(kIdCcExternalCell, "External Cell");
    AddButton(kIdCcTest, "Test");
    AddButton(kIdCcStop, "Stop");
    EndGroup();
    BeginGroup("Serial Port");
    AddCombo(kIdPort, "").Entries(
        { "COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7", "COM 8", "COM 9", "COM 10", "COM 11", "COM 12" });
    AddButton(kIdSetComPort, "Set ComPort");
    EndGroup();
    AddButton(plat::kIdOk, "OK");

    // Wraps a handler so that the fields are first read into the members. If a field is rejected,
    // such as an E1 of 7, the action is dropped and nothing is sent. The handlers rely on this and
    // do not check their input ranges again.
    const auto withValues = [this](void (CTest19F::*action)()) {
        return [this, action] {
            if (TakeValues())
                (this->*action)();
        };
    };
    OnClicked(kIdSetDacs, withValues(&CTest19F::OnSetDacs));
    OnClicked(kIdSetPositioners, withValues(&CTest19F::OnSetPositioners));
    OnClicked(kIdRead, withValues(&CTest19F::OnRead));
    OnClicked(kIdSetFilters, withValues(&CTest19F::OnSetFilters));
    OnClicked(kIdSetSens1, withValues(&CTest19F::OnSetSens1));
    OnClicked(kIdSetSens2, withValues(&CTest19F::OnSetSens2));
    OnClicked(kIdSetESens, withValues(&CTest19F::OnSetPotentialGains));
    OnClicked(kIdSetCell, withValues(&CTest19F::OnSetCell));
    OnClicked(kIdOn, withValues(&CTest19F::OnCellOn));
    OnClicked(kIdOff, withValues(&CTest19F::OnCellOff));
    OnSelChange(kIdE1Range, withValues(&CTest19F::OnDacRangeChange));
    OnSelChange(kIdAdcRange, withValues(&CTest19F::OnAdcRangeChange));
    OnSelChange(kIdStabCap, withValues(&CTest19F::OnStabCapChange));
    OnClicked(kIdReadOffset, withValues(&CTest19F::OnReadOffset));
    OnClicked(kIdAdjustOffset, withValues(&CTest19F::OnAdjustOffset));
    OnClicked(kIdReadFs, withValues(&CTest19F::OnReadFullScale));
    OnClicked(kIdAdjustFs, withValues(&CTest19F::OnAdjustFullScale));
    OnClicked(kIdSetSine, withValues(&CTest19F::OnSetSine));
    OnClicked(kIdAdcOffset, withValues(&CTest19F::OnAdcOffset));
    OnClicked(kIdSelfTest, withValues(&CTest19F::OnSelfTest));
    OnClicked(kIdRepetitive, withValues(&CTest19F::OnRepetitiveTest));
    // Bound without the wrapper, so this test runs with the members as last taken over and is not
    // held up by a rejected field. It uses its own fixed potentials, ranges and gains.
    OnClicked(kIdTestChannel2, &CTest19F::OnTestChannel2);
    OnClicked(kIdFindModel, withValues(&CTest19F::OnFindModel));
    On(plat::Notify::KillFocus, kIdModel, withValues(&CTest19F::OnModelKillFocus));
    OnClicked(kIdSetComPort, withValues(&CTest19F::OnSetComPort));
    // The positioner panels, each with this panel's model and cursors.
    OnClicked(kIdClosedLoop, [this] {
        CCloseLp panel;
        panel.m_iInstrumentModel = m_iInstrumentModel;
        panel.m_hArrowCursor = m_hArrowCursor;
        panel.m_hWaitCursor = m_hWaitCursor;
        panel.DoModal();
    });
    OnClicked(kIdStepperMotor, [this] {
        CStepper2 panel;
        panel.m_iInstrumentModel = m_iInstrumentModel;
        panel.m_hArrowCursor = m_hArrowCursor;
        panel.m_hWaitCursor = m_hWaitCursor;
        panel.DoModal();
    });
}

// Couples each field to its member in both directions, with the limits that the handlers depend
// on. A new input needs its line here, otherwise its handler works with a stale member.
void CTest19F::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdE1, m_fE1, -6.5535f, 6.5535f);
    dx.Float(kIdEBias, m_fEBias, -10.0f, 10.0f);
    dx.Float(kIdE2, m_fE2, -10.0f, 10.0f);
    dx.Float(kIdIBias, m_fIBias, -10.0f, 10.0f);
    dx.Float(kIdRde, m_fRde, 0.0f, 10.0f);
    dx.Float(kIdIrC, m_fIrC, 0.0f, 10.0f);
    dx.Float(kIdX, m_fX, 0.0f, 10.0f);
    dx.Float(kIdY, m_fY, 0.0f, 10.0f);
    dx.Float(kIdZ, m_fZ, 0.0f, 10.0f);
    dx.Float(kIdU, m_fU, 0.0f, 10.0f);
    dx.Check(kIdOffsetCheck, m_iOffsetCheck);
    dx.Check(kIdVoltCheck, m_iVoltCheck);
    dx.Check(kIdDiagnose, m_iDiagnose);
    dx.Int(kIdModel, m_iInstrumentModel);
    // Yields the position in the group: 0 potentiostat, 1 bipotentiostat, 2 galvanostat. OnSetCell
    // and OnCellOn compare against these numbers.
    dx.Radio(kIdPotentiostat, m_iCellMode);
    dx.ListIndex(kIdFilterE, m_iFilterE);
    dx.ListIndex(kIdRc1, m_iRc1);
    dx.ListIndex(kIdSig1, m_iSig1);
    dx.ListIndex(kIdRc2, m_iRc2);
    dx.ListIndex(kIdSig2, m_iSig2);
    dx.ListIndex(kIdSens1, m_iSens1);
    dx.ListIndex(kIdGain1a, m_iGainSel[0]);
    dx.ListIndex(kIdGain1b, m_iGainSel[1]);
    dx.ListIndex(kIdGain1c, m_iGainSel[2]);
    dx.ListIndex(kIdSens2, m_iSens2);
    dx.ListIndex(kIdGain2a, m_iGain2Sel[0]);
    dx.ListIndex(kIdGain2b, m_iGain2Sel[1]);
    dx.ListIndex(kIdGain2c, m_iGain2Sel[2]);
    dx.ListIndex(kIdEGainA, m_iEGainSel[0]);
    dx.ListIndex(kIdEGainB, m_iEGainSel[1]);
    dx.ListIndex(kIdEGainC, m_iEGainSel[2]);
    dx.ListIndex(kIdE1Range, m_iE1Range);
    dx.ListIndex(kIdAdcRange, m_iAdcRange);
    dx.ListIndex(kIdStabCap, m_iStabCap);
    // The narrow band round 5 V also keeps the factor m_fReference / 5 between 0.998 and 1.002, so
    // it can be a divisor in OnReadFullScale and fits the fixed-point form that OnAdjustFullScale
    // stores.
    dx.Float(kIdReference, m_fReference, 4.99f, 5.01f);
    // Yields 0 i Bias, 1 E2, 2 E Bias, 3 RDE. The trim handlers use it as the target number and as
    // the index into m_iTrimCodes.
    dx.Radio(kIdTrimIBias, m_iTrimSel);
    dx.Float(kIdTrimOffset, m_fTrimOffset, -0.00488f, 0.00488f);
    dx.Float(kIdTrimFullScale, m_fTrimFullScale, 9.9906f, 10.0094f);
    dx.Float(kIdFreq, m_fSineFreq, 0.00001f, 10000000.0f);
    dx.Float(kIdAmp, m_fSineAmp, 0.0f, 1.0f);
    // At least one run is required, so the loop in OnRepetitiveTest does not end without testing
    // unless a stop was already requested.
    dx.Int(kIdTimes, m_iTimes, 1, 5000);
    dx.Int(kIdDelay, m_iDelay, 0, 10000);
    dx.ListIndex(kIdPort, m_iPortSel);
}

bool CTest19F::OnInitDialog()
{
    // Port numbers count from 1 and list positions from 0. The clamp keeps a port outside the
    // twelve entries from selecting a missing line: port 0 shows COM 1 and port 20 shows COM 12.
    m_iPortSel = std::clamp(g_iComPort - 1, 0, 11);
    m_link.m_iModel = m_iInstrumentModel;
    UpdateModelCapabilities();
    g_calibration.m_fDacOffsetFactor = 1.0f;
    ReadDacCalibration();
    Dialog::OnInitDialog();
    ResetContent(kIdSens1);
    // Entry k stands for a sensitivity of 1.e-00k, so the list position is the range code that
    // OnSetSens1 passes on.
    for (int k = 0; k <= 9; ++k)
        AddString(kIdSens1, plat::Format("1.e-%03d", k));
    // The selection is made again by hand because the list has just been emptied and refilled.
    SetCurSel(kIdSens1, m_iSens1);
    // Input ranges and conversion set must describe the same span. This pair is the one
    // OnAdcRangeChange uses for the "10V" entry.
    SetInputRanges(1, 1);
    LoadConversionSet(true);
    return true;
}

bool CTest19F::TakeValues()
{
    return UpdateData(true);
}

// For use after helpers that report through m_bLinkOk instead of a return value. It shows the
// message itself, so the caller merely returns.
bool CTest19F::LinkFailed()
{
    if (m_bLinkOk)
        return false;
    ShowTestError(kMsgLinkFailed);
    return true;
}

// The E1 range is sent first, and a dead link stops the sequence there, before any potential is
// set. The fields are rewritten after the calibration has been read, and the other outputs follow.
void CTest19F::OnSetDacs()
{
    SetDacRange(m_iE1Range);
    if (LinkFailed())
        return;
    SetPotential(m_fE1);
    ReadDacCalibration();
    UpdateData(false);
    SetBiasPotential(m_fEBias);
    SetPotential2(m_fE2);
    SetBiasCurrent(m_fIBias);
    SetIRCompLevel(m_fIrC);
    SetRdeLevel(m_fRde);
}

void CTest19F::OnSetPositioners()
{
    // The controller is probed once: a command with three zeros must be answered by the byte 2
    // within a second. Success is remembered in m_iControllerPresent and later clicks skip the
    // probe, while a failed probe is repeated on the next click.
    if (!m_iControllerPresent) {
        m_iPositioner[0] = 0;
        m_iPositioner[1] = 0;
        m_iPositioner[2] = 0;
        if (!SendCommand(frame::ClosedLoopCommand)) {
            ShowTestError(kMsgLinkFailed);
            return;
        }
        const int reply = m_link.ReadByteTimeout(1000);
        if (m_link.m_bTimedOut || reply != 2) {
            ShowTestError(kMsgNoController);
            return;
        }
        m_iControllerPresent = 1;
    }
    const float values[3] = { m_fX, m_fY, m_fZ };
    for (int i = 0; i < 3; ++i) {
        // The axes X, Y and Z are addressed as 4, 5 and 6. SendCommand receives just the command
        // code, so the three values must be in m_iPositioner before the call.
        m_iPositioner[0] = 4 + i;
        m_iPositioner[1] = 1;
        // Scales 0 to 10 V onto 0 to 65535, dropping the fraction: 2.5 V gives 16383.75 and is
        // sent as 16383.
        m_iPositioner[2] = static_cast<int>(std::trunc(values[i] * 65535.0f / 10.0f));
        if (!SendCommand(frame::ClosedLoopCommand)) {
            ShowTestError(kMsgLinkFailed);
            return;
        }
        plat::SleepMs(100);
    }
}

// With "Volt" checked the readings are shown as volts, otherwise as the raw converter counts in
// hexadecimal. A missing reply ends the read and leaves the texts not yet rewritten as they were.
void CTest19F::OnRead()
{
    m_bReplyMissing = 0;
    // The stored calibration is fetched once and then reused; OnModelKillFocus clears the flag so
    // that the next user reads it again.
    if (!m_iCalibrationRead) {
        ReadAdcCalibration();
        m_iCalibrationRead = 1;
    }
    if (m_iVoltCheck) {
        // Without "Offset" the readings are taken without the stored offsets and gains.
        const float offset[2] = { m_fOffset[0], m_fOffset[1] };
        const float gain[2] = { m_fGain[0], m_fGain[1] };
        // The readers take offset and gain from the members, so zero offset and unit gain are put
        // there for the duration of the reads.
        if (!m_iOffsetCheck) {
            m_fOffset[0] = m_fOffset[1] = 0.0f;
            m_fGain[0] = m_fGain[1] = 1.0f;
        }
        ReadCurrentAndPotential();
        if (!m_bReplyMissing)
            ReadCurrent2();
        if (!m_bReplyMissing)
            ReadExternal();
        // Must run before the return below. Otherwise a missing reply would leave the neutral
        // values in place and later readings would lose their calibration.
        for (int c = 0; c < 2; ++c) {
            m_fOffset[c] = offset[c];
            m_fGain[c] = gain[c];
        }
        if (m_bReplyMissing)
            return;
        SetText(kIdI1, plat::Format("%.5fV", m_fCurrent1));
        SetText(kIdI2, plat::Format("%.5fV", m_fCurrent2));
        SetText(kIdRef, plat::Format("%.5fV", m_fPotential));
        SetText(kIdExt, plat::Format("%.5fV", m_fExternal));
    } else {
        double s1 = 0;
        double s2 = 0;
        // One request on channel code 5 delivers two values, shown as i 1 and REF. Channel 2 and
        // the external input each need a request of their own, codes 3 and 4.
        if (!Reading(5, 1, s1, &s2))
            return;
        SetText(kIdI1, plat::Format("%XH", static_cast<unsigned>(s1)));
        SetText(kIdRef, plat::Format("%XH", static_cast<unsigned>(s2)));
        if (!Reading(3, 1, s1) || !Reading(4, 1, s2))
            return;
        SetText(kIdI2, plat::Format("%XH", static_cast<unsigned>(s1)));
        SetText(kIdExt, plat::Format("%XH", static_cast<unsigned>(s2)));
    }
    // Puts the channel selection back to code 0 once the readings are done.
    m_iChannelCode = 0;
    SendCommand(frame::SelectReading);
}

void CTest19F::OnSetFilters()
{
    SetFilters(m_iFilterE, m_iRc1, m_iSig1);
    if (LinkFailed())
        return;
    plat::SleepMs(3);
    if (m_iSecondChannel) {
        // The added 1 makes up for the missing "None" in the second list: "150K Hz" is entry 1
        // there and goes out as code 2, as it would from the first list.
        SetFilters2(m_iRc2, m_iSig2 + 1);
        plat::SleepMs(3);
    }
}

void CTest19F::OnSetSens1()
{
    SetCurrentRange(m_iSens1);
    if (LinkFailed())
        return;
    SetCurrentGains(m_iGainSel[0], m_iGainSel[1], m_iGainSel[2]);
}

// Does nothing on a model without a second channel. The selections are copied to the members that
// describe channel 2, range first and gains after it, each followed by its command and a short
// wait.
void CTest19F::OnSetSens2()
{
    UpdateModelCapabilities();
    if (!m_iSecondChannel)
        return;
    m_iCurrent2Range = m_iSens2;
    if (!SendCommand(frame::SetRange2)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(3);
    m_iGain2[0] = m_iGain2Sel[0];
    m_iGain2[1] = m_iGain2Sel[1];
    m_iGain2[2] = m_iGain2Sel[2];
    SendCommand(frame::SetSelectors122);
    plat::SleepMs(3);
}

// Unlike OnSetSens1, this copies the selections itself and sends the command directly, so it
// checks the result of SendCommand and not m_bLinkOk.
void CTest19F::OnSetPotentialGains()
{
    m_iPotentialGain[0] = m_iEGainSel[0];
    m_iPotentialGain[1] = m_iEGainSel[1];
    m_iPotentialGain[2] = m_iEGainSel[2];
    if (!SendCommand(frame::SetSelectors123)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(5);
}

void CTest19F::OnSetCell()
{
    if (!SendCommand(m_iCellMode == 2 ? 40 : 41))
        ShowTestError(kMsgLinkFailed);
}

void CTest19F::OnCellOn()
{
    UpdateModelCapabilities();
    if (!SendCommand(frame::CellOn)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(10);
    if (m_iCellMode == 1 && m_iSecondChannel)
        SetSwitchLine(94, 1);
}

void CTest19F::OnCellOff()
{
    if (!SendCommand(frame::CellOff)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(6);
}

// Takes effect as soon as the list changes and sends the range alone. The potential itself is set
// by OnSetDacs, which sends the range again.
void CTest19F::OnDacRangeChange()
{
    m_iDacRange = m_iE1Range;
    if (!SendCommand(frame::SetDacRange))
        ShowTestError(kMsgLinkFailed);
}

void CTest19F::OnAdcRangeChange()
{
    // The calibration has to be in memory before LoadConversionSet chooses between its 10 V and 3
    // V values.
    if (!m_iCalibrationRead) {
        ReadAdcCalibration();
        m_iCalibrationRead = 1;
    }
    const bool tenVolt = m_iAdcRange == 0;
    SetInputRanges(tenVolt ? 1 : 0, tenVolt ? 1 : 0);
    if (LinkFailed())
        return;
    LoadConversionSet(tenVolt);
}

void CTest19F::OnStabCapChange()
{
    // The command depends on the list position: "Off" is entry 0 and sends 39, "On" sends 38.
    if (!SendCommand(m_iStabCap == 0 ? 39 : 38))
        ShowTestError(kMsgLinkFailed);
}

// First of the four trim operations, numbered 0 read offset, 1 adjust offset, 2 read full scale, 3
// adjust full scale. It sends the middle code 32768 to the chosen target; the operator enters the
// measured value in the Offset field for OnAdjustOffset.
void CTest19F::OnReadOffset()
{
    m_iTrimTarget = m_iTrimSel;
    m_iTrimOperation = 0;
    m_iTrimValue = 32768;
    if (!SendCommand(frame::TrimCalibration))
        ShowTestError(kMsgLinkFailed);
}

void CTest19F::OnAdjustOffset()
{
    const int code = TrimOffsetCode(m_fTrimOffset);
    // Each target owns two neighbouring slots, offset at 2 * target and full scale at 2 * target +
    // 1, so E2 uses slots 2 and 3. OnAdjustFullScale stores the array in this order.
    m_iTrimCodes[2 * m_iTrimSel] = code;
    m_iTrimTarget = m_iTrimSel;
    m_iTrimOperation = 1;
    m_iTrimValue = code;
    if (!SendCommand(frame::TrimCalibration))
        ShowTestError(kMsgLinkFailed);
}

void CTest19F::OnReadFullScale()
{
    // This factor is shared calibration state and stays changed after the handler returns.
    // OnInitDialog and OnFindModel set it back to 1 before they read the DAC calibration.
    g_calibration.m_fDacOffsetFactor = m_fReference / 5.0f;
    m_iTrimTarget = m_iTrimSel;
    m_iTrimOperation = 2;
    // A higher reference gives a lower code. At 5.00 V the factor is 1 and the code 64715; at 5.01
    // V the factor is 1.002 and the code 64652.
    m_iTrimValue = static_cast<int>(
        std::trunc(32767.0 / (static_cast<double>(g_calibration.m_fDacOffsetFactor) * 1.02564) + 32768.0));
    if (!SendCommand(frame::TrimCalibration))
        ShowTestError(kMsgLinkFailed);
}

// Sends the full-scale trim for the chosen target. For RDE, the last target, it also writes the
// codes of all four targets to the store, so the other three must have been adjusted before; their
// slots are saved with whatever they hold.
void CTest19F::OnAdjustFullScale()
{
    const int code = TrimFullScaleCode(m_fTrimFullScale);
    m_iTrimCodes[2 * m_iTrimSel + 1] = code;
    m_iTrimTarget = m_iTrimSel;
    m_iTrimOperation = 3;
    m_iTrimValue = code;
    if (!SendCommand(frame::TrimCalibration)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    if (m_iTrimSel != 3)
        return;
    // The last target: the trims and the offset-DAC factor go into the store.
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < 8; ++k)
        bytes.push_back(static_cast<std::uint8_t>(m_iTrimCodes[k] & 0xFF));
    // The first byte is the i Bias offset code. 255 means a trim of -1 and is saved as 254, a trim
    // of -2, so this byte is not written as 255. The code in m_iTrimCodes stays as it was.
    if (bytes[0] == 255)
        bytes[0] = 254;
    // The factor is stored as an unsigned fixed-point number with 2^31 standing for 1, low byte
    // first. A reference of 5 V gives 0x80000000, written as 00 00 00 80. With the eight codes
    // that makes a block of twelve bytes.
    const auto factor = static_cast<std::uint32_t>(std::trunc(static_cast<double>(m_fReference) / 5.0 * 2147483648.0));
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<std::uint8_t>((factor >> (8 * k)) & 0xFF));
    // The result is sorted below: negative for a failed link, 0 for success, 1 to 5 shown as an
    // error number, and other values reported as a failed check.
    const int result = WriteMemory(calmem::kTrimAddress, bytes);
    if (result < 0)
        ShowTestError(kMsgLinkFailed);
    else if (result >= 1 && result <= 5)
        (void)plat::ShowMessage(plat::Format("Error %d.", result), "Information");
    else
        (void)plat::ShowMessage(result == 0 ? "ADC offset check and save successful" : "ADC offset check failed.",
                                "Information");
}

void CTest19F::OnSetSine()
{
    SineWords(m_fSineFreq, m_fSineAmp, m_iSine);
    if (!SendCommand(frame::SetSineWords))
        ShowTestError(kMsgLinkFailed);
}

void CTest19F::OnAdcOffset()
{
    UpdateModelCapabilities();
    CalibrateAdcOffsets();
}

void CTest19F::OnSelfTest()
{
    UpdateModelCapabilities();
    m_iDetailedReport = 1;
    RunSelfTest();
}

// Checks the link once, then repeats the self test until the count is reached, a test fails, or
// the series is stopped. A cancelled series still reports the runs that passed.
void CTest19F::OnRepetitiveTest()
{
    UpdateModelCapabilities();
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    plat::SleepMs(100);
    int done = 0;
    // A stop signal ends the series after the test that runs, as Cancel in the countdown does.
    for (int i = 0; i < m_iTimes && !plat::StopRequested(); ++i) {
        // m_iPassCheck is set before each run and read back as its verdict, so it must be set
        // again every time. It is cleared on the ways out of the loop.
        m_iPassCheck = 1;
        RunSelfTest();
        if (!m_iPassCheck) {
            (void)plat::ShowMessage(
                plat::Format("Hardware test %d times successful, the number %d test failed.", done, done + 1), "Inform");
            m_iPassCheck = 0;
            return;
        }
        ++done;
        // The countdown appears between runs, not after the last one, and not at all with a delay
        // of 0. The index starts at 0, so after the first run the prompt announces run 2, hence i
        // + 2.
        if (i + 1 < m_iTimes && m_iDelay > 0) {
            CMrunPrm1 prompt;
            prompt.m_iNextRun = i + 2;
            prompt.m_iTotalRuns = m_iTimes;
            prompt.m_iInterval = m_iDelay;
            prompt.m_iRemaining = m_iDelay;
            if (prompt.DoModal() == plat::kIdCancel)
                break;
        }
    }
    m_iPassCheck = 0;
    (void)plat::ShowMessage(plat::Format("Hardware test %d times successful.", done), "Inform");
}

// Steps the second potential across the 1K dummy cell on each range and gain, and compares the
// change in the channel 2 reading with the change expected. A step outside its limits is reported
// and the test goes on; a missing reply ends it.
void CTest19F::OnTestChannel2()
{
    if (!m_iSecondChannel)
        return;
    if (plat::ShowMessage("2nd channel sensitivity and gain test. Please connect a 1K ohm resistor dummy "
                          "cell.\nDo you want to proceed?",
                          "Info",
                          plat::MsgButtons::OkCancel)
        == plat::Answer::Cancel)
        return;
    m_bReplyMissing = 0;
    SetDacRange(1);
    if (LinkFailed())
        return;
    ZeroDacs();
    // The wait cursor while channel 2 is measured; the normal cursor at the end, whichever way.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    SetFilters(0, 0, 2);
    SetFilters2(0, 2);
    plat::SleepMs(3);
    if (!m_iCalibrationRead) {
        ReadAdcCalibration();
        m_iCalibrationRead = 1;
    }
    SetInputRanges(1, 1);
    // Keeps the list member in line with the 10 V range just set.
    m_iAdcRange = 0;
    LoadConversionSet(true);
    SetCurrentRange(0);
    SetCurrentGains(0, 0, 0);
    SetCurrent2Range(0);
    SetCurrent2Gains(0, 0, 0);
    plat::SleepMs(20);
    SetSwitchLine(93, 1);
    SetSwitchLine(92, 1);
    SetSwitchLine(94, 1);

    struct Step
    {
        // The order of the steps matters, because range and gains carry over. Gains of all zeros
        // are not sent, so the first five steps rely on the unit gains set above, and the "Gain 1"
        // and "Gain 2" steps keep the 1K range from "Gain 0".
        int range; ///< channel 2's range code, -1 kept
        int gains[3];
        float e1, e2;
        int sleepMs;
        // The divisor is the expected change in volts; low and high bound the ratio of measured to
        // expected. For Rf=1K, 2 V across the 1K cell give 2 mA and so a change of 2 V. For Rf=1M,
        // a 4 mV step gives 4 uA and a change of 4 V.
        float divisor, low, high;
        const char* form;
        const char* title;
    };
    static const Step kSteps[] = {
        { 5, { 0, 0, 0 }, -0.0041f, -0.0001f, 200, 4.0f, 0.75f, 1.24f, "4V: A1=%.4f  A2=%.4f  s=%.3f   ", "Sens Rf=1M" },
        { 4, { 0, 0, 0 }, 0.0001f, 0.0401f, 100, 4.0f, 0.95f, 1.05f, "4V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100K" },
        { 3, { 0, 0, 0 }, 0.0001f, 0.4001f, 100, 4.0f, 0.975f, 1.025f, "4V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10K" },
        { 2, { 0, 0, 0 }, 0.0f, 2.0f, 100, 2.0f, 0.99f, 1.01f, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1K" },
        { 1, { 0, 0, 0 }, 0.0f, 2.0f, 100, 0.2f, 0.95f, 1.05f, "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100" },
        { 0, { 0, 0, 1 }, 0.0f, 2.0f, 100, 0.2f, 0.65f, 1.35f, "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10" },
        { 2, { 1, 0, 0 }, 0.001f, 0.501f, 100, 5.0f, 0.99f, 1.01f, "5V: A1=%.4f  A2=%.4f  g=%.4f  ", "Gain 0" },
        { -1, { 0, 1, 0 }, 0.001f, 0.501f, 100, 5.0f, 0.99f, 1.01f, "5V: A1=%.4f  A2=%.4f  g=%.4f  ", "Gain 1" },
        { -1, { 0, 0, 1 }, 0.001f, 0.501f, 100, 5.0f, 0.99f, 1.01f, "5V: A1=%.4f  A2=%.4f  g=%.4f  ", "Gain 2" },
    };
    // Reads channel 2 at two potentials, so that a constant offset cancels in the difference. The
    // outcome is judged after both reads, since m_bReplyMissing keeps a failure of either.
    const auto measure = [this](float e1, float e2, int sleepMs, float& a1, float& a2) {
        SetPotential2(e1);
        plat::SleepMs(sleepMs);
        ReadCurrent2();
        a1 = m_fCurrent2;
        SetPotential2(e2);
        plat::SleepMs(sleepMs);
        ReadCurrent2();
        a2 = m_fCurrent2;
        return !m_bReplyMissing;
    };
    const auto saturated = [](float a) { return a < -9.45f || a > 9.45f; };
    bool failed = false;
    for (const Step& step : kSteps) {
        if (step.range >= 0)
            SetCurrent2Range(step.range);
        if (step.gains[0] || step.gains[1] || step.gains[2])
            SetCurrent2Gains(step.gains[0], step.gains[1], step.gains[2]);
        float a1 = 0.0f;
        float a2 = 0.0f;
        if (!measure(step.e1, step.e2, step.sleepMs, a1, a2))
            return;
        // On the 1M range an offset of 1 mV across the cell shifts the reading by 1 V and can push
        // it to the edge of the 10 V range. Up to two retries move the pair upwards. All pairs
        // span 4 mV, so the divisor of 4 still holds.
        if (step.range == 5 && (saturated(a1) || saturated(a2))) {
            if (!measure(-0.002f, 0.002f, step.sleepMs, a1, a2))
                return;
            if ((saturated(a1) || saturated(a2)) && !measure(0.0001f, 0.0041f, step.sleepMs, a1, a2))
                return;
        }
        // The sign of the change does not matter. On the 1K range, readings of 0.02 and 2.01 give
        // 1.99 / 2 = 0.995, which lies within 0.99 to 1.01.
        const float s = std::fabs(a2 - a1) / step.divisor;
        if (s < step.low || s > step.high) {
            (void)plat::ShowMessage(plat::Format(step.form, a1, a2, s), step.title);
            failed = true;
        }
    }
    SetPotential2(0.0f);
    SetCurrent2Gains(0, 0, 0);
    plat::SleepMs(10);
    SendCommand(frame::CellOff);
    plat::SleepMs(10);
    m_iChannelCode = 0;
    SendCommand(frame::SelectReading);
    // The normal cursor returns before the closing message waits for the user.
    waiting.Restore();
    if (!failed)
        (void)plat::ShowMessage("Channel 2 sens and gain test successful.", "CH 2 Test");
}

// Reads a 26-byte identity reply: 16 bytes of serial number, two of firmware version, six date
// digits and the hardware version at index 24. The model shown is the number from the panel's own
// field, not from the reply.
void CTest19F::OnFindModel()
{
    if (!SendCommand(frame::QueryIdentity)) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    int b[26];
    for (int& x : b)
        x = m_link.ReadByteTimeout(100);
    std::string serial;
    // Bytes outside the printable range become blanks, which keeps a zero byte from cutting the
    // text short at c_str().
    for (int k = 0; k < 16; ++k)
        serial += b[k] >= 32 && b[k] < 127 ? static_cast<char>(b[k]) : ' ';
    // The high byte comes first and the number is the version times 100: bytes 4 and 210 give
    // 1234, shown as 12.34.
    const int rom = (b[16] & 0xFF) * 256 + (b[17] & 0xFF);
    (void)plat::ShowMessage(plat::Format("Model: %d\nSerial: %s\nHardware version: %d\nFirmware version: %.2f\n"
                                         "Revision date: 20%d%d-%d%d-%d%d",
                                         m_iInstrumentModel,
                                         serial.c_str(),
                                         b[24] & 0xFF,
                                         rom / 100.0,
                                         b[18],
                                         b[19],
                                         b[20],
                                         b[21],
                                         b[22],
                                         b[23]),
                            "Inform");
    g_calibration.m_fDacOffsetFactor = 1.0f;
    ReadDacCalibration();
    UpdateData(false);
}

void CTest19F::OnModelKillFocus()
{
    g_calibration.m_fAdcOffset10V[0] = 0.0f;
    // Another model may hold other calibration values, so the next reading, range change or
    // channel 2 test fetches them again. This also happens when the field is left without a
    // change.
    m_iCalibrationRead = 0;
    const int m = m_iInstrumentModel;
    // Models 2000 to 2099 and 4401 to 5399 count as having a second channel; 4400 does not.
    m_iSecondChannel = InModels(m, 2000, 2099) || InModels(m, 4401, 5399) ? 1 : 0;
    const int second = m_iSecondChannel;
    UpdateModelCapabilities();
    // Puts back the choice made from the model number, in case UpdateModelCapabilities set the
    // flag differently.
    m_iSecondChannel = second;
}

void CTest19F::OnSetComPort()
{
    // The link state is cleared before the port number changes, since it described the old port.
    // List entry 2 becomes port 3, the reverse of the step in OnInitDialog. The message appears
    // when the new port opens.
    g_iLinkOk = 0;
    g_iComPort = m_iPortSel + 1;
    CComLink opener;
    if (opener.OpenPort())
        (void)plat::ShowMessage("Serial port change successful.", "Inform");
}
