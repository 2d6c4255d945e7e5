// The series 24 record: its own dialogs, the scale 0.2 A/V and the decades to 1e-11 with half-decade snapping, silent
// rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM24_FIELDS(S, A, N)            \
    EC_SERIES_HEAD(S, A, N)                    \
    S(int, m_iAutoSens, 0)                     \
    A(int, m_iOptionA, 2, {})                  \
    S(int, m_iAuxiliarySignalRecording, 0)     \
    S(int, m_iScanCompleteCycles, 0)           \
    A(int, m_iOptionB, 2, {})                  \
    S(int, m_iOpenCircuitPotentialAsCenter, 0) \
    A(int, m_iOptionC, 13, {})                 \
    EC_SERIES_FIELDS(S, A, N, 1, EC_CYCLES_OPTION, EC_NO_WORD)

EC_SERIES_RECORD(CParam24, EC_CPARAM24_FIELDS)
