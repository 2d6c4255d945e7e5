// The 21 and 22 series records: one experiment's parameters for every technique, the series'
// one-electrode or two-electrode dialog by the record's flag, 22 also the scanning-probe
// techniques and the sweep-step functions; the 21 series' 1-2-5 scale from 1e-3 A/V or the 22
// series' ten decades, and a normaliser that warns where a two-channel run or a probe scan cannot
// take a value.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// The floats after the potential window, the same in both series.
#define EC_SERIES21_FLOATS(S, A)                                          \
    S(float, m_fScanRate, 0.1f)                                           \
    S(float, m_fIncrE, 0.004f)                                            \
    S(float, m_fInitPolarity, 0)                                          \
    S(float, m_fCycles, 2)                                                \
    S(float, m_fSweepSegments, 2)                                         \
    S(float, m_fTimeSampleInterval, 0.001f)                               \
    S(float, m_fSampleInterval, 0.001f)                                   \
    S(float, m_fSensitivity, 1e-6f)                                       \
    S(float, m_fSensitivity2, 1e-6f)                                      \
    S(float, m_fQuietTime, 2)                                             \
    S(float, m_fPulseWidth, 0.25f)                                        \
    S(float, m_f2ndPulseWidth, 0.25f)                                     \
    S(float, m_fSamplingWidth, 0.0167f)                                   \
    S(float, m_fRunTime, 400)                                             \
    S(float, m_fPulsePeriod, 0.2f)                                        \
    S(float, m_fAmplitude, 0.025f)                                        \
    S(float, m_fFrequency, 100)                                           \
    S(float, m_fPhase, 0)                                                 \
    S(float, m_fEndCurrentRatio, 0)                                       \
    S(float, m_fPreelectrolysisE, 0)                                      \
    S(float, m_fPreelectrolysisTime, 0)                                   \
    S(float, m_fLowFrequency, 1)                                          \
    S(float, m_fHighFrequency, 10000)                                     \
    A(float, m_fReserved1, 7, { 10, 1, 10, 5, 2, 1, 1 })                  \
    S(float, m_fDepositionE, 0)                                           \
    S(float, m_fDepositionTime, 0)                                        \
    S(float, m_fCathodicCurrent, 0)                                       \
    S(float, m_fAnodicCurrent, 0)                                         \
    S(float, m_fRotationRate, 0)                                          \
    /* [3] and [4] are cleared below 10 ms by triple pulse amperometry */ \
    A(float, m_fReserved2, 6, {})                                         \
    /* [1] also electrode 2's potential */                                \
    A(float, m_fStepE, 6, {})                                             \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 })            \
    A(float, m_fSweepInitE, 6, {})                                        \
    A(float, m_fSweepFinalE, 6, {})                                       \
    A(float, m_fSweepScanRate, 6, {})

class CParam21
{
public:
    int m_bSecondElectrode = 0; ///< the two-electrode dialogs
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bE2Scan = 0;
    int m_bExternalTrigger = 0;
    int m_bScanCompleteCycles = 0;
    int m_iReserved0[10] = {};
    int m_iModel = 2100;
    int m_iScalesDuringRun = 3;
    int m_iReserved1[3] = {};
    int m_iTechnique = 0;
    int m_iSensitivity = 4; ///< 0..22: 1e-3, 5e-4, 2e-4 ... 5e-11 A/V
    int m_iSensitivity2 = 4;
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    EC_DECLARE(EC_SERIES21_FLOATS)
    float m_fReserved3[6] = {};
    float m_fReserved4 = 0.5f;
    int m_iReserved5[5] = {};

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the warning of a code (0, 1), an empty box for any other.
    void ShowWarning(int code);
};

class CParam22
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
    int m_bApproachSurface = 0;
    int m_bSwapElectrodes = 0;
    int m_bScanCompleteCycles = 0;
    int m_iReserved1 = 0;
    int m_bCreateNewPattern = 0; ///< the pattern dialog closed through "Create New Pattern"
    int m_iReserved2[9] = {};
    int m_iModel = 2100;
    int m_iScalesDuringRun = 3;
    int m_iLongTravelDirection = 0;
    int m_iSecmMode = 0; ///< 0 amperometry, 1 potentiometry, 2 constant current
    int m_iDataSamplingScheme = 0;
    int m_iScanDirection = 0;
    int m_iProbeStopAtCurrentLevel = 0;
    int m_iTechnique = 0;
    int m_iSensitivity = 4; ///< 0..9: 1e-3 .. 1e-12 A/V (the probe's in the scanning-probe dialogs)
    int m_iSensitivity2 = 4;
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fDifferentialE = 0;
    EC_DECLARE(EC_SERIES21_FLOATS)
    float m_fProbeE = 0;
    float m_fProbeE2 = 0;
    float m_fSubstrateE = 0;
    float m_fE2 = 0; ///< the pattern's second substrate potential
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
    int m_iReserved3[4] = {};

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the warning of a code (0..5), an empty box for any other.
    void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam21Fields();
std::span<const FieldDef> CParam22Fields();
std::span<const DialogRow<CParam21>> CParam21Rows();
std::span<const DialogRow<CParam22>> CParam22Rows();

} // namespace records
