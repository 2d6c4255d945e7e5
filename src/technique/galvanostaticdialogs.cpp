/*
 * Builds ten parameter dialogs, each for one measurement technique, and moves their values between
 * the controls and the public members of the dialog class. Each constructor creates the controls
 * in code, and DoDataExchange then ties the same control ids to members, with the permitted range
 * of the numeric fields. Dialogs with a combo box also override OnInitDialog, because the
 * constructor adds the combo without entries. A control added in a constructor therefore needs a
 * matching exchange line, and a list index needs its list filled as well. The dialogs share ids
 * but no data, so one id can mean different things in two of them.
 */
#include "technique/galvanostaticdialogs.h"

#include "platform/numtext.h"
#include "technique/techdialog.h"

using namespace techdlg;

namespace {

// Captions used by several dialogs below. The ampersand marks the access key, so a new caption in
// one of those dialogs should avoid the letters taken here.
constexpr const char* kHighLimit = "&High E Limit (V)";
constexpr const char* kLowLimit = "&Low E Limit (V)";
constexpr const char* kStorageInterval = "&Data Storage Intvl (sec)";

} // namespace

// ---- Chronopotentiometry -----------------------------------------------------------------------

CCp22C::CCp22C()
    : Dialog(IDD, "Chronopotentiometry Parameters")
{
    AddEdit(IDC_SEGMENTS, "&Number of Segments");
    AddEdit(IDC_HIGH_E, kHighLimit);
    AddEdit(IDC_LOW_E, kLowLimit);
    // IDC_CURRENT is the cathodic and IDC_CURRENT2 the anodic current here and in CGitt; CCpcr22C
    // uses the same two ids for the initial and final current.
    AddEdit(IDC_CURRENT, "&Cathodic Current (A)");
    AddEdit(IDC_CURRENT2, "&Anodic Current (A)");
    AddEdit(IDC_SAMPLE_INTERVAL, kStorageInterval);
    AddEdit(IDC_CATHODIC_TIME, "Cathodic &Time (sec)");
    AddEdit(IDC_ANODIC_TIME, "Anodic Ti&me (sec)");
    AddCombo(IDC_POLARITY, "&Initial Polarity");
    BeginGroup("Current Switching Priority");
    // Only the first button's id is given. The header numbers the group's ids consecutively (1754,
    // 1755), and they have to stay so for the group to work as one choice.
    AddRadios(IDC_PRIORITY_POTENTIAL, { "&Potential", "Tim&e" });
    EndGroup();
    AddEdit(IDC_HIGH_HOLD, "High E Hold Time (sec)");
    AddEdit(IDC_LOW_HOLD, "Low E Hold time (sec)");
    // The caption tells the user when the choice matters: at an interval of 0.001 s it applies, at
    // 0.0001 s it does not. The choice is exchanged in either case.
    BeginGroup("Auxiliary Signal Recording When Sample Interval >= 0.0005 s");
    AddRadios(IDC_AUX_NO, { "No", "Ext Voltage", "Current Control" });
    EndGroup();
    AddOkCancel();
}

// Both currents accept either sign, from -2 to 2 A, whereas CGitt takes positive sizes only.
void CCp22C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(IDC_SEGMENTS, m_iSegments, 1, kMaxWordCount);
    // The potential limits go through shared edit descriptions instead of an id and literal
    // bounds, so a change to a description reaches each dialog that uses it.
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
    dx.Float(IDC_CURRENT, m_fCathodicCurrent, -2.f, 2.f);
    dx.Float(IDC_CURRENT2, m_fAnodicCurrent, -2.f, 2.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.00001f, 32.f);
    dx.Float(IDC_CATHODIC_TIME, m_fCathodicTime, 0.005f, 100000.f);
    dx.Float(IDC_ANODIC_TIME, m_fAnodicTime, 0.005f, 100000.f);
    dx.ListIndex(IDC_POLARITY, m_iPolarity);
    dx.Radio(IDC_PRIORITY_POTENTIAL, m_iPriority);
    dx.Float(IDC_HIGH_HOLD, m_fHighHoldTime, 0.f, 100000.f);
    dx.Float(IDC_LOW_HOLD, m_fLowHoldTime, 0.f, 100000.f);
    dx.Radio(IDC_AUX_NO, m_iAuxChoice);
}

// The base class runs first, then the polarity list is filled. The stored index goes along with
// the fill, since it has no entry to refer to until the list exists.
bool CCp22C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_POLARITY, TechList::CurrentPolarity, m_iPolarity);
    return true;
}

// ---- Chronopotentiometry with current ramp -----------------------------------------------------

