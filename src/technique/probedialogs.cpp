// The scanning-probe dialogs: their controls in tab order, the exchange in the order of
// validation with the bounds of each family, and the two sensitivity lists.
#include "technique/probedialogs.h"

#include "technique/techdialog.h"

using namespace techdlg;

namespace {

// Builds the scanning-probe parameter dialogs on a common base that adds the shared pulse, motor
// and tilt controls and fills the two sensitivity lists. Values take one path: the constructor
// creates the controls, OnInitDialog fills the lists from the stored indexes, and DoDataExchange
// moves values between controls and members within bounds. Imaging, approach and scan curves exist
// in two forms chosen by family57, kept in m_b57; the constructor and the exchange have to branch
// alike, since some controls exist in one form alone. The conditioning, interrogation and constant
// current dialogs have a single form.
constexpr const char* kProbeGroup = "Probe Electrode";
constexpr const char* kSubstrateGroup = "Substrate Electrode";
constexpr const char* kPulseGroup = "Probe E Pulse before Sampling";
constexpr const char* kConstantCurrentGroup = "Constant Current Mode";
constexpr const char* kMotorGroup = "Motor Selection";
constexpr const char* kImpedanceGroup = "Impedance mode";
constexpr const char* kStopGroup = "Probe Stop at Current Level";
constexpr const char* kSens = "Sensitivity (A/V)";

} // namespace

// The imaging, approach and scan constructors use this group alike, but the limits are set in
// their own exchanges: pulse durations go to 500 s in CSecmFamily and to 10 s in CPacFamily and
// CPxcFamily.
void CProbeDialog::AddPulseGroup()
{
    BeginGroup(kPulseGroup);
    AddCheck(IDC_PROBE_PULSE_ON, "E1 Pulse On");
    AddEdit(IDC_PROBE_PULSE_E, "Pulse E (V)");
    AddEdit(IDC_PROBE_PULSE_TIME, "Pulse Duration (s)");
    AddEdit(IDC_PROBE_PULSE_E2, "Pulse 2 E (V)");
    AddEdit(IDC_PROBE_PULSE_TIME2, "Pulse 2 Duration (s)");
    AddEdit(IDC_PROBE_PULSE_DELAY, "Delay time (s)");
    EndGroup();
}

// The motor index depends on withAuto. With it, 0 is Auto, 1 Stepper and 2 Piezo; without it,
// Stepper is 0 and Piezo 1. CPacFamily passes false and the other callers true, so an m_iMotor
// value can't be carried from one to the other unchanged.
void CProbeDialog::AddMotorGroup(bool withAuto)
{
    BeginGroup(kMotorGroup);
    if (withAuto)
        AddRadios(IDC_MOTOR_FIRST, { "Auto", "Stepper", "Piezo" });
    else
        AddRadios(IDC_MOTOR_FIRST, { "Stepper", "Piezo" });
    EndGroup();
}

// CSecmFamily and CPxcFamily add these edits under family57 only, and their exchanges then hold
// both ratios to -0.2 to 0.2.
void CProbeDialog::AddTilts()
{
    AddEdit(IDC_X_TILT, "X Tilt Ratio: ");
    AddEdit(IDC_Y_TILT, "Y Tilt Ratio: ");
}

// Ids and indexes go in pairs, probe first. Both electrodes draw on the same kind of list, and the
// derived OnInitDialog methods call this after the base one.
void CProbeDialog::FillSensitivities(int probeId, int probeIndex, int substrateId, int substrateIndex)
{
    FillList(*this, probeId, TechList::Sensitivity, probeIndex);
    FillList(*this, substrateId, TechList::Sensitivity, substrateIndex);
}

// ---- SECM imaging ------------------------------------------------------------------------------

