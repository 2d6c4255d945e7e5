// CEcView: the data view of a document window. Its draw is the paint of the system: it starts
// pending runs, simulations and fits, sets up the graph engine from the document and draws the
// present data in the document's layout with the header, parameter and result lines beside
// it; it also prints one landscape page and copies its picture to the clipboard.
//
// Methods by topic: CEcView_Object.cpp (members, axis reversal, panel grid, conversions, errors,
// printing hooks), CEcView_Format.cpp (number texts), CEcView_Paint.cpp (decision order, engine
// set-up, end of a graph paint), CEcView_Layouts.cpp (shared layout rules, single graph),
// CEcView_MultiLayouts.cpp (overlay, parallel, technique two-panel and all-channels layouts),
// CEcView_HeaderLines.cpp (header, parameter lines, inserted texts, footer),
// CEcView_TextAxis.cpp (the Insert Text and Axis Options actions),
// CEcView_Print.cpp (one printed page), CEcView_Clipboard.cpp (clipboard copy),
// CEcView_Mouse.cpp (double click, press, wheel), CEcView_Release.cpp (the release: axis drags,
// zoom box, point modifying, baselines), CEcView_Readout.cpp (mouse moves: readouts, cursor lock,
// rubber bands, the image plot's load), CEcView_ReadoutText.cpp (the readout texts),
// CEcView_Keys.cpp (keys, cursors, context menu and its commands).
#pragma once

#include "platform/View.h"
#include "plot3d/CImpPlot3D.h"
#include "plot3d/CVTKpipelineZplot.h"

#include <memory>
#include <string>
#include <vector>

class CDataMath;
class CEcDoc;
struct CChannelStore;
class CGraphDraw;
namespace viewcache {
class PaintCache;
struct PeakTable;
} // namespace viewcache

/// The view's process-wide values.
extern int g_iLastPaintTechnique; ///< setup technique that the last paint of any view saw
extern int g_iLastPaintEditor;    ///< circuit-editor flag that the last paint of any view saw
extern int g_iCircuitEditMode;    ///< copy of the painted document's circuit-editor flag
extern int g_iCopyToClipboard;    ///< Graphics > Copy to Clipboard: the next graph paint copies
extern int g_iShowInsertText;     ///< inserted texts are drawn (Insert Text's show option; 1)
extern int g_iEditorMoveCount;    ///< mouse moves counted while a circuit wire follows the mouse

class CEcView : public plat::View
{
public:
    CEcView();
    ~CEcView() override;

    /// The document of the view's window, or the one given to AttachDocument.
    CEcDoc* GetDocument() const;
    /// Draws a document without a window (ecctl render, tests, benchmarks): GetDocument returns
    /// it while the framework has given the view none. The document's updates do not reach the
    /// view then; a caller draws again until a paint draws the graph.
    void AttachDocument(CEcDoc* doc) { m_pAttachedDoc = doc; }

    // ---- Framework overrides (CEcView_Object.cpp, CEcView_Paint.cpp) ----------------------------
    void OnDraw(plat::DrawContext& dc) override;
    void OnUpdate(plat::View* sender, long hint, void* hintObject) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnRButtonDblClk(unsigned flags, plat::Point point) override;
    void OnRButtonDown(unsigned flags, plat::Point point) override;
    void OnRButtonUp(unsigned flags, plat::Point point) override;

