// The oblique three-dimensional frame: a front and a back rectangle joined at their corners,
// with the X edge along the front bottom, the Y edge running from the back to the front on the
// right and the value edge up the front left; an image is drawn in it as row or column traces.
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <cmath>
#include <utility>

namespace {

enum { kLeft, kRight, kBottom, kTop };

constexpr int kTicks = 20;

// The automatic title and unit of the value axis for the image quantity and its sub-choices.
std::pair<const char*, const char*> ValueTitle(int imageQuantity, int probeQuantity, int impedanceQuantity)
{
    switch (imageQuantity) {
    case 0:
        if (probeQuantity == 0)
            return { "Current", "A" };
        if (probeQuantity == 1)
            return { "Distance", "um" };
        if (probeQuantity == 2)
            return { "Impedance", "Ohm" };
        break;
    case 1:
        return { "Potential", "V" };
    case 2:
        return { "Height", "um" };
    case 3: {
        static constexpr std::pair<const char*, const char*> kImpedance[] = {
            { "Log Z", "Ohm" }, { "Phase", "deg" }, { "Z", "Ohm" }, { "Z'", "Ohm" }, { "Z\"", "Ohm" },
        };
        if (impedanceQuantity >= 0 && impedanceQuantity < 5)
            return kImpedance[impedanceQuantity];
        break;
    }
    default:
        break;
    }
    return { "", "" };
}

// Where value lies between the ends of an edge, 0 at start; an edge with equal ends, or a value
// that gives no number, puts every point at the start instead of dividing by zero.
float EdgeFraction(float value, const float edge[2])
{
    const float span = edge[1] - edge[0];
    if (span == 0.0f)
        return 0.0f;
    const float f = (value - edge[0]) / span;
    return std::isfinite(f) ? f : 0.0f;
}

} // namespace

