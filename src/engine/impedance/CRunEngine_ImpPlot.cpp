// The live impedance plot: each new point drawn as Bode (log |Z| and phase against log frequency
// in two panes) or Nyquist (Z' against -Z''), the switch between the two on the plot-toggle
// request, and the bulk electrolysis display's switch between charge and relative current.
#include "engine/CRunEngine.h"
#include "engine/fullscale.h"
#include "datafile/techniqueids.h"
#include "engine/runglobals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// log10 |Z| (|Z| of exactly 0 drawn as 1e-20) and the phase as the plots show it: positive for a
// capacitive point, -90 when Z' is exactly 0.
float LogMagnitude(float re, float im)
{
    float z = std::sqrt(re * re + im * im);
    if (z == 0.0f)
        z = 1e-20f;
    return std::log10(z);
}

float DrawnPhase(float re, float im)
{
    return -(re == 0.0f ? 90.0f : std::atan2(im, re) * 180.0f / kPi);
}

// The graph's ranges into a kept pane range.
void Keep(const CGraphDraw& g, float (&range)[4])
{
    range[0] = g.m_fXMin;
    range[1] = g.m_fXMax;
    range[2] = g.m_fYMin;
    range[3] = g.m_fYMax;
}

// A tenth below or above: trunc(10 v) / 10.
float Tenths(float v)
{
    return std::trunc(10.0f * v) / 10.0f;
}

} // namespace

namespace engine::imp {

// The common axis of the Nyquist plot from the extremes of Z' and -Z'': 0 or minus the nice bound
// of -lo up to the nice bound of hi. The nice bound is defined for positive values only: an upper
// end that is not above 0 falls back to 1, a lower end of 0 stays at 0.
void NyquistRange(float lo, float hi, float& lower, float& upper)
{
    upper = hi > 0.0f && std::isfinite(hi) ? engine::CeilingNextInteger(hi) : 1.0f;
    if (!(upper > 0.0f))
        upper = 1.0f;
    lower = lo >= 0.0f || !std::isfinite(lo) ? 0.0f : -engine::CeilingNextInteger(-lo);
}

} // namespace engine::imp

void CRunEngine::DrawImpedanceSweepAxes(plat::DrawContext& dc, float lowHz, float highHz, bool checking)
{
    if (checking) {
        m_graph.SetAxisTitles();
        m_graph.CreateGdiObjects(dc);
        m_graph.DrawBackground(dc);
    }
    const float x0 = std::log10(std::max(lowHz, 1e-6f));
    const float x1 = std::log10(std::max(highHz, 1e-6f));
    SelectLeftPane(dc);
    m_graph.m_fXMin = x0;
    m_graph.m_fXMax = x1;
    m_graph.m_fYMin = 0.0f;
    m_graph.m_fYMax = 2.0f;
    m_graph.m_iDspData = 2;
    DrawPaneAxes(dc);
    Keep(m_graph, m_fLeftRange);
    SelectRightPane(dc);
    m_graph.m_fXMin = x0;
    m_graph.m_fXMax = x1;
    m_graph.m_fYMin = -5.0f;
    m_graph.m_fYMax = 45.0f;
    m_graph.m_iDspData = 3;
    DrawPaneAxes(dc);
    Keep(m_graph, m_fRightRange);
    MapWholeWindow(dc);
}

void CRunEngine::PlotImpedancePoint(plat::DrawContext& dc, float frequency, float re, float im)
{
    const float logZ = LogMagnitude(re, im);
    const float phase = DrawnPhase(re, im);
    float* x = m_fImpExtremes;
    const float values[4] = { re, im, logZ, phase };
    for (int v = 0; v < 4; ++v) {
        x[2 * v] = std::min(x[2 * v], values[v]);
        x[2 * v + 1] = std::max(x[2 * v + 1], values[v]);
    }
    ToggleImpedancePlot(dc);

    if (!m_iImpPlotOption) {
        m_graph.m_fYMin = m_fLeftRange[2];
        m_graph.m_fYMax = m_fLeftRange[3];
        AutoScaleYPair(dc, re, -im);
        Keep(m_graph, m_fLeftRange);
        SelectCurve2Pen(dc);
        m_graph.PlotPoint(dc, re, -im);
        return;
    }
    const float logF = std::log10(std::max(frequency, 1e-20f));
    SelectLeftPane(dc);
    if (!m_iPlotToggle) {
        // The first point: the log |Z| axis a tenth either side of it.
        x[0] = x[1] = re;
        x[2] = x[3] = im;
        x[4] = x[5] = logZ;
        m_graph.m_iDspData = 2;
        m_graph.SetAxisTitles();
        m_graph.DrawBackground(dc);
        const float t = Tenths(logZ);
        m_graph.m_fYMin = t - 0.1f;
        m_graph.m_fYMax = t + 0.1f;
        m_graph.DrawXAxis(dc);
        m_graph.DrawYAxis(dc);
        Keep(m_graph, m_fLeftRange);
    }
    m_graph.m_fYMin = m_fLeftRange[2];
    m_graph.m_fYMax = m_fLeftRange[3];
    ExtendYByTenths(dc, logZ);
    Keep(m_graph, m_fLeftRange);
    SelectCurve2Pen(dc);
    PlotWrapped(dc, logF, logZ);

    SelectRightPane(dc);
    if (!m_iPlotToggle) {
        m_iPlotToggle = 1;
        x[6] = x[7] = phase;
    }
    m_graph.m_fYMin = m_fRightRange[2];
    m_graph.m_fYMax = m_fRightRange[3];
    ExtendYByFives(dc, phase);
    Keep(m_graph, m_fRightRange);
    SelectCurve3Pen(dc);
    PlotWrapped(dc, logF, phase);
    MapWholeWindow(dc);
}

