// The scanning-probe dialogs: bounds of both model families with the system's range messages,
// the family chosen by the model through Setup > Parameters, the 2200 family's mode mapping,
// the probe scan curve's raised frequency and "Create New Pattern".
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/DialogScript.h"
#include "technique/CParam19F.h"
#include "technique/probedialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A record whose every scanning-probe field is within every dialog's bounds.
CParam19F ProbeRecord(int technique, int model)
{
    // The values suit the tightest dialog that reads them, so a bare OK is taken. 1e-9 A, for
    // example, stays under the 1e-8 limit of CPxc57C as well as the 1e-6 limit of CSecm57C, and
    // 1000 Hz is exactly the lowest frequency CSecm22C and CPxc57C accept.
    CParam19F p;
    p.m_iTechnique = technique;
    p.m_iModel = model;
    p.m_fIncrDist = 10;
    p.m_fIncrTime = 0.1f;
    p.m_fQuietTime = 2;
    p.m_fAmplitude = 0.025f;
    p.m_fFrequency = 1000;
    p.m_fProbeDelay = 0.5f;
    p.m_fMaxIncr = 1;
    p.m_fCurrent = 1e-9f;
    p.m_fTolerance = 1;
    p.m_fEndRatio = 200;
    p.m_fImpedance = 100000;
    p.m_fSampleInterval2 = 0.02f;
    p.m_fRunTime = 10;
    return p;
}

// The branches are resolved at compile time for each D, so a dialog that lacks a field never has
// that line instantiated. A plain if would not compile here.
template <class D>
std::unique_ptr<plat::Dialog> Filled()
{
    // The dialog filled as the editing operation fills it from ProbeRecord.
    auto d = std::make_unique<D>();
    // This test stands apart from the chain below, so a dialog built on ProbeFields gets its quiet
    // time and delay here and then its family's own values as well.
    if constexpr (std::is_base_of_v<ProbeFields, D>) {
        d->m_fQuietTime = 2;
        d->m_fDelay = 0.5f;
    }
    // At most one branch of this chain applies. The family tests serve both model variants of a
    // dialog, while the single dialogs are matched by exact type.
    if constexpr (std::is_base_of_v<CSecmFamily, D>) {
        d->m_fIncrDist = 10;
        d->m_fIncrTime = 0.1f;
        d->m_fAmplitude = 0.025f;
        d->m_fFrequency = 1000;
        d->m_fMaxZIncr = 1;
        d->m_fCurrent = 1e-9f;
        d->m_fTolerance = 1;
    } else if constexpr (std::is_base_of_v<CPacFamily, D>) {
        d->m_fRatio = 200;
        d->m_fMaxIncr = 1;
        d->m_fIncrTime = 0.1f;
    } else if constexpr (std::is_base_of_v<CPxcFamily, D>) {
        d->m_fIncrDist = 10;
        d->m_fIncrTime = 0.1f;
        d->m_fAmplitude = 0.025f;
        d->m_fFrequency = 1000;
        d->m_fMaxZIncr = 1;
        d->m_fCurrent = 1e-9f;
        d->m_fTolerance = 1;
        d->m_fImpedance = 100000;
    } else if constexpr (std::is_same_v<D, CSpc22C>) {
        d->m_fIncrDist = 1;
    } else if constexpr (std::is_same_v<D, CSisecm>) {
        // Index 0 and index 1 hold the two electrodes' settings, and both are filled because a bad
        // value on either side could refuse the dialog while the other side is under test.
        d->m_aiSegments[0] = d->m_aiSegments[1] = 2;
        d->m_afSampleV[0] = d->m_afSampleV[1] = 0.001f;
        d->m_afRate[0] = d->m_afRate[1] = 0.1f;
        d->m_afPulseWidth[0] = d->m_afPulseWidth[1] = 1;
        d->m_afSampleS[0] = d->m_afSampleS[1] = 0.002f;
    } else if constexpr (std::is_same_v<D, CZccc22C>) {
        d->m_fMaxZIncr = 1;
        d->m_fCurrent = 1e-9f;
        d->m_fSampleInterval = 0.02f;
        d->m_fRunTime = 10;
    }
    return d;
}

