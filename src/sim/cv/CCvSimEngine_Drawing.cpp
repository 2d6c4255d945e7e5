// CCvSimEngine, live drawing: the current-potential panel, the optional concentration panel with
// its species legend, the status line, the 1-2-5 growth of the current scale and the full redraw
// that a repaint during the run asks for. Everything is drawn through the CGraphDraw base.
#include "engine/fullscale.h"
#include "engine/runglobals.h"
#include "platform/ChildFrame.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/cv/CCvSimEngine.h"

#include <cmath>

namespace {

// Draws the simulation as it runs, on the whole canvas or on two panels side by side.
// PrepareDrawing must come first: it draws the axes and keeps their ranges in m_currentRange and
// m_profileRange, which the panel selectors load back into the CGraphDraw members. DrawPoint then
// grows the scale if needed, plots the point and updates the status line, while DrawProfiles
// redraws the concentration curves and returns to the current panel. Both panels share the base's
// ranges, viewport, data colour and pen state, so a panel has to be selected before anything is
// plotted in it.
void KeepRanges(const CGraphDraw& g, float (&range)[4])
{
    range[0] = g.m_fXMin;
    range[1] = g.m_fXMax;
    range[2] = g.m_fYMin;
    range[3] = g.m_fYMax;
}

} // namespace

// ---- Panels ------------------------------------------------------------------------------------

void CCvSimEngine::SelectWholeClient(plat::DrawContext& dc)
{
    // The origin sits at the bottom edge and the vertical extent is negative, so y grows upwards.
    // The plot ranges are left alone, which lets WriteStatus borrow this viewport.
    dc.SetViewportOrg(0, m_canvasHeight);
    dc.SetViewportExt(m_canvasWidth, -m_canvasHeight);
    m_iExtX = m_canvasWidth;
    m_iExtY = m_canvasHeight;
}

// Loads the kept ranges as well as the viewport, so a caller that wants new limits must set them
// after this call.
void CCvSimEngine::SelectCurrentPanel(plat::DrawContext& dc)
{
    const int w = m_canvasWidth;
    const int h = m_canvasHeight;
    if (m_showProfile) {
        // A 1000 by 600 canvas gives an extent of 450 by 540 with the origin at (50, 570), so the
        // panel covers x 50 to 500 and y 30 to 570.
        const int cx = static_cast<int>(w / 2 * 0.9);
        const int cy = static_cast<int>(0.9 * h);
        dc.SetViewportOrg(static_cast<int>(0.05 * w), h - static_cast<int>(0.05 * h));
        dc.SetViewportExt(cx, -cy);
        m_iExtX = cx;
        m_iExtY = cy;
    } else {
        SelectWholeClient(dc);
    }
    m_bKeepPenDown = 1;
    m_crData = m_colors[0];
    m_bXReverse = IsXReversed();
    m_bYReverse = IsYReversed();
    m_fXMin = m_currentRange[0];
    m_fXMax = m_currentRange[1];
    m_fYMin = m_currentRange[2];
    m_fYMax = m_currentRange[3];
}

void CCvSimEngine::SelectProfilePanel(plat::DrawContext& dc)
{
    const int w = m_canvasWidth;
    const int h = m_canvasHeight;
    const int cx = static_cast<int>(w / 2 * 0.9);
    const int cy = static_cast<int>(0.9 * h);
    // On a canvas 1000 wide this origin is at x = 500 + 50 = 550, half a canvas to the right of
    // the current panel.
    dc.SetViewportOrg(static_cast<int>(w / 2 + static_cast<int>(0.05 * w)), h - static_cast<int>(0.05 * h));
    dc.SetViewportExt(cx, -cy);
    m_iExtX = cx;
    m_iExtY = cy;
    m_bKeepPenDown = 0;
    m_iLineWidth = 1;
    m_bXReverse = 0;
    m_bYReverse = 0;
    m_fXMin = m_profileRange[0];
    m_fXMax = m_profileRange[1];
    m_fYMin = m_profileRange[2];
    m_fYMax = m_profileRange[3];
}

