// How the display range rules take the extremes of the data: by a pass over the values, or from
// a source that kept them from an earlier pass over the same values (the view's paint while its
// data stay the same).
#pragma once

#include <functional>
#include <utility>

namespace docranges {

/// The smallest and the largest value.
using Extremes = std::pair<float, float>;

/// The smallest and largest of values[first, end), both starting from values[first]: a NaN is
/// passed over unless it comes first; a zero extreme is the first zero of the range.
Extremes ValueExtremes(const float* values, int first, int end);

using Source = std::function<Extremes(const float* values, int first, int end)>;

/// While it lives, the range rules on this thread take their extremes from source, which gives
/// what ValueExtremes would.
class UseSource
{
public:
    explicit UseSource(Source source);
    ~UseSource();
    UseSource(const UseSource&) = delete;
    UseSource& operator=(const UseSource&) = delete;

private:
    Source m_previous;
};

/// Whether the last segment window set on this thread (CEcDoc::SetSegmentWindow,
/// SetOverlaySegmentWindow) may have written values into the display arrays: a channel display
/// (charge, mass, the zero-current window) does.
bool SegmentWindowWrote();

} // namespace docranges
