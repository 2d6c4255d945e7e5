// The remaining time a run shows at the top of the view, for every technique, as the document runs
// it against the virtual instrument on a real pseudo-terminal: the first text is the run's
// expected duration (less what passes before the first reading waits) and the texts count down (a
// run slower than its estimate goes below zero); the techniques that show no remaining time show none. A run that ends is
// heard once (an overflow adds its one beep).
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

/// The run's remaining-time line.
constexpr const char* kRemainingRunLine = R"(^(-?\d+\.\d)s remaining     $)";

struct RemainingCase
{
    const char* what;
    int technique;
    std::vector<std::string> instrument;
    std::function<void(CParamBlock&)> set;
    /// The expected duration (s) that the first text shows; below 0: the run shows none.
    double duration;
    /// What may pass before the first reading waits and the first text is drawn (s).
    double before = 0.2;
    /// Stop pressed this long after the run began (ms); 0: the run goes to its end.
    int stopAfterMs = 0;
    /// The line that counts down, its seconds in the first group: the run's remaining time, or a
    /// technique's own countdown.
    const char* line = kRemainingRunLine;
    /// A box the run shows as it ends (its first words), or none.
    const char* box = nullptr;
};

class RemainingTimeSlow
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<RemainingCase>
{ };

// The seconds of each countdown text of the line's shape drawn, in order; "x" stands for a text
// of another shape that says what time remains.
std::vector<std::string> RemainingSecondsShown(const std::vector<std::string>& texts, const char* line)
{
    const std::regex shape(line);
    const std::regex time("remaining|Remaining Time");
    std::vector<std::string> found;
    for (const std::string& t : texts) {
        if (!std::regex_search(t, time))
            continue;
        std::smatch m;
        found.push_back(std::regex_match(t, m, shape) ? m[1].str() : "x");
    }
    return found;
}

} // namespace

TEST_P(RemainingTimeSlow, CountsDownFromTheExpectedDuration)
{
    const RemainingCase& c = GetParam();
    VirtualInstrument vi(c.instrument);
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_fQuietTime = 0;
    c.set(s);
    if (c.stopAfterMs > 0)
        plat::ScheduleAction(c.stopAfterMs, [] { g_iStopRun = 1; });
    runtest::NullDC dc;
    doc->RunExperiment(dc);
    plat::ClearScheduledActions();
    if (c.box) {
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes().front().text.rfind(c.box, 0), 0u) << m_ui.Boxes().front().text;
    } else {
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        // The run's end is heard once, and an overflow once however often it recurs.
        const bool overflow = std::any_of(dc.m_texts.begin(), dc.m_texts.end(), [](const std::string& t) {
            return t.find("Overflow!") != std::string::npos;
        });
        EXPECT_EQ(m_ui.Beeps().size(), overflow ? 2u : 1u);
    }

    const std::vector<std::string> shown = RemainingSecondsShown(dc.m_texts, c.line);
    if (c.duration < 0) {
        EXPECT_TRUE(shown.empty()) << shown.front();
        return;
    }
    ASSERT_FALSE(shown.empty());
    std::vector<double> seconds;
    for (const std::string& t : shown) {
        ASSERT_NE(t, "x");
        seconds.push_back(std::stod(t));
    }
    EXPECT_LE(seconds.front(), c.duration + 0.05);
    EXPECT_GE(seconds.front(), c.duration - c.before - 0.05);
    for (std::size_t k = 1; k < seconds.size(); ++k)
        EXPECT_LE(seconds[k], seconds[k - 1]) << k;
}


