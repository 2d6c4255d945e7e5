// The series-variant record CParam22D: its scales and snapping, the normaliser's rules, the edit
// cycle through the dialogs this build has, and every binding against its dialog's members.
#include "doc/Globals.h"
#include "support/DialogScript.h"
#include "technique/variants/records/CParam22DRecord.h"
#include "technique/variants/records/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using records::Charge;
using records::Scale;
using records::Snap;

// Matches the whole text of a box and counts from the first box the script recorded, so unlike
// Warnings() it ignores boxStart.
int CountBoxes(const plat::ScriptedUi& ui, const std::string& text)
{
    int n = 0;
    for (const auto& b : ui.Boxes())
        n += b.text == text ? 1 : 0;
    return n;
}

// Pins SnapValue, which brings an index and a value into step, and ScaleValue, which maps an index
// to a value and returns whether it did so.
TEST(RecordScales, SnappingAndMappingFollowTheScales)
{
    struct Case
    {
        Scale scale;
        Snap snap;
        int technique;
        int index;
        float value;
        int wantIndex;
        float wantValue;
    };
    // A value between two entries moves to the larger one: 2e-6 becomes 1e-5 at index 4. The
    // margin lets 1.0005e-6 count as 1e-6 rather than jump a decade. Zero and negative values
    // leave both index and value alone, and anything above the top entry ends at index 0, so 1
    // becomes 0.1. In the row with technique 5 the charge index 13 wins and sets the value to
    // 1e-7. HalfDecade instead splits a decade between 4e-5, which goes down, and 6e-5, which goes
    // up.
    const Case cases[] = {
        { Scale::TwelveDecades, Snap::Margin, 0, 0, 2e-6f, 4, 1e-5f },
        { Scale::TwelveDecades, Snap::Margin, 0, 0, 1.0005e-6f, 5, 1e-6f },
        { Scale::TwelveDecades, Snap::Margin, 0, 7, 0.f, 7, 0.f },
        { Scale::TwelveDecades, Snap::Margin, 0, 7, -1e-3f, 7, -1e-3f },
        { Scale::TwelveDecades, Snap::Margin, 5, 13, 3e-3f, 13, 1e-7f },
        { Scale::TwelveDecades, Snap::Margin, 0, 9, 0.01f, 1, 0.01f },
        { Scale::TwelveDecades, Snap::Margin, 0, 9, 0.05f, 0, 0.1f },
        { Scale::TwelveDecades, Snap::Margin, 0, 9, 1.f, 0, 0.1f },
        { Scale::TenDecades, Snap::HalfDecade, 0, 0, 6e-5f, 1, 1e-4f },
        { Scale::TenDecades, Snap::HalfDecade, 0, 0, 4e-5f, 2, 1e-5f },
        { Scale::Steps125From01, Snap::Margin, 0, 0, 0.03f, 1, 0.05f },
        { Scale::Steps125From01, Snap::Margin, 0, 0, 0.0200001f, 2, 0.02f },
    };
    for (const Case& c : cases) {
        // SnapValue changes both arguments in place, so it gets copies and the const row stays
        // available for the messages.
        int index = c.index;
        float value = c.value;
        records::SnapValue(c.scale, c.snap, Charge::Decades, c.technique, index, value);
        EXPECT_EQ(index, c.wantIndex) << c.value;
        EXPECT_FLOAT_EQ(value, c.wantValue) << c.value;
    }

    // 7 is on none of the scales, so a call that writes nothing cannot pass for a mapped value.
    float v = 7;
    EXPECT_TRUE(records::ScaleValue(Scale::TwelveDecades, Charge::Decades, 14, v));
    EXPECT_FLOAT_EQ(v, 1e-8f);
    EXPECT_FALSE(records::ScaleValue(Scale::TwelveDecades, Charge::None, 14, v)); // channel 2: left
    // Three entries make a decade, so index 33 is eleven decades below 0.1, at 1e-12. Index 35
    // already lies in the charge steps that follow, which start again at a much larger value.
    EXPECT_TRUE(records::ScaleValue(Scale::Steps125From01, Charge::Steps, 33, v));
    EXPECT_FLOAT_EQ(v, 1e-12f);
    EXPECT_TRUE(records::ScaleValue(Scale::Steps125From01, Charge::Steps, 35, v));
    EXPECT_FLOAT_EQ(v, 5e-7f);
    // The same count from 1e-3: index 21 is seven decades down at 1e-10, and index 22 is the next
    // step, 5e-11.
    EXPECT_TRUE(records::ScaleValue(Scale::Steps125From1m, Charge::None, 22, v));
    EXPECT_FLOAT_EQ(v, 5e-11f);
    EXPECT_EQ(records::ScaleSize(Scale::Steps125From01, Charge::Steps), 44);
}

