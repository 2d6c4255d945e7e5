// The approach curve parameter dialogs of the 22 and 22B series: their limits, the stop mode
// kept by handlers (22) or exchanged (22B), and the lists and radio groups on opening.
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own scripted user interface. The constructor body runs once ui is built, and
// the destructor body runs before ui is destroyed, so plat never holds the address of a dead
// object.
struct ApproachDialogs : ::testing::Test
{
    ApproachDialogs() { plat::SetUi(&ui); }
    ~ApproachDialogs() override { plat::SetUi(nullptr); }

    /// Values within both series' limits, as a record would copy them in.
    static void Fill(CPacDialog& d)
    {
        // The limit cases change one field and then press OK, so all the other fields must pass.
        // An out-of-range value here would raise a message of its own and hide the one under test.
        // 0.5 fits the 22 increment range of 0.0001 to 1.
        d.m_fRatio = 50;
        d.m_fMaxIncr = 0.5f;
        d.m_fDelay = 1;
        d.m_fQuietTime = 2;
    }

    plat::ScriptedUi ui;
};

} // namespace

TEST_F(ApproachDialogs, PotentialAndIncrementLimitsDifferBySeries)
{
    struct Case
    {
        const char* what;
        bool series22B;
        int id;
        const char* text;
        const char* message; ///< nullptr: accepted
    };
    // The same text is tried on both series where their limits differ: probe E 3.3 is refused by
    // the 22, which stops at 3.276, and taken by the 22B, which goes to 10.
    const Case cases[] = {
        { "22 probe E above 3.276", false, CPacDialog::kIdProbeE, "3.3", "Enter a number between -3.276 and 3.276." },
        { "22B probe E 3.3", true, CPacDialog::kIdProbeE, "3.3", nullptr },
        { "22B probe E above 10", true, CPacDialog::kIdProbeE, "-10.5", "Enter a number between -10 and 10." },
        { "22 increment above 1", false, CPacDialog::kIdMaxIncr, "2", "Enter a number between 0.0001 and 1." },
        { "22B increment 2", true, CPacDialog::kIdMaxIncr, "2", nullptr },
        { "22 pulse E", false, CPacDialog::kIdPulseE, "-3.277", "Enter a number between -3.276 and 3.276." },
        { "absolute above 0.01", false, CPacDialog::kIdAbsolute, "0.02", "Enter a number between 0 and 0.01." },
        { "22B increment time", true, CPac22B::kIdIncrTime, "0.3", "Enter a number between 0.001 and 0.2." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPac22 d22;
        CPac22B d22B;
        // The cast gives both arms of the conditional the common base type, so d refers to one of
        // the two dialogs rather than to a copy. Both outlive the driver.
        CPacDialog& d = c.series22B ? static_cast<CPacDialog&>(d22B) : d22;
        Fill(d);
        // Only the 22B has this field, so Fill cannot set it. 0.01 lies within its range of 0.001
        // to 0.2.
        d22B.m_fIncrTime = 0.01f;
        plat::DialogDriver driver(d);
        driver.Open();
        ASSERT_TRUE(driver.Set(c.id, c.text)) << driver.Error();
        // Messages from earlier cases stay in ui, so the count is taken just before OK and
        // compared as a difference.
        const std::size_t boxes = ui.Boxes().size();
        const int result = driver.Ok();
        if (c.message) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, c.message);
        } else {
            EXPECT_EQ(result, plat::kIdOk);
            EXPECT_EQ(ui.Boxes().size(), boxes);
        }
    }
}

TEST_F(ApproachDialogs, OpeningShowsListsAndGroupsAsHandedIn)
{
    // As constructed: no sensitivity, and the 22B groups all clear.
    CPac22B fresh;
    plat::DialogDriver driver(fresh);
    driver.Open();
    const std::vector<std::string> entries = driver.Entries(CPacDialog::kIdSensitivity);
    // Ten entries run from 1.e-003 down to 1.e-012, so index i shows the exponent -(i + 3). Index
    // 2 is 1.e-005 and index 9 is 1.e-012, which the second half of this test relies on.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), "1.e-003");
    EXPECT_EQ(entries.back(), "1.e-012");
    EXPECT_EQ(driver.Entries(CPacDialog::kIdSubstrateSens), entries);
    EXPECT_EQ(driver.Selection(CPacDialog::kIdSensitivity), -1);
    for (const int id : { 201, 202, 203, 204, 205, 206, 207 })
        EXPECT_EQ(driver.CheckState(id), 0) << id;

    CPac22B set;
    set.m_iSensitivity = 9;
    set.m_iSubstrateSens = 2;
    set.m_iStopMode = 1;
    set.m_iMotorSelection = 2;
    set.m_iApproachSpeed = 0;
    plat::DialogDriver setDriver(set);
    setDriver.Open();
    EXPECT_EQ(setDriver.SelectedText(CPacDialog::kIdSensitivity), "1.e-012");
    EXPECT_EQ(setDriver.SelectedText(CPacDialog::kIdSubstrateSens), "1.e-005");
    // Each index counts from the first button of its group: stop mode 1 is 201 + 1, motor
    // selection 2 is 203 + 2 and approach speed 0 is 206.
    EXPECT_EQ(setDriver.CheckState(202), 1);
    EXPECT_EQ(setDriver.CheckState(205), 1);
    EXPECT_EQ(setDriver.CheckState(206), 1);
}

TEST_F(ApproachDialogs, StopModeKeptByHandlersOrExchanged)
{
    // 22: the buttons set the mode as they are clicked; opened with 0, "Ratio" is checked.
    CPac22 d22;
    Fill(d22);
    plat::DialogDriver driver(d22);
    driver.Open();
    EXPECT_EQ(driver.CheckState(201), 1);
    ASSERT_TRUE(driver.Click(202));
    // Read before OK, so the value can only come from the click handler. The check after OK shows
    // that closing the dialog does not overwrite it.
    EXPECT_EQ(d22.m_iStopMode, 1);
    ASSERT_TRUE(driver.Select(CPacDialog::kIdSensitivity, "1.e-006"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(d22.m_iStopMode, 1);
    EXPECT_EQ(d22.m_iSensitivity, 3);

    // 22B: the groups come back as indexes on OK, and Cancel leaves them.
    CPac22B d22B;
    Fill(d22B);
    // This is the upper limit itself, which must still be accepted for the script's OK to succeed.
    d22B.m_fIncrTime = 0.2f;
    plat::DialogDriver driverB(d22B);
    ASSERT_TRUE(driverB.Run("check #202; check Stepper; check Fast; check High Resolution ADC; ok"))
        << driverB.Error();
    // The groups of a new 22B are all clear, so these ones come from the script's choices.
    EXPECT_EQ(d22B.m_iStopMode, 1);
    EXPECT_EQ(d22B.m_iMotorSelection, 1);
    EXPECT_EQ(d22B.m_iApproachSpeed, 1);
    EXPECT_EQ(d22B.m_bHighResAdc, 1);
}
