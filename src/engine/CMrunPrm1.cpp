/*
 * Shows which run comes next and counts down the seconds before it on the prompt's timer, with
 * buttons to pause, go on at once or end the series.
 */
#include "engine/CMrunPrm1.h"

CMrunPrm1::CMrunPrm1()
    : TimedPrompt(kResource, "Repetitive Run Prompt", 200)
{
    AddEdit(kIdBaseName, "Base Filename").ReadOnly();
    AddEdit(kIdNextRun, "Next Run").ReadOnly();
    AddEdit(kIdTotalRuns, "Total Runs").ReadOnly();
    AddEdit(kIdInterval, "Time Interval (sec)").ReadOnly();
    AddEdit(kIdRemaining, "Remaining Time (sec)").ReadOnly();
    AddButton(kIdPauseResume, "&Pause/Resume");
    AddButton(plat::kIdOk, "&Next Run");
    AddButton(plat::kIdCancel, "&End Run");
    OnClicked(kIdPauseResume, &CMrunPrm1::OnPauseResume);
}

void CMrunPrm1::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdBaseName, m_strBaseName);
    dx.Int(kIdNextRun, m_iNextRun);
    dx.Int(kIdInterval, m_iInterval);
    dx.Int(kIdRemaining, m_iRemaining);
    dx.Int(kIdTotalRuns, m_iTotalRuns);
}

void CMrunPrm1::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    // Other timers get only the base handling, so they can't shorten the countdown.
    if (timerId == kTimerId)
        CountDownSeconds(m_iRemaining, kIdRemaining);
}
