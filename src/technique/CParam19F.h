// The parameter-exchange record: a flat copy of one experiment's parameters that Setup >
// Parameters and the macro language build on the stack to open the technique's dialog, to
// normalise the values and to snap a sensitivity to its decade. Callers copy values into and
// out of the members directly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CParam19F
{
public:
    CParam19F() = default;
    ~CParam19F() = default;

    /// Opens the dialog of the record's technique, copies the record into it and, on OK, back
    /// with the sensitivity values and ValidateAndAdjust. 1 when the values were taken (OK, or
    /// no dialog for the technique), 0 when the user cancelled.
    int EditParameters();
    /// Whether EditParameters opens a dialog for the record's technique (and model) in this
    /// build.
    bool OpensDialog() const;

    /// Rounds, orders and limits the parameters of the record's technique; tells the user of
    /// the changes that override a choice.
    void ValidateAndAdjust();
    /// Whether the last ValidateAndAdjust changed this member of the record with a box that told
    /// the user so (the member of this record, as RecordField::address gives it).
    bool ToldCorrection(const void* member) const;
    /// Switches off, with a box that says so, an option that the record's other values keep the
    /// instrument from running: an electrode swap of a single-channel sweep above 6.25 V/s, the
    /// auxiliary signal of sweep-step functions too fast to stream. For a caller that keeps values
    /// which ValidateAndAdjust changed without a word (a macro's run), on the values it keeps.
    void HoldOptionsToInstrument();
    /// The box of HoldOptionsToInstrument for the auxiliary signal of sweep-step functions.
    static constexpr const char* kAuxBeyondTheStreamText =
        "Auxiliary signal recording works if no scan rate exceeds 1V/s and the step sample interval is at least "
        "0.001 sec. Auxiliary signal recording is turned off.";

    /// A value of the record that the field of its technique's dialog refuses, and what it is now.
    struct HeldValue
    {
        std::string field;    ///< the field's label: "Quiet Time (sec)"
        std::string value;    ///< the value as the record held it, in the shortest text that reads back
        std::string message;  ///< the dialog's message: "Enter a number between 0 and 100000."
        std::string nowValue; ///< the value the field holds now, within its bounds
    };
    /// Holds every value that the fields of the technique's dialog exchange to the bounds of its
    /// field, as the dialog's own exchange checks them, without opening it: a value the field
    /// refuses becomes the one before holds (the values in force before a file was read) where
    /// the field takes that, else the nearest bound (0 within the bounds for no number); the
    /// sensitivity becomes an entry of its list. The record's other values stay as they were.
    /// Returns the values held, in the dialog's order (none for a technique without a dialog).
    /// A value that written names, by the record's member, entry and value, is one a writer of
    /// the file writes beyond the field's bounds (a macro line, the run itself): it stays.
    using WrittenValue = std::function<bool(const char* member, int index, float value)>;
    std::vector<HeldValue> HoldToDialogBounds(const CParam19F* before = nullptr, const WrittenValue& written = {});

    /// Replaces m_fSens by the decade that holds it and sets m_iSensIndex to match.
    void SnapSensitivity();

    /// Makes m_fCycles the m_fSegments of the techniques whose dialogs do so on OK (CV, SCV,
    /// Tafel, CA, CC, DPA, DDPA, TPA, CP, GITT, PITT), for a normalisation without the dialog:
    /// its rules then count the segments the run makes.
    void TakeSegmentsAsCycles();

    /// Beeps and shows the text of warning code 1..26 in a "Warning" box (empty text for any
    /// other code).
    void ShowWarning(int code);

    /// The text of a warning code, empty outside 1..26.
    static const char* WarningText(int code);

    /// The snapping rule on a value and index: for technique 5 an index of 12..15 gives the
    /// charge ranges 1e-6 .. 1e-9; otherwise the first threshold 1.001 x 10^-k (k = 2 .. 13)
    /// that the value exceeds gives index k - 2 and value 10^-(k-1). For the sampling scheme
    /// (technique 38) the thresholds start at k = 1: index k - 1 and value 10^-(k-1). A value of
    /// 1.001e-13 or less is left as it is.
    static void SnapSensitivityValue(int technique, int& index, float& value);

    /// The sensitivity value of a list index: 0..11 give 10^-(i+1) A/V, and with charge ranges
    /// 12..15 give 1e-6 .. 1e-9 C/V. False (value untouched) for any other index.
    static bool SensitivityOfIndex(int index, bool chargeRanges, float& value);

    /// The sensitivity value of an index of the sampling scheme's list, which starts at 1 A/V:
    /// 0..12 give 10^-i A/V, the range whose code its run sends. False (value untouched) for any
    /// other index.
    static bool SamplingSensitivityOfIndex(int index, float& value);

    // Members in the record's declaration order, with the factory defaults.
    int m_bSecondElectrode = 0; ///< opens the second-electrode variant of a dialog
    int m_bE2On = 0;            ///< electrode 2 held at its own potential
    int m_bI2On = 0;            ///< second current channel recorded
    int m_bAuxCurrentControl = 0;
    int m_bE2Scan = 0;     ///< electrode 2 follows electrode 1's waveform
    int m_bE2DiffScan = 0; ///< electrode 2 scans at a fixed offset
    int m_bProbePulse = 0;
    int m_bExtTrigger = 0;
    int m_bAutoSens = 0;
    int m_bOcpCenter = 0;
    int m_bReturnToOrigin = 0;
    int m_bCarriedSetting = 0;
    int m_bSwapElectrodes = 0;
    int m_iApproachSpeed = 0;
    int m_bFinalEOn = 0;
    int m_bAuxRecording = 0;
    int m_bCreatePattern = 0;
    int m_bFullCycle = 0;
    int m_bDummyCell = 0;
    int m_bSimulation = 1;
    int m_aiImpSensScale[12] = {}; ///< 0 automatic
    /// Points per decade, highest range first as the setup block and the run keep them.
    int m_aiImpPoints[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iModel = 2200;
    int m_iItScales = 3; ///< scales-during-run list index plus 1
    int m_iEcnQuantity = 0;
    int m_iBiasCurrent = 0;
    int m_iLongAxis = 0;
    int m_iProbeMode = 0; ///< 0 amperometry, 1 potentiometry, 2 constant current, 3 impedance, 4 constant impedance
    int m_iProbeOption = 0;
    int m_iScanAxis = 0;
    int m_iStopMode = 0;
    int m_iPositioner = 0;
    int m_iRevScanSpeed = 0;
    int m_iSmplPoints = 4096;
    int m_aiSmplGain[4] = {};
    int m_iSmplChannel = 0;
    int m_iImpMode = 0; ///< 0 FT, 1 single frequency, 2 galvanostatic
    int m_iTechnique = 0;
    int m_iSensIndex = 4;  ///< 0..11 for 1e-1 .. 1e-12 A/V; CC also 12..15 for 1e-6 .. 1e-9 C/V
    int m_iSensIndex2 = 4; ///< channel 2, 0..11
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fDiffE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPolarity = 0; ///< whole number: 0 negative (cathodic), 1 positive (anodic)
    float m_fCycles = 2;       ///< whole number
    float m_fSegments = 2;     ///< whole number
    float m_fSampleInterval2 = 0.001f;
    float m_fSampleInterval = 0.001f;
    float m_fSens = 1e-6f;
    float m_fSens2 = 1e-6f;
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_fPulseWidth2 = 0.25f;
    float m_fSampleWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fPhase = 0;
    float m_fEndRatio = 0;
    float m_fPreE = 0;
    float m_fHoldTime = 0;
    float m_fLowFreq = 1;
    float m_fHighFreq = 10000;
    float m_fImpCarried1 = 10;
    float m_fImpCarried2 = 1;
    /// Avrg/Cycles per range, 1M-3M Hz first; elements 7..11 are cycle counts.
    float m_afImpCycles[12] = { 1, 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 };
    float m_fDepE = 0;
    float m_fDepTime = 0;
    float m_fCurrent = 0;
    float m_fCurrent2 = 0;
    float m_fRotationRate = 0;
    float m_afStepE[6] = {};
    float m_afStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_afStepE2[6] = {};
    float m_afStepTime2[6] = {};
    float m_afSweepRate[6] = {};
    float m_fProbeE = 0;
    float m_fProbeE2 = 0;
    float m_fSubstrateE = 0;
    float m_fSubstrateE2 = 0;
    float m_fProbePulseE = 0;
    float m_fProbePulseE2 = 0;
    float m_fProbePulseTime = 0;
    float m_fProbePulseTime2 = 0;
    float m_fProbeDelay = 0;
    float m_fIncrDist = 0;
    float m_fIncrTime = 0;
    float m_fXDist = 0;
    float m_fYDist = 0;
    float m_fMaxIncr = 0.5f;
    float m_fWithdraw = 50;
    float m_fCurrentLow = 0;
    float m_fCurrentHigh = 0;
    float m_fTolerance = 5;
    float m_fImpedance = 100000;
    float m_fXTilt = 0;
    float m_fYTilt = 0;
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iCarriedDocWord = 0;
    int m_iSwitchPriority = 0; ///< CP current switching priority: 0 potential, 1 time

private:
    std::vector<std::ptrdiff_t> m_told; ///< the members ToldCorrection answers for

    std::ptrdiff_t PlaceOf(const void* member) const;
    bool SwapBeyondItsScanRate() const;
    bool AuxBeyondTheStream() const;
    /// Notes a member whose correction the box shown with it tells.
    void Told(const void* member);
    /// Sets a divisor that is not positive to the smallest value the technique's dialog
    /// accepts, with a warning; the rules and the acquisition divide by it.
    void KeepPositive(float& member, float smallest, const char* what);
    /// KeepPositive for every divisor of the record's technique.
    void KeepDivisorsPositive();
    void LimitsAndDirection();
    void ExclusiveOptions();
    void IntervalsAndGrids();
    void PulseTimingAndChannels();
    void FinalRules();
    void ShowBox(const std::string& text, const char* caption);
};

enum class RecordFieldKind {
    Int,
    Float,
};

/// One member of the record by name, for dumps, scripted edits and field-by-field checks.
struct RecordField
{
    const char* name;
    RecordFieldKind kind;
    int count; ///< array entries, 1 for a single value
    void* (*address)(CParam19F& record);

    int* Ints(CParam19F& r) const { return static_cast<int*>(address(r)); }
    float* Floats(CParam19F& r) const { return static_cast<float*>(address(r)); }
};

/// Every member of the record, in declaration order.
const std::vector<RecordField>& RecordFields();

/// The field with that name ("m_fScanRate" or "ScanRate", the type prefix left out), nullptr
/// when none.
const RecordField* FindRecordField(const std::string& name);

/// Sets a member from text: "Name" or "Name[i]" for an array element, the value read as the
/// system reads numbers (whole text). False with the reason in error otherwise.
bool AssignRecordField(CParam19F& record, const std::string& name, const std::string& value, std::string& error);
