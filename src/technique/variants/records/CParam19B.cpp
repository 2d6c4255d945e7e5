// CParam19B and CParam20B: their fields, their technique tables over the B series' dialogs (the
// 20B one with electrode 2 where its series has a second-electrode dialog), the rules around the
// dialogs and the silent normaliser.
#include "technique/variants/records/CParam19B.h"

#include "technique/variants/records/OlderRows.h"


namespace records::series {

// The macro is handed the member names as arguments, so renaming m_bAutoSens or
// m_iManualSensitivity in either field list has to be carried through to these two lines.
EC_OLDER_NAMES(CParam19B, m_bAutoSens, m_iManualSensitivity)
EC_OLDER_NAMES(CParam20B, m_bAutoSens, m_iManualSensitivity)

} // namespace records::series

namespace records {

namespace {

using namespace family;
using namespace older;

// One scale for both records. It goes to the dialogs, to the two hooks of the SSF row and to the
// snapping, so a stored sensitivity index means the same in all three. Changing it changes what an
// index already held in a record stands for.
constexpr Scale kScale = Scale::Steps125From01;
/// Chronopotentiometry with sonication, which only the 19B record opens.
constexpr int kTechSonic = 36;
/// The impedance dialog's "1 - 100 Hz (sec)".
constexpr int kTime1To100Hz = IDC_TIME_1_TO_100HZ;

// Members not named here keep the defaults that Rules gives them. Designated initialisers have to
// follow the order in which the struct declares its members, so a new entry goes in at its
// declared place and not at the end.
constexpr Rules kRules19B{ .ocptRunTime = false,
                           .imp = Rules::Imp::Decades,
                           .impt = Rules::Impt::Least5Above10Hz,
                           .impFtAmplitude = true,
                           .stepBudget = false,
                           .limitsAroundInitial = true,
                           .singleMargins = true,
                           .imptCycles = 0 };
// Differs from the 19B rules in three members: stepFloorAlways and secondChannelFlags are set, and
// impFtAmplitude is left at its default. The other entries are repeated by hand, so a change meant
// for the whole series has to be made in both sets.
constexpr Rules kRules20B{ .stepFloorAlways = true,
                           .secondChannelFlags = true,
                           .ocptRunTime = false,
                           .imp = Rules::Imp::Decades,
                           .impt = Rules::Impt::Least5Above10Hz,
                           .stepBudget = false,
                           .limitsAroundInitial = true,
                           .singleMargins = true,
                           .imptCycles = 0 };

// Tells the two records apart at compile time by whether the type has a member m_bE2On: CParam20B
// has one, CParam19B does not. The templates below choose dialogs, limits and electrode 2 bindings
// by it, so giving 19B a member of that name would switch it to the 20B dialogs.
template <class R>
constexpr bool kSecond = requires(R r) { r.m_bE2On; };

/// Electrode 2 in use (the three mode flags as the dialog returned them) switches the
/// high-resolution converter off above 0.32 V/s.
template <class R>
void FastTwoChannel(R& r)
{
    // The branch is discarded for 19B, which has none of the three flags; with an ordinary if the
    // template would not compile for that record.
    if constexpr (kSecond<R>) {
        // The limit lies just over 0.32, so a rate of 0.32 V/s keeps the converter and 0.33 loses
        // it, provided at least one of the flags is set. With all three clear the rate does not
        // matter here.
        if ((r.m_bE2On || r.m_bE2Scan || r.m_bE2DiffScan) && r.m_fScanRate > 0.3200001)
            r.m_bHighResolutionAdc = 0;
    }
}

/// The high-resolution converter only up to a scan rate.
template <class R>
void HighResUpTo(R& r, double rate)
{
    // The flag is only ever cleared, so a converter the user left off stays off at low rates too.
    // Callers pass a limit a little over the nominal one: with 0.500001 a rate of 0.5 V/s still
    // passes.
    if (r.m_fScanRate > rate)
        r.m_bHighResolutionAdc = 0;
}

/// The sweeps' flags before the dialog: 20B clears automatic sensitivity from 5 points a second.
template <class R>
void SweepFlagsIn(R& r, DialogPort& d, double auxRate)
{
    // The flags are settled in the record before FlagsIn gets the dialog; in the reverse order it
    // would work with the flags as they stood before the limits were applied.
    SweepFlags(r, kSecond<R> ? 5.001 : 10.001, auxRate);
    FlagsIn(r, d);
}

// A list of one row, so that it can be added with + to the techniques that offer the converter:
// both sweeps and the i-t curve. Each of these also has a hook after the dialog that may clear the
// flag again.
template <class R>
Bindings HighRes()
{
    return { { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc } };
}

// Holds no electrode 2 rows, since the table adds those for 20B; that way one list serves both
// records. The segment count and the polarity are bound with Truncate because they stand for whole
// numbers, while the other rows take the default conversion.
template <class R>
Bindings Cv()
{
    return Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
             { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
             { FAMILY_FIELD(m_bAutoSens), IDC_AUTO_SENS },
             { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING },
             { FAMILY_FIELD(m_bScanCompleteCycles), series::kScanCompleteCycles } }
    + HighRes<R>();
}

/// A.C. impedance on the five ranges below 1 Hz with the 1 - 100 Hz time, ten manual
/// sensitivities, the FT mode, the points per decade and the bias current.
template <class R>
Bindings Imp()
{
    // These go with m_fAvrgCycles from element 1 on, because element 0 belongs to the
    // impedance-time and impedance-potential dialogs. The 0.1 range is therefore element 1 and the
    // 0.00001 range element 5, the last of the six.
    static constexpr int kCycles[5] = { IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001,
                                        IDC_CYCLES_0P00001 };
    // The points array has no shared first element, so its run starts at 0: the 0.1 range is
    // m_iPointsPerDecade[0] but m_fAvrgCycles[1].
    static constexpr int kPoints[5] = { IDC_POINTS_SEL_0P1, IDC_POINTS_SEL_0P01, IDC_POINTS_SEL_0P001,
                                        IDC_POINTS_SEL_0P0001, IDC_POINTS_SEL_0P00001 };
    // The ten manual sensitivities match the length of m_iManualSensitivity in both field lists;
    // the count and the array size have to change together.
    return series::ImpHead<R>() + series::Run(FAMILY_FIELD(m_fAvrgCycles), 1, kCycles, Conv::Truncate)
        + Bindings{ { FAMILY_FIELD(m_fTime1To100Hz), kTime1To100Hz } } + series::DecadeSensitivities<R>(10)
        + Bindings{ { FAMILY_FIELD(m_bFtMode), series::kFtMode } }
        + series::Run(FAMILY_FIELD(m_iPointsPerDecade), 0, kPoints) + series::BiasList<R>();
}

/// The rows both records have, with the dialog of each technique (the 20B one where second).
template <class R>
std::vector<DialogRow<R>> Rows()
{
    using Row = DialogRow<R>;
    constexpr bool second = kSecond<R>;
    // These four lists stay empty for 19B. Adding an empty list to a row changes nothing, so the
    // same row expressions below serve both records.
    Bindings e2b;
    Bindings e2Step;
    Bindings e2Sweep;
    Bindings e2It;
    if constexpr (second) {
        // Two lists over the same potential, m_fStepE[1], because the step dialog has its own id
        // for the follow control. Since the storage is shared with the step potentials, editing
        // electrode 2's potential also changes step 1.
        e2b = Electrode2Row<R>(IDC_E2_FOLLOW, FAMILY_FIELD(m_fStepE[1]));
        e2Step = Electrode2Row<R>(kStepFollow, FAMILY_FIELD(m_fStepE[1]));
        e2Sweep = SweepElectrode2<R>(kRowDiffE);
        e2It = ItElectrode2<R>();
    }
    // Chooses the dialog by record; the lambda can read second without capturing it because it is
    // a constant expression. Rows with a plain name open the same dialog for both records.
    const auto pick = [](const char* one, const char* two) { return second ? two : one; };
    // The entries of a row go by position. The seventh is the hook before the dialog, the eighth
    // the one on the way back with the dialog still at hand, and the ninth corrects the record
    // alone. The seventh and eighth have the same signature, so a hook put in the wrong one of
    // them still compiles but runs at the wrong end of the dialog.
    std::vector<Row> rows = {
        { kTechCV,
          pick("CCv19B", "CCv20B"),
          nullptr,
          Cv<R>() + e2Sweep,
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) { SweepFlagsIn(r, d, 0.500001); },
          nullptr,
          [](R& r, bool) {
              SegmentsToCycles(r);
              // The limits are applied again because the user may have changed the rate or the
              // interval in the dialog. Here both records use 10.001; the lower 5.001 of 20B
              // counts only before the dialog.
              SweepFlags(r, 10.001, 0.500001);
              // Two limits work together: at 0.4 V/s this one leaves the converter on, and the
              // next call clears it if electrode 2 is in use. At 0.6 V/s it is cleared here for
              // both records. As both calls only clear the flag, their order does not matter.
              HighResUpTo(r, 0.500001);
              FastTwoChannel(r);
          } },
        { kTechLSV,
          pick("CLsv19B", "CLsv20B"),
          nullptr,
          Lsv<R>(series::kOcpCenter) + HighRes<R>() + e2Sweep,
          {},
          nullptr,
          [](R& r, bool, DialogPort& d) { SweepFlagsIn(r, d, 0.025001); },
          nullptr,
          [](R& r, bool) {
              // 20B keeps the auxiliary signal and the converter up to 0.5 V/s.
              SweepFlags(r, 10.001, second ? 0.500001 : 0.025001);
              // At 0.3 V/s the 19B record loses the converter here while 20B keeps it. For 20B the
              // stricter 0.32 V/s of the next call still applies once electrode 2 is in use.
              HighResUpTo(r, second ? 0.500001 : 0.200001);
              FastTwoChannel(r);
          } },
        { kTechSCV, pick("CScv19A", "CScv20B"), nullptr, series::Scv<R>() + series::Segments<R>() + e2b, {}, nullptr,
          nullptr, nullptr, Segments<R> },
        { kTechTafel, "CTafel19A", nullptr, series::Tafel<R>() + series::SensAndAuto<R>(), {}, nullptr, nullptr,
          nullptr, Segments<R> },
        { kTechCA,
          pick("CCa19B", "CCa20B"),
          nullptr,
          Ca<R>() + e2Step,
          {},
          nullptr,
          AuxFromFiveMs<R>,
          nullptr,
          [](R& r, bool) {
              // The limit is a little under 5 ms because 0.005 held as a float is about
              // 0.00499999989; compared with 0.005 itself, an interval of exactly 5 ms would count
              // as too short.
              AuxFromInterval(r, 0.004999);
              SegmentsToCycles(r);
          } },
        { kTechCC, "CCc19B", nullptr, series::Cc<R>(), {}, nullptr, nullptr, nullptr, Segments<R> },
        { kTechDPV, pick("CDpv19", "CDpv20B"), nullptr, series::Dpv<R>() + e2b },
        { kTechNPV, pick("CNpv19", "CNpv20B"), nullptr, series::Npv<R>() + e2b },
        { kTechSWV, pick("CSwv19", "CSwv20B"), nullptr, series::Swv<R>() + e2b },
        { kTechACV, "CAcv19B", nullptr, series::Ac<R>() + series::AutoSens<R>() + series::BiasList<R>() },
        { kTechSHACV, "CShacv19B", nullptr, series::Ac<R>() + series::AutoSens<R>() + series::BiasList<R>() },
        { kTechIT,
          pick("CIt19B", "CIt20B"),
          nullptr,
          It<R>() + HighRes<R>() + e2It,
          {},
          nullptr,
          AuxFromFiveMs<R>,
          nullptr,
          [](R& r, bool) {
              // Comes first so that the tests below judge the interval it leaves behind.
              TimeInterval(r);
              AuxFromInterval(r, 0.004999);
              // An interval of 0.002 s keeps the converter, 0.001 s switches it off.
              if (r.m_fTimeSampleInterval < 0.001999)
                  r.m_bHighResolutionAdc = 0;
              // Two current channels at a fast rate leave the converter.
              if constexpr (second) {
                  // Stricter than the test above: 0.002 s passes with one current channel but
                  // loses the converter with two, and 0.004 s passes both. The member exists only
                  // in the 20B record, hence the compile-time branch around it.
                  if (r.m_bI2On && r.m_fTimeSampleInterval < 0.003125)
                      r.m_bHighResolutionAdc = 0;
              }
          } },
        { kTechBE, "CBe19", nullptr, series::Be<R>() },
        { kTechHMV, "CHmv19", nullptr, series::Hmv<R>() },
        { kTechIMP, "CImp19B", nullptr, Imp<R>() },
        CpAuxRow<R>(),
        { kTechPSA, "CPsa19B", nullptr, Psa<R>(), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19b", nullptr, series::Impt<R>(FAMILY_FIELD(m_fAvrgCycles)) + series::BiasList<R>() },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments<R> },
        { kTechTPA, "CTpa19", nullptr, older::Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments<R> },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments<R> },
        { kTechCPCR, "CCpcr19", nullptr, series::Cpcr<R>() },
        { kTechDNPV,
          "CDnpv19",
          nullptr,
          series::Dpv<R>()
              + Bindings{ { FAMILY_FIELD(m_f2ndPulseWidth), IDC_PULSE_WIDTH2 },
                          { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } } },
        { kTechOCPT, "COcpt19a", nullptr, series::Ocpt<R>() + series::SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, series::Ssf<R>(false), {}, nullptr, SsfSensIn<R, kScale>, SsfSensBack<R, kScale> },
        { kTechIMPE, "CImpe19B", nullptr, series::Impe<R>(FAMILY_FIELD(m_fAvrgCycles)) + series::BiasList<R>() },
        { kTechSTEP, "CStep19B", nullptr, Step19C<R>() },
        { kTechSSTEP, "CSstep", nullptr, series::StepsWithWidths<R>() },
        { kTechISTEP, "CCpcs", nullptr, series::CurrentSteps<R>(true) },
        // The 20B record leaves the dialog's Scales during Run as the dialog has it.
        { kTechIPAD, "CIpad", nullptr, series::Ipad<R>() + (second ? Bindings{} : series::Scales<R>()) },
        { kTechSWG, "CSwg", nullptr, Swg<R>() },
    };
    // The row is appended only for 19B, so the 20B table has no dialog for this technique. The
    // clamp in CParam19B::ValidateAndAdjust belongs to the same technique.
    if constexpr (!second)
        rows.push_back({ kTechSonic, "CSonic19B", nullptr, Sonic<R>() });
    return rows;
}

// The technique goes along because chronocoulometry uses the charge entries of the list and not
// the current ones. The scale and the charge mode have to be the same as in EditParameters, or the
// index chosen in the dialog would be looked up in a different list here.
template <class R>
void SnapOnScale(R& r)
{
    SnapValue(kScale, Snap::Margin, Charge::Steps, r.m_iTechnique, r.m_iSensitivity, r.m_fSensitivity);
}

} // namespace

