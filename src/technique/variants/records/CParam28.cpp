// CParam28: its fields, its technique table on the series 28 dialogs, and its normaliser with
// the multichannel and FT A.C. voltammetry limits.
#include "technique/variants/records/CParam28.h"

#include "technique/variants/records/ElectrodeRecord.h"

#include <cmath>

namespace records {

namespace {

using namespace series;
using namespace electrodes;
using R = CParam28;
using Row = DialogRow<R>;

// Electrodes 5 to 8: On (from the block), AC Coupling and Gain 10.
Bindings UpperSwitches()
{
    // The shared id table supplies the controls, and the length of each id list decides how many
    // array elements are bound.
    const variants::ElectrodeIds& e = Ids();
    return Run(SERIES_FIELD(m_iElectrodeAcCoupling), 0, e.acCoupling)
        + Run(SERIES_FIELD(m_iElectrodeGain10), 0, e.gain10);
}

// The block: electrodes 2 to 4 in full, 5 to 8 as switches, Independent Cell, the scan mode.
Bindings Electrodes(int follows = 3, std::span<const int> onIds = variants::kElectrodeIds.on)
{
    // The record keeps electrode 1 in a field of its own and the other seven in arrays, so index 0
    // there is electrode 2. The i-t row passes 0 for follows, and TPA passes its own On ids
    // because its dialog numbers them differently.
    return ElectrodeBlock({ SERIES_FIELD(m_iE1On),
                            SERIES_FIELD(m_iElectrodeOn),
                            SERIES_FIELD(m_iElectrodeScan),
                            SERIES_FIELD(m_iSensIndex),
                            SERIES_FIELD(m_fElectrodeE),
                            7,
                            follows,
                            3,
                            onIds })
        + UpperSwitches()
        + Bindings{ { SERIES_FIELD(m_iIndependentCell), kIndependentCell }, { SERIES_FIELD(m_iScanMode), kScanMode } };
}

// The OK hook for CV, CA, CC and TPA. It hides series::Segments, so the TPA bindings below name
// that one in full.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// The normaliser raises 0, 1 and 3 directly; the helpers that receive warn report through the same
// table, so the numbers must stay as they are.
constexpr NoticeText kNotices[] = {
    { 0, "Scan rate readjusted for multichannal measurements." },
    { 1, "Sampling interval readjusted for multichannal measurements." },
    { 2, "At least one channel needs to be selected." },
    { 3, "Frequency readjusted for multichannal measurements." },
    { 10, "Scan rate is adjusted to maximum 10000v/s." },
    { 11, "Frequency is adjusted to maximum 5000Hz." },
    { 12, "Sample interval is adjusted to 2e-6s." },
    { 13, "Maximum freq = 276 / data set. Frequency is automatically adjusted." },
};

} // namespace

EC_FIELD_TABLE(CParam28, CParam28, EC_CPARAM28_FIELDS)

std::span<const DialogRow<CParam28>> CParam28Rows()
{
    // Built on the first call and kept, so the returned span stays valid. The longer binding lists
    // are put together first to keep the rows readable.
    static const std::vector<Row> rows = [] {
        const Bindings cv = Electrodes() + CvMembers<R>()
            + Bindings{ { SERIES_FIELD(m_fFinalE), IDC_FINAL_E }, { SERIES_FIELD(m_iEnableFinalE), IDC_FINAL_E_ON } };
        // The three pulse potentials are kept in m_fCleaningE, m_fHighE and m_fLowE, not in
        // m_fStepE as in the series 26 records. DPA uses the same three, so editing one technique
        // changes the other.
        const Bindings tpa = Electrodes(3, kTpa28On)
            + electrodes::Tpa<R>(SERIES_FIELD(m_fCleaningE), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE), kTpaGroupE)
            + series::Segments<R>();
        // All the potentials run through m_fStepE, but the times are split: the first six in
        // m_fStepTime, the rest in m_fSweepFinalE.
        const Bindings step = Electrodes() + Run(SERIES_FIELD(m_fStepE), 0, kTwelveAE)
            + Run(SERIES_FIELD(m_fStepTime), 0, std::span(kTwelveATime).first(6))
            + Run(SERIES_FIELD(m_fSweepFinalE), 0, std::span(kTwelveATime).subspan(6))
            + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                        { SERIES_FIELD(m_fNoOfCycles), kCycles128, Conv::Truncate },
                        { SERIES_FIELD(m_fSampleInterval), kSmplIntv },
                        { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
        // Open circuit: E1 On and electrodes 5 to 8 only.
        const variants::ElectrodeIds& e = Ids();
        // Both offsets of 3 mean electrode 5, since the arrays start at electrode 2. They have to
        // change together, or the switches would land on the wrong electrodes.
        const Bindings ocpt = Ocpt<R>() + SampleInterval<R>() + UpperSwitches()
            + Bindings{ { SERIES_FIELD(m_iE1On), kE1On } }
            + Run(Element(SERIES_FIELD(m_iElectrodeOn), 3), 0, std::span(e.on).subspan(3));
        // The second name is null throughout, matching the false in EditParameters.
        // WithoutSensitivity drops the technique's own selector because the electrode block
        // already binds m_iSensIndex. ACV and SHACV open the same dialog with the same hook.
        return std::vector<Row>{
            { kTechCV, "CCv28", nullptr, cv, {}, nullptr, nullptr, nullptr, Segments },
            { kTechLSV, "CLsv28", nullptr, Electrodes() + LsvMembers<R>() },
            { kTechCA,
              "CCa28",
              nullptr,
              Electrodes() + WithoutSensitivity(Ca<R>()),
              {},
              nullptr,
              nullptr,
              nullptr,
              Segments },
            { kTechCC,
              "CCc28",
              nullptr,
              Electrodes() + WithoutSensitivity(Cc<R>()),
              {},
              nullptr,
              nullptr,
              nullptr,
              Segments },
            { kTechDPV, "CDpv28", nullptr, Electrodes() + WithoutSensitivity(Dpv<R>()) },
            { kTechNPV, "CNpv28", nullptr, Electrodes() + WithoutSensitivity(Npv<R>()) },
            { kTechSWV, "CSwv28", nullptr, Electrodes() + WithoutSensitivity(Swv<R>()) },
            { kTechACV, "CAcv28", nullptr, Electrodes() + WithoutSensitivity(Ac<R>()), {}, nullptr, HarmonicIn<R> },
            { kTechSHACV, "CAcv28", nullptr, Electrodes() + WithoutSensitivity(Ac<R>()), {}, nullptr, HarmonicIn<R> },
            { kTechIT, "CIt28", nullptr, Electrodes(0) + ItMembers<R>() },
            { kTechDPA,
              "CDpa28",
              nullptr,
              Electrodes()
                  + electrodes::Dpa<R>(SERIES_FIELD(m_fCleaningE), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE)) },
            { kTechTPA, "CTpa28", nullptr, tpa, {}, nullptr, nullptr, nullptr, Segments },
            { kTechOCPT, "COcpt28", nullptr, ocpt },
            { kTechSSF, "CSsf28", nullptr, Electrodes() + VariantSsf<R>(SERIES_FIELD(m_fStepE)) },
            { kTechSTEP, "CStep28", nullptr, step },
            { kTechFTACV,
              "CFtacv28",
              nullptr,
              Electrodes() + electrodes::Ftacv<R>(),
              {},
              nullptr,
              FtacvListsIn<R>,
              FtacvListsBack<R> },
        };
    }();
    return rows;
}

} // namespace records

