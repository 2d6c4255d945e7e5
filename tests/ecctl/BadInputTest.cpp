// Every command of ecctl given a file that is missing, empty, a folder, random bytes or named in
// another encoding than UTF-8: each ends with a status of at most 2 (no crash, no abort) and
// leaves every file that existed as it was. A command added to ecctl's table needs its row below;
// the first test names any that has none. Inputs that no reader takes (a pipe, a device, a file
// far larger than its format) are refused at once by every command that reads a file; a command
// whose usage names a file needs a row of its readers too.
#include "datafile/CExpData.h"
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "platform/basepath.h"
#include "support/BadInputs.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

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
      { "secm plot {IN} --x-dist 4 --y-dist 4 --incr 1 --plot 8",
        "secm stage --port 1 --model {IN}",
        "secm move --port 1 --axis {IN} --stepper 1",
        "secm move --port 1 --axis x --piezo {IN}",
        "secm zaber --port 1 {IN} 21 1",
        "secm spc --port 1 --pattern {IN}",
        "secm image --port 1 --model {IN}",
        "secm motor-macro check {IN}",
        "secm motor-macro run {IN} --port 1",
        "secm stepper-check --port 1 --state {IN}" } },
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

// A number beyond the type that holds it, one row per reader that narrows what it reads: each is
// refused in one line on stderr with exit 2 (none wraps, saturates or turns into an infinity), and
// nothing is printed on stdout. {IN} is a file of the row's bytes, {DIR} its folder; a row with a
// home name puts the bytes there, in the settings folder, instead.
struct NarrowRow
{
    const char* reader;
    std::string bytes;
    std::string form;
    const char* home = nullptr;
};

std::string StartProbeSettingsWith(std::size_t at, double value)
{
    std::ifstream in(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

TEST(BadInputTable, NumbersBeyondTheirTypeAreRefusedInOneLine)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("narrow");
    std::ofstream(dir + "/rc.net") << "R 5\nR 100\nC 1e-4\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
    const std::string points = "1\n2\n3\n4\n5\n6\n7\n8\n";
    ASSERT_FALSE(ectest::WritePeakCv(dir).empty());
    const NarrowRow rows[] = {
        { "circuit text: a wire end code of 2^31", "R 100\nwire 1 2147483648\n", "circuit {IN}" },
        { "circuit text: a wire end code of 2^32 + 3", "R 100\nwire 1 4294967299\n", "circuit {IN}" },
        { "circuit text: an element value", "R 1e39\n", "circuit {IN}" },
        { "impedance spectrum", "1,1,-1\n2,1e39,-1\n", "fit circuit {IN} --circuit {DIR}/rc.net" },
        { "scanning-probe grid", "x,0,1\n0,1,1e39\n", "secm plot {IN} --x-dist 1 --y-dist 1 --incr 1 --plot 8" },
        { "numbers on stdin", "1e39\n" + points, "num smooth < {IN}" },
        { "an integer option", points, "num smooth --points 2147483648 < {IN}" },
        { "a real option", points, "num smooth --cutoff 1e39 < {IN}" },
        { "a listing fixture", "{\"m_pfX\": [1e39], \"m_pfY\": [1]}", "list --fixture {IN}" },
        { "an enable-rule state", "{\"m_setup\": {\"m_fScanRate\": 1e39}}", "rules {IN}" },
        { "a data file as JSON", "{\"fields\": {\"m_fInitE\": 1e39}}", "bin write {IN} {DIR}/out.bin" },
        { "engine slots: a real member", "{\"m_fSegments\": 1e39}", "engine-send --port 1 13 --slots {IN}" },
        { "engine slots: a whole member",
          "{\"m_iPolarographic\": 4294967299}",
          "engine-send --port 1 13 --slots {IN}" },
        { "a value to convert", "", "convert fine 1e39" },
        { "a whole dialog member", "", "dialog --class CLsv23 --set m_iAllSens=4294967299" },
        { "a real dialog member", "", "dialog --class CLsv23 --set m_fScanRate=1e39" },
        { "a single-precision option", "", "imp-plan --high 1e39 --low 1" },
        { "a stage controller's value", "", "secm zaber --port 1 1 21 1e39" },
        { "a whole document value", "", "analysis {DIR}/cv.bin corrosion --set m_iCorrSegment=4294967299" },
        { "a real document value", "", "analysis {DIR}/cv.bin corrosion --set m_fCorrDensity=1e39" },
        { "an X-Y table", "0,1\n1,1e39\n", "xy write {DIR}/out.xy < {IN}" },
        { "probe settings: a stepper position of 1e300",
          StartProbeSettingsWith(100, 1e300),
          "secm probe-settings read",
          "secm.cfg" },
    };
    for (const NarrowRow& row : rows) {
        SCOPED_TRACE(row.reader);
        const std::string in = row.home ? home.Path() + "/" + row.home : dir + "/in.txt";
        std::ofstream(in, std::ios::binary) << row.bytes;
        std::string args = row.form;
        for (const auto& [what, with] : { std::pair<std::string, std::string>{ "{IN}", in }, { "{DIR}", dir } }) {
            for (std::size_t at = args.find(what); at != std::string::npos; at = args.find(what))
                args.replace(at, what.size(), ectest::ShellQuoted(with));
        }
        std::string err;
        const ectest::CommandResult run = ectest::RunEcctlApart("", args, err);
        EXPECT_EQ(run.status, 2) << err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        std::remove(in.c_str());
    }
}

// The commands that read an input file, each with the forms that reach its readers: {IN} is the
// input, named with the extension given, {DIR} a folder of sound helper files.
struct ReaderRow
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> forms; // form, extension of {IN}
    // What a reader that takes no more than the longest file it reads says of a longer one, in
    // its own words; null: the file is refused by its size.
    const char* longFileSays = nullptr;
};

