// The single-electrode series records CParam19, CParam19A, CParam17, CParam17A, CParam17B,
// CParam18A, CParam24, CParam24A and CParam24B: their normalisers case by case (with the boxes
// shown), their snapping, the rules around their dialogs, and every binding against its dialog's
// members.
#include "doc/Globals.h"
#include "platform/DialogDriver.h"
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/CParam17.h"
#include "technique/variants/records/CParam17A.h"
#include "technique/variants/records/CParam17B.h"
#include "technique/variants/records/CParam18A.h"
#include "technique/variants/records/CParam19.h"
#include "technique/variants/records/CParam19A.h"
#include "technique/variants/records/CParam24.h"
#include "technique/variants/records/CParam24A.h"
#include "technique/variants/records/CParam24B.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kBudget = "Too many data points. Automatically increase the sample interval.";
constexpr const char* kRate = "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.";
constexpr const char* kWide05 =
    "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to 0.001V";
constexpr const char* kWide01 =
    "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted to 0.0002V";
constexpr const char* kAuto = "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity.";
constexpr const char* kNotPositive = "Sample interval must be greater than 0. Automatically changed to 1e-005.";
/// Steps 7 to 12 of multi-potential steps at 100 s each (steps 1 to 6 are 100 s by default).
constexpr const char* kTwelve100s = "m_fSweepFinalE[0]=100,m_fSweepFinalE[1]=100,m_fSweepFinalE[2]=100,"
                                    "m_fSweepFinalE[3]=100,m_fSweepFinalE[4]=100,m_fSweepFinalE[5]=100";

class SeriesRecords : public ectest::RecordCases
{ };

