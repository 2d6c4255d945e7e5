// Drawing-test helpers: the system's canvas mapping, a font record and the recorded lines.
#pragma once

#include "platform/DrawContext.h"
#include "platform/RecordingDC.h"

#include <string>
#include <utility>
#include <vector>

namespace ectest {

/// Maps the system's canvas (10000 x 10000 units, y upwards) onto the given viewport.
inline void MapCanvas(plat::DrawContext& dc, int orgX, int orgY, int width, int height)
{
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(orgX, orgY);
    dc.SetViewportExt(width, -height);
}

/// The same over the whole device.
inline void MapCanvas(plat::DrawContext& dc)
{
    MapCanvas(dc, 0, dc.DeviceHeight(), dc.DeviceWidth(), dc.DeviceHeight());
}

/// A font record of normal weight.
inline plat::FontDesc Font(const char* face, int height, int escapement = 0)
{
    plat::FontDesc f;
    f.faceName = face;
    f.height = height;
    f.weight = 400;
    f.escapement = f.orientation = escapement;
    return f;
}

/// The logical log lines of dc that start with prefix, in order.
inline std::vector<std::string> LogLines(const plat::RecordingDC& dc, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (auto& line : dc.LogicalLog()) {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace ectest
