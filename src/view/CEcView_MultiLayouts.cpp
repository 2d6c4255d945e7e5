// The layouts that draw more than the present data in one graph: the overlay of further data
// files in the same axes, the parallel panels (the present data and each file in a cell of its
// own), the technique two-panel graph and the all-channels panels. The overlay and parallel
// layouts load each listed file into the document's data block and display arrays while they
// draw and give the present data back at their end.
#include "datafile/filelists.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"
#include "view/CEcView.h"
#include "view/PaintCache.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <vector>

namespace {

// The float value widened to double lies just under 0.95, so a height of 1000 truncates to 949
// where a plain double 0.95 would give 950. Changing the type moves plots by a device unit.
const double kHeaderShare = static_cast<double>(0.95f);
const double kSideShare = static_cast<double>(0.8f);
// With the present data this makes 100 panels, the largest count SetPanelGrid accepts.
constexpr int kMaxParallelFiles = 99;

// Drops the fraction toward zero; a value that does not fit an int becomes 0.
int Trunc(double v)
{
    return plat::ToIntChecked(v, 0);
}

// What the overlay and parallel layouts change of an X-Y plot while its files are loaded: the
// data block, the raw point count and the table's points in the display arrays.
class XYPlotKeeper
{
public:
    // Must be built before the layout touches the window or loads a file, because it copies the
    // state as it stands at that moment. Without X-Y mode nothing is copied and Restore relies on
    // the setup block instead.
    explicit XYPlotKeeper(CEcDoc& doc)
        : m_doc(doc)
        , m_active(doc.m_iXYPlotMode != 0)
    {
        if (!m_active)
            return;
        m_data = doc.m_data;
        m_rawPoints = doc.m_setup.m_iPointCount;
        // The point count is held within the display arrays' length, so a negative or oversized
        // count cannot make the copies below read outside them.
        const int n = std::clamp(doc.m_data.m_iPointCount, 0, doc.GetDataLength());
        m_x.assign(doc.m_pDispX, doc.m_pDispX + n);
        m_y.assign(doc.m_pDispY, doc.m_pDispY + n);
    }
    bool Active() const { return m_active; }
    /// The present data back: the X-Y plot as it was, or the data block from the setup block.
    void Restore()
    {
        // Outside X-Y mode the setup block still describes the present data, so the data block is
        // rebuilt from it. With no points in the setup block the data block is left as it is.
        if (!m_active) {
            if (m_doc.m_setup.m_iPointCount > 0)
                m_doc.CopySetupToData();
            return;
        }
        m_doc.m_data = m_data;
        m_doc.m_setup.m_iPointCount = m_rawPoints;
        std::copy(m_x.begin(), m_x.end(), m_doc.m_pDispX);
        std::copy(m_y.begin(), m_y.end(), m_doc.m_pDispY);
    }

private:
    // Held by reference, so the document must outlive the keeper.
    CEcDoc& m_doc;
    // Fixed at construction, so Restore takes the same branch even if the document's mode changes
    // while files are loaded.
    bool m_active;
    CParamBlock m_data;
    int m_rawPoints = 0;
    std::vector<float> m_x;
    std::vector<float> m_y;
};

// Widens a block's displayed y range to take in a second range.
void TakeInRange(CParamBlock& b, float yMin, float yMax)
{
    b.m_fYMin = std::min(b.m_fYMin, yMin);
    b.m_fYMax = std::max(b.m_fYMax, yMax);
}

// The axes over the data-block range of points first..end, which the engine rounds; a second
// range of as many points from more (when not negative) is taken in as well.
void DrawAxesOverWindow(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int first, int end, int more = -1)
{
    const CParamBlock& d = doc.m_data;
    // Each ComputeOverlayYRange call overwrites the data block's y range. The second range is
    // therefore computed first and set aside, then merged after the main one: 1 to 5 and 2 to 7
    // give axes over 1 to 7. The reference d sees these changes because it names the same block.
    if (more >= 0) {
        doc.ComputeOverlayYRange(more, more + end - first);
        const float yMin = d.m_fYMin;
        const float yMax = d.m_fYMax;
        doc.ComputeOverlayYRange(first, end);
        TakeInRange(doc.m_data, yMin, yMax);
    } else {
        doc.ComputeOverlayYRange(first, end);
    }
    g.m_fXMin = d.m_fXMin;
    g.m_fXMax = d.m_fXMax;
    g.m_fYMin = d.m_fYMin;
    g.m_fYMax = d.m_fYMax;
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
}

} // namespace

