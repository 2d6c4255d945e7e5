// The impedance techniques' dialogs: bounds with the system's range messages, the automatic and
// per-range manual sensitivity of A.C. impedance, and the record's exchange through Setup >
// Parameters.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CParam19F.h"
#include "technique/impedancedialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the impedance dialogs first on their own, by typing boundary texts into dialogs filled by
// a factory, and then through a parameter record's EditParameters. The record tests follow the
// sensitivity indices, where 0 means automatic, from the main dialog into the nested manual one
// and back. They also check which slot of the record's per-range arrays each field reads and
// writes. Scripts, inspections and after-checks are stored by dialog number and last until
// replaced or cleared, so the order of the passes matters.
class ImpedanceDialogs : public testing::Test
{
protected:
    // Only the address of the fixture's member is installed, so it must be withdrawn before the
    // fixture goes away.
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts.
std::unique_ptr<plat::Dialog> MakeImpedanceDialogs(const std::string& name)
{
    // A name matched by neither branch gets CImpe19C, so a further dialog needs a branch of its
    // own ahead of the final block.
    if (name == "CImp19F") {
        auto d = std::make_unique<CImp19F>();
        d->m_fAmplitude = 0.005f;
        d->m_fHighFreq = 100000;
        d->m_fLowFreq = 1;
        d->m_iMode = 1;
        return d;
    }
    if (name == "CImpt19C") {
        auto d = std::make_unique<CImpt19C>();
        d->m_fAmplitude = 0.005f;
        d->m_fFrequency = 1000;
        d->m_fSampleInterval = 10;
        d->m_fRunTime = 100;
        return d;
    }
    auto d = std::make_unique<CImpe19C>();
    d->m_fAmplitude = 0.005f;
    d->m_fFrequency = 1000;
    d->m_fIncrE = 0.01f;
    return d;
}

// The same amplitude, 0.00005, is tried in all three dialogs because their floors differ: CImp19F
// takes it, while the others start at 0.0001 and 0.001. The cycle limits of the low ranges grow
// with frequency, from 4 to 16 to 25. The longer caption "1M - 3M Hz : Points / Decade Freq" picks
// the integer column of a row whose plain caption names another field.
constexpr ectest::DialogBoundCase kBoundCasesImpedanceDialogs[] = {
    { "CImp19F", "Amplitude (V)", "0.00005", nullptr },
    { "CImpt19C", "Amplitude (V)", "0.00005", "Enter a number between 0.0001 and 1.5." },
    { "CImpe19C", "Amplitude (V)", "0.00005", "Enter a number between 0.001 and 1.5." },
    { "CImp19F", "High Frequency (Hz)", "3000000", nullptr },
    { "CImp19F", "Low Frequency (Hz)", "100001", "Enter a number between 1e-005 and 100000." },
    { "CImp19F", ".00001 - .0001 Hz (cyc):", "5", "Enter an integer between 1 and 4." },
    { "CImp19F", ".00001 - .0001 Hz (cyc):", "4", nullptr },
    { "CImp19F", ".0001 - .001 Hz (cyc):", "17", "Enter an integer between 1 and 16." },
    { "CImp19F", "0.001 - 0.01 Hz (cyc):", "25", nullptr },
    { "CImp19F", "0.001 - 0.01 Hz (cyc):", "26", "Enter an integer between 1 and 25." },
    { "CImp19F", "1M - 3M Hz : Points / Decade Freq", "0", nullptr },
    { "CImp19F", "1M - 3M Hz : Points / Decade Freq", "101", "Enter an integer between 0 and 100." },
    { "CImp19F", "1K - 10K Hz :", "0.09", "Enter a number between 0.1 and 4." },
    { "CImp19F", "10 - 100 Hz :", "256", nullptr },
    { "CImpt19C", "Sample Interval (sec)", "0.5", "Enter a number between 1 and 20000." },
    { "CImpe19C", "Incr E (V)", "0.26", "Enter a number between 0.001 and 0.25." },
};

TEST_F(ImpedanceDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesImpedanceDialogs, MakeImpedanceDialogs, ui);
}

class ImpedanceRecord : public ectest::DialogScript
{ };

