// The Control menu's settings commands: Step Functions, Open Circuit Potential, Preconditioning,
// Rotating Disk Electrode, Other and Stripping Mode. Each works on copies in its dialog and
// stores them on OK.
#include "control/COpenCirE.h"
#include "control/COther.h"
#include "control/CPreCond.h"
#include "control/CRde.h"
#include "control/CStep.h"
#include "control/CStrip.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"
#include "doc/enablerules.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/CInstCmd.h"
#include "platform/ui.h"

void CEcDoc::OnStepFunctions()
{
    // Settings stay as they are during a run and in editor mode; the other commands here start
    // with the same test.
    if (m_iRunning || g_iEditorMode)
        return;
    CStep dialog;
    dialog.m_iModel = m_setup.m_iInstrumentModel;
    dialog.m_fStartE = m_fStepStartE;
    dialog.m_fDuration = m_fStepDuration;
    dialog.m_fLevel1 = m_fStepLevel1;
    dialog.m_fTime1 = m_fStepTime1;
    dialog.m_fLevel2 = m_fStepLevel2;
    dialog.m_fTime2 = m_fStepTime2;
    // The count is kept as a float; the dialog takes its whole part.
    dialog.m_iSteps = m_fStepCount >= 2147483647.0f ? 2147483647 : static_cast<int>(m_fStepCount);
    dialog.m_bGalvanostatic = m_bStepGalvanostatic;
    // This flag, the model and the window limit only inform the dialog; they are not read back
    // after OK.
    dialog.m_bGalvanostatAvailable = m_bGalvanostatAvailable;
    dialog.m_fWindowLimit = 13.0f;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    m_fStepStartE = dialog.m_fStartE;
    m_fStepDuration = dialog.m_fDuration;
    m_fStepLevel1 = dialog.m_fLevel1;
    m_fStepTime1 = dialog.m_fTime1;
    m_fStepLevel2 = dialog.m_fLevel2;
    m_fStepTime2 = dialog.m_fTime2;
    // A float holds whole numbers exactly only up to 16777216, so 16777217 comes back as 16777216.
    // The largest int becomes 2147483648 as a float, which the limit test before the dialog turns
    // back into 2147483647.
    m_fStepCount = static_cast<float>(dialog.m_iSteps);
    m_bStepGalvanostatic = dialog.m_bGalvanostatic;
}

void CEcDoc::OnOpenCircuitPotential()
{
    if (m_iRunning || g_iEditorMode)
        return;
    // The document's wait cursor over the reading; the engine is given the model alone.
    ShowViewsCursor(m_hCursorWait);
    CRunEngine engine;
    engine.m_iModel = m_setup.m_iInstrumentModel;
    const float e = engine.MeasureOpenCircuit();
    // The arrow returns before the link is tested, so both the error and the result appear without
    // the wait cursor.
    ShowViewsCursor(m_hCursorArrow);
    // The value in e means something only when this slot is nonzero, so the test must stay ahead
    // of the dialog. The dialog merely shows the reading; nothing is stored from it.
    if (!engine.m_params[kSlotLinkOk]) {
        plat::Ui().Beep(plat::BeepKind::Default);
        ShowError(kDocErrLinkFailed);
        return;
    }
    COpenCirE dialog;
    dialog.m_fPotential = e;
    (void)dialog.DoModal();
}

void CEcDoc::OnPreconditioning()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CPreCond dialog;
    dialog.m_bEnable = m_setup.m_iPrecondition;
    for (int i = 0; i < 3; ++i) {
        dialog.m_fE[i] = m_setup.m_fPrecondE[i];
        dialog.m_fT[i] = m_setup.m_fPrecondT[i];
    }
    dialog.m_bElectrode2 = m_setup.m_iPrecondition2;
    dialog.m_bStir = m_iStirOnPrecondition;
    dialog.m_bPurge = m_iPurgeOnPrecondition;
    // This command offers no second electrode, yet its stored flag still passes through the dialog
    // and back.
    dialog.m_bElectrode2Available = 0;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    m_setup.m_iPrecondition = dialog.m_bEnable;
    for (int i = 0; i < 3; ++i) {
        m_setup.m_fPrecondE[i] = dialog.m_fE[i];
        m_setup.m_fPrecondT[i] = dialog.m_fT[i];
    }
    // The second electrode cannot stay on by itself: with m_bEnable 0 and m_bElectrode2 1, 0 is
    // stored. The potentials and times are kept even when preconditioning is off.
    m_setup.m_iPrecondition2 = dialog.m_bEnable ? dialog.m_bElectrode2 : 0;
    m_iStirOnPrecondition = dialog.m_bStir;
    m_iPurgeOnPrecondition = dialog.m_bPurge;
}

