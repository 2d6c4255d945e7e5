// CParam22B: its fields, its technique table over the 22B series' dialogs (the two-electrode one
// of eight techniques by the record's flag), the rules around the dialogs, the eleven warnings and
// the normaliser.
#include "technique/variants/records/CParam22B.h"

#include "technique/variants/records/OlderRows.h"


namespace records::series {

// Runs one experiment's record through its technique's dialog and then makes the values agree with
// each other. EditParameters finds the row for m_iTechnique in a table built once, RunRow works
// through that row's pairs of record field and control id, and ValidateAndAdjust then corrects the
// record in place. The functions ahead of the table return those pairs, and the table joins them
// with hooks for rules that a plain pairing cannot express. The normaliser goes from potentials to
// technique rules to channel conflicts, and later steps rely on what earlier ones left.
EC_OLDER_NAMES(CParam22B, m_iSensitivity, m_iSensitivity)

} // namespace records::series

namespace records {

namespace {

using namespace family;
using R = CParam22B;
using Row = DialogRow<R>;

// One scale serves both snaps, the sweep-step conversion and the mapping after the dialog, so a
// sensitivity index means the same in all of them. Index 0 is 1e-3 A/V, and the default index 4 is
// 1e-7 A/V.
constexpr Scale kScale = Scale::TenDecades;

// The scanning-probe techniques.
constexpr int kTechSECM = 23;
constexpr int kTechPAC = 24;
constexpr int kTechPSC = 25;
constexpr int kTechSPC = 34;

/// The single triple pulse dialog's "External Trigger Start".
constexpr int kTrigger451 = IDC_TPA_EXTERNAL_TRIGGER;

// The position in this array is the warning code, so inserting or reordering entries changes what
// existing warn calls say. Entry 0 is an empty placeholder that lets the codes start at 1; new
// texts belong at the end, where ShowWarning picks them up through the array's size.
const char* const kWarnings[] = {
    "",
    "Maximum 20 V/s for two channel measurement.",
    "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
    "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
    "Distance can not be zero.\nPlease readjust distance.",
    "Scan rate must be less than 0.25V/s for electrode swap.",
    "No electrodes swap if both electrode potentials scan.",
    "No electrodes swap if auxiliary channel is turned on.",
    "No constant current mode for Z scan. Automatically changed to Amperometric mode.",
    "No auxiliary channel when two current channels are turned on.",
    "No 2nd channel available for potentiometric mode.",
    "No 2nd channel available for constant current mode.",
};

// The part that CV and LSV share. It leaves out the end potentials, because LSV adds a final
// potential in its table row while Cv adds the high and low limits.
Bindings Sweep()
{
    return { { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
             { FAMILY_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { FAMILY_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
             { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc },
             { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } };
}

Bindings Cv()
{
    // The segment count and the polarity are whole-number choices kept in float fields, hence
    // Conv::Truncate on those two.
    return Sweep()
        + Bindings{ { FAMILY_FIELD(m_fHighE), IDC_HIGH_E },
                    { FAMILY_FIELD(m_fLowE), IDC_LOW_E },
                    { FAMILY_FIELD(m_bScanCompleteCycles), series::kScanCompleteCycles },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate } };
}

/// The sweeps' electrode 2: the mode group, its potential and offset, its sensitivity, the swap.
Bindings SweepElectrode2()
{
    // The family:: prefix is needed: this function has the same name and would hide the template
    // it calls.
    return family::SweepElectrode2<R>(kRowDiffE) + Bindings{ { FAMILY_FIELD(m_bSwapElectrodes), kRowSwap } };
}

Bindings It()
{
    // The trigger box of this dialog has its own id, older::kItTrigger, unlike pulse amperometry,
    // which uses IDC_EXT_TRIGGER for the same field.
    return series::It<R>() + series::Scales<R>()
        + Bindings{ { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING },
                    { FAMILY_FIELD(m_bExternalTrigger), older::kItTrigger } };
}

/// Pulse amperometry: the steps, cycles, open circuit and trigger of the 22B dialogs.
Bindings Dpa(int steps)
{
    // Potentials and durations are bound as runs starting at IDC_STEP_E1 and IDC_STEP_T1, so the
    // control ids have to follow on from each other. With steps = 3 the runs cover elements 0 to 2
    // of m_fStepE and m_fStepTime, with steps = 6 elements 0 to 5.
    Bindings b = series::Consecutive(FAMILY_FIELD(m_fStepE), 0, steps, IDC_STEP_E1)
        + series::Consecutive(FAMILY_FIELD(m_fStepTime), 0, steps, IDC_STEP_T1)
        + Bindings{ { FAMILY_FIELD(m_fInitE), IDC_INIT_E },
                    { FAMILY_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                    { FAMILY_FIELD(m_iSensitivity), IDC_SENSITIVITY },
                    { FAMILY_FIELD(m_bOpenCircuit), IDC_OPEN_CIRCUIT },
                    { FAMILY_FIELD(m_bExternalTrigger), IDC_EXT_TRIGGER },
                    { FAMILY_FIELD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                    { FAMILY_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } };
    // The second open-circuit flag belongs to the six-step dialog of DDPA; the three-step dialog
    // of DPA does not bind it.
    if (steps == 6)
        b.push_back({ FAMILY_FIELD(m_bOpenCircuit2), IDC_OPEN_CIRCUIT2 });
    return b;
}

/// The single triple pulse dialog by the base series' ids, with the trigger beside the open
/// circuit.
Bindings TpaSingle()
{
    // Goes into the last place of the TPA row, whose ordinary common bindings are empty, because
    // the one-electrode and two-electrode dialogs share no set of ids.
    Bindings b = older::Tpa<R>();
    b.push_back({ FAMILY_FIELD(m_bExternalTrigger), kTrigger451 });
    return b;
}

Bindings Psa()
{
    return series::Psa<R>() + series::SampleInterval<R>();
}

Bindings Secm()
{
    // The mode bound here limits the second channel: in modes 1 and 2 ValidateAndAdjust clears
    // m_bI2On and m_bE2On, so a box ticked in this dialog can come back cleared.
    return older::ProbeChannels<R>() + older::ProbeGrid<R>()
        + Bindings{ { FAMILY_FIELD(m_bI2On), kI2On },
                    { FAMILY_FIELD(m_iLongTravelDirection), older::kLongDirection },
                    { FAMILY_FIELD(m_iSecmMode), older::kProbeMode },
                    { FAMILY_FIELD(m_fTolerance), older::kTolerance },
                    { FAMILY_FIELD(m_bReturnToOrigin), older::kReturnToOrigin },
                    { FAMILY_FIELD(m_iMotorSelection), older::kMotor },
                    { FAMILY_FIELD(m_fMaxZIncr), older::kMaxZIncr },
                    { FAMILY_FIELD(m_fCathodicCurrent), older::kConstantCurrent },
                    { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc } };
}

Bindings Pac()
{
    // PAC has no case of its own in the switches of ValidateAndAdjust, so a rule tying these
    // fields together would need a new one there.
    return older::ProbeChannels<R>() + older::ProbePulse<R>()
        + Bindings{ { FAMILY_FIELD(m_iProbeStopAtCurrentLevel), older::kPacStop },
                    { FAMILY_FIELD(m_fEndCurrentRatio), older::kEndRatio },
                    { FAMILY_FIELD(m_fStopCurrentBelow), older::kStopBelow },
                    { FAMILY_FIELD(m_fMaxZIncr), older::kMaxZIncr },
                    { FAMILY_FIELD(m_fWithdrawDistance), older::kWithdraw },
                    { FAMILY_FIELD(m_iMotorSelection), older::kMotor },
                    { FAMILY_FIELD(m_fIncrTime), older::kIncrTime },
                    { FAMILY_FIELD(m_iApproachSpeed), older::kApproachSpeed },
                    { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc } };
}

Bindings Psc()
{
    // The motor choice uses kScanMotor here, while the SECM, PAC and SPC dialogs bind the same
    // field to kMotor.
    return older::ProbeScanCurve<R>()
        + Bindings{ { FAMILY_FIELD(m_iMotorSelection), older::kScanMotor },
                    { FAMILY_FIELD(m_fCathodicCurrent), older::kConstantCurrent },
                    { FAMILY_FIELD(m_fTolerance), older::kTolerance },
                    { FAMILY_FIELD(m_fMaxZIncr), older::kMaxZIncr },
                    { FAMILY_FIELD(m_bHighResolutionAdc), series::kHighResAdc } };
}

/// Chronoamperometry and i-t record the auxiliary signal from 5 ms on; chronopotentiometry
/// from 0.5 ms.
void AuxFrom5Ms(R& r, bool)
{
    // The limit sits a little under 5 ms because 0.005 held in a float is about 0.00499999989,
    // which a comparison with the exact 0.005 would turn away.
    AuxFromInterval(r, 0.004999);
}

/// The two-electrode triple pulse dialog lists the ten decades.
void TpaList(R&, bool second, DialogPort& d)
{
    if (second)
        d.Set(variants::kSlotSensListSelector, 0);
}

} // namespace

EC_FIELD_TABLE(CParam22B, CParam22B, EC_CPARAM22B_NAMED)

std::span<const DialogRow<CParam22B>> CParam22BRows()
{
    // Built on the first call and kept for the life of the program, so the returned span and the
    // row pointers taken from it stay valid. The rows must not be changed afterwards.
    static const std::vector<Row> rows = [] {
        const auto segments = older::Segments<R>;
        // Electrode 2's potential for DPV, NPV and SWV. CA binds the same field, m_fStepE[1], but
        // through kStepFollow.
        const Bindings follow = Electrode2Row<R>(IDC_E2_FOLLOW, FAMILY_FIELD(m_fStepE[1]));
        // After the technique and its one- and two-electrode dialog names, a row holds the common
        // and the electrode 2 bindings, then four hooks. The first and last hook see the record
        // alone; the middle two also get the dialog port and can fill or read controls. A null
        // second name means the technique has one dialog.
        std::vector<Row> out = {
            { kTechCV, "CCv2200B", "CCv2202B", Cv(), SweepElectrode2(), nullptr, nullptr, nullptr, segments },
            { kTechLSV, "CLsv2200B", "CLsv2202B", Sweep() + Bindings{ { FAMILY_FIELD(m_fFinalE), IDC_FINAL_E } },
              SweepElectrode2() },
            { kTechCA,
              "CCa2200B",
              "CCa2202B",
              family::Ca<R>(),
              Electrode2Row<R>(kStepFollow, FAMILY_FIELD(m_fStepE[1])),
              AuxFrom5Ms,
              nullptr,
              nullptr,
              [](R& r, bool s) {
                  // Applies the auxiliary rule a second time, now to the values the dialog left.
                  AuxFrom5Ms(r, s);
                  SegmentsToCycles(r);
              } },
            { kTechCC, "CCc22B", nullptr, series::Cc<R>(), {}, nullptr, nullptr, nullptr, segments },
            { kTechDPV, "CDpv2200B", "CDpv2202B", series::Dpv<R>(), follow },
            { kTechNPV, "CNpv2200B", "CNpv2202B", series::Npv<R>(), follow },
            { kTechSWV, "CSwv2200B", "CSwv2202B", series::Swv<R>(), follow },
            { kTechIT,
              "CIt2200B",
              "CIt2202B",
              It(),
              ItElectrode2<R>(),
              AuxFrom5Ms,
              nullptr,
              nullptr,
              [](R& r, bool s) {
                  // The auxiliary rule goes by the sample interval, so it comes last and judges
                  // the interval that TimeInterval leaves.
                  TimeInterval(r);
                  AuxFrom5Ms(r, s);
              } },
            { kTechBE, "CBe22B", nullptr, series::Be<R>() + series::Sens<R>() },
            { kTechHMV, "CHmv22B", nullptr, series::Hmv<R>() },
            { kTechCP,
              "CCp22B",
              nullptr,
              Cp<R>(false) + Bindings{ { FAMILY_FIELD(m_bAuxRecording), IDC_AUX_RECORDING } },
              {},
              [](R& r, bool) { AuxFromInterval(r, 0.00049999); },
              nullptr,
              nullptr,
              [](R& r, bool) {
                  // Like the limit used on the way in, this one lies just under 0.0005 s, so an
                  // interval of exactly 0.5 ms may still record the auxiliary signal.
                  AuxFromInterval(r, 0.0004999);
                  SegmentsToCycles(r);
              } },
            { kTechPSA, "CPsa22B", nullptr, Psa(), {}, PositiveStripping<R> },
            { kTechDPA, "CDpa22B", nullptr, Dpa(3), {}, nullptr, nullptr, nullptr, segments },
            // The two triple pulse dialogs keep their members under ids of their own.
            { kTechTPA, "CTpa22B", "CTpa2202B", {}, family::Tpa<R>() + TpaElectrode2<R>(), nullptr, TpaList,
              nullptr, segments, TpaSingle() },
            { kTechDDPA, "CDdpa22B", nullptr, Dpa(6), {}, nullptr, nullptr, nullptr, segments },
            { kTechCPCR, "CCpcr22B", nullptr, series::Cpcr<R>() },
            { kTechSECM, "CSecm22B", nullptr, Secm() },
            { kTechPAC, "CPac22B", nullptr, Pac() },
            { kTechPSC, "CPxc22B", nullptr, Psc() },
            { kTechOCPT, "COcpt19a", nullptr, series::Ocpt<R>() + series::SampleInterval<R>() },
            // The sweep-step functions dialog lists twelve decades: the index crosses by value.
            { kTechSSF, "CSsf", nullptr, series::Ssf<R>(false), {}, nullptr, older::SsfSensIn<R, kScale>,
              older::SsfSensBack<R, kScale> },
            { kTechSTEP, "CStep22B", nullptr, Step19C<R>() },
            { kTechISTEP, "CCpcs22B", nullptr, series::CurrentSteps<R>(true) },
            { kTechSPC, "CSpc22B", nullptr,
              older::Pattern<R>() + Bindings{ { FAMILY_FIELD(m_iMotorSelection), older::kMotor } } },
        };
        return out;
    }();
    return rows;
}

} // namespace records

// A result of 1 does not prove that a dialog was shown: a technique without a row gets the
// invalid-technique box and then goes through the same mapping and validation. Validation can
// itself open warning boxes before this returns.
int CParam22B::EditParameters()
{
    using namespace records;
    if (const DialogRow<CParam22B>* row = FindRow(CParam22BRows(), m_iTechnique)) {
        // A result of zero or less counts as cancelled and returns before the mapping and the
        // normaliser, so neither touches the record.
        if (RunRow(*this, *row, m_bSecondElectrode != 0) <= 0)
            return 0;
    } else {
        InvalidTechniqueBox(m_iTechnique);
    }
    family::MapSensitivities(*this, kScale, true);
    ValidateAndAdjust();
    return 1;
}

// Changes the record in place and may show several boxes in one call. A CV at 30 V/s with
// electrode 2 scanning, swap and auxiliary recording on is cut to 20 V/s with warning 1, loses the
// swap with warning 5 and the auxiliary channel with warning 9.
void CParam22B::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    const rules::Warn warn = [this](int code) { ShowWarning(code); };
    const int t = m_iTechnique;
    // Built before Potentials adjusts the values, so the window rules depend on it referring to
    // the members; copies would miss that adjustment and could not carry a correction back to the
    // record.
    const Window w{ m_fInitE, m_fHighE, m_fLowE, m_fFinalE, m_fInitPolarity };

    // The polarity is part of the window but not of this list, since it is a direction and not a
    // potential.
    float* const potentials[] = { &m_fInitE, &m_fHighE, &m_fLowE, &m_fFinalE };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    // The potential window.
    switch (t) {
    case kTechCV:
    case kTechCA:
        LimitsAroundInitial(w);
        break;
    case kTechCP:
    case kTechCPCR:
    case kTechOCPT:
    case kTechISTEP:
        SwapLimits(w);
        break;
    default:
        SweepWindow(w);
        break;
    }

    // Technique rules.
    if (!PulseAndStepGrids(*this, t)) {
        // Any one of the three electrode 2 modes makes the run a two-channel one for the sweep
        // limits below.
        const bool e2 = m_bE2On || m_bE2Scan || m_bE2DiffScan;
        switch (t) {
        case kTechCV:
        case kTechLSV:
            if (e2 && m_fScanRate > 20) {
                m_fScanRate = 20;
                warn(1);
            }
            // Tested after the two-channel limit, on the rate that may just have been cut; 20 V/s
            // is still too fast for a swap. A rate of exactly 0.25 keeps it.
            if (m_fScanRate > 0.25 && m_bSwapElectrodes) {
                m_bSwapElectrodes = 0;
                warn(5);
            }
            if (m_bAuxRecording && e2) {
                m_bAuxRecording = 0;
                warn(9);
            }
            SweepIntervalSteps(m_fSampleInterval);
            break;
        case kTechIT:
            RunTimeInterval(m_fRunTime, m_fSampleInterval);
            break;
        case kTechBE:
            m_fSampleInterval = Quantise(m_fSampleInterval, 0.01f, 0.49f);
            // Rounds to whole seconds with a half going down: 2.6 + 0.49 truncates to 3, while 2.5
            // + 0.49 truncates to 2.
            m_fPreelectrolysisTime = static_cast<float>(std::trunc(static_cast<double>(m_fPreelectrolysisTime) + 0.49f));
            break;
        case kTechIMP:
            FrequencyDecades(m_fHighFrequency, m_fLowFrequency);
            break;
        case kTechIMPT:
            ImpedanceTimeWhole(m_fSampleInterval, m_fRunTime, m_fFrequency, m_fAvrgCycles[0]);
            break;
        case kTechTPA:
            m_fIncrE = Quantise(m_fIncrE, 0.001f, 0.1f);
            // Tested after the quantising, so an increment that has become zero leaves the
            // polarity alone. Otherwise the polarity follows the third step: with m_fStepE[2] at
            // 0.1, a final potential of -0.2 gives 0, and one of 0.1 or more gives 1.
            if (m_fIncrE != 0)
                m_fInitPolarity = m_fFinalE < m_fStepE[2] ? 0.f : 1.f;
            break;
        case kTechSECM:
        case kTechSPC:
            // The warn callback is passed on so that codes raised in the shared rule use this
            // record's texts; its codes must therefore match kWarnings.
            older::ProbeGridWarnings(*this, warn);
            break;
        case kTechPSC:
            older::TravelDistance(*this, warn);
            // This has to come before the channel rules below. A Z scan in constant current mode
            // with m_bI2On set becomes mode 0 here, so the mode 2 branch no longer applies and the
            // second channel stays on.
            if (m_iScanDirection == 2 && m_iSecmMode == 2) {
                m_iSecmMode = 0;
                warn(8);
            }
            break;
        default:
            break;
        }
    }

    // Timing and channels.
    switch (t) {
    case kTechSCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    case kTechDPV:
    case kTechNPV:
        older::PulseTimingThird(*this);
        break;
    case kTechSECM:
    case kTechPSC:
        // Potentiometric mode leaves no second channel, so both flags go off. The high-resolution
        // converter is switched on in this branch alone, and not when both flags were already off.
        if (m_iSecmMode == 1 && (m_bI2On || m_bE2On)) {
            warn(10);
            m_bI2On = 0;
            m_bE2On = 0;
            m_bHighResolutionAdc = 1;
        } else if (m_iSecmMode == 2 && (m_bI2On || m_bE2On)) {
            warn(11);
            m_bI2On = 0;
            m_bE2On = 0;
        }
        break;
    default:
        break;
    }
}

void CParam22B::SnapSensitivity()
{
    // The technique is passed along because chronocoulometry has charge entries beyond the ten
    // current decades, at indices 10 to 13.
    records::SnapValue(records::kScale, records::Snap::HalfDecade, records::Charge::Decades, m_iTechnique,
                       m_iSensitivity, m_fSensitivity);
}

void CParam22B::SnapSensitivity2()
{
    // The second channel has no charge entries, so the technique is given as -1 and the charge
    // choice as None.
    records::SnapValue(records::kScale, records::Snap::HalfDecade, records::Charge::None, -1, m_iSensitivity2,
                       m_fSensitivity2);
}

void CParam22B::ShowWarning(int code)
{
    // The range test keeps a stray code from reading outside the array. Such a code, like 0, still
    // opens a box, but with empty text.
    records::WarningBox(code >= 1 && code < static_cast<int>(std::size(records::kWarnings)) ? records::kWarnings[code]
                                                                                         : "");
}
