// The axis-title table. Every text stands exactly as the system writes it.
//
// Columns: techniques, plot types (any when 0), conditions needed, conditions excluded,
// X title, X unit, Y title, Y unit (Keep (nullptr) leaves a text as earlier rows set it, "" empties
// it), then actions, probe mode and noise mode where a row needs them.
#include "graph/GraphTitleTable.h"

namespace {

template <class... T>
constexpr std::uint64_t Bits(T... t)
{
    return ((std::uint64_t{ 1 } << t) | ...);
}

template <class... T>
constexpr std::uint64_t Tech(T... t)
{
    return Bits(t...);
}

template <class... T>
constexpr std::uint64_t Dsp(T... t)
{
    return Bits(t...);
}

constexpr std::uint64_t Any = 0;
constexpr unsigned V = kTitleVoltage;
constexpr unsigned Q = kTitleQcmFreq;
constexpr unsigned R = kTitleQcmRes;
constexpr unsigned C = kTitleCurrentData;
constexpr unsigned S = kTitleSecond;
constexpr unsigned DEN = kTitleDensity;
constexpr unsigned NEG = kTitleNegCurrent;
constexpr unsigned P2 = kTitlePlotType2;
constexpr const char* Keep = nullptr;

// The galvanostatic families 16 (PSA), 21 (current ramp), 32 (multi-current steps),
// 36 (with sonic) and 45 (GITT).
constexpr std::uint64_t kGalvano = Tech(16, 21, 32, 36, 45);
// CV, LSV and the time-based techniques whose extra panels follow theirs.
constexpr std::uint64_t kCvPanels = Tech(0, 1, 11, 38, 44);

constexpr CTitleRule kPanelRules[] = {
    { Tech(4, 11, 38, 44), Any, 0, 0, "Time", "sec", Keep, Keep },
    { kCvPanels, Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(11, 38, 44), Dsp(1), Q, 0, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(5), 0, Q, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(6), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { kCvPanels, Dsp(7), 0, Q, Keep, Keep, "Charge", "C" },
    { kCvPanels, Dsp(7), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { kCvPanels, Dsp(9), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { kCvPanels, Dsp(9), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(4), Dsp(3), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(4), Dsp(5), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(4), Dsp(7), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(4), Dsp(7), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(14), Any, 0, 0, "log (Freq/Hz)", "", Keep, Keep },
    { Tech(14), Dsp(0), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(14), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(14), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(15, 43), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(15, 43), Dsp(7), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(7), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(15, 43), Dsp(8), Q, 0, Keep, Keep, "Delta Frequency", "Hz" },
    { Tech(15, 43), Dsp(9), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(15, 43), Dsp(10), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(10), Q, 0, Keep, Keep, "Delta Resistance", "ohm" },
    { Tech(15, 43), Dsp(11), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(11), Q | R, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(26), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(26), Dsp(5), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(26), Dsp(6), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(26), Dsp(8), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(26), Dsp(8), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(29, 30, 32), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(29), Dsp(2), 0, V, Keep, Keep, "Current", "A" },
    { Tech(29), Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(30), Dsp(3), 0, Q, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(30), Dsp(3), Q, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(32), Dsp(4), 0, V, Keep, Keep, "Potential", "V" },
    { Tech(32), Dsp(4), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(37), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(37), Dsp(0, 3), 0, 0, Keep, Keep, "Current", "A" },
    { Tech(37), Dsp(1, 4), 0, 0, Keep, Keep, "Potential", "V" },
    { Tech(37), Dsp(5), 0, 0, Keep, Keep, "Z", "ohm" },
    { Tech(46), Any, 0, 0, "Time", "sec", "Current", "A" },
    { Tech(46), Dsp(1), 0, 0, Keep, Keep, "Potential", "V" },
};

constexpr CTitleRule kPlotRules[] = {
    // CV and LSV (the second channel is already cleared when microbalance data are present).
    { Tech(0, 1), Any, S, 0, Keep, Keep, Keep, Keep, kTitleStop },
    { Tech(0, 1), Dsp(1), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(0, 1), Dsp(1), Q, V, Keep, Keep, "Charge", "C" },
    { Tech(0, 1), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(0, 1), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(0, 1), Dsp(8), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // Tafel.
    { Tech(3), Dsp(0), 0, DEN, Keep, Keep, "log(Current/A)", "" },
    { Tech(3), Dsp(0), DEN, 0, Keep, Keep, "log(Current Density)", "" },
    { Tech(3), Dsp(1), 0, DEN, "log(Current/A)", "", "Potential", "V", kTitleRefY },
    { Tech(3), Dsp(1), DEN, 0, "log(Current Density)", "", "Potential", "V", kTitleRefY },
    { Tech(3), Dsp(2), 0, DEN, Keep, Keep, "Current", "A" },
    { Tech(3), Dsp(2), DEN, 0, Keep, Keep, "Current Density", "(A/cm^2)" },

    // CA.
    { Tech(4), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(4), Dsp(1), 0, 0, "1/Sqrt(time/sec)", "", Keep, Keep },
    { Tech(4), Dsp(2), 0, Q | V | S, Keep, Keep, "Log Current", "" },
    { Tech(4), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(4), Dsp(2), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(4), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(4), Dsp(6), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // CC.
    { Tech(5), Any, 0, 0, Keep, Keep, "Charge", "C" },
    { Tech(5), Dsp(0), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(5), Dsp(1), 0, 0, "Sqrt(time/sec)", "", Keep, Keep },

    // ACV.
    { Tech(9), Dsp(0, 1), 0, DEN, Keep, Keep, "AC Current", "A" },
    { Tech(9), Dsp(0, 1), DEN, 0, Keep, Keep, "AC Current Density", "(A/cm^2)" },
    { Tech(9), Dsp(2), 0, 0, Keep, Keep, "Phase", "Degree" },
    { Tech(9), Dsp(3), 0, 0, Keep, Keep, "Capacitance", "F" },
    { Tech(9), Dsp(4), 0, 0, Keep, Keep, "Resistance", " ohm" },
    { Tech(9), Dsp(5), 0, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(9), Dsp(6), 0, 0, Keep, Keep, "QCM Resistance", "Ohm" },
    { Tech(9), Dsp(7, 20), 0, Q | DEN, Keep, Keep, "AC Current", "A" },
    { Tech(9), Dsp(7, 20), DEN, Q, Keep, Keep, "AC Current Density", "(A/cm^2)" },
    { Tech(9), Dsp(7, 20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },

    // i-t and ACTB.
    { Tech(11, 44), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(11, 44), Any, S, 0, Keep, Keep, Keep, Keep, kTitleStop },
    { Tech(11, 44), Dsp(1), Q, 0, Keep, Keep, "Charge", "C" },
    { Tech(11, 44), Dsp(1), 0, V | Q, Keep, Keep, "Charge", "C" },
    { Tech(11, 44), Dsp(1), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(11, 44), Dsp(2), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(11, 44), Dsp(3), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(11, 44), Dsp(8), Q, 0, Keep, Keep, "Resistance", "ohm" },

    // Plot types 20 and 21 of CV, LSV, CA, i-t and ACTB.
    { Tech(0, 1, 4, 11, 44), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(0, 1, 4, 11, 44), Dsp(20), 0, Q, Keep, Keep, "Current", "A" },
    { Tech(0, 1, 4, 11, 44), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(0, 1, 4, 11, 44), Dsp(21), 0, V, Keep, Keep, "Current", "A" },

    // BE.
    { Tech(12), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(12), Dsp(0), 0, 0, Keep, Keep, "Charge", "C" },
    { Tech(12), Dsp(2), 0, 0, Keep, Keep, "log(Current/A)", "" },
    { Tech(12), Dsp(20), 0, 0, Keep, Keep, "Relative Current", "" },

    // IMP.
    { Tech(14), Any, 0, 0, "log (Freq/Hz)", "", Keep, Keep },
    { Tech(14), Dsp(0), 0, DEN, "Z'", "ohm", "-Z\"", "ohm" },
    { Tech(14), Dsp(0), DEN, 0, "Z'", "ohm cm^2", "-Z\"", "ohm cm^2" },
    { Tech(14), Dsp(1, 2), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(14), Dsp(1, 2), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(14), Dsp(3), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(14), Dsp(5), 0, 0, Keep, Keep, "log (Z\" & Z')", "" },
    { Tech(14), Dsp(6), 0, 0, Keep, Keep, "log (Y)", "" },
    { Tech(14), Dsp(7), 0, 0, "Y'", "", "-Y\"", "" },
    { Tech(14), Dsp(8), 0, 0, "1 / Sqrt (w)", "", "Z\" & Z'", "ohm" },
    { Tech(14), Dsp(9), 0, 0, "w Z\"", "", "Z'", "ohm" },
    { Tech(14), Dsp(10), 0, 0, "Z\" / w", "", "Z'", "ohm" },
    { Tech(14), Dsp(11), 0, 0, "Sqrt (w)", "", "cot (Phase)", "" },
    { Tech(14), Dsp(12), 0, 0, "1 / w Z'", "", "-1 / w Z\"", "" },
    { Tech(14), Dsp(13), 0, 0, "Y' / w", "", "-Y\" / w", "" },
    { Tech(14), Dsp(50), 0, 0, Keep, Keep, "Z' / ohm", "" },
    { Tech(14), Dsp(51), 0, 0, Keep, Keep, "-Z \"/ ohm", "" },

    // CP and charge-discharge.
    { Tech(15, 43), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(15, 43), Dsp(0, 5), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { Tech(15, 43), Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { Tech(15, 43), Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(15, 43), Dsp(3, 4), 0, DEN, "Capacity", "mAh", "Potential", "V" },
    { Tech(15, 43), Dsp(3, 4), DEN, 0, "Charge Density", "(Q/cm^2)", "Potential", "V" },
    { Tech(15, 43), Dsp(6), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(15, 43), Dsp(6), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(15, 43), Dsp(6), C, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(6), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(7), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(15, 43), Dsp(7), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(8), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(15, 43), Dsp(9), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(15, 43), Dsp(10, 11), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(10, 11), Q, 0, Keep, Keep, "Delta Resistance", "ohm" },
    { Tech(15, 43), Dsp(20), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(15, 43), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(15, 43), Dsp(20), 0, Q, Keep, Keep, "Potential", "V" },
    { Tech(15, 43), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(15, 43), Dsp(21), 0, V, Keep, Keep, "Potential", "V" },
    { Tech(15, 43), Dsp(21), S, 0, Keep, Keep, "Current", "A" },
    { Tech(15, 43), Dsp(22), 0, 0, Keep, Keep, "Current", "A" },

    // PSA, CP with current ramp, multi-current steps, CP with sonic, GITT.
    { kGalvano, Any, 0, 0, "Time", "sec", "Potential", "V" },
    { kGalvano, Dsp(0), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { kGalvano, Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { kGalvano, Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(21), Dsp(3), 0, DEN, "Current", "A", "Potential", "V", kTitleRefY },
    { Tech(21), Dsp(3), DEN, 0, "Current Density", "(A/cm^2)", "Potential", "V", kTitleRefY },
    { Tech(32), Dsp(3), V, 0, "Time", "sec", "Voltage", "V" },
    { Tech(21), Dsp(4), 0, 0, "Current", "A", "Power", "Watt" },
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
    { Tech(17), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(28), Any, 0, 0, "Potential", "V", Keep, Keep },
    { Tech(17, 28), Dsp(0), 0, DEN, Keep, Keep, "log (Z/ohm)", "" },
    { Tech(17), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2)", "" },
    { Tech(28), Dsp(0), DEN, 0, Keep, Keep, "log (Z/ohm cm^2", "" },
    { Tech(17, 28), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg" },
    { Tech(17, 28), Dsp(2), 0, DEN, Keep, Keep, "Z", "ohm" },
    { Tech(17, 28), Dsp(2), DEN, 0, Keep, Keep, "Z", "ohm cm^2" },
    { Tech(17, 28), Dsp(3), 0, DEN, Keep, Keep, "Z'", "ohm" },
    { Tech(17, 28), Dsp(3), DEN, 0, Keep, Keep, "Z'", "ohm cm^2" },
    { Tech(17, 28), Dsp(4), 0, DEN, Keep, Keep, "Z\"", "ohm" },
    { Tech(17, 28), Dsp(4), DEN, 0, Keep, Keep, "Z\"", "ohm cm^2" },
    { Tech(17, 28), Dsp(5), 0, DEN, Keep, Keep, "Z\" & Z'", "ohm" },
    { Tech(17, 28), Dsp(5), DEN, 0, Keep, Keep, "Z\" & Z'", "ohm cm^2" },
    { Tech(17, 28), Dsp(6), 0, 0, Keep, Keep, "log (Z\" & Z')", "" },
    { Tech(17, 28), Dsp(7), 0, 0, Keep, Keep, "log (Y/mho)", "" },
    { Tech(17, 28), Dsp(8), 0, 0, Keep, Keep, "Y", "mho" },
    { Tech(17, 28), Dsp(9), 0, 0, Keep, Keep, "Y'", "mho" },
    { Tech(17, 28), Dsp(10), 0, 0, Keep, Keep, "Y\"", "mho" },
    { Tech(17, 28), Dsp(11), 0, 0, Keep, Keep, "Y\" & Y'", "mho" },
    { Tech(17, 28), Dsp(12), 0, 0, Keep, Keep, "log (Y\" & Y')", "" },
    { Tech(17), Dsp(13), 0, 0, Keep, Keep, "Rs", "ohm" },
    { Tech(28), Dsp(13), 0, DEN, Keep, Keep, "Rs", "ohm" },
    { Tech(28), Dsp(13), DEN, 0, Keep, Keep, "Rs", "ohm cm^2" },
    { Tech(17, 28), Dsp(14), 0, 0, Keep, Keep, "Cs", "F" },
    { Tech(17), Dsp(15), 0, 0, Keep, Keep, "Rp", "ohm" },
    { Tech(28), Dsp(15), 0, DEN, Keep, Keep, "Rp", "ohm" },
    { Tech(28), Dsp(15), DEN, 0, Keep, Keep, "Rp", "ohm cm^2" },
    { Tech(17, 28), Dsp(16), 0, 0, Keep, Keep, "Cp", "F" },
    { Tech(28), Dsp(17), 0, 0, Keep, Keep, "1/(Cs*Cs)", "F^-2" },
    { Tech(28), Dsp(18), 0, 0, Keep, Keep, "1/(Cp*Cp)", "F^-2" },
    { Tech(17), Dsp(50), 0, 0, Keep, Keep, "Z' / ohm", "" },
    { Tech(28), Dsp(50), 0, DEN, Keep, Keep, "log Z'/ohm", "" },
    { Tech(28), Dsp(50), DEN, 0, Keep, Keep, "log Z' / ohm cm^2", "" },
    { Tech(17), Dsp(51), 0, 0, Keep, Keep, "-Z \"/ ohm", "" },
    { Tech(28), Dsp(51), 0, DEN, Keep, Keep, "log -Z\"/ohm", "" },
    { Tech(28), Dsp(51), DEN, 0, Keep, Keep, "log -Z\" / ohm cm^2", "" },

    // DPA, DDPA, special steps, IPAD.
    { Tech(18, 20, 31, 33), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(18, 20, 31, 33), Any, V, 0, Keep, Keep, "Voltage", "V" },

    // TPA.
    { Tech(19), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(19), Dsp(1), 0, 0, "Potential", "V", Keep, Keep },

    // SECM.
    { Tech(23), Dsp(0), 0, 0, "Distance", "um", "Current", "A" },
    { Tech(23), Dsp(3), 0, 0, "Distance", "um", "Impedance", "Ohm" },

    // Probe approach curve.
    { Tech(24), Any, 0, 0, "Distance", "um", Keep, Keep },
    { Tech(24), Any, 0, NEG, Keep, Keep, "Current", "A" },
    { Tech(24), Any, NEG, 0, Keep, Keep, "-Current", "A" },

    // Probe scan curve, by probe mode.
    { Tech(25), Any, 0, 0, "Distance", "um", Keep, Keep },
    { Tech(25), Any, 0, NEG, Keep, Keep, "Current", "A", 0, 0 },
    { Tech(25), Any, NEG, 0, Keep, Keep, "-Current", "A", 0, 0 },
    { Tech(25), Any, 0, 0, Keep, Keep, "Potential", "V", 0, 1 },
    { Tech(25), Any, 0, 0, Keep, Keep, "Height", "um", 0, 2 },
    { Tech(25), Dsp(0), 0, 0, Keep, Keep, "log (Z/ohm)", "", 0, 3 },
    { Tech(25), Dsp(1), 0, 0, Keep, Keep, "-Phase", "deg", 0, 3 },
    { Tech(25), Dsp(2), 0, 0, Keep, Keep, "Z", "ohm", 0, 3 },
    { Tech(25), Dsp(3), 0, 0, Keep, Keep, "Z'", "ohm", 0, 3 },
    { Tech(25), Dsp(4), 0, 0, Keep, Keep, "Z\"", "ohm", 0, 3 },
    { Tech(25), Dsp(5), 0, 0, Keep, Keep, "Z\" & Z'", "ohm", 0, 3 },
    { Tech(25), Dsp(6), 0, 0, Keep, Keep, "log (Z\" & Z')", "", 0, 3 },
    { Tech(25), Dsp(0), 0, 0, Keep, Keep, "Height", "um", 0, 4 },
    { Tech(25), Dsp(1), 0, NEG, Keep, Keep, "Current", "A", 0, 4 },
    { Tech(25), Dsp(1), NEG, 0, Keep, Keep, "-Current", "A", 0, 4 },

    // OCPT.
    { Tech(26), Any, 0, 0, "Time", "sec", "Potential", "V" },
    { Tech(26), Dsp(0), 0, 0, Keep, Keep, Keep, "V", kTitleRefY },
    { Tech(26), Dsp(1), 0, 0, Keep, Keep, "dE/dt (V/s)", "" },
    { Tech(26), Dsp(2), 0, 0, "Potential", "V", "dt/dE (s/V)", "", kTitleRefX },
    { Tech(26), Dsp(3), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(26), Dsp(4), Q, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(26), Dsp(7), 0, 0, Keep, Keep, "Resistance", "ohm" },
    { Tech(26), Dsp(20), 0, 0, "Time", "sec", Keep, Keep },
    { Tech(26), Dsp(20), Q, 0, Keep, Keep, "Delta Freq", "Hz" },
    { Tech(26), Dsp(20), 0, Q, Keep, Keep, "Potential", "V" },
    { Tech(26), Dsp(21), V, 0, Keep, Keep, "Voltage", "V" },
    { Tech(26), Dsp(21), 0, V, Keep, Keep, "Potential", "V" },

    // SSF: odd plot types up to 13, and 14, are against time.
    { Tech(27), Any, P2, 0, Keep, Keep, "Voltage", "V" },
    { Tech(27), Dsp(1, 3, 5, 7, 9, 11, 13, 14), 0, 0, "Time", "sec", Keep, Keep },

    // STEP.
    { Tech(29), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(29), Dsp(1), 0, 0, Keep, Keep, "Voltage", "V" },

    // QCM.
    { Tech(30), Any, 0, 0, "Time", "sec", "Delta Freq", "Hz" },
    { Tech(30), Dsp(1), 0, 0, Keep, Keep, "Delta Mass", "g" },
    { Tech(30), Dsp(2), 0, 0, Keep, Keep, "Resistance", "ohm" },

    // ECN, by noise mode.
    { Tech(37), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(37), Dsp(0), 0, 0, Keep, Keep, "Current", "A", 0, -1, 0 },
    { Tech(37), Dsp(1), 0, 0, "log Freq", "Hz", "log i", "A", 0, -1, 0 },
    { Tech(37), Dsp(0), 0, 0, Keep, Keep, "Potential", "V", 0, -1, 1 },
    { Tech(37), Dsp(1), 0, 0, "log Freq", "Hz", "log E", "V", 0, -1, 1 },
    { Tech(37), Dsp(0), 0, 0, Keep, Keep, "Current", "A", 0, -1, 2 },
    { Tech(37), Dsp(1), 0, 0, Keep, Keep, "Potential", "V", 0, -1, 2 },
    { Tech(37), Dsp(3), 0, 0, "log Freq", "Hz", "log i", "A", 0, -1, 2 },
    { Tech(37), Dsp(4), 0, 0, "log Freq", "Hz", "log E", "V", 0, -1, 2 },
    { Tech(37), Dsp(5), 0, 0, "log Freq", "Hz", "log Z", "ohm", 0, -1, 2 },

    // Sampling scheme.
    { Tech(38), Any, 0, 0, "Time", "sec", Keep, Keep },

    // Surface interrogation.
    { Tech(39), Dsp(0), 0, 0, "Potential", "V", Keep, Keep },
    { Tech(39), Dsp(1), 0, 0, "Time", "sec", Keep, Keep },

    // Displacement transducer.
    { Tech(40), Any, 0, 0, "Time", "sec", "Distance", "um" },
    { Tech(40), Dsp(1), 0, 0, Keep, Keep, "Voltage", "V" },

    // FTACV.
    { Tech(41), Dsp(11), 0, 0, "Frequency", "Hz", "FT Coefficient", "A" },

    // Z-probe constant current.
    { Tech(42), Any, 0, 0, "Time", "sec", Keep, Keep },
    { Tech(42), Dsp(0), 0, 0, Keep, Keep, "Current", "A" },
    { Tech(42), Dsp(1), 0, 0, Keep, Keep, "Distance", "um" },

    // PITT.
    { Tech(46), Any, 0, 0, "Time", "sec", "Current", "A" },
    { Tech(46), Dsp(1), 0, 0, Keep, Keep, "Potential", "V" },
    { Tech(46), Dsp(3), 0, 0, Keep, Keep, "Log (Current)", "" },
};

// LSV's power and log-current plots, also for data with a second channel.
constexpr CTitleRule kPlotRulesAfter[] = {
    { Tech(1), Dsp(10), 0, DEN, Keep, Keep, "Power", "W" },
    { Tech(1), Dsp(10), DEN, 0, Keep, Keep, "Power Density", "(W/cm^2)" },
    { Tech(1), Dsp(11), 0, DEN, "Log (i)", "", "Potential", "V" },
    { Tech(1), Dsp(11), DEN, 0, "Log (i/cm^2)", "", "Potential", "V" },
};

} // namespace

std::span<const CTitleRule> PanelTitleRules()
{
    return kPanelRules;
}

std::span<const CTitleRule> PlotTitleRules()
{
    return kPlotRules;
}

std::span<const CTitleRule> PlotTitleRulesAfter()
{
    return kPlotRulesAfter;
}
