// CCvFitter, the objective and the simplex search: the evaluation of a parameter vector with
// its limits, the shape error inside the fit window, the regular simplex and its restarts, the
// vertex moves and the search loop that ends at the tolerance, after 35 restarts, at the
// iteration limit or at Stop.
#include "sim/cv/CCvFitter.h"

#include "platform/clock.h"
#include "platform/pump.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// Edges of the simplex, indexed by the restart number.
constexpr float kSteps[6] = { 0.003082f, 0.000618f, 0.03082f, 0.0000618f, 0.3082f, 0.5f };
// Score of a curve that cannot be compared; ComputeError returns nothing larger, so such a vertex
// ranks as worst.
constexpr double kWorstError = static_cast<double>(1e30f);
/// The largest rate constant of a fit: the largest of the single-precision fields it goes to.
constexpr double kLargestConstant = std::numeric_limits<float>::max();

float Step(int index)
{
    // Restarts beyond the table keep its last (largest) edge.
    return kSteps[std::clamp(index, 0, 5)];
}

} // namespace

// Scores a parameter vector: it expands v to all constants, applies the limits and the mechanism,
// simulates and compares. v is 1-based and is written back with the corrected values, so callers
// end up holding the point that was really simulated. With full set, or when nothing is fixed, v
// has the full layout; otherwise it holds just the free parameters.
double CCvFitter::Evaluate(double* v, int full)
{
    const int n = m_equationCount;
    const int m = m_freeReactionParams;
    const int N = m_freeParams;
    const bool isFull = full || m_paramCount == N;
    double x[kVectorSlots];
    // A constant that is neither fixed nor free keeps this 1.
    std::fill(x, x + kVectorSlots, 1.0);
    if (isFull) {
        std::copy(v + 1, v + m_paramCount + 1, x + 1);
    } else {
        for (int i = 1; i <= n; ++i) {
            if (m_fixK[i])
                x[3 * i - 2] = m_startK[i];
            if (m_fixE0OrKb[i])
                x[3 * i - 1] = m_startE0OrKb[i];
            if ((m_reactionKind[i] == 1 || m_reactionKind[i] == 2) && m_fixAlpha[i])
                x[3 * i] = m_startAlpha[i];
        }
        for (int j = 1; j <= m; ++j)
            x[m_freeIndex[j]] = v[j];
        // The capacitance, when free, follows the m free reaction parameters as the last entry of
        // v.
        if (m_fixCapacitance)
            x[3 * n + 1] = m_startCapacitance;
        else if (N > m)
            x[3 * n + 1] = v[m + 1];
    }

    for (int i = 1; i <= n; ++i) {
        double& k = x[3 * i - 2];
        double& e = x[3 * i - 1];
        double& a = x[3 * i];
        // The constants tried are those the fit's fields and the settings can hold.
        k = std::min(std::fabs(k), kLargestConstant);
        // Values out of range are thrown back well inside it rather than set on the edge, so
        // vertices do not pile up at a limit: an alpha of 0.8 becomes 0.618, a potential of 12
        // becomes 6.18.
        if (e < -10.0)
            e = -6.18;
        else if (e > 10.0)
            e = 6.18;
        if (std::fabs(e) < 1e-20)
            e = 0.0;
        if (m_reactionKind[i] == 1 || m_reactionKind[i] == 2) {
            if (a < 0.26)
                a = 0.382;
            else if (a > 0.74)
                a = 0.618;
        } else {
            // For the other reaction kinds the slot holds a kb, so the sign is dropped.
            e = std::min(std::fabs(e), kLargestConstant);
        }
    }
    x[3 * n + 1] = std::clamp(std::fabs(x[3 * n + 1]), static_cast<double>(1e-6f), 1e6);

    // Runs after the limits, so the dependent constants follow from the limited ones, and before
    // the simulation, which reads the fractions and the total concentration set there.
    ApplyMechanismConstraints(x);

    if (isFull) {
        std::copy(x + 1, x + m_paramCount + 1, v + 1);
    } else {
        for (int j = 1; j <= m; ++j)
            v[j] = x[m_freeIndex[j]];
        if (!m_fixCapacitance && N > m)
            v[m + 1] = x[3 * n + 1];
    }
    // The simulation takes its constants from these fields, not from x.
    for (int i = 1; i <= n; ++i) {
        m_fitK[i] = x[3 * i - 2];
        m_fitE0OrKb[i] = x[3 * i - 1];
        if (m_reactionKind[i] == 1 || m_reactionKind[i] == 2)
            m_fitAlpha[i] = x[3 * i];
    }
    m_fitCapacitance = m_dimensionless ? 0.0 : x[3 * n + 1];

    if (m_system == 0)
        SimulateDiffusive();
    else if (m_system == 1)
        SimulateSurface();
    return ComputeError();
}

