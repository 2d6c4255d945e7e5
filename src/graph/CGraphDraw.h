// CGraphDraw: the graph drawing engine. One engine is built for one drawing pass on a device
// context that its user owns: it draws background, frame, axes with readable scales, numbers,
// titles, curves, markers and colour cells on a canvas of 10000 x 10000 logical units (y up),
// and is fed one point at a time. It holds no data arrays.
//
// Calling order: fill the settings, SetAxisTitles, CreateGdiObjects, DrawBackground; per plot
// set the plot box and range, DrawXAxis then DrawYAxis (both replace the range by the rounded
// axis ends); per curve set m_crData, m_iMarker, m_iLineWidth and m_bPenUp = 1, UpdateDataPen,
// SelectMarker, PlotPoint for every point; finally DeleteGdiObjects.
#pragma once

#include "doc/FontColor.h"
#include "platform/DrawContext.h"

#include <optional>
#include <string>
#include <vector>

/// Point mode of DrawPointAt: 0 normal, 1 the point only moves the current position, 2 the
/// point is drawn with a thin pen of colour (0, 63, 63). The view sets it for the reference curve.
extern int g_iPointMode;

/// A pen, brush or font of the engine: the record it is made from and whether it holds a
/// handle. Selecting an object without a handle changes nothing on the device context.
template <class Desc>
class CGdiObject
{
public:
    void Create(const Desc& desc)
    {
        m_desc = desc;
        m_bHandle = true;
    }
    void Release() { m_bHandle = false; }
    bool HasHandle() const { return m_bHandle; }
    const Desc& Get() const { return m_desc; }

private:
    Desc m_desc{};
    bool m_bHandle = false;
};

using CGraphPen = CGdiObject<plat::PenDesc>;
using CGraphBrush = CGdiObject<plat::BrushDesc>;
using CGraphFont = CGdiObject<plat::FontDesc>;

/// Selects a font into the device context and returns the font selected before; a font
/// without a handle leaves the context as it is (the current font is returned). Every font
/// selection of the graph code goes through here.
plat::FontDesc SelectFontObject(plat::DrawContext& dc, const CGraphFont& font);

/// A font record of the settings (LogFont) as the drawing layer takes it, for m_lfNumber,
/// m_lfTitle and m_lfText. The engine scales height and width when it creates the fonts.
plat::FontDesc GraphFontDesc(const LogFont& lf);

/// Selects a pen or brush object; returns what was selected before, or nothing (and changes
/// nothing) when the object has no handle.
std::optional<plat::PenDesc> SelectGdiObject(plat::DrawContext& dc, const CGraphPen& pen);
std::optional<plat::BrushDesc> SelectGdiObject(plat::DrawContext& dc, const CGraphBrush& brush);
/// Selects a pen or brush kept from an earlier selection; nothing kept changes nothing.
void RestoreGdiObject(plat::DrawContext& dc, const std::optional<plat::PenDesc>& pen);
void RestoreGdiObject(plat::DrawContext& dc, const std::optional<plat::BrushDesc>& brush);

/// The scale that one axis chose for a range. Values are label units (data value = label
/// value x m_fFactor) unless said otherwise.
struct CAxisScale
{
    float m_fLow = 0.0f;       ///< label value at the lower end
    float m_fHigh = 1.0f;      ///< label value at the upper end
    float m_fMajorStep = 0.1f; ///< between major ticks
    float m_fStep = 0.02f;     ///< between neighbouring ticks (major step / ticks per major)
    int m_iMajors = 10;        ///< major intervals
    int m_iTicksPerMajor = 5;  ///< tick intervals per major interval
    int m_iTicks = 50;         ///< tick intervals over the whole axis
    float m_fFactor = 1.0f;    ///< label factor
    float m_fDataMin = 0.0f;   ///< the rounded lower end in data units
    float m_fDataMax = 1.0f;   ///< the rounded upper end in data units
    int m_iDecimals = 1;       ///< decimals of the numbers
    int m_iEngUnits = 0;       ///< 0 power-of-ten factor, 1 SI prefix
    std::string m_strPrefix;   ///< the SI prefix in engineering mode
    bool m_bFallback = false;  ///< the range could not be scaled as given (flat, not finite)
};

