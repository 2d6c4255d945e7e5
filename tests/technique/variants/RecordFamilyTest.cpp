// The records of the C and D series that keep the family's field names: their normalisers (one
// table per pair of series, the boxes in order), the rules before their dialogs with Cancel, the
// edit cycle, and every binding of their technique tables against the dialogs they open.
#include "platform/DialogDriver.h"
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/CParam19B.h"
#include "technique/variants/records/CParam19C.h"
#include "technique/variants/records/CParam20.h"
#include "technique/variants/records/CParam21C.h"
#include "technique/variants/records/CParam22.h"
#include "technique/variants/records/CParam22B.h"
#include "technique/variants/records/CParam22C.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The fixture scripts dialogs by number: inspect looks at a dialog as it opens, scripts then
// drives it, and opened lists the dialogs that came up. Entries stay in place for the rest of a
// test, so a later block that opens the same dialog meets them again unless it replaces or clears
// them.
class FamilyRecords : public ectest::RecordCases
{
protected:
    // Counts from the start of the test, so a comparison with a whole list holds only while no
    // earlier edit in the same test has raised a box.
    std::vector<std::string> Boxes() const { return BoxesSince(0); }
};

// Both texts are compared word for word, so a changed wording in a record shows up as a failed
// case.
const std::string kTooMany = "Too many data points. Automatically increase the sample interval.";
const std::string kTwoChannel12 =
    "Minimum 2e-5 sec sample interval for two channel measurements. Automatically changed to 2e-5 sec.";

/// The twelve step times of multi-potential steps, each t.
const char* TwelveSteps(int t)
{
    // The strings live in static storage because the caller gets a bare pointer. Join copies the
    // text at once, and every call here goes through it.
    static std::vector<std::string> kept;
    std::string s;
    // The twelve times are held in two arrays of six: m_fStepTime and, despite its name,
    // m_fSweepFinalE. The comma after the last pair lets Join add one more setting, so
    // TwelveSteps(100) describes 1200 s of steps in front of the interval under test.
    for (int i = 0; i < 6; ++i)
        s += "m_fStepTime[" + std::to_string(i) + "]=" + std::to_string(t) + ",m_fSweepFinalE[" + std::to_string(i)
            + "]=" + std::to_string(t) + ",";
    kept.push_back(s);
    return kept.back().c_str();
}

std::string Join(const char* a, const char* b)
{
    return std::string(a) + b;
}

// ---- 19C and 20C ----

