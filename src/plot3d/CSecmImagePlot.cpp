/*
 * Draws a grid of values as a coloured surface in a turned and tilted box, and answers the clicks,
 * keys, drags and wheel steps that change it. After a load FindDataRange has to run before
 * ComputeColorIndexes, which scales by the range it finds. Project turns the shown window into
 * canvas nodes and depths; Draw and SelectCellAt both call it, so drawing and hit testing agree on
 * the view. Map, run by Draw, sets the pixel factors that ToDevice uses. ZoomByWheel and
 * RotateView redraw when something changed, while SelectView and SelectCellAt leave the redraw to
 * the caller.
 */
#include "plot3d/CSecmImagePlot.h"

#include "platform/numtext.h"
#include "plot3d/projection.h"
#include "plot3d/secmsurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The key menu right of the image: one line per view key, from y = 4800 down in lines of 600.
struct MenuLine
{
    int key;
    const char* text;
};
// The order here fixes both where Draw writes a line and which key HitTestViewMenu returns. A new
// view key also needs a row in kViews, since SelectView leaves the view alone for a key it does
// not find.
constexpr MenuLine kMenu[] = {
    { 46, "C  Color Scale" }, { 33, "F  Front" }, { 30, "A  Rear" }, { 38, "L  Left" },
    { 19, "R  Right" },       { 20, "T  Top" },   { 48, "B  Bottom" },
};
constexpr int kMenuTop = 4800;
constexpr int kMenuLine = 600;
constexpr int kMenuLeft = 7900;

constexpr int kKeyInsert = 82;
constexpr int kKeyDelete = 83;

// The named views: the turn and tilt, and which axes then run reversed as seen.
struct NamedView
{
    int key;
    int azimuth;
    int tilt;
    int invert[3];
};
// Turn and tilt count steps, not degrees: 8 of 16 turns is 180 degrees and tilt 2 of 6 is 30
// degrees.
constexpr NamedView kViews[] = {
    { 33, 0, 2, { 0, 0, 0 } },  // front
    { 30, 8, 2, { 1, 1, 0 } },  // rear
    { 38, 4, 2, { 0, 1, 0 } },  // left
    { 19, 12, 2, { 1, 0, 0 } }, // right
    { 20, 0, 6, { 0, 0, 0 } },  // top
    { 48, 0, 6, { 0, 1, 1 } },  // bottom: seen from below, Y and the values run reversed
};

// As in a GDI LOGFONT, a negative height asks for the character height instead of the cell height.
// It is in canvas units, so text grows with the window.
plat::FontDesc PlotFont(int height)
{
    plat::FontDesc f;
    f.height = -height;
    f.weight = 700;
    f.faceName = "Arial";
    return f;
}

plat::COLORREF ToColor(const secm::Rgb& c)
{
    return plat::RGB(c.r, c.g, c.b);
}

std::string Number(float v)
{
    char text[32];
    plat::FormatTo(text, sizeof text, "%.3g", static_cast<double>(v));
    return text;
}

} // namespace

// Both arrays have full size from the start because Cell indexes them without a bounds check. The
// index 21 is only a valid ramp entry to hold until ComputeColorIndexes runs.
CSecmImagePlot::CSecmImagePlot()
    : m_fCells(static_cast<std::size_t>(kGrid) * kGrid, 0.0f)
    , m_iColorIndex(static_cast<std::size_t>(kGrid) * kGrid, 21)
{ }

CSecmImagePlot& SecmImagePlot()
{
    static CSecmImagePlot plot;
    return plot;
}

// In a window 800 by 600 the factors are 12.5 and about 16.67, so client (400, 150) becomes (5000,
// 7500).
plat::Point CSecmImagePlot::ToDevice(plat::Point client) const
{
    return { static_cast<int>(static_cast<float>(client.x) * m_fUnitsPerPixelX),
             10000 - static_cast<int>(static_cast<float>(client.y) * m_fUnitsPerPixelY) };
}