const ReaderRow kReaderRows[] = {
    { "analysis", { { "analysis {IN} corrosion", ".bin" } } },
    { "baseline-ranges", { { "baseline-ranges {IN}", ".bin" } } },
    { "bin",
      { { "bin dump {IN}", ".bin" },
        { "bin roundtrip {IN} {DIR}/o.bin", ".bin" },
        { "bin write {IN} {DIR}/o.bin", ".json" } } },
    { "cal", { { "cal dump {IN}", ".cal" }, { "cal fit {IN}", ".cal" } } },
    { "cfg", { { "cfg dump {IN}", ".cfg" } } },
    { "circuit",
      { { "circuit {IN}", ".net" },
        { "circuit {IN}", ".imp" },
        { "circuit impedance {IN} --freq 1", ".imp" },
        { "circuit convert {IN} --out {DIR}/o.imp", ".net" },
        { "circuit edit --data {IN} --script undo", ".bin" },
        { "circuit edit --circuit {IN} --script undo", ".imp" } } },
    { "datainfo", { { "datainfo {IN}", ".bin" } } },
    { "dataproc",
      { { "dataproc {IN} smooth {DIR}/o.bin", ".bin" }, { "dataproc {DIR}/cv.bin average --files {IN}", ".bin" } } },
    { "dialog",
      { { "dialog --graphics options --file {IN}", ".bin" }, { "dialog --class CSimDlg --sim {IN}", ".sim" } } },
    { "engine-send", { { "engine-send --port 1 13 --slots {IN}", ".json" } } },
    { "firmware", { { "firmware --port 1 {IN}", ".hex" } }, "This is not a proper file." },
    { "fit",
      { { "fit circuit {IN} --circuit {DIR}/rc.net", ".csv" },
        { "fit circuit {IN} --circuit {DIR}/rc.net", ".bin" },
        { "fit cv {IN} --mech {DIR}/mech.json", ".csv" },
        { "fit cv-prepare {IN} --mech {DIR}/mech.json", ".csv" },
        { "fit cv {DIR}/cv.bin --mech {IN}", ".json" },
        { "fit cv-doc {IN} --script ok", ".bin" } } },
    { "ini", { { "ini dump {IN}", ".ini" }, { "ini get {IN} CEcApp ProgramVersion", ".ini" } } },
    { "list", { { "list {IN}", ".bin" }, { "list --fixture {IN}", ".json" } } },
    { "macro", { { "macro {IN}", ".mcr" } } },
    { "macro-check", { { "macro-check {IN}", ".mcr" }, { "macro-check {IN}", ".txt" } } },
    { "mouse", { { "mouse {IN} --script 'press 100,100'", ".bin" } } },
    { "open", { { "open {IN}", ".bin" }, { "open {IN}", ".txt" }, { "open {IN}", ".csv" } } },
    { "overlay", { { "overlay {IN} {DIR}/cv.bin", ".bin" }, { "overlay {DIR}/cv.bin {IN}", ".bin" } } },
    { "pac", { { "pac fit {IN} --script ok", ".bin" } } },
    { "plot-demo",
      { { "plot-demo surface {IN} {DIR}/o.png --record", ".csv" },
        { "plot-demo frame3d {IN} {DIR}/o.png --type 2 --record", ".csv" } } },
    { "present", { { "present {IN}", ".bin" } } },
    { "render", { { "render {IN} {DIR}/o.png", ".bin" } } },
    { "rep", { { "rep dump {IN}", ".rep" }, { "rep run {IN} 'x.bin' {DIR}/o.txt", ".rep" } } },
    { "retrieve", { { "retrieve {IN}", ".tmp" } } },
    { "rules", { { "rules {IN}", ".json" } } },
    { "sa", { { "sa dump {IN}", ".sa" }, { "sa fit {IN}", ".sa" } } },
    { "save", { { "save {IN} {DIR}/o.bin", ".bin" } } },
    { "secm",
      { { "secm plot {IN} --x-dist 4 --y-dist 4 --incr 1 --plot 8", ".csv" },
        { "secm motor-macro check {IN}", ".mcr" } } },
    { "sim",
      { { "sim mech {IN}", ".json" },
        { "sim mech {IN}", ".sim" },
        { "sim file dump {IN}", ".sim" },
        { "sim file write {IN} {DIR}/o.sim", ".json" },
        { "sim cv {IN}", ".sim" },
        { "sim doc {IN}", ".bin" } } },
    { "td", { { "td dump {IN}", ".td" }, { "td run {IN} 'x.bin' {DIR}/o.txt", ".td" } } },
    { "xy", { { "xy dump {IN}", ".xy" } } },
};

