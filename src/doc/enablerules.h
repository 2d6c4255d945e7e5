// The enable and check rules of the document's menu commands and toolbar buttons, as one table
// over a snapshot of what the rules read: the setup and data blocks, a few document members and
// the process-wide flags. The document's update handler applies a rule's result and its side
// effects; ecctl and the tests evaluate the table without a document or a window.
#pragma once

#include <optional>
#include <vector>

class CParamBlock;

/// What the rules read. The blocks must be set before a rule is evaluated.
struct EnableRuleState
{
    const CParamBlock* setup = nullptr; ///< technique, point counts and the run parameters
    const CParamBlock* data = nullptr;  ///< point counts of the data on display

    // The document.
    int running = 0;           ///< m_iRunning: this document runs an experiment
    int plotLayout = 0;        ///< m_iPlotLayout: 0 single, 1 overlay, 2 parallel, 3 two-panel, 4 all channels
    int presentDataPlot = 1;   ///< m_iPresentDataPlot
    int zoomMode = 0;          ///< m_iZoomMode
    int manualResultsMode = 0; ///< m_iManualResultsMode
    int plotType = 0;          ///< m_iPlotType
    int simPending = 0;        ///< m_iSimPending: a CV simulation waits for the view's paint
    int circuitEditorOn = 0;   ///< m_iCircuitEditorOn
    int probeStatusShown = 0;  ///< m_iProbeStatusShown
    int overlayFiles = -1;     ///< entries of the overlay file list; -1 when the document has none
    int parallelFiles = -1;    ///< entries of the parallel file list; -1 when the document has none

    // Process-wide.
    int anyRunning = 0;   ///< g_iRunning
    int editorMode = 0;   ///< g_iEditorMode
    int allChannels = 0;  ///< g_iAllChannels
    int channel = 0;      ///< g_iChannel
    int paused = 0;       ///< g_iPaused
    int cvFitBusy = 0;    ///< g_iCvFitBusy
    int saveRetrieve = 0; ///< g_iSaveRetrieve
};

/// Side effects a rule asks for when it is applied.
enum RuleEffect : unsigned {
    kRuleClearZoomMode = 1,        ///< m_iZoomMode := 0
    kRuleClearManualResults = 2,   ///< m_iManualResultsMode := 0
    kRuleIrCompensationOff = 4,    ///< the iR compensation words and resistances := 0
    kRuleReenterCircuitEditor = 8, ///< Sim > Mechanism runs to enter the circuit editor again
};

struct RuleResult
{
    bool enabled = true;
    std::optional<int> check; ///< unset: the rule leaves the check mark alone
    unsigned effects = 0;
    friend bool operator==(const RuleResult&, const RuleResult&) = default;
};

struct EnableRule
{
    int id;
    const char* item; ///< "File > Save As"
    RuleResult (*evaluate)(int id, const EnableRuleState& s);
};

/// Every rule, in menu order.
const std::vector<EnableRule>& EnableRules();
/// The rule of a command; nullptr for a command without one.
const EnableRule* FindEnableRule(int id);
/// The rule's result; a command without a rule is enabled and left unchecked as it was.
RuleResult EvaluateEnableRule(int id, const EnableRuleState& s);

// The rules that other commands and the view's context menu share.

/// Tafel data always; cyclic voltammetry unless its scan is too fast for reversing (above
/// 0.500001 V/s with no simulation pending) or sequential; no other technique.
int CanReverseScan(const EnableRuleState& s);
/// Amperometric i-t with a sample interval of at least 0.0019999 s.
int IsZeroAllowed(const EnableRuleState& s);
/// The 22 models that Control > Rotating Disk Electrode is enabled for.
bool IsRotatingDiskModel(int model);
/// The 19 models that keep their rotating-disk-electrode settings when the macro language checks.
bool KeepsRotatingDiskSettings(int model);
