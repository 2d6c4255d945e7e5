#include "engine/galvanostatic/titrationplan.h"

#include <cmath>

namespace engine {

PittStart PlanPittStart(float eocMeasured, float highE, float lowE, float d, int polarity, float reach)
{
    PittStart s;
    const double hi = highE;
    const double lo = lowE;
    const double step = d;
    const double r = reach;
    s.eoc = std::trunc(static_cast<double>(eocMeasured) / 0.001) / 1000.0;
    const double eoc = s.eoc;
    s.polarity = polarity != 0 ? 1 : 0;
    // The grid point next to the open-circuit potential toward the inside of the window; a
    // potential less than a hundredth of an increment past a grid point keeps that point.
    if (hi < eoc) {
        s.e0 = hi + step * std::trunc((eoc - hi) / step + 0.99);
        s.firstIncrements = static_cast<int>(std::trunc((s.e0 - lo) / step + 0.1));
        s.polarity = 0;
    } else if (eoc < lo) {
        s.e0 = lo - step * std::trunc((lo - eoc) / step + 0.99);
        s.firstIncrements = static_cast<int>(std::trunc((hi - s.e0) / step + 0.1));
        s.polarity = 1;
    } else if (s.polarity == 1) {
        s.e0 = hi - step * std::trunc((hi - eoc) / step + 0.99);
        s.firstIncrements = static_cast<int>(std::trunc((hi - s.e0) / step + 0.1));
    } else {
        s.e0 = lo + step * std::trunc((eoc - lo) / step + 0.99);
        s.firstIncrements = static_cast<int>(std::trunc((s.e0 - lo) / step + 0.1));
    }
    s.increments = static_cast<int>(std::trunc((hi - lo) / step + 0.1));

    // One offset for the whole walk brings the window (or E0 beyond it) into the fine DAC's reach.
    const double e0 = s.e0;
    if (e0 >= lo && e0 <= hi) {
        s.fine = e0;
        if (r < hi) {
            s.fine = e0 - (hi - r);
            s.offset = hi - r;
        }
        if (lo < -r) {
            s.fine = -lo - r + e0;
            s.offset = lo + r;
        }
        // The first pulse lies one increment from E0 in the walk's direction.
        s.fine += s.polarity != 0 ? step : -step;
    } else if (e0 > hi) {
        if (r < e0) {
            s.fine = r;
            s.offset = e0 - r;
        } else {
            s.fine = e0;
        }
        if (lo < -r) {
            s.fine = -lo - r + e0;
            s.offset = lo + r;
        }
    } else {
        s.fine = e0;
        if (r < hi) {
            s.fine = e0 - (hi - r);
            s.offset = hi - r;
        }
        if (e0 < -r) {
            s.fine = -r;
            s.offset = e0 + r;
        }
    }
    return s;
}

} // namespace engine
