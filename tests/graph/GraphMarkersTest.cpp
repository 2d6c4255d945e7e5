// Curves point by point: marker sizes and vertex tables, the fifteen point styles, the
// mapping of data points with its slack and pen-up rule, and the point modes.
#include "GraphFixture.h"

#include <gtest/gtest.h>

namespace {

/// An engine with its resources created on a square output, marker size factor 2 (30 units),
/// the range 0..1 on both axes, and the log cleared.
struct MarkerFixture : graphtest::Canvas
{
    // The marker and line width must be set before the three engine calls, which prepare the pens
    // and the marker from them. X is not set here because its default range already is 0..1.
    // Clearing the log last leaves each test with its own output alone.
    explicit MarkerFixture(int marker, int width = 1000, int height = 1000)
        : Canvas(width, height)
    {
        graph.m_iMarker = marker;
        graph.m_iLineWidth = 2;
        graph.m_fYMin = 0;
        graph.m_fYMax = 1;
        graph.CreateGdiObjects(dc);
        graph.UpdateDataPen(dc);
        graph.SelectMarker(dc);
        dc.ClearLog();
    }
    // g_iPointMode is a global that outlives the engine, so it is put back here, where an early
    // exit from a failed assertion also passes; otherwise the next test would draw in the wrong
    // mode.
    ~MarkerFixture() { g_iPointMode = 0; }
};

// Copies just the first count entries, since the styles use different numbers of vertices. The
// count must not exceed the length of m_ptMark.
std::vector<plat::Point> Vertices(const CGraphDraw& g, int count)
{
    return std::vector<plat::Point>(g.m_ptMark, g.m_ptMark + count);
}

} // namespace

// Marks are sized in logical units, which cover more device pixels along the larger extent. For
// 1000 x 500 the half width becomes 30 * 500 / 1000 = 15. For 640 x 480 it is 30 * 480 / 640 =
// 22.5, cut to 22.
TEST(GraphMarkers, SizeFollowsTheOutputAspect)
{
    struct Case
    {
        int width;
        int height;
        int markX;
        int markY;
    };
    // Equal width and height on the output: the larger extent's side shrinks.
    const Case cases[] = { { 1000, 1000, 30, 30 }, { 1000, 500, 15, 30 }, { 500, 1000, 30, 15 }, { 640, 480, 22, 30 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 10000 + c.height);
        MarkerFixture f(2, c.width, c.height);
        EXPECT_EQ(f.graph.m_iMarkX, c.markX);
        EXPECT_EQ(f.graph.m_iMarkY, c.markY);
    }
}

