// The normaliser the single-electrode series records share, stage by stage, with what differs
// between them as options. Included by the records' sources only.
#pragma once

#include "doc/Globals.h"
#include "technique/variants/records/SeriesRecord.h"
#include "technique/variants/records/rules.h"

#include <cmath>
#include <iterator>

namespace records {

/// Which of the A.C. voltammetries have their frequency moved onto 1, 2, 5 of a decade.
enum class AcRule {
    BothRaised,   ///< ACV and SHACV, a frequency below 1 Hz first raised to 1 Hz
    Both,         ///< ACV and SHACV
    HarmonicOnly, ///< SHACV; ACV's frequency and sample period as entered
    Neither,      ///< both as entered
};

/// The window and impedance rules of a record generation.
enum class RuleSet {
    Base,
    /// CV keeps its final potential in the window (the last segment dropped when it cannot reach
    /// it), CA opens equal limits to the initial potential, CP clears the hold times when it
    /// records the auxiliary signal, OCPT limits its interval as i-t does, and impedance orders
    /// its frequencies and takes whole-second intervals.
    Revised,
    /// CV keeps its final potential in the window as in Revised, its initial direction set by
    /// the order the limits came in, and CA opens equal limits to the initial potential; the
    /// highest impedance frequency goes up to its decade as far as 1 MHz, impedance - time takes
    /// whole seconds with no least interval above 10 Hz, and the impedance amplitude has the
    /// record's cap; CP only orders its limits. Everything else as Base.
    WideRange,
};

struct SeriesRules
{
    /// CV and LSV: below 1 mV the sample interval climbs the 1-2-5 ladder (else the 1 mV grid).
    bool sweepLadder = false;
    AcRule ac = AcRule::HarmonicOnly;
    /// The stepped functions with sampling widths: short times dropped, widths within their steps, cycles within
    /// the data length.
    bool stepWidths = false;
    /// Multi-potential steps: the interval doubled for the point budget, with this notice.
    const char* stepBudgetNotice = nullptr;
    RuleSet set = RuleSet::Base;
    /// CV and LSV: the sweep interval's checks with these notices of the record (sweepLadder
    /// then only for records without them).
    const rules::SweepCodes* sweepNotices = nullptr;
    void (*warn)(int code) = nullptr;
};

/// The cycles per impedance-time point below 10 Hz, whichever name the record gives them.
template <class R>
float& ImpedanceTimeCycles(R& r)
{
    if constexpr (requires { r.m_fCyclesPerRange; })
        // Ten or eleven ranges from the top: the 1 - 10 Hz range is the fifth or the sixth.
        return r.m_fCyclesPerRange[std::size(r.m_fCyclesPerRange) == 10       ? 4
                                       : std::size(r.m_fCyclesPerRange) == 11 ? 5
                                                                              : 0];
    else
        return r.m_fCyclesBelow10Hz;
}

/// The auxiliary signal recording switch, 0 for the records without one.
template <class R>
int AuxRecording(const R& r)
{
    if constexpr (requires { r.m_iAuxiliarySignalRecording; })
        return r.m_iAuxiliarySignalRecording;
    else
        return 0;
}

/// The microbalance switch, 0 for the records without one.
template <class R>
int QcmOn(const R& r)
{
    if constexpr (requires { r.m_iQcmOn; })
        return r.m_iQcmOn;
    else
        return 0;
}

/// The increment, pulse and step grids that the series and the families apply alike. 1 when the
/// technique is one of those it snaps.
template <class R>
bool PulseAndStepGrids(R& r, int t)
{
    using namespace rules;
    switch (t) {
    case kTechSCV:
        StaircaseIncrement(r.m_fIncrE, r.m_fPulsePeriod);
        return true;
    case kTechCA:
    case kTechCC:
        PulseWidthLadder(r.m_fPulseWidth);
        return true;
    case kTechDPV:
    case kTechNPV:
    case kTechSWV:
    case kTechDNPV:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        r.m_fPulseWidth = Quantise(r.m_fPulseWidth, 0.001f, 0.1f);
        r.m_f2ndPulseWidth = Quantise(r.m_f2ndPulseWidth, 0.001f, 0.1f);
        r.m_fPulsePeriod = Quantise(r.m_fPulsePeriod, 0.001f, 0.1f);
        return true;
    case kTechACV:
    case kTechSHACV:
    case kTechHMV:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        if (t == kTechHMV && r.m_fRotationRate < r.m_fAmplitude)
            r.m_fAmplitude = r.m_fRotationRate;
        return true;
    default:
        return false;
    }
}

template <class R>
void ValidateSeries(R& r, const SeriesRules& rules)
{
    using namespace rules;
    const int t = r.m_iTechnique;
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitialScanPolarity };
    const bool revised = rules.set == RuleSet::Revised;
    const bool wide = rules.set == RuleSet::WideRange;

    // Stage 1: potentials to the millivolt, the quiet time to 0.1 s.
    float* const potentials[] = { &r.m_fInitE, &r.m_fHighE, &r.m_fLowE, &r.m_fFinalE };
    Potentials(potentials);
    QuietTime(r.m_fQuietTime);

