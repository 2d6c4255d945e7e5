// CSecmImagePlot: the scanning-probe image plot, one for the whole process. The view loads the
// image of its document into it (CEcView::LoadSecmImage) and hands it clicks, drags, keys and
// wheel steps; the plot turns, zooms and recolours the image. Until the plot subsystem draws it,
// it keeps the grid and the view settings and answers the view's questions.
#pragma once

#include "platform/DrawContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecmImagePlot
{
public:
    static constexpr int kGrid = 200; ///< cells per axis

    CSecmImagePlot();

    /// A client pixel in the plot's 0..10000 canvas: x times the width factor, y flipped.
    plat::Point ToDevice(plat::Point client) const;
    /// The key code of the on-screen key menu's line under (x, y) of the plot canvas, or 0.
    int HitTestViewMenu(int x, int y) const;
    /// Switches the view by a key of the key menu; flags gets the X, Y and Z inversion that go
    /// with the new view.
    void SelectView(int key, int flags[3]);
    /// Selects the cell nearest (x, y) of the plot canvas.
    void SelectCellAt(int x, int y);
    /// Narrows (step > 0) or widens the rows and columns shown and redraws on dc.
    void ZoomByWheel(plat::DrawContext& dc, std::int16_t step);
    /// Turns the view by a drag to point, or by m_iRotationKey for the point (0, 0), and redraws.
    void RotateView(plat::DrawContext& dc, plat::Point point);
    /// The range of positions and values after a load.
    void FindDataRange();
    /// The colour index of every cell after a load.
    void ComputeColorIndexes();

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
    int m_iColorOption = 0;
    int m_iColorBar = 0;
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
    int m_iShownFirst[2] = {};
    int m_iShownCount[2] = {};
    int m_bShown[2] = {};
    // FindDataRange's results.
    float m_fPosMin[2] = {};
    float m_fPosMax[2] = {};
    float m_fValueMin = 0.0f;
    float m_fValueMax = 0.0f;
    int m_iSelectedCell[2] = { -1, -1 };
};

/// The process's image plot.
CSecmImagePlot& SecmImagePlot();
