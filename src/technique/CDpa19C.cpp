/*
 * Builds and runs a parameter dialog whose members hold the entered values. The constructor lays
 * out the controls, OnInitDialog fills the two lists, and DoDataExchange ties controls to members
 * with their ranges. The open-circuit flag decides whether the cleaning potential can be edited.
 */
#include "technique/CDpa19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

// Delegates first so that OK and Cancel follow the shared controls; a derived dialog calls the
// protected constructor and adds its own controls before the buttons.
CDpa19C::CDpa19C()
    : CDpa19C(IDD, "Differential Pulse Amperometry")
{
    AddOkCancel();
}

CDpa19C::CDpa19C(int resourceId, const char* caption)
    : Dialog(resourceId, caption)
{
    AddEdit(IDC_INIT_E, "Initial E (V) ......................");
    AddEdit(IDC_STEP_E1, "&Cleaning E (V) ..............");
    AddEdit(IDC_STEP_T1, "Cleaning &Time (sec) .......");
    AddCheck(IDC_OPEN_CIRCUIT, "Open Circuit during Cleaning");
    AddEdit(IDC_STEP_E2, "Pulse E&1 (V) ..................");
    AddEdit(IDC_STEP_T2, "&Pulse T1 (sec) ..............");
    AddEdit(IDC_STEP_E3, "P&ulse E&2 (V) ..................");
    AddEdit(IDC_STEP_T3, "Pulse T2 (sec) ..............");
    AddEdit(IDC_SEGMENTS, kCycles);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SCALES, kScales);
    AddCombo(IDC_SENSITIVITY, kSensitivity);

    OnClicked(IDC_OPEN_CIRCUIT, &CDpa19C::OnOpenCircuit);
}

void CDpa19C::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCycleControls(dx);
    dx.ListIndex(IDC_SCALES, m_iScales);
}

void CDpa19C::ExchangeCycleControls(plat::DataExchange& dx)
{
    dx.Check(IDC_OPEN_CIRCUIT, m_bOpenCircuit);
    dx.Int(IDC_SEGMENTS, m_iCycles, 10, 100000);
    dx.Float(IDC_STEP_E1, m_fCleanE, -10.f, 10.f);
    dx.Float(IDC_STEP_E2, m_fPulseE1, -10.f, 10.f);
    dx.Float(IDC_STEP_E3, m_fPulseE2, -10.f, 10.f);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_STEP_T1, m_fCleanTime, 0.f, 32.f);
    // The pulse times start at 0.01 s, whereas the cleaning time may be 0.
    dx.Float(IDC_STEP_T2, m_fPulseT1, 0.01f, 32.f);
    dx.Float(IDC_STEP_T3, m_fPulseT2, 0.01f, 32.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

bool CDpa19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SCALES, TechList::Scales, m_iScales);
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    Enable(IDC_STEP_E1, m_bOpenCircuit == 0);
    return true;
}

// Flips the stored flag without reading the check box, so the two must agree beforehand: 0 becomes
// 1, which disables the cleaning potential.
void CDpa19C::OnOpenCircuit()
{
    // At open circuit the cleaning potential is not applied.
    m_bOpenCircuit = !m_bOpenCircuit;
    Enable(IDC_STEP_E1, m_bOpenCircuit == 0);
}
