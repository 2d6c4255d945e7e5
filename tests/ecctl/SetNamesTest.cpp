// Every name that --set takes, set to a value other than its default: a run against the virtual
// instrument saves each value that reaches the parameters the run reads, as they are or as the
// normalisation replaced them (and said so), and a value that the run would not take is refused
// before anything is started (exit 2, one line naming it and why).
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Reach {
    File,      ///< in the block of the run's data file
    SecondRun, ///< the same, in a second run
    Kept,      ///< taken, outside what a data file keeps
    Refused,   ///< exit 2 with one line
};

struct SetCase
{
    const char* name; ///< an array by its element [1]
    const char* value;
    const char* field; ///< the data block's field that holds it, "m_fStepE[1]" for an element
    Reach reach;
    const char* used = nullptr; ///< the value the normalisation replaces it by, saying so; why refused
};

const SetCase kSetCases[] = {
    // Electrode 2 and the second current off, as a CV runs: on, they are refused (below).
    { "m_bE2On", "0", "m_iE2On", Reach::File },
    { "m_bI2On", "0", "m_iI2On", Reach::File },
    { "m_bE2Scan", "0", "m_iE2Scan", Reach::File },
    { "m_bE2DiffScan", "0", "m_iE2DScan", Reach::File },
    { "m_bSwapElectrodes", "1", "m_iSwap", Reach::File, "0" },
    { "m_bAuxRecording", "1", "m_iAux", Reach::File },
    { "m_bAutoSens", "1", "m_iAutoSens", Reach::File, "0" },
    { "m_bOpenCircuit", "1", "m_iOption60", Reach::File },
    { "m_bOpenCircuit2", "1", "m_iOption61", Reach::File },
    { "m_bFullCycle", "1", "m_iFullCycle", Reach::File },
    { "m_bFinalEOn", "1", "m_iFinalEOn", Reach::File },
    { "m_bProbePulse", "1", "m_iProbeEOn", Reach::File },
    { "m_aiSmplGain[1]", "1", "m_iSensitivity4", Reach::File },
    { "m_iEcnQuantity", "1", "m_iEcnMode", Reach::File },
    { "m_iImpMode", "1", "m_iImpMode", Reach::File },
    { "m_iBiasCurrent", "1", "m_iBias", Reach::File },
    { "m_iSmplPoints", "2048", "m_iSegmentPoints", Reach::File },
    { "m_iSmplChannel", "1", "m_iDataChannel", Reach::File },
    { "m_iStopMode", "1", "m_iEndCurrentMode", Reach::File },
    { "m_iScanAxis", "1", "m_iScanDirection", Reach::File },
    { "m_iPositioner", "1", "m_iPositioner", Reach::File },
    { "m_iSwitchPriority", "1", "m_iPriority", Reach::File },
    { "m_iLongAxis", "1", "m_iLongMove", Reach::File },
    { "m_iProbeMode", "1", "m_iSecmMode", Reach::File },
    { "m_iProbeOption", "1", "m_iHeader63", Reach::File },
    { "m_aiImpPoints[1]", "2", "m_iImpPoints[1]", Reach::File },
    { "m_fInitE", "0.1", "m_fInitE", Reach::File },
    { "m_fDiffE", "0.05", "m_fE2Delta", Reach::File },
    { "m_fFinalE", "0.3", "m_fFinalE", Reach::File },
    { "m_fHighE", "0.4", "m_fHighE", Reach::File },
    { "m_fLowE", "0.05", "m_fLowE", Reach::File },
    { "m_fScanRate", "1", "m_fScanRate", Reach::File },
    { "m_fIncrE", "0.002", "m_fIncrE", Reach::File },
    { "m_fInitPolarity", "1", "m_fInitPN", Reach::File },
    { "m_fSegments", "3", "m_fSegments", Reach::File },
    { "m_fCycles", "3", "m_fSegments2", Reach::File },
    { "m_fSampleInterval", "0.002", "m_fSampleInterval", Reach::File },
    { "m_fSens", "1e-05", "m_fSensitivity", Reach::File },
    { "m_fSens2", "0.0001", "m_fSensitivity2", Reach::File },
    { "m_fQuietTime", "0", "m_fQuietTime", Reach::File },
    { "m_fPulseWidth", "0.1", "m_fPulseWidth", Reach::File },
    { "m_fPulseWidth2", "0.1", "m_fPulseWidth2", Reach::File },
    { "m_fAmplitude", "0.05", "m_fAmplitude", Reach::File },
    { "m_fSampleWidth", "0.02", "m_fSampleWidth", Reach::File },
    { "m_fRunTime", "100", "m_fRunTime", Reach::File },
    { "m_fPeriod", "0.5", "m_fPulsePeriod", Reach::File },
    { "m_fFrequency", "50", "m_fFrequency", Reach::File },
    { "m_fPhase", "10", "m_fPhase", Reach::File },
    { "m_fEndRatio", "0.5", "m_fEndCurrentRatio", Reach::File },
    { "m_fPreE", "0.2", "m_fPreElectrolysisE", Reach::File },
    { "m_fHoldTime", "1", "m_fHoldTime", Reach::File },
    { "m_fLowFreq", "2", "m_fLowFreq", Reach::File },
    { "m_fHighFreq", "20000", "m_fHighFreq", Reach::File },
    { "m_fImpCarried1", "20", "m_fParam39", Reach::File },
    { "m_fImpCarried2", "2", "m_fMeasTime", Reach::File },
    { "m_afImpCycles[1]", "3", "m_fImpCycles[1]", Reach::File },
    { "m_fDepE", "0.2", "m_fDepositionE", Reach::File },
    { "m_fDepTime", "1", "m_fDepositionTime", Reach::File },
    { "m_fRotationRate", "100", "m_fRdeRate", Reach::File },
    { "m_fCurrent", "1e-06", "m_fCathodicCurrent", Reach::File },
    { "m_fCurrent2", "2e-06", "m_fAnodicCurrent", Reach::File },
    { "m_fImpedance", "1000", "m_fParam64", Reach::File },
    { "m_fProbeE", "0.1", "m_fProbeE", Reach::File },
    { "m_fProbeE2", "0.2", "m_fProbeEOn", Reach::File },
    { "m_fSubstrateE", "0.1", "m_fSubstrateE", Reach::File },
    { "m_fSubstrateE2", "0.2", "m_fSubstrateE2", Reach::File },
    { "m_fProbePulseE", "0.1", "m_fProbePulseE", Reach::File },
    { "m_fProbePulseE2", "0.2", "m_fProbePulseE2", Reach::File },
    { "m_fProbePulseTime", "0.1", "m_fProbePulseT", Reach::File },
    { "m_fProbePulseTime2", "0.2", "m_fProbePulseT2", Reach::File },
    { "m_fProbeDelay", "1", "m_fDelayTime", Reach::File },
    { "m_fIncrDist", "1", "m_fIncrDist", Reach::File },
    { "m_fIncrTime", "0.1", "m_fIncrTime", Reach::File },
    { "m_fXDist", "10", "m_fXDist", Reach::File },
    { "m_fYDist", "10", "m_fYDist", Reach::File },
    { "m_fMaxIncr", "0.2", "m_fMaxIncr", Reach::File },
    { "m_fWithdraw", "20", "m_fWithdrawDist", Reach::File },
    { "m_fCurrentLow", "1e-09", "m_fEndCurrentLevel", Reach::File },
    { "m_fCurrentHigh", "0.001", "m_fCurrentMax", Reach::File },
    { "m_fTolerance", "3", "m_fTotalPoints", Reach::File },
    { "m_afStepE[1]", "0.3", "m_fStepE[1]", Reach::File },
    { "m_afStepTime[1]", "50", "m_fStepTime[1]", Reach::File },
    { "m_afStepE2[1]", "0.3", "m_fSegInitE[1]", Reach::File },
    { "m_afStepTime2[1]", "0.4", "m_fSegFinalE[1]", Reach::File },
    { "m_afSweepRate[1]", "0.5", "m_fSegScanRate[1]", Reach::File },
    // In a second run: the open-circuit centre, which moves the sweep's potentials by the
    // potential measured first, and the ranges by their indexes, apart from the ranges by value.
    { "m_bOcpCenter", "1", "m_iInitEMode", Reach::SecondRun },
    { "m_iSensIndex", "3", "m_iSensitivity", Reach::SecondRun },
    { "m_iSensIndex2", "2", "m_iSensitivity2", Reach::SecondRun },
    // Kept by the document or the process (or in the block, but not in data files; or rewritten by
    // the run with the channels it recorded): the value read back from the document is checked
    // when the run is made ready.
    { "m_bAuxCurrentControl", "1", "", Reach::Kept },
    { "m_iRevScanSpeed", "1", "", Reach::Kept },
    { "m_bDummyCell", "1", "", Reach::Kept },
    { "m_bSimulation", "0", "", Reach::Kept },
    { "m_iApproachSpeed", "1", "", Reach::Kept },
    { "m_iCarriedDocWord", "1", "", Reach::Kept },
    { "m_aiImpSensScale[1]", "2", "", Reach::Kept },
    { "m_fXTilt", "0.5", "", Reach::Kept },
    { "m_fYTilt", "0.5", "", Reach::Kept },
    { "m_bExtTrigger", "1", "", Reach::Kept },
    { "m_bReturnToOrigin", "1", "", Reach::Kept },
    { "m_iItScales", "2", "", Reach::Kept },
    // Values of the record alone: the technique (--tech chooses it), the model, the dialog's
    // variant, the carried settings word and the pattern flag; the second interval, which a CV
    // takes from the first.
    { "m_bCarriedSetting", "1", "", Reach::Refused, "the document does not keep it" },
    { "m_bCreatePattern", "1", "", Reach::Refused, "the document does not keep it" },
    { "m_bSecondElectrode", "1", "", Reach::Refused, "the document does not keep it" },
    { "m_fSampleInterval2", "0.002", "", Reach::Refused, "the document does not keep it" },
    { "m_iModel", "2201", "", Reach::Refused, "the document does not keep it" },
    { "m_iTechnique", "1", "", Reach::Refused, "--tech chooses the technique" },
    // A CV run records one channel.
    { "m_bE2On", "1", "", Reach::Refused, "CV runs switch electrode 2 off and record one channel" },
    { "m_bE2Scan", "1", "", Reach::Refused, "CV runs switch electrode 2 off and record one channel" },
    { "m_bE2DiffScan", "1", "", Reach::Refused, "CV runs switch electrode 2 off and record one channel" },
    { "m_bI2On", "1", "", Reach::Refused, "CV runs record no second current" },
};

