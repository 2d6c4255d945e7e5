// The view's double click, left press and wheel: the decision order of a double click (the plot
// toggle of a running display, the circuit editor, the rotatable plots, the margins beside the
// graph, the axis zones and the plot box), the stepping of the plot type, the start of a drag
// with the pick of the point to modify, and the wheel of the rotatable plots.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "sim/cv/CCvFitter.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "graph/CGraphOptions.h"
#include "platform/clock.h"
#include "plot3d/CSecmImagePlot.h"
#include "sim/circuit/CCircuitEditor.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <cmath>

namespace {

constexpr plat::Point kWindowOrg{ 0, 0 };
constexpr plat::Size kWindowExt{ 10000, 10000 };

} // namespace

bool CEcView::ShowsImagePlot(const CEcDoc& doc) const
{
    return doc.m_setup.m_iTechnique == tech::SECM && (doc.m_iPlotType == 8 || doc.m_iPlotType == 9) && !m_bPrinting;
}

bool CEcView::ShowsImpPlot(const CEcDoc& doc)
{
    return doc.m_setup.m_iTechnique == tech::IMP && viewfields::DspData(doc) == 14;
}

bool CEcView::InMarkingMode(const CEcDoc& doc)
{
    return doc.m_iZoomMode || doc.m_iBaselineMode || doc.m_iManualResultsMode || doc.m_iModifyMode;
}

plat::Point CEcView::ClientToPlot(plat::Point client) const
{
    if (m_iPlotExtX == 0 || m_iPlotExtY == 0)
        return {};
    return plat::DeviceToLogical(client, kWindowOrg, kWindowExt, { m_iPlotOrgX, m_iPlotOrgY }, { m_iPlotExtX, -m_iPlotExtY });
}

plat::Point CEcView::PlotToClient(plat::Point canvas) const
{
    return plat::LogicalToDevice(canvas, kWindowOrg, kWindowExt, { m_iPlotOrgX, m_iPlotOrgY }, { m_iPlotExtX, -m_iPlotExtY });
}

void CEcView::SetPlotMapping(plat::DrawContext& dc) const
{
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(kWindowExt.cx, kWindowExt.cy);
    dc.SetViewportOrg(m_iPlotOrgX, m_iPlotOrgY);
    dc.SetViewportExt(m_iPlotExtX, -m_iPlotExtY);
}

void CEcView::OnLButtonDblClk(unsigned, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!doc || g_iCvFitBusy > 0)
        return;

    // A running impedance or bulk-electrolysis display switches between its two plots; outside a
    // run the request waits for the next one.
    g_bPlotToggleRequest = 1;

    if (g_iCircuitEditMode) {
        // A running circuit fit ignores the editor's clicks.
        if (g_fitRunning || g_fitIdle == 0)
            return;
        if (CCircuitEditor* editor = doc->m_pCircuitEditor.get()) {
            editor->m_editPending = 1;
            editor->m_dblClickPoint = p;
        }
        doc->UpdateAllViews(nullptr);
        return;
    }
    if (ShowsImpPlot(*doc)) {
        const plat::Point t = m_impPlot3D.ToDevice({ p.x + 16, p.y + 16 });
        m_impPlot3D.m_iSelected = m_impPlot3D.HitTestPoint(t.x, t.y);
        doc->UpdateAllViews(nullptr);
        return;
    }
    if (ShowsImagePlot(*doc)) {
        CSecmImagePlot& plot = SecmImagePlot();
        const plat::Point t = plot.ToDevice(p);
        if (t.x > 7900 && t.y > 0 && t.y < 4900) {
            // The key menu right of the image.
            const int key = plot.HitTestViewMenu(t.x, t.y);
            if (key > 0) {
                int flags[3] = {};
                plot.SelectView(key, flags);
                doc->m_iXInvert = flags[0];
                doc->m_iYInvert = flags[1];
                doc->m_bZInvert = flags[2];
                plat::SleepMs(200);
                doc->UpdateAllViews(nullptr);
            }
        } else {
            const plat::Point cell = plot.ToDevice({ p.x + 16, p.y + 16 });
            plot.SelectCellAt(cell.x, cell.y);
            doc->UpdateAllViews(nullptr);
        }
        return;
    }

    // The ordinary graph.
    const plat::Point c = ClientToPlot(p);
    if (doc->m_iRunning || !doc->m_iPresentDataPlot || viewfields::PlotPoints(*doc) < 1)
        return;
    if (c.x < 400) {
        StepPlotType(false);
        return;
    }
    if (c.x > 12000) {
        StepPlotType(true);
        return;
    }
    if (doc->m_iPlotLayout != 0 && doc->m_iPlotLayout != 1)
        return;
    int axis = 0;
    if (m_iPlotX1 < c.x && c.x < m_iPlotX2 && m_iPlotY1 - 500 < c.y && c.y < m_iPlotY1 - 1)
        axis = 1;
    if (m_iPlotY1 < c.y && c.y < m_iPlotY2 && m_iPlotX1 - 500 < c.x && c.x < m_iPlotX1 - 1)
        axis = 2;
    if (axis > 0)
        EditAxisOptions(axis);
    if (m_iPlotX1 <= c.x && c.x < m_iPlotX2 && m_iPlotY1 <= c.y && c.y < m_iPlotY2)
        InsertTextAt(c.x, c.y);
}

