// The sweep voltammetry dialogs through the headless driver: bounds with the system's range
// messages, the order in which fields are checked, the lists, and the electrode-2 handlers.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CScv19C.h"
#include "technique/CScv20C.h"
#include "technique/CTafel19C.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Records message boxes in ui for one test at a time. The global UI pointer is set before the test
// body and cleared after it, because ui is destroyed together with the fixture.
class SweepDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    // Gives the newest box's text, or an empty string when there was none, so a missing message
    // fails the comparison instead of calling back() on an empty list.
    std::string LastBox() const { return ui.Boxes().empty() ? std::string() : ui.Boxes().back().text; }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts, as the editing operation would.
std::unique_ptr<plat::Dialog> MakeSweepDialogs(const std::string& name)
{
    if (name == "CCv2200d") {
        auto d = std::make_unique<CCv2200d>();
        d->m_iSegments = 2;
        d->m_fSampleInterval = 0.001f;
        d->m_fScanRate = 0.1f;
        return d;
    }
    if (name == "CCv2202D") {
        auto d = std::make_unique<CCv2202D>();
        d->m_iSegments = 2;
        d->m_fSampleInterval = 0.001f;
        d->m_fScanRate = 0.1f;
        // Puts electrode 2 in its differential mode, the one in which Differential E is enabled,
        // so that the table's rows for that field act on a live control.
        d->m_bE2DiffScan = 1;
        return d;
    }
    if (name == "CLsv19C") {
        auto d = std::make_unique<CLsv19C>();
        d->m_fSampleInterval = 0.001f;
        d->m_fScanRate = 0.1f;
        return d;
    }
    if (name == "CLsv2202C") {
        auto d = std::make_unique<CLsv2202C>();
        d->m_fSampleInterval = 0.001f;
        d->m_fScanRate = 0.1f;
        d->m_bE2DiffScan = 1;
        return d;
    }
    if (name == "CScv19C" || name == "CScv20C") {
        // Both branches convert to a pointer to the base CScv19C; the fields set below are the
        // ones the two dialogs share.
        auto d = name == "CScv19C" ? std::make_unique<CScv19C>() : std::make_unique<CScv20C>();
        d->m_iSegments = 2;
        d->m_fIncrE = 0.004f;
        d->m_fPeriod = 0.2f;
        d->m_fSampleWidth = 0.0167f;
        return d;
    }
    // Any other name ends here. The scan rate is smaller than in the other dialogs because this
    // one stops at 0.01 V/s, so their 0.1 would be refused.
    auto d = std::make_unique<CTafel19C>();
    d->m_iSegments = 1;
    d->m_fScanRate = 0.001f;
    return d;
}

// Rows pair a value on a limit with one just past it, such as 65535 and 65536 segments. Two rows
// cover the reading of text: an empty field gets "Enter a number." with no range, and "12abc" is
// accepted because the leading digits are enough.
constexpr ectest::DialogBoundCase kBoundCasesSweepDialogs[] = {
    { "CCv2200d", "Sweep Segments", "65535", nullptr },
    { "CCv2200d", "Sweep Segments", "65536", "Enter an integer between 1 and 65535." },
    { "CCv2200d", "Sweep Segments", "0", "Enter an integer between 1 and 65535." },
    { "CCv2200d", "High E (V)", "10", nullptr },
    { "CCv2200d", "High E (V)", "10.001", "Enter a number between -10 and 10." },
    { "CCv2200d", "Sample Interval (V)", "0.064", nullptr },
    { "CCv2200d", "Sample Interval (V)", "0.00009", "Enter a number between 0.0001 and 0.064." },
    { "CCv2200d", "Scan Rate (V/s)", "20000", "Enter a number between 1e-006 and 10000." },
    { "CCv2200d", "Quiet Time (sec)", "", "Enter a number." },
    { "CCv2200d", "Sweep Segments", "12abc", nullptr },
    { "CCv2202D", "Differential E (V)", "5", nullptr },
    { "CCv2202D", "Differential E (V)", "-5.1", "Enter a number between -5 and 5." },
    { "CLsv2202C", "Differential E (V)", "0.3", "Enter a number between -0.2 and 0.2." },
    { "CLsv19C", "Final E (V)", "-11", "Enter a number between -10 and 10." },
    { "CScv19C", "Sweep Segments", "1001", "Enter an integer between 1 and 1000." },
    { "CScv19C", "Incr E (V)", "0.0009", "Enter a number between 0.001 and 0.05." },
    { "CScv20C", "Step Period (sec)", "2500", nullptr },
    { "CScv20C", "Electrode 2::Potential (V)", "-10.5", "Enter a number between -10 and 10." },
    { "CTafel19C", "Sweep Segment", "3", "Enter an integer between 1 and 2." },
    { "CTafel19C", "Scan Rate (V/s)", "0.02", "Enter a number between 1e-006 and 0.01." },
    { "CTafel19C", "Hold Time at Final E (s)", "100000", nullptr },
};

TEST_F(SweepDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesSweepDialogs, MakeSweepDialogs, ui);
}

TEST_F(SweepDialogs, FirstFieldInExchangeOrderIsReportedFirst)
{
    // Final E is exchanged last in the CV dialog, Sweep Segments first.
    CCv2200d d;
    d.m_fSampleInterval = 0.001f;
    d.m_fScanRate = 0.1f;
    plat::DialogDriver driver(d);
    driver.Open();
    // Final E is typed first and is also out of range, yet the segments' message must be the last
    // one shown. That ties the report to the exchange order, not to the order of typing.
    ASSERT_TRUE(driver.Run("set Final E (V)=20; set Sweep Segments=0; ok"));
    EXPECT_EQ(LastBox(), "Enter an integer between 1 and 65535.");
    EXPECT_EQ(d.FocusId(), 128);
}

