/*
 * Declares, exchanges and fills the chronocoulometry controls. The potentials and quiet time use
 * bounds shared through techdlg, while the step count, pulse width and sample interval have their
 * limits written here.
 */
#include "technique/CCc19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CCc19C::CCc19C()
    : Dialog(IDD, "Chronocoulometry Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_SEGMENTS, kNumberOfSteps);
    AddEdit(IDC_PULSE_WIDTH, "Pulse Width (sec) ......");
    AddEdit(IDC_SAMPLE_INTERVAL, kStepSampleInterval);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, "&Sensitivity (C or A/V) ...");
    AddOkCancel();
}

void CCc19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(IDC_SEGMENTS, m_iSteps, 1, 320);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_PULSE_WIDTH, m_fPulseWidth, 0.0001f, 1000.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // The lower limit is 1e-6 s, above the 4e-7 s that chronoamperometry takes.
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.000001f, 10.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

bool CCc19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    // m_iSensitivityList is read here, so a parameter record must have set it before the dialog
    // opens.
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::SensitivityCharge, m_iSensitivityList, m_iSensIndex);
    return true;
}
