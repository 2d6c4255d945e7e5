// The 19C series record and its two-electrode extension, the 20C series record: one experiment's
// parameters for every technique of the series, the series' dialog of each technique, twelve
// sensitivity decades with the charge entries of chronocoulometry, and a silent normaliser but
// for the data-length notice of multi-potential steps.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

#define EC_CPARAM19C_FIELDS(S, A, N)                                                             \
    /* m_bFtMode: impedance above 100 Hz: 1 FT, 0 single frequency */                            \
    EC_SERIES19_FLAGS(S, A, N)                                                                   \
    S(int, m_iReserved3, 0)                                                                      \
    S(int, m_bEnableFinalE, 0)                                                                   \
    S(int, m_bHighResolutionAdc, 0)                                                              \
    S(int, m_bOcpAsCenter, 0)                                                                    \
    A(int, m_iManualSensitivity, 10, {})                                                         \
    S(int, m_iBiasDcCurrent, 0) /* also the sonication's "Sonication On When" */                 \
    S(int, m_iMeasurementMode, 0)                                                                \
    S(int, m_iReserved4, 1)                                                                      \
    A(int, m_iPointsPerDecade, 10, { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 })                             \
    S(int, m_iTechnique, 0)                                                                      \
    S(int, m_iSensitivity, 5) /* 0..11 for 1e-1 .. 1e-12 A/V, 12..15 for 1e-6 .. 1e-9 C/V */     \
    S(int, m_iCurrentSwitchingPriority, 0)                                                       \
    EC_WINDOW(S, A, N)                                                                           \
    A(float, m_fReserved1, 2, {})                                                                \
    EC_SCAN(S, A, N, 1, 2)                                                                       \
    S(float, m_fSensitivity2, 0)                                                                 \
    EC_TIMING(S, A, N, m_fReserved2)                                                             \
    A(float, m_fReserved3, 2, { 10, 1 })                                                         \
    A(float, m_fAvrgCycles, 10, { 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 }) /* from 10K - 100K Hz down */ \
    EC_DEPOSITION(S, A, N)                                                                       \
    S(float, m_fRotationRate, 0)                                                                 \
    A(int, m_iReserved5, 4, {})                                                                  \
    S(int, m_iModel, 1900)                                                                       \
    S(int, m_iSensitivity2, 0) /* the noise measurement's Potential Gain */                      \
    S(int, m_iScalesDuringRun, 3)                                                                \
    A(int, m_iReserved6, 3, {})                                                                  \
    EC_STEPS(S, A, N)                                                                            \
    A(float, m_fReserved4, 6, {})                                                                \
    S(float, m_fReserved5, 0.5f)

class CParam19C
{
public:
    EC_DECLARE(EC_CPARAM19C_FIELDS)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    /// Beeps and shows "Minimum sample interval 1e-6 sec." for code 26, an empty box otherwise.
    void ShowWarning(int code);
};

#define EC_CPARAM20C_FIELDS(S, A, N)                                                       \
    S(int, m_bE2On, 0)                                                                     \
    S(int, m_bI2On, 0)                                                                     \
    S(int, m_bE2Scan, 0)                                                                   \
    S(int, m_bE2DiffScan, 0)                                                               \
    A(int, m_iReserved0, 2, {})                                                            \
    EC_SERIES19_FLAGS(S, A, N)                                                             \
    S(int, m_iReserved3, 0)                                                                \
    S(int, m_bEnableFinalE, 0)                                                             \
    S(int, m_bHighResolutionAdc, 0) /* switched off for fast two-channel runs */           \
    S(int, m_bOcpAsCenter, 0)                                                              \
    A(int, m_iManualSensitivity, 10, {})                                                   \
    S(int, m_iBiasDcCurrent, 0)                                                            \
    S(int, m_iMeasurementMode, 0)                                                          \
    S(int, m_iReserved4, 1)                                                                \
    A(int, m_iPointsPerDecade, 10, { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 })                       \
    S(int, m_iModel, 1900)                                                                 \
    S(int, m_iSensitivity2, 0) /* electrode 2's; the noise measurement's Potential Gain */ \
    S(int, m_iScalesDuringRun, 3)                                                          \
    S(int, m_iTechnique, 0)                                                                \
    S(int, m_iSensitivity, 5)                                                              \
    S(int, m_iCurrentSwitchingPriority, 0)                                                 \
    EC_WINDOW(S, A, N)                                                                     \
    A(float, m_fReserved1, 3, {})                                                          \
    S(float, m_fDifferentialE, 0)                                                          \
    EC_SCAN(S, A, N, 1, 1e-6f)                                                             \
    S(float, m_fSensitivity2, 0)                                                           \
    EC_TIMING(S, A, N, m_fReserved2)                                                       \
    A(float, m_fReserved3, 2, { 10, 1 })                                                   \
    A(float, m_fAvrgCycles, 10, { 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 })                         \
    EC_DEPOSITION(S, A, N)                                                                 \
    S(float, m_fRotationRate, 0)                                                           \
    /* m_fStepE: [1] also electrode 2's potential */                                       \
    EC_STEPS(S, A, N)                                                                      \
    A(int, m_iReserved5, 9, {})                                                            \
    S(float, m_fReserved5, 0.5f)

class CParam20C
{
public:
    EC_DECLARE(EC_CPARAM20C_FIELDS)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows "Minimum sample interval 1e-6 sec." for code 26, an empty box otherwise.
    void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam19CFields();
std::span<const FieldDef> CParam20CFields();
std::span<const DialogRow<CParam19C>> CParam19CRows();
std::span<const DialogRow<CParam20C>> CParam20CRows();

} // namespace records
