// The 22C series record: one experiment's parameters for every technique, the series' dialog of
// each (the second-electrode one by the record's flag, the scanning-probe ones by model: 2200
// the 22C dialogs, 2210 and 2220 the 57C ones), twelve sensitivity decades with the charge
// entries of chronocoulometry on channel 1, a normaliser with the two-channel and scanning-probe
// limits, and 26 warning codes.
#pragma once

#include "technique/variants/records/CParam21C.h"

#include <span>

#define EC_CPARAM22C_FIELDS(S, A, N)                                                               \
    S(int, m_bSecondElectrode, 0)                                                                  \
    S(int, m_bE2On, 0)                                                                             \
    S(int, m_bI2On, 0)                                                                             \
    S(int, m_bAuxCurrentControl, 0)                                                                \
    EC_PROBE_MODES(S, A, N)                                                                        \
    S(int, m_bCreateNewPattern, 0)                                                                 \
    S(int, m_iReserved2, 0)                                                                        \
    S(int, m_bDummyCell, 0)                                                                        \
    S(int, m_bSimulation, 1)                                                                       \
    A(int, m_iManualSensitivity, 11, {})                                                           \
    A(int, m_iPointsPerDecade, 11, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 })                            \
    S(int, m_iModel, 2200)                                                                         \
    S(int, m_iScalesDuringRun, 3) /* a count 1..3 */                                               \
    S(int, m_iMeasurementMode, 0)                                                                  \
    S(int, m_iBiasDcCurrent, 0)                                                                    \
    S(int, m_iLongTravelDirection, 0)                                                              \
    /* m_iSecmMode: 0 amperometry, 1 potentiometry, 2 constant current, 3 impedance, 4 constant */ \
    /* impedance */                                                                                \
    S(int, m_iSecmMode, 0)                                                                         \
    S(int, m_iReserved3, 0)                                                                        \
    S(int, m_iScanDirection, 0)                                                                    \
    S(int, m_iProbeStopAtCurrentLevel, 0)                                                          \
    S(int, m_iMotorSelection, 0)                                                                   \
    S(int, m_iNumberOfPoints, 4096)                                                                \
    A(int, m_iGain, 4, {})                                                                         \
    S(int, m_iChannel, 0)                                                                          \
    S(int, m_iMeasurementModeAbove100Hz, 0) /* 0 FT, 1 single frequency, 2 galvanostatic */        \
    S(int, m_iTechnique, 0)                                                                        \
    S(int, m_iSensitivity, 4)  /* 0..11 for 1e-1 .. 1e-12 A/V, 12..15 for 1e-6 .. 1e-9 C/V */      \
    S(int, m_iSensitivity2, 4) /* 0..11 */                                                         \
    EC_WINDOW(S, A, N)                                                                             \
    S(float, m_fDifferentialE, 0)                                                                  \
    /* m_fInitPolarity: whole number: 0 negative, 1 positive */                                    \
    EC_SCAN(S, A, N, 2, 1e-6f)                                                                     \
    S(float, m_fSensitivity2, 1e-6f)                                                               \
    EC_TIMING(S, A, N, m_fPhase)                                                                   \
    S(float, m_fReserved1, 10)                                                                     \
    S(float, m_fReserved2, 1)                                                                      \
    A(float, m_fAvrgCycles, 11, { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 })                              \
    EC_DEPOSITION(S, A, N)                                                                         \
    S(float, m_fRotationRate, 0)                                                                   \
    A(float, m_fReserved3, 6, {})                                                                  \
    EC_STEPS(S, A, N)                                                                              \
    EC_PROBE_E(S, A, N)                                                                            \
    S(float, m_fPulse2E, 0)                                                                        \
    S(float, m_fPulseDuration, 0)                                                                  \
    S(float, m_fPulse2Duration, 0)                                                                 \
    S(float, m_fDelayTime, 0)                                                                      \
    S(float, m_fIncrDist, 0)                                                                       \
    S(float, m_fIncrTime, 0)                                                                       \
    S(float, m_fXDistance, 0)                                                                      \
    S(float, m_fYDistance, 0)                                                                      \
    EC_PROBE_STOP(S, A, N)                                                                         \
    S(float, m_fImpedance, 100000)                                                                 \
    /* m_iCurrentSwitchingPriority: 0 potential, 1 time */                                         \
    EC_OPEN_CIRCUIT(S, A, N, m_iReserved4)

class CParam22C
{
public:
    /// Opens the technique's dialog; 0 when cancelled (or this build lacks the dialog), 1
    /// otherwise, also after "Invalid technique ID = %d." for a technique without one.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    /// Beeps and shows the text of the code in a "Warning" box (empty for a code without one).
    void ShowWarning(int code);
    static const char* WarningText(int code);

    // Fields in layout order with the factory defaults; the fields the series leaves unset are 0.
    EC_DECLARE(EC_CPARAM22C_FIELDS)
};

namespace records {

std::span<const FieldDef> CParam22CFields();
std::span<const DialogRow<CParam22C>> CParam22CRows();

} // namespace records
