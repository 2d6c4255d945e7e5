// The older scanning-probe surface plot filled from a grid file, turned, zoomed and probed by a
// list of inputs: ecctl plot-demo surface prints what the plot holds (with --record the lines
// the recording device context logs), ecrender plot-demo surface draws it. plot-demo frame3d
// does the same for the graph engine's oblique frame with the grid's rows or columns as traces.
#pragma once

#include "commands.h"
#include "platform/DrawContext.h"

#include <functional>
#include <string>

class CSecmSurfacePlot;

namespace ecctl {

/// Draws the plot into the picture named out at width x height pixels; false, after saying why
/// on stderr, when it cannot be written (the command then exits 1).
using SurfaceDrawer = std::function<bool(CSecmSurfacePlot& plot, const std::string& out, int width, int height)>;

/// "GRID.csv OUT.png [--step S] [--orientation O] [--scheme K] [--wireframe] [--input "drag D;
/// key K; wheel W; click X,Y"] [--record]" (the arguments after "surface").
int SurfaceDemo(const Args& args, const SurfaceDrawer& draw);

/// Writes a picture named out of width x height pixels drawn by draw; false, after saying why
/// on stderr, when it cannot be written (the command then exits 1).
using PictureWriter = std::function<bool(const std::string& out, int width, int height,
                                         const std::function<void(plat::DrawContext&)>& draw)>;

/// "GRID.csv OUT.png --type T [--columns] [--record]" (the arguments after "frame3d"): the frame
/// of plot type T (2..7) with a trace per row of the grid (per column with --columns).
int Frame3DDemo(const Args& args, const PictureWriter& write);

} // namespace ecctl
