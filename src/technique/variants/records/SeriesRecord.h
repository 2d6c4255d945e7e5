// What the single-electrode series records (CParam19, CParam19A, CParam17, CParam17A, CParam24,
// CParam24A) share: the fields from m_iTechnique on, in one order with one set of names, their
// field table for dumps and scripted settings, and the edit cycle over a technique table with
// one sensitivity on one scale.
#pragma once

#include "technique/variants/records/RecordFields.h"

#include <cstddef>
#include <span>

namespace records {

/// Technique identifiers the series records switch on.
enum SeriesTechnique : int {
    kTechCV = 0,
    kTechLSV = 1,
    kTechSCV = 2,
    kTechTafel = 3,
    kTechCA = 4,
    kTechCC = 5,
    kTechDPV = 6,
    kTechNPV = 7,
    kTechSWV = 8,
    kTechACV = 9,
    kTechSHACV = 10,
    kTechIT = 11,
    kTechBE = 12,
    kTechHMV = 13,
    kTechIMP = 14,
    kTechCP = 15,
    kTechPSA = 16,
    kTechIMPT = 17,
    kTechDPA = 18,
    kTechTPA = 19,
    kTechDDPA = 20,
    kTechCPCR = 21,
    kTechDNPV = 22,
    kTechOCPT = 26,
    kTechSSF = 27,
    kTechIMPE = 28,
    kTechSTEP = 29,
    kTechQCM = 30,
    kTechSSTEP = 31,
    kTechISTEP = 32,
    kTechIPAD = 33,
    kTechSWG = 35,
    kTechECN = 37,
    kTechSMPL = 38,
    kTechFTACV = 41,
    kTechChargeDischarge = 43, ///< galvanostatic charge-discharge
};

/// Runs the edit cycle of a series record: the technique's row (none: no dialog), then the
/// sensitivity value from its index on the record's scale (with its charge entries, for every
/// technique), then ValidateAndAdjust. 0 after Cancel, or when this build lacks the technique's
/// dialog (the record then untouched); 1 otherwise.
template <class R>
int EditSeries(R& record, std::span<const DialogRow<R>> rows, Scale scale, Charge charge = Charge::None)
{
    if (const DialogRow<R>* row = FindRow(rows, record.m_iTechnique)) {
        if (RunRow(record, *row, false) <= 0)
            return 0;
    }
    float value = 0;
    if (ScaleValue(scale, charge, record.m_iSensIndex, value))
        record.m_fSensitivity = value;
    record.ValidateAndAdjust();
    return 1;
}

} // namespace records

// The fields every series record holds from m_iTechnique on, as a field list (RecordFields.h).
// CYCLES is the default segment and cycle count; IMPCYCLES is the list of the impedance cycle
// words, which the classes name differently. Every record but CParam24 keeps a reserved word
// after the sensitivity value; EC_SERIES_FIELDS takes the list of what stands there (AFTERSENS).
#define EC_SERIES_BODY(S, A, N, CYCLES, IMPCYCLES) EC_SERIES_FIELDS(S, A, N, CYCLES, IMPCYCLES, EC_RESERVED_WORD)
#define EC_RESERVED_WORD(S, A, N)                  S(float, m_fReserved, 0)
#define EC_NO_WORD(S, A, N)
#define EC_SERIES_FIELDS(S, A, N, CYCLES, IMPCYCLES, AFTERSENS) \
    S(int, m_iTechnique, 0)                                     \
    S(int, m_iSensIndex, 15)                                    \
    S(int, m_iCurrentSwitchingPriority, 0)                      \
    EC_WINDOW(S, A, N)                                          \
    EC_MULTI_SCAN(S, A, N, CYCLES)                              \
    S(float, m_fTimeSampleInterval, 0.001f)                     \
    S(float, m_fSampleInterval, 0.001f)                         \
    S(float, m_fSensitivity, 2)                                 \
    AFTERSENS(S, A, N)                                          \
    EC_TIMING(S, A, N, m_fOptionE)                              \
    S(float, m_fOptionF, 10)                                    \
    S(float, m_fOptionG, 1)                                     \
    IMPCYCLES(S, A, N)                                          \
    EC_DEPOSITION(S, A, N)                                      \
    S(float, m_fRotationRate, 0)                                \
    A(int, m_iOptionH, 4, {})                                   \
    S(int, m_iModel, 1900)                                      \
    S(int, m_iOptionL, 0)                                       \
    S(int, m_iScalesDuringRun, 3)                               \
    A(int, m_iOptionM, 3, {})                                   \
    EC_STEPS(S, A, N)                                           \
    A(float, m_fOptionP, 6, {})                                 \
    S(float, m_fOptionQ, 0.5f)

