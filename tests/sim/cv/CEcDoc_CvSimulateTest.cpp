// Sim > CV Simulate on a document: the request, the run inside the view's paint and the present
// data it leaves ("Sim Unsaved", the simulation flag, peak shape and segments), a window too
// narrow keeping the data, Stop and Reverse through the document's run commands, the commands
// that make no request, and values out of their fields' bounds: a damaged simulation file on
// every road that reads one, the document's own values before a simulation and a fit.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/DialogDriver.h"
#include "platform/DiscardingDC.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "sim/cv/CSimDlg.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class CvSimulate : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, tech::CV, 0, 0);
        // A + e = B at 1 mM, 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps.
        doc->m_strMechanism = "A + e = B\r\n";
        CSimSettings& sim = doc->m_simSetup;
        sim.m_speciesCount = 2;
        sim.m_equationCount = 1;
        sim.m_speciesLetters[1] = u'A';
        sim.m_speciesLetters[2] = u'B';
        const char16_t text[] = u"A+e=B";
        std::copy(text, text + 5, sim.m_equationText[0]);
        sim.m_k[1] = 10.0f;
        sim.m_conc[1] = 0.001f;
        sim.m_capacitance = 0.0f;
        sim.m_dimensionlessCurrent = 1;
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0.5f;
        s.m_fHighE = 0.5f;
        s.m_fLowE = -0.5f;
        s.m_fInitPN = 0.0f;
        s.m_fSegments = s.m_fSegments2 = 2.0f;
        s.m_fScanRate = 0.1f;
        s.m_fSampleInterval = 0.001f;
        ui.Reset();
    }
    void TearDown() override
    {
        plat::ClearScheduledActions();
        ClearRunControlFlags();
        doc.reset();
        UiTest::TearDown();
    }

    // CV Simulate, then the paint a view makes of the pending simulation.
    int Simulate()
    {
        doc->OnCvSimulate();
        const int requested = doc->m_iCvSimPending;
        if (requested) {
            doc->m_iCvSimStarted = 1;
            doc->RunCvSimulation(dc);
        }
        return requested;
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
    plat::DiscardingDC dc{ 640, 480 };
};

TEST_F(CvSimulate, TheVoltammogramBecomesThePresentData)
{
    ASSERT_EQ(Simulate(), 1);
    EXPECT_TRUE(Texts().empty());
    // The simulation's end is heard once.
    EXPECT_EQ(ui.Beeps(), std::vector<plat::BeepKind>{ plat::BeepKind::Default });
    EXPECT_EQ(doc->m_iCvSimPending, 0);
    EXPECT_EQ(doc->m_iRunning, 0);
    EXPECT_EQ(g_iRunning, 0);
    EXPECT_EQ(doc->m_strTitle, "Sim Unsaved");
    EXPECT_EQ(doc->m_iDataSaved, 0);
    const CParamBlock& d = doc->m_data;
    EXPECT_EQ(d.m_iPointCount, 2000);
    EXPECT_EQ(d.m_iSourceSimulation, 1);
    EXPECT_EQ(d.m_iSourceExperiment, 0);
    EXPECT_EQ(d.m_iSourceFit, 0);
    EXPECT_EQ(d.m_iPeakShape, 1);
    EXPECT_FLOAT_EQ(d.m_fIncrE, 0.001f);
    EXPECT_EQ(d.m_fSegments, 2.0f);
    EXPECT_EQ(doc->m_iSegmentSelect, 1);
    EXPECT_EQ(d.m_iSegmentFrom, 1);
    EXPECT_EQ(d.m_iSegmentTo, 2);
    EXPECT_EQ(d.m_iWindowLast, 2000);
    EXPECT_EQ(doc->m_iPlotLayout, 0);
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 0.499f);
    const float peak = *std::max_element(doc->m_pRawY, doc->m_pRawY + 1000);
    EXPECT_NEAR(peak, 0.4463f, 0.005f * 0.4463f);
    // Beyond the points the arrays hold nothing.
    EXPECT_EQ(doc->m_pRawX[2000], 0.0f);
    EXPECT_EQ(doc->m_pRawY[2000], 0.0f);

    // A surface couple leaves Gaussian peaks.
    doc->m_simSetup.m_system = 1;
    doc->m_simSetup.m_k[1] = 1e6f;
    doc->m_simSetup.m_conc[1] = 1e-10f;
    ASSERT_EQ(Simulate(), 1);
    EXPECT_EQ(doc->m_data.m_iPeakShape, 0);
}

