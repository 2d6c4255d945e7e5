// The parameter section: each technique's lines with their conditions on model, scan rate and
// values, the sweep-step and surface-interrogation blocks, and the iR lines every technique ends
// with.
#include "doc/CParamBlock.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::HasLine;

std::vector<std::string> ParamLines(CListData& list)
{
    list.m_bToDialog = 1;
    list.m_strDialogText.clear();
    list.WriteParamSection();
    return ectest::Lines(list.m_strDialogText);
}

struct LineCase
{
    const char* what;
    int technique;
    std::function<void(CListData&)> set;
    const char* line; ///< the line looked for
    bool present;
};

TEST(ListParams, ConditionsOnModelRateAndValues)
{
    const LineCase cases[] = {
        { "CV at 0.01 V/s with auto sensitivity",
          0,
          [](CListData& l) {
              l.m_fScanRate = 0.01f;
              l.m_bAutoSens = 1;
          },
          "Auto Sens",
          false },
        { "CV at 0.02 V/s with auto sensitivity",
          0,
          [](CListData& l) {
              l.m_fScanRate = 0.02f;
              l.m_bAutoSens = 1;
          },
          "Auto Sens",
          true },
        { "staircase of one segment", 2, [](CListData& l) { l.m_fSegments = 1.0f; }, "Segment = 1", false },
        { "staircase of two segments", 2, [](CListData& l) { l.m_fSegments = 2.0f; }, "Segment = 2", true },
        { "DPV model 2150", 6, [](CListData& l) { l.m_iModel = 2150; }, "Sample Width (sec) = 0.1", false },
        { "DPV model 2099", 6, [](CListData& l) { l.m_iModel = 2099; }, "Sample Width (sec) = 0.1", true },
        { "DPV model 2200", 6, [](CListData& l) { l.m_iModel = 2200; }, "Sample Width (sec) = 0.1", true },
        { "PSA model 1960", 16, [](CListData& l) { l.m_iModel = 1960; }, "Current (A) = 0", true },
        { "PSA model 1999", 16, [](CListData& l) { l.m_iModel = 1999; }, "Current (A) = 0", false },
        { "PSA model 1799", 16, [](CListData& l) { l.m_iModel = 1799; }, "Current (A) = 0", false },
        { "PSA model 1700", 16, [](CListData& l) { l.m_iModel = 1700; }, "Current (A) = 0", true },
        { "impedance model 1800", 14, [](CListData& l) { l.m_iModel = 1800; }, "Meas Time (sec) = 1", true },
        { "impedance model 1800", 14, [](CListData& l) { l.m_iModel = 1800; }, "Imp FT", false },
        { "impedance model 1960", 14, [](CListData& l) { l.m_iModel = 1960; }, "Meas Time (sec) = 1", false },
        { "impedance model 1960", 14, [](CListData& l) { l.m_iModel = 1960; }, "Imp FT", true },
        { "double step at t2 = 0.005 s", 19, [](CListData& l) { l.m_fStepT[1] = 0.005f; }, "t2 (s) = 0.005", false },
        { "double step at t2 = 0.005 s", 19, [](CListData& l) { l.m_fStepT[1] = 0.005f; }, "E2 (V) = 0", false },
        { "double step at t2 = 0.0099 s", 19, [](CListData& l) { l.m_fStepT[1] = 0.0099f; }, "t2 (s) = 0.0099", true },
        { "double step at t2 = 0.0099 s", 19, [](CListData& l) { l.m_fStepT[1] = 0.0099f; }, "E2 (V) = 0", true },
        { "CP with no hold times",
          15,
          [](CListData& l) {
              l.m_fStepT[2] = 0.0f;
              l.m_fStepT[3] = 0.0f;
          },
          "High E Hold Time (s) = 100",
          false },
        { "CP hold time at high E",
          15,
          [](CListData& l) { l.m_fStepT[3] = 0.0f; },
          "High E Hold Time (s) = 100",
          true },
        { "charge scale 14", 5, [](CListData& l) { l.m_iSensIndex = 14; }, "Sensitivity (C/V) = 1e-8", true },
        { "stripping with deposition time 0",
          6,
          [](CListData& l) {
              l.m_bStripping = 1;
              l.m_bDepositionE = 1;
              l.m_fDepositionTime = 0.0f;
          },
          "Deposition E (V) = 0",
          false },
        { "stripping with a deposition time",
          6,
          [](CListData& l) {
              l.m_bStripping = 1;
              l.m_bDepositionE = 1;
              l.m_fDepositionTime = 30.0f;
          },
          "Deposition Time (sec) = 30",
          true },
        // A value typed at a threshold lies on it: a deposition time of 1e-6 s is listed, a high
        // frequency of 0.1 Hz is not above 0.1 and a low frequency of 0.01 Hz not below 0.01.
        { "stripping with a deposition time of 1e-6 s",
          6,
          [](CListData& l) {
              l.m_bStripping = 1;
              l.m_bDepositionE = 1;
              l.m_fDepositionTime = 1e-6f;
          },
          "Deposition E (V) = 0",
          true },
        { "impedance up to 0.1 Hz",
          14,
          [](CListData& l) {
              l.m_fHighFreq = 0.1f;
              l.m_fLowFreq = 0.05f;
          },
          "Cycles (.1-1Hz) = 1",
          false },
        { "impedance from 0.01 Hz",
          14,
          [](CListData& l) {
              l.m_fHighFreq = 1.0f;
              l.m_fLowFreq = 0.01f;
          },
          "Cycles (.001-.01Hz) = 1",
          false },
        { "noise in voltage mode", 37, [](CListData& l) { l.m_iNoiseMode = 1; }, "Sensitivity (A/V) = 1e-6", false },
        { "centre potential",
          1,
          [](CListData& l) {
              l.m_bCenterE = 1;
              l.m_fCenterE = 0.12345f;
          },
          "Center E (V) = 0.1235",
          true },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ectest::NewListing(c.technique, {}, {});
        c.set(*list);
        EXPECT_EQ(HasLine(ParamLines(*list), c.line), c.present) << c.line;
    }
}

