// The idle hook: the update of Graphics > Present Data Plot, which the frame asks for at every
// idle pass (its button is on the main toolbar) and whenever a menu holding it opens.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "doc/enablerules.h"
#include "doc/productnames.h"
#include "platform/App.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/stopsignals.h"

namespace {

plat::MainFrame* MainWindow()
{
    const plat::App* app = plat::App::Get();
    return app ? app->GetMainFrame() : nullptr;
}

// The port check reopens the serial port. It stays out of every run, fit and macro, and out of
// every event drain: a menu opened while a run drains its events would otherwise close and
// reopen the port under the running experiment. A program that a signal is ending checks none.
bool PortCheckAllowed(const CEcDoc& doc)
{
    return !doc.IsRunInProgress() && g_iCvFitBusy <= 0 && !g_iMacroRunning && !plat::InsidePump()
        && !plat::StopRequested();
}

} // namespace

void CEcDoc::ShowTechniqueStatus(int checkPort)
{
    std::string pane = m_setup.m_strTechAbbr + (g_iFourElectrode ? "       4-Electrode" : "       3-Electrode");
    if (g_iCheckComIdle) {
        if (checkPort) {
            plat::SleepMs(1);
            m_iShowErrors = 0;
            g_iLinkOk = 0;
            OpenComPort();
            m_iShowErrors = 1;
        }
        pane += g_iLinkOk ? "        COM OK" : "        No COM";
    }
    plat::MainFrame* frame = MainWindow();
    if (frame && frame->HasStatusBar())
        frame->SetPaneText(1, pane);
}

void CEcDoc::OnUpdatePresentDataPlot(plat::CmdUI* pCmdUI)
{
    g_iLastTechnique = m_setup.m_iTechnique;

    if (g_iReturnToPresentPlot) {
        for (plat::View* view : GetViews())
            view->Invalidate();
        g_iReturnToPresentPlot = 0;
        OnCmdMsg(cmd::kPresentDataPlot);
    }

    ShowTechniqueStatus(PortCheckAllowed(*this) ? 1 : 0);
    plat::MainFrame* frame = MainWindow();

    if (m_iTitlePending) {
        SetTitle(m_strTitle);
        m_iTitlePending = 0;
    }
    if (m_iFrameTitleSet != 1) {
        m_iFrameTitleSet = 1;
        g_strProductTitle = ProductTitle(m_setup.m_iInstrumentModel, g_iInstrumentModelExt);
        if (frame)
            frame->SetWindowText(g_strProductTitle);
    }

    OnUpdateCommandRule(pCmdUI);
}