TEST_F(SeriesRecords, BaseSeriesNormaliser)
{
    for (const char* cls : { "CParam19", "CParam19A" }) {
        RunCases(
            cls,
            {
                { 0, "m_fInitE=0.5,m_fHighE=0.5,m_fLowE=-0.5,m_fInitialScanPolarity=1", "m_fInitialScanPolarity=0" },
                { 0, "m_fInitE=-0.5,m_fHighE=0.5,m_fLowE=-0.5", "m_fInitialScanPolarity=1" },
                { 14, "m_fLowFrequency=5000,m_fHighFrequency=5000", "m_fHighFrequency=100000,m_fLowFrequency=1000" },
                { 10, "m_fFrequency=37", "m_fFrequency=20" },
                { 4, "m_fPulseWidth=0.00337", "m_fPulseWidth=0.003" },
                { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                { 2, "m_fIncrE=0.0007", "m_fIncrE=0.0005" },
                { 22,
                  "m_fPulseWidth=0.1,m_f2ndPulseWidth=0.1,m_fPulsePeriod=0.2",
                  "m_fPulseWidth=0.0666667,m_f2ndPulseWidth=0.0666667" },
                { 13, "m_fRotationRate=100,m_fAmplitude=400", "m_fAmplitude=100" },
                { 11, "m_fRunTime=10,m_fSampleInterval=2", "m_fSampleInterval=1" },
                { 17,
                  "m_fFrequency=0.5,m_fCyclesPerRange[0]=10,m_fSampleInterval=5,m_fRunTime=150",
                  "m_fSampleInterval=20,m_fRunTime=200" },
                { 17, "m_fFrequency=20,m_fSampleInterval=7.7", "m_fSampleInterval=8" },
                // No dialog: the window from Init E and Final E.
                { 33, "m_fInitE=0.2,m_fFinalE=-0.1", "m_fHighE=0.2,m_fLowE=-0.1,m_fInitialScanPolarity=0" },
                // A zero frequency adds no cycle time (and divides nothing).
                { 17, "m_fFrequency=0,m_fSampleInterval=3,m_fRunTime=10", "m_fSampleInterval=3,m_fRunTime=30" },
            });
    }
    // ACV: the base record raises and moves the frequency, revision A keeps it.
    RunCases("CParam19",
             { { 9, "m_fFrequency=37", "m_fFrequency=20" },
               { 9, "m_fFrequency=0.5,m_fPulsePeriod=1", "m_fFrequency=1,m_fPulsePeriod=2" },
               { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0" } });
    RunCases("CParam19A",
             { { 9, "m_fFrequency=37", "m_fFrequency=37" },
               { 9, "m_fFrequency=0.5,m_fPulsePeriod=1", "m_fFrequency=0.5,m_fPulsePeriod=1" },
               { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
               // Steps with widths: widths within their steps, cycles within the data.
               { 31,
                 "m_fStepTime[1]=1,m_fStepTime[3]=1,m_fStepTime[5]=0.005,m_fSweepScanRate[1]=0.999,"
                 "m_fSweepScanRate[3]=0.999,m_fSweepScanRate[5]=0.2,m_fNoOfCycles=100000",
                 "m_fSweepScanRate[1]=0.995,m_fStepTime[5]=0,m_fSweepScanRate[5]=0,m_fNoOfCycles=65536" } });
}

TEST_F(SeriesRecords, QcmSeriesNormaliser)
{
    for (const char* cls : { "CParam17", "CParam17A" }) {
        RunCases(cls,
                 {
                     { 0,
                       "m_fInitE=0.5,m_fHighE=0.2,m_fLowE=0.8,m_fInitialScanPolarity=1",
                       "m_fHighE=0.8,m_fLowE=0.2,m_fInitialScanPolarity=1" },
                     { 0, "m_fInitE=0.9,m_fHighE=0.2,m_fLowE=0.8", "m_fHighE=0.9,m_fInitialScanPolarity=0" },
                     { 1, "m_fInitE=0.3,m_fFinalE=-0.2", "m_fHighE=0.3,m_fLowE=-0.2,m_fInitialScanPolarity=0" },
                     { 1, "m_fInitE=-0.1236,m_fQuietTime=2.95", "m_fInitE=-0.124,m_fQuietTime=2.9" },
                     { 1,
                       "m_fInitE=0.0126,m_fFinalE=-0.0126,m_fQuietTime=2.991",
                       "m_fInitE=0.013,m_fFinalE=-0.013,m_fQuietTime=3" },
                     { 2, "m_fIncrE=0.0026", "m_fIncrE=0.002" },
                     { 4, "m_fPulseWidth=0.0123", "m_fPulseWidth=0.012" },
                     { 4, "m_fPulseWidth=150.7", "m_fPulseWidth=150" },
                     { 6,
                       "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.06",
                       "m_fPulseWidth=0.04,m_fSamplingWidth=0.02,m_fPulsePeriod=0.08" },
                     { 11, "m_fRunTime=5,m_fSampleInterval=1", "m_fSampleInterval=0.5" },
                     { 17,
                       "m_fFrequency=1,m_fCyclesBelow10Hz=10,m_fSampleInterval=5",
                       "m_fSampleInterval=10,m_fRunTime=400" },
                     { 10, "m_fFrequency=999", "m_fFrequency=500" },
                     { 9, "m_fFrequency=999", "m_fFrequency=999" },
                     // CV's interval on the 1 mV grid, none of the ladder.
                     { 0, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
                 });
    }
    // The first dialog takes 1 mV and more; the revision's down to 1e-6 V, which climbs the
    // ladder rather than rounding to 0.
    RunCases("CParam17", { { 1, "m_fSampleInterval=0.0003", "m_fSampleInterval=0" } });
    RunCases("CParam17A", { { 1, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" } });
}

TEST_F(SeriesRecords, Series24Normaliser)
{
    RunCases("CParam24",
             {
                 { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
                 { 0, "m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                 { 0, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
                 { 2, "m_fIncrE=0.0025", "m_fIncrE=0.002" },
                 { 6,
                   "m_fPulseWidth=0.05,m_fSamplingWidth=0.06,m_fPulsePeriod=0.06",
                   "m_fPulseWidth=0.03,m_fSamplingWidth=0.015,m_fPulsePeriod=0.06" },
                 { 9, "m_fFrequency=7000", "m_fFrequency=5000" },
                 { 9, "m_fFrequency=0.5,m_fPulsePeriod=1", "m_fFrequency=0.5,m_fPulsePeriod=2" },
                 { 14, "m_fLowFrequency=1,m_fHighFrequency=20000", "m_fHighFrequency=100000" },
                 { 17, "m_fFrequency=1,m_fSampleInterval=3,m_fRunTime=50", "m_fSampleInterval=10,m_fRunTime=100" },
                 { 19, "m_fIncrE=0.002,m_fFinalE=0.1,m_fStepE[2]=0.3,m_fInitE=0.5", "m_fInitialScanPolarity=0" },
                 { 19, "m_fIncrE=0,m_fFinalE=0.1,m_fInitE=-0.5", "m_fInitialScanPolarity=1" },
                 // Multi-potential steps has no point budget here.
                 { 29, "m_fSampleInterval=0.001", "m_fSampleInterval=0.001" },
             });
    RunCases("CParam24A",
             {
                 { 1, "m_fInitE=-0.2,m_fFinalE=0.5", "m_fHighE=0.5,m_fLowE=-0.2,m_fInitialScanPolarity=1" },
                 { 2, "m_fIncrE=0.0016", "m_fIncrE=0.001" },
                 { 4, "m_fPulseWidth=0.0537", "m_fPulseWidth=0.0535" },
                 { 10, "m_fFrequency=37", "m_fFrequency=20" },
                 { 10, "m_fFrequency=1,m_fPulsePeriod=1", "m_fPulsePeriod=2" },
                 { 14, "m_fHighFrequency=5000,m_fLowFrequency=50", "m_fHighFrequency=10000,m_fLowFrequency=10" },
                 { 14, "m_fHighFrequency=1,m_fLowFrequency=1", "m_fHighFrequency=10" },
                 { 11, "m_fRunTime=400,m_fSampleInterval=50", "m_fSampleInterval=40" },
                 // Below 1 mV, which the dialog accepts, the interval climbs the ladder rather than
                 // rounding to 0.
                 { 0, "m_fSampleInterval=0.0003", "m_fSampleInterval=0.0005" },
                 // The point budget of multi-potential steps, shown once, without a beep.
                 { 29, "m_fSampleInterval=0.001", "m_fSampleInterval=0.004", { kBudget } },
                 { 29, "m_fSampleInterval=0.01", "m_fSampleInterval=0.01" },
                 { 29, "m_fSampleInterval=0.01,m_fStepTime[0]=1000", "m_fSampleInterval=0.02", { kBudget } },
                 // A zero interval ends the budget at once with a positive interval.
                 { 29,
                   "m_fSampleInterval=0",
                   "m_fSampleInterval=0.00256",
                   { "Sample interval must be greater than 0. Automatically changed to 1e-005.", kBudget },
                   true },
             });
    g_iBaud = 1;
    RunCases("CParam24A", { { 29, "m_fSampleInterval=0.001", "m_fSampleInterval=0.008", { kBudget } } });
}

// The two revision-B records normalise alike (CParam17B counts QCM On as a recording switch).
TEST_F(SeriesRecords, RevisionBNormaliser)
{
    g_nSystemDataLength = 256000;
    for (const char* cls : { "CParam24B", "CParam17B" })
        RunCases(
            cls,
            {
                // The sweep interval: at most one numbered notice per call, each beeping.
                { 0,
                  "m_fSampleInterval=0.0003,m_fScanRate=0.0005,m_fHighE=3.5,m_fLowE=-3.5",
                  "m_fSampleInterval=0.001",
                  { kWide05 },
                  true },
                { 0,
                  "m_fSampleInterval=0.0003,m_fScanRate=0.0005,m_fHighE=2.5,m_fLowE=-2.5",
                  "m_fSampleInterval=0.0005" },
                { 0,
                  "m_fSampleInterval=0.0004,m_fScanRate=0.01,m_fHighE=0.5",
                  "m_fSampleInterval=0.001",
                  { kRate },
                  true },
                { 1,
                  "m_fSampleInterval=0.0001,m_fScanRate=0.0005,m_fInitE=-3.5,m_fFinalE=3.5",
                  "m_fSampleInterval=0.0002",
                  { kWide01 },
                  true },
                { 0,
                  "m_iAutoSens=1,m_fSampleInterval=0.0005,m_fScanRate=0.01,m_fHighE=3.5,m_fLowE=-3.5",
                  "m_fSampleInterval=0.001",
                  { kAuto },
                  true },
                // The final potential near the end of an even number of segments drops the last one.
                { 0,
                  "m_iEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=0.498,m_fInitialScanPolarity=1",
                  "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                { 0,
                  "m_iEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=0.2,m_fInitialScanPolarity=1",
                  "m_fSweepSegments=2,m_fNoOfCycles=2,m_iEnableFinalE=1" },
                // A final potential exactly 10 mV from the end drops the last segment too, on
                // either side: the margin is the decimal 0.01, not its float.
                { 0,
                  "m_iEnableFinalE=1,m_fInitE=0.5,m_fHighE=0.5,m_fLowE=-0.03,m_fFinalE=-0.02",
                  "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0,m_fInitialScanPolarity=0" },
                { 0,
                  "m_iEnableFinalE=1,m_fInitE=-0.5,m_fHighE=-0.02,m_fLowE=-0.5,m_fFinalE=-0.03",
                  "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0,m_fInitialScanPolarity=1" },
                // A polarity other than exactly 0 or 1, or a negative odd count, drops nothing.
                { 0,
                  "m_iEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=-0.498,m_fInitialScanPolarity=0.5",
                  "m_fSweepSegments=2,m_fNoOfCycles=2,m_iEnableFinalE=1,m_fInitialScanPolarity=0.5" },
                { 0,
                  "m_iEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=0.498,m_fInitialScanPolarity=0,"
                  "m_fSweepSegments=-1,m_fNoOfCycles=-1",
                  "m_fSweepSegments=-1,m_fNoOfCycles=-1,m_iEnableFinalE=1" },
                // Equal CA limits open to the initial potential.
                { 4, "m_fInitE=0.3,m_fHighE=0.1,m_fLowE=0.1", "m_fHighE=0.3,m_fLowE=0.1,m_fInitialScanPolarity=0" },
                { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                { 2, "m_fIncrE=0.0007", "m_fIncrE=0.0005" },
                { 2, "m_fIncrE=0.0016", "m_fIncrE=0.001" },
                { 6,
                  "m_fPulseWidth=0.05,m_fPulsePeriod=0.08,m_fSamplingWidth=0.06",
                  "m_fPulseWidth=0.04,m_fSamplingWidth=0.02,m_fPulsePeriod=0.08" },
                // A.C. voltammetry keeps its frequency.
                { 9, "m_fFrequency=37", "m_fFrequency=37" },
                { 14, "m_fHighFrequency=1,m_fLowFrequency=1", "m_fHighFrequency=10,m_fLowFrequency=1" },
                { 14, "m_fHighFrequency=5,m_fLowFrequency=500", "m_fHighFrequency=500,m_fLowFrequency=5" },
                { 17, "m_fFrequency=1,m_fCyclesPerRange[4]=3,m_fSampleInterval=0.5", "m_fSampleInterval=3" },
                { 17, "m_fFrequency=100,m_fSampleInterval=0.5", "m_fSampleInterval=2" },
                // A zero frequency adds no cycle time: the interval stays finite.
                { 17, "m_fFrequency=0,m_fCyclesPerRange[4]=3,m_fSampleInterval=3.2", "m_fSampleInterval=3" },
                { 26, "m_fRunTime=400,m_fSampleInterval=50", "m_fSampleInterval=40" },
                { 15,
                  "m_iAuxiliarySignalRecording=1,m_fStepTime[2]=5,m_fStepTime[3]=5",
                  "m_fStepTime[2]=0,m_fStepTime[3]=0" },
                // The special-step rule runs for 31 although the edit offers no dialog for it.
                { 31,
                  "m_fStepTime[0]=0.005,m_fStepTime[1]=1,m_fSweepScanRate[1]=0.998",
                  "m_fStepTime[0]=0,m_fSweepScanRate[1]=0.995" },
                // Twelve steps of 100 s: the interval doubles to 8 ms with the notice shown
                // directly; below the fast bound the limit is 262120 points.
                { 29,
                  "m_fNoOfCycles=1,m_fSampleInterval=0.002,m_fSweepFinalE[0]=100,m_fSweepFinalE[1]=100,"
                  "m_fSweepFinalE[2]=100,m_fSweepFinalE[3]=100,m_fSweepFinalE[4]=100,m_fSweepFinalE[5]=100",
                  "m_fSampleInterval=0.008",
                  { kBudget } },
                { 29,
                  "m_fNoOfCycles=1,m_fSampleInterval=0.001,m_fSweepFinalE[0]=100,m_fSweepFinalE[1]=100,"
                  "m_fSweepFinalE[2]=100,m_fSweepFinalE[3]=100,m_fSweepFinalE[4]=100,m_fSweepFinalE[5]=100",
                  "m_fSampleInterval=0.008",
                  { kBudget } },
                // A zero interval from a direct call ends the budget with a positive interval.
                { 29, "m_fSampleInterval=0", "m_fSampleInterval=0.00512", { kNotPositive, kBudget }, true },
            });
}

TEST_F(SeriesRecords, QcmRevisionBNormaliser)
{
    RunCases("CParam17B",
             {
                 // QCM On alone asks for 1 mV; a wide window leaves 0.1 mV only beyond 6.5535 V.
                 { 0, "m_iQcmOn=1,m_fSampleInterval=0.0005,m_fScanRate=0.001", "m_fSampleInterval=0.001", { kAuto }, true },
                 { 0, "m_fSampleInterval=0.0001,m_fScanRate=0.001,m_fHighE=3,m_fLowE=-3", "m_fSampleInterval=0.0001" },
                 { 0, "m_fSampleInterval=0.0007,m_fScanRate=0.001", "m_fSampleInterval=0.001" },
                 { 0, "m_fSampleInterval=4e-7,m_fScanRate=0.001", "m_fSampleInterval=4e-7" },
                 { 0, "m_fSampleInterval=0.0015,m_fScanRate=1", "m_fSampleInterval=0.001" },
                 { 0, "m_fSampleInterval=0.0016,m_fScanRate=1", "m_fSampleInterval=0.002" },
                 // A final potential the last of two negative-first segments cannot reach.
                 { 0,
                   "m_iEnableFinalE=1,m_fHighE=0.5,m_fLowE=-0.5,m_fFinalE=-0.495",
                   "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                 { 0, "m_iEnableFinalE=1,m_fSweepSegments=1,m_fFinalE=0.2,m_fHighE=0.5", "m_iEnableFinalE=0" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=2.7", "m_fSampleInterval=3" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=2.6", "m_fSampleInterval=2" },
                 // A special step without time has no sampling width.
                 { 31, "m_fStepTime[1]=0.004,m_fSweepScanRate[1]=0.002", "m_fStepTime[1]=0,m_fSweepScanRate[1]=0" },
                 // The point budget: below the fast bound 262120 points; the per-step bound alone.
                 { 29,
                   std::string("m_fNoOfCycles=10,m_fSampleInterval=0.001,").append(kTwelve100s).c_str(),
                   "m_fSampleInterval=0.064",
                   { kBudget } },
                 { 29,
                   "m_fNoOfCycles=1,m_fSampleInterval=0.001,m_fStepTime[0]=70,m_fStepTime[1]=0,m_fStepTime[2]=0,"
                   "m_fStepTime[3]=0,m_fStepTime[4]=0,m_fStepTime[5]=0",
                   "m_fSampleInterval=0.002",
                   { kBudget } },
                 { 29, "m_fSampleInterval=-0.5", "m_fSampleInterval=0.00512", { kNotPositive, kBudget }, true },
             });
    // From the fast-sampling bound on, the capacity is the data length (131072 here): the 1200 s
    // of two cycles need 16 ms, where 262120 points would take 8 ms. The bound is 0.002 s on the
    // standard link, a sixth of it on the fast one.
    RunCases("CParam17B",
             { { 29, "m_fSampleInterval=0.002", "m_fSampleInterval=0.016", { kBudget } },
               { 29, "m_fSampleInterval=0.0005", "m_fSampleInterval=0.008", { kBudget } } });
    g_iBaud = 1;
    RunCases("CParam17B", { { 29, "m_fSampleInterval=0.0005", "m_fSampleInterval=0.016", { kBudget } } });
}

TEST_F(SeriesRecords, SpecialStepsNormaliser)
{
    RunCases("CParam18A",
             {
                 // CV: the order of the limits sets the direction, silently.
                 { 0,
                   "m_fLowE=0.5,m_fHighE=-0.5,m_fInitialScanPolarity=1",
                   "m_fHighE=0.5,m_fLowE=-0.5,m_fInitialScanPolarity=0" },
                 { 0, "m_fLowE=-0.5,m_fHighE=0.5", "m_fInitialScanPolarity=1" },
                 { 0, "m_fSampleInterval=0.0003,m_fScanRate=0.01,m_fHighE=4,m_fLowE=-4", "m_fSampleInterval=0.0005" },
                 { 1, "m_fSampleInterval=0.0016", "m_fSampleInterval=0.002" },
                 { 0, "m_iEnableFinalE=1,m_fHighE=0.5,m_fFinalE=0.2", "m_iEnableFinalE=0" },
                 { 0,
                   "m_iEnableFinalE=1,m_fInitE=0.5,m_fHighE=0.5,m_fLowE=-0.03,m_fFinalE=-0.02,m_fSweepSegments=2,"
                   "m_fNoOfCycles=2",
                   "m_fSweepSegments=1,m_fNoOfCycles=1,m_iEnableFinalE=0" },
                 // The highest frequency to its decade up to 1 MHz, the gaps left.
                 { 14, "m_fHighFrequency=150000", "m_fHighFrequency=1000000" },
                 { 14, "m_fHighFrequency=50000", "m_fHighFrequency=100000" },
                 { 14, "m_fHighFrequency=100500", "m_fHighFrequency=100500" },
                 { 14, "m_fHighFrequency=5,m_fLowFrequency=1", "m_fHighFrequency=5" },
                 { 14, "m_fLowFrequency=5000", "m_fLowFrequency=1000" },
                 { 14, "m_fLowFrequency=500", "m_fLowFrequency=100" },
                 { 14, "m_fLowFrequency=50", "m_fLowFrequency=10" },
                 { 14, "m_fLowFrequency=5", "m_fLowFrequency=5" },
                 { 14, "m_fHighFrequency=100000,m_fLowFrequency=20000", "m_fLowFrequency=20000" },
                 { 14, "m_iImpAmplitudeCap=1,m_fAmplitude=3", "m_fAmplitude=2.25" },
                 { 14, "m_fAmplitude=3", "m_fAmplitude=3" },
                 // Impedance - time: the cycles' time below 10 Hz, whole seconds, ten intervals.
                 { 17, "m_fFrequency=1,m_fSampleInterval=1,m_fRunTime=50", "m_fSampleInterval=10,m_fRunTime=100" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=1.5", "m_fSampleInterval=1" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=1.7", "m_fSampleInterval=2" },
                 { 17, "m_fFrequency=100,m_fSampleInterval=2,m_fRunTime=12", "m_fRunTime=20" },
                 // OCPT only orders and rounds its limits; CP keeps its interval and hold times.
                 { 26,
                   "m_fRunTime=400,m_fSampleInterval=50,m_fHighE=-0.1234,m_fLowE=0.2",
                   "m_fSampleInterval=50,m_fHighE=0.2,m_fLowE=-0.123" },
                 { 15,
                   "m_iAuxiliarySignalRecording=1,m_fStepTime[0]=0.01,m_fSampleInterval=0.1,m_fStepTime[2]=5",
                   "m_fSampleInterval=0.1,m_fStepTime[2]=5" },
                 // Special steps: short times dropped, widths within their steps, the cycles
                 // within the data length.
                 { 31,
                   "m_fStepTime[1]=0.004,m_fSweepScanRate[1]=0.002,m_fStepTime[3]=0.5,m_fSweepScanRate[3]=0.498",
                   "m_fStepTime[1]=0,m_fSweepScanRate[1]=0,m_fSweepScanRate[3]=0.495" },
                 { 31,
                   "m_fNoOfCycles=50000,m_fStepTime[1]=1,m_fStepTime[3]=1,m_fStepTime[5]=1,m_fSweepScanRate[1]=0.1,"
                   "m_fSweepScanRate[3]=0.1,m_fSweepScanRate[5]=0.1",
                   "m_fNoOfCycles=43690" },
                 { 31, "m_fNoOfCycles=50000", "m_fNoOfCycles=50000" },
                 // SWG: like any technique without a window rule.
                 { 35,
                   "m_fInitE=0.2004,m_fFinalE=-0.1",
                   "m_fInitE=0.2,m_fHighE=0.2,m_fLowE=-0.1,m_fInitialScanPolarity=0" },
                 // Multi-potential steps have no point budget here.
                 { 29,
                   std::string("m_fNoOfCycles=10,m_fSampleInterval=0.001,").append(kTwelve100s).c_str(),
                   "m_fSampleInterval=0.001" },
             });
}

// CParam24B around its dialogs: the rules before the modal run stay on Cancel, the minimum time
// interval announced on OK, and the sampling scheme's list crossed by value.
TEST_F(SeriesRecords, RevisionBDialogs)
{
    CParam24B ca;
    ca.m_iTechnique = 4;
    ca.m_iAuxiliarySignalRecording = 1;
    scripts[632] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_iAuxiliarySignalRecording, 0);
    EXPECT_FLOAT_EQ(ca.m_fSensitivity, 1e-6f); // no mapping on Cancel

    for (const int technique : { 4, 11 }) {
        CParam24B r;
        r.m_iTechnique = technique;
        r.m_fTimeSampleInterval = 0.5f;
        const std::size_t start = ui.Boxes().size();
        scripts[632] = scripts[644] = "set Sample Interval (sec)=5e-7; ok";
        inspect[632] = inspect[644] = [](plat::DialogDriver& d) {
            EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-005");
        };
        EXPECT_EQ(r.EditParameters(), 1) << technique;
        EXPECT_EQ(BoxesSince(start), std::vector<std::string>{ "Minimum sample interval 1e-6 sec." }) << technique;
        EXPECT_FLOAT_EQ(r.m_fSampleInterval, 1e-6f) << technique;
        EXPECT_FLOAT_EQ(r.m_fTimeSampleInterval, technique == 11 ? 1e-6f : 0.5f) << technique;
        EXPECT_FLOAT_EQ(r.m_fSensitivity, 1e-5f) << technique;
    }

    CParam24B smpl;
    smpl.m_iTechnique = 38;
    smpl.m_iSensIndex = 5; // 1e-6
    inspect[728] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006"); };
    scripts[728] = "select Sensitivity (A/V)=1.e-003; ok";
    EXPECT_EQ(smpl.EditParameters(), 1);
    EXPECT_EQ(smpl.m_iSensIndex, 2);
    EXPECT_FLOAT_EQ(smpl.m_fSensitivity, 1e-3f);
}

// CParam17B's two switches around its dialogs: the rate and interval rules before the dialog
// opens stay on Cancel; on OK CV and CA keep the microbalance, CP the auxiliary signal; the QCM
// dialog switches the microbalance on.
TEST_F(SeriesRecords, QcmSwitchesThroughTheDialogs)
{
    CParam17B cancelled;
    cancelled.m_fScanRate = 0.5f;
    cancelled.m_iQcmOn = cancelled.m_iAuxiliarySignalRecording = 1;
    scripts[773] = "cancel";
    EXPECT_EQ(cancelled.EditParameters(), 0);
    EXPECT_EQ(cancelled.m_iQcmOn, 0);
    EXPECT_EQ(cancelled.m_iAuxiliarySignalRecording, 0);
    EXPECT_FLOAT_EQ(cancelled.m_fSensitivity, 1e-6f); // no mapping on Cancel

    // Just above 0.25 V/s auxiliary recording is off before the dialog opens, QCM On only on OK.
    CParam17B edge;
    edge.m_fScanRate = 0.2500002f;
    edge.m_iQcmOn = edge.m_iAuxiliarySignalRecording = 1;
    inspect[773] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Auxiliary Signal Recording if Scan Rate <= 0.25 V/s"), 0);
        EXPECT_EQ(d.CheckState("QCM On if Scan Rate <= 0.25 V/s"), 1);
    };
    scripts[773] = "set Scan Rate (V/s)=0.2500002; ok"; // the box shows six digits
    EXPECT_EQ(edge.EditParameters(), 1);
    EXPECT_EQ(edge.m_iQcmOn, 0);
    inspect.erase(773);

    // At exactly 0.25 V/s each switch stays, before the dialog and after OK.
    for (const bool qcm : { false, true }) {
        CParam17B at;
        at.m_fScanRate = 0.25f;
        (qcm ? at.m_iQcmOn : at.m_iAuxiliarySignalRecording) = 1;
        scripts[773] = "ok";
        EXPECT_EQ(at.EditParameters(), 1);
        EXPECT_EQ(qcm ? at.m_iQcmOn : at.m_iAuxiliarySignalRecording, 1) << qcm;
    }

    // At 0.1 V/s with both ticked: the microbalance wins on CV.
    CParam17B cv;
    cv.m_fScanRate = 0.1f;
    cv.m_fSampleInterval = 0.01f;
    scripts[773] = "check QCM On if Scan Rate <= 0.25 V/s; check Auxiliary Signal Recording if Scan Rate <= 0.25 V/s; ok";
    EXPECT_EQ(cv.EditParameters(), 1);
    EXPECT_EQ(cv.m_iQcmOn, 1);
    EXPECT_EQ(cv.m_iAuxiliarySignalRecording, 0);
    EXPECT_FLOAT_EQ(cv.m_fSensitivity, 1e-5f); // index 4 on the twelve decades

    // CP at 10 ms with both: the auxiliary signal wins.
    CParam17B cp;
    cp.m_iTechnique = 15;
    cp.m_fSampleInterval = 0.01f;
    cp.m_iQcmOn = cp.m_iAuxiliarySignalRecording = 1;
    EXPECT_EQ(cp.EditParameters(), 1);
    EXPECT_EQ(cp.m_iAuxiliarySignalRecording, 1);
    EXPECT_EQ(cp.m_iQcmOn, 0);

    // CA below 5 ms clears both before the dialog; i-t on OK keeps both together.
    CParam17B ca;
    ca.m_iTechnique = 4;
    ca.m_fSampleInterval = 0.001f;
    ca.m_iQcmOn = ca.m_iAuxiliarySignalRecording = 1;
    scripts[776] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_iQcmOn + ca.m_iAuxiliarySignalRecording, 0);
    CParam17B it;
    it.m_iTechnique = 11;
    it.m_fSampleInterval = 0.01f;
    it.m_iQcmOn = it.m_iAuxiliarySignalRecording = 1;
    EXPECT_EQ(it.EditParameters(), 1);
    EXPECT_EQ(it.m_iQcmOn + it.m_iAuxiliarySignalRecording, 2);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 0.01f);

    CParam17B qcm;
    qcm.m_iTechnique = 30;
    EXPECT_EQ(qcm.EditParameters(), 1);
    EXPECT_EQ(qcm.m_iQcmOn, 1);

    // The sampling scheme lists 1 .. 1e-12 A/V: its entry crosses by value.
    CParam17B smpl;
    smpl.m_iTechnique = 38;
    smpl.m_iSensIndex = 5; // 1e-6
    inspect[728] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006"); };
    scripts[728] = "select Sensitivity (A/V)=1.e-003; ok";
    EXPECT_EQ(smpl.EditParameters(), 1);
    EXPECT_EQ(smpl.m_iSensIndex, 2);
    EXPECT_FLOAT_EQ(smpl.m_fSensitivity, 1e-3f);

    const std::vector<int> dialogs = { 773, 773, 773, 773, 773, 777, 776, 775, 376, 728 };
    EXPECT_EQ(opened, dialogs);
}

// The revision-B records exchange the ten impedance ranges from the top, their points in the
// record's order (0.1 - 1 Hz first, 10K - 100K Hz last); the words without a dialog default
// start at 0.
TEST_F(SeriesRecords, RevisionBImpedanceRangesAndStartValues)
{
    CParam17B imp;
    imp.m_iTechnique = 14;
    imp.m_fCyclesPerRange[0] = 3;   // 10K - 100K Hz
    imp.m_fCyclesPerRange[5] = 4;   // 0.1 - 1 Hz
    imp.m_iPointsPerDecade[0] = 2;  // 0.1 - 1 Hz: "4"
    imp.m_iPointsPerDecade[9] = 0;  // 10K - 100K Hz: "12"
    inspect[664] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("10K - 100K Hz"), "3");
        EXPECT_EQ(d.Text("0.1 - 1 Hz"), "4");
        EXPECT_EQ(d.SelectedText("0.1 - 1 Hz Points / Decade Freq"), "4");
        EXPECT_EQ(d.SelectedText("10K - 100K Hz Points / Decade Freq"), "12");
    };
    scripts[664] = "set 1 - 10 Hz=7; ok";
    EXPECT_EQ(imp.EditParameters(), 1);
    EXPECT_FLOAT_EQ(imp.m_fCyclesPerRange[4], 7.f);

    CParam17B q;
    CParam18A s;
    EXPECT_EQ(q.m_iInternalDummyCell + q.m_iChannel + q.m_iOpenCircuit + q.m_iOpenCircuit2, 0);
    EXPECT_EQ(s.m_iOpenCircuit + s.m_iOpenCircuit2 + s.m_iOptionL + s.m_iOptionH[0] + s.m_iOptionM[2], 0);
    EXPECT_FLOAT_EQ(s.m_fReserved, 0.f);
    // The series 24 record keeps no word between its sensitivity value and its quiet time.
    EXPECT_EQ(offsetof(CParam24, m_fQuietTime), offsetof(CParam24, m_fSensitivity) + sizeof(float));
}

// CParam18A around its dialogs: the sweep interval raised before the dialog for auxiliary
// recording, the eleven impedance ranges with their whole cycle counts, and the chronocoulometry
// charge entries on every technique.
TEST_F(SeriesRecords, SpecialStepsDialogs)
{
    CParam18A cv;
    cv.m_iAuxiliarySignalRecording = 1;
    cv.m_fSampleInterval = 0.0005f;
    inspect[635] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Sample Interval (V)"), "0.001"); };
    scripts[635] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_FLOAT_EQ(cv.m_fSampleInterval, 0.001f);

    CParam18A imp;
    imp.m_iTechnique = 14;
    imp.m_fCyclesPerRange[0] = 0.5f;  // 100K - 1M Hz: an average, as it is
    imp.m_fCyclesPerRange[6] = 2.95f; // 0.1 - 1 Hz: whole cycles, 2.95 + 0.1 truncated
    imp.m_iPointsPerDecade[10] = 7;
    inspect[671] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("100K - 1M Hz :"), "0.5");
        EXPECT_EQ(d.Text("0.1 - 1 Hz (cycles)"), "3");
        EXPECT_EQ(d.Text(".00001 - .0001 Hz Points / Decade Freq"), "7");
    };
    scripts[671] = "set 0.01 - 0.1 Hz (cycles)=4; ok";
    EXPECT_EQ(imp.EditParameters(), 1);
    EXPECT_FLOAT_EQ(imp.m_fCyclesPerRange[6], 3.f);
    EXPECT_FLOAT_EQ(imp.m_fCyclesPerRange[7], 4.f);
    EXPECT_FLOAT_EQ(imp.m_fCyclesPerRange[0], 0.5f);

    // Index 13 is 1e-7 after any edit; snapping keeps it only for chronocoulometry.
    CParam18A cc;
    cc.m_iTechnique = 5;
    cc.m_iSensIndex = 13;
    inspect[633] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (C or A/V)"), "1.e-7 C/V"); };
    EXPECT_EQ(cc.EditParameters(), 1);
    EXPECT_FLOAT_EQ(cc.m_fSensitivity, 1e-7f);
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensIndex, 13);
    CParam18A none;
    none.m_iTechnique = 30;
    none.m_iSensIndex = 13;
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);
    none.m_iTechnique = 4;
    none.SnapSensitivity();
    EXPECT_EQ(none.m_iSensIndex, 6);

    // The square-wave generator's cycle count is fractional.
    CParam18A swg;
    swg.m_iTechnique = 35;
    swg.m_fNoOfCycles = 2.5f;
    inspect[587] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Number of Cycles"), "2.5"); };
    EXPECT_EQ(swg.EditParameters(), 1);
    EXPECT_FLOAT_EQ(swg.m_fNoOfCycles, 2.5f);

    const std::vector<int> dialogs = { 635, 671, 633, 587 };
    EXPECT_EQ(opened, dialogs);
}

TEST_F(SeriesRecords, SnappingOnEachScale)
{
    struct Case
    {
        const char* cls;
        float value;
        int index;
        float snapped;
    };
    const Case cases[] = {
        { "CParam19", 2.f, 0, 0.1f },      { "CParam19A", 1.5e-6f, 14, 2e-6f }, { "CParam17", 1.0005e-6f, 15, 1e-6f },
        { "CParam17A", 0.03f, 1, 0.05f },  { "CParam17", 1e-12f, 33, 1e-12f },  { "CParam17", 5e-13f, 15, 5e-13f },
        { "CParam24", 0.06f, 0, 0.2f },    { "CParam24", 0.05f, 1, 0.01f },     { "CParam24", 4e-12f, 15, 4e-12f },
        { "CParam24A", 0.035f, 2, 0.04f }, { "CParam24A", 0.02f, 3, 0.01f },    { "CParam24A", 2.f, 0, 0.2f },
        { "CParam24A", 0.06f, 1, 0.1f },   { "CParam24A", 0.004f, 4, 0.005f },
        { "CParam24B", 0.1f, 0, 0.2f },    { "CParam24B", 0.01f, 1, 0.01f },    { "CParam24B", 5e-13f, 11, 1e-12f },
        { "CParam24B", 1e-13f, 4, 1e-13f },
        { "CParam17B", 0.1f, 0, 0.1f },    { "CParam17B", 5e-13f, 11, 1e-12f }, { "CParam17B", 1e-13f, 4, 1e-13f },
        { "CParam18A", 1e-7f, 6, 1e-7f },  { "CParam18A", 2.f, 0, 0.1f },
    };
    for (const Case& c : cases) {
        const records::RecordClass* rc = records::FindRecordClass(c.cls);
        auto record = rc->make();
        std::string error;
        records::FieldRef value{}, index{};
        ASSERT_TRUE(records::FindField(rc->fields(), "m_fSensitivity", value, error));
        ASSERT_TRUE(records::FindField(rc->fields(), "m_iSensIndex", index, error));
        value.F(record->Data()) = c.value;
        record->SnapSensitivities();
        EXPECT_EQ(index.I(record->Data()), c.index) << c.cls << " " << c.value;
        EXPECT_FLOAT_EQ(value.F(record->Data()), c.snapped) << c.cls << " " << c.value;
    }
}

// Technique without a dialog: the sensitivity from its index on the record's own scale, then
// the normaliser; 1.
TEST_F(SeriesRecords, TechniquesWithoutACase)
{
    CParam19 base;
    base.m_iTechnique = 31;
    EXPECT_EQ(base.EditParameters(), 1);
    EXPECT_FLOAT_EQ(base.m_fSensitivity, 1e-6f);
    CParam24 s24;
    s24.m_iTechnique = 13;
    s24.m_iSensIndex = 2;
    EXPECT_EQ(s24.EditParameters(), 1);
    EXPECT_FLOAT_EQ(s24.m_fSensitivity, 1e-3f);
    CParam24A s24a;
    s24a.m_iTechnique = 30;
    s24a.m_iSensIndex = 2;
    EXPECT_EQ(s24a.EditParameters(), 1);
    EXPECT_FLOAT_EQ(s24a.m_fSensitivity, 0.04f);
    CParam17 q;
    q.m_iTechnique = -1;
    q.m_iSensIndex = 34; // off the scale: the value stays
    EXPECT_EQ(q.EditParameters(), 1);
    EXPECT_FLOAT_EQ(q.m_fSensitivity, 2.f);
    EXPECT_TRUE(opened.empty());
}

TEST_F(SeriesRecords, QcmFlagsAroundTheSweepDialogs)
{
    // CParam17A, OK at 0.2 V/s: QCM On wins over the other two.
    CParam17A a;
    a.m_fScanRate = 0.2f;
    a.m_iQcmOn = a.m_iAuxiliarySignalRecording = a.m_iHighResolutionAdc = 1;
    EXPECT_EQ(a.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 582 });
    EXPECT_EQ(a.m_iQcmOn, 1);
    EXPECT_EQ(a.m_iAuxiliarySignalRecording, 0);
    EXPECT_EQ(a.m_iHighResolutionAdc, 0);
    // At 0.3 V/s without QCM: auxiliary recording off by its rate, the ADC kept.
    a.m_fScanRate = 0.3f;
    a.m_iQcmOn = 0;
    a.m_iAuxiliarySignalRecording = a.m_iHighResolutionAdc = 1;
    EXPECT_EQ(a.EditParameters(), 1);
    EXPECT_EQ(a.m_iAuxiliarySignalRecording, 0);
    EXPECT_EQ(a.m_iHighResolutionAdc, 1);

    // CParam17, Cancel at 0.1 V/s: Auto Sens cleared before the dialog, QCM kept; at 2 V/s both.
    CParam17 b;
    b.m_iAutoSens = b.m_iQcmOn = 1;
    inspect[363] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0);
        EXPECT_EQ(d.CheckState("QCM On if Scan Rate <= 1V/s"), 1);
    };
    scripts[363] = "cancel";
    EXPECT_EQ(b.EditParameters(), 0);
    EXPECT_EQ(b.m_iAutoSens, 0);
    EXPECT_EQ(b.m_iQcmOn, 1);
    inspect.erase(363);
    b.m_fScanRate = 2;
    EXPECT_EQ(b.EditParameters(), 0);
    EXPECT_EQ(b.m_iQcmOn, 0);
    EXPECT_FLOAT_EQ(b.m_fSensitivity, 2.f); // no mapping on Cancel
}

