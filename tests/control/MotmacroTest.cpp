// The motor macro: the checker's verdicts and texts, a For...Next loop that moves X on the
// virtual stage, the one-layer rule, delays with Stop Macro, a move that sends nothing, numbers
// with a decimal comma refused, and the macro files it reads and saves.
#include "control/StageFixture.h"
#include "control/inactive/probe/CMotmacro.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "secm/positionerstate.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class Motmacro : public stagetest::StageTest
{
protected:
    /// Runs the text as Run Macro does on a dialog that is not shown.
    void RunText(CMotmacro& macro, const std::string& text)
    {
        macro.SetText(CMotmacro::kIdEditor, text);
        macro.OnRunMacro();
    }

    std::vector<std::string> Readouts(const CMotmacro& macro, int id) const
    {
        std::vector<std::string> shown;
        for (const auto& [control, text] : macro.m_readouts)
            if (control == id)
                shown.push_back(text);
        return shown;
    }

    void AnswerFile(const std::string& path)
    {
        plat::FileDialogResult r;
        r.ok = true;
        r.paths = { path };
        m_ui.AnswerFile(r);
    }

    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
};

TEST_F(Motmacro, CheckerVerdictsAndTexts)
{
    struct Case
    {
        const char* text;
        int passes;
        const char* box; ///< the "Macro Error" text when it fails
    };
    const Case cases[] = {
        { "", 1, "" },
        { "xgoto:-1", 0, "Error in line 1: xgoto:-1\nParameter range between 0.000000 and 50000000.000000." },
        { "beep\r\n--- a separator\r\nSPEED = 3000000", 1, "" },
        { "x:1\r\nmove:5 # a comment", 0, "Error in line 2: move:5 \nInvalid command." },
        { "delay:0.05", 0, "Error in line 1: delay:0.05\nParameter range between 0.100000 and 360000.000000." },
        { "for:3\nfor:2\nnext\nnext", 1, "" },
        { "x: -20.5 um ; back", 1, "" },
        { "speed=100\r\nx: 1,5", 0, "Error in line 2: x: 1,5\nParameter should have a decimal point, not a comma." },
        { "-- steps of 0,5 um\r\nxhome", 1, "" },
        { "xhome:1,5\r\nbeep:0,5", 1, "" },
        { "delay:1000000,5", 0, "Error in line 1: delay:1000000,5\nParameter range between 0.100000 and 360000.000000." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_ui.Reset();
        CMotmacro macro;
        EXPECT_EQ(macro.CheckLines(c.text), c.passes);
        if (c.passes) {
            EXPECT_TRUE(m_ui.Boxes().empty());
        } else {
            ASSERT_EQ(m_ui.Boxes().size(), 1u);
            EXPECT_EQ(m_ui.Boxes()[0].caption, "Macro Error");
            EXPECT_EQ(m_ui.Boxes()[0].text, c.box);
        }
    }
}

TEST_F(Motmacro, ALoopMovesXThreeTimesAndCountsDown)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,1000,1000", "--speed", "20" });
    ectest::Connect(vi);
    CMotmacro macro;
    RunText(macro, "speed=100\r\nfor:3\r\nx:10\r\nnext");
    const std::vector<int> move = { 1, 10000, 0, 20000, 0, 15 };
    EXPECT_EQ(ectest::FrameWords(vi, 133), (std::vector<std::vector<int>>{ move, move, move }));
    EXPECT_EQ(Readouts(macro, CMotmacro::kIdLoopLeft), (std::vector<std::string>{ "3", "2", "1", "0", "         " }));
    // The loop's read-out sits under its heading.
    const auto& controls = macro.Controls();
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const plat::Control& c) { return c.label == "For...Next:"; }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Macro command ends." });
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Info");
    EXPECT_NEAR(g_dStepperPos[0], 1030.0, 0.01);
    // The status line: each line run, padded, then cleared.
    const auto status = Readouts(macro, CMotmacro::kIdStatus);
    ASSERT_EQ(status.size(), 9u);
    EXPECT_EQ(status[2], "Line 3: x:10                       ");
    EXPECT_EQ(status.back(), std::string(30, ' '));
    EXPECT_EQ(macro.m_bRunning, 0);
}

