// The oblique three-dimensional frame: box geometry, equal spans, the edges' ranges and titles
// by plot type and quantity, ticks and numbers, the projection and the traces.
#include "GraphFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

using Rect4 = std::array<int, 4>; // left, right, bottom, top

// Copied into an array so that one comparison covers the four sides and a failure prints them
// together.
Rect4 Front(const CGraphDraw& g)
{
    return { g.m_iFront3D[0], g.m_iFront3D[1], g.m_iFront3D[2], g.m_iFront3D[3] };
}

Rect4 Back(const CGraphDraw& g)
{
    return { g.m_iBack3D[0], g.m_iBack3D[1], g.m_iBack3D[2], g.m_iBack3D[3] };
}

// Flattens the three edges to start and end pairs: the edge running across, the one running in
// depth, then the upright one. A pair with the larger number first is an edge that runs backwards,
// so the order within a pair matters to the comparisons.
std::array<float, 6> Edges(const CGraphDraw& g)
{
    const auto& e = g.m_fAxis3D;
    return { e[0][0], e[0][1], e[1][0], e[1][1], e[2][0], e[2][1] };
}

/// An image of X 0..100, Y 0..100 um and values 0..1e-9 A on a 100 x 100 area, resources made.
struct Frame : graphtest::Canvas
{
    // Plot type 2 puts X across, Y in depth and the value upright. Tests change single fields
    // after construction and then call DrawFrame3D, which works the box, edges and titles out from
    // the fields as they stand at that moment.
    Frame()
        : Canvas(1000, 1000)
    {
        graph.m_iExtX = 100;
        graph.m_iExtY = 100;
        graph.m_fXMin = 0;
        graph.m_fXMax = 100;
        graph.m_fYMin = 0;
        graph.m_fYMax = 100;
        graph.m_fZMin = 0;
        graph.m_fZMax = 1e-9f;
        graph.m_iDspData = 2;
        graph.CreateGdiObjects(dc);
    }
};

} // namespace

TEST(GraphFrame3D, BoxFollowsTheAreaAspect)
{
    struct Case
    {
        int width, height;
        Rect4 front, back;
    };
    // The horizontal sizes scale with height / width and the vertical ones stay fixed. For 200 x
    // 100 the ratio is 0.5: the front is 5000 * 0.5 = 2500 wide, so 2000 to 4500, and the back
    // starts at 2000 + 2500 * 0.5 = 3250 and is 4000 * 0.5 = 2000 wide, ending at 5250.
    const Case cases[] = {
        { 100, 100, { 2000, 7000, 2000, 7000 }, { 4500, 8500, 4500, 8500 } },
        { 200, 100, { 2000, 4500, 2000, 7000 }, { 3250, 5250, 4500, 8500 } },
        { 100, 200, { 2000, 12000, 2000, 7000 }, { 7000, 15000, 4500, 8500 } },
        // An area without height gives a flat box, not a fault.
        { 100, 0, { 2000, 2000, 2000, 7000 }, { 2000, 2000, 4500, 8500 } },
    };
    for (const auto& c : cases) {
        // Packs both sizes into one number for the failure message: 200100 stands for 200 x 100.
        SCOPED_TRACE(c.width * 1000 + c.height);
        Frame f;
        f.graph.m_iExtX = c.width;
        f.graph.m_iExtY = c.height;
        f.dc.ClearLog();
        f.graph.DrawFrame3D(f.dc);
        EXPECT_EQ(Front(f.graph), c.front);
        EXPECT_EQ(Back(f.graph), c.back);
    }

    Frame f;
    f.dc.ClearLog();
    f.graph.DrawFrame3D(f.dc);
    EXPECT_EQ(f.Lines("polyline "),
              (std::vector<std::string>{ "polyline 2000,2000 7000,2000 7000,7000 2000,7000 2000,2000",
                                         "polyline 4500,4500 8500,4500 8500,8500 4500,8500 4500,4500" }));
    const auto lines = f.Lines("line ");
    // Guards the iterator range below, which would run past the end if fewer than four lines were
    // logged.
    ASSERT_GE(lines.size(), 4u);
    // The box's connecting lines come before the ticks, from the front corner to the matching back
    // corner: bottom left, top left, bottom right, top right.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{ "line 2000,2000 4500,4500", "line 2000,7000 4500,8500",
                                         "line 7000,2000 8500,4500", "line 7000,7000 8500,8500" }));
    // 21 ticks on each of the three edges follow.
    EXPECT_EQ(lines.size(), 4u + 63u);
}

