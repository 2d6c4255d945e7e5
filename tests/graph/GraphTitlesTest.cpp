// Axis titles and units by technique, plot type and the data's selectors, exactly as the
// system writes them.
#include "graph/CGraphDraw.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A row sets up one graph and names the four strings that SetAxisTitles must leave in it. The
// strings are compared letter for letter, blanks and spelling included, so the leading blank of "
// ohm" counts. Where the unit is already part of the title, as in "log (Freq/Hz)", the separate
// unit is empty. Later rows switch on several options at once to pin down which one wins.
struct TitleCase
{
    const char* what;
    int technique;
    // Goes into m_iDspData. Its meaning depends on the technique: 4 gives "Resistance" for
    // technique 9 but "Power" for technique 21.
    int plotType;
    // Switches on further options after the technique and plot type are stored, so it could
    // override those too. Rows that need nothing more pass nullptr, which makes an empty function.
    std::function<void(CGraphDraw&)> set;
    const char* xTitle;
    const char* xUnit;
    const char* yTitle;
    const char* yUnit;
};

const TitleCase kTitleCases[] = {
    { "CV defaults", 0, 0, nullptr, "Potential", "V", "Current", "A" },
    { "CV with the time display", 0, 0, [](CGraphDraw& g) { g.m_bCvTimeDisplay = 1; }, "Time", "sec", "Current", "A" },
    { "simulator keeps the potential axis",
      1,
      0,
      [](CGraphDraw& g) {
          g.m_bCvTimeDisplay = 1;
          // Outranks the time display requested on the line before: that flag alone gives "Time"
          // and "sec" in the technique 0 row above, here the potential stays.
          g.m_bNoTimeAxis = 1;
      },
      "Potential",
      "V",
      "Current",
      "A" },
    { "current density",
      2,
      0,
      [](CGraphDraw& g) { g.m_bCurrentDensity = 1; },
      "Potential",
      "V",
      "Current Density",
      "(A/cm^2)" },
    { "E vs an empty reference", 0, 0, [](CGraphDraw& g) { g.m_bEvsRef = 1; }, "Potential", "V", "Current", "A" },
    { "E vs a named reference",
      0,
      0,
      [](CGraphDraw& g) {
          g.m_bEvsRef = 1;
          // The name is appended to the unit, not to the title. The row before this one sets the
          // flag without a name and must keep the plain "V", with no dangling "vs".
          g.m_strRefElectrode = "Ag/AgCl";
      },
      "Potential",
      "V vs Ag/AgCl",
      "Current",
      "A" },
    { "Tafel log current against potential",
      3,
      1,
      [](CGraphDraw& g) {
          g.m_bEvsRef = 1;
          // The reference follows the potential to whichever axis carries it, here Y. The X unit
          // is empty because the ampere is written inside the logarithm.
          g.m_strRefElectrode = "SCE";
      },
      "log(Current/A)",
      "",
      "Potential",
      "V vs SCE" },
    { "IMP plot type 4 keeps the current", 14, 4, nullptr, "log (Freq/Hz)", "", "Current", "A" },
    { "IMP Nyquist", 14, 0, nullptr, "Z'", "ohm", "-Z\"", "ohm" },
    { "IMP Nyquist per area",
      14,
      0,
      [](CGraphDraw& g) { g.m_bCurrentDensity = 1; },
      "Z'",
      "ohm cm^2",
      "-Z\"",
      "ohm cm^2" },
    { "IMP plot type 51", 14, 51, nullptr, "log (Freq/Hz)", "", "-Z \"/ ohm", "" },
    { "IMPE per area, as written",
      28,
      0,
      [](CGraphDraw& g) { g.m_bCurrentDensity = 1; },
      "Potential",
      "V",
      "log (Z/ohm cm^2",
      "" },
    { "IMPE ignores the reference",
      28,
      17,
      [](CGraphDraw& g) {
          g.m_bEvsRef = 1;
          // Both reference settings are present, yet technique 28 keeps the plain "V".
          g.m_strRefElectrode = "SCE";
      },
      "Potential",
      "V",
      "1/(Cs*Cs)",
      "F^-2" },
    { "ACV resistance with its blank", 9, 4, nullptr, "Potential", "V", "Resistance", " ohm" },
    { "ACV plot type 20 with microbalance",
      9,
      20,
      [](CGraphDraw& g) { g.m_bQcmFreqData = 1; },
      "Potential",
      "V",
      "Delta Freq",
      "Hz" },
    { "CA log current", 4, 2, nullptr, "Time", "sec", "Log Current", "" },
    { "CA plot type 2 with voltage", 4, 2, [](CGraphDraw& g) { g.m_bVoltageData = 1; }, "Time", "sec", "Voltage", "V" },
    { "CP: the last data channel wins",
      15,
      6,
      [](CGraphDraw& g) {
          g.m_bVoltageData = 1;
          g.m_bQcmFreqData = 1;
          // All three channels are switched on together and the current gives the title. The order
          // of these assignments has no influence, since SetAxisTitles runs only after all of
          // them.
          g.m_bCurrentData = 1;
      },
      "Time",
      "sec",
      "Current",
      "A" },
    { "CP capacity per area",
      43,
      3,
      [](CGraphDraw& g) { g.m_bCurrentDensity = 1; },
      "Charge Density",
      "(Q/cm^2)",
      "Potential",
      "V" },
    { "CP potential with reference",
      15,
      0,
      [](CGraphDraw& g) {
          g.m_bEvsRef = 1;
          // Time on X keeps its plain unit; only the potential on Y is extended.
          g.m_strRefElectrode = "SCE";
      },
      "Time",
      "sec",
      "Potential",
      "V vs SCE" },
    { "CP with current ramp, power", 21, 4, nullptr, "Current", "A", "Power", "Watt" },
    { "CV second channel: nothing more",
      0,
      1,
      [](CGraphDraw& g) {
          g.m_bSecondChannel = 1;
          // The voltage flag alone would suggest a new Y title, but together with the second
          // channel the current stays.
          g.m_bVoltageData = 1;
      },
      "Potential",
      "V",
      "Current",
      "A" },
    { "LSV power also with a second channel",
      1,
      10,
      [](CGraphDraw& g) { g.m_bSecondChannel = 1; },
      "Potential",
      "V",
      "Power",
      "W" },
    { "LSV log current per area",
      1,
      11,
      [](CGraphDraw& g) { g.m_bCurrentDensity = 1; },
      "Log (i/cm^2)",
      "",
      "Potential",
      "V" },
    { "CV microbalance frequency",
      0,
      2,
      [](CGraphDraw& g) {
          g.m_bQcmFreqData = 1;
          // Here the second channel does not hold back the title: the frequency still replaces the
          // current. MicrobalanceClearsTheSecondChannelOfCvData below checks, for technique 1,
          // what becomes of this flag.
          g.m_bSecondChannel = 1;
      },
      "Potential",
      "V",
      "Delta Freq",
      "Hz" },
    { "i-t plot type 1 without extra data", 11, 1, nullptr, "Time", "sec", "Charge", "C" },
    { "probe approach, negated current",
      24,
      0,
      [](CGraphDraw& g) { g.m_bNegCurrent = 1; },
      "Distance",
      "um",
      "-Current",
      "A" },
    { "probe scan, impedance mode", 25, 4, [](CGraphDraw& g) { g.m_iProbeMode = 3; }, "Distance", "um", "Z\"", "ohm" },
    { "probe scan, height or current",
      25,
      1,
      [](CGraphDraw& g) {
          g.m_iProbeMode = 4;
          // The sign goes into the title only; the unit stays "A".
          g.m_bNegCurrent = 1;
      },
      "Distance",
      "um",
      "-Current",
      "A" },
    { "SSF second selector", 27, 3, [](CGraphDraw& g) { g.m_iPlotType2 = 1; }, "Time", "sec", "Voltage", "V" },
    { "SSF even plot type keeps potential", 27, 4, nullptr, "Potential", "V", "Current", "A" },
    { "noise, both, impedance spectrum",
      37,
      5,
      [](CGraphDraw& g) { g.m_iEcnMode = 2; },
      "log Freq",
      "Hz",
      "log Z",
      "ohm" },
    { "noise, potential spectrum", 37, 1, [](CGraphDraw& g) { g.m_iEcnMode = 1; }, "log Freq", "Hz", "log E", "V" },
    { "PITT log current", 46, 3, nullptr, "Time", "sec", "Log (Current)", "" },
    { "integral of CV data", 0, 0, [](CGraphDraw& g) { g.m_bDerivative[5] = 1; }, "Potential", "V", "Charge", "C" },
    { "integral of PSA data", 16, 0, [](CGraphDraw& g) { g.m_bDerivative[5] = 1; }, "Time", "sec", "Time", "s" },
    { "integral with a derivative: the derivative's title",
      2,
      0,
      [](CGraphDraw& g) {
          g.m_bDerivative[5] = 1;
          // Slot 5 alone would give "Charge" and "C" as for CV data above. With slot 0 also set,
          // both title and unit come from the derivative, so no mixture of the two can appear.
          g.m_bDerivative[0] = 1;
      },
      "Potential",
      "V",
      "Derivative",
      "A/V" },
    { "first derivative of DPV",
      7,
      0,
      [](CGraphDraw& g) { g.m_bDerivative[0] = 1; },
      "Potential",
      "V",
      "Derivative",
      "A/V" },
    { "higher order wins",
      0,
      0,
      [](CGraphDraw& g) {
          g.m_bDerivative[1] = 1;
          // The slot number is one less than the order, so slot 3 is the fourth derivative and
          // beats the second one in slot 1. Its unit is empty, while the first derivative carries
          // "A/V".
          g.m_bDerivative[3] = 1;
      },
      "Potential",
      "V",
      "4th Derivative",
      "" },
    { "semi-derivative alone",
      0,
      0,
      [](CGraphDraw& g) { g.m_bDerivative[7] = 1; },
      "Potential",
      "V",
      "Semi Derivative",
      "" },
    { "semi-integral with semi-derivative: neither",
      0,
      0,
      [](CGraphDraw& g) {
          g.m_bDerivative[6] = 1;
          // Slot 7 alone gives "Semi Derivative" in the row above; with slot 6 also set the two
          // cancel out and the ordinary current title remains.
          g.m_bDerivative[7] = 1;
      },
      "Potential",
      "V",
      "Current",
      "A" },
    { "Fourier spectrum",
      0,
      0,
      [](CGraphDraw& g) {
          // Both axes are replaced, whatever the technique had put there. The X unit becomes the
          // inverse of the volts that technique 0 otherwise shows.
          g.m_bFourier = 1;
          g.m_iFtXScale = 2;
          g.m_iFtYScale = 1;
          g.m_iFtYExpr = 2;
      },
      "FT Component",
      "(1/V)",
      "log (FT Imag Coefficient)",
      "" },
    { "dimensionless probe curve",
      24,
      0,
      [](CGraphDraw& g) { g.m_bDimensionless = 1; },
      "Dimensionless Distance",
      "",
      "Dimensionless Current",
      "" },
    { "concentration profile",
      0,
      0,
      [](CGraphDraw& g) { g.m_bConcProfile = 1; },
      "Relative Distance",
      "",
      "Relative Concentration",
      "" },
    { "potential on Y, as written",
      11,
      0,
      [](CGraphDraw& g) { g.m_bPotentialY = 1; },
      "Time",
      "sec",
      "Potetnial",
      "V" },
    { "extra panel: IMP phase", 14, 1, [](CGraphDraw& g) { g.m_iPanel = 3; }, "log (Freq/Hz)", "", "-Phase", "deg" },
    { "extra panel: CV charge", 0, 5, [](CGraphDraw& g) { g.m_iPanel = 3; }, "Potential", "V", "Charge", "C" },
    { "extra panel: CP frequency, spelled out",
      43,
      8,
      [](CGraphDraw& g) {
          g.m_iPanel = 3;
          // The same flag that reads "Delta Freq" in the rows without a panel is written out in
          // full here.
          g.m_bQcmFreqData = 1;
      },
      "Time",
      "sec",
      "Delta Frequency",
      "Hz" },
    { "extra panel skips the processing rules",
      0,
      0,
      [](CGraphDraw& g) {
          g.m_iPanel = 3;
          // This would give "Derivative" and "A/V" without the panel setting. With panel 3 it has
          // no effect, while the request for potential on Y in the next line still does.
          g.m_bDerivative[0] = 1;
          g.m_bPotentialY = 1;
      },
      "Potential",
      "V",
      "Potetnial",
      "V" },
};

} // namespace

