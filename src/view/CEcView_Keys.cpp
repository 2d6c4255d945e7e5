// The view's keys (stop a CV fit, drive the circuit editor, tilt the rotatable impedance plot,
// turn and recolour the image plot), its pointer over the circuit editor and the rotatable plots,
// the right-button context menu fitted to the window's state, and the commands only that menu
// offers.
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/cursors.h"
#include "platform/ui.h"
#include "plot3d/CSecmImagePlot.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/cv/CCvFitter.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <initializer_list>

namespace {

// Keyboard scan codes of the keys the view acts on.
enum ScanCode : int {
    // The codes name key positions as a US keyboard labels them, not characters: on another layout
    // the key in the same place acts, whatever is printed on it.
    kScanEsc = 1,
    kScanR = 19,
    kScanT = 20,
    kScanA = 30,
    kScanF = 33,
    kScanL = 38,
    kScanBackslash = 43,
    kScanC = 46,
    kScanB = 48,
    kScanSlash = 53,
    kScanUp = 72,
    kScanLeft = 75,
    kScanRight = 77,
    kScanDown = 80,
    kScanInsert = 82,
    kScanDelete = 83,
};

// The sub-menus of the context menu, by position.
enum SubMenu : int {
    // OnContextMenu uses these values directly as indexes into the resource's popups, so they must
    // follow the order there. kMenuExitOnly has to stay the highest, because the size check tests
    // against it.
    kMenuDefault = 0,
    kMenuBeforeRun = 1,
    kMenuDuringRun = 2,
    kMenuAfterRun = 3,
    kMenuParallel = 4,
    kMenuExitOnly = 5,
};

bool IsOneOf(int code, std::initializer_list<int> codes)
{
    for (const int c : codes)
        if (c == code)
            return true;
    return false;
}

// An id the menu does not hold is passed over, so a list may name commands that a particular menu
// lacks.
void SetBitmaps(plat::MenuItem& menu, std::initializer_list<int> commands)
{
    for (const int id : commands)
        if (plat::MenuItem* item = menu.Find(id))
            item->bitmap = CEcView::GetMenuCommandBitmap(id);
}

// Inserts a command in front of Help (appended where the menu has no Help).
plat::MenuItem& Insert(plat::MenuItem& menu, int id, const char* caption)
{
    menu.InsertBefore(cmd::kContextHelp, plat::Item(id, caption));
    // Callers use the reference at once, to set a bitmap, and do not keep it across a further
    // insertion into the same menu.
    return *menu.Find(id);
}

} // namespace

