// The macro commands for the cell, run settings and instrument controls: the words they store,
// and against the virtual instrument the multiplexer's channel words, the output lines (also in
// test mode), a timed purge, and the errors of an instrument without multiplexer or answer.
#include "control/CPurgePrm.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/enablerules.h"
#include "engine/RunFixture.h"
#include "engine/runglobals.h"
#include "platform/DialogDriver.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs macro text through a document and checks what each command leaves behind. Both fixtures
// hand the text over in the global g_strMacroText and then call RunMacro on their own doc.
// CellWords looks at stored fields and globals, while InstrumentWords connects a virtual
// instrument and reads back the frames it logged. The doc lives for a whole test, so settings made
// by one Run are still there in the next.
class CellWords : public ectest::UiTest
{
protected:
    void TearDown() override
    {
        // These flags are globals that outlive doc, so a test that raises them would hand them on
        // to the next one if they were not cleared here.
        g_iFourElectrode = 0;
        g_iRotateDeposition = g_iRotateQuiet = g_iOption18 = g_iRotateBetweenRun = 0;
        UiTest::TearDown();
    }

    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    CEcDoc doc;
};

struct WordCase
{
    const char* text;
    // Gets the document after the run; globals such as g_iFourElectrode are read directly.
    std::function<bool(const CEcDoc&)> holds;
};

TEST_F(CellWords, SettingsStoreTheirWords)
{
    // The rows run in order on one doc, and aflt depends on that: the flt3 row has just left
    // m_iFilter3 at 3, so the 0 it expects is a real change.
    const WordCase cases[] = {
        { "stabcoff", [](const CEcDoc& d) { return d.m_iStabAuto == 1 && d.m_iStabilizingCapacitor == 0; } },
        { "abortigt:1e-3", [](const CEcDoc& d) { return d.m_iAbortMode == 2 && d.m_fAbortCurrentAbove == 1e-3f; } },
        { "abortchgt:30", [](const CEcDoc& d) { return d.m_iAbortMode == 2 && d.m_fAbortChangeWindow == 30.0f; } },
        { "ircompon\nmir:120",
          [](const CEcDoc& d) {
              return d.m_iIrCompWords[1] == 1 && d.m_iIrCompWords[2] == 1 && d.m_iIrCompWords[3] == 0
                  && d.m_fIrCompManual == 120.0f;
          } },
        { "4-e", [](const CEcDoc& d) { return g_iFourElectrode == 1 && d.m_setup.m_iFourElectrode == 1; } },
        { "peakshape:3\npeakwidth:0.2",
          [](const CEcDoc& d) {
              // The macro counts shapes from 1 and the field from 0, so 3 is stored as 2. The
              // width has to arrive in both the setup and the data.
              return d.m_setup.m_iPeakShape == 2 && d.m_setup.m_fPeakWidth == 0.2f && d.m_data.m_fPeakWidth == 0.2f;
          } },
        { "flt3:2.9999\nbcorder:4\nbce5b:-0.5",
          [](const CEcDoc& d) {
              // 2.9999 is rounded to 3, not cut to 2. The b value of range 5 sits at index 2 * 5 -
              // 1 = 9.
              return d.m_setup.m_iFilter3 == 3 && d.m_iBaselineOrder == 4 && d.m_fBaselineRange[9] == -0.5f;
          } },
        { "aflt", [](const CEcDoc& d) { return d.m_setup.m_iFilter3 == 0; } },
        { "purgeoffdep\nstironprecond",
          [](const CEcDoc& d) { return d.m_iPurgeOnDeposition == 0 && d.m_iStirOnPrecondition == 1; } },
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.text);
        Run(c.text);
        EXPECT_TRUE(c.holds(doc));
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(CellWords, RotationStaysOnlyWithAModelThatKeepsIt)
{
    int keeping = -1;
    int losing = -1;
    // Asks the rule itself for one model of each kind, so no model number is fixed here. Each pass
    // overwrites one of the two variables, and the loop stops once both kinds have turned up.
    for (int model = 0; model < 10000 && (keeping < 0 || losing < 0); ++model)
        (KeepsRotatingDiskSettings(model) ? keeping : losing) = model;
    ASSERT_GE(keeping, 0);
    doc.m_setup.m_iInstrumentModel = keeping;
    Run("rdeon\n");
    EXPECT_EQ(g_iRotateDeposition + g_iRotateQuiet + g_iOption18 + g_iRotateBetweenRun, 4);
    Run("rdequietoff\n");
    EXPECT_EQ(g_iRotateQuiet, 0);

    doc.m_setup.m_iInstrumentModel = losing;
    doc.m_setup.m_iStripping = 1;
    Run("rderunon\n");
    // rdeon raised the flags under the other model, so a sum of 0 needs the old flags cleared as
    // well as rderunon refused.
    EXPECT_EQ(g_iRotateDeposition + g_iRotateQuiet + g_iOption18 + g_iRotateBetweenRun, 0);
    EXPECT_EQ(doc.m_setup.m_iStripping, 0);
}

class InstrumentWords : public runtest::DocumentRunTest
{
protected:
    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : m_ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    CEcDoc doc;
};

TEST_F(InstrumentWords, ChannelWordsAndLines)
{
    ectest::VirtualInstrument vi;
    ectest::Connect(vi);
    Run("mch:1\nmch:9\nmchn\nfor:3\nmchn\nnext\no3h\no1ph:250\nmrcon\n");
    const auto words = ectest::FrameWords(vi, 109);
    ASSERT_EQ(words.size(), 5u); // mchn outside the loop sends nothing
    EXPECT_EQ(words[0], std::vector<int>{ 368 });
    EXPECT_EQ(words[1], std::vector<int>{ 2417 });
    int lastChannel = -1;
    // Each multiplexer frame overwrites the last, so the value left is that of the third mchn in
    // the for:3 loop.
    for (const auto& e : vi.Events("frame")) {
        if (e["code"] == 109)
            lastChannel = ectest::EventInt(e, "channel");
    }
    EXPECT_EQ(lastChannel, 3);
    const auto lines = ectest::FrameWords(vi, 114);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][0], 4);
    EXPECT_EQ(lines[1], (std::vector<int>{ 10, 250 }));
    EXPECT_EQ(ectest::FrameWords(vi, 108), std::vector<std::vector<int>>{ { 1 } });
    EXPECT_TRUE(m_ui.Boxes().empty());

    // In test mode the lines still go out; the multiplexer and purge stay quiet.
    Run("macrotest\no1ph:250\nmch:2\npurge:5\n");
    // The instrument's log keeps growing across runs: two line frames from the first macro plus
    // one from this one make 3, while the multiplexer count has to stay at 5.
    ASSERT_EQ(ectest::FrameWords(vi, 114).size(), 3u);
    EXPECT_EQ(ectest::FrameWords(vi, 114)[2], (std::vector<int>{ 10, 250 }));
    EXPECT_EQ(ectest::FrameWords(vi, 109).size(), 5u);
    EXPECT_TRUE(ectest::FrameWords(vi, 31).empty());
}

