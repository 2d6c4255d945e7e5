// A graph engine on a recording device context mapped to the system's canvas, with the
// default fonts of the graph settings, for the graph tests.
#pragma once

#include "graph/CGraphDraw.h"
#include "platform/RecordingDC.h"

#include <algorithm>
#include <string>
#include <vector>

namespace graphtest {

inline plat::FontSpec Font(const char* face, int height, int weight, int pitchAndFamily)
{
    plat::FontSpec f;
    f.faceName = face;
    f.height = height;
    f.weight = weight;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    return f;
}

/// An engine drawing on a width x height device through the canvas mapping.
struct Canvas
{
    explicit Canvas(int width = 1000, int height = 500)
        : dc(width, height)
    {
        dc.SetMapMode(plat::MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportOrg(0, height);
        dc.SetViewportExt(width, -height);
        graph.m_iExtX = width;
        graph.m_iExtY = height;
        graph.m_lfNumber = Font("Arial Narrow", -15, 400, 34);
        graph.m_lfTitle = Font("Times New Roman", -21, 700, 18);
        graph.m_lfText = Font("Arial Narrow", -11, 400, 50);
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
