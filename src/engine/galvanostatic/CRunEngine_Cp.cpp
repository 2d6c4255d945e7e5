// Chronopotentiometry: a cathodic and an anodic current applied in alternating segments and the
// potential recorded against time. The instrument switches the currents itself (at the potential
// limits or after the segment times), may hold the potential at a limit for a while and measure
// the current meanwhile, and ends the run: every reading comes after a status byte (0 cathodic,
// 1 anodic, 2 and 3 holds at High and Low E, 99 the end). RunCpSecondChannel records a second
// channel beside the potential: an external voltage or the current signal.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/cpplan.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Status bytes ahead of every reading.
constexpr int kStatusCathodic = 0;
constexpr int kStatusAnodic = 1;
constexpr int kStatusHoldHigh = 2;
constexpr int kStatusHoldLow = 3;
constexpr int kStatusEnd = 99;

// Plot types of the current and second-channel panes.
constexpr int kHoldCurrentPlot = 22;
constexpr int kSecondChannelPlot = 21;

// The second channel's voltage pane starts at 10 uV.
constexpr float kAuxFullScale = 1e-5f;

// Every second point kept, the values of the pair averaged: x[k] = x[2k + 1].
int HalvePairs(float* x, float* y, int count)
{
    const int half = count / 2;
    for (int k = 0; k < half; ++k) {
        x[k] = x[2 * k + 1];
        y[k] = (y[2 * k] + y[2 * k + 1]) / 2;
    }
    return half;
}

} // namespace

float CRunEngine::SelectCurrentRange(float current)
{
    const engine::CurrentRange r = engine::SelectCurrentRange(current, m_iAccessoryCode);
    if (r.selected)
        m_params[kSlotRange1] = r.code;
    return r.value;
}

bool CRunEngine::SetUpCurrentWords()
{
    // The control words of the cathodic current and of the negated anodic current, in one range.
    const float cathodic = m_fCathodicCurrent;
    const float anodic = -m_fAnodicCurrent;
    engine::CurrentRange r1 = engine::SelectCurrentRange(cathodic, m_iAccessoryCode);
    (void)SelectCurrentRange(cathodic);
    engine::CurrentRange r2 = engine::SelectCurrentRange(anodic, m_iAccessoryCode);
    (void)SelectCurrentRange(anodic);
    if (!r1.selected)
        r1.code = m_params[kSlotRange1];
    if (!r2.selected)
        r2.code = m_params[kSlotRange1];
    engine::ShareOneRange(cathodic, r1, anodic, r2, m_iAccessoryCode);

    // A current that no range takes, or whose control word lies outside the DAC, would be applied
    // as some other current: the run is refused before the instrument is told anything.
    const int w1 = PotentialToDac(r1.value);
    const int w2 = PotentialToDac(r2.value);
    const auto outside = [](int w) { return w < 0 || w > 0xFFFF; };
    if (!r1.selected || !r2.selected || outside(w1) || outside(w2)) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(m_iAccessoryCode == engine::kBoosterAccessory
                              ? "Current can not exceed 6.5A with Amp Booster."
                              : "Current can not exceed 0.25A without Amp Booster.",
                          "Warning",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        RefuseRun();
        return false;
    }
    m_params[kSlotSegmentCodeHigh] = w1;
    m_params[kSlotSegmentCodeLow] = w2;
    m_params[kSlotCurrentRange1] = r1.code;
    m_params[kSlotCurrentRange2] = r2.code;
    return true;
}

void CRunEngine::SetLimitWords(float gain, float samples)
{
    const auto put = [&](int slot, float e) {
        const std::uint32_t w =
            engine::LimitWord(e, gain, m_fAdcGain1, m_fAdcOffset1, m_fAdcFullScale1, samples);
        m_params[slot] = static_cast<std::int32_t>(w & 0xFFFF);
        m_params[slot + 1] = static_cast<std::int32_t>(w >> 16);
    };
    put(kSlotLowLimitWord, m_fLowE);
    put(kSlotHighLimitWord, m_fHighE);
}

