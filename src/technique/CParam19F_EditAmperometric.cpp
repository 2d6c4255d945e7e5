// The record's exchange with the amperometric detection dialogs: amperometric i-t, differential,
// double differential and triple pulse amperometry, integrated pulsed amperometric detection and
// the sampling scheme.
#include "technique/CDdpa19C.h"
#include "technique/CDpa22C.h"
#include "technique/CIpad19C.h"
#include "technique/CIt20F.h"
#include "technique/CParam19F.h"
#include "technique/CSmpl.h"
#include "technique/CTpa2202B.h"
#include "technique/ParamEditors.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::kOneOf;
using techedit::Way;

// These groups decide at compile time which pairs a dialog exchanges. A type named in none of them
// can still compile: it passes the !kSmpl test and exchanges only the quiet time, sensitivity and
// scales. A new dialog therefore needs a place in a group as well as an instantiation at the end.
template <class D>
constexpr bool kIt = kOneOf<D, CIt19F, CIt20F>;
template <class D>
constexpr bool kDpa = kOneOf<D, CDpa19C, CDpa22C>;
template <class D>
constexpr bool kTpa = kOneOf<D, CTpa19C, CTpa2202B>;
template <class D>
constexpr bool kDdpa = kOneOf<D, CDdpa19C>;
template <class D>
constexpr bool kIpad = kOneOf<D, CIpad19C>;
template <class D>
constexpr bool kSmpl = kOneOf<D, CSmpl>;

/// The scales-during-run list: the record keeps the number of scales, the dialog its index.
void ExchangeScales(Way w, int& record, int& dialog)
{
    // Three scales in the record select index 2, and index 2 goes back as 3. Nothing is clamped: a
    // record of 0 gives index -1, which comes back as 0.
    if (w == Way::Forward)
        dialog = record - 1;
    else
        record = dialog + 1;
}

