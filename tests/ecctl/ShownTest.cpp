// What ecctl's commands show besides their boxes: the pointer shapes ("cursors") and the texts
// put on status lines ("status"), one row per thing a command shows, early ends as rows of their
// own. Each row runs the command as the program, most against the virtual instrument.
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using ectest::VirtualInstrument;

struct ShownCase
{
    const char* name;
    /// The instrument's options; without one the command runs without an instrument.
    bool instrument;
    std::vector<std::string> options;
    /// The arguments of ecctl, FOLDER standing for the folder of the row's files.
    std::string args;
    int exitStatus;
    /// The pointer shapes asked for, in order; empty: none.
    std::vector<std::string> cursors;
    /// Patterns that the status texts match in this order (each one a text after the last).
    std::vector<std::string> status;
};

// A number of the run's status lines: "+0.4000", "-1.000e-005".
const std::string kE4 = R"([+-]\d\.\d{4})";
const std::string kSci = R"([+-]\d\.\d{3}e[+-]\d{3})";

const char* const kLsvText = "Sept. 15, 2021   10:20:30\r\nLinear Sweep Voltammetry\r\nHeader: from text\r\n\r\n"
                             "Init E (V) = -0.2\r\nFinal E (V) = 0.6\r\nScan Rate (V/s) = 0.05\r\n"
                             "Potential/V, Current/A\r\n\r\n-0.2, 1e-6\r\n0.2, 2e-6\r\n0.6, 3e-6\r\n";

