// The least-squares straight line that the numerical core and the view's manual results share.
#pragma once

namespace dataproc {

struct LineFit
{
    float slope = 0.0f;
    float intercept = 0.0f;
    float correlation = 0.0f; ///< 0 when the x or the y values do not vary
};

/// The line of y against x over the points [start, end). Fewer than 3 points, or points that
/// all share one x (no slope), give all zeros.
LineFit FitLine(const float* x, const float* y, int start, int end);

} // namespace dataproc
