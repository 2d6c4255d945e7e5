/*
 * Turns plot values into ramp colours and works out which rows and columns stay visible after a
 * wheel step. ColorIndex yields 1..62, so its result can index the 65 entries BuildColorRamp fills
 * without reaching the white at 0 or the black at 64. ZoomWindows is separate from both: it edits
 * the caller's windows in place, and the caller must hand back the same windows and centred flag
 * at the next step.
 */
#include "plot3d/secmsurface.h"

#include <algorithm>
#include <cmath>

namespace secm {

std::array<Rgb, kRampSize> BuildColorRamp(int scheme)
{
    std::array<Rgb, kRampSize> e{};
    e[0] = { 255, 255, 255 };
    static constexpr int kStart[4] = { 1, 16, 31, 46 };
    static constexpr int kEnd[4] = { 16, 31, 46, 63 };
    // Some anchors lie outside 0..255 on purpose for the arithmetic below; the clamp at the end
    // brings the results back into range.
    static constexpr Rgb kAnchors[kSchemes][5] = {
        { { 0, 0, 280 }, { 0, 280, 280 }, { 0, 280, 0 }, { 336, 336, 0 }, { 210, 0, 0 } },
        { { 192, 126, 64 }, { 255, 255, 125 }, { 125, 255, 125 }, { 64, 255, 64 }, { 0, 96, 0 } },
        { { 255, 255, 255 }, { 192, 192, 192 }, { 128, 128, 128 }, { 114, 114, 114 }, { 100, 100, 100 } },
        { { 255, 255, 255 }, { 255, 128, 128 }, { 255, 0, 0 }, { 192, 0, 0 }, { 128, 0, 0 } },
        { { 255, 255, 255 }, { 128, 255, 128 }, { 0, 255, 0 }, { 0, 192, 0 }, { 0, 128, 0 } },
        { { 255, 255, 255 }, { 0, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0 }, { 0, 0, 160 } },
    };
    const int s = scheme >= 0 && scheme < kSchemes ? scheme : 0;
    static constexpr int kAt[5] = { 1, 16, 31, 46, 63 };
    for (int a = 0; a < 5; ++a)
        e[kAt[a]] = kAnchors[s][a];
    // Scheme 5 has only three real anchors. The zeros at 16 and 46 are replaced by means:
    // (255,255,255) and (0,0,255) give (127,127,255) at 16.
    if (s == 5) {
        const auto mean = [](Rgb a, Rgb b) { return Rgb{ (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2 }; };
        e[16] = mean(e[1], e[31]);
        e[46] = mean(e[31], e[63]);
    }
    // The first step reads e[k - 1] at k = 1, so entry 0 has to hold the first anchor for now; it
    // becomes white again after the loop.
    e[0] = e[1];
    // Each band steps from the colour before it by a fourteenth of the band's change (integer
    // arithmetic); the band's first entry is rewritten first and the later steps use its new value.
    for (int band = 0; band < 4; ++band) {
        // References, not copies: rewriting the first entry of the band changes from. In scheme 0,
        // green at entry 1 becomes 280 / 14 = 20, and the later steps are (280 - 20) / 14 = 18.
        const Rgb& from = e[kStart[band]];
        const Rgb& to = e[kEnd[band]];
        for (int k = kStart[band]; k < kEnd[band]; ++k) {
            e[k].r = (to.r - from.r) / 14 + e[k - 1].r;
            e[k].g = (to.g - from.g) / 14 + e[k - 1].g;
            e[k].b = (to.b - from.b) / 14 + e[k - 1].b;
        }
    }
    e[0] = { 255, 255, 255 };
    e[64] = { 0, 0, 0 };
    for (int k = 1; k < 64; ++k) {
        e[k].r = std::clamp(e[k].r, 0, 255);
        e[k].g = std::clamp(e[k].g, 0, 255);
        e[k].b = std::clamp(e[k].b, 0, 255);
    }
    return e;
}

int ColorIndex(float v, float minimum, float step, bool reversed)
{
    // Written as a negation so that a NaN step also takes this exit.
    if (!(step > 1e-20f))
        return 21;
    const double q = (static_cast<double>(v) - minimum) / step;
    // Values outside the range (or not numbers) land on the ends of the ramp.
    const int k = std::isnan(q) ? 0 : static_cast<int>(std::clamp(q, -1.0, 100.0));
    // Unreversed, the minimum gives 64 - 0, clamped to 62, and 63 steps up gives 1; reversed, the
    // minimum gives 1.
    return std::clamp(reversed ? k + 1 : 64 - k, 1, 62);
}

bool ZoomWindows(Window win[2], const int count[2], const int selected[2], std::int16_t delta, int minimum,
                 bool& centred)
{
    if (delta == 0)
        return false;
    // Kept from before the clamping, so pulling a window back inside the counts also counts as a
    // change.
    const Window old[2] = { win[0], win[1] };
    const bool onSelection = selected[0] >= 0 && selected[1] >= 0;
    int centre[2];
    int increment[2];
    for (int a = 0; a < 2; ++a) {
        win[a].start = std::max(win[a].start, 0);
        win[a].end = std::min(win[a].end, count[a]);
    }
    if (onSelection) {
        for (int a = 0; a < 2; ++a) {
            centre[a] = selected[a];
            if (centred) {
                if (selected[a] > count[a] / 2) {
                    win[a].start = count[a] - selected[a];
                    win[a].end = count[a];
                    if (win[a].end - win[a].start < minimum)
                        win[a].start = win[a].end - minimum;
                } else {
                    win[a].start = 0;
                    win[a].end = std::max(2 * selected[a] + 1, minimum + 1);
                }
            }
        }
        // Both axes take their step from count[0]: with 200 there, u is 40 and each edge moves by
        // 8.
        const int u = std::max(count[0] / 5, 1);
        for (int a = 0; a < 2; ++a) {
            int inc = 100;
            for (int b = 0; b < 2; ++b)
                inc = std::max(inc, delta > 0 ? (centre[b] - win[b].start) / u : (win[b].end - centre[b]) / u);
            increment[a] = std::max(std::min(inc, u / 5), 1);
        }
    } else {
        for (int a = 0; a < 2; ++a) {
            centre[a] = (count[a] + 1) / 2;
            // Coming from a zoom around a selection, the windows start again from the full range.
            if (!centred)
                win[a] = { 0, count[a] };
        }
        const int inc = (win[0].end - win[0].start) / 20;
        for (int a = 0; a < 2; ++a)
            increment[a] = std::max(inc, 1);
    }
    for (int a = 0; a < 2; ++a) {
        Window& w = win[a];
        if (delta > 0) {
            w.start += increment[a];
            w.end -= increment[a];
        } else {
            w.start -= increment[a];
            w.end += increment[a];
        }
        // The centre keeps at least minimum cells before it, unless the start of the data is
        // nearer.
        w.start = std::min(w.start, centre[a] - minimum);
        w.start = std::max(w.start, 0);
        if (w.start == 0)
            w.end = std::max(w.end, minimum);
        w.end = std::max(w.end, centre[a] + minimum + 1);
        w.end = std::min(w.end, count[a]);
        if (w.end == count[a] && w.end - w.start < minimum)
            w.start = std::max(count[a] - minimum, 0);
    }
    if (win[0].start == old[0].start && win[0].end == old[0].end && win[1].start == old[1].start
        && win[1].end == old[1].end)
        return false;
    centred = !onSelection;
    return true;
}

} // namespace secm
