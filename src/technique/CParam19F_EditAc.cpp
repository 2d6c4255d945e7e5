// The record's exchange with the A.C. and modulation technique dialogs.
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"
#include "technique/acdialogs.h"

#include <type_traits>

namespace {

using techedit::Exchange;
using techedit::kOneOf;
using techedit::Way;

// A value held as a real in the record and shown as its index in a list of values: a value not
// in the list shows no selection, and no selection leaves the record's value as it was.
template <std::size_t N>
void ExchangeListValue(Way w, float& record, int& index, const int (&values)[N])
{
    if (w == Way::Forward) {
        index = -1;
        for (std::size_t k = 0; k < N; ++k) {
            if (record == static_cast<float>(values[k]))
                index = static_cast<int>(k);
        }
    } else if (index >= 0 && index < static_cast<int>(N)) {
        record = static_cast<float>(values[index]);
    }
}

template <class D>
void Fields(Way w, CParam19F& p, D& d)
{
    if constexpr (kOneOf<D, CAcv19C, CShacv19C>) {
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fIncrE, d.m_fIncrE);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_fPeriod, d.m_fSamplePeriod);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        Exchange(w, p.m_bAutoSens, d.m_bAutoSens);
        Exchange(w, p.m_iBiasCurrent, d.m_iBias);
    } else if constexpr (std::is_same_v<D, CHmv19C>) {
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fIncrE, d.m_fIncrE);
        Exchange(w, p.m_fRotationRate, d.m_fRotationRate);
        Exchange(w, p.m_fFrequency, d.m_iModulFrequency);
        Exchange(w, p.m_fAmplitude, d.m_fModulAmplitude);
        Exchange(w, p.m_fCycles, d.m_iCycles);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    } else if constexpr (std::is_same_v<D, CFtAcv>) {
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fFinalE, d.m_fFinalE);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fCycles, d.m_iSegments);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
        // The total points ride in the tolerance, the points per sine in the run time.
        ExchangeListValue(w, p.m_fTolerance, d.m_iTotalPoints, techdlg::kTotalPoints);
        ExchangeListValue(w, p.m_fRunTime, d.m_iPointsPerSine, techdlg::kPointsPerSine);
    } else {
        static_assert(std::is_same_v<D, CActb>);
        Exchange(w, p.m_fInitE, d.m_fInitE);
        Exchange(w, p.m_fAmplitude, d.m_fAmplitude);
        Exchange(w, p.m_fFrequency, d.m_fFrequency);
        Exchange(w, p.m_fSampleInterval, d.m_fSampleInterval);
        Exchange(w, p.m_fRunTime, d.m_fRunTime);
        Exchange(w, p.m_fQuietTime, d.m_fQuietTime);
        Exchange(w, p.m_iSensIndex, d.m_iSensIndex);
    }
}

} // namespace

namespace techedit {

template <class D>
int EditAc(CParam19F& p)
{
    return Run<D>([&](Way w, D& d) { Fields(w, p, d); }, [] {});
}

template int EditAc<CAcv19C>(CParam19F&);
template int EditAc<CShacv19C>(CParam19F&);
template int EditAc<CHmv19C>(CParam19F&);
template int EditAc<CFtAcv>(CParam19F&);
template int EditAc<CActb>(CParam19F&);

} // namespace techedit