CSecmFamily::CSecmFamily(int id, bool family57)
    : CProbeDialog(id, "Scanning Electrochemical Microscope Parameters")
    , m_b57(family57)
{
    BeginGroup(kProbeGroup);
    AddEdit(IDC_PROBE_E, "Probe E (V)");
    AddEdit(IDC_QUIET_TIME, "Quiet Time (s)");
    AddCombo(IDC_SENSITIVITY, kSens);
    EndGroup();
    BeginGroup("SECM Mode");
    // The choice shifts the meaning of m_iMode: Impedance is 3 with family57 and 2 without, where
    // Constant Current is absent. Code reading the index needs to know the family.
    if (family57)
        AddRadios(IDC_PROBE_MODE, { "Amperometry", "Potentiometry", "Constant Current", "Impedance" });
    else
        AddRadios(IDC_PROBE_MODE, { "Amperometry", "Potentiometry", "Impedance" });
    EndGroup();
    BeginGroup(kImpedanceGroup);
    AddEdit(IDC_AMPLITUDE, "Amplitude (V)");
    AddEdit(IDC_FREQUENCY, "Frequency (Hz)");
    AddCheck(IDC_PROBE_AUTO_SENS, "AutoSens");
    AddCheck(IDC_BIAS_DC, "Bias DC Current");
    EndGroup();
    AddPulseGroup();
    // These controls exist for family57 alone. DoDataExchange returns before their fields when
    // m_b57 is false, so a control moved across this condition has to move there too.
    if (family57) {
        BeginGroup(kConstantCurrentGroup);
        AddEdit(IDC_CONSTANT_CURRENT, "Constant Current (A)");
        AddEdit(IDC_TOLERANCE, "Tolerance (%)");
        AddEdit(IDC_MAX_Z_INCR, "Max Z Incr (um)");
        EndGroup();
        AddMotorGroup(true);
    }
    BeginGroup("Probe Travel");
    AddEdit(IDC_X_DISTANCE, "X Distance (um)");
    AddEdit(IDC_Y_DISTANCE, "Y Distance (um)");
    AddEdit(IDC_INCR_DIST, "Incr. Dist. (um)");
    AddEdit(IDC_INCR_TIME, "Incr. Time (s)");
    EndGroup();
    BeginGroup(kSubstrateGroup);
    AddEdit(IDC_SUBSTRATE_E, "Substrate E (V)");
    AddCombo(IDC_SENSITIVITY2, kSens);
    AddCheck(IDC_E2_ON, "E On");
    AddCheck(IDC_PROBE_I2_ON, "i2 &On");
    EndGroup();
    BeginGroup("Long Travel Direction");
    AddRadios(IDC_LONG_X, { "X Axis as Long Direction", "Y Axis as Long Direction" });
    EndGroup();
    AddCheck(IDC_RETURN_ORIGIN, "Return to Origin after Run");
    if (family57) {
        AddTilts();
        // The speed entries are fixed text, so OnInitDialog just selects one of them; index 0 is
        // 3x and index 2 is 1x.
        AddCombo(IDC_REV_SPEED, "Imaging Rev Scan Speed: ").Entries({ "3x", "2x", "1x", "0.5X" });
    }
    AddOkCancel();
}

