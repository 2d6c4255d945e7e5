// The rules every layout shares (geometry, styles, the point walk, segment rules, stick plots,
// the legend column and the header line) and the single-graph layout with the view-side pieces
// of particular data: the start of a CV fit and the fitted curve, the Tafel lines of the
// corrosion analysis and the frequency line of sampling-scheme data.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CGraphDraw.h"
#include "platform/ChildFrame.h"
#include "platform/numtext.h"
#include "sim/cv/CCvFitter.h"
#include "view/CEcView.h"
#include "view/CurveEnvelope.h"
#include "view/PaintCache.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The layout factors as the system holds them: single-precision constants widened exactly.
const double kHeaderShare = static_cast<double>(0.95f);
const double kSideShare = static_cast<double>(0.8f);

int Trunc(double v)
{
    return plat::ToIntChecked(v, 0);
}

// A walk's segment rule from two callables: where it acts next, what it does there.
template <class NextFn, class ApplyFn>
class Rule : public CEcView::WalkRule
{
public:
    Rule(NextFn& next, ApplyFn& apply)
        : m_next(next)
        , m_apply(apply)
    { }
    int Next(int from) override { return m_next(from); }
    void Apply(int i) override { m_apply(i); }

private:
    NextFn& m_next;
    ApplyFn& m_apply;
};

} // namespace

bool CEcView::HeaderShown(const CEcDoc& doc) const
{
    return m_bShowHeader && !doc.m_data.m_strHeader.empty();
}

void CEcView::SetPlotViewport(plat::DrawContext& dc, CGraphDraw& g)
{
    dc.SetViewportOrg(m_iPlotOrgX, m_iPlotOrgY);
    dc.SetViewportExt(m_iPlotExtX, -m_iPlotExtY);
    g.m_iExtX = m_iPlotExtX;
    g.m_iExtY = m_iPlotExtY;
}

void CEcView::SingleGraphGeometry(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g)
{
    int w = m_iDevWidth;
    int h = m_iDevHeight;
    const bool header = HeaderShown(doc);
    if (header)
        h = Trunc(h * kHeaderShare);
    if (SideTextShown())
        w = Trunc(w * kSideShare);
    const double xs = g_fXScale;
    const double ys = g_fYScale;
    m_iPlotOrgX = Trunc(w * (1.0 - xs) / 2.0);
    m_iPlotOrgY = m_iDevHeight - Trunc(h * (1.0 - ys) / 2.0);
    m_iPlotExtX = Trunc(w * xs);
    m_iPlotExtY = Trunc(h * ys);
    m_iParamOrgX = m_iPlotOrgX;
    m_iParamOrgY = m_iPlotOrgY;
    m_iParamExtX = m_iPlotExtX;
    m_iParamExtY = m_iPlotExtY;
    if (header)
        m_iParamExtY = Trunc(m_iPlotExtY / kHeaderShare);
    if (SideTextShown() || doc.m_iManualResultsShown)
        m_iParamExtX = Trunc(m_iPlotExtX / kSideShare);
    FitSideColumn(dc, doc);
    SetPlotViewport(dc, g);
}

void CEcView::FitSideColumn(plat::DrawContext& dc, const CEcDoc& doc)
{
    if (!m_bShowParam || viewfields::SpecialPlot(doc))
        return;
    // The column begins at the plot's right end (canvas x 8000 of the text viewport). When its
    // widest line does not fit between there and the edge, the plot gives up the room, down to
    // half the output: the text viewport moves so that 8000 falls where the plot now ends.
    const int margin = std::max(2, m_iDevWidth / 100);
    const int start = m_iParamOrgX + Trunc(m_iParamExtX * 0.8);
    const int widest = WidestParameterLine(dc);
    if (start + widest + margin <= m_iDevWidth)
        return;
    const int plotEnd = std::max(m_iDevWidth / 2, m_iDevWidth - widest - margin);
    const int shrink = std::max(0, m_iPlotOrgX + m_iPlotExtX - plotEnd);
    m_iPlotExtX = std::max(1, m_iPlotExtX - shrink);
    m_iParamExtX = std::max(1, (m_iDevWidth - (m_iPlotOrgX + m_iPlotExtX)) * 5);
    m_iParamOrgX = m_iPlotOrgX + m_iPlotExtX - Trunc(m_iParamExtX * 0.8);
}

