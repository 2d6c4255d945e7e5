// Every run that an acquisition method refuses in its set-up, through Run Experiment against the
// virtual instrument on a real pseudo-terminal: the box that says why, the run failed, its start
// command never sent, and the present data, title and saved state as they were, with no data
// file written (automatic save on). The retrieve record holds the header of the refused run
// alone, or the previous run's record where the run is refused before it records.
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "secm/ProbeRunFixture.h"
#include "secm/positionerstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace refusedruns {
namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

struct Refusal
{
    const char* what;
    int technique;
    std::vector<std::string> instrument; ///< options beside the stage
    std::function<void(CParamBlock&)> set;
    const char* box;             ///< the start of the last box's text
    std::vector<int> startCodes; ///< the frames that start the run, none of which may go out
    int dataLength = 0;          ///< the system data length of the run, when not the default
    bool beforeRecord = false;   ///< refused before the run's retrieve record is begun
};

// The scanning-probe techniques and the surface interrogation run on model 2220.
bool ProbeTechnique(int t)
{
    return t == tech::SECM || t == tech::PAC || t == tech::PSC || t == tech::SPC || t == tech::ZCCC
        || t == tech::SISECM;
}

// A window of two phases that sweep 0.5 V each.
void TwoSweeps(CParamBlock& s)
{
    s.m_fSegInitE[0] = s.m_fSegInitE[1] = 0;
    s.m_fSegFinalE[0] = s.m_fSegFinalE[1] = 0.5f;
    s.m_fSegScanRate[0] = s.m_fSegScanRate[1] = 0.1f;
}

// A staircase of 250 points from 0 to 0.5 V, for the data length of 240 points.
void TwoHundredFiftyPoints(CParamBlock& s)
{
    s.m_fInitE = 0;
    s.m_fFinalE = 0.5f;
    s.m_fIncrE = 0.002f;
    s.m_fFrequency = 25;
}

// Steps of the multi-potential and multi-current tables: the first two of them given.
void TwoSteps(CParamBlock& s, float first, float second, float time)
{
    std::fill(s.m_fStepE, s.m_fStepE + 6, 0.0f);
    std::fill(s.m_fStepTime, s.m_fStepTime + 6, 0.0f);
    std::fill(s.m_fSegInitE, s.m_fSegInitE + 6, 0.0f);
    std::fill(s.m_fSegFinalE, s.m_fSegFinalE + 6, 0.0f);
    s.m_fStepE[0] = first;
    s.m_fStepE[1] = second;
    s.m_fStepTime[0] = s.m_fStepTime[1] = time;
}

// A raster (or line) of 300 increments of 200 um along X: 60 mm, beyond the steppers' 50 mm.
void BeyondTheSteppers(CParamBlock& s)
{
    s.m_iPositioner = 1;
    s.m_fXDist = 60000;
    s.m_fYDist = 400;
    s.m_fIncrDist = 200;
}

// The closed-loop controller is asked for and does not answer; the piezo moves the probe.
void ClosedLoopPiezo(CParamBlock& s)
{
    g_bClosedLoopPositioner = 1;
    s.m_iPositioner = 1;
}

// A staircase of 250 points in a data length of 240: one curve, or a third of it.
const char* const kOver240 = "250 data points exceed the data length (240";
const char* const kOver80 = "250 data points exceed the data length (80";
const std::string kStepperLimit = "Stepper motor would exceed its position limit.";
const std::string kNoClosedLoop = "Close loop controller does not exist. Experiment terminates.";

class RefusedRunsSlow : public probetest::ProbeRun
{ };

