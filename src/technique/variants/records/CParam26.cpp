// CParam26, CParam26A and CParam26C: their fields, their technique tables (the single-electrode
// dialog or, by m_iSecondElectrode, the second-electrode one) and their normalisers.
#include "technique/variants/records/CParam26.h"

#include "doc/Globals.h"
#include "technique/variants/records/ElectrodeRecord.h"

#include <cmath>
#include <string_view>

namespace records {

namespace {

using namespace series;
using namespace electrodes;

// The OK hook of the techniques with segments; it only adapts SegmentsToCycles to the signature
// the rows store. It hides series::Segments, the binding list of the same name, so that one has to
// be written with its namespace.
template <class R>
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// The same kind of adapter for the i-t row, which has an interval to settle instead of segments.
template <class R>
void ItInterval(R& r, bool)
{
    TimeInterval(r);
}

// Electrode 2 in the one-row dialogs: On, the follow box (Scan, or Step in CA), its potential
// and sensitivity.
template <class R>
Bindings Electrode2()
{
    // Index 1 of a pair is electrode 2, index 0 electrode 1. m_fStepE[1] is also a pulse potential
    // of DPA, TPA and DDPA; those rows have no second-electrode dialog, so the two uses do not
    // meet in one dialog, but they do share one stored value.
    return { { SERIES_FIELD(m_iE2On), IDC_E2_ON },
             { SERIES_FIELD(m_iE2Scan), IDC_E2_FOLLOW },
             { Element(SERIES_FIELD(m_fStepE), 1), IDC_E2_POTENTIAL },
             { Element(SERIES_FIELD(m_iSensIndex), 1), IDC_SENSITIVITY2 } };
}

// The i-t dialogs' electrode 2: E2 On, i2 On, its potential and sensitivity.
template <class R>
Bindings ItElectrode2()
{
    // m_iI2On takes the place of the follow flag, and it is this flag that ValidateRevision asks
    // for when it applies the two-channel interval to i-t.
    return { { SERIES_FIELD(m_iE2On), IDC_E2_ON },
             { SERIES_FIELD(m_iI2On), IDC_I2_ON },
             { Element(SERIES_FIELD(m_fStepE), 1), IDC_E2_POTENTIAL },
             { Element(SERIES_FIELD(m_iSensIndex), 1), IDC_SENSITIVITY2 } };
}

// Electrode 1's selector, kept apart from the member lists so that it can be added to techniques
// whose lists come without it.
template <class R>
Bindings Sensitivity()
{
    return { { SERIES_FIELD(m_iSensIndex), IDC_SENSITIVITY } };
}

// The live sweep-step functions dialog lists twelve decades: electrode 1's index on the nine
// decades from 1e-2 A/V crosses by value.
template <class R>
void DecadeSsfSensIn(R& r, bool, DialogPort& d)
{
    // The record's index 4 means 1e-6 A/V, counted from 1e-2 at index 0. The dialog's list is
    // longer, so the value is matched and not the bare index.
    SensIndexIn(r.m_iSensIndex[0], Scale::NineDecades, Scale::TwelveDecades, IDC_SENSITIVITY, d);
}

// The way back must mirror DecadeSsfSensIn with the two scales in the same roles. The dialog
// offers more decades than the record can hold, so the choice is snapped onto the nine.
template <class R>
void DecadeSsfSensBack(R& r, bool, DialogPort& d)
{
    SensIndexBack(r.m_iSensIndex[0], Scale::NineDecades, Snap::HalfDecade, Scale::TwelveDecades, IDC_SENSITIVITY, d);
}

// Double differential pulse amperometry: both DPAs' potentials and times, running time.
template <class R>
Bindings Ddpa26()
{
    // Consecutive pairs elements 0 to 5 with six control ids counted up from the first one, so the
    // ids of the potentials and those of the times must each stay in an unbroken run.
    return Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                     { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
                     { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
                     { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } }
    + Consecutive(SERIES_FIELD(m_fStepE), 0, 6, IDC_STEP_E1) + Consecutive(SERIES_FIELD(m_fStepTime), 0, 6, IDC_STEP_T1)
        + Sensitivity<R>();
}

// The three pulse potentials are elements 0 to 2 of m_fStepE. ValidateRevision relies on this
// layout when it compares the final potential with element 2 to find the direction.
template <class R>
Bindings Tpa26()
{
    return electrodes::Tpa<R>(Element(SERIES_FIELD(m_fStepE), 0),
                              Element(SERIES_FIELD(m_fStepE), 1),
                              Element(SERIES_FIELD(m_fStepE), 2),
                              kTpaE)
        + Bindings{ { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME } } + Sensitivity<R>();
}

// The techniques both revisions and the first share, by the names of their dialogs.
struct Names26
{
    // The tables fill this struct by position, so a name inserted or moved here shifts the ones
    // after it in each list below. A member ending in 2 is the second-electrode dialog; CC, DPA,
    // TPA, DDPA and OCPT have none.
    const char* cv;
    const char* cv2;
    const char* lsv;
    const char* lsv2;
    const char* ca;
    const char* ca2;
    const char* cc;
    const char* dpv;
    const char* dpv2;
    const char* npv;
    const char* npv2;
    const char* swv;
    const char* swv2;
    const char* it;
    const char* it2;
    const char* dpa;
    const char* tpa;
    const char* ddpa;
    const char* dnpv;
    const char* dnpv2;
    const char* ocpt;
};

// The CV bindings for electrode 2 come in as a parameter because they differ: CParam26 uses the
// plain Electrode2 list, the revisions a group of three mode flags with a differential potential.
template <class R>
std::vector<DialogRow<R>> SharedRows(const Names26& n, const Bindings& cvSecond)
{
    const Bindings cv =
        CvMembers<R>() + Sensitivity<R>() + Bindings{ { SERIES_FIELD(m_iScanCompleteCycles), kScanCompleteCycles } };
    // DPA uses the same three elements of m_fStepE as TPA, so the two techniques share their pulse
    // potentials in the record.
    const Bindings dpa = electrodes::Dpa<R>(Element(SERIES_FIELD(m_fStepE), 0),
                                            Element(SERIES_FIELD(m_fStepE), 1),
                                            Element(SERIES_FIELD(m_fStepE), 2))
        + Sensitivity<R>();
    // DNPV is DPV's list with the second pulse width added; a change to the DPV bindings therefore
    // reaches both.
    const Bindings dnpv = Dpv<R>() + Bindings{ { SERIES_FIELD(m_f2ndPulseWidth), IDC_PULSE_WIDTH2 } };
    // Thirteen rows. A null second name marks a technique with no second-electrode dialog, and a
    // row that stops early leaves its remaining hooks unset. CV, CA and CC convert segments on OK,
    // i-t settles its interval.
    return {
        { kTechCV, n.cv, n.cv2, cv, cvSecond, nullptr, nullptr, nullptr, Segments<R> },
        { kTechLSV, n.lsv, n.lsv2, LsvMembers<R>() + Sensitivity<R>(), Electrode2<R>() },
        { kTechCA, n.ca, n.ca2, Ca<R>(), Electrode2<R>(), nullptr, nullptr, nullptr, Segments<R> },
        { kTechCC, n.cc, nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments<R> },
        { kTechDPV, n.dpv, n.dpv2, Dpv<R>(), Electrode2<R>() },
        { kTechNPV, n.npv, n.npv2, Npv<R>(), Electrode2<R>() },
        { kTechSWV, n.swv, n.swv2, Swv<R>(), Electrode2<R>() },
        { kTechIT,
          n.it,
          n.it2,
          ItMembers<R>() + Sensitivity<R>(),
          ItElectrode2<R>(),
          nullptr,
          nullptr,
          nullptr,
          ItInterval<R> },
        { kTechDPA, n.dpa, nullptr, dpa },
        { kTechTPA, n.tpa, nullptr, Tpa26<R>() },
        { kTechDDPA, n.ddpa, nullptr, Ddpa26<R>() },
        { kTechDNPV, n.dnpv, n.dnpv2, dnpv, Electrode2<R>() },
        { kTechOCPT, n.ocpt, nullptr, Ocpt<R>() + SampleInterval<R>() },
    };
}

// Revisions A and C: the shared techniques and staircase, A.C. voltammetry, sweep-step functions
// and multi-potential steps.
template <class R>
std::vector<DialogRow<R>> RevisionRows(char revision)
{
    // Any letter other than 'A' selects revision C's names, so the letter must agree with the
    // record type given as R.
    const bool a = revision == 'A';
    // Two names in the first list do not follow its pattern: CDnpv1522A, and COcpt26, which
    // CParam26's table uses as well. The strings identify the dialogs, so they must not be evened
    // out.
    const Names26 n = a
        ? Names26{ "CCv26A",   "CCv2602A",  "CLsv26A", "CLsv2602A", "CCa26A",   "CCa2602A",   "CCc26A",
                   "CDpv26A",  "CDpv2602A", "CNpv26A", "CNpv2602A", "CSwv26A",  "CSwv2602A",  "CIt26A",
                   "CIt2602A", "CDpa26A",   "CTpa26A", "CDdpa26A",  "CDnpv26A", "CDnpv1522A", "COcpt26" }
        : Names26{ "CCv26C",   "CCv2602C",  "CLsv26C", "CLsv2602C", "CCa26C",   "CCa2602C",   "CCc26C",
                   "CDpv26C",  "CDpv2602C", "CNpv26C", "CNpv2602C", "CSwv26C",  "CSwv2602C",  "CIt26C",
                   "CIt2602C", "CDpa26C",   "CTpa26C", "CDdpa26C",  "CDnpv26C", "CDnpv2602C", "COcpt26C" };
    // CV's electrode 2 in the mode group: its three flags by slot, its potential and
    // differential potential, its sensitivity.
    const Bindings cvSecond = { { SERIES_FIELD(m_iE2On), variants::kSlotE2ModeConstantE },
                                { SERIES_FIELD(m_iE2Scan), variants::kSlotE2ModeScan },
                                { SERIES_FIELD(m_iE2DiffScan), variants::kSlotE2ModeDiffScan },
                                { Element(SERIES_FIELD(m_fStepE), 1), IDC_E2_POTENTIAL },
                                { SERIES_FIELD(m_fDifferentialE), IDC_DIFFERENTIAL_E },
                                { Element(SERIES_FIELD(m_iSensIndex), 1), IDC_SENSITIVITY2 } };
    // The thirteen shared rows come first; the five pushed below bring the table to eighteen.
    std::vector<DialogRow<R>> rows = SharedRows<R>(n, cvSecond);
    const Bindings ac = Ac<R>() + Bindings{ { SERIES_FIELD(m_iAutoSensitivityScale), IDC_AUTO_SENS } };
    // Twelve steps live in four arrays of six. Potentials 1 to 6 are in m_fStepE and 7 to 12 in
    // m_fSweepInitE; times 1 to 6 are in m_fStepTime and 7 to 12 in m_fSweepFinalE. Step 8 is thus
    // m_fSweepInitE[1] with m_fSweepFinalE[1]. ValidateRevision collects the times by the same
    // split, so both must change together.
    const Bindings step = Run(SERIES_FIELD(m_fStepE), 0, std::span(kTwelveBE).first(6))
        + Run(SERIES_FIELD(m_fSweepInitE), 0, std::span(kTwelveBE).subspan(6))
        + Run(SERIES_FIELD(m_fStepTime), 0, std::span(kTwelveBTime).first(6))
        + Run(SERIES_FIELD(m_fSweepFinalE), 0, std::span(kTwelveBTime).subspan(6))
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { SERIES_FIELD(m_fNoOfCycles), kCycles128, Conv::Truncate },
                    { SERIES_FIELD(m_fSampleInterval), kSmplIntv },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } }
        + Sensitivity<R>();
    // Of the five added techniques this is the only one with a second-electrode dialog. The
    // qualified series::Segments supplies bindings, while the unqualified Segments at the end is
    // the OK hook.
    rows.push_back({ kTechSCV,
                     a ? "CScv26A" : "CScv26C",
                     a ? "CScv2602A" : "CScv2602C",
                     Scv<R>() + series::Segments<R>(),
                     Electrode2<R>(),
                     nullptr,
                     nullptr,
                     nullptr,
                     Segments<R> });
    // Both A.C. rows take the same bindings and differ only in technique and dialog.
    rows.push_back({ kTechACV, a ? "CAcv26A" : "CAcv26C", nullptr, ac });
    rows.push_back({ kTechSHACV, a ? "CShacv26A" : "CShacv26C", nullptr, ac });
    // Revision A borrows the live sweep-step functions dialog.
    if (a)
        rows.push_back({ kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, DecadeSsfSensIn<R>, DecadeSsfSensBack<R> });
    else
        rows.push_back({ kTechSSF, "CSsf26C", nullptr, VariantSsf<R>(SERIES_FIELD(m_fStepE)) + Sensitivity<R>() });
    rows.push_back({ kTechSTEP, a ? "CStep26A" : "CStep26C", nullptr, step });
    return rows;
}

// Shared by both revisions. ValidateRevision raises 3 and 4 itself, for revision C only, and
// passes 20 to the point budget of multi-potential steps.
constexpr NoticeText kNotices[] = {
    { 1, "Maximum 5 V/s for two channel measurement." },
    { 2, "Maximum 10 V/s for CV or LSV. Scan rate is adjusted to 10V/s." },
    { 3, "Maximum 40 V/s for two channel measurement." },
    { 4, "Minimum sample interval is 2e-5 sec for two channel measurement." },
    { 20, "Too many data points. Automatically increase the sample interval." },
};

// The normaliser of revisions A and C; twoChannelLimits for C.
template <class R>
void ValidateRevision(R& r, bool twoChannelLimits)
{
    using namespace rules;
    const Warn warn = &R::ShowWarning;
    // The window helpers return nothing that is used here; they work on the record through w, so
    // the lines after them already see the ordered potentials.
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitialScanPolarity };
    const int t = r.m_iTechnique;