CCpcr22C::CCpcr22C()
    : Dialog(IDD, "Chronopotentiometry with Current Ramp Parameters")
{
    AddEdit(IDC_HIGH_E, kHighLimit);
    AddEdit(IDC_LOW_E, kLowLimit);
    AddEdit(IDC_CURRENT, "&Initial Current (A)");
    AddEdit(IDC_CURRENT2, "&Final Current (A)");
    AddEdit(IDC_SAMPLE_INTERVAL, kStorageInterval);
    AddEdit(IDC_SCAN_RATE, "Current Scan Rate (A/s)");
    AddOkCancel();
}

void CCpcr22C::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
    dx.Float(IDC_CURRENT, m_fInitialCurrent, -2.f, 2.f);
    dx.Float(IDC_CURRENT2, m_fFinalCurrent, -2.f, 2.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.00001f, 32.f);
    // The rate is a positive size, so the direction of the ramp can come only from the initial and
    // final currents. At the highest rate, 0.1 A/s, a ramp from -2 to 2 A takes 40 s.
    dx.Float(IDC_SCAN_RATE, m_fScanRate, 0.000000000001f, 0.1f);
}

// ---- Multi-current steps -----------------------------------------------------------------------

CCpcs22C::CCpcs22C()
    : Dialog(IDD, "Multi-Current Steps Parameters")
{
    // Twelve step blocks, four to a column, then the run's own fields to their right.
    BlockGrid grid;
    // Step k uses ids IDC_STEP_CURRENT + k and IDC_STEP_TIME + k. The currents fill 1762 to 1773
    // and the times start at 1774, so a thirteenth step would give its current the id of the first
    // time.
    for (int k = 0; k < 12; ++k) {
        // Block(2) opens a block with room for two rows, and the Row calls that follow refer to
        // it, so it has to come first in each pass.
        Put(BeginGroup(plat::Format("Step %d", k + 1)), grid.Block(2));
        Put(AddEdit(IDC_STEP_CURRENT + k, "Step i (A)"), grid.Row(0));
        Put(AddEdit(IDC_STEP_TIME + k, "Step Time (s)"), grid.Row(1));
        EndGroup();
    }
    // Side takes no position, so the order of these calls sets the order of the fields beside the
    // blocks.
    Put(AddEdit(IDC_HIGH_E, kHighLimit), grid.Side());
    Put(AddEdit(IDC_LOW_E, kLowLimit), grid.Side());
    Put(AddEdit(IDC_CYCLES, "No. of Cycles"), grid.Side());
    Put(AddEdit(IDC_SAMPLE_INTERVAL, "Smpl Intv (s)"), grid.Side());
    AddOkCancel();
}

void CCpcs22C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(IDC_CYCLES, m_iCycles, 1, 10000);
    for (int k = 0; k < 12; ++k)
        dx.Float(IDC_STEP_CURRENT + k, m_fStep[k], -2.f, 2.f);
    // The first step must last; the others may be left out with a time of 0.
    dx.Float(IDC_STEP_TIME, m_fStepTime[0], 0.001f, 100000.f);
    // Starts at 1 because step 0 has its own, stricter bound above. A time of 0 is accepted for
    // steps 2 to 12 but not for step 1.
    for (int k = 1; k < 12; ++k)
        dx.Float(IDC_STEP_TIME + k, m_fStepTime[k], 0.f, 100000.f);
    // The interval may be at most 1 s here, against 32 s in the other two chronopotentiometry
    // dialogs.
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.00001f, 1.f);
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
}

// ---- Potentiometric stripping ------------------------------------------------------------------

CPsa19B::CPsa19B()
    : Dialog(IDD, "Potentiometric Stripping Analysis Parameters")
{
    AddEdit(IDC_DEPOSITION_E, "Deposition &E (V)");
    AddEdit(IDC_DEPOSITION_TIME, "Deposition &Time (sec)");
    AddEdit(IDC_FINAL_E, "&Final E (V)");
    AddEdit(IDC_QUIET_TIME, "&Quiet Time (sec)");
    AddEdit(IDC_SAMPLE_INTERVAL, "S&ample Interval (sec)");
    AddEdit(IDC_CURRENT, "Stripping &Current (A)");
    AddOkCancel();
}

void CPsa19B::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_DEPOSITION_E, m_fDepositionE, -10.f, 10.f);
    dx.Float(IDC_DEPOSITION_TIME, m_fDepositionTime, 0.f, 100000.f);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.0001f, 50.f);
    // The stripping current is entered without a sign, unlike the chronopotentiometry currents
    // that share this id.
    dx.Float(IDC_CURRENT, m_fCurrent, 0.f, 2.f);
}