const std::vector<ShownCase>& Cases()
{
    static const std::vector<ShownCase> cases = {
        // Setup > Hardware Test: the document's cursors, the wait one from the measurement on.
        { "SelfTest", true, {}, "hwtest --port 1 selftest", 0, { "normal", "wait", "normal" }, {} },
        { "SelfTestLinkLostMidway",
          true,
          { "--stall-at-code", "62" },
          "hwtest --port 1 selftest",
          1,
          { "normal", "wait", "normal" },
          {} },
        { "SelfTestBoosterAttached", true, { "--accessory", "3" }, "hwtest --port 1 selftest", 1, { "normal" }, {} },
        { "SelfTestSilentInstrument", true, { "--silent" }, "hwtest --port 1 selftest", 1, { "normal" }, {} },
        { "PanelSelfTest", true, {}, "hwtest --port 1 selftest --detailed", 0, { "wait", "normal" }, {} },
        // Setup > System's calibration gives the test object no cursors: none is shown.
        { "CalibrationWithoutCursors", true, {}, "hwtest --port 1 calibrate", 0, {}, {} },
        { "ControlOpenCircuitPotential",
          true,
          {},
          "dialog --control ocp --port 1 --script ok",
          0,
          { "normal", "wait", "normal" },
          {} },
        { "IrCompensationTest", true, {}, "irtest --port 1", 0, { "normal", "wait", "wait", "normal" }, {} },
        { "IrCompensationTestSilent", true, { "--silent" }, "irtest --port 1", 1, { "normal" }, {} },
        { "FirmwareUpdate", true, {}, "firmware --port 1 FOLDER/fw.hex", 0, { "normal", "wait", "normal" }, {} },
        // A run whose Init E is the open-circuit potential: the driver's wait cursor around the
        // engine's own.
        { "RunWithInitEAtOpenCircuit",
          true,
          {},
          "macro FOLDER/ocp.txt --port 1",
          0,
          { "normal", "wait", "wait", "normal", "normal" },
          { R"(^E = )" + kE4 + "V  i = " + kSci + "A  Q = " + kSci + "C  $" } },
        { "RunLsv",
          true,
          {},
          "run --port 1 --tech lsv --set m_fInitE=0.4,m_fFinalE=0.38,m_fQuietTime=0",
          0,
          { "normal" },
          { R"(^-?\d+\.\ds remaining     $)", R"(^E = )" + kE4 + "V  i = " + kSci + "A  Q = " + kSci + "C  $" } },
        // A.C. voltammetry: its table check shows no time; the countdown starts at the run's
        // duration, ten steps of 0.2 s.
        { "RunAcv",
          true,
          { "--cell", "redox" },
          "run --port 1 --tech acv --set InitE=0.2,FinalE=0.1,IncrE=0.01,Amplitude=0.025,Frequency=100,"
          "m_fPeriod=0.2,QuietTime=0",
          0,
          { "normal" },
          { R"(^2\.0s remaining     $)", R"(^1\.0s remaining     $)", R"(^E = [+-]\d\.\d{3}V  i = )" + kSci + "A      $" } },
        { "RunCv",
          true,
          {},
          "run --port 1 --tech cv --set m_fInitE=0,m_fHighE=0.02,m_fLowE=0,m_fQuietTime=0,m_fSegments=2",
          0,
          { "normal" },
          { "^Seg = 1  E = " + kE4 + "V  i = " + kSci + "A  Q = " + kSci + "C  $",
            "^Seg = 2  E = " + kE4 + "V  i = " + kSci + "A  Q = " + kSci + "C  $" } },
        { "RunChronoamperometry",
          true,
          {},
          "run --port 1 --tech ca --set HighE=0.5,LowE=0,PulseWidth=0.25,SampleInterval=0.001,Segments=2,QuietTime=0.3",
          0,
          { "normal" },
          { R"(^Quiet Time = \d\.\ds         $)", R"(^t = [+-]\d\.\d{6}s  i = )" + kSci + "A $" } },
        { "RunAmperometricIt",
          true,
          {},
          "run --port 1 --tech i-t --set InitE=0.5,SampleInterval=0.1,RunTime=1,QuietTime=0",
          0,
          { "normal" },
          { R"(^t = [+-]\d\.\d{3}s  i = )" + kSci + "A  Q = " + kSci + "C $" } },
        // A point every 0.1 ms: of the thousands of texts the first and the last are kept.
        { "RunAmperometricItFast",
          true,
          {},
          "run --port 1 --tech i-t --set InitE=0.5,SampleInterval=0.0001,RunTime=2,QuietTime=0",
          0,
          { "normal" },
          { R"(^2\.0s remaining     $)",
            R"(^t = \+0\.00\ds  i = )" + kSci + "A  Q = " + kSci + "C $",
            R"(^t = \+2\.000s  i = )" + kSci + "A  Q = " + kSci + "C $" } },
        // Documents and files.
        { "DataProcSmooth", false, {}, "dataproc FOLDER/cv.bin smooth", 0, { "normal", "wait", "normal" }, {} },
        { "DataProcAveraging",
          false,
          {},
          "dataproc FOLDER/cv.bin average --files FOLDER/cv.bin",
          0,
          { "normal", "normal" },
          {} },
        // Background Subtraction reads its file under the document's wait cursor.
        { "DataProcBackground",
          false,
          {},
          "dataproc FOLDER/cv.bin background --files FOLDER/cv.bin",
          0,
          { "normal", "wait", "normal" },
          {} },
        { "TextImport", false, {}, "open FOLDER/lsv.txt", 0, { "normal", "wait", "normal" }, {} },
        { "OverlayFileRead",
          false,
          {},
          "overlay FOLDER/cv.bin FOLDER/cv.bin --layout 1",
          0,
          { "normal", "wait", "normal" },
          {} },
        // The single graph's paint: the wait cursor first, the arrow when it ends.
        { "GraphPaint",
          false,
          {},
          "mouse FOLDER/cv.bin --script 'move 300,300'",
          0,
          { "normal", "wait", "normal" },
          {} },
        // The simulation takes the settings through a document, which shows the arrow.
        { "SimulatedVoltammogram",
          false,
          {},
          "sim cv FOLDER/rev.json",
          0,
          { "normal" },
          { "^Seg = 1  E = [+-]\\d\\.\\d{3}V  i = " + kSci + "A $",
            "^Seg = 2  E = [+-]\\d\\.\\d{3}V  i = " + kSci + "A $" } },
        // The equivalent-circuit editor's fit: the wait cursor, the error on the status line, the
        // cursor back at its end.
        { "CircuitEditorFit",
          false,
          {},
          "circuit edit --data FOLDER/imp.bin --script 'model 1; fit'",
          0,
          { "normal", "wait", "normal" },
          { "^Error = " } },
        // The 2600-series panel.
        { "Panel2600FindModel",
          true,
          { "--series", "2600" },
          "dialog --class CTest26C --port 1 --set m_nModel=2600 --script 'click \"Find Model\"; ok'",
          0,
          { "normal" },
          {} },
        { "Panel2600SelfTest",
          true,
          { "--series", "2600" },
          "dialog --class CTest26C --port 1 --set m_nModel=2600 --script 'click \"Self Test\"; ok'",
          0,
          { "wait", "normal" },
          {} },
    };
    return cases;
}