int CCvSimEngine::IsXReversed() const
{
    // For techniques 0 and 1 a set option flips the stored direction: m_xReverse 0 then gives 1.
    if (m_technique == 0 || m_technique == 1)
        return m_potentialAxisOption ? !m_xReverse : m_xReverse;
    return m_xReverse;
}

int CCvSimEngine::IsYReversed() const
{
    // Here the direction flips while the option is clear, the opposite of the x axis: m_yReverse 0
    // with the option clear gives 1.
    if (m_technique == 0 || m_technique == 1)
        return m_currentAxisOption ? m_yReverse : !m_yReverse;
    return m_yReverse;
}

// ---- Set-up ------------------------------------------------------------------------------------------

void CCvSimEngine::PrepareDrawing(plat::DrawContext& dc)
{
    m_iTechnique = m_technique;
    m_bDrawAxes = 1;
    m_lfNumber = m_fonts[0];
    m_lfTitle = m_fonts[1];
    m_lfText = m_fonts[2];
    m_iExtX = m_canvasWidth;
    m_iExtY = m_canvasHeight;
    m_bXGrid = m_xGrid;
    m_bYGrid = m_yGrid;
    m_iGridStyle = m_gridStyle;
    // A width of zero or less keeps the one the base already has.
    m_iAxisWidth = m_plotWords[0] > 0 ? m_plotWords[0] : m_iAxisWidth;
    m_iYTitleRotation = m_plotWords[1];
    m_iColorBar = m_plotWords[2];
    m_crGrid = m_textColors[0];
    m_crAxis = m_textColors[1];
    m_crNumber = m_textColors[2];
    m_crTitle = m_textColors[3];
    m_crData = m_colors[0];
    m_bDimensionless = m_dimensionless;
    m_bConcProfile = 0;
    // The simulator draws the current against the potential it sweeps, whatever the time
    // display of Graph Options makes of the same data in the view.
    m_bNoTimeAxis = 1;
    SetAxisTitles();
    CreateGdiObjects(dc);
    DrawBackground(dc);

    // The axes come before KeepRanges, so that later points are plotted against the limits the
    // axis drawing leaves in the members.
    const auto currentAxes = [&] {
        m_fXMin = m_lowE;
        m_fXMax = m_highE;
        m_fYMin = -m_fullScale;
        m_fYMax = m_fullScale;
        m_bXReverse = IsXReversed();
        m_bYReverse = IsYReversed();
        DrawXAxis(dc);
        DrawYAxis(dc);
        KeepRanges(*this, m_currentRange);
        m_rangeWidth = m_currentRange[3] - m_currentRange[2];
    };
    if (m_showProfile) {
        // The ranges loaded here are not yet those of this drawing; currentAxes replaces them
        // before it draws.
        SelectCurrentPanel(dc);
        currentAxes();
        SelectProfilePanel(dc);
        m_bXGrid = 0;
        m_bYGrid = 0;
        m_bConcProfile = 1;
        SetAxisTitles();
        m_fXMin = 0.0f;
        m_fXMax = m_distRange;
        m_fYMin = 0.0f;
        m_fYMax = m_concRange;
        DrawXAxis(dc);
        DrawYAxis(dc);
        KeepRanges(*this, m_profileRange);

        // The species legend in the right half, each letter in its curve's colour.
        dc.SetViewportOrg(m_canvasWidth / 2, m_canvasHeight);
        dc.SetViewportExt(m_canvasWidth / 2, -m_canvasHeight);
        dc.SetFont(m_font);
        dc.SetTextColor(m_colors[0]);
        dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        dc.TextOut(4000, m_statusY, "Species:");
        // The character width in this half's own units, so that the letters follow the word.
        const int a = dc.GetTextMetrics().tmAveCharWidth;
        for (int n = 1; n <= m_speciesCount && n < kSlots; ++n) {
            dc.SetTextColor(m_colors[n]);
            const char letter[2] = { static_cast<char>(m_speciesLetters[n]), 0 };
            // The word takes eight character widths and the letters stand 1.5 widths apart: with a
            // = 100 the first is at 4950 and the second at 5100.
            dc.TextOut(static_cast<int>(4000 + 8 * a + 1.5 * a * n), m_statusY, letter);
        }
    } else {
        SelectWholeClient(dc);
        currentAxes();
    }
    dc.SetTextColor(m_textColors[8]);
    m_bPenUp = 1;
}

