/*
 * Builds the two-electrode staircase dialog on top of the single-electrode one: each override runs
 * the base version first, then handles the electrode 2 controls. m_bE2Scan decides whether
 * electrode 2's own potential can be edited, both at opening and on each click.
 */
#include "technique/CScv20C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CScv20C::CScv20C()
    : CScv19C(IDD)
{
    BeginGroup("Electrode 2");
    AddCheck(IDC_E2_ON, "On");
    AddCheck(IDC_E2_FOLLOW, "Scan");
    AddEdit(IDC_E2_POTENTIAL, kE2Potential);
    AddCombo(IDC_SENSITIVITY2, kSensitivity2);
    EndGroup();
    AddOkCancel();

    OnClicked(IDC_E2_FOLLOW, &CScv20C::OnE2Scan);
}

void CScv20C::DoDataExchange(plat::DataExchange& dx)
{
    CScv19C::DoDataExchange(dx);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_E2_FOLLOW, m_bE2Scan);
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
}

bool CScv20C::OnInitDialog()
{
    CScv19C::OnInitDialog();
    FillSensitivity(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex2);
    // Uses the flag as loaded from the record, so the field opens disabled when Scan was already
    // on.
    Enable(IDC_E2_POTENTIAL, m_bE2Scan == 0);
    return true;
}

void CScv20C::OnE2Scan()
{
    // Electrode 2 follows electrode 1's staircase: its own potential does not apply.
    m_bE2Scan = !m_bE2Scan;
    Enable(IDC_E2_POTENTIAL, m_bE2Scan == 0);
}