// The commands of ecrender that read a file of their own (the others are ecctl's rows).
const ReaderRow kRenderReaderRows[] = {
    { "circuit",
      { { "circuit {IN} --png {DIR}/o.png", ".net" },
        { "circuit edit --circuit {IN} --script undo --png {DIR}/o.png", ".imp" } } },
    { "dialog", { { "dialog --graphics options --file {IN} --png {DIR}/o.png", ".bin" } } },
    { "mouse", { { "mouse {IN} --script 'press 100,100' --png {DIR}/o.png", ".bin" } } },
    { "plot-demo", { { "plot-demo surface {IN} {DIR}/o.png", ".csv" } } },
    { "render", { { "render {IN} {DIR}/o.png", ".bin" } } },
    { "secm", { { "secm plot {IN} --x-dist 4 --y-dist 4 --incr 1 --plot 8 {DIR}/o.png", ".csv" } } },
};

// Commands whose usage names files they only write (an output, a base name of outputs).
const char* const kWritersOnly[] = { "repetitive", "run", "render-test" };

struct ReaderProgram
{
    const char* program;
    std::span<const ReaderRow> rows;
};
const ReaderProgram kReaderPrograms[] = { { "ecctl", kReaderRows }, { "ecrender", kRenderReaderRows } };

// The program of this build with the arguments, its standard error apart in err.
ectest::CommandResult RunApart(const std::string& program, const std::string& args, std::string& err)
{
    const std::string file = ectest::MakeTempDir("stderr") + "/stderr";
    const ectest::CommandResult run =
        ectest::RunCommand("timeout 60 " + std::string(EC_BIN_DIR) + "/" + program + " " + args + " 2>'" + file + "'");
    std::ifstream in(file, std::ios::binary);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// The commands whose usage line names a file: a word such as FILE, IN, DATA.bin or GRID.csv.
std::vector<std::string> CommandsNamingFiles(const std::string& program)
{
    const ectest::CommandResult help = ectest::RunCommand(std::string(EC_BIN_DIR) + "/" + program + " --help 2>&1");
    std::vector<std::string> names;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        std::string name;
        if (!(words >> first >> name) || first != program)
            continue;
        for (std::string word; words >> word;) {
            std::string bare;
            for (const char c : word)
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '.')
                    bare += c;
            const std::size_t dot = bare.find('.');
            const std::string stem = bare.substr(0, dot);
            const bool upper = !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
                return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
            });
            const bool extension = dot != std::string::npos && dot + 1 < bare.size()
                && std::islower(static_cast<unsigned char>(bare[dot + 1]));
            if (upper && std::isalpha(static_cast<unsigned char>(stem[0]))
                && (extension || stem == "FILE" || stem == "IN")) {
                names.push_back(name);
                break;
            }
        }
    }
    return names;
}

