// The words of the frames a run sends that come from the run's own settings, as the virtual
// instrument logs them: the filter codes (6), gain stages (126), current ranges (0, 121),
// temporary filters (8), selectors (122, 123) and input ranges (9) of every technique from the
// set-up to the end of the run, and the counts and timer words of the start frames whose rules
// depend on the run. One row per run, each ecctl as the program against the instrument.
#include "datafile/CExpData.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using ectest::VirtualInstrument;

/// Word `index` of the first frame of `code` holds `value`.
struct StartWord
{
    int code;
    int index;
    int value;
};

struct FrameWordsCase
{
    const char* name;
    std::vector<std::string> options;
    /// The arguments of ecctl, FOLDER standing for the folder of the row's files.
    std::string args;
    /// The run's three filter codes: the potential filter, the converter's selection and the
    /// signal filter, as the set-up decides them.
    std::vector<int> filters;
    /// The frames of the codes looked at, in the order sent: "code:w,w,...". A word F1, FS or
    /// F3 is one of the run's filter codes ("6:F" all three); "0:R" is the run's current range
    /// and "8:T" its temporary filters, as the set-up sent them first.
    std::vector<std::string> frames;
    std::vector<StartWord> start = {};
    /// The codes looked at.
    std::set<int> codes = { 0, 6, 8, 9, 121, 122, 123, 126 };
    /// The exit status: 1 for a run that ended before its first point.
    int status = 0;
};

const std::string kResistor = "--cell resistor --r 100000 --speed 10";
const std::string kProbe = "--probe conductor --speed 10";