// ---- Open circuit potential - time -------------------------------------------------------------

COcpt19D::COcpt19D()
    : Dialog(IDD, "Open Circuit Potential - Time Parameters")
{
    AddEdit(IDC_HIGH_E, kHighLimit);
    AddEdit(IDC_LOW_E, kLowLimit);
    AddEdit(IDC_SAMPLE_INTERVAL, "S&ample Interval (sec)");
    AddEdit(IDC_RUN_TIME, "Run &Time (sec)");
    AddOkCancel();
}

void COcpt19D::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.000001f, 50.f);
    dx.Float(IDC_RUN_TIME, m_fRunTime, 0.001f, 500000.f);
}

// ---- Bulk electrolysis with coulometry ---------------------------------------------------------

CBe19C::CBe19C()
    : Dialog(IDD, "Bulk Electrolysis with Coulometry Parameters")
{
    AddEdit(IDC_PRE_E, "&Preelectrolysis E (V)");
    AddEdit(IDC_PRE_TIME, "Preelectrolysis &Time (s)");
    // The electrolysis potential borrows the common initial potential control, which is why the
    // exchange below uses kInitEEdit for m_fElectrolysisE.
    AddEdit(IDC_INIT_E, "&Electrolysis E (V)");
    AddEdit(IDC_END_RATIO, "End Current &Ratio (%)");
    AddEdit(IDC_SAMPLE_INTERVAL, "&Data Storage Interval (s)");
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    AddCheck(IDC_AUTO_SENS, "&Auto Sens");
    AddEdit(IDC_RUN_TIME, "Run Time (s)");
    AddOkCancel();
}

void CBe19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_PRE_E, m_fPreE, -10.f, 10.f);
    dx.Float(IDC_PRE_TIME, m_fPreTime, 0.f, 100000.f);
    Exchange(dx, kInitEEdit, m_fElectrolysisE);
    // A percentage, not a fraction: 5 means 5 %, and 0.05 would mean a twentieth of one percent.
    dx.Float(IDC_END_RATIO, m_fEndRatio, 0.f, 100.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.01f, 100.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    // Near the upper bound of 100000000 s a float can hold only steps of 8 s, so very long run
    // times are rounded.
    dx.Float(IDC_RUN_TIME, m_fRunTime, 10.f, 100000000.f);
}

// m_iSensitivityList has to be set before the dialog opens, because it picks the entries loaded
// here. m_iSensIndex has a meaning only within that list.
bool CBe19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}

// ---- Electrochemical noise ---------------------------------------------------------------------

CEcn19C::CEcn19C()
    : Dialog(IDD, "Parameters for Electrochemical Noise Measurement")
{
    BeginGroup("Measurement Mode");
    AddRadios(IDC_MODE_CURRENT, { "Current", "Potential", "Both" });
    EndGroup();
    AddEdit(IDC_SAMPLE_INTERVAL, "S&ample Interval (sec)");
    AddEdit(IDC_RUN_TIME, "Run &Time (sec)");
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    AddEdit(IDC_QUIET_TIME, "&Quiet Time (sec)");
    BeginGroup("Potential Gain");
    // m_iGain holds the position of the button, not the gain: 0 stands for "1" and 3 for "1000".
    AddRadios(IDC_GAIN_1, { "1", "10", "100", "1000" });
    EndGroup();
    AddOkCancel();
}

void CEcn19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(IDC_MODE_CURRENT, m_iMode);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.01f, 10.f);
    // The shortest run, 10 s, equals the longest sample interval, so a run within these bounds
    // covers at least one interval.
    dx.Float(IDC_RUN_TIME, m_fRunTime, 10.f, 100000.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Radio(IDC_GAIN_1, m_iGain);
}

bool CEcn19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Noise measurement has its own family of sensitivity lists, so an index from another
    // technique need not name the same sensitivity here.
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::SensitivityNoise, m_iSensitivityList, m_iSensIndex);
    return true;
}

// ---- Displacement transducer -------------------------------------------------------------------

CLvdt::CLvdt()
    : Dialog(IDD, "Linear Variable Diff Transformer Parameters")
{
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (A/V)");
    AddEdit(IDC_AMPLITUDE, "&Amplitude (V)");
    AddEdit(IDC_FREQUENCY, "&Frequency (Hz)");
    AddEdit(IDC_RUN_TIME, "&Run Time (sec)");
    AddEdit(IDC_SAMPLE_INTERVAL, "&Sample Interval (sec)");
    AddOkCancel();
}

void CLvdt::DoDataExchange(plat::DataExchange& dx)
{
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 1.f, 4.f);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 100.f, 10000.f);
    // As in the noise dialog, the shortest run equals the longest interval, here 5 s.
    dx.Float(IDC_RUN_TIME, m_fRunTime, 5.f, 10000.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.01f, 5.f);
}

