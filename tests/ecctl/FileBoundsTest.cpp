// Values a file brings meet the bounds of the dialog field that takes them, on the roads a user
// takes: a data file opened for a macro, whose refused parameters are held to the values in force
// before and said in one box naming field, file and value as the file stores it, and then saved
// (a value that a macro line or the simulation writes there beyond the dialog's stays as stored);
// a run from such a file ends at the held quiet time; a settings file whose float is no number.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Three tests write a file whose values are at odds with a dialog's bounds, run ecctl on it and
// judge the outcome from its JSON, its stderr or the file it saves. The first is driven by a table
// of these rows: set changes a filled voltammogram, said is matched against the message box, and
// saved with lo and hi, or else check, judges the file the macro wrote. The optional texts are
// then looked for in the listing and the drawing of the input file. The other two tests cover a
// run on a virtual instrument and a settings file with one float overwritten.
struct FileCase
{
    const char* what;
    // Runs after the document has been filled as a cyclic voltammogram, so it names only what
    // differs from that. A row for another technique has to set both the technique's index and its
    // abbreviation.
    std::function<void(CExpData&)> set;
    std::string said; ///< the box's first three lines, after the file name; empty: no box
    // Decides how the saved file is judged: a member pointer is read and compared with lo..hi,
    // while null hands the file to check, which must then be set because it is called without a
    // test.
    float CExpData::*saved;
    float lo; ///< the saved value lies within lo..hi
    float hi;
    std::function<void(const CExpData&)> check = nullptr; ///< with saved null: checks the saved file
    const char* listed = nullptr;                         ///< a line of the file's listing, as ecctl list gives it
    const char* painted = nullptr;                        ///< a text the view draws in its column of parameters
};