    // ---- Mouse (CEcView_Mouse.cpp, CEcView_Release.cpp, CEcView_Readout.cpp) ------------------
    void OnLButtonDblClk(unsigned flags, plat::Point point) override;
    void OnLButtonDown(unsigned flags, plat::Point point) override;
    void OnLButtonUp(unsigned flags, plat::Point point) override;
    void OnMouseMove(unsigned flags, plat::Point point) override;
    /// Zooms the image and the rotatable impedance plot; always handled (true).
    bool OnMouseWheel(unsigned flags, short delta, plat::Point point) override;
    /// A client point in canvas units of the plot panel, by the viewport the last paint left.
    plat::Point ClientToPlot(plat::Point client) const;
    /// A canvas point of the plot panel in client pixels (the inverse, to the nearest pixel).
    plat::Point PlotToClient(plat::Point canvas) const;
    /// Steps the plot type to the next (forward) or previous one of the technique, as the double
    /// click beside the graph does.
    void StepPlotType(bool forward);
    /// The display index nearest canvas x, as Data Point Modifying picks the point to move.
    int PickModifyPoint(int x) const;
    /// Subtracts the baseline through the marked points from the display window: sloped 1 its
    /// slope, 0 the level of its first point.
    void CorrectBaseline(int sloped);
    /// Hands the document's scanning-probe image and its display settings to the image plot.
    void LoadSecmImage();
    /// Fills the rotatable impedance plot's series from the present data; false without usable data.
    bool LoadImpPlot3DData();
    /// The readout of a pointer at data (x, y) in panel 0 (one graph), 1 (upper) or 2 (lower),
    /// f the frequency of a locked point; empty where the technique and plot type define none.
    std::string ReadoutText(const CEcDoc& doc, int panel, float x, float y, float f);

    // ---- Keys, cursor and context menu (CEcView_Keys.cpp) ------------------------------------
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    bool OnSetCursor() override;
    void OnContextMenu(plat::Point screenPoint) override;
    int IsContextMenuBlocked() const;
    /// A screen point in canvas units of the plot panel.
    plat::Point ScreenToCanvas(plat::Point screen) const;
    /// Whether a canvas point lies in an axis zone; sets m_bOverXAxis and m_bOverYAxis.
    int HitAxisZone(plat::Point canvas);
    void OnContextHelp();
    void OnAxisOptions();
    void OnRescaleAxis();
    void OnInsertText();
    void OnExitCursorLock();

    // ---- Printing (CEcView_Object.cpp, CEcView_Print.cpp) -----------------------------------
    /// One page, no dialog: the printing flag is set; returns 1.
    int OnPreparePrinting();
    /// Measures the page: aspect and landscape from its size in millimetres.
    void OnBeginPrinting(plat::DrawContext& dc);
    void OnEndPrinting();
    /// The framework's print loop for one page on a printer context: prepare, begin, draw,
    /// end. Returns m_iPrintAccepted (0 when a portrait page was refused).
    int PrintOnePage(plat::DrawContext& dc);
    /// The printed page on a printer context: as many passes of PrintOnePage as a first paint
    /// needs to draw the graph. 0 when the page was refused.
    int DrawPrintedPage(plat::DrawContext& dc);
    /// File > Print (57607): the document as it stands on one page of a document of the printer
    /// in use; the document's m_iPrintAccepted says whether it was printed.
    void OnFilePrint();
    /// The box of a printout that could not be made, with the printer's reason when it knows one.
    static void ShowPrintoutFailure();
    /// File > Print Preview (57609): the page as File > Print would print it, shown by the
    /// printer in use until it is closed (it may be printed from there); then the main frame
    /// shows the toolbars that fit again.
    void OnFilePrintPreview();

    // ---- Services for the other view topics (CEcView_Object.cpp) ----------------------------
    int IsZplotShown() const { return m_zplot.m_iAlive; }
    /// Whether the X or Y axis of the present data is drawn reversed (0 or 1).
    static int IsXAxisReversed(const CEcDoc& doc);
    static int IsYAxisReversed(const CEcDoc& doc);
    /// The view's error codes, named for what they report.
    enum ViewError : int {
        kViewErrPrintOrientation = 1, ///< the print orientation should be landscape
        kViewErrNoReverseStep = 2,
        kViewErrSelectionAcrossZero = 3, ///< a selection must lie on one side of y = 0
        kViewErrNoAxisOperation = 4,     ///< no axis operation for the range selected
    };
    /// The view's error box: codes 1..4 have texts, any other code an empty box.
    static void ShowViewError(int code);
    static std::string ViewErrorText(int code);
    /// Rows and columns of the panel grid for 1..100 panels; other counts change nothing.
    void SetPanelGrid(int panels);
    /// Bitmap resource shown beside a context-menu command, 0 for commands without one.
    static int GetMenuCommandBitmap(int command);
    /// The message of a text beyond the document's 50 inserted texts, which is refused.
    static const char* const kTooManyTexts;
    /// Insert Text at a canvas point: the text there (within 200 units, of the plot type on
    /// display) is edited, or a new one is written; an emptied text is deleted.
    void InsertTextAt(int x, int y);
    /// Axis Options of axis 1 (X) or 2 (Y); other values do nothing.
    void EditAxisOptions(int axis);
    float DeviceToDataX(int x) const;
    float DeviceToDataY(int y) const;
    int DataToDeviceX(float x) const;
    int DataToDeviceY(float y) const;