std::unique_ptr<plat::Dialog> MakeProbeDialogs(const std::string& name)
{
    if (name == "CSecm22C")
        return Filled<CSecm22C>();
    if (name == "CSecm57C")
        return Filled<CSecm57C>();
    if (name == "CPac22C")
        return Filled<CPac22C>();
    if (name == "CPac57C")
        return Filled<CPac57C>();
    if (name == "CPxc22C")
        return Filled<CPxc22C>();
    if (name == "CPxc57C")
        return Filled<CPxc57C>();
    if (name == "CSpc22C")
        return Filled<CSpc22C>();
    if (name == "CSisecm")
        return Filled<CSisecm>();
    // Any name not matched above ends up here, so a new dialog in the bounds table needs its own
    // line above or its rows will run against CZccc22C.
    return Filled<CZccc22C>();
}

// Each row gives the dialog, the field, the text typed and the message expected, with nullptr
// where the value is accepted. Limits are inclusive: for CZccc22C 0.016 is refused and 0.016666 is
// taken. The same field can differ by family, and not always in the same direction: 1 Hz passes in
// CSecm57C but not in CSecm22C, while for the scan curves it passes in CPxc22C and not in CPxc57C.
constexpr ectest::DialogBoundCase kBoundCasesProbeDialogs[] = {
    { "CSecm57C", "X Distance (um)", "2550000", nullptr },
    { "CSecm57C", "Y Distance (um)", "50001", "Enter a number between -50000 and 50000." },
    { "CSecm22C", "X Distance (um)", "2550000", nullptr },
    { "CSpc22C", "X Distance (um)", "50001", "Enter a number between -50000 and 50000." },
    { "CSecm22C", "Incr. Time (s)", "0.0019", "Enter a number between 0.002 and 60." },
    { "CPxc57C", "Incr Time (s)", "0.0019", "Enter a number between 0.002 and 60." },
    { "CPac22C", "Incr Time (s)", "0.001", nullptr },
    { "CPac57C", "Incr Time (s)", "0.21", "Enter a number between 0.001 and 0.2." },
    { "CSecm57C", "Constant Current (A)", "0.000000000005", nullptr },
    { "CSecm57C", "Constant Current (A)", "0.0000011", "Enter a number between 5e-012 and 1e-006." },
    { "CPxc57C", "Constant Current (A)", "0.000001", "Enter a number between 5e-012 and 1e-008." },
    { "CSecm22C", "Frequency (Hz)", "999", "Enter a number between 1000 and 1e+006." },
    { "CSecm57C", "Frequency (Hz)", "1", nullptr },
    { "CPxc22C", "Frequency (Hz)", "1", nullptr },
    { "CPxc57C", "Frequency (Hz)", "999", "Enter a number between 1000 and 1e+006." },
    { "CPxc57C", "Amplitude (V)", "0.00001", nullptr },
    { "CPxc22C", "Amplitude (V)", "0.00001", "Enter a number between 0.0001 and 0.7." },
    { "CPac22C", "#1783", "1000", nullptr },
    { "CPac22C", "#1783", "0.9", "Enter a number between 1 and 1000." },
    { "CPac22C", "#1784", "0.011", "Enter a number between 0 and 0.01." },
    { "CSecm57C", "X Tilt Ratio", "0.21", "Enter a number between -0.2 and 0.2." },
    { "CSisecm", "Probe Electrode::Quiet Time (sec)", "11", "Enter a number between -10 and 10." },
    { "CSisecm", "Substrate Electrode::Quiet Time (sec)", "50000", nullptr },
    { "CSisecm", "Probe Electrode::Segments", "101", "Enter an integer between 1 and 100." },
    { "CZccc22C", "Sample Interval (sec)", "0.016", "Enter a number between 0.016666 and 1." },
    { "CZccc22C", "Sample Interval (sec)", "0.016666", nullptr },
    { "CZccc22C", "Constant Current (A)", "0.00000001", nullptr },
};

class ProbeDialogs : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // The pointer is cleared before the fixture's ui member is destroyed, so no later test is left
    // with a dangling one.
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

TEST_F(ProbeDialogs, BoundsOfBothFamiliesAndRefusalsKeepTheDialogOpen)
{
    ectest::ExpectDialogBounds(kBoundCasesProbeDialogs, MakeProbeDialogs, ui);
}

