// Presentation of impedance data: A.C. impedance against frequency with its simulated spectrum,
// impedance against time and against potential, and the A.C. mode of the probe scan curve.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc_Present.h"

#include <algorithm>
#include <cmath>

namespace present {
namespace {

// The derived quantities of one complex impedance w + jv at angular frequency omega.
struct Impedance
{
    float w;
    float v;

    // The sign is turned so that a capacitive impedance, with v < 0, has a positive phase: w = 1,
    // v = -1 gives 45 degrees.
    float Phase() const { return -std::atan2(v, w); }
    float PhaseDegrees() const { return Phase() * 180.0f / kPi; }
    float Magnitude2() const { return w * w + v * v; }
    float Magnitude() const { return std::sqrt(Magnitude2()); }
    // Real part of 1 / (w + jv) = (w - jv) / |Z|^2. For 3 + 4j the admittance is 0.12 - 0.16j.
    float Yre() const { return w / Magnitude2(); }
    float Yim() const { return -v / Magnitude2(); }
    float YMagnitude() const { return std::sqrt(Yre() * Yre() + Yim() * Yim()); }
    /// log10 |Z| with |Z|^2 <= 0 taken as 1e-20.
    float LogMagnitude() const
    {
        // A zero impedance thus yields log10(1e-10) = -10 instead of minus infinity.
        float m2 = Magnitude2();
        if (m2 <= 0.0f)
            m2 = kFloor;
        return std::log10(std::sqrt(m2));
    }
    /// Series capacitance -1 / (omega v), with v = 0 taken as 1e-20.
    float SeriesC(float omega) const { return -1.0f / (omega * (v == 0.0f ? kFloor : v)); }
    float D2(float omega) const
    {
        // omega cancels against the one in SeriesC, leaving -w / v: w = 3, v = -4 gives 0.75,
        // squared 0.5625.
        const float d = omega * w * SeriesC(omega);
        return d * d;
    }
    // Equals |Z|^2 / w: for w = 3, v = -4 it is 3 * 1.5625 / 0.5625 = 8.33, which is 25 / 3.
    float ParallelR(float omega) const { return w * (D2(omega) + 1.0f) / D2(omega); }
    float ParallelC(float omega) const { return SeriesC(omega) / (D2(omega) + 1.0f); }
};

// log10 of |value|, with 0 taken as zero.
float LogAbs(float value, float zero)
{
    // The sign is lost, so -100 and 100 both give 2; only an exact 0 is replaced.
    return std::log10(value == 0.0f ? zero : std::fabs(value));
}

// a / b, or 1e20 when b is 0.
float Quotient(float a, float b)
{
    return b == 0.0f ? kQuotientOfZero : a / b;
}

// Writes the plot quantity of one spectrum (measured: column offset 0, simulated: offset 1 for
// the single-curve plots and 2 for the two-curve plots) at point i.
void SpectrumPoint(Presentation& p, int plot, int i, const Impedance& z, float f, int offset)
{
    const int n = p.n;
    float* x = p.x;
    float* y = p.y;
    const float logf = std::log10(f);
    const float omega = kTwoPi * f;
    // The caller passes offset 1 for the simulated spectrum in both cases, and the factor 2 below
    // skips both measured curves. With n = 100 and i = 5, a one-curve plot writes it to 105, a
    // two-curve plot to 205 and 305.
    const int one = offset * n + i;
    const int two = 2 * offset * n + i;
    switch (plot) {
    case 0:
        x[one] = z.w;
        y[one] = -z.v;
        break;
    case 1:
        // Each column is drawn against its own x, so both curves need the value.
        x[two] = x[two + n] = logf;
        y[two] = z.LogMagnitude();
        y[two + n] = z.PhaseDegrees();
        break;
    case 2:
        x[one] = logf;
        y[one] = z.LogMagnitude();
        break;
    case 3:
        x[one] = logf;
        y[one] = z.PhaseDegrees();
        break;
    case 5: {
        x[two] = x[two + n] = logf;
        y[two] = LogAbs(z.v, kFloor);
        y[two + n] = LogAbs(z.w, kFloor);
        break;
    }
    case 6: {
        const float ym = z.YMagnitude();
        x[one] = logf;
        y[one] = ym == 0.0f ? -20.0f : std::log10(ym);
        break;
    }
    case 7:
    case 13: {
        // At zero impedance the admittance would divide by zero, so both coordinates take the
        // large substitute.
        const bool flat = z.Magnitude2() == 0.0f;
        const float divisor = plot == 13 ? omega : 1.0f;
        x[one] = flat ? kQuotientOfZero : z.Yre() / divisor;
        y[one] = flat ? kQuotientOfZero : z.Yim() / divisor;
        break;
    }
    case 8:
        x[two] = x[two + n] = 1.0f / std::sqrt(omega);
        y[two] = z.v;
        y[two + n] = z.w;
        break;
    case 9:
        x[one] = omega * z.v;
        y[one] = z.w;
        break;
    case 10:
        x[one] = z.v / omega;
        y[one] = z.w;
        break;
    case 11:
        x[one] = std::sqrt(omega);
        y[one] = Quotient(z.w, z.v);
        break;
    case 12:
        x[one] = z.w == 0.0f ? kQuotientOfZero : 1.0f / (omega * z.w);
        y[one] = z.v == 0.0f ? kQuotientOfZero : 1.0f / (omega * z.v);
        break;
    default:
        break;
    }
}

void PresentSpectrum(Presentation& p)
{
    const int n = p.n;
    const int plot = p.PlotType();
    // A second file's simulated spectrum is never shown.
    const bool sim = p.setup.m_iSourceFit != 0 && !p.secondFile;
    // The simulated real and imaginary parts lie in columns 2 and 3, hence four columns. A refused
    // plot type leaves the raw copy and its window as they are.
    if (!p.Fits(sim ? 4 : 2) || plot == 4 || plot < 0 || plot >= 14)
        return;
    const bool scale = p.Density() && plot >= 0 && plot <= 2;
    const float area = p.Area();
    for (int i = 0; i < n; ++i) {
        // For a second file the raw and display pointers are the same arrays, so z and the
        // frequency must be read before SpectrumPoint writes. It then writes only elements i and n
        // + i, which leaves later points intact.
        Impedance z{ p.ry[i], p.ry[n + i] };
        if (scale) {
            z.w *= area;
            z.v *= area;
        }
        const float f = p.rx[i];
        SpectrumPoint(p, plot, i, z, f, 0);
        if (sim)
            SpectrumPoint(p, plot, i, Impedance{ p.ry[2 * n + i], p.ry[3 * n + i] }, f, 1);
    }
    const bool twoCurves = plot == 1 || plot == 5 || plot == 8;
    // Plot 1 counts as one curve because its phase goes to the second panel through the layout.
    // With a simulation, plot 5 shows 4n points, plot 1 shows 2n; without one, 2n and n.
    const int curves = (twoCurves && plot != 1 ? 2 : 1) * (sim ? 2 : 1);
    p.Window(0, curves * n);
    if (plot == 1)
        p.doc.m_iPlotLayout = 3;
}

// Plot types shared by impedance against time and potential and by the A.C. probe scan curve;
// zeroZ replaces |Z| <= 0 before log10.
float TimeQuantity(int plot, const Impedance& z, float omega, bool density, float area, float zeroZ)
{
    switch (plot) {
    case 0: {
        const float m = z.Magnitude();
        return std::log10(m <= 0.0f ? zeroZ : m);
    }
    case 1:
        return z.PhaseDegrees();
    case 2:
        return z.Magnitude();
    case 3:
    case 13:
        return z.w;
    case 4:
        return z.v;
    case 7: {
        const float m = z.YMagnitude();
        return std::log10(m == 0.0f ? kFloor : m);
    }
    case 8:
        return z.YMagnitude();
    case 9:
        return z.Yre();
    case 10:
        return z.Yim();
    case 14:
        // A capacitance per area is a division, whereas impedances are multiplied by the area;
        // those were scaled by the caller, which is why density matters only from here on.
        return density ? z.SeriesC(omega) / area : z.SeriesC(omega);
    case 15:
        return z.ParallelR(omega);
    case 16:
        return density ? z.ParallelC(omega) / area : z.ParallelC(omega);
    case 17: {
        // Divided before squaring, so the area enters the result squared.
        const float c = density ? z.SeriesC(omega) / area : z.SeriesC(omega);
        return 1.0f / (c * c);
    }
    case 18: {
        const float c = density ? z.ParallelC(omega) / area : z.ParallelC(omega);
        return 1.0f / (c * c);
    }
    // Not reached from PresentSingleFrequency: TimePair takes plots 5, 6, 11 and 12 first, and the
    // range check there stops at 18 or below.
    default:
        return 0.0f;
    }
}

// One point of the two-curve plot types (zeroPart replaces zero parts before log10); returns
// false for the single-curve ones.
bool TimePair(int plot, const Impedance& z, float zeroPart, float& lower, float& upper)
{
    switch (plot) {
    case 5:
        lower = z.v;
        upper = z.w;
        return true;
    case 6:
        lower = LogAbs(z.v, zeroPart);
        upper = LogAbs(z.w, zeroPart);
        return true;
    case 11:
        lower = z.Yim();
        upper = z.Yre();
        return true;
    case 12:
        lower = LogAbs(z.Yim(), kFloor);
        upper = LogAbs(z.Yre(), kFloor);
        return true;
    default:
        return false;
    }
}

} // namespace

void PresentSingleFrequency(Presentation& p, int maxPlot, int scaleBelow, float zeroZ, float zeroPart)
{
    const int n = p.n;
    const int plot = p.PlotType();
    if (!p.Fits(2) || plot < 0 || plot > maxPlot)
        return;
    // One frequency from the setup holds for all points; here x is time, potential or position,
    // not frequency as in the spectrum.
    const float omega = kTwoPi * p.setup.m_fFrequency;
    const bool density = p.Density();
    // Only plots below scaleBelow get their impedance multiplied by the area. The capacitance
    // plots lie above it and are divided in TimeQuantity, so the area is never applied twice.
    const bool scale = density && plot < scaleBelow;
    const float area = p.Area();
    // Depends on the plot type alone, so its value after the loop holds for every point; with no
    // points it stays false and the window is left alone.
    bool pair = false;
    for (int i = 0; i < n; ++i) {
        Impedance z{ p.ry[i], p.ry[n + i] };
        if (scale) {
            z.w *= area;
            z.v *= area;
        }
        float lower = 0.0f;
        float upper = 0.0f;
        pair = TimePair(plot, z, zeroPart, lower, upper);
        if (pair) {
            p.y[i] = lower;
            p.y[n + i] = upper;
            // The second column is drawn against the same x, which must be copied since the raw
            // copy need not have filled it.
            p.x[n + i] = p.x[i];
        } else {
            p.y[i] = TimeQuantity(plot, z, omega, density, area, zeroZ);
        }
    }
    if (pair)
        p.Window(0, 2 * n);
}

void PresentImpedanceAgainstTime(Presentation& p, bool againstPotential)
{
    // Against time, a zero magnitude is drawn at log10(0.001) = -3 and a zero part at -6; against
    // potential both go to -20.
    const float zero = againstPotential ? kFloor : 0.001f;
    const float zeroPart = againstPotential ? kFloor : 1e-6f;
    // Plots 17 and 18, the inverse squared capacitances, are open only against potential.
    PresentSingleFrequency(p, againstPotential ? 18 : 16, 6, zero, zeroPart);
}

void PresentProbeScanImpedance(Presentation& p)
{
    // scaleBelow is 0 and plot types start at 0, so the area never enters this curve.
    PresentSingleFrequency(p, 6, 0, 0.001f, 1e-6f);
}

void PresentImpedance(Presentation& p)
{
    switch (p.setup.m_iTechnique) {
    case tech::IMP:
        PresentSpectrum(p);
        break;
    case tech::IMPT:
        PresentImpedanceAgainstTime(p, false);
        break;
    case tech::IMPE:
        PresentImpedanceAgainstTime(p, true);
        break;
    default:
        break;
    }
}

} // namespace present