// Exchanges the fields that both families check first, then splits. The two halves repeat the
// pulse, impedance and mode fields in a different order, so a changed limit on, say, the pulse
// duration has to be made in both.
void CSecmFamily::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_INCR_DIST, m_fIncrDist, 0.0001f, 100.f);
    dx.Float(IDC_INCR_TIME, m_fIncrTime, 0.002f, 60.f);
    dx.Float(IDC_PROBE_E, m_fProbeE, -10.f, 10.f);
    dx.Float(IDC_SUBSTRATE_E, m_fSubstrateE, -10.f, 10.f);
    dx.Float(IDC_X_DISTANCE, m_fXDist, -50000.f, 2550000.f);
    dx.Float(IDC_Y_DISTANCE, m_fYDist, -50000.f, 50000.f);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Float(IDC_QUIET_TIME, m_fQuietTime, 1.f, 100000.f);
    dx.Check(IDC_RETURN_ORIGIN, m_bReturnToOrigin);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    if (!m_b57) {
        dx.Check(IDC_PROBE_I2_ON, m_bI2On);
        dx.Radio(IDC_LONG_X, m_iLongAxis);
        dx.Radio(IDC_PROBE_MODE, m_iMode);
        dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.0001f, 0.7f);
        // Starts at 1000 Hz, while the family57 half starts at 1 Hz: 500 Hz is within bounds there
        // and outside them here.
        dx.Float(IDC_FREQUENCY, m_fFrequency, 1000.f, 1000000.f);
        dx.Check(IDC_PROBE_AUTO_SENS, m_bAutoSens);
        dx.Check(IDC_BIAS_DC, m_bBiasDc);
        dx.Check(IDC_PROBE_PULSE_ON, m_bPulseOn);
        dx.Float(IDC_PROBE_PULSE_E, m_fPulseE, -10.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_TIME, m_fPulseTime, 0.f, 500.f);
        dx.Float(IDC_PROBE_PULSE_E2, m_fPulseE2, -10.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_TIME2, m_fPulseTime2, 0.f, 500.f);
        dx.Float(IDC_PROBE_PULSE_DELAY, m_fDelay, 0.001f, 500.f);
        return;
    }
    dx.Float(IDC_TOLERANCE, m_fTolerance, 0.01f, 5.f);
    dx.Check(IDC_PROBE_I2_ON, m_bI2On);
    dx.Radio(IDC_LONG_X, m_iLongAxis);
    dx.Radio(IDC_MOTOR_FIRST, m_iMotor);
    dx.Float(IDC_MAX_Z_INCR, m_fMaxZIncr, 0.0001f, 10.f);
    // The range is 5 pA to 1 uA, with a top a hundred times that of CPxcFamily and CZccc22C: 50 nA
    // fits here and not in those two.
    dx.Float(IDC_CONSTANT_CURRENT, m_fCurrent, 0.000000000005f, 0.000001f);
    dx.Check(IDC_PROBE_AUTO_SENS, m_bAutoSens);
    dx.Check(IDC_BIAS_DC, m_bBiasDc);
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.0001f, 0.7f);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 1.f, 1000000.f);
    dx.Radio(IDC_PROBE_MODE, m_iMode);
    dx.Check(IDC_PROBE_PULSE_ON, m_bPulseOn);
    dx.Float(IDC_PROBE_PULSE_E, m_fPulseE, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_E2, m_fPulseE2, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_TIME, m_fPulseTime, 0.f, 500.f);
    dx.Float(IDC_PROBE_PULSE_TIME2, m_fPulseTime2, 0.f, 500.f);
    dx.Float(IDC_PROBE_PULSE_DELAY, m_fDelay, 0.001f, 500.f);
    dx.Float(IDC_X_TILT, m_fXTilt, -0.2f, 0.2f);
    dx.Float(IDC_Y_TILT, m_fYTilt, -0.2f, 0.2f);
    dx.ListIndex(IDC_REV_SPEED, m_iRevSpeed);
}

bool CSecmFamily::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivities(IDC_SENSITIVITY, m_iSensIndex, IDC_SENSITIVITY2, m_iSensIndex2);
    // The speed list is there for family57 alone, and FillSensitivities does not cover it.
    if (m_b57)
        SetCurSel(IDC_REV_SPEED, m_iRevSpeed);
    return true;
}

// ---- Probe approach curve ----------------------------------------------------------------------

CPacFamily::CPacFamily(int id, bool family57)
    : CProbeDialog(id, "Probe Approach Curve Parameters")
    , m_b57(family57)
{
    BeginGroup(kProbeGroup);
    AddEdit(IDC_PROBE_E, "Probe &E (V)");
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    EndGroup();
    AddPulseGroup();
    BeginGroup("Approach Speed");
    AddRadios(IDC_SPEED_NORMAL, { "Normal", "Fast" });
    EndGroup();
    // The edits sit beside their buttons, which name them.
    BeginGroup(kStopGroup);
    // Index 0 stops at a ratio and 1 at an absolute current. CPxcFamily reuses the id with other
    // texts, where 0 means no stop.
    AddRadios(IDC_STOP_RATIO, { "Ratio (%) ..........", "Absolute (A) ...." });
    AddEdit(IDC_RATIO, "").Beside(IDC_STOP_RATIO);
    AddEdit(IDC_ABS_CURRENT, "").Beside(IDC_STOP_RATIO + 1);
    EndGroup();
    BeginGroup(kSubstrateGroup);
    AddEdit(IDC_SUBSTRATE_E, "S&ubstrate E (V)");
    AddCombo(IDC_SENSITIVITY2, "Sensiti&vity (A/V)");
    AddCheck(IDC_E2_ON, "E2 O&n");
    AddCheck(IDC_PROBE_I2_ON, "i2 &On");
    EndGroup();
    // The approach's own fields stand right of the groups.
    AddEdit(IDC_MAX_INCR, "Max. &Incr (um)").NewColumn();
    AddEdit(IDC_WITHDRAW, "&Withdraw Distance (um)");
    AddEdit(IDC_INCR_TIME, "Incr &Time (s)");
    AddEdit(IDC_QUIET_TIME, "&Quiet Time (s)");
    if (family57)
        AddMotorGroup(false);
    AddOkCancel();
}

