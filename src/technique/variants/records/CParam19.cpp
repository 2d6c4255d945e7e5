// CParam19: its fields, its technique table and its silent normaliser.
#include "technique/variants/records/CParam19.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam19;
using Row = DialogRow<R>;

// Auto Sens of the sweeps up to 0.01 V/s.
void AutoSensRule(R& r, bool)
{
    // The bound is a little above 0.01 V/s, so exactly 0.01 keeps Auto Sens and 0.02 clears it.
    // The rule can switch it off but does not switch it back on when the rate falls again.
    if (r.m_fScanRate > 0.010001)
        r.m_iAutoSens = 0;
}

// Passed as the on-OK hook where the conversion is the whole rule. Staircase voltammetry has no
// such hook in this table.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

} // namespace

// Uses the header's field macro, so members and table cannot drift apart.
EC_FIELD_TABLE(CParam19, CParam19, EC_CPARAM19_FIELDS)

std::span<const DialogRow<CParam19>> CParam19Rows()
{
    // A static table, filled on the first call, so callers may keep the span. Most rows are
    // bindings alone. In the impedance rows Element(..., 1) picks the second entry of the cycles
    // array, while the time and potential variants bind the field without choosing an entry.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv19",
          nullptr,
          Cv<R>(),
          {},
          AutoSensRule,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // Repeats the rule applied before opening, since a faster scan may have been typed
              // while Auto Sens was ticked. The linear sweep repeats it as well but has no
              // segments to convert.
              AutoSensRule(r, s);
              SegmentsToCycles(r);
          } },
        { kTechLSV, "CLsv19", nullptr, Lsv<R>(), {}, AutoSensRule, nullptr, nullptr, AutoSensRule },
        { kTechSCV, "CScv19", nullptr, Scv<R>() },
        { kTechTafel, "CTafel19", nullptr, Tafel<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCA, "CCa19", nullptr, Ca<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCC, "CCc19", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19", nullptr, Dpv<R>() },
        { kTechNPV, "CNpv19", nullptr, Npv<R>() },
        { kTechSWV, "CSwv19", nullptr, Swv<R>() },
        { kTechACV, "CAcv19", nullptr, Ac<R>() + AutoSens<R>() },
        { kTechSHACV, "CShacv19", nullptr, Ac<R>() },
        { kTechIT, "CIt19", nullptr, It<R>(), {}, nullptr, nullptr, nullptr, [](R& r, bool) { TimeInterval(r); } },
        { kTechBE, "CBe19", nullptr, Be<R>() },
        { kTechHMV, "CHmv19", nullptr, Hmv<R>() },
        { kTechIMP,
          "CImp19",
          nullptr,
          Imp<R>(Element(REC_FIELD(R, m_fCyclesPerRange), 1))
              + Bindings{ { REC_FIELD(R, m_iZeroCorrection), kZeroCorrection } } },
        { kTechCP, "CCp19", nullptr, Cp<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechPSA, "CPsa19", nullptr, Psa<R>() },
        { kTechIMPT, "CImpt19", nullptr, Impt<R>(REC_FIELD(R, m_fCyclesPerRange)) },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt19", nullptr, Ocpt<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, SsfSensIn<R>, SsfSensBack<R> },
        { kTechIMPE, "CImpE19", nullptr, Impe<R>(REC_FIELD(R, m_fCyclesPerRange)) },
        { kTechSTEP, "CMps", nullptr, Step<R>(kSixE, kSixTime) },
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(false) },
    };
    return rows;
}

} // namespace records

int CParam19::EditParameters()
{
    // Rows and scale go to the shared editor together; SnapSensitivity has to name the same scale
    // for the stored index to keep its meaning.
    return records::EditSeries(*this, records::CParam19Rows(), records::Scale::Steps125From01);
}

void CParam19::ValidateAndAdjust()
{
    // sweepLadder and the warning callback are left at their defaults, so this record takes
    // neither the ladder for small sweep intervals nor any notices. BothRaised is the AC rule of
    // this series and differs from its revision A.
    records::ValidateSeries(*this, { .ac = records::AcRule::BothRaised });
}

void CParam19::SnapSensitivity()
{
    using namespace records;
    // Charge::None because this record's list holds sensitivities alone, as in EditParameters,
    // which passes no charge choice either.
    SnapValue(Scale::Steps125From01, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
