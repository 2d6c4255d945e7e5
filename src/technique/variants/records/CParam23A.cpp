// CParam23A: its fields, its technique table (the revision-A eight-electrode dialogs, the
// revision-C impedance dialogs), and its normaliser with the multichannel and single-channel
// limits.
#include "technique/variants/records/CParam23A.h"

#include "technique/variants/records/ElectrodeRecord.h"

#include <cmath>

namespace records {

namespace {

using namespace series;
using namespace electrodes;
using R = CParam23A;
using Row = DialogRow<R>;

// The electrode block with Independent Cell and the scan (step) mode.
Bindings Electrodes(int follows = 7, std::span<const int> onIds = variants::kElectrodeIds.on)
{
    // The two added switches belong to the whole record, not to one electrode. Rows pass 7 for
    // follows by default; the i-t row passes 0, and triple pulse amperometry swaps in its own list
    // of on-box ids.
    return EightBlock<R>(1, follows, onIds)
        + Bindings{ { SERIES_FIELD(m_iIndependentCell), kIndependentCell }, { SERIES_FIELD(m_iScanMode), kScanMode } };
}

// Gives SegmentsToCycles the signature of a row's last hook; the bool is unused. The CV, CA, CC
// and TPA rows use it.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// Notices are keyed by the number stored in each entry, not by position: codes jump from 5 to 10,
// so the entry for code 10 stands at index 6. A new notice needs a free code here and the same
// number at its warn call.
constexpr NoticeText kNotices[] = {
    { 0, "Scan rate readjusted for multichannel measurements." },
    { 1, "Sampling interval readjusted for multichannel measurements." },
    { 2, "At least one channel needs to be selected." },
    { 3, "Frequency readjusted for multichannel measurements." },
    { 4, "CA pulse width readjusted for minimum 10 point." },
    { 5, "CC pulse width readjusted for minimum 100 point." },
    { 10, "Scan rate is adjusted to maximum 10000v/s." },
    { 11, "Frequency is adjusted to maximum 5000Hz." },
    { 12, "Sample interval is adjusted to 2e-6s." },
    { 13, "Maximum freq = 276 / data set. Frequency is automatically adjusted." },
};

} // namespace

// Built from the same field list that EC_DECLARE expands in the class, so a field added to that
// macro reaches both the members and this table.
EC_FIELD_TABLE(CParam23A, CParam23A, EC_CPARAM23A_FIELDS)

std::span<const DialogRow<CParam23A>> CParam23ARows()
{
    // The lambda runs once, on the first call, and gives the rows a scope for bindings they share,
    // such as cycles for IMPT and IMPE. Rows are filled by position, which is why nullptr and {}
    // stand in for unused slots when a later hook such as Segments is wanted.
    static const std::vector<Row> rows = [] {
        // Impedance - time and - potential: the cycles of the 1 - 10 Hz range, fifth from the top.
        const FieldRef cycles = Element(SERIES_FIELD(m_fCyclesPerRange), 4);
        // STEP's twelve steps are spread over three arrays: the potentials start at m_fStepE[8],
        // the first six times are in m_fStepTime and the last six in m_fSweepFinalE. Step 9, for
        // example, has its potential in m_fStepE[16] and its time in the third element of
        // m_fSweepFinalE. Moving any of these offsets would run into the electrodes' potentials at
        // [1] to [7].
        const Bindings step = Electrodes() + Run(Element(SERIES_FIELD(m_fStepE), 8), 0, kTwelveAE)
            + Run(SERIES_FIELD(m_fStepTime), 0, std::span(kTwelveATime).first(6))
            + Run(SERIES_FIELD(m_fSweepFinalE), 0, std::span(kTwelveATime).subspan(6))
            + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                        { SERIES_FIELD(m_fNoOfCycles), kCycles128, Conv::Truncate },
                        { SERIES_FIELD(m_fSampleInterval), kSmplIntv },
                        { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
        const Bindings cv = Electrodes() + CvMembers<R>()
            + Bindings{ { SERIES_FIELD(m_fFinalE), IDC_FINAL_E }, { SERIES_FIELD(m_iEnableFinalE), IDC_FINAL_E_ON } };
        // The three pulse potentials are m_fStepE[0], m_fHighE and m_fLowE, as in the DPA row, so
        // the two techniques share stored values. Slot [0] is also the cleaning or first potential
        // of other techniques.
        const Bindings tpa =
            Electrodes(7, kTpaOn)
            + electrodes::Tpa<R>(
                Element(SERIES_FIELD(m_fStepE), 0), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE), kTpaGroupE)
            + series::Segments<R>();
        return std::vector<Row>{
            { kTechCV, "CCv23A", nullptr, cv, {}, nullptr, nullptr, nullptr, Segments },
            { kTechLSV, "CLsv23A", nullptr, Electrodes() + LsvMembers<R>() },
            { kTechCA,
              "CCa23A",
              nullptr,
              Electrodes() + WithoutSensitivity(Ca<R>()),
              {},
              nullptr,
              nullptr,
              nullptr,
              Segments },
            { kTechCC,
              "CCc23A",
              nullptr,
              Electrodes() + WithoutSensitivity(Cc<R>()),
              {},
              nullptr,
              nullptr,
              nullptr,
              Segments },
            { kTechDPV, "CDpv23A", nullptr, Electrodes() + WithoutSensitivity(Dpv<R>()) },
            { kTechNPV, "CNpv23A", nullptr, Electrodes() + WithoutSensitivity(Npv<R>()) },
            { kTechSWV, "CSwv23A", nullptr, Electrodes() + WithoutSensitivity(Swv<R>()) },
            { kTechACV, "CAcv23A", nullptr, Electrodes() + WithoutSensitivity(Ac<R>()), {}, nullptr, HarmonicIn<R> },
            { kTechSHACV, "CAcv23A", nullptr, Electrodes() + WithoutSensitivity(Ac<R>()), {}, nullptr, HarmonicIn<R> },
            { kTechIT, "CIt23A", nullptr, Electrodes(0) + ItMembers<R>() },
            { kTechIMP, "CImp19C", nullptr, ImpTenRanges<R>() },
            { kTechIMPT, "CImpt19C", nullptr, Impt<R>(cycles) + BiasList<R>() },
            { kTechDPA,
              "CDpa23A",
              nullptr,
              Electrodes()
                  + electrodes::Dpa<R>(
                      Element(SERIES_FIELD(m_fStepE), 0), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE)) },
            { kTechTPA, "CTpa23A", nullptr, tpa, {}, nullptr, nullptr, nullptr, Segments },
            { kTechOCPT, "COcpt19a", nullptr, Ocpt<R>() + SampleInterval<R>() },
            { kTechSSF, "CSsf23A", nullptr, Electrodes() + VariantSsf<R>(Element(SERIES_FIELD(m_fStepE), 8)) },
            { kTechIMPE, "CImpe19C", nullptr, Impe<R>(cycles) + BiasList<R>() },
            { kTechSTEP, "CStep23A", nullptr, step },
            { kTechFTACV,
              "CFtacv23B",
              nullptr,
              Electrodes() + electrodes::Ftacv<R>(),
              {},
              nullptr,
              FtacvListsIn<R>,
              FtacvListsBack<R> },
        };
    }();
    // The span points into the static vector, so it stays valid after the return.
    return rows;
}

} // namespace records

