// The document's side of the command enable rules: the state the rule table reads, the update
// handler that applies a rule with its side effects, and the shared rules other commands use.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "doc/enablerules.h"

namespace {

int ListCount(const std::vector<std::string>* list)
{
    return list ? static_cast<int>(list->size()) : -1;
}

} // namespace

EnableRuleState CEcDoc::GetEnableRuleState() const
{
    EnableRuleState s;
    s.setup = &m_setup;
    s.data = &m_data;
    s.running = m_iRunning;
    s.plotLayout = m_iPlotLayout;
    s.presentDataPlot = m_iPresentDataPlot;
    s.zoomMode = m_iZoomMode;
    s.manualResultsMode = m_iManualResultsMode;
    s.plotType = m_iPlotType;
    s.simPending = m_iSimPending;
    s.circuitEditorOn = m_iCircuitEditorOn;
    s.probeStatusShown = m_iProbeStatusShown;
    auto* self = const_cast<CEcDoc*>(this);
    s.overlayFiles = ListCount(self->GetPlotFileList(0));
    s.parallelFiles = ListCount(self->GetPlotFileList(1));
    s.anyRunning = g_iRunning;
    s.editorMode = g_iEditorMode;
    s.allChannels = g_iAllChannels;
    s.channel = g_iChannel;
    s.paused = g_iPaused;
    s.cvFitBusy = g_iCvFitBusy;
    s.saveRetrieve = g_iSaveRetrieve;
    return s;
}

void CEcDoc::OnUpdateCommandRule(plat::CmdUI* pCmdUI)
{
    const RuleResult r = EvaluateEnableRule(pCmdUI->Id(), GetEnableRuleState());
    if (r.effects & kRuleReenterCircuitEditor)
        OnCmdMsg(cmd::kMechanism);
    if (r.effects & kRuleClearZoomMode)
        m_iZoomMode = 0;
    if (r.effects & kRuleClearManualResults)
        m_iManualResultsMode = 0;
    if (r.effects & kRuleIrCompensationOff) {
        // Compensation off: the test and its results go, the next run compensates nothing; the
        // "Always" choice and the automatic mode stay as the user set them.
        m_iIrCompWords[0] = 0;
        m_iIrCompWords[1] = 0;
        m_iIrCompLevel = 0;
        m_setup.m_fParam56 = 0.0f;
        m_setup.m_fParam57 = 0.0f;
        m_setup.m_fParam58 = 0.0f;
    }
    if (!r.enabled)
        pCmdUI->Enable(false);
    if (r.check)
        pCmdUI->SetCheck(*r.check);
}

int CEcDoc::IsRunInProgress() const
{
    return m_iRunning || g_iRunning ? 1 : 0;
}

int CEcDoc::CanReverseScan() const
{
    return ::CanReverseScan(GetEnableRuleState());
}

int CEcDoc::IsZeroAllowed() const
{
    return ::IsZeroAllowed(GetEnableRuleState());
}

void CEcDoc::CheckRotatingDiskModel()
{
    if (KeepsRotatingDiskSettings(m_setup.m_iInstrumentModel))
        return;
    g_iRotateDeposition = 0;
    g_iRotateQuiet = 0;
    g_iOption18 = 0;
    g_iRotateBetweenRun = 0;
    m_setup.m_fRdeRate = 0.0f;
}