// Fixture for tests that call the normaliser. It fixes three program globals at known values and
// puts the old ones back afterwards, because they outlive a single test and change what the
// normaliser does.
class Normaliser : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        // The slots of saved are matched by position in TearDown, so both lists must keep the same
        // order.
        saved[0] = g_nSystemDataLength;
        saved[1] = g_iBaud;
        saved[2] = g_iDataPointInterval;
        g_nSystemDataLength = 131072;
        g_iBaud = 0;
        g_iDataPointInterval = 0;
    }
    void TearDown() override
    {
        g_nSystemDataLength = saved[0];
        g_iBaud = saved[1];
        g_iDataPointInterval = saved[2];
        DialogScript::TearDown();
    }
    /// The texts of the boxes shown since boxStart.
    std::vector<std::string> Warnings() const
    {
        // Boxes pile up for the whole test. A test with several cases moves boxStart to the
        // current count before a case, so that just the new texts are compared.
        std::vector<std::string> out;
        for (std::size_t i = boxStart; i < ui.Boxes().size(); ++i)
            out.push_back(ui.Boxes()[i].text);
        return out;
    }
    int saved[3] = {};
    std::size_t boxStart = 0;
};

TEST_F(Normaliser, PotentialsRoundOnTheSinglePrecisionMillivolt)
{
    // The wanted values fit a division by 0.001f, which is slightly more than a thousandth:
    // 0.0125f divided by it is about 12.4999996 and goes to 12, while 0.0005f is exactly half of
    // it and goes up to 1. Multiplying by 1000 would put 0.0125f on the tie and could change the
    // result.
    for (const auto& [in, want] : std::vector<std::pair<float, float>>{
             { 0.0125f, 0.012f }, { -0.0125f, -0.012f }, { 0.0126f, 0.013f }, { 0.0005f, 0.001f } }) {
        CParam22D p;
        p.m_iTechnique = 1;
        p.m_fInitE = in;
        p.ValidateAndAdjust();
        EXPECT_FLOAT_EQ(p.m_fInitE, want) << in;
    }
}

TEST_F(Normaliser, CyclicWindowPolarityAndFinalSegment)
{
    // An initial potential of 0.8 above the window does not widen it: the high limit stays at 0.5,
    // and the polarity flips to 0 because the sweep can only go down from there.
    CParam22D p;
    p.m_fHighE = 0.5f;
    p.m_fLowE = -0.5f;
    p.m_fInitE = 0.8f;
    p.m_fInitPolarity = 1;
    p.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_EQ(p.m_fInitPolarity, 0.f);

    // Equal limits leave no window to sweep. Here the low limit drops from 0.5 to 0 and the
    // polarity becomes 1.
    CParam22D eq;
    eq.m_fHighE = eq.m_fLowE = 0.5f;
    eq.ValidateAndAdjust();
    EXPECT_EQ(eq.m_fLowE, 0.f);
    EXPECT_EQ(eq.m_fInitPolarity, 1.f);

    // The sweep starts at the high limit, so its first segment ends at -0.5 and the second would
    // run from there to the final potential. At -0.495 that is just 5 mV, so the segment and the
    // final potential's flag are dropped; at -0.48 the 20 mV are kept.
    for (const auto& [finalE, dropped] : std::vector<std::pair<float, bool>>{ { -0.495f, true }, { -0.48f, false } }) {
        CParam22D f;
        f.m_fInitE = 0.5f;
        f.m_fHighE = 0.5f;
        f.m_fLowE = -0.5f;
        f.m_bEnableFinalE = 1;
        f.m_fFinalE = finalE;
        f.ValidateAndAdjust();
        EXPECT_EQ(f.m_fCycles, dropped ? 1.f : 2.f) << finalE;
        EXPECT_EQ(f.m_fSweepSegments, dropped ? 1.f : 2.f);
        EXPECT_EQ(f.m_bEnableFinalE, dropped ? 0 : 1);
    }

    // Technique 1 takes its window from the two end points: the larger becomes the high limit, the
    // smaller the low one, and a downward sweep gets polarity 0.
    CParam22D lsv;
    lsv.m_iTechnique = 1;
    lsv.m_fInitE = 0.2f;
    lsv.m_fFinalE = -0.3f;
    lsv.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(lsv.m_fHighE, 0.2f);
    EXPECT_FLOAT_EQ(lsv.m_fLowE, -0.3f);
    EXPECT_EQ(lsv.m_fInitPolarity, 0.f);
}