TEST_F(ProbeDialogs, BothSensitivityListsHoldTheTwelveDecades)
{
    auto d = MakeProbeDialogs("CSecm57C");
    plat::DialogDriver driver(*d);
    driver.Open();
    for (const char* side : { "Probe Electrode::Sensitivity (A/V)", "Substrate Electrode::Sensitivity (A/V)" }) {
        const auto entries = driver.Entries(side);
        // This must be an ASSERT, since front() and back() on an empty list are undefined. With
        // one entry per decade, 1e-1 down to 1e-12 makes twelve.
        ASSERT_EQ(entries.size(), 12u) << side;
        EXPECT_EQ(entries.front(), "1.e-001");
        EXPECT_EQ(entries.back(), "1.e-012");
    }
    EXPECT_EQ(driver.Entries("Imaging Rev Scan Speed").size(), 4u);
}

// Scripts, inspections and after-hooks are keyed by dialog number, and each dialog opened is
// recorded in opened.
class ProbeRecordEdit : public ectest::DialogScript
{ };

TEST_F(ProbeRecordEdit, TheModelChoosesTheFamily)
{
    struct Case
    {
        int technique;
        int model;
        int dialog; ///< 0: none opens
    };
    // Models 2210 and 2220 share a dialog, as the 732 rows show. The last row has no dialog for
    // its model, yet EditParameters still returns 1.
    const Case cases[] = {
        { 23, 2200, 731 }, { 23, 2210, 732 }, { 23, 2220, 732 }, { 24, 2200, 735 }, { 24, 2220, 736 },
        { 25, 2200, 733 }, { 25, 2210, 734 }, { 34, 1960, 740 }, { 39, 1960, 761 }, { 42, 2200, 796 },
        { 24, 1960, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.technique) + " model " + std::to_string(c.model));
        CParam19F p = ProbeRecord(c.technique, c.model);
        // Technique 39 reads per-electrode rates and step times that ProbeRecord does not set, and
        // it gets a shorter run time.
        if (c.technique == 39) {
            p.m_fRunTime = 2;
            p.m_afSweepRate[0] = p.m_afSweepRate[1] = 0.1f;
            p.m_afStepTime[0] = p.m_afStepTime[1] = 0.002f;
        }
        // Index 0 stands for 1e-1, so index i means 10^-(i+1) and 6 gives 1e-7. The check below
        // holds even for the row in which no dialog opens.
        p.m_iSensIndex = 6;
        // The list grows across rows, so it is emptied to let the comparison prove that this row
        // opened exactly one dialog, or none.
        opened.clear();
        EXPECT_EQ(p.EditParameters(), 1);
        EXPECT_EQ(opened, c.dialog ? std::vector<int>{ c.dialog } : std::vector<int>{});
        EXPECT_FLOAT_EQ(p.m_fSens, 1e-7f);
    }
}

TEST_F(ProbeRecordEdit, Family2200ShowsImpedanceAsItsThirdButtonAndCancelKeepsTheRecord)
{
    for (const int technique : { 23, 25 }) {
        SCOPED_TRACE(technique);
        CParam19F p = ProbeRecord(technique, 2200);
        p.m_iProbeMode = 3;
        // The inspection runs at every opening, before the script acts: the third run still finds
        // Impedance checked although its script then picks Potentiometry.
        inspect[technique == 23 ? 731 : 733] = [](plat::DialogDriver& d) {
            EXPECT_EQ(d.CheckState("Impedance"), 1);
            EXPECT_EQ(d.CheckState("Potentiometry"), 0);
        };
        // Only one of the two dialogs opens for a given technique, so setting both scripts spares
        // a choice here.
        scripts[731] = scripts[733] = "cancel";
        EXPECT_EQ(p.EditParameters(), 0);
        EXPECT_EQ(p.m_iProbeMode, 3);
        scripts[731] = scripts[733] = "ok";
        // The same record goes through all three runs. Cancel and a plain OK must both leave mode
        // 3, or the next opening would fail its inspection; only the last run changes it, to 1.
        EXPECT_EQ(p.EditParameters(), 1);
        EXPECT_EQ(p.m_iProbeMode, 3);
        scripts[731] = scripts[733] = "check Potentiometry; ok";
        EXPECT_EQ(p.EditParameters(), 1);
        EXPECT_EQ(p.m_iProbeMode, 1);
    }
    // The 2210/2220 family shows the record's mode as it is.
    CParam19F p = ProbeRecord(23, 2220);
    p.m_iProbeMode = 2;
    inspect[732] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Constant Current"), 1); };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_iProbeMode, 2);
}

