// The option words a successful run leaves in the setup block, and the plot type a sweep-step run
// takes from them, after macro runs against the virtual instrument. Option words are counted in
// the block's order from m_iPolarographic (word 0); the two words only the data block keeps do
// not count.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/RunFixture.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/pump.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The field that is option word n of the setup block, or null past the last one.
const ParamField* SetupOptionWord(int n)
{
    // Starts below zero so that m_iPolarographic becomes word 0 when the count is first raised.
    // Until that field is met the walk only skips.
    int word = -1;
    for (const ParamField& f : ParamBlockFields()) {
        if (word < 0 && std::string(f.name) != "m_iPolarographic")
            continue;
        // The option words are one unbroken run of Int fields that stops before m_iTechnique.
        // Reaching either limit means n is past the last word, so the answer is null.
        if (f.kind != ParamKind::Int || std::string(f.name) == "m_iTechnique")
            return nullptr;
        // Skipped before the count is raised, so a data-only word takes no number and the words
        // after it keep theirs.
        if (f.presence == ParamPresence::DataOnly)
            continue;
        if (++word == n)
            return &f;
    }
    return nullptr;
}

// Gives access to the word inside doc.m_setup, for writing a preset as well as reading a result.
// The lookup is dereferenced directly, so n must be a word that SetupOptionWord finds.
int& SetupWord(CEcDoc& doc, int n)
{
    return *SetupOptionWord(n)->Ints(doc.m_setup);
}

// Keeps the two global settings that the cases change and puts them back afterwards, because
// globals outlive the test that wrote them.
class RunOptionWords : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        m_fourElectrode = g_iFourElectrode;
        m_pointInterval = g_iDataPointInterval;
    }
    void TearDown() override
    {
        g_iFourElectrode = m_fourElectrode;
        g_iDataPointInterval = m_pointInterval;
        DocumentRunTest::TearDown();
    }

    // The macro text travels through g_strMacroText, which RunMacro reads. The document is the
    // same for each call in a test, so a technique set by one call is still there for a later
    // "run".
    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    CEcDoc doc;
    int m_fourElectrode = 0;
    int m_pointInterval = 0;
};

// None of these texts contains a run command. They can therefore set up a technique first and
// leave the words open to presetting before the measurement starts.
const std::string kWordsCv = "tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\n";
// Differs from kWordsCv only in v, 0.1 instead of 1. The same 0.3 span takes ten times as long,
// which leaves time to reverse the sweep while it is under way.
const std::string kWordsSlowCv = "tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:0.1\nsi:0.002\ncl:2\nqt:0\n";
const std::string kWordsDdpa = "tech:ddpa\nes1:0\nes2:0.4\nes3:0.1\nes4:0\nes5:-0.2\nes6:-0.5\nst1:0.02\nst2:0.05\n"
                               "st3:0.05\nst4:0\nst5:0.05\nst6:0.05\nqt:0\n";
const std::string kWordsSsf = "tech:ssf\nei:0\nei1:0\nef1:0.1\nv1:1\nqt:0\n";

// The preset is the opposite of the expected value in each row but m_iAux, so a row passes only if
// the run really writes the word. m_iAux starts at 1 and has to stay 1.
struct RunWordCase
{
    const char* what;
    int word;
    /// The member the count lands on.
    const char* member;
    /// Written to the word after the technique is set, before the run.
    int preset;
    int expected;
};

struct WordsRun
{
    const char* what;
    const std::string* technique;
    /// What the document or the settings hold for the run.
    std::function<void(CEcDoc&)> before;
    /// Reverse Scan once the sweep has started.
    bool reverse;
    std::vector<RunWordCase> words;
};

