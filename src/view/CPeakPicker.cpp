/*
 * Turns marks placed on a graph into a line fit, a peak, a half-wave point or a corrected
 * baseline. The caller first loads a window with TakeWindow, sets the marks and the public
 * settings, and then calls Evaluate or one of the subtractions. Evaluate snaps the marks to sample
 * indices, puts them in order and hands over to the routine for the technique or peak shape, which
 * leaves its results in the public members. The subtractions change the y buffer in place, so
 * repeated calls add up.
 */
#include "view/CPeakPicker.h"

#include "dataproc/linefit.h"
#include "datafile/techniquefamilies.h"
#include "doc/DataArray.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The slope of the line through two marked points; marks of one x make no slope, so the line
// is taken as level there rather than divided by zero.
float Slope(float x1, float y1, float x2, float y2)
{
    return x2 != x1 ? (y2 - y1) / (x2 - x1) : 0.0f;
}

// A null message gives the beep alone, as Evaluate asks for when the marks of a wave are too
// close.
void Refuse(const char* message)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    if (message)
        plat::ShowMessage(message, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

} // namespace

CPeakPicker::CPeakPicker() = default;

// The object owns both buffers; copying is deleted in the header so that two objects cannot free
// the same ones.
CPeakPicker::~CPeakPicker()
{
    FreeDataArray(m_pX);
    FreeDataArray(m_pY);
}

bool CPeakPicker::TakeWindow(const float* x, const float* y, int first, int end)
{
    // Bad arguments are turned away before the old buffers are freed, so an earlier window
    // survives them.
    if (first < 0 || end < first || !x || !y)
        return false;
    FreeDataArray(m_pX);
    FreeDataArray(m_pY);
    // The size is end, not end - first, because samples keep their original indices: a window of
    // 100 to 600 needs 600 floats and fills 100 to 599. The minimum of 1 covers an end of 0.
    m_iLength = std::max(end, 1);
    m_pX = NewDataArray<float>(m_iLength);
    m_pY = NewDataArray<float>(m_iLength);
    if (!m_pX || !m_pY) {
        FreeDataArray(m_pX);
        FreeDataArray(m_pY);
        m_iLength = 0;
        return false;
    }
    std::copy(x + first, x + end, m_pX + first);
    std::copy(y + first, y + end, m_pY + first);
    m_iFirst = first;
    m_iEnd = end;
    return true;
}

