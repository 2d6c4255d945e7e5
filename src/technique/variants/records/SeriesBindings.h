// The bindings of the single-electrode series records by technique: the record fields and the
// control ids (or slots) of the dialog members they meet, the same in every record that shares
// the field names. What a revision adds is passed in. Included by the records' sources only.
#pragma once

#include "technique/acdialogs.h"
#include "technique/controlids.h"
#include "technique/galvanostaticdialogs.h"
#include "technique/techdialog.h"
#include "technique/variants/VariantClass.h"
#include "technique/variants/records/SeriesRecord.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#define SERIES_FIELD(member) REC_FIELD(R, member)

namespace records::series {

using namespace techdlg;

// Control ids of the base series' dialogs beside the shared ones.
inline constexpr int kSamplingWidth = IDC_SAMPLING_WIDTH;
inline constexpr int kPeriod = IDC_PULSE_PERIOD; ///< Pulse Period, Step Period, Sample Period, IMPT's Sample Interval
inline constexpr int kPulseWidth = IDC_SERIES_PULSE_WIDTH;
inline constexpr int kHoldAtFinalE = IDC_HOLD_TIME_AT_FINAL_E;
inline constexpr int kHighFrequency = IDC_HIGH_FREQUENCY;
inline constexpr int kLowFrequency = IDC_LOW_FREQUENCY;
inline constexpr int kCycles465 = IDC_CYCLES_BELOW_10HZ; ///< Cycles (below 10 Hz); HMV's Number of cycles
inline constexpr int kRotationRate = IDC_SERIES_ROTATION_RATE;
inline constexpr int kDepositionE = IDC_SERIES_DEPOSITION_E;
inline constexpr int kDepositionTime = IDC_SERIES_DEPOSITION_TIME;
inline constexpr int kStrippingCurrent = IDC_STRIPPING_CURRENT;
inline constexpr int kCycles128 = IDC_SEGMENTS; ///< segment, step and cycle counts
inline constexpr int kSmplIntv = IDC_STEP_SI;
inline constexpr int kQcmOn = IDC_QCM_ON;
inline constexpr int kHighResAdc = IDC_HIGH_RES_ADC;
inline constexpr int kOcpCenter = IDC_OCP_AS_CENTER;
inline constexpr int kScanCompleteCycles = IDC_SCAN_COMPLETE_CYCLES;
inline constexpr int kZeroCorrection = IDC_ZERO_CORRECTION;
inline constexpr int kTpaOpenCircuit = IDC_TPA_OPEN_CIRCUIT; ///< "Open Circuit" of the first potential
inline constexpr int kFtMode = IDC_MODE_FT;
inline constexpr int kEndRatio = IDC_END_RATIO;
inline constexpr int kPreE = IDC_PRE_E;
inline constexpr int kPreTime = IDC_PRE_TIME;
/// The six-step dialogs' potentials and times (steps with widths, pulsed amperometric detection).
inline constexpr int kSixE[6] = { IDC_STEP1_E, IDC_STEP2_E, IDC_STEP3_E, IDC_STEP4_E, IDC_STEP5_E, IDC_STEP6_E };
inline constexpr int kSixTime[6] = { IDC_STEP1_TIME, IDC_STEP2_TIME, IDC_STEP3_TIME,
                                     IDC_STEP4_TIME, IDC_STEP5_TIME, IDC_STEP6_TIME };
/// Steps 7 to 12 of the twelve-step multi-potential steps dialog.
inline constexpr int kTwelveE[6] = { IDC_STEP7B_E,  IDC_STEP8B_E,  IDC_STEP9B_E,
                                     IDC_STEP10B_E, IDC_STEP11B_E, IDC_STEP12B_E };
inline constexpr int kTwelveTime[6] = { IDC_STEP7B_TIME,  IDC_STEP8B_TIME,  IDC_STEP9B_TIME,
                                        IDC_STEP10B_TIME, IDC_STEP11B_TIME, IDC_STEP12B_TIME };
/// The three potentials and durations of triple pulse amperometry.
inline constexpr int kTpaE[3] = { IDC_TPA_POTENTIAL1_E, IDC_TPA_POTENTIAL2_E, IDC_TPA_POTENTIAL3_E };
inline constexpr int kTpaTime[3] = { IDC_TPA_DURATION1, IDC_TPA_DURATION2, IDC_TPA_DURATION3 };
/// The four "Points / Decade Freq" combos of the impedance dialog with cycles and points.
inline constexpr int kPointsCombos[4] = { IDC_POINTS_SEL_0P1, IDC_POINTS_SEL_0P01, IDC_POINTS_SEL_0P001,
                                          IDC_POINTS_SEL_0P0001 };
/// The points edits of the eleven-range impedance dialogs by the element of m_iPointsPerDecade
/// that the 22C and 22D records keep there: 0.1 - 1 Hz down to .00001 - .0001 Hz, then
/// 1 - 10 Hz up to 100K - 1M Hz.
inline constexpr int kElevenPoints[11] = { IDC_POINTS_0P1, IDC_POINTS_0P01, IDC_POINTS_0P001, IDC_POINTS_0P0001,
                                           IDC_POINTS_0P00001, IDC_POINTS_1, IDC_POINTS_10, IDC_POINTS_100,
                                           IDC_POINTS_1K, IDC_POINTS_10K, IDC_POINTS_100K };
/// The four cycles of the impedance ranges below 1 Hz.
inline constexpr int kImpCycles[4] = { IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001 };

/// The members that a record may name otherwise, by what they hold: the series records' names
/// unless a record specialises this before it uses the bindings.
template <class R>
struct Names
{
    static FieldRef Sens() { return SERIES_FIELD(m_iSensIndex); }
    static FieldRef AutoSens() { return SERIES_FIELD(m_iAutoSens); }
    static FieldRef Cycles() { return SERIES_FIELD(m_fNoOfCycles); }
    static FieldRef ManualSens() { return SERIES_FIELD(m_iManualSensIndex); }
    static FieldRef PotentialGain() { return SERIES_FIELD(m_iPotentialGain); }
    static FieldRef EcnMode() { return SERIES_FIELD(m_iEcnMeasurementMode); }
};

inline FieldRef Element(FieldRef first, int i)
{
    return { first.kind, first.offset + 4 * static_cast<std::size_t>(i) };
}

using Bindings = std::vector<Binding>;

inline Bindings operator+(Bindings a, const Bindings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// count elements of an array field from element first, against the ids given.
inline Bindings Run(FieldRef field, int first, std::initializer_list<int> ids, Conv conv = Conv::Plain)
{
    Bindings out;
    int i = first;
    for (const int id : ids)
        out.push_back({ Element(field, i++), id, conv });
    return out;
}

inline Bindings Run(FieldRef field, int first, std::span<const int> ids, Conv conv = Conv::Plain)
{
    Bindings out;
    int i = first;
    for (const int id : ids)
        out.push_back({ Element(field, i++), id, conv });
    return out;
}

inline Bindings Consecutive(FieldRef field, int first, int count, int firstId)
{
    Bindings out;
    for (int i = 0; i < count; ++i)
        out.push_back({ Element(field, first + i), firstId + i });
    return out;
}

template <class R>
Bindings CvCore()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY },
             { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate },
             { Names<R>::AutoSens(), IDC_AUTO_SENS } };
}

