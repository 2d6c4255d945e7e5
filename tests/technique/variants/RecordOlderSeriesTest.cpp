// The records of the B series and the older ones (19B, 20B, 20, 20A, 21, 22, 22B): their
// normalisers (one table per pair, the boxes in order), the dialog each technique opens by flag
// or model, the rules before their dialogs with Cancel, and the sensitivity scales; over all the
// records of the 19 and 20 series, which dialogs give their segment count to the cycles.
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/CParam19B.h"
#include "technique/variants/records/CParam20.h"
#include "technique/variants/records/CParam22.h"
#include "technique/variants/records/CParam22B.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Tests fill three tools keyed by dialog resource number: `scripts` holds the clicks and the
// closing button, `inspect` holds checks that run on the dialog as it opens, before the script's
// clicks, and `opened` collects the resources shown. `EditParameters` then returns 1 for OK and 0
// for Cancel. A dialog with no script closes as through OK. Hooks and scripts stay set until they
// are replaced or erased, so a later block that opens the same resource must set its own.
class OlderRecords : public ectest::RecordCases
{
protected:
    // Counts from box 0, so an empty result at the end of a test means that nothing in the whole
    // test, dialogs and normalisers alike, put up a message.
    std::vector<std::string> Boxes() const { return BoxesSince(0); }
};

// ---- 19B and 20B ----

