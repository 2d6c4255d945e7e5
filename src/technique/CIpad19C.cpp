/*
 * Builds the dialog for a detection cycle of six steps, each with a potential and a time, and
 * moves its values between controls and members. One table, kSteps, serves both directions: the
 * constructor takes the captions from it and DoDataExchange the shortest times. The list boxes are
 * filled in OnInitDialog, after the base class has run.
 */
#include "technique/CIpad19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

namespace {

// The six steps: group, potential label, time label, and the shortest time the step takes.
struct Step
{
    const char* group;
    const char* potential;
    const char* time;
    float shortest;
};
constexpr Step kSteps[] = {
    { "Step 1: Start", "Start E (V)", "Hold Time (s)", 0.05f },
    { "Step 2: Forward Scan", "Peak E (V)", "Scan Time (s)", 0.15f },
    { "Step 3: Reverse Scan", "Return E (V)", "Scan Time (s)", 0.15f },
    { "Step 4: Hold", "Hold E (V)", "Hold Time (s)", 0.05f },
    { "Step 5: Oxidation", "Oxd E (V)", "Oxd Time (s)", 0.05f },
    { "Step 6: Reduction", "Red E (V)", "Red Time (s)", 0.05f },
};

// The potentials stay within the fine DAC's reach.
constexpr float kReach = 3.276f;

} // namespace

CIpad19C::CIpad19C()
    : Dialog(IDD, "Integrated Pulsed Amperometric Detection Parameters")
{
    // Steps 1 to 3 down the first column, 4 to 6 down the second.
    for (int i = 0; i < 6; ++i) {
        auto group = BeginGroup(kSteps[i].group);
        if (i == 3)
            group.NewColumn();
        // The ids are computed, so the six from IDC_STEP_E1 and the six from IDC_STEP_T1 must each
        // be consecutive and in kSteps order: i = 3 gives the two edits of Step 4.
        AddEdit(IDC_STEP_E1 + i, kSteps[i].potential);
        AddEdit(IDC_STEP_T1 + i, kSteps[i].time);
        EndGroup();
    }
    AddEdit(IDC_SEGMENTS, "No. of Cycles");
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SCALES, kScales);
    AddCombo(IDC_SENSITIVITY, "Sensitivity (A/V)");
    AddOkCancel();
}

void CIpad19C::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kIpadCyclesEdit, m_iCycles);
    for (int i = 0; i < 6; ++i)
        dx.Float(IDC_STEP_E1 + i, m_fStepE[i], -kReach, kReach);
    // The lower limit depends on the step, the upper is 1 for all: Step 2 takes 0.15 to 1, Step 4
    // takes 0.05 to 1.
    for (int i = 0; i < 6; ++i)
        dx.Float(IDC_STEP_T1 + i, m_fStepTime[i], kSteps[i].shortest, 1.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.ListIndex(IDC_SCALES, m_iScales);
}

bool CIpad19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SCALES, TechList::Scales, m_iScales);
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}
