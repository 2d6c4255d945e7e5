// File > Text File Format through the headless driver: the range checks keep the dialog open,
// Cancel keeps the settings, OK applies the battery and Mott-Schottky rules, and the segment
// range follows "CV Selected Segments".
#include "datafile/CTextForm.h"

#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextFileFormat : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        g_iTextSigFigures = 4;
        g_iDataPointInterval = 1;
        g_iTextCompare = 0;
        g_iTextSeparator = 0;
        g_iTextCpBattery = 0;
        g_iTextMottSchottky = 0;
        g_iTextCvSegments = 0;
        g_iTextSegFrom = 1;
        g_iTextSegTo = 1;
    }

    CEcDoc doc;
};

TEST_F(TextFileFormat, EntriesOutsideTheirRangesKeepTheDialogOpen)
{
    struct Case
    {
        const char* entry;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        { "Number of Significant Figures", "2", "Enter an integer between 3 and 10." },
        { "Number of Significant Figures", "11", "Enter an integer between 3 and 10." },
        { "Data Point Interval", "0", "Enter an integer between 1 and 10000." },
        { "Data Point Interval", "10001", "Enter an integer between 1 and 10000." },
        { "Compare with previous point", "501", "Enter an integer between 0 and 500." },
        { "From", "0", "Enter an integer between 1 and 1000000." },
        { "To", "1000001", "Enter an integer between 1 and 1000000." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " = " + c.value);
        ui.Reset();
        // The refused entry keeps the dialog open; the script then gives up.
        scripts[CTextForm::kResource] =
            std::string("check CV Selected Segments; check TAB; set \"") + c.entry + "\"=" + c.value + "; ok";
        doc.OnTextFileFormat();
        EXPECT_EQ(Texts(), std::vector<std::string>{ c.message });
        EXPECT_EQ(g_iTextSigFigures, 4);
        EXPECT_EQ(g_iDataPointInterval, 1);
        EXPECT_EQ(g_iTextSeparator, 0);
        EXPECT_EQ(g_iTextCvSegments, 0);
    }
}

TEST_F(TextFileFormat, CancelKeepsAndOkTakesTheSettings)
{
    scripts[CTextForm::kResource] = "set Data Point Interval=20; check Space; uncheck Memo; cancel";
    doc.OnTextFileFormat();
    EXPECT_EQ(g_iDataPointInterval, 1);
    EXPECT_EQ(g_iTextSeparator, 0);
    EXPECT_EQ(g_iTextMemo, 1);

    scripts[CTextForm::kResource] = "set Data Point Interval=20; check Space; uncheck Memo; "
                                    "set Number of Significant Figures=10; ok";
    doc.OnTextFileFormat();
    EXPECT_EQ(g_iDataPointInterval, 20);
    EXPECT_EQ(g_iTextSeparator, 2);
    EXPECT_EQ(g_iTextMemo, 0);
    EXPECT_EQ(g_iTextSigFigures, 10);
    EXPECT_TRUE(ui.Boxes().empty());
    g_iTextMemo = 1;
}

TEST_F(TextFileFormat, BatteryTestAndMottSchottkyRules)
{
    // CP for Battery Test thins nothing: the interval comes back as 1 with error 41.
    doc.m_setup.m_iTechnique = 15;
    scripts[CTextForm::kResource] = "check CP for Battery Test; set Data Point Interval=5; check Mott-Shottky; ok";
    doc.OnTextFileFormat();
    EXPECT_EQ(g_iDataPointInterval, 1);
    EXPECT_EQ(g_iTextCpBattery, 1);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{
                  "When CP for Battery Test is selected, the Data Point Interval can not be greater than 1." });
    EXPECT_EQ(g_iTextMottSchottky, 0);

    // The Mott-Schottky layout stays for impedance against potential only.
    doc.m_setup.m_iTechnique = 28;
    scripts[CTextForm::kResource] = "uncheck CP for Battery Test; check Mott-Shottky; ok";
    doc.OnTextFileFormat();
    EXPECT_EQ(g_iTextMottSchottky, 1);
}

TEST_F(TextFileFormat, SegmentRangeFollowsCvSelectedSegments)
{
    doc.m_setup.m_fSegments = 4.7f;
    g_iTextSegFrom = 2;
    g_iTextSegTo = 3;
    inspect[CTextForm::kResource] = [](plat::DialogDriver& d) {
        // Off: the whole data, From 1 To the whole segments.
        EXPECT_EQ(d.Text("From"), "1");
        EXPECT_EQ(d.Text("To"), "4");
        // On: the range may be typed; off again resets it and drops what was typed meanwhile.
        EXPECT_TRUE(d.Check("CV Selected Segments"));
        EXPECT_TRUE(d.Set("From", "2"));
        EXPECT_TRUE(d.Set("Data Point Interval", "7"));
        EXPECT_TRUE(d.Uncheck("CV Selected Segments"));
        EXPECT_EQ(d.Text("From"), "1");
        EXPECT_EQ(d.Text("Data Point Interval"), "1");
        EXPECT_TRUE(d.Check("CV Selected Segments"));
    };
    scripts[CTextForm::kResource] = "set From=2; set To=3; ok";
    doc.OnTextFileFormat();
    EXPECT_EQ(g_iTextCvSegments, 1);
    EXPECT_EQ(g_iTextSegFrom, 2);
    EXPECT_EQ(g_iTextSegTo, 3);

    // With the setting on, the dialog opens with the stored range.
    inspect[CTextForm::kResource] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("From"), "2");
        EXPECT_EQ(d.Text("To"), "3");
    };
    scripts[CTextForm::kResource] = "cancel";
    doc.OnTextFileFormat();
}

} // namespace
