// The series 28 eight-electrode record: electrodes 1 to 4 with a potential, a seven-decade
// sensitivity and a follow flag, electrodes 5 to 8 as switches with AC coupling and gain 10;
// sixteen techniques on fifteen dialogs, with multichannel scan-rate, interval and frequency
// limits and the FT A.C. voltammetry budget.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

#define EC_CPARAM28_FIELDS(S, A, N)                                                              \
    S(int, m_iE1On, 1)                                                                           \
    N(int, m_iElectrodeOn, 7, 2, {})         /* electrodes 2 to 8 */                             \
    N(int, m_iElectrodeScan, 3, 2, {})       /* electrodes 2 to 4 */                             \
    N(int, m_iElectrodeAcCoupling, 4, 5, {}) /* electrodes 5 to 8 */                             \
    N(int, m_iElectrodeGain10, 4, 5, {})     /* electrodes 5 to 8 */                             \
    S(int, m_iIndependentCell, 0)                                                                \
    S(int, m_iEnableFinalE, 0)                                                                   \
    S(int, m_iModel, 2100)                                                                       \
    S(int, m_iScanMode, 0)                                                                       \
    S(int, m_iScalesDuringRun, 3)                                                                \
    S(int, m_iTechnique, 0)                                                                      \
    N(int, m_iSensIndex, 4, 1, { 3, 3, 3, 3 }) /* channels 1 to 4 */                             \
    EC_WINDOW(S, A, N)                                                                           \
    EC_MULTI_SCAN(S, A, N, 2)                                                                    \
    S(float, m_fSampleInterval, 0.001f)                                                          \
    N(float, m_fSensitivity, 8, 1, { 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f })   \
    S(float, m_fQuietTime, 2)                                                                    \
    S(float, m_fPulseWidth, 0.25f)                                                               \
    /* m_fRunTime: also FT A.C. voltammetry's data points per sine */                            \
    EC_MULTI_PULSES(S, A, N)                                                                     \
    S(float, m_fTotalDataPoints, 0)                                                              \
    S(float, m_fCleaningE, 0)         /* also the first potential of triple pulse amperometry */ \
    N(float, m_fElectrodeE, 7, 2, {}) /* electrodes 2 to 8 */                                    \
    A(float, m_fStepE, 12, {})                                                                   \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 })                                   \
    /* m_fSweepFinalE: also STEP's times of steps 7 to 12 */                                     \
    EC_SWEEP_SEGMENTS(S, A, N)

class CParam28
{
public:
    EC_DECLARE(EC_CPARAM28_FIELDS)

    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    void SnapSensitivity3();
    void SnapSensitivity4();
    static void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam28Fields();
std::span<const DialogRow<CParam28>> CParam28Rows();

} // namespace records