TEST_F(ImpedanceRecord, AutomaticAndManualSensitivity)
{
    CParam19F p;
    p.m_iTechnique = 14;
    p.m_fAmplitude = 0.005f;
    p.m_fHighFreq = 100000;
    p.m_fLowFreq = 1;
    p.m_iImpMode = 1;
    // Clicking the checked box leaves it checked; "Manual" with one range set clears it.
    inspect[899] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Automatic"), 1); };
    scripts[899] = "click Automatic; click Manual; ok";
    // The list has "Automatic" at index 0 followed by 13 sensitivities. The 1.e-006 chosen by the
    // script is entry 7, the value expected in the record afterwards.
    inspect[900] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Entries("100 - 1000 Hz").size(), 14u);
        EXPECT_EQ(d.SelectedText("100 - 1000 Hz"), "Automatic");
    };
    scripts[900] = "select 100 - 1000 Hz=1.e-006; ok";
    // Runs once the script's steps are done, so it sees the box after the nested dialog has
    // returned with one range set by hand.
    after[899] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Automatic"), 0); };
    ASSERT_EQ(p.EditParameters(), 1);
    // The main dialog is noted first and the manual one, opened from inside it, second.
    EXPECT_EQ(opened, (std::vector<int>{ 899, 900 }));
    // Slot 4 is the 100 - 1000 Hz range. Its neighbour, slot 3, has to stay 0, which shows that
    // only the selected range was written.
    EXPECT_EQ(p.m_aiImpSensScale[4], 7);
    EXPECT_EQ(p.m_aiImpSensScale[3], 0);

    // A cancelled manual dialog keeps the indices and the check; its "Automatic" button, then
    // OK, sets every range automatic again.
    inspect.clear();
    scripts[899] = "click Manual; ok";
    after[899] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Automatic"), 0); };
    scripts[900] = "select 1 - 10 Hz=1.e-003; cancel";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_aiImpSensScale[4], 7);
    // Slot 6 is the 1 - 10 Hz range. The selection made there before the cancel must not reach the
    // record.
    EXPECT_EQ(p.m_aiImpSensScale[6], 0);
    after[899] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Automatic"), 1); };
    // The main dialog's script still clicks "Manual", so this "Automatic" is the button inside the
    // nested dialog. It takes effect with that dialog's OK.
    scripts[900] = "click Automatic; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_aiImpSensScale[4], 0);

    // Clicking the clear box sets every range automatic.
    p.m_aiImpSensScale[2] = 3;
    scripts[899] = "click Automatic; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_aiImpSensScale[2], 0);
}

TEST_F(ImpedanceRecord, EachTechniqueOpensItsDialog)
{
    struct Case
    {
        int technique;
        int dialog;
        const char* script;
    };
    // In a script such as "(cyc):=3" the colon still belongs to the caption and the value starts
    // after the equals sign.
    const Case cases[] = {
        { 14, 899, "set Amplitude (V)=0.00005; set .00001 - .0001 Hz (cyc):=3; set 1M - 3M Hz :=2.5; ok" },
        { 17, 643, "set Amplitude (V)=0.0002; set Cycles (below 10 Hz)=7; select Sensitivity (A/V)=Automatic; ok" },
        { 28, 642, "set Amplitude (V)=0.002; select Sensitivity (A/V)=1.e-005; ok" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        // The record is filled for all three dialogs at once, so OK is accepted whichever of them
        // the technique opens.
        CParam19F p;
        p.m_iTechnique = c.technique;
        p.m_fAmplitude = 0.005f;
        p.m_fFrequency = 1000;
        p.m_fHighFreq = 100000;
        p.m_fLowFreq = 1;
        p.m_iImpMode = 1;
        p.m_fSampleInterval = 10;
        p.m_fRunTime = 100;
        p.m_fIncrE = 0.01f;
        p.m_fCycles = 1;
        // Starting from 3 makes both outcomes visible as changes: 0 for technique 17 and 5 for
        // technique 28.
        p.m_aiImpSensScale[2] = 3;
        // A low range's cycle count with rounding noise shows as the count it stands for.
        p.m_afImpCycles[8] = 4.9999f;
        // The list grows with each dialog shown, so without this the second case would still hold
        // the first one's number.
        opened.clear();
        scripts[c.dialog] = c.script;
        // Set in every pass, but it only runs for technique 14, the one that opens dialog 899.
        inspect[899] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("0.01 - 0.1 Hz (cycles):"), "5"); };
        EXPECT_EQ(p.EditParameters(), 1);
        EXPECT_EQ(opened, std::vector<int>{ c.dialog });
        if (c.technique == 14) {
            EXPECT_FLOAT_EQ(p.m_fAmplitude, 0.00005f);
            // The slots run from high to low frequency: 0 is 1M - 3M Hz and 11 is .00001 - .0001
            // Hz.
            EXPECT_FLOAT_EQ(p.m_afImpCycles[11], 3.0f);
            EXPECT_FLOAT_EQ(p.m_afImpCycles[0], 2.5f);
            EXPECT_FLOAT_EQ(p.m_afImpCycles[8], 5.0f);
        } else if (c.technique == 17) {
            // The sensitivity list and the cycles are the third range's and the 1 - 10 Hz range's.
            EXPECT_EQ(p.m_aiImpSensScale[2], 0);
            EXPECT_FLOAT_EQ(p.m_afImpCycles[6], 7.0f);
            // The 7 typed as cycles went to the per-range slot, so the record's general cycle
            // count keeps its 1.
            EXPECT_FLOAT_EQ(p.m_fCycles, 1.0f);
        } else {
            // Only technique 28 gets here. Its 1.e-005 is stored as list position 5, in the same
            // third slot that technique 17 uses.
            EXPECT_EQ(p.m_aiImpSensScale[2], 5);
        }
    }
}

} // namespace
