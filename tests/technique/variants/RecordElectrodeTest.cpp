// The records with several electrodes or channels: CParam23, CParam23A and CParam28 (eight
// electrodes), CParam26, CParam26A and CParam26C (two), CParam30 (eight channels with stored
// setups): their normalisers case by case with the boxes shown, the channel budgets, the edit
// through their dialogs, their snapping, and every binding against its dialog's members.
#include "doc/ChannelLocks.h"
#include "doc/Globals.h"
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/CParam23.h"
#include "technique/variants/records/CParam23A.h"
#include "technique/variants/records/CParam26.h"
#include "technique/variants/records/CParam28.h"
#include "technique/variants/records/CParam30.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every box of these records beeps.
class ElectrodeRecords : public ectest::RecordCases
{
protected:
    void RunCases(const char* className, std::initializer_list<Case> cases, int baud = 0)
    {
        RecordCases::RunCases(className, cases, true, baud);
    }
};

constexpr const char* kRate23 = "Scan rate readjusted for multichannal measurements.";
constexpr const char* kInterval23 = "Sampling interval readjusted for multichannal measurements.";
constexpr const char* kNoChannel = "At least one channel needs to be selected.";
constexpr const char* kRate23A = "Scan rate readjusted for multichannel measurements.";
constexpr const char* kInterval23A = "Sampling interval readjusted for multichannel measurements.";
constexpr const char* kFrequency23A = "Frequency readjusted for multichannel measurements.";

TEST_F(ElectrodeRecords, EightElectrodeChannelBudgets)
{
    RunCases("CParam23",
             {
                 // Two channels share 5 V/s on the single-precision 0.1 grid: 2.4, not 2.5.
                 { 0, "m_iElectrodeOn[2]=1,m_fScanRate=2.6", "m_fScanRate=2.4", { kRate23 } },
                 { 0, "m_iElectrodeOn[2]=1,m_iElectrodeScan[3]=1,m_fScanRate=2", "m_fScanRate=1.6", { kRate23 } },
                 { 0, "m_iElectrodeOn[2]=1,m_iScanMode=1,m_fScanRate=2.6", "m_fScanRate=2.6" },
                 { 4,
                   "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iElectrodeOn[4]=1,m_fSampleInterval=0.0005",
                   "m_fSampleInterval=0.001",
                   { kInterval23 } },
                 { 5,
                   "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_fSampleInterval=0.0005",
                   "m_fSampleInterval=0.001",
                   { kInterval23 } },
                 // A follow flag alone counts, also under i-t whose dialog does not show it.
                 { 11,
                   "m_iElectrodeScan[2]=1,m_iElectrodeScan[3]=1,m_iElectrodeScan[4]=1,m_iElectrodeOn[5]=1,"
                   "m_iElectrodeOn[6]=1,m_iElectrodeOn[7]=1,m_iElectrodeOn[8]=1,m_fSampleInterval=0.001",
                   "m_fSampleInterval=0.002",
                   { kInterval23 } },
                 // No channel: E1 On again, once, and no budget.
                 { 0, "m_iE1On=0,m_fScanRate=8", "m_iE1On=1,m_fScanRate=8", { kNoChannel } },
                 // Simultaneous pulses take the pulse rule before the grids too: the halved width
                 // goes to the millisecond; sequential ones keep half the gridded period.
                 { 6, "m_iElectrodeOn[2]=1,m_fPulsePeriod=0.2012,m_fPulseWidth=0.15",
                   "m_fPulsePeriod=0.201,m_fPulseWidth=0.1" },
                 { 6, "m_iElectrodeOn[2]=1,m_iScanMode=1,m_fPulsePeriod=0.2012,m_fPulseWidth=0.15",
                   "m_fPulsePeriod=0.201,m_fPulseWidth=0.1005" },
             });
    RunCases("CParam23A",
             {
                 { 0, "m_iElectrodeOn[2]=1,m_fScanRate=30", "m_fScanRate=25", { kRate23A } },
                 { 0, "m_iElectrodeOn[2]=1,m_fScanRate=25", "m_fScanRate=25" },
                 // Eight channels: 10 us each, 0.1 ms above six, then ten points in a pulse.
                 { 4,
                   "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iElectrodeOn[4]=1,m_iElectrodeOn[5]=1,"
                   "m_iElectrodeOn[6]=1,m_iElectrodeOn[7]=1,m_iElectrodeOn[8]=1,m_fSampleInterval=5e-5,"
                   "m_fPulseWidth=0.0005",
                   "m_fSampleInterval=0.0001,m_fPulseWidth=0.001",
                   { kInterval23A, "CA pulse width readjusted for minimum 10 point." } },
                 { 5,
                   "m_iElectrodeOn[2]=1,m_fSampleInterval=0.001,m_fPulseWidth=0.05",
                   "m_fPulseWidth=0.1",
                   { "CC pulse width readjusted for minimum 100 point." } },
                 { 8,
                   "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iElectrodeOn[4]=1,m_fFrequency=10000",
                   "m_fFrequency=6250",
                   { kFrequency23A } },
                 { 9, "m_iElectrodeOn[2]=1,m_fFrequency=5000", "m_fFrequency=1250", { kFrequency23A } },
                 { 10, "m_iElectrodeOn[2]=1,m_fFrequency=5000", "m_fFrequency=625", { kFrequency23A } },
                 { 9,
                   "m_iLimitMode=1,m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_fFrequency=1000",
                   "m_fFrequency=666",
                   { kFrequency23A } },
                 // FT A.C. voltammetry's budget holds in either scan mode.
                 { 41,
                   "m_iScanMode=1,m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iElectrodeOn[4]=1,m_iElectrodeOn[5]=1,"
                   "m_iElectrodeOn[6]=1,m_iElectrodeOn[7]=1,m_iElectrodeOn[8]=1,m_fFrequency=50",
                   "m_fFrequency=34",
                   { "Maximum freq = 276 / data set. Frequency is automatically adjusted." } },
                 { 41, "m_fFrequency=50", "m_fFrequency=50" },
                 // Second harmonic at 8000 Hz: one box, though the single-channel maxima run too.
                 { 10,
                   "m_iLimitMode=1,m_fFrequency=8000",
                   "m_fFrequency=5000",
                   { "Frequency is adjusted to maximum 5000Hz." } },
                 { 0,
                   "m_iLimitMode=1,m_fScanRate=20000",
                   "m_fScanRate=10000",
                   { "Scan rate is adjusted to maximum 10000v/s." } },
                 { 4,
                   "m_iLimitMode=1,m_fSampleInterval=1e-6",
                   "m_fSampleInterval=2e-6",
                   { "Sample interval is adjusted to 2e-6s." } },
                 { 0, "m_fScanRate=20000", "m_fScanRate=20000" },
             });
}