    // Passed as pointers to be corrected in place, and before the window is ordered, so that the
    // ordering compares final values. The pulse potentials in m_fStepE are not on this list,
    // unlike in CParam26.
    float* const potentials[] = { &r.m_fInitE, &r.m_fHighE, &r.m_fLowE, &r.m_fFinalE };
    Potentials(potentials);
    QuietTime(r.m_fQuietTime);

    // CV orders its window together with segments, cycles and the final-potential switch, CA has a
    // rule for steps, and the four techniques listed together only have their limits swapped.
    // Everything else, TPA included, is treated as a sweep.
    switch (t) {
    case kTechCV:
        CyclicWindow(w, r.m_fSweepSegments, r.m_fNoOfCycles, r.m_iEnableFinalE);
        break;
    case kTechCA:
        StepWindow(w);
        break;
    case kTechOCPT:
    case kTechCP:
    case kTechCPCR:
    case kTechISTEP:
        SwapLimits(w);
        break;
    default:
        SweepWindow(w);
        break;
    }

    // Does nothing for revision A or with one channel in use. For revision C with both, an
    // interval of 1e-5 becomes 2e-5 and notice 4 appears.
    const auto minimumInterval = [&](bool twoChannels) {
        if (twoChannelLimits && twoChannels && r.m_fSampleInterval < 2e-5) {
            r.m_fSampleInterval = 2e-5f;
            warn(4);
        }
    };
    switch (t) {
    case kTechCV:
    case kTechLSV:
        // Any of the three mode flags counts as a second channel. 50 V/s is cut to 40 with notice
        // 3; exactly 40 passes in silence.
        if (twoChannelLimits && (r.m_iE2On || r.m_iE2Scan || r.m_iE2DiffScan) && r.m_fScanRate > 40) {
            r.m_fScanRate = 40;
            warn(3);
        }
        break;
    case kTechCA:
    case kTechCC:
        // Here the follow flag alone is enough to make two channels, as it is for the sweeps; the
        // i-t case looks at m_iI2On instead.
        minimumInterval(r.m_iE2On || r.m_iE2Scan);
        PulseWidthLadder(r.m_fPulseWidth);
        break;
    case kTechSCV:
        StaircaseIncrement(r.m_fIncrE, r.m_fPulsePeriod);
        break;
    case kTechDPV:
    case kTechNPV:
    case kTechSWV:
    case kTechDNPV:
        // The increment, both widths and the period go through the same call with the same
        // arguments, so the timing rules in the next switch compare values that have had equal
        // treatment.
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        r.m_fPulseWidth = Quantise(r.m_fPulseWidth, 0.001f, 0.1f);
        r.m_f2ndPulseWidth = Quantise(r.m_f2ndPulseWidth, 0.001f, 0.1f);
        r.m_fPulsePeriod = Quantise(r.m_fPulsePeriod, 0.001f, 0.1f);
        break;
    case kTechACV:
    case kTechSHACV:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        break;
    case kTechIT:
        // The two-channel minimum comes second and so has the last word: whatever RunTimeInterval
        // makes of the interval, revision C does not leave it below the limit.
        RunTimeInterval(r.m_fRunTime, r.m_fSampleInterval);
        minimumInterval(r.m_iI2On != 0);
        break;
    case kTechTPA:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        // The direction is derived, not entered: with a third pulse potential of 0.2, a final
        // potential of -0.3 gives polarity 0 and 0.5 gives 1, as does an equal one. Without an
        // increment there is no sweep, and the stored polarity stays.
        if (r.m_fIncrE != 0)
            r.m_fInitialScanPolarity = r.m_fFinalE < r.m_fStepE[2] ? 0.f : 1.f;
        break;
    default:
        break;
    }