TEST_F(FamilyRecords, Normalisers19CAnd20C)
{
    // 1200 s at 2 ms are 600000 points and at 1 ms 1200000. Both cases below expect the interval
    // eight times longer, which is three doublings: 0.002 to 0.016 and 0.001 to 0.008.
    const std::string step16 = Join(TwelveSteps(100), "m_fSampleInterval=0.002");
    const std::string step8 = Join(TwelveSteps(100), "m_fSampleInterval=0.001");
    const std::string stepZero = Join(TwelveSteps(100), "m_fSampleInterval=0");
    for (const char* name : { "CParam19C", "CParam20C" }) {
        // A case gives the technique, the fields set first, the fields expected after normalising,
        // then the boxes in order and whether they beep. Potentials round to whole millivolts with
        // halves away from zero: -0.00049 gives 0, -0.0005 gives -0.001. Quiet time drops to
        // tenths unless it is within about 0.005 of the next one: 2.99 gives 2.9, 2.995 gives 3.
        // Impedance keeps a full decade between its frequencies: 5000 and 995 become 10000 and
        // 1000.
        RunCases(name,
                 {
                     { 1, "m_fInitE=0.0004,m_fFinalE=-0.00049,m_fHighE=0.0005", "m_fInitE=0,m_fFinalE=0" },
                     { 4, "m_fInitE=-0.0005", "m_fInitE=-0.001" },
                     { 1, "m_fQuietTime=2.95", "m_fQuietTime=2.9" },
                     { 1, "m_fQuietTime=2.99", "m_fQuietTime=2.9" },
                     { 1, "m_fQuietTime=2.995", "m_fQuietTime=3" },
                     { 0, "m_fHighE=0.5,m_fLowE=0.5", "m_fLowE=0,m_fInitPolarity=1" },
                     { 0, "m_fHighE=1,m_fLowE=1,m_fInitE=1.5", "m_fHighE=1.5,m_fInitPolarity=0" },
                     { 0,
                       "m_bEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=-0.495,m_fSweepSegments=2,m_fCycles=2",
                       "m_fSweepSegments=1,m_fCycles=1,m_bEnableFinalE=0" },
                     { 0, "m_fSampleInterval=0.0007", "m_fSampleInterval=0.001" },
                     { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
                     { 1, "m_fSampleInterval=0.0012", "m_fSampleInterval=0.001" },
                     { 1, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
                     { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                     { 2, "m_fIncrE=0.0025", "m_fIncrE=0.002" },
                     { 4, "m_fPulseWidth=0.0123", "m_fPulseWidth=0.012" },
                     { 11, "m_fRunTime=0.05,m_fSampleInterval=0.01", "m_fSampleInterval=0.005" },
                     { 26, "m_fRunTime=0.05,m_fSampleInterval=0.01", "m_fSampleInterval=0.01" },
                     { 14, "m_fHighFrequency=1,m_fLowFrequency=1", "m_fHighFrequency=10" },
                     { 14, "m_fHighFrequency=5000,m_fLowFrequency=995", "m_fHighFrequency=10000,m_fLowFrequency=1000" },
                     { 14, "m_fHighFrequency=1005,m_fLowFrequency=1", "m_fHighFrequency=1005" },
                     { 6,
                       "m_fPulsePeriod=0.2,m_fPulseWidth=0.15,m_fSamplingWidth=0.1",
                       "m_fPulseWidth=0.1,m_fSamplingWidth=0.05,m_fPulsePeriod=0.2" },
                     // The data-length notice comes without a beep.
                     { 29, step16.c_str(), "m_fSampleInterval=0.016", { kTooMany } },
                     { 29, step8.c_str(), "m_fSampleInterval=0.008", { kTooMany } },
                     { 17, "m_fFrequency=0", "" },
                 });
    }
    // What 19C does differently. An interval of zero is first replaced by 1e-5 with its own
    // message, and that tiny interval then produces too many points, hence two boxes in this
    // order. At technique 15 a switching priority of 1 or auxiliary recording clears
    // m_fStepTime[2], where 20C is expected to hold 100. With a frequency of 100 an interval of
    // 1.5 becomes 1 here but 5 in 20C.
    RunCases("CParam19C",
             {
                 { 29, stepZero.c_str(), "",
                   { "Sample interval must be greater than 0. Automatically changed to 1e-005.", kTooMany }, true },
                 { 15, "m_iCurrentSwitchingPriority=1", "m_fStepTime[2]=0,m_fStepTime[3]=0" },
                 { 15, "m_bAuxRecording=1", "m_fStepTime[2]=0" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=1.5", "m_fSampleInterval=1" },
                 { 17, "m_fFrequency=1,m_fSampleInterval=1", "m_fSampleInterval=10" },
                 { 14, "m_bFtMode=1,m_fAmplitude=3", "m_fAmplitude=2.25" },
             });
    // Twelve steps of 1 s at 0.1 ms: the interval is raised to 0.2 ms without a box, so this floor
    // is separate from the data-length notice.
    const std::string stepFloor = Join(TwelveSteps(1), "m_fSampleInterval=0.0001");
    // Auxiliary recording takes the second channel away, but not evenly: at technique 0 all three
    // E2 flags go, at technique 11 m_bI2On goes and m_bE2On stays. At technique 27 the second
    // channel limits the scan rate to 5, so 8 comes down to 5, and the run time is raised from
    // 0.0001 to 0.0002.
    RunCases("CParam20C",
             {
                 { 0, "m_bAuxRecording=1,m_bE2On=1,m_bE2Scan=1,m_bE2DiffScan=1", "m_bE2On=0,m_bE2Scan=0,m_bE2DiffScan=0" },
                 { 11, "m_bAuxRecording=1,m_bE2On=1,m_bI2On=1", "m_bE2On=1,m_bI2On=0" },
                 { 15, "m_bAuxRecording=1,m_iCurrentSwitchingPriority=1", "m_fStepTime[2]=100" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=1.5", "m_fSampleInterval=5" },
                 { 29, stepFloor.c_str(), "m_fSampleInterval=0.0002" },
                 { 27, "m_bE2On=1,m_fSweepScanRate[3]=8,m_fRunTime=0.0001", "m_fSweepScanRate[3]=5,m_fRunTime=0.0002" },
             });
}

// EditParameters applies some rules to the record itself before it opens the dialog. Cancel
// returns 0 and drops the user's entries, but these earlier changes are not rolled back, and
// callers see them.
TEST_F(FamilyRecords, RulesBefore19CAnd20CDialogsStayOnCancel)
{
    CParam19C cv; // 0.02 V/s at 1 mV: 20 points a second
    cv.m_fScanRate = 0.02f;
    cv.m_bAutoSens = 1;
    // The check runs on the freshly opened dialog, so it proves that the flag was cleared before
    // the values were loaded, not as a result of leaving the dialog.
    inspect[635] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[635] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);

    // The 20C dialog clears it from 5 points a second; after OK only above 10.
    CParam20C two;
    // 0.006 V/s at 1 mV is 6 points a second, between the two limits: cleared on the way in
    // because it is over 5, and kept when the user ticks it again because it is under 10.
    two.m_fScanRate = 0.006f;
    two.m_bAutoSens = 1;
    inspect[636] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0); };
    scripts[636] = "click Auto Sens if Scan Rate <= 0.005 V/s; ok";
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(two.m_bAutoSens, 1);

    // Auxiliary recording raises the interval in the record; the dialog shows it as it was.
    CParam19C aux;
    aux.m_bAuxRecording = 1;
    aux.m_fSampleInterval = 0.0005f;
    // Replaces the check set for this dialog above, while the cancel script stays in force; that
    // is why the edit below returns 0.
    inspect[635] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Sample Interval (V)"), "0.0005"); };
    EXPECT_EQ(aux.EditParameters(), 0);
    EXPECT_FLOAT_EQ(aux.m_fSampleInterval, 0.001f);

    CParam20C psa;
    psa.m_iTechnique = 16;
    // The sign is turned before the dialog loads its values, so the dialog already shows the
    // positive current. The auxiliary interval above behaves the other way round: the record
    // changes and the dialog still shows the old figure.
    psa.m_fCathodicCurrent = -0.001f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    // Exactly 0.25 V/s keeps auxiliary recording in CV and LSV, before the dialog and after OK.
    inspect.clear();
    // Both maps have to be emptied here: the old script would cancel dialog 635 and the old check
    // would look for an interval of 0.0005. Without a script the edits below are accepted as they
    // stand and return 1.
    scripts.clear();
    // Takes the record by value and with a deduced type, so the two record classes go through the
    // same steps and each call starts from a fresh record. 0.25 is exact in single precision, so
    // this really tests the boundary and not a neighbour of it.
    const auto keptAt025 = [](auto record, int technique) {
        record.m_iTechnique = technique;
        record.m_fScanRate = 0.25f;
        record.m_bAuxRecording = 1;
        EXPECT_EQ(record.EditParameters(), 1);
        return record.m_bAuxRecording;
    };
    for (const int technique : { 0, 1 }) {
        EXPECT_EQ(keptAt025(CParam19C{}, technique), 1) << technique;
        EXPECT_EQ(keptAt025(CParam20C{}, technique), 1) << technique;
    }
}

TEST_F(FamilyRecords, Edit19CAnd20C)
{
    // i-t: the shortest interval with warning 26 into both interval fields; auxiliary
    // recording off below 5 ms.
    CParam19C it;
    // The starting interval of 10 ms allows auxiliary recording, so the flag can only fall because
    // of what is entered: 5e-7 is raised to 1e-6 with a box, and that is far below 5 ms.
    it.m_iTechnique = 11;
    it.m_bAuxRecording = 1;
    it.m_fSampleInterval = 0.01f;
    scripts[644] = "set Sample Interval (sec)=5e-7; ok";
    EXPECT_EQ(it.EditParameters(), 1);
    // This comparison has to come before any other edit of the test that could raise a box, since
    // Boxes() covers the whole test.
    EXPECT_EQ(Boxes(), std::vector<std::string>{ "Minimum sample interval 1e-6 sec." });
    EXPECT_FLOAT_EQ(it.m_fSampleInterval, 1e-6f);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 1e-6f);
    EXPECT_EQ(it.m_bAuxRecording, 0);

    // The 20C CV with electrode 2 at a constant potential: the converter off above 0.32 V/s.
    for (const auto& [rate, adc] : std::vector<std::pair<const char*, int>>{ { "0.5", 0 }, { "0.3", 1 } }) {
        CParam20C cv;
        cv.m_bHighResolutionAdc = 1;
        scripts[636] = std::string("set Scan Rate (V/s)=") + rate + "; click Constant E; ok";
        EXPECT_EQ(cv.EditParameters(), 1);
        EXPECT_EQ(cv.m_bE2On, 1);
        EXPECT_EQ(cv.m_bHighResolutionAdc, adc) << rate;
    }

    // No dialog: the indexes map (16 leaves the value) and the normaliser runs.
    CParam20C none;
    // Without a dialog the edit still returns 1 and does the work that follows OK. In this list
    // index 3 means 1e-4, and the high index 13 means 1e-7, the same value as a plain decade.
    none.m_iTechnique = 36;
    none.m_iSensitivity = 13;
    none.m_iSensitivity2 = 3;
    none.m_fInitE = 0.0004f;
    // The edits above have opened dialogs, so the list is emptied first; otherwise the check for
    // no dialog would fail on them.
    opened.clear();
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);
    EXPECT_FLOAT_EQ(none.m_fSensitivity2, 1e-4f);
    EXPECT_FLOAT_EQ(none.m_fInitE, 0.f);
    // Index 16 has no value in the list. The 1e-7 expected below is left over from the edit
    // before, so these two edits depend on their order.
    none.m_iSensitivity = 16;
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);

    // 19C maps no second channel.
    CParam19C other;
    // The same index 3 that gave 20C 1e-4 leaves the second sensitivity at 0 here.
    other.m_iTechnique = 30;
    other.m_iSensitivity2 = 3;
    EXPECT_EQ(other.EditParameters(), 1);
    EXPECT_FLOAT_EQ(other.m_fSensitivity2, 0.f);

    // Snapping: 0.1 % above a decade goes to the next larger one; chronocoulometry keeps its entry.
    CParam19C s;
    // One record runs through all rows, so their order counts. 0.0015 lies between two decades and
    // goes up to 0.01 at index 1. 1e-13 finds no decade: the value is left alone and index 1 is
    // simply what the row before it stored.
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 0.001f, 2, 0.001f }, { 0.0015f, 1, 0.01f }, { 1e-13f, 1, 1e-13f } }) {
        s.m_fSensitivity = value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(s.m_fSensitivity, snapped) << value;
    }
    // At this technique snapping works from the index to the value: 14 is kept and gives 1e-8,
    // although the value left by the loop above was 1e-13. A search by value could not tell a
    // charge entry from the plain decade of the same size.
    s.m_iTechnique = 5;
    s.m_iSensitivity = 14;
    s.SnapSensitivity();
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 1e-8f);
}

