// CParam23: its fields, its technique table on the eight-electrode dialogs, and its normaliser
// with the simultaneous channels' scan-rate and sample-interval budgets.
#include "technique/variants/records/CParam23.h"

#include "technique/variants/records/ElectrodeRecord.h"
#include "technique/variants/records/SeriesBindings.h"

namespace records {

namespace {

using namespace series;
using namespace electrodes;
using R = CParam23;
using Row = DialogRow<R>;

// Most rows start their electrode block at 1, while SSF and STEP start at 7. IT overrides the
// default second argument with 0, and TPA calls EightBlock directly because it needs a third
// argument.
Bindings Electrodes(int first, int follows = 7)
{
    return EightBlock<R>(first, follows);
}

// Appended to the rows for CV, LSV, CA, CC and SWV. The value it binds decides whether the
// multichannel budgets in ValidateAndAdjust apply, which they do only for mode 0.
Bindings Mode()
{
    return { { SERIES_FIELD(m_iScanMode), kScanMode } };
}

// Hook of the CV row. The ceiling of 10 is applied silently and without regard to the channel
// count; the tighter shared limit is left to ValidateAndAdjust. The unnamed bool is there only to
// fit the hook's signature.
void ClampScanRate(R& r, bool)
{
    SegmentsToCycles(r);
    if (r.m_fScanRate > 10)
        r.m_fScanRate = 10;
}

// Same ceiling as for CV, but without converting segments to cycles.
void LsvScanRate(R& r, bool)
{
    if (r.m_fScanRate > 10)
        r.m_fScanRate = 10;
}

// Raises values below the floors without a notice and leaves a value equal to a floor alone. With
// several simultaneous channels, ValidateAndAdjust may raise the sampling interval further.
void CaFloors(R& r, bool)
{
    SegmentsToCycles(r);
    if (r.m_fSampleInterval < 2e-5f)
        r.m_fSampleInterval = 2e-5f;
    if (r.m_fPulseWidth < 0.0002f)
        r.m_fPulseWidth = 0.0002f;
}

// Differs from CaFloors only in the pulse width floor: a width of 0.0005 is kept for CA but
// becomes 0.001 here.
void CcFloors(R& r, bool)
{
    SegmentsToCycles(r);
    if (r.m_fSampleInterval < 2e-5f)
        r.m_fSampleInterval = 2e-5f;
    if (r.m_fPulseWidth < 0.001f)
        r.m_fPulseWidth = 0.001f;
}

// The numbers are the codes given to ShowWarning: 0 and 1 come from the channel budgets, and 2 is
// handed to ChannelCount. Renumbering an entry means changing those calls too.
constexpr NoticeText kNotices[] = {
    { 0, "Scan rate readjusted for multichannal measurements." },
    { 1, "Sampling interval readjusted for multichannal measurements." },
    { 2, "At least one channel needs to be selected." },
};

} // namespace

EC_FIELD_TABLE(CParam23, CParam23, EC_CPARAM23_FIELDS)

std::span<const DialogRow<CParam23>> CParam23Rows()
{
    // Built once, on the first call, and kept for the life of the program, so the returned span
    // stays valid. The rows name members and not a particular record, which lets all CParam23
    // objects share them.
    static const std::vector<Row> rows = [] {
        const Bindings cv = Electrodes(1) + CvMembers<R>() + Mode()
            + Bindings{ { SERIES_FIELD(m_iScanCompleteCycles), kScanCompleteCycles } };
        const Bindings lsv = Electrodes(1) + LsvMembers<R>() + Mode();
        const Bindings ca = Electrodes(1) + WithoutSensitivity(Ca<R>()) + Mode();
        const Bindings cc = Electrodes(1) + WithoutSensitivity(Cc<R>()) + Mode();
        const Bindings it = Electrodes(1, 0) + ItMembers<R>();
        // The potentials come from m_fStepE[0], m_fHighE and m_fLowE, as in the DPA row. For these
        // two techniques the high and low members are therefore not scan limits.
        const Bindings tpa =
            EightBlock<R>(1, 7, kTpaOn)
            + electrodes::Tpa<R>(
                Element(SERIES_FIELD(m_fStepE), 0), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE), kTpaGroupE)
            + Segments<R>();
        const Bindings step = Electrodes(7) + Run(SERIES_FIELD(m_fStepE), 0, kSixE)
            + Run(SERIES_FIELD(m_fStepTime), 0, kSixTime)
            + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                        { SERIES_FIELD(m_fNoOfCycles), kCycles128, Conv::Truncate },
                        { SERIES_FIELD(m_fTimeSampleInterval), kSmplIntv },
                        { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
        // Rows are filled by position, so the empty slots in the longer ones must stay for the
        // hook to land in the last place. OCPT is the one row without an electrode block.
        return std::vector<Row>{
            { kTechCV, "CCv23", nullptr, cv, {}, nullptr, nullptr, nullptr, ClampScanRate },
            { kTechLSV, "CLsv23", nullptr, lsv, {}, nullptr, nullptr, nullptr, LsvScanRate },
            { kTechCA, "CCa23", nullptr, ca, {}, nullptr, nullptr, nullptr, CaFloors },
            { kTechCC, "CCc23", nullptr, cc, {}, nullptr, nullptr, nullptr, CcFloors },
            { kTechDPV, "CDpv23", nullptr, Electrodes(1) + WithoutSensitivity(Dpv<R>()) },
            { kTechNPV, "CNpv23", nullptr, Electrodes(1) + WithoutSensitivity(Npv<R>()) },
            { kTechSWV, "CSwv23", nullptr, Electrodes(1) + WithoutSensitivity(Swv<R>()) + Mode() },
            { kTechIT, "CIt23", nullptr, it },
            { kTechDPA,
              "CDpa23",
              nullptr,
              Electrodes(1)
                  + electrodes::Dpa<R>(
                      Element(SERIES_FIELD(m_fStepE), 0), SERIES_FIELD(m_fHighE), SERIES_FIELD(m_fLowE)) },
            { kTechTPA, "CTpa23", nullptr, tpa, {}, nullptr, nullptr, nullptr, SegmentsRule<R> },
            { kTechOCPT, "COcpt19", nullptr, Ocpt<R>() },
            { kTechSSF, "CSsf23", nullptr, Electrodes(7) + VariantSsf<R>(SERIES_FIELD(m_fStepE)) },
            { kTechSTEP, "CStep23", nullptr, step },
        };
    }();
    return rows;
}

} // namespace records

