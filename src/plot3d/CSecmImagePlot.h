// CSecmImagePlot: the scanning-probe image plot, one for the whole process. The view loads the
// image of its document into it (CEcView::LoadSecmImage) and hands it clicks, drags, keys and
// wheel steps; the plot draws the image as a coloured surface in a box that turns and tilts,
// with its titles, colour bar and a key menu of named views.
#pragma once

#include "platform/DrawContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecmImagePlot
{
public:
    static constexpr int kGrid = 200;       ///< cells per axis
    static constexpr int kAzimuthSteps = 16; ///< turns of 22.5 degrees
    static constexpr int kTiltSteps = 6;     ///< tilts of 15 degrees, 6 from above
    static constexpr int kMinWindow = 2;     ///< the wheel keeps this many rows and columns around the centre

    CSecmImagePlot();

    /// A client pixel in the plot's 0..10000 canvas: x times the width factor, y flipped.
    plat::Point ToDevice(plat::Point client) const;
    /// The key code of the on-screen key menu's line under (x, y) of the plot canvas, or 0.
    int HitTestViewMenu(int x, int y) const;
    /// Switches the view by a key of the key menu (C colour scale, F front, A rear, L left, R
    /// right, T top, B bottom; Insert turns the values upside down, Delete shows the whole grid
    /// from the front); flags gets the X, Y and Z inversion that go with the new view.
    void SelectView(int key, int flags[3]);
    /// Selects the cell of the largest absolute value among those whose node lies within half a
    /// cell (at least 50 units) of (x, y) of the plot canvas; none when all are 0.
    void SelectCellAt(int x, int y);
    /// Narrows (step > 0) or widens the rows and columns shown around the selected cell or the
    /// middle, keeping at least kMinWindow on each side of the centre, and redraws on dc.
    void ZoomByWheel(plat::DrawContext& dc, std::int16_t step);
    /// Turns or tilts the view by a drag from m_ptLastDrag to point (eight directions, a step
    /// per 100 canvas units), or by m_iRotationKey for the point (0, 0), and redraws on dc.
    void RotateView(plat::DrawContext& dc, plat::Point point);
    /// The range of positions and values after a load.
    void FindDataRange();
    /// The colour index of every cell after a load.
    void ComputeColorIndexes();
    /// Draws the plot into m_rcWindow's size (the device's when empty).
    void Draw(plat::DrawContext& dc);

    /// Cell [column][row] of the grid.
    float& Cell(int column, int row) { return m_fCells[static_cast<std::size_t>(column) * kGrid + row]; }
    float Cell(int column, int row) const { return m_fCells[static_cast<std::size_t>(column) * kGrid + row]; }

    std::string m_szFileName; ///< the data whose image the plot holds
    std::uint8_t m_bImpedanceImage = 0;
    std::string m_szTitle;
    std::string m_szXTitle;
    std::string m_szYTitle;
    std::string m_szZTitle;
    int m_bXInvert = 0;
    int m_bYInvert = 0;
    int m_bZInvert = 0;
    int m_iColorOption = 1; ///< cells in colour (else white with outlines)
    int m_iColorBar = 0;    ///< colour scheme 0..5
    int m_iGridDensity = 0;
    int m_iDisplayWord = 0;
    int m_iZData = 0;
    int m_iRotationKey = 0; ///< scan code of the key that turns the view
    plat::Rect m_rcWindow;
    float m_fUnitsPerPixelX = 1.0f;
    float m_fUnitsPerPixelY = 1.0f;
    int m_iFrameLeft = 2000;
    int m_iFrameRight = 7500;
    int m_iFrameBottom = 2000;
    int m_iFrameTop = 9000;
    float m_fGridStep = 0.0f;
    int m_nx = 0;
    int m_ny = 0;
    int m_nCells = 0;
    int m_iFlipX = 0;
    int m_iFlipY = 0;
    int m_iFlipXY = 0;
    float m_fAxisPos[2][kGrid] = {};
    std::vector<float> m_fCells; ///< kGrid x kGrid values, element [column x kGrid + row]
    int m_iShownFirst[2] = {};   ///< columns, rows
    int m_iShownCount[2] = {};
    int m_bShown[2] = {};
    // FindDataRange's results.
    float m_fPosMin[2] = {};
    float m_fPosMax[2] = {};
    float m_fValueMin = 0.0f;
    float m_fValueMax = 0.0f;
    int m_iSelectedCell[2] = { -1, -1 }; ///< column, row
    std::vector<std::uint8_t> m_iColorIndex; ///< 1..62 per cell, as the cells
    int m_iAzimuth = 0;                      ///< 0 .. kAzimuthSteps - 1
    int m_iTilt = 2;                         ///< 0 side on .. kTiltSteps from above
    plat::Point m_ptLastDrag;                ///< where the last drag step was taken, plot canvas

private:
    void Project();
    void Map(plat::DrawContext& dc);

    bool m_bZoomCentred = false;
    std::vector<plat::Point> m_nodes; ///< projected cells of the shown window, as the cells
    std::vector<float> m_depth;       ///< their depth
};

/// The process's image plot.
CSecmImagePlot& SecmImagePlot();