// Each row runs through the same sequence: technique and plot type first, then the row's own
// options, then one call that turns all of these into strings. Setting an option after the call
// would leave the strings unchanged.
TEST(GraphTitles, ByTechniqueAndPlotType)
{
    for (const auto& c : kTitleCases) {
        SCOPED_TRACE(c.what);
        // A new graph for each row keeps options such as the derivative slots from adding up
        // across the table.
        CGraphDraw g;
        g.m_iTechnique = c.technique;
        g.m_iDspData = c.plotType;
        // Calling an empty std::function throws std::bad_function_call, so rows without options
        // must be skipped here.
        if (c.set)
            c.set(g);
        g.SetAxisTitles();
        // These checks do not stop the test, so a wrong row reports all of its differing strings
        // in one run.
        EXPECT_EQ(g.m_strXTitle, c.xTitle);
        EXPECT_EQ(g.m_strXUnit, c.xUnit);
        EXPECT_EQ(g.m_strYTitle, c.yTitle);
        EXPECT_EQ(g.m_strYUnit, c.yUnit);
    }
}

// SetAxisTitles does more than write strings: it can also reset an input field. Code that reads
// m_bSecondChannel afterwards sees the changed value, so the order of reading and calling matters.
TEST(GraphTitles, MicrobalanceClearsTheSecondChannelOfCvData)
{
    CGraphDraw g;
    g.m_iTechnique = 1;
    g.m_bQcmFreqData = 1;
    g.m_bSecondChannel = 1;
    g.SetAxisTitles();
    EXPECT_EQ(g.m_bSecondChannel, 0);

    // The same two flags with technique 4, where the second channel must survive. Without this
    // half, clearing the flag for every technique would go unnoticed.
    CGraphDraw other;
    other.m_iTechnique = 4;
    other.m_bQcmFreqData = 1;
    other.m_bSecondChannel = 1;
    other.SetAxisTitles();
    EXPECT_EQ(other.m_bSecondChannel, 1);
}

// Titles are rebuilt from the current fields on each call and never extended from what is already
// there, so the call may be repeated on one graph.
TEST(GraphTitles, EveryCallStartsAfresh)
{
    CGraphDraw g;
    g.m_iTechnique = 14;
    g.SetAxisTitles();
    g.m_iTechnique = 0;
    // Imitates a title that has already been completed with its unit. If the call appended to it
    // or kept it, the comparison with the bare "Potential" below would fail.
    g.m_strXTitle += " / V";
    g.SetAxisTitles();
    EXPECT_EQ(g.m_strXTitle, "Potential");
    // The title that technique 14 put on Y must be gone as well, not only the altered X string.
    EXPECT_EQ(g.m_strYTitle, "Current");

    // Techniques and plot types beyond the table keep the defaults.
    g.m_iTechnique = 99;
    // Both selectors are now out of range, one too large and one negative, so neither may be used
    // unchecked to pick an entry.
    g.m_iDspData = -4;
    g.SetAxisTitles();
    EXPECT_EQ(g.m_strXTitle, "Potential");
}
