// The two search engines of a fit stage: a bounded coordinate search whose steps grow after a
// success and shrink and turn after a failure, and a simplex search whose vertices pass through
// the start-value estimate.
#include "platform/pump.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>

namespace {

// Lowers the deviation from the measured spectrum by changing the element values in place and
// scoring each set with FitEvaluate, which recomputes only when a value has changed. Fit picks one
// engine per stage and must first have filled m_startValues and the list of free parameters, which
// both engines rely on. The coordinate engine moves one value at a time; the simplex engine keeps
// whole sets as vertices, copies them into the elements to score them, then sorts and moves them.
// A search that uses up its cycles puts its best set back and recomputes, while m_fitBestError
// carries the best error from stage to stage.
constexpr float kExpand = 2.717f;
// Applied with a change of sign after a failed trial: a step of 10 becomes -6.18, then 3.82, so
// the trials close in on the value from both sides.
constexpr float kShrink = 0.618f;
// The level starts at 2, so a search is rescaled at most 12 times; at level 14 the fraction of the
// range used is 0.618^14, about 0.0012.
constexpr int kMaxLevel = 14;

constexpr plat::COLORREF kBlue = plat::RGB(0, 0, 255);
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

// Into lower .. upper (the upper bound wins when the bounds are crossed).
float Bounded(float v, float lower, float upper)
{
    if (v < lower)
        v = lower;
    // Unlike std::clamp, which is undefined for crossed bounds, two plain tests in this order give
    // a fixed result: bounds 5 and 3 turn 4 into 5 and then into 3.
    if (v > upper)
        v = upper;
    return v;
}

} // namespace

