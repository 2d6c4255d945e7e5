// Integrated pulsed amperometric detection: every cycle a hold at Start E, a scan forward to Peak
// E and back to Return E, a hold at Hold E, an oxidation and a reduction step. The instrument
// sums the current samples of its integration window (10 ms of the first hold, both scans, 10 ms
// of the second hold) and sends per cycle the highest and the lowest sample and the sum; the host
// keeps the window's mean current, one point a cycle, and its charge.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The instrument's sampling interval along the scans and in the windows.
constexpr float kSampleInterval = 1.5259e-05f;
// The samples of a 10 ms window.
const int kWindowSamples = static_cast<int>(0.01f / kSampleInterval + 0.001f);
// The window's sum is 32 bits of 16-bit samples: more than this many full-scale samples overflow.
constexpr long long kMostWindowSamples = 0xFFFFFFFFLL / 0xFFFF;

// Slots of the segment table that command 85 sends.
constexpr int kSlotSegCounters = 306;
constexpr int kSlotSegModes = 318;
constexpr int kSlotSegMultipliers = 330;
constexpr int kSlotSegCodeHigh = 342;
constexpr int kSlotSegCodeLow = 354;
constexpr int kSlotSegSamples = 366;
constexpr int kSlotSegDac = 378;

// The time axis first shows at most this many cycles.
constexpr double kFirstAxisCycles = 500;

// The samples of a scan of `seconds`.
int ScanSamples(float seconds)
{
    return static_cast<int>(seconds / kSampleInterval + 0.001f);
}

} // namespace

std::string CRunEngine::CheckIntegrationWindow() const
{
    // The window's sum must hold every sample at full scale.
    if (m_iTechnique != tech::IPAD)
        return {};
    const long long window = 2LL * kWindowSamples + ScanSamples(m_fStepTime[1]) + ScanSamples(m_fStepTime[2]);
    if (window <= kMostWindowSamples)
        return {};
    const long long scans = kMostWindowSamples - 2LL * kWindowSamples;
    const auto seconds = [](long long samples) { return std::floor(samples * kSampleInterval * 1000.0) / 1000.0; };
    return plat::Format("The integration window of %lld samples would overflow the instrument's sum. The longest "
                        "Scan Time allowed is %.3f s for each scan, %.3f s for both together.",
                        window,
                        seconds(scans / 2),
                        seconds(scans));
}

