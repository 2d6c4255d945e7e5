// ecctl plot-demo surface and ecrender plot-demo surface: the grid into the older surface plot,
// the inputs applied as a host window would, then its state printed and the plot drawn.
// plot-demo frame3d: the grid as traces in the graph engine's oblique frame.
#include "surfacedemo.h"

#include "control/inactive/plot/CSecmSurfacePlot.h"
#include "ecctl.h"
#include "graph/CGraphDraw.h"
#include "graph/GraphDemo.h"
#include "mousescript.h"
#include "platform/RecordingDC.h"
#include "secmgrid.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Puts a grid file through two plotting classes without a window and reports what they hold as
// JSON. SurfaceDemo copies the grid into a CSecmSurfacePlot, draws it, lets ApplyInputs replay the
// script on it and draws again; Frame3DDemo hands the grid to DrawFrameDemo, which sets up and
// draws with a CGraphDraw. In both, the drawing onto a recording device context comes first,
// because the printed state is read from the plot object afterwards. A picture is made only
// through the callback passed in, at the same size as the recording.
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Applies "drag D", "key K", "wheel W" and "click X,Y"; false with the reason for a bad input.
bool ApplyInputs(CSecmSurfacePlot& plot, const std::string& script, nlohmann::json& results, std::string& error)
{
    std::istringstream in(script);
    std::string item;
    while (std::getline(in, item, ';')) {
        item = ecctl::TrimBlanks(item);
        // Empty items are passed over, so an empty script or a trailing ';' is no error.
        if (item.empty())
            continue;
        std::istringstream words(item);
        std::string verb, arg;
        // Only two words are taken from an item, so the click pair has to be one word: in "click
        // 10, 20" the 20 is never read.
        words >> verb >> arg;
        int a = 0, b = 0;
        bool changed = false;
        if (verb == "drag" && ecctl::ParseInt(arg, a)) {
            // A drag of a client units from the middle of the window, sideways.
            plot.m_ptLastDrag = { kWidth / 2, kHeight / 2 };
            // "drag 30" goes from (600, 400) to (630, 400); a negative number goes to the left.
            changed = plot.RotateByDragOrKey(kWidth / 2 + a, kHeight / 2);
        } else if (verb == "key" && ecctl::ParseInt(arg, a)) {
            // A key shares the drag's method and reaches it through this field, so the field has
            // to be set before the call.
            plot.m_iPendingKey = a;
            changed = plot.RotateByDragOrKey(0, 0);
        } else if (verb == "wheel" && ecctl::ParseInt(arg, a)) {
            changed = plot.ZoomByWheel(a);
        } else if (verb == "click" && arg.find(',') != std::string::npos && ecctl::ParseInt(arg.substr(0, arg.find(',')), a)
                   && ecctl::ParseInt(arg.substr(arg.find(',') + 1), b)) {
            changed = plot.SelectCellAt(a, b);
        } else {
            // Inputs before the bad one have already changed the plot; the caller gives up on the
            // whole command, so that half-applied state is not printed.
            error = "unknown input '" + item + "': drag D, key K, wheel W or click X,Y";
            return false;
        }
        results.push_back({ { "input", item }, { "changed", changed } });
        if (changed && verb != "click") {
            // The host repaints after every change.
            plat::RecordingDC dc(kWidth, kHeight);
            // The device context is dropped right after, so only what Draw leaves in the plot
            // itself can reach the next input.
            plot.Draw(dc);
        }
    }
    return true;
}

} // namespace

