/*
 * Extends the single-electrode dialog with a swap check and the settings of electrode 2, reusing
 * the base class for the step controls. The Step flag governs whether the potential of electrode 2
 * can be edited, both on opening and after each click.
 */
#include "technique/CCa20F.h"

#include "technique/techdialog.h"

using namespace techdlg;

// IDD is this class's own 940, which hides the base's 941.
CCa20F::CCa20F()
    : CCa19F(IDD)
{
    DeclareSteps(true);
    BeginGroup("Electrode 2");
    AddCheck(IDC_E2_ON, "On");
    AddCheck(IDC_E2_FOLLOW, "Step");
    AddEdit(IDC_E2_POTENTIAL, kE2Potential);
    AddCombo(IDC_SENSITIVITY2, kSensitivity2);
    EndGroup();
    AddOkCancel();

    OnClicked(IDC_E2_FOLLOW, &CCa20F::OnE2Step);
}

void CCa20F::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeSteps(dx, &m_bSwapElectrodes);
    dx.Check(IDC_E2_ON, m_bE2On);
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
    dx.Check(IDC_E2_FOLLOW, m_bE2Step);
}

bool CCa20F::OnInitDialog()
{
    // The base call fills the polarity and first sensitivity lists, so only the second list is
    // left to do.
    CCa19F::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensIndex2);
    // Needed because the click handler runs only on a change: a set that arrives with Step on must
    // open with the potential disabled.
    Enable(IDC_E2_POTENTIAL, m_bE2Step == 0);
    return true;
}

void CCa20F::OnE2Step()
{
    // Electrode 2 steps with electrode 1: its own potential does not apply.
    m_bE2Step = !m_bE2Step;
    Enable(IDC_E2_POTENTIAL, m_bE2Step == 0);
}
