// The bounds of each family's classes, one table per family: a value typed into a class filled
// with accepted values, then OK; inclusive bounds pass, the first value beyond keeps the dialog
// open with the system's range message naming the class's bounds.
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "technique/variants/VariantTesting.h"

#include <gtest/gtest.h>

namespace {

// Types values into dialogs and checks which ones OK accepts, using tables that go through Expect
// to the shared checker and one test that runs its own scripts. SetUp installs the fixture's
// ScriptedUi as the platform's current one, so message boxes land in ui instead of on a screen,
// and TearDown removes it again. The order matters: the ui must be in place before a dialog can
// raise a box. The last test shows that, with several bad values, the order of exchange decides
// which one is reported.
class VariantBounds : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // The platform holds a plain pointer to ui, which is destroyed with the fixture, so it is
    // cleared here before it can dangle into the next test.
    void TearDown() override { plat::SetUi(nullptr); }

    void Expect(std::span<const ectest::DialogBoundCase> cases) { ectest::ExpectVariantBounds(cases, ui); }

    // GoogleTest builds a new fixture for each test, so the record of boxes starts empty without a
    // reset. Loops inside one test still have to reset it themselves.
    plat::ScriptedUi ui;
};

// The last three rows cover parsing rather than range. "0.5V" is accepted because a number at the
// start is enough, while an empty edit and "V0.5" have no leading number and get "Enter a number."
// without bounds. Among the range rows, a scan rate of 0.0005 passes in CLsv2602 but is below the
// 0.001 that CLsv2200C starts at.
constexpr ectest::DialogBoundCase kLsvCases[] = {
    { "CLsv30", "Scan Rate (V/s)", "0.005", nullptr },
    { "CLsv30", "Scan Rate (V/s)", "0.0051", "Enter a number between 1e-006 and 0.005." },
    { "CLsv2200C", "Scan Rate (V/s)", "0.0005", "Enter a number between 0.001 and 10000." },
    { "CLsv2602", "Scan Rate (V/s)", "0.0005", nullptr },
    { "CLsv2100", "Scan Rate (V/s)", "0.6", "Enter a number between 1e-006 and 0.5." },
    { "CLsv2202", "Scan Rate (V/s)", "0.6", "Enter a number between 1e-006 and 0.5." },
    { "CLsv23", "Init E (V)", "3.276", nullptr },
    { "CLsv23", "Init E (V)", "3.277", "Enter a number between -3.276 and 3.276." },
    { "CLsv23", "Electrode 4::Potential (V)", "-2.1", "Enter a number between -2 and 2." },
    { "CLsv23", "E2-8 (V)", "2.5", "Enter a number between -2 and 2." },
    { "CLsv2200", "Final E (V)", "-3.275", nullptr },
    { "CLsv2202", "Init E (V)", "3.276", "Enter a number between -3.275 and 3.275." },
    { "CLsv19", "Quiet Time (sec)", "100000", nullptr },
    { "CLsv19", "Quiet Time (sec)", "-0.1", "Enter a number between 0 and 100000." },
    { "CLsv24A", "Sample Interval (V)", "1e-6", nullptr },
    { "CLsv24", "Sample Interval (V)", "1e-6", "Enter a number between 0.001 and 0.064." },
    { "CLsv30", "Sample Interval (V)", "0.0001", "Enter a number between 0.0002 and 0.064." },
    { "CLsv2102D", "Sample Interval (V)", "0.0001", nullptr },
    { "CLsv17", "Sample Interval (V)", "0.051", "Enter a number between 0.001 and 0.05." },
    { "CLsv2102D", "Differential E (V)", "0.2", nullptr },
    { "CLsv2202B", "Differential E (V)", "-0.21", "Enter a number between -0.2 and 0.2." },
    { "CLsv2602C", "Electrode 2::Potential (V)", "5.5", "Enter a number between -5 and 5." },
    { "CLsv28", "Electrode 4::Potential (V)", "-10", nullptr },
    { "CLsv19", "Init E (V)", "0.5V", nullptr },
    { "CLsv19", "Init E (V)", "", "Enter a number." },
    { "CLsv19", "Init E (V)", "V0.5", "Enter a number." },
};