int ecctl::SurfaceDemo(const Args& args, const SurfaceDrawer& draw)
{
    if (args.size() < 2)
        return ecctl::FailUsage("plot-demo");
    CSecmSurfacePlot plot;
    plot.m_rcClient = { 0, 0, kWidth, kHeight };
    std::string input;
    bool record = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // The three numeric options share one range check through a pointer to the plot's field;
        // it is null for every other argument.
        int* target = a == "--step" ? &plot.m_iRotation : a == "--orientation" ? &plot.m_iOrientation
                    : a == "--scheme"                  ? &plot.m_iScheme
                                                       : nullptr;
        if (target && hasValue) {
            const int hi = a == "--step" ? CSecmSurfacePlot::kSteps - 1 : a == "--orientation" ? 2 : 5;
            // The number is parsed straight into the plot's field and checked there. That is
            // harmless because a refused value ends the command before anything is drawn.
            if (!ecctl::ParseInt(args[i + 1], *target) || *target < 0 || *target > hi)
                return ecctl::Fail(a + " takes a whole number 0.." + std::to_string(hi));
            ++i;
        } else if (a == "--wireframe") {
            plot.m_bWireframe = 1;
        } else if (a == "--record") {
            record = true;
        } else if (a == "--input" && hasValue) {
            input = args[++i];
        } else {
            return ecctl::Fail("unknown option '" + a + "' (usage: " + ecctl::Usage("plot-demo") + ")");
        }
    }
    if (const int refused = ecctl::RefuseOutputOverInput(args[1], { args[0] }))
        return refused;
    SecmGrid grid;
    std::string error;
    if (!ReadSecmGrid(args[0], grid, error))
        return ecctl::Fail(error);
    // A grid larger than the plot's fixed kGrid in either direction is cut to its first rows or
    // columns.
    const int rows = static_cast<int>(std::min<std::size_t>(grid.x.size(), CSecmSurfacePlot::kGrid));
    const int columns = static_cast<int>(std::min<std::size_t>(grid.y.size(), CSecmSurfacePlot::kGrid));
    plot.m_iRows = rows;
    plot.m_iColumns = columns;
    plot.m_iPointCount = rows * columns;
    plot.m_iWindowEnd[0] = rows;
    plot.m_iWindowEnd[1] = columns;
    for (int i = 0; i < rows; ++i)
        plot.m_fPosition[0][i] = static_cast<float>(grid.x[static_cast<std::size_t>(i)]);
    for (int j = 0; j < columns; ++j)
        plot.m_fPosition[1][j] = static_cast<float>(grid.y[static_cast<std::size_t>(j)]);
    // The stride is the file's full column count, not the cut one, or every row after the first
    // would be read from the wrong place in a cut grid. With 5 columns in the file, row 2, column
    // 3 is value 2 * 5 + 3 = 13.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            plot.Value(i, j) = grid.values[static_cast<std::size_t>(i) * grid.y.size() + static_cast<std::size_t>(j)];
    // Neither call is given any data, so the values, counts and window must be in the plot by now.
    plot.FindDataRange();
    plot.ComputeColorIndexes();
    {
        // Painted once before the script, so that the first input meets a plot that has been
        // drawn, as in a window.
        plat::RecordingDC dc(kWidth, kHeight);
        plot.Draw(dc);
    }
    nlohmann::ordered_json out;
    nlohmann::json inputs = nlohmann::json::array();
    if (!ApplyInputs(plot, input, inputs, error))
        return ecctl::Fail(error);
    plat::RecordingDC dc(kWidth, kHeight);
    plot.Draw(dc);
    out["rows"] = rows;
    out["columns"] = columns;
    out["inputs"] = inputs;
    out["step"] = plot.m_iRotation;
    out["orientation"] = plot.m_iOrientation;
    out["window rows"] = { plot.m_iWindowStart[0], plot.m_iWindowEnd[0] };
    out["window columns"] = { plot.m_iWindowStart[1], plot.m_iWindowEnd[1] };
    // Prints null when no cell is selected.
    out["selected"] = plot.m_bSelected ? nlohmann::json{ plot.m_iSelected[0], plot.m_iSelected[1] } : nlohmann::json();
    out["value range"] = { plot.m_fDataMin[2], plot.m_fDataMax[2] };
    out["scale labels"] = std::vector<std::string>(plot.m_szScaleLabel, plot.m_szScaleLabel + 6);
    nlohmann::json labels = nlohmann::json::array();
    for (int d = 0; d < 3; ++d)
        labels.push_back(std::vector<std::string>(plot.m_szAxisLabel[d], plot.m_szAxisLabel[d] + 6));
    out["axis labels"] = labels;
    if (record)
        out["lines"] = dc.LogicalLog();
    // With --record and no drawer the JSON alone is the result; with a drawer the picture is made
    // as well.
    if (!record || draw) {
        if (!draw)
            return ecctl::Fail("drawing a picture needs the ecrender program");
        if (!draw(plot, args[1], kWidth, kHeight))
            return ecctl::kRunFailed;
        out["picture"] = args[1];
    }
    ecctl::Print(out);
    return 0;
}

