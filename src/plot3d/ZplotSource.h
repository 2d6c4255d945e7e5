// The data of the three-dimensional impedance plot: its points and titles, built by the document
// from the present spectrum, and the VTK objects the front end makes of them (the only part that
// needs VTK, so the front end supplies it through a factory).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace plot3d {

struct ZplotSource
{
    int kind = 0; ///< 0: Z', log f, -Z''; 1: log f, phase, log |Z|
    std::vector<std::array<float, 3>> points;
    std::string titles[3];
};

/// The VTK objects of a source (point set, poly data, glyph filter, cube source); the front
/// end derives them.
class ZplotVtkObjects
{
public:
    virtual ~ZplotVtkObjects() = default;
};

using ZplotVtkFactory = std::shared_ptr<ZplotVtkObjects> (*)(const ZplotSource& source);
/// The front end's maker of VTK objects; none headless.
void SetZplotVtkFactory(ZplotVtkFactory factory);
ZplotVtkFactory GetZplotVtkFactory();

/// The points of a spectrum of n frequencies f with impedances zre + j zim for kind 0 or 1.
/// A frequency or modulus of 0 enters its logarithm as 1e-20.
void BuildZplotPoints(ZplotSource& source, const float* f, const float* zre, const float* zim, int n);

} // namespace plot3d
