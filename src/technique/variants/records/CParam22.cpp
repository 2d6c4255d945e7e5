// CParam21 and CParam22: their fields, their technique tables over the 2100 and 2200 series'
// dialogs (one- or two-electrode by the record's flag; 22 with the scanning-probe techniques and
// the sweep-step functions), the warnings and the normaliser.
#include "technique/variants/records/CParam22.h"

#include "technique/variants/records/OlderRows.h"


namespace records::series {

EC_OLDER_NAMES(CParam21, m_iSensitivity, m_iSensitivity)
EC_OLDER_NAMES(CParam22, m_iSensitivity, m_iSensitivity)

} // namespace records::series

namespace records {

namespace {

using namespace family;

// True for a record that has an m_iSecmMode field, so the record type itself selects the series at
// compile time. Rows, Validate and Edit branch on it, and their if constexpr blocks keep fields
// that only the probe record has out of the other instantiation. Removing or renaming that field
// would switch the record to the branch without probe techniques, with no compile error at this
// point.
template <class R>
constexpr bool kProbe = requires(R r) { r.m_iSecmMode; };

// The scanning-probe techniques of the 22 series.
constexpr int kTechSECM = 23;
constexpr int kTechPAC = 24;
constexpr int kTechPSC = 25;
constexpr int kTechSPC = 34;

// The position in the array is the warning code that Validate passes to ShowWarning, so entries
// cannot be reordered or inserted without changing those calls.
const char* const kWarnings21[] = {
    "Minimum 0.1 sec pulse width for two channel measurement.",
    "Maximum 20 Hz for two channel measurement.",
};
// Codes 0 and 1 have to stay the same as in kWarnings21, because the shared Validate raises them
// for both records. Code 5 is raised there for the differential scan, in the probe record only.
const char* const kWarnings22[] = {
    "Minimum 0.1 sec pulse width for two channel measurement.",
    "Maximum 20 Hz for two channel measurement.",
    "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
    "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
    "Distance can not be zero.\nPlease readjust distance.",
    "Maximum 0.25V/s scan rate for differential CV scan.",
};

/// Electrode 2 of the two-electrode dialogs: On, its follow box where the dialog has one, the
/// potential (the second step potential) and the second sensitivity.
template <class R>
Bindings Electrode2(bool follows)
{
    Bindings b = { { FAMILY_FIELD(m_bE2On), IDC_E2_ON },
                   { FAMILY_FIELD(m_fStepE[1]), IDC_E2_POTENTIAL },
                   { FAMILY_FIELD(m_iSensitivity2), IDC_SENSITIVITY2 } };
    // Rows asks for the follow box in the sweep and pulse dialogs. For chronoamperometry it passes
    // kProbe, so the 2100 dialog gets no binding for a control it is not meant to have.
    if (follows)
        b.push_back({ FAMILY_FIELD(m_bE2Scan), IDC_E2_FOLLOW });
    return b;
}

template <class R>
Bindings Cv()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
             { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_bScanCompleteCycles), series::kScanCompleteCycles } };
}

template <class R>
Bindings Lsv()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
}