TEST_F(SeriesRecords, RulesBeforeTheDialogStayOnCancel)
{
    // CParam19A CV: Auto Sens off by the ratio, the interval raised for auxiliary recording, the
    // dialog still showing the interval it was given.
    CParam19A cv;
    cv.m_iAutoSens = 1;
    cv.m_iAuxiliarySignalRecording = 1;
    cv.m_fSampleInterval = 0.0005f;
    inspect[345] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Sample Interval (V)"), "0.0005");
        EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0);
    };
    scripts[345] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_FLOAT_EQ(cv.m_fSampleInterval, 0.001f);
    EXPECT_EQ(cv.m_iAutoSens, 0);
    EXPECT_EQ(cv.m_iAuxiliarySignalRecording, 1);

    // CParam24 PSA: the stripping current's magnitude, shown and kept.
    CParam24 psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    inspect[472] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[472] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    // CParam24A CA: auxiliary recording needs 5 ms, also after Cancel.
    CParam24A ca;
    ca.m_iTechnique = 4;
    ca.m_iAuxiliarySignalRecording = 1;
    scripts[598] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_iAuxiliarySignalRecording, 0);

    // CParam17A i-t, OK at 3 ms: QCM and auxiliary recording off, the ADC kept.
    CParam17A it;
    it.m_iTechnique = 11;
    it.m_fSampleInterval = 0.003f;
    it.m_iQcmOn = it.m_iAuxiliarySignalRecording = it.m_iHighResolutionAdc = 1;
    EXPECT_EQ(it.EditParameters(), 1);
    EXPECT_EQ(it.m_iQcmOn, 0);
    EXPECT_EQ(it.m_iAuxiliarySignalRecording, 0);
    EXPECT_EQ(it.m_iHighResolutionAdc, 1);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 0.003f);
}