// ---- 21C and 21D ----

TEST_F(FamilyRecords, Normalisers21CAnd21D)
{
    // The normalisers read this global as the limit on data points, and the expected intervals and
    // cycles below are worked out from it. Another value would change them.
    g_nSystemDataLength = 262144;
    // 1200 s at 4 ms are 300000 points, more than 262144; one doubling to 8 ms leaves 150000.
    const std::string step4ms = Join(TwelveSteps(100), "m_fCycles=1,m_fSampleInterval=0.004");
    // A single step of 100 s at 1 ms has 100000 points, well under 262144, and is still doubled to
    // 2 ms. The total is therefore not the only limit that technique 29 checks.
    const std::string oneStep = Join(TwelveSteps(0), "m_fStepTime[0]=100,m_fCycles=1,m_fSampleInterval=0.001");
    const std::string stepFloor = Join(TwelveSteps(1), "m_fSampleInterval=0.0001");
    for (const char* name : { "CParam21C", "CParam21D" }) {
        // Auxiliary recording switches the second channel's scan off before the rate limit is
        // applied, so 200 V/s stays and no box comes. At technique 31 a 5 ms step becomes 0, a
        // width of 0.098 in a 0.1 s step drops to 0.095, and 100000 cycles become 87381, which is
        // 262144 / 3 without its fraction. At technique 22 two widths of 0.05 that fill the period
        // of 0.1 are each cut to a third of it.
        RunCases(name,
                 {
                     { 0, "m_fScanRate=0.001,m_fSampleInterval=0.00035", "m_fSampleInterval=0.0005" },
                     { 0, "m_fScanRate=0.001,m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                     { 0, "m_fScanRate=0.001,m_fSampleInterval=0.00175", "m_fSampleInterval=0.002" },
                     { 0, "m_bE2Scan=1,m_fScanRate=200", "m_fScanRate=100",
                       { "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s." }, true },
                     { 0, "m_bE2Scan=1,m_bAuxRecording=1,m_fScanRate=200", "m_bE2Scan=0,m_fScanRate=200" },
                     { 0, "m_bEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=-0.3",
                       "m_fSweepSegments=2,m_bEnableFinalE=1" },
                     { 4, "m_bE2On=1,m_fSampleInterval=1e-5", "m_fSampleInterval=2e-5", { kTwoChannel12 }, true },
                     { 8, "m_bE2On=1,m_fFrequency=30000", "m_fFrequency=25000",
                       { "Maximum 25K Hz for two channel measurements. Automatically changed to 25K Hz." }, true },
                     { 11, "m_bI2On=1,m_fSampleInterval=1e-5", "m_fSampleInterval=2e-5", { kTwoChannel12 }, true },
                     { 11, "m_bAuxRecording=1,m_bE2On=1,m_bI2On=1", "m_bE2On=0,m_bI2On=0" },
                     { 29, step4ms.c_str(), "m_fSampleInterval=0.008", { kTooMany }, true },
                     { 29, oneStep.c_str(), "m_fSampleInterval=0.002", { kTooMany }, true },
                     { 29, stepFloor.c_str(), "m_fSampleInterval=0.0002" },
                     { 27, "m_bE2On=1,m_fSweepScanRate[2]=8", "m_fSweepScanRate[2]=5" },
                     { 31,
                       "m_fStepTime[0]=0.005,m_fStepTime[1]=0.1,m_fSweepScanRate[1]=0.098,m_fSweepScanRate[3]=0.01,"
                       "m_fSweepScanRate[5]=0.01,m_fCycles=100000",
                       "m_fStepTime[0]=0,m_fSweepScanRate[1]=0.095,m_fCycles=87381" },
                     { 22, "m_fPulseWidth=0.05,m_f2ndPulseWidth=0.05,m_fPulsePeriod=0.1",
                       "m_fPulseWidth=0.033333335,m_f2ndPulseWidth=0.033333335" },
                     { 1, "m_fQuietTime=2.095", "m_fQuietTime=2.1" },
                     { 1, "m_fQuietTime=2.05", "m_fQuietTime=2" },
                 });
    }
    // 21D admits intervals under 1 mV on conditions, each with its own message: at 0.001 V/s over
    // a 2 V range 0.0005 stays, while 0.1 V/s, an 8 V range or automatic sensitivity raises it to
    // 0.001. At technique 9 the second channel's scan also limits the frequency to 1000 Hz.
    RunCases("CParam21D",
             {
                 { 0, "m_fScanRate=0.001,m_fSampleInterval=0.0005,m_fHighE=1,m_fLowE=-1", "m_fSampleInterval=0.0005" },
                 { 0, "m_fScanRate=0.1,m_fSampleInterval=0.0005", "m_fSampleInterval=0.001",
                   { "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s." }, true },
                 { 0, "m_fScanRate=0.001,m_fSampleInterval=0.0005,m_fHighE=4,m_fLowE=-4", "m_fSampleInterval=0.001",
                   { "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted "
                     "to 0.001V" },
                   true },
                 { 0, "m_fScanRate=0.001,m_fSampleInterval=0.0001,m_fHighE=4,m_fLowE=-4", "m_fSampleInterval=0.0002",
                   { "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted "
                     "to 0.0002V" },
                   true },
                 { 1, "m_fScanRate=0.001,m_fSampleInterval=0.0005,m_bAutoSens=1", "m_fSampleInterval=0.001",
                   { "Minimum sample interval 0.001V, if automatic sensitivity or with auxiliary singal recording." },
                   true },
                 { 9, "m_bE2Scan=1,m_fFrequency=2000", "m_fFrequency=1000",
                   { "Maximum 1000 Hz for two channel measurements. Automatically changed to 1000 Hz." }, true },
             });
    // The counterpart for 21C: the same automatic sensitivity leaves 0.0005 alone in the
    // normaliser, and 2000 Hz passes at technique 9.
    RunCases("CParam21C",
             {
                 { 0, "m_fSampleInterval=0.0005,m_bAutoSens=1", "m_fSampleInterval=0.0005" },
                 { 9, "m_bE2Scan=1,m_fFrequency=2000", "m_fFrequency=2000" },
             });
}

// A sampling width lowered to 5 ms before its step's end keeps the single-precision 5 ms: from a
// 0.035 s step the width is the float just above 0.03, not 0.03 itself.
TEST_F(FamilyRecords, SpecialStepWidthKeepsTheSinglePrecisionMargin)
{
    CParam21C r;
    r.m_iTechnique = 31;
    r.m_fStepTime[1] = 0.035f;
    // 0.034 lies within 5 ms of the end of the 0.035 s step, so the normaliser has to lower it. It
    // is called directly, with no dialog that could round the number on its way through text.
    r.m_fSweepScanRate[1] = 0.034f;
    r.ValidateAndAdjust();
    // Exact equality is intended. EXPECT_FLOAT_EQ accepts values up to four floats apart and would
    // pass for 0.03 itself, so it could not tell whether the subtraction uses the single-precision
    // 5 ms.
    EXPECT_EQ(r.m_fSweepScanRate[1], std::nextafter(0.03f, 1.0f));
}

TEST_F(FamilyRecords, RulesBefore21CAnd21DDialogsStayOnCancel)
{
    // 21C raises the sweep interval in the record before the dialog; the dialog shows it as it was.
    CParam21C c;
    c.m_fSampleInterval = 0.0005f;
    inspect[743] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Sample Interval (V)"), "0.0005"); };
    scripts[743] = "cancel";
    EXPECT_EQ(c.EditParameters(), 0);
    EXPECT_FLOAT_EQ(c.m_fSampleInterval, 0.001f);
    CParam21D d;
    // 21D opens the same dialog 743, so the check and the cancel script set for 21C apply to it as
    // well. The difference is in the record: 21D keeps 0.0005.
    d.m_fSampleInterval = 0.0005f;
    EXPECT_EQ(d.EditParameters(), 0);
    EXPECT_FLOAT_EQ(d.m_fSampleInterval, 0.0005f);

    // 1 V/s at 1 mV: automatic sensitivity and auxiliary recording off before the dialog and after.
    CParam21D fast;
    fast.m_fScanRate = 1;
    fast.m_bAutoSens = 1;
    fast.m_bAuxRecording = 1;
    inspect[743] = [](plat::DialogDriver& dlg) {
        EXPECT_EQ(dlg.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0);
        EXPECT_EQ(dlg.CheckState("Auxiliary Signal Recording if Scan Rate <= 0.25 V/s"), 0);
    };
    // The user ticks the box again, yet at 1000 points a second the rule is applied once more
    // after OK, so the tick does not survive.
    scripts[743] = "click Auto Sens if Scan Rate <= 0.01 V/s; ok";
    EXPECT_EQ(fast.EditParameters(), 1);
    EXPECT_EQ(fast.m_bAutoSens, 0);

    // With a second electrode, linear sweep keeps what the user ticks; cyclic voltammetry does not.
    CParam21C lsv;
    lsv.m_iTechnique = 1;
    lsv.m_bSecondElectrode = 1;
    // 20 points a second: enough to clear the flag before the dialog in linear sweep, after which
    // the user's tick is accepted.
    lsv.m_fScanRate = 0.02f;
    lsv.m_bAutoSens = 1;
    inspect[746] = [](plat::DialogDriver& dlg) { EXPECT_EQ(dlg.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0); };
    scripts[746] = "click Auto Sens if Scan Rate <= 0.005 V/s; ok";
    EXPECT_EQ(lsv.EditParameters(), 1);
    EXPECT_EQ(lsv.m_bAutoSens, 1);
    CParam21C cv2;
    cv2.m_bSecondElectrode = 7; // any non-zero flag
    cv2.m_fScanRate = 0.02f;
    // The same rate and the same tick as for linear sweep, but here the flag is cleared again
    // after OK. The click on Scan shows that the other entries of the dialog are still taken over.
    scripts[744] = "click Auto Sens if Scan Rate <= 0.01 V/s; click Scan; ok";
    EXPECT_EQ(cv2.EditParameters(), 1);
    EXPECT_EQ(cv2.m_bAutoSens, 0);
    EXPECT_EQ(cv2.m_bE2Scan, 1);

    CParam21C psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);
}

