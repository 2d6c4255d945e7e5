// Revision A of the eight-electrode series: the channels of CParam23 with an Independent Cell
// switch, Final E for CV, A.C. and FT A.C. voltammetry and the three impedance techniques
// (nineteen in all); a flat scan-rate cap for simultaneous channels, sample-interval and
// pulse-width rules for CA and CC, frequency budgets, and single-channel maxima by limit mode.
#pragma once

#include "technique/variants/records/CParam23.h"

#include <span>

#define EC_CPARAM23A_FIELDS(S, A, N)                                                                \
    S(int, m_iE1On, 1)                                                                              \
    N(int, m_iElectrodeOn, 7, 2, {})                                                                \
    N(int, m_iElectrodeScan, 7, 2, {})                                                              \
    S(int, m_iIndependentCell, 0)                                                                   \
    /* Impedance above 100 Hz: 1 FT, 0 single frequency; FT as the dialog starts. */                \
    S(int, m_iMeasurementMode, 1)                                                                   \
    S(int, m_iEnableFinalE, 0)                                                                      \
    /* m_iManualSensIndex: per impedance range from the top; [0] also IMPT's and IMPE's */          \
    A(int, m_iManualSensIndex, 10, {})                                                              \
    S(int, m_iBiasDcCurrent, 0)                                                                     \
    A(int, m_iPointsPerDecade, 10, {})                                                              \
    S(int, m_iModel, 2100)                                                                          \
    /* Chooses the A.C. voltammetry frequency rule and, below 2, the single-channel maxima. */      \
    S(int, m_iLimitMode, 2)                                                                         \
    S(int, m_iScanMode, 0)                                                                          \
    S(int, m_iScalesDuringRun, 3)                                                                   \
    S(int, m_iTechnique, 0)                                                                         \
    EC_EIGHT_CHANNELS(S, A, N)                                                                      \
    S(float, m_fLowFrequency, 1)                                                                    \
    S(float, m_fHighFrequency, 10000)                                                               \
    A(float, m_fCyclesPerRange, 10, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 })                               \
    S(float, m_fTotalDataPoints, 0)                                                                 \
    /* [0] cleaning E or first potential; [1] to [7] the electrodes' potentials; [8] to [13] the */ \
    /* SSF steps, [8] to [19] the twelve STEP potentials. */                                        \
    A(float, m_fStepE, 20, {})                                                                      \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 })                                      \
    /* m_fSweepFinalE: also STEP's times of steps 7 to 12 */                                        \
    EC_SWEEP_SEGMENTS(S, A, N)

class CParam23A
{
public:
    EC_DECLARE(EC_CPARAM23A_FIELDS)

    EC_EIGHT_CHANNEL_OPERATIONS
};

namespace records {

std::span<const FieldDef> CParam23AFields();
std::span<const DialogRow<CParam23A>> CParam23ARows();

} // namespace records
