// The 19B series record and its two-electrode extension, the 20B series record: one experiment's
// parameters for every technique of the series, the series' dialog of each technique, the 1-2-5
// sensitivity scale from 0.1 A/V with the ten charge entries of chronocoulometry, and a normaliser
// that corrects without a word.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam19B
{
public:
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iReserved1 = 0;
    int m_bAutoSens = 0;
    int m_iReserved2 = 0;
    int m_bFtMode = 0; ///< impedance above 100 Hz: 1 FT, 0 single frequency
    int m_bAuxRecording = 0;
    int m_bScanCompleteCycles = 0;
    int m_iReserved3 = 0;
    int m_bHighResolutionAdc = 0;
    int m_bOcpAsCenter = 0;
    int m_iManualSensitivity[10] = {};
    int m_iBiasDcCurrent = 0; ///< also the sonication's "Sonication On When"
    int m_iPointsPerDecade[5] = {};
    int m_iTechnique = 0;
    int m_iSensitivity = 15; ///< 0..33 on the 1-2-5 scale, 34..43 the charge entries
    int m_iCurrentSwitchingPriority = 0;
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPolarity = 0;
    float m_fCycles = 1;
    float m_fSweepSegments = 1;
    float m_fTimeSampleInterval = 0.001f;
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity = 2;
    float m_fReserved1 = 0;
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_f2ndPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fReserved2 = 0;
    float m_fEndCurrentRatio = 0;
    float m_fPreelectrolysisE = 0;
    float m_fPreelectrolysisTime = 0;
    float m_fLowFrequency = 1;
    float m_fHighFrequency = 10000;
    float m_fReserved3 = 10;
    float m_fTime1To100Hz = 1;
    /// [0] the impedance-time and -potential cycles below 10 Hz, [1..5] the A.C. impedance ranges
    /// from 0.1 - 1 Hz down.
    float m_fAvrgCycles[6] = { 10, 5, 2, 1, 1, 1 };
    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fRotationRate = 0;
    int m_iReserved4[4] = {};
    int m_iModel = 1900;
    int m_iReserved5 = 0;
    int m_iScalesDuringRun = 3;
    int m_iReserved6[3] = {};
    float m_fStepE[6] = {};
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepScanRate[6] = {};
    float m_fReserved4[6] = {};
    float m_fReserved5 = 0.5f;

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
};

class CParam20B
{
public:
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bE2Scan = 0;
    int m_bE2DiffScan = 0;
    int m_iReserved0[2] = {};
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iReserved1 = 0;
    int m_bAutoSens = 0;
    int m_iReserved2 = 0;
    int m_bFtMode = 0;
    int m_bAuxRecording = 0;
    int m_bScanCompleteCycles = 0;
    int m_iReserved3 = 0;
    int m_bHighResolutionAdc = 0; ///< switched off for fast two-channel sweeps
    int m_bOcpAsCenter = 0;
    int m_iManualSensitivity[10] = {};
    int m_iBiasDcCurrent = 0;
    int m_iPointsPerDecade[5] = {};
    int m_iModel = 1900;
    int m_iSensitivity2 = 0; ///< electrode 2's, 0..33 on the 1-2-5 scale
    int m_iScalesDuringRun = 3;
    int m_iTechnique = 0;
    int m_iSensitivity = 15;
    int m_iCurrentSwitchingPriority = 0;
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fReserved1 = 0;
    float m_fDifferentialE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPolarity = 0;
    float m_fCycles = 1;
    float m_fSweepSegments = 1;
    float m_fTimeSampleInterval = 0.001f;
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity = 1e-6f;
    float m_fSensitivity2 = 0.1f; ///< the value of electrode 2's first index
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_f2ndPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fReserved2 = 0;
    float m_fEndCurrentRatio = 0;
    float m_fPreelectrolysisE = 0;
    float m_fPreelectrolysisTime = 0;
    float m_fLowFrequency = 1;
    float m_fHighFrequency = 10000;
    float m_fReserved3 = 10;
    float m_fTime1To100Hz = 1;
    float m_fAvrgCycles[6] = { 10, 5, 2, 1, 1, 1 };
    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fRotationRate = 0;
    float m_fStepE[6] = {}; ///< [1] also electrode 2's potential
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepScanRate[6] = {};
    int m_iReserved4[3] = {};
    float m_fReserved4[6] = {};
    float m_fReserved5 = 0.5f;

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

namespace records {

std::span<const FieldDef> CParam19BFields();
std::span<const FieldDef> CParam20BFields();
std::span<const DialogRow<CParam19B>> CParam19BRows();
std::span<const DialogRow<CParam20B>> CParam20BRows();

} // namespace records