void CEcView::DrawAxesWithZoom(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    CParamBlock& b = doc.ShownRanges();
    float* shown[4] = { &m_fXMin, &m_fXMax, &m_fYMin, &m_fYMax };
    float given[4] = { b.m_fXMin, b.m_fXMax, b.m_fYMin, b.m_fYMax };
    if (doc.m_iZoomed) {
        // A zoom box or an axis drag since the last paint puts new values in the view's range;
        // an axis whose ends are still those this view drew is drawn again from the range that
        // gave them, not rounded once more.
        for (int k = 0; k < 4; k += 2) {
            const bool drawnStill =
                m_iRangeKept && *shown[k] == m_fRangeDrawn[k] && *shown[k + 1] == m_fRangeDrawn[k + 1];
            given[k] = drawnStill ? m_fRangeGiven[k] : *shown[k];
            given[k + 1] = drawnStill ? m_fRangeGiven[k + 1] : *shown[k + 1];
        }
    }
    g.m_fXMin = given[0];
    g.m_fXMax = given[1];
    g.m_fYMin = given[2];
    g.m_fYMax = given[3];
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    m_fXMin = g.m_fXMin;
    m_fXMax = g.m_fXMax;
    m_fYMin = g.m_fYMin;
    m_fYMax = g.m_fYMax;
    m_iRangeKept = 1;
    for (int k = 0; k < 4; ++k) {
        m_fRangeGiven[k] = given[k];
        m_fRangeDrawn[k] = *shown[k];
    }
    // The displayed range becomes the document's, but for a frozen axis: its range stays as the
    // user set it, and what reads it (the noise statistics, the dialogs) reads that.
    if (!doc.m_iZoomed) {
        if (!b.m_iOption64) {
            b.m_fXMin = m_fXMin;
            b.m_fXMax = m_fXMax;
        }
        if (!b.m_iOption65) {
            b.m_fYMin = m_fYMin;
            b.m_fYMax = m_fYMax;
        }
    }
}

void CEcView::ApplyStyle(plat::DrawContext& dc, CGraphDraw& g, int k) const
{
    k = ((k % 10) + 10) % 10;
    g.m_crData = g_crCurve[k];
    g.m_iMarker = g_iCurveStyle[k];
    g.m_iLineWidth = g_iCurveSize[k];
    g.m_bPenUp = 1;
    g.UpdateDataPen(dc);
    g.SelectMarker(dc);
}

void CEcView::CurveStart(plat::DrawContext& dc, CGraphDraw& g, int k) const
{
    ApplyStyle(dc, g, k);
    g.m_bDrawAxes = 0;
}

void CEcView::StickPoint(plat::DrawContext& dc, CGraphDraw& g, float x, float y, int ftYScale) const
{
    g.m_bPenUp = 1;
    g.PlotPoint(dc, x, g.m_fYMin < 0.0f && ftYScale == 0 ? 0.0f : g.m_fYMin);
    g.PlotPoint(dc, x, std::min(y, g.m_fYMax));
}

// Long curves put many consecutive points on one device pixel; a line from a pixel to itself
// draws nothing, so such points skip the engine. The canvas point is the engine's own
// arithmetic of PlotPoint, for points inside the range only.
void CEcView::PlotCurvePoint(plat::DrawContext& dc, CGraphDraw& g, float x, float y)
{
    const double xSpan = static_cast<double>(g.m_fXMax) - g.m_fXMin;
    const double ySpan = static_cast<double>(g.m_fYMax) - g.m_fYMin;
    const bool inside =
        x >= g.m_fXMin && x <= g.m_fXMax && y >= g.m_fYMin && y <= g.m_fYMax && xSpan != 0.0 && ySpan != 0.0;
    if (!inside || g.m_iMarker != 0 || g_iPointMode != 0) {
        g.PlotPoint(dc, x, y);
        return;
    }
    const int dx = PlotOffset(x, g.m_fXMin, xSpan, g.m_iPlotX2 - g.m_iPlotX1);
    const int dy = PlotOffset(y, g.m_fYMin, ySpan, g.m_iPlotY2 - g.m_iPlotY1);
    const plat::Point pixel = dc.LPtoDP(
        { g.m_bXReverse ? g.m_iPlotX2 - dx : g.m_iPlotX1 + dx, g.m_bYReverse ? g.m_iPlotY2 - dy : g.m_iPlotY1 + dy });
    if (!g.m_bPenUp && pixel == m_ptLastPixel)
        return;
    g.PlotPoint(dc, x, y);
    m_ptLastPixel = pixel;
}

