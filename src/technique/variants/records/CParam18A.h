// Revision A of the single-electrode record with the special step functions, the square-wave
// generator and the eleven-range impedance dialog: the twelve decades with the chronocoulometry
// charge entries, normalised silently.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM18A_FIELDS(S, A, N)                                          \
    EC_SERIES_HEAD(S, A, N)                                                   \
    S(int, m_iAutoSens, 0)                                                    \
    /* no dialog shows it: non-zero caps the impedance amplitude at 2.25 V */ \
    S(int, m_iImpAmplitudeCap, 0)                                             \
    S(int, m_iAuxiliarySignalRecording, 0)                                    \
    S(int, m_iEnableFinalE, 0)                                                \
    S(int, m_iOpenCircuitPotentialAsCenter, 0)                                \
    A(int, m_iManualSensIndex, 11, {})                                        \
    S(int, m_iBiasDcCurrent, -1)                                              \
    S(int, m_iEcnMeasurementMode, 0)                                          \
    A(int, m_iPointsPerDecade, 11, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 })       \
    S(int, m_iPotentialGain, 0)                                               \
    EC_SERIES_BODY(S, A, N, 1, EC_CYCLES_ELEVEN_RANGES)

EC_SERIES_RECORD(CParam18A, EC_CPARAM18A_FIELDS)
