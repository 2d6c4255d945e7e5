// Live plot rescaling: before a value is plotted the acquisition method hands it here; when it
// does not fit, the y range grows (1-2-5 full scales, steps of 0.1 or 5, a square Nyquist
// range), the graph is redrawn and every point so far replotted.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/fullscale.h"
#include "engine/runglobals.h"

#include <algorithm>
#include <cmath>

namespace {

// Raises hi in steps until x <= hi (or lowers lo until x >= lo), the steps counted at once so
// that a value far away takes no longer than one near by.
float RaiseBySteps(float hi, float x, double step)
{
    // Written as a negated test so that a NaN also returns the limit unchanged.
    if (!(x > hi))
        return hi;
    // With hi 1, x 1.25 and a step of 0.1 the quotient is 2.5, so k is 3 and the new limit 1.3.
    const double k = std::ceil((static_cast<double>(x) - hi) / step);
    // Rounding to float can land just under x; taking the larger of the two keeps the promise that
    // x lies within the returned limit.
    return std::max(static_cast<float>(hi + k * step), x);
}

float LowerBySteps(float lo, float x, double step)
{
    if (!(x < lo))
        return lo;
    // The mirror of RaiseBySteps: lo -10, x -17 and a step of 5 give 1.4, so k is 2 and the limit
    // -20.
    const double k = std::ceil((static_cast<double>(lo) - x) / step);
    return std::min(static_cast<float>(lo - k * step), x);
}

// log10 |Z|, a magnitude below 1e-20 taken as 1e-20.
float LogMagnitude(float re, float im)
{
    const float z = std::sqrt(re * re + im * im);
    // The floor keeps the logarithm finite: a zero impedance plots at -20 instead of minus
    // infinity.
    return std::log10(z < 1e-20 ? 1e-20f : z);
}

// Minus the phase in degrees, 90 for a zero real part.
float MinusPhase(float re, float im)
{
    // atan2 keeps the quadrant, so a negative real part gives a phase beyond 90 degrees. Real 1
    // with imaginary -1 has phase -45 and returns 45.
    const float phase = re == 0.0f ? 90.0f : static_cast<float>(std::atan2(im, re) * 180.0 / 3.1415927);
    return -phase;
}

} // namespace

// Callers set the graph's limits and title flags first and replot their points afterwards, because
// the background drawn here covers the old curve.
void CRunEngine::RedrawRescaled(plat::DrawContext& dc, int pane)
{
    m_graph.SetAxisTitles();
    m_graph.DrawBackground(dc);
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
    // The pane's stored range must match the limits just drawn, so all four are copied back on
    // every redraw.
    float* range = pane == 1 ? m_fLeftRange : m_fRightRange;
    range[0] = m_graph.m_fXMin;
    range[1] = m_graph.m_fXMax;
    range[2] = m_graph.m_fYMin;
    range[3] = m_graph.m_fYMax;
    m_graph.m_bPenUp = 1;
}