// Integer fields parse like the others, up to the first character that doesn't fit: "12.7" is
// accepted, while "x1" fails with "Enter an integer." A class suffix can change a bound: 2.5 V on
// electrode 2 is refused by CScv2602A, limited to 2.4, and accepted by CScv2602C, limited to 5.
constexpr ectest::DialogBoundCase kScvCases[] = {
    { "CScv24", "Step Period (sec)", "2500", nullptr },
    { "CScv19", "Step Period (sec)", "50.001", "Enter a number between 0.001 and 50." },
    { "CScv20", "Step Period (sec)", "50.001", "Enter a number between 0.001 and 50." },
    { "CScv19A", "Sweep Segments", "1000", nullptr },
    { "CScv19A", "Sweep Segments", "0", "Enter an integer between 1 and 1000." },
    { "CScv24", "Sweep Segments", "1001", "Enter an integer between 1 and 1000." },
    { "CScv24", "Sweep Segments", "12.7", nullptr },
    { "CScv24", "Sweep Segments", "x1", "Enter an integer." },
    { "CScv26A", "Init E (V)", "-2.5", "Enter a number between -2.4 and 2.4." },
    { "CScv2602A", "Electrode 2::Potential (V)", "2.5", "Enter a number between -2.4 and 2.4." },
    { "CScv2602C", "Electrode 2::Potential (V)", "2.5", nullptr },
    { "CScv2602C", "Electrode 2::Potential (V)", "5.001", "Enter a number between -5 and 5." },
    { "CScv20B", "Sampling Width (sec)", "0.00009", "Enter a number between 0.0001 and 50." },
    { "CScv19", "Incr E (V)", "0.05", nullptr },
};

// The same value is often typed into neighbouring classes to show where they part. A pulse width
// of 0.0001 passes in CNpv2602, but CNpv26 and CNpv2602C start at 0.0002 and CNpv2100 at 0.01. A
// period of 100 passes in CNpv26 and CNpv2202 and exceeds the 50 of CNpv19.
constexpr ectest::DialogBoundCase kNpvCases[] = {
    { "CNpv2200", "Init E (V)", "3.275", nullptr },
    { "CNpv2200", "Init E (V)", "-3.276", "Enter a number between -3.275 and 3.275." },
    { "CNpv23", "Init E (V)", "3.276", nullptr },
    { "CNpv23", "E2-8 (V)", "2.5", "Enter a number between -2 and 2." },
    { "CNpv23A", "Electrode 8::Potential (V)", "10", nullptr },
    { "CNpv2602", "Pulse Width (sec)", "0.0001", nullptr },
    { "CNpv26", "Pulse Width (sec)", "0.0001", "Enter a number between 0.0002 and 10." },
    { "CNpv2602C", "Pulse Width (sec)", "0.0001", "Enter a number between 0.0002 and 10." },
    { "CNpv2100", "Pulse Width (sec)", "0.009", "Enter a number between 0.01 and 10." },
    { "CNpv26", "Pulse Period (sec)", "100", nullptr },
    { "CNpv2202", "Pulse Period (sec)", "100", nullptr },
    { "CNpv19", "Pulse Period (sec)", "100", "Enter a number between 0.01 and 50." },
    { "CNpv28", "Pulse Period (sec)", "0.005", nullptr },
    { "CNpv23", "Pulse Period (sec)", "0.005", "Enter a number between 0.01 and 50." },
    { "CNpv24", "Incr E (V)", "0.03", nullptr },
    { "CNpv26A", "Incr E (V)", "0.03", "Enter a number between 0.001 and 0.02." },
    { "CNpv23", "Sampling Width (sec)", "0.001", "Enter a number between 0.002 and 10." },
};

