// The record's exchange with the scanning-probe dialogs.
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"
#include "technique/probedialogs.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::kOneOf;
using techedit::Way;

/// The model 2200 family's mode group has no "Constant Current": the record's 3 (impedance)
/// shows as its third button and comes back as 3. The record itself is not changed before the
/// dialog opens, so Cancel keeps what it held.
void ExchangeMode2200(Way w, int& record, int& button)
{
    // Buttons 0 and 1 equal the record's values. Records of 2 and 3 both show as button 2, and
    // button 2 is stored as 3, so a record of 2 becomes 3 once the dialog is accepted.
    if (w == Way::Forward)
        button = record == 3 ? 2 : record;
    else
        record = button == 2 ? 3 : button;
}

// The pairs shared by the CSecm, CPac and CPxc dialogs, reached through their common ProbeFields
// part. A member added to ProbeFields is not exchanged until it has a line here, and that line
// then applies to all six dialogs.
void ProbeSides(Way w, CParam19F& p, ProbeFields& d)
{
    Exchange(w, p.m_fProbeE, d.m_fProbeE);
    Exchange(w, p.m_fSubstrateE, d.m_fSubstrateE);
    Exchange(w, p.m_bE2On, d.m_bE2On);
    Exchange(w, p.m_bI2On, d.m_bI2On);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_bProbePulse, d.m_bPulseOn);
    Exchange(w, p.m_fProbePulseE, d.m_fPulseE);
    Exchange(w, p.m_fProbePulseTime, d.m_fPulseTime);
    Exchange(w, p.m_fProbePulseE2, d.m_fPulseE2);
    Exchange(w, p.m_fProbePulseTime2, d.m_fPulseTime2);
    Exchange(w, p.m_fProbeDelay, d.m_fDelay);
}

