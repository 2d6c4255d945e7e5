// What the technique parameter dialogs share: the control ids of their resources, the usual
// labels of those controls and the lists that OnInitDialog fills.
//
// Every technique dialog derives from plat::Dialog with its resource id and caption, declares
// its controls in its constructor, exchanges them in DoDataExchange in the order of validation
// (the first failing field keeps the dialog open with the system's range message) and, in
// OnInitDialog, runs the base exchange first, then fills its lists with FillList and selects
// the entries its members hold. Members start at 0, list indices at -1.
#pragma once

namespace plat {
class ControlDecl;
class DataExchange;
class Dialog;
} // namespace plat

namespace techdlg {

// Ids the dialog resources share.
enum : int {
    IDC_SEGMENTS = 128,
    IDC_INIT_E = 134,
    IDC_FINAL_E = 135,
    IDC_SCAN_RATE = 137,
    IDC_SAMPLE_INTERVAL = 138,
    IDC_QUIET_TIME = 139,
    IDC_HIGH_E = 149,
    IDC_LOW_E = 150,
    IDC_INCR_E = 153,
    IDC_AMPLITUDE = 154,
    IDC_FREQUENCY = 157,
    IDC_RUN_TIME = 158,
    IDC_SENSITIVITY = 321,
    IDC_SCALES = 377,
    IDC_POLARITY = 436,
    IDC_SENSITIVITY2 = 510,
    IDC_E2_ON = 521,
    IDC_E2_POTENTIAL = 522,
    IDC_AUTO_SENS = 523,
    IDC_E2_FOLLOW = 538,
    IDC_AUX_RECORDING = 1062,
    IDC_BIAS = 1338,
};

// Ids of the sweep dialogs' own controls.
enum : int {
    IDC_FINAL_E_ON = 1601,
    IDC_DIFF_E = 1602,
    IDC_E2_MODE_OFF = 1603, ///< radio group "Off", "Constant E", "Scan", "Diff Scan"
    IDC_E2_MODE_CONSTANT = 1604,
    IDC_E2_MODE_SCAN = 1605,
    IDC_E2_MODE_DIFF = 1606,
    IDC_SWAP = 1607,
    IDC_OCP_CENTER = 1608,
    IDC_PERIOD = 1609,
    IDC_SAMPLE_WIDTH = 1610,
    IDC_HOLD_TIME = 1611,
};

// Ids of the amperometric detection dialogs' own controls.
enum : int {
    IDC_I2_ON = 523, ///< the i-t second-electrode dialog's "i2 On" sits where others keep Auto Sens
    IDC_OPEN_CIRCUIT = 1620,
    IDC_OPEN_CIRCUIT2 = 1621,
    IDC_EXT_TRIGGER = 1622,
    IDC_STEP_E1 = 1630, ///< six step potentials, 1630..1635, in programme order
    IDC_STEP_E2,
    IDC_STEP_E3,
    IDC_STEP_E4,
    IDC_STEP_E5,
    IDC_STEP_E6,
    IDC_STEP_T1 = 1640, ///< their six times, 1640..1645
    IDC_STEP_T2,
    IDC_STEP_T3,
    IDC_STEP_T4,
    IDC_STEP_T5,
    IDC_STEP_T6,
    IDC_GAIN0 = 1650, ///< the sampling scheme's four gains, 1650..1653
    IDC_GAIN1,
    IDC_GAIN2,
    IDC_GAIN3,
    IDC_CHANNEL = 1654,
    IDC_PHASE = 1655,
    IDC_POINTS = 1656,
    IDC_SIMULATION = 1657,
    IDC_DUMMY_CELL = 1658,
};

// Ids of the potential-step dialogs' own controls.
enum : int {
    IDC_PULSE_WIDTH = 1670,
    IDC_STEP_INTERVAL = 1671,     ///< the sweep-step functions' Step S.I. (s)
    IDC_SEQ_SWEEP_INIT_E = 1672,  ///< six sweeps' Init E, 1672..1677
    IDC_SEQ_SWEEP_FINAL_E = 1678, ///< their Final E, 1678..1683
    IDC_SEQ_SWEEP_RATE = 1684,    ///< their Scan Rate, 1684..1689
    IDC_SEQ_STEP_E = 1690,        ///< six steps' Step E, 1690..1695
    IDC_SEQ_STEP_TIME = 1696,     ///< their Step Time, 1696..1701
    IDC_MULTI_STEP_E = 1702,      ///< twelve steps' Step E, 1702..1713
    IDC_MULTI_STEP_TIME = 1714,   ///< their Step Time, 1714..1725
};

// Ids of the pulse dialogs' own controls.
enum : int {
    IDC_PULSE_WIDTH2 = 1730, ///< differential normal pulse: the second pulse's width
};

/// The largest count a run's start frame carries in its one 16-bit word (segments, cycles, the
/// samples of the sampling scheme's record): a larger count would reach the instrument wrapped.
inline constexpr int kMaxWordCount = 65535;

// The usual labels, with their dot leaders.
inline constexpr const char* kSweepSegments = "S&weep Segments ..........";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kFinalE = "&Final E (V) .....................";
inline constexpr const char* kScanRate = "Scan &Rate (V/s) ...........";
inline constexpr const char* kSampleIntervalV = "Sa&mple Interval (V) .......";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kHighE = "&High E (V) .....................";
inline constexpr const char* kLowE = "&Low E (V) .....................";
inline constexpr const char* kIncrE = "Incr &E (V) .......................";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
inline constexpr const char* kSensitivity2 = "Sensitivity (A/V) ......";
inline constexpr const char* kScanPolarity = "Initial Scan &Polarity........";
inline constexpr const char* kE2Potential = "Potential (V) ...........";
inline constexpr const char* kAutoSensSweep = "&Auto Sens if Scan Rate <= 0.01 V/s";
inline constexpr const char* kAuxRecording = "Auxiliary Signal Recording";
inline constexpr const char* kSampleIntervalSec = "S&ample Interval (sec) .....";
inline constexpr const char* kRunTime = "Run &Time (sec) ..............";
inline constexpr const char* kScales = "Scales &during Run .........";
inline constexpr const char* kCycles = "Number of Cycles ...........";
inline constexpr const char* kAmplitude = "&Amplitude (V) .................";
inline constexpr const char* kFrequency = "&Frequency (Hz) .............";
inline constexpr const char* kNumberOfSteps = "&Number of Steps ...........";
inline constexpr const char* kStepPolarity = "Initial Step &Polarity...";
inline constexpr const char* kStepSampleInterval = "Sample Inter&val (sec) .....";

/// An edit that the live dialogs and the per-series dialogs both have, with the bounds every
/// dialog gives it unless its own table says otherwise: the live dialogs exchange it with
/// Exchange, the per-series families list it in their vocabularies.
struct SharedEdit
{
    int id;
    double lo;
    double hi;
};
inline constexpr SharedEdit kInitEEdit = { IDC_INIT_E, -10, 10 };
inline constexpr SharedEdit kFinalEEdit = { IDC_FINAL_E, -10, 10 };
inline constexpr SharedEdit kHighEEdit = { IDC_HIGH_E, -10, 10 };
inline constexpr SharedEdit kLowEEdit = { IDC_LOW_E, -10, 10 };
inline constexpr SharedEdit kQuietTimeEdit = { IDC_QUIET_TIME, 0, 100000 };
inline constexpr SharedEdit kIncrEEdit = { IDC_INCR_E, 0.001, 0.05 };
/// The sample interval of the sweeps: cyclic and linear sweep voltammetry.
inline constexpr SharedEdit kSweepSampleIntervalEdit = { IDC_SAMPLE_INTERVAL, 0.0001, 0.064 };
inline constexpr SharedEdit kAmplitudeEdit = { IDC_AMPLITUDE, 0.001, 0.5 };
/// Edits of one technique that keep the same bounds in its live and per-series dialogs.
inline constexpr SharedEdit kTafelScanRateEdit = { IDC_SCAN_RATE, 0.000001, 0.01 };
inline constexpr SharedEdit kTpaIncrEEdit = { IDC_INCR_E, 0, 0.02 };
inline constexpr SharedEdit kHmvIncrEEdit = { IDC_INCR_E, 0.001, 0.02 };
inline constexpr SharedEdit kFtacvFrequencyEdit = { IDC_FREQUENCY, 0.1, 50 };

/// The same for an edit holding an integer.
struct SharedIntEdit
{
    int id;
    int lo;
    int hi;
};
/// The segments or cycles edit (IDC_SEGMENTS) of the techniques that keep its bounds.
inline constexpr SharedIntEdit kTafelSegmentsEdit = { IDC_SEGMENTS, 1, 2 };
inline constexpr SharedIntEdit kScvSegmentsEdit = { IDC_SEGMENTS, 1, 1000 };
inline constexpr SharedIntEdit kTpaCyclesEdit = { IDC_SEGMENTS, 10, 100000 };
inline constexpr SharedIntEdit kIpadCyclesEdit = { IDC_SEGMENTS, 5, 65535 };
inline constexpr SharedIntEdit kStepCyclesEdit = { IDC_SEGMENTS, 1, 10000 };

/// Exchanges a member with its shared edit, within the shared bounds.
void Exchange(plat::DataExchange& dx, const SharedEdit& edit, float& value);
void Exchange(plat::DataExchange& dx, const SharedIntEdit& edit, int& value);

/// The lists the dialogs fill in OnInitDialog.
enum class TechList {
    Sensitivity,       ///< "1.e-001" .. "1.e-012": entry i stands for 10^-(i+1) A/V
    SensitivityCharge, ///< the twelve, then "1.e-6 C/V" .. "1.e-9 C/V"
    SensitivityNoise,  ///< "1.e-001" .. "1.e-009"
    SensitivityAuto,   ///< "Automatic", then the twelve
    SensitivityFrom1,  ///< "1.e-000" .. "1.e-012"
    ManualSensitivity, ///< "Automatic", "1.e-000" .. "1.e-012"
    ScanPolarity,      ///< "Negative", "Positive"
    CurrentPolarity,   ///< "Cathodic", "Anodic"
    Scales,            ///< "1", "2", "3"
    BiasVoltammetric,  ///< "Off", "Below 1 Hz", "Below 100 Hz", "On"
    BiasImpedance,     ///< "Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On"
};

/// Appends the list's entries to the control and selects the entry at index (-1: none).
void FillList(plat::Dialog& dialog, int id, TechList list, int index);

/// The sensitivity lists that a parameter record opening a technique dialog may choose by the
/// dialog's m_iSensitivityList, a member without a control. The running system leaves the
/// constructor's value, which gives the dialog's own list.
enum SensitivityChoice : int {
    /// "1.e-003" .. "1.e-012" (the noise list stops at "1.e-009"); chronocoulometry follows them
    /// with its charge entries.
    kSensFrom1e3 = 0,
    kSensOwn = 1,      ///< the dialog's own list
    kSensPointTwo = 2, ///< "2.e-001", then "1.e-002" .. "1.e-012" (the noise list to "1.e-009")
    /// Chronocoulometry: the twelve decades "1.e-001" .. "1.e-012" without the charge entries;
    /// the other dialogs their own list.
    kSensDecadesOnly = 3,
};

/// Fills a sensitivity list as FillList does with the dialog's own list (Sensitivity,
/// SensitivityCharge or SensitivityNoise), the entries chosen by the list selector.
void FillSensitivity(plat::Dialog& dialog, int id, TechList own, int choice, int index);

/// Where the sequence dialogs put their controls, in dialog units: numbered blocks (group boxes
/// of rows, each an edit with its label to its left) four to a column in three columns, read
/// down each column, and the other fields one a row in a column to their right.
class BlockGrid
{
public:
    struct Place
    {
        int x;
        int y;
        int width;
        int height;
    };
    /// The next block, of `rows` rows: below the block before, or at the top of the next column
    /// after four.
    Place Block(int rows);
    /// The edit of row `row` (from 0) of the block placed last.
    Place Row(int row) const;
    /// The next field of the column right of the blocks: an edit or a list, or a check box that
    /// takes the column's width.
    Place Side(bool check = false);

private:
    int m_blocks = 0;
    int m_y = 0;
    int m_sideY = 0;
    Place m_block{};
};

/// The control declared at its place.
void Put(plat::ControlDecl control, const BlockGrid::Place& at);

} // namespace techdlg