/// Differential pulse without the sampling width the 21 and 22 series' dialogs do not show.
template <class R>
Bindings Dpv(bool amplitude)
{
    // Serves both differential and normal pulse; only the former passes amplitude as true. The
    // sampling width is not bound, so it keeps the record's value through the dialog until
    // Validate hands it to the pulse timing rules.
    Bindings b = { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                   { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
                   { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
                   { FAMILY_FIELD(m_fPulseWidth), series::kPulseWidth },
                   { FAMILY_FIELD(m_fPulsePeriod), series::kPeriod },
                   { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                   { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY } };
    if (amplitude)
        b.push_back({ FAMILY_FIELD(m_fAmplitude), IDC_AMPLITUDE });
    return b;
}

template <class R>
Bindings Triggered()
{
    return { { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
             { FAMILY_FIELD(m_bExternalTrigger), IDC_EXT_TRIGGER } };
}

/// Pulse amperometry: the first three (or six) steps, the initial potential and the trigger.
template <class R>
Bindings Dpa(int steps)
{
    // Consecutive gets just the first control id of each group, so the ids after IDC_STEP_E1 and
    // IDC_STEP_T1 must run on without a gap for as many steps as are asked for. Rows passes 3 for
    // DPA and 6 for DDPA.
    return series::Consecutive(FAMILY_FIELD(m_fStepE), 0, steps, IDC_STEP_E1)
        + series::Consecutive(FAMILY_FIELD(m_fStepTime), 0, steps, IDC_STEP_T1)
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E } } + Triggered<R>();
}

/// Triple pulse amperometry on the 21 and 22 series' dialogs (the trigger where the base series
/// has its first open circuit).
template <class R>
Bindings Tpa()
{
    return series::Run(FAMILY_FIELD(m_fStepE), 0, series::kTpaE)
        + series::Run(FAMILY_FIELD(m_fStepTime), 0, series::kTpaTime)
        + Bindings{ { FAMILY_FIELD(m_fIncrE), IDC_INCR_E },
                    { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
                    { FAMILY_FIELD(m_fRunTime), IDC_RUN_TIME },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                    { FAMILY_FIELD(m_bExternalTrigger), series::kTpaOpenCircuit } };
}

template <class R>
Bindings Psa()
{
    // There is no sensitivity entry here, so after this dialog Edit derives m_fSensitivity from
    // the index the record already held.
    return { { FAMILY_FIELD(m_fDepositionE), series::kDepositionE },
             { FAMILY_FIELD(m_fDepositionTime), series::kDepositionTime },
             { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// Imaging: the channels, the end of the repositioning, the grid and the scheme.
template <class R>
Bindings Secm()
{
    return older::ProbeChannels<R>() + older::ProbeGrid<R>()
        + Bindings{ { FAMILY_FIELD(m_bI2On), older::kI2On },
                    { FAMILY_FIELD(m_iProbeStopAtCurrentLevel), older::kEndChoice },
                    { FAMILY_FIELD(m_fEndCurrentRatio), older::kEndRatio },
                    { FAMILY_FIELD(m_fStopCurrentBelow), older::kStopBelow },
                    { FAMILY_FIELD(m_fMaxZIncr), older::kMaxZIncr },
                    { FAMILY_FIELD(m_fWithdrawDistance), older::kWithdraw },
                    { FAMILY_FIELD(m_iLongTravelDirection), older::kLongDirection },
                    { FAMILY_FIELD(m_iDataSamplingScheme), older::kScheme },
                    { FAMILY_FIELD(m_iSecmMode), older::kProbeMode },
                    { FAMILY_FIELD(m_fTolerance), older::kTolerance },
                    { FAMILY_FIELD(m_bReturnToOrigin), older::kReturnToOrigin },
                    { FAMILY_FIELD(m_bApproachSurface), older::kApproach } };
}

/// The approach curve: the channels, the pulse and the stop level as a ratio or a current.
template <class R>
Bindings Pac()
{
    // The stop choice is the same record field that imaging uses, but it is bound to a different
    // control here, kPacStop instead of kEndChoice. The ratio, the current limit, the largest
    // increment and the withdrawal share their controls with Secm.
    return older::ProbeChannels<R>() + older::ProbePulse<R>()
        + Bindings{ { FAMILY_FIELD(m_iProbeStopAtCurrentLevel), older::kPacStop },
                    { FAMILY_FIELD(m_fEndCurrentRatio), older::kEndRatio },
                    { FAMILY_FIELD(m_fStopCurrentBelow), older::kStopBelow },
                    { FAMILY_FIELD(m_fMaxZIncr), older::kMaxZIncr },
                    { FAMILY_FIELD(m_fWithdrawDistance), older::kWithdraw } };
}

// Builds the technique table of one record type. A row holds the technique code, the one-electrode
// dialog, the two-electrode dialog or null, the main bindings, the extra bindings of electrode 2
// and then optional hooks. Edit finds the row by m_iTechnique, and RunRow is told by the record's
// flag which of the two dialogs is wanted.
template <class R>
std::vector<DialogRow<R>> Rows()
{
    using Row = DialogRow<R>;
    constexpr bool probe = kProbe<R>;
    // Chooses the dialog class name by series: pick("CCv2100", "CCv2200") gives "CCv2200" for the
    // probe record and "CCv2100" for the other.
    const auto pick = [](const char* one, const char* two) { return probe ? two : one; };
    const auto segments = older::Segments<R>;
    // Stays empty for the record without probe techniques, so adding it to the CV row changes
    // nothing there. Only the two-electrode CV dialog receives the swap binding.
    Bindings swap;
    if constexpr (probe)
        swap = { { FAMILY_FIELD(m_bSwapElectrodes), kRowSwap } };
    // Rows are filled by position, so the nullptr entries hold the places of unused hooks and let
    // the last one, such as segments or the interval rule of i-t, land in its own slot. Dropping
    // one would shift the hook into another member.
    std::vector<Row> rows = {
        { kTechCV, pick("CCv2100", "CCv2200"), pick("CCv2102", "CCv2202"), Cv<R>(), Electrode2<R>(true) + swap,
          nullptr, nullptr, nullptr, segments },
        { kTechLSV, pick("CLsv2100", "CLsv2200"), pick("CLsv2102", "CLsv2202"), Lsv<R>(), Electrode2<R>(true) },
        { kTechCA, pick("CCa21", "CCa22"), pick("CCa2102", "CCa2202"), CaCore<R>(), Electrode2<R>(probe), nullptr,
          nullptr, nullptr, segments },
        { kTechCC, pick("CCc21", "CCc22"), nullptr, series::Cc<R>(), {}, nullptr, nullptr, nullptr, segments },
        { kTechDPV, pick("CDpv2100", "CDpv2200"), pick("CDpv2102", "CDpv2202"), Dpv<R>(true), Electrode2<R>(true) },
        { kTechNPV, pick("CNpv2100", "CNpv2200"), pick("CNpv2102", "CNpv2202"), Dpv<R>(false), Electrode2<R>(true) },
        { kTechSWV, pick("CSwv2100", "CSwv2200"), pick("CSwv2102", "CSwv2202"), series::Swv<R>(), Electrode2<R>(true) },
        { kTechIT,
          pick("CIt2100", "CIt2200"),
          pick("CIt2102", "CIt2202"),
          series::It<R>() + series::Scales<R>() + Bindings{ { FAMILY_FIELD(m_bExternalTrigger), older::kItTrigger } },
          ItElectrode2<R>(),
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool) { TimeInterval(r); } },
        { kTechBE, pick("CBe21", "CBe22"), nullptr, series::Be<R>() + series::Sens<R>() },
        { kTechPSA, pick("CPsa21", "CPsa22"), nullptr, Psa<R>() },
        { kTechDPA, pick("CDpa21", "CDpa22"), nullptr, Dpa<R>(3) },
        { kTechTPA, pick("CTpa21", "CTpa22"), nullptr, Tpa<R>() },
        { kTechDDPA, pick("CDdpa21", "CDdpa22"), nullptr, Dpa<R>(6) },
        { kTechOCPT, "COcpt19", nullptr, series::Ocpt<R>() },
    };
    // These rows must stay inside if constexpr: their bindings name probe fields, and an ordinary
    // if would still compile them for the other record.
    if constexpr (probe) {
        rows.push_back({ kTechSECM, "CSecm22", nullptr, Secm<R>() });
        rows.push_back({ kTechPAC, "CPac22", nullptr, Pac<R>() });
        rows.push_back({ kTechPSC, "CPxc22", nullptr, older::ProbeScanCurve<R>() });
        // The sweep-step functions dialog lists twelve decades: the index crosses by value.
        rows.push_back({ kTechSSF, "CSsf", nullptr, series::Ssf<R>(false), {}, nullptr,
                         older::SsfSensIn<R, Scale::TenDecades>, older::SsfSensBack<R, Scale::TenDecades> });
        rows.push_back({ kTechSPC, "CSc22", nullptr, older::Pattern<R>() });
    }
    return rows;
}

// Brings the record within the limits of its technique, changing fields in place and reporting
// some changes through ShowWarning. The order matters: the two-channel limits come before the grid
// and timing rules, so a pulse width or period raised there still passes through PulseGrid and the
// pulse timing at the end.
template <class R>
void Validate(R& r)
{
    using namespace rules;
    constexpr bool probe = kProbe<R>;
    const Warn warn = [&r](int code) { r.ShowWarning(code); };
    const int t = r.m_iTechnique;
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitPolarity };

    older::PotentialsAndSteps(r);
    QuietTime(r.m_fQuietTime);

    // The limits of two-channel measurements.
    if (r.m_bE2On || r.m_bE2Scan) {
        // The bound just under 0.1 lets a width that is short of 0.1 only by rounding pass without
        // a warning. The period is looked at only when the width was raised, which keeps it at
        // least twice the new width: 0.05 s with a period of 0.15 s becomes 0.1 and 0.2 s, while a
        // period of 0.5 s is kept.
        if ((t == kTechDPV || t == kTechNPV) && r.m_fPulseWidth < 0.09999) {
            warn(0);
            r.m_fPulseWidth = 0.1f;
            if (r.m_fPulsePeriod < 0.2)
                r.m_fPulsePeriod = 0.2f;
        }
        if (t == kTechSWV && r.m_fFrequency > 20) {
            warn(1);
            r.m_fFrequency = 20;
        }
    }

    // The potential window.
    WindowAroundInitial(w, t);

    // Steps and intervals.
    switch (t) {
    case kTechCV:
    case kTechLSV:
        if constexpr (probe) {
            // Rates up to 0.256 V/s pass unchanged; 0.3 V/s gives the warning and becomes 0.25.
            if (r.m_bE2DiffScan && r.m_fScanRate > 0.256) {
                warn(5);
                r.m_fScanRate = 0.25f;
            }
            SweepIntervalSteps(r.m_fSampleInterval);
        } else {
            // Without the probe fields the sweep interval goes on the same 0.001 grid that PSA
            // uses for both series, instead of the steps of SweepIntervalSteps.
            r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.001f, 0.49f);
        }
        break;
    case kTechPSA:
        r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.001f, 0.49f);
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
    case kTechBE:
        r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.1f, 0.49f);
        // Rounds to whole seconds with an exact half going down: 2.5 + 0.49 truncates to 2, and
        // 2.6 + 0.49 to 3. A time of 0.3 s becomes 0.
        r.m_fPreelectrolysisTime = static_cast<float>(std::trunc(static_cast<double>(r.m_fPreelectrolysisTime) + 0.49f));
        break;
    case kTechTPA: {
        // The increment's magnitude to 1 mV, its sign kept; the two short times cleared.
        const float magnitude = Quantise(std::fabs(r.m_fIncrE), 0.001f, 0.1f);
        r.m_fIncrE = r.m_fIncrE > 0 ? magnitude : -magnitude;
        for (const int k : { 3, 4 }) {
            // The bound lies slightly below 0.01 because the float nearest to 0.01 is a little
            // smaller than the double 0.01. Comparing with 0.01 itself would clear an entry of
            // exactly 0.01; as written 0.01 stays and 0.005 becomes 0.
            if (r.m_fReserved2[k] < 0.0099999)
                r.m_fReserved2[k] = 0;
        }
        break;
    }
    default:
        // Imaging and the pattern technique share the grid check, and the probe scan curve has its
        // travel distance checked. Other techniques that reach this default get no interval or
        // step rule from this switch.
        if constexpr (probe) {
            if (t == kTechSECM || t == kTechSPC)
                older::ProbeGridWarnings(r, warn);
            else if (t == kTechPSC)
                older::TravelDistance(r, warn);
        }
        break;
    }

    // Pulse timing.
    switch (t) {
    // SCV has no row in the table, so Edit reaches this rule without having shown a dialog.
    case kTechSCV:
        StaircaseSampling(r.m_fPulsePeriod, r.m_fSamplingWidth);
        break;
    case kTechDPV:
    case kTechNPV:
        // Runs after PulseGrid in the switch above, so the timing is worked out from the width and
        // period already adjusted there. The two series apply different timing rules.
        if constexpr (probe)
            older::PulseTimingThird(r);
        else
            PulseTiming(r.m_fPulsePeriod, r.m_fPulseWidth, r.m_fSamplingWidth);
        break;
    default:
        break;
    }
}

/// The edit cycle: the one- or two-electrode dialog by the record's flag; a technique without a
/// dialog goes on as confirmed, in the 22 series after the invalid-technique box.
template <class R>
int Edit(R& r, std::span<const DialogRow<R>> rows, Scale scale)
{
    // A cancelled dialog returns before the sensitivities are derived and the record is
    // normalised, so callers must take 0 to mean that neither step has run.
    if (const DialogRow<R>* row = FindRow(rows, r.m_iTechnique)) {
        if (RunRow(r, *row, r.m_bSecondElectrode != 0) <= 0)
            return 0;
    } else if (kProbe<R>) {
        InvalidTechniqueBox(r.m_iTechnique);
    }
    // One variable serves both lookups because it is read only after ScaleValue reports success.
    // When an index has no value on the scale, the record's previous float sensitivity stays.
    float value = 0;
    if (ScaleValue(scale, Charge::None, r.m_iSensitivity, value))
        r.m_fSensitivity = value;
    if (ScaleValue(scale, Charge::None, r.m_iSensitivity2, value))
        r.m_fSensitivity2 = value;
    r.ValidateAndAdjust();
    return 1;
}

// N is deduced from the array, so the range check follows the table when texts are added. For
// example, code 5 finds its text in the 22 table but lies beyond the two entries of the 21 table
// and yields an empty text.
template <std::size_t N>
void Warning(const char* const (&texts)[N], int code)
{
    WarningBox(code >= 0 && code < static_cast<int>(N) ? texts[code] : "");
}

} // namespace

