/*
 * Draws up to two impedance series as points joined in an open box over Z', log frequency and -Z",
 * and turns pointer positions into picked points and turns of the box. Draw does most of the work:
 * it takes the pending key and wheel requests, scales the shown points, projects them and keeps
 * series 0's projected points and the pixel scale. ToDevice and HitTestPoint rely on those kept
 * results, so they answer for the last Draw. Rotate only changes the rotation step, which the next
 * Draw turns into an angle.
 */
#include "plot3d/CImpPlot3D.h"

#include "platform/numtext.h"
#include "plot3d/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The plot area in the 10000 x 10000 drawing units that Draw sets up, y upwards. HitTestPoint uses
// the same left, right and bottom limits.
constexpr int kLeft = 2000;
constexpr int kRight = 7000;
constexpr int kBottom = 1200;
constexpr int kTop = 9500;

constexpr plat::COLORREF kSeriesColor[2] = { plat::RGB(0, 0, 255), plat::RGB(255, 0, 0) };

// The frequency axis is drawn in decades; a frequency of 0 sits at 1e-20 as the view's logs do.
double AxisValue(int axis, float v)
{
    // Values of 0 or less, and NaN, become 1e-20 and so give -20: the logarithm always gets a
    // positive argument.
    if (axis != CImpPlot3D::kFreq)
        return v;
    return std::log10(v > 0.0f ? static_cast<double>(v) : 1e-20);
}

plat::FontDesc PlotFont(int height)
{
    plat::FontDesc f;
    // A negative height asks for the character height rather than the cell height, here in drawing
    // units.
    f.height = -height;
    f.weight = 700;
    f.faceName = "Arial";
    return f;
}

std::string Number(double v)
{
    char text[32];
    plat::FormatTo(text, sizeof text, "%.3g", v);
    return text;
}

} // namespace

CImpPlot3D::CImpPlot3D()
{
    static const char* const kLabels[3] = { "Z'", "Freq", "-Z\"" };
    static const char* const kUnits[3] = { "Ohm", "Hz", "Ohm" };
    for (int a = 0; a < 3; ++a) {
        m_szAxisLabel[a] = kLabels[a];
        m_szAxisUnit[a] = kUnits[a];
    }
    // Each column gets kPoints values at once, because Draw limits its indices to kPoints and not
    // to the vectors' sizes.
    for (auto& series : m_fSeries)
        for (auto& values : series)
            values.assign(kPoints, 0.0f);
}

CImpPlot3D::~CImpPlot3D() = default;

CImpPlot3D::Shown CImpPlot3D::KeepShown() const
{
    // Both names are kept, so that after RestoreShown the next Draw sees no change of data that it
    // had not seen before and leaves the restored selection alone.
    return { m_szDataName, m_szDrawnName, m_iPointCount, m_iFirstPoint, m_iEndPoint, m_iSelected };
}

void CImpPlot3D::RestoreShown(const Shown& shown)
{
    m_szDataName = shown.dataName;
    m_szDrawnName = shown.drawnName;
    m_iPointCount = shown.pointCount;
    m_iFirstPoint = shown.firstPoint;
    m_iEndPoint = shown.endPoint;
    m_iSelected = shown.selected;
}

