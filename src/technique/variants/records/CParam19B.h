// The 19B series record and its two-electrode extension, the 20B series record: one experiment's
// parameters for every technique of the series, the series' dialog of each technique, the 1-2-5
// sensitivity scale from 0.1 A/V with the ten charge entries of chronocoulometry, and a normaliser
// that corrects without a word.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// Each S entry gives type, name and default, each A entry also a length before the default. The
// class and the field table are both expanded from this list, so its order is the order of the
// members. Notes inside it have to be block comments: the backslashes join the lines before
// comments are removed, and a line comment would swallow every entry after it.
#define EC_CPARAM19B_FIELDS(S, A, N)                                                                 \
    /* m_bFtMode: impedance above 100 Hz: 1 FT, 0 single frequency */                                \
    EC_SERIES19_FLAGS(S, A, N)                                                                       \
    S(int, m_bScanCompleteCycles, 0)                                                                 \
    S(int, m_iReserved3, 0)                                                                          \
    S(int, m_bHighResolutionAdc, 0)                                                                  \
    S(int, m_bOcpAsCenter, 0)                                                                        \
    A(int, m_iManualSensitivity, 10, {})                                                             \
    S(int, m_iBiasDcCurrent, 0) /* also the sonication's "Sonication On When" */                     \
    A(int, m_iPointsPerDecade, 5, {})                                                                \
    S(int, m_iTechnique, 0)                                                                          \
    S(int, m_iSensitivity, 15) /* 0..33 on the 1-2-5 scale, 34..43 the charge entries */             \
    S(int, m_iCurrentSwitchingPriority, 0)                                                           \
    EC_WINDOW(S, A, N)                                                                               \
    EC_SCAN(S, A, N, 1, 2)                                                                           \
    S(float, m_fReserved1, 0)                                                                        \
    EC_TIMING(S, A, N, m_fReserved2)                                                                 \
    S(float, m_fReserved3, 10)                                                                       \
    S(float, m_fTime1To100Hz, 1)                                                                     \
    /* [0] the impedance-time and -potential cycles below 10 Hz, [1..5] the A.C. impedance ranges */ \
    /* from 0.1 - 1 Hz down. */                                                                      \
    A(float, m_fAvrgCycles, 6, { 10, 5, 2, 1, 1, 1 })                                                \
    EC_DEPOSITION(S, A, N)                                                                           \
    S(float, m_fRotationRate, 0)                                                                     \
    A(int, m_iReserved4, 4, {})                                                                      \
    S(int, m_iModel, 1900)                                                                           \
    S(int, m_iReserved5, 0)                                                                          \
    S(int, m_iScalesDuringRun, 3)                                                                    \
    A(int, m_iReserved6, 3, {})                                                                      \
    EC_STEPS(S, A, N)                                                                                \
    A(float, m_fReserved4, 6, {})                                                                    \
    S(float, m_fReserved5, 0.5f)

// The members are plain public data, so a value written directly is not checked on its way in. It
// is corrected when ValidateAndAdjust or SnapSensitivity is called.
class CParam19B
{
public:
    EC_DECLARE(EC_CPARAM19B_FIELDS)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    // Corrects the fields in place and returns nothing, so a caller that wants to know what
    // changed has to keep a copy from before. For chronopotentiometry with sonication it also cuts
    // m_fStepTime[2] down to the step time it has to fit in.
    void ValidateAndAdjust();
    // Works on m_iSensitivity and m_fSensitivity together and takes m_iTechnique into account, so
    // the technique has to be set before the call; chronocoulometry reads the index from the
    // charge entries.
    void SnapSensitivity();
};

// The order differs from the 19B list: six integers stand in front, and the model, the scales and
// the technique sit elsewhere. Values can be carried from one record to the other by name, but not
// as a block of memory. The names the two lists share have to stay the same, because one set of
// row templates is instantiated for both records. The defaults of m_iSensitivity2 and
// m_fSensitivity2 are a pair, index 0 and its value 0.1, and have to change together.
#define EC_CPARAM20B_FIELDS(S, A, N)                                               \
    S(int, m_bE2On, 0)                                                             \
    S(int, m_bI2On, 0)                                                             \
    S(int, m_bE2Scan, 0)                                                           \
    S(int, m_bE2DiffScan, 0)                                                       \
    A(int, m_iReserved0, 2, {})                                                    \
    EC_SERIES19_FLAGS(S, A, N)                                                     \
    S(int, m_bScanCompleteCycles, 0)                                               \
    S(int, m_iReserved3, 0)                                                        \
    S(int, m_bHighResolutionAdc, 0) /* switched off for fast two-channel sweeps */ \
    S(int, m_bOcpAsCenter, 0)                                                      \
    A(int, m_iManualSensitivity, 10, {})                                           \
    S(int, m_iBiasDcCurrent, 0)                                                    \
    A(int, m_iPointsPerDecade, 5, {})                                              \
    S(int, m_iModel, 1900)                                                         \
    S(int, m_iSensitivity2, 0) /* electrode 2's, 0..33 on the 1-2-5 scale */       \
    S(int, m_iScalesDuringRun, 3)                                                  \
    S(int, m_iTechnique, 0)                                                        \
    S(int, m_iSensitivity, 15)                                                     \
    S(int, m_iCurrentSwitchingPriority, 0)                                         \
    EC_WINDOW(S, A, N)                                                             \
    S(float, m_fReserved1, 0)                                                      \
    S(float, m_fDifferentialE, 0)                                                  \
    EC_SCAN(S, A, N, 1, 1e-6f)                                                     \
    S(float, m_fSensitivity2, 0.1f) /* the value of electrode 2's first index */   \
    EC_TIMING(S, A, N, m_fReserved2)                                               \
    S(float, m_fReserved3, 10)                                                     \
    S(float, m_fTime1To100Hz, 1)                                                   \
    A(float, m_fAvrgCycles, 6, { 10, 5, 2, 1, 1, 1 })                              \
    EC_DEPOSITION(S, A, N)                                                         \
    S(float, m_fRotationRate, 0)                                                   \
    /* m_fStepE: [1] also electrode 2's potential */                               \
    EC_STEPS(S, A, N)                                                              \
    A(int, m_iReserved4, 3, {})                                                    \
    A(float, m_fReserved4, 6, {})                                                  \
    S(float, m_fReserved5, 0.5f)

// Not derived from CParam19B: the common fields are repeated in its own list, so a change to a
// shared field or default has to be made in both. Its member m_bE2On is what the row templates
// look for when they add the electrode 2 controls.
class CParam20B
{
public:
    EC_DECLARE(EC_CPARAM20B_FIELDS)

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    // Uses a rule set of its own, with the second channel's flags included. The sonication clamp
    // of the 19B record is absent, as this record has no row for that technique.
    void ValidateAndAdjust();
    void SnapSensitivity();
    // Separate from SnapSensitivity, which leaves electrode 2 alone; after a change to both
    // electrodes both have to be called. It does not depend on the technique.
    void SnapSensitivity2();
};

namespace records {

// A span owns nothing and its elements are const, so callers can walk through the tables but not
// change them through it.
std::span<const FieldDef> CParam19BFields();
std::span<const FieldDef> CParam20BFields();
// The row type carries the record type because its hooks take the record by reference; a row made
// for one record therefore cannot be used with the other.
std::span<const DialogRow<CParam19B>> CParam19BRows();
std::span<const DialogRow<CParam20B>> CParam20BRows();

} // namespace records
