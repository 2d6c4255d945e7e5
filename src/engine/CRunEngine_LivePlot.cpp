// The real-time run plot: the panes the engine moves the graph's viewport between, the axis
// directions, the pens of extra curves, the wrap that keeps a value inside the y range, and
// the full redraw of everything acquired so far.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "platform/ChildFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Techniques whose x axis is a potential in this run.
bool PotentialOnX(int technique, float incrE, int xAxisKind)
{
    // TPA has a potential on x only when the run steps the potential, so a zero increment keeps
    // the plain axis option in IsXAxisReversed.
    if (technique == tech::TPA)
        return incrE != 0.0f;
    // For SSF the axis kind decides: 1 is the only kind that is not a potential.
    if (technique == tech::SSF)
        return xAxisKind != 1;
    return tech::HasPotentialXAxis(technique);
}

// Techniques whose y axis is a current.
bool CurrentOnY(int technique)
{
    switch (technique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::CA:
    case tech::OCPT:
    case tech::IMPE:
    case tech::ISTEP:
    case tech::IPAD:
    case tech::FTACV:
        return true;
    default:
        // The remaining current techniques are found by two id ranges, so the order of the ids in
        // tech matters: an id added or moved inside DPV..HMV or CP..DNPV changes the direction of
        // its y axis.
        return (technique >= tech::DPV && technique <= tech::HMV) || (technique >= tech::CP && technique <= tech::DNPV);
    }
}

// The Tafel plot's value: log10 |i|, a zero current taken as 1e-12 A.
float TafelValue(float i)
{
    // The sign is dropped first, so -1e-6 and 1e-6 both plot at -6; a zero current lands at -12
    // instead of minus infinity.
    const float a = std::fabs(i);
    return std::log10(a == 0.0f ? 1e-12f : a);
}

// The order x min, x max, y min, y max is shared with SelectGraphPane and with the span array in
// TakeAskedSpan; change all of them together.
void KeepRanges(const CGraphDraw& g, float (&range)[4])
{
    range[0] = g.m_fXMin;
    range[1] = g.m_fXMax;
    range[2] = g.m_fYMin;
    range[3] = g.m_fYMax;
}

} // namespace

// ---- Panes -----------------------------------------------------------------------------------

void CRunEngine::SelectGraphPane(plat::DrawContext& dc, int originX, const float (&range)[4])
{
    // A pane takes 90% of the height and 90% of half the width. At 1000 x 600 the extent is 450 x
    // 540 with the bottom edge at y 570, so the left pane covers x 50 to 500 and the right one 550
    // to 1000.
    const int w = m_iClientWidth;
    const int h = m_iClientHeight;
    const int extentY = static_cast<int>(0.9 * h);
    // Row -1 says that this is no row pane, so no row's y span is loaded; the pane's own four
    // limits follow below.
    SetRowPaneViewport(dc, originX, h - static_cast<int>(0.05 * h), static_cast<int>(w / 2 * 0.9), extentY, -1);
    m_graph.m_fXMin = range[0];
    m_graph.m_fXMax = range[1];
    m_graph.m_fYMin = range[2];
    m_graph.m_fYMax = range[3];
}

void CRunEngine::SelectLeftPane(plat::DrawContext& dc)
{
    SelectGraphPane(dc, static_cast<int>(0.05 * m_iClientWidth), m_fLeftRange);
    // Set last, because SelectGraphPane goes through SetRowPaneViewport, which puts the selected
    // pane back to 0. Without this mark KeepDrawnSpan and TakeAskedSpan would not know whose span
    // they hold.
    m_iSelectedPane = 1;
}

void CRunEngine::SelectRightPane(plat::DrawContext& dc)
{
    SelectGraphPane(dc, m_iClientWidth / 2 + static_cast<int>(0.05 * m_iClientWidth), m_fRightRange);
    m_iSelectedPane = 2;
}