TEST(EcctlFileBounds, DataFileValuesAreHeldSaidAndSaved)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("file-bounds");
    const std::string macro = dir + "/save.txt";
    // The macro's one line saves under a name without extension, and the test later reads out.bin.
    // All rows share this macro, so each of them saves to the same file.
    std::ofstream(macro, std::ios::binary) << "save: " + dir + "/out\r\n";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fields are given in the order of FileCase, and a row may stop after hi, since check,
    // listed and painted default to null. A new row must bring just one refused value, because the
    // loop accepts one box with one paragraph.
    const FileCase cases[] = {
        { "a quiet time beyond a float's tenth",
          [](CExpData& d) { d.m_fQuietTime = 3e38f; },
          " is 3e+38.\nEnter a number between 0 and 100000.\nQuiet Time (sec) is set to 2.",
          &CExpData::m_fQuietTime,
          2.0f,
          2.0f,
          nullptr,
          "Quiet Time (sec) = 2",
          "Quiet Time (s) = 2" },
        { "a negative quiet time",
          [](CExpData& d) { d.m_fQuietTime = -5.0f; },
          " is -5.\nEnter a number between 0 and 100000.\nQuiet Time (sec) is set to 2.",
          &CExpData::m_fQuietTime,
          2.0f,
          2.0f },
        { "a scan rate the instrument cannot sweep",
          [](CExpData& d) { d.m_fScanRate = 1e6f; },
          " is 1e+06.\nEnter a number between 1e-006 and 10000.\nScan Rate (V/s) is set to 0.1.",
          &CExpData::m_fScanRate,
          0.1f,
          0.1f },
        { "a scan rate beyond the Tafel dialog's that a macro's v: sets and its run keeps, taken as stored",
          [](CExpData& d) {
              d.m_iTechnique = tech::TAFEL;
              d.m_strTechAbbr = "TAFEL";
              d.m_fScanRate = 1.0f;
          },
          "",
          &CExpData::m_fScanRate,
          1.0f,
          1.0f,
          nullptr,
          "Scan Rate (V/s) = 1" },
        { "a quiet time beyond the dialog's that a macro's qt: sets, taken as stored",
          [](CExpData& d) { d.m_fQuietTime = 500000.0f; },
          "",
          &CExpData::m_fQuietTime,
          500000.0f,
          500000.0f },
        { "a simulated voltammogram's scan rate, which the Digital Simulation takes up to 1e7",
          [](CExpData& d) {
              // This flag is what lets the value through: 1e5 lies above the 10000 that bounds the
              // scan rate in the row with 1e6, yet no box is expected here and the file must keep
              // 1e5.
              d.m_iSourceSimulation = 1;
              d.m_fScanRate = 1e5f;
          },
          "",
          &CExpData::m_fScanRate,
          1e5f,
          1e5f },
        { "a sensitivity of 0",
          [](CExpData& d) { d.m_fSensitivity = 0.0f; },
          " is 0.\nEnter a number between 1e-012 and 0.1.\nSensitivity (A/V) is set to 1e-006.",
          &CExpData::m_fSensitivity,
          1e-6f,
          1e-6f },
        { "a High E just beyond its bound, printed as stored",
          [](CExpData& d) { d.m_fHighE = 10.000001f; },
          " is 10.000001.\nEnter a number between -10 and 10.\n",
          &CExpData::m_fHighE,
          -10.0f,
          10.0f },
        { "a Low E that is no number",
          [nan](CExpData& d) { d.m_fLowE = nan; },
          " is nan.\nEnter a number between -10 and 10.\n",
          &CExpData::m_fLowE,
          -10.0f,
          10.0f },
        { "a pulse amplitude of another technique's dialog",
          [](CExpData& d) {
              d.m_iTechnique = tech::DPV;
              d.m_strTechAbbr = "DPV";
              d.m_fAmplitude = 0.6f;
          },
          " is 0.6.\nEnter a number between -0.5 and 0.5.\nAmplitude (V) is set to 0.025.",
          &CExpData::m_fAmplitude,
          0.025f,
          0.025f },
        { "a count of long divisions beyond Axis Options' list, drawn and saved as Auto",
          [](CExpData& d) { d.m_iHeader45 = 50; },
          " is 50.\nEnter an integer between 0 and 20.\nY Axis Long Divisions is set to 0 (Auto).",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iHeader45, 0); } },
        { "a freeze switch of 5, drawn frozen, which a check box shows clear: held on",
          [](CExpData& d) { d.m_iOption64 = 5; },
          " is 5.\nEnter 0 (off) or 1 (on).\nX Freeze is set to 1 (on).",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iOption64, 1); } },
        { "a first segment shown before the first, which Graph Options refuses",
          [](CExpData& d) {
              // The count of 2 gives the upper bound that the box names, so the 0 is refused
              // against 1..2 and not against a fixed range.
              d.m_fSegments = 2.0f;
              d.m_iSegmentFrom = 0;
          },
          " is 0.\nEnter an integer between 1 and 2.\nSegments is set to 1.",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iSegmentFrom, 1); } },
        { "a segment count below 1, held, which bounds the segments shown: both measured segments stay shown",
          [](CExpData& d) {
              d.m_fHighE = -0.475f;
              // The count is held to 2, and the last segment of 2 is measured against that held
              // value. Measured against the stored -5 it would be out of range too, and a second
              // paragraph in the box would fail the row.
              d.m_fSegments = -5.0f;
              d.m_iSegmentTo = 2;
          },
          " is -5.\nEnter an integer between 1 and 65535.\nSweep Segments is set to 2.",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) {
              EXPECT_EQ(s.m_fSegments, 2.0f);
              EXPECT_EQ(s.m_iSegmentFrom, 1);
              EXPECT_EQ(s.m_iSegmentTo, 2);
          },
          "Segment = 2",
          "Segment = 2" },
        { "a last segment beyond the data's, which Graph Options' OK would cut",
          [](CExpData& d) {
              d.m_fSegments = 2.0f;
              d.m_iSegmentTo = 5;
          },
          " is 5.\nEnter an integer between 1 and 2.\nSegments To is set to 2.",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iSegmentTo, 2); } },
        { "an A.C. channel beyond channel 1, 2 and both, which Graph Options' OK stores as none",
          [](CExpData& d) {
              d.m_iTechnique = tech::ACV;
              d.m_strTechAbbr = "ACV";
              // Frequency and amplitude are given values for this technique as well, since the row
              // expects the data channel to be the one value refused.
              d.m_fFrequency = 100.0f;
              d.m_fAmplitude = 0.005f;
              d.m_iSecondChannel = 1;
              d.m_iDataChannel = 7;
          },
          " is 7.\nEnter an integer between 0 and 2.\nData Channel is set to 0 (Channel 1).",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iDataChannel, 0); } },
        { "an electrode area that is no number, which would draw a current density of none",
          [nan](CExpData& d) {
              d.m_iCurrentDensity = 1;
              d.m_fElectrodeArea = nan;
          },
          " is nan.\nEnter a number.\nElectrode Area is set to 1.",
          &CExpData::m_fElectrodeArea,
          1.0f,
          1.0f },
        { "a freeze range whose ends come reversed, which Graph Options' OK would turn",
          [](CExpData& d) {
              d.m_iOption64 = 1;
              // The box text covers both ends after the swap, -1 to 1; of the saved file the row
              // reads back the lower end alone.
              d.m_fXMin = 1.0f;
              d.m_fXMax = -1.0f;
          },
          " is 1 to -1.\nEnter the lower end first.\nX Freeze is set to -1 to 1.",
          &CExpData::m_fXMin,
          -1.0f,
          -1.0f },
        { "a Tafel plot type beyond its three, which draws none of them",
          [](CExpData& d) {
              d.m_iTechnique = tech::TAFEL;
              d.m_strTechAbbr = "TAFEL";
              d.m_fScanRate = 0.001f;
              d.m_iPlotData = 50;
          },
          " is 50.\nEnter an integer between 0 and 2.\nPlot Type is set to 0.",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iPlotData, 0); } },
        { "a peak shape beyond the three, which finds no peak: the one in force before",
          [](CExpData& d) { d.m_iPeakShape = 50; },
          " is 50.\nChoose Gaussian, Diffusive or Sigmoidal.\nPeak Shape is set to 1 (Diffusive).",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) { EXPECT_EQ(s.m_iPeakShape, 1); } },
        { "a half peak width of a time-based technique beyond its field",
          [](CExpData& d) {
              d.m_iTechnique = tech::IT;
              d.m_strTechAbbr = "i-t";
              d.m_fPeakParam2 = 5000.0f;
          },
          " is 5000.\nEnter a number between 0.001 and 1000.\nMaximum Half Peak Width (s) is set to 100.",
          &CExpData::m_fPeakParam2,
          100.0f,
          100.0f },
        { "an inserted text turned beyond 360 degrees, which the paint turns by ten times that",
          [](CExpData& d) {
              d.m_iInsTextCount = 1;
              d.m_strInsText[0] = "peak";
              // The paint's factor of ten would make this 3000000000, more than the 2147483647 a
              // 32-bit int can hold, so the angle has to be held before anything is drawn.
              d.m_iInsTextAttr[0] = 300000000;
          },
          " is 300000000.\nEnter an integer between 0 and 360.\nRotation is set to 0.",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) {
              // An ASSERT that fails here leaves this lambda and not the test, so the loop still
              // goes on to the row's remaining checks.
              ASSERT_EQ(s.m_iInsTextCount, 1);
              EXPECT_EQ(s.m_iInsTextAttr[0], 0);
              EXPECT_EQ(s.m_strInsText[0], "peak");
          } },
        { "an axis unit longer than its field, kept to its first characters",
          [](CExpData& d) {
              d.m_iOption6 = 1;
              // The bound counts characters, not bytes: the first character takes two bytes in
              // UTF-8, so this text is 12 characters in 13 bytes. The first 10 characters, that
              // sign and nine A's, are kept, which makes 11 bytes.
              d.m_strText6 = "\xC2\xB5" + std::string(11, 'A');
          },
          " is \xC2\xB5"
          "AAAAAAAAAAA.\nEnter no more than 10 characters.\nX Unit is set to \"\xC2\xB5"
          "AAAAAAAAA\".",
          nullptr,
          0.0f,
          0.0f,
          [](const CExpData& s) {
              // The literal is split after the escape because A is a hexadecimal digit: written in
              // one piece, \xB5 would run on into the letters and name a different, too large
              // value.
              EXPECT_EQ(s.m_strText6,
                        "\xC2\xB5"
                        "AAAAAAAAA");
          } },
    };
    int k = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own for each row, f0.bin, f1.bin and so on, ties the box text to the file
        // just written.
        const std::string name = "f" + std::to_string(k++) + ".bin";
        const std::string data = ectest::WriteDataFile(dir, name, [&c](CExpData& d) {
            // The fill comes first so that the row's change has the last word on the fields it
            // touches.
            ectest::FillCv(d, 50, 1.0f, "bounds");
            c.set(d);
        });
        // Without this, a macro that saved nothing would go unnoticed, because the file of the row
        // before would be read back in its place.
        std::filesystem::remove(dir + "/out.bin");
        const ectest::CommandResult run = ectest::RunEcctl("macro " + macro + " --doc " + data);
        ASSERT_EQ(run.status, 0) << run.out;
        const nlohmann::json out = nlohmann::json::parse(run.out, nullptr, false);
        if (c.said.empty()) {
            EXPECT_TRUE(out["boxes"].empty()) << run.out;
        } else {
            // This must stop the test on failure, since the next line reads the first box.
            ASSERT_EQ(out["boxes"].size(), 1u) << run.out;
            const std::string text = out["boxes"][0]["text"];
            // The file name must follow the first " in " directly, with the row's text right
            // behind it. In "Quiet Time (sec) in f0.bin is 3e+38." the " in " starts at 16, so the
            // name must start at 20. If both searches fail, npos + 4 wraps round to 3 and still
            // differs from npos, so a box without either text fails.
            EXPECT_EQ(text.find(name + c.said), text.find(" in ") + 4) << text;
            // Each row brings one value beyond its field: no other value is held after it.
            EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
        }

        // The saved copy is read with the program's own reader, which takes its path from the
        // object and returns 1 on success.
        CExpData saved;
        saved.m_strPathName = dir + "/out.bin";
        ASSERT_EQ(saved.ReadFile(), 1);
        if (!c.saved) {
            c.check(saved);
        } else {
            const float v = saved.*c.saved;
            // Equal bounds demand the exact value. The High E and Low E rows leave the whole
            // -10..10 open, as their box text also stops before the value set. A NaN fails both
            // comparisons, so it can't pass as held.
            EXPECT_TRUE(v >= c.lo && v <= c.hi) << v;
        }

        // The listing and the view, which read the data block, show the held value.
        if (c.listed) {
            // The listing is made from the input file, which still stores the refused value, so
            // the value must be held on this road too. The line breaks on both sides make the
            // match a whole line.
            const ectest::CommandResult list = ectest::RunEcctl("list " + data);
            EXPECT_NE(list.out.find(std::string("\n") + c.listed + "\r\n"), std::string::npos) << list.out;
        }
        if (c.painted) {
            // Stderr is dropped here so that only the JSON reaches the parser.
            const ectest::CommandResult paint =
                ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender render '" + data + "' --texts 2>/dev/null");
            ASSERT_EQ(paint.status, 0) << paint.out;
            const nlohmann::json drawn = nlohmann::json::parse(paint.out, nullptr, false)["drawn"];
            // A drawn text must equal the wanted one as a whole; being part of a longer text is
            // not enough.
            EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), c.painted) != drawn.end()) << paint.out;
        }
    }
}

