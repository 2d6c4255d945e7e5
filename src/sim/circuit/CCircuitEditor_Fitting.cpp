// The fit of the free element values to a measured spectrum: the intake of the document's data,
// the fit window, the error and the staged fit that alternates a simplex and a coordinate search,
// kicks the values when the stages cycle and restores the best stage.
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kNoFit = 1e30f; ///< the error of an empty window or a point of weight 0
constexpr int kStages = 39;
const char* const kNoData = "No data Available.";

constexpr plat::COLORREF kBlue = plat::RGB(0, 0, 255);
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

} // namespace

int CCircuitEditor::TakeFitData(int n, const float* freq, const float* z, float lowHz, float highHz)
{
    if (freq == nullptr || z == nullptr) {
        plat::ShowMessage(kNoData, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    // The data-set arrays hold 2600 points: no more are copied. The count stays n, so that the
    // fit itself refuses a spectrum of fewer than 2 or more than 2599 points (PerformFit).
    const int copied = std::clamp(n, 0, kMaxPoints);
    for (int i = 0; i < copied; ++i) {
        const auto p = static_cast<std::size_t>(i);
        m_dataFreq[p] = freq[i];
        m_dataZre[p] = z[i];
        m_dataZim[p] = z[n + i];
    }
    m_pointCount = n;
    if (!m_rangeSet) {
        m_freqLow = lowHz;
        m_freqHigh = highHz;
        m_windowStart = 0;
        m_windowEnd = n;
        m_windowCount = n;
    } else {
        if (lowHz > m_freqLow || highHz < m_freqHigh) {
            m_freqLow = std::max(m_freqLow, lowHz);
            m_freqHigh = std::min(m_freqHigh, highHz);
            plat::ShowMessage("Frequency out of range. Corrected.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        }
        SetFitWindow();
    }
    m_dataCount = n;
    return 1;
}

int CCircuitEditor::PerformFit(plat::DrawContext& dc)
{
    int done = 0;
    if (!TakeMeasuredData()) {
        Refuse();
        plat::ShowMessage(kNoData, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    } else {
        m_fitError = 1e20f;
        Refuse();
        g_fitIdle = 0;
        m_showFitResult = 1;
        Fit(dc);
        StoreResult(2);
        m_showFitResult = 1;
        done = 1;
    }
    // Whichever way the fit went (model 2's direct fit included), the labels show the values
    // and no fit runs any more.
    DrawValueLabels(dc);
    g_fitRunning = 0;
    g_fitIdle = 1;
    return done;
}

void CCircuitEditor::SetFitWindow()
{
    const int n = std::clamp(m_pointCount, 0, kMaxPoints);
    // A limit that no point reaches leaves the start at the first point and the end after the
    // last, so the window never lies beyond the data.
    int s = 0;
    int e = n;
    if (n > 0) {
        const float* f = m_dataFreq.data();
        const float low = m_freqLow;
        const float high = m_freqHigh;
        // A point's distance from a limit against the decimal tolerances: 0.02 Hz lies within
        // 0.01 of a limit of 0.01 Hz.
        if (f[n / 2] < f[0]) {
            // Frequencies fall with the index.
            if (f[0] > high) {
                for (int i = 0; i < n; ++i) {
                    if (std::fabs(f[i] - high) < 0.01 || f[i] < high) {
                        s = i;
                        break;
                    }
                }
            }
            if (f[n - 1] < low) {
                for (int i = n - 1; i >= 1; --i) {
                    if (std::fabs(f[i] - low) < 1e-5 || f[i] > low) {
                        e = i + 1;
                        break;
                    }
                }
            }
        } else {
            if (f[0] < low) {
                for (int i = 0; i < n; ++i) {
                    if (std::fabs(f[i] - low) < 1e-5 || f[i] > low) {
                        s = i;
                        break;
                    }
                }
            }
            if (f[n - 1] > high) {
                for (int i = n - 1; i >= 1; --i) {
                    if (std::fabs(f[i] - high) < 0.01 || f[i] < high) {
                        e = i + 1;
                        break;
                    }
                }
            }
        }
    }
    if (e < s)
        std::swap(s, e);
    s = std::max(s, 0);
    e = std::min(e, n);
    m_windowStart = s;
    m_windowEnd = e;
    m_windowCount = e - s;
    if (m_windowCount <= 0) {
        m_windowEnd = s + 1;
        m_windowCount = 1;
    }
}

namespace {

// The deviation of each point over its weight into terms[i - start]; computed values below 1e-20
// count as 0 and are stored so. Eight points at a time, each lane with the arithmetic of one;
// built for AVX2 and for the baseline instruction set.
[[gnu::target_clones("avx2", "default")]] void ErrorTerms(float* calcRe,
                                                           float* calcIm,
                                                           const float* measRe,
                                                           const float* measIm,
                                                           const float* weight,
                                                           float* terms,
                                                           int start,
                                                           int end)
{
    using Float8 = float __attribute__((vector_size(32)));
    using Int8 = int __attribute__((vector_size(32)));
    int i = start;
    for (; i + 8 <= end; i += 8) {
        Float8 cr;
        Float8 ci;
        Float8 mr;
        Float8 mi;
        Float8 w;
        std::memcpy(&cr, calcRe + i, sizeof cr);
        std::memcpy(&ci, calcIm + i, sizeof ci);
        std::memcpy(&mr, measRe + i, sizeof mr);
        std::memcpy(&mi, measIm + i, sizeof mi);
        std::memcpy(&w, weight + i, sizeof w);
        // Zero where the value lies within 1e-20 of it (a NaN stays), by its bits. 1e-20f lies
        // a hair below 1e-20: a value at it is within.
        Int8 re;
        Int8 im;
        std::memcpy(&re, &cr, sizeof re);
        std::memcpy(&im, &ci, sizeof im);
        re &= ~((cr <= 1e-20f) & (cr >= -1e-20f));
        im &= ~((ci <= 1e-20f) & (ci >= -1e-20f));
        std::memcpy(&cr, &re, sizeof cr);
        std::memcpy(&ci, &im, sizeof ci);
        std::memcpy(calcRe + i, &cr, sizeof cr);
        std::memcpy(calcIm + i, &ci, sizeof ci);
        const Float8 dr = cr - mr;
        const Float8 di = ci - mi;
        const Float8 t = (dr * dr + di * di) / w;
        std::memcpy(terms + (i - start), &t, sizeof t);
    }
    for (; i < end; ++i) {
        if (std::fabs(static_cast<double>(calcRe[i])) < 1e-20)
            calcRe[i] = 0.0f;
        if (std::fabs(static_cast<double>(calcIm[i])) < 1e-20)
            calcIm[i] = 0.0f;
        const float dr = calcRe[i] - measRe[i];
        const float di = calcIm[i] - measIm[i];
        terms[i - start] = (dr * dr + di * di) / weight[i];
    }
}

} // namespace

float CCircuitEditor::FitError()
{
    if (m_windowCount < 1 || m_windowEnd == m_windowStart)
        return kNoFit;
    const int start = std::max(m_windowStart, 0);
    const int end = std::min(m_windowEnd, kMaxPoints);
    float* calcRe = m_calcZre.data();
    float* calcIm = m_calcZim.data();
    const float* measRe = m_measZre.data();
    const float* measIm = m_measZim.data();
    const float* weight = m_weight.data();

    // The terms of every point first, then their sum in the order of the points.
    float terms[kMaxPoints];
    ErrorTerms(calcRe, calcIm, measRe, measIm, weight, terms, start, end);
    float sum = 0.0f;
    for (int k = start; k < end; ++k) {
        if (!(weight[k] > 0.0f))
            return kNoFit;
        const float t = terms[k - start];
        // A value that is not a finite number scores as badly as an empty window: left out of
        // the sum it would let a broken parameter set look perfect.
        if (!std::isfinite(t))
            return kNoFit;
        if (t > 0.0f)
            sum += t;
    }
    return sum < 0.0f || !std::isfinite(sum) ? kNoFit : sum;
}

// ---- Evaluations ----------------------------------------------------------------------------

void CCircuitEditor::FitCompute()
{
    const int n = std::min(m_elementCount, kElements - 1);
    bool same = m_evaluated;
    for (int k = 3; k <= n && same; ++k)
        same = std::equal(m_evaluatedValues[k], m_evaluatedValues[k] + 5, m_elements[static_cast<std::size_t>(k)].value,
                          [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
    if (same)
        return;
    ComputeImpedances();
    for (int k = 3; k <= n; ++k)
        std::copy_n(m_elements[static_cast<std::size_t>(k)].value, 5, m_evaluatedValues[k]);
    m_evaluated = true;
    m_errorKnown = false;
}

float CCircuitEditor::FitEvaluate()
{
    FitCompute();
    if (!m_errorKnown) {
        m_evaluatedError = FitError();
        m_errorKnown = true;
    }
    return m_evaluatedError;
}

// ---- The staged fit ----------------------------------------------------------------------------

bool CCircuitEditor::Unconnected(int k) const
{
    const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    return e.leftCount <= 0 || e.rightCount <= 0;
}

void CCircuitEditor::FreezeElement(int k)
{
    // The element keeps the values it shows: a value given after the circuit was placed or read
    // has no start value, which would put 0 in its place.
    CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    e.freeCount = 0;
    for (int j = 0; j < std::clamp(e.paramCount, 0, 5); ++j) {
        e.fixed[j] = 1;
        m_startValues[k][j] = e.value[j];
        e.lower[j] = e.value[j];
        e.upper[j] = e.value[j];
    }
}

void CCircuitEditor::CollectFreeParameters()
{
    m_fitParamCount = 0;
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        if (Unconnected(k) || m_shorted[k])
            continue;
        for (int j = 0; j < std::clamp(e.paramCount, 0, 5) && m_fitParamCount < kMaxFitParams; ++j) {
            if (e.fixed[j])
                continue;
            m_fitElement[m_fitParamCount] = k;
            m_fitSlot[m_fitParamCount] = j;
            m_fitBest[m_fitParamCount] = e.value[j];
            ++m_fitParamCount;
        }
    }
}

void CCircuitEditor::DrawFitError(plat::DrawContext& dc, float error, const char* format)
{
    // The error shown is the root mean square of the relative deviations.
    const float shown = m_windowCount > 0 ? std::sqrt(error / static_cast<float>(m_windowCount)) : 0.0f;
    plat::FormatTo(m_text, sizeof m_text, format, static_cast<double>(shown));
    CompactNumber(m_text);
    DrawStatus(dc, 1000, m_statusY, m_text);
}

bool CCircuitEditor::FitStopAsked()
{
    if (plat::StopRequested())
        g_fitIdle = 1;
    return g_fitIdle != 0;
}

void CCircuitEditor::DrawFitTime(plat::DrawContext& dc)
{
    m_fitTime = static_cast<int>(plat::TickCount() - static_cast<std::uint32_t>(m_fitStartTick));
    dc.SetTextColor(kRed);
    // Within the same millisecond the text would be the same: it is written once.
    if (m_fitTime == m_fitTimeShown)
        return;
    m_fitTimeShown = m_fitTime;
    plat::FormatTo(m_text, sizeof m_text, "Time = %.1f sec     ", m_fitTime / 1000.0);
    DrawStatus(dc, 3500, m_statusY, m_text);
}

void CCircuitEditor::DrawFitProgress(
    plat::DrawContext& dc, plat::COLORREF color, float error, const char* format, bool labels)
{
    if (format) {
        m_fitProgress.error = true;
        m_fitProgress.color = color;
        m_fitProgress.value = error;
        m_fitProgress.format = format;
    }
    m_fitProgress.labels = m_fitProgress.labels || labels;
    const std::uint32_t tick = plat::TickCount();
    if (m_fitProgressDrawn && tick == m_fitProgressTick)
        return;
    m_fitProgressTick = tick;
    m_fitProgressDrawn = true;
    FlushFitProgress(dc);
}

void CCircuitEditor::FlushFitProgress(plat::DrawContext& dc)
{
    if (m_fitProgress.error) {
        dc.SetTextColor(m_fitProgress.color);
        DrawFitError(dc, m_fitProgress.value, m_fitProgress.format);
    }
    if (m_fitProgress.labels)
        DrawValueLabels(dc);
    m_fitProgress = FitProgress();
}

void CCircuitEditor::DrawValueLabels(plat::DrawContext& dc)
{
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k)
        DrawLabel(dc, k);
}

void CCircuitEditor::Fit(plat::DrawContext& dc)
{
    m_fitStages = 0;
    if (m_model == 2) {
        FitModel2();
        SaveUndo();
        return;
    }
    m_evaluated = false;

    // The stage history: the error and the element values after each stage.
    float stageError[kStages + 2];
    float stageValues[kStages + 2][kElements][5];
    std::fill(std::begin(stageError), std::end(stageError), 1e20f);
    std::fill(&stageValues[0][0][0], &stageValues[0][0][0] + sizeof stageValues / sizeof(float), 1.0f);
    plat::ShowCursor(plat::kCursorWait);
    const int n = std::min(m_elementCount, kElements - 1);
    auto saveStage = [&](int s) {
        for (int k = 3; k <= n; ++k)
            std::copy_n(m_elements[static_cast<std::size_t>(k)].value, 5, stageValues[s][k]);
    };

    DrawElements(dc);
    DrawLinks(dc);
    float error = FitEvaluate();
    dc.SetTextColor(kBlue);
    if (m_windowCount < 1) {
        error = 0.0f;
        DrawStatus(dc, 1000, m_statusY, "Error = 0");
    } else {
        DrawFitError(dc, error, "Error = %10.4g     ");
    }

    bool done = error >= 0.0f && error <= m_fitTolerance;
    if (!done) {
        // Elements with an end left open or shorted out keep their values.
        for (int k = 3; k <= n; ++k) {
            if (Unconnected(k) || m_shorted[k])
                FreezeElement(k);
        }
        m_fitStartTick = static_cast<int>(plat::TickCount());
        m_fitTimeShown = -1;
        CollectFreeParameters();
        done = m_fitParamCount == 0 || m_windowCount < 1;
    }
    if (!done) {
        g_fitRunning = 1;
        g_fitIdle = 0;
        SaveUndo();
        stageError[0] = error;
        m_fitBestError = error;
        for (int k = 0; k < kElements; ++k) {
            CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
            if (k <= 2 || e.paramCount > 4)
                e.paramCount = 0;
            std::copy_n(e.value, 5, m_startValues[k]);
            std::copy_n(e.value, 5, stageValues[0][k]);
        }

        bool simplex = true;
        int last = 0;
        for (int s = 1; s <= kStages && !done; ++s) {
            // From stage 3 on, a stage that did not lower the error chooses the next engine.
            const bool lowered = s < 3 || stageError[s - 1] < stageError[s - 2];
            if (s <= 2)
                simplex = true;
            else if (!lowered)
                simplex = s <= 13 && s % 3 == 0;

            // A search that has come back to an error it had before is kicked.
            if (s > 8 && !lowered) {
                bool cycled = false;
                for (int q = s - 2; q >= 1 && !cycled; --q)
                    cycled = stageError[q] == stageError[s - 1];
                if (cycled) {
                    for (int k = 3; k <= n; ++k) {
                        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
                        if (e.freeCount <= 0)
                            continue;
                        for (int j = 0; j < std::clamp(e.paramCount, 0, 5); ++j) {
                            if (!e.fixed[j])
                                e.value[j] = std::clamp(e.value[j] / (6.0f * s), e.lower[j], e.upper[j]);
                        }
                    }
                }
            }

            if (simplex)
                SimplexSearch(s, dc);
            else
                CoordinateSearch(s, dc);
            last = s;
            m_fitStages = s;
            if (m_fitBestError >= 0.0f && m_fitBestError <= m_fitTolerance)
                break;
            stageError[s] = FitEvaluate();
            if (m_fitBestError > 0.0f && m_fitBestError > stageError[s]) {
                m_fitBestError = stageError[s];
                if (m_fitBestError <= m_fitTolerance)
                    break;
            }
            saveStage(s);
            if (FitStopAsked())
                break;
        }

        // Unless the goal was met, the best stage run whose values are all positive is kept.
        const bool met = m_fitBestError >= 0.0f && m_fitBestError <= m_fitTolerance;
        if (!met && stageError[last] > m_fitTolerance && stageError[last] > 0.0f) {
            int best = 0;
            for (int s = 1; s <= last; ++s) {
                if (!(stageError[s] < stageError[best]))
                    continue;
                bool positive = true;
                for (int k = 3; k <= n && positive; ++k)
                    positive = std::all_of(stageValues[s][k], stageValues[s][k] + 5, [](float v) { return v >= 0.0f; });
                if (positive)
                    best = s;
            }
            m_fitBestError = stageError[best];
            m_fitError = stageError[best];
            for (int k = 3; k <= n; ++k)
                std::copy_n(stageValues[best][k], 5, m_elements[static_cast<std::size_t>(k)].value);
        }
    }

    SaveUndo();
    const float final = FitEvaluate();
    dc.SetTextColor(kRed);
    if (m_windowCount < 1) {
        DrawStatus(dc, 1000, m_statusY, "Error = 0       ");
    } else {
        m_fitError = std::sqrt(final / static_cast<float>(m_windowCount));
        DrawFitError(dc, final, "Error = %10.4g         ");
    }
    if (m_fitStages > 0)
        m_fitTime = static_cast<int>(plat::TickCount() - static_cast<std::uint32_t>(m_fitStartTick));
    g_fitRunning = 0;
    g_fitIdle = 1;
    Refuse();
    plat::ShowCursor(plat::kCursorArrow);
}
