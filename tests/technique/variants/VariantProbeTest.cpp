// The open-circuit, stripping, scanning-probe and single dialogs of the per-series dialogs:
// their bounds, one table per family; the first field their constructor values stop at; radio
// groups kept by handlers, controls the template hides, "Create New Pattern", the channel group
// of COcpt30 and the dialog without Help.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/UiTest.h"
#include "technique/variants/VariantTesting.h"

#include <gtest/gtest.h>

namespace {

using ectest::GetMember;
using ectest::SetMember;

// Checks the open-circuit, stripping, scanning-probe and single dialogs in two ways. Constant
// tables of typed entries go through ExpectBounds, which hands them to the shared checker together
// with the fixture's ui. The other tests set members, open the dialog with a DialogDriver, act on
// it and compare controls, members and message boxes. Those boxes accumulate in ui, so a test that
// runs several dialogs and compares the full list resets ui before each one.
class VariantProbe : public ectest::UiTest
{
protected:
    void ExpectBounds(std::span<const ectest::DialogBoundCase> cases) { ectest::ExpectVariantBounds(cases, ui); }
};

// Each row types one text into one field of a dialog. A null message means that OK accepts it;
// otherwise the text is the refusal expected. Limits differ between variants of a family: 2.5 is
// too high for COcpt26, while COcpt26C takes 5.
constexpr ectest::DialogBoundCase kOcptCases[] = {
    { "COcpt26", "High E Limit (V)", "2.4", nullptr },
    { "COcpt26", "High E Limit (V)", "2.5", "Enter a number between -2.4 and 2.4." },
    { "COcpt26C", "High E Limit (V)", "5", nullptr },
    { "COcpt24", "Low E Limit (V)", "10", nullptr }, // above the high limit
    { "COcpt28", "Sample Interval (sec)", "0.000001", nullptr },
    { "COcpt17b", "Run Time (sec)", "0.001", nullptr },
    { "COcpt30", "Sample Interval (sec)", "0.1", "Enter a number between 0.2 and 20." },
    { "COcpt30", "Run Time (sec)", "9", "Enter a number between 10 and 500000." },
    { "COcpt17A", "Sample Interval (sec)", "0.002", "Enter a number between 0.0025 and 50." },
    { "COcpt19", "Run Time (sec)", "0.1", nullptr },
};

// The limits themselves are accepted: CPsa24 takes 2 and refuses 2.0001. Field names follow each
// template's own label, so the sample interval is "(S)" in CPsa22A and "(sec)" in CPsa22B.
constexpr ectest::DialogBoundCase kPsaCases[] = {
    { "CPsa24", "Stripping Current (A)", "2", nullptr },
    { "CPsa24", "Stripping Current (A)", "2.0001", "Enter a number between 0 and 2." },
    { "CPsa19", "Stripping Current (A)", "-0.1", "Enter a number between 0 and 2." },
    { "CPsa22A", "Stripping Current (A)", "0.003", nullptr },
    { "CPsa22A", "Stripping Current (A)", "0.0031", "Enter a number between 0 and 0.003." },
    { "CPsa22B", "Stripping Current (A)", "0.01", nullptr },
    { "CPsa21", "Deposition E (V)", "-2", nullptr },
    { "CPsa21", "Deposition E (V)", "-2.001", "Enter a number between -2 and 2." },
    { "CPsa22", "Final E (V)", "3.275", nullptr },
    { "CPsa22", "Deposition E (V)", "3.276", "Enter a number between -3.275 and 3.275." },
    { "CPsa21", "Sample Interval (S)", "0.002", nullptr },
    { "CPsa22A", "Sample Interval (S)", "0.0019", "Enter a number between 0.002 and 0.1." },
    { "CPsa22B", "Sample Interval (sec)", "0.0001", nullptr },
    { "CPsa20", "Quiet Time (sec)", "-1", "Enter a number between 0 and 100000." },
};

// "<" and ">" are the labels of two fields. The current of CPxc22B is tested on both sides of its
// range: 1.1e-6 is above 1e-006 and 4e-12 is below 5e-012.
constexpr ectest::DialogBoundCase kPscCases[] = {
    { "CPxc22", "<", "0.01", nullptr },
    { "CPxc22", ">", "0.0101", "Enter a number between 0 and 0.01." },
    { "CPxc22B", ">", "10", nullptr },
    { "CPxc22", "Incr Time (s)", "0.8", nullptr },
    { "CPxc22", "Incr Time (s)", "0.9", "Enter a number between 0.002 and 0.8." },
    { "CPxc22B", "Incr Time (s)", "60", nullptr },
    { "CPxc22B", "Incr. Dist. (um)", "0.0005", "Enter a number between 0.001 and 100." },
    { "CPxc22B", "Constant Current (A)", "1e-6", nullptr },
    { "CPxc22B", "Constant Current (A)", "1.1e-6", "Enter a number between 5e-012 and 1e-006." },
    { "CPxc22B", "Constant Current (A)", "4e-12", "Enter a number between 5e-012 and 1e-006." },
    { "CPxc22", "Travel Distance (um)", "-50000", nullptr },
    { "CPxc22B", "Travel Distance (um)", "-50001", "Enter a number between -50000 and 50000." },
    { "CPxc22", "Pulse E (V)", "3.3", "Enter a number between -3.276 and 3.276." },
    { "CPxc22B", "Probe E (V)", "10", nullptr },
    { "CPxc22", "Delay time (s)", "0.09", "Enter a number between 0.1 and 50." },
};

// X reaches much further up than down, from -50000 to 2.55e+006, while Y stops at 50000 either
// way. The quiet time may not be 0 in either dialog.
constexpr ectest::DialogBoundCase kSecmCases[] = {
    { "CSecm22", "X Distance (um)", "2550000", nullptr },
    { "CSecm22", "X Distance (um)", "2550001", "Enter a number between -50000 and 2.55e+006." },
    { "CSecm22", "Y Distance (um)", "50001", "Enter a number between -50000 and 50000." },
    { "CSecm22", "Quiet Time (s)", "0", "Enter a number between 1 and 100000." },
    { "CSecm22B", "Quiet Time (s)", "0", "Enter a number between 1 and 100000." },
    { "CSecm22", "Max. Incr (um)", "1", nullptr },
    { "CSecm22", "Max. Incr (um)", "1.5", "Enter a number between 0 and 1." },
    { "CSecm22B", "Max Z Incr (um)", "10", nullptr },
    { "CSecm22B", "Incr. Time (s)", "60", nullptr },
    { "CSecm22B", "Incr. Time (s)", "60.5", "Enter a number between 0.002 and 60." },
    { "CSecm22", "Incr Time (s)", "0.81", "Enter a number between 0.002 and 0.8." },
    { "CSecm22", "End i Ratio (%):", "1001", "Enter a number between 1 and 1000." },
    { "CSecm22B", "Current Tolerance (%)", "5.1", "Enter a number between 0.01 and 5." },
};

// The paired fields are sampled from both halves, such as hold time 1 at its limit of 4000 and
// hold time 2 just above it.
constexpr ectest::DialogBoundCase kSpcCases[] = {
    { "CSc22", "Hold Time 1 (s)", "4000", nullptr },
    { "CSc22", "Hold Time 2 (s)", "4000.5", "Enter a number between 0 and 4000." },
    { "CSc22", "Probe E1 (V)", "3.276", nullptr },
    { "CSc22", "Substrate E2 (V)", "3.3", "Enter a number between -3.276 and 3.276." },
    { "CSpc22B", "Probe E2 (V)", "10", nullptr },
    { "CSpc22B", "Incr. Dist. (um)", "100.5", "Enter a number between 0.0001 and 100." },
};

// The cycle counts differ in kind. CSwg reads a real number, so 2.5 and 1e14 pass, while CSstep
// and CSonic19B read integers. In CSstep a step time of 850 is accepted but a sample width of 850
// is not, since the width ends at 849.99.
constexpr ectest::DialogBoundCase kSingleCases[] = {
    { "CQcm", "Sample Interval (sec)", "0.0002", nullptr },
    { "CQcm", "Sample Interval (sec)", "0.0001", "Enter a number between 0.0002 and 50." },
    { "CQcm", "Run Time (sec)", "500000", nullptr },
    { "CSstep", "No. of Cycles", "9", "Enter an integer between 10 and 128000." },
    { "CSstep", "No. of Cycles", "10", nullptr },
    { "CSstep", "Step 1::Step Time (s)", "850", nullptr },
    { "CSstep", "Step 6::Step Time (s)", "850.5", "Enter a number between 0 and 850." },
    { "CSstep", "Step 2::Smpl Width (s)", "850", "Enter a number between 0 and 849.99." },
    { "CSstep", "Step 4::Step E (V)", "-10.5", "Enter a number between -10 and 10." },
    { "CSwg", "Number of Cycles", "0.5", "Enter a number between 1 and 1e+014." },
    { "CSwg", "Number of Cycles", "1e14", nullptr },
    { "CSwg", "Number of Cycles", "2.5", nullptr },
    { "CSwg", "Frequency (Hz)", "0.0005", "Enter a number between 0.001 and 100000." },
    { "CSonic19B", "Current (A)", "-0.25", nullptr },
    { "CSonic19B", "Current (A)", "-0.3", "Enter a number between -0.25 and 0.25." },
    { "CSonic19B", "Sonication Timer (s)", "0.05", nullptr },
    { "CSonic19B", "Sonication Timer (s)", "0.04", "Enter a number between 0.05 and 25." },
    { "CSonic19B", "Number of Cycles", "65001", "Enter an integer between 1 and 65000." },
};

TEST_F(VariantProbe, OpenCircuitPotential)
{
    ExpectBounds(kOcptCases);
}

// Beyond the bounds, this pins the layout of CPsa22B, where the order of the controls and their
// places on screen disagree.
TEST_F(VariantProbe, PotentiometricStripping)
{
    ExpectBounds(kPsaCases);

    // CPsa22B's sample interval stands between the stripping current and the quiet time on
    // screen, in the column of the other fields, but Tab reaches it last, after Help.
    auto d = variants::VariantDialog::Create("CPsa22B");
    // IndexOf gives the position in the dialog's control list, which is the Tab order, not the
    // position on screen.
    const int interval = d->IndexOf(techdlg::IDC_SAMPLE_INTERVAL);
    EXPECT_GT(interval, d->IndexOf(plat::kIdHelp));
    // The last index is one less than the size, so this holds when the interval ends the list.
    EXPECT_EQ(interval + 1, static_cast<int>(d->Controls().size()));
    const plat::Control* at = d->Find(techdlg::IDC_SAMPLE_INTERVAL);
    const plat::Control* above = d->Find(techdlg::IDC_STRIPPING_CURRENT);
    const plat::Control* below = d->Find(techdlg::IDC_QUIET_TIME);
    // Has to be fatal, because the lines below dereference all three pointers.
    ASSERT_TRUE(at && above && below);
    EXPECT_GT(at->width, 0);
    EXPECT_EQ(at->x, below->x);
    // y grows downwards, so the smaller value is the higher control.
    EXPECT_LT(above->y, at->y);
    EXPECT_LT(at->y, below->y);
}

TEST_F(VariantProbe, ProbeScanCurve)
{
    ExpectBounds(kPscCases);
}

TEST_F(VariantProbe, ScanningMicroscope)
{
    ExpectBounds(kSecmCases);
}

TEST_F(VariantProbe, SurfacePatternedConditioning)
{
    ExpectBounds(kSpcCases);
}

// CQcm, CSstep, CSwg and CSonic19B share one table, each with a single dialog.
TEST_F(VariantProbe, MicrobalanceSpecialStepGeneratorSonication)
{
    ExpectBounds(kSingleCases);
}

// A dialog run with its constructor values stops at the first field of its exchange order that
// refuses them: the order and the bounds of every family at once.
TEST_F(VariantProbe, ConstructorValuesStopAtTheFirstField)
{
    // One dialog with the control its exchange stops at and the message shown there.
    struct Case
    {
        const char* dialog;
        int field;
        const char* message;
    };
    // A change to a family's exchange order or to the bounds of its first refused field shows up
    // here. CPsa24, for instance, has to stop at 138 with the range 0.002 to 1, before any later
    // field is looked at.
    const Case cases[] = {
        { "CImp18A", 154, "Enter a number between 1e-005 and 0.7." },
        { "CImp19", 154, "Enter a number between 0.001 and 0.4." },
        { "CImpE19", 154, "Enter a number between 0.001 and 0.4." },
        { "CImpt19b", 154, "Enter a number between 0.001 and 1.5." },
        { "COcpt24", 138, "Enter a number between 0.002 and 50." },
        { "COcpt19", 158, "Enter a number between 0.1 and 500000." },
        { "CPsa24", 138, "Enter a number between 0.002 and 1." },
        { "CPxc22", 1261, "Enter a number between 0.1 and 50." },
        { "CSecm22", 1013, "Enter a number between 0.0001 and 100." },
        { "CSc22", 1013, "Enter a number between 0.0001 and 100." },
        { "CQcm", 138, "Enter a number between 0.0002 and 50." },
        { "CSstep", 128, "Enter an integer between 10 and 128000." },
        { "CSwg", 465, "Enter a number between 1 and 1e+014." },
        { "CSonic19B", 138, "Enter a number between 0.005 and 1." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Without this, Texts() would still hold the message of the case before.
        ui.Reset();
        // Create keeps the constructor's values, which are meant to be refused here; ValidVariant
        // would give a dialog that OK accepts.
        auto d = variants::VariantDialog::Create(c.dialog);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.Ok(), 0);
        // Comparing the whole list proves there was one message: the exchange ends at the first
        // refusal and does not go on to later fields.
        EXPECT_EQ(Texts(), std::vector<std::string>{ c.message });
        EXPECT_EQ(d->FocusId(), c.field);
    }

    // An empty stripping current is reported before an out-of-range final potential.
    ui.Reset();
    auto psa = ectest::ValidVariant("CPsa24");
    plat::DialogDriver driver(*psa);
    // Both entries are wrong, so the single message tells which field is exchanged first. An empty
    // field gets "Enter a number." without a range.
    ASSERT_TRUE(driver.Run("set Stripping Current (A)=; set Final E (V)=11; ok")) << driver.Error();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Enter a number." });
}

// CPxc22 keeps its stop and direction groups by their handlers, from their first button; the
// mode is exchanged and may come back with none checked. CPxc22B exchanges all four.
TEST_F(VariantProbe, RadioGroupsKeptByHandlers)
{
    auto pxc = ectest::ValidVariant("CPxc22");
    // The direction counts from 0, so 2 opens with "Z" checked.
    SetMember(*pxc, "m_iScanDirection", -1, 2);
    {
        plat::DialogDriver driver(*pxc);
        driver.Open();
        EXPECT_EQ(driver.CheckState("Z"), 1);
        EXPECT_EQ(driver.CheckState("No"), 1);
        // m_iMode is -1 here, so neither mode button is checked, and it comes back as -1 below.
        EXPECT_EQ(driver.CheckState("Amperometry"), 0);
        EXPECT_EQ(driver.CheckState("Potentiometry"), 0);
        ASSERT_TRUE(driver.Run("click Y; click Absolute (A); ok")) << driver.Error();
        EXPECT_EQ(driver.Result(), plat::kIdOk);
    }
    // "Y" and "Absolute (A)" are the second buttons of their groups, hence 1 for each.
    EXPECT_EQ(GetMember(*pxc, "m_iScanDirection"), 1);
    EXPECT_EQ(GetMember(*pxc, "m_iProbeStop"), 1);
    EXPECT_EQ(GetMember(*pxc, "m_iMode"), -1);

    auto pxcB = ectest::ValidVariant("CPxc22B");
    plat::DialogDriver driverB(*pxcB);
    ASSERT_TRUE(driverB.Run("click Constant Current; click Piezo; ok")) << driverB.Error();
    EXPECT_EQ(GetMember(*pxcB, "m_iMode"), 2);
    EXPECT_EQ(GetMember(*pxcB, "m_iMotorSelection"), 2);
    // These two groups were not touched. In this dialog they are exchanged, so having none checked
    // is stored as -1.
    EXPECT_EQ(GetMember(*pxcB, "m_iScanDirection"), -1);
    EXPECT_EQ(GetMember(*pxcB, "m_iProbeStop"), -1);
}

// CSecm22's template hides and disables "Constant Current", the current tolerance and the
// sampling scheme; their members pass through, and a mode of 2 checks no visible button. The
// hidden tolerance is still exchanged and checked: outside 1 .. 20, as the record wrote it, OK is
// refused with nothing visible to correct, and only Cancel closes the dialog.
TEST_F(VariantProbe, HiddenControlsKeepTheirMembers)
{
    using namespace techdlg;
    auto d = ectest::ValidVariant("CSecm22");
    // 2 is the hidden "Constant Current" button.
    SetMember(*d, "m_iMode", -1, 2);
    SetMember(*d, "m_iSamplingScheme", -1, 1);
    // 5 lies inside 1 to 20, so the first OK can succeed; the loop further down uses values
    // outside.
    SetMember(*d, "m_fCurrentTolerance", -1, 5);
    plat::DialogDriver driver(*d);
    driver.Open();
    for (const int id : { IDC_MODE_CONSTANT_CURRENT, IDC_CURRENT_TOLERANCE, IDC_SAMPLING_SCHEME, IDC_SAMPLING_BOTH }) {
        EXPECT_FALSE(driver.Visible(id)) << id;
        EXPECT_FALSE(driver.Enabled(id)) << id;
    }
    EXPECT_TRUE(driver.Visible("Amperometry"));
    EXPECT_EQ(driver.CheckState("Amperometry"), 0);
    EXPECT_EQ(driver.CheckState("Potentiometry"), 0);
    // The hidden button still carries the check, and that is how the mode of 2 survives OK.
    EXPECT_EQ(driver.CheckState(IDC_MODE_CONSTANT_CURRENT), 1);
    // The driver refuses to click a control that is hidden and disabled, as a user could not reach
    // it either.
    EXPECT_FALSE(driver.Click("Constant Current"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(GetMember(*d, "m_fCurrentTolerance"), 5);
    EXPECT_EQ(GetMember(*d, "m_iSamplingScheme"), 1);
    EXPECT_EQ(GetMember(*d, "m_iMode"), 2);

    // One value below the range and one above it.
    for (const double tolerance : { 0.0, 25.0 }) {
        SCOPED_TRACE(tolerance);
        ui.Reset();
        SetMember(*d, "m_fCurrentTolerance", -1, tolerance);
        plat::DialogDriver again(*d);
        again.Open();
        // Choosing a visible mode does not lift the check on the hidden tolerance.
        EXPECT_TRUE(again.Click("Amperometry"));
        EXPECT_EQ(again.Ok(), 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{ "Enter a number between 1 and 20." });
        EXPECT_EQ(again.Cancel(), plat::kIdCancel);
        // Neither the refused OK nor Cancel changes the member.
        EXPECT_EQ(GetMember(*d, "m_fCurrentTolerance"), tolerance);
    }

    // CSecm22B shows its three modes and exchanges them.
    auto b = ectest::ValidVariant("CSecm22B");
    plat::DialogDriver driverB(*b);
    driverB.Open();
    // The same button that CSecm22 hides is usable here, and with none checked the mode comes back
    // as -1.
    EXPECT_TRUE(driverB.Enabled("Constant Current"));
    EXPECT_EQ(driverB.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*b, "m_iMode"), -1);
}

// "Create New Pattern" sets its flag and confirms the dialog; a refused entry keeps it open with
// the flag set, and Cancel still ends it cancelled.
TEST_F(VariantProbe, CreateNewPatternConfirms)
{
    auto valid = ectest::ValidVariant("CSc22");
    plat::DialogDriver driver(*valid);
    // The script has no "ok" step, so the result below comes from the button's own handler.
    ASSERT_TRUE(driver.Run("click Create New Pattern")) << driver.Error();
    EXPECT_EQ(driver.Result(), plat::kIdOk);
    EXPECT_EQ(GetMember(*valid, "m_bCreateNewPattern"), 1);

    // The constructor's values are out of range, so the confirmation that the button starts is
    // refused.
    auto refused = variants::VariantDialog::Create("CSpc22B");
    plat::DialogDriver refusedDriver(*refused);
    // Run reports whether the script's steps could be carried out. The click could, even though
    // the dialog then refused its entries.
    ASSERT_TRUE(refusedDriver.Run("click Create New Pattern")) << refusedDriver.Error();
    EXPECT_TRUE(refusedDriver.IsOpen());
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Enter a number between 0.0001 and 100." });
    // The flag is set before the entries are checked and is not taken back on refusal, so after a
    // cancelled dialog it can still be 1.
    EXPECT_EQ(GetMember(*refused, "m_bCreateNewPattern"), 1);
    EXPECT_EQ(refusedDriver.Cancel(), plat::kIdCancel);

    // A plain OK leaves the flag clear; no motor is checked for -1, and -1 comes back.
    auto plain = ectest::ValidVariant("CSpc22B");
    plat::DialogDriver plainDriver(*plain);
    plainDriver.Open();
    EXPECT_EQ(plainDriver.CheckState("Auto"), 0);
    EXPECT_EQ(plainDriver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*plain, "m_bCreateNewPattern"), 0);
    EXPECT_EQ(GetMember(*plain, "m_iMotorSelection"), -1);
}

TEST_F(VariantProbe, ChannelsSwitchesAndHelp)
{
    // COcpt30 edits channel 3, whose box a click cannot clear.
    auto ocpt = ectest::ValidVariant("COcpt30");
    // Channels count from 0 and their boxes from 1744, so channel 3 is index 2 and box 1746.
    SetMember(*ocpt, "m_iChannel", -1, 2);
    plat::DialogDriver driver(*ocpt);
    driver.Open();
    EXPECT_EQ(driver.CheckState(1746), 1);
    ASSERT_TRUE(driver.Click(1746));
    EXPECT_EQ(driver.CheckState(1746), 1);
    EXPECT_EQ(driver.CheckState(1744), 0);

    // COcpt28 has electrodes 5 to 8 as switches only, and no handlers.
    auto ocpt28 = ectest::ValidVariant("COcpt28");
    plat::DialogDriver switches(*ocpt28);
    ASSERT_TRUE(switches.Run("click Electrode 7::Gain 10; click Electrode 5::On; click E1 On; ok")) << switches.Error();
    // The two arrays count from different electrodes. Gain 10 starts at electrode 5, so electrode
    // 7 is element 2. The On flags start at electrode 2, so electrode 5 is element 3.
    EXPECT_EQ(GetMember(*ocpt28, "m_bElectrodeGain10", 2), 1);
    EXPECT_EQ(GetMember(*ocpt28, "m_bElectrodeOn", 3), 1);
    EXPECT_EQ(GetMember(*ocpt28, "m_bE1On"), 1);
    // Resolve gives -1 for a name with no control: electrode 4 has no On switch here.
    EXPECT_EQ(switches.Resolve("Electrode 4::On"), -1);

    // CSonic19B has no Help; with no button checked it gives -1 back.
    auto sonic = ectest::ValidVariant("CSonic19B");
    plat::DialogDriver sonicDriver(*sonic);
    sonicDriver.Open();
    EXPECT_EQ(sonic->IndexOf(plat::kIdHelp), -1);
    // A dialog that does have Help, which shows that the -1 above comes from the template and not
    // from the lookup.
    EXPECT_GE(ectest::ValidVariant("CSwg")->IndexOf(plat::kIdHelp), 0);
    EXPECT_EQ(sonicDriver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*sonic, "m_iSonicationOnWhen"), -1);

    // CSstep's 34 sensitivities end at "1.e-012".
    auto sstep = ectest::ValidVariant("CSstep");
    // 33 is the last index of 34 entries, so the selected text is also the end of the list.
    SetMember(*sstep, "m_iSensitivity", -1, 33);
    plat::DialogDriver sstepDriver(*sstep);
    sstepDriver.Open();
    EXPECT_EQ(sstepDriver.Entries(321).size(), 34u);
    EXPECT_EQ(sstepDriver.SelectedText(321), "1.e-012");
}

} // namespace