/// One number along an axis: the tick it stands at, its text and whether it is drawn.
struct CAxisLabel
{
    int m_iTick = 0;
    std::string m_strText;
    bool m_bDrawn = true;
};

class CGraphDraw
{
public:
    CGraphDraw();
    ~CGraphDraw();
    CGraphDraw(const CGraphDraw&) = delete;
    CGraphDraw& operator=(const CGraphDraw&) = delete;

    // Canvas and drawing resources.
    /// Creates pens, brushes and fonts, selects the background pen and brush and the number
    /// font; returns the font that was selected before.
    plat::FontDesc CreateGdiObjects(plat::DrawContext& dc);
    /// Reselects what CreateGdiObjects found selected and releases every pen, brush and font.
    void DeleteGdiObjects(plat::DrawContext& dc);
    /// Re-creates the curve pens and brush after m_crData, m_iMarker or m_iLineWidth changed.
    void UpdateDataPen(plat::DrawContext& dc);
    void DrawBackground(plat::DrawContext& dc);
    /// Fills the plot box with the background and redraws its bottom, left and top edges.
    void ClearPlotArea(plat::DrawContext& dc);

    // Axes.
    void SetAxisTitles();
    void DrawXAxis(plat::DrawContext& dc);
    void DrawYAxis(plat::DrawContext& dc);
    /// The scale DrawXAxis (bYAxis false) or DrawYAxis would choose for the present range,
    /// user counts and unit mode; changes nothing.
    CAxisScale ComputeAxisScale(bool bYAxis) const;
    /// The numbers of an axis with that scale, as the axis draws them (reversal included).
    /// maxLength receives the running maximum text length the axis keeps.
    std::vector<CAxisLabel> AxisLabels(const CAxisScale& scale, bool bYAxis, int* maxLength = nullptr);
    /// The title completed with the separator, factor or prefix and the unit.
    std::string CompleteTitle(const std::string& title, const std::string& unit, const CAxisScale& scale);

    // Numbers; the text is kept in m_szNumber.
    const std::string& FormatNumber(float x);
    const std::string& FormatAxisNumber(float x, int decimals);
    const std::string& FormatScaleFactor(float x, int decimals);

    // Points and markers.
    void SelectMarker(plat::DrawContext& dc);
    /// Draws one point given in data units; points outside the range are skipped.
    void PlotPoint(plat::DrawContext& dc, float x, float y);
    /// Draws the current marker (or the next piece of the line) at canvas units.
    void DrawPointAt(plat::DrawContext& dc, int px, int py);

    // Colour maps.
    void DrawImageFrame(plat::DrawContext& dc);
    void FillColorCell(plat::DrawContext& dc, int column, int row, float value);
    /// m_crCell := colour of ramp step s (0..1279) of scheme m_iColorBar.
    void SetRampColor(int s);
    void SelectCellPen(plat::DrawContext& dc);
    void SelectCellBrush(plat::DrawContext& dc);

    // Scale arithmetic (single precision, as the axes compute).
    /// The power of ten (mode 0) or of a thousand (mode 1) that brings x into (1, 10] or
    /// (1, 1000]; 1 for 0 and values that are not finite.
    static float PowerFactor(float x, int mode);
    /// The major step for a span in (1, 10] (or up to 1000): sets step, returns the majors.
    static int ChooseMajorStep(float span, float& step);
    /// Steps needed for the smaller side of a zero-crossing range: 1..20, 30..200, 300..2000.
    static int CountSteps(float smaller, float step);
    /// The step rounded up to two significant digits.
    static float RoundStepUp(float step);
    /// The SI prefix for the larger magnitude of a and b, or nullptr outside "f" .. "T".
    static const char* UnitPrefix(float a, float b);
    void SetUnitPrefix(float a, float b);

    // Oblique three-dimensional frame: an image drawn as a family of row or column traces in
    // a box. Fill the ranges, quantities, titles, m_iDspData (2..7) and the area size, call
    // DrawFrame3D once, then per row or column fill m_fTrace and call PlotTrace3D.
    void DrawFrame3D(plat::DrawContext& dc);
    /// Maps (x, y, value) into the box; the result is left in m_ptProjected.
    void ProjectPoint3D(float x, float y, float value);
    /// Draws trace i (direction 0 a row, 1 a column) of n points of m_fTrace as a polyline.
    void PlotTrace3D(plat::DrawContext& dc, int i, int direction, int n);