// The origin is the pane's bottom left corner in device pixels; the negated y extent makes plot
// values grow upward.
void CRunEngine::SetRowPaneViewport(plat::DrawContext& dc, int originX, int originY, int extentX, int extentY, int row)
{
    dc.SetViewportOrg(originX, originY);
    dc.SetViewportExt(extentX, -extentY);
    m_graph.m_iExtX = extentX;
    m_graph.m_iExtY = extentY;
    // The directions are worked out again at each pane choice, so a changed axis option or
    // convention takes effect from the next selection.
    m_graph.m_bXReverse = IsXAxisReversed();
    m_graph.m_bYReverse = IsYAxisReversed();
    m_iSelectedPane = 0;
    // Only 0 to 5 index the kept row spans; anything else is stored as -1, and the graph then
    // keeps the y span it has.
    m_iSelectedRow = row >= 0 && row < 6 ? row : -1;
    if (row >= 0 && row < 6) {
        // A row brings back its y span alone; the x span is common to the rows and stays as the
        // graph holds it.
        m_graph.m_fYMin = m_fRowYMin[row];
        m_graph.m_fYMax = m_fRowYMax[row];
    }
}

// Column 0 is the full width, 1 the left half and 2 the right half; row counts from 1 at the
// bottom of the window.
void CRunEngine::SelectRow(plat::DrawContext& dc, int column, int row)
{
    const int w = m_iClientWidth;
    const int h = m_iClientHeight;
    const int rows = m_params[kSlotRowPanes];
    int originX = 0;
    int extentX = w;
    if (column == 1) {
        originX = static_cast<int>(0.025 * w);
        extentX = static_cast<int>(w / 2 * 0.9);
    } else if (column == 2) {
        originX = static_cast<int>(w / 2 + 0.025 * w);
        extentX = static_cast<int>(w / 2 * 0.9);
    }
    // Columns 0 and 1 share the kept spans 0 to 2 and column 2 has 3 to 5: row 3 of column 2 gives
    // 3 + 3 - 1 = 5, the last one.
    const int rowIndex = (column == 2 ? 3 : 0) + row - 1;
    // With two rows in a height of 600 the band is 288: row 1 runs from y 588 up to 300 and row 2
    // from 288 up to 0.
    const int band = rows == 2 ? static_cast<int>(0.48 * h) : static_cast<int>(0.32 * h);
    switch (row) {
    case 1:
        // One row: the viewport stays as it is, and no row span is kept.
        if (rows <= 1) {
            // Clearing both marks makes the span keeping skip this case. The caller must have set
            // the viewport already, as BeginFullRedraw does through MapWholeWindow.
            m_iSelectedPane = 0;
            m_iSelectedRow = -1;
            return;
        }
        SetRowPaneViewport(dc, originX, h - static_cast<int>(0.02 * h), extentX, band, rowIndex);
        return;
    case 2:
        // The second row's place depends on the row count: it starts half way up for two rows and
        // a third of the way up for three. With any other count it gets a viewport without height.
        if (rows == 2)
            SetRowPaneViewport(dc, originX, h - static_cast<int>(h / 2 + 0.02 * h), extentX, band, rowIndex);
        else if (rows == 3)
            SetRowPaneViewport(dc, originX, h - static_cast<int>(h / 3 + 0.02 * h), extentX, band, rowIndex);
        else
            SetRowPaneViewport(dc, originX, 0, extentX, 0, rowIndex);
        return;
    default:
        // Any row other than 1 and 2 is placed as the top one of three, whatever the row count is:
        // at height 600 its bottom edge is 600 - 412 = 188.
        SetRowPaneViewport(
            dc, originX, h - static_cast<int>(2 * h / 3 + 0.02 * h), extentX, static_cast<int>(0.32 * h), rowIndex);
        return;
    }
}

// With one row this leaves the viewport alone, so it can be called whatever the number of rows.
void CRunEngine::SelectRowPane1(plat::DrawContext& dc)
{
    SelectRow(dc, 0, 1);
}

void CRunEngine::SelectRowPane2(plat::DrawContext& dc)
{
    SelectRow(dc, 0, 2);
}

