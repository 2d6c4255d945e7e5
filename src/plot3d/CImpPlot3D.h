// CImpPlot3D: the rotatable three-dimensional impedance plot that a data view draws with its own
// device context (plot type 14 of impedance data). The view hands it data, window geometry, mouse
// drags, keys and wheel steps through the members below; the plot applies them when it draws:
// the points of both series in a box that turns by drags, tilts by the up and down keys and
// shows fewer or more points by the wheel.
#pragma once

#include "platform/DrawContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CImpPlot3D
{
public:
    static constexpr int kPoints = 2600; ///< values per array of a series
    static constexpr int kTurns = 24;    ///< rotation steps of 15 degrees in a full turn
    static constexpr int kTilts = 6;     ///< tilts of 15 degrees, 6 from above
    enum Axis { kZre, kFreq, kZim };     ///< the data axes: Z', frequency, -Z''

    CImpPlot3D();
    ~CImpPlot3D();
    CImpPlot3D(const CImpPlot3D&) = delete;
    CImpPlot3D& operator=(const CImpPlot3D&) = delete;

    /// Draws the plot (a changed rotation or new data recomputed first); the data-present flag.
    bool Draw(plat::DrawContext& dc);
    /// What the plot keeps of its data from one draw to the next: their name, the points shown
    /// and the one selected. A draw of other data for a while (a page of Print Multiple Files)
    /// gives it back afterwards, so the data's own plot goes on as it stood.
    struct Shown
    {
        std::string dataName;
        std::string drawnName;
        int pointCount = 0;
        int firstPoint = 0;
        int endPoint = 0;
        int selected = -6;
    };
    Shown KeepShown() const;
    void RestoreShown(const Shown& shown);
    /// A client pixel in the plot's 0..10000 canvas: x times the width factor, y flipped.
    plat::Point ToDevice(plat::Point client) const;
    /// The index of the data point drawn within 99 units of (x, y), -5 outside the plot area,
    /// -6 when no point is near.
    int HitTestPoint(int x, int y) const;
    /// A drag of more than 100 canvas units across from the anchor steps the rotation; true
    /// when it stepped (the anchor then moves to the drag point).
    bool Rotate();

    // Data: two series of three arrays (Z', frequency, -Z'') and what part of them is shown.
    std::vector<float> m_fSeries[2][3];
    int m_iSeriesCount = 0;
    std::string m_szDataName; ///< the file whose data the series hold
    int m_iPointCount = 0;
    int m_iFirstPoint = 0;
    int m_iEndPoint = 0;
    std::uint8_t m_bDataPresent = 0;
    std::string m_szAxisLabel[3];
    std::string m_szAxisUnit[3];
    int m_iAxisOrder[3] = { 0, 1, 2 }; ///< the data axis shown across, in depth and upwards

    // Window and the view's requests.
    plat::Rect m_rcWindow; ///< screen coordinates
    int m_bPrinting = 0;
    int m_bRotationChanged = 0; ///< both set by the view after a rotation step
    int m_bRotationChanged2 = 0;
    std::uint8_t m_bKeyStepPending = 0; ///< the next draw applies m_iKey (up or down)
    int m_iKey = 0;
    plat::Point m_ptDrag;   ///< current drag point, plot canvas
    plat::Point m_ptAnchor; ///< where the last rotation step was taken
    float m_fUnitsPerPixelX = 1.0f;
    float m_fUnitsPerPixelY = 1.0f;
    std::uint8_t m_bWheel = 0; ///< the next draw narrows (step > 0) or widens the points shown
    std::int16_t m_iWheelStep = 0;
    int m_iSelected = -6; ///< the point the view selected by a double click

    int m_iRotationStep = 0;              ///< turns of the view, one per Rotate step
    int m_iTilt = 2;                      ///< 0 side on .. kTilts from above
    std::vector<plat::Point> m_projected; ///< the shown points of series 0 as last drawn, plot canvas

private:
    std::string m_szDrawnName; ///< the data the last draw showed
};