    // A separate switch because it needs the results of the first: the sampling width is fitted to
    // widths and periods that are already quantised.
    switch (t) {
    case kTechSCV:
        StaircaseSampling(r.m_fPulsePeriod, r.m_fSamplingWidth);
        break;
    case kTechDPV:
    case kTechNPV:
        PulseTimingBy({ false, 0.0005, true }, r.m_fPulsePeriod, r.m_fPulseWidth, r.m_fSamplingWidth);
        break;
    case kTechDNPV: {
        // The sampling width has to fit into both pulses. With pulses of 0.05 and 0.02 and a
        // sampling width of 0.03, the first test passes and the second sets 0.01. Halving only
        // lowers it, so the second step cannot undo the first.
        if (r.m_fSamplingWidth >= r.m_fPulseWidth)
            r.m_fSamplingWidth = r.m_fPulseWidth / 2;
        if (r.m_fSamplingWidth >= r.m_f2ndPulseWidth)
            r.m_fSamplingWidth = r.m_f2ndPulseWidth / 2;
        // The period must hold twice the two pulses together: 0.05 and 0.02 need 0.14, so 0.1 is
        // raised and 0.2 is kept. The period is never shortened here.
        const double both = 2 * (static_cast<double>(r.m_fPulseWidth) + r.m_f2ndPulseWidth);
        if (r.m_fPulsePeriod < both)
            r.m_fPulsePeriod = static_cast<float>(both);
        break;
    }
    default:
        break;
    }