TEST_F(ElectrodeRecords, EightElectrodeWindowsAndGrids)
{
    RunCases("CParam23",
             {
                 { 0, "m_fQuietTime=2.95,m_fInitE=-0.1236", "m_fQuietTime=2.9,m_fInitE=-0.124" },
                 { 0, "m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                 { 4, "m_fPulseWidth=0.0037", "m_fPulseWidth=0.0035" },
                 { 4, "m_fPulseWidth=150.7", "m_fPulseWidth=150" },
                 // Sweep-step functions take High and Low E from Init and Final E.
                 { 27, "m_fInitE=0.2,m_fFinalE=-0.3", "m_fHighE=0.2,m_fLowE=-0.3,m_fInitialScanPolarity=0" },
                 { 19, "m_fIncrE=-0.00495", "m_fIncrE=-0.005" },
                 // The pulse width within half the period, then the sampling width within it.
                 { 6,
                   "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.06",
                   "m_fPulseWidth=0.04,m_fSamplingWidth=0.02,m_fPulsePeriod=0.08" },
             });
    RunCases("CParam23A",
             {
                 { 0, "m_fHighE=0.5,m_fLowE=0.5,m_fInitE=0.2", "m_fLowE=0.2,m_fInitialScanPolarity=1" },
                 { 0,
                   "m_iEnableFinalE=1,m_fInitE=0,m_fHighE=1,m_fLowE=-1,m_fInitialScanPolarity=1,"
                   "m_fSweepSegments=2,m_fNoOfCycles=2,m_fFinalE=0.995",
                   "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                 // The period stretched to twice the width.
                 { 6,
                   "m_fPulseWidth=0.05,m_fPulsePeriod=0.06,m_fSamplingWidth=0.06",
                   "m_fPulseWidth=0.05,m_fSamplingWidth=0.025,m_fPulsePeriod=0.1" },
             });
}

TEST_F(ElectrodeRecords, EightElectrodeEditThroughTheDialogs)
{
    // CV: the electrode group both ways, the scan rate clamped on OK, the channel budget after.
    // The segments, a count held as a float, go in truncated and come back whole though the user
    // leaves them.
    CParam23 cv;
    cv.m_iSensIndex[2] = 5;
    cv.m_fStepE[1] = 0.25f;
    cv.m_fSweepSegments = 2.7f;
    inspect[425] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Electrode 2::Potential (V)"), "0.25");
        EXPECT_EQ(d.Text("Sweep Segments"), "2");
    };
    scripts[425] = "set Scan Rate (V/s)=50; check Electrode 2::On; ok";
    EXPECT_EQ(cv.EditParameters(), 1);
    EXPECT_EQ(cv.m_fSweepSegments, 2.f);
    EXPECT_EQ(cv.m_fNoOfCycles, 2.f);
    EXPECT_EQ(cv.m_iElectrodeOn[0], 1);
    // 10 V/s after OK, then 2.5 shared by two channels: 2.4.
    EXPECT_FLOAT_EQ(cv.m_fScanRate, 2.4f);
    EXPECT_FLOAT_EQ(cv.m_fSensitivity[2], 1e-8f);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, kRate23);

    // Cancel leaves everything; a technique without a case maps the sensitivities and returns 1.
    CParam23 cancelled;
    scripts[435] = "set Pulse Width (sec)=2; cancel";
    cancelled.m_iTechnique = 4;
    cancelled.m_iSensIndex[0] = 0;
    EXPECT_EQ(cancelled.EditParameters(), 0);
    EXPECT_FLOAT_EQ(cancelled.m_fPulseWidth, 0.25f);
    EXPECT_FLOAT_EQ(cancelled.m_fSensitivity[0], 1e-6f);
    cancelled.m_iTechnique = 2;
    cancelled.m_iSensIndex[7] = 7;
    EXPECT_EQ(cancelled.EditParameters(), 1);
    EXPECT_FLOAT_EQ(cancelled.m_fSensitivity[0], 1e-3f);
    EXPECT_FLOAT_EQ(cancelled.m_fSensitivity[7], 1e-6f);

    // ACV and SHACV share one dialog, titled by the record's technique.
    for (const int t : { 9, 10 }) {
        CParam23A ac;
        ac.m_iTechnique = t;
        ac.m_fPulsePeriod = 2;
        std::string caption;
        inspect[723] = [&caption](plat::DialogDriver& d) { caption = d.GetDialog().Caption(); };
        EXPECT_EQ(ac.EditParameters(), 1);
        EXPECT_EQ(caption, t == 10 ? "2nd Harmonic AC Voltammetry Parameters" : "AC Voltammetry Parameters");
    }

    // Impedance above 100 Hz starts in FT mode, as the dialog does.
    EXPECT_EQ(CParam23A{}.m_iMeasurementMode, 1);

    // FT A.C. voltammetry: exact values select their entries, others none and stay.
    CParam23A ft;
    ft.m_iTechnique = 41;
    ft.m_fFrequency = 10;
    ft.m_fTotalDataPoints = 10000;
    ft.m_fRunTime = 64;
    inspect[786] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Total Data Points"), "");
        EXPECT_EQ(d.SelectedText("Data Points Per Sine"), "64");
    };
    scripts[786] = "select Data Points Per Sine=256; ok";
    EXPECT_EQ(ft.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ft.m_fTotalDataPoints, 10000.f);
    EXPECT_FLOAT_EQ(ft.m_fRunTime, 256.f);
}