int CParam23A::EditParameters()
{
    // Uses the same seven-decade scale as the snap functions below, so that a list position and a
    // stored sensitivity mean the same entry.
    return records::EditPairs(*this, records::CParam23ARows(), false, records::Scale::SevenDecades);
}

// Normalises the record in place, and the order matters: the channel budgets come first, then
// window, grids and pulse timing, and last the frequency caps and the maxima by limit mode. Later
// steps therefore judge values the earlier ones may already have changed.
void CParam23A::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    // ShowWarning is static, so its address is a plain function pointer that the shared rules can
    // call with a code from kNotices.
    const Warn warn = &CParam23A::ShowWarning;
    const int t = m_iTechnique;

    float* const potentials[] = { &m_fInitE,    &m_fHighE,    &m_fLowE,     &m_fFinalE,   &m_fStepE[0],
                                  &m_fStepE[1], &m_fStepE[2], &m_fStepE[3], &m_fStepE[4], &m_fStepE[5] };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    const int n = ChannelCount(m_iE1On, m_iElectrodeOn, m_iElectrodeScan, 2, warn);
    // The A.C. voltammetries' frequency for the channels sampled at least limit times per period.
    const auto acBudget = [&](double limit) {
        // Limit mode 1 holds channels times frequency to 2000. Three channels at 1000 Hz make
        // 3000, so the frequency becomes trunc(666.67) = 666; truncating rather than rounding
        // keeps the product, 1998, inside the budget. The limit argument plays no part in this
        // mode.
        if (m_iLimitMode == 1 && n * static_cast<double>(m_fFrequency) > 2000) {
            warn(3);
            m_fFrequency = static_cast<float>(std::trunc(2000.0 / n));
        }
        // Limit modes 2 and 3 divide the period, in microseconds, into ten samples for each of the
        // n channels and require at least limit microseconds per sample. Four channels at 1000 Hz
        // with limit 40 get 1000 / 40 = 25, too short, so the frequency drops to trunc(1e6 / 1600)
        // = 625, where the share is exactly 40. Limit mode 0 passes through this lambda unchanged.
        if (m_iLimitMode == 2 || m_iLimitMode == 3) {
            const float period = static_cast<float>(1e6 / m_fFrequency);
            const float perChannel = static_cast<float>(period / (10.0 * n));
            if (perChannel < limit) {
                warn(3);
                m_fFrequency = static_cast<float>(std::trunc(1e6 / (10.0 * n * limit)));
            }
        }
    };
    // CA and CC: 10 us per channel, 0.1 ms above six channels, then pointsPerPulse in a pulse.
    const auto stepBudget = [&](double pointsPerPulse, int code) {
        if (IntervalPerChannel(m_fSampleInterval, n, 1e-5))
            warn(1);
        // Seven or eight channels need more than their 70 or 80 us, so the floor here is 0.1 ms,
        // set without a notice of its own. The float 0.0001f lies just below the double 0.0001, so
        // a value already at the floor is assigned again, which changes nothing.
        if (n > 6 && m_fSampleInterval < 0.0001)
            m_fSampleInterval = 0.0001f;
        // Must follow the interval rules, because the points in a pulse are counted with the
        // interval they leave. For CA at 0.001 s, a width of 0.005 s holds about 5 points, fewer
        // than 10, so it is widened to about 0.01 s; the interval is not shortened to make room.
        if (m_fPulseWidth / static_cast<double>(m_fSampleInterval) < pointsPerPulse) {
            warn(code);
            m_fPulseWidth = static_cast<float>(pointsPerPulse * m_fSampleInterval);
        }
    };
    // Budgets apply to simultaneous channels; sequential scans and single channels skip them.
    // Requiring n above 1 also keeps the divisions by n in the lambdas away from zero.
    if (n > 1 && m_iScanMode == 0) {
        switch (t) {
        case kTechCV:
            // The cap does not depend on the number of channels. The small margin over 25 lets a
            // rate at the cap pass without a notice.
            if (m_fScanRate > 25.0001) {
                warn(0);
                m_fScanRate = 25;
            }
            break;
        case kTechCA:
            stepBudget(10, 4);
            break;
        case kTechCC:
            stepBudget(100, 5);
            break;
        case kTechIT:
            if (IntervalPerChannel(m_fSampleInterval, n, 1e-5))
                warn(1);
            break;
        case kTechSWV:
            SquareWaveBudget(*this, n, warn);
            break;
        case kTechACV:
            acBudget(40);
            break;
        // The second harmonic gets twice the time per sample of plain A.C. voltammetry, so in
        // limit modes 2 and 3 its ceiling is about half: with two channels 625 Hz instead of 1250
        // Hz.
        case kTechSHACV:
            acBudget(80);
            break;
        default:
            break;
        }
    }

    // The float 0.01 is the room the last segment needs.
    RevisedWindow(*this, kFinalRoomSingle);
    ElectrodeGrids(*this, 0.001f);

    // Pulse timing is settled for any number of channels and in both scan modes, unlike the
    // budgets above.
    switch (t) {
    case kTechDPV:
    case kTechNPV:
        PulseTimingBy({ true, 0, true, kPulseMarginSingle }, m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth);
        break;
    case kTechSCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    default:
        break;
    }
    FrequencyCaps(*this, n, warn);

    // Applies to limit modes 0 and 1; a record left at the default of 2 skips these maxima. The
    // channel count is not tested, but simultaneous CV is already held to 25 V/s above, so the
    // 10000 V/s cap matters there for single or sequential channels.
    if (m_iLimitMode < 2) {
        switch (t) {
        case kTechCV:
        case kTechLSV:
            if (m_fScanRate > 10000.001) {
                m_fScanRate = 10000;
                warn(10);
            }
            break;
        case kTechACV:
        case kTechSHACV:
            if (m_fFrequency > 5000.001) {
                m_fFrequency = 5000;
                warn(11);
            }
            break;
        case kTechCA:
        case kTechCC:
        case kTechIT:
            if (m_fSampleInterval < 2e-6) {
                m_fSampleInterval = 2e-6f;
                warn(12);
            }
            break;
        default:
            break;
        }
    }
}

// The number is the zero-based element of the channel arrays, so channel 1 uses 0 and
// SnapSensitivity8 uses 7. All eight lines must keep the same scale and snapping, since the
// channels share one edit scale.
EC_SNAP_PAIR(CParam23A, SnapSensitivity, 0, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity2, 1, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity3, 2, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity4, 3, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity5, 4, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity6, 5, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity7, 6, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23A, SnapSensitivity8, 7, SevenDecades, HalfDecade)

void CParam23A::ShowWarning(int code)
{
    records::ShowNotice(records::kNotices, code);
}
