#include "engine/impedance/traceplan.h"

#include <cmath>

namespace engine::imp {

TraceBand TraceBandFor(float f)
{
    struct Row
    {
        float above; // the band holds frequencies above this
        int filter1, filter2, highest, firstBias;
    };
    static constexpr Row kRows[12] = {
        { 1000100.0f, 6, 0, 4, 4 }, { 100000.1f, 6, 0, 4, 4 }, { 10000.1f, 6, 1, 5, 4 },
        { 1000.1f, 2, 0, 6, 4 },    { 100.01f, 2, 1, 7, 4 },    { 10.01f, 4, 2, 8, 3 },
        { 1.01f, 5, 2, 9, 3 },      { 0.1001f, 6, 5, 10, 2 },   { 0.01001f, 7, 6, 11, 2 },
        { 0.001001f, 8, 7, 12, 1 }, { 0.0001001f, 8, 8, 12, 1 }, { 0.0f, 8, 8, 12, 1 },
    };
    int b = 0;
    while (b < 11 && !(f > kRows[b].above))
        ++b;
    const Row& r = kRows[b];
    return TraceBand{ b, r.filter1, r.filter2, r.highest, r.firstBias };
}

float TraceSampleInterval(float runTime, float interval, int half)
{
    float si = interval;
    // Point k is taken no earlier than (k + 1) x interval and one more follows at Run Time: the
    // interval is rounded up so that the points never pass half the buffer.
    if (half > 1 && runTime / si > static_cast<float>(half - 1))
        si = std::ceil(runTime / static_cast<float>(half - 1));
    return si < 1.0f ? 1.0f : si;
}

} // namespace engine::imp
