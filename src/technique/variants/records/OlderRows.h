// What the records of the B series and the older series share (CParam19B, CParam20B, CParam20,
// CParam20A, CParam21, CParam22, CParam22B): the family's names for the shared bindings, the
// members of the base series' dialogs they open by control id, and the normalising steps in which
// they agree. Included by the records' sources only.
#pragma once

#include "technique/variants/records/FamilyRows.h"

#include <cmath>

// The shared bindings on these records' names; the records without an automatic sensitivity
// name their first sensitivity for it, which no binding of theirs uses.
#define EC_OLDER_NAMES(R, AUTOSENS)                                                 \
    template <>                                                                     \
    struct Names<R>                                                                 \
    {                                                                               \
        static FieldRef Sens() { return REC_FIELD(R, m_iSensitivity); }             \
        static FieldRef AutoSens() { return REC_FIELD(R, AUTOSENS); }               \
        static FieldRef Cycles() { return REC_FIELD(R, m_fCycles); }                \
        static FieldRef ManualSens() { return REC_FIELD(R, m_iManualSensitivity); } \
    };

namespace records::older {

using namespace family;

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
    r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1);
    r.m_fPulseWidth = Quantise(r.m_fPulseWidth, 0.001f, 0.1);
    r.m_fPulsePeriod = Quantise(r.m_fPulsePeriod, 0.001f, 0.1);
}

/// Differential and normal pulse of the 22 series: the width within half the period, the
/// sampling width a third of it and at least 0.5 ms short of it, the period long enough for both
/// and 2.5 ms.
template <class R>
void PulseTimingThird(R& r)
{
    if (r.m_fPulsePeriod < 2.0 * r.m_fPulseWidth)
        r.m_fPulseWidth = r.m_fPulsePeriod / 2;
    r.m_fSamplingWidth = r.m_fPulseWidth / 3;
    if (static_cast<double>(r.m_fPulseWidth) - 0.0005f < r.m_fSamplingWidth)
        r.m_fSamplingWidth = static_cast<float>(static_cast<double>(r.m_fPulseWidth) - 0.0005f);
    const double least = static_cast<double>(r.m_fPulseWidth) + r.m_fSamplingWidth + 0.0025f;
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