TEST_F(RefusedRunsSlow, EachRefusalFailsTheRunAndLeavesThePresentData)
{
    const std::vector<std::string> resistor = { "--r", "100000" };
    const std::vector<std::string> noController = { "--probe", "conductor", "--fault", "no-controller" };
    const std::vector<std::string> probe = { "--probe", "conductor" };
    const Refusal cases[] = {
        // Surface interrogation: both phases checked before anything is sent.
        { "surface interrogation at 1 V/s on the slow port",
          tech::SISECM,
          resistor,
          [](CParamBlock& s) { TwoSweeps(s), s.m_fSegScanRate[1] = 1; },
          "Fast Com Port Speed is required for scan rate > 0.5V/s.",
          { 13, 16 } },
        { "surface interrogation over 13.2 V in the first phase",
          tech::SISECM,
          resistor,
          [](CParamBlock& s) { TwoSweeps(s), s.m_fSegInitE[0] = -6.6f, s.m_fSegFinalE[0] = 6.6f; },
          "High E - Low E should be less than 13.1 V.",
          { 13, 16, 10 } },
        { "surface interrogation over 13.2 V in the second phase",
          tech::SISECM,
          resistor,
          [](CParamBlock& s) { TwoSweeps(s), s.m_fSegInitE[1] = -6.6f, s.m_fSegFinalE[1] = 6.6f; },
          "High E - Low E should be less than 13.1 V.",
          { 13, 16, 10 } },
        // Points beyond the data length.
        { "staircase", tech::SCV, resistor, TwoHundredFiftyPoints, kOver240, { 20 }, 240 },
        { "differential pulse", tech::DPV, resistor, TwoHundredFiftyPoints, kOver240, { 19 }, 240 },
        { "square wave", tech::SWV, resistor, TwoHundredFiftyPoints, kOver80, { 22 }, 240 },
        { "a.c. voltammetry", tech::ACV, resistor, TwoHundredFiftyPoints, kOver80, { 24 }, 240 },
        { "FT a.c. voltammetry",
          tech::FTACV,
          resistor,
          [](CParamBlock& s) { s.m_fInitE = 0, s.m_fFinalE = 0.5f; },
          "32768 data points exceed the data length (240",
          { 21 },
          240 },
        { "FT a.c. voltammetry at 5 points a sine",
          tech::FTACV,
          resistor,
          [](CParamBlock& s) { s.m_fInitE = 0, s.m_fFinalE = 0.5f, s.m_fRunTime = 5; },
          "Data Points Per Sine must be 4, 8, 16, 32, 64, 128 or 256.",
          { 21 } },
        { "impedance in no mode",
          tech::IMP,
          resistor,
          [](CParamBlock& s) { s.m_iImpMode = -1; },
          "This technique cannot be run in this mode: it has no data acquisition.",
          { 56, 99 },
          0,
          true },
        // Impedance records larger than the buffers.
        { "multi-sine impedance",
          tech::IMP,
          resistor,
          [](CParamBlock& s) { s.m_iImpMode = 0, s.m_fHighFreq = 10000; },
          "Not enough memory for data.",
          { 56, 99 },
          1000 },
        { "single-frequency impedance from the lowest decade",
          tech::IMP,
          resistor,
          [](CParamBlock& s) { s.m_iImpMode = 1, s.m_iImpPoints[11] = 99, s.m_fHighFreq = 10000; },
          "Not enough memory for data.",
          { 99, 53, 59 },
          2000 },
        // Values the method cannot run.
        { "impedance against potential without a step",
          tech::IMPE,
          resistor,
          [](CParamBlock& s) { s.m_fInitE = 0, s.m_fFinalE = 0.5f, s.m_fIncrE = 0; },
          "Init E and Final E must differ, and Incr E must be above 0.",
          { 99, 53, 59 } },
        { "current steps of 0.5 A",
          tech::ISTEP,
          resistor,
          [](CParamBlock& s) { TwoSteps(s, 0.5f, 0, 10), s.m_fSampleInterval = 0.1f; },
          "Current can not exceed 0.25A without Amp Booster.",
          { 88 } },
        { "current steps that hold no sample",
          tech::ISTEP,
          resistor,
          [](CParamBlock& s) { TwoSteps(s, 1e-3f, 0, 0.05f), s.m_fSampleInterval = 0.1f; },
          "All steps are empty",
          { 88 } },
        { "potential steps that hold no sample",
          tech::STEP,
          resistor,
          [](CParamBlock& s) { TwoSteps(s, 0.5f, 0, 0); },
          "All steps are empty",
          { 82 } },
        { "potential steps 14 V apart",
          tech::STEP,
          resistor,
          [](CParamBlock& s) { TwoSteps(s, 7, -7, 0.1f); },
          "The difference between all potentials (Init E, Final E, and Step E)",
          { 82 } },
        { "sweep-step functions 14 V apart",
          tech::SSF,
          resistor,
          [](CParamBlock& s) { s.m_fStepE[0] = 7, s.m_fSegFinalE[0] = -7; },
          "The difference between all potentials (Init E, Final E, and Step E)",
          { 81 } },
        { "pulsed detection 14 V apart",
          tech::IPAD,
          resistor,
          [](CParamBlock& s) { s.m_fStepE[3] = 7, s.m_fStepE[4] = -7; },
          "The difference between all potentials (Init E, Final E, and Step E)",
          { 85 } },
        // Scanning-probe runs: the positioners and the probe modes.
        { "image beyond the steppers", tech::SECM, probe, BeyondTheSteppers, kStepperLimit.c_str(), { 76 } },
        { "image without time to transfer its pixels",
          tech::SECM,
          probe,
          [](CParamBlock& s) { s.m_fXDist = s.m_fYDist = 20, s.m_fIncrDist = 10, s.m_fIncrTime = 0.0002f; },
          "No time for data transfer. Please select fast Com Port speed.",
          { 76 } },
        { "image whose steppers give no position",
          tech::SECM,
          { "--probe", "conductor", "--fault", "pos65535" },
          BeyondTheSteppers,
          positioner::kNoPositionText,
          { 76 } },
        { "constant-current image beyond the steppers",
          tech::SECM,
          probe,
          [](CParamBlock& s) { BeyondTheSteppers(s), s.m_iSecmMode = 2, s.m_fCathodicCurrent = 1e-9f; },
          kStepperLimit.c_str(),
          { 76, 75, 89 } },
        { "impedance image at 999 Hz",
          tech::SECM,
          probe,
          [](CParamBlock& s) {
              s.m_iSecmMode = 3, s.m_fFrequency = 999, s.m_fXDist = s.m_fYDist = 20, s.m_fIncrDist = 10;
          },
          "Frequency must be above 999.1 Hz in this probe mode.",
          { 99 } },
        { "constant-impedance image beyond the steppers",
          tech::SECM,
          probe,
          [](CParamBlock& s) { BeyondTheSteppers(s), s.m_iSecmMode = 4, s.m_fFrequency = 10000; },
          kStepperLimit.c_str(),
          { 99, 89 } },
        { "scan curve beyond the steppers", tech::PSC, probe, BeyondTheSteppers, kStepperLimit.c_str(), { 76 } },
        { "constant-current scan curve along Z",
          tech::PSC,
          probe,
          [](CParamBlock& s) { s.m_iSecmMode = 2, s.m_iScanDirection = 2, s.m_fXDist = 6, s.m_fIncrDist = 1; },
          "No constant current probe scan mode for Z axis.",
          { 76, 75, 89 } },
        { "impedance scan curve at 999 Hz",
          tech::PSC,
          probe,
          [](CParamBlock& s) { s.m_iSecmMode = 3, s.m_fFrequency = 999, s.m_fXDist = 20, s.m_fIncrDist = 10; },
          "Frequency must be above 1000.0 Hz in this probe mode.",
          { 99 } },
        { "constant-impedance scan curve along Z",
          tech::PSC,
          probe,
          [](CParamBlock& s) { s.m_iSecmMode = 4, s.m_iScanDirection = 2, s.m_fXDist = 6, s.m_fIncrDist = 1; },
          "No constant impedance probe scan mode for Z axis.",
          { 99, 89 } },
        { "approach curve without its closed loop",
          tech::PAC,
          noController,
          ClosedLoopPiezo,
          kNoClosedLoop.c_str(),
          { 75 } },
        { "patterning beyond the steppers", tech::SPC, probe, BeyondTheSteppers, kStepperLimit.c_str(), { 80 } },
        { "Z-probe control without its closed loop",
          tech::ZCCC,
          noController,
          ClosedLoopPiezo,
          kNoClosedLoop.c_str(),
          { 89 } },
    };

    const int dataLength = g_nSystemDataLength;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        auto& vi = Start(c.instrument);
        auto doc = ProbeTechnique(c.technique) ? MakeDoc(c.technique) : std::make_unique<CEcDoc>();
        if (!ProbeTechnique(c.technique))
            engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        c.set(doc->m_setup);
        // The present data: saved data of 3 points on display.
        for (int i = 0; i < 3; ++i) {
            doc->m_pRawX[i] = 10.0f + i;
            doc->m_pRawY[i] = 20.0f + i;
        }
        doc->m_data.m_iPointCount = 3;
        doc->m_strTitle = "old.bin";
        doc->m_iDataSaved = 1;
        g_iAutoSave = 1;
        g_iSaveRetrieve = 1;
        std::ofstream(retrieve::RecordPath(), std::ios::binary) << "previous run";
        const auto filesBefore = runtest::SavedDataFiles();
        if (c.dataLength)
            g_nSystemDataLength = c.dataLength;

        // A run that is not refused is stopped, so that the case fails rather than runs on.
        engine::RunCommandTimes times;
        times.stopAfterMs = 20000;
        engine::RunDocumentHeadless(*doc, times);
        g_nSystemDataLength = dataLength;
        g_iAutoSave = 0;
        g_iSaveRetrieve = 0;

        const std::string box = m_ui.Boxes().empty() ? std::string() : m_ui.Boxes().back().text;
        EXPECT_EQ(box.rfind(c.box, 0), 0u) << box;
        EXPECT_EQ(doc->m_iRunFailed, 1);
        EXPECT_EQ(doc->m_iRunning, 0);
        EXPECT_EQ(doc->m_strTitle, "old.bin");
        EXPECT_EQ(doc->m_iDataSaved, 1);
        EXPECT_EQ(doc->m_data.m_iPointCount, 3);
        EXPECT_EQ(doc->m_pRawX[1], 11.0f);
        EXPECT_EQ(doc->m_pRawY[2], 22.0f);
        EXPECT_EQ(runtest::SavedDataFiles(), filesBefore);
        const std::string record = FileText(retrieve::RecordPath());
        if (c.beforeRecord) {
            EXPECT_EQ(record, "previous run");
        } else {
            EXPECT_EQ(record.size(), 169u * 4);
            std::int32_t words[8] = {};
            std::memcpy(words, record.data(), std::min(sizeof words, record.size()));
            EXPECT_EQ(words[0], 105);
            EXPECT_EQ(words[7], c.technique);
        }
        CRunEngine marker;
        runtest::SendMarker(marker, vi);
        for (int code : ectest::FrameCodes(vi))
            for (int start : c.startCodes)
                EXPECT_NE(code, start);
        positioner::ResetPositionerState();
    }
}

} // namespace
} // namespace refusedruns