TEST_F(OlderRecords, Normalisers19BAnd20BAreSilent)
{
    // Both records must give the same results for this table; what differs between them is in the
    // two tables after it.
    for (const char* name : { "CParam19B", "CParam20B" }) {
        // Each row gives a technique, the fields set before normalising and the fields expected
        // after. Potentials go to 1 mV with halves away from zero (0.0005 becomes 0.001). Quiet
        // time goes to tenths but mostly downwards: 2.05 gives 2, while 2.095 gives 2.1.
        // Increments drop to the 1-2-5 value below, so 0.0007 becomes 0.0005. Limits come from
        // other fields: with a period of 0.08 a pulse of 0.05 is cut to half, 0.04, and two pulses
        // in a period of 0.1 get a third each.
        RunCases(name,
                 {
                     { 1, "m_fInitE=0.1234,m_fFinalE=-0.1236", "m_fInitE=0.123,m_fFinalE=-0.124" },
                     { 1, "m_fInitE=0.0005,m_fFinalE=-0.0005", "m_fInitE=0.001,m_fFinalE=-0.001" },
                     { 1, "m_fQuietTime=2.05", "m_fQuietTime=2" },
                     { 1, "m_fQuietTime=2.095", "m_fQuietTime=2.1" },
                     { 0, "m_fInitE=0.8,m_fHighE=0.5,m_fInitPolarity=1", "m_fHighE=0.8,m_fInitPolarity=0" },
                     { 1, "m_fInitE=0.5,m_fFinalE=-0.5", "m_fHighE=0.5,m_fLowE=-0.5,m_fInitPolarity=0" },
                     { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                     { 2, "m_fIncrE=0.0007", "m_fIncrE=0.0005" },
                     { 2, "m_fIncrE=0.00125", "m_fIncrE=0.001" },
                     { 4, "m_fPulseWidth=0.00337", "m_fPulseWidth=0.003" },
                     { 4, "m_fPulseWidth=1.234", "m_fPulseWidth=1.23" },
                     { 5, "m_fPulseWidth=123.4", "m_fPulseWidth=123" },
                     { 0, "m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                     { 0, "m_fSampleInterval=0.0008", "m_fSampleInterval=0.001" },
                     { 1, "m_fSampleInterval=0.00015", "m_fSampleInterval=0.0002" },
                     { 0, "m_fSampleInterval=4e-7", "m_fSampleInterval=4e-7" },
                     { 6, "m_fPulseWidth=0.05,m_fPulsePeriod=0.08", "m_fPulseWidth=0.04,m_fPulsePeriod=0.08" },
                     { 22, "m_fPulseWidth=0.05,m_f2ndPulseWidth=0.05,m_fPulsePeriod=0.1",
                       "m_fPulseWidth=0.033333335,m_f2ndPulseWidth=0.033333335" },
                     { 14, "m_fHighFrequency=5000,m_fLowFrequency=5000",
                       "m_fHighFrequency=100000,m_fLowFrequency=1000" },
                     // The cycles below 10 Hz are the first element; a frequency of 0 divides nothing.
                     { 17, "m_fFrequency=100,m_fSampleInterval=2", "m_fSampleInterval=5" },
                     { 17, "m_fFrequency=1,m_fSampleInterval=2", "m_fSampleInterval=10" },
                     { 17, "m_fFrequency=0,m_fSampleInterval=2.5", "m_fSampleInterval=2" },
                     { 31,
                       "m_fStepTime[0]=0.5,m_fStepTime[1]=0.3,m_fStepTime[2]=0.5,m_fStepTime[3]=0.3,"
                       "m_fStepTime[4]=0.5,m_fStepTime[5]=0.3,m_fSweepScanRate[1]=0.3,m_fSweepScanRate[3]=0.3,"
                       "m_fSweepScanRate[5]=0.3,m_fCycles=100000",
                       "m_fSweepScanRate[1]=0.295,m_fSweepScanRate[5]=0.295,m_fCycles=43690" },
                     // No data-length budget for multi-potential steps.
                     { 29, "m_fSampleInterval=0.001,m_fCycles=10000", "m_fSampleInterval=0.001" },
                     { 11, "m_fRunTime=0.05,m_fSampleInterval=0.01", "m_fSampleInterval=0.005" },
                     { 12, "m_fPreelectrolysisTime=10.5,m_fSampleInterval=0.014",
                       "m_fPreelectrolysisTime=10,m_fSampleInterval=0.01" },
                 });
    }
    // Here 19B parts from 20B. Fourier mode brings an amplitude of 3 down to 2.25, which 20B
    // leaves at 3. For technique 36 the bias choice decides which step time caps the third one:
    // choice 0 uses the second step (8 becomes 5), choice 1 the first (8 becomes 4), and choice 2
    // applies no cap.
    RunCases("CParam19B",
             {
                 { 14, "m_bFtMode=1,m_fAmplitude=3", "m_fAmplitude=2.25" },
                 // Sonication within the time the current is off, or on.
                 { 36, "m_iBiasDcCurrent=0,m_fStepTime[0]=10,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=5" },
                 { 36, "m_iBiasDcCurrent=1,m_fStepTime[0]=4,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=4" },
                 { 36, "m_iBiasDcCurrent=2,m_fStepTime[0]=4,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=8" },
                 { 0, "m_bAuxRecording=1,m_fScanRate=1", "m_bAuxRecording=1" },
             });
    // On 20B auxiliary recording wins over electrode 2, without a message. How much is switched
    // off depends on the technique: the sweep loses all three electrode 2 flags, but technique 11
    // keeps `m_bE2On` and loses only `m_bI2On`. With electrode 2 on, technique 27 also has its
    // sweep rate cut from 10 to 5 and its run time raised from 0.0001 to 0.0002.
    RunCases("CParam20B",
             {
                 { 14, "m_bFtMode=1,m_fAmplitude=3", "m_fAmplitude=3" },
                 { 0, "m_bAuxRecording=1,m_bE2Scan=1", "m_bE2On=0,m_bE2Scan=0,m_bE2DiffScan=0" },
                 { 4, "m_bAuxRecording=1,m_bE2DiffScan=1", "m_bE2DiffScan=0" },
                 { 11, "m_bAuxRecording=1,m_bE2On=1,m_bI2On=1", "m_bE2On=1,m_bI2On=0" },
                 { 27, "m_bE2On=1,m_fSweepScanRate[2]=10,m_fRunTime=0.0001", "m_fSweepScanRate[2]=5,m_fRunTime=0.0002" },
                 { 29, "m_fSampleInterval=0.0001", "m_fSampleInterval=0.0002" },
             });
}

// The rules run on the record itself before the dialog is filled from it. Cancel drops what the
// user typed but does not undo those rules, so each block checks the record after a Cancel or
// looks at what the dialog showed.
TEST_F(OlderRecords, RulesBefore19BAnd20BDialogsStayOnCancel)
{
    // 19B clears automatic sensitivity at 20 points a second, before and after the dialog.
    CParam19B cv;
    // 0.02 V/s is above the limit in the check box's caption, so the flag set on the next line has
    // to be gone by the time the dialog is shown.
    cv.m_fScanRate = 0.02f;
    cv.m_bAutoSens = 1;
    inspect[522] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[522] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);
    // The user switches the box on again, but the rate is still 0.02 V/s, so the rule that runs
    // after OK clears the flag a second time. Without that second run the record would keep a
    // setting its rate does not allow.
    scripts[522] = "click Auto Sens if Scan Rate <= 0.01 V/s; ok";
    EXPECT_EQ(cv.EditParameters(), 1);
    EXPECT_EQ(cv.m_bAutoSens, 0);

    // 20B clears it from 5 points a second before the dialog, but only above 10 after OK.
    CParam20B two;
    // 0.008 V/s lies between the two limits. The dialog therefore opens with the box clear, yet a
    // click on it survives OK, which a single shared limit could not give.
    two.m_fScanRate = 0.008f;
    two.m_bAutoSens = 1;
    inspect[520] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[520] = "click Auto Sens if Scan Rate <= 0.01 V/s; ok";
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(two.m_bAutoSens, 1);

    // A negative stripping current is shown positive and stays so on Cancel.
    CParam20B psa;
    psa.m_iTechnique = 16;
    // The sign is changed in the record, not just in the text shown, which is why the value read
    // after Cancel is +0.001 and not the -0.001 set here.
    psa.m_fCathodicCurrent = -0.001f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    // Chronoamperometry below 5 ms leaves the auxiliary signal before the dialog opens.
    CParam19B ca;
    // No time is set, so the rule is met by the record's own starting values. Changing those
    // defaults could make this block fail without any change to the rule.
    ca.m_iTechnique = 4;
    ca.m_bAuxRecording = 1;
    scripts[526] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_bAuxRecording, 0);
    // Covers all the blocks above: every change made by these rules is silent, for 19B and 20B
    // alike.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OlderRecords, Edit19BAnd20B)
{
    // The 20B cyclic voltammetry with electrode 2 in use: the converter off above 0.32 V/s.
    for (const auto& [rate, adc] : std::vector<std::pair<const char*, int>>{ { "0.4", 0 }, { "0.3", 1 } }) {
        // A fresh record for each rate, since OK would otherwise carry the cleared converter flag
        // or electrode 2's setting into the next round. The click on "Constant E" is what puts
        // electrode 2 in use, as the check on `m_bE2On` shows.
        CParam20B cv;
        cv.m_bHighResolutionAdc = 1;
        scripts[520] = std::string("set Scan Rate (V/s)=") + rate + "; click Constant E; ok";
        EXPECT_EQ(cv.EditParameters(), 1);
        EXPECT_EQ(cv.m_bE2On, 1);
        EXPECT_EQ(cv.m_bHighResolutionAdc, adc) << rate;
    }

    // Electrode 2's potential of the pulse dialogs is the second step potential.
    CParam20B dpv;
    // The dialog's "Potential (V)" has no field of its own: it is stored in `m_fStepE[1]`, the
    // same element that step techniques use, so a change to that array's layout also moves this
    // value.
    dpv.m_iTechnique = 6;
    scripts[531] = "click On; set Potential (V)=0.25; ok";
    EXPECT_EQ(dpv.EditParameters(), 1);
    EXPECT_EQ(dpv.m_bE2On, 1);
    EXPECT_FLOAT_EQ(dpv.m_fStepE[1], 0.25f);

    // No dialog and no word: the index maps (44 leaves the value), the normaliser runs.
    for (const int technique : { 30, 40 }) {
        CParam19B none;
        none.m_iTechnique = technique;
        // 0.4 mV is under half a millivolt and must round to 0, which proves that the normaliser
        // ran although no dialog opened.
        none.m_fInitE = 0.0004f;
        opened.clear();
        EXPECT_EQ(none.EditParameters(), 1);
        EXPECT_TRUE(opened.empty());
        EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-6f);
        EXPECT_FLOAT_EQ(none.m_fInitE, 0.f);
        // Index 44 has no entry in the map. The value must stay at the 1e-6 that the first call
        // left, and must not be read from beyond the table.
        none.m_iSensitivity = 44;
        EXPECT_EQ(none.EditParameters(), 1);
        EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-6f);
    }
    CParam20B sonic;
    sonic.m_iTechnique = 36;
    // Electrode 2's scale starts at 0.1 and goes 0.1, 0.05, 0.02, 0.01, so index 3 gives 0.01.
    sonic.m_iSensitivity2 = 3;
    opened.clear();
    EXPECT_EQ(sonic.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(sonic.m_fSensitivity2, 0.01f);
    EXPECT_TRUE(Boxes().empty());

    // The open-circuit flags and the word after them start off; electrode 2's value starts as
    // that of its first index, which its snapping keeps.
    const CParam19B fresh19;
    CParam20B fresh20;
    EXPECT_EQ(fresh19.m_bOpenCircuit + fresh19.m_bOpenCircuit2 + fresh19.m_iReserved1, 0);
    EXPECT_EQ(fresh20.m_bOpenCircuit + fresh20.m_bOpenCircuit2 + fresh20.m_iReserved1, 0);
    // Snapping looks the index up from the value. It can only keep index 0 if the starting value
    // is already that entry's 0.1; a different default would move the index here.
    fresh20.SnapSensitivity2();
    EXPECT_EQ(fresh20.m_iSensitivity2, 0);
    EXPECT_FLOAT_EQ(fresh20.m_fSensitivity2, 0.1f);

    // Chronocoulometry's charge entries.
    CParam19B cc;
    cc.m_iTechnique = 5;
    // The charge entries share the index with the current scale but lie further on: this one is
    // index 40. Its value is in C/V, so the index means something only together with the
    // technique.
    scripts[513] = "select Sensitivity (C or A/V)=1.e-8 C/V; ok";
    EXPECT_EQ(cc.EditParameters(), 1);
    EXPECT_EQ(cc.m_iSensitivity, 40);
    EXPECT_FLOAT_EQ(cc.m_fSensitivity, 1e-8f);

    // The sweep-step functions list decades: the 1-2-5 index crosses by value.
    CParam19B ssf;
    // The dialog's list holds decades, while the record's index counts 1-2-5 steps. The position
    // in the list must therefore not be stored as the index. Choosing 1e-3 has to give 6, counting
    // 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001 from 0.
    ssf.m_iTechnique = 27;
    for (float& rate : ssf.m_fSweepScanRate)
        rate = 0.1f;
    ssf.m_fRunTime = 0.01f;
    inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006"); };
    scripts[343] = "select Sensitivity (A/V)=1.e-003; ok";
    EXPECT_EQ(ssf.EditParameters(), 1);
    EXPECT_EQ(ssf.m_iSensitivity, 6);
    EXPECT_FLOAT_EQ(ssf.m_fSensitivity, 0.001f);
}