// The upper frequency differs widely between classes, with 40 for CSwv2100, 250 for CSwv23 and
// 100000 for CSwv19. The lower end differs as well: 0.1 passes in CSwv24 and is refused by CSwv19,
// which starts at 1.
constexpr ectest::DialogBoundCase kSwvCases[] = {
    { "CSwv2200", "Init E (V)", "-3.275", nullptr },
    { "CSwv2200", "Init E (V)", "3.276", "Enter a number between -3.275 and 3.275." },
    { "CSwv23", "Init E (V)", "3.276", nullptr },
    { "CSwv23", "Electrode 2::Potential (V)", "2.5", "Enter a number between -2 and 2." },
    { "CSwv2100", "Frequency (Hz)", "40", nullptr },
    { "CSwv2100", "Frequency (Hz)", "41", "Enter a number between 1 and 40." },
    { "CSwv24", "Frequency (Hz)", "0.1", nullptr },
    { "CSwv19", "Frequency (Hz)", "0.1", "Enter a number between 1 and 100000." },
    { "CSwv23", "Frequency (Hz)", "251", "Enter a number between 1 and 250." },
    { "CSwv2602", "Incr E (V)", "0.04", nullptr },
    { "CSwv26", "Incr E (V)", "0.04", "Enter a number between 0.001 and 0.02." },
    { "CSwv2200B", "Incr E (V)", "0.05", nullptr },
    { "CSwv2202", "Incr E (V)", "0.05", "Enter a number between 0.001 and 0.02." },
    { "CSwv28", "Amplitude (V)", "0.0009", "Enter a number between 0.001 and 0.5." },
};

// Both ends of the frequency range vary independently. CShacv26A starts at 0.1 but stops at 1000,
// so it refuses the 5000 that CShacv19B accepts, and CShacv19 stops at 1000 too but starts at 1.
constexpr ectest::DialogBoundCase kShacvCases[] = {
    { "CShacv19B", "Frequency (Hz)", "0.1", nullptr },
    { "CShacv26C", "Frequency (Hz)", "0.1", nullptr },
    { "CShacv19", "Frequency (Hz)", "0.1", "Enter a number between 1 and 1000." },
    { "CShacv20", "Frequency (Hz)", "0.1", "Enter a number between 1 and 1000." },
    { "CShacv19B", "Frequency (Hz)", "5000", nullptr },
    { "CShacv26A", "Frequency (Hz)", "5000", "Enter a number between 0.1 and 1000." },
    { "CShacv26A", "Init E (V)", "-2.4", nullptr },
    { "CShacv26A", "Init E (V)", "-2.5", "Enter a number between -2.4 and 2.4." },
    { "CShacv26C", "Init E (V)", "-5", nullptr },
    { "CShacv19", "Sample Period (sec)", "0.5", "Enter a number between 1 and 50." },
    { "CShacv26C", "Sample Period (sec)", "50", nullptr },
};

// The typed "0.000001" is exactly the lower bound that the message prints as 1e-006, so it passes
// while 0 doesn't. The hold time, by contrast, may be 0.
constexpr ectest::DialogBoundCase kTafelCases[] = {
    { "CTafel19", "Sweep Segment", "1", nullptr },
    { "CTafel19A", "Sweep Segment", "2", nullptr },
    { "CTafel19", "Sweep Segment", "0", "Enter an integer between 1 and 2." },
    { "CTafel24", "Sweep Segment", "3", "Enter an integer between 1 and 2." },
    { "CTafel19", "Scan Rate (V/s)", "0.000001", nullptr },
    { "CTafel19A", "Scan Rate (V/s)", "0.01", nullptr },
    { "CTafel24", "Scan Rate (V/s)", "0.02", "Enter a number between 1e-006 and 0.01." },
    { "CTafel19", "Scan Rate (V/s)", "0", "Enter a number between 1e-006 and 0.01." },
    { "CTafel19", "Hold Time at Final E (s)", "0", nullptr },
};

