/*
 * Extends the single-electrode i-t dialog with an "Electrode 2" group: the constructor and both
 * overrides let CIt19F do its part first, then handle the second electrode's controls, and OK and
 * Cancel come last because the base constructor used here leaves them out.
 */
#include "technique/CIt20F.h"

#include "technique/techdialog.h"

using namespace techdlg;

CIt20F::CIt20F()
    : CIt19F(IDD)
{
    BeginGroup("Electrode 2");
    AddCheck(IDC_E2_ON, "E2 On");
    AddCheck(IDC_I2_ON, "i2 On");
    AddEdit(IDC_E2_POTENTIAL, "&Potential (V) ...........");
    AddCombo(IDC_SENSITIVITY2, "Se&nsitivity (A/V) ......");
    EndGroup();
    AddOkCancel();
}

void CIt20F::DoDataExchange(plat::DataExchange& dx)
{
    CIt19F::DoDataExchange(dx);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_I2_ON, m_bI2On);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
}

bool CIt20F::OnInitDialog()
{
    CIt19F::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensIndex2);
    return true;
}
