// Demonstration plots of the graph engine, drawn the way its users drive it: axes with a
// curve for given ranges, the fifteen point styles, the six colour-bar schemes and an image
// plot. "ecrender plot-demo" writes them as pictures; the tests draw them on a recording context.
#pragma once

#include "platform/DrawContext.h"

#include <string>

class CGraphDraw;

enum class GraphDemoKind {
    Axes,
    Markers,
    Ramps,
    Image,
};

/// The kind named "axes", "markers", "ramps" or "image"; false for any other name.
[[nodiscard]] bool ParseGraphDemoKind(const std::string& name, GraphDemoKind& kind);

struct GraphDemoSettings
{
    float xMin = -0.3f;
    float xMax = 1.0f;
    float yMin = -1e-6f;
    float yMax = 1e-6f;
    int engUnits = 0;  ///< both axes: 0 power-of-ten factor, 1 SI prefix
    int technique = 0; ///< chooses the axis titles
};

/// The number, title and text fonts the graph settings start with (no document needed).
void SetDefaultGraphFonts(CGraphDraw& g);

/// Maps the whole device to the canvas (y up), stores the extents in the engine and gives it
/// the default fonts.
void MapGraphCanvas(plat::DrawContext& dc, CGraphDraw& g);

/// Draws the demonstration over the whole device.
void DrawGraphDemo(plat::DrawContext& dc, GraphDemoKind kind, const GraphDemoSettings& settings = {});