TEST_F(ElectrodeRecords, TwoElectrodeNormalisers)
{
    constexpr const char* k40 = "Maximum 40 V/s for two channel measurement.";
    constexpr const char* k2e5 = "Minimum sample interval is 2e-5 sec for two channel measurement.";
    constexpr const char* kBudget = "Too many data points. Automatically increase the sample interval.";
    RunCases("CParam26",
             {
                 { 0,
                   "m_fInitE=0.5,m_fHighE=0.2,m_fLowE=0.8,m_fInitialScanPolarity=1",
                   "m_fHighE=0.8,m_fLowE=0.2,m_fInitialScanPolarity=1" },
                 { 0, "m_fInitE=0.9,m_fHighE=0.2,m_fLowE=0.8", "m_fHighE=0.9,m_fInitialScanPolarity=0" },
                 { 1, "m_fInitE=0.3,m_fFinalE=-0.2", "m_fHighE=0.3,m_fLowE=-0.2,m_fInitialScanPolarity=0" },
                 { 4, "m_fPulseWidth=0.0123", "m_fPulseWidth=0.012" },
                 // The period stretched to twice the width, the sampling width within it.
                 { 6,
                   "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.06",
                   "m_fPulsePeriod=0.1,m_fSamplingWidth=0.025" },
                 { 19, "m_fIncrE=-0.0046", "m_fIncrE=-0.004" },
                 // Two channels far past 40 V/s: the first revision says nothing.
                 { 0, "m_iE2Scan=1,m_fScanRate=50", "m_fScanRate=50" },
             });
    // An increment of 0 has no sign to keep: it stays +0 and no dialog shows "-0"; a negative one
    // that rounds to 0 keeps its sign.
    for (const float typed : { 0.0f, -0.0004f }) {
        CParam26 r;
        r.m_iTechnique = 19;
        r.m_fIncrE = typed;
        r.ValidateAndAdjust();
        EXPECT_EQ(r.m_fIncrE, 0.0f);
        EXPECT_EQ(std::signbit(r.m_fIncrE), std::signbit(typed)) << typed;
    }
    for (const char* revision : { "CParam26A", "CParam26C" }) {
        const bool c = std::string(revision) == "CParam26C";
        RunCases(
            revision,
            {
                { 0, "m_fInitE=0.5,m_fHighE=0.3,m_fLowE=0.3", "m_fHighE=0.5,m_fLowE=0.3,m_fInitialScanPolarity=0" },
                { 0,
                  "m_iEnableFinalE=1,m_fInitE=0,m_fHighE=0.5,m_fLowE=-0.5,m_fInitialScanPolarity=1,"
                  "m_fSweepSegments=2,m_fNoOfCycles=2,m_fFinalE=0.495",
                  "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                { 2, "m_fIncrE=0.0049", "m_fIncrE=0.004" },
                { 6,
                  "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.06",
                  "m_fPulseWidth=0.04,m_fSamplingWidth=0.02,m_fPulsePeriod=0.08" },
                { 22,
                  "m_fPulseWidth=0.05,m_f2ndPulseWidth=0.05,m_fSamplingWidth=0.06,m_fPulsePeriod=0.1",
                  "m_fSamplingWidth=0.025,m_fPulsePeriod=0.2" },
                { 11, "m_fRunTime=5,m_fSampleInterval=1", "m_fSampleInterval=0.5" },
                // The two-channel limits of revision C.
                { 0,
                  "m_iE2Scan=1,m_fScanRate=50",
                  c ? "m_fScanRate=40" : "m_fScanRate=50",
                  c ? std::vector<std::string>{ k40 } : std::vector<std::string>{} },
                { 1,
                  "m_iE2DiffScan=1,m_fScanRate=50",
                  c ? "m_fScanRate=40" : "m_fScanRate=50",
                  c ? std::vector<std::string>{ k40 } : std::vector<std::string>{} },
                { 0, "m_fScanRate=50", "m_fScanRate=50" },
                { 4,
                  "m_iE2On=1,m_fSampleInterval=1e-5",
                  c ? "m_fSampleInterval=2e-5" : "m_fSampleInterval=1e-5",
                  c ? std::vector<std::string>{ k2e5 } : std::vector<std::string>{} },
                { 11, "m_iE2On=1,m_fSampleInterval=1e-5", "m_fSampleInterval=1e-5" },
                // Two steps of 100 s: no step may hold more than 65535 intervals.
                { 29,
                  "m_fStepTime[2]=0,m_fStepTime[3]=0,m_fStepTime[4]=0,m_fStepTime[5]=0,m_fNoOfCycles=1",
                  "m_fSampleInterval=0.002",
                  { kBudget } },
            });
        // Four steps of 50 s fit the standard link's 262120 points, not the fast link's data length.
        const char* fourSteps =
            "m_fStepTime[0]=50,m_fStepTime[1]=50,m_fStepTime[2]=50,m_fStepTime[3]=50,m_fStepTime[4]=0,"
            "m_fStepTime[5]=0,m_fNoOfCycles=1";
        // A direct call with no interval: the doubling starts from the least one instead of 0.
        RunCases(revision,
                 { { 29,
                     "m_fSampleInterval=0",
                     "m_fSampleInterval=0.00512",
                     { "Sample interval must be greater than 0. Automatically changed to 1e-005.", kBudget } } });
        RunCases(revision, { { 29, fourSteps, "m_fSampleInterval=0.001" } }, 0);
        RunCases(revision, { { 29, fourSteps, "m_fSampleInterval=0.002", { kBudget } } }, 1);
        // The total time is summed in single precision: twelve steps of 100.1 s come to
        // 1201.1998 s, whose points fit at these cycles where the exact sum would not.
        std::string twelve;
        for (int k = 0; k < 6; ++k)
            twelve += "m_fStepTime[" + std::to_string(k) + "]=100.1,m_fSweepFinalE[" + std::to_string(k) + "]=100.1,";
        twelve += "m_fSampleInterval=0.002,m_fNoOfCycles=0.21823512";
        RunCases(revision, { { 29, twelve.c_str(), "m_fSampleInterval=0.002" } }, 0);
    }
}

TEST_F(ElectrodeRecords, TwoElectrodeDialogByTheSecondElectrodeFlag)
{
    // Per technique the dialog of each revision with m_iSecondElectrode 0 and 1.
    struct Open
    {
        int technique;
        int first[3];
        int second[3];
    };
    for (const Open& o : { Open{ 0, { 481, 607, 932 }, { 480, 603, 933 } },
                           Open{ 5, { 486, 606, 910 }, { 486, 606, 910 } },
                           Open{ 22, { 497, 616, 913 }, { 498, 617, 912 } },
                           Open{ 26, { 496, 496, 931 }, { 496, 496, 931 } },
                           Open{ 27, { 0, 343, 930 }, { 0, 343, 930 } } }) {
        for (const int second : { 0, 1 }) {
            opened.clear();
            CParam26 base;
            CParam26A a;
            CParam26C c;
            base.m_iTechnique = a.m_iTechnique = c.m_iTechnique = o.technique;
            base.m_iSecondElectrode = a.m_iSecondElectrode = c.m_iSecondElectrode = second;
            // Values the open-circuit and sweep-step dialogs accept.
            if (o.technique == 26)
                base.m_fSampleInterval = a.m_fSampleInterval = c.m_fSampleInterval = 0.01f;
            if (o.technique == 27) {
                base.m_fRunTime = a.m_fRunTime = c.m_fRunTime = 0.01f;
                for (int k = 0; k < 6; ++k)
                    a.m_fSweepScanRate[k] = c.m_fSweepScanRate[k] = 0.1f;
            }
            EXPECT_EQ(base.EditParameters(), 1);
            EXPECT_EQ(a.EditParameters(), 1);
            EXPECT_EQ(c.EditParameters(), 1);
            std::vector<int> expected;
            for (const int id : second ? o.second : o.first) {
                if (id != 0)
                    expected.push_back(id);
            }
            EXPECT_EQ(opened, expected) << o.technique << " second " << second;
        }
    }

    // The CV electrode-2 mode travels as three flags: Diff Scan chosen, only it set.
    CParam26C cv;
    cv.m_iSecondElectrode = 1;
    cv.m_iE2On = 1;
    cv.m_iSensIndex[1] = 8;
    scripts[933] = "check Diff Scan; ok";
    EXPECT_EQ(cv.EditParameters(), 1);
    EXPECT_EQ(cv.m_iE2On, 0);
    EXPECT_EQ(cv.m_iE2DiffScan, 1);
    EXPECT_FLOAT_EQ(cv.m_fSensitivity[1], 1e-10f);

    // i-t: the sample interval is also the time interval; the indexes map on ten decades.
    CParam26 it;
    it.m_iTechnique = 11;
    it.m_iSensIndex[0] = 6;
    it.m_iSensIndex[1] = 10;
    scripts[484] = "set Sample Interval (sec)=0.05; ok";
    EXPECT_EQ(it.EditParameters(), 1);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 0.05f);
    EXPECT_FLOAT_EQ(it.m_fSensitivity[0], 1e-9f);
    EXPECT_FLOAT_EQ(it.m_fSensitivity[1], 1e-6f);

    // Revision A's sweep-step functions on the live dialog of twelve decades: the nine-decade
    // index crosses by value, a value above the scale to its top, one below it keeps the index.
    for (const auto& [chosen, index, value] : std::vector<std::tuple<const char*, int, float>>{
             { "1.e-004", 2, 1e-4f }, { "1.e-001", 0, 1e-2f }, { "1.e-012", 5, 1e-7f } }) {
        CParam26A ssf;
        ssf.m_iTechnique = 27;
        ssf.m_iSensIndex[0] = 5; // 1e-7 A/V
        ssf.m_fRunTime = 0.01f;
        for (float& rate : ssf.m_fSweepScanRate)
            rate = 0.1f;
        inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-007"); };
        scripts[343] = std::string("select Sensitivity (A/V)=") + chosen + "; ok";
        EXPECT_EQ(ssf.EditParameters(), 1);
        EXPECT_EQ(ssf.m_iSensIndex[0], index) << chosen;
        EXPECT_FLOAT_EQ(ssf.m_fSensitivity[0], value) << chosen;
    }
}

