// CDataMath: least-squares weights by Gram polynomials, the convolution with its end windows,
// least-squares and Fourier smoothing, derivatives and end smoothing.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/convert.h"
#include "dataproc/fft.h"
#include "dataproc/workprogress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The centre of the convolution runs in blocks of a fixed number of outputs: one weight at a
// time over a whole block, with a fixed trip count and no aliasing, vectorises at -O2 and keeps
// the block in the first-level cache. Each output still sums its terms in window order.
constexpr int kBlock = 256;
// Outputs between two reports to the progress (a multiple of the block).
constexpr int kProgressOutputs = 1 << 18;

inline void ScaleBlock(float* __restrict out, const float* __restrict in, float w)
{
    for (int j = 0; j < kBlock; ++j)
        out[j] = w * in[j];
}

inline void AccumulateBlock(float* __restrict out, const float* __restrict in, float w)
{
    for (int j = 0; j < kBlock; ++j)
        out[j] += w * in[j];
}

// out[j] = in[j] / h, then p[j] /= h: whole blocks vectorise, the rest runs point by point.
void DivideInto(float* __restrict out, const float* __restrict in, int count, float h)
{
    int j0 = 0;
    for (; j0 + kBlock <= count; j0 += kBlock) {
        for (int j = 0; j < kBlock; ++j)
            out[j0 + j] = in[j0 + j] / h;
    }
    for (int j = j0; j < count; ++j)
        out[j] = in[j] / h;
}

void DivideInPlace(float* p, int count, float h)
{
    int j0 = 0;
    for (; j0 + kBlock <= count; j0 += kBlock) {
        for (int j = 0; j < kBlock; ++j)
            p[j0 + j] /= h;
    }
    for (int j = j0; j < count; ++j)
        p[j] /= h;
}

// The smallest half window whose weights exist for a polynomial order: the closed forms
// divide by m, m - 1 and 2m - 3, the recurrence of order 5 by 2m - 4.
int MinHalfWindow(int order)
{
    if (order <= 2)
        return 1;
    return order <= 4 ? 2 : 3;
}

} // namespace

double CDataMath::GenFact(int a, int b)
{
    double product = 1.0;
    for (int j = a - b + 1; j <= a; ++j)
        product *= j;
    return product;
}

double CDataMath::GramPoly(int i, int m, int k, int s)
{
    if (k < 0 || s < 0 || s > k)
        return 0.0;
    const float fi = static_cast<float>(i);
    const float fm = static_cast<float>(m);
    switch (k) {
    case 0:
        return 1.0;
    case 1:
        return s == 0 ? fi / fm : 1.0f / fm;
    case 2: {
        const float d = (2.0f * fm - 1.0f) * fm;
        if (s == 0)
            return (3.0f * fi * fi - fm * (fm + 1.0f)) / d;
        return s == 1 ? 6.0f * fi / d : 6.0f / d;
    }
    case 3: {
        const float d = (2.0f * fm - 1.0f) * (fm - 1.0f) * fm;
        const float c = 3.0f * fm * fm + 3.0f * fm - 1.0f;
        switch (s) {
        case 0:
            return (5.0f * fi * fi - c) * fi / d;
        case 1:
            return (15.0f * fi * fi - c) / d;
        case 2:
            return 30.0f * fi / d;
        default:
            return 30.0f / d;
        }
    }
    case 4: {
        const float d = (2.0f * fm - 3.0f) * (2.0f * fm - 1.0f) * fm * (fm - 1.0f);
        const float c = 6.0f * fm * fm + 6.0f * fm - 5.0f;
        switch (s) {
        case 0:
            return (3.0f * (fm * fm - 1.0f) * fm * (fm + 2.0f) - 5.0f * fi * fi * (c - 7.0f * fi * fi)) / (2.0f * d);
        case 1:
            return 5.0f * fi * (14.0f * fi * fi - c) / d;
        case 2:
            return 5.0f * (42.0f * fi * fi - c) / d;
        case 3:
            return 420.0f * fi / d;
        default:
            return 420.0f / d;
        }
    }
    default: {
        const double q = static_cast<double>(k) * (2.0 * m - k + 1);
        const double a = (4.0 * k - 2.0) / q;
        const double b = (k - 1.0) * (2.0 * m + k) / q;
        return a * (i * GramPoly(i, m, k - 1, s) + s * GramPoly(i, m, k - 1, s - 1)) - b * GramPoly(i, m, k - 2, s);
    }
    }
}