TEST_F(ProbeRecordEdit, ScanCurveOf2210RaisesALowFrequencyBeforeTheDialog)
{
    CParam19F p = ProbeRecord(25, 2210);
    // 100 Hz is below this dialog's lower limit of 1000, so the record is raised before the fields
    // are filled. The raise is written to the record itself, which is why it survives the Cancel
    // below.
    p.m_fFrequency = 100;
    inspect[734] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Frequency (Hz)"), "1000"); };
    scripts[734] = "cancel";
    EXPECT_EQ(p.EditParameters(), 0);
    EXPECT_FLOAT_EQ(p.m_fFrequency, 1000);
}

TEST_F(ProbeRecordEdit, CreateNewPatternEndsAsOkWithItsFlag)
{
    struct Case
    {
        const char* script;
        int result;
        int flag;
        float xDist;
    };
    const Case cases[] = {
        { "click Create New Pattern", 1, 1, 100 },
        { "ok", 1, 0, 100 },
        // A bad field keeps the dialog open; Cancel then leaves the record as it was.
        { "set X Distance (um)=50001; click Create New Pattern; cancel", 0, 7, 100 },
        { "set X Distance (um)=50001; click Create New Pattern; set X Distance (um)=200; ok", 1, 1, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CParam19F p = ProbeRecord(34, 1960);
        p.m_fIncrDist = 1;
        p.m_fXDist = 100;
        // 7 is a value neither outcome writes, so a flag left alone by Cancel can be told from the
        // 0 of a plain OK and the 1 of the button.
        p.m_bCreatePattern = 7;
        bool stayedOpen = false;
        // The hook captures a local of this loop pass by reference. It is replaced on every pass,
        // before the next dialog opens.
        after[740] = [&](plat::DialogDriver& d) { stayedOpen = d.IsOpen(); };
        scripts[740] = c.script;
        // Rows with the bad distance run twice on the same record. The shortened script ends with
        // the dialog still open, which returns 0 and leaves the record unchanged for the full run
        // that follows.
        if (std::string(c.script).find("50001") != std::string::npos) {
            // Stop after the refused press to see the dialog still open.
            scripts[740] = "set X Distance (um)=50001; click Create New Pattern";
            // Boxes from earlier runs are dropped, so the last one seen below comes from this
            // refused press.
            ui.Reset();
            EXPECT_EQ(p.EditParameters(), 0);
            EXPECT_TRUE(stayedOpen);
            ASSERT_FALSE(ui.Boxes().empty());
            EXPECT_EQ(ui.Boxes().back().text, "Enter a number between -50000 and 50000.");
            scripts[740] = c.script;
        }
        // In the last row the press on the button is refused at 50001, then 200 is typed and OK
        // closes the dialog. The flag is still 1, so the earlier press counts even though OK ended
        // the dialog.
        EXPECT_EQ(p.EditParameters(), c.result);
        EXPECT_EQ(p.m_bCreatePattern, c.flag);
        EXPECT_FLOAT_EQ(p.m_fXDist, c.xDist);
    }
}

} // namespace

// The controls that share identifiers with the other technique dialogs carry them here too:
// i2 On where the others keep Auto Sens, the reverse scan speed where they keep the scales list
// and the upper current limit of the scan curves where they keep auxiliary recording.
TEST(ProbeDialogIds, SharedIdentifiersNameTheirControls)
{
    struct Case
    {
        // A unique_ptr cannot be copied, so the cases stay in a plain array and are walked by
        // reference; a std::vector built from a braced list would not compile.
        std::unique_ptr<plat::Dialog> dialog;
        int id;
        const char* label;
    };
    Case cases[] = {
        { std::make_unique<CSecm22C>(), 523, "i2 &On" },
        { std::make_unique<CSecm57C>(), 523, "i2 &On" },
        { std::make_unique<CPac57C>(), 523, "i2 &On" },
        { std::make_unique<CPxc22C>(), 523, "i2 &On" },
        { std::make_unique<CSecm57C>(), 377, "Imaging Rev Scan Speed: " },
        { std::make_unique<CPxc22C>(), 1062, ">" },
        { std::make_unique<CPxc57C>(), 1062, ">" },
    };
    for (const Case& c : cases) {
        // The dialogs are only constructed, never opened, so no ui is installed. Labels are
        // compared as stored, with the access-key ampersand and trailing colon and space that the
        // driver's lookups above leave out.
        const plat::Control* control = c.dialog->Find(c.id);
        // ASSERT stops the test before the label of a missing control is read through a null
        // pointer.
        ASSERT_NE(control, nullptr) << c.dialog->Caption() << " #" << c.id;
        EXPECT_EQ(control->label, c.label) << c.dialog->Caption() << " #" << c.id;
    }
}
