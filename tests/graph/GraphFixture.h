// A graph engine on a recording device context mapped to the system's canvas, with the
// default fonts of the graph settings, for the graph tests.
#pragma once

#include "graph/CGraphDraw.h"
#include "graph/GraphDemo.h"
#include "platform/RecordingDC.h"
#include "support/Canvas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace graphtest {

/// An engine drawing on a width x height device through the canvas mapping.
struct Canvas
{
    explicit Canvas(int width = 1000, int height = 500)
        : dc(width, height)
    {
        MapGraphCanvas(dc, graph);
    }

    /// Logical log lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const { return ectest::LogLines(dc, prefix); }

    plat::RecordingDC dc;
    CGraphDraw graph;
};

} // namespace graphtest