void CRunEngine::SelectRowPane3(plat::DrawContext& dc)
{
    SelectRow(dc, 0, 3);
}

// Uses the same kept y spans as the full-width rows, since the two layouts number their rows
// alike.
void CRunEngine::SelectLeftRowPane1(plat::DrawContext& dc)
{
    SelectRow(dc, 1, 1);
}

void CRunEngine::SelectLeftRowPane2(plat::DrawContext& dc)
{
    SelectRow(dc, 1, 2);
}

void CRunEngine::SelectLeftRowPane3(plat::DrawContext& dc)
{
    SelectRow(dc, 1, 3);
}

// The right column keeps y spans of its own, so its scale can differ from that of the left
// column's row beside it.
void CRunEngine::SelectRightRowPane1(plat::DrawContext& dc)
{
    SelectRow(dc, 2, 1);
}

void CRunEngine::SelectRightRowPane2(plat::DrawContext& dc)
{
    SelectRow(dc, 2, 2);
}

void CRunEngine::SelectRightRowPane3(plat::DrawContext& dc)
{
    SelectRow(dc, 2, 3);
}

// ---- Axis directions, pens, wrap -------------------------------------------------------------

int CRunEngine::IsXAxisReversed() const
{
    // Convention 1 turns the option round for a potential axis: option 0 then gives a reversed
    // axis. Other axes follow the option alone.
    if (PotentialOnX(m_iTechnique, m_fIncrE, m_iXAxisKind))
        return m_iXAxisConvention == 1 ? !m_iXAxisOption : m_iXAxisOption;
    return m_iXAxisOption;
}

int CRunEngine::IsYAxisReversed() const
{
    // The opposite sense of the x rule: here convention 1 takes the option as it is and any other
    // value turns it round, so convention 0 with option 0 reverses a current axis.
    if (CurrentOnY(m_iTechnique))
        return m_iYAxisConvention == 1 ? m_iYAxisOption : !m_iYAxisOption;
    return m_iYAxisOption;
}

void CRunEngine::SelectCurve2Pen(plat::DrawContext& dc)
{
    // Marker, width and colour are set before the pen and marker are selected, and they stay in
    // the graph: later points keep this look until something sets them again.
    m_graph.m_iMarker = 2;
    m_graph.m_iLineWidth = 5;
    m_graph.m_crData = m_crCurve2;
    m_graph.UpdateDataPen(dc);
    m_graph.SelectMarker(dc);
}

void CRunEngine::SelectCurve3Pen(plat::DrawContext& dc)
{
    m_graph.m_iMarker = 3;
    m_graph.m_iLineWidth = 5;
    m_graph.m_crData = m_crCurve3;
    m_graph.UpdateDataPen(dc);
    m_graph.SelectMarker(dc);
}

float CRunEngine::WrapY(float v) const
{
    // The limits are taken as double so that the span of two large floats does not overflow and
    // the remainder keeps its precision.
    const double lo = m_graph.m_fYMin;
    const double hi = m_graph.m_fYMax;
    const double span = hi - lo;
    // Whole spans taken off at once: a value far outside, or a span that is empty or not a
    // number, must not keep a loop of subtractions going.
    if (!std::isfinite(v) || !std::isfinite(span) || !(span > 0.0))
        return v;
    // Same result as taking spans off until the value is no longer above the top. In -1..1 a value
    // of 1.5 becomes -0.5, and 3 leaves no remainder and lands on the top limit 1, not on the
    // bottom one.
    if (v > hi) {
        const double r = std::fmod(v - hi, span);
        return static_cast<float>(r == 0.0 ? hi : lo + r);
    }
    // The mirror case: in -1..1 a value of -1.5 comes back at 0.5, and -3 lands on the bottom
    // limit -1.
    if (v < lo) {
        const double r = std::fmod(lo - v, span);
        return static_cast<float>(r == 0.0 ? lo : hi - r);
    }
    return v;
}

