// Rows of the precision table (PrecisionTest.cpp): the document and its presentation of data, the
// data files, the graph engine and the data view.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/fullscale.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/headlessrun.h"
#include "engine/amperometry/timebase.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/multisine.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/sinegenerator.h"
#include "engine/runglobals.h"
#include "graph/CGraphDraw.h"
#include "link/CComLink.h"
#include "link/CInstCmd.h"
#include "link/comport.h"
#include "link/instrumentcalibration.h"
#include "platform/ChildFrame.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "support/DataFiles.h"
#include "support/KeepValues.h"
#include "support/PtyPair.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "technique/CCv2200d.h"
#include "technique/CParam19F.h"
#include "technique/PrecisionCases.h"
#include "view/CEcView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>
#include <string>

namespace {
namespace shellrows {

using ectest::ReadFromPeer;

/// The canvas x at which the graph engine draws a point of data x on the range lo .. hi of the
/// default plot box (2000 .. 9500).
double CanvasXOf(float x, float lo, float hi)
{
    // The method moves the pen and reads back where it stopped, so no line has to be found among
    // recorded drawing calls. The y range 0 .. 1 with y at 0.5 keeps the point inside the box. For
    // x 0.2252 on 0.1 .. 1.1 the double offset times 7500 ends just below 939 and truncates to
    // canvas x 2938, while an offset rounded to single precision reaches 939 and gives 2939.
    CGraphDraw graph;
    plat::RecordingDC dc(1000, 1000);
    graph.m_fXMin = lo;
    graph.m_fXMax = hi;
    graph.m_fYMin = 0.0f;
    graph.m_fYMax = 1.0f;
    graph.m_iMarker = 0;
    graph.m_bPenUp = 1; // the first point of a line only moves the pen there
    graph.PlotPoint(dc, x, 0.5f);
    return dc.GetCurrentPosition().x;
}

/// Display value `index` (of y, or of x with `ofX`) after the presentation step shows a record of
/// n points of technique t in plot type `plot`: raw x and the raw y columns as given, then what
/// `more` sets in the document.
double Presented(int t,
                 int plot,
                 int n,
                 const std::vector<float>& x,
                 const std::vector<float>& y,
                 const std::function<void(CEcDoc&)>& more,
                 int index,
                 bool ofX = false)
{
    // PrepareDisplayData takes its input from the setup block and the raw arrays and writes the
    // display arrays, so both are filled here and the result is read from the display side. With
    // several y columns the raw y array holds them one after another, n values each: for n = 1 the
    // values { a, b, c } are the single point's first, second and third column.
    CEcDoc doc;
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = t;
    s.m_iPlotData = plot;
    s.m_iPointCount = n;
    std::copy(x.begin(), x.end(), doc.m_pRawX);
    std::copy(y.begin(), y.end(), doc.m_pRawY);
    // The callback runs after the technique, plot type, count and arrays are set and before the
    // presentation step, so a row can override any of them and its settings still reach the
    // calculation.
    more(doc);
    doc.PrepareDisplayData();
    // The index counts through the whole array, not through one column. With n = 1, index 1 is the
    // second column of the only point, which is how the microbalance row reads its result.
    return ofX ? doc.m_pDispX[index] : doc.m_pDispY[index];
}

/// The same for a second data file, presented in place in the data block and the display arrays.
double Overlaid(int t,
                int plot,
                int n,
                const std::vector<float>& x,
                const std::vector<float>& y,
                const std::function<void(CEcDoc&)>& more,
                int index)
{
    // Unlike Presented, the settings go into m_data and the values into the display arrays,
    // because PrepareOverlayData replaces the values where they stand. A row for this method must
    // therefore set its parameters in doc.m_data; a phase written to doc.m_setup would belong to
    // the other path.
    CEcDoc doc;
    CParamBlock& d = doc.m_data;
    d.m_iTechnique = t;
    d.m_iPlotData = plot;
    d.m_iPointCount = n;
    std::copy(x.begin(), x.end(), doc.m_pDispX);
    std::copy(y.begin(), y.end(), doc.m_pDispY);
    more(doc);
    doc.PrepareOverlayData();
    return doc.m_pDispY[index];
}

/// Point i of a Fourier-transform A.C. record of n points (np per period) less its straight
/// baseline through the means of the first and the last period, computed in T.
template <class T>
double Detrended(const std::vector<float>& y, int np, int i)
{
    // The record must hold at least np points, or the index n - np + q would run below zero.
    const int n = static_cast<int>(y.size());
    T k = 0;
    T j = 0;
    for (int q = 0; q < np; ++q) {
        // Each sample is divided by np before it is added, not the finished sum. In single
        // precision that order decides the last bits, and the expected value has to round at the
        // same places as the calculation it stands for.
        k += static_cast<T>(y[static_cast<std::size_t>(q)]) / static_cast<T>(np);
        j += static_cast<T>(y[static_cast<std::size_t>(n - np + q)]) / static_cast<T>(np);
    }
    // For the record 0.1 .. 0.8 with 4 points per period, k is 0.25 and j is 0.65, so the slope is
    // 0.4 / 8 = 0.05 per point. Point 7 becomes 0.8 - 0.25 - 7 x 0.05 = 0.2, and the two
    // precisions differ in the last digits of that value.
    const T s = (j - k) / static_cast<T>(n);
    return static_cast<float>(static_cast<T>(y[static_cast<std::size_t>(i)]) - k - static_cast<T>(i) * s);
}

/// The x value at `index` that reading regenerates for a data file of n points without stored x,
/// whose header `fill` sets.
double RegeneratedX(int technique, int n, const std::function<void(CExpData&)>& fill, int index)
{
    // The same length goes to the object that writes the file and to the one that reads it. A
    // row's point count must stay within it; the largest here is 1001.
    constexpr int kLength = 4096;
    const std::string path = ectest::WriteDataFile(
        ectest::MakeTempDir("precision"),
        "x.bin",
        [&](CExpData& d) {
            // Technique and count are set before fill, so a row adds just the potentials,
            // increments and directions from which its technique rebuilds x.
            d.m_iTechnique = technique;
            d.m_iPointCount = n;
            fill(d);
        },
        kLength);
    // A second object does the reading, so its x values come from ReadFile and cannot be left over
    // from the object that wrote the file.
    auto read = std::make_unique<CExpData>(kLength);
    read->m_strPathName = path;
    // An empty path stops the test before ReadFile is tried. NaN compares unequal to every number,
    // so a file that was not written or read cannot pass for either of a row's two values.
    if (path.empty() || read->ReadFile() != 1)
        return std::numeric_limits<double>::quiet_NaN();
    return read->m_pX[index];
}

/// start + step + step ... (count steps) summed in T and rounded to a float.
template <class T>
double Accumulated(float start, T step, int count)
{
    // Only the final value is rounded to a float; the running sum stays in T. The count is the
    // number of additions, which need not equal the point index: the differential pulse row asks
    // for point 999 and expects 1000 additions, since its first point already lies one step beyond
    // Init E.
    T x = start;
    for (int i = 0; i < count; ++i)
        x += step;
    return static_cast<float>(x);
}

/// A data view on a 600 x 400 recording context drawing the document's data, with the
/// process-wide view settings of a plain graph while it lives.
struct ViewRoad
{
    ViewRoad()
    {
        // Calling keep hands back the variable itself, so saving the old value and assigning the
        // new one happen in one statement. A setting that a row changes for its own purpose goes
        // through road.keep in the same way.
        keep(g_iClientWidth) = 600;
        keep(g_iClientHeight) = 400;
        keep(g_iPositiveLeft) = 0;
        keep(g_iPositiveUp) = 1;
        keep(g_iCvTimeDisplay) = 0;
        // This one is saved without a new value because Data assigns it later, once the technique
        // is known.
        keep(g_iLastPaintTechnique);
        keep(g_iLastPaintEditor) = 0;
        // All the display switches start at 1, so a row that needs a part of the graph left out
        // sets that one switch to 0 itself, as the Levich and CV-fit rows do with element 8.
        for (int& show : g_iGraphShow)
            keep(show) = 1;
        view.AttachDocument(&doc);
        view.SetClientSize(600, 400);
    }

    /// n points of technique t in both blocks and both array pairs, window [0, n).
    void Data(int t, int n, const std::function<float(int)>& x, const std::function<float(int)>& y)
    {
        // Setup block and data block, raw and display arrays all receive the same record, so a row
        // need not know which of them the view reads. Rows that depend on one particular block
        // change it after this call; a later call would overwrite technique, count and window
        // again.
        doc.m_setup.m_iTechnique = doc.m_data.m_iTechnique = t;
        doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = n;
        doc.m_data.m_iWindowFirst = 0;
        doc.m_data.m_iWindowLast = n;
        for (int i = 0; i < n; ++i) {
            doc.m_pDispX[i] = doc.m_pRawX[i] = x(i);
            doc.m_pDispY[i] = doc.m_pRawY[i] = y(i);
        }
        // The last painted technique is made equal to that of the new data, so the global agrees
        // with both parameter blocks when Paint runs.
        g_iLastPaintTechnique = t;
    }

    void Paint()
    {
        // Every paint gets a new recording context, so nothing recorded by an earlier paint
        // remains. The right-hand column texts that Column searches come from drawing, so Data and
        // the row's settings must come first, then Paint, then Column or ColumnNumber.
        dc = std::make_unique<plat::RecordingDC>(600, 400);
        view.Draw(*dc);
    }

    /// The first text of the right-hand column that starts with prefix, empty when none does.
    std::string Column(const std::string& prefix) const
    {
        // rfind with start position 0 can match only at the beginning of the text, which makes
        // this a test for a prefix and not for a substring.
        for (const auto& t : view.m_columnTexts)
            if (t.text.rfind(prefix, 0) == 0)
                return t.text;
        return {};
    }