void CGraphDraw::DrawFrame3D(plat::DrawContext& dc)
{
    // The box: the front face 5000 high and as wide as the area's aspect makes 5000 units look,
    // the back face 0.8 of it, set back by half the width and 2500 up.
    const double aspect = static_cast<double>(m_iExtX) / m_iExtY;
    const int width = plat::ToIntChecked(5000 / aspect, 5000);
    int* f = m_iFront3D;
    int* b = m_iBack3D;
    f[kLeft] = 2000;
    f[kRight] = 2000 + width;
    f[kBottom] = 2000;
    f[kTop] = 7000;
    b[kLeft] = f[kLeft] + width / 2;
    b[kBottom] = f[kBottom] + 2500;
    b[kRight] = b[kLeft] + plat::ToIntChecked(5000 / aspect * 0.8, width * 4 / 5);
    b[kTop] = b[kBottom] + plat::ToIntChecked(5000 * 0.8);

    SelectGdiObject(dc, m_pPenFrame);
    for (const int* r : { f, b }) {
        const plat::Point face[] = {
            { r[kLeft], r[kBottom] }, { r[kRight], r[kBottom] }, { r[kRight], r[kTop] },
            { r[kLeft], r[kTop] },    { r[kLeft], r[kBottom] },
        };
        dc.Polyline(face);
    }
    for (const int x : { kLeft, kRight }) {
        for (const int y : { kBottom, kTop }) {
            dc.MoveTo(f[x], f[y]);
            dc.LineTo(b[x], b[y]);
        }
    }

    // Titles by quantity, or the user's.
    m_strXTitle = "X";
    m_strXUnit = "um";
    m_strYTitle = "Y";
    m_strYUnit = "um";
    const auto [valueTitle, valueUnit] = ValueTitle(m_iProbeMode, m_iSecmZData, m_iSecmDataSel);
    m_strZTitle = valueTitle;
    m_strZUnit = valueUnit;
    if (m_bUserXTitle) {
        m_strXTitle = m_strUserXTitle;
        m_strXUnit = m_strUserXUnit;
    }
    if (m_bUserYTitle) {
        m_strYTitle = m_strUserYTitle;
        m_strYUnit = m_strUserYUnit;
    }
    if (m_bUserZTitle) {
        m_strZTitle = m_strUserZTitle;
        m_strZUnit = m_strUserZUnit;
    }

    // Micrometres get one length on X and Y: the shorter range grows to the longer span.
    const float sx = m_fXMax - m_fXMin;
    const float sy = m_fYMax - m_fYMin;
    float* shortMin = nullptr;
    float* shortMax = nullptr;
    float span = 0.0f;
    if (sy < sx) {
        shortMin = &m_fYMin, shortMax = &m_fYMax, span = sx;
    } else if (sx < sy) {
        shortMin = &m_fXMin, shortMax = &m_fXMax, span = sy;
    }
    if (shortMin) {
        if (*shortMin == 0.0f)
            *shortMax = span;
        if (*shortMax == 0.0f)
            *shortMin = -span;
    }

    // The edges' ranges, arranged by the plot type.
    float (&e)[3][2] = m_fAxis3D;
    const float zUp[2] = { m_fZMin, m_fZMax };
    const float zDown[2] = { m_fZMax, m_fZMin };
    const float* z = m_bZReverse ? zDown : zUp;
    const auto set = [](float (&edge)[2], float start, float end) {
        edge[0] = start;
        edge[1] = end;
    };
    set(e[0], m_fXMin, m_fXMax);
    set(e[1], m_fYMin, m_fYMax);
    set(e[2], z[0], z[1]);
    switch (m_iDspData) {
    case 3:
        set(e[0], m_fXMax, m_fXMin);
        set(e[1], m_fYMax, m_fYMin);
        break;
    case 4:
    case 5:
        if (m_iDspData == 4) {
            set(e[0], m_fYMin, m_fYMax);
            set(e[1], m_fXMax, m_fXMin);
        } else {
            set(e[0], m_fYMax, m_fYMin);
            set(e[1], m_fXMin, m_fXMax);
        }
        std::swap(m_strXTitle, m_strYTitle);
        std::swap(m_strXUnit, m_strYUnit);
        break;
    case 6:
    case 7: {
        const float* yEdge = (m_iDspData == 6) == (m_bZReverse != 0) ? zDown : zUp;
        set(e[1], yEdge[0], yEdge[1]);
        if (m_iDspData == 6)
            set(e[2], m_fYMax, m_fYMin);
        else
            set(e[2], m_fYMin, m_fYMax);
        std::swap(m_strYTitle, m_strZTitle);
        std::swap(m_strYUnit, m_strZUnit);
        break;
    }
    default:
        break;
    }

    // 21 ticks per edge, long and numbered at every fourth.
    SelectGdiObject(dc, m_pPenTick);
    SelectFontObject(dc, m_pFontNumber);
    dc.SetTextColor(m_crNumber);
    int numHeight = 0;
    int numWidth = 0;
    MeasureNumberFont(dc, numHeight, numWidth);
    const auto label = [&](int edge, int k) {
        const float v = e[edge][0] + static_cast<float>(k) * (e[edge][1] - e[edge][0]) / kTicks;
        return FormatNumber(edge == 2 && m_bNegCurrent ? -v : v);
    };
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    for (int k = 0; k <= kTicks; ++k) {
        const int length = k % 4 == 0 ? 100 : 50;
        const int x = f[kLeft] + (f[kRight] - f[kLeft]) * k / kTicks;
        dc.MoveTo(x, f[kBottom]);
        dc.LineTo(x, f[kBottom] - length);
        if (k % 4 == 0)
            dc.TextOut(x, f[kBottom] - 200, label(0, k));
    }
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    for (int k = 0; k <= kTicks; ++k) {
        const int length = k % 4 == 0 ? 100 : 50;
        const int x = b[kRight] - (b[kRight] - f[kRight]) * k / kTicks;
        const int y = b[kBottom] - (b[kBottom] - f[kBottom]) * k / kTicks;
        dc.MoveTo(x, y);
        dc.LineTo(x + length, y);
        if (k % 4 == 0)
            dc.TextOut(x + 2 * length, y + numHeight / 2, label(1, k));
    }
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    for (int k = 0; k <= kTicks; ++k) {
        const int length = k % 4 == 0 ? 100 : 50;
        const int y = f[kBottom] + (f[kTop] - f[kBottom]) * k / kTicks;
        dc.MoveTo(f[kLeft] - length, y);
        dc.LineTo(f[kLeft], y);
        if (k % 4 == 0)
            dc.TextOut(f[kLeft] - 2 * length, y + numHeight / 2, label(2, k));
    }

    // The value title runs up the front left, clear of numbers of about nine characters (six
    // for distances).
    const int chars = m_iProbeMode == 0 && m_iSecmZData == 1 ? 6 : 9;
    DrawRotatedTitle(dc, f[kLeft], f[kBottom], f[kTop], chars, numWidth, m_strZTitle + m_strSeparator + m_strZUnit);
    const int hTurned = plat::ToIntChecked(m_iTitleHeight * static_cast<double>(m_iExtY) / m_iExtX);

    SelectGdiObject(dc, m_pPenTitle);
    SelectFontObject(dc, m_pFontTitle);
    dc.SetTextColor(m_crTitle);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.TextOut((f[kLeft] + f[kRight]) / 2, f[kBottom] - 1000, m_strXTitle + m_strSeparator + m_strXUnit);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(b[kRight] - (b[kLeft] - f[kLeft]) / 2 + 15 * numWidth,
               b[kBottom] - (b[kBottom] - f[kBottom]) / 2 + hTurned / 2,
               m_strYTitle + m_strSeparator + m_strYUnit);

    // The traces are plain lines.
    m_iMarker = 0;
    m_iLineWidth = 0;
    SelectMarker(dc);
    ReadyForText(dc);
}

