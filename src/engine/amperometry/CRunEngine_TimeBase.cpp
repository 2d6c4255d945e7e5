// The steps of the loops that read the cell once per interval for a run time: their settings, the
// time axis that grows with the run, the readings by reply, the buffers halved when they fill, and
// Zero Current's bias.
#include "engine/CRunEngine.h"
#include "link/framecodes.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace {

// A time axis first shows at most this many intervals.
constexpr double kFirstAxisIntervals = 500;

// The bias of Zero Current stays within the auxiliary DAC's reach.
constexpr float kMostBias = 9.99f;

// The instrument's answer to Zero Current: two of these bytes.
constexpr int kZeroCurrentAnswer = 0xFE;

} // namespace

engine::TimeBasePlan CRunEngine::SetUpTimeBase(int channels, bool itGrid)
{
    engine::TimeBaseInput in;
    in.sampleInterval = m_fSampleInterval;
    in.runTime = m_fRunTime;
    in.conversionTime = m_fConversionTime;
    in.transferTime = m_fTransferTime;
    in.streamInterval = m_fTransferTime2;
    in.lineFrequency = m_iLineFrequency;
    in.instrumentMemory = m_iBufferedPointLimit;
    in.channels = channels;
    in.itGrid = itGrid;
    const engine::TimeBasePlan plan = engine::PlanTimeBase(in);

    m_fSampleInterval = plan.interval;
    m_params[kSlotPoints] = static_cast<std::int32_t>(std::min<long long>(plan.points, 0x7FFFFFFF));
    m_params[kSlotReadMode] = plan.mode;
    m_params[kSlotAverageSamples] = plan.samplesLow;
    m_params[kSlotAverageExponent] = plan.samplesHigh;
    m_fSamplesPerPoint = plan.samples;
    SetSamplingTimer(plan.interval);
    return plan;
}

double CRunEngine::FirstTimeAxisEnd(const engine::TimeBasePlan& plan, bool twoPanes) const
{
    const double runTime = m_fRunTime;
    const double intervals = kFirstAxisIntervals * plan.interval;
    if (twoPanes || !plan.streamsWords)
        return std::min(runTime, intervals);
    return runTime;
}

void CRunEngine::DrawTimeBaseAxes(plat::DrawContext& dc, double axisEnd, int channels, double axisBegin)
{
    CGraphDraw& g = m_graph;
    const float end = static_cast<float>(axisEnd);
    const float begin = static_cast<float>(axisBegin);
    g.m_fXMin = begin;
    g.m_fXMax = end;
    // Rows within ten times, once and a tenth of the Sensitivity; the right column's rows by the
    // second channel's.
    constexpr float kRowScale[3] = { 10.0f, 1.0f, 0.1f };
    for (int r = 0; r < 3; ++r) {
        m_fRowYMin[r] = -kRowScale[r] * m_fSensitivity;
        m_fRowYMax[r] = kRowScale[r] * m_fSensitivity;
        m_fRowYMin[3 + r] = -kRowScale[r] * m_fSensitivity2;
        m_fRowYMax[3 + r] = kRowScale[r] * m_fSensitivity2;
    }
    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    if (channels == 1 && rows == 1) {
        g.m_fYMin = -m_fYFullScale1;
        g.m_fYMax = m_fYFullScale1;
        g.DrawXAxis(dc);
        g.DrawYAxis(dc);
        return;
    }
    if (channels == 1) {
        for (int r = 1; r <= rows; ++r) {
            g.SetAxisTitles();
            SelectRow(dc, 0, r);
            TakeAskedSpan();
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            KeepDrawnSpan();
        }
        MapWholeWindow(dc);
        return;
    }
    if (rows == 1) {
        // The auxiliary voltage starts on a small span that its first values widen.
        const bool aux = m_params[kSlotAuxSignal] != 0;
        if (aux)
            m_fYFullScale2 = 1e-5f;
        const float left[4] = { begin, end, -m_fYFullScale1, m_fYFullScale1 };
        const float right[4] = { begin, end, -m_fYFullScale2, m_fYFullScale2 };
        std::copy(left, left + 4, m_fLeftRange);
        std::copy(right, right + 4, m_fRightRange);
        SelectLeftPane(dc);
        g.m_bVoltageData = 0;
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        g.m_bVoltageData = aux ? 1 : 0;
        DrawPaneAxes(dc);
        MapWholeWindow(dc);
        return;
    }
    for (int r = 1; r <= rows; ++r) {
        SelectRow(dc, 1, r);
        DrawPaneAxes(dc);
        SelectRow(dc, 2, r);
        DrawPaneAxes(dc);
    }
    MapWholeWindow(dc);
}