int CParam28::EditParameters()
{
    // There is no second set of dialogs here, so the flag is fixed. The scale is the one the four
    // snaps at the end use.
    return records::EditPairs(*this, records::CParam28Rows(), false, records::Scale::SevenDecades);
}

void CParam28::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    const Warn warn = &CParam28::ShowWarning;
    const int t = m_iTechnique;

    float* const potentials[] = { &m_fInitE,         &m_fHighE,         &m_fLowE,          &m_fFinalE,
                                  &m_fCleaningE,     &m_fElectrodeE[0], &m_fElectrodeE[1], &m_fElectrodeE[2],
                                  &m_fElectrodeE[3], &m_fElectrodeE[4] };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    // Counted first, because the limits below share time among the channels and FrequencyCaps
    // needs the number at the end.
    const int n = ChannelCount(m_iE1On, m_iElectrodeOn, m_iElectrodeScan, 2, warn);
    // A.C. voltammetry: the period shared by the channels at least limit us, with a tenth spare.
    const auto acBudget = [&](double limit) {
        // Four channels at 2000 Hz have a period of 500 us, so 12.5 us for each tenth of a
        // channel's share, or 11.4 after the spare. Under a limit of 20 that gives notice 3 and
        // 1e6 / 800 = 1250, divided by 1.1 and cut to 1136 Hz. Cutting downwards keeps the result
        // within the limit; 1000 Hz gives 22.7 and stays.
        const float period = static_cast<float>(1e6 / m_fFrequency);
        const float perChannel = static_cast<float>(period / (10.0 * n));
        if (perChannel / static_cast<double>(1.1f) < limit) {
            warn(3);
            const float f = static_cast<float>(1e6 / (10.0 * n * limit));
            m_fFrequency = static_cast<float>(std::trunc(f / static_cast<double>(1.1f)));
        }
    };
    // With a single channel, or in any other scan mode, none of these shared limits apply.
    if (n > 1 && m_iScanMode == 0) {
        switch (t) {
        case kTechCV:
            // 20 V/s becomes 12.5 with notice 0; the small margin lets 12.5 itself pass.
            if (m_fScanRate > 12.5001) {
                warn(0);
                m_fScanRate = 12.5f;
            }
            break;
        case kTechCA:
        case kTechCC:
        case kTechIT:
            // The helper works on the interval itself, and its result decides whether notice 1 is
            // shown.
            if (IntervalPerChannel(m_fSampleInterval, n, 1e-5))
                warn(1);
            break;
        case kTechSWV:
            SquareWaveBudget(*this, n, warn);
            break;
        case kTechACV:
            // SHACV below is given twice this limit: four channels that come out at 1136 Hz here
            // would come out at 568 Hz there.
            acBudget(20);
            break;
        case kTechSHACV:
            acBudget(40);
            break;
        default:
            break;
        }
    }

    // The window and the grids apply to any number of channels and come before the timing rules,
    // which then fit the sampling to the adjusted period and widths.
    RevisedWindow(*this);
    ElectrodeGrids(*this, 0.001f);

    switch (t) {
    case kTechSCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    case kTechDPV:
    case kTechNPV:
        PulseTimingBy({ true, 0, true }, m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth);
        break;
    default:
        break;
    }
    // Outside the multichannel branch, so a single channel is capped too, and last, so it judges
    // the frequency that the A.C. budget may already have lowered.
    FrequencyCaps(*this, n, warn);
}

// Indices 0 to 3 are electrodes 1 to 4, the ones that have a sensitivity of their own; 5 to 8 are
// only switches.
EC_SNAP_PAIR(CParam28, SnapSensitivity, 0, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam28, SnapSensitivity2, 1, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam28, SnapSensitivity3, 2, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam28, SnapSensitivity4, 3, SevenDecades, HalfDecade)

void CParam28::ShowWarning(int code)
{
    records::ShowNotice(records::kNotices, code);
}
