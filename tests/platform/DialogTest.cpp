// Dialogs through the headless driver: opening, exchange both ways, the range and number
// checks with their exact texts, handlers, label matching, the script form and DoModal.
#include "platform/Dialog.h"

#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/SampleDialog.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using ectest::SampleDialog;

// The base class supplies ui, which records message boxes and help requests, and Texts(), the
// texts of the recorded boxes.
class DialogTest : public ectest::UiTest
{ };

TEST_F(DialogTest, OpeningShowsTheMembers)
{
    SampleDialog d;
    // Must come before Open, which copies the members into the controls.
    ectest::FillSample(d);
    plat::DialogDriver drv(d);
    drv.Open();

    EXPECT_EQ(drv.Text("High E (V)"), "0.5");
    EXPECT_EQ(drv.Text("Sweep Segments"), "2");
    // Real numbers are written with an exponent of three digits, so -1e-6 shows as -1e-006.
    EXPECT_EQ(drv.Text("Potential (V)"), "-1e-006");
    EXPECT_EQ(drv.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 1);
    EXPECT_EQ(drv.CheckState("Off"), 0);
    EXPECT_EQ(drv.CheckState("Constant E"), 1);
    EXPECT_EQ(drv.SelectedText("Initial Scan Polarity"), "Positive");
    EXPECT_EQ(drv.Entries("Initial Scan Polarity"), (std::vector<std::string>{ "Negative", "Positive" }));
    // A list with multiple selection reports the indices of its chosen entries, counted from 0.
    EXPECT_EQ(drv.Selected("Data Proc Performed"), (std::vector<int>{ 0, 2 }));
    // The focus is on the first control that takes it.
    EXPECT_EQ(d.FocusId(), SampleDialog::IDC_HIGH_E);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DialogTest, OkBringsTheValuesBackAndCancelNothing)
{
    SampleDialog d;
    ectest::FillSample(d);
    plat::DialogDriver drv(d);
    drv.Open();
    ASSERT_TRUE(drv.Set("High E (V)", " 10 "));
    ASSERT_TRUE(drv.Set("Sweep Segments", "1000000"));
    ASSERT_TRUE(drv.Uncheck("Auto Sens if Scan Rate <= 0.01 V/s"));
    ASSERT_TRUE(drv.Check("Scan"));
    ASSERT_TRUE(drv.Select("Initial Scan Polarity", "Negative"));
    ASSERT_TRUE(drv.Unselect("Data Proc Performed", "Smoothing"));
    ASSERT_TRUE(drv.Select("Data Proc Performed", "Integration"));
    // Checking "Scan" has cleared its neighbour, since the radio buttons of a group share one
    // choice.
    EXPECT_EQ(drv.CheckState("Constant E"), 0);
    EXPECT_EQ(drv.Ok(), plat::kIdOk);

    ectest::ExpectSampleChanged(d);
    EXPECT_TRUE(ui.Boxes().empty());

    // The caller copies in, runs, and copies back only on OK: Cancel, even after a refused
    // OK, leaves its values as they were.
    float callerHighE = 1.25f;
    int callerSegments = 3;
    SampleDialog again;
    again.m_fHighE = callerHighE;
    again.m_iSegments = callerSegments;
    plat::DialogDriver drv2(again);
    // Run tells whether the statements could be carried out, not whether the dialog closed. The 0
    // is refused as below 1, yet Run returns true and the dialog stays open.
    ASSERT_TRUE(drv2.Run("set High E (V)=7; set Sweep Segments=0; ok"));
    EXPECT_TRUE(drv2.IsOpen());
    EXPECT_EQ(drv2.Cancel(), plat::kIdCancel);
    // The guard matters because an OK writes to the members before it is refused. After the
    // attempt above m_iSegments is already 0, and copying it without asking for the result would
    // overwrite the caller's 3.
    if (again.Result() == plat::kIdOk) {
        callerHighE = again.m_fHighE;
        callerSegments = again.m_iSegments;
    }
    EXPECT_FLOAT_EQ(callerHighE, 1.25f);
    EXPECT_EQ(callerSegments, 3);
}

