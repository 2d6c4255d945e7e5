// The constants the system compares its stored floats with, each at the float nearest the
// constant and at the floats on either side. A stored float is compared with the float of the
// constant, so that a value typed at the constant lies on it and falls where the rule puts it
// (">" leaves it out, ">=" takes it in); a value computed from stored ones (a sum, a limit less a
// margin) is compared in double precision as the rule writes it. Each row takes the road the
// system takes (the normalisation, a macro line, the filter decision, the listing, the impedance
// and galvanostatic choices, the circuit labels, the run's set-up words, the step functions' DAC
// range).
#include "control/CTest19F.h"
#include "control/gainfiltersetup.h"
#include "control/inactive/dialogs/CIrComp.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/enablerules.h"
#include "engine/CGainFilter.h"
#include "engine/amperometry/timebase.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/galvanostaticsweep.h"
#include "engine/impedance/multisine.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/traceplan.h"
#include "engine/voltammetry/steptiming.h"
#include "engine/voltammetry/sweeptiming.h"
#include "link/CInstCmd.h"
#include "link/comport.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"
#include "platform/numtext.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/UiTest.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Says on which side of its constant a rule takes its branch. Above and Below leave the constant
// itself out, AtLeast and AtMost include it, so the middle one of the three tested floats tells
// ">" from ">=".
enum class Op {
    Above,
    AtLeast,
    Below,
    AtMost,
};

// Decides what a stored float is measured against. With the constant 0.1 the nearest float is
// about 0.1000000015: under Single that float equals the limit and is not above it, while under
// Double it is.
enum class Precision {
    Double, ///< the value widened, the constant as written (a computed value)
    Single, ///< the float against the float of the constant: typed at it, it lies on it
};

// One rule: the comparison it should make, and a function that runs the real code and reports
// whether the branch was taken. The test works out the expected answer from op, constant and
// precision and compares it with passes.
struct ThresholdCase
{
    const char* what;
    Op op;
    // Kept in double so that a Double row can use it unrounded; a Single row narrows it to float
    // first.
    double constant;
    Precision precision;
    /// Whether the rule took its branch for the stored value x, on the system's road.
    std::function<bool(float x)> passes;
};

// The reference comparison. Floats widen to double without loss, so passing two floats through
// here gives the same answer as comparing them as floats.
bool Holds(Op op, double x, double c)
{
    switch (op) {
    case Op::Above:
        return x > c;
    case Op::AtLeast:
        return x >= c;
    case Op::Below:
        return x < c;
    case Op::AtMost:
        return x <= c;
    }
    // Reached only by a value outside the four enumerators, each of which returns in the switch.
    return false;
}

// Supplies short roads into the system's rules: through the normalisation, a macro, the sweep
// timing, the step commands or the listing. The rows in Cases() share this fixture's doc and ui,
// so each helper or row must set up what it depends on.
class Thresholds : public ectest::UiTest
{
protected:
    void TearDown() override
    {
        // This global outlives the fixture, so it is put back to 131072 before the base class
        // tears down and later tests start from the same length.
        g_nSystemDataLength = 128 * 1024;
        UiTest::TearDown();
    }

    /// The record of technique t after fill and the normalisation; the boxes it showed.
    CParam19F Normalised(int t, const std::function<void(CParam19F&)>& fill)
    {
        // Clears boxes from earlier calls, because the rows judge the outcome by whether ui holds
        // any box or a certain text after this one run.
        ui.Reset();
        CParam19F p;
        p.m_iTechnique = t;
        // The technique is set before fill and the adjustment runs after it, so fill supplies the
        // raw values that ValidateAndAdjust then works on.
        fill(p);
        p.ValidateAndAdjust();
        return p;
    }

    bool Shown(const std::string& text) const
    {
        for (const auto& box : ui.Boxes())
            if (box.text == text)
                return true;
        return false;
    }

