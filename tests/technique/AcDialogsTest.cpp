// The A.C. and modulation techniques' dialogs: bounds with the system's range messages, the lists,
// and the record's exchange with them through Setup > Parameters (the Fourier-transform lists
// held as values in the record).
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CParam19F.h"
#include "technique/acdialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the A.C. technique dialogs at two levels. The AcDialogs tests build a dialog directly
// through Make and drive its controls, for the bounds and the lists. The AcRecord tests start from
// a CParam19F instead: EditParameters opens the dialog for the technique number, a script keyed by
// dialog number plays the user, and the record is compared afterwards. Scripts and inspections
// must therefore be in place before EditParameters is called.
class AcDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // The ui is a member of the fixture, so the global pointer to it is taken back before the
    // fixture is destroyed.
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

// Each dialog filled with values every field accepts.
std::unique_ptr<plat::Dialog> Make(const std::string& name)
{
    // Shared by the two dialogs that convert to CAcvDialog. The period of 2 suits both, as one
    // takes 0.1 to 50 and the other 1 to 50.
    const auto acv = [](CAcvDialog& d) {
        d.m_fAmplitude = 0.005f;
        d.m_fFrequency = 10;
        d.m_fIncrE = 0.004f;
        d.m_fSamplePeriod = 2;
    };
    if (name == "CAcv19C") {
        auto d = std::make_unique<CAcv19C>();
        acv(*d);
        return d;
    }
    if (name == "CShacv19C") {
        auto d = std::make_unique<CShacv19C>();
        acv(*d);
        return d;
    }
    if (name == "CHmv19C") {
        auto d = std::make_unique<CHmv19C>();
        d->m_iCycles = 1;
        d->m_fIncrE = 0.004f;
        d->m_iModulFrequency = 2;
        return d;
    }
    if (name == "CFtAcv") {
        auto d = std::make_unique<CFtAcv>();
        d->m_fAmplitude = 0.1f;
        d->m_iSegments = 1;
        d->m_fFrequency = 10;
        return d;
    }
    // A name that matches none of the above also ends here, so a misspelt name in the table is
    // tested against CActb.
    auto d = std::make_unique<CActb>();
    d->m_fAmplitude = 0.01f;
    d->m_fFrequency = 100;
    d->m_fSampleInterval = 0.1f;
    d->m_fRunTime = 10;
    return d;
}

// A row names the dialog, the field, the text typed and the message expected, with nullptr where
// the entry is accepted. Pairs such as 0.1 and 0.09 stand on the two sides of a limit. The same
// field can have other limits in another dialog: a period of 0.5 is refused by CShacv19C, though
// it lies within the range of CAcv19C.
constexpr ectest::DialogBoundCase kBoundCases[] = {
    { "CAcv19C", "Sample Period (sec)", "0.1", nullptr },
    { "CAcv19C", "Sample Period (sec)", "0.09", "Enter a number between 0.1 and 50." },
    { "CShacv19C", "Sample Period (sec)", "0.5", "Enter a number between 1 and 50." },
    { "CShacv19C", "Sample Period (sec)", "1", nullptr },
    { "CAcv19C", "Frequency (Hz)", "10000", nullptr },
    { "CShacv19C", "Frequency (Hz)", "5001", "Enter a number between 0.1 and 5000." },
    { "CAcv19C", "Amplitude (V)", "0.51", "Enter a number between 0.001 and 0.5." },
    { "CAcv19C", "Incr E (V)", "0.051", "Enter a number between 0.001 and 0.05." },
    { "CHmv19C", "Modul Frequency (Hz)", "2.5", nullptr },
    { "CHmv19C", "Modul Frequency (Hz)", "6", "Enter an integer between 1 and 5." },
    { "CHmv19C", "Modul Amplitude (rpm)", "3601", "Enter a number between 0 and 3600." },
    { "CHmv19C", "Incr E (V)", "0.021", "Enter a number between 0.001 and 0.02." },
    { "CFtAcv", "Frequency (Hz)", "60", "Enter a number between 0.1 and 50." },
    { "CFtAcv", "Frequency (Hz)", "50", nullptr },
    { "CFtAcv", "Sweep Segments", "3", "Enter an integer between 1 and 2." },
    { "CFtAcv", "Sweep Segments", "2", nullptr },
    { "CActb", "Quiet Time (sec)", "1000000", nullptr },
    { "CActb", "Quiet Time (sec)", "1000001", "Enter a number between 0 and 1e+006." },
    { "CActb", "Amplitude (V)", "0.71", "Enter a number between 0.001 and 0.7." },
};