// Compares shapes: both curves are scaled to unit peak, so the size of the simulated current does
// not affect the error. On the way it refreshes m_measuredNorm and m_measuredScale and leaves
// m_simulated in the units of the data, ready to draw.
double CCvFitter::ComputeError()
{
    const int count = m_pointCount;
    const int skip = std::max(m_skip, 1);
    const float c = m_dimensionless ? 0.0f : static_cast<float>(m_scanRate * m_fitCapacitance * 1e-6);

    float hi = -1e20f;
    float lo = 1e20f;
    bool any = false;
    for (int i = 0; i < count; i += skip) {
        const float s = m_simulated[i];
        any = any || std::fabs(s) > 1e-20f;
        hi = std::max(hi, s);
        lo = std::min(lo, s);
    }
    // A zero or flat curve has no shape to scale. This exit comes before the normalisation, so the
    // normalised data keep their former values.
    if (!any || std::fabs(hi - lo) < 1e-20)
        return kWorstError;
    if (m_flipCurrent) {
        for (int i = 0; i < count; i += skip)
            m_simulated[i] = -m_simulated[i];
    }

    // Both curves scaled to unit peak magnitude, the capacitive current taken off the data.
    hi = -1e20f;
    lo = 1e20f;
    for (int i = 0; i < count; ++i) {
        // This is repeated per evaluation because c changes with the fitted capacitance. All
        // points are used, also when the simulation skips some.
        const float f = m_measured[i] - m_sweepSign[i] * c;
        hi = std::max(hi, f);
        lo = std::min(lo, f);
    }
    float a = std::max(std::fabs(hi), std::fabs(lo));
    // Written as a negated comparison so that a NaN also falls back to 1.
    if (!(a > 1e-20f))
        a = 1.0f;
    m_measuredScale = a;
    for (int i = 0; i < count; ++i)
        m_measuredNorm[i] = (m_measured[i] - m_sweepSign[i] * c) / a;

    hi = -1e20f;
    lo = 1e20f;
    for (int i = 0; i < count; i += skip) {
        hi = std::max(hi, m_simulated[i]);
        lo = std::min(lo, m_simulated[i]);
    }
    float b = std::max(std::fabs(hi), std::fabs(lo));
    if (!(b > 1e-20f))
        b = 1.0f;

    double sum = 0.0;
    int inside = 0;
    for (int i = 0; i < count; i += skip) {
        float& s = m_simulated[i];
        s /= b;
        const double e = m_pointPotential[i];
        // The window limits themselves are excluded. Points outside it are still scaled for the
        // display.
        if (m_windowLow < e && e < m_windowHigh) {
            const double d = m_measuredNorm[i] - s;
            sum += d * d;
            ++inside;
        }
        // Undoes the scaling and adds the capacitive current that was taken off the data.
        s = s * m_measuredScale + m_sweepSign[i] * c;
    }
    // The mean over the points inside keeps errors comparable between different values of m_skip;
    // an empty window scores as worst.
    double error = inside > 0 ? std::sqrt(sum / inside) : kWorstError;
    // A non-finite curve (NaN or infinite) scores as the worst error, never as a NaN.
    if (!(error >= 0.0) || error > kWorstError)
        error = kWorstError;
    return error;
}