    // Stage 2: the potential window and the polarity.
    switch (t) {
    case kTechCV:
    case kTechCA:
        if constexpr (requires { r.m_iEnableFinalE; }) {
            if (revised || wide) {
                if (t == kTechCV)
                    CyclicWindow(w, r.m_fSweepSegments, r.m_fNoOfCycles, r.m_iEnableFinalE, wide);
                else
                    StepWindow(w);
                break;
            }
        }
        LimitsAroundInitial(w);
        break;
    case kTechCP:
        SwapLimits(w);
        if (revised) {
            if (AuxRecording(r) != 0)
                r.m_fStepTime[2] = r.m_fStepTime[3] = 0;
            break;
        }
        if (wide)
            break;
        // At least two points in each of the two times.
        if (r.m_fStepTime[0] / static_cast<double>(r.m_fSampleInterval) < 2)
            r.m_fSampleInterval = r.m_fStepTime[0] / 2;
        if (r.m_fStepTime[1] / static_cast<double>(r.m_fSampleInterval) < 2)
            r.m_fSampleInterval = r.m_fStepTime[1] / 2;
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

    // Stage 3: grids and limits.
    if (!PulseAndStepGrids(r, t)) {
        switch (t) {
        case kTechCV:
        case kTechLSV:
            if (rules.sweepNotices)
                SweepInterval(r.m_fSampleInterval,
                              r.m_fScanRate,
                              r.m_fHighE,
                              r.m_fLowE,
                              r.m_iAutoSens != 0 || AuxRecording(r) != 0 || QcmOn(r) != 0,
                              false,
                              *rules.sweepNotices,
                              rules.warn);
            else if (rules.sweepLadder)
                SweepIntervalSteps(r.m_fSampleInterval);
            else
                r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.001f, 0.49f);
            break;
        case kTechOCPT:
            if (revised)
                RunTimeInterval(r.m_fRunTime, r.m_fSampleInterval);
            break;
        case kTechIT:
            RunTimeInterval(r.m_fRunTime, r.m_fSampleInterval);
            break;
        case kTechBE:
            r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.01f, 0.49f);
            r.m_fPreelectrolysisTime =
                static_cast<float>(std::trunc(static_cast<double>(r.m_fPreelectrolysisTime) + 0.49f));
            break;
        case kTechIMP:
            if (revised)
                FrequencyOrder(r.m_fHighFrequency, r.m_fLowFrequency);
            else
                FrequencyDecades(r.m_fHighFrequency, r.m_fLowFrequency, wide);
            break;
        case kTechIMPT:
            if (revised) {
                ImpedanceTimeSeconds(r.m_fSampleInterval, r.m_fFrequency, ImpedanceTimeCycles(r));
                break;
            }
            ImpedanceTimeWhole(r.m_fSampleInterval, r.m_fRunTime, r.m_fFrequency, ImpedanceTimeCycles(r), wide ? 0.f : 5.f);
            break;
        case kTechTPA:
            r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
            if (r.m_fIncrE != 0)
                r.m_fInitialScanPolarity = r.m_fFinalE < r.m_fStepE[2] ? 0.f : 1.f;
            break;
        case kTechSSTEP:
            if (rules.stepWidths)
                StepsWithWidths(r.m_fStepTime, r.m_fSweepScanRate, r.m_fNoOfCycles, g_nSystemDataLength);
            break;
        default:
            break;
        }
    }

    // Stage 4: timing relations and the A.C. frequency.
    StepAndPulseTiming(t, r);
    switch (t) {
    case kTechDNPV:
        DoublePulseTiming(r.m_fPulsePeriod, r.m_fPulseWidth, r.m_f2ndPulseWidth, r.m_fSamplingWidth);
        break;
    case kTechACV:
    case kTechSHACV:
        if (rules.ac == AcRule::Neither || (t == kTechACV && rules.ac == AcRule::HarmonicOnly))
            break;
        if (rules.ac == AcRule::BothRaised && r.m_fFrequency < 1)
            r.m_fFrequency = 1;
        AcFrequency125(r.m_fFrequency, r.m_fPulsePeriod);
        break;
    case kTechIMP:
        if constexpr (requires { r.m_iImpAmplitudeCap; }) {
            if (r.m_iImpAmplitudeCap != 0 && r.m_fAmplitude > 2.25)
                r.m_fAmplitude = 2.25f;
        }
        break;
    default:
        break;
    }

    // Stage 5: the point budget of multi-potential steps.
    if (t == kTechSTEP && rules.stepBudgetNotice) {
        // The twelve step times, step by step.
        float times[12];
        for (int k = 0; k < 6; ++k) {
            times[2 * k] = r.m_fStepTime[k];
            times[2 * k + 1] = r.m_fSweepFinalE[k];
        }
        const char* notice = rules.stepBudgetNotice;
        StepDataLength(
            r.m_fSampleInterval, times, r.m_fNoOfCycles, g_nSystemDataLength, g_iBaud == 1, 0, [notice](int) {
                NoticeBox(notice);
            });
    }
}

} // namespace records