double CDataMath::GramWeight(int i, int t, int m, int n, int s)
{
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
        sum += (2 * k + 1) * (GenFact(2 * m, k) / GenFact(2 * m + k + 1, k + 1)) * GramPoly(i, m, k, 0)
            * GramPoly(t, m, k, s);
    }
    return sum;
}

void CDataMath::FillWeightTable(int m, int n, int s)
{
    if (!m_pWeights || m < 0 || m > kMaxHalfWindow)
        return;
    for (int t = -m; t <= m; ++t) {
        float* row = m_pWeights + (t + kMaxHalfWindow) * kWeightSide + kMaxHalfWindow;
        for (int i = -m; i <= m; ++i)
            row[i] = static_cast<float>(GramWeight(i, t, m, n, s));
    }
}

int CDataMath::HalfWindow(int n, int window, int order)
{
    const int w = n >= window ? window : n - 1;
    // A window never reaches past the range or the weight table, even for an even or
    // oversized setting; a window too small for the order widens to the smallest one that
    // serves it when the range has the points.
    int m = std::min({ w / 2, (n - 1) / 2, kMaxHalfWindow });
    const int least = MinHalfWindow(order);
    if (m < least)
        m = 2 * least + 1 <= n ? least : 0;
    return m;
}

void CDataMath::ConvolveEnds(int start, int end, int m, bool head, bool tail)
{
    for (int j = 0; j < m; ++j) {
        if (head) {
            const float* row = m_pWeights + (j - m + kMaxHalfWindow) * kWeightSide + kMaxHalfWindow;
            const float* in = m_pY + start + m;
            float sum = 0.0f;
            for (int i = -m; i <= m; ++i)
                sum += row[i] * in[i];
            m_pWorkRe[start + j] = sum;
        }
        if (tail) {
            const float* row = m_pWeights + (j + 1 + kMaxHalfWindow) * kWeightSide + kMaxHalfWindow;
            const float* in = m_pY + end - m - 1;
            float sum = 0.0f;
            for (int i = -m; i <= m; ++i)
                sum += row[i] * in[i];
            m_pWorkRe[end - m + j] = sum;
        }
    }
}

bool CDataMath::ConvolveCentre(int start, int end, int m)
{
    const float* w = m_pWeights + kMaxHalfWindow * kWeightSide + kMaxHalfWindow - m; // w[0] is offset -m
    const float* in = m_pY + start; // the window of output j starts at j - m
    float* out = m_pWorkRe + start;
    const int last = end - start - m; // outputs j = m .. last - 1
    int j0 = m;
    for (; j0 + kBlock <= last; j0 += kBlock) {
        if (m_pProgress && (j0 - m) % kProgressOutputs == 0
            && !m_pProgress->Continue(static_cast<double>(j0) / static_cast<double>(last))) {
            m_iStopped = 1;
            return false;
        }
        ScaleBlock(out + j0, in + (j0 - m), w[0]);
        for (int q = 1; q <= 2 * m; ++q)
            AccumulateBlock(out + j0, in + (j0 - m + q), w[q]);
    }
    for (int j = j0; j < last; ++j) {
        float sum = 0.0f;
        for (int q = 0; q <= 2 * m; ++q)
            sum += w[q] * in[j - m + q];
        out[j] = sum;
    }
    return true;
}

int CDataMath::ConvolveLeastSquares(int start, int end)
{
    m_iStopped = 0;
    if (!ValidRange(start, end) || m_iOrder < 0 || m_iOrder > 5)
        return 0;
    // Smoothing and the first two derivatives fit quadratics; higher derivatives a polynomial
    // of their own order.
    const int order = m_iOrder < 3 ? 2 : m_iOrder;
    const int m = HalfWindow(end - start, m_nWindow, order);
    if (m <= 0)
        return 0;
    FillWeightTable(m, order, m_iOrder);
    ConvolveEnds(start, end, m, true, true);
    return ConvolveCentre(start, end, m) ? 1 : 0;
}

void CDataMath::Smooth(int start, int end)
{
    if (!ValidRange(start, end))
        return;
    if (m_iSmoothMethod == 0) {
        if (end - start <= 4)
            return;
        m_iOrder = 0;
        m_nWindow = m_nSmoothPoints;
        if (ConvolveLeastSquares(start, end))
            std::memcpy(m_pY + start, m_pWorkRe + start, sizeof(float) * static_cast<std::size_t>(end - start));
    } else if (m_iSmoothMethod == 1) {
        FourierSmooth(start, end);
    }
}