// Starts a new simplex around the estimates. The restart number varies both the start point and
// the edge lengths, so a restart does not simply repeat the search that got stuck.
void CCvFitter::BuildSimplex()
{
    const int r = ++m_restartCount;
    // The current vector is overwritten below, so a better one has to be saved first.
    if (m_bestError > m_currentError) {
        m_bestError = m_currentError;
        std::copy(m_current, m_current + kVectorSlots, m_best);
    }
    const int n = m_equationCount;
    const int N = std::clamp(m_freeParams, 0, kVectorSlots - 2);
    const int capIndex = 3 * n + 1;
    double* row0 = m_simplex[0];
    double edge[kVectorSlots] = {};
    // The three edges move through the table at different speeds. Restart 7 takes entries 1, 2 and
    // 3, that is 0.000618, 0.03082 and 0.0000618.
    const double sA = Step(r % 6);
    const double sB = Step(r / 3);
    const double sC = Step(r / 2);
    for (int j = 1; j <= N; ++j) {
        const int idx = m_freeIndex[j];
        if (idx == capIndex) {
            // A start of 0 is lifted to 1e-6 by the limits in Evaluate.
            row0[j] = r % 3 == 0 ? m_startCapacitance : (r % 5 == 0 ? 0.0 : 1.0);
            edge[j] = sB + sC;
            continue;
        }
        // Inverts the layout of the full vector: idx 5 gives p = 2 and which = 2, the Eo or kb of
        // reaction 2.
        const int p = (idx + 2) / 3;
        const int which = idx - 3 * (p - 1); // 1 k, 2 Eo or kb, 3 alpha
        if (which == 1) {
            row0[j] = r % 3 == 0 ? 10.0 * m_kEstimate[p] : m_kEstimate[p];
            const double i3 = 3.0 * p - 2.0;
            // The edge grows with the slot number, so later reactions spread wider: the factor is
            // 1 for the first k and 16 for the second.
            edge[j] = r / 3 == 3 ? 90.0 * p * p * sA : i3 * i3 * sC;
        } else if (which == 2) {
            row0[j] = m_e0Estimate[p];
            const double i3 = 3.0 * p - 1.0;
            edge[j] = i3 * i3 * sB;
        } else {
            if (r % 3 == 0)
                row0[j] = m_startAlpha[p];
            else if (r % 4 == 0)
                row0[j] = 0.0;
            else if (r % 5 == 0)
                row0[j] = 0.5;
            else
                row0[j] = m_best[3 * n];
            const double i3 = 3.0 * p;
            edge[j] = i3 * i3 * i3 * sA;
        }
    }
    for (int j = 1; j <= N; ++j)
        m_current[m_freeIndex[j]] = row0[j];
    m_currentError = Evaluate(m_current, 1);

    // Without free parameters there is no simplex, and the formulas below would divide by N = 0.
    if (N <= 0)
        return;
    const double root = std::sqrt(static_cast<float>(N + 1));
    for (int j = 1; j <= N; ++j) {
        // The two offsets of a regular simplex: vertex i moves by d along its own axis and by q
        // along the others. For N = 2 and an edge of 1 they are 0.966 and 0.259, which puts the
        // vertex at distance 1 from row 0.
        const double d = edge[j] / (1.414 * N) * (root + N - 1);
        const double q = edge[j] / (1.414 * N) * (root - 1);
        for (int i = 1; i <= N; ++i)
            m_simplex[i][j] = row0[j] + (i == j ? d : q);
    }
}

// Sorts the vertex indices by falling error, so entry 0 is the worst and entry N the best. Equal
// errors put the lower index first: 0.3, 0.1, 0.3 gives the order 0, 2, 1. MoveVertex relies on
// this order.
void CCvFitter::RankVertices()
{
    const int N = m_freeParams;
    for (int i = 0; i <= N; ++i)
        m_vertexOrder[i] = i;
    for (int i = 0; i < N; ++i) {
        int worst = i;
        for (int j = i + 1; j <= N; ++j) {
            const double a = m_vertexError[m_vertexOrder[j]];
            const double b = m_vertexError[m_vertexOrder[worst]];
            if (a > b || (a == b && m_vertexOrder[j] < m_vertexOrder[worst]))
                worst = j;
        }
        std::swap(m_vertexOrder[i], m_vertexOrder[worst]);
    }
    m_worstVertex = m_vertexOrder[0];
    m_secondWorstVertex = m_vertexOrder[std::min(1, N)];
    m_bestVertex = m_vertexOrder[N];
}

