// Display ranges of the present and the second data set, the segment windows of sweep data, the
// window of step data and the smoothing of the present data.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/convert.h"
#include "dataproc/dataoperation.h"
#include "doc/CEcDoc.h"
#include "doc/CEcDoc_Present.h"
#include "doc/Globals.h"
#include "doc/RangeExtremes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

struct Range
{
    float min;
    float max;
};

// Minimum and maximum of values[first, end), both starting from element first: a value
// replaces them only when it is smaller (larger), so a NaN is passed over unless it comes first.
// Eight lanes keep running extremes by the same rule and are joined at the end; of two zeros
// the one met first wins, as in a walk one value at a time.
Range MinMax(const float* values, int first, int end)
{
    using Float4 = float __attribute__((vector_size(16)));
    const float start = values[first];
    Float4 lo[2] = { Float4{} + start, Float4{} + start };
    Float4 hi[2] = { lo[0], lo[0] };
    int i = first + 1;
    for (; i + 8 <= end; i += 8) {
        for (int h = 0; h < 2; ++h) {
            Float4 v;
            std::memcpy(&v, values + i + 4 * h, sizeof v);
            lo[h] = v < lo[h] ? v : lo[h];
            hi[h] = v > hi[h] ? v : hi[h];
        }
    }
    Range r{ start, start };
    for (int lane = 0; lane < 8; ++lane) {
        r.min = std::min(r.min, lo[lane / 4][lane % 4]);
        r.max = std::max(r.max, hi[lane / 4][lane % 4]);
    }
    for (; i < end; ++i) {
        r.min = std::min(r.min, values[i]);
        r.max = std::max(r.max, values[i]);
    }
    if (r.min == 0.0f || r.max == 0.0f) {
        for (int k = first; k < end; ++k) {
            if (values[k] == 0.0f) {
                if (r.min == 0.0f)
                    r.min = values[k];
                if (r.max == 0.0f)
                    r.max = values[k];
                break;
            }
        }
    }
    return r;
}

// Opens a range too narrow to draw: a relative width below 1e-8 grows by that much on each side;
// a flat range opens by 1 % of its value, or by flatZero around 0.
void Widen(Range& r, float flatZero)
{
    const float c = (std::fabs(r.min) + std::fabs(r.max)) / 2.0f;
    if ((r.max - r.min) / c < 1e-8) {
        r.min -= c * 1e-8f;
        r.max += c * 1e-8f;
    }
    if (r.min == r.max) {
        const float d = r.min == 0.0f ? flatZero : std::fabs(r.min) * 0.01f;
        r.min -= d;
        r.max += d;
    }
}

// The source of the extremes in force on this thread, and whether the last segment window wrote
// into the display arrays.
thread_local docranges::Source t_source;
thread_local bool t_windowWrote = false;

// Steps 1 to 4 of the range rules on one block's ranges; technique is that of the data the
// block's ranges are for.
void ComputeRanges(CEcDoc& doc, CParamBlock& block, int technique, int first, int end, bool peakParamPlot)
{
    auto minMax = [&](const float* values, int from, int to) {
        if (!t_source)
            return MinMax(values, from, to);
        const auto [lo, hi] = t_source(values, from, to);
        return Range{ lo, hi };
    };
    const int len = doc.GetDataLength();
    if (len <= 0)
        return;
    first = std::clamp(first, 0, len - 1);
    end = std::min(end, len);
    Range x{ block.m_fXMin, block.m_fXMax };
    Range y{ block.m_fYMin, block.m_fYMax };
    if (!block.m_iOption64) {
        x = minMax(doc.m_pDispX, first, end);
        if (tech::IsChronoamperometric(technique) && doc.m_data.m_iPlotData == 1)
            x.min = 0.0f;
    }
    Widen(x, 0.01f);
    if (!block.m_iOption65)
        y = minMax(doc.m_pDispY, first, end);
    Widen(y, 1e-8f);

    // The complex-plane plots get equal scales.
    const int plot = doc.m_data.m_iPlotData;
    if (doc.m_data.m_iTechnique == tech::IMP && !block.m_iOption64 && !block.m_iOption65 && !peakParamPlot
        && (plot == 0 || plot == 7)) {
        x.min = y.min = std::min(x.min, y.min);
        x.max = y.max = std::max(x.max, y.max);
    }
    block.m_fXMin = x.min;
    block.m_fXMax = x.max;
    block.m_fYMin = y.min;
    block.m_fYMax = y.max;
}

