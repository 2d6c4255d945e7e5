// The pulse voltammetry dialogs (differential, normal and differential normal pulse, square wave):
// bounds with the system's range messages, the order of validation, electrode 2's Scan check,
// and the record's exchange with them through Setup > Parameters.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CDnpv19C.h"
#include "technique/CDpv19C.h"
#include "technique/CDpv20C.h"
#include "technique/CNpv19C.h"
#include "technique/CNpv20C.h"
#include "technique/CParam19F.h"
#include "technique/CSwv19C.h"
#include "technique/CSwv20C.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Puts a scripted UI in place for the length of one test, so message boxes collect in ui and can
// be read through Boxes(). gtest builds a new fixture per test, so no box carries over. TearDown
// clears the global pointer while ui still exists; otherwise it would point at a destroyed member.
class PulseDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts.
std::unique_ptr<plat::Dialog> MakePulseDialogs(const std::string& name)
{
    // Held through the common base so the shared fields can be filled once below, whichever dialog
    // was picked. A name that matches none of the tests falls to CDnpv19C.
    std::unique_ptr<CPulseDialog> d;
    if (name == "CDpv19C")
        d = std::make_unique<CDpv19C>();
    else if (name == "CDpv20C")
        d = std::make_unique<CDpv20C>();
    else if (name == "CNpv19C")
        d = std::make_unique<CNpv19C>();
    else if (name == "CNpv20C")
        d = std::make_unique<CNpv20C>();
    else if (name == "CSwv19C")
        d = std::make_unique<CSwv19C>();
    else if (name == "CSwv20C")
        d = std::make_unique<CSwv20C>();
    else
        d = std::make_unique<CDnpv19C>();
    // A bounds row changes one field and expects that field's message, so the other fields must
    // pass in all these dialogs. 0.05 V fits both the -0.5 to 0.5 and the 0.001 to 0.5 amplitude
    // ranges.
    d->m_fAmplitude = 0.05f;
    d->m_fIncrE = 0.004f;
    d->m_fFrequency = 15;
    d->m_fPeriod = 0.2f;
    d->m_fPulseWidth = d->m_fPulseWidth2 = 0.05f;
    d->m_fSampleWidth = 0.0167f;
    return d;
}

// A row gives the dialog, the control label, the text typed and the message expected, with nullptr
// for a value that is accepted. "Group::Label" picks a control inside a group. Limits differ
// between dialogs for the same label: an amplitude of -0.05 passes in CDpv19C and is refused in
// CSwv19C.
constexpr ectest::DialogBoundCase kBoundCasesPulseDialogs[] = {
    { "CDpv19C", "Amplitude (V)", "-0.05", nullptr },
    { "CDpv19C", "Amplitude (V)", "-0.5", nullptr },
    { "CDpv19C", "Amplitude (V)", "-0.51", "Enter a number between -0.5 and 0.5." },
    { "CSwv19C", "Amplitude (V)", "-0.05", "Enter a number between 0.001 and 0.5." },
    { "CDnpv19C", "Amplitude (V)", "-0.05", "Enter a number between 0.001 and 0.5." },
    { "CDpv19C", "Pulse Period (sec)", "0.04", nullptr },
    { "CNpv19C", "Pulse Period (sec)", "0.01", nullptr },
    { "CDnpv19C", "Pulse Period (sec)", "0.04", "Enter a number between 0.05 and 50." },
    { "CDnpv19C", "Pulse Period (sec)", "0.05", nullptr },
    { "CDpv19C", "Sampling Width (sec)", "10", nullptr },
    { "CNpv20C", "Sampling Width (sec)", "10", nullptr },
    { "CDnpv19C", "Sampling Width (sec)", "0.51", "Enter a number between 0.001 and 0.5." },
    { "CDnpv19C", "2nd Pulse Width (sec)", "0.009", "Enter a number between 0.01 and 10." },
    { "CDpv20C", "Incr E (V)", "0.051", "Enter a number between 0.001 and 0.05." },
    { "CSwv19C", "Frequency (Hz)", "100000", nullptr },
    { "CSwv20C", "Frequency (Hz)", "0.5", "Enter a number between 1 and 100000." },
    { "CSwv20C", "Electrode 2::Potential (V)", "-10.5", "Enter a number between -10 and 10." },
};

TEST_F(PulseDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesPulseDialogs, MakePulseDialogs, ui);
}

TEST_F(PulseDialogs, TheAmplitudeIsCheckedFirst)
{
    // The amplitude and the period both out of range: the amplitude's message.
    auto d = MakePulseDialogs("CDpv19C");
    plat::DialogDriver driver(*d);
    driver.Open();
    // The period is typed before the amplitude, so the order of typing cannot explain why the
    // amplitude is reported.
    ASSERT_TRUE(driver.Set("Pulse Period (sec)", "0"));
    ASSERT_TRUE(driver.Set("Amplitude (V)", "1"));
    EXPECT_EQ(driver.Ok(), 0);
    // Exactly one box: validation stops at the first bad field and the period's message never
    // follows.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter a number between -0.5 and 0.5.");
}

