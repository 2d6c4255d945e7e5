// The release of the left button: the drag that the press began is carried out. An axis drag
// rescales its axis, Data Point Modifying moves the picked point, Zoom In zooms into the box,
// Linear Baseline Correction subtracts the marked baseline, Manual Results marks its line; the
// circuit editor gets the release at its next paint.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "sim/circuit/CCircuitEditor.h"
#include "view/CEcView.h"
#include "view/CPeakPicker.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

void CEcView::OnLButtonUp(unsigned, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!doc || doc->m_iCvFitRunning || doc->m_setup.m_iTechnique == tech::SPC)
        return;
    if (g_iCircuitEditMode) {
        if (g_fitRunning || g_fitIdle == 0)
            return;
        if (CCircuitEditor* editor = doc->m_pCircuitEditor.get()) {
            editor->m_redrawAfterEdit = 1;
            editor->m_upPoint = p;
        }
        doc->UpdateAllViews(nullptr);
        return;
    }
    if (ShowsImagePlot(*doc))
        return;
    if (doc->m_iRunning || !doc->m_iPresentDataPlot || viewfields::PlotPoints(*doc) < 1 || doc->m_iPlotLayout == 2
        || doc->m_iPlotLayout == 3 || !m_bDragging)
        return;

    std::unique_ptr<plat::DrawContext> dc = GetDC();
    dc->SetFont(viewfields::ScaledFont(viewfields::ResultsFont(), m_iFontScale));
    SetPlotMapping(*dc);
    plat::Point c = ClientToPlot(p);
    if (m_bOverXAxis) {
        RescaleAxisByDrag(false, m_iAxisDragX, c.x);
    } else if (m_bOverYAxis) {
        RescaleAxisByDrag(true, m_iAxisDragY, c.y);
    } else {
        // The marking modes exclude one another: one of these acts.
        if (doc->m_iModifyMode && m_bDragging)
            MovePickedPoint(*dc, c.y);
        c.x = std::clamp(c.x, m_iPlotX1, m_iPlotX2);
        c.y = std::clamp(c.y, m_iPlotY1, m_iPlotY2);
        if (doc->m_iZoomMode && m_bDragging)
            FinishZoomBox(*dc, c.x, c.y);
        if (doc->m_iBaselineMode && m_bDragging)
            FinishBaseline(*dc, c.x, c.y);
        if (doc->m_iManualResultsMode && m_bDragging)
            MarkManualResult(*dc, c.x, c.y);
    }
}

void CEcView::RescaleAxisByDrag(bool yAxis, int press, int release)
{
    CEcDoc* doc = GetDocument();
    m_bDragging = 0;
    if (!doc)
        return;
    const int o = press;
    const int p = release;
    const int l = yAxis ? m_iPlotY1 : m_iPlotX1;
    const int r = yAxis ? m_iPlotY2 : m_iPlotX2;
    float& lo = yAxis ? m_fYMin : m_fXMin;
    float& hi = yAxis ? m_fYMax : m_fXMax;
    const bool reversed = yAxis ? IsYAxisReversed(*doc) : IsXAxisReversed(*doc);

    // Too short a drag does nothing (also a drag between two points at the canvas origin).
    const float share = static_cast<float>(o - p) / static_cast<float>(o + p);
    if (!(std::fabs(static_cast<double>(share)) >= 0.002))
        return;

    // Zones: 0 before the box, 1 its first half, 2 its second half, 3 beyond it.
    const int mid = l + (r - l) / 2;
    const auto zone = [&](int v) { return v < l ? 0 : v < mid ? 1 : v <= r ? 2 : 3; };
    const int j = zone(o);
    const int k = zone(p);
    if ((j == 0 && k == 3) || (j == 3 && k == 0)) {
        ShowViewError(kViewErrNoAxisOperation);
        return;
    }
    // The value under the press moves to the release; the end at R stays (A) or the end at L (B).
    const bool keepR = j == 0 || (j == 1 && k < 3) || (j == 2 && k < 2);
    // A release on the kept edge would stretch the axis without end: it counts as too short.
    if (keepR ? p == r : p == l)
        return;
    const float span = hi - lo;
    if (keepR) {
        const float f = static_cast<float>(r - o) / static_cast<float>(r - p);
        if (reversed)
            hi = lo + f * span;
        else
            lo = hi - f * span;
    } else {
        const float f = static_cast<float>(o - l) / static_cast<float>(p - l);
        if (reversed)
            lo = hi - f * span;
        else
            hi = lo + f * span;
    }
    CParamBlock& data = doc->m_data;
    data.m_iHeader43 = data.m_iHeader44 = data.m_iHeader45 = data.m_iHeader46 = 0;
    doc->m_iZoomed = 1;
    doc->UpdateAllViews(nullptr);
}

