// The 21 series in its C and D revisions: one layout for both, the series' dialog of each
// technique (the second-electrode one by the record's flag), ten sensitivity decades from
// 1e-3 A/V with the charge entries of chronocoulometry, and a normaliser with the two-channel
// limits. 21C raises a short sweep interval while exchanging with the dialog; 21D keeps it to
// its normaliser, with warnings, and limits A.C. voltammetry with a second electrode.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// The mode flags of the 21C, 21D and 22C records: electrode 2 scanning, pulses, the trigger,
// automatic sensitivity, the scan centre, the probe and final-potential choices, the auxiliary
// signal.
#define EC_PROBE_MODES(S, A, N)   \
    S(int, m_bE2Scan, 0)          \
    S(int, m_bE2DiffScan, 0)      \
    S(int, m_bE1PulseOn, 0)       \
    S(int, m_bExternalTrigger, 0) \
    S(int, m_bAutoSens, 0)        \
    S(int, m_bOcpAsCenter, 0)     \
    S(int, m_bReturnToOrigin, 0)  \
    S(int, m_iReserved1, 0)       \
    S(int, m_bSwapElectrodes, 0)  \
    S(int, m_iApproachSpeed, 0)   \
    S(int, m_bEnableFinalE, 0)    \
    S(int, m_bAuxRecording, 0)

namespace records {

#define EC_RECORD21_FIELDS(S, A, N)                                                          \
    S(int, m_bSecondElectrode, 0)                                                            \
    S(int, m_bE2On, 0)                                                                       \
    S(int, m_bI2On, 0)                                                                       \
    EC_PROBE_MODES(S, A, N)                                                                  \
    A(int, m_iReserved2, 3, {})                                                              \
    S(int, m_bDummyCell, 0)                                                                  \
    S(int, m_bSimulation, 1)                                                                 \
    A(int, m_iManualSensitivity, 11, {})                                                     \
    S(int, m_i1stFilterType, 0)                                                              \
    S(int, m_i2ndFilterType, 0)                                                              \
    S(int, m_i1stFilterPoints, 0)                                                            \
    S(int, m_i2ndFilterPoints, 0)                                                            \
    A(int, m_iPointsPerDecade, 11, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 })                      \
    S(int, m_iModel, 2200)                                                                   \
    S(int, m_iScalesDuringRun, 3)                                                            \
    S(int, m_iMeasurementMode, 0)                                                            \
    S(int, m_iBiasDcCurrent, 0)                                                              \
    A(int, m_iReserved3, 6, {})                                                              \
    S(int, m_iNumberOfPoints, 4096)                                                          \
    A(int, m_iGain, 4, {})                                                                   \
    S(int, m_iChannel, 0)                                                                    \
    S(int, m_iTechnique, 0)                                                                  \
    S(int, m_iSensitivity, 4)  /* 0..9 for 1e-3 .. 1e-12 A/V, 10..13 for 1e-6 .. 1e-9 C/V */ \
    S(int, m_iSensitivity2, 4) /* 0..9; the noise measurement's Potential Gain */            \
    EC_WINDOW(S, A, N)                                                                       \
    S(float, m_fDifferentialE, 0)                                                            \
    EC_SCAN(S, A, N, 2, 1e-6f)                                                               \
    S(float, m_fSensitivity2, 1e-6f)                                                         \
    EC_TIMING(S, A, N, m_fPhase)                                                             \
    A(float, m_fReserved1, 2, { 10, 1 })                                                     \
    A(float, m_fAvrgCycles, 11, { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 })                        \
    EC_DEPOSITION(S, A, N)                                                                   \
    S(float, m_f1stFilterCutoffFreq, 0)                                                      \
    S(float, m_f2ndFilterCutoffFreq, 0)                                                      \
    S(float, m_fRotationRate, 0)                                                             \
    A(float, m_fReserved2, 6, {})                                                            \
    /* m_fStepE: [1] also electrode 2's potential */                                         \
    EC_STEPS(S, A, N)                                                                        \
    EC_PROBE_E(S, A, N)                                                                      \
    S(float, m_fPulse2E, 0)                                                                  \
    S(float, m_fPulseDuration, 0)                                                            \
    S(float, m_fPulse2Duration, 0)                                                           \
    S(float, m_fDelayTime, 0)                                                                \
    S(float, m_fIncrDist, 0)                                                                 \
    S(float, m_fIncrTime, 0)                                                                 \
    EC_PROBE_STOP(S, A, N)                                                                   \
    EC_OPEN_CIRCUIT(S, A, N, m_iReserved4)

/// The fields of both revisions, in layout order with their defaults.
struct Record21Fields
{
    EC_DECLARE(EC_RECORD21_FIELDS)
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