// One simplex move: reflects the worst vertex through the centroid of the others and, if that does
// not help, goes on to the next worst. Returns the index of the replaced vertex, 100 on Stop, or
// m_paramCount + 1 after a shrink.
int CCvFitter::MoveVertex(plat::DrawContext& dc, int n, double (*simplex)[kVectorSlots], int* order)
{
    const int N = n;
    // Up to N - 1 vertices are tried when N is above 3, otherwise up to two.
    const int K = N > 3 ? N - 2 : 1;
    const double worstError = m_vertexError[m_worstVertex];
    const double secondError = m_vertexError[m_secondWorstVertex];
    const double bestError = m_vertexError[m_bestVertex];
    double centroid[kVectorSlots];
    double trial[kVectorSlots];
    double reflection[kVectorSlots];
    double f = kWorstError;
    for (int k = 0; k <= K && k <= N; ++k) {
        const int w = order[k];
        for (int j = 1; j <= N; ++j) {
            double sum = 0.0;
            for (int i = 0; i <= N; ++i) {
                if (i != w)
                    sum += simplex[i][j];
            }
            centroid[j] = sum / N;
        }
        double lambda = 1.0;
        double fr = 0.0;
        for (int attempt = 1;; ++attempt) {
            DrawElapsedTime(dc, 1);
            if (PumpMessages(dc))
                return 100;
            // With the centroid at 1 and the vertex at 0.4, lambda 1 gives 1.6; the second attempt
            // then gives 0.7 for -0.5, 1.3 for 0.5 and 2.2 for 2.
            for (int j = 1; j <= N; ++j)
                trial[j] = centroid[j] + (centroid[j] - simplex[w][j]) * lambda;
            f = Evaluate(trial, 0);
            if (attempt == 1) {
                fr = f;
                // Copied after Evaluate, so the saved reflection already contains the limits.
                std::copy(trial + 1, trial + N + 1, reflection + 1);
                if (f > worstError)
                    lambda = -0.5;
                else if (f > secondError)
                    lambda = 0.5;
                else if (f < bestError)
                    lambda = 2.0;
                else
                    break;
                continue;
            }
            // The second attempt counts only if it is no worse than the reflection, which is
            // otherwise restored together with its error.
            if (f > fr) {
                std::copy(reflection + 1, reflection + N + 1, trial + 1);
                f = fr;
            }
            break;
        }
        if (f < worstError) {
            std::copy(trial + 1, trial + N + 1, simplex[w] + 1);
            m_vertexError[w] = f;
            return w;
        }
    }
    // The last trial goes to the first vertex it betters.
    for (int k = 1; k <= N - 1; ++k) {
        const int v = order[k];
        if (m_vertexError[v] > f) {
            std::copy(trial + 1, trial + N + 1, simplex[v] + 1);
            m_vertexError[v] = f;
            return v;
        }
    }
    // Partial shrink of the worst vertex towards the last row.
    const int w = order[0];
    for (int j = 1; j <= N; ++j)
        simplex[w][j] = 0.382 * simplex[w][j] + 0.618 * simplex[N][j];
    // This is not a vertex index, so Search evaluates all vertices again, including the one just
    // moved, whose stored error is out of date.
    return m_paramCount + 1;
}