// Both families share this one sequence; the motor alone depends on m_b57 and comes last. Ratio
// and absolute current are both exchanged whichever stop mode is chosen, so the one not in use has
// to be within its bounds as well.
void CPacFamily::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Float(IDC_RATIO, m_fRatio, 1.f, 1000.f);
    dx.Float(IDC_MAX_INCR, m_fMaxIncr, 0.0001f, 10.f);
    dx.Float(IDC_PROBE_E, m_fProbeE, -10.f, 10.f);
    dx.Float(IDC_SUBSTRATE_E, m_fSubstrateE, -10.f, 10.f);
    dx.Check(IDC_PROBE_PULSE_ON, m_bPulseOn);
    dx.Float(IDC_PROBE_PULSE_E, m_fPulseE, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_E2, m_fPulseE2, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_TIME, m_fPulseTime, 0.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_TIME2, m_fPulseTime2, 0.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_DELAY, m_fDelay, 0.001f, 50.f);
    dx.Float(IDC_QUIET_TIME, m_fQuietTime, 1.f, 100000.f);
    dx.Float(IDC_WITHDRAW, m_fWithdraw, 0.f, 10000.f);
    dx.Check(IDC_PROBE_I2_ON, m_bI2On);
    dx.Float(IDC_ABS_CURRENT, m_fAbsCurrent, 0.f, 0.01f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Radio(IDC_STOP_RATIO, m_iStopMode);
    dx.Float(IDC_INCR_TIME, m_fIncrTime, 0.001f, 0.2f);
    dx.Radio(IDC_SPEED_NORMAL, m_iSpeed);
    // The constructor adds the motor radios under the same condition; exchanging them without it
    // would address buttons that don't exist.
    if (m_b57)
        dx.Radio(IDC_MOTOR_FIRST, m_iMotor);
}

bool CPacFamily::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivities(IDC_SENSITIVITY, m_iSensIndex, IDC_SENSITIVITY2, m_iSensIndex2);
    return true;
}

// ---- Probe scan curve --------------------------------------------------------------------------

CPxcFamily::CPxcFamily(int id, bool family57)
    : CProbeDialog(id, "Probe Scan Curve Parameters")
    , m_b57(family57)
{
    BeginGroup(kProbeGroup);
    AddEdit(IDC_PROBE_E, "Probe &E (V)");
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    EndGroup();
    BeginGroup("Mode");
    // Index 2 is Constant Current with family57 and Impedance without; the fifth mode, Constant
    // Impedance, and the impedance edit below exist for family57 alone.
    if (family57) {
        AddRadios(IDC_PROBE_MODE,
                  { "Amperometry", "Potentiometry", "Constant Current", "Impedance", "Constant Impedance" });
    } else {
        AddRadios(IDC_PROBE_MODE, { "Amperometry", "Potentiometry", "Impedance" });
    }
    EndGroup();
    BeginGroup(kImpedanceGroup);
    AddEdit(IDC_AMPLITUDE, "Amplitude (V)");
    AddEdit(IDC_FREQUENCY, "Frequency (Hz)");
    if (family57)
        AddEdit(IDC_IMPEDANCE, "Impedance (ohm)");
    AddCheck(IDC_PROBE_AUTO_SENS, "AutoSens");
    AddCheck(IDC_BIAS_DC, "Bias DC Current");
    EndGroup();
    AddPulseGroup();
    if (family57) {
        AddMotorGroup(true);
        BeginGroup(kConstantCurrentGroup);
        AddEdit(IDC_CONSTANT_CURRENT, "Constant Current (A)");
        AddEdit(IDC_TOLERANCE, "Tolerance (%)");
        AddEdit(IDC_MAX_Z_INCR, "Max Z Incr (um)");
        EndGroup();
    }
    BeginGroup("Scan Direction");
    AddRadios(IDC_SCAN_X, { "X", "Y", "Z" });
    EndGroup();
    BeginGroup(kSubstrateGroup);
    AddEdit(IDC_SUBSTRATE_E, "S&ubstrate E (V)");
    AddCombo(IDC_SENSITIVITY2, "Sensiti&vity (A/V)");
    AddCheck(IDC_E2_ON, "E2 O&n");
    AddCheck(IDC_PROBE_I2_ON, "i2 &On");
    EndGroup();
    BeginGroup(kStopGroup);
    // The two edits below give a lower and an upper current for index 1. They have their own ids
    // and members, apart from the ratio and current edits of the approach dialog.
    AddRadios(IDC_STOP_RATIO, { "No", "Absolute (A)" });
    AddEdit(IDC_CURRENT_BELOW, "<");
    AddEdit(IDC_CURRENT_ABOVE, ">");
    EndGroup();
    // This edit has the X distance id whatever the scan direction is, and its value goes to
    // m_fTravel; the axis is held apart in m_iScanAxis.
    AddEdit(IDC_X_DISTANCE, "&Travel Distance (um)");
    AddEdit(IDC_INCR_DIST, "&Incr. Dist. (um)");
    AddEdit(IDC_INCR_TIME, "Incr &Time (s)");
    AddEdit(IDC_QUIET_TIME, "&Quiet Time (s)");
    if (family57)
        AddTilts();
    AddOkCancel();
}