TEST_F(Motmacro, RunsEndEarlyOnNestedLoopsMovesThatSendNothingAndStop)
{
    VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1000,1000,1000", "--speed", "20" });
    ectest::Connect(vi);
    {
        CMotmacro macro;
        RunText(macro, "for:2\nfor:2\nx:10\nnext\nnext");
        EXPECT_EQ(
            BoxTexts(),
            (std::vector<std::string>{ "Only one layer of For...Next loop is allowed.\nMacro command is terminated.",
                                       "Macro command ends." }));
    }
    {
        // x:0 sends nothing: the fresh positioner reports no link and the macro ends.
        m_ui.Reset();
        CMotmacro macro;
        RunText(macro, "x:0\ny:10");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Macro command ends." });
    }
    {
        // A delay under a second does not wait; Stop Macro ends a longer one at once.
        m_ui.Reset();
        CMotmacro macro;
        plat::ScheduleAction(300, [&macro] { macro.OnStopMacro(); });
        const std::int64_t t0 = plat::MonotonicMs();
        RunText(macro, "delay:0.5\ndelay:2.5\ny:10");
        const std::int64_t took = plat::MonotonicMs() - t0;
        EXPECT_GE(took, 300);
        EXPECT_LT(took, 2000);
        const auto status = Readouts(macro, CMotmacro::kIdStatus);
        ASSERT_GE(status.size(), 4u);
        EXPECT_EQ(status[2], "Line 2: delay:2.5 --- 2.5 ");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Macro command ends." });
    }
    {
        // A line longer than the status line is cut at its 99 characters.
        m_ui.Reset();
        CMotmacro macro;
        RunText(macro, std::string(200, '-'));
        const auto status = Readouts(macro, CMotmacro::kIdStatus);
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status[0].size(), CMotmacro::kMaxLabel);
    }
    {
        // A number with a decimal comma that reaches the run ends it before the move.
        m_ui.Reset();
        CMotmacro macro;
        macro.m_bRunning = 1;
        macro.m_nLine = 2;
        macro.m_strRunLine = "x: 1,5";
        EXPECT_EQ(macro.ExecuteLine(), 0);
        EXPECT_EQ(
            BoxTexts(),
            std::vector<std::string>{ "Error in line 2: x: 1,5\nParameter should have a decimal point, not a comma." });
    }
    ectest::Settle();
    EXPECT_TRUE(ectest::FrameWords(vi, 133).empty());
}

TEST_F(Motmacro, SavesAndReadsMacroFiles)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("motmacro");
    CMotmacro macro;
    macro.SetText(CMotmacro::kIdEditor, "x:10");
    AnswerFile(dir + "/loop");
    macro.OnSave();
    EXPECT_EQ(Slurp(dir + "/loop.mcr"), std::string("\x04\x00\x00\x00x:10", 8));
    // The name with its appended extension exists: nothing is written.
    AnswerFile(dir + "/loop");
    macro.OnSave();
    AnswerFile(dir + "/loop.txt");
    macro.OnSave();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{ "File exists, please select from list directory.",
                                         "File must have a .mcr extension." }));
    // Over an existing longer file in place; a text file of 4095 bytes is read whole, a longer one
    // is refused rather than cut, and the editor keeps its text.
    macro.SetText(CMotmacro::kIdEditor, "y");
    AnswerFile(dir + "/loop.mcr");
    macro.OnSave();
    EXPECT_EQ(Slurp(dir + "/loop.mcr"), std::string("\x01\x00\x00\x00y:10", 8));
    std::ofstream(dir + "/full.txt", std::ios::binary) << std::string(4095, 'z');
    AnswerFile(dir + "/full.txt");
    macro.OnRead();
    EXPECT_EQ(macro.GetText(CMotmacro::kIdEditor), std::string(4095, 'z'));
    std::ofstream(dir + "/long.txt", std::ios::binary) << std::string(4096, 'z');
    AnswerFile(dir + "/long.txt");
    macro.SetText(CMotmacro::kIdEditor, "kept");
    macro.OnRead();
    EXPECT_EQ(macro.GetText(CMotmacro::kIdEditor), "kept");
    EXPECT_EQ(BoxTexts().back(), dir + "/long.txt is too large for a macro file (4096 bytes, at most 4095).");
    AnswerFile(dir + "/loop.mcr");
    macro.OnRead();
    EXPECT_EQ(macro.GetText(CMotmacro::kIdEditor), "y");
}

} // namespace
