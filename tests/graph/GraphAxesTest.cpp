// The axes on a recording device context: one whole pass, and the choices that change what
// an axis pass draws.
#include "GraphFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

/// An engine on a 1000 x 500 device after SetAxisTitles, CreateGdiObjects and DrawBackground,
/// with the log cleared.
struct AxesFixture : graphtest::Canvas
{
    AxesFixture()
    {
        graph.m_fXMin = 0;
        graph.m_fXMax = 1;
        graph.m_fYMin = -1e-6f;
        graph.m_fYMax = 1e-6f;
    }
    void Prepare()
    {
        graph.SetAxisTitles();
        graph.CreateGdiObjects(dc);
        graph.DrawBackground(dc);
        dc.ClearLog();
    }
};

} // namespace

TEST(GraphAxes, OneAxisPass)
{
    // Two majors with one minor tick each keep the pass short.
    AxesFixture f;
    f.graph.m_iXMajors = 2;
    f.graph.m_iXMinors = 1;
    f.graph.m_iYMajors = 2;
    f.graph.m_iYMinors = 1;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);

    const std::vector<std::string> expected = {
        // Frame, then the top ticks (major 150, minor 80 units).
        "pen solid 100 #960069",
        "polyline 2000,2000 2000,9500 9500,9500 9500,2000 2000,2000",
        "pen solid 60 #960069",
        "moveto 2000,9500",
        "line 2000,9500 2000,9650",
        "moveto 3875,9500",
        "line 3875,9500 3875,9580",
        "moveto 5750,9500",
        "line 5750,9500 5750,9650",
        "moveto 7625,9500",
        "line 7625,9500 7625,9580",
        "moveto 9500,9500",
        "line 9500,9500 9500,9650",
        // Bottom ticks with the numbers centred below the majors, then the X title.
        "font 'Arial Narrow' h=-375 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0",
        "textcolor #960069",
        "align center|top",
        "moveto 2000,2000",
        "line 2000,2000 2000,1850",
        "text 2000,1800 '0' align=center|top esc=0",
        "moveto 3875,2000",
        "line 3875,2000 3875,1920",
        "moveto 5750,2000",
        "line 5750,2000 5750,1850",
        "text 5750,1800 '0.5' align=center|top esc=0",
        "moveto 7625,2000",
        "line 7625,2000 7625,1920",
        "moveto 9500,2000",
        "line 9500,2000 9500,1850",
        "text 9500,1800 '1.0' align=center|top esc=0",
        "pen solid 1 #005f00",
        "font 'Times New Roman' h=-525 w=0 esc=0 orient=0 weight=700 italic=0 underline=0 strikeout=0",
        "textcolor #005f00",
        "align center|top",
        "text 5750,1000 'Potential / V' align=center|top esc=0",
        // Y: right ticks (major 80, minor 50), left ticks with right-aligned numbers.
        "pen solid 60 #960069",
        "moveto 9500,2000",
        "line 9500,2000 9580,2000",
        "moveto 9500,3875",
        "line 9500,3875 9550,3875",
        "moveto 9500,5750",
        "line 9500,5750 9580,5750",
        "moveto 9500,7625",
        "line 9500,7625 9550,7625",
        "moveto 9500,9500",
        "line 9500,9500 9580,9500",
        "font 'Arial Narrow' h=-375 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0",
        "textcolor #960069",
        "align right|top",
        "moveto 2000,9500",
        "line 2000,9500 1920,9500",
        "text 1850,9710 '10.0' align=right|top esc=0",
        "moveto 2000,7625",
        "line 2000,7625 1950,7625",
        "moveto 2000,5750",
        "line 2000,5750 1920,5750",
        "text 1850,5960 '0' align=right|top esc=0",
        "moveto 2000,3875",
        "line 2000,3875 1950,3875",
        "moveto 2000,2000",
        "line 2000,2000 1920,2000",
        "text 1850,2210 '-10.0' align=right|top esc=0",
        "pen solid 1 #005f00",
        // The turned Y title left of the numbers, centred on the box.
        "font 'Times New Roman' h=-525 w=0 esc=2700 orient=2700 weight=700 italic=0 underline=0 strikeout=0",
        "textcolor #005f00",
        "align left|top",
        "text 705,3600 'Current / 1e-7A' align=left|top esc=2700",
        // Grid style 0: pixels at the tick crossings of the interior majors.
        "pen dot 1 #969632",
        "pixel 5750,3875 #969632",
        "pixel 5750,5750 #969632",
        "pixel 5750,7625 #969632",
        "pixel 3875,5750 #969632",
        "pixel 5750,5750 #969632",
        "pixel 7625,5750 #969632",
        // The curve's marker, then the context left ready for the caller's text.
        "pen solid 1 #ff0000",
        "fillmode alternate",
        "bkmode opaque",
        "textcolor #000000",
        "align left|top",
        "font 'Arial Narrow' h=-275 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0",
    };
    EXPECT_EQ(f.dc.LogicalLog(), expected);
    EXPECT_EQ(f.graph.m_iXTicks, 4);
    EXPECT_EQ(f.graph.m_iXTicksPerMajor, 2);
    EXPECT_FLOAT_EQ(f.graph.m_fXTickDist, 1875.0f);
    EXPECT_FLOAT_EQ(f.graph.m_fXMax, 1.00001f); // lower end plus two rounded steps
}

