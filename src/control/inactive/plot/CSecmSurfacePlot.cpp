// The older scanning-probe surface plot: colour tables, box frames, scales, projection, drawing
// passes and the turning, zooming and probing operations a host window would call.
#include "control/inactive/plot/CSecmSurfacePlot.h"

#include "platform/numtext.h"
#include "platform/ui.h"
#include "plot3d/secmsurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using plat::Point;

namespace {

// Truncation towards zero into an int; values outside the int range or not numbers give 0.
int Trunc(double v)
{
    return plat::ToIntChecked(v);
}

// A step of (to - from) / span per unit, or 0 when the span is 0 or not finite: an axis of no
// extent projects every point to its start.
double Per(int from, int to, float span)
{
    return span != 0.0f && std::isfinite(span) ? (to - from) / static_cast<double>(span) : 0.0;
}

// The travelled distance is truncated before it is added to the base, so points on a slanted line
// are rounded towards the base by less than one unit.
Point Offset(Point base, double t, double dx, double dy)
{
    return { base.x + Trunc(t * dx), base.y + Trunc(t * dy) };
}

// The font is taken by value, so the caller's description keeps its own face and angle.
plat::FontDesc WithFace(plat::FontDesc font, const char* face, int escapement)
{
    font.faceName = face;
    font.escapement = escapement;
    return font;
}

} // namespace

// The grids are flat arrays of kGrid by kGrid entries allocated once; smaller data uses part of
// them, and loops over rows and columns are held to kGrid.
CSecmSurfacePlot::CSecmSurfacePlot()
    : m_fValue(static_cast<std::size_t>(kGrid) * kGrid, 0.0f),
      m_node(static_cast<std::size_t>(kGrid) * kGrid),
      m_iColorIndex(static_cast<std::size_t>(kGrid) * kGrid, 0),
      m_cell(static_cast<std::size_t>(kGrid) * kGrid)
{
    // Placeholder labels such as "1.4", replaced when ComputeAxisLabels first runs. Eleven per
    // axis allow for ten divisions.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 11; ++j)
            m_szAxisLabel[i][j] = std::to_string(i) + "." + std::to_string(j);
    BuildColorSchemes();
    InitLabelFont();
}

// ---- Colour tables ------------------------------------------------------------------------------

void CSecmSurfacePlot::BuildColorSchemes()
{
    // Pens and brushes are made from these colours as they are drawn.
    for (int s = 0; s < secm::kSchemes; ++s) {
        BuildColorRamp(s);
        // Entry 64 is forced to black in each scheme. This has to come after the ramp is filled
        // and before it is copied into m_color.
        m_iRamp[64][0] = m_iRamp[64][1] = m_iRamp[64][2] = 0;
        for (int k = 0; k < secm::kRampSize; ++k)
            m_color[s][k] = plat::RGB(m_iRamp[k][0], m_iRamp[k][1], m_iRamp[k][2]);
    }
}

// m_iRamp is a working table that each scheme overwrites; the lasting colours are in m_color.
void CSecmSurfacePlot::BuildColorRamp(int scheme)
{
    // The ramp the image plot uses too.
    const auto ramp = secm::BuildColorRamp(scheme);
    for (int k = 0; k < secm::kRampSize; ++k) {
        m_iRamp[k][0] = ramp[static_cast<std::size_t>(k)].r;
        m_iRamp[k][1] = ramp[static_cast<std::size_t>(k)].g;
        m_iRamp[k][2] = ramp[static_cast<std::size_t>(k)].b;
    }
}

// ---- Mapping, box frames ------------------------------------------------------------------------

void CSecmSurfacePlot::SetUpMapping(plat::DrawContext& dc)
{
    // This is a reference, so scaling for the printer changes m_rcClient itself. With left and top
    // at 0, a second call finds the page size already there and its factors come out near 1.
    plat::Rect& rc = m_rcClient;
    if (m_bPrinting) {
        const int H = dc.GetDeviceCaps(plat::HORZRES);
        const int W = std::max(dc.GetDeviceCaps(plat::HORZSIZE), 1);
        const int V = dc.GetDeviceCaps(plat::VERTSIZE);
        // The page height is expressed in horizontal pixels by way of the millimetre sizes: 4800
        // pixels over 200 mm and a height of 250 mm give 6000.
        const double pageHeight = static_cast<double>(H) * V / W;
        const double fx = rc.right != rc.left ? static_cast<double>(H) / (rc.right - rc.left) : 1.0;
        const double fy = rc.bottom != rc.top ? pageHeight / (rc.bottom - rc.top) : 1.0;
        rc.right = Trunc(rc.right * fx);
        rc.left = Trunc(rc.left * fx);
        rc.bottom = Trunc(rc.bottom * fy);
        rc.top = Trunc(rc.top * fy);
    }
    // An empty client area is mapped as one unit, so that no scale divides by zero.
    const int w = std::max(std::abs(rc.right - rc.left), 1);
    const int h = std::max(std::abs(rc.bottom - rc.top), 1);
    m_fAspect = static_cast<float>(w) / static_cast<float>(h);
    m_fXScale = 10000.0f / static_cast<float>(w);
    m_fYScale = 10000.0f / static_cast<float>(h);
    // The anisotropic mode must be selected before the extents, which the fixed mapping modes
    // ignore. From here on coordinates run from 0 to 10000 both ways, with the origin at the
    // bottom left and y pointing up because of the negative viewport height.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, h);
    dc.SetViewportExt(w, -h);
    InitLabelFont();
    // Measured after the mapping is set, so the height is in the same logical units as the label
    // positions.
    m_iHalfTextHeight = dc.GetTextMetrics().tmHeight / 2;
    if (h < w) {
        // Dividing by the aspect makes the box square on the screen. A window of 1600 by 800 has
        // aspect 2, so the box is 4000 by 8000 units, which is 640 by 640 pixels.
        m_iBoxLeft = 2500;
        m_iBoxRight = 2500 + Trunc(8000.0 / m_fAspect);
        m_iBoxBottom = 1500;
        m_iBoxTop = 9500;
    } else {
        m_iBoxLeft = 2500;
        m_iBoxRight = 8500;
        m_iBoxBottom = Trunc(2000.0 / m_fAspect);
        m_iBoxTop = m_iBoxBottom + Trunc(6000.0 / m_fAspect);
    }
    ComputeBoxFrames();
    dc.SetTextColor(plat::RGB(63, 63, 63));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Axis positions and projected nodes depend on the box frames, which depend on the window
    // size, so a new size asks Draw for a full recomputation.
    if (w != m_iLastWidth || h != m_iLastHeight) {
        m_iLastWidth = w;
        m_iLastHeight = h;
        m_bRecompute = 1;
    }
}

