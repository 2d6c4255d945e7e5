// Revision A of the quartz-crystal-microbalance series' record: auxiliary recording, high-resolution ADC and bias
// current beside QCM On, which excludes them; twelve steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM17A_FIELDS(S, A, N)       \
    EC_SERIES_HEAD(S, A, N)                \
    S(int, m_iOptionA, 0)                  \
    S(int, m_iAutoSens, 0)                 \
    S(int, m_iOptionB, 0)                  \
    S(int, m_iMeasurementMode, 0)          \
    S(int, m_iQcmOn, 0)                    \
    S(int, m_iAuxiliarySignalRecording, 0) \
    S(int, m_iScanCompleteCycles, 0)       \
    S(int, m_iOptionC, 0)                  \
    S(int, m_iHighResolutionAdc, 0)        \
    A(int, m_iManualSensIndex, 9, {})      \
    S(int, m_iBiasDcCurrent, 0)            \
    A(int, m_iPointsPerDecade, 4, {})      \
    EC_SERIES_BODY(S, A, N, 1, EC_CYCLES_IMP)

EC_SERIES_RECORD(CParam17A, EC_CPARAM17A_FIELDS)