    /// The setup block after the macro lines ran on a document of technique t.
    const CParamBlock& AfterMacro(int t, const std::string& lines)
    {
        // The setup comes from a newly built document, so settings made by an earlier macro or row
        // cannot leak into this one. The technique is written afterwards, as the copy would
        // overwrite it.
        CEcDoc fresh;
        doc.m_setup = fresh.m_setup;
        doc.m_setup.m_iTechnique = t;
        // RunMacro takes no argument; it reads its lines from this global, which must be filled
        // first.
        g_strMacroText = lines;
        doc.RunMacro();
        // A reference into doc, not a copy. The next call changes what it refers to, so the
        // callers read their one field at once.
        return doc.m_setup;
    }

    /// The timing of a sweep of 0.5 V at scan rate v on the 0.1 mV step, 1 mV a point.
    static engine::SweepTiming SweepOf(float v, bool autoSens)
    {
        engine::SweepInput in;
        in.highE = 0.5f;
        in.scanRate = v;
        in.autoSens = autoSens ? 1 : 0;
        // Both lengths are 131072 points, far more than the roughly 500 that 0.5 V at 1 mV a point
        // needs.
        in.dataLength = in.bufferedLimit = 128 * 1024;
        return engine::ComputeSweepTiming(in);
    }

    /// Whether the step functions of potentials e run on the fine DAC range. The range is chosen
    /// before anything is sent: with no port the commands fail at once.
    static bool StepRangeIsFine(const std::array<float, 3>& e)
    {
        g_hComPort.Close();
        CInstCmd cmd;
        for (int i = 0; i < 3; ++i) {
            cmd.m_fStepE[i] = e[static_cast<std::size_t>(i)];
            // All three steps get the same short time, so the rows differ only in their
            // potentials.
            cmd.m_fStepT[i] = 0.01f;
        }
        // The outcome of the command does not matter here; only the range flag it leaves behind is
        // read.
        cmd.RunStepFunctions();
        return cmd.m_bFineRange == 1;
    }

    // Nine significant digits are enough to tell any two floats apart. With fewer, x and its
    // neighbour could print alike in a macro line and the three test points would merge into one.
    static std::string Exact(float x) { return plat::Format("%.9g", static_cast<double>(x)); }

    /// The lines one section of the listing writes into the Data List dialog's text.
    static std::vector<std::string> SectionLines(CListData& list, void (CListData::*write)())
    {
        // Sends the section's text to m_strDialogText, which is emptied first so that the result
        // holds only the lines of this one section.
        list.m_bToDialog = 1;
        list.m_strDialogText.clear();
        (list.*write)();
        return ectest::Lines(list.m_strDialogText);
    }

    static std::vector<std::string> ParamLines(CListData& list)
    {
        return SectionLines(list, &CListData::WriteParamSection);
    }

    static bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
    {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0)
                return true;
        return false;
    }

    std::vector<ThresholdCase> Cases();

    CEcDoc doc;
};

