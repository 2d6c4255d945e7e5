// Results on the graph: the marked-line conversions, the fitted lines of the analysis plots with
// their reports, the peak results by segment and shape, the technique blocks, and the manual
// results marked with the mouse.
#include "ViewMouseFixture.h"
#include "sim/cv/CCvFitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>

namespace ectest {
namespace {

class ViewResults : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        g_iGraphShow[8] = 0; // no parameter lines: the column holds the results
        g_iReportPeakPotential = g_iReportHalfPeak = g_iReportPeakCurrent = g_iReportPeakArea = 1;
    }
    void TearDown() override
    {
        g_fSampleConc = g_fStdAddSlope = g_fStdAddIntercept = g_fStdAddCorrelation = 0.0f;
        ViewFixture::TearDown();
    }

    /// The texts the paint wrote in the right-hand column.
    std::vector<std::string> Column() const
    {
        std::vector<std::string> texts;
        for (const auto& t : view.m_columnTexts)
            texts.push_back(t.text);
        return texts;
    }
    bool InColumn(const std::string& prefix) const
    {
        for (const auto& t : view.m_columnTexts)
            if (t.text.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    /// No text of the column shows a number that is not one.
    void ExpectNoNanOrInf() const
    {
        for (const auto& t : view.m_columnTexts) {
            EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
            EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
        }
    }

    /// Points x(i), y(i) as the display of an analysis plot (both blocks' counts).
    void Points(int n, const std::function<float(int)>& x, const std::function<float(int)>& y)
    {
        Data(1, n, x, y);
    }

    /// A cyclic voltammogram of `segments` segments from 0.5 V to -0.3 V and back, 1 mV per point,
    /// with a Gaussian peak on a sloping background in each segment; segments first..last shown.
    void SegmentedCv(int segments, int first, int last)
    {
        const int half = 800;
        Data(
            0,
            half * segments,
            [](int i) {
                const int j = i % half;
                return (i / half) % 2 == 0 ? 0.5f - 0.001f * j : -0.3f + 0.001f * j;
            },
            [](int i) {
                const int j = i % half;
                const float e = (i / half) % 2 == 0 ? 0.5f - 0.001f * j : -0.3f + 0.001f * j;
                const float g = std::exp(-((e - 0.1f) / 0.03f) * ((e - 0.1f) / 0.03f));
                return ((i / half) % 2 == 0 ? 1e-5f : -1e-5f) * g + 1e-6f * e;
            });
        for (CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
            b->m_fInitE = b->m_fHighE = 0.5f;
            b->m_fLowE = -0.3f;
            b->m_fInitPN = 0.0f;
            b->m_fSampleInterval = 0.001f;
            b->m_fScanRate = 0.1f;
            b->m_fSegments = static_cast<float>(segments);
            b->m_iSegmentFrom = first;
            b->m_iSegmentTo = last;
            b->m_fPeakWidth = 0.5f;
            b->m_fPeakParam2 = 100.0f;
            b->m_fPeakParam3 = 1e-9f;
        }
    }
};

TEST_F(ViewResults, DataPointsBecomeMarkedLineEnds)
{
    view.m_fXMin = view.m_fYMin = 0.0f;
    view.m_fXMax = view.m_fYMax = 1.0f;
    // Clamped into the box, stored by the mark count, the count advanced on a second end.
    view.m_iMarkCount = 1;
    view.DataToDevicePoint(0.5f, 2.0f, 0);
    view.DataToDevicePoint(-1.0f, 0.2f, 1);
    EXPECT_EQ(view.m_ptMark1From, (plat::Point { 5750, 9500 }));
    EXPECT_EQ(view.m_ptMark1To, (plat::Point { 2000, 3500 }));
    EXPECT_EQ(view.m_iMarkCount, 2);
    view.m_iMarkCount = 3;
    view.m_ptMark2To = {};
    view.DataToDevicePoint(0.5f, 0.5f, 1);
    EXPECT_EQ(view.m_iMarkCount, 4);
    EXPECT_EQ(view.m_ptMark2To, (plat::Point {}));

    // Inside only: a point outside the box gives (0, 0), the count untouched.
    view.DataToDevicePointInBox(0.5f, 0.5f, 0);
    view.DataToDevicePointInBox(1.5f, 0.5f, 1);
    EXPECT_EQ(view.m_ptMark2From, (plat::Point { 5750, 5750 }));
    EXPECT_EQ(view.m_ptMark2To, (plat::Point {}));
    EXPECT_EQ(view.m_iMarkCount, 4);

    // A line steeper than the box ends where it crosses the top and the bottom of the range.
    view.m_fLineSlope = 4.0f;
    view.m_fLineIntercept = -1.5f;
    view.m_iMarkCount = 1;
    view.SetFitLineEnds(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(view.m_ptMark1From, (plat::Point { view.DataToDeviceX(0.375f), 2000 }));
    EXPECT_EQ(view.m_ptMark1To, (plat::Point { view.DataToDeviceX(0.625f), 9500 }));
}

TEST_F(ViewResults, SegmentsAreReportedOneBlockEach)
{
    SegmentedCv(4, 2, 4);
    Paint();
    const auto texts = Column();
    std::vector<std::string> headings;
    for (const auto& t : texts)
        if (t.rfind("Segment", 0) == 0)
            headings.push_back(t);
    EXPECT_EQ(headings, (std::vector<std::string> { "Segment 2:", "Segment 3:", "Segment 4:" }));
    EXPECT_TRUE(InColumn("Ep = 0.100V"));
    // Each found peak is marked with its baseline and its peak line.
    EXPECT_GE(Lines("line ").size(), 6u);
    // The display window is given back.
    EXPECT_EQ(doc.m_data.m_iWindowLast, 3200);
}

TEST_F(ViewResults, TimeDisplayMovesTheMarksNotTheResults)
{
    // The segments of the voltammogram peak at 0.1 V: point 400 of segment 1 (4.01 s at 10 ms per
    // point) and point 1200 of segment 2 (12.01 s). The solar cell's sweep runs from -0.2 V to
    // 0.8 V, its current crossing 0 A near 0.6 V.
    struct Case
    {
        const char* what;
        std::function<void()> data;
        const char* line;
        float lastPeak[2]; ///< x of the last peak line on the potential and on the time axis
    };
    const Case cases[] = {
        { "cyclic voltammogram", [this] { SegmentedCv(2, 1, 2); }, "Ep = 0.100V", { 0.1f, 12.01f } },
        { "solar plot",
          [this] {
              const auto e = [](int i) { return -0.2f + 0.001f * i; };
              Data(1, 1000, e, [&e](int i) { return 1e-3f * (std::exp((e(i) - 0.6f) / 0.05f) - 1.0f); });
              for (CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
                  b->m_fSampleInterval = 0.001f;
                  b->m_fScanRate = 0.1f;
                  b->m_iDataChannel = 2;
              }
          },
          "Voc (V) = 0.599",
          {} },
    };
    for (const Case& c : cases) {
        c.data();
        std::vector<std::string> onPotentials;
        for (const int cvTime : { 0, 1 }) {
            SCOPED_TRACE(std::string(c.what) + (cvTime ? " against time" : ""));
            g_iCvTimeDisplay = cvTime;
            doc.PrepareDisplayData();
            Paint();
            if (!cvTime)
                onPotentials = Column();
            EXPECT_EQ(Column(), onPotentials);
            EXPECT_TRUE(InColumn(c.line));
            if (c.lastPeak[cvTime] == 0.0f)
                continue;
            // The last peak line drawn, from its top to the baseline, stands at the peak.
            const int peakX = view.DataToDeviceX(c.lastPeak[cvTime]);
            EXPECT_NE(view.m_ptMark2From.y, 0);
            EXPECT_NE(view.m_ptMark2To.y, 0);
            EXPECT_NEAR(view.m_ptMark2From.x, peakX, 3);
            EXPECT_NEAR(view.m_ptMark2To.x, peakX, 3);
        }
    }
}

TEST_F(ViewResults, PeakShapesWriteTheirOwnLines)
{
    struct Case
    {
        int shape;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        { 0, { "Ep = ", "Eh = ", "Hpw = ", "ip = ", "Ap = " }, { "Ah = " } },
        { 1, { "Ep = ", "Eh = ", "ip = ", "Ah = " }, { "Hpw = ", "Ap = " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // A linear sweep with one peak: Gaussian, or a diffusive peak with its t^-1/2 tail.
        Data(
            1,
            800,
            [](int i) { return 0.5f - 0.001f * i; },
            [&c](int i) {
                const float e = 0.5f - 0.001f * i;
                if (c.shape == 0)
                    return 1e-5f * std::exp(-((e - 0.1f) / 0.03f) * ((e - 0.1f) / 0.03f));
                const float z = (0.1f - e) / 0.0257f;
                return 1e-5f / (1.0f + std::exp(-z)) / std::sqrt(1.0f + std::max(0.0f, 0.1f - e) / 0.02f);
            });
        for (CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
            b->m_iPeakShape = c.shape;
            b->m_fInitPN = 0.0f;
            b->m_fScanRate = 0.1f;
            b->m_fSampleInterval = 0.001f;
            b->m_fPeakWidth = 0.5f;
            b->m_fPeakParam2 = 100.0f;
            b->m_fPeakParam3 = 1e-9f;
        }
        Paint();
        for (const auto& p : c.present)
            EXPECT_TRUE(InColumn(p)) << p;
        for (const auto& a : c.absent)
            EXPECT_FALSE(InColumn(a)) << a;
    }
}

TEST_F(ViewResults, AnalysisPlotsWriteTheirFits)
{
    // Points on y = 2x + 1 (x 1..10).
    const auto line = [this] { Points(10, [](int i) { return i + 1.0f; }, [](int i) { return 2.0f * (i + 1.0f) + 1.0f; }); };

    // Standard addition: the analysis' line and concentration, no intercept.
    line();
    doc.m_iXYPlotMode = doc.m_iXYLinearFit = doc.m_iStdAddPlot = 1;
    g_fStdAddSlope = 3.0f;
    g_fStdAddIntercept = 6.0f;
    g_fStdAddCorrelation = 0.99f;
    g_fSampleConc = 2.0f;
    Paint();
    EXPECT_EQ(Column(), (std::vector<std::string> { "Slp = 3", "Cor = 0.99000", "Conc. = 2" }));
    doc.m_iStdAddPlot = 0;

    // A calibration curve whose flat line gave the unknown no concentration shows none.
    doc.m_iCalibPlot = 1;
    g_fSampleConc = 0.0f;
    Paint();
    EXPECT_EQ(Column(), (std::vector<std::string> { "Slp = 2", "Int = 1", "Cor = 1.00000" }));
    doc.m_iCalibPlot = 0;

    // An X-Y fit of the points themselves.
    Paint();
    EXPECT_EQ(Column(), (std::vector<std::string> { "Slp = 2", "Int = 1", "Cor = 1.00000" }));
    doc.m_iXYPlotMode = 0;

    // Koutecky-Levich through the origin: no kinetic current, the parameters right after "Cor".
    doc.m_iPeakParamPlot = doc.m_iPeakParamLinearFit = doc.m_iPeakParamSolve = doc.m_iPeakParamZeroIntercept = 1;
    doc.m_iPeakParamKind = 4;
    doc.m_iPeakParamTarget = 0;
    Paint();
    auto texts = Column();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Int = 0");
    EXPECT_EQ(texts[3].rfind("Electron transfer no = 1.000 ", 0), 0u) << texts[3];
    EXPECT_FALSE(InColumn("ik"));
    EXPECT_TRUE(InColumn("Concentration (mol/L) = "));

    // With an intercept the kinetic current comes first.
    doc.m_iPeakParamZeroIntercept = 0;
    Paint();
    EXPECT_TRUE(InColumn("ik (A) = 1.000e+000 "));

    // A known value of 0 in a denominator leaves the solved line out.
    doc.m_fLevichElectrons = 0.0f;
    for (int kind : { 3, 4 }) {
        doc.m_iPeakParamKind = kind;
        Paint();
        EXPECT_TRUE(InColumn("Electron transfer no = 0.000 "));
        EXPECT_FALSE(InColumn("Concentration"));
        ExpectNoNanOrInf();
    }
}

TEST_F(ViewResults, PolarizationResistanceReportsTheCrossingAndR)
{
    // Currents through zero between 0.1 V and 0.2 V: equal magnitudes give the first point.
    Points(4, [](int i) { return 0.1f * i; }, [](int i) { return 1e-3f * (i - 1.5f); });
    doc.m_iSpecialPlot = 1;
    Paint();
    EXPECT_EQ(Column(), (std::vector<std::string> { "E (V, i=0) = 0.100 ", "Polar. R = 100 ohm", "Cor = 1.00000" }));

    // Two points are too few for a fit: the line is 0 and the resistance 1e20.
    Points(2, [](int i) { return 0.1f * i; }, [](int i) { return 1e-3f * (i - 0.5f); });
    Paint();
    EXPECT_EQ(Column(), (std::vector<std::string> { "E (V, i=0) = 0.000 ", "Polar. R = 1e+20 ohm", "Cor = 0.00000" }));
}

TEST_F(ViewResults, TechniqueBlocksKeepToTheirData)
{
    // Flat Mott-Schottky data: no flat-band potential.
    Data(28, 20, [](int i) { return 0.05f * i; }, [](int) { return 5.0f; });
    doc.m_data.m_iPlotData = doc.m_setup.m_iPlotData = 17;
    Paint();
    EXPECT_TRUE(InColumn("Slp = "));
    EXPECT_TRUE(InColumn("Cor = "));
    EXPECT_FALSE(InColumn("Ufb"));
    ExpectNoNanOrInf();

    // A solar-cell sweep shown per area with no sun intensity in its file: one sun.
    Data(1, 100, [](int i) { return -0.1f + 0.01f * i; }, [](int i) { return 1e-3f * (-0.1f + 0.01f * i) - 5e-4f; });
    doc.m_setup.m_iDataChannel = 2;
    doc.m_data.m_iCurrentDensity = 1;
    doc.m_data.m_fElectrodeArea = 1.0f;
    doc.m_fSunIntensity = 0.0f;
    Paint();
    EXPECT_TRUE(InColumn("Jsc (A) = "));
    EXPECT_TRUE(InColumn("Voc (V) = 0.500"));
    EXPECT_TRUE(InColumn("Efficiency = "));
    ExpectNoNanOrInf();
    doc.m_setup.m_iDataChannel = 0;

    // Noise statistics over an X Freeze range reaching past the run: the 40 points acquired.
    Data(37, 40, [](int i) { return 0.5f * i; }, [](int i) { return i % 2 ? 1e-6f : -1e-6f; });
    doc.m_data.m_iEcnMode = 0;
    doc.m_setup.m_iOption64 = 1;
    doc.m_setup.m_fSampleInterval = 0.5f;
    doc.m_setup.m_fXMin = 0.0f;
    doc.m_setup.m_fXMax = 500.0f;
    Paint();
    EXPECT_TRUE(InColumn("i mean (A) =0.000e+000"));
    EXPECT_TRUE(InColumn("i Deviation (A) =1.013e-006"));

    // Current and potential frozen from 10 s to 20 s at 0.5 s: points 20 to 39 of both channels,
    // then the ratio line; the points outside would move every value.
    Data(
        37,
        160,
        [](int i) { return 0.5f * (i % 80); },
        [](int i) {
            const int k = i % 80;
            const float sign = k % 2 ? 1.0f : -1.0f;
            if (k < 20 || k >= 40)
                return i < 80 ? 5e-3f : 3.0f;
            return i < 80 ? sign * 1e-6f : sign * 0.01f;
        });
    doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = 80;
    doc.m_data.m_iEcnMode = 2;
    doc.m_setup.m_fXMin = 10.0f;
    doc.m_setup.m_fXMax = 20.0f;
    Paint();
    for (const char* line : { "i mean (A) =0.000e+000",
                              "i Deviation (A) =1.026e-006",
                              "E mean (V) =0.000e+000",
                              "E Deviation (V) =1.026e-002",
                              "SD Resistance (ohm) =1.000e+004" })
        EXPECT_TRUE(InColumn(line)) << line;
    doc.m_setup.m_iOption64 = 0;
}

TEST_F(ViewResults, AResultWithNothingToDivideByIsLeftOut)
{
    struct Case
    {
        const char* what;
        std::function<void()> data;
        std::vector<std::string> shown;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        { "noise of a current that does not vary",
          [&] {
              Data(
                  37,
                  40,
                  [](int i) { return 0.5f * i; },
                  [](int i) { return i < 20 ? 0.0f : 0.15f + 1e-4f * (i % 2); });
              doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = 20;
              doc.m_data.m_iEcnMode = 2;
          },
          { "i Deviation (A) =0.000e+000", "E Deviation (V) =" },
          { "SD Resistance" } },
        { "peak area of a sweep without a scan rate",
          [&] {
              SegmentedCv(1, 1, 1);
              doc.m_setup.m_fScanRate = doc.m_data.m_fScanRate = 0.0f;
          },
          { "Ep = ", "ip = " },
          { "Ap = " } },
        { "short-circuit current per no area",
          [&] {
              Data(
                  1,
                  100,
                  [](int i) { return -0.1f + 0.01f * i; },
                  [](int i) { return 1e-3f * (-0.1f + 0.01f * i) - 5e-4f; });
              doc.m_setup.m_iDataChannel = 3;
              doc.m_data.m_iCurrentDensity = 1;
              doc.m_data.m_fElectrodeArea = 0.0f;
          },
          { "Voc (V) = 0.500" },
          { "Jsc (A) = ", "FF = " } },
        { "reverse step whose times do not follow the first",
          [&] {
              Data(
                  tech::CA,
                  200,
                  [](int i) { return 0.001f * (i % 100 + 1); },
                  [](int i) { return i < 100 ? 1e-6f : -1e-6f; });
              for (CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
                  b->m_iSegmentPoints = 100;
                  b->m_fSegments = 2.0f;
              }
          },
          { "Forward:", "Slp = ", "Reverse:" },
          {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.data();
        Paint();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(InColumn(text)) << text;
        for (const std::string& text : c.left)
            EXPECT_FALSE(InColumn(text)) << text;
        ExpectNoNanOrInf();
        doc.m_setup.m_iDataChannel = 0;
        doc.m_data.m_iCurrentDensity = 0;
        doc.m_data.m_fElectrodeArea = 1.0f;
    }
    // The reverse step (the last case) writes no fit of its own: one "Slp" line, the forward
    // step's.
    const auto column = Column();
    EXPECT_EQ(std::count_if(column.begin(), column.end(), [](const std::string& t) { return t.rfind("Slp", 0) == 0; }),
              1);
}

TEST_F(ViewResults, CorrosionResultsContinueTheParameterBlock)
{
    // Tafel data with two slopes and the corrosion current: an empty line, then three lines in
    // the parameter block's colour (the peak results take the results colour).
    Data(3, 100, [](int i) { return -0.5f + 0.01f * i; }, [](int i) { return -8.0f + 0.03f * i; });
    g_iGraphShow[8] = 1;
    doc.m_iCorrosionPlot = 1;
    doc.m_fCorrCatSlope = -8.5f;
    doc.m_fCorrAnoSlope = 9.25f;
    doc.m_fCorrCurrent = 2.5e-6f;
    Paint();
    const auto column = Column();
    ASSERT_GE(column.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(column.end() - 3, column.end()),
              (std::vector<std::string> { "Cat Slp (1/V)=-8.500", "Ano Slp (1/V)=9.250", "Corr i (A)=2.500e-006" }));
    std::string colour;
    int written = 0;
    for (const std::string& line : dc->LogicalLog()) {
        if (line.rfind("textcolor ", 0) == 0)
            colour = line.substr(10);
        if (line.rfind("text ", 0) == 0 && line.find("'Cat Slp") != std::string::npos) {
            EXPECT_EQ(colour, "#800000");
            ++written;
        }
    }
    EXPECT_EQ(written, 1);
}

TEST_F(ViewResults, CvFitParametersTakeThePlaceOfThePeaks)
{
    SegmentedCv(2, 1, 1);
    doc.m_iCvFitResult = 1;
    doc.m_fCvFitError = 0.01f;
    doc.m_iReactions = 2;
    doc.m_iReactionType[1] = 0;
    doc.m_iReactionType[2] = 3;
    doc.m_iFixE0[1] = 1;
    doc.m_fCvFitK[1] = 0.5f;
    doc.m_fCvFitE0[1] = 2e-5f;
    doc.m_fCvFitAlpha[1] = 0.5f;
    doc.m_fCvFitK[2] = 10.0f;
    doc.m_fCvFitE0[2] = 1e-8f;
    doc.m_fCvFitCdl = 1500.0f;
    Paint();
    EXPECT_EQ(Column(),
              (std::vector<std::string> {
                  "Ko1 = 0.5    ", "Eo1 fix= 2e-5    ", "Alpha1 = 0.5    ", "Kf2 = 10    ", "DecideK    ",
                  "C = 1.5e3uF  " }));

    // The window labels and the compact report stay inside the window when the parameter
    // column takes room from the plot (its viewport then starts left of the window).
    g_iGraphShow[8] = 1;
    CCvFitter& fitter = *doc.m_pCvFitter;
    fitter.m_equationCount = 1;
    std::copy_n(u"A+e=B", 6, fitter.m_equationText[0]);
    fitter.m_bestError = 0.0632;
    doc.m_fCvFitWindowE[0] = 0.132f;
    doc.m_fCvFitWindowE[1] = -0.034f;
    doc.m_fCvFitRangeX[0] = 0.5f;
    doc.m_fCvFitRangeX[1] = -0.3f;
    Paint();
    const char* const fitTexts[] = { "'0.132V'", "'-0.034V'", "A  +  e  =  B", "'FitError = 0.0632   '", "'Time = " };
    int checked = 0;
    for (const std::string& line : dc->Log()) {
        const auto isFitText = [&](const char* t) { return line.find(t) != std::string::npos; };
        if (line.rfind("text ", 0) != 0 || std::none_of(std::begin(fitTexts), std::end(fitTexts), isFitText))
            continue;
        ++checked;
        const int x = std::stoi(line.substr(line.rfind('@') + 1));
        EXPECT_GE(x, 0) << line;
        EXPECT_LT(x, 600) << line;
    }
    EXPECT_EQ(checked, 6); // the time is drawn twice
}

// A fit asked for on a zoomed plot maps the measured currents with the y range the view drew,
// the one its scale was taken from, not the document's unzoomed range.
TEST_F(ViewResults, CvFitMapsTheDataWithTheRangeTheViewDrew)
{
    Voltammogram();
    Paint();
    doc.m_iZoomed = 1;
    view.m_fXMin = -0.25f;
    view.m_fXMax = 0.25f;
    view.m_fYMin = 0.0f;
    view.m_fYMax = 1e-6f;
    doc.m_iCvFitPending = 1;
    doc.m_iCvFitStop = 0;
    Paint(); // the fit starts; the Digital Simulation dialog is cancelled
    const CCvFitter& w = *doc.m_pCvFitter;
    ASSERT_GT(w.m_pointCount, 0);
    ASSERT_NE(doc.m_setup.m_fYMin, view.m_fYMin);
    EXPECT_EQ(w.m_yAxisStart, view.m_fYMin);
    EXPECT_EQ(w.m_yRangeHigh, view.m_fYMax);
    // The point at the drawn y low lies on the plot's bottom edge.
    const auto lowest = std::min_element(w.m_measured, w.m_measured + w.m_pointCount);
    const int expected = static_cast<int>((*lowest - view.m_fYMin) * static_cast<double>(w.m_yScale)) + 2000;
    EXPECT_EQ(w.m_plotYMeasured[lowest - w.m_measured], expected);
    EXPECT_LT(expected, 2000);
}

TEST(CvFitterText, CompactExponentShortensTheExponent)
{
    const std::pair<const char*, const char*> cases[] = {
        { "2e-005", "2e-5" }, { "1.5e+003", "1.5e3" }, { "1e+000", "1" }, { "0.5    ", "0.5    " }, { "3e-10  ", "3e-10  " },
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        EXPECT_EQ(CCvFitter::CompactExponent(text), std::string(out).size() + 1); // the length plus one
        EXPECT_EQ(text, out);
    }
}

// ---- Manual results ----------------------------------------------------------------------------

class ViewManualResults : public MouseFixture
{
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        // Impedance data 0..10 both ways on a one-to-one panel.
        Data(14, 20, [](int i) { return 0.5f * i; }, [](int i) { return 0.25f * i; });
        OneToOne();
        view.m_fXMax = view.m_fYMax = 10.0f;
        doc.m_iManualResultsMode = 1;
    }
    int X(float x) const { return view.DataToDeviceX(x); }
    int Y(float y) const { return view.DataToDeviceY(y); }
    void Click(float x, float y)
    {
        Press(X(x), Y(y));
        Release(X(x), Y(y));
    }
    std::vector<std::string> Column() const
    {
        std::vector<std::string> texts;
        for (const auto& t : view.m_columnTexts)
            texts.push_back(t.text);
        return texts;
    }
};

TEST_F(ViewManualResults, ThreeClicksGiveTheSemicircle)
{
    Click(3.0f, 1.0f);
    Click(5.0f, 3.0f);
    EXPECT_TRUE(Column().empty());
    Click(7.0f, 1.0f);
    EXPECT_EQ(Column(),
              (std::vector<std::string> { "Xorg=5.000  Yorg=1.000 ", "Diameter = 4.000  ", "Xleft = 3.268  ",
                                          "Xright = 6.732  ", "Ymax = 3.000  " }));
    EXPECT_EQ(view.m_iCircleMarks, 0);

    // A circle wholly above the real axis meets it nowhere.
    view.m_columnTexts.clear();
    Click(3.0f, 5.0f);
    Click(5.0f, 7.0f);
    Click(7.0f, 5.0f);
    ASSERT_EQ(Column().size(), 5u);
    EXPECT_EQ(Column()[2], "Xleft = 0.000  ");
    EXPECT_EQ(Column()[3], "Xright = 0.000  ");
}

TEST_F(ViewManualResults, SemicircleIsDrawnWithinTheDisplayedRange)
{
    // The data block's copies of the displayed range hold what a file opened for display leaves
    // in them; the graph shows 0..10 both ways. The circle through (3, 1), (5, 3), (7, 1) is
    // drawn where the graph shows it.
    doc.m_data.m_fXMin = 0.0f;
    doc.m_data.m_fXMax = 0.1f;
    doc.m_data.m_fYMax = 1e-6f;
    Click(3.0f, 1.0f);
    Click(5.0f, 3.0f);
    host.marks.clear();
    Click(7.0f, 1.0f);
    int lines = 0;
    for (const std::string& mark : host.marks) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The arc's segments, not the arms of the click's cross.
        if (std::sscanf(mark.c_str(), "line %d,%d %d,%d", &x0, &y0, &x1, &y1) != 4
            || std::abs(x1 - x0) + std::abs(y1 - y0) > 100)
            continue;
        ++lines;
        EXPECT_GE(std::min(x0, x1), X(3.0f) - 1) << mark;
        EXPECT_LE(std::max(x0, x1), X(7.0f) + 1) << mark;
    }
    EXPECT_GT(lines, 10);
}

TEST_F(ViewManualResults, PointsWithoutACircleBeepAndStartAgain)
{
    const float kCases[][6] = {
        { 2.0f, 2.0f, 4.0f, 4.0f, 6.0f, 6.0f }, // on one line
        { 3.0f, 1.0f, 3.0f, 4.0f, 6.0f, 2.0f }, // first two with equal x
        { 3.0f, 1.0f, 3.0f, 1.0f, 6.0f, 2.0f }, // two alike
    };
    for (const auto& c : kCases) {
        view.m_columnTexts.clear();
        const std::size_t beeps = ui.Beeps().size();
        Click(c[0], c[1]);
        Click(c[2], c[3]);
        Click(c[4], c[5]);
        EXPECT_TRUE(Column().empty());
        EXPECT_EQ(ui.Beeps().size(), beeps + 1);
        EXPECT_EQ(view.m_iCircleMarks, 0);
    }
    // The next three clicks make a circle again.
    Click(3.0f, 1.0f);
    Click(5.0f, 3.0f);
    Click(7.0f, 1.0f);
    EXPECT_EQ(Column().size(), 5u);
}

TEST_F(ViewManualResults, TimeDisplayReportsThePotentialsOfThePickedPoints)
{
    // A sweep from -0.3 V to 0.5 V, 1 mV and 10 ms per point, with a peak at 0.1 V (point 400,
    // 4.01 s) on a sloping background. The same baseline, from point 150 to point 650, is
    // marked on the potential axis and on the time axis.
    const auto e = [](int i) { return -0.3f + 0.001f * static_cast<float>(i); };
    Data(tech::LSV, 800, e, [&e](int i) {
        const float u = (e(i) - 0.1f) / 0.03f;
        return 1e-5f * std::exp(-u * u) + 1e-6f * e(i);
    });
    for (CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
        b->m_fSampleInterval = 0.001f;
        b->m_fScanRate = 0.1f;
        b->m_iPeakShape = 0;
    }
    g_iReportPeakPotential = g_iReportHalfPeak = g_iReportPeakCurrent = g_iReportPeakArea = 1;
    std::vector<std::string> onPotentials;
    for (const int cvTime : { 0, 1 }) {
        SCOPED_TRACE(cvTime ? "against time" : "against potential");
        g_iCvTimeDisplay = cvTime;
        doc.PrepareDisplayData();
        view.m_fXMin = doc.m_pDispX[0];
        view.m_fXMax = doc.m_pDispX[799];
        view.m_fYMin = -2e-6f;
        view.m_fYMax = 1.2e-5f;
        view.m_columnTexts.clear();
        view.m_fLineIndex = 0.0f;
        const auto at = [this](int i) { return plat::Point { X(doc.m_pDispX[i]), Y(doc.m_pDispY[i]) }; };
        Drag(at(150).x, at(150).y, at(650).x, at(650).y);
        if (!cvTime)
            onPotentials = Column();
        EXPECT_EQ(Column(), onPotentials);
        EXPECT_NE(std::find(onPotentials.begin(), onPotentials.end(), "Ep = 0.100V"), onPotentials.end());
        // The peak line stands at the peak on the axis shown.
        EXPECT_NEAR(view.m_ptMark1From.x, X(cvTime ? 4.01f : 0.1f), 2);
        EXPECT_NEAR(view.m_ptMark1To.x, X(cvTime ? 4.01f : 0.1f), 2);
    }
}

TEST_F(ViewResults, APaintKeepsWhatItComputedUntilTheDataOrTheWindowChange)
{
    // Curves through their envelope from a few points on, peaks searched per segment: a paint
    // over the same data draws what the first did from what it kept; after any change it draws
    // what a view painting for the first time draws.
    SegmentedCv(2, 1, 2);
    view.m_iEnvelopeFrom = 16;
    auto drawing = [this] {
        std::vector<std::string> lines = Lines("line ");
        const std::vector<std::string> texts = Texts();
        lines.insert(lines.end(), texts.begin(), texts.end());
        return lines;
    };
    auto freshDrawing = [&] {
        CEcView fresh;
        fresh.AttachDocument(&doc);
        fresh.SetClientSize(600, 400);
        fresh.m_iEnvelopeFrom = 16;
        plat::RecordingDC record(600, 400, 96, false);
        fresh.Draw(record);
        std::vector<std::string> lines = LogLines(record, "line ");
        for (const std::string& line : LogLines(record, "text "))
            lines.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
        return lines;
    };
    Paint();
    const auto first = drawing();
    ASSERT_TRUE(InColumn("Ep = 0.100V"));
    Paint();
    EXPECT_EQ(drawing(), first);

    // The peaks move to 50 mV in place: the same arrays, the same window.
    for (int i = 0; i < 1600; ++i) {
        const float e = doc.m_pDispX[i];
        const float g = std::exp(-((e - 0.05f) / 0.03f) * ((e - 0.05f) / 0.03f));
        doc.m_pDispY[i] = doc.m_pRawY[i] = (i < 800 ? 1e-5f : -1e-5f) * g + 1e-6f * e;
    }
    Paint();
    EXPECT_TRUE(InColumn("Ep = 0.050V"));
    EXPECT_EQ(drawing(), freshDrawing());
    const auto moved = drawing();

    // One value alone: a spike that the curve draws and the search of its segment sees.
    doc.m_pDispY[1200] = doc.m_pRawY[1200] = -2e-5f;
    Paint();
    EXPECT_NE(drawing(), moved);
    EXPECT_EQ(drawing(), freshDrawing());

    // Other windows: the second segment alone, then a window that starts inside the first.
    for (CParamBlock* b : { &doc.m_setup, &doc.m_data })
        b->m_iSegmentFrom = b->m_iSegmentTo = 2;
    Paint();
    EXPECT_EQ(drawing(), freshDrawing());
    doc.m_data.m_iWindowFirst = 400;
    Paint();
    EXPECT_EQ(drawing(), freshDrawing());
}

} // namespace
} // namespace ectest
