// The dispatcher's computations on the run's values: window and polarity, the technique checks
// with their DAC range, fast-sweep potentials, the start potentials split between the fine and
// the offset DAC, and the step words of chronoamperometry.
#include "engine/CRunEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each row fills a new engine with set, runs step on it and reads what changed with check. Members
// that set leaves alone keep their constructed values, so a row also depends on the engine's
// defaults.
struct StepCase
{
    const char* what;
    std::function<void(CRunEngine&)> set;   ///< the values entered
    std::function<int(CRunEngine&)> step;   ///< the dispatcher step(s); its result
    int result;                             ///< the run error expected, or 0
    std::function<void(CRunEngine&)> check; ///< what the step left
};

// The 0 is constant, so rows using this step are judged by their check alone.
int Normalise(CRunEngine& e)
{
    e.NormalisePotentialWindow();
    return 0;
}

// The limits are judged on the window as normalised, not as entered.
int Limits(CRunEngine& e)
{
    e.NormalisePotentialWindow();
    return e.CheckTechniqueLimits();
}

int Split(CRunEngine& e)
{
    // These rows run no limit check, so the narrow range is set by hand: 0.1 mV a count over 32767
    // counts lets the fine DAC reach 3.2767 V.
    e.m_fDacStep = 0.0001f;
    e.m_fDacLimit = 0.0001f * 32767;
    e.SplitStartPotential();
    return 0;
}