    /// The number written after prefix in the right-hand column (NaN when the line is missing).
    double ColumnNumber(const std::string& prefix) const
    {
        const std::string line = Column(prefix);
        if (line.empty())
            return std::numeric_limits<double>::quiet_NaN();
        // strtod skips leading blanks and stops at the first character that is not part of the
        // number, so the prefix may end at the equals sign and a unit may follow the value. A line
        // that is present but has no number after the prefix gives 0, not NaN.
        return std::strtod(line.c_str() + prefix.size(), nullptr);
    }

    // Members are destroyed in reverse order: first the recording context, then the view, then the
    // document it is attached to, and last the saved values. The globals thus keep their test
    // settings until the view is gone. Moving keep below the others would change that.
    ectest::KeepValues keep;
    CEcDoc doc;
    CEcView view;
    std::unique_ptr<plat::RecordingDC> dc;
};

/// The number that "%.3e" writes of v, read back.
double FourDigits(double v)
{
    // The value under test is read from printed text and carries just four significant digits. The
    // expected value takes the same route through text, so both are rounded alike and can be
    // compared directly.
    return std::strtod(plat::Format("%.3e", v).c_str(), nullptr);
}

/// The number that "%.6f" writes of v, read back.
double SixDecimals(double v)
{
    // This is the same device for results printed with six decimals; LevichConcentration passes
    // its product through it before returning.
    return std::strtod(plat::Format("%.6f", v).c_str(), nullptr);
}

/// The Levich concentration from the slope s with the known values of the report (n 1, 3 mm,
/// viscosity 0.01, diffusion 1e-5), every constant and product in T.
template <class T>
double LevichConcentration(T s)
{
    // The diameter of 3 mm is halved to the radius and divided by 10 to give centimetres: 0.15 x
    // 0.15 x 3.1415925 is about 0.0707 square centimetres. Every literal is built in T, since a
    // stray double constant would lift the whole product to double and remove the difference the
    // row looks for.
    const T area = (T(3) / T(2) / T(10)) * (T(3) / T(2) / T(10)) * static_cast<T>(3.1415925);
    // The exponents are the shortened decimals -0.1666666 and 0.666666, not exact sixths and
    // thirds. Writing them as fractions would change the digits of the expected value.
    const T nuE = std::pow(static_cast<T>(0.01f), static_cast<T>(-0.1666666));
    const T dE = std::pow(static_cast<T>(1e-5f), static_cast<T>(0.666666));
    // For slope 2 the denominator is about 4.23 and the concentration about 473. At that size six
    // decimals show more digits than a float holds, so the printed text tells the two precisions
    // apart.
    return SixDecimals(static_cast<double>(T(1000) * (s / (nuE * dE * static_cast<T>(0.62) * T(1) * T(96485) * area))));
}

/// The circle through three points given in canvas units of the default plot box over the data
/// range 0.1 .. 1.1 (both axes), the data coordinates taken in single precision: its radius in T.
template <class T>
double CircleRadius(const int (&px)[3], const int (&py)[3])
{
    T x[3];
    T y[3];
    for (int k = 0; k < 3; ++k) {
        // The conversion from canvas to data is done in float whatever T is, so the double version
        // also starts from the rounded coordinates and the rows compare just the circle
        // arithmetic. Canvas x 3190 becomes 0.1 + 1190 / 7500, about 0.2587.
        x[k] = 0.1f + (1.1f - 0.1f) * (static_cast<float>(px[k] - 2000) / 7500.0f);
        y[k] = 0.1f + (1.1f - 0.1f) * (static_cast<float>(py[k] - 2000) / 7500.0f);
    }
    // Subtracting the circle equation of point 0 from those of points 1 and 2 removes the squares
    // of the unknown centre and leaves two linear equations. Here g, c and d belong to point 1,
    // and h is the x coefficient of point 2.
    const T g = x[1] * x[1] - x[0] * x[0] + y[1] * y[1] - y[0] * y[0];
    const T d = T(2) * y[1] - T(2) * y[0];
    const T h = T(2) * x[2] - T(2) * x[0];
    const T c = T(2) * x[1] - T(2) * x[0];
    // The x of the centre is eliminated with the factor h / c, which leaves yc alone; xc then
    // follows from the first equation. This needs c different from 0, so points 0 and 1 must not
    // share an x, and the three points must not lie on one line, or the second denominator becomes
    // 0.
    const T yc = ((x[2] * x[2] - x[0] * x[0] + y[2] * y[2] - y[0] * y[0]) - g * h / c) / ((T(2) * y[2] - T(2) * y[0]) - d * h / c);
    const T xc = (g - d * yc) / c;
    // The radius is the distance from the centre to point 0. The marked points give a centre near
    // (0.604, 0.612) and a radius of about 0.472.
    return static_cast<float>(std::sqrt((x[0] - xc) * (x[0] - xc) + (y[0] - yc) * (y[0] - yc)));
}

// The two arrays are read in pairs: element k of each is one marked point. The first two differ in
// x and the three are not in line, as CircleRadius requires; the view row passes the same pairs to
// FitSemicircle as its marks.
constexpr int kCircleX[3] = { 3190, 7059, 2263 };
constexpr int kCircleY[3] = { 3426, 2540, 5426 };

/// The upper end to which the graph engine rounds the X range 0 .. hi of cyclic voltammetry
/// (numbers in volts, no factor).
double RoundedXMax(float hi)
{
    CGraphDraw graph;
    plat::RecordingDC dc(1000, 1000);
    graph.m_iTechnique = 0;
    graph.m_iXEngUnits = 0;
    graph.m_fXMin = 0.0f;
    graph.m_fXMax = hi;
    graph.m_bDrawAxes = 0; // the scale only
    // The titles are set before the axis is drawn. DrawXAxis then writes the rounded end back into
    // m_fXMax, so the same field serves as input above and as the result below.
    graph.SetAxisTitles();
    graph.DrawXAxis(dc);
    return graph.m_fXMax;
}

/// A 40-bit value above 2^32 whose low 32 bits round up to a tie when rounded apart:
/// 2^32 + 2^31 + 641, least significant byte first.
const std::vector<std::uint8_t> kWord40 = { 0x81, 0x02, 0x00, 0x80, 0x01 };

/// The 40-bit value of kWord40 summed byte by byte in single precision.
float Word40ByBytes()
{
    float sum = 0.0f;
    float weight = 1.0f;
    for (const std::uint8_t b : kWord40) {
        // Here the rounding happens in steps. The low bytes give 129 + 512 = 641. Adding 2^31,
        // where floats are 256 apart, rounds this to 2^31 + 768. Adding 2^32, where they are 512
        // apart, then meets an exact tie between 512 and 1024 and goes to the even side: 2^32 +
        // 2^31 + 1024.
        sum += static_cast<float>(b) * weight;
        weight *= 256.0f;
    }
    return sum;
}

/// The same value formed exactly and rounded once.
float Word40Once()
{
    std::uint64_t v = 0;
    // Each byte is widened to 64 bits before the shift. Without that the shift by 32 for the fifth
    // byte would exceed the width of an int.
    for (std::size_t k = 0; k < kWord40.size(); ++k)
        v |= std::uint64_t(kWord40[k]) << (8 * k);
    // Rounded once, 641 lies nearer to 512 than to 1024, so the result is 2^32 + 2^31 + 512, one
    // float step below the sum by bytes.
    return static_cast<float>(v);
}

/// What fn returns with the system's port open on the virtual instrument (COM1), the settings a
/// run changes put back afterwards; NaN when the instrument did not start.
double OnVirtualInstrument(const std::function<double()>& fn)
{
    ectest::KeepValues keep;
    ectest::KeepRunSettings(keep);
    // The port is a process-wide object. It is closed first, so that OpenPort below connects to
    // the virtual instrument and not to whatever an earlier case left open.
    g_hComPort.Close();
    double value = std::numeric_limits<double>::quiet_NaN();
    {
        // The inner block limits the life of the virtual instrument. The port is closed while the
        // instrument still exists, and only then does the instrument go, before the saved settings
        // come back at the end of the method.
        ectest::VirtualInstrument vi;
        CComLink opener;
        // If the instrument did not start, the port is not tried; if either step fails, fn is not
        // called and the value stays NaN. The callable runs before this method returns, so callers
        // may capture their locals by reference.
        if (vi.Started() && opener.OpenPort() == 1)
            value = fn();
        g_hComPort.Close();
    }
    return value;
}

/// Init E after a run whose Init E is the open-circuit potential plus `offset`, with the window
/// centred on the open circuit (so no reading is taken before the run and the potential is 0 V):
/// a run of a technique without acquisition against the virtual instrument.
double InitEFromTheOpenCircuitPlus(float offset)
{
    return OnVirtualInstrument([offset] {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, 30, 0, 0);
        // Three fields work together: the mode that takes Init E from the open circuit, the flag
        // that adds an offset to it, and the offset itself. Because the potential is 0 V, the sum
        // that reaches the 1 mV grid is the offset alone.
        doc->m_setup.m_iInitEMode = 1;
        doc->m_iOcpInitEPlusOffset = 1;
        doc->m_fOcpInitEOffset = offset;
        plat::RecordingDC dc(640, 480);
        doc->RunExperiment(dc);
        // The run writes the Init E it worked out back into the setup block. An offset of 0.0125 V
        // comes back as 0.012 V, since 0.0125 divided by the widened float of 0.001 falls just
        // below 12.5 and adding one half does not reach 13.
        return doc->m_iRunFailed ? std::numeric_limits<double>::quiet_NaN() : doc->m_setup.m_fInitE;
    });
}

/// A run of technique t against the virtual instrument, its setup block as `fill` leaves it;
/// raw x at `index` after the run, NaN when the run failed.
double RawXAfterRun(int t, const std::function<void(CParamBlock&)>& fill, int index)
{
    return OnVirtualInstrument([&] {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, t, 0, 0);
        // The technique is selected before fill runs, so the row's values are written over
        // whatever SetDocumentTechnique puts into the block.
        fill(doc->m_setup);
        plat::RecordingDC dc(640, 480);
        doc->RunExperiment(dc);
        // The point count is checked as well as the failure flag, because a run that ended early
        // would leave the element at index unwritten by this run.
        if (doc->m_iRunFailed || doc->m_setup.m_iPointCount <= index)
            return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(doc->m_pRawX[index]);
    });
}

