// The 20 series record and its revision A: one experiment's parameters for every technique of the
// series, the series' dialog of each technique (electrode 2 a group inside some of them), the
// decade scale (20) or the 1-2-5 scale (20A) that the shared dialogs list by the record's choice,
// and a normaliser that corrects without a word.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// The fields both revisions hold after their leading integers: m_fE2 is electrode 2's potential
// of 20A's sweep-step functions and multi-potential steps, m_fAvrgCycles[0] the impedance-time
// and -potential cycles below 10 Hz and [1..4] the A.C. impedance ranges from 0.1 - 1 Hz down,
// m_fStepE[1] also electrode 2's potential of CV, LSV, CA and i-t; 20A strips with a current on
// models 2033 and 2060.
#define EC_SERIES20_FIELDS(S, A)                               \
    S(float, m_fInitE, 0)                                      \
    S(float, m_fE2, 0)                                         \
    S(float, m_fFinalE, 0)                                     \
    S(float, m_fHighE, 0)                                      \
    S(float, m_fLowE, 0)                                       \
    S(float, m_fScanRate, 0.1f)                                \
    S(float, m_fIncrE, 0.004f)                                 \
    S(float, m_fInitPolarity, 0)                               \
    S(float, m_fCycles, 2)                                     \
    S(float, m_fSweepSegments, 2)                              \
    S(float, m_fTimeSampleInterval, 0.001f)                    \
    S(float, m_fSampleInterval, 0.001f)                        \
    S(float, m_fSensitivity, 1e-6f)                            \
    S(float, m_fSensitivity2, 1e-6f)                           \
    S(float, m_fQuietTime, 2)                                  \
    S(float, m_fPulseWidth, 0.25f)                             \
    S(float, m_f2ndPulseWidth, 0.25f)                          \
    S(float, m_fSamplingWidth, 0.0167f)                        \
    S(float, m_fRunTime, 400)                                  \
    S(float, m_fPulsePeriod, 0.2f)                             \
    S(float, m_fAmplitude, 0.025f)                             \
    S(float, m_fFrequency, 100)                                \
    S(float, m_fPhase, 0)                                      \
    S(float, m_fEndCurrentRatio, 0)                            \
    S(float, m_fPreelectrolysisE, 0)                           \
    S(float, m_fPreelectrolysisTime, 0)                        \
    S(float, m_fLowFrequency, 1)                               \
    S(float, m_fHighFrequency, 10000)                          \
    A(float, m_fReserved1, 2, { 10, 1 })                       \
    A(float, m_fAvrgCycles, 5, { 10, 5, 2, 1, 1 })             \
    S(float, m_fDepositionE, 0)                                \
    S(float, m_fDepositionTime, 0)                             \
    S(float, m_fCathodicCurrent, 0)                            \
    S(float, m_fAnodicCurrent, 0)                              \
    S(float, m_fRotationRate, 0)                               \
    S(int, m_bOpenCircuit, 0)                                  \
    S(int, m_bOpenCircuit2, 0)                                 \
    A(int, m_iReserved2, 2, {})                                \
    S(int, m_iModel, 2000)                                     \
    S(int, m_iCurrentSwitchingPriority, 0)                     \
    S(int, m_iScalesDuringRun, 3)                              \
    A(int, m_iReserved3, 3, {})                                \
    A(float, m_fStepE, 6, {})                                  \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 }) \
    A(float, m_fSweepInitE, 6, {})                             \
    A(float, m_fSweepFinalE, 6, {})                            \
    A(float, m_fSweepScanRate, 6, {})                          \
    A(float, m_fReserved4, 6, {})                              \
    S(float, m_fReserved5, 0.5f)

class CParam20
{
public:
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bAutoSens = 0;
    int m_bZeroCorrection = 0;
    int m_bScanCompleteCycles = 0;
    int m_iReserved0 = 0;
    int m_iManualSensitivity[9] = {};
    int m_iTechnique = 0;
    int m_iSensitivity = 5;
    int m_iSensitivity2 = 5;
    int m_iSensitivityList = 1; ///< the shared dialogs' list: 1 the decades, 2 the 1-2-5 steps
    EC_DECLARE(EC_SERIES20_FIELDS)
    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

class CParam20A
{
public:
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bAutoSens = 0;
    int m_iReserved0 = 0;
    int m_bFtMode = 1; ///< impedance above 100 Hz: 1 FT, 0 single frequency
    int m_bScanCompleteCycles = 0;
    int m_iReserved1 = 0;
    int m_bAuxRecording = 0;
    int m_bHighResolutionAdc = 0;
    int m_iManualSensitivity[9] = {};
    int m_iPointsPerDecade[4] = {};
    int m_iTechnique = 0;
    int m_iSensitivity = 5;
    int m_iSensitivity2 = 5;
    /// The shared dialogs' list: the 1-2-5 steps, the scale the record maps its indexes on.
    int m_iSensitivityList = 2;
    EC_DECLARE(EC_SERIES20_FIELDS)
    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

namespace records {

std::span<const FieldDef> CParam20Fields();
std::span<const FieldDef> CParam20AFields();
std::span<const DialogRow<CParam20>> CParam20Rows();
std::span<const DialogRow<CParam20A>> CParam20ARows();

} // namespace records
