// CParam21C and CParam21D: their fields, their technique tables over the series' dialogs, the
// rules around the dialogs (21C's sweep interval raised while exchanging), the normaliser and
// the two warning tables.
#include "technique/variants/records/CParam21C.h"

#include "technique/variants/records/FamilyRows.h"


namespace records::series {

// Supplies what is particular to two closely related records and leaves the common work to the
// shared family code. EditParameters hands family::Edit the record's row table, its
// second-electrode flag and the ten-decade scale, and the hooks in the rows adjust the record
// around each dialog. ValidateAndAdjust hands family::Validate a constant set of rules. One
// template builds both row tables, told apart by the revisionD argument and, for the sweep
// interval, by the record type. A warning code is looked up in the record's own texts first and
// then in SeriesWarningText.
EC_FAMILY_NAMES(CParam21C)
EC_FAMILY_NAMES(CParam21D)

} // namespace records::series

namespace records {

namespace {

using namespace family;

// Both records use this scale in the edit and in all four snaps, so an index means the same value
// whichever way it was reached.
constexpr Scale kScale = Scale::TenDecades;

constexpr Rules kRules21C{ .twoChannel = true, .stepFloorAlways = true, .singleMargins = true };
// Differs from 21C's rules in acvTwoChannel, sweepChecks and wide01; members not named keep their
// defaults. The A.C. voltammetry setting goes with the row table, where only 21D has a
// second-electrode dialog for that technique.
constexpr Rules kRules21D{ .twoChannel = true,
                           .stepFloorAlways = true,
                           .acvTwoChannel = true,
                           .sweepChecks = true,
                           .wide01 = 23,
                           .singleMargins = true };

/// The sweep interval 21C raises to 1 mV while exchanging: in the one-electrode dialogs always,
/// in the second-electrode ones with auxiliary recording.
template <class R>
void SweepFloor21C(R& r, bool second)
{
    // Does nothing for 21D. For 21C a sweep interval of 0.0005 V becomes 0.001 V with one
    // electrode, but with two it stays unless auxiliary recording is on.
    if constexpr (std::is_same_v<R, CParam21C>) {
        if ((!second || r.m_bAuxRecording) && r.m_fSampleInterval < 0.001)
            r.m_fSampleInterval = 0.001f;
    }
}

template <class R>
void CvRule(R& r, bool second)
{
    // The limit is in points a second, the scan rate over the interval: 0.01 V/s at 0.001 V gives
    // 10. A quotient of two floats can come out slightly over 10, which the extra 0.001 allows
    // for.
    AutoSensUpTo(r, 10.001);
    AuxUpToRate(r, 0.2500001);
    // Has to follow the auxiliary rule, because it reads m_bAuxRecording to decide whether the
    // interval of a two-electrode sweep is raised.
    SweepFloor21C(r, second);
}

/// Linear sweep: before the dialog (or after it with one electrode) automatic sensitivity up to
/// ratio points a second; after the second-electrode dialog it keeps what the dialog returns.
template <class R>
void LsvRule(R& r, bool second, double ratio, double auxRate, bool autoSens)
{
    if (autoSens)
        AutoSensUpTo(r, ratio);
    AuxUpToRate(r, auxRate);
    SweepFloor21C(r, second);
}

/// The rows with the dialog's sensitivity list set to the ten decades.
template <class R>
void List(R& r, bool second, DialogPort& d)
{
    ListZero(r, second, d);
}

/// Chronoamperometry and i-t record the auxiliary signal from 5 ms on.
template <class R>
void ListAndAux(R& r, bool second, DialogPort& d)
{
    // The bound is just under 5 ms because 0.005f is slightly less than 0.005 as a double; an
    // interval of exactly 5 ms thus keeps the flag.
    AuxFromInterval(r, 0.004999);
    // Set after the rule, so that the dialog shows the flag as the rule left it.
    d.Set(IDC_AUX_RECORDING, r.m_bAuxRecording);
    ListZero(r, second, d);
}

/// The i-t filters: the two types and points, and their cutoffs.
template <class R>
Bindings Filters()
{
    return { { FAMILY_FIELD(m_i1stFilterType), IDC_FILTER1_TYPE },
             { FAMILY_FIELD(m_i2ndFilterType), IDC_FILTER2_TYPE },
             { FAMILY_FIELD(m_i1stFilterPoints), IDC_FILTER1_POINTS },
             { FAMILY_FIELD(m_i2ndFilterPoints), IDC_FILTER2_POINTS },
             { FAMILY_FIELD(m_f1stFilterCutoffFreq), IDC_FILTER1_CUTOFF },
             { FAMILY_FIELD(m_f2ndFilterCutoffFreq), IDC_FILTER2_CUTOFF } };
}

/// A.C. voltammetry's members: the live dialog's, or those of 21D's second-electrode dialog (a
/// class row) with electrode 2's row.
template <class R>
Bindings AcBindings(bool second)
{
    // The hooks of 21D's row call this once on the way in and once on the way out. Both must pass
    // the same flag, or the fields read back would not be those that were shown.
    if (!second)
        return Ac<R>();
    return series::Ac<R>() + series::AutoSens<R>() + series::BiasList<R>()
        + Electrode2Row<R>(IDC_E2_FOLLOW, FAMILY_FIELD(m_fStepE[1]));
}

template <class R>
std::vector<DialogRow<R>> Rows(bool revisionD)
{
    using Row = DialogRow<R>;
    // The revision comes as an argument, while SweepFloor21C goes by the type R. The two must
    // agree, so CParam21C is built with false and CParam21D with true.
    const auto segments = [](R& r, bool) { SegmentsToCycles(r); };
    const auto row2 = [](int followId, FieldRef potential) { return Electrode2Row<R>(followId, potential); };
    // Rows that take e2 keep electrode 2's potential in the second step potential. The kTechDPA
    // row passes m_fE2 instead, so its electrode 2 does not share a value with them.
    const FieldRef e2 = FAMILY_FIELD(m_fStepE[1]);
    Bindings cvSecond = SweepElectrode2<R>(kRowDiffE);
    Bindings lsvSecond = SweepElectrode2<R>(kRowDiffE);
    // The check for swapping the electrodes is bound for 21D alone, in the second-electrode
    // dialogs of both sweeps.
    if (revisionD) {
        cvSecond.push_back({ FAMILY_FIELD(m_bSwapElectrodes), kRowSwap });
        lsvSecond.push_back({ FAMILY_FIELD(m_bSwapElectrodes), kRowSwap });
    }
    return {
        { kTechCV,
          "CCv2100C",
          revisionD ? "CCv2102D" : "CCv2102C",
          Cv<R>(),
          cvSecond,
          nullptr,
          [](R& r, bool second, DialogPort& d) {
              // The rule changes the record before FlagsIn passes the flags to the dialog. In the
              // opposite order the dialog would open with flags that the rule has since cleared.
              CvRule(r, second);
              FlagsIn(r, d);
          },
          nullptr,
          [](R& r, bool second) {
              // Repeats the rule on what the dialog returned, since the rate and the interval may
              // both have been edited.
              SegmentsToCycles(r);
              CvRule(r, second);
          } },
        { kTechLSV,
          "CLsv2100C",
          revisionD ? "CLsv2102D" : "CLsv2102C",
          Lsv<R>(kRowOcpCenter),
          lsvSecond,
          nullptr,
          [](R& r, bool second, DialogPort& d) {
              // Two electrodes halve the limit for automatic sensitivity before the dialog opens.
              // At 0.01 V/s and 0.001 V there are 10 points a second, which passes 10.001 but not
              // 5.001; at 0.002 V there are 5, which passes both.
              LsvRule(r, second, second ? 5.001 : 10.001, 0.25001, true);
              FlagsIn(r, d);
          },
          nullptr,
          [](R& r, bool second) { LsvRule(r, second, 10.001, second ? 0.2500001 : 0.25001, !second); } },
        { kTechSCV, "CScv19C", "CScv20C", Scv<R>(), row2(IDC_E2_FOLLOW, e2), nullptr, List<R>, nullptr, segments },
        { kTechTafel, "CTafel19C", nullptr, Tafel<R>(), {}, nullptr, List<R>, nullptr, segments },
        { kTechCA,
          "CCa19C",
          "CCa20C",
          Ca<R>(),
          row2(kStepFollow, e2),
          nullptr,
          ListAndAux<R>,
          nullptr,
          [](R& r, bool) {
              // The auxiliary rule judges the interval, so it comes after the rule for the
              // shortest interval.
              ShortestInterval(r, kShortestBoundSingle);
              SegmentsToCycles(r);
              AuxFromInterval(r, 0.004999);
          } },
        { kTechCC, "CCc19C", nullptr, Cc<R>(), {}, nullptr, List<R>, nullptr, segments },
        { kTechDPV, "CDpv19C", "CDpv20C", Dpv<R>(), row2(IDC_E2_FOLLOW, e2), nullptr, List<R> },
        { kTechNPV, "CNpv19C", "CNpv20C", Npv<R>(), row2(IDC_E2_FOLLOW, e2), nullptr, List<R> },
        { kTechSWV, "CSwv19C", "CSwv20C", series::Swv<R>(), row2(IDC_E2_FOLLOW, e2), nullptr, List<R> },
        // 21D's second-electrode dialog is a class row with ids of its own: each dialog takes
        // its own members.
        revisionD ? Row{ kTechACV,
                         "CAcv19C",
                         "CAcv56d",
                         {},
                         {},
                         nullptr,
                         [](R& r, bool second, DialogPort& d) {
                             // Both binding lists of this row are empty, so this hook and the one
                             // below do the whole exchange. A field added for this technique
                             // belongs in AcBindings, not in the row.
                             CopyIn(&r, AcBindings<R>(second), d);
                             ListZero(r, second, d);
                         },
                         [](R& r, bool second, DialogPort& d) { CopyBack(&r, AcBindings<R>(second), d); } }
                  : Row{ kTechACV, "CAcv19C", nullptr, Ac<R>(), {}, nullptr, List<R> },
        { kTechSHACV, "CShacv19C", nullptr, Ac<R>(), {}, nullptr, List<R> },
        { kTechIT,
          "CIT21C",
          "CIT56C",
          It<R>() + Filters<R>(),
          ItElectrode2<R>(),
          nullptr,
          ListAndAux<R>,
          nullptr,
          [](R& r, bool) {
              AuxFromInterval(r, 0.004999);
              TimeInterval(r);
          } },
        { kTechBE, "CBe19C", nullptr, Be<R>(), {}, nullptr, List<R> },
        { kTechHMV, "CHmv19C", nullptr, series::LiveHmv<R>(), {}, nullptr, List<R> },
        CpAuxRow<R>(),
        { kTechPSA, "CPsa19B", nullptr, Psa<R>(), {}, PositiveStripping<R> },
        { kTechDPA, "CDpa19C", "CDpa22C", Dpa<R>(), row2(IDC_E2_FOLLOW, FAMILY_FIELD(m_fE2)), nullptr, List<R>,
          nullptr, segments },
        { kTechTPA, "CTpa19C", "CTpa2202B", Tpa<R>(), TpaElectrode2<R>(), nullptr, List<R>, nullptr, segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, List<R>, nullptr, segments },
        { kTechCPCR, "CCpcr19", nullptr, series::Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Dnpv<R>(), {}, nullptr, List<R> },
        { kTechOCPT, "COcpt19D", nullptr, Ocpt<R>() },
        { kTechSSF,
          "CSsf",
          nullptr,
          Ssf<R>(),
          {},
          nullptr,
          [](R& r, bool s, DialogPort& d) {
              // The CSsf dialog lists twelve decades while the record counts in ten, so an index
              // cannot be passed across unchanged. The sensitivity goes over by value, and the
              // hook on the way back must name the same two scales in the same order.
              SsfAuxIn(r, s, d);
              SensByValueIn(r, kScale, Scale::TwelveDecades, d);
          },
          [](R& r, bool, DialogPort& d) { SensByValueBack(r, kScale, Scale::TwelveDecades, d); },
          SsfAux<R> },
        { kTechSTEP, "CStep19C", nullptr, Step19C<R>(), {}, nullptr, List<R> },
        { kTechISTEP, "CCpcs", nullptr, series::CurrentSteps<R>(true) },
        { kTechIPAD,
          "CIpad19C",
          nullptr,
          Steps<R>(6)
              + Bindings{ { FAMILY_FIELD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
                          { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                          { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } }
              + series::Scales<R>(),
          {},
          nullptr,
          List<R> },
        { kTechECN, "CEcn19C", nullptr, series::Ecn<R>(), {}, nullptr, List<R> },
    };
}

} // namespace

const char* SeriesWarningText(int code)
{
    // Holds the texts both records share. A code without a text gives an empty string, never null,
    // and the results are string literals, so the caller has nothing to free. Codes 5, 14 and 21
    // to 24 are answered by the records themselves where they apply.
    switch (code) {
    case 1:
        return "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s.";
    case 2:
        return "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.";
    case 3:
        return "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.";
    case 4:
        return "Distance can not be zero.\nPlease readjust distance.";
    case 6:
        return "No electrodes swap if both electrode potentials scan.";
    case 7:
        return "No electrodes swap if auxiliary channel is turned on.";
    case 8:
        return "No constant current mode for Z scan. Automatically change to Amperometric mode.";
    case 9:
        return "No auxiliary channel when two current channels are turned on.";
    case 10:
        return "No 2nd channel available for potentiometric mode.";
    case 11:
        return "No 2nd channel available for constant current mode.";
    case 12:
        return "Minimum 2e-5 sec sample interval for two channel measurements. Automatically changed to 2e-5 sec.";
    case 13:
        return "Maximum 25K Hz for two channel measurements. Automatically changed to 25K Hz.";
    case 20:
        return "Too many data points. Automatically increase the sample interval.";
    case 26:
        return "Minimum sample interval 1e-6 sec.";
    default:
        return "";
    }
}

EC_FIELD_TABLE(CParam21C, Record21Fields, EC_RECORD21_FIELDS)

std::span<const FieldDef> CParam21DFields()
{
    // Both records have the same fields, so 21D returns 21C's table. A field given to just one of
    // them would need a table of its own.
    return CParam21CFields();
}

// The argument is revisionD. It picks the second-electrode dialogs of the sweeps, the swap check
// and the form of the A.C. voltammetry row.
EC_ROW_TABLE(CParam21C, Rows<CParam21C>(false))

EC_ROW_TABLE(CParam21D, Rows<CParam21D>(true))

} // namespace records

int CParam21C::EditParameters()
{
    // The flag is turned into a bool before the edit starts, so the choice between one-electrode
    // and second-electrode dialogs is fixed for the whole call.
    return records::family::Edit(*this, records::CParam21CRows(), m_bSecondElectrode != 0, records::kScale);
}

void CParam21C::ValidateAndAdjust()
{
    records::family::Validate(*this, records::kRules21C);
}

void CParam21C::SnapSensitivity()
{
    // Electrode 1's snap depends on the technique and takes the charge decades into account, so it
    // should be repeated when the technique changes.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::Decades, m_iTechnique, m_iSensitivity,
                       m_fSensitivity);
}

void CParam21C::SnapSensitivity2()
{
    // Charge::None and -1 in place of a technique make electrode 2's result independent of the
    // technique that is set.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}

const char* CParam21C::WarningText(int code)
{
    // Code 5 has a text here alone. For 21D it falls through to the shared table, which has no
    // such case, and gives an empty string.
    return code == 5 ? "Scan rate must be less than 0.25V/s for electrodes swap." : records::SeriesWarningText(code);
}

void CParam21C::ShowWarning(int code)
{
    // A code without a text still reaches WarningBox, with an empty string.
    records::WarningBox(WarningText(code));
}

int CParam21D::EditParameters()
{
    return records::family::Edit(*this, records::CParam21DRows(), m_bSecondElectrode != 0, records::kScale);
}

void CParam21D::ValidateAndAdjust()
{
    records::family::Validate(*this, records::kRules21D);
}

void CParam21D::SnapSensitivity()
{
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::Decades, m_iTechnique, m_iSensitivity,
                       m_fSensitivity);
}

void CParam21D::SnapSensitivity2()
{
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}

const char* CParam21D::WarningText(int code)
{
    // None of the codes handled here occurs in SeriesWarningText, so no shared text is replaced.
    // Codes 21 to 23 take their wording from the sweep rules, which keeps it in one place.
    switch (code) {
    case 14:
        return "Maximum 1000 Hz for two channel measurements. Automatically changed to 1000 Hz.";
    case 21:
    case 22:
    case 23:
        return records::rules::SweepNoticeText(code);
    case 24:
        return "Minimum sample interval 0.001V, if automatic sensitivity or with auxiliary singal recording.";
    default:
        return records::SeriesWarningText(code);
    }
}

void CParam21D::ShowWarning(int code)
{
    records::WarningBox(WarningText(code));
}
