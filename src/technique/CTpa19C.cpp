/*
 * Builds the triple-pulse dialog in two layers: the protected constructor adds the controls that
 * the one- and two-electrode dialogs share, and the public one closes the list with OK and Cancel.
 * m_bOpenCircuit links the rest: it is exchanged with its check box, sets whether the first
 * potential is editable at opening, and is flipped on each click.
 */
#include "technique/CTpa19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CTpa19C::CTpa19C()
    : CTpa19C(IDD)
{
    // OK and Cancel belong here, not in the shared constructor, so that a derived dialog can add
    // its own controls before them.
    AddOkCancel();
}

CTpa19C::CTpa19C(int resourceId)
    : Dialog(resourceId, "Triple Pulse Amperometry Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, "Final E (V) .....................");
    BeginGroup("Potential 1");
    AddEdit(IDC_STEP_E1, "E (V) ..........");
    AddEdit(IDC_STEP_T1, "Duration (s) ...");
    AddCheck(IDC_OPEN_CIRCUIT, "Open Circuit");
    EndGroup();
    BeginGroup("Potential 2");
    AddEdit(IDC_STEP_E2, "E (V) ..........");
    AddEdit(IDC_STEP_T2, "Duration (s) ...");
    EndGroup();
    BeginGroup("Potential 3");
    AddEdit(IDC_STEP_E3, "E (V) ..........");
    AddEdit(IDC_STEP_T3, "Duration (s) ...");
    AddEdit(IDC_INCR_E, "Incr E (V) ......");
    EndGroup();
    AddEdit(IDC_SEGMENTS, kCycles);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SCALES, kScales);
    AddCombo(IDC_SENSITIVITY, kSensitivity);

    OnClicked(IDC_OPEN_CIRCUIT, &CTpa19C::OnOpenCircuit);
}

void CTpa19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_OPEN_CIRCUIT, m_bOpenCircuit);
    Exchange(dx, kTpaCyclesEdit, m_iCycles);
    dx.Float(IDC_STEP_E1, m_fE1, -10.f, 10.f);
    dx.Float(IDC_STEP_E2, m_fE2, -10.f, 10.f);
    dx.Float(IDC_STEP_E3, m_fE3, -10.f, 10.f);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kTpaIncrEEdit, m_fIncrE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_STEP_T1, m_fDuration1, 0.f, 32.f);
    dx.Float(IDC_STEP_T2, m_fDuration2, 0.f, 32.f);
    // The first two pulses may last 0 s; the third needs 0.01 s, so a cycle has a length above
    // zero.
    dx.Float(IDC_STEP_T3, m_fDuration3, 0.01f, 32.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SCALES, m_iScales);
}

bool CTpa19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SCALES, TechList::Scales, m_iScales);
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    // Uses the loaded flag, so a record saved with open circuit opens with this field disabled.
    Enable(IDC_STEP_E1, m_bOpenCircuit == 0);
    return true;
}

void CTpa19C::OnOpenCircuit()
{
    // At open circuit the first potential is not applied.
    m_bOpenCircuit = !m_bOpenCircuit;
    Enable(IDC_STEP_E1, m_bOpenCircuit == 0);
}