void CSecmSurfacePlot::InitLabelFont()
{
    plat::FontDesc& f = m_lfLabel;
    // The whole description is rebuilt, and SetUpMapping does this for each Draw, so the title
    // face that DrawAxes leaves here does not reach the next drawing.
    f = {};
    // The height is in vertical logical units and grows with the aspect: aspect 2 gives -300. A
    // negative value asks for character height rather than cell height.
    f.height = -10 * Trunc(m_fAspect * 15.0);
    f.weight = 800;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 34;
    f.faceName = "Arial Narrow";
}

// Writes key frames of the box at the even steps 0 to 16 and lets InterpolateBoxFrames fill the
// odd ones. Each step has two opposite faces, the two ends of the first axis. In each face points
// 0 and 1 are the floor edge, 3 lies above 0 and 2 above 1; the projection, axes and walls all
// rely on this numbering.
void CSecmSurfacePlot::ComputeBoxFrames()
{
    const int L = m_iBoxLeft, R = m_iBoxRight, B = m_iBoxBottom, T = m_iBoxTop;
    // The corner positions are built from thirds of the box: edges 2500 to 6500 and 1500 to 9500
    // give a = 1333, b = 2666 and c = 531.
    const int a = (R - L) / 3;
    const int b = (T - B) / 3;
    const int c = Trunc((a + b) * 0.133);
    const int M = (L + R) / 2;
    const int c2 = c / 2, c10 = c / 10, a2 = a / 2, b32 = 3 * b / 2;
    for (int k = 1; k < kSteps; ++k) {
        m_leftFace[k] = m_leftFace[0];
        m_rightFace[k] = m_rightFace[0];
    }
    using P = Point;
    // The first point is repeated as the fifth, so that each face is a closed outline.
    const auto set = [this](int step, P l0, P l1, P l2, P l3, P r0, P r1, P r2, P r3) {
        m_leftFace[step] = { l0, l1, l2, l3, l0 };
        m_rightFace[step] = { r0, r1, r2, r3, r0 };
    };
    const int high = T + 1000 - b + c2;
    set(0, P{ L + c2, B }, P{ L + a2 + c, B + b + c }, P{ L + a2 + c, T }, P{ L, B + 2 * b },
        P{ R - a2, B }, P{ R - c2, B + b + c }, P{ R, T }, P{ R - a2, B + 2 * b });
    set(2, P{ L + c2, B + b - c2 }, P{ M - c10, T - b32 }, P{ M - c10, T }, P{ L, high },
        P{ M + c10, B }, P{ R - c2, B + b }, P{ R, high }, P{ M + c10, B + b });
    set(4, P{ L + c2, B + b + c }, P{ R - a2 - c, B + b + c }, P{ R - a2 - c, T }, P{ L, T },
        P{ L + a2, B }, P{ R - c2, B }, P{ R, B + 2 * b }, P{ L + a2, B + 2 * b });
    set(6, P{ M - c10, T - b32 }, P{ R - c2, B + b }, P{ R, T - b + c2 }, P{ M - c10, T },
        P{ L + c2, B + b - c2 }, P{ M + c10, B }, P{ M + c10, B + b }, P{ L, high });
    set(8, P{ R - c2, B + b + c }, P{ R - a2, B }, P{ R - a2, B + 2 * b }, P{ R, T },
        P{ L + a2 + c, B + b + c }, P{ L + c2, B }, P{ L, B + 2 * b }, P{ L + a2 + c, T });
    set(10, P{ R - c2, B + b }, P{ M + c10, B }, P{ M + c10, B + b }, P{ R, high },
        P{ M - c10, T - b32 }, P{ L + c2, B + b - c2 }, P{ L, T - b + c2 }, P{ M - c10, T });
    set(12, P{ R - c2, B }, P{ L + a2, B }, P{ L + a2, B + 2 * b }, P{ R, B + 2 * b },
        P{ R - a2 - c, B + b + c }, P{ L + c2, B + b + c }, P{ L, T }, P{ R - a2 - c, T });
    set(14, P{ M + c10, B }, P{ L + c2, B + b - c2 }, P{ L, high }, P{ M + c10, B + b },
        P{ R - c2, B + b }, P{ M - c10, T - b32 }, P{ M - c10, T }, P{ R, high });
    set(16, P{ L + a2, B }, P{ L + c2, B + b + c }, P{ L, T }, P{ L + a2, B + 2 * b },
        P{ R - c2, B }, P{ R - a2 - c, B + b + c }, P{ R - a2 - c, T }, P{ R, B + 2 * b });
    for (int k = 0; k < 16; k += 2)
        InterpolateBoxFrames(k, k + 2);
}

// Moves each corner in a straight line between two key frames, which must already be set. The
// first test also keeps the divisor above 0. Halfway from 2500 to 3167 gives 2833, as integer
// division drops the half.
void CSecmSurfacePlot::InterpolateBoxFrames(int first, int last)
{
    if (last <= first || first < 0 || last >= kSteps)
        return;
    const auto between = [&](int from, int to, int k) { return from + (to - from) * (k - first) / (last - first); };
    for (int k = first + 1; k < last; ++k) {
        for (Face* faces : { m_leftFace, m_rightFace }) {
            for (int p = 0; p < 5; ++p) {
                faces[k][p].x = between(faces[first][p].x, faces[last][p].x, k);
                faces[k][p].y = between(faces[first][p].y, faces[last][p].y, k);
            }
        }
    }
}

// ---- Ranges, labels, colour indexes -------------------------------------------------------------

void CSecmSurfacePlot::FindDataRange()
{
    const int rows = std::clamp(m_iRows, 0, kGrid);
    const int columns = std::clamp(m_iColumns, 0, kGrid);
    const auto range = [](const float* v, int n, float& lo, float& hi) {
        // The range starts from the first value, not from 0, so data that is all positive or all
        // negative gets its true limits; an empty axis gives 0 to 0.
        lo = hi = n > 0 ? v[0] : 0.0f;
        for (int k = 1; k < n; ++k) {
            lo = std::min(lo, v[k]);
            hi = std::max(hi, v[k]);
        }
    };
    range(m_fPosition[0], rows, m_fDataMin[0], m_fDataMax[0]);
    range(m_fPosition[1], columns, m_fDataMin[1], m_fDataMax[1]);
    m_fDataMin[2] = m_fDataMax[2] = rows > 0 && columns > 0 ? Value(0, 0) : 0.0f;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            m_fDataMin[2] = std::min(m_fDataMin[2], Value(i, j));
            m_fDataMax[2] = std::max(m_fDataMax[2], Value(i, j));
        }
    }
}