void CRunEngine::ToggleImpedancePlot(plat::DrawContext& dc)
{
    if (!g_bPlotToggleRequest || !m_iPlotToggle)
        return;
    g_bPlotToggleRequest = 0;
    m_iImpPlotOption = m_iImpPlotOption ? 0 : 1;
    MapWholeWindow(dc);
    m_graph.DrawBackground(dc);
    const float* x = m_fImpExtremes;
    const int n = std::clamp(m_iPointCount, 0, BufferCapacity() / 2);
    if (m_iImpPlotOption) {
        const float x0 = std::log10(std::max(m_fLowFreq, 1e-20f));
        const float x1 = std::log10(std::max(m_fHighFreq, 1e-20f));
        SelectLeftPane(dc);
        m_graph.m_fXMin = x0;
        m_graph.m_fXMax = x1;
        m_graph.m_fYMin = Tenths(x[4]) - 0.1f;
        m_graph.m_fYMax = Tenths(x[5]) + 0.1f;
        m_graph.m_iDspData = 2;
        DrawPaneAxes(dc);
        Keep(m_graph, m_fLeftRange);
        SelectCurve2Pen(dc);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, std::log10(std::max(m_pX[k], 1e-20f)), LogMagnitude(m_pY[k], m_pY[Channel2Index(k)]));

        SelectRightPane(dc);
        m_graph.m_fXMin = x0;
        m_graph.m_fXMax = x1;
        m_graph.m_fYMin = m_fRightRange[2] > -5.0f ? -5.0f : 5.0f * std::trunc(x[6] / 5.0f) - 5.0f;
        m_graph.m_fYMax = m_fRightRange[3] < 45.0f ? 45.0f : 5.0f * std::trunc(x[7] / 5.0f) + 5.0f;
        m_graph.m_iDspData = 3;
        DrawPaneAxes(dc);
        Keep(m_graph, m_fRightRange);
        SelectCurve3Pen(dc);
        m_graph.m_bPenUp = 1;
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, std::log10(std::max(m_pX[k], 1e-20f)), DrawnPhase(m_pY[k], m_pY[Channel2Index(k)]));
        MapWholeWindow(dc);
        return;
    }
    float lower = 0.0f;
    float upper = 1.0f;
    engine::imp::NyquistRange(std::min(x[0], -x[3]), std::max(x[1], -x[2]), lower, upper);
    m_graph.m_fXMin = m_graph.m_fYMin = lower;
    m_graph.m_fXMax = m_graph.m_fYMax = upper;
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    Keep(m_graph, m_fLeftRange);
    SelectCurve2Pen(dc);
    m_graph.m_bPenUp = 1;
    for (int k = 0; k < n; ++k)
        m_graph.PlotPoint(dc, m_pY[k], -m_pY[Channel2Index(k)]);
}

void CRunEngine::ToggleElectrolysisPlot(plat::DrawContext& dc)
{
    const int n = std::clamp(m_iPointCount, 0, BufferCapacity() / 2);
    if (!g_bPlotToggleRequest || n <= 2)
        return;
    g_bPlotToggleRequest = 0;
    m_iBeOption = m_iBeOption ? 0 : 1;
    MapWholeWindow(dc);
    m_graph.DrawBackground(dc);
    m_graph.m_bPenUp = 1;
    if (m_iBeOption) {
        m_graph.m_fYMin = 0.0f;
        m_graph.m_fYMax = std::fabs(m_fCharge);
        m_graph.m_iDspData = 0;
        DrawPaneAxes(dc);
        for (int k = 0; k < n; ++k)
            PlotWrapped(dc, m_pX[k], std::fabs(m_pY[k]));
        return;
    }
    m_graph.m_fYMax = 1.1f;
    m_graph.m_iDspData = 20;
    DrawPaneAxes(dc);
    const float first = m_pY[Channel2Index(0)];
    for (int k = 0; k < n; ++k)
        PlotWrapped(dc, m_pX[k], m_pY[Channel2Index(k)] / first);
}

