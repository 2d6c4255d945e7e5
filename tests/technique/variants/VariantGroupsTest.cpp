// What the per-series dialogs do beyond their bounds: the lists and their selectors, the
// electrode group with its direct and read-first handlers, the one-row second electrode, the
// electrode-2 mode group, the channel group, radio groups kept by handlers and Help.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "technique/variants/VariantTesting.h"
#include "technique/variants/families.h"

#include <gtest/gtest.h>

namespace {

using ectest::GetMember;
using ectest::SetMember;
using variants::VariantDialog;

// Drives per-series dialogs through a scripted UI and checks both what the controls show and what
// the members hold. A test builds a dialog, writes its members as a record would, and opens it
// with a DialogDriver, which carries the members into the controls, so members have to be set
// before Open. Clicks then run the dialog's handlers, some of which store into members at once,
// while exchanged fields come back on OK. Message boxes collect in the fixture's ui, which SetUp
// installs globally and TearDown removes.
class VariantGroups : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // googletest calls this before it destroys the fixture, so the global pointer does not outlive
    // the ui member it points to.
    void TearDown() override { plat::SetUi(nullptr); }

    // Copies the text of the recorded boxes in their order, so a comparison with a whole vector
    // also proves that no further box appeared.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& b : ui.Boxes())
            out.push_back(b.text);
        return out;
    }

    // googletest builds a new fixture for each test, so no box carries over from an earlier one.
    plat::ScriptedUi ui;
};

// Opens each dialog with index 2 selected, which checks the list's length, its first entry and its
// third in one pass. CScv19A starts at "1.e-001" with its constructor's selector and at "2.e-001"
// with selector 1, though both lists have 34 entries.
TEST_F(VariantGroups, ListsFollowTheSelectorAndTheirLength)
{
    struct Case
    {
        const char* dialog;
        int selector; ///< -1: the constructor's
        std::size_t count;
        // Null for an empty list, which also skips the text checks below.
        const char* first;
        // The entry at index 2, the one the loop selects through m_iSensitivity.
        const char* third;
    };
    const Case cases[] = {
        { "CScv19A", -1, 34, "1.e-001", "2.e-002" },   { "CScv19A", 1, 34, "2.e-001", "4.e-002" },
        { "CNpv19", 7, 34, "2.e-001", "4.e-002" },     { "CSwv19", 1, 34, "2.e-001", "4.e-002" },
        { "CShacv19B", -1, 34, "1.e-001", "2.e-002" }, { "CTafel19A", 1, 34, "2.e-001", "4.e-002" },
        { "CScv20", -1, 12, "1.e-001", "1.e-003" },    { "CNpv20", 2, 34, "1.e-001", "2.e-002" },
        { "CScv20", 0, 0, nullptr, nullptr },          { "CSwv20", 3, 0, nullptr, nullptr },
        { "CShacv20", 0, 0, nullptr, nullptr },        { "CTafel24", -1, 10, "2.e-001", "1.e-003" },
        { "CLsv30", -1, 9, "2.5e-0", "1.0e-2" },       { "CLsv2100", -1, 23, "1.e-003", "2.e-004" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " selector " + std::to_string(c.selector));
        auto d = ectest::ValidVariant(c.dialog);
        // The selector has to be in place before Open, because the list is read right after
        // opening.
        if (c.selector >= 0)
            SetMember(*d, "m_iSensListSelector", -1, c.selector);
        SetMember(*d, "m_iSensitivity", -1, 2);
        plat::DialogDriver driver(*d);
        driver.Open();
        const auto entries = driver.Entries(321);
        // Has to be fatal: entries[0] below would be read out of range if the list came up short.
        ASSERT_EQ(entries.size(), c.count);
        if (c.first) {
            EXPECT_EQ(entries[0], c.first);
            EXPECT_EQ(driver.SelectedText(321), c.third);
        }
        // An index the list does not hold shows nothing and comes back -1.
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_EQ(GetMember(*d, "m_iSensitivity"), c.count ? 2 : -1);
    }

    // The selector is not exchanged: it is what the record wrote.
    auto shacv = ectest::ValidVariant("CShacv19B");
    // With 1 here, reading the selector back after OK shows that the exchange leaves it alone.
    SetMember(*shacv, "m_iSensListSelector", -1, 1);
    plat::DialogDriver driver(*shacv);
    driver.Open();
    EXPECT_EQ(driver.Entries("Bias DC Current"),
              (std::vector<std::string>{ "Off", "Below 1 Hz", "Below 100 Hz", "On" }));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*shacv, "m_iSensListSelector"), 1);

    // CTafel19 has no sensitivity at all.
    auto tafel = ectest::ValidVariant("CTafel19");
    // An index of -1 names a member that is not an array element; the same value as a result means
    // there is no such member.
    EXPECT_EQ(tafel->Model().IndexOf("m_iSensitivity", -1), -1);
    EXPECT_EQ(tafel->Member(321), nullptr);
}

