// CParam22C: its fields, its technique table over the 22C series' dialogs, the rules around the
// dialogs, the normaliser with the two-channel and scanning-probe limits, and its warnings.
#include "technique/variants/records/CParam22C.h"

#include "technique/variants/records/CParam21C.h"
#include "technique/variants/records/ProbeRows.h"

#include "technique/variants/records/FamilyRows.h"


namespace records::series {

// Supplies what is particular to this series and leaves the common work to shared templates.
// EditParameters checks the technique, picks its row and dialog, then maps the sensitivities and
// validates; the hooks in the rows keep the automatic sensitivity, auxiliary and swap flags in
// step with rate and interval around the dialog. The normalising rules are in family::Validate,
// steered by kRules. Warning texts come from this class for a few codes and from the series'
// common list for the rest.
EC_FAMILY_NAMES(CParam22C)

} // namespace records::series

namespace records {

namespace {

using namespace family;
using R = CParam22C;
using Row = DialogRow<R>;

// Shared by the snaps, the mapping after the dialog and the SMPL conversion, so that an index
// stands for the same sensitivity throughout.
constexpr Scale kScale = Scale::TwelveDecades;

// This is the place to change validation for this record alone, since family::Validate takes its
// choices from here. Members not named keep their defaults, and the named ones must stay in the
// order in which Rules declares them.
constexpr Rules kRules{ .cpHoldsWithAux = true,
                        .twoChannel = true,
                        .imp = Rules::Imp::Galvanostatic,
                        .impt = Rules::Impt::Seconds,
                        .probe = true };

/// Techniques without a dialog in the series.
constexpr int kInvalid[] = { 30, 31, 35, 36, 43, 45, 46 };
/// The scanning-probe techniques whose dialogs are chosen by model.
constexpr int kByModel[] = { 23, 24, 25 };

bool In(std::span<const int> list, int technique)
{
    // A plain linear search, so the lists need no sorting.
    return std::find(list.begin(), list.end(), technique) != list.end();
}

/// The sweeps' three rules: automatic sensitivity up to ratio points a second, auxiliary
/// recording up to 0.25 V/s and then at 1 mV or more.
void SweepFlags(R& r, double ratio, bool autoSens = true)
{
    // With autoSens false the flag is left as it is, while the two auxiliary rules below still
    // run.
    if (autoSens)
        AutoSensUpTo(r, ratio);
    // The limit is slightly above 0.25 so that a rate of exactly 0.25 V/s passes. The ratios
    // 10.001 and 5.001 given by the callers leave the same kind of margin above 10 and 5.
    AuxUpToRate(r, 0.2500001);
    AuxIntervalFloor(r);
}

void SwapUpTo25(R& r, bool second)
{
    // Clears the swap without a message, and just for the two-electrode dialog. A rate of 25 V/s
    // keeps the swap, 25.5 loses it.
    if (second && r.m_fScanRate > 25)
        r.m_bSwapElectrodes = 0;
}

/// Chronopotentiometry's auxiliary choice (No, Ext Voltage, Current Control; Current Control
/// wins), and back into the two flags from 0.5 ms on.
void AuxChoiceIn(R& r, bool, DialogPort& d)
{
    // The interval rule runs first so that the choice set on the next line reflects the flag it
    // leaves.
    AuxFromInterval(r, 4.9999e-4);
    // Folds two flags into one choice, testing Current Control first: with both flags set the
    // result is 2, with m_bAuxRecording alone 1, with neither 0.
    d.Set(IDC_AUX_NO, r.m_bAuxCurrentControl ? 2 : r.m_bAuxRecording ? 1 : 0);
}

void AuxChoiceBack(R& r, bool, DialogPort& d)
{
    const int choice = static_cast<int>(d.Get(IDC_AUX_NO));
    // Both flags are cleared before the test, so at most one can be set afterwards and a short
    // interval leaves both off.
    r.m_bAuxRecording = 0;
    r.m_bAuxCurrentControl = 0;
    // The interval is read from the record and not from the dialog, so it must already hold the
    // value the user entered. Choice 2 at 0.001 s sets m_bAuxCurrentControl alone; the same choice
    // at 0.0001 s sets nothing.
    if (r.m_fSampleInterval > 4.999e-4) {
        r.m_bAuxRecording = choice == 1 ? 1 : 0;
        r.m_bAuxCurrentControl = choice == 2 ? 1 : 0;
    }
}

void Aux5ms(R& r, bool, DialogPort& d)
{
    AuxFromInterval(r, 0.004999);
    // The rule above may have changed the flag in the record, so it is written to the check box as
    // well; otherwise the box could show the earlier state.
    d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
}

// Fourier-transform A.C. voltammetry keeps its list choices as values: the total points in
// m_fTolerance, the points per sine in m_fRunTime.
void FtAcvListsIn(R& r, bool, DialogPort& d)
{
    // For this technique m_fTolerance and m_fRunTime hold point counts, not a tolerance or a
    // duration, so rules that take them in their usual sense must leave it out.
    electrodes::ListByValueIn(r.m_fTolerance, electrodes::kTotalPoints, IDC_TOTAL_POINTS, d);
    electrodes::ListByValueIn(r.m_fRunTime, electrodes::kPointsPerSine, IDC_POINTS_PER_SINE, d);
}

void FtAcvListsBack(R& r, bool, DialogPort& d)
{
    // Uses the same two lists as FtAcvListsIn. Both directions have to name the same list for a
    // field, or a choice would come back as a different value.
    electrodes::ListByValueBack(r.m_fTolerance, electrodes::kTotalPoints, IDC_TOTAL_POINTS, d);
    electrodes::ListByValueBack(r.m_fRunTime, electrodes::kPointsPerSine, IDC_POINTS_PER_SINE, d);
}

// The table is built on the first call and kept, so spans over it stay valid. The two locals ahead
// of it are made again on later calls but matter just for that first build.
const std::vector<Row>& Rows()
{
    const auto segments = [](R& r, bool) { SegmentsToCycles(r); };
    // Electrode 2's potential for SCV, CA, DPV, NPV and SWV. DPA binds m_fE2 in its place.
    const FieldRef e2 = FAMILY_FIELD(m_fStepE[1]);
    // The list written here is passed through probe::WithRows, so the finished table comes from
    // that function and not from this list alone.
    static const std::vector<Row> rows = probe::WithRows<R>({
        { kTechCV,
          "CCv2200C",
          "CCv2202C",
          Cv<R>(),
          SweepElectrode2<R>(kRowDiffE) + Bindings{ { FAMILY_FIELD(m_bSwapElectrodes), kRowSwap } },
          nullptr,
          [](R& r, bool, DialogPort& d) {
              // The flags are corrected in the record first and then handed to the dialog by
              // FlagsIn; in the other order the dialog would show flags that the rate rules have
              // since changed. At 0.01 V/s and a 0.001 V interval the sweep takes 10 points a
              // second, which the 10.001 limit still admits.
              SweepFlags(r, 10.001);
              FlagsIn(r, d);
          },
          nullptr,
          [](R& r, bool second) {
              SegmentsToCycles(r);
              // The rules run again on the values the dialog left. With electrode 2 the limit for
              // automatic sensitivity is halved, from 10 points a second to 5.
              SweepFlags(r, second ? 5.001 : 10.001);
              SwapUpTo25(r, second);
          } },
        { kTechLSV,
          "CLsv19C",
          "CLsv2202C",
          Lsv<R>(IDC_OCP_CENTER),
          SweepElectrode2<R>(IDC_DIFF_E) + Bindings{ { FAMILY_FIELD(m_bSwapElectrodes), IDC_SWAP } },
          nullptr,
          [](R& r, bool second, DialogPort& d) {
              // Uses the lower limit of 5 points a second when the two-electrode dialog is about
              // to open, and passes on the flags once they are corrected.
              SweepFlags(r, second ? 5.001 : 10.001);
              FlagsIn(r, d);
          },
          nullptr,
          // After the second-electrode dialog automatic sensitivity stays as the user left it.
          [](R& r, bool second) {
              // The last argument switches off just the automatic sensitivity rule; the auxiliary
              // limits on rate and interval hold for both dialogs.
              SweepFlags(r, 10.001, !second);
              SwapUpTo25(r, second);
          } },
        { kTechSCV, "CScv19C", "CScv20C", Scv<R>(), Electrode2Row<R>(IDC_E2_FOLLOW, e2), nullptr, nullptr, nullptr,
          segments },
        { kTechTafel, "CTafel19C", nullptr, Tafel<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechCA,
          "CCa19C",
          "CCa20C",
          Ca<R>(),
          Electrode2Row<R>(kStepFollow, e2),
          nullptr,
          Aux5ms,
          nullptr,
          [](R& r, bool) {
              // ShortestInterval comes first because the auxiliary rule at the end judges by the
              // sample interval, and should see the one that is kept.
              ShortestInterval(r);
              SegmentsToCycles(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechCC, "CCc19C", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechDPV, "CDpv19C", "CDpv20C", Dpv<R>(), Electrode2Row<R>(IDC_E2_FOLLOW, e2) },
        { kTechNPV, "CNpv19C", "CNpv20C", Npv<R>(), Electrode2Row<R>(IDC_E2_FOLLOW, e2) },
        { kTechSWV, "CSwv19C", "CSwv20C", series::Swv<R>(), Electrode2Row<R>(IDC_E2_FOLLOW, e2) },
        { kTechACV, "CAcv19C", nullptr, Ac<R>() },
        { kTechSHACV, "CShacv19C", nullptr, Ac<R>() },
        { kTechIT,
          "CIt19C",
          "CIt20C",
          It<R>(),
          ItElectrode2<R>(),
          nullptr,
          Aux5ms,
          nullptr,
          [](R& r, bool) {
              // The two timing steps come before the auxiliary rule for the same reason: recording
              // is allowed or refused by the interval they leave.
              ShortestInterval(r);
              TimeInterval(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechBE, "CBe19C", nullptr, Be<R>() },
        { kTechHMV, "CHmv19C", nullptr, series::LiveHmv<R>() },
        { kTechIMP, "CImp18A", nullptr, ImpElevenRanges<R>() },
        { kTechCP, "CCp22C", nullptr, Cp<R>(true), {}, nullptr, AuxChoiceIn, AuxChoiceBack, segments },
        { kTechPSA, "CPsa19B", nullptr, Psa<R>(), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(5, 1) },
        { kTechDPA, "CDpa19C", "CDpa22C", Dpa<R>(), Electrode2Row<R>(IDC_E2_FOLLOW, FAMILY_FIELD(m_fE2)), nullptr,
          nullptr, nullptr, segments },
        { kTechTPA,
          "CTpa19C",
          "CTpa2202B",
          Tpa<R>(),
          TpaElectrode2<R>(),
          nullptr,
          // The second-electrode dialog fills its second sensitivity list.
          [](R& r, bool second, DialogPort& d) {
              if (second)
                  series::SensList<R, 1>(r, second, d);
          },
          nullptr,
          segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechCPCR, "CCpcr22C", nullptr, series::Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt19D", nullptr, Ocpt<R>() },
        { kTechSSF,
          "CSsf",
          nullptr,
          Ssf<R>() + series::Sens<R>(),
          {},
          nullptr,
          SsfAuxIn<R>,
          nullptr,
          SsfAux<R> },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(5, 1) },
        { kTechSTEP, "CStep19C", nullptr, Step19C<R>() },
        { kTechISTEP, "CCpcs22C", nullptr, series::Live(series::CurrentSteps<R>(true), true) },
        { kTechIPAD,
          "CIpad19C",
          nullptr,
          Steps<R>(6)
              + Bindings{ { FAMILY_FIELD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
                          { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                          { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } }
              + series::Scales<R>() },
        { kTechECN, "CEcn19C", nullptr, series::Ecn<R>() },
        { kTechSMPL,
          "CSmpl",
          nullptr,
          { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
            { FAMILY_FIELD(m_bDummyCell), IDC_DUMMY_CELL },
            { FAMILY_FIELD(m_bSimulation), IDC_SIMULATION },
            { FAMILY_FIELD(m_fTimeSampleInterval), IDC_SAMPLE_INTERVAL },
            { FAMILY_FIELD(m_fFrequency), IDC_FREQUENCY },
            { FAMILY_FIELD(m_fPhase), IDC_PHASE },
            { FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE },
            { FAMILY_FIELD(m_iNumberOfPoints), IDC_POINTS },
            { FAMILY_FIELD(m_iGain[0]), IDC_GAIN0 },
            { FAMILY_FIELD(m_iGain[1]), IDC_GAIN1 },
            { FAMILY_FIELD(m_iGain[2]), IDC_GAIN2 },
            { FAMILY_FIELD(m_iGain[3]), IDC_GAIN3 },
            { FAMILY_FIELD(m_iChannel), IDC_CHANNEL } },
          {},
          nullptr,
          // The dialog lists 1 .. 1e-12 A/V: the index crosses by value.
          [](R& r, bool, DialogPort& d) { SensByValueIn(r, kScale, Scale::DecadesFrom1, d); },
          [](R& r, bool, DialogPort& d) { SensByValueBack(r, kScale, Scale::DecadesFrom1, d); } },
        { 40,
          "CLvdt",
          nullptr,
          { { FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE },
            { FAMILY_FIELD(m_fFrequency), IDC_FREQUENCY },
            { FAMILY_FIELD(m_fPulsePeriod), IDC_SAMPLE_INTERVAL },
            { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME },
            { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } } },
        { kTechFTACV,
          "CFtAcv",
          nullptr,
          { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
            { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
            { FAMILY_FIELD(m_fFrequency), IDC_FREQUENCY },
            { FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE },
            { FAMILY_FIELD(m_fCycles), IDC_SWEEP_SEGMENTS, Conv::Truncate },
            { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
            { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } },
          {},
          nullptr,
          FtAcvListsIn,
          FtAcvListsBack },
        { 44,
          "CActb",
          nullptr,
          { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
            { FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE },
            { FAMILY_FIELD(m_fFrequency), IDC_FREQUENCY },
            { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME },
            { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
            { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } } },
    }, probe::ZcccInterval::Time);
    return rows;
}

} // namespace

EC_FIELD_TABLE(CParam22C, CParam22C, EC_CPARAM22C_FIELDS)

std::span<const DialogRow<CParam22C>> CParam22CRows()
{
    return Rows();
}

} // namespace records

// Cancelling returns 0 before the mapping and validation. All other paths go through both and
// return 1, including an invalid technique, a probe technique on a model outside the three
// accepted ones, and a technique for which no row is found.
int CParam22C::EditParameters()
{
    using namespace records;
    const int t = m_iTechnique;
    // For techniques 23 to 25 the instrument model takes over the part that the two-electrode flag
    // plays elsewhere.
    const bool byModel = In(kByModel, t);
    // The range test and kInvalid together decide which numbers get the box. A technique newly
    // given a dialog needs a row and must also be taken out of kInvalid, or that row is never
    // reached.
    if (t < 0 || t > 46 || In(kInvalid, t)) {
        InvalidTechniqueBox(t);
    } else if (byModel && m_iModel != 2200 && m_iModel != 2210 && m_iModel != 2220) {
        // A model outside both scanning-probe families opens nothing; the values are taken.
    } else if (const DialogRow<CParam22C>* row = FindRow(CParam22CRows(), t)) {
        // For the probe techniques, model 2200 opens the first dialog of the row and models 2210
        // and 2220 the second, whatever m_bSecondElectrode says. For the others the flag chooses.
        if (RunRow(*this, *row, byModel ? m_iModel != 2200 : m_bSecondElectrode != 0) <= 0)
            return 0;
    }
    // Runs before the normaliser, and also when no dialog was opened.
    family::MapSensitivities(*this, kScale, true);
    ValidateAndAdjust();
    return 1;
}

void CParam22C::ValidateAndAdjust()
{
    records::family::Validate(*this, records::kRules);
}

void CParam22C::SnapSensitivity()
{
    // Passes index and value together with the technique, which lets the charge decades be
    // considered for the main channel.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::Decades, m_iTechnique, m_iSensitivity,
                       m_fSensitivity);
}

void CParam22C::SnapSensitivity2()
{
    // The second channel is snapped on current decades alone, so no technique is given.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}

const char* CParam22C::WarningText(int code)
{
    // Codes without a case here, including ones out of range, go on to the series' common texts. A
    // case added here takes precedence over the common text of the same code, for this record
    // alone.
    switch (code) {
    case 14:
        return "No 2nd channel available for impedance mode.";
    case 15:
        return "The max freq for galvanostatic impedance is 1000 Hz. Automatically changed to 1000 Hz.";
    case 16:
        return "No galvanostatic impedance mode is available. \nAutomatically changed to single frequency potentiostat "
               "mode.";
    case 17:
        return "(Incrment distance / increment time) should not exceed maximum motor moving speed (3000um/s). "
               "Automatically increase the increment time.";
    default:
        return records::SeriesWarningText(code);
    }
}

void CParam22C::ShowWarning(int code)
{
    records::WarningBox(WarningText(code));
}
