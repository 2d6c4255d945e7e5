// CParam19A: its fields, its technique table with the auxiliary-recording rules, and its silent
// normaliser.
#include "technique/variants/records/CParam19A.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam19A;
using Row = DialogRow<R>;

// Drops the unused flag so that SegmentsToCycles can stand directly in a row as its on-OK hook.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// Before the dialog opens, after its numbers are filled: the flags, then the check boxes from
// them (the dialog keeps showing the interval it was given).
void SweepFlagsIn(R& r, DialogPort& d, double auxLimit)
{
    // The record is corrected first and the boxes are set from it afterwards. The controls already
    // hold the old values at this point, so without the Set calls a switch just cleared would
    // still appear ticked and would be read back on OK.
    SweepFlags(r, auxLimit);
    d.Set(IDC_AUTO_SENS, r.m_iAutoSens);
    d.Set(IDC_AUX_RECORDING, r.m_iAuxiliarySignalRecording);
    d.Set(kHighResAdc, r.m_iHighResolutionAdc);
}

// The on-OK counterpart, which works on the record alone: the dialog's values have been read and
// no control needs updating.
void SweepFlagsBack(R& r, double auxLimit)
{
    SweepFlags(r, auxLimit);
    // The high-resolution ADC has its own limit just above 0.2 V/s, independent of auxLimit. A CV
    // at 0.3 V/s is within its auxiliary limit but loses the ADC.
    if (r.m_fScanRate > 0.200001)
        r.m_iHighResolutionAdc = 0;
}

// For the two sweep rows, whose hooks handle both switches. CA, i-t and CP take AuxBox instead and
// have no rule for the ADC.
Bindings AuxAndHighRes()
{
    return { { REC_FIELD(R, m_iAuxiliarySignalRecording), IDC_AUX_RECORDING },
             { REC_FIELD(R, m_iHighResolutionAdc), kHighResAdc } };
}

} // namespace

// The field macro is shared with the class declaration, so a new field needs adding in one place.
EC_FIELD_TABLE(CParam19A, CParam19A, EC_CPARAM19A_FIELDS)

std::span<const DialogRow<CParam19A>> CParam19ARows()
{
    // Static, so the span remains valid after the return. The sweeps use the hook that receives
    // the dialog port, because their boxes are rewritten after filling; CA, i-t and CP correct the
    // record before the dialog is filled and need no port.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv19A",
          nullptr,
          Cv<R>() + AuxAndHighRes(),
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) { SweepFlagsIn(r, d, 0.5000001); },
          nullptr,
          [](R& r, bool) {
              // The rate has to be judged again on OK because it can be edited after SweepFlagsIn
              // has set the boxes. The conversion of segments follows and applies to CV but not to
              // the linear sweep.
              SweepFlagsBack(r, 0.500001);
              SegmentsToCycles(r);
          } },
        { kTechLSV,
          "CLsv19A",
          nullptr,
          Lsv<R>() + AuxAndHighRes() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } },
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) { SweepFlagsIn(r, d, 0.025001); },
          nullptr,
          [](R& r, bool) { SweepFlagsBack(r, 0.025001); } },
        { kTechSCV, "CScv19A", nullptr, Scv<R>() + Segments<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel, "CTafel19A", nullptr, Tafel<R>() + SensAndAuto<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCA,
          "CCa19A",
          nullptr,
          Ca<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.009999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // CA needs 10 ms for auxiliary recording, with the bound just below so that a
              // rounded 10 ms passes. The hook before opening uses the same number; keep the two
              // equal.
              AuxFromInterval(r, 0.009999);
              SegmentsToCycles(r);
          } },
        { kTechCC, "CCc19A", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19", nullptr, Dpv<R>() },
        { kTechNPV, "CNpv19", nullptr, Npv<R>() },
        { kTechSWV, "CSwv19", nullptr, Swv<R>() },
        { kTechACV, "CAcv19", nullptr, Ac<R>() + AutoSens<R>() },
        { kTechSHACV, "CShacv19", nullptr, Ac<R>() },
        { kTechIT,
          "CIt19A",
          nullptr,
          It<R>() + Scales<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.009999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // Order matters: TimeInterval may settle the interval that the 10 ms limit then
              // tests.
              TimeInterval(r);
              AuxFromInterval(r, 0.009999);
          } },
        { kTechBE, "CBe19", nullptr, Be<R>() },
        { kTechHMV, "CHmv19", nullptr, Hmv<R>() },
        { kTechIMP, "CImp19A", nullptr, Imp<R>(Element(REC_FIELD(R, m_fCyclesPerRange), 1)) + ImpModeAndPoints<R>() },
        { kTechCP,
          "CCp19a",
          nullptr,
          Cp<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.004999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // Chronopotentiometry has the shorter limit of 5 ms. An interval of 6 ms is long
              // enough here but too short for CA and i-t.
              AuxFromInterval(r, 0.004999);
              SegmentsToCycles(r);
          } },
        { kTechPSA, "CPsa19", nullptr, Psa<R>(), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19", nullptr, Impt<R>(REC_FIELD(R, m_fCyclesPerRange)) },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt19a", nullptr, Ocpt<R>() + SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, SsfSensIn<R>, SsfSensBack<R> },
        { kTechIMPE, "CImpE19", nullptr, Impe<R>(REC_FIELD(R, m_fCyclesPerRange)) },
        { kTechSTEP, "CMps", nullptr, Step<R>(kSixE, kSixTime) },
        { kTechSSTEP, "CSstep", nullptr, StepsWithWidths<R>() },
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(false) },
        { kTechIPAD, "CIpad", nullptr, Ipad<R>() },
    };
    return rows;
}

} // namespace records

int CParam19A::EditParameters()
{
    // No charge choice is passed, in line with Charge::None in SnapSensitivity.
    return records::EditSeries(*this, records::CParam19ARows(), records::Scale::Steps125From01);
}

void CParam19A::ValidateAndAdjust()
{
    // Compared with the base series this adds the ladder for small sweep intervals and the check
    // of step widths, which the special-steps dialog of this table makes necessary. Without a
    // callback the corrections stay silent.
    records::ValidateSeries(*this, { .sweepLadder = true, .ac = records::AcRule::HarmonicOnly, .stepWidths = true });
}

void CParam19A::SnapSensitivity()
{
    using namespace records;
    // Must name the scale passed to EditParameters; otherwise a sensitivity picked in the dialog
    // would be moved to an entry of another list.
    SnapValue(Scale::Steps125From01, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
