// Control > Run Status: the conditions of the next runs, edited on copies in "Run Status". OK
// stores them and sets purge and stirring at once as they are to be between runs; "&Run" stores
// them and starts a run.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunSta22C.h"
#include "link/CInstCmd.h"

namespace {

/// The model whose stir line is not switched between runs.
constexpr int kModelWithoutStirBetweenRuns = 1800;

} // namespace

void CEcDoc::OnRunStatus()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CRunSta22C dialog;
    dialog.m_iBiasMode = m_iCurrentBiasMode;
    dialog.m_fManualBias = m_fManualBias;
    dialog.m_fE2Potential = m_fSecondCellE;
    dialog.m_bE2On = m_bSecondCellOn;
    dialog.m_iTriggerTiming = g_iTriggerMode;

    // A test-based iR compensation whose test was made at another current range no longer
    // applies, whatever the dialog's end.
    ClampScanRate();
    KeepIrTestForRange();

    dialog.m_bCheckConnection = g_iCheckConnection;
    dialog.m_bOcpInitE = m_iOcpInitE;
    dialog.m_bPurgeBetweenRuns = g_iPurgeBetweenRun;
    dialog.m_bStirBetweenRuns = g_iStirBetweenRun;
    dialog.m_iDrops = m_iDropCount;
    dialog.m_fCurrentAbove = m_fAbortCurrentAbove;
    dialog.m_fCharge = m_fAbortCharge;
    dialog.m_iAbortMode = m_iAbortMode;
    dialog.m_fQuietAbortLevel = m_fQuietAbortLevel;
    dialog.m_iQuietAbortMode = m_iQuietAbortMode;
    dialog.m_bExternalTrigger = g_iTrigger;
    dialog.m_iQuietDisplay = g_iQuietCurrentDisplay;
    dialog.m_fCurrentBelow = m_fAbortCurrentBelow;
    dialog.m_fChange = m_fAbortChange;
    dialog.m_bSmoothAfterRun = g_iSmoothAfterRun;
    dialog.m_bIrCompNextRun = m_iIrCompWords[1];
    dialog.m_bIrTestBased = m_iIrCompWords[3];
    dialog.m_bIrTestDone = m_iIrCompWords[0];
    dialog.m_iTechnique = m_setup.m_iTechnique;
    if (dialog.DoModal() != plat::kIdOk)
        return;

    g_iCheckConnection = dialog.m_bCheckConnection;
    m_iOcpInitE = dialog.m_bOcpInitE;
    g_iPurgeBetweenRun = dialog.m_bPurgeBetweenRuns;
    g_iStirBetweenRun = dialog.m_bStirBetweenRuns;
    m_iDropCount = dialog.m_iDrops;
    m_fAbortCurrentAbove = dialog.m_fCurrentAbove;
    m_fAbortCharge = dialog.m_fCharge;
    m_iAbortMode = dialog.m_iAbortMode;
    m_fQuietAbortLevel = dialog.m_fQuietAbortLevel;
    m_iQuietAbortMode = dialog.m_iQuietAbortMode;
    g_iTrigger = dialog.m_bExternalTrigger;
    g_iQuietCurrentDisplay = dialog.m_iQuietDisplay;
    m_fAbortCurrentBelow = dialog.m_fCurrentBelow;
    m_fAbortChange = dialog.m_fChange;
    m_iCurrentBiasMode = dialog.m_iBiasMode;
    m_fManualBias = dialog.m_fManualBias;
    m_bSecondCellOn = dialog.m_bE2On;
    m_fSecondCellE = dialog.m_fE2Potential;
    g_iTriggerMode = dialog.m_iTriggerTiming;
    g_iSmoothAfterRun = dialog.m_bSmoothAfterRun;
    m_iIrCompWords[1] = dialog.m_bIrCompNextRun;

    if (dialog.m_bRunRequested) {
        OnRunExperiment();
        return;
    }
    CInstCmd cmd;
    cmd.m_iModel = m_setup.m_iInstrumentModel;
    cmd.m_fRotationRate = m_setup.m_fRdeRate;
    cmd.m_bStirActiveHigh = g_iStirActiveHigh;
    if (g_iPurgeBetweenRun)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    if (g_iStirBetweenRun && m_setup.m_iInstrumentModel != kModelWithoutStirBetweenRuns)
        cmd.StirOn();
    else
        cmd.StirOff();
}
