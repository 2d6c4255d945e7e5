// Mouse moves: the readout of the data under the pointer in the bottom-left corner of the graph,
// the pointer shapes of the axis zones, the plot box and the marking modes, the cursor-lock
// crosshair, the rubber bands of a drag, and the moves handed to the image plot, the circuit
// editor and the rotatable impedance plot. Marks are drawn inverting every pixel, so drawing a
// mark again removes it; the next paint draws the graph without them.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/cursors.h"
#include "platform/keys.h"
#include "plot3d/CSecmImagePlot.h"
#include "sim/circuit/CCircuitEditor.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

int g_iEditorMoveCount = 0;

namespace {

constexpr int kCrossHalfWidth = 100; ///< canvas units to each side of the crosshair's centre

} // namespace

void CEcView::InvertLine(plat::DrawContext& dc, plat::Point a, plat::Point b) const
{
    dc.SetROP2(plat::R2_NOT);
    dc.SetPen({ plat::PS_SOLID, 1, 0 });
    dc.MoveTo(a);
    dc.LineTo(b);
}

void CEcView::InvertBox(plat::DrawContext& dc, plat::Point anchor, plat::Point corner) const
{
    dc.SetROP2(plat::R2_NOT);
    dc.SetPen({ plat::PS_SOLID, 1, 0 });
    dc.MoveTo(corner);
    dc.LineTo(corner.x, anchor.y);
    dc.LineTo(anchor);
    dc.LineTo(anchor.x, corner.y);
    dc.LineTo(corner);
}

void CEcView::InvertCross(plat::DrawContext& dc, plat::Point centre) const
{
    // Upright half-length in proportion to the window, so that the cross looks square.
    const int upright = static_cast<int>(static_cast<float>(kCrossHalfWidth) * m_fClientAspect);
    InvertLine(dc, { centre.x - kCrossHalfWidth, centre.y }, { centre.x + kCrossHalfWidth, centre.y });
    InvertLine(dc, { centre.x, centre.y - upright }, { centre.x, centre.y + upright });
}

void CEcView::OnMouseMove(unsigned flags, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    // A simulation, a CV fit or a circuit fit works inside the paint: the pointer waits.
    if (doc->m_iCvFitRunning || doc->m_iCvSimPending || (g_iCircuitEditMode && g_fitRunning)) {
        SetCursor(plat::kCursorWait);
        return;
    }
    if (MoveOverImagePlot(flags, p) || MoveOverCircuitEditor(p) || MoveOverImpPlot(flags, p))
        return;
    MoveOverGraph(p);
}

bool CEcView::MoveOverImagePlot(unsigned flags, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!ShowsImagePlot(*doc))
        return false;
    CSecmImagePlot& plot = SecmImagePlot();
    m_bOverRotPlot = 0;
    const plat::Point t = plot.ToDevice(p);
    if (flags == plat::MK_LBUTTON) {
        // A drag turns or tilts the image.
        if (plot.m_szFileName != doc->m_strOpenPath) {
            plot.m_rcWindow = GetWindowRect();
            LoadSecmImage();
        }
        if (std::unique_ptr<plat::DrawContext> dc = GetDC())
            plot.RotateView(*dc, t);
        return true;
    }
    const float ux = 16.0f * plot.m_fUnitsPerPixelX;
    const float uy = 16.0f * plot.m_fUnitsPerPixelY;
    plot.m_ptLastDrag = t; // a drag turns the image from here
    m_bOverRotPlot = plot.m_iFrameLeft - ux <= t.x && t.x <= plot.m_iFrameRight + ux && plot.m_iFrameBottom <= t.y
        && t.y <= plot.m_iFrameTop + uy;
    return true;
}

