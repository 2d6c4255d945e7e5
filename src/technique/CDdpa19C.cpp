/*
 * Runs a dialog for two pulse sequences, each with a cleaning step and two pulses. Each sequence
 * has an open-circuit flag that disables its cleaning potential; OnInitDialog applies the flags on
 * opening and the two click handlers keep the edits in step afterwards. The cleaning times stay
 * editable, as the flags touch only the potentials.
 */
#include "technique/CDdpa19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CDdpa19C::CDdpa19C()
    : Dialog(IDD, "Double Differential Pulse Amperometry")
{
    AddEdit(IDC_INIT_E, kInitE);
    BeginGroup("First DPA");
    // The twelve labels of the two groups each mark a different accelerator letter, so every one
    // of these edits keeps its own key; a changed label must not reuse one.
    AddEdit(IDC_STEP_E1, "&Cleaning E1 (V) ............");
    AddEdit(IDC_STEP_T1, "Cleaning &Time (sec) .......");
    AddCheck(IDC_OPEN_CIRCUIT, "Open Circuit during Cleaning");
    AddEdit(IDC_STEP_E2, "Pulse E&1 (V) ..................");
    AddEdit(IDC_STEP_T2, "&Pulse T1 (sec) ..............");
    AddEdit(IDC_STEP_E3, "Pulse E&2 (V) ..................");
    AddEdit(IDC_STEP_T3, "P&ulse T2 (sec) ..............");
    EndGroup();
    BeginGroup("Second DPA");
    AddEdit(IDC_STEP_E4, "Cleanin&g E2 (V) ............");
    AddEdit(IDC_STEP_T4, "Clea&ning Time (sec) .......");
    AddCheck(IDC_OPEN_CIRCUIT2, "Open Circuit during Cleaning");
    AddEdit(IDC_STEP_E5, "Pulse E&3 (V) ..................");
    AddEdit(IDC_STEP_T5, "Pu&lse T3 (sec) ..............");
    AddEdit(IDC_STEP_E6, "Pulse E&4 (V) ..................");
    AddEdit(IDC_STEP_T6, "Puls&e T4 (sec) ..............");
    EndGroup();
    AddEdit(IDC_SEGMENTS, kCycles);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SCALES, kScales);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddOkCancel();

    // Each check has its own handler, so the two sequences switch independently.
    OnClicked(IDC_OPEN_CIRCUIT, &CDdpa19C::OnOpenCircuit1);
    OnClicked(IDC_OPEN_CIRCUIT2, &CDdpa19C::OnOpenCircuit2);
}

void CDdpa19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_OPEN_CIRCUIT, m_bOpenCircuit1);
    dx.Check(IDC_OPEN_CIRCUIT2, m_bOpenCircuit2);
    // The cycle count uses the segments control id and must lie in 10..100000.
    dx.Int(IDC_SEGMENTS, m_iCycles, 10, 100000);
    dx.Float(IDC_STEP_E1, m_fCleanE1, -10.f, 10.f);
    // Step ids run 1..6 through both sequences, but pulses are counted 1..4 without the cleaning
    // steps. Step 2 is therefore pulse 1, and step 5 is pulse 3.
    dx.Float(IDC_STEP_E2, m_fPulseE1, -10.f, 10.f);
    dx.Float(IDC_STEP_E3, m_fPulseE2, -10.f, 10.f);
    dx.Float(IDC_STEP_E4, m_fCleanE2, -10.f, 10.f);
    dx.Float(IDC_STEP_E5, m_fPulseE3, -10.f, 10.f);
    dx.Float(IDC_STEP_E6, m_fPulseE4, -10.f, 10.f);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // A cleaning time may be 0, which gives the step no duration, whereas each pulse needs at
    // least 0.01 s.
    dx.Float(IDC_STEP_T1, m_fCleanTime1, 0.f, 32.f);
    dx.Float(IDC_STEP_T2, m_fPulseT1, 0.01f, 32.f);
    dx.Float(IDC_STEP_T3, m_fPulseT2, 0.01f, 32.f);
    dx.Float(IDC_STEP_T4, m_fCleanTime2, 0.f, 32.f);
    dx.Float(IDC_STEP_T5, m_fPulseT3, 0.01f, 32.f);
    dx.Float(IDC_STEP_T6, m_fPulseT4, 0.01f, 32.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_SCALES, m_iScales);
}

bool CDdpa19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SCALES, TechList::Scales, m_iScales);
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    // The handlers run only on clicks, so flags that are already set when the dialog opens must be
    // applied here.
    Enable(IDC_STEP_E1, m_bOpenCircuit1 == 0);
    Enable(IDC_STEP_E4, m_bOpenCircuit2 == 0);
    return true;
}

// The flag is flipped, not read from the check box, so it has to match the box beforehand. From 0
// it becomes 1 and the cleaning potential is disabled; the next click reverses both.
void CDdpa19C::OnOpenCircuit1()
{
    m_bOpenCircuit1 = !m_bOpenCircuit1;
    Enable(IDC_STEP_E1, m_bOpenCircuit1 == 0);
}

// Does the same for the second sequence, whose cleaning potential is step 4.
void CDdpa19C::OnOpenCircuit2()
{
    m_bOpenCircuit2 = !m_bOpenCircuit2;
    Enable(IDC_STEP_E4, m_bOpenCircuit2 == 0);
}