int CSecmImagePlot::HitTestViewMenu(int x, int y) const
{
    if (x <= kMenuLeft || x >= 10000 || y > kMenuTop)
        return 0;
    // The check above keeps the difference from going negative. A y of 2900 gives 1900 / 600 = 3,
    // the Left line; from y = 600 down the result is 7 or more, past the table, and no key is
    // returned.
    const int line = (kMenuTop - y) / kMenuLine;
    return line >= 0 && line < static_cast<int>(std::size(kMenu)) ? kMenu[line].key : 0;
}

void CSecmImagePlot::SelectView(int key, int flags[3])
{
    if (key == 46) {
        // The colour scale: the next of the six schemes, in colour.
        m_iColorBar = (std::clamp(m_iColorBar, 0, secm::kSchemes - 1) + 1) % secm::kSchemes;
        // The cells' colour indexes do not depend on the scheme, so they stay as they are; the
        // next Draw builds the new ramp.
        m_iColorOption = 1;
    } else if (key == kKeyInsert) {
        m_bZInvert = !m_bZInvert;
        ComputeColorIndexes();
    } else if (key == kKeyDelete) {
        m_iShownFirst[0] = m_iShownFirst[1] = 0;
        m_iShownCount[0] = std::clamp(m_nx, 0, kGrid);
        m_iShownCount[1] = std::clamp(m_ny, 0, kGrid);
        m_iSelectedCell[0] = m_iSelectedCell[1] = -1;
        m_bZoomCentred = false;
        m_iAzimuth = 0;
        m_iTilt = 2;
        m_bXInvert = m_bYInvert = m_bZInvert = 0;
        ComputeColorIndexes();
    } else {
        for (const NamedView& v : kViews) {
            if (v.key != key)
                continue;
            m_iAzimuth = v.azimuth;
            m_iTilt = v.tilt;
            // Compared before the flag is overwritten. The colour indexes depend on the Z flag but
            // not on turn, tilt or the other two flags, so the pass over the grid is needed only
            // when it changes.
            const bool zChanged = m_bZInvert != v.invert[2];
            m_bXInvert = v.invert[0];
            m_bYInvert = v.invert[1];
            m_bZInvert = v.invert[2];
            if (zChanged)
                ComputeColorIndexes();
        }
    }
    flags[0] = m_bXInvert;
    flags[1] = m_bYInvert;
    flags[2] = m_bZInvert;
}

void CSecmImagePlot::FindDataRange()
{
    const int nx = std::clamp(m_nx, 0, kGrid);
    const int ny = std::clamp(m_ny, 0, kGrid);
    for (int a = 0; a < 2; ++a) {
        const int n = a == 0 ? nx : ny;
        m_fPosMin[a] = n > 0 ? *std::min_element(m_fAxisPos[a], m_fAxisPos[a] + n) : 0.0f;
        m_fPosMax[a] = n > 0 ? *std::max_element(m_fAxisPos[a], m_fAxisPos[a] + n) : 0.0f;
    }
    // The first cell seeds both limits, so an image of only negative values does not get 0 as its
    // maximum. If the flag is still set after the loops, the grid was empty.
    bool first = true;
    for (int j = 0; j < nx; ++j) {
        for (int i = 0; i < ny; ++i) {
            const float v = Cell(j, i);
            m_fValueMin = first ? v : std::min(m_fValueMin, v);
            m_fValueMax = first ? v : std::max(m_fValueMax, v);
            first = false;
        }
    }
    if (first)
        m_fValueMin = m_fValueMax = 0.0f;
    // The selection and the zoom centre belong to the previous image and could point outside a
    // smaller new one.
    m_iSelectedCell[0] = m_iSelectedCell[1] = -1;
    m_bZoomCentred = false;
}