void CSecmSurfacePlot::ComputeWindowRange()
{
    for (int a = 0; a < 2; ++a) {
        const int start = std::clamp(m_iWindowStart[a], 0, kGrid - 1);
        // The end is exclusive and forced past the start, so at least one position is read even
        // when the window is empty or out of bounds.
        const int end = std::clamp(m_iWindowEnd[a], start + 1, kGrid);
        float lo = m_fPosition[a][start];
        float hi = lo;
        for (int k = start + 1; k < end; ++k) {
            lo = std::min(lo, m_fPosition[a][k]);
            hi = std::max(hi, m_fPosition[a][k]);
        }
        // A positive maximum goes up and a negative minimum down to a whole number.
        if (std::trunc(hi) < hi)
            hi = std::trunc(hi) + 1.0f;
        // So 3.2 as a maximum becomes 4 and -1.5 as a minimum becomes -2, while a minimum of 0.3
        // and a maximum of -1.5 stay as they are.
        if (lo < std::trunc(lo))
            lo = std::trunc(lo) - 1.0f;
        m_fWindowMin[a] = lo;
        m_fWindowMax[a] = hi;
        m_fSpan[a] = hi - lo;
    }
    const int r0 = std::clamp(m_iWindowStart[0], 0, kGrid - 1);
    const int c0 = std::clamp(m_iWindowStart[1], 0, kGrid - 1);
    float lo = Value(r0, c0);
    float hi = lo;
    for (int i = r0; i < std::min(m_iWindowEnd[0], kGrid); ++i) {
        for (int j = c0; j < std::min(m_iWindowEnd[1], kGrid); ++j) {
            lo = std::min(lo, Value(i, j));
            hi = std::max(hi, Value(i, j));
        }
    }
    // The value axis follows the visible window without rounding, unlike the two position axes.
    // The colours use the range of the whole data instead.
    m_fWindowMin[2] = lo;
    m_fWindowMax[2] = hi;
    m_fSpan[2] = hi - lo;
}

void CSecmSurfacePlot::ComputeAxisLabels()
{
    // This resets the spans first, so the widening below starts from the plain range and does not
    // add up over repeated calls.
    ComputeWindowRange();
    for (int r = 0; r < 3; ++r) {
        const int d = std::clamp(m_iAxisOrder[r], 0, 2);
        const float n = std::max(m_fDivisions[d], 2.0f);
        // With the full data shown, a span that is not a multiple of the division count is widened
        // once: 7 over 5 divisions gives trunc(1.4) * 5 = 5, not 7. ProjectGrid uses the widened
        // span, so it must run after this method.
        if (d < 2 && m_bExtend[d] && m_fSpan[d] != std::trunc(m_fSpan[d] / n) * n)
            m_fSpan[d] += m_fSpanIncrement;
        const float step = m_fSpan[d] / n;
        for (int j = 0; j <= n && j < 11; ++j) {
            // A reversed axis is anchored at its maximum, a normal one at its minimum. For a range
            // of 0 to 7 widened to 8 with 4 divisions, the normal labels run from 0 to 8 and the
            // reversed ones from -1 to 7. ProjectGrid flips the axis in the matching way.
            const float v = m_iReversed[d] ? m_fWindowMax[d] - (n - static_cast<float>(j)) * step
                                           : m_fWindowMin[d] + static_cast<float>(j) * step;
            char text[64];
            plat::FormatTo(text, sizeof text, "%.3g", static_cast<double>(v));
            m_szAxisLabel[d][j] = text;
            TrimExponent(m_szAxisLabel[d][j]);
        }
    }
}

// Shortens the exponent in place by dropping the plus sign and leading zeros: "1e+05" becomes
// "1e5" and "1.5e-07" becomes "1.5e-7". An exponent of zero vanishes altogether, so "1e+00" ends
// as "1".
int CSecmSurfacePlot::TrimExponent(std::string& t)
{
    if (t.empty())
        return 1;
    if (t.size() == 1)
        return 2;
    for (int i = 2; i < 30; ++i) {
        if (i >= static_cast<int>(t.size())) {
            // An "e" left at the end means that all exponent digits were zeros, so it is removed
            // as well.
            if (t[static_cast<std::size_t>(i - 1)] == 'e') {
                t.erase(static_cast<std::size_t>(i - 1));
                return static_cast<int>(t.size());
            }
            return i;
        }
        const char ch = t[static_cast<std::size_t>(i)];
        if (ch == 'e' || ch == '-')
            continue;
        const char before = t[static_cast<std::size_t>(i - 1)];
        const bool afterE = before == 'e' && (ch == '+' || ch == '0');
        const bool afterEMinus = i >= 2 && before == '-' && t[static_cast<std::size_t>(i - 2)] == 'e' && ch == '0';
        if (afterE || afterEMinus) {
            t.erase(static_cast<std::size_t>(i), 1);
            // With the loop's own increment this steps back one place, so the character that moved
            // into the gap is examined too; without it the second zero of "e+00" could be missed.
            i -= 2;
        }
    }
    return 30;
}

// Needs the limits from FindDataRange. As they cover the whole data and not the zoomed window, a
// node keeps its colour while the user zooms.
void CSecmSurfacePlot::ComputeColorIndexes()
{
    const int rows = std::min(m_iRows, kGrid);
    const int columns = std::min(m_iColumns, kGrid);
    if (rows < 1 || columns < 1)
        return;
    const float lo = m_fDataMin[2];
    const float hi = m_fDataMax[2];
    // Six labels split the range into fifths: 0 to 10 is labelled 0, 2, 4, 6, 8 and 10.
    for (int i = 0; i < 6; ++i) {
        char text[64];
        plat::FormatTo(text, sizeof text, "%.3e", static_cast<double>(lo + static_cast<float>(i) * (hi - lo) / 5.0f));
        m_szScaleLabel[i] = text;
        TrimExponent(m_szScaleLabel[i]);
    }
    // The range is split into 63 colour steps, so values from 0 to 6.3 change colour about every
    // 0.1.
    const float step = (hi - lo) / 63.0f;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            m_iColorIndex[Index(i, j)] = static_cast<std::uint8_t>(secm::ColorIndex(Value(i, j), lo, step, m_iReversed[2] != 0));
}