TEST_F(Normaliser, SweepIntervalLadderAndWarnings)
{
    struct Case
    {
        float interval;
        float scanRate;
        float window;
        float want;
        std::vector<std::string> warnings;
    };
    // The interval is a potential step. At the slow rate 0.0003 moves to 0.0005, but at 0.01 it is
    // forced to 0.001 with a warning. A window of 7 also forces a coarser step, 0.0001 to 0.0002,
    // where a window of 6 does not. Steps above a millivolt round to whole millivolts in silence,
    // 0.0016 to 0.002 and 0.00149 to 0.001.
    const Case cases[] = {
        { 0.0003f, 0.0005f, 1, 0.0005f, {} },
        { 0.0003f, 0.01f, 1, 0.001f, { CParam22D::WarningText(21) } },
        { 0.0004f, 0.0005f, 7, 0.001f, { CParam22D::WarningText(22) } },
        { 0.0001f, 0.0005f, 7, 0.0002f, { CParam22D::WarningText(23) } },
        { 0.0001f, 0.0005f, 6, 0.0001f, {} },
        { 0.0016f, 0.1f, 1, 0.002f, {} },
        { 0.00149f, 0.1f, 1, 0.001f, {} },
    };
    for (const Case& c : cases) {
        // All rows share one fixture, so without this a row would also see the warnings of the
        // rows before it.
        boxStart = ui.Boxes().size();
        CParam22D p;
        p.m_fSampleInterval = c.interval;
        p.m_fScanRate = c.scanRate;
        p.m_fHighE = c.window / 2;
        p.m_fLowE = -c.window / 2;
        p.ValidateAndAdjust();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.want) << c.interval << " at " << c.scanRate;
        EXPECT_EQ(Warnings(), c.warnings) << c.interval;
    }
}

TEST_F(Normaliser, TechniqueRules)
{
    // The pulse width is cut to whole milliseconds, not rounded: 0.2537 gives 0.253, where
    // rounding would give 0.254.
    CParam22D ca;
    ca.m_iTechnique = 4;
    ca.m_fPulseWidth = 0.2537f;
    ca.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(ca.m_fPulseWidth, 0.253f);

    // Both frequencies are brought down, 20000 to 10000 and 5000 to 1000, yet the user sees a
    // single warning.
    CParam22D imp;
    imp.m_iTechnique = 14;
    imp.m_iMeasurementModeAbove100Hz = 2;
    imp.m_fHighFrequency = 20000;
    imp.m_fLowFrequency = 5000;
    imp.ValidateAndAdjust();
    EXPECT_EQ(imp.m_fHighFrequency, 10000.f);
    EXPECT_EQ(imp.m_fLowFrequency, 1000.f);
    EXPECT_EQ(Warnings(), std::vector<std::string>{ CParam22D::WarningText(15) });

    boxStart = ui.Boxes().size();
    // Ten cycles at 1 Hz last 10 s, so an interval of 3 s is too short and rises to 11 s. An
    // interval of 20 s already has room and passes without a box.
    CParam22D impt;
    impt.m_iTechnique = 17;
    impt.m_fFrequency = 1;
    impt.m_fAvrgCycles[5] = 10;
    impt.m_fSampleInterval = 3;
    impt.ValidateAndAdjust();
    EXPECT_EQ(impt.m_fSampleInterval, 11.f);
    EXPECT_EQ(Warnings(), std::vector<std::string>{ "Sample interval is adjusted to 11 sec." });
    boxStart = ui.Boxes().size();
    impt.m_fSampleInterval = 20;
    impt.ValidateAndAdjust();
    EXPECT_EQ(impt.m_fSampleInterval, 20.f);
    EXPECT_TRUE(Warnings().empty());

    // A square of 1000 by 1000 at increment 1 would need about a million points; increment 2
    // brings that to about 250000, and no box is shown.
    CParam22D secm;
    secm.m_iTechnique = 23;
    secm.m_fXDistance = secm.m_fYDistance = 1000;
    secm.m_fIncrDist = 1;
    secm.m_fIncrTime = 1;
    secm.ValidateAndAdjust();
    EXPECT_EQ(secm.m_fIncrDist, 2.f);
    EXPECT_TRUE(Warnings().empty());
    secm.m_fXDistance = 1;
    // Set again because the first call raised it to 2. The X distance now holds a single
    // increment, which does bring a warning.
    secm.m_fIncrDist = 1;
    secm.ValidateAndAdjust();
    EXPECT_EQ(CountBoxes(ui, CParam22D::WarningText(2)), 1);

    // The interval is rounded to tenths first, 0.26 to 0.3, and the step time of 1 s then rises to
    // 3 s, which is ten of the rounded intervals.
    CParam22D gitt;
    gitt.m_iTechnique = 45;
    gitt.m_fSampleInterval = 0.26f;
    gitt.m_fStepTime[0] = 1;
    gitt.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(gitt.m_fSampleInterval, 0.3f);
    EXPECT_FLOAT_EQ(gitt.m_fStepTime[0], 3.f);

    boxStart = ui.Boxes().size();
    // 1000 s at 1 ms would be a million points; 4 ms leaves 250000.
    CParam22D ac;
    ac.m_iTechnique = 44;
    ac.m_fRunTime = 1000;
    ac.m_fSampleInterval = 0.001f;
    ac.m_fFrequency = 100;
    ac.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(ac.m_fSampleInterval, 0.004f);
    EXPECT_EQ(Warnings(), std::vector<std::string>{ "Sample interval is adjusted due to long data length." });

    CParam22D step;
    step.m_iTechnique = 29;
    step.m_fSampleInterval = 1e-5f;
    step.m_fStepTime[0] = 10000;
    // The same record is normalised under two values of this global: with 8613 the short interval
    // survives a step of 10000 s, with 0 it is raised. TearDown restores the global.
    g_iDataPointInterval = 8613;
    step.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(step.m_fSampleInterval, 1e-5f);
    g_iDataPointInterval = 0;
    step.ValidateAndAdjust();
    EXPECT_GT(step.m_fSampleInterval, 1e-5f);
}

