// What the records of the B series and the older series share (CParam19B, CParam20B, CParam20,
// CParam20A, CParam21, CParam22, CParam22B): the family's names for the shared bindings, the
// members of the base series' dialogs they open by control id, and the normalising steps in which
// they agree. Included by the records' sources only.
#pragma once

#include "technique/variants/records/FamilyRows.h"

#include <cmath>

// The shared bindings on these records' names; the records without an automatic sensitivity or
// manual impedance sensitivities name their first sensitivity for them, which no binding of theirs
// uses.
#define EC_OLDER_NAMES(R, AUTOSENS, MANUAL)                                               \
    template <>                                                                     \
    struct Names<R>                                                                 \
    {                                                                               \
        static FieldRef Sens() { return REC_FIELD(R, m_iSensitivity); }             \
        static FieldRef AutoSens() { return REC_FIELD(R, AUTOSENS); }               \
        static FieldRef Cycles() { return REC_FIELD(R, m_fCycles); }                \
        static FieldRef ManualSens() { return REC_FIELD(R, MANUAL); }               \
    };

namespace records::older {

using namespace family;

// Control ids of the scanning-probe dialogs (a radio group by its first button).
inline constexpr int kEndRatio = IDC_END_I_RATIO;     ///< "End i Ratio (%)", the approach's "Ratio (%)"
inline constexpr int kHold1 = IDC_SERIES_HOLD_TIME1; ///< the pattern's "Hold Time 1 (s)"
inline constexpr int kHold2 = IDC_SERIES_HOLD_TIME2;
inline constexpr int kProbeE2 = IDC_SERIES_PROBE_E2;
inline constexpr int kProbeE = IDC_SERIES_PROBE_E;
inline constexpr int kSubstrateE = IDC_SERIES_SUBSTRATE_E;
inline constexpr int kPulseE = IDC_PULSE_E;
inline constexpr int kSubstrateE2 = IDC_SERIES_SUBSTRATE_E2;
inline constexpr int kXDistance = IDC_SERIES_X_DISTANCE;
inline constexpr int kYDistance = IDC_SERIES_Y_DISTANCE;
inline constexpr int kIncrDist = IDC_SERIES_INCR_DIST;
inline constexpr int kIncrTime = IDC_SERIES_INCR_TIME;
inline constexpr int kTravel = IDC_TRAVEL_DISTANCE; ///< the scan curve's travel distance
inline constexpr int kMaxZIncr = IDC_SERIES_MAX_Z_INCR;
inline constexpr int kWithdraw = IDC_WITHDRAW_DIST;
inline constexpr int kReturnToOrigin = IDC_RETURN_TO_ORIGIN;
inline constexpr int kStopBelow = IDC_STOP_LEVEL_LESS;    ///< "End i Level (A)", "Absolute (A)", "<"
inline constexpr int kStopAbove = IDC_STOP_LEVEL_GREATER; ///< ">"
inline constexpr int kProbeMode = IDC_SERIES_PROBE_MODE;
inline constexpr int kTolerance = IDC_CURRENT_TOLERANCE;
inline constexpr int kConstantCurrent = IDC_SERIES_CONSTANT_CURRENT;
inline constexpr int kApproach = IDC_APPROACH_SURFACE;
inline constexpr int kPulseOn = IDC_E1_PULSE_ON;
inline constexpr int kPulseDuration = IDC_PULSE_DURATION;
inline constexpr int kDelay = IDC_DELAY_TIME;
inline constexpr int kLongDirection = IDC_LONG_DIRECTION;
inline constexpr int kScanDirection = IDC_SCAN_DIRECTION;
inline constexpr int kPacStop = IDC_PAC_STOP; ///< the approach's "Ratio (%)", "Absolute (A)"
inline constexpr int kMotor = IDC_MOTOR_SELECTION;
inline constexpr int kScanStop = IDC_PROBE_STOP;
inline constexpr int kScheme = IDC_SAMPLING_SCHEME;
inline constexpr int kApproachSpeed = IDC_APPROACH_SPEED;
inline constexpr int kScanMotor = IDC_PSC_MOTOR_SELECTION; ///< the 22B scan curve's motor
inline constexpr int kEndChoice = IDC_REPOSITION_END;      ///< imaging's "End i Ratio (%)", "End i Level (A)"
/// "External Trigger Start" of the base series' i-t dialogs.
inline constexpr int kItTrigger = IDC_EXTERNAL_TRIGGER;

/// Triple pulse amperometry on the base series' dialog.
template <class R>
Bindings Tpa()
{
    return series::Run(FAMILY_FIELD(m_fStepE), 0, series::kTpaE)
        + series::Run(FAMILY_FIELD(m_fStepTime), 0, series::kTpaTime)
        + Bindings{ { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
                    { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_bOpenCircuit), series::kTpaOpenCircuit } };
}

/// The sweep-step functions dialog lists the twelve decades: a record on another scale crosses
/// the index by value.
template <class R, Scale kScale>
void SsfSensIn(R& r, bool, DialogPort& d)
{
    SensByValueIn(r, kScale, Scale::TwelveDecades, d);
}

template <class R, Scale kScale>
void SsfSensBack(R& r, bool, DialogPort& d)
{
    SensByValueBack(r, kScale, Scale::TwelveDecades, d);
}

template <class R>
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

/// The dialog's sensitivity list chosen by the record's m_iSensitivityList.
template <class R>
void RecordsList(R& r, bool, DialogPort& d)
{
    d.Set(variants::kSlotSensListSelector, r.m_iSensitivityList);
}

/// The probe and substrate channels of the scanning-probe dialogs.
template <class R>
Bindings ProbeChannels()
{
    return { { FAMILY_FIELD(m_fProbeE), kProbeE },         { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_fSubstrateE), kSubstrateE }, { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 },
             { FAMILY_FIELD(m_bE2On), IDC_E2_ON },         { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// The probe's pulse before sampling and the second current channel.
template <class R>
Bindings ProbePulse()
{
    return { { FAMILY_FIELD(m_bE1PulseOn), kPulseOn },
             { FAMILY_FIELD(m_fPulseE), kPulseE },
             { FAMILY_FIELD(m_fPulseDuration), kPulseDuration },
             { FAMILY_FIELD(m_fDelayTime), kDelay },
             { FAMILY_FIELD(m_bI2On), kI2On } };
}

/// The imaging grid: distances, increment and its time.
template <class R>
Bindings ProbeGrid()
{
    return { { FAMILY_FIELD(m_fXDistance), kXDistance },
             { FAMILY_FIELD(m_fYDistance), kYDistance },
             { FAMILY_FIELD(m_fIncrDist), kIncrDist },
             { FAMILY_FIELD(m_fIncrTime), kIncrTime } };
}

/// The probe scan curve: the stop levels and choice, the mode, the direction, the travel.
template <class R>
Bindings ProbeScanCurve()
{
    return ProbeChannels<R>() + ProbePulse<R>()
        + Bindings{ { FAMILY_FIELD(m_iProbeStopAtCurrentLevel), kScanStop },
                    { FAMILY_FIELD(m_fStopCurrentBelow), kStopBelow },
                    { FAMILY_FIELD(m_fStopCurrentAbove), kStopAbove },
                    { FAMILY_FIELD(m_iSecmMode), kProbeMode },
                    { FAMILY_FIELD(m_iScanDirection), kScanDirection },
                    { FAMILY_FIELD(m_fXDistance), kTravel },
                    { FAMILY_FIELD(m_fIncrDist), kIncrDist },
                    { FAMILY_FIELD(m_fIncrTime), kIncrTime } };
}

/// The surface patterned conditioning: two probe and two substrate potentials, the hold times,
/// the grid and the direction; the pattern flag comes back only.
template <class R>
Bindings Pattern()
{
    return { { FAMILY_FIELD(m_fProbeE), kProbeE },
             { FAMILY_FIELD(m_fProbeE2), kProbeE2 },
             { FAMILY_FIELD(m_fStepTime[0]), kHold1 },
             { FAMILY_FIELD(m_fStepTime[1]), kHold2 },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_fSubstrateE), kSubstrateE },
             { FAMILY_FIELD(m_fE2), kSubstrateE2 },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 },
             { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
             { FAMILY_FIELD(m_fXDistance), kXDistance },
             { FAMILY_FIELD(m_fYDistance), kYDistance },
             { FAMILY_FIELD(m_fIncrDist), kIncrDist },
             { FAMILY_FIELD(m_iLongTravelDirection), kLongDirection },
             { FAMILY_FIELD(m_bReturnToOrigin), kReturnToOrigin },
             { FAMILY_FIELD(m_bCreateNewPattern), variants::kSlotCreateNewPattern, Conv::BackOnly } };
}

// ---- Normalising steps ----

/// The potentials and the six step potentials to the millivolt.
template <class R>
void PotentialsAndSteps(R& r)
{
    float* const potentials[] = { &r.m_fInitE,    &r.m_fHighE,    &r.m_fLowE,     &r.m_fFinalE,
                                  &r.m_fStepE[0], &r.m_fStepE[1], &r.m_fStepE[2], &r.m_fStepE[3],
                                  &r.m_fStepE[4], &r.m_fStepE[5] };
    rules::Potentials(potentials);
}

/// The increment, width and period of the pulse voltammetries to 1 ms.
template <class R>
void PulseGrid(R& r)
{
    r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
    r.m_fPulseWidth = Quantise(r.m_fPulseWidth, 0.001f, 0.1f);
    r.m_fPulsePeriod = Quantise(r.m_fPulsePeriod, 0.001f, 0.1f);
}

/// Differential and normal pulse of the 22 series: the width within half the period, the
/// sampling width a third of it and at least 0.5 ms short of it, the period long enough for both
/// and the decimal 2.5 ms.
template <class R>
void PulseTimingThird(R& r)
{
    if (r.m_fPulsePeriod < 2.0 * r.m_fPulseWidth)
        r.m_fPulseWidth = r.m_fPulsePeriod / 2;
    r.m_fSamplingWidth = r.m_fPulseWidth / 3;
    if (static_cast<double>(r.m_fPulseWidth) - 0.0005 < r.m_fSamplingWidth)
        r.m_fSamplingWidth = static_cast<float>(static_cast<double>(r.m_fPulseWidth) - 0.0005);
    const double least = static_cast<double>(r.m_fPulseWidth) + r.m_fSamplingWidth + rules::kPulseMargin;
    if (r.m_fPulsePeriod < least)
        r.m_fPulsePeriod = static_cast<float>(least);
}

/// The scanning-probe image and pattern grids: the increment (kept positive, for a record filled
/// without its dialog) doubled up to 512 points per axis, warnings 2 and 3 below two points.
template <class R>
void ProbeGridWarnings(R& r, const rules::Warn& warn)
{
    rules::KeepPositive(r.m_fIncrDist, 0.0001f, "Increment distance");
    rules::ProbeGrid(r.m_fIncrDist, r.m_fXDistance, r.m_fYDistance, 2, 3, warn);
}

/// The probe scan curve travels some distance: 0 becomes 1 um, then warning 4.
template <class R>
void TravelDistance(R& r, const rules::Warn& warn)
{
    if (r.m_fXDistance == 0) {
        r.m_fXDistance = 1;
        warn(4);
    }
}

} // namespace records::older