namespace {

// The step tables of the pulse, step and titration techniques: potentials and times in order.
void StepTable(CParamBlock& s, std::initializer_list<float> e, std::initializer_list<float> t)
{
    std::fill(std::begin(s.m_fStepE), std::end(s.m_fStepE), 0.0f);
    std::fill(std::begin(s.m_fStepTime), std::end(s.m_fStepTime), 0.0f);
    std::fill(std::begin(s.m_fSegInitE), std::end(s.m_fSegInitE), 0.0f);
    std::fill(std::begin(s.m_fSegFinalE), std::end(s.m_fSegFinalE), 0.0f);
    std::copy(e.begin(), e.end(), s.m_fStepE);
    std::copy(t.begin(), t.end(), s.m_fStepTime);
}

void PotentialWindow(CParamBlock& s, float initE, float finalE, float incrE)
{
    s.m_fInitE = initE;
    s.m_fFinalE = finalE;
    s.m_fIncrE = incrE;
}

const std::vector<std::string> kRemainingRedox = { "--cell", "redox", "--speed", "10" };
const std::vector<std::string> kRemainingResistor = { "--r", "1000000", "--speed", "10" };

const RemainingCase kRemainingCases[] = {
    // Sweeps: (High - Low) / v per further segment, plus the first from Init E.
    { "cyclic_voltammetry", 0, kRemainingRedox, [](CParamBlock& s) {
          s.m_fInitE = s.m_fLowE = 0;
          s.m_fHighE = 0.1f;
          s.m_fScanRate = 0.1f;
          s.m_fSegments = 2;
      }, 2.0 },
    { "linear_sweep", 1, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.001f);
          s.m_fScanRate = 0.1f;
      }, 1.0 },
    // Staircase: ten steps of the step period.
    { "staircase", 2, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.01f);
          s.m_fPulsePeriod = 0.1f;
          s.m_fSegments = 1;
      }, 1.0 },
    { "tafel", 3, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.02f, 0.001f);
          s.m_fScanRate = 0.01f;
          s.m_fSegments = 1;
          s.m_fHoldTime = 0;
      }, 2.0 },
    // Potential steps: the pulse width a step.
    { "chronoamperometry", 4, kRemainingResistor, [](CParamBlock& s) {
          s.m_fInitE = s.m_fLowE = 0;
          s.m_fHighE = 0.5f;
          s.m_fPulseWidth = 0.25f;
          s.m_fSampleInterval = 0.001f;
          s.m_fSegments = 2;
      }, 0.5 },
    { "chronocoulometry", 5, kRemainingResistor, [](CParamBlock& s) {
          s.m_fInitE = s.m_fLowE = 0;
          s.m_fFinalE = s.m_fHighE = 0.5f;
          s.m_fPulseWidth = 0.25f;
          s.m_fSampleInterval = 0.001f;
          s.m_fSegments = 2;
      }, 0.5 },
    // Pulse voltammetries: ten pulse periods; square wave: ten periods of the frequency.
    { "differential_pulse", 6, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.01f);
          s.m_fPulsePeriod = 0.2f;
      }, 2.0 },
    { "normal_pulse", 7, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.01f);
          s.m_fPulsePeriod = 0.2f;
      }, 2.0 },
    { "square_wave", 8, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.01f);
          s.m_fFrequency = 10;
      }, 1.0 },
    // A.C. voltammetries: ten steps of the sample period (at least a period and 0.1 s).
    { "ac_voltammetry", 9, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0.2f, 0.1f, 0.01f);
          s.m_fAmplitude = 0.025f;
          s.m_fFrequency = 100;
          s.m_fPulsePeriod = 0.2f;
      }, 2.0 },
    { "second_harmonic_ac", 10, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0.2f, 0.1f, 0.01f);
          s.m_fAmplitude = 0.025f;
          s.m_fFrequency = 100;
          s.m_fPulsePeriod = 0.05f;
      }, 1.1 },
    // The time-base techniques: their Run Time.
    { "amperometric_i_t", 11, kRemainingResistor, [](CParamBlock& s) {
          s.m_fInitE = 0.5f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fRunTime = 2;
      }, 2.0 },
    { "bulk_electrolysis", 12, kRemainingResistor, [](CParamBlock& s) {
          s.m_fInitE = 0.5f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fRunTime = 10;
      }, -1, 0, 1500 },
    { "hydrodynamic_modulation", 13, kRemainingResistor, [](CParamBlock& s) {
          PotentialWindow(s, 0.1f, 0.14f, 0.02f);
          s.m_fRdeRate = 2500;
          s.m_fAmplitude = 100;
          s.m_fFrequency = 5;
          s.m_fSegments = s.m_fSegments2 = 1;
      }, -1 },
    // Impedance: the plan's estimate of 12 points in the 100 Hz - 1 kHz decade.
    { "impedance", 14, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_iImpMode = 1;
          s.m_fHighFreq = 1000;
          s.m_fLowFreq = 100;
          s.m_fAmplitude = 0.01f;
      }, 27.8, 1.0 },
    // The other measurement modes in the same decade: the multi-sine's (a - 1) x 5.12 + 6.7 with
    // one average, the galvanostatic mode's 12 points x 9.333333, the ascending sweep counted as
    // the descending one.
    { "impedance_multi_sine", 14, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_iImpMode = 0;
          s.m_fHighFreq = 1000;
          s.m_fLowFreq = 100;
          s.m_fAmplitude = 0.01f;
      }, 6.7, 1.0 },
    { "impedance_galvanostatic", 14, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_iImpMode = 2;
          s.m_fHighFreq = 1000;
          s.m_fLowFreq = 100;
          s.m_fAmplitude = 0.01f;
      }, 112.0, 1.0 },
    { "impedance_ascending", 14, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_iImpMode = 1;
          s.m_fHighFreq = 1000;
          s.m_fLowFreq = 100;
          s.m_fAmplitude = 0.01f;
          s.m_iImpPoints[11] = 99;
      }, 27.8, 1.0 },
    // Chronopotentiometry shows it with its time priority only: 0.2 s cathodic and 0.2 s anodic.
    // Without it the segments end at the potential limits (a transition on the redox couple).
    { "chronopotentiometry", 15, { "--cell", "redox", "--conc-r", "0.1", "--speed", "5" }, [](CParamBlock& s) {
          s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-6f;
          s.m_fHighE = 0.5f;
          s.m_fLowE = -0.1f;
          s.m_fSampleInterval = 0.01f;
          s.m_fSegments = 2;
          s.m_fInitPN = 1;
          StepTable(s, {}, { 100, 100, 0, 0 });
      }, -1 },
    { "chronopotentiometry_time_priority", 15, { "--r", "1000", "--speed", "5" }, [](CParamBlock& s) {
          s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-4f;
          s.m_fHighE = 0.5f;
          s.m_fLowE = -0.5f;
          s.m_fSampleInterval = 0.01f;
          s.m_fSegments = 2;
          s.m_iPriority = 1;
          StepTable(s, {}, { 0.2f, 0.2f, 0, 0 });
      }, 0.4 },
    { "potentiometric_stripping", 16, { "--cell", "rc", "--rs", "100", "--r", "1e9", "--c", "1e-2", "--speed", "5" },
      [](CParamBlock& s) {
          s.m_fDepositionE = -1.0f;
          s.m_fFinalE = 0;
          s.m_fDepositionTime = 2;
          s.m_fCathodicCurrent = 1e-3f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.02f;
      }, -1 },
    { "impedance_time", 17, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_fFrequency = 1000;
          s.m_fAmplitude = 0.005f;
          s.m_iAutoSens = 1;
          s.m_fRunTime = 3;
          s.m_fSampleInterval = 1;
      }, 3.0, 1.0 },
    // Pulse amperometries: the steps of a cycle times the cycles.
    { "differential_pulse_amperometry", 18, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0, 0.5f, 0.2f }, { 0, 0.1f, 0.1f });
          s.m_fSegments = 10;
      }, 2.0 },
    { "triple_pulse_amperometry", 19, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0, 0.5f, 0.2f }, { 0, 0.1f, 0.1f });
          PotentialWindow(s, 0, 0, 0);
          s.m_fSegments = 10;
      }, 2.0 },
    { "double_differential_pulse_amperometry", 20, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0, 0.4f, 0.1f, 0, -0.2f, -0.5f }, { 0.02f, 0.05f, 0.05f, 0, 0.05f, 0.05f });
          s.m_fSegments = 10;
      }, 2.2 },
    // A current ramp: the current span at its rate.
    { "current_ramp", 21, { "--r", "1000", "--speed", "5" }, [](CParamBlock& s) {
          s.m_fCathodicCurrent = 0;
          s.m_fAnodicCurrent = 1e-3f;
          s.m_fScanRate = 4e-4f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fHighE = 2;
          s.m_fLowE = -2;
      }, 2.5 },
    { "differential_normal_pulse", 22, kRemainingResistor, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.1f, 0.01f);
          s.m_fAmplitude = 0.05f;
          s.m_fPulseWidth = s.m_fPulseWidth2 = 0.05f;
          s.m_fSampleWidth = 0.02f;
          s.m_fPulsePeriod = 0.12f;
      }, 1.2 },
    { "open_circuit_potential", 26, { "--cell", "ocp", "--ocp", "0.2468", "--speed", "10" }, [](CParamBlock& s) {
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fRunTime = 2;
      }, 2.0 },
    // Sweep-step functions: the step times and the sweeps at their rates.
    { "sweep_step_functions", 27, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0.2f }, { 0.5f });
          s.m_fSegInitE[0] = 0;
          s.m_fSegFinalE[0] = 0.1f;
          std::fill(std::begin(s.m_fSegScanRate), std::end(s.m_fSegScanRate), 0.1f);
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.001f;
          s.m_fRunTime = 0.01f;
      }, 1.5 },
    { "impedance_potential", 28, { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" }, [](CParamBlock& s) {
          s.m_fFrequency = 1000;
          s.m_fAmplitude = 0.005f;
          s.m_iAutoSens = 1;
          PotentialWindow(s, 0.1f, 0, 0.1f);
      }, -1 },
    // Multi-potential steps: the readings of two 0.1 s steps at 0.01 s.
    { "multi_potential_steps", 29, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0.5f, 0 }, { 0.1f, 0.1f });
          s.m_fSegments = s.m_fSegments2 = 1;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.01f;
      }, 0.2 },
    { "microbalance", 30, kRemainingRedox, [](CParamBlock& s) { PotentialWindow(s, 0, 0.5f, 0.001f); }, -1 },
    // Chronopotentiometry with sonication has no acquisition method of its own either.
    { "sonication", 36, kRemainingRedox, [](CParamBlock& s) { PotentialWindow(s, 0, 0.5f, 0.001f); }, -1 },
    // Special steps are not built: nothing waits for a reading, nothing shows.
    { "special_steps", 31, kRemainingResistor, [](CParamBlock& s) {
          StepTable(s, { 0.5f, 0 }, { 0.1f, 0.1f });
          s.m_fSegments = s.m_fSegments2 = 1;
      }, -1, 0, 0, kRemainingRunLine, "This technique cannot be run" },
    // Current steps: the readings of the steps at the sample interval.
    { "current_steps", 32, { "--r", "1000", "--speed", "20" }, [](CParamBlock& s) {
          StepTable(s, { 1e-3f, -2e-6f }, { 1, 1 });
          s.m_fSampleInterval = 0.1f;
          s.m_fSegments2 = 1;
          s.m_fHighE = 2;
          s.m_fLowE = -2;
      }, 2.0 },
    { "integrated_pulsed_detection", 33, { "--r", "1000000", "--speed", "5" }, [](CParamBlock& s) {
          StepTable(s, { 0, 0.6f, 0, 0, 0.8f, -0.2f }, { 0.05f, 0.15f, 0.15f, 0.05f, 0.05f, 0.05f });
          s.m_fSegments2 = 4;
      }, 2.0 },
    // The wave generator counts its cycles' time down in its own line, from cycles / frequency.
    { "square_wave_generator", 35, { "--speed", "10" }, [](CParamBlock& s) {
          PotentialWindow(s, 0.1f, -0.1f, 0.001f);
          s.m_fFrequency = 10;
          s.m_fSegments2 = 10;
      }, 1.0, 0.2, 0, R"(^(-?\d+\.\d) sec remaining {11}$)" },
    // Surface interrogation shows no remaining time; its delay between the phases counts down
    // in a line of its own.
    { "surface_interrogation_delay", 39, { "--r", "10", "--speed", "10" }, [](CParamBlock& s) {
          s.m_fSegInitE[0] = 0;
          s.m_fSegFinalE[0] = 0.2f;
          s.m_fSegScanRate[0] = 0.1f;
          s.m_fSampleInterval2 = 0.001f;
          s.m_fSegments = 2;
          s.m_iScanDirection = 0;
          s.m_fSegInitE[1] = 0.3f;
          s.m_fSegFinalE[1] = 0.1f;
          s.m_fSegScanRate[1] = 0.1f;
          s.m_fStepTime[0] = s.m_fStepTime[1] = 0.001f;
          s.m_fPulseWidth2 = 0.05f;
          s.m_fImpCycles[7] = 2;
          s.m_iDataChannel = 1;
          s.m_fRunTime = 0;
          s.m_iSensitivity = s.m_iSensitivity2 = 0;
          s.m_fSensitivity = s.m_fSensitivity2 = 0.1f;
          s.m_fDelayTime = 1;
      }, 1.0, 0.2, 0, R"(^Delay Time = 1\.0s   Remaining Time = (-?\d+\.\d)s {8}$)" },
    { "noise", 37, { "--cell", "ocp", "--ocp", "0.2468", "--speed", "5" }, [](CParamBlock& s) {
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fRunTime = 2;
      }, 2.0, 0.5 },
    { "sampling_scheme", 38, {}, [](CParamBlock& s) {
          s.m_fSampleInterval2 = 1e-5f;
          s.m_fFrequency = 5000;
          s.m_fAmplitude = 0.1f;
          s.m_iSegmentPoints = 64;
          s.m_iDataChannel = 1;
      }, -1, 0, 0, kRemainingRunLine, "m_iNN=" },
    { "displacement_transducer", 40, { "--core-speed", "50", "--speed", "10" }, [](CParamBlock& s) {
          s.m_fPulsePeriod = 0.1f;
          s.m_fRunTime = 2;
      }, 2.0 },
    // Fourier-transform A.C.: 8192 samples, 64 a period of 50 Hz.
    { "fourier_transform_ac", 41, kRemainingRedox, [](CParamBlock& s) {
          PotentialWindow(s, 0, 0.4f, 0.001f);
          s.m_fAmplitude = 0.05f;
          s.m_fFrequency = 50;
          s.m_fRunTime = 64;
          s.m_fTotalPoints = 8192;
          s.m_fSegments = s.m_fSegments2 = 1;
      }, 2.56 },
    { "ac_amperometry", 44, kRemainingResistor, [](CParamBlock& s) {
          s.m_fInitE = 0.5f;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
          s.m_fRunTime = 2;
          s.m_fFrequency = 100;
      }, 2.0 },
    { "galvanostatic_titration", 45, { "--r", "1000", "--speed", "2" }, [](CParamBlock& s) {
          s.m_fCathodicCurrent = s.m_fAnodicCurrent = 1e-4f;
          s.m_fHighE = 0.5f;
          s.m_fLowE = -0.5f;
          StepTable(s, {}, { 0.4f, 0.4f, 0.6f, 0.6f });
          s.m_fInitPN = 1;
          s.m_fSegments = 2;
          s.m_fSampleInterval = s.m_fSampleInterval2 = 0.2f;
      }, -1 },
    // Potentiostatic titration from 0.15 V, the grid point above the open circuit, down to 0 V:
    // three increments of pulse and rest.
    { "potentiostatic_titration", 46, { "--cell", "ocp", "--ocp", "0.1234", "--speed", "50" }, [](CParamBlock& s) {
          s.m_fHighE = 1;
          s.m_fLowE = 0;
          s.m_fIncrE = 0.05f;
          StepTable(s, {}, { 10, 10 });
          s.m_fInitPN = 0;
          s.m_fSegments = 1;
          s.m_fSampleInterval = 1;
      }, 60.0 },
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Techniques,
                         RemainingTimeSlow,
                         ::testing::ValuesIn(kRemainingCases),
                         [](const auto& info) { return std::string(info.param.what); });