// Visits the free parameters in turn and gives each at most one successful step per cycle. The
// variable error is what a trial must beat and is read afresh every cycle, so it can rise after a
// rescale; best and bestValues hold the lowest accepted trial of the whole search.
void CCircuitEditor::CoordinateSearch(int stage, plat::DrawContext& dc)
{
    // Elements are numbered from 3, so the loops run from 3 to n inclusive and n must stay a valid
    // index.
    const int n = std::min(m_elementCount, kElements - 1);
    const float tolerance = m_fitTolerance;
    auto within = [tolerance](float e) { return e >= 0.0f && e <= tolerance; };
    auto params = [](const CCircuitElement& e) { return std::clamp(e.paramCount, 0, 5); };

    float best = 1e20f;
    float bestValues[kElements][5];
    // Taken before any value is moved into its bounds: if no trial succeeds, the search ends with
    // exactly the values it was given.
    for (int k = 0; k < kElements; ++k)
        std::copy_n(m_elements[static_cast<std::size_t>(k)].value, 5, bestValues[k]);
    float step[kElements][5] = {};
    int level = 2;
    int stalls = 0;
    float lastError = 1e20f;
    float lastTrial = 1e20f;

    // Forces a real computation, since the cached result is matched by element values alone.
    m_evaluated = false;
    float error = FitEvaluate();
    if (!within(error)) {
        // Bounds of the type, the values brought inside them; open or shorted elements frozen.
        for (int k = 3; k <= n; ++k) {
            CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
            if (Unconnected(k) || m_shorted[k]) {
                HoldElement(k);
                continue;
            }
            SetDefaultBounds(k);
            // Odd and even stages restart from different places. With an upper bound of 1000, a
            // value of 5000 becomes 1000 in an even stage and 618 in an odd one; a value below the
            // lower bound becomes that bound or 146.
            for (int j = 0; j < params(e); ++j) {
                if (e.value[j] > e.upper[j])
                    e.value[j] = stage % 2 == 0 ? e.upper[j] : kShrink * e.upper[j];
                else if (e.value[j] < e.lower[j])
                    e.value[j] = stage % 2 == 0 ? e.lower[j] : 0.146f * e.upper[j];
            }
        }

        // The first trial of each free parameter comes back to its value.
        for (int k = 3; k <= n; ++k) {
            CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
            if (e.freeCount <= 0)
                continue;
            for (int j = 0; j < params(e); ++j) {
                if (e.fixed[j])
                    continue;
                float& v = e.value[j];
                // A value on a bound is first moved inside, with its step pointing further away
                // from that bound. At an upper bound of 100 the value becomes 61.8 and the step
                // 38.2, so it waits at 23.6 and the first trial lands on 61.8.
                if (v >= e.upper[j]) {
                    v = kShrink * e.upper[j];
                    step[k][j] = kShrink * v;
                } else if (v <= e.lower[j]) {
                    v = 0.382f * e.upper[j];
                    step[k][j] = -kShrink * v;
                } else {
                    step[k][j] = kShrink * v;
                }
                v -= step[k][j];
            }
        }

        // Stage 1 allows 12 cycles per element, stage 2 allows 24 and later stages 30.
        const int cycles = std::min(12 * stage, 30) * m_elementCount;
        bool finished = false;
        for (int c = 0; c < cycles && !finished; ++c) {
            // Rejected trials have been taken back since the last computation, so the error of the
            // values now in place is needed as the reference for this cycle.
            error = FitEvaluate();
            if (within(error) || FitStopAsked())
                break;
            if ((stage == 3 || stage == 4) && (c == 0 || c == cycles / 2)) {
                EstimateStartValues();
                // The count is still 0 in the first cycle, so this can only apply at the halfway
                // point.
                if (stalls == 2) {
                    error = FitEvaluate();
                    if (within(error))
                        break;
                }
            }

            // A search that stalls is rescaled, ever more finely, until the level runs out.
            if (error == lastError || (c > level && (c - level) % 2 == 0)) {
                // A repeated error counts as a stall, and so does every second cycle past the
                // level: at level 2 these are cycles 4, 6, 8 and so on. Any other cycle resets the
                // count, so a rescale takes three stalls in a row.
                ++stalls;
                if (stalls % 3 == 0) {
                    if (++level > kMaxLevel)
                        break;
                    const float fine = std::pow(kShrink, static_cast<float>(level));
                    for (int k = 3; k <= n; ++k) {
                        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
                        for (int j = 0; j < params(e); ++j) {
                            float& v = e.value[j];
                            if (e.freeCount <= 0 || e.fixed[j]) {
                                // Fixed parameters of an element that is partly free return to
                                // their start values; a held element is left as it is.
                                if (e.freeCount > 0)
                                    v = m_startValues[k][j];
                                step[k][j] = 0.0f;
                                continue;
                            }
                            // At level 3 a value on a bound is moved by 0.236 of the range, and
                            // one in between is divided by about 8.15. As at the start, the step
                            // is then taken off so that the first trial restores the new value.
                            if (v >= e.upper[j])
                                v -= (e.upper[j] - e.lower[j]) * fine;
                            else if (v <= e.lower[j])
                                v = (e.upper[j] - e.lower[j]) * fine;
                            else
                                v /= kExpand * static_cast<float>(level);
                            step[k][j] = kShrink * v;
                            v -= step[k][j];
                        }
                    }
                    // The rescaled values usually score differently, and the trials below must be
                    // compared with them and not with the error before the rescale.
                    error = FitEvaluate();
                    if (within(error))
                        break;
                }
            } else {
                lastError = error;
                stalls = 0;
            }

            // Between 3 and 7 failed trials per parameter, varying with the cycle.
            const int tries = c % 5 + 1 + 2;
            for (int k = 3; k <= n && !finished; ++k) {
                CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
                if (e.freeCount <= 0)
                    continue;
                for (int j = 0; j < params(e) && !finished; ++j) {
                    float& v = e.value[j];
                    if (e.fixed[j]) {
                        v = m_startValues[k][j];
                        continue;
                    }
                    // Kept as a way back for the case where the value before a trial already lies
                    // on the bound that the trial hits.
                    const float entry = v;
                    float& s = step[k][j];
                    for (int t = 0;;) {
                        // Fitting Stop and repaints are seen between trials.
                        plat::PumpMessages();
                        // This must follow the pumping of messages, which is what lets a stop
                        // request arrive. The values found so far are not lost, because the end of
                        // the search restores the best set.
                        if (FitStopAsked()) {
                            m_fitError = lastTrial;
                            finished = true;
                            break;
                        }
                        const float old = v;
                        v = Bounded(v + s, e.lower[j], e.upper[j]);
                        const float trial = FitEvaluate();
                        lastTrial = trial;
                        if (within(trial)) {
                            // The goal is met: these values stay.
                            m_fitError = trial;
                            error = trial;
                            finished = true;
                            break;
                        }
                        // Only one success per visit: the longer step is saved for the next cycle,
                        // so that the other parameters can adjust first.
                        if (trial < error) {
                            error = trial;
                            if (trial < best) {
                                best = trial;
                                for (int q = 3; q <= n; ++q)
                                    std::copy_n(m_elements[static_cast<std::size_t>(q)].value, 5, bestValues[q]);
                            }
                            s *= kExpand;
                            break;
                        }
                        // A failure on the bound ends the visit at once, since further steps that
                        // way would be cut to the same point. The step is made positive here, and
                        // negative at the upper bound, so that the next visit moves inwards.
                        if (v == e.lower[j]) {
                            v = old <= e.lower[j] ? entry : old;
                            s = kShrink * std::fabs(s);
                            break;
                        }
                        if (v == e.upper[j]) {
                            v = old >= e.upper[j] ? entry : old;
                            s = -kShrink * std::fabs(s);
                            break;
                        }
                        // The shrunken and turned step outlives the visit, so the next cycle
                        // continues from the finer scale.
                        v = old;
                        s = -kShrink * s;
                        if (++t >= tries)
                            break;
                    }
                }
            }
            if (finished)
                break;

            DrawFitProgress(dc, kBlue, m_fitBestError, "Error = %10.4g    ", false);
            DrawFitTime(dc);
            if (error < m_fitBestError) {
                m_fitBestError = error;
                DrawFitProgress(dc, kBlue, 0.0f, nullptr, true);
            }
        }
    }

    // Reached with a larger error after a stop, a used-up level or the last cycle; a set that met
    // the tolerance stays in place.
    if (error > tolerance) {
        error = best;
        for (int k = 3; k <= n; ++k)
            std::copy_n(bestValues[k], 5, m_elements[static_cast<std::size_t>(k)].value);
    }
    // Fixed parameters get their start values back, and both bounds close on them so that nothing
    // can move them later.
    for (int k = 3; k <= n; ++k) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        for (int j = 0; j < params(e); ++j) {
            if (!e.fixed[j])
                continue;
            e.value[j] = m_startValues[k][j];
            e.lower[j] = e.value[j];
            e.upper[j] = e.value[j];
        }
    }
    // The restored values differ from those of the last trial, so the impedances must be brought
    // into line with them.
    FitCompute();
    m_fitError = 1e20f;
    FlushFitProgress(dc);
}