TEST_F(CvSimulate, ANarrowWindowKeepsThePresentData)
{
    ASSERT_EQ(Simulate(), 1);
    const int points = doc->m_data.m_iPointCount;
    const float first = doc->m_pRawY[10];
    doc->m_strTitle = "kept.bin";
    doc->m_setup.m_fLowE = 0.491f;
    ASSERT_EQ(Simulate(), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "High E and Low E should be at least 0.010V apart.");
    EXPECT_EQ(doc->m_strTitle, "kept.bin");
    EXPECT_EQ(doc->m_data.m_iPointCount, points);
    EXPECT_EQ(doc->m_pRawY[10], first);
    EXPECT_EQ(doc->m_iRunning, 0);
    EXPECT_EQ(doc->m_iCvSimPending, 0);

    // 10 mV runs.
    ui.Reset();
    doc->m_setup.m_fLowE = 0.49f;
    ASSERT_EQ(Simulate(), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(doc->m_strTitle, "Sim Unsaved");
}

// A rate constant far beyond diffusion simulates the reversible curve; a current beyond a float
// (10 M on 3e38 cm2, in amperes) ends the run with its box and leaves the present data as it was.
TEST_F(CvSimulate, ACurrentThatIsNoFiniteNumberKeepsThePresentData)
{
    doc->m_simSetup.m_k[1] = 1e30f;
    ASSERT_EQ(Simulate(), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(doc->m_strTitle, "Sim Unsaved");
    ASSERT_EQ(doc->m_data.m_iPointCount, 2000);
    EXPECT_TRUE(std::all_of(doc->m_pRawY, doc->m_pRawY + 2000, [](float i) { return std::isfinite(i); }));
    EXPECT_NEAR(*std::max_element(doc->m_pRawY, doc->m_pRawY + 1000), 0.4463f, 0.005f * 0.4463f);

    const float first = doc->m_pRawY[10];
    doc->m_strTitle = "kept.bin";
    doc->m_simSetup.m_dimensionlessCurrent = 0;
    doc->m_simSetup.m_conc[1] = 10.0f;
    doc->m_setup.m_fElectrodeArea = 3e38f;
    ui.Reset();
    ASSERT_EQ(Simulate(), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("The simulated current is not a finite number at E = ", 0), 0u) << Texts()[0];
    EXPECT_EQ(doc->m_strTitle, "kept.bin");
    EXPECT_EQ(doc->m_data.m_iPointCount, 2000);
    EXPECT_EQ(doc->m_pRawY[10], first);
    EXPECT_EQ(doc->m_iRunning, 0);
    EXPECT_EQ(doc->m_iCvSimPending, 0);
}

TEST_F(CvSimulate, StopAndReverseReachTheRunningSimulation)
{
    // A millisecond per step: the first segment takes a second.
    doc->m_fSimDelay = 1000.0f;
    plat::ScheduleAction(200, [this] { doc->OnStopRun(); });
    ASSERT_EQ(Simulate(), 1);
    EXPECT_EQ(doc->m_strTitle, "Sim Unsaved");
    EXPECT_GT(doc->m_data.m_iPointCount, 10);
    EXPECT_LT(doc->m_data.m_iPointCount, 1000);
    EXPECT_EQ(doc->m_data.m_fSegments, 1.0f);
    EXPECT_EQ(doc->m_data.m_iSegmentTo, 1);
    EXPECT_EQ(doc->m_setup.m_iOption59, 0);

    plat::ScheduleAction(100, [this] { doc->OnReverseScan(); });
    ASSERT_EQ(Simulate(), 1);
    EXPECT_EQ(doc->m_setup.m_iOption59, 1);
    EXPECT_LT(doc->m_data.m_iPointCount, 1000);
}

// Saved and opened again, a simulation gives back every point as it was shown: the file rebuilds
// the potentials by the programme and the step the simulation used, one step away from Init E.
TEST_F(CvSimulate, SavedAndOpenedTheSimulationKeepsItsPoints)
{
    struct Case
    {
        const char* what;
        int technique;
        float initPN;
        float sampleInterval;
        bool reverse;
    };
    const Case cases[] = {
        { "cyclic, falling first", tech::CV, 0.0f, 0.001f, false },
        { "cyclic, a 5 mV interval", tech::CV, 0.0f, 0.005f, false },
        { "linear sweep, rising first", tech::LSV, 1.0f, 0.002f, false },
        { "linear sweep reversed during the run", tech::LSV, 0.0f, 0.001f, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0.1f;
        s.m_fHighE = 0.5f;
        s.m_fLowE = -0.5f;
        s.m_fFinalE = -0.5f;
        s.m_fInitPN = c.initPN;
        s.m_fSegments = s.m_fSegments2 = 2.0f;
        s.m_fScanRate = 0.1f;
        s.m_fSampleInterval = c.sampleInterval;
        // Each step of the sweep checks Stop through one pump: the 200th pump of the running
        // simulation reverses it after its 200th point.
        int pumps = 0;
        if (c.reverse) {
            plat::SetPumpHook([&] {
                if (doc->m_iRunning && ++pumps == 200)
                    doc->OnReverseScan();
            });
        }
        const int requested = Simulate();
        plat::SetPumpHook({});
        ASSERT_EQ(requested, 1);
        EXPECT_EQ(doc->m_setup.m_iOption59, c.reverse ? 1 : 0);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_GT(n, 100);
        const float step = c.initPN == 0.0f ? -std::max(c.sampleInterval, 0.001f) : c.sampleInterval;
        EXPECT_FLOAT_EQ(doc->m_pRawX[0], 0.1f + step);

        const std::string path = home.Path() + "/sim.bin";
        doc->m_iSaveMode = 1;
        doc->m_strAutoSavePath = path;
        ASSERT_EQ(doc->SaveDataFile(), 1);
        CEcDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path));
        ASSERT_EQ(opened.m_data.m_iPointCount, n);
        for (const auto& [shown, read] : { std::pair{ doc->m_pRawX, opened.m_pRawX },
                                           std::pair{ doc->m_pRawY, opened.m_pRawY },
                                           std::pair{ doc->m_pDispX, opened.m_pDispX },
                                           std::pair{ doc->m_pDispY, opened.m_pDispY } }) {
            const auto differs = std::mismatch(shown, shown + n, read);
            EXPECT_EQ(differs.first, shown + n) << "point " << differs.first - shown << ": " << *differs.first
                                                << " shown, " << *differs.second << " read";
        }
    }
}

TEST_F(CvSimulate, CommandsThatMakeNoRequest)
{
    // Impedance data: nothing at all.
    engine::SetDocumentTechnique(*doc, tech::IMP, 0, 0);
    doc->m_fCvFitError = 5.0f;
    EXPECT_EQ(Simulate(), 0);
    EXPECT_EQ(doc->m_fCvFitError, 1e38f);
    EXPECT_TRUE(Texts().empty());

    // No concentration: the equilibrium cannot be solved, the start concentrations stand in.
    engine::SetDocumentTechnique(*doc, tech::CV, 0, 0);
    doc->m_simSetup.m_conc[1] = 0.0f;
    doc->m_simSetup.m_eqConc[1] = 7.0f;
    EXPECT_EQ(Simulate(), 0);
    EXPECT_EQ(doc->m_simSetup.m_eqConc[1], 0.0f);

    // A mechanism the parser refuses shows its box.
    doc->m_strMechanism = "A = B\r\n";
    ui.Reset();
    EXPECT_EQ(Simulate(), 0);
    EXPECT_EQ(Texts().size(), 1u);

    // While the document runs or an editor mode is on the command is ignored whole: the fit
    // result stays.
    doc->m_strMechanism = "A + e = B\r\n";
    doc->m_simSetup.m_conc[1] = 0.001f;
    for (int* flag : { &doc->m_iRunning, &g_iEditorMode }) {
        *flag = 1;
        doc->m_fCvFitError = 5.0f;
        EXPECT_EQ(Simulate(), 0);
        EXPECT_EQ(doc->m_fCvFitError, 5.0f);
        *flag = 0;
    }
    EXPECT_EQ(Simulate(), 1);
}

// A simulation file whose value its field's dialog refuses: the Digital Simulation dialog's Read
// names the field in its box and keeps the document's settings (CV Simulate then runs on them),
// and ecctl sim cv and sim doc refuse it in one line with exit 2, writing nothing.
TEST_F(CvSimulate, ADamagedSimulationFileIsRefusedOnEveryRoad)
{
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Damage
    {
        std::size_t at; ///< the field's offset in the file
        float value;
        const char* box;
    };
    const Damage damages[] = {
        { 30, kNan, "Init E (V) in bad.sim is nan.\nEnter a number between -10 and 10." },
        { 30, kInf, "Init E (V) in bad.sim is inf.\nEnter a number between -10 and 10." },
        { 30, 1e30f, "Init E (V) in bad.sim is 1e+30.\nEnter a number between -10 and 10." },
        { 34, -kInf, "High E (V) in bad.sim is -inf.\nEnter a number between -10 and 10." },
        { 38, kNan, "Low E (V) in bad.sim is nan.\nEnter a number between -10 and 10." },
        { 42, kNan, "Sweep Segments in bad.sim is nan.\nEnter an integer between 1 and 1000000." },
        { 42, 0.0f, "Sweep Segments in bad.sim is 0.\nEnter an integer between 1 and 1000000." },
        { 42, -1.0f, "Sweep Segments in bad.sim is -1.\nEnter an integer between 1 and 1000000." },
        { 42, 1e30f, "Sweep Segments in bad.sim is 1e+30.\nEnter an integer between 1 and 1000000." },
        { 46, kNan, "Initial Scan Polarity in bad.sim is nan.\nEnter an integer between 0 and 1." },
        { 50, 0.0f, "Scan Rate (V/s) in bad.sim is 0.\nEnter a number between 1e-006 and 1e+007." },
        { 50, -1.0f, "Scan Rate (V/s) in bad.sim is -1.\nEnter a number between 1e-006 and 1e+007." },
        { 50, kNan, "Scan Rate (V/s) in bad.sim is nan.\nEnter a number between 1e-006 and 1e+007." },
        { 62, kInf, "Sample Interval (V) in bad.sim is inf.\nEnter a number between 0.0001 and 0.064." },
        { 14, kNan, "Temperature (Deg C) in bad.sim is nan.\nEnter a number between -273 and 1000." },
        { 14, -1e30f, "Temperature (Deg C) in bad.sim is -1e+30.\nEnter a number between -273 and 1000." },
        { 18, kInf, "Electrode Area (cm2) in bad.sim is inf.\nEnter a number." },
        { 26, kNan, "Capacitance (uF) in bad.sim is nan.\nEnter a number." },
        { 78, kNan, "ko or kf of equation 1 in bad.sim is nan.\nEnter a number." },
        { 82, kInf, "Eo or kb of equation 1 in bad.sim is inf.\nEnter a number." },
        { 86, -1.0f, "alpha of equation 1 in bad.sim is -1.\nEnter a number between 0 and 1." },
        { 242, 1e30f, "Conc/M of species 1 in bad.sim is 1e+30.\nEnter a number between 0 and 10." },
        { 254, kNan, "D/(cm2/s) of species 2 in bad.sim is nan.\nEnter a number between 0 and 0.001." },
    };

    // The document's settings saved as a simulation file.
    const std::string good = home.Path() + "/good.sim";
    {
        CSimDlg settings;
        doc->FillSimulationDialog(settings);
        settings.TakeMechanismText(settings.m_mechanism);
        ASSERT_EQ(settings.WriteSimFile(good), 1);
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(good, bytes));
    const std::string bad = home.Path() + "/bad.sim";
    const std::string out = home.Path() + "/s.bin";
    // Read in the dialog, then OK.
    ui.OnDialog([](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        EXPECT_TRUE(driver.Run("click Read; ok")) << driver.Error();
        return driver.Ended() ? driver.Result() : plat::kIdCancel;
    });
    for (const Damage& c : damages) {
        SCOPED_TRACE(c.box);
        std::vector<std::uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + c.at, &c.value, sizeof c.value);
        ASSERT_TRUE(plat::WriteFileAtomic(bad, damaged.data(), damaged.size()));

        ui.Reset();
        ectest::AnswerFiles(ui, { bad });
        doc->EditSimulationParameters(dc);
        ASSERT_EQ(Texts(), std::vector<std::string>{ c.box });
        EXPECT_EQ(ui.Boxes()[0].caption, "Edit Error");
        EXPECT_EQ(doc->m_setup.m_fInitE, 0.5f);
        EXPECT_EQ(doc->m_setup.m_fScanRate, 0.1f);
        EXPECT_EQ(doc->m_simSetup.m_k[1], 10.0f);
        ui.Reset();
        ASSERT_EQ(Simulate(), 1);
        EXPECT_EQ(doc->m_data.m_iPointCount, 2000);

        std::string line = std::string("ecctl: ") + c.box + "\n";
        std::replace(line.begin(), line.end() - 1, '\n', ' ');
        for (const std::string& args :
             { "sim cv '" + bad + "'", "sim doc --tech cv --mech '" + bad + "' --out '" + out + "'" }) {
            SCOPED_TRACE(args);
            std::string err;
            const ectest::CommandResult run = ectest::RunEcctlApart("", args, err);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(err, line);
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Values a data file brought to the document are held to their dialogs' bounds before a
// simulation or a fit; the CV dialog's own sample intervals outside Exp Param's still simulate.
TEST_F(CvSimulate, TheDocumentsValuesAreHeldBeforeASimulationAndAFit)
{
    ASSERT_EQ(Simulate(), 1);
    doc->m_strTitle = "kept.bin";
    doc->m_setup.m_fScanRate = 0.0f;
    ui.Reset();
    EXPECT_EQ(Simulate(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Scan Rate (V/s) is 0.\nEnter a number between 1e-006 and 1e+007." });
    EXPECT_EQ(doc->m_strTitle, "kept.bin");
    // A request made before the value changed runs nothing either.
    doc->m_setup.m_fScanRate = 0.1f;
    doc->OnCvSimulate();
    ASSERT_EQ(doc->m_iCvSimPending, 1);
    doc->m_setup.m_fScanRate = std::numeric_limits<float>::quiet_NaN();
    doc->m_iCvSimStarted = 1;
    doc->RunCvSimulation(dc);
    EXPECT_EQ(doc->m_iCvSimPending, 0);
    EXPECT_EQ(doc->m_strTitle, "kept.bin");

    doc->m_setup.m_fScanRate = 0.1f;
    for (const float interval : { 0.0001f, 0.064f }) {
        doc->m_setup.m_fSampleInterval = interval;
        ui.Reset();
        EXPECT_EQ(Simulate(), 1) << interval;
        EXPECT_TRUE(Texts().empty());
    }

    doc->m_simSetup.m_temperature = std::numeric_limits<float>::infinity();
    ui.Reset();
    doc->RunCvFitting(dc);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Temperature (Deg C) is inf.\nEnter a number between -273 and 1000." });
    EXPECT_EQ(g_iCvFitBusy, 0);
    EXPECT_EQ(doc->m_iCvFitResult, 0);
}

} // namespace