void CSecmImagePlot::ComputeColorIndexes()
{
    const int nx = std::clamp(m_nx, 0, kGrid);
    const int ny = std::clamp(m_ny, 0, kGrid);
    // The range is that of the whole grid, so a cell keeps its colour while the wheel narrows the
    // window. Heights differ: Project scales them to the shown window.
    const float step = (m_fValueMax - m_fValueMin) / 63.0f;
    for (int j = 0; j < nx; ++j)
        for (int i = 0; i < ny; ++i)
            m_iColorIndex[static_cast<std::size_t>(j) * kGrid + i] =
                static_cast<std::uint8_t>(secm::ColorIndex(Cell(j, i), m_fValueMin, step, m_bZInvert != 0));
}

// The shown cells on the canvas: positions and values of the window across the box, turned and
// tilted by the view.
void CSecmImagePlot::Project()
{
    const int c0 = std::clamp(m_iShownFirst[0], 0, kGrid);
    const int r0 = std::clamp(m_iShownFirst[1], 0, kGrid);
    // The end is exclusive and cut to the loaded columns: first 50 and count 300 with 120 columns
    // loaded give 50..120.
    const int c1 = std::clamp(c0 + m_iShownCount[0], c0, std::clamp(m_nx, 0, kGrid));
    const int r1 = std::clamp(r0 + m_iShownCount[1], r0, std::clamp(m_ny, 0, kGrid));
    float vmin = 0.0f, vmax = 0.0f;
    for (int j = c0; j < c1; ++j) {
        for (int i = r0; i < r1; ++i) {
            const float v = Cell(j, i);
            vmin = j == c0 && i == r0 ? v : std::min(vmin, v);
            vmax = j == c0 && i == r0 ? v : std::max(vmax, v);
        }
    }
    plot3d::Projection p;
    p.azimuth = (m_iAzimuth % kAzimuthSteps) * 2.0 * kPi / kAzimuthSteps;
    p.elevation = std::clamp(m_iTilt, 0, kTiltSteps) * kPi / 2.0 / kTiltSteps;
    p.left = m_iFrameLeft;
    p.right = m_iFrameRight;
    p.bottom = m_iFrameBottom;
    p.top = m_iFrameTop;
    // The arrays cover the whole grid so that one index serves cells, colours, nodes and depths.
    // Nodes outside the window stay at (0, 0) and must not be drawn or hit.
    m_nodes.assign(m_fCells.size(), plat::Point{});
    m_depth.assign(m_fCells.size(), 0.0f);
    for (int j = c0; j < c1; ++j) {
        const double x = plot3d::Normalise(m_fAxisPos[0][j], m_fAxisPos[0][c0], m_fAxisPos[0][std::max(c1 - 1, c0)]);
        for (int i = r0; i < r1; ++i) {
            const double y = plot3d::Normalise(m_fAxisPos[1][i], m_fAxisPos[1][r0], m_fAxisPos[1][std::max(r1 - 1, r0)]);
            double z = plot3d::Normalise(Cell(j, i), vmin, vmax);
            // Heights lie in -1..1, so a change of sign mirrors the surface within the box. A
            // window of equal values lies on the floor, or at the top when inverted.
            if (m_bZInvert)
                z = -z;
            double depth = 0.0;
            const std::size_t k = static_cast<std::size_t>(j) * kGrid + i;
            m_nodes[k] = p.Project(x, y, z, &depth);
            m_depth[k] = static_cast<float>(depth);
        }
    }
}