bool CEcView::MoveOverCircuitEditor(plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (doc->m_setup.m_iTechnique != tech::IMP || !doc->m_iCircuitEditorOn)
        return false;
    CCircuitEditor* editor = doc->m_pCircuitEditor.get();
    if (!editor || g_fitRunning || g_fitIdle == 0)
        return true;
    editor->m_redrawPending = 1;
    editor->m_movePoint = p;
    const int hit = editor->m_dragElement == 0 ? editor->HitTest(p) : 0;
    if (editor->m_wireFromRight || editor->m_wireFromLeft)
        ++g_iEditorMoveCount;
    const int action = editor->m_action;
    const bool placing = (action >= 6 && action <= 10) || (action >= 31 && action <= 35);
    // The editor repaints when the pointer reaches an end it does not highlight yet, and every
    // eleventh move while a wire follows the pointer.
    if (!placing && hit > 0 && hit != editor->m_hoverRightEnd + 100 && hit != editor->m_hoverLeftEnd
        && hit != editor->m_wireToRight + 100 && hit != editor->m_wireToLeft) {
        g_iEditorMoveCount = 0;
        doc->UpdateAllViews(nullptr);
        return true;
    }
    if ((editor->m_selectedPoint && editor->m_segmentDrag < 3) || g_iEditorMoveCount > 10) {
        g_iEditorMoveCount = 0;
        doc->UpdateAllViews(nullptr);
    }
    return true;
}

bool CEcView::MoveOverImpPlot(unsigned flags, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (!ShowsImpPlot(*doc) || g_iCircuitEditMode)
        return false;
    m_impPlot3D.m_bRotationChanged = 0;
    m_impPlot3D.m_bRotationChanged2 = 0;
    m_impPlot3D.m_bKeyStepPending = 0;
    const plat::Point t = m_impPlot3D.ToDevice({ p.x + 16, p.y + 16 });
    const float u = 16.0f * m_impPlot3D.m_fUnitsPerPixelX;
    const float v = 16.0f * m_impPlot3D.m_fUnitsPerPixelY;
    m_bOverRotPlot = 2000 - u <= t.x && t.x <= 7000 + u && 1200 <= t.y && t.y <= 10500 + v;
    // A drag turns the plot from where the pointer was when the button went down.
    if (flags != plat::MK_LBUTTON)
        m_impPlot3D.m_ptAnchor = t;
    if (flags == plat::MK_LBUTTON) {
        m_impPlot3D.m_ptDrag = t;
        if (m_impPlot3D.Rotate()) {
            m_impPlot3D.m_bRotationChanged = 1;
            m_impPlot3D.m_bRotationChanged2 = 1;
            doc->UpdateAllViews(nullptr);
        }
    }
    return true;
}

