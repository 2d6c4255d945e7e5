// What the view's paint computes from the data and keeps for the next paint: the points of each
// long curve that its envelope sends to the drawing, the ranges of the data and the peak table of
// each results pass. A paint that finds the data and the window as they were takes the kept
// results instead of passing over every point again; what it draws is the same.
//
// The data are recognised by their fingerprint: a hash of the values, taken in blocks that one
// paint shares between every curve, range and pass that reads them, so that the data are read
// once per paint, by the fastest pass over memory there is, and never twice.
#pragma once

#include "dataproc/CDataMath.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace viewcache {

/// The fingerprint of float arrays over index ranges, for one paint: every block of kBlock
/// values is hashed once, whatever ranges are asked for. The hash is linear in the values' bits
/// with odd factors, so a change of a single value always changes the fingerprint; other changes
/// leave it as it was only by a chance of about 2^-64.
class Fingerprints
{
public:
    static constexpr long long kBlock = 1 << 16;

    /// The fingerprint of values[first, end).
    std::uint64_t Of(const float* values, long long first, long long end);
    /// Forgets the blocks: the data may change before the next paint.
    void Clear() { m_arrays.clear(); }
    /// Whether the blocks are kept from one question to the next: only while the caller knows
    /// that nothing rewrites the data in between.
    void KeepBlocks(bool keep)
    {
        m_keep = keep;
        Clear();
    }

private:
    struct Array
    {
        const float* base;
        std::vector<std::uint64_t> blocks; ///< 0: not hashed yet
    };
    std::uint64_t Block(Array& a, long long b);
    std::vector<Array> m_arrays;
    bool m_keep = false;
};

/// The hash of n floats (their bits), mixed with seed.
std::uint64_t HashValues(const float* values, long long n, std::uint64_t seed);

/// The place and mapping of a plot box's device columns and the ranges of its axes: all that
/// decides which points a curve's envelope sends.
struct EnvelopeGeometry
{
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
    int plotX1 = 0;
    int plotX2 = 0;
    int xReverse = 0;
    int windowOrgX = 0;
    int windowExtX = 0;
    int viewportOrgX = 0;
    int viewportExtX = 0;
    bool operator==(const EnvelopeGeometry&) const = default;
};

/// One walk of a curve through its envelope: its points and rule, the data and the geometry.
struct WalkKey
{
    const float* x = nullptr;
    const float* y = nullptr;
    int first = 0;
    int end = 0;
    int step = 1;
    std::uint64_t data = 0; ///< fingerprint of x and y over [first, end)
    EnvelopeGeometry geometry;
    std::vector<int> rule; ///< where the walk's rule acts
    bool operator==(const WalkKey&) const = default;
};

/// One step of a walk: a point plotted (index >= 0, with its values, so that a walk played
/// again reads nothing of the arrays) or the rule's action at ~index.
struct WalkEvent
{
    int index;
    float x;
    float y;
};

/// A walk as it went, in order.
using WalkEvents = std::vector<WalkEvent>;

/// The input of a results pass's peak search: the search's settings, the range and the data.
struct PeakSearchKey
{
    int timePeaks = 0;
    int polarityConvention = 0;
    int technique = 0;
    int peakShape = 0;
    int timePeakPolarity = 0;
    float peakWidth = 0.0f;
    float maxPeakWidth = 0.0f;
    float peakThreshold = 0.0f;
    float scanDirection = 0.0f;
    float sampleInterval = 0.0f;
    float sensitivity = 0.0f;
    int length = 0; ///< points of the core's buffers
    int offset = 0; ///< where the window's data start in them
    int count = 0;
    const float* x = nullptr;
    const float* y = nullptr;
    int first = 0; ///< the window in x and y
    std::uint64_t data = 0;
    bool operator==(const PeakSearchKey&) const = default;
};

/// The peak table a search leaves.
struct PeakTable
{
    int peakDirection = 0;
    int peaks = 0;
    float peakX[CDataMath::kMaxPeaks] = {};
    float peakHeight[CDataMath::kMaxPeaks] = {};
    float halfX[CDataMath::kMaxPeaks] = {};
    float halfWidth[CDataMath::kMaxPeaks] = {};
    float peakArea[CDataMath::kMaxPeaks] = {};
    float baseX1[CDataMath::kMaxPeaks] = {};
    float baseY1[CDataMath::kMaxPeaks] = {};
    float baseX2[CDataMath::kMaxPeaks] = {};
    float baseY2[CDataMath::kMaxPeaks] = {};
    float topX[CDataMath::kMaxPeaks] = {};
    float topY[CDataMath::kMaxPeaks] = {};
    float footX[CDataMath::kMaxPeaks] = {};
    float footY[CDataMath::kMaxPeaks] = {};
    float line2X1[CDataMath::kMaxPeaks] = {};
    float line2Y1[CDataMath::kMaxPeaks] = {};
    float line2X2[CDataMath::kMaxPeaks] = {};
    float line2Y2[CDataMath::kMaxPeaks] = {};

    static PeakTable Of(const CDataMath& math);
};

/// The smallest and largest of values[first, end) as the document's range rules take them.
struct Extremes
{
    float min;
    float max;
};

/// The kept results of one view. BeginPaint and EndPaint bracket a paint: what the paint did not
/// use is dropped at its end, so the cache holds what the last paint drew.
class PaintCache
{
public:
    void BeginPaint();
    void EndPaint();

    Fingerprints& Data() { return m_fingerprints; }
    /// A part of the paint that reads the same data several times (a layout whose steps are
    /// known to leave the data alone, or to say when they may not) lets the fingerprints keep
    /// their blocks while it runs; elsewhere every question hashes its range afresh.
    void DataSteady(bool steady) { m_fingerprints.KeepBlocks(steady); }
    /// The paint has asked the document for something that may rewrite the data: the blocks
    /// hashed so far are hashed again when asked for.
    void DataMayChange() { m_fingerprints.Clear(); }

    const WalkEvents* FindWalk(const WalkKey& key);
    void KeepWalk(WalkKey key, WalkEvents events);

    const PeakTable* FindPeaks(const PeakSearchKey& key);
    void KeepPeaks(const PeakSearchKey& key, const PeakTable& table);

    /// The extremes of values[first, end): kept, or computed by compute and kept.
    template <typename F>
    Extremes ExtremesOf(const float* values, int first, int end, F compute)
    {
        // The rules read the first value even of an empty range.
        const std::uint64_t data = m_fingerprints.Of(values, first, std::max(end, first + 1));
        for (RangeEntry& e : m_ranges) {
            if (e.values == values && e.first == first && e.end == end && e.data == data) {
                e.used = true;
                return e.extremes;
            }
        }
        const Extremes r = compute();
        m_ranges.push_back({ values, first, end, data, r, true });
        return r;
    }

private:
    struct WalkEntry
    {
        WalkKey key;
        WalkEvents events;
        bool used;
    };
    struct PeakEntry
    {
        PeakSearchKey key;
        PeakTable table;
        bool used;
    };
    struct RangeEntry
    {
        const float* values;
        int first;
        int end;
        std::uint64_t data;
        Extremes extremes;
        bool used;
    };
    template <typename T>
    static void DropUnused(std::vector<T>& entries);

    Fingerprints m_fingerprints;
    std::vector<WalkEntry> m_walks;
    std::vector<PeakEntry> m_peaks;
    std::vector<RangeEntry> m_ranges;
};

} // namespace viewcache