struct EntryCase
{
    const char* what;
    int id;
    const char* text;
    const char* message; ///< nullptr: accepted
    // Compared for accepted entries; in the refused rows the 0 is just a filler.
    double value;
};

// A number is read from the front and what follows is ignored, so "1.5x" gives 1.5, "1e" gives 1
// and " 2.5" gives 2 as an integer. The exception is a comma directly before a digit: "0,5" and
// "1,000" are refused, while "1, 5" gives 1. A number too large for its type counts as out of
// range and gets the message with the bounds, whereas "inf" and "nan" count as no number at all.
const EntryCase kEntryCases[] = {
    { "at the upper bound", SampleDialog::IDC_HIGH_E, "10", nullptr, 10 },
    { "at the lower bound", SampleDialog::IDC_HIGH_E, "-10", nullptr, -10 },
    { "blanks around", SampleDialog::IDC_HIGH_E, "  2.5\t", nullptr, 2.5 },
    { "exponent", SampleDialog::IDC_HIGH_E, "1e-6", nullptr, 1e-6 },
    { "sign and point only", SampleDialog::IDC_HIGH_E, "+.5", nullptr, 0.5 },
    { "just above", SampleDialog::IDC_HIGH_E, "10.0001", "Enter a number between -10 and 10.", 0 },
    { "far below", SampleDialog::IDC_HIGH_E, "-1e30", "Enter a number between -10 and 10.", 0 },
    { "beyond a float", SampleDialog::IDC_HIGH_E, "1e39", "Enter a number between -10 and 10.", 0 },
    { "beyond a double", SampleDialog::IDC_HIGH_E, "-1e999", "Enter a number between -10 and 10.", 0 },
    { "empty", SampleDialog::IDC_HIGH_E, "", "Enter a number.", 0 },
    { "text behind is ignored", SampleDialog::IDC_HIGH_E, "1.5x", nullptr, 1.5 },
    { "decimal comma is refused", SampleDialog::IDC_HIGH_E, "0,5", "Enter a number.", 0 },
    { "comma without a digit after ends the number", SampleDialog::IDC_HIGH_E, "1, 5", nullptr, 1 },
    { "infinity", SampleDialog::IDC_HIGH_E, "inf", "Enter a number.", 0 },
    { "not a number", SampleDialog::IDC_HIGH_E, "nan", "Enter a number.", 0 },
    { "hexadecimal reads its leading zero", SampleDialog::IDC_HIGH_E, "0x1", nullptr, 0 },
    { "exponent without digits", SampleDialog::IDC_HIGH_E, "1e", nullptr, 1 },
    { "letter first", SampleDialog::IDC_HIGH_E, "x1.5", "Enter a number.", 0 },
    { "integer at bound", SampleDialog::IDC_SEGMENTS, "1000000", nullptr, 1000000 },
    { "integer text behind", SampleDialog::IDC_SEGMENTS, "12abc", nullptr, 12 },
    { "integer from a real", SampleDialog::IDC_SEGMENTS, " 2.5", nullptr, 2 },
    { "integer with a comma is refused", SampleDialog::IDC_SEGMENTS, "1,000", "Enter an integer.", 0 },
    { "integer zero", SampleDialog::IDC_SEGMENTS, "0", "Enter an integer between 1 and 1000000.", 0 },
    { "integer overflow",
      SampleDialog::IDC_SEGMENTS,
      "99999999999999999999",
      "Enter an integer between 1 and 1000000.",
      0 },
    { "integer empty", SampleDialog::IDC_SEGMENTS, "", "Enter an integer.", 0 },
    { "integer letter first", SampleDialog::IDC_SEGMENTS, "x12", "Enter an integer.", 0 },
};

