// The galvanostatic, potentiometric and other single-dialog techniques' dialogs: bounds with the
// system's range messages, the lists, and the record's exchange with them through Setup >
// Parameters (chronopotentiometry's auxiliary choice, the multi-current steps' two arrays, the
// stripping current's magnitude).
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CParam19F.h"
#include "technique/galvanostaticdialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the dialogs from two sides. The first fixture drives dialogs directly: a factory fills one
// by name, a table types boundary texts into its fields, and a further test reads back lists and
// radio groups. The second fixture starts from a parameter record, stores a script and an
// inspection under a dialog's number, runs EditParameters and compares the record's fields
// afterwards. Scripts and inspections stay in place between calls within a test, so a second pass
// has to replace or erase what no longer fits.
class GalvanostaticDialogs : public testing::Test
{
protected:
    // The fixture owns the scripted UI and installs only its address, so TearDown has to take it
    // out before the member is destroyed.
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts, as the editing operation would.
std::unique_ptr<plat::Dialog> MakeGalvanostaticDialogs(const std::string& name)
{
    // The names are those in the first column of the bounds table. A name that matches no branch
    // falls through to CPitt at the end, so a new dialog needs its own branch above that.
    if (name == "CCp22C") {
        auto d = std::make_unique<CCp22C>();
        d->m_iSegments = 2;
        // One value serves all three fields: 0.01 lies above the 0.005 floor that the table shows
        // for the cathodic time.
        d->m_fSampleInterval = d->m_fCathodicTime = d->m_fAnodicTime = 0.01f;
        return d;
    }
    if (name == "CCpcr22C") {
        auto d = std::make_unique<CCpcr22C>();
        d->m_fSampleInterval = 0.01f;
        d->m_fScanRate = 1e-6f;
        return d;
    }
    if (name == "CCpcs22C") {
        auto d = std::make_unique<CCpcs22C>();
        d->m_iCycles = 1;
        // Only the first step needs a time. Step 1 refuses 0, with a floor of 0.001, while steps 2
        // and 12 accept it, so the other steps can stay as constructed.
        d->m_fStepTime[0] = 1;
        d->m_fSampleInterval = 0.01f;
        return d;
    }
    if (name == "CPsa19B") {
        auto d = std::make_unique<CPsa19B>();
        d->m_fSampleInterval = 0.001f;
        return d;
    }
    if (name == "COcpt19D") {
        auto d = std::make_unique<COcpt19D>();
        d->m_fSampleInterval = d->m_fRunTime = 1;
        return d;
    }
    if (name == "CBe19C") {
        auto d = std::make_unique<CBe19C>();
        d->m_fSampleInterval = 1;
        d->m_fRunTime = 100;
        return d;
    }
    if (name == "CEcn19C") {
        auto d = std::make_unique<CEcn19C>();
        d->m_fSampleInterval = 0.1f;
        d->m_fRunTime = 100;
        return d;
    }
    if (name == "CLvdt") {
        auto d = std::make_unique<CLvdt>();
        d->m_fAmplitude = 2;
        d->m_fFrequency = 1000;
        d->m_fRunTime = 10;
        d->m_fSampleInterval = 0.1f;
        return d;
    }
    if (name == "CGitt") {
        auto d = std::make_unique<CGitt>();
        d->m_iSegments = 2;
        // The anodic current refuses 0 (its range is 1e-009 to 2), so a current has to be filled
        // in before OK can succeed.
        d->m_fAnodicCurrent = d->m_fCathodicCurrent = 1e-6f;
        d->m_fSampleInterval = 1;
        // 10 is itself the lower limit of the anodic pulse and cathodic rest times. The table's
        // 9.9 falls just below it and is refused.
        d->m_fAnodicPulseTime = d->m_fCathodicPulseTime = d->m_fAnodicRestTime = d->m_fCathodicRestTime = 10;
        return d;
    }
    // Reached for "CPitt" and for every name not matched above.
    auto d = std::make_unique<CPitt>();
    d->m_fIncrement = 0.01f;
    d->m_fPulseTime = d->m_fRestTime = 10;
    d->m_fSampleInterval = 1;
    d->m_iSegments = 2;
    return d;
}

// Each row gives the dialog, the field's caption, the text typed and the message expected, with
// nullptr meaning that the text is accepted. For the scan rate, 0.000000000001 equals the lower
// limit 1e-012 and passes, while 0.11 exceeds 0.1 and brings up the range message. A caption that
// occurs more than once is qualified by its group, as in "Step 7::Step i (A)".
constexpr ectest::DialogBoundCase kBoundCasesGalvanostaticDialogs[] = {
    { "CCpcr22C", "Current Scan Rate (A/s)", "0.000000000001", nullptr },
    { "CCpcr22C", "Current Scan Rate (A/s)", "0.11", "Enter a number between 1e-012 and 0.1." },
    { "CBe19C", "Run Time (s)", "100000000", nullptr },
    { "CBe19C", "Run Time (s)", "9", "Enter a number between 10 and 1e+008." },
    { "CCpcs22C", "Step 1::Step Time (s)", "0", "Enter a number between 0.001 and 100000." },
    { "CCpcs22C", "Step 2::Step Time (s)", "0", nullptr },
    { "CCpcs22C", "Step 12::Step Time (s)", "0", nullptr },
    { "CCpcs22C", "Step 7::Step i (A)", "-2.1", "Enter a number between -2 and 2." },
    { "CGitt", "Anodic Pulse Time (sec)", "9.9", "Enter a number between 10 and 100000." },
    { "CGitt", "Cathodic Rest time (sec)", "9.9", "Enter a number between 10 and 100000." },
    { "CGitt", "Data Storage Intvl (sec)", "0.09", "Enter a number between 0.1 and 600." },
    { "CGitt", "Anodic Current (A)", "0", "Enter a number between 1e-009 and 2." },
    { "CPitt", "Rest Time (sec)", "9", "Enter a number between 10 and 100000." },
    { "CPitt", "Data Storage Intvl (sec)", "0.09", "Enter a number between 0.1 and 600." },
    { "CLvdt", "Amplitude (V)", "0.9", "Enter a number between 1 and 4." },
    { "CLvdt", "Frequency (Hz)", "99", "Enter a number between 100 and 10000." },
    { "CCp22C", "Cathodic Current (A)", "0", nullptr },
    { "CCp22C", "Anodic Current (A)", "-2.01", "Enter a number between -2 and 2." },
    { "CCp22C", "Number of Segments", "65536", "Enter an integer between 1 and 65535." },
    { "CCp22C", "Data Storage Intvl (sec)", "0.00001", nullptr },
    { "CCp22C", "Cathodic Time (sec)", "0.004", "Enter a number between 0.005 and 100000." },
    { "CCp22C", "High E Hold Time (sec)", "0", nullptr },
    { "CPsa19B", "Stripping Current (A)", "-0.001", "Enter a number between 0 and 2." },
    { "COcpt19D", "Sample Interval (sec)", "0.000001", nullptr },
    { "CEcn19C", "Run Time (sec)", "9", "Enter a number between 10 and 100000." },
};

TEST_F(GalvanostaticDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesGalvanostaticDialogs, MakeGalvanostaticDialogs, ui);
}

