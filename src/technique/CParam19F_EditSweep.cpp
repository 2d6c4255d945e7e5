// The record's exchange with the sweep voltammetry dialogs: cyclic and linear sweep, staircase
// and Tafel.
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CParam19F.h"
#include "technique/CScv20C.h"
#include "technique/CTafel19C.h"
#include "technique/ParamEditors.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::kOneOf;
using techedit::Way;

// The families of the sweep dialogs, and the dialogs with electrode 2.
template <class D>
constexpr bool kCyclic = kOneOf<D, CCv2200d, CCv2202D>;
template <class D>
constexpr bool kLinear = kOneOf<D, CLsv19C, CLsv2202C>;
template <class D>
constexpr bool kStaircase = kOneOf<D, CScv19C, CScv20C>;
template <class D>
constexpr bool kTafel = kOneOf<D, CTafel19C>;
template <class D>
constexpr bool kElectrode2 = kOneOf<D, CCv2202D, CLsv2202C, CScv20C>;

// Electrode 2 of the second-electrode dialogs: held at its own potential or scanning, with the
// second channel's sensitivity; the CV and LSV dialogs add the offset scan and the electrode swap.
template <class D>
void Electrode2Fields(Way w, CParam19F& p, D& d)
{
    Exchange(w, p.m_bE2Scan, d.m_bE2Scan);
    Exchange(w, p.m_afStepE[1], d.m_fE2Potential);
    Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    if constexpr (kStaircase<D>) {
        Exchange(w, p.m_bE2On, d.m_bE2On);
    } else {
        Exchange(w, p.m_bE2On, d.m_bE2Constant);
        Exchange(w, p.m_bE2DiffScan, d.m_bE2DiffScan);
        Exchange(w, p.m_fDiffE, d.m_fDiffE);
        Exchange(w, p.m_bSwapElectrodes, d.m_bSwapElectrodes);
    }
}

// The pairs of record and dialog members of the sweep dialogs, each written once: a dialog
// exchanges the pairs of the groups it belongs to.
template <class D>
void SweepFields(Way w, CParam19F& p, D& d)
{
    Exchange(w, p.m_fInitE, d.m_fInitE);
    Exchange(w, p.m_fFinalE, d.m_fFinalE);
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    if constexpr (kCyclic<D> || kLinear<D> || kTafel<D>) {
        Exchange(w, p.m_fScanRate, d.m_fScanRate);
        Exchange(w, p.m_bAutoSens, d.m_bAutoSens);
    }
    if constexpr (kCyclic<D> || kStaircase<D> || kTafel<D>)
        Exchange(w, p.m_fSegments, d.m_iSegments);
    if constexpr (kCyclic<D> || kLinear<D>) {
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_bAuxRecording, d.m_bAuxRecording);
    }
    if constexpr (kCyclic<D>) {
        Exchange(w, p.m_fHighE, d.m_fHighE);
        Exchange(w, p.m_fLowE, d.m_fLowE);
        Exchange(w, p.m_fInitPolarity, d.m_iPolarity);
        Exchange(w, p.m_bFinalEOn, d.m_bFinalEOn);
    }
    if constexpr (kLinear<D>)
        Exchange(w, p.m_bOcpCenter, d.m_bOcpCenter);
    if constexpr (kStaircase<D>) {
        Exchange(w, p.m_fIncrE, d.m_fIncrE);
        Exchange(w, p.m_fSampleWidth, d.m_fSampleWidth);
        Exchange(w, p.m_fPeriod, d.m_fPeriod);
    }
    if constexpr (kTafel<D>)
        Exchange(w, p.m_fHoldTime, d.m_fHoldTime);
    if constexpr (kElectrode2<D>)
        Electrode2Fields(w, p, d);
}

// Above about ten points per second (five for the second-electrode LSV) automatic sensitivity
// cannot follow the current.
void ClearAutoSensAtHighRate(CParam19F& p, double pointsPerSecond)
{
    if (static_cast<double>(p.m_fScanRate) / p.m_fSampleInterval > pointsPerSecond)
        p.m_bAutoSens = 0;
}

// After OK: the segments of the cyclic, staircase and Tafel dialogs are also the cycles, and
// above 25 V/s the electrodes cannot swap roles. The cyclic and the single-electrode linear
// sweep clear automatic sensitivity again at the rate taken; the second-electrode LSV keeps
// the check as the user left it.
template <class D>
void AfterOk(CParam19F& p)
{
    if constexpr (!kLinear<D>)
        p.m_fCycles = p.m_fSegments;
    if constexpr (kCyclic<D> || std::is_same_v<D, CLsv19C>)
        ClearAutoSensAtHighRate(p, 10.001);
    if (kElectrode2<D> && !kStaircase<D> && p.m_fScanRate > 25.f)
        p.m_bSwapElectrodes = 0;
}

// Automatic sensitivity is cleared above this many points per second before the dialog opens;
// 0: no check.
template <class D>
constexpr double kAutoSensPointsPerSecond = kLinear<D>&& kElectrode2<D> ? 5.001
    : kCyclic<D> || kLinear<D>                                          ? 10.001
                                                                        : 0;

} // namespace

namespace techedit {

template <class D>
int EditSweep(CParam19F& p)
{
    if (kAutoSensPointsPerSecond < D >> 0)
        ClearAutoSensAtHighRate(p, kAutoSensPointsPerSecond<D>);
    return Run<D>([&](Way w, D& d) { SweepFields(w, p, d); }, [&] { AfterOk<D>(p); });
}

template int EditSweep<CCv2200d>(CParam19F&);
template int EditSweep<CCv2202D>(CParam19F&);
template int EditSweep<CLsv19C>(CParam19F&);
template int EditSweep<CLsv2202C>(CParam19F&);
template int EditSweep<CScv19C>(CParam19F&);
template int EditSweep<CScv20C>(CParam19F&);
template int EditSweep<CTafel19C>(CParam19F&);

} // namespace techedit
