// Presentation of chronoamperometry and chronocoulometry (with the Cottrell and Anson plots),
// i-t curves and multi-potential steps, bulk electrolysis, pulse amperometry, probe approach
// curves, the quartz crystal microbalance, special step functions and potentiostatic titration.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc_Present.h"
#include "doc/StepPlots.h"

#include <algorithm>
#include <cmath>

namespace present {
namespace {

// True when at least one of three settings says that a second column, at indices n to 2n-1, was
// recorded. Callers must still check with Fits(2) that the arrays hold it.
bool RecordedColumn1(const CParamBlock& b)
{
    return b.m_iSecondChannel || b.m_iAux || b.m_iQcmFreq;
}

// Points of the first step (ns) and the end of the window with the reverse step, if any; an
// empty step gives an empty window.
int StepWindowEnd(const Presentation& p, int ns, bool& reverse)
{
    // A reverse step needs m_fSegments above the threshold (with 1.1, a value of 2 passes and 1
    // does not) and at least one point on each side of the step. With ns >= 1 the callers can read
    // index ns - 1 for the end of the first step.
    reverse = p.data.m_fSegments > p.reverseThreshold && ns >= 1 && ns < p.n;
    if (ns < 1)
        return 0;
    // The reverse step gets as many points as the first, cut at n. With n = 1000, ns = 400 gives
    // 800 and ns = 600 gives 1000; without a reverse step they give 400 and 600.
    return reverse ? std::min(p.n, 2 * ns) : std::min(p.n, ns);
}

void PresentChronoamperometry(Presentation& p)
{
    const int n = p.n;
    const bool column1 = RecordedColumn1(p.data) && p.Fits(2);
    // Runs before the plot type is applied because the logarithm below reads display y, and so
    // shows the logarithm of the density. Each recorded channel is divided over its own range,
    // whatever window is chosen later.
    if (p.Density()) {
        p.DivideFromRaw(0, n);
        if (p.data.m_iSecondChannel && column1)
            p.DivideFromRaw(n, 2 * n);
    }
    switch (p.PlotType()) {
    case 0:
        if (p.data.m_iSecondChannel)
            p.ChannelWindow();
        break;
    case 1: {
        // Cottrell plot of the raw current: i against 1/sqrt(t), the reverse step against
        // 1/sqrt(t - tau) - 1/sqrt(t).
        const int ns = p.setup.m_iSegmentPoints;
        bool reverse = false;
        const int end = StepWindowEnd(p, ns, reverse);
        // Taken before the first step is written over (a second file is presented in place).
        const float tau = reverse ? p.rx[ns - 1] : 0.0f;
        // The bound covers all cases: an empty step has end 0 and skips the loop, a step longer
        // than the data stops at n, and with a reverse step the loop stops at ns.
        for (int i = 0; i < std::min(end, ns); ++i) {
            p.x[i] = stepplots::FirstStepX(true, p.rx[i]);
            p.y[i] = p.ry[i];
        }
        if (reverse) {
            for (int i = ns; i < end; ++i) {
                p.x[i] = stepplots::ReverseStepX(true, p.rx[i], tau);
                p.y[i] = p.ry[i];
            }
        }
        p.Window(0, end);
        break;
    }
    case 2:
        // With a recorded second column this plot type shows its raw values, replacing any density
        // written there; otherwise it is the logarithm of column 0.
        if (column1) {
            p.CopyRaw(n, 2 * n);
            p.Window(n, 2 * n);
        } else {
            for (int i = 0; i < n; ++i)
                p.y[i] = std::log10(std::fabs(p.y[i]));
        }
        break;
    case 3:
        if (p.data.m_iAux)
            p.doc.m_iPlotLayout = 3;
        else if (p.data.m_iQcmFreq && column1) {
            p.MassColumn1();
            p.Window(n, 2 * n);
        }
        break;
    case 4:
        p.TwoPanel();
        break;
    case 5:
        p.MassColumn1();
        p.TwoPanel();
        break;
    case 6:
        p.Resistance(0);
        break;
    case 7:
        p.FrequencyAndResistance(0);
        break;
    default:
        break;
    }
}

void PresentChronocoulometry(Presentation& p)
{
    if (p.Density())
        p.DivideFromRaw(0, p.n);
    if (p.PlotType() != 1)
        return;
    // Anson plot: Q against sqrt(t); the reverse step against sqrt(t - tau) + sqrt(tau) - sqrt(t)
    // with the charge counted from the end of the first step.
    const int ns = p.setup.m_iSegmentPoints;
    // Set by StepWindowEnd, which must run before tau and q are taken.
    bool reverse = false;
    const int end = StepWindowEnd(p, ns, reverse);
    // Read before the loops because a second file is presented in place: the first loop replaces
    // the time at ns - 1 with its square root, and the reverse step would then use a wrong tau.
    const float tau = reverse ? p.rx[ns - 1] : 0.0f;
    const float q = reverse ? p.ry[ns - 1] : 0.0f;
    for (int i = 0; i < std::min(end, ns); ++i) {
        p.x[i] = stepplots::FirstStepX(false, p.rx[i]);
        p.y[i] = p.ry[i];
    }
    if (reverse) {
        for (int i = ns; i < end; ++i) {
            p.x[i] = stepplots::ReverseStepX(false, p.rx[i], tau);
            // If the first step ends at a charge of 5 and a later point reads 2, the plot shows
            // -3, so the reverse branch starts near zero.
            p.y[i] = p.ry[i] - q;
        }
    }
    p.Window(0, end);
}

void PresentCurrentTime(Presentation& p)
{
    const int n = p.n;
    const int plot = p.PlotType();
    // Any of the three settings makes the code below use indices up to 2n - 1, so arrays that are
    // too short leave the display as it stands.
    if (!p.Fits(2) && (p.data.m_iAux || p.data.m_iQcmFreq || p.data.m_iSecondChannel))
        return;
    // The auxiliary signal takes precedence: when it is set, neither the microbalance nor the
    // second channel plot types are looked at.
    if (p.data.m_iAux) {
        if (plot == 1) {
            p.CopyRaw(n, 2 * n);
            p.Window(n, 2 * n);
        } else if (plot == 2) {
            p.CopyRaw(0, 2 * n);
            p.TwoPanel();
        }
        return;
    }
    if (!p.data.m_iQcmFreq) {
        if (!p.data.m_iSecondChannel) {
            if (plot == 1)
                p.RunningCharge();
            else if (plot == 0 && p.Density())
                p.DivideFromRaw();
        } else {
            // The window must be chosen first, since DivideFromRaw without arguments works over
            // the current window.
            p.ChannelWindow();
            if (p.Density())
                p.DivideFromRaw();
        }
        return;
    }
    switch (plot) {
    case 1:
        p.RunningCharge();
        break;
    case 2:
        p.Window(n, 2 * n);
        break;
    case 3:
        p.MassColumn1();
        p.Window(n, 2 * n);
        break;
    case 4:
        p.TwoPanel();
        break;
    case 5:
        p.RunningCharge();
        p.TwoPanel();
        break;
    case 6:
        p.MassColumn1();
        p.TwoPanel();
        break;
    case 7:
        // Charge and mass go to different columns, 0 and 1, so both can be prepared before the
        // two-panel layout is set.
        p.RunningCharge();
        p.MassColumn1();
        p.TwoPanel();
        break;
    case 8:
        p.Resistance(0);
        break;
    case 9:
        p.FrequencyAndResistance(0);
        break;
    default:
        break;
    }
}

void PresentBulkElectrolysis(Presentation& p)
{
    const int n = p.n;
    if (!p.Fits(2))
        return;
    if (p.PlotType() == 1) {
        // Column 1 is copied down into column 0, so the window needs no change.
        std::copy(p.ry + n, p.ry + 2 * n, p.y);
    } else if (p.PlotType() == 2) {
        for (int i = 0; i < n; ++i) {
            const float current = p.ry[n + i];
            // A zero current has no logarithm and would give minus infinity; it is drawn at -12
            // instead. A current of 1e-6 or -1e-6 gives -6.
            p.y[i] = current == 0.0f ? -12.0f : std::log10(std::fabs(current));
        }
    }
}

void PresentDifferentialPulse(Presentation& p)
{
    const int n = p.n;
    if (!p.setup.m_iOption71 || !p.Fits(2))
        return;
    if (p.data.m_iSecondChannel) {
        p.ChannelWindow();
    } else {
        switch (p.PlotType()) {
        case 0:
            for (int i = 0; i < n; ++i)
                p.y[i] = p.ry[i] - p.ry[n + i];
            break;
        case 2:
            std::copy(p.ry + n, p.ry + 2 * n, p.y);
            break;
        case 3:
            p.Window(0, 2 * n);
            break;
        default:
            break;
        }
    }
    // Divides display y, not raw y, because the switch may have put a difference there that a
    // division from raw would overwrite. Pulse currents of 5 and 3 with an area of 0.5 give 2,
    // then 4.
    if (p.Density())
        p.DivideInPlace();
}

void PresentTriplePulse(Presentation& p)
{
    if (!p.data.m_iSecondChannel)
        return;
    p.ChannelWindow();
    if (p.Density())
        p.DivideFromRaw();
}

void PresentDoubleDifferentialPulse(Presentation& p)
{
    const int n = p.n;
    if (!p.setup.m_iOption72) {
        p.ChannelWindow();
        if (p.Density())
            p.DivideFromRaw();
        return;
    }
    // The plot types below read up to four columns of n points, so all four must fit, even for a
    // plot that shows one.
    if (!p.Fits(4))
        return;
    const float* c0 = p.ry;
    const float* c1 = p.ry + n;
    const float* c2 = p.ry + 2 * n;
    const float* c3 = p.ry + 3 * n;
    float* y = p.y;
    switch (p.PlotType()) {
    case 0:
        for (int i = 0; i < n; ++i)
            y[i] = c0[i] - c1[i];
        break;
    case 1:
        for (int i = 0; i < n; ++i)
            y[i] = c2[i] - c3[i];
        break;
    case 2:
        for (int i = 0; i < n; ++i) {
            // The order matters when y and the raw array are the same: this line takes c1[i]
            // before the next one overwrites it at y[n + i]. Columns 2 and 3 lie beyond both
            // targets and stay intact.
            y[i] = c0[i] - c1[i];
            y[n + i] = c2[i] - c3[i];
        }
        p.Window(0, 2 * n);
        break;
    case 3:
        std::copy(c0, c0 + n, y);
        break;
    case 4:
        std::copy(c1, c1 + n, y);
        break;
    case 5:
        std::copy(c0, c0 + 2 * n, y);
        p.Window(0, 2 * n);
        break;
    case 6:
        std::copy(c2, c2 + n, y);
        break;
    case 7:
        std::copy(c3, c3 + n, y);
        break;
    case 8:
        std::copy(c2, c2 + n, y);
        std::copy(c3, c3 + n, y + n);
        p.Window(0, 2 * n);
        break;
    case 9:
        std::copy(c0, c0 + 4 * n, y);
        p.Window(0, 4 * n);
        break;
    default:
        break;
    }
    // Runs after the switch so that it divides the finished differences or copies, over the window
    // just set: one, two or four columns.
    if (p.Density())
        p.DivideInPlace();
}

// The widening for a fitted curve comes last and keeps the first index: [0, n) becomes [0, 2n),
// while [n, 2n) stays as it is.
void PresentProbeApproach(Presentation& p)
{
    if (!p.data.m_iSecondChannel) {
        if (p.PlotType() == 1)
            p.RunningCharge();
        else if (p.PlotType() == 0 && p.Density())
            p.DivideFromRaw();
    } else {
        p.ChannelWindow();
        if (p.Density())
            p.DivideFromRaw();
    }
    // A fitted approach curve is drawn with its theoretical curve.
    if (p.setup.m_iSourceFit && p.Fits(2))
        p.Window(p.WindowFirst(), 2 * p.n);
}

void PresentMicrobalance(Presentation& p)
{
    const int n = p.n;
    switch (p.PlotType()) {
    case 1:
        // Here the frequency is in column 0, so MassColumn1 does not apply. The factor is
        // negative: for f0 = 8 MHz it is about -1.41e-9 g/Hz, and a fall of 10 Hz shows as a gain
        // of about 1.41e-8 g.
        for (int i = 0; i < n; ++i)
            p.y[i] = p.ry[i] * p.mass;
        break;
    case 2:
        p.Resistance(0);
        break;
    case 3:
        if (p.Fits(2)) {
            // The lower panel is a full second column, so it needs its own copy of the x values
            // beside the resistance taken from the third array.
            std::copy(p.x, p.x + n, p.x + n);
            std::copy(p.r3, p.r3 + n, p.y + n);
            p.TwoPanel();
        }
        break;
    default:
        break;
    }
}

void PresentStepsWithWidths(Presentation& p)
{
    const int n = p.n;
    int h = 0;
    // Counts the positive entries at indices 1, 3 and 5; h is the number of columns that can be
    // shown. With h = 2, plot type 1 shows [n, 2n), type 2 is empty and type 3 shows [0, 2n).
    for (int k : { 1, 3, 5 })
        h += p.data.m_fSegScanRate[k] > 0.0f ? 1 : 0;
    switch (p.PlotType()) {
    case 1:
        if (h >= 2 && p.Fits(2))
            p.Window(n, 2 * n);
        else
            p.Window(0, 0);
        break;
    case 2:
        if (h >= 3 && p.Fits(3))
            p.Window(2 * n, 3 * n);
        else
            p.Window(0, 0);
        break;
    case 3:
        // If h columns do not fit the arrays, the plot falls back to the first column. With h = 0
        // the window is empty.
        p.Window(0, p.Fits(h) ? h * n : n);
        break;
    default:
        break;
    }
    // Follows the switch because the division covers the chosen window; an empty window leaves
    // nothing to divide.
    if (p.Density())
        p.DivideFromRaw();
}

void PresentTitration(Presentation& p)
{
    const int n = p.n;
    switch (p.PlotType()) {
    case 0:
    case 2:
    case 3:
        // Comes before the logarithm, which reads display y: a current of 1e-3 over an area of 0.1
        // becomes 1e-2 and is drawn at -2.
        if (p.Density())
            p.DivideFromRaw(0, n);
        if (p.PlotType() == 2)
            p.TwoPanel();
        if (p.PlotType() == 3)
            for (int i = 0; i < n; ++i)
                p.y[i] = std::log10(std::fabs(p.y[i]));
        break;
    case 1:
        if (p.Fits(2))
            p.Window(n, 2 * n);
        break;
    default:
        break;
    }
}

} // namespace

// Selects the step by the setup block's technique, which for a second file is the data block's. A
// technique without a case leaves the display and window unchanged.
void PresentAmperometry(Presentation& p)
{
    switch (p.setup.m_iTechnique) {
    case tech::CA:
        PresentChronoamperometry(p);
        break;
    case tech::CC:
        PresentChronocoulometry(p);
        break;
    case tech::IT:
    case tech::STEP:
        PresentCurrentTime(p);
        break;
    case tech::BE:
        PresentBulkElectrolysis(p);
        break;
    case tech::DPA:
        PresentDifferentialPulse(p);
        break;
    case tech::TPA:
        PresentTriplePulse(p);
        break;
    case tech::DDPA:
        PresentDoubleDifferentialPulse(p);
        break;
    case tech::PAC:
        PresentProbeApproach(p);
        break;
    case tech::QCM:
        PresentMicrobalance(p);
        break;
    case tech::SSTEP:
        PresentStepsWithWidths(p);
        break;
    case tech::PITT:
        PresentTitration(p);
        break;
    default:
        break;
    }
}

} // namespace present
