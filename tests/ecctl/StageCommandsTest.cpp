// ecctl for the stepper stage's dialogs: the motor macro checked and run on the virtual stage,
// the probe settings file written and read, the stored position words checked, and the three
// dialog classes on a port.
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using ectest::Parse;

// Reads in binary, so that comparisons are byte for byte with no line-end translation. A file that
// cannot be opened gives an empty string rather than an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The refused macro is only checked, which needs no instrument; the virtual stage starts
// afterwards, for the macro that moves it.
TEST(EcctlStage, MotorMacroChecksAndRuns)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("motor-macro");
    std::ofstream(dir + "/bad.txt") << "xgoto:-1\n";
    // The temporary stream closes at the end of its statement, so the macro is completely on disk
    // before ecctl opens it.
    std::ofstream(dir + "/loop.txt") << "speed=100\nfor:3\nx:10\nnext\n";
    std::string err;
    auto run = ectest::RunEcctlApart("", "secm motor-macro check " + dir + "/bad.txt", err);
    EXPECT_EQ(run.status, 1) << run.out;
    // The error line joins the message box's two lines with a space and adds the file's path; the
    // box text tested below keeps the line break.
    EXPECT_EQ(err,
              "ecctl: '" + dir
                  + "/bad.txt' did not pass the checks: Error in line 1: xgoto:-1 Parameter range between 0.000000 "
                    "and 50000000.000000.\n");
    auto out = Parse(run);
    EXPECT_EQ(out["passed"], 0);
    EXPECT_EQ(out["boxes"][0]["text"],
              "Error in line 1: xgoto:-1\nParameter range between 0.000000 and 50000000.000000.");

    ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "100,100,100", "--speed", "20" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    run = ectest::RunEcctl("secm motor-macro run " + dir + "/loop.txt --port 2");
    ASSERT_EQ(run.status, 0) << run.out;
    out = Parse(run);
    std::vector<std::string> loop;
    for (const auto& r : out["readouts"])
        if (r.contains("loopLeft"))
            loop.push_back(r["loopLeft"]);
    // The count is shown before the first pass and after each of the three, then overwritten with
    // blanks. The parentheses around the vector keep the macro from splitting its arguments at the
    // commas in the braces.
    EXPECT_EQ(loop, (std::vector<std::string>{ "3", "2", "1", "0", "         " }));
    EXPECT_EQ(out["boxes"].back()["text"], "Macro command ends.");
    // The move is relative and runs once per pass: 100 + 3 * 10 = 130.
    EXPECT_NEAR(out["g_dStepperPos"][0].get<double>(), 130.0, 0.01);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    // One 133 frame for each pass of the loop, so the three moves are not merged into one of 30.
    EXPECT_EQ(ectest::FrameWords(vi, 133).size(), 3u);

    // Status 2 marks a command refused as given, here a file name that was never written and a
    // port passed to check; a macro that was read but failed its checks gave status 1 above.
    EXPECT_EQ(ectest::RunEcctl("secm motor-macro check " + dir + "/loop.bin").status, 2);
    EXPECT_EQ(ectest::RunEcctl("secm motor-macro check " + dir + "/loop.txt --port 2").status, 2);
}

// Every command runs as its own process, so a value that read reports has come through the
// settings file. The steps build on the file left by the one before and must keep their order.
TEST(EcctlStage, ProbeSettingsWriteAndReadBack)
{
    ectest::TempHome home;
    auto run = ectest::RunEcctl("secm probe-settings write --create");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string path = Parse(run)["paths"][0];
    EXPECT_EQ(Slurp(path), Slurp(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg"));
    run = ectest::RunEcctl("secm probe-settings write --state 'g_dStepperPos[1]=1234.5,g_iStepperWordHi[2]=7'");
    ASSERT_EQ(run.status, 0) << run.out;
    run = ectest::RunEcctl("secm probe-settings read");
    auto out = Parse(run);
    EXPECT_EQ(out["g_dStepperPos[1]"], 1234.5);
    EXPECT_EQ(out["g_iStepperWordHi[2]"], 7);
    // This field was not named in --state, so 3000 shows that the second write kept the other
    // settings.
    EXPECT_EQ(out["g_nInchCounter[0]"], 3000);
    EXPECT_EQ(ectest::RunEcctl("secm probe-settings write --state 'g_nothing=1'").status, 2);

    // The top of a reverse inchworm sweep at the distance ratio 1.1, read back by the next process.
    run = ectest::RunEcctl("secm probe-settings write --create --state 'g_nInchCounter[0]=54700'");
    ASSERT_EQ(run.status, 0) << run.out;
    run = ectest::RunEcctl("secm probe-settings read");
    ASSERT_EQ(run.status, 0) << run.out;
    // 54700 lies above 32767: taken as a signed 16-bit number it would come back as 54700 - 65536
    // = -10836.
    EXPECT_EQ(Parse(run)["g_nInchCounter[0]"], 54700);

    // A file shorter than its layout sets the fields it holds: here every one up to the stepper
    // positions, whose X it cuts.
    const std::string start = Slurp(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << start.substr(0, 104);
    run = ectest::RunEcctl("secm probe-settings read");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Parse(run)["g_nInchCounter[0]"], 3000);

    // A file there without probe settings to use (empty, foreign, its body zeroed) is refused in
    // one line and left as it is.
    const std::string refused[] = { "", "not the settings of a stage", start.substr(0, 4) + std::string(248, '\0') };
    // The third entry keeps the first four bytes of a good file and zeroes the 248 after them, so
    // its refusal has to come from the body. Streaming a std::string writes its full length, zeros
    // included.
    for (const std::string& bytes : refused) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        run = ectest::RunEcctl("secm probe-settings read");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find("the positions in use are kept"), std::string::npos) << run.out;
        EXPECT_EQ(Slurp(path), bytes);
    }
    // The file has to go first, because create_directory does not replace one. The path then
    // exists but cannot be read as a file, which has its own message.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    run = ectest::RunEcctl("secm probe-settings read");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("is not a readable file"), std::string::npos) << run.out;
    std::filesystem::remove(path);
}

