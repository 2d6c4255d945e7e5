// What the single-electrode series records (CParam19, CParam19A, CParam17, CParam17A, CParam24,
// CParam24A) share: the fields from m_iTechnique on, in one order with one set of names, their
// field table for dumps and scripted settings, and the edit cycle over a technique table with
// one sensitivity on one scale.
#pragma once

#include "technique/variants/records/RecordShape.h"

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

// The fields every series record holds from m_iTechnique on. CYCLES is the default segment and
// cycle count; IMPCYCLES declares the five words of the impedance cycle counts, which the
// classes name differently.
#define EC_SERIES_FIELDS(CYCLES, IMPCYCLES)                  \
    int m_iTechnique = 0;                                    \
    int m_iSensIndex = 15;                                   \
    int m_iCurrentSwitchingPriority = 0;                     \
    float m_fInitE = 0;                                      \
    float m_fFinalE = 0;                                     \
    float m_fHighE = 0;                                      \
    float m_fLowE = 0;                                       \
    float m_fScanRate = 0.1f;                                \
    float m_fIncrE = 0.004f;                                 \
    float m_fInitialScanPolarity = 0;                        \
    float m_fNoOfCycles = CYCLES;                            \
    float m_fSweepSegments = CYCLES;                         \
    float m_fTimeSampleInterval = 0.001f;                    \
    float m_fSampleInterval = 0.001f;                        \
    float m_fSensitivity = 2;                                \
    float m_fReserved = 0;                                   \
    float m_fQuietTime = 2;                                  \
    float m_fPulseWidth = 0.25f;                             \
    float m_f2ndPulseWidth = 0.25f;                          \
    float m_fSamplingWidth = 0.0167f;                        \
    float m_fRunTime = 400;                                  \
    float m_fPulsePeriod = 0.2f;                             \
    float m_fAmplitude = 0.025f;                             \
    float m_fFrequency = 100;                                \
    float m_fOptionE = 0;                                    \
    float m_fEndCurrentRatio = 0;                            \
    float m_fPreelectrolysisE = 0;                           \
    float m_fPreelectrolysisTime = 0;                        \
    float m_fLowFrequency = 1;                               \
    float m_fHighFrequency = 10000;                          \
    float m_fOptionF = 10;                                   \
    float m_fOptionG = 1;                                    \
    IMPCYCLES                                                \
    float m_fDepositionE = 0;                                \
    float m_fDepositionTime = 0;                             \
    float m_fCathodicCurrent = 0;                            \
    float m_fAnodicCurrent = 0;                              \
    float m_fRotationRate = 0;                               \
    int m_iOptionH[4] = {};                                  \
    int m_iModel = 1900;                                     \
    int m_iOptionL = 0;                                      \
    int m_iScalesDuringRun = 3;                              \
    int m_iOptionM[3] = {};                                  \
    float m_fStepE[6] = {};                                  \
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 }; \
    float m_fSweepInitE[6] = {};                             \
    float m_fSweepFinalE[6] = {};                            \
    float m_fSweepScanRate[6] = {};                          \
    float m_fOptionP[6] = {};                                \
    float m_fOptionQ = 0.5f;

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

#define EC_SERIES_FIELD(C, member, kind, count)                         \
    ::records::FieldDef                                                 \
    {                                                                   \
#member, ::records::FieldKind::kind, count, offsetof(C, member) \
    }

// The field table entries of EC_SERIES_FIELDS; the arguments after the class are those of the
// cycle words.
#define EC_SERIES_FIELD_DEFS(C, ...)                                                                             \
    EC_SERIES_FIELD(C, m_iTechnique, Int, 1), EC_SERIES_FIELD(C, m_iSensIndex, Int, 1),                          \
        EC_SERIES_FIELD(C, m_iCurrentSwitchingPriority, Int, 1), EC_SERIES_FIELD(C, m_fInitE, Float, 1),         \
        EC_SERIES_FIELD(C, m_fFinalE, Float, 1), EC_SERIES_FIELD(C, m_fHighE, Float, 1),                         \
        EC_SERIES_FIELD(C, m_fLowE, Float, 1), EC_SERIES_FIELD(C, m_fScanRate, Float, 1),                        \
        EC_SERIES_FIELD(C, m_fIncrE, Float, 1), EC_SERIES_FIELD(C, m_fInitialScanPolarity, Float, 1),            \
        EC_SERIES_FIELD(C, m_fNoOfCycles, Float, 1), EC_SERIES_FIELD(C, m_fSweepSegments, Float, 1),             \
        EC_SERIES_FIELD(C, m_fTimeSampleInterval, Float, 1), EC_SERIES_FIELD(C, m_fSampleInterval, Float, 1),    \
        EC_SERIES_FIELD(C, m_fSensitivity, Float, 1), EC_SERIES_FIELD(C, m_fReserved, Float, 1),                 \
        EC_SERIES_FIELD(C, m_fQuietTime, Float, 1), EC_SERIES_FIELD(C, m_fPulseWidth, Float, 1),                 \
        EC_SERIES_FIELD(C, m_f2ndPulseWidth, Float, 1), EC_SERIES_FIELD(C, m_fSamplingWidth, Float, 1),          \
        EC_SERIES_FIELD(C, m_fRunTime, Float, 1), EC_SERIES_FIELD(C, m_fPulsePeriod, Float, 1),                  \
        EC_SERIES_FIELD(C, m_fAmplitude, Float, 1), EC_SERIES_FIELD(C, m_fFrequency, Float, 1),                  \
        EC_SERIES_FIELD(C, m_fOptionE, Float, 1), EC_SERIES_FIELD(C, m_fEndCurrentRatio, Float, 1),              \
        EC_SERIES_FIELD(C, m_fPreelectrolysisE, Float, 1), EC_SERIES_FIELD(C, m_fPreelectrolysisTime, Float, 1), \
        EC_SERIES_FIELD(C, m_fLowFrequency, Float, 1), EC_SERIES_FIELD(C, m_fHighFrequency, Float, 1),           \
        EC_SERIES_FIELD(C, m_fOptionF, Float, 1), EC_SERIES_FIELD(C, m_fOptionG, Float, 1), __VA_ARGS__,         \
        EC_SERIES_FIELD(C, m_fDepositionE, Float, 1), EC_SERIES_FIELD(C, m_fDepositionTime, Float, 1),           \
        EC_SERIES_FIELD(C, m_fCathodicCurrent, Float, 1), EC_SERIES_FIELD(C, m_fAnodicCurrent, Float, 1),        \
        EC_SERIES_FIELD(C, m_fRotationRate, Float, 1), EC_SERIES_FIELD(C, m_iOptionH, Int, 4),                   \
        EC_SERIES_FIELD(C, m_iModel, Int, 1), EC_SERIES_FIELD(C, m_iOptionL, Int, 1),                            \
        EC_SERIES_FIELD(C, m_iScalesDuringRun, Int, 1), EC_SERIES_FIELD(C, m_iOptionM, Int, 3),                  \
        EC_SERIES_FIELD(C, m_fStepE, Float, 6), EC_SERIES_FIELD(C, m_fStepTime, Float, 6),                       \
        EC_SERIES_FIELD(C, m_fSweepInitE, Float, 6), EC_SERIES_FIELD(C, m_fSweepFinalE, Float, 6),               \
        EC_SERIES_FIELD(C, m_fSweepScanRate, Float, 6), EC_SERIES_FIELD(C, m_fOptionP, Float, 6),                \
        EC_SERIES_FIELD(C, m_fOptionQ, Float, 1)