TEST(GraphAxes, WithoutDrawingOnlyTheRangeIsRounded)
{
    AxesFixture f;
    f.graph.m_bDrawAxes = 0;
    f.graph.m_fXMin = 0.013f;
    f.graph.m_fXMax = 0.87f;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    EXPECT_TRUE(f.dc.Log().empty());
    EXPECT_FLOAT_EQ(f.graph.m_fXMin, 0.0f);
    EXPECT_FLOAT_EQ(f.graph.m_fXMax, 0.9f);
    EXPECT_EQ(f.graph.m_iXTicks, 10); // the tick state is left as it was
    EXPECT_EQ(f.graph.m_strXTitle, "Potential");

    f.graph.DrawYAxis(f.dc);
    EXPECT_FLOAT_EQ(f.graph.m_fYMax, 1e-6f);
    EXPECT_EQ(f.graph.m_strYTitle, "Current");
    // Only the marker and the state for the caller's text.
    EXPECT_EQ(f.Lines("text ").size(), 0u);
    EXPECT_EQ(f.Lines("line").size(), 0u);
    EXPECT_EQ(f.Lines("pen").size(), 1u);
    EXPECT_EQ(f.dc.LogicalLog().back(),
              "font 'Arial Narrow' h=-275 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0");
}

TEST(GraphAxes, SquareWaveGeneratorHasNoYAxis)
{
    AxesFixture f;
    f.graph.m_iTechnique = 35;
    f.graph.m_fYMin = -0.37f;
    f.graph.m_fYMax = 0.61f;
    f.Prepare();
    f.graph.DrawYAxis(f.dc);
    EXPECT_FLOAT_EQ(f.graph.m_fYMin, -0.37f);
    EXPECT_FLOAT_EQ(f.graph.m_fYMax, 0.61f);
    const std::vector<std::string> expected = {
        "bkmode opaque",
        "textcolor #000000",
        "align left|top",
        "font 'Arial Narrow' h=-275 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0",
    };
    EXPECT_EQ(f.dc.LogicalLog(), expected);
}

TEST(GraphAxes, GridLinesRunUpAndDownInTurn)
{
    AxesFixture f;
    f.graph.m_iGridStyle = 2;
    f.graph.m_bYGrid = 0;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);
    const auto log = f.dc.LogicalLog();
    const auto grid = std::find(log.begin(), log.end(), "pen dash 1 #969632");
    ASSERT_NE(grid, log.end());
    // X from 0 to 1 in 10 majors: nine interior lines at trunc(A x 150) x 5 from the left.
    const std::vector<std::string> first = {
        "moveto 2750,2000",
        "line 2750,2000 2750,9500",
        "moveto 3500,9500",
        "line 3500,9500 3500,2000",
    };
    EXPECT_EQ(std::vector<std::string>(grid + 1, grid + 5), first);
    EXPECT_EQ(std::count_if(grid, log.end(), [](const std::string& l) { return l.rfind("line ", 0) == 0; }), 9);
}

TEST(GraphAxes, GridStyleOutsideTheListHasNoPen)
{
    AxesFixture f;
    f.graph.m_iGridStyle = 9;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);
    for (const auto& pen : f.Lines("pen"))
        EXPECT_EQ(pen.find("#969632"), std::string::npos) << pen;
    EXPECT_EQ(f.Lines("pixel").size(), 0u);
}