// ---- Axis placement, projection -----------------------------------------------------------------

Point CSecmSurfacePlot::Corner(int which) const
{
    const Face& F = m_leftFace[m_iRotation];
    const Face& K = m_rightFace[m_iRotation];
    // Numbers the four floor corners. The table of upper corners in ComputeAxisPlacement and the
    // cases in DrawBox depend on this order.
    switch (which) {
    case 0:
        return F[0];
    case 1:
        return K[0];
    case 2:
        return F[1];
    default:
        return K[1];
    }
}

int CSecmSurfacePlot::LeftmostCorner(int startX) const
{
    int best = 0;
    int x = startX;
    for (int k = 0; k < 4; ++k) {
        // The strict comparison gives a tie to the lower number. Corner 0 is also the answer when
        // no corner lies left of startX.
        if (Corner(k).x < x) {
            x = Corner(k).x;
            best = k;
        }
    }
    return best;
}

// Chooses the box edges that carry the axes for the current turn and stores for each an origin,
// the step of one division and a tick direction. It depends on the box frames and divisions but
// not on the data, so zooming does not need it.
void CSecmSurfacePlot::ComputeAxisPlacement()
{
    const Face& F = m_leftFace[m_iRotation];
    const Face& K = m_rightFace[m_iRotation];
    const auto place = [this](int r, Point origin, Point to, float divisions) {
        m_axisOrigin[r] = origin;
        // An axis with 0 divisions is treated as one step, which avoids dividing by zero.
        const float n = divisions != 0.0f ? divisions : 1.0f;
        m_fAxisStep[r][0] = static_cast<float>(to.x - origin.x) / n;
        m_fAxisStep[r][1] = static_cast<float>(to.y - origin.y) / n;
    };
    // When the box is turned so that K[0] lies left of F[0], the other floor edge is used. At step
    // 8 that is the edge from F[1] to K[1], which lies at the bottom of the box.
    if (K[0].x < F[0].x)
        place(0, F[1], K[1], m_fDivisions[0]);
    else
        place(0, F[0], K[0], m_fDivisions[0]);
    if (K[1].x < K[0].x)
        place(1, F[0], F[1], m_fDivisions[1]);
    else
        place(1, K[0], K[1], m_fDivisions[1]);
    for (int r = 0; r < 2; ++r) {
        const float dx = m_fAxisStep[r][0];
        const float dy = m_fAxisStep[r][1];
        const bool sameSign = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
        const bool right = r == 0 ? sameSign : (dx > 0 && dy > 0) || std::abs(F[1].y - m_iBoxBottom) < 5;
        // A rather flat edge gets ticks pointing down, a steep one gets ticks to the side, so the
        // ticks do not run along their own axis.
        if (std::abs(dy) <= std::abs(dx))
            m_axisTick[r] = { 0, -100 };
        else
            m_axisTick[r] = { right ? 80 : -80, 0 };
    }
    const int corner = LeftmostCorner(F[0].x);
    // The upper ends are listed in the order of Corner, so the same index gives the point directly
    // above the chosen floor corner.
    const Point above[4] = { F[3], K[3], F[2], K[2] };
    place(2, Corner(corner), above[corner], m_fDivisions[2]);
    m_axisTick[2] = { -80, 0 };
}

// Places each node by three interpolations in turn: the row moves four points from one face to the
// other, the column moves along the two edges between them, and the value moves between the two
// points found. The spans must be current, so ComputeAxisLabels runs first.
void CSecmSurfacePlot::ProjectGrid()
{
    if (WindowRows() < 2 || WindowColumns() < 2)
        return;
    // Nodes outside the window fall back to the origin, so no position from an earlier zoom
    // remains.
    std::fill(m_node.begin(), m_node.end(), Point{});
    const Face& F = m_leftFace[m_iRotation];
    const Face& K = m_rightFace[m_iRotation];
    Point A[4] = { F[0], F[1], F[2], F[3] };
    Point Bk[4] = { K[0], K[1], K[2], K[3] };
    if (m_iOrientation == 1) {
        // Swapping corners 1 and 3 in both faces exchanges the second axis with the value axis, to
        // match the order 0, 2, 1 in Recompute.
        A[1] = F[3];
        A[3] = F[1];
        Bk[1] = K[3];
        Bk[3] = K[1];
    } else if (m_iOrientation == 2) {
        // Here the four rails run from floor to top, so the row axis becomes vertical and the
        // value axis takes its place, to match the order 2, 1, 0 in Recompute.
        A[2] = K[1];
        A[3] = K[0];
        Bk[0] = F[3];
        Bk[1] = F[2];
    }
    const int r0 = std::max(m_iWindowStart[0], 0), r1 = std::min(m_iWindowEnd[0], kGrid);
    const int c0 = std::max(m_iWindowStart[1], 0), c1 = std::min(m_iWindowEnd[1], kGrid);
    for (int i = r0; i < r1; ++i) {
        const double u = m_fPosition[0][i] - m_fWindowMin[0];
        Point P[4];
        for (int k = 0; k < 4; ++k) {
            const double dx = Per(A[k].x, Bk[k].x, m_fSpan[0]);
            const double dy = Per(A[k].y, Bk[k].y, m_fSpan[0]);
            // A flipped axis is measured back from the far end. With a span of 10 drawn from 0 to
            // 1000, a distance of 2 lands at 200 normally and at 800 when flipped.
            P[k] = Flipped(0) ? Point{ Bk[k].x - Trunc(u * dx), Bk[k].y - Trunc(u * dy) } : Offset(A[k], u, dx, dy);
        }
        const double ex = Per(P[0].x, P[1].x, m_fSpan[1]), ey = Per(P[0].y, P[1].y, m_fSpan[1]);
        const double gx = Per(P[3].x, P[2].x, m_fSpan[1]), gy = Per(P[3].y, P[2].y, m_fSpan[1]);
        for (int j = c0; j < c1; ++j) {
            const double v = m_fPosition[1][j] - m_fWindowMin[1];
            Point Q0, Q1;
            if (Flipped(1)) {
                Q0 = { P[1].x - Trunc(v * ex), P[1].y - Trunc(v * ey) };
                Q1 = { P[2].x - Trunc(v * gx), P[2].y - Trunc(v * gy) };
            } else {
                Q0 = Offset(P[0], v, ex, ey);
                Q1 = Offset(P[3], v, gx, gy);
            }
            const double w = static_cast<double>(Value(i, j)) - m_fWindowMin[2];
            const double hx = Per(Q0.x, Q1.x, m_fSpan[2]), hy = Per(Q0.y, Q1.y, m_fSpan[2]);
            m_node[Index(i, j)] = Flipped(2) ? Point{ Q1.x - Trunc(w * hx), Q1.y - Trunc(w * hy) } : Offset(Q0, w, hx, hy);
        }
    }
    // The polygons copy node positions, so they can be built only once the nodes are placed.
    BuildCellPolygons();
    ChooseDrawOrder();
}