// The segment arithmetic needs a sample interval and a potential span; without them the window
// is the whole data.
bool SegmentsDefined(const CParamBlock& b)
{
    const float s = std::fabs(b.m_fSampleInterval);
    const float span = (b.m_fHighE - b.m_fLowE) / s;
    return s != 0.0f && span != 0.0f && std::isfinite(span);
}

int ToIndex(double value)
{
    return dataproc::SaturateToInt(value);
}

// First index at or beyond the potential `from` in the sweep direction (0 when none) and the
// end of the range at the potential `to`: the point equal to it, or the point before the first
// one beyond it (0 when none).
void ZeroCurrentRange(const float* x, int n, bool falling, float from, float to, int& first, int& end)
{
    auto reached = [falling](float v, float limit) { return falling ? v <= limit : v >= limit; };
    auto beyond = [falling](float v, float limit) { return falling ? v < limit : v > limit; };
    first = 0;
    for (int i = 0; i < n; ++i)
        if (reached(x[i], from)) {
            first = i;
            break;
        }
    end = 0;
    for (int i = 0; i < n; ++i) {
        if (x[i] == to) {
            end = i;
            break;
        }
        if (beyond(x[i], to)) {
            end = std::max(i - 1, 0);
            break;
        }
    }
}

} // namespace

namespace docranges {

Extremes ValueExtremes(const float* values, int first, int end)
{
    const Range r = MinMax(values, first, end);
    return { r.min, r.max };
}

UseSource::UseSource(Source source)
    : m_previous(std::exchange(t_source, std::move(source)))
{ }

UseSource::~UseSource()
{
    t_source = std::move(m_previous);
}

bool SegmentWindowWrote()
{
    return t_windowWrote;
}

} // namespace docranges

void CEcDoc::ComputeYRange(int first, int end)
{
    if (!HasDataArrays())
        return;
    // The ranges of the data shown: the present data's in the setup block, a printed file's in
    // the data block, which the print command gives back to the present data afterwards.
    CParamBlock& b = ShownRanges();
    const CParamBlock& shown = ShownSetup();
    ComputeRanges(*this, b, shown.m_iTechnique, first, end, m_iPeakParamPlot != 0);
    const int t = m_data.m_iTechnique;
    if (tech::IsProbeCurve(t) && (shown.m_iSourceSimulation || shown.m_iSourceFit)) {
        b.m_fXMin = 0.0f;
        b.m_fYMin = 0.0f;
    }
    const bool peakKindFromZero =
        m_iPeakParamKind == 0 || m_iPeakParamKind == 1 || m_iPeakParamKind == 3 || m_iPeakParamKind == 4;
    if ((m_iPeakParamPlot && peakKindFromZero) || m_iCalibPlot) {
        b.m_fXMin = std::min(b.m_fXMin, 0.0f);
        b.m_fYMin = std::min(b.m_fYMin, 0.0f);
    }
    if (m_iStdAddPlot) {
        b.m_fXMin = -g_fStdAddExtent;
        b.m_fYMin = std::min(b.m_fYMin, 0.0f);
    }
}

void CEcDoc::ComputeOverlayYRange(int first, int end)
{
    if (HasDataArrays())
        ComputeRanges(*this, m_data, m_setup.m_iTechnique, first, end, false);
}

