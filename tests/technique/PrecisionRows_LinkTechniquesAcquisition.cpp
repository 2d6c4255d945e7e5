// Rows of the precision table (PrecisionTest.cpp): the impedance services, the numerical core,
// the filter and gain settings, the hardware test, the macro language, the listing, the CV
// simulation and fit, the circuit editor and the scanning-probe positioners and methods.
#include "control/CTest19F.h"
#include "control/inactive/probe/CStepper.h"
#include "dataproc/CCorr.h"
#include "dataproc/CDataMath.h"
#include "engine/CGainFilter.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/gainstages.h"
#include "macro/CMacro.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/DialogDriver.h"
#include "platform/DiscardingDC.h"
#include "secm/CStepper2.h"
#include "secm/positionerstate.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimDlg.h"
#include "technique/PrecisionCases.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ectest {

namespace {

// ---- The transform -----------------------------------------------------------------------------

constexpr int kFftPoints = 8;
// The eight samples are shared by the reference and by the three transforms under test, so all of
// them work on the same record. Changing one value changes the expected bin of all three rows
// together.
constexpr std::array<float, kFftPoints> kFftRe = { 0.3f, -1.7f, 2.9f, 0.11f, -0.53f, 1.3f, 0.77f, -2.2f };
constexpr std::array<float, kFftPoints> kFftIm = { 0.0f, 0.41f, -0.9f, 1.7f, 0.0f, -0.35f, 0.6f, 0.25f };

/// The radix-2 transform written out with its twiddle recurrence in the precision W: bit
/// reversal, butterflies whose products w b are rounded to single precision, then the
/// exchange of elements i and N - i. Returns bin 5's real part.
template <class W>
double ReferenceFftBin5()
{
    // The transform works in place, so the constant samples are copied first; the second
    // instantiation must start from the same input as the first.
    std::array<float, kFftPoints> re = kFftRe;
    std::array<float, kFftPoints> im = kFftIm;
    // Here j runs through the bit-reversed value of i. For 8 points it goes 0, 4, 2, 6, 1, 5, 3,
    // 7, so elements 1 and 4 trade places, as do 3 and 6. Swapping only when i < j handles a pair
    // once; without the test the later visit would swap it back.
    for (int i = 0, j = 0; i < kFftPoints; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = kFftPoints / 2;
        // This adds one to j from the top bit downwards: set bits are cleared until a clear one is
        // found, which is then set. After the last index j is 7, all three bits are cleared, bit
        // reaches 0 and the loop still ends.
        for (; j & bit; bit /= 2)
            j ^= bit;
        j |= bit;
    }
    // Three stages with spans 1, 2 and 4 follow for 8 points, and theta is pi, pi/2 and pi/4 in
    // turn. The positive angle gives the transform with the positive exponent, which is why the
    // result is read from the mirrored bin at the end.
    for (int span = 1; span < kFftPoints; span *= 2) {
        const W theta = static_cast<W>(6.28318530717959 / (2.0 * span));
        const W half = std::sin(theta / W(2));
        // This is cos(theta) - 1 written as -2 sin^2(theta / 2), which avoids the loss of digits
        // from subtracting two nearly equal numbers at small angles. The recurrence below adds the
        // old twiddle back in, so it needs the cosine less one and not the cosine.
        const W pr = W(-2) * half * half;
        // The local name pi is the imaginary part of the twiddle step, sin(theta), and not the
        // number 3.14159.
        const W pi = std::sin(theta);
        W wr = 1;
        W wi = 0;
        for (int k = 0; k < span; ++k) {
            for (int g = 0; g < kFftPoints; g += 2 * span) {
                const int a = g + k;
                const int b = a + span;
                // The products are formed in double whatever W is and are rounded to float once.
                // The two instantiations therefore differ only in how the twiddle itself is
                // carried, which is the property the transform rows tell apart.
                const auto tr = static_cast<float>(static_cast<double>(wr) * re[b] - static_cast<double>(wi) * im[b]);
                const auto ti = static_cast<float>(static_cast<double>(wr) * im[b] + static_cast<double>(wi) * re[b]);
                // Element b is written first because it needs the old value of element a; the two
                // lines after it then update a in place.
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
            // The old real part is kept because the line for wi needs it after wr has been
            // overwritten.
            const W w = wr;
            wr = w * pr - wi * pi + wr;
            wi = wi * pr + w * pi + wi;
        }
    }
    // Bin 5 of the negative exponent is bin N - 5 of the positive one.
    return re[kFftPoints - 5];
}

// The buffers belong to the object under test and the callback runs that object's transform on
// them, so one helper serves three classes with different interfaces. Both arrays are filled
// completely before the call, because the transform takes its input from them and leaves its
// output there.
double FftBin5(float* re, float* im, const std::function<void()>& transform)
{
    for (int k = 0; k < kFftPoints; ++k) {
        re[k] = kFftRe[static_cast<std::size_t>(k)];
        im[k] = kFftIm[static_cast<std::size_t>(k)];
    }
    transform();
    return re[5];
}

// ---- Least-squares weights ---------------------------------------------------------------------

/// The Gram polynomial of order k < 3 at offset i of a 2m + 1 point window, its closed form
/// evaluated in the precision F.
template <class F>
double GramClosedForm(int i, int m, int k)
{
    // The converted offsets keep all arithmetic below in F, since an int or double operand would
    // otherwise decide the precision. The half width m must be at least 1, because it is a divisor
    // for orders 1 and 2.
    const F fi = static_cast<F>(i);
    const F fm = static_cast<F>(m);
    if (k == 0)
        return 1.0;
    if (k == 1)
        return fi / fm;
    // For m = 4 the divisor is 7 x 4 = 28. Order 2 then gives (0 - 20) / 28 = -0.714 at the centre
    // and (48 - 20) / 28 = 1 at the edge of the window.
    const F d = (F(2) * fm - F(1)) * fm;
    return (F(3) * fi * fi - fm * (fm + F(1))) / d;
}

/// The smoothing weight of the point at offset i (quadratic, value at the centre), stored as
/// a float; the closed forms in the precision F, the sum over the orders in double.
template <class F>
float SmoothingWeight(int i, int m)
{
    // The product a (a - 1) ... has b factors, so (8, 2) gives 8 x 7 = 56. With b = 0 the loop
    // does not run and the result is 1, which order 0 relies on.
    const auto fact = [](int a, int b) {
        double p = 1.0;
        for (int j = a - b + 1; j <= a; ++j)
            p *= j;
        return p;
    };
    double sum = 0.0;
    // Each order contributes its norm factor times the polynomial at the offset and at the centre.
    // For the centre weight of 9 points, order 0 gives 1/9, order 1 gives nothing because it is
    // zero at the centre, and order 2 gives 5 x 56/990 x 0.714^2 = 0.1443. The sum is 0.2554, or
    // 59/231.
    for (int k = 0; k <= 2; ++k)
        sum += (2 * k + 1) * (fact(2 * m, k) / fact(2 * m + k + 1, k + 1)) * GramClosedForm<F>(i, m, k)
            * GramClosedForm<F>(0, m, k);
    // Rounding happens once, after the sum, so a difference between the two instantiations comes
    // from the closed forms alone.
    return static_cast<float>(sum);
}

// Point 9 with four neighbours on each side uses points 5 to 13, all inside the 20 points, so the
// convolution written out here needs no rule for the ends of the record.
constexpr int kSmoothHalf = 4; // a 9-point window
constexpr int kSmoothPoints = 20;

/// The smoothed point 9 of y through the core's least-squares smoothing.
double SmoothedPoint9(const std::vector<float>& y)
{
    // A fresh object is used for each call, so settings or data of another row cannot reach this
    // one. The method and the window width must be set before Smooth, which replaces the values in
    // m_pY that are read back afterwards.
    CDataMath math;
    for (int k = 0; k < kSmoothPoints; ++k)
        math.m_pY[k] = y[static_cast<std::size_t>(k)];
    math.m_iSmoothMethod = 0;
    math.m_nSmoothPoints = 2 * kSmoothHalf + 1;
    math.Smooth(0, kSmoothPoints);
    return math.m_pY[9];
}

/// Point 9 of the centre convolution of y, its sum accumulated in the precision S.
template <class S>
double ConvolvedPoint9(const std::vector<float>& y)
{
    // Weights and products are single precision in both instantiations; S decides only how the
    // running sum is kept. The final cast rounds the double sum as well, so both results are
    // compared as floats.
    S sum = 0;
    for (int i = -kSmoothHalf; i <= kSmoothHalf; ++i)
        sum += static_cast<S>(SmoothingWeight<float>(i, kSmoothHalf) * y[static_cast<std::size_t>(9 + i)]);
    return static_cast<float>(sum);
}

// With a single one at point 10, the smoothed point 9 is just the weight of offset 1, since 9 + 1
// = 10 and the other products are zero. That makes one weight visible from outside the smoothing
// routine.
std::vector<float> Impulse()
{
    std::vector<float> y(kSmoothPoints, 0.0f);
    y[10] = 1.0f;
    return y;
}

/// Ones with a window of values of a thousandth around point 9.
std::vector<float> Thousandths()
{
    // The nine window values land on points 5 to 13, exactly the range that the 9-point
    // convolution around point 9 reads. The ones elsewhere only fill the record.
    std::vector<float> y(kSmoothPoints, 1.0f);
    const float window[9] = { 1453.411f, 996.814f, 1766.767f, 525.885f, 1852.006f, 238.07f, 1403.792f, 684.233f, 1710.088f };
    for (int i = 0; i < 9; ++i)
        y[static_cast<std::size_t>(5 + i)] = window[i];
    return y;
}

// ---- The filter and gain settings --------------------------------------------------------------

CGainFilter Settings(int technique)
{
    // Only the technique is set here; the rows add the one quantity that matters to them, which is
    // the scan rate, the sample interval or the frequency.
    CGainFilter g;
    g.m_iTechnique = technique;
    return g;
}

// The settings come in by value, so the caller's object keeps its own sensitivity. The range is an
// output of ComputeGainStages and must be read after that call.
int RangeOfSensitivity7(CGainFilter g)
{
    g.m_iSens1 = 7;
    g.ComputeGainStages();
    return g.m_iRange1;
}

/// The range of sensitivity index 7 (range 8, lowered by one at a time-scale exponent of -3
/// or less) for the exponent E = trunc(log10 t) taken in the precision F.
template <class F>
double RangeForTime(double t)
{
    // The value is rounded to F before the logarithm is taken, and the cast to int cuts toward
    // zero. A logarithm of -2.99999997 therefore gives -2 and range 8, while the same value
    // rounded to -3 gives range 7; a tiny rounding difference becomes a whole range.
    const auto e = static_cast<int>(static_cast<double>(std::log10(static_cast<F>(t))));
    return e <= -3 ? 7 : 8;
}

// ---- The circuit editor ------------------------------------------------------------------------

/// The element impedance of one element of type t with values v at omega (and its root as the
/// editor keeps it): zRe (part 0) or zIm (part 1).
double ElementPart(int type, std::array<float, 3> v, float omega, int part)
{
    // Elements are numbered from 3 in this editor's use here; ReducedResistance and ModelCircuit
    // start at the same index. The reference e stays bound to the editor's own entry, so the
    // results are read from it after the call.
    CCircuitEditor editor;
    CCircuitElement& e = editor.m_elements[3];
    e.type = type;
    for (std::size_t k = 0; k < v.size(); ++k)
        e.value[k] = v[k];
    // The root is taken with the float overload, because omega is a float. An element formula that
    // uses the root therefore sees it already rounded to single precision.
    editor.ElementImpedance(3, omega, std::sqrt(omega));
    return part == 0 ? e.zRe : e.zIm;
}

/// The frequency list's lowest angular frequency, the list built from the highest down by the
/// ratio r = exp(ln 10 / points per decade), in the precision F.
template <class F>
double LowestOmega(float low, int perDecade, int count)
{
    // The ratio is 10 to the power of 1 / perDecade. The casts around the logarithm, the quotient
    // and the exponential keep each intermediate in F, so the float version rounds at each of
    // these steps.
    const F r = static_cast<F>(std::exp(static_cast<F>(static_cast<F>(std::log(10.0)) / static_cast<F>(perDecade))));
    // The start is the low frequency, which belongs to the last index of the list. Multiplying by
    // r once for each index down to 0 makes the result entry 0, so a list of 60 points takes 59
    // products and their rounding errors add up.
    F omega = static_cast<F>(low) * static_cast<F>(std::is_same_v<F, float> ? 6.2831855f : 2.0 * std::numbers::pi);
    for (int i = count - 2; i >= 0; --i)
        omega = omega * r;
    return static_cast<float>(omega);
}

/// The number of list frequencies from low up to high, by the ratio in the precision F.
template <class F>
double PointCount(float low, float high, int perDecade)
{
    // The count starts at 1 for the low frequency itself and grows with each product not above the
    // high one. From 0.01 to 1000 at 12 per decade, the 60th product falls nominally on 1000, so
    // accumulated rounding decides between 60 and 61 points. The low frequency must be above zero,
    // or the loop would not end.
    const F r = static_cast<F>(std::exp(static_cast<F>(static_cast<F>(std::log(10.0)) / static_cast<F>(perDecade))));
    F f = low;
    int count = 1;
    for (;;) {
        f = f * r;
        if (f > high)
            return count;
        ++count;
    }
}


// ---- The CV fit ------------------------------------------------------------------------------

/// A fitter of one electron transfer whose evaluations simulate nothing (system 2): a restart
/// builds its simplex around Eo = 0 with one free parameter or two.
std::unique_ptr<CCvFitter> SearchFitter(int free)
{
    // The fields are set by hand in place of a loaded curve. The reaction and parameter arrays
    // used here start at index 1, and both counts of free parameters get the same number.
    auto f = std::make_unique<CCvFitter>();
    f->m_system = 2;
    f->m_equationCount = 1;
    f->m_reactionKind[1] = 1;
    f->m_paramCount = 4;
    f->m_freeParams = f->m_freeReactionParams = free;
    // Free parameter 1 stands for parameter 2, and free parameter 2 for parameter 3. Both slots
    // are filled even when only one parameter is free, so the same helper serves N = 1 and N = 2.
    f->m_freeIndex[1] = 2;
    f->m_freeIndex[2] = 3;
    f->m_e0Estimate[1] = 0.0f;
    f->m_startAlpha[1] = 0.5f;
    f->m_best[3] = 0.5;
    return f;
}

/// The first coordinate of simplex vertex 1 after restart r, the edge of Eo (2^2 x s[r div 3])
/// from the step s and the root of N + 1 as given.
double SimplexEdge(double step, double root, int n)
{
    // The factor 4 is the 2^2 of the restart. For a step of 0.000618 with N = 1 and the root of 2,
    // the result is 0.002472 / 1.414 x 1.41421 = 0.0024724; with N = 2 and the root of 3 it is
    // about 0.002388. Step and root come in as doubles, so the caller chooses how each was
    // rounded.
    const double edge = 4.0 * step;
    return edge / (1.414 * n) * (root + n - 1);
}

// ---- The circuit editor's reduction, fit and model circuits ------------------------------------

std::unique_ptr<CCircuitEditor> CircuitOf(const char* text)
{
    // A text line such as "R 1.1" adds an element, numbered from 3 in the order of the lines, and
    // a wire line joins two ends. Terminals are 1 and 2, and a sign picks the end of an element. A
    // text that cannot be read gives a null pointer, which the callers must test.
    auto editor = std::make_unique<CCircuitEditor>();
    std::string error;
    if (!circuitnet::ReadCircuitText(text, *editor, error))
        return nullptr;
    return editor;
}

/// Z' between the terminals of a circuit of resistors, reduced by the editor's rules.
double ReducedResistance(const char* text)
{
    // A failed read returns -1, which no circuit of positive resistors can give, so a mistake in
    // the text shows up as a wrong value and not as a crash.
    auto editor = CircuitOf(text);
    if (!editor)
        return -1.0;
    // The element impedances have to be filled in before the network is reduced, because the
    // reduction combines them. An omega of 1 will do, since a resistor's impedance does not depend
    // on frequency.
    for (int k = 3; k <= editor->m_elementCount; ++k)
        editor->ElementImpedance(k, 1.0f, 1.0f);
    editor->ReduceNetwork();
    return editor->m_zRe;
}

/// R1 R2 / (R1 + R2) of two resistances as the parallel rule forms it: the numerator
/// R1 R2 (R1 + R2) and the squared sum rounded to single precision (single) or not.
float ParallelOfResistances(float r1, float r2, bool single)
{
    // Multiplying numerator and denominator by the sum is what the complex rule comes down to when
    // the imaginary parts are zero. For 1.1 and 1.3 the sum is 2.4, the numerator 3.432 and the
    // squared sum 5.76, which gives 0.5958.
    const double s = static_cast<double>(r1) + r2;
    const double num = static_cast<double>(r1) * r2 * s;
    // Both parts are rounded to float first, but their quotient is still formed in double and
    // rounded once more on return. Dividing two floats directly would be a different sequence of
    // roundings.
    if (single)
        return static_cast<float>(static_cast<double>(static_cast<float>(num)) / static_cast<float>(s * s));
    return static_cast<float>(num / (s * s));
}

/// The arm Za Zb / S of a star from resistances, S = Z3 + Z4 + Z7 of the triangle, numerator
/// and squared sum rounded to single precision (single) or not.
float StarArm(float a, float b, double s, bool single)
{
    // The factor s cancels against the squared sum, leaving a b / s. In the bridge with 1.1, 1.1
    // and 3.7 around the triangle, s is 5.9 and the arms are 0.2051, 0.6898 and 0.6898.
    const double num = static_cast<double>(a) * b * s;
    if (single)
        return static_cast<float>(static_cast<double>(static_cast<float>(num)) / static_cast<float>(s * s));
    return static_cast<float>(num / (s * s));
}

/// A bridge of R3 (A to P), R4 (A to Q), R5 (P to the right terminal), R6 (Q to it) and R7 (P
/// to Q): the triangle 3, 4, 7 becomes a star, whose arms then go in series with 5 and 6, the
/// two branches in parallel (single precision) and the arm of 3 in series.
float BridgeResistance(std::array<float, 5> r, bool singleStar)
{
    // The array holds elements 3 to 7 in order, so index 4 is the resistor between P and Q. Each
    // arm is the product of the two sides meeting at its corner, divided by the sum: 3 and 4 at A,
    // 4 and 7 at Q, 3 and 7 at P.
    const double s = static_cast<double>(r[0]) + r[1] + r[4];
    const float arm3 = StarArm(r[0], r[1], s, singleStar);
    const float arm4 = StarArm(r[1], r[4], s, singleStar);
    const float arm7 = StarArm(r[0], r[4], s, singleStar);
    // The parallel step is rounded to single precision for both settings of the flag, so the two
    // expected values differ only through the star arms. With the row's values the branches are
    // about 3.690 and 4.690, and the whole bridge is about 2.27 ohm.
    return arm3 + ParallelOfResistances(arm7 + r[2], arm4 + r[3], true);
}

/// An editor holding model circuit m as placed, with value 1 (and 2) of its elements.
std::unique_ptr<CCircuitEditor> ModelCircuit(int m, std::initializer_list<std::array<float, 2>> values)
{
    // PlaceModel takes the model number from m_action as 50 + m, so the action is set just for
    // that call and put back to 0 afterwards.
    auto editor = std::make_unique<CCircuitEditor>();
    editor->m_action = 50 + m;
    editor->PlaceModel();
    editor->m_action = 0;
    // Values are assigned in order from element 3 on, so the position in the list decides which
    // element gets them. An empty list leaves what PlaceModel put there, and a list longer than
    // the model would write to elements that are not part of it.
    int k = 3;
    for (const auto& v : values) {
        editor->m_elements[static_cast<std::size_t>(k)].value[0] = v[0];
        editor->m_elements[static_cast<std::size_t>(k)].value[1] = v[1];
        ++k;
    }
    return editor;
}

/// Z' or Z'' of a model circuit at the lowest point of a three-point frequency list from low
/// Hz: the editor's list (omega and its root in single precision), then its closed form.
double ModelAtLowest(CCircuitEditor& editor, float low, int part)
{
    // The list is built first because the impedances are computed from its frequencies. It runs
    // from the highest frequency down, so the lowest of the three points is at index 2, and the
    // window covers indices 0 up to but not including 3.
    editor.m_freqLow = low;
    editor.m_pointsPerDecade = 2;
    editor.m_pointCount = 3;
    editor.BuildFrequencyList();
    // The index is taken from the editor's own count after the list has been built, so it follows
    // the list that is really there.
    const int last = editor.m_pointCount - 1;
    editor.m_windowStart = 0;
    editor.m_windowEnd = editor.m_pointCount;
    editor.m_windowCount = editor.m_pointCount;
    editor.ComputeImpedances();
    return part == 0 ? editor.m_calcZre[static_cast<std::size_t>(last)] : editor.m_calcZim[static_cast<std::size_t>(last)];
}

/// A B / (A + B) by the closed forms' rule, in double precision.
std::complex<double> ClosedFormParallel(std::complex<double> a, std::complex<double> b)
{
    // The product is multiplied by the conjugate of the sum and divided by the squared magnitude
    // of the sum. Writing this out keeps the order of operations fixed, which the library's
    // complex division would not promise. The sum must not be zero.
    const std::complex<double> s = a + b;
    const std::complex<double> p = a * b;
    const double s2 = s.real() * s.real() + s.imag() * s.imag();
    return { (s.real() * p.real() + s.imag() * p.imag()) / s2, (s.real() * p.imag() - s.imag() * p.real()) / s2 };
}

/// Rs, R and C of model 2 through two points, every step in the precision F.
template <class F>
std::array<float, 3> PairFit(std::array<float, 2> w, std::array<float, 2> re, std::array<float, 2> im)
{
    // The real part of the second point is not used: C and R come from the two imaginary parts,
    // and Rs from the first real part alone.
    const F wi = w[0], wj = w[1], ii = im[0], ij = im[1], ri = re[0];
    // For Rs in series with R parallel to C, omega / Z'' equals -(1 / (C R^2) + omega^2 C).
    // Subtracting this for two points removes the term with R and leaves C. The two frequencies
    // must differ and neither Z'' may be zero, or the divisor vanishes.
    const F c = (ij * wi - ii * wj) / ((wj * wj - wi * wi) * ii * ij);
    // With C known, the imaginary part of the second point is solved for R^2. The absolute value
    // keeps the root real when rounding or noisy data turn the quotient negative.
    const F r = std::sqrt(std::fabs(-ij / (wj * c + ij * wj * wj * c * c)));
    // The real part of the parallel pair at the first point is R / (1 + (omega R C)^2); taking it
    // from the measured real part leaves Rs.
    const F rs = ri - r / (wi * wi * c * c * r * r + F(1));
    return { static_cast<float>(rs), static_cast<float>(r), static_cast<float>(c) };
}

} // namespace

// A row holds a label, a call into the code under test, the value that the labelled precision
// gives and the value that the other precision gives, in that order. The rows are returned and run
// later, so their functions capture by value what they need from here; a reference to a local
// would dangle.
std::vector<PrecisionCase> PrecisionRowsLinkTechniquesAcquisition()
{
    std::vector<PrecisionCase> rows;

    // ---- Impedance services and the transform.
    {
        // 1000/3 Hz: the bound of band 6 in double lies below the float of the frequency.
        const float f = static_cast<float>(1000.0 / 3.0);
        // The float nearest to 1000/3 is about 333.33334, which is larger than the double
        // 333.33333. Against the double bound it lies above and gets band 5; against a bound
        // rounded to float it is equal and would get band 6.
        rows.push_back({ "impedance filter band: a frequency at the float of 1000/3 Hz against the bound "
                         "1000/3 in double precision lies above it (band 5)",
                         [f](plat::ScriptedUi&) { return static_cast<double>(engine::imp::FilterBand(f)); },
                         static_cast<double>(f) > 1000.0 / 3.0 ? 5.0 : 6.0,
                         f > static_cast<float>(1000.0 / 3.0) ? 5.0 : 6.0 });
    }
    {
        // 20 kHz of a sweep up to 300 kHz at index 4: B1 (range 2, G1, G2) at an amplitude
        // up to 1.5 mV, B2 (range 3, G1) above it.
        const float a = 0.0015f;
        // The range sits in the low bits, with 32 for G1 and 16 for G2, so B1 is 50 and B2 is 35.
        // The float nearest to 0.0015 is about 0.001500000013, hence a comparison in double puts
        // it above the limit and one in single precision does not.
        const auto word = [](bool b1) { return b1 ? 2.0 + 16 + 32 : 3.0 + 32; };
        rows.push_back({ "impedance gain stages: an amplitude of 0.0015 V as stored in single precision, compared "
                         "with 0.0015 in double, lies above it (B2)",
                         [a](plat::ScriptedUi&) {
                             engine::imp::GainContext c;
                             c.highFrequency = 3e5f;
                             c.presentFrequency = 20000.0f;
                             c.amplitude = a;
                             return static_cast<double>(engine::imp::ImpedanceGainStages(4, 20000.0f, c).SwitchWord());
                         },
                         word(static_cast<double>(a) <= 0.0015),
                         word(a <= 0.0015f) });
    }
    // Both references are computed once and used by the three transform rows that follow, because
    // those rows feed the same samples and expect the same bin.
    const double fftStated = ReferenceFftBin5<double>();
    const double fftOther = ReferenceFftBin5<float>();
    rows.push_back({ "run engine's transform: twiddles by the recurrence in double precision, products rounded "
                     "to single (bin 5 of an 8-point record)",
                     [](plat::ScriptedUi&) {
                         // The engine is created inside the row, so its buffers are its own. The
                         // inner function may hold a reference to it because it is called before
                         // the engine goes out of scope.
                         CRunEngine engine;
                         return FftBin5(engine.m_pFftRe, engine.m_pFftIm, [&engine] { engine.Fft(kFftPoints); });
                     },
                     fftStated,
                     fftOther });
    rows.push_back({ "numerical core's transform: twiddles in double precision, products in single (bin 3 of an "
                     "8-point record)",
                     [](plat::ScriptedUi&) {
                         CDataMath math;
                         return FftBin5(math.m_pWorkRe, math.m_pWorkIm, [&math] { (void)math.FFT(kFftPoints); });
                     },
                     fftStated,
                     fftOther });
    rows.push_back({ "hardware test's transform: twiddle recurrence in double precision (bin 3 of an 8-point "
                     "record)",
                     [](plat::ScriptedUi&) {
                         CTest19F test;
                         return FftBin5(test.m_fReal.data(), test.m_fImag.data(), [&test] { test.Fft(kFftPoints); });
                     },
                     fftStated,
                     fftOther });

    // ---- The numerical core.
    rows.push_back({ "least-squares weights: Gram closed forms in single precision (9 points, the weight of "
                     "offset 1 seen through an impulse)",
                     [](plat::ScriptedUi&) { return SmoothedPoint9(Impulse()); },
                     SmoothingWeight<float>(1, kSmoothHalf),
                     SmoothingWeight<double>(1, kSmoothHalf) });
    // The weights are the same floats in both expected values, so this row is about the
    // accumulation alone and the row before it about the weights alone. A failure in just one of
    // them shows which part has changed.
    rows.push_back({ "least-squares convolution: sums accumulated in single precision (values with three decimals)",
                     [](plat::ScriptedUi&) { return SmoothedPoint9(Thousandths()); },
                     ConvolvedPoint9<float>(Thousandths()),
                     ConvolvedPoint9<double>(Thousandths()) });
    {
        // x = 1 .. 3 in steps of 1/2 and y in sevenths: the sums of deviations round differently in
        // single precision.
        constexpr int n = 5;
        // The x values are exact in binary and have a mean of exactly 2. The y values in sevenths
        // are not, 714 / 7 = 102 being the exception, so the rounding comes from y. The exact
        // slope is (-89.5 / 7) / 2.5, about -5.1143.
        const float sevenths[n] = { 218.0f, 777.0f, 714.0f, 694.0f, 170.0f };
        std::vector<float> x(n);
        std::vector<float> y(n);
        for (int k = 0; k < n; ++k) {
            x[static_cast<std::size_t>(k)] = 1.0f + 0.5f * static_cast<float>(k);
            y[static_cast<std::size_t>(k)] = sevenths[k] / 7.0f;
        }
        // The argument serves only to pick the type R, so 0.0 runs the whole fit in double and
        // 0.0f in single precision. The means must be finished before the second loop, which sums
        // deviations from them. Both results are rounded to float at the end, so they differ only
        // through the sums.
        const auto slope = [&x, &y](auto zero) {
            using R = decltype(zero);
            R mx = 0;
            R my = 0;
            for (int k = 0; k < n; ++k) {
                mx += x[static_cast<std::size_t>(k)];
                my += y[static_cast<std::size_t>(k)];
            }
            mx /= n;
            my /= n;
            R sxx = 0;
            R sxy = 0;
            for (int k = 0; k < n; ++k) {
                const R dx = x[static_cast<std::size_t>(k)] - mx;
                sxx += dx * dx;
                sxy += dx * (y[static_cast<std::size_t>(k)] - my);
            }
            return static_cast<double>(static_cast<float>(sxy / sxx));
        };
        rows.push_back({ "straight-line fit: means and sums of deviations in double precision (five points, y in "
                         "sevenths)",
                         [x, y](plat::ScriptedUi&) {
                             // The arrays are filled from copies of x and y captured by the row,
                             // since the vectors of the enclosing block are gone by the time it
                             // runs.
                             CDataMath math;
                             for (int k = 0; k < n; ++k) {
                                 math.m_pX[k] = x[static_cast<std::size_t>(k)];
                                 math.m_pY[k] = y[static_cast<std::size_t>(k)];
                             }
                             math.LinearFit(0, n);
                             return static_cast<double>(math.m_fSlope);
                         },
                         slope(0.0),
                         slope(0.0f) });
    }
    {
        // The order-0 coefficient is B / S with B = sum y in single precision: 2^24 + 1 + 1.
        const std::vector<float> y = { 16777216.0f, 1.0f, 1.0f };
        // Adding 1 to 2^24 in single precision falls halfway between two floats and goes back to
        // 2^24, so both ones are lost and B / 3 is 5592405.33. In double the sum is 16777218 and
        // the quotient 5592406.
        const float b = (16777216.0f + 1.0f) + 1.0f;
        rows.push_back({ "orthogonal polynomial fit: B = sum y P(j) in single precision (2^24, 1, 1)",
                         [y](plat::ScriptedUi&) {
                             CDataMath math;
                             for (int k = 0; k < 3; ++k) {
                                 // The fit takes its points from the two work arrays, with the
                                 // abscissa in the first and the ordinate in the second, and not
                                 // from m_pX and m_pY. The call then asks for three points and
                                 // order 0.
                                 math.m_pWorkRe[k] = static_cast<float>(k);
                                 math.m_pWorkIm[k] = y[static_cast<std::size_t>(k)];
                             }
                             math.FitOrthogonalPolynomial(3, 0);
                             return math.m_dCoef[0];
                         },
                         static_cast<double>(b) / 3.0,
                         (16777216.0 + 2.0) / 3.0 });
    }
    {
        // One term of 1 and 100 terms of 2.5e-9 in the relative squared deviation.
        constexpr int points = 101;
        // The first term is (2 - 1)^2 / 1 = 1 and the others are about (0.0001)^2 / 4 = 2.5e-9.
        // Half the spacing of floats above 1 is 6e-8, so a float sum stays at 1 however many such
        // terms follow, while the double sum reaches 1.00000025.
        const auto deviation = [](auto zero) {
            using R = decltype(zero);
            R sum = 0;
            for (int q = 0; q < points; ++q) {
                const float y = q == 0 ? 1.0f : 1.9999f;
                const float e = 2.0f - y;
                sum += static_cast<R>(e * e / (y * y));
            }
            return static_cast<double>(static_cast<float>(sum));
        };
        rows.push_back({ "best-subset polynomial: the relative squared deviation summed in single precision "
                         "(1 and 100 terms of 2.5e-9)",
                         [](plat::ScriptedUi&) {
                             CDataMath math;
                             for (int q = 0; q < points; ++q)
                                 math.m_pWorkIm[q] = q == 0 ? 1.0f : 1.9999f;
                             // Order 0 makes the polynomial the constant 2, so the deviations are
                             // those of the reference sum. The order and the number of points have
                             // to be in place before RelativeDeviation is called.
                             math.m_iOrder = 0;
                             math.m_nFitPoints = points;
                             const double c[1] = { 2.0 };
                             return static_cast<double>(math.RelativeDeviation(c));
                         },
                         deviation(0.0f),
                         deviation(0.0) });
    }
    {
        // -1 + x^2 at x = 1 + 3 x 2^-23: the square's low bits are lost in single precision.
        const float x = 1.0f + 3.0f * std::ldexp(1.0f, -23);
        // The exact square is 1 + 6 x 2^-23 + 9 x 2^-46. As a float it loses the last term;
        // subtracting 1 cancels the leading digit, so the small term becomes large enough to
        // change the stored result when the square is kept in double.
        const double c[3] = { -1.0, 0.0, 1.0 };
        const auto evaluate = [x](plat::ScriptedUi&) {
            CDataMath math;
            math.m_pX[0] = x;
            math.m_nCount = 1;
            math.m_iOrder = 2;
            const double coefficients[3] = { -1.0, 0.0, 1.0 };
            math.EvaluatePolynomial(coefficients);
            return static_cast<double>(math.m_pSpare[0]);
        };
        rows.push_back({ "polynomial evaluation: powers of x in single precision (-1 + x^2, x = 1 + 3 x 2^-23)",
                         evaluate,
                         static_cast<float>(c[0] + c[2] * static_cast<double>(x * x)),
                         static_cast<float>(c[0] + c[2] * (static_cast<double>(x) * x)) });
        // 2^24 + 1 + 1 at x = 1: the float sum would lose both ones.
        rows.push_back({ "polynomial evaluation: the sum in double precision (2^24 + x + x^2 at x = 1)",
                         [](plat::ScriptedUi&) {
                             // This row is the counterpart of the one before it: the powers of 1
                             // are exact in either precision, so only the precision of the sum can
                             // change the outcome.
                             CDataMath math;
                             math.m_pX[0] = 1.0f;
                             math.m_nCount = 1;
                             math.m_iOrder = 2;
                             const double coefficients[3] = { 16777216.0, 1.0, 1.0 };
                             math.EvaluatePolynomial(coefficients);
                             return static_cast<double>(math.m_pSpare[0]);
                         },
                         16777218.0,
                         static_cast<double>((16777216.0f + 1.0f) + 1.0f) });
    }
    {
        // 0.3 V at 1 mV: the float quotient 300 where double gives 299.99999...
        const float e = 0.3f;
        // The double quotient is about 299.9999977, which is cut to 299, while the nearest float
        // is 300. One rounding thus moves the end of the segment by a whole point.
        const float si = 0.001f;
        rows.push_back({ "corrosion segment window: d = |E2 - E1| / |si| as a float (0.3 V at 0.001 V)",
                         [e, si](plat::ScriptedUi&) {
                             CCorr corr;
                             // One buffer of zeros serves for both arrays handed to SetData. Its
                             // 1000 points leave room for a segment end near 300, so the length of
                             // the data does not decide the result.
                             std::vector<float> data(1000, 0.0f);
                             corr.SetData(data.data(), data.data(), 1000);
                             corr.m_fFirstE = 0.0f;
                             corr.m_fSecondE = e;
                             corr.m_fSampleInterval = si;
                             corr.m_iSegment = 0;
                             corr.SetSegmentWindow();
                             return static_cast<double>(corr.m_iSegEnd);
                         },
                         static_cast<double>(static_cast<int>(e / si)),
                         static_cast<double>(static_cast<int>(static_cast<double>(e) / si)) });
    }

    // ---- Filter and gain settings, hardware test.
    {
        // Here 10000 v is about 1.0023052 and its logarithm about 0.001. Adding 0.999 puts the sum
        // right at 1, where the last digits of the logarithm decide between filter 8 and filter 7.
        const float v = 0.000100230522f;
        const double x = 10000.0 * static_cast<double>(v);
        // Adding 0.999 before cutting to an integer rounds up, except for fractions below 0.001. A
        // logarithm of 0.5, for example, becomes 1 and gives filter 7.
        const auto filter = [](double logarithm) { return 8.0 - static_cast<int>(logarithm + 0.999); };
        rows.push_back({ "potential filter of a sweep: up(10000 v) with the logarithm in single precision "
                         "(v = 0.000100230522 V/s)",
                         [v](plat::ScriptedUi&) {
                             CGainFilter g = Settings(0);
                             g.m_fScanRate = v;
                             return static_cast<double>(g.GetAutoPotentialFilter());
                         },
                         filter(std::log10(static_cast<float>(x))),
                         filter(std::log10(x)) });
    }
    {
        // The quotient 0.059 / v is about 0.001000000065, with a logarithm of about -2.99999997.
        // In double it is cut to -2 and the range stays 8; in single precision it rounds to -3 and
        // the range drops to 7.
        const float v = 58.9999962f;
        rows.push_back({ "time-scale exponent of a sweep: log10(0.059 / v) in double precision (v just below "
                         "59 V/s, range of index 7)",
                         [v](plat::ScriptedUi&) {
                             CGainFilter g = Settings(0);
                             g.m_fScanRate = v;
                             return static_cast<double>(RangeOfSensitivity7(g));
                         },
                         RangeForTime<double>(0.059 / v),
                         RangeForTime<float>(0.059 / v) });
    }
    {
        // Ten intervals are about 0.001000000047 s, again just above the limit. This technique is
        // expected to round the logarithm to -3 and take range 7, the opposite of the sweep in the
        // row before, so the two cases must not be merged into one formula.
        const float si = 0.000100000005f;
        rows.push_back({ "time-scale exponent of chronoamperometry: L(10 si) in single precision (si just above "
                         "1e-4 s, range of index 7)",
                         [si](plat::ScriptedUi&) {
                             CGainFilter g = Settings(4);
                             g.m_fSampleInterval = si;
                             return static_cast<double>(RangeOfSensitivity7(g));
                         },
                         RangeForTime<float>(10.0 * si),
                         RangeForTime<double>(10.0 * si) });
    }
    {
        // The 0.00001 added to the logarithm lifts values that fall just short of a whole number.
        // In double, 100000 / f is about 999999.985 because the float 0.1 is slightly too large;
        // its logarithm lies a little below 6 and is still cut to 6. The result is capped at 8.
        const float f = 0.1f;
        rows.push_back({ "potential filter of A.C. voltammetry: 100000 / f rounded to a float, the logarithm in "
                         "double (f = 0.1 Hz)",
                         [f](plat::ScriptedUi&) {
                             CGainFilter g = Settings(9);
                             g.m_fFrequency = f;
                             return static_cast<double>(g.GetAutoPotentialFilter());
                         },
                         std::min(8.0, std::trunc(std::log10(static_cast<double>(100000.0f / f) + 0.00001))),
                         std::min(8.0, std::trunc(std::log10(100000.0 / static_cast<double>(f) + 0.00001))) });
    }
    {
        // The float 1e-5 is slightly below its decimal value, so the double product is 999.99997
        // and is cut to 999, while the float product rounds to 1000. The counter holds 65536 minus
        // the ticks, giving 64536 for the float product.
        const float t = 1e-5f;
        rows.push_back({ "hardware test's sampling timer: ticks = t x 1e8 as a float (t = 1e-5 s)",
                         [t](plat::ScriptedUi&) {
                             CTest19F test;
                             test.SetSamplingTimer(t);
                             return static_cast<double>(test.m_iTimerCounter);
                         },
                         65536.0 - static_cast<int>(t * 1e8f),
                         65536.0 - static_cast<int>(static_cast<double>(t) * 1e8) });
    }

    // ---- The macro checker.
    rows.push_back({ "macro checker: the value and its bounds compared as 32-bit floats (sens:0.100000001 "
                     "against 0.1)",
                     [](plat::ScriptedUi&) {
                         // The text 0.100000001 and the limit 0.1 round to the same float, so as
                         // floats the value is within bounds and the line is accepted (1). As
                         // doubles it is above the limit and the result would be 0.
                         CMacro macro;
                         macro.m_strLine = "sens:0.100000001";
                         return static_cast<double>(macro.CheckLine());
                     },
                     static_cast<float>(0.100000001) <= 0.1f ? 1.0 : 0.0,
                     0.100000001 <= 0.1 ? 1.0 : 0.0 });

    // ---- The circuit editor.
    {
        // The reactance is about -128700 ohm. In the single-precision alternative the product
        // omega C is rounded before the division, which can move the last digit of the stored
        // float.
        const float omega = 1.11f;
        const float c = 7e-6f;
        rows.push_back({ "capacitor impedance: -1 / (omega C) in double precision, stored as a float (omega 1.11, "
                         "C 7e-6)",
                         [omega, c](plat::ScriptedUi&) {
                             return ElementPart(CCircuitElement::kCapacitor, { c, 0.0f, 0.0f }, omega, 1);
                         },
                         static_cast<float>(-1.0 / (static_cast<double>(omega) * c)),
                         -1.0f / (omega * c) });
    }
    {
        const float omega = 3.65f;
        const float y0 = 1e-5f;
        const float n = 0.83f;
        // The function takes omega^n already computed, so the two expected values differ in
        // nothing but the precision of that power. The real part is cos(n pi / 2) / (Y0 omega^n),
        // about 9000 ohm here. Passing two floats to std::pow selects its single-precision
        // version.
        const auto re = [=](double power) {
            return static_cast<double>(static_cast<float>(std::cos(-n * 1.5707963268) / (static_cast<double>(y0) * power)));
        };
        rows.push_back({ "constant phase element: omega^n in single precision (omega 3.65, n 0.83)",
                         [=](plat::ScriptedUi&) {
                             return ElementPart(CCircuitElement::kConstantPhase, { y0, n, 0.0f }, omega, 0);
                         },
                         re(std::pow(omega, n)),
                         re(std::pow(static_cast<double>(omega), static_cast<double>(n))) });
    }
    {
        const float omega = 1.32f;
        const float r = 100.0f;
        const float beta = 0.7f;
        const float tau = 0.37f;
        // The element's real part is R cos(beta atan(omega tau)) / s^beta, with the power formed
        // through exp and log. For omega tau = 0.4884, s is 1.1129 and the result about 88 ohm.
        // Only s changes between the two expected values.
        const auto re = [=](double s) {
            const double wt = static_cast<double>(omega) * tau;
            return static_cast<double>(static_cast<float>(r * std::cos(beta * std::atan(wt)) / std::exp(beta * std::log(s))));
        };
        const double wt = static_cast<double>(omega) * tau;
        rows.push_back({ "Cole-Davidson element: s = sqrt(1 + (omega tau)^2) in single precision (omega 1.32, tau "
                         "0.37)",
                         [=](plat::ScriptedUi&) {
                             return ElementPart(CCircuitElement::kColeDavidson, { r, beta, tau }, omega, 0);
                         },
                         re(std::sqrt(static_cast<float>(1.0 + wt * wt))),
                         re(std::sqrt(1.0 + wt * wt)) });
    }
    // Entry 0 is read because it is reached after all 59 products and so carries the largest
    // accumulated rounding. An early entry of the recurrence would show far less of it.
    rows.push_back({ "circuit simulation's frequency list: ratio, 2 pi and every product in single precision "
                     "(0.01 Hz, 12 per decade, 60 points)",
                     [](plat::ScriptedUi&) {
                         CCircuitEditor editor;
                         editor.m_freqLow = 0.01f;
                         editor.m_pointsPerDecade = 12;
                         editor.m_pointCount = 60;
                         editor.BuildFrequencyList();
                         return static_cast<double>(editor.m_omega[0]);
                     },
                     LowestOmega<float>(0.01f, 12, 60),
                     LowestOmega<double>(0.01f, 12, 60) });
    rows.push_back({ "circuit simulation's point count: each product rounded to single precision (0.01 to "
                     "1000 Hz at 12 per decade)",
                     [](plat::ScriptedUi&) {
                         CCircuitEditor editor;
                         // A model circuit is placed first so that Simulate has something to
                         // compute. Its drawing goes to the discarding context and its return
                         // value is dropped; the row needs just the point count it leaves in the
                         // editor.
                         editor.BuildModel2();
                         editor.m_freqLow = 0.01f;
                         editor.m_freqHigh = 1000.0f;
                         editor.m_pointsPerDecade = 12;
                         plat::DiscardingDC dc;
                         (void)editor.Simulate(dc);
                         return static_cast<double>(editor.m_pointCount);
                     },
                     PointCount<float>(0.01f, 1000.0f, 12),
                     PointCount<double>(0.01f, 1000.0f, 12) });

    // ---- Positioners and the stepper panel.
    {
        // The scaled value comes to about 2302.9999, within 0.0002 of 2303. Cutting to an integer
        // then turns the last rounding into a word of either 2302 or 2303.
        const float volts = 0.1757f;
        rows.push_back({ "stepper panel's DAC word: truncate(V / 5 x 65535 + 0.1) as written, in double "
                         "precision (0.1757 V)",
                         [volts](plat::ScriptedUi&) { return static_cast<double>(CStepper2::DacWord(volts)); },
                         static_cast<double>(static_cast<int>(static_cast<double>(volts) / 5.0 * 65535.0 + 0.1)),
                         static_cast<double>(static_cast<int>(volts / 5.0f * 65535.0f + 0.1f)) });
    }
    {
        const float volts = 0.1757f;
        rows.push_back({ "8.5 V stepper test panel's DAC word on Set: truncate(V / 5 x 65535 + 0.1) as written, in "
                         "double precision (DAC1 0.1757 V)",
                         [](plat::ScriptedUi& ui) {
                             CStepper dialog;
                             // If the dialog never opened, the word would stay -1, which matches
                             // neither expected value, as both are close to 2303.
                             int word = -1;
                             // The handler must be registered before DoModal, which is what opens
                             // the dialog and runs it. Inside, the text is entered before the
                             // click on Set, and the word is read before Cancel, while the dialog
                             // is still open.
                             ui.OnDialog([&](plat::Dialog& d) {
                                 plat::DialogDriver driver(d);
                                 driver.Open();
                                 (void)driver.Set(CStepper::kIdDac1, "0.1757");
                                 (void)driver.Click(CStepper::kIdSetDacs);
                                 word = dialog.m_cmd.m_wDac[0];
                                 driver.Cancel();
                                 return plat::kIdCancel;
                             });
                             (void)dialog.DoModal();
                             return static_cast<double>(word);
                         },
                         static_cast<double>(static_cast<int>(static_cast<double>(volts) / 5.0 * 65535.0 + 0.1)),
                         static_cast<double>(static_cast<int>(volts / 5.0f * 65535.0f + 0.1f)) });
    }
    {
        // Entry 58 of the sine around 2.25 V is about 2.29897 V, which scales to just under 30133.
        // Rounding the level to a float shifts the scaled value by up to 0.0016, enough to decide
        // between 30132 and 30133 when it is cut.
        const double v = 4.3f / 2.0 * std::sin(2.0 * std::numbers::pi * 58 / 16000) + 4.5 / 2.0;
        rows.push_back({ "stepper panel's waveform table: the level rounded to a float before the scale "
                         "(entry 58 of 16000 at 4.3 V)",
                         [](plat::ScriptedUi&) {
                             return static_cast<double>(CStepper2::WaveformTable(16000, 4.3f, 0, 0.02f)[58]);
                         },
                         static_cast<double>(static_cast<int>(static_cast<double>(static_cast<float>(v)) * 65536.0 / 5.0 + 0.001)),
                         static_cast<double>(static_cast<int>(v * 65536.0 / 5.0 + 0.001)) });
    }
    {
        const float incr = 0.17f;
        rows.push_back({ "imaging's piezo step: increment / R x 0.9 x 65535 x 65536 with the 0.9 of single "
                         "precision (0.17 um on 10000 um)",
                         [incr](plat::ScriptedUi&) {
                             CRunEngine engine;
                             // The model is chosen before the call because it belongs to the
                             // settings from which the words are computed.
                             engine.m_iModel = 2220;
                             engine.m_fIncrDist = incr;
                             engine.SetPiezoLineWords(0, 100.0f);
                             // The 32-bit step is spread over two parameters, low word first, and
                             // put together again here. It is close to 65712, that is, 1 in the
                             // high word and about 176 in the low word, so both halves take part
                             // in the check.
                             return static_cast<double>(engine.m_params[181] + 65536 * engine.m_params[182]);
                         },
                         static_cast<double>(static_cast<std::uint32_t>(static_cast<double>(incr) / 10000.0f * static_cast<double>(0.9f) * 65535.0 * 65536.0)),
                         static_cast<double>(static_cast<std::uint32_t>(incr / 10000.0f * 0.9f * 65535.0f * 65536.0f)) });
    }

    // ---- The macro language.
    rows.push_back({ "macro runner: the parameter's decimal converted to a 32-bit float in one rounding "
                     "(ei:1.0000000596046448, just above the midpoint of 1 and its next float)",
                     [](plat::ScriptedUi&) {
                         CEcDoc doc;
                         doc.m_setup.m_iTechnique = 0;
                         // Read as a double, this decimal becomes exactly 1 + 2^-24, halfway
                         // between two floats, and a second rounding to float goes down to 1.
                         // Rounded once from the text, it lies just above the midpoint and goes up
                         // to 1 + 2^-23. The text travels through a global, which keeps it after
                         // the row has run.
                         g_strMacroText = "ei:1.0000000596046448";
                         doc.RunMacro();
                         return static_cast<double>(doc.m_setup.m_fInitE);
                     },
                     static_cast<double>(std::nextafter(1.0f, 2.0f)),
                     static_cast<double>(static_cast<float>(1.0000000596046448)) });

    // ---- The CV simulation's dependent constants.
    {
        // B = A with kf 1 and kb 0.02, then A + e = B: the cycle fixes K2 = 1 / K1 and Eo2.
        const float einit = 0.1f;
        // K1 is 1 / 0.02 = 50, so K2 is 0.02 and its logarithm -3.912. Writing the two divisions
        // out keeps the roundings that the cycle goes through.
        const double k2 = 1.0 / (1.0 / static_cast<double>(0.02f));
        const double rtf = 8.31451 * (25.0 + 273.15) / 96485.3;
        // With R T / F at about 0.02569 V, the second term is -0.1005 V and nearly cancels the 0.1
        // V of Init E. What remains is about -0.0005 V, so rounding in the last digits of either
        // term shows clearly in the result.
        const float rtfSingle = 8.31451f * static_cast<float>(25.0 + 273.15) / 96485.3f;
        rows.push_back({ "CV simulation's Determined Eo: Einit + (R T / F) ln K computed in single precision "
                         "(B = A with kf 1, kb 0.02, then A + e = B at Init E 0.1 V)",
                         [](plat::ScriptedUi&) {
                             CSimDlg dlg;
                             dlg.m_initE = 0.1f;
                             dlg.m_temperature = 25.0f;
                             dlg.m_conc[1] = 0.001f;
                             dlg.m_workingMechanism = "B = A\r\nA + e = B\r\n";
                             // A mechanism that cannot be parsed ends the row with -1, which is
                             // not an expected value. The constants are entered after parsing, and
                             // CheckKinetics then fills in the one that depends on them, with
                             // reactions counted from 1.
                             if (!dlg.ParseMechanism())
                                 return -1.0;
                             dlg.m_k[1] = 1.0f;
                             dlg.m_e0OrKb[1] = 0.02f;
                             (void)dlg.CheckKinetics();
                             return static_cast<double>(dlg.m_e0OrKb[2]);
                         },
                         static_cast<double>(einit + rtfSingle * static_cast<float>(std::log(k2))),
                         static_cast<double>(static_cast<float>(einit + rtf * std::log(k2))) });
    }
    {
        // EC' at Init E 0.001 V: kb2 = kf2 / K2 with K2 = 1 / K1.
        const double d = 96485.3 * static_cast<double>(0.001f) / (8.31451 * (25.0 + 273.15));
        // The two exponentials are the forward and backward rates at Init E with a transfer
        // coefficient of 0.5. With d about 0.0389, K1 is 0.962 and K2 about 1.040, so the backward
        // constant comes to about 0.962.
        const double k2 = 1.0 / (std::exp(-0.5 * d) / std::exp(0.5 * d));
        rows.push_back({ "CV simulation's Determined kb: kf / K with K taken in single precision (EC', Init E "
                         "0.001 V, kf2 1)",
                         [](plat::ScriptedUi&) {
                             CSimDlg dlg;
                             dlg.m_initE = 0.001f;
                             dlg.m_temperature = 25.0f;
                             dlg.m_conc[1] = 0.001f;
                             dlg.m_workingMechanism = CSimDlg::PresetText(7);
                             if (!dlg.ParseMechanism())
                                 return -1.0;
                             dlg.m_k[2] = 1.0f;
                             (void)dlg.CheckKinetics();
                             return static_cast<double>(dlg.m_e0OrKb[2]);
                         },
                         static_cast<double>(1.0f / static_cast<float>(k2)),
                         static_cast<double>(static_cast<float>(1.0 / k2)) });
    }

    // ---- The CV fit's search and objective.
    rows.push_back({ "CV fit's simplex step table in single precision (restart 3: Eo's edge 2^2 x 0.000618)",
                     [](plat::ScriptedUi&) {
                         auto f = SearchFitter(1);
                         // The restart count has to be set before PrepareSearch, which builds the
                         // simplex from it. Vertex 1, coordinate 1 is then the moved corner for
                         // the single free parameter.
                         f->m_restartCount = 2;
                         f->PrepareSearch(2);
                         return f->m_simplex[1][1];
                     },
                     SimplexEdge(static_cast<double>(0.000618f), std::sqrt(2.0f), 1),
                     SimplexEdge(0.000618, std::sqrt(2.0f), 1) });
    // Step and root are tested apart: in the row above, the root is a float in both expected
    // values and just the step differs, while here the step is the same float and just the root
    // differs.
    rows.push_back({ "CV fit's simplex: the square root of N + 1 in single precision (N = 2, restart 3)",
                     [](plat::ScriptedUi&) {
                         auto f = SearchFitter(2);
                         f->m_restartCount = 2;
                         f->PrepareSearch(2);
                         return f->m_simplex[1][1];
                     },
                     SimplexEdge(static_cast<double>(0.000618f), std::sqrt(3.0f), 2),
                     SimplexEdge(static_cast<double>(0.000618f), std::sqrt(3.0), 2) });
    {
        // 0.1 V/s x 0.5960464448 uF x 1e-6: just above 2^-24 A, whose float is 2^-24.
        const float v = 0.1f;
        const double capacitance = 0.5960464448;
        // As a double, 1 + c lies just above the midpoint between 1 and the next float and rounds
        // up to 1 + 2^-23. Once c is a float it is exactly 2^-24, the sum is a tie and it goes to
        // the even neighbour, which is 1.
        const double c = static_cast<double>(v) * capacitance * 1e-6;
        rows.push_back({ "CV fit's capacitive current v x Cdl x 1e-6 kept in single precision, added back to "
                         "the fitted curve (a current of 1 A plus c just above 2^-24)",
                         [v, capacitance](plat::ScriptedUi&) {
                             auto f = std::make_unique<CCvFitter>();
                             f->m_pointCount = 3;
                             f->m_dimensionless = 0;
                             f->m_scanRate = v;
                             f->m_fitCapacitance = capacitance;
                             const float simulated[3] = { 1.0f, 1.0f, 0.5f };
                             const float measured[3] = { 1.0f, 0.0f, 0.5f };
                             // Only the middle point has a sweep sign other than zero, so the
                             // capacitive current is tested there alone and the outer points serve
                             // as surroundings.
                             const float sign[3] = { 0.0f, 1.0f, 0.0f };
                             for (int i = 0; i < 3; ++i) {
                                 f->m_simulated[i] = simulated[i];
                                 f->m_measured[i] = measured[i];
                                 f->m_sweepSign[i] = sign[i];
                             }
                             (void)f->ComputeError();
                             // The error itself is dropped. What counts is the side effect of
                             // ComputeError, which writes the curve with the capacitive current
                             // added back into m_simulated.
                             return static_cast<double>(f->m_simulated[1]);
                         },
                         static_cast<double>(1.0f + static_cast<float>(c)),
                         static_cast<double>(static_cast<float>(1.0 + c)) });
    }

    // ---- The circuit editor's reduction.
    rows.push_back({ "circuit reduction's parallel step: |Z1 + Z2|^2 and the numerator rounded to single "
                     "precision (R 1.1 parallel to R 1.3)",
                     [](plat::ScriptedUi&) {
                         // The two resistors become elements 3 and 4, with one end of each wired
                         // to terminal 1 and the other to terminal 2. No further step is needed,
                         // so the result of about 0.5958 ohm shows the parallel rule alone.
                         return ReducedResistance("R 1.1\nR 1.3\nwire 1 -3\nwire 1 -4\nwire +3 -2\nwire +4 -2");
                     },
                     static_cast<double>(ParallelOfResistances(1.1f, 1.3f, true)),
                     static_cast<double>(ParallelOfResistances(1.1f, 1.3f, false)) });
    {
        // The values stand in the order of elements 3 to 7, as in the text of the circuit below; a
        // change here needs the same change there. In this bridge no two resistors are plainly in
        // series or in parallel, so the reduction has to turn a triangle into a star first.
        const std::array<float, 5> r = { 1.1f, 1.1f, 3.0f, 4.0f, 3.7f };
        rows.push_back({ "circuit reduction's delta-to-wye step: products and |S|^2 rounded to single precision "
                         "(a bridge of 1.1, 1.1, 3, 4 and 3.7 ohm)",
                         [](plat::ScriptedUi&) {
                             return ReducedResistance("R 1.1\nR 1.1\nR 3\nR 4\nR 3.7\n"
                                                      "wire 1 -3\nwire 1 -4\nwire +3 -5\nwire +4 -6\nwire +5 -2\n"
                                                      "wire +6 -2\nwire +3 -7\nwire +7 +4");
                         },
                         static_cast<double>(BridgeResistance(r, true)),
                         static_cast<double>(BridgeResistance(r, false)) });
    }

    // ---- The circuit editor's fit.
    {
        const float cr = 1.026f;
        const float mr = 1.0f;
        const float ci = 0.7f;
        const float mi = 0.1062f;
        // The weight is the squared magnitude of the measured point, 1.0113 here, and is the same
        // float in both expected values. The differences 0.026 and 0.5938 then give an error of
        // about 0.3493.
        const float w = mr * mr + mi * mi;
        const double dr = static_cast<double>(cr) - mr;
        const double di = static_cast<double>(ci) - mi;
        rows.push_back({ "circuit fit's error term ((dZ')^2 + (dZ'')^2) / weight, each step rounded to single "
                         "precision (one point)",
                         [=](plat::ScriptedUi&) {
                             CCircuitEditor editor;
                             editor.m_calcZre[0] = cr;
                             editor.m_calcZim[0] = ci;
                             editor.m_measZre[0] = mr;
                             editor.m_measZim[0] = mi;
                             editor.m_weight[0] = w;
                             // The window is half open, so 0 to 1 selects the single point, and
                             // the count has to agree with it.
                             editor.m_windowStart = 0;
                             editor.m_windowEnd = 1;
                             editor.m_windowCount = 1;
                             return static_cast<double>(editor.FitError());
                         },
                         static_cast<double>(((cr - mr) * (cr - mr) + (ci - mi) * (ci - mi)) / w),
                         static_cast<double>(static_cast<float>((dr * dr + di * di) / w)) });
    }
    {
        // The expected coordinate is (root + n - 1) p / (1.414 n), about 0.597 for n = 2. The step
        // p is the same float in both versions, so the root and the arithmetic after it make the
        // difference.
        const float p = 0.618f;
        const float rootSingle = std::sqrt(3.0f);
        rows.push_back({ "circuit fit's simplex: the square root of n + 1 in single precision (two free values, "
                         "stage 1, vertex 1)",
                         [](plat::ScriptedUi&) {
                             CCircuitEditor editor;
                             editor.m_fitParamCount = 2;
                             editor.m_fitMatrix[0] = editor.m_fitMatrix[1] = 0.0f;
                             editor.BuildSimplex(1);
                             // The matrix is stored flat, one vertex after another with room for
                             // kMaxFitParams values each. Index kMaxFitParams is therefore the
                             // first value of vertex 1; both values of vertex 0 were set to zero,
                             // so the coordinate is the bare offset.
                             return static_cast<double>(editor.m_fitMatrix[CCircuitEditor::kMaxFitParams]);
                         },
                         static_cast<double>((rootSingle + 2.0f - 1.0f) * p / (1.414f * 2.0f)),
                         static_cast<double>(static_cast<float>((std::sqrt(3.0) + 2.0 - 1.0) * p / (1.414f * 2.0))) });
    }
    {
        // A series capacitor read from four points of equal Z' at rising frequency.
        const float w0 = 0.0666017011f;
        // The product omega Z'' is about -69.52, so the capacitance is about 0.01438. The inputs
        // place the quotient where rounding the product to float first gives a different stored
        // value.
        const float im0 = -1043.80005f;
        rows.push_back({ "circuit fit's start values: the series capacitance -1 / (omega Z'') from the double "
                         "copy of Z''",
                         [=](plat::ScriptedUi&) {
                             auto editor = CircuitOf("C 1\nR 1\nwire 1 -3\nwire +3 -4\nwire +4 -2");
                             if (!editor)
                                 return -1.0;
                             editor->m_pointCount = 4;
                             for (int i = 0; i < 4; ++i) {
                                 const auto k = static_cast<std::size_t>(i);
                                 // The frequency doubles from point to point while Z'' is halved.
                                 // Powers of two scale a float without rounding, so omega Z'' is
                                 // the same at all four points and any of them leads to the same
                                 // capacitance.
                                 editor->m_omega[k] = w0 * static_cast<float>(1 << i);
                                 editor->m_sqrtOmega[k] = std::sqrt(editor->m_omega[k]);
                                 editor->m_measZre[k] = 5.0f;
                                 editor->m_measZim[k] = im0 / static_cast<float>(1 << i);
                             }
                             editor->EstimateStartValues();
                             return static_cast<double>(editor->m_elements[3].value[0]);
                         },
                         static_cast<double>(static_cast<float>(-1.0 / (static_cast<double>(w0) * im0))),
                         static_cast<double>(-1.0f / (w0 * im0)) });
    }

    // ---- The model circuits.
    {
        // Model 2's points: Rs 10, R 100, C 1e-4 at omega 1 and 3.7.
        const std::array<float, 2> w = { 1.0f, 3.7f };
        // The second real part is zero because the pair formula reads only the first one; the
        // weight of that point then comes from its imaginary part alone.
        const std::array<float, 2> re = { 109.989998f, 0.0f };
        const std::array<float, 2> im = { -0.999899983f, -3.69494152f };
        rows.push_back({ "model 2's fit through a pair of points in single precision (C of omega 1 and 3.7)",
                         [=](plat::ScriptedUi&) {
                             auto editor = ModelCircuit(2, {});
                             editor->m_dataCount = 2;
                             for (std::size_t k = 0; k < 2; ++k) {
                                 editor->m_omega[k] = w[k];
                                 editor->m_sqrtOmega[k] = std::sqrt(w[k]);
                                 editor->m_measZre[k] = re[k];
                                 editor->m_measZim[k] = im[k];
                                 // The weight is the squared magnitude of the measured point and
                                 // must be set together with the data, before the fit runs. The
                                 // fitted C is read from element 5, after Rs in element 3 and R in
                                 // element 4.
                                 editor->m_weight[k] = re[k] * re[k] + im[k] * im[k];
                             }
                             editor->m_windowStart = 0;
                             editor->m_windowEnd = 2;
                             editor->m_windowCount = 2;
                             (void)editor->FitModel2();
                             return static_cast<double>(editor->m_elements[5].value[0]);
                         },
                         static_cast<double>(PairFit<float>(w, re, im)[2]),
                         static_cast<double>(PairFit<double>(w, re, im)[2]) });
    }
    {
        // Model 4 with R3 = R4 = 0 is its Warburg element alone: 1 / (Y0 x 1.41421356 x root).
        const float omega = 0.02f * 6.2831855f;
        // The real part is 1 / (Y0 sqrt(2) sqrt(omega)). For omega = 0.1257 the root is 0.3545 and
        // the result about 1995 ohm. Only the root changes between the two expected values.
        const auto warburg = [](double root) { return static_cast<double>(static_cast<float>(1.0 / (1e-3f * 1.41421356 * root))); };
        rows.push_back({ "model circuits' Warburg element: the root of omega in single precision (model 4 at "
                         "0.02 Hz)",
                         [](plat::ScriptedUi&) {
                             auto editor = ModelCircuit(4, { { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 1e-3f, 0.0f }, { 1e-3f, 0.0f } });
                             return ModelAtLowest(*editor, 0.02f, 0);
                         },
                         warburg(std::sqrt(omega)),
                         warburg(std::sqrt(static_cast<double>(omega))) });
        // R3 = 1 and a Warburg Z' just above 2^-24 whose float is 2^-24.
        const float low = 0.1f;
        // The large Y0 puts the Warburg part just above half the spacing of floats at 1. Summed in
        // double, the total rounds up to 1 + 2^-23; if the part were rounded to float first, the
        // sum would be a tie and stay at 1.
        const double w = 1.0 / (14966317.0f * 1.41421356 * std::sqrt(low * 6.2831855f));
        rows.push_back({ "model circuits' sums in double precision, rounded on storing (model 4: 1 ohm plus a "
                         "Warburg part just above 2^-24)",
                         [low](plat::ScriptedUi&) {
                             auto editor = ModelCircuit(4, { { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 1e-3f, 0.0f }, { 14966317.0f, 0.0f } });
                             return ModelAtLowest(*editor, low, 0);
                         },
                         static_cast<double>(static_cast<float>(1.0 + w)),
                         static_cast<double>(1.0f + static_cast<float>(w)) });
    }
    {
        // Model 9 with R3 = R6 = 0 is R4 parallel to C5.
        const float omega = 0.1f * 6.2831855f;
        const float r = 11.3f;
        // The capacitor's reactance is about -159.15 ohm, and the parallel combination with 11.3
        // ohm has a real part of about 11.24 ohm.
        const double zc = -1.0 / (static_cast<double>(omega) * 0.01f);
        const float zcSingle = static_cast<float>(zc);
        // This is the single-precision counterpart of the squared magnitude of the sum: with a
        // pure resistance and a pure reactance it is just R^2 + X^2, and the real part becomes R
        // X^2 divided by it.
        const float sumSquared = r * r + zcSingle * zcSingle;
        rows.push_back({ "model circuits' parallel combination in double precision (model 9: R 11.3 parallel to "
                         "C 0.01 at 0.1 Hz)",
                         [r](plat::ScriptedUi&) {
                             auto editor = ModelCircuit(9, { { 0.0f, 0.0f }, { r, 0.0f }, { 0.01f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } });
                             return ModelAtLowest(*editor, 0.1f, 0);
                         },
                         static_cast<double>(static_cast<float>(ClosedFormParallel({ r, 0.0 }, { 0.0, zc }).real())),
                         static_cast<double>(zcSingle * (r * zcSingle) / sumSquared) });
    }
    {
        // Model 7 with R3 = R6 = 0 is Q5 parallel to R4.
        const float omega = 6.1f * 6.2831855f;
        const float y0 = 1e-4f;
        const float n = 0.83f;
        // The power comes in ready made, so its precision is the one thing that differs. At 6.1 Hz
        // it is about 20.6, the element about 128 - 468j ohm, and the real part with 100 ohm in
        // parallel about 91.6 ohm.
        const auto z = [=](double power) {
            const double y = static_cast<double>(y0) * power;
            const std::complex<double> q(std::cos(-n * 3.1415926536 / 2.0) / y, std::sin(-n * 3.1415926536 / 2.0) / y);
            return static_cast<double>(static_cast<float>(ClosedFormParallel(q, { 100.0, 0.0 }).real()));
        };
        rows.push_back({ "model circuits' constant phase element: omega^n in single precision (model 7 at 6.1 Hz, "
                         "n 0.83)",
                         [=](plat::ScriptedUi&) {
                             auto editor = ModelCircuit(7, { { 0.0f, 0.0f }, { 100.0f, 0.0f }, { y0, n }, { 0.0f, 0.0f }, { 1.0f, 0.0f } });
                             return ModelAtLowest(*editor, 6.1f, 0);
                         },
                         z(std::pow(omega, n)),
                         z(std::pow(static_cast<double>(omega), static_cast<double>(n))) });
    }

    return rows;
}

} // namespace ectest