void CRunEngine::PlotImpedanceTracePoint(plat::DrawContext& dc, float x, float re, float im)
{
    // Against time the x axis doubles when a point passes its end, both graphs redrawn with
    // every point stored so far.
    if (m_iTechnique == tech::IMPT && x > m_fLeftRange[1] && m_fLeftRange[1] > 0.0f) {
        const float end = 2.0f * m_fLeftRange[1];
        const int n = std::clamp(m_iPointCount, 0, BufferCapacity() / 2);
        auto redraw = [&](float(&range)[4], int titles, bool magnitude) {
            m_graph.m_fXMin = range[0];
            m_graph.m_fXMax = end;
            m_graph.m_fYMin = range[2];
            m_graph.m_fYMax = range[3];
            m_graph.m_iDspData = titles;
            m_graph.SetAxisTitles();
            m_graph.DrawBackground(dc);
            m_graph.DrawXAxis(dc);
            m_graph.DrawYAxis(dc);
            Keep(m_graph, range);
            if (magnitude)
                SelectCurve2Pen(dc);
            else
                SelectCurve3Pen(dc);
            m_graph.m_bPenUp = 1;
            for (int k = 0; k < n; ++k) {
                const float y1 = m_pY[k];
                const float y2 = m_pY[Channel2Index(k)];
                PlotWrapped(dc, m_pX[k], magnitude ? LogMagnitude(y1, y2) : DrawnPhase(y1, y2));
            }
        };
        SelectLeftPane(dc);
        redraw(m_fLeftRange, 0, true);
        SelectRightPane(dc);
        redraw(m_fRightRange, 1, false);
    }
    const float logZ = LogMagnitude(re, im);
    const float phase = DrawnPhase(re, im);
    SelectLeftPane(dc);
    if (!m_iPlotToggle) {
        // The first point: the log |Z| axis a tenth either side of it.
        m_graph.m_iDspData = 0;
        m_graph.SetAxisTitles();
        m_graph.DrawBackground(dc);
        const float t = Tenths(logZ);
        m_graph.m_fXMin = m_fLeftRange[0];
        m_graph.m_fXMax = m_fLeftRange[1];
        m_graph.m_fYMin = t - 0.1f;
        m_graph.m_fYMax = t + 0.1f;
        m_graph.DrawXAxis(dc);
        m_graph.DrawYAxis(dc);
        Keep(m_graph, m_fLeftRange);
    }
    m_graph.m_fXMin = m_fLeftRange[0];
    m_graph.m_fXMax = m_fLeftRange[1];
    m_graph.m_fYMin = m_fLeftRange[2];
    m_graph.m_fYMax = m_fLeftRange[3];
    ExtendYByTenths(dc, logZ);
    Keep(m_graph, m_fLeftRange);
    SelectCurve2Pen(dc);
    PlotWrapped(dc, x, logZ);

    SelectRightPane(dc);
    if (!m_iPlotToggle) {
        m_iPlotToggle = 1;
        m_graph.m_iDspData = 1;
        m_graph.SetAxisTitles();
    }
    m_graph.m_fXMin = m_fRightRange[0];
    m_graph.m_fXMax = m_fRightRange[1];
    m_graph.m_fYMin = m_fRightRange[2];
    m_graph.m_fYMax = m_fRightRange[3];
    ExtendYByFives(dc, phase);
    Keep(m_graph, m_fRightRange);
    SelectCurve3Pen(dc);
    PlotWrapped(dc, x, phase);
    MapWholeWindow(dc);
}

void CRunEngine::DrawImpedanceTracePanes(plat::DrawContext& dc, float x0, float x1)
{
    // log |Z| from 0 to 2 on the left, the phase from -5 to 45 degrees on the right; the first
    // point plotted fits the left one to itself.
    const auto pane = [&](float(&range)[4], int titles, float low, float high) {
        m_graph.m_fXMin = x0;
        m_graph.m_fXMax = x1;
        m_graph.m_fYMin = low;
        m_graph.m_fYMax = high;
        m_graph.m_iDspData = titles;
        DrawPaneAxes(dc);
        // The points are placed on the axes as drawn, which round the span outwards.
        Keep(m_graph, range);
    };
    SelectLeftPane(dc);
    pane(m_fLeftRange, 0, 0.0f, 2.0f);
    SelectRightPane(dc);
    pane(m_fRightRange, 1, -5.0f, 45.0f);
    MapWholeWindow(dc);
    m_iPlotToggle = 0;
}

void CRunEngine::PlotProbeScanImpedancePoint(plat::DrawContext& dc, float x, float re, float im)
{
    // The probe scan's point is the trace's without the growing time axis.
    if (!m_iPlotToggle)
        m_graph.m_iProbeMode = m_iSecmSignal;
    PlotImpedanceTracePoint(dc, x, re, im);
}
