// The automatic foot-to-foot ranges that DataProc > Baseline Fitting & Subtraction proposes:
// peaks and feet found by counting the points below (or above) each point in a window.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kHalfWindow = 16;
constexpr int kMaxPeaks = 20;
constexpr int kMaxFeet = 200;
constexpr int kMaxResults = 20;

// x truncated toward zero to a multiple of 0.001.
float Position(float x)
{
    return static_cast<float>(plat::ToIntChecked(x * 1000.0f)) / 1000.0f;
}

} // namespace

int CEcDoc::FindBaselineFitRanges()
{
    if (!HasDataArrays())
        return 0;
    const int n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    if (n < 1)
        return 0;
    const float* x = m_pRawX;
    const float* y = m_pRawY;
    if (x[0] == x[n - 1])
        return 0;
    const bool increasing = x[0] < x[n - 1];

    int top = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(y[i]) > std::fabs(y[top]))
            top = i;
    const bool maxima = y[top] > 0.0f;
    // "Beyond" means below a maximum's value, above a minimum's.
    auto lower = [maxima](float v, float ref) { return maxima ? v < ref : v > ref; };

    const int w = kHalfWindow;
    std::vector<float> peaks;
    std::vector<float> feet;
    int lastPeak = -1;
    auto addFoot = [&feet](float position) {
        // The foot table ends at 200 entries; later feet are not collected.
        if (feet.size() < static_cast<std::size_t>(kMaxFeet))
            feet.push_back(position);
    };
    for (int i = w; i <= n - w - 1; ++i) {
        int below = 0;
        for (int j = i - w; j < i + w; ++j)
            below += lower(y[j], y[i]) ? 1 : 0;
        if (below > w * 16 / 10) {
            if (lastPeak < 0 || i > lastPeak + 2)
                peaks.push_back(Position(x[i]));
            else
                peaks.back() = Position(x[i]);
            lastPeak = i;
            if (peaks.size() == static_cast<std::size_t>(kMaxPeaks))
                return 0;
        }
        const int notBelow = 2 * w - below;
        if (notBelow > w * 16 / 10)
            addFoot(Position(x[i]));
    }
    // Feet near the end, counted in half windows over the last two windows of points. With fewer
    // than 40 points the first of them would reach before the data, so the count starts at the
    // first point whose half window lies inside.
    const int h = w / 2;
    for (int i = std::max(n - 2 * w, h); i <= n - h - 1; ++i) {
        int notBelow = 0;
        for (int j = i - h; j < i + h; ++j)
            notBelow += lower(y[j], y[i]) ? 0 : 1;
        if (notBelow > h * 16 / 10)
            addFoot(Position(x[i]));
    }
    if (peaks.empty() || feet.empty())
        return 0;

    auto inside = [increasing](float p, float from, float to) {
        return increasing ? from <= p && p <= to : from >= p && p >= to;
    };
    const float minGap = 2.0f * std::fabs(m_setup.m_fSampleInterval);
    std::vector<float> result;
    for (std::size_t k = 1; k < feet.size(); ++k) {
        const float from = feet[k - 1];
        const float to = feet[k];
        if (std::fabs(to - from) <= minGap)
            continue;
        if (std::none_of(peaks.begin(), peaks.end(), [&](float p) { return inside(p, from, to); }))
            continue;
        if (result.size() + 2 >= static_cast<std::size_t>(kMaxResults))
            return 0;
        result.push_back(from);
        result.push_back(to);
    }
    const float first = peaks.front();
    if (result.empty() || !inside(first, result[0], result[1])) {
        const float from = first / 2.0f;
        result.insert(result.begin(), { from, first + from });
    }
    result.resize(kMaxResults, 0.0f);

    bool changed = false;
    for (int i = 0; i < 10; ++i)
        changed = changed || std::fabs(result[i] - g_fLastBaselineRanges[i]) > 1e-6f;
    std::copy(result.begin(), result.begin() + 10, g_fLastBaselineRanges);
    if (changed)
        std::copy(result.begin(), result.begin() + 10, m_fBaselineRange);
    return 1;
}