// Finds a new full scale for the first pane if x needs one, then sets title flags and limits,
// redraws and replots. The replot must apply the same conversion to the stored points as the
// method applied to x, or old and new points would not share a scale.
void CRunEngine::AutoScaleY(plat::DrawContext& dc, float x)
{
    // A value that is not a number gives no full scale; the graph does not draw it.
    if (g_iYFreezeRun || !std::isfinite(x))
        return;
    CGraphDraw& g = m_graph;
    const bool probeCurve = m_iTechnique == tech::PAC || (m_iTechnique == tech::PSC && m_iSecmSignal == 0);
    bool keepScale = false;
    if (probeCurve) {
        m_iGraphProbeSel = m_iProbeSel1;
        // A probe curve value at or below zero that is within the full scale but under the lower
        // limit moves only that limit. With full scale 2, lower limit -0.5 and x -1.2, the range
        // becomes -1.2 to 2.
        keepScale = x <= 0.0f && std::fabs(x) <= 1.001 * m_fYFullScale1 && x < g.m_fYMin;
    } else if (m_iTechnique == tech::PSC && m_iSecmSignal == 1) {
        // Probe height: the range grows in steps of 0.1, each direction replotting on its own.
        const float hi = RaiseBySteps(g.m_fYMax, x, 0.1);
        if (hi != g.m_fYMax) {
            g.m_fYMax = hi;
            Replot(dc);
        }
        // One value can leave the range on one side only, so at most one of the two replots runs
        // while the lower limit is below the upper.
        const float lo = LowerBySteps(g.m_fYMin, x, 0.1);
        if (lo != g.m_fYMin) {
            g.m_fYMin = lo;
            Replot(dc);
        }
        return;
    } else if (m_iTechnique == tech::PITT) {
        // Set ahead of the fit test, so it takes effect even when the value fits and nothing is
        // redrawn.
        g.m_iDspData = 0;
    }
    if (!keepScale) {
        if (std::fabs(x) <= g.m_fYMax && std::fabs(x) < 1.001 * m_fYFullScale1)
            return;
        const float f = engine::Ceiling125(std::fabs(x));
        // A zero full scale would collapse the range to no height, so the old scale stays.
        if (f == 0.0f)
            return;
        m_fYFullScale1 = f;
    }
    const float f = m_fYFullScale1;

    g.m_bVoltageData = 0;
    if (m_iTechnique == tech::CP) {
        g.m_bSecondChannel = 0;
        if (m_iPlotMode)
            g.m_iDspData = 0;
    } else if (m_iTechnique == tech::PSC) {
        g.m_iDspData = 0;
        g.m_iProbeMode = m_iSecmSignal;
    }
    // BE starts at zero because its replot takes absolute values. Probe curves keep a lower limit
    // that only moves down, PSC with signal 2 keeps both limits, and the rest become symmetric
    // about zero.
    if (m_iTechnique == tech::BE) {
        g.m_fYMin = 0.0f;
        g.m_fYMax = f;
    } else if (probeCurve) {
        g.m_fYMin = std::min(g.m_fYMin, x);
        g.m_fYMax = f;
    } else if (!(m_iTechnique == tech::PSC && m_iSecmSignal == 2)) {
        g.m_fYMin = -f;
        g.m_fYMax = f;
    }
    RedrawRescaled(dc, 1);

    const bool twoParts = m_iTechnique == tech::DPA && !m_bDualChannel;
    // DDPA keeps its readings in quarters of the buffer: with a capacity of 4000, point k here is
    // entry k less entry 1000 + k.
    const int quarter = BufferCapacity() / 4;
    const int n = PointsWithin(m_iTechnique == tech::DDPA ? 4 : twoParts ? 2 : 1);
    for (int k = 0; k < n; ++k) {
        // The buffer holds unconverted readings, so differences, absolute values and the probe
        // factor are worked out again at each replot and never written back.
        float v = m_pY[k];
        if (m_iTechnique == tech::BE)
            v = std::fabs(v);
        else if (twoParts)
            v -= m_pY[Channel2Index(k)];
        else if (m_iTechnique == tech::DDPA)
            v -= m_pY[quarter + k];
        else if (m_iTechnique == tech::PAC || (m_iTechnique == tech::PSC && (m_iSecmSignal == 0 || m_iSecmSignal == 2)))
            v *= m_fYFactor1;
        PlotWrapped(dc, m_pX[k], v);
    }
}

