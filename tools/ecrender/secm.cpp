// ecrender secm plot: ecctl secm plot with the image plot drawn into a PNG picture (1200 x 800)
// or a landscape PDF page.
#include "ecctl.h"
#include "ecrender.h"
#include "plot3d/CSecmImagePlot.h"
#include "secmgrid.h"

int ecrender::RunSecm(const Args& args)
{
    if (args.empty() || args[0] != "plot")
        return ecctl::FailUsage("secm");
    return ecctl::SecmPlot(Args(args.begin() + 1, args.end()), [](CSecmImagePlot& plot, const std::string& out) {
        const auto draw = [&plot](plat::DrawContext& dc) { plot.Draw(dc); };
        return WritePicture(out, 1200, 800, draw) == 0;
    });
}