void CEcView::WalkCurve(
    plat::DrawContext& dc, CGraphDraw& g, const float* x, const float* y, int first, int end, int step, WalkRule* rule)
{
    step = std::max(step, 1);
    if (first >= end)
        return;
    // The next walked index where the rule acts: the walk visits first + k step and end - 1.
    auto nextRule = [&](long long from) -> long long {
        if (!rule)
            return LLONG_MAX;
        for (long long r = rule->Next(static_cast<int>(std::min<long long>(from, INT_MAX))); r < end;
             r = rule->Next(static_cast<int>(r + 1))) {
            if (r >= from && r >= first && ((r - first) % step == 0 || r == end - 1))
                return r;
        }
        return LLONG_MAX;
    };
    auto plot = [&](int i) { PlotCurvePoint(dc, g, x[i], y[i]); };
    const long long lastRegular = first + (static_cast<long long>(end) - 1 - first) / step * step;
    // What the envelope sends, and where the rule acts, is kept for the next paint.
    viewcache::WalkEvents events;
    auto sent = [&](int i) {
        events.push_back({ i, x[i], y[i] });
        plot(i);
    };
    auto apply = [&](long long i) {
        events.push_back({ ~static_cast<int>(i), 0.0f, 0.0f });
        rule->Apply(static_cast<int>(i));
    };
    CurveEnvelope envelope(dc, g, x, y, sent);
    if ((lastRegular - first) / step + 1 < m_iEnvelopeFrom || !envelope.Usable()) {
        long long r = nextRule(first);
        WalkPoints(first, end, step, [&](int i) {
            if (i == r) {
                rule->Apply(i);
                r = nextRule(static_cast<long long>(i) + 1);
            }
            plot(i);
        });
        return;
    }

    // A walk of the same points, rule, data and geometry as one the last paint made goes as it
    // went.
    viewcache::WalkKey key;
    if (m_paintCache) {
        key.x = x;
        key.y = y;
        key.first = first;
        key.end = end;
        key.step = step;
        viewcache::Fingerprints& data = m_paintCache->Data();
        key.data = data.Of(x, first, end) * 3 + data.Of(y, first, end);
        key.geometry = { g.m_fXMin,
                         g.m_fXMax,
                         g.m_fYMin,
                         g.m_fYMax,
                         g.m_iPlotX1,
                         g.m_iPlotX2,
                         g.m_bXReverse,
                         dc.GetWindowOrg().x,
                         dc.GetWindowExt().cx,
                         dc.GetViewportOrg().x,
                         dc.GetViewportExt().cx };
        for (long long r = nextRule(first); r != LLONG_MAX; r = nextRule(r + 1))
            key.rule.push_back(static_cast<int>(r));
        if (const viewcache::WalkEvents* kept = m_paintCache->FindWalk(key)) {
            for (const viewcache::WalkEvent& e : *kept) {
                if (e.index >= 0)
                    PlotCurvePoint(dc, g, e.x, e.y);
                else
                    rule->Apply(~e.index);
            }
            return;
        }
    }

    // Runs between the rule's indices go through the envelope; a rule ends the line before it.
    long long r = nextRule(first);
    long long i = first;
    while (i <= lastRegular) {
        const long long stop = std::min(r, lastRegular + 1);
        if (i < stop) {
            envelope.Run(static_cast<int>(i), static_cast<int>(stop), step);
            i += (stop - i + step - 1) / step * step;
        }
        if (i == r) {
            envelope.Finish();
            apply(i);
            r = nextRule(i + 1);
            envelope.Run(static_cast<int>(i), static_cast<int>(i + 1), step);
            i += step;
        }
    }
    envelope.Finish();
    if (lastRegular != end - 1) {
        if (r == end - 1)
            apply(end - 1);
        sent(end - 1);
    }
    if (m_paintCache)
        m_paintCache->KeepWalk(std::move(key), std::move(events));
}