template <class R>
Bindings Cv()
{
    return CvCore<R>() + Bindings{ { SERIES_FIELD(m_iScanCompleteCycles), kScanCompleteCycles } };
}

template <class R>
Bindings Lsv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },         { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },   { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME }, { Names<R>::Sens(), IDC_SENSITIVITY },
             { Names<R>::AutoSens(), IDC_AUTO_SENS } };
}

template <class R>
Bindings Scv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },         { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fIncrE), IDC_INCR_E },         { SERIES_FIELD(m_fSamplingWidth), kSamplingWidth },
             { SERIES_FIELD(m_fPulsePeriod), kPeriod },      { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

template <class R>
Bindings Segments()
{
    return { { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate } };
}

template <class R>
Bindings Tafel()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fPreelectrolysisTime), kHoldAtFinalE },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

template <class R>
Bindings SensAndAuto()
{
    return { { Names<R>::Sens(), IDC_SENSITIVITY }, { Names<R>::AutoSens(), IDC_AUTO_SENS } };
}

template <class R>
Bindings Sens()
{
    return { { Names<R>::Sens(), IDC_SENSITIVITY } };
}

template <class R>
Bindings Ca()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E },
             { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fPulseWidth), kPulseWidth },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY },
             { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate } };
}

template <class R>
Bindings Cc()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fPulseWidth), kPulseWidth },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

