// CParam19C and CParam20C: their fields, their technique tables over the series' dialogs (the
// 20C one with electrode 2 where the series has a second-electrode dialog), the rules around the
// dialogs and the normaliser.
#include "technique/variants/records/CParam19C.h"

#include "technique/variants/records/FamilyRows.h"


namespace records::series {

EC_FAMILY_NAMES(CParam19C)
EC_FAMILY_NAMES(CParam20C)

} // namespace records::series

namespace records {

namespace {

using namespace family;

// The sensitivity index of both records counts on this scale. The special steps dialog is the
// exception, as it lists another scale, and its two hooks translate by value; an index must not be
// copied from one scale to the other.
constexpr Scale kScale = Scale::TwelveDecades;
/// Chronopotentiometry with sonication, which only the 19C record opens.
constexpr int kTechSonic = 36;

// The two cpHolds members are set only for this record, and its impedance-time rule goes by the
// cycles below 10 Hz where 20C has the one for 5 above 10 Hz. The entries have to stay in the
// order in which Rules declares them.
constexpr Rules kRules19C{ .cpHoldsWithAux = true,
                           .cpHoldsWithTimePriority = true,
                           .ocptRunTime = false,
                           .imp = Rules::Imp::Decades,
                           .impt = Rules::Impt::CyclesBelow10Hz,
                           .impFtAmplitude = true,
                           .stepWarning = false };
// Has the floor on the steps and the second channel's flags in addition, but neither the FT
// amplitude nor the cpHolds members, which stay at the defaults of Rules.
constexpr Rules kRules20C{ .stepFloorAlways = true,
                           .secondChannelFlags = true,
                           .ocptRunTime = false,
                           .imp = Rules::Imp::Decades,
                           .impt = Rules::Impt::Least5Above10Hz,
                           .stepWarning = false };

/// The second electrode switches the high-resolution converter off above 0.32 V/s.
void FastTwoChannel(CParam20C& r)
{
    // Any one of the three flags is enough: at 0.5 V/s with only m_bE2Scan set the converter goes
    // off, while at 0.32 it stays as it was. The flag is never set here, so slowing the scan down
    // later does not bring the converter back.
    if ((r.m_bE2On || r.m_bE2Scan || r.m_bE2DiffScan) && r.m_fScanRate > 0.3200001)
        r.m_bHighResolutionAdc = 0;
}

/// The rows both records have, with the first dialog of each technique.
template <class R>
std::vector<DialogRow<R>> CommonRows(bool second)
{
    using Row = DialogRow<R>;
    // Gives SegmentsToCycles the signature of the hook after the dialog, whose second argument it
    // does not need. Several rows below share it.
    const auto segments = [](R& r, bool) { SegmentsToCycles(r); };
    // These rows depend on the record only through second, which is a plain argument and not
    // derived from R, so each caller has to pass the value that fits its record. It changes two
    // rows: the argument of Cp, and whether the IPAD dialog gets the scales during the run.
    std::vector<Row> rows = {
        { kTechTafel, "CTafel19C", nullptr, Tafel<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechCC, "CCc19C", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechACV, "CAcv19C", nullptr, Ac<R>() },
        { kTechSHACV, "CShacv19C", nullptr, Ac<R>() },
        { kTechBE, "CBe19C", nullptr, Be<R>() },
        { kTechHMV, "CHmv19C", nullptr, series::LiveHmv<R>() },
        { kTechIMP, "CImp19C", nullptr, ImpTenRanges<R>() },
        { kTechCP,
          "CCp19C",
          nullptr,
          Cp<R>(!second) + Bindings{ { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } },
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) {
              // The interval may clear the flag in the record, so the box is set from the record
              // afterwards; without that second step the dialog could show a choice that no longer
              // holds.
              AuxFromInterval(r, 4.9999e-4);
              d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
          },
          nullptr,
          [](R& r, bool) {
              SegmentsToCycles(r);
              // Repeated after the dialog because the user may have entered another interval. The
              // limit lies just under 0.5 ms, so an interval of 0.0005 s still counts as long
              // enough.
              AuxFromInterval(r, 4.999e-4);
          } },
        { kTechPSA, "CPsa19B", nullptr, Psa<R>(), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(4, 0) },
        { kTechDPA, "CDpa19C", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechTPA, "CTpa19C", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechCPCR, "CCpcr19", nullptr, series::Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt19a", nullptr, Ocpt<R>() },
        { kTechSSF,
          "CSsf",
          nullptr,
          Ssf<R>() + series::Sens<R>(),
          {},
          nullptr,
          SsfAuxIn<R>,
          nullptr,
          SsfAux<R> },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(4, 0) },
        { kTechSTEP, "CStep19C", nullptr, Step19C<R>() },
        // The special steps list the 1-2-5 steps from 0.1 A/V: the decade crosses by value.
        { kTechSSTEP,
          "CSstep",
          nullptr,
          series::StepsWithWidths<R>(false),
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) { SensByValueIn(r, kScale, Scale::Steps125From01, d); },
          [](R& r, bool, DialogPort& d) { SensByValueBack(r, kScale, Scale::Steps125From01, d); } },
        { kTechISTEP, "CCpcs", nullptr, series::CurrentSteps<R>(true) },
        { kTechIPAD,
          "CIpad19C",
          nullptr,
          Steps<R>(6)
              + Bindings{ { FAMILY_FIELD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
                          { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                          { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } }
              // The 20C record leaves the dialog's Scales during Run as the dialog has it.
              + (second ? Bindings{} : series::Scales<R>()) },
        { kTechSWG, "CSwg", nullptr, Swg<R>() },
        { kTechECN, "CEcn19C", nullptr, series::Ecn<R>() },
    };
    // Returned by value, so each caller gets a list of its own and can move the rows out of it.
    return rows;
}

} // namespace

EC_FIELD_TABLE(CParam19C, CParam19C, EC_CPARAM19C_FIELDS)

EC_FIELD_TABLE(CParam20C, CParam20C, EC_CPARAM20C_FIELDS)

std::span<const DialogRow<CParam19C>> CParam19CRows()
{
    using R = CParam19C;
    // Built on the first call and kept for the rest of the program, which is what keeps the
    // returned span valid. The vector must not grow after that, since a reallocation would leave
    // spans handed out earlier pointing at freed rows.
    static const std::vector<DialogRow<R>> rows = [] {
        std::vector<DialogRow<R>> out = {
            { kTechCV,
              "CCv19C",
              nullptr,
              Cv<R>(),
              {},
              nullptr,
              [](R& r, bool, DialogPort& d) {
                  // The limit is just over 0.25 V/s, so a rate of 0.25 passes and 0.26 does not.
                  // FlagsIn follows because it has to work with the flags this call leaves.
                  SweepFlags(r, 10.001, 0.2500001);
                  FlagsIn(r, d);
              },
              nullptr,
              [](R& r, bool) {
                  SegmentsToCycles(r);
                  // Needed a second time since the dialog may have brought back a faster rate or a
                  // flag that does not go with it.
                  SweepFlags(r, 10.001, 0.2500001);
              } },
            { kTechLSV,
              "CLsv19C",
              nullptr,
              Lsv<R>(IDC_OCP_CENTER),
              {},
              nullptr,
              [](R& r, bool, DialogPort& d) {
                  // The same two steps as for the cyclic sweep. The hook after the dialog repeats
                  // only the flags; unlike the cyclic one it converts no segments.
                  SweepFlags(r, 10.001, 0.25001);
                  FlagsIn(r, d);
              },
              nullptr,
              [](R& r, bool) { SweepFlags(r, 10.001, 0.25001); } },
            { kTechSCV, "CScv19C", nullptr, Scv<R>(), {}, nullptr, nullptr, nullptr, [](R& r, bool) {
                 SegmentsToCycles(r);
             } },
            { kTechCA,
              "CCa19C",
              nullptr,
              Ca<R>(),
              {},
              nullptr,
              AuxFromFiveMs<R>,
              nullptr,
              [](R& r, bool) {
                  // Comes before the auxiliary test so that the test sees the interval as
                  // corrected, not as typed.
                  ShortestInterval(r);
                  SegmentsToCycles(r);
                  AuxFromInterval(r, 0.004999);
              } },
            { kTechDPV, "CDpv19C", nullptr, Dpv<R>() },
            { kTechNPV, "CNpv19C", nullptr, Npv<R>() },
            { kTechSWV, "CSwv19C", nullptr, series::Swv<R>() },
            { kTechIT,
              "CIt19C",
              nullptr,
              It<R>(),
              {},
              nullptr,
              AuxFromFiveMs<R>,
              nullptr,
              [](R& r, bool) {
                  // The order matters: both interval corrections come first, and the auxiliary
                  // signal is judged last, on the interval they leave.
                  ShortestInterval(r);
                  TimeInterval(r);
                  AuxFromInterval(r, 0.004999);
              } },
            { kTechSonic,
              "CSonic19B",
              nullptr,
              Sonic<R>() },
        };
        // No technique named in the list above is named in the common rows as well, so the order
        // of the two parts does not decide which dialog opens. A technique that gets a dialog of
        // its own for one record has to leave the common rows and be listed for both. The argument
        // false keeps the scales during the run in the IPAD row.
        for (DialogRow<R>& row : CommonRows<R>(false))
            out.push_back(std::move(row));
        return out;
    }();
    return rows;
}

std::span<const DialogRow<CParam20C>> CParam20CRows()
{
    using R = CParam20C;
    // The same arrangement as for 19C: one static vector per record, filled once, whose storage
    // the returned span refers to.
    static const std::vector<DialogRow<R>> rows = [] {
        // Electrode 2's potential is kept in m_fStepE[1] for all of these techniques; only the id
        // of the follow control differs, kStepFollow for the step dialog and IDC_E2_FOLLOW for the
        // others. Changing the potential in one technique therefore changes it for the rest.
        const auto row2 = [](int followId) { return Electrode2Row<R>(followId, FAMILY_FIELD(m_fStepE[1])); };
        std::vector<DialogRow<R>> out = {
            // The second electrode's dialogs of the series: the record opens them always.
            { kTechCV,
              "CCv20C",
              nullptr,
              Cv<R>() + SweepElectrode2<R>(kRowDiffE),
              {},
              nullptr,
              [](R& r, bool, DialogPort& d) {
                  // The first limit is 5.001 here and 10.001 after the dialog, so the flags
                  // offered at the start follow a stricter rule than those accepted at the end.
                  SweepFlags(r, 5.001, 0.2500001);
                  FlagsIn(r, d);
              },
              [](R& r, bool, DialogPort&) { FastTwoChannel(r); },
              [](R& r, bool) {
                  // The converter is not handled here: FastTwoChannel has already run in the hook
                  // before this one, on the way back from the dialog, where the electrode 2 flags
                  // are those the user has just chosen.
                  SegmentsToCycles(r);
                  SweepFlags(r, 10.001, 0.2500001);
              } },
            { kTechLSV,
              "CLsv20C",
              nullptr,
              Lsv<R>(kRowOcpCenter) + SweepElectrode2<R>(kRowDiffE),
              {},
              nullptr,
              [](R& r, bool, DialogPort& d) {
                  // As for the cyclic sweep, the stricter 5.001 applies only before the dialog.
                  // This record's linear sweep also goes through FastTwoChannel on the way back,
                  // which the 19C one does not have.
                  SweepFlags(r, 5.001, 0.25001);
                  FlagsIn(r, d);
              },
              [](R& r, bool, DialogPort&) { FastTwoChannel(r); },
              [](R& r, bool) { SweepFlags(r, 10.001, 0.2500001); } },
            { kTechSCV, "CScv20C", nullptr, Scv<R>() + row2(IDC_E2_FOLLOW), {}, nullptr, nullptr, nullptr, [](R& r, bool) {
                 SegmentsToCycles(r);
             } },
            { kTechCA,
              "CCa20C",
              nullptr,
              Ca<R>() + row2(kStepFollow),
              {},
              nullptr,
              AuxFromFiveMs<R>,
              nullptr,
              [](R& r, bool) {
                  // The interval is put right before AuxFromInterval decides on the auxiliary
                  // signal; the conversion of the segments in between does not decide that flag.
                  ShortestInterval(r);
                  SegmentsToCycles(r);
                  AuxFromInterval(r, 0.004999);
              } },
            { kTechDPV, "CDpv20C", nullptr, Dpv<R>() + row2(IDC_E2_FOLLOW) },
            { kTechNPV, "CNpv20C", nullptr, Npv<R>() + row2(IDC_E2_FOLLOW) },
            { kTechSWV, "CSwv20C", nullptr, series::Swv<R>() + row2(IDC_E2_FOLLOW) },
            { kTechIT,
              "CIt20C",
              nullptr,
              It<R>() + ItElectrode2<R>(),
              {},
              nullptr,
              AuxFromFiveMs<R>,
              nullptr,
              [](R& r, bool) {
                  // Both corrections have to be done before the test for two current channels,
                  // which reads the resulting m_fTimeSampleInterval. With m_bI2On set, 0.002 s
                  // switches the converter off and 0.004 s leaves it as it was.
                  ShortestInterval(r);
                  TimeInterval(r);
                  // Two current channels at a fast rate leave the high-resolution converter.
                  if (r.m_bI2On && r.m_fTimeSampleInterval < 0.003125)
                      r.m_bHighResolutionAdc = 0;
                  AuxFromInterval(r, 0.004999);
              } },
        };
        // The argument true leaves the scales during the run out of the IPAD row and passes false
        // to Cp. Moving the rows avoids copying their bindings and hooks, and the temporary list
        // is dropped right after.
        for (DialogRow<R>& row : CommonRows<R>(true))
            out.push_back(std::move(row));
        return out;
    }();
    return rows;
}

} // namespace records