// The pairs of record and dialog members, each written once: a dialog exchanges the pairs of
// the groups it belongs to.
template <class D>
void AmperometricFields(Way w, CParam19F& p, D& d)
{
    // The sampling scheme exchanges no quiet time or scales, and has its sensitivity in its own
    // group below.
    if constexpr (!kSmpl<D>) {
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        ExchangeScales(w, p.m_iItScales, d.m_iScales);
    }
    if constexpr (kIt<D>) {
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_bAuxRecording, d.m_bAuxRecording);
    }
    // The block is discarded for CIt19F, so that dialog need not have these members; a plain if
    // would require them of both i-t dialogs.
    if constexpr (std::is_same_v<D, CIt20F>) {
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_bI2On, d.m_bI2On);
        // Slot 1 of the step potentials is free to carry E2 here because the i-t group exchanges
        // no steps. The pulse techniques fill that slot with a pulse and keep E2 in m_fSubstrateE2
        // instead.
        Exchange(w, p.m_afStepE[1], d.m_fE2Potential);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    }
    if constexpr (kDpa<D>) {
        // Cleaning, then the two pulses, in programme order.
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_afStepE[0], d.m_fCleanE);
        Exchange(w, p.m_afStepE[1], d.m_fPulseE1);
        Exchange(w, p.m_afStepE[2], d.m_fPulseE2);
        Exchange(w, p.m_afStepTime[0], d.m_fCleanTime);
        Exchange(w, p.m_afStepTime[1], d.m_fPulseT1);
        Exchange(w, p.m_afStepTime[2], d.m_fPulseT2);
        // The dialog's cycles are loaded from and stored to m_fSegments; AfterOk then brings
        // m_fCycles into line. A change made to m_fCycles alone would not show in the dialog.
        Exchange(w, p.m_fSegments, d.m_iCycles);
        Exchange(w, p.m_bOpenCircuit, d.m_bOpenCircuit);
    }
    if constexpr (std::is_same_v<D, CDpa22C>) {
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_bE2Scan, d.m_bE2Pulse);
        Exchange(w, p.m_fSubstrateE2, d.m_fE2Potential);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    }
    if constexpr (kTpa<D>) {
        Exchange(w, p.m_afStepE[0], d.m_fE1);
        Exchange(w, p.m_afStepE[1], d.m_fE2);
        Exchange(w, p.m_afStepE[2], d.m_fE3);
        Exchange(w, p.m_afStepTime[0], d.m_fDuration1);
        Exchange(w, p.m_afStepTime[1], d.m_fDuration2);
        Exchange(w, p.m_afStepTime[2], d.m_fDuration3);
        Exchange(w, p.m_fIncrE, d.m_fIncrE);
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fSegments, d.m_iCycles);
        Exchange(w, p.m_bOpenCircuit, d.m_bOpenCircuit);
    }
    if constexpr (std::is_same_v<D, CTpa2202B>) {
        Exchange(w, p.m_bExtTrigger, d.m_bExtTrigger);
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_bE2Scan, d.m_bE2Pulse);
        Exchange(w, p.m_fSubstrateE2, d.m_fE2Potential);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    }
    if constexpr (kDdpa<D>) {
        // The first sequence's cleaning and pulses, then the second's.
        Exchange(w, p.m_afStepE[0], d.m_fCleanE1);
        Exchange(w, p.m_afStepE[1], d.m_fPulseE1);
        Exchange(w, p.m_afStepE[2], d.m_fPulseE2);
        // Slots 3 to 5 repeat the order of slots 0 to 2, and a potential shares its index with its
        // time: m_fPulseE3 and m_fPulseT3 are both at 4.
        Exchange(w, p.m_afStepE[3], d.m_fCleanE2);
        Exchange(w, p.m_afStepE[4], d.m_fPulseE3);
        Exchange(w, p.m_afStepE[5], d.m_fPulseE4);
        Exchange(w, p.m_afStepTime[0], d.m_fCleanTime1);
        Exchange(w, p.m_afStepTime[1], d.m_fPulseT1);
        Exchange(w, p.m_afStepTime[2], d.m_fPulseT2);
        Exchange(w, p.m_afStepTime[3], d.m_fCleanTime2);
        Exchange(w, p.m_afStepTime[4], d.m_fPulseT3);
        Exchange(w, p.m_afStepTime[5], d.m_fPulseT4);
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fSegments, d.m_iCycles);
        Exchange(w, p.m_bOpenCircuit, d.m_bOpenCircuit1);
        Exchange(w, p.m_bOpenCircuit2, d.m_bOpenCircuit2);
    }
    if constexpr (kIpad<D>) {
        // Six steps, so both record arrays must have at least six entries; a step's potential and
        // time share an index.
        for (int i = 0; i < 6; ++i) {
            Exchange(w, p.m_afStepE[i], d.m_fStepE[i]);
            Exchange(w, p.m_afStepTime[i], d.m_fStepTime[i]);
        }
        // The cycles go straight to m_fCycles, which is why AfterOk leaves this group out: its
        // copy would overwrite the count just entered with whatever m_fSegments held.
        Exchange(w, p.m_fCycles, d.m_iCycles);
    }
    if constexpr (kSmpl<D>) {
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_bDummyCell, d.m_bDummyCell);
        Exchange(w, p.m_bSimulation, d.m_bSimulation);
        // The interval is kept in m_fSampleInterval2, the member i-t fills as a copy;
        // m_fSampleInterval is left alone.
        Exchange(w, p.m_fSampleInterval2, d.m_fSampleInterval);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_fPhase, d.m_fPhase);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_iSmplPoints, d.m_iPoints);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        for (int k = 0; k < 4; ++k)
            Exchange(w, p.m_aiSmplGain[k], d.m_iGain[k]);
        Exchange(w, p.m_iSmplChannel, d.m_iChannel);
    }
}

// After OK: i-t keeps its interval as both sample intervals; the pulse amperometries count
// their cycles as segments.
template <class D>
void AfterOk(CParam19F& p)
{
    // The exchange stores only m_fSampleInterval, so the copy has to follow it: an entered 0.1
    // ends up in both members.
    if constexpr (kIt<D>)
        p.m_fSampleInterval2 = p.m_fSampleInterval;
    // With 20 cycles entered, the exchange leaves m_fSegments at 20 and this brings m_fCycles to
    // 20. Run earlier, it would copy the previous count.
    if constexpr (kDpa<D> || kTpa<D> || kDdpa<D>)
        p.m_fCycles = p.m_fSegments;
}

} // namespace

namespace techedit {

// The first callable moves the fields in the direction it is given, the second settles the
// dependent members after OK. Both capture p by reference and so work on the caller's own record.
template <class D>
int EditAmperometric(CParam19F& p)
{
    return Run<D>([&](Way w, D& d) { AmperometricFields(w, p, d); }, [&] { AfterOk<D>(p); });
}

// The template's body is in this source file, so callers elsewhere can link only to the dialogs
// instantiated in this list.
template int EditAmperometric<CIt19F>(CParam19F&);
template int EditAmperometric<CIt20F>(CParam19F&);
template int EditAmperometric<CDpa19C>(CParam19F&);
template int EditAmperometric<CDpa22C>(CParam19F&);
template int EditAmperometric<CTpa19C>(CParam19F&);
template int EditAmperometric<CTpa2202B>(CParam19F&);
template int EditAmperometric<CDdpa19C>(CParam19F&);
template int EditAmperometric<CIpad19C>(CParam19F&);
template int EditAmperometric<CSmpl>(CParam19F&);

} // namespace techedit
