// What the scanning-probe surface plots share: the six colour ramps, the colour index of a
// value and the wheel zoom of the rows and columns shown.
#pragma once

#include <array>
#include <cstdint>

namespace secm {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr int kRampSize = 65; ///< 0 white, 1..63 the ramp, 64 black
constexpr int kSchemes = 6;

/// The 65 colours of scheme 0..5 (a scheme outside takes scheme 0).
std::array<Rgb, kRampSize> BuildColorRamp(int scheme);

/// The colour index 1..62 of value v over a range starting at minimum in steps of
/// (maximum - minimum) / 63: low values take high indexes unless the value axis is reversed;
/// a step of at most 1e-20 gives 21.
int ColorIndex(float v, float minimum, float step, bool reversed);

/// The rows or columns shown along one axis: start .. end, end excluded.
struct Window
{
    int start = 0;
    int end = 0;
};

/// Zooms the shown rows and columns around the selected cell (selected[axis] >= 0) or the
/// middle by one wheel step: a positive delta narrows, a negative one widens. minimum is the
/// narrowest window (it keeps centre - minimum .. centre + minimum + 1 at least); centred is the
/// zoom state kept between steps. True when either window changed.
bool ZoomWindows(Window win[2], const int count[2], const int selected[2], std::int16_t delta, int minimum,
                 bool& centred);

} // namespace secm