template <class R>
Bindings Npv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fIncrE), IDC_INCR_E },
             { SERIES_FIELD(m_fPulseWidth), kPulseWidth },
             { SERIES_FIELD(m_fSamplingWidth), kSamplingWidth },
             { SERIES_FIELD(m_fPulsePeriod), kPeriod },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

template <class R>
Bindings Dpv()
{
    return Npv<R>() + Bindings{ { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE } };
}

template <class R>
Bindings Dnpv()
{
    return Dpv<R>()
        + Bindings{ { SERIES_FIELD(m_f2ndPulseWidth), IDC_PULSE_WIDTH2 },
                    { SERIES_FIELD(m_iOpenCircuit), IDC_OPEN_CIRCUIT } };
}

template <class R>
Bindings Swv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },         { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fIncrE), IDC_INCR_E },         { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
             { SERIES_FIELD(m_fFrequency), IDC_FREQUENCY },  { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

/// A.C. and second-harmonic voltammetry without the automatic sensitivity.
template <class R>
Bindings Ac()
{
    return Swv<R>() + Bindings{ { SERIES_FIELD(m_fPulsePeriod), kPeriod } };
}

template <class R>
Bindings AutoSens()
{
    return { { Names<R>::AutoSens(), IDC_AUTO_SENS } };
}

template <class R>
Bindings It()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

template <class R>
Bindings Scales()
{
    return { { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } };
}

template <class R>
Bindings Be()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fEndCurrentRatio), kEndRatio },
             { SERIES_FIELD(m_fPreelectrolysisE), kPreE },
             { SERIES_FIELD(m_fPreelectrolysisTime), kPreTime } };
}

template <class R>
Bindings Hmv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fIncrE), IDC_INCR_E },
             { SERIES_FIELD(m_fRotationRate), kRotationRate },
             { SERIES_FIELD(m_fFrequency), IDC_FREQUENCY, Conv::Truncate },
             { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
             { Names<R>::Cycles(), kCycles465, Conv::Truncate },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY } };
}

