// Every command of ecctl given a file that is missing, empty, a folder, random bytes or named in
// another encoding than UTF-8: each ends with a status of at most 2 (no crash, no abort) and
// leaves every file that existed as it was. A command added to ecctl's table needs its row below;
// the first test names any that has none.
#include "doc/CEcDoc.h"
#include "platform/basepath.h"
#include "support/BadInputs.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CommandRow
{
    const char* name; // the command, as ecctl's table names it
    // Argument lines, the bad file standing as {IN} and an existing output file as {OUT}.
    std::vector<const char*> forms;
};

const CommandRow kRows[] = {
    { "analysis", { "analysis {IN} corrosion", "analysis {IN} channel 3" } },
    { "axis", { "axis --min {IN} --max 1" } },
    { "baseline-ranges", { "baseline-ranges {IN}" } },
    { "bin", { "bin dump {IN}", "bin write {IN} {OUT}", "bin roundtrip {IN} {OUT}" } },
    { "cal", { "cal dump {IN}", "cal fit {IN}" } },
    { "cfg", { "cfg dump {IN}" } },
    // An empty circuit text is the empty circuit, which "circuit convert" writes by its nature.
    { "circuit",
      { "circuit {IN}",
        "circuit impedance {IN} --freq 1",
        "circuit simulate {IN}",
        "circuit edit --data {IN} --script 'click 5000,5000'",
        "circuit edit --circuit {IN} --script 'undo'" } },
    { "convert", { "convert fine {IN}" } },
    { "datainfo", { "datainfo {IN}" } },
    { "dataproc", { "dataproc {IN} smooth {OUT}", "dataproc {IN} average --files {IN}" } },
    { "dialog",
      { "dialog --tech CV --script {IN}",
        "dialog --graphics options --file {IN}",
        "dialog --class CTest26C --set {IN}",
        "dialog --class CMp23Par --state {IN}",
        "dialog --class CProbe57C --set {IN}",
        "dialog --class CProbe57C --state {IN}",
        "dialog --class CProbe57C --after {IN} ok",
        "dialog --class CProbe --set {IN}",
        "dialog --class CXyz --ticks {IN}" } },
    { "dialogs", { "dialogs --family {IN}", "dialogs --subsystem {IN}" } },
    { "doc", { "doc new --tech {IN}" } },
    { "engine-send", { "engine-send --port 1 13 --slots {IN}" } },
    { "filelist", { "filelist {IN}" } },
    { "firmware", { "firmware --port 1 {IN}" } },
    { "fit", { "fit circuit {IN} --circuit {IN} --out {OUT}", "fit cv-doc {IN} --script ok --out {OUT}" } },
    { "gain", { "gain --tech {IN}", "gain --tech CV --set {IN}", "gain --tech CV --accessory {IN}" } },
    // "ini set" writes the file it is given by its nature; the readers stand for the group.
    { "imp-plan", { "imp-plan --high {IN} --low 1", "imp-plan --high 100 --low 1 --points {IN}" } },
    { "imp-range", { "imp-range {IN} --range 3 --high 0.1 --low 0", "imp-range 4 --range {IN} --high 0.1 --low 0" } },
    { "hwtest", { "hwtest --port {IN} readcal", "hwtest --port 1 {IN}" } },
    { "ini", { "ini get {IN} CEcApp ProgramVersion", "ini dump {IN}" } },
    { "link", { "link --port 1 {IN}" } },
    { "irtest", { "irtest --port 1 --set {IN}", "irtest --port {IN}" } },
    { "list", { "list {IN}", "list --fixture {IN}", "list {IN} --out {OUT}" } },
    { "listfmt", { "listfmt number {IN}" } },
    { "macro", { "macro {IN}", "macro {IN} --unchecked" } },
    { "macro-check", { "macro-check {IN}" } },
    { "macro-split", { "macro-split {IN}" } },
    { "menus", { "menus {IN}" } },
    { "messages", { "messages {IN}" } },
    { "mouse", { "mouse {IN} --script 'press 100,100; release 200,200'" } },
    { "multiplexer", { "multiplexer --port 1 --tech CV --base x --channels {IN}" } },
    { "num", { "num {IN}", "num smooth < {IN}", "num notch < {IN}", "num approach-solve < {IN}" } },
    { "open", { "open {IN}" } },
    { "overlay", { "overlay {IN} {IN}" } },
    { "pac", { "pac fit {IN} --script ok --out {OUT}" } },
    { "params", { "params --tech CV --set {IN}" } },
    { "plot-demo",
      { "plot-demo surface {IN} {OUT} --record",
        "plot-demo surface {IN} {OUT}",
        "plot-demo frame3d {IN} {OUT} --type 2 --record",
        "plot-demo frame3d {IN} {OUT} --type 7" } },
    { "present", { "present {IN}" } },
    { "render", { "render {IN} {OUT}", "render {IN} --overlay {IN} {OUT}" } },
    { "rep", { "rep dump {IN}", "rep run {IN} 'x.bin' {OUT}" } },
    { "repetitive", { "repetitive --port 1 --tech CV --base x --runs {IN}" } },
    { "retrieve", { "retrieve {IN}", "retrieve {IN} --multi", "retrieve --channels --store {IN}" } },
    { "rules", { "rules {IN}" } },
    { "run", { "run --port 1 --tech CV --out {IN}" } },
    { "sa", { "sa dump {IN}", "sa fit {IN}" } },
    { "save", { "save {IN} {OUT}", "save {IN} {OUT} --dialog" } },
    { "secm",
      { "secm plot {IN} --x-dist 4 --y-dist 4 --incr 1 --plot 8", "secm stage --port 1 --model {IN}",
        "secm move --port 1 --axis {IN} --stepper 1", "secm move --port 1 --axis x --piezo {IN}",
        "secm zaber --port 1 {IN} 21 1", "secm spc --port 1 --pattern {IN}", "secm image --port 1 --model {IN}",
        "secm motor-macro check {IN}", "secm motor-macro run {IN} --port 1", "secm stepper-check --port 1 --state {IN}" } },
    { "sim", { "sim mech {IN}", "sim file dump {IN}", "sim file write {IN} {OUT}" } },
    { "td", { "td dump {IN}", "td run {IN} 'x.bin' {OUT}", "td combine {IN} 4 {OUT}" } },
    { "techinfo", { "techinfo --keyword {IN}" } },
    { "xy", { "xy dump {IN}", "xy write {OUT} < {IN}" } },
};