/// The operations every series record has.
#define EC_SERIES_OPERATIONS                                                                       \
    /** Opens the technique's dialog, copies the record in and, unless cancelled, back; maps the   \
        sensitivity index and normalises. 0 when cancelled, 1 otherwise. */                        \
    int EditParameters();                                                                          \
    /** Rounds, orders and limits the parameters of the record's technique. */                     \
    void ValidateAndAdjust();                                                                      \
    /** m_fSensitivity to the scale's entry above it and m_iSensIndex to match; values at or below \
        the last threshold are left. */                                                            \
    void SnapSensitivity();

// The impedance cycle words (IMPCYCLES of EC_SERIES_BODY): five counts (CParam19, CParam19A),
// the impedance-time cycles and the four ranges' (CParam17, CParam17A, CParam24A), the
// impedance-time cycles and four option words (CParam24), or the cycles of ten ranges from the
// top, the 1 - 10 Hz range fifth (CParam24B, CParam17B), or of eleven, the 1 - 10 Hz range sixth
// (CParam18A).
#define EC_CYCLES_PER_RANGE(S, A, N)     A(float, m_fCyclesPerRange, 5, { 10, 5, 2, 1, 1 })
#define EC_CYCLES_IMP(S, A, N)           S(float, m_fCyclesBelow10Hz, 10) A(float, m_fImpCycles, 4, { 5, 2, 1, 1 })
#define EC_CYCLES_OPTION(S, A, N)        S(float, m_fCyclesBelow10Hz, 10) A(float, m_fOptionR, 4, { 5, 2, 1, 1 })
#define EC_CYCLES_TEN_RANGES(S, A, N)    A(float, m_fCyclesPerRange, 10, { 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 })
#define EC_CYCLES_ELEVEN_RANGES(S, A, N) A(float, m_fCyclesPerRange, 11, { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 })

/// A series record class C with the fields of LIST and the series operations, its field table
/// C##Fields() and its technique rows C##Rows() (for C::EditParameters).
#define EC_SERIES_RECORD(C, LIST)            \
    class C                                  \
    {                                        \
    public:                                  \
        EC_DECLARE(LIST)                     \
        EC_SERIES_OPERATIONS                 \
    };                                       \
    namespace records {                      \
    std::span<const FieldDef> C##Fields();   \
    std::span<const DialogRow<C>> C##Rows(); \
    }

/// The first fields of the single-electrode series records of the first revisions.
#define EC_SERIES_HEAD(S, A, N) \
    S(int, m_iOpenCircuit, 0)   \
    S(int, m_iOpenCircuit2, 0)

/// The fields the revision-B single-electrode records (CParam24B, CParam17B) hold before the
/// series fields.
#define EC_REVISION_B_HEAD(S, A, N)                                  \
    S(int, m_iAutoSens, 0)                                           \
    S(int, m_iOpenCircuitPotentialAsCenter, 0)                       \
    S(int, m_iEnableFinalE, 0)                                       \
    S(int, m_iAuxiliarySignalRecording, 0)                           \
    /* impedance above 100 Hz: 1 FT, 0 single frequency */           \
    S(int, m_iMeasurementMode, 0)                                    \
    S(int, m_iInternalDummyCell, 0)                                  \
    S(int, m_iSimulation, 1)                                         \
    A(int, m_iManualSensIndex, 10, {})                               \
    A(int, m_iPointsPerDecade, 10, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }) \
    S(int, m_iEcnMeasurementMode, 0)                                 \
    S(int, m_iBiasDcCurrent, 0)                                      \
    S(int, m_iNumberOfPoints, 4096)                                  \
    A(int, m_iGain, 4, {})                                           \
    S(int, m_iChannel, 0)                                            \
    S(int, m_iPotentialGain, 4)                                      \
    EC_SERIES_HEAD(S, A, N)                                          \
    S(float, m_fPhase, 0)