void CSecmSurfacePlot::BuildCellPolygons()
{
    if (WindowRows() < 2 || WindowColumns() < 2)
        return;
    const int r0 = std::max(m_iWindowStart[0], 0), r1 = std::min(m_iWindowEnd[0], kGrid);
    const int c0 = std::max(m_iWindowStart[1], 0), c1 = std::min(m_iWindowEnd[1], kGrid);
    for (int i = r0; i < r1; ++i) {
        for (int j = c0; j < c1; ++j) {
            Face& cell = m_cell[Index(i, j)];
            // All corners start at the node itself, so a cell on the first row or last column,
            // which lacks neighbours, collapses to a line or point instead of using a node outside
            // the window.
            cell.fill(Node(i, j));
            const bool notFirstRow = i != r0;
            const bool notLastColumn = j != c1 - 1;
            if (notFirstRow)
                cell[0] = Node(i - 1, j);
            if (notLastColumn)
                cell[2] = Node(i, j + 1);
            if (notFirstRow && notLastColumn)
                cell[3] = Node(i - 1, j + 1);
            cell[4] = cell[0];
        }
    }
}

// Cells are painted over one another, so the direction of both loops decides which ones stay
// visible. The result is read by DrawSurface: 0 both upwards, 1 rows up and columns down, 2 rows
// down and columns up, 3 both down.
void CSecmSurfacePlot::ChooseDrawOrder()
{
    const bool x = Flipped(0);
    const bool y = Flipped(1);
    const int q = !x && !y ? 0 : x && !y ? 2 : !x && y ? 3 : 1;
    const int s = m_iRotation;
    static const int kOrder0[4][4] = { { 1, 2, 3, 0 }, { 0, 3, 2, 1 }, { 2, 1, 0, 3 }, { 3, 0, 1, 2 } };
    static const int kOrder1[2][4] = { { 0, 2, 2, 0 }, { 2, 0, 0, 2 } };
    static const int kOrder2[4][4] = { { 1, 1, 1, 0 }, { 0, 0, 0, 1 }, { 1, 3, 2, 1 }, { 1, 2, 3, 0 } };
    // The tables are indexed by a band of turning steps and by which axes are flipped. Step 6
    // without flips gives band 1 and column 0, so order 0: both loops then run from the back
    // corner to the front one.
    const int band = s <= 4 ? 0 : s <= 7 ? 1 : s <= 12 ? 2 : 3;
    if (m_iOrientation == 1)
        m_iDrawOrder = kOrder1[s <= 7 ? 0 : 1][q];
    else if (m_iOrientation == 2)
        m_iDrawOrder = kOrder2[band][q];
    else
        m_iDrawOrder = kOrder0[band][q];
}

void CSecmSurfacePlot::Recompute()
{
    ComputeAxisPlacement();
    ComputeAxisLabels();
    // Tells which data dimension each drawn axis shows. In orientation 1 the vertical axis shows
    // the second position and the second axis shows the values. The rows must agree with the
    // corner swaps in ProjectGrid.
    static const int kAxisOrder[3][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 2, 1, 0 } };
    const int o = std::clamp(m_iOrientation, 0, 2);
    std::copy(kAxisOrder[o], kAxisOrder[o] + 3, m_iAxisOrder);
    ProjectGrid();
}

// ---- Drawing ------------------------------------------------------------------------------------

void CSecmSurfacePlot::Draw(plat::DrawContext& dc)
{
    // Both numbers are used directly as array indexes further on, so they are brought into range
    // first.
    m_iRotation = std::clamp(m_iRotation, 0, kSteps - 1);
    m_iScheme = std::clamp(m_iScheme, 0, secm::kSchemes - 1);
    SetUpMapping(dc);
    // Turning only sets the flag, and the work is done here, after SetUpMapping has renewed the
    // box frames. Changed data is not noticed by itself and needs the flag as well.
    if (m_bRecompute) {
        Recompute();
        m_bRecompute = 0;
    }
    // The empty box is drawn even without data; axes and surface need points and a window that is
    // not empty.
    DrawBox(dc);
    if (m_iPointCount > 0 && m_iWindowStart[0] >= 0 && m_iWindowStart[0] < m_iWindowEnd[0] && m_iWindowStart[1] >= 0
        && m_iWindowStart[1] < m_iWindowEnd[1]) {
        DrawAxes(dc);
        DrawSurface(dc);
        if (m_bSelected)
            DrawSelectionMarker(dc);
    }
}