void CEcView::DrawHeaderAbove(plat::DrawContext& dc, const CEcDoc& doc)
{
    dc.SetFont(m_fontHeader);
    if (!HeaderShown(doc))
        return;
    dc.SetViewportOrg(m_iPlotOrgX, m_iParamOrgY);
    dc.SetViewportExt(m_iPlotExtX, -m_iParamExtY);
    dc.SetTextColor(viewfields::HeaderColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.TextOut((m_iPlotX2 - m_iPlotX1) / 2 + m_iPlotX1, m_iPlotY2 + 500, doc.m_data.m_strHeader);
}

void CEcView::DrawLegendLine(plat::DrawContext& dc, CGraphDraw& g, int k, const std::string& label, bool withText)
{
    k = ((k % 10) + 10) % 10;
    const float line = m_fLineIndex;
    CurveStart(dc, g, k);
    g.m_iLineWidth = g_iCurveStyle[k] != 0 ? 4 : 1;
    g.UpdateDataPen(dc);
    g.SelectMarker(dc);
    const int y = 9500 - Trunc(m_iLineHeight * (line + 0.5));
    if (g_iCurveStyle[k] != 0) {
        g.DrawPointAt(dc, 8100, y);
    } else {
        g.DrawPointAt(dc, 8000, y);
        g.DrawPointAt(dc, 8200, y);
    }
    if (!withText)
        return;
    dc.SetTextColor(g_crCurve[k]);
    dc.TextOut(8250, 9500 - Trunc(m_iLineHeight * line), label);
    m_fLineIndex = line + 1.0f;
}

void CEcView::DrawSingleLegend(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g)
{
    dc.SetFont(m_fontResults);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
    dc.SetViewportOrg(m_iParamOrgX, m_iParamOrgY);
    dc.SetViewportExt(m_iParamExtX, -m_iParamExtY);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);

    const int t = viewfields::DataTechnique(doc);
    const int dsp = viewfields::DspData(doc);
    const int sel = viewfields::DataSel(doc);
    std::vector<const char*> labels;
    int markerOnlyFirst = 0;
    if (t == tech::SWV && dsp == 4)
        labels = { "Forward", "Reverse" };
    else if (t == tech::SWV && dsp == 5)
        labels = { "Difference", "Forward", "Reverse" };
    else if (t == tech::SWV && dsp == 6)
        labels = { "Sum", "Forward", "Reverse" };
    else if (t == tech::IMP && (dsp == 4 || dsp == 7))
        labels = { "Z\"", "Z'" };
    else if (t == tech::DDPA && (sel == 1 || sel == 2))
        labels = { "Current 1", "Current 2", "Current 3", "Current 4" };
    else if (t == tech::SSTEP && dsp == 1) {
        labels = { "", "Current 2" };
        markerOnlyFirst = 1;
    } else if (t == tech::SSTEP && dsp == 2) {
        labels = { "", "Current 3" };
        markerOnlyFirst = 1;
    } else if (t == tech::SSTEP && dsp == 3)
        labels = { "Current 1", "Current 2", "Current 3" };
    else if (t != tech::SWV && t != tech::IMP && t != tech::DDPA && t != tech::SSTEP && viewfields::SecondChannel(doc)
             && (sel == 1 || sel == 2))
        labels = { "Current 1", "Current 2" };

    // A label keeps its last value for the curves beyond the list.
    std::string label;
    for (int k = 0; k <= m_iCurveCounter; ++k) {
        if (k < static_cast<int>(labels.size()))
            label = labels[k];
        DrawLegendLine(dc, g, k, label, !(k == 0 && markerOnlyFirst));
    }
    m_fLineIndex += 1.0f;
}

int CEcView::SamplingSchemeBin(float sampleInterval, float signalFreq, int recordPoints)
{
    float fs = 1.0f / sampleInterval;
    const float f = signalFreq;
    int q = 1;
    while (f > fs && q < (1 << 20)) {
        fs *= 2.0f;
        q *= 2;
    }
    const float binWidth = fs / static_cast<float>(recordPoints);
    const int b = f < fs / 2.0f ? Trunc(f / binWidth + 0.5f) : Trunc((fs - f) / binWidth + 0.5f);
    return b * q;
}

void CEcView::DrawSamplingSchemeLine(plat::DrawContext& dc, const CEcDoc& doc)
{
    // The raw spectrum of the data shown: the present data's, or the printed file's as read.
    const CParamBlock& s = doc.ShownSetup();
    const int m = s.m_iPointCount;
    // The record length is the one the run was set up with: the setup block's samples per record.
    const int b = SamplingSchemeBin(s.m_fSampleInterval, s.m_fFrequency, s.m_iSegmentPoints);
    if (b < 0 || m < 0 || static_cast<long long>(b) + 2LL * m >= std::min(doc.GetDataLength(), doc.ShownRawLength()))
        return;
    const float* x = doc.ShownRawX();
    const float* y = doc.ShownRawY();
    const double phase = -180.0 / 3.1415927 * std::atan2(y[b + 2 * m], y[b + m]);
    m_szInfoLine = plat::Format("Freq=%.1f  Total=%.4e  Phase=%.1f ", x[b], y[b], phase);
    dc.TextOut(100, 3 * m_iLineHeight, m_szInfoLine);
}