class BadInputs : public ::testing::TestWithParam<CommandRow>
{ };

TEST(BadInputTable, EveryCommandHasARow)
{
    const ectest::CommandResult help = ectest::RunEcctl("--help");
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    std::string line;
    std::vector<std::string> missing;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string program;
        std::string name;
        if (!(words >> program >> name) || program != "ecctl")
            continue;
        if (std::none_of(std::begin(kRows), std::end(kRows), [&](const CommandRow& r) { return name == r.name; }))
            missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "commands without a row: " << ::testing::PrintToString(missing);
}

TEST_P(BadInputs, NeitherCrashesNorChangesAFile)
{
    const CommandRow& row = GetParam();
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("bad-input");
    // The files the system keeps, as an earlier session left them, and an output file.
    {
        CEcDoc settings;
    }
    std::ofstream(plat::BasePath() + ".ini", std::ios::binary) << std::string("\x20\x00", 2);
    std::ofstream(plat::BasePath() + ".tmp", std::ios::binary) << "the previous run's record";
    const std::string out = dir + "/out.bin";
    std::ofstream(out, std::ios::binary) << "an existing output";
    // No port of this test reaches a device.
    const std::string noPort = dir + "/no-such-port";
    setenv("ECSTUDIO_COM1", noPort.c_str(), 1);

    const auto inputs = ectest::MakeBadInputs(dir);
    for (const char* form : row.forms)
        ectest::ExpectBadInputsHarmless(std::string(EC_BIN_DIR) + "/ecctl", form, inputs, out, { home.Path(), dir });
    unsetenv("ECSTUDIO_COM1");
}

INSTANTIATE_TEST_SUITE_P(Commands,
                         BadInputs,
                         ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CommandRow>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
