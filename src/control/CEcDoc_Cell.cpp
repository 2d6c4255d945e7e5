// Control > Cell: the cell conditions edited on copies in "Cell Control". OK stores them, turns
// stirring and purging on or off as they are to be between runs and writes the settings file.
#include "control/CCell.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "link/CInstCmd.h"

void CEcDoc::OnCell()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CCell dialog;
    dialog.m_iModel = m_setup.m_iInstrumentModel;
    dialog.m_iTechnique = m_setup.m_iTechnique;
    dialog.m_bStirActiveHigh = g_iStirActiveHigh;
    dialog.m_iStirTime = m_iStirTime;
    dialog.m_iPurgeTime = m_iPurgeTime;
    dialog.m_fCellOnE = m_fCellOnE;
    dialog.m_iCellOnTime = m_iCellOnTime;
    dialog.m_bAmpPowerReduction = g_iAmpPowerReduction;
    dialog.m_iDropsBeforeRun = m_iDropCount;
    dialog.m_bCapAutomatic = m_iStabAuto;
    dialog.m_bCapOn = m_iStabilizingCapacitor;
    dialog.m_iDropsToCollect = m_iDropsToCollect;
    dialog.m_fDropInterval = m_fDropInterval;
    dialog.m_bFourElectrodes = g_iFourElectrode;
    dialog.m_bStirBetween = g_iStirBetweenRun;
    dialog.m_bPurgeBetween = g_iPurgeBetweenRun;
    dialog.m_bStirPurgeTogether = g_iStirPurgeTogether;
    dialog.m_bDummyCell = m_iDummyCell;
    dialog.m_bCellOnBetween = g_iCellOnBetweenRuns;
    dialog.m_bReturnToInitE = g_iReturnToInitE;
    if (dialog.DoModal() != plat::kIdOk)
        return;

    g_iStirActiveHigh = dialog.m_bStirActiveHigh;
    m_iStirTime = dialog.m_iStirTime;
    m_iPurgeTime = dialog.m_iPurgeTime;
    m_fCellOnE = dialog.m_fCellOnE;
    m_iCellOnTime = dialog.m_iCellOnTime;
    g_iAmpPowerReduction = dialog.m_bAmpPowerReduction;
    m_iDropCount = dialog.m_iDropsBeforeRun;
    m_iStabAuto = dialog.m_bCapAutomatic;
    m_iStabilizingCapacitor = dialog.m_bCapOn;
    m_iDropsToCollect = dialog.m_iDropsToCollect;
    m_fDropInterval = dialog.m_fDropInterval;
    g_iFourElectrode = dialog.m_bFourElectrodes;
    g_iStirBetweenRun = dialog.m_bStirBetween;
    g_iPurgeBetweenRun = dialog.m_bPurgeBetween;
    g_iStirPurgeTogether = dialog.m_bStirPurgeTogether;
    m_iDummyCell = dialog.m_bDummyCell;
    g_iCellOnBetweenRuns = dialog.m_bCellOnBetween;
    g_iReturnToInitE = dialog.m_bReturnToInitE;
    // Stirring and purging together: either one between runs brings the other.
    if (g_iStirPurgeTogether && (g_iStirBetweenRun || g_iPurgeBetweenRun)) {
        g_iStirBetweenRun = 1;
        g_iPurgeBetweenRun = 1;
    }

    // The lines are left as they are to be between runs; a failed link is not reported here.
    CInstCmd cmd;
    cmd.m_iModel = m_setup.m_iInstrumentModel;
    cmd.m_bStirActiveHigh = g_iStirActiveHigh;
    if (g_iStirBetweenRun)
        cmd.StirOn();
    else
        cmd.StirOff();
    if (g_iPurgeBetweenRun)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    WriteSettingsFile(0);
}
