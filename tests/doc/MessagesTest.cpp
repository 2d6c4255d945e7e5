// The document's numbered error and warning boxes: texts, captions, beeps and the rules that
// keep them silent.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

namespace {

// Each test calls the document's message methods and reads the boxes and beeps that the scripted
// UI recorded, so nothing waits for a user. Boxes and beeps add up within a test, which is why
// later checks index past earlier ones. What silences a message is spread over three places: a
// flag of the document, the application's start-up state and the global macro flag. The last test
// leaves messages aside and checks the reset of the plot mode.
class Messages : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // The macro flag is global and would otherwise stay set for later tests if an ASSERT ended a
    // test early.
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_iMacroRunning = 0;
    }

    plat::ScriptedUi ui;
    // Built before SetUp installs the UI, so anything its construction might show is not among the
    // recorded boxes.
    CEcDoc doc;
};

} // namespace

TEST_F(Messages, ErrorBoxBeepsWithCaptionAndText)
{
    doc.ShowError(20);
    // ASSERT rather than EXPECT, because the lines below index the list and must not run on an
    // empty one.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text,
              "Zero correction file does not exist.\nPlease run impendance with three cell leads shorted.\n"
              "Save the data as impzero.bin in the QEL directory.\nQuit and restart the program again.");
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::Ok);
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
    EXPECT_EQ(ui.Beeps().size(), 1u);
}

TEST_F(Messages, FileErrorsBeginWithTheCurrentFile)
{
    doc.m_strCurrentFile = "/data/run7.bin";
    doc.ShowError(11);
    doc.ShowError(10);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "/data/run7.bin: different data length.");
    EXPECT_EQ(ui.Boxes()[1].text, "/data/run7.bin: different type of experiment.");
}

TEST_F(Messages, CodeBeyondTableShowsEmptyBox)
{
    // Code 42 still has a text and 43 has none, yet the box and the beep come all the same.
    doc.ShowError(43);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, "");
    EXPECT_EQ(ui.Beeps().size(), 1u);
}

TEST_F(Messages, SilentWhileShowErrorsIsOff)
{
    doc.m_iShowErrors = 0;
    for (unsigned code : { 0u, 3u, 37u, 43u })
        doc.ShowError(code);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Beeps().empty());
}

TEST_F(Messages, PortErrorsSilentUntilStartUpEnds)
{
    CEcApp app;
    for (unsigned code : { 1u, 2u, 21u, 22u })
        doc.ShowError(code);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Beeps().empty());

    doc.ShowError(3); // only the four port codes wait
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Cannot open the specified com port. It may be in use.");

    // The same document and code 1 that gave nothing above now give a second box, so only this
    // flag made the difference.
    app.m_bInitialised = 1;
    doc.ShowError(1);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "Cannot open com port.\n\nMake sure the instrument is connected and powered on.");
    EXPECT_EQ(ui.Beeps().size(), 2u);
}

TEST_F(Messages, WarningsSilentWhileMacroRuns)
{
    g_iMacroRunning = 1;
    doc.ShowWarning(10);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Beeps().empty());

    g_iMacroRunning = 0;
    doc.ShowWarning(10);
    doc.ShowWarning(4);
    // Warning 11 has no text but still shows a box and beeps, as an error code beyond its table
    // does.
    doc.ShowWarning(11);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text, "Current can not exceed 0.25A without Amp Booster.");
    EXPECT_EQ(ui.Boxes()[1].text,
              "Y piezo voltage is greater than 115V for 10 minutes. Please move Y piezo to lower position.");
    EXPECT_EQ(ui.Boxes()[2].text, "");
    EXPECT_EQ(ui.Beeps().size(), 3u);
}

TEST_F(Messages, TablesHoldEveryCode)
{
    // Error codes count from 0 but warning codes from 1, so the two loops have different bounds
    // and warning 0 is empty.
    for (unsigned code = 0; code < CEcDoc::kErrorCount; ++code)
        EXPECT_FALSE(CEcDoc::ErrorText(code).empty()) << code;
    for (int code = 1; code <= CEcDoc::kWarningCount; ++code)
        EXPECT_FALSE(CEcDoc::WarningText(code).empty()) << code;
    EXPECT_EQ(CEcDoc::ErrorText(42), "Improper Instrument model.");
    EXPECT_EQ(CEcDoc::ErrorText(28), "Only one layer of For...Next loop is allowed.\nMacro command is terminated.");
    EXPECT_EQ(CEcDoc::WarningText(0), "");
}

TEST_F(Messages, ResetPlotModeReturnsToPresentDataSingleLayout)
{
    // Every field starts at a value other than its reset value, so each check needs a real write.
    // m_iZoomMode is the exception: it must keep its 1 while m_iZoomed returns to 0.
    doc.m_iZoomed = 1;
    doc.m_iZoomMode = 1;
    doc.m_iBaselineMode = 1;
    doc.m_iPresentDataPlot = 0;
    doc.m_iXYPlotMode = 1;
    doc.m_iSemilogPlot = 1;
    doc.m_iPlotLayout = 2;
    doc.ResetPlotMode();
    EXPECT_EQ(doc.m_iZoomed, 0);
    EXPECT_EQ(doc.m_iBaselineMode, 0);
    EXPECT_EQ(doc.m_iPresentDataPlot, 1);
    EXPECT_EQ(doc.m_iXYPlotMode, 0);
    EXPECT_EQ(doc.m_iSemilogPlot, 0);
    EXPECT_EQ(doc.m_iPlotLayout, 0);
    EXPECT_EQ(doc.m_iZoomMode, 1);
}