TEST(BadInputTable, EveryCommandThatNamesAFileHasAReaderRow)
{
    for (const ReaderProgram& p : kReaderPrograms) {
        SCOPED_TRACE(p.program);
        const std::vector<std::string> naming = CommandsNamingFiles(p.program);
        EXPECT_GE(naming.size(), p.rows.size());
        std::vector<std::string> missing;
        for (const std::string& name : naming) {
            const bool reads =
                std::any_of(p.rows.begin(), p.rows.end(), [&](const ReaderRow& r) { return name == r.name; });
            const bool writes =
                std::any_of(std::begin(kWritersOnly), std::end(kWritersOnly), [&](const char* w) { return name == w; });
            if (!reads && !writes)
                missing.push_back(name);
        }
        EXPECT_TRUE(missing.empty()) << "commands that name a file without a reader row: "
                                     << ::testing::PrintToString(missing);
    }
}

// One command's reader row under its program, one test each.
struct ReaderCase
{
    const char* program;
    const ReaderRow* row;
};

std::vector<ReaderCase> ReaderCases()
{
    std::vector<ReaderCase> cases;
    for (const ReaderProgram& p : kReaderPrograms)
        for (const ReaderRow& row : p.rows)
            cases.push_back({ p.program, &row });
    return cases;
}

class ReaderInputs : public ::testing::TestWithParam<ReaderCase>
{ };

// An input that no reader can take at once is refused before a byte of it is read, by every form
// that reads one: a pipe (whose open waits for a writer), a device that never ends (/dev/zero)
// and a sparse file of 3 GiB, far larger than any of the formats holds. Each ends with exit 2 and
// one line on stderr that names the input and says what it is, well within the deadline; nothing
// waits for a writer or reads on.
TEST_P(ReaderInputs, InputsThatNoReaderTakesAreRefusedAtOnce)
{
    const char* program = GetParam().program;
    const ReaderRow& row = *GetParam().row;
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("not-a-file");
    ASSERT_FALSE(ectest::WritePeakCv(dir).empty());
    std::ofstream(dir + "/rc.net") << "R 5\nR 100\nC 1e-4\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
    std::ofstream(dir + "/mech.json") << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001]})";
    const std::string big = dir + "/big.data";
    std::error_code ec;
    std::ofstream(big).close();
    std::filesystem::resize_file(big, std::uintmax_t(3) << 30, ec);
    ASSERT_FALSE(ec) << ec.message();

    struct Input
    {
        const char* what;
        std::string prefix; // "" for the device
        const char* says;
    };
    const Input inputs[] = {
        { "a pipe", dir + "/pipe", "is a pipe" },
        { "a device", "", "" },
        { "a 3 GiB file", dir + "/big", "is too large for a" },
    };
    for (const auto& [form, extension] : row.forms) {
        for (const Input& input : inputs) {
            // A length-prefixed macro is read by its count and the text after it: what follows
            // them is not read, however large (3 GiB of zeros are an empty macro and its tail).
            if (input.prefix.ends_with("big") && std::string_view(extension) == ".mcr")
                continue;
            SCOPED_TRACE(std::string(program) + " " + form + " with " + input.what + " (" + extension + ")");
            const std::string path = input.prefix.empty() ? "/dev/zero" : input.prefix + extension;
            if (!input.prefix.empty() && !std::filesystem::exists(path)) {
                if (input.prefix.ends_with("pipe"))
                    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                else
                    std::filesystem::create_hard_link(big, path);
            }
            std::string args = form;
            for (const auto& [key, with] : { std::pair<std::string, std::string>{ "{IN}", path }, { "{DIR}", dir } })
                for (std::size_t at = args.find(key); at != std::string::npos; at = args.find(key))
                    args.replace(at, key.size(), with);
            std::string err;
            const ectest::CommandResult run = RunApart(program, args, err);
            EXPECT_EQ(run.status, 2) << err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(path), std::string::npos) << err;
            const bool own = row.longFileSays && input.prefix.ends_with("big");
            EXPECT_NE(err.find(own ? row.longFileSays : input.says), std::string::npos) << err;
        }
    }
    std::filesystem::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Readers,
                         ReaderInputs,
                         ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name = std::string(info.param.program) + "_" + info.param.row->name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A file of zero bytes exactly as large as its format may be cannot be the format from its first
