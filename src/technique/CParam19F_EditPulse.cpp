// The record's exchange with the pulse voltammetry dialogs: differential, normal and differential
// normal pulse and square wave, with and without electrode 2.
#include "technique/CDnpv19C.h"
#include "technique/CDpv19C.h"
#include "technique/CDpv20C.h"
#include "technique/CNpv19C.h"
#include "technique/CNpv20C.h"
#include "technique/CParam19F.h"
#include "technique/CSwv19C.h"
#include "technique/CSwv20C.h"
#include "technique/ParamEditors.h"

namespace {

using techedit::Exchange;
using techedit::Way;
using Family = CPulseDialog::Family;

// The pairs of record and dialog members, each written once: a dialog exchanges those of its
// family and, with electrode 2, that group's.
template <class D>
void PulseFields(Way w, CParam19F& p, D& d)
{
    constexpr Family f = D::kFamily;
    Exchange(w, p.m_fInitE, d.m_fInitE);
    Exchange(w, p.m_fFinalE, d.m_fFinalE);
    Exchange(w, p.m_fIncrE, d.m_fIncrE);
    if constexpr (f != Family::Normal)
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
    if constexpr (f == Family::SquareWave) {
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
    } else {
        Exchange(w, p.m_fPulseWidth, d.m_fPulseWidth);
        if constexpr (f == Family::DifferentialNormal)
            Exchange(w, p.m_fPulseWidth2, d.m_fPulseWidth2);
        Exchange(w, p.m_fSampleWidth, d.m_fSampleWidth);
        Exchange(w, p.m_fPeriod, d.m_fPeriod);
    }
    Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
    Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    if constexpr (f == Family::DifferentialNormal)
        Exchange(w, p.m_bOpenCircuit, d.m_bOpenCircuit);
    if constexpr (D::kElectrode2) {
        Exchange(w, p.m_bE2On, d.m_bE2On);
        Exchange(w, p.m_bE2Scan, d.m_bE2Scan);
        Exchange(w, p.m_afStepE[1], d.m_fE2Potential);
        Exchange(w, p.m_iSensIndex2, d.m_iSensIndex2);
    }
}

} // namespace

namespace techedit {

template <class D>
int EditPulse(CParam19F& p)
{
    return Run<D>([&](Way w, D& d) { PulseFields(w, p, d); }, [] {});
}

template int EditPulse<CDpv19C>(CParam19F&);
template int EditPulse<CDpv20C>(CParam19F&);
template int EditPulse<CNpv19C>(CParam19F&);
template int EditPulse<CNpv20C>(CParam19F&);
template int EditPulse<CSwv19C>(CParam19F&);
template int EditPulse<CSwv20C>(CParam19F&);
template int EditPulse<CDnpv19C>(CParam19F&);

} // namespace techedit