TEST_F(VariantGroups, ElectrodeComboListsMayDifferFromTheFirst)
{
    // CLsv20: indices 7 to 11 are valid for 321 (12 entries) but not for 510 (7).
    auto d = ectest::ValidVariant("CLsv20");
    // 9 lies inside the 12 entries of 321 and beyond the 7 of 510, so one index tests both
    // outcomes.
    SetMember(*d, "m_iSensitivity", -1, 9);
    SetMember(*d, "m_iElectrode2Sens", -1, 9);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_EQ(driver.SelectedText(321), "1.e-010");
    EXPECT_EQ(driver.Selection(510), -1);
    // A missing selection does not make OK fail; the second sensitivity is simply stored as -1.
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*d, "m_iSensitivity"), 9);
    EXPECT_EQ(GetMember(*d, "m_iElectrode2Sens"), -1);
    auto e2 = ectest::ValidVariant("CLsv20A");
    plat::DialogDriver e2Driver(*e2);
    e2Driver.Open();
    // Two different lengths in one dialog show that each combo has a list of its own.
    EXPECT_EQ(e2Driver.Entries(510).size(), 28u);
    EXPECT_EQ(e2Driver.Entries(321).size(), 34u);
}

// After typing a new Init E, the all-electrodes "On" puts the old value back in the direct
// variant and keeps the typed one in the read-first variant.
TEST_F(VariantGroups, DirectHandlersDropTypedEntriesReadFirstOnesKeepThem)
{
    // The direct variant comes first and the read-first one second, so readFirst serves both as
    // the index and as the expected behaviour.
    const char* const pairs[][2] = { { "CLsv23", "CLsv23A" }, { "CNpv23", "CNpv23A" }, { "CSwv23", "CSwv23A" } };
    for (const auto& pair : pairs) {
        for (int readFirst = 0; readFirst < 2; ++readFirst) {
            SCOPED_TRACE(pair[readFirst]);
            auto d = ectest::ValidVariant(pair[readFirst]);
            // The old value differs from the typed 0.7, so the text after the click tells which of
            // the two survived.
            SetMember(*d, "m_fInitE", -1, 0.25);
            plat::DialogDriver driver(*d);
            ASSERT_TRUE(driver.Run("set Init E (V)=0.7; click #531")) << driver.Error();
            EXPECT_EQ(driver.Text("Init E (V)"), readFirst ? "0.7" : "0.25");
            // Either way the click itself takes effect: all seven flags are set without an OK.
            for (int e = 0; e < 7; ++e)
                EXPECT_EQ(GetMember(*d, "m_bElectrodeOn", e), 1);
            // Cancel after a handler ends the dialog as cancelled.
            EXPECT_EQ(driver.Cancel(), plat::kIdCancel);
        }
    }
}