int CParam23::EditParameters()
{
    // The scale given here is the one the snap functions below also name; the two should be
    // changed together.
    return records::EditPairs(*this, records::CParam23Rows(), false, records::Scale::SevenDecades);
}

void CParam23::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    // ShowWarning is static, so its address is enough and no record has to be captured.
    const Warn warn = &CParam23::ShowWarning;
    const Window w{ m_fInitE, m_fHighE, m_fLowE, m_fFinalE, m_fInitialScanPolarity };
    const int t = m_iTechnique;

    // The six step potentials are rounded as well, because several rows bind them as entries of
    // their own.
    float* const potentials[] = { &m_fInitE,    &m_fHighE,    &m_fLowE,     &m_fFinalE,   &m_fStepE[0],
                                  &m_fStepE[1], &m_fStepE[2], &m_fStepE[3], &m_fStepE[4], &m_fStepE[5] };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    // Counted for every technique, so the notice for an empty selection does not depend on the
    // scan mode. The divisions by n below are reached only when it is above 1.
    const int n = ChannelCount(m_iE1On, m_iElectrodeOn, m_iElectrodeScan, 2, warn);
    if (n > 1 && m_iScanMode == 0) {
        switch (t) {
        case kTechCV:
            // The channels share 5 V/s, on the 0.1 V/s grid below it.
            if (n * static_cast<double>(m_fScanRate) > 5) {
                warn(0);
                // The grid value is taken downwards so the total stays within the budget. Four
                // channels at 2 V/s need 8, so each gets 5 / 4 = 1.25, cut to 1.2, for a total of
                // 4.8; rounding up to 1.3 would give 5.2.
                m_fScanRate = Quantise(static_cast<float>(5.0 / n), 0.1f, 0);
            }
            break;
        case kTechCA:
        case kTechCC:
        case kTechIT:
            // At least 0.2 ms per channel, on the next 0.5 ms step above it.
            if (m_fSampleInterval / static_cast<double>(n) < 0.0002) {
                warn(1);
                const float s = static_cast<float>(n * static_cast<double>(0.0002f));
                const double g = 0.0005f;
                // Adding 1 after truncation moves to the next step. For eight channels s is
                // 0.0016, s / g is 3.2, and the result is 4 steps or 0.002, which leaves 0.25 ms
                // per channel.
                m_fSampleInterval = static_cast<float>((std::trunc(s / g) + 1) * g);
            }
            break;
        case kTechDPV:
        case kTechNPV:
            // Simultaneous pulses take the pulse rule before the grids as well as after them.
            PulseTiming(m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth, kPulseMarginSingle);
            break;
        default:
            break;
        }
    }

    switch (t) {
    case kTechCV:
    case kTechCA:
        LimitsAroundInitial(w);
        break;
    // No window rule runs here, since reordering m_fHighE and m_fLowE as limits would exchange
    // potentials that the dialogs enter separately.
    case kTechDPA:
    case kTechTPA:
        break;
    case kTechOCPT:
        SwapLimits(w);
        break;
    default:
        SweepWindow(w);
        break;
    }

    ElectrodeGrids(*this, 0.001f);

    // The timing rules come after ElectrodeGrids so that they have the last word on period and
    // widths.
    switch (t) {
    case kTechSCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    case kTechDPV:
    case kTechNPV:
        PulseTiming(m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth, kPulseMarginSingle);
        break;
    default:
        break;
    }
}

// The index counts from zero and is one below the number in the name: the unnumbered function is 0
// and SnapSensitivity8 is 7.
EC_SNAP_PAIR(CParam23, SnapSensitivity, 0, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity2, 1, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity3, 2, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity4, 3, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity5, 4, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity6, 5, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity7, 6, SevenDecades, HalfDecade)
EC_SNAP_PAIR(CParam23, SnapSensitivity8, 7, SevenDecades, HalfDecade)

void CParam23::ShowWarning(int code)
{
    records::ShowNotice(records::kNotices, code);
}