TEST_F(GalvanostaticDialogs, ListsAndRadioGroups)
{
    auto ecn = std::make_unique<CEcn19C>();
    // Index 8 is the last of the nine sensitivities, so it has to show "1.e-009". Mode 2 is the
    // "Both" button and gain 1 is the "10" button.
    ecn->m_iSensIndex = 8;
    ecn->m_iMode = 2;
    ecn->m_iGain = 1;
    {
        // The braces end this driver before the second dialog gets its own.
        plat::DialogDriver d(*ecn);
        d.Open();
        const std::vector<std::string> entries = d.Entries("Sensitivity (A/V)");
        ASSERT_EQ(entries.size(), 9u);
        EXPECT_EQ(entries.back(), "1.e-009");
        EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-009");
        EXPECT_EQ(d.CheckState("Measurement Mode::Both"), 1);
        EXPECT_EQ(d.CheckState("Potential Gain::10"), 1);
    }
    // An index past the list opens with no entry selected.
    auto past = std::make_unique<CEcn19C>();
    past->m_iSensIndex = 9;
    plat::DialogDriver d(*past);
    d.Open();
    EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "");
}

// Runs whole EditParameters calls. An inspection sees the dialog as the record filled it, before
// the script's steps change anything, and the numbers of the dialogs shown are collected in
// opened.
class GalvanostaticRecord : public ectest::DialogScript
{ };