TEST_F(SweepDialogs, ValuesAndListsComeBackOnOk)
{
    CCv2200d d;
    d.m_iSegments = 2;
    d.m_fSampleInterval = 0.001f;
    d.m_fScanRate = 0.1f;
    d.m_iPolarity = 1;
    // -1 means no entry is selected. It has to come back from OK as -1; turning it into 0 would
    // silently choose the entry 1.e-001.
    d.m_iSensIndex = -1;
    plat::DialogDriver driver(d);
    driver.Open();
    EXPECT_EQ(driver.SelectedText("Initial Scan Polarity"), "Positive");
    EXPECT_EQ(driver.Selection("Sensitivity (A/V)"), -1);
    const auto entries = driver.Entries("Sensitivity (A/V)");
    // Stops the test here if the size is wrong, since front() and back() are undefined on an empty
    // list.
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries.front(), "1.e-001");
    EXPECT_EQ(entries.back(), "1.e-012");
    EXPECT_TRUE(driver.Enabled("Final E (V)")); // whatever "Enable Final E" says

    // 1e-6 lies exactly on the scan rate's lower limit and must pass. "1.5x" is read up to the
    // letter, giving 1.5.
    ASSERT_TRUE(driver.Run("set Scan Rate (V/s)=1e-6; set Init E (V)=1.5x; select Initial Scan Polarity=Negative; "
                           "check Enable Final E; ok"))
        << driver.Error();
    EXPECT_EQ(driver.Result(), plat::kIdOk);
    EXPECT_FLOAT_EQ(d.m_fScanRate, 1e-6f);
    EXPECT_FLOAT_EQ(d.m_fInitE, 1.5f);
    EXPECT_EQ(d.m_iPolarity, 0);
    EXPECT_EQ(d.m_iSensIndex, -1);
    EXPECT_EQ(d.m_bFinalEOn, 1);
}

TEST_F(SweepDialogs, ElectrodeTwoModeFollowsTheFlagsAndTheRadios)
{
    CCv2202D d;
    d.m_iSegments = 2;
    d.m_fSampleInterval = 0.001f;
    d.m_fScanRate = 0.1f;
    // Two mode flags are set at once on purpose, to show which one the dialog follows when a
    // record holds both.
    d.m_bE2Scan = 1;
    d.m_bE2DiffScan = 1;
    plat::DialogDriver driver(d);
    driver.Open();
    // The last set flag wins.
    EXPECT_EQ(driver.CheckState("Diff Scan"), 1);
    EXPECT_EQ(driver.CheckState("Electrode 2::Scan"), 0);
    EXPECT_FALSE(driver.Enabled("Electrode 2::Potential (V)"));
    EXPECT_TRUE(driver.Enabled("Differential E (V)"));
    // Opening shows the mode and changes no flag; only a click rewrites them.
    EXPECT_EQ(d.m_bE2Scan, 1);
    EXPECT_EQ(d.m_bE2DiffScan, 1);

    ASSERT_TRUE(driver.Check("Constant E")) << driver.Error();
    EXPECT_TRUE(driver.Enabled("Electrode 2::Potential (V)"));
    EXPECT_FALSE(driver.Enabled("Differential E (V)"));
    // The sum proves that the click left exactly one of the three flags set; the two old ones were
    // cleared and not merely outranked.
    EXPECT_EQ(d.m_bE2Constant + d.m_bE2Scan + d.m_bE2DiffScan, 1);
    EXPECT_EQ(d.m_bE2Constant, 1);

    ASSERT_TRUE(driver.Check("Off"));
    // Off leaves electrode 2 without a usable potential field, fixed or differential.
    EXPECT_FALSE(driver.Enabled("Electrode 2::Potential (V)"));
    EXPECT_FALSE(driver.Enabled("Differential E (V)"));
    ASSERT_TRUE(driver.Check("Electrode 2::Scan"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    // The mode number is compared after OK, along with the flags: choosing Scan gives mode 2 with
    // m_bE2Scan alone set.
    EXPECT_EQ(d.m_iE2Mode, 2);
    EXPECT_EQ(d.m_bE2Constant, 0);
    EXPECT_EQ(d.m_bE2Scan, 1);
    EXPECT_EQ(d.m_bE2DiffScan, 0);
}

TEST_F(SweepDialogs, StaircaseScanCheckTogglesThePotential)
{
    auto owner = MakeSweepDialogs("CScv20C");
    // The factory returns the base type. The cast is valid because the name passed above selects
    // CScv20C, and owner keeps the object alive for the driver.
    auto& d = static_cast<CScv20C&>(*owner);
    plat::DialogDriver driver(d);
    driver.Open();
    EXPECT_TRUE(driver.Enabled("Electrode 2::Potential (V)"));
    ASSERT_TRUE(driver.Click("Electrode 2::Scan"));
    EXPECT_FALSE(driver.Enabled("Electrode 2::Potential (V)"));
    EXPECT_EQ(d.m_bE2Scan, 1);
    // A second click must undo the first completely: the potential is enabled, the member is 0 and
    // the check is clear. This catches a handler that only works in one direction.
    ASSERT_TRUE(driver.Click("Electrode 2::Scan"));
    EXPECT_TRUE(driver.Enabled("Electrode 2::Potential (V)"));
    EXPECT_EQ(d.m_bE2Scan, 0);
    EXPECT_EQ(driver.CheckState("Electrode 2::Scan"), 0);
}

} // namespace
