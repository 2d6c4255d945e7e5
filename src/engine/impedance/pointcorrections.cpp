// The corrections of a measured impedance point.
#include "engine/impedance/pointcorrections.h"

#include <cmath>

namespace engine::imp {

namespace {

// Lower bounds in Hz (exclusive; each band includes its upper bound) of the reference entries
// of decades 0, 1 and 2, highest first.
constexpr float kBands0[] = { 2.9e6f, 2.6e6f, 2.1e6f, 1.7e6f, 1.4e6f, 1.2e6f };
constexpr float kBands1[] = { 820e3f, 620e3f, 500e3f, 420e3f, 350e3f, 290e3f, 260e3f, 210e3f, 170e3f, 140e3f, 120e3f };
constexpr float kBands2[] = { 82e3f, 62e3f, 50e3f, 42e3f, 35e3f, 29e3f, 26e3f, 21e3f, 17e3f, 14e3f, 12e3f };

template <std::size_t N>
int Band(const float (&bounds)[N], float x)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (x > bounds[i])
            return static_cast<int>(i);
    }
    return static_cast<int>(N);
}

struct Shift
{
    float above; // the band lies above this (Hz) and includes its upper bound
    float shift; // degrees added
};
// Decade 3; the gap between 2900 and 3500 Hz takes the -0.3 of both its neighbours.
constexpr Shift kShift3[] = {
    { 8200, -0.5f }, { 6200, -0.6f }, { 5000, -0.5f }, { 4200, -0.4f }, { 3500, -0.3f }, { 2900, -0.3f },
    { 2600, -0.3f }, { 2100, -0.3f }, { 1700, -0.2f }, { 1400, -0.2f }, { 1200, -0.2f }, { 1000, -0.2f },
};
constexpr Shift kShift4[] = {
    { 820, -1.0f }, { 620, -0.8f }, { 500, -0.6f }, { 420, -0.5f }, { 350, -0.4f }, { 290, -0.4f },
    { 260, -0.3f }, { 210, -0.2f }, { 170, -0.2f }, { 140, -0.1f }, { 120, -0.1f },
};

template <std::size_t N>
float ShiftOf(const Shift (&table)[N], float f, float below)
{
    for (const Shift& s : table) {
        if (f > s.above)
            return s.shift;
    }
    return below;
}

} // namespace

int ReferenceEntry(int decade, float f)
{
    switch (decade) {
    case 0:
        return Band(kBands0, f);
    case 1:
        return 7 + Band(kBands1, f);
    case 2:
        return 19 + Band(kBands2, f);
    default:
        return -1;
    }
}

float FixedPhaseShift(int decade, float f)
{
    if (decade == 3)
        return ShiftOf(kShift3, f, 0.0f);
    if (decade == 4)
        return ShiftOf(kShift4, f, -0.1f);
    return 0.0f;
}

float FilterPhaseJump(float phase, int decade, float f, int index, const std::vector<float>& history)
{
    if (decade != 1 || !(f < 101000.0f) || index <= 4 || history.size() < static_cast<std::size_t>(index))
        return phase;
    const float* h = history.data();
    const int i = index;
    const float before =
        std::fabs(h[i - 4] - h[i - 3]) + std::fabs(h[i - 3] - h[i - 2]) + std::fabs(h[i - 2] - h[i - 1]);
    const float step = std::fabs(phase - h[i - 1]);
    if (!(before < step))
        return phase;
    const float d = std::fabs(h[i - 2] - h[i - 1]);
    return phase - h[i - 1] > 0 ? h[i - 1] + d : h[i - 1] - d;
}

} // namespace engine::imp