// The interval thresholds of the time-based techniques' recording switches: below it the switch
// is off before the dialog (kept on Cancel) and again when OK brings the interval below it; at
// the interval above it stays on.
TEST_F(SeriesRecords, RecordingSwitchesFromASampleInterval)
{
    struct IntervalCase
    {
        const char* cls;
        int technique;
        const char* flag;
        bool before; ///< the rule also runs before the dialog
        const char* below;
        const char* kept;
    };
    constexpr const char* kQcm = "m_iQcmOn";
    constexpr const char* kAux = "m_iAuxiliarySignalRecording";
    constexpr IntervalCase kCases[] = {
        { "CParam17", 4, kQcm, true, "0.001", "0.002" },    { "CParam17", 11, kQcm, true, "0.001", "0.002" },
        { "CParam17", 15, kQcm, true, "0.004", "0.005" },   { "CParam18A", 4, kAux, true, "0.004", "0.005" },
        { "CParam18A", 11, kAux, true, "0.004", "0.005" },  { "CParam18A", 15, kAux, true, "0.0004", "0.0005" },
        { "CParam19A", 4, kAux, true, "0.009", "0.01" },    { "CParam19A", 11, kAux, true, "0.009", "0.01" },
        { "CParam19A", 15, kAux, true, "0.004", "0.005" },  { "CParam24A", 4, kAux, true, "0.004", "0.005" },
        { "CParam24A", 11, kAux, false, "0.004", "0.005" }, { "CParam24A", 15, kAux, true, "0.004", "0.005" },
        { "CParam24B", 4, kAux, true, "0.004", "0.005" },   { "CParam24B", 11, kAux, true, "0.004", "0.005" },
    };
    for (const IntervalCase& k : kCases) {
        SCOPED_TRACE(std::string(k.cls) + " technique " + std::to_string(k.technique));
        const records::RecordClass* c = records::FindRecordClass(k.cls);
        ASSERT_NE(c, nullptr);
        std::string error;
        records::FieldRef flag{};
        ASSERT_TRUE(records::FindField(c->fields(), k.flag, flag, error)) << error;
        // A new record with the switch on, edited with the script; its switch after.
        int dialog = 0;
        const auto edit = [&](const char* interval, const std::string& script) {
            auto r = c->make();
            r->Technique() = k.technique;
            flag.I(r->Data()) = 1;
            EXPECT_TRUE(records::AssignField(c->fields(), r->Data(), "m_fSampleInterval", interval, error)) << error;
            scripts = { { dialog, script } };
            opened.clear();
            r->EditParameters();
            EXPECT_EQ(opened.size(), 1u);
            dialog = opened.empty() ? 0 : opened[0];
            return flag.I(r->Data());
        };
        EXPECT_EQ(edit(k.kept, "ok"), 1);
        EXPECT_EQ(edit(k.below, "cancel"), k.before ? 0 : 1);
        const std::string label = k.technique == 15 ? "Data Storage Intvl (sec)" : "Sample Interval (sec)";
        EXPECT_EQ(edit(k.kept, "set " + label + "=" + k.below + "; ok"), 0);
    }
}