// The modes are tested in a fixed order: CV fit, circuit editor, impedance plot, image plot. The
// first one in effect takes the key and returns, even when it has no use for it, so a key never
// acts in two modes.
void CEcView::OnKeyDown(unsigned, unsigned, unsigned flags)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    // The low byte of the flags is the scan code. The mask drops the extended-key bit, so the
    // separate arrow keys and those on the numeric pad give the same code.
    const int code = static_cast<int>(flags & 0xff);
    CCircuitEditor* editor = doc->m_pCircuitEditor.get();
    // Stored ahead of the mode tests, because the circuit editor branch below only asks for a
    // repaint and passes no key along; this field is what carries it.
    if (editor)
        editor->m_lastKey = code;

    // During a CV fit a key only reaches the circuit editor's field; Esc asks the fit to stop.
    if (doc->m_iCvFitRunning) {
        if (code == kScanEsc) {
            // The document's flag also keeps DrawSingleLayout from starting a fit that is still
            // pending; the fitter has its own flag and may not exist yet.
            doc->m_iCvFitStop = 1;
            if (doc->m_pCvFitter)
                doc->m_pCvFitter->m_stopRequested = 1;
        }
        return;
    }
    if (g_iCircuitEditMode) {
        // Without a fit running, Delete and the arrows cause a repaint; while one runs, only Esc
        // does. Any other key is recorded above and changes nothing on screen.
        const bool edit = IsOneOf(code, { kScanDelete, kScanRight, kScanLeft, kScanUp, kScanDown });
        if ((!g_fitRunning && edit) || (g_fitRunning && code == kScanEsc))
            doc->UpdateAllViews(nullptr);
        return;
    }
    if (ShowsImpPlot(*doc)) {
        // Cleared on each key, so that a key other than Up or Down cannot leave an earlier tilt
        // step pending for the next paint.
        m_impPlot3D.m_bKeyStepPending = 0;
        m_impPlot3D.m_iKey = 0;
        if (code == kScanUp || code == kScanDown) {
            m_impPlot3D.m_bKeyStepPending = 1;
            m_impPlot3D.m_iKey = code;
            doc->UpdateAllViews(nullptr);
        }
        return;
    }
    if (!ShowsImagePlot(*doc))
        return;
    CSecmImagePlot& plot = SecmImagePlot();
    // The image of plot type 8 turns only to the right and to the left.
    const bool turn = IsOneOf(code, { kScanRight, kScanLeft })
        || (doc->m_iPlotType == 9 && IsOneOf(code, { kScanSlash, kScanBackslash, kScanUp, kScanDown }));
    if (turn) {
        // RotateView receives no key as an argument, so the key has to be in the plot before the
        // call.
        plot.m_iRotationKey = code;
        std::unique_ptr<plat::DrawContext> dc = GetDC();
        // The plot may still hold the image of another file. It is loaded again before turning,
        // with the window rectangle set first.
        if (plot.m_szFileName != doc->m_strOpenPath) {
            plot.m_rcWindow = GetWindowRect();
            LoadSecmImage();
        }
        if (dc)
            plot.RotateView(*dc, { 0, 0 });
        return;
    }
    if (IsOneOf(code, { kScanInsert, kScanDelete, kScanC, kScanF, kScanA, kScanR, kScanL, kScanT, kScanB })) {
        // Filled in the order x, y, z. Starting from zero means that an axis SelectView leaves
        // alone ends up not inverted in the document.
        int invert[3] = {};
        plot.SelectView(code, invert);
        doc->m_iXInvert = invert[0];
        doc->m_iYInvert = invert[1];
        doc->m_bZInvert = invert[2];
        doc->UpdateAllViews(nullptr);
    }
}

bool CEcView::OnSetCursor()
{
    const CEcDoc* doc = GetDocument();
    if (!doc)
        return false;
    if (g_iCircuitEditMode) {
        // The element selected, else the one being placed.
        int type = 0;
        const CCircuitEditor* editor = doc->m_pCircuitEditor.get();
        if (editor) {
            const int selected = editor->m_selectedElement;
            const int action = editor->m_action;
            // Indexes up to 2 do not count as a selection here, and both the element count and the
            // array size bound the access. A valid selection wins over a placing action.
            if (selected > 2 && selected <= editor->m_elementCount && selected < CCircuitEditor::kElements)
                type = editor->m_elements[static_cast<std::size_t>(selected)].type;
            else if (action >= 6 && action <= 10)
                type = action - 5;
            else if (action >= 31 && action <= 35)
                type = action - 25;
        }
        int cursor = plat::kCursorArrow;
        // Types 1 to 7 have consecutive cursors and can be computed; 8, 9 and 10 are out of
        // sequence and are named one by one. Type 0, nothing selected or placed, keeps the arrow.
        if (type >= 1 && type <= 7)
            cursor = plat::kCursorElementFirst + type - 1;
        else if (type == 8)
            cursor = 904;
        else if (type == 9)
            cursor = 903;
        else if (type == 10)
            cursor = 905;
        SetCursor(cursor);
        return true;
    }
    if (m_bOverRotPlot) {
        const int t = doc->m_setup.m_iTechnique;
        const int plot = doc->m_iPlotType;
        const bool rotates = (t == tech::SECM && (plot == 8 || plot == 9)) || (t == tech::IMP && plot == 14);
        SetCursor(rotates ? plat::kCursorRotate : plat::kCursorNone);
        return true;
    }
    return false;
}

int CEcView::IsContextMenuBlocked() const
{
    const CEcDoc* doc = GetDocument();
    if (!doc)
        return 1;
    const int t = doc->m_setup.m_iTechnique;
    // Baseline, data point modifying and cursor lock block the menu only inside the plot box.
    // Outside it the menu must still open, since it holds the entries that leave these modes. With
    // the SPC technique it opens only while there are no points and no run.
    return g_iCvFitBusy > 0 || doc->m_iCvFitRunning || doc->m_iPlotLayout == 3 || g_iCircuitEditMode || g_fitRunning
        || (t == tech::IMP && doc->m_iCircuitEditorOn)
        || (m_bInPlotBox && (doc->m_iBaselineMode || doc->m_iModifyMode || g_iCursorLock))
        || (t == tech::SPC && !(viewfields::PlotPoints(*doc) <= 0 && !doc->m_iRunning))
        || viewfields::DataTechnique(*doc) == tech::SECM || IsZplotShown();
}