// Divisors at 0 (a titration interval quantised to 0, a caller's zero) end at once, positive.
TEST_F(Normaliser, ZeroDivisorsAreRaisedToTheDialogsSmallest)
{
    for (const int technique : { 45, 46 }) {
        CParam22D p;
        p.m_iTechnique = technique;
        // On the grid of tenths 0.03 is nearer to 0 than to 0.1, so plain rounding would leave a
        // zero interval for the step time rule to divide by.
        p.m_fSampleInterval = 0.03f;
        p.ValidateAndAdjust();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.1f) << technique;
        EXPECT_TRUE(std::isfinite(p.m_fStepTime[0]));
        EXPECT_FLOAT_EQ(p.m_fStepTime[0], 100.f);
    }
    CParam22D secm;
    secm.m_iTechnique = 23;
    secm.m_fXDistance = 100;
    secm.ValidateAndAdjust(); // increment distance and time 0
    EXPECT_GT(secm.m_fIncrDist, 0.f);
    EXPECT_GT(secm.m_fIncrTime, 0.f);
}

// Adds nothing to the fixture and just groups the edit tests. They fill scripts and inspect by
// dialog ID before EditParameters runs, and read the IDs that came up from opened. An inspect
// check sees the dialog as it was filled, before the script's edits.
class RecordEdit : public Normaliser
{ };

TEST_F(RecordEdit, ChronoamperometryWarnsOfTheShortestIntervalAndCountsSteps)
{
    CParam22D p;
    p.m_iTechnique = 4;
    p.m_fSweepSegments = 2.7f;
    p.m_iSensitivity = 14; // a charge entry maps on channel 1 whatever the technique
    // 5e-7 lies below the shortest interval, so it comes back as 1e-6 with one box. The step count
    // is shown as 2, cut from 2.7, and the 5 typed over it lands in both the segments and the
    // cycles.
    scripts[632] = "set Sample Interval (sec)=5e-7; set Number of Steps=5; ok";
    inspect[632] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Number of Steps"), "2"); };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 632 });
    EXPECT_EQ(CountBoxes(ui, "Minimum sample interval 1e-6 sec."), 1);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 1e-6f);
    EXPECT_EQ(p.m_fSweepSegments, 5.f);
    EXPECT_EQ(p.m_fCycles, 5.f);
}