// ---- Per point -------------------------------------------------------------------------------------

float CCvSimEngine::WrapIntoRange(float v) const
{
    // Uses whichever y range is loaded, so the current panel must be selected. In double precision
    // the width of a very large float range does not overflow.
    const double lo = m_fYMin;
    const double hi = m_fYMax;
    const double w = hi - lo;
    if (!std::isfinite(v) || !(w > 0.0) || !std::isfinite(w))
        return v;
    double x = v;
    // Takes off whole widths until the value lies inside. In a range of -1 to 1, 1.5 becomes -0.5,
    // 5.5 loses three widths and also becomes -0.5, and -1.5 becomes 0.5; a value on a limit
    // stays.
    if (x > hi)
        x -= (std::trunc((x - hi) / w) + 1.0) * w;
    else if (x < lo)
        x -= (std::trunc((x - lo) / w) - 1.0) * w;
    return static_cast<float>(x);
}

void CCvSimEngine::DrawProfiles(plat::DrawContext& dc)
{
    SelectProfilePanel(dc);
    ClearPlotArea(dc);
    const GridBlocks& g = m_grid;
    for (int n = 1; n <= m_speciesCount && n < kSlots; ++n) {
        m_crData = m_colors[n];
        UpdateDataPen(dc);
        SelectMarker(dc);
        // Each species starts with the pen up, so its curve is not joined to the one before.
        m_bPenUp = 1;
        // Surface species have no distance profile, so each is a level line at its fraction.
        if (m_system == 1) {
            PlotPoint(dc, 0.0f, static_cast<float>(m_relConc[n]));
            PlotPoint(dc, 1.0f, static_cast<float>(m_relConc[n]));
        } else {
            const int nMax = m_gridPoints;
            // Distances are divided by that of the outermost grid point, so each curve ends at x =
            // 1.
            for (int j = 1; j <= nMax; ++j)
                PlotPoint(dc, static_cast<float>(m_gridX[j] / m_gridX[nMax]), static_cast<float>(g.c[j][n]));
        }
    }
    // The curve goes on from its last point in the current panel.
    m_bPenUp = 1;
    SelectCurrentPanel(dc);
    UpdateDataPen(dc);
    SelectMarker(dc);
    if (m_index > 0)
        PlotPoint(dc, m_pPotentials[m_index - 1], WrapIntoRange(m_pCurrents[m_index - 1]));
}

void CCvSimEngine::DrawPoint(plat::DrawContext& dc, float e, float current)
{
    if (m_showProfile)
        SelectCurrentPanel(dc);
    // Scaling comes first because the wrap and the plot use the range it may change. When it does,
    // it also replots the stored points before this one is added.
    AutoscaleCurrent(dc, current);
    PlotPoint(dc, e, WrapIntoRange(current));
    m_statusSegment = m_segmentCounter + 1;
    m_statusE = e;
    m_statusCurrent = current;
    m_statusPending = 1;
    // A run slowed by its delay shows every point. At full speed the line is a readout for the
    // eye: a new one at most every display frame (the clock is read every eighth point), the
    // last point's at the end of the run.
    if (m_delayUs > 0) {
        WriteStatus(dc);
        return;
    }
    // Counting from zero, the clock is read at points 1, 9, 17 and so on. A skipped reading stays
    // pending for a later WriteStatus.
    if ((++m_statusCount & 7) != 1)
        return;
    const std::int64_t now = plat::MonotonicMs();
    if (now - m_statusMs >= kStatusIntervalMs) {
        m_statusMs = now;
        WriteStatus(dc);
    }
}

