// Colour maps of scanning-probe images: the image frame with its distance labels and colour
// bar, the six colour-bar schemes, and the colour cells painted while an image is acquired.
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRampSteps = 1280;

// The frame area of an image plot.
constexpr int kFrameX = 2000;
constexpr int kFrameY = 2000;
constexpr int kFrameSize = 7000;

} // namespace

void CGraphDraw::SetRampColor(int s)
{
    const int c = plat::ToIntChecked(s / 3.2);
    switch (m_iColorBar) {
    case 0: // "Multi-color"
        if (s < 0 || s >= kRampSteps)
            return;
        if (s < 256)
            m_crCell = plat::RGB(255, s, 0);
        else if (s < 512)
            m_crCell = plat::RGB(511 - s, 255, 0);
        else if (s < 768)
            m_crCell = plat::RGB(0, 255, s - 512);
        else if (s < 1024)
            m_crCell = plat::RGB(0, 1023 - s, 255);
        else
            m_crCell = plat::RGB(s - 1024, 0, 255);
        break;
    case 1: // "Two Color"
        if (c <= 120) {
            m_crCell = plat::RGB(0, c + 135, 0);
        } else if (c <= 170) {
            const int k = (c - 120) * 150 / 50;
            m_crCell = plat::RGB(k, 255, k);
        } else if (c <= 220) {
            m_crCell = plat::RGB((c - 170) * 54 / 50 + 150, 255, 150);
        } else if (c <= 260) {
            m_crCell = plat::RGB((c - 220) * 40 / 40 + 204, 255, 150);
        } else if (c <= 290) {
            m_crCell = plat::RGB((c - 260) * 11 / 30 + 244, 255 - (c - 260) * 18 / 30, 150);
        } else {
            m_crCell = plat::RGB(255 - (c - 290) * 64 / 110, 237 - (c - 290) * 88 / 110, 150 - (c - 290) * 150 / 110);
        }
        break;
    case 2: { // "Mono-Grey"
        const int v = plat::ToIntChecked(s / 6.395) + 55;
        m_crCell = plat::RGB(v, v, v);
        break;
    }
    case 3: // "Mono-Red"
        m_crCell = c <= 145 ? plat::RGB(c + 110, 0, 0) : plat::RGB(255, c - 145, c - 145);
        break;
    case 4: // "Mono-Green"
        m_crCell = c <= 145 ? plat::RGB(0, c + 110, 0) : plat::RGB(c - 145, 255, c - 145);
        break;
    case 5: // "Mono-Blue"
        m_crCell = c <= 145 ? plat::RGB(0, 0, c + 110) : plat::RGB(c - 145, c - 145, 255);
        break;
    default:
        break;
    }
}

void CGraphDraw::SelectCellPen(plat::DrawContext& dc)
{
    RestoreGdiObject(dc, m_pOldPen);
    m_pPenCell.Create({ plat::PS_SOLID, 1, m_crCell });
    m_pOldPen = SelectGdiObject(dc, m_pPenCell);
}

void CGraphDraw::SelectCellBrush(plat::DrawContext& dc)
{
    RestoreGdiObject(dc, m_pOldBrush);
    m_pBrushData.Create(plat::SolidBrush(m_crCell));
    SelectGdiObject(dc, m_pBrushData);
    dc.SetPolyFillMode(plat::WINDING);
}

std::string CGraphDraw::ColorScaleLabel(float v)
{
    switch (m_iProbeMode) {
    case 0: // current, or distance
        if (m_iSecmZData == 0)
            return plat::Format("%s A", FormatScaleFactor(m_bNegCurrent ? -v : v, 2).c_str());
        if (m_iSecmZData == 1)
            return plat::Format("%s um", FormatNumber(v).c_str());
        break;
    case 1:
        return plat::Format("%.4f V", static_cast<double>(v));
    case 2:
        return plat::Format("%s um", FormatNumber(v).c_str());
    case 3: // impedance
        if (m_iSecmDataSel == 0)
            return plat::Format("%s Log Z", FormatScaleFactor(v, 3).c_str());
        if (m_iSecmDataSel == 1)
            return plat::Format("%s deg", FormatAxisNumber(v, 2).c_str());
        if (m_iSecmDataSel >= 2 && m_iSecmDataSel <= 4)
            return plat::Format("%s ohm", FormatScaleFactor(v, 3).c_str());
        break;
    default:
        break;
    }
    // A quantity without a label of its own shows the bare value.
    return FormatNumber(v);
}

