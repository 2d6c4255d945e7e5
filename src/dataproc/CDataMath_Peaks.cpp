// CDataMath: the voltammetric peak and wave search, the time-peak search, their foot finders
// and the measures of one candidate.
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/convert.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampIndex(long long k, int lo, int hi)
{
    return static_cast<int>(std::clamp<long long>(k, lo, hi));
}

// The line through two points; a vertical pair gives a flat line instead of a division by 0.
CDataMath::Line LineThrough(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    return { x1, y1, dx != 0.0 ? (y2 - y1) / dx : 0.0 };
}

} // namespace

bool CDataMath::PeaksPointDown(int d)
{
    // With the scan direction (or time-peak polarity) d and the polarity convention c: d = 0
    // points down for c = 0 and up otherwise, d = 1 the reverse; any other d searches upward
    // and leaves the reported direction as it was.
    if (d != 0 && d != 1)
        return false;
    const bool down = (d == 0) == (m_iPolarityConvention == 0);
    m_iPeakDirection = down ? 1 : 0;
    return down;
}

bool CDataMath::XDecreasesAt(int k, int start, int end) const
{
    if (k + 1 < end)
        return m_pX[k + 1] < m_pX[k];
    return k - 1 >= start && m_pX[k] < m_pX[k - 1];
}

int CDataMath::WalkToFoot(int from, int last, int step, int rising) const
{
    // The first derivative of the opposite sign ends the walk one step back towards the
    // peak; otherwise the point where it came closest to zero is the foot (the first such
    // point, starting with `from`). The walk never leaves the buffers.
    const float* d = m_pWorkRe;
    int best = from;
    float bestValue = 0.0f;
    for (int k = from, first = 1; (step < 0 ? k >= last : k <= last) && k >= 0 && k < m_nDataLength;
         k += step, first = 0) {
        if (rising ? d[k] < 0.0f : d[k] > 0.0f)
            return k - step;
        if (first || (rising ? d[k] < bestValue : d[k] > bestValue)) {
            best = k;
            bestValue = d[k];
        }
    }
    return best;
}

int CDataMath::FindFootLeft(int from, int limit, int rising) const
{
    return WalkToFoot(from, limit, -1, rising);
}

int CDataMath::FindFootRight(int from, int limit, int rising) const
{
    return WalkToFoot(from, limit - 1, 1, rising);
}