namespace {

engine::CpInput CpInputOf(const CRunEngine& e, bool secondChannel)
{
    engine::CpInput in;
    in.storageInterval = e.m_fSampleInterval;
    in.cathodicTime = e.m_fStepTime[0];
    in.anodicTime = e.m_fStepTime[1];
    in.highHoldTime = e.m_fStepTime[2];
    in.lowHoldTime = e.m_fStepTime[3];
    in.segments = e.m_fSegments;
    in.initialPolarity = static_cast<int>(e.m_fInitPN);
    in.priority = e.m_iCpPriority;
    in.secondChannel = secondChannel;
    in.currentControl = e.m_bDualChannel != 0;
    in.conversionTime = e.m_fConversionTime;
    in.transferTime = e.m_fTransferTime;
    in.streamInterval = e.m_fTransferTime2;
    in.instrumentMemory = CRunEngine::kBufferedPointLimit;
    return in;
}

} // namespace

void CRunEngine::StoreCpPlan(const engine::CpPlan& p)
{
    m_fSampleInterval = p.interval;
    m_params[kSlotHighHoldCount] = p.highHoldCount;
    m_params[kSlotLowHoldCount] = p.lowHoldCount;
    m_params[kSlotCathodicCount] = p.cathodicCount;
    m_params[kSlotAnodicCount] = p.anodicCount;
    m_params[kSlotReadMode] = p.mode;
    m_params[kSlotAverageSamples] = p.samplesLow;
    m_params[kSlotAverageExponent] = p.samplesHigh;
    m_params[kSlotSwitchPriority] = m_iCpPriority;
    m_fSamplesPerPoint = p.samples;
    m_fExpectedDuration = p.expectedTime;
}

bool CRunEngine::StartCp(plat::DrawContext& dc, const engine::CpPlan& plan, bool secondChannel)
{
    // The currents are checked before anything reaches the instrument.
    if (!SetUpCurrentWords())
        return false;
    // Drop knocks and preconditioning; the cell stays off until the start command.
    if (!ConditionCell(dc, false))
        return false;
    SendCommand(frame::BeginPotentialReading);
    SetPotentials(0, 0);
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    float gain = 1;
    if (secondChannel) {
        const engine::PotentialGain g = engine::GainVariantB(m_fHighE, m_fLowE, 0.98f, 0.098f);
        gain = g.gain;
        SetSelector123(g.stage[0], g.stage[1], g.stage[2]);
    } else {
        if (plan.holds) {
            m_params[kSlotFineDac] = static_cast<int>(m_fHighE * 32767.0f / 10.0f / m_fDacScale + 32768.0f + 0.1f);
            m_params[kSlotOffsetDacHigh] =
                static_cast<int>(m_fLowE * 32767.0f / 10.0f / m_fDacScale + 32768.0f + 0.1f);
        }
        const bool aux = m_params[kSlotAuxSignal] != 0;
        const engine::PotentialGain g = engine::GainVariantA(m_fHighE, m_fLowE, !aux && !plan.holds);
        gain = g.gain;
        m_params[kSlotTempFilter1] = g.stage[0];
        m_params[kSlotTempFilter2] = g.stage[1];
        m_params[kSlotTempFilter3] = g.stage[2];
        SetTemporaryFilters(g.stage[0], g.stage[1], g.stage[2]);
        SetInputRanges(g.inputRange, 1);
        SleepMs(5);
    }
    m_fCpGain = gain;
    SetLimitWords(gain, plan.samples);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    // No quiet time: only the external trigger when it comes before the run.
    (void)QuietTime(dc);
    SendCommand(frame::SetGalvanostaticRange);
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    SetSamplingTimer(plan.interval);
    StartAcquisition(dc, frame::StartChronopotentiometry);
    return true;
}

bool CRunEngine::ReadCpStatus(plat::DrawContext& dc, bool extraByte, int& status)
{
    const RunRead s = ReadByteAbortable(dc);
    if (!s.Ok())
        return false;
    status = static_cast<int>(s.value);
    if (status == kStatusEnd)
        return false;
    // The single-word modes send one byte more, which carries nothing for the host.
    return !extraByte || ReadByteAbortable(dc).Ok();
}