// Places the plot of one cell in device units; col counts from 0 and row from 1. The origin is the
// plot's lower left corner. With a device height of 1000, no header, two rows and a y scale of
// 0.75, a cell is 500 high and its margin is 62, so the origins lie at 438 for row 1 and 938 for
// row 2.
void CEcView::CellGeometry(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g, int col, int row)
{
    const double width = m_iDevWidth;
    double height = m_iDevHeight;
    // The header's strip is taken off the height before it is split into rows, while the origin is
    // still measured from the full device height, so the free strip stays at the top.
    if (HeaderShown(doc))
        height = Trunc(height * kHeaderShare);
    // A grid that was never set counts as one cell, which keeps the divisions below from dividing
    // by zero.
    const int cols = std::max(m_iPanelCols, 1);
    const int rows = std::max(m_iPanelRows, 1);
    const double w = width / cols;
    const double h = height / rows;
    const double xs = g_fXScale;
    const double ys = g_fYScale;
    m_iPlotOrgX = Trunc(w * col) + Trunc(w * (1.0 - xs) / 2.0);
    m_iPlotOrgY = m_iDevHeight - Trunc(h * (1.0 - ys) / 2.0) - Trunc(h * (rows - row));
    m_iPlotExtX = Trunc(w * xs);
    m_iPlotExtY = Trunc(h * ys * kHeaderShare);
    SetPlotViewport(dc, g);
}

// Fills the grid row by row: with three columns, column 2 of row 1 is followed by column 0 of row
// 2.
void CEcView::NextCell(int& col, int& row) const
{
    if (++col >= std::max(m_iPanelCols, 1)) {
        col = 0;
        ++row;
    }
}