TEST_F(RecordEdit, SecondElectrodeChronoamperometryCarriesElectrodeTwo)
{
    CParam22D p;
    p.m_iTechnique = 4;
    // This flag picks dialog 634 in place of 632, whose potential is filled from the second step
    // potential. Clicking Step there comes back as m_bE2Scan.
    p.m_bSecondElectrode = 1;
    p.m_fStepE[1] = 0.25f;
    scripts[634] = "click Step; ok";
    inspect[634] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Potential (V)"), "0.25"); };
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 634 });
    EXPECT_EQ(p.m_bE2Scan, 1);
}

TEST_F(RecordEdit, ScalesDuringRunCrossAsAListIndexAndCancelLeavesAll)
{
    CParam22D p;
    p.m_iTechnique = 11;
    inspect[644] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Scales during Run"), "3"); };
    // The entry 1.e-003 is the third on a scale that starts at 0.1, so the index becomes 2 and the
    // value follows it on OK.
    scripts[644] = "select Scales during Run=1; select Sensitivity (A/V)=1.e-003; ok";
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_iScalesDuringRun, 1);
    EXPECT_EQ(p.m_iSensitivity, 2);
    EXPECT_FLOAT_EQ(p.m_fSensitivity, 1e-3f);
    EXPECT_FLOAT_EQ(p.m_fTimeSampleInterval, p.m_fSampleInterval);

    CParam22D c;
    c.m_iTechnique = 2;
    // Index 2 stands for 1e-3, so a value still at 1e-6 shows that Cancel skips the mapping as
    // well as the edits.
    c.m_iSensitivity = 2; // the value stays 1e-6 on Cancel
    scripts[649] = "set Sweep Segments=5; cancel";
    EXPECT_EQ(c.EditParameters(), 0);
    EXPECT_EQ(c.m_fSweepSegments, 2.f);
    EXPECT_FLOAT_EQ(c.m_fSensitivity, 1e-6f);

    scripts[649] = "set Sweep Segments=5; ok";
    EXPECT_EQ(c.EditParameters(), 1);
    EXPECT_EQ(c.m_fSweepSegments, 5.f);
    EXPECT_EQ(c.m_fCycles, 5.f);
}

TEST_F(RecordEdit, AutoSensitivityIsClearedAroundTheSweepDialogs)
{
    // The rate of 0.1 is above the dialog's limit of 0.01, so the flag is cleared before the
    // dialog opens. The clearing is not undone by Cancel.
    CParam22D p; // 0.1 V/s at 1 mV
    p.m_bAutoSens = 1;
    scripts[820] = "cancel";
    inspect[820] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    EXPECT_EQ(p.EditParameters(), 0);
    EXPECT_EQ(p.m_bAutoSens, 0);

    CParam22D l;
    l.m_iTechnique = 1;
    l.m_bSecondElectrode = 1;
    l.m_fScanRate = 0.006f;
    l.m_bAutoSens = 1;
    inspect[720] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0); };
    // The rate of 0.006 is above 0.005, so the box opens unticked. A tick made in the dialog
    // itself is kept on OK.
    scripts[720] = "click Auto Sens if Scan Rate <= 0.005 V/s; ok";
    EXPECT_EQ(l.EditParameters(), 1);
    EXPECT_EQ(l.m_bAutoSens, 1);
}