TEST(EcctlStage, StepperCheckSendsOne137ForAMovedAxis)
{
    ectest::TempHome home;
    {
        // The inner block ends this instrument before the next one starts, since ecctl reaches
        // both as port 2.
        ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "16,0,0" }, 2);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        // The stored high word is set to 0 while the stage stands at 16, where the check arrives
        // at 1. This mismatch is what makes it send 137.
        auto run =
            ectest::RunEcctl("secm stepper-check --port 2 --state 'g_iStepperWordLo[0]=32768,g_iStepperWordHi[0]=0'");
        ASSERT_EQ(run.status, 0) << run.out;
        auto out = Parse(run);
        EXPECT_EQ(out["g_dStepperPos[0]"], 16.0);
        EXPECT_EQ(out["g_iStepperWordHi[0]"], 1);
        ASSERT_EQ(out["frames"].size(), 4u) << run.out;
        EXPECT_EQ(out["frames"][3]["code"], 137);
        // 137 goes out once, as its code word alone.
        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        // The braces hold one empty word list, meaning one frame without data; an empty outer list
        // would mean no frame at all.
        EXPECT_EQ(ectest::FrameWords(vi, 137), std::vector<std::vector<int>>{ {} });
    }
    ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "16,0,0", "--fault", "pos65535" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // It stores nothing, and says so.
    std::string err;
    // The streams are captured apart because the run succeeds with a warning: the JSON has to
    // parse from one while the warning is compared exactly on the other.
    auto run = ectest::RunEcctlApart("", "secm stepper-check --port 2", err);
    ASSERT_EQ(run.status, 0) << run.out << err;
    auto out = Parse(run);
    EXPECT_EQ(out["frames"].size(), 1u) << run.out;
    EXPECT_EQ(out["noPosition"], 1) << run.out;
    EXPECT_EQ(err,
              "ecctl: warning: axis 1 of the stepper stage has no position or is not ready: the check stored "
              "nothing and ended there\n");
    // The stage stands at 16, so 0.0 shows that the faulty reading was not taken over.
    EXPECT_EQ(out["g_dStepperPos[0]"], 0.0);
    EXPECT_EQ(out["g_iStepperWordLo[0]"], 32768);
    // All that ecctl sent is in the log once the instrument has seen it close the link.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    // A single 134 shows that the check stopped at the first axis, without asking for the others
    // or sending 137.
    EXPECT_EQ(ectest::FrameCodes(vi), std::vector<int>{ 134 });
}

TEST(EcctlStage, DialogClassesOpenOnThePort)
{
    ectest::TempHome home;
    // One instrument serves all three dialogs in turn, so its frame log and its count of closed
    // links run on across the programs.
    ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,2000,3000", "--speed", "20" }, 2);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    auto run = ectest::RunEcctl("dialog --class CProbe22C --port 2 --script 'set #1020=10; click #1026'");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = Parse(run);
    EXPECT_TRUE(out["boxes"].empty()) << run.out;
    // Y starts at 2000 and the click moves it by the 10 typed into the field: 2010.
    EXPECT_NEAR(out["members"]["g_dStepperPos[1]"].get<double>(), 2010.0, 0.01);
    // Each program starts once the instrument has seen the one before leave.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 1));
    run = ectest::RunEcctl("dialog --class CStepper --port 2 --script 'click #459'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Parse(run)["boxes"].empty()) << run.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 2));
    run = ectest::RunEcctl("dialog --class CMotmacro --port 2 --script 'set #308=y:-10; click #312'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = Parse(run);
    // Unlike the two dialogs before, this one ends with a box even on success, so its last text is
    // compared instead of expecting none.
    EXPECT_EQ(out["boxes"].back()["text"], "Macro command ends.") << run.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 3));
    // These counts cover all three programs together, so they are taken only after the third link
    // has closed. The macro's single move accounts for one of the two 133 frames.
    EXPECT_EQ(ectest::FrameWords(vi, 140).size(), 1u);
    EXPECT_EQ(ectest::FrameWords(vi, 133).size(), 2u);
    run = ectest::RunEcctl("dialogs --subsystem 22");
    EXPECT_NE(run.out.find("CStepper 702 - 22 - \"8.5V Stepper Motor Control\"\n"), std::string::npos) << run.out;
}

} // namespace
