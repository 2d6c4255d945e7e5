/*
 * Builds one parameter dialog for four pulse waveforms, with an optional second-electrode group.
 * The constructor turns the family and the electrode flag into a set of controls, and the data
 * exchange branches on the same two stored values to tie those controls to the public fields. The
 * two must therefore change together: a control added for one family needs its exchange in that
 * family's case. Sensitivity choices are filled in when the dialog initialises, and the Scan box
 * decides whether the second potential can be edited.
 */
#include "technique/CPulseDialog.h"

#include "technique/techdialog.h"

using namespace techdlg;

CPulseDialog::CPulseDialog(int resourceId, std::string caption, Family family, bool electrode2)
    : Dialog(resourceId, std::move(caption))
    , m_family(family)
    , m_bElectrode2(electrode2)
{
    const bool squareWave = family == Family::SquareWave;
    const bool twoPulses = family == Family::DifferentialNormal;
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_INCR_E, kIncrE);
    if (family != Family::Normal)
        AddEdit(IDC_AMPLITUDE, kAmplitude);
    // Square wave is timed by frequency alone; the other families take pulse width, sampling width
    // and period instead.
    if (squareWave) {
        AddEdit(IDC_FREQUENCY, kFrequency);
    } else {
        AddEdit(IDC_PULSE_WIDTH, twoPulses ? "1st Pulse &Width (sec)" : "Pulse &Width (sec)");
        if (twoPulses)
            AddEdit(IDC_PULSE_WIDTH2, "2nd Pulse &Width (sec)");
        AddEdit(IDC_SAMPLE_WIDTH, "&Sampling Width (sec)");
        AddEdit(IDC_PERIOD, "&Pulse Period (sec)");
    }
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    if (twoPulses)
        AddCheck(IDC_OPEN_CIRCUIT, "Open Circuit at Initial E");
    if (electrode2) {
        BeginGroup("Electrode 2");
        AddCheck(IDC_E2_ON, "On");
        AddCheck(IDC_E2_FOLLOW, "Scan");
        AddEdit(IDC_E2_POTENTIAL, kE2Potential);
        AddCombo(IDC_SENSITIVITY2, kSensitivity2);
        EndGroup();
        OnClicked(IDC_E2_FOLLOW, &CPulseDialog::OnE2Scan);
    }
    AddOkCancel();
}

void CPulseDialog::DoDataExchange(plat::DataExchange& dx)
{
    switch (m_family) {
    case Family::Differential:
    case Family::Normal:
        // Normal shares this case but has no amplitude edit, as the constructor skips it, so the
        // exchange must skip it too. Differential sets its own limits of -0.5 to 0.5 here rather
        // than using kAmplitudeEdit.
        if (m_family == Family::Differential)
            dx.Float(IDC_AMPLITUDE, m_fAmplitude, -0.5f, 0.5f);
        Exchange(dx, kFinalEEdit, m_fFinalE);
        Exchange(dx, kInitEEdit, m_fInitE);
        Exchange(dx, kIncrEEdit, m_fIncrE);
        dx.Float(IDC_PERIOD, m_fPeriod, 0.01f, 50.f);
        dx.Float(IDC_PULSE_WIDTH, m_fPulseWidth, 0.001f, 10.f);
        Exchange(dx, kQuietTimeEdit, m_fQuietTime);
        dx.Float(IDC_SAMPLE_WIDTH, m_fSampleWidth, 0.0001f, 10.f);
        break;
    case Family::SquareWave:
        Exchange(dx, kAmplitudeEdit, m_fAmplitude);
        Exchange(dx, kFinalEEdit, m_fFinalE);
        Exchange(dx, kInitEEdit, m_fInitE);
        dx.Float(IDC_FREQUENCY, m_fFrequency, 1.f, 100000.f);
        Exchange(dx, kIncrEEdit, m_fIncrE);
        Exchange(dx, kQuietTimeEdit, m_fQuietTime);
        break;
    case Family::DifferentialNormal:
        dx.Check(IDC_OPEN_CIRCUIT, m_bOpenCircuit);
        Exchange(dx, kAmplitudeEdit, m_fAmplitude);
        Exchange(dx, kFinalEEdit, m_fFinalE);
        Exchange(dx, kInitEEdit, m_fInitE);
        Exchange(dx, kIncrEEdit, m_fIncrE);
        // The limits are narrower than in the shared case above: the period starts at 0.05 instead
        // of 0.01, and both pulse widths at 0.01 instead of 0.001.
        dx.Float(IDC_PERIOD, m_fPeriod, 0.05f, 50.f);
        dx.Float(IDC_PULSE_WIDTH, m_fPulseWidth, 0.01f, 10.f);
        dx.Float(IDC_PULSE_WIDTH2, m_fPulseWidth2, 0.01f, 10.f);
        Exchange(dx, kQuietTimeEdit, m_fQuietTime);
        dx.Float(IDC_SAMPLE_WIDTH, m_fSampleWidth, 0.001f, 0.5f);
        break;
    }
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    if (m_bElectrode2) {
        dx.Check(IDC_E2_ON, m_bE2On);
        dx.Check(IDC_E2_FOLLOW, m_bE2Scan);
        dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
        dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    }
}

bool CPulseDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    if (m_bElectrode2) {
        // Both channels fill from the same m_iSensitivityList; only the selected index differs.
        FillSensitivity(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex2);
        Enable(IDC_E2_POTENTIAL, m_bE2Scan == 0);
    }
    return true;
}

void CPulseDialog::OnE2Scan()
{
    // Electrode 2 follows electrode 1's waveform: its own potential does not apply.
    m_bE2Scan = !m_bE2Scan;
    // The handler flips the field itself instead of reading the box, so the field must match the
    // box before each click. With m_bE2Scan at 1, a click makes it 0 and the potential becomes
    // editable.
    Enable(IDC_E2_POTENTIAL, m_bE2Scan == 0);
}
