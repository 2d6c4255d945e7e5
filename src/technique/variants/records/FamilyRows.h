// What the records of the C and D series share (CParam19C, CParam20C, CParam21C, CParam21D,
// CParam22C), which keep the family's field names: the members of each technique dialog they
// open by control id or slot, the rules around the dialogs, and the normaliser's passes with
// the choices in which the series differ. Included by the records' sources only.
#pragma once

#include "doc/Globals.h"
#include "technique/variants/records/ElectrodeRecord.h"
#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"
#include "technique/variants/records/rules.h"

#include <algorithm>
#include <cmath>

// The shared bindings on the family's names for record R.
#define EC_FAMILY_NAMES(R)                                                             \
    template <>                                                                        \
    struct Names<R>                                                                    \
    {                                                                                  \
        static FieldRef Sens() { return REC_FIELD(R, m_iSensitivity); }                \
        static FieldRef AutoSens() { return REC_FIELD(R, m_bAutoSens); }               \
        static FieldRef Cycles() { return REC_FIELD(R, m_fCycles); }                   \
        static FieldRef ManualSens() { return REC_FIELD(R, m_iManualSensitivity); }    \
        static FieldRef PotentialGain() { return REC_FIELD(R, m_iSensitivity2); }      \
        static FieldRef EcnMode() { return REC_FIELD(R, m_iMeasurementMode); }         \
    };

#define FAMILY_FIELD(member) REC_FIELD(R, member)

namespace records::family {

using namespace techdlg;
using series::Bindings;
using series::Element;
using series::operator+;

// ---- Members by dialog ----

/// The cyclic voltammetry dialogs of the series (all class rows): window, scan, segments,
/// interval, polarity and the three boxes.
template <class R>
Bindings Cv()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
             { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_bAutoSens), IDC_AUTO_SENS },
             { FAMILY_FIELD(m_bEnableFinalE), IDC_FINAL_E_ON },
             { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
}

/// Linear sweep; ocp is the id of the centre-potential box (the live dialog's or a class row's).
template <class R>
Bindings Lsv(int ocp)
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_bAutoSens), IDC_AUTO_SENS },
             { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING },
             { FAMILY_FIELD(m_bOcpAsCenter), ocp } };
}

/// The class rows' "Centre potential" box and electrode-2 controls.
inline constexpr int kRowOcpCenter = IDC_OCP_AS_CENTER;
inline constexpr int kRowDiffE = IDC_DIFFERENTIAL_E;
inline constexpr int kRowSwap = IDC_SWAP_ELECTRODES;

/// The electrode-2 mode group (Off, Constant E, Scan, Diff Scan) of the two-electrode sweeps:
/// the three flags, the potential, the differential potential and the second sensitivity; the
/// ids of the differential potential differ between the live dialogs and the class rows.
template <class R>
Bindings SweepElectrode2(int diffE)
{
    return { { FAMILY_FIELD(m_bE2On), variants::kSlotE2ModeConstantE },
             { FAMILY_FIELD(m_bE2Scan), variants::kSlotE2ModeScan },
             { FAMILY_FIELD(m_bE2DiffScan), variants::kSlotE2ModeDiffScan },
             { FAMILY_FIELD(m_fStepE[1]), IDC_E2_POTENTIAL },
             { FAMILY_FIELD(m_fDifferentialE), diffE },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

/// The electrode-2 row: On, the follow box, the potential and the second sensitivity.
template <class R>
Bindings Electrode2Row(int followId, FieldRef potential)
{
    return { { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
             { FAMILY_FIELD(m_bE2Scan), followId },
             { potential, IDC_E2_POTENTIAL },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

/// The follow box of the chronoamperometry row ("Step").
inline constexpr int kStepFollow = IDC_E2_FOLLOW;
/// The i-t second electrode's "i2 On".
inline constexpr int kI2On = IDC_I2_ON;

template <class R>
Bindings Scv()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
             { FAMILY_FIELD(m_fPulsePeriod), IDC_PERIOD },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

template <class R>
Bindings Tafel()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fPreelectrolysisTime), IDC_HOLD_TIME },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_bAutoSens), IDC_AUTO_SENS },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

/// Chronoamperometry (class rows) without an auxiliary box.
template <class R>
Bindings CaCore()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
             { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fPulseWidth), series::kPulseWidth },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