TEST_F(AcDialogs, BoundsAreInclusiveAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCases, Make, ui);
}

TEST_F(AcDialogs, ListsOpenOnTheirMembers)
{
    auto acv = std::make_unique<CAcv19C>();
    acv->m_iBias = 2;
    // The index counts from zero on a list of decades that starts below 1 A/V, so 5 shows 1.e-006.
    acv->m_iSensIndex = 5;
    {
        plat::DialogDriver d(*acv);
        d.Open();
        EXPECT_EQ(d.Entries("Bias DC Current"), (std::vector<std::string>{ "Off", "Below 1 Hz", "Below 100 Hz", "On" }));
        EXPECT_EQ(d.SelectedText("Bias DC Current"), "Below 100 Hz");
        EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006");
    }
    // The constructor leaves the Fourier-transform lists without a selection.
    auto ft = std::make_unique<CFtAcv>();
    plat::DialogDriver d(*ft);
    d.Open();
    EXPECT_EQ(d.Entries("Data Points Per Sine"),
              (std::vector<std::string>{ "4", "8", "16", "32", "64", "128", "256" }));
    EXPECT_EQ(d.Entries("Total Data Points"), (std::vector<std::string>{ "8192", "16384", "32768", "65536" }));
    EXPECT_EQ(d.SelectedText("Total Data Points"), "");
    EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "");
}

class AcRecord : public ectest::DialogScript
{ };

// The record keeps the numbers themselves, not list positions: m_fTolerance holds the total
// points, m_fRunTime the points per sine and m_fCycles the sweep segments. Opening has to find the
// entry equal to the number, and OK has to turn the chosen entry back into its number.
TEST_F(AcRecord, FourierTransformListsHoldValues)
{
    CParam19F p;
    p.m_iTechnique = 41;
    p.m_fAmplitude = 0.1f;
    p.m_fFrequency = 10;
    p.m_fCycles = 2;
    p.m_fTolerance = 32768;
    p.m_fRunTime = 64;
    // The inspection sees the dialog before the script changes it, so it expects the record's
    // 32768 and 64 and not the script's 65536 and 8.
    inspect[784] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Total Data Points"), "32768");
        EXPECT_EQ(d.SelectedText("Data Points Per Sine"), "64");
        EXPECT_EQ(d.Text("Sweep Segments"), "2");
    };
    scripts[784] = "select Total Data Points=65536; select Data Points Per Sine=8; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 784 });
    EXPECT_EQ(p.m_fTolerance, 65536.f);
    EXPECT_EQ(p.m_fRunTime, 8.f);

    // A stored value off the list shows no selection and stays as it was.
    p.m_fTolerance = 5;
    // With no entry selected, OK has no value to write back. Storing the selection regardless
    // would replace the 5.
    inspect[784] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Total Data Points"), ""); };
    scripts[784] = "ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_fTolerance, 5.f);
}

TEST_F(AcRecord, EachTechniqueOpensItsDialog)
{
    struct Case
    {
        int technique;
        int dialog;
    };
    // One set of values serves the four dialogs, so each value must stay within the bounds of
    // whichever dialog shows it, or the scripted OK would be refused.
    for (const Case c : { Case{ 9, 631 }, Case{ 10, 650 }, Case{ 13, 641 }, Case{ 44, 888 } }) {
        SCOPED_TRACE(c.technique);
        CParam19F p;
        p.m_iTechnique = c.technique;
        p.m_fAmplitude = 0.01f;
        p.m_fFrequency = 2;
        p.m_fPeriod = 2;
        p.m_fCycles = 1;
        p.m_fIncrE = 0.004f;
        p.m_fSampleInterval = 0.1f;
        p.m_fRunTime = 10;
        p.m_iBiasCurrent = 1;
        // The list of opened dialogs grows over the passes and is emptied here, so that the
        // comparison below sees this pass alone.
        opened.clear();
        scripts[c.dialog] = "ok";
        EXPECT_EQ(p.EditParameters(), 1);
        EXPECT_EQ(opened, std::vector<int>{ c.dialog });
    }
    // The sample period goes both ways in A.C. voltammetry.
    CParam19F p;
    p.m_iTechnique = 9;
    p.m_fIncrE = 0.004f;
    p.m_fPeriod = 2;
    scripts[631] = "set Sample Period (sec)=3.5; select Bias DC Current=On; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_FLOAT_EQ(p.m_fPeriod, 3.5f);
    // The bias is kept as a list position: On is the fourth entry, hence 3.
    EXPECT_EQ(p.m_iBiasCurrent, 3);
}

} // namespace
