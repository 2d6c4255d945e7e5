// The Control menu's run commands of the document: Run Experiment marks the document running
// and repaints (the view's paint runs the experiment); Pause / Resume, Stop Run, Reverse Scan,
// Zero Current and Zero Time only raise the requests that the running method reads.
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "platform/frontend.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"

namespace {

// The main window shown (restored when it was minimised) and its buttons and menus updated, so
// that the running state shows at once.
void ShowRunningState()
{
    CMainFrame* frame = CMainFrame::Get();
    if (!frame)
        return;
    if (plat::FrameHost* host = frame->GetHost())
        host->RestoreIfMinimized();
    frame->RefreshCommandUI();
}

} // namespace

void CEcDoc::OnRunExperiment()
{
    // A run shows no overlay or parallel files; chronopotentiometry does not run on the dummy cell.
    m_arrOverlayFiles.clear();
    m_arrParallelFiles.clear();
    m_strRunRefusal.clear();
    if (m_setup.m_iTechnique == tech::CP && m_iDummyCell) {
        m_strRunRefusal = ErrorText(kDocErrCpDummyCell);
        ShowError(kDocErrCpDummyCell);
        return;
    }
    // A second Run Experiment during a run cuts the present wait short.
    if (m_iRunning) {
        g_iSkipWait = 1;
        g_iScanStarted = 0;
        return;
    }
    // Nothing runs in an editor mode; unsaved data are overridden only when the user agrees.
    if (g_iEditorMode)
        return;
    plat::PumpMessages();
    if (g_iOverrideWarning && !m_iDataSaved) {
        plat::Ui().Beep(plat::BeepKind::Default);
        const char* const question = "Present data will be overridden!";
        const plat::Answer answer =
            plat::ShowMessage(question, "Warning", plat::MsgButtons::OkCancel, plat::MsgIcon::Warning);
        if (answer == plat::Answer::Cancel) {
            m_strRunRefusal = question;
            return;
        }
    }
    // The next paint of a view starts the run.
    m_iRunning = 1;
    g_iRunning = 1;
    m_iRunStarted = 0;
    m_arrOverlayFiles.clear();
    m_arrParallelFiles.clear();
    ShowRunningState();
    UpdateAllViews(nullptr);
}

void CEcDoc::OnPauseResume()
{
    if (!m_iRunning || g_iEditorMode)
        return;
    g_iPaused = g_iPaused ? 0 : 1;
    if (CMainFrame* frame = CMainFrame::Get())
        frame->UpdatePauseButton();
}

void CEcDoc::OnStopRun()
{
    // A running data operation or CV fit takes the request alone.
    if (m_iDataOpRunning) {
        m_iDataOpStop = 1;
        return;
    }
    if (m_iCvFitRunning) {
        m_iCvFitStop = 1;
        if (m_pCvFitter)
            m_pCvFitter->m_stopRequested = 1;
        return;
    }
    if (!m_iRunning || g_iEditorMode)
        return;
    g_iStopRun = 1;
    m_iRunStopped = 1;
    m_bMacroStop = 1;
}

void CEcDoc::StopRunAsFailed()
{
    m_bMacroStop = 1;
    if (!m_iRunning || g_iEditorMode)
        return;
    OnStopRun();
    m_iRunFailed = 1;
}

void CEcDoc::OnReverseScan()
{
    if (m_iRunning && !g_iEditorMode && g_iScanStarted)
        g_iReverseScan = 1;
}

void CEcDoc::OnZeroCurrent()
{
    if (m_iRunning && !g_iEditorMode)
        g_iZeroCurrent = 1;
}

void CEcDoc::OnZeroTime()
{
    if (m_iRunning && !g_iEditorMode)
        g_iZeroTime = 1;
}