void CRunEngine::ShowTimeAxis(plat::DrawContext& dc, double axisEnd)
{
    const float end = static_cast<float>(axisEnd);
    m_graph.m_fXMax = end;
    m_fLeftRange[1] = end;
    m_fRightRange[1] = end;
    Replot(dc);
    MapWholeWindow(dc);
}

void CRunEngine::ExtendTimeAxis(plat::DrawContext& dc, TimeBaseState& s, double interval)
{
    if (!(s.t > s.axisEnd))
        return;
    double end = s.axisEnd * 2;
    if (end > m_fRunTime + interval / 2)
        end = m_fRunTime + 10 * interval;
    s.axisEnd = end;
    ShowTimeAxis(dc, end);
}

bool CRunEngine::ReadTimeBaseValue(plat::DrawContext& dc, engine::TimeBaseReply reply, float& value)
{
    constexpr int kBytes[] = { 2, 3, 4, 5 }; // Word, Sum24, Sum32, Sum40
    const RunRead r = ReadReading(dc, kBytes[static_cast<int>(reply)]);
    value = r.value;
    return r.Ok();
}

int CRunEngine::CompressPoints(int parts, bool averagePairs)
{
    const int capacity = BufferCapacity() / parts;
    const int half = capacity / 2;
    for (int k = 0; k < half; ++k)
        m_pX[k] = m_pX[2 * k + 1];
    for (int p = 0; p < parts; ++p) {
        float* y = m_pY + static_cast<std::ptrdiff_t>(p) * capacity;
        for (int k = 0; k < half; ++k)
            y[k] = averagePairs ? (y[2 * k] + y[2 * k + 1]) / 2 : y[2 * k + 1];
    }
    return half;
}

bool CRunEngine::ZeroCurrent(plat::DrawContext& dc, float a1, float& bias)
{
    WriteRawByte(frame::ZeroCurrent);
    if (!ReadUntilMarkerPair(dc, kZeroCurrentAnswer).Ok())
        return false;
    // The bias acts before the gain stages: a reading through them is that much larger.
    float v = a1;
    if (m_params[kSlotTempFilter2] == 1)
        v /= 10;
    if (m_params[kSlotTempFilter3] == 1)
        v /= 10;
    bias = std::clamp(bias - v, -kMostBias, kMostBias);
    SetAuxDacWord(bias);
    WriteWord(m_params[kSlotAuxDac]);
    PumpAndSleep(2);
    return true;
}

RunRead CRunEngine::ReadUntilMarkerPair(plat::DrawContext& dc, int marker)
{
    // The bytes before the pair are what the instrument had sent before it took the request; an
    // instrument that goes on sending without ever answering has lost the thread of the link.
    const std::int64_t start = plat::MonotonicMs();
    int previous = -1;
    for (;;) {
        const RunRead b = ReadByteAbortable(dc);
        if (!b.Ok())
            return b;
        const int byte = static_cast<int>(b.value);
        if (byte == marker && previous == marker)
            return b;
        previous = byte;
        if (const std::int64_t waited = plat::MonotonicMs() - start; waited > ReplyLimit())
            return FailLink(waited);
    }
}
