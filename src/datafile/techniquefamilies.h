// The technique families that the document, the run engine, the graph, the view, the listing and
// the data files decide by. A family that two parts of the system draw differently is two
// predicates: each says what it decides.
#pragma once

#include "datafile/techniqueids.h"

#include <cstddef>

namespace tech {

/// True when t is one of list: for the lists that one step of a run or one rule names, written
/// in place (`IsOneOf(t, { CA, CC, STEP })`) or as a named array.
template <std::size_t N>
constexpr bool IsOneOf(int t, const int (&list)[N])
{
    for (const int member : list) {
        if (member == t)
            return true;
    }
    return false;
}

/// The runs that keep electrode 2 on, or pulsed with electrode 1, when it is set so: differential
/// and triple pulse amperometry. Every other run switches electrode 2 off.
constexpr bool KeepsElectrode2(int t)
{
    return t == DPA || t == TPA;
}

/// The runs that read "E On": those that keep electrode 2, and surface patterned conditioning,
/// whose every pixel then returns a substrate reading beside the probe's.
constexpr bool ReadsElectrode2On(int t)
{
    return KeepsElectrode2(t) || t == SPC;
}

/// The runs that record the substrate current as a second channel when i2 is on: the
/// scanning-probe images, scan curves and approach curves. No other run records a second current.
constexpr bool RecordsSecondCurrent(int t)
{
    return t == SECM || t == PSC || t == PAC;
}

/// Cyclic and linear sweep voltammetry: the simulated and fitted voltammograms, the time
/// display of the potential axis, the sweep-rate limits.
constexpr bool IsCvOrLsv(int t)
{
    return t == CV || t == LSV;
}

/// The potential sweeps: CV, LSV and the Tafel plot (the selector's "Potential Sweep").
constexpr bool IsSweep(int t)
{
    return t == CV || t == LSV || t == TAFEL;
}

/// Chronoamperometry and chronocoulometry: the potential steps whose data come as two segments.
constexpr bool IsChronoamperometric(int t)
{
    return t == CA || t == CC;
}

/// The runs that take their sample interval as entered (the setup's second interval) and work
/// out the interval they run at themselves: the sweeps, the potential steps, the sweep-step
/// functions, the multi-potential steps and the current ramp.
constexpr bool TakesEnteredInterval(int t)
{
    return t == CV || t == LSV || t == CA || t == CC || t == SSF || t == STEP || t == CPCR;
}

/// The A.C. impedance techniques: impedance against frequency, time and potential. They store
/// their own x values (frequencies, times, potentials) and the real and imaginary parts.
constexpr bool IsImpedance(int t)
{
    return t == IMP || t == IMPT || t == IMPE;
}

/// The techniques whose listed data lines hold the same values whatever electrode 1 was: their
/// values are no electrode's, or the listing writes them whether it was on or off. The listing's
/// titles and the text reader's reading of a run with electrode 1 off both leave them as they are.
constexpr bool ListsWhateverElectrode1(int t)
{
    return t == TAFEL || t == ACV || t == SHACV || t == BE || IsImpedance(t) || t == DPA || t == QCM || t == SSTEP
        || t == ECN || t == LVDT || t == ZCCC || t == PITT;
}

/// The potentiometric and galvanostatic techniques: the potential of the cell is the quantity
/// measured against time.
constexpr bool IsChronopotentiometric(int t)
{
    return t == CP || t == PSA || t == CPCR || t == ISTEP || t == GCD || t == GITT;
}

/// The runs that hold the cell at a current (zero at open circuit) and measure its potential:
/// no potential to check before the run, and the cell goes off after it.
constexpr bool HoldsCurrent(int t)
{
    return t == CP || t == PSA || t == CPCR || t == OCPT || t == ISTEP;
}

/// The amperometric detection techniques whose peaks lie along time (retention times): their
/// peak definition and manual peaks take a polarity and half widths. Triple pulse amperometry
/// is one only without a potential increment; its callers decide.
constexpr bool IsTimeBasedDetection(int t)
{
    return t == IT || t == DPA || t == TPA || t == DDPA || t == IPAD;
}

/// The square-wave generator and surface patterned conditioning: their runs drive the electrodes
/// and store no data point.
constexpr bool StoresNoData(int t)
{
    return t == SWG || t == SPC;
}

/// The probe curves of the scanning electrochemical microscope: approach and scan curves.
constexpr bool IsProbeCurve(int t)
{
    return t == PAC || t == PSC;
}

/// The probe's images: imaging and surface patterned conditioning.
constexpr bool IsProbeImage(int t)
{
    return t == SECM || t == SPC;
}

/// The scanning-probe techniques: the probe's images and curves.
constexpr bool IsScanningProbe(int t)
{
    return IsProbeImage(t) || IsProbeCurve(t);
}

/// The techniques whose x axis is a potential in every run. Triple pulse amperometry (with a
/// potential increment) and sweep-step functions (by the kind of x axis) have one in some runs;
/// their callers decide.
constexpr bool HasPotentialXAxis(int t)
{
    switch (t) {
    case CV:
    case LSV:
    case SCV:
    case TAFEL:
    case DPV:
    case NPV:
    case SWV:
    case ACV:
    case SHACV:
    case HMV:
    case DNPV:
    case IMPE:
    case SISECM:
    case FTACV:
        return true;
    default:
        return false;
    }
}

/// The potential-swept techniques whose axis numbers never take an engineering factor: the
/// potential-axis ones without FT A.C. voltammetry (whose x may be a time), with sweep-step
/// functions whatever their axis.
constexpr bool IsPotentialSwept(int t)
{
    return (HasPotentialXAxis(t) && t != FTACV) || t == SSF;
}

} // namespace tech