TEST(GraphAxes, UserTitlesReplaceTitleAndUnit)
{
    AxesFixture f;
    f.graph.m_bUserXTitle = 1;
    f.graph.m_strUserXTitle = "E";
    f.graph.m_strUserXUnit = "mV";
    f.graph.m_bUserYTitle = 1;
    f.graph.m_strUserYTitle = "Flux";
    f.graph.m_strUserYUnit = "";
    f.graph.m_iYEngUnits = 1;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);
    EXPECT_EQ(f.graph.m_strXTitle, "E / mV");
    EXPECT_EQ(f.graph.m_strYTitle, "Flux / n");
}

TEST(GraphAxes, TinyFontsAreMeasuredWithTheLastUsableMetrics)
{
    // On a 10000-pixel device a logical unit is a pixel: a number font 8 units high reports
    // 9 with its leading, so the labels are placed with the stored height of 200.
    graphtest::Canvas f(10000, 10000);
    f.graph.m_iFontScale = 1;
    f.graph.m_lfNumber.height = -8;
    f.graph.SetAxisTitles();
    f.graph.CreateGdiObjects(f.dc);
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);
    const auto texts = f.Lines("text 1850,");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().rfind("text 1850,9600 ", 0), 0u) << texts.front();
    EXPECT_EQ(f.graph.m_iNumHeight, 200);
}

TEST(GraphAxes, NumbersOfALargeFontDoNotRunTogether)
{
    // Ten majors on each axis with a number font four times the default: the numbers that would
    // touch the one drawn before them are left out; the first of each axis stays.
    AxesFixture f;
    f.graph.m_iXMajors = 10;
    f.graph.m_iXMinors = 1;
    f.graph.m_iYMajors = 10;
    f.graph.m_iYMinors = 1;
    f.graph.m_lfNumber.height *= 4;
    f.Prepare();
    f.graph.DrawXAxis(f.dc);
    f.graph.DrawYAxis(f.dc);

    plat::FontDesc number = f.graph.m_lfNumber;
    number.height *= f.graph.m_iFontScale;
    f.dc.SetFont(number);
    struct Drawn
    {
        int x;
        int y;
        plat::Size size;
    };
    std::vector<Drawn> xs;
    std::vector<Drawn> ys;
    for (const std::string& line : f.Lines("text ")) {
        int x = 0;
        int y = 0;
        char text[64] = {};
        if (std::sscanf(line.c_str(), "text %d,%d '%63[^']'", &x, &y, text) != 3)
            continue;
        const plat::Size size = f.dc.GetTextExtent(text);
        if (y == 1800)
            xs.push_back({ x, y, size });
        else if (x == 1850)
            ys.push_back({ x, y, size });
    }
    ASSERT_GE(xs.size(), 2u);
    ASSERT_GE(ys.size(), 2u);
    EXPECT_LT(xs.size(), 11u) << "some numbers left out";
    EXPECT_EQ(xs.front().x, 2000);
    for (std::size_t k = 1; k < xs.size(); ++k)
        EXPECT_GT(xs[k].x - xs[k].size.cx / 2, xs[k - 1].x + xs[k - 1].size.cx / 2) << k;
    for (std::size_t k = 1; k < ys.size(); ++k)
        EXPECT_GE(std::abs(ys[k].y - ys[k - 1].y), std::abs(ys[k].size.cy)) << k;
}

TEST(GraphAxes, CrowdedXNumbersAreThinnedEvenly)
{
    // -0.20 .. 0.40 in steps of 0.05 with a large number font: the short "0" among the longer
    // numbers must not shift which numbers are drawn; they stay on every k-th major tick.
    for (const int scale : { 2, 3, 4 }) {
        AxesFixture f;
        f.graph.m_iTechnique = 8;
        f.graph.m_fXMin = -0.2f;
        f.graph.m_fXMax = 0.4f;
        f.graph.m_lfNumber.height *= scale;
        f.Prepare();
        f.graph.DrawXAxis(f.dc);
        std::vector<int> xs;
        for (const std::string& line : f.Lines("text ")) {
            int x = 0;
            int y = 0;
            if (std::sscanf(line.c_str(), "text %d,%d", &x, &y) == 2 && y == 1800)
                xs.push_back(x);
        }
        ASSERT_GE(xs.size(), 3u) << scale;
        EXPECT_EQ(xs.front(), 2000) << scale;
        for (std::size_t k = 2; k < xs.size(); ++k)
            EXPECT_NEAR(xs[k] - xs[k - 1], xs[1] - xs[0], 1) << "font x" << scale << ", number " << k;
    }
}
