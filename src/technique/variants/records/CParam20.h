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
#define EC_SERIES20_FIELDS(S, A, N)                \
    S(float, m_fInitE, 0)                          \
    S(float, m_fE2, 0)                             \
    S(float, m_fFinalE, 0)                         \
    S(float, m_fHighE, 0)                          \
    S(float, m_fLowE, 0)                           \
    EC_SCAN(S, A, N, 2, 1e-6f)                     \
    S(float, m_fSensitivity2, 1e-6f)               \
    EC_TIMING(S, A, N, m_fPhase)                   \
    A(float, m_fReserved1, 2, { 10, 1 })           \
    A(float, m_fAvrgCycles, 5, { 10, 5, 2, 1, 1 }) \
    EC_DEPOSITION(S, A, N)                         \
    S(float, m_fRotationRate, 0)                   \
    S(int, m_bOpenCircuit, 0)                      \
    S(int, m_bOpenCircuit2, 0)                     \
    A(int, m_iReserved2, 2, {})                    \
    S(int, m_iModel, 2000)                         \
    S(int, m_iCurrentSwitchingPriority, 0)         \
    S(int, m_iScalesDuringRun, 3)                  \
    A(int, m_iReserved3, 3, {})                    \
    EC_STEPS(S, A, N)                              \
    A(float, m_fReserved4, 6, {})                  \
    S(float, m_fReserved5, 0.5f)

#define EC_CPARAM20_FIELDS(S, A, N)                                                                \
    S(int, m_bE2On, 0)                                                                             \
    S(int, m_bI2On, 0)                                                                             \
    S(int, m_bAutoSens, 0)                                                                         \
    S(int, m_bZeroCorrection, 0)                                                                   \
    S(int, m_bScanCompleteCycles, 0)                                                               \
    S(int, m_iReserved0, 0)                                                                        \
    A(int, m_iManualSensitivity, 9, {})                                                            \
    S(int, m_iTechnique, 0)                                                                        \
    S(int, m_iSensitivity, 5)                                                                      \
    S(int, m_iSensitivity2, 5)                                                                     \
    S(int, m_iSensitivityList, 1) /* the shared dialogs' list: 1 the decades, 2 the 1-2-5 steps */ \
    EC_SERIES20_FIELDS(S, A, N)

class CParam20
{
public:
    EC_DECLARE(EC_CPARAM20_FIELDS)
    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

#define EC_CPARAM20A_FIELDS(S, A, N)                                                           \
    S(int, m_bE2On, 0)                                                                         \
    S(int, m_bI2On, 0)                                                                         \
    S(int, m_bAutoSens, 0)                                                                     \
    S(int, m_iReserved0, 0)                                                                    \
    S(int, m_bFtMode, 1) /* impedance above 100 Hz: 1 FT, 0 single frequency */                \
    S(int, m_bScanCompleteCycles, 0)                                                           \
    S(int, m_iReserved1, 0)                                                                    \
    S(int, m_bAuxRecording, 0)                                                                 \
    S(int, m_bHighResolutionAdc, 0)                                                            \
    A(int, m_iManualSensitivity, 9, {})                                                        \
    A(int, m_iPointsPerDecade, 4, {})                                                          \
    S(int, m_iTechnique, 0)                                                                    \
    S(int, m_iSensitivity, 5)                                                                  \
    S(int, m_iSensitivity2, 5)                                                                 \
    /* The shared dialogs' list: the 1-2-5 steps, the scale the record maps its indexes on. */ \
    S(int, m_iSensitivityList, 2)                                                              \
    EC_SERIES20_FIELDS(S, A, N)

class CParam20A
{
public:
    EC_DECLARE(EC_CPARAM20A_FIELDS)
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
