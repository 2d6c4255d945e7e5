// The axis-title table. Every text stands exactly as the system writes it.
//
// Columns: techniques, plot types (any when 0), conditions needed, conditions excluded,
// X title, X unit, Y title, Y unit (Keep (nullptr) leaves a text as earlier rows set it, "" empties
// it), then actions, probe mode and noise mode where a row needs them.
#include "graph/GraphTitleTable.h"

#include "datafile/techniqueids.h"

namespace {

// Builds a 64-bit mask by shifting a one to each argument's position and folding the results with
// OR, so the order of the arguments and any repeats do not matter. Bits(0, 3) gives 1 | 8 = 9. An
// empty call does not compile, because a fold over | has no value without operands, so an empty
// mask has to be written as a plain 0.
template <class... T>
constexpr std::uint64_t Bits(T... t)
{
    // The one is 64 bits wide before the shift, which plot types 50 and 51 rely on; a 32-bit int
    // would be too narrow for them. Each argument must lie in 0 to 63. The tables are constexpr,
    // so a number outside that range in a row stops the build instead of giving a wrong mask at
    // run time.
    return ((std::uint64_t{ 1 } << t) | ...);
}

// Fills the first column, where bit t stands for technique t. One row can thus serve several
// techniques: Tech(tech::CP, tech::GCD) sets the bits of both and the row applies to either. The
// result has the same plain integer type that Dsp returns, so the compiler does not notice when
// the two columns are swapped.
template <class... T>
constexpr std::uint64_t Tech(T... t)
{
    // Forwards the ids unchanged, so a technique numbered 64 or higher cannot be put in a row;
    // such an id would need a wider mask here and in CTitleRule::m_techniques.
    return Bits(t...);
}

// Fills the second column, where bit d stands for plot type d. Type 0 has a bit of its own, so
// Dsp(0) is 1 and names that plot type alone, while Any is 0 and sets no condition. Writing 0 in
// place of Dsp(0) would make a row apply to every plot type of its techniques and override what
// earlier rows set.
template <class... T>
constexpr std::uint64_t Dsp(T... t)
{
    // Dsp(7, 20), for example, is 128 + 1048576 = 1048704, and a row holding it applies to plot
    // type 7 as well as to 20.
    return Bits(t...);
}

// Meant for the plot-type column, where the reader of the table has to take 0 as no restriction,
// since a bare bit test against it would never match. A row with Any often opens its technique's
// block and sets what the plot types share; the rows below it then replace parts of that.
constexpr std::uint64_t Any = 0;
// Flags joined with | in the need column must all hold; joined in the excluded column, each of
// them must be absent. The CA row for plot type 2 that excludes Q | V | S thus gives "Log Current"
// when none of the three is set; with V set, a later row gives "Voltage" instead.
constexpr unsigned V = kTitleVoltage;
// Often used in a pair of rows for one plot type, one needing it and one excluding it, so that
// exactly one of them applies. In the CV panel, plot type 9 is "Delta Freq" in Hz without it and
// "Resistance" in ohm with it. If one half of such a pair is dropped, the text from before stays
// on the axis in that state.
constexpr unsigned Q = kTitleQcmFreq;
// Used by a single row, plot type 11 of CP and GCD in the extra panel, and there together with Q.
// With only one of the two flags set the row is skipped, and "Potential" stays or, with S,
// "Current".
constexpr unsigned R = kTitleQcmRes;
// Used by a single row, plot type 6 of CP and GCD. That row follows the V and Q rows of the same
// plot type, so "Current" in A replaces "Voltage" or "Delta Freq" when several of these flags are
// set.
constexpr unsigned C = kTitleCurrentData;
// Besides choosing titles, this flag can end the walk early: the CV and LSV row and the i-t and
// ACTB row that need it alone carry kTitleStop and change no text. For these four techniques the
// plot-type rows further down the main table, 20 and 21 included, have no effect when it is set.
constexpr unsigned S = kTitleSecond;
// Often splits a plot type into two rows, one per state. ACV types 7 and 20 need three, because Q
// takes part as well: without Q this flag chooses between "AC Current" and "AC Current Density",
// and with Q the title is "Delta Freq" whichever state this flag is in.
constexpr unsigned DEN = kTitleDensity;
// Used for PAC and PSC, where it puts the minus sign into the title and leaves the unit at A. Both
// states have a row, so the sign is not carried over from an earlier title. For PSC these rows
// also ask for probe mode 0, or for mode 4 with plot type 1.
constexpr unsigned NEG = kTitleNegCurrent;
// Used by a single row, for SSF, which sets Y to "Voltage" and keeps X. The SSF row after it sets
// X alone, so both can apply to one plot: type 3 with this flag set ends with "Time" in sec
// against "Voltage" in V.
constexpr unsigned P2 = kTitlePlotType2;
// Lets a row say that it does not touch a text, which differs from "", since an empty string
// overwrites. The IMP row for plot type 1 writes "" as its Y unit because the title "log (Z/ohm)"
// already contains the unit; with Keep, an older unit would stay beside it. A row may also keep
// the title and set the unit again, as the CP row for plot types 0 and 5 does with "V", because
// kTitleRefY adds the reference electrode to the unit that the row itself sets.
constexpr const char* Keep = nullptr;

// The galvanostatic families: potentiometric stripping, current ramp, multi-current steps, with
// sonic and GITT.
constexpr std::uint64_t kGalvano = Tech(tech::PSA, tech::CPCR, tech::ISTEP, tech::SONIC, tech::GITT);
// CV, LSV and the time-based techniques whose extra panels follow theirs.
constexpr std::uint64_t kCvPanels = Tech(tech::CV, tech::LSV, tech::IT, tech::SMPL, tech::ACTB);

// General rows stand above the specific ones, because the last matching row decides each text. CP
// at plot type 7 with S and V both set passes through "Potential", "Current" and "Voltage", and
// ends with "Voltage" in V. CV and LSV have no X text in this table, so theirs stays as it was
// before the walk. The same holds for Y where no row fits, such as i-t at plot type 1 without Q.
// The rows end after eight columns, so the defaults in CTitleRule give them no action and leave
// the probe and noise modes open.
constexpr CTitleRule kPanelRules[] = {
    { Tech(tech::CA, tech::IT, tech::SMPL, tech::ACTB), Any, 0, 0, "Time", "sec", Keep, Keep },
    { kCvPanels, Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::IT, tech::SMPL, tech::ACTB), Dsp(1), Q, 0, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(5), 0, Q, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(6), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { kCvPanels, Dsp(7), 0, Q, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(7), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { kCvPanels, Dsp(9), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { kCvPanels, Dsp(9), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::CA), Dsp(3), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CA), Dsp(5), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CA), Dsp(7), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CA), Dsp(7), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::IMP), Any, 0, 0, "log (Freq/Hz)", "", Keep, Keep },
    { Tech(tech::IMP), Dsp(0), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(tech::IMP), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(tech::IMP), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(tech::CP, tech::GCD), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(7), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(7), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(8), Q, 0, Keep, Keep, "Delta Frequency", "Hz" },
    { Tech(tech::CP, tech::GCD), Dsp(9), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CP, tech::GCD), Dsp(10), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(10), Q, 0, Keep, Keep, "Delta Resistance", "ohm" },
    { Tech(tech::CP, tech::GCD), Dsp(11), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(11), Q | R, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::OCPT), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(tech::OCPT), Dsp(5), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::OCPT), Dsp(6), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::OCPT), Dsp(8), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::OCPT), Dsp(8), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::STEP, tech::QCM, tech::ISTEP), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::STEP), Dsp(2), 0, V, Keep, Keep, "Current", "A" },
    { Tech(tech::STEP), Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::QCM), Dsp(3), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::QCM), Dsp(3), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::ISTEP), Dsp(4), 0, V, Keep, Keep, "Potential", "V" },
    { Tech(tech::ISTEP), Dsp(4), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::ECN), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::ECN), Dsp(0, 3), 0, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::ECN), Dsp(1, 4), 0, 0, Keep, Keep, "Potential", "V" },
    { Tech(tech::ECN), Dsp(5), 0, 0, Keep, Keep, "Z", "ohm" },
    { Tech(tech::PITT), Any, 0, 0, "Time", "sec", "Current", "A" },
    { Tech(tech::PITT), Dsp(1), 0, 0, Keep, Keep, "Potential", "V" },
};