TEST(GraphMarkers, VertexTables)
{
    using P = plat::Point;
    struct Case
    {
        int style;
        std::vector<P> vertices;
    };
    // Offsets from the mark's centre, cut towards zero. The triangle has half width 30, its base
    // at 30 / sqrt(3) = 17.3, so -17, and its tip at 34.6, so 34. Style 10 walks the star's
    // outline, tip and inner corner in turn. Style 11 lists the five tips in the order of the
    // crossing strokes. Style 14 holds three pairs of opposite ends, at 30 * cos 60 = 15 and 30 *
    // sin 60 = 25.9, so 25.
    const Case cases[] = {
        { 8, { P{ -30, -17 }, P{ 30, -17 }, P{ 0, 34 } } },
        { 10,
          { P{ 0, 30 },
            P{ -6, 8 },
            P{ -28, 8 },
            P{ -10, -3 },
            P{ -17, -24 },
            P{ 0, -11 },
            P{ 17, -24 },
            P{ 10, -3 },
            P{ 28, 8 },
            P{ 6, 8 } } },
        { 11, { P{ 0, 30 }, P{ -17, -24 }, P{ 28, 8 }, P{ -28, 8 }, P{ 17, -24 } } },
        { 14, { P{ -30, 0 }, P{ 30, 0 }, P{ 15, 25 }, P{ -15, -25 }, P{ -15, 25 }, P{ 15, -25 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        MarkerFixture f(c.style);
        EXPECT_EQ(Vertices(f.graph, static_cast<int>(c.vertices.size())), c.vertices);
    }

    // On an output twice as wide as high the x offsets take the narrower half width.
    MarkerFixture wide(9, 1000, 500);
    EXPECT_EQ(Vertices(wide.graph, 3), (std::vector<P>{ P{ -15, -17 }, P{ 15, -17 }, P{ 0, 34 } }));
}

TEST(GraphMarkers, EveryStyleAtOnePoint)
{
    struct Case
    {
        int style;
        std::vector<std::string> log;
    };
    // With half size 30 around 5000,5000 the marks span 4970 to 5030. From 2 to 11 an even style
    // is the outline and the next odd one its filled form; the outlines made of lines return to
    // their first point. The arc starts and ends at the same point, which draws the full ellipse.
    // Styles 12 to 14 are separate strokes, each with a move of its own. Style 15 draws nothing.
    const Case cases[] = {
        { 1, { "pixel 5000,5000 #ff0000" } },
        { 2, { "arc 4970,4970 5030,5030 4970,5000 4970,5000" } },
        { 3, { "ellipse 4970,4970 5030,5030" } },
        { 4,
          { "moveto 4970,4970",
            "line 4970,4970 4970,5030",
            "line 4970,5030 5030,5030",
            "line 5030,5030 5030,4970",
            "line 5030,4970 4970,4970" } },
        { 5, { "fillrect 4970,4970 5030,5030 #ff0000" } },
        { 6,
          { "moveto 5000,4970",
            "line 5000,4970 4970,5000",
            "line 4970,5000 5000,5030",
            "line 5000,5030 5030,5000",
            "line 5030,5000 5000,4970" } },
        { 7, { "polygon 5000,4970 4970,5000 5000,5030 5030,5000" } },
        { 8,
          { "moveto 4970,4983", "line 4970,4983 5030,4983", "line 5030,4983 5000,5034", "line 5000,5034 4970,4983" } },
        { 9, { "polygon 4970,4983 5030,4983 5000,5034" } },
        { 10,
          { "moveto 5000,5030",
            "line 5000,5030 4994,5008",
            "line 4994,5008 4972,5008",
            "line 4972,5008 4990,4997",
            "line 4990,4997 4983,4976",
            "line 4983,4976 5000,4989",
            "line 5000,4989 5017,4976",
            "line 5017,4976 5010,4997",
            "line 5010,4997 5028,5008",
            "line 5028,5008 5006,5008",
            "line 5006,5008 5000,5030" } },
        { 11, { "polygon 5000,5030 4983,4976 5028,5008 4972,5008 5017,4976" } },
        { 12, { "moveto 4970,5000", "line 4970,5000 5030,5000", "moveto 5000,5030", "line 5000,5030 5000,4970" } },
        { 13, { "moveto 5030,5030", "line 5030,5030 4970,4970", "moveto 4970,5030", "line 4970,5030 5030,4970" } },
        { 14,
          { "moveto 4970,5000",
            "line 4970,5000 5030,5000",
            "moveto 5015,5025",
            "line 5015,5025 4985,4975",
            "moveto 4985,5025",
            "line 4985,5025 5015,4975" } },
        { 15, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        MarkerFixture f(c.style);
        f.graph.DrawPointAt(f.dc, 5000, 5000);
        // Compares the whole log, so an extra pen or brush change while drawing a point would fail
        // as well.
        EXPECT_EQ(f.dc.LogicalLog(), c.log);
        // The mark's rectangle is set for each style, including those whose drawing does not use
        // it.
        EXPECT_EQ(f.graph.m_rcMark, (plat::Rect{ 4970, 4970, 5030, 5030 }));
    }
}

TEST(GraphMarkers, FilledStylesFillWithTheCurveBrushAndWinding)
{
    MarkerFixture pentagram(11);
    // The pentagram's strokes cross and go round its centre twice. Winding fills that centre;
    // alternate filling would leave it hollow.
    EXPECT_EQ(pentagram.dc.GetPolyFillMode(), plat::WINDING);
    EXPECT_EQ(pentagram.dc.GetBrush(), plat::SolidBrush(plat::RGB(255, 0, 0)));
    EXPECT_EQ(pentagram.dc.GetPen(), pentagram.graph.m_pPenPoint.Get());
    MarkerFixture star(10);
    // Style 10 does not need winding, so the mode has to be set for either case and not left over
    // from style 11.
    EXPECT_EQ(star.dc.GetPolyFillMode(), plat::ALTERNATE);
}

TEST(GraphMarkers, LineLeavingTheRangeIsTwoStrokes)
{
    // Marker 0 is the plain line. The range 0..1 maps to 2000..9500, so 0.2, 0.6 becomes 2000 +
    // 0.2 * 7500 = 3500 and 2000 + 0.6 * 7500 = 6500.
    MarkerFixture f(0);
    f.graph.PlotPoint(f.dc, 0.0f, 0.5f);
    f.graph.PlotPoint(f.dc, 0.2f, 0.6f);
    f.graph.PlotPoint(f.dc, 0.4f, 1.5f); // above the range
    f.graph.PlotPoint(f.dc, 0.6f, 0.6f);
    f.graph.PlotPoint(f.dc, 1.0f, 0.5f);
    // The point above the range draws nothing and lifts the pen, so the next one inside moves
    // instead of drawing. Without that, a line would join 3500,6500 to 6500,6500 across the gap.
    const std::vector<std::string> expected = {
        "moveto 2000,5750",
        "line 2000,5750 3500,6500",
        "moveto 6500,6500",
        "line 6500,6500 9500,5750",
    };
    EXPECT_EQ(f.dc.LogicalLog(), expected);
    EXPECT_EQ(f.graph.m_bPenUp, 0);
}

TEST(GraphMarkers, MarkersSkipOutsidePoints)
{
    MarkerFixture f(1);
    // Cleared first, so that an outside point which wrongly lifted the pen would show. Only the
    // line style uses the lift.
    f.graph.m_bPenUp = 0;
    f.graph.PlotPoint(f.dc, 0.5f, -0.1f);
    EXPECT_TRUE(f.dc.Log().empty());
    EXPECT_EQ(f.graph.m_bPenUp, 0);
}

TEST(GraphMarkers, XHasSlackYHasNone)
{
    MarkerFixture f(1);
    f.graph.PlotPoint(f.dc, 1.0000005f, 0.5f); // within 1e-6 of the X span
    f.graph.PlotPoint(f.dc, 0.5f, 1.0000005f);
    f.graph.PlotPoint(f.dc, 1.00001f, 0.5f);
    // The first point is drawn right at the edge, 9500. The same excess on Y is refused, and so is
    // 1e-5 on X, ten times the slack.
    EXPECT_EQ(f.dc.LogicalLog(), (std::vector<std::string>{ "pixel 9500,5750 #ff0000" }));
}

struct ExtremeCase
{
    const char* what;
    bool yAxis;
    float min, max; // the data's extremes, given as the range
    int majors;     // user count, 0 automatic
};

const ExtremeCase kExtremeCases[] = {
    { "currents of +-10 uA", true, -1e-5f, 1e-5f, 0 },
    { "0 .. 10 uA", true, 0.0f, 1e-5f, 0 },
    { "-2 .. 10 uA", true, -2e-6f, 1e-5f, 0 },
    { "0 .. 0.2 uA", true, 0.0f, 2e-7f, 0 },
    { "+-0.5 mA", true, -5e-4f, 5e-4f, 0 },
    { "user majors across zero", true, -0.3f, 1.0f, 5 },
    { "user majors on X", false, 0.1f, 0.7f, 4 },
};

// Y has no slack, so a limit that rounding moved even slightly inside the data would drop the
// extreme point. The axes are drawn before the points so that whatever they do to the range or the
// tools is part of the check, with tiny ranges, ranges across zero and user major counts.
TEST(GraphMarkers, PointsAtTheDataExtremesAreDrawn)
{
    for (const ExtremeCase& c : kExtremeCases) {
        SCOPED_TRACE(c.what);
        MarkerFixture f(1);
        CGraphDraw& g = f.graph;
        (c.yAxis ? g.m_fYMin : g.m_fXMin) = c.min;
        (c.yAxis ? g.m_fYMax : g.m_fXMax) = c.max;
        (c.yAxis ? g.m_iYMajors : g.m_iXMajors) = c.majors;
        g.SetAxisTitles();
        g.DrawXAxis(f.dc);
        g.DrawYAxis(f.dc);
        // Selected again because the axes are drawn in between, and the points must come out with
        // the curve's pen and marker.
        g.UpdateDataPen(f.dc);
        g.SelectMarker(f.dc);
        f.dc.ClearLog();
        // The other coordinate is 0.5, the middle of its 0..1 range, so only the extreme itself
        // can cause a point to be dropped.
        for (const float v : { c.min, c.max })
            c.yAxis ? g.PlotPoint(f.dc, 0.5f, v) : g.PlotPoint(f.dc, v, 0.5f);
        EXPECT_EQ(f.Lines("pixel").size(), 2u);
    }
}

TEST(GraphMarkers, ReversedAxesMapFromTheOtherEdge)
{
    MarkerFixture f(1);
    f.graph.m_bXReverse = 1;
    f.graph.m_bYReverse = 1;
    // X 0 lands on the right edge, 9500, and Y 0.25 is measured from the top: 9500 - 0.25 * 7500 =
    // 7625.
    f.graph.PlotPoint(f.dc, 0.0f, 0.25f);
    EXPECT_EQ(f.dc.LogicalLog(), (std::vector<std::string>{ "pixel 9500,7625 #ff0000" }));
}

TEST(GraphMarkers, EmptyRangeDrawsNothing)
{
    MarkerFixture f(0);
    // A span of 0 cannot be divided by, so the point must be left out before it is mapped. The pen
    // stays up, as after a point outside the range.
    f.graph.m_fXMax = f.graph.m_fXMin;
    f.graph.PlotPoint(f.dc, 0.0f, 0.5f);
    EXPECT_TRUE(f.dc.Log().empty());
    EXPECT_EQ(f.graph.m_bPenUp, 1);
}

TEST(GraphMarkers, FourierPreparesALineButDrawsTheStyle)
{
    // Uses the bare canvas because MarkerFixture already selects the marker in its constructor,
    // before m_bFourier could be set.
    graphtest::Canvas f(1000, 1000);
    f.graph.m_iMarker = 5;
    f.graph.m_iLineWidth = 2;
    f.graph.m_bFourier = 1;
    f.graph.m_fYMin = 0;
    f.graph.m_fYMax = 1;
    f.graph.CreateGdiObjects(f.dc);
    f.graph.UpdateDataPen(f.dc);
    const plat::PenDesc before = f.dc.GetPen();
    f.dc.ClearLog();
    f.graph.SelectMarker(f.dc);
    // The line pen does not exist for a marker style: selecting it changes nothing.
    EXPECT_EQ(f.dc.GetPen(), before);
    EXPECT_EQ(f.dc.LogicalLog(), (std::vector<std::string>{ "fillmode alternate" }));
    f.graph.PlotPoint(f.dc, 0.5f, 0.5f);
    // The centre is 2000 + 0.5 * 7500 = 5750, and the square reaches 30 to either side.
    EXPECT_EQ(f.dc.LogicalLog().back(), "fillrect 5720,5720 5780,5780 #ff0000");
}

TEST(GraphMarkers, PointModes)
{
    // Mode 1 only moves, even with the pen up, and leaves the pen-up flag.
    MarkerFixture f(0);
    // Under this mode the point goes to the pen position only, which the mode 2 line below starts
    // from.
    g_iPointMode = 1;
    f.graph.PlotPoint(f.dc, 0.0f, 0.0f);
    EXPECT_EQ(f.dc.LogicalLog(), (std::vector<std::string>{ "moveto 2000,2000" }));
    EXPECT_EQ(f.graph.m_bPenUp, 1);

    // Mode 2 draws with a thin pen of its own and gives the curve pen back.
    f.dc.ClearLog();
    g_iPointMode = 2;
    const plat::PenDesc curvePen = f.dc.GetPen();
    // Mode 1 left the flag up; it is lowered by hand so that mode 2 draws from 2000,2000 instead
    // of just moving.
    f.graph.m_bPenUp = 0;
    f.graph.PlotPoint(f.dc, 1.0f, 1.0f);
    const std::vector<std::string> expected = {
        "pen solid 0 #003f3f",
        "line 2000,2000 9500,9500",
        "pen solid 20 #ff0000",
    };
    EXPECT_EQ(f.dc.LogicalLog(), expected);
    // The pen must match after the call, or the rest of the curve would go on in the thin pen.
    EXPECT_EQ(f.dc.GetPen(), curvePen);
}