// The segment window of one data set: the present data (overlay false: m_setup with the raw
// arrays) or the second data set (overlay true: m_data with the display arrays in place). True
// when it may have written values into the display arrays.
static bool ApplySegmentWindow(CEcDoc& doc, bool overlay, int a, int b)
{
    bool wrote = false;
    CParamBlock& p = overlay ? doc.m_data : doc.m_setup;
    const float s = std::fabs(p.m_fSampleInterval);
    const float w = present::MassFactor(p.m_fQcmF0);
    const int n = std::clamp(p.m_iPointCount, 0, doc.GetDataLength());
    const int len = doc.GetDataLength();
    a = std::max(a, 1);
    b = std::max(b, a);

    int first = 0;
    int end = n;
    if (SegmentsDefined(p)) {
        const float x0 = p.m_fInitPN != 0.0f ? (p.m_fHighE - p.m_fInitE) / s : (p.m_fInitE - p.m_fLowE) / s;
        const float d = (p.m_fHighE - p.m_fLowE) / s;
        first = a == 1 ? 0 : ToIndex(static_cast<float>(a - 2) * d + x0 + 0.001);
        end = b == 1 ? ToIndex(x0) : ToIndex(x0 + static_cast<float>(b - 1) * d + 0.001);
        first = std::clamp(first, 0, n);
    }
    end = std::min(end, n);
    if (doc.m_data.m_iOption59) {
        first = 0;
        end = n;
    }

    const float* rx = overlay ? doc.m_pDispX : doc.m_pRawX;
    const float* ry = overlay ? doc.m_pDispY : doc.m_pRawY;
    const float* r3 = overlay ? doc.m_pDisp3 : doc.m_pRaw3;
    float* x = doc.m_pDispX;
    float* y = doc.m_pDispY;
    const bool twoColumns = 2LL * n <= len;
    const int t = p.m_iTechnique;
    const int c = doc.m_data.m_iDataChannel;
    auto shift = [&] {
        if (twoColumns) {
            first += n;
            end += n;
        }
    };

    if ((t == tech::CV || t == tech::SCV) && p.m_iSecondChannel) {
        if (c == 1)
            shift();
        else if (c == 2 && (doc.m_iPlotLayout == 1 || doc.m_iPlotLayout == 2) && twoColumns) {
            first = 0;
            end += n;
        }
    }
    if (t == tech::LSV && p.m_iSecondChannel) {
        if (c == 1)
            shift();
        else if (c == 2 && twoColumns) {
            first = 0;
            end += n;
        }
    }
    if (tech::IsCvOrLsv(t) && p.m_iAux) {
        if (c == 1)
            shift();
        else if (c == 2)
            doc.m_iPlotLayout = 3;
    }
    if (tech::IsCvOrLsv(t) && p.m_iQcmFreq) {
        wrote = true;
        // Running charge of the current, and the frequency change of the upper half as mass.
        auto charge = [&] {
            float q = 0.0f;
            for (int k = 0; k < n; ++k) {
                q += ry[k] * p.m_fSampleInterval / p.m_fScanRate;
                y[k] = q;
            }
        };
        auto mass = [&] {
            if (twoColumns)
                for (int i = n; i < 2 * n; ++i)
                    y[i] = w * ry[i];
        };
        switch (c) {
        case 1:
            charge();
            first = 0;
            end = n;
            break;
        case 2:
            shift();
            break;
        case 3:
            mass();
            shift();
            break;
        case 4:
            doc.m_iPlotLayout = 3;
            break;
        case 5:
            charge();
            doc.m_iPlotLayout = 3;
            break;
        case 6:
            mass();
            doc.m_iPlotLayout = 3;
            break;
        case 7:
            charge();
            mass();
            doc.m_iPlotLayout = 3;
            break;
        case 8:
            std::copy(r3, r3 + n, y);
            break;
        case 9:
            if (twoColumns) {
                std::copy(ry + n, ry + 2 * n, y);
                std::copy(r3, r3 + n, y + n);
                doc.m_data.m_iWindowFirst = 0;
                doc.m_data.m_iWindowLast = n;
                doc.m_iPlotLayout = 3;
            }
            break;
        default:
            break;
        }
    }
    if (t == tech::LSV && !p.m_iSecondChannel && !p.m_iAux && !p.m_iQcmFreq && c <= 4) {
        wrote = true;
        const bool density = doc.m_data.m_iCurrentDensity != 0;
        const float area = doc.m_data.m_fElectrodeArea;
        int choice = c;
        if (choice == 1) {
            // The zero-current window: 30 mV around the potential where the current changes sign.
            int k = 0;
            while (k < n - 1 && !((ry[k] <= 0.0f && ry[k + 1] >= 0.0f) || (ry[k] >= 0.0f && ry[k + 1] <= 0.0f)))
                ++k;
            if (k >= n - 1) {
                doc.ShowError(kDocErrNoZeroCurrent);
                doc.m_fZeroCurrentE = 0.0f;
                doc.m_data.m_iDataChannel = 0;
                choice = 0;
            } else {
                const float e = std::fabs(ry[k + 1]) < std::fabs(ry[k]) ? rx[k + 1] : rx[k];
                const float zero = static_cast<float>(plat::RoundToIntChecked(e * 1000.0f)) / 1000.0f;
                // A second data set keeps the present data's potential and window as they are.
                if (!overlay)
                    doc.m_fZeroCurrentE = zero;
                const float lo = zero - 0.015f;
                const float hi = zero + 0.015f;
                if (zero < p.m_fLowE || zero > p.m_fHighE) {
                    doc.ShowError(kDocErrInvalidWindow);
                    choice = 0;
                } else {
                    const bool falling = rx[2] < rx[1];
                    int from = 0;
                    int to = 0;
                    ZeroCurrentRange(rx, n, falling, falling ? hi : lo, falling ? lo : hi, from, to);
                    // The range holds both of its ends, so the window reaches 15 mV on each side.
                    const int count = std::max(to - from + 1, 0);
                    const bool divide = overlay ? doc.m_data.m_iCurrentDensity : doc.m_setup.m_iCurrentDensity;
                    const float divisor = overlay ? doc.m_data.m_fElectrodeArea : doc.m_setup.m_fElectrodeArea;
                    for (int i = 0; i < count; ++i) {
                        x[i] = rx[from + i];
                        y[i] = divide ? ry[from + i] / divisor : ry[from + i];
                    }
                    first = 0;
                    end = count;
                    for (CParamBlock* block : { &doc.m_setup, &doc.m_data }) {
                        if (overlay && block == &doc.m_setup)
                            continue;
                        block->m_iWindowFirst = 0;
                        block->m_iWindowLast = count;
                    }
                    doc.m_data.m_iPointCount = count;
                }
            }
        }
        const int lo = std::max(first, 0);
        const int hi = std::min(end, len);
        switch (choice) {
        case 0:
        case 2:
            for (int i = lo; i < hi; ++i)
                y[i] = density ? ry[i] / area : ry[i];
            break;
        case 3:
            for (int i = lo; i < hi; ++i)
                y[i] = density ? ry[i] * rx[i] / area : ry[i] * rx[i];
            doc.m_data.m_iPlotData = 10;
            break;
        case 4:
            // The second data set works in place: the potential is read before x changes.
            for (int i = lo; i < hi; ++i) {
                const float v = density ? ry[i] / area : ry[i];
                const float e = rx[i];
                x[i] = std::log10(v == 0.0f ? present::kFloorTafel : std::fabs(v));
                y[i] = e;
            }
            doc.m_data.m_iPlotData = 11;
            break;
        default:
            break;
        }
    }
    p.m_iWindowFirst = first;
    p.m_iWindowLast = end;
    return wrote;
}