TEST_F(SeriesRecords, BorrowedDialogsListTheRecordsScale)
{
    // CParam24A switches the base series' dialogs to its own list.
    CParam24A dpv;
    dpv.m_iTechnique = 6;
    dpv.m_iSensIndex = 2;
    inspect[148] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "4.e-002"); };
    EXPECT_EQ(dpv.EditParameters(), 1);
    EXPECT_FLOAT_EQ(dpv.m_fSensitivity, 0.04f);

    // The sweep-step functions dialog lists decades: its entries cross by value.
    CParam24A ssf;
    ssf.m_iTechnique = 27;
    ssf.m_iSensIndex = 15; // 1e-6
    for (float& rate : ssf.m_fSweepScanRate)
        rate = 0.1f;
    ssf.m_fRunTime = 0.01f; // the step interval
    inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006"); };
    scripts[343] = "select Sensitivity (A/V)=1.e-002; ok";
    EXPECT_EQ(ssf.EditParameters(), 1);
    EXPECT_EQ(ssf.m_iSensIndex, 3);
    EXPECT_FLOAT_EQ(ssf.m_fSensitivity, 0.01f);
    // Its list begins with 0.2 A/V, the record's first step; 0.04 shows as the entry above it.
    for (const auto& [stored, shown, chosen, index, value] :
         std::vector<std::tuple<int, const char*, const char*, int, float>>{ { 0, "2.e-001", "2.e-001", 0, 0.2f },
                                                                            { 2, "2.e-001", "1.e-012", 33, 1e-12f } }) {
        ssf.m_iSensIndex = stored;
        inspect[343] = [shown = std::string(shown)](plat::DialogDriver& d) {
            EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), shown);
            EXPECT_EQ(d.Entries("Sensitivity (A/V)").size(), 12u);
        };
        scripts[343] = std::string("select Sensitivity (A/V)=") + chosen + "; ok";
        EXPECT_EQ(ssf.EditParameters(), 1);
        EXPECT_EQ(ssf.m_iSensIndex, index);
        EXPECT_FLOAT_EQ(ssf.m_fSensitivity, value);
    }

    // The same for the base series' 34 steps: 5e-6 shows as the decade above it.
    CParam19 base;
    base.m_iTechnique = 27;
    base.m_iSensIndex = 13; // 5e-6
    base.m_fRunTime = 0.01f;
    for (float& rate : base.m_fSweepScanRate)
        rate = 0.1f;
    inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-005"); };
    scripts[343] = "select Sensitivity (A/V)=1.e-007; ok";
    EXPECT_EQ(base.EditParameters(), 1);
    EXPECT_EQ(base.m_iSensIndex, 18);
    EXPECT_FLOAT_EQ(base.m_fSensitivity, 1e-7f);
}