TEST_F(PulseDialogs, ElectrodeTwosScanDisablesItsPotential)
{
    CSwv20C swv;
    swv.m_bE2Scan = 1;
    // The entries checked below fall by decades from 1.e-001 at index 0, so index 3 reads 1.e-004
    // and index 7 reads 1.e-008.
    swv.m_iSensIndex = 3;
    swv.m_iSensIndex2 = 7;
    plat::DialogDriver d(swv);
    d.Open();
    EXPECT_EQ(d.SelectedText("#321"), "1.e-004");
    EXPECT_EQ(d.SelectedText("Electrode 2::Sensitivity (A/V)"), "1.e-008");
    EXPECT_FALSE(d.Enabled("Electrode 2::Potential (V)"));
    // The check starts set, so this click clears it. The handler enables the potential and writes
    // m_bE2Scan at once, without waiting for OK.
    ASSERT_TRUE(d.Click("Electrode 2::Scan"));
    EXPECT_TRUE(d.Enabled("Electrode 2::Potential (V)"));
    EXPECT_EQ(swv.m_bE2Scan, 0);
    // The single-electrode dialogs have no such group, and "Open Circuit at Initial E" disables
    // nothing.
    CDnpv19C dnpv;
    plat::DialogDriver n(dnpv);
    n.Open();
    // Resolve returns a control's index, or a negative number when no control has the label.
    EXPECT_LT(n.Resolve("Electrode 2::Scan"), 0);
    ASSERT_TRUE(n.Click("Open Circuit at Initial E"));
    EXPECT_TRUE(n.Enabled("Pulse Period (sec)"));
}

class PulseRecord : public ectest::DialogScript
{ };

// Drives each record through EditParameters: the script answers the dialog registered under its
// number, and the switch then checks that the edits reached the record.
TEST_F(PulseRecord, EachTechniqueOpensItsDialogWithTheRecordsValues)
{
    struct Case
    {
        int technique;
        int second;
        int dialog;
        const char* script;
    };
    // The second column chooses between the one- and two-electrode dialogs: technique 6 opens 640
    // without a second electrode and 659 with one.
    const Case cases[] = {
        { 6, 0, 640, "set Amplitude (V)=-0.025; set Pulse Width (sec)=0.06; ok" },
        { 6, 1, 659, "check Electrode 2::On; check Electrode 2::Scan; ok" },
        { 7, 0, 648, "set Pulse Width (sec)=0.06; ok" },
        { 7, 1, 657, "check Electrode 2::On; ok" },
        { 8, 0, 652, "set Frequency (Hz)=60; ok" },
        { 8, 1, 653, "set Electrode 2::Potential (V)=0.25; ok" },
        { 22, 1, 638, "set 2nd Pulse Width (sec)=0.07; check Open Circuit at Initial E; ok" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A new record per row keeps one row's edits out of the next. The opened list does grow
        // across rows, which is why only its last entry is compared.
        CParam19F p;
        p.m_iTechnique = c.technique;
        p.m_bSecondElectrode = c.second;
        p.m_fInitE = -0.2f;
        p.m_fFinalE = 0.3f;
        p.m_fIncrE = 0.004f;
        p.m_fAmplitude = 0.05f;
        p.m_fFrequency = 15;
        p.m_fPeriod = 0.2f;
        p.m_fPulseWidth = p.m_fPulseWidth2 = 0.05f;
        p.m_fSampleWidth = 0.0167f;
        // Electrode 2's potential is kept in slot 1 of the step potentials; the row for dialog 653
        // overwrites it with 0.25.
        p.m_afStepE[1] = 0.1f;
        scripts[c.dialog] = c.script;
        inspect[c.dialog] = [](plat::DialogDriver& d) {
            EXPECT_EQ(d.Text("Init E (V)"), "-0.2");
            EXPECT_EQ(d.Text("Incr E (V)"), "0.004");
        };
        EXPECT_EQ(p.EditParameters(), 1);
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), c.dialog);
        switch (c.dialog) {
        case 640:
            EXPECT_FLOAT_EQ(p.m_fAmplitude, -0.025f);
            EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.06f);
            break;
        case 659:
            EXPECT_EQ(p.m_bE2On, 1);
            EXPECT_EQ(p.m_bE2Scan, 1);
            break;
        case 648:
            EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.06f);
            break;
        case 657:
            EXPECT_EQ(p.m_bE2On, 1);
            break;
        case 652:
            EXPECT_FLOAT_EQ(p.m_fFrequency, 60);
            break;
        case 653:
            EXPECT_FLOAT_EQ(p.m_afStepE[1], 0.25f);
            break;
        // Reached by the row for dialog 638, the one without a case of its own.
        default:
            EXPECT_FLOAT_EQ(p.m_fPulseWidth2, 0.07f);
            EXPECT_EQ(p.m_bOpenCircuit, 1);
            break;
        }
    }
}

} // namespace
