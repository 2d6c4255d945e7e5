// A record's fields declared once: a list macro LIST(S, A, N) names every field in layout order,
// S(type, name, default) a single value, A(type, name, count, defaults) an array and
// N(type, name, count, first, defaults) an array the record numbers from first (electrodes 2 to 8,
// channels from 1). The class declares its members with EC_DECLARE(LIST); its field table (for
// dumps and scripted settings) is EC_FIELD_DEFS(LIST) where R names the class. Shared groups are
// lists of their own that a class's list names.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace records {

template <class T>
constexpr FieldKind KindOf()
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
    return std::is_same_v<T, int> ? FieldKind::Int : FieldKind::Float;
}

} // namespace records

#define EC_MEMBER_S(type, name, init)              type name = init;
#define EC_MEMBER_A(type, name, count, ...)        type name[count] = __VA_ARGS__;
#define EC_MEMBER_N(type, name, count, first, ...) type name[count] = __VA_ARGS__;
#define EC_DECLARE(LIST)                           LIST(EC_MEMBER_S, EC_MEMBER_A, EC_MEMBER_N)

#define EC_DEF_S(type, name, init) ::records::FieldDef{ #name, ::records::KindOf<type>(), 1, offsetof(R, name) },
#define EC_DEF_A(type, name, count, ...) \
    ::records::FieldDef{ #name, ::records::KindOf<type>(), count, offsetof(R, name) },
#define EC_DEF_N(type, name, count, first, ...) \
    ::records::FieldDef{ #name, ::records::KindOf<type>(), count, offsetof(R, name), first },
#define EC_FIELD_DEFS(LIST) LIST(EC_DEF_S, EC_DEF_A, EC_DEF_N)

// Defines records::NAME##Fields(), the field table of TYPE whose members LIST declares.
#define EC_FIELD_TABLE(NAME, TYPE, LIST)                                     \
    std::span<const ::records::FieldDef> NAME##Fields()                      \
    {                                                                        \
        using R = TYPE;                                                      \
        static const ::records::FieldDef fields[] = { EC_FIELD_DEFS(LIST) }; \
        return fields;                                                       \
    }

// Defines records::C##Rows(), the technique rows of C that ROWS builds once.
#define EC_ROW_TABLE(C, ROWS)                                          \
    std::span<const ::records::DialogRow<C>> C##Rows()                 \
    {                                                                  \
        static const std::vector<::records::DialogRow<C>> rows = ROWS; \
        return rows;                                                   \
    }

// Groups the series records of two electrodes and of the scanning probe share, in layout order.

// The potential window.
#define EC_WINDOW(S, A, N) \
    S(float, m_fInitE, 0)  \
    S(float, m_fFinalE, 0) \
    S(float, m_fHighE, 0)  \
    S(float, m_fLowE, 0)

// The scan and its sampling up to the sensitivity's value; cycles and segments start at one
// count, the sensitivity at a value of the record's scale.
#define EC_SCAN(S, A, N, cycles, sens)      \
    S(float, m_fScanRate, 0.1f)             \
    S(float, m_fIncrE, 0.004f)              \
    S(float, m_fInitPolarity, 0)            \
    S(float, m_fCycles, cycles)             \
    S(float, m_fSweepSegments, cycles)      \
    S(float, m_fTimeSampleInterval, 0.001f) \
    S(float, m_fSampleInterval, 0.001f)     \
    S(float, m_fSensitivity, sens)

// The quiet time, the pulses and the frequencies; slot names the float after the frequency (a
// phase, or a word the record reserves).
#define EC_TIMING(S, A, N, slot)        \
    S(float, m_fQuietTime, 2)           \
    S(float, m_fPulseWidth, 0.25f)      \
    S(float, m_f2ndPulseWidth, 0.25f)   \
    S(float, m_fSamplingWidth, 0.0167f) \
    S(float, m_fRunTime, 400)           \
    S(float, m_fPulsePeriod, 0.2f)      \
    S(float, m_fAmplitude, 0.025f)      \
    S(float, m_fFrequency, 100)         \
    S(float, slot, 0)                   \
    S(float, m_fEndCurrentRatio, 0)     \
    S(float, m_fPreelectrolysisE, 0)    \
    S(float, m_fPreelectrolysisTime, 0) \
    S(float, m_fLowFrequency, 1)        \
    S(float, m_fHighFrequency, 10000)

// Stripping's deposition and the currents of chronopotentiometry.
#define EC_DEPOSITION(S, A, N)      \
    S(float, m_fDepositionE, 0)     \
    S(float, m_fDepositionTime, 0)  \
    S(float, m_fCathodicCurrent, 0) \
    S(float, m_fAnodicCurrent, 0)

// The multi-potential steps and the sweep segments of the sweep-step functions.
#define EC_STEPS(S, A, N)                                      \
    A(float, m_fStepE, 6, {})                                  \
    A(float, m_fStepTime, 6, { 100, 100, 100, 100, 100, 100 }) \
    A(float, m_fSweepInitE, 6, {})                             \
    A(float, m_fSweepFinalE, 6, {})                            \
    A(float, m_fSweepScanRate, 6, {})

// The scanning probe's potentials.
#define EC_PROBE_E(S, A, N)    \
    S(float, m_fProbeE, 0)     \
    S(float, m_fProbeE2, 0)    \
    S(float, m_fSubstrateE, 0) \
    S(float, m_fE2, 0)         \
    S(float, m_fPulseE, 0)

// Where the scanning probe's approach stops.
#define EC_PROBE_STOP(S, A, N)        \
    S(float, m_fMaxZIncr, 0.5f)       \
    S(float, m_fWithdrawDistance, 50) \
    S(float, m_fStopCurrentBelow, 0)  \
    S(float, m_fStopCurrentAbove, 0)  \
    S(float, m_fTolerance, 5)

// The open-circuit pair and the priority of current switching, around a reserved word.
#define EC_OPEN_CIRCUIT(S, A, N, reserved) \
    S(int, m_bOpenCircuit, 0)              \
    S(int, m_bOpenCircuit2, 0)             \
    S(int, reserved, 0)                    \
    S(int, m_iCurrentSwitchingPriority, 0)

// The leading flags of the 19B and 19C series and their two-electrode records.
#define EC_SERIES19_FLAGS(S, A, N) \
    S(int, m_bOpenCircuit, 0)      \
    S(int, m_bOpenCircuit2, 0)     \
    S(int, m_iReserved1, 0)        \
    S(int, m_bAutoSens, 0)         \
    S(int, m_iReserved2, 0)        \
    S(int, m_bFtMode, 0)           \
    S(int, m_bAuxRecording, 0)

// The scan of the records that name polarity and cycles in full; cycles and segments start at
// one count.
#define EC_MULTI_SCAN(S, A, N, cycles)  \
    S(float, m_fScanRate, 0.1f)         \
    S(float, m_fIncrE, 0.004f)          \
    S(float, m_fInitialScanPolarity, 0) \
    S(float, m_fNoOfCycles, cycles)     \
    S(float, m_fSweepSegments, cycles)

// The pulse timing of the multi-electrode records from the sampling width on.
#define EC_MULTI_PULSES(S, A, N)        \
    S(float, m_fSamplingWidth, 0.0167f) \
    S(float, m_fRunTime, 400)           \
    S(float, m_fPulsePeriod, 0.2f)      \
    S(float, m_fAmplitude, 0.025f)      \
    S(float, m_fFrequency, 100)

// The sweep segments of the sweep-step functions.
#define EC_SWEEP_SEGMENTS(S, A, N)  \
    A(float, m_fSweepInitE, 6, {})  \
    A(float, m_fSweepFinalE, 6, {}) \
    A(float, m_fSweepScanRate, 6, {})