void CEcDoc::OnRotatingDiskElectrode()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CRde dialog;
    dialog.m_fSpeed = m_setup.m_fRdeRate;
    dialog.m_bDeposition = g_iRotateDeposition;
    dialog.m_bQuiet = g_iRotateQuiet;
    dialog.m_bRun = g_iOption18;
    dialog.m_bBetween = g_iRotateBetweenRun;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    m_setup.m_fRdeRate = dialog.m_fSpeed;
    g_iRotateDeposition = dialog.m_bDeposition;
    g_iRotateQuiet = dialog.m_bQuiet;
    g_iOption18 = dialog.m_bRun;
    g_iRotateBetweenRun = dialog.m_bBetween;
    // The rotator follows at once; a failed link is not reported.
    CInstCmd cmd;
    // Model and rate must be set before the start or stop call. The rate is the one just stored,
    // and the between-runs flag alone decides whether the disk turns now.
    cmd.m_iModel = m_setup.m_iInstrumentModel;
    cmd.m_fRotationRate = m_setup.m_fRdeRate;
    if (g_iRotateBetweenRun)
        cmd.StartRotation();
    else
        cmd.StopRotation();
}

void CEcDoc::OnOther()
{
    if (m_iRunning || g_iEditorMode)
        return;
    COther dialog;
    dialog.m_bFanDuringRun = g_iFanOnDuringRun;
    dialog.m_bFanBetweenRuns = g_iFanOnBetweenRuns;
    dialog.m_iStaticDischarge = g_iStaticDischarge;
    dialog.m_iSpectrometer = g_bSpectrometerControl;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    // Only the globals change here; unlike the rotating disk command, this one sends nothing to
    // the instrument.
    g_iFanOnDuringRun = dialog.m_bFanDuringRun;
    g_iFanOnBetweenRuns = dialog.m_bFanBetweenRuns;
    g_iStaticDischarge = dialog.m_iStaticDischarge;
    g_bSpectrometerControl = dialog.m_iSpectrometer;
}

// For a model that does not keep rotating disk settings, this clears stripping and the four
// rotation flags that OnRotatingDiskElectrode stores. The rotation rate itself stays in the setup.
void CEcDoc::CheckStrippingModel()
{
    if (KeepsRotatingDiskSettings(m_setup.m_iInstrumentModel))
        return;
    m_setup.m_iStripping = 0;
    g_iRotateDeposition = 0;
    g_iRotateQuiet = 0;
    g_iOption18 = 0;
    g_iRotateBetweenRun = 0;
}

void CEcDoc::OnStrippingMode()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CParamBlock& s = m_setup;
    // Taken before the dialog as a copy, because s refers to the live setup and its stripping flag
    // is overwritten after OK.
    const int strippingBefore = s.m_iStripping;
    CStrip dialog;
    dialog.m_bEnabled = s.m_iStripping;
    dialog.m_bPurge = m_iPurgeOnDeposition;
    dialog.m_bStir = m_iStirOnDeposition;
    dialog.m_iDepositionChoice = s.m_iDepositionEOff;
    dialog.m_iQuietChoice = s.m_iOption28;
    dialog.m_fDepositionE = s.m_fDepositionE;
    dialog.m_fDepositionTime = s.m_fDepositionTime;
    dialog.m_fQuietE = s.m_fQuietE;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    s.m_iStripping = dialog.m_bEnabled;
    m_iPurgeOnDeposition = dialog.m_bPurge;
    m_iStirOnDeposition = dialog.m_bStir;
    s.m_iDepositionEOff = dialog.m_iDepositionChoice;
    s.m_iOption28 = dialog.m_iQuietChoice;
    s.m_fDepositionE = dialog.m_fDepositionE;
    s.m_fDepositionTime = dialog.m_fDepositionTime;
    s.m_fQuietE = dialog.m_fQuietE;
    // Potentiometric stripping always strips, from the deposition potential.
    if (s.m_iTechnique == tech::PSA) {
        // Forced after the dialog's values are stored and before the comparison below. If
        // stripping was 1 and the user clears it under PSA, it returns to 1, counts as unchanged,
        // and the data stay.
        s.m_iStripping = 1;
        s.m_iDepositionEOff = 1;
    }
    // Data of the other variant no longer belong to this setup.
    if (s.m_iStripping != strippingBefore) {
        // A point count of zero drops the data from use; the title, the read cut and the X-range
        // text that went with them are reset too.
        s.m_iPointCount = 0;
        m_strTitle = "Empty";
        m_readCut = CutRead();
        m_strXFromText.clear();
    }
    // Runs on every OK, and last, once the stripping flag has its final value.
    SetTechniqueNames(s);
}