void CEcView::MoveOverGraph(plat::Point point)
{
    CEcDoc* doc = GetDocument();
    if (doc->m_iRunning || !doc->m_iPresentDataPlot) {
        ReleaseCapture();
        m_bCaptured = 0;
        SetCursor(doc->m_hCursorArrow);
        return;
    }
    if (viewfields::PlotPoints(*doc) < 1 || doc->m_iPlotLayout == 2
        || (doc->m_data.m_iHeader48 == 2 && doc->m_setup.m_iSecmMode != 3))
        return;

    float f = 0.0f;
    std::unique_ptr<plat::DrawContext> dc = GetDC();
    dc->SetFont(viewfields::ScaledFont(viewfields::NumericalFont(), m_iFontScale));
    SetPlotMapping(*dc);
    dc->SetTextColor(viewfields::NumericalColor());
    dc->SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const plat::TextMetrics tm = dc->GetTextMetrics();
    m_iLineHeight = 3 * tm.tmExternalLeading + tm.tmHeight;

    // The two-panel layout: the panel under the pointer gives the mapping and the y range. The
    // panels end at the right edge of the plot's viewport (origin plus extent): bounding x by the
    // extent alone would leave a strip as wide as the origin at the right of both panels read
    // with the whole window's mapping and y range, that is with wrong values.
    int panel = 0;
    if (doc->m_iPlotLayout == 3 && m_iPlotOrgX < point.x && point.x < m_iPlotOrgX + m_iPlotExtX) {
        if (m_iUpperOrgY - m_iUpperExtY < point.y && point.y < m_iUpperOrgY) {
            dc->SetViewportOrg(m_iPlotOrgX, m_iUpperOrgY);
            dc->SetViewportExt(m_iPlotExtX, -m_iUpperExtY);
            m_fYMin = m_fUpperYMin;
            m_fYMax = m_fUpperYMax;
            panel = 1;
        }
        if (m_iLowerOrgY - m_iLowerExtY < point.y && point.y < m_iLowerOrgY) {
            dc->SetViewportOrg(m_iPlotOrgX, m_iLowerOrgY);
            dc->SetViewportExt(m_iPlotExtX, -m_iLowerExtY);
            m_fYMin = m_fLowerYMin;
            m_fYMax = m_fLowerYMax;
            panel = 2;
        }
    }
    const plat::Point p = dc->DPtoLP(point);

    // The axis zones are bands beside the box; a marking mode or an image has none.
    const int setupTech = doc->m_setup.m_iTechnique;
    const bool zones = !InMarkingMode(*doc) && setupTech != tech::SECM && setupTech != tech::SPC;
    const bool inYZone = m_iPlotX1 - 500 < p.x && p.x < m_iPlotX1 - 1;
    m_bOverYAxis = inYZone && zones;
    if (m_bOverYAxis)
        SetCursor(doc->m_hCursorSizeNS);
    m_bOverXAxis = m_iPlotY1 - 500 < p.y && p.y < m_iPlotY1 - 1 && !inYZone && zones;
    if (m_bOverXAxis)
        SetCursor(doc->m_hCursorSizeWE);

    m_bInPlotBox = m_iPlotX1 <= p.x && p.x < m_iPlotX2 && m_iPlotY1 <= p.y && p.y < m_iPlotY2;
    if (m_bInPlotBox) {
        const int dataTech = viewfields::DataTechnique(*doc);
        const bool image = (dataTech == tech::SECM || setupTech == tech::SPC) && doc->m_iPlotType > 0;
        if (!image) {
            if (!m_bCaptured) {
                SetCapture();
                m_bCaptured = 1;
            }
            if (!(ShowsImpPlot(*doc) && !g_iCircuitEditMode)) {
                if (InMarkingMode(*doc))
                    SetCursor(doc->m_hCursorUpArrow);
                else if (g_iCursorLock)
                    SetCursor(plat::kCursorNone);
                else
                    SetCursor(doc->m_hCursorCross);
            }
            float x = DeviceToDataX(p.x);
            float y = DeviceToDataY(p.y);
            bool readout = true;
            if ((g_iCursorLock || doc->m_iModifyMode) && !m_bDragging) {
                // The crosshair follows the nearest point from the third move after a paint.
                if (m_iLockSkip < 2) {
                    ++m_iLockSkip;
                    readout = false;
                } else {
                    const int i = NearestDisplayPoint(x);
                    m_ptMark1To = { DataToDeviceX(doc->m_pDispX[i]), DataToDeviceY(doc->m_pDispY[i]) };
                    if (m_bCrossDrawn)
                        InvertCross(*dc, m_ptLast);
                    InvertCross(*dc, m_ptMark1To);
                    m_ptLast = m_ptMark1To;
                    m_bCrossDrawn = 1;
                    if (g_iCursorLock) {
                        x = doc->m_pDispX[i];
                        y = doc->m_pDispY[i];
                        f = doc->m_pRawX[i];
                    }
                }
            }
            if (readout) {
                m_strReadout = ReadoutText(*doc, panel, x, y, f);
                dc->SetROP2(plat::R2_COPYPEN);
                dc->TextOut(100, m_iLineHeight, m_strReadout);
                m_iReadoutLen = std::max(m_iReadoutLen, static_cast<int>(m_strReadout.size()));
            }
        }
    } else {
        if (!m_bDragging && m_bCrossDrawn) {
            InvertCross(*dc, m_ptLast);
            m_bCrossDrawn = 0;
        }
        if (!m_bDragging) {
            ReleaseCapture();
            m_bCaptured = 0;
        }
        if (!m_bOverXAxis && !m_bOverYAxis)
            SetCursor(doc->m_hCursorArrow);
        // The readout is wiped by a rectangle as wide as the longest one written.
        const int right = (m_iReadoutLen - 3) * tm.tmAveCharWidth + 3 * tm.tmMaxCharWidth + 100;
        dc->FillRect({ 100, m_iLineHeight, right, 0 }, plat::SolidBrush(g_crBackground));
        m_iReadoutLen = 0;
        m_strReadout.clear();
    }
    DragFeedback(*dc, p);
}

