// The grid file of a scanning-probe image (rows X, columns Y, positions first) loaded into the
// image plot as the view loads a scanning-probe document: ecctl secm plot prints what the plot
// holds, ecrender secm plot draws it too.
#pragma once

#include "commands.h"
#include "platform/files.h"

#include <functional>
#include <string>
#include <vector>

class CSecmImagePlot;

namespace ecctl {

/// A grid file: its X positions (one per row), Y positions (one per column) and the values,
/// row by row.
struct SecmGrid
{
    std::vector<double> x;
    std::vector<double> y;
    std::vector<float> values; ///< x.size() rows of y.size() values
    /// Cells left empty: pixels the image run did not reach, read as the image holds them (0).
    int unmeasured = 0;
};

/// The largest grid file: two channels of a line of Y positions and a line per X position, 513
/// lines of 513 cells each of an image of 512 x 512 values, at up to 32 characters a cell, and
/// 1 MB for blank lines and what follows the grids.
inline constexpr plat::FileKind kGridFile{ "grid file", 2 * 513 * 513 * 32 + (std::uint64_t(1) << 20) };

/// Reads a grid file: a first line of a corner cell and the Y positions, then one line per X
/// position with the values at each Y (an empty cell: a pixel not measured); a blank line or the
/// end of the file ends the grid (a second channel may follow). False with the reason in error.
bool ReadSecmGrid(const std::string& path, SecmGrid& grid, std::string& error);

/// Draws the plot into the picture named out; false, after saying why on stderr, when it cannot
/// be written (the command then exits 1).
using SecmPlotDrawer = std::function<bool(CSecmImagePlot& plot, const std::string& out)>;

/// "secm plot GRID.csv --x-dist UM --y-dist UM --incr UM --plot 8|9 [--keys K,...] [OUT]": the
/// grid loaded into a scanning-probe document and its image plot, the keys pressed on the view,
/// the plot's range and flags printed; OUT drawn by draw (refused as bad input without one).
int SecmPlot(const Args& args, const SecmPlotDrawer& draw);

} // namespace ecctl
