// The potential-step dialogs (chronoamperometry on one and two electrodes, chronocoulometry, the
// sweep-step functions and the multi-potential steps): bounds with the system's range messages,
// the order in which two bad fields are reported, the lists, electrode 2's Step check, and the
// record's exchange with them through Setup > Parameters.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CCa20F.h"
#include "technique/CCc19C.h"
#include "technique/CParam19F.h"
#include "technique/CSsf.h"
#include "technique/CStep19E.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test its own recording UI. The dialogs reach it through the global set in SetUp, so
// TearDown must reset that global before the ui member is destroyed.
class StepDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts, as the editing operation would.
std::unique_ptr<plat::Dialog> MakeStepDialogs(const std::string& name)
{
    if (name == "CCa19F" || name == "CCa20F") {
        // The two branches have different pointer types. This compiles because CCa20F converts to
        // its base CCa19F, so d is a CCa19F pointer in both cases and only the shared fields can
        // be set through it.
        auto d = name == "CCa19F" ? std::make_unique<CCa19F>() : std::make_unique<CCa20F>();
        d->m_iSteps = 2;
        d->m_fPulseWidth = 0.25f;
        d->m_fSampleInterval = 0.001f;
        return d;
    }
    if (name == "CCc19C") {
        auto d = std::make_unique<CCc19C>();
        d->m_iSteps = 2;
        d->m_fPulseWidth = 0.25f;
        d->m_fSampleInterval = 0.001f;
        return d;
    }
    if (name == "CSsf") {
        auto d = std::make_unique<CSsf>();
        // All the scan rates need a value, because zero lies below their lower limit of 0.0001 V/s
        // and would be refused before the field under test. The step times can stay as they are,
        // since 0 is accepted there.
        for (float& v : d->m_fSweepRate)
            v = 0.1f;
        d->m_fStepInterval = 0.001f;
        d->m_fSweepInterval = 0.001f;
        return d;
    }
    auto d = std::make_unique<CStep19E>();
    d->m_iCycles = 1;
    // Only step 1 must have a time: its lower limit is 0.001 s, while steps 2 and 12 accept 0 in
    // the table below.
    d->m_fStepTime[0] = 0.2f;
    d->m_fSampleInterval = 0.002f;
    return d;
}

// Labels and messages are matched as text, so they follow the dialogs to the letter: "Sequence 7
// Sweep" has no colon, and a limit of one millionth reads 1e-006. The sample interval limit
// depends on the dialog: 0.0000004 s passes in CCa19F and CCa20F and is refused in CCc19C, which
// starts at 0.000001 s.
constexpr ectest::DialogBoundCase kBoundCasesStepDialogs[] = {
    { "CCa19F", "Number of Steps", "320", nullptr },
    { "CCa19F", "Number of Steps", "321", "Enter an integer between 1 and 320." },
    { "CCa20F", "Number of Steps", "321", "Enter an integer between 1 and 320." },
    { "CCc19C", "Number of Steps", "320", nullptr },
    { "CCc19C", "Number of Steps", "321", "Enter an integer between 1 and 320." },
    { "CCa19F", "Sample Interval (sec)", "0.0000004", nullptr },
    { "CCa20F", "Sample Interval (sec)", "0.0000004", nullptr },
    { "CCc19C", "Sample Interval (sec)", "0.0000004", "Enter a number between 1e-006 and 10." },
    { "CCc19C", "Sample Interval (sec)", "0.000001", nullptr },
    { "CCa19F", "Pulse Width (sec)", "0.00009", "Enter a number between 0.0001 and 1000." },
    { "CCa20F", "Electrode 2::Potential (V)", "10.5", "Enter a number between -10 and 10." },
    { "CCc19C", "Quiet Time (sec)", "100001", "Enter a number between 0 and 100000." },
    { "CSsf", "Sequence 3: Sweep::Scan Rate (V/s)", "60", "Enter a number between 0.0001 and 50." },
    { "CSsf", "Sequence 7 Sweep::Scan Rate (V/s)", "50", nullptr },
    { "CSsf", "Sequence 12: Step::Step Time (s)", "0", nullptr },
    { "CSsf", "Sweep S.I. (V)", "0.06", "Enter a number between 0.001 and 0.05." },
    { "CSsf", "Step S.I. (s)", "0.00009", "Enter a number between 0.0001 and 1." },
    { "CStep19E", "Step 1::Step Time (s)", "0", "Enter a number between 0.001 and 10000." },
    { "CStep19E", "Step 2::Step Time (s)", "0", nullptr },
    { "CStep19E", "Step 12::Step Time (s)", "0", nullptr },
    { "CStep19E", "No. of Cycles", "10001", "Enter an integer between 1 and 10000." },
    { "CStep19E", "Smpl Intv (s)", "0.000009", "Enter a number between 1e-005 and 1." },
};

