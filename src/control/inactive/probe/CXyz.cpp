// The inchworm status window.
#include "control/inactive/probe/CXyz.h"

#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

namespace {

constexpr const char* kAxisNames[3] = { "X:", "Y:", "Z:" };

} // namespace

CXyz::CXyz()
    : Dialog(kResource, "Probe Status")
{
    // A row per axis: its absolute and relative positions under their heads, and its Zero.
    AddColumnHeads({ "Absolute (um)", "Relative (um)" }, 1);
    // The id arrays are indexed by axis, 0 to 2 for X to Z, so the order in kIdAbs, kIdRel and
    // kIdZero has to match kAxisNames.
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdAbs[a], "Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdZero[a], "Zero").Column(3);
    }
    AddStatic(kIdProbeCurrent, "Probe i (A)");
    AddStatic(kIdSubstrateCurrent, "Substr i (A)");
    OnClicked(kIdZero[0], &CXyz::OnZeroX);
    OnClicked(kIdZero[1], &CXyz::OnZeroY);
    OnClicked(kIdZero[2], &CXyz::OnZeroZ);
}

CXyz::~CXyz()
{
    // Only a window opened through Create is closed here; a modal showing leaves the flag false.
    if (m_bModeless)
        plat::Ui().CloseModeless(*this);
}

void CXyz::Create()
{
    Initialize();
    m_bModeless = true;
    plat::Ui().ShowModeless(*this);
}

bool CXyz::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The fields are filled once by hand, since the first timer tick comes only after kTimerMs.
    RefreshReadouts();
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void CXyz::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    RefreshReadouts();
    if (m_bModeless)
        plat::Ui().UpdateModeless(*this);
}

void CXyz::RefreshReadouts()
{
    for (int a = 0; a < 3; ++a) {
        m_fAbs[a] = static_cast<float>(positioner::InchwormPositionUm(a));
        // The stored zero is narrowed to float before the subtraction, so both sides have the same
        // precision: position 120.5 with zero 100 shows 20.5000.
        m_fRel[a] = m_fAbs[a] - static_cast<float>(g_dStepperZero[a]);
        SetText(kIdAbs[a], plat::Format("%.4f", static_cast<double>(m_fAbs[a])));
        SetText(kIdRel[a], plat::Format("%.4f", static_cast<double>(m_fRel[a])));
    }
    SetText(kIdProbeCurrent, positioner::CurrentReadout(g_bProbeReading, g_fProbeCurrent));
    SetText(kIdSubstrateCurrent, positioner::CurrentReadout(g_bSubstrateReading, g_fSubstrateCurrent));
}

void CXyz::OnZero(int axis)
{
    // The zero is the position last read into m_fAbs, not a new reading, so it matches the number
    // on screen. Float to double and back is exact, which makes the relative position 0.
    g_dStepperZero[axis] = m_fAbs[axis];
    m_fRel[axis] = m_fAbs[axis] - static_cast<float>(g_dStepperZero[axis]);
    SetText(kIdRel[axis], plat::Format("%.4f", static_cast<double>(m_fRel[axis])));
}
