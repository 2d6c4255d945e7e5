// ecctl secm: scanning-probe images and positioners. "secm plot" loads a grid file into the image
// plot and prints what it holds (ecrender secm plot draws it); "secm stage" and "secm move" drive
// the positioners (secmstage.cpp); "secm zaber" sends one motorised-stage instruction (secmzaber.cpp);
// "secm zccc" and "secm spc" run the Z-probe control and the patterned conditioning (secmservo.cpp);
// "secm image", "secm scan" and "secm approach" run the scanning-probe techniques (secmrun.cpp);
// "secm motor-macro", "probe-settings" and "stepper-check" the stepper stage's macro, the probe
// settings file and the position check (secmprobe.cpp).
#include "commands.h"
#include "ecctl.h"
#include "secmgrid.h"

int ecctl::RunSecm(const Args& args)
{
    if (!args.empty() && args[0] == "stage")
        return ecctl::SecmStage(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "move")
        return ecctl::SecmMove(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "zaber")
        return ecctl::SecmZaber(Args(args.begin() + 1, args.end()));
    if (!args.empty() && (args[0] == "zccc" || args[0] == "spc"))
        return ecctl::SecmServoRun(Args(args.begin() + 1, args.end()), args[0] == "zccc");
    if (!args.empty() && (args[0] == "image" || args[0] == "scan" || args[0] == "approach"))
        return ecctl::SecmRunCommand(args);
    if (!args.empty() && (args[0] == "motor-macro" || args[0] == "probe-settings" || args[0] == "stepper-check"))
        return ecctl::SecmProbe(args);
    if (args.empty() || args[0] != "plot")
        return ecctl::FailUsage("secm");
    return ecctl::SecmPlot(Args(args.begin() + 1, args.end()), nullptr);
}