TEST_F(DialogTest, EntriesAreReadAndRangeChecked)
{
    for (const auto& c : kEntryCases) {
        SCOPED_TRACE(c.what);
        // Clears the boxes of the previous row, so that a refused row can expect exactly one.
        ui.Reset();
        SampleDialog d;
        // OK checks the segments as well. Without a count between 1 and 1000000 the rows about
        // High E would be refused for the wrong field.
        d.m_iSegments = 5;
        plat::DialogDriver drv(d);
        drv.Open();
        ASSERT_TRUE(drv.Set(c.id, c.text));
        // Ok() returns the dialog's result when it closes and 0 when a field is refused and it
        // stays open.
        const int result = drv.Ok();
        if (!c.message) {
            EXPECT_EQ(result, plat::kIdOk);
            EXPECT_TRUE(ui.Boxes().empty());
            const double got = c.id == SampleDialog::IDC_HIGH_E ? d.m_fHighE : d.m_iSegments;
            // Compared as floats because High E is stored as one: 1e-6 kept in a float is not
            // equal to the double 1e-6 in the table.
            EXPECT_FLOAT_EQ(static_cast<float>(got), static_cast<float>(c.value));
            continue;
        }
        // Refused: the dialog stays open, the message is the application's warning box and
        // the focus is on the refused edit.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(drv.IsOpen());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, c.message);
        EXPECT_EQ(ui.Boxes()[0].caption, plat::AppTitle());
        EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
        EXPECT_EQ(d.FocusId(), c.id);
    }
}

TEST_F(DialogTest, FirstFailingFieldInExchangeOrderWins)
{
    SampleDialog d;
    d.m_iSegments = 5;
    plat::DialogDriver drv(d);
    // The potential of electrode 2 comes first on the screen in this script, but later in
    // the exchange than the segments.
    ASSERT_TRUE(drv.Run("set Potential (V)=11; set Sweep Segments=-1; ok"));
    EXPECT_TRUE(drv.IsOpen());
    // A single box, although both fields are out of range: the exchange ends at the first one it
    // refuses.
    EXPECT_EQ(Texts(), (std::vector<std::string>{ "Enter an integer between 1 and 1000000." }));
    EXPECT_EQ(d.FocusId(), SampleDialog::IDC_SEGMENTS);

    // The edits keep their text after a refusal. The segments now pass, and the 11 typed earlier
    // becomes the next field to be refused.
    ASSERT_TRUE(drv.Run("set Sweep Segments=4; ok"));
    EXPECT_EQ(Texts().back(), "Enter a number between -10 and 10.");
    EXPECT_EQ(d.FocusId(), SampleDialog::IDC_E2_POTENTIAL);
    ASSERT_TRUE(drv.Run("set Potential (V)=-10; ok"));
    EXPECT_EQ(drv.Result(), plat::kIdOk);
    EXPECT_EQ(d.m_iSegments, 4);
}

TEST_F(DialogTest, RefusedNumberStaysInItsMemberUnreadableEntryDoesNot)
{
    SampleDialog d;
    d.m_iSegments = 5;
    plat::DialogDriver drv(d);
    ASSERT_TRUE(drv.Run("set High E (V)=11; ok"));
    EXPECT_TRUE(drv.IsOpen());
    // The number is stored first and checked against its bounds afterwards, so the member holds 11
    // although the limit is 10.
    EXPECT_FLOAT_EQ(d.m_fHighE, 11.f);
    ASSERT_TRUE(drv.Run("set High E (V)=x; ok"));
    EXPECT_EQ(Texts().back(), "Enter a number.");
    // "x" gives no number to store, so the member still has the 11 from the previous attempt.
    EXPECT_FLOAT_EQ(d.m_fHighE, 11.f);
    // Reading stops at the refused field: what follows keeps its value.
    ASSERT_TRUE(drv.Run("set High E (V)=1; set Sweep Segments=0; set Potential (V)=2; ok"));
    // The refused 0 has replaced the 5, but the potential comes later in the exchange and is never
    // read, so the typed 2 does not reach its member.
    EXPECT_EQ(d.m_iSegments, 0);
    EXPECT_FLOAT_EQ(d.m_fE2Potential, 0.f);
}

// One real edit with the bounds of a case; shows how bounds are written and compared.
class BoundsDialog : public plat::Dialog
{
public:
    BoundsDialog(float min, float max)
        : Dialog(100, "Bounds")
        , m_min(min)
        , m_max(max)
    {
        // The script below calls this control "Value": the mnemonic mark and the trailing dots are
        // not part of the label that is matched.
        AddEdit(10, "&Value ......");
        AddOkCancel();
    }
    float m_fValue = 0;

protected:
    // The same call serves both directions: it fills the edit when the dialog opens, and reads and
    // checks it on OK.
    void DoDataExchange(plat::DataExchange& dx) override { dx.Float(10, m_fValue, m_min, m_max); }

private:
    float m_min;
    float m_max;
};