// Draws the present data with its axes first, then loads each file in turn and walks its curve
// over those same axes. Loading replaces the document's data block and display arrays, so the
// header, parameters and results are drawn only after the keeper has given the present data back.
void CEcView::DrawOverlayLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    using namespace viewfields;
    SetCursor(doc.m_hCursorWait);
    SingleGraphGeometry(dc, doc, g);
    // Taken before the window end is changed just below, so Restore undoes that change too.
    XYPlotKeeper keeper(doc);
    if (keeper.Active())
        doc.m_data.m_iWindowLast = PlotPoints(doc);
    else
        doc.PrepareDisplayData();
    // The display arrays have been or are about to be refilled, so points cached from an earlier
    // paint must not be reused.
    m_paintCache->DataMayChange();
    const int len = doc.GetDataLength();
    // The two clamps keep 0 <= first <= end <= len. A window of 1200 to 1500 over arrays of 1000
    // becomes 1000 to 1000, an empty walk.
    const int first = std::clamp(WindowFirst(doc), 0, len);
    const int end = std::clamp(WindowEnd(doc), first, len);
    doc.ComputeYRange(first, end);
    DrawAxesWithZoom(dc, doc, g);
    WalkLayoutCurve(dc, doc, g, first, end, m_iStep, StickMode(doc));
    SetCursor(doc.m_hCursorArrow);

    const int files = std::max(doc.m_iFileCount, 0);
    for (int p = 0; p < files; ++p) {
        SetCursor(doc.m_hCursorWait);
        // A file that does not load gets no curve, but its turn still counts, so the styles of
        // later files keep matching their legends.
        if (doc.LoadOverlayFile()) {
            doc.AddCurrentFileToOverlay();
            // Styles run 1 to 9 and then wrap to 0: the tenth file (p = 9) shares index 0 with the
            // present data's legend line.
            const int k = (p + 1) % 10;
            const int step = DecimationStep(doc.m_iCurveInterval[k]);
            CurveStart(dc, g, k);
            // In X-Y mode the window of the present plot means nothing for the loaded file, so all
            // of its points are shown.
            if (keeper.Active()) {
                doc.m_data.m_iWindowFirst = 0;
                doc.m_data.m_iWindowLast = doc.m_setup.m_iPointCount;
            }
            const int a = std::clamp(WindowFirst(doc), 0, len);
            const int b = std::clamp(WindowEnd(doc), a, len);
            WalkLayoutCurve(dc, doc, g, a, b, step, false);
        }
        SetCursor(doc.m_hCursorArrow);
    }
    keeper.Restore();

    DrawHeaderAbove(dc, doc);
    if (m_bShowParam)
        DrawParameterBlock(dc);
    if (m_bShowResult)
        DrawResultsIfEnabled(dc);
    if (g_iShowInsertText && doc.m_iInsTextCount > 0)
        DrawInsertedTexts(dc);
    // The list is set back to its first name, because the legends take the names from it once
    // more.
    doc.m_strFileList = doc.m_strFileListShown;
    if (m_bShowResult)
        DrawOverlayLegends(dc, doc, g, files);
    if (m_bPrinting)
        DrawPrintFooter(dc);
    // Taking names for the legends used the list again, so it is reset for the next paint.
    doc.m_strFileList = doc.m_strFileListShown;
}

// Writes the title and the file names under each other in the parameter column. The style index of
// each name follows the same (p + 1) % 10 rule as the curves, so both must change together.
void CEcView::DrawOverlayLegends(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int files)
{
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetFont(m_fontResults);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
    dc.SetViewportOrg(m_iParamOrgX, m_iParamOrgY);
    // The negative extent makes y grow upward from the origin, over a column of 10000 by 10000
    // units.
    dc.SetViewportExt(m_iParamExtX, -m_iParamExtY);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    DrawLegendLine(dc, g, 0, doc.m_strTitle, true);
    for (int p = 0; p < files; ++p) {
        // A column without room for another line ends the legends; the files were drawn.
        if (1.5 * m_iLineHeight > 9500.0 - m_iLineHeight * static_cast<double>(m_fLineIndex))
            break;
        doc.TakeNextFileName();
        doc.m_strCurrentFile = filelists::FileNameOf(doc.m_strCurrentFile);
        DrawLegendLine(dc, g, (p + 1) % 10, doc.m_strCurrentFile, true);
    }
}