int CParam19C::EditParameters()
{
    return records::family::Edit(*this, records::CParam19CRows(), false, records::kScale, false);
}

void CParam19C::ValidateAndAdjust()
{
    records::family::Validate(*this, records::kRules19C);
}

void CParam19C::SnapSensitivity()
{
    // The charge entries go by decades here, unlike the stepped ones of the 19B record, so a
    // charge index cannot be taken over from that record unchanged. The technique is passed so
    // that the charge entries are used for chronocoulometry alone.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::Decades, m_iTechnique, m_iSensitivity,
                       m_fSensitivity);
}

void CParam19C::ShowWarning(int code)
{
    // Only code 26 has a text of its own. A new code needs its text added here and in the 20C
    // method below, which keeps a separate copy.
    records::WarningBox(code == 26 ? "Minimum sample interval 1e-6 sec." : "");
}

int CParam20C::EditParameters()
{
    return records::family::Edit(*this, records::CParam20CRows(), false, records::kScale);
}

void CParam20C::ValidateAndAdjust()
{
    // The rules and the rows are separate inputs: Validate gets only the rule set, so a limit that
    // exists only in a row's hook, such as the one of FastTwoChannel, is not passed to it.
    records::family::Validate(*this, records::kRules20C);
}

void CParam20C::SnapSensitivity()
{
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::Decades, m_iTechnique, m_iSensitivity,
                       m_fSensitivity);
}

void CParam20C::SnapSensitivity2()
{
    // Without a charge mode and with -1 for the technique, electrode 2 stays on the current scale
    // whatever technique the record holds. SnapSensitivity does not touch this pair, so the two
    // calls are independent.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}

void CParam20C::ShowWarning(int code)
{
    records::WarningBox(code == 26 ? "Minimum sample interval 1e-6 sec." : "");
}
