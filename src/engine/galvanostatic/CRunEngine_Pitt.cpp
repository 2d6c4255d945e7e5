// Potentiostatic intermittent titration: the potential walks by the Potential Increment between
// the limits from the open-circuit potential on, each step held for the Pulse Time and then the
// Rest Time, and the current and the potential are recorded against time. The instrument picks
// its current range itself and sends, every 0.1 s, the range code, a current sum and a potential
// sum; the host counts the planned points and ends the run.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/titrationplan.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The instrument's reading time: a range code and two sums every 0.1 s.
constexpr float kPittReadingTime = 0.1f;
// The potential pane wraps only beyond a millivolt past its ends.
constexpr float kPotentialTolerance = 0.001f;

} // namespace

// The titration's state between its steps: the walk's start and direction, the points still
// planned, the data point being read and the stored points with their averaging.
class CRunEngine::PittRun
{
public:
    PittRun(CRunEngine& engine, plat::DrawContext& dc);

    /// The start on the increment grid from the open-circuit potential, the segments, the
    /// points planned and the 0.1 s readings.
    void Plan();
    /// The current on the left, the potential on the right, over the same time.
    void DrawPanes();
    /// The drop knock, the start potential, the quiet time and the start command; false when
    /// the run ends before it.
    bool Start();
    /// Whether a planned point is still to come.
    bool PointsLeft() const { return m_remaining > 0 && m_e.m_params[kSlotAborted] == 0; }
    /// The walk turns at each limit.
    void Turn();
    /// The readings of one data point, each converted with the range it was read in; false
    /// when one did not come.
    bool Read();
    /// The status line, both panes and the stored point of the data point.
    void Show();
    void Plot();
    void Store();
    /// One planned point less; the last one ends the instrument's run.
    void CountDown();
    /// The two curves on the final interval's grid: the currents, then the potentials.
    int End();

private:
    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const int m_half;
    engine::PittStart m_start;
    float m_si = 0;
    double m_period = 0;
    int m_samples = 0;  ///< N: conversions of one reading
    int m_readings = 1; ///< readings of a data point
    long long m_remaining = 0;
    int m_direction = 0;
    long long m_left = 0; ///< data points left in the segment
    int m_segment = 1;
    int m_per = 1; ///< data points of a stored point
    int m_count = 0;
    double m_sumI = 0;
    double m_sumE = 0;
    int m_k = 0; ///< points stored
    float m_t = 0;
    float m_i = 0;
    float m_v = 0;
    float m_prevLeft[2] = {};
    float m_prevRight[2] = {};
    bool m_plotted = false;
};