TEST(ListParams, DepositionPotentialLineFollowsTheDataWord)
{
    // The data word holds 1 when the run deposited at Deposition E (the Stripping Mode dialog's
    // "Deposition E", depeon, potentiometric stripping), 0 when it deposited at Init E.
    for (const int atDepositionE : { 1, 0 }) {
        SCOPED_TRACE(atDepositionE);
        CParamBlock data;
        data.m_iTechnique = 1;
        data.m_iStripping = 1;
        data.m_iDepositionEOff = atDepositionE;
        data.m_fDepositionE = -0.4f;
        data.m_fDepositionTime = 2.0f;
        auto list = ectest::NewListing(1, {}, {});
        list->TakeDataBlock(data);
        const auto lines = ParamLines(*list);
        EXPECT_EQ(HasLine(lines, "Deposition E (V) = -0.4"), atDepositionE == 1);
        EXPECT_TRUE(HasLine(lines, "Deposition Time (sec) = 2"));
    }
}

TEST(ListParams, CenterLineFollowsTheDataWord)
{
    // The word of a sweep centred on the open-circuit potential lists its centre, also one
    // measured as 0; without it a centre value is not listed.
    for (const int centred : { 1, 0 }) {
        SCOPED_TRACE(centred);
        CParamBlock data;
        data.m_iTechnique = 1;
        data.m_iInitEMode = centred;
        data.m_fCenterE = centred ? 0.0f : 0.1f;
        auto list = ectest::NewListing(1, {}, {});
        list->TakeDataBlock(data);
        const auto lines = ParamLines(*list);
        EXPECT_EQ(HasLine(lines, "Center E (V) = 0.0000"), centred == 1);
        EXPECT_FALSE(HasLine(lines, "Center E (V) = 0.1000"));
    }
}

TEST(ListParams, ImpedanceBands)
{
    auto list = ectest::NewListing(14, {}, {});
    list->m_iModel = 1800;
    list->m_fLowFreq = 0.005f;
    list->m_fHighFreq = 100000.0f;
    const auto lines = ParamLines(*list);
    for (const char* band :
         { "Cycles (1-10Hz) = 1", "Cycles (.1-1Hz) = 1", "Cycles (.01-.1Hz) = 1", "Cycles (.001-.01Hz) = 1" })
        EXPECT_TRUE(HasLine(lines, band)) << band;
    EXPECT_FALSE(HasLine(lines, "Cycles (.0001-.001Hz) = 1"));
}

TEST(ListParams, CyclicVoltammetryInOrderWithTheIrLines)
{
    auto list = ectest::NewListing(0, {}, {});
    list->m_bFinalE = 1;
    list->m_fFinalE = 0.5f;
    list->m_fInitPN = 1.0f;
    list->m_bRde = 1;
    list->m_fRdeRate = 2500.0f;
    list->m_bPrecondition = 1;
    list->m_fPrecondE[1] = 0.3f;
    list->m_fPrecondT[1] = 5.0f;
    list->m_iIrCompMode = 2;
    list->m_fScanRate = 0.04f;
    list->m_fCompR = 12.34f;
    list->m_fUncompR = 1.5f;
    const std::vector<std::string> expected = {
        "Init E (V) = 0",
        "High E (V) = 1",
        "Low E (V) = -1",
        "Final E (V) = 0.5",
        "Init P/N = P",
        "Scan Rate (V/s) = 0.04",
        "Segment = 1",
        "Sample Interval (V) = 0.001",
        "RDE Rate (rpm) = 2.5e+3",
        "Precond E2 (V) = 0.3",
        "Precond T2 (sec) = 5",
        "Quiet Time (sec) = 2",
        "Sensitivity (A/V) = 1e-6",
        "Current Interrupt iR Comp Applied",
        "Comp R (ohm) = 12.3",
        "UC R (ohm) = 1.5",
        "",
    };
    EXPECT_EQ(ParamLines(*list), expected);
}