// The table is built from the same field list that declares the class members, so a field added to
// the list in the header appears in both without a second edit.
EC_FIELD_TABLE(CParam19B, CParam19B, EC_CPARAM19B_FIELDS)

EC_FIELD_TABLE(CParam20B, CParam20B, EC_CPARAM20B_FIELDS)

EC_ROW_TABLE(CParam19B, Rows<CParam19B>())

EC_ROW_TABLE(CParam20B, Rows<CParam20B>())

} // namespace records

int CParam19B::EditParameters()
{
    return records::family::Edit(*this, records::CParam19BRows(), false, records::kScale, false, records::Charge::Steps);
}

void CParam19B::ValidateAndAdjust()
{
    // The shared rules run first so that the clamp below compares step times that are already
    // corrected; in the reverse order they could still change one of the two times afterwards.
    records::family::Validate(*this, records::kRules19B);
    // Chronopotentiometry with sonication: the sonication within the time the current is off
    // (or on).
    if (m_iTechnique == records::kTechSonic) {
        // m_iBiasDcCurrent is reused here as the choice of when sonication is on: 0 limits it by
        // m_fStepTime[1], 1 by m_fStepTime[0]. With 0 and step times of 10, 2 and 5, the third
        // becomes 2.
        const float limit = m_iBiasDcCurrent == 0 ? m_fStepTime[1] : m_fStepTime[0];
        // A choice other than 0 or 1 leaves the sonication time as it is, even though limit has
        // been given a value by then.
        if ((m_iBiasDcCurrent == 0 || m_iBiasDcCurrent == 1) && m_fStepTime[2] > limit)
            m_fStepTime[2] = limit;
    }
}

void CParam19B::SnapSensitivity()
{
    records::SnapOnScale(*this);
}

int CParam20B::EditParameters()
{
    return records::family::Edit(*this, records::CParam20BRows(), false, records::kScale, true, records::Charge::Steps);
}

void CParam20B::ValidateAndAdjust()
{
    records::family::Validate(*this, records::kRules20B);
}

void CParam20B::SnapSensitivity()
{
    records::SnapOnScale(*this);
}

void CParam20B::SnapSensitivity2()
{
    // Electrode 2 has no charge entries, so the charge mode is None and -1 stands in place of the
    // technique. This keeps its index on the 1-2-5 scale even while the record is set to
    // chronocoulometry.
    records::SnapValue(records::kScale, records::Snap::Margin, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}