TEST_F(GalvanostaticRecord, ChronopotentiometryCarriesItsTimesAndAuxiliaryChoice)
{
    CParam19F p;
    p.m_iTechnique = 15;
    p.m_fSegments = 2;
    p.m_fSampleInterval = 0.01f;
    // Slot 1 is shown as the anodic time and slot 2 receives the high E hold time, as the checks
    // below confirm.
    p.m_afStepTime[0] = 10;
    p.m_afStepTime[1] = 20;
    p.m_afStepTime[2] = 0;
    p.m_afStepTime[3] = 0;
    p.m_fHighE = 0.5f;
    p.m_fLowE = -0.5f;
    p.m_fCurrent = 1e-6f;
    p.m_fCurrent2 = 2e-6f;
    // Both flags are on, a state the radio group cannot show as it is, so the test can tell which
    // one takes precedence.
    p.m_bAuxRecording = 1;
    p.m_bAuxCurrentControl = 1;
    scripts[713] = "set Number of Segments=4; set High E Hold Time (sec)=1.5; select Initial Polarity=Anodic; "
                   "check Current Switching Priority::Time; "
                   "check Auxiliary Signal Recording When Sample Interval >= 0.0005 s::No; ok";
    // These are the values before the script runs: the priority still reads Potential here,
    // although the script then picks Time.
    inspect[713] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Anodic Time (sec)"), "20");
        EXPECT_EQ(d.Text("Anodic Current (A)"), "2e-006");
        // The later flag wins.
        EXPECT_EQ(d.CheckState("Auxiliary Signal Recording When Sample Interval >= 0.0005 s::Current Control"), 1);
        EXPECT_EQ(d.CheckState("Current Switching Priority::Potential"), 1);
    };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 713 });
    EXPECT_EQ(p.m_fSegments, 4.f);
    // The segment count is written to two fields, so the 4 typed into the dialog comes back in
    // m_fCycles as well as in m_fSegments.
    EXPECT_EQ(p.m_fCycles, 4.f);
    EXPECT_FLOAT_EQ(p.m_afStepTime[2], 1.5f);
    EXPECT_EQ(p.m_fInitPolarity, 1.f);
    EXPECT_EQ(p.m_iSwitchPriority, 1);
    // "No" has to clear both flags. Had either survived, the next opening would show a recording
    // choice again.
    EXPECT_EQ(p.m_bAuxRecording, 0);
    EXPECT_EQ(p.m_bAuxCurrentControl, 0);

    // "Ext Voltage" sets the recording alone (which leaves no hold times).
    scripts[713] = "check Auxiliary Signal Recording When Sample Interval >= 0.0005 s::Ext Voltage; ok";
    // The first inspection describes the record before the first edit. It would fail now, since
    // the flags are 0 and the priority is Time.
    inspect.erase(713);
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_bAuxRecording, 1);
    EXPECT_EQ(p.m_bAuxCurrentControl, 0);
    // The first pass left 1.5 here. The second script never touches the field, so the 0 comes from
    // the choice of "Ext Voltage" alone.
    EXPECT_EQ(p.m_afStepTime[2], 0.f);
}

TEST_F(GalvanostaticRecord, StepsAndStrippingCurrent)
{
    CParam19F steps;
    steps.m_iTechnique = 32;
    steps.m_fCycles = 1;
    // Step 1 refuses a time of 0, so OK would not close the dialog without this value.
    steps.m_afStepTime[0] = 1;
    steps.m_fSampleInterval = 0.01f;
    // Steps 7 to 12 live in the second pair of arrays, at index step minus 7. Slot 0 is therefore
    // step 7 and shows "0.003", and step 12 lands in slot 5.
    steps.m_afStepE2[0] = 3e-3f;
    scripts[714] = "set Step 12::Step i (A)=0.002; set Step 12::Step Time (s)=4; ok";
    inspect[714] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Step 7::Step i (A)"), "0.003"); };
    EXPECT_EQ(steps.EditParameters(), 1);
    EXPECT_FLOAT_EQ(steps.m_afStepE2[5], 0.002f);
    EXPECT_FLOAT_EQ(steps.m_afStepTime2[5], 4.f);

    CParam19F psa;
    psa.m_iTechnique = 16;
    psa.m_fSampleInterval = 0.001f;
    // The field accepts 0 to 2, so a negative current is shown by its magnitude, 1e-005. Accepting
    // the dialog stores that positive number and the sign is not put back.
    psa.m_fCurrent = -1e-5f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "1e-005"); };
    EXPECT_EQ(psa.EditParameters(), 1);
    EXPECT_FLOAT_EQ(psa.m_fCurrent, 1e-5f);
}

} // namespace