TEST_F(DialogTest, BoundsAreWrittenWithSixDigitsAndCompareAsFloats)
{
    struct Case
    {
        float min, max;
        const char* text;
        const char* message;
    };
    // Bounds appear with at most six significant digits, so a third reads 0.333333. Very small or
    // large ones switch to an exponent: 0.0001 and 10000 stay plain, while 0.000001 becomes 1e-006
    // and 1e7 becomes 1e+007. The row with 0.064 checks that a value equal to its bound is
    // accepted.
    const Case cases[] = {
        { 0.000001f, 10000.f, "0.0000001", "Enter a number between 1e-006 and 10000." },
        { 0.0001f, 0.064f, "0.064", nullptr },
        { 0.0001f, 0.064f, "0.0641", "Enter a number between 0.0001 and 0.064." },
        { 0.001f, 1e7f, "2e7", "Enter a number between 0.001 and 1e+007." },
        { -0.2f, 0.2f, "0.3", "Enter a number between -0.2 and 0.2." },
        { 1.f / 3.f, 1.f, "0", "Enter a number between 0.333333 and 1." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui.Reset();
        BoundsDialog d(c.min, c.max);
        plat::DialogDriver drv(d);
        // Run opens the dialog itself when it has not been opened yet, so no Open is needed before
        // it.
        ASSERT_TRUE(drv.Run(std::string("set Value=") + c.text + "; ok"));
        if (c.message) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].text, c.message);
        } else {
            EXPECT_EQ(drv.Result(), plat::kIdOk);
        }
    }
}

TEST_F(DialogTest, HandlerActsOnControlsAndItsBoxIsRecorded)
{
    SampleDialog d;
    plat::DialogDriver drv(d);
    drv.Open();
    EXPECT_TRUE(drv.Enabled("High E (V)"));
    // Runs the dialog's own handler, which disables the edit and shows a box. The box is recorded
    // instead of waiting for an answer.
    ASSERT_TRUE(drv.Click("Lock High E"));
    EXPECT_FALSE(drv.Enabled("High E (V)"));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ui.Boxes()[0].text, "High E is locked.");

    // A disabled control takes no input, as on the screen.
    EXPECT_FALSE(drv.Set("High E (V)", "1"));
    EXPECT_EQ(drv.Error(), "#149 (High E (V)) is disabled");
}

TEST_F(DialogTest, ListsAndRadiosWithNothingChosenGiveMinusOne)
{
    SampleDialog d;
    d.m_iSegments = 1;
    plat::DialogDriver drv(d);
    drv.Open();
    EXPECT_EQ(drv.Selection("Initial Scan Polarity"), -1);
    EXPECT_EQ(drv.CheckState("Off") + drv.CheckState("Constant E") + drv.CheckState("Scan"), 0);
    // A radio button cannot be unchecked directly; it is cleared by choosing another one in its
    // group.
    EXPECT_FALSE(drv.Uncheck("Off"));
    EXPECT_EQ(drv.Ok(), plat::kIdOk);
    EXPECT_EQ(d.m_iPolarity, -1);
    EXPECT_EQ(d.m_iE2Mode, -1);
    EXPECT_TRUE(d.m_procSelected.empty());

    // A selection cleared by the user reads back as -1 too.
    SampleDialog e;
    e.m_iSegments = 1;
    // Starts with a real choice, so that the -1 read back must come from the script clearing the
    // list.
    e.m_iPolarity = 0;
    plat::DialogDriver drv2(e);
    ASSERT_TRUE(drv2.Run("select Initial Scan Polarity=#-1; ok"));
    EXPECT_EQ(e.m_iPolarity, -1);
}

