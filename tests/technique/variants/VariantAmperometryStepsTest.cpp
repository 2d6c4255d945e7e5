// The amperometric, modulation and step families of the per-series dialogs: their bounds, one
// table per family, and what their rows add to the pattern: the real-time filter, "Open
// Circuit", the step tables whose ids change meaning between layouts, their lists and the
// electrode groups laid out with ids of their own.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/UiTest.h"
#include "technique/variants/VariantTesting.h"

#include <gtest/gtest.h>

namespace {

using ectest::GetMember;
using ectest::SetMember;

// Runs dialogs through a scripted driver and compares what a user would see and what the members
// then hold. The constexpr tables go through ExpectBounds to the shared bounds checker, while the
// later tests build a dialog with ValidVariant, seed members by name, open it through DialogDriver
// and run a script of selections, clicks and typed values. Seeding comes before the driver opens
// the dialog, because the controls take their first contents from the members. The inherited ui
// keeps the message boxes shown so far, so tests that compare Texts() across several dialogs reset
// it for each one.
class VariantAmperometrySteps : public ectest::UiTest
{
protected:
    // Passes the fixture's ui along, so the shared checker reads the boxes raised in this test.
    // Taking a span lets tables of different lengths share one helper without a size argument.
    void ExpectBounds(std::span<const ectest::DialogBoundCase> cases) { ectest::ExpectVariantBounds(cases, ui); }
};

// A row holds the class, the control's label, the typed text and the expected message, with
// nullptr for a value that OK accepts. Electrode rows carry the group box name before "::",
// because the label "Potential (V)" repeats from one electrode to the next. Messages are matched
// as text, including the three-digit exponent: CIt19 refuses 2e-6 and names its lower bound as
// 3e-006, while CIt19B and CIt20C accept even 4e-7.
constexpr ectest::DialogBoundCase kItCases[] = {
    { "CIt2200", "Init E (V)", "-3.275", nullptr },
    { "CIt2202", "Init E (V)", "3.276", "Enter a number between -3.275 and 3.275." },
    { "CIt23", "Init E (V)", "3.276", nullptr },
    { "CIt23", "Electrode 4::Potential (V)", "2.5", "Enter a number between -2 and 2." },
    { "CIt23", "E2-8 (V)", "2.5", "Enter a number between -2 and 2." },
    { "CIt23A", "Electrode 8::Potential (V)", "10", nullptr },
    { "CIt30", "Charge-Discharge E (V)", "5.1", "Enter a number between -5 and 5." },
    { "CIt2602C", "Electrode 2::Potential (V)", "5.5", "Enter a number between -5 and 5." },
    { "CIt19B", "Sample Interval (sec)", "4e-7", nullptr },
    { "CIt20C", "Sample Interval (sec)", "4e-7", nullptr },
    { "CIt19", "Sample Interval (sec)", "2e-6", "Enter a number between 3e-006 and 50." },
    { "CIt30", "Sample Interval (sec)", "0.1", "Enter a number between 0.2 and 50." },
    { "CIt30", "Sample Interval (sec)", "0.2", nullptr },
    { "CIt2602A", "Sample Interval (sec)", "11", "Enter a number between 5e-005 and 10." },
    { "CIt2102", "Sampling Time (sec)", "19", "Enter a number between 20 and 1e+007." },
    { "CIt2200", "Running Time (sec)", "19", "Enter a number between 20 and 1e+007." },
    { "CIt23", "Sampling Time (sec)", "9", "Enter a number between 10 and 1e+007." },
    { "CIt19C", "Run Time (sec)", "10000000", nullptr },
    { "CIt20B", "Run Time (sec)", "500001", "Enter a number between 0.001 and 500000." },
    { "CIt17", "Quiet Time (sec)", "-0.1", "Enter a number between 0 and 100000." },
    { "CIT21C", "1st Filter Points", "49", nullptr },
    { "CIT21C", "1st Filter Points", "2", "Enter an integer between 3 and 49." },
    { "CIT56C", "2nd Filter Points", "50", "Enter an integer between 3 and 49." },
};

// The lower bound of a duration depends on the pulse as well as the class: CTpa19 accepts 0 for
// Potential 1 but needs at least 0.01 for Potential 3. The upper bound varies too, so 20.5 is
// refused by CTpa26, whose limit is 20, while CTpa24 accepts 32. A row moved to another class
// therefore needs its bounds looked up again.
constexpr ectest::DialogBoundCase kTpaCases[] = {
    { "CTpa19", "Potential 1::Duration (s)", "0", nullptr },
    { "CTpa24", "Potential 2::Duration (s)", "32", nullptr },
    { "CTpa19", "Potential 3::Duration (s)", "0.009", "Enter a number between 0.01 and 32." },
    { "CTpa26", "Potential 2::Duration (s)", "20.5", "Enter a number between 0 and 20." },
    { "CTpa28", "Potential 1::Duration (s)", "32.5", "Enter a number between 0 and 32." },
    { "CTpa22B", "Number of Cycles", "9", "Enter an integer between 10 and 100000." },
    { "CTpa23", "Number of Cycles", "100000", nullptr },
    { "CTpa21", "Running Time (sec)", "9.9", "Enter a number between 10 and 100000." },
    { "CTpa26C", "Running Time (sec)", "10", nullptr },
    { "CTpa19", "Incr E (V)", "0.02", nullptr },
    { "CTpa26A", "Incr E (V)", "0.021", "Enter a number between 0 and 0.02." },
    { "CTpa22", "Potential 1::E (V)", "3.275", nullptr },
    { "CTpa22", "Final E (V)", "3.276", "Enter a number between -3.275 and 3.275." },
    { "CTpa23", "Potential 2::E (V)", "3.276", nullptr },
    { "CTpa23A", "Potential 3::E (V)", "-3.277", "Enter a number between -3.276 and 3.276." },
    { "CTpa23", "Electrode 3::Potential (V)", "2.1", "Enter a number between -2 and 2." },
    { "CTpa23A", "E2-8 (V)", "10", nullptr },
    { "CTpa28", "Electrode 4::Potential (V)", "2.5", "Enter a number between -2 and 2." },
};

// The scan and hold times have different lower bounds, 0.15 and 0.05, with the same upper bound of
// 1. "Hold Time (s)" occurs in both Step 1 and Step 4, so those rows need the box name to reach
// the intended control. The cycle count is tested on both sides of its upper bound: 65535 passes
// and 65536 is refused.
constexpr ectest::DialogBoundCase kIpadCases[] = {
    { "CIpad", "No. of Cycles", "4", "Enter an integer between 5 and 65535." },
    { "CIpad", "No. of Cycles", "65535", nullptr },
    { "CIpad", "No. of Cycles", "65536", "Enter an integer between 5 and 65535." },
    { "CIpad", "Red E (V)", "-3.276", nullptr },
    { "CIpad", "Peak E (V)", "3.277", "Enter a number between -3.276 and 3.276." },
    { "CIpad", "Step 3: Reverse Scan::Scan Time (s)", "0.1", "Enter a number between 0.15 and 1." },
    { "CIpad", "Step 2: Forward Scan::Scan Time (s)", "0.15", nullptr },
    { "CIpad", "Oxd Time (s)", "0.04", "Enter a number between 0.05 and 1." },
    { "CIpad", "Step 4: Hold::Hold Time (s)", "0.05", nullptr },
    { "CIpad", "Step 1: Start::Hold Time (s)", "1.01", "Enter a number between 0.05 and 1." },
};

// An increment of 0 is refused here, as the range starts at 0.001, whereas the triple-pulse
// classes start theirs at 0. The label is "Number of cycles" with a small c, unlike "Number of
// Cycles" in the triple-pulse table and "No. of Cycles" for CIpad, so labels can't be copied
// between tables unchecked.
constexpr ectest::DialogBoundCase kHmvCases[] = {
    { "CHmv19", "Incr E (V)", "0", "Enter a number between 0.001 and 0.02." },
    { "CHmv22B", "Incr E (V)", "0.02", nullptr },
    { "CHmv20", "Modul Frequency (Hz)", "6", "Enter an integer between 1 and 5." },
    { "CHmv19", "Modul Frequency (Hz)", "5", nullptr },
    { "CHmv22B", "Number of cycles", "11", "Enter an integer between 1 and 10." },
    { "CHmv20", "Rotation Rate (rpm)", "10000", nullptr },
    { "CHmv20", "Rotation Rate (rpm)", "10001", "Enter a number between 0 and 10000." },
    { "CHmv19", "Modul Amplitude (rpm)", "3601", "Enter a number between 0 and 3600." },
};

// Sweep Segments ends at 2 in this family, so 2 passes and 3 is refused. The electrode potentials
// reach 10 V: CFtacv28 accepts exactly 10 for electrode 4, and CFtacv23B refuses 10.5 in the row
// that serves electrodes 2 to 8.
constexpr ectest::DialogBoundCase kFtacvCases[] = {
    { "CFtacv23B", "Sweep Segments", "2", nullptr },
    { "CFtacv28", "Sweep Segments", "3", "Enter an integer between 1 and 2." },
    { "CFtacv23B", "Amplitude (V)", "0", "Enter a number between 0.001 and 0.5." },
    { "CFtacv28", "Frequency (Hz)", "0.05", "Enter a number between 0.1 and 50." },
    { "CFtacv23B", "Frequency (Hz)", "50", nullptr },
    { "CFtacv28", "Electrode 4::Potential (V)", "10", nullptr },
    { "CFtacv23B", "E2-8 (V)", "10.5", "Enter a number between -10 and 10." },
};

// Whether a step may last 0 s depends on the class and on the step. CMps and CStep19C need at
// least 0.001 for step 1, and CStep23 and CStep23A accept 0 there. CStep30 needs at least 1 for
// step 2, so 0.5 is refused, yet takes 0 for step 3. The sampling interval also changes its label,
// from "Smpl Intv (s)" to "Step S.I. (s)" in CStep23.
constexpr ectest::DialogBoundCase kStepCases[] = {
    { "CStep22B", "No. of Cycles", "0", "Enter an integer between 1 and 10000." },
    { "CStep28", "Number of Cycles", "10000", nullptr },
    { "CMps", "No. of Cycles", "10001", "Enter an integer between 1 and 10000." },
    { "CMps", "Step 1::Step Time (s)", "0", "Enter a number between 0.001 and 10000." },
    { "CStep19C", "Step 1::Step Time (s)", "0", "Enter a number between 0.001 and 10000." },
    { "CStep23", "Step 1::Step Time (s)", "0", nullptr },
    { "CStep23A", "Step 1::Step Time (s)", "0", nullptr },
    { "CStep30", "Step 2::Step Time (s)", "0.5", "Enter a number between 1 and 10000." },
    { "CStep30", "Step 3::Step Time (s)", "0", nullptr },
    { "CStep26A", "Step 12::Step Time (s)", "10001", "Enter a number between 0 and 10000." },
    { "CStep20A", "Step 6::Step Time (s)", "10000", nullptr },
    { "CStep19C", "Smpl Intv (s)", "0.00001", nullptr },
    { "CStep19B", "Smpl Intv (s)", "0.00001", "Enter a number between 0.0001 and 1." },
    { "CStep23", "Step S.I. (s)", "0.001", "Enter a number between 0.002 and 1." },
    { "CStep30", "Smpl Intv (s)", "500", nullptr },
    { "CStep30", "Smpl Intv (s)", "1000", "Enter a number between 0.2 and 500." },
    { "CStep26A", "Step 7::Step E (V)", "2.5", "Enter a number between -2.4 and 2.4." },
    { "CStep26C", "Step 12::Step E (V)", "5", nullptr },
    { "CStep26C", "Init E (V)", "5.1", "Enter a number between -5 and 5." },
    { "CStep23", "Step 3::Step E (V)", "3.276", nullptr },
    { "CStep23", "Electrode 5::Potential (V)", "2.5", "Enter a number between -2 and 2." },
    { "CStep23", "E2-8 (V)", "2.5", "Enter a number between -2 and 2." },
    { "CStep20A", "Electrode 2::Potential (V)", "10", nullptr },
    { "CStep19C", "Quiet Time (s)", "-1", "Enter a number between 0 and 100000." },
};

// "#134" addresses a control by its id instead of its label. Box names must match the dialog's own
// spelling, which is why "Sequence 7 Sweep" has no colon while its neighbours do. Scan rates show
// how far two related classes can differ: CSsf23 accepts 0.5 and refuses 0.6, while CSsf23A
// refuses 11 with an upper bound of 10.
constexpr ectest::DialogBoundCase kSsfCases[] = {
    { "CSsf26C", "Sequence 12: Step::Step Time (s)", "10001", "Enter a number between 0 and 10000." },
    { "CSsf28", "Sequence 2: Step::Step Time (s)", "0", nullptr },
    { "CSsf20A", "Sequence 1: Sweep::Scan Rate (V/s)", "0.00005", "Enter a number between 0.0001 and 10." },
    { "CSsf23", "Sequence 5: Sweep::Scan Rate (V/s)", "0.5", nullptr },
    { "CSsf23", "Sequence 5: Sweep::Scan Rate (V/s)", "0.6", "Enter a number between 0.0001 and 0.5." },
    { "CSsf23A", "Sequence 11: Sweep::Scan Rate (V/s)", "11", "Enter a number between 0.0001 and 10." },
    { "CSsf28", "Sweep S.I. (V)", "0.05", nullptr },
    { "CSsf26C", "Sweep S.I. (V)", "0.0005", "Enter a number between 0.001 and 0.05." },
    { "CSsf23", "Step S.I. (s)", "0.001", "Enter a number between 0.002 and 1." },
    { "CSsf26C", "Step S.I. (s)", "0.0001", nullptr },
    { "CSsf23A", "Sequence 7 Sweep::Init E (V)", "10", nullptr },
    { "CSsf28", "#134", "3.3", "Enter a number between -3.276 and 3.276." },
    { "CSsf20A", "#134", "10", nullptr },
    { "CSsf26C", "Sequence 9: Sweep::Final E (V)", "5.1", "Enter a number between -5 and 5." },
    { "CSsf23", "Sequence 4: Step::Step E (V)", "3.276", nullptr },
    { "CSsf23", "Electrode 8::Potential (V)", "2.5", "Enter a number between -2 and 2." },
};

// Each family has a test of its own, so a failure in one table leaves the others running and the
// test name tells which family broke.
TEST_F(VariantAmperometrySteps, AmperometricIt)
{
    ExpectBounds(kItCases);
}

TEST_F(VariantAmperometrySteps, TriplePulse)
{
    ExpectBounds(kTpaCases);
}

TEST_F(VariantAmperometrySteps, IntegratedPulsedDetection)
{
    ExpectBounds(kIpadCases);
}

TEST_F(VariantAmperometrySteps, HydrodynamicModulation)
{
    ExpectBounds(kHmvCases);
}

TEST_F(VariantAmperometrySteps, FourierTransformAc)
{
    ExpectBounds(kFtacvCases);
}

TEST_F(VariantAmperometrySteps, MultiPotentialSteps)
{
    ExpectBounds(kStepCases);
}

TEST_F(VariantAmperometrySteps, SweepStepFunctions)
{
    ExpectBounds(kSsfCases);
}

// Of several bad values the first in the class's exchange order is reported: CHmv20 exchanges
// the modulation frequency before the increment, its siblings after it.
TEST_F(VariantAmperometrySteps, ExchangeOrderDecidesTheValueReported)
{
    // Both typed zeros are out of range, since the increment starts at 0.001 and the frequency at
    // 1. The script types the increment first for all three classes, so the different result for
    // CHmv20 can't come from the order of typing.
    for (const char* name : { "CHmv19", "CHmv20", "CHmv22B" }) {
        SCOPED_TRACE(name);
        ui.Reset();
        auto d = ectest::ValidVariant(name);
        plat::DialogDriver driver(*d);
        // Run succeeding means the script's steps could be carried out, not that OK was accepted.
        // The refusal shows in the dialog still being open on the next line.
        ASSERT_TRUE(driver.Run("set Incr E (V)=0; set Modul Frequency (Hz)=0; ok")) << driver.Error();
        EXPECT_TRUE(driver.IsOpen());
        const bool frequency = std::string(name) == "CHmv20";
        // Comparing the whole list also proves that checking stops at the first bad value: a
        // second box for the other zero would fail the test.
        EXPECT_EQ(Texts(),
                  std::vector<std::string>{ frequency ? "Enter an integer between 1 and 5."
                                                      : "Enter a number between 0.001 and 0.02." });
        // The refused control receives the focus: 157 is the modulation frequency and 153 the
        // increment.
        EXPECT_EQ(d->FocusId(), frequency ? 157 : 153);
    }
}

// The cutoff counts for "Blackman" and "Hamming" only. A type chosen while an entry is refused
// shows the refusal and leaves the cutoff as it was, enabled or not.
TEST_F(VariantAmperometrySteps, FilterTypeEnablesItsCutoff)
{
    struct Case
    {
        const char* dialog;
        // Seeded into the type members before opening. The rows show that 2 and 3 leave a cutoff
        // enabled, while -1 and 1 leave it disabled.
        int type1, type2; ///< at opening
        const char* script;
        // Expected enabled state of controls 1641 and 1642 once the script has run.
        bool cutoff1, cutoff2;
        const char* box; ///< nullptr: none
    };
    // The first two rows have an empty script and so test the state at opening: types 3 and 1
    // enable the first cutoff and not the second. In the refused rows the bad entry is in another
    // field than the type. With Run Time at 0, choosing Blackman leaves the first cutoff disabled;
    // with 50 filter points, choosing None leaves the second one enabled.
    const Case cases[] = {
        { "CIT21C", -1, -1, "", false, false, nullptr },
        { "CIT56C", 3, 1, "", true, false, nullptr },
        { "CIT21C", -1, -1, "select #1637=Blackman", true, false, nullptr },
        { "CIT56C", 2, -1, "select #1637=Moving Avg", false, false, nullptr },
        { "CIT21C", 3, 0, "select #1637=None; select #1638=Hamming", false, true, nullptr },
        { "CIT21C",
          -1,
          -1,
          "set Run Time (sec)=0; select #1637=Blackman",
          false,
          false,
          "Enter a number between 0.001 and 500000." },
        { "CIT56C",
          2,
          2,
          "set 2nd Filter Points=50; select #1638=None",
          true,
          true,
          "Enter an integer between 3 and 49." },
        // The cutoffs' bounds, typed once enabled: 10000 passes, 0.00009 is refused on OK.
        { "CIT56C",
          -1,
          -1,
          "select #1637=Hamming; set #1641=10000; select #1638=Blackman; set #1642=0.00009; ok",
          true,
          true,
          "Enter a number between 0.0001 and 10000." },
    };
    for (const Case& c : cases) {
        // The script is part of the trace because several rows use the same dialog and its name
        // alone wouldn't identify the failing one.
        SCOPED_TRACE(std::string(c.dialog) + ": " + c.script);
        ui.Reset();
        auto d = ectest::ValidVariant(c.dialog);
        // Index -1 addresses a member that isn't an array; array members such as m_bElectrodeOn
        // take an element index from 0 instead.
        SetMember(*d, "m_iFilter1Type", -1, c.type1);
        SetMember(*d, "m_iFilter2Type", -1, c.type2);
        plat::DialogDriver driver(*d);
        ASSERT_TRUE(driver.Run(c.script)) << driver.Error();
        EXPECT_EQ(driver.Enabled(1641), c.cutoff1);
        EXPECT_EQ(driver.Enabled(1642), c.cutoff2);
        // The number of points stays editable whatever type is chosen, so the enabling rule must
        // touch nothing but the cutoff.
        EXPECT_TRUE(driver.Enabled("1st Filter Points"));
        EXPECT_EQ(Texts(), c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
    }

    // A disabled cutoff is exchanged but not checked: with the cutoffs of a new record (0) and no
    // windowed filter the dialog still closes, and choosing one enables the cutoff, whose value
    // is then checked on OK.
    ui.Reset();
    auto d = ectest::ValidVariant("CIT21C");
    SetMember(*d, "m_fFilter1Cutoff", -1, 0);
    SetMember(*d, "m_fFilter2Cutoff", -1, 0);
    // A recognisable value within the bounds, read back at the end to show that choosing a filter
    // and a refused OK leave other fields intact.
    SetMember(*d, "m_fRunTime", -1, 50);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_FALSE(driver.Enabled(1641));
    ASSERT_TRUE(driver.Run("select #1637=Blackman")) << driver.Error();
    EXPECT_TRUE(driver.Enabled(1641));
    // The cutoff is still 0, below its lower bound of 0.0001, but choosing the type raises no box
    // for it. The refusal comes with the OK that follows.
    EXPECT_TRUE(Texts().empty());
    // Ok returns 0 when the dialog refuses to close.
    EXPECT_EQ(driver.Ok(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Enter a number between 0.0001 and 10000." });
    EXPECT_EQ(d->FocusId(), 1641);
    ASSERT_TRUE(driver.Run("set #1641=30")) << driver.Error();
    EXPECT_NE(driver.Ok(), 0);
    // The ui hasn't been reset since the refusal, so a count of one means the second OK added no
    // further box.
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*d, "m_fFilter1Cutoff")), 30.0f);
    // The second cutoff stays disabled, so its 0 is stored although it lies below the bound that
    // an enabled cutoff has to meet.
    EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*d, "m_fFilter2Cutoff")), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*d, "m_fRunTime")), 50.0f);
}

