// ecctl's command groups: one function per row of the command table in main.cpp. Each takes the
// arguments after the command's name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace ecctl {

using Args = std::vector<std::string>;

int RunAnalysis(const Args& args);
int RunAxis(const Args& args);
int RunBaselineRanges(const Args& args);
int RunBin(const Args& args);
int RunCal(const Args& args);
int RunCfg(const Args& args);
int RunCircuit(const Args& args);
int RunConvert(const Args& args);
int RunDataInfo(const Args& args);
int RunDataProc(const Args& args);
int RunDialog(const Args& args);
int RunDialogs(const Args& args);
int RunDoc(const Args& args);
int RunEngineSend(const Args& args);
int RunFileList(const Args& args);
int RunFit(const Args& args);
int RunFitCv(const Args& args);
int RunFitCvDoc(const Args& args);
int RunGain(const Args& args);
int RunImpPlan(const Args& args);
int RunImpRange(const Args& args);
int RunHwTest(const Args& args);
int RunIni(const Args& args);
int RunIrTest(const Args& args);
int RunLink(const Args& args);
int RunList(const Args& args);
int RunListFmt(const Args& args);
int RunMacro(const Args& args);
int RunMacroCheck(const Args& args);
int RunMacroSplit(const Args& args);
int RunMenus(const Args& args);
int RunMessages(const Args& args);
int RunMultiplexer(const Args& args);
int RunFirmware(const Args& args);
int RunMouse(const Args& args);
int RunNum(const Args& args);
int RunOpen(const Args& args);
int RunOverlay(const Args& args);
int RunPac(const Args& args);
int RunParams(const Args& args);
/// params --record CLASS: a series-variant record normalised or snapped.
int RunRecordParams(const Args& args);
int RunPresent(const Args& args);
int RunPlotDemo(const Args& args);
int RunRender(const Args& args);
int RunRepetitive(const Args& args);
int RunRetrieve(const Args& args);
int RunRules(const Args& args);
int RunRep(const Args& args);
int RunRun(const Args& args);
int RunSa(const Args& args);
int RunSave(const Args& args);
int RunSecm(const Args& args);
/// secm stage / secm move (secmstage.cpp).
int SecmStage(const Args& args);
int SecmMove(const Args& args);
/// secm zaber (secmzaber.cpp).
int SecmZaber(const Args& args);
/// secm zccc / secm spc (secmservo.cpp): zccc when the flag is set.
int SecmServoRun(const Args& args, bool zccc);
int SecmRunCommand(const Args& args);
/// secm motor-macro / probe-settings / stepper-check (secmprobe.cpp).
int SecmProbe(const Args& args);
int RunSim(const Args& args);
int RunTd(const Args& args);
int RunTechInfo(const Args& args);
int RunXy(const Args& args);

} // namespace ecctl