// After three common fields the two halves are complete sequences of their own, so a field that
// both families have must be kept in both.
void CPxcFamily::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_PROBE_E, m_fProbeE, -10.f, 10.f);
    // Quiet time takes the bounds of the shared constant, as in CZccc22C; the imaging and approach
    // dialogs spell out 1 to 100000 s instead.
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_SUBSTRATE_E, m_fSubstrateE, -10.f, 10.f);
    if (!m_b57) {
        dx.Check(IDC_E2_ON, m_bE2On);
        dx.Check(IDC_PROBE_PULSE_ON, m_bPulseOn);
        dx.Float(IDC_PROBE_PULSE_E, m_fPulseE, -10.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_TIME, m_fPulseTime, 0.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_E2, m_fPulseE2, -10.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_TIME2, m_fPulseTime2, 0.f, 10.f);
        dx.Float(IDC_PROBE_PULSE_DELAY, m_fDelay, 0.1f, 50.f);
        dx.Float(IDC_X_DISTANCE, m_fTravel, -50000.f, 50000.f);
        dx.Float(IDC_INCR_TIME, m_fIncrTime, 0.002f, 60.f);
        dx.Float(IDC_INCR_DIST, m_fIncrDist, 0.001f, 100.f);
        dx.Check(IDC_PROBE_I2_ON, m_bI2On);
        dx.Float(IDC_CURRENT_BELOW, m_fCurrentBelow, 0.f, 0.01f);
        dx.Float(IDC_CURRENT_ABOVE, m_fCurrentAbove, 0.f, 0.01f);
        dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
        dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
        dx.Radio(IDC_STOP_RATIO, m_iStopMode);
        dx.Radio(IDC_SCAN_X, m_iScanAxis);
        dx.Radio(IDC_PROBE_MODE, m_iMode);
        dx.Check(IDC_PROBE_AUTO_SENS, m_bAutoSens);
        // The low ends differ between the halves: frequency starts at 1 Hz here and at 1000 Hz
        // under family57, while amplitude starts at 0.0001 V here and at 0.00001 V there. An entry
        // of 100 Hz is thus within bounds in this half and outside them in the other.
        dx.Float(IDC_FREQUENCY, m_fFrequency, 1.f, 1000000.f);
        dx.Check(IDC_BIAS_DC, m_bBiasDc);
        dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.0001f, 0.7f);
        return;
    }
    dx.Check(IDC_PROBE_PULSE_ON, m_bPulseOn);
    dx.Float(IDC_PROBE_PULSE_E, m_fPulseE, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_E2, m_fPulseE2, -10.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_TIME, m_fPulseTime, 0.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_TIME2, m_fPulseTime2, 0.f, 10.f);
    dx.Float(IDC_PROBE_PULSE_DELAY, m_fDelay, 0.1f, 50.f);
    dx.Float(IDC_X_DISTANCE, m_fTravel, -50000.f, 50000.f);
    dx.Float(IDC_INCR_TIME, m_fIncrTime, 0.002f, 60.f);
    dx.Float(IDC_INCR_DIST, m_fIncrDist, 0.001f, 100.f);
    dx.Float(IDC_CURRENT_BELOW, m_fCurrentBelow, 0.f, 0.01f);
    dx.Float(IDC_CURRENT_ABOVE, m_fCurrentAbove, 0.f, 0.01f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Radio(IDC_MOTOR_FIRST, m_iMotor);
    dx.Radio(IDC_STOP_RATIO, m_iStopMode);
    dx.Radio(IDC_SCAN_X, m_iScanAxis);
    dx.Float(IDC_TOLERANCE, m_fTolerance, 0.01f, 5.f);
    dx.Float(IDC_MAX_Z_INCR, m_fMaxZIncr, 0.0001f, 10.f);
    dx.Float(IDC_CONSTANT_CURRENT, m_fCurrent, 0.000000000005f, 0.00000001f);
    dx.Check(IDC_PROBE_AUTO_SENS, m_bAutoSens);
    dx.Check(IDC_BIAS_DC, m_bBiasDc);
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.00001f, 0.7f);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 1000.f, 1000000.f);
    // Exchanged whatever the mode, so the value has to lie in 1000 to 1000000 ohm even when
    // Constant Impedance isn't chosen.
    dx.Float(IDC_IMPEDANCE, m_fImpedance, 1000.f, 1000000.f);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_PROBE_I2_ON, m_bI2On);
    dx.Radio(IDC_PROBE_MODE, m_iMode);
    dx.Float(IDC_X_TILT, m_fXTilt, -0.2f, 0.2f);
    dx.Float(IDC_Y_TILT, m_fYTilt, -0.2f, 0.2f);
}