void CGraphDraw::ProjectPoint3D(float x, float y, float value)
{
    const int* f = m_iFront3D;
    const int* b = m_iBack3D;
    const float u = EdgeFraction(x, m_fAxis3D[0]);
    const float v = EdgeFraction(y, m_fAxis3D[1]);
    const float w = EdgeFraction(value, m_fAxis3D[2]);
    // Depth v runs from the back face (0) to the front face (1); the value rises from the floor
    // to the top at that depth.
    const float xf = static_cast<float>(f[kLeft]) + static_cast<float>(f[kRight] - f[kLeft]) * u;
    const float xb = static_cast<float>(b[kLeft]) + static_cast<float>(b[kRight] - b[kLeft]) * u;
    const float px = xb - (xb - xf) * v;
    const float yb = static_cast<float>(b[kBottom]) - static_cast<float>(b[kBottom] - f[kBottom]) * v;
    const float yt = static_cast<float>(b[kTop]) - static_cast<float>(b[kTop] - f[kTop]) * v;
    m_ptProjected = { plat::ToIntChecked(px), plat::ToIntChecked(yb + (yt - yb) * w) };
}

void CGraphDraw::PlotTrace3D(plat::DrawContext& dc, int i, int direction, int n)
{
    if (m_iDspData < 2 || m_iDspData > 7 || n <= 0)
        return;
    // At most the points the trace buffer holds.
    if (n > kTracePoints)
        n = kTracePoints;
    const float sx = m_fStepX > 0 ? m_fCellSize : -m_fCellSize;
    const float sy = m_fStepY > 0 ? m_fCellSize : -m_fCellSize;
    const bool row = direction == 0;
    const float offset = static_cast<float>(i) * (row ? sy : sx);
    const float along = row ? sx : sy;
    for (int k = 0; k < n; ++k) {
        const float run = static_cast<float>(k) * along;
        const float t = m_fTrace[k];
        switch (m_iDspData) {
        case 2:
        case 3:
            row ? ProjectPoint3D(run, offset, t) : ProjectPoint3D(offset, run, t);
            break;
        case 4:
        case 5:
            row ? ProjectPoint3D(offset, run, t) : ProjectPoint3D(run, offset, t);
            break;
        default:
            row ? ProjectPoint3D(run, t, offset) : ProjectPoint3D(offset, t, run);
            break;
        }
        if (k == 0)
            dc.MoveTo(m_ptProjected);
        else
            dc.LineTo(m_ptProjected);
    }
}
