// A parameter-exchange record laid out like the live CParam19F, with the field names every
// series-variant record shares. The data-file readers and the text importers build it to snap a
// stored sensitivity value to its decade; its editing and normalising (EditParameters,
// ValidateAndAdjust) live with the series-variant records, which the application does not link.
#pragma once

class CParam22D
{
public:
    CParam22D() = default;
    ~CParam22D() = default;

    /// Opens the dialog of the record's technique (by m_bSecondElectrode, or by m_iModel for the
    /// scanning-probe techniques), copies the record in and, unless cancelled, back; maps the
    /// sensitivity indexes and normalises. 0 when cancelled, 1 otherwise.
    int EditParameters();
    /// Whether EditParameters opens a dialog for the record's technique and model in this build.
    bool OpensDialog() const;
    /// Rounds, orders and limits the parameters of the record's technique; tells the user of
    /// the changes that override a choice.
    void ValidateAndAdjust();

    /// m_fSensitivity to its decade and m_iSensitivity to match (the charge entries 12..15 of
    /// chronocoulometry kept); values at or below 1.001e-13 are left as they are.
    void SnapSensitivity();
    /// The same on the second channel, without the charge entries.
    void SnapSensitivity2();
    /// A data file's stored sensitivity snapped as SnapSensitivity does, but on the list of the
    /// technique's live dialog, whose index the run takes (the sampling scheme's starts at 1 A/V).
    static void SnapStoredSensitivity(int technique, int& index, float& value);
    /// Beeps and shows the text of warning code 1..27 in a "Warning" box (empty for any other).
    void ShowWarning(int code);
    /// The text of a warning code, empty outside 1..27.
    static const char* WarningText(int code);

    // Fields in layout order with the factory defaults; fields the layout leaves unset are 0.
    int m_bSecondElectrode = 0;
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bAuxCurrentControl = 0;
    int m_bE2Scan = 0;
    int m_bE2DiffScan = 0;
    int m_bE1PulseOn = 0;
    int m_bExternalTrigger = 0;
    int m_bAutoSens = 0;
    int m_bOcpAsCenter = 0;
    int m_bReturnToOrigin = 0;
    int m_iReserved1 = 0;
    int m_bSwapElectrodes = 0;
    int m_iApproachSpeed = 0;
    int m_bEnableFinalE = 0;
    int m_bAuxRecording = 0;
    int m_bCreateNewPattern = 0;
    int m_iReserved2 = 0;
    int m_bDummyCell = 0;
    int m_bSimulation = 1;
    int m_iManualSensitivity[11] = {};
    int m_iPointsPerDecade[11] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iModel = 2200;
    int m_iScalesDuringRun = 3; ///< a count 1..3
    int m_iMeasurementMode = 0;
    int m_iBiasDcCurrent = 0;
    int m_iLongTravelDirection = 0;
    int m_iSecmMode = 0; ///< 0 amperometry, 1 potentiometry, 2 constant current, 3 impedance, 4 constant impedance
    int m_iReserved3 = 0;
    int m_iScanDirection = 0;
    int m_iProbeStopAtCurrentLevel = 0;
    int m_iMotorSelection = 0;
    int m_iImagingRevScanSpeed = 0;
    int m_iNumberOfPoints = 4096;
    int m_iGain[4] = {};
    int m_iChannel = 0;
    int m_iMeasurementModeAbove100Hz = 0; ///< 0 FT, 1 single frequency, 2 galvanostatic
    int m_iTechnique = 0;
    int m_iSensitivity = 4;  ///< 0..11 for 1e-1 .. 1e-12 A/V, 12..15 for 1e-6 .. 1e-9 C/V
    int m_iSensitivity2 = 4; ///< 0..11
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fDifferentialE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPolarity = 0; ///< whole number: 0 negative, 1 positive
    float m_fCycles = 2;
    float m_fSweepSegments = 2;
    float m_fTimeSampleInterval = 0.001f;
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity = 1e-6f;
    float m_fSensitivity2 = 1e-6f;
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_f2ndPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fPhase = 0;
    float m_fEndCurrentRatio = 0;
    float m_fPreelectrolysisE = 0;
    float m_fPreelectrolysisTime = 0;
    float m_fLowFrequency = 1;
    float m_fHighFrequency = 10000;
    float m_fReserved1 = 10;
    float m_fReserved2 = 1;
    float m_fAvrgCycles[11] = { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 };
    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fRotationRate = 0;
    float m_fReserved3[6] = {};
    float m_fStepE[6] = {};
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepScanRate[6] = {};
    float m_fProbeE = 0;
    float m_fProbeE2 = 0;
    float m_fSubstrateE = 0;
    float m_fE2 = 0;
    float m_fPulseE = 0;
    float m_fPulse2E = 0;
    float m_fPulseDuration = 0;
    float m_fPulse2Duration = 0;
    float m_fDelayTime = 0;
    float m_fIncrDist = 0;
    float m_fIncrTime = 0;
    float m_fXDistance = 0;
    float m_fYDistance = 0;
    float m_fMaxZIncr = 0.5f;
    float m_fWithdrawDistance = 50;
    float m_fStopCurrentBelow = 0;
    float m_fStopCurrentAbove = 0;
    float m_fTolerance = 5;
    float m_fImpedance = 100000;
    float m_fXTiltRatio = 0;
    float m_fYTiltRatio = 0;
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iReserved4 = 0;
    int m_iCurrentSwitchingPriority = 0; ///< 0 potential, 1 time
};