TEST_F(FamilyRecords, Edit21CAnd21D)
{
    // The same shortest interval and auxiliary rule as the i-t edit of 19C, reached here through
    // technique 4. The box comparison works because this is the first edit of the test.
    CParam21D ca;
    ca.m_iTechnique = 4;
    ca.m_bAuxRecording = 1;
    ca.m_fSampleInterval = 0.01f;
    scripts[632] = "set Sample Interval (sec)=5e-7; ok";
    EXPECT_EQ(ca.EditParameters(), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ "Minimum sample interval 1e-6 sec." });
    EXPECT_FLOAT_EQ(ca.m_fSampleInterval, 1e-6f);
    EXPECT_EQ(ca.m_bAuxRecording, 0);

    // i-t on the filter dialog: the scales as a list index, the filters both ways.
    CParam21C it;
    it.m_iTechnique = 11;
    it.m_i1stFilterPoints = 5;
    it.m_i2ndFilterPoints = 5;
    it.m_f1stFilterCutoffFreq = 10;
    it.m_f2ndFilterCutoffFreq = 10;
    // The list shows the scales as the number itself, so the entry 1 comes back as the value 1 in
    // the record.
    inspect[794] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Scales during Run"), "3"); };
    scripts[794] = "select Scales during Run=1; ok";
    EXPECT_EQ(it.EditParameters(), 1);
    EXPECT_EQ(it.m_iScalesDuringRun, 1);
    EXPECT_EQ(it.m_i1stFilterPoints, 5);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, it.m_fSampleInterval);

    // 21D's A.C. voltammetry with a second electrode on its own dialog.
    CParam21D acv;
    acv.m_iTechnique = 9;
    acv.m_bSecondElectrode = 1;
    // The two fields carry other quantities than their names say: m_fStepE[1] is shown as the
    // potential and m_fPulsePeriod as the sample period. Renaming or clearing them for step or
    // pulse techniques alone would break this dialog.
    acv.m_fStepE[1] = 0.25f;
    acv.m_fPulsePeriod = 2;
    inspect[887] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Potential (V)"), "0.25");
        EXPECT_EQ(d.Text("Sample Period (sec)"), "2");
    };
    scripts[887] = "click On; ok";
    EXPECT_EQ(acv.EditParameters(), 1);
    EXPECT_EQ(acv.m_bE2On, 1);
    EXPECT_FLOAT_EQ(acv.m_fPulsePeriod, 2.f);

    // The sweep-step functions list twelve decades: the index crosses by value.
    CParam21C ssf;
    ssf.m_iTechnique = 27;
    // In the record index 4 means 1e-7 and index 2 means 1e-5. The dialog's longer list puts them
    // at other positions, so copying its position into the record would store the wrong
    // sensitivity.
    ssf.m_iSensitivity = 4; // 1e-7 A/V
    ssf.m_fRunTime = 0.01f;
    for (float& rate : ssf.m_fSweepScanRate)
        rate = 0.1f;
    inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-007"); };
    scripts[343] = "select Sensitivity (A/V)=1.e-005; ok";
    EXPECT_EQ(ssf.EditParameters(), 1);
    EXPECT_EQ(ssf.m_iSensitivity, 2);
    EXPECT_FLOAT_EQ(ssf.m_fSensitivity, 1e-5f);

    // Chronocoulometry's charge entries; the noise measurement's potential gain maps as an index.
    CParam21C cc;
    cc.m_iTechnique = 31; // no dialog
    // Here index 3 means 1e-6, while in 19C and 20C it means 1e-4: the lists start at different
    // decades and an index cannot be carried from one family to the other. Index 11 is a charge
    // entry worth 1e-7.
    cc.m_iSensitivity = 11;
    cc.m_iSensitivity2 = 3;
    opened.clear();
    EXPECT_EQ(cc.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(cc.m_fSensitivity, 1e-7f);
    EXPECT_FLOAT_EQ(cc.m_fSensitivity2, 1e-6f);
    // The value 1e-7 occurs twice in the list. At technique 5 the charge entry 11 is kept; at
    // technique 4 the value is looked up among the plain decades and becomes index 4.
    cc.m_iTechnique = 5;
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensitivity, 11);
    cc.m_iTechnique = 4;
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensitivity, 4);
    // 2e-6 goes up to 1e-5. 1.0005e-6 is only 0.05 % above its decade and counts as that decade.
    // 1e-13 matches nothing and keeps both its value and the index 3 stored by the row before.
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 2e-6f, 2, 1e-5f }, { 1.0005e-6f, 3, 1e-6f }, { 1e-13f, 3, 1e-13f } }) {
        cc.m_fSensitivity = value;
        cc.SnapSensitivity();
        EXPECT_EQ(cc.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(cc.m_fSensitivity, snapped) << value;
    }

    // The same warning number has a text in one record and none in another. A number without a
    // text gives an empty string, not a null pointer, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(CParam21C::WarningText(5), "Scan rate must be less than 0.25V/s for electrodes swap.");
    EXPECT_STREQ(CParam21D::WarningText(5), "");
    EXPECT_STREQ(CParam21C::WarningText(21), "");
}