// "Open Circuit" disables the first pulse's potential; in CTpa21 the box 450 is the external
// trigger and ties nothing.
TEST_F(VariantAmperometrySteps, OpenCircuitDisablesTheFirstPotential)
{
    for (const char* name : { "CTpa19", "CTpa24", "CTpa22B", "CTpa21" }) {
        SCOPED_TRACE(name);
        const bool openCircuit = std::string(name) != "CTpa21";
        auto d = ectest::ValidVariant(name);
        // Starts with box 450 ticked, so the first click clears it and the second ticks it again.
        // For CTpa19 the potential goes from disabled to enabled and back, while in CTpa21 it is
        // enabled at all three checks.
        SetMember(*d, openCircuit ? "m_bOpenCircuit" : "m_bExternalTrigger", -1, 1);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.Enabled("Potential 1::E (V)"), !openCircuit);
        ASSERT_TRUE(driver.Click(450));
        EXPECT_TRUE(driver.Enabled("Potential 1::E (V)"));
        ASSERT_TRUE(driver.Click(450));
        EXPECT_EQ(driver.Enabled("Potential 1::E (V)"), !openCircuit);
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        // Two clicks bring the box back to ticked, so the member must read 1 again after OK.
        EXPECT_EQ(GetMember(*d, openCircuit ? "m_bOpenCircuit" : "m_bExternalTrigger"), 1);
    }
}