// CParam24B sets the shared dialogs' lists to its scale: 0.2 A/V, then the decades from 1e-2 (to
// 1e-9 in the noise measurement); chronocoulometry without its charge entries. CParam17B's
// chronocoulometry lists its twelve decades without them.
TEST_F(SeriesRecords, RevisionBListsTheirScales)
{
    struct ListCase
    {
        int technique;
        int stored;
        const char* shown;
        int entries;
        const char* chosen;
        int index;
        float value;
    };
    const ListCase cases[] = {
        { 6, 0, "2.e-001", 12, "1.e-002", 1, 0.01f },  { 1, 1, "1.e-002", 12, "2.e-001", 0, 0.2f },
        { 5, 0, "2.e-001", 12, "1.e-012", 11, 1e-12f }, { 37, 8, "1.e-009", 9, "2.e-001", 0, 0.2f },
        { 27, 0, "2.e-001", 12, "1.e-007", 6, 1e-7f },  { 12, 6, "1.e-007", 12, "2.e-001", 0, 0.2f },
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE("technique " + std::to_string(c.technique));
        CParam24B r;
        r.m_iTechnique = c.technique;
        r.m_iSensIndex = c.stored;
        if (c.technique == 12 || c.technique == 37)
            r.m_fSampleInterval = 0.1f; // bulk electrolysis and noise: 10 ms and more
        if (c.technique == 27) {
            r.m_fRunTime = 0.01f; // the sweep-step functions' step interval
            for (float& rate : r.m_fSweepScanRate)
                rate = 0.1f;
        }
        std::string shown;
        std::size_t entries = 0;
        ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            shown = driver.SelectedText("#321");
            entries = driver.Entries("#321").size();
            EXPECT_TRUE(driver.Run(std::string("select #321=") + c.chosen + "; ok")) << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
        EXPECT_EQ(r.EditParameters(), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(entries, static_cast<std::size_t>(c.entries));
        EXPECT_EQ(r.m_iSensIndex, c.index);
        EXPECT_FLOAT_EQ(r.m_fSensitivity, c.value);
    }

    CParam17B cc;
    cc.m_iTechnique = 5;
    cc.m_iSensIndex = 11;
    std::vector<std::string> entries;
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        entries = driver.Entries("#321");
        EXPECT_EQ(driver.SelectedText("#321"), "1.e-012");
        return driver.Ok();
    });
    EXPECT_EQ(cc.EditParameters(), 1);
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_FLOAT_EQ(cc.m_fSensitivity, 1e-12f);
}