// A file of endless quiet time on the run's road: its 3e38 s are held to the 2 s in force before,
// and the macro's run ends well within the test's deadline.
TEST(EcctlFileBounds, RunFromAFileOfEndlessQuietTimeEnds)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("file-bounds-run");
    const std::string data = ectest::WriteDataFile(dir, "quiet.bin", [](CExpData& d) {
        ectest::FillCv(d, 50, 1.0f, "quiet");
        d.m_fQuietTime = 3e38f;
        // At 1 V/s each volt swept takes one second of the experiment, which leaves the quiet time
        // as the part that could make the run endless.
        d.m_fScanRate = 1.0f;
    });
    const std::string macro = dir + "/run.txt";
    // The macro sets no parameters, so the run takes them from the opened file.
    std::ofstream(macro, std::ios::binary) << "run\r\n";
    // The instrument has to be up before the command below looks for it on port 1.
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const ectest::CommandResult run = ectest::RunEcctl("macro " + macro + " --doc " + data + " --port 1");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json out = nlohmann::json::parse(run.out, nullptr, false);
    // Compared as a whole, unlike in the table, so the label at the start and the absence of
    // further text are checked too.
    EXPECT_EQ(
        out["boxes"][0]["text"],
        "Quiet Time (sec) in quiet.bin is 3e+38.\nEnter a number between 0 and 100000.\nQuiet Time (sec) is set to 2.");
    EXPECT_EQ(out["runs"][0]["failed"], false);
}