bool CPxcFamily::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivities(IDC_SENSITIVITY, m_iSensIndex, IDC_SENSITIVITY2, m_iSensIndex2);
    return true;
}

// ---- Surface patterned conditioning ------------------------------------------------------------

CSpc22C::CSpc22C()
    : CProbeDialog(IDD, "Surface Patterned Conditioning Parameters")
{
    // Each electrode gets two potentials, while the two hold times stand in the probe group alone.
    BeginGroup(kProbeGroup);
    AddEdit(IDC_PROBE_E, "Probe E1 (V)");
    AddEdit(IDC_PROBE_E2, "Probe E2 (V)");
    AddEdit(IDC_HOLD_TIME1, "Hold Time 1 (s)");
    AddEdit(IDC_HOLD_TIME2, "Hold Time 2 (s)");
    AddCombo(IDC_SENSITIVITY, kSens);
    EndGroup();
    BeginGroup(kSubstrateGroup);
    AddEdit(IDC_SUBSTRATE_E, "Substrate E1 (V)");
    AddEdit(IDC_SUBSTRATE_E2, "Substrate E2 (V)");
    AddCombo(IDC_SENSITIVITY2, kSens);
    AddCheck(IDC_E2_ON, "E On");
    EndGroup();
    // This button ends the dialog as well: its handler sets m_bCreatePattern and goes through
    // OnOK, so the other fields are exchanged and checked too.
    AddButton(IDC_CREATE_PATTERN, "Create New Pattern");
    AddCheck(IDC_RETURN_ORIGIN, "Return to Origin after Run");
    AddMotorGroup(true);
    BeginGroup("Probe Travel");
    AddEdit(IDC_X_DISTANCE, "X Distance (um)");
    AddEdit(IDC_Y_DISTANCE, "Y Distance (um)");
    AddEdit(IDC_INCR_DIST, "Incr. Dist. (um)");
    EndGroup();
    BeginGroup("Long Travel Direction");
    AddRadios(IDC_LONG_X, { "X Axis as Long Direction", "Y Axis as Long Direction" });
    EndGroup();
    AddOkCancel();
    OnClicked(IDC_CREATE_PATTERN, &CSpc22C::OnCreateNewPattern);
}

void CSpc22C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_RETURN_ORIGIN, m_bReturnToOrigin);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Float(IDC_INCR_DIST, m_fIncrDist, 0.0001f, 100.f);
    dx.Float(IDC_SUBSTRATE_E, m_fSubstrateE, -10.f, 10.f);
    dx.Float(IDC_SUBSTRATE_E2, m_fSubstrateE2, -10.f, 10.f);
    dx.Float(IDC_X_DISTANCE, m_fXDist, -50000.f, 50000.f);
    dx.Float(IDC_Y_DISTANCE, m_fYDist, -50000.f, 50000.f);
    dx.Float(IDC_PROBE_E, m_fProbeE, -10.f, 10.f);
    dx.Float(IDC_PROBE_E2, m_fProbeE2, -10.f, 10.f);
    dx.Float(IDC_HOLD_TIME1, m_fHoldTime, 0.f, 4000.f);
    dx.Float(IDC_HOLD_TIME2, m_fHoldTime2, 0.f, 4000.f);
    dx.Radio(IDC_LONG_X, m_iLongAxis);
    dx.Radio(IDC_MOTOR_FIRST, m_iMotor);
}