// The special steps dialog lists the 1-2-5 steps from 0.1 A/V; the records on twelve decades
// show their value there and take the chosen value back to the decade at or above it.
TEST_F(SeriesRecords, SpecialStepsCrossTheirSensitivityByValue)
{
    struct StepCase
    {
        const char* record;
        const char* index;
        const char* cycles;
    };
    for (const StepCase& c : { StepCase{ "CParam18A", "m_iSensIndex", "m_fNoOfCycles" },
                               StepCase{ "CParam19C", "m_iSensitivity", "m_fCycles" },
                               StepCase{ "CParam20C", "m_iSensitivity", "m_fCycles" } }) {
        SCOPED_TRACE(c.record);
        const records::RecordClass* rc = records::FindRecordClass(c.record);
        for (const auto& [chosen, index, value] : std::vector<std::tuple<const char*, int, float>>{
                 { "1.e-003", 2, 1e-3f }, { "5.e-008", 6, 1e-7f }, { "5.e-002", 0, 0.1f } }) {
            auto r = rc->make();
            r->Technique() = 31;
            std::string error;
            ASSERT_TRUE(records::AssignField(rc->fields(), r->Data(), c.index, "6", error)) << error;
            ASSERT_TRUE(records::AssignField(rc->fields(), r->Data(), c.cycles, "10", error)) << error;
            scripts[439] = std::string("select Sensitivity (A/V)=") + chosen + "; ok";
            inspect[439] = [](plat::DialogDriver& d) {
                EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-007");
                EXPECT_EQ(d.Entries("Sensitivity (A/V)").size(), 34u);
            };
            EXPECT_EQ(r->EditParameters(), 1);
            records::FieldRef ref{};
            ASSERT_TRUE(records::FindField(rc->fields(), c.index, ref, error));
            EXPECT_EQ(ref.I(r->Data()), index) << chosen;
            ASSERT_TRUE(records::FindField(rc->fields(), "m_fSensitivity", ref, error));
            EXPECT_FLOAT_EQ(ref.F(r->Data()), value) << chosen;
        }
    }
}

