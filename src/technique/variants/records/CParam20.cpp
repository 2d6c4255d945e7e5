// CParam20 and CParam20A: their fields, their technique tables over the 20 series' dialogs (the
// 20A one with its revision's dialogs, the stripping dialog by model), the rules around the
// dialogs and the silent normaliser.
#include "technique/variants/records/CParam20.h"

#include "technique/variants/records/OlderRows.h"


namespace records::series {

// Edits and normalises two related records with one set of templates. Edit finds the row of the
// current technique, runs its dialog, turns the chosen sensitivity indexes into values and then
// calls the record's ValidateAndAdjust, which leads to Validate. A cancelled dialog ends this
// before the indexes are mapped. What differs between the records is settled at compile time by
// kRevisionA, so code naming a member that one record lacks is not instantiated for it. The Snap
// methods go the opposite way, from a sensitivity value to a list index.
EC_OLDER_NAMES(CParam20, m_bAutoSens, m_iManualSensitivity)
EC_OLDER_NAMES(CParam20A, m_bAutoSens, m_iManualSensitivity)

} // namespace records::series

namespace records {

namespace {

using namespace family;

// True for CParam20A, which declares m_bAuxRecording, and false for CParam20, which does not. Code
// that names a member of one record alone must stand under if constexpr on this constant, as a
// plain if would not compile for the other record. Adding a member of that name to CParam20 would
// switch it to all the revision A branches.
template <class R>
constexpr bool kRevisionA = requires(R r) { r.m_bAuxRecording; };

/// Potentiometric stripping with a current, on the 20A models that have it.
bool StripsWithCurrent(int model)
{
    // Edit asks this for 20A alone. The 20 record has m_iModel too, but its stripping row has no
    // second dialog to choose.
    return model == 2033 || model == 2060;
}

// Electrode 2's potential shares m_fStepE[1] with the step techniques, so a value entered here is
// also the second step potential. The sweep-step and multi-potential dialogs of 20A edit m_fStepE
// as steps and therefore take OwnElectrode2, which uses m_fE2.
template <class R>
Bindings Electrode2()
{
    return { { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
             { FAMILY_FIELD(m_fStepE[1]), IDC_E2_POTENTIAL },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

/// Electrode 2 of 20A's sweep-step functions and multi-potential steps, at a potential of its own.
template <class R>
Bindings OwnElectrode2()
{
    return { { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
             { FAMILY_FIELD(m_fE2), IDC_E2_POTENTIAL },
             { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

template <class R>
Bindings Sweep()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

template <class R>
Bindings Cv()
{
    return Sweep<R>()
        + Bindings{ { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
                    { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
                    { FAMILY_FIELD(m_bAutoSens), IDC_AUTO_SENS },
                    { FAMILY_FIELD(m_bScanCompleteCycles), series::kScanCompleteCycles } };
}

template <class R>
Bindings AuxAndHighRes()
{
    // CParam20 has neither of these members, so this can be instantiated for 20A only. Rows calls
    // it inside if constexpr for that reason.
    return { { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING },
             { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc } };
}

/// The stripping dialog without the current.
template <class R>
Bindings Psa()
{
    return { { FAMILY_FIELD(m_fDepositionE), series::kDepositionE },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fDepositionTime), series::kDepositionTime },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// 20A's sweep-step functions dialog: the twelve sequences by its own ids.
template <class R>
Bindings Ssf20A()
{
    // Entry i of each id list belongs to element i of the record's array, so the third sweep takes
    // its rate from m_fSweepScanRate[2]. The three lists must keep the same order of sweeps.
    static constexpr int kSweepInitE[6] = { IDC_SWEEP1_INIT_E, IDC_SWEEP2_INIT_E, IDC_SWEEP3_INIT_E,
                                            IDC_SWEEP4_INIT_E, IDC_SWEEP5_INIT_E, IDC_SWEEP6_INIT_E };
    static constexpr int kSweepFinalE[6] = { IDC_SWEEP1_FINAL_E, IDC_SWEEP2_FINAL_E, IDC_SWEEP3_FINAL_E,
                                             IDC_SWEEP4_FINAL_E, IDC_SWEEP5_FINAL_E, IDC_SWEEP6_FINAL_E };
    static constexpr int kScanRate[6] = { IDC_SWEEP1_RATE, IDC_SWEEP2_RATE, IDC_SWEEP3_RATE,
                                          IDC_SWEEP4_RATE, IDC_SWEEP5_RATE, IDC_SWEEP6_RATE };
    // For this technique m_fRunTime is exchanged with the control kSmplIntv, while
    // m_fSampleInterval goes to IDC_SWEEP_SI. Code that reads m_fRunTime has to look at the
    // technique first.
    return series::Run(FAMILY_FIELD(m_fSweepInitE), 0, kSweepInitE)
        + series::Run(FAMILY_FIELD(m_fSweepFinalE), 0, kSweepFinalE)
        + series::Run(FAMILY_FIELD(m_fSweepScanRate), 0, kScanRate)
        + series::Run(FAMILY_FIELD(m_fStepE), 0, series::kSixE) + series::Run(FAMILY_FIELD(m_fStepTime), 0, series::kSixTime)
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fSampleInterval), IDC_SWEEP_SI },
                    { FAMILY_FIELD(m_fRunTime), series::kSmplIntv },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } }
        + OwnElectrode2<R>();
}

/// 20A's sweeps: automatic sensitivity only up to 5 mV/s, the auxiliary signal up to 25 mV/s.
template <class R>
void SweepClears(R& r)
{
    // The bounds lie slightly above 5 and 25 mV/s because of float rounding: 0.025f widened to
    // double is about 0.0250000004, which a test against 0.025 would already call too fast. At
    // 0.01 V/s automatic sensitivity goes and the auxiliary signal stays; at 0.05 V/s both go.
    if constexpr (kRevisionA<R>) {
        if (r.m_fScanRate > 0.005001)
            r.m_bAutoSens = 0;
        if (r.m_fScanRate > 0.025001)
            r.m_bAuxRecording = 0;
    }
}

/// 20A's chronoamperometry and i-t record the auxiliary signal from 10 ms on.
template <class R>
void AuxFrom10Ms(R& r)
{
    if constexpr (kRevisionA<R>) {
        // 0.01f is a little less than 0.01 as a double, so the bound of 0.009999 lets an interval
        // of exactly 10 ms keep the flag.
        if (r.m_fSampleInterval < 0.009999)
            r.m_bAuxRecording = 0;
    }
}

template <class R>
std::vector<DialogRow<R>> Rows()
{
    using Row = DialogRow<R>;
    constexpr bool a = kRevisionA<R>;
    const auto pick = [](const char* twenty, const char* revisionA) { return a ? revisionA : twenty; };
    // These four lists stay empty for the 20 record, so a row below can add them without a
    // condition and the 20 dialog gets nothing extra from them.
    Bindings aux;
    Bindings auxAndHighRes;
    Bindings scales;
    Bindings autoSens;
    if constexpr (a) {
        aux = { { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
        auxAndHighRes = AuxAndHighRes<R>();
        scales = series::Scales<R>();
        autoSens = series::AutoSens<R>();
    }
    // The shared dialogs list the record's choice of list.
    const auto list = older::RecordsList<R>;
    // After the technique a row holds its dialog, an optional second dialog, the bindings that go
    // with each, and the hooks: one before the dialog, one each for the exchange into and out of
    // it, and one after it. A row that stops early leaves the remaining hooks empty.
    std::vector<Row> rows = {
        { kTechCV,
          pick("CCv20", "CCv20A"),
          nullptr,
          Cv<R>() + Electrode2<R>() + auxAndHighRes,
          {},
          [](R& r, bool) { SweepClears(r); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // SweepClears runs on both sides of the dialog: before it, so that the dialog opens
              // with flags that suit the stored rate, and here again because the user may have
              // entered a faster one.
              SegmentsToCycles(r);
              SweepClears(r);
          } },
        { kTechLSV,
          pick("CLsv20", "CLsv20A"),
          nullptr,
          Sweep<R>() + Bindings{ { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E } } + Electrode2<R>() + autoSens + auxAndHighRes,
          {},
          [](R& r, bool) { SweepClears(r); },
          nullptr,
          nullptr,
          [](R& r, bool) { SweepClears(r); } },
        // Only 20A's staircase dialog has segments; the 20 record keeps its cycles.
        { kTechSCV, pick("CScv20", "CScv19A"), nullptr, series::Scv<R>() + (a ? series::Segments<R>() : Bindings{}), {},
          nullptr, a ? nullptr : list, nullptr, a ? &older::Segments<R> : nullptr },
        { kTechTafel, pick("CTafel19", "CTafel19A"), nullptr,
          series::Tafel<R>() + (a ? series::SensAndAuto<R>() : Bindings{}), {}, nullptr, nullptr, nullptr,
          older::Segments<R> },
        { kTechCA,
          pick("CCa20", "CCa20A"),
          nullptr,
          CaCore<R>() + Electrode2<R>() + aux,
          {},
          [](R& r, bool) { AuxFrom10Ms(r); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              AuxFrom10Ms(r);
              SegmentsToCycles(r);
          } },
        { kTechCC, pick("CCc20", "CCc20A"), nullptr, series::Cc<R>(), {}, nullptr, nullptr, nullptr,
          older::Segments<R> },
        { kTechDPV, "CDpv20", nullptr, series::Dpv<R>(), {}, nullptr, list },
        { kTechNPV, "CNpv20", nullptr, series::Npv<R>(), {}, nullptr, list },
        { kTechSWV, "CSwv20", nullptr, series::Swv<R>(), {}, nullptr, list },
        { kTechACV, "CAcv20", nullptr, series::Ac<R>() + series::AutoSens<R>(), {}, nullptr, list },
        { kTechSHACV, "CShacv20", nullptr, series::Ac<R>(), {}, nullptr, list },
        { kTechIT,
          pick("CIt20", "CIt20A"),
          nullptr,
          series::It<R>() + ItElectrode2<R>() + scales + aux,
          {},
          [](R& r, bool) { AuxFrom10Ms(r); },
          nullptr,
          nullptr,
          [](R& r, bool) {
              // The 20 record keeps the interval twice; 20A only its own.
              if constexpr (a)
                  AuxFrom10Ms(r);
              else
                  TimeInterval(r);
          } },
        { kTechBE, "CBe19", nullptr, series::Be<R>() },
        { kTechHMV, "CHmv20", nullptr, series::Hmv<R>(), {}, nullptr, list },
        { kTechIMPT, "CImpt20", nullptr, series::Impt<R>(FAMILY_FIELD(m_fAvrgCycles)), {}, nullptr, list },
        { kTechOCPT, pick("COcpt19", "COcpt19a"), nullptr,
          series::Ocpt<R>() + (a ? series::SampleInterval<R>() : Bindings{}) },
        { kTechIMPE, "CImpE19", nullptr, series::Impe<R>(FAMILY_FIELD(m_fAvrgCycles)) },
    };
    // The stripping dialog: 20A strips with a current on models 2033 and 2060 (the second dialog),
    // made positive before the dialog opens.
    Row psa{ kTechPSA, "CPsa20", nullptr, Psa<R>() };
    if constexpr (a) {
        psa.second = "CPsa19";
        psa.secondBindings = { { FAMILY_FIELD(m_fCathodicCurrent), series::kStrippingCurrent } };
        psa.before = [](R& r, bool second) {
            // Without the second dialog the current is not part of the exchange, so its stored
            // value is left as it is.
            if (second)
                PositiveStripping(r, second);
        };
    }
    rows.push_back(psa);
    // CParam20 gets no rows for kTechCP, kTechDPA, kTechTPA, kTechDDPA, kTechCPCR and kTechISTEP.
    // With one of these set, Edit finds no row and opens no dialog, but still maps the
    // sensitivities and normalises the record.
    if constexpr (a) {
        rows.push_back({ kTechIMP, "CImp19A", nullptr,
                         series::Imp<R>(series::Element(FAMILY_FIELD(m_fAvrgCycles), 1))
                             + Bindings{ { FAMILY_FIELD(m_bFtMode), series::kFtMode } }
                             + series::Run(FAMILY_FIELD(m_iPointsPerDecade), 0, series::kPointsCombos) });
        rows.push_back({ kTechCP, "CCp19a", nullptr, Cp<R>(false) + aux, {}, nullptr, nullptr, nullptr,
                         older::Segments<R> });
        rows.push_back({ kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, older::Segments<R> });
        rows.push_back({ kTechTPA, "CTpa19", nullptr, older::Tpa<R>(), {}, nullptr, nullptr, nullptr,
                         older::Segments<R> });
        rows.push_back({ kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, older::Segments<R> });
        rows.push_back({ kTechCPCR, "CCpcr19", nullptr, series::Cpcr<R>() });
        rows.push_back({ kTechSSF, "CSsf20A", nullptr, Ssf20A<R>() });
        rows.push_back({ kTechSTEP, "CStep20A", nullptr, series::Step<R>(series::kSixE, series::kSixTime) + OwnElectrode2<R>() });
        rows.push_back({ kTechISTEP, "CCpcs", nullptr, series::CurrentSteps<R>(false) });
    } else {
        // m_bZeroCorrection exists in CParam20 alone, just as m_bFtMode and m_iPointsPerDecade
        // exist in 20A alone, so the two impedance rows cannot be merged outside the if constexpr.
        rows.push_back({ kTechIMP, "CImp19", nullptr,
                         series::Imp<R>(series::Element(FAMILY_FIELD(m_fAvrgCycles), 1))
                             + Bindings{ { FAMILY_FIELD(m_bZeroCorrection), series::kZeroCorrection } } });
        rows.push_back({ kTechSSF, "CSsf", nullptr, series::Ssf<R>(true) });
        // Its own list selector at 1: the decades.
        rows.push_back({ kTechSTEP, "CMps", nullptr, series::Step<R>(series::kSixE, series::kSixTime), {}, nullptr,
                         series::ListOne<R> });
    }
    return rows;
}

/// The normaliser of both revisions, step by step.
template <class R>
void Validate(R& r)
{
    using namespace rules;
    constexpr bool a = kRevisionA<R>;
    const int t = r.m_iTechnique;
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitPolarity };

    older::PotentialsAndSteps(r);
    QuietTime(r.m_fQuietTime);

    // The potential window.
    switch (t) {
    case kTechCV:
    case kTechCA:
        LimitsAroundInitial(w);
        break;
    case kTechOCPT:
        SwapLimits(w);
        break;
    case kTechCPCR:
    case kTechISTEP:
        // The 20 record has no dialog for these techniques, and if one is set it gets the same
        // window rule as the default case.
        if (a)
            SwapLimits(w);
        else
            SweepWindow(w);
        break;
    case kTechCP:
        if (!a) {
            SweepWindow(w);
            break;
        }
        SwapLimits(w);
        // At least two points in each of the two times.
        if (r.m_fStepTime[0] / static_cast<double>(r.m_fSampleInterval) < 2)
            r.m_fSampleInterval = r.m_fStepTime[0] / 2;
        // The interval can only get shorter here, so the first time keeps its two points. With
        // times of 0.5 s and 0.3 s and an interval of 0.4 s, the first test gives 0.25 s and this
        // one 0.15 s.
        if (r.m_fStepTime[1] / static_cast<double>(r.m_fSampleInterval) < 2)
            r.m_fSampleInterval = r.m_fStepTime[1] / 2;
        break;
    default:
        SweepWindow(w);
        break;
    }

    // 20A's interlocks of electrode 2 and the second channel.
    if constexpr (a) {
        // When Edit leads here, the row's last hook has already run. A sweep at 0.05 V/s has then
        // lost its auxiliary flag in SweepClears, and electrode 2 stays on. A direct call of
        // ValidateAndAdjust takes the flag as it is stored.
        switch (t) {
        case kTechCV:
        case kTechLSV:
        case kTechCA:
            if (r.m_bAuxRecording)
                r.m_bE2On = 0;
            break;
        case kTechIT:
            if (r.m_bAuxRecording)
                r.m_bI2On = 0;
            break;
        case kTechSSF:
            SsfElectrode2Limits(r);
            break;
        case kTechSTEP:
            if (r.m_fSampleInterval < 0.0002)
                r.m_fSampleInterval = 0.0002f;
            break;
        default:
            break;
        }
    }

    // Grids.
    switch (t) {
    case kTechCV:
    case kTechLSV:
        // In the sweeps this field is a potential step in volts, so the grid is 1 mV. In
        // chronoamperometry and i-t the same field is a time in seconds, so the grid must not be
        // moved out of the switch.
        r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.001f, 0.49f);
        break;
    case kTechSCV:
        StaircaseIncrement(r.m_fIncrE, r.m_fPulsePeriod);
        break;
    case kTechCA:
    case kTechCC:
        PulseWidthLadder(r.m_fPulseWidth);
        break;
    case kTechDPV:
    case kTechNPV:
    case kTechSWV:
        older::PulseGrid(r);
        break;
    case kTechACV:
    case kTechSHACV:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        break;
    case kTechIT:
        // Longer times are left alone. Near 1000000 neighbouring float values are already 0.0625
        // apart, so a grid of 0.001 could not be held there.
        if (r.m_fRunTime <= 1000000)
            r.m_fRunTime = Quantise(r.m_fRunTime, 0.001f, 0.1f);
        break;
    case kTechBE:
        r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.01f, 0.49f);
        // Rounds to whole seconds with an exact half going down: 2.5 becomes 2.99 and then 2,
        // while 2.6 becomes 3.09 and then 3. A time of 0.5 s or less ends as 0.
        r.m_fPreelectrolysisTime = static_cast<float>(std::trunc(static_cast<double>(r.m_fPreelectrolysisTime) + 0.49f));
        break;
    case kTechIMP:
        FrequencyDecades(r.m_fHighFrequency, r.m_fLowFrequency);
        break;
    default:
        break;
    }

    // Timing.
    StepAndPulseTiming(t, r);
    switch (t) {
    case kTechACV:
        // 20A takes the A.C. voltammetry frequency as entered.
        if (!a)
            AcFrequency125(r.m_fFrequency, r.m_fPulsePeriod);
        break;
    case kTechSHACV:
        // Applies to both revisions, unlike the case above, so the two cases cannot share one
        // body.
        AcFrequency125(r.m_fFrequency, r.m_fPulsePeriod);
        break;
    default:
        break;
    }
}

/// The edit cycle: both indexes mapped on the record's scale, the second only over its list.
template <class R>
int Edit(R& r, std::span<const DialogRow<R>> rows, Scale scale, int entries2)
{
    // Computed whatever the technique is, but in these tables the stripping row is the only one
    // that names a second dialog.
    const bool second = kRevisionA<R> && StripsWithCurrent(r.m_iModel);
    if (const DialogRow<R>* row = FindRow(rows, r.m_iTechnique)) {
        // A result of zero or less stops the edit here, before the values are mapped and the
        // record is normalised.
        if (RunRow(r, *row, second) <= 0)
            return 0;
    }
    float value = 0;
    // The value is stored only if ScaleValue accepts the index; otherwise the record keeps its
    // previous sensitivity.
    if (ScaleValue(scale, Charge::None, r.m_iSensitivity, value))
        r.m_fSensitivity = value;
    // Electrode 2 offers just the first entries2 entries of the scale. For the 20 record that is
    // 7, so index 6 is mapped and index 7 leaves m_fSensitivity2 as it was.
    if (r.m_iSensitivity2 < entries2 && ScaleValue(scale, Charge::None, r.m_iSensitivity2, value))
        r.m_fSensitivity2 = value;
    // Comes last, so that the normaliser sees the sensitivities that belong to the new indexes.
    r.ValidateAndAdjust();
    return 1;
}

/// The 20 record's decades: a value goes to the decade d with 0.5001 d < v <= 5.001 d, and
/// anything smaller to the last entry.
void SnapDecades(int entries, int& index, float& value)
{
    // The snap works on copies, and -1 stands for no match. A value of 3e-6 lies between 0.5001e-6
    // and 5.001e-6 and so goes to the decade 1e-6.
    int k = -1;
    float v = value;
    SnapValue(Scale::TwelveDecades, Snap::HalfDecade, Charge::None, -1, k, v);
    if (k < 0 || k >= entries)
        k = entries - 1;
    index = k;
    // The value is read back from the scale because k may have been moved to the last entry, in
    // which case v would belong to another index. With seven entries an index of 8 becomes 6, and
    // the value follows it.
    ScaleValue(Scale::TwelveDecades, Charge::None, k, value);
}

/// The 20A record's 1-2-5 steps over the first entries: a value at or below the last threshold
/// leaves both.
void SnapSteps(int entries, int& index, float& value)
{
    int k = -1;
    float v = value;
    SnapValue(Scale::Steps125From01, Snap::Margin, Charge::None, -1, k, v);
    // Unlike SnapDecades this does not fall back to the last entry. An index of 30 with 28 entries
    // changes neither the index nor the value, so the two stay a pair.
    if (k >= 0 && k < entries) {
        index = k;
        value = v;
    }
}

} // namespace

EC_FIELD_TABLE(CParam20, CParam20, EC_CPARAM20_FIELDS)

EC_FIELD_TABLE(CParam20A, CParam20A, EC_CPARAM20A_FIELDS)

EC_ROW_TABLE(CParam20, Rows<CParam20>())

EC_ROW_TABLE(CParam20A, Rows<CParam20A>())

} // namespace records

int CParam20::EditParameters()
{
    // The scale has to agree with m_iSensitivityList, which is 1 for the decades by default: the
    // shared dialogs return an index into that list, and Edit gives it a value on this scale.
    return records::Edit(*this, records::CParam20Rows(), records::Scale::TwelveDecades, 7);
}

void CParam20::ValidateAndAdjust()
{
    records::Validate(*this);
}

void CParam20::SnapSensitivity()
{
    records::SnapDecades(12, m_iSensitivity, m_fSensitivity);
}

void CParam20::SnapSensitivity2()
{
    // The 7 must equal the count that EditParameters passes to Edit. With a larger one the snap
    // could pick an index whose value Edit would then refuse to map.
    records::SnapDecades(7, m_iSensitivity2, m_fSensitivity2);
}

int CParam20A::EditParameters()
{
    // The 1-2-5 scale goes with this record's default m_iSensitivityList of 2. The 28 entries are
    // electrode 2's and match SnapSensitivity2.
    return records::Edit(*this, records::CParam20ARows(), records::Scale::Steps125From01, 28);
}

void CParam20A::ValidateAndAdjust()
{
    records::Validate(*this);
}

void CParam20A::SnapSensitivity()
{
    // Electrode 1 may use 34 entries of the scale, six more than electrode 2.
    records::SnapSteps(34, m_iSensitivity, m_fSensitivity);
}

void CParam20A::SnapSensitivity2()
{
    records::SnapSteps(28, m_iSensitivity2, m_fSensitivity2);
}