void CEcView::DragFeedback(plat::DrawContext& dc, plat::Point p)
{
    CEcDoc* doc = GetDocument();
    if (doc->m_iModifyMode && m_bDragging) {
        // The picked point's crosshair moves up or down with the pointer.
        const int i = m_iPickedIndex;
        const int y = DataToDeviceY(doc->m_pDispY[i]) + p.y - m_ptMark0From.y;
        m_ptMark1To = { DataToDeviceX(doc->m_pDispX[i]), std::clamp(y, m_iPlotY1, m_iPlotY2) };
        InvertCross(dc, m_ptLast);
        InvertCross(dc, m_ptMark1To);
        m_ptLast = m_ptMark1To;
    }
    p.x = std::clamp(p.x, m_iPlotX1, m_iPlotX2);
    p.y = std::clamp(p.y, m_iPlotY1, m_iPlotY2);
    if (doc->m_iZoomMode && m_bDragging) {
        InvertBox(dc, m_ptMark0From, m_ptLast);
        m_ptLast = p;
        InvertBox(dc, m_ptMark0From, p);
    }
    if (doc->m_iBaselineMode && m_bDragging) {
        InvertLine(dc, m_ptLast, m_ptMark0From);
        m_ptLast = p;
        InvertLine(dc, p, m_ptMark0From);
    }
    // A Tafel result is marked with one line.
    if (viewfields::DataTechnique(*doc) == tech::TAFEL && m_iMarkCount == 1)
        return;
    if (doc->m_iManualResultsMode && m_bDragging) {
        if (m_iMarkCount == 0 || m_iMarkCount == 1) {
            const plat::Point from = m_iMarkCount == 0 ? m_ptMark0From : m_ptMark1From;
            InvertLine(dc, m_ptLast, from);
            InvertLine(dc, p, from);
        }
        m_ptLast = p;
    }
}

