/*
 * Implements five modulation dialogs on one pattern: the constructor creates the controls,
 * DoDataExchange moves values between them and the members within bounds, and OnInitDialog fills
 * the lists and selects the stored index. AC and second harmonic voltammetry share CAcvDialog and
 * differ in caption and two limits. The other three have their own classes but take common labels
 * from the constants at the top. Some sensitivity lists follow m_iSensitivityList, others are
 * fixed.
 */
#include "technique/acdialogs.h"

#include "technique/techdialog.h"

#include <string>
#include <vector>

using namespace techdlg;

namespace {

// Each of these labels is used by at least two constructors below. The ampersand marks the access
// key, so moving one changes the keys in each dialog that uses the label.
constexpr const char* kSensitivityLabel = "&Sensitivity (A/V)";
constexpr const char* kQuietTimeLabel = "&Quiet Time (sec)";
constexpr const char* kAmplitudeLabel = "&Amplitude (V)";
constexpr const char* kFinalELabel = "&Final E (V)";
constexpr const char* kInitELabel = "&Init E (V)";
constexpr const char* kFrequencyLabel = "&Frequency (Hz)";
constexpr const char* kIncrELabel = "Incr &E (V)";

// The list's entries from the values, the one at index selected.
template <std::size_t N>
void FillValues(plat::Dialog& dialog, int id, const int (&values)[N], int index)
{
    // Values are appended in array order, so list position i stands for values[i]; kPointsPerSine
    // and kTotalPoints must keep their order for stored indexes to keep their meaning.
    for (const int v : values)
        dialog.AddString(id, std::to_string(v));
    // Selected last, because an index means nothing until its entry has been added.
    dialog.SetCurSel(id, index);
}

} // namespace

// ---- A.C. and second harmonic A.C. voltammetry -------------------------------------------------

CAcvDialog::CAcvDialog(int id, const char* caption, float maxFrequency, float minSamplePeriod)
    : Dialog(id, caption)
    , m_fMaxFrequency(maxFrequency)
    , m_fMinSamplePeriod(minSamplePeriod)
{
    AddCheck(IDC_AUTO_SENS, "&Auto Sensitivity Scale");
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_FINAL_E, kFinalELabel);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_FREQUENCY, kFrequencyLabel);
    AddEdit(IDC_INCR_E, kIncrELabel);
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddEdit(IDC_SAMPLE_PERIOD, "&Sample Period (sec)");
    AddCombo(IDC_BIAS, "Bias DC Current");
    AddOkCancel();
}

void CAcvDialog::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    Exchange(dx, kAmplitudeEdit, m_fAmplitude);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    // The upper bound comes from the derived class: 10000 Hz for CAcv19C, 5000 Hz for CShacv19C,
    // so 8000 Hz fits the first and not the second.
    dx.Float(IDC_FREQUENCY, m_fFrequency, 0.1f, m_fMaxFrequency);
    Exchange(dx, kIncrEEdit, m_fIncrE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    // The lower bound also varies, 0.1 s or 1 s, so a period of 0.5 s is in range for plain AC
    // voltammetry only.
    dx.Float(IDC_SAMPLE_PERIOD, m_fSamplePeriod, m_fMinSamplePeriod, 50.f);
    dx.ListIndex(IDC_BIAS, m_iBias);
}

bool CAcvDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_BIAS, TechList::BiasVoltammetric, m_iBias);
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}

CAcv19C::CAcv19C()
    : CAcvDialog(IDD, "AC Voltammetry Parameters", 10000.f, 0.1f)
{ }

CShacv19C::CShacv19C()
    : CAcvDialog(IDD, "Second Harmonic A.C. Voltammetry Parameters", 5000.f, 1.f)
{ }

// ---- Hydrodynamic modulation voltammetry -------------------------------------------------------

CHmv19C::CHmv19C()
    : Dialog(IDD, "Hydrodynamic Modulation Voltammetry Parameters")
{
    AddEdit(IDC_MODUL_AMPLITUDE, "Modul &Amplitude (rpm)");
    AddEdit(IDC_MODUL_CYCLES, "&Number of cycles");
    AddEdit(IDC_FINAL_E, kFinalELabel);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_INCR_E, kIncrELabel);
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddEdit(IDC_ROTATION_RATE, "&Rotation Rate (rpm)");
    AddEdit(IDC_MODUL_FREQUENCY, "Modul &Frequency (Hz)");
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddOkCancel();
}

void CHmv19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_MODUL_AMPLITUDE, m_fModulAmplitude, 0.f, 3600.f);
    dx.Int(IDC_MODUL_CYCLES, m_iCycles, 1, 10);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    // The increment has bounds of its own here, apart from the kIncrEEdit used by AC voltammetry.
    Exchange(dx, kHmvIncrEEdit, m_fIncrE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_ROTATION_RATE, m_fRotationRate, 0.f, 10000.f);
    // Held as a whole number of hertz, unlike the real-valued frequencies of the AC dialogs; 2.5
    // Hz cannot be stored.
    dx.Int(IDC_MODUL_FREQUENCY, m_iModulFrequency, 1, 5);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

bool CHmv19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}

// ---- Fourier-transform A.C. voltammetry --------------------------------------------------------

CFtAcv::CFtAcv()
    : Dialog(IDD, "FT AC Voltammetry Parameters")
{
    AddCombo(IDC_POINTS_PER_SINE, "&Data Points Per Sine");
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddCombo(IDC_TOTAL_POINTS, "&Total Data Points");
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_SWEEP_SEGMENTS, "S&weep Segments");
    AddEdit(IDC_FINAL_E, kFinalELabel);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_FREQUENCY, kFrequencyLabel);
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddOkCancel();
}

void CFtAcv::DoDataExchange(plat::DataExchange& dx)
{
    // m_iPointsPerSine and m_iTotalPoints carry positions in kPointsPerSine and kTotalPoints, not
    // the point counts themselves.
    dx.ListIndex(IDC_POINTS_PER_SINE, m_iPointsPerSine);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_TOTAL_POINTS, m_iTotalPoints);
    Exchange(dx, kAmplitudeEdit, m_fAmplitude);
    dx.Int(IDC_SWEEP_SEGMENTS, m_iSegments, 1, 2);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kFtacvFrequencyEdit, m_fFrequency);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
}

bool CFtAcv::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The sensitivity list is fixed for this dialog, where the AC and hydrodynamic dialogs let
    // m_iSensitivityList choose.
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    FillValues(*this, IDC_POINTS_PER_SINE, kPointsPerSine, m_iPointsPerSine);
    FillValues(*this, IDC_TOTAL_POINTS, kTotalPoints, m_iTotalPoints);
    return true;
}

// ---- A.C. amperometry --------------------------------------------------------------------------

CActb::CActb()
    : Dialog(IDD, "AC Amperometry Parameters")
{
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_FREQUENCY, kFrequencyLabel);
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddEdit(IDC_SAMPLE_INTERVAL, "S&ample Interval (sec)");
    AddEdit(IDC_RUN_TIME, "Run &Time (sec)");
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddOkCancel();
}

void CActb::DoDataExchange(plat::DataExchange& dx)
{
    // Amplitude, frequency and quiet time have bounds written out here instead of the shared ones,
    // so a change to kAmplitudeEdit or kQuietTimeEdit does not reach this dialog.
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.001f, 0.7f);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 0.01f, 100000.f);
    dx.Float(IDC_QUIET_TIME, m_fQuietTime, 0.f, 1000000.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.000001f, 1000.f);
    dx.Float(IDC_RUN_TIME, m_fRunTime, 0.0001f, 1000000.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

bool CActb::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    return true;
}