/// Chronoamperometry (class rows), with its auxiliary box.
template <class R>
Bindings Ca()
{
    return CaCore<R>() + Bindings{ { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
}

template <class R>
Bindings Cc()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fPulseWidth), IDC_PULSE_WIDTH },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

/// Normal pulse; differential pulse adds the amplitude.
template <class R>
Bindings Npv()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
             { FAMILY_FIELD(m_fPulseWidth), IDC_PULSE_WIDTH },
             { FAMILY_FIELD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
             { FAMILY_FIELD(m_fPulsePeriod), IDC_PERIOD },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

template <class R>
Bindings Dpv()
{
    return Npv<R>() + Bindings{ { FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE } };
}

/// A.C. and second harmonic A.C. voltammetry on the live dialogs.
template <class R>
Bindings Ac()
{
    return series::LiveAc(series::Ac<R>() + series::AutoSens<R>() + series::BiasList<R>());
}

/// i-t (class rows) with its auxiliary box.
template <class R>
Bindings It()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
}

template <class R>
Bindings ItElectrode2()
{
    return { { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
             { FAMILY_FIELD(m_bI2On), kI2On },
             { FAMILY_FIELD(m_fStepE[1]), IDC_E2_POTENTIAL },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

template <class R>
Bindings Be()
{
    return series::Be<R>() + series::SensAndAuto<R>() + Bindings{ { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME } };
}

/// Chronopotentiometry's limits, currents, times, polarity, segments, interval and priority
/// (the hold times where holds).
template <class R>
Bindings Cp(bool holds)
{
    Bindings b = { { FAMILY_FIELD(m_fCathodicCurrent), IDC_CURRENT },
                   { FAMILY_FIELD(m_fAnodicCurrent), IDC_CURRENT2 },
                   { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
                   { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
                   { FAMILY_FIELD(m_fStepTime[0]), IDC_CATHODIC_TIME },
                   { FAMILY_FIELD(m_fStepTime[1]), IDC_ANODIC_TIME },
                   { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
                   { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                   { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                   { FAMILY_FIELD(m_iCurrentSwitchingPriority), IDC_PRIORITY_POTENTIAL } };
    if (holds)
        b = b + series::HoldTimes<R>();
    return b;
}

template <class R>
Bindings Psa()
{
    return series::Live(series::Psa<R>() + series::SampleInterval<R>());
}

/// Impedance - time and - potential: the cycles below 10 Hz and the manual sensitivity that
/// serves as their Sensitivity, by the record's element.
template <class R>
Bindings Impt(int cyclesElement, int sensElement)
{
    return series::Impt<R>(Element(FAMILY_FIELD(m_fAvrgCycles), cyclesElement), sensElement)
        + series::BiasList<R>();
}

template <class R>
Bindings Impe(int cyclesElement, int sensElement)
{
    return series::Impe<R>(Element(FAMILY_FIELD(m_fAvrgCycles), cyclesElement), sensElement)
        + series::BiasList<R>();
}

/// The first three (or six) step potentials and times of the pulse amperometries.
template <class R>
Bindings Steps(int count)
{
    return series::Consecutive(FAMILY_FIELD(m_fStepE), 0, count, IDC_STEP_E1)
        + series::Consecutive(FAMILY_FIELD(m_fStepTime), 0, count, IDC_STEP_T1);
}

template <class R>
Bindings Dpa()
{
    return Steps<R>(3)
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } };
}

template <class R>
Bindings Tpa()
{
    return Steps<R>(3)
        + Bindings{ { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
                    { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } };
}

template <class R>
Bindings TpaElectrode2()
{
    return Electrode2Row<R>(IDC_E2_FOLLOW, FAMILY_FIELD(m_fE2))
        + Bindings{ { FAMILY_FIELD(m_bExternalTrigger), IDC_EXT_TRIGGER } };
}

template <class R>
Bindings Ddpa()
{
    return Steps<R>(6)
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT },
                    { FAMILY_FIELD(m_bOpenCircuit2), IDC_OPEN_CIRCUIT2 } };
}

template <class R>
Bindings Dnpv()
{
    return Dpv<R>()
        + Bindings{ { FAMILY_FIELD(m_f2ndPulseWidth), IDC_PULSE_WIDTH2 },
                    { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } };
}

template <class R>
Bindings Ocpt()
{
    return series::Ocpt<R>() + series::SampleInterval<R>();
}

/// The sweep-step functions dialog with its auxiliary box.
template <class R>
Bindings Ssf()
{
    Bindings b;
    for (int k = 0; k < 6; ++k) {
        b.push_back({ Element(FAMILY_FIELD(m_fSweepInitE), k), IDC_SEQ_SWEEP_INIT_E + k });
        b.push_back({ Element(FAMILY_FIELD(m_fSweepFinalE), k), IDC_SEQ_SWEEP_FINAL_E + k });
        b.push_back({ Element(FAMILY_FIELD(m_fSweepScanRate), k), IDC_SEQ_SWEEP_RATE + k });
        b.push_back({ Element(FAMILY_FIELD(m_fStepE), k), IDC_SEQ_STEP_E + k });
        b.push_back({ Element(FAMILY_FIELD(m_fStepTime), k), IDC_SEQ_STEP_TIME + k });
    }
    return b
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                    { FAMILY_FIELD(m_fRunTime), IDC_STEP_INTERVAL },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
}

/// Multi-potential steps on CStep19C: twelve steps, cycles, interval, quiet time, sensitivity.
template <class R>
Bindings Step19C()
{
    return series::Step<R>(series::kSixE, series::kSixTime)
        + series::UpperSteps<R>(series::kTwelveE, series::kTwelveTime);
}

/// The square-wave generator: its potentials, frequency and (fractional) cycle count.
template <class R>
Bindings Swg()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_SWG_STEP_EI },
             { FAMILY_FIELD(m_fFinalE), IDC_SWG_STEP_EF },
             { FAMILY_FIELD(m_fFrequency), IDC_FREQUENCY },
             { FAMILY_FIELD(m_fCycles), IDC_SWG_CYCLES } };
}

/// Chronopotentiometry with sonication: timers, current, interval, intensity, cycles and when
/// the sonication runs.
template <class R>
Bindings Sonic()
{
    return { { FAMILY_FIELD(m_fStepTime[0]), IDC_ON_TIMER },
             { FAMILY_FIELD(m_fStepTime[1]), IDC_OFF_TIMER },
             { FAMILY_FIELD(m_fStepTime[2]), IDC_SONICATION_TIMER },
             { FAMILY_FIELD(m_fCathodicCurrent), IDC_SONIC_CURRENT },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fAmplitude), IDC_SONICATION_INTENSITY },
             { FAMILY_FIELD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_iBiasDcCurrent), IDC_SONICATION_ON_WHEN } };
}