void CEcDoc::SetSegmentWindow(int first, int last)
{
    t_windowWrote = HasDataArrays() && ApplySegmentWindow(*this, false, first, last);
}

void CEcDoc::SetOverlaySegmentWindow(int first, int last)
{
    t_windowWrote = HasDataArrays() && ApplySegmentWindow(*this, true, first, last);
}

void CEcDoc::SetStepWindow(int first, int last)
{
    const long long ns = m_setup.m_iSegmentPoints;
    const long long n = m_setup.m_iPointCount;
    m_setup.m_iWindowFirst = static_cast<int>(std::min((static_cast<long long>(first) - 1) * ns, n));
    m_setup.m_iWindowLast = static_cast<int>(std::min(static_cast<long long>(last) * ns, n));
}

int CEcDoc::SmoothData()
{
    if (!HasDataArrays())
        return 0;
    CDataMath math(m_iDataLength);
    if (!dataproc::MathAllocated(math))
        return 0;
    math.m_iTechnique = m_setup.m_iTechnique;
    math.m_iSmoothMethod = m_iSmoothMode;
    math.m_nSmoothPoints = m_iSmoothPoints;
    math.m_fSampleInterval = m_setup.m_fSampleInterval;
    math.m_fCutoff = m_fSmoothCutoff;
    math.m_fScanRate = m_setup.m_fScanRate;
    std::copy(m_pRawY, m_pRawY + m_iDataLength, math.m_pY);

    const int n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    const bool second = m_setup.m_iSecondChannel || m_setup.m_iAux;
    // A stop ends the smoothing: no later range is smoothed and nothing is shown.
    auto smooth = [&](long long start, long long end) {
        if (!math.m_iStopped && start >= 0 && start < end && end <= m_iDataLength)
            math.Smooth(static_cast<int>(start), static_cast<int>(end));
    };
    auto smoothColumns = [&](int count) {
        for (int k = 0; k < count; ++k)
            smooth(static_cast<long long>(k) * n, static_cast<long long>(k + 1) * n);
    };
    // Segment by segment while a segment still starts inside the data. After a run the data
    // block still describes the data shown before: its whole-data flag is held at that of the
    // data smoothed, so that a reversed scan shown before does not make every segment the whole.
    auto smoothSegments = [&](bool alsoColumn1) {
        const int whole = m_data.m_iOption59;
        m_data.m_iOption59 = m_setup.m_iOption59;
        for (int k = 1; k <= n + 1 && static_cast<float>(k) <= m_setup.m_fSegments; ++k) {
            SetSegmentWindow(k, k);
            const int first = m_setup.m_iWindowFirst;
            const int end = m_setup.m_iWindowLast;
            if (first >= n)
                break;
            smooth(first, end);
            if (alsoColumn1)
                smooth(static_cast<long long>(first) + n, static_cast<long long>(end) + n);
        }
        m_data.m_iOption59 = whole;
    };

    const bool done = dataproc::RunDataOperation(*this, math, "Smooth", [&] {
        switch (m_setup.m_iTechnique) {
        case tech::CV:
        case tech::LSV:
        case tech::SCV:
            if (!m_setup.m_iOption59 && SegmentsDefined(m_setup)) {
                // The plot type and the channel choice are held at 0 so that every segment window
                // is the plain window of channel 1; channel 2 is the same window shifted by n.
                const int plot = m_data.m_iPlotData;
                const int channel = m_data.m_iDataChannel;
                const int layout = m_iPlotLayout;
                m_data.m_iPlotData = 0;
                m_data.m_iDataChannel = 0;
                smoothSegments(second);
                m_data.m_iPlotData = plot;
                m_data.m_iDataChannel = channel;
                m_iPlotLayout = layout;
            } else {
                // A reversed scan (its segment window is the whole data) and a sweep without
                // segments are smoothed whole: after a run the data block's window is still that
                // of the data shown before.
                smooth(0, n);
                if (second)
                    smooth(n, 2LL * n);
            }
            break;
        case tech::TAFEL:
            if (SegmentsDefined(m_setup))
                smoothSegments(false);
            else
                smooth(0, n);
            break;
        case tech::CA:
        case tech::CC: {
            const int steps = dataproc::SaturateToInt(m_setup.m_fSegments + 0.001);
            for (int k = 1; k <= steps && k <= n + 1; ++k) {
                SetStepWindow(k, k);
                if (m_setup.m_iWindowFirst >= n)
                    break;
                smooth(m_setup.m_iWindowFirst, m_setup.m_iWindowLast);
            }
            if (second)
                smooth(n, 2LL * n);
            break;
        }
        case tech::SWV:
            smoothColumns(m_setup.m_iSecondChannel ? 6 : 3);
            break;
        case tech::ACV:
        case tech::SHACV:
            smoothColumns(3);
            break;
        case tech::IMP:
        case tech::IMPT:
        case tech::IMPE:
            smoothColumns(2);
            break;
        case tech::PAC:
        case tech::PSC:
            smoothColumns(m_setup.m_iSecondChannel ? 2 : 1);
            break;
        case tech::SSF:
            for (int j = 0; j < 12; ++j) {
                const int start = j == 0 ? 0 : m_setup.m_iSegEnd[j - 1];
                const int end = m_setup.m_iSegEnd[j];
                if (static_cast<long long>(end) - start > 3)
                    smooth(start, end);
            }
            break;
        case tech::SSTEP: {
            int positive = 0;
            for (int k : { 1, 3, 5 })
                positive += m_setup.m_fSegScanRate[k] > 0.0f ? 1 : 0;
            smoothColumns(positive >= 3 ? 3 : positive >= 2 ? 2 : 1);
            break;
        }
        case tech::SISECM:
            smooth(0, n);
            smooth(n, static_cast<long long>(n) + m_setup.m_iPointCount2);
            break;
        default:
            smoothColumns(second ? 2 : 1);
            break;
        }
    });
    if (!done)
        return 0;

    std::copy(math.m_pY, math.m_pY + m_iDataLength, m_pDispY);
    if (m_iProcKeep[0]) {
        std::copy(math.m_pY, math.m_pY + m_iDataLength, m_pRawY);
        m_setup.m_iProcSmooth = 1;
    }
    return 1;
}
