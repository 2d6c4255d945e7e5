// The commands that take more than one input, run as the programs in the folder of their files:
// a file a command reads is none of its outputs, whatever name the command line gives it.
#include "dataproc/CReport.h"
#include "dataproc/CTimeDep.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A command line run in the folder of the files; {AS} stands for the file `file` in each of the
// names a command line can give it. `file` is either one of the command's inputs or its output;
// the other side names the same file by its bare name.
struct InputNameRow
{
    const char* form; ///< ecctl's arguments, or ecrender's when they start with "ecrender "
    const char* file;
};

const InputNameRow kInputNameRows[] = {
    { "dataproc third.bin background --files {AS} other.bin", "other.bin" },
    { "dataproc third.bin background --files other.bin {AS}", "other.bin" },
    { "dataproc third.bin average --files 'long.bin|{AS}' other.bin", "other.bin" },
    { "dataproc third.bin average --files {AS} --override other.bin", "other.bin" },
    { "dataproc {AS} average --files third.bin other.bin", "other.bin" },
    { "rep run r.rep '{AS}|third.bin' other.bin", "other.bin" },
    { "rep run r.rep 'third.bin|{AS}' other.bin", "other.bin" },
    { "td run d.td 'third.bin|{AS}' other.bin", "other.bin" },
    { "td combine B 3 {AS}", "B2.bin" },
    { "render third.bin --overlay 'third.bin|{AS}' other.png", "other.png" },
    { "ecrender render third.bin --overlay '{AS}' other.png", "other.png" },
    { "fit circuit {AS} --circuit c.net --out other.bin", "other.bin" },
    { "fit cv-doc {AS} --mech m.json --script ok --out other.bin", "other.bin" },
    { "circuit edit --data {AS} --circuit c.net --script undo --out other.bin", "other.bin" },
    { "macro m.txt --doc {AS} --debug-log other.bin", "other.bin" },
};

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteDefinition(CAnalysisDialog& d, const std::string& path)
{
    const std::vector<std::uint8_t> b = d.DefinitionBytes();
    WriteText(path, std::string(b.begin(), b.end()));
}

TEST(InputNames, NoOutputLandsOnAnInputByAnyName)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("input-names");
    for (const char* name : { "third.bin", "B1.bin", "B2.bin", "B3.bin" })
        ASSERT_FALSE(ectest::WritePeakCv(dir, name).empty());
    ASSERT_FALSE(ectest::WritePeakCv(dir, "long.bin", 3200).empty());
    const std::string data = ectest::ReadWholeFile(dir + "/third.bin");
    CReport report;
    report.m_iReportType = 1;
    WriteDefinition(report, dir + "/r.rep");
    CTimeDep timeDep;
    WriteDefinition(timeDep, dir + "/d.td");
    WriteText(dir + "/c.net", "R 5\nR 100\nwire 1 -3\nwire +3 -4\nwire +4 -2\n");
    WriteText(dir + "/m.json", "{}\n");
    WriteText(dir + "/m.txt", "end\n");

    for (const InputNameRow& row : kInputNameRows) {
        const std::string file = row.file;
        const std::string names[] = { file, "./" + file, dir + "/" + file, "l-" + file, "h-" + file };
        for (const std::string& as : names) {
            SCOPED_TRACE(std::string(row.form) + " as " + as);
            // The file as data, a symbolic and a hard link to it, made anew for each run.
            WriteText(dir + "/" + file, data);
            std::filesystem::remove(dir + "/l-" + file);
            std::filesystem::remove(dir + "/h-" + file);
            std::filesystem::create_symlink(file, dir + "/l-" + file);
            std::filesystem::create_hard_link(dir + "/" + file, dir + "/h-" + file);

            std::string args = row.form;
            args.replace(args.find("{AS}"), 4, as);
            const bool render = args.starts_with("ecrender ");
            const std::string program = render ? "ecrender" : "ecctl";
            if (render)
                args.erase(0, 9);
            const std::string errFile = dir + "/err.txt";
            const ectest::CommandResult run = ectest::RunCommand("cd '" + dir + "' && " + EC_BIN_DIR + "/" + program
                                                                 + " " + args + " 2>'" + errFile + "'");
            const std::string err = ectest::ReadWholeFile(errFile);
            EXPECT_EQ(run.status, 2) << run.out << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("is the command's input"), std::string::npos) << err;
            EXPECT_EQ(ectest::ReadWholeFile(dir + "/" + file), data);
        }
    }
}

// The files of a list named from the current folder are read there, as a file chooser names them
// from its folder: the box that skips one names it whole.
TEST(InputNames, ListedFilesAreReadFromTheCurrentFolder)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("input-names");
    ASSERT_FALSE(ectest::WritePeakCv(dir, "third.bin").empty());
    ASSERT_FALSE(ectest::WritePeakCv(dir, "other.bin").empty());
    ASSERT_FALSE(ectest::WritePeakCv(dir, "short.bin", 800).empty());
    const ectest::CommandResult run = ectest::RunCommand(
        "cd '" + dir + "' && " + EC_BIN_DIR + "/ecctl dataproc third.bin average --files 'other.bin|short.bin' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"text\": \"" + dir + "/short.bin: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("other.bin"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Can not open"), std::string::npos) << run.out;
}

} // namespace