TEST_F(ElectrodeRecords, Series28Limits)
{
    constexpr const char* kFrequency = "Frequency readjusted for multichannal measurements.";
    RunCases("CParam28",
             {
                 { 0, "m_iE1On=0", "m_iE1On=1", { kNoChannel } },
                 // Electrode 3 counts by its follow flag, electrode 6 by its On.
                 { 0,
                   "m_iElectrodeScan[3]=1,m_iElectrodeOn[6]=1,m_fScanRate=20",
                   "m_fScanRate=12.5",
                   { "Scan rate readjusted for multichannal measurements." } },
                 { 0, "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iScanMode=1,m_fScanRate=20", "m_fScanRate=20" },
                 { 8,
                   "m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_fFrequency=10000",
                   "m_fFrequency=8333.333",
                   { kFrequency } },
                 { 9, "m_iElectrodeOn[2]=1,m_fFrequency=2000", "m_fFrequency=2000" },
                 { 9, "m_iElectrodeOn[2]=1,m_fFrequency=3000", "m_fFrequency=2272", { kFrequency } },
                 { 41,
                   "m_iScanMode=1,m_iElectrodeOn[2]=1,m_iElectrodeOn[3]=1,m_iElectrodeOn[4]=1,m_iElectrodeOn[5]=1,"
                   "m_iElectrodeOn[6]=1,m_iElectrodeOn[7]=1,m_iElectrodeOn[8]=1,m_fFrequency=50",
                   "m_fFrequency=34",
                   { "Maximum freq = 276 / data set. Frequency is automatically adjusted." } },
                 { 0, "m_fInitE=0,m_fHighE=0.5,m_fLowE=0.5", "m_fHighE=0.5,m_fLowE=0,m_fInitialScanPolarity=1" },
                 { 0,
                   "m_iEnableFinalE=1,m_fInitE=0,m_fHighE=0.5,m_fLowE=-0.2,m_fFinalE=-0.195,m_fSweepSegments=2,"
                   "m_fNoOfCycles=2",
                   "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                 { 4, "m_fPulseWidth=0.01234", "m_fPulseWidth=0.012" },
                 { 6,
                   "m_fPulseWidth=0.05,m_fSamplingWidth=0.06,m_fPulsePeriod=0.06",
                   "m_fSamplingWidth=0.025,m_fPulsePeriod=0.1" },
             });

    // FT A.C. voltammetry keeps a total off its list and a default run time of 400.
    CParam28 ft;
    ft.m_iTechnique = 41;
    ft.m_fFrequency = 10;
    ft.m_fTotalDataPoints = 20000;
    inspect[846] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.SelectedText("Total Data Points"), "");
        EXPECT_EQ(d.SelectedText("Data Points Per Sine"), "");
    };
    EXPECT_EQ(ft.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ft.m_fTotalDataPoints, 20000.f);
    EXPECT_FLOAT_EQ(ft.m_fRunTime, 400.f);

    // Open circuit: electrodes 5 to 8's switches both ways; the others untouched.
    CParam28 ocpt;
    ocpt.m_iTechnique = 26;
    ocpt.m_iElectrodeOn[0] = 1;
    scripts[849] = "check Electrode 6::On; check Electrode 6::Gain 10; ok";
    EXPECT_EQ(ocpt.EditParameters(), 1);
    EXPECT_EQ(ocpt.m_iElectrodeOn[4], 1);
    EXPECT_EQ(ocpt.m_iElectrodeGain10[1], 1);
    EXPECT_EQ(ocpt.m_iElectrodeOn[0], 1);
}