    if (t == kTechSTEP) {
        // Steps 1 to 6, then 7 to 12, summed in single precision; a non-positive interval is first
        // raised to 10 us with a box, so that the doubling ends.
        float times[12];
        for (int k = 0; k < 6; ++k) {
            times[k] = r.m_fStepTime[k];
            times[6 + k] = r.m_fSweepFinalE[k];
        }
        // The budget depends on two globals, the system data length and the baud setting, so the
        // same record can come out differently once they change. Notice 20 tells the user that the
        // interval was altered.
        StepDataLength(r.m_fSampleInterval, times, r.m_fNoOfCycles, g_nSystemDataLength, g_iBaud == 1, 20, warn, true);
    }
}

} // namespace

EC_FIELD_TABLE(CParam26, CParam26, EC_CPARAM26_FIELDS)

std::span<const DialogRow<CParam26>> CParam26Rows()
{
    // CV gets the plain Electrode2 list here, as this record has no m_iE2DiffScan and the
    // revisions' mode group could not be bound to it.
    static const std::vector<DialogRow<CParam26>> rows =
        SharedRows<CParam26>({ "CCv26",   "CCv2602",  "CLsv26", "CLsv2602", "CCa26",   "CCa2602",   "CCc26",
                               "CDpv26",  "CDpv2602", "CNpv26", "CNpv2602", "CSwv26",  "CSwv2602",  "CIt26",
                               "CIt2602", "CDpa26",   "CTpa26", "CDdpa26",  "CDnpv26", "CDnpv2602", "COcpt26" },
                             Electrode2<CParam26>());
    return rows;
}