void CSecmSurfacePlot::DrawBox(plat::DrawContext& dc)
{
    const Face& F = m_leftFace[m_iRotation];
    const Face& K = m_rightFace[m_iRotation];
    const float D0 = m_fDivisions[0], D1 = m_fDivisions[1], D2 = m_fDivisions[2];
    const plat::PenDesc old = dc.SetPen({ plat::PS_SOLID, 16, m_boxColor });
    const Point floor[5] = { F[0], F[1], K[1], K[0], F[0] };
    dc.Polyline(floor, 5);
    DrawWallGrid(dc, F[0], F[1], D1, K[1], K[0], D0);
    // Draws one connected line and then a single separate edge, together the visible frame of two
    // walls.
    const auto outline = [&dc](std::initializer_list<Point> points, Point from, Point to) {
        auto p = points.begin();
        dc.MoveTo(*p);
        for (++p; p != points.end(); ++p)
            dc.LineTo(*p);
        dc.MoveTo(from);
        dc.LineTo(to);
    };
    // The start value lies beyond the right edge, so whichever corner is furthest left wins. It
    // decides which two walls stand behind the surface and are drawn; the case order follows the
    // numbering in Corner.
    switch (LeftmostCorner(m_iBoxRight + 100)) {
    case 0: // F.P0
        outline({ F[0], F[3], F[2], K[2], K[1] }, F[1], F[2]);
        DrawWallGrid(dc, F[0], F[3], D2, F[2], F[1], D1);
        DrawWallGrid(dc, F[1], F[2], D2, K[2], K[1], D0);
        break;
    case 2: // F.P1
        outline({ K[0], K[3], K[2], F[2], F[1] }, K[1], K[2]);
        DrawWallGrid(dc, F[1], F[2], D2, K[2], K[1], D0);
        DrawWallGrid(dc, K[0], K[3], D2, K[2], K[1], D1);
        break;
    case 1: // K.P0
        outline({ K[0], K[3], F[3], F[2], F[1] }, F[0], F[3]);
        DrawWallGrid(dc, K[0], K[3], D2, F[3], F[0], D0);
        DrawWallGrid(dc, F[0], F[3], D2, F[2], F[1], D1);
        break;
    default: // K.P1
        outline({ F[0], F[3], K[3], K[2], K[1] }, K[0], K[3]);
        DrawWallGrid(dc, K[1], K[2], D2, K[3], K[0], D1);
        DrawWallGrid(dc, K[0], K[3], D2, F[3], F[0], D0);
        break;
    }
    dc.SetPen(old);
}

void CSecmSurfacePlot::DrawWallGrid(plat::DrawContext& dc, Point p0, Point p1, float g1, Point p2, Point p3, float g2)
{
    // The comparisons are written as negations so that a division count that is not a number also
    // ends here.
    if (m_iGridDensity <= 0 || !(g1 > 1.0f) || !(g2 > 1.0f) || WindowRows() <= 1 || WindowColumns() <= 1)
        return;
    const double m1 = m_iGridDensity * static_cast<double>(g1);
    const double m2 = m_iGridDensity * static_cast<double>(g2);
    const plat::PenDesc old = dc.SetPen({ plat::PS_SOLID, 1, plat::RGB(160, 160, 160) });
    const auto line = [&dc](Point a, Point b) {
        dc.MoveTo(a);
        dc.LineTo(b);
    };
    // p0 to p1 and p3 to p2 must run the same way, or the grid lines would cross. Counting starts
    // at 1 and stops before the end, so the wall's own edges are not drawn again: density 2 with 5
    // divisions gives 9 lines.
    for (int t = 1; t < Trunc(m1); ++t)
        line(Offset(p0, t, (p1.x - p0.x) / m1, (p1.y - p0.y) / m1), Offset(p3, t, (p2.x - p3.x) / m1, (p2.y - p3.y) / m1));
    for (int t = 1; t < Trunc(m2); ++t)
        line(Offset(p0, t, (p3.x - p0.x) / m2, (p3.y - p0.y) / m2), Offset(p1, t, (p2.x - p1.x) / m2, (p2.y - p1.y) / m2));
    dc.SetPen(old);
}

void CSecmSurfacePlot::SelectRotatedFont(plat::DrawContext& dc, int escapement)
{
    // A font is a value here: it stays selected until the title is written and the next font.
    plat::FontDesc font = m_lfLabel;
    font.escapement = escapement;
    dc.SetFont(font);
}