TEST_F(ElectrodeRecords, EightChannelSetupStore)
{
    // CV with channels 1 (its own) and 3 ticked: both columns hold the setup and the names.
    CParam30 cv;
    cv.m_iSensIndex[0] = 6;
    cv.m_fScanRate = 0.05f;
    scripts[857] = "check CH3; ok";
    inspect[857] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("CH1"), 1); };
    EXPECT_EQ(cv.EditParameters(), 1);
    for (const int c : { 0, 2 }) {
        EXPECT_EQ(cv.m_strTechniqueAbbrev[c], "CV");
        EXPECT_EQ(cv.m_strTechniqueName[c], "Cyclic Voltammetry");
        EXPECT_EQ(cv.m_iChannelSetup[1][c], 0);
        EXPECT_EQ(cv.m_iChannelSetup[2][c], 6);
        EXPECT_FLOAT_EQ(cv.m_fChannelSetup[24 - 4][c], 0.05f);
    }
    EXPECT_EQ(cv.m_strTechniqueAbbrev[1], "");
    EXPECT_FLOAT_EQ(cv.m_fChannelSetup[24 - 4][1], 0.f);
    // No sensitivity is mapped from its index.
    EXPECT_FLOAT_EQ(cv.m_fSensitivity[0], 1e-6f);

    // Cancel stores nothing and keeps the boxes; a technique without a dialog stores into them.
    CParam30 staircase = cv;
    staircase.m_iTechnique = 1;
    scripts[858] = "uncheck CH3; cancel";
    EXPECT_EQ(staircase.EditParameters(), 0);
    EXPECT_EQ(staircase.m_iApplyToChannel[2], 1);
    EXPECT_EQ(staircase.m_strTechniqueAbbrev[2], "CV");
    staircase.m_iTechnique = 2;
    EXPECT_EQ(staircase.EditParameters(), 1);
    EXPECT_EQ(staircase.m_strTechniqueAbbrev[2], "SCV");
    EXPECT_EQ(staircase.m_strTechniqueName[2], "Staircase Voltammetry");
    EXPECT_EQ(staircase.m_iChannelSetup[1][2], 2);

    // A locked channel keeps what it holds.
    CParam30 locked;
    locked.m_iApplyToChannel[1] = 1;
    locked.m_iTechnique = 2;
    g_iChannelLockFlags[1] = 1;
    EXPECT_EQ(locked.EditParameters(), 1);
    g_iChannelLockFlags[1] = 0;
    EXPECT_EQ(locked.m_strTechniqueAbbrev[1], "");
    EXPECT_EQ(locked.m_iChannelSetup[1][1], 0);

    // Charge-discharge and chronopotentiometry share the dialog and store as "CP".
    for (const int t : { 15, 43 }) {
        CParam30 cp;
        cp.m_iTechnique = t;
        cp.m_fSampleInterval = 0.2f;
        opened.clear();
        EXPECT_EQ(cp.EditParameters(), 1);
        EXPECT_EQ(opened, std::vector<int>{ 802 });
        EXPECT_EQ(cp.m_strTechniqueAbbrev[0], "CP");
    }
}