void CEcView::StepPlotType(bool forward)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    CParamBlock& s = doc->m_setup;
    const int t = s.m_iTechnique;
    CGraphOptions r;
    r.m_iTechnique = t;
    r.m_bSecondChannel = s.m_iSecondChannel;
    r.m_bVoltageData = s.m_iAux;
    r.m_bQcmFreqData = s.m_iQcmFreq;
    r.m_bQcmResData = s.m_iQcmRes;
    r.m_bCurrentData = viewfields::CurrentData(*doc);
    r.m_iRunCount = doc->m_iRunCount;
    r.m_iEcnMode = s.m_iEcnMode;
    r.m_iProbeMode = s.m_iSecmMode;
    r.CountPlotTypes();
    const int n = r.m_iPlotTypeMax;
    if (n == 0)
        return;

    // A second channel without voltage or microbalance data steps the data selector.
    const bool dataSel = s.m_iSecondChannel && !s.m_iAux && !s.m_iQcmFreq && t != tech::CP && t != tech::DDPA
        && t != tech::GCD;
    int& selector = dataSel ? s.m_iDataChannel : doc->m_iPlotType;
    if (forward)
        selector = selector < n ? selector + 1 : 0;
    else
        selector = selector >= 1 ? selector - 1 : n;

    // Impedance data pass over the three-dimensional plot (4) and do not show plot type 14 here.
    if (t == tech::IMP) {
        int& plot = doc->m_iPlotType;
        if (plot == 4)
            plot = forward ? 5 : 3;
        if (plot == 14)
            plot = forward ? 0 : 13;
    }
    doc->m_iZoomMode = 0;
    doc->m_iZoomed = 0;
    doc->ApplyGraphOptions();
}

