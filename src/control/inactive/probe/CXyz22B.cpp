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
    BeginGroup("Piezo Stage Position");
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]);
        AddEdit(kIdPiezoAbs[a], "Absolute (um)").ReadOnly().NoTabStop();
        AddEdit(kIdPiezoRel[a], "Relative (um)").ReadOnly().NoTabStop();
        AddButton(kIdPiezoZero[a], "&Zero");
    }
    EndGroup();
    BeginGroup("Stepper Motor Position");
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]);
        AddEdit(kIdStepperAbs[a], "Absolute (um)").ReadOnly().NoTabStop();
        AddEdit(kIdStepperRel[a], "Relative (um)").ReadOnly().NoTabStop();
        AddButton(kIdStepperZero[a], "&Zero");
    }
    EndGroup();
    AddStatic(kIdProbeCurrent, "Probe i (A)");
    AddStatic(kIdSubstrateCurrent, "Substr i (A)");
    OnClicked(kIdStepperZero[0], &CXyz22B::OnZeroStepperX);
    OnClicked(kIdStepperZero[1], &CXyz22B::OnZeroStepperY);
    OnClicked(kIdStepperZero[2], &CXyz22B::OnZeroStepperZ);
    OnClicked(kIdPiezoZero[0], &CXyz22B::OnZeroPiezoX);
    OnClicked(kIdPiezoZero[1], &CXyz22B::OnZeroPiezoY);
    OnClicked(kIdPiezoZero[2], &CXyz22B::OnZeroPiezoZ);
}

CXyz22B::~CXyz22B()
{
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
    g_dStepperZero[axis] = g_dStepperPos[axis];
    RefreshReadouts();
}

void CXyz22B::OnZeroPiezo(int axis)
{
    g_fPiezoZero[axis] = g_fPiezoPos[axis];
    RefreshReadouts();
}
