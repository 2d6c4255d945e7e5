// Bulk electrolysis with coulometry: the cell held at the Electrolysis E, the current integrated
// into the charge, until the Run Time or until the current has fallen below the End Current Ratio
// of its start. An optional pre-electrolysis at its own potential comes first, and the mean
// current at its end is kept as the background current. Each pass is one electrolysis loop
// (start command 27); the display shows the current relative to its start or the charge, and the
// plot-toggle switches between them while the run goes on.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The read modes of the passes: 24-, 32- and 40-bit sums.
constexpr int kSum24Mode = 3;
constexpr int kSum32Mode = 4;
constexpr int kSum40Mode = 5;
constexpr double kMostSum32 = 65536;
constexpr double kMostSamples = 16777216;

// Intervals below this are made of 10 ms readings of ten 1 ms samples each.
constexpr float kShortInterval = 0.099999f;
constexpr float kShortReading = 0.01f;
constexpr int kShortSamples = 10;

// The pre-electrolysis reads every 0.1 s.
constexpr float kPreInterval = 0.1f;

// Auto Sens starts on the 1 mA/V range.
constexpr int kAutoSensStartRange = 3;

// The electrode potentials the offset DAC reaches.
constexpr float kMostE = 10.0f;

// The accessory code of the current booster, whose ranges carry ten times the current.
constexpr int kBoosterAccessory = 3;

} // namespace

float CRunEngine::ElectrolysisBackground(int n) const
{
    // The mean current of the last second, of the whole pass when it was shorter, or of its last
    // hundredth when it ran 100 s or more.
    // The currents stand after the pass's charges, where its end put them: the second half of the
    // buffers, which they came from, may hold later currents there already.
    if (n <= 0)
        return 0;
    const double dt = n > 1 ? static_cast<double>(m_pX[1]) - m_pX[0] : m_pX[0];
    int last = n;
    if (n * dt > 1.0)
        last = n * dt < 100.0 ? static_cast<int>(std::trunc(1.0 / dt + 0.5)) : static_cast<int>(std::trunc(n / 100.0));
    last = std::clamp(last, 1, n);
    double sum = 0;
    for (int k = n - last; k < n; ++k)
        sum += m_pY[n + k];
    return static_cast<float>(sum / last);
}