plat::Point CEcView::ScreenToCanvas(plat::Point screen) const
{
    const plat::Rect r = GetWindowRect();
    return ClientToPlot({ screen.x - r.left, screen.y - r.top });
}

// Each zone is a band along the outside of its axis, with both limits excluded: for a plot
// starting at x 2000, the Y axis zone covers 1501 to 1998. The zones cannot overlap, so at most
// one flag is set. The flags outlive the call, and OnAxisOptions reads them once the command
// arrives.
int CEcView::HitAxisZone(plat::Point c)
{
    m_bOverXAxis = m_iPlotX1 < c.x && c.x < m_iPlotX2 && m_iPlotY1 - 500 < c.y && c.y < m_iPlotY1 - 1;
    m_bOverYAxis = m_iPlotY1 < c.y && c.y < m_iPlotY2 && m_iPlotX1 - 500 < c.x && c.x < m_iPlotX1 - 1;
    return m_bOverXAxis || m_bOverYAxis;
}

void CEcView::OnContextMenu(plat::Point screen)
{
    CEcDoc* doc = GetDocument();
    if (!doc || IsContextMenuBlocked())
        return;
    // OnContextHelp turns this command into a help topic. The menus before and after a run leave
    // it at 0.
    m_iContextDefault = 0;
    const plat::Menu* resource = plat::FindMenu(cmd::kResViewContextMenu);
    if (!resource || resource->popups.size() <= kMenuExitOnly)
        return;
    // Windows passes -1, -1 when the menu is opened from the keyboard; it then appears just inside
    // the window's top left corner.
    if (screen.x == -1 && screen.y == -1) {
        const plat::Rect r = GetWindowRect();
        screen = { r.left + 4, r.top + 4 };
    }

    // The order matters: a run that has no points yet must get the menu for a running experiment,
    // not the one for an empty plot.
    int which = kMenuDefault;
    if (doc->m_iRunning)
        which = kMenuDuringRun;
    else if (doc->m_iRunStarted && !doc->m_iPresentDataPlot)
        which = kMenuAfterRun;
    else if (viewfields::PlotPoints(*doc) <= 0)
        which = kMenuBeforeRun;
    else if (doc->m_iPlotLayout == 2)
        which = kMenuParallel;
    else if (doc->m_iBaselineMode || doc->m_iModifyMode)
        which = kMenuExitOnly;
    // The entries are added and renamed in a copy, so each opening starts again from the resource.
    plat::MenuItem menu = resource->popups[static_cast<std::size_t>(which)];

    switch (which) {
    case kMenuBeforeRun:
        SetBitmaps(menu, { plat::kCmdFileOpen, cmd::kMacroCommand, cmd::kTechnique, cmd::kParameters, cmd::kRunExperiment });
        break;
    case kMenuAfterRun:
        SetBitmaps(menu, { cmd::kPresentDataPlot });
        break;
    case kMenuParallel:
        SetBitmaps(menu, { cmd::kPresentDataPlot, cmd::kGraphOptions });
        m_iContextDefault = cmd::kParallelPlots;
        break;
    case kMenuDuringRun:
        SetBitmaps(menu, { cmd::kRunExperiment, cmd::kPauseResume, cmd::kStopRun });
        // Each insertion goes directly in front of Help, so the commands appear in the order they
        // are inserted here, and the separator added last stands between them and Help.
        if (doc->CanReverseScan())
            Insert(menu, cmd::kReverseScan, "&Reverse Scan").bitmap = GetMenuCommandBitmap(cmd::kReverseScan);
        if (doc->CanZeroCurrent()) {
            Insert(menu, cmd::kZeroCurrent, "Zero &Current").bitmap = GetMenuCommandBitmap(cmd::kZeroCurrent);
            Insert(menu, cmd::kZeroTime, "Zero &Time");
        }
        menu.InsertBefore(cmd::kContextHelp, plat::Separator());
        m_iContextDefault = cmd::kRunExperiment;
        break;
    case kMenuExitOnly: {
        const plat::MenuItem* exit = menu.Find(cmd::kPresentDataPlot);
        // The resource's caption is copied before SetCaption replaces it, and becomes the start of
        // the new one: "Exit" would become "Exit Linear Baseline Correction Mode".
        const std::string own = exit ? exit->caption : std::string();
        const bool baseline = doc->m_iBaselineMode != 0;
        menu.SetCaption(cmd::kPresentDataPlot,
                        own + " " + (baseline ? "Linear Baseline Correction" : "Data Point Modifying") + " Mode");
        SetBitmaps(menu, { cmd::kPresentDataPlot });
        m_iContextDefault = baseline ? cmd::kLinearBaseline : cmd::kDataPointModifying;
        break;
    }
    default: {
        m_iContextDefault = cmd::kPresentDataPlot;
        const plat::Point c = ScreenToCanvas(screen);
        SetBitmaps(menu, { plat::kCmdFileNew, plat::kCmdFileOpen, plat::kCmdFileSaveAs });
        // Over an axis, Axis Options takes the place of Graph Options. The call also refreshes
        // both axis flags when the point is over neither.
        if (HitAxisZone(c)) {
            menu.Remove(cmd::kGraphOptions);
            Insert(menu, cmd::kAxisOptions, "&Axis Options...");
            if (!g_iCursorLock && !doc->m_iZoomMode && !doc->m_iManualResultsMode)
                Insert(menu, cmd::kRescaleAxis, "&Rescale Axis");
        } else {
            SetBitmaps(menu, { cmd::kGraphOptions });
        }
        if (m_bInPlotBox) {
            if (!g_iCursorLock && !doc->m_iBaselineMode && !doc->m_iModifyMode) {
                Insert(menu, cmd::kInsertText, "&Insert Text...");
                // The command arrives later without a position, so the canvas point is kept for
                // OnInsertText.
                m_ptContextMenu = c;
            }
        } else if (g_iCursorLock) {
            Insert(menu, cmd::kExitCursorLock, "&Exit Cursor Lock (Graph Options)");
        }
        if (doc->m_iPlotLayout == 1) {
            Insert(menu, cmd::kManageOverlay, "&Manage Data Series...");
            Insert(menu, cmd::kPresentDataPlot, "&Exit Overlay Mode").bitmap = GetMenuCommandBitmap(cmd::kPresentDataPlot);
        }
        // Zoom mode comes first: with manual results mode on as well, only the exit from zoom is
        // offered. Either one replaces the default help command set above.
        if (doc->m_iZoomMode) {
            Insert(menu, cmd::kZoomIn, "&Exit Zoom Mode").checkBitmap = GetMenuCommandBitmap(cmd::kZoomIn);
            m_iContextDefault = cmd::kZoomIn;
        } else if (doc->m_iManualResultsMode) {
            Insert(menu, cmd::kManualResults, "&Exit Manual Results Mode").checkBitmap =
                GetMenuCommandBitmap(cmd::kManualResults);
            m_iContextDefault = cmd::kManualResults;
            Insert(menu, cmd::kPeakDefinition, "&Peak Definition...").bitmap = GetMenuCommandBitmap(cmd::kPeakDefinition);
        }
        menu.InsertBefore(cmd::kContextHelp, plat::Separator());
        break;
    }
    }
    TrackPopupMenu(menu, screen);
}

void CEcView::OnContextHelp()
{
    // 65536 is the base MFC adds to a command id to form its help context.
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowHelpTopic(static_cast<unsigned long>(m_iContextDefault) + 65536);
}

void CEcView::OnAxisOptions()
{
    if (m_bOverXAxis)
        EditAxisOptions(1);
    else if (m_bOverYAxis)
        EditAxisOptions(2);
}

void CEcView::OnRescaleAxis()
{
    // Changes no range itself; the axis is rescaled by dragging, and the command only tells the
    // user how.
    plat::ShowAppMessage(
        "Left-click and drag this axis to rescale it (the mouse cursor will become a double-headed arrow).");
}

void CEcView::OnInsertText()
{
    InsertTextAt(m_ptContextMenu.x, m_ptContextMenu.y);
}

void CEcView::OnExitCursorLock()
{
    // Cleared before the settings are written, so the write cannot see the old value, and cleared
    // even when there is no document.
    g_iCursorLock = 0;
    if (CEcDoc* doc = GetDocument())
        doc->WriteSettingsFile(0);
}
