// The DataProc dialog variants: the data set lists by technique, the baseline fitting dialog's
// limits and view buttons, the math operation's data arrays, and the file dialogs' Override box.
#include "control/inactive/dialogs/dataprocdialogs.h"
#include "control/inactive/dialogs/filedialogs.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the lists, limits and returned members of the data processing dialogs, and the requests
// made by the file dialogs. The fixture installs its scripted UI on construction and removes it on
// destruction. Most dialogs are driven directly by a DialogDriver, without DoModal; the file
// dialogs do go through DoModal and take an answer queued beforehand. A driver is opened by hand
// where a test looks at the dialog before acting; elsewhere its script is run straight away.
struct DataProcDialogs : ::testing::Test
{
    DataProcDialogs() { plat::SetUi(&ui); }
    ~DataProcDialogs() override { plat::SetUi(nullptr); }
    plat::ScriptedUi ui;
};

/// Valid entries for the baseline fitting dialog.
void Fill(CBasecr23& d)
{
    // Inside the accepted 1 to 9, so OK can be refused only because of the field that a test
    // changes.
    d.m_iOrder = 2;
}

} // namespace

TEST_F(DataProcDialogs, SegmentListByTechnique)
{
    struct Case
    {
        int technique;
        int segments;
        std::vector<std::string> entries;
        int kept; ///< the dialog's segment count after opening
    };
    // For technique 0 the list is numbered and stops at 10, and the dialog's own count is cut with
    // it: 14 becomes 10. Techniques 8 and 18 have fixed names that do not depend on the count.
    // Technique 12 shows no entries but keeps its count of 5.
    const Case cases[] = {
        { 0, 14, { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" }, 10 },
        { 0, 3, { "1", "2", "3" }, 3 },
        { 0, 0, {}, 0 },
        { 8, 1, { "Difference", "Forward", "Reverse" }, 1 },
        { 18, 1, { "Forward", "Reverse" }, 1 },
        { 12, 5, {}, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.technique << "/" << c.segments);
        CBasecr23 d;
        Fill(d);
        d.m_iTechnique = c.technique;
        d.m_nSegments = c.segments;
        d.m_iSegment = 1;
        plat::DialogDriver driver(d);
        driver.Open();
        EXPECT_EQ(driver.Entries(CDataSetDialog::kIdSegment), c.entries);
        EXPECT_EQ(driver.Entries(CDataSetDialog::kIdChannel).size(), 8u);
        EXPECT_EQ(d.m_nSegments, c.kept);
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        // The segment is a zero-based index, so 1 is the second entry. With an empty list nothing
        // can be selected, and OK turns the 1 into -1.
        EXPECT_EQ(d.m_iSegment, c.entries.empty() ? -1 : 1);
    }

    CModify23 modify;
    modify.m_iTechnique = 27;
    plat::DialogDriver driver(modify);
    driver.Open();
    const std::vector<std::string> ssf = driver.Entries(CDataSetDialog::kIdSegment);
    ASSERT_EQ(ssf.size(), 12u);
    // The text is compared exactly, and the one-digit numbers have two blanks after the colon so
    // that the words line up with "Segment 10: Step".
    EXPECT_EQ(ssf[8], "Segment 9:  Sweep");
    EXPECT_EQ(ssf[9], "Segment 10: Step");
    ASSERT_TRUE(driver.Run("check Override Present Data; select Channel=8; ok"));
    EXPECT_EQ(modify.m_bOverride, 1);
    // The list shows channels from 1 and the member counts from 0, so choosing "8" gives 7.
    EXPECT_EQ(modify.m_iChannel, 7);
}

TEST_F(DataProcDialogs, BaselineFittingLimitsAndViewButtons)
{
    struct Case
    {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { CBasecr23::kIdOrder, "0", "Enter an integer between 1 and 9." },
        { CBasecr23::kIdOrder, "10", "Enter an integer between 1 and 9." },
        { 360, "10.5", "Enter a number between -10 and 10." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBasecr23 d;
        Fill(d);
        plat::DialogDriver driver(d);
        driver.Open();
        ASSERT_TRUE(driver.Set(c.id, c.text));
        // View Baseline ends only through OK's checks; its flag stays set.
        ASSERT_TRUE(driver.Click("View Baseline"));
        EXPECT_TRUE(driver.IsOpen());
        // The boxes of earlier rows are not cleared, so only the last one belongs to this row.
        EXPECT_EQ(ui.Boxes().back().text, c.message);
        EXPECT_EQ(d.m_bViewBaseline, 1);
    }
    CBasecr23 d;
    Fill(d);
    plat::DialogDriver driver(d);
    // With valid entries the view button does close the dialog, with the result of OK. That is the
    // other half of the rule tested in the loop above, where a refused field kept it open.
    ASSERT_TRUE(driver.Run("check Difference; check Least Square; click View Difference")) << driver.Error();
    EXPECT_EQ(driver.Result(), plat::kIdOk);
    EXPECT_EQ(d.m_bViewDifference, 1);
    EXPECT_EQ(d.m_iSaveAction, 1);
    EXPECT_EQ(d.m_iAlgorithm, 1);
}

TEST_F(DataProcDialogs, MathOperationAndPointModifying)
{
    CMathop23 math;
    plat::DialogDriver driver(math);
    driver.Open();
    // Read before the script runs, to see the starting operand of 1 and not the -3 typed later.
    EXPECT_EQ(driver.Text("Operand for Add, Sub, Mul, Div"), "1");
    ASSERT_TRUE(driver.Run("check Square Root; check All Y Data; set Operand for Add, Sub, Mul, Div=-3; ok"))
        << driver.Error();
    EXPECT_EQ(math.m_iOperation, 7);
    EXPECT_EQ(math.m_iDataArray, 9);
    // The operand is returned as typed, although the chosen operation is the square root and not
    // one of the four named in the field's label.
    EXPECT_EQ(math.m_fOperand, -3.0f);

    CModifySECM secm;
    secm.m_fOriginal = 2.5e-9f;
    plat::DialogDriver modify(secm);
    ASSERT_TRUE(modify.Run("set Change to=-1e-9; ok"));
    EXPECT_EQ(secm.m_fNewValue, -1e-9f);
    // Only the new value takes the entry; the original must come back unchanged.
    EXPECT_EQ(secm.m_fOriginal, 2.5e-9f);
}

TEST_F(DataProcDialogs, FileDialogsCarryTheOverrideBox)
{
    CBkgndSub background;
    background.m_iOverride = 1;
    // The answer has to be queued before DoModal. Its last value is the state in which the user
    // leaves the box: the dialog went in with Override checked, and the false here brings
    // m_iOverride back as 0.
    ui.AnswerFile({ true, { "/d/bg.bin" }, 1, false });
    EXPECT_EQ(background.DoModal(), plat::kIdOk);
    EXPECT_EQ(background.GetPathName(), "/d/bg.bin");
    EXPECT_EQ(background.m_iOverride, 0);
    // Refers to the latest request, so it is read in full before the second dialog adds its own.
    const plat::FileDialogRequest& first = ui.FileRequests().back();
    EXPECT_EQ(first.checkLabel, "Override");
    EXPECT_TRUE(first.checked);
    EXPECT_EQ(first.filter, "Data Files (*.bin) |*.bin||");
    EXPECT_FALSE(first.multiSelect);

    CCmdlgck2 files;
    // Two paths are answered because this dialog allows multiple selection; they come back in the
    // order given.
    ui.AnswerFile({ true, { "/d/a.bin", "/d/b.bin" }, 1, true });
    EXPECT_EQ(files.DoModal(), plat::kIdOk);
    EXPECT_EQ(files.GetPathNames(), (std::vector<std::string>{ "/d/a.bin", "/d/b.bin" }));
    EXPECT_EQ(files.m_iOverride, 1);
    EXPECT_EQ(ui.FileRequests().back().filter, "*.bin");
    EXPECT_TRUE(ui.FileRequests().back().multiSelect);
    EXPECT_EQ(ui.FileRequests().back().checkLabel, "Override");
}
