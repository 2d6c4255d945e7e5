/*
 * Shows the progress of a step waveform by computing it from the elapsed time, without asking the
 * instrument. The step count and the three times must be set before the dialog opens, since
 * OnInitDialog shows the totals from them. Each timer tick then derives the steps done and closes
 * the prompt once none remain.
 */
#include "control/CStepPrm.h"

#include "platform/numtext.h"

#include <cmath>

CStepPrm::CStepPrm()
    : TimedPrompt(kResource, "Step Prompt", 200)
{
    AddEdit(kIdSteps, "Steps ..........................").ReadOnly();
    AddEdit(kIdRemainingSteps, "Remaining Steps ........").ReadOnly();
    AddEdit(kIdRemainingTime, "Remaining Time (s) ....").ReadOnly();
    AddButton(plat::kIdCancel, "&Stop");
}

double CStepPrm::TotalSeconds() const
{
    // Widened so that n + 1 cannot overflow at the largest int.
    const long long n = m_iSteps;
    return static_cast<double>(m_fDuration) + static_cast<double>((n + 1) / 2) * m_fTime1
        + static_cast<double>(n / 2) * m_fTime2;
}

long long CStepPrm::StepsDone(std::uint32_t elapsedMs) const
{
    double r = static_cast<double>(elapsedMs) - static_cast<double>(m_fDuration) * 1000.0;
    if (r < 0)
        r = 0;
    const double period = (static_cast<double>(m_fTime1) + m_fTime2) * 1000.0;
    // With no period there is nothing to divide by; all steps count as done, so the prompt closes.
    if (!(period > 0))
        return m_iSteps;
    // With times of 0.1 and 0.2 s, 450 ms after the duration is one whole period and 150 ms: two
    // steps, plus one because 150 exceeds 100.
    const auto k = static_cast<long long>(r / period);
    return 2 * k + (r - static_cast<double>(k) * period > static_cast<double>(m_fTime1) * 1000.0 ? 1 : 0);
}

bool CStepPrm::OnInitDialog()
{
    TimedPrompt::OnInitDialog();
    m_iLastRemaining = m_iSteps;
    SetText(kIdSteps, "0");
    SetText(kIdRemainingSteps, std::to_string(m_iSteps));
    SetText(kIdRemainingTime, plat::Format("%.1f", TotalSeconds()));
    return true;
}

void CStepPrm::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    if (timerId != kTimerId)
        return;
    m_dwNowTick = m_tick();
    // Unsigned subtraction stays right when the tick counter wraps past zero.
    const std::uint32_t elapsed = m_dwNowTick - m_dwStartTick;
    const long long done = StepsDone(elapsed);
    const long long remaining = m_iSteps - done;
    if (remaining <= 0)
        EndDialog(plat::kIdOk);
    // The tick that ends the prompt may come after the whole time and shows the time left below 0.
    SetText(kIdRemainingTime, plat::Format("%.1f", TotalSeconds() - elapsed / 1000.0));
    if (remaining != m_iLastRemaining) {
        m_iLastRemaining = static_cast<int>(remaining);
        SetText(kIdSteps, std::to_string(done));
        SetText(kIdRemainingSteps, std::to_string(remaining));
    }
}
