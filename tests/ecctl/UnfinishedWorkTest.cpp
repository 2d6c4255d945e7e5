// The commands that can end without their work, run as the programs (the runs against the virtual
// instrument): a simulation its checks refuse, runs that store no point, a positioner value the
// probe settings file does not keep, a name longer than its folder takes (for a save, a processed
// document and a Graphics command's). Each says so in a line, ends with its status and leaves no
// file that File > Open or a later read would not take back.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs ecctl commands that end without storing anything and checks that each says why, exits with
// the expected status and leaves no new data or settings file. The cases are rows of a table:
// ExpectSaidAndNothingLeft fills in the home folder, runs the row's command and compares its
// status, its stderr and the files below the home with what the row and an earlier listing say.
// One test needs files only, the other a started virtual instrument. Whatever a row reads must
// exist before the table is run, since the listing is taken first.
struct UnfinishedCase
{
    // Shown as the trace of a failed check, so it has to tell the rows apart.
    const char* what;
    /// The arguments, "@" standing for the home folder.
    std::string args;
    // The exit status expected. It can be 0 although no file is written, as for the square-wave
    // generator.
    int status;
    /// What stderr says.
    std::string said;
    /// What stderr must not say; "" for nothing.
    std::string notSaid;
};

// Replaces each "@" by the home folder. The search goes on behind the inserted path, so an "@"
// within the path itself is not replaced again, which would never end: with "/tmp/h" in "save @/a
// @/b" the first hit is at 5 and the next search starts at 11.
std::string InHome(std::string text, const std::string& home)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + home.size()))
        text.replace(at, 1, home);
    return text;
}

// The data and settings files below the folder that the commands could write (data files, text
// files, the probe settings), the system's own aside.
std::vector<std::string> DataFilesBelow(const std::string& folder)
{
    // The error code makes a folder that cannot be opened give an empty list instead of an
    // exception.
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".bin" || ext == ".txt" || entry.path().filename() == "secm.cfg"))
            files.push_back(entry.path().lexically_relative(folder).string());
    }
    // Directory order is unspecified; sorting lets two listings be compared with ==.
    std::sort(files.begin(), files.end());
    return files;
}

void ExpectSaidAndNothingLeft(const std::vector<UnfinishedCase>& cases, const std::string& home)
{
    // Taken once for all rows, so a file left by one row also fails the rows after it.
    const std::vector<std::string> before = DataFilesBelow(home);
    for (const UnfinishedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const auto run = ectest::RunEcctlApart("", InHome(c.args, home), err);
        EXPECT_EQ(run.status, c.status) << run.out << err;
        // A part of stderr is enough, so a row may leave out the start or the end of a line.
        EXPECT_NE(err.find(InHome(c.said, home)), std::string::npos) << err;
        // An empty text is found at position 0 of any string, so without this test each row that
        // forbids nothing would fail.
        if (!c.notSaid.empty()) {
            EXPECT_EQ(err.find(c.notSaid), std::string::npos) << err;
        }
        EXPECT_EQ(DataFilesBelow(home), before);
    }
}

} // namespace

TEST(EcctlUnfinished, FileCommandsSaySoAndWriteNothing)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    std::ofstream(dir + "/refused.json") << R"({"m_presetIndex": 0})";
    std::ofstream(dir + "/couple.json")
        << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 0.01], "m_e0OrKb": [0, 0.05], "m_alpha": [0, 0.5], "m_sampleInterval": 0.002,
        "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    // The save, dataproc and Graphics rows read this cv.bin. Without it they would fail for
    // another reason than the one they test, hence the ASSERT.
    ASSERT_EQ(ectest::RunEcctl("sim doc --tech cv --mech '" + dir + "/couple.json' --out '" + dir + "/cv.bin'").status,
              0);
    // 252 + 4 = 256 characters, one more than the 255 bytes a file name may have on the usual
    // Linux file systems.
    const std::string tooLong = std::string(252, 'a') + ".bin";
    // Status 2 goes with a refused --state value, 1 with work that could not be done or saved. The
    // save row also forbids "rename", so its message has to name the target and not an inner step.
    ExpectSaidAndNothingLeft(
        {
            { "a mechanism the simulation's checks refuse",
              "sim doc --tech cv --mech @/refused.json --out @/s.bin",
              1,
              "ecctl: the simulation did not run: At least one electron transfer is required.\n",
              "" },
            { "impedance data, which CV Simulate does not simulate",
              "sim doc --tech imp --out @/i.bin",
              1,
              "the simulation did not run: CV Simulate does not simulate A.C. impedance data",
              "" },
            { "a positioner value the probe settings file does not keep",
              "secm probe-settings write --create --state 'g_fPiezoPos[0]=5'",
              2,
              "ecctl: --state g_fPiezoPos[0]: the probe settings file does not keep this value\n",
              "" },
            { "a positioner value that a read of the file would refuse",
              "secm probe-settings write --create --state 'g_fInchCalClicks[0]=0'",
              2,
              "ecctl: --state: the probe settings file would be refused on reading: it holds a calibration of 0 "
              "clicks for X, outside 1000 .. 50000; nothing written\n",
              "" },
            { "a probe settings write with no file to write over",
              "secm probe-settings write --state 'g_dStepperPos[0]=5'",
              1,
              "ecctl: cannot write @/secm.cfg: no probe settings file was read to write over\n",
              "" },
            { "a name longer than its folder takes",
              "save @/cv.bin @/" + tooLong,
              1,
              "ecctl: cannot write @/" + tooLong + ": File name too long\n",
              "rename" },
            { "a processed document that cannot be saved",
              "dataproc @/cv.bin smooth --override @/" + tooLong,
              1,
              "ecctl: cannot write @/" + tooLong + ": File name too long\n",
              "" },
            { "a Graphics command's document that cannot be saved",
              "dialog --graphics options --file @/cv.bin --script ok --save @/" + tooLong,
              1,
              "ecctl: cannot write @/" + tooLong + ": File name too long\n",
              "" },
        },
        dir);
}

TEST(EcctlUnfinishedSlow, RunsWithoutAPointSaySoAndWriteNoFile)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--cell", "redox" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string qcm = "--tech qcm --set InitE=0,FinalE=0.5";
    // The stopped run has a QuietTime of 20 so that --stop-after ends it before a point is
    // measured. The row without --out relies on the listing being recursive, which catches an
    // automatically named file in a subfolder too.
    ExpectSaidAndNothingLeft(
        {
            { "a microbalance run, which measures no point",
              "run --port 1 " + qcm + " --out @/q.bin",
              1,
              "ecctl: the QCM run measured no point: no data file was written\n",
              "" },
            { "the same under the automatic name",
              "run --port 1 " + qcm,
              1,
              "ecctl: the QCM run measured no point: no data file was written\n",
              "" },
            { "repetitive runs of the microbalance",
              "repetitive --port 1 " + qcm + " --runs 2 --base @/rep",
              1,
              "ecctl: the QCM runs measured no point: no data file was written for them\n",
              "" },
            { "the square-wave generator, whose run stores no point",
              "run --port 1 --tech swg --set InitE=0,FinalE=0.5,Frequency=50 --out @/g.bin",
              0,
              "ecctl: the SWG run stores no data point: no data file was written\n",
              "" },
            { "a run stopped before its first point",
              "run --port 1 --tech lsv --set InitE=0,FinalE=0.5,QuietTime=20 --stop-after 300 --out @/l.bin",
              1,
              "ecctl: the LSV run was stopped before its first point: no data file was written\n",
              "" },
        },
        home.Path());
}