/// The ten-range impedance dialog CImp19C: per range from 10K - 100K Hz its time or cycles (whole
/// counts), the points per decade in the record's order, the ten manual sensitivities, the FT
/// mode and the bias current.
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
    return series::ImpHead<R>() + series::Run(FAMILY_FIELD(m_fAvrgCycles), 0, kTimeOrCycles, Conv::Truncate)
        + series::Run(FAMILY_FIELD(m_iPointsPerDecade), 0, kPoints) + series::DecadeSensitivities<R>(10)
        + Bindings{ { FAMILY_FIELD(m_bFtMode), series::kFtMode }, { FAMILY_FIELD(m_iBiasDcCurrent), IDC_BIAS } };
}

/// The eleven-range impedance dialog CImp18A: the averages of the six ranges down to 1 - 10 Hz
/// as they are, the cycles below as whole counts (plus 0.1), the points per decade in the
/// record's order of ranges, sensitivities, the mode above 100 Hz and the bias current.
template <class R>
Bindings ImpElevenRanges()
{
    static constexpr int kAverages[6] = { IDC_AVRG_100K, IDC_AVRG_10K, IDC_AVRG_1K,
                                          IDC_AVRG_100,  IDC_AVRG_10,  IDC_AVRG_1 };
    static constexpr int kCycles[5] = { IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001,
                                        IDC_CYCLES_0P00001 };
    return series::ImpHead<R>() + series::Run(FAMILY_FIELD(m_fAvrgCycles), 0, kAverages)
        + series::Run(FAMILY_FIELD(m_fAvrgCycles), 6, kCycles, Conv::Count)
        + series::Run(FAMILY_FIELD(m_iPointsPerDecade), 0, series::kElevenPoints) + series::DecadeSensitivities<R>(11)
        + Bindings{ { FAMILY_FIELD(m_iBiasDcCurrent), IDC_BIAS },
                    { FAMILY_FIELD(m_iMeasurementModeAbove100Hz), series::kFtMode } };
}