// Takes an element out of the search. All five slots are closed, whatever the parameter count, and
// the current values become the start values, because the searches reset fixed parameters from
// m_startValues.
void CCircuitEditor::HoldElement(int k)
{
    CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    e.freeCount = 0;
    for (int j = 0; j < 5; ++j) {
        e.fixed[j] = 1;
        e.lower[j] = e.value[j];
        e.upper[j] = e.value[j];
        m_startValues[k][j] = e.value[j];
    }
}

// Each iteration scores all count + 1 vertices, ranks them and lets SimplexStep move one. A point
// accepted by SimplexStep can become the best only when the next iteration scores it.
void CCircuitEditor::SimplexSearch(int stage, plat::DrawContext& dc)
{
    const int n = std::min(m_elementCount, kElements - 1);
    auto within = [this](float e) { return e >= 0.0f && e <= m_fitTolerance; };
    m_evaluated = false;
    m_fitError = FitEvaluate();
    if (within(m_fitError))
        return;
    for (int k = 3; k <= n; ++k) {
        if (!Unconnected(k) && !m_shorted[k]) {
            SetDefaultBounds(k);
            continue;
        }
        HoldElement(k);
    }
    EstimateStartValues();
    m_fitError = FitEvaluate();
    if (within(m_fitError))
        return;

    const int count = m_fitParamCount;
    if (!FitStopAsked()) {
        float* first = Vertex(0);
        // Coordinate i of a vertex belongs to slot m_fitSlot[i] of element m_fitElement[i]; the
        // current values form vertex 0.
        for (int i = 0; i < count; ++i)
            first[i] = m_elements[static_cast<std::size_t>(m_fitElement[i])].value[m_fitSlot[i]];
        BuildSimplex(stage);
        // The trials change element values only (nothing is pumped in between): the estimate
        // compares the exponents alone with what it kept at the full check above.
        struct ValuesOnly
        {
            // Bound to the member by the assignment in the initializer, so the flag is cleared on
            // every way out of this block, before the best vertex is applied below.
            bool& flag;
            ~ValuesOnly() { flag = false; }
        } valuesOnly{ m_estimateValuesOnly = true };
        for (int iteration = 0; iteration < 20 * count; ++iteration) {
            DrawFitTime(dc);
            if (FitStopAsked())
                break;
            for (int r = 0; r <= count; ++r) {
                // The vertex is rewritten with the values actually used, so the error stored next
                // belongs to its contents.
                ApplyVertex(1, Vertex(r));
                m_vertexError[r] = FitEvaluate();
            }
            SortVertices();
            const float bestError = m_vertexError[m_bestVertex];
            // Two records are kept: m_fitError and m_fitBest for this search, m_fitBestError for
            // all stages.
            if (bestError < m_fitError) {
                m_fitError = bestError;
                std::copy_n(Vertex(m_bestVertex), count, m_fitBest);
            }
            if (bestError < m_fitBestError) {
                m_fitBestError = bestError;
                // The elements still hold the last vertex scored, and the labels are drawn from
                // the elements.
                ApplyVertex(0, Vertex(m_bestVertex));
                if (m_windowCount <= 0) {
                    FlushFitProgress(dc);
                    dc.SetTextColor(kRed);
                    DrawStatus(dc, 1000, m_statusY, "Error = Great       ");
                    m_fitBestError = 1e20f;
                    DrawValueLabels(dc);
                } else {
                    DrawFitProgress(dc, kRed, m_fitBestError, "Error = %10.4g     ", true);
                }
            }
            if (m_fitBestError <= m_fitTolerance)
                break;
            SimplexStep(count, m_vertexOrder);
        }
    }
    // SimplexStep leaves its last trial in the elements, whether accepted or not.
    ApplyVertex(0, m_fitBest);
    FitCompute();
    FlushFitProgress(dc);
}