void CEcView::OnLButtonDown(unsigned, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    // A click during a CV fit ends its return prompt.
    if (doc->m_iCvFitRunning) {
        if (doc->m_pCvFitter)
            doc->m_pCvFitter->m_leftButtonDown = 1;
        doc->UpdateAllViews(nullptr);
        return;
    }
    if (ShowsImagePlot(*doc) || doc->m_setup.m_iTechnique == tech::SPC)
        return;
    if (g_iCircuitEditMode) {
        CCircuitEditor* editor = doc->m_pCircuitEditor.get();
        if (!editor || g_fitRunning || g_fitIdle == 0)
            return;
        editor->m_redrawAfterEdit = 0;
        editor->m_redrawLinkSegment = 1;
        editor->m_downPoint = p;
        if (editor->OnLButtonDown())
            doc->UpdateAllViews(nullptr);
        return;
    }
    // The rotatable impedance plot turns with the mouse moves.
    if (ShowsImpPlot(*doc))
        return;
    if (doc->m_iRunning || !doc->m_iPresentDataPlot || viewfields::PlotPoints(*doc) < 1 || doc->m_iPlotLayout == 2
        || doc->m_iPlotLayout == 3)
        return;

    const plat::Point c = ClientToPlot(p);
    if (!doc->m_iModifyMode)
        m_ptLast = c;
    // An axis drag starts in the axis zones, outside the plot box; the release rescales.
    if (m_bOverXAxis) {
        m_bDragging = 1;
        m_iAxisDragX = c.x;
    }
    if (m_bOverYAxis) {
        m_bDragging = 1;
        m_iAxisDragY = c.y;
    }
    if (c.x < m_iPlotX1 || c.x >= m_iPlotX2 || c.y < m_iPlotY1 || c.y >= m_iPlotY2)
        return;
    if (g_iCursorLock && !doc->m_iModifyMode && !doc->m_iZoomMode)
        return;

    // The lines marked before go, except the first line of a manual result still waiting for
    // its second.
    if (!(doc->m_iManualResultsMode && !m_bResultShown))
        EraseMarkedLines();

    if (doc->m_iZoomMode || doc->m_iBaselineMode) {
        m_bDragging = 1;
        m_ptMark0From = c;
    }
    if (doc->m_iModifyMode) {
        m_bDragging = 1;
        m_ptMark0From = c;
        m_iPickedIndex = PickModifyPoint(c.x);
    }
    if (doc->m_iManualResultsMode) {
        m_bDragging = 1;
        m_bResultShown = 0;
        if (m_iMarkCount == 0)
            m_ptMark0From = c;
        else if (m_iMarkCount == 1)
            m_ptMark1From = c;
    }
}

void CEcView::EraseMarkedLines()
{
    if (m_iMarkCount > 0) {
        if (std::unique_ptr<plat::DrawContext> dc = GetDC()) {
            SetPlotMapping(*dc);
            const plat::Point lines[3][2] = {
                { m_ptMark0From, m_ptMark0To }, { m_ptMark1From, m_ptMark1To }, { m_ptMark2From, m_ptMark2To }
            };
            for (int k = 0; k < m_iMarkCount && k < 3; ++k)
                InvertLine(*dc, lines[k][0], lines[k][1]);
        }
    }
    m_iMarkCount = 0;
}

namespace {

// The index of the point nearest x by the walk of the cursor lock and the point pick: from the
// start of the window to where the data cross x, the earlier of the two neighbours on a tie;
// the last point of the window when they never cross.
int NearestByWalk(const float* xs, int first, int end, float x)
{
    if (first >= end)
        return first;
    const bool above = xs[first] - x >= 0.0f;
    int i = first;
    while (i < end && !(above ? xs[i] < x : xs[i] > x))
        ++i;
    if (i == first)
        return first;
    if (i == end)
        return end - 1;
    return std::fabs(xs[i - 1] - x) <= std::fabs(xs[i] - x) ? i - 1 : i;
}

} // namespace

int CEcView::PickModifyPoint(int x) const
{
    const CEcDoc* doc = GetDocument();
    if (!doc)
        return 0;
    return NearestByWalk(doc->m_pDispX, viewfields::WindowFirst(*doc), viewfields::WindowEnd(*doc), DeviceToDataX(x));
}

int CEcView::NearestDisplayPoint(float x) const
{
    const CEcDoc* doc = GetDocument();
    if (!doc)
        return 0;
    return NearestByWalk(doc->m_pDispX, viewfields::WindowFirst(*doc), viewfields::WindowEnd(*doc), x);
}

bool CEcView::OnMouseWheel(unsigned, short delta, plat::Point)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return true;
    if (ShowsImagePlot(*doc)) {
        if (std::unique_ptr<plat::DrawContext> dc = GetDC())
            SecmImagePlot().ZoomByWheel(*dc, delta);
    } else if (ShowsImpPlot(*doc) && !g_iCircuitEditMode) {
        m_impPlot3D.m_bWheel = 1;
        m_impPlot3D.m_iWheelStep = delta;
        doc->UpdateAllViews(nullptr);
    }
    return true;
}
