// The Axis Options and Insert Text dialogs opened directly: their lists and selections, the
// colour and font choosers, the typing limits and range checks, Erase, Default and Monochrome.
#include "graph/CInstext.h"
#include "graph/COptionX.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens each dialog with preset members, drives it by a text script and checks both the controls
// and the members afterwards. The maps inherited from the fixture are keyed by dialog number, 1035
// for COptionX and 501 for CInstext, and must be filled before DoModal. What inspect holds runs
// ahead of the script, and what after holds sees the controls once the script has acted. Message
// boxes and font requests collect in ui, where the tests count them.
class AxisTextDialogs : public ectest::DialogScript
{ };

// Weight and italic together make the text of the Style box: 600 with italic reads "Demibold
// Italic", while 400 with italic reads just "Italic".
LogFont Font(const char* face, int weight, int italic)
{
    LogFont f;
    f.m_iHeight = -15;
    f.m_iWeight = weight;
    f.m_iItalic = italic;
    f.m_strFaceName = face;
    return f;
}

TEST_F(AxisTextDialogs, AxisOptionsListsAndTheirChoices)
{
    COptionX d;
    d.m_iMajorIdx = 5;
    d.m_iMinorIdx = 0;
    d.m_iAxisThickness = 2;
    d.m_iGridStyle = 1;
    d.m_iYTitleRotation = 1;
    d.m_iLabelStyle = 1;
    d.m_lfLabel = Font("Arial Narrow", 600, 1);
    d.m_lfTitle = Font("Times New Roman", 400, 1);
    d.m_iLabelSize = 11;
    d.m_crGrid = RgbColor(64, 128, 0);
    inspect[1035] = [](plat::DialogDriver& x) {
        // The list positions double as stored values: position 0 is "Auto" and position 5 is the
        // number 5, so the 21 entries of Short Ticks are "Auto" and twenty more.
        EXPECT_EQ(x.SelectedText("Long Divisions"), "5");
        EXPECT_EQ(x.SelectedText("Short Ticks"), "Auto");
        EXPECT_EQ(x.Entries("Short Ticks").size(), 21u);
        EXPECT_EQ(x.SelectedText("Axis Line::Thickness"), "2");
        EXPECT_EQ(x.SelectedText("Grid Line::Style"), "Dotted Line");
        EXPECT_EQ(x.SelectedText("Y axis Title Rotation on Printer"), "270 degree");
        EXPECT_EQ(x.CheckState("Engineering"), 1);
        EXPECT_EQ(x.Text("Axis Label::Style"), "Demibold Italic");
        EXPECT_EQ(x.Text("Axis Title::Style"), "Italic");
        EXPECT_EQ(x.Text("Axis Label::Size"), "11");
        EXPECT_EQ(x.GetDialog().GetFillColor(250), RgbColor(64, 128, 0));
    };
    // A title of 61 characters and a reference electrode of 33 are cut at their limits.
    const std::string title61(61, 't');
    const std::string ref33(33, 'r');
    // A pick is queued before the click that opens the chooser, and picks are used up in order:
    // red goes to the grid line, the cancel to the axis line. "#0" selects an entry by position,
    // and "#260" addresses a box by its control number.
    scripts[1035] = "select Grid Line::Style=Solid Line; select Axis Line::Thickness=10; select Long Divisions=Auto; "
                    "select Y axis Title Rotation on Printer=#0; set #260="
        + title61 + "; set Ref. Electrode=" + ref33
        + "; pick #FF0000; click Grid Line::Change; pick cancel; click Axis Line::Change; ok";
    ASSERT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_EQ(d.m_iGridStyle, 5);
    EXPECT_EQ(d.m_iAxisThickness, 10);
    EXPECT_EQ(d.m_iMajorIdx, 0);
    EXPECT_EQ(d.m_iYTitleRotation, 0) << "a plain choice of the rotation list is taken";
    EXPECT_EQ(d.m_szAxisTitle, std::string(60, 't'));
    EXPECT_EQ(d.m_szRefElectrode, std::string(32, 'r'));
    EXPECT_EQ(d.m_crGrid, RgbColor(255, 0, 0));
    EXPECT_EQ(d.m_crAxis, 0u) << "Cancel in the picker leaves the axis colour";
    // What the limits cut is said.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    // The message quotes the last 20 characters that were kept. The box addressed by number is
    // called just "The field", whereas the reference electrode's box is named.
    EXPECT_EQ(ui.Boxes()[0].text,
              "The field holds at most 60 characters: the text was cut after \"..." + std::string(20, 't')
                  + "\"; its last character was not taken.");
    // rfind from position 0 that returns 0 is a test for how the text starts; the rest of the
    // message is left open.
    EXPECT_EQ(ui.Boxes()[1].text.rfind("The field \"Ref. Electrode\" holds at most 32 characters", 0), 0u)
        << ui.Boxes()[1].text;
}