void CDataMath::Derivative(int start, int end)
{
    if (!ValidRange(start, end) || end - start <= 6)
        return;
    m_fSampleInterval = std::fabs(m_fSampleInterval);
    m_iOrder = m_iDerivOrder;
    m_nWindow = m_nDerivPoints;
    if (!ConvolveLeastSquares(start, end))
        return;
    // Divided once per order, as a derivative of x-spacing h should be.
    const float h = m_fSampleInterval;
    const int n = end - start;
    if (m_iDerivOrder < 1) {
        std::memcpy(m_pY + start, m_pWorkRe + start, sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    DivideInto(m_pY + start, m_pWorkRe + start, n, h);
    for (int d = 1; d < m_iDerivOrder; ++d)
        DivideInPlace(m_pY + start, n, h);
}

void CDataMath::SmoothEndPoints(int start, int end, bool head)
{
    if (!ValidRange(start, end))
        return;
    m_iOrder = 0;
    m_nWindow = m_nSmoothPoints;
    const int m = HalfWindow(end - start, m_nWindow, 2);
    if (m <= 0)
        return;
    FillWeightTable(m, 2, 0);
    ConvolveEnds(start, end, m, head, true);
    if (head)
        std::memcpy(m_pY + start, m_pWorkRe + start, sizeof(float) * static_cast<std::size_t>(m));
    std::memcpy(m_pY + end - m, m_pWorkRe + end - m, sizeof(float) * static_cast<std::size_t>(m));
}

void CDataMath::SmoothTail(int start, int end)
{
    SmoothEndPoints(start, end, false);
}

void CDataMath::SmoothEnds(int start, int end)
{
    SmoothEndPoints(start, end, true);
}

int CDataMath::DetrendForTransform(int start, int end, float& a, float& b, long long minPadded)
{
    const int n = end - start;
    const int padded = dataproc::PaddedLength(std::max<long long>(n, minPadded));
    if (n < 1 || padded == 0 || padded > m_nDataLength)
        return 0;
    // The straight line through the means of the first and the last eight points (of as many
    // as there are, for a shorter range) is removed, so that the record is nearly periodic.
    const int ends = std::min(8, n);
    float sumA = 0.0f;
    float sumB = 0.0f;
    for (int j = 0; j < ends; ++j) {
        sumA += m_pY[start + j];
        sumB += m_pY[end - ends + j];
    }
    a = sumA / static_cast<float>(ends);
    b = sumB / static_cast<float>(ends);
    const float slope = (b - a) / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        m_pWorkRe[j] = m_pY[start + j] - a - static_cast<float>(j) * slope;
        m_pWorkIm[j] = 0.0f;
    }
    std::fill(m_pWorkRe + n, m_pWorkRe + padded, 0.0f);
    std::fill(m_pWorkIm + n, m_pWorkIm + padded, 0.0f);
    return padded;
}

void CDataMath::FourierSmooth(int start, int end)
{
    m_iStopped = 0;
    if (!ValidRange(start, end) || end - start < 1)
        return;
    // The cut-off bin from the time step: the sample interval is a potential step for the
    // sweep techniques (0, 1, 3) and becomes a time step through the scan rate.
    const bool sweep = tech::IsSweep(m_iTechnique);
    const double step = sweep ? static_cast<double>(m_fSampleInterval) / m_fScanRate : m_fSampleInterval;
    float a = 0.0f;
    float b = 0.0f;
    const int n = end - start;
    const int padded = DetrendForTransform(start, end, a, b, n);
    const float slope = (b - a) / static_cast<float>(n);
    const double bin = std::fabs(step) * padded * m_fCutoff;
    if (padded == 0 || std::isnan(bin) || !StagedFFT(padded, 0.0, 0.5))
        return;
    const int k = std::clamp(dataproc::SaturateToInt(bin), 0, padded / 2 - 1);
    std::fill(m_pWorkRe + k, m_pWorkRe + padded - k, 0.0f);
    std::fill(m_pWorkIm + k, m_pWorkIm + padded - k, 0.0f);
    if (!InverseTransform(padded, static_cast<float>(padded), 0.5, 0.5))
        return;
    for (int j = 0; j < n; ++j)
        m_pY[start + j] = a + m_pWorkRe[j] + static_cast<float>(j) * slope;
}
