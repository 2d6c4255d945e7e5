// The first record of the series with a quartz crystal microbalance: QCM On beside the sweeps and time-based
// techniques, the 34-step 1-2-5 scale, silent rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM17_FIELDS(S, A, N)   \
    EC_SERIES_HEAD(S, A, N)           \
    S(int, m_iOptionA, 0)             \
    S(int, m_iAutoSens, 0)            \
    S(int, m_iOptionB, 0)             \
    S(int, m_iMeasurementMode, 0)     \
    S(int, m_iQcmOn, 0)               \
    S(int, m_iScanCompleteCycles, 0)  \
    S(int, m_iOptionC, 0)             \
    S(int, m_iOptionD, 0)             \
    A(int, m_iManualSensIndex, 9, {}) \
    A(int, m_iPointsPerDecade, 4, {}) \
    EC_SERIES_BODY(S, A, N, 1, EC_CYCLES_IMP)

EC_SERIES_RECORD(CParam17, EC_CPARAM17_FIELDS)