/// The remaining time the run's status line shows, read back, for a run expected to take
/// `expected` s whose start lies `ahead` ms after now: the unsigned tick difference then
/// wraps to nearly 2^32 ms, a run of 49.7 days.
double ShownRemaining(float expected, std::uint32_t ahead)
{
    CRunEngine engine;
    plat::RecordingDC dc(640, 480);
    engine.m_iTechnique = 0;
    engine.m_fExpectedDuration = expected;
    // The last shown value starts far above any remaining time that can occur here, so the new
    // figure cannot be taken for one already on display.
    engine.m_fShownRemaining = 1e9f;
    engine.m_bStartTickTaken = 1;
    // The start tick lies ahead of the clock, so now minus start wraps. With 1146 ms the elapsed
    // count is 4294966150, which rounds to the float 4294966272; divided by 1000 it becomes
    // 4294966.5, and 4294970 less that is 3.5. In double about 3.85 would remain. Up to nearly 250
    // ms may pass before the status update without changing the rounded count.
    engine.m_dwStartTick = plat::TickCount() + ahead;
    engine.UpdateRunStatus(dc);
    return std::strtod(engine.StatusText(RunStatusField::Top).c_str(), nullptr);
}

/// Whether the CV dialog takes a typed sample interval (its bounds are 0.0001 .. 0.064 V).
double CvDialogTakesInterval(const std::string& typed)
{
    CCv2200d d;
    // Segments, interval and scan rate start with usable values, so that the typed interval is
    // what decides whether OK is accepted.
    d.m_iSegments = 2;
    d.m_fSampleInterval = 0.001f;
    d.m_fScanRate = 0.1f;
    plat::DialogDriver driver(d);
    driver.Open();
    // A script that does not run to its end gives -1, which differs from both answers: 1 when the
    // dialog closed with OK and 0 when it did not accept.
    if (!driver.Run("set Sample Interval (V)=" + typed + "; ok"))
        return -1.0;
    return driver.Result() == plat::kIdOk ? 1.0 : 0.0;
}

/// The sine generator's amplitude code for an amplitude A and the frequency's boost B in T: a = A x
/// B, at most 0.707, times 10 below 0.1, times 1.414, at most 1, times 4095, truncated.
template <class T>
double AmplitudeCode(float amplitude, float boost)
{
    // With 0.00236601359 and a boost of 1 the value is raised tenfold to 0.0236601, then to
    // 0.0334554 by the factor 1.414. Times 4095 this is 136.999998 in double, which truncates to
    // 136, whereas the rounded steps in single precision arrive at 137.
    T a = static_cast<T>(amplitude) * static_cast<T>(boost);
    if (a > static_cast<T>(0.707f))
        a = static_cast<T>(0.707f);
    if (a < static_cast<T>(0.1f))
        a *= T(10);
    a *= static_cast<T>(1.414f);
    if (a > T(1))
        a = T(1);
    return std::trunc(a * T(4095));
}

/// Word n of a sine table of `length` points: trunc(peak sin(2 pi n / length) / step + 32768 +
/// 0.001), pi as the float 3.1415927 and the arithmetic in T, or all in double with pi exact.
template <class T>
double SineWord(int length, float peak, float step, int n)
{
    // The float version uses the float of pi and the double version the full constant, so the two
    // results differ by the whole single-precision path and not just by the sine call.
    const T pi = std::is_same_v<T, float> ? static_cast<T>(3.1415927f) : static_cast<T>(std::numbers::pi);
    const T s = static_cast<T>(peak) * std::sin(T(2) * pi * static_cast<T>(n) / static_cast<T>(length)) / static_cast<T>(step);
    // Word 1905 of the 40960-point table lies about 6675 codes above 32768, so the sum ends a few
    // thousandths below 39443. Floats of that size are almost 0.004 apart, so rounding in single
    // precision is large enough to decide which whole number the truncation meets.
    return std::trunc(s + T(32768) + static_cast<T>(0.001f));
}

/// Word n of the multi-sine table of peak A at `step` volts per code: the twelve sines summed, the
/// table inverted. In float the constants 2 pi / 5120 and pi / 180 are the floats 0.0012271845
/// and 0.017453292 and each argument is rounded to a float; in double all is exact.
template <class T>
double MultiSineWord(float peak, float step, int n)
{
    using namespace engine::imp;
    // The float constants are given as literals and not computed, because a product formed in
    // float could round to a neighbouring value and shift the argument of each sine.
    const T perStep = std::is_same_v<T, float> ? static_cast<T>(0.0012271845f) : static_cast<T>(2.0 * std::numbers::pi / 5120);
    const T perDegree = std::is_same_v<T, float> ? static_cast<T>(0.017453292f) : static_cast<T>(std::numbers::pi / 180);
    T s = 0;
    for (int k = 0; k < kMultiSineComponents; ++k) {
        // The table begins one step into the period: word 0 uses the angle of step 1 and word 77
        // that of step 78. The phases are in degrees and are converted separately before they are
        // added.
        const T arg = static_cast<T>(n + 1) * static_cast<T>(kMultiSineHarmonics[k]) * perStep
            + static_cast<T>(kMultiSinePhases[k]) * perDegree;
        s += static_cast<T>(peak) * std::sin(arg);
    }
    // The sum is subtracted from 32768, which inverts the table. The 0.001 is added after the
    // inversion, so it moves the result up towards the next code whatever the sign of s.
    return std::trunc(T(32768) - s / static_cast<T>(step) + static_cast<T>(0.001f));
}

/// The frequency the mains fit gives f (above 5 Hz) at 60 Hz mains, with the mains period 1/60 and
/// the arithmetic in T.
template <class T>
double MainsFit(float f)
{
    const T period = T(1) / T(60);
    T best = 100;
    int cycles = 0;
    int mains = 60;
    // The candidates are records of 60 to 119 mains periods. The first pass always finds a
    // distance below 100, so cycles and mains are set, and with f above 5 Hz there are at least 5
    // cycles, which keeps the final division away from zero.
    for (int i = 60; i < 120; ++i) {
        // This is the number of signal cycles in i mains periods. It is divided by 1 / f and not
        // multiplied by f, because the two forms round differently.
        const T c = (static_cast<T>(i) * period) / (T(1) / static_cast<T>(f));
        // Both distances to a whole number of cycles are tested, downwards here and upwards below.
        // The strict comparison lets the shortest record win when two fit equally well.
        if (c - std::trunc(c) < best) {
            best = c - std::trunc(c);
            cycles = static_cast<int>(c);
            mains = i;
        }
        if (std::trunc(c + T(1)) - c < best) {
            best = std::trunc(c + T(1)) - c;
            cycles = static_cast<int>(c) + 1;
            mains = i;
        }
    }
    // For 5.07863712 Hz the best record is 71 mains periods with 6.0097 cycles, taken as 6. The
    // frequency becomes 6 x 60 / 71, about 5.0704 Hz, and the rounding of 1 / 60 shows in its last
    // digit.
    return static_cast<float>(T(1) / ((static_cast<T>(mains) * period) / static_cast<T>(cycles)));
}

/// Decade 0's frequency on its record grid of 2048 bins (10^7 / 2048 Hz apart): the nearest bin,
/// the lower on a tie, its distance in T.
template <class T>
double QuantizedDecade0(float f)
{
    const T q = static_cast<T>(1e7f) / T(2048);
    T best = static_cast<T>(1e7f);
    int bin = 0;
    for (int i = 0; i < 2048; ++i) {
        // At 1052246.12 Hz the frequency lies 0.03 Hz above the middle between bins 215 and 216.
        // In double bin 216 is nearer. In single precision bin 215 rounds up to 1049804.75 Hz,
        // both distances become 2441.375, and the strict comparison keeps the lower bin.
        const T d = std::fabs(static_cast<T>(i) * q - static_cast<T>(f));
        if (d < best) {
            best = d;
            bin = i;
        }
    }
    // The chosen bin is turned into a frequency in double whatever T is, so T affects just the
    // choice of the bin: 1049804.75 Hz for bin 215 against 1054687.5 Hz for bin 216.
    return static_cast<float>(static_cast<double>(bin) * 1e7 / 2048);
}

/// The clock divisor of decade 0 (above 1 MHz: divisors 100 .. 139) for 2048 samples at f: the
/// record nearest a whole number of periods, periods c = f (N si) and the ratios in T.
template <class T>
double Decade0Divisor(float f)
{
    T match = 100;
    int divisor = 0;
    for (int d = 100; d < 140; ++d) {
        const T si = T(1) / (static_cast<T>(5e7f) / static_cast<T>(d));
        const T c = static_cast<T>(f) * (T(2048) * si);
        // The whole part is at least in the thousands for frequencies of decade 0, so the division
        // by it is defined. The ratio r1 is never below 1 and r2 never above it; the nearer one
        // counts, and r2 wins a tie.
        const T whole = std::trunc(c);
        const T r1 = c / whole;
        const T r2 = c / (whole + T(1));
        const T candidate = std::fabs(r2 - T(1)) <= std::fabs(r1 - T(1)) ? r2 : r1;
        // At 1010738.31 Hz the divisors 100, 105 and so on to 135 all give the same ratio, 1 -
        // 3.8e-6, before rounding. The last bits of c and of the quotient therefore choose among
        // them, and the strict comparison keeps the first of equal candidates.
        if (std::fabs(match - T(1)) > std::fabs(candidate - T(1))) {
            match = candidate;
            divisor = d;
        }
    }
    return divisor;
}

