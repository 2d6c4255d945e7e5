// The envelope of a long line curve: each run of consecutive points that fall on one device
// pixel column goes to the drawing as its first, lowest, highest and last point only.
#pragma once

#include "platform/numtext.h"

#include <functional>
#include <vector>

class CGraphDraw;

/// The open column of a CurveEnvelope as its vector scan sees it: the column's x limits, the
/// range's y limits, the run's extremes and where they were first seen, its last point.
struct ColumnScan
{
    float colLow;
    float colHigh;
    float yMin;
    float yMax;
    float runMin;
    float runMax;
    int lowest;
    int highest;
    int last;
};

namespace plat {
class DrawContext;
}

/// The canvas offset of a data value within a plot box of extent canvas units over the range
/// lo .. lo + span: the arithmetic of the graph engine's PlotPoint.
inline int PlotOffset(float v, float lo, double span, int extent)
{
    return plat::ToIntChecked(static_cast<double>(extent) * (static_cast<double>(v) - lo) / span);
}

/// Feeds the points of a line curve to plot (PlotCurvePoint) in their order, as many as the
/// picture needs. On one device pixel column the lines between consecutive points are vertical,
/// and together they cover the pixels from the column's lowest to its highest point, which the
/// lines first -> lowest -> highest -> last (extremes in their order) cover as well; the lines
/// into and out of the column stay as they were. A run of points that ends a line (a point
/// outside the range, a pen-up, a new style or the end of the walk follows) goes to plot whole:
/// a line leaves its last pixel out, so there the order of every point counts.
///
/// It serves only where every point would be drawn as a solid line in copy mode: Usable() says
/// whether the engine and the device context are in that state.
class CurveEnvelope
{
public:
    CurveEnvelope(const plat::DrawContext& dc,
                  const CGraphDraw& g,
                  const float* x,
                  const float* y,
                  std::function<void(int)> plot);

    bool Usable() const { return m_usable; }

    /// The points first, first + step ... below end.
    void Run(int first, int end, int step);
    /// Sends the open run whole: the line ends after it.
    void Finish();

private:
    /// Where each device column of the plot box starts: made at the first run, so that an
    /// envelope asked only whether it is usable costs nothing.
    void MakeColumns();
    /// The x limits [m_colLow, m_colHigh) of the device column of x (inside the range).
    void OpenColumn(int i);
    /// Sends the open run as first, extremes and last point.
    void SendEnvelope();
    /// The offset of x in the plot box, as PlotPoint computes it.
    int XOffset(float x) const { return PlotOffset(x, m_xMin, m_xSpan, m_extent); }
    /// The smallest x of the range whose offset is at least offset (+infinity when none).
    float FirstXAtOffset(int offset) const;

    const plat::DrawContext& m_dc;
    const CGraphDraw& m_g;
    bool m_columnsMade = false;
    const float* m_x;
    const float* m_y;
    std::function<void(int)> m_plot;
    bool m_usable = false;
    float m_xMin = 0.0f;
    float m_xMax = 0.0f;
    float m_yMin = 0.0f;
    float m_yMax = 0.0f;
    double m_xSpan = 0.0;
    int m_extent = 0;
    /// The smallest x of each device column after the first, increasing.
    std::vector<float> m_columnStart;

    // The open run: points m_first, m_first + m_step ... m_last of one column.
    bool m_open = false;
    int m_step = 1;
    int m_first = 0;
    int m_last = 0;
    int m_lowest = 0;
    int m_highest = 0;
    float m_colLow = 0.0f;
    float m_colHigh = 0.0f;
    float m_runMin = 0.0f;
    float m_runMax = 0.0f;
};
