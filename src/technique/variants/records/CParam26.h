// The two-electrode series: one or two working electrodes, a single- or second-electrode dialog
// by the record's flag, a sensitivity pair per electrode on ten decades from 1e-3 A/V.
// CParam26 is the first revision (thirteen techniques, silent); revisions A and C have eighteen
// techniques on their own dialogs and notices for the point budget of multi-potential steps, C
// also the two-channel limits.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

#define EC_CPARAM26_FIELDS(S, A, N)                                                        \
    S(int, m_iSecondElectrode, 0) /* non-zero: the second-electrode dialogs */             \
    S(int, m_iE2On, 0)                                                                     \
    S(int, m_iI2On, 0)                                                                     \
    S(int, m_iE2Scan, 0)                                                                   \
    S(int, m_iScanCompleteCycles, 0)                                                       \
    S(int, m_iModel, 2600)                                                                 \
    S(int, m_iScalesDuringRun, 3)                                                          \
    S(int, m_iTechnique, 0)                                                                \
    N(int, m_iSensIndex, 2, 1, { 4, 4 }) /* electrodes 1 and 2 */                          \
    EC_WINDOW(S, A, N)                                                                     \
    EC_MULTI_SCAN(S, A, N, 2)                                                              \
    S(float, m_fTimeSampleInterval, 0.001f)                                                \
    S(float, m_fSampleInterval, 0.001f)                                                    \
    N(float, m_fSensitivity, 2, 1, { 1e-6f, 1e-6f })                                       \
    S(float, m_fQuietTime, 2)                                                              \
    S(float, m_fPulseWidth, 0.25f)                                                         \
    S(float, m_f2ndPulseWidth, 0.25f)                                                      \
    EC_MULTI_PULSES(S, A, N)                                                               \
    A(float, m_fStepE, 6, {}) /* the pulse potentials; [1] also electrode 2's potential */ \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 })

class CParam26
{
public:
    EC_DECLARE(EC_CPARAM26_FIELDS)

    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

/// The fields of revisions A and C, the same in both.
#define EC_TWO_ELECTRODE_FIELDS(S, A, N)                           \
    S(int, m_iSecondElectrode, 0)                                  \
    S(int, m_iE2On, 0) /* also CV's electrode-2 mode Constant E */ \
    S(int, m_iI2On, 0)                                             \
    S(int, m_iE2Scan, 0) /* also CV's electrode-2 mode Scan */     \
    S(int, m_iE2DiffScan, 0)                                       \
    S(int, m_iAutoSensitivityScale, 0)                             \
    S(int, m_iScanCompleteCycles, 0)                               \
    S(int, m_iEnableFinalE, 0)                                     \
    S(int, m_iModel, 2100)                                         \
    S(int, m_iScalesDuringRun, 3)                                  \
    S(int, m_iTechnique, 0)                                        \
    N(int, m_iSensIndex, 2, 1, { 4, 4 })                           \
    EC_WINDOW(S, A, N)                                             \
    S(float, m_fDifferentialE, 0)                                  \
    EC_MULTI_SCAN(S, A, N, 2)                                      \
    S(float, m_fTimeSampleInterval, 0.001f)                        \
    S(float, m_fSampleInterval, 0.001f)                            \
    N(float, m_fSensitivity, 2, 1, { 1e-6f, 1e-6f })               \
    S(float, m_fQuietTime, 2)                                      \
    S(float, m_fPulseWidth, 0.25f)                                 \
    S(float, m_f2ndPulseWidth, 0.25f)                              \
    EC_MULTI_PULSES(S, A, N)                                       \
    /* m_fSweepInitE: also steps 7 to 12's potentials */           \
    /* m_fSweepFinalE: also steps 7 to 12's times */               \
    EC_STEPS(S, A, N)

#define EC_TWO_ELECTRODE_OPERATIONS \
    int EditParameters();           \
    void ValidateAndAdjust();       \
    void SnapSensitivity();         \
    void SnapSensitivity2();        \
    static void ShowWarning(int code);

class CParam26A
{
public:
    EC_DECLARE(EC_TWO_ELECTRODE_FIELDS)
    EC_TWO_ELECTRODE_OPERATIONS
};

class CParam26C
{
public:
    EC_DECLARE(EC_TWO_ELECTRODE_FIELDS)
    EC_TWO_ELECTRODE_OPERATIONS
};

namespace records {

std::span<const FieldDef> CParam26Fields();
std::span<const DialogRow<CParam26>> CParam26Rows();
std::span<const FieldDef> CParam26AFields();
std::span<const DialogRow<CParam26A>> CParam26ARows();
std::span<const FieldDef> CParam26CFields();
std::span<const DialogRow<CParam26C>> CParam26CRows();

} // namespace records