TEST_F(VariantBounds, LinearSweep)
{
    Expect(kLsvCases);
}

TEST_F(VariantBounds, Staircase)
{
    Expect(kScvCases);
}

TEST_F(VariantBounds, NormalPulse)
{
    Expect(kNpvCases);
}

TEST_F(VariantBounds, SquareWave)
{
    Expect(kSwvCases);
}

TEST_F(VariantBounds, SecondHarmonicAc)
{
    Expect(kShacvCases);
}

TEST_F(VariantBounds, Tafel)
{
    Expect(kTafelCases);
}

// The dialogs the single-electrode series records open, by revision.
constexpr ectest::DialogBoundCase kSeriesCases[] = {
    { "CAcv17a", "Sample Period (sec)", "0.1", nullptr },
    { "CAcv17a", "Sample Period (sec)", "0.09", "Enter a number between 0.1 and 50." },
    { "CAcv19", "Sample Period (sec)", "0.5", "Enter a number between 1 and 50." },
    { "CCv17A", "Sample Interval (V)", "1e-6", nullptr },
    { "CCv17", "Sample Interval (V)", "0.0005", "Enter a number between 0.001 and 0.05." },
    { "CCa19", "Number of Steps", "3", "Enter an integer between 1 and 2." },
    { "CCp17", "Cathodic Current (A)", "0.3", "Enter a number between -0.25 and 0.25." },
    { "CCp19", "Cathodic Current (A)", "0.3", nullptr },
};

// Here the revision alone moves a bound: CAcv17a takes sample periods from 0.1 where CAcv19 starts
// at 1, and a cathodic current of 0.3 exceeds the 0.25 of CCp17 but passes in CCp19.
TEST_F(VariantBounds, SingleElectrodeSeries)
{
    Expect(kSeriesCases);
}

// Of several bad values the first in the class's exchange order is reported.
TEST_F(VariantBounds, FirstBadValueInExchangeOrderIsReported)
{
    struct Case
    {
        const char* dialog;
        const char* script;
        const char* message;
        // Id of the control that must hold the focus after the refusal.
        int focus;
    };
    // The first two scripts type their values in the opposite order to the expected report: CScv19
    // gets Init E first and reports Final E (135), CLsv2100C gets Final E first and reports Init E
    // (134). A dialog that reported the value typed first would fail both.
    const Case cases[] = {
        // Final E is exchanged before Init E in the staircase dialogs ...
        { "CScv19", "set Init E (V)=-11; set Final E (V)=11; ok", "Enter a number between -10 and 10.", 135 },
        // ... and after it in CLsv2100C, whose exchange starts with Init E.
        { "CLsv2100C", "set Final E (V)=11; set Init E (V)=-11; ok", "Enter a number between -10 and 10.", 134 },
        // The disabled potential of a scanned second electrode is still exchanged and checked.
        { "CNpv2602", "check Electrode 2::Scan; ok", "Enter a number between -2 and 2.", 522 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ui.Reset();
        auto d = ectest::ValidVariant(c.dialog);
        // Puts 3 V, outside the -2 to 2 range, straight into the member bound to control 522. It
        // has to happen before the driver opens the dialog, since ticking Scan disables that
        // potential and the script then couldn't type it.
        if (std::string(c.dialog) == "CNpv2602")
            d->Member(522)->f = 3;
        plat::DialogDriver driver(*d);
        ASSERT_TRUE(driver.Run(c.script)) << driver.Error();
        EXPECT_TRUE(driver.IsOpen());
        // Stops this test when no box was shown, because back() on an empty container is
        // undefined.
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().back().text, c.message);
        // In the first two rows both bad values would give the same message, -10 to 10, so the
        // focus is what tells Final E from Init E.
        EXPECT_EQ(d->FocusId(), c.focus);
    }
}

} // namespace