void CEcView::DrawTafelLines(plat::DrawContext& dc, CEcDoc& doc)
{
    dc.SetROP2(plat::R2_NOT);
    const int len = doc.GetDataLength();
    auto at = [&](int i) { return i >= 0 && i < len ? doc.m_pRawX[i] : 0.0f; };
    const float x0 = at(doc.m_iCorrPoint);
    auto tafelLine = [&](int from, int to, float intercept, float slope, bool anodic) {
        if (from == 0 && to == 0)
            return;
        // Both ends clamped to the plot box, as marked line 1: a range end outside the shown
        // range stops the line at the box's edge.
        m_iMarkCount = 1;
        DataToDevicePoint(x0, intercept, 0);
        const float xa = at(from);
        const float xb = at(to);
        const bool takeB = anodic ? xa - x0 < xb - x0 : x0 - xa < x0 - xb;
        const float x = takeB ? xb : xa;
        DataToDevicePoint(x, intercept + (x - x0) * slope, 1);
        if (m_ptMark1From.y != 0 && m_ptMark1To.y != 0) {
            dc.MoveTo(m_ptMark1To);
            dc.LineTo(m_ptMark1From);
        }
    };
    tafelLine(doc.m_iCorrAnoFrom, doc.m_iCorrAnoTo, doc.m_fCorrAnoIntercept, doc.m_fCorrAnoLineSlope, true);
    tafelLine(doc.m_iCorrCatFrom, doc.m_iCorrCatTo, doc.m_fCorrCatIntercept, doc.m_fCorrCatLineSlope, false);
    m_ptMark1From = {};
    m_ptMark1To = {};
}

void CEcView::StartCvFit(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    doc.m_iCvFitPending = 0;
    doc.m_iCvFitHeader = HeaderShown(doc) ? 1 : 0;
    doc.m_fCvFitScaleX = static_cast<float>(m_iPlotX2 - m_iPlotX1) / (g.m_fXMin - g.m_fXMax);
    doc.m_fCvFitScaleY = static_cast<float>(m_iPlotY2 - m_iPlotY1) / (g.m_fYMax - g.m_fYMin);
    doc.m_fCvFitRangeX[0] = g.m_fXMax;
    doc.m_fCvFitRangeX[1] = g.m_fXMin;
    doc.m_fCvFitRangeY[0] = g.m_fYMin;
    doc.m_fCvFitRangeY[1] = g.m_fYMax;
    SelectFontObject(dc, g.m_pFontNumber);
    doc.UpdateAllViews(nullptr);
    doc.RunCvFitting(dc);
    m_paintCache->DataMayChange();
    dc.SetTextColor(plat::RGB(0, 0, 0));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    SelectFontObject(dc, g.m_pFontText);
}

void CEcView::DrawFittedCvCurve(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int step)
{
    // A fit file shows its own fitted curve; a fit of the present data is not shown on the page
    // of a file that Print Multiple Files prints.
    const bool fitShown = doc.m_data.m_iSourceFit || (!doc.m_iCvFitRunning && doc.CvFitResultShown());
    const int m = doc.ShownSetup().m_iPointCount;
    if (doc.ShownSetup().m_iTechnique != tech::CV || !fitShown || m <= 0 || 2LL * m > doc.GetDataLength())
        return;
    const float* x = doc.m_pDispX;
    const float* y = doc.m_pDispY;
    g_iPointMode = 1;
    g.PlotPoint(dc, x[0], y[m]);
    g_iPointMode = 2;
    for (int i = m; i < 2 * m; i += std::max(step, 1))
        g.PlotPoint(dc, x[i - m], y[i]);
    // The fit window's marks, unless a zoom box is in effect.
    if (doc.m_pCvFitter && !(doc.m_iZoomMode && doc.m_iZoomed && !m_bDragging))
        doc.m_pCvFitter->DrawFitWindowMarks(dc);
    g_iPointMode = 0;
}

void CEcView::DrawLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    switch (doc.m_iPlotLayout) {
    case 1:
        DrawOverlayLayout(dc, doc, g);
        break;
    case 2:
        DrawParallelLayout(dc, doc, g);
        break;
    case 3:
        DrawTwoPanelLayout(dc, doc, g);
        break;
    case 4:
        DrawChannelsLayout(dc, doc, g);
        break;
    default:
        DrawSingleLayout(dc, doc, g);
        break;
    }
}

