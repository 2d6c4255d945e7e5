// ecctl macro-check and ecctl macro, run as the program: the checker's verdict, a headless run
// with its trace, boxes and end, the debug log, and macros that end the program or themselves;
// ecctl dialog --class CMacro driving the editor.
#include "datafile/CExpData.h"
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

#include <nlohmann/json.hpp>

namespace {

class EcctlMacro : public testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static nlohmann::json Parse(const ectest::CommandResult& run)
    {
        return nlohmann::json::parse(run.out, nullptr, false);
    }

    ectest::TempHome home;
    std::string dir = ectest::MakeTempDir("ecctl-macro");
};

TEST_F(EcctlMacro, CheckPrintsWhatTestShows)
{
    std::string err;
    const std::string bad = Write("bad.txt", "disp:a\r\nei:12\r\n");
    auto run = ectest::RunEcctlApart("", "macro-check " + bad, err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err,
              "ecctl: '" + bad
                  + "' did not pass the checks: Error in line 2: ei:12 Parameter range between -10.000000 and "
                    "10.000000.\n");
    auto out = Parse(run);
    EXPECT_EQ(out["passed"], false);
    EXPECT_EQ(out["boxes"][0]["caption"], "Macro Error");
    EXPECT_EQ(out["boxes"][0]["text"], "Error in line 2: ei:12\nParameter range between -10.000000 and 10.000000.");

    run = ectest::RunEcctl("macro-check " + Write("good.txt", "for:2\r\nnext\r\n"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Parse(run)["boxes"][0]["text"], "Macro test succeeded.");

    EXPECT_EQ(ectest::RunEcctl("macro-check " + dir + "/missing.txt").status, 2);
}

// A file that holds no whole macro text is refused before the checks, in one line that names it
// and what is wrong, and no part of it runs, checked or not.
TEST_F(EcctlMacro, FilesThatHoldNoWholeMacroTextAreRefusedAtTheCheck)
{
    struct Case
    {
        const char* what;
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        { "a zero byte before a line the checks refuse",
          Write("nul.txt", std::string("disp:a\r\n\0ei:12\r\n", 15)),
          " holds a zero byte at byte 8: it is no macro text." },
        { "random bytes", Write("noise.txt", std::string("disp:a\r\n\x93\x01\0\xFE", 12)),
          " holds a zero byte at byte 10: it is no macro text." },
        { "a plain text saved as .mcr",
          Write("plain.mcr", "disp:a\r\n"),
          " counts 1886611812 bytes of text after its length but holds 4: it is no length-prefixed macro file (a "
          "macro of plain text is named .txt)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* form : { "macro-check ", "macro ", "macro --unchecked " }) {
            std::string err;
            const auto run = ectest::RunEcctlApart("", form + c.path, err);
            EXPECT_EQ(run.status, 2) << form;
            EXPECT_EQ(run.out, "") << form;
            EXPECT_EQ(err, "ecctl: " + c.path + c.why + "\n") << form;
        }
    }
}

TEST_F(EcctlMacro, RunPrintsTraceAndWritesTheDebugLog)
{
    const std::string log = dir + "/debug.log";
    const auto run = ectest::RunEcctl("macro " + Write("loops.txt", "fora:2\r\nfor:3\r\ndisp:p\r\nnext\r\nnexta")
                                      + " --test --debug-log " + log);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(out["trace"], nlohmann::json::array({ "p_A1_1", "p_A1_2", "p_A1_3", "p_A2_1", "p_A2_2", "p_A2_3" }));
    EXPECT_EQ(out["end"]["reason"], "text");
    EXPECT_EQ(out["m_bMacroTest"], 1);
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(logged.find(" debug p_A1_1\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(" debug p_A2_3\n"), std::string::npos) << logged;
}

// A series saved by a macro under names that differ in their decimals keeps every run.
TEST_F(EcctlMacro, SavesNamedByTheirDecimalsKeepEveryRun)
{
    const std::string data =
        ectest::WriteDataFile(dir, "in.bin", [](CExpData& d) { ectest::FillCv(d, 5, 1.0f, "cv"); });
    const std::string d = dir + "/D";
    ASSERT_TRUE(std::filesystem::create_directory(d));
    const auto run = ectest::RunEcctl(
        "macro "
        + Write("m.txt", "save: " + d + "/cv_0.05Vs\r\nsave: " + d + "/cv_0.1Vs\r\ntsave: " + d + "/cv_0.1Vs\r\n")
        + " --doc " + data);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(d))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{ "cv_0.05Vs.bin", "cv_0.1Vs.bin", "cv_0.1Vs.txt" }));
    for (const char* name : { "/cv_0.05Vs.bin", "/cv_0.1Vs.bin" }) {
        CExpData saved;
        saved.m_strPathName = d + name;
        ASSERT_EQ(saved.ReadFile(), 1) << name;
        EXPECT_EQ(saved.m_iPointCount, 5) << name;
    }
}

