// A graph engine on a recording device context mapped to the system's canvas, with the
// default fonts of the graph settings, for the graph tests.
#pragma once

#include "graph/CGraphDraw.h"
#include "graph/GraphDemo.h"
#include "platform/RecordingDC.h"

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
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const auto& line : dc.LogicalLog()) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    plat::RecordingDC dc;
    CGraphDraw graph;
};

} // namespace graphtest
