// The technique rows the revision-B single-electrode records (CParam24B, CParam17B) share: the
// live dialogs of the 19C series where both exchange the same members with the same rules.
// Included by the two records' sources only.
#pragma once

#include "technique/variants/records/SeriesBindings.h"

#include <vector>

namespace records::series {

/// The sampling scheme lists 1 .. 1e-12 A/V: its entries cross by value with the record's scale.
template <class R, Scale kScale>
void SmplSensIn(R& r, bool second, DialogPort& d)
{
    SensByValueIn<R, kScale, Scale::DecadesFrom1>(r, second, d);
}

template <class R, Scale kScale>
void SmplSensBack(R& r, bool second, DialogPort& d)
{
    SensByValueBack<R, kScale, Snap::Margin, Scale::DecadesFrom1>(r, second, d);
}

/// The shared rows; list (when given) sets the Sensitivity list of the dialogs that choose one,
/// ccList that of chronocoulometry, ssfList that of the sweep-step functions dialog.
template <class R, Scale kScale>
std::vector<DialogRow<R>> RevisionBRows(void (*list)(R&, bool, DialogPort&),
                                        void (*ccList)(R&, bool, DialogPort&),
                                        void (*ssfList)(R&, bool, DialogPort&))
{
    const auto segments = SegmentsRule<R>;
    // Impedance - time and - potential: the cycles of the 1 - 10 Hz range, fifth from the top.
    const FieldRef cycles = Element(SERIES_FIELD(m_fCyclesPerRange), 4);
    return {
        { kTechSCV, "CScv19C", nullptr, Live(Scv<R>() + Segments<R>()), {}, nullptr, list, nullptr, segments },
        { kTechTafel, "CTafel19C", nullptr, Live(Tafel<R>() + SensAndAuto<R>()), {}, nullptr, list, nullptr, segments },
        { kTechCC, "CCc19C", nullptr, Live(Cc<R>()), {}, nullptr, ccList, nullptr, segments },
        { kTechDPV, "CDpv19C", nullptr, Live(Dpv<R>()), {}, nullptr, list },
        { kTechNPV, "CNpv19C", nullptr, Live(Npv<R>()), {}, nullptr, list },
        { kTechSWV, "CSwv19C", nullptr, Swv<R>(), {}, nullptr, list },
        { kTechSHACV, "CShacv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + BiasList<R>()), {}, nullptr, list },
        { kTechBE,
          "CBe19C",
          nullptr,
          Be<R>() + SensAndAuto<R>() + Bindings{ { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME } },
          {},
          nullptr,
          list },
        { kTechHMV, "CHmv19C", nullptr, LiveHmv<R>(), {}, nullptr, list },
        { kTechIMP, "CImp19C", nullptr, ImpTenRanges<R>() },
        { kTechPSA, "CPsa19B", nullptr, Live(Psa<R>() + SampleInterval<R>()), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(cycles) + BiasList<R>() },
        { kTechDPA, "CDpa19C", nullptr, Dpa<R>(), {}, nullptr, list, nullptr, segments },
        { kTechTPA, "CTpa19C", nullptr, Live(Tpa<R>()), {}, nullptr, list, nullptr, segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, list, nullptr, segments },
        { kTechCPCR, "CCpcr22C", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Live(Dnpv<R>()), {}, nullptr, list },
        { kTechSSF,
          "CSsf",
          nullptr,
          Ssf<R>(true) + AuxBox<R>(),
          {},
          SsfAuxChecks<R>,
          ssfList,
          nullptr,
          SsfAuxChecks<R> },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(cycles) + BiasList<R>() },
        { kTechSTEP,
          "CStep19C",
          nullptr,
          Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime),
          {},
          nullptr,
          list },
        { kTechISTEP, "CCpcs22C", nullptr, Live(CurrentSteps<R>(true), true) },
        { kTechIPAD, "CIpad19C", nullptr, Live(Ipad<R>() + Scales<R>()), {}, nullptr, list },
        { kTechECN, "CEcn19C", nullptr, Ecn<R>(), {}, nullptr, list },
        { kTechSMPL, "CSmpl", nullptr, Smpl<R>(), {}, nullptr, SmplSensIn<R, kScale>, SmplSensBack<R, kScale> },
    };
}

} // namespace records::series
