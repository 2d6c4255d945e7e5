// Presentation of sweep-step functions, electrochemical noise with its spectra, and the
// scanning-probe techniques (probe scan curve, surface interrogation, displacement transducer,
// constant-current control).
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc_Present.h"

#include <algorithm>
#include <cmath>

namespace present {
namespace {

constexpr int kSweepStepSegments = 12;

// Sweep-step functions: twelve segments, even ones sweeps, odd ones steps.
class SweepStep
{
public:
    explicit SweepStep(Presentation& p)
        : m_p(p)
    { }

    /// Segment k as [first, end), inside the point count.
    void Segment(int k, int& first, int& end) const
    {
        const int* segEnd = m_p.data.m_iSegEnd;
        first = std::clamp(k == 0 ? 0 : segEnd[k - 1], 0, m_p.n);
        end = std::clamp(segEnd[k], first, m_p.n);
    }

    /// Time-axis x of point i of segment k: a sweep's time since it started, a step's own time,
    /// plus the running offset.
    float Time(int k, int i, float offset) const
    {
        if (k % 2 == 1)
            return offset + m_p.x[i];
        const int j = k / 2;
        return std::fabs(m_p.x[i] - m_p.data.m_fSegInitE[j]) / m_p.data.m_fSegScanRate[j] + offset;
    }

