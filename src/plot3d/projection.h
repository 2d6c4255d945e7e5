// The view of a three-dimensional box on the 0..10000 canvas (y up): turned about its vertical
// axis by an azimuth, tilted towards the viewer by an elevation, and fitted into a frame.
#pragma once

#include "platform/DrawContext.h"

#include <cmath>

namespace plot3d {

struct Projection
{
    double azimuth = 0.0;   ///< radians, about the vertical axis
    double elevation = 0.0; ///< radians, 0 side on, pi/2 from above
    double height = 0.6;    ///< half height of the box against its half width 1
    int left = 2000;
    int right = 7500;
    int bottom = 2000;
    int top = 9000;

    /// A point of the box (x, y, z each in -1..1) on the canvas, with its depth (larger is
    /// farther from the viewer).
    plat::Point Project(double x, double y, double z, double* depth = nullptr) const
    {
        const double ca = std::cos(azimuth), sa = std::sin(azimuth);
        const double ce = std::cos(elevation), se = std::sin(elevation);
        const double xr = x * ca - y * sa;
        const double yr = x * sa + y * ca;
        const double sy = z * height * ce + yr * se;
        if (depth)
            *depth = yr * ce - z * height * se;
        // The box's outline turned any way fits within sqrt(2) across and sqrt(2) + height up.
        const double halfW = (right - left) / 2.0 / 1.4143;
        const double halfH = (top - bottom) / 2.0 / (1.4143 + height);
        return { static_cast<int>(std::lround((left + right) / 2.0 + xr * halfW)),
                 static_cast<int>(std::lround((bottom + top) / 2.0 + sy * halfH)) };
    }
};

/// v placed on -1..1 over lo..hi; a range of no width places every value at its start.
inline double Normalise(double v, double lo, double hi)
{
    const double span = hi - lo;
    return span > 0.0 && std::isfinite(span) ? 2.0 * (v - lo) / span - 1.0 : -1.0;
}

} // namespace plot3d