std::vector<ThresholdCase> Thresholds::Cases()
{
    // The warning texts are fetched once and captured by value below, because the returned
    // functions run after these locals are gone.
    const std::string warning21 = CParam19F::WarningText(21);
    const std::string warning26 = CParam19F::WarningText(26);
    // In each row the other inputs that matter are fixed so that x alone decides the outcome; with
    // a second possible cause, a pass would say nothing about the constant. The rows run in this
    // order.
    return {
        // ---- The parameter normalisation.
        { "CV sample interval above 0.0009999 V ends the interval rules (no warning 21 at 0.1 V/s)",
          Op::Above,
          0.0009999,
          Precision::Single,
          [this](float x) {
              // 0.1 V/s is well above the 0.0010001 V/s limit of the next row, so warning 21
              // appears whenever the interval rules are still applied. No box at all therefore
              // means that x ended them.
              Normalised(tech::CV, [x](CParam19F& p) {
                  p.m_fSampleInterval = x;
                  p.m_fScanRate = 0.1f;
              });
              return ui.Boxes().empty();
          } },
        { "CV scan rate above 0.0010001 V/s: warning 21",
          Op::Above,
          0.0010001,
          Precision::Single,
          [this, warning21](float x) {
              // The reverse of the row above: an interval of 0.0005 V lies below 0.0009999 V and
              // keeps the interval rules going, which leaves the warning to the scan rate.
              Normalised(tech::CV, [x](CParam19F& p) {
                  p.m_fSampleInterval = 0.0005f;
                  p.m_fScanRate = x;
              });
              return Shown(warning21);
          } },
        { "sweep-step sweep rate above 1.0001 V/s clears auxiliary recording",
          Op::Above,
          1.0001,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::SSF,
                                [x](CParam19F& p) {
                                    // Recording starts switched on, since clearing it is the
                                    // effect looked for. The step interval of 0.01 s is well above
                                    // the 0.000999 s of the next row, so it cannot be what clears
                                    // the flag.
                                    p.m_bAuxRecording = 1;
                                    p.m_fRunTime = 0.01f;
                                    p.m_afSweepRate[0] = x;
                                })
                         .m_bAuxRecording
                  == 0;
          } },
        { "sweep-step step interval below 0.000999 s clears auxiliary recording",
          Op::Below,
          0.000999,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::SSF,
                                [x](CParam19F& p) {
                                    p.m_bAuxRecording = 1;
                                    // Here m_fRunTime carries the step interval, the same use the
                                    // step sampling field makes of it for this technique.
                                    p.m_fRunTime = x;
                                })
                         .m_bAuxRecording
                  == 0;
          } },
        { "impedance amplitude below 0.0001999 V limits the high frequency to 100 kHz",
          Op::Below,
          0.0001999,
          Precision::Single,
          [this, warning26](float x) {
              Normalised(tech::IMP, [x](CParam19F& p) {
                  p.m_iImpMode = 1;
                  // 200 kHz lies above the 100 kHz cap, so the cap has something to reduce and
                  // warning 26 is shown when the amplitude triggers it.
                  p.m_fHighFreq = 200000.f;
                  p.m_fLowFreq = 1.f;
                  p.m_fAmplitude = x;
              });
              return Shown(warning26);
          } },
        { "impedance-time frequency above 1000.01 Hz: a sample interval of at least 2 s",
          Op::Above,
          1000.01,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::IMPT,
                                [x](CParam19F& p) {
                                    // Starts at 1 s, below the 2 s minimum, so a raised interval
                                    // can be told from one left alone.
                                    p.m_fSampleInterval = 1.f;
                                    p.m_fFrequency = x;
                                })
                         .m_fSampleInterval
                  == 2.f;
          } },
        { "impedance-time frequency below 10.01 Hz: the interval is taken to whole seconds",
          Op::Below,
          10.01,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::IMPT,
                                [x](CParam19F& p) {
                                    // The fraction makes the rounding visible: 1000.7 becomes
                                    // 1001, whereas cutting it off would give 1000.
                                    p.m_fSampleInterval = 1000.7f;
                                    p.m_afImpCycles[6] = 1.f;
                                    p.m_fFrequency = x;
                                })
                         .m_fSampleInterval
                  == 1001.f;
          } },
        { "special steps: a step time below 0.009999 s becomes 0",
          Op::Below,
          0.009999,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::SSTEP, [x](CParam19F& p) { p.m_afStepTime[0] = x; }).m_afStepTime[0] == 0.f;
          } },
        { "special steps: a sampling width below 0.004999 s becomes 0.005 s",
          Op::Below,
          0.004999,
          Precision::Single,
          [this](float x) {
              return Normalised(tech::SSTEP,
                                [x](CParam19F& p) {
                                    // The step is given a time of 1 s, far above the limit at
                                    // which step times are set to 0. For this technique the
                                    // sampling width is kept in m_afSweepRate.
                                    p.m_afStepTime[0] = 1.f;
                                    p.m_afSweepRate[0] = x;
                                })
                         .m_afSweepRate[0]
                  == 0.005f;
          } },
        { "staircase sampling width at the period less 0.0001 s is halved (period 0.2 s)",
          Op::AtLeast,
          static_cast<double>(0.2f) - 0.0001,
          Precision::Double,
          [this](float x) {
              // The width that results is half of the period, 0.1 s; half of the typed 0.1999
              // would be 0.09995 and would not match. The limit is a difference worked out in
              // double, so this row uses Double precision.
              return Normalised(tech::SCV,
                                [x](CParam19F& p) {
                                    p.m_fPeriod = 0.2f;
                                    p.m_fSampleWidth = x;
                                })
                         .m_fSampleWidth
                  == 0.1f;
          } },

        // ---- Macro commands.
        { "auxon: CV at a scan rate up to 0.25001 V/s",
          Op::AtMost,
          0.25001,
          Precision::Single,
          [this](float x) { return AfterMacro(tech::CV, "v:" + Exact(x) + "\nauxon").m_iAux == 1; } },
        { "auxon: chronoamperometry at a sample interval of at least 0.005 s",
          Op::AtLeast,
          0.005,
          Precision::Single,
          [this](float x) { return AfterMacro(tech::CA, "si:" + Exact(x) + "\nauxon").m_iAux == 1; } },
        { "ccsens: a charge range above 9.99e-7 C/V is 1e-6 C/V",
          Op::Above,
          9.99e-7,
          Precision::Single,
          [this](float x) { return AfterMacro(tech::CC, "ccsens:" + Exact(x)).m_iSensitivity == 12; } },

        // ---- The filter decision.
        { "the shortest pulse of differential pulse amperometry is the first above 0.001 s",
          Op::Above,
          0.001,
          Precision::Single,
          [](float x) {
              // Value-initialised, so the fields not set here are zero and cannot offer a pulse of
              // their own.
              CParamBlock s{};
              s.m_iTechnique = tech::DPA;
              s.m_fStepTime[1] = x;
              // The fallback pulse. If x is not above 0.001 s it is passed over and 0.5 s counts,
              // whose exponent is not below -2; if x is taken, its millisecond scale brings the
              // exponent below -2.
              s.m_fStepTime[2] = 0.5f;
              CGainFilter g;
              control::FillGainFilter(g, s, 0);
              return g.GetTimeScaleExponent() < -2;
          } },

        // ---- The listing.
        { "listing: linear sweep potentials with three decimals above a sample interval of 0.000999 V",
          Op::Above,
          0.000999,
          Precision::Single,
          [](float x) {
              // The digits after the third decimal are what the row looks at: "0.123," with its
              // comma matches only when the potential is cut to three decimals.
              auto list = ectest::NewListing(tech::LSV, { 0.1234567f }, { 1e-6f });
              list->m_bListParams = 1;
              list->m_bListData = 1;
              list->m_bFirstChannel = 1;
              list->m_iSegFrom = 1;
              list->m_iSegTo = 1;
              list->m_fInitE = 0.2f;
              list->m_fFinalE = -0.2f;
              list->m_fSampleInterval = x;
              return HasLineStarting(SectionLines(*list, &CListData::WriteDataSection), "0.123,");
          } },
        { "listing: CV sensitivity line with automatic sensitivity above 0.0100001 V/s",
          Op::Above,
          0.0100001,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::CV, {}, {});
              list->m_fScanRate = x;
              // Automatic sensitivity is on for all three values of x, so whether the line appears
              // depends on the scan rate alone.
              list->m_bAutoSens = 1;
              return ectest::HasLine(ParamLines(*list), "Auto Sens");
          } },
        { "listing: staircase segment line above 1.1 segments",
          Op::Above,
          1.1,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::SCV, {}, {});
              list->m_fSegments = x;
              return HasLineStarting(ParamLines(*list), "Segment = ");
          } },
        { "listing: current-interrupt iR line of chronoamperometry from 0.02 s",
          Op::AtLeast,
          0.02,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::CA, {}, {});
              // With the compensation mode held at 2, the sample interval alone decides whether
              // the line is written.
              list->m_iIrCompMode = 2;
              list->m_fSampleInterval = x;
              return ectest::HasLine(ParamLines(*list), "Current Interrupt iR Comp Applied");
          } },
        { "listing: bulk electrolysis end current below 1e-5 s of preelectrolysis",
          Op::Below,
          1e-5,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::BE,
                                             { 0.f, 1.f, 2.f, 3.f, 4.f },
                                             { 0.f, 1e-3f, 2e-3f, 3e-3f, 4e-3f, 5e-4f, 4e-4f, 3e-4f, 2e-4f, 1e-4f });
              list->m_bFirstChannel = 1;
              list->m_iSegLast = 5;
              list->m_fPreelecTime = x;
              return HasLineStarting(SectionLines(*list, &CListData::WriteResultsSection), "End i = ");
          } },
        { "listing: E2 and t2 lines from t2 = 0.0099 s (the rule's example: 0.0099 has both)",
          Op::AtLeast,
          0.0099,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::TPA, {}, {});
              // The second step's time decides about both E2 and t2; looking for the E2 line is
              // enough to see the branch.
              list->m_fStepT[1] = x;
              return HasLineStarting(ParamLines(*list), "E2 (V) = ");
          } },

        // ---- Impedance and galvanostatic choices.
        { "impedance-time band: above 100.01 Hz the correlation band 4",
          Op::Above,
          100.01,
          Precision::Single,
          [](float x) { return engine::imp::TraceBandFor(x).band == 4; } },
        { "impedance-time band: above 0.1001 Hz band 7",
          Op::Above,
          0.1001,
          Precision::Single,
          [](float x) { return engine::imp::TraceBandFor(x).band == 7; } },
        { "galvanostatic impedance: the 10-100 Hz decade above a High Frequency of 10.01 Hz",
          Op::Above,
          10.01,
          Precision::Single,
          [](float x) { return engine::imp::GalvanostaticDecadeAt(5)->Runs(x, 1.0f); } },
        { "galvanostatic impedance: the 1-10 Hz decade below a Low Frequency of 9.99 Hz",
          Op::Below,
          9.99,
          Precision::Single,
          [](float x) { return engine::imp::GalvanostaticDecadeAt(6)->Runs(100.0f, x); } },
        { "galvanostatic impedance: the 0.1-1 Hz points timed above a High Frequency of 0.10001 Hz",
          Op::Above,
          0.10001,
          Precision::Single,
          [](float x) {
              int points[12] = {};
              float avrg[12] = {};
              // Only decade 7 has a point to measure, so the total duration is above zero exactly
              // when that decade is timed.
              points[7] = 1;
              avrg[7] = 1.0f;
              return engine::imp::GalvanostaticDuration(points, avrg, x, 0.1f, 0) > 0.0f;
          } },
        { "multi-sine impedance: the 0.1-1 Hz decade above a High Frequency of 0.101 Hz",
          Op::Above,
          0.101,
          Precision::Single,
          [](float x) { return engine::imp::MultiSineSlowDecadeAt(7)->Runs(x, 0.01f); } },
        { "multi-sine impedance: the 0.01-0.1 Hz decade below a Low Frequency of 0.0999 Hz",
          Op::Below,
          0.0999,
          Precision::Single,
          [](float x) { return engine::imp::MultiSineSlowDecadeAt(8)->Runs(1.0f, x); } },
        { "galvanostatic potential gain: the 3 V input from a limit of 0.95 V",
          Op::AtLeast,
          0.95,
          Precision::Single,
          [](float x) { return engine::GainVariantA(x, 0.f, true).gain == 1.f; } },
        { "galvanostatic potential gain: below 3.001 V the 3 V input",
          Op::Below,
          3.001,
          Precision::Single,
          [](float x) { return engine::GainVariantA(x, 0.f, true).inputRange == 0; } },
        { "galvanostatic potential gain: times ten from 0.095 V",
          Op::AtLeast,
          0.095,
          Precision::Single,
          [](float x) { return engine::GainVariantA(x, 0.f, true).gain == 10.f; } },

        // ---- The hardware test panel, the listing's conditions, macro and enable rules.
        { "hardware test sine: above 0.1 Hz range select 252, 0.1 Hz itself 216",
          Op::Above,
          0.1,
          Precision::Single,
          [](float x) {
              // SineWords fills this array with the set-up words; the row reads the first, the
              // range select.
              int words[7] = {};
              CTest19F::SineWords(x, 0.5f, words);
              return words[0] == 252;
          } },
        { "listing: Deposition Time from a deposition time of 1e-6 s",
          Op::AtLeast,
          1e-6,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::DPV, {}, {});
              // Stripping is switched on so that the deposition time x is the only condition left
              // for the line.
              list->m_bStripping = 1;
              list->m_fDepositionTime = x;
              return HasLineStarting(ParamLines(*list), "Deposition Time (sec) = ");
          } },
        { "listing: Preelectrolysis lines from a preelectrolysis time of 1e-5 s",
          Op::AtLeast,
          1e-5,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::BE, {}, {});
              list->m_fPreelecTime = x;
              return HasLineStarting(ParamLines(*list), "Preelectrolysis Time (s) = ");
          } },
        { "listing: the 0.1-1 Hz cycles above a high frequency of 0.1 Hz",
          Op::Above,
          0.1,
          Precision::Single,
          [](float x) {
              auto list = ectest::NewListing(tech::IMP, {}, {});
              // The low frequency lies below 0.1 Hz, so the sweep extends past the bottom of this
              // decade and the high frequency x settles whether the line is listed.
              list->m_fLowFreq = 0.05f;
              list->m_fHighFreq = x;
              return HasLineStarting(ParamLines(*list), "Cycles (.1-1Hz) = ");
          } },
        { "auxon: chronopotentiometry at a sample interval of at least 0.0005 s",
          Op::AtLeast,
          0.0005,
          Precision::Single,
          [this](float x) { return AfterMacro(tech::CP, "si:" + Exact(x) + "\nauxon").m_iAux == 1; } },
        { "enable rules: Reverse Scan of a CV off above 0.500001 V/s",
          Op::Above,
          0.500001,
          Precision::Single,
          [this](float x) {
              // This row works on the shared doc directly, which may still hold the setup of an
              // earlier macro row. It therefore writes each field it relies on.
              doc.m_setup.m_iTechnique = tech::CV;
              doc.m_setup.m_iSequential = 0;
              doc.m_setup.m_fScanRate = x;
              // The rule switches the command off above its limit, so taking the branch shows up
              // as 0 here.
              return CanReverseScan(doc.GetEnableRuleState()) == 0;
          } },
        { "enable rules: a zero i-t current allowed from a sample interval of 0.0019999 s",
          Op::AtLeast,
          0.0019999,
          Precision::Single,
          [this](float x) {
              // The technique must be written again, because the row before left the document set
              // to CV.
              doc.m_setup.m_iTechnique = tech::IT;
              doc.m_setup.m_fSampleInterval = x;
              return IsZeroAllowed(doc.GetEnableRuleState()) == 1;
          } },

        // ---- Run set-up: intervals, ranges, decades.
        { "i-t interval grid: below 9.99e-7 s the fixed 8e-7 s",
          Op::Below,
          9.99e-7,
          Precision::Single,
          [](float x) { return engine::QuantiseItInterval(x) == 8e-7f; } },
        { "step timer grid: below 9.99e-7 s the fixed 8e-7 s",
          Op::Below,
          9.99e-7,
          Precision::Single,
          [](float x) { return engine::OnTimerGrid(x, false) == static_cast<double>(8e-7); } },
        { "sweep sent after its run: rate code 1 up to 25.1 V/s",
          Op::AtMost,
          25.1,
          Precision::Single,
          [](float x) { return SweepOf(x, false).slots.count2 == 1; } },
        { "fast sweep: the first clock band up to 500.01 V/s",
          Op::AtMost,
          500.01,
          Precision::Single,
          [](float x) { return SweepOf(x, false).slots.stepsPerTick == 1; } },
        { "fast sweep: the second clock band up to 1000.01 V/s",
          Op::AtMost,
          1000.01,
          Precision::Single,
          [](float x) { return SweepOf(x, false).slots.stepsPerTick == 2; } },
        { "sweep with automatic sensitivity: 8192 conversions up to 0.0051 V/s",
          Op::AtMost,
          0.0051,
          Precision::Single,
          [](float x) { return SweepOf(x, true).slots.count1 == 8192; } },
        { "impedance reference ranges 3, 3, 4 up to an amplitude of 0.15 V",
          Op::AtMost,
          0.15,
          Precision::Single,
          [](float x) { return engine::imp::ReferenceRanges(x)[2] == 4; } },
        { "impedance reference ranges 4, 4, 5 up to an amplitude of 0.02 V",
          Op::AtMost,
          0.02,
          Precision::Single,
          [](float x) { return engine::imp::ReferenceRanges(x)[2] == 5; } },
        { "impedance sweep: decade 3 above a high frequency of 1000.0001 Hz",
          Op::Above,
          1000.0001,
          Precision::Single,
          [](float x) { return engine::imp::DecadeRuns(3, x, 1.0f); } },
        { "ascending sweep: decade 6 one point more below a high frequency of 10.1 Hz",
          Op::Below,
          10.1,
          Precision::Single,
          [](float x) { return engine::imp::AscendingPointCount(6, 10, x) == 11; } },
        { "multi-sine: decade 2 above a high frequency of 10000.01 Hz",
          Op::Above,
          10000.01,
          Precision::Single,
          [](float x) { return engine::imp::MultiSineDecadeRuns(2, x, 1.0f); } },
        { "circuit label: a value above 9e21 reads Great",
          Op::Above,
          9e21,
          Precision::Single,
          [](float x) {
              auto editor = std::make_unique<CCircuitEditor>();
              // Converted to std::string so that the text is compared, whatever string type
              // FormatValue returns.
              return std::string(editor->FormatValue(x)) == "Great";
          } },

        // ---- The step functions of the immediate commands.
        { "step functions: the 0.1 mV steps while the highest potential is at most 3.2767 V",
          Op::AtMost,
          3.2767,
          Precision::Single,
          [](float x) {
              // With 0 V in the other two steps, x is the highest potential. 3.2767 V is 32767
              // steps of 0.1 mV, the largest signed 16-bit count.
              return StepRangeIsFine({ 0.f, x, 0.f });
          } },
        { "step functions: the 0.1 mV steps while the lowest potential is at least -3.2767 V",
          Op::AtLeast,
          -3.2767,
          Precision::Single,
          [](float x) {
              // The mirror case: x is negative and the others are 0 V, so x is the lowest
              // potential, and the limit itself still gets the fine steps.
              return StepRangeIsFine({ 0.f, 0.f, x });
          } },

        // ---- Circuit labels and the older iR compensation dialog.
        { "circuit label: a value below 9e-21 reads 0",
          Op::Below,
          9e-21,
          Precision::Single,
          [](float x) {
              auto editor = std::make_unique<CCircuitEditor>();
              return std::string(editor->FormatValue(x)) == "0";
          } },
        { "older iR dialog: a level above 0.98 is in range (the rule's example: 0.98 is not)",
          Op::Above,
          0.98,
          Precision::Single,
          [](float x) {
              CIrComp dialog;
              // The starting range and gain steps are remembered in the check below. A level
              // counts as in range only if the call returns 0 and also leaves both steps as they
              // were.
              dialog.m_nRangeStep = 2;
              dialog.m_nGainStep = 1;
              return dialog.AdjustRange(x) == 0 && dialog.m_nRangeStep == 2 && dialog.m_nGainStep == 1;
          } },
    };
}