TEST_F(OlderRecords, Snapping19BAnd20B)
{
    // One record serves all the rows and is given index and value anew each time, so no row
    // depends on the one before.
    CParam19B s;
    // A value goes up to the nearest entry that is not below it: 0.03 becomes 0.05, although 0.02
    // is closer. A small tolerance keeps float noise from jumping an entry, so 0.050005 still
    // counts as 0.05 while 0.0501 goes on to 0.1. 3e-13 is below the scale, and its value is left
    // as it is.
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 0.03f, 1, 0.05f }, { 0.05f, 1, 0.05f }, { 0.050005f, 1, 0.05f }, { 0.0501f, 0, 0.1f },
             { 3e-13f, 0, 3e-13f } }) {
        s.m_iSensitivity = 0;
        s.m_fSensitivity = value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(s.m_fSensitivity, snapped) << value;
    }
    // Chronocoulometry keeps its charge entry; another technique takes the index from the value.
    s.m_iTechnique = 5;
    // For technique 5 the roles are reversed: the index 40 is trusted and the value is rewritten
    // from it, so 0.5 becomes 1e-8.
    s.m_iSensitivity = 40;
    s.m_fSensitivity = 0.5f;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 40);
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 1e-8f);
    // Goes on from the 1e-8 written by the snap above. As a current value it is seven decades
    // below 0.1, at three entries a decade, so the index becomes 21. Moving this step before the
    // charge case would change the result.
    s.m_iTechnique = 4;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 21);

    CParam20B two;
    // Electrode 2 snaps upwards by the same 1-2-5 rule: 3e-6 becomes 5e-6, not the closer 2e-6.
    // Four decades down to 1e-5 is index 12, and 5e-6 follows at 13.
    two.m_fSensitivity2 = 3e-6f;
    two.SnapSensitivity2();
    EXPECT_EQ(two.m_iSensitivity2, 13);
    EXPECT_FLOAT_EQ(two.m_fSensitivity2, 5e-6f);
}

// ---- 20 and 20A ----

