// The abscissae of the Cottrell and Anson plots of a potential step run: the presentation of the
// data on the screen and the page and the step fits of the data listing take them from here.
#pragma once

#include <cmath>

namespace stepplots {

/// The x of a point at time t in the first step: 1/sqrt(t) in the Cottrell plot (cottrell),
/// sqrt(t) in the Anson plot.
inline float FirstStepX(bool cottrell, float t)
{
    return cottrell ? 1.0f / std::sqrt(t) : std::sqrt(t);
}

/// The x of a point at time t in the reverse step, the first step having ended at time tau:
/// 1/sqrt(t - tau) - 1/sqrt(t) in the Cottrell plot, sqrt(t - tau) + sqrt(tau) - sqrt(t) in
/// the Anson plot (whose charge then counts from the first step's last).
inline float ReverseStepX(bool cottrell, float t, float tau)
{
    return cottrell ? 1.0f / std::sqrt(t - tau) - 1.0f / std::sqrt(t)
                    : (std::sqrt(t - tau) + std::sqrt(tau)) - std::sqrt(t);
}

} // namespace stepplots