// Covers both directions: the row's box is worked out from the seven flags at opening, and a click
// on the row writes back to all seven.
TEST_F(VariantGroups, AllElectrodesRowFollowsAndSetsTheSeven)
{
    auto d = ectest::ValidVariant("CLsv23");
    // Element e belongs to electrode e + 2, so 0 to 6 stand for electrodes 2 to 8.
    for (int e = 0; e < 7; ++e)
        SetMember(*d, "m_bElectrodeOn", e, 1);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_EQ(driver.CheckState(531), 1);
    EXPECT_EQ(driver.CheckState(1206), 0);
    // The row's box opened checked, so this click clears it and the seven with it.
    ASSERT_TRUE(driver.Click(531));
    for (int e = 0; e < 7; ++e)
        EXPECT_EQ(driver.CheckState(variants::kElectrodeIds.on[e]), 0);

    // Six of seven on leave the row's box clear; a fresh dialog opens at "1.e-006" and 0.
    auto six = ectest::ValidVariant("CNpv23A");
    // Electrode 8, element 6, is left off.
    for (int e = 0; e < 6; ++e)
        SetMember(*six, "m_bElectrodeOn", e, 1);
    plat::DialogDriver sixDriver(*six);
    sixDriver.Open();
    EXPECT_EQ(sixDriver.CheckState(531), 0);
    EXPECT_EQ(sixDriver.SelectedText(517), "1.e-006");
    EXPECT_EQ(sixDriver.Text("E2-8 (V)"), "0");

    // The row's sensitivity and Scan set all seven; Scan disables every potential.
    ASSERT_TRUE(sixDriver.Select(517, "1.e-008"));
    ASSERT_TRUE(sixDriver.Click(1206));
    // The choice "1.e-008" arrives in each member as list index 5, not as a value, and without an
    // OK.
    for (int e = 0; e < 7; ++e) {
        EXPECT_EQ(GetMember(*six, "m_iElectrodeSens", e), 5);
        EXPECT_EQ(GetMember(*six, "m_bElectrodeScan", e), 1);
        EXPECT_FALSE(sixDriver.Enabled(variants::kElectrodeIds.potential[e]));
    }
}

TEST_F(VariantGroups, ScanOfAnElectrodeTogglesItsPotential)
{
    for (const char* name : { "CLsv23", "CSwv28" }) {
        SCOPED_TRACE(name);
        auto d = ectest::ValidVariant(name);
        // Element 0 is electrode 2, so its potential has to be disabled from the member alone,
        // before anything is clicked.
        SetMember(*d, "m_bElectrodeScan", 0, 1);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_FALSE(driver.Enabled("Electrode 2::Potential (V)"));
        EXPECT_TRUE(driver.Enabled("Electrode 3::Potential (V)"));
        // Element 1 is electrode 3. The handler stores the flag and updates the potential at the
        // click.
        ASSERT_TRUE(driver.Click("Electrode 3::Scan"));
        EXPECT_FALSE(driver.Enabled("Electrode 3::Potential (V)"));
        EXPECT_EQ(GetMember(*d, "m_bElectrodeScan", 1), 1);
        ASSERT_TRUE(driver.Click("Electrode 3::Scan"));
        EXPECT_TRUE(driver.Enabled("Electrode 3::Potential (V)"));
        EXPECT_EQ(GetMember(*d, "m_bElectrodeScan", 1), 0);
    }
}

// "^" reads first; an out-of-range "E2-8 (V):" (exchanged last) is refused, copied all the
// same, and the next OK refuses the first potential.
TEST_F(VariantGroups, CopyButtonCopiesEvenARefusedValue)
{
    auto d = ectest::ValidVariant("CSwv23");
    plat::DialogDriver driver(*d);
    ASSERT_TRUE(driver.Run("set E2-8 (V)=2.5; click ^")) << driver.Error();
    EXPECT_EQ(Texts(), (std::vector<std::string>{ "Enter a number between -2 and 2." }));
    for (int e = 0; e < 7; ++e) {
        // The cast lets EXPECT_FLOAT_EQ compare at float precision; 2.5 is exact in both types.
        EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*d, "m_fElectrodeE", e)), 2.5f);
        EXPECT_EQ(driver.Text(variants::kElectrodeIds.potential[e]), "2.5");
    }
    // OK gives 0 when an entry is refused. All seven potentials now hold 2.5, outside -2 to 2, and
    // the focus goes to 522, the first of them.
    EXPECT_EQ(driver.Ok(), 0);
    EXPECT_EQ(Texts().back(), "Enter a number between -2 and 2.");
    EXPECT_EQ(d->FocusId(), 522);
}

TEST_F(VariantGroups, CrosswiseTemplatesBindElectrodesSixAndSevenToEachOther)
{
    for (const char* name : { "CNpv23", "CLsv23" }) {
        SCOPED_TRACE(name);
        const bool crosswise = std::string(name) == "CNpv23";
        auto d = ectest::ValidVariant(name);
        // In CLsv23 the 2 shows up at electrode 6. In CNpv23 it shows up at electrode 7, and
        // electrode 6 has no selection because it shows the other member, still -1.
        SetMember(*d, "m_iElectrodeSens", 4, 2); // electrode 6's member
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.Selection("Electrode 6::Sensitivity (A/V)"), crosswise ? -1 : 2);
        EXPECT_EQ(driver.Selection("Electrode 7::Sensitivity (A/V)"), crosswise ? 2 : -1);
    }
}