void CCvSimEngine::WriteStatus(plat::DrawContext& dc)
{
    // With no new point since the last write a repeated call draws nothing.
    if (!m_statusPending)
        return;
    m_statusPending = 0;
    SelectWholeClient(dc);
    m_statusText =
        plat::Format(m_system == 1 ? "Seg = %ld, E = %+.3fV  i = %+.3eA " : "Seg = %ld  E = %+.3fV  i = %+.3eA ",
                     static_cast<long>(m_statusSegment),
                     static_cast<double>(m_statusE),
                     static_cast<double>(m_statusCurrent));
    dc.SetFont(m_font);
    dc.SetTextColor(m_textColors[8]);
    // The opaque background paints over the previous reading; transparent mode is set back
    // afterwards for other text.
    dc.SetBkMode(plat::OPAQUE);
    dc.SetBkColor(m_crBack);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(100, m_statusY, m_statusText);
    plat::RecordStatusText(m_statusText);
    dc.SetBkMode(plat::TRANSPARENT);
    // Without the profile panel the whole client already is the current panel's viewport, so only
    // the split layout needs reselecting.
    if (m_showProfile)
        SelectCurrentPanel(dc);
}

// ---- Scale and full redraw ----------------------------------------------------------------------

void CCvSimEngine::AutoscaleCurrent(plat::DrawContext& dc, float current)
{
    // A current that is not finite cannot set a scale.
    if (!std::isfinite(current) || std::fabs(current) < m_fullScale * 1.00001)
        return;
    const float scale = engine::Ceiling125(std::fabs(current));
    if (!(scale > 0.0f))
        return;
    m_fullScale = scale;

    m_bXGrid = m_xGrid;
    m_bYGrid = m_yGrid;
    m_bConcProfile = 0;
    SetAxisTitles();
    if (m_showProfile)
        SelectCurrentPanel(dc);
    else
        SelectWholeClient(dc);
    DrawBackground(dc);
    m_fXMin = m_currentRange[0];
    m_fXMax = m_currentRange[1];
    // In the split layout SelectCurrentPanel has just loaded the old y range, so the new limits
    // must be set after it.
    m_fYMin = -m_fullScale;
    m_fYMax = m_fullScale;
    m_bXReverse = IsXReversed();
    m_bYReverse = IsYReversed();
    DrawXAxis(dc);
    DrawYAxis(dc);
    // Written back so that the next SelectCurrentPanel does not return to the smaller scale.
    m_currentRange[2] = m_fYMin;
    m_currentRange[3] = m_fYMax;
    m_rangeWidth = m_fYMax - m_fYMin;
    m_crData = m_colors[0];
    UpdateDataPen(dc);
    SelectMarker(dc);
    PlotStoredPoints(dc);
}

void CCvSimEngine::PlotStoredPoints(plat::DrawContext& dc)
{
    m_bPenUp = 1;
    for (int k = 0; k < m_points; ++k)
        PlotPoint(dc, m_pPotentials[k], WrapIntoRange(m_pCurrents[k]));
}

void CCvSimEngine::Replot(plat::DrawContext& dc)
{
    // Cleared before drawing, so that a request raised during the redraw is not lost.
    g_iReplotRequest = 0;
    // An empty client size is not taken over; the previous canvas size stays.
    if (g_iClientWidth > 0 && g_iClientHeight > 0) {
        m_canvasWidth = g_iClientWidth;
        m_canvasHeight = g_iClientHeight;
    }
    SelectWholeClient(dc);
    DrawBackground(dc);
    if (m_showProfile) {
        SelectProfilePanel(dc);
        m_bXGrid = 0;
        m_bYGrid = 0;
        m_bConcProfile = 1;
        SetAxisTitles();
        DrawXAxis(dc);
        DrawYAxis(dc);
        SelectCurrentPanel(dc);
    }
    m_bXGrid = m_xGrid;
    m_bYGrid = m_yGrid;
    m_bConcProfile = 0;
    SetAxisTitles();
    // Loads m_currentRange, so the full scale reached so far survives the repaint. This panel
    // comes last because the run goes on plotting in it.
    SelectCurrentPanel(dc);
    DrawXAxis(dc);
    DrawYAxis(dc);
    UpdateDataPen(dc);
    SelectMarker(dc);
    PlotStoredPoints(dc);
}
