// The first revision of the eight-electrode series: working electrode E1 and electrodes 2 to 8,
// each with its on and follow flags, potential and seven-decade sensitivity, thirteen techniques
// on the series' own dialogs, and the simultaneous channels held to a scan-rate and a
// sample-interval budget with three notices.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <span>

// The channels' sensitivities, the window, the scan and the pulse timing of the eight-electrode
// records.
#define EC_EIGHT_CHANNELS(S, A, N)                                                             \
    N(int, m_iSensIndex, 8, 1, { 3, 3, 3, 3, 3, 3, 3, 3 }) /* channels 1 to 8 */               \
    EC_WINDOW(S, A, N)                                                                         \
    EC_MULTI_SCAN(S, A, N, 2)                                                                  \
    S(float, m_fTimeSampleInterval, 0.001f)                                                    \
    S(float, m_fSampleInterval, 0.001f)                                                        \
    N(float, m_fSensitivity, 8, 1, { 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f }) \
    S(float, m_fQuietTime, 2)                                                                  \
    S(float, m_fPulseWidth, 0.25f)                                                             \
    /* m_fRunTime: also FT A.C. voltammetry's data points per sine in the revision A */        \
    EC_MULTI_PULSES(S, A, N)

#define EC_CPARAM23_FIELDS(S, A, N)                                                          \
    S(int, m_iE1On, 1)                                                                       \
    N(int, m_iElectrodeOn, 7, 2, {})   /* electrodes 2 to 8 */                               \
    N(int, m_iElectrodeScan, 7, 2, {}) /* electrodes 2 to 8 follow the scan or step */       \
    S(int, m_iScanCompleteCycles, 0)                                                         \
    S(int, m_iModel, 2100)                                                                   \
    S(int, m_iScanMode, 0) /* 0 simultaneous, 1 sequential */                                \
    S(int, m_iScalesDuringRun, 3)                                                            \
    S(int, m_iTechnique, 0)                                                                  \
    EC_EIGHT_CHANNELS(S, A, N)                                                               \
    /* [0] cleaning E or first potential, or steps 1 to 6 of SSF and STEP; [1] to [7] the */ \
    /* electrodes' potentials, [7] to [13] those of SSF and STEP. */                         \
    A(float, m_fStepE, 14, {})                                                               \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 })                               \
    EC_SWEEP_SEGMENTS(S, A, N)

// What the eight-electrode records do: the edit (the technique's dialog; 0 when cancelled, 1
// otherwise), the normaliser, the snapping of channel 1's to channel 8's sensitivity, and the
// notices by code.
#define EC_EIGHT_CHANNEL_OPERATIONS \
    int EditParameters();           \
    void ValidateAndAdjust();       \
    void SnapSensitivity();         \
    void SnapSensitivity2();        \
    void SnapSensitivity3();        \
    void SnapSensitivity4();        \
    void SnapSensitivity5();        \
    void SnapSensitivity6();        \
    void SnapSensitivity7();        \
    void SnapSensitivity8();        \
    static void ShowWarning(int code);

class CParam23
{
public:
    EC_DECLARE(EC_CPARAM23_FIELDS)

    EC_EIGHT_CHANNEL_OPERATIONS
};

namespace records {

/// Every field of CParam23 in layout order, the channel arrays numbered as the record numbers
/// them.
std::span<const FieldDef> CParam23Fields();
std::span<const DialogRow<CParam23>> CParam23Rows();

} // namespace records