    // ---- Number texts (CEcView_Format.cpp); each returns m_szNumber -------------------------
    const std::string& FormatExponent(float value, int digits);
    const std::string& FormatValue(float x);
    const std::string& FormatFixed(float x, int decimals);

    // ---- Paint (CEcView_Paint.cpp) -----------------------------------------------------------
    /// Decimation step of a plot-interval code 1..17 (step 1 for any other code).
    static int DecimationStep(int code);
    /// The step after thinning a window of span points of the setup technique (never smaller).
    static int ThinnedStep(const CEcDoc& doc, int step, int span);

    // ---- Layouts (CEcView_Layouts.cpp) -------------------------------------------------------
    /// Indices the point walk plots over first .. end-1 with step s (s >= 1).
    template <class F>
    static void WalkPoints(int first, int end, int step, F&& plot)
    {
        if (step < 1)
            step = 1;
        for (int i = first; i < end;) {
            plot(i);
            const long long next = static_cast<long long>(i) + step;
            if (next >= end && next < static_cast<long long>(end) + step - 1)
                i = end - 1;
            else if (next >= end)
                break;
            else
                i = static_cast<int>(next);
        }
    }
    /// The bin and the text of the sampling-scheme line (setup technique 38).
    static int SamplingSchemeBin(float sampleInterval, float signalFreq, int recordPoints);

    // ---- Header and parameter lines (CEcView_HeaderLines.cpp) --------------------------------
    void DrawInsertedTexts(plat::DrawContext& dc);
    void DrawParameterBlock(plat::DrawContext& dc);
    void DrawResultsIfEnabled(plat::DrawContext& dc);
    void DrawPrintFooter(plat::DrawContext& dc);
    void OutputLine(plat::DrawContext& dc);
    /// The device width of the widest header and parameter line, measured without drawing.
    int WidestParameterLine(plat::DrawContext& dc);
    void DrawHeaderLines(plat::DrawContext& dc);
    void DrawParameterLines(plat::DrawContext& dc);
    /// The header date line of a run time (year, month, day, hour, minute, second).
    static std::string RunDateText(const int runTime[6]);
    /// The processing-history text of the page footer, empty when nothing was applied.
    static std::string ProcessingHistoryText(const CEcDoc& doc);

    // ---- Results on the graph (CEcView_FitResults.cpp, CEcView_Results.cpp,
    // CEcView_ResultBlocks.cpp, CEcView_ManualResults.cpp) -------------------------------------
    /// A data point in canvas units, clamped to the plot box, as end 0 (first) or another (second)
    /// of the marked line m_iMarkCount (1 or 2; other counts store nothing); a second end
    /// advances m_iMarkCount.
    void DataToDevicePoint(float x, float y, int end);
    /// A data point in canvas units as an end of marked line 2, or (0, 0) outside the plot box.
    void DataToDevicePointInBox(float x, float y, int end);
    /// The visible part of the line m_fLineSlope, m_fLineIntercept between the smallest and the
    /// largest of the x values, as the two ends of the marked line m_iMarkCount.
    void SetFitLineEnds(float x1, float x2, float x3);
    /// The fitted line of an analysis plot and its results in the right-hand column.
    void DrawFitResults(plat::DrawContext& dc);
    /// The results of the present data: peaks and waves, or the technique's own results.
    void DrawResults(plat::DrawContext& dc);
    /// The result of the marked lines for the technique on display; 0 when the marks allow none.
    int ComputeManualResult();
    /// The circle through the three clicked points of impedance data; 0 when they lie on one
    /// line (or two coincide), which has no circle.
    int FitSemicircle();
    /// A text written in the right-hand column: its canvas point and the string.
    struct ColumnText
    {
        plat::Point at;
        std::string text;
    };
    /// What the last paint wrote in the right-hand column (header, parameter and result lines)
    /// and the manual results written since: for tools and tests.
    std::vector<ColumnText> m_columnTexts;

