// Normalisation of the record: the grids, the limits and direction, the exclusive options and
// the warnings with their exact texts; and the divisors a caller may hand in as 0.
#include "doc/Globals.h"
#include "platform/ui.h"
#include "support/UiTest.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The scripted ui and Texts(), which returns the texts of the boxes shown, come from the base
// fixture.
class Validate : public ectest::UiTest
{ };

// One rule per row: setup changes a fresh record, check reads it after ValidateAndAdjust, and the
// warnings list must match the boxes shown exactly.
struct Case
{
    const char* what;
    int technique;
    std::function<void(CParam19F&)> setup;
    std::function<void(const CParam19F&)> check;
    std::vector<int> warnings; ///< warning codes shown, in order
};

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        { "potentials round to the millivolt, halves away from zero",
          1,
          [](CParam19F& p) {
              // Rounding is to the nearest millivolt on both sides of zero: -123.7 mV becomes -124
              // mV and 12.6 mV becomes 13 mV.
              p.m_fInitE = -0.1237f;
              p.m_fFinalE = 0.0126f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fInitE, -0.124f);
              EXPECT_FLOAT_EQ(p.m_fFinalE, 0.013f);
          },
          {} },
        { "quiet time on the 0.1 s grid, within a tenth of a step rounds up",
          1,
          [](CParam19F& p) { p.m_fQuietTime = 2.05f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fQuietTime, 2.0f); },
          {} },
        { "quiet time just below a step",
          1,
          [](CParam19F& p) { p.m_fQuietTime = 2.095f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fQuietTime, 2.1f); },
          {} },
        { "LSV window from Init E and Final E",
          1,
          [](CParam19F& p) {
              // For LSV the window and direction are derived, not entered. Final E lies below Init
              // E, so High E takes 0.5, Low E takes -0.2, and the polarity given as 1 is
              // overwritten with 0.
              p.m_fInitE = 0.5f;
              p.m_fFinalE = -0.2f;
              p.m_fInitPolarity = 1;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
              EXPECT_FLOAT_EQ(p.m_fLowE, -0.2f);
              EXPECT_EQ(p.m_fInitPolarity, 0.f);
          },
          {} },
        { "CV limits are ordered and the start direction follows them",
          0,
          [](CParam19F& p) {
              // The limits are entered the wrong way round and must come back swapped, with
              // neither value lost.
              p.m_fInitE = 0.2f;
              p.m_fHighE = -0.5f;
              p.m_fLowE = 0.5f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
              EXPECT_FLOAT_EQ(p.m_fLowE, -0.5f);
          },
          {} },
        { "CV equal limits below Init E become a window from Init E down",
          0,
          [](CParam19F& p) {
              // Equal limits would leave no window to scan. Init E at 0.2 V becomes the upper
              // limit, -0.3 V stays the lower one, and since the scan can then only go down,
              // polarity 1 turns into 0.
              p.m_fInitE = 0.2f;
              p.m_fHighE = -0.3f;
              p.m_fLowE = -0.3f;
              p.m_fInitPolarity = 1;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fHighE, 0.2f);
              EXPECT_FLOAT_EQ(p.m_fLowE, -0.3f);
              EXPECT_EQ(p.m_fInitPolarity, 0.f);
          },
          {} },
        { "CV Final E that the last segment cannot reach drops a segment",
          0,
          [](CParam19F& p) {
              // With the default two segments and polarity 0 the scan runs 0 to -0.5 V and then
              // upwards. The second segment would start at the requested Final E of -0.5 V, so one
              // segment is left, the cycle count follows it, and the Final E option goes off.
              p.m_fInitE = 0;
              p.m_fHighE = 0.5f;
              p.m_fLowE = -0.5f;
              p.m_fInitPolarity = 0;
              p.m_bFinalEOn = 1;
              p.m_fFinalE = -0.5f;
          },
          [](const CParam19F& p) {
              EXPECT_EQ(p.m_fSegments, 1.f);
              EXPECT_EQ(p.m_fCycles, 1.f);
              EXPECT_EQ(p.m_bFinalEOn, 0);
          },
          {} },
        { "CV Final E within reach stays, clamped into the window",
          0,
          [](CParam19F& p) {
              // 0.9 V lies above the window and is brought down to High E, 0.5 V. That end can be
              // reached, so both default segments and the option survive.
              p.m_fInitE = 0;
              p.m_fHighE = 0.5f;
              p.m_fLowE = -0.5f;
              p.m_bFinalEOn = 1;
              p.m_fFinalE = 0.9f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fFinalE, 0.5f);
              EXPECT_EQ(p.m_fSegments, 2.f);
              EXPECT_EQ(p.m_bFinalEOn, 1);
          },
          {} },
        { "one CV segment has no Final E",
          0,
          [](CParam19F& p) {
              // The option is cleared even though the user switched it on; the segment count
              // decides.
              p.m_fSegments = 1;
              p.m_bFinalEOn = 1;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_bFinalEOn, 0); },
          {} },
        { "CV slow scan: a sub-millivolt interval climbs the 1-2-5 ladder silently",
          0,
          [](CParam19F& p) {
              // 0.3 mV moves up to the next step, 0.5 mV. The scan rate of 0.0005 V/s is below the
              // 0.001 V/s limit of warning 21, so no box appears.
              p.m_fHighE = 0.5f;
              p.m_fLowE = -0.5f;
              p.m_fSampleInterval = 0.0003f;
              p.m_fScanRate = 0.0005f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.0005f); },
          {} },
        { "CV slow scan over a window wider than 6.5535 V",
          0,
          [](CParam19F& p) {
              // Same interval and rate as the row before, but the window is now 10 V. The interval
              // goes to 1 mV instead of 0.5 mV, and this time the user is told.
              p.m_fHighE = 5;
              p.m_fLowE = -5;
              p.m_fSampleInterval = 0.0003f;
              p.m_fScanRate = 0.0005f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.001f); },
          { 22 } },
        { "CV 0.1 mV interval over a wide window",
          0,
          [](CParam19F& p) {
              // Over the same 10 V window 0.1 mV only doubles to 0.2 mV, with a warning of its
              // own.
              p.m_fHighE = 5;
              p.m_fLowE = -5;
              p.m_fSampleInterval = 0.0001f;
              p.m_fScanRate = 0.0005f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.0002f); },
          { 23 } },
        { "CV fast scan needs a millivolt interval",
          0,
          [](CParam19F& p) {
              // 0.1 V/s is above 0.001 V/s, so the interval is raised straight to 1 mV, not to the
              // next ladder step of 0.5 mV.
              p.m_fSampleInterval = 0.0003f;
              p.m_fScanRate = 0.1f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.001f); },
          { 21 } },
        { "CV automatic sensitivity needs a millivolt interval",
          0,
          [](CParam19F& p) {
              // The scan rate stays at its default of 0.1 V/s, which is also above the limit of
              // warning 21. Only warning 24 may appear, so the user sees one box for one
              // correction.
              p.m_bAutoSens = 1;
              p.m_fSampleInterval = 0.0005f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.001f); },
          { 24 } },
        { "intervals above a millivolt go to the millivolt grid",
          1,
          [](CParam19F& p) { p.m_fSampleInterval = 0.00252f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.003f); },
          {} },
        { "LSV swap refused above 6.25 V/s, recording clears the second electrode",
          1,
          [](CParam19F& p) {
              // 10 V/s is above the 6.25 V/s limit, so the swap is switched off and the scan rate
              // is not what gives way.
              p.m_bSwapElectrodes = 1;
              p.m_fScanRate = 10;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_bSwapElectrodes, 0); },
          { 18 } },
        { "auxiliary recording switches the second electrode off",
          0,
          [](CParam19F& p) {
              // The check adds up the flags, which is 0 only when each of them is off. The
              // correction is silent.
              p.m_bAuxRecording = 1;
              p.m_bSwapElectrodes = 1;
              p.m_bE2On = 1;
              p.m_bE2DiffScan = 1;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_bSwapElectrodes + p.m_bE2On + p.m_bE2Scan + p.m_bE2DiffScan, 0); },
          {} },
        { "SCV increment 0.3 mV",
          2,
          [](CParam19F& p) { p.m_fIncrE = 0.0003f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fIncrE, 0.0002f); },
          {} },
        { "SCV increment 0.7 mV",
          2,
          [](CParam19F& p) { p.m_fIncrE = 0.0007f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fIncrE, 0.0005f); },
          {} },
        { "SCV increment 2.5 mV and a sampling width as long as the period",
          2,
          [](CParam19F& p) {
              // The increment goes down to 2 mV, not up to 3 mV. A sampling width equal to the
              // period is cut to half the period, 0.1 s.
              p.m_fIncrE = 0.0025f;
              p.m_fPeriod = 0.2f;
              p.m_fSampleWidth = 0.2f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fIncrE, 0.002f);
              EXPECT_FLOAT_EQ(p.m_fSampleWidth, 0.1f);
          },
          {} },
        { "CA pulse width through the 0.1 ms and 0.5 ms grids",
          4,
          [](CParam19F& p) { p.m_fPulseWidth = 0.00347f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.003f); },
          {} },
        { "CC pulse width above 100 s keeps its integer part",
          5,
          [](CParam19F& p) { p.m_fPulseWidth = 123.456f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fPulseWidth, 123.f); },
          {} },
        { "DPV pulse width at most half the period, sampling within the pulse",
          6,
          [](CParam19F& p) {
              // The order of the two corrections matters. The pulse width is first limited to half
              // of 0.2 s, giving 0.1 s, and the sampling width is then limited to half of that,
              // 0.05 s. Taken from the entered 0.15 s pulse it would come out as 0.075 s. The
              // period itself is not touched.
              p.m_fPeriod = 0.2f;
              p.m_fPulseWidth = 0.15f;
              p.m_fSampleWidth = 0.12f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.1f);
              EXPECT_FLOAT_EQ(p.m_fSampleWidth, 0.05f);
              EXPECT_FLOAT_EQ(p.m_fPeriod, 0.2f);
          },
          {} },
        { "i-t interval at most a tenth of the run time",
          11,
          [](CParam19F& p) {
              // A tenth of 10 s is 1 s, so the 2 s interval is halved.
              p.m_fRunTime = 10;
              p.m_fSampleInterval = 2;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fSampleInterval, 1.f); },
          {} },
        { "IMP FT mode above 100 kHz",
          14,
          [](CParam19F& p) {
              // The high frequency is cut from 200 kHz to 100 kHz. The low frequency of 50 kHz is
              // already under that limit, yet it comes down to 10 kHz, a decade below the new top.
              // One warning covers both changes.
              p.m_iImpMode = 0;
              p.m_fHighFreq = 200000;
              p.m_fLowFreq = 50000;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fHighFreq, 100000.f);
              EXPECT_FLOAT_EQ(p.m_fLowFreq, 10000.f);
          },
          { 17 } },
        { "IMP galvanostatic above 10 kHz, frequencies given upside down",
          14,
          [](CParam19F& p) {
              // The two frequencies must be swapped before the limit applies. The swap gives 20000
              // and 1 Hz, and the limit cuts 20000 to 10000 Hz. With the limit first, the high
              // value of 1 Hz would pass and 20000 Hz would then be swapped in unchecked.
              p.m_iImpMode = 2;
              p.m_fHighFreq = 1;
              p.m_fLowFreq = 20000;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fHighFreq, 10000.f);
              EXPECT_FLOAT_EQ(p.m_fLowFreq, 1.f);
          },
          { 15 } },
        { "PSC with no travel distance, Z scan in constant current on a 2220",
          25,
          [](CParam19F& p) {
              // The X distance is left at its default and ends as 1. Probe mode 2 falls back to 0
              // on this model and axis, while m_bI2On stays on. Both corrections are reported, in
              // the order 4, 8.
              p.m_fIncrDist = 1;
              p.m_fIncrTime = 1;
              p.m_iModel = 2220;
              p.m_iScanAxis = 2;
              p.m_iProbeMode = 2;
              p.m_bI2On = 1;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fXDist, 1.f);
              EXPECT_EQ(p.m_iProbeMode, 0);
              EXPECT_EQ(p.m_bI2On, 1);
          },
          { 4, 8 } },
        { "SECM too fast for the motor",
          23,
          [](CParam19F& p) {
              // 10 distance units in 0.002 s make 5000 per second. The time per increment is
              // raised to 0.008 s, which makes 1250 per second, while the increment distance is
              // kept.
              p.m_fXDist = 100;
              p.m_fYDist = 100;
              p.m_fIncrDist = 10;
              p.m_fIncrTime = 0.002f;
          },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fIncrTime, 0.008f); },
          { 19 } },
        { "SECM potentiometry has no second channel",
          23,
          [](CParam19F& p) {
              // The distances and increments are valid here, so warning 10 for the second channel
              // is the only box expected.
              p.m_fXDist = 100;
              p.m_fYDist = 100;
              p.m_fIncrDist = 1;
              p.m_fIncrTime = 1;
              p.m_iProbeMode = 1;
              p.m_bE2On = 1;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_bE2On, 0); },
          { 10 } },
        { "SECM with too few points in X and Y",
          23,
          [](CParam19F& p) {
              // Each direction is reported on its own, X with warning 2 and then Y with warning 3.
              // Nothing in the record is checked; the row is about the two boxes.
              p.m_fXDist = 1;
              p.m_fYDist = 1;
              p.m_fIncrDist = 1;
              p.m_fIncrTime = 1;
          },
          [](const CParam19F&) {},
          { 2, 3 } },
        { "multi-step data length raises the sample interval",
          29,
          [](CParam19F& p) {
              // 2 ms would still give 300000 points, so the interval goes on to 4 ms and 150000
              // points. The result depends on the data length that the test sets before the loop.
              p.m_fSampleInterval = 0.001f;
              p.m_fCycles = 1;
          },
          [](const CParam19F& p) {
              // Six steps of 100 s at 1 ms are 600000 points; 4 ms brings them within 256000.
              EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.004f);
          },
          { 20 } },
        // A value typed at a limit lies on it: ">" leaves it out, "<" too.
        { "CV scan rate typed at 0.0010001 V/s is not above it",
          0,
          [](CParam19F& p) {
              // A float holds only the nearest value to 0.0010001, so a comparison with a double
              // constant could fall on either side. The typed value must count as equal to the
              // limit: the interval stays at 0.5 mV and warning 21 stays away.
              p.m_fSampleInterval = 0.0005f;
              p.m_fScanRate = 0.0010001f;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_fSampleInterval, 0.0005f); },
          {} },
        { "CV interval typed at 0.0009999 V is not above it: the ladder, then warning 21 at 0.1 V/s",
          0,
          [](CParam19F& p) {
              // Rounding to the millivolt grid and the minimum for fast scans both end at 0.001 V.
              // The expected warning 21 is what shows which way the value went.
              p.m_fSampleInterval = 0.0009999f;
              p.m_fScanRate = 0.1f;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_fSampleInterval, 0.001f); },
          { 21 } },
        { "IMP amplitude typed at 0.0001999 V is not below it",
          14,
          [](CParam19F& p) {
              // The amplitude equals the limit, so 200 kHz is kept. Mode 1 also lacks the 100 kHz
              // limit that the FT row above meets with mode 0.
              p.m_iImpMode = 1;
              p.m_fAmplitude = 0.0001999f;
              p.m_fHighFreq = 200000;
              p.m_fLowFreq = 1;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_fHighFreq, 200000.f); },
          {} },
        { "IMP amplitude a float below 0.0001999 V limits the high frequency",
          14,
          [](CParam19F& p) {
              p.m_iImpMode = 1;
              // The largest float below the limit. Together with the row before, it fixes the
              // border to a single float step: here the high frequency drops to 100 kHz with
              // warning 26.
              p.m_fAmplitude = std::nextafter(0.0001999f, 0.0f);
              p.m_fHighFreq = 200000;
              p.m_fLowFreq = 1;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_fHighFreq, 100000.f); },
          { 26 } },
        { "SSF sweep rate typed at 1.0001 V/s is not above it",
          27,
          [](CParam19F& p) {
              // With a run time this short, a sweep rate above the limit would be the reason to
              // drop auxiliary recording; exactly at the limit it stays on.
              p.m_bAuxRecording = 1;
              p.m_fRunTime = 0.01f;
              p.m_afSweepRate[0] = 1.0001f;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_bAuxRecording, 1); },
          {} },
        { "SSTEP step time typed at 0.009999 s is not below it",
          31,
          [](CParam19F& p) { p.m_afStepTime[0] = 0.009999f; },
          [](const CParam19F& p) { EXPECT_EQ(p.m_afStepTime[0], 0.009999f); },
          {} },
        { "SCV sampling width typed 0.1 ms short of the period is kept",
          2,
          [](CParam19F& p) {
              // The counterpart of the earlier SCV row: a width equal to the period is halved, but
              // 0.1999 s against 0.2 s is left as typed, without tolerance.
              p.m_fIncrE = 0.004f;
              p.m_fPeriod = 0.2f;
              p.m_fSampleWidth = 0.1999f;
          },
          [](const CParam19F& p) { EXPECT_EQ(p.m_fSampleWidth, 0.1999f); },
          {} },
        { "DNPV widths adding up to the period less 10 ms",
          22,
          [](CParam19F& p) {
              // The sum sits exactly on the border: 2 ms and 3 ms make 5 ms, and 15 ms less 10 ms
              // is 5 ms too. Both widths end at 5 ms with no box.
              p.m_fIncrE = 0.004f;
              p.m_fPeriod = 0.015f;
              p.m_fPulseWidth = 0.002f;
              p.m_fPulseWidth2 = 0.003f;
              p.m_fSampleWidth = 0.001f;
          },
          [](const CParam19F& p) {
              EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.005f);
              EXPECT_FLOAT_EQ(p.m_fPulseWidth2, 0.005f);
          },
          {} },
    };
    return cases;
}