/// Conversions of `unit` seconds in the sample interval 1 / (samples x f), the interval in T.
template <class T>
double Conversions(int samples, float f, float unit)
{
    const T si = T(1) / (static_cast<T>(samples) * static_cast<T>(f));
    // The rows choose frequencies at which the quotient is a whole number to within rounding: 4096
    // samples at 0.107788354 Hz give about 755 conversions of 3 us, and 40960 samples at
    // 0.00107788353 Hz about 7550. A last-bit difference then changes the truncated count by one.
    return std::trunc(si / static_cast<T>(unit));
}

/// The range search's decision on a correlation acquisition of decade 5 at range index 3 whose
/// current channel spans low .. high: whether the next point starts one range more sensitive.
double RaisesNextPoint(float high, float low, bool ascending)
{
    // The ascending flag goes through the same state, so the rows for both sweep directions share
    // this method and differ in that one argument.
    engine::imp::RangeState state;
    state.decade = 5;
    state.range = 3;
    state.ascending = ascending;
    return engine::imp::DecideRange(state, engine::imp::RangeStage::Trial, high, low).raiseNextPoint ? 1.0 : 0.0;
}

/// The low 16 bits of the cycle count that the square-wave generator sends for n cycles: the
/// count taken at most 1e14 and split in 16-bit parts above 2^32.
double LowCycleWord(double n)
{
    n = std::min(n, 1e14);
    // The part above 2^32 is removed before the conversion to an integer, and the mask keeps the
    // low 16 bits of the rest. For 1e14 the high part is 23283, the rest 276447232 and the low
    // word 16384. The float of 1e14 is 376832 larger and without the limit would give 0.
    const double high = std::trunc(n / 4294967296.0);
    const double rest = n - high * 4294967296.0;
    return static_cast<double>(static_cast<std::uint64_t>(rest) & 0xFFFF);
}

/// The end of the first segment's window of a cyclic voltammogram that starts at `init` upwards.
double FirstSegmentEnd(float init, float high, float interval)
{
    CEcDoc doc;
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = 0;
    s.m_fInitE = init;
    s.m_fHighE = high;
    // Low E is placed half a volt below the start and the initial direction is upwards, so the
    // first segment runs from init to high. Its length in points is far below the 1000 points of
    // the record, so the end of the data does not limit the window.
    s.m_fLowE = init - 0.5f;
    s.m_fInitPN = 1.0f;
    s.m_fSampleInterval = interval;
    s.m_iPointCount = 1000;
    doc.m_data.m_iOption59 = 0;
    // The window asked for is segment 1 to segment 1. The call writes its result into the setup
    // block, which s refers to.
    doc.SetSegmentWindow(1, 1);
    return s.m_iWindowLast;
}

} // namespace shellrows
} // namespace