// One element of the step table sits on different ids in the three layouts: shown there, and
// read back from there.
TEST_F(VariantAmperometrySteps, StepTablesBindTheirElementsByLayout)
{
    struct Case
    {
        const char* dialog;
        const char* member;
        // Counts from 0, so m_fStepE[6] is "Step 7". In the sweep-step classes, sweeps and steps
        // alternate: sweep index 3 is sequence 2*3+1 = 7, and step index 5 is sequence 2*5+2 = 12.
        int index;
        int id;
        const char* shown; ///< "box::label"
    };
    // Pairs of rows share an id with different meanings: 1094 holds the potential of step 7 in
    // CStep19B but the time of step 11 in CStep23A. Code that picks a step control by id must
    // therefore know the layout of its class.
    const Case cases[] = {
        { "CStep19B", "m_fStepE", 6, 1094, "Step 7::Step E (V)" },
        { "CStep23A", "m_fStepTime", 10, 1094, "Step 11::Step Time (s)" },
        { "CStep28", "m_fStepE", 11, 1096, "Step 12::Step E (V)" },
        { "CStep26C", "m_fStepTime", 6, 1096, "Step 7::Step Time (s)" },
        { "CStep22B", "m_fStepE", 7, 1097, "Step 8::Step E (V)" },
        { "CStep23A", "m_fStepTime", 11, 1097, "Step 12::Step Time (s)" },
        { "CMps24", "m_fStepTime", 5, 1093, "Step 6::Step Time (s)" },
        { "CSsf23A", "m_fSweepInitE", 3, 1082, "Sequence 7 Sweep::Init E (V)" },
        { "CSsf26C", "m_fStepTime", 5, 1093, "Sequence 12: Step::Step Time (s)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.member + "[" + std::to_string(c.index) + "]");
        auto d = ectest::ValidVariant(c.dialog);
        // The seeded 0.3 and the typed 0.5 differ on purpose: the first proves that the member is
        // shown on this id, the second that the same id is read back into the same element.
        SetMember(*d, c.member, c.index, 0.3);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.Text(c.id), "0.3");
        // The label and the id must lead to the same control, which ties the visible caption to
        // the binding and catches a table whose captions and ids have drifted apart.
        EXPECT_EQ(driver.Resolve(c.shown), d->IndexOf(c.id));
        ASSERT_TRUE(driver.Set(c.id, "0.5"));
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*d, c.member, c.index)), 0.5f);
    }
    // CMps has no element 6 of m_fStepE, so looking up a seventh step potential gives -1.
    EXPECT_EQ(ectest::ValidVariant("CMps")->Model().IndexOf("m_fStepE", 6), -1);
}

