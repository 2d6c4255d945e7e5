// Curves point by point: the marker of a curve with its aspect correction and vertex table,
// the mapping of data points onto the plot box, and the fifteen point styles.
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <cmath>
#include <span>

int g_iPointMode = 0;

namespace {

struct Offset
{
    double x;
    double y;
};

constexpr Offset kTriangle[] = { { -1, -0.57735 }, { 1, -0.57735 }, { 0, 1.1547 } };
constexpr Offset kStar[] = {
    { 0, 1 },        { -0.22875, 0.29375 }, { -0.95625, 0.29375 }, { -0.36625, -0.12875 }, { -0.5875, -0.8125 },
    { 0, -0.39125 }, { 0.5875, -0.8125 },   { 0.36625, -0.12875 }, { 0.95625, 0.29375 },   { 0.22875, 0.29375 },
};
constexpr Offset kPentagram[] = {
    { 0, 1 }, { -0.5875, -0.8125 }, { 0.95625, 0.29375 }, { -0.95625, 0.29375 }, { 0.5875, -0.8125 },
};
constexpr Offset kAsterisk[] = {
    { -1, 0 }, { 1, 0 }, { 0.5, 0.866 }, { -0.5, -0.866 }, { -0.5, 0.866 }, { 0.5, -0.866 },
};

/// Vertex offsets of a style, empty for the styles drawn without a table.
std::span<const Offset> VertexTable(int style)
{
    switch (style) {
    case 8:
    case 9:
        return kTriangle;
    case 10:
        return kStar;
    case 11:
        return kPentagram;
    case 14:
        return kAsterisk;
    default:
        return {};
    }
}

bool IsFilled(int style)
{
    return style == 3 || style == 5 || style == 7 || style == 9 || style == 11;
}

/// Lines through the points and back to the first.
void ClosedLines(plat::DrawContext& dc, const plat::Point* points, int count)
{
    dc.MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        dc.LineTo(points[i]);
    dc.LineTo(points[0]);
}

} // namespace

void CGraphDraw::SelectMarker(plat::DrawContext& dc)
{
    // Equal width and height on the output: the half size in device units is
    // 15 x line width x the smaller extent / 10000.
    if (m_iExtX < m_iExtY) {
        m_iMarkX = 15 * m_iLineWidth;
        m_iMarkY = plat::ToIntChecked(static_cast<double>(m_iMarkX) * m_iExtX / m_iExtY, m_iMarkX);
    } else {
        m_iMarkY = 15 * m_iLineWidth;
        m_iMarkX = plat::ToIntChecked(static_cast<double>(m_iMarkY) * m_iExtY / m_iExtX, m_iMarkY);
    }

    // A Fourier spectrum is prepared as a line; DrawPointAt still draws m_iMarker.
    const int style = m_bFourier ? 0 : m_iMarker;

    const std::span<const Offset> table = VertexTable(style);
    for (std::size_t i = 0; i < table.size(); ++i) {
        m_ptMark[i] = { plat::ToIntChecked(table[i].x * m_iMarkX), plat::ToIntChecked(table[i].y * m_iMarkY) };
    }

    SelectGdiObject(dc, style == 0 ? m_pPenData : m_pPenPoint);
    if (IsFilled(style)) {
        SelectGdiObject(dc, m_pBrushData);
        dc.SetPolyFillMode(plat::WINDING);
    } else {
        dc.SetPolyFillMode(plat::ALTERNATE);
    }
}

