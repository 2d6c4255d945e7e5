/*
 * Collects the settings of a Tafel run: the constructor creates the controls, the exchange carries
 * them to and from the members within their bounds, and opening fills the sensitivity list named
 * by m_iSensitivityList. The segment count and scan rate use bounds kept for this technique, the
 * potentials and quiet time the shared ones.
 */
#include "technique/CTafel19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CTafel19C::CTafel19C()
    : Dialog(IDD, "Tafel Plot Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_SCAN_RATE, kScanRate);
    AddEdit(IDC_SEGMENTS, "&Sweep Segment");
    AddEdit(IDC_HOLD_TIME, "&Hold Time at Final E (s)");
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUTO_SENS, "&Auto Sens");
    AddOkCancel();
}

void CTafel19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    Exchange(dx, kTafelSegmentsEdit, m_iSegments);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // Zero is accepted, so a run need not hold at the final potential.
    dx.Float(IDC_HOLD_TIME, m_fHoldTime, 0.f, 100000.f);
    Exchange(dx, kTafelScanRateEdit, m_fScanRate);
}

bool CTafel19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}
