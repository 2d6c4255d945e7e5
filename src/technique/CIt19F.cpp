/*
 * Declares, exchanges and fills the i-t parameter controls, both for this dialog and for one
 * derived from it. The protected constructor declares the shared controls without OK and Cancel.
 * The public one delegates to it and then adds the two buttons, so a derived class can put its own
 * controls before them.
 */
#include "technique/CIt19F.h"

#include "technique/techdialog.h"

using namespace techdlg;

CIt19F::CIt19F()
    : CIt19F(IDD)
{
    AddOkCancel();
}

CIt19F::CIt19F(int resourceId)
    : Dialog(resourceId, "Amperometric i-t Curve Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_SAMPLE_INTERVAL, kSampleIntervalSec);
    AddEdit(IDC_RUN_TIME, kRunTime);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SCALES, kScales);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUX_RECORDING, kAuxRecording);
}

void CIt19F::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_RUN_TIME, m_fRunTime, 0.001f, 10000000.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.0000004f, 50.f);
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SCALES, m_iScales);
}

bool CIt19F::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SCALES, TechList::Scales, m_iScales);
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    return true;
}