TEST_F(DialogTest, LabelsMatchAsDocumented)
{
    class Twins : public plat::Dialog
    {
    public:
        Twins()
            : Dialog(1, "Twins")
        {
            // Without its mnemonic and dots this label equals that of control 510 below, which
            // makes the plain text ambiguous on purpose.
            AddCombo(321, "&Sensitivity (A/V) ............");
            // The group name can be put before a label, as in "Electrode 2::Sensitivity (A/V)". It
            // is needed only where the label alone is not unique: "E2 On" is found without it.
            BeginGroup("Electrode 2");
            AddCombo(510, "Sensitivity (A/V) ......");
            AddCheck(521, "E2 O&n");
            EndGroup();
            AddCheck(700, "Aux Rec On if SI>=0.005");
            AddEdit(701, "Serial #: ");
            AddEdit(702, "Tom && Jerry:");
        }
    } d;
    plat::DialogDriver drv(d);
    drv.Open();
    struct Case
    {
        const char* label;
        int id; ///< 0: refused
    };
    // Case matters, so "e2 on" finds nothing. Mnemonic marks, trailing dots, colons and blanks are
    // left out of the comparison, but a dot inside a label stays, as in 0.005. A label written
    // exactly as in the dialog wins over the shortened form: with its mark and dots "&Sensitivity
    // (A/V) ............" is 321, while the bare text fits two controls and is refused.
    const Case cases[] = {
        { "#510", 510 },
        { "Electrode 2::Sensitivity (A/V)", 510 },
        { "&Sensitivity (A/V) ............", 321 },
        { "Sensitivity (A/V)", 0 },
        { "E2 On", 521 },
        { "e2 on", 0 },
        { "Aux Rec On if SI>=0.005", 700 },
        { "Serial #", 701 },
        { "Tom & Jerry", 702 },
        { "#999", 0 },
        { "Nothing", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The result is a position in Controls(), not a control id; -1 means refused, with the
        // reason in Error().
        const int index = drv.Resolve(c.label);
        if (c.id == 0) {
            EXPECT_EQ(index, -1);
            EXPECT_FALSE(drv.Error().empty());
        } else {
            // Has to stop the test here, because a -1 cast to std::size_t would index far outside
            // the list.
            ASSERT_GE(index, 0);
            EXPECT_EQ(d.Controls()[static_cast<std::size_t>(index)].id, c.id);
        }
    }
    drv.Resolve("Sensitivity (A/V)");
    EXPECT_EQ(drv.Error(),
              "label 'Sensitivity (A/V)' is ambiguous: #321 (Sensitivity (A/V)) #510 (Electrode 2::Sensitivity (A/V))");
}

TEST_F(DialogTest, ScriptRunsStatementsAndReportsTheFirstBadOne)
{
    SampleDialog d;
    plat::DialogDriver drv(d);
    // Statements end at a semicolon or a line break, and blanks around the equals sign do not
    // count. Quotes may enclose a label or a value. A check takes no value, so the "<=" in its
    // label is not a separator. The value is set before the click because the click disables that
    // edit, yet OK still reads -2.5 from it.
    ASSERT_TRUE(drv.Run("set \"High E (V)\"=\" -2.5 \"\n"
                        "set Sweep Segments = 7;check Auto Sens if Scan Rate <= 0.01 V/s;"
                        "check Constant E; select Initial Scan Polarity=1; select Data Proc Performed=#0;"
                        "click Lock High E; ok"));
    EXPECT_EQ(drv.Result(), plat::kIdOk);
    EXPECT_FLOAT_EQ(d.m_fHighE, -2.5f);
    EXPECT_EQ(d.m_iSegments, 7);
    EXPECT_EQ(d.m_iAutoSens, 1);
    EXPECT_EQ(d.m_iE2Mode, 1);
    EXPECT_EQ(d.m_iPolarity, 1);
    EXPECT_EQ(d.m_procSelected, (std::vector<int>{ 0 }));

    const struct
    {
        const char* script;
        const char* error;
    } bad[] = {
        { "push OK", "'push OK': unknown statement 'push OK'" },
        { "set High E (V)", "'set High E (V)': 'set High E (V)' needs LABEL=VALUE" },
        { "set Low E=1", "'set Low E=1': no control labelled 'Low E'" },
        { "select Initial Scan Polarity=Sideways",
          "'select Initial Scan Polarity=Sideways': #436 (Initial Scan Polarity) has no entry 'Sideways'" },
        { "check Sweep Segments", "'check Sweep Segments': #128 (Sweep Segments) is an edit" },
        { "ok; ok", "'ok': the dialog is not open" },
        { "pick #FF0000", "'pick #FF0000': no chooser answers are taken here" },
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.script);
        SampleDialog e;
        // Lets the first "ok" of the "ok; ok" row succeed, so that the second one meets a closed
        // dialog. Run does not open it again.
        e.m_iSegments = 1;
        plat::DialogDriver drv2(e);
        EXPECT_FALSE(drv2.Run(c.script));
        // The error starts with the failing statement in quotes, which tells where in a longer
        // script it stopped.
        EXPECT_EQ(drv2.Error(), c.error);
    }
}