TEST_F(Validate, RulesAndWarnings)
{
    // The data length is a global that ValidateAndAdjust reads, so it is set before any row runs.
    // The expected 4 ms of the multi-step row holds for this value only.
    g_nSystemDataLength = 256000;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Clears the boxes of the previous row, which would otherwise be counted against this one.
        ui.Reset();
        CParam19F p;
        p.m_iTechnique = c.technique;
        c.setup(p);
        p.ValidateAndAdjust();
        c.check(p);
        std::vector<std::string> expected;
        // The expected texts come from WarningText itself, so this test pins which warnings appear
        // and in what order, not their wording. The wording of some is pinned in the next test.
        for (const int code : c.warnings)
            expected.push_back(CParam19F::WarningText(code));
        // Whole lists are compared, so an extra box fails the row, and an empty list demands
        // silence.
        EXPECT_EQ(Texts(), expected);
    }
}

TEST_F(Validate, WarningBoxIsTheSystemsWarning)
{
    CParam19F p;
    p.ShowWarning(21);
    // A code without a text still opens a box and beeps; its text is empty, not null.
    p.ShowWarning(0);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text, "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.");
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::Ok);
    EXPECT_EQ(ui.Boxes()[1].text, "");
    EXPECT_EQ(ui.Beeps().size(), 2u);
    EXPECT_EQ(std::string(CParam19F::WarningText(2)),
              "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.");
    EXPECT_EQ(std::string(CParam19F::WarningText(26)),
              "When ac amplitude is less than 0.2 mV, the max frequency is 100000 Hz. Automatically changed to "
              "100000 Hz.");
}