// Multi-current steps: the first revision of the QCM series leaves steps 7 to 12 to the dialog,
// revision A carries all twelve.
TEST_F(SeriesRecords, CurrentStepsSixOrTwelve)
{
    CParam17 six;
    six.m_iTechnique = 32;
    six.m_fSweepInitE[1] = 0.002f;
    inspect[512] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Step 8 (A)"), "0"); };
    scripts[512] = "cancel";
    EXPECT_EQ(six.EditParameters(), 0);
    CParam17A twelve;
    twelve.m_iTechnique = 32;
    twelve.m_fSweepInitE[1] = 0.002f;
    inspect[512] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Step 8 (A)"), "0.002"); };
    EXPECT_EQ(twelve.EditParameters(), 0);
}

// Every binding of every row is a field of the record, of its type, and meets a member of its
// dialog; the dialogs this build lacks are listed so that a new one shows up here.
template <class R>
void CheckBindings(std::span<const records::DialogRow<R>> rows,
                   std::span<const records::FieldDef> fields,
                   std::set<std::string>& missing)
{
    for (const auto& row : rows) {
        for (const records::Binding& b : row.bindings) {
            const records::FieldDef* field = nullptr;
            for (const records::FieldDef& f : fields) {
                if (b.field.offset >= f.offset && b.field.offset < f.offset + 4 * static_cast<std::size_t>(f.count))
                    field = &f;
            }
            ASSERT_NE(field, nullptr) << row.single << " " << b.key;
            EXPECT_EQ(field->kind, b.field.kind) << row.single << " " << field->name;
        }
        auto dialog = records::OpenDialog(row.single);
        if (!dialog) {
            missing.insert(row.single);
            continue;
        }
        for (const records::Binding& b : row.bindings)
            EXPECT_TRUE(dialog->Has(b.key)) << row.single << " has no member for " << b.key;
    }
}

TEST(SeriesRecordBindings, EveryBindingMeetsItsDialogsMember)
{
    std::set<std::string> missing;
    CheckBindings(records::CParam19Rows(), records::CParam19Fields(), missing);
    CheckBindings(records::CParam19ARows(), records::CParam19AFields(), missing);
    CheckBindings(records::CParam17Rows(), records::CParam17Fields(), missing);
    CheckBindings(records::CParam17ARows(), records::CParam17AFields(), missing);
    CheckBindings(records::CParam24Rows(), records::CParam24Fields(), missing);
    CheckBindings(records::CParam24ARows(), records::CParam24AFields(), missing);
    CheckBindings(records::CParam24BRows(), records::CParam24BFields(), missing);
    CheckBindings(records::CParam17BRows(), records::CParam17BFields(), missing);
    CheckBindings(records::CParam18ARows(), records::CParam18AFields(), missing);
    EXPECT_EQ(missing, std::set<std::string>{}) << [&] {
        std::string s;
        for (const auto& m : missing)
            s += m + " ";
        return s;
    }();
}

} // namespace