void CSecmImagePlot::SelectCellAt(int x, int y)
{
    // Refreshes the nodes, since the view or window may have changed after the last draw.
    Project();
    const int cols = std::max(m_iShownCount[0], 1);
    const int rows = std::max(m_iShownCount[1], 1);
    // With the default frame 5500 wide, 10 columns give 275 units. For 200 columns half a cell
    // would be 13, so the floor of 50 applies and several nodes can compete.
    const int tx = std::max((m_iFrameRight - m_iFrameLeft) / cols / 2, 50);
    const int ty = std::max((m_iFrameTop - m_iFrameBottom) / rows / 2, 50);
    float best = 0.0f;
    m_iSelectedCell[0] = m_iSelectedCell[1] = -1;
    const int c1 = std::min(m_iShownFirst[0] + m_iShownCount[0], std::clamp(m_nx, 0, kGrid));
    const int r1 = std::min(m_iShownFirst[1] + m_iShownCount[1], std::clamp(m_ny, 0, kGrid));
    for (int j = std::max(m_iShownFirst[0], 0); j < c1; ++j) {
        for (int i = std::max(m_iShownFirst[1], 0); i < r1; ++i) {
            const plat::Point n = m_nodes[static_cast<std::size_t>(j) * kGrid + i];
            // The comparison with best is strict: cells of 0 are never taken, and among equal
            // magnitudes the first in column order wins.
            if (std::abs(n.x - x) < tx && std::abs(n.y - y) < ty && std::fabs(Cell(j, i)) > best) {
                best = std::fabs(Cell(j, i));
                m_iSelectedCell[0] = j;
                m_iSelectedCell[1] = i;
            }
        }
    }
}

void CSecmImagePlot::ZoomByWheel(plat::DrawContext& dc, std::int16_t step)
{
    const int count[2] = { std::clamp(m_nx, 0, kGrid), std::clamp(m_ny, 0, kGrid) };
    if (count[0] < 1 || count[1] < 1)
        return;
    // The windows are half open: first 10 and count 40 become 10..50, and the count is recovered
    // below as end minus start.
    secm::Window win[2];
    for (int a = 0; a < 2; ++a)
        win[a] = { m_iShownFirst[a], m_iShownFirst[a] + m_iShownCount[a] };
    if (!secm::ZoomWindows(win, count, m_iSelectedCell, step, kMinWindow, m_bZoomCentred))
        return;
    for (int a = 0; a < 2; ++a) {
        m_iShownFirst[a] = win[a].start;
        m_iShownCount[a] = win[a].end - win[a].start;
        m_bShown[a] = 1;
    }
    Draw(dc);
}

void CSecmImagePlot::RotateView(plat::DrawContext& dc, plat::Point point)
{
    int turn = 0;
    int tilt = 0;
    if (point.x == 0 && point.y == 0) {
        switch (m_iRotationKey) {
        case 77: turn = 1; break;                // right
        case 75: turn = -1; break;               // left
        case 72: tilt = 1; break;                // up
        case 80: tilt = -1; break;               // down
        case 53: turn = 1; tilt = 1; break;      // slash: right and up
        case 43: turn = 1; tilt = -1; break;     // backslash: right and down
        default: break;
        }
    } else {
        // A drag turns by its horizontal and tilts by its vertical part, a step per 100 units.
        const int dx = point.x - m_ptLastDrag.x;
        const int dy = point.y - m_ptLastDrag.y;
        turn = dx >= 100 ? 1 : dx <= -100 ? -1 : 0;
        tilt = dy >= 100 ? 1 : dy <= -100 ? -1 : 0;
        // The anchor stays put for a short movement, so a slow drag adds up until it reaches 100
        // units.
        if (turn == 0 && tilt == 0)
            return;
        // The whole movement is used up, however long. From (3000, 3000) to (3150, 3060) the view
        // turns one step, and the 60 units of vertical travel do not count towards the next.
        m_ptLastDrag = point;
    }
    // The remainder of a negative number is negative in C++, hence the added full turn: step 0
    // turned by -1 gives 15.
    const int azimuth = ((m_iAzimuth + turn) % kAzimuthSteps + kAzimuthSteps) % kAzimuthSteps;
    const int newTilt = std::clamp(m_iTilt + tilt, 0, kTiltSteps);
    // At the end of the tilt range a further tilt alone changes nothing, and the redraw is saved.
    if (azimuth == m_iAzimuth && newTilt == m_iTilt)
        return;
    m_iAzimuth = azimuth;
    m_iTilt = newTilt;
    Draw(dc);
}