void CEcView::DrawSingleLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    using namespace viewfields;
    // The ranges, the curves and the results read the same data: its fingerprint is taken once.
    // The steps below that may rewrite the data (a CV fit started, a channel display's window)
    // say so.
    m_paintCache->DataSteady(true);
    SetCursor(doc.m_hCursorWait);
    const int len = doc.GetDataLength();
    const int n = PlotPoints(doc);
    const int first = std::clamp(WindowFirst(doc), 0, len);
    const int end = std::clamp(WindowEnd(doc), first, len);
    const int dataTechnique = DataTechnique(doc);
    const int setupTechnique = SetupTechnique(doc);
    // The technique the data shown were set up with: a printed file's its own.
    const int shownTechnique = doc.ShownSetup().m_iTechnique;

    // One graph over the plot area.
    SingleGraphGeometry(dc, doc, g);

    // Impedance data of plot type 14 are drawn by the rotatable plot; without usable data the
    // paint ends with the background.
    const bool rotatable = shownTechnique == tech::IMP && DspData(doc) == 14 && !g_iCircuitEditMode;
    bool curves = true;
    if (rotatable) {
        // A file that Print Multiple Files prints leaves the present data's plot as it stood:
        // the points it shows and the one selected.
        const CImpPlot3D::Shown kept = m_impPlot3D.KeepShown();
        m_impPlot3D.m_bDataPresent = LoadImpPlot3DData() ? 1 : 0;
        if (m_impPlot3D.m_bDataPresent) {
            m_impPlot3D.m_rcWindow = GetWindowRect();
            m_impPlot3D.m_bPrinting = m_bPrinting;
            m_impPlot3D.Draw(dc);
        }
        if (doc.m_iPrintingMultiple)
            m_impPlot3D.RestoreShown(kept);
        if (!m_impPlot3D.m_bDataPresent)
            return;
        curves = false;
    }

    if (curves) {
        // Ranges and axes; two-block CV and SCV data take the union of both blocks.
        doc.ComputeYRange(first, end);
        const bool twoBlock =
            (dataTechnique == tech::CV || dataTechnique == tech::SCV) && DataSel(doc) == 2 && !FourierPlot(doc);
        if (twoBlock) {
            CParamBlock& b = doc.ShownRanges();
            const float r[4] = { b.m_fXMin, b.m_fXMax, b.m_fYMin, b.m_fYMax };
            doc.ComputeYRange(n + first, n + end);
            b.m_fXMin = std::min(b.m_fXMin, r[0]);
            b.m_fXMax = std::max(b.m_fXMax, r[1]);
            b.m_fYMin = std::min(b.m_fYMin, r[2]);
            b.m_fYMax = std::max(b.m_fYMax, r[3]);
        }
        DrawAxesWithZoom(dc, doc, g);

        // A CV fit asked for starts here, on the present data; its curves are drawn without grid
        // lines.
        const bool fitOfPresentData = !doc.m_iPrintingMultiple;
        if (setupTechnique == tech::CV && doc.m_iCvFitPending && !doc.m_iCvFitStop && fitOfPresentData)
            StartCvFit(dc, doc, g);
        if ((doc.m_iCvFitRunning || doc.m_iCvFitResult) && fitOfPresentData) {
            g.m_bXGrid = 0;
            g.m_bYGrid = 0;
        }

        // Channel 2 of CV and SCV data alone is drawn in the second curve's style.
        if ((dataTechnique == tech::CV || dataTechnique == tech::SCV) && DataSel(doc) == 1) {
            m_iCurveCounter = 1;
            CurveStart(dc, g, 1);
        }

        // The present data.
        const float* x = doc.m_pDispX;
        const float* y = doc.m_pDispY;
        if (twoBlock) {
            WalkCurve(dc, g, x, y, first, end, m_iStep, nullptr);
            ++m_iCurveCounter;
            CurveStart(dc, g, m_iCurveCounter);
            const int end2 = std::min(n + end, len);
            WalkCurve(dc, g, x, y, std::min(n + first, end2), end2, m_iStep, nullptr);
        } else {
            const bool stick = StickMode(doc);
            const int ftYScale = doc.m_data.m_iHeader40;
            const int dsp = DspData(doc);
            const int segPoints = doc.m_data.m_iSegmentPoints;
            const float segments = doc.m_data.m_fSegments;
            const bool cpToggle = (dataTechnique == tech::CP || dataTechnique == tech::GCD) && (dsp == 4 || dsp == 5);
            const bool cpNone =
                (dataTechnique == tech::CP || dataTechnique == tech::GCD) && dsp == 6 && CurrentData(doc);
            if (cpToggle)
                m_iCurveCounter = 0;
            auto defaultRule = [&](int i) {
                if (n > 0 && (i == n || i == 2 * n || i == 3 * n)) {
                    ++m_iCurveCounter;
                    CurveStart(dc, g, m_iCurveCounter);
                }
            };
            // The segment rule of the data technique: where it acts and what it does there.
            auto segmentStart = [&](int i) {
                return segPoints > 0 && i % segPoints == 0 && static_cast<float>(i / segPoints) < segments;
            };
            auto toggles = [&](int i) { return cpToggle && i >= 1 && x[i] < x[i - 1] / 2.0f; };
            const bool segmented = dataTechnique == tech::CA || dataTechnique == tech::CC;
            const bool chargeCurves = dataTechnique == tech::CP || dataTechnique == tech::GCD;
            auto applyRule = [&](int i) {
                if (dataTechnique == tech::CV || (chargeCurves && cpNone))
                    return;
                if (segmented && segmentStart(i))
                    g.m_bPenUp = 1;
                if (chargeCurves && toggles(i)) {
                    m_iCurveCounter = 1 - m_iCurveCounter;
                    CurveStart(dc, g, m_iCurveCounter);
                    return;
                }
                defaultRule(i);
            };

            if (stick || doc.m_iCvFitRunning) {
                WalkPoints(first, end, m_iStep, [&](int i) {
                    applyRule(i);
                    if (stick) {
                        StickPoint(dc, g, x[i], y[i], ftYScale);
                        return;
                    }
                    doc.m_iCvFitClientW = g_iClientWidth;
                    doc.m_iCvFitClientH = g_iClientHeight;
                });
            } else {
                if (first < end) {
                    doc.m_iCvFitClientW = g_iClientWidth;
                    doc.m_iCvFitClientH = g_iClientHeight;
                }
                // The indices where the rule may act, from `from` on.
                auto nextDefault = [&](int from) {
                    for (long long k = 1; k <= 3 && n > 0; ++k) {
                        if (k * n >= from)
                            return static_cast<int>(std::min<long long>(k * n, INT_MAX));
                    }
                    return INT_MAX;
                };
                auto nextSegment = [&](int from) {
                    if (!segmented || segPoints <= 0)
                        return INT_MAX;
                    const long long k = (static_cast<long long>(from) + segPoints - 1) / segPoints;
                    const long long at = k * segPoints;
                    return at < INT_MAX && segmentStart(static_cast<int>(at)) ? static_cast<int>(at) : INT_MAX;
                };
                auto nextToggle = [&](int from) {
                    if (!cpToggle)
                        return INT_MAX;
                    for (int i = std::max(from, 1); i < end; ++i)
                        if (toggles(i))
                            return i;
                    return INT_MAX;
                };
                auto next = [&](int from) {
                    if (dataTechnique == tech::CV || (chargeCurves && cpNone))
                        return INT_MAX;
                    return std::min({ nextDefault(from), nextSegment(from), nextToggle(from) });
                };
                Rule rule(next, applyRule);
                WalkCurve(dc, g, x, y, first, end, m_iStep, &rule);
            }

            // The fitted curve over the data.
            DrawFittedCvCurve(dc, doc, g, m_iStep);
        }

        // The Tafel lines of a corrosion plot.
        if (setupTechnique == tech::TAFEL && doc.m_iCorrosionPlot)
            DrawTafelLines(dc, doc);

        // The fitted line of an analysis plot with its results.
        if ((doc.m_iXYPlotMode && (doc.m_iXYLinearFit || doc.m_iCalibResults))
            || (doc.m_iPeakParamPlot && doc.m_iPeakParamLinearFit) || (doc.m_iSemilogPlot && doc.m_iSemilogLinearFit)
            || doc.m_iSpecialPlot)
            DrawFitResults(dc);
    }

    // The text beside the graph.
    DrawHeaderAbove(dc, doc);
    if (m_bShowParam && !SpecialPlot(doc))
        DrawParameterBlock(dc);
    if (shownTechnique == tech::SMPL && FourierPlot(doc))
        DrawSamplingSchemeLine(dc, doc);
    if (m_iCurveCounter > 0 && !VoltageData(doc) && !doc.ShownSetup().m_iQcmFreq)
        DrawSingleLegend(dc, doc, g);
    if (m_bShowResult && !SpecialPlot(doc))
        DrawResultsIfEnabled(dc);
    if (g_iShowInsertText && doc.ShownInsertedTexts().count > 0)
        DrawInsertedTexts(dc);
    if (m_bPrinting)
        DrawPrintFooter(dc);
    m_paintCache->DataSteady(false);
}

