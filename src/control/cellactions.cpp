/*
 * Runs timed cell actions, each from start to finish inside one call. An action fills a countdown
 * prompt, switches the hardware on through its own short-lived CInstCmd, and checks that object's
 * link flag. The modal prompt then supplies the waiting time, and the off commands go out once it
 * closes. Callers therefore stay blocked for the whole action.
 */
#include "control/cellactions.h"

#include "control/CPurgePrm.h"
#include "control/CStirPrm.h"
#include "engine/CCleanPrm.h"
#include "engine/CDropPrm.h"
#include "link/CInstCmd.h"
#include "platform/ui.h"

void cellactions::ReportLinkFailed()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("Link Failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void cellactions::CellOn(int model, float e, int seconds)
{
    if (seconds == 0)
        return;
    CCleanPrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = seconds;
    CInstCmd cmd;
    cmd.m_iModel = model;
    cmd.m_fCellOnE = e;
    cmd.CellOnAtPotential();
    // The flag is tested after the command has been sent, so a failure in sending is caught before
    // the countdown opens.
    if (!cmd.m_bLinkOk) {
        ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
    cmd.CellOff();
}

void cellactions::Purge(int model, int stirActiveHigh, int together, int seconds)
{
    if (seconds == 0)
        return;
    CPurgePrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = seconds;
    CInstCmd cmd;
    cmd.m_iModel = model;
    cmd.m_bStirActiveHigh = stirActiveHigh;
    cmd.PurgeOn();
    // The second line is switched before the one link check, which therefore covers both commands.
    if (together)
        cmd.StirOn();
    if (!cmd.m_bLinkOk) {
        ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
    cmd.PurgeOff();
    if (together)
        cmd.StirOff();
}

// Mirror image of Purge: here stirring leads and purging is the optional companion, with the stir
// prompt counting down.
void cellactions::Stir(int model, int stirActiveHigh, int together, int seconds)
{
    if (seconds == 0)
        return;
    CStirPrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = seconds;
    CInstCmd cmd;
    cmd.m_iModel = model;
    cmd.m_bStirActiveHigh = stirActiveHigh;
    cmd.StirOn();
    if (together)
        cmd.PurgeOn();
    if (!cmd.m_bLinkOk) {
        ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
    cmd.StirOff();
    if (together)
        cmd.PurgeOff();
}

void cellactions::Collect(int model, int drops, float interval)
{
    CDropPrm prompt;
    prompt.m_iTotal = drops;
    // The first drop is knocked below, before the prompt opens, so the prompt starts one short: 5
    // drops leave 4. A count of 1 or less still knocks one drop and opens no prompt.
    prompt.m_iRemaining = drops - 1;
    prompt.m_fInterval = interval;
    prompt.m_iModel = model;
    CInstCmd cmd;
    cmd.m_iModel = model;
    cmd.KnockDrop();
    if (drops <= 1)
        return;
    if (!cmd.m_bLinkOk) {
        ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
}