void CGraphDraw::DrawImageFrame(plat::DrawContext& dc)
{
    SelectGdiObject(dc, m_pPenTick);
    for (int s = 0; s <= 4; ++s) {
        const int y = kFrameY + s * kFrameSize / 4;
        dc.MoveTo(kFrameX - 700, y);
        dc.LineTo(kFrameX - 600, y);
    }

    // The box takes the image's aspect, so that micrometres have one length on both axes.
    double a = std::fabs(static_cast<double>(m_iExtX) / (m_fXMax - m_fXMin) / m_iExtY * (m_fYMax - m_fYMin));
    if (!std::isfinite(a) || a == 0.0)
        a = 1.0;
    if (a > 1) {
        m_iPlotX1 = kFrameX;
        m_iPlotX2 = kFrameX + plat::ToIntChecked(kFrameSize / a);
        m_iPlotY1 = kFrameY;
        m_iPlotY2 = kFrameY + kFrameSize;
    } else {
        const int height = plat::ToIntChecked(kFrameSize * a);
        m_iPlotX1 = kFrameX;
        m_iPlotX2 = kFrameX + kFrameSize;
        m_iPlotY1 = 5500 - height / 2;
        m_iPlotY2 = 5500 + height / 2;
    }

    const int markDown = m_iExtY != 0 ? 100 * m_iExtX / m_iExtY : 100;
    dc.MoveTo(m_iPlotX1, m_iPlotY1);
    dc.LineTo(m_iPlotX1, m_iPlotY1 - markDown);
    dc.MoveTo(m_iPlotX2, m_iPlotY1);
    dc.LineTo(m_iPlotX2, m_iPlotY1 - markDown);
    dc.MoveTo(m_iPlotX2, m_iPlotY1);
    dc.LineTo(m_iPlotX2 + 100, m_iPlotY1);
    dc.MoveTo(m_iPlotX2, m_iPlotY2);
    dc.LineTo(m_iPlotX2 + 100, m_iPlotY2);

    // Distances at the corners; the image's Y runs from the top edge down.
    dc.SetTextColor(m_crNumber);
    SelectFontObject(dc, m_pFontNumber);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    const int th = tm.tmHeight + tm.tmExternalLeading;
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.TextOut(m_iPlotX1, m_iPlotY1 - 220, plat::Format("%s um", FormatNumber(m_fXMin).c_str()));
    dc.TextOut(m_iPlotX2, m_iPlotY1 - 220, plat::Format("%s um", FormatNumber(m_fXMax).c_str()));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(m_iPlotX2 + 240, m_iPlotY1 + th / 2, plat::Format("%s um", FormatNumber(m_fYMax).c_str()));
    dc.TextOut(m_iPlotX2 + 240, m_iPlotY2 + th / 2, plat::Format("%s um", FormatNumber(m_fYMin).c_str()));

    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    for (int s = 0; s <= 4; ++s) {
        const float v = m_fZMin + (m_fZMax - m_fZMin) * static_cast<float>(s) / 4;
        dc.TextOut(1200, kFrameY + s * kFrameSize / 4 + th / 2, ColorScaleLabel(v));
    }

    // The frame, about one and a half pixels outside the box.
    m_crCell = plat::RGB(255, 0, 0);
    SelectCellPen(dc);
    const int c = m_iExtX != 0 ? 15000 / m_iExtX : 0;
    const int d = m_iExtY != 0 ? 15000 / m_iExtY : 0;
    dc.Rectangle(m_iPlotX1 - c, m_iPlotY1 - d, m_iPlotX2 + c, m_iPlotY2 + d);

    // The colour bar, step 0 (the colour of m_fZMin) at the bottom.
    for (int s = 0; s < kRampSteps; ++s) {
        SetRampColor(s);
        SelectCellBrush(dc);
        dc.FillRect({ 1400, kFrameY + kFrameSize * s / 1275, 1700, kFrameY + kFrameSize * (s + 1) / 1275 },
                    m_pBrushData.Get());
    }

    ReadyForText(dc);
}

void CGraphDraw::FillColorCell(plat::DrawContext& dc, int column, int row, float value)
{
    const int dx = m_iPlotX2 - m_iPlotX1;
    const int dy = m_iPlotY2 - m_iPlotY1;
    const int nx = plat::ToIntChecked((m_fXMax - m_fXMin) / m_fCellSize);
    const int ny = plat::ToIntChecked((m_fYMax - m_fYMin) / m_fCellSize);
    // An area smaller than one cell or a canvas without extent has no cells.
    if (nx == 0 || ny == 0 || m_iExtX == 0 || m_iExtY == 0)
        return;

    // Cells one device pixel larger than their pitch close the gaps between neighbours.
    const int u = m_iExtX * dx / 10000 / nx + 1;
    const int m = m_iExtY * dy / 10000 / ny + 1;
    int left = 0;
    int v = 10000 / m_iExtX + 1;
    if (m_fStepX > 0) {
        left = m_iPlotX1 + (column - plat::ToIntChecked(m_fXMin / m_fCellSize)) * dx / nx;
    } else {
        left = m_iPlotX2 - (column - plat::ToIntChecked(-m_fXMax / m_fCellSize)) * dx / nx;
        v = -v;
    }
    int top = 0;
    int w = 10000 / m_iExtY + 1;
    if (m_fStepY > 0) {
        top = m_iPlotY2 - (row - plat::ToIntChecked(m_fYMin / m_fCellSize)) * dy / ny;
        w = -w;
    } else {
        top = m_iPlotY1 + (row - plat::ToIntChecked(-m_fYMax / m_fCellSize)) * dy / ny;
    }

    // A colour-scale range of no width, or a value that is no number, keeps the last colour.
    const float zSpan = m_fZMax - m_fZMin;
    if (zSpan != 0.0f && std::isfinite(value)) {
        // Steps far outside the scale are held at a million, which keeps the schemes'
        // integer arithmetic in range.
        const float ramp = std::clamp((value - m_fZMin) / zSpan * kRampSteps, -1e6f, 1e6f);
        if (!std::isnan(ramp))
            SetRampColor(plat::ToIntChecked(ramp));
    }
    SelectCellBrush(dc);
    m_rcMark = { left, top, left + u * v, top + m * w };
    dc.FillRect(m_rcMark, m_pBrushData.Get());
}