void CSecmImagePlot::Map(plat::DrawContext& dc)
{
    int w = m_rcWindow.right - m_rcWindow.left;
    int h = std::abs(m_rcWindow.bottom - m_rcWindow.top);
    if (w <= 0 || h <= 0) {
        w = dc.DeviceWidth();
        h = dc.DeviceHeight();
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    m_fUnitsPerPixelX = 10000.0f / static_cast<float>(w);
    m_fUnitsPerPixelY = 10000.0f / static_cast<float>(h);
    // Puts the origin at the bottom left with y upwards; the negative viewport height does the
    // flip that ToDevice repeats for mouse points.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, h);
    dc.SetViewportExt(w, -h);
}

void CSecmImagePlot::Draw(plat::DrawContext& dc)
{
    const int level = dc.SaveDC();
    Map(dc);
    dc.FillRect({ 0, 10000, 10000, 0 }, plat::SolidBrush(plat::RGB(255, 255, 255)));
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextColor(plat::RGB(63, 63, 63));
    const auto ramp = secm::BuildColorRamp(m_iColorBar);
    Project();

    // The box's floor and its vertical edges.
    plot3d::Projection p;
    // These settings must match those in Project, or the box would no longer enclose the surface.
    p.azimuth = (m_iAzimuth % kAzimuthSteps) * 2.0 * kPi / kAzimuthSteps;
    p.elevation = std::clamp(m_iTilt, 0, kTiltSteps) * kPi / 2.0 / kTiltSteps;
    p.left = m_iFrameLeft;
    p.right = m_iFrameRight;
    p.bottom = m_iFrameBottom;
    p.top = m_iFrameTop;
    dc.SetPen({ plat::PS_SOLID, 16, plat::RGB(63, 63, 127) });
    const double cx[4] = { -1, 1, 1, -1 };
    const double cy[4] = { -1, -1, 1, 1 };
    plat::Point floor[5];
    for (int k = 0; k < 5; ++k)
        floor[k] = p.Project(cx[k % 4], cy[k % 4], -1);
    dc.Polyline(floor, 5);
    for (int k = 0; k < 4; ++k) {
        dc.MoveTo(floor[k]);
        dc.LineTo(p.Project(cx[k], cy[k], 1));
    }

    // The surface: cells of the window, the farthest first.
    const int c0 = std::max(m_iShownFirst[0], 0);
    const int r0 = std::max(m_iShownFirst[1], 0);
    const int c1 = std::min(c0 + m_iShownCount[0], std::clamp(m_nx, 0, kGrid));
    const int r1 = std::min(r0 + m_iShownCount[1], std::clamp(m_ny, 0, kGrid));
    // A quad needs two neighbouring nodes each way, so n nodes make n - 1 quads along an axis and
    // a single row or column draws no surface.
    if (c1 - c0 >= 2 && r1 - r0 >= 2) {
        std::vector<std::size_t> order;
        order.reserve(static_cast<std::size_t>(c1 - c0 - 1) * (r1 - r0 - 1));
        for (int j = c0; j + 1 < c1; ++j)
            for (int i = r0; i + 1 < r1; ++i)
                order.push_back(static_cast<std::size_t>(j) * kGrid + i);
        // Later quads paint over earlier ones, which hides what lies behind. Depth is compared by
        // the sum over two opposite corners, and the stable sort keeps equal quads in grid order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return m_depth[a] + m_depth[a + kGrid + 1] > m_depth[b] + m_depth[b + kGrid + 1];
        });
        for (const std::size_t k : order) {
            const plat::Point quad[4] = { m_nodes[k], m_nodes[k + kGrid], m_nodes[k + kGrid + 1], m_nodes[k + 1] };
            if (m_iColorOption) {
                // One corner, the node of lowest column and row, colours the whole quad; the
                // outline is a tenth darker.
                const secm::Rgb c = ramp[m_iColorIndex[k]];
                dc.SetPen({ plat::PS_SOLID, 0, plat::RGB(c.r * 9 / 10, c.g * 9 / 10, c.b * 9 / 10) });
                dc.SetBrush(plat::SolidBrush(ToColor(c)));
            } else {
                dc.SetPen({ plat::PS_SOLID, 0, plat::RGB(63, 63, 63) });
                dc.SetBrush(plat::SolidBrush(plat::RGB(255, 255, 255)));
            }
            dc.Polygon(quad, 4);
        }
        // The selected cell.
        if (m_iSelectedCell[0] >= c0 && m_iSelectedCell[0] < c1 && m_iSelectedCell[1] >= r0 && m_iSelectedCell[1] < r1) {
            const plat::Point n = m_nodes[static_cast<std::size_t>(m_iSelectedCell[0]) * kGrid + m_iSelectedCell[1]];
            dc.SetPen({ plat::PS_SOLID, 32, 0 });
            dc.SetBrush(plat::NullBrush());
            dc.Ellipse(n.x - 60, n.y + 60, n.x + 60, n.y - 60);
        }
    }

    // Titles: the plot's above, the axes' at the ends of their floor edges, the values' over the bar.
    dc.SetFont(PlotFont(300));
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_BOTTOM);
    if (!m_szTitle.empty())
        dc.TextOut(5000, 9900, m_szTitle);
    dc.SetFont(PlotFont(240));
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    // Turned to the rear, the edge at y = -1 becomes the far one, higher on the canvas. Taking the
    // lower of the two edges keeps the text below the floor.
    dc.TextOut(p.Project(0, -1, -1).x, std::min(p.Project(0, -1, -1).y, p.Project(0, 1, -1).y) - 80,
               m_szXTitle + " " + Number(m_fAxisPos[0][c0]) + " .. " + Number(m_fAxisPos[0][std::max(c1 - 1, c0)]));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const plat::Point yEnd = p.Project(1, 0, -1);
    dc.TextOut(yEnd.x + 100, yEnd.y,
               m_szYTitle + " " + Number(m_fAxisPos[1][r0]) + " .. " + Number(m_fAxisPos[1][std::max(r1 - 1, r0)]));

    // The colour bar: index 62 at the bottom up to 4, six labels beside it.
    if (m_iColorOption) {
        // The 59 strips of 100 units run from 2000 to 7900, and the label spacing of 1180 puts the
        // sixth label at 7900 too.
        for (int idx = 62, y = 2000; idx >= 4; --idx, y += 100) {
            const plat::COLORREF c = ToColor(ramp[idx]);
            dc.FillRect({ 1200, y + 100, 1500, y }, plat::SolidBrush(c));
        }
        dc.SetFont(PlotFont(220));
        dc.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
        for (int i = 0; i <= 5; ++i) {
            // Inversion reverses the labels: a range of 0 to 10 reads 0, 2, .. 10 upwards, or 10
            // down to 0 when inverted.
            const int label = m_bZInvert ? 5 - i : i;
            const float v = m_fValueMin + static_cast<float>(label) * (m_fValueMax - m_fValueMin) / 5.0f;
            char text[32];
            plat::FormatTo(text, sizeof text, "%.3e", static_cast<double>(v));
            dc.TextOut(1150, 2000 + i * 1180, text);
        }
    }
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    dc.SetFont(PlotFont(240));
    dc.TextOut(300, 8200, m_szZTitle);

    // The key menu.
    dc.SetFont(PlotFont(220));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Uses the same top and line height as HitTestViewMenu, with the text 150 units inside its
    // slot; change both together.
    for (std::size_t line = 0; line < std::size(kMenu); ++line)
        dc.TextOut(kMenuLeft + 100, kMenuTop - static_cast<int>(line) * kMenuLine - 150, kMenu[line].text);
    (void)dc.RestoreDC(level);
}
