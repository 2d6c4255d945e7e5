// The base series' revision A record: CParam19 with eight more leading words (auxiliary recording, high-resolution ADC,
// impedance mode and points), revised dialogs, the six steps with sampling widths and pulsed amperometric detection.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM19A_FIELDS(S, A, N)           \
    EC_SERIES_HEAD(S, A, N)                    \
    S(int, m_iOptionA, 0)                      \
    S(int, m_iAutoSens, 0)                     \
    S(int, m_iOptionC, 0)                      \
    S(int, m_iMeasurementMode, 0)              \
    S(int, m_iAuxiliarySignalRecording, 0)     \
    S(int, m_iScanCompleteCycles, 0)           \
    S(int, m_iOptionD, 0)                      \
    S(int, m_iHighResolutionAdc, 0)            \
    S(int, m_iOpenCircuitPotentialAsCenter, 0) \
    A(int, m_iManualSensIndex, 9, {})          \
    A(int, m_iPointsPerDecade, 4, {})          \
    EC_SERIES_BODY(S, A, N, 1, EC_CYCLES_PER_RANGE)

EC_SERIES_RECORD(CParam19A, EC_CPARAM19A_FIELDS)