void CRunEngine::PlotWrapped(plat::DrawContext& dc, float x, float v)
{
    m_graph.PlotPoint(dc, x, WrapY(v));
}

void CRunEngine::ContinueCurve(plat::DrawContext& dc, const float* previous, float x, float v)
{
    // The pen is lifted so that no line comes from wherever the graph last drew. previous is an x,
    // y pair that starts the segment; when it is null the new point starts the curve. Both points
    // are wrapped, so they join up with points plotted earlier.
    m_graph.m_bPenUp = 1;
    if (previous)
        PlotWrapped(dc, previous[0], previous[1]);
    PlotWrapped(dc, x, v);
}

// ---- Full redraw -----------------------------------------------------------------------------

void CRunEngine::DrawPaneAxes(plat::DrawContext& dc)
{
    // The order matters: the asked span goes in before the axes are drawn, and the span the graph
    // holds afterwards is kept, so that choosing the pane again gives the points the same scale as
    // its axes.
    TakeAskedSpan();
    m_graph.SetAxisTitles();
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
    KeepDrawnSpan();
}

void CRunEngine::DrawPaneBackgroundAndAxes(plat::DrawContext& dc)
{
    TakeAskedSpan();
    m_graph.SetAxisTitles();
    // The background goes before the axes, which it would otherwise cover. It is for a pane that
    // has to be cleared on its own after others were drawn.
    m_graph.DrawBackground(dc);
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
    KeepDrawnSpan();
}

void CRunEngine::KeepDrawnSpan()
{
    // With the whole window selected none of the branches applies, and the span lives in the graph
    // alone.
    if (m_iSelectedPane == 1) {
        KeepRanges(m_graph, m_fLeftRange);
    } else if (m_iSelectedPane == 2) {
        KeepRanges(m_graph, m_fRightRange);
    } else if (m_iSelectedRow >= 0 && m_iSelectedRow < 6) {
        m_fRowYMin[m_iSelectedRow] = m_graph.m_fYMin;
        m_fRowYMax[m_iSelectedRow] = m_graph.m_fYMax;
    }
}

// Drawing the axes may leave a different span in the graph than was asked for. If a redraw started
// from the drawn span, each one could change it further, so the asked span is remembered for each
// pane and put back when nobody has set a new one.
void CRunEngine::TakeAskedSpan()
{
    float* kept = nullptr;
    int slot = -1;
    if (m_iSelectedPane == 1 || m_iSelectedPane == 2) {
        kept = m_iSelectedPane == 1 ? m_fLeftRange : m_fRightRange;
        // The slots are 0 for the left pane, 1 for the right one and 2 to 7 for the six rows; the
        // whole window has none.
        slot = m_iSelectedPane - 1;
    } else if (m_iSelectedRow >= 0 && m_iSelectedRow < 6) {
        slot = 2 + m_iSelectedRow;
    }
    if (slot < 0)
        return;
    float* span[4] = { &m_graph.m_fXMin, &m_graph.m_fXMax, &m_graph.m_fYMin, &m_graph.m_fYMax };
    // A row keeps its y span alone.
    const int first = kept ? 0 : 2;
    const float rowKept[4] = { 0, 0, slot >= 2 ? m_fRowYMin[slot - 2] : 0, slot >= 2 ? m_fRowYMax[slot - 2] : 0 };
    const float* drawn = kept ? kept : rowKept;
    // The exact comparison works because the kept limits are plain copies of the graph's. One
    // differing limit means that a new span was set, and a slot never used before counts as new
    // too.
    bool again = m_bSpanAsked[slot] != 0;
    for (int i = first; i < 4 && again; ++i)
        again = *span[i] == drawn[i];
    // Suppose 0..0.97 was asked and drawn as 0..1. The next redraw finds 0..1 again and puts back
    // 0..0.97; if it finds 0..2, that becomes the new asked span.
    for (int i = first; i < 4; ++i) {
        if (again)
            *span[i] = m_fAskedSpan[slot][i];
        else
            m_fAskedSpan[slot][i] = *span[i];
    }
    m_bSpanAsked[slot] = 1;
}

