// Presentation of sweep, staircase, Tafel, square-wave, A.C. and Fourier-transform A.C.
// voltammetry.
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc_Present.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace present {
namespace {

// Segment window of the setup block, shown by the data block.
void ShowSegments(Presentation& p)
{
    // SetSegmentWindow leaves its result in the setup block's window fields, so it must run before
    // they are read below. For some data it also rewrites display values from the raw arrays.
    p.doc.SetSegmentWindow(p.data.m_iSegmentFrom, p.data.m_iSegmentTo);
    p.Window(p.setup.m_iWindowFirst, p.setup.m_iWindowLast);
}

void PresentSweep(Presentation& p)
{
    // The division comes before the segment window, which for some sweeps writes its own charge,
    // mass or divided current into the display arrays. Dividing afterwards would replace those
    // values.
    if (p.Density()) {
        p.DivideFromRaw(0, p.n);
        if (p.data.m_iSecondChannel && p.Fits(2))
            p.DivideFromRaw(p.n, 2 * p.n);
    }
    ShowSegments(p);
}

// Turns the current into log10 of its magnitude, in place and over all n points, not just the
// segment window. The density division has to come first because it acts on the linear current.
void PresentTafel(Presentation& p)
{
    if (p.Density())
        p.DivideInPlace(0, p.n);
    ShowSegments(p);
    const int plot = p.PlotType();
    if (plot != 0 && plot != 1)
        return;
    for (int i = 0; i < p.n; ++i) {
        // The sign is dropped and an exact zero is raised to a floor, since log10(0) is minus
        // infinity. A current of -0.001 becomes -3.
        float v = std::fabs(p.y[i]);
        if (v == 0.0f)
            v = kFloorTafel;
        p.y[i] = std::log10(v);
        if (plot == 1)
            std::swap(p.x[i], p.y[i]);
    }
}

// The raw current lies in columns of n points: the difference curve, forward, reverse and, with a
// second channel, that channel's curve from 3n. Each plot type packs its curves into the display
// columns from 0 up and widens the window to cover them.
void PresentSquareWave(Presentation& p)
{
    const int n = p.n;
    const float* d = p.ry;
    const float* f = p.ry + n;
    const float* r = p.ry + 2 * n;
    if (p.data.m_iSecondChannel) {
        if (!p.Fits(4))
            return;
        if (p.Channel() == 1) {
            std::copy(p.ry + 3 * n, p.ry + 4 * n, p.y);
        } else if (p.Channel() == 2) {
            std::copy(p.ry, p.ry + n, p.y);
            std::copy(p.ry + 3 * n, p.ry + 4 * n, p.y + n);
            p.Window(0, 2 * n);
        }
    } else if (p.Fits(3)) {
        // The reverse current is traced backwards, from the last potential to the first.
        auto reverse = [&](int column) {
            // With n = 4, display point 0 takes raw point 3 and point 3 takes raw point 0, for
            // current and potential alike.
            for (int i = 0; i < n; ++i) {
                p.y[column * n + i] = r[n - 1 - i];
                p.x[column * n + i] = p.rx[n - 1 - i];
            }
        };
        switch (p.PlotType()) {
        case 1:
            for (int i = 0; i < n; ++i)
                p.y[i] = f[i] + r[i];
            break;
        case 2:
            std::copy(f, f + n, p.y);
            break;
        case 3:
            reverse(0);
            break;
        case 4:
            // The forward curve ends at the last potential and the reversed one starts there, so
            // the two columns join without a jump back to the first potential.
            std::copy(f, f + n, p.y);
            reverse(1);
            p.Window(0, 2 * n);
            break;
        case 5:
        case 6:
            for (int i = 0; i < n; ++i) {
                p.y[i] = p.PlotType() == 5 ? d[i] : f[i] + r[i];
                p.y[n + i] = f[i];
                p.x[n + i] = p.rx[i];
            }
            reverse(2);
            p.Window(0, 3 * n);
            break;
        default:
            break;
        }
    }
    // The cases above rewrite y from the raw current, so an earlier division would be lost.
    if (p.Density())
        p.DivideInPlace();
}

// Each channel has three columns: absolute current, then the two components that AcDerived
// combines. Channel 1 uses columns 0 to 2 and channel 2 uses columns 3 to 5.
void PresentAcVoltammetry(Presentation& p)
{
    const int n = p.n;
    const bool second = p.data.m_iSecondChannel != 0;
    if (!p.Fits(second ? 6 : 3))
        return;
    const int columns = second ? 6 : 3;
    // All columns are refilled from the raw current on each call, because the derived quantities
    // below overwrite columns 0 and 1.
    if (p.Density())
        p.DivideFromRaw(0, columns * n);
    else
        std::copy(p.ry, p.ry + columns * n, p.y);

    const int plot = p.PlotType();
    if (plot < 0 || plot > 7)
        return;
    const AcDerived derived{ plot, p.setup.m_fPhase, p.setup.m_fAmplitude, p.setup.m_fFrequency };
    float* y = p.y;
    const bool e2Scan = p.data.m_iE2Scan != 0;
    // Channel 2's value at point i: its derived quantity when it was scanned with electrode 1,
    // else (and for plot type 0) its absolute current.
    auto channel2 = [&](int i) {
        return e2Scan && derived.Defined() ? derived(y[4 * n + i], y[5 * n + i]) : y[3 * n + i];
    };

    if (!second || p.Channel() == 0) {
        if (derived.Defined()) {
            for (int i = 0; i < n; ++i)
                y[i] = derived(y[n + i], y[2 * n + i]);
        } else if (plot == 5 && p.Fits(4)) {
            // Plot types 5 to 7 take these extra records straight from the raw arrays, so the
            // density division does not reach them.
            std::copy(p.ry + 3 * n, p.ry + 4 * n, y);
        } else if (plot == 6) {
            std::copy(p.r3, p.r3 + n, y);
        } else if (plot == 7 && p.Fits(4)) {
            std::copy(p.ry + 3 * n, p.ry + 4 * n, y + n);
            p.TwoPanel();
        }
        return;
    }
    if (plot >= 5)
        return;
    if (p.Channel() == 1) {
        for (int i = 0; i < n; ++i)
            y[i] = channel2(i);
    } else if (p.Channel() == 2) {
        for (int i = 0; i < n; ++i) {
            // Column 1 is an input here and is overwritten just below, so this value must be
            // computed first.
            if (derived.Defined())
                y[i] = derived(y[n + i], y[2 * n + i]);
            y[n + i] = channel2(i);
        }
        p.Window(0, 2 * n);
    }
}

// Fourier-transform A.C. voltammetry: Np points per sine period, Ntot points in the record.
void PresentFtacv(Presentation& p)
{
    const int n = p.n;
    const int np = plat::ToIntChecked(p.setup.m_fRunTime);
    // The clamp to the array length bounds every copy and loop that runs over ntot.
    const int ntot = std::clamp(plat::ToIntChecked(p.setup.m_fTotalPoints), 0, p.len);
    const int plot = p.PlotType();
    const bool detrend = plot != 0 && plot != 1 && plot != 2;
    // A record without one whole period (or whose baseline needs more points than it holds)
    // is shown as recorded.
    if (np < 1 || (detrend && ntot < np))
        return;

    CDataMath math(p.len);
    if (!math.IsAllocated())
        return;

    // The straight baseline through the means of the first and of the last period is removed
    // from a copy of the current (the core's spare buffer); the raw current stays as it is.
    float* current = math.m_pSpare;
    // The spectrum reads n points of this copy and the harmonic filter ntot, so the longer of the
    // two is copied.
    std::copy(p.ry, p.ry + std::max(n, ntot), current);
    if (detrend) {
        float k = 0.0f;
        float j = 0.0f;
        for (int i = 0; i < np; ++i) {
            k += current[i] / static_cast<float>(np);
            j += current[ntot - np + i] / static_cast<float>(np);
        }
        // The rise between the two means is spread over ntot points. With means 1 and 3 and ntot =
        // 1000, s is 0.002 and point 500 loses 1 + 1 = 2.
        const float s = (j - k) / static_cast<float>(ntot);
        for (int i = 0; i < ntot; ++i)
            current[i] = current[i] - k - static_cast<float>(i) * s;
        // A second file keeps no raw current: its loaded current loses the baseline.
        if (p.secondFile)
            std::copy(current, current + ntot, p.y);
    }

    // This half window lasts only for plots drawn point by point; the per-period plots and a
    // successful spectrum set their own window below.
    if (p.setup.m_fSegments != 2.0f) {
        if (p.doc.m_iDisplayHalf == 1)
            p.Window(p.WindowFirst(), ntot / 2);
        else if (p.doc.m_iDisplayHalf == 2)
            p.Window(n / 2, n);
    }

    // Mean absolute deviation per period of signal (plot type 1 and the harmonic ACV plots).
    const int periods = n / np;
    // Each period becomes one point: mean potential against mean distance from the period's own
    // mean, so a constant offset does not count. The values 1, 3, 1, 3 give 1. Result q is written
    // only after its period has been read, and later periods start beyond q.
    auto perPeriodAmplitude = [&](const float* signal, float xDivisor) {
        const bool negateSecondHalf = p.setup.m_fSegments == 2.0f;
        for (int q = 0; q < periods; ++q) {
            const int base = q * np;
            float sx = 0.0f;
            float sy = 0.0f;
            for (int i = 0; i < np; ++i) {
                sx += p.rx[base + i];
                sy += signal[base + i];
            }
            const float mean = sy / static_cast<float>(np);
            float dev = 0.0f;
            for (int i = 0; i < np; ++i)
                dev += std::fabs(signal[base + i] - mean);
            p.x[q] = sx / xDivisor;
            p.y[q] = dev / static_cast<float>(np);
            // With two segments the later periods are drawn negative, which separates the return
            // sweep from the first. Of 10 periods, indexes 6 to 9 change sign.
            if (negateSecondHalf && q > periods / 2)
                p.y[q] = -p.y[q];
        }
        p.Window(0, periods);
    };
    // The filter works on m_pY, so the baseline-free current is copied in afresh. The second
    // argument is the number of cycles of harmonic k in the record: 1000 points at 100 per period
    // with k = 3 give 30.
    auto harmonic = [&](int k) {
        std::copy(current, current + ntot, math.m_pY);
        math.FilterHarmonicBand(ntot, ntot / np * k);
    };

    if (plot == 1) {
        perPeriodAmplitude(p.ry, p.setup.m_fRunTime);
    } else if (plot == 2) {
        // Averaging over a whole period cancels the sine and leaves the slowly changing current.
        for (int q = 0; q < periods; ++q) {
            float sx = 0.0f;
            float sy = 0.0f;
            for (int i = 0; i < np; ++i) {
                sx += p.rx[q * np + i];
                sy += p.ry[q * np + i];
            }
            p.x[q] = sx / p.setup.m_fRunTime;
            p.y[q] = sy / p.setup.m_fRunTime;
        }
        p.Window(0, periods);
    } else if (plot >= 3 && plot <= 13 && plot % 2 == 1) {
        // Odd plot types show the filtered signal itself, even ones its amplitude per period: 3
        // and 4 are harmonic 1, 13 and 14 harmonic 6.
        harmonic((plot - 1) / 2);
        std::copy(math.m_pY, math.m_pY + ntot, p.y);
    } else if (plot >= 4 && plot <= 14 && plot % 2 == 0) {
        harmonic((plot - 2) / 2);
        perPeriodAmplitude(math.m_pY, static_cast<float>(np));
    } else if (plot == 15) {
        math.m_iTechnique = tech::FTACV;
        // Frequency times points per period is the sampling rate: 10 Hz with 100 points gives
        // 0.001 s.
        math.m_fSampleInterval = 1.0f / (p.setup.m_fFrequency * p.setup.m_fRunTime);
        math.m_iSpectrumX = 1;
        math.m_iSpectrumLog = 0;
        math.m_iSpectrumY = 0;
        for (int i = 0; i < n; ++i)
            math.m_pX[i] = static_cast<float>(i) * math.m_fSampleInterval;
        std::copy(current, current + n, math.m_pY);
        // Cleared so that a transform that produces nothing is seen as zero bins, and the function
        // returns before the data block is changed.
        math.m_nCount = 0;
        // A second file's spectrum is made under the wait cursor.
        if (p.secondFile)
            p.WaitCursor(true);
        math.FourierSpectrum(0, n);
        if (p.secondFile)
            p.WaitCursor(false);
        const int bins = math.m_nCount;
        if (bins <= 0)
            return;
        const bool spectrumParts = p.setup.m_iHeader41 == 0; // as recorded, before it is set below
        p.data.m_iPointCount = bins;
        p.Window(0, bins);
        p.data.m_iHeader39 = 1;
        p.data.m_iHeader40 = 0;
        p.data.m_iHeader41 = 0;
        std::copy(math.m_pX, math.m_pX + bins, p.x);
        std::copy(math.m_pY, math.m_pY + bins, p.y);
        // The two further blocks of bins values are copied only if all three fit the display
        // array; the product is taken in 64 bits so it cannot overflow.
        const bool parts = 3LL * bins <= p.len;
        if (spectrumParts && bins <= 32768 && parts)
            std::copy(math.m_pY + bins, math.m_pY + 3 * bins, p.y + bins);
    }
}

} // namespace

// Treats w and v as a vector with angle u and squared length m2. Case 1 projects it on the
// direction phase: w = 3, v = 4 gives 3 at 0 degrees and 4 at 90. Case 2 is the negated angle in
// degrees, -45 for w = v = 1.
float AcDerived::operator()(float w, float v) const
{
    const float u = std::atan2(v, w);
    const float m2 = w * w + v * v;
    switch (plot) {
    case 1:
        return std::sqrt(m2) * std::cos(u - phase / 180.0f * kPi);
    case 2:
        return -u * 180.0f / kPi;
    case 3:
        // Only the divisor is raised from zero; m2 was computed before and keeps the true value.
        if (v == 0.0f)
            v = kFloor;
        return static_cast<float>(m2 / v / (amplitude * 0.63662 * kTwoPi * frequency));
    case 4:
        return static_cast<float>(amplitude * 0.63662 / (m2 / w));
    default:
        return 0.0f;
    }
}

void PresentVoltammetry(Presentation& p)
{
    // The setup block's technique decides; one not listed leaves the display and its window
    // unchanged.
    switch (p.setup.m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
        PresentSweep(p);
        break;
    case tech::TAFEL:
        PresentTafel(p);
        break;
    case tech::SWV:
        PresentSquareWave(p);
        break;
    case tech::ACV:
    case tech::SHACV:
        PresentAcVoltammetry(p);
        break;
    case tech::FTACV:
        PresentFtacv(p);
        break;
    default:
        break;
    }
}

} // namespace present
