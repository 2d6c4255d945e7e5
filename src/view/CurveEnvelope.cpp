// The envelope of a long line curve.
#include "view/CurveEnvelope.h"

#include "graph/CGraphDraw.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using Float8 = float __attribute__((vector_size(32)));
using Int8 = int __attribute__((vector_size(32)));

#define EC_SCAN_INLINE [[gnu::always_inline]] inline

// Eight values: p[0 .. 7] for a step of 1, p[0], p[2] ... p[14] for a step of 2.
template <int kStep>
EC_SCAN_INLINE Float8 Load8(const float* p)
{
    Float8 v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (kStep == 2) {
        Float8 w;
        std::memcpy(&w, p + 8, sizeof w);
        v = __builtin_shufflevector(v, w, 0, 2, 4, 6, 8, 10, 12, 14);
    }
    return v;
}

EC_SCAN_INLINE bool AllSet(Int8 m)
{
    return (m[0] & m[1] & m[2] & m[3] & m[4] & m[5] & m[6] & m[7]) != 0;
}

// Adds the points k, k + step ... to the open column eight at a time while all eight lie in it:
// each lane keeps the lowest and highest y it has seen and the first point where it saw them,
// and the lanes are joined at the end (the extreme value, at the first place it was seen).
// Returns the first point not added.
template <int kStep>
EC_SCAN_INLINE long long Scan(const float* xs, const float* ys, long long k, int end, ColumnScan& c)
{
    const Float8 colLow = Float8{} + c.colLow;
    const Float8 colHigh = Float8{} + c.colHigh;
    const Float8 yMin = Float8{} + c.yMin;
    const Float8 yMax = Float8{} + c.yMax;
    Float8 low = Float8{} + c.runMin;
    Float8 high = Float8{} + c.runMax;
    Int8 lowAt = Int8{} + c.lowest;
    Int8 highAt = Int8{} + c.highest;
    Int8 at = Int8{ 0, 1, 2, 3, 4, 5, 6, 7 } * kStep + static_cast<int>(k);
    const long long first = k;
    for (; k + 8 * kStep <= end; k += 8 * kStep) {
        const Float8 x = Load8<kStep>(xs + k);
        const Float8 y = Load8<kStep>(ys + k);
        if (!AllSet((x >= colLow) & (x < colHigh) & (y >= yMin) & (y <= yMax)))
            break;
        const Int8 below = y < low;
        const Int8 above = y > high;
        low = below ? y : low;
        lowAt = below ? at : lowAt;
        high = above ? y : high;
        highAt = above ? at : highAt;
        at += 8 * kStep;
    }
    if (k == first)
        return k;
    for (int lane = 0; lane < 8; ++lane) {
        if (low[lane] < c.runMin || (low[lane] == c.runMin && lowAt[lane] < c.lowest)) {
            c.runMin = low[lane];
            c.lowest = lowAt[lane];
        }
        if (high[lane] > c.runMax || (high[lane] == c.runMax && highAt[lane] < c.highest)) {
            c.runMax = high[lane];
            c.highest = highAt[lane];
        }
    }
    c.last = static_cast<int>(k - kStep);
    return k;
}

#undef EC_SCAN_INLINE

// Built for AVX2 and for the baseline instruction set, chosen when the program starts.
[[gnu::target_clones("avx2", "default")]] long long
ScanStep1(const float* xs, const float* ys, long long k, int end, ColumnScan& c)
{
    return Scan<1>(xs, ys, k, end, c);
}

[[gnu::target_clones("avx2", "default")]] long long
ScanStep2(const float* xs, const float* ys, long long k, int end, ColumnScan& c)
{
    return Scan<2>(xs, ys, k, end, c);
}