    // ---- Members, in the system's order ------------------------------------------------------
    float m_fPrintAspect = 1.0f;
    int m_bPrinting = 0;
    int m_bLandscape = 1;
    int m_bCaptured = 0;
    int m_bOverXAxis = 0;
    int m_bOverYAxis = 0;
    int m_bDragging = 0;
    int m_bCrossDrawn = 0;
    int m_bResultShown = 0;
    int m_bShowBaseline = 0;
    int m_bShowHeader = 0;
    int m_bShowAxis = 1;
    int m_bShowParam = 0;
    int m_bShowResult = 0;
    plat::Point m_ptLast;
    plat::Point m_ptMark0From;
    plat::Point m_ptMark0To;
    plat::Point m_ptMark1From;
    plat::Point m_ptMark1To;
    plat::Point m_ptMark2From;
    plat::Point m_ptMark2To;
    int m_iMarkCount = 0;
    int m_iCircleMarks = 0;
    int m_iReadoutLen = 0;
    int m_iLineHeight = 8;
    int m_iFontScale = 25;
    int m_iPanelCols = 0;
    int m_iPanelRows = 0;
    int m_iDevWidth = 600;
    int m_iDevHeight = 400;
    int m_iPlotOrgX = 2000;
    int m_iPlotOrgY = 2000;
    int m_iUpperOrgY = 2000;
    int m_iLowerOrgY = 2000;
    int m_iPlotExtX = 7500;
    int m_iPlotExtY = 7500;
    int m_iUpperExtY = 7500;
    int m_iLowerExtY = 7500;
    int m_iParamOrgX = 2000;
    int m_iParamOrgY = 2000;
    int m_iParamExtX = 7500;
    int m_iParamExtY = 7500;
    int m_iPlotX1 = 2000;
    int m_iPlotX2 = 9500;
    int m_iPlotY1 = 2000;
    int m_iPlotY2 = 9500;
    int m_iAxisDragX = 0;
    int m_iAxisDragY = 0;
    int m_iPickedIndex = 0;
    int m_iLockSkip = 0;
    float m_fMarkX1 = 0.0f;
    float m_fMarkX2 = 0.0f;
    float m_fMarkY1 = 0.0f;
    float m_fMarkY2 = 0.0f;
    float m_fCircleX0 = 0.0f;
    float m_fCircleY0 = 0.0f;
    float m_fCircleR = 0.0f;
    float m_fCircleXLeft = 0.0f;
    float m_fCircleXRight = 0.0f;
    float m_fCircleYMax = 0.0f;
    float m_fLineIndex = 0.0f;
    /// OutputLine measures instead of drawing, keeping the widest line (device pixels).
    int m_iMeasuringLines = 0;
    int m_iWidestLine = 0;
    float m_fXMin = -0.1f;
    float m_fXMax = 0.1f;
    float m_fYMin = -1e-6f;
    float m_fYMax = 1e-6f;
    /// The range the last single or overlay paint was given and the rounded range it drew from
    /// it (x low, x high, y low, y high; m_iRangeKept once there is one): a zoomed paint draws an
    /// axis whose ends in the four values above are still the drawn ones from the range that gave
    /// them, so that a zoom keeps its axes however often it is painted.
    float m_fRangeGiven[4] = {};
    float m_fRangeDrawn[4] = {};
    int m_iRangeKept = 0;
    float m_fUpperYMin = -1e-6f;
    float m_fUpperYMax = 1e-6f;
    float m_fLowerYMin = -1e-6f;
    float m_fLowerYMax = 1e-6f;
    float m_fClientAspect = 1.0f;
    float m_fLineSlope = 0.0f;
    float m_fLineIntercept = 0.0f;
    float m_fLineCorrelation = 0.0f;
    float m_fPeakE = 0.0f;
    float m_fPeakHalfE = 0.0f;
    float m_fPeakHalfWidth = 0.0f;
    float m_fPeakI = 0.0f;
    float m_fPeakArea = 0.0f;
    std::string m_szLine = " "; ///< UTF-8; lines are not limited to the system's 100 characters
    std::string m_szNumber;
    std::string m_szInfoLine;
    CVTKpipelineZplot m_zplot;
    int m_bOverRotPlot = 0;
    int m_bInPlotBox = 0;
    plat::Point m_ptContextMenu;
    int m_iContextDefault = 0;
    CImpPlot3D m_impPlot3D;
    /// The cursor readout on the screen (empty once it is wiped), for tools and tests.
    std::string m_strReadout;

