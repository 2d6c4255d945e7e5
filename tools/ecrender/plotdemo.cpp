// ecrender plot-demo: the graph engine's demonstration plots through the Qt device context, as
// a PNG image (or, for a ".pdf" name, a printed landscape page).
#include "ecctl.h"
#include "ecrender.h"
#include "control/inactive/plot/CSecmSurfacePlot.h"
#include "graph/GraphDemo.h"
#include "surfacedemo.h"

#include <string>
#include <vector>

// The first word chooses the plot. "surface" and "frame3d" leave their options to the ecctl demos
// and supply only a callback that draws through WritePicture; the other kinds are parsed here into
// GraphDemoSettings and drawn by DrawGraphDemo.
int ecrender::RunPlotDemo(const Args& args)
{
    if (!args.empty() && args[0] == "surface") {
        // The demo gets the arguments after the word "surface", so its own first argument is at
        // index 0.
        return ecctl::SurfaceDemo(Args(args.begin() + 1, args.end()),
                                  [](CSecmSurfacePlot& plot, const std::string& out, int width, int height) {
                                      // WritePicture gives an exit status, 0 for success, while
                                      // the callback reports a bool, hence the comparison with 0.
                                      return WritePicture(out, width, height, [&plot](plat::DrawContext& dc) {
                                                 plot.Draw(dc);
                                             }) == 0;
                                  });
    }
    if (!args.empty() && args[0] == "frame3d") {
        return ecctl::Frame3DDemo(Args(args.begin() + 1, args.end()),
                                  [](const std::string& out, int width, int height,
                                     const std::function<void(plat::DrawContext&)>& draw) {
                                      return WritePicture(out, width, height, draw) == 0;
                                  });
    }
    // The kind and the output name are fixed in the first two places; options are read from index
    // 2 on.
    if (args.size() < 2 || args[1].empty())
        return ecctl::FailUsage("plot-demo");
    GraphDemoKind kind = GraphDemoKind::Axes;
    if (!ParseGraphDemoKind(args[0], kind))
        return ecctl::Fail("unknown plot kind '" + args[0] + "': axes, markers, ramps or image");
    GraphDemoSettings settings;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Stays null unless the option is an axis limit, so one number-reading branch serves all
        // four.
        float* target = nullptr;
        if (a == "--xmin")
            target = &settings.xMin;
        else if (a == "--xmax")
            target = &settings.xMax;
        else if (a == "--ymin")
            target = &settings.yMin;
        else if (a == "--ymax")
            target = &settings.yMax;
        // A limit given as the last argument has no value, matches none of the branches and ends
        // in the usage message.
        if (target && hasValue) {
            if (!ecctl::ReadNumber(args[++i], *target))
                return ecctl::Fail(a + " needs a number");
        } else if (a == "--eng") {
            settings.engUnits = 1;
        } else if (a == "--technique" && hasValue) {
            // Read into a long and range-checked before it is narrowed to int: 46 is taken, 47 and
            // -1 are refused.
            long t = 0;
            if (!ecctl::ReadNumber(args[++i], t) || t < 0 || t > 46)
                return ecctl::Fail("--technique needs a technique number 0..46");
            settings.technique = static_cast<int>(t);
        } else {
            return ecctl::FailUsage("plot-demo");
        }
    }
    const auto draw = [&](plat::DrawContext& dc) { DrawGraphDemo(dc, kind, settings); };
    // The 900 by 600 size holds for a PNG only; a ".pdf" name gets a landscape page instead.
    return WritePicture(args[1], 900, 600, draw);
}