TEST_F(VariantAmperometrySteps, ListsFollowTheSelector)
{
    // A row gives the dialog, the list's id, the selector value, the number of entries, the first
    // entry, then an index and the entry expected there. For list 1629 of CFtacv28, four entries
    // from "8192" put "65536" at index 3, which fits doubling. Zero entries with nullptr stand for
    // a list the selector leaves empty, as 0 does in CHmv20.
    const ectest::VariantListCase cases[] = {
        { "CIt19C", 321, -1, 12, "1.e-001", 11, "1.e-012" },  { "CIt19C", 321, 2, 12, "2.e-001", 1, "1.e-002" },
        { "CIT21C", 321, 0, 10, "1.e-003", 9, "1.e-012" },    { "CIT56C", 510, 0, 10, "1.e-003", 9, "1.e-012" },
        { "CIt20C", 510, 2, 12, "2.e-001", 1, "1.e-002" },    { "CIt20C", 510, 3, 0, nullptr, 0, nullptr },
        { "CIt20", 510, -1, 7, "1.e-001", 6, "1.e-007" },     { "CIt20A", 510, -1, 28, "1.e-001", 27, "1.e-010" },
        { "CIt24", 321, -1, 10, "2.e-001", 1, "1.e-002" },    { "CIt24A", 321, -1, 34, "2.e-001", 2, "4.e-002" },
        { "CIt30", 321, -1, 9, "2.5e-0", 8, "1.0e-8" },       { "CTpa19", 321, -1, 34, "1.e-001", 33, "1.e-012" },
        { "CTpa19", 321, 1, 34, "2.e-001", 33, "1.e-012" },   { "CIpad", 377, -1, 3, "1", 2, "3" },
        { "CHmv20", 321, -1, 12, "1.e-001", 11, "1.e-012" },  { "CHmv20", 321, 2, 34, "1.e-001", 2, "2.e-002" },
        { "CHmv20", 321, 0, 0, nullptr, 0, nullptr },         { "CHmv19", 321, 1, 34, "2.e-001", 2, "4.e-002" },
        { "CFtacv23B", 1630, -1, 7, "4", 6, "256" },          { "CFtacv28", 1629, -1, 4, "8192", 3, "65536" },
        { "CMps", 321, 1, 12, "1.e-001", 11, "1.e-012" },     { "CMps", 321, 2, 0, nullptr, 0, nullptr },
        { "CStep19B", 321, 1, 34, "2.e-001", 2, "4.e-002" },  { "CStep19C", 321, 3, 0, nullptr, 0, nullptr },
        { "CStep30", 321, -1, 9, "2.5e-0", 8, "1.0e-8" },     { "CStep20A", 510, -1, 28, "1.e-001", 27, "1.e-010" },
        { "CSsf20A", 321, -1, 34, "1.e-001", 33, "1.e-012" },
    };
    ectest::ExpectVariantLists(cases);
}