// Places n vertices around vertex 0 with the offsets of a regular simplex, but with a distance
// that grows as the square of the vertex number. For n = 2 and p = 0.618, vertex 1 is shifted by
// about 0.60 and 0.16, vertex 2 by about 2.39 and 0.64. The offsets ignore the bounds, which
// ApplyVertex enforces later.
void CCircuitEditor::BuildSimplex(int stage)
{
    static constexpr float kSizes[7] = { 0.618f, 2.71727f, 45.618f, 2.71727f, 0.618f, 2.71727f, 0.618f };
    const int n = m_fitParamCount;
    // Stages 1 and 2 use the first size, 3 to 5 the second, 6 to 8 the third; from stage 9 on the
    // size is also multiplied by 2.7172 once per round.
    const int round = stage / 3;
    float p = kSizes[round % 7];
    if (round > 2) {
        for (int i = 0; i < round; ++i)
            p *= 2.7172f;
    }
    const float* first = Vertex(0);
    std::copy_n(first, n, m_fitBest);
    const float root = std::sqrt(static_cast<float>(n + 1));
    for (int r = 1; r <= n; ++r) {
        const float d = static_cast<float>(r * r) * p;
        const float along = (root + static_cast<float>(n) - 1.0f) * d / (1.414f * static_cast<float>(n));
        const float across = (root - 1.0f) * d / (1.414f * static_cast<float>(n));
        float* v = Vertex(r);
        for (int i = 0; i < n; ++i)
            v[i] = first[i] + (i == r - 1 ? along : across);
    }
}

void CCircuitEditor::ApplyVertex(int adjust, float* values)
{
    const int n = m_fitParamCount;
    for (int i = 0; i < n; ++i) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(m_fitElement[i])];
        const int j = m_fitSlot[i];
        float v = values[i];
        // A value outside goes well into the range and not onto the bound, which keeps vertices
        // from piling up there: with bounds 0 and 100, 150 becomes 61.8 and -5 becomes 38.2.
        if (v > e.upper[j])
            v = e.lower[j] + 0.618f * (e.upper[j] - e.lower[j]);
        else if (v < e.lower[j])
            v = e.lower[j] + 0.382f * (e.upper[j] - e.lower[j]);
        e.value[j] = v;
    }
    // Without adjust the caller's vertex stays unchanged, even where the element received a
    // corrected value.
    if (!adjust)
        return;
    EstimateStartValues();
    for (int i = 0; i < n; ++i)
        values[i] = m_elements[static_cast<std::size_t>(m_fitElement[i])].value[m_fitSlot[i]];
}