int CRunEngine::RunElectrolysisPass(plat::DrawContext& dc, bool pre)
{
    const int half = BufferCapacity() / 2;
    const bool autoSens = m_iAutoSens != 0;
    const int mode = m_params[kSlotReadMode];
    const float samples = m_fSamplesPerPoint;
    SendCommand(frame::StartBulkElectrolysis);

    // Readings per stored point s, readings of the initial current m, reading period p.
    float si = m_fSampleInterval;
    int perPoint = 1;
    int initial = 1;
    float p = si;
    if (si < kShortInterval) {
        perPoint = std::max(1, static_cast<int>(std::trunc(si / kShortReading + 0.1f)));
        si = static_cast<float>(perPoint * static_cast<double>(kShortReading));
        p = kShortReading;
        initial = perPoint;
    }
    m_fSampleInterval = si;
    // A range byte and a sum come every reading period.
    ExpectReplyWithin(p);

    float xMax = std::min(1000 * si, m_fRunTime);
    if (pre)
        xMax = std::min(xMax, m_fHoldTime);
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = xMax;
    m_graph.m_fYMin = 0;
    m_graph.m_fYMax = 1.1f;
    m_graph.m_iDspData = m_iBeOption ? 0 : 20;
    DrawPaneAxes(dc);
    if (pre)
        ShowStatus(dc, RunStatusField::Line2, "Preelectrolysis");

    double t = 0;
    double q = 0;
    double pointSum = 0;
    double statusSum = 0;
    double initialSum = 0;
    double i0 = 0;
    long long readings = 0;
    int inPoint = 0;
    int inStatus = 0;
    int k = 0;
    m_iPointCount = 0;
    const float scaleDivisor = m_iAccessoryCode == kBoosterAccessory ? 10.0f : 1.0f;

    // The stored points again after the time axis doubled or the display mode changed.
    const auto redraw = [&] {
        m_graph.m_iDspData = m_iBeOption ? 0 : 20;
        m_graph.DrawBackground(dc);
        DrawPaneAxes(dc);
        m_graph.m_bPenUp = 1;
        for (int j = 0; j < k; ++j)
            PlotWrapped(dc,
                        m_pX[j],
                        m_iBeOption ? std::fabs(m_pY[j]) : static_cast<float>(m_pY[half + j] / (i0 != 0 ? i0 : 1)));
    };

    for (;;) {
        t += p;
        if (autoSens) {
            const RunRead range = ReadByteAbortable(dc);
            if (!range.Ok())
                break;
            m_params[kSlotRange1] = static_cast<int>(range.value);
        }
        const RunRead r = ReadReading(dc, mode == kSum24Mode ? 3 : mode == kSum32Mode ? 4 : 5);
        if (!r.Ok() || m_params[kSlotAborted] != 0)
            break;
        ++readings;
        m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / scaleDivisor;
        const float i = ReadingToCurrent(r.value, samples, 1);
        q += i * static_cast<double>(p);
        pointSum += i;
        statusSum += i;
        if (readings <= initial)
            initialSum += i;
        m_fCharge = static_cast<float>(q);
        if (!pre) {
            const float tf = static_cast<float>(t);
            const float qf = static_cast<float>(q);
            AppendRetrieveRecord(&tf);
            AppendRetrieveRecord(&qf);
            AppendRetrieveRecord(&i);
        }

        if (++inPoint >= perPoint) {
            m_pX[k] = static_cast<float>(t);
            m_pY[k] = static_cast<float>(q);
            m_pY[half + k] = static_cast<float>(pointSum / perPoint);
            pointSum = 0;
            inPoint = 0;
            ++k;
            if (k >= half) {
                // The lower half full: every second point kept, the odd ones, for charge and
                // current alike.
                for (int j = 0; j < k / 2; ++j) {
                    m_pX[j] = m_pX[2 * j + 1];
                    m_pY[j] = m_pY[2 * j + 1];
                    m_pY[half + j] = m_pY[half + 2 * j + 1];
                }
                k /= 2;
                perPoint *= 2;
                si *= 2;
                m_fSampleInterval = si;
            }
            m_iPointCount = k;
        }

        bool ends = false;
        if (++inStatus >= initial) {
            const double iAvg = statusSum / initial;
            statusSum = 0;
            inStatus = 0;
            i0 = initialSum / initial;
            const double ratio = i0 != 0 ? std::fabs(iAvg / i0 * 100) : 0;
            const double s = m_fCurrentScale;
            if (pre)
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format(autoSens ? "t=%.1fs  i= %+.4eA  Q=%+.4eC  AutoSens=%.0e      "
                                                 : "t=%.1fs  i= %+.4eA  Q=%+.4eC  ManualSens=%.0e      ",
                                        t,
                                        iAvg,
                                        q,
                                        s));
            else
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format(autoSens ? "t=%.1fs  i= %+.4eA  i%s=%.2f  Q=%+.4eC  AutoSens=%.0e     "
                                                 : "t=%.1fs  i= %+.4eA  i%s=%.2f  Q=%+.4eC  ManualSens=%.0e     ",
                                        t,
                                        iAvg,
                                        "%",
                                        ratio,
                                        q,
                                        s));
            if (!pre && t > m_graph.m_fXMax) {
                m_graph.m_fXMax *= 2;
                redraw();
            }
            if (m_iBeOption) {
                AutoScaleY(dc, static_cast<float>(q));
                PlotWrapped(dc, static_cast<float>(t), static_cast<float>(std::fabs(q)));
            } else {
                PlotWrapped(dc, static_cast<float>(t), static_cast<float>(ratio / 100));
            }
            // The run time is over, or the current has fallen below its share of the start. Without
            // an initial current there is no share to fall below: the run goes on to its Run Time.
            const bool fallen = m_fEndCurrentRatio > 0 && i0 != 0 && m_fEndCurrentRatio > ratio;
            if (!pre && (t + 0.001 > m_fRunTime || fallen)) {
                SendEscapePair(m_iEscWaitMs);
                ends = true;
            }
        }
        if (ends || CheckStopPause(dc) == 1)
            break;
        if (pre && t > m_fHoldTime) {
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        // A repaint, or the plot toggle between the current and the charge (which the readers take).
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(i) == 1)
            break;
    }

    PumpAndSleep(100);
    CellOff();
    // The charges on the final interval's grid, the currents behind them.
    const int n = std::min(k, half);
    for (int j = 0; j < n; ++j) {
        m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(m_fSampleInterval));
        m_pX[n + j] = m_pX[j];
        m_pY[n + j] = m_pY[half + j];
    }
    m_iPointCount = n;
    return n;
}