TEST_F(RecordEdit, TechniquesWithoutADialog)
{
    // An unknown technique returns 1 without opening a dialog, and the sensitivities are still
    // mapped: index 14 gives 1e-8 on the first channel, while the second has no charge entries and
    // stays at 1e-6.
    CParam22D p;
    p.m_iTechnique = 43;
    p.m_iSensitivity = 14;
    p.m_iSensitivity2 = 14;
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    // An ASSERT, since the next line indexes the first warning and must not run on an empty list.
    ASSERT_EQ(Warnings().size(), 1u);
    // rfind with position 0 can match at the start alone, so this checks the prefix and leaves the
    // rest of the text free.
    EXPECT_EQ(Warnings()[0].rfind("Invalid technique ID = 43.\n\n", 0), 0u);
    EXPECT_FLOAT_EQ(p.m_fSensitivity, 1e-8f);
    EXPECT_FLOAT_EQ(p.m_fSensitivity2, 1e-6f);

    boxStart = ui.Boxes().size();
    // With this model, technique 23 opens no dialog either but must not be called invalid. Other
    // boxes are allowed, so each text is searched instead of counting them.
    CParam22D probe;
    probe.m_iTechnique = 23;
    probe.m_iModel = 1900;
    EXPECT_EQ(probe.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    for (const std::string& text : Warnings())
        EXPECT_EQ(text.find("Invalid technique"), std::string::npos);
}

// The galvanostatic dialogs: chronopotentiometry's auxiliary choice (Current Control wins) and
// back into the two flags; the multi-current steps 7 to 12 from the sweep arrays.
TEST_F(RecordEdit, GalvanostaticDialogsCarryTheirChoicesAndSteps)
{
    CParam22D cp;
    cp.m_iTechnique = 15;
    cp.m_bAuxRecording = 1;
    cp.m_bAuxCurrentControl = 1;
    cp.m_fSweepSegments = 3;
    inspect[713] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Current Control"), 1);
        EXPECT_EQ(d.Text("Number of Segments"), "3");
    };
    // Choosing Ext Voltage deselects Current Control, so on the way back recording stays 1 and the
    // current control flag becomes 0.
    scripts[713] = "click Ext Voltage; set Number of Segments=4; ok";
    EXPECT_EQ(cp.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 713 });
    EXPECT_EQ(cp.m_bAuxRecording, 1);
    EXPECT_EQ(cp.m_bAuxCurrentControl, 0);
    EXPECT_EQ(cp.m_fCycles, 4.f);

    CParam22D steps;
    steps.m_iTechnique = 32;
    // The sweep arrays start at step 7, so element 1 belongs to step 8.
    steps.m_fSweepInitE[1] = 0.002f; // step 8
    steps.m_fSweepFinalE[1] = 3;
    inspect[714] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Step 8::Step i (A)"), "0.002"); };
    scripts[714] = "cancel";
    EXPECT_EQ(steps.EditParameters(), 0);

    // For this technique the scan rate field holds a current rate in A/s.
    CParam22D ramp;
    ramp.m_iTechnique = 21;
    ramp.m_fScanRate = 0.01f;
    scripts[712] = "set Current Scan Rate (A/s)=0.002; ok";
    EXPECT_EQ(ramp.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ramp.m_fScanRate, 0.002f);
}

// The A.C. dialogs: the sample period and bias of A.C. voltammetry; the Fourier-transform lists
// carried as values in the tolerance and run time, a value off its list left alone.
TEST_F(RecordEdit, AcDialogsCarryPeriodBiasAndListValues)
{
    CParam22D acv;
    acv.m_iTechnique = 9;
    acv.m_fPulsePeriod = 0.5f;
    acv.m_iBiasDcCurrent = 2;
    inspect[631] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Sample Period (sec)"), "0.5");
        EXPECT_EQ(d.SelectedText("Bias DC Current"), "Below 100 Hz");
    };
    scripts[631] = "set Sample Period (sec)=2; ok";
    EXPECT_EQ(acv.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 631 });
    EXPECT_FLOAT_EQ(acv.m_fPulsePeriod, 2.f);

    CParam22D ft;
    ft.m_iTechnique = 41;
    ft.m_fTolerance = 16384;
    // 5 matches no entry of the points per sine list, so nothing is selected there when the dialog
    // opens.
    ft.m_fRunTime = 5;
    ft.m_fCycles = 2;
    ft.m_fFrequency = 10;
    inspect[784] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Total Data Points"), "16384");
        EXPECT_EQ(d.SelectedText("Data Points Per Sine"), "");
        EXPECT_EQ(d.Text("Sweep Segments"), "2");
    };
    scripts[784] = "set Sweep Segments=1; ok";
    EXPECT_EQ(ft.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ft.m_fTolerance, 16384.f);
    EXPECT_FLOAT_EQ(ft.m_fCycles, 1.f);

    // The old check expects 2 segments and 16384 points, but the first OK left 1 segment in the
    // record, so it would fail on this second pass.
    inspect.erase(784);
    scripts[784] = "select Total Data Points=65536; select Data Points Per Sine=32; ok";
    EXPECT_EQ(ft.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ft.m_fTolerance, 65536.f);
    EXPECT_FLOAT_EQ(ft.m_fRunTime, 32.f);
}

