// A substrate that is not flat under the probe: a step of height H from X on (--topography
// step:H,X) or a tilted plane (tilt:SX,SY, um of height per um of X and of Y). The probe's gap
// shrinks by the surface's height at the tip.
#pragma once

#include "Probe.h"

#include <string>

namespace ecinst {

struct Topography
{
    enum class Kind { Flat, Step, Tilt };
    Kind kind = Kind::Flat;
    double a = 0; ///< the step's height, or the slope along X
    double b = 0; ///< where the step begins (um of X), or the slope along Y

    /// The surface's height (um) at x, y.
    double HeightAt(double x, double y) const;
};

/// "step:H,X" or "tilt:SX,SY" into the topography; false for anything else.
bool ParseTopography(const std::string& text, Topography& out);

/// The probe over a substrate with this topography.
class TopographyProbe : public ProbeModel
{
public:
    TopographyProbe(ProbeConfig config, Topography topography)
        : ProbeModel(config)
        , m_topography(topography)
    { }

protected:
    double GapAt(double x, double y, double z) const override;

private:
    Topography m_topography;
};

} // namespace ecinst