TEST_F(VariantGroups, SecondElectrodeScanTogglesItsPotential)
{
    auto d = ectest::ValidVariant("CLsv2602");
    // Opens with Scan on and the potential disabled, so the first click below enables it and the
    // second disables it again.
    SetMember(*d, "m_bElectrode2Scan", -1, 1);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_FALSE(driver.Enabled(522));
    ASSERT_TRUE(driver.Click("Electrode 2::Scan"));
    EXPECT_TRUE(driver.Enabled(522));
    ASSERT_TRUE(driver.Click("Electrode 2::Scan"));
    EXPECT_FALSE(driver.Enabled(522));
    EXPECT_EQ(GetMember(*d, "m_bElectrode2Scan"), 1);
}

// Opening derives the checked button from three flags, and the later flag wins: 1, 1, 0 gives
// "Scan" and 1, 1, 1 gives "Diff Scan". Clicking a button works the other way and rewrites the
// flags.
TEST_F(VariantGroups, ModeGroupFollowsTheFlagsUntilAButtonIsClicked)
{
    struct Case
    {
        int constantE, scan, diffScan;
        const char* checked;
        bool potential, differential;
    };
    const Case cases[] = {
        { 0, 0, 0, "Off", false, false },
        { 1, 0, 0, "Constant E", true, false },
        { 1, 1, 0, "Scan", false, false },
        { 1, 1, 1, "Diff Scan", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        auto d = VariantDialog::Create("CLsv20B");
        SetMember(*d, "m_bE2ModeConstantE", -1, c.constantE);
        SetMember(*d, "m_bE2ModeScan", -1, c.scan);
        SetMember(*d, "m_bE2ModeDiffScan", -1, c.diffScan);
        SetMember(*d, "m_iElectrode2Mode", -1, 0); // overwritten at opening
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.CheckState(c.checked), 1);
        // The potential is open to editing under "Constant E" alone, and control 1257 under "Diff
        // Scan" alone.
        EXPECT_EQ(driver.Enabled(522), c.potential);
        EXPECT_EQ(driver.Enabled(1257), c.differential);
        // Deriving the mode must not alter the flags it was derived from.
        EXPECT_EQ(GetMember(*d, "m_bE2ModeConstantE"), c.constantE);
        EXPECT_EQ(GetMember(*d, "m_bE2ModeScan"), c.scan);
    }

    // Starts from flags that mean "Scan", so the click on "Constant E" has to clear the scan flag
    // and keep the constant one.
    auto d = ectest::ValidVariant("CLsv2102C");
    SetMember(*d, "m_bE2ModeConstantE", -1, 1);
    SetMember(*d, "m_bE2ModeScan", -1, 1);
    plat::DialogDriver driver(*d);
    ASSERT_TRUE(driver.Run("click Constant E")) << driver.Error();
    EXPECT_EQ(GetMember(*d, "m_bE2ModeConstantE"), 1);
    EXPECT_EQ(GetMember(*d, "m_bE2ModeScan"), 0);
    EXPECT_EQ(GetMember(*d, "m_bE2ModeDiffScan"), 0);
    EXPECT_TRUE(driver.Enabled(522));
    EXPECT_FALSE(driver.Enabled(1257));
    EXPECT_EQ(driver.CheckState("Diff Scan"), 0);
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    // The buttons count from "Off" at 0, so "Constant E" is stored as 1.
    EXPECT_EQ(GetMember(*d, "m_iElectrode2Mode"), 1);
}

