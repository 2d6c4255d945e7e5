// The macro runner: lines, loops with their suffixes, subroutines, flow commands, stops, and the
// texts that must end the macro rather than run for ever.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pump.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a document's macro runner and observes it through the log: disp lines arrive as Debug
// messages and are collected in trace. The document lasts for the whole test, so state left by one
// Run is seen by the next.
class Runner : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        plat::SetLogTap([this](plat::LogLevel level, const std::string& message) {
            if (level == plat::LogLevel::Debug)
                trace.push_back(message);
        });
    }
    void TearDown() override
    {
        // The tap and the queued actions may hold a pointer to this fixture, so both are dropped
        // before it goes away.
        plat::SetLogTap({});
        plat::ClearScheduledActions();
        UiTest::TearDown();
    }

    // Runs the text as the stored macro; the lines disp wrote.
    std::vector<std::string> Run(const std::string& text)
    {
        // Cleared first, so the result holds the lines of this run alone. They also stay in trace
        // for a later check.
        trace.clear();
        g_strMacroText = text;
        doc.RunMacro();
        return trace;
    }

    CEcDoc doc;
    std::vector<std::string> trace;
};

using Lines = std::vector<std::string>;

struct RunCase
{
    const char* what;
    const char* text;
    Lines trace;
};

// Loop passes show up as suffixes on disp text, a named loop's letter before the unnamed loop's
// number: p_A2_1 is pass 2 of fora and pass 1 of for. For the count 1.9999, adding 0.001 gives
// 2.0009, which truncates to 2. In the nested call case, next raises the pass to 2 without jumping
// back, so the loop is still open when the caller prints end_2.
const RunCase kRunCases[] = {
    { "lines in order, comments and unknown words ignored",
      "disp:a b\r\n# disp:x\r\nsens5:1e-6\r\n  DISP = c ; d\r\n\r\n:5\r\n",
      { "a b", "c" } },
    { "a plain loop runs its body count times",
      "for:3\r\ndisp:p\r\nnext\r\ndisp:after\r\n",
      { "p_1", "p_2", "p_3", "after" } },
    { "nested loops of two names",
      "fora:2\r\nfor:3\r\ndisp:p\r\nnext\r\nnexta\r\n",
      { "p_A1_1", "p_A1_2", "p_A1_3", "p_A2_1", "p_A2_2", "p_A2_3" } },
    { "a count is the value plus 0.001, truncated", "for:1.9999\r\ndisp:p\r\nnext\r\n", { "p_1", "p_2" } },
    { "a last line without a line feed still loops", "for:2\r\ndisp:p\r\nnext", { "p_1", "p_2" } },
    { "end ends the macro", "disp:a\r\nend\r\ndisp:b\r\n", { "a" } },
    { "a call runs the body and goes on after the call line",
      "disp:a\r\ncall:x\r\ndisp:b\r\nsub:x\r\ndisp:in x\r\nret\r\ndisp:c\r\n",
      { "a", "in x", "b", "c" } },
    { "calls nest; a loop inside a body does not repeat, and stays open",
      "call:x\r\ndisp:end\r\nend\r\nsub:x\r\ncall:y\r\nfor:2\r\ndisp:x\r\nnext\r\nret\r\nsub:y\r\ndisp:y\r\nret\r\n",
      { "y", "x_1", "end_2" } },
    { "a subroutine is found by its exact name",
      "call:X\r\nend\r\nsub:x\r\ndisp:lower\r\nret\r\nsub:X\r\ndisp:upper\r\nret\r\n",
      { "upper" } },
    { "a body that reaches the end of the text returns",
      "call:x\r\ndisp:back\r\nend\r\nsub:x\r\ndisp:in x\r\n",
      { "in x", "back" } },
    { "a call on a last line without a line feed runs its subroutine",
      "sub:x\r\ndisp:in x\r\nret\r\ndisp:a\r\ncall:x",
      { "a", "in x" } },
    { "forcequit with another word does nothing", "forcequit:yes\r\ndisp:a\r\n", { "a" } },
};

// All rows share one document, so a loop left open by one row must not put a suffix on the lines
// of the next.
TEST_F(Runner, RunsLinesLoopsAndSubroutines)
{
    for (const auto& c : kRunCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.text), c.trace);
        EXPECT_TRUE(ui.Boxes().empty());
        // The global flag and the document's own flag both have to be down once the macro has
        // ended.
        EXPECT_EQ(g_iMacroRunning, 0);
        EXPECT_EQ(doc.m_iMacroRunning, 0);
    }
}

// The second for uses the same unnamed loop while it is still open. The macro ends on that line,
// so a is shown once, with its pass number, and b is never reached.
TEST_F(Runner, ALoopOpenedTwiceEndsWithError28)
{
    EXPECT_EQ(Run("for:2\r\ndisp:a\r\nfor:3\r\ndisp:b\r\nnext\r\nnext\r\n"), Lines{ "a_1" });
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Only one layer of For...Next loop is allowed.\nMacro command is terminated.");
}