// ---- Rules around the dialogs ----

template <class R>
double Ratio(const R& r)
{
    return static_cast<double>(r.m_fScanRate) / r.m_fSampleInterval;
}

/// Automatic sensitivity only up to a number of points per second of scan.
template <class R>
void AutoSensUpTo(R& r, double ratio)
{
    if (Ratio(r) > ratio)
        r.m_bAutoSens = 0;
}

/// Auxiliary recording only up to a scan rate.
template <class R>
void AuxUpToRate(R& r, double rate)
{
    if (r.m_fScanRate > rate)
        r.m_bAuxRecording = 0;
}

/// Auxiliary recording only from a sample interval on.
template <class R>
void AuxFromInterval(R& r, double least)
{
    if (r.m_fSampleInterval < least)
        r.m_bAuxRecording = 0;
}

/// The sweep sample interval at least 1 mV while the auxiliary signal is recorded.
template <class R>
void AuxIntervalFloor(R& r)
{
    if (r.m_bAuxRecording && r.m_fSampleInterval < 0.001)
        r.m_fSampleInterval = 0.001f;
}

template <class R>
void SegmentsToCycles(R& r)
{
    r.m_fCycles = r.m_fSweepSegments;
}

/// Chronopotentiometry on the dialog with the auxiliary signal: the signal recorded only from a
/// 0.5 ms interval, as the dialog opens and after OK, when the segments also give the cycles.
template <class R>
DialogRow<R> CpAuxRow()
{
    return { kTechCP,
             "CCp19B",
             nullptr,
             Cp<R>(false) + Bindings{ { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } },
             {},
             nullptr,
             [](R& r, bool, DialogPort& d) {
                 AuxFromInterval(r, 0.00049999);
                 d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
             },
             nullptr,
             [](R& r, bool) {
                 AuxFromInterval(r, 0.0004999);
                 SegmentsToCycles(r);
             } };
}

/// The sweeps' flags: automatic sensitivity up to ratio points per second, auxiliary recording
/// up to auxRate V/s and then at 1 mV or more.
template <class R>
void SweepFlags(R& r, double ratio, double auxRate)
{
    AutoSensUpTo(r, ratio);
    AuxUpToRate(r, auxRate);
    AuxIntervalFloor(r);
}

/// Chronoamperometry and i-t record the auxiliary signal from 5 ms on: the rule, then the box
/// from it (the dialog keeps the interval it was given).
template <class R>
void AuxFromFiveMs(R& r, bool, DialogPort& d)
{
    AuxFromInterval(r, 0.004999);
    d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
}

/// The shortest sample interval chronoamperometry and i-t take back: below the bound (the
/// decimal 9.9999e-7, or in CParam21C and CParam21D its float), warning 26 and 1e-6 s.
inline constexpr double kShortestBound = 9.9999e-7;
inline constexpr double kShortestBoundSingle = static_cast<double>(9.9999e-7f);
template <class R>
void ShortestInterval(R& r, double bound = kShortestBound)
{
    if (r.m_fSampleInterval < bound) {
        r.ShowWarning(26);
        r.m_fSampleInterval = 1e-6f;
    }
}

/// Sweep-step functions record the auxiliary signal only with every sweep up to 0.2 V/s and
/// steps sampled at 5 ms or more.
template <class R>
void SsfAux(R& r, bool)
{
    for (const float rate : r.m_fSweepScanRate) {
        if (rate > 0.2001)
            r.m_bAuxRecording = 0;
    }
    if (r.m_fRunTime < 0.004999)
        r.m_bAuxRecording = 0;
}