// A settings file whose crystal frequency at byte 772 is no number: said on stderr with the
// value as stored, and the frequency in force before is kept.
TEST(EcctlFileBounds, SettingsFileFloatThatIsNoNumberIsHeld)
{
    ectest::TempHome home;
    const std::string cfg = plat::BasePath() + ".cfg";
    // The document that writes the settings file opens no port that later commands would find
    // taken.
    const std::string dir = ectest::MakeTempDir("file-bounds-cfg");
    setenv("ECSTUDIO_COM1", (dir + "/no-such-port").c_str(), 1);
    {
        // The block ends the document's life before the file is read, so the settings file is
        // complete by then.
        CEcDoc settings;
    }
    // Child processes inherit the environment, so the port setting is taken back before ecctl is
    // started.
    unsetenv("ECSTUDIO_COM1");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(cfg, bytes));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The four bytes 772 to 775 are replaced and all others stay as the document wrote them, so
    // any complaint comes from this one value.
    std::memcpy(bytes.data() + 772, &nan, 4);
    ASSERT_TRUE(plat::WriteFileAtomic(cfg, bytes.data(), bytes.size()));
    const std::string macro = dir + "/empty.txt";
    // An empty macro changes no setting, so the dumped setup shows what loading the settings file
    // left.
    std::ofstream(macro, std::ios::binary) << "";
    std::string err;
    // Stderr is caught apart from stdout, because the refusal is expected on the one and the JSON
    // on the other.
    const ectest::CommandResult run = ectest::RunEcctlApart("", "macro " + macro + " --dump-setup", err);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(err.find(cfg
                       + " holds nan for the quartz-crystal base frequency (Hz), which it refuses (Enter a "
                         "number.); the value in force before is kept"),
              std::string::npos)
        << err;
    const nlohmann::json out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(out["setup"]["m_setup"]["m_fQcmF0"], 8000000.0);
}

} // namespace
