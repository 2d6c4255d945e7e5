// The equivalent-circuit toolbar's commands and their enable rules. No command computes: each
// stores an action code in the editor and asks the views to repaint; the editor's paint
// (CEcDoc::DrawCircuitEditor, called by the view) performs it.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/CmdUI.h"
#include "platform/MainFrame.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/CSimElementDlg.h"

#include <algorithm>
#include <utility>

namespace {

// Placement commands and their actions.
constexpr std::pair<int, int> kPlacements[] = {
    { 32948, 6 },  { 32949, 7 },  { 32950, 8 },  { 32951, 9 },  { 32952, 10 },
    { 32993, 31 }, { 32994, 32 }, { 33040, 33 }, { 33041, 34 }, { 33042, 35 },
};
// The position in this list is the model number less one, so the order matters: 32964 is model 1,
// 32990 is model 5 and 33004 is model 10.
constexpr int kModels[] = { 32964, 32965, 32966, 32967, 32990, 32991, 33001, 33002, 33003, 33004 };
constexpr int kRearrangeModes[][2] = { { 33087, 0 }, { 33083, 1 }, { 33084, 2 } };

// Null when no application object exists, so callers test the result before sending a command.
plat::MainFrame* MainWindow()
{
    const plat::App* app = plat::App::Get();
    return app ? app->GetMainFrame() : nullptr;
}

void InvalidCircuit()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("Invalid circuit!", "Error!");
}

// Zero means the id is no placement command. Callers use the result as a condition, so no entry of
// the table may carry action 0. For example, 32993 gives 31.
int PlacementAction(int id)
{
    for (const auto& [command, action] : kPlacements) {
        if (command == id)
            return action;
    }
    return 0;
}

// Returns 1 to 10, or 0 for an id that is no model command. kCircuitModel is a second way to ask
// for model 1. For 33001 the search stops at index 6, which gives 7.
int ModelNumber(int id)
{
    if (id == cmd::kCircuitModel)
        return 1;
    const int* at = std::find(std::begin(kModels), std::end(kModels), id);
    return at == std::end(kModels) ? 0 : static_cast<int>(at - std::begin(kModels)) + 1;
}

bool FitRunning()
{
    return g_fitRunning != 0;
}

} // namespace

// The common gate for actions. It either beeps and leaves the pending action as it was, or stores
// the code and repaints, and that repaint carries the action out. A refused code is dropped, not
// queued.
void CEcDoc::SetCircuitAction(int code)
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    // While a fit runs, 16 (stop the fit) is the only code let through, so nothing else can change
    // the circuit being fitted by this route.
    if (FitRunning() && code != 16) {
        plat::Ui().Beep(plat::BeepKind::Default);
        return;
    }
    // These actions work on a finished circuit: rearrange, move, save, simulate, fit, stop and the
    // four directions. Placements such as 6 and models (51 to 60) are not listed, because they
    // must also work on an empty or half-built circuit.
    const bool needsCircuit = code == 3 || code == 4 || code == 12 || code == 14 || code == 15 || code == 16
        || (code >= 26 && code <= 29);
    if (needsCircuit && !ed.IsComplete()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        return;
    }
    ed.m_action = code;
    UpdateAllViews(nullptr);
}

// The caller stores the action (11 to read, 12 to save) beforehand, and the repaint at the end
// performs it. If no file is chosen, m_fileChosen stays 0 and neither the title nor the views are
// touched.
void CEcDoc::ChooseCircuitFile(int open)
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    ed.m_fileChosen = 0;
    ed.m_fileTitle.clear();
    ed.m_fileChosen = ed.ChooseFile(open);
    if (!ed.m_fileChosen)
        return;
    const std::string& path = ed.m_filePath;
    // Both kinds of slash end the folder part. The name shown in the title is cut to 20
    // characters, while m_filePath keeps the full path.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 20);
    std::string title = GetTitle();
    // Keeping only the text before the first space removes the file name added last time: "Doc1 -
    // a" becomes "Doc1", then "Doc1 - b". A title without a space is kept whole.
    title = title.substr(0, title.find(' '));
    m_strTitle = title + " - " + name;
    SetTitle(m_strTitle);
    UpdateAllViews(nullptr);
}

