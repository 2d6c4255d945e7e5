// CDataMath: trapezoid integration, semi-integration and semi-differentiation by the G1
// weights, and the arithmetic of the Mathematical Operation command.
#include "dataproc/CDataMath.h"
#include "dataproc/g1sums.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    m_iStopped = 0;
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
    // Long records take the Fourier convolution; a stop leaves the data as they were.
    const double scale = std::sqrt(std::fabs(static_cast<double>(m_fSampleInterval)));
    if (dataproc::G1Sums(m_pWorkRe, m_pY + start, m_pWorkIm + start, n, scale, m_pProgress)
        == dataproc::G1Result::kStopped) {
        m_iStopped = 1;
        return;
    }
    std::copy(m_pWorkIm + start, m_pWorkIm + end, m_pY + start);
}

void CDataMath::SemiConvolve(int start, int end)
{
    m_iStopped = 0;
    if (!ValidRange(start, end) || end - start < 5)
        return;
    m_fSampleInterval = std::fabs(m_fSampleInterval);
    const bool derivative = m_iSemiMode == 0;
    if (derivative) {
        // The semi-derivative is the semi-integral of the first derivative (7-point window,
        // whatever the derivative settings). The data wait in the spare buffer until the
        // semi-integral is done, so that a stop leaves them as they were.
        // The short 7-point convolution reports nothing: the progress is the semi-integral's.
        m_iOrder = 1;
        m_nWindow = 7;
        dataproc::WorkProgress* progress = std::exchange(m_pProgress, nullptr);
        const int convolved = ConvolveLeastSquares(start, end);
        m_pProgress = progress;
        if (!convolved)
            return;
        std::copy(m_pY + start, m_pY + end, m_pSpare + start);
        for (int i = start; i < end; ++i)
            m_pY[i] = m_pWorkRe[i] / m_fSampleInterval;
    }
    SemiIntegrate(start, end);
    if (derivative && m_iStopped)
        std::copy(m_pSpare + start, m_pSpare + end, m_pY + start);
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
