// Peak Definition: the dialog by technique, the half widths put in order and apart, the
// threshold current of the list's index, and the bounds of the two dialogs.
#include "datafile/techniqueids.h"
#include "dataproc/CPeakDefinition.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

namespace {

class PeakDefinition : public ectest::DialogScript
{
};

TEST_F(PeakDefinition, TimeBasedDialogOrdersTheHalfWidths)
{
    struct Case
    {
        const char* min;
        const char* max;
        float wantMin;
        float wantMax;
    };
    const Case cases[] = {
        { "5", "2", 2.0f, 5.0f },       // swapped
        { "10", "10.5", 10.0f, 11.0f }, // the maximum at least 1.1 times the minimum
        { "0.001", "1000", 0.001f, 1000.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " .. " + c.max);
        CPeakDefinition r;
        r.m_iTechnique = tech::IT;
        r.m_iThresholdIdx = 3;
        r.m_fThreshold = 1e-4f;
        scripts[222] = std::string("set Minimum Half Peak Width (s)=") + c.min + "; set Maximum Half Peak Width (s)="
            + c.max + "; select Peak Current Threshold (A)=1.e-009; select Peak Current Polarity=Reduction; ok";
        ASSERT_EQ(r.Edit(), 1);
        EXPECT_FLOAT_EQ(r.m_fRange, c.wantMin);
        EXPECT_FLOAT_EQ(r.m_fMaxHalfWidth, c.wantMax);
        EXPECT_EQ(r.m_iThresholdIdx, 18);
        EXPECT_EQ(r.m_fThreshold, 1e-9f);
        EXPECT_EQ(r.m_iPolarity, 0);
    }
    EXPECT_EQ(opened, (std::vector<int>{ 222, 222, 222 }));
}

TEST_F(PeakDefinition, ThresholdListRunsFromAMilliampereToAPicoampere)
{
    std::vector<std::string> entries;
    inspect[222] = [&entries](plat::DialogDriver& d) { entries = d.Entries("Peak Current Threshold (A)"); };
    CPeakDefinition r;
    r.m_iTechnique = tech::DPA;
    r.m_iThresholdIdx = 27;
    r.m_fRange = 1.0f;
    r.m_fMaxHalfWidth = 10.0f;
    scripts[222] = "ok";
    ASSERT_EQ(r.Edit(), 1);
    ASSERT_EQ(entries.size(), 28u);
    EXPECT_EQ(entries[0], "1.e-003");
    EXPECT_EQ(entries[1], "5.e-004");
    EXPECT_EQ(entries[27], "1.e-012");
    EXPECT_EQ(r.m_fThreshold, 1e-12f);
    // An index outside the list leaves the current as it was.
    r.m_iThresholdIdx = 40;
    r.m_fThreshold = 3e-9f;
    ASSERT_EQ(r.Edit(), 1);
    EXPECT_EQ(r.m_fThreshold, 3e-9f);
}

TEST_F(PeakDefinition, DialogByTechniqueAndItsBounds)
{
    // Triple pulse amperometry over a potential range is defined like a voltammogram.
    CPeakDefinition r;
    r.m_iTechnique = tech::TPA;
    r.m_fIncrE = 0.01f;
    r.m_fRange = 0.5f;
    r.m_fPhase = 45.0f;
    r.m_iPeakPlotType = 3;
    scripts[221] = "set Peak or wave search potential range (V)=2.5; ok";
    EXPECT_EQ(r.Edit(), 0); // refused, then left open: cancelled
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, "Enter a number between 0.01 and 2.");
    scripts[221] = "click Sigmoidal; set Peak or wave search potential range (V)=2; ok";
    ASSERT_EQ(r.Edit(), 1);
    EXPECT_EQ(r.m_iPeakShape, 2);
    EXPECT_FLOAT_EQ(r.m_fRange, 2.0f);
    // What the dialogs do not show passes through.
    EXPECT_EQ(r.m_fPhase, 45.0f);
    EXPECT_EQ(r.m_iPeakPlotType, 3);
    r.m_fIncrE = 0.0f;
    scripts[222] = "cancel";
    EXPECT_EQ(r.Edit(), 0);
    EXPECT_EQ(opened, (std::vector<int>{ 221, 221, 222 }));
}

// The four report options sit in the group "Report Option" of either dialog and reach the record.
TEST_F(PeakDefinition, ReportOptionsOfBothDialogs)
{
    struct Case
    {
        int technique;
        int dialog;
        const char* script;
    };
    const Case cases[] = {
        { tech::CV, 221,
          "uncheck Report Option::Peak area; check Report Option::Half peak potential; "
          "uncheck Report Option::Peak or wave current; check Report Option::Peak or wave potential; ok" },
        { tech::IT, 222,
          "uncheck Report Option::Peak area; check Report Option::Half peak width; "
          "uncheck Report Option::Peak current; check Report Option::Retention Time; ok" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        CPeakDefinition r;
        r.m_iTechnique = c.technique;
        r.m_fRange = 0.5f;
        r.m_fMaxHalfWidth = 10.0f;
        r.m_iThresholdIdx = 18;
        r.m_bReportArea = 1;
        r.m_bReportCurrent = 1;
        scripts[c.dialog] = c.script;
        ASSERT_EQ(r.Edit(), 1);
        EXPECT_EQ(r.m_bReportArea, 0);
        EXPECT_EQ(r.m_bReportHalf, 1);
        EXPECT_EQ(r.m_bReportCurrent, 0);
        EXPECT_EQ(r.m_bReportPosition, 1);
    }
    EXPECT_EQ(opened, (std::vector<int>{ 221, 222 }));
}

} // namespace