TEST(GraphFrame3D, ShorterRangeTakesTheLongerSpan)
{
    struct Case
    {
        float xMin, xMax, yMin, yMax;
        std::array<float, 4> after;
    };
    // The end at 0 stays and the other end moves away from it until the spans match: 0..40 beside
    // 0..100 becomes 0..100, and -40..0 becomes -100..0. The sign of the range is kept, so data
    // that lay inside it still does.
    const Case cases[] = {
        { 0, 100, 0, 40, { 0, 100, 0, 100 } },
        { 0, 100, -40, 0, { 0, 100, -100, 0 } },
        { -40, 0, 0, 100, { -100, 0, 0, 100 } },
        { 0, 100, 10, 50, { 0, 100, 10, 50 } }, // neither end at 0: kept
        { 0, 50, 0, 50, { 0, 50, 0, 50 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yMax - c.yMin + c.xMin);
        Frame f;
        f.graph.m_fXMin = c.xMin;
        f.graph.m_fXMax = c.xMax;
        f.graph.m_fYMin = c.yMin;
        f.graph.m_fYMax = c.yMax;
        // The widened limits are written back to the engine's own range fields, so drawing the
        // frame changes what later calls see.
        f.graph.DrawFrame3D(f.dc);
        EXPECT_EQ((std::array<float, 4>{ f.graph.m_fXMin, f.graph.m_fXMax, f.graph.m_fYMin, f.graph.m_fYMax }),
                  c.after);
    }
}

TEST(GraphFrame3D, PlotTypeArrangesEdgesAndTitles)
{
    // X 0..100, Y 0..100 after equal spans from 0..50; values 1..2.
    struct Case
    {
        int type;
        int reversed;
        std::array<float, 6> edges;
        const char* xTitle;
        const char* yTitle;
        const char* zTitle;
    };
    // Types 2 to 5 keep the value upright and turn or swap X and Y; types 4 and 5 swap the titles
    // along with the edges. Types 6 and 7 lay the value in depth and stand Y upright. Type 7 runs
    // its value edge from 2 to 1 even without reversal, so m_bZReverse turns it to 1 to 2. Type 0
    // gives the same arrangement as type 2.
    const Case cases[] = {
        { 2, 0, { 0, 100, 0, 100, 1, 2 }, "X", "Y", "Current" },
        { 2, 1, { 0, 100, 0, 100, 2, 1 }, "X", "Y", "Current" },
        { 3, 0, { 100, 0, 100, 0, 1, 2 }, "X", "Y", "Current" },
        { 4, 0, { 0, 100, 100, 0, 1, 2 }, "Y", "X", "Current" },
        { 5, 1, { 100, 0, 0, 100, 2, 1 }, "Y", "X", "Current" },
        { 6, 0, { 0, 100, 1, 2, 100, 0 }, "X", "Current", "Y" },
        { 6, 1, { 0, 100, 2, 1, 100, 0 }, "X", "Current", "Y" },
        { 7, 0, { 0, 100, 2, 1, 0, 100 }, "X", "Current", "Y" },
        { 7, 1, { 0, 100, 1, 2, 0, 100 }, "X", "Current", "Y" },
        { 0, 0, { 0, 100, 0, 100, 1, 2 }, "X", "Y", "Current" },
    };
    for (const auto& c : cases) {
        // Reads as plot type followed by the reversal flag: 61 is type 6 reversed.
        SCOPED_TRACE(c.type * 10 + c.reversed);
        Frame f;
        f.graph.m_fYMax = 50;
        // A value range of 1..2 cannot be mistaken for the 0..100 of X and Y, so the expected
        // pairs show which edge carries the values.
        f.graph.m_fZMin = 1;
        f.graph.m_fZMax = 2;
        f.graph.m_iDspData = c.type;
        f.graph.m_bZReverse = c.reversed;
        f.graph.DrawFrame3D(f.dc);
        EXPECT_EQ(Edges(f.graph), c.edges);
        EXPECT_EQ(f.graph.m_strXTitle, c.xTitle);
        EXPECT_EQ(f.graph.m_strYTitle, c.yTitle);
        EXPECT_EQ(f.graph.m_strZTitle, c.zTitle);
    }
}

TEST(GraphFrame3D, ValueTitleByQuantity)
{
    struct Case
    {
        int image, probe, impedance;
        const char* title;
        const char* unit;
    };
    // The first column decides which of the other two counts: with 0 the second column picks the
    // quantity, with 3 the third does, and 1 and 2 have one title each. A choice without a
    // quantity, such as 3 with 5 or a first column of 4, clears both title and unit.
    const Case cases[] = {
        { 0, 0, 0, "Current", "A" }, { 0, 1, 0, "Distance", "um" }, { 0, 2, 0, "Impedance", "Ohm" },
        { 1, 0, 0, "Potential", "V" }, { 2, 0, 0, "Height", "um" },  { 3, 0, 0, "Log Z", "Ohm" },
        { 3, 0, 1, "Phase", "deg" },   { 3, 0, 2, "Z", "Ohm" },      { 3, 0, 3, "Z'", "Ohm" },
        { 3, 0, 4, "Z\"", "Ohm" },     { 3, 0, 5, "", "" },          { 4, 0, 0, "", "" },
    };
    for (const auto& c : cases) {
        // One decimal digit per column: 304 is image 3, probe 0, impedance 4.
        SCOPED_TRACE(c.image * 100 + c.probe * 10 + c.impedance);
        Frame f;
        // The columns and the fields are named differently: image goes to m_iProbeMode and probe
        // to m_iSecmZData.
        f.graph.m_iProbeMode = c.image;
        f.graph.m_iSecmZData = c.probe;
        f.graph.m_iSecmDataSel = c.impedance;
        f.graph.DrawFrame3D(f.dc);
        EXPECT_EQ(f.graph.m_strZTitle, c.title);
        EXPECT_EQ(f.graph.m_strZUnit, c.unit);
    }

    // The user's titles replace the automatic ones axis by axis.
    Frame f;
    // The Y flag is left off on purpose, so Y must keep its automatic title and unit while X and Z
    // take the user's.
    f.graph.m_bUserZTitle = 1;
    f.graph.m_strUserZTitle = "Signal";
    f.graph.m_strUserZUnit = "nA";
    f.graph.m_bUserXTitle = 1;
    f.graph.m_strUserXTitle = "Across";
    f.graph.m_strUserXUnit = "mm";
    f.graph.DrawFrame3D(f.dc);
    // Title and unit are joined so that one comparison checks both.
    EXPECT_EQ(f.graph.m_strXTitle + f.graph.m_strXUnit, "Acrossmm");
    EXPECT_EQ(f.graph.m_strYTitle + f.graph.m_strYUnit, "Yum");
    EXPECT_EQ(f.graph.m_strZTitle + f.graph.m_strZUnit, "SignalnA");
}

TEST(GraphFrame3D, NumbersAndTitles)
{
    Frame f;
    // With 0..5 the six value numbers fall on whole steps, 0 to 5, which makes the sign change
    // easy to read off.
    f.graph.m_fZMin = 0;
    f.graph.m_fZMax = 5;
    f.graph.m_bNegCurrent = 1;
    f.dc.ClearLog();
    f.graph.DrawFrame3D(f.dc);
    const auto texts = f.Lines("text ");
    // Six numbers per edge, then the value, X and Y titles.
    ASSERT_EQ(texts.size(), 21u);
    // The numbers stand 200 below the front bottom side, whose ends are at x 2000 and 7000.
    EXPECT_EQ(texts[0], "text 2000,1800 '0' align=center|top esc=0");
    EXPECT_EQ(texts[5], "text 7000,1800 '100' align=center|top esc=0");
    // The depth numbers follow the lower right edge from back to front: the first stands 200 right
    // and 210 above the back corner 8500,4500, the last by the same offset from the front corner
    // 7000,2000. The prefix stops before the alignment.
    EXPECT_EQ(texts[6].substr(0, 20), "text 8700,4710 '0' a");
    EXPECT_EQ(texts[11].substr(0, 22), "text 7200,2210 '100' a");
    // Value numbers show the opposite sign.
    EXPECT_NE(texts[13].find("'-1'"), std::string::npos) << texts[13];
    EXPECT_NE(texts[17].find("'-5'"), std::string::npos) << texts[17];
    EXPECT_NE(texts[18].find("'Current / A' align=left|top esc=2700"), std::string::npos) << texts[18];
    // Centred under the front side: (2000 + 7000) / 2 = 4500.
    EXPECT_EQ(texts[19], "text 4500,1000 'X / um' align=center|top esc=0");
    EXPECT_NE(texts[20].find("'Y / um' align=left|top"), std::string::npos) << texts[20];
    // Ready for the traces and the caller's text.
    EXPECT_EQ(f.graph.m_iMarker, 0);
    EXPECT_EQ(f.graph.m_iLineWidth, 0);
    EXPECT_EQ(f.dc.GetBkMode(), plat::OPAQUE);
    EXPECT_EQ(f.dc.GetFont(), f.graph.m_pFontText.Get());
}

TEST(GraphFrame3D, ProjectionRunsFromBackToFront)
{
    Frame f;
    f.graph.m_fZMax = 10;
    // Has to run before ProjectPoint3D, because it sets the box corners and the edge ranges that
    // the projection maps against.
    f.graph.DrawFrame3D(f.dc);
    struct Case
    {
        float x, y, value;
        plat::Point at;
    };
    // Depth 0 is the back of the box. For 50, 50, 5 the depth is halfway, so the cross-section
    // lies midway between both rectangles: left (4500 + 2000) / 2 = 3250, right (8500 + 7000) / 2
    // = 7750, and the same upright. Half of each range then gives 5500,5500.
    const Case cases[] = {
        { 0, 0, 0, { 4500, 4500 } },     // back bottom left
        { 100, 0, 10, { 8500, 8500 } },  // back top right
        { 0, 100, 0, { 2000, 2000 } },   // front bottom left
        { 100, 100, 10, { 7000, 7000 } }, // front top right
        { 50, 50, 5, { 5500, 5500 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x + c.y + c.value);
        f.graph.ProjectPoint3D(c.x, c.y, c.value);
        EXPECT_EQ(f.graph.m_ptProjected, c.at);
    }

    // An edge with equal ends, or a value that is no number, puts the point at the edge's start.
    f.graph.m_fAxis3D[2][1] = f.graph.m_fAxis3D[2][0];
    // X and Y still lead to the front right, and the value falls back to the bottom, 2000.
    f.graph.ProjectPoint3D(100, 100, 7);
    EXPECT_EQ(f.graph.m_ptProjected, (plat::Point{ 7000, 2000 }));
    // The depth edge falls back to its start, the back side. The value edge still has equal ends
    // from the step above, so the point also stays at the bottom: 8500,4500.
    f.graph.ProjectPoint3D(100, std::numeric_limits<float>::quiet_NaN(), 7);
    EXPECT_EQ(f.graph.m_ptProjected, (plat::Point{ 8500, 4500 }));
}

TEST(GraphFrame3D, TracesStepAlongTheImage)
{
    struct Case
    {
        int type;
        int direction;
        float width; ///< image width: its sign gives the direction of the X steps
        int index;
        std::vector<std::string> lines;
    };
    // Cell size 50 on X, Y 0..100 and values 0..10 (or 0..-100 X for a negative width).
    const Case cases[] = {
        { 2, 0, 500, 1, { "moveto 3250,3250", "line 3250,3250 5500,3250", "line 5500,3250 7750,5500" } },
        { 2, 1, 500, 1, { "moveto 6500,4500", "line 6500,4500 5500,3250", "line 5500,3250 4500,4500" } },
        { 4, 0, 500, 1, { "moveto 4500,2000", "line 4500,2000 5500,3250", "line 5500,3250 6500,6500" } },
        { 6, 0, 500, 0, { "moveto 4500,8500", "line 4500,8500 6500,8500", "line 6500,8500 7750,7750" } },
        { 2, 0, -500, 0, { "moveto 8500,4500", "line 8500,4500 6500,4500", "line 6500,4500 4500,6500" } },
        { 1, 0, 500, 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.direction * 10 + c.index);
        Frame f;
        f.graph.m_fZMax = 10;
        f.graph.m_fCellSize = 50;
        // The points lie one cell, 50, apart although the width here is 500: the case table relies
        // on its sign alone.
        f.graph.m_fStepX = c.width;
        // A negative width makes X step 0, -50, -100, so the range has to lie below 0 for the
        // points to fall inside the box.
        if (c.width < 0) {
            f.graph.m_fXMin = -100;
            f.graph.m_fXMax = 0;
        }
        f.graph.m_iDspData = c.type;
        f.graph.DrawFrame3D(f.dc);
        f.graph.m_fTrace[0] = 0;
        f.graph.m_fTrace[1] = 0;
        f.graph.m_fTrace[2] = 5;
        // Cleared after the frame is drawn, so that the lines collected below belong to the trace
        // and not to the box or ticks.
        f.dc.ClearLog();
        f.graph.PlotTrace3D(f.dc, c.index, c.direction, 3);
        // Moves are gathered before lines, so their relative order in the log is not checked; the
        // single move shows that the trace is one unbroken stroke.
        std::vector<std::string> drawn = f.Lines("moveto ");
        for (const auto& l : f.Lines("line "))
            drawn.push_back(l);
        EXPECT_EQ(drawn, c.lines);
    }

    // One point only moves the pen; a count past the buffer draws the buffer.
    Frame f;
    f.graph.DrawFrame3D(f.dc);
    f.dc.ClearLog();
    f.graph.PlotTrace3D(f.dc, 0, 0, 1);
    EXPECT_EQ(f.Lines("moveto ").size(), 1u);
    EXPECT_TRUE(f.Lines("line ").empty());
    f.dc.ClearLog();
    // n points are joined by n - 1 lines, so a count held at kTracePoints gives kTracePoints - 1.
    f.graph.PlotTrace3D(f.dc, 0, 0, 100000);
    EXPECT_EQ(f.Lines("line ").size(), static_cast<std::size_t>(CGraphDraw::kTracePoints - 1));
}