TEST_F(Validate, ImpedanceTimeIntervalHoldsTheLowFrequencyCycles)
{
    // One record passes through all three stages, so each stage sets the frequency and interval
    // again and starts from what the previous one left.
    CParam19F p;
    p.m_iTechnique = 17;
    p.m_fFrequency = 1;
    p.m_fSampleInterval = 3;
    p.ValidateAndAdjust(); // 10 cycles at 1 Hz: t = 10.5 s
    // 3 s is too short for 10.5 s, and the interval goes up to the next whole second.
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 11.f);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Sample interval is adjusted to 11 sec.");
    EXPECT_EQ(ui.Boxes()[0].caption, plat::AppTitle());

    ui.Reset();
    // 5000 Hz is above the 1000 Hz limit, so the 1 s interval is raised to the fixed minimum of 2
    // s. This message has the caption Inform, where the first one carried the application title.
    p.m_fFrequency = 5000;
    p.m_fSampleInterval = 1;
    p.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 2.f);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ui.Boxes()[0].text, "When frequency above 1000 Hz, minimum sample interval is 2 sec.");

    // A frequency typed at the limit of 1000.01 Hz is not above it.
    ui.Reset();
    // The same 1 s interval that was raised at 5000 Hz is now kept, so the frequency alone makes
    // the difference.
    p.m_fFrequency = 1000.01f;
    p.m_fSampleInterval = 1;
    p.ValidateAndAdjust();
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 1.f);
    EXPECT_TRUE(ui.Boxes().empty());
}