TEST_F(VariantGroups, OwnChannelStaysAppliedTo)
{
    auto d = ectest::ValidVariant("CLsv30");
    // Channels count from 0, so 2 is CH3.
    SetMember(*d, "m_iChannel", -1, 2);
    plat::DialogDriver driver(*d);
    driver.Open();
    // Gives one digit per channel with CH1 on the left, so "00100000" means CH3 alone.
    auto checked = [&] {
        std::string s;
        for (int n = 0; n < 8; ++n)
            s += driver.CheckState(1744 + n) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(checked(), "00100000");
    // A click on the dialog's own channel does not clear it.
    ASSERT_TRUE(driver.Click("CH3"));
    EXPECT_EQ(checked(), "00100000");
    ASSERT_TRUE(driver.Click("All"));
    EXPECT_EQ(checked(), "11111111");
    ASSERT_TRUE(driver.Click("All"));
    EXPECT_EQ(checked(), "00100000");

    // Checking the others one by one sets m_bApplyToAll without checking "All"; a click on
    // "All" then clears every channel but the own.
    for (const char* ch : { "CH1", "CH2", "CH4", "CH5", "CH6", "CH7", "CH8" })
        ASSERT_TRUE(driver.Click(ch));
    EXPECT_EQ(checked(), "11111111");
    EXPECT_EQ(GetMember(*d, "m_bApplyToAll"), 1);
    EXPECT_EQ(driver.CheckState("All"), 0);
    // The box and the channels part here: the box goes from clear to checked, while the channels
    // are cleared because m_bApplyToAll was already set.
    ASSERT_TRUE(driver.Click("All"));
    EXPECT_EQ(checked(), "00100000");
    EXPECT_EQ(driver.CheckState("All"), 1);
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*d, "m_bApplyToChannel", 2), 1);
    EXPECT_EQ(GetMember(*d, "m_bApplyToChannel", 0), 0);

    // A channel outside CH1 .. CH8 marks none of the eight as the dialog's own.
    auto outside = ectest::ValidVariant("CLsv30");
    // One past the last valid index, 7.
    SetMember(*outside, "m_iChannel", -1, 8);
    plat::DialogDriver outsideDriver(*outside);
    outsideDriver.Open();
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(outsideDriver.CheckState(techdlg::IDC_APPLY_CH1 + n), 0) << n;
    EXPECT_EQ(outsideDriver.Ok(), plat::kIdOk);
}

// A radio group kept by its handlers: opened from its member, clicks store the index, OK does
// not read it.
TEST_F(VariantGroups, RadioGroupKeptByHandlers)
{
    // Static storage lets these tables outlive the dialogs built on them in the loop.
    static constexpr const char* kButtons[] = { "Lower", "Middle", "Upper" };
    static constexpr variants::ControlDef kControls[] = {
        { 134, variants::Exch::Float, "m_fInitE", "Init E (V)", { -1, 1 } },
        { 301, variants::Exch::KeptRadio, "m_iLevel", "Level", variants::kByClass, kButtons },
    };
    static const variants::VariantClass row{ "CKept", 9001, "Kept", "test", 18, "", { kControls }, { 134 }, { 301 } };
    // 1 is a valid index; 5 lies beyond the three buttons, so the group opens with none checked.
    for (const int level : { 1, 5 }) {
        SCOPED_TRACE(level);
        VariantDialog d(variants::ModelOf(row));
        d.Member(301)->i = level;
        plat::DialogDriver driver(d);
        driver.Open();
        EXPECT_EQ(driver.CheckState("Middle"), level == 1);
        EXPECT_EQ(driver.CheckState("Lower") + driver.CheckState("Upper"), 0);
        ASSERT_TRUE(driver.Click("Upper"));
        // The click stores index 2 at once, before any OK.
        EXPECT_EQ(d.Member(301)->i, 2);
        // Changes the member while "Upper" is still checked. If OK read the group, the member
        // would be 2 again instead of 0.
        SetMember(d, "m_iLevel", -1, 0);
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_EQ(d.Member(301)->i, 0);
    }
}

TEST_F(VariantGroups, HelpAsksForTheTemplatesTopic)
{
    // Starts at a value other than the expected topic, so a click that reaches no router fails the
    // check below.
    int context = 0;
    plat::Dialog::SetHelpRouter([&](int c) { context = c; });
    auto d = ectest::ValidVariant("CShacv26C");
    plat::DialogDriver driver(*d);
    driver.Open();
    ASSERT_TRUE(driver.Click(plat::kIdHelp));
    plat::Dialog::SetHelpRouter(nullptr);
    EXPECT_EQ(context, plat::kDialogHelpBase + 925);
    // Help leaves the dialog running.
    EXPECT_TRUE(driver.IsOpen());
}

} // namespace