int CRunEngine::PointsWithin(int parts) const
{
    // Without buffers the count is 0, so loops bounded by it never touch a null pointer.
    if (!m_pX || !m_pY || parts <= 0)
        return 0;
    // parts is the number of series that share the y buffer. With a capacity of 1000 and 700
    // points, two parts give 500, which keeps one series from running into the next.
    return std::clamp(m_iPointCount, 0, BufferCapacity() / parts);
}

void CRunEngine::BeginFullRedraw(plat::DrawContext& dc)
{
    // Cleared before the drawing, so a request raised while the redraw is under way is not wiped
    // out at its end.
    g_iReplotRequest = 0;
    // The window's size as its frame last published it; none yet keeps the size in use.
    if (g_iClientWidth > 0 && g_iClientHeight > 0) {
        m_iClientWidth = g_iClientWidth;
        m_iClientHeight = g_iClientHeight;
    }
    // The whole window is mapped first, since a pane may still be selected from the last plotting
    // and the background would then cover only that pane.
    MapWholeWindow(dc);
    m_graph.DrawBackground(dc);
}

void CRunEngine::MapWholeWindow(plat::DrawContext& dc)
{
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    m_graph.m_iExtX = m_iClientWidth;
    m_graph.m_iExtY = m_iClientHeight;
    // No pane and no row is selected now, so TakeAskedSpan and KeepDrawnSpan leave the kept spans
    // alone.
    m_iSelectedPane = 0;
    m_iSelectedRow = -1;
}

void CRunEngine::ReplotDefault(plat::DrawContext& dc)
{
    // One channel fills the viewport already set and may use the whole buffer; two channels share
    // it by halves. Only the single-channel plot takes the Tafel logarithm, and it does so before
    // the wrap, so the y span is in decades.
    if (!m_bDualChannel) {
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        const int n = PointsWithin(1);
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, m_pX[k], m_iTechnique == tech::TAFEL ? TafelValue(m_pY[k]) : m_pY[k]);
        return;
    }
    const int n = PointsWithin(2);
    SelectLeftPane(dc);
    DrawPaneAxes(dc);
    m_graph.m_bPenUp = 1;
    for (int k = 0; k < n; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[k]);
    SelectRightPane(dc);
    DrawPaneBackgroundAndAxes(dc);
    m_graph.m_bPenUp = 1;
    for (int k = 0; k < n; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
}

void CRunEngine::ReplotTwoPanes(plat::DrawContext& dc)
{
    SelectLeftPane(dc);
    m_graph.m_bVoltageData = 0;
    DrawPaneAxes(dc);
    SelectRightPane(dc);
    // Set before the right pane's axes are drawn, and left that way for whatever is drawn next.
    m_graph.m_bVoltageData = m_params[kSlotAuxSignal] != 0;
    DrawPaneAxes(dc);
    // Each graph's curve whole, one after the other: the graph draws one line wherever it is.
    const int n = PointsWithin(2);
    // Choosing the pane again loads the span that its axes were drawn with.
    SelectLeftPane(dc);
    m_graph.m_bPenUp = 1;
    for (int k = 0; k < n; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[k]);
    SelectRightPane(dc);
    m_graph.m_bPenUp = 1;
    for (int k = 0; k < n; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
}

void CRunEngine::ReplotRows(plat::DrawContext& dc)
{
    // A slot of 0 still draws one row, in the whole window that BeginFullRedraw mapped.
    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    for (int r = 1; r <= rows; ++r) {
        m_graph.SetAxisTitles();
        SelectRow(dc, 0, r);
        TakeAskedSpan();
        m_graph.DrawXAxis(dc);
        m_graph.DrawYAxis(dc);
        KeepDrawnSpan();
    }
    // Differential pulse amperometry shows the difference of its two samples.
    const bool difference = m_iTechnique == tech::DPA;
    const int n = PointsWithin(difference ? 2 : 1);
    // Every row shows the same curve; only the y span differs, so a value outside a row's span is
    // wrapped by that row's own limits.
    for (int r = 1; r <= rows; ++r) {
        SelectRow(dc, 0, r);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, m_pX[k], difference ? m_pY[k] - m_pY[Channel2Index(k)] : m_pY[k]);
    }
}

