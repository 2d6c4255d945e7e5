// Open circuit potential against time: the cell left open, its potential read once per interval
// for the run time. The interval, point count and read mode follow the i-t time base (single
// words, power-of-two averages, or sums over whole mains periods); the instrument reads the
// potential input instead of the current converter.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>

namespace {

// The shortest interval the sampling timer takes for this run.
constexpr float kShortestInterval = 1e-6f;

} // namespace

int CRunEngine::RunOcpt(plat::DrawContext& dc)
{
    // Plot: the potential window over the run time, or 500 intervals when shorter.
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = std::min(m_fRunTime, 500 * m_fSampleInterval);
    m_graph.m_fYMin = m_fLowE;
    m_graph.m_fYMax = m_fHighE;
    DrawPaneAxes(dc);

    // Drop knocks and preconditioning with the cell off after it; the rotator as the run wants it.
    if (!ConditionCell(dc, false))
        return 0;
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();

    // The interval on the time base's grid, the points the instrument's memory holds when it keeps
    // them, the read mode and its samples, the sampling timer.
    m_fSampleInterval = std::max(kShortestInterval, m_fSampleInterval);
    const engine::TimeBasePlan plan = SetUpTimeBase(1, true);

    // The quiet time's result does not hold the start back: the potential is read at open circuit.
    (void)QuietTime(dc);
    SendCommand(frame::BeginPotentialReading);
    SetSwitch93(0);
    SetSwitch94(0);
    SetSwitch95(0);
    SetSwitch92(1);
    SetSwitch91(1);
    StartAcquisition(dc, frame::StartTimeBase);
    ExpectReplyWithin(plan.interval);

    TimeBaseState s;
    s.dt = plan.interval;
    s.axisStart = s.axisEnd = m_graph.m_fXMax;
    const int capacity = BufferCapacity();
    const float samples = plan.samples;
    int k = 0;
    double sum = 0;
    for (;;) {
        ++s.readings;
        s.t = static_cast<double>(s.readings) * s.dt;
        if (plan.streamsWords) {
            // The single words come as many as the instrument was told, without a stop test; they
            // are counted as readings, for after a compression the stored points never reach them.
            if (s.readings > plan.points)
                break;
        } else {
            if (CheckStopPause(dc) == 1)
                break;
            if (s.t > m_fRunTime + s.dt / 2) {
                SendEscapePair(m_iEscWaitMs);
                break;
            }
        }
        float r = 0;
        if (!ReadTimeBaseValue(dc, plan.reply, r))
            break;
        // Words are the instrument's averages; sums are divided by their samples.
        const float e = -ReadingToVolts(r, plan.reply == engine::TimeBaseReply::Word ? 1.0f : samples, 1) / m_fAdcGain1;
        const float t = static_cast<float>(s.t);
        AppendRetrieveRecord(&t);
        AppendRetrieveRecord(&e);

        sum += e;
        if (--s.countdown == 0) {
            const float stored = static_cast<float>(sum / s.average);
            m_pX[k] = t;
            m_pY[k] = stored;
            sum = 0;
            if (k + 1 >= capacity) {
                k = CompressPoints(1, true) - 1;
                s.average *= 2;
                m_fSampleInterval *= 2;
            }
            s.countdown = s.average;
            // A protection level ends the run before the point is counted.
            if (CheckAbortLevel(stored) == 1)
                break;
            ++k;
            m_iPointCount = k;
        }

        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.1fs  E = %+.4f  ", s.t, static_cast<double>(e)));
        if (e > m_graph.m_fYMax || e < m_graph.m_fYMin) {
            ExtendYByTenths(dc, e);
            Replot(dc);
        }
        ExtendTimeAxis(dc, s, s.dt);
        PlotWrapped(dc, t, e);

        if (CheckStopPause(dc) == 1)
            break;
        if (s.t >= m_fRunTime) {
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        if (g_iReplotRequest)
            Replot(dc);
    }

    PutOnIntervalGrid(k);
    CellOff();
    SendCommand(frame::EndPotentialReading);
    SleepMs(3);
    return 1;
}