int CRunEngine::RunBe(plat::DrawContext& dc)
{
    const bool autoSens = m_iAutoSens != 0;
    const float scaleDivisor = m_iAccessoryCode == kBoosterAccessory ? 10.0f : 1.0f;
    const float entered = m_fSampleInterval;
    if (autoSens) {
        SetCurrentRange(kAutoSensStartRange);
        SetTemporaryFilters(0, 0, 0);
        m_params[kSlotCurrentRange2] = 1;
    } else {
        SetCurrentRange(m_params[kSlotRange1]);
        m_params[kSlotCurrentRange2] = 0;
    }
    m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / scaleDivisor;
    SetFilters(0, 0, 0);
    m_params[kSlotCurrentRange1] = m_bInternalDummyCell ? 1 : 0;
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    for (int knock = 0; knock < m_bDropKnock; ++knock) {
        KnockDrop();
        SleepMs(1);
    }

    const bool pre = m_fHoldTime > 0.0001f;
    if (pre) {
        m_fOffsetE = std::clamp(m_fPreElectrolysisE, -kMostE, kMostE);
        SetPotentials(0, m_fOffsetE);
        m_params[kSlotReadMode] = kSum32Mode;
        m_params[kSlotModeWord] = 0;
        m_fSampleInterval = kPreInterval;
        SetSamplingTimer(kPreInterval);
        const long long n = static_cast<long long>(std::trunc((kPreInterval - 0.005) / m_fConversionTime));
        m_params[kSlotAverageExponent] = static_cast<std::int32_t>(n >> 16);
        m_params[kSlotAverageSamples] = static_cast<std::int32_t>(n & 0xFFFF);
        m_fSamplesPerPoint = static_cast<float>(n);
        const int g = std::max(10, static_cast<int>(std::trunc(std::log10(kPreInterval / 1e-11) + 0.01)));
        const int c = std::min(g - 4, 8);
        SetFilters(c, 0, c);
        const int n0 = RunElectrolysisPass(dc, true);
        m_fBeWork = ElectrolysisBackground(n0);
        m_graph.SetAxisTitles();
        m_graph.CreateGdiObjects(dc);
        m_graph.DrawBackground(dc);
    }

    m_fOffsetE = std::clamp(m_fInitE, -kMostE, kMostE);
    SetPotentials(0, m_fOffsetE);
    if (autoSens) {
        SetCurrentRange(kAutoSensStartRange);
        SetTemporaryFilters(0, 0, 0);
    }
    // A run whose link failed during the pre-electrolysis goes no further.
    if (m_bLinkFailed)
        return 0;
    // A Stop during the pre-electrolysis ends only the pre-electrolysis; one pressed before the
    // electrolysis without it still ends the run.
    if (pre) {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
    }
    m_iPointCount = 0;
    m_params[kSlotModeWord] = 1;
    float si = entered;
    m_fSampleInterval = si;
    if (si < kShortInterval) {
        m_params[kSlotReadMode] = kSum24Mode;
        m_params[kSlotAverageSamples] = kShortSamples;
        m_fSamplesPerPoint = kShortSamples;
        SetSamplingTimer(0.001f);
    } else {
        SetSamplingTimer(si);
        const double c = m_fConversionTime;
        double n = std::trunc((si - 0.005) / c);
        bool sum40 = n > kMostSum32;
        if (!autoSens) {
            // The 40-bit sum is chosen by the 32-bit reading time; its own count is then a
            // little smaller.
            n = std::trunc((si - 4.0 * m_fTransferTime) / c);
            sum40 = n > kMostSum32;
            if (sum40)
                n = std::trunc((si - 5.0 * m_fTransferTime) / c);
            const int a = std::max(0,
                                   static_cast<int>(std::trunc(std::log10(si / 3e-7) + 0.0001)) - m_params[kSlotRange1] + 3);
            SetFilters(5, std::min(a, 6), static_cast<int>(std::trunc(std::log10(si / 1e-7) + 0.0001)) - 2);
        }
        n = std::clamp(n, 1.0, kMostSamples);
        m_params[kSlotReadMode] = sum40 ? kSum40Mode : kSum32Mode;
        const long long whole = static_cast<long long>(n);
        m_params[kSlotAverageExponent] = static_cast<std::int32_t>(whole >> 16);
        m_params[kSlotAverageSamples] = static_cast<std::int32_t>(whole & 0xFFFF);
        m_fSamplesPerPoint = static_cast<float>(whole);
    }
    RunElectrolysisPass(dc, false);
    return 1;
}
