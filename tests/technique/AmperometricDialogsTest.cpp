// The amperometric detection dialogs (i-t, DPA, TPA, DDPA, IPAD and the sampling scheme): bounds
// with the system's range messages, the open-circuit and pulse rules, the lists, and the record's
// exchange with them through Setup > Parameters.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CDdpa19C.h"
#include "technique/CDpa22C.h"
#include "technique/CIpad19C.h"
#include "technique/CIt20F.h"
#include "technique/CParam19F.h"
#include "technique/CSmpl.h"
#include "technique/CTpa2202B.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the amperometric dialogs first on their own and then through the record. The
// AmperometricDialogs tests fill a dialog by name and drive it directly, for the bounds, the
// enabling rules and the lists. The AmperometricRecord tests set up a CParam19F, register a script
// and often an inspection under the dialog's number, and call EditParameters, which opens the
// dialog and on OK writes its values back. Much of what they hold down is the mapping between
// dialog fields and the record's members, where a field may land in an array slot or in two
// members.
class AmperometricDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts, as the editing operation would.
std::unique_ptr<plat::Dialog> MakeAmperometricDialogs(const std::string& name)
{
    if (name == "CIt19F" || name == "CIt20F") {
        // The two arms must meet in one pointer type, so only members known to that type can be
        // set through d. The same holds for the two pairs below.
        auto d = name == "CIt19F" ? std::make_unique<CIt19F>() : std::make_unique<CIt20F>();
        d->m_fRunTime = 10;
        d->m_fSampleInterval = 0.1f;
        return d;
    }
    if (name == "CDpa19C" || name == "CDpa22C") {
        auto d = name == "CDpa19C" ? std::make_unique<CDpa19C>() : std::make_unique<CDpa22C>();
        // 10 is the lowest count this dialog accepts, and a pulse time of 0.1 lies within its 0.01
        // to 32.
        d->m_iCycles = 10;
        d->m_fPulseT1 = d->m_fPulseT2 = 0.1f;
        return d;
    }
    if (name == "CTpa19C" || name == "CTpa2202B") {
        auto d = name == "CTpa19C" ? std::make_unique<CTpa19C>() : std::make_unique<CTpa2202B>();
        d->m_iCycles = 10;
        // Only the third duration needs a value: the first two accept 0, while this one starts at
        // 0.01.
        d->m_fDuration3 = 0.1f;
        return d;
    }
    if (name == "CDdpa19C") {
        auto d = std::make_unique<CDdpa19C>();
        d->m_iCycles = 10;
        d->m_fPulseT1 = d->m_fPulseT2 = d->m_fPulseT3 = d->m_fPulseT4 = 0.1f;
        return d;
    }
    if (name == "CIpad19C") {
        auto d = std::make_unique<CIpad19C>();
        d->m_iCycles = 5;
        for (float& t : d->m_fStepTime)
            t = 0.2f;
        return d;
    }
    // Any name not matched above builds the sampling dialog, so a misspelt name is not reported
    // here.
    auto d = std::make_unique<CSmpl>();
    d->m_iPoints = 4096;
    d->m_fSampleInterval = 1e-5f;
    d->m_fFrequency = 1000;
    d->m_fAmplitude = 0.01f;
    return d;
}

