// The older scanning-probe surface plot filled from a grid file, turned, zoomed and probed by a
// list of inputs: ecctl plot-demo surface prints what the plot holds (with --record the lines
// the recording device context logs), ecrender plot-demo surface draws it.
#pragma once

#include "commands.h"

#include <functional>
#include <string>

class CSecmSurfacePlot;

namespace ecctl {

/// Draws the plot into the picture named out at width x height pixels; false when it cannot be
/// written.
using SurfaceDrawer = std::function<bool(CSecmSurfacePlot& plot, const std::string& out, int width, int height)>;

/// "GRID.csv OUT.png [--step S] [--orientation O] [--scheme K] [--wireframe] [--input "drag D;
/// key K; wheel W; click X,Y"] [--record]" (the arguments after "surface").
int SurfaceDemo(const Args& args, const SurfaceDrawer& draw);

} // namespace ecctl