TEST_F(OlderRecords, Normalisers20And20AAreSilent)
{
    for (const char* name : { "CParam20", "CParam20A" }) {
        // The rows sit close to the rounding edges. 0.00049 V goes to 0 and 0.0005 V to 0.001. A
        // start potential outside the window widens it and turns the first sweep round: 0.8 over a
        // limit of 0.6 makes the high limit 0.8 and the polarity 0. Limits given the wrong way
        // round are exchanged first. The limits also chain: a period of 0.08 cuts the pulse to
        // 0.04, and that new pulse cuts the sampling width to 0.02, so the pulse has to be settled
        // first.
        RunCases(name,
                 {
                     { 23, "m_fInitE=0.2,m_fFinalE=-0.1,m_fInitPolarity=1", "m_fHighE=0.2,m_fLowE=-0.1,m_fInitPolarity=0" },
                     { 1, "m_fInitE=0.0005,m_fFinalE=-0.0005,m_fStepE[3]=0.00049,m_fStepE[5]=0.0005",
                       "m_fInitE=0.001,m_fFinalE=-0.001,m_fStepE[3]=0,m_fStepE[5]=0.001" },
                     { 1, "m_fQuietTime=2.095", "m_fQuietTime=2.1" },
                     { 1, "m_fQuietTime=2.08", "m_fQuietTime=2" },
                     { 0, "m_fInitE=0.5,m_fHighE=0.3,m_fLowE=0.6,m_fInitPolarity=1",
                       "m_fHighE=0.6,m_fLowE=0.3,m_fInitPolarity=1" },
                     { 0, "m_fInitE=0.8,m_fHighE=0.3,m_fLowE=0.6,m_fInitPolarity=1", "m_fHighE=0.8,m_fInitPolarity=0" },
                     { 0, "m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                     { 1, "m_fSampleInterval=0.00152", "m_fSampleInterval=0.002" },
                     { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                     { 2, "m_fIncrE=0.0007", "m_fIncrE=0.0005" },
                     { 2, "m_fIncrE=0.0015", "m_fIncrE=0.001" },
                     { 4, "m_fPulseWidth=0.00345", "m_fPulseWidth=0.003" },
                     { 5, "m_fPulseWidth=150.7", "m_fPulseWidth=150" },
                     // i-t rounds its run time only, and keeps its interval.
                     { 11, "m_fRunTime=2000000.5,m_fSampleInterval=100", "m_fRunTime=2000000.5,m_fSampleInterval=100" },
                     { 11, "m_fRunTime=400.00049", "m_fRunTime=400" },
                     { 12, "m_fPreelectrolysisTime=10.5", "m_fPreelectrolysisTime=10" },
                     { 12, "m_fPreelectrolysisTime=10.51", "m_fPreelectrolysisTime=11" },
                     { 14, "m_fHighFrequency=10000,m_fLowFrequency=10000",
                       "m_fHighFrequency=100000,m_fLowFrequency=10000" },
                     { 14, "m_fHighFrequency=5000", "m_fHighFrequency=10000" },
                     { 14, "m_fHighFrequency=10050", "m_fHighFrequency=10050" },
                     { 6, "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.05",
                       "m_fPulseWidth=0.04,m_fSamplingWidth=0.02" },
                     // The second pulse width is no field of these techniques.
                     { 6, "m_f2ndPulseWidth=0.2504", "m_f2ndPulseWidth=0.2504" },
                     { 10, "m_fFrequency=35", "m_fFrequency=20" },
                 });
    }
    // On the 20 record a frequency of 35 goes to 20 for technique 9, yet 100 stays, so this is not
    // a plain upper limit. The period follows the frequency: 0.5 Hz needs 2 s, so a period of 1 is
    // raised to 2. Technique 21 takes its window from the initial and final potentials.
    RunCases("CParam20",
             {
                 { 9, "m_fFrequency=35", "m_fFrequency=20" },
                 { 9, "m_fFrequency=100", "m_fFrequency=100" },
                 { 9, "m_fFrequency=0.5,m_fPulsePeriod=1", "m_fFrequency=0.5,m_fPulsePeriod=2" },
                 // The current ramp, the current steps and chronopotentiometry take the sweep window.
                 { 21, "m_fInitE=0.2,m_fFinalE=-0.1", "m_fHighE=0.2,m_fLowE=-0.1" },
                 { 15, "m_fStepTime[0]=0.1,m_fSampleInterval=0.1", "m_fSampleInterval=0.1" },
             });
    // The same inputs as for the 20 record give other results here. 35 Hz is kept for technique 9.
    // Technique 21 keeps its own window and only puts the limits in order. Technique 15 limits the
    // interval to half the shorter step, so steps of 0.1 and 0.03 give 0.015. The auxiliary signal
    // again wins over electrode 2.
    RunCases("CParam20A",
             {
                 { 9, "m_fFrequency=35", "m_fFrequency=35" },
                 { 21, "m_fInitE=0.2,m_fFinalE=-0.1,m_fHighE=-0.5,m_fLowE=0.5", "m_fHighE=0.5,m_fLowE=-0.5" },
                 { 15, "m_fStepTime[0]=0.1,m_fStepTime[1]=0.03,m_fSampleInterval=0.1", "m_fSampleInterval=0.015" },
                 { 0, "m_bAuxRecording=1,m_bE2On=1", "m_bE2On=0" },
                 { 11, "m_bAuxRecording=1,m_bI2On=1", "m_bI2On=0" },
                 { 29, "m_fSampleInterval=0.0001", "m_fSampleInterval=0.0002" },
                 { 27, "m_bE2On=1,m_fSweepScanRate[0]=8,m_fRunTime=0.0001", "m_fSweepScanRate[0]=5,m_fRunTime=0.0002" },
             });
}

TEST_F(OlderRecords, Edit20And20A)
{
    // 20A starts on its own 1-2-5 list, so the shared dialogs list what it maps.
    CParam20A npv;
    // Technique 7 opens a dialog that both records share, resource 207. What its list shows
    // depends on the record's `m_iSensitivityList`, and the list must agree with the scale the
    // record maps its index on, or the user would pick one value and get another.
    npv.m_iTechnique = 7;
    EXPECT_EQ(npv.m_iSensitivityList, 2);
    // There is no script for 207, so the dialog closes with OK on the entry it selected by itself.
    // That entry, 2e-3, is at position 5 of the 1-2-5 list and must come back unchanged as the
    // value.
    inspect[207] = [](plat::DialogDriver& d) {
        const auto entries = d.Entries("Sensitivity (A/V)");
        ASSERT_EQ(entries.size(), 34u);
        EXPECT_EQ(entries.front(), "1.e-001");
        EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "2.e-003");
    };
    EXPECT_EQ(npv.EditParameters(), 1);
    EXPECT_FLOAT_EQ(npv.m_fSensitivity, 0.002f);
    CParam20 decades;
    decades.m_iTechnique = 7;
    // Replaces the hook above, which would otherwise expect 34 entries from this record too.
    // Position 5 in the list of 12 decades is 1e-6, where the 1-2-5 list has 2e-3 at the same
    // position.
    inspect[207] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Entries("Sensitivity (A/V)").size(), 12u); };
    EXPECT_EQ(decades.EditParameters(), 1);
    EXPECT_FLOAT_EQ(decades.m_fSensitivity, 1e-6f);

    // 20A's sweeps clear automatic sensitivity and the auxiliary signal before the dialog opens.
    CParam20A cv;
    // Both flags are set first so that the check boxes, seen clear in the hook and still clear in
    // the record after Cancel, show that the rules ran before the dialog and were kept.
    cv.m_bAutoSens = 1;
    cv.m_bAuxRecording = 1;
    inspect[347] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0);
        EXPECT_EQ(d.CheckState("Auxiliary Signal Recording if Scan Rate <= 0.5 V/s"), 0);
    };
    scripts[347] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);
    EXPECT_EQ(cv.m_bAuxRecording, 0);

    // After OK the auxiliary signal wins over electrode 2 up to 25 mV/s, and is cleared above.
    inspect.erase(347);
    // The script switches on both the auxiliary signal and electrode 2, which exclude each other.
    // At 0.02 V/s the auxiliary signal stays and electrode 2 is dropped; at 0.05 V/s it is the
    // other way round. Either way exactly one is left.
    for (const auto& [rate, aux, e2] : std::vector<std::tuple<const char*, int, int>>{ { "0.02", 1, 0 }, { "0.05", 0, 1 } }) {
        CParam20A both;
        scripts[347] = std::string("set Scan Rate (V/s)=") + rate
            + "; click Auxiliary Signal Recording if Scan Rate <= 0.5 V/s; click On; ok";
        EXPECT_EQ(both.EditParameters(), 1);
        EXPECT_EQ(both.m_bAuxRecording, aux) << rate;
        EXPECT_EQ(both.m_bE2On, e2) << rate;
    }

    // Stripping by model: with a current, made positive before the dialog, on 2033 and 2060.
    for (const auto& [model, resource] : std::vector<std::pair<int, int>>{ { 2060, 225 }, { 2000, 210 } }) {
        CParam20A psa;
        psa.m_iTechnique = 16;
        psa.m_iModel = model;
        psa.m_fCathodicCurrent = -0.001f;
        opened.clear();
        // Both resources get a Cancel, so whichever dialog opens is closed. The comparison with
        // `opened` then tells whether it was the right one, and that it was the only one.
        scripts[225] = "cancel";
        scripts[210] = "cancel";
        EXPECT_EQ(psa.EditParameters(), 0);
        EXPECT_EQ(opened, std::vector<int>{ resource });
        EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, model == 2060 ? 0.001f : -0.001f);
    }

    // No dialog, no word; the second index maps over its shorter list only.
    CParam20 none;
    none.m_iTechnique = 15;
    // The second scale has seven decades, 0.1 down to 1e-7, so index 6 is its last entry. Index 7
    // would still be valid on the main scale; here it must leave the value at its starting 1e-6.
    none.m_iSensitivity2 = 7;
    opened.clear();
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(none.m_fSensitivity2, 1e-6f);
    none.m_iSensitivity2 = 6;
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_FLOAT_EQ(none.m_fSensitivity2, 1e-7f);
    EXPECT_TRUE(Boxes().empty());

    // Snapping: the 20 record's decades take everything below to the last; 20A leaves it.
    CParam20 d;
    // With decades the choice is different from the 1-2-5 rule: 0.04 goes down to 0.01 and not up
    // to 0.1. A value under the scale takes the last entry, index 11, so this record always ends
    // with an index and a value that match for these inputs.
    for (const auto& [value, index, snapped] :
         std::vector<std::tuple<float, int, float>>{ { 0.04f, 1, 0.01f }, { 3e-13f, 11, 1e-12f } }) {
        d.m_fSensitivity = value;
        d.SnapSensitivity();
        EXPECT_EQ(d.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(d.m_fSensitivity, snapped) << value;
    }
    d.m_fSensitivity2 = 3e-9f;
    d.SnapSensitivity2();
    EXPECT_EQ(d.m_iSensitivity2, 6);
    EXPECT_FLOAT_EQ(d.m_fSensitivity2, 1e-7f);
    CParam20A s;
    // This snap leaves index 1 behind on purpose for the next one. When 3e-13 is then found to be
    // below the scale, the index is still 1, which shows that neither index nor value is touched,
    // rather than the index being reset to 0.
    s.m_fSensitivity = 0.04f;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 1);
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 0.05f);
    s.m_fSensitivity = 3e-13f;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 1);
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 3e-13f);
}