int CPeakPicker::NearestIndex(float x, int from, int to) const
{
    float best = 1e20f;
    int result = from;
    // Looks through the whole range, so x need not be sorted. A NaN distance never compares less
    // and cannot win.
    for (int i = from; i < to; ++i) {
        const float d = std::fabs(x - m_pX[i]);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

void CPeakPicker::FitLine(int from, int to)
{
    const dataproc::LineFit fit = dataproc::FitLine(m_pX, m_pY, from, to);
    m_fSlope = fit.slope;
    m_fIntercept = fit.intercept;
    m_fCorrelation = fit.correlation;
}

void CPeakPicker::OrderMarks(int& ia, int& ib, int a, int b)
{
    // The marked points move with their indices because the baseline and plateau slopes are
    // computed from the points, not from the samples.
    if (ib < ia) {
        std::swap(ia, ib);
        std::swap(m_fMarkX[a - 1], m_fMarkX[b - 1]);
        std::swap(m_fMarkY[a - 1], m_fMarkY[b - 1]);
    }
}

int CPeakPicker::FitOrRefuse(int minimum, const char* message)
{
    // The sample at mark 2 is not part of the fit: indices 10 and 13 just pass a minimum of 3 and
    // fit samples 10, 11 and 12.
    if (m_iMark2 - m_iMark1 >= minimum) {
        FitLine(m_iMark1, m_iMark2);
        return 1;
    }
    Refuse(message);
    return 0;
}

int CPeakPicker::Evaluate()
{
    if (!m_pX || !m_pY)
        return 0;
    const int t = m_iTechnique;
    // The time-based detection techniques take their peak direction from the polarity setting.
    if (tech::IsTimeBasedDetection(t) && (t != tech::TPA || m_fIncrE == 0.0f))
        m_fDirection = static_cast<float>(m_iPeakPolarity);
    // The small offset makes a value just under 1, such as 0.9995, truncate to 1 instead of 0.
    // Directions other than 0 and 1 leave m_bPeakDown as it was. The result matters for the
    // sigmoidal wave; the peak search sets the flag anew from the data.
    const int d = static_cast<int>(m_fDirection + 0.001f);
    if (d == 0)
        m_bPeakDown = m_bCathodicPositive ? 0 : 1;
    else if (d == 1)
        m_bPeakDown = m_bCathodicPositive ? 1 : 0;

    const float* mx = m_fMarkX;
    if (t == tech::TAFEL) {
        m_iMark1 = NearestIndex(mx[0], m_iFirst, m_iEnd);
        m_iMark2 = NearestIndex(mx[1], m_iFirst, m_iEnd);
        m_iMark4 = NearestIndex(mx[3], m_iFirst, m_iEnd);
        // Swapping the indices is enough here, since the fit reads the samples between them and
        // not the marked points.
        if (m_iMark2 < m_iMark1)
            std::swap(m_iMark1, m_iMark2);
        return FitOrRefuse(3, "At least 3 points for curve fitting.");
    }
    if (tech::IsChronoamperometric(t)) {
        const int n = m_iSegPoints;
        if (m_iStep == 1 || m_iStep == 2) {
            // Step 1 covers samples 0 to n - 1 and step 2 the next n, cut off at the buffer's end.
            // Searching one step only keeps a mark from landing on a sample of the other.
            const int from = m_iStep == 1 ? 0 : n;
            const int to = std::min(from + n, m_iLength);
            m_iMark1 = NearestIndex(mx[0], from, to);
            m_iMark2 = NearestIndex(mx[1], from, to);
        }
        if (m_iMark2 < m_iMark1)
            std::swap(m_iMark1, m_iMark2);
        return FitOrRefuse(3, "At least 3 points for curve fitting.");
    }
    switch (m_iPeakShape) {
    case 0:
    case 1: {
        m_iMark1 = NearestIndex(mx[0], m_iFirst, m_iEnd);
        m_iMark2 = NearestIndex(mx[1], m_iFirst, m_iEnd);
        OrderMarks(m_iMark1, m_iMark2, 1, 2);
        const bool gaussian = m_iPeakShape == 0;
        if (m_iMark2 - m_iMark1 < (gaussian ? 10 : 5)) {
            Refuse(gaussian ? "At least 10 points to define a Gausian peak."
                            : "At least 5 points to define a diffusive peak.");
            return 0;
        }
        if (gaussian)
            FindGaussianPeak();
        else
            FindDiffusivePeak();
        return 1;
    }
    case 2:
        m_iMark1 = NearestIndex(mx[0], m_iFirst, m_iEnd);
        m_iMark2 = NearestIndex(mx[1], m_iFirst, m_iEnd);
        m_iMark3 = NearestIndex(mx[2], m_iFirst, m_iEnd);
        m_iMark4 = NearestIndex(mx[3], m_iFirst, m_iEnd);
        OrderMarks(m_iMark1, m_iMark2, 1, 2);
        OrderMarks(m_iMark3, m_iMark4, 3, 4);
        // The first line is the plateau at the start of the wave.
        if ((m_bPeakDown == 0 && m_fMarkY[0] > m_fMarkY[3]) || (m_bPeakDown == 1 && m_fMarkY[0] < m_fMarkY[3])) {
            // The pairs trade places whole, 1 with 3 and 2 with 4. For an upward wave with y of 8
            // at mark 1 and 2 at mark 4, the low line becomes the first.
            std::swap(m_iMark1, m_iMark3);
            std::swap(m_iMark2, m_iMark4);
            std::swap(m_fMarkX[0], m_fMarkX[2]);
            std::swap(m_fMarkY[0], m_fMarkY[2]);
            std::swap(m_fMarkX[1], m_fMarkX[3]);
            std::swap(m_fMarkY[1], m_fMarkY[3]);
        }
        // The difference is negative when the exchange has put mark 4 before mark 1, so that case
        // is refused here too.
        if (m_iMark4 - m_iMark1 < 10) {
            Refuse(nullptr);
            return 0;
        }
        FindSigmoidalWave();
        return 1;
    default:
        return 1;
    }
}

// The baseline runs through the marked points themselves, not the nearest samples. With marks (0,
// 1) and (10, 3) the slope is 0.2, so a sample at x = 5, y = 6 has height 6 - 2 = 4.
float CPeakPicker::Height(int i) const
{
    const float c = Slope(m_fMarkX[0], m_fMarkY[0], m_fMarkX[1], m_fMarkY[1]);
    return m_pY[i] - (m_fMarkY[0] + c * (m_pX[i] - m_fMarkX[0]));
}

void CPeakPicker::FindGaussianPeak()
{
    const int i1 = m_iMark1;
    const int i2 = m_iMark2;
    // The side of the baseline the data lie on decides the direction of the peak.
    float sum = 0.0f;
    for (int i = i1; i <= i2; ++i)
        sum += Height(i);
    m_bPeakDown = sum > 0.0f ? 0 : 1;

    // If no sample lies on the peak's side of the baseline, these starting values stand: the peak
    // at mark 1 with height 0.
    m_iPeak = i1;
    m_fHeight = 0.0f;
    for (int i = i1; i <= i2; ++i) {
        const float h = Height(i);
        if ((m_bPeakDown == 0 && h > m_fHeight) || (m_bPeakDown == 1 && h < m_fHeight)) {
            m_iPeak = i;
            m_fHeight = h;
        }
    }
    // The last sample has no successor inside the marks and takes the interval before it. That
    // needs i2 > i1, which the minimum spacing in Evaluate ensures.
    const auto width = [&](int i) { return std::fabs(i < i2 ? m_pX[i + 1] - m_pX[i] : m_pX[i] - m_pX[i - 1]); };
    const auto onPeakSide = [&](float h) { return m_bPeakDown == 0 ? h > 0.0f : h < 0.0f; };
    const int areaEnd = m_iPeakShape == 1 ? m_iPeak : i2;
    m_fArea = 0.0f;
    for (int i = i1; i <= areaEnd; ++i) {
        const float h = Height(i);
        // Samples across the baseline are left out rather than subtracted. A height of 2 over a
        // step of 0.004 adds 0.008, and a downward peak gives a negative area.
        if (onPeakSide(h))
            m_fArea += h * width(i);
    }

    const float half = m_fHeight / 2.0f;
    m_iHalfLeft = i1;
    float best = std::fabs(Height(i1) - half);
    // Picks the sample closest to half height without interpolating: for a peak of 4, heights of
    // 0.5, 1.8 and 3.1 select the 1.8.
    for (int i = i1 + 1; i <= m_iPeak; ++i) {
        const float d = std::fabs(Height(i) - half);
        if (d < best) {
            best = d;
            m_iHalfLeft = i;
        }
    }
    if (m_iPeakShape == 1)
        return;
    m_iHalfRight = m_iPeak;
    best = std::fabs(Height(m_iPeak) - half);
    for (int i = m_iPeak + 1; i < i2; ++i) {
        const float d = std::fabs(Height(i) - half);
        if (d < best) {
            best = d;
            m_iHalfRight = i;
        }
    }
}

void CPeakPicker::FindDiffusivePeak()
{
    // The peak's orientation, position and left half point as for a Gaussian peak; the area up
    // to the peak only, and no right half point.
    const int shape = m_iPeakShape;
    // FindGaussianPeak reads the shape to decide where to stop, so it is set for the call and then
    // put back.
    m_iPeakShape = 1;
    FindGaussianPeak();
    m_iPeakShape = shape;
}

void CPeakPicker::FindSigmoidalWave()
{
    const int i1 = m_iMark1;
    const int i4 = m_iMark4;
    const float x1 = m_fMarkX[0];
    const float y1 = m_fMarkY[0];
    const float x4 = m_fMarkX[3];
    const float y4 = m_fMarkY[3];
    const float firstSlope = Slope(x1, y1, m_fMarkX[1], m_fMarkY[1]);
    const float secondSlope = Slope(m_fMarkX[2], m_fMarkY[2], x4, y4);
    m_iPeak = i1;
    m_fHeight = 0.0f;
    m_fWaveBase = y1;
    const float lo = std::min(y1, y4);
    const float hi = std::max(y1, y4);
    float best = 1e20f;
    for (int i = i1; i <= i4; ++i) {
        const float y = m_pY[i];
        // Only samples strictly between the y of marks 1 and 4 qualify. If there are none, the
        // wave stays at mark 1 with height 0.
        if (!(lo < y && y < hi))
            continue;
        // The two plateau lines at this x; the half-wave point lies nearest their middle.
        const float a = y1 + firstSlope * (m_pX[i] - x1);
        const float b = y4 - secondSlope * (x4 - m_pX[i]);
        const float r = std::fabs(std::fabs((a + b) / 2.0f) - std::fabs(y));
        if (r < best) {
            m_iPeak = i;
            // Height and base are taken at the winning sample's x. With level lines at 1 and 5 the
            // middle is 3, a sample at 2.9 misses it by 0.1, and the height is 4 over a base of 1.
            // A falling wave gives a negative height.
            m_fHeight = b - a;
            m_fWaveBase = a;
            best = r;
        }
    }
}

void CPeakPicker::SubtractSlopedBaseline()
{
    if (!m_pX || !m_pY)
        return;
    const float x1 = m_fMarkX[0];
    const float x2 = m_fMarkX[1];
    // Marks of one x make no line to subtract.
    if (x2 == x1)
        return;
    const float c = (m_fMarkY[1] - m_fMarkY[0]) / (x2 - x1);
    const int i1 = NearestIndex(x1, m_iFirst, m_iEnd);
    const int i2 = NearestIndex(x2, m_iFirst, m_iEnd);
    // The ramp is removed from mark 1 up to mark 2, and its end value from there on, so the curve
    // has no jump at mark 2. With marks (0, 1) and (10, 3), 1 is taken off at x = 5 and about 2
    // from mark 2 onward. Samples before mark 1 stay as they are.
    if (i1 < i2) {
        for (int i = i1; i < i2; ++i)
            m_pY[i] -= c * (m_pX[i] - x1);
        const float level = c * (m_pX[i2] - x1);
        for (int i = i2; i < m_iEnd; ++i)
            m_pY[i] -= level;
    } else if (i1 > i2) {
        // The mirror case, with mark 2 at the lower index: the ramp runs down to it and the
        // constant part continues to the start of the window. Equal indices change nothing.
        for (int i = i1; i > i2; --i)
            m_pY[i] -= c * (m_pX[i] - x1);
        const float level = c * (m_pX[i2] - x1);
        for (int i = i2; i >= m_iFirst; --i)
            m_pY[i] -= level;
    }
}

void CPeakPicker::SubtractLevel()
{
    if (!m_pY)
        return;
    // Shifts the whole window so that the height of mark 1 becomes zero; the sloped subtraction
    // instead leaves the data at about that height.
    for (int i = m_iFirst; i < m_iEnd; ++i)
        m_pY[i] -= m_fMarkY[0];
}
