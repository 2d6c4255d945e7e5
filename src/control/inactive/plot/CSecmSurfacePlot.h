// CSecmSurfacePlot: an older plot of a scanning-probe image. A grid of up to 200 x 200 values at
// X positions (rows) and Y positions (columns) is drawn as a coloured surface in a box that
// turns about its vertical axis in 17 steps, with grid walls, three labelled axes and a colour
// scale; the data cube stands in the box in one of three orientations. It shares the colour
// ramps, the colour index and the wheel zoom of the image plot (secmsurface.h), with a
// narrowest window of 5 rows and columns. The caller fills the grid; no window hosts it.
#pragma once

#include "platform/DrawContext.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSecmSurfacePlot
{
public:
    static constexpr int kGrid = 200;
    static constexpr int kSteps = 17; ///< rotation steps 0..16
    static constexpr int kMinWindow = 5;

    /// A side face of the box: P0, P1 on the floor, P2 above P1, P3 above P0, P4 = P0.
    using Face = std::array<plat::Point, 5>;

    CSecmSurfacePlot();

    // Colour tables, data, scales and projection.
    /// The colours of the six schemes, each from its ramp with entry 64 black.
    void BuildColorSchemes();
    /// Fills the work table of 65 colours with the ramp of scheme 0..5.
    void BuildColorRamp(int scheme);
    void SetUpMapping(plat::DrawContext& dc);
    void InitLabelFont();
    void ComputeBoxFrames();
    void InterpolateBoxFrames(int first, int last);
    void FindDataRange();
    void ComputeWindowRange();
    void ComputeAxisLabels();
    void ComputeColorIndexes();
    /// Shortens the exponent of a number's text in place ("1.000e+003" -> "1.000e3"); returns
    /// 1 for an empty text, 2 for one character, else the new length or the index where the scan
    /// stopped.
    static int TrimExponent(std::string& text);
    void ComputeAxisPlacement();
    void ProjectGrid();
    void BuildCellPolygons();
    void ChooseDrawOrder();
    void Recompute();

    // Drawing and interaction.
    void Draw(plat::DrawContext& dc);
    void DrawBox(plat::DrawContext& dc);
    void DrawWallGrid(plat::DrawContext& dc, plat::Point p0, plat::Point p1, float g1, plat::Point p2,
                      plat::Point p3, float g2);
    void DrawAxes(plat::DrawContext& dc);
    void SelectRotatedFont(plat::DrawContext& dc, int escapement);
    void DrawSurface(plat::DrawContext& dc);
    void DrawColorScale(plat::DrawContext& dc);
    void DrawSelectionMarker(plat::DrawContext& dc);
    void DrawMarkerAt(int x, int y, plat::DrawContext& dc);
    plat::Point ToDevice(int x, int y) const;
    bool SelectCellAt(int x, int y);
    bool RotateByDragOrKey(int x, int y);
    bool ZoomByWheel(int delta);
    static void BeepSequence();

    float& Value(int row, int column) { return m_fValue[Index(row, column)]; }
    float Value(int row, int column) const { return m_fValue[Index(row, column)]; }
    const plat::Point& Node(int row, int column) const { return m_node[Index(row, column)]; }
    int ColorIndexAt(int row, int column) const { return m_iColorIndex[Index(row, column)]; }
    const Face& Cell(int row, int column) const { return m_cell[Index(row, column)]; }
    /// Colour of index 0..64 of scheme 0..5.
    plat::COLORREF SchemeColor(int scheme, int index) const { return m_color[scheme][index]; }

    int m_bPrinting = 0;
    plat::Rect m_rcClient;
    float m_fAspect = 1.0f;
    float m_fXScale = 1.0f;
    float m_fYScale = 1.0f;
    plat::FontDesc m_lfLabel;
    int m_iHalfTextHeight = 0;
    int m_iBoxLeft = 0;
    int m_iBoxRight = 0;
    int m_iBoxBottom = 0;
    int m_iBoxTop = 0;
    Face m_leftFace[kSteps] = {};
    Face m_rightFace[kSteps] = {};
    plat::COLORREF m_boxColor = plat::RGB(63, 63, 127);
    std::string m_szScaleLabel[6];
    float m_fDivisions[3] = { 5, 5, 5 };
    plat::Point m_axisOrigin[3] = {};
    float m_fAxisStep[3][2] = {};
    plat::Point m_axisTick[3] = {};
    int m_iDrawOrder = 0;
    int m_iRotation = 0;
    plat::Point m_ptLastDrag;
    plat::Point m_ptLastClick;
    int m_iWindowStart[2] = { 0, 0 }; ///< rows, columns
    int m_iWindowEnd[2] = { kGrid, kGrid };
    int m_iSelected[2] = { 0, 0 };
    std::uint8_t m_bSelected = 0;
    std::uint8_t m_bZoomCentred = 1;
    float m_fPosition[2][kGrid] = {}; ///< X of each row, Y of each column
    float m_fSpanIncrement = 1.0f;
    int m_iRows = kGrid;
    int m_iColumns = kGrid;
    int m_iPointCount = 0;
    int m_iAxisOrder[3] = { 0, 1, 2 };
    float m_fDataMax[3] = {};
    float m_fDataMin[3] = {};
    float m_fWindowMax[3] = {};
    float m_fWindowMin[3] = {};
    float m_fSpan[3] = {};
    std::string m_szAxisLabel[3][11];
    std::uint8_t m_bExtend[2] = { 1, 1 };
    std::string m_strTitle[3] = { "XXXX/um", "YYYY/um", "CCCCurrent/A" };
    int m_iReversed[3] = {};
    int m_iMirrored[3] = {};
    int m_bRecompute = 1;
    int m_bColored = 1;
    int m_bWireframe = 0;
    int m_iScheme = 0;
    int m_iOrientation = 0;
    int m_iPendingKey = 0;
    int m_iGridDensity = 2;

private:
    static std::size_t Index(int row, int column) { return static_cast<std::size_t>(row) * kGrid + column; }
    bool Flipped(int axis) const { return (m_iReversed[axis] != 0) != (m_iMirrored[axis] != 0); }
    int WindowRows() const { return m_iWindowEnd[0] - m_iWindowStart[0]; }
    int WindowColumns() const { return m_iWindowEnd[1] - m_iWindowStart[1]; }
    /// The floor corner of the present step with the smallest x, examined F.P0, K.P0, F.P1, K.P1
    /// from startX: 0..3 in that order.
    int LeftmostCorner(int startX) const;
    plat::Point Corner(int which) const;

    plat::COLORREF m_color[6][65] = {};
    int m_iRamp[65][3] = {};                 ///< the work table of BuildColorRamp (R, G, B)
    std::vector<float> m_fValue;             ///< [row x kGrid + column]
    std::vector<plat::Point> m_node;         ///< projected value of each cell
    std::vector<std::uint8_t> m_iColorIndex; ///< 1..62
    std::vector<Face> m_cell;                ///< corners of each drawn cell
    int m_iLastWidth = 0;                    ///< client size at the last mapping
    int m_iLastHeight = 0;
};