int CRunEngine::RunIpad(plat::DrawContext& dc)
{
    const float* e = m_fStepE;
    const float* t = m_fStepTime;
    float period = 0;
    for (int k = 0; k < 6; ++k)
        period += t[k];
    m_fSampleInterval = period;
    m_fInitE = e[0];

    // The potential window: the fine DAC's wide step beyond 6.552 V, no run beyond twice that.
    float high = -10;
    float low = 10;
    for (int k = 0; k < 6; ++k) {
        high = std::max(high, e[k]);
        low = std::min(low, e[k]);
    }
    if (high - low > m_fWideRangeLimit)
        m_fDacStep = 0.0002f;
    if (high - low > 2 * m_fWideRangeLimit) {
        RefuseRun(engine::kRunErrStepPotentialsTooWide);
        return 0;
    }
    const int nf = ScanSamples(t[1]);
    const int nr = ScanSamples(t[2]);
    const long long window = 2LL * kWindowSamples + nf + nr;

    // The fine DAC's reach around the window; the offset follows the low side when both lie beyond.
    const float reach = m_fDacStep * 32767.0f;
    float offset = 0;
    if (high > reach)
        offset = high - reach;
    if (low < -reach)
        offset = low + reach;
    m_fFineE = e[0] - offset;
    m_fOffsetE = offset;
    SetPotentials(m_fFineE, m_fOffsetE);

    m_params[kSlotPoints] = 0;
    for (int k = 0; k < 6; ++k)
        m_params[kSlotSegDac + k] = PotentialToDac(e[k] - offset);
    const int cycles = static_cast<int>(m_fSegments2);
    m_params[kSlotPoints] = cycles;

    const auto timer = [this](int segment, float seconds) {
        SetSamplingTimer(seconds);
        m_params[kSlotSegCounters + segment] = m_params[kSlotTimerCounter];
        m_params[kSlotSegModes + segment] = m_params[kSlotTimerMode];
        m_params[kSlotSegMultipliers + segment] = m_params[kSlotTimerMultiplier];
    };
    const auto ramp = [this](int segment, float step) {
        SetSegmentCode32(step);
        m_params[kSlotSegCodeHigh + segment] = m_params[kSlotSegmentCodeHigh];
        m_params[kSlotSegCodeLow + segment] = m_params[kSlotSegmentCodeLow];
    };
    timer(0, t[0] - 0.01f);
    m_params[kSlotSegSamples] = kWindowSamples;
    timer(1, kSampleInterval);
    m_params[kSlotSegSamples + 1] = nf;
    ramp(1, (e[1] - e[0]) / (t[1] / kSampleInterval));
    m_params[kSlotSegSamples + 2] = nr;
    ramp(2, (e[2] - e[1]) / (t[2] / kSampleInterval));
    m_params[kSlotSegSamples + 3] = kWindowSamples;
    timer(3, t[3] - 0.01f);
    timer(4, t[4]);
    timer(5, t[5]);
    const float samples = static_cast<float>(window);
    m_params[kSlotAverageSamples] = static_cast<std::int32_t>(window);

    double axisEnd = period * std::min<double>(cycles, kFirstAxisCycles);
    DrawTimeBaseAxes(dc, axisEnd, 1);
    // The cell on into the preconditioning and the quiet time; no rotation step before the start.
    if (!ConditionCell(dc, false, CellConditioning::Amperometric) || !RestCell(dc, false, false))
        return 0;
    // The three replies of a cycle come together once a period.
    ExpectReplyWithin(period);
    // The start block carries the cycles in its segments word, and the data keep them there: the
    // listing's Cycle line and a data file's reading take them from it.
    m_fSegments = static_cast<float>(cycles);
    StartAcquisition(dc, frame::StartIpad);

    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    const float fullScale = m_fAdcFullScale1;
    float last[2] = {};
    for (int p = 0; p < cycles && p < BufferCapacity(); ++p) {
        const float x = static_cast<float>((p + 1) * static_cast<double>(period));
        m_pX[p] = x;
        // The cycle's highest and lowest sample come first, then the sum; each read ends on Stop,
        // when the link hangs up and when the instrument stays silent past the period.
        const RunRead w1 = ReadWordAbortable(dc);
        if (!w1.Ok())
            return 1;
        const RunRead w2 = ReadWordAbortable(dc);
        if (!w2.Ok())
            return 1;
        const double highest = (w1.value - 32768.0) * fullScale / 32768.0;
        const double lowest = (w2.value - 32768.0) * fullScale / 32768.0;
        if (highest > m_fOverflowLevel1 || lowest < -m_fOverflowLevel1)
            ShowNotice(dc,
                       RunStatusField::Line2,
                       plat::Format("Point %d Overflow!  Max=%.0fV  Min=%.0fV", p + 1, highest, lowest),
                       "Overflow!");
        const RunRead sum = ReadDwordAbortable(dc);
        if (!sum.Ok())
            return 1;
        CheckOverflow(dc, ReadingToVolts(sum.value, samples, 1) / m_fAdcGain1, 1, "Overflow!");
        const float y = ReadingToCurrent(sum.value, samples, 1);
        m_pY[p] = y;
        m_fCharge += y * period;
        AppendRetrieveRecord(&m_pX[p]);
        AppendRetrieveRecord(&m_pY[p]);

        const std::string status = plat::Format(
            "t = %+.3fs  i = %+.3eA  Q = %+.3eC ", static_cast<double>(x), static_cast<double>(y), static_cast<double>(m_fCharge));
        if (rows == 1) {
            AutoScaleY(dc, y);
            ShowStatus(dc, RunStatusField::Line1, status);
            PlotWrapped(dc, x, y);
        } else {
            MapWholeWindow(dc);
            ShowStatus(dc, RunStatusField::Line1, status);
            for (int r = 1; r <= rows; ++r) {
                SelectRow(dc, 0, r);
                ContinueCurve(dc, p > 0 ? last : nullptr, x, y);
            }
            MapWholeWindow(dc);
        }
        last[0] = x;
        last[1] = y;
        if (CheckAbortLevel(y) == 1)
            return 1;
        m_iPointCount = p + 1;
        if (x > axisEnd) {
            axisEnd *= 2;
            ShowTimeAxis(dc, axisEnd);
        }
        if (g_iReplotRequest) {
            Replot(dc);
            MapWholeWindow(dc);
        }
    }
    SendEscapePair(m_iEscWaitMs);
    return 1;
}