// The impedance cycle words: five counts (CParam19, CParam19A), the impedance-time cycles and
// the four ranges' (CParam17, CParam17A, CParam24A), or the impedance-time cycles and four
// option words (CParam24).
#define EC_CYCLES_PER_RANGE float m_fCyclesPerRange[5] = { 10, 5, 2, 1, 1 };
#define EC_CYCLES_IMP              \
    float m_fCyclesBelow10Hz = 10; \
    float m_fImpCycles[4] = { 5, 2, 1, 1 };
/// The cycles of ten impedance ranges from the top (the 1 - 10 Hz range fifth).
#define EC_CYCLES_TEN_RANGES { 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 }
/// The cycles of eleven impedance ranges from the top (the 1 - 10 Hz range sixth).
#define EC_CYCLES_ELEVEN_RANGES { 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 }
/// The fields the revision-B single-electrode records (CParam24B, CParam17B) hold before the
/// series fields, and their field table entries.
#define EC_REVISION_B_FIELDS                                    \
    int m_iAutoSens = 0;                                        \
    int m_iOpenCircuitPotentialAsCenter = 0;                    \
    int m_iEnableFinalE = 0;                                    \
    int m_iAuxiliarySignalRecording = 0;                        \
    int m_iMeasurementMode = 0; /* impedance above 100 Hz: 1 FT, 0 single frequency */ \
    int m_iInternalDummyCell = 0;                               \
    int m_iSimulation = 1;                                      \
    int m_iManualSensIndex[10] = {};                            \
    int m_iPointsPerDecade[10] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }; \
    int m_iEcnMeasurementMode = 0;                              \
    int m_iBiasDcCurrent = 0;                                   \
    int m_iNumberOfPoints = 4096;                               \
    int m_iGain[4] = {};                                        \
    int m_iChannel = 0;                                         \
    int m_iPotentialGain = 4;                                   \
    int m_iOpenCircuit = 0;                                     \
    int m_iOpenCircuit2 = 0;                                    \
    float m_fPhase = 0;
#define EC_REVISION_B_FIELD_DEFS(C)                                                                           \
    EC_SERIES_FIELD(C, m_iAutoSens, Int, 1), EC_SERIES_FIELD(C, m_iOpenCircuitPotentialAsCenter, Int, 1),     \
        EC_SERIES_FIELD(C, m_iEnableFinalE, Int, 1), EC_SERIES_FIELD(C, m_iAuxiliarySignalRecording, Int, 1), \
        EC_SERIES_FIELD(C, m_iMeasurementMode, Int, 1), EC_SERIES_FIELD(C, m_iInternalDummyCell, Int, 1),     \
        EC_SERIES_FIELD(C, m_iSimulation, Int, 1), EC_SERIES_FIELD(C, m_iManualSensIndex, Int, 10),           \
        EC_SERIES_FIELD(C, m_iPointsPerDecade, Int, 10), EC_SERIES_FIELD(C, m_iEcnMeasurementMode, Int, 1),   \
        EC_SERIES_FIELD(C, m_iBiasDcCurrent, Int, 1), EC_SERIES_FIELD(C, m_iNumberOfPoints, Int, 1),          \
        EC_SERIES_FIELD(C, m_iGain, Int, 4), EC_SERIES_FIELD(C, m_iChannel, Int, 1),                          \
        EC_SERIES_FIELD(C, m_iPotentialGain, Int, 1), EC_SERIES_FIELD(C, m_iOpenCircuit, Int, 1),             \
        EC_SERIES_FIELD(C, m_iOpenCircuit2, Int, 1), EC_SERIES_FIELD(C, m_fPhase, Float, 1),                  \
        EC_SERIES_FIELD_DEFS(C, EC_SERIES_FIELD(C, m_fCyclesPerRange, Float, 10))
#define EC_CYCLES_OPTION           \
    float m_fCyclesBelow10Hz = 10; \
    float m_fOptionR[4] = { 5, 2, 1, 1 };