int CRunEngine::RunCp(plat::DrawContext& dc)
{
    const engine::CpPlan plan = engine::PlanCp(CpInputOf(*this, false));
    StoreCpPlan(plan);
    m_iPlotMode = plan.holds ? 1 : 0;
    const int capacity = BufferCapacity();
    const int half = capacity / 2;
    const float si0 = plan.interval;

    // The plot: the potential against time, with holds beside it the current of the holds.
    const float span = si0 * 1000;
    float t0 = span;
    if (m_iCpPriority == 1 && !(plan.expectedTime > span))
        t0 = plan.expectedTime;
    const float eMin = m_fLowE;
    const float eMax = m_fHighE;
    if (!plan.holds) {
        m_graph.m_fXMin = 0;
        m_graph.m_fXMax = t0;
        m_graph.m_fYMin = eMin;
        m_graph.m_fYMax = eMax;
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
    } else {
        const float left = m_iCpPriority == 1 ? static_cast<float>(std::min<double>(plan.pulseTime, span)) : t0;
        const float iMax = std::max(std::fabs(m_fCathodicCurrent), std::fabs(m_fAnodicCurrent));
        const float right = static_cast<float>(std::min<double>(plan.holdTime, span));
        m_fLeftRange[0] = 0;
        m_fLeftRange[1] = left > 0 ? left : span;
        m_fLeftRange[2] = eMin;
        m_fLeftRange[3] = eMax;
        m_fRightRange[0] = 0;
        m_fRightRange[1] = right > 0 ? right : span;
        m_fRightRange[2] = iMax > 0 ? -iMax : -1e-6f;
        m_fRightRange[3] = iMax > 0 ? iMax : 1e-6f;
        SelectLeftPane(dc);
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        m_graph.m_iDspData = kHoldCurrentPlot;
        DrawPaneAxes(dc);
        MapWholeWindow(dc);
    }

    if (!StartCp(dc, plan, false))
        return 0;
    // A status byte and a reading come every interval, in the holds as in the segments.
    ExpectReplyWithin(si0);

    const float samples = plan.samples;
    long long readings = 0;
    long long holdReadings = 0;
    int k = 0;
    int kHold = 0;
    int per = 1;
    int perHold = 1;
    int count = 0;
    int countHold = 0;
    double sum = 0;
    double sumHold = 0;
    // The hold points' interval, doubled with their buffer; the data file rebuilds their times
    // from it.
    m_fCpInterval = si0;
    long segment = 0;
    int polarity = static_cast<int>(m_fInitPN) != 0 ? 1 : 0;
    m_iPointCount = 0;
    m_iPointCount2 = 0;
    int status = 0;
    while (m_params[kSlotAborted] == 0 && ReadCpStatus(dc, plan.extraByte, status)) {
        const RunRead r = ReadReading(dc, plan.valueBytes);
        // A sum is followed by a refresh of the run status; a single word is not.
        if (plan.valueBytes > 2)
            UpdateRunStatus(dc);
        if (!r.Ok() || m_params[kSlotAborted] != 0)
            break;
        if ((status == kStatusCathodic && polarity == 1) || (status == kStatusAnodic && polarity == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        const float v = ReadingToVolts(r.value, samples, 1) / m_fAdcGain1;

        if (status == kStatusHoldHigh || status == kStatusHoldLow) {
            // The current of a hold, on the range of the segment that reached the limit.
            const float scale =
                SensitivityFromCode(m_params[status == kStatusHoldHigh ? kSlotCurrentRange2 : kSlotCurrentRange1]);
            float i = -v * scale;
            if (!m_bCathodicPositive)
                i = -i;
            ++holdReadings;
            const float t = static_cast<float>(holdReadings * static_cast<double>(si0));
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Seg = %ld  t = %+.2fs  i = %+.3eA             ", segment + 1, t, i));
            sumHold += i;
            SelectRightPane(dc);
            if (t > m_fRightRange[1]) {
                m_fRightRange[1] *= 2;
                Replot(dc);
                SelectRightPane(dc);
            }
            if (++countHold >= perHold) {
                m_pX[half + kHold] = t;
                m_pY[half + kHold] = static_cast<float>(sumHold / perHold);
                AutoScaleY2(dc, m_pY[half + kHold]);
                PlotWrapped(dc, t, m_pY[half + kHold]);
                sumHold = 0;
                countHold = 0;
                ++kHold;
                if (kHold >= half) {
                    kHold = HalvePairs(m_pX + half, m_pY + half, half);
                    perHold *= 2;
                    m_fCpInterval *= 2;
                }
                m_iPointCount2 = kHold;
            }
            MapWholeWindow(dc);
        } else {
            ++readings;
            const float t = static_cast<float>(readings * static_cast<double>(si0));
            const float e = -v / m_fCpGain;
            AppendRetrieveRecord(&t);
            AppendRetrieveRecord(&e);
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Seg = %ld  t = %+.2fs  E = %+.4f              ", segment + 1, t, e));
            sum += e;
            if (!plan.holds) {
                if (e > m_graph.m_fYMax || e < m_graph.m_fYMin)
                    ExtendYByTenths(dc, e);
                if (t > m_graph.m_fXMax) {
                    m_graph.m_fXMax *= 2;
                    Replot(dc);
                }
                PlotWrapped(dc, t, e);
                if (++count >= per) {
                    m_pX[k] = t;
                    m_pY[k] = static_cast<float>(sum / per);
                    sum = 0;
                    count = 0;
                    ++k;
                    if (k >= capacity) {
                        k = HalvePairs(m_pX, m_pY, capacity);
                        per *= 2;
                        m_fSampleInterval *= 2;
                    }
                    m_iPointCount = k;
                }
            } else {
                SelectLeftPane(dc);
                if (t > m_fLeftRange[1]) {
                    m_fLeftRange[1] *= 2;
                    Replot(dc);
                    SelectLeftPane(dc);
                }
                if (++count >= per) {
                    m_pX[k] = t;
                    m_pY[k] = static_cast<float>(sum / per);
                    AutoScaleY(dc, m_pY[k]);
                    PlotWrapped(dc, t, m_pY[k]);
                    sum = 0;
                    count = 0;
                    ++k;
                    if (k >= half) {
                        k = HalvePairs(m_pX, m_pY, half);
                        per *= 2;
                        m_fSampleInterval *= 2;
                    }
                    m_iPointCount = k;
                }
                MapWholeWindow(dc);
            }
        }
        if (g_iReplotRequest) {
            Replot(dc);
            MapWholeWindow(dc);
        }
    }

    // The instrument ended the run itself (or a reader sent the stop pair): no ESC here.
    CellOff();
    SendCommand(frame::EndGalvanostatic);

    // The stored points on the final interval's grid, the hold points behind them.
    const int n = k;
    for (int j = 0; j < n; ++j)
        m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(m_fSampleInterval));
    for (int j = 0; j < kHold; ++j) {
        m_pX[n + j] = static_cast<float>((j + 1) * static_cast<double>(m_fCpInterval));
        m_pY[n + j] = m_pY[half + j];
    }
    m_iPointCount = n;
    m_iPointCount2 = kHold;
    return 1;
}

int CRunEngine::RunCpSecondChannel(plat::DrawContext& dc)
{
    const engine::CpPlan plan = engine::PlanCp(CpInputOf(*this, true));
    StoreCpPlan(plan);
    m_iPlotMode = 0;
    const bool currentSignal = m_bDualChannel != 0;
    const int half = BufferCapacity() / 2;
    const float si0 = plan.interval;

    // Two panes: the potential on the left, the second channel on the right.
    const float span = si0 * 1000;
    float t0 = span;
    if (m_iCpPriority == 1 && !(plan.expectedTime > span))
        t0 = plan.expectedTime;
    m_fLeftRange[0] = 0;
    m_fLeftRange[1] = t0;
    m_fLeftRange[2] = m_fLowE;
    m_fLeftRange[3] = m_fHighE;
    m_fRightRange[0] = 0;
    m_fRightRange[1] = t0;
    if (currentSignal) {
        const float lo = 1.1f * (m_bCathodicPositive ? -m_fAnodicCurrent : -m_fCathodicCurrent);
        const float hi = 1.1f * (m_bCathodicPositive ? m_fCathodicCurrent : m_fAnodicCurrent);
        m_fRightRange[2] = std::min(lo, hi);
        m_fRightRange[3] = std::max(lo, hi);
        if (!(m_fRightRange[3] > m_fRightRange[2])) {
            m_fRightRange[2] = -kAuxFullScale;
            m_fRightRange[3] = kAuxFullScale;
        }
    } else {
        m_fYFullScale2 = kAuxFullScale;
        m_fRightRange[2] = -kAuxFullScale;
        m_fRightRange[3] = kAuxFullScale;
    }
    SelectLeftPane(dc);
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    SelectRightPane(dc);
    m_graph.m_iDspData = kSecondChannelPlot;
    DrawPaneAxes(dc);
    MapWholeWindow(dc);

    if (!StartCp(dc, plan, true))
        return 0;
    ExpectReplyWithin(si0);

    const float samples = plan.samples;
    long long readings = 0;
    int k = 0;
    int per = 1;
    int count = 0;
    double sum = 0;
    long segment = 0;
    int polarity = static_cast<int>(m_fInitPN) != 0 ? 1 : 0;
    m_iPointCount = 0;
    int status = 0;
    while (m_params[kSlotAborted] == 0 && ReadCpStatus(dc, plan.extraByte, status)) {
        const RunRead r1 = ReadReading(dc, plan.valueBytes);
        const RunRead r2 = r1.Ok() ? ReadReading(dc, plan.valueBytes) : r1;
        if (plan.valueBytes > 2)
            UpdateRunStatus(dc);
        if (!r1.Ok() || !r2.Ok() || m_params[kSlotAborted] != 0)
            break;
        if ((status == kStatusCathodic && polarity == 1) || (status == kStatusAnodic && polarity == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        ++readings;
        const float t = static_cast<float>(readings * static_cast<double>(si0));
        const float e = -(ReadingToVolts(r1.value, samples, 1) / m_fAdcGain1) / m_fCpGain;
        float v2 = -(ReadingToVolts(r2.value, samples, 2) / m_fAdcGain2);
        if (currentSignal) {
            // The current signal is the converter's output on the range of the segment's
            // current: in amperes on that range's scale, with the polarity of the run's other
            // currents, as the pane and the capacities read it.
            v2 *= SensitivityFromCode(m_params[status == kStatusAnodic ? kSlotCurrentRange2 : kSlotCurrentRange1]);
            if (!m_bCathodicPositive)
                v2 = -v2;
        }
        AppendRetrieveRecord(&t);
        AppendRetrieveRecord(&e);
        AppendRetrieveRecord(&v2);
        ShowStatus(dc,
                   RunStatusField::Line1,
                   currentSignal
                       ? plat::Format("Seg = %ld  t = %+.2fs  E = %+.4fV  i = %+.4eA ", segment + 1, t, e, v2)
                       : plat::Format("Seg = %ld  t = %+.2fs  E = %+.4fV  V = %+.4fV ", segment + 1, t, e, v2));
        if (t > m_fLeftRange[1]) {
            m_fLeftRange[1] *= 2;
            m_fRightRange[1] *= 2;
            Replot(dc);
        }
        sum += e;
        if (++count >= per) {
            m_pX[k] = t;
            m_pY[k] = static_cast<float>(sum / per);
            m_pY[half + k] = v2;
            SelectLeftPane(dc);
            AutoScaleY(dc, m_pY[k]);
            PlotWrapped(dc, t, m_pY[k]);
            SelectRightPane(dc);
            AutoScaleY2(dc, v2);
            PlotWrapped(dc, t, v2);
            MapWholeWindow(dc);
            sum = 0;
            count = 0;
            ++k;
            if (k >= half) {
                // Both channels keep every second point; the potential's pairs averaged.
                for (int j = 0; j < half / 2; ++j)
                    m_pY[half + j] = m_pY[half + 2 * j + 1];
                k = HalvePairs(m_pX, m_pY, half);
                per *= 2;
                m_fSampleInterval *= 2;
            }
            m_iPointCount = k;
        }
        if (g_iReplotRequest) {
            Replot(dc);
            MapWholeWindow(dc);
        }
    }

    CellOff();
    SendCommand(frame::EndGalvanostatic);
    SleepMs(3);
    SendCommand(frame::EndPotentialReading);

    // Two curves of n points on the final interval's grid: the potential, then the second channel.
    const int n = k;
    for (int j = 0; j < n; ++j)
        m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(m_fSampleInterval));
    for (int j = 0; j < n; ++j) {
        m_pX[n + j] = m_pX[j];
        m_pY[n + j] = m_pY[half + j];
    }
    m_iPointCount = n;
    return 1;
}
