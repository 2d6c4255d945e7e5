// CDataMath: the FFT on the work buffers, the Fourier spectrum, Fourier interpolation, the
// harmonic band filter and the Fourier-domain semi-operations.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/fft.h"
#include "dataproc/workprogress.h"

#include <algorithm>
#include <cmath>

namespace {

// A spectrum value on the logarithmic scale: log10, or -38 below 1e-38.
float LogValue(float v, int logScale)
{
    if (logScale != 1)
        return v;
    return v >= 1e-38 ? std::log10(v) : -38.0f;
}

} // namespace

int CDataMath::FFT(int N)
{
    if (N > m_nDataLength)
        return 0;
    return dataproc::ComplexFft(m_pWorkRe, m_pWorkIm, N);
}

int CDataMath::StagedFFT(int N, double from, double share)
{
    if (N > m_nDataLength)
        return 0;
    dataproc::StageProgress stage(m_pProgress, from, share);
    const int done = dataproc::ComplexFft(m_pWorkRe, m_pWorkIm, N, m_pProgress ? &stage : nullptr);
    if (stage.Stopped())
        m_iStopped = 1;
    return done;
}

int CDataMath::InverseTransform(int len, float scale, double from, double share)
{
    if (len < 2 || len > m_nDataLength || !dataproc::IsPowerOfTwo(len))
        return 0;
    for (int k = 0; k < len; ++k) {
        m_pWorkRe[k] /= scale;
        m_pWorkIm[k] /= -scale;
    }
    return StagedFFT(len, from, share);
}

void CDataMath::FourierSpectrum(int start, int end)
{
    m_iStopped = 0;
    if (!ValidRange(start, end) || end - start < 1)
        return;
    const int n = end - start;
    const int padded = dataproc::PaddedLength(n);
    if (padded == 0 || padded > m_nDataLength)
        return;
    std::copy(m_pY + start, m_pY + end, m_pWorkRe);
    std::fill(m_pWorkRe + n, m_pWorkRe + padded, 0.0f);
    std::fill(m_pWorkIm, m_pWorkIm + padded, 0.0f);
    if (!StagedFFT(padded, 0.0, 1.0))
        return;
    m_nCount = padded;

    const float size = static_cast<float>(padded);
    const bool magnitude = m_iSpectrumY != 1 && m_iSpectrumY != 2;
    // A magnitude spectrum keeps the two parts behind it while the three blocks fit.
    const bool parts = magnitude && padded <= 32768 && 3LL * padded <= m_nDataLength;
    for (int k = 0; k < padded; ++k) {
        float x = static_cast<float>(k);
        if (m_iSpectrumX != 0) {
            x = static_cast<float>(k) / (size * m_fSampleInterval);
            // A potential step becomes a time step through the scan rate (Hz); staircase data
            // count per step period.
            if (m_iSpectrumX == 1 && tech::IsCvOrLsv(m_iTechnique))
                x *= m_fScanRate;
            else if (m_iSpectrumX == 1 && m_iTechnique == tech::SCV)
                x *= m_fSampleInterval / m_fStepPeriod;
        }
        m_pX[k] = x;
        const float re = m_pWorkRe[k] / size;
        const float im = m_pWorkIm[k] / size;
        // Choice 1 is the dialog's "Real", choice 2 its "Imag", as the axis title names them.
        float y;
        if (m_iSpectrumY == 1)
            y = re;
        else if (m_iSpectrumY == 2)
            y = im;
        else
            y = std::sqrt(m_pWorkRe[k] * m_pWorkRe[k] + m_pWorkIm[k] * m_pWorkIm[k]) / size;
        m_pY[k] = LogValue(y, m_iSpectrumLog);
        if (parts) {
            m_pY[padded + k] = LogValue(im, m_iSpectrumLog);
            m_pY[2 * padded + k] = LogValue(re, m_iSpectrumLog);
        }
    }
}