bool CLvdt::OnInitDialog()
{
    Dialog::OnInitDialog();
    // This class has no m_iSensitivityList, so the entries come from the plain list without a
    // choice of variant.
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    return true;
}

// ---- Galvanostatic intermittent titration ------------------------------------------------------

CGitt::CGitt()
    : Dialog(IDD, "Galvanostatic Intermittent Titration Technique Parameters")
{
    AddEdit(IDC_SEGMENTS, "&Number of Segments");
    AddEdit(IDC_HIGH_E, kHighLimit);
    AddEdit(IDC_LOW_E, kLowLimit);
    AddEdit(IDC_CURRENT2, "&Anodic Current (A)");
    AddEdit(IDC_CURRENT, "&Cathodic Current (A)");
    AddEdit(IDC_SAMPLE_INTERVAL, kStorageInterval);
    AddEdit(IDC_ANODIC_TIME, "Anodic Pulse Ti&me (sec)");
    AddEdit(IDC_CATHODIC_TIME, "Cathodic Pulse &Time (sec)");
    AddCombo(IDC_POLARITY, "&Initial Polarity");
    AddEdit(IDC_REST_TIME, "Anodic Rest Time (sec)");
    AddEdit(IDC_REST_TIME2, "Cathodic Rest time (sec)");
    AddOkCancel();
}

void CGitt::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(IDC_SEGMENTS, m_iSegments, 1, kMaxWordCount);
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
    // Both currents are sizes from 1 nA to 2 A, so zero and negative values are out of range. The
    // starting direction is left to m_iPolarity.
    dx.Float(IDC_CURRENT2, m_fAnodicCurrent, 0.000000001f, 2.f);
    dx.Float(IDC_CURRENT, m_fCathodicCurrent, 0.000000001f, 2.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.1f, 600.f);
    dx.Float(IDC_ANODIC_TIME, m_fAnodicPulseTime, 10.f, 100000.f);
    dx.Float(IDC_CATHODIC_TIME, m_fCathodicPulseTime, 10.f, 100000.f);
    dx.ListIndex(IDC_POLARITY, m_iPolarity);
    // The pairing is the reverse of the currents: IDC_REST_TIME is anodic and IDC_REST_TIME2
    // cathodic, while IDC_CURRENT is cathodic and IDC_CURRENT2 anodic.
    dx.Float(IDC_REST_TIME, m_fAnodicRestTime, 10.f, 100000.f);
    dx.Float(IDC_REST_TIME2, m_fCathodicRestTime, 10.f, 100000.f);
}

bool CGitt::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_POLARITY, TechList::CurrentPolarity, m_iPolarity);
    return true;
}

// ---- Potentiostatic intermittent titration -----------------------------------------------------

CPitt::CPitt()
    : Dialog(IDD, "Potentiometric Intermittent Titration Technique Parameters")
{
    AddEdit(IDC_HIGH_E, kHighLimit);
    AddEdit(IDC_LOW_E, kLowLimit);
    AddEdit(IDC_INCR_E, "Potential Increment (V)");
    // Despite the 2 in its id, this is the dialog's only pulse time.
    AddEdit(IDC_PULSE_TIME2, "Pulse Ti&me (sec)");
    AddEdit(IDC_REST_TIME, "Rest Time (sec)");
    AddEdit(IDC_SAMPLE_INTERVAL, kStorageInterval);
    AddCombo(IDC_POLARITY, "&Initial Polarity");
    AddEdit(IDC_SEGMENTS, "&Number of Segments");
    AddOkCancel();
}

void CPitt::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kLowEEdit, m_fLowE);
    // The increment is a positive size from 1 to 100 mV. A window of 1 V between the limits takes
    // 10 increments at 0.1 V and 1000 at 0.001 V.
    dx.Float(IDC_INCR_E, m_fIncrement, 0.001f, 0.1f);
    dx.Float(IDC_PULSE_TIME2, m_fPulseTime, 10.f, 100000.f);
    dx.Float(IDC_REST_TIME, m_fRestTime, 10.f, 100000.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.1f, 600.f);
    dx.ListIndex(IDC_POLARITY, m_iPolarity);
    dx.Int(IDC_SEGMENTS, m_iSegments, 1, kMaxWordCount);
}

bool CPitt::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Uses the same polarity list as the current-controlled dialogs, though the quantity stepped
    // here is the potential.
    FillList(*this, IDC_POLARITY, TechList::CurrentPolarity, m_iPolarity);
    return true;
}