// Rows that set no technique run as CV, the engine's default. The two differential pulse spans,
// 13.05 V and 13.11 V, lie on either side of 13.1068 V, which is twice 32767 counts of 0.2 mV.
const StepCase kCases[] = {
    { "CV above the window starts negative-going",
      [](CRunEngine& e) { e.m_fInitE = 0.5f, e.m_fHighE = 0.4f, e.m_fLowE = -0.2f, e.m_fInitPN = 1; },
      Normalise,
      0,
      [](CRunEngine& e) { EXPECT_EQ(e.m_fInitPN, 0.0f); } },
    { "CV below the window starts positive-going",
      [](CRunEngine& e) { e.m_fInitE = -0.5f, e.m_fHighE = 0.4f, e.m_fLowE = -0.2f; },
      Normalise,
      0,
      [](CRunEngine& e) { EXPECT_EQ(e.m_fInitPN, 1.0f); } },
    { "CV of an empty window widens to Init E",
      [](CRunEngine& e) { e.m_fInitE = 0.3f, e.m_fHighE = 0.0f, e.m_fLowE = 0.0f; },
      Normalise,
      0,
      [](CRunEngine& e) {
          // Init E of 0.3 V lies above the empty 0..0 window, so only the upper edge moves.
          EXPECT_EQ(e.m_fHighE, 0.3f);
          EXPECT_EQ(e.m_fLowE, 0.0f);
      } },
    { "CV over 6.8 V takes the 0.2 mV step",
      [](CRunEngine& e) { e.m_fHighE = 0.8f, e.m_fLowE = -6.0f; },
      Limits,
      0,
      [](CRunEngine& e) { EXPECT_FLOAT_EQ(e.m_fDacStep, 0.0002f); } },
    { "CV over 13.8 V is refused", [](CRunEngine& e) { e.m_fHighE = 0.8f, e.m_fLowE = -13.0f; }, Limits, 3, nullptr },
    { "staircase of 13.05 V is refused",
      [](CRunEngine& e) { e.m_iTechnique = 2, e.m_fInitE = 0.0f, e.m_fFinalE = 13.05f; },
      Limits,
      21,
      nullptr },
    { "differential pulse of 13.05 V runs in the wide range",
      [](CRunEngine& e) { e.m_iTechnique = 6, e.m_fInitE = 0.0f, e.m_fFinalE = 13.05f; },
      Limits,
      0,
      [](CRunEngine& e) { EXPECT_FLOAT_EQ(e.m_fDacStep, 0.0002f); } },
    { "differential pulse of 13.11 V is refused",
      [](CRunEngine& e) { e.m_iTechnique = 6, e.m_fInitE = 0.0f, e.m_fFinalE = 13.11f; },
      Limits,
      4,
      nullptr },
    { "triple pulse ending 5 mV from E3 by 1 mV runs",
      [](CRunEngine& e) { e.m_iTechnique = 19, e.m_fIncrE = 0.001f, e.m_fStepE[2] = 0.3f, e.m_fFinalE = 0.305f; },
      Limits,
      0,
      nullptr },
    { "triple pulse ending at E3 is refused",
      [](CRunEngine& e) { e.m_iTechnique = 19, e.m_fIncrE = 0.001f, e.m_fStepE[2] = 0.3f, e.m_fFinalE = 0.3f; },
      Limits,
      14,
      nullptr },
    { "linear sweep at 6000 V/s starts on the 10 mV grid",
      [](CRunEngine& e) { e.m_iTechnique = 1, e.m_fScanRate = 6000, e.m_fInitE = 0.123456f, e.m_fFinalE = 0.5f; },
      [](CRunEngine& e) {
          e.NormalisePotentialWindow();
          e.SnapFastSweepPotentials();
          return 0;
      },
      0,
      [](CRunEngine& e) {
          // 0.123456 V is 12.3456 grid steps of 10 mV, and 12 are kept. The row enters no Low E,
          // so 0.12 V there shows that the window follows the snapped start.
          EXPECT_FLOAT_EQ(e.m_fInitE, 0.12f);
          EXPECT_FLOAT_EQ(e.m_fLowE, 0.12f);
      } },
    { "negative fast sweep potentials go toward zero",
      [](CRunEngine& e) { e.m_iTechnique = 1, e.m_fScanRate = 6000, e.m_fInitE = -0.127f, e.m_fFinalE = 0.5f; },
      [](CRunEngine& e) {
          // -0.127 V is -12.7 grid steps. Cutting toward zero gives -0.12 V, while rounding to
          // nearest or downward would give -0.13 V.
          e.NormalisePotentialWindow();
          e.SnapFastSweepPotentials();
          return 0;
      },
      0,
      [](CRunEngine& e) { EXPECT_FLOAT_EQ(e.m_fInitE, -0.12f); } },
    { "CV of 0..4 V in the narrow range puts the excess on the offset DAC",
      [](CRunEngine& e) { e.m_fHighE = 4.0f, e.m_fLowE = 0.0f, e.m_fInitE = 0.0f; },
      Split,
      0,
      [](CRunEngine& e) {
          // The top of the window exceeds the fine DAC by 4.0 - 3.2767 = 0.7233 V. The fine DAC
          // starts lower by the same amount, so the two still add up to Init E, 0 V.
          EXPECT_NEAR(e.m_fOffsetE, 0.7233f, 1e-6);
          EXPECT_NEAR(e.m_fFineE, -0.7233f, 1e-6);
      } },
    { "linear sweep of -0.7..5.3 V, stored over 6 V apart, takes the wide range without offset",
      [](CRunEngine& e) { e.m_iTechnique = 1, e.m_fLowE = -0.7f, e.m_fHighE = 5.3f, e.m_fInitE = -0.7f; },
      Split,
      0,
      [](CRunEngine& e) {
          // As stored floats the ends are about 6.00000018 V apart, which rounds to 6.0 in single
          // precision, so the precision of the subtraction matters here. At 0.2 mV a count the
          // fine DAC reaches 6.5534 V, enough for 5.3 V without an offset.
          EXPECT_FLOAT_EQ(e.m_fDacStep, 0.0002f);
          EXPECT_EQ(e.m_fOffsetE, 0.0f);
          EXPECT_EQ(e.m_fFineE, -0.7f);
      } },
    { "i-t at 5 V on the offset DAC alone",
      [](CRunEngine& e) { e.m_iTechnique = 11, e.m_fInitE = 5.0f; },
      Split,
      0,
      [](CRunEngine& e) {
          // Unlike the CV row, the offset DAC takes the whole potential, not just the excess over
          // 3.2767 V.
          EXPECT_EQ(e.m_fFineE, 0.0f);
          EXPECT_EQ(e.m_fOffsetE, 5.0f);
      } },
    { "i-t at 2 V on the fine DAC",
      [](CRunEngine& e) { e.m_iTechnique = 11, e.m_fInitE = 2.0f; },
      Split,
      0,
      [](CRunEngine& e) {
          EXPECT_EQ(e.m_fFineE, 2.0f);
          EXPECT_EQ(e.m_fOffsetE, 0.0f);
      } },
    { "CV of two segments from 0 V positive-going lasts 15 s at 0.1 V/s",
      [](CRunEngine& e) {
          // The first segment covers 0.5 V from Init E to High E, the second 1 V down to Low E:
          // 1.5 V at 0.1 V/s is 15 s.
          e.m_fInitE = 0, e.m_fHighE = 0.5f, e.m_fLowE = -0.5f, e.m_fScanRate = 0.1f, e.m_fSegments = 2;
          e.m_fInitPN = 1;
      },
      [](CRunEngine& e) { return e.EstimateDuration(); },
      0,
      [](CRunEngine& e) { EXPECT_FLOAT_EQ(e.m_fExpectedDuration, 15.0f); } },
    { "probe scan of one increment across is refused",
      [](CRunEngine& e) { e.m_iTechnique = 23, e.m_fXDistance = 1, e.m_fYDistance = 100, e.m_fIncrDist = 1; },
      [](CRunEngine& e) { return e.EstimateDuration(); },
      36,
      nullptr },
    { "chronoamperometry starting negative-going exchanges its step words",
      [](CRunEngine& e) { e.m_iTechnique = 4, e.m_fHighE = 0.5f, e.m_fLowE = -0.1f, e.m_fInitPN = 0; },
      [](CRunEngine& e) {
          e.m_fDacLimit = 0.0001f * 32767;
          e.PrepareStepWords();
          return 0;
      },
      0,
      [](CRunEngine& e) {
          // The expected words come from the engine's own conversion, so this checks which slot
          // gets which potential, not the conversion itself.
          EXPECT_EQ(e.m_params[kSlotSegmentCodeHigh], e.PotentialToDac(-0.1f));
          EXPECT_EQ(e.m_params[kSlotSegmentCodeLow], e.PotentialToDac(0.5f));
      } },
};

TEST(RunDispatchSteps, WindowChecksAndStartPotentials)
{
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row keeps one row's values and DAC range out of the next.
        CRunEngine e;
        c.set(e);
        EXPECT_EQ(c.step(e), c.result);
        // Calling an empty std::function throws, so rows without a check must skip it.
        if (c.check)
            c.check(e);
    }
}

} // namespace