// ---- the 19 and 20 families together ----

TEST_F(OlderRecords, SegmentCountsGiveTheCyclesOnlyWhereTheDialogHasThem)
{
    // After OK the dialogs with a segment count copy it into the cycles; the others (LSV, the
    // 20 record's staircase, HMV with its own cycles, a technique without a dialog) keep them.
    // Each technique with values its dialog takes.
    constexpr const char* kPulses = "m_fSweepSegments=12,m_fStepTime[0]=1,m_fStepTime[1]=1,m_fStepTime[2]=1,"
                                    "m_fStepTime[3]=1,m_fStepTime[4]=1,m_fStepTime[5]=1";
    // The segment counts given here are 2 or 12, never the 5 that the cycles are preset to below,
    // so a copy cannot be mistaken for a value that was kept. Techniques 1 and 13 are listed
    // although no record copies for them: they check that the cycles stay.
    const std::vector<std::pair<int, const char*>> techniques = {
        { 0, "m_fSweepSegments=2" },
        { 1, "" },
        { 2, "m_fSweepSegments=2" },
        { 3, "m_fSweepSegments=2,m_fScanRate=0.001" },
        { 4, "m_fSweepSegments=2" },
        { 5, "m_fSweepSegments=2" },
        { 13, "m_fFrequency=2" },
        { 15, "m_fSweepSegments=2,m_fSampleInterval=0.01" },
        { 18, kPulses },
        { 19, kPulses },
        { 20, kPulses },
    };
    // `cycles` is the name of the field to watch, which is not the same in each record, and
    // `copies` lists the techniques after which it must equal the segment count. A technique that
    // is tested but not listed in `copies` must keep the preset.
    struct SegmentsCase
    {
        const char* record;
        const char* cycles;
        std::set<int> copies;
    };
    const std::set<int> all = { 0, 2, 3, 4, 5, 15, 18, 19, 20 };
    // 19 and 19A name the field `m_fNoOfCycles`, the others `m_fCycles`. 19 leaves out technique
    // 2, and 20 copies only for 0, 3, 4 and 5; the remaining records share the full set.
    const std::vector<SegmentsCase> cases = {
        { "CParam19", "m_fNoOfCycles", { 0, 3, 4, 5, 15, 18, 19, 20 } },
        { "CParam19A", "m_fNoOfCycles", all },
        { "CParam19B", "m_fCycles", all },
        { "CParam20B", "m_fCycles", all },
        { "CParam19C", "m_fCycles", all },
        { "CParam20C", "m_fCycles", all },
        { "CParam20", "m_fCycles", { 0, 3, 4, 5 } },
        { "CParam20A", "m_fCycles", all },
    };
    for (const SegmentsCase& c : cases) {
        const records::RecordClass* k = records::FindRecordClass(c.record);
        ASSERT_NE(k, nullptr) << c.record;
        for (const auto& [technique, set] : techniques) {
            SCOPED_TRACE(std::string(c.record) + " technique " + std::to_string(technique));
            auto record = k->make();
            // Must come before the edit, since the technique decides which dialog opens, if one
            // does, and so whether there is a copy at all.
            record->Technique() = technique;
            std::string error;
            // 5 is the marker for "not copied". It is set before the technique's own values, so a
            // row could still replace it if it ever had to.
            ASSERT_TRUE(records::AssignField(k->fields(), record->Data(), c.cycles, "5", error)) << error;
            for (const auto& [name, value] : Pairs(set))
                ASSERT_TRUE(records::AssignField(k->fields(), record->Data(), name, value, error)) << error;
            records::FieldRef cycles{};
            records::FieldRef segments{};
            ASSERT_TRUE(records::FindField(k->fields(), c.cycles, cycles, error)) << error;
            ASSERT_TRUE(records::FindField(k->fields(), "m_fSweepSegments", segments, error)) << error;
            // The boxes of all rounds pile up in one list. Only those after this mark belong to
            // the current edit, so a message is reported for the record and technique that caused
            // it.
            const std::size_t start = ui.Boxes().size();
            EXPECT_EQ(record->EditParameters(), 1);
            EXPECT_EQ(BoxesSince(start), std::vector<std::string>{});
            // The segment count is read again after the edit instead of being compared with the
            // number put in, so the check still holds if the dialog or the normaliser adjusts the
            // count before it is copied.
            EXPECT_EQ(cycles.Get(record->Data()), c.copies.count(technique) ? segments.Get(record->Data()) : 5.0);
        }
    }
}

// ---- 21 and 22 ----

const std::string kPulse0 = "Minimum 0.1 sec pulse width for two channel measurement.";
// This text and the one above are the messages of the two-channel limits on techniques 6 and 8,
// which 21 and 22 share word for word.
const std::string kSwv1 = "Maximum 20 Hz for two channel measurement.";