// The order inside a technique's block matters. For i-t the "Time" row stands above the kTitleStop
// row, so a plot with a second channel still gets its X title; the other way round it would keep
// the old one. At plot type 1 with both Q and V set, "Charge" is written first and "Voltage"
// replaces it, whereas CV reaches the same result by excluding V from its "Charge" row. Rows for a
// noise mode write -1 before it, since the probe-mode column comes first and has to stay open.
constexpr CTitleRule kPlotRules[] = {
    // CV and LSV (the second channel is already cleared when microbalance data are present).
    { Tech(tech::CV, tech::LSV), Any, S, 0, Keep, Keep, Keep, Keep, kTitleStop },
    { Tech(tech::CV, tech::LSV), Dsp(1), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CV, tech::LSV), Dsp(1), Q, V, Keep, Keep, "Charge", "C" },
    { Tech(tech::CV, tech::LSV), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CV, tech::LSV), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CV, tech::LSV), Dsp(8), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // Tafel.
    { Tech(tech::TAFEL), Dsp(0), 0, DEN, Keep, Keep, "log(Current/A)", "" },
    { Tech(tech::TAFEL), Dsp(0), DEN, 0, Keep, Keep, "log(Current Density)", "" },
    { Tech(tech::TAFEL), Dsp(1), 0, DEN, "log(Current/A)", "", "Potential", "V", kTitleRefY },
    { Tech(tech::TAFEL), Dsp(1), DEN, 0, "log(Current Density)", "", "Potential", "V", kTitleRefY },
    { Tech(tech::TAFEL), Dsp(2), 0, DEN, Keep, Keep, "Current", "A" },
    { Tech(tech::TAFEL), Dsp(2), DEN, 0, Keep, Keep, "Current Density", "(A/cm^2)" },

    // CA.
    { Tech(tech::CA), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::CA), Dsp(1), 0, 0, "1/Sqrt(time/sec)", "", Keep, Keep },
    { Tech(tech::CA), Dsp(2), 0, Q | V | S, Keep, Keep, "Log Current", "" },
    { Tech(tech::CA), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CA), Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CA), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CA), Dsp(6), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // CC.
    { Tech(tech::CC), Any, 0, 0, Keep, Keep, "Charge", "C" },
    { Tech(tech::CC), Dsp(0), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::CC), Dsp(1), 0, 0, "Sqrt(time/sec)", "", Keep, Keep },

    // ACV.
    { Tech(tech::ACV), Dsp(0, 1), 0, DEN, Keep, Keep, "AC Current", "A" },
    { Tech(tech::ACV), Dsp(0, 1), DEN, 0, Keep, Keep, "AC Current Density", "(A/cm^2)" },
    { Tech(tech::ACV), Dsp(2), 0, 0, Keep, Keep, "Phase", "Degree" },
    { Tech(tech::ACV), Dsp(3), 0, 0, Keep, Keep, "Capacitance", "F" },
    { Tech(tech::ACV), Dsp(4), 0, 0, Keep, Keep, "Resistance", " ohm" },
    { Tech(tech::ACV), Dsp(5), 0, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::ACV), Dsp(6), 0, 0, Keep, Keep, "QCM Resistance", "Ohm" },
    { Tech(tech::ACV), Dsp(7, 20), 0, Q | DEN, Keep, Keep, "AC Current", "A" },
    { Tech(tech::ACV), Dsp(7, 20), DEN, Q, Keep, Keep, "AC Current Density", "(A/cm^2)" },
    { Tech(tech::ACV), Dsp(7, 20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },

    // i-t and ACTB.
    { Tech(tech::IT, tech::ACTB), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::IT, tech::ACTB), Any, S, 0, Keep, Keep, Keep, Keep, kTitleStop },
    { Tech(tech::IT, tech::ACTB), Dsp(1), Q, 0, Keep, Keep, "Charge", "C" },
    { Tech(tech::IT, tech::ACTB), Dsp(1), 0, V | Q, Keep, Keep, "Charge", "C" },
    { Tech(tech::IT, tech::ACTB), Dsp(1), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::IT, tech::ACTB), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::IT, tech::ACTB), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::IT, tech::ACTB), Dsp(8), Q, 0, Keep, Keep, "Resistance", "ohm" },

    // Plot types 20 and 21 of CV, LSV, CA, i-t and ACTB.
    { Tech(tech::CV, tech::LSV, tech::CA, tech::IT, tech::ACTB), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CV, tech::LSV, tech::CA, tech::IT, tech::ACTB), Dsp(20), 0, Q, Keep, Keep, "Current", "A" },
    { Tech(tech::CV, tech::LSV, tech::CA, tech::IT, tech::ACTB), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CV, tech::LSV, tech::CA, tech::IT, tech::ACTB), Dsp(21), 0, V, Keep, Keep, "Current", "A" },

    // BE.
    { Tech(tech::BE), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::BE), Dsp(0), 0, 0, Keep, Keep, "Charge", "C" },
    { Tech(tech::BE), Dsp(2), 0, 0, Keep, Keep, "log(Current/A)", "" },
    { Tech(tech::BE), Dsp(20), 0, 0, Keep, Keep, "Relative Current", "" },

    // IMP.
    { Tech(tech::IMP), Any, 0, 0, "log (Freq/Hz)", "", Keep, Keep },
    { Tech(tech::IMP), Dsp(0), 0, DEN, "Z'", "ohm", "-Z\"", "ohm" },
    { Tech(tech::IMP), Dsp(0), DEN, 0, "Z'", "ohm cm^2", "-Z\"", "ohm cm^2" },
    { Tech(tech::IMP), Dsp(1, 2), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(tech::IMP), Dsp(1, 2), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(tech::IMP), Dsp(3), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(tech::IMP), Dsp(5), 0, 0, Keep, Keep, "log (Z\" & Z')", "" },
    { Tech(tech::IMP), Dsp(6), 0, 0, Keep, Keep, "log (Y)", "" },
    { Tech(tech::IMP), Dsp(7), 0, 0, "Y'", "", "-Y\"", "" },
    { Tech(tech::IMP), Dsp(8), 0, 0, "1 / Sqrt (w)", "", "Z\" & Z'", "ohm" },
    { Tech(tech::IMP), Dsp(9), 0, 0, "w Z\"", "", "Z'", "ohm" },
    { Tech(tech::IMP), Dsp(10), 0, 0, "Z\" / w", "", "Z'", "ohm" },
    { Tech(tech::IMP), Dsp(11), 0, 0, "Sqrt (w)", "", "cot (Phase)", "" },
    { Tech(tech::IMP), Dsp(12), 0, 0, "1 / w Z'", "", "-1 / w Z\"", "" },
    { Tech(tech::IMP), Dsp(13), 0, 0, "Y' / w", "", "-Y\" / w", "" },
    { Tech(tech::IMP), Dsp(50), 0, 0, Keep, Keep, "Z' / ohm", "" },
    { Tech(tech::IMP), Dsp(51), 0, 0, Keep, Keep, "-Z \"/ ohm", "" },

    // CP and charge-discharge.
    { Tech(tech::CP, tech::GCD), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(0, 5), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { Tech(tech::CP, tech::GCD), Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { Tech(tech::CP, tech::GCD), Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(tech::CP, tech::GCD), Dsp(3, 4), 0, DEN, "Capacity", "mAh", "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(3, 4), DEN, 0, "Charge Density", "(Q/cm^2)", "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(6), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(6), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CP, tech::GCD), Dsp(6), C, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(6), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(7), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CP, tech::GCD), Dsp(7), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(8), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CP, tech::GCD), Dsp(9), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::CP, tech::GCD), Dsp(10, 11), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(10, 11), Q, 0, Keep, Keep, "Delta Resistance", "ohm" },
    { Tech(tech::CP, tech::GCD), Dsp(20), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::CP, tech::GCD), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::CP, tech::GCD), Dsp(20), 0, Q, Keep, Keep, "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(21), 0, V, Keep, Keep, "Potential", "V" },
    { Tech(tech::CP, tech::GCD), Dsp(21), S, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::CP, tech::GCD), Dsp(22), 0, 0, Keep, Keep, "Current", "A" },

    // PSA, CP with current ramp, multi-current steps, CP with sonic, GITT.
    { kGalvano, Any, 0, 0, "Time", "sec", "Potential", "V" },
    { kGalvano, Dsp(0), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { kGalvano, Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { kGalvano, Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(tech::CPCR), Dsp(3), 0, DEN, "Current", "A", "Potential", "V", kTitleRefY },
    { Tech(tech::CPCR), Dsp(3), DEN, 0, "Current Density", "(A/cm^2)", "Potential", "V", kTitleRefY },
    { Tech(tech::ISTEP), Dsp(3), V, 0, "Time", "sec", "Voltage", "V" },
    { Tech(tech::CPCR), Dsp(4), 0, 0, "Current", "A", "Power", "Watt" },
    { kGalvano, Dsp(5), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { kGalvano, Dsp(5), 0, Q, Keep, Keep, "Current", "A" },
    { kGalvano, Dsp(6, 8), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { kGalvano, Dsp(9, 21), V, 0, Keep, Keep, "Voltage", "V" },
    { kGalvano, Dsp(9, 21), 0, V, Keep, Keep, "Potential", "V" },
    { kGalvano, Dsp(9, 21), S, 0, Keep, Keep, "Current", "A" },
    { kGalvano, Dsp(20), 0, 0, "Time", "sec", Keep, Keep },
    { kGalvano, Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { kGalvano, Dsp(20), 0, Q, Keep, Keep, "Potential", "V" },
    { kGalvano, Dsp(22), 0, 0, Keep, Keep, "Current", "A" },
    { kGalvano, Dsp(23), 0, 0, Keep, Keep, "Voltage", "V" },

    // IMPT (time) and IMPE (potential, without the reference electrode).
    { Tech(tech::IMPT), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::IMPE), Any, 0, 0, "Potential", "V", Keep, Keep },
    { Tech(tech::IMPT, tech::IMPE), Dsp(0), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(tech::IMPT), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(tech::IMPE), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2", "" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(2), 0, DEN, Keep, Keep, "Z", "ohm" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(2), DEN, 0, Keep, Keep, "Z", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(3), 0, DEN, Keep, Keep, "Z'", "ohm" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(3), DEN, 0, Keep, Keep, "Z'", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(4), 0, DEN, Keep, Keep, "Z\"", "ohm" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(4), DEN, 0, Keep, Keep, "Z\"", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(5), 0, DEN, Keep, Keep, "Z\" & Z'", "ohm" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(5), DEN, 0, Keep, Keep, "Z\" & Z'", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(6), 0, 0, Keep, Keep, "log (Z\" & Z')", "" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(7), 0, 0, Keep, Keep, "log (Y/mho)", "" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(8), 0, 0, Keep, Keep, "Y", "mho" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(9), 0, 0, Keep, Keep, "Y'", "mho" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(10), 0, 0, Keep, Keep, "Y\"", "mho" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(11), 0, 0, Keep, Keep, "Y\" & Y'", "mho" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(12), 0, 0, Keep, Keep, "log (Y\" & Y')", "" },
    { Tech(tech::IMPT), Dsp(13), 0, 0, Keep, Keep, "Rs", "ohm" },
    { Tech(tech::IMPE), Dsp(13), 0, DEN, Keep, Keep, "Rs", "ohm" },
    { Tech(tech::IMPE), Dsp(13), DEN, 0, Keep, Keep, "Rs", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(14), 0, 0, Keep, Keep, "Cs", "F" },
    { Tech(tech::IMPT), Dsp(15), 0, 0, Keep, Keep, "Rp", "ohm" },
    { Tech(tech::IMPE), Dsp(15), 0, DEN, Keep, Keep, "Rp", "ohm" },
    { Tech(tech::IMPE), Dsp(15), DEN, 0, Keep, Keep, "Rp", "ohm cm^2" },
    { Tech(tech::IMPT, tech::IMPE), Dsp(16), 0, 0, Keep, Keep, "Cp", "F" },
    { Tech(tech::IMPE), Dsp(17), 0, 0, Keep, Keep, "1/(Cs*Cs)", "F^-2" },
    { Tech(tech::IMPE), Dsp(18), 0, 0, Keep, Keep, "1/(Cp*Cp)", "F^-2" },
    { Tech(tech::IMPT), Dsp(50), 0, 0, Keep, Keep, "Z' / ohm", "" },
    { Tech(tech::IMPE), Dsp(50), 0, DEN, Keep, Keep, "log Z'/ohm", "" },
    { Tech(tech::IMPE), Dsp(50), DEN, 0, Keep, Keep, "log Z' / ohm cm^2", "" },
    { Tech(tech::IMPT), Dsp(51), 0, 0, Keep, Keep, "-Z \"/ ohm", "" },
    { Tech(tech::IMPE), Dsp(51), 0, DEN, Keep, Keep, "log -Z\"/ohm", "" },
    { Tech(tech::IMPE), Dsp(51), DEN, 0, Keep, Keep, "log -Z\" / ohm cm^2", "" },

    // DPA, DDPA, special steps, IPAD.
    { Tech(tech::DPA, tech::DDPA, tech::SSTEP, tech::IPAD), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::DPA, tech::DDPA, tech::SSTEP, tech::IPAD), Any, V, 0, Keep, Keep, "Voltage", "V" },

    // TPA.
    { Tech(tech::TPA), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::TPA), Dsp(1), 0, 0, "Potential", "V", Keep, Keep },

    // SECM.
    { Tech(tech::SECM), Dsp(0), 0, 0, "Distance", "um", "Current", "A" },
    { Tech(tech::SECM), Dsp(3), 0, 0, "Distance", "um", "Impedance", "Ohm" },

    // Probe approach curve.
    { Tech(tech::PAC), Any, 0, 0, "Distance", "um", Keep, Keep },
    { Tech(tech::PAC), Any, 0, NEG, Keep, Keep, "Current", "A" },
    { Tech(tech::PAC), Any, NEG, 0, Keep, Keep, "-Current", "A" },

    // Probe scan curve, by probe mode.
    { Tech(tech::PSC), Any, 0, 0, "Distance", "um", Keep, Keep },
    { Tech(tech::PSC), Any, 0, NEG, Keep, Keep, "Current", "A", 0, 0 },
    { Tech(tech::PSC), Any, NEG, 0, Keep, Keep, "-Current", "A", 0, 0 },
    { Tech(tech::PSC), Any, 0, 0, Keep, Keep, "Potential", "V", 0, 1 },
    { Tech(tech::PSC), Any, 0, 0, Keep, Keep, "Height", "um", 0, 2 },
    { Tech(tech::PSC), Dsp(0), 0, 0, Keep, Keep, "log (Z/ohm)", "", 0, 3 },
    { Tech(tech::PSC), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg", 0, 3 },
    { Tech(tech::PSC), Dsp(2), 0, 0, Keep, Keep, "Z", "ohm", 0, 3 },
    { Tech(tech::PSC), Dsp(3), 0, 0, Keep, Keep, "Z'", "ohm", 0, 3 },
    { Tech(tech::PSC), Dsp(4), 0, 0, Keep, Keep, "Z\"", "ohm", 0, 3 },
    { Tech(tech::PSC), Dsp(5), 0, 0, Keep, Keep, "Z\" & Z'", "ohm", 0, 3 },
    { Tech(tech::PSC), Dsp(6), 0, 0, Keep, Keep, "log (Z\" & Z')", "", 0, 3 },
    { Tech(tech::PSC), Dsp(0), 0, 0, Keep, Keep, "Height", "um", 0, 4 },
    { Tech(tech::PSC), Dsp(1), 0, NEG, Keep, Keep, "Current", "A", 0, 4 },
    { Tech(tech::PSC), Dsp(1), NEG, 0, Keep, Keep, "-Current", "A", 0, 4 },

    // OCPT.
    { Tech(tech::OCPT), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(tech::OCPT), Dsp(0), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { Tech(tech::OCPT), Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { Tech(tech::OCPT), Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(tech::OCPT), Dsp(3), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::OCPT), Dsp(4), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::OCPT), Dsp(7), 0, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(tech::OCPT), Dsp(20), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::OCPT), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(tech::OCPT), Dsp(20), 0, Q, Keep, Keep, "Potential", "V" },
    { Tech(tech::OCPT), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::OCPT), Dsp(21), 0, V, Keep, Keep, "Potential", "V" },

    // SSF: odd plot types up to 13, and 14, are against time.
    { Tech(tech::SSF), Any, P2, 0, Keep, Keep, "Voltage", "V" },
    { Tech(tech::SSF), Dsp(1, 3, 5, 7, 9, 11, 13, 14), 0, 0, "Time", "sec", Keep, Keep },

    // STEP.
    { Tech(tech::STEP), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::STEP), Dsp(1), 0, 0, Keep, Keep, "Voltage", "V" },

    // QCM.
    { Tech(tech::QCM), Any, 0, 0, "Time", "sec", "Delta Freq", "Hz" },
    { Tech(tech::QCM), Dsp(1), 0, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(tech::QCM), Dsp(2), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // ECN, by noise mode.
    { Tech(tech::ECN), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::ECN), Dsp(0), 0, 0, Keep, Keep, "Current", "A", 0, -1, 0 },
    { Tech(tech::ECN), Dsp(1), 0, 0, "log Freq", "Hz", "log i", "A", 0, -1, 0 },
    { Tech(tech::ECN), Dsp(0), 0, 0, Keep, Keep, "Potential", "V", 0, -1, 1 },
    { Tech(tech::ECN), Dsp(1), 0, 0, "log Freq", "Hz", "log E", "V", 0, -1, 1 },
    { Tech(tech::ECN), Dsp(0), 0, 0, Keep, Keep, "Current", "A", 0, -1, 2 },
    { Tech(tech::ECN), Dsp(1), 0, 0, Keep, Keep, "Potential", "V", 0, -1, 2 },
    { Tech(tech::ECN), Dsp(3), 0, 0, "log Freq", "Hz", "log i", "A", 0, -1, 2 },
    { Tech(tech::ECN), Dsp(4), 0, 0, "log Freq", "Hz", "log E", "V", 0, -1, 2 },
    { Tech(tech::ECN), Dsp(5), 0, 0, "log Freq", "Hz", "log Z", "ohm", 0, -1, 2 },

    // Sampling scheme.
    { Tech(tech::SMPL), Any, 0, 0, "Time", "sec", Keep, Keep },

    // Surface interrogation.
    { Tech(tech::SISECM), Dsp(0), 0, 0, "Potential", "V", Keep, Keep },
    { Tech(tech::SISECM), Dsp(1), 0, 0, "Time", "sec", Keep, Keep },

    // Displacement transducer.
    { Tech(tech::LVDT), Any, 0, 0, "Time", "sec", "Distance", "um" },
    { Tech(tech::LVDT), Dsp(1), 0, 0, Keep, Keep, "Voltage", "V" },

    // FTACV.
    { Tech(tech::FTACV), Dsp(11), 0, 0, "Frequency", "Hz", "FT Coefficient", "A" },

    // Z-probe constant current.
    { Tech(tech::ZCCC), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(tech::ZCCC), Dsp(0), 0, 0, Keep, Keep, "Current", "A" },
    { Tech(tech::ZCCC), Dsp(1), 0, 0, Keep, Keep, "Distance", "um" },

    // PITT.
    { Tech(tech::PITT), Any, 0, 0, "Time", "sec", "Current", "A" },
    { Tech(tech::PITT), Dsp(1), 0, 0, Keep, Keep, "Potential", "V" },
    { Tech(tech::PITT), Dsp(3), 0, 0, Keep, Keep, "Log (Current)", "" },
};

