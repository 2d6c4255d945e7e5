// CParam24A: its fields, its technique table (the base series' dialogs switched to its list),
// and its normaliser with the point budget of multi-potential steps.
#include "technique/variants/records/CParam24A.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam24A;
using Row = DialogRow<R>;

// Hook form of SegmentsToCycles for rows that need nothing else after the dialog; rows with an
// auxiliary box use SegmentsWithAux or a lambda instead.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// Judges Auto Sens by scan rate alone, without the sample interval: above 0.01 V/s it is cleared,
// and the last digit of the limit leaves room for float rounding. CV and LSV run it before the
// dialog and, through SweepAfter, once more afterwards.
void AutoSensRule(R& r, bool)
{
    if (r.m_fScanRate > 0.010001)
        r.m_iAutoSens = 0;
}

// Two limits on one rate: 0.1 V/s loses Auto Sens but keeps auxiliary recording, and 0.5 V/s loses
// both. Neither flag is ever switched on here, so the user's choice stands at slower rates.
void SweepAfter(R& r, bool s)
{
    AutoSensRule(r, s);
    if (r.m_fScanRate > 0.25001)
        r.m_iAuxiliarySignalRecording = 0;
}

// The limit is written just under 0.005 because the float nearest to 0.005 is slightly smaller
// than it; comparing with 0.005 itself would put an interval entered as 0.005 on the wrong side.
// Used after the CA and CP dialogs, whose rows apply the same limit before editing.
void SegmentsWithAux(R& r, bool)
{
    AuxFromInterval(r, 0.004999);
    SegmentsToCycles(r);
}

// Names the instance once, so that the rows and SsfIn share the same hook.
constexpr auto kListOne = ListOne<R>;

// The sweep-step functions dialog, its list choice at 1, lists twelve values from 0.2 A/V
// ("2.e-001", then the decades from "1.e-002"): its entries cross by value with the record's
// 34 steps, a step between two entries shown as the entry above it.
void SsfIn(R& r, bool s, DialogPort& d)
{
    // The list choice is made first, and the sensitivity is then matched by value against the
    // entries of that list.
    kListOne(r, s, d);
    SensByValueIn<R, Scale::ThreeStepTop, Scale::PointTwoTo1e12>(r, s, d);
}

// Must name the same two scales as SsfIn, or the entry picked would be stored as another value.
// The Margin snapping is the one SnapSensitivity uses.
void SsfBack(R& r, bool s, DialogPort& d)
{
    SensByValueBack<R, Scale::ThreeStepTop, Snap::Margin, Scale::PointTwoTo1e12>(r, s, d);
}

} // namespace

EC_FIELD_TABLE(CParam24A, CParam24A, EC_CPARAM24A_FIELDS)

std::span<const DialogRow<CParam24A>> CParam24ARows()
{
    // Built once, on the first call. The rows with kListOne reuse dialogs whose list has to be
    // switched for this record, and the hook's slot comes before the one that reads values back.
    // STEP joins two groups of six steps, the second bound through UpperSteps.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv24A",
          nullptr,
          Cv<R>() + AuxBox<R>(),
          {},
          AutoSensRule,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              SweepAfter(r, s);
              SegmentsToCycles(r);
          } },
        { kTechLSV,
          "CLsv24A",
          nullptr,
          Lsv<R>() + AuxBox<R>() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } },
          {},
          AutoSensRule,
          nullptr,
          nullptr,
          SweepAfter },
        { kTechSCV, "CScv19A", nullptr, Scv<R>() + Segments<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechTafel, "CTafel19A", nullptr, Tafel<R>() + SensAndAuto<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechCA,
          "CCa24A",
          nullptr,
          Ca<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.004999); },
          nullptr,
          nullptr,
          SegmentsWithAux },
        { kTechCC, "CCc19A", nullptr, Cc<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechDPV, "CDpv19", nullptr, Dpv<R>(), {}, nullptr, kListOne },
        { kTechNPV, "CNpv19", nullptr, Npv<R>(), {}, nullptr, kListOne },
        { kTechSWV, "CSwv19", nullptr, Swv<R>(), {}, nullptr, kListOne },
        { kTechACV, "CAcv19B", nullptr, Ac<R>() + AutoSens<R>() + BiasList<R>(), {}, nullptr, kListOne },
        { kTechSHACV, "CShacv19B", nullptr, Ac<R>() + AutoSens<R>() + BiasList<R>(), {}, nullptr, kListOne },
        { kTechIT,
          "CIt24A",
          nullptr,
          It<R>() + Scales<R>() + AuxBox<R>(),
          {},
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool) {
              // The auxiliary rule comes second so that it judges the interval TimeInterval
              // leaves, not the one typed.
              TimeInterval(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechBE, "CBe24A", nullptr, Be<R>() + SensAndAuto<R>() },
        { kTechHMV, "CHmv19", nullptr, Hmv<R>(), {}, nullptr, kListOne },
        { kTechIMP, "CImp19A", nullptr, Imp<R>(REC_FIELD(R, m_fImpCycles)) + ImpModeAndPoints<R>() },
        { kTechCP,
          "CCp19C",
          nullptr,
          Cp<R>() + AuxBox<R>() + HoldTimes<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.004999); },
          nullptr,
          nullptr,
          SegmentsWithAux },
        { kTechPSA, "CPsa19", nullptr, Psa<R>() },
        { kTechIMPT, "CImpt19", nullptr, Impt<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechTPA, "CTpa19", nullptr, Tpa<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, kListOne, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19", nullptr, Dnpv<R>(), {}, nullptr, kListOne },
        { kTechOCPT, "COcpt19a", nullptr, Ocpt<R>() + SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, SsfIn, SsfBack },
        { kTechIMPE, "CImpE19", nullptr, Impe<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechSTEP,
          "CStep19B",
          nullptr,
          Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime),
          {},
          nullptr,
          kListOne },
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(true) },
    };
    // The vector is static, so the returned span outlives the call.
    return rows;
}

} // namespace records

int CParam24A::EditParameters()
{
    // Opens the lists on the record's own scale, the one SnapSensitivity also uses; SSF is the row
    // that translates to a different list by value.
    return records::EditSeries(*this, records::CParam24ARows(), records::Scale::ThreeStepTop);
}

void CParam24A::ValidateAndAdjust()
{
    // Passing stepBudgetNotice supplies the text for the multi-potential step budget, so an
    // interval lengthened by that rule can be reported to the user. Options not named here keep
    // their defaults.
    records::ValidateSeries(
        *this,
        // The sweep dialogs take intervals below 1 mV: they climb the
        // ladder rather than round to 0.
        { .sweepLadder = true,
          .ac = records::AcRule::HarmonicOnly,
          .stepBudgetNotice = "Too many data points. Automatically increase the sample interval." });
}

void CParam24A::SnapSensitivity()
{
    using namespace records;
    // Scale and snapping must stay equal to those in EditParameters and SsfBack, because all of
    // them work on the same index and sensitivity.
    SnapValue(Scale::ThreeStepTop, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