// A label of the form group::field picks one of several fields with the same caption, as with the
// Duration of Potential 1, 2 and 3. The limits in the messages are in the system's short form, so
// 0.0000004 appears as 4e-007 and 10000000 as 1e+007. Where a limit itself is typed, as with 10
// cycles or 65535 cycles, the row expects it to be accepted.
constexpr ectest::DialogBoundCase kBoundCasesAmperometricDialogs[] = {
    { "CIt19F", "Sample Interval (sec)", "0.0000004", nullptr },
    { "CIt19F", "Sample Interval (sec)", "0.0000003", "Enter a number between 4e-007 and 50." },
    { "CIt19F", "Run Time (sec)", "10000000", nullptr },
    { "CIt19F", "Run Time (sec)", "0.0009", "Enter a number between 0.001 and 1e+007." },
    { "CIt20F", "Electrode 2::Potential (V)", "10.5", "Enter a number between -10 and 10." },
    { "CDpa19C", "Number of Cycles", "9", "Enter an integer between 10 and 100000." },
    { "CDpa19C", "Number of Cycles", "10", nullptr },
    { "CDpa19C", "Cleaning Time (sec)", "0", nullptr },
    { "CDpa19C", "Initial E (V)", "-10.5", "Enter a number between -10 and 10." },
    { "CDpa19C", "Pulse T1 (sec)", "0.009", "Enter a number between 0.01 and 32." },
    { "CDpa22C", "Number of Cycles", "100001", "Enter an integer between 10 and 100000." },
    { "CDdpa19C", "Number of Cycles", "9", "Enter an integer between 10 and 100000." },
    { "CDdpa19C", "Pulse T4 (sec)", "32.1", "Enter a number between 0.01 and 32." },
    { "CTpa19C", "Number of Cycles", "9", "Enter an integer between 10 and 100000." },
    { "CTpa19C", "Potential 1::Duration (s)", "0", nullptr },
    { "CTpa19C", "Potential 2::Duration (s)", "0", nullptr },
    { "CTpa19C", "Potential 3::Duration (s)", "0", "Enter a number between 0.01 and 32." },
    { "CTpa19C", "Incr E (V)", "0.021", "Enter a number between 0 and 0.02." },
    { "CTpa2202B", "Potential 3::E (V)", "-10", nullptr },
    { "CIpad19C", "No. of Cycles", "4", "Enter an integer between 5 and 65535." },
    { "CIpad19C", "No. of Cycles", "65535", nullptr },
    { "CIpad19C", "Start E (V)", "3.276", nullptr },
    { "CIpad19C", "Red E (V)", "-3.277", "Enter a number between -3.276 and 3.276." },
    { "CIpad19C", "Step 2: Forward Scan::Scan Time (s)", "0.14", "Enter a number between 0.15 and 1." },
    { "CIpad19C", "Oxd Time (s)", "0.05", nullptr },
    { "CSmpl", "Number of Points", "15", "Enter an integer between 16 and 65535." },
    { "CSmpl", "Signal Frequency (Hz)", "2000000", nullptr },
    { "CSmpl", "Amplitude (V)", "0.00009", "Enter a number between 0.0001 and 1." },
    // The dialog takes intervals the sample clock cannot count; the run refuses them.
    { "CSmpl", "Sample Interval (sec)", "1", nullptr },
    { "CSmpl", "Sample Interval (sec)", "1.1", "Enter a number between 1e-006 and 1." },
};

TEST_F(AmperometricDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesAmperometricDialogs, MakeAmperometricDialogs, ui);
}

TEST_F(AmperometricDialogs, OpenCircuitAndPulseChecksDisableTheirPotential)
{
    struct Case
    {
        const char* dialog;
        const char* check;
        const char* edit;
    };
    const Case cases[] = {
        { "CDpa19C", "Open Circuit during Cleaning", "Cleaning E (V)" },
        { "CDpa22C", "Open Circuit during Cleaning", "Cleaning E (V)" },
        { "CDpa22C", "Electrode 2::Pulse", "Electrode 2::Potential (V)" },
        { "CTpa19C", "Potential 1::Open Circuit", "Potential 1::E (V)" },
        { "CTpa2202B", "Potential 1::Open Circuit", "Potential 1::E (V)" },
        { "CTpa2202B", "Electrode 2::Pulse", "Electrode 2::Potential (V)" },
        { "CDdpa19C", "First DPA::Open Circuit during Cleaning", "Cleaning E1 (V)" },
        { "CDdpa19C", "Second DPA::Open Circuit during Cleaning", "Cleaning E2 (V)" },
    };
    // The dialogs come from the factory with their checks clear, so the potential starts enabled.
    // One click must disable it and a second must enable it again, which shows that the state
    // follows the check both ways.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.check);
        auto d = MakeAmperometricDialogs(c.dialog);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_TRUE(driver.Enabled(c.edit));
        // A label that finds no control ends the test here, with the driver's reason, before the
        // state of the edit is judged.
        ASSERT_TRUE(driver.Click(c.check)) << driver.Error();
        EXPECT_FALSE(driver.Enabled(c.edit));
        ASSERT_TRUE(driver.Click(c.check));
        EXPECT_TRUE(driver.Enabled(c.edit));
        EXPECT_EQ(driver.CheckState(c.check), 0);
    }

    // Opening with only the second open-circuit member set disables only the second cleaning E.
    CDdpa19C ddpa;
    ddpa.m_iCycles = 10;
    // Set before Open, so this tests the state worked out on opening, which the clicks above do
    // not reach.
    ddpa.m_bOpenCircuit2 = 1;
    plat::DialogDriver driver(ddpa);
    driver.Open();
    EXPECT_TRUE(driver.Enabled("Cleaning E1 (V)"));
    EXPECT_FALSE(driver.Enabled("Cleaning E2 (V)"));
    EXPECT_EQ(driver.CheckState("Second DPA::Open Circuit during Cleaning"), 1);
}