// Impedance - time and - potential: the cycles below 10 Hz from the sixth average as a whole
// count, the second manual sensitivity as their Sensitivity.
TEST_F(RecordEdit, ImpedanceVariantsCarryCyclesAndManualSensitivity)
{
    for (const int technique : { 17, 28 }) {
        const int id = technique == 17 ? 643 : 642;
        CParam22D p;
        p.m_iTechnique = technique;
        p.m_fAvrgCycles[5] = 3.7f;
        // These indices sit one higher than the plain sensitivity index: 5 shows as 1.e-005, and
        // choosing 1.e-003 gives 3, where m_iSensitivity would be 2. Element 0 must stay
        // untouched.
        p.m_iManualSensitivity[1] = 5;
        p.m_fSampleInterval = 1;
        inspect[id] = [](plat::DialogDriver& d) {
            EXPECT_EQ(d.Text("Cycles (below 10 Hz)"), "3");
            EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-005");
        };
        scripts[id] = "set Cycles (below 10 Hz)=6; select Sensitivity (A/V)=1.e-003; ok";
        EXPECT_EQ(p.EditParameters(), 1) << technique;
        EXPECT_EQ(p.m_fAvrgCycles[5], 6.f) << technique;
        EXPECT_EQ(p.m_iManualSensitivity[1], 3) << technique;
        EXPECT_EQ(p.m_iManualSensitivity[0], 0) << technique;
    }
}

// Stripping shows a negative current as its magnitude, which stays after Cancel; the noise
// dialog's potential gain is the second sensitivity; the titration dialogs name the currents the
// other way round and count segments as cycles.
TEST_F(RecordEdit, StrippingNoiseAndTitrationDialogs)
{
    CParam22D psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    CParam22D ecn;
    ecn.m_iTechnique = 37;
    ecn.m_iSensitivity2 = 1;
    // Mode 2 is the choice Both, and Potential comes back as 1. The second sensitivity must
    // survive the round trip unchanged.
    ecn.m_iMeasurementMode = 2;
    ecn.m_fSampleInterval = 0.1f;
    inspect[667] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Both"), 1); };
    scripts[667] = "click Potential; ok";
    EXPECT_EQ(ecn.EditParameters(), 1);
    EXPECT_EQ(ecn.m_iMeasurementMode, 1);
    EXPECT_EQ(ecn.m_iSensitivity2, 1);

    CParam22D gitt;
    gitt.m_iTechnique = 45;
    // The record's cathodic field feeds the dialog's anodic box and the reverse, so the two
    // distinct values reveal a swapped binding.
    gitt.m_fCathodicCurrent = 0.002f;
    gitt.m_fAnodicCurrent = 0.003f;
    gitt.m_fStepTime[2] = 20;
    gitt.m_fSampleInterval = 1;
    inspect[903] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Anodic Current (A)"), "0.002");
        EXPECT_EQ(d.Text("Cathodic Current (A)"), "0.003");
        EXPECT_EQ(d.Text("Anodic Rest Time (sec)"), "20");
    };
    scripts[903] = "set Number of Segments=4; ok";
    EXPECT_EQ(gitt.EditParameters(), 1);
    EXPECT_EQ(gitt.m_fSweepSegments, 4.f);
    EXPECT_EQ(gitt.m_fCycles, 4.f);

    CParam22D pitt;
    pitt.m_iTechnique = 46;
    pitt.m_fSampleInterval = 1;
    scripts[904] = "set Rest Time (sec)=30; ok";
    EXPECT_EQ(pitt.EditParameters(), 1);
    EXPECT_FLOAT_EQ(pitt.m_fStepTime[1], 30.f);
}

// A dialog port over plain numbers, for the conversions of the copies.
class FakePort : public records::DialogPort
{
public:
    FakePort()
        : DialogPort("CFake")
    { }
    plat::Dialog& Dialog() override { return m_dialog; }
    bool Has(int key) const override { return missing.count(key) == 0; }
    // Holds both what CopyIn wrote and what CopyBack will read, so a test plays the user by
    // changing entries between the two calls.
    std::map<int, double> values;
    std::set<int> missing; ///< keys no member takes

protected:
    // A key never written reads as 0, like an untouched control.
    double Read(int key) const override { return values.count(key) ? values.at(key) : 0; }
    void Write(int key, double value) override { values[key] = value; }

private:
    plat::Dialog m_dialog{ 1, "" };
};