CRunEngine::PittRun::PittRun(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_half(engine.BufferCapacity() / 2)
{ }

void CRunEngine::PittRun::Plan()
{
    CRunEngine& e = m_e;
    m_si = e.m_fSampleInterval;
    const float pulse = e.m_fStepTime[0];
    const float rest = e.m_fStepTime[1];

    // The start: the open-circuit potential on the increment grid (0 V when it cannot be read).
    const float eoc = e.MeasureOpenCircuit();
    m_start = engine::PlanPittStart(eoc, e.m_fHighE, e.m_fLowE, e.m_fIncrE, static_cast<int>(e.m_fInitPN), e.m_fDacLimit);
    e.m_fOcpMeasured = static_cast<float>(m_start.e0);
    e.m_fInitPN = static_cast<float>(m_start.polarity);
    e.m_params[291] = m_start.firstIncrements;
    e.m_params[292] = m_start.increments;
    // The titration counts its time from its start potential's plan: the knock, the potentials
    // and a trigger's wait are part of its run.
    e.TakeRunStartTick();

    // The plan: points of the pulse and the rest, the expected time and the points in all.
    m_period = static_cast<double>(pulse) + rest;
    const double segments = e.m_fSegments;
    e.m_fExpectedDuration =
        static_cast<float>(m_start.increments * m_period * (segments - 1) + m_start.firstIncrements * m_period);
    e.m_params[kSlotStepPoints] = static_cast<int>(pulse / m_si + 0.001f);
    e.m_params[268] = static_cast<int>(rest / m_si + 0.001f);
    const long long planned = static_cast<long long>(e.m_params[kSlotStepPoints] + e.m_params[268])
        * (m_start.firstIncrements + static_cast<long long>(std::trunc(segments - 1)) * m_start.increments);
    e.m_params[295] = static_cast<int>(std::clamp<long long>(planned, 0, 0x7FFFFFFF));

    // Readings: a sum of N conversions every 0.1 s, so many of them to a data point.
    m_samples = static_cast<int>((kPittReadingTime - 4 * e.m_fTransferTime) / e.m_fConversionTime);
    e.m_params[kSlotAverageSamples] = m_samples;
    e.m_fSamplesPerPoint = static_cast<float>(m_samples);
    m_readings = std::max(1, static_cast<int>(m_si / kPittReadingTime + 0.001f));
    e.m_params[kSlotAverageExponent] = m_readings;
    e.SetSamplingTimer(kPittReadingTime);
}

void CRunEngine::PittRun::DrawPanes()
{
    CRunEngine& e = m_e;
    const float d = e.m_fIncrE;
    const float xMax = std::min(e.m_fExpectedDuration, m_si * 1000);
    const double e0 = m_start.e0;
    e.m_fLeftRange[0] = 0;
    e.m_fLeftRange[1] = xMax;
    e.m_fLeftRange[2] = -1e-9f;
    e.m_fLeftRange[3] = 1e-9f;
    e.m_fRightRange[0] = 0;
    e.m_fRightRange[1] = xMax;
    e.m_fRightRange[2] = static_cast<float>(e0 < e.m_fLowE ? e0 : e.m_fLowE - d);
    e.m_fRightRange[3] = static_cast<float>(e0 > e.m_fHighE ? e0 : e.m_fHighE + d);
    e.m_fYFullScale1 = 1e-9f;
    e.SelectLeftPane(m_dc);
    e.m_graph.m_iDspData = 0;
    e.DrawPaneAxes(m_dc);
    e.SelectRightPane(m_dc);
    e.m_graph.m_iDspData = 1;
    e.DrawPaneAxes(m_dc);
    e.MapWholeWindow(m_dc);
}

bool CRunEngine::PittRun::Start()
{
    CRunEngine& e = m_e;
    e.KnockDrop();
    e.SetPotentials(static_cast<float>(m_start.fine), static_cast<float>(m_start.offset));
    e.m_params[297] = static_cast<int>(e.m_fIncrE / e.m_fDacStep + 0.0001f);
    e.m_params[kSlotFourElectrodes] = e.m_bFourElectrodes ? 1 : 0;
    e.m_params[kSlotInitPolarity] = m_start.polarity;
    if (e.QuietTime(m_dc) == 1 || e.m_params[kSlotLinkOk] == 0) {
        e.CellOff();
        return false;
    }
    e.SendCommand(frame::StartPitt);
    e.WaitTriggerAfterStart(m_dc);
    e.m_iPointCount = 0;
    e.m_fCharge = 0;
    e.ExpectReplyWithin(kPittReadingTime);
    m_remaining = e.m_params[295];
    m_direction = m_start.polarity;
    m_left = static_cast<long long>(m_start.firstIncrements * m_period / m_si);
    return true;
}

void CRunEngine::PittRun::Turn()
{
    if (m_left == 1) {
        m_direction = 1 - m_direction;
        m_left = static_cast<long long>(m_start.increments * m_period / m_si);
        ++m_segment;
    } else {
        --m_left;
    }
    m_e.m_params[kSlotInitPolarity] = m_direction;
}

bool CRunEngine::PittRun::Read()
{
    CRunEngine& e = m_e;
    double i = 0;
    double v = 0;
    for (int r = 0; r < m_readings; ++r) {
        const RunRead code = e.ReadByteAbortable(m_dc);
        const RunRead current = code.Ok() ? e.ReadDwordAbortable(m_dc) : code;
        const RunRead potential = current.Ok() ? e.ReadDwordAbortable(m_dc) : current;
        if (!potential.Ok() || e.m_params[kSlotAborted] != 0)
            return false;
        e.m_params[kSlotRange1] = static_cast<int>(code.value);
        float scale = e.SensitivityFromCode(e.m_params[kSlotRange1]);
        if (e.m_iAccessoryCode == 3)
            scale /= 10;
        // The opposite sign of the other techniques' current rule.
        double ir = e.ReadingToVolts(current.value, static_cast<float>(m_samples), 1) / e.m_fAdcGain1 * scale;
        if (!e.m_bCathodicPositive)
            ir = -ir;
        i += ir;
        v += -(e.ReadingToVolts(potential.value, static_cast<float>(m_samples), 2) / e.m_fAdcGain2);
    }
    m_i = static_cast<float>(i / m_readings);
    m_v = static_cast<float>(v / m_readings);
    m_t = static_cast<float>((m_k + 1) * static_cast<double>(m_si));
    return true;
}

void CRunEngine::PittRun::Show()
{
    m_e.ShowStatus(m_dc,
                   RunStatusField::Line1,
                   plat::Format("Seg = %d  iPN=%d  t = %+.2fs  i = %+.4e  E = %+.4fV             ",
                                m_segment,
                                m_direction,
                                m_t,
                                m_i,
                                m_v));
}

void CRunEngine::PittRun::Plot()
{
    CRunEngine& e = m_e;
    // The time axis of both panes doubles once the point passes it.
    if (m_t > e.m_fLeftRange[1]) {
        e.m_fLeftRange[1] *= 2;
        e.m_fRightRange[1] *= 2;
        e.Replot(m_dc);
        m_plotted = false;
    }
    e.SelectLeftPane(m_dc);
    e.AutoScaleY(m_dc, m_i);
    e.ContinueCurve(m_dc, m_plotted ? m_prevLeft : nullptr, m_t, m_i);
    e.SelectRightPane(m_dc);
    e.AutoScaleY2(m_dc, m_v);
    float shownE = m_v;
    if (shownE >= e.m_graph.m_fYMin - kPotentialTolerance && shownE <= e.m_graph.m_fYMax + kPotentialTolerance)
        shownE = std::clamp(shownE, e.m_graph.m_fYMin, e.m_graph.m_fYMax);
    e.ContinueCurve(m_dc, m_plotted ? m_prevRight : nullptr, m_t, shownE);
    e.MapWholeWindow(m_dc);
    m_prevLeft[0] = m_prevRight[0] = m_t;
    m_prevLeft[1] = m_i;
    m_prevRight[1] = shownE;
    m_plotted = true;
}

void CRunEngine::PittRun::Store()
{
    // The data points averaged into the stored point; both halves halve when they fill.
    CRunEngine& e = m_e;
    m_sumI += m_i;
    m_sumE += m_v;
    if (++m_count >= m_per) {
        const int k = m_k;
        e.m_pX[k] = m_t;
        e.m_pY[k] = static_cast<float>(m_sumI / m_per);
        e.m_pY[m_half + k] = static_cast<float>(m_sumE / m_per);
        e.AppendRetrieveRecord(&e.m_pX[k]);
        e.AppendRetrieveRecord(&e.m_pY[k]);
        e.AppendRetrieveRecord(&e.m_pY[m_half + k]);
        m_sumI = 0;
        m_sumE = 0;
        m_count = 0;
        ++m_k;
        if (m_k >= m_half) {
            const int quarter = m_half / 2;
            for (int j = 0; j < quarter; ++j) {
                e.m_pX[j] = e.m_pX[2 * j + 1];
                e.m_pY[j] = (e.m_pY[2 * j] + e.m_pY[2 * j + 1]) / 2;
                e.m_pY[m_half + j] = (e.m_pY[m_half + 2 * j] + e.m_pY[m_half + 2 * j + 1]) / 2;
            }
            m_k = quarter;
            m_si *= 2;
            m_per *= 2;
        }
        e.m_iPointCount = m_k;
    }
    if (g_iReplotRequest) {
        e.Replot(m_dc);
        e.MapWholeWindow(m_dc);
        m_plotted = false;
    }
}

void CRunEngine::PittRun::CountDown()
{
    if (--m_remaining == 0)
        m_e.SendEscapePair(100);
}

int CRunEngine::PittRun::End()
{
    CRunEngine& e = m_e;
    e.m_params[295] = static_cast<int>(m_remaining);
    e.CellOff();
    e.m_fSampleInterval = m_si;
    const int points = m_k;
    for (int j = 0; j < points; ++j)
        e.m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(m_si));
    for (int j = 0; j < points; ++j) {
        e.m_pX[points + j] = e.m_pX[j];
        e.m_pY[points + j] = e.m_pY[m_half + j];
    }
    e.m_iPointCount = points;
    return 1;
}

int CRunEngine::RunPitt(plat::DrawContext& dc)
{
    PittRun run(*this, dc);
    run.Plan();
    run.DrawPanes();
    if (!run.Start())
        return 0;
    while (run.PointsLeft()) {
        run.Turn();
        if (!run.Read())
            break;
        run.Show();
        run.Plot();
        run.Store();
        run.CountDown();
    }
    return run.End();
}