bool CEcView::LoadImpPlot3DData()
{
    CEcDoc* doc = GetDocument();
    const int n = viewfields::PlotPoints(*doc);
    // The raw spectrum of the data shown: the present data's, or the printed file's as read.
    const float* x = doc->ShownRawX();
    const float* y = doc->ShownRawY();
    const long long len = std::min(doc->GetDataLength(), doc->ShownRawLength());
    if (n <= 0 || !x || 2LL * n > len || x[0] == x[n / 4])
        return false;
    CImpPlot3D& plot = m_impPlot3D;
    // The series hold 2600 points: a longer spectrum gives every k-th point.
    const int k = (n + CImpPlot3D::kPoints - 1) / CImpPlot3D::kPoints;
    const int stored = (n + k - 1) / k;
    const auto fill = [&](int s, long long re, long long im) {
        bool both = false;
        for (int j = 0; j < stored; ++j) {
            const long long i = static_cast<long long>(j) * k;
            plot.m_fSeries[s][CImpPlot3D::kFreq][j] = x[i];
            plot.m_fSeries[s][CImpPlot3D::kZre][j] = y[re + i];
            plot.m_fSeries[s][CImpPlot3D::kZim][j] = -y[im + i];
            both = both || (y[re + i] != 0.0f && y[im + i] != 0.0f);
        }
        return both;
    };
    plot.m_iSeriesCount = 0;
    if (fill(0, 0, n)) {
        plot.m_iSeriesCount = 1;
        // The fitted or simulated spectrum beside the data, where the arrays hold it.
        if (4LL * n <= len && fill(1, 2LL * n, 3LL * n))
            plot.m_iSeriesCount = 2;
    }
    if (plot.m_szDataName != doc->ShownPath()) {
        plot.m_szDataName = doc->ShownPath();
        plot.m_iPointCount = stored;
        plot.m_iFirstPoint = 0;
        plot.m_iEndPoint = stored;
    }
    return plot.m_iSeriesCount > 0;
}