// Texts the checker refuses must still end, with a box, well within a second.
TEST_F(Runner, UncheckedTextsEnd)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "disp:a\r\nfor:0\r\ndisp:b\r\nnext\r\n",
          "Error in line 2: for:0\nParameter range between 1.000000 and 99999.000000." },
        { "for:-3\r\nnext", "Error in line 1: for:-3\nParameter range between 1.000000 and 99999.000000." },
        { "disp:a\r\ncall:y\r\n", "Error in line 2: call:y\nCalled subroutine does not exist." },
        { "disp:a\r\neh:0.1\r\neh: 0,5\r\ndisp:b\r\n",
          "Error in line 3: eh: 0,5\nParameter should have a decimal point, not a comma." },
        { "v:,5\r\n", "Error in line 1: v:,5\nParameter should have a decimal point, not a comma." },
        { "el: - ,5\r\n", "Error in line 1: el: - ,5\nParameter should have a decimal point, not a comma." },
        { "disp:a\r\neh:1D600\r\n", "Error in line 2: eh:1D600\nParameter should be a number." },
        { "call:x\r\nsub:x\r\ncall:x\r\nret\r\n",
          "Error in line 3: call:x\nSubroutine calls may not be nested more than 32 deep." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text must raise exactly one box, so those of the text before are removed.
        ui.Reset();
        const auto start = plat::MonotonicMs();
        Run(c.text);
        EXPECT_LT(plat::MonotonicMs() - start, 1000);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Macro Error");
        EXPECT_EQ(ui.Boxes()[0].text, c.message);
    }
}

// efon takes no number, so the "1,5" after it is not checked for a decimal comma and the command
// still takes effect.
TEST_F(Runner, ACommaBesideACommandThatReadsNoNumberIsNoNumber)
{
    EXPECT_EQ(Run("efon:1,5\r\ndisp:a\r\n"), Lines{ "a" });
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc.m_setup.m_iFinalEOn, 1);
}

TEST_F(Runner, StopAndCloseEndTheMacroBeforeItsNextLine)
{
    // The stop flag (Stop Run sets it during a run) and a close of the window come through the
    // pump, here the one after the fifth trace line. The document stays while its macro runs.
    for (const bool close : { false, true }) {
        SCOPED_TRACE(close ? "close" : "stop flag");
        // Replaces the tap from SetUp, and unlike that one records messages of every level. The
        // action is queued from inside the tap, so it takes effect while the macro is still
        // running.
        plat::SetLogTap([this, close](plat::LogLevel, const std::string& message) {
            trace.push_back(message);
            if (message == "p_5")
                plat::ScheduleAction(0,
                                     [this, close] { close ? doc.OnCloseDocument() : (void)(doc.m_bMacroStop = 1); });
        });
        // The loop asks for 99999 passes, the largest count allowed, so a trace of five lines
        // shows that the stop was obeyed before the sixth.
        EXPECT_EQ(Run("for:99999\r\ndisp:p\r\nnext\r\n"), (Lines{ "p_1", "p_2", "p_3", "p_4", "p_5" }));
        // The stop flag is down again after the macro, otherwise it could end the next one too.
        EXPECT_EQ(doc.m_bMacroStop, 0);
        EXPECT_EQ(doc.m_iMacroRunning, 0);
    }
}

// Slot 0 is the unnamed loop, slot 1 is a and slot 2 is b. The a loop runs twice and its pass is
// left one above its count, at 3. The b loop is cut off by end while open, so its flag stays 1
// with a count of 3.
TEST_F(Runner, TestModeAndLoopStateStayAfterTheMacro)
{
    Run("macrotest\r\nfora:2\r\nnexta\r\nforb:3\r\nend\r\n");
    EXPECT_EQ(doc.m_bMacroTest, 1);
    EXPECT_EQ(doc.m_bLoopActive[2], 1);
    EXPECT_EQ(doc.m_iLoopPass[1], 3);
    EXPECT_EQ(doc.m_iLoopCount[2], 3);
    // The next run clears the active flags only.
    Run("disp:p\r\n");
    EXPECT_EQ(trace, Lines{ "p" });
    EXPECT_EQ(doc.m_bMacroTest, 1);
    EXPECT_EQ(doc.m_iLoopCount[2], 3);
}

// Sets the loop state directly, without a macro. The suffix runs from the highest slot down to the
// unnamed loop: slot 10 gives J1, slot 1 gives A2. With argument 1 the unnamed pass 3 gains its
// offset of 10 and reads 13, with argument 0 it stays 3.
TEST_F(Runner, SuffixesForFilesAddTheFileNumberOffsets)
{
    doc.m_bLoopActive[0] = 1;
    doc.m_iLoopPass[0] = 3;
    doc.m_iFileNoOffset[0] = 10;
    doc.m_bLoopActive[1] = 1;
    doc.m_iLoopPass[1] = 2;
    doc.m_bLoopActive[10] = 1;
    doc.m_iLoopPass[10] = 1;
    EXPECT_EQ(doc.MacroLoopSuffix(1), "_J1_A2_13");
    EXPECT_EQ(doc.MacroLoopSuffix(0), "_J1_A2_3");
}

// The body runs in a child process, because the command ends the whole program. Should RunMacro
// return, the child exits with 3 instead of the expected 0. The upper-case command and the blank
// after the colon are accepted as well.
TEST(RunnerExit, ForceQuitEndsTheProgram)
{
    EXPECT_EXIT(
        {
            CEcDoc doc;
            g_strMacroText = "disp:a\r\nFORCEQUIT: BobBotBxyk\r\ndisp:b\r\n";
            doc.RunMacro();
            std::_Exit(3);
        },
        testing::ExitedWithCode(0),
        "");
}

} // namespace