    // Settings and state, in the system's order.
    std::string m_szNumber;
    int m_bPenUp = 1;
    /// A point outside the range leaves the pen down: the line joins the points on either side.
    int m_bKeepPenDown = 0;
    /// CV and LSV data keep the potential X axis under Graph Options' time display: set by the
    /// callers that draw against the applied potential (the simulator, the live plot of a run).
    int m_bNoTimeAxis = 0;
    int m_bPrinting = 0;
    int m_bDrawAxes = 1;
    int m_bXReverse = 0;
    int m_bYReverse = 0;
    int m_bXGrid = 1;
    int m_bYGrid = 1;
    int m_bUserXTitle = 0;
    int m_bUserYTitle = 0;
    int m_bFourier = 0;
    int m_bXYPlot = 0;
    int m_bConcProfile = 0;
    int m_bDimensionless = 0;
    int m_bEvsRef = 0;
    int m_bCurrentDensity = 0;
    int m_bSecondChannel = 0;
    int m_bVoltageData = 0;
    int m_bQcmFreqData = 0;
    int m_bQcmResData = 0;
    int m_bCurrentData = 0;
    int m_bPotentialY = 0;
    /// Derivative of order 1..5, integral, semi-integral, semi-derivative.
    int m_bDerivative[8] = {};
    int m_bNegCurrent = 0;
    int m_iTechnique = 0;
    int m_iExtX = 100;
    int m_iExtY = 100;
    int m_iDspData = 0;
    int m_iPlotType2 = 0;
    int m_iPanel = 0;
    int m_iFontScale = 25;
    int m_iGridStyle = 0;
    int m_iMarker = 0;
    int m_iLineWidth = 1;
    int m_iAxisWidth = 10;
    int m_iAxisLabelSize = 11;
    int m_iAxisTitleSize = 16;
    int m_iYTitleRotation = 1;
    int m_iFtXScale = 1;
    int m_iFtYScale = 1;
    int m_iFtYExpr = 0;
    int m_iColorBar = 1;
    int m_iProbeMode = 0;
    int m_iSecmZData = 0;
    int m_iSecmDataSel = 0;
    int m_iEcnMode = 0;
    int m_iNumHeight = 200;
    int m_iTitleHeight = 200;
    int m_iNumWidth = 500;
    int m_iTitleWidth = 500;
    float m_fXMin = 0.0f;
    float m_fXMax = 1.0f;
    float m_fYMin = -1e-6f;
    float m_fYMax = 1e-6f;
    float m_fZMin = 0.0f;
    float m_fZMax = 1e-9f;
    float m_fStepX = 500.0f;
    float m_fStepY = 500.0f;
    float m_fCellSize = 1.0f;
    plat::COLORREF m_crData = plat::RGB(255, 0, 0);
    plat::COLORREF m_crCell = 0;
    plat::COLORREF m_crBack = plat::RGB(255, 255, 255);
    plat::COLORREF m_crGrid = plat::RGB(150, 150, 50);
    plat::COLORREF m_crAxis = plat::RGB(150, 0, 105);
    plat::COLORREF m_crNumber = plat::RGB(150, 0, 105);
    plat::COLORREF m_crTitle = plat::RGB(0, 95, 0);
    plat::COLORREF m_crSpare = plat::RGB(0, 170, 170);
    plat::FontDesc m_lfWork;
    plat::FontDesc m_lfNumber;
    plat::FontDesc m_lfTitle;
    plat::FontDesc m_lfText;
    std::string m_strUserXTitle;
    std::string m_strUserXUnit;
    std::string m_strUserYTitle;
    std::string m_strUserYUnit;
    std::string m_strXTitle;
    std::string m_strXUnit;
    std::string m_strYTitle;
    std::string m_strYUnit;
    std::string m_strRefElectrode;
    std::string m_strSeparator = " / ";
    int m_iPlotX1 = 2000;
    int m_iPlotX2 = 9500;
    int m_iPlotY1 = 2000;
    int m_iPlotY2 = 9500;
    int m_iXTicks = 10;
    int m_iXTicksPerMajor = 2;
    int m_iMarkX = 15;
    int m_iMarkY = 15;
    int m_iXMajors = 0;
    int m_iXMinors = 0;
    int m_iYMajors = 0;
    int m_iYMinors = 0;
    float m_fTickStep = 1.0f;
    float m_fXTickDist = 1.0f;
    std::string m_strPrefix;
    plat::Rect m_rcMark;
    plat::Point m_ptMark[10];

