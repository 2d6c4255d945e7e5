// ecctl plot-demo surface and ecrender plot-demo surface: the grid into the older surface plot,
// the inputs applied as a host window would, then its state printed and the plot drawn.
#include "surfacedemo.h"

#include "control/inactive/plot/CSecmSurfacePlot.h"
#include "ecctl.h"
#include "platform/RecordingDC.h"
#include "secmgrid.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Applies "drag D", "key K", "wheel W" and "click X,Y"; false with the reason for a bad input.
bool Apply(CSecmSurfacePlot& plot, const std::string& script, nlohmann::json& results, std::string& error)
{
    std::istringstream in(script);
    std::string item;
    while (std::getline(in, item, ';')) {
        item = Trim(item);
        if (item.empty())
            continue;
        std::istringstream words(item);
        std::string verb, arg;
        words >> verb >> arg;
        int a = 0, b = 0;
        bool changed = false;
        if (verb == "drag" && ecctl::ParseInt(arg, a)) {
            // A drag of a client units from the middle of the window, sideways.
            plot.m_ptLastDrag = { kWidth / 2, kHeight / 2 };
            changed = plot.RotateByDragOrKey(kWidth / 2 + a, kHeight / 2);
        } else if (verb == "key" && ecctl::ParseInt(arg, a)) {
            plot.m_iPendingKey = a;
            changed = plot.RotateByDragOrKey(0, 0);
        } else if (verb == "wheel" && ecctl::ParseInt(arg, a)) {
            changed = plot.ZoomByWheel(a);
        } else if (verb == "click" && arg.find(',') != std::string::npos && ecctl::ParseInt(arg.substr(0, arg.find(',')), a)
                   && ecctl::ParseInt(arg.substr(arg.find(',') + 1), b)) {
            changed = plot.SelectCellAt(a, b);
        } else {
            error = "unknown input '" + item + "': drag D, key K, wheel W or click X,Y";
            return false;
        }
        results.push_back({ { "input", item }, { "changed", changed } });
        if (changed && verb != "click") {
            // The host repaints after every change.
            plat::RecordingDC dc(kWidth, kHeight);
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
        int* target = a == "--step" ? &plot.m_iRotation : a == "--orientation" ? &plot.m_iOrientation
                    : a == "--scheme"                  ? &plot.m_iScheme
                                                       : nullptr;
        if (target && hasValue) {
            const int hi = a == "--step" ? CSecmSurfacePlot::kSteps - 1 : a == "--orientation" ? 2 : 5;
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
    SecmGrid grid;
    std::string error;
    if (!ReadSecmGrid(args[0], grid, error))
        return ecctl::Fail(error);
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
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            plot.Value(i, j) = grid.values[static_cast<std::size_t>(i) * grid.y.size() + static_cast<std::size_t>(j)];
    plot.FindDataRange();
    plot.ComputeColorIndexes();
    {
        plat::RecordingDC dc(kWidth, kHeight);
        plot.Draw(dc);
    }
    nlohmann::ordered_json out;
    nlohmann::json inputs = nlohmann::json::array();
    if (!Apply(plot, input, inputs, error))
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
    out["selected"] = plot.m_bSelected ? nlohmann::json{ plot.m_iSelected[0], plot.m_iSelected[1] } : nlohmann::json();
    out["value range"] = { plot.m_fDataMin[2], plot.m_fDataMax[2] };
    out["scale labels"] = std::vector<std::string>(plot.m_szScaleLabel, plot.m_szScaleLabel + 6);
    nlohmann::json labels = nlohmann::json::array();
    for (int d = 0; d < 3; ++d)
        labels.push_back(std::vector<std::string>(plot.m_szAxisLabel[d], plot.m_szAxisLabel[d] + 6));
    out["axis labels"] = labels;
    if (record)
        out["lines"] = dc.LogicalLog();
    if (!record || draw) {
        if (!draw)
            return ecctl::Fail("drawing a picture needs the ecrender program");
        if (!draw(plot, args[1], kWidth, kHeight))
            return ecctl::Fail("'" + args[1] + "' could not be written");
        out["picture"] = args[1];
    }
    ecctl::Print(out);
    return 0;
}