// An Intel HEX image of four 16-byte records and the end record.
std::string HexImage()
{
    std::string text;
    char line[16];
    for (int r = 0; r < 4; ++r) {
        int sum = 16 + r * 16;
        std::snprintf(line, sizeof line, ":10%04X00", r * 16);
        text += line;
        for (int i = 0; i < 16; ++i) {
            std::snprintf(line, sizeof line, "%02X", r + i);
            text += line;
            sum += r + i;
        }
        std::snprintf(line, sizeof line, "%02X\r\n", (256 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

// The row's files: a cyclic voltammogram, an impedance spectrum, a text file of the system's own, an Intel HEX image, a
// mechanism and a macro that runs with Init E at the open circuit.
void WriteFiles(const std::string& dir)
{
    ASSERT_FALSE(ectest::WritePeakCv(dir, "cv.bin").empty());
    ASSERT_FALSE(ectest::WriteRcSpectrum(dir).empty());
    std::ofstream(dir + "/lsv.txt", std::ios::binary) << kLsvText;
    std::ofstream(dir + "/fw.hex", std::ios::binary) << HexImage();
    std::ofstream(dir + "/rev.json")
        << R"({"m_mechanism": "A + e = B", "m_k": [0, 10], "m_conc": [0, 0.001], "m_temperature": 25,
              "m_capacitance": 0, "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5, "m_scanPolarity": 0,
              "m_sweepSegments": 2, "m_segments": 2, "m_scanRate": 0.1, "m_sampleInterval": 0.001})";
    std::ofstream(dir + "/ocp.txt") << "tech:lsv\nei:0.4\nef:0.05\nqt:0\neio\nrun\n";
}

std::string Substituted(std::string text, const std::string& dir)
{
    for (std::size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER", at + dir.size()))
        text.replace(at, 6, dir);
    return text;
}

class EcctlShownSlow : public ::testing::TestWithParam<ShownCase>
{ };

TEST_P(EcctlShownSlow, CursorsAndStatusTexts)
{
    const ShownCase& c = GetParam();
    ectest::TempHome home;
    WriteFiles(home.Path());
    std::unique_ptr<VirtualInstrument> vi;
    if (c.instrument) {
        vi = std::make_unique<VirtualInstrument>(c.options);
        ASSERT_TRUE(vi->Started()) << vi->Stderr();
    }
    std::string err;
    const auto run = ectest::RunEcctlApart("", Substituted(c.args, home.Path()), err);
    EXPECT_EQ(run.status, c.exitStatus) << err;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << run.out << err;

    std::vector<std::string> cursors;
    for (const auto& cursor : out.value("cursors", nlohmann::json::array()))
        cursors.push_back(cursor.get<std::string>());
    EXPECT_EQ(cursors, c.cursors);

    std::vector<std::string> status;
    for (const auto& text : out.value("status", nlohmann::json::array()))
        status.push_back(text.get<std::string>());
    EXPECT_LE(status.size(), 2 * plat::ShownRecord::kStatusKept);
    std::size_t from = 0;
    for (const std::string& pattern : c.status) {
        const std::regex re(pattern);
        while (from < status.size() && !std::regex_search(status[from], re))
            ++from;
        EXPECT_LT(from, status.size()) << "no status text matches " << pattern << " in order";
        ++from;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands,
                         EcctlShownSlow,
                         ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

} // namespace
