// Revision A of the series 24 record: five dialogs of its own, the base series' dialogs switched to its list, the
// 34-step scale with 0.2, 0.1 and 0.04 A/V at the top, and one notice for the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM24A_FIELDS(S, A, N)           \
    EC_SERIES_HEAD(S, A, N)                    \
    S(int, m_iOptionA, 0)                      \
    S(int, m_iAutoSens, 0)                     \
    S(int, m_iOptionB, 0)                      \
    S(int, m_iMeasurementMode, 0)              \
    S(int, m_iAuxiliarySignalRecording, 0)     \
    S(int, m_iScanCompleteCycles, 0)           \
    S(int, m_iOptionC, 0)                      \
    S(int, m_iOpenCircuitPotentialAsCenter, 0) \
    A(int, m_iManualSensIndex, 9, {})          \
    S(int, m_iBiasDcCurrent, 0)                \
    A(int, m_iPointsPerDecade, 4, {})          \
    EC_SERIES_BODY(S, A, N, 1, EC_CYCLES_IMP)

EC_SERIES_RECORD(CParam24A, EC_CPARAM24A_FIELDS)