// Gives the present data the first cell and each listed file the next one, each with axes of its
// own. All cells share one drawing object, so whatever a cell depends on has to be set again
// before its curve is walked.
void CEcView::DrawParallelLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    using namespace viewfields;
    SetCursor(doc.m_hCursorWait);
    const int files = std::clamp(doc.m_iFileCount, 0, kMaxParallelFiles);
    // The limited count is written back, so the document itself keeps at most 99 files after this.
    doc.m_iFileCount = files;
    // One panel more than there are files, for the present data: 5 files need 6 panels, which
    // gives 2 rows of 3.
    SetPanelGrid(files + 1);
    int col = 0;
    int row = 1;
    CellGeometry(dc, doc, g, col, row);
    XYPlotKeeper keeper(doc);
    if (keeper.Active())
        doc.m_data.m_iWindowLast = PlotPoints(doc);
    else
        doc.PrepareDisplayData();
    m_paintCache->DataMayChange();
    const int len = doc.GetDataLength();
    const int first = std::clamp(WindowFirst(doc), 0, len);
    const int end = std::clamp(WindowEnd(doc), first, len);
    doc.ComputeYRange(first, end);
    // The present data's ranges come from the setup block, while the files' cells take theirs from
    // the data block in DrawCellAxes.
    const CParamBlock& s = doc.m_setup;
    g.m_fXMin = s.m_fXMin;
    g.m_fXMax = s.m_fXMax;
    g.m_fYMin = s.m_fYMin;
    g.m_fYMax = s.m_fYMax;
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    DrawCellTitle(dc, doc.m_strTitle);
    WalkLayoutCurve(dc, doc, g, first, end, m_iStep, StickMode(doc));
    SetCursor(doc.m_hCursorArrow);

    for (int p = 0; p < files; ++p) {
        SetCursor(doc.m_hCursorWait);
        // The cell advances before the load, so a file that fails leaves its cell empty and the
        // later files keep their places.
        NextCell(col, row);
        CellGeometry(dc, doc, g, col, row);
        if (doc.LoadOverlayFile()) {
            doc.AddCurrentFileToParallel();
            // Lifts the pen, or the curve would start with a line from the last point of the cell
            // before.
            g.m_bPenUp = 1;
            const CParamBlock& d = doc.m_data;
            const bool fourier = d.m_iProcFourier != 0;
            g.m_bFourier = fourier ? 1 : 0;
            g.m_bCurrentDensity = d.m_iCurrentDensity;
            g.m_iFtXScale = d.m_iHeader39;
            g.m_iFtYScale = d.m_iHeader40;
            g.m_iFtYExpr = d.m_iHeader41;
            ApplyStyle(dc, g, 0);
            // ApplyStyle has already set up the pen and marker, so after a Fourier file's
            // overrides both have to be selected again to take effect.
            if (fourier) {
                g.m_iMarker = 0;
                g.m_iLineWidth = 1;
                g.UpdateDataPen(dc);
                g.SelectMarker(dc);
            }
            // The X-Y plot uses the user's axis texts in every file's cell; otherwise the file's
            // own options decide.
            g.m_bUserXTitle = keeper.Active() ? 1 : d.m_iOption6;
            g.m_bUserYTitle = keeper.Active() ? 1 : d.m_iOption7;
            if (keeper.Active()) {
                doc.m_data.m_iWindowFirst = 0;
                doc.m_data.m_iWindowLast = doc.m_setup.m_iPointCount;
            }
            const int a = std::clamp(WindowFirst(doc), 0, len);
            const int b = std::clamp(WindowEnd(doc), a, len);
            DrawCellAxes(dc, doc, g, a, b);
            doc.m_strCurrentFile = filelists::FileNameOf(doc.m_strCurrentFile);
            DrawCellTitle(dc, doc.m_strCurrentFile);
            const bool stick = fourier || (d.m_iTechnique == tech::FTACV && d.m_iPlotData == 11);
            WalkLayoutCurve(dc, doc, g, a, b, m_iStep, stick);
        }
        SetCursor(doc.m_hCursorArrow);
    }
    // Must come before the page header, which prints the data block's header text and would
    // otherwise show that of the last file loaded.
    keeper.Restore();
    DrawPageHeader(dc, doc);
    doc.m_strFileList = doc.m_strFileListShown;
}

// Expects the cell's viewport, data block and display arrays to be in place. The texts and flags
// are copied before SetAxisTitles, and the x direction is settled before the axes are drawn.
void CEcView::DrawCellAxes(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int first, int end)
{
    const CParamBlock& d = doc.m_data;
    g.m_strUserXTitle = d.m_strText5;
    g.m_strUserXUnit = d.m_strText6;
    g.m_strUserYTitle = d.m_strText7;
    g.m_strUserYUnit = d.m_strText8;
    g.m_iTechnique = d.m_iTechnique;
    g.m_iDspData = d.m_iPlotData;
    g.m_bVoltageData = d.m_iAux;
    g.m_bQcmFreqData = d.m_iQcmFreq;
    g.SetAxisTitles();
    g.m_bXReverse = IsXAxisReversed(doc);
    DrawAxesOverWindow(dc, doc, g, first, end);
}