std::vector<std::string> InstrumentOptions(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The set-up's frames: both input ranges at 10 V, the run's filter codes, the second channel's
// gain stages, the current range and the temporary filters.
std::vector<std::string> SetUpFrames(const std::string& gains, int range)
{
    return { "9:1,1", "6:F", "126:" + gains, "0:" + std::to_string(range), "8:0,0,0" };
}

// The end of the run: range 1 (3 for the techniques that hold a current), temporary filters and
// selectors off.
std::vector<std::string> EndOfRunFrames(int range = 1)
{
    return { "0:" + std::to_string(range), "8:0,0,0", "123:0,0,0" };
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The quiet time's filters, before it and for the run.
const std::vector<std::string> kQuietTimeFrames = { "6:F", "6:F" };

std::vector<std::string> QuietRun(const std::string& gains, int range)
{
    return Joined(Joined(SetUpFrames(gains, range), kQuietTimeFrames), EndOfRunFrames());
}

const std::vector<FrameWordsCase>& FrameWordsCases()
{
    static const std::vector<FrameWordsCase> cases = {
        { "Cv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cv --set InitE=0,HighE=0.1,LowE=-0.1,ScanRate=0.1,QuietTime=0,Segments=2",
          { 5, 4, 5 },
          QuietRun("0,5", 6) },
        // Sent after the sweep, a pair a point: read mode 41, a pair every 2 mV, the lengths in
        // millivolts, the timer ticking once a DAC step (0.1 mV at 3 V/s).
        { "CvAuxiliaryAfterTheSweep",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cv --set InitE=0,HighE=0.5,LowE=-0.5,ScanRate=3,SampleInterval=0.002,AuxRecording=1,"
          "QuietTime=0,Segments=2,Sens=1e-3",
          { 3, 5, 4 },
          QuietRun("0,4", 3),
          { { 13, 9, 65536 - 3333 },
            { 13, 17, 500 },
            { 13, 18, 1000 },
            { 13, 19, 41 },
            { 13, 20, 10 },
            { 13, 21, 2 },
            { 13, 22, 2 } } },
        // Automatic sensitivity: the filters that follow the range before the start; with the
        // auxiliary voltage the gain stages of its channel too.
        { "CvAutomaticSensitivity",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cv --set InitE=0,HighE=0.02,LowE=-0.02,ScanRate=0.01,QuietTime=0,Segments=2,AutoSens=1",
          { 6, 0, 4 },
          Joined(Joined(Joined(SetUpFrames("0,4", 3), kQuietTimeFrames), { "6:F1,4,5" }), EndOfRunFrames()) },
        { "CvAutomaticSensitivityAuxiliary",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cv --set InitE=0,HighE=0.02,LowE=-0.02,ScanRate=0.01,QuietTime=0,Segments=2,AutoSens=1,"
          "AuxRecording=1",
          { 6, 0, 4 },
          Joined(Joined(Joined(SetUpFrames("0,4", 3), kQuietTimeFrames), { "6:F1,4,5", "126:0,5" }),
                 EndOfRunFrames()) },
        { "Lsv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech lsv --set InitE=0,FinalE=0.1,ScanRate=0.1,QuietTime=0",
          { 5, 4, 5 },
          QuietRun("0,5", 6) },
        { "Scv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech scv --set InitE=0,FinalE=0.1,IncrE=0.01,QuietTime=0",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "Tafel",
          InstrumentOptions(kResistor),
          "run --port 1 --tech tafel --set InitE=0,FinalE=0.02,ScanRate=0.01,QuietTime=0",
          { 6, 5, 6 },
          QuietRun("0,6", 6) },
        { "Ca",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ca --set HighE=0.5,LowE=0,PulseWidth=0.25,SampleInterval=0.001,Segments=2,QuietTime=0",
          { 1, 3, 4 },
          QuietRun("0,4", 6) },
        { "Cc",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cc --set InitE=0,FinalE=0.5,PulseWidth=0.25,SampleInterval=0.001,Segments=2,QuietTime=0",
          { 1, 3, 4 },
          QuietRun("0,4", 6) },
        { "Dpv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech dpv --set InitE=0,FinalE=0.1,IncrE=0.01,QuietTime=0",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "Npv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech npv --set InitE=0,FinalE=0.1,IncrE=0.01,QuietTime=0",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "Swv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech swv --set InitE=0,FinalE=0.1,IncrE=0.004,QuietTime=0",
          { 1, 3, 4 },
          QuietRun("0,4", 6) },
        { "Acv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech acv --set InitE=0.2,FinalE=0.15,IncrE=0.01,Amplitude=0.025,Frequency=100,QuietTime=0",
          { 3, 2, 3 },
          QuietRun("0,3", 6) },
        { "Shacv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech shacv --set InitE=0.2,FinalE=0.15,IncrE=0.01,Amplitude=0.025,Frequency=100,QuietTime=0",
          { 3, 2, 3 },
          QuietRun("0,3", 6) },
        { "AmperometricIt",
          InstrumentOptions(kResistor),
          "run --port 1 --tech i-t --set InitE=0.5,SampleInterval=0.1,RunTime=1,QuietTime=0",
          { 1, 4, 6 },
          QuietRun("0,6", 6) },
        // Automatic sensitivity from range 3 and no temporary filters, before the pre-electrolysis
        // and again before the electrolysis; the filters all off.
        { "BulkElectrolysis",
          InstrumentOptions(kResistor),
          "run --port 1 --tech be --set InitE=0.5,QuietTime=0 --stop-after 3000",
          { 1, 0, 3 },
          Joined(SetUpFrames("0,3", 3), Joined({ "0:3", "8:0,0,0", "6:0,0,0", "0:3", "8:0,0,0" }, EndOfRunFrames())) },
        { "Hmv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech hmv --set InitE=0.1,FinalE=0.14,IncrE=0.02,QuietTime=0,Cycles=1",
          { 1, 0, 1 },
          QuietRun("0,1", 6) },
        { "Impedance",
          InstrumentOptions(kResistor),
          "run --port 1 --tech imp --set HighFreq=1000,LowFreq=100,Amplitude=0.01,QuietTime=0",
          { 1, 0, 1 },
          { "6:F", "126:0,1", "0:3", "8:0,0,0", "6:F", "6:F", "0:1", "8:0,0,0" },
          {},
          { 0, 6, 8, 126 } },
        // The run's filter codes after the gain and the limit words; range 3 after the run.
        { "Chronopotentiometry",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cp --set Current=1e-5,Current2=1e-5,HighE=0.5,LowE=-0.5,Segments=2,SampleInterval=0.002",
          { 1, 0, 2 },
          Joined(Joined(SetUpFrames("0,2", 3), { "8:0,0,1", "9:1,1", "6:F" }), EndOfRunFrames(3)) },
        // The second channel by time with holds: the holds count in the memory test, so the 0.1 ms
        // entered become 0.4 ms (timer 40000 ticks) and each segment 2500 readings of 64 samples.
        { "ChronopotentiometrySecondChannel",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cp --set 'm_bAuxCurrentControl=1,m_iSwitchPriority=1,m_fSampleInterval=0.0001,"
          "m_afStepTime[0]=1,m_afStepTime[1]=1,m_afStepTime[2]=100,m_afStepTime[3]=100,m_fCurrent=1e-6,"
          "m_fCurrent2=1e-6,m_fHighE=1,m_fLowE=-1,m_fSegments=2'",
          { 1, 0, 1 },
          Joined(Joined(SetUpFrames("0,1", 3), { "123:0,0,0", "6:F" }), EndOfRunFrames(3)),
          { { 28, 9, 65536 - 40000 },
            { 28, 17, 2500 },
            { 28, 18, 2500 },
            { 28, 19, 16 },
            { 28, 21, 64 },
            { 28, 22, 6 } } },
        // Deposition with the converter's filters and the range of the stripping current, the
        // quiet time, then the stripping's first and third filter codes around a 0.
        { "PotentiometricStripping",
          InstrumentOptions(kResistor),
          "run --port 1 --tech psa --set DepE=-0.5,FinalE=0.5,DepTime=1,Current=1e-6,QuietTime=0 --stop-after 8000",
          { 1, 0, 1 },
          Joined(Joined(SetUpFrames("0,1", 3), { "6:F1,FS,5", "0:5", "6:F", "6:F", "8:0,0,1", "9:1,1", "6:F1,0,F3" }),
                 EndOfRunFrames(3)) },
        { "ImpedanceTime",
          InstrumentOptions(kResistor),
          "run --port 1 --tech impt --set Frequency=1000,Amplitude=0.01,RunTime=2,QuietTime=0",
          { 1, 0, 1 },
          { "6:F", "126:0,1", "0:3", "8:0,0,0", "6:F", "6:F", "0:1", "8:0,0,0" },
          {},
          { 0, 6, 8, 126 } },
        { "Dpa",
          InstrumentOptions(kResistor),
          "run --port 1 --tech dpa --set 'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepTime[0]=0,"
          "StepTime[1]=0.1'",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "Tpa",
          InstrumentOptions(kResistor),
          "run --port 1 --tech tpa --set 'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepE[2]=0.2,"
          "StepTime[0]=0,StepTime[1]=0.1,StepTime[2]=0.1'",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "Ddpa",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ddpa --set 'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepTime[0]=0,"
          "StepTime[1]=0.1'",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "CurrentRamp",
          InstrumentOptions(kResistor),
          "run --port 1 --tech cpcr --set Current=1e-6,Current2=-1e-6,HighE=0.5,LowE=-0.5,ScanRate=1e-6",
          { 1, 0, 4 },
          Joined(Joined(SetUpFrames("0,4", 3), { "123:0,0,1", "6:F" }), EndOfRunFrames(3)) },
        { "Dnpv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech dnpv --set InitE=0,FinalE=0.1,IncrE=0.01,QuietTime=0",
          { 1, 4, 5 },
          QuietRun("0,5", 6) },
        { "OpenCircuitPotential",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ocpt --set RunTime=1,SampleInterval=0.1",
          { 1, 5, 6 },
          Joined(Joined(SetUpFrames("0,6", 6), kQuietTimeFrames), EndOfRunFrames(3)) },
        { "SweepStepFunctions",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ssf --set 'StepE2[0]=0,StepTime2[0]=0.1,SweepRate[0]=0.1,StepE[0]=0.2,QuietTime=0'",
          { 1, 2, 3 },
          QuietRun("0,3", 6) },
        { "ImpedancePotential",
          InstrumentOptions(kResistor),
          "run --port 1 --tech impe --set InitE=0,FinalE=0.02,IncrE=0.01,Frequency=1000,Amplitude=0.01,QuietTime=0",
          { 1, 0, 1 },
          { "6:F", "126:0,1", "0:3", "8:0,0,0", "6:F", "6:F", "0:1", "8:0,0,0" },
          {},
          { 0, 6, 8, 126 } },
        { "MultiPotentialSteps",
          InstrumentOptions(kResistor),
          "run --port 1 --tech step --set 'StepE[0]=0.5,StepTime[0]=0.1,StepE[1]=0,StepTime[1]=0.1,Cycles=1,"
          "SampleInterval=0.01,QuietTime=0'",
          { 1, 3, 4 },
          QuietRun("0,4", 6) },
        { "MultiCurrentSteps",
          InstrumentOptions(kResistor),
          "run --port 1 --tech istep --set 'StepE[0]=1e-6,StepTime[0]=0.1,StepE[1]=-1e-6,StepTime[1]=0.1,Cycles=1,"
          "SampleInterval=0.01'",
          { 1, 0, 3 },
          Joined(Joined(SetUpFrames("0,3", 3), { "6:F" }), EndOfRunFrames(3)) },
        { "Ipad",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ipad --set 'Cycles=5,StepE[1]=0.6,StepTime[1]=0.15,StepTime[2]=0.15,QuietTime=0'",
          { 1, 0, 1 },
          Joined(Joined({ "9:1,1", "6:F", "126:0,1", "0:5", "8:0,0,1" }, kQuietTimeFrames), EndOfRunFrames()) },
        { "Noise",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ecn --set EcnQuantity=0,SampleInterval=0.5,RunTime=10,QuietTime=0 --stop-after 3000",
          { 1, 4, 6 },
          Joined(Joined(Joined(SetUpFrames("0,6", 6), kQuietTimeFrames), { "8:0,0,0" }), EndOfRunFrames()) },
        // The sampling scheme runs without the set-up's decision: the codes as the document holds
        // them, all automatic.
        { "SamplingScheme",
          InstrumentOptions(kResistor),
          "run --port 1 --tech smpl --set Simulation=0",
          { 0, 0, 0 },
          Joined({ "9:1,1", "6:F", "0:5", "8:0,0,0" }, EndOfRunFrames()) },
        { "FourierAcv",
          InstrumentOptions(kResistor),
          "run --port 1 --tech ftacv --set InitE=0,FinalE=0.1,QuietTime=0 --stop-after 3000",
          { 1, 0, 1 },
          QuietRun("0,1", 6) },
        { "AcAmperometry",
          InstrumentOptions(kResistor),
          "run --port 1 --tech actb --set InitE=1,SampleInterval=0.1,RunTime=1,QuietTime=0",
          { 1, 0, 1 },
          QuietRun("0,1", 6) },
        { "Gitt",
          InstrumentOptions(kResistor),
          "run --port 1 --tech gitt --set QuietTime=0 --stop-after 3000",
          { 1, 0, 5 },
          Joined(Joined(SetUpFrames("0,5", 3), { "8:0,0,0", "9:1,1" }), EndOfRunFrames()) },
        // The open-circuit measurement's filters, then the range and temporary filters back.
        { "Pitt",
          InstrumentOptions(kResistor),
          "run --port 1 --tech pitt --set QuietTime=0 --stop-after 3000",
          { 1, 0, 1 },
          Joined(Joined(SetUpFrames("0,1", 6), { "6:3,0,3", "0:R", "8:T" }), EndOfRunFrames()) },
        // The second channel's range and selectors at the set-up.
        { "SurfaceInterrogation",
          InstrumentOptions(kProbe),
          "run --port 1 --tech sisecm --set 'StepE2[0]=0,StepTime2[0]=0.1,StepE2[1]=0,StepTime2[1]=0.1,QuietTime=0' "
          "--stop-after 5000",
          { 1, 6, 5 },
          Joined(Joined(SetUpFrames("0,5", 1), { "121:4", "122:0,1,0" }), EndOfRunFrames()) },
        // The probe's cell, the filters all off until the quiet time, then the run's codes with
        // the reference current; 0.02 s a pixel of 2 us conversions sums 10000 of them.
        { "SecmImage",
          InstrumentOptions(kProbe),
          "secm image --port 1 --set m_fXDist=40,m_fYDist=-30,m_fIncrDist=10,m_fIncrTime=0.02,m_fQuietTime=1,"
          "m_iPositioner=2,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8",
          { 1, 1, 6 },
          Joined(Joined(SetUpFrames("0,6", 9), { "0:R", "8:T", "121:0", "122:0,0,0", "6:0,0,0", "6:F" }),
                 EndOfRunFrames()),
          { { 76, 16, 4 }, { 76, 26, 10000 } } },
        { "ProbeApproachCurve",
          InstrumentOptions(kProbe),
          "secm approach --port 1 --set m_fEndRatio=50,m_fMaxIncr=5,m_fWithdraw=50,m_fIncrTime=0.01,m_fQuietTime=1,"
          "m_iSensIndex=8",
          { 1, 0, 0 },
          Joined(Joined(SetUpFrames("0,0", 9), { "6:F", "0:R", "8:T", "121:0", "122:0,0,0" }), EndOfRunFrames()) },
        { "ProbeScanCurve",
          InstrumentOptions(kProbe),
          "secm scan --port 1 --set m_fXDist=20,m_fIncrDist=1,m_fIncrTime=0.02,m_fQuietTime=0,m_iSensIndex=8",
          { 1, 1, 6 },
          Joined(Joined(SetUpFrames("0,6", 9), { "6:F", "0:R", "8:T", "121:0", "122:0,0,0" }), EndOfRunFrames()) },
        { "ConstantCurrentImage",
          InstrumentOptions(kProbe),
          "secm image --port 1 --set m_iProbeMode=2,m_fXDist=20,m_fYDist=20,m_fIncrDist=10,m_fIncrTime=0.02,"
          "m_fQuietTime=1,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8",
          { 1, 1, 6 },
          Joined(Joined(SetUpFrames("0,6", 9), { "0:R", "8:T", "6:F" }), EndOfRunFrames()),
          {},
          { 0, 6, 8, 9, 121, 122, 123, 126 },
          // As the scan curve below: the approach meets a conductor, and the run fails with no pixel.
          1 },
        { "ConstantCurrentScanCurve",
          InstrumentOptions(kProbe),
          "secm scan --port 1 --set m_iProbeMode=2,m_fXDist=20,m_fIncrDist=10,m_fIncrTime=0.02,m_fQuietTime=0,"
          "m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8",
          { 1, 1, 6 },
          Joined(Joined(SetUpFrames("0,6", 9), { "0:R", "8:T", "121:0", "122:0,0,0", "6:F" }), EndOfRunFrames()),
          {},
          { 0, 6, 8, 9, 121, 122, 123, 126 },
          // The probe finds a conductor where the settings assume an insulator and the scan ends
          // with no point.
          1 },
        { "ZProbeControl",
          InstrumentOptions(kProbe),
          "secm zccc --port 1 --set m_fCurrent=3e-9,m_fMaxIncr=0.1,m_fSampleInterval2=0.1,m_fRunTime=5,m_fQuietTime=0,"
          "m_iScanAxis=1",
          { 1, 0, 1 },
          Joined(Joined(SetUpFrames("0,1", 9), { "0:R", "8:T", "121:0", "122:0,0,0", "6:F" }), EndOfRunFrames()) },
        { "PatternedConditioning",
          InstrumentOptions("--stage stepper+piezo --stage-at 1000,1000,1000"),
          "secm spc --port 1 --pattern FOLDER/pattern.csv --set m_fXDist=4,m_fYDist=3,m_fIncrDist=1,m_fProbeE2=-0.5",
          { 1, 5, 6 },
          Joined(Joined(SetUpFrames("0,6", 6), { "0:R", "8:T", "121:0", "122:0,0,0", "6:F" }), EndOfRunFrames()) },
    };
    return cases;
}

std::string WithFolder(std::string text, const std::string& dir)
{
    for (std::size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER", at + dir.size()))
        text.replace(at, 6, dir);
    return text;
}

std::string FrameText(int code, const std::vector<int>& words)
{
    std::string s = std::to_string(code) + ":";
    for (std::size_t k = 0; k < words.size(); ++k)
        s += (k ? "," : "") + std::to_string(words[k]);
    return s;
}

// A row's frame with its names replaced by the run's values.
std::string ResolvedFrame(const std::string& frame,
                          const std::vector<int>& filters,
                          const std::vector<int>& range,
                          const std::vector<int>& temporary)
{
    const std::size_t colon = frame.find(':');
    const int code = std::stoi(frame.substr(0, colon));
    const std::string rest = frame.substr(colon + 1);
    if (rest == "F")
        return FrameText(code, filters);
    if (rest == "R")
        return FrameText(code, range);
    if (rest == "T")
        return FrameText(code, temporary);
    std::vector<int> words;
    std::istringstream in(rest);
    for (std::string w; std::getline(in, w, ',');)
        words.push_back(w == "F1" ? filters[0] : w == "FS" ? filters[1] : w == "F3" ? filters[2] : std::stoi(w));
    return FrameText(code, words);
}

void PrintTo(const FrameWordsCase& c, std::ostream* os)
{
    *os << c.name;
}

class EcctlFrameWordsSlow : public ::testing::TestWithParam<FrameWordsCase>
{ };

TEST_P(EcctlFrameWordsSlow, WordsComeFromTheRunsSettings)
{
    const FrameWordsCase& c = GetParam();
    ectest::TempHome home;
    {
        // Rows X 0..3, columns Y 0..2 of pulse levels for the patterned conditioning.
        std::ofstream f(home.Path() + "/pattern.csv");
        f << "X\\Y,0,1,2\n";
        for (int x = 0; x < 4; ++x)
            f << x << (x >= 2 ? ",1,1,0.5\n" : ",0,0,0.49\n");
    }
    VirtualInstrument vi(c.options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const auto run = ectest::RunEcctlApart("", WithFolder(c.args, home.Path()), err);
    EXPECT_EQ(run.status, c.status) << run.out << err;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));

    std::vector<std::string> sent;
    std::vector<int> range;
    std::vector<int> temporary;
    std::vector<nlohmann::json> frames = vi.Events("frame");
    for (const auto& f : frames) {
        const int code = f["code"].get<int>();
        if (!c.codes.count(code))
            continue;
        const auto words = f["words"].get<std::vector<int>>();
        if (code == 0 && range.empty())
            range = words;
        if (code == 8 && temporary.empty())
            temporary = words;
        sent.push_back(FrameText(code, words));
    }
    std::vector<std::string> expected;
    for (const std::string& frame : c.frames)
        expected.push_back(ResolvedFrame(frame, c.filters, range, temporary));
    EXPECT_EQ(sent, expected);

    for (const StartWord& w : c.start) {
        SCOPED_TRACE(FrameText(w.code, { w.index }));
        const auto start = ectest::FrameWords(vi, w.code);
        ASSERT_FALSE(start.empty());
        ASSERT_LT(w.index, static_cast<int>(start[0].size()));
        EXPECT_EQ(start[0][static_cast<std::size_t>(w.index)], w.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, EcctlFrameWordsSlow, ::testing::ValuesIn(FrameWordsCases()), [](const auto& info) {
    return std::string(info.param.name);
});

// A count that a frame carries in one 16-bit word, typed beyond it, is refused where it is typed
// (the dialog's bound, which ecctl run --set meets too) or, on the roads past the dialogs, before
// the run sends anything; at the bound the word carries it whole.
struct CountWordCase
{
    const char* what;
    /// The arguments of ecctl, FOLDER standing for the row's folder, which holds m.txt.
    std::string args;
    /// The macro m.txt, or "".
    std::string macro;
    int status;
    std::string error; ///< a line ecctl writes on stderr, or "" for none
    int code;          ///< the frames of this code looked at
    int frames;        ///< how many of them go out (-1: one or more)
    int index;         ///< the word that holds value in the last of them (the first when -1), or -1
    int value;
};

TEST(EcctlCountWordsSlow, CountsBeyondTheirWordAreRefused)
{
    const std::string interval = "SampleInterval=0.001,ScanRate=0.1,QuietTime=0";
    const CountWordCase cases[] = {
        { "the sampling scheme's 65536 points",
          "run --port 1 --tech smpl --set m_bSimulation=0,m_iSmplChannel=1,m_iSmplPoints=65536",
          "",
          2,
          "ecctl: Number of Points: Enter an integer between 16 and 65535.",
          99,
          0,
          -1,
          0 },
        { "the sampling scheme's 65535 points go out whole",
          "run --port 1 --tech smpl --set m_bSimulation=0,m_iSmplChannel=1,m_iSmplPoints=65535",
          "",
          0,
          "",
          99,
          1,
          7,
          65535 },
        { "70000 segments of a cyclic voltammogram",
          "run --port 1 --tech cv --set InitE=0,HighE=0.02,LowE=0,Segments=70000," + interval + " --stop-after 1500",
          "",
          2,
          "ecctl: Sweep Segments: Enter an integer between 1 and 65535.",
          13,
          0,
          -1,
          0 },
        { "65535 segments of a cyclic voltammogram go out whole",
          "run --port 1 --tech cv --set InitE=0,HighE=0.02,LowE=0,Segments=65535," + interval + " --stop-after 1500",
          "",
          0,
          "",
          13,
          1,
          24,
          65535 },
        { "70000 segments of chronopotentiometry",
          "run --port 1 --tech cp --set Current=1e-5,Current2=1e-5,HighE=0.5,LowE=-0.5,Segments=70000 "
          "--stop-after 1500",
          "",
          2,
          "ecctl: Number of Segments: Enter an integer between 1 and 65535.",
          28,
          0,
          -1,
          0 },
        { "70000 segments of the galvanostatic titration",
          "run --port 1 --tech gitt --set QuietTime=0,Segments=70000 --stop-after 1500",
          "",
          2,
          "ecctl: Number of Segments: Enter an integer between 1 and 65535.",
          18,
          0,
          -1,
          0 },
        { "70000 segments of the potentiostatic titration",
          "run --port 1 --tech pitt --set QuietTime=0,Segments=70000 --stop-after 1500",
          "",
          2,
          "ecctl: Number of Segments: Enter an integer between 1 and 65535.",
          15,
          0,
          -1,
          0 },
        { "65535 cycles of pulsed amperometric detection go out whole",
          "run --port 1 --tech ipad --set 'Cycles=65535,StepE[1]=0.6,StepTime[1]=0.15,StepTime[2]=0.15,QuietTime=0' "
          "--stop-after 1500",
          "",
          0,
          "",
          85,
          1,
          115 + 24,
          65535 },
        // 1000 periods a point at 1000 Hz, 256 times: 256000 would go out as 59392, while the
        // host divides the sums by 256000; 65 averages are the most the word counts.
        { "256 averages of a correlation point at 1000 Hz",
          "run --port 1 --tech imp --set 'HighFreq=1000,LowFreq=100,Amplitude=0.01,QuietTime=0,ImpMode=1,"
          "ImpCycles[4]=256' --stop-after 1500",
          "",
          1,
          "ecctl: the IMP run was stopped before its first point: no data file was written",
          53,
          -1,
          2,
          65000 },
        { "a data file's 65536 points of the sampling scheme, held to its field's 65535 as it opens",
          "macro FOLDER/m.txt --port 1 --doc FOLDER/smpl.bin",
          "run\n",
          0,
          "",
          99,
          1,
          7,
          65535 },
        { "a macro's 70000 segments, which the i-t dialog does not show",
          "macro FOLDER/m.txt --port 1",
          "tech:i-t\ncl:70000\nst:1\nqt:0\nrun\n",
          1,
          "ecctl: the run of line 5 failed: The number of segments or cycles cannot exceed 65535.",
          26,
          0,
          -1,
          0 },
        { "the multiplexer channel of a loop's 65th pass",
          "macro FOLDER/m.txt --port 1",
          "for:65\nmchn\nnext\n",
          1,
          "ecctl: the macro ended at line 2: Error in line 2: mchn Parameter range between 1.000000 and 64.000000.",
          109,
          64,
          0,
          0x4007 },
    };
    for (const CountWordCase& c : cases) {
        SCOPED_TRACE(c.what);
        ectest::TempHome home;
        if (!c.macro.empty())
            std::ofstream(home.Path() + "/m.txt") << c.macro;
        // A sampling-scheme file whose setup holds more points than the word carries.
        if (c.args.find("smpl.bin") != std::string::npos) {
            ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "smpl.bin", [](CExpData& d) {
                             d.m_iTechnique = 38;
                             d.m_strTechAbbr = "SMPL";
                             d.m_strTechName = "Sampling Scheme";
                             d.m_iPointCount = 16;
                             d.m_iWindowLast = 16;
                             d.m_iSegmentPoints = 65536;
                             d.m_fSampleInterval = 1e-6f;
                             d.m_fSampleInterval2 = 1e-6f;
                             d.m_iSourceExperiment = 1;
                         }).empty());
        }
        VirtualInstrument vi(InstrumentOptions(kResistor));
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        std::string err;
        const auto run = ectest::RunEcctlApart("", WithFolder(c.args, home.Path()), err);
        EXPECT_EQ(run.status, c.status) << run.out << err;
        if (!c.error.empty()) {
            EXPECT_NE(err.find(c.error + "\n"), std::string::npos) << err;
        }
        // A value refused where it is typed ends ecctl before it opens the port.
        if (c.status != 2) {
            ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        }
        const auto frames = ectest::FrameWords(vi, c.code);
        if (c.frames >= 0) {
            ASSERT_EQ(static_cast<int>(frames.size()), c.frames);
        } else {
            ASSERT_FALSE(frames.empty());
        }
        if (c.index >= 0) {
            const auto& words = c.frames >= 0 ? frames.back() : frames.front();
            ASSERT_LT(c.index, static_cast<int>(words.size()));
            EXPECT_EQ(words[static_cast<std::size_t>(c.index)], c.value);
        }
    }
}

} // namespace