TEST_F(ElectrodeRecords, EightChannelNormaliser)
{
    constexpr const char* kOneSecond =
        "Minimum valid step should be 1 second. It resets to zero if less than 1 second.";
    constexpr const char* kFivePoints =
        "At least 5 points are needed for a step. Step widths are automatically adjusted.";
    RunCases("CParam30",
             {
                 { 29,
                   "m_fSampleInterval=0.2,m_fStepTime[0]=0.5,m_fStepTime[1]=0.8,m_fStepTime[2]=3",
                   "m_fStepTime[0]=0,m_fStepTime[1]=0,m_fStepTime[2]=3",
                   { kOneSecond } },
                 { 29,
                   "m_fSampleInterval=1,m_fStepTime[0]=0.5,m_fStepTime[1]=4",
                   "m_fStepTime[0]=0,m_fStepTime[1]=5",
                   { kFivePoints } },
                 // Steps are lengthened before the interval goes on the 0.2 s grid (2 s at 0.5 s
                 // is 4 points) and counted again after it: 1.4 s at 0.4 s would be 3.5 points.
                 { 29,
                   "m_fSampleInterval=0.5,m_fStepTime[0]=2",
                   "m_fSampleInterval=0.4,m_fStepTime[0]=2.5",
                   { kFivePoints } },
                 { 29,
                   "m_fSampleInterval=0.31,m_fStepTime[0]=1.4",
                   "m_fSampleInterval=0.4,m_fStepTime[0]=2",
                   { kFivePoints } },
                 { 32,
                   "m_fSampleInterval=0.31,m_fStepTime[0]=1.4,m_fHighE=0.1,m_fLowE=0.2",
                   "m_fStepTime[0]=2,m_fHighE=0.2,m_fLowE=0.1",
                   { kFivePoints } },
                 { 43,
                   "m_iCurrentSwitchingPriority=1,m_fHighEHoldTime=10",
                   "m_fHighEHoldTime=0,m_fLowEHoldTime=0",
                   { "No potential hold if polarity change is time priority." } },
                 { 43, "m_fHighEHoldTime=10", "m_fHighEHoldTime=10" },
                 { 15, "m_fHighE=1.5,m_fLowE=2", "m_fHighE=2,m_fLowE=1.5" },
                 { 0, "m_fScanRate=0.005,m_fSampleInterval=0.0005", "m_fSampleInterval=0.001" },
                 // Five samples per second below 0.0025 V/s, and intervals below half a
                 // millivolt, round to 0: the least interval instead.
                 { 0, "m_fScanRate=0.002,m_fSampleInterval=0.0005", "m_fSampleInterval=0.001" },
                 { 1, "m_fSampleInterval=0.0004", "m_fSampleInterval=0.001" },
                 { 26, "m_fSampleInterval=0.3,m_fRunTime=100.95", "m_fSampleInterval=0.2,m_fRunTime=101" },
                 { 26, "m_fSampleInterval=0.35", "m_fSampleInterval=0.4" },
                 { 15, "m_fSampleInterval=0.05", "m_fSampleInterval=0.2" },
             });
    CParam30 snap;
    for (const auto& [value, index, snapped] :
         { std::tuple{ 1.f, 0, 2.5f }, std::tuple{ 0.05f, 1, 0.1f }, std::tuple{ 1e-9f, 4, 1e-9f } }) {
        snap.m_iSensIndex[0] = 4;
        snap.m_fSensitivity[0] = value;
        snap.SnapSensitivity();
        EXPECT_EQ(snap.m_iSensIndex[0], index) << value;
        EXPECT_FLOAT_EQ(snap.m_fSensitivity[0], snapped) << value;
    }
}