TEST_F(AxisTextDialogs, AxisOptionsFontChoice)
{
    COptionX d;
    d.m_lfTitle = Font("Times New Roman", 700, 0);
    d.m_iTitleSize = 16;
    d.m_crTitle = RgbColor(0, 128, 0);
    std::string style;
    // The Style text is copied out while the controls can still be read, because the checks run
    // after DoModal has returned.
    after[1035] = [&](plat::DialogDriver& x) { style = x.Text("Axis Title::Style"); };
    // The pick names no face, so the title must keep its own. Weight 500 already reads "Demibold",
    // as 600 does, and a size of 12.5 is stored as 12.
    scripts[1035] = "pick weight=500 size=12.5 color=#000080; click Axis Title::Change; ok";
    ASSERT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_EQ(style, "Demibold");
    EXPECT_EQ(d.m_iTitleSize, 12);
    EXPECT_EQ(d.m_lfTitle.m_strFaceName, "Times New Roman");
    EXPECT_EQ(d.m_crTitle, RgbColor(0, 0, 0x80));
    ASSERT_EQ(ui.FontRequests().size(), 1u);
    // The chooser has to open with the title's present colour, not with the one picked in it.
    EXPECT_EQ(ui.FontRequests()[0].color, RgbColor(0, 128, 0));
}

TEST_F(AxisTextDialogs, InsertTextRangesEraseAndDefault)
{
    struct Case
    {
        const char* rotation;
        bool accepted;
    };
    // Both ends of the range are allowed: 0 and 360 pass, and 361 is the first integer refused.
    for (const Case c : { Case{ "361", false }, Case{ "0", true }, Case{ "360", true } }) {
        SCOPED_TRACE(c.rotation);
        // Clears the boxes of the previous case, so that the count of one below belongs to this
        // case alone.
        ui.Reset();
        CInstext d;
        scripts[501] = std::string("set Rotation=") + c.rotation + "; ok";
        EXPECT_EQ(d.DoModal() == plat::kIdOk, c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].text, "Enter an integer between 0 and 360.");
        }
    }

    // Erase drops the text and the unconfirmed edits of the other boxes.
    CInstext erase;
    erase.m_szText = "peak";
    erase.m_fX = 0.25f;
    erase.m_iAngle = 45;
    // X and Rotation are edited before Erase, so an OK that still took the boxes as typed would
    // store 9 and 90 instead of the presets 0.25 and 45.
    scripts[501] = "set X=9; set Rotation=90; click Erase; ok";
    ASSERT_EQ(erase.DoModal(), plat::kIdOk);
    EXPECT_EQ(erase.m_szText, "");
    EXPECT_EQ(erase.m_fX, 0.25f);
    EXPECT_EQ(erase.m_iAngle, 45);

    // Change then Cancel in the chooser keeps the font; Default gives the default text font.
    CInstext d;
    d.m_lfText = Font("Courier New", 700, 1);
    d.m_iPointSize = 14;
    d.m_crText = RgbColor(1, 2, 3);
    std::string afterCancel;
    // Runs ahead of the script's Default click, so the style read here is still that of the preset
    // Courier New, 700 and italic.
    inspect[501] = [&](plat::DialogDriver& x) {
        EXPECT_TRUE(x.Run("pick cancel; click Change"));
        afterCancel = x.Text("Style");
    };
    std::string face, style, size;
    after[501] = [&](plat::DialogDriver& x) {
        face = x.Text("Font");
        style = x.Text("Style");
        size = x.Text("Size");
    };
    scripts[501] = "click Default; cancel";
    EXPECT_EQ(d.DoModal(), plat::kIdCancel);
    EXPECT_EQ(afterCancel, "Bold Italic");
    EXPECT_EQ(face, "Arial Narrow");
    EXPECT_EQ(style, "Regular");
    EXPECT_EQ(size, "6");
    EXPECT_EQ(d.GetFillColor(1237), 0x800080);
    // The dialog was left by Cancel, yet the member holds the default colour: Default writes it at
    // once and Cancel does not bring the old one back.
    EXPECT_EQ(d.m_crText, 0x800080u);

    scripts[501] = "click Monochrome; ok";
    // The same dialog object opens again; without this the cancelled font choice would be played a
    // second time.
    inspect.erase(501);
    ASSERT_EQ(d.DoModal(), plat::kIdOk);
    // Monochrome turns the text black but leaves the face that Default had set in the first
    // opening.
    EXPECT_EQ(d.m_crText, 0u);
    EXPECT_EQ(d.m_lfText.m_strFaceName, "Arial Narrow");
}

} // namespace