void CEcDoc::DrawCircuitEditor(plat::DrawContext& dc, int printing)
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    ed.m_printing = printing;
    // Sizes of at least 1 keep the rectangle from being empty when the client size is still zero.
    ed.m_viewRect = { 0, 0, std::max(g_iClientWidth, 1), std::max(g_iClientHeight, 1) };
    ed.OnDraw(dc);
    if (ed.m_exitRequest) {
        // A simulated spectrum is shown in place of the circuit.
        ed.m_exitRequest = 0;
        // The request is cleared before this call because leaving the editor updates all views,
        // and a further paint must not find it still set.
        OnCircuitExit();
    }
}

// Does nothing for a technique other than impedance. It is reached from the Exit command and from
// a paint that found an exit request.
void CEcDoc::OnCircuitExit()
{
    if (m_setup.m_iTechnique != tech::IMP)
        return;
    m_iCircuitEditorOn = 0;
    g_iCircuitToolbar = 0;
    // The main window does the switch when there is one. Without it, only the mode flag is reset
    // here.
    if (plat::MainFrame* frame = MainWindow())
        frame->SendCommand(cmd::kLeaveCircuitEditor);
    else
        g_iEditorMode = 0;
    UpdateAllViews(nullptr);
}

// Tries the id against the command tables and the direction range first and then the switch, so an
// id found in a table never reaches the switch. An unknown id does nothing.
void CEcDoc::OnCircuitCommand(int id)
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    if (const int action = PlacementAction(id)) {
        SetCircuitAction(action);
        return;
    }
    if (const int model = ModelNumber(id)) {
        // Returns silently here; SetCircuitAction would beep.
        if (FitRunning())
            return;
        // The placement numbers the model once the old circuit's undo snapshot holds its own.
        SetCircuitAction(50 + model);
        return;
    }
    for (const auto& [command, mode] : kRearrangeModes) {
        if (command == id) {
            ed.m_moveDirection = 0;
            ed.m_rearrangeMode = mode;
            SetCircuitAction(3);
            return;
        }
    }
    // Four consecutive ids map to directions 1 to 4 and actions 26 to 29. For example, 32962 gives
    // direction 3 and action 28.
    if (id >= 32960 && id <= 32963) {
        ed.m_moveDirection = id - 32960 + 1;
        SetCircuitAction(26 + id - 32960);
        return;
    }
    switch (id) {
    case cmd::kCircuitUndo: {
        // Undo snapshots lie one after another, kElements entries per level, so level 2 starts at
        // 2 * kElements. A level is worth restoring if its element 3 has a type or it holds a
        // link. The test for 50 comes first because it guards both array reads.
        const int level = ed.m_undoLevel;
        if (level < 50
            && (ed.m_undoElements[static_cast<std::size_t>(level) * CCircuitEditor::kElements + 3].type != 0
                || ed.m_undoLinkCount[level] > 0))
            SetCircuitAction(1);
        break;
    }
    case cmd::kCircuitRedo:
        if (ed.m_undoLevel > 0)
            SetCircuitAction(2);
        break;
    case cmd::kCircuitRearrange:
        ed.m_moveDirection = 0;
        // Each press takes the next mode: 0, 1, 2, then 0 again.
        ed.m_rearrangeMode = (ed.m_rearrangeMode + 1) % 3;
        SetCircuitAction(3);
        break;
    case cmd::kCircuitMove:
        SetCircuitAction(4);
        break;
    case cmd::kCircuitClear:
        // A circuit of two elements and no links counts as already clear.
        if (ed.m_elementCount > 2 || ed.m_linkCount > 0)
            SetCircuitAction(17);
        break;
    case cmd::kCircuitCut:
        if (ed.m_selectedLink || ed.m_selectedElement)
            SetCircuitAction(5);
        break;
    case cmd::kCircuitRead:
        // Reading does not pass through SetCircuitAction, so the check for a running fit has to be
        // made here.
        if (FitRunning())
            return;
        ed.m_action = 11;
        ChooseCircuitFile(1);
        break;
    case cmd::kCircuitSave:
        // Checked here because saving bypasses SetCircuitAction, and it also tells the user why
        // nothing is saved.
        if (!ed.IsComplete()) {
            InvalidCircuit();
            return;
        }
        ed.m_action = 12;
        ChooseCircuitFile(0);
        break;
    case cmd::kCircuitParam:
        OnCircuitParam();
        break;
    case cmd::kCircuitSimulate:
        if (!ed.IsComplete()) {
            InvalidCircuit();
            return;
        }
        // Without a range confirmed in the parameter dialog, each simulation takes the range from
        // the setup afresh. m_rangeSet stays 0, so later changes to the setup are followed.
        if (!ed.m_rangeSet) {
            ed.m_freqHigh = m_setup.m_fHighFreq;
            ed.m_freqLow = m_setup.m_fLowFreq;
            ed.m_pointsPerDecade = m_setup.m_iImpPoints[1];
            ed.m_windowStart = 0;
            ed.m_windowEnd = m_setup.m_iPointCount;
        }
        SetCircuitAction(14);
        break;
    case cmd::kCircuitFitting:
        OnCircuitFitting();
        break;
    case cmd::kCircuitFittingStop:
        if (FitRunning()) {
            g_fitIdle = 1;
            SetCircuitAction(16);
        }
        break;
    case cmd::kCircuitExit:
        OnCircuitExit();
        break;
    default:
        break;
    }
}