/// A.C. impedance: the range's cycles from the first of the four fields, the nine manual
/// sensitivities.
template <class R>
Bindings ImpHead()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fHighFrequency), kHighFrequency },
             { SERIES_FIELD(m_fLowFrequency), kLowFrequency },
             { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// The first count manual sensitivities, one per decade of the dialog from its highest.
template <class R>
Bindings DecadeSensitivities(int count)
{
    Bindings b;
    for (int i = 0; i < count; ++i)
        b.push_back({ Element(Names<R>::ManualSens(), i), variants::kSlotDecadeSens + i });
    return b;
}

template <class R>
Bindings Imp(FieldRef firstCycles)
{
    return ImpHead<R>() + Run(firstCycles, 0, kImpCycles, Conv::Truncate) + DecadeSensitivities<R>(9);
}

/// A.C. impedance on ten ranges, 10K - 100K Hz down to .00001 - .0001 Hz: the time or cycles of
/// each range from the top (whole counts in), the points per decade combos in the record's order
/// (0.1 - 1 Hz down to .00001 - .0001 Hz, then 1 - 10 Hz up to 10K - 100K Hz), the ten manual
/// sensitivities, the measurement mode and the bias current.
template <class R>
Bindings ImpTenRanges()
{
    static constexpr int kTimeOrCycles[10] = { IDC_AVRG_10K,      IDC_AVRG_1K,        IDC_AVRG_100,    IDC_AVRG_10,
                                               IDC_AVRG_1,        IDC_CYCLES_0P1,     IDC_CYCLES_0P01, IDC_CYCLES_0P001,
                                               IDC_CYCLES_0P0001, IDC_CYCLES_0P00001 };
    static constexpr int kPoints[10] = { IDC_POINTS_SEL_0P1,    IDC_POINTS_SEL_0P01,    IDC_POINTS_SEL_0P001,
                                         IDC_POINTS_SEL_0P0001, IDC_POINTS_SEL_0P00001, IDC_POINTS_SEL_1,
                                         IDC_POINTS_SEL_10,     IDC_POINTS_SEL_100,     IDC_POINTS_SEL_1K,
                                         IDC_POINTS_SEL_10K };
    return ImpHead<R>() + Run(SERIES_FIELD(m_fCyclesPerRange), 0, kTimeOrCycles, Conv::Truncate)
        + Run(SERIES_FIELD(m_iPointsPerDecade), 0, kPoints) + DecadeSensitivities<R>(10)
        + Bindings{ { SERIES_FIELD(m_iMeasurementMode), kFtMode }, { SERIES_FIELD(m_iBiasDcCurrent), IDC_BIAS } };
}

/// A.C. impedance on eleven ranges, 100K - 1M Hz down to .00001 - .0001 Hz, each from the top:
/// the averages of the six ranges down to 1 - 10 Hz as they are, the cycles below it as whole
/// counts, the points per decade, the eleven manual sensitivities and the bias current.
template <class R>
Bindings ImpElevenRanges()
{
    static constexpr int kAverages[6] = { IDC_AVRG_100K, IDC_AVRG_10K, IDC_AVRG_1K,
                                          IDC_AVRG_100,  IDC_AVRG_10,  IDC_AVRG_1 };
    static constexpr int kCycles[5] = { IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001,
                                        IDC_CYCLES_0P00001 };
    return ImpHead<R>() + Run(SERIES_FIELD(m_fCyclesPerRange), 0, kAverages)
        + Run(SERIES_FIELD(m_fCyclesPerRange), 6, kCycles, Conv::Count)
        + Consecutive(SERIES_FIELD(m_iPointsPerDecade), 0, 11, IDC_POINTS_100K) + DecadeSensitivities<R>(11)
        + Bindings{ { SERIES_FIELD(m_iBiasDcCurrent), IDC_BIAS } };
}

template <class R>
Bindings ImpModeAndPoints()
{
    return Bindings{ { SERIES_FIELD(m_iMeasurementMode), kFtMode } }
    + Run(SERIES_FIELD(m_iPointsPerDecade), 0, kPointsCombos);
}

template <class R>
Bindings Cp()
{
    return { { SERIES_FIELD(m_fCathodicCurrent), IDC_CURRENT },
             { SERIES_FIELD(m_fAnodicCurrent), IDC_CURRENT2 },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E },
             { Element(SERIES_FIELD(m_fStepTime), 0), IDC_CATHODIC_TIME },
             { Element(SERIES_FIELD(m_fStepTime), 1), IDC_ANODIC_TIME },
             { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate },
             { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_iCurrentSwitchingPriority), IDC_PRIORITY_POTENTIAL } };
}

template <class R>
Bindings Psa()
{
    return { { SERIES_FIELD(m_fDepositionE), kDepositionE },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fDepositionTime), kDepositionTime },
             { SERIES_FIELD(m_fCathodicCurrent), kStrippingCurrent },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// Impedance - time and - potential share the cycles below 10 Hz and a manual sensitivity (the
/// first unless sensElement says otherwise) as their Sensitivity.
template <class R>
Bindings ImpedanceCommon(FieldRef cycles, int sensElement)
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
             { SERIES_FIELD(m_fFrequency), IDC_FREQUENCY },
             { cycles, kCycles465, Conv::Truncate },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Element(Names<R>::ManualSens(), sensElement), IDC_SENSITIVITY } };
}