TEST_F(AmperometricDialogs, ListsOfScalesSensitivitiesGainsAndChannels)
{
    CIt20F it;
    // The dialog member is a zero-based position, so 2 selects the entry "3". The record's
    // m_iItScales holds the number of scales itself.
    it.m_iScales = 2;
    it.m_iSensIndex = 5;
    plat::DialogDriver d(it);
    d.Open();
    EXPECT_EQ(d.Entries("Scales during Run"), (std::vector<std::string>{ "1", "2", "3" }));
    EXPECT_EQ(d.SelectedText("Scales during Run"), "3");
    EXPECT_EQ(d.SelectedText("#321"), "1.e-006");
    EXPECT_EQ(d.Entries("Electrode 2::Sensitivity (A/V)").size(), 12u);
    // Nothing is disabled in the i-t dialogs.
    for (const plat::Control& c : it.Controls())
        EXPECT_TRUE(c.enabled) << c.label;

    CSmpl smpl;
    plat::DialogDriver s(smpl);
    s.Open();
    // A newly built dialog has no gain chosen, which the driver reports as -1.
    EXPECT_EQ(s.Selection("Gain 0"), -1);
    EXPECT_EQ(s.Entries("Gain 3"), (std::vector<std::string>{ "1", "10" }));
    const auto sens = s.Entries("Sensitivity (A/V)");
    // The size is asserted because front() on an empty list is undefined. This list has 13 entries
    // from 1.e-000, one more than the 12 of the second electrode in the i-t dialog.
    ASSERT_EQ(sens.size(), 13u);
    EXPECT_EQ(sens.front(), "1.e-000");
    EXPECT_EQ(s.Entries("Channel").at(1), "Potentiai");
    EXPECT_EQ(s.Entries("Channel").size(), 10u);
}

class AmperometricRecord : public ectest::DialogScript
{ };

TEST_F(AmperometricRecord, ItCarriesItsIntervalScalesAndElectrodeTwo)
{
    CParam19F p;
    p.m_iTechnique = 11;
    // Here 2 means two scales, so the dialog must show "2", and choosing "3" must bring back 3.
    p.m_iItScales = 2;
    p.m_fSampleInterval = 0.05f;
    scripts[942] = "set Sample Interval (sec)=0.2; select Scales during Run=3; check Auxiliary Signal Recording; ok";
    inspect[942] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Scales during Run"), "2"); };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 942 });
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.2f);
    // One interval field feeds two members of the record, and both must take the new 0.2.
    EXPECT_FLOAT_EQ(p.m_fSampleInterval2, 0.2f);
    EXPECT_EQ(p.m_iItScales, 3);
    EXPECT_EQ(p.m_bAuxRecording, 1);

    CParam19F two;
    two.m_iTechnique = 11;
    // This flag alone makes the same technique open dialog 943 in place of 942. The second
    // electrode's potential is then read from slot 1 of the step potentials.
    two.m_bSecondElectrode = 1;
    two.m_afStepE[1] = 0.3f;
    scripts[943] = "check i2 On; select Electrode 2::Sensitivity (A/V)=1.e-008; ok";
    inspect[943] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Electrode 2::Potential (V)"), "0.3"); };
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(opened.back(), 943);
    EXPECT_EQ(two.m_bI2On, 1);
    // The choice is stored twice, as position and as value, and the two must agree: 1.e-008 is at
    // position 7.
    EXPECT_EQ(two.m_iSensIndex2, 7);
    EXPECT_FLOAT_EQ(two.m_fSens2, 1e-8f);
}