// Orders the vertices from worst to best by repeated selection: errors 3, 9 and 1 give the order
// 1, 0, 2. Among equal errors the lower index comes first.
void CCircuitEditor::SortVertices()
{
    const int n = m_fitParamCount;
    bool listed[kMaxFitParams + 1] = {};
    for (int position = 0; position <= n; ++position) {
        int worst = -1;
        for (int r = 0; r <= n; ++r) {
            if (!listed[r] && (worst < 0 || m_vertexError[r] > m_vertexError[worst]))
                worst = r;
        }
        listed[worst] = true;
        m_vertexOrder[position] = worst;
    }
    m_worstVertex = m_vertexOrder[0];
    m_nextWorstVertex = m_vertexOrder[n > 0 ? 1 : 0];
    m_bestVertex = m_vertexOrder[n];
}

// Tries to replace one vertex, starting with the worst. Returns the index of the replaced vertex,
// n + 1 if no trial was accepted, or 100 after a stop. Needs n of at least 1 and the order and
// ranks set by SortVertices.
int CCircuitEditor::SimplexStep(int n, const int* order)
{
    // The loop includes the last pass: n = 5 tries the four worst vertices, n = 3 the two worst.
    const int passes = n > 3 ? n - 2 : 1;
    float centre[kMaxFitParams];
    float trial[kMaxFitParams];
    float reflection[kMaxFitParams];
    float* error = m_vertexError;
    for (int k = 0; k <= passes; ++k) {
        const int moved = order[k];
        for (int i = 0; i < n; ++i) {
            float sum = 0.0f;
            for (int r = 0; r <= n; ++r) {
                if (r != moved)
                    sum += Vertex(r)[i];
            }
            centre[i] = sum / static_cast<float>(n);
        }
        // Reflection through the centre, then an expansion or a contraction when it asks for one.
        auto tryPoint = [&](float a) {
            const float* v = Vertex(moved);
            // With the centre at 10 and the vertex at 4, a = 1 gives 16, 2 gives 22, 0.5 gives 13
            // and -0.5 gives 7.
            for (int i = 0; i < n; ++i)
                trial[i] = centre[i] + a * (centre[i] - v[i]);
            ApplyVertex(1, trial);
            return FitEvaluate();
        };
        if (FitStopAsked())
            return 100;
        float e = tryPoint(1.0f);
        const float reflected = e;
        // A second trial overwrites the first, which may still prove the better one.
        std::copy_n(trial, n, reflection);
        float a = 0.0f;
        // With errors of 9, 5 and 1 for the worst, next worst and best vertex, a reflection
        // scoring 10 contracts to the vertex's own side, 7 contracts beyond the centre, 0.5
        // expands and 3 is taken as it is.
        if (e > error[m_worstVertex])
            a = -0.5f;
        else if (e > error[m_nextWorstVertex])
            a = 0.5f;
        else if (e < error[m_bestVertex])
            a = 2.0f;
        if (a != 0.0f) {
            if (FitStopAsked())
                return 100;
            e = tryPoint(a);
            if (reflected < e) {
                e = reflected;
                std::copy_n(reflection, n, trial);
            }
        }
        if (e < error[m_worstVertex]) {
            std::copy_n(trial, n, Vertex(moved));
            error[moved] = e;
            return moved;
        }
        if (k == passes) {
            for (int q = 1; q <= n - 1; ++q) {
                if (error[order[q]] > e) {
                    std::copy_n(trial, n, Vertex(order[q]));
                    error[order[q]] = e;
                    return order[q];
                }
            }
            // Nothing better: the worst vertex moves towards the last one.
            float* worst = Vertex(m_worstVertex);
            const float* last = Vertex(n);
            // The error of this vertex is not updated here; SimplexSearch scores every vertex
            // again before it sorts.
            for (int i = 0; i < n; ++i)
                worst[i] = 0.382f * worst[i] + 0.618f * last[i];
        }
    }
    return n + 1;
}