TEST_F(StepDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesStepDialogs, MakeStepDialogs, ui);
}

TEST_F(StepDialogs, StepPotentialsAreCheckedBeforeTheTimes)
{
    // Step 3's potential and step 1's time both out of range: the potential's message.
    auto d = MakeStepDialogs("CStep19E");
    plat::DialogDriver driver(*d);
    driver.Open();
    // Step 1's time is both the earlier step and the first field typed, so only the dialog's own
    // checking order can bring step 3's potential to the front.
    ASSERT_TRUE(driver.Set("Step 1::Step Time (s)", "0"));
    ASSERT_TRUE(driver.Set("Step 3::Step E (V)", "11"));
    EXPECT_EQ(driver.Ok(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter a number between -10 and 10.");
    // The focus must land on the refused field. Resolve gives an index into Controls(), whose id
    // is then compared with the focus id.
    EXPECT_EQ(d->FocusId(), d->Controls()[static_cast<std::size_t>(driver.Resolve("Step 3::Step E (V)"))].id);
}

TEST_F(StepDialogs, ListsAndElectrodeTwosStep)
{
    CCc19C cc;
    // The list holds twelve current entries at indexes 0 to 11, followed by the charge entries: 12
    // is 1.e-6 C/V and 13 is 1.e-7 C/V.
    cc.m_iSensIndex = 13;
    plat::DialogDriver c(cc);
    c.Open();
    const auto charge = c.Entries("Sensitivity (C or A/V)");
    ASSERT_EQ(charge.size(), 16u);
    EXPECT_EQ(charge[11], "1.e-012");
    EXPECT_EQ(charge[12], "1.e-6 C/V");
    EXPECT_EQ(c.SelectedText("Sensitivity (C or A/V)"), "1.e-7 C/V");

    CCa20F ca;
    ca.m_iPolarity = 1;
    ca.m_iSensIndex2 = 7;
    ca.m_bE2Step = 1;
    plat::DialogDriver a(ca);
    a.Open();
    EXPECT_EQ(a.Entries("Initial Step Polarity"), (std::vector<std::string>{ "Negative", "Positive" }));
    EXPECT_EQ(a.SelectedText("Initial Step Polarity"), "Positive");
    // m_iSensIndex was left alone here, and the first sensitivity list then opens with nothing
    // selected, while electrode 2's list shows its index 7.
    EXPECT_EQ(a.Selection("#321"), -1);
    EXPECT_EQ(a.SelectedText("Electrode 2::Sensitivity (A/V)"), "1.e-008");
    // Electrode 2 steps with electrode 1: its own potential does not apply.
    EXPECT_FALSE(a.Enabled("Electrode 2::Potential (V)"));
    // Clearing the check gives the potential back to the user immediately and updates the member
    // before any OK.
    ASSERT_TRUE(a.Click("Electrode 2::Step"));
    EXPECT_TRUE(a.Enabled("Electrode 2::Potential (V)"));
    EXPECT_EQ(ca.m_bE2Step, 0);
}

// Needs no UI fixture, since it only reads the controls the constructor laid out and opens
// nothing.
TEST(StepDialogLayout, SequenceBlocksInProgrammeOrder)
{
    CSsf ssf;
    std::vector<std::string> captions;
    for (const plat::Control& x : ssf.Controls()) {
        // Group captions are collected in the order of Controls(), so the test pins the order of
        // the blocks as well as their wording.
        if (x.kind == plat::ControlKind::Group)
            captions.push_back(x.label);
    }
    ASSERT_EQ(captions.size(), 12u);
    EXPECT_EQ(captions[0], "Sequence 1: Sweep");
    EXPECT_EQ(captions[1], "Sequence 2: Step");
    EXPECT_EQ(captions[6], "Sequence 7 Sweep");
    EXPECT_EQ(captions[11], "Sequence 12: Step");
}

class StepRecord : public ectest::DialogScript
{ };

TEST_F(StepRecord, ChronoamperometryCarriesItsStepsAndElectrodeTwo)
{
    CParam19F p;
    p.m_iTechnique = 4;
    // The record stores the step count as a float and the dialog shows an integer. The fraction is
    // cut, not rounded: 3.7 appears as "3".
    p.m_fSegments = 3.7f;
    p.m_fInitPolarity = 1;
    p.m_fPulseWidth = 0.25f;
    p.m_fSampleInterval = 0.001f;
    scripts[941] = "set High E (V)=0.6; set Number of Steps=5; select Initial Step Polarity=Negative; "
                   "check Auxiliary Signal Recording When Sample Interval >= 0.005 s; ok";
    // The inspection sees the dialog before the script edits it, so it finds the record's 3 steps
    // and "Positive", not the script's 5 and "Negative".
    inspect[941] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Number of Steps"), "3");
        EXPECT_EQ(d.SelectedText("Initial Step Polarity"), "Positive");
    };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 941 });
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.6f);
    // One dialog field feeds two record members: the 5 typed as the number of steps arrives in
    // both m_fSegments and m_fCycles.
    EXPECT_EQ(p.m_fSegments, 5.f);
    EXPECT_EQ(p.m_fCycles, 5.f);
    EXPECT_EQ(p.m_bAuxRecording, 1);

    CParam19F two;
    two.m_iTechnique = 4;
    two.m_bSecondElectrode = 1;
    two.m_fPulseWidth = 0.25f;
    two.m_afStepE[1] = 0.3f;
    scripts[940] = "check Electrode 2::On; check Electrode 2::Step; select Electrode 2::Sensitivity (A/V)=1.e-008; ok";
    inspect[940] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Electrode 2::Potential (V)"), "0.3"); };
    EXPECT_EQ(two.EditParameters(), 1);
    // The first record's dialog is still in the opened list, so the second one is found at the
    // back.
    EXPECT_EQ(opened.back(), 940);
    EXPECT_EQ(two.m_bE2On, 1);
    // Electrode 2's Step check has no member of its own in the record; it shares m_bE2Scan with
    // the Scan check of other techniques.
    EXPECT_EQ(two.m_bE2Scan, 1);
    EXPECT_EQ(two.m_iSensIndex2, 7);
}