void CEcView::WalkLayoutCurve(
    plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int first, int end, int step, bool stick)
{
    using namespace viewfields;
    const int n = PlotPoints(doc);
    const int t = DataTechnique(doc);
    const int dsp = DspData(doc);
    const float* x = doc.m_pDispX;
    const float* y = doc.m_pDispY;
    const int segPoints = doc.m_data.m_iSegmentPoints;
    const float segments = doc.m_data.m_fSegments;
    const bool charge = t == tech::CP || t == tech::GCD;
    const bool toggling = charge && (dsp == 4 || dsp == 5);
    const bool segmented = t == tech::CA || t == tech::CC;
    if (toggling)
        m_iCurveCounter = 0;
    // The rule of the layouts beside the single one: the pen lifts where a block or a segment
    // starts; charge-discharge curves switch between the first two styles instead.
    auto segmentStart = [&](long long i) {
        return segPoints > 0 && i % segPoints == 0 && static_cast<float>(i / segPoints) < segments;
    };
    auto toggles = [&](int i) { return toggling && i >= 1 && x[i] < x[i - 1] / 2.0f; };
    auto next = [&](int from) -> int {
        if (charge) {
            for (int i = std::max(from, 1); toggling && i < end; ++i)
                if (toggles(i))
                    return i;
            return INT_MAX;
        }
        if (segmented) {
            if (segPoints <= 0)
                return INT_MAX;
            const long long at = (static_cast<long long>(from) + segPoints - 1) / segPoints * segPoints;
            return at < INT_MAX && segmentStart(at) ? static_cast<int>(at) : INT_MAX;
        }
        for (long long k = 1; k <= 3 && n > 0; ++k)
            if (k * n >= from)
                return static_cast<int>(std::min<long long>(k * n, INT_MAX));
        return INT_MAX;
    };
    auto apply = [&](int i) {
        if (charge) {
            if (toggles(i)) {
                m_iCurveCounter = 1 - m_iCurveCounter;
                CurveStart(dc, g, m_iCurveCounter);
            }
            return;
        }
        const long long at = i;
        if (segmented ? segmentStart(at) : n > 0 && (at == n || at == 2LL * n || at == 3LL * n))
            g.m_bPenUp = 1;
    };
    if (stick) {
        const int ftYScale = doc.m_data.m_iHeader40;
        WalkPoints(first, end, step, [&](int i) {
            apply(i);
            StickPoint(dc, g, x[i], y[i], ftYScale);
        });
        return;
    }
    Rule rule(next, apply);
    WalkCurve(dc, g, x, y, first, end, step, &rule);
}