// LSV's power and log-current plots, also for data with a second channel.
constexpr CTitleRule kPlotRulesAfter[] = {
    { Tech(tech::LSV), Dsp(10), 0, DEN, Keep, Keep, "Power", "W" },
    { Tech(tech::LSV), Dsp(10), DEN, 0, Keep, Keep, "Power Density", "(W/cm^2)" },
    { Tech(tech::LSV), Dsp(11), 0, DEN, "Log (i)", "", "Potential", "V" },
    { Tech(tech::LSV), Dsp(11), DEN, 0, "Log (i/cm^2)", "", "Potential", "V" },
};

} // namespace

// Hands out a read-only view of the panel table, not a copy. The array is a constant with static
// storage, so the view stays valid for the whole run and can be taken even while other static
// objects are being set up.
std::span<const CTitleRule> PanelTitleRules()
{
    // The span takes its length from the array type, so adding or removing a row needs no count
    // changed here.
    return kPanelRules;
}

// Gives the main table in the order in which it must be walked; taking the rows in another order
// would change the titles. A reader has to check techniques, plot type, needed and excluded
// conditions, probe mode and noise mode before using a row's texts, and must leave the loop at the
// first applying row that carries kTitleStop.
std::span<const CTitleRule> PlotTitleRules()
{
    // A stop ends only the walk over this array. The caller still has to go through
    // PlotTitleRulesAfter, which is possible because the two are separate spans and not one joined
    // table.
    return kPlotRules;
}

// Keeps LSV's plot types 10 and 11 apart, because the LSV row with kTitleStop sits at the top of
// the main table and would hide them from data with a second channel. An LSV title that must
// appear with such data belongs in this table; one that must give way to the stop belongs in the
// main one.
std::span<const CTitleRule> PlotTitleRulesAfter()
{
    // LSV at plot type 11 with S set stops in the main table with no text changed, then gets "Log
    // (i)" with an empty unit on X and "Potential" in V on Y from here. With DEN set as well, X
    // reads "Log (i/cm^2)".
    return kPlotRulesAfter;
}
