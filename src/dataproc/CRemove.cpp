/*
 * Asks how many points to cut from each end; m_iTechnique must be set before the dialog opens,
 * because OnInitDialog reads it to decide whether the beginning count can be edited.
 */
#include "dataproc/CRemove.h"

#include "datafile/techniqueids.h"

namespace {
constexpr int kIdBeginning = 349;
constexpr int kIdEnding = 350;
constexpr int kMaxPoints = 4096000;
} // namespace

CRemove::CRemove()
    : OverrideDialog(228, "Data Point Removing")
{
    AddEdit(kIdBeginning, "Remove &Beginning Points............");
    AddEdit(kIdEnding, "Remove &Ending Points.................");
    FinishControls();
}

bool CRemove::OnInitDialog()
{
    OverrideDialog::OnInitDialog();
    // Disabling the box does not reset m_iBeginning.
    Enable(kIdBeginning, m_iTechnique != tech::CV);
    return true;
}

void CRemove::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdBeginning, m_iBeginning, 0, kMaxPoints);
    dx.Int(kIdEnding, m_iEnding, 0, kMaxPoints);
    OverrideDialog::DoDataExchange(dx);
}