TEST(RecordCopies, ConversionsBothWays)
{
    CParam22D r;
    r.m_fSweepSegments = 2.7f;
    r.m_iScalesDuringRun = 3;
    r.m_iSecmMode = 3;
    // One binding for each conversion. Going in, 2.7 is cut to 2, scales 3 becomes list index 2
    // and probe mode 3 is shown as 2. The BackOnly key 4 is not written at all, which is why it is
    // absent from the expected map.
    const records::Binding bindings[] = {
        { REC_FIELD(CParam22D, m_fSweepSegments), 1, records::Conv::Truncate },
        { REC_FIELD(CParam22D, m_iScalesDuringRun), 2, records::Conv::Scales },
        { REC_FIELD(CParam22D, m_iSecmMode), 3, records::Conv::ProbeMode },
        { REC_FIELD(CParam22D, m_bCreateNewPattern), 4, records::Conv::BackOnly },
    };
    FakePort port;
    records::CopyIn(&r, bindings, port);
    EXPECT_EQ(port.values, (std::map<int, double>{ { 1, 2 }, { 2, 2 }, { 3, 2 } }));
    // The impedance mode stays in the record until the dialog's choice comes back.
    EXPECT_EQ(r.m_iSecmMode, 3);
    // List index 0 comes back as scales 1, and key 3, still at 2, comes back as mode 3. The
    // segments return as 2, so the fraction of 2.7 is lost even without an edit.
    port.values[2] = 0;
    port.values[4] = 1;
    records::CopyBack(&r, bindings, port);
    EXPECT_EQ(r.m_fSweepSegments, 2.f);
    EXPECT_EQ(r.m_iScalesDuringRun, 1);
    EXPECT_EQ(r.m_iSecmMode, 3);
    EXPECT_EQ(r.m_bCreateNewPattern, 1);
    port.values[3] = 1;
    records::CopyBack(&r, bindings, port);
    EXPECT_EQ(r.m_iSecmMode, 1);
}

// A key that the dialog has no member for is reported each way, and its field keeps its value.
TEST(RecordCopies, AKeyWithoutAMemberIsReported)
{
    struct Watch : records::EditWatch
    {
        void Unbound(const std::string& className, int key) override
        {
            seen.push_back(className + " " + std::to_string(key));
        }
        std::vector<std::string> seen;
    } watch;
    // The watch lives on this test's stack, so the earlier one must be put back before the test
    // ends. The checks in between are EXPECTs, which do not leave the function early.
    records::EditWatch* const before = records::SetEditWatch(&watch);
    CParam22D r;
    r.m_fInitE = 0.25f;
    r.m_fFinalE = 0.5f;
    const records::Binding bindings[] = { { REC_FIELD(CParam22D, m_fInitE), 1 }, { REC_FIELD(CParam22D, m_fFinalE), 2 } };
    FakePort port;
    port.missing = { 2 };
    records::CopyIn(&r, bindings, port);
    EXPECT_EQ(port.values, (std::map<int, double>{ { 1, 0.25 } }));
    EXPECT_EQ(port.Written(), (std::map<int, double>{ { 1, 0.25 } }));
    port.values[1] = 0.125;
    records::CopyBack(&r, bindings, port);
    EXPECT_FLOAT_EQ(r.m_fInitE, 0.125f);
    EXPECT_FLOAT_EQ(r.m_fFinalE, 0.5f);
    // Reading an unbound key directly yields 0 and is reported too, which makes the third entry
    // after those of CopyIn and CopyBack.
    EXPECT_EQ(port.Get(2), 0);
    records::SetEditWatch(before);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{ "CFake 2", "CFake 2", "CFake 2" }));
}

// Every binding of every row meets a member of its dialog; the dialogs this build lacks are
// listed so that a new one shows up here.
TEST(RecordBindings, EveryBindingMeetsItsDialogsMember)
{
    std::vector<std::string> missing;
    for (const auto& row : records::CParam22DRows()) {
        for (const char* name : { row.single, row.second }) {
            // A row may lack either name, and a null one has no dialog to open.
            if (!name)
                continue;
            auto dialog = records::OpenDialog(name);
            if (!dialog) {
                missing.push_back(name);
                continue;
            }
            // Compares the pointers, not the text, to tell which of the row's two names this is. A
            // second dialog with its own name must have members for the shared bindings and for
            // the second list; otherwise just the shared ones are checked.
            const bool second = name == row.second && row.second != row.single;
            for (const auto* list : { &row.bindings, second ? &row.secondBindings : nullptr }) {
                if (!list)
                    continue;
                for (const records::Binding& b : *list)
                    EXPECT_TRUE(dialog->Has(b.key)) << name << " has no member for " << b.key;
            }
        }
    }
    EXPECT_TRUE(missing.empty());
}

} // namespace
