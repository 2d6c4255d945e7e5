/*
 * Collects staircase voltammetry settings in a dialog: the constructors lay out the controls, the
 * exchange ties them to fields within limits, and initialisation fills the sensitivity list chosen
 * by m_iSensitivityList.
 */
#include "technique/CScv19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CScv19C::CScv19C()
    : CScv19C(IDD)
{
    AddOkCancel();
}

// Adds no OK and Cancel buttons: the default constructor delegates here and appends them last, so
// code that uses this constructor directly has to add its own.
CScv19C::CScv19C(int resourceId)
    : Dialog(resourceId, "Staircase Voltammetry Parameters")
{
    AddEdit(IDC_SEGMENTS, kSweepSegments);
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_INCR_E, kIncrE);
    AddEdit(IDC_PERIOD, "Step &Period (sec)");
    AddEdit(IDC_SAMPLE_WIDTH, "&Sampling Width (sec)");
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
}

void CScv19C::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kScvSegmentsEdit, m_iSegments);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kIncrEEdit, m_fIncrE);
    dx.Float(IDC_PERIOD, m_fPeriod, 0.001f, 2500.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_SAMPLE_WIDTH, m_fSampleWidth, 0.0001f, 50.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

bool CScv19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}