TEST_F(AmperometricRecord, PulseStepsGoIntoTheStepListInProgrammeOrder)
{
    CParam19F p;
    p.m_iTechnique = 20;
    // A fractional count is cut, not rounded: 12.7 shows as 12. OK then writes 12 to both
    // m_fSegments and m_fCycles.
    p.m_fSegments = 12.7f;
    // The pulse times must be at least 0.01, so the slots are filled to let the scripted OK
    // through.
    for (float& t : p.m_afStepTime)
        t = 0.2f;
    // The six slots run cleaning, two pulses, cleaning, two pulses. Cleaning E1 therefore goes to
    // slot 0, the second cleaning time to slot 3, Pulse E3 to slot 4 and Pulse T4 to slot 5.
    scripts[637] = "set Cleaning E1 (V)=0.9; set Pulse E3 (V)=0.4; set Pulse T4 (sec)=0.3; "
                   "set Second DPA::Cleaning Time (sec)=0.5; check Second DPA::Open Circuit during Cleaning; ok";
    inspect[637] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Number of Cycles"), "12"); };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_FLOAT_EQ(p.m_afStepE[0], 0.9f);
    EXPECT_FLOAT_EQ(p.m_afStepE[4], 0.4f);
    EXPECT_FLOAT_EQ(p.m_afStepTime[5], 0.3f);
    EXPECT_FLOAT_EQ(p.m_afStepTime[3], 0.5f);
    EXPECT_EQ(p.m_bOpenCircuit2, 1);
    EXPECT_EQ(p.m_fSegments, 12.f);
    EXPECT_EQ(p.m_fCycles, 12.f);

    CParam19F ipad;
    ipad.m_iTechnique = 33;
    // This technique reads its count from m_fCycles, and 7 is within its 5 to 65535.
    ipad.m_fCycles = 7;
    for (float& t : ipad.m_afStepTime)
        t = 0.2f;
    scripts[656] = "set Red E (V)=-0.5; set No. of Cycles=9; ok";
    EXPECT_EQ(ipad.EditParameters(), 1);
    // Red E belongs to the last of the six checked positions, slot 5.
    EXPECT_FLOAT_EQ(ipad.m_afStepE[5], -0.5f);
    EXPECT_EQ(ipad.m_fCycles, 9.f);

    // Cancel leaves the record as it was.
    CParam19F dpa;
    dpa.m_iTechnique = 18;
    dpa.m_fSegments = 20;
    dpa.m_afStepTime[1] = dpa.m_afStepTime[2] = 0.1f;
    // The edit would land in slot 1, which starts at 0. After cancel the call returns 0 and the
    // slot must still hold 0.
    scripts[639] = "set Pulse E1 (V)=0.7; cancel";
    EXPECT_EQ(dpa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(dpa.m_afStepE[1], 0.f);
}

TEST_F(AmperometricRecord, SamplingSchemeCarriesGainsChannelAndSecondInterval)
{
    CParam19F p;
    p.m_iTechnique = 38;
    // Gains are kept as list positions: 1 stands for the entry "10", so Gain 1 shows 10 although
    // the record holds 1.
    p.m_aiSmplGain[1] = 1;
    p.m_iSmplChannel = 4;
    // This dialog works on the second interval, unlike the i-t dialog, which reads the first and
    // writes both.
    p.m_fSampleInterval2 = 1e-5f;
    p.m_fAmplitude = 0.01f;
    p.m_fFrequency = 1000;
    scripts[728] = "select Gain 0=10; select Channel=Vext; set Sample Interval (sec)=2e-6; ok";
    inspect[728] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Gain 1"), "10");
        EXPECT_EQ(d.SelectedText("Channel"), "Eref");
    };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_aiSmplGain[0], 1);
    EXPECT_EQ(p.m_aiSmplGain[1], 1);
    // The channel is a list position too: Eref is 4 and Vext the next, 5.
    EXPECT_EQ(p.m_iSmplChannel, 5);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval2, 2e-6f);
}

} // namespace