void CEcView::LoadSecmImage()
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    const CParamBlock& s = doc->m_setup;
    const CParamBlock& d = doc->m_data;
    CSecmImagePlot& plot = SecmImagePlot();
    plot.m_bImpedanceImage = doc->m_iPlotType == 9 ? 1 : 0;
    plot.m_bXInvert = doc->m_iXInvert;
    plot.m_bYInvert = doc->m_iYInvert;
    plot.m_bZInvert = doc->m_bZInvert;
    plot.m_iColorOption = doc->m_bImageColor;
    plot.m_iColorBar = doc->m_iImageColorBar;
    plot.m_iGridDensity = doc->m_iImageGridDensity;
    plot.m_iDisplayWord = doc->m_iImageOption;
    const int zData = s.m_iHeader47;
    plot.m_iZData = zData;
    if (zData != 0 && zData != 1)
        return;
    if (plot.m_szFileName == doc->m_strOpenPath)
        return;

    // The grid of the scan. A step of 0 defines none, and the image holds 512 x 512 values:
    // such a scan is refused. A scan of more cells than the plot's 200 per axis is reduced by a
    // whole factor, each cell the mean of its block.
    constexpr int kImageSide = 512;
    const double step = d.m_fIncrDist;
    const double columns = std::fabs(static_cast<double>(d.m_fXDist) / step);
    const double rows = std::fabs(static_cast<double>(d.m_fYDist) / step);
    if (step == 0.0 || !(columns < kImageSide + 1) || !(rows < kImageSide + 1)
        || doc->m_secmImage.size() < static_cast<std::size_t>(kImageSide) * kImageSide)
        return;
    const int nx = static_cast<int>(columns);
    const int ny = static_cast<int>(rows);
    const int kx = (nx + CSecmImagePlot::kGrid - 1) / CSecmImagePlot::kGrid;
    const int ky = (ny + CSecmImagePlot::kGrid - 1) / CSecmImagePlot::kGrid;
    const int cols = kx > 0 ? (nx + kx - 1) / kx : 0;
    const int rowsShown = ky > 0 ? (ny + ky - 1) / ky : 0;

    plot.m_szFileName = doc->m_strOpenPath;
    plot.m_szTitle = m_bShowHeader && !d.m_strHeader.empty() ? d.m_strHeader : std::string();
    plot.m_szXTitle = "X/um";
    plot.m_szYTitle = "Y/um";
    switch (s.m_iSecmMode) {
    case 0:
        plot.m_szZTitle = zData == 0 ? "Current/A" : "Distance/um";
        break;
    case 1:
        plot.m_szZTitle = "Potential/V";
        break;
    case 2:
        plot.m_szZTitle = "Height/um";
        break;
    case 3: {
        static const char* const kImpedanceTitles[] = { "Log Z/Ohm", "Phase/deg", "Z/Ohm", "Z'/Ohm", "Z\"/Ohm" };
        if (d.m_iHeader48 >= 0 && d.m_iHeader48 <= 4)
            plot.m_szZTitle = kImpedanceTitles[d.m_iHeader48];
        break;
    }
    default:
        break;
    }

    plot.m_fGridStep = static_cast<float>(step * std::max(kx, 1));
    plot.m_nx = cols;
    plot.m_ny = rowsShown;
    plot.m_nCells = cols * rowsShown;
    const bool flipX = d.m_fXDist < 0.0f;
    const bool flipY = d.m_fYDist < 0.0f;
    plot.m_iFlipX = flipX ? 1 : 0;
    plot.m_iFlipY = flipY ? 1 : 0;
    plot.m_iFlipXY = d.m_fXDist * d.m_fYDist < 0.0f ? 1 : 0;

    // Positions from 0 by the step, or on a flipped axis from -(count - 1) steps up to 0.
    const auto positions = [&](int axis, int count, int factor, bool flip) {
        const float cellStep = static_cast<float>(step * factor);
        for (int j = 0; j < count; ++j)
            plot.m_fAxisPos[axis][j] = flip ? static_cast<float>(j - count + 1) * cellStep // 0, not -0, last
                                            : static_cast<float>(j) * cellStep;
    };
    positions(0, cols, kx, flipX);
    positions(1, rowsShown, ky, flipY);

    for (int i = 0; i < rowsShown; ++i) {
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0;
            int count = 0;
            for (int ii = i * ky; ii < std::min((i + 1) * ky, ny); ++ii) {
                const int r = flipY ? ny - 1 - ii : ii;
                for (int jj = j * kx; jj < std::min((j + 1) * kx, nx); ++jj) {
                    const int c = flipX ? nx - 1 - jj : jj;
                    sum += doc->m_secmImage[static_cast<std::size_t>(r) * kImageSide + c];
                    ++count;
                }
            }
            plot.Cell(j, i) = count > 0 ? static_cast<float>(sum / count) : 0.0f;
        }
    }
    plot.m_iShownFirst[0] = plot.m_iShownFirst[1] = 0;
    plot.m_iShownCount[0] = cols;
    plot.m_iShownCount[1] = rowsShown;
    plot.m_bShown[0] = plot.m_bShown[1] = 1;
    plot.FindDataRange();
    plot.ComputeColorIndexes();
}
