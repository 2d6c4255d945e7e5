// The record's exchange with the galvanostatic, potentiometric and other single-dialog
// techniques' dialogs.
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"
#include "technique/galvanostaticdialogs.h"

#include <cmath>
#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::Way;

// Only the matching branch is compiled for a dialog, so each branch may name members the other
// dialogs lack. Apart from the auxiliary choice, a pair is written once and serves both loading
// and storing.
template <class D>
void Fields(Way w, CParam19F& p, D& d)
{
    if constexpr (std::is_same_v<D, CCp22C>) {
        Exchange(w, p.m_fCurrent, d.m_fCathodicCurrent);
        Exchange(w, p.m_fCurrent2, d.m_fAnodicCurrent);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        // The step-time slots do not follow the dialog's order: 0 and 1 hold the cathodic and
        // anodic times, 2 and 3 the holds at the high and low limits.
        Exchange(w, p.m_afStepTime[2], d.m_fHighHoldTime);
        Exchange(w, p.m_fLowE, d.m_fLowE);
        Exchange(w, p.m_afStepTime[3], d.m_fLowHoldTime);
        Exchange(w, p.m_afStepTime[0], d.m_fCathodicTime);
        Exchange(w, p.m_afStepTime[1], d.m_fAnodicTime);
        Exchange(w, p.m_fInitPolarity, d.m_iPolarity);
        Exchange(w, p.m_fSegments, d.m_iSegments);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_iSwitchPriority, d.m_iPriority);
        // The auxiliary choice: "No", "Ext Voltage" (the recording) or "Current Control".
        if (w == Way::Forward) {
            // The order of the tests matters: a record with both flags set shows choice 2, since
            // the second test overrides the first. With neither set the choice stays 0.
            d.m_iAuxChoice = 0;
            if (p.m_bAuxRecording)
                d.m_iAuxChoice = 1;
            if (p.m_bAuxCurrentControl)
                d.m_iAuxChoice = 2;
        } else {
            // One choice rewrites both flags, so at most one is left on: 1 gives recording only, 2
            // gives current control only, and any other value clears both. A record that came in
            // with both keeps only current control if choice 2 is accepted.
            p.m_bAuxRecording = d.m_iAuxChoice == 1 ? 1 : 0;
            p.m_bAuxCurrentControl = d.m_iAuxChoice == 2 ? 1 : 0;
        }
    } else if constexpr (std::is_same_v<D, CCpcr22C>) {
        // The two members that hold the cathodic and anodic currents for CCp22C hold the initial
        // and final currents here, so their meaning depends on the technique.
        Exchange(w, p.m_fCurrent, d.m_fInitialCurrent);
        Exchange(w, p.m_fCurrent2, d.m_fFinalCurrent);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
        Exchange(w, p.m_fScanRate, d.m_fScanRate);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    } else if constexpr (std::is_same_v<D, CCpcs22C>) {
        // Steps 1 to 6 in the first arrays, 7 to 12 in the second.
        for (int k = 0; k < 6; ++k) {
            // For k = 2 the first arrays take step 3, m_fStep[2], and the second arrays take step
            // 9, m_fStep[8]. The times split the same way, so a step's value and time stay at one
            // index.
            Exchange(w, p.m_afStepE[k], d.m_fStep[k]);
            Exchange(w, p.m_afStepE2[k], d.m_fStep[6 + k]);
            Exchange(w, p.m_afStepTime[k], d.m_fStepTime[k]);
            Exchange(w, p.m_afStepTime2[k], d.m_fStepTime[6 + k]);
        }
        // The count is stored directly in m_fCycles, so this dialog must stay out of the copy from
        // m_fSegments after OK, which would overwrite it.
        Exchange(w, p.m_fCycles, d.m_iCycles);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
    } else if constexpr (std::is_same_v<D, CPsa19B>) {
        Exchange(w, p.m_fDepE, d.m_fDepositionE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fDepTime, d.m_fDepositionTime);
        // EditGalvanostatic has already taken the magnitude when this pair is loaded, so a record
        // of -2 appears as 2.
        Exchange(w, p.m_fCurrent, d.m_fCurrent);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    } else if constexpr (std::is_same_v<D, COcpt19D>) {
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
    } else if constexpr (std::is_same_v<D, CBe19C>) {
        // The electrolysis potential lives in the record's initial potential, and m_fHoldTime
        // below holds the time that goes with m_fPreE.
        Exchange(w, p.m_fInitE, d.m_fElectrolysisE);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fEndRatio, d.m_fEndRatio);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fPreE, d.m_fPreE);
        Exchange(w, p.m_fHoldTime, d.m_fPreTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        Exchange(w, p.m_bAutoSens, d.m_bAutoSens);
    } else if constexpr (std::is_same_v<D, CEcn19C>) {
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        // The gain borrows the second sensitivity index, which in other techniques' dialogs is a
        // real second sensitivity.
        Exchange(w, p.m_iSensIndex2, d.m_iGain);
        Exchange(w, p.m_iEcnQuantity, d.m_iMode);
    } else if constexpr (std::is_same_v<D, CLvdt>) {
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        // This dialog's sample interval is kept in m_fPeriod, not in m_fSampleInterval as for its
        // neighbours.
        Exchange(w, p.m_fPeriod, d.m_fSampleInterval);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    } else if constexpr (std::is_same_v<D, CGitt>) {
        // As for chronopotentiometry: the first current is the cathodic one, which the run
        // applies as the cathodic current and the second, negated, as the anodic one.
        Exchange(w, p.m_fCurrent, d.m_fCathodicCurrent);
        Exchange(w, p.m_fCurrent2, d.m_fAnodicCurrent);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
        Exchange(w, p.m_afStepTime[0], d.m_fAnodicPulseTime);
        Exchange(w, p.m_afStepTime[1], d.m_fCathodicPulseTime);
        Exchange(w, p.m_afStepTime[2], d.m_fAnodicRestTime);
        Exchange(w, p.m_afStepTime[3], d.m_fCathodicRestTime);
        Exchange(w, p.m_fInitPolarity, d.m_iPolarity);
        Exchange(w, p.m_fSegments, d.m_iSegments);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    } else {
        // A dialog type without a branch of its own stops the build here instead of being
        // exchanged as CPitt.
        static_assert(std::is_same_v<D, CPitt>);
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
        Exchange(w, p.m_fIncrE, d.m_fIncrement);
        // Only two step-time slots are used, and slot 1 is the rest time; for CGitt the rests are
        // in slots 2 and 3.
        Exchange(w, p.m_afStepTime[0], d.m_fPulseTime);
        Exchange(w, p.m_afStepTime[1], d.m_fRestTime);
        Exchange(w, p.m_fInitPolarity, d.m_iPolarity);
        Exchange(w, p.m_fSegments, d.m_iSegments);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
    }
}

} // namespace