TEST_F(OlderRecords, Normalisers21And22)
{
    // Unlike the tables of the 19 and 20 families, some rows here expect a message.
    for (const char* name : { "CParam21", "CParam22" }) {
        // The two-channel limit on the pulse pulls the period with it: a pulse raised from 0.05 to
        // 0.1 needs a period of 0.2, so 0.15 is raised as well. With electrode 2 off, the same
        // 0.05 stays and nothing is said. The frequency limit includes its edge: 25 Hz becomes 20
        // with a message, and exactly 20 passes silently. For a triple pulse increment the
        // magnitude is cut and the sign put back, so -0.0025 gives -0.002.
        RunCases(name,
                 {
                     { 0, "m_fInitE=0.5,m_fHighE=0.3,m_fLowE=-0.2,m_fInitPolarity=1", "m_fHighE=0.5,m_fInitPolarity=0" },
                     { 0, "m_fInitE=-0.2,m_fHighE=0.8,m_fLowE=-0.2", "m_fInitPolarity=1" },
                     { 0, "m_fInitE=0,m_fHighE=-0.3,m_fLowE=0.3", "m_fHighE=0.3,m_fLowE=-0.3" },
                     { 1, "m_fInitE=0.2,m_fFinalE=-0.3", "m_fHighE=0.2,m_fLowE=-0.3,m_fInitPolarity=0" },
                     { 1, "m_fQuietTime=2.05,m_fStepE[2]=-0.0005", "m_fQuietTime=2,m_fStepE[2]=-0.001" },
                     { 1, "m_fQuietTime=2.095", "m_fQuietTime=2.1" },
                     { 4, "m_fPulseWidth=0.00333", "m_fPulseWidth=0.003" },
                     { 4, "m_fPulseWidth=0.0123", "m_fPulseWidth=0.012" },
                     { 4, "m_fPulseWidth=1.234", "m_fPulseWidth=1.23" },
                     { 5, "m_fPulseWidth=12.34", "m_fPulseWidth=12.3" },
                     { 5, "m_fPulseWidth=123.4", "m_fPulseWidth=123" },
                     // Two channels: the pulse at least 0.1 s, the square wave at most 20 Hz.
                     { 6, "m_bE2On=1,m_fPulseWidth=0.05,m_fPulsePeriod=0.15", "m_fPulseWidth=0.1,m_fPulsePeriod=0.2",
                       { kPulse0 }, true },
                     { 6, "m_fPulseWidth=0.05,m_fPulsePeriod=0.15", "m_fPulseWidth=0.05" },
                     { 8, "m_bE2Scan=1,m_fFrequency=25", "m_fFrequency=20", { kSwv1 }, true },
                     { 8, "m_bE2On=1,m_fFrequency=20", "m_fFrequency=20" },
                     // Staircase has no dialog here, its sampling width still fits its period.
                     { 2, "m_fPulsePeriod=0.2,m_fSamplingWidth=0.25", "m_fSamplingWidth=0.1" },
                     { 12, "m_fSampleInterval=0.14,m_fPreelectrolysisTime=2.5", "m_fSampleInterval=0.1,m_fPreelectrolysisTime=2" },
                     { 16, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
                     // Triple pulse: the increment's magnitude to 1 mV with its sign, two short times cleared.
                     { 19, "m_fIncrE=-0.0025,m_fReserved2[3]=0.005,m_fReserved2[4]=0.02",
                       "m_fIncrE=-0.002,m_fReserved2[3]=0,m_fReserved2[4]=0.02" },
                     { 19, "m_fIncrE=0.0025", "m_fIncrE=0.002" },
                 });
    }
    // The first row sets nothing, so it fixes what the record's own starting values become: for 21
    // a sampling width of 0.0167 at a pulse of 0.1.
    RunCases("CParam21",
             {
                 { 6, "", "m_fPulseWidth=0.1,m_fSamplingWidth=0.0167" },
                 { 0, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
             });
    // 22 allows the sampling width a third of the pulse: 0.1 gives 0.0333 and 0.03 gives 0.01. In
    // the scans the increment is doubled until the number of points fits, so 1000 at 1 becomes 2.
    // A zero increment could never grow by doubling, so it is first lifted to 0.0001, and five
    // doublings then give 0.0032.
    RunCases("CParam22",
             {
                 { 6, "", "m_fPulseWidth=0.1,m_fSamplingWidth=0.033333335" },
                 { 7, "m_fPulseWidth=0.03", "m_fSamplingWidth=0.01" },
                 { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
                 { 1, "m_bE2DiffScan=1,m_fScanRate=0.3", "m_fScanRate=0.25",
                   { "Maximum 0.25V/s scan rate for differential CV scan." }, true },
                 { 23, "m_fXDistance=1000,m_fYDistance=0,m_fIncrDist=1", "m_fIncrDist=2",
                   { "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment." }, true },
                 { 34, "m_fXDistance=1,m_fYDistance=-1000,m_fIncrDist=1", "m_fIncrDist=2",
                   { "Minimum 2 points needed for X direction.\nPlease readjust distance or increment." }, true },
                 { 25, "m_fXDistance=0", "m_fXDistance=1", { "Distance can not be zero.\nPlease readjust distance." },
                   true },
                 // A zero increment from a caller ends at the dialog's least before the doubling.
                 { 23, "m_fXDistance=1,m_fYDistance=1,m_fIncrDist=0", "m_fIncrDist=0.0032",
                   { "Increment distance must be greater than 0. Automatically changed to 0.0001." }, true },
             });
}

TEST_F(OlderRecords, Edit21And22)
{
    // A technique without a dialog: 22 says so once, both normalise and confirm.
    for (const char* name : { "CParam21", "CParam22" }) {
        // The two records are reached by class name and field table, so the same steps can run on
        // both types.
        const records::RecordClass* c = records::FindRecordClass(name);
        auto record = c->make();
        record->Technique() = 2;
        std::string error;
        ASSERT_TRUE(records::AssignField(c->fields(), record->Data(), "m_fInitE", "0.3", error));
        ASSERT_TRUE(records::AssignField(c->fields(), record->Data(), "m_fFinalE", "-0.2", error));
        const std::size_t start = ui.Boxes().size();
        opened.clear();
        EXPECT_EQ(record->EditParameters(), 1);
        EXPECT_TRUE(opened.empty());
        const auto boxes = BoxesSince(start);
        // Only 22 reports the missing dialog. 21 passes in silence, and both still return 1, so a
        // caller cannot tell from the result that no dialog was shown.
        EXPECT_EQ(boxes.size(), std::string(name) == "CParam22" ? 1u : 0u) << name;
        if (!boxes.empty()) {
            // `rfind` with position 0 finds the text only at the very start, so this compares the
            // beginning of the message and leaves its remainder open.
            EXPECT_EQ(boxes[0].rfind("Invalid technique ID = 2.", 0), 0u);
        }
        // The high limit was never set here. It can only be 0.3 if the normaliser took the larger
        // of the initial and final potentials, which proves that it ran.
        records::FieldRef high{};
        ASSERT_TRUE(records::FindField(c->fields(), "m_fHighE", high, error));
        EXPECT_FLOAT_EQ(static_cast<float>(high.Get(record->Data())), 0.3f) << name;
    }

    // The flag picks the two-electrode dialog of the techniques that have one.
    for (const auto& [technique, resource] :
         std::vector<std::pair<int, int>>{ { 0, 310 }, { 5, 308 }, { 11, 314 }, { 26, 341 } }) {
        CParam22 r;
        // The flag alone makes the choice: the technique stays the same and no model is set.
        // Comparing the whole of `opened` also rules out that the one-electrode dialog came up
        // first.
        r.m_bSecondElectrode = 1;
        r.m_iTechnique = technique;
        opened.clear();
        scripts[resource] = "cancel";
        EXPECT_EQ(r.EditParameters(), 0);
        EXPECT_EQ(opened, std::vector<int>{ resource });
    }
    CParam21 two;
    two.m_bSecondElectrode = 1;
    // Index and value disagree on purpose. After OK the index wins: entry 6 of 21's scale, two
    // decades below 1e-3, is 1e-5, and the stale 3 is gone.
    two.m_iSensitivity = 6;
    two.m_fSensitivity = 3;
    scripts[189] = "click On; set Potential (V)=0.2; ok";
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(two.m_bE2On, 1);
    EXPECT_FLOAT_EQ(two.m_fStepE[1], 0.2f);
    EXPECT_FLOAT_EQ(two.m_fSensitivity, 1e-5f);
    // Cancel leaves even the sensitivity values as they were.
    scripts[189] = "cancel";
    // If Cancel still mapped the index, 22 would turn the value into 5e-11. It has to stay at the
    // 1e-5 from the OK before.
    two.m_iSensitivity = 22;
    EXPECT_EQ(two.EditParameters(), 0);
    EXPECT_FLOAT_EQ(two.m_fSensitivity, 1e-5f);

    // The scales: 21's 1-2-5 from 1e-3, 22's ten decades; an index past them leaves the value.
    for (const auto& [name, index, value] : std::vector<std::tuple<std::string, int, float>>{
             { "CParam21", 22, 5e-11f }, { "CParam21", 23, 1e-6f }, { "CParam22", 9, 1e-12f }, { "CParam22", 10, 1e-6f } }) {
        const records::RecordClass* c = records::FindRecordClass(name);
        auto record = c->make();
        // Technique 30 is used to reach the mapping without having to script a dialog.
        record->Technique() = 30;
        std::string error;
        ASSERT_TRUE(records::AssignField(c->fields(), record->Data(), "m_iSensitivity", std::to_string(index), error));
        record->EditParameters();
        records::FieldRef f{};
        ASSERT_TRUE(records::FindField(c->fields(), "m_fSensitivity", f, error));
        EXPECT_FLOAT_EQ(static_cast<float>(f.Get(record->Data())), value) << name << " " << index;
    }
    CParam21 s21;
    CParam22 s22;
    // The same value snaps differently on the two scales: 3e-4 goes up to 5e-4 on the 1-2-5 list
    // of 21 but down to 1e-4 on the decades of 22. 0.01 is above both and takes the first entry.
    // 1e-11 is under the last entry of 21, which leaves it alone, while on 22 it is entry 8.
    for (const auto& [v, i21, f21, i22, f22] : std::vector<std::tuple<float, int, float, int, float>>{
             { 3e-4f, 1, 5e-4f, 1, 1e-4f }, { 0.01f, 0, 1e-3f, 0, 1e-3f }, { 1e-11f, 0, 1e-11f, 8, 1e-11f } }) {
        s21.m_iSensitivity = 0;
        s21.m_fSensitivity = v;
        s21.SnapSensitivity();
        EXPECT_EQ(s21.m_iSensitivity, i21) << v;
        EXPECT_FLOAT_EQ(s21.m_fSensitivity, f21) << v;
        s22.m_iSensitivity = 0;
        s22.m_fSensitivity = v;
        s22.SnapSensitivity();
        EXPECT_EQ(s22.m_iSensitivity, i22) << v;
        EXPECT_FLOAT_EQ(s22.m_fSensitivity, f22) << v;
    }

    // The pattern dialog ends through "Create New Pattern" as through OK.
    for (const auto& [script, pattern] :
         std::vector<std::pair<const char*, int>>{ { "click Create New Pattern", 1 }, { "ok", 0 } }) {
        CParam22 spc;
        spc.m_iTechnique = 34;
        spc.m_fIncrDist = 1;
        // Starts as the opposite of what is expected, so both outcomes have to be written by the
        // dialog: the button sets the flag and a plain OK clears it.
        spc.m_bCreateNewPattern = 1 - pattern;
        scripts[542] = script;
        EXPECT_EQ(spc.EditParameters(), 1);
        EXPECT_EQ(spc.m_bCreateNewPattern, pattern) << script;
    }

    // The approach curve's stop choice goes by its buttons.
    CParam22 pac;
    pac.m_iTechnique = 24;
    pac.m_fEndCurrentRatio = 50;
    pac.m_fMaxZIncr = 0.5f;
    pac.m_fDelayTime = 1;
    // The "#" form addresses a control by its number instead of by its caption. OK must then read
    // the choice from the buttons and store 1.
    scripts[303] = "click #202; ok";
    EXPECT_EQ(pac.EditParameters(), 1);
    EXPECT_EQ(pac.m_iProbeStopAtCurrentLevel, 1);
}

// ---- 22B ----

TEST_F(OlderRecords, Normaliser22B)
{
    const std::string swap5 = "Scan rate must be less than 0.25V/s for electrode swap.";
    // Several limits of 22B are announced where the 19 and 20 families change the fields silently.
    // The conflict between the auxiliary signal and electrode 2 is also settled the other way:
    // here the auxiliary signal is dropped and electrode 2 stays. For technique 25 the order of
    // the rules shows: mode 2 in direction 2 is first changed to mode 0, and since the channel
    // rule then sees mode 0, `m_bI2On` stays 1. In direction-free rows, modes 1 and 2 switch the
    // second channel off.
    RunCases("CParam22B",
             {
                 { 1, "m_fInitE=0.0126,m_fFinalE=-0.0126,m_fHighE=0.1234567,m_fLowE=0.0125",
                   "m_fInitE=0.013,m_fFinalE=-0.013" },
                 { 0, "m_fInitE=0.1,m_fHighE=0.1234567,m_fLowE=-0.0125", "m_fHighE=0.123,m_fLowE=-0.012" },
                 { 1, "m_fQuietTime=2.09", "m_fQuietTime=2" },
                 { 1, "m_fQuietTime=2.091", "m_fQuietTime=2.1" },
                 { 0, "m_fInitE=0.5,m_fHighE=0.2,m_fLowE=-0.2,m_fInitPolarity=1", "m_fHighE=0.5,m_fInitPolarity=0" },
                 { 0, "m_fInitE=-0.5,m_fHighE=0.2,m_fLowE=-0.2", "m_fLowE=-0.5,m_fInitPolarity=1" },
                 { 0, "m_fInitE=0,m_fHighE=-0.3,m_fLowE=0.3", "m_fHighE=0.3,m_fLowE=-0.3" },
                 { 1, "m_fInitE=0.4,m_fFinalE=-0.1", "m_fHighE=0.4,m_fLowE=-0.1,m_fInitPolarity=0" },
                 { 0, "m_bE2Scan=1,m_fScanRate=25", "m_fScanRate=20", { "Maximum 20 V/s for two channel measurement." },
                   true },
                 { 0, "m_fScanRate=25", "m_fScanRate=25" },
                 { 1, "m_bSwapElectrodes=1,m_fScanRate=0.3", "m_bSwapElectrodes=0", { swap5 }, true },
                 { 0, "m_bAuxRecording=1,m_bE2On=1", "m_bAuxRecording=0",
                   { "No auxiliary channel when two current channels are turned on." }, true },
                 { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
                 { 0, "m_fSampleInterval=4e-7", "m_fSampleInterval=4e-7" },
                 { 0, "m_fSampleInterval=0.0126", "m_fSampleInterval=0.013" },
                 { 4, "m_fPulseWidth=0.0126", "m_fPulseWidth=0.0125" },
                 { 4, "m_fPulseWidth=2.345", "m_fPulseWidth=2.34" },
                 { 4, "m_fPulseWidth=123.7", "m_fPulseWidth=123" },
                 { 11, "m_fRunTime=100,m_fSampleInterval=20", "m_fSampleInterval=10" },
                 { 22, "m_f2ndPulseWidth=0.2504", "m_f2ndPulseWidth=0.25" },
                 { 6, "m_fPulseWidth=0.03", "m_fSamplingWidth=0.01" },
                 { 14, "m_fHighFrequency=50,m_fLowFrequency=50", "m_fHighFrequency=1000,m_fLowFrequency=10" },
                 { 17, "m_fFrequency=0,m_fSampleInterval=2.5", "m_fSampleInterval=2,m_fRunTime=400" },
                 { 19, "m_fIncrE=0.0025,m_fFinalE=0.1,m_fStepE[2]=0.3", "m_fIncrE=0.002,m_fInitPolarity=0" },
                 { 13, "m_fRotationRate=100,m_fAmplitude=200", "m_fAmplitude=100" },
                 { 23, "m_fXDistance=1000,m_fYDistance=1000,m_fIncrDist=1", "m_fIncrDist=2" },
                 { 23, "m_fXDistance=1,m_fYDistance=100,m_fIncrDist=1", "m_fIncrDist=1",
                   { "Minimum 2 points needed for X direction.\nPlease readjust distance or increment." }, true },
                 // Z with constant current goes amperometric; the channels are then left alone.
                 { 25, "m_fXDistance=10,m_iScanDirection=2,m_iSecmMode=2,m_bI2On=1", "m_iSecmMode=0,m_bI2On=1",
                   { "No constant current mode for Z scan. Automatically changed to Amperometric mode." }, true },
                 { 23, "m_fXDistance=1000,m_fYDistance=1000,m_fIncrDist=2,m_iSecmMode=1,m_bI2On=1",
                   "m_bI2On=0,m_bE2On=0,m_bHighResolutionAdc=1", { "No 2nd channel available for potentiometric mode." },
                   true },
                 { 25, "m_fXDistance=10,m_iSecmMode=2,m_bE2On=1", "m_bE2On=0",
                   { "No 2nd channel available for constant current mode." }, true },
             });
}

TEST_F(OlderRecords, Edit22B)
{
    // Only the eight techniques with a second dialog follow the flag.
    for (const auto& [technique, resource] : std::vector<std::pair<int, int>>{ { 5, 558 }, { 0, 548 }, { 19, 673 } }) {
        CParam22B r;
        r.m_bSecondElectrode = 1;
        r.m_iTechnique = technique;
        opened.clear();
        scripts[resource] = "cancel";
        EXPECT_EQ(r.EditParameters(), 0);
        EXPECT_EQ(opened, std::vector<int>{ resource });
    }

    // The two triple pulse dialogs keep their members under ids of their own.
    CParam22B tpa;
    tpa.m_iTechnique = 19;
    tpa.m_fStepE[0] = 0.25f;
    tpa.m_fSweepSegments = 10;
    for (int k = 0; k < 3; ++k)
        tpa.m_fStepTime[k] = 1;
    // The members are reached by control number here: #531 must show `m_fStepE[0]`, and in the
    // script below #451 must set the external trigger. A wrong binding would show another member's
    // value or set another flag.
    inspect[570] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("#531"), "0.25"); };
    scripts[570] = "click #451; ok";
    EXPECT_EQ(tpa.EditParameters(), 1);
    EXPECT_EQ(tpa.m_bExternalTrigger, 1);
    // With the technique unchanged, the flag alone now leads to resource 673 instead of 570.
    tpa.m_bSecondElectrode = 1;
    inspect[673] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Entries("#510").front(), "1.e-003"); };
    scripts[673] = "click On; ok";
    EXPECT_EQ(tpa.EditParameters(), 1);
    EXPECT_EQ(tpa.m_bE2On, 1);

    // The rules before the dialogs stay on Cancel.
    CParam22B ca;
    // As on 19B, clearing the auxiliary signal for technique 4 happens before the dialog is shown,
    // so Cancel does not bring it back.
    ca.m_iTechnique = 4;
    ca.m_bAuxRecording = 1;
    scripts[556] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_bAuxRecording, 0);
    CParam22B psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    inspect[559] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[559] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    // Impedance has no dialog here: the box, then its frequency rules and the charge mapping.
    CParam22B imp;
    imp.m_iTechnique = 14;
    // Equal frequencies leave no range to run through, so the normaliser has to replace 50 and 50
    // with a usable pair; the high one becomes 1000.
    imp.m_fHighFrequency = 50;
    imp.m_fLowFrequency = 50;
    imp.m_iSensitivity = 12;
    const std::size_t start = ui.Boxes().size();
    EXPECT_EQ(imp.EditParameters(), 1);
    // Stops the test here if there is no box, because the next line reads element 0.
    ASSERT_EQ(BoxesSince(start).size(), 1u);
    EXPECT_EQ(BoxesSince(start)[0].rfind("Invalid technique ID = 14.", 0), 0u);
    EXPECT_FLOAT_EQ(imp.m_fHighFrequency, 1000.f);
    EXPECT_FLOAT_EQ(imp.m_fSensitivity, 1e-8f);
    // A negative index must be refused like one past the end. The odd value 3 shows that nothing
    // was written, since it is no entry of the scale.
    imp.m_iSensitivity = -1;
    imp.m_fSensitivity = 3;
    EXPECT_EQ(imp.EditParameters(), 1);
    EXPECT_FLOAT_EQ(imp.m_fSensitivity, 3.f);

    CParam22B s;
    // 22B snaps to decades from 1e-3: 3e-4 goes down to 1e-4 and 6e-4 goes up to 1e-3. 4e-13 is
    // under the scale and keeps its value, as on 20A and unlike the 20 record, which moves such a
    // value to its last entry.
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 3e-4f, 1, 1e-4f }, { 6e-4f, 0, 1e-3f }, { 4e-13f, 0, 4e-13f } }) {
        s.m_iSensitivity = 0;
        s.m_fSensitivity = value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(s.m_fSensitivity, snapped) << value;
    }
}

} // namespace