namespace ectest {

// A row holds a description, a callable that gets the value from the program's code, the value in
// the arithmetic the description names, and the value the other precision would give. A row can
// tell the two apart only while its last two values differ, so the inputs sit on rounding or
// truncation boundaries. Changing an input means working out both values again.
std::vector<PrecisionCase> PrecisionRowsShellFilesGraphView()
{
    using namespace shellrows;
    return {
        // ---- The document.
        { "segment window: the first segment's length (High E - Init E) / interval in single precision, "
          "0.033 V at 3 mV computes as 11 (10.9999998 in double)",
          [](plat::ScriptedUi&) { return FirstSegmentEnd(0.0f, 0.033f, 0.003f); },
          std::trunc((0.033f - 0.0f) / 0.003f),
          std::trunc((static_cast<double>(0.033f) - 0.0) / static_cast<double>(0.003f)) },

        // ---- The presentation of data.
        { "microbalance mass factor: -1 / (2 f0 f0 / 181093) in single precision, f0 = 5 MHz",
          [](plat::ScriptedUi&) {
              // A second-column value of 1 makes the displayed result the factor itself, about
              // -3.62e-9.
              return Presented(tech::IT, 3, 1, { 0.0f }, { 0.0f, 1.0f }, [](CEcDoc& doc) {
                  // The microbalance flag is set in both blocks, while the crystal frequency is
                  // set in the setup block alone.
                  doc.m_setup.m_iQcmFreq = doc.m_data.m_iQcmFreq = 1;
                  doc.m_setup.m_fQcmF0 = 5e6f;
              }, 1);
          },
          -1.0f / (2.0f * 5e6f * 5e6f / 181093.0f),
          static_cast<float>(-1.0 / (2.0 * 5e6 * 5e6 / 181093.0)) },
        { "running charge: the sum of current x interval in single precision (1 A, then three of 3e-8 A)",
          [](plat::ScriptedUi&) {
              // The interval of 1 s turns the charge into a plain sum. In single precision 3e-8 is
              // less than half the step above 1, so each of the three additions leaves 1
              // unchanged. Summed in double they add 9e-8, which rounds to the next float above 1.
              return Presented(tech::IT, 1, 4, { 1.0f, 2.0f, 3.0f, 4.0f }, { 1.0f, 3e-8f, 3e-8f, 3e-8f }, [](CEcDoc& doc) {
                  doc.m_setup.m_fSampleInterval = 1.0f;
              }, 3);
          },
          ((1.0f + 3e-8f) + 3e-8f) + 3e-8f,
          static_cast<float>(1.0 + 3.0 * static_cast<double>(3e-8f)) },
        { "A.C. voltammetry phase-selective current: sqrt, cos and atan2 in single precision "
          "(1e-8 A in phase, 2e-6 A in quadrature, 30 degrees)",
          [](plat::ScriptedUi&) {
              // The second and third values are the in-phase and quadrature columns of the one
              // point. The quadrature part is 200 times larger, so the angle is close to 90
              // degrees before the phase setting of 30 is subtracted.
              return Presented(tech::ACV, 1, 1, { 0.0f }, { 0.0f, 1e-8f, 2e-6f }, [](CEcDoc& doc) {
                  doc.m_setup.m_fPhase = 30.0f;
              }, 0);
          },
          std::sqrt(1e-8f * 1e-8f + 2e-6f * 2e-6f) * std::cos(std::atan2(2e-6f, 1e-8f) - 30.0f / 180.0f * 3.1415927f),
          static_cast<float>(std::hypot(static_cast<double>(1e-8f), static_cast<double>(2e-6f))
                             * std::cos(std::atan2(static_cast<double>(2e-6f), static_cast<double>(1e-8f))
                                        - 30.0 / 180.0 * std::numbers::pi)) },
        { "A.C. voltammetry phase angle: -u x 180 / pi with pi as the float 3.1415927 (1e-6 and 2e-6 A)",
          [](plat::ScriptedUi&) { return Presented(tech::ACV, 2, 1, { 0.0f }, { 0.0f, 1e-6f, 2e-6f }, [](CEcDoc&) {}, 0); },
          -std::atan2(2e-6f, 1e-6f) * 180.0f / 3.1415927f,
          static_cast<float>(-static_cast<double>(std::atan2(2e-6f, 1e-6f)) * 180.0 / std::numbers::pi) },
        { "A.C. voltammetry resistance: A x 0.63662 / (m^2 / w) with 0.63662 in double precision "
          "(5 mV, 8e-8 A in phase, 2e-6 A in quadrature)",
          [](plat::ScriptedUi&) {
              // The expected resistance is about 63.6 ohm. In the third value the currents stay in
              // float and just the factor 0.63662 is a double, which lifts the product and the
              // quotient to double before the final rounding.
              return Presented(tech::ACV, 4, 1, { 0.0f }, { 0.0f, 8e-8f, 2e-6f }, [](CEcDoc& doc) {
                  doc.m_setup.m_fAmplitude = 0.005f;
              }, 0);
          },
          static_cast<float>(0.005f * 0.63662 / ((8e-8f * 8e-8f + 2e-6f * 2e-6f) / 8e-8f)),
          0.005f * 0.63662f / ((8e-8f * 8e-8f + 2e-6f * 2e-6f) / 8e-8f) },
        { "impedance angular frequency: 2 pi as the float 6.2831855 times f, in single precision "
          "(omega Z'' at 100 Hz, Z'' = -100 ohm)",
          [](plat::ScriptedUi&) {
              // The y values are the real and the imaginary column of the one point, and x is its
              // frequency. The quantity is drawn along x in this plot type, hence the last
              // argument; it comes to about -62832.
              return Presented(tech::IMP, 9, 1, { 100.0f }, { 100.0f, -100.0f }, [](CEcDoc&) {}, 0, true);
          },
          6.2831855f * 100.0f * -100.0f,
          static_cast<float>(2.0 * std::numbers::pi * 100.0 * -100.0) },
        { "impedance admittance: Y' = Z' / |Z|^2 in single precision (77.7 - 100j ohm)",
          [](plat::ScriptedUi&) {
              // The expected admittance is 77.7 / 16037.29, about 0.004845, and is again read from
              // the x array.
              return Presented(tech::IMP, 7, 1, { 100.0f }, { 77.7f, -100.0f }, [](CEcDoc&) {}, 0, true);
          },
          77.7f / (77.7f * 77.7f + -100.0f * -100.0f),
          static_cast<float>(77.7f / (static_cast<double>(77.7f) * 77.7f + 100.0 * 100.0)) },
        { "impedance magnitude: a single-precision |Z|^2 beyond the float range is stored as infinity "
          "(log10 |Z| of 3e19 ohm)",
          [](plat::ScriptedUi&) { return Presented(tech::IMP, 2, 1, { 100.0f }, { 3e19f, 0.0f }, [](CEcDoc&) {}, 0); },
          std::numeric_limits<float>::infinity(),
          static_cast<float>(std::log10(static_cast<double>(3e19f))) },
        { "second file, A.C. voltammetry phase-selective current: the single-precision functions "
          "(1e-8 A in phase, 2e-6 A in quadrature, 30 degrees)",
          [](plat::ScriptedUi&) {
              // The expected values are those of the first-file row above. The difference lies in
              // the road: the phase goes into the data block and the columns are converted in
              // place.
              return Overlaid(tech::ACV, 1, 1, { 0.0f }, { 0.0f, 1e-8f, 2e-6f }, [](CEcDoc& doc) {
                  doc.m_data.m_fPhase = 30.0f;
              }, 0);
          },
          std::sqrt(1e-8f * 1e-8f + 2e-6f * 2e-6f) * std::cos(std::atan2(2e-6f, 1e-8f) - 30.0f / 180.0f * 3.1415927f),
          static_cast<float>(std::hypot(static_cast<double>(1e-8f), static_cast<double>(2e-6f))
                             * std::cos(std::atan2(static_cast<double>(2e-6f), static_cast<double>(1e-8f))
                                        - 30.0 / 180.0 * std::numbers::pi)) },
        { "Fourier-transform A.C. voltammetry: the straight baseline removed in single precision (a "
          "second file keeps the detrended current; 8 points, 4 per period, the last point)",
          [ftacv = std::vector<float>{ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }](plat::ScriptedUi&) {
              // The x array must have the record's length, though its zeros play no part in the
              // expected value.
              std::vector<float> x(ftacv.size(), 0.0f);
              return Overlaid(tech::FTACV, 4, 8, x, ftacv, [](CEcDoc& doc) {
                  // Run time and total points must agree with the 8-point record so that a period
                  // has 4 points, the figure passed to Detrended in the expected values.
                  doc.m_data.m_fRunTime = 4.0f;
                  doc.m_data.m_fTotalPoints = 8.0f;
              }, 7);
          },
          Detrended<float>({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, 4, 7),
          Detrended<double>({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, 4, 7) },
        { "chronopotentiometry capacity: current x interval / 3600 x 1000 in single precision (1 mA, 0.1 s)",
          [](plat::ScriptedUi&) {
              // The one point at 0.1 s carries a capacity of 1e-3 x 0.1 / 3600 x 1000, about
              // 2.78e-5. Both currents have the same size, so the size of the result does not
              // depend on which of them applies.
              return Presented(tech::CP, 4, 1, { 0.1f }, { 0.5f }, [](CEcDoc& doc) {
                  doc.m_setup.m_fInitPN = 1.0f;
                  doc.m_setup.m_fAnodicCurrent = 1e-3f;
                  doc.m_setup.m_fCathodicCurrent = 1e-3f;
                  doc.m_setup.m_fSampleInterval = 0.1f;
              }, 0, true);
          },
          1e-3f * 0.1f / 3600.0f * 1000.0f,
          static_cast<float>(static_cast<double>(1e-3f) * 0.1f / 3600.0 * 1000.0) },

        // ---- Reading a data file: the x values it regenerates.
        { "regenerated x of a cyclic voltammogram: the sweep summed in double precision (0.1 mV "
          "steps from 0 V, point 1000)",
          [](plat::ScriptedUi&) {
              // The sweep to 1 V has 10000 steps, so point 1000 near 0.1 V lies on the first
              // segment and no reversal enters the sum. The expected sum steps by the double
              // 0.0001, not by the widened float of the header, whose shortfall over 1000 steps is
              // enough to reach another float.
              return RegeneratedX(tech::CV, 1001, [](CExpData& d) {
                  d.m_fInitE = 0.0f;
                  d.m_fHighE = 1.0f;
                  d.m_fLowE = 0.0f;
                  d.m_fInitPN = 1.0f;
                  d.m_fSampleInterval = 0.0001f;
              }, 1000);
          },
          Accumulated<double>(0.0f, 0.0001, 1000),
          Accumulated<float>(0.0f, 0.0001f, 1000) },
        { "regenerated x of a differential pulse voltammogram: the steps summed in single precision "
          "(1 mV from 0 V, point 999)",
          [](plat::ScriptedUi&) {
              // The last of 1000 points is read. Its potential is 1000 steps above Init E, because
              // the first point is already one step on.
              return RegeneratedX(tech::DPV, 1000, [](CExpData& d) {
                  d.m_fInitE = 0.0f;
                  d.m_fFinalE = 1.0f;
                  d.m_fIncrE = 0.001f;
              }, 999);
          },
          Accumulated<float>(0.0f, 0.001f, 1000),
          Accumulated<double>(0.0f, static_cast<double>(0.001f), 1000) },
        { "regenerated x of a surface-interrogation sweep: the sweep in single precision (1 mV from "
          "0 V, point 1000)",
          [](plat::ScriptedUi&) {
              // The segment runs to 2 V, so point 1000 near 1 V is well inside it and its value
              // comes from the stepping, not from the segment's end.
              return RegeneratedX(tech::SISECM, 1001, [](CExpData& d) {
                  d.m_iScanDirection = 0;
                  d.m_fSegInitE[0] = 0.0f;
                  d.m_fSegFinalE[0] = 2.0f;
                  d.m_fSampleInterval2 = 0.001f;
              }, 1000);
          },
          Accumulated<float>(0.0f, 0.001f, 1000),
          Accumulated<double>(0.0f, static_cast<double>(0.001f), 1000) },

        // ---- The link, the run engine's words and readings.
        { "link: a 40-bit read formed exactly and rounded once to single precision (2^32 + 2^31 + 641)",
          [](plat::ScriptedUi&) {
              // The peer supplies the five bytes and the callable reads them through the link. The
              // expected value ends in + 512 and the rival in + 1024; the next row has the two the
              // other way round, because that reader adds byte by byte.
              return ReadFromPeer(kWord40, [] {
                  CComLink link;
                  return static_cast<double>(link.ReadWord40());
              });
          },
          Word40Once(),
          Word40ByBytes() },
        { "run engine: a 40-bit reading summed byte by byte in single precision (2^32 + 2^31 + 641)",
          [](plat::ScriptedUi&) {
              return ReadFromPeer(kWord40, [] {
                  CRunEngine engine;
                  plat::RecordingDC dc(640, 480);
                  const RunRead r = engine.ReadWord40Abortable(dc);
                  // A reading built from unsigned bytes cannot be negative, so -1 marks a failed
                  // read without being mistaken for a value.
                  return r.Ok() ? static_cast<double>(r.value) : -1.0;
              });
          },
          Word40ByBytes(),
          Word40Once() },
        { "immediate step timer: ticks = t x 1e8 rounded to single precision (t = 1e-4 s, 9999.9997 "
          "ticks round to 10000)",
          [](plat::ScriptedUi&) {
              // The counter is loaded with 65536 less the ticks. The float of 1e-4 gives
              // 9999.99975 ticks; rounded to single precision this is 10000 and the counter 55536,
              // while truncating the double gives 9999 and 55537.
              CInstCmd cmd;
              cmd.SetStepTimer(1e-4f);
              return static_cast<double>(cmd.m_iTimerCounter);
          },
          65536.0 - std::trunc(static_cast<float>(static_cast<double>(1e-4f) * 1e8)),
          65536.0 - std::trunc(static_cast<double>(1e-4f) * 1e8) },
        { "sampling timer: ticks = t x 1e8 + 0.001 rounded to single precision (t = 0.000100009987 s)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::SamplingTimer(0.000100009987f).counter); },
          65536.0 - std::trunc(static_cast<float>(static_cast<double>(0.000100009987f) * 1e8 + 0.001)),
          65536.0 - std::trunc(static_cast<double>(0.000100009987f) * 1e8 + 0.001) },
        { "sampling timer: the prescaled ticks / 12 in single precision (mode 3, t = 43.0014458 s)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::SamplingTimer(43.0014458f).counter); },
          [] {
              // The ticks are rounded to a float before the division by 12 and the quotient is
              // rounded again. Here the results are 4300144640 and then 358345376.
              const float ticks = static_cast<float>(static_cast<double>(43.0014458f) * 1e8 + 0.001) / 12.0f;
              const auto whole = static_cast<std::uint64_t>(ticks);
              // Dividing by whole / 65536 + 1 brings the count below 65536. With a divisor of 5468
              // the count 358345376 falls just short of 5468 x 65535, so the quotient is 65534 and
              // the counter 2.
              return 65536.0 - static_cast<double>(whole / (whole / 65536 + 1));
          }(),
          [] {
              // The ticks are still rounded to a float here and just the division by 12 stays in
              // double, which isolates that one step. The whole part 358345386 now reaches 5468 x
              // 65535, so the counter is 1.
              const double ticks = static_cast<double>(static_cast<float>(static_cast<double>(43.0014458f) * 1e8 + 0.001)) / 12.0;
              const auto whole = static_cast<std::uint64_t>(ticks);
              return 65536.0 - static_cast<double>(whole / (whole / 65536 + 1));
          }() },
        { "averaging: the conversions that fit, interval / conversion time + 0.0001 in single precision "
          "(2.39997007e-5 s at 3 us: 8, the exponent 3)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::AveragingPow2(2.39997007e-5f, 3e-6f).exponent); },
          std::floor(std::log2(static_cast<float>(2.39997007e-5f / 3e-6f + 0.0001))),
          std::floor(std::log2(static_cast<double>(2.39997007e-5f) / static_cast<double>(3e-6f) + 0.0001)) },
        { "live plot: the next nice value in single precision at every step (0.023 goes to 0.03)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::RoundUpNice(0.023f)); },
          3.0f / 10.0f / 10.0f,
          static_cast<float>(3.0 / 10.0 / 10.0) },
        { "reading to current: volts rounded to single precision before the division by the gain "
          "(code 1 of a 10.25641 V converter, gain -0.98765)",
          [](plat::ScriptedUi&) {
              // An offset of 0 and a scale of 1 leave just the conversion to volts and the
              // division by the gain. Code 1 is nearly the negative full scale, about -10.256 V;
              // the negative gain makes the quotient positive, and the cathodic-positive setting
              // turns the sign, giving about -10.384.
              CRunEngine engine;
              engine.m_fAdcFullScale1 = 10.25641f;
              engine.m_fAdcOffset1 = 0.0f;
              engine.m_fAdcGain1 = -0.98765f;
              engine.m_fCurrentScale = 1.0f;
              engine.m_bCathodicPositive = 1;
              return static_cast<double>(engine.ReadingToCurrent(1.0f, 0.0f, 1));
          },
          -(((1.0f - 32768.0f) * 10.25641f / 32768.0f - 0.0f) / -0.98765f),
          -static_cast<float>((1.0 - 32768.0) * static_cast<double>(10.25641f) / 32768.0 / static_cast<double>(-0.98765f)) },
        { "open-circuit potentials on the 1 mV grid: x / 0.001 with the float of 0.001 widened, halves "
          "away from zero (0.0125 V falls just below the half: 0.012 V)",
          [](plat::ScriptedUi&) { return InitEFromTheOpenCircuitPlus(0.0125f); },
          static_cast<float>(std::trunc(0.0125f / static_cast<double>(0.001f) + 0.5) * static_cast<double>(0.001f)),
          static_cast<float>(std::trunc(0.0125f / 0.001 + 0.5) * 0.001) },
        { "open-circuit potentials on the 1 mV grid: a negative half falls just short of it too (-0.0125 V "
          "gives -0.012 V)",
          [](plat::ScriptedUi&) { return InitEFromTheOpenCircuitPlus(-0.0125f); },
          static_cast<float>(std::trunc(-0.0125f / static_cast<double>(0.001f) - 0.5) * static_cast<double>(0.001f)),
          static_cast<float>(std::trunc(-0.0125f / 0.001 - 0.5) * 0.001) },
        { "run checks: a CV window of 0.01 V compared as stored in double precision (the float of 0.01 "
          "lies below 0.01: too close)",
          [](plat::ScriptedUi&) {
              CRunEngine engine;
              engine.m_iTechnique = 0;
              // Init E equals Low E, so the distance between the limits is High E itself. The
              // expected return is 2 for a window judged too close and 0 for one that passes.
              engine.m_fInitE = 0.0f;
              engine.m_fLowE = 0.0f;
              engine.m_fHighE = 0.01f;
              return static_cast<double>(engine.CheckTechniqueLimits());
          },
          static_cast<double>(0.01f) < 0.01 ? 2.0 : 0.0,
          0.01f < 0.01f ? 2.0 : 0.0 },
        { "run status: remaining = expected - elapsed ticks / 1000 in single precision (4294970 s "
          "expected, 2^32 - 1146 ms gone: 3.5 s)",
          [](plat::ScriptedUi&) { return ShownRemaining(4294970.0f, 1146); },
          std::strtod(plat::Format("%.1f", static_cast<double>(4294970.0f - static_cast<float>(4294966150u) / 1000.0f)).c_str(), nullptr),
          std::strtod(plat::Format("%.1f", 4294970.0 - 4294966150.0 / 1000.0).c_str(), nullptr) },
        { "cyclic voltammetry: the potential summed in double precision, stored as a float (0.1 mV "
          "steps from 0 V, point 1000)",
          [](plat::ScriptedUi&) {
              CRunEngine engine;
              engine.m_fInitE = 0.0f;
              engine.m_fLowE = 0.0f;
              engine.m_fHighE = 1.0f;
              engine.m_fSampleInterval = 0.0001f;
              engine.m_params[kSlotInitPolarity] = 1;
              SweepPosition at = engine.FirstSweepPosition(SweepReadout{});
              // The position object carries the potential from call to call in double; the cast to
              // float comes after the last step. With High E at 1 V, the 1000 steps to 0.1 V meet
              // no turning point.
              for (int k = 0; k < 1000; ++k)
                  engine.NextSweepPotential(at);
              return static_cast<double>(static_cast<float>(at.e));
          },
          Accumulated<double>(0.0f, 0.0001, 1000),
          Accumulated<float>(0.0f, 0.0001f, 1000) },
        { "Tafel plot: the potential summed in single precision (1 mV steps from 0.1 V, point 2; "
          "a run against the virtual instrument)",
          [](plat::ScriptedUi&) {
              // The sweep covers just 20 mV without a quiet time, which keeps the run short. Point
              // 2 is two steps above 0.1 V and still far from the final potential.
              return RawXAfterRun(3, [](CParamBlock& s) {
                  s.m_fInitE = 0.1f;
                  s.m_fFinalE = 0.12f;
                  s.m_fScanRate = 0.01f;
                  s.m_fSegments = 1.0f;
                  s.m_fQuietTime = 0.0f;
              }, 2);
          },
          Accumulated<float>(0.1f, 0.001f, 2),
          Accumulated<double>(0.1f, static_cast<double>(0.001f), 2) },
        { "sensitivity snapping: decade thresholds 1.001 x 10^-k in double precision against the stored "
          "float (the float of 1.001e-7 lies above it: index 5)",
          [](plat::ScriptedUi&) {
              CParam19F p;
              p.m_iTechnique = tech::CV;
              p.m_fSens = 1.001e-7f;
              // The call works on the block itself: it takes the sensitivity stored above and
              // leaves the matching index in m_iSensIndex.
              p.SnapSensitivity();
              return static_cast<double>(p.m_iSensIndex);
          },
          static_cast<double>(1.001e-7f) > 1.001e-7 ? 5.0 : 6.0,
          1.001e-7f > 1.001e-7f ? 5.0 : 6.0 },
        { "parameter dialog: a typed value stored as a float and compared with float bounds (0.064000001 V "
          "is the float of the bound 0.064 and passes)",
          [](plat::ScriptedUi&) { return CvDialogTakesInterval("0.064000001"); },
          static_cast<float>(0.064000001) <= 0.064f ? 1.0 : 0.0,
          0.064000001 <= 0.064 ? 1.0 : 0.0 },

        // ---- Acquisition: the sine generator, time bases and counts.
        { "sine generator: the amplitude a = A x B in single precision (2.36601359 mV at 100 Hz)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::SineGenerator(100.0f, 0.00236601359f).amplitudeCode); },
          AmplitudeCode<float>(0.00236601359f, 1.0f),
          AmplitudeCode<double>(0.00236601359f, 1.0f) },
        { "amperometric time base: whole mains periods of the float 0.0166667 s (0.1 s at 60 Hz)",
          [](plat::ScriptedUi&) { return engine::WholeLinePeriods(0.1, 60); },
          std::trunc(0.1 / static_cast<double>(0.0166667f) + 0.01) * static_cast<double>(0.0166667f),
          std::trunc(0.1 / 0.0166667 + 0.01) * 0.0166667 },
        { "pulsed amperometric detection: scan samples of the float interval 1.5259e-5 s, in single "
          "precision (scans of 0.501273394 and 0.5 s: the window's samples)",
          [](plat::ScriptedUi&) {
              // The window consists of two scans and two margins of 0.01 s. In samples these are
              // 32767 for 0.5 s, 655 for each margin, and for 0.501273394 s a quotient that
              // reaches 32851 to within rounding, so this scan decides between the two values.
              CRunEngine engine;
              engine.m_iTechnique = tech::IPAD;
              engine.m_fStepTime[1] = 0.501273394f;
              engine.m_fStepTime[2] = 0.5f;
              const std::string text = engine.CheckIntegrationWindow();
              const std::size_t at = text.find("window of ");
              // The offset 10 is the length of the text searched for, so the number is read right
              // behind it. Changing the search text means changing this figure.
              return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + 10, nullptr);
          },
          2.0 * std::trunc(0.01f / 1.5259e-05f + 0.001f) + std::trunc(0.501273394f / 1.5259e-05f + 0.001f)
              + std::trunc(0.5f / 1.5259e-05f + 0.001f),
          2.0 * std::trunc(0.01 / 1.5259e-05 + 0.001) + std::trunc(static_cast<double>(0.501273394f) / 1.5259e-05 + 0.001)
              + std::trunc(0.5 / 1.5259e-05 + 0.001) },
        { "square-wave generator: the number of cycles at most 1e14 as a double (the float of 1e14 "
          "lies above it: the low word of 1e14)",
          [](plat::ScriptedUi&) {
              return OnVirtualInstrument([] {
                  CRunEngine engine;
                  engine.m_iTechnique = tech::SWG;
                  // The field is a float, so it holds 100000000376832 and not 1e14; the
                  // generator's limit has to bring it down for the low word to become 16384.
                  engine.m_fSegments2 = 1e14f;
                  engine.m_fFrequency = 100.0f;
                  engine.m_fHighE = 0.1f;
                  engine.m_fLowE = 0.0f;
                  g_iStopRun = 1; // the countdown ends at its first pass
                  plat::RecordingDC dc(640, 480);
                  engine.RunSwg(dc);
                  // The run leaves the low word in this parameter slot, so it is read from the
                  // engine's own array after RunSwg returns.
                  return static_cast<double>(engine.m_params[kSlotAverageSamples]);
              });
          },
          LowCycleWord(static_cast<double>(1e14f)),
          static_cast<double>(static_cast<std::uint64_t>(1e14f - std::trunc(1e14f / 4294967296.0f) * 4294967296.0f) & 0xFFFF) },

        // ---- Impedance.
        { "impedance clock: si = 1 / (5e7 / d) in single precision (d = 106)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::DivisorInterval(106.0f)); },
          1.0f / (5e7f / 106.0f),
          static_cast<float>(1.0 / (5e7 / 106.0)) },
        { "impedance decade 0: the nearest record bin, distances in single precision (1052246.12 Hz)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::QuantizedFrequency(1052246.12f, 0, 2048)); },
          QuantizedDecade0<float>(1052246.12f),
          QuantizedDecade0<double>(1052246.12f) },
        { "impedance decade 0: the clock divisor, periods in the record in single precision (1010738.31 Hz)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::FindClockDivisor(1010738.31f, 2048, 13).divisor); },
          Decade0Divisor<float>(1010738.31f),
          Decade0Divisor<double>(1010738.31f) },
        { "impedance mains fit: the mains period 1/60 as a float (5.07863712 Hz)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::FitCycles(5.07863712f, 60).frequency); },
          MainsFit<float>(5.07863712f),
          MainsFit<double>(5.07863712f) },
        { "impedance DAC range: peak bounds in double precision against the stored float (the float of "
          "0.089 V lies above it: range 2)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::DacRangeForPeak(0.089f)); },
          static_cast<double>(0.089f) > 0.089 ? 2.0 : 3.0,
          0.089f > 0.089f ? 2.0 : 3.0 },
        { "impedance grid: 10^(i/N) in double precision rounded to a float, times the base in single "
          "(decade 0, 3 points, index 2)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::GridFrequency(0, 2, 3)); },
          1e6f * static_cast<float>(std::pow(10.0, 2.0 / 3.0)),
          static_cast<float>(1e6 * std::pow(10.0, 2.0 / 3.0)) },
        { "impedance correlation point: the interval 1 / (N f) in single precision and the conversions "
          "in it (0.1 - 1 Hz, 0.107788354 Hz)",
          [](plat::ScriptedUi&) {
              // Of the settings the method returns, the row reads the number of conversions
              // averaged per sample, which is about 755 here.
              return static_cast<double>(engine::imp::CorrelationPoint(7, 0.107788354f, 3, 1.0f, 60).count);
          },
          Conversions<float>(4096, 0.107788354f, 3e-6f),
          Conversions<double>(4096, 0.107788354f, 3e-6f) },
        { "impedance sine table: the angle in single precision with pi 3.1415927 (40960 points, word 1905)",
          [](plat::ScriptedUi&) {
              return static_cast<double>(engine::imp::SineTableWords(40960, 2, 0.0070710678f, 0.01f / 32768.0f, false)[1905]);
          },
          SineWord<float>(40960, 0.0070710678f, 0.01f / 32768.0f, 1905),
          SineWord<double>(40960, 0.0070710678f, 0.01f / 32768.0f, 1905) },
        { "impedance of a correlation point: atan2 in single precision with pi 3.1415927 (its phase)",
          [](plat::ScriptedUi&) {
              // The phase is the difference of two angles: about -74.9 degrees for the pair
              // (0.0123, -0.0456), less about -145 degrees for the first pair, whose two parts are
              // negated and so lie in the third quadrant. The result is about 70.1 degrees.
              return static_cast<double>(engine::imp::CorrelationImpedance(0.001f, 0.0007f, 0.0123f, -0.0456f, 1e-4f, 1.0f).phase);
          },
          (std::atan2(-0.0456f, 0.0123f) - std::atan2(-0.0007f * 1e-4f, -0.001f * 1e-4f)) * 180.0f / 3.1415927f,
          static_cast<float>((std::atan2(static_cast<double>(-0.0456f), static_cast<double>(0.0123f))
                              - std::atan2(-static_cast<double>(0.0007f) * 1e-4, -static_cast<double>(0.001f) * 1e-4))
                             * 180.0 / std::numbers::pi) },
        { "impedance range search: the nearly-full band from 0.32 x 0.8 in single precision (a span of "
          "the float 0.256 is not nearly full)",
          [](plat::ScriptedUi&) { return RaisesNextPoint(0.256f, 0.0f, false); },
          0.32f * 0.8f < 0.256f ? 1.0 : 0.0,
          0.32 * 0.8 < static_cast<double>(0.256f) ? 1.0 : 0.0 },
        { "impedance range search: the level 0.8 V as a double constant (a high of the float 0.8 lies "
          "above it: no raise)",
          [](plat::ScriptedUi&) { return RaisesNextPoint(0.8f, 0.5f, false); },
          static_cast<double>(0.8f) <= 0.8 ? 1.0 : 0.0,
          0.8f <= 0.8f ? 1.0 : 0.0 },
        { "ascending impedance: the grid's power in double precision kept as a float, times the base "
          "(decade 0, 3 points, index 2)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::AscendingGridFrequency(0, 2, 3)); },
          engine::imp::AscendingDecadeBase(0) * static_cast<float>(std::pow(10.0, 2.0 / 3.0)),
          static_cast<float>(static_cast<double>(engine::imp::AscendingDecadeBase(0)) * std::pow(10.0, 2.0 / 3.0)) },
        { "ascending impedance: its sine tables' angle in single precision with pi 3.1415927 (4096 "
          "points, word 1853)",
          [](plat::ScriptedUi&) {
              return static_cast<double>(engine::imp::SineTableWords(4096, 2, 0.0070710678f, 0.01f / 32768.0f, false)[1853]);
          },
          SineWord<float>(4096, 0.0070710678f, 0.01f / 32768.0f, 1853),
          SineWord<double>(4096, 0.0070710678f, 0.01f / 32768.0f, 1853) },
        { "ascending impedance: the correlation interval 1 / (N f) in single precision and its "
          "conversions (0.001 - 0.01 Hz, 0.00107788353 Hz)",
          [](plat::ScriptedUi&) {
              // The sample count and the conversion time come from the decade's own settings,
              // while the expected value assumes 40960 samples and 3 us. A change to either
              // setting would show here as well as a change of precision.
              const auto cp = engine::imp::AscendingCorrelationPoint(9, 0, 10, 0.00107788353f);
              return static_cast<double>(engine::imp::CorrelationSamplingAt(cp.samples, 0.00107788353f, cp.unit).conversions);
          },
          Conversions<float>(40960, 0.00107788353f, 3e-6f),
          Conversions<double>(40960, 0.00107788353f, 3e-6f) },
        { "ascending impedance: the near-fit band from 0.32 x 0.8 in single precision (a span of the "
          "float 0.256 does not fit)",
          [](plat::ScriptedUi&) { return RaisesNextPoint(0.256f, 0.0f, true); },
          0.32f * 0.8f < 0.256f ? 1.0 : 0.0,
          0.32 * 0.8 < static_cast<double>(0.256f) ? 1.0 : 0.0 },
        { "ascending impedance: decade 1's band correction, c - c' in single precision (100732.008 Hz, 5 mV)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::BandCorrectedAmplitude(100732.008f, 0.005f)); },
          0.005f * 1.64f / (1.64f - (100732.008f - 100000.0f) / 200000.0f * (1.64f - 1.62f)),
          static_cast<float>(static_cast<double>(0.005f) * static_cast<double>(1.64f)
                             / (static_cast<double>(1.64f)
                                - (static_cast<double>(100732.008f) - 100000.0) / 200000.0
                                    * (static_cast<double>(1.64f) - static_cast<double>(1.62f)))) },
        { "multi-sine table: the constants 2 pi / 5120 and pi / 180 and the sines' argument in single "
          "precision (peak 0.1 V at 0.1 mV per code, word 77)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::imp::MultiSineTableWords(0.1f, 1e-4f)[77]); },
          MultiSineWord<float>(0.1f, 1e-4f, 77),
          MultiSineWord<double>(0.1f, 1e-4f, 77) },
        { "multi-sine slow decades: 10^(h/p) in double precision times the base, stored as a float "
          "(10 - 100 uHz, 2 points, index 1)",
          [](plat::ScriptedUi&) {
              // The index must name a slow decade that exists, since the returned pointer is used
              // at once. Index 1 of 2 points is the middle of the decade on a logarithmic scale:
              // 10^0.5 x 1e-5, about 3.16e-5 Hz.
              return static_cast<double>(engine::imp::MultiSineSlowFrequency(*engine::imp::MultiSineSlowDecadeAt(11), 2, 1));
          },
          static_cast<float>(std::pow(10.0, 0.5) * static_cast<double>(1e-5f)),
          static_cast<float>(std::pow(10.0, 0.5)) * 1e-5f },
        { "multi-sine slow decades: the interval 1 / (40960 f) in single precision and its conversions "
          "(0.001 - 0.01 Hz, 0.00107788353 Hz)",
          [](plat::ScriptedUi&) {
              const auto* row = engine::imp::MultiSineSlowDecadeAt(9);
              return static_cast<double>(
                  engine::imp::CorrelationSamplingAt(engine::imp::kMultiSineSineWords, 0.00107788353f, row->conversion).conversions);
          },
          Conversions<float>(40960, 0.00107788353f, 3e-6f),
          Conversions<double>(40960, 0.00107788353f, 3e-6f) },
        { "multi-sine slow decades: the base as a float (0.01 Hz is 0.0099999998: the top of 0.01 - 0.1 Hz "
          "with 1 point is 0.099999994)",
          [](plat::ScriptedUi&) {
              // With 1 point per decade, index 1 is a full decade above the base, so the power is
              // exactly 10 and the result shows nothing but how the base was rounded.
              return static_cast<double>(engine::imp::MultiSineSlowFrequency(*engine::imp::MultiSineSlowDecadeAt(8), 1, 1));
          },
          static_cast<float>(10.0 * static_cast<double>(0.01f)),
          static_cast<float>(10.0 * 0.01) },

        // ---- Galvanostatic current control.
        { "current range: the magnitude in double precision against the bounds (the float of 3.25e-5 A "
          "lies above it: range 4)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::SelectCurrentRange(3.25e-5f, 0).code); },
          static_cast<double>(3.25e-5f) <= 3.25e-5 ? 5.0 : 4.0,
          3.25e-5f <= 3.25e-5f ? 5.0 : 4.0 },
        { "current range: the control value's product rounded once to single precision (0.1 A x 10.1)",
          [](plat::ScriptedUi&) { return static_cast<double>(engine::SelectCurrentRange(0.1f, 0).value); },
          static_cast<float>(static_cast<double>(0.1f) * 10.1),
          0.1f * 10.1f },

        // ---- The graph engine.
        { "graph point: the offset x - x minimum in double precision, x 0.2252 on the range 0.1 .. 1.1",
          [](plat::ScriptedUi&) { return CanvasXOf(0.2252f, 0.1f, 1.1f); },
          2000 + std::trunc(7500.0 * (static_cast<double>(0.2252f) - 0.1f) / (static_cast<double>(1.1f) - 0.1f)),
          2000 + std::trunc(7500.0 * static_cast<double>(0.2252f - 0.1f) / (static_cast<double>(1.1f) - 0.1f)) },
        { "graph scale: the axis ends in single precision (X range 0 .. 0.9 V: nine steps of the float "
          "0.1 give 0.90000004)",
          [](plat::ScriptedUi&) { return RoundedXMax(0.9f); },
          9.0f * (1.0f / 10.0f),
          static_cast<float>(9.0 * (1.0 / 10.0)) },

        // ---- The data view.
        { "view: canvas to data x in single precision (canvas 3001 on the range 0.1 .. 1.1)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              // The range is written straight into the view, and the conversion needs no data and
              // no paint. Canvas 3001 is 1001 units into the box, so the result is about 0.2335.
              road.view.m_fXMin = 0.1f;
              road.view.m_fXMax = 1.1f;
              return static_cast<double>(road.view.DeviceToDataX(3001));
          },
          0.1f + (1.1f - 0.1f) * (static_cast<float>(3001 - 2000) / 7500.0f),
          static_cast<float>(static_cast<double>(0.1f) + (static_cast<double>(1.1f) - 0.1f) * (1001.0 / 7500.0)) },
        { "view: the graph's height with the header, 400 x the float 0.95 in double precision (379.99999)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.keep(g_fYScale) = 1.0f;
              road.Data(0, 10, [](int i) { return 0.1f * static_cast<float>(i); }, [](int i) { return 1e-6f * static_cast<float>(i); });
              // The header text and the switch that shows it are both set, since the reduced
              // height belongs to a view with a header.
              road.doc.m_data.m_strHeader = "header";
              road.view.m_bShowHeader = 1;
              road.Paint();
              // The float of 0.95 lies slightly below 0.95, so 400 times it is 379.999995 and
              // truncates to 379. With the double constant the height would be 380.
              return static_cast<double>(road.view.m_iPlotExtY);
          },
          std::trunc(400 * static_cast<double>(0.95f)),
          std::trunc(400 * 0.95) },
        { "view: the iR-compensation line of chronoamperometry from a sample interval of 0.02 s, "
          "the float of 0.02 compared in double precision (no line at 0.02 s)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.Data(4, 10, [](int i) { return 0.02f * static_cast<float>(i); }, [](int i) { return 1e-6f * static_cast<float>(i); });
              road.doc.m_iIrCompMode[0] = 2;
              // The interval is set in the data block after Data, which does not write that field.
              // The float of 0.02 is slightly less than 0.02, so a comparison in double fails and
              // the line is absent.
              road.doc.m_data.m_fSampleInterval = 0.02f;
              road.view.m_bShowParam = 1;
              road.Paint();
              return road.Column("Current Interrupt iR Comp Applied").empty() ? 0.0 : 1.0;
          },
          static_cast<double>(0.02f) >= 0.02 ? 1.0 : 0.0,
          0.02f >= 0.02f ? 1.0 : 0.0 },
        { "view: the Levich concentration, constants and products in single precision (slope 2)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.keep(g_iGraphShow[8]) = 0;
              // The points lie exactly on y = 2x + 1, so the fit gives the slope 2 that
              // LevichConcentration is called with, and the intercept of 1 has to be kept out of
              // it.
              road.Data(1, 10, [](int i) { return i + 1.0f; }, [](int i) { return 2.0f * (i + 1.0f) + 1.0f; });
              CEcDoc& doc = road.doc;
              doc.m_iPeakParamPlot = doc.m_iPeakParamLinearFit = doc.m_iPeakParamSolve = 1;
              doc.m_iPeakParamKind = 3;
              // Target 0 asks for the concentration, so the other four quantities are supplied as
              // known. They must match the values built into LevichConcentration.
              doc.m_iPeakParamTarget = 0;
              doc.m_fLevichElectrons = 1.0f;
              doc.m_fLevichDiameter = 3.0f;
              doc.m_fLevichViscosity = 0.01f;
              doc.m_fLevichDiffusion = 1e-5f;
              road.view.m_bShowResult = 1;
              road.Paint();
              return road.ColumnNumber("Concentration (mol/L) = ");
          },
          LevichConcentration<float>(2.0f),
          LevichConcentration<double>(2.0) },
        { "view: the circle through three marked impedance points in single precision (its radius)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.view.m_fXMin = road.view.m_fYMin = 0.1f;
              road.view.m_fXMax = road.view.m_fYMax = 1.1f;
              // The three points are spread over the end of the first mark and both ends of the
              // second. FitSemicircle reads them in canvas units together with the view's ranges,
              // so the ranges are set first; no paint is needed.
              road.view.m_ptMark1To = { kCircleX[0], kCircleY[0] };
              road.view.m_ptMark2From = { kCircleX[1], kCircleY[1] };
              road.view.m_ptMark2To = { kCircleX[2], kCircleY[2] };
              road.view.FitSemicircle();
              return static_cast<double>(road.view.m_fCircleR);
          },
          CircleRadius<float>(kCircleX, kCircleY),
          CircleRadius<double>(kCircleX, kCircleY) },
        { "view: the noise mean in single precision (1e8, 1, -1e8, 1 and 0 A)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              // Near 1e8 floats are 8 apart, so the first 1 is lost. After -1e8 the sum is 0 and
              // just the second 1 remains, giving a mean of 0.2. In double both survive and the
              // mean is 0.4. The order of the values is what makes the difference.
              const float values[] = { 1e8f, 1.0f, -1e8f, 1.0f, 0.0f };
              road.Data(37, 5, [](int i) { return 0.5f * static_cast<float>(i); }, [&](int i) { return values[i]; });
              road.doc.m_data.m_iEcnMode = 0;
              road.view.m_bShowResult = 1;
              road.Paint();
              return road.ColumnNumber("i mean (A) =");
          },
          FourDigits((((1e8f + 1.0f) + -1e8f) + 1.0f + 0.0f) / 5.0f),
          FourDigits((1e8 + 1.0 - 1e8 + 1.0 + 0.0) / 5.0) },
        { "view: the noise window's first point, X Freeze from / interval in single precision "
          "(0.7 .. 1.4 s at 0.1 s are points 7 .. 13; the mean of their currents i x 1e-6 A)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.Data(37, 20, [](int i) { return 0.1f * static_cast<float>(i); }, [](int i) { return 1e-6f * static_cast<float>(i); });
              road.doc.m_data.m_iEcnMode = 0;
              // The frozen X range is read from the setup block, while the noise mode above is set
              // in the data block.
              road.doc.m_setup.m_iOption64 = 1;
              road.doc.m_setup.m_fSampleInterval = 0.1f;
              road.doc.m_setup.m_fXMin = 0.7f;
              // In single precision 0.7 / 0.1 and 1.4 / 0.1 round to 7 and 14, the end being
              // exclusive: points 7 .. 13 with a mean of 1e-5 A. In double the quotients fall just
              // short and truncate to 6 and 13, which gives points 6 .. 12 and a mean of 9e-6 A.
              road.doc.m_setup.m_fXMax = 1.4f;
              road.view.m_bShowResult = 1;
              road.Paint();
              return road.ColumnNumber("i mean (A) =");
          },
          FourDigits((std::trunc(0.7f / 0.1f) + std::trunc(1.4f / 0.1f) - 1.0) / 2.0 * 1e-6),
          FourDigits((std::trunc(static_cast<double>(0.7f) / static_cast<double>(0.1f))
                      + std::trunc(static_cast<double>(1.4f) / static_cast<double>(0.1f)) - 1.0)
                     / 2.0 * 1e-6) },
        { "view: a CV-fit rate of the float 1e-8 is the undecided mark (compared in single precision)",
          [](plat::ScriptedUi&) {
              ViewRoad road;
              road.keep(g_iGraphShow[8]) = 0;
              road.Data(0, 10, [](int i) { return 0.1f * static_cast<float>(i); }, [](int i) { return 1e-6f * static_cast<float>(i); });
              CEcDoc& doc = road.doc;
              doc.m_iCvFitResult = 1;
              doc.m_fCvFitError = 0.01f;
              // One reaction is declared and its entries stand at index 1, so the reaction arrays
              // are filled from 1 and not from 0.
              doc.m_iReactions = 1;
              doc.m_iReactionType[1] = 3;
              doc.m_fCvFitK[1] = 10.0f;
              // The mark is the float nearest to 1e-8. Compared with the double 1e-8 it would not
              // be equal, and the line that Column looks for would be missing.
              doc.m_fCvFitE0[1] = 1e-8f;
              road.view.m_bShowResult = 1;
              road.Paint();
              return road.Column("DecideK").empty() ? 0.0 : 1.0;
          },
          1e-8f == 1e-8f ? 1.0 : 0.0,
          static_cast<double>(1e-8f) == 1e-8 ? 1.0 : 0.0 },
    };
}

} // namespace ectest
