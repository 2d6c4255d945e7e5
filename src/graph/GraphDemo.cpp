// Demonstration plots: each builds an engine for one pass and drives it in the calling order
// its users follow (settings, titles, resources, background, axes, curves, release).
#include "graph/GraphDemo.h"

#include "graph/CGraphDraw.h"

#include <cmath>

namespace {

// Fills in the fields the demo fonts share; face, height, weight and pitch vary. As in GDI, a
// negative height asks for a character height rather than a cell height, and 400 and 700 are
// normal and bold weight.
plat::FontDesc DemoFont(const char* face, int height, int weight, int pitchAndFamily)
{
    plat::FontDesc f;
    f.faceName = face;
    f.height = height;
    f.weight = weight;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    return f;
}

/// Maps the device to the canvas and gives the engine the default graph fonts.
void Prepare(plat::DrawContext& dc, CGraphDraw& g)
{
    // Mapping comes first because it also stores the device size in the engine and sets its fonts,
    // which must be known before CreateGdiObjects is called.
    MapGraphCanvas(dc, g);
    g.m_bPrinting = dc.IsPrinting() ? 1 : 0;
    g.m_iAxisWidth = 1; // the default axis thickness of the graph settings
}

/// A voltammogram-like loop over the range: a wave with its peak on the way out and the
/// reverse peak on the way back (t 0..1 forward, 1..2 back).
void LoopPoint(const GraphDemoSettings& s, double t, float& x, float& y)
{
    // u is the position along x on either leg, so t = 0.5 and t = 1.5 both give u = 0.5 but use
    // different wave shapes.
    const bool forward = t <= 1.0;
    const double u = forward ? t : 2.0 - t;
    const double shape = forward ? std::tanh((u - 0.55) * 9.0) * 0.45 + 0.35 * std::exp(-std::pow((u - 0.6) * 8.0, 2))
                                 : std::tanh((u - 0.45) * 9.0) * 0.45 - 0.35 * std::exp(-std::pow((u - 0.4) * 8.0, 2));
    x = static_cast<float>(s.xMin + (s.xMax - s.xMin) * u);
    // The shape stays within 0.45 + 0.35 = 0.8 of zero, so y stays between 0.14 and 0.86 of the
    // range and the curve never touches the frame.
    y = static_cast<float>(s.yMin + (s.yMax - s.yMin) * (0.5 + 0.9 * shape / 2.0));
}

void DrawAxesDemo(plat::DrawContext& dc, const GraphDemoSettings& s)
{
    CGraphDraw g;
    Prepare(dc, g);
    g.m_iTechnique = s.technique;
    g.m_iXEngUnits = s.engUnits;
    g.m_iYEngUnits = s.engUnits;
    g.m_fXMin = s.xMin;
    g.m_fXMax = s.xMax;
    g.m_fYMin = s.yMin;
    g.m_fYMax = s.yMax;
    const GraphDemoSettings given = s;
    // Technique, units and ranges are set above, ahead of the titles and axes that are made from
    // them.
    g.SetAxisTitles();
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);

    // A line curve, then every tenth point of it as circles.
    g.m_bPenUp = 1;
    g.UpdateDataPen(dc);
    g.SelectMarker(dc);
    constexpr int kPoints = 400;
    // 401 points cover both legs: t grows by 0.005 a step, and i = 200 gives t = 1, the turning
    // point.
    for (int i = 0; i <= kPoints; ++i) {
        float x = 0;
        float y = 0;
        LoopPoint(given, 2.0 * i / kPoints, x, y);
        g.PlotPoint(dc, x, y);
    }
    g.m_crData = plat::RGB(0, 0, 255);
    g.m_iMarker = 2;
    g.m_iLineWidth = 4;
    // Colour, marker and width are plain members; the pen and marker are renewed here so that the
    // second curve is drawn with them.
    g.UpdateDataPen(dc);
    g.SelectMarker(dc);
    // The same formula with the same kPoints puts the 41 circles exactly on points of the line.
    for (int i = 0; i <= kPoints; i += 10) {
        float x = 0;
        float y = 0;
        LoopPoint(given, 2.0 * i / kPoints, x, y);
        g.PlotPoint(dc, x, y);
    }
    g.DeleteGdiObjects(dc);
}

