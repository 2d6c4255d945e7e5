/*
 * Turns a spectrum into the points and axis titles of one of two plot kinds, replacing what the
 * source held, and keeps the front end's factory for VTK objects, null until set.
 */
#include "plot3d/ZplotSource.h"

#include <cmath>

namespace plot3d {

namespace {

ZplotVtkFactory g_factory = nullptr;

float Log(float v)
{
    return std::log10(v > 0.0f ? v : 1e-20f);
}

} // namespace

void SetZplotVtkFactory(ZplotVtkFactory factory)
{
    g_factory = factory;
}

ZplotVtkFactory GetZplotVtkFactory()
{
    return g_factory;
}

void BuildZplotPoints(ZplotSource& source, const float* f, const float* zre, const float* zim, int n)
{
    static const char* const kTitles[2][3] = {
        { "Z'/Ohm", "log(f/Hz)", "-Z\"/Ohm" },
        { "log(f/Hz)", "Phase/deg", "log(|Z|/Ohm)" },
    };
    const int kind = source.kind == 1 ? 1 : 0;
    for (int a = 0; a < 3; ++a)
        source.titles[a] = kTitles[kind][a];
    source.points.clear();
    source.points.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const float w = zre[i];
        const float v = zim[i];
        if (kind == 0) {
            source.points.push_back({ w, Log(f[i]), -v });
        } else {
            // For w = 1 and v = -1 atan2 gives -45 degrees, so the phase is 45; the modulus 1.414
            // enters as 0.151.
            const float phase = -std::atan2(v, w) * 180.0f / 3.14159265f;
            source.points.push_back({ Log(f[i]), phase, Log(std::hypot(w, v)) });
        }
    }
}

} // namespace plot3d