// The second pane's counterpart of AutoScaleY, with its own full scale, factor and stored range;
// its points come from the second channel's part of the buffer.
void CRunEngine::AutoScaleY2(plat::DrawContext& dc, float x)
{
    if (g_iYFreezeRun || !std::isfinite(x))
        return;
    CGraphDraw& g = m_graph;
    const bool scaledProbe =
        m_iTechnique == tech::PAC || (m_iTechnique == tech::PSC && m_iSecmSignal != 3 && m_iSecmSignal != 4);
    bool keepScale = false;
    if (scaledProbe) {
        m_iGraphProbeSel = m_iTechnique == tech::PAC ? m_iProbeSel2 : m_iProbeSel1;
        keepScale = x <= 0.0f && std::fabs(x) <= 1.001 * m_fYFullScale2 && x < g.m_fYMin;
    }
    if (!keepScale) {
        if (std::fabs(x) <= g.m_fYMax && std::fabs(x) < 1.001 * m_fYFullScale2)
            return;
        const float f = engine::Ceiling125(std::fabs(x));
        if (f == 0.0f)
            return;
        m_fYFullScale2 = f;
    }
    const float f = m_fYFullScale2;

    g.m_bVoltageData = m_params[kSlotAuxSignal] != 0;
    if (m_iTechnique == tech::CP) {
        g.m_bSecondChannel = m_bDualChannel != 0;
        if (m_iPlotMode)
            g.m_iDspData = 22;
    } else if (m_iTechnique == tech::PSC) {
        g.m_iDspData = 1;
        g.m_iProbeMode = m_iSecmSignal;
    } else if (m_iTechnique == tech::PITT) {
        g.m_iDspData = 1;
    }
    if (scaledProbe || (m_iTechnique == tech::PSC && m_iSecmSignal == 3)) {
        // The lower limit only ever stretches: with -0.5 below and x 3, the full scale is 5 and
        // the range -0.5 to 5.
        g.m_fYMin = std::min(g.m_fYMin, x);
        g.m_fYMax = f;
        if (scaledProbe)
            m_iGraphProbeSel = m_iProbeSel2;
    } else if (m_iTechnique != tech::PITT) {
        g.m_fYMin = -f;
        g.m_fYMax = f;
    }
    RedrawRescaled(dc, 2);

    if (m_iTechnique == tech::CP && m_iPlotMode) {
        // In this plot mode the second channel has its own count and its own x values, so it
        // cannot share the loop below. The clamp keeps the indices within half the buffer.
        const int n2 = std::clamp(m_iPointCount2, 0, BufferCapacity() / 2);
        for (int k = 0; k < n2; ++k)
            PlotWrapped(dc, m_pX[Channel2Index(k)], m_pY[Channel2Index(k)]);
        return;
    }
    const int quarter = BufferCapacity() / 4;
    const int n = PointsWithin(m_iTechnique == tech::DDPA ? 4 : 2);
    for (int k = 0; k < n; ++k) {
        // For DDPA this is the second channel's reading, from which the entry in the last quarter
        // is taken.
        float v = m_pY[Channel2Index(k)];
        if (m_iTechnique == tech::DDPA)
            v -= m_pY[3 * quarter + k];
        else if (scaledProbe)
            v *= m_fYFactor2;
        PlotWrapped(dc, m_pX[k], v);
    }
}

// Serves logarithmic values, so a step is a tenth of a decade. Techniques without a replot branch
// below get new axes only.
void CRunEngine::ExtendYByTenths(plat::DrawContext& dc, float x)
{
    CGraphDraw& g = m_graph;
    if (!std::isfinite(x) || (g.m_fYMin <= x && x <= g.m_fYMax))
        return;
    g.m_fYMax = RaiseBySteps(g.m_fYMax, x, 0.1);
    g.m_fYMin = LowerBySteps(g.m_fYMin, x, 0.1);
    g.m_bVoltageData = 0;
    if (m_iTechnique == tech::IMP)
        g.m_iDspData = 2;
    else if (m_iTechnique == tech::IMPT || m_iTechnique == tech::PSC || m_iTechnique == tech::IMPE)
        g.m_iDspData = 0;
    RedrawRescaled(dc, 1);

    if (m_iTechnique == tech::TAFEL) {
        const int n = PointsWithin(1);
        for (int k = 0; k < n; ++k) {
            // A zero current has no logarithm; it is taken as 1e-12 and plots at -12.
            const float a = std::fabs(m_pY[k]);
            PlotWrapped(dc, m_pX[k], std::log10(a == 0.0f ? 1e-12f : a));
        }
        return;
    }
    if (m_iTechnique != tech::IMP && m_iTechnique != tech::IMPT && m_iTechnique != tech::PSC
        && m_iTechnique != tech::IMPE)
        return;
    const int n = PointsWithin(2);
    for (int k = 0; k < n; ++k) {
        SelectCurve2Pen(dc);
        // IMP is drawn against the logarithm of its stored x, the others against x itself.
        const float px = m_iTechnique == tech::IMP ? std::log10(m_pX[k]) : m_pX[k];
        PlotWrapped(dc, px, LogMagnitude(m_pY[k], m_pY[Channel2Index(k)]));
    }
}