void DrawMarkersDemo(plat::DrawContext& dc)
{
    static constexpr const char* kNames[] = {
        "Solid Line",   "Point",         "Frame Circle",  "Solid Circle",   "Frame Square",
        "Solid Square", "Frame Diamond", "Solid Diamond", "Frame Triangle", "Solid Triangle",
        "Frame Star",   "Solid Star",    "Normal Cross",  "Diagonal Cross", "Asterisk",
    };
    static constexpr plat::COLORREF kColours[] = {
        plat::RGB(255, 0, 0), plat::RGB(0, 0, 255), plat::RGB(128, 0, 0), plat::RGB(0, 128, 0), plat::RGB(0, 0, 128),
    };
    CGraphDraw g;
    Prepare(dc, g);
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
    for (int style = 0; style < 15; ++style) {
        // Five markers to a row, three rows. Style 7 falls in column 2, row 1: x = 1500 + 3600 =
        // 5100 and y = 8200 - 3000 = 5200. The canvas has y upwards, so later rows get smaller
        // values.
        const int x = 1500 + (style % 5) * 1800;
        const int y = 8200 - (style / 5) * 3000;
        g.m_iMarker = style;
        g.m_iLineWidth = style == 0 ? 3 : 10;
        g.m_crData = kColours[style % 5];
        g.m_bPenUp = 1;
        g.UpdateDataPen(dc);
        g.SelectMarker(dc);
        // A line needs several points to show, so style 0 gets three, rising to a peak and falling
        // again; the other styles need one.
        if (style == 0) {
            g.DrawPointAt(dc, x - 500, y - 300);
            g.DrawPointAt(dc, x, y + 300);
            g.DrawPointAt(dc, x + 500, y - 300);
        } else {
            g.DrawPointAt(dc, x, y);
        }
        SelectFontObject(dc, g.m_pFontText);
        dc.SetBkMode(plat::TRANSPARENT);
        dc.SetTextColor(plat::RGB(0, 0, 0));
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
        dc.TextOut(x, y - 700, std::to_string(style) + " " + kNames[style]);
    }
    g.DeleteGdiObjects(dc);
}

void DrawRampsDemo(plat::DrawContext& dc)
{
    static constexpr const char* kSchemes[] = { "Multi-color", "Two Color",  "Mono-Grey",
                                                "Mono-Red",    "Mono-Green", "Mono-Blue" };
    CGraphDraw g;
    Prepare(dc, g);
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
    for (int scheme = 0; scheme < 6; ++scheme) {
        // Bars are 900 high at a pitch of 1500, so the last one, scheme 5, runs from 1700 down to
        // 800 and still fits the canvas.
        const int top = 9200 - scheme * 1500;
        g.m_iColorBar = scheme;
        for (int s = 0; s < 1280; ++s) {
            // Each step needs this order: the ramp position sets the colour, SelectCellBrush
            // readies the brush, and FillRect uses it.
            g.SetRampColor(s);
            g.SelectCellBrush(dc);
            // Multiplying before dividing keeps the strips gapless, as each right edge is computed
            // like the next left edge: strip 0 spans 2500 to 2505, strip 1 starts at 2505, and
            // strip 1279 ends at 9500.
            dc.FillRect({ 2500 + 7000 * s / 1280, top, 2500 + 7000 * (s + 1) / 1280, top - 900 }, g.m_pBrushData.Get());
        }
        SelectFontObject(dc, g.m_pFontNumber);
        dc.SetTextColor(plat::RGB(0, 0, 0));
        dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
        dc.TextOut(2300, top - 250, std::to_string(scheme) + " " + kSchemes[scheme]);
    }
    g.DeleteGdiObjects(dc);
}

