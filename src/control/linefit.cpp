/*
 * Fits a least-squares line in one pass over the points, then derives slope, intercept and
 * correlation from the sums.
 */
#include "control/linefit.h"

#include <cmath>

LineFit FitStraightLine(const float* x, const float* y, int first, int end)
{
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const int n = end - first;
    for (int k = first; k < end; ++k) {
        const double xv = x[k];
        const double yv = y[k];
        sx += xv;
        sy += yv;
        sxx += xv * xv;
        syy += yv * yv;
        sxy += xv * yv;
    }
    // Sums about the means; x needs two different values, or cxx is 0. Points (0,1), (1,3), (2,5)
    // give cxx 2, cxy 4, slope 2, intercept 1.
    const double cxx = sxx - sx * sx / n;
    const double cyy = syy - sy * sy / n;
    const double cxy = sxy - sx * sy / n;
    const double slope = cxy / cxx;
    LineFit fit;
    fit.slope = static_cast<float>(slope);
    fit.intercept = static_cast<float>((sy - slope * sx) / n);
    fit.correlation = static_cast<float>(cxy / std::sqrt(cxx * cyy));
    return fit;
}
