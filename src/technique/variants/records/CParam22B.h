// The 22B series record: one experiment's parameters for 24 techniques, the series' dialog of each
// (a second one with electrode 2 for CV, LSV, CA, DPV, NPV, SWV, i-t and TPA, chosen by the
// record's flag alone), ten sensitivity decades from 1e-3 A/V with the charge entries of
// chronocoulometry, and a normaliser with eleven warnings.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

#define EC_CPARAM22B_FIELDS(S, A, N)                                                              \
    S(int, m_bSecondElectrode, 0) /* the two-electrode dialogs */                                 \
    S(int, m_bE2On, 0)            /* also the substrate's "E On" of the scanning-probe dialogs */ \
    S(int, m_bI2On, 0)                                                                            \
    S(int, m_bE2Scan, 0)                                                                          \
    S(int, m_bE2DiffScan, 0)                                                                      \
    S(int, m_bE1PulseOn, 0)                                                                       \
    S(int, m_bExternalTrigger, 0)                                                                 \
    S(int, m_iReserved0, 0)                                                                       \
    S(int, m_bReturnToOrigin, 0)                                                                  \
    S(int, m_iReserved1, 0)                                                                       \
    S(int, m_bSwapElectrodes, 0)                                                                  \
    S(int, m_iApproachSpeed, 0) /* 0 normal, 1 fast */                                            \
    S(int, m_bScanCompleteCycles, 0)                                                              \
    S(int, m_iReserved2, 0)                                                                       \
    S(int, m_bHighResolutionAdc, 0)                                                               \
    S(int, m_bAuxRecording, 0)                                                                    \
    S(int, m_bCreateNewPattern, 0) /* the pattern dialog closed through "Create New Pattern" */   \
    A(int, m_iReserved3, 9, {})                                                                   \
    S(int, m_iModel, 2100)                                                                        \
    S(int, m_iScalesDuringRun, 3)                                                                 \
    S(int, m_iLongTravelDirection, 0)                                                             \
    S(int, m_iSecmMode, 0) /* 0 amperometry, 1 potentiometry, 2 constant current */               \
    S(int, m_iReserved4, 0)                                                                       \
    S(int, m_iScanDirection, 0) /* 0 X, 1 Y, 2 Z */                                               \
    S(int, m_iProbeStopAtCurrentLevel, 0)                                                         \
    S(int, m_iMotorSelection, 0) /* 0 auto, 1 stepper, 2 piezo */                                 \
    S(int, m_iTechnique, 0)                                                                       \
    /* m_iSensitivity: 0..9: 1e-3 .. 1e-12 A/V; 10..13 chronocoulometry's 1e-6 .. 1e-9 C/V */     \
    S(int, m_iSensitivity, 4)                                                                     \
    S(int, m_iSensitivity2, 4)                                                                    \
    EC_WINDOW(S, A, N)                                                                            \
    S(float, m_fDifferentialE, 0)                                                                 \
    EC_SCAN(S, A, N, 2, 1e-6f)                                                                    \
    S(float, m_fSensitivity2, 1e-6f)                                                              \
    EC_TIMING(S, A, N, m_fReserved5)                                                              \
    A(float, m_fReserved6, 2, { 10, 1 })                                                          \
    /* [0] the periods one impedance-time sample spans at low frequency. */                       \
    A(float, m_fAvrgCycles, 5, { 10, 5, 2, 1, 1 })                                                \
    /* m_fCathodicCurrent: also the constant current of the scanning-probe modes */               \
    EC_DEPOSITION(S, A, N)                                                                        \
    S(float, m_fRotationRate, 0)                                                                  \
    A(float, m_fReserved7, 6, {})                                                                 \
    /* m_fStepE: [1] also electrode 2's potential of the two-electrode dialogs but TPA's */       \
    /* m_fSweepInitE: also steps 7 to 12 of STEP and ISTEP */                                     \
    /* m_fSweepFinalE: also their times */                                                        \
    EC_STEPS(S, A, N)                                                                             \
    /* m_fE2: the pattern's second substrate potential; TPA's electrode 2 potential */            \
    EC_PROBE_E(S, A, N)                                                                           \
    S(float, m_fPulseDuration, 0)                                                                 \
    S(float, m_fDelayTime, 0)                                                                     \
    S(float, m_fIncrDist, 0)                                                                      \
    S(float, m_fIncrTime, 0)                                                                      \
    S(float, m_fXDistance, 0)                                                                     \
    S(float, m_fYDistance, 0)                                                                     \
    EC_PROBE_STOP(S, A, N)
#define EC_CPARAM22B_TAIL(S, A, N) EC_OPEN_CIRCUIT(S, A, N, m_iReserved9)

// The fields by name: the reserved block of 16,385 words between the two lists left out.
#define EC_CPARAM22B_NAMED(S, A, N) EC_CPARAM22B_FIELDS(S, A, N) EC_CPARAM22B_TAIL(S, A, N)

class CParam22B
{
public:
    EC_DECLARE(EC_CPARAM22B_FIELDS)
    int m_iReserved8[16385] = {};
    EC_DECLARE(EC_CPARAM22B_TAIL)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the warning of a code (1..11), an empty box for any other.
    void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam22BFields();
std::span<const DialogRow<CParam22B>> CParam22BRows();

} // namespace records