// The block field of a case in the JSON of ecctl open, an array by its element.
nlohmann::json FieldOf(const nlohmann::json& block, const std::string& field)
{
    const std::size_t bracket = field.find('[');
    if (bracket == std::string::npos)
        return block.value(field, nlohmann::json());
    const nlohmann::json list = block.value(field.substr(0, bracket), nlohmann::json());
    const std::size_t k = std::stoul(field.substr(bracket + 1));
    return list.is_array() && k < list.size() ? list[k] : nlohmann::json();
}

TEST(EcctlSetNamesSlow, EveryNameReachesTheRunOrIsRefused)
{
    ectest::TempHome home;
    // The table holds every member of the parameter record, the names --set takes.
    const nlohmann::json record = ectest::Parse(ectest::RunEcctl("params --tech cv"))["record"];
    ASSERT_TRUE(record.is_object());
    std::set<std::string> listed;
    for (const SetCase& c : kSetCases)
        listed.insert(std::string(c.name).substr(0, std::string(c.name).find('[')));
    std::set<std::string> members;
    for (const auto& [name, value] : record.items())
        members.insert(name);
    EXPECT_EQ(listed, members);

    // Each alone, on a port with no instrument: taken, the run gets as far as the port (exit 1);
    // refused, nothing starts.
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        std::string err;
        const std::string set = std::string(c.name) + "=" + c.value;
        const auto run = ectest::RunEcctlApart(
            "ECSTUDIO_COM1=" + home.Path() + "/no-port", "run --port 1 --tech cv --set " + set, err);
        if (c.reach == Reach::Refused) {
            EXPECT_EQ(run.status, 2) << run.out << err;
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_EQ(err,
                      "ecctl: --set " + std::string(c.name) + ": the run does not take this value (" + c.used + ")\n");
        } else {
            EXPECT_EQ(run.status, 1) << run.out << err;
            const std::string reason = ectest::Parse(run).value("reason", "");
            EXPECT_NE(reason, "") << run.out;
            EXPECT_EQ(err, "ecctl: COM1: " + reason + "\n");
        }
    }

    // Together in two runs: each value in the saved block, or the value the normalisation used
    // instead, which an "Adjusted" message names.
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    for (const Reach reach : { Reach::File, Reach::SecondRun }) {
        // A sweep the run accepts beside the values of the second run.
        std::string sets = reach == Reach::SecondRun ? "m_fHighE=0.4,m_fScanRate=1,m_fQuietTime=0" : "";
        for (const SetCase& c : kSetCases)
            if (c.reach == reach)
                sets += (sets.empty() ? "" : ",") + std::string(c.name) + "=" + c.value;
        const std::string out = home.Path() + "/set.bin";
        const auto run = ectest::RunEcctl("run --port 1 --tech cv --set " + sets + " --out " + out);
        ASSERT_EQ(run.status, 0) << run.out;
        const nlohmann::json result = ectest::Parse(run);
        const nlohmann::json block = ectest::Parse(ectest::RunEcctl("open " + out))["m_data"];
        ASSERT_TRUE(block.is_object());
        for (const SetCase& c : kSetCases) {
            if (c.reach != reach)
                continue;
            SCOPED_TRACE(c.name);
            const double expected = std::stod(c.used ? c.used : c.value);
            const nlohmann::json saved = FieldOf(block, c.field);
            ASSERT_TRUE(saved.is_number()) << c.field;
            EXPECT_NEAR(saved.get<double>(), expected, 1e-6 * std::max(1.0, std::fabs(expected))) << c.field;
            const auto adjusted =
                std::count_if(result["messages"].begin(), result["messages"].end(), [&](const auto& m) {
                    return m.value("name", "") == c.name && m.value("caption", "") == "Adjusted";
                });
            EXPECT_EQ(adjusted, c.used ? 1 : 0) << run.out;
        }
    }
}