    /// Packs the chosen segments to positions 0, 1, 2 ...: kind 0 sweeps, 1 steps, 2 all,
    /// with x as given by the plot (potential for sweeps alone, time otherwise). Returns the
    /// number packed.
    int Pack(int kind)
    {
        float* x = m_p.x;
        float* y = m_p.y;
        float offset = 0.0f;
        int e = 0;
        for (int k = 0; k < kSweepStepSegments; ++k) {
            const bool step = k % 2 == 1;
            if ((kind == 0 && step) || (kind == 1 && !step))
                continue;
            int first = 0;
            int end = 0;
            Segment(k, first, end);
            for (int i = first; i < end; ++i, ++e) {
                x[e] = kind == 0 ? x[i] : Time(k, i, offset);
                y[e] = y[i];
            }
            if (e > 0 && kind != 0)
                offset = x[e - 1];
        }
        return e;
    }

private:
    Presentation& m_p;
};

void PresentSweepStep(Presentation& p)
{
    const int n = p.n;
    if (p.Density())
        p.DivideInPlace(0, n);
    SweepStep ss(p);
    if (p.setup.m_iSecondChannel) {
        if (!p.Fits(2))
            return;
        float offset = 0.0f;
        int e = 0;
        int lastSweepFirst = 0;
        int lastSweepEnd = 0;
        for (int k = 0; k < kSweepStepSegments; ++k) {
            int first = 0;
            int end = 0;
            ss.Segment(k, first, end);
            for (int i = first; i < end; ++i, ++e) {
                const float t = ss.Time(k, i, offset);
                p.x[e] = t;
                p.x[e + n] = t;
            }
            if (e > 0)
                offset = p.x[e - 1];
            if (k % 2 == 0) {
                lastSweepFirst = first;
                lastSweepEnd = end;
            }
        }
        if (p.Channel() == 0)
            p.Window(0, n);
        else if (p.Channel() == 1)
            p.Window(n, 2 * n);
        else if (p.Channel() == 2)
            p.Window(0, 2 * n);
        else
            p.Window(lastSweepFirst, lastSweepEnd);
    } else {
        PresentSweepStepSegments(p);
    }
    PresentSweepStepHalf(p);
}

// Noise spectra: the spectrum of display column c in the core, logarithmic magnitude against
// frequency. Returns the number of bins N (0 when the core could not transform the record).
int NoiseSpectrum(Presentation& p, CDataMath& math, int column)
{
    const int count = p.data.m_iPointCount;
    math.m_iTechnique = p.data.m_iTechnique;
    math.m_fSampleInterval = p.data.m_fSampleInterval;
    math.m_iSpectrumX = 1;
    math.m_iSpectrumLog = 1;
    math.m_iSpectrumY = 0;
    const int offset = column * count;
    if (count <= 0 || !p.FitsRange(offset, static_cast<long long>(offset) + count))
        return 0;
    std::copy(p.x + offset, p.x + offset + count, math.m_pX);
    std::copy(p.y + offset, p.y + offset + count, math.m_pY);
    math.m_nCount = 0;
    p.WaitCursor(true);
    math.FourierSpectrum(0, p.n);
    p.WaitCursor(false);
    return math.m_nCount;
}

// Step 3 of a spectrum: the data block shows its N/2 bins.
void ShowSpectrum(Presentation& p, int bins)
{
    p.data.m_iPointCount = bins / 2;
    p.Window(0, bins / 2);
    p.data.m_iHeader39 = p.data.m_iHeader40 = p.data.m_iHeader41 = 1;
}

// Step 4: log frequency (the zero bin at half the first nonzero frequency) and log magnitude.
void WriteSpectrum(Presentation& p, const CDataMath& math, int count)
{
    for (int i = 0; i < count; ++i) {
        float f = math.m_pX[i];
        if (f == 0.0f)
            f = math.m_pX[i + 1] / 2.0f;
        p.x[i] = std::log10(f);
        p.y[i] = math.m_pY[i];
    }
}

void PresentNoise(Presentation& p)
{
    const int mode = p.data.m_iEcnMode;
    const int plot = p.PlotType();
    const int n1 = p.data.m_iPointCount;
    if (mode < 0 || mode > 2)
        return;
    if (mode == 2 && plot == 1) {
        if (p.FitsRange(n1, 2LL * n1))
            p.Window(n1, 2 * n1);
        return;
    }
    if (mode == 2 && plot == 2) {
        p.Window(0, n1);
        p.doc.m_iPlotLayout = 3;
        return;
    }
    const bool single = (mode == 0 || mode == 1) && plot == 1;
    if (!single && !(mode == 2 && plot >= 3 && plot <= 5))
        return;

    CDataMath math(p.len);
    if (!math.IsAllocated())
        return;
    if (single || plot == 3 || plot == 4) {
        const int bins = NoiseSpectrum(p, math, plot == 4 ? 1 : 0);
        if (bins <= 0)
            return;
        ShowSpectrum(p, bins);
        WriteSpectrum(p, math, bins / 2);
        return;
    }
    // Noise impedance: log of the potential spectrum over the current spectrum.
    const int first = NoiseSpectrum(p, math, 0);
    if (first <= 0)
        return;
    WriteSpectrum(p, math, std::min(n1, first));
    const int bins = NoiseSpectrum(p, math, 1);
    if (bins <= 0)
        return;
    ShowSpectrum(p, bins);
    for (int i = 0; i < bins / 2; ++i)
        p.y[i] = math.m_pY[i] - p.y[i];
}

void PresentProbeScan(Presentation& p)
{
    const int n = p.n;
    switch (p.setup.m_iSecmMode) {
    case 3:
        PresentProbeScanImpedance(p);
        return;
    case 4:
        if (p.PlotType() == 1 && p.Fits(2))
            p.Window(n, 2 * n);
        return;
    case 0:
    case 1:
    case 2:
        if (p.data.m_iSecondChannel)
            p.ChannelWindow();
        if (p.Density())
            p.DivideFromRaw();
        if (p.setup.m_iSourceFit && p.Fits(2))
            p.Window(p.WindowFirst(), 2 * n);
        return;
    default:
        return;
    }
}

void PresentSecondRun(Presentation& p)
{
    const int n = p.n;
    const int nb = p.setup.m_iPointCount2;
    if (p.PlotType() == 1 && nb >= 0 && p.FitsRange(n, static_cast<long long>(n) + nb)) {
        p.CopyRaw(n, n + nb);
        p.Window(n, n + nb);
    }
}

void PresentColumn1Choice(Presentation& p)
{
    const int n1 = p.data.m_iPointCount;
    if (p.PlotType() == 1 && p.FitsRange(n1, 2LL * n1))
        p.Window(n1, 2 * n1);
}

} // namespace

void PresentSweepStepSegments(Presentation& p)
{
    SweepStep ss(p);
    const int plot = p.PlotType();
    if (plot >= 0 && plot < kSweepStepSegments) {
        int first = 0;
        int end = 0;
        ss.Segment(plot, first, end);
        p.Window(first, end);
    } else if (plot >= 12 && plot <= 14) {
        p.Window(0, ss.Pack(plot - 12));
    }
}

void PresentSweepStepHalf(Presentation& p)
{
    // Display half 1 shows the auxiliary record of column 1 against the same x.
    const int n = p.n;
    if (p.doc.m_iDisplayHalf == 1 && p.Fits(2)) {
        const int first = std::max(p.WindowFirst(), 0);
        const int end = std::min(p.WindowLast(), n);
        if (first < end)
            std::copy(p.x + first, p.x + end, p.x + first + n);
        p.Window(p.WindowFirst() + n, p.WindowLast() + n);
    }
}

void PresentOther(Presentation& p)
{
    switch (p.setup.m_iTechnique) {
    case tech::PSC:
        PresentProbeScan(p);
        break;
    case tech::SSF:
        PresentSweepStep(p);
        break;
    case tech::ECN:
        PresentNoise(p);
        break;
    case tech::SISECM:
        PresentSecondRun(p);
        break;
    case tech::LVDT:
    case tech::ZCCC:
        PresentColumn1Choice(p);
        break;
    default:
        break;
    }
}

} // namespace present