// Floats in their order as unsigned integers (and back), for a search over every float of a
// range.
std::uint32_t OrderKey(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

float FromOrderKey(std::uint32_t k)
{
    const std::uint32_t u = (k & 0x80000000u) ? (k & 0x7fffffffu) : ~k;
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

} // namespace

CurveEnvelope::CurveEnvelope(
    const plat::DrawContext& dc, const CGraphDraw& g, const float* x, const float* y, std::function<void(int)> plot)
    : m_dc(dc)
    , m_g(g)
    , m_x(x)
    , m_y(y)
    , m_plot(std::move(plot))
    , m_xMin(g.m_fXMin)
    , m_xMax(g.m_fXMax)
    , m_yMin(g.m_fYMin)
    , m_yMax(g.m_fYMax)
    , m_xSpan(static_cast<double>(g.m_fXMax) - g.m_fXMin)
    , m_extent(g.m_iPlotX2 - g.m_iPlotX1)
{
    const double ySpan = static_cast<double>(g.m_fYMax) - g.m_fYMin;
    m_usable = g.m_iMarker == 0 && g_iPointMode == 0 && dc.GetROP2() == plat::R2_COPYPEN && m_xSpan > 0.0
        && ySpan != 0.0 && std::isfinite(m_xSpan) && std::isfinite(ySpan) && m_extent > 0 && m_extent <= (1 << 20);
}

void CurveEnvelope::MakeColumns()
{
    m_columnsMade = true;
    const plat::DrawContext& dc = m_dc;
    const CGraphDraw& g = m_g;
    // Where the device column changes along the plot box, and the smallest x of each new column.
    auto column = [&](int offset) {
        return dc.LPtoDP({ g.m_bXReverse ? g.m_iPlotX2 - offset : g.m_iPlotX1 + offset, 0 }).x;
    };
    int previous = column(0);
    for (int offset = 1; offset <= m_extent; ++offset) {
        const int c = column(offset);
        if (c != previous)
            m_columnStart.push_back(FirstXAtOffset(offset));
        previous = c;
    }
}

float CurveEnvelope::FirstXAtOffset(int offset) const
{
    if (XOffset(m_xMax) < offset)
        return std::numeric_limits<float>::infinity();
    // The offsets grow with x. Start from the inverse of the mapping and step float by float;
    // should that take long, search every float of the range.
    float v = static_cast<float>(m_xMin + m_xSpan * offset / m_extent);
    v = std::clamp(v, m_xMin, m_xMax);
    for (int steps = 0; steps < 16; ++steps) {
        if (XOffset(v) >= offset) {
            if (v == m_xMin)
                return v;
            const float below = std::nextafter(v, -std::numeric_limits<float>::infinity());
            if (XOffset(below) < offset)
                return v;
            v = below;
        } else {
            v = std::nextafter(v, std::numeric_limits<float>::infinity());
        }
    }
    std::uint32_t lo = OrderKey(m_xMin);
    std::uint32_t hi = OrderKey(m_xMax);
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (XOffset(FromOrderKey(mid)) >= offset)
            hi = mid;
        else
            lo = mid + 1;
    }
    return FromOrderKey(lo);
}

void CurveEnvelope::OpenColumn(int i)
{
    const float x = m_x[i];
    const auto next = std::upper_bound(m_columnStart.begin(), m_columnStart.end(), x);
    m_colLow = next == m_columnStart.begin() ? m_xMin : *(next - 1);
    m_colHigh = next == m_columnStart.end() ? std::nextafter(m_xMax, std::numeric_limits<float>::infinity()) : *next;
    m_open = true;
    m_first = m_last = m_lowest = m_highest = i;
    m_runMin = m_runMax = m_y[i];
}

void CurveEnvelope::SendEnvelope()
{
    m_open = false;
    const int points[] = { m_first, std::min(m_lowest, m_highest), std::max(m_lowest, m_highest), m_last };
    int sent = -1;
    for (int i : points) {
        if (i != sent)
            m_plot(i);
        sent = i;
    }
}

void CurveEnvelope::Finish()
{
    if (!m_open)
        return;
    m_open = false;
    for (long long i = m_first; i <= m_last; i += m_step)
        m_plot(static_cast<int>(i));
}

void CurveEnvelope::Run(int first, int end, int step)
{
    if (!m_columnsMade)
        MakeColumns();
    if (m_open && (step != m_step || static_cast<long long>(m_last) + m_step != first))
        Finish();
    m_step = step;
    long long k = first;
    while (k < end) {
        if (m_open && step <= 2) {
            ColumnScan c{ m_colLow, m_colHigh, m_yMin, m_yMax, m_runMin, m_runMax, m_lowest, m_highest, m_last };
            k = step == 1 ? ScanStep1(m_x, m_y, k, end, c) : ScanStep2(m_x, m_y, k, end, c);
            m_runMin = c.runMin;
            m_runMax = c.runMax;
            m_lowest = c.lowest;
            m_highest = c.highest;
            m_last = c.last;
            if (k >= end)
                break;
        }
        const int i = static_cast<int>(k);
        k += step;
        const float x = m_x[i];
        const float y = m_y[i];
        if (m_open && x >= m_colLow && x < m_colHigh && y >= m_yMin && y <= m_yMax) {
            m_last = i;
            if (y < m_runMin) {
                m_runMin = y;
                m_lowest = i;
            }
            if (y > m_runMax) {
                m_runMax = y;
                m_highest = i;
            }
            continue;
        }
        if (!(x >= m_xMin && x <= m_xMax && y >= m_yMin && y <= m_yMax)) {
            // Outside the range (or not a number): the line ends before it.
            Finish();
            m_plot(i);
            continue;
        }
        if (m_open)
            SendEnvelope();
        OpenColumn(i);
    }
}