    // The oblique frame's state. The image quantity is m_iProbeMode (0 probe signal,
    // 1 potential, 2 height, 3 impedance), the probe quantity m_iSecmZData (0 current,
    // 1 distance, 2 impedance), the impedance quantity m_iSecmDataSel; m_bNegCurrent shows the
    // value labels with the opposite sign. Rectangles are left, right, bottom, top.
    static constexpr int kTracePoints = 512;
    int m_bZReverse = 0; ///< the value axis runs from maximum to minimum
    int m_bUserZTitle = 0;
    std::string m_strUserZTitle;
    std::string m_strUserZUnit;
    std::string m_strZTitle;
    std::string m_strZUnit;
    int m_iFront3D[4] = {};
    int m_iBack3D[4] = {};
    float m_fAxis3D[3][2] = {}; ///< X edge, Y edge, value edge: start and end
    plat::Point m_ptProjected;
    float m_fTrace[kTracePoints] = {};

    // The global settings the engine reads, taken when it is constructed (Graphics "label
    // style" per axis and the "CV Time Display" choice); the run engine and the simulator may
    // set their own copies. 0 power-of-ten factor, 1 SI prefix, per axis.
    int m_iXEngUnits = 0;
    int m_iYEngUnits = 0;
    /// Graph Options "CV Time Display": CV and LSV data get a time X axis.
    int m_bCvTimeDisplay = 0;

    // Drawing resources.
    CGraphFont m_pFontNumber;
    CGraphFont m_pFontTitle;
    CGraphFont m_pFontYTitle;
    CGraphFont m_pFontText;
    std::optional<plat::FontDesc> m_pOldFont;
    CGraphPen m_pPenBack;
    CGraphPen m_pPenFrame;
    CGraphPen m_pPenTitle;
    CGraphPen m_pPenTick;
    CGraphPen m_pPenData;
    CGraphPen m_pPenCell;
    CGraphPen m_pPenPoint;
    CGraphPen m_pPenGrid;
    std::optional<plat::PenDesc> m_pOldPen;
    CGraphBrush m_pBrushBack;
    CGraphBrush m_pBrushData;
    std::optional<plat::BrushDesc> m_pOldBrush;

private:
    /// Re-creates a font slot from a font record scaled by m_iFontScale.
    void ReloadFont(const plat::FontDesc& lf, CGraphFont& font);
    /// Creates the curve line pen (line style only), the point pen and the curve brush.
    void CreateDataPens();
    /// Height (plus external leading) and average width of the selected number font, with
    /// the last usable values standing in for those of 10 units or less.
    void MeasureNumberFont(plat::DrawContext& dc, int& height, int& width);
    /// Puts in the user's title and unit when asked for and completes the axis title in place.
    void FinishTitle(bool bYAxis, const CAxisScale& scale);
    /// Draws the grid at the interior major ticks (DrawYAxis, after both scales).
    void DrawGrid(plat::DrawContext& dc, int yTicks, int yTicksPerMajor, float yTickDist);
    /// Text of a colour-scale label of an image plot.
    std::string ColorScaleLabel(float v);
    /// Selects the rotated title font and writes text upwards, centred on the box side from
    /// y1 to y2, left of x1 and of numbers `chars` characters of numWidth wide.
    void DrawRotatedTitle(plat::DrawContext& dc, int x1, int y1, int y2, int chars, int numWidth, const std::string& text);
    /// Background opaque, black left-top text in the further text font: ready for the
    /// caller's header and parameter text.
    void ReadyForText(plat::DrawContext& dc);
};