void CEcView::DrawCellTitle(plat::DrawContext& dc, const std::string& title, int above)
{
    // The font is selected even when headers are off, so the device context is left with the
    // header font either way.
    dc.SetFont(m_fontHeader);
    if (!m_bShowHeader)
        return;
    dc.SetTextColor(viewfields::HeaderColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    // The offset is added at the plot's upper end, so a larger value lifts the title further above
    // the cell.
    dc.TextOut(5755, m_iPlotY2 + above, title);
}

// Switches the viewport to the whole page and leaves it so; anything drawn in a plot afterwards
// must set its viewport again. The text comes from the data block, so callers restore the present
// data first.
void CEcView::DrawPageHeader(plat::DrawContext& dc, const CEcDoc& doc)
{
    dc.SetFont(m_fontHeader);
    if (!HeaderShown(doc))
        return;
    dc.SetViewportOrg(0, m_iDevHeight);
    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    dc.SetTextColor(viewfields::HeaderColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.TextOut(5000, m_iPlotY2 + 500, doc.m_data.m_strHeader);
}

// On entry the plot extents hold the whole area to share out; they are read into w and h and then
// overwritten for each panel. The upper panel shows the first block of points and the lower one
// the block that follows it in the same display arrays.
void CEcView::DrawTwoPanelLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    using namespace viewfields;
    int w = m_iPlotExtX;
    int h = m_iPlotExtY;
    if (HeaderShown(doc))
        h = Trunc(h * kHeaderShare);
    if (SideTextShown())
        w = Trunc(w * kSideShare);
    const double xs = g_fXScale;
    const double ys = g_fYScale;

    // The upper panel: the first quantity.
    m_iPlotOrgX = Trunc(w * (1.0 - xs) / 2.0);
    // For a device and area height of 800, no header and a y scale of 0.75, the margin is 50 and
    // each half 400: the upper origin is at 350 and the lower one at 750.
    m_iPlotOrgY = m_iDevHeight - Trunc(h * (1.0 - ys) / 4.0) - Trunc(h / 2.0);
    m_iPlotExtX = Trunc(w * xs);
    m_iPlotExtY = Trunc(h / 2.0 * ys * kHeaderShare);
    // Kept apart because the lower panel reuses the plot origin and extent.
    m_iUpperOrgY = m_iPlotOrgY;
    m_iUpperExtY = m_iPlotExtY;
    SetPlotViewport(dc, g);
    g.m_iPanel = 3;
    // A file that Print Multiple Files prints is presented already, in place, and is no present
    // data to present again: its own point count places its second block, its ranges are drawn
    // from the data block, and the print command gives the present data back after its loop.
    const bool printed = doc.m_iPrintingMultiple != 0;
    if (!printed)
        doc.PrepareDisplayData();
    m_paintCache->DataMayChange();
    const int len = doc.GetDataLength();
    // The length of one block, and so the offset from a point in the upper panel to its partner in
    // the lower one.
    const int m = doc.ShownSetup().m_iPointCount;
    CParamBlock& ranges = doc.ShownRanges();
    const int first = std::clamp(WindowFirst(doc), 0, len);
    int end = std::clamp(WindowEnd(doc), first, len);
    // An impedance spectrum with its fitted or simulated spectrum holds four blocks: magnitude
    // and phase of the data, then those of the companion. Each panel shows its quantity of both.
    const int t = DataTechnique(doc);
    // With m = 100 the data fill points 0 to 199 and the companion 200 to 399, so the arrays must
    // hold at least 400. The product is formed in 64 bits, as 4 * m could overflow an int.
    const bool companion = t == tech::IMP && m > 0 && end > m && 4LL * m <= len;
    if (companion) {
        // The window reaches past the first block here; cutting it at m keeps each walk inside its
        // own block.
        end = std::min(end, m);
        // The range of the companion is saved first, because the next ComputeYRange call
        // overwrites the same block that ranges refers to.
        doc.ComputeYRange(2 * m + first, 2 * m + end);
        const float yMin = ranges.m_fYMin;
        const float yMax = ranges.m_fYMax;
        doc.ComputeYRange(first, end);
        TakeInRange(ranges, yMin, yMax);
    } else {
        doc.ComputeYRange(first, end);
    }
    const CParamBlock& s = ranges;
    g.m_fXMin = s.m_fXMin;
    g.m_fXMax = s.m_fXMax;
    g.m_fYMin = s.m_fYMin;
    g.m_fYMax = s.m_fYMax;
    const CParamBlock& d = doc.m_data;
    if (t == tech::CV || t == tech::LSV || t == tech::SCV)
        g.m_iDspData = d.m_iDataChannel;
    else if (t == tech::IMP || t == tech::PITT)
        g.m_iDspData = 0;
    else {
        g.m_iDspData = d.m_iPlotData;
        if ((t == tech::CP || t == tech::GCD) && d.m_iPlotData == 11)
            g.m_bSecondChannel = 0;
    }
    // Cleared for the upper panel only; the lower panel sets both again from the data block.
    g.m_bVoltageData = 0;
    g.m_bQcmFreqData = 0;
    g.SetAxisTitles();
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    m_fXMin = g.m_fXMin;
    m_fXMax = g.m_fXMax;
    // The y ranges are kept per panel, while the x range is simply set again by the lower one.
    m_fUpperYMin = g.m_fYMin;
    m_fUpperYMax = g.m_fYMax;
    WalkLayoutCurve(dc, doc, g, first, end, m_iStep, false);
    if (companion) {
        // In the next curve's style; the lower panel then draws its axes again.
        const int axes = g.m_bDrawAxes;
        CurveStart(dc, g, m_iCurveCounter + 1);
        g.m_bPenUp = 1;
        WalkCurve(dc, g, doc.m_pDispX, doc.m_pDispY, 2 * m + first, 2 * m + end, m_iStep, nullptr);
        CurveStart(dc, g, m_iCurveCounter);
        g.m_bDrawAxes = axes;
    }

    // The lower panel: the second block of the data.
    m_iPlotOrgY = m_iDevHeight - Trunc(h * (1.0 - ys) / 4.0);
    m_iPlotExtY = Trunc(h / 2.0 * ys * kHeaderShare);
    m_iLowerOrgY = m_iPlotOrgY;
    m_iLowerExtY = m_iPlotExtY;
    SetPlotViewport(dc, g);
    // The same window moved on by one block: with m = 100, points 10 to 60 become 110 to 160.
    const int first2 = std::clamp(m + first, 0, len);
    const int end2 = std::clamp(m + end, first2, len);
    if (t == tech::CV || t == tech::LSV || t == tech::SCV)
        g.m_iDspData = d.m_iDataChannel;
    else if (t == tech::IMP || t == tech::ECN || t == tech::PITT)
        g.m_iDspData = 1;
    else
        g.m_iDspData = d.m_iPlotData;
    g.m_bVoltageData = d.m_iAux;
    g.m_bSecondChannel = d.m_iSecondChannel;
    g.m_bQcmFreqData = d.m_iQcmFreq;
    g.SetAxisTitles();
    g.m_bXReverse = IsXAxisReversed(doc);
    // The companion's second quantity starts at 3 * m, and its range is merged so both curves fit
    // the lower axes.
    DrawAxesOverWindow(dc, doc, g, first2, end2, companion ? 3 * m + first : -1);
    m_fXMin = g.m_fXMin;
    m_fXMax = g.m_fXMax;
    m_fLowerYMin = g.m_fYMin;
    m_fLowerYMax = g.m_fYMax;
    g.m_bPenUp = 1;
    WalkCurve(dc, g, doc.m_pDispX, doc.m_pDispY, first2, end2, m_iStep, nullptr);
    if (companion) {
        CurveStart(dc, g, m_iCurveCounter + 1);
        g.m_bPenUp = 1;
        WalkCurve(dc, g, doc.m_pDispX, doc.m_pDispY, 3 * m + first, 3 * m + end, m_iStep, nullptr);
        CurveStart(dc, g, m_iCurveCounter);
    }

    // Only undoes the PrepareDisplayData call above, so a file being printed in place keeps its
    // data block.
    if (m > 0 && !printed)
        doc.CopySetupToData();
    // The header centred above both panels, as the other layouts place it.
    m_iPlotOrgY = m_iUpperOrgY;
    DrawPageHeader(dc, doc);
    if (m_bShowParam) {
        // The parameter block is laid out over the whole page, not within the panel drawn last.
        dc.SetViewportOrg(0, m_iDevHeight);
        dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
        m_iParamOrgX = 0;
        m_iParamOrgY = m_iDevHeight;
        m_iParamExtX = m_iDevWidth;
        m_iParamExtY = m_iDevHeight;
        DrawParameterBlock(dc);
    }
    if (t == tech::ECN)
        DrawResults(dc);
}

// Draws a cell for each channel that holds data, reusing one y display array. Channels run in
// ascending order because channel 1 is drawn from the prepared data, which the later ones
// overwrite. PrepareDisplayData refills the array at the next paint.
void CEcView::DrawChannelsLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    using namespace viewfields;
    doc.PrepareDisplayData();
    m_paintCache->DataMayChange();
    int present = 0;
    for (const CChannelStore& c : doc.m_channelStore)
        present += ChannelPresent(c) ? 1 : 0;
    // At least one panel is asked for, since SetPanelGrid ignores 0 and would leave the grid of an
    // earlier layout.
    SetPanelGrid(std::max(present, 1));
    const int len = doc.GetDataLength();
    const int first = std::clamp(WindowFirst(doc), 0, len);
    const int end = std::clamp(WindowEnd(doc), first, len);
    int col = 0;
    int row = 1;
    for (int c = 0; c < 8; ++c) {
        const CChannelStore& store = doc.m_channelStore[c];
        if (!ChannelPresent(store))
            continue;
        SetCursor(doc.m_hCursorWait);
        CellGeometry(dc, doc, g, col, row);
        // Channel 1 shows the present data; the others their own currents over the window.
        if (c > 0)
            for (int i = first; i < end; ++i)
                doc.m_pDispY[i] =
                    static_cast<std::size_t>(i) < store.m_fY.size() ? store.m_fY[static_cast<std::size_t>(i)] : 0.0f;
        const CParamBlock& d = doc.m_data;
        g.m_bCurrentDensity = d.m_iCurrentDensity;
        g.m_iFtXScale = d.m_iHeader39;
        g.m_iFtYScale = d.m_iHeader40;
        g.m_iFtYExpr = d.m_iHeader41;
        ApplyStyle(dc, g, 0);
        DrawCellAxes(dc, doc, g, first, end);
        // The label is the channel's own number, not its cell: if only stores 0 and 2 hold data,
        // two neighbouring cells read CH 1 and CH 3.
        m_szLine = plat::Format("CH %d ", c + 1);
        DrawCellTitle(dc, m_szLine, 1000);
        WalkLayoutCurve(dc, doc, g, first, end, m_iStep, false);
        NextCell(col, row);
    }
    if (m_bPrinting)
        DrawPrintFooter(dc);
    if (doc.m_setup.m_iPointCount > 0)
        doc.CopySetupToData();
    DrawPageHeader(dc, doc);
}

// Used both to count the panels and to draw them, so the grid always matches the cells that are
// filled.
bool CEcView::ChannelPresent(const CChannelStore& store)
{
    return store.m_iCount1 > 0 && !store.m_fY.empty();
}