// The 22C and 57C dialogs of a technique share a branch, and an inner compile-time test separates
// what only one of them has. The inner tests must stay if constexpr, or both types would need the
// members of each.
template <class D>
void Fields(Way w, CParam19F& p, D& d)
{
    if constexpr (kOneOf<D, CSecm22C, CSecm57C>) {
        ProbeSides(w, p, d);
        Exchange(w, p.m_fXDist, d.m_fXDist);
        Exchange(w, p.m_fYDist, d.m_fYDist);
        Exchange(w, p.m_fIncrDist, d.m_fIncrDist);
        Exchange(w, p.m_fIncrTime, d.m_fIncrTime);
        Exchange(w, p.m_iLongAxis, d.m_iLongAxis);
        Exchange(w, p.m_bReturnToOrigin, d.m_bReturnToOrigin);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        // The record's bias-current member is exchanged with the dialog's m_bBiasDc; the impedance
        // dialogs use the same member for their m_iBias.
        Exchange(w, p.m_iBiasCurrent, d.m_bBiasDc);
        Exchange(w, p.m_bAutoSens, d.m_bAutoSens);
        if constexpr (std::is_same_v<D, CSecm22C>) {
            // A plain exchange would hand the stored 3 to a group whose third button is number 2.
            ExchangeMode2200(w, p.m_iProbeMode, d.m_iMode);
        } else {
            // This family's group takes the record's mode number unchanged, so no mapping is
            // needed.
            Exchange(w, p.m_iProbeMode, d.m_iMode);
            Exchange(w, p.m_fCurrent, d.m_fCurrent);
            Exchange(w, p.m_fTolerance, d.m_fTolerance);
            Exchange(w, p.m_fMaxIncr, d.m_fMaxZIncr);
            Exchange(w, p.m_iPositioner, d.m_iMotor);
            Exchange(w, p.m_iRevScanSpeed, d.m_iRevSpeed);
            Exchange(w, p.m_fXTilt, d.m_fXTilt);
            Exchange(w, p.m_fYTilt, d.m_fYTilt);
        }
    } else if constexpr (kOneOf<D, CPac22C, CPac57C>) {
        ProbeSides(w, p, d);
        Exchange(w, p.m_fEndRatio, d.m_fRatio);
        Exchange(w, p.m_fMaxIncr, d.m_fMaxIncr);
        Exchange(w, p.m_fWithdraw, d.m_fWithdraw);
        // CPac keeps its absolute current in m_fCurrentLow, the member that CPxc uses for its
        // lower current limit.
        Exchange(w, p.m_fCurrentLow, d.m_fAbsCurrent);
        Exchange(w, p.m_iStopMode, d.m_iStopMode);
        Exchange(w, p.m_fIncrTime, d.m_fIncrTime);
        Exchange(w, p.m_iApproachSpeed, d.m_iSpeed);
        if constexpr (std::is_same_v<D, CPac57C>)
            Exchange(w, p.m_iPositioner, d.m_iMotor);
    } else if constexpr (kOneOf<D, CPxc22C, CPxc57C>) {
        ProbeSides(w, p, d);
        // The travel is kept in m_fXDist whichever axis is chosen; the axis itself is the separate
        // m_iScanAxis.
        Exchange(w, p.m_fXDist, d.m_fTravel);
        Exchange(w, p.m_fIncrDist, d.m_fIncrDist);
        Exchange(w, p.m_fIncrTime, d.m_fIncrTime);
        Exchange(w, p.m_fCurrentLow, d.m_fCurrentBelow);
        Exchange(w, p.m_fCurrentHigh, d.m_fCurrentAbove);
        Exchange(w, p.m_iScanAxis, d.m_iScanAxis);
        Exchange(w, p.m_iStopMode, d.m_iStopMode);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_iBiasCurrent, d.m_bBiasDc);
        Exchange(w, p.m_bAutoSens, d.m_bAutoSens);
        if constexpr (std::is_same_v<D, CPxc22C>) {
            ExchangeMode2200(w, p.m_iProbeMode, d.m_iMode);
            Exchange(w, p.m_fFrequency, d.m_fFrequency);
        } else {
            Exchange(w, p.m_iProbeMode, d.m_iMode);
            // The family's impedance mode starts at 1 kHz: a lower frequency is raised in the
            // record itself before the dialog opens.
            if (w == Way::Forward && p.m_fFrequency < 1000)
                p.m_fFrequency = 1000;
            // This pair has to come after the raise, or the dialog would open with the old value:
            // a stored 250 is shown as 1000, and stays 1000 in the record even on Cancel. The
            // raise does not look at the probe mode, and a lower value coming back from the dialog
            // is not raised until the next opening.
            Exchange(w, p.m_fFrequency, d.m_fFrequency);
            Exchange(w, p.m_iPositioner, d.m_iMotor);
            Exchange(w, p.m_fCurrent, d.m_fCurrent);
            Exchange(w, p.m_fTolerance, d.m_fTolerance);
            Exchange(w, p.m_fImpedance, d.m_fImpedance);
            Exchange(w, p.m_fMaxIncr, d.m_fMaxZIncr);
            Exchange(w, p.m_fXTilt, d.m_fXTilt);
            Exchange(w, p.m_fYTilt, d.m_fYTilt);
        }
    } else if constexpr (std::is_same_v<D, CSpc22C>) {
        // The common ProbeSides pairs are not used here: this dialog has a second potential for
        // each side and exchanges no quiet time or probe pulse.
        Exchange(w, p.m_fProbeE, d.m_fProbeE);
        Exchange(w, p.m_fProbeE2, d.m_fProbeE2);
        Exchange(w, p.m_fSubstrateE, d.m_fSubstrateE);
        Exchange(w, p.m_fSubstrateE2, d.m_fSubstrateE2);
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
        Exchange(w, p.m_fXDist, d.m_fXDist);
        Exchange(w, p.m_fYDist, d.m_fYDist);
        Exchange(w, p.m_fIncrDist, d.m_fIncrDist);
        // The two hold times take the first two step-time slots, which the CSisecm dialog uses for
        // its m_afSampleS pair.
        Exchange(w, p.m_afStepTime[0], d.m_fHoldTime);
        Exchange(w, p.m_afStepTime[1], d.m_fHoldTime2);
        Exchange(w, p.m_iLongAxis, d.m_iLongAxis);
        Exchange(w, p.m_bReturnToOrigin, d.m_bReturnToOrigin);
        Exchange(w, p.m_iPositioner, d.m_iMotor);
        // This flag travels only out of the dialog: the record's earlier value is never shown, so
        // an accepted dialog overwrites it with the dialog's own state.
        if (w == Way::Back)
            p.m_bCreatePattern = d.m_bCreatePattern;
    } else if constexpr (std::is_same_v<D, CSisecm>) {
        // Pairs of the substrate (0) and the probe (1).
        Exchange(w, p.m_afStepE2[0], d.m_afInitE[0]);
        Exchange(w, p.m_afStepE2[1], d.m_afInitE[1]);
        // The final potentials are stored in the second step-time array although they are not
        // times. Code that treats m_afStepTime2 as durations must not be applied to a record of
        // this technique.
        Exchange(w, p.m_afStepTime2[0], d.m_afFinalE[0]);
        Exchange(w, p.m_afStepTime2[1], d.m_afFinalE[1]);
        Exchange(w, p.m_afSweepRate[0], d.m_afRate[0]);
        Exchange(w, p.m_afSweepRate[1], d.m_afRate[1]);
        // The pair is split over two unrelated members, the substrate's value in m_fSampleInterval
        // and the probe's in m_fSampleWidth.
        Exchange(w, p.m_fSampleInterval, d.m_afSampleV[0]);
        Exchange(w, p.m_fSampleWidth, d.m_afSampleV[1]);
        Exchange(w, p.m_fCycles, d.m_aiSegments[0]);
        // The probe's segments borrow cycle slot 7, which CImp19F shows as the first of its
        // whole-number cycle counts. Editing both techniques on one record makes them overwrite
        // each other's value.
        Exchange(w, p.m_afImpCycles[7], d.m_aiSegments[1]);
        Exchange(w, p.m_fQuietTime, d.m_afQuietTime[0]);
        // The probe's quiet time is in m_fRunTime, so that member is no run time for this
        // technique.
        Exchange(w, p.m_fRunTime, d.m_afQuietTime[1]);
        Exchange(w, p.m_iSensIndex, d.m_aiSens[0]);
        Exchange(w, p.m_iSensIndex2, d.m_aiSens[1]);
        Exchange(w, p.m_fPulseWidth, d.m_afPulseWidth[0]);
        Exchange(w, p.m_fPulseWidth2, d.m_afPulseWidth[1]);
        Exchange(w, p.m_afStepTime[0], d.m_afSampleS[0]);
        Exchange(w, p.m_afStepTime[1], d.m_afSampleS[1]);
        Exchange(w, p.m_fProbeDelay, d.m_fDelay);
        // The tolerance carries the dialog's m_fOcp here, while for CSecm57C and CPxc57C it is a
        // real tolerance.
        Exchange(w, p.m_fTolerance, d.m_fOcp);
        // The two modes and the action below borrow integer members: the scan axis for the
        // substrate's mode, the sampling channel for the probe's and the positioner for the
        // action.
        Exchange(w, p.m_iScanAxis, d.m_aiMode[0]);
        Exchange(w, p.m_iSmplChannel, d.m_aiMode[1]);
        Exchange(w, p.m_iPositioner, d.m_iAction);
    } else {
        // Reached by any type without a branch above; the assertion makes a forgotten branch a
        // build error.
        static_assert(std::is_same_v<D, CZccc22C>);
        Exchange(w, p.m_fProbeE, d.m_fProbeE);
        Exchange(w, p.m_fSubstrateE, d.m_fSubstrateE);
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
        // The interval goes to m_fSampleInterval2 and leaves m_fSampleInterval untouched, as the
        // sampling scheme dialog does.
        Exchange(w, p.m_fSampleInterval2, d.m_fSampleInterval);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_fCurrent, d.m_fCurrent);
        Exchange(w, p.m_fMaxIncr, d.m_fMaxZIncr);
        // The scan-axis member holds the material choice here, so its number must not be read as
        // an axis for this technique.
        Exchange(w, p.m_iScanAxis, d.m_iMaterial);
    }
}

} // namespace

namespace techedit {

// The second callable is empty because no member has to be derived after OK: what Fields stores is
// the whole result.
template <class D>
int EditProbe(CParam19F& p)
{
    return Run<D>([&](Way w, D& d) { Fields(w, p, d); }, [] {});
}

// Callers in other sources link to these instantiations, so a new probe dialog needs a line here
// besides its branch in Fields.
template int EditProbe<CSecm22C>(CParam19F&);
template int EditProbe<CSecm57C>(CParam19F&);
template int EditProbe<CPac22C>(CParam19F&);
template int EditProbe<CPac57C>(CParam19F&);
template int EditProbe<CPxc22C>(CParam19F&);
template int EditProbe<CPxc57C>(CParam19F&);
template int EditProbe<CSpc22C>(CParam19F&);
template int EditProbe<CSisecm>(CParam19F&);
template int EditProbe<CZccc22C>(CParam19F&);

} // namespace techedit
