/*
 * Shows which run comes next and counts up the seconds waited until the user answers.
 */
#include "engine/CMrunPrm2.h"

CMrunPrm2::CMrunPrm2()
    : CMrunPrm2(kResource, "Run Prompt", "&Ready")
{ }

// Lets a derived prompt keep these fields and the counting while giving its own resource, caption
// and OK label; the public constructor delegates here too.
CMrunPrm2::CMrunPrm2(int resourceId, std::string caption, std::string okLabel)
    : TimedPrompt(resourceId, std::move(caption), 200)
{
    AddEdit(kIdBaseName, "Base Filename").ReadOnly();
    AddEdit(kIdNextRun, "Next Run").ReadOnly();
    AddEdit(kIdTotalRuns, "Total Runs").ReadOnly();
    AddEdit(kIdElapsed, "Time Elapsed (sec)").ReadOnly();
    AddButton(plat::kIdOk, std::move(okLabel));
    AddButton(plat::kIdCancel, "&End Run");
}

void CMrunPrm2::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdBaseName, m_strBaseName);
    dx.Int(kIdNextRun, m_iNextRun);
    dx.Int(kIdElapsed, m_iElapsed);
    dx.Int(kIdTotalRuns, m_iTotalRuns);
}

void CMrunPrm2::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    if (timerId == kTimerId)
        CountUpSeconds(m_iElapsed, kIdElapsed);
}