TEST_F(EcctlMacro, ChecksAsRunMacroUnlessUnchecked)
{
    const std::string path = Write("zero.txt", "disp:a\r\nfor:0\r\ndisp:b\r\nnext\r\n");
    std::string err;
    auto run = ectest::RunEcctlApart("", "macro " + path, err);
    EXPECT_EQ(run.status, 1) << run.out;
    const std::string box = "Error in line 2: for:0 Parameter range between 1.000000 and 99999.000000.\n";
    EXPECT_EQ(err, "ecctl: '" + path + "' did not pass the checks: " + box);
    auto out = Parse(run);
    EXPECT_EQ(out["passed"], false);
    EXPECT_TRUE(out["trace"].empty());

    // Unchecked, the count that would never run down ends the macro with its box.
    run = ectest::RunEcctlApart("", "macro " + path + " --unchecked", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: the macro ended at line 2: " + box);
    out = Parse(run);
    EXPECT_EQ(out["trace"], nlohmann::json::array({ "a" }));
    EXPECT_EQ(out["end"]["reason"], "line");
    EXPECT_EQ(out["end"]["line"], 2);
    EXPECT_EQ(out["boxes"][0]["text"], "Error in line 2: for:0\nParameter range between 1.000000 and 99999.000000.");

    run = ectest::RunEcctl("macro " + Write("end.txt", "disp:a\r\nend\r\ndisp:b\r\n"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Parse(run)["end"]["text"], "end");
}

// A save of the macro aimed at one of the command's inputs (the macro's own file, the --doc
// file) ends the macro at its line and is refused as every output over an input: exit 2, one
// line, the file as it was.
TEST_F(EcctlMacro, ASaveOverAnInputIsRefused)
{
    ASSERT_FALSE(ectest::WritePeakCv(dir, "in.bin").empty());
    struct Case
    {
        const char* macro;
        const char* text;
        const char* input; ///< the file the save would replace
        int line;
    };
    const Case cases[] = {
        { "mac.txt", "fileoverride\r\ntsave=mac\r\n", "mac.txt", 2 },
        { "m2.txt", "fileoverride\r\ndisp:a\r\nsave: in\r\ndisp:b\r\n", "in.bin", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        Write(c.macro, c.text);
        const std::string before = ectest::ReadWholeFile(dir + "/" + c.input);
        std::string err;
        const auto run =
            ectest::RunEcctlApart("cd '" + dir + "'; ", std::string("macro ") + c.macro + " --doc in.bin", err);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_EQ(err,
                  "ecctl: the save of line " + std::to_string(c.line) + " ('" + c.input
                      + "') is the command's input: the output must go to another file\n");
        EXPECT_EQ(ectest::ReadWholeFile(dir + "/" + c.input), before);
        const auto out = Parse(run);
        EXPECT_EQ(out["end"]["line"], c.line);
        EXPECT_EQ(out["refused"], c.input);
        EXPECT_TRUE(out["files"].empty());
    }
}

TEST_F(EcctlMacro, ForceQuitEndsTheProgram)
{
    const auto run = ectest::RunEcctl("macro " + Write("quit.txt", "forcequit:BOBBOTBXYK\r\ndisp:b\r\n"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("\"trace\""), std::string::npos) << run.out;
}

TEST_F(EcctlMacro, DialogDrivesTheEditor)
{
    // "R&un on OK" ticked: OK checks the text, and a fault keeps the editor open.
    auto run = ectest::RunEcctl("dialog --class CMacro --set RunOnOK=1 --script 'set Macro Command Editor=ei:12; ok'");
    EXPECT_EQ(run.status, 0) << run.out;
    auto out = Parse(run);
    EXPECT_EQ(out["dialog"]["id"], 164);
    EXPECT_EQ(out["open"], true);
    EXPECT_EQ(out["failed"]["message"], "Error in line 1: ei:12\nParameter range between -10.000000 and 10.000000.");
    EXPECT_EQ(out["result"], "cancel");

    run = ectest::RunEcctl("dialog --class CMacro --set m_strText=disp:x --script 'click Test; click Run Macro'");
    EXPECT_EQ(run.status, 0) << run.out;
    out = Parse(run);
    EXPECT_EQ(out["boxes"][0]["text"], "Macro test succeeded.");
    EXPECT_EQ(out["result"], "ok");
    EXPECT_EQ(out["members"]["m_strText"], "disp:x");
    EXPECT_EQ(out["members"]["m_bRun"], 1);

    EXPECT_EQ(ectest::RunEcctl("dialog --class CMacro --set m_nothing=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CNone").status, 2);
}

} // namespace

namespace {

// ecctl macro on a document of a technique or of a data file, and the setup it leaves.
TEST_F(EcctlMacro, DumpSetupAfterAMacroOnATechniqueOrADataFile)
{
    auto run = ectest::RunEcctl("macro " + Write("imp.txt", "fh:1e6\r\nfl:2e5\r\nimpft\r\nimpsens2:1e-6\r\neio\r\n")
                                + " --tech imp --dump-setup");
    ASSERT_EQ(run.status, 0) << run.out;
    auto setup = Parse(run)["setup"];
    EXPECT_EQ(setup["m_setup"]["m_iTechnique"], 14);
    EXPECT_EQ(setup["m_setup"]["m_fHighFreq"], 100000.0);
    EXPECT_EQ(setup["m_setup"]["m_fLowFreq"], 10000.0);
    EXPECT_EQ(setup["document"]["m_iImpSensitivity"][3], 7);
    EXPECT_EQ(setup["document"]["m_iOcpInitE"], 1);
    EXPECT_EQ(setup["m_channels"]["m_fInitE"].size(), 8u);

    // The time of the previous run's last point: the last x of the data on display.
    const std::string data =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 5, 1.0f, "cv"); });
    run = ectest::RunEcctl("macro " + Write("prev.txt", "taprevt\r\n") + " --doc " + data + " --dump-setup");
    ASSERT_EQ(run.status, 0) << run.out;
    setup = Parse(run)["setup"]["m_setup"];
    const int end = setup["m_iWindowLast"];
    ASSERT_GT(end, 0);
    EXPECT_NEAR(setup["m_fStepTime"][1].get<double>(), -0.5 + 0.001 * (end - 1), 1e-6) << end;

    // Bad input: an unknown technique, a file that is not data, both sources at once.
    EXPECT_EQ(ectest::RunEcctl("macro " + Write("a.txt", "ei:0\r\n") + " --tech nosuch").status, 2);
    EXPECT_EQ(ectest::RunEcctl("macro " + Write("b.txt", "ei:0\r\n") + " --doc " + dir + "/a.txt").status, 2);
    EXPECT_EQ(ectest::RunEcctl("macro " + Write("c.txt", "ei:0\r\n") + " --tech cv --doc " + data).status, 2);
}

} // namespace
