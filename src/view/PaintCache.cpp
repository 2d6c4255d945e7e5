// What the view's paint keeps between paints.
#include "view/PaintCache.h"

#include <algorithm>
#include <cstring>

namespace viewcache {

namespace {

using U8 = std::uint32_t __attribute__((vector_size(32)));

constexpr std::uint32_t kLaneFactor = 0x9E3779B1u;
constexpr std::uint64_t kTailFactor = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kCombine = 0xD6E8FEB86659FD93ull;

// A bijective mix of 64 bits: different inputs stay different.
std::uint64_t Mix(std::uint64_t h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// A hundred and twenty-eight lanes, each h = h k + v over every 128th value (mod 2^32), the rest
// by one 64-bit accumulator of the same form; then a sum of every accumulator times its own odd
// factor. Each step is linear and every factor odd, so one value's change changes the result.
// Sixteen vector accumulators keep the multiplier busy while each waits for its last product, so
// that the pass runs at the speed of memory. Built for AVX2 and for the baseline instruction set.
[[gnu::target_clones("avx2", "default")]] std::uint64_t
HashBits(const float* values, long long n, std::uint64_t seed)
{
    constexpr int kAccumulators = 16;
    U8 acc[kAccumulators];
    for (int a = 0; a < kAccumulators; ++a) {
        const auto half = static_cast<std::uint32_t>(seed >> (a % 2 * 32));
        acc[a] = U8{} + (half ^ (0x85EBCA6Bu * static_cast<std::uint32_t>(a)));
    }
    long long i = 0;
    for (; i + 8 * kAccumulators <= n; i += 8 * kAccumulators) {
        for (int a = 0; a < kAccumulators; ++a) {
            U8 v;
            std::memcpy(&v, values + i + 8 * a, sizeof v);
            acc[a] = acc[a] * kLaneFactor + v;
        }
    }
    std::uint64_t tail = seed;
    for (; i < n; ++i) {
        std::uint32_t v;
        std::memcpy(&v, values + i, sizeof v);
        tail = tail * kTailFactor + v;
    }
    std::uint64_t h = tail * kTailFactor;
    for (int a = 0; a < kAccumulators; ++a)
        for (int lane = 0; lane < 8; ++lane)
            h += static_cast<std::uint64_t>(acc[a][lane]) * (kCombine + 2 * static_cast<std::uint64_t>(8 * a + lane));
    return h;
}

} // namespace

std::uint64_t HashValues(const float* values, long long n, std::uint64_t seed)
{
    return Mix(HashBits(values, std::max(n, 0LL), seed) + static_cast<std::uint64_t>(n));
}

std::uint64_t Fingerprints::Block(Array& a, long long b)
{
    if (b >= static_cast<long long>(a.blocks.size()))
        a.blocks.resize(static_cast<std::size_t>(b) + 1, 0);
    std::uint64_t& h = a.blocks[static_cast<std::size_t>(b)];
    if (h == 0)
        h = HashValues(a.base + b * kBlock, kBlock, static_cast<std::uint64_t>(b));
    return h;
}

std::uint64_t Fingerprints::Of(const float* values, long long first, long long end)
{
    if (!values || end <= first)
        return 0;
    const long long firstBlock = (first + kBlock - 1) / kBlock;
    const long long endBlock = end / kBlock;
    if (firstBlock >= endBlock)
        return HashValues(values + first, end - first, static_cast<std::uint64_t>(first));
    if (!m_keep)
        m_arrays.clear();
    auto found = std::find_if(m_arrays.begin(), m_arrays.end(), [values](const Array& a) { return a.base == values; });
    if (found == m_arrays.end()) {
        m_arrays.push_back({ values, {} });
        found = m_arrays.end() - 1;
    }
    // The part before the first whole block, the whole blocks and the part after the last, each
    // times its own odd factor.
    std::uint64_t factor = kCombine;
    std::uint64_t h = HashValues(values + first, firstBlock * kBlock - first, static_cast<std::uint64_t>(first)) * factor;
    for (long long b = firstBlock; b < endBlock; ++b) {
        factor += 2;
        h += Block(*found, b) * factor;
    }
    factor += 2;
    h += HashValues(values + endBlock * kBlock, end - endBlock * kBlock, static_cast<std::uint64_t>(end)) * factor;
    return Mix(h);
}

PeakTable PeakTable::Of(const CDataMath& m)
{
    PeakTable t;
    t.peakDirection = m.m_iPeakDirection;
    t.peaks = m.m_nPeaks;
    auto copy = [](const float (&from)[CDataMath::kMaxPeaks], float (&to)[CDataMath::kMaxPeaks]) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    };
    copy(m.m_fPeakX, t.peakX);
    copy(m.m_fPeakHeight, t.peakHeight);
    copy(m.m_fHalfX, t.halfX);
    copy(m.m_fHalfWidth, t.halfWidth);
    copy(m.m_fPeakArea, t.peakArea);
    copy(m.m_fBaseX1, t.baseX1);
    copy(m.m_fBaseY1, t.baseY1);
    copy(m.m_fBaseX2, t.baseX2);
    copy(m.m_fBaseY2, t.baseY2);
    copy(m.m_fTopX, t.topX);
    copy(m.m_fTopY, t.topY);
    copy(m.m_fFootX, t.footX);
    copy(m.m_fFootY, t.footY);
    copy(m.m_fLine2X1, t.line2X1);
    copy(m.m_fLine2Y1, t.line2Y1);
    copy(m.m_fLine2X2, t.line2X2);
    copy(m.m_fLine2Y2, t.line2Y2);
    return t;
}

template <typename T>
void PaintCache::DropUnused(std::vector<T>& entries)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const T& e) { return !e.used; }), entries.end());
    for (T& e : entries)
        e.used = false;
}

void PaintCache::BeginPaint()
{
    m_fingerprints.KeepBlocks(false);
}

void PaintCache::EndPaint()
{
    m_fingerprints.KeepBlocks(false);
    DropUnused(m_walks);
    DropUnused(m_peaks);
    DropUnused(m_ranges);
}

const WalkEvents* PaintCache::FindWalk(const WalkKey& key)
{
    for (WalkEntry& e : m_walks) {
        if (e.key == key) {
            e.used = true;
            return &e.events;
        }
    }
    return nullptr;
}

void PaintCache::KeepWalk(WalkKey key, WalkEvents events)
{
    m_walks.push_back({ std::move(key), std::move(events), true });
}

const PeakTable* PaintCache::FindPeaks(const PeakSearchKey& key)
{
    for (PeakEntry& e : m_peaks) {
        if (e.key == key) {
            e.used = true;
            return &e.table;
        }
    }
    return nullptr;
}

void PaintCache::KeepPeaks(const PeakSearchKey& key, const PeakTable& table)
{
    m_peaks.push_back({ key, table, true });
}

} // namespace viewcache