// Revisions A and C expand the same field list, so a field added for one appears in the other as
// well.
EC_FIELD_TABLE(CParam26A, CParam26A, EC_TWO_ELECTRODE_FIELDS)

std::span<const DialogRow<CParam26A>> CParam26ARows()
{
    static const std::vector<DialogRow<CParam26A>> rows = RevisionRows<CParam26A>('A');
    return rows;
}

EC_FIELD_TABLE(CParam26C, CParam26C, EC_TWO_ELECTRODE_FIELDS)

std::span<const DialogRow<CParam26C>> CParam26CRows()
{
    static const std::vector<DialogRow<CParam26C>> rows = RevisionRows<CParam26C>('C');
    return rows;
}

} // namespace records

// ---- CParam26 ----

int CParam26::EditParameters()
{
    // The flag picks the second-electrode dialog of a row. The scale has to match the two snaps
    // below; revisions A and C use nine decades instead, so an index is not interchangeable
    // between them and this record.
    return records::EditPairs(*this, records::CParam26Rows(), m_iSecondElectrode != 0, records::Scale::TenDecades);
}

// Separate from ValidateRevision, which needs fields and a ShowWarning that this class does not
// have; no step here is given a notice function.
void CParam26::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    const Window w{ m_fInitE, m_fHighE, m_fLowE, m_fFinalE, m_fInitialScanPolarity };
    const int t = m_iTechnique;

    // The six pulse potentials are included, which also covers electrode 2's potential in
    // m_fStepE[1].
    float* const potentials[] = { &m_fInitE,    &m_fHighE,    &m_fLowE,     &m_fFinalE,   &m_fStepE[0],
                                  &m_fStepE[1], &m_fStepE[2], &m_fStepE[3], &m_fStepE[4], &m_fStepE[5] };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    // The technique number is passed along, so the choice of window rule is made inside the call
    // and not by a switch as in the revisions.
    WindowAroundInitial(w, t);

    // Comes before the timing rules so that they work on the values it leaves. The grid argument
    // is 0.0001, ten times finer than the one CParam28 passes.
    ElectrodeGrids(*this, 0.0001f);

    switch (t) {
    case kTechDPV:
    case kTechNPV:
        PulseTimingBy({ true, 0.0001, false }, m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth);
        break;
    case kTechSCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    default:
        break;
    }
}