// The shared dialogs list the records' ten decades from 1e-3 A/V (chronocoulometry with its
// charge entries after them, the noise measurement down to 1e-9): the stored index shows as its
// value, and the entry chosen comes back as the index of that value.
TEST_F(FamilyRecords, ListDialogsShowTheRecordsDecades)
{
    struct ListCase
    {
        const char* record;
        int technique;
        // Written to m_bSecondElectrode before the edit, since it takes part in choosing the
        // dialog that opens.
        bool second;
        int control; ///< 321 channel 1, 510 channel 2
        int stored;
        const char* shown;
        int entries;
        const char* chosen;
        int index;    ///< the index stored for the entry chosen
        float value;  ///< and its value
    };
    // The entry counts follow from the decades: 1e-3 down to 1e-12 makes ten, four charge entries
    // after them make 14, and 1e-3 down to 1e-9 makes seven. The stored index and the chosen entry
    // differ in every row, so a dialog that hands back its old selection fails.
    const ListCase cases[] = {
        { "CParam21C", 6, false, 321, 4, "1.e-007", 10, "1.e-006", 3, 1e-6f },
        { "CParam21D", 2, false, 321, 0, "1.e-003", 10, "1.e-012", 9, 1e-12f },
        { "CParam21C", 5, false, 321, 11, "1.e-7 C/V", 14, "1.e-003", 0, 1e-3f },
        { "CParam21D", 5, false, 321, 4, "1.e-007", 14, "1.e-9 C/V", 13, 1e-9f },
        { "CParam21C", 37, false, 321, 6, "1.e-009", 7, "1.e-004", 1, 1e-4f },
        { "CParam21C", 8, true, 510, 5, "1.e-008", 10, "1.e-010", 7, 1e-10f },
        { "CParam21D", 18, true, 510, 2, "1.e-005", 10, "1.e-004", 1, 1e-4f },
        { "CParam21C", 19, true, 510, 3, "1.e-006", 10, "1.e-007", 4, 1e-7f },
        { "CParam21D", 19, true, 321, 9, "1.e-012", 10, "1.e-011", 8, 1e-11f },
        { "CParam21C", 33, false, 321, 1, "1.e-004", 10, "1.e-005", 2, 1e-5f },
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " technique " + std::to_string(c.technique));
        // The record is made from its class name and its fields are reached by name, so one loop
        // serves both classes without naming their types.
        const records::RecordClass* rc = records::FindRecordClass(c.record);
        auto record = rc->make();
        record->Technique() = c.technique;
        std::string error;
        const std::string index = c.control == 321 ? "m_iSensitivity" : "m_iSensitivity2";
        const std::string value = c.control == 321 ? "m_fSensitivity" : "m_fSensitivity2";
        ASSERT_TRUE(records::AssignField(rc->fields(), record->Data(), index, std::to_string(c.stored), error));
        // Set for the cases without a second electrode too, so the choice of dialog does not rest
        // on the record's default.
        ASSERT_TRUE(records::AssignField(rc->fields(), record->Data(), "m_bSecondElectrode", c.second ? "1" : "0", error));
        // Values every dialog here takes.
        for (const char* known : { "m_fSampleInterval=0.1", "m_fSweepSegments=20", "m_fCycles=20", "m_fStepTime[0]=0.5",
                                   "m_fStepTime[1]=0.5", "m_fStepTime[2]=0.5", "m_fStepTime[3]=0.5",
                                   "m_fStepTime[4]=0.5", "m_fStepTime[5]=0.5" }) {
            const std::string setting = known;
            const auto eq = setting.find('=');
            ASSERT_TRUE(records::AssignField(rc->fields(), record->Data(), setting.substr(0, eq),
                                             setting.substr(eq + 1), error));
        }
        std::string shown;
        std::vector<std::string> entries;
        // This handler takes the place of the fixture's scripts because it has to read the list as
        // well as choose from it. It captures variables of the current pass by reference, so it
        // must be installed anew for each case.
        ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            // The list is addressed by its control number and not by its label, so one script fits
            // all the dialogs in the table.
            const std::string id = "#" + std::to_string(c.control);
            shown = driver.SelectedText(id);
            entries = driver.Entries(id);
            EXPECT_TRUE(driver.Run("select " + id + "=" + c.chosen + "; ok")) << driver.Error();
            // If the script did not end the dialog, Cancel is returned, so the edit gives 0 and
            // the check below reports the case.
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
        EXPECT_EQ(record->EditParameters(), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(c.entries));
        // The record is read back through the field table: the index as an integer, the value as a
        // float. Both are checked because the edit has to keep them in step.
        records::FieldRef ref{};
        ASSERT_TRUE(records::FindField(rc->fields(), index, ref, error));
        EXPECT_EQ(ref.I(record->Data()), c.index);
        ASSERT_TRUE(records::FindField(rc->fields(), value, ref, error));
        EXPECT_FLOAT_EQ(ref.F(record->Data()), c.value);
    }
}

