// The record's exchange with the impedance technique dialogs.
#include "platform/numtext.h"
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"
#include "technique/impedancedialogs.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::Way;

// The cycle counts of the ranges from 0.1 - 1 Hz down: into the dialog the whole part of the
// stored value plus 0.1, so that a stored 4.9999 shows as 5; back, the count as it stands.
void ExchangeCycles(Way w, float& record, int& dialog)
{
    if (w == Way::Forward)
        dialog = plat::ToIntChecked(static_cast<double>(record) + 0.1);
    else
        record = static_cast<float>(dialog);
}

template <class D>
void Fields(Way w, CParam19F& p, D& d)
{
    if constexpr (std::is_same_v<D, CImp19F>) {
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fHighFreq, d.m_fHighFreq);
        Exchange(w, p.m_fLowFreq, d.m_fLowFreq);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        for (int r = 0; r < 7; ++r)
            Exchange(w, p.m_afImpCycles[r], d.m_afAvrg[r]);
        for (int c = 0; c < 5; ++c)
            ExchangeCycles(w, p.m_afImpCycles[7 + c], d.m_aiCycles[c]);
        for (int r = 0; r < techdlg::kImpedanceRanges; ++r) {
            Exchange(w, p.m_aiImpPoints[r], d.m_aiPoints[r]);
            Exchange(w, p.m_aiImpSensScale[r], d.m_aiSens[r]);
        }
        Exchange(w, p.m_iBiasCurrent, d.m_iBias);
        Exchange(w, p.m_iImpMode, d.m_iMode);
    } else if constexpr (std::is_same_v<D, CImpt19C>) {
        // The cycles below 10 Hz are those of the 1 - 10 Hz range; the sensitivity list
        // ("Automatic", then the twelve) is the third range's manual sensitivity.
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_afImpCycles[6], d.m_iCycles);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_aiImpSensScale[2], d.m_iSensIndex);
        Exchange(w, p.m_iBiasCurrent, d.m_iBias);
    } else {
        static_assert(std::is_same_v<D, CImpe19C>);
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fIncrE, d.m_fIncrE);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_afImpCycles[6], d.m_iCycles);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_aiImpSensScale[2], d.m_iSensIndex);
        Exchange(w, p.m_iBiasCurrent, d.m_iBias);
    }
}

} // namespace

namespace techedit {

template <class D>
int EditImpedance(CParam19F& p)
{
    return Run<D>([&](Way w, D& d) { Fields(w, p, d); }, [] {});
}

template int EditImpedance<CImp19F>(CParam19F&);
template int EditImpedance<CImpt19C>(CParam19F&);
template int EditImpedance<CImpe19C>(CParam19F&);

} // namespace techedit