// Runs the search on a simplex that must already have been built, since the loop begins by
// evaluating its rows. The best vector found ends up in both m_best and m_current, and its error
// is returned.
double CCvFitter::Search(plat::DrawContext& dc)
{
    const int n = m_equationCount;
    const int N = m_freeParams;
    // Number of iterations without progress that are tolerated before a restart.
    const int L = std::max(10 * n, 30);
    // Matches no vertex, so the first round evaluates them all; later it names the vertex whose
    // error MoveVertex has just stored.
    int last = 44;
    double history[5] = { 1e50, 1e50, 1e50, 1e50, 1e50 };
    m_stopRequested = m_endRequested;
    m_restartCount = 0;
    m_stallCount = 0;
    m_startTick = plat::TickCount();
    m_elapsedMs = 0;
    m_maxIterations = 200000;
    int iteration = 1;
    for (; iteration < m_maxIterations; ++iteration) {
        DrawElapsedTime(dc, 1);
        if (m_tolerance >= m_currentError || m_tolerance >= m_bestError)
            break;
        for (int i = 0; i <= N; ++i) {
            DrawElapsedTime(dc, 1);
            if (PumpMessages(dc))
                break;
            if (i != last)
                m_vertexError[i] = Evaluate(m_simplex[i], 0);
            if (m_system == 0)
                DrawElapsedTime(dc, 1);
        }
        if (m_stopRequested)
            break;
        RankVertices();
        const double bestVertexError = m_vertexError[m_bestVertex];
        // An error that matches one of the last five distinct best values is no progress, even if
        // the simplex is moving back and forth between them.
        const bool seen = std::find(history, history + 5, bestVertexError) != history + 5;
        if (!seen) {
            std::copy_backward(history, history + 4, history + 5);
            history[0] = bestVertexError;
        }
        if (!seen && bestVertexError < m_bestError) {
            m_stallCount = 0;
            for (int j = 1; j <= N; ++j)
                m_best[m_freeIndex[j]] = m_simplex[m_bestVertex][j];
            m_bestError = Evaluate(m_best, 1);
            UpdateFitDisplay(dc, iteration);
            if (m_tolerance >= m_bestError)
                break;
        }
        if (!seen && m_currentError > bestVertexError) {
            m_currentError = bestVertexError;
            for (int j = 1; j <= N; ++j)
                m_current[m_freeIndex[j]] = m_simplex[m_bestVertex][j];
            m_stallCount = 0;
        } else {
            if (m_restartCount > 35)
                break;
            // Best and worst are equal, so the simplex has no direction left to move in and is
            // rebuilt at once.
            if (!(bestVertexError < m_vertexError[m_worstVertex])) {
                ++m_flatRestarts;
                PrepareSearch(2);
            }
            if (++m_stallCount > L) {
                PrepareSearch(2);
                m_stallCount = 0;
            }
        }
        if (m_tolerance >= m_currentError)
            break;
        // The last simulation was of some other vector, so the best one is simulated again before
        // its curve is drawn.
        m_bestError = Evaluate(m_best, 1);
        UpdateFitDisplay(dc, iteration);
        last = MoveVertex(dc, N, m_simplex, m_vertexOrder);
        if (last > 99)
            break;
    }
    m_lastIteration = iteration;

    if (m_bestError > m_currentError)
        std::copy(m_current, m_current + kVectorSlots, m_best);
    else
        std::copy(m_best, m_best + kVectorSlots, m_current);
    m_bestError = Evaluate(m_best, 1);
    // The search may have simulated only every m_skip-th point; the final curve is computed at all
    // of them. The result of this evaluation is not stored, so m_bestError remains that of the
    // coarser spacing.
    if (m_skip > 1) {
        m_skip = 1;
        UpdateStepTerm();
        Evaluate(m_best, 1);
    }
    UpdateFitDisplay(dc, m_maxIterations + 1);
    if (m_display)
        m_display->ReturnPrompt(*this, dc);
    else
        ReturnPrompt(dc);
    return m_bestError;
}

// Lets the window work during the fit and reports Stop. After a change of canvas size it also
// refits the viewport and redraws the best curve, which overwrites m_simulated; callers therefore
// call it before an evaluation, not between the evaluation and the use of its curve.
int CCvFitter::PumpMessages(plat::DrawContext& dc)
{
    static int s_lastWidth = 640;
    static int s_lastHeight = 480;
    plat::PumpMessages();
    if (!m_stopRequested && (m_canvasWidth != s_lastWidth || m_canvasHeight != s_lastHeight)) {
        if (m_plotCanvas.cx > 0 && m_plotCanvas.cy > 0) {
            // The plot as the view laid it out when the fit began (its parameter column may
            // have narrowed it), in proportion to the canvas now.
            const auto scale = [](int v, int now, int then) {
                // The product is formed in 64 bits to avoid overflow. An extent of 600 on a canvas
                // of 800 becomes 750 on one of 1000.
                return static_cast<int>(static_cast<long long>(v) * now / then);
            };
            dc.SetViewportOrg(scale(m_plotViewportOrg.x, m_canvasWidth, m_plotCanvas.cx),
                              scale(m_plotViewportOrg.y, m_canvasHeight, m_plotCanvas.cy));
            dc.SetViewportExt(scale(m_plotViewportExt.cx, m_canvasWidth, m_plotCanvas.cx),
                              scale(m_plotViewportExt.cy, m_canvasHeight, m_plotCanvas.cy));
        } else {
            dc.SetViewportOrg(0, m_canvasHeight);
            const double height = m_panelLayout ? -0.95 * m_canvasHeight : -static_cast<double>(m_canvasHeight);
            dc.SetViewportExt(static_cast<int>(0.8 * m_canvasWidth), static_cast<int>(height));
        }
        s_lastWidth = m_canvasWidth;
        s_lastHeight = m_canvasHeight;
        m_bestError = Evaluate(m_best, 1);
        UpdateFitDisplay(dc, m_maxIterations + 1);
    }
    return m_stopRequested;
}

