/*
 * Extends the single-electrode triple-pulse dialog: its constructor passes its own dialog id to
 * the base, which adds the common controls, and each override calls the base version before
 * handling the trigger and electrode 2. Electrode 2's potential is editable only while m_bE2Pulse
 * is 0.
 */
#include "technique/CTpa2202B.h"

#include "technique/techdialog.h"

using namespace techdlg;

CTpa2202B::CTpa2202B()
    : CTpa19C(IDD)
{
    AddCheck(IDC_EXT_TRIGGER, "&External Trigger Start");
    BeginGroup("Electrode 2");
    AddCheck(IDC_E2_ON, "On");
    AddCheck(IDC_E2_FOLLOW, "Pulse");
    AddEdit(IDC_E2_POTENTIAL, "Potential (V) ...........");
    AddCombo(IDC_SENSITIVITY2, "Sensitivity (A/V) ......");
    EndGroup();
    AddOkCancel();

    OnClicked(IDC_E2_FOLLOW, &CTpa2202B::OnE2Pulse);
}

void CTpa2202B::DoDataExchange(plat::DataExchange& dx)
{
    CTpa19C::DoDataExchange(dx);
    dx.Check(IDC_EXT_TRIGGER, m_bExtTrigger);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_E2_FOLLOW, m_bE2Pulse);
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
}

bool CTpa2202B::OnInitDialog()
{
    CTpa19C::OnInitDialog();
    // The list choice is inherited, so both electrodes offer the same sensitivities and differ
    // only in the index selected.
    FillSensitivity(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex2);
    Enable(IDC_E2_POTENTIAL, m_bE2Pulse == 0);
    return true;
}

void CTpa2202B::OnE2Pulse()
{
    // Electrode 2 pulsed with electrode 1: its own potential does not apply.
    m_bE2Pulse = !m_bE2Pulse;
    Enable(IDC_E2_POTENTIAL, m_bE2Pulse == 0);
}
