// The least-squares straight line of the iR-compensation tests.
#pragma once

struct LineFit
{
    float slope = 0.0f;
    float intercept = 0.0f;
    float correlation = 0.0f;
};

/// The line through (x[i], y[i]) for i = first .. end - 1, sums in double precision.
LineFit FitStraightLine(const float* x, const float* y, int first, int end);