void CRunEngine::ReplotColumnRows(plat::DrawContext& dc)
{
    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    for (int r = 1; r <= rows; ++r) {
        SelectRow(dc, 1, r);
        DrawPaneAxes(dc);
        SelectRow(dc, 2, r);
        DrawPaneAxes(dc);
    }
    // Double differential pulse amperometry: each channel's two samples lie a quarter apart.
    const bool ddpa = m_iTechnique == tech::DDPA;
    // With a capacity of 4000 the left column plots y[k] - y[1000 + k] and the right one subtracts
    // y[3000 + k]. PointsWithin(4) holds k below 1000, so no sample is read from the next quarter.
    const int quarter = BufferCapacity() / 4;
    const int n = PointsWithin(ddpa ? 4 : 2);
    for (int r = 1; r <= rows; ++r) {
        SelectRow(dc, 1, r);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, m_pX[k], ddpa ? m_pY[k] - m_pY[quarter + k] : m_pY[k]);
        SelectRow(dc, 2, r);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, m_pX[k], ddpa ? m_pY[Channel2Index(k)] - m_pY[3 * quarter + k] : m_pY[Channel2Index(k)]);
    }
}

void CRunEngine::Replot(plat::DrawContext& dc)
{
    // Starts from a cleared, fully mapped window; the branches that choose no pane rely on that.
    BeginFullRedraw(dc);
    const int rows = m_params[kSlotRowPanes];
    const bool aux = m_params[kSlotAuxSignal] != 0;
    const int half = PointsWithin(2);
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::CA:
        if (aux)
            ReplotTwoPanes(dc);
        else
            ReplotDefault(dc);
        return;
    case tech::ZCCC:
        ReplotTwoPanes(dc);
        return;
    case tech::IT:
    case tech::ACTB:
    case tech::DPA:
    case tech::TPA:
    case tech::IPAD:
        // The tests go from special to general: IT with the auxiliary signal and at most one row
        // takes two panes even with two channels. After that one channel gives full-width rows,
        // and two channels give columns of rows or, with a single row, the plain pair.
        if (m_iTechnique == tech::IT && aux && rows <= 1)
            ReplotTwoPanes(dc);
        else if (!m_bDualChannel)
            ReplotRows(dc);
        else if (rows >= 2)
            ReplotColumnRows(dc);
        else
            ReplotDefault(dc);
        return;
    case tech::DDPA: {
        if (rows >= 2) {
            ReplotColumnRows(dc);
            return;
        }
        const int quarter = BufferCapacity() / 4;
        SelectLeftPane(dc);
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        const int n = PointsWithin(4);
        for (int k = 0; k < n; ++k) {
            SelectLeftPane(dc);
            PlotWrapped(dc, m_pX[k], m_pY[k] - m_pY[quarter + k]);
            SelectRightPane(dc);
            PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)] - m_pY[3 * quarter + k]);
        }
        return;
    }
    case tech::BE: {
        // Bulk electrolysis: the upper-half values relative to the first of them.
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        // The first point plots as 1, and a later value half as large as 0.5. With no points the
        // loop does not run, so the divisor is not read either.
        for (int k = 0; k < half; ++k)
            PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)] / m_pY[Channel2Index(0)]);
        return;
    }
    case tech::IMP:
        if (m_iImpPlotOption) {
            SelectLeftPane(dc);
            m_graph.m_iDspData = 2;
            DrawPaneAxes(dc);
            KeepRanges(m_graph, m_fLeftRange);
            SelectRightPane(dc);
            m_graph.m_iDspData = 3;
            DrawPaneAxes(dc);
            KeepRanges(m_graph, m_fRightRange);
        } else {
            m_graph.m_iDspData = 0;
            DrawPaneAxes(dc);
            // The whole window counts as no pane, so DrawPaneAxes has kept nothing; the span is
            // copied into the left range here.
            KeepRanges(m_graph, m_fLeftRange);
        }
        // No impedance points while the reference is being measured.
        if (!m_bRefMeasuring) {
            for (int k = 0; k < half; ++k)
                PlotImpedancePoint(dc, m_pX[k], m_pY[k], m_pY[Channel2Index(k)]);
        }
        return;
    case tech::IMPT:
    case tech::IMPE:
        SelectLeftPane(dc);
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
        KeepRanges(m_graph, m_fLeftRange);
        SelectRightPane(dc);
        m_graph.m_iDspData = 1;
        DrawPaneAxes(dc);
        KeepRanges(m_graph, m_fRightRange);
        for (int k = 0; k < half; ++k)
            PlotImpedanceTracePoint(dc, m_pX[k], m_pY[k], m_pY[Channel2Index(k)]);
        return;
    case tech::CP: {
        bool drawn = false;
        if (aux || m_bDualChannel) {
            SelectLeftPane(dc);
            m_graph.m_bVoltageData = 0;
            m_graph.m_bSecondChannel = 0;
            DrawPaneAxes(dc);
            SelectRightPane(dc);
            m_graph.m_bVoltageData = aux;
            m_graph.m_bSecondChannel = m_bDualChannel != 0;
            DrawPaneAxes(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < half; ++k) {
                SelectLeftPane(dc);
                PlotWrapped(dc, m_pX[k], m_pY[k]);
                SelectRightPane(dc);
                PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
            }
            drawn = true;
        }
        if (m_iPlotMode) {
            // The second data set: its own x and y in the upper halves, its own count.
            SelectLeftPane(dc);
            m_graph.m_iDspData = 0;
            DrawPaneAxes(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < half; ++k)
                PlotWrapped(dc, m_pX[k], m_pY[k]);
            SelectRightPane(dc);
            m_graph.m_iDspData = 22;
            DrawPaneAxes(dc);
            m_graph.m_bPenUp = 1;
            const int n2 = std::clamp(m_iPointCount2, 0, BufferCapacity() / 2);
            for (int k = 0; k < n2; ++k)
                PlotWrapped(dc, m_pX[Channel2Index(k)], m_pY[Channel2Index(k)]);
            drawn = true;
        }
        // Either block above may have drawn, or both in turn; the plain plot is for a run where
        // neither applied.
        if (!drawn)
            ReplotDefault(dc);
        return;
    }
    case tech::PAC:
    case tech::PSC:
        // PAC takes this branch whatever the signal is; PSC only for signals up to 2.
        if (m_iTechnique == tech::PAC || m_iSecmSignal <= 2) {
            if (!m_bDualChannel) {
                m_iGraphProbeSel = m_iProbeSel1;
                DrawPaneAxes(dc);
                m_graph.m_bPenUp = 1;
                // The factor is applied before the wrap, so the y span must be in the scaled unit,
                // not in that of the buffer.
                const int n = PointsWithin(1);
                for (int k = 0; k < n; ++k)
                    PlotWrapped(dc, m_pX[k], m_pY[k] * m_fYFactor1);
                return;
            }
            SelectLeftPane(dc);
            m_iGraphProbeSel = m_iProbeSel1;
            DrawPaneAxes(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < half; ++k)
                PlotWrapped(dc, m_pX[k], m_pY[k] * m_fYFactor1);
            SelectRightPane(dc);
            m_iGraphProbeSel = m_iProbeSel2;
            DrawPaneBackgroundAndAxes(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < half; ++k)
                PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)] * m_fYFactor2);
            return;
        }
        if (m_iSecmSignal == 3) {
            SelectLeftPane(dc);
            m_graph.m_iDspData = 0;
            m_graph.m_iProbeMode = 3;
            DrawPaneAxes(dc);
            SelectRightPane(dc);
            m_graph.m_iDspData = 1;
            DrawPaneAxes(dc);
            for (int k = 0; k < half; ++k)
                PlotProbeScanImpedancePoint(dc, m_pX[k], m_pY[k], m_pY[Channel2Index(k)]);
            return;
        }
        if (m_iSecmSignal == 4) {
            SelectLeftPane(dc);
            m_graph.m_iDspData = 0;
            m_graph.m_iProbeMode = 4;
            DrawPaneAxes(dc);
            SelectRightPane(dc);
            m_iGraphProbeSel = m_iProbeSel1;
            m_graph.m_iDspData = 1;
            DrawPaneAxes(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < half; ++k) {
                SelectLeftPane(dc);
                PlotWrapped(dc, m_pX[k], m_pY[k]);
                SelectRightPane(dc);
                PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
            }
            return;
        }
        // PSC signals above 4 have no layout of their own.
        ReplotDefault(dc);
        return;
    case tech::ECN:
        if (m_iEcnMode <= 1) {
            ReplotDefault(dc);
            return;
        }
        SelectLeftPane(dc);
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        m_graph.m_iDspData = 1;
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < half; ++k) {
            SelectLeftPane(dc);
            PlotWrapped(dc, m_pX[k], m_pY[k]);
            SelectRightPane(dc);
            PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
        }
        return;
    case tech::PITT:
        SelectLeftPane(dc);
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < half; ++k)
            PlotWrapped(dc, m_pX[k], m_pY[k]);
        // The left curve is finished before the right pane is chosen, so one lifted pen per pane
        // is enough.
        SelectRightPane(dc);
        m_graph.m_iDspData = 1;
        DrawPaneBackgroundAndAxes(dc);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < half; ++k)
            PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
        return;
    default:
        ReplotDefault(dc);
        return;
    }
}