template <class R>
Bindings Impt(FieldRef cycles, int sensElement = 0)
{
    return ImpedanceCommon<R>(cycles, sensElement)
        + Bindings{ { SERIES_FIELD(m_fSampleInterval), kPeriod }, { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME } };
}

template <class R>
Bindings Impe(FieldRef cycles, int sensElement = 0)
{
    return ImpedanceCommon<R>(cycles, sensElement)
        + Bindings{ { SERIES_FIELD(m_fFinalE), IDC_FINAL_E }, { SERIES_FIELD(m_fIncrE), IDC_INCR_E } };
}

/// Differential pulse amperometry: the first three steps.
template <class R>
Bindings Dpa()
{
    return Bindings{
        { SERIES_FIELD(m_fInitE), IDC_INIT_E },          { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
        { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },  { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
        { Names<R>::Sens(), IDC_SENSITIVITY }, { SERIES_FIELD(m_iOpenCircuit), IDC_OPEN_CIRCUIT }
    }
    + Consecutive(SERIES_FIELD(m_fStepE), 0, 3, IDC_STEP_E1)
        + Consecutive(SERIES_FIELD(m_fStepTime), 0, 3, IDC_STEP_T1);
}

template <class R>
Bindings Ddpa()
{
    return Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                     { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
                     { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                     { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                     { Names<R>::Sens(), IDC_SENSITIVITY },
                     { SERIES_FIELD(m_iOpenCircuit), IDC_OPEN_CIRCUIT },
                     { SERIES_FIELD(m_iOpenCircuit2), IDC_OPEN_CIRCUIT2 } }
    + Consecutive(SERIES_FIELD(m_fStepE), 0, 6, IDC_STEP_E1)
        + Consecutive(SERIES_FIELD(m_fStepTime), 0, 6, IDC_STEP_T1);
}

template <class R>
Bindings Tpa()
{
    return Bindings{
        { SERIES_FIELD(m_fIncrE), IDC_INCR_E },          { SERIES_FIELD(m_fInitE), IDC_INIT_E },
        { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },        { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
        { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },  { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
        { Names<R>::Sens(), IDC_SENSITIVITY }, { SERIES_FIELD(m_iOpenCircuit), kTpaOpenCircuit }
    }
    + Run(SERIES_FIELD(m_fStepE), 0, kTpaE) + Run(SERIES_FIELD(m_fStepTime), 0, kTpaTime);
}

template <class R>
Bindings Cpcr()
{
    return { { SERIES_FIELD(m_fCathodicCurrent), IDC_CURRENT },
             { SERIES_FIELD(m_fAnodicCurrent), IDC_CURRENT2 },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } };
}

template <class R>
Bindings Ocpt()
{
    return { { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E } };
}

template <class R>
Bindings SampleInterval()
{
    return { { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } };
}

/// The sweep-step functions dialog (Sensitivity by its index unless the record translates it).
template <class R>
Bindings Ssf(bool withSensitivity)
{
    Bindings b = Consecutive(SERIES_FIELD(m_fSweepInitE), 0, 6, IDC_SEQ_SWEEP_INIT_E)
        + Consecutive(SERIES_FIELD(m_fSweepFinalE), 0, 6, IDC_SEQ_SWEEP_FINAL_E)
        + Consecutive(SERIES_FIELD(m_fSweepScanRate), 0, 6, IDC_SEQ_SWEEP_RATE)
        + Consecutive(SERIES_FIELD(m_fStepE), 0, 6, IDC_SEQ_STEP_E)
        + Consecutive(SERIES_FIELD(m_fStepTime), 0, 6, IDC_SEQ_STEP_TIME)
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                    { SERIES_FIELD(m_fRunTime), IDC_STEP_INTERVAL },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
    if (withSensitivity)
        b.push_back({ Names<R>::Sens(), IDC_SENSITIVITY });
    return b;
}

/// Multi-potential steps: six steps (their ids given) with the common members.
template <class R>
Bindings Step(std::span<const int> potentials, std::span<const int> times)
{
    return Run(SERIES_FIELD(m_fStepE), 0, potentials) + Run(SERIES_FIELD(m_fStepTime), 0, times)
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { Names<R>::Cycles(), kCycles128, Conv::Truncate },
                    { SERIES_FIELD(m_fSampleInterval), kSmplIntv },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { Names<R>::Sens(), IDC_SENSITIVITY } };
}

/// Steps 7 to 12 in the sweep arrays.
template <class R>
Bindings UpperSteps(std::span<const int> potentials, std::span<const int> times)
{
    return Run(SERIES_FIELD(m_fSweepInitE), 0, potentials) + Run(SERIES_FIELD(m_fSweepFinalE), 0, times);
}

/// Special step functions: six steps, the sampling widths of steps 2, 4 and 6, the initial
/// potential, cycles, quiet time and, where the dialog's list is the record's scale, the
/// sensitivity.
template <class R>
Bindings StepsWithWidths(bool withSensitivity = true)
{
    Bindings b = Run(SERIES_FIELD(m_fStepE), 0, kSixE) + Run(SERIES_FIELD(m_fStepTime), 0, kSixTime)
        + Run(SERIES_FIELD(m_fSweepScanRate), 1, { IDC_STEP2_SMPL_WIDTH })
        + Run(SERIES_FIELD(m_fSweepScanRate), 3, { IDC_STEP4_SMPL_WIDTH })
        + Run(SERIES_FIELD(m_fSweepScanRate), 5, { IDC_STEP6_SMPL_WIDTH })
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { Names<R>::Cycles(), kCycles128, Conv::Truncate },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
    if (withSensitivity)
        b.push_back({ Names<R>::Sens(), IDC_SENSITIVITY });
    return b;
}

/// Multi-current steps: steps 1 to 6, and with twelve also 7 to 12 from the sweep arrays.
template <class R>
Bindings CurrentSteps(bool twelve)
{
    Bindings b = Consecutive(SERIES_FIELD(m_fStepE), 0, 6, IDC_STEP_CURRENT)
        + Consecutive(SERIES_FIELD(m_fStepTime), 0, 6, IDC_STEP_TIME)
        + Bindings{ { Names<R>::Cycles(), kCycles128, Conv::Truncate },
                    { SERIES_FIELD(m_fSampleInterval), kSmplIntv },
                    { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
                    { SERIES_FIELD(m_fLowE), IDC_LOW_E } };
    if (twelve)
        b = b + Consecutive(SERIES_FIELD(m_fSweepInitE), 0, 6, IDC_STEP_CURRENT + 6)
            + Consecutive(SERIES_FIELD(m_fSweepFinalE), 0, 6, IDC_STEP_TIME + 6);
    return b;
}

template <class R>
Bindings Ipad()
{
    return Run(SERIES_FIELD(m_fStepE), 0, kSixE) + Run(SERIES_FIELD(m_fStepTime), 0, kSixTime)
        + Bindings{ { Names<R>::Cycles(), kCycles128, Conv::Truncate },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { Names<R>::Sens(), IDC_SENSITIVITY } };
}

/// Electrochemical noise: the interval, run and quiet times, the mode and potential gain radios.
template <class R>
Bindings Ecn()
{
    return { { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { Names<R>::Sens(), IDC_SENSITIVITY },
             { Names<R>::PotentialGain(), IDC_GAIN_1 },
             { Names<R>::EcnMode(), IDC_MODE_CURRENT } };
}

/// The sampling scheme (its Sensitivity crosses by value: the dialog lists 1 .. 1e-12 A/V).
template <class R>
Bindings Smpl()
{
    return Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                     { SERIES_FIELD(m_iInternalDummyCell), IDC_DUMMY_CELL },
                     { SERIES_FIELD(m_iSimulation), IDC_SIMULATION },
                     { SERIES_FIELD(m_fTimeSampleInterval), IDC_SAMPLE_INTERVAL },
                     { SERIES_FIELD(m_fFrequency), IDC_FREQUENCY },
                     { SERIES_FIELD(m_fPhase), IDC_PHASE },
                     { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
                     { SERIES_FIELD(m_iNumberOfPoints), IDC_POINTS },
                     { SERIES_FIELD(m_iChannel), IDC_CHANNEL } }
    + Consecutive(SERIES_FIELD(m_iGain), 0, 4, IDC_GAIN0);
}

template <class R>
Bindings Qcm()
{
    return { { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL }, { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME } };
}

/// The bindings with the keys of the pairs (from, to) replaced.
inline Bindings Translated(Bindings b, std::span<const std::pair<int, int>> ids)
{
    for (Binding& binding : b) {
        for (const auto& [from, to] : ids) {
            if (binding.key == from) {
                binding.key = to;
                break;
            }
        }
    }
    return b;
}

/// The live technique dialogs move some members with ids of their own: the base series' ids
/// translated (with the multi-current steps' cycle count where currentSteps).
inline Bindings Live(Bindings b, bool currentSteps = false)
{
    std::vector<std::pair<int, int>> ids = { { kPulseWidth, IDC_PULSE_WIDTH },   { kSamplingWidth, IDC_SAMPLE_WIDTH },
                                             { kPeriod, IDC_PERIOD },            { kHoldAtFinalE, IDC_HOLD_TIME },
                                             { kOcpCenter, IDC_OCP_CENTER },     { kTpaOpenCircuit, IDC_OPEN_CIRCUIT },
                                             { kSmplIntv, IDC_SAMPLE_INTERVAL }, { kDepositionE, IDC_DEPOSITION_E },
                                             { kDepositionTime, IDC_DEPOSITION_TIME },
                                             { kStrippingCurrent, IDC_CURRENT } };
    if (currentSteps)
        ids.emplace_back(kCycles128, IDC_CYCLES);
    for (int i = 0; i < 6; ++i) {
        ids.emplace_back(kSixE[i], IDC_STEP_E1 + i);
        ids.emplace_back(kSixTime[i], IDC_STEP_T1 + i);
    }
    for (int i = 0; i < 3; ++i) {
        ids.emplace_back(kTpaE[i], IDC_STEP_E1 + i);
        ids.emplace_back(kTpaTime[i], IDC_STEP_T1 + i);
    }
    return Translated(std::move(b), ids);
}

/// The live A.C. voltammetry dialogs keep the Sample Period under an id of their own.
inline Bindings LiveAc(Bindings b)
{
    static constexpr std::pair<int, int> kIds[] = { { kPeriod, IDC_SAMPLE_PERIOD } };
    return Translated(std::move(b), kIds);
}

/// Hydrodynamic modulation on the live dialog: the rotation and modulation members by its ids.
template <class R>
Bindings LiveHmv()
{
    static constexpr std::pair<int, int> kIds[] = { { kRotationRate, IDC_ROTATION_RATE },
                                                    { IDC_FREQUENCY, IDC_MODUL_FREQUENCY },
                                                    { IDC_AMPLITUDE, IDC_MODUL_AMPLITUDE },
                                                    { kCycles465, IDC_MODUL_CYCLES } };
    return Translated(Hmv<R>(), kIds);
}

/// A dialog whose Sensitivity list is not the record's scale: the index crosses by value
/// (SensIndexIn, SensIndexBack), as a row's rules.
template <class R, Scale kRecord, Scale kDialog>
void SensByValueIn(R& r, bool, DialogPort& d)
{
    SensIndexIn(r.m_iSensIndex, kRecord, kDialog, IDC_SENSITIVITY, d);
}

template <class R, Scale kRecord, Snap kSnap, Scale kDialog>
void SensByValueBack(R& r, bool, DialogPort& d)
{
    SensIndexBack(r.m_iSensIndex, kRecord, kSnap, kDialog, IDC_SENSITIVITY, d);
}

/// The sweep-step functions dialog lists the twelve decades: a record on the 34-step scale from
/// 0.1 A/V crosses it by value.
template <class R>
void SsfSensIn(R& r, bool second, DialogPort& d)
{
    SensByValueIn<R, Scale::Steps125From01, Scale::TwelveDecades>(r, second, d);
}

template <class R>
void SsfSensBack(R& r, bool second, DialogPort& d)
{
    SensByValueBack<R, Scale::Steps125From01, Snap::Margin, Scale::TwelveDecades>(r, second, d);
}

/// The dialog's sensitivity-list selector to kList, before the modal run.
template <class R, int kList>
void SensList(R&, bool, DialogPort& d)
{
    d.Set(variants::kSlotSensListSelector, kList);
}

template <class R>
void ListOne(R& r, bool second, DialogPort& d)
{
    SensList<R, 1>(r, second, d);
}

/// On OK: the segment count is also the cycle count.
template <class R>
void SegmentsToCycles(R& r)
{
    r.m_fNoOfCycles = r.m_fSweepSegments;
}

/// SegmentsToCycles as a row's rule.
template <class R>
void SegmentsRule(R& r, bool)
{
    SegmentsToCycles(r);
}

/// Chronopotentiometry's hold times at the two limits.
template <class R>
Bindings HoldTimes()
{
    return { { Element(SERIES_FIELD(m_fStepTime), 2), IDC_HIGH_HOLD },
             { Element(SERIES_FIELD(m_fStepTime), 3), IDC_LOW_HOLD } };
}

/// The microbalance technique's row: its dialog switches the microbalance on.
template <class R>
DialogRow<R> QcmRow()
{
    return { kTechQCM, "CQcm", nullptr, Qcm<R>(), {}, nullptr, nullptr, nullptr, [](R& r, bool) { r.m_iQcmOn = 1; } };
}

template <class R>
Bindings AuxBox()
{
    return { { SERIES_FIELD(m_iAuxiliarySignalRecording), IDC_AUX_RECORDING } };
}

template <class R>
Bindings QcmBox()
{
    return { { SERIES_FIELD(m_iQcmOn), kQcmOn } };
}

template <class R>
Bindings BiasList()
{
    return { { SERIES_FIELD(m_iBiasDcCurrent), IDC_BIAS } };
}

/// Auxiliary recording of the time-based techniques from a sample interval on.
template <class R>
void AuxFromInterval(R& r, double least)
{
    if (r.m_fSampleInterval < least)
        r.m_iAuxiliarySignalRecording = 0;
}

/// The sweeps' flags of the silent records: Auto Sens up to ten points per second of scan,
/// auxiliary recording up to auxLimit V/s and then at 1 mV or more.
template <class R>
void SweepFlags(R& r, double auxLimit)
{
    if (static_cast<double>(r.m_fScanRate) / r.m_fSampleInterval > 10.001)
        r.m_iAutoSens = 0;
    if (r.m_fScanRate > auxLimit)
        r.m_iAuxiliarySignalRecording = 0;
    if (r.m_iAuxiliarySignalRecording && r.m_fSampleInterval < 0.001)
        r.m_fSampleInterval = 0.001f;
}

/// Sweep-step functions record the auxiliary signal only with every sweep up to 0.2 V/s and
/// steps sampled at 5 ms or more.
template <class R>
void SsfAuxChecks(R& r, bool)
{
    for (const float rate : r.m_fSweepScanRate) {
        if (rate > 0.2001)
            r.m_iAuxiliarySignalRecording = 0;
    }
    if (r.m_fRunTime < 0.004999)
        r.m_iAuxiliarySignalRecording = 0;
}

/// i-t's Sample Interval also goes to the time sample interval on OK.
template <class R>
void TimeInterval(R& r)
{
    r.m_fTimeSampleInterval = r.m_fSampleInterval;
}

/// A negative stripping current becomes its magnitude before the dialog opens.
template <class R>
void PositiveStripping(R& r, bool)
{
    if (r.m_fCathodicCurrent < 0)
        r.m_fCathodicCurrent = -r.m_fCathodicCurrent;
}

} // namespace records::series