bool CSpc22C::OnInitDialog()
{
    // Cleared on each opening, so that an object shown a second time doesn't still report a
    // pattern request from the first. A caller has to read it after the dialog has closed.
    m_bCreatePattern = 0;
    Dialog::OnInitDialog();
    FillSensitivities(IDC_SENSITIVITY, m_iSensIndex, IDC_SENSITIVITY2, m_iSensIndex2);
    return true;
}

void CSpc22C::OnCreateNewPattern()
{
    // Ends as OK does; a refused field keeps the dialog open with the flag already set.
    m_bCreatePattern = 1;
    OnOK();
}

// ---- Surface interrogation SECM ----------------------------------------------------------------

CSisecm::CSisecm()
    : CProbeDialog(IDD, "Surface Interrogation SECM Parameters")
{
    // The substrate's and the probe's groups in two columns, the action between runs right of
    // them.
    const char* const groups[2] = { "Substrate Electrode ", kProbeGroup };
    // One pass per electrode: k = 0 lays out the substrate with the base ids, k = 1 the probe with
    // the same ids plus IDC_SI_PROBE. The offset has to be larger than the span of the base ids,
    // or the two blocks would share ids.
    for (int k = 0; k < 2; ++k) {
        const int o = k * IDC_SI_PROBE;
        // The handle is kept so that the second pass can open a new column, which puts the probe
        // group beside the substrate group.
        auto group = BeginGroup(groups[k]);
        if (k > 0)
            group.NewColumn();
        AddEdit(IDC_SI_INIT_E + o, "&Init E (V)");
        AddEdit(IDC_SI_FINAL_E + o, "Final E (V)");
        AddEdit(IDC_SI_SEGMENTS + o, "Se&gments");
        AddEdit(IDC_SI_QUIET + o, "&Quiet Time (sec)");
        AddCombo(IDC_SI_SENS + o, "&Sensitivity (A/V)");
        AddNote("Sweep:");
        AddEdit(IDC_SI_RATE + o, "Scan &Rate (V/s)");
        AddEdit(IDC_SI_SAMPLE_V + o, "Sa&mple Interval (V)");
        AddNote("Step:");
        AddEdit(IDC_SI_PULSE_WIDTH + o, "Pulse Width (s)");
        AddEdit(IDC_SI_SAMPLE_S + o, "Sample Interval (s)");
        // Sweep is 0 and Step is 1, chosen for each electrode on its own. The edits of both kinds
        // stay in the group, and DoDataExchange covers them whichever mode is set.
        AddRadios(IDC_SI_MODE + o, { "Sweep", "Step" });
        EndGroup();
    }
    // The edits sit beside the "Delay" and "OCP" buttons, which name them.
    BeginGroup("Action between Two Runs").NewColumn();
    AddRadios(IDC_SI_ACTION, { "Delay", "Manual", "OCP" });
    AddEdit(IDC_SI_DELAY, "").Beside(IDC_SI_ACTION);
    // OCP is the third button, hence the 2; Manual between them takes no value.
    AddEdit(IDC_SI_OCP, "").Beside(IDC_SI_ACTION + 2);
    EndGroup();
    AddOkCancel();
}