namespace techedit {

// For CPsa19B the sign is dropped before Run, so that the dialog is loaded with the positive
// value. This changes the record itself, whatever the user then does in the dialog.
template <class D>
int EditGalvanostatic(CParam19F& p)
{
    // The stripping current is a magnitude: a negative one is shown (and kept) positive.
    if constexpr (std::is_same_v<D, CPsa19B>)
        p.m_fCurrent = std::fabs(p.m_fCurrent);
    // The copy runs after the fields are back in the record, so 4 entered segments leave both
    // m_fSegments and m_fCycles at 4. For the other dialogs the second callable is empty, and
    // m_fCycles is either exchanged directly or left as it was.
    return Run<D>([&](Way w, D& d) { Fields(w, p, d); },
                  [&] {
                      // The segments are also the cycles.
                      if constexpr (kOneOf<D, CCp22C, CGitt, CPitt>)
                          p.m_fCycles = p.m_fSegments;
                  });
}

// A new dialog needs both a branch in Fields and a line in this list; without the line, callers in
// other sources would fail to link.
template int EditGalvanostatic<CCp22C>(CParam19F&);
template int EditGalvanostatic<CCpcr22C>(CParam19F&);
template int EditGalvanostatic<CCpcs22C>(CParam19F&);
template int EditGalvanostatic<CPsa19B>(CParam19F&);
template int EditGalvanostatic<COcpt19D>(CParam19F&);
template int EditGalvanostatic<CBe19C>(CParam19F&);
template int EditGalvanostatic<CEcn19C>(CParam19F&);
template int EditGalvanostatic<CLvdt>(CParam19F&);
template int EditGalvanostatic<CGitt>(CParam19F&);
template int EditGalvanostatic<CPitt>(CParam19F&);

} // namespace techedit