TEST(ListParams, SweepStepSegmentsAndStepTables)
{
    // A second segment of three points has no block; the later ones have.
    auto ssf = ectest::NewListing(27, {}, {});
    const int ends[4] = { 10, 13, 20, 30 };
    std::copy(std::begin(ends), std::end(ends), ssf->m_iStepCount);
    ssf->m_fSweepInitE[1] = 0.25f;
    ssf->m_fStepE[1] = -0.5f;
    const auto lines = ParamLines(*ssf);
    EXPECT_TRUE(HasLine(lines, "Segment = 1"));
    EXPECT_FALSE(HasLine(lines, "Segment = 2"));
    EXPECT_TRUE(HasLine(lines, "Segment = 3"));
    EXPECT_TRUE(HasLine(lines, "Init E (V) = 0.25"));
    EXPECT_TRUE(HasLine(lines, "Segment = 4"));
    EXPECT_TRUE(HasLine(lines, "Step E (V) = -0.5"));
    EXPECT_FALSE(HasLine(lines, "Segment = 5"));
    EXPECT_TRUE(HasLine(lines, "Sweep Smpl Int (V) = 0.001"));

    auto step = ectest::NewListing(29, {}, {});
    for (float& t : step->m_fStepT)
        t = 0.0f;
    step->m_fStepT[0] = 1.0f;
    step->m_fStepT[2] = 2.0f;
    step->m_fStepE[2] = 0.3f;
    step->m_fSweepFinalE[0] = 4.0f;
    step->m_fSweepInitE[0] = -0.2f;
    const std::vector<std::string> expected = {
        "E1 (V) = 0",
        "T1 (s) = 1",
        "E3 (V) = 0.3",
        "T3 (s) = 2",
        "E7 (V) = -0.2",
        "T7 (s) = 4",
        "Cycle = 1",
        "Sample Interval (s) = 0.001",
        "Quiet Time (sec) = 2",
        "Sensitivity (A/V) = 1e-6",
        "",
    };
    EXPECT_EQ(ParamLines(*step), expected);
}

TEST(ListParams, ProbeAndModeLinesWithoutANameWriteNothing)
{
    // A scan direction or switching polarity outside its names writes no line, not the line
    // before it again.
    auto psc = ectest::NewListing(25, {}, {});
    psc->m_iScanDir = 5;
    const auto lines = ParamLines(*psc);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Incr. Time (s) = 0"), 1);
    for (const auto& l : lines)
        EXPECT_EQ(l.rfind("Scan Direction", 0), std::string::npos);

    auto cp = ectest::NewListing(15, {}, {});
    cp->m_iSwitchPolarity = 2;
    const auto cpLines = ParamLines(*cp);
    EXPECT_EQ(std::count(cpLines.begin(), cpLines.end(), "Anodic Time (s) = 100"), 1);
    EXPECT_EQ(cpLines[cpLines.size() - 3], "Anodic Time (s) = 100");
    EXPECT_EQ(cpLines[cpLines.size() - 2], "Segment = 1");

    // The image formats of the probe in a file keep only the iR lines and the empty line; the
    // square-wave generator has no lines of its own.
    auto secm = ectest::NewListing(23, {}, {});
    secm->m_bNanoscopeHeader = 1;
    secm->m_fCompR = 5.0f;
    secm->m_strTextPath = ectest::MakeTempDir("listing") + "/secm.txt";
    secm->m_bListParams = 1;
    EXPECT_EQ(ectest::FileText(*secm), "Comp R (ohm) = 5.0\r\n\r\n");
    auto swg = ectest::NewListing(35, {}, {});
    EXPECT_EQ(ParamLines(*swg), std::vector<std::string>{ "" });
}

TEST(ListParams, SurfaceInterrogationBlocks)
{
    auto list = ectest::NewListing(39, {}, {});
    list->m_iScanDir = 1;
    list->m_iProbeMode = 0;
    list->m_iSensIndex = 5;
    list->m_iSensIndex2 = 8;
    list->m_fSweepRate[1] = 0.05f;
    list->m_fCycles[1] = 3.0f;
    const auto lines = ParamLines(*list);
    const std::vector<std::string> expected = {
        "Substrate Step:",        "Init E (V) = 0",           "Final E (V) = 0",
        "Pulse Width (s) = 0.05", "Smpl Interval = 100",      "Segment = 1",
        "Quiet Time (s) = 2",     "Sensitivity (A/V) = 1e-6", " ",
        "Probe Sweep:",           "Init E (V) = 0",           "Final E (V) = 0",
        "Scan Rate (V/s) = 0.05", "Smpl Interval = 0.1",      "Segment = 3",
        "Quiet Time (s) = 1",     "Sensitivity (A/V) = 1e-9", "",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
