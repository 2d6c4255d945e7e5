// CDataMath: trapezoid integration, semi-integration and semi-differentiation by the G1
// weights, and the arithmetic of the Mathematical Operation command.
#include "dataproc/CDataMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The G1 sums: out[i] = sum over j <= i of w[i - j] y[j]. Sixteen neighbouring outputs
// share every y[j], and their weights w[i0 - j .. i0 - j + 15] lie side by side, so each step
// of j is one sixteen-wide multiply-add, written with the compiler's vector types so that the
// sums stay in registers. Runs of 64 terms are summed in single precision and carried into
// double sums, which keeps sums of a million terms accurate at the speed of single precision.
using Float4 = float __attribute__((vector_size(16)));
constexpr int kLanes = 16;
constexpr int kRun = 64;

inline Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void G1Sums(const float* __restrict w, const float* __restrict y, float* __restrict out, int n, double scale)
{
    int i0 = 0;
    for (; i0 + kLanes <= n; i0 += kLanes) {
        double acc[kLanes] = {};
        for (int j0 = 0; j0 <= i0; j0 += kRun) {
            const int j1 = std::min(j0 + kRun, i0 + 1);
            Float4 run[4] = {};
            for (int j = j0; j < j1; ++j) {
                const Float4 yj = { y[j], y[j], y[j], y[j] };
                const float* wj = w + (i0 - j);
                run[0] += Load4(wj) * yj;
                run[1] += Load4(wj + 4) * yj;
                run[2] += Load4(wj + 8) * yj;
                run[3] += Load4(wj + 12) * yj;
            }
            for (int r = 0; r < kLanes; ++r)
                acc[r] += run[r / 4][r % 4];
        }
        // The triangle of j above i0 that only some of the outputs reach.
        for (int r = 1; r < kLanes; ++r) {
            for (int j = i0 + 1; j <= i0 + r; ++j)
                acc[r] += static_cast<double>(w[i0 + r - j]) * y[j];
        }
        for (int r = 0; r < kLanes; ++r)
            out[i0 + r] = static_cast<float>(scale * acc[r]);
    }
    for (int i = i0; i < n; ++i) {
        double acc = 0.0;
        for (int j = 0; j <= i; ++j)
            acc += static_cast<double>(w[i - j]) * y[j];
        out[i] = static_cast<float>(scale * acc);
    }
}

} // namespace

void CDataMath::Integrate(int start, int end)
{
    if (!ValidRange(start, end) || end - start < 2)
        return;
    m_fSampleInterval = std::fabs(m_fSampleInterval);
    const float h = m_fSampleInterval;
    // Cumulative trapezoid: y[k] = h (y0 / 2 + y1 + ... + y(k-1) + yk / 2).
    float sum = m_pY[start] * h / 2.0f;
    m_pY[start] = 0.0f;
    for (int k = start + 1; k < end; ++k) {
        const float v = m_pY[k];
        m_pY[k] = sum + v * h / 2.0f;
        sum += v * h;
    }
}

void CDataMath::SemiIntegrate(int start, int end)
{
    if (!ValidRange(start, end) || end - start < 1)
        return;
    const int n = end - start;
    // G1 weights: w0 = 1, wk = w(k-1) (2k - 1) / (2k).
    double w = 1.0;
    m_pWorkRe[0] = 1.0f;
    for (int k = 1; k < n; ++k) {
        w *= (2.0 * k - 1.0) / (2.0 * k);
        m_pWorkRe[k] = static_cast<float>(w);
    }
    G1Sums(m_pWorkRe, m_pY + start, m_pWorkIm + start, n, std::sqrt(std::fabs(static_cast<double>(m_fSampleInterval))));
    std::copy(m_pWorkIm + start, m_pWorkIm + end, m_pY + start);
}

void CDataMath::SemiConvolve(int start, int end)
{
    if (!ValidRange(start, end) || end - start < 5)
        return;
    m_fSampleInterval = std::fabs(m_fSampleInterval);
    if (m_iSemiMode == 0) {
        // The semi-derivative is the semi-integral of the first derivative (7-point window,
        // whatever the derivative settings).
        m_iOrder = 1;
        m_nWindow = 7;
        if (!ConvolveLeastSquares(start, end))
            return;
        for (int i = start; i < end; ++i)
            m_pY[i] = m_pWorkRe[i] / m_fSampleInterval;
    }
    SemiIntegrate(start, end);
}

void CDataMath::MathOperation(int operation)
{
    const int count = std::clamp(m_nCount, 0, m_nDataLength);
    const float operand = m_fOperand;
    for (int k = 0; k < count; ++k) {
        const float v = m_pY[k];
        float r = v;
        switch (operation) {
        case 0:
            r = v + operand;
            break;
        case 1:
            r = v - operand;
            break;
        case 2:
            r = v * operand;
            break;
        case 3:
            r = v / operand;
            break;
        case 4:
            r = std::exp(std::clamp(v, -50.0f, 50.0f));
            break;
        case 5:
            r = v == 0.0f ? -20.0f : std::log10(std::fabs(v));
            break;
        case 6:
            r = v > 1e10f ? 1e20f : v * v;
            break;
        case 7:
            r = std::sqrt(std::fabs(v));
            break;
        case 8:
            r = v == 0.0f ? 1e20f : 1.0f / v;
            break;
        default:
            return;
        }
        m_pY[k] = r;
    }
}
