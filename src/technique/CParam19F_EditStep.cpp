// The record's exchange with the potential-step dialogs: chronoamperometry on one or two
// electrodes, chronocoulometry, the sweep-step functions and the multi-potential steps.
#include "technique/CCa20F.h"
#include "technique/CCc19C.h"
#include "technique/CParam19F.h"
#include "technique/CSsf.h"
#include "technique/CStep19E.h"
#include "technique/ParamEditors.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::kOneOf;
using techedit::Way;

template <class D>
constexpr bool kChronoamperometry = kOneOf<D, CCa19F, CCa20F>;
template <class D>
constexpr bool kSequence = kOneOf<D, CSsf, CStep19E>;

// The steps' potentials, times, count and sensitivity of chronoamperometry and chronocoulometry.
template <class D>
void StepFields(Way w, CParam19F& p, D& d)
{
    Exchange(w, p.m_fInitE, d.m_fInitE);
    if constexpr (kChronoamperometry<D>) {
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
    } else {
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
    }
    Exchange(w, p.m_fSegments, d.m_iSteps);
    Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    Exchange(w, p.m_fPulseWidth, d.m_fPulseWidth);
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    if constexpr (kChronoamperometry<D>) {
        Exchange(w, p.m_fInitPolarity, d.m_iPolarity);
        Exchange(w, p.m_bAuxRecording, d.m_bAuxRecording);
    }
    // Electrode 2 held at its own potential or stepping with electrode 1.
    if constexpr (std::is_same_v<D, CCa20F>) {
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_bE2Scan, d.m_bE2Step);
        Exchange(w, p.m_afStepE[1], d.m_fE2Potential);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    }
}

// The sweep-step functions: the six sweeps' potentials and rates, the six steps, the start and
// the two intervals (the steps' in the run-time member).
void SequenceFields(Way w, CParam19F& p, CSsf& d)
{
    for (int k = 0; k < 6; ++k) {
        Exchange(w, p.m_afStepE2[k], d.m_fSweepInitE[k]);
        Exchange(w, p.m_afStepTime2[k], d.m_fSweepFinalE[k]);
        Exchange(w, p.m_afSweepRate[k], d.m_fSweepRate[k]);
        Exchange(w, p.m_afStepE[k], d.m_fStepE[k]);
        Exchange(w, p.m_afStepTime[k], d.m_fStepTime[k]);
    }
    Exchange(w, p.m_fInitE, d.m_fInitE);
    Exchange(w, p.m_fSampleInterval, d.m_fSweepInterval);
    Exchange(w, p.m_fRunTime, d.m_fStepInterval);
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    Exchange(w, p.m_bAuxRecording, d.m_bAuxRecording);
}

// The multi-potential steps: steps 1 to 6 in the first step arrays, 7 to 12 in the second.
void SequenceFields(Way w, CParam19F& p, CStep19E& d)
{
    for (int k = 0; k < 6; ++k) {
        Exchange(w, p.m_afStepE[k], d.m_fStepE[k]);
        Exchange(w, p.m_afStepE2[k], d.m_fStepE[k + 6]);
        Exchange(w, p.m_afStepTime[k], d.m_fStepTime[k]);
        Exchange(w, p.m_afStepTime2[k], d.m_fStepTime[k + 6]);
    }
    Exchange(w, p.m_fInitE, d.m_fInitE);
    Exchange(w, p.m_fCycles, d.m_iCycles);
    Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    Exchange(w, p.m_bAuxRecording, d.m_bAuxRecording);
}

} // namespace

namespace techedit {

template <class D>
int EditStep(CParam19F& p)
{
    if constexpr (kSequence<D>) {
        return Run<D>([&](Way w, D& d) { SequenceFields(w, p, d); }, [] {});
    } else {
        // The steps are also the cycles.
        return Run<D>([&](Way w, D& d) { StepFields(w, p, d); }, [&] { p.m_fCycles = p.m_fSegments; });
    }
}

template int EditStep<CCa19F>(CParam19F&);
template int EditStep<CCa20F>(CParam19F&);
template int EditStep<CCc19C>(CParam19F&);
template int EditStep<CSsf>(CParam19F&);
template int EditStep<CStep19E>(CParam19F&);

} // namespace techedit