EC_FIELD_TABLE(CParam21, CParam21, EC_CPARAM21_FIELDS)

EC_FIELD_TABLE(CParam22, CParam22, EC_CPARAM22_FIELDS)

EC_ROW_TABLE(CParam21, Rows<CParam21>())

EC_ROW_TABLE(CParam22, Rows<CParam22>())

} // namespace records

// The scale passed here must be the one the two snap methods below use, since all of them relate
// the same sensitivity indices to their float values.
int CParam21::EditParameters()
{
    return records::Edit(*this, records::CParam21Rows(), records::Scale::Steps125From1m);
}

// Edit calls this method on the record after the dialog, and Validate calls back into ShowWarning,
// so the shared templates depend on both members being present in each record type.
void CParam21::ValidateAndAdjust()
{
    records::Validate(*this);
}

void CParam21::SnapSensitivity()
{
    records::SnapValue(records::Scale::Steps125From1m, records::Snap::Margin, records::Charge::None, -1,
                       m_iSensitivity, m_fSensitivity);
}

void CParam21::SnapSensitivity2()
{
    records::SnapValue(records::Scale::Steps125From1m, records::Snap::Margin, records::Charge::None, -1,
                       m_iSensitivity2, m_fSensitivity2);
}

void CParam21::ShowWarning(int code)
{
    records::Warning(records::kWarnings21, code);
}

// Uses the decade scale, unlike CParam21, so the same sensitivity index may stand for a different
// value in the two records and cannot be copied across without conversion.
int CParam22::EditParameters()
{
    return records::Edit(*this, records::CParam22Rows(), records::Scale::TenDecades);
}

void CParam22::ValidateAndAdjust()
{
    records::Validate(*this);
}

// Snaps with the HalfDecade rule where CParam21 uses Margin; the scale matches the one
// EditParameters passes.
void CParam22::SnapSensitivity()
{
    records::SnapValue(records::Scale::TenDecades, records::Snap::HalfDecade, records::Charge::None, -1,
                       m_iSensitivity, m_fSensitivity);
}

void CParam22::SnapSensitivity2()
{
    records::SnapValue(records::Scale::TenDecades, records::Snap::HalfDecade, records::Charge::None, -1,
                       m_iSensitivity2, m_fSensitivity2);
}

void CParam22::ShowWarning(int code)
{
    records::Warning(records::kWarnings22, code);
}