TEST_F(DialogTest, TextLimitStopsTyping)
{
    struct Named : plat::Dialog
    {
        Named()
            : Dialog(1, "Named")
        {
            AddEdit(10, "Name:");
            AddOkCancel();
        }
        void DoDataExchange(plat::DataExchange& dx) override { dx.Text(10, name, 5); }
        std::string name;
    } d;
    plat::DialogDriver drv(d);
    // Text over the limit is cut as if typing had stopped, and the statement still succeeds.
    ASSERT_TRUE(drv.Run("set Name=abcdefgh"));
    EXPECT_EQ(drv.Text("Name"), "abcde");
    // Each of these characters takes two bytes in UTF-8, so the five that are kept make ten bytes;
    // a limit counted in bytes would have cut the third in half.
    ASSERT_TRUE(drv.Run("set Name=\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9; ok"));
    EXPECT_EQ(d.name, "\u00e9\u00e9\u00e9\u00e9\u00e9") << "characters, not bytes, count";
}

TEST_F(DialogTest, DoModalRunsThroughTheHost)
{
    // Takes the user's place: DoModal hands the open dialog to this function and returns what it
    // returns. A script that fails gives -1, which cannot be mistaken for the kIdOk expected
    // below.
    ui.OnDialog([](plat::Dialog& dialog) {
        plat::DialogDriver drv(dialog);
        if (!drv.Run("set High E (V)=3; set Sweep Segments=9; ok"))
            return -1;
        return drv.Result();
    });
    SampleDialog d;
    EXPECT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_FLOAT_EQ(d.m_fHighE, 3.f);
    EXPECT_EQ(d.m_iSegments, 9);

    // Help asks for the dialog's help context and keeps it open.
    SampleDialog h;
    plat::DialogDriver drv(h);
    ASSERT_TRUE(drv.Run("click Help"));
    EXPECT_TRUE(drv.IsOpen());
    ASSERT_EQ(ui.HelpRequests().size(), 1u);
    // 131072 is 0x20000, the same base that the command tests see for a document's resource; the
    // dialog's id is added to it.
    EXPECT_EQ(ui.HelpRequests()[0].second, 131072 + SampleDialog::IDD);
}

TEST_F(DialogTest, TimersRunUntilTheDialogEnds)
{
    // The driver fires timers by hand, so the 200 is checked as the stored interval and no time
    // has to pass.
    ectest::CountdownDialog d(200);
    plat::DialogDriver drv(d);
    drv.Open();
    EXPECT_EQ(drv.Text("Ticks"), "0");
    EXPECT_EQ(d.Timers().at(2), 200);
    // Firing a timer that the dialog has not set is refused and leaves the tick count alone.
    EXPECT_FALSE(drv.FireTimer(3));
    ASSERT_TRUE(drv.FireTimer(2));
    ASSERT_TRUE(drv.FireTimer(2));
    EXPECT_EQ(drv.Text("Ticks"), "2");
    EXPECT_TRUE(drv.IsOpen());
    // The third tick makes the dialog end itself with kIdOk; after the first two it was still
    // open.
    ASSERT_TRUE(drv.FireTimer(2));
    EXPECT_TRUE(drv.Ended());
    EXPECT_EQ(drv.Result(), plat::kIdOk);
    // Ending the dialog also removes its timers, so none can fire on a closed dialog.
    EXPECT_TRUE(d.Timers().empty());
}

} // namespace