void CGraphDraw::PlotPoint(plat::DrawContext& dc, float x, float y)
{
    const double slack = std::fabs(m_fXMax - m_fXMin) * 1e-6;
    const double xSpan = static_cast<double>(m_fXMax) - m_fXMin;
    const double ySpan = static_cast<double>(m_fYMax) - m_fYMin;
    // An empty range maps nothing: such points are treated as outside.
    const bool outside = x < m_fXMin - slack || x > m_fXMax + slack || y < m_fYMin || y > m_fYMax || !(xSpan != 0.0)
        || !(ySpan != 0.0) || std::isnan(x) || std::isnan(y);
    if (outside) {
        if (m_iMarker == 0 && !m_bKeepPenDown)
            m_bPenUp = 1;
        return;
    }
    // The offsets from the range's lower ends are taken in double precision too: in single
    // precision about one point in 20,000 would land a canvas unit off.
    const int dx = plat::ToIntChecked(static_cast<double>(m_iPlotX2 - m_iPlotX1) * (static_cast<double>(x) - m_fXMin)
                                      / xSpan);
    const int dy = plat::ToIntChecked(static_cast<double>(m_iPlotY2 - m_iPlotY1) * (static_cast<double>(y) - m_fYMin)
                                      / ySpan);
    const int px = m_bXReverse ? m_iPlotX2 - dx : m_iPlotX1 + dx;
    const int py = m_bYReverse ? m_iPlotY2 - dy : m_iPlotY1 + dy;
    DrawPointAt(dc, px, py);
}

void CGraphDraw::DrawPointAt(plat::DrawContext& dc, int px, int py)
{
    if (g_iPointMode == 1) {
        dc.MoveTo(px, py);
        return;
    }
    std::optional<plat::PenDesc> previous;
    if (g_iPointMode == 2)
        previous = dc.SetPen({ plat::PS_SOLID, 0, plat::RGB(0, 63, 63) });

    const int w = m_iMarkX;
    const int h = m_iMarkY;
    m_rcMark = { px - w, py - h, px + w, py + h };
    plat::Point v[10];
    const std::span<const Offset> table = VertexTable(m_iMarker);
    for (std::size_t i = 0; i < table.size(); ++i)
        v[i] = { px + m_ptMark[i].x, py + m_ptMark[i].y };

    switch (m_iMarker) {
    case 0:
        if (m_bPenUp) {
            dc.MoveTo(px, py);
            m_bPenUp = 0;
        } else {
            dc.LineTo(px, py);
        }
        break;
    case 1:
        dc.SetPixel(px, py, m_crData);
        break;
    case 2:
        dc.Arc(m_rcMark.left, m_rcMark.top, m_rcMark.right, m_rcMark.bottom, px - w, py, px - w, py);
        break;
    case 3:
        dc.Ellipse(m_rcMark);
        break;
    case 4: {
        const plat::Point square[] = { { px - w, py - h }, { px - w, py + h }, { px + w, py + h }, { px + w, py - h } };
        ClosedLines(dc, square, 4);
        break;
    }
    case 5:
        if (m_pBrushData.HasHandle())
            dc.FillRect(m_rcMark, m_pBrushData.Get());
        break;
    case 6:
    case 7: {
        const plat::Point diamond[] = { { px, py - h }, { px - w, py }, { px, py + h }, { px + w, py } };
        if (m_iMarker == 6)
            ClosedLines(dc, diamond, 4);
        else
            dc.Polygon(diamond, 4);
        break;
    }
    case 8:
        ClosedLines(dc, v, 3);
        break;
    case 9:
        dc.Polygon(v, 3);
        break;
    case 10:
        ClosedLines(dc, v, 10);
        break;
    case 11:
        dc.Polygon(v, 5);
        break;
    case 12:
        dc.MoveTo(px - w, py);
        dc.LineTo(px + w, py);
        dc.MoveTo(px, py + h);
        dc.LineTo(px, py - h);
        break;
    case 13:
        dc.MoveTo(px + w, py + h);
        dc.LineTo(px - w, py - h);
        dc.MoveTo(px - w, py + h);
        dc.LineTo(px + w, py - h);
        break;
    case 14:
        for (int i = 0; i < 6; i += 2) {
            dc.MoveTo(v[i]);
            dc.LineTo(v[i + 1]);
        }
        break;
    default:
        break;
    }

    if (previous)
        dc.SetPen(*previous);
}