// bytes, and is refused from them: in one line, long before a read of it could end, and in a
// small part of the memory its size would take. (The files are sparse: they take no disk.)
TEST(BadInputTable, ZerosAtAFormatsLimitAreRefusedFromTheFirstBytes)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("zero-limit");
    struct Case
    {
        const char* name;
        std::uint64_t bytes;
        const char* form;
    };
    const Case cases[] = {
        { "zeros.txt", CExpData::kTextFile.maxBytes, "open {IN}" },
        { "zeros.bin", CExpData::kDataFile.maxBytes, "bin dump {IN}" },
        { "zeros.bin", CExpData::kDataFile.maxBytes, "list {IN}" },
        { "zeros.json", std::uint64_t(1) << 30, "bin write {IN} {DIR}/out.bin" }, // the JSON files' limit
        { "zeros.tmp", retrieve::kRecordFile.maxBytes, "retrieve {IN}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form + std::string(" ") + c.name);
        const std::string path = dir + "/" + c.name;
        std::ofstream(path).close();
        std::error_code ec;
        std::filesystem::resize_file(path, c.bytes, ec);
        ASSERT_FALSE(ec) << ec.message();
        std::string args = c.form;
        for (const auto& [key, with] : { std::pair<std::string, std::string>{ "{IN}", path }, { "{DIR}", dir } })
            if (const std::size_t at = args.find(key); at != std::string::npos)
                args.replace(at, key.size(), with);
        std::string err;
        const auto start = std::chrono::steady_clock::now();
        const ectest::CommandResult run = RunApart("ecctl", args, err);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(run.status, 2) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        // The largest that any command run so far took at once (kB).
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        EXPECT_LT(children.ru_maxrss, 300 * 1024);
        std::filesystem::remove(path, ec);
    }
}

// An output that is one of the command's own input files, named as it is or through a link, is
// refused before anything is written: exit 2, one line, the input as it was. {IN} is the input
// that the output names, {OUT} the output; {DIR} the folder, which holds a voltammogram cv.bin
// beside the input. Data files are voltammograms, circuits a resistor and an RC pair.
struct OverInputRow
{
    const char* form; ///< ecctl's arguments, or ecrender's when they start with "ecrender "
    const char* in;   ///< the input's name in the folder: a data file when it ends in .bin
    const char* link; ///< the name of a symbolic link to the input that stands for the output
    bool sameName;    ///< also run with the input's own name as the output
};