/// The same rule as the dialog opens, its "Auxiliary Signal Recording" box given the result.
template <class R>
void SsfAuxIn(R& r, bool second, DialogPort& dialog)
{
    SsfAux(r, second);
    dialog.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
}

/// A rule before the dialog that only corrects flags runs after the numbers went in: the dialog
/// shows the numbers as they were and these flags as corrected.
template <class R>
void FlagsIn(const R& r, DialogPort& d)
{
    d.Set(IDC_AUTO_SENS, r.m_bAutoSens);
    d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
}

/// The dialog's sensitivity list to the first (index 0) before the modal run.
template <class R>
void ListZero(R& r, bool second, DialogPort& d)
{
    series::SensList<R, 0>(r, second, d);
}

/// A dialog whose Sensitivity list is not the record's scale: the index crosses by value
/// (SensIndexIn, SensIndexBack).
template <class R>
void SensByValueIn(const R& r, Scale record, Scale dialog, DialogPort& d)
{
    SensIndexIn(r.m_iSensitivity, record, dialog, IDC_SENSITIVITY, d);
}

template <class R>
void SensByValueBack(R& r, Scale record, Scale dialog, DialogPort& d)
{
    SensIndexBack(r.m_iSensitivity, record, Snap::Margin, dialog, IDC_SENSITIVITY, d);
}

/// i-t's interval also becomes the time sample interval.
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

/// Sweep-step functions with electrode 2 on: each sweep at most 5 V/s, the step interval at least
/// 0.2 ms.
template <class R>
void SsfElectrode2Limits(R& r)
{
    if (!r.m_bE2On)
        return;
    for (float& rate : r.m_fSweepScanRate) {
        if (rate > 5)
            rate = 5;
    }
    if (r.m_fRunTime < 0.0002)
        r.m_fRunTime = 0.0002f;
}

// ---- The normaliser ----

/// Where the series' normalisers differ.
struct Rules
{
    /// Chronopotentiometry's hold times are cleared with auxiliary recording (and, where
    /// withTimePriority, with the time priority).
    bool cpHoldsWithAux = false;
    bool cpHoldsWithTimePriority = false;
    /// The two-channel limits with warnings 1, 12 and 13 (CV, LSV, CA, SWV, i-t, SSF, STEP);
    /// stepAlways: multi-potential steps' 0.2 ms floor without an electrode-2 flag as well.
    bool twoChannel = false;
    bool stepFloorAlways = false;
    /// A.C. voltammetry with a second electrode at most 1000 Hz, warning 14.
    bool acvTwoChannel = false;
    /// The light second-channel rules: flags cleared with auxiliary recording, SSF's and STEP's
    /// floors, no warnings.
    bool secondChannelFlags = false;
    /// The sweep interval's minimum and scan-rate checks with warnings 24, 21 and 22 (and 23
    /// where wide01 is set).
    bool sweepChecks = false;
    int wide01 = 0;
    /// Open circuit potential's run time and interval as i-t's.
    bool ocptRunTime = true;
    enum class Imp {
        None,
        Galvanostatic, ///< order, then at most 1000 Hz in galvanostatic mode (warning 15)
        Decades,       ///< order, then each limit to its decade
    } imp = Imp::None;
    enum class Impt {
        None,
        Seconds,          ///< at least 2 s above 10.01 Hz, else the cycles' time (cycles element 5)
        CyclesBelow10Hz,  ///< below 10.01 Hz at least the cycles' time (element 4)
        Least5Above10Hz,  ///< up to 10.01 Hz the cycles' time, above at least 5 s (element 4)
    } impt = Impt::None;
    /// FT impedance at most 2.25 V amplitude.
    bool impFtAmplitude = false;
    /// The scanning-probe grids, channels and motor speed.
    bool probe = false;
    /// The data-length notice of multi-potential steps through ShowWarning(20); else a
    /// "Warning" box of its own without the beep.
    bool stepWarning = true;
    /// Multi-potential steps' interval doubled for the data length at all.
    bool stepBudget = true;
    /// CV and CA take the limits around the initial potential alone, without a final potential.
    bool limitsAroundInitial = false;
    /// The margins as floats: the 10 mV room of CV's last segment, the 2.5 ms of a pulse period,
    /// the 5 ms of a special step and multi-potential steps' 2 ms floor are the floats of 0.01,
    /// 0.0025, 0.005 and 0.002 (else the decimals).
    bool singleMargins = false;
    /// The element of m_fAvrgCycles that holds the cycles below 10 Hz.
    int imptCycles = 4;
};

