// The stepper and piezo stage status window.
#include "control/inactive/probe/CXyz22B.h"

#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

namespace {

constexpr const char* kAxisNames[3] = { "X:", "Y:", "Z:" };

} // namespace

CXyz22B::CXyz22B()
    : Dialog(kResource, "Probe Status")
{
    // In each stage's box a row per axis: its absolute and relative positions under their heads,
    // and its Zero.
    BeginGroup("Piezo Stage Position");
    AddColumnHeads({ "Absolute (um)", "Relative (um)" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdPiezoAbs[a], "Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdPiezoRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdPiezoZero[a], "&Zero").Column(3);
    }
    EndGroup();
    BeginGroup("Stepper Motor Position");
    AddColumnHeads({ "Absolute (um)", "Relative (um)" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdStepperAbs[a], "Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdStepperRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdStepperZero[a], "&Zero").Column(3);
    }
    EndGroup();
    AddStatic(kIdProbeCurrent, "Probe i (A)");
    AddStatic(kIdSubstrateCurrent, "Substr i (A)");
    // Click handlers take no axis, so each button is bound to its own small wrapper, which passes
    // the index on to OnZeroStepper or OnZeroPiezo.
    OnClicked(kIdStepperZero[0], &CXyz22B::OnZeroStepperX);
    OnClicked(kIdStepperZero[1], &CXyz22B::OnZeroStepperY);
    OnClicked(kIdStepperZero[2], &CXyz22B::OnZeroStepperZ);
    OnClicked(kIdPiezoZero[0], &CXyz22B::OnZeroPiezoX);
    OnClicked(kIdPiezoZero[1], &CXyz22B::OnZeroPiezoY);
    OnClicked(kIdPiezoZero[2], &CXyz22B::OnZeroPiezoZ);
}

CXyz22B::~CXyz22B()
{
    // Only a window opened through Create is closed here; a modal showing never sets the flag.
    if (m_bModeless)
        plat::Ui().CloseModeless(*this);
}

void CXyz22B::Create()
{
    Initialize();
    m_bModeless = true;
    plat::Ui().ShowModeless(*this);
}

bool CXyz22B::OnInitDialog()
{
    Dialog::OnInitDialog();
    // A first fill by hand, so the readouts do not wait for the first timer tick.
    RefreshReadouts();
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void CXyz22B::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    RefreshReadouts();
    if (m_bModeless)
        plat::Ui().UpdateModeless(*this);
}

void CXyz22B::RefreshReadouts()
{
    for (int a = 0; a < 3; ++a) {
        // The stepper values are doubles shown to a tenth of a micrometre, the piezo values floats
        // shown to a thousandth. Position 1250.5 with zero 1000 reads 1250.5 absolute and 250.5
        // relative.
        SetText(kIdStepperAbs[a], plat::Format("%.1f", g_dStepperPos[a]));
        SetText(kIdStepperRel[a], plat::Format("%.1f", g_dStepperPos[a] - g_dStepperZero[a]));
        SetText(kIdPiezoAbs[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a])));
        SetText(kIdPiezoRel[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a] - g_fPiezoZero[a])));
    }
    SetText(kIdProbeCurrent, positioner::CurrentReadout(g_bProbeReading, g_fProbeCurrent));
    SetText(kIdSubstrateCurrent, positioner::CurrentReadout(g_bSubstrateReading, g_fSubstrateCurrent));
}

void CXyz22B::OnZeroStepper(int axis)
{
    // The zero is a global that the inchworm window also subtracts, so setting it here moves the
    // relative positions there too. It takes the current global position, which may be newer than
    // the text on screen.
    g_dStepperZero[axis] = g_dStepperPos[axis];
    // Redrawing at once brings the relative field to the new zero without waiting for the next
    // tick.
    RefreshReadouts();
}

void CXyz22B::OnZeroPiezo(int axis)
{
    // The piezo zero is kept apart from the stepper zero, so zeroing one stage leaves the other's
    // relative positions alone.
    g_fPiezoZero[axis] = g_fPiezoPos[axis];
    RefreshReadouts();
}