void CSisecm::DoDataExchange(plat::DataExchange& dx)
{
    // Slot 0 of the member arrays is the substrate and slot 1 the probe, matching k in the
    // constructor: the probe's scan rate is at IDC_SI_RATE + p and goes with m_afRate[1].
    constexpr int p = IDC_SI_PROBE;
    dx.ListIndex(IDC_SI_SENS, m_aiSens[0]);
    dx.ListIndex(IDC_SI_SENS + p, m_aiSens[1]);
    dx.Int(IDC_SI_SEGMENTS, m_aiSegments[0], 1, 100);
    dx.Float(IDC_SI_FINAL_E, m_afFinalE[0], -10.f, 10.f);
    dx.Float(IDC_SI_FINAL_E + p, m_afFinalE[1], -10.f, 10.f);
    dx.Float(IDC_SI_INIT_E, m_afInitE[0], -10.f, 10.f);
    dx.Float(IDC_SI_INIT_E + p, m_afInitE[1], -10.f, 10.f);
    dx.Float(IDC_SI_QUIET, m_afQuietTime[0], 0.f, 50000.f);
    dx.Float(IDC_SI_QUIET + p, m_afQuietTime[1], -10.f, 10.f);
    dx.Float(IDC_SI_SAMPLE_V, m_afSampleV[0], 0.001f, 0.02f);
    dx.Float(IDC_SI_SAMPLE_V + p, m_afSampleV[1], 0.001f, 0.02f);
    // The rate runs from 1 uV/s to 3 V/s. With the smallest sample interval of 0.001 V, the
    // fastest sweep means 3000 samples a second.
    dx.Float(IDC_SI_RATE, m_afRate[0], 0.000001f, 3.f);
    dx.Float(IDC_SI_RATE + p, m_afRate[1], 0.000001f, 3.f);
    dx.Int(IDC_SI_SEGMENTS + p, m_aiSegments[1], 1, 100);
    dx.Float(IDC_SI_PULSE_WIDTH, m_afPulseWidth[0], 0.01f, 1000.f);
    dx.Float(IDC_SI_PULSE_WIDTH + p, m_afPulseWidth[1], 0.01f, 1000.f);
    dx.Float(IDC_SI_SAMPLE_S, m_afSampleS[0], 0.0005f, 10.f);
    dx.Float(IDC_SI_SAMPLE_S + p, m_afSampleS[1], 0.0005f, 10.f);
    // Delay and OCP are exchanged for any of the three actions, so the delay has to lie in 0 to
    // 10000 s even with Manual chosen.
    dx.Float(IDC_SI_DELAY, m_fDelay, 0.f, 10000.f);
    dx.Float(IDC_SI_OCP, m_fOcp, -10.f, 10.f);
    dx.Radio(IDC_SI_MODE, m_aiMode[0]);
    dx.Radio(IDC_SI_MODE + p, m_aiMode[1]);
    dx.Radio(IDC_SI_ACTION, m_iAction);
}

bool CSisecm::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The probe comes first in FillSensitivities although it is slot 1, so id and slot must be
    // swapped together; mixing them would apply the probe's index to the substrate list.
    FillSensitivities(IDC_SI_SENS + IDC_SI_PROBE, m_aiSens[1], IDC_SI_SENS, m_aiSens[0]);
    return true;
}

// ---- Z-probe constant current control ----------------------------------------------------------

CZccc22C::CZccc22C()
    : CProbeDialog(IDD, "Z Probe Constant Current Control Parameters")
{
    BeginGroup(kProbeGroup);
    AddEdit(IDC_PROBE_E, "Probe &E (V)");
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    EndGroup();
    BeginGroup(kSubstrateGroup);
    AddEdit(IDC_SUBSTRATE_E, "S&ubstrate E (V)");
    AddCombo(IDC_SENSITIVITY2, "Sensiti&vity (A/V)");
    AddCheck(IDC_E2_ON, "E2 O&n");
    EndGroup();
    BeginGroup(kConstantCurrentGroup);
    AddEdit(IDC_CONSTANT_CURRENT, "Constant Current (A)");
    AddEdit(IDC_MAX_Z_INCR, "Max Z Incr (um)");
    EndGroup();
    BeginGroup("Substrate Property");
    AddRadios(IDC_MATERIAL_INSULATOR, { "Insulator", "Conductor" });
    EndGroup();
    // The timing stands right of the groups.
    AddEdit(IDC_SAMPLE_INTERVAL, "S&ample Interval (sec)").NewColumn();
    AddEdit(IDC_RUN_TIME, "Run &Time (sec)");
    AddEdit(IDC_QUIET_TIME, "&Quiet Time (sec)");
    AddOkCancel();
}

void CZccc22C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_PROBE_E, m_fProbeE, -10.f, 10.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_SUBSTRATE_E, m_fSubstrateE, -10.f, 10.f);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Float(IDC_MAX_Z_INCR, m_fMaxZIncr, 0.0001f, 10.f);
    // The limits of 5 pA to 10 nA equal those of the family57 scan dialog, so 2 nA fits both.
    dx.Float(IDC_CONSTANT_CURRENT, m_fCurrent, 0.000000000005f, 0.00000001f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.016666f, 1.f);
    // At the bounds, 5000 s with an interval of 0.016666 s gives about 300000 samples, and 5 s
    // with 1 s gives 5. The run is thus at least five intervals long.
    dx.Float(IDC_RUN_TIME, m_fRunTime, 5.f, 5000.f);
    dx.Radio(IDC_MATERIAL_INSULATOR, m_iMaterial);
}

bool CZccc22C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivities(IDC_SENSITIVITY, m_iSensIndex, IDC_SENSITIVITY2, m_iSensIndex2);
    return true;
}