// ---- 22C ----

TEST_F(FamilyRecords, Normaliser22C)
{
    const std::string step = Join(TwelveSteps(100), "m_fCycles=1,m_fSampleInterval=0.001");
    // Over the motor's speed limit the increment time is doubled: 100 um in 0.01 s is 10000 um/s,
    // 0.02 s still gives 5000, and 0.04 s gives 2500, under 3000. With galvanostatic impedance the
    // high frequency is cut to 1000 Hz and the low one follows from 500 to 100, which keeps a
    // decade between them. At technique 29 the 1200000 points at 1 ms need three doublings to
    // reach 150000 at 8 ms.
    RunCases(
        "CParam22C",
        {
            { 1, "m_fInitE=-0.0005,m_fFinalE=0.0004", "m_fInitE=-0.001,m_fFinalE=0" },
            { 1, "m_fQuietTime=2.09", "m_fQuietTime=2" },
            { 1, "m_fSampleInterval=0.00035", "m_fSampleInterval=0.0005" },
            { 1, "m_fSampleInterval=0.0000035", "m_fSampleInterval=0.000005" },
            { 1, "m_fSampleInterval=0.0000004", "m_fSampleInterval=0.0000004" },
            { 4, "m_fPulseWidth=150.7", "m_fPulseWidth=150" },
            { 0, "m_fHighE=0.2,m_fLowE=0.2", "m_fHighE=0.2,m_fLowE=0,m_fInitPolarity=1" },
            { 0, "m_bE2Scan=1,m_fScanRate=200", "m_fScanRate=100",
              { "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s." }, true },
            { 15, "m_bAuxRecording=1", "m_fStepTime[2]=0,m_fStepTime[3]=0" },
            { 14, "m_iMeasurementModeAbove100Hz=2,m_fHighFrequency=5000,m_fLowFrequency=500",
              "m_fHighFrequency=1000,m_fLowFrequency=100",
              { "The max freq for galvanostatic impedance is 1000 Hz. Automatically changed to 1000 Hz." }, true },
            { 23, "m_fXDistance=10000,m_fIncrDist=10,m_fIncrTime=1", "m_fIncrDist=20",
              { "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment." }, true },
            { 23, "m_fXDistance=1,m_fYDistance=100,m_fIncrDist=1,m_fIncrTime=1", "",
              { "Minimum 2 points needed for X direction.\nPlease readjust distance or increment." }, true },
            { 23, "m_fXDistance=10000,m_fYDistance=10000,m_fIncrDist=100,m_fIncrTime=0.01", "m_fIncrTime=0.04",
              { "(Incrment distance / increment time) should not exceed maximum motor moving speed (3000um/s). "
                "Automatically increase the increment time." },
              true },
            { 23, "m_iSecmMode=1,m_bE2On=1,m_fXDistance=100,m_fYDistance=100,m_fIncrDist=10,m_fIncrTime=1",
              "m_bE2On=0,m_bI2On=0", { "No 2nd channel available for potentiometric mode." }, true },
            { 25, "m_iModel=2220,m_iScanDirection=2,m_iSecmMode=4,m_fXDistance=100,m_fIncrDist=1,m_fIncrTime=1",
              "m_iSecmMode=0",
              { "No constant current mode for Z scan. Automatically change to Amperometric mode." }, true },
            { 29, step.c_str(), "m_fSampleInterval=0.008", { kTooMany }, true },
            // The doubling loops stop on a zero increment, interval or time.
            { 23, "m_fXDistance=100,m_fYDistance=100,m_fIncrDist=0,m_fIncrTime=1", "",
              { "Increment distance must be greater than 0. Automatically changed to 0.0001." }, true },
        });
    EXPECT_STREQ(CParam22C::WarningText(5), "");
    EXPECT_STREQ(CParam22C::WarningText(26), "Minimum sample interval 1e-6 sec.");
}