TEST_F(Thresholds, AtTheConstantAndBesideIt)
{
    // Runs the whole table in one test. SCOPED_TRACE adds the row's description to any failure,
    // and EXPECT lets the remaining rows run after one.
    for (const ThresholdCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The float nearest the constant, which is what a user's typed value is stored as.
        const float at = static_cast<float>(c.constant);
        const float inf = std::numeric_limits<float>::infinity();
        // Both arguments are floats, so nextafter moves by one float and not by one double. Around
        // 0.1 the three values are about 0.099999994, 0.1000000015 and 0.100000009, with no other
        // float between them.
        for (const float x : { std::nextafter(at, -inf), at, std::nextafter(at, inf) }) {
            // A Single row is compared with the constant rounded to float, a Double row with the
            // constant as written. At the middle value the two can disagree, which is why each row
            // names its precision.
            const bool expected = c.precision == Precision::Double ? Holds(c.op, x, c.constant)
                                                                   : Holds(c.op, x, static_cast<double>(at));
            // Prints nine digits, because the three values would look the same in a shorter
            // format.
            EXPECT_EQ(c.passes(x), expected) << plat::Format("%.9g", static_cast<double>(x));
        }
    }
}

// The differential normal pulse widths are cut to a third of the period when the period is
// shorter than both widths and 0.01 s: on the 1 ms grid, 0.015 s with widths of 2 and 3 ms
// lies below their sum in double precision.
TEST_F(Thresholds, DifferentialNormalPulseWidthsAtTheirSum)
{
    // The grid values the normalisation leaves, then the rule on them.
    const CParam19F grid = Normalised(tech::DNPV, [](CParam19F& p) {
        p.m_fPulseWidth = 0.002f;
        p.m_fPulseWidth2 = 0.003f;
        // A period of 1 s is far longer than both widths and 0.01 s together, so the widths come
        // back adjusted to the grid but not cut.
        p.m_fPeriod = 1.f;
    });
    // Passes 0.015 s through the same normalisation, so the loop starts from the float the system
    // itself would store for that period.
    const float period = Normalised(tech::DNPV, [](CParam19F& p) { p.m_fPeriod = 0.015f; }).m_fPeriod;
    // The cast on the first width makes the whole addition run in double. For the floats nearest
    // 0.002 and 0.003 the sum is about 0.01500000012, while the float nearest 0.015 is about
    // 0.01499999966. The period therefore falls just short of the sum, although on paper they are
    // equal.
    const double sum = static_cast<double>(grid.m_fPulseWidth) + grid.m_fPulseWidth2 + 0.01;
    const float inf = std::numeric_limits<float>::infinity();
    for (const float x : { std::nextafter(period, -inf), period, std::nextafter(period, inf) }) {
        SCOPED_TRACE(plat::Format("%.9g", static_cast<double>(x)));
        const CParam19F p = Normalised(tech::DNPV, [&](CParam19F& r) {
            // The widths go in as the grid values found above, so that they match the ones used
            // for sum.
            r.m_fPulseWidth = grid.m_fPulseWidth;
            r.m_fPulseWidth2 = grid.m_fPulseWidth2;
            r.m_fPeriod = x;
        });
        // Both sides use the period after normalisation rather than x, because the adjustment may
        // move x back onto the grid. The test on the width is exact, so it needs the same float
        // division by 3 as the rule.
        EXPECT_EQ(p.m_fPulseWidth == p.m_fPeriod / 3, p.m_fPeriod < sum);
    }
}

} // namespace
