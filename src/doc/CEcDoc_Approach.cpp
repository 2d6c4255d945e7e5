// The approach curves of a scanning-probe tip: the normalised tip-substrate distance of a
// normalised tip current, by bisection on the analytical curves of a conductive and an
// insulating substrate, and all roots of the general approach-curve equation
// a / x + b e^(-c / x) = d.
#include "doc/CEcDoc.h"

#include <cmath>

namespace {

constexpr double kTiny = 1e-38; ///< "zero" of the solver
constexpr double kHuge = 1e38;  ///< its infinity

bool Zero(double v)
{
    return std::fabs(v) <= kTiny;
}

/// a / d limited to +-1e38 where the quotient would overflow (d small against a).
double LimitedQuotient(double a, double d)
{
    const bool smallPositive = d > kTiny && d <= 1.0;
    const bool smallNegative = d >= -1.0 && d < -kTiny;
    if ((smallPositive && a > d * kHuge) || (smallNegative && a < d * kHuge))
        return kHuge;
    if ((smallPositive && a < -d * kHuge) || (smallNegative && a > -d * kHuge))
        return -kHuge;
    return a / d;
}

struct Equation
{
    double a;
    double b;
    double c;
    double d;

    double Value(double x) const { return a / x + b * std::exp(-c / x) - d; }
    /// b c e^(-c / x) - a: x^2 times the derivative of the left side.
    double Slope(double x) const { return b * c * std::exp(-c / x) - a; }
};

/// Bisection of one interval; true with the root (and its residual when it was not exact).
bool SolveInterval(const Equation& eq, double lo, double hi, double& root, double& residual)
{
    double x = (lo + hi) / 2;
    const double sigma = eq.Slope(x) > 1e-76 * x * x ? 1.0 : -1.0;
    double g = kTiny;
    double previous1 = x;
    double previous2 = x;
    for (int i = 0; i < 1000; ++i) {
        const double f = eq.Value(x);
        if (std::fabs(f) <= kTiny) {
            root = x;
            return true;
        }
        if (g > 4 && std::fabs(f) <= 1e-14) {
            root = x;
            residual = f;
            return true;
        }
        if (sigma < 0)
            (f <= kTiny ? hi : lo) = x;
        else
            (f >= -kTiny ? hi : lo) = x;
        if (std::fabs(hi - lo) < kTiny)
            return false;
        const double m = (lo + hi) / 2;
        if (g > kTiny && std::fabs(previous2 - m) <= kTiny && std::fabs(previous1 - m) <= kTiny
            && std::fabs(x - m) <= kTiny) {
            root = m;
            residual = f;
            return true;
        }
        const double s = eq.Slope(m);
        g = std::fabs(s) > 1e-76 ? sigma * s / (m * m) : kTiny;
        previous2 = previous1;
        previous1 = x;
        x = m;
    }
    return false;
}

} // namespace

float CEcDoc::ApproachDistanceFromCurrent(float current)
{
    const float a = std::fabs(current);
    float distance = 8.0f;
    float step = 4.0f;
    while (step > 0.0001f) {
        if (a > 1.0f) {
            // Conductive substrate: the current rises as the tip comes closer.
            const float f1 = 0.3315f * std::exp(-1.0672f / distance) + 0.78377f / distance + 0.68f;
            distance += a <= f1 ? step : -step;
        } else {
            // Insulating substrate: the current falls as the tip comes closer.
            const float f2 = 1.0f / (0.6553f * std::exp(-2.4035f / distance) + 1.5151f / distance + 0.292f);
            distance += f2 <= a ? step : -step;
        }
        step /= 2.0f;
    }
    return distance;
}

int CEcDoc::SolveApproachEquation(double a, double b, double c, double d, double roots[3], double residuals[3])
{
    for (int i = 0; i < 3; ++i) {
        roots[i] = 0;
        residuals[i] = kTiny;
    }
    if (std::fabs(b - d) <= kTiny)
        return 0;
    if (Zero(a)) {
        if (Zero(b))
            return 1;
        if (Zero(c))
            return 2;
        if (b * d < kTiny)
            return 3;
        // b e^(-c / x) = d.
        const double l = std::log(d / b);
        if (l > kTiny && l <= 1 && c > l * kHuge)
            roots[0] = -kHuge;
        else if (l > kTiny && l <= 1 && c < -l * kHuge)
            roots[0] = kHuge;
        else
            roots[0] = -c / l;
        return 11;
    }
    if (Zero(b)) {
        roots[0] = LimitedQuotient(a, d);
        return 12;
    }
    if (Zero(c)) {
        roots[0] = LimitedQuotient(a, d - b);
        return 13;
    }

    // The stationary point of the left side splits the axis into intervals of one root each.
    const Equation eq{ a, b, c, d };
    double intervals[3][2];
    int count = 0;
    auto add = [&](double lo, double hi) {
        intervals[count][0] = lo;
        intervals[count][1] = hi;
        ++count;
    };
    int slot = 0;
    const double ratio = a / (b * c);
    const bool stationary = a != b * c && ratio > 0;
    const double s = stationary ? -c / std::log(ratio) : 0;
    if (!stationary || std::fabs(s) <= kTiny) {
        add(-kHuge, -kTiny);
        add(kTiny, kHuge);
    } else if (!Zero(eq.Value(s))) {
        if (s > kTiny) {
            add(-kHuge, -kTiny);
            add(kTiny, s);
            add(s, kHuge);
        } else {
            add(-kHuge, s);
            add(s, -kTiny);
            add(kTiny, kHuge);
        }
    } else {
        roots[slot++] = s;
        if (s > 0)
            add(-kHuge, -kTiny);
        else
            add(kTiny, kHuge);
    }
    for (int i = 0; i < count && slot < 3; ++i, ++slot) {
        double root = 0;
        double residual = kTiny;
        if (SolveInterval(eq, intervals[i][0], intervals[i][1], root, residual)) {
            roots[slot] = root;
            residuals[slot] = residual;
        }
    }
    return 20;
}