/// The normaliser of the family, pass by pass for the record's technique.
template <class R>
void Validate(R& r, const Rules& rules)
{
    using namespace rules;
    // The silent records have no warnings to show.
    const Warn warn = [&](int code) {
        if constexpr (requires { r.ShowWarning(code); })
            r.ShowWarning(code);
    };
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitPolarity };
    const int t = r.m_iTechnique;
    constexpr bool kSecond = requires { r.m_bE2On; };
    constexpr bool kProbe = requires { r.m_iSecmMode; };
    bool swapWithoutScan = false;
    if constexpr (requires { r.m_bSwapElectrodes; })
        swapWithoutScan = r.m_bSwapElectrodes && !r.m_bE2Scan && !r.m_bE2DiffScan;

    float* const potentials[] = { &r.m_fInitE, &r.m_fHighE, &r.m_fLowE, &r.m_fFinalE };
    Potentials(potentials);
    QuietTime(r.m_fQuietTime);

    // Window and polarity.
    switch (t) {
    case kTechCV:
    case kTechCA:
        if constexpr (requires { r.m_bEnableFinalE; }) {
            if (!rules.limitsAroundInitial) {
                if (t == kTechCV)
                    CyclicWindow(w,
                                 r.m_fSweepSegments,
                                 r.m_fCycles,
                                 r.m_bEnableFinalE,
                                 false,
                                 rules.singleMargins ? kFinalRoomSingle : kFinalRoom);
                else
                    StepWindow(w);
                break;
            }
        }
        LimitsAroundInitial(w);
        break;
    case kTechCP:
        SwapLimits(w);
        if ((rules.cpHoldsWithAux && r.m_bAuxRecording)
            || (rules.cpHoldsWithTimePriority && r.m_iCurrentSwitchingPriority == 1)) {
            r.m_fStepTime[2] = 0;
            r.m_fStepTime[3] = 0;
        }
        break;
    case kTechCPCR:
    case kTechOCPT:
    case kTechISTEP:
        SwapLimits(w);
        break;
    default:
        SweepWindow(w);
        break;
    }

    // The second channel's limits.
    if constexpr (kSecond) {
        const bool e2 = r.m_bE2On || r.m_bE2Scan || r.m_bE2DiffScan;
        switch (t) {
        case kTechCV:
        case kTechLSV:
            if (r.m_bAuxRecording) {
                r.m_bE2On = 0;
                r.m_bE2Scan = 0;
                r.m_bE2DiffScan = 0;
            }
            if (rules.twoChannel && (r.m_bE2On || r.m_bE2Scan || r.m_bE2DiffScan) && r.m_fScanRate > 100) {
                r.m_fScanRate = 100;
                warn(1);
            }
            break;
        case kTechCA:
            if (r.m_bAuxRecording) {
                r.m_bE2On = 0;
                r.m_bE2Scan = 0;
                if (rules.secondChannelFlags)
                    r.m_bE2DiffScan = 0;
            }
            if (rules.twoChannel && (r.m_bE2On || r.m_bE2Scan) && r.m_fSampleInterval < 1.9999e-5) {
                r.m_fSampleInterval = 2e-5f;
                warn(12);
            }
            break;
        case kTechSWV:
            if (rules.twoChannel && e2 && r.m_fFrequency > 25000) {
                r.m_fFrequency = 25000;
                warn(13);
            }
            break;
        case kTechACV:
            if (rules.acvTwoChannel && (r.m_bE2On || r.m_bE2Scan) && r.m_fFrequency > 1000) {
                r.m_fFrequency = 1000;
                warn(14);
            }
            break;
        case kTechIT:
            if (r.m_bAuxRecording) {
                if (rules.twoChannel)
                    r.m_bE2On = 0;
                r.m_bI2On = 0;
            }
            if (rules.twoChannel && (r.m_bE2On || r.m_bI2On) && r.m_fSampleInterval < 1.9999e-5) {
                r.m_fSampleInterval = 2e-5f;
                warn(12);
            }
            break;
        case kTechSSF:
            SsfElectrode2Limits(r);
            break;
        case kTechSTEP:
            if ((rules.stepFloorAlways || e2) && r.m_fSampleInterval < 0.0002)
                r.m_fSampleInterval = 0.0002f;
            break;
        default:
            break;
        }
    }

    // Intervals, increments, widths and frequencies.
    if (!PulseAndStepGrids(r, t)) {
        switch (t) {
        case kTechCV:
        case kTechLSV:
            if (rules.sweepChecks) {
                SweepInterval(r.m_fSampleInterval,
                              r.m_fScanRate,
                              r.m_fHighE,
                              r.m_fLowE,
                              r.m_bAutoSens || r.m_bAuxRecording,
                              swapWithoutScan,
                              { 24, 21, 22, rules.wide01 },
                              warn);
            } else {
                SweepIntervalSteps(r.m_fSampleInterval);
            }
            break;
        case kTechIT:
            RunTimeInterval(r.m_fRunTime, r.m_fSampleInterval);
            break;
        case kTechOCPT:
            if (rules.ocptRunTime)
                RunTimeInterval(r.m_fRunTime, r.m_fSampleInterval);
            break;
        case kTechBE:
            r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.01f, 0.49f);
            r.m_fPreelectrolysisTime = static_cast<float>(std::trunc(static_cast<double>(r.m_fPreelectrolysisTime) + 0.49f));
            break;
        case kTechIMP:
            if (rules.imp == Rules::Imp::Decades) {
                FrequencyDecades(r.m_fHighFrequency, r.m_fLowFrequency);
            } else if (rules.imp == Rules::Imp::Galvanostatic) {
                FrequencyOrder(r.m_fHighFrequency, r.m_fLowFrequency);
                if constexpr (requires { r.m_iMeasurementModeAbove100Hz; }) {
                    if (r.m_iMeasurementModeAbove100Hz == 2 && r.m_fHighFrequency > 1000) {
                        r.m_fHighFrequency = 1000;
                        if (r.m_fLowFrequency > 100)
                            r.m_fLowFrequency = 100;
                        warn(15);
                    }
                }
            }
            break;
        case kTechIMPT:
            switch (rules.impt) {
            case Rules::Impt::None:
                break;
            case Rules::Impt::Seconds:
                ImpedanceTimeSeconds(r.m_fSampleInterval, r.m_fFrequency, r.m_fAvrgCycles[5]);
                break;
            case Rules::Impt::CyclesBelow10Hz:
            case Rules::Impt::Least5Above10Hz: {
                const double f = r.m_fFrequency;
                const bool low = rules.impt == Rules::Impt::CyclesBelow10Hz ? f < 10.01 : f <= 10.01;
                // A frequency of 0 or less (a record filled without its dialog) has no cycle time.
                if (low && f > 0) {
                    const float least = static_cast<float>(r.m_fAvrgCycles[rules.imptCycles] / f);
                    if (r.m_fSampleInterval < least)
                        r.m_fSampleInterval = least;
                } else if (rules.impt == Rules::Impt::Least5Above10Hz && !low && r.m_fSampleInterval < 5) {
                    r.m_fSampleInterval = 5;
                }
                r.m_fSampleInterval = static_cast<float>(std::trunc(static_cast<double>(r.m_fSampleInterval) + 0.4f));
                break;
            }
            }
            break;
        case kTechTPA:
            r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
            if (r.m_fIncrE != 0)
                r.m_fInitPolarity = r.m_fFinalE < r.m_fStepE[2] ? 0.f : 1.f;
            break;
        case kTechSSTEP:
            StepsWithWidths(r.m_fStepTime,
                            r.m_fSweepScanRate,
                            r.m_fCycles,
                            g_nSystemDataLength,
                            rules.singleMargins ? kStepMarginSingle : kStepMargin);
            break;
        default:
            break;
        }
    }
    if constexpr (kProbe) {
        if (rules.probe) {
            switch (t) {
            case 23: // scanning-probe imaging
            case 34: // surface patterned conditioning
                KeepPositive(r.m_fIncrDist, 0.0001f, "Increment distance");
                ProbeGrid(r.m_fIncrDist, r.m_fXDistance, r.m_fYDistance, 2, 3, warn);
                break;
            case 25: // probe scan curve
                if (r.m_fXDistance == 0) {
                    r.m_fXDistance = 1;
                    warn(4);
                }
                if (r.m_iModel == 2220 && r.m_iScanDirection == 2) {
                    if (r.m_iSecmMode == 2) {
                        r.m_iSecmMode = 0;
                        warn(8);
                    }
                    if (r.m_iSecmMode == 4) {
                        r.m_iSecmMode = 0;
                        warn(8);
                    }
                }
                break;
            default:
                break;
            }
        }
    }

    // Pulse timing.
    StepAndPulseTiming(t, r, rules.singleMargins ? kPulseMarginSingle : kPulseMargin);
    switch (t) {
    case kTechDNPV:
        DoublePulseTiming(r.m_fPulsePeriod, r.m_fPulseWidth, r.m_f2ndPulseWidth, r.m_fSamplingWidth);
        break;
    case kTechIMP:
        if constexpr (requires { r.m_bFtMode; }) {
            if (rules.impFtAmplitude && r.m_bFtMode && r.m_fAmplitude > 2.25)
                r.m_fAmplitude = 2.25f;
        }
        break;
    default:
        break;
    }
    if constexpr (kProbe) {
        if (rules.probe && (t == 23 || t == 25)) {
            if (r.m_iSecmMode == 1 && (r.m_bI2On || r.m_bE2On)) {
                warn(10);
                r.m_bI2On = 0;
                r.m_bE2On = 0;
            } else if ((r.m_iSecmMode == 2 || r.m_iSecmMode == 4) && r.m_bI2On) {
                warn(11);
                r.m_bI2On = 0;
            } else if (r.m_iSecmMode == 3 && r.m_bI2On) {
                warn(14);
                r.m_bI2On = 0;
            }
        }
    }

    // The data length of multi-potential steps.
    if (t == kTechSTEP && rules.stepBudget) {
        float times[12];
        for (int i = 0; i < 6; ++i) {
            times[i] = r.m_fStepTime[i];
            times[6 + i] = r.m_fSweepFinalE[i];
        }
        const Warn notice = rules.stepWarning ? warn : Warn([](int) {
            NoticeBox("Too many data points. Automatically increase the sample interval.");
        });
        StepDataLength(
            r.m_fSampleInterval, times, r.m_fCycles, g_nSystemDataLength, g_iBaud == 1, 20, notice, false, rules.singleMargins);
    }

    // The probe motor's speed, without pulses.
    if constexpr (kProbe) {
        if (rules.probe && (t == 23 || t == 25) && !(r.m_fPulseDuration > 0) && !(r.m_fPulse2Duration > 0))
            MotorSpeed(r.m_fIncrDist, r.m_fIncrTime, 17, warn, 3000);
    }
}

