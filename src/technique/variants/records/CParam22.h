// The 21 and 22 series records: one experiment's parameters for every technique, the series'
// one-electrode or two-electrode dialog by the record's flag, 22 also the scanning-probe
// techniques and the sweep-step functions; the 21 series' 1-2-5 scale from 1e-3 A/V or the 22
// series' ten decades, and a normaliser that warns where a two-channel run or a probe scan cannot
// take a value.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// The floats after the potential window, the same in both series.
#define EC_SERIES21_FLOATS(S, A, N)                                       \
    EC_SCAN(S, A, N, 2, 1e-6f)                                            \
    S(float, m_fSensitivity2, 1e-6f)                                      \
    EC_TIMING(S, A, N, m_fPhase)                                          \
    A(float, m_fReserved1, 7, { 10, 1, 10, 5, 2, 1, 1 })                  \
    EC_DEPOSITION(S, A, N)                                                \
    S(float, m_fRotationRate, 0)                                          \
    /* [3] and [4] are cleared below 10 ms by triple pulse amperometry */ \
    A(float, m_fReserved2, 6, {})                                         \
    /* m_fStepE[1] also electrode 2's potential */                        \
    EC_STEPS(S, A, N)

#define EC_CPARAM21_FIELDS(S, A, N)                                       \
    S(int, m_bSecondElectrode, 0) /* the two-electrode dialogs */         \
    S(int, m_bE2On, 0)                                                    \
    S(int, m_bI2On, 0)                                                    \
    S(int, m_bE2Scan, 0)                                                  \
    S(int, m_bExternalTrigger, 0)                                         \
    S(int, m_bScanCompleteCycles, 0)                                      \
    A(int, m_iReserved0, 10, {})                                          \
    S(int, m_iModel, 2100)                                                \
    S(int, m_iScalesDuringRun, 3)                                         \
    A(int, m_iReserved1, 3, {})                                           \
    S(int, m_iTechnique, 0)                                               \
    S(int, m_iSensitivity, 4) /* 0..22: 1e-3, 5e-4, 2e-4 ... 5e-11 A/V */ \
    S(int, m_iSensitivity2, 4)                                            \
    EC_WINDOW(S, A, N)                                                    \
    EC_SERIES21_FLOATS(S, A, N)                                           \
    A(float, m_fReserved3, 6, {})                                         \
    S(float, m_fReserved4, 0.5f)                                          \
    A(int, m_iReserved5, 5, {})

class CParam21
{
public:
    EC_DECLARE(EC_CPARAM21_FIELDS)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the warning of a code (0, 1), an empty box for any other.
    void ShowWarning(int code);
};

#define EC_CPARAM22_FIELDS(S, A, N)                                                               \
    S(int, m_bSecondElectrode, 0) /* the two-electrode dialogs */                                 \
    S(int, m_bE2On, 0)            /* also the substrate's "E On" of the scanning-probe dialogs */ \
    S(int, m_bI2On, 0)                                                                            \
    S(int, m_bE2Scan, 0)                                                                          \
    S(int, m_bE2DiffScan, 0)                                                                      \
    S(int, m_bE1PulseOn, 0)                                                                       \
    S(int, m_bExternalTrigger, 0)                                                                 \
    S(int, m_iReserved0, 0)                                                                       \
    S(int, m_bReturnToOrigin, 0)                                                                  \
    S(int, m_bApproachSurface, 0)                                                                 \
    S(int, m_bSwapElectrodes, 0)                                                                  \
    S(int, m_bScanCompleteCycles, 0)                                                              \
    S(int, m_iReserved1, 0)                                                                       \
    S(int, m_bCreateNewPattern, 0) /* the pattern dialog closed through "Create New Pattern" */   \
    A(int, m_iReserved2, 9, {})                                                                   \
    S(int, m_iModel, 2100)                                                                        \
    S(int, m_iScalesDuringRun, 3)                                                                 \
    S(int, m_iLongTravelDirection, 0)                                                             \
    S(int, m_iSecmMode, 0) /* 0 amperometry, 1 potentiometry, 2 constant current */               \
    S(int, m_iDataSamplingScheme, 0)                                                              \
    S(int, m_iScanDirection, 0)                                                                   \
    S(int, m_iProbeStopAtCurrentLevel, 0)                                                         \
    S(int, m_iTechnique, 0)                                                                       \
    /* m_iSensitivity: 0..9: 1e-3 .. 1e-12 A/V (the probe's in the scanning-probe dialogs) */     \
    S(int, m_iSensitivity, 4)                                                                     \
    S(int, m_iSensitivity2, 4)                                                                    \
    EC_WINDOW(S, A, N)                                                                            \
    S(float, m_fDifferentialE, 0)                                                                 \
    EC_SERIES21_FLOATS(S, A, N)                                                                   \
    /* m_fE2: the pattern's second substrate potential */                                         \
    EC_PROBE_E(S, A, N)                                                                           \
    S(float, m_fPulseDuration, 0)                                                                 \
    S(float, m_fDelayTime, 0)                                                                     \
    S(float, m_fIncrDist, 0)                                                                      \
    S(float, m_fIncrTime, 0)                                                                      \
    S(float, m_fXDistance, 0)                                                                     \
    S(float, m_fYDistance, 0)                                                                     \
    EC_PROBE_STOP(S, A, N)                                                                        \
    A(int, m_iReserved3, 4, {})

class CParam22
{
public:
    EC_DECLARE(EC_CPARAM22_FIELDS)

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