const OverInputRow kOverInputRows[] = {
    { "list {IN} --out {OUT}", "a.bin", "a.txt", true },
    { "list --fixture {IN} --out {OUT}", "f.json", "f.txt", true },
    { "bin write {IN} {OUT}", "d.json", "d.bin", true },
    { "bin roundtrip {IN} {OUT}", "a.bin", "b.bin", true },
    { "circuit simulate {IN} --out {OUT}", "c.net", "c.csv", true },
    { "circuit convert {IN} --out {OUT}", "c.net", "c.imp", true },
    { "circuit edit --data {IN} --script undo --out {OUT}", "a.bin", "c.imp", true },
    { "dataproc {IN} smooth {OUT}", "a.bin", "b.bin", true },
    { "dataproc {DIR}/cv.bin average --files '{IN}|{DIR}/cv.bin' {OUT}", "a.bin", "b.bin", true },
    { "fit circuit {DIR}/cv.bin --circuit {IN} --out {OUT}", "c.net", "c.imp", true },
    { "fit cv-doc {IN} --script ok --out {OUT}", "a.bin", "b.bin", true },
    { "pac fit {IN} --script ok --png {OUT}", "a.bin", "p.png", true },
    { "macro {IN} --debug-log {OUT}", "m.txt", "m.log", true },
    { "rep run {IN} '{DIR}/cv.bin' {OUT}", "r.rep", "r.txt", true },
    { "td run {DIR}/d.td '{IN}' {OUT}", "a.bin", "r.txt", true },
    { "td combine {DIR}/B 3 {OUT}", "B2.bin", "c.bin", true },
    { "td combine {DIR}/B.dat 3 {OUT}", "B2.bin", "c.bin", true },
    { "sim file write {IN} {OUT}", "mech.json", "m.sim", true },
    { "sim cv {IN} --out {OUT}", "mech.json", "cv.csv", true },
    { "sim doc {IN} --out {OUT}", "a.bin", "b.bin", true },
    { "xy write {OUT} < {IN}", "t.txt", "t.xy", false },
    { "render {IN} {OUT}", "a.bin", "a.png", false },
    { "render {DIR}/cv.bin --overlay '{DIR}/cv.bin|{IN}' {OUT}", "a.bin", "a.png", false },
    { "plot-demo surface {IN} {OUT}", "g.csv", "g.png", false },
    { "ecrender circuit {IN} --png {OUT}", "c.net", "c.png", false },
    { "ecrender mouse {IN} --script 'press 1,1' --png {OUT}", "a.bin", "a.png", true },
    { "ecrender dialog --graphics options --file {IN} --script ok --png {OUT}", "a.bin", "a.png", true },
    { "ecrender secm plot {IN} --x-dist 4 --y-dist 4 --incr 1 --plot 8 {OUT}", "g.csv", "g.png", false },
};

TEST(BadInputTable, AnOutputThatIsItsOwnInputIsRefused)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("over-input");
    ASSERT_FALSE(ectest::WritePeakCv(dir).empty());
    const std::string circuit = "R 5\nR 100\nC 1e-4\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
    for (const OverInputRow& row : kOverInputRows) {
        const std::string in = dir + "/" + row.in;
        const std::string link = dir + "/" + row.link;
        for (const bool viaLink : { false, true }) {
            if (!viaLink && !row.sameName)
                continue;
            SCOPED_TRACE(std::string(row.form) + (viaLink ? " through a link" : ""));
            if (std::string(row.in).ends_with(".bin"))
                ASSERT_FALSE(ectest::WritePeakCv(dir, row.in).empty());
            else if (!std::filesystem::exists(in))
                std::ofstream(in) << (std::string(row.in).ends_with(".net") ? circuit : "{}\n");
            std::filesystem::remove(link);
            std::filesystem::create_symlink(in, link);
            const std::string before = ectest::ReadWholeFile(in);

            std::string args = row.form;
            const std::pair<std::string, std::string> tokens[] = { { "{IN}", in },
                                                                   { "{OUT}", viaLink ? link : in },
                                                                   { "{DIR}", dir } };
            for (const auto& [what, with] : tokens)
                for (std::size_t at = args.find(what); at != std::string::npos; at = args.find(what))
                    args.replace(at, what.size(), with);
            std::string err;
            ectest::CommandResult run;
            if (args.starts_with("ecrender ")) {
                const std::string errFile = dir + "/err.txt";
                run = ectest::RunCommand(std::string(EC_BIN_DIR) + "/" + args + " 2>'" + errFile + "'");
                err = ectest::ReadWholeFile(errFile);
            } else {
                run = ectest::RunEcctlApart("", args, err);
            }
            EXPECT_EQ(run.status, 2) << run.out << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("is the command's input"), std::string::npos) << err;
            EXPECT_EQ(ectest::ReadWholeFile(in), before);
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }
    }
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
