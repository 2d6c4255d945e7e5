/*
 * Each timer tick that finds an interval due sends one knock and lowers the remaining count, until
 * zero closes the dialog with OK.
 */
#include "engine/CDropPrm.h"

#include "link/CInstCmd.h"

CDropPrm::CDropPrm()
    : TimedPrompt(kResource, "Drop Collection Prompt", 100)
{
    AddEdit(kIdTotal, "Drops to be collected ........").ReadOnly();
    AddEdit(kIdRemaining, "Drops Remaining ..............").ReadOnly();
    AddButton(kIdPauseResume, "&Pause/Resume");
    AddButton(plat::kIdCancel, "&End Collection");
    OnClicked(kIdPauseResume, &CDropPrm::OnPauseResume);
}

std::uint32_t CDropPrm::PeriodMs() const
{
    const double ms = static_cast<double>(m_fInterval) * 1000.0;
    // Negated so that NaN, which fails every comparison, also returns 1 and never reaches the
    // cast.
    if (!(ms >= 1.0))
        return 1;
    // Capped because casting a double beyond 32 bits is undefined: 5,000,000 s gives 4000000000.
    return ms >= 4.0e9 ? 4000000000u : static_cast<std::uint32_t>(ms);
}

void CDropPrm::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdTotal, m_iTotal);
    dx.Int(kIdRemaining, m_iRemaining);
}

void CDropPrm::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    if (timerId != kTimerId || TakeDue(PeriodMs()) <= 0)
        return;
    CInstCmd cmd;
    cmd.m_iModel = m_iModel;
    cmd.KnockDrop();
    m_iRemaining -= 1;
    // With a total of 5 the caller sets 4, so the fourth knock here ends it.
    if (m_iRemaining <= 0)
        EndDialog(plat::kIdOk);
    SetText(kIdRemaining, std::to_string(m_iRemaining));
}