TEST_F(FamilyRecords, Edit22C)
{
    // Techniques without a dialog: the message, then mapping and normalising.
    CParam22C none;
    none.m_iTechnique = 43;
    // The same index 13 means 1e-7 on the first channel and 1e-6 on the second: past the plain
    // decades the two channels have different lists.
    none.m_iSensitivity = 13;
    none.m_iSensitivity2 = 13;
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(Boxes().size(), 1u);
    // A search backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest of its text open.
    EXPECT_EQ(Boxes()[0].rfind("Invalid technique ID = 43.\n\n", 0), 0u);
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);
    EXPECT_FLOAT_EQ(none.m_fSensitivity2, 1e-6f);

    // A scanning-probe technique on another model opens nothing and takes the values.
    CParam22C probe;
    probe.m_iTechnique = 24;
    probe.m_iModel = 2100;
    EXPECT_EQ(probe.EditParameters(), 1);
    // Holds without clearing the list because the edit before it opened nothing either; an edit
    // with a dialog placed above would break it.
    EXPECT_TRUE(opened.empty());

    // CV before the dialog: 100 points a second clear automatic sensitivity, also on Cancel.
    CParam22C cv;
    cv.m_bAutoSens = 1;
    scripts[721] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);

    // With a second electrode (any non-zero flag) 8 points a second keep it before, not after.
    CParam22C two;
    two.m_bSecondElectrode = 5;
    two.m_fScanRate = 0.008f;
    two.m_bAutoSens = 1;
    // The limit before the dialog is higher than the one after it, so the box is shown ticked and
    // the flag is still cleared on OK, without the user touching it.
    inspect[722] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 1); };
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(opened.back(), 722);
    EXPECT_EQ(two.m_bAutoSens, 0);

    // Chronopotentiometry's auxiliary choice: Current Control wins, and too short an interval
    // stores neither flag.
    CParam22C cp;
    cp.m_iTechnique = 15;
    cp.m_bAuxRecording = 1;
    cp.m_bAuxCurrentControl = 1;
    inspect[713] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Current Control"), 1); };
    EXPECT_EQ(cp.EditParameters(), 1);
    EXPECT_EQ(cp.m_bAuxRecording, 0);
    EXPECT_EQ(cp.m_bAuxCurrentControl, 1);
    // The second edit starts from the state the first one left, with Current Control alone set,
    // and the check on dialog 713 runs again. Only the interval of 0.0004 is new, so it is what
    // clears the flag.
    scripts[713] = "set Data Storage Intvl (sec)=0.0004; ok";
    EXPECT_EQ(cp.EditParameters(), 1);
    EXPECT_EQ(cp.m_bAuxCurrentControl, 0);

    // i-t: the shortest interval into both fields with warning 26.
    CParam22C it;
    it.m_iTechnique = 11;
    scripts[644] = "set Sample Interval (sec)=5e-7; ok";
    EXPECT_EQ(it.EditParameters(), 1);
    // Looks at the last box only, because the invalid-technique message from the start of this
    // test is still in the list.
    EXPECT_EQ(ui.Boxes().back().text, "Minimum sample interval 1e-6 sec.");
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 1e-6f);

    // The Fourier-transform lists carried as values.
    CParam22C ft;
    ft.m_iTechnique = 41;
    // m_fTolerance carries the total number of points and m_fRunTime the points per sine here. The
    // dialog selects its entries by these values, so each must be one that its list offers.
    ft.m_fTolerance = 16384;
    ft.m_fRunTime = 32;
    ft.m_fFrequency = 10;
    inspect[784] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Total Data Points"), "16384");
        EXPECT_EQ(d.SelectedText("Data Points Per Sine"), "32");
    };
    EXPECT_EQ(ft.EditParameters(), 1);
    EXPECT_EQ(ft.m_fTolerance, 16384.f);

    // A.C. impedance: the points per decade by the record's ranges, 0.1 - 1 Hz down to
    // .00001 - .0001 Hz first, then 1 - 10 Hz up to 100K - 1M Hz.
    CParam22C imp;
    imp.m_iTechnique = 14;
    // Five ranges below 1 Hz take indexes 0 to 4 and the six from 1 Hz upwards take 5 to 10. That
    // puts 100K - 1M Hz at 10 and the 10K - 100K Hz edited below at 9.
    imp.m_iPointsPerDecade[0] = 7;
    imp.m_iPointsPerDecade[10] = 3;
    inspect[671] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("0.1 - 1 Hz Points / Decade Freq"), "7");
        EXPECT_EQ(d.Text("100K - 1M Hz Points / Decade Freq"), "3");
    };
    scripts[671] = "set 10K - 100K Hz Points / Decade Freq=9; ok";
    EXPECT_EQ(imp.EditParameters(), 1);
    EXPECT_EQ(imp.m_iPointsPerDecade[9], 9);
    EXPECT_EQ(imp.m_iPointsPerDecade[0], 7);

    // The model 2200 SECM dialog shows impedance as its third mode: the record's 3 is written as
    // 2 before the dialog opens and stays so when the dialog is cancelled.
    CParam22C secm;
    secm.m_iTechnique = 23;
    secm.m_iSecmMode = 3;
    EXPECT_EQ(secm.EditParameters(), 0);
    EXPECT_EQ(secm.m_iSecmMode, 2);
}