// The all-electrodes handlers of the direct classes put a typed quiet time back, those of the
// read-first classes keep it; each family words and numbers the group its own way.
TEST_F(VariantAmperometrySteps, ElectrodeGroupsOfTheFamilies)
{
    struct Case
    {
        const char* direct;
        const char* readFirst;
        // The label is worded "(sec)" or "(S)" depending on the family, so the script has to take
        // it from the row.
        const char* quietTime;
        // Works a control of the row that serves electrodes 2 to 8, which triggers the handler
        // under test.
        const char* action;
    };
    const Case cases[] = {
        { "CIt23", "CIt23A", "Quiet Time (sec)", "select #517=1.e-008" },
        { "CTpa23", "CTpa23A", "Quiet Time (sec)", "click #538" },
        { "CStep23", "CStep23A", "Quiet Time (S)", "click #1206" },
        { "CSsf23", "CSsf23A", "Quiet Time (S)", "select #517=1.e-008" },
    };
    for (const Case& c : cases) {
        for (const char* name : { c.direct, c.readFirst }) {
            SCOPED_TRACE(name);
            auto d = ectest::ValidVariant(name);
            SetMember(*d, "m_fQuietTime", -1, 2);
            plat::DialogDriver driver(*d);
            driver.Open();
            // Every opening starts the row at "1.e-006" and 0 V.
            EXPECT_EQ(driver.SelectedText(517), "1.e-006");
            EXPECT_EQ(driver.Text("E2-8 (V)"), "0");
            // The member holds 2 while the edit shows 7 when the handler runs. A direct class
            // redisplays its members without reading the edit first, so 2 returns; a read-first
            // class stores the 7 before it redisplays.
            ASSERT_TRUE(driver.Run(std::string("set ") + c.quietTime + "=7; " + c.action)) << driver.Error();
            // Comparing pointers is enough here because name is a copy of c.direct or c.readFirst.
            // If names came from elsewhere, the text would have to be compared.
            EXPECT_EQ(driver.Text(c.quietTime), name == c.direct ? "2" : "7");
        }
    }

    // The triple-pulse group: On boxes 521, 540, 541, 530, 527, 528, 542, the row's On 538.
    auto tpa = ectest::ValidVariant("CTpa23");
    plat::DialogDriver tpaDriver(*tpa);
    ASSERT_TRUE(tpaDriver.Run("click #538")) << tpaDriver.Error();
    // These ids follow no regular step, so they are listed in electrode order, from 2 to 8, rather
    // than computed from a base.
    for (const int id : { 521, 540, 541, 530, 527, 528, 542 })
        EXPECT_EQ(tpaDriver.CheckState(id), 1) << id;
    EXPECT_EQ(tpaDriver.Resolve("Electrode 8::On"), tpa->IndexOf(542));

    // CIt23 has no Scan boxes: every potential stays enabled.
    auto it = ectest::ValidVariant("CIt23");
    // Seven elements stand for electrodes 2 to 8, so index e belongs to electrode e + 2.
    for (int e = 0; e < 7; ++e)
        SetMember(*it, "m_bElectrodeOn", e, 1);
    plat::DialogDriver itDriver(*it);
    itDriver.Open();
    EXPECT_EQ(itDriver.CheckState(531), 1);
    EXPECT_EQ(itDriver.Resolve(1199), -1);
    for (const int id : variants::kElectrodeIds.potential)
        EXPECT_TRUE(itDriver.Enabled(id));

    // "Step" of electrode 3 disables its potential only; electrodes 5 to 8 have switches only.
    for (const char* name : { "CTpa28", "CStep28" }) {
        SCOPED_TRACE(name);
        auto d = ectest::ValidVariant(name);
        plat::DialogDriver driver(*d);
        ASSERT_TRUE(driver.Run("click Electrode 3::Step")) << driver.Error();
        EXPECT_FALSE(driver.Enabled("Electrode 3::Potential (V)"));
        EXPECT_TRUE(driver.Enabled("Electrode 2::Potential (V)"));
        EXPECT_TRUE(driver.Enabled("Electrode 4::Potential (V)"));
        EXPECT_EQ(driver.Resolve("Electrode 5::Potential (V)"), -1);
        // Finding a switch in the same box shows that the -1 above means a missing potential and
        // not a misspelled box name.
        EXPECT_GE(driver.Resolve("Electrode 5::Gain 10"), 0);
    }

    // CSsf23A's "^" copies edit 534, into the potentials its "SSF" boxes disabled too.
    auto ssf = ectest::ValidVariant("CSsf23A");
    // Index 2 is electrode 4, the one whose potential is checked as disabled below.
    SetMember(*ssf, "m_bElectrodeScan", 2, 1);
    plat::DialogDriver ssfDriver(*ssf);
    ASSERT_TRUE(ssfDriver.Run("set #534=4.5; click ^")) << ssfDriver.Error();
    EXPECT_FALSE(ssfDriver.Enabled("Electrode 4::Potential (V)"));
    // The script contains no OK, so the "^" handler itself must have written the members. The loop
    // includes index 2, whose edit is disabled.
    for (int e = 0; e < 7; ++e)
        EXPECT_FLOAT_EQ(static_cast<float>(GetMember(*ssf, "m_fElectrodeE", e)), 4.5f);
    // The text of the box is its caption: this family says "SSF" where CStep28 says "Step".
    EXPECT_EQ(ssfDriver.Text("Electrode 4::SSF"), "SSF");
}

} // namespace