    /// 1 after a paint accepted its output, 0 when it refused a portrait printer page (Print
    /// Multiple Files stops on it).
    int m_iPrintAccepted = 1;
    /// The last paint drew the graph (it did not end early or hand its work over).
    int m_iGraphDrawn = 0;
    /// Line curves of this many points or more are drawn by their envelope (WalkCurve).
    int m_iEnvelopeFrom = 4096;
    /// A segment rule of a point walk: the next index from `from` on where it acts (INT_MAX
    /// for none), and what it does there before the point is plotted.
    class WalkRule
    {
    public:
        virtual ~WalkRule() = default;
        virtual int Next(int from) = 0;
        virtual void Apply(int i) = 0;
    };
    /// Print Multiple Files prints: the file line shows m_strPrintTitle instead of the title.
    int m_iPrintingMultiple = 0;
    std::string m_strPrintTitle;

protected:
    const plat::CommandMap& GetCommandMap() const override;

private:
    // Paint (CEcView_Paint.cpp).
    void GraphPaint(plat::DrawContext& dc, CEcDoc& doc);
    /// Engine fields from the document and the settings (set-up step 5).
    void SetUpEngine(CGraphDraw& g, const CEcDoc& doc) const;
    void EndGraphPaint(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void SendToMainFrame(int command);

    // Layouts (CEcView_Layouts.cpp).
    void DrawLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void DrawSingleLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    // The multi-graph layouts (CEcView_MultiLayouts.cpp).
    void DrawOverlayLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void DrawParallelLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void DrawTwoPanelLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void DrawChannelsLayout(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    /// The viewport of the panel grid's cell in column col (0 left) and row row (1 top).
    void CellGeometry(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g, int col, int row);
    /// The next cell: left to right, then top to bottom.
    void NextCell(int& col, int& row) const;
    /// The overlay's legend column: the present data's title, then each listed file's name.
    void DrawOverlayLegends(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int files);
    /// A panel's axes for the data block's data over [first, end): titles, ranges, axes.
    void DrawCellAxes(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int first, int end);
    /// A panel's title centred above its plot box (shown with the header).
    void DrawCellTitle(plat::DrawContext& dc, const std::string& title, int above = 750);
    /// The header centred above the whole output.
    void DrawPageHeader(plat::DrawContext& dc, const CEcDoc& doc);
    /// A channel of the all-channels layout has data to draw.
    static bool ChannelPresent(const CChannelStore& store);
    /// The point walk of the layouts beside the single one over [first, end) with step: the pen
    /// lifts where a block or a segment starts, charge-discharge curves switch between the
    /// first two styles; stick plots a vertical line per point.
    void WalkLayoutCurve(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int first, int end, int step, bool stick);
    void SingleGraphGeometry(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g);
    /// Keeps the header and parameter lines inside the output: a plot narrowed by as much as
    /// the widest line needs beyond the column's share.
    void FitSideColumn(plat::DrawContext& dc, const CEcDoc& doc);
    void SetPlotViewport(plat::DrawContext& dc, CGraphDraw& g);
    void DrawAxesWithZoom(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    void ApplyStyle(plat::DrawContext& dc, CGraphDraw& g, int k) const;
    void CurveStart(plat::DrawContext& dc, CGraphDraw& g, int k) const;
    void StickPoint(plat::DrawContext& dc, CGraphDraw& g, float x, float y, int ftYScale) const;
    /// PlotPoint of a curve point, passing over a point of a line curve that lands on the
    /// device pixel of the point before (its line would draw nothing).
    void PlotCurvePoint(plat::DrawContext& dc, CGraphDraw& g, float x, float y);
    /// The point walk over [first, end) with step, each point through PlotCurvePoint after the
    /// rule (may be null). A line curve of m_iEnvelopeFrom points or more goes in as the
    /// envelope of each device pixel column (CurveEnvelope), which draws the same picture.
    void WalkCurve(plat::DrawContext& dc,
                   CGraphDraw& g,
                   const float* x,
                   const float* y,
                   int first,
                   int end,
                   int step,
                   WalkRule* rule);
    void DrawHeaderAbove(plat::DrawContext& dc, const CEcDoc& doc);
    void DrawLegendLine(plat::DrawContext& dc, CGraphDraw& g, int k, const std::string& label, bool withText);
    void DrawSingleLegend(plat::DrawContext& dc, const CEcDoc& doc, CGraphDraw& g);
    void DrawSamplingSchemeLine(plat::DrawContext& dc, const CEcDoc& doc);
    void DrawTafelLines(plat::DrawContext& dc, CEcDoc& doc);
    void DrawFittedCvCurve(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g, int step);
    void StartCvFit(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g);
    bool HeaderShown(const CEcDoc& doc) const;
    bool SideTextShown() const { return m_bShowParam || m_bShowResult; }

    // Mouse (CEcView_Mouse.cpp, CEcView_Release.cpp, CEcView_Readout.cpp).
    /// The plot panel's mapping on a client context (canvas y upwards).
    void SetPlotMapping(plat::DrawContext& dc) const;
    /// Marks drawn inverting every pixel, so that drawing one again removes it: a line, the
    /// rectangle of two corners (from the moving corner round to it) and the crosshair.
    void InvertLine(plat::DrawContext& dc, plat::Point a, plat::Point b) const;
    void InvertBox(plat::DrawContext& dc, plat::Point anchor, plat::Point corner) const;
    void InvertCross(plat::DrawContext& dc, plat::Point centre) const;
    /// The display index nearest data x by the cursor lock's walk over the display window.
    int NearestDisplayPoint(float x) const;
    /// The manual-result branch of the release: the marked line and, once enough are marked,
    /// the result (x, y the release in canvas units, clamped into the plot box).
    void MarkManualResult(plat::DrawContext& dc, int x, int y);
    /// Removes the marked lines on the screen (m_iMarkCount of them).
    void EraseMarkedLines();
    /// The release of an axis drag: the axis rescaled from press to release.
    void RescaleAxisByDrag(bool yAxis, int press, int release);
    void MovePickedPoint(plat::DrawContext& dc, int y);
    void FinishZoomBox(plat::DrawContext& dc, int x, int y);
    void FinishBaseline(plat::DrawContext& dc, int x, int y);
    /// The mouse-move cases of the image plot, the circuit editor and the rotatable impedance
    /// plot; false when the pointer is over an ordinary graph.
    bool MoveOverImagePlot(unsigned flags, plat::Point point);
    bool MoveOverCircuitEditor(plat::Point point);
    bool MoveOverImpPlot(unsigned flags, plat::Point point);
    /// The ordinary graph: readout, axis zones, cursor lock and the rubber bands of a drag.
    void MoveOverGraph(plat::Point point);
    void DragFeedback(plat::DrawContext& dc, plat::Point p);
    /// Whether the document shows the scanning-probe image or the rotatable impedance plot.
    bool ShowsImagePlot(const CEcDoc& doc) const;
    static bool ShowsImpPlot(const CEcDoc& doc);
    /// Any of the four marking modes of the document.
    static bool InMarkingMode(const CEcDoc& doc);

    // Results (CEcView_FitResults.cpp, CEcView_Results.cpp, CEcView_ResultBlocks.cpp).
    /// Writes text at (x, 9500 - line height x m_fLineIndex), records it and moves the line
    /// index on by step.
    void ResultLine(plat::DrawContext& dc, const std::string& text, float step = 1.0f, int x = 8000);
    /// The text colour, alignment and line height of the results font on dc.
    void ResultTextSetUp(plat::DrawContext& dc);
    /// Draws the line m_fLineSlope, m_fLineIntercept between the x values as marked line 1
    /// (inverting), m_iMarkCount kept.
    void DrawFitLine(plat::DrawContext& dc, float x1, float x2, float x3);
    /// The Levich or Koutecky-Levich report (kind 3 or 4).
    void DrawLevichReport(plat::DrawContext& dc, int kind);
    /// The zero-current potential line, the resistance and the correlation of a
    /// polarization-resistance fit over the display points (slope replaced by R).
    void WritePolarizationResistance(plat::DrawContext& dc, int currentDensity);
    // Blocks of DrawResults; the ones returning true end the routine.
    void WriteCorrosionResults(plat::DrawContext& dc);
    void WriteNoiseStatistics(plat::DrawContext& dc);
    bool LinearSweepBlocks(plat::DrawContext& dc, int first, int end);
    void PrepareStepPlot();
    void DrawStepFitLines(plat::DrawContext& dc, CDataMath& math, float slope[2], float intercept[2], float correlation[2]);
    void WriteStepFits(plat::DrawContext& dc, const float slope[2], const float intercept[2], const float correlation[2]);
    void WriteCoulometry(plat::DrawContext& dc);
    void DrawMottSchottkyFit(plat::DrawContext& dc, CDataMath& math);
    void WriteMottSchottky(plat::DrawContext& dc);
    void WriteCvFitParameters(plat::DrawContext& dc);
    /// Peak and wave lines of a search; false once the column is full.
    void WritePeakLines(plat::DrawContext& dc, const viewcache::PeakTable& table);
    /// The manual results' lines (CEcView_ManualResults.cpp): false and a beep when fewer than
    /// 3.5 lines are left.
    bool ManualTextSetUp(plat::DrawContext& dc);
    void DrawSemicircle(plat::DrawContext& dc);
    void ManualSemicirclePoint(plat::DrawContext& dc, int x, int y);

    // Clipboard (CEcView_Clipboard.cpp).
    void CopyViewToClipboard(plat::DrawContext& dc, CEcDoc& doc);

    // Header lines (CEcView_HeaderLines.cpp).
    void Line(plat::DrawContext& dc, const std::string& label, float value);
    void LineFixed(plat::DrawContext& dc, const std::string& label, float value, int decimals);
    void LineText(plat::DrawContext& dc, const std::string& text);
    void DrawCatalogueLine(plat::DrawContext& dc, const CEcDoc& doc, int number, int k = 0);
    void DrawSisecmLines(plat::DrawContext& dc, const CEcDoc& doc);

    // The paint's objects.
    int m_iStep = 1;           ///< decimation step of curve 0 for this paint
    int m_iCurveCounter = 0;   ///< curve counter that picks styles (layouts)
    plat::Point m_ptLastPixel; ///< device pixel of the curve point plotted last
    plat::FontDesc m_fontHeader;
    plat::FontDesc m_fontResults;
    plat::FontDesc m_fontBeforeHeader;
    CEcDoc* m_pAttachedDoc = nullptr;
    /// What a graph paint computed from the data, for the next one (envelopes, ranges, peaks).
    std::unique_ptr<viewcache::PaintCache> m_paintCache;
};
