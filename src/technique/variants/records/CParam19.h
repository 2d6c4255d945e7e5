// The base series' record: one electrode, the 34-step 1-2-5 scale from 0.1 A/V, silent rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM19_FIELDS(S, A, N)   \
    EC_SERIES_HEAD(S, A, N)           \
    S(int, m_iOptionA, 0)             \
    S(int, m_iAutoSens, 0)            \
    S(int, m_iZeroCorrection, 0)      \
    S(int, m_iScanCompleteCycles, 0)  \
    S(int, m_iOptionB, 0)             \
    A(int, m_iManualSensIndex, 9, {}) \
    EC_SERIES_BODY(S, A, N, 2, EC_CYCLES_PER_RANGE)

EC_SERIES_RECORD(CParam19, EC_CPARAM19_FIELDS)