// The third argument is the index into the electrode pair, 0 for electrode 1 and 1 for electrode
// 2. Both must name the scale given to EditPairs above.
EC_SNAP_PAIR(CParam26, SnapSensitivity, 0, TenDecades, HalfDecade)
EC_SNAP_PAIR(CParam26, SnapSensitivity2, 1, TenDecades, HalfDecade)

// ---- CParam26A and CParam26C ----

#define EC_TWO_ELECTRODE_DEFINITIONS(C, ROWS, LIMITS)                                                            \
    int C::EditParameters()                                                                                      \
    {                                                                                                            \
        return records::EditPairs(*this, records::ROWS(), m_iSecondElectrode != 0, records::Scale::NineDecades); \
    }                                                                                                            \
    void C::ValidateAndAdjust()                                                                                  \
    {                                                                                                            \
        records::ValidateRevision(*this, LIMITS);                                                                \
    }                                                                                                            \
    void C::SnapSensitivity()                                                                                    \
    {                                                                                                            \
        records::SnapPair(*this, 0, records::Scale::NineDecades, records::Snap::HalfDecade);                     \
    }                                                                                                            \
    void C::SnapSensitivity2()                                                                                   \
    {                                                                                                            \
        records::SnapPair(*this, 1, records::Scale::NineDecades, records::Snap::HalfDecade);                     \
    }                                                                                                            \
    void C::ShowWarning(int code)                                                                                \
    {                                                                                                            \
        records::ShowNotice(records::kNotices, code);                                                            \
    }

EC_TWO_ELECTRODE_DEFINITIONS(CParam26A, CParam26ARows, false)
EC_TWO_ELECTRODE_DEFINITIONS(CParam26C, CParam26CRows, true)