// Edits the simulation range. The dialog opens with the range confirmed earlier, or with the
// setup's values the first time; cancelling changes nothing.
void CEcDoc::OnCircuitParam()
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    CSIPar dlg;
    if (ed.m_rangeSet == 1) {
        dlg.m_highFreq = ed.m_freqHigh;
        dlg.m_lowFreq = ed.m_freqLow;
        dlg.m_pointsPerDecade = ed.m_pointsPerDecade;
    } else {
        dlg.m_highFreq = m_setup.m_fHighFreq;
        dlg.m_lowFreq = m_setup.m_fLowFreq;
        dlg.m_pointsPerDecade = m_setup.m_iImpPoints[1];
    }
    if (dlg.DoModal() != plat::kIdOk)
        return;
    // The dialog checks each frequency alone, not their order. Entering 0.1 as high and 100000 as
    // low is stored as high 100000 and low 0.1.
    if (dlg.m_lowFreq > dlg.m_highFreq)
        std::swap(dlg.m_lowFreq, dlg.m_highFreq);
    ed.m_rangeSet = 1;
    ed.m_freqHigh = dlg.m_highFreq;
    ed.m_freqLow = dlg.m_lowFreq;
    ed.m_pointsPerDecade = dlg.m_pointsPerDecade;
}

// Starts a fit only if none is running, there is at least one data point with its arrays, and the
// circuit is complete.
void CEcDoc::OnCircuitFitting()
{
    CCircuitEditor& ed = *m_pCircuitEditor;
    if (FitRunning())
        return;
    const int n = m_setup.m_iPointCount;
    if (n < 1 || !HasDataArrays()) {
        ShowError(37);
        return;
    }
    if (!ed.IsComplete()) {
        InvalidCircuit();
        return;
    }
    // The source flags below are set only after the editor has accepted the data, so a refusal
    // leaves both parameter blocks unchanged.
    if (!ed.TakeFitData(n, m_pRawX, m_pRawY, m_setup.m_fLowFreq, m_setup.m_fHighFreq))
        return;
    m_setup.m_iSourceFit = 1;
    m_data.m_iSourceFit = 1;
    SetCircuitAction(15);
}

