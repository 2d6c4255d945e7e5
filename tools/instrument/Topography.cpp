// The substrate's topography under the probe.
#include "Topography.h"

#include <charconv>

namespace ecinst {

namespace {

// Two comma-separated numbers.
bool ParsePair(const std::string& text, double& first, double& second)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [p1, e1] = std::from_chars(begin, begin + comma, first);
    const auto [p2, e2] = std::from_chars(begin + comma + 1, end, second);
    // Each number must fill its side of the comma to the last character: "5,100" passes, while "5
    // ,100", "5," and "5,100,2" fail.
    return e1 == std::errc() && p1 == begin + comma && e2 == std::errc() && p2 == end;
}

} // namespace

double Topography::HeightAt(double x, double y) const
{
    switch (kind) {
    case Kind::Step:
        // The edge itself belongs to the step: with step:5,100 the height is 5 at x = 100 and 0 at
        // x = 99.9.
        return x >= b ? a : 0.0;
    case Kind::Tilt:
        return a * x + b * y;
    case Kind::Flat:
        break;
    }
    return 0.0;
}

bool ParseTopography(const std::string& text, Topography& out)
{
    Topography t;
    if (text.rfind("step:", 0) == 0) {
        t.kind = Topography::Kind::Step;
        // from_chars accepts nan, and comparisons with it are false, so the negated range test
        // refuses it as well.
        if (!ParsePair(text.substr(5), t.a, t.b) || !(t.a >= -1000 && t.a <= 1000 && t.b >= -100000 && t.b <= 100000))
            return false;
    } else if (text.rfind("tilt:", 0) == 0) {
        t.kind = Topography::Kind::Tilt;
        if (!ParsePair(text.substr(5), t.a, t.b) || !(t.a >= -1 && t.a <= 1 && t.b >= -1 && t.b <= 1))
            return false;
    } else {
        return false;
    }
    // out is written only here, so a refused text leaves the caller's topography as it was.
    out = t;
    return true;
}

double TopographyProbe::GapAt(double x, double y, double z) const
{
    // A negative height, as on the low side of a tilt, widens the gap.
    return ProbeModel::GapAt(x, y, z) - m_topography.HeightAt(x, y);
}

} // namespace ecinst