// Every binding of every row meets a member of its dialog; the dialogs this build lacks are
// listed so that a new one shows up here.
template <class R>
void CheckRowsFamily(std::span<const records::DialogRow<R>> rows, std::vector<std::string>& missing)
{
    for (const auto& row : rows) {
        for (const char* name : { row.single, row.second }) {
            if (!name)
                continue;
            auto dialog = records::OpenDialog(name);
            if (!dialog) {
                missing.push_back(name);
                continue;
            }
            // Compares the pointers, not the texts. A row that gives the same pointer for both
            // names is treated as the single dialog, so its second bindings are not asked of it.
            const bool second = name == row.second && row.second != row.single;
            const bool first = name == row.single;
            // The shared bindings apply to both dialogs; the other two lists apply to one each,
            // and a null pointer stands for a list that does not.
            for (const auto* list :
                 { &row.bindings, second ? &row.secondBindings : nullptr, first ? &row.singleBindings : nullptr }) {
                if (!list)
                    continue;
                for (const records::Binding& b : *list)
                    EXPECT_TRUE(dialog->Has(b.key)) << name << " has no member for " << b.key;
            }
        }
    }
}

TEST(FamilyRecordBindings, EveryBindingMeetsItsDialogsMember)
{
    // One list gathers the names from all the records. Comparing it with an empty list, instead of
    // checking its size, prints the names of the absent dialogs when the test fails.
    std::vector<std::string> missing;
    CheckRowsFamily(records::CParam19CRows(), missing);
    CheckRowsFamily(records::CParam20CRows(), missing);
    CheckRowsFamily(records::CParam21CRows(), missing);
    CheckRowsFamily(records::CParam21DRows(), missing);
    CheckRowsFamily(records::CParam22CRows(), missing);
    CheckRowsFamily(records::CParam19BRows(), missing);
    CheckRowsFamily(records::CParam20BRows(), missing);
    CheckRowsFamily(records::CParam20Rows(), missing);
    CheckRowsFamily(records::CParam20ARows(), missing);
    CheckRowsFamily(records::CParam21Rows(), missing);
    CheckRowsFamily(records::CParam22Rows(), missing);
    CheckRowsFamily(records::CParam22BRows(), missing);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

} // namespace