void CRunEngine::ReplotWrapped(plat::DrawContext& dc, int first, int end)
{
    BeginFullRedraw(dc);
    const bool aux = m_params[kSlotAuxSignal] != 0;
    // Tested after the redraw has begun: without buffers the window is still cleared and the
    // request still counts as answered.
    if (!m_pX || !m_pY)
        return;
    first = std::max(first, 0);
    // end is exclusive and is held to the buffer, or to half of it with the auxiliary signal, but
    // not to the number of points acquired: the caller must pass a range that has been filled. An
    // empty range still draws the axes.
    end = std::min(end, aux ? BufferCapacity() / 2 : BufferCapacity());
    if (!aux) {
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        for (int k = first; k < end; ++k)
            PlotWrapped(dc, m_pX[k], m_pY[k]);
        return;
    }
    SelectLeftPane(dc);
    m_graph.m_iPlotType2 = 0;
    DrawPaneBackgroundAndAxes(dc);
    m_graph.m_bPenUp = 1;
    for (int k = first; k < end; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[k]);
    SelectRightPane(dc);
    m_graph.m_iPlotType2 = 1;
    DrawPaneBackgroundAndAxes(dc);
    m_graph.m_bPenUp = 1;
    for (int k = first; k < end; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)]);
}

void CRunEngine::SmoothPoints(int first, int end)
{
    // A range that does not fit is dropped whole, not cut to size as in ReplotWrapped; end may
    // equal the capacity.
    if (!m_pY || first < 0 || end > BufferCapacity() || end <= first)
        return;
    // Sized to end, not to the length of the range, so that the points keep their own indices in
    // the copy.
    CDataMath math(end);
    // When the working buffers could not be had, the points stay as they were measured.
    if (!math.IsAllocated())
        return;
    math.m_iTechnique = m_iTechnique;
    math.m_iSmoothMethod = 0;
    math.m_nSmoothPoints = 5;
    std::copy(m_pY + first, m_pY + end, math.m_pY + first);
    math.Smooth(first, end);
    // Only the asked range is written back; points before first and from end on are left
    // untouched.
    std::copy(math.m_pY + first, math.m_pY + end, m_pY + first);
}
