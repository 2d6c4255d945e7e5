/*
 * Extends the single-electrode dialog with a second group of controls, reusing the base layout,
 * cycle exchange and initialisation, and keeps the second potential editable only while the pulse
 * flag is 0.
 */
#include "technique/CDpa22C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CDpa22C::CDpa22C()
    : CDpa19C(IDD, "Differential Pulse Amperometry Parameters")
{
    BeginGroup("Electrode 2");
    AddCheck(IDC_E2_ON, "On");
    AddCheck(IDC_E2_FOLLOW, "Pulse");
    AddEdit(IDC_E2_POTENTIAL, "&Potential (V) ...........");
    AddCombo(IDC_SENSITIVITY2, "Se&nsitivity (A/V) ......");
    EndGroup();
    AddOkCancel();

    OnClicked(IDC_E2_FOLLOW, &CDpa22C::OnE2Pulse);
}

void CDpa22C::DoDataExchange(plat::DataExchange& dx)
{
    // Calls the shared part rather than CDpa19C::DoDataExchange, which would also exchange the
    // scales list, ahead of the second sensitivity.
    ExchangeCycleControls(dx);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.ListIndex(IDC_SCALES, m_iScales);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.Check(IDC_E2_FOLLOW, m_bE2Pulse);
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
}

bool CDpa22C::OnInitDialog()
{
    CDpa19C::OnInitDialog();
    // Takes the same list choice as electrode 1 but keeps its own selected index.
    FillSensitivity(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex2);
    Enable(IDC_E2_POTENTIAL, m_bE2Pulse == 0);
    return true;
}

void CDpa22C::OnE2Pulse()
{
    // Electrode 2 pulsed with electrode 1: its own potential does not apply, as in the triple
    // pulse dialog.
    m_bE2Pulse = !m_bE2Pulse;
    Enable(IDC_E2_POTENTIAL, m_bE2Pulse == 0);
}