// The electrode-2 options and the second current by technique: the runs that read them take
// them, every other run refuses them set on (0 is what it does anyway); the displacement
// transducer samples at its period and refuses a sample interval.
TEST(EcctlSetNames, TakenByTheTechniquesThatUseThem)
{
    ectest::TempHome home;
    const std::string pattern = home.Path() + "/pattern.csv";
    std::ofstream(pattern) << "X\\Y,0,1\n0,0,1\n1,1,0\n";
    const std::string spc = "secm spc --model 2220 --pattern " + pattern;
    struct TechniqueCase
    {
        std::string command;
        const char* set;
        const char* refused; ///< the reason, nullptr when taken
    };
    const TechniqueCase cases[] = {
        { "run --tech cv --second", "m_bE2On=1", "CV runs switch electrode 2 off and record one channel" },
        { "run --tech cv --second", "m_bE2On=0", nullptr },
        { "run --tech i-t --second", "m_bE2On=1", "i-t runs switch electrode 2 off and record one channel" },
        { "run --tech i-t --second", "m_bI2On=1", "i-t runs record no second current" },
        { "run --tech dpa", "m_bE2On=1", nullptr },
        { "run --tech tpa --second", "m_bE2Scan=1", nullptr },
        { "run --tech dpa --second", "m_bE2DiffScan=1", "DPA runs switch electrode 2 off and record one channel" },
        { "secm approach", "m_bI2On=1", nullptr },
        { "secm approach", "m_bE2On=1", "PAC runs switch electrode 2 off and record one channel" },
        { spc, "m_bE2On=1", nullptr },
        { spc, "m_bI2On=1", "SPC runs record no second current" },
        { "secm zccc", "m_bE2On=1", "ZCCC runs switch electrode 2 off and record one channel" },
        { "run --tech 40", "m_fSampleInterval=0.1", "LVDT samples at its Period" },
        { "run --tech 40", "m_fPeriod=0.1", nullptr },
    };
    for (const TechniqueCase& c : cases) {
        SCOPED_TRACE(c.command + " " + c.set);
        std::string err;
        const auto run = ectest::RunEcctlApart("ECSTUDIO_COM1=" + home.Path() + "/no-port",
                                               c.command + " --port 1 --set " + c.set,
                                               err);
        if (c.refused) {
            EXPECT_EQ(run.status, 2) << run.out;
            const std::string name = std::string(c.set).substr(0, std::string(c.set).find('='));
            EXPECT_EQ(err, "ecctl: --set " + name + ": the run does not take this value (" + c.refused + ")\n");
        } else {
            // Taken: the run gets as far as the port.
            EXPECT_EQ(run.status, 1) << run.out << err;
            EXPECT_EQ(err.find("--set"), std::string::npos) << err;
        }
    }
}