TEST_F(InstrumentWords, TimedPurgeCountsDownBeforeItEnds)
{
    ectest::VirtualInstrument vi;
    ectest::Connect(vi);
    int prompts = 0;
    // Stands in for the user at the purge prompt. It has to be set before Run, because the prompt
    // opens while the macro is running.
    m_ui.OnDialog([&](plat::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), CPurgePrm::kResource);
        ++prompts;
        plat::DialogDriver driver(d);
        driver.Open();
        return driver.RunTimers(20000);
    });
    Run("purge:0\npurge:2\n");
    // Only one of the two commands prompts: purge:0 has no time to count down.
    EXPECT_EQ(prompts, 1);
    // The log is filled by the instrument, so wait for the closing frame before reading the times.
    ASSERT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "frame" && e["code"] == 32; }));
    long on = -1;
    long off = -1;
    for (const auto& e : vi.Events("frame")) {
        if (e["code"] == 31)
            on = e["t_ms"].get<long>();
        if (e["code"] == 32)
            off = e["t_ms"].get<long>();
    }
    // Without this check a missing opening frame would leave on at -1 and distort the difference
    // below.
    ASSERT_GE(on, 0);
    // Nominally 2000 ms for purge:2; the lower bound allows 200 ms of timing error and the upper
    // one a slow machine.
    EXPECT_GE(off - on, 1800);
    EXPECT_LT(off - on, 6000);
}

struct FaultCase
{
    const char* option;
    const char* text;
    const char* box;
    std::size_t beeps; ///< purge and stir beep before the error's own beep
};

TEST_F(InstrumentWords, InstrumentFaultsEndTheMacro)
{
    const FaultCase cases[] = {
        { "--no-mux", "mch:4\ndisp:after\n", "No multiplexer found.", 1 },
        { "--silent", "purgeon\ndisp:after\n", "Link failed.", 2 },
        { "--silent", "stir:3\ndisp:after\n", "Link failed.", 2 },
        { "--silent", "o2l\ndisp:after\n", "Link failed.", 1 },
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.text);
        ectest::VirtualInstrument vi({ c.option });
        ectest::Connect(vi);
        // Clears the boxes and beeps of the previous case, so the counts below belong to this
        // macro alone.
        m_ui.Reset();
        Run(c.text);
        EXPECT_EQ(doc.m_iMacroEnd, 1);
        // Compares the whole list, so a second box after the error fails too.
        EXPECT_EQ(Texts(), std::vector<std::string>{ c.box });
        EXPECT_EQ(m_ui.Beeps().size(), c.beeps);
        // The port and the link flag are global, but vi ends with this pass; the next case must
        // start unconnected.
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

} // namespace