TEST_F(ElectrodeRecords, SnappingPerChannel)
{
    CParam23 r;
    r.m_fSensitivity[0] = 0.0006f;
    r.m_fSensitivity[1] = 0.0005f;
    r.m_fSensitivity[2] = 6e-6f;
    r.m_fSensitivity[7] = 4e-10f;
    r.SnapSensitivity();
    r.SnapSensitivity2();
    r.SnapSensitivity3();
    r.SnapSensitivity8();
    EXPECT_EQ(r.m_iSensIndex[0], 0);
    EXPECT_FLOAT_EQ(r.m_fSensitivity[0], 1e-3f);
    EXPECT_EQ(r.m_iSensIndex[1], 1);
    EXPECT_EQ(r.m_iSensIndex[2], 2);
    EXPECT_EQ(r.m_iSensIndex[7], 3);
    EXPECT_FLOAT_EQ(r.m_fSensitivity[7], 4e-10f);
}

TEST_F(ElectrodeRecords, UnknownNoticeShowsAnEmptyBox)
{
    CParam23::ShowWarning(5);
    CParam23A::ShowWarning(7);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "");
    EXPECT_EQ(ui.Boxes()[1].caption, "Warning");
    EXPECT_EQ(ui.Beeps().size(), 2u);
}

// Every binding of every row, single and second dialog, is a field of the record of its type and
// meets a member of its dialog; every dialog the rows name is built.
template <class R>
void CheckRows(std::span<const records::DialogRow<R>> rows, std::span<const records::FieldDef> fields)
{
    for (const auto& row : rows) {
        for (const bool second : { false, true }) {
            const char* name = second && row.second ? row.second : row.single;
            std::vector<records::Binding> all = row.bindings;
            if (second)
                all.insert(all.end(), row.secondBindings.begin(), row.secondBindings.end());
            auto dialog = records::OpenDialog(name);
            ASSERT_NE(dialog, nullptr) << name;
            for (const records::Binding& b : all) {
                const records::FieldDef* field = nullptr;
                for (const records::FieldDef& f : fields) {
                    if (b.field.offset >= f.offset && b.field.offset < f.offset + 4 * static_cast<std::size_t>(f.count))
                        field = &f;
                }
                ASSERT_NE(field, nullptr) << name << " " << b.key;
                EXPECT_EQ(field->kind, b.field.kind) << name << " " << field->name;
                EXPECT_TRUE(dialog->Has(b.key)) << name << " has no member for " << b.key;
            }
        }
    }
}

TEST(ElectrodeRecordBindings, EveryBindingMeetsItsDialogsMember)
{
    CheckRows(records::CParam23Rows(), records::CParam23Fields());
    CheckRows(records::CParam23ARows(), records::CParam23AFields());
    CheckRows(records::CParam26Rows(), records::CParam26Fields());
    CheckRows(records::CParam26ARows(), records::CParam26AFields());
    CheckRows(records::CParam26CRows(), records::CParam26CFields());
    CheckRows(records::CParam28Rows(), records::CParam28Fields());
    CheckRows(records::CParam30Rows(), records::CParam30Fields());
}

} // namespace