// A current range set by its value or by its list index: the one set alone gives the other; a
// value below every range, an index of none, and the two set to different ranges are refused.
TEST(EcctlSetNames, SensitivityByValueOrIndex)
{
    ectest::TempHome home;
    struct RangeCase
    {
        const char* set;
        const char* channel; ///< "" for the first, "2" for the second
        float sens;
        int index;
        const char* refused;
    };
    const RangeCase cases[] = {
        { "SensIndex=3", "", 1e-4f, 3, nullptr },
        { "Sens=1e-5", "", 1e-5f, 4, nullptr },
        { "Sens=3e-6", "", 3e-6f, 4, nullptr }, // the range that holds it, as the dialog then says
        { "Sens=1e-5,SensIndex=4", "", 1e-5f, 4, nullptr },
        { "Sens2=1e-8", "2", 1e-8f, 7, nullptr },
        { "Sens=1e-14", "", 0, 0, "ecctl: m_fSens=1e-14 is below the smallest current range (1e-12 A/V)\n" },
        { "Sens=-1", "", 0, 0, "ecctl: m_fSens=-1 is below the smallest current range (1e-12 A/V)\n" },
        { "SensIndex=12", "", 0, 0, "ecctl: m_iSensIndex=12 names no current range\n" },
        { "SensIndex2=-1", "2", 0, 0, "ecctl: m_iSensIndex2=-1 names no current range\n" },
        { "Sens=1e-5,SensIndex=5", "", 0, 0, "ecctl: m_fSens and m_iSensIndex name different current ranges\n" },
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.set);
        std::string err;
        const auto run = ectest::RunEcctlApart("", std::string("params --tech cv --set ") + c.set, err);
        if (c.refused) {
            EXPECT_EQ(run.status, 2) << run.out;
            EXPECT_EQ(err, c.refused);
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.out << err;
        const nlohmann::json record = ectest::Parse(run)["record"];
        EXPECT_FLOAT_EQ(record[std::string("m_fSens") + c.channel].get<float>(), c.sens);
        EXPECT_EQ(record[std::string("m_iSensIndex") + c.channel], c.index);
    }
}

// A value of more digits than the parameter dialog shows reaches the run whole, as typed: the
// scan rate whose filter rule lies just below a decade and the float after it decide apart.
TEST(EcctlSetNames, LongValueIsTypedWhole)
{
    ectest::TempHome home;
    const struct
    {
        const char* rate;
        int potentialFilter;
    } cases[] = { { "0.00010023051436292008", 8 }, { "0.00010023052163887769", 7 }, { "0.000100231", 7 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto run = ectest::RunEcctl(std::string("gain --tech cv --set m_fScanRate=") + c.rate);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(ectest::Parse(run)["potentialFilter"]["index"], c.potentialFilter);
    }
}

} // namespace
