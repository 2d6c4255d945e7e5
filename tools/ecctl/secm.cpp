// ecctl secm: scanning-probe images. "secm plot" loads a grid file into the image plot and
// prints what it holds (ecrender secm plot draws it).
#include "commands.h"
#include "ecctl.h"
#include "secmgrid.h"

int ecctl::RunSecm(const Args& args)
{
    if (args.empty() || args[0] != "plot")
        return ecctl::FailUsage("secm");
    return ecctl::SecmPlot(Args(args.begin() + 1, args.end()), nullptr);
}