bool CImpPlot3D::Draw(plat::DrawContext& dc)
{
    // New data drop the selection; the view's key and wheel requests are taken once.
    if (m_szDrawnName != m_szDataName) {
        m_szDrawnName = m_szDataName;
        m_iSelected = -6;
    }
    const int count = std::clamp(m_iPointCount, 0, kPoints);
    if (m_bKeyStepPending) {
        if (m_iKey == 72)
            m_iTilt = std::min(m_iTilt + 1, kTilts);
        else if (m_iKey == 80)
            m_iTilt = std::max(m_iTilt - 1, 0);
    }
    // Cleared even when the key was neither 72 nor 80, so a request cannot act on a later Draw.
    m_bKeyStepPending = 0;
    m_iKey = 0;
    int first = std::clamp(m_iFirstPoint, 0, count);
    int end = std::clamp(m_iEndPoint, first, count);
    if (m_bWheel && m_iWheelStep != 0) {
        // Each end moves by a tenth of the shown points, at least one. Points 0 to 100 narrow to
        // 10 to 90; widening again moves by 8, to 2 to 98. Narrowing is refused when fewer than
        // two points would remain.
        const int d = std::max((end - first) / 10, 1);
        if (m_iWheelStep > 0 && end - first - 2 * d >= 2) {
            first += d;
            end -= d;
        } else if (m_iWheelStep < 0) {
            first = std::max(first - d, 0);
            end = std::min(end + d, count);
        }
    }
    m_iFirstPoint = first;
    m_iEndPoint = end;
    m_bWheel = 0;
    m_iWheelStep = 0;
    // Emptied before the early return, so that without data HitTestPoint finds no point.
    m_projected.clear();
    if (!m_bDataPresent)
        return false;

    // The canvas over the window (the printer's page when printing).
    int w = m_rcWindow.right - m_rcWindow.left;
    int h = std::abs(m_rcWindow.bottom - m_rcWindow.top);
    if (m_bPrinting || w <= 0 || h <= 0) {
        w = dc.DeviceWidth();
        h = dc.DeviceHeight();
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    m_fUnitsPerPixelX = 10000.0f / static_cast<float>(w);
    m_fUnitsPerPixelY = 10000.0f / static_cast<float>(h);
    const int level = dc.SaveDC();
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    // The origin goes to the bottom left and the negative height makes y grow upwards.
    dc.SetViewportOrg(0, h);
    dc.SetViewportExt(w, -h);
    dc.SetBkMode(plat::TRANSPARENT);

    // Ranges of the shown points over both series.
    const int series = std::clamp(m_iSeriesCount, 0, 2);
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // Both series share one range per axis, which keeps them comparable. Non-finite values are
        // skipped; an axis without a usable value stays at 0 to 0.
        lo[a] = hi[a] = 0.0;
        bool any = false;
        for (int s = 0; s < series; ++s) {
            for (int i = first; i < end; ++i) {
                const double v = AxisValue(a, m_fSeries[s][a][i]);
                if (!std::isfinite(v))
                    continue;
                lo[a] = any ? std::min(lo[a], v) : v;
                hi[a] = any ? std::max(hi[a], v) : v;
                any = true;
            }
        }
    }
    plot3d::Projection p;
    // The double remainder brings negative steps into range: -1 becomes kTurns - 1.
    p.azimuth = ((m_iRotationStep % kTurns + kTurns) % kTurns) * 2.0 * kPi / kTurns;
    p.elevation = std::clamp(m_iTilt, 0, kTilts) * kPi / 2.0 / kTilts;
    p.height = 0.8;
    p.left = kLeft;
    p.right = kRight;
    p.bottom = kBottom;
    p.top = kTop;
    int order[3];
    // Plot axis k shows data column order[k]; the clamp keeps a bad entry from indexing outside
    // the three columns.
    for (int k = 0; k < 3; ++k)
        order[k] = std::clamp(m_iAxisOrder[k], 0, 2);
    const auto place = [&](int s, int i) {
        double c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = plot3d::Normalise(AxisValue(order[k], m_fSeries[s][order[k]][i]), lo[order[k]], hi[order[k]]);
        return p.Project(c[0], c[1], c[2]);
    };

    // The box and the axes' titles with their ranges at the far ends.
    dc.SetPen({ plat::PS_SOLID, 12, plat::RGB(63, 63, 127) });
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
    dc.SetFont(PlotFont(260));
    dc.SetTextColor(plat::RGB(63, 63, 63));
    const plat::Point ends[3] = { p.Project(1.1, -1, -1), p.Project(-1, 1.1, -1), p.Project(-1, -1, 1.1) };
    for (int k = 0; k < 3; ++k) {
        const int a = order[k];
        const bool log = a == kFreq;
        dc.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
        dc.TextOut(ends[k].x, ends[k].y, (log ? "log " : "") + m_szAxisLabel[a] + "/" + m_szAxisUnit[a]);
        dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        // The frequency range is printed in decades: 1 Hz to 1000 Hz reads "0 .. 3".
        dc.TextOut(ends[k].x, ends[k].y, Number(lo[a]) + " .. " + Number(hi[a]));
    }

    // The points, joined in their order.
    for (int s = series - 1; s >= 0; --s) {
        dc.SetPen({ plat::PS_SOLID, 0, kSeriesColor[s] });
        dc.SetBrush(plat::SolidBrush(kSeriesColor[s]));
        std::vector<plat::Point> line;
        line.reserve(static_cast<std::size_t>(end - first));
        for (int i = first; i < end; ++i)
            line.push_back(place(s, i));
        if (line.size() >= 2)
            dc.Polyline(line);
        for (const plat::Point& q : line)
            dc.Rectangle(q.x - 40, q.y + 40, q.x + 40, q.y - 40);
        // Entry i of the kept points belongs to data point first + i, which HitTestPoint relies
        // on.
        if (s == 0)
            m_projected = std::move(line);
    }

    // The selected point with its values.
    if (m_iSelected >= first && m_iSelected < end && series > 0) {
        const plat::Point q = place(0, m_iSelected);
        dc.SetPen({ plat::PS_SOLID, 24, 0 });
        dc.SetBrush(plat::NullBrush());
        dc.Ellipse(q.x - 90, q.y + 90, q.x + 90, q.y - 90);
        char text[128];
        plat::FormatTo(text,
                       sizeof text,
                       "Z'=%.4g Ohm  f=%.4g Hz  -Z\"=%.4g Ohm",
                       m_fSeries[0][kZre][m_iSelected],
                       m_fSeries[0][kFreq][m_iSelected],
                       m_fSeries[0][kZim][m_iSelected]);
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
        dc.TextOut(4500, 900, text);
    }
    (void)dc.RestoreDC(level);
    return true;
}

plat::Point CImpPlot3D::ToDevice(plat::Point client) const
{
    // Turns window pixels into drawing units, flipping y. In an 800 x 500 window the factors are
    // 12.5 and 20, so pixel (400, 100) gives (5000, 8000).
    return { static_cast<int>(static_cast<float>(client.x) * m_fUnitsPerPixelX),
             10000 - static_cast<int>(static_cast<float>(client.y) * m_fUnitsPerPixelY) };
}

int CImpPlot3D::HitTestPoint(int x, int y) const
{
    // Takes drawing units, as ToDevice returns them. The result is -5 outside the area, -6 inside
    // it with no point near, otherwise the index in the whole data; the first match in data order
    // wins.
    if (x < kLeft || x > kRight || y < kBottom || y > 10500)
        return -5;
    for (std::size_t i = 0; i < m_projected.size(); ++i)
        if (std::abs(m_projected[i].x - x) < 99 && std::abs(m_projected[i].y - y) < 99)
            return m_iFirstPoint + static_cast<int>(i);
    return -6;
}

bool CImpPlot3D::Rotate()
{
    const int dx = m_ptDrag.x - m_ptAnchor.x;
    if (dx > 100)
        ++m_iRotationStep;
    else if (dx < -100)
        --m_iRotationStep;
    else
        return false;
    m_iRotationStep = (m_iRotationStep % kTurns + kTurns) % kTurns;
    // Moving the anchor makes the next step need another drag of more than 100; a call turns by
    // one step however long the drag.
    m_ptAnchor = m_ptDrag;
    return true;
}