// Sets the enabled or checked state of a command. The Exit and Fitting cases also change shared
// state, so this is more than a query.
void CEcDoc::OnUpdateCircuitCommand(plat::CmdUI* pCmdUI)
{
    const CCircuitEditor& ed = *m_pCircuitEditor;
    const int id = pCmdUI->Id();
    const int technique = m_setup.m_iTechnique;
    const bool impedanceEditor = technique == tech::IMP && m_iCircuitEditorOn;
    // True when the editor is open for impedance and no fit is running, the base condition for
    // most commands here.
    const bool e = impedanceEditor && !FitRunning();
    const bool complete = ed.IsComplete();
    const int level = ed.m_undoLevel;
    const bool undoable = level < 50
        && (ed.m_undoElements[static_cast<std::size_t>(level) * CCircuitEditor::kElements + 3].type != 0
            || ed.m_undoLinkCount[level] > 0);

    if (PlacementAction(id)) {
        pCmdUI->Enable(e);
        return;
    }
    // Model and direction commands keep whatever state they have.
    if (ModelNumber(id) || (id >= 32960 && id <= 32963))
        return;
    for (const auto& [command, mode] : kRearrangeModes) {
        if (command == id) {
            pCmdUI->SetCheck(ed.m_rearrangeMode == mode ? 1 : 0);
            return;
        }
    }
    switch (id) {
    case cmd::kCircuitUndo:
    case cmd::kCircuitParam:
        pCmdUI->Enable(e && undoable);
        break;
    case cmd::kCircuitRedo:
        pCmdUI->Enable(e && level > 0);
        break;
    case cmd::kCircuitRearrange:
    case cmd::kCircuitMove:
    case cmd::kCircuitSave:
    case cmd::kCircuitSimulate:
        pCmdUI->Enable(e && complete);
        break;
    case cmd::kCircuitClear:
        pCmdUI->Enable(e && (ed.m_elementCount > 2 || ed.m_linkCount > 0));
        break;
    case cmd::kCircuitCut:
        pCmdUI->Enable(e && (ed.m_selectedLink || ed.m_selectedElement));
        break;
    case cmd::kCircuitRead:
        pCmdUI->Enable(e);
        break;
    case cmd::kCircuitFittingStop:
        // The reverse of the other rules: stopping is offered only while a fit runs.
        pCmdUI->Enable(impedanceEditor && FitRunning());
        break;
    case cmd::kCircuitExit:
        pCmdUI->Enable(impedanceEditor);
        if (!impedanceEditor)
            g_iLastTechnique = technique;
        break;
    case cmd::kCircuitFitting: {
        const bool enabled = impedanceEditor && complete && m_setup.m_iPointCount >= 1 && !FitRunning();
        pCmdUI->Enable(enabled);
        if (enabled)
            break;
        // The rule also takes the circuit toolbar away from data it does not serve, and keeps
        // a running fit's window painting. It runs while the circuit toolbar is shown.
        const bool shown = g_iCircuitToolbar != 0;
        if (technique != tech::IMP)
            g_iLastTechnique = technique;
        if (!m_iCircuitEditorOn)
            g_iCircuitToolbar = 0;
        // Uses the flag as read before it was cleared above; otherwise the leave command would not
        // be sent when the editor is off.
        if (shown && (technique != tech::IMP || !m_iCircuitEditorOn)) {
            if (plat::MainFrame* frame = MainWindow())
                frame->SendCommand(cmd::kLeaveCircuitEditor);
        }
        // A running fit disables this command, so each update of it reaches this point and
        // requests another paint.
        if (FitRunning()) {
            g_iLastTechnique = technique;
            UpdateAllViews(nullptr);
        }
        break;
    }
    default:
        break;
    }
}