// Each case goes through the same order: set the technique, preset the words, apply the case's
// settings, run, then compare. Presets written before the technique could be overwritten by it.
TEST_F(RunOptionWords, ARunSetsTheWordsByTheirCount)
{
    const WordsRun runs[] = {
        { "a CV on the internal dummy cell, 4 electrodes",
          &kWordsCv,
          [](CEcDoc& d) {
              g_iFourElectrode = 1;
              d.m_iDummyCell = 1;
          },
          false,
          {
              { "word 1: Cell Control's 4 electrodes", 1, "m_iFourElectrode", 0, 1 },
              { "word 2: an experiment's data", 2, "m_iSourceExperiment", 0, 1 },
              { "word 3: the internal dummy cell", 3, "m_iSourceDummy", 0, 1 },
              { "word 4 cleared", 4, "m_iSourceSimulation", 1, 0 },
              { "word 5 cleared", 5, "m_iSourceFit", 1, 0 },
              { "word 8, first of 8 to 25, cleared", 8, "m_iProcSmooth", 1, 0 },
              { "word 19 cleared", 19, "m_iProcRemoving", 1, 0 },
              { "word 23 cleared", 23, "m_iProcFourier", 1, 0 },
              { "word 25, last of 8 to 25, cleared", 25, "m_iProcYMath", 1, 0 },
              { "word 34: one channel recorded", 34, "m_iSecondChannel", 1, 0 },
              { "word 52: the auxiliary recording the run used", 52, "m_iAux", 1, 1 },
              { "word 56: the engine's plot mode", 56, "m_iOption56", 1, 0 },
              { "word 59 cleared before the run", 59, "m_iOption59", 1, 0 },
              { "word 72 set", 72, "m_iOption72", 0, 1 },
          } },
        { "a CV with the hidden point interval",
          &kWordsCv,
          [](CEcDoc&) { g_iDataPointInterval = 8613; },
          false,
          {
              { "word 3: no dummy cell", 3, "m_iSourceDummy", 1, 0 },
              { "word 19 set", 19, "m_iProcRemoving", 0, 1 },
          } },
        { "double differential pulses",
          &kWordsDdpa,
          [](CEcDoc&) {},
          false,
          { { "word 34 set", 34, "m_iSecondChannel", 0, 1 } } },
        { "a CV reversed", &kWordsSlowCv, [](CEcDoc&) {}, true, { { "word 59 set", 59, "m_iOption59", 0, 1 } } },
    };
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    for (const WordsRun& run : runs) {
        SCOPED_TRACE(run.what);
        Run(*run.technique);
        for (const RunWordCase& c : run.words) {
            SCOPED_TRACE(c.what);
            const ParamField* field = SetupOptionWord(c.word);
            ASSERT_NE(field, nullptr);
            // Ties the number to a member name before the word is written. A field added or moved
            // in the block stops the test here instead of presetting the wrong word.
            ASSERT_STREQ(field->name, c.member);
            SetupWord(doc, c.word) = c.preset;
        }
        // Undoes what an earlier case's before function set. Without this the first case's dummy
        // cell would still be on in the second, which expects m_iSourceDummy to be 0.
        g_iFourElectrode = m_fourElectrode;
        g_iDataPointInterval = m_pointInterval;
        doc.m_iDummyCell = 0;
        run.before(doc);
        if (run.reverse) {
            // A polling function that has to name itself to be scheduled again, hence the shared
            // pointer it captures. It looks again after a delay of 5 until the scan has started
            // and a StartSweep frame exists, then asks for the reversal after a further 50.
            const auto watch = std::make_shared<std::function<void()>>();
            *watch = [&, watch] {
                if (g_iScanStarted && !ectest::FrameWords(vi, frame::StartSweep).empty())
                    plat::ScheduleAction(50, [&] { doc.OnReverseScan(); });
                else
                    plat::ScheduleAction(5, *watch);
            };
            // Has to be queued before Run, which returns only when the macro has ended.
            plat::ScheduleAction(0, *watch);
        }
        Run("run\n");
        // If the sweep never started, the poll would still be queued and could act on a later
        // case.
        plat::ClearScheduledActions();
        EXPECT_EQ(doc.m_iRunFailed, 0);
        EXPECT_TRUE(m_ui.Boxes().empty());
        for (const RunWordCase& c : run.words) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(SetupWord(doc, c.word), c.expected);
        }
        m_ui.Reset();
    }
}

// The sweep-step plot type: current against time (14) unless the second electrode records in
// current mode (option word 33), whatever the impedance word says.
TEST_F(RunOptionWords, SweepStepPlotTypeFollowsTheSecondCurrentChannel)
{
    // The plot type cases rest on word 33 being the second electrode's current mode, so the count
    // is checked first.
    ASSERT_STREQ(SetupOptionWord(33)->name, "m_iI2On");
    struct PlotCase
    {
        const char* what;
        const char* line;
        int plotType;
    };
    const PlotCase cases[] = {
        { "impedance by the transform", "impft\n", 14 },
        { "impedance by single frequencies", "impsf\n", 14 },
        { "second electrode in current mode", "i2on\n", 0 },
        { "second electrode off again", "i2on\ni2off\n", 14 },
    };
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects -1, so a plot type left by the case before cannot pass for a new one.
        // Three of the four expect 14.
        doc.m_iPlotType = -1;
        // The case's line comes after the technique and before the run, for example the ssf text,
        // then "i2on", then "run".
        Run(kWordsSsf + c.line + "run\n");
        EXPECT_EQ(doc.m_iRunFailed, 0);
        EXPECT_GT(doc.m_data.m_iPointCount, 0);
        EXPECT_EQ(doc.m_iPlotType, c.plotType);
        // The data block has to carry the same plot type as the document.
        EXPECT_EQ(doc.m_data.m_iPlotData, c.plotType);
    }
}

} // namespace