void CDataMath::MeasurePeak(int left, int right, const Line& base)
{
    const float* x = m_pX;
    const float* y = m_pY;
    const bool down = m_bSearchDown;
    auto rise = [&](int k) { return y[k] - static_cast<float>(base.At(x[k])); };

    // Peak point: the extreme y among the points on the peak's side of the baseline, the
    // running extreme starting at 0.
    int peak = left;
    float height = 0.0f;
    float extreme = 0.0f;
    for (int k = left; k <= right; ++k) {
        const float r = rise(k);
        if (down ? (r < 0.0f && y[k] < extreme) : (r > 0.0f && y[k] > extreme)) {
            extreme = y[k];
            peak = k;
            height = r;
        }
    }

    float area = 0.0f;
    for (int k = left; k <= right; ++k) {
        const float r = rise(k);
        if (down ? r < 0.0f : r > 0.0f) {
            const float dx = k < right ? std::fabs(x[k + 1] - x[k]) : (k > left ? std::fabs(x[k] - x[k - 1]) : 0.0f);
            area += r * dx;
        }
    }

    auto closestToHalf = [&](int from, int to) {
        int best = from;
        float bestDistance = 0.0f;
        for (int k = from; k <= to; ++k) {
            const float distance = std::fabs(rise(k) - height / 2.0f);
            if (k == from || distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
        }
        return best;
    };
    m_iPeakIndex = peak;
    m_fHeight = height;
    m_fArea = area;
    m_iHalfLeft = closestToHalf(left, peak);
    m_iHalfRight = peak < right ? closestToHalf(peak, right - 1) : peak;
}

void CDataMath::MeasureDiffusivePeak(int left, int right, const Line& base)
{
    // The peak as for a Gaussian over the two feet; area and half height on the rising side.
    MeasurePeak(left, right, base);
    const int peak = m_iPeakIndex;
    const bool down = m_bSearchDown;
    float area = 0.0f;
    for (int k = left; k <= peak; ++k) {
        const float r = m_pY[k] - static_cast<float>(base.At(m_pX[k]));
        if (down ? r < 0.0f : r > 0.0f) {
            const float dx =
                k < peak ? std::fabs(m_pX[k + 1] - m_pX[k]) : (k > left ? std::fabs(m_pX[k] - m_pX[k - 1]) : 0.0f);
            area += r * dx;
        }
    }
    m_fArea = area;
    m_iHalfRight = peak;
}

void CDataMath::MeasureWave(int left, int right, const Line& lower, const Line& upper)
{
    const float* x = m_pX;
    const float* y = m_pY;
    const float low = std::min(y[left], y[right]);
    const float high = std::max(y[left], y[right]);

    // Half-wave point: among the points between the two foot values, the one nearest the
    // middle of the two tangents.
    int middle = left;
    float height = 0.0f;
    float tangent = static_cast<float>(lower.At(x[left]));
    float best = 1e20f;
    for (int k = left; k <= right; ++k) {
        if (!(y[k] > low && y[k] < high))
            continue;
        const float t1 = static_cast<float>(lower.At(x[k]));
        const float t2 = static_cast<float>(upper.At(x[k]));
        const float distance = std::fabs(std::fabs((t1 + t2) / 2.0f) - std::fabs(y[k]));
        if (distance < best) {
            best = distance;
            middle = k;
            height = t2 - t1;
            tangent = t1;
        }
    }

    int quarter = left;
    float bestQuarter = 0.0f;
    for (int k = left; k <= middle; ++k) {
        const float distance = std::fabs(y[k] - static_cast<float>(lower.At(x[k])) - height / 4.0f);
        if (k == left || distance < bestQuarter) {
            quarter = k;
            bestQuarter = distance;
        }
    }
    m_iPeakIndex = middle;
    m_iHalfLeft = quarter;
    m_iHalfRight = middle;
    m_fHeight = height;
    m_fArea = 0.0f;
    m_fLowerTangent = tangent;
}

void CDataMath::StorePeak(int shape, int left, int right)
{
    const int e = m_nPeaks;
    const float* x = m_pX;
    const float* y = m_pY;
    const int peak = m_iPeakIndex;
    const float height = m_fHeight;
    float* columns[] = { m_fPeakX,  m_fPeakHeight, m_fHalfX,   m_fHalfWidth, m_fPeakArea, m_fBaseX1,
                         m_fBaseY1, m_fBaseX2,     m_fBaseY2,  m_fTopX,      m_fTopY,     m_fFootX,
                         m_fFootY,  m_fLine2X1,    m_fLine2Y1, m_fLine2X2,   m_fLine2Y2 };
    for (float* column : columns)
        column[e] = 0.0f;
    m_iWaveLeft[e] = 0;
    m_iWaveRight[e] = 0;

    m_fPeakHeight[e] = height;
    m_fBaseX1[e] = x[left];
    m_fBaseY1[e] = y[left];
    if (shape == 2) {
        const float tangent = m_fLowerTangent;
        m_fPeakX[e] = x[peak];
        m_fHalfX[e] = x[m_iHalfLeft];
        m_fBaseX2[e] = x[peak];
        m_fBaseY2[e] = tangent;
        m_fTopX[e] = x[peak];
        m_fTopY[e] = tangent;
        m_fFootX[e] = x[peak];
        m_fFootY[e] = tangent + height;
        m_fLine2X1[e] = x[peak];
        m_fLine2Y1[e] = tangent + height;
        m_fLine2X2[e] = x[right];
        m_fLine2Y2[e] = y[right];
        m_iWaveLeft[e] = left;
        m_iWaveRight[e] = right;
        return;
    }
    m_fPeakX[e] = x[peak];
    m_fHalfX[e] = x[m_iHalfLeft];
    m_fPeakArea[e] = m_fArea;
    m_fTopX[e] = x[peak];
    m_fTopY[e] = y[peak];
    m_fFootX[e] = x[peak];
    m_fFootY[e] = y[peak] - height;
    if (shape == 0) {
        m_fHalfWidth[e] = std::fabs(x[m_iHalfLeft] - x[m_iHalfRight]);
        m_fBaseX2[e] = x[right];
        m_fBaseY2[e] = y[right];
    } else {
        m_fBaseX2[e] = x[peak];
        m_fBaseY2[e] = y[peak] - height;
    }
}

void CDataMath::FindPeaks(int start, int end)
{
    m_nPeaks = 0;
    if (!ValidRange(start, end) || end - start < 2)
        return;
    const int n = end - start;
    const float* x = m_pX;
    const float* y = m_pY;
    const int shape = m_iPeakShape;
    if (shape < 0 || shape > 2)
        return;

    // Potentiometric stripping data are spaced by their own x range.
    if (m_iTechnique == tech::PSA)
        m_fSampleInterval = std::fabs((x[end - 1] - x[start]) / static_cast<float>(n)) / 1.25f;
    const float interval = m_fSampleInterval;
    const float step = std::fabs(interval);

    // Half window h from the search range; derivative window w spanning about 0.04 in x. Past 3n
    // every candidate fails the width tests, so the bound keeps the index sums small and changes
    // nothing.
    const int h = std::clamp(std::abs(dataproc::SaturateToInt(m_fPeakWidth / interval) / 2), 1, 3 * n + 1);
    const int w = std::clamp(2 * (dataproc::SaturateToInt(0.04 / interval) / 2) + 1, 5, 49);

    if (shape == 2) {
        m_iOrder = 2;
        m_nWindow = w;
        if (!ConvolveLeastSquares(start, end))
            return;
        std::copy(m_pWorkRe + start, m_pWorkRe + end, m_pWorkIm + start);
    }
    m_iOrder = 1;
    m_nWindow = w;
    if (!ConvolveLeastSquares(start, end))
        return;

    bool down = false;
    if (m_iTechnique == tech::PSA)
        m_iPeakDirection = 0;
    else
        down = PeaksPointDown(dataproc::SaturateToInt(m_fScanDirection, -1));
    m_bSearchDown = down;

    const float* d = m_pWorkRe;
    const float* sign = shape == 2 ? m_pWorkIm : m_pWorkRe;
    const int half = w / 2;
    for (int i = start + half; i < end - half - 1; ++i) {
        bool candidate = true;
        for (int k = 1; k <= half && candidate; ++k) {
            candidate =
                down ? (sign[i - k] <= 0.0f && sign[i + k] >= 0.0f) : (sign[i - k] >= 0.0f && sign[i + k] <= 0.0f);
        }
        if (!candidate)
            continue;
        const int lo = ClampIndex(static_cast<long long>(i) - h, start, end);
        const int hi = ClampIndex(static_cast<long long>(i) + h, start, end);
        // Feet stay inside the range, so that the baseline and the area never read past it.
        const int left =
            ClampIndex(FindFootLeft(ClampIndex(static_cast<long long>(i) - h / 4 - 1, start, end), lo, d[i - 1] > 0.0f),
                       start,
                       end - 1);
        const int right = ClampIndex(
            FindFootRight(ClampIndex(static_cast<long long>(i) + 1 + h / 4, start, end), hi, d[i + 1] > 0.0f),
            start,
            end - 1);

        Line base{ 0.0, 0.0, 0.0 };
        Line upper{ 0.0, 0.0, 0.0 };
        if (shape == 0) {
            if (3LL * (right - left) < 2LL * h)
                continue;
            base = LineThrough(x[left], y[left], x[right], y[right]);
            MeasurePeak(left, right, base);
        } else {
            if (shape == 1 ? 3LL * (i - left) < h : 3LL * (right - left) < 2LL * h)
                continue;
            // The tangent at the left foot, in the sense of increasing x.
            const double slope = d[left] / static_cast<double>(step);
            base = { x[left], y[left], XDecreasesAt(left, start, end) ? -slope : slope };
            if (shape == 1) {
                MeasureDiffusivePeak(left, right, base);
            } else {
                const double slopeRight = d[right] / static_cast<double>(step);
                upper = { x[right], y[right], XDecreasesAt(right, start, end) ? -slopeRight : slopeRight };
                MeasureWave(left, right, base, upper);
            }
        }

        // A candidate of height 0 (a flat stretch, where every point passes the sign test) is no
        // peak: it takes no entry of the table, and the search goes on at the next point.
        if (m_fHeight == 0.0f || 2LL * (m_iPeakIndex - m_iHalfLeft) > static_cast<long long>(m_iPeakIndex) - left)
            continue;
        if (shape != 0 && (down ? m_fHeight > 0.0f : m_fHeight < 0.0f))
            continue;
        StorePeak(shape, left, right);
        if (++m_nPeaks >= kMaxPeaks)
            break;
        i += h;
    }
}

void CDataMath::FindTimePeaks(int start, int end)
{
    m_nPeaks = 0;
    if (!ValidRange(start, end) || end - start < 2)
        return;
    const int n = end - start;
    const float* y = m_pY;
    const float interval = m_fSampleInterval;

    // Width limits in points between the feet.
    const int minWidth = std::clamp(dataproc::SaturateToInt(m_fPeakWidth / interval * 2.5), 1, n);
    const int maxWidth = std::clamp(dataproc::SaturateToInt(m_fMaxPeakWidth / interval * 2.5), 1, n);

    m_iOrder = 1;
    m_nWindow = 7;
    if (!ConvolveLeastSquares(start, end))
        return;
    const bool down = PeaksPointDown(m_iTimePeakPolarity);
    m_bSearchDown = down;
    const float* d = m_pWorkRe;

    for (int i = start + 7; i < end - 8; ++i) {
        bool candidate = true;
        for (int k = 1; k <= 7 && candidate; ++k)
            candidate = down ? (d[i - k] <= 0.0f && d[i + k] >= 0.0f) : (d[i - k] >= 0.0f && d[i + k] <= 0.0f);
        if (!candidate)
            continue;
        const int lo = ClampIndex(static_cast<long long>(i) - maxWidth, start, end);
        const int hi = ClampIndex(static_cast<long long>(i) + maxWidth, start, end);
        const bool risingLeft = d[i - 1] > 0.0f;
        const bool risingRight = d[i + 1] > 0.0f;

        // Inflection distances: how far the derivative keeps moving away from zero.
        int kL = 2;
        for (int k = 2; k < i - lo; ++k) {
            if (risingLeft ? d[i - k] > d[i - k + 1] : d[i - k] < d[i - k + 1])
                kL = k;
            else
                break;
        }
        int kR = 2;
        for (int k = 2; k < hi - i; ++k) {
            if (risingRight ? d[i + k] > d[i + k - 1] : d[i + k] < d[i + k - 1])
                kR = k;
            else
                break;
        }
        const long long wide = std::max(kL, kR);

        auto footLeft = [&](int from, long long reach) {
            return ClampIndex(
                FindFootLeft(from, ClampIndex(std::max<long long>(from - reach, lo), start, end), risingLeft),
                start,
                end - 1);
        };
        auto footRight = [&](int from, long long reach) {
            return ClampIndex(
                FindFootRight(from, ClampIndex(std::min<long long>(from + reach, hi), start, end), risingRight),
                start,
                end - 1);
        };
        int left = footLeft(i - kL, 3 * wide);
        int right = footRight(i + kR, 3 * wide);
        float heightLeft = std::fabs(y[i] - y[left]);
        float heightRight = std::fabs(y[i] - y[right]);
        // A lopsided pair of feet: search both further out.
        if (3.0f * heightLeft < heightRight || 3.0f * heightRight < heightLeft) {
            left = footLeft(left, 10 * wide);
            right = footRight(right, 10 * wide);
            heightLeft = std::fabs(y[i] - y[left]);
            heightRight = std::fabs(y[i] - y[right]);
        }
        if (!(heightRight <= 10.0f * heightLeft && heightLeft <= 10.0f * heightRight))
            continue;
        if (right - left < minWidth || right - left > maxWidth)
            continue;

        const Line base = LineThrough(m_pX[left], y[left], m_pX[right], y[right]);
        MeasurePeak(left, right, base);
        if (m_fHeight == 0.0f || !(std::fabs(m_fHeight) >= m_fPeakThreshold))
            continue;
        if (m_nPeaks >= kMaxTimePeaks)
            break;
        StorePeak(0, left, right);
        ++m_nPeaks;
        i = std::max(i, right);
    }
}
