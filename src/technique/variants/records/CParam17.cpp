// CParam17: its fields, its technique table with the QCM rules, and its silent normaliser.
#include "technique/variants/records/CParam17.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam17;
using Row = DialogRow<R>;

// Ties each technique this record supports to its dialog, its bound fields and the small rules
// that run on the record. The rules switch Auto Sens or QCM off when the scan rate or sample
// interval doesn't allow them, and bring segments and cycles into line. They take an unused flag
// because the table's function slots expect that signature. The member functions at the end pass
// the record and this table, or its sensitivity fields, to the shared series code.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// The sweeps: Auto Sens up to 0.01 V/s, QCM up to 1 V/s.
void SweepFlags(R& r, bool)
{
    // The limit lies just above 0.01 so that a rate of 0.01 with a rounding error still passes.
    // The flags are cleared here, never set: 0.5 V/s drops Auto Sens and keeps QCM, 2 V/s drops
    // both.
    if (r.m_fScanRate > 0.010001)
        r.m_iAutoSens = 0;
    if (r.m_fScanRate > 1.001)
        r.m_iQcmOn = 0;
}

// QCM of the time-based techniques from a sample interval on.
void QcmFromInterval(R& r, double least)
{
    // CA and i-t pass 0.001001, so an interval of 0.001 turns QCM off and 0.002 keeps it. CP
    // passes 0.00499999, so 0.005 keeps it even when stored slightly low.
    if (r.m_fSampleInterval < least)
        r.m_iQcmOn = 0;
}

} // namespace

EC_FIELD_TABLE(CParam17, CParam17, EC_CPARAM17_FIELDS)

std::span<const DialogRow<CParam17>> CParam17Rows()
{
    // Fields go by position, and a row may stop early, as DPV does. The dialog is named by text:
    // CPsa19 here has to match the name in PsaClasses, where CParam17 is listed among its records.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv17",
          nullptr,
          Cv<R>() + QcmBox<R>(),
          {},
          SweepFlags,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // The last slot holds one function, so CV needs a lambda to run both rules; LSV has
              // no segments and uses SweepFlags directly.
              SweepFlags(r, s);
              SegmentsToCycles(r);
          } },
        { kTechLSV, "CLsv17", nullptr, Lsv<R>() + QcmBox<R>(), {}, SweepFlags, nullptr, nullptr, SweepFlags },
        { kTechSCV, "CScv19A", nullptr, Scv<R>() + Segments<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel, "CTafel19", nullptr, Tafel<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCA,
          "CCa17",
          nullptr,
          Ca<R>() + QcmBox<R>(),
          {},
          [](R& r, bool) { QcmFromInterval(r, 0.001001); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              QcmFromInterval(r, 0.001001);
              SegmentsToCycles(r);
          } },
        { kTechCC, "CCc19A", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19", nullptr, Dpv<R>() },
        { kTechNPV, "CNpv19", nullptr, Npv<R>() },
        { kTechSWV, "CSwv19", nullptr, Swv<R>() },
        { kTechACV, "CAcv19", nullptr, Ac<R>() + AutoSens<R>() },
        { kTechSHACV, "CShacv19", nullptr, Ac<R>() },
        { kTechIT,
          "CIt17",
          nullptr,
          It<R>() + Scales<R>() + QcmBox<R>(),
          {},
          [](R& r, bool) { QcmFromInterval(r, 0.001001); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // Runs before the QCM test, so the test reads the interval this call leaves behind.
              TimeInterval(r);
              QcmFromInterval(r, 0.001001);
          } },
        { kTechBE, "CBe19", nullptr, Be<R>() },
        { kTechHMV, "CHmv19", nullptr, Hmv<R>() },
        { kTechIMP, "CImp19A", nullptr, Imp<R>(REC_FIELD(R, m_fImpCycles)) + ImpModeAndPoints<R>() },
        { kTechCP,
          "CCp17",
          nullptr,
          Cp<R>() + QcmBox<R>(),
          {},
          [](R& r, bool) { QcmFromInterval(r, 0.00499999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              QcmFromInterval(r, 0.00499999);
              SegmentsToCycles(r);
          } },
        { kTechPSA, "CPsa19", nullptr, Psa<R>() },
        { kTechIMPT, "CImpt19", nullptr, Impt<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt19", nullptr, Ocpt<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, SsfSensIn<R>, SsfSensBack<R> },
        { kTechIMPE, "CImpE19", nullptr, Impe<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechSTEP, "CMps", nullptr, Step<R>(kSixE, kSixTime) },
        QcmRow<R>(),
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(false) },
    };
    // The span returned only points at the rows, so they must stay static.
    return rows;
}

} // namespace records

int CParam17::EditParameters()
{
    // Uses the same sensitivity scale as SnapSensitivity; change both together.
    return records::EditSeries(*this, records::CParam17Rows(), records::Scale::Steps125From01);
}

void CParam17::ValidateAndAdjust()
{
    records::ValidateSeries(*this, { .ac = records::AcRule::HarmonicOnly });
}

void CParam17::SnapSensitivity()
{
    using namespace records;
    SnapValue(Scale::Steps125From01, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
