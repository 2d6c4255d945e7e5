// CDataMath: the least-squares straight line, the orthogonal and best-subset baseline
// polynomials, and the Gauss-Jordan inversion under them.
#include "dataproc/CDataMath.h"
#include "dataproc/linefit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// c0 + c1 x + ... + cm x^m with the powers of x formed in single precision.
double PolyValue(const double* c, int order, float x)
{
    // The sum runs in double while each power is rounded to float, so a coefficient that fits here
    // gives slightly different values in an all-double evaluation. With c = {1, 2, 3}, order 2 and
    // x = 2 the terms are 1 + 4 + 12 = 17.
    double sum = 0.0;
    float power = 1.0f;
    for (int j = 0; j <= order; ++j) {
        sum += c[j] * power;
        power *= x;
    }
    return sum;
}

} // namespace

// Two passes over the half-open range: the means first, then sums of deviations from them, which
// keeps precision when x or y sits on a large offset. For (0,1), (1,3), (2,5) the means are 1 and
// 3, sxx = 2, sxy = 4 and syy = 8, giving slope 2, intercept 1 and correlation 1.
dataproc::LineFit dataproc::FitLine(const float* x, const float* y, int start, int end)
{
    LineFit fit;
    if (end - start < 3)
        return fit;
    const int n = end - start;
    double meanX = 0.0;
    double meanY = 0.0;
    for (int k = start; k < end; ++k) {
        meanX += x[k];
        meanY += y[k];
    }
    meanX /= n;
    meanY /= n;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (int k = start; k < end; ++k) {
        const double dx = x[k] - meanX;
        const double dy = y[k] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Points that all share one x have no slope: the fit gives zeros, as for too few points.
    if (sxx == 0.0)
        return fit;
    const double slope = sxy / sxx;
    const double root = std::sqrt(sxx * syy);
    fit.slope = static_cast<float>(slope);
    fit.intercept = static_cast<float>(meanY - slope * meanX);
    // A flat line, with every y equal, has syy = 0 and so root = 0; it reports correlation 0
    // instead of dividing 0 by 0.
    fit.correlation = root != 0.0 ? static_cast<float>(sxy / root) : 0.0f;
    return fit;
}

void CDataMath::LinearFit(int start, int end)
{
    // An invalid range still overwrites the three results with the default fit, so values of an
    // earlier call never survive.
    dataproc::LineFit fit;
    if (ValidRange(start, end))
        fit = dataproc::FitLine(m_pX, m_pY, start, end);
    m_fSlope = fit.slope;
    m_fIntercept = fit.intercept;
    m_fCorrelation = fit.correlation;
}

// The points to fit are read from m_pWorkRe (x) and m_pWorkIm (y), not from m_pX and m_pY. The
// closing EvaluatePolynomial takes its degree from m_iOrder, so m_iOrder has to match the order
// passed here, or the curve in m_pSpare lacks the higher terms.
void CDataMath::FitOrthogonalPolynomial(int count, int order)
{
    std::fill(m_dCoef, m_dCoef + kMaxCoef, 0.0);
    count = std::clamp(count, 0, m_nDataLength);
    order = std::clamp(order, 0, kMaxCoef - 1);
    const float* x = m_pWorkRe;
    const float* y = m_pWorkIm;

    // Forsythe's recurrence P(j) = (x - alpha) P(j-1) - beta P(j-2), each P kept as power-basis
    // coefficients so that the fit adds up to one polynomial in x.
    double older[kMaxCoef] = {};    // P(j-2)
    double previous[kMaxCoef] = {}; // P(j-1)
    double current[kMaxCoef] = {};  // P(j)
    double alpha = 0.0;
    double beta = 0.0;
    double lastS = 0.0;
    for (int j = 0; j <= order; ++j) {
        if (j == 0) {
            // P(0) is the constant 1, so the first pass fits the mean of y and sets alpha to the
            // mean of x. For x = 0, 1, 2 alpha is 1 and the next polynomial is x - 1.
            current[0] = 1.0;
        } else {
            for (int k = 0; k <= j; ++k) {
                const double shifted = k > 0 ? previous[k - 1] : 0.0;
                current[k] = shifted - alpha * previous[k] - beta * older[k];
            }
        }
        double s = 0.0;
        float b = 0.0f;
        float a = 0.0f;
        for (int q = 0; q < count; ++q) {
            const double p = PolyValue(current, j, x[q]);
            s += p * p;
            b += static_cast<float>(y[q] * p);
            a += static_cast<float>(x[q] * p * p);
        }
        const double coefficient = s > 0.0 ? b / s : 1e20;
        alpha = s > 0.0 ? a / s : 1e20;
        // The P(j) are orthogonal over the points, so each term is added without changing the
        // coefficients found for the lower ones.
        for (int k = 0; k <= j; ++k)
            m_dCoef[k] += coefficient * current[k];
        // In the first pass lastS is still 0 and beta becomes 1e20. It has no effect, because
        // older is all zeros when the next pass multiplies by it; an infinity would turn that
        // product into NaN.
        beta = lastS > 0.0 ? s / lastS : 1e20;
        lastS = s;
        // older has to take P(j-1) before previous is overwritten with P(j).
        std::copy(previous, previous + kMaxCoef, older);
        std::copy(current, current + kMaxCoef, previous);
    }
    EvaluatePolynomial(m_dCoef);
}

void CDataMath::FitBestSubsetPolynomial()
{
    std::fill(m_dCoef, m_dCoef + kMaxCoef, 0.0);
    const int order = std::clamp(m_iOrder, 0, kMaxCoef - 1);
    const int points = std::clamp(m_nFitPoints, 0, m_nDataLength);
    // Ten points at order 2 give spacing 3 and the subsets 0,3,6, then 1,4,7, then 2,5,8; point 9
    // is in no subset but still counts in the deviation. With fewer than order + 1 points spacing
    // is 0, no subset is tried and the coefficients stay zero.
    const int spacing = points / (order + 1);

    // Exact polynomials through order + 1 evenly spread fit points, one per offset; the one
    // with the smallest relative squared deviation over all fit points wins.
    float best = 1e20f;
    for (int offset = 0; offset < spacing; ++offset) {
        double xs[kMaxCoef];
        double ys[kMaxCoef];
        for (int q = 0; q <= order; ++q) {
            xs[q] = m_pWorkRe[offset + q * spacing];
            ys[q] = m_pWorkIm[offset + q * spacing];
        }
        double coefficients[kMaxCoef] = {};
        SolvePolynomial(order, xs, ys, coefficients);
        const float deviation = RelativeDeviation(coefficients);
        // The strict comparison keeps the earliest of equal subsets and rejects a NaN deviation.
        if (deviation < best) {
            best = deviation;
            std::copy(coefficients, coefficients + order + 1, m_dCoef);
        }
    }
    EvaluatePolynomial(m_dCoef);
}

void CDataMath::SolvePolynomial(int order, const double* x, const double* y, double* coefficients)
{
    order = std::clamp(order, 0, kMaxCoef - 1);
    const int size = order + 1;
    // Normal equations A c = b with A = V^T V, b = V^T y for the Vandermonde matrix V.
    Matrix a = {};
    Matrix inverse = {};
    double b[kMatrixSide] = {};
    double c[kMatrixSide] = {};
    for (int q = 0; q < size; ++q) {
        double powers[2 * kMaxCoef] = {};
        powers[0] = 1.0;
        // Entry (r, col) of A sums x^(r + col), so powers up to twice the order are needed.
        for (int k = 1; k <= 2 * order; ++k)
            powers[k] = powers[k - 1] * x[q];
        for (int r = 0; r < size; ++r) {
            for (int col = 0; col < size; ++col)
                a[r + 1][col + 1] += powers[r + col];
            b[r + 1] += powers[r] * y[q];
        }
    }
    // For order 1 through (1,2) and (3,6), A is {2, 4; 4, 10} and b is {8, 20}, which solves to c
    // = {0, 2}, the line y = 2x.
    InvertMatrix(size, a, inverse);
    MultiplyMatrixVector(size, inverse, b, c);
    for (int k = 0; k < size; ++k)
        coefficients[k] = c[k + 1];
}

float CDataMath::RelativeDeviation(const double* coefficients) const
{
    const int order = std::clamp(m_iOrder, 0, kMaxCoef - 1);
    const int points = std::clamp(m_nFitPoints, 0, m_nDataLength);
    float sum = 0.0f;
    for (int q = 0; q < points; ++q) {
        const float y = m_pWorkIm[q];
        const float y2 = y * y;
        // Each squared error is divided by y squared, so an error of 1 at y = 10 adds 0.01. Points
        // where y is 0, or so small that its square underflows to 0 in float, are left out because
        // they have no relative error.
        if (y2 > 0.0f) {
            const float e = static_cast<float>(PolyValue(coefficients, order, m_pWorkRe[q])) - y;
            sum += e * e / y2;
        }
    }
    return sum;
}

void CDataMath::EvaluatePolynomial(const double* coefficients)
{
    // The curve covers the first m_nCount points of m_pX, a count separate from the m_nFitPoints
    // used for fitting; without buffers it clamps to 0 and nothing is written.
    const int count = std::clamp(m_nCount, 0, m_nDataLength);
    const int order = std::clamp(m_iOrder, 0, kMaxCoef - 1);
    for (int k = 0; k < count; ++k)
        m_pSpare[k] = static_cast<float>(PolyValue(coefficients, order, m_pX[k]));
}

void CDataMath::InvertMatrix(int n, Matrix& a, Matrix& c)
{
    n = std::clamp(n, 0, kMatrixSide - 1);
    bool diagonal = true;
    for (int r = 1; r <= n && diagonal; ++r) {
        for (int col = 1; col <= n; ++col) {
            if (r != col && a[r][col] != 0.0) {
                diagonal = false;
                break;
            }
        }
    }
    if (diagonal) {
        for (int r = 1; r <= n; ++r) {
            for (int col = 1; col <= n; ++col)
                c[r][col] = r == col ? 1.0 / a[r][r] : 0.0;
        }
        return;
    }
    // GaussJordan overwrites its argument, so it works on a copy in c and a keeps its values.
    for (int r = 1; r <= n; ++r) {
        for (int col = 1; col <= n; ++col)
            c[r][col] = a[r][col];
    }
    GaussJordan(n, c);
}

// Replaces a by its inverse in place. For {0, 2; 4, 0} the first pivot is the 4 in row 2, column
// 1; swapping the rows and eliminating leaves {0.25, 0; 0, 0.5}, and the final column swap gives
// {0, 0.25; 0.5, 0}.
void CDataMath::GaussJordan(int n, Matrix& a)
{
    n = std::clamp(n, 0, kMatrixSide - 1);
    int pivoted[kMatrixSide] = {};
    int rowOf[kMatrixSide] = {};
    int colOf[kMatrixSide] = {};
    for (int pass = 1; pass <= n; ++pass) {
        // Full pivoting: the largest element among the rows and columns not yet pivoted, the
        // later of equal candidates. The first free pair stands in when every candidate is
        // NaN.
        int row = 0;
        int col = 0;
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            if (pivoted[j])
                continue;
            for (int k = 1; k <= n; ++k) {
                if (pivoted[k])
                    continue;
                const double value = std::fabs(a[j][k]);
                if (row == 0) {
                    row = j;
                    col = k;
                }
                if (value >= big) {
                    big = value;
                    row = j;
                    col = k;
                }
            }
        }
        // One flag array serves rows and columns alike, because the swap below moves the pivot
        // onto the diagonal at index col.
        pivoted[col] = 1;
        if (row != col) {
            for (int l = 1; l <= n; ++l)
                std::swap(a[row][l], a[col][l]);
        }
        rowOf[pass] = row;
        colOf[pass] = col;
        // A zero pivot becomes 1e-40 instead of failing.
        if (a[col][col] == 0.0)
            a[col][col] = 1e-40;
        const double inverse = 1.0 / a[col][col];
        // Setting the pivot to 1 before scaling leaves its reciprocal in that place, so the
        // inverse builds up in the same storage without a separate identity matrix.
        a[col][col] = 1.0;
        for (int l = 1; l <= n; ++l)
            a[col][l] *= inverse;
        for (int other = 1; other <= n; ++other) {
            if (other == col)
                continue;
            // The factor must be saved before its element is cleared; the subtraction then leaves
            // the inverse's entry there.
            const double factor = a[other][col];
            a[other][col] = 0.0;
            for (int l = 1; l <= n; ++l)
                a[other][l] -= a[col][l] * factor;
        }
    }
    // Row swaps of the matrix turn into column swaps of its inverse and are undone in reverse
    // order, last pass first.
    for (int pass = n; pass >= 1; --pass) {
        if (rowOf[pass] != colOf[pass]) {
            for (int k = 1; k <= n; ++k)
                std::swap(a[k][rowOf[pass]], a[k][colOf[pass]]);
        }
    }
}

// v and r must be different arrays, since r is written row by row while v is still being read.
// Element 0 of each is not touched.
void CDataMath::MultiplyMatrixVector(int n, const Matrix& a, const double* v, double* r)
{
    n = std::clamp(n, 0, kMatrixSide - 1);
    for (int row = 1; row <= n; ++row) {
        double sum = 0.0;
        for (int col = 1; col <= n; ++col)
            sum += a[row][col] * v[col];
        r[row] = sum;
    }
}