// Divisors of 0 from a caller other than the dialogs (the macro run command fills only some
// members) end with the dialog's smallest value and a message, never in a loop without end or
// a division by zero.
struct DivisorCase
{
    const char* what;
    int technique;
    std::function<void(CParam19F&)> setup;
    std::function<void(const CParam19F&)> check;
    // Compared with the first box only; a row may cause further messages.
    const char* message;
};

TEST_F(Validate, NonPositiveDivisorsAreCorrectedWithAMessage)
{
    const DivisorCase cases[] = {
        { "SECM with the record's default increment distance and time",
          23,
          [](CParam19F& p) {
              // The increment distance and time are deliberately not set. Both have to come out
              // positive, though the message compared is the one for the distance, which is shown
              // first.
              p.m_fXDist = 100;
              p.m_fYDist = 100;
          },
          [](const CParam19F& p) {
              EXPECT_GT(p.m_fIncrDist, 0.f);
              EXPECT_GT(p.m_fIncrTime, 0.f);
          },
          "Increment distance must be greater than 0. Automatically changed to 0.0001." },
        { "multi-step with a zero interval",
          29,
          [](CParam19F& p) { p.m_fSampleInterval = 0; },
          [](const CParam19F& p) { EXPECT_GT(p.m_fSampleInterval, 0.f); },
          "Sample interval must be greater than 0. Automatically changed to 1e-005." },
        { "PITT interval that rounds to 0 on the 0.1 s grid",
          46,
          [](CParam19F& p) {
              // 0.01 s is positive as entered and becomes 0 only through rounding, so the test for
              // 0 has to come after the grid. It then gives one grid step, 0.1 s.
              p.m_fSampleInterval = 0.01f;
              p.m_fHighE = 0.5f;
              p.m_fLowE = 0.f;
          },
          [](const CParam19F& p) {
              // 0.1 s, then doubled for the data length.
              EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.4f);
              // The data length is met by lengthening the interval; the step time keeps its
              // default of 100 s.
              EXPECT_FLOAT_EQ(p.m_afStepTime[0], 100.f);
          },
          "Sample interval must be greater than 0. Automatically changed to 0.1." },
        { "ACTB with a negative interval",
          44,
          [](CParam19F& p) { p.m_fSampleInterval = -1; },
          [](const CParam19F& p) { EXPECT_GT(p.m_fSampleInterval, 0.f); },
          "Sample interval must be greater than 0. Automatically changed to 1e-006." },
        { "IMPT at 0 Hz",
          17,
          [](CParam19F& p) { p.m_fFrequency = 0; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fFrequency, 0.0001f); },
          "Frequency must be greater than 0. Automatically changed to 0.0001." },
        { "SCV increment that the grid rounds to 0",
          2,
          [](CParam19F& p) { p.m_fIncrE = 0.00005f; },
          [](const CParam19F& p) { EXPECT_FLOAT_EQ(p.m_fIncrE, 0.001f); },
          "Incr E must be greater than 0. Automatically changed to 0.001." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CParam19F p;
        p.m_iTechnique = c.technique;
        c.setup(p);
        p.ValidateAndAdjust();
        c.check(p);
        // Stops the test when no box was shown, because the next lines read the first one.
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes()[0].text, c.message);
        EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    }
}