// Works in three passes, as pen, font and text alignment are states of the drawing context: long
// ticks with labels, short ticks between them, then the titles. At the end the alignment, label
// font and pen are set back.
void CSecmSurfacePlot::DrawAxes(plat::DrawContext& dc)
{
    const plat::PenDesc major{ plat::PS_SOLID, 16, m_boxColor };
    const plat::PenDesc minor{ plat::PS_SOLID, 8, m_boxColor };
    const plat::FontDesc labelFont = WithFace(m_lfLabel, "Arial Narrow", 0);
    const plat::FontDesc titleFont = WithFace(m_lfLabel, "Times New Roman", 0);
    const plat::FontDesc verticalTitleFont = WithFace(m_lfLabel, "Times New Roman", 2700);
    // The description keeps the last font built from it, so the sloping titles are in the
    // title face too.
    m_lfLabel = verticalTitleFont;
    dc.SetTextColor(plat::RGB(63, 63, 63));
    const plat::PenDesc oldPen = dc.SetPen(major);
    dc.SetFont(labelFont);
    for (int r = 0; r < 3; ++r) {
        const int n = Trunc(m_fDivisions[r]);
        const double dx = m_fAxisStep[r][0], dy = m_fAxisStep[r][1];
        const Point tick = m_axisTick[r];
        const int d = std::clamp(m_iAxisOrder[r], 0, 2);
        for (int s = 0; s <= n; ++s) {
            const Point p = Offset(m_axisOrigin[r], s, dx, dy);
            Point end{ p.x + 2 * tick.x, p.y + 2 * tick.y };
            dc.MoveTo(p);
            dc.LineTo(end);
            // Text stands on the far side of its tick: right-aligned for a tick to the left,
            // left-aligned for one to the right. Half a text height is added, since y points up,
            // to centre it on the tick.
            if (tick.x < 0) {
                dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
                end.y += m_iHalfTextHeight;
            } else if (tick.x > 0) {
                dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
                end.y += m_iHalfTextHeight;
            } else {
                dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
            }
            // Labels are stored in rising order, so a flipped axis reads them from the end. Ticks
            // beyond the eleven stored labels stay without text.
            const int slot = Flipped(d) ? n - s : s;
            if (slot >= 0 && slot < 11)
                dc.TextOut(end.x, end.y, m_szAxisLabel[d][slot]);
        }
    }
    dc.SetPen(minor);
    for (int r = 0; r < 3; ++r) {
        const int n = Trunc(m_fDivisions[r]);
        const double dx = m_fAxisStep[r][0], dy = m_fAxisStep[r][1];
        for (int s = 0; s < n; ++s) {
            for (int k = 1; k <= 4; ++k) {
                // Four short ticks split each division into fifths: a division of 100 units has
                // them at 20, 40, 60 and 80.
                const Point p{ Trunc(m_axisOrigin[r].x + s * dx + 0.2 * k * dx), Trunc(m_axisOrigin[r].y + s * dy + 0.2 * k * dy) };
                dc.MoveTo(p);
                dc.LineTo(p.x + m_axisTick[r].x, p.y + m_axisTick[r].y);
            }
        }
    }
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    for (int r = 0; r < 3; ++r) {
        const float n = m_fDivisions[r];
        const double dx = m_fAxisStep[r][0], dy = m_fAxisStep[r][1];
        const Point tick = m_axisTick[r];
        int x = Trunc(m_axisOrigin[r].x + dx * n / 2 + 2 * tick.x);
        const int y = Trunc(m_axisOrigin[r].y + dy * n / 2 + 2 * tick.y - 400);
        const bool outward = tick.x > 0 || (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
        x += m_iAxisOrder[r] == 2 ? (outward ? 500 : -500) : (outward ? 300 : -300);
        if (dx != 0 && dy != 0) {
            const int base = x < m_iBoxLeft + 300 ? 1800 : 3600;
            // The angle is in tenths of a degree. Dividing by the aspect turns the logical slope
            // into the one seen on the screen: slope 2 at aspect 2 is 45 degrees. The two bases
            // differ by half a turn, which reverses titles near the left edge.
            SelectRotatedFont(dc, base - Trunc(std::atan(dy / dx / m_fAspect) * 1800.0 / 3.142593));
        } else if (dy == 0) {
            dc.SetFont(titleFont);
        } else {
            dc.SetFont(verticalTitleFont);
        }
        if (x < m_iBoxLeft + 300)
            x -= 200;
        dc.TextOut(x, y, m_strTitle[std::clamp(m_iAxisOrder[r], 0, 2)]);
    }
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SetFont(labelFont);
    dc.SetPen(oldPen);
}

void CSecmSurfacePlot::DrawSurface(plat::DrawContext& dc)
{
    if (WindowRows() < 2 || WindowColumns() < 2)
        return;
    if (m_bColored)
        DrawColorScale(dc);
    const int r0 = std::max(m_iWindowStart[0], 0), r1 = std::min(m_iWindowEnd[0], kGrid);
    const int c0 = std::max(m_iWindowStart[1], 0), c1 = std::min(m_iWindowEnd[1], kGrid);
    const bool rowsUp = m_iDrawOrder == 0 || m_iDrawOrder == 1;
    const bool columnsUp = m_iDrawOrder == 0 || m_iDrawOrder == 2;
    // Visits a range in either direction and tells the callback which element comes first, so that
    // a wire line can start there with a move instead of a stroke.
    const auto each = [](int from, int to, bool up, auto&& visit) {
        if (up) {
            for (int k = from; k < to; ++k)
                visit(k, k == from);
        } else {
            for (int k = to - 1; k >= from; --k)
                visit(k, k == to - 1);
        }
    };
    const plat::COLORREF* colors = m_color[m_iScheme];
    if (m_bWireframe) {
        const auto lineTo = [&](int i, int j, bool first) {
            if (first) {
                dc.MoveTo(Node(i, j));
                return;
            }
            // Each segment takes the colour of the node it ends at.
            if (m_bColored)
                dc.SetPen({ plat::PS_SOLID, 1, colors[ColorIndexAt(i, j)] });
            dc.LineTo(Node(i, j));
        };
        // Two passes make the net: first one line per column through all its rows, then one line
        // per row through all its columns.
        each(c0, c1, columnsUp, [&](int j, bool) { each(r0, r1, rowsUp, [&](int i, bool first) { lineTo(i, j, first); }); });
        each(r0, r1, rowsUp, [&](int i, bool) { each(c0, c1, columnsUp, [&](int j, bool first) { lineTo(i, j, first); }); });
        return;
    }
    dc.SetPen({ plat::PS_SOLID, 1, colors[62] });
    dc.SetBrush(plat::SolidBrush(colors[0]));
    each(r0, r1, rowsUp, [&](int i, bool) {
        each(c0, c1, columnsUp, [&](int j, bool) {
            if (m_bColored) {
                const plat::COLORREF c = colors[ColorIndexAt(i, j)];
                // The edge is the fill colour at nine tenths, so a component of 200 becomes 180
                // and neighbouring cells of one colour remain distinguishable.
                const plat::COLORREF edge = plat::RGB(static_cast<int>(std::lround(0.9 * plat::GetRValue(c))),
                                                      static_cast<int>(std::lround(0.9 * plat::GetGValue(c))),
                                                      static_cast<int>(std::lround(0.9 * plat::GetBValue(c))));
                dc.SetPen({ plat::PS_SOLID, 1, edge });
                dc.SetBrush(plat::SolidBrush(c));
            }
            // Four points are enough, because a polygon closes itself; the fifth point of the cell
            // is not needed here.
            dc.Polygon(Cell(i, j).data(), 4);
        });
    });
}

void CSecmSurfacePlot::DrawColorScale(plat::DrawContext& dc)
{
    if (!m_bColored)
        return;
    dc.SetTextColor(plat::RGB(63, 63, 63));
    dc.SetFont(WithFace(m_lfLabel, "Arial Narrow", 0));
    const plat::COLORREF* colors = m_color[m_iScheme];
    const int x = m_iBoxLeft / 2 - 200;
    int y = 2000;
    // Colours 62 down to 4 make 59 bars of 100 units, from 2000 up to 7900. The six labels below
    // are 1180 apart and so span the same 5900 units; a change to one needs a change to the other.
    for (int k = 62; k >= 4; --k, y += 100) {
        dc.SetPen({ plat::PS_SOLID, 1, colors[k] });
        dc.SetBrush(plat::SolidBrush(colors[k]));
        dc.Rectangle(x, y + 100, x + 200, y);
    }
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    for (int i = 0; i < 6; ++i)
        dc.TextOut(m_iBoxLeft / 2 - 250, 2000 + m_iHalfTextHeight + i * 1180, m_szScaleLabel[m_iReversed[2] ? 5 - i : i]);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
}

void CSecmSurfacePlot::DrawSelectionMarker(plat::DrawContext& dc)
{
    const int i = m_iSelected[0], j = m_iSelected[1];
    // A selected node can lie outside the zoomed window. ProjectGrid has then reset its position,
    // and the marker would appear at the origin.
    if (i >= m_iWindowStart[0] && i < m_iWindowEnd[0] && j >= m_iWindowStart[1] && j < m_iWindowEnd[1] && i >= 0
        && j >= 0 && i < kGrid && j < kGrid)
        DrawMarkerAt(Node(i, j).x, Node(i, j).y, dc);
}

void CSecmSurfacePlot::DrawMarkerAt(int x, int y, plat::DrawContext& dc)
{
    const plat::PenDesc old = dc.SetPen({ plat::PS_SOLID, 32, plat::RGB(0, 0, 0) });
    // The vertical radius is scaled by the aspect so that the marker looks round although the
    // logical units are not square.
    const int h = Trunc(m_fAspect * 30.0);
    dc.Ellipse(x - 30, y + h, x + 30, y - h);
    dc.SetPen(old);
}

// ---- Interaction --------------------------------------------------------------------------------

Point CSecmSurfacePlot::ToDevice(int x, int y) const
{
    // Converts window pixels to the logical coordinates used for drawing, with y turned over. In a
    // window 800 pixels high, y = 200 gives 10000 - 200 * 12.5 = 7500. The scales come from
    // SetUpMapping, so a drawing must have taken place.
    return { Trunc(x * static_cast<double>(m_fXScale)), Trunc(10000.0 - y * static_cast<double>(m_fYScale)) };
}

bool CSecmSurfacePlot::SelectCellAt(int x, int y)
{
    m_ptLastClick = ToDevice(x, y);
    // The catch distance is half the average node spacing but at least 50 units: a box 4000 wide
    // with 10 rows gives 200, with 100 rows 50.
    const int tx = std::max((m_iBoxRight - m_iBoxLeft) / std::max(WindowRows(), 1) / 2, 50);
    const int ty = std::max((m_iBoxTop - m_iBoxBottom) / std::max(WindowColumns(), 1) / 2, 50);
    float best = 0.0f;
    m_iSelected[0] = m_iSelected[1] = 0;
    const int r0 = std::max(m_iWindowStart[0], 0), r1 = std::min(m_iWindowEnd[0], kGrid);
    const int c0 = std::max(m_iWindowStart[1], 0), c1 = std::min(m_iWindowEnd[1], kGrid);
    for (int i = r0; i < r1; ++i) {
        for (int j = c0; j < c1; ++j) {
            const Point& p = Node(i, j);
            // Among the nodes in reach the one with the largest absolute value wins, not the
            // nearest. Because the search starts at 0, a node whose value is 0 cannot be selected,
            // and a click without a hit clears the selection.
            if (std::abs(p.x - m_ptLastClick.x) < tx && std::abs(p.y - m_ptLastClick.y) < ty && std::abs(Value(i, j)) > best) {
                best = std::abs(Value(i, j));
                m_iSelected[0] = i;
                m_iSelected[1] = j;
            }
        }
    }
    m_bSelected = best != 0.0f ? 1 : 0;
    return m_bSelected != 0;
}

bool CSecmSurfacePlot::RotateByDragOrKey(int x, int y)
{
    const int rotation = m_iRotation;
    const int orientation = m_iOrientation;
    // Two non-zero coordinates mean a drag; otherwise the pending key is used up, even when it is
    // not one of the known codes.
    if (x != 0 && y != 0) {
        const int difference = x - m_ptLastDrag.x;
        // One turning step per 30 units of sideways movement, at most 3 per call: 75 gives 2.
        // Below 30 the last drag point is left alone, so small movements add up until they count.
        int steps = std::abs(difference / 30);
        if (steps < 1)
            return false;
        steps = std::min(steps, 3);
        m_iRotation += difference > 0 ? -steps : steps;
    } else {
        switch (m_iPendingKey) {
        case 11:
        case 82:
            // The first press restores the normal orientation, and only a press in that
            // orientation resets the turn.
            if (m_iOrientation == 0)
                m_iRotation = 0;
            else
                m_iOrientation = 0;
            break;
        case 72:
            m_iOrientation = m_iOrientation >= 2 ? 0 : m_iOrientation + 1;
            break;
        case 80:
            m_iOrientation = m_iOrientation <= 0 ? 2 : m_iOrientation - 1;
            break;
        case 75:
            --m_iRotation;
            break;
        case 77:
            ++m_iRotation;
            break;
        default:
            m_iPendingKey = 0;
            return false;
        }
        m_iPendingKey = 0;
    }
    // Passing an end jumps to the other end without carrying the rest over: step 1 less 3 becomes
    // the last step.
    if (m_iRotation < 0)
        m_iRotation = kSteps - 1;
    else if (m_iRotation > kSteps - 1)
        m_iRotation = 0;
    if (m_iRotation == rotation && m_iOrientation == orientation)
        return false;
    m_bRecompute = 1;
    m_ptLastDrag = { x, y };
    return true;
}

bool CSecmSurfacePlot::ZoomByWheel(int delta)
{
    // The low 16 bits are read as a signed number, so 0xFF88 means -120.
    const auto step = static_cast<std::int16_t>(delta & 0xffff);
    if (step == 0)
        return false;
    // The zoom works on copies, so when ZoomWindows refuses, the windows and the centring flag
    // stay unchanged.
    secm::Window win[2] = { { m_iWindowStart[0], m_iWindowEnd[0] }, { m_iWindowStart[1], m_iWindowEnd[1] } };
    const int count[2] = { std::clamp(m_iRows, 0, kGrid), std::clamp(m_iColumns, 0, kGrid) };
    const int selected[2] = { m_bSelected ? m_iSelected[0] : -1, m_bSelected ? m_iSelected[1] : -1 };
    bool centred = m_bZoomCentred != 0;
    if (!secm::ZoomWindows(win, count, selected, step, kMinWindow, centred))
        return false;
    m_bZoomCentred = centred ? 1 : 0;
    for (int a = 0; a < 2; ++a) {
        m_iWindowStart[a] = win[a].start;
        m_iWindowEnd[a] = win[a].end;
        // Widening the span is allowed only while the window covers all the data of that axis.
        m_bExtend[a] = win[a].start == 0 && win[a].end == count[a] ? 1 : 0;
    }
    // The labels renew the spans that the projection divides by, so this order matters.
    ComputeAxisLabels();
    ProjectGrid();
    return true;
}

void CSecmSurfacePlot::BeepSequence()
{
    // The beep types 0, 1, 2, 4, 8, 16 (error), 32 (question) and 64 (information).
    using K = plat::BeepKind;
    for (const K kind : { K::Default, K::Default, K::Default, K::Default, K::Default, K::Error, K::Question, K::Information })
        plat::Ui().Beep(kind);
}