TEST_F(StepRecord, ChronocoulometryTakesAChargeRange)
{
    CParam19F p;
    p.m_iTechnique = 5;
    p.m_fPulseWidth = 0.25f;
    p.m_fSampleInterval = 0.001f;
    scripts[633] = "set Final E (V)=0.5; select Sensitivity (C or A/V)=1.e-7 C/V; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_iSensIndex, 13);
    // The chosen entry updates both forms of the sensitivity: the list index 13 and the value
    // 1e-7.
    EXPECT_FLOAT_EQ(p.m_fSens, 1e-7f);
    EXPECT_FLOAT_EQ(p.m_fFinalE, 0.5f);
    // The window follows Init E and Final E.
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_EQ(p.m_fCycles, p.m_fSegments);
}

TEST_F(StepRecord, SequencesGoIntoTheStepTables)
{
    CParam19F ssf;
    ssf.m_iTechnique = 27;
    for (float& v : ssf.m_afSweepRate)
        v = 0.1f;
    // For this technique m_fRunTime carries the step sampling interval and m_fSampleInterval the
    // sweep one. The script sets them to 0.005 and 0.002, and different values would show up a
    // swap.
    ssf.m_fRunTime = 0.002f;
    ssf.m_fSampleInterval = 0.001f;
    scripts[343] = "set Sequence 3: Sweep::Final E (V)=0.4; set Sequence 4: Step::Step Time (s)=2; "
                   "set Step S.I. (s)=0.005; set Sweep S.I. (V)=0.002; ok";
    EXPECT_EQ(ssf.EditParameters(), 1);
    // Sweeps and steps alternate, so sequence 3 is the second sweep and sequence 4 the second
    // step; both use index 1. A sweep's final potential sits in m_afStepTime2, despite that name.
    EXPECT_FLOAT_EQ(ssf.m_afStepTime2[1], 0.4f);
    EXPECT_FLOAT_EQ(ssf.m_afStepTime[1], 2.f);
    EXPECT_FLOAT_EQ(ssf.m_fRunTime, 0.005f);
    EXPECT_FLOAT_EQ(ssf.m_fSampleInterval, 0.002f);

    CParam19F step;
    step.m_iTechnique = 29;
    step.m_afStepTime[0] = 0.2f;
    step.m_fSampleInterval = 0.002f;
    step.m_fCycles = 2;
    scripts[905] = "set Step 8::Step E (V)=-0.3; set Step 8::Step Time (s)=0.5; set No. of Cycles=4; ok";
    EXPECT_EQ(step.EditParameters(), 1);
    // The twelve steps are split over two sets of tables. Step 8 lands at index 1 of the second
    // set, which therefore begins at step 7.
    EXPECT_FLOAT_EQ(step.m_afStepE2[1], -0.3f);
    EXPECT_FLOAT_EQ(step.m_afStepTime2[1], 0.5f);
    EXPECT_EQ(step.m_fCycles, 4.f);
}

} // namespace