// The titration's window becomes a whole number of increments below High E: a Low E on the grid
// stays exactly where it was typed, one off the grid goes to the grid point below it.
TEST_F(Validate, TitrationWindowLandsOnTheIncrementGrid)
{
    // Local to this test; it hides the Case of the table above.
    struct Case
    {
        float high, low, incr, expected;
    };
    // In the second row 0.99 V / 0.05 V is 19.8, which becomes 20 increments and puts Low E at 0.
    // In the third, 1.4 V / 0.02 V is 70, but float division can land slightly off it; plain
    // rounding up could then give 71 increments and 2.78 V.
    const Case cases[] = {
        { 1.0f, 0.0f, 0.05f, 0.0f },
        { 1.0f, 0.01f, 0.05f, 0.0f },
        { 4.2f, 2.8f, 0.02f, 2.8f },
        { 0.5f, -0.5f, 0.1f, -0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        CParam19F p;
        p.m_iTechnique = 46;
        // A valid interval, so the correction for an interval of 0 plays no part here.
        p.m_fSampleInterval = 1;
        p.m_fHighE = c.high;
        p.m_fLowE = c.low;
        p.m_fIncrE = c.incr;
        p.ValidateAndAdjust();
        // Exact comparison on purpose: EXPECT_FLOAT_EQ would accept a neighbouring float and miss
        // a Low E that drifted by a rounding error.
        EXPECT_EQ(p.m_fLowE, c.expected);
    }
}

} // namespace