void CEcView::MovePickedPoint(plat::DrawContext& dc, int y)
{
    CEcDoc* doc = GetDocument();
    m_bDragging = 0;
    const int i = m_iPickedIndex;
    if (!doc || i < 0 || i >= doc->GetDataLength())
        return;
    float* xs = doc->m_pDispX;
    float* ys = doc->m_pDispY;
    dc.SetROP2(plat::R2_COPYPEN);
    // The old point is wiped and the new one set, up or down by the drag; its x stays.
    m_ptMark1To = { DataToDeviceX(xs[i]), DataToDeviceY(ys[i]) };
    dc.SetPixel(m_ptMark1To.x, m_ptMark1To.y, g_crBackground);
    m_ptMark1To.y = std::clamp(DataToDeviceY(ys[i]) + (y - m_ptMark0From.y), m_iPlotY1, m_iPlotY2);
    dc.SetPixel(m_ptMark1To.x, m_ptMark1To.y, g_crCurve[0]);
    ys[i] = DeviceToDataY(m_ptMark1To.y);
    if (doc->m_iModifyOverride) {
        doc->m_setup.m_iProcModifying = 1;
        if (viewfields::DataTechnique(*doc) == tech::IMP) {
            // Impedance data are shown as decimal logarithms.
            const double value = std::exp(static_cast<double>(ys[i]) * 2.3025848865509033);
            doc->m_pRawY[i] = static_cast<float>(doc->m_iModifyPart == 1 ? -value : value);
        } else {
            doc->m_pRawY[i] = ys[i];
        }
    }
    doc->UpdateAllViews(nullptr);
}

void CEcView::FinishZoomBox(plat::DrawContext& dc, int x, int y)
{
    CEcDoc* doc = GetDocument();
    m_bDragging = 0;
    InvertBox(dc, m_ptMark0From, m_ptLast);
    m_fMarkX1 = DeviceToDataX(m_ptMark0From.x);
    m_fMarkY1 = DeviceToDataY(m_ptMark0From.y);
    m_fMarkX2 = DeviceToDataX(x);
    m_fMarkY2 = DeviceToDataY(y);
    CParamBlock& data = doc->m_data;
    data.m_iHeader43 = data.m_iHeader44 = data.m_iHeader45 = data.m_iHeader46 = 0;
    // A box with a side of nothing, or of less than a ten-thousandth of its ends, does nothing.
    const auto wide = [](float a, float b) {
        return a != b && static_cast<double>(std::fabs(a - b) / (std::fabs(a) + std::fabs(b))) >= 0.0001;
    };
    if (!wide(m_fMarkX1, m_fMarkX2) || !wide(m_fMarkY1, m_fMarkY2))
        return;
    m_fXMin = std::min(m_fMarkX1, m_fMarkX2);
    m_fXMax = std::max(m_fMarkX1, m_fMarkX2);
    m_fYMin = std::min(m_fMarkY1, m_fMarkY2);
    m_fYMax = std::max(m_fMarkY1, m_fMarkY2);
    doc->m_iZoomed = 1;
    doc->UpdateAllViews(nullptr);
}

void CEcView::FinishBaseline(plat::DrawContext& dc, int x, int y)
{
    CEcDoc* doc = GetDocument();
    m_bDragging = 0;
    doc->m_iBaselineMode = 0;
    InvertLine(dc, m_ptLast, m_ptMark0From);
    m_fMarkX1 = DeviceToDataX(m_ptMark0From.x);
    m_fMarkY1 = DeviceToDataY(m_ptMark0From.y);
    m_fMarkX2 = DeviceToDataX(x);
    m_fMarkY2 = DeviceToDataY(y);
    if (m_fMarkX2 == m_fMarkX1)
        return;
    CorrectBaseline(m_fMarkY2 != m_fMarkY1 ? 1 : 0);
    doc->UpdateAllViews(nullptr);
}

void CEcView::CorrectBaseline(int sloped)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    const int first = viewfields::WindowFirst(*doc);
    const int end = std::min(viewfields::WindowEnd(*doc), doc->GetDataLength());
    CPeakPicker picker;
    picker.m_iTechnique = viewfields::DataTechnique(*doc);
    picker.m_fMarkX[0] = m_fMarkX1;
    picker.m_fMarkY[0] = m_fMarkY1;
    picker.m_fMarkX[1] = m_fMarkX2;
    picker.m_fMarkY[1] = m_fMarkY2;
    if (first >= end || !picker.TakeWindow(doc->m_pDispX, doc->m_pDispY, first, end))
        return;
    if (sloped)
        picker.SubtractSlopedBaseline();
    else
        picker.SubtractLevel();
    std::copy(picker.m_pY + first, picker.m_pY + end, doc->m_pDispY + first);
    if (doc->m_iBaselineOverride) {
        std::copy(picker.m_pY + first, picker.m_pY + end, doc->m_pRawY + first);
        doc->m_strTitle = "Baseline Corr Unsaved";
        doc->m_iTitlePending = 1;
        doc->m_setup.m_iProcBaseline = 1;
    }
}