void DrawImageDemo(plat::DrawContext& dc)
{
    CGraphDraw g;
    Prepare(dc, g);
    g.m_fXMin = 0;
    g.m_fXMax = 100;
    g.m_fYMin = 0;
    g.m_fYMax = 60;
    // Ranges, cell size and loops belong together: 50 columns and 30 rows of size 2 fill exactly
    // 100 by 60. Change one and the others must follow.
    g.m_fCellSize = 2;
    g.m_fZMin = 0;
    g.m_fZMax = 1.3e-9f;
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
    g.DrawImageFrame(dc);
    // A feedback spot over a slowly rising background current.
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 50; ++column) {
            // Samples the cell centre: column 0 lies at 1 and column 49 at 99.
            const double x = column * 2.0 + 1.0;
            const double y = row * 2.0 + 1.0;
            const double r2 = (x - 60) * (x - 60) + (y - 25) * (y - 25);
            // Near the spot's centre at (60, 25) the value is about 0.2 + 0.24 + 0.8 = 1.24e-9,
            // just under the m_fZMax of 1.3e-9, so the image uses nearly the whole colour scale.
            const double value = 0.2e-9 + 0.004e-9 * x + 0.8e-9 * std::exp(-r2 / 300.0);
            g.FillColorCell(dc, column, row, static_cast<float>(value));
        }
    }
    g.DeleteGdiObjects(dc);
}

} // namespace

// Gives the device a canvas of 10000 by 10000 units with the origin at the bottom left and y
// upwards. On an 800 by 600 device, (0, 0) maps to pixel (0, 600) and (5000, 2500) to (400, 450).
// It also resets the engine's fonts, so a caller with fonts of its own must set them afterwards.
void MapGraphCanvas(plat::DrawContext& dc, CGraphDraw& g)
{
    const int width = dc.DeviceWidth();
    const int height = dc.DeviceHeight();
    // As in GDI, the mode has to come before the extents, which the fixed mapping modes ignore.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, height);
    // The negative height turns the y axis round, and the origin at the device's bottom edge
    // brings the canvas back into view.
    dc.SetViewportExt(width, -height);
    g.m_iExtX = width;
    g.m_iExtY = height;
    SetDefaultGraphFonts(g);
}

void SetDefaultGraphFonts(CGraphDraw& g)
{
    g.m_lfNumber = DemoFont("Arial Narrow", -15, 400, 0x22);
    g.m_lfTitle = DemoFont("Times New Roman", -21, 700, 0x12);
    g.m_lfText = DemoFont("Arial Narrow", -11, 400, 0x32);
}

// Looks for an exact, case-sensitive match, so "axes" is found but "Axes" is not. Without a match
// it returns false and leaves kind unchanged.
bool ParseGraphDemoKind(const std::string& name, GraphDemoKind& kind)
{
    static constexpr struct
    {
        const char* name;
        GraphDemoKind kind;
    } kKinds[] = {
        { "axes", GraphDemoKind::Axes },
        { "markers", GraphDemoKind::Markers },
        { "ramps", GraphDemoKind::Ramps },
        { "image", GraphDemoKind::Image },
    };
    for (const auto& k : kKinds) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// The settings affect the axes demo alone; the other three use fixed values. A new kind needs a
// case here and a row in ParseGraphDemoKind's table, as a value without a case draws nothing.
void DrawGraphDemo(plat::DrawContext& dc, GraphDemoKind kind, const GraphDemoSettings& settings)
{
    switch (kind) {
    case GraphDemoKind::Axes:
        DrawAxesDemo(dc, settings);
        break;
    case GraphDemoKind::Markers:
        DrawMarkersDemo(dc);
        break;
    case GraphDemoKind::Ramps:
        DrawRampsDemo(dc);
        break;
    case GraphDemoKind::Image:
        DrawImageDemo(dc);
        break;
    }
}
