// CDataMath: the line-frequency notch. The range's straight trend is taken off, the line
// frequency (and, when asked, its second and third harmonics) is cleared from the spectrum, and
// the trend is put back.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The means of the first and the last eight points set the trend.
constexpr int kEndPoints = 8;

} // namespace

int CDataMath::ClearNotchBand(int size, float timeStep, float frequency)
{
    // The bins of frequency - half-width .. frequency + half-width, and their mirrors.
    const float scale = std::fabs(timeStep) * static_cast<float>(size);
    const double lowBin = std::trunc(scale * (frequency - m_fNotchHalfWidth));
    const double highBin = std::trunc(scale * (frequency + m_fNotchHalfWidth));
    const int top = size / 2 - 1;
    if (!(lowBin < top))
        return 0;
    // A half-width wider than the frequency starts the band at 0 Hz.
    const int lo = static_cast<int>(std::max(lowBin, 0.0));
    const int hi = static_cast<int>(std::min(highBin, static_cast<double>(top)));
    for (int k = lo; k <= hi; ++k) {
        m_pWorkRe[k] = m_pWorkIm[k] = 0.0f;
        if (k > 0)
            m_pWorkRe[size - k] = m_pWorkIm[size - k] = 0.0f;
    }
    return 1;
}

void CDataMath::NotchLineFrequency(int first, int end)
{
    // Fewer than eight points give no trend to take off: they stay as they are.
    if (!ValidRange(first, end) || end - first < kEndPoints)
        return;
    const int n = end - first;
    float a = 0.0f;
    float b = 0.0f;
    const int size = DetrendForTransform(first, end, a, b, n);
    if (size == 0 || !FFT(size))
        return;
    const float slope = (b - a) / static_cast<float>(n);

    // Sweep data are sampled in volts: the scan rate turns the interval into time.
    const bool sweep = tech::IsSweep(m_iTechnique);
    const float timeStep = sweep ? m_fSampleInterval / m_fScanRate : m_fSampleInterval;
    m_bNotchApplied = 1;
    const float line = static_cast<float>(m_iLineFrequency);
    if (ClearNotchBand(size, timeStep, line)) {
        if (!m_bSecondHarmonic || ClearNotchBand(size, timeStep, 2.0f * line)) {
            if (m_bThirdHarmonic)
                ClearNotchBand(size, timeStep, 3.0f * line);
        }
    }
    if (!InverseFFT(size))
        return;
    for (int k = 0; k < n; ++k)
        m_pY[first + k] = a + m_pWorkRe[k] + slope * static_cast<float>(k);
}
