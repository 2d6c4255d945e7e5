// The 22B series record: one experiment's parameters for 24 techniques, the series' dialog of each
// (a second one with electrode 2 for CV, LSV, CA, DPV, NPV, SWV, i-t and TPA, chosen by the
// record's flag alone), ten sensitivity decades from 1e-3 A/V with the charge entries of
// chronocoulometry, and a normaliser with eleven warnings.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam22B
{
public:
    int m_bSecondElectrode = 0; ///< the two-electrode dialogs
    int m_bE2On = 0;            ///< also the substrate's "E On" of the scanning-probe dialogs
    int m_bI2On = 0;
    int m_bE2Scan = 0;
    int m_bE2DiffScan = 0;
    int m_bE1PulseOn = 0;
    int m_bExternalTrigger = 0;
    int m_iReserved0 = 0;
    int m_bReturnToOrigin = 0;
    int m_iReserved1 = 0;
    int m_bSwapElectrodes = 0;
    int m_iApproachSpeed = 0; ///< 0 normal, 1 fast
    int m_bScanCompleteCycles = 0;
    int m_iReserved2 = 0;
    int m_bHighResolutionAdc = 0;
    int m_bAuxRecording = 0;
    int m_bCreateNewPattern = 0; ///< the pattern dialog closed through "Create New Pattern"
    int m_iReserved3[9] = {};
    int m_iModel = 2100;
    int m_iScalesDuringRun = 3;
    int m_iLongTravelDirection = 0;
    int m_iSecmMode = 0; ///< 0 amperometry, 1 potentiometry, 2 constant current
    int m_iReserved4 = 0;
    int m_iScanDirection = 0; ///< 0 X, 1 Y, 2 Z
    int m_iProbeStopAtCurrentLevel = 0;
    int m_iMotorSelection = 0; ///< 0 auto, 1 stepper, 2 piezo
    int m_iTechnique = 0;
    int m_iSensitivity = 4; ///< 0..9: 1e-3 .. 1e-12 A/V; 10..13 chronocoulometry's 1e-6 .. 1e-9 C/V
    int m_iSensitivity2 = 4;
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
    float m_fReserved5 = 0;
    float m_fEndCurrentRatio = 0;
    float m_fPreelectrolysisE = 0;
    float m_fPreelectrolysisTime = 0;
    float m_fLowFrequency = 1;
    float m_fHighFrequency = 10000;
    float m_fReserved6[2] = { 10, 1 };
    /// [0] the periods one impedance-time sample spans at low frequency.
    float m_fAvrgCycles[5] = { 10, 5, 2, 1, 1 };
    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fCathodicCurrent = 0; ///< also the constant current of the scanning-probe modes
    float m_fAnodicCurrent = 0;
    float m_fRotationRate = 0;
    float m_fReserved7[6] = {};
    float m_fStepE[6] = {}; ///< [1] also electrode 2's potential of the two-electrode dialogs but TPA's
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {}; ///< also steps 7 to 12 of STEP and ISTEP
    float m_fSweepFinalE[6] = {}; ///< also their times
    float m_fSweepScanRate[6] = {};
    float m_fProbeE = 0;
    float m_fProbeE2 = 0;
    float m_fSubstrateE = 0;
    float m_fE2 = 0; ///< the pattern's second substrate potential; TPA's electrode 2 potential
    float m_fPulseE = 0;
    float m_fPulseDuration = 0;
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
    int m_iReserved8[16385] = {};
    int m_bOpenCircuit = 0;
    int m_bOpenCircuit2 = 0;
    int m_iReserved9 = 0;
    int m_iCurrentSwitchingPriority = 0;

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the warning of a code (1..11), an empty box for any other.
    void ShowWarning(int code);
};

namespace records {

/// The fields by name; the reserved block of 16,385 words is left out.
std::span<const FieldDef> CParam22BFields();
std::span<const DialogRow<CParam22B>> CParam22BRows();

} // namespace records