// The phase counterpart of ExtendYByTenths, in the second pane: an upper limit of 90 and a value
// of 97 give 100.
void CRunEngine::ExtendYByFives(plat::DrawContext& dc, float x)
{
    CGraphDraw& g = m_graph;
    if (!std::isfinite(x) || (g.m_fYMin <= x && x <= g.m_fYMax))
        return;
    g.m_fYMax = RaiseBySteps(g.m_fYMax, x, 5.0);
    g.m_fYMin = LowerBySteps(g.m_fYMin, x, 5.0);
    g.m_bVoltageData = 0;
    if (m_iTechnique == tech::IMP)
        g.m_iDspData = 3;
    else if (m_iTechnique == tech::IMPT || m_iTechnique == tech::PSC || m_iTechnique == tech::IMPE)
        g.m_iDspData = 1;
    RedrawRescaled(dc, 2);

    if (m_iTechnique != tech::IMP && m_iTechnique != tech::IMPT && m_iTechnique != tech::PSC
        && m_iTechnique != tech::IMPE)
        return;
    const int n = PointsWithin(2);
    for (int k = 0; k < n; ++k) {
        SelectCurve3Pen(dc);
        const float px = m_iTechnique == tech::IMP ? std::log10(m_pX[k]) : m_pX[k];
        PlotWrapped(dc, px, MinusPhase(m_pY[k], m_pY[Channel2Index(k)]));
    }
}

void CRunEngine::AutoScaleYPair(plat::DrawContext& dc, float re, float mim)
{
    CGraphDraw& g = m_graph;
    if (!std::isfinite(re) || !std::isfinite(mim))
        return;
    // Both tests are strict, so a value lying exactly on a limit also rescales.
    if (g.m_fYMin < std::min(re, mim) && g.m_fYMax > std::max(re, mim))
        return;
    // The extremes must already include this point. Negating the imaginary part swaps its ends:
    // real 10 to 120 and imaginary -40 to 5 give lower -5 and upper 120.
    const float lower = std::min(m_fImpExtremes[0], -m_fImpExtremes[3]);
    const float upper = std::max(m_fImpExtremes[1], -m_fImpExtremes[2]);
    const float t = engine::CeilingNextInteger(upper);
    // With all values above zero the range still starts at the origin.
    const float u = lower > 0.0f ? 0.0f : -engine::CeilingNextInteger(-lower);
    g.m_fXMin = g.m_fYMin = u;
    g.m_fXMax = g.m_fYMax = t;
    g.m_bVoltageData = 0;
    RedrawRescaled(dc, 1);

    // Real part against minus the imaginary part, as they are (no wrapping).
    const int n = PointsWithin(2);
    for (int k = 0; k < n; ++k)
        g.PlotPoint(dc, m_pY[k], -m_pY[Channel2Index(k)]);
}

// Replots only entries first up to, but not including, end, so a method can redraw just the part
// of the buffer it is showing.
void CRunEngine::RescalePaneAndReplot(plat::DrawContext& dc, float x, int first, int end, int pane)
{
    // A reference, so the new scale is stored for the pane that was asked for.
    float& fullScale = pane == 1 ? m_fYFullScale1 : m_fYFullScale2;
    if (!std::isfinite(x) || std::fabs(x) < 1.001 * fullScale)
        return;
    const float f = engine::Ceiling125(std::fabs(x));
    if (f == 0.0f)
        return;
    fullScale = f;

    // The sweep-step functions title the right pane as the auxiliary voltage.
    m_graph.m_iPlotType2 = pane == 1 ? 0 : 1;
    m_graph.m_fYMin = -f;
    m_graph.m_fYMax = f;
    RedrawRescaled(dc, pane == 1 ? 1 : 2);
    // Without buffers the pane still gets its new axes.
    if (!m_pX || !m_pY)
        return;
    first = std::max(first, 0);
    // Second-channel points lie in the other half of the buffer, so pane 2 may index only half the
    // capacity.
    end = std::min(end, pane == 1 ? BufferCapacity() : BufferCapacity() / 2);
    for (int k = first; k < end; ++k)
        PlotWrapped(dc, m_pX[k], pane == 1 ? m_pY[k] : m_pY[Channel2Index(k)]);
}