namespace {

struct FrameDemo
{
    // Held by reference: the grid must outlive each drawing made from this.
    const ecctl::SecmGrid& grid;
    int type = 2;
    bool columns = false;
};

// The step of the grid's positions, with its sign; 1 for a single position or equal ones.
float GridStep(const std::vector<double>& positions)
{
    // Only the first two positions count, so 5, 3, 1 gives -2. A zero step becomes 1 to keep the
    // cell size above zero.
    const double step = positions.size() > 1 ? positions[1] - positions[0] : 0.0;
    return step != 0.0 ? static_cast<float>(step) : 1.0f;
}

// Draws the frame and the traces over the whole device as a caller of the engine does; returns
// the number of traces drawn.
int DrawFrameDemo(plat::DrawContext& dc, const FrameDemo& demo, CGraphDraw& g)
{
    const ecctl::SecmGrid& grid = demo.grid;
    const int nx = static_cast<int>(grid.x.size());
    const int ny = static_cast<int>(grid.y.size());
    MapGraphCanvas(dc, g);
    // Positions relative to the first one, one image step for both directions.
    const float sx = GridStep(grid.x);
    const float sy = GridStep(grid.y);
    g.m_fCellSize = std::fabs(nx > 1 ? sx : sy);
    g.m_fStepX = sx;
    g.m_fStepY = sy;
    const float xEnd = static_cast<float>(nx - 1) * (sx > 0 ? g.m_fCellSize : -g.m_fCellSize);
    const float yEnd = static_cast<float>(ny - 1) * (sy > 0 ? g.m_fCellSize : -g.m_fCellSize);
    // A falling axis ends below zero, so the ends are sorted here. X at 0, 2, 4 and Y at 0, -3
    // give a cell size of 2, an X range of 0..4 and a Y range of -2..0.
    g.m_fXMin = std::min(0.0f, xEnd);
    g.m_fXMax = std::max(0.0f, xEnd);
    g.m_fYMin = std::min(0.0f, yEnd);
    g.m_fYMax = std::max(0.0f, yEnd);
    g.m_fZMin = 0;
    g.m_fZMax = 0;
    // The first finite value starts both bounds, so a grid wholly above zero doesn't get zero as
    // its minimum. With no finite value the range stays 0..0.
    bool first = true;
    for (const float v : grid.values) {
        if (!std::isfinite(v))
            continue;
        g.m_fZMin = first ? v : std::min(g.m_fZMin, v);
        g.m_fZMax = first ? v : std::max(g.m_fZMax, v);
        first = false;
    }
    g.m_iDspData = demo.type;
    // Paired with DeleteGdiObjects at the end; a return added in between would skip the deletion.
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
    g.DrawFrame3D(dc);

    // A row runs along X at one Y position, a column along Y at one X position.
    const int traces = demo.columns ? nx : ny;
    // The limit keeps the loop below from filling m_fTrace beyond kTracePoints; longer traces lose
    // their tail.
    const int points = std::min(demo.columns ? ny : nx, CGraphDraw::kTracePoints);
    for (int i = 0; i < traces; ++i) {
        for (int k = 0; k < points; ++k) {
            // Values lie ny to each X position. With ny = 4, point 2 of row trace 1 and point 1 of
            // column trace 2 are the same value, 2 * 4 + 1 = 9.
            const int at = demo.columns ? i * ny + k : k * ny + i;
            g.m_fTrace[k] = grid.values[static_cast<std::size_t>(at)];
        }
        // The engine has one trace buffer, refilled on each pass, so each trace is plotted before
        // the next is loaded.
        g.PlotTrace3D(dc, i, demo.columns ? 1 : 0, points);
    }
    g.DeleteGdiObjects(dc);
    return traces;
}

} // namespace

int ecctl::Frame3DDemo(const Args& args, const PictureWriter& write)
{
    if (args.size() < 2)
        return ecctl::FailUsage("plot-demo");
    // Stays -1 until --type is given, which is how a missing type is told from a valid one.
    int type = -1;
    bool columns = false;
    bool record = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--type" && i + 1 < args.size()) {
            if (!ecctl::ParseInt(args[++i], type) || type < 2 || type > 7)
                return ecctl::Fail("--type takes a plot type 2..7");
        } else if (a == "--columns") {
            columns = true;
        } else if (a == "--record") {
            record = true;
        } else {
            return ecctl::Fail("unknown option '" + a + "' (usage: " + ecctl::Usage("plot-demo") + ")");
        }
    }
    if (type < 0)
        return ecctl::Fail("--type T (2..7) is needed");
    if (const int refused = ecctl::RefuseOutputOverInput(args[1], { args[0] }))
        return refused;
    SecmGrid grid;
    std::string error;
    if (!ReadSecmGrid(args[0], grid, error))
        return ecctl::Fail(error);
    const FrameDemo demo{ grid, type, columns };

    plat::RecordingDC dc(kWidth, kHeight);
    CGraphDraw g;
    // The front, back, ranges, edges and titles printed below are read from g after this drawing.
    const int traces = DrawFrameDemo(dc, demo, g);
    nlohmann::ordered_json out;
    out["type"] = type;
    out["rows"] = grid.x.size();
    out["columns"] = grid.y.size();
    out["front"] = g.m_iFront3D;
    out["back"] = g.m_iBack3D;
    out["x range"] = { g.m_fXMin, g.m_fXMax };
    out["y range"] = { g.m_fYMin, g.m_fYMax };
    out["value range"] = { g.m_fZMin, g.m_fZMax };
    nlohmann::json edges = nlohmann::json::array();
    for (const auto& edge : g.m_fAxis3D)
        edges.push_back({ edge[0], edge[1] });
    out["edges"] = edges;
    out["titles"] = { g.m_strXTitle + g.m_strSeparator + g.m_strXUnit, g.m_strYTitle + g.m_strSeparator + g.m_strYUnit,
                      g.m_strZTitle + g.m_strSeparator + g.m_strZUnit };
    out["traces"] = traces;
    if (record)
        out["lines"] = dc.LogicalLog();
    if (!record || write) {
        if (!write)
            return ecctl::Fail("drawing a picture needs the ecrender program");
        // Captures demo, and through it the grid, by reference, so the writer must call it before
        // returning and not keep it. Its own engine leaves g untouched.
        const auto draw = [&demo](plat::DrawContext& picture) {
            CGraphDraw engine;
            DrawFrameDemo(picture, demo, engine);
        };
        // The writer has already said why on stderr, so only the exit code is returned and no JSON
        // is printed.
        if (!write(args[1], kWidth, kHeight, draw))
            return ecctl::kRunFailed;
        out["picture"] = args[1];
    }
    ecctl::Print(out);
    return 0;
}
