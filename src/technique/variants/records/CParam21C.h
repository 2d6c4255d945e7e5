// The 21 series in its C and D revisions: one layout for both, the series' dialog of each
// technique (the second-electrode one by the record's flag), ten sensitivity decades from
// 1e-3 A/V with the charge entries of chronocoulometry, and a normaliser with the two-channel
// limits. 21C raises a short sweep interval while exchanging with the dialog; 21D keeps it to
// its normaliser, with warnings, and limits A.C. voltammetry with a second electrode.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

namespace records {

/// The fields of both revisions, in layout order with their defaults.
struct Record21Fields
{
    int m_bSecondElectrode = 0;
    int m_bE2On = 0;
    int m_bI2On = 0;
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
    int m_iReserved2[3] = {};
    int m_bDummyCell = 0;
    int m_bSimulation = 1;
    int m_iManualSensitivity[11] = {};
    int m_i1stFilterType = 0;
    int m_i2ndFilterType = 0;
    int m_i1stFilterPoints = 0;
    int m_i2ndFilterPoints = 0;
    int m_iPointsPerDecade[11] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iModel = 2200;
    int m_iScalesDuringRun = 3;
    int m_iMeasurementMode = 0;
    int m_iBiasDcCurrent = 0;
    int m_iReserved3[6] = {};
    int m_iNumberOfPoints = 4096;
    int m_iGain[4] = {};
    int m_iChannel = 0;
    int m_iTechnique = 0;
    int m_iSensitivity = 4;  ///< 0..9 for 1e-3 .. 1e-12 A/V, 10..13 for 1e-6 .. 1e-9 C/V
    int m_iSensitivity2 = 4; ///< 0..9; the noise measurement's Potential Gain
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fDifferentialE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPolarity = 0;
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
    float m_fReserved1[2] = { 10, 1 };
    float m_fAvrgCycles[11] = { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 };
    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_f1stFilterCutoffFreq = 0;
    float m_f2ndFilterCutoffFreq = 0;
    float m_fRotationRate = 0;
    float m_fReserved2[6] = {};
    float m_fStepE[6] = {}; ///< [1] also electrode 2's potential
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
    float m_fMaxZIncr = 0.5f;
    float m_fWithdrawDistance = 50;
    float m_fStopCurrentBelow = 0;
    float m_fStopCurrentAbove = 0;
    float m_fTolerance = 5;
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iReserved4 = 0;
    int m_iCurrentSwitchingPriority = 0;
};

} // namespace records

class CParam21C : public records::Record21Fields
{
public:
    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    void ShowWarning(int code);
    /// The text of a warning code, empty for a code without one.
    static const char* WarningText(int code);
};

class CParam21D : public records::Record21Fields
{
public:
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    void ShowWarning(int code);
    static const char* WarningText(int code);
};

namespace records {

/// The warning texts the 21C, 21D and 22C records share, by code (empty for a code without one).
const char* SeriesWarningText(int code);
std::span<const FieldDef> CParam21CFields();
std::span<const FieldDef> CParam21DFields();
std::span<const DialogRow<CParam21C>> CParam21CRows();
std::span<const DialogRow<CParam21D>> CParam21DRows();

} // namespace records
