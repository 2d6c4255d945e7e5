// CParam18A: its fields, its technique table over the live dialogs and the series' own, and its
// silent normaliser.
#include "technique/variants/records/CParam18A.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam18A;
using Row = DialogRow<R>;

// EditParameters, SnapSensitivity and the special-steps row all use this scale, and the stored
// index is a position on it.
constexpr Scale kScale = Scale::TwelveDecades;
// Kept beside the scale because the list shown and the snapping must agree on whether charge
// entries exist.
constexpr Charge kCharge = Charge::Decades;

// Fits SegmentsToCycles to the on-OK slot for techniques that need no other rule; the flag is
// ignored.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// One function for both moments, before the CV dialog opens and on OK, so the limit cannot differ
// between them. The scan rate may have been edited in between.
void CvFlags(R& r, bool)
{
    SweepFlags(r, 0.2500001);
}

// Separate from CvFlags because the linear sweep has a slightly wider tolerance above 0.25 V/s.
void LsvFlags(R& r, bool)
{
    SweepFlags(r, 0.25001);
}

/// The cycles below 10 Hz of impedance - time and - potential: the 1 - 10 Hz range, sixth of
/// eleven.
FieldRef CyclesBelow10Hz()
{
    // Element counts from zero, so 5 is the sixth range. The array is shared with the impedance
    // dialog, and a change made in one of these techniques shows in the others.
    return Element(REC_FIELD(R, m_fCyclesPerRange), 5);
}

/// Their Sensitivity is the manual sensitivity of the 10K - 100K Hz range.
constexpr int kImpedanceSens = 1;

/// The square-wave generator: its potentials, frequency and (fractional) cycle count.
Bindings Swg()
{
    // The generator has no potentials of its own: it edits the same initial and final potentials
    // as other techniques, so a final potential entered here is also the one CV shows.
    return { { REC_FIELD(R, m_fInitE), IDC_SWG_STEP_EI },
             { REC_FIELD(R, m_fFinalE), IDC_SWG_STEP_EF },
             { REC_FIELD(R, m_fFrequency), IDC_FREQUENCY },
             { REC_FIELD(R, m_fNoOfCycles), IDC_SWG_CYCLES } };
}

} // namespace

// Built from the macro that also declares the class, which keeps the table and the members in
// step.
EC_FIELD_TABLE(CParam18A, CParam18A, EC_CPARAM18A_FIELDS)

std::span<const DialogRow<CParam18A>> CParam18ARows()
{
    // Created once and kept, so the span stays valid. Some dialogs need more than plain bindings:
    // stripping has a rule before it opens, the two impedance techniques against time and
    // potential name the range whose cycles and sensitivity they edit, and the special steps
    // translate the sensitivity in both directions because their list is on another scale than the
    // record.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv19C",
          nullptr,
          CvCore<R>() + AuxBox<R>()
              + Bindings{ { REC_FIELD(R, m_fFinalE), IDC_FINAL_E }, { REC_FIELD(R, m_iEnableFinalE), IDC_FINAL_E_ON } },
          {},
          CvFlags,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // The flags are checked again although CvFlags ran before opening, since both the
              // scan rate and the ticks can have changed in the dialog.
              SegmentsToCycles(r);
              CvFlags(r, s);
          } },
        { kTechLSV,
          "CLsv19C",
          nullptr,
          Live(Lsv<R>() + AuxBox<R>() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } }),
          {},
          LsvFlags,
          nullptr,
          nullptr,
          LsvFlags },
        { kTechSCV, "CScv19C", nullptr, Live(Scv<R>() + Segments<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel,
          "CTafel19C",
          nullptr,
          Live(Tafel<R>() + SensAndAuto<R>()),
          {},
          nullptr,
          nullptr,
          nullptr,
          Segments },
        { kTechCA,
          "CCa19C",
          nullptr,
          Ca<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.004999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // The limit matches the one used before opening. If you change it, change both, or a
              // tick offered by the dialog would be judged by another limit on OK.
              SegmentsToCycles(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechCC, "CCc19C", nullptr, Live(Cc<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19C", nullptr, Live(Dpv<R>()) },
        { kTechNPV, "CNpv19C", nullptr, Live(Npv<R>()) },
        { kTechSWV, "CSwv19C", nullptr, Swv<R>() },
        { kTechACV, "CAcv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + BiasList<R>()) },
        { kTechSHACV, "CShacv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + BiasList<R>()) },
        { kTechIT,
          "CIt19C",
          nullptr,
          It<R>() + Scales<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.004999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // TimeInterval goes before the auxiliary check so that the check sees the final
              // interval and not the one typed in.
              TimeInterval(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechBE, "CBe19", nullptr, Be<R>() },
        { kTechHMV, "CHmv19C", nullptr, LiveHmv<R>() },
        { kTechIMP, "CImp18A", nullptr, ImpElevenRanges<R>() },
        { kTechCP,
          "CCp19B",
          nullptr,
          Cp<R>() + AuxBox<R>(),
          {},
          [](R& r, bool) { AuxFromInterval(r, 0.00049999); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // Chronopotentiometry allows auxiliary recording at intervals ten times shorter than
              // CA and i-t: the limit lies just under 0.5 ms instead of 5 ms.
              SegmentsToCycles(r);
              AuxFromInterval(r, 0.0004999);
          } },
        { kTechPSA, "CPsa19B", nullptr, Live(Psa<R>() + SampleInterval<R>()), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(CyclesBelow10Hz(), kImpedanceSens) + BiasList<R>() },
        { kTechDPA, "CDpa19C", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19C", nullptr, Live(Tpa<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Live(Dnpv<R>()) },
        { kTechOCPT, "COcpt19a", nullptr, Ocpt<R>() + SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(true) },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(CyclesBelow10Hz(), kImpedanceSens) + BiasList<R>() },
        { kTechSTEP, "CStep19C", nullptr, Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime) },
        // The special steps list the 1-2-5 steps from 0.1 A/V: the decade crosses by value.
        { kTechSSTEP,
          "CSstep",
          nullptr,
          StepsWithWidths<R>(false),
          {},
          nullptr,
          SensByValueIn<R, kScale, Scale::Steps125From01>,
          SensByValueBack<R, kScale, Snap::Margin, Scale::Steps125From01> },
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(true) },
        { kTechIPAD, "CIpad19C", nullptr, Live(Ipad<R>() + Scales<R>()) },
        { kTechSWG, "CSwg", nullptr, Swg() },
        { kTechECN, "CEcn19C", nullptr, Ecn<R>() },
    };
    return rows;
}

} // namespace records

int CParam18A::EditParameters()
{
    // Passes the charge choice along with the scale, so that the chronocoulometry list offers its
    // charge entries.
    return records::EditSeries(*this, records::CParam18ARows(), records::kScale, records::kCharge);
}

void CParam18A::ValidateAndAdjust()
{
    // No warning callback is given, so corrections are made without a message. The rule set is
    // WideRange, and stepWidths adds the widths of the special steps to what is checked. Members
    // of the options not named here keep their defaults.
    records::ValidateSeries(*this,
                            { .sweepLadder = true,
                              .ac = records::AcRule::Neither,
                              .stepWidths = true,
                              .set = records::RuleSet::WideRange });
}

void CParam18A::SnapSensitivity()
{
    using namespace records;
    // The technique is passed because the same index may stand for a charge entry in
    // chronocoulometry and a current sensitivity elsewhere. Scale and charge must match those in
    // EditParameters.
    SnapValue(kScale, Snap::Margin, kCharge, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