void CDataMath::InterpolateFT(int start, int end, int factor)
{
    m_iStopped = 0;
    // The factors are powers of two: the longer record must be one for the transform.
    if (!ValidRange(start, end) || end - start < 2 || !dataproc::IsPowerOfTwo(factor))
        return;
    const int n = end - start;
    const int padded = dataproc::PaddedLength(n);
    const long long grown = static_cast<long long>(factor) * padded;
    if (padded == 0 || grown > m_nDataLength || start + static_cast<long long>(factor) * n > m_nDataLength)
        return;
    float a = 0.0f;
    float b = 0.0f;
    // The longer inverse transform takes the larger share of the time.
    const double forward = 1.0 / (1.0 + factor);
    if (!DetrendForTransform(start, end, a, b, n) || !StagedFFT(padded, 0.0, forward))
        return;

    // Zero filling in frequency: the Nyquist bin and the negative frequencies move to the top
    // of the longer record, the gap between is zero.
    const int size = static_cast<int>(grown);
    const int shift = size - padded;
    for (int k = padded - 1; k >= padded / 2 && shift > 0; --k) {
        m_pWorkRe[k + shift] = m_pWorkRe[k];
        m_pWorkIm[k + shift] = m_pWorkIm[k];
    }
    std::fill(m_pWorkRe + padded / 2, m_pWorkRe + size - padded / 2, 0.0f);
    std::fill(m_pWorkIm + padded / 2, m_pWorkIm + size - padded / 2, 0.0f);

    // Scaling by the old length keeps the amplitude.
    if (!InverseTransform(size, static_cast<float>(padded), forward, 1.0 - forward))
        return;
    const float step = (b - a) / (static_cast<float>(n) * static_cast<float>(factor));
    const int count = factor * n;
    for (int j = 0; j < count; ++j)
        m_pY[start + j] = a + m_pWorkRe[j] + static_cast<float>(j) * step;
}

void CDataMath::FilterHarmonicBand(int count, int n)
{
    if (count < 2 || count > m_nDataLength || !dataproc::IsPowerOfTwo(count))
        return;
    std::copy(m_pY, m_pY + count, m_pWorkRe);
    std::fill(m_pWorkIm, m_pWorkIm + count, 0.0f);
    FFT(count);
    // Bins n - 20 .. n + 19 and their mirrors count - n - 20 .. count - n + 19 remain.
    const long long band = n;
    const long long zeroed[3][2] = {
        { 0, band - 21 },
        { band + 20, count - band - 21 },
        { count - band + 20, count - 1 },
    };
    for (const auto& range : zeroed) {
        const long long from = std::max(range[0], 0LL);
        const long long to = std::min(range[1], static_cast<long long>(count) - 1);
        for (long long k = from; k <= to; ++k) {
            m_pWorkRe[k] = 0.0f;
            m_pWorkIm[k] = 0.0f;
        }
    }
    InverseTransform(count, static_cast<float>(count));
    std::copy(m_pWorkRe, m_pWorkRe + count, m_pY);
}

void CDataMath::FftSemiConvolve(int start, int end)
{
    if (!ValidRange(start, end) || end - start < 14)
        return;
    const int n = end - start;
    const int half = dataproc::PaddedLength(n);
    const long long size = 2LL * half;
    // The data's transform is kept in m_pSpare, real parts then imaginary parts.
    if (half == 0 || 2 * size > m_nDataLength)
        return;
    const int len = static_cast<int>(size);
    std::copy(m_pY + start, m_pY + end, m_pWorkRe);
    std::fill(m_pWorkRe + n, m_pWorkRe + len, 0.0f);
    std::fill(m_pWorkIm, m_pWorkIm + len, 0.0f);
    FFT(len);
    std::copy(m_pWorkRe, m_pWorkRe + len, m_pSpare);
    std::copy(m_pWorkIm, m_pWorkIm + len, m_pSpare + len);

    for (int k = 0; k < len; ++k) {
        m_pWorkRe[k] = k < half ? static_cast<float>(1.0 / std::sqrt(k + 1.0)) : 0.0f;
        m_pWorkIm[k] = 0.0f;
    }
    FFT(len);

    const bool derivative = m_iSemiMode == 0;
    for (int k = 0; k < len; ++k) {
        const double dr = m_pSpare[k];
        const double di = m_pSpare[len + k];
        const double kr = m_pWorkRe[k];
        const double ki = m_pWorkIm[k];
        if (derivative) {
            const double norm = kr * kr + ki * ki;
            m_pWorkRe[k] = static_cast<float>((dr * kr + di * ki) / norm);
            m_pWorkIm[k] = static_cast<float>((di * kr - dr * ki) / norm);
        } else {
            m_pWorkRe[k] = static_cast<float>(dr * kr - di * ki);
            m_pWorkIm[k] = static_cast<float>(dr * ki + di * kr);
        }
    }
    InverseTransform(len, static_cast<float>(len));
    const float root = std::sqrt(std::fabs(m_fSampleInterval));
    for (int j = 0; j < n; ++j)
        m_pY[start + j] = derivative ? m_pWorkRe[j] / root : m_pWorkRe[j] * root;
}