/// The sensitivity value from its index on channel 1 (charge entries included) and, with
/// channel2, on channel 2.
template <class R>
void MapSensitivities(R& r, Scale scale, bool channel2, Charge charge = Charge::Decades)
{
    float value = 0;
    if (ScaleValue(scale, charge, r.m_iSensitivity, value))
        r.m_fSensitivity = value;
    if constexpr (requires { r.m_fSensitivity2; }) {
        if (channel2 && ScaleValue(scale, Charge::None, r.m_iSensitivity2, value))
            r.m_fSensitivity2 = value;
    }
}

/// The edit cycle: the technique's row (the second dialog when second), then the sensitivity
/// values and the normaliser. 0 after Cancel or when this build lacks the dialog (the record
/// untouched), 1 otherwise; a technique without a row goes on as confirmed.
template <class R>
int Edit(R& r,
         std::span<const DialogRow<R>> rows,
         bool second,
         Scale scale,
         bool channel2 = true,
         Charge charge = Charge::Decades)
{
    if (const DialogRow<R>* row = FindRow(rows, r.m_iTechnique)) {
        if (RunRow(r, *row, second) <= 0)
            return 0;
    }
    MapSensitivities(r, scale, channel2, charge);
    r.ValidateAndAdjust();
    return 1;
}

} // namespace records::family
