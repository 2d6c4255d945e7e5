// The beeps the system gives: each row takes one road (a box of the document, the view, the run
// engine, the normalisation, a dialog, the circuit editor, a macro line, a run's overflow) and
// holds how many beeps sound and how many of them came before each box it shows. Boxes that
// come without a beep are rows too.
#include "control/CStep.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "listing/CListData.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "sim/circuit/CCircuitEditor.h"
#include "technique/CParam19F.h"
#include "view/ViewFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs a table of actions against one fixture and compares the beeps and boxes that the scripted
// ui recorded. Cases builds the rows as closures over the fixture's document, view and ui, and the
// single test resets the ui, runs a row's action and checks the counts. The beeps before a box are
// kept with it, so a beep that came after its box would fail even if the total were right. The
// rows share the document and several globals, so what one row leaves set is still there for the
// next.
struct BeepCase
{
    const char* what;
    std::function<void()> act;
    std::size_t beeps;
    /// Each box shown, in order: its text and the beeps given before it.
    std::vector<std::pair<std::string, std::size_t>> boxes;
    std::vector<plat::BeepKind> kinds = {}; ///< when given: the kinds in order
};

class Beeps : public ectest::ViewFixture
{
protected:
    // Some rows leave these globals set, and a failed assertion can end the test early. They are
    // put back here so that later tests start without a macro or a fit running, and before the
    // base fixture takes its own state down.
    void TearDown() override
    {
        g_iMacroRunning = 0;
        g_iOverrideWarning = 0;
        g_fitRunning = 0;
        g_fitIdle = 1;
        ViewFixture::TearDown();
    }

    std::vector<BeepCase> Cases();

    plat::RecordingDC dc;
};

// Builds the rows without running them. The actions capture this, so they are valid only while the
// fixture lives.
std::vector<BeepCase> Beeps::Cases()
{
    using K = plat::BeepKind;
    return {
        { "the document's error box: a beep, then the box",
          [this] {
              doc.m_iShowErrors = 1;
              doc.ShowError(37);
          },
          1,
          { { "No data available.", 1 } } },
        { "the document's error box with its show-errors flag off: nothing",
          [this] {
              doc.m_iShowErrors = 0;
              doc.ShowError(37);
              // The flag goes back on because later rows use the same document.
              doc.m_iShowErrors = 1;
          },
          0,
          {} },
        { "the document's warning: a beep, then the box",
          [this] { doc.ShowWarning(10); },
          1,
          { { "Current can not exceed 0.25A without Amp Booster.", 1 } } },
        { "the document's warning while a macro runs: nothing",
          [this] {
              g_iMacroRunning = 1;
              doc.ShowWarning(10);
              // Cleared at once, or the boxes of later rows could be held back as this one is.
              g_iMacroRunning = 0;
          },
          0,
          {} },
        { "printing on a portrait page: a beep of its own and the view error's",
          [this] {
              // The page is 2480 wide and 3508 high, so it is upright. Both beeps must come before
              // the single box.
              plat::RecordingDC page(2480, 3508, 300, true);
              (void)view.PrintOnePage(page);
          },
          2,
          { { "The print orientation should be landscape.\nPlease use Print Setup command to set it properly.", 2 } } },
        { "the run engine's error box",
          [] {
              CRunEngine engine;
              engine.ShowRunError(33);
          },
          1,
          { { "Piezo stage would exceed its position limit.", 1 } } },
        { "the positioner's message",
          [] {
              CRunEngine engine;
              engine.ShowPositionerMessage(1);
          },
          1,
          { { "Forward limit hit.", 1 } } },
        { "an overflow beeps once per run, however often it recurs",
          [this] {
              // A new engine has reported no overflow yet. The level of 2.0 is over the limit of
              // 1.0 on all three passes, but only the first may beep.
              CRunEngine engine;
              engine.m_fOverflowLevel1 = 1.0f;
              for (int i = 0; i < 3; ++i)
                  engine.CheckOverflowAt(dc, 2.0f, kSlotOverflow1, RunStatusField::Line2, "Overflow!");
          },
          1,
          {} },
        { "the normalisation's warning",
          [] { CParam19F().ShowWarning(21); },
          1,
          { { CParam19F::WarningText(21), 1 } } },
        { "the data-file error box",
          [] { CExpData().ShowFileError(7); },
          1,
          { { "File must have a .txt extension.", 1 } } },
        { "a listing that cannot be written: its box without a beep",
          [] {
              CListData list(4);
              list.m_bShowErrors = 1;
              // The folder does not exist, so opening the file for writing fails.
              list.m_strTextPath = "/nonexistent-folder/list.txt";
              (void)list.WriteTextFile();
          },
          0,
          { { "Can not open file for write", 0 } } },
        { "Setup > Technique over unsaved data: the default beep before the question",
          [this] {
              g_iOverrideWarning = 1;
              doc.m_iDataSaved = 0;
              // The answer is queued first because the question is asked inside OnTechnique.
              // Cancel turns down the change of technique.
              ui.QueueAnswer(plat::Answer::Cancel);
              doc.OnTechnique();
          },
          1,
          { { "Present data will be lost if a different technique is selected!", 1 } },
          { K::Default } },
        { "the step functions' message: the default beep before the box",
          [] {
              CStep dialog;
              dialog.m_bGalvanostatic = 1;
              // 3 A is over the 2 A limit, so OK must bring up the message.
              dialog.m_fLevel1 = 3.0f;
              plat::DialogDriver driver(dialog);
              driver.Open();
              driver.Ok();
          },
          1,
          { { "Current 1 should be less than 2A.", 1 } },
          { K::Default } },
        { "the circuit fit of a one-point spectrum: a beep, then \"No data Available.\"",
          [this] {
              auto editor = std::make_unique<CCircuitEditor>();
              editor->m_action = 52;
              editor->PlaceModel();
              // One point is one frequency with two impedance numbers, too little for a fit.
              const float f[1] = { 1000.0f };
              const float z[2] = { 10.0f, -1.0f };
              (void)editor->TakeFitData(1, f, z, 0.1f, 1e5f);
              (void)editor->PerformFit(dc);
          },
          1,
          { { "No data Available.", 1 } } },
        { "a circuit command refused while a fit runs: a beep and nothing shown",
          [this] {
              doc.m_setup.m_iTechnique = tech::IMP;
              // This stays set after the row, so the macro row below runs with it still on, and
              // TearDown clears it.
              g_fitRunning = 1;
              doc.SetCircuitAction(3);
          },
          1,
          {} },
        { "the macro's beep line",
          [this] {
              g_strMacroText = "beep";
              doc.RunMacro();
          },
          1,
          {} },
    };
}

TEST_F(Beeps, GivenOnceWhereTheyBelong)
{
    for (const BeepCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Without this, the beeps and boxes of earlier rows would count towards this one.
        ui.Reset();
        c.act();
        EXPECT_EQ(ui.Beeps().size(), c.beeps);
        // An assertion, since the loop indexes the recorded boxes by the expected count. A
        // mismatch ends the whole test, and the remaining rows do not run.
        ASSERT_EQ(ui.Boxes().size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(ui.Boxes()[i].text, c.boxes[i].first);
            EXPECT_EQ(ui.Boxes()[i].beepsBefore, c.boxes[i].second);
        }
        // Rows that give no kinds are checked on the number of beeps alone.
        if (!c.kinds.empty()) {
            EXPECT_EQ(ui.Beeps(), c.kinds);
        }
    }
}

} // namespace
