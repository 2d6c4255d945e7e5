// The older scanning-probe surface plot: colour tables, window ranges and labels, turning,
// wheel zoom and cell selection, and drawing at every step and orientation on the recording
// device context, with grids of equal values or positions among them.
#include "control/inactive/plot/CSecmSurfacePlot.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A rows x columns grid at 1 um steps of a smooth hill, window over the whole grid.
void FillSecmSurfacePlot(CSecmSurfacePlot& p, int rows, int columns, bool flat = false)
{
    p.m_iRows = rows;
    p.m_iColumns = columns;
    p.m_iPointCount = rows * columns;
    for (int i = 0; i < rows; ++i)
        p.m_fPosition[0][i] = static_cast<float>(i);
    for (int j = 0; j < columns; ++j)
        p.m_fPosition[1][j] = static_cast<float>(j);
    // The value is least, 0, at row rows / 2 and column columns / 3 in integer division, and grows
    // with the squared distance. For 200 x 200 that is cell (100, 66), and the corner (0, 199)
    // holds (10000 + 17689) x 1e-9. The off-centre column keeps the grid from being symmetric in
    // both directions.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            p.Value(i, j) = flat ? 1e-9f : 1e-9f * static_cast<float>((i - rows / 2) * (i - rows / 2) + (j - columns / 3) * (j - columns / 3));
    // The window end is one past the last row or column.
    p.m_iWindowEnd[0] = rows;
    p.m_iWindowEnd[1] = columns;
    // Both steps need the finished values, the range before the colours. They are done here
    // because some tests read ColorIndexAt and the scale labels before any Draw.
    p.FindDataRange();
    p.ComputeColorIndexes();
    p.m_rcClient = { 0, 0, 900, 600 };
}

// Counts the log lines that begin with the word: rfind from position 0 can match only there. A
// trailing space, as in "text ", keeps longer words out.
int Count(const plat::RecordingDC& dc, const std::string& word)
{
    return static_cast<int>(std::count_if(dc.Log().begin(), dc.Log().end(), [&](const std::string& line) {
        return line.rfind(word, 0) == 0;
    }));
}

} // namespace

TEST(SecmSurfacePlot, ColourSchemesFollowTheirAnchors)
{
    const CSecmSurfacePlot p;
    struct Case
    {
        // Scheme 0 passes from blue through cyan, green and yellow to red. It is no single ramp:
        // at its end red rises again, from 195 at index 62 to 210 at 63.
        int scheme, index, r, g, b;
    } cases[] = {
        { 0, 1, 0, 20, 255 },     { 0, 16, 0, 255, 255 },    { 0, 31, 24, 255, 8 },
        { 0, 46, 255, 255, 8 },   { 0, 62, 195, 0, 8 },      { 0, 63, 210, 0, 0 },
        { 2, 1, 251, 251, 251 },  { 2, 62, 103, 103, 103 },  { 3, 0, 255, 255, 255 },
        { 5, 64, 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.SchemeColor(c.scheme, c.index), plat::RGB(c.r, c.g, c.b)) << c.scheme << "/" << c.index;
}

TEST(SecmSurfacePlot, ExponentsAreTrimmed)
{
    // The string is edited in place: the plus sign and leading zeros of the exponent go, and a
    // zero exponent goes altogether. The result is not simply the new length: it matches it for
    // the longer strings, but is 1 for an empty string and 2 for "7".
    struct Case
    {
        const char* in;
        const char* out;
        int result;
    } cases[] = {
        { "1.000e+003", "1.000e3", 7 }, { "2.500e-005", "2.500e-5", 8 }, { "5.000e+000", "5.000", 5 },
        { "1.5e+03", "1.5e3", 5 },      { "", "", 1 },                   { "7", "7", 2 },
        { "12.5", "12.5", 4 },
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(CSecmSurfacePlot::TrimExponent(t), c.result) << c.in;
        EXPECT_EQ(t, c.out);
    }
}

TEST(SecmSurfacePlot, WindowRangesRoundOutwardAndSpansGrowToWholeDivisions)
{
    CSecmSurfacePlot p;
    // Two rows, so that the two X positions set below are the whole X range.
    FillSecmSurfacePlot(p, 2, 13);
    p.m_fPosition[0][0] = 0.2f;
    p.m_fPosition[0][1] = 7.3f;
    p.ComputeWindowRange();
    // Only the end farther from zero is rounded to a whole number: 7.3 becomes 8 and, below, -7.3
    // becomes -8, while 0.2 and -0.2 stay as they are.
    EXPECT_FLOAT_EQ(p.m_fWindowMin[0], 0.2f);
    EXPECT_FLOAT_EQ(p.m_fWindowMax[0], 8.0f);
    p.m_fPosition[0][0] = -7.3f;
    p.m_fPosition[0][1] = -0.2f;
    p.ComputeWindowRange();
    EXPECT_FLOAT_EQ(p.m_fWindowMin[0], -8.0f);
    EXPECT_FLOAT_EQ(p.m_fWindowMax[0], -0.2f);

    // Y 0..12 over five divisions: the span becomes 13, the labels step by 2.6.
    p.ComputeAxisLabels();
    EXPECT_FLOAT_EQ(p.m_fSpan[1], 13.0f);
    EXPECT_EQ(p.m_szAxisLabel[1][0], "0");
    EXPECT_EQ(p.m_szAxisLabel[1][1], "2.6");
    EXPECT_EQ(p.m_szAxisLabel[1][5], "13");

    // With m_bExtend off the span is left at 1500, and its last label comes out in trimmed
    // exponent form. ComputeAxisLabels picks up the changed position without another
    // ComputeWindowRange.
    p.m_fPosition[1][12] = 1500.0f;
    p.m_bExtend[1] = 0;
    p.ComputeAxisLabels();
    EXPECT_EQ(p.m_szAxisLabel[1][5], "1.5e3");
}

TEST(SecmSurfacePlot, DragsAndKeysTurnTheBoxAndTheCube)
{
    CSecmSurfacePlot p;
    p.m_ptLastDrag = { 100, 50 };
    // A step takes 30 pixels, so 29 turn nothing.
    EXPECT_FALSE(p.RotateByDragOrKey(129, 50));
    EXPECT_EQ(p.m_iRotation, 0);
    p.m_iRotation = 8;
    // The drag that turned nothing left m_ptLastDrag at 100, so small moves add up: 100 pixels to
    // the right make three whole steps, 8 to 5. From 129 it would have been only two.
    EXPECT_TRUE(p.RotateByDragOrKey(200, 50));
    EXPECT_EQ(p.m_iRotation, 5);
    p.m_iRotation = 1;
    p.m_ptLastDrag = { 100, 50 };
    EXPECT_TRUE(p.RotateByDragOrKey(160, 50));
    // 60 pixels are two steps down from 1, which wraps past 0 to 16, the last of the 17 steps.
    EXPECT_EQ(p.m_iRotation, 16);

    struct Key
    {
        int code, rotation, orientation, wantRotation, wantOrientation;
        bool changed;
    } keys[] = {
        { 72, 0, 2, 0, 0, true },  // up after 2 comes 0
        { 80, 0, 0, 0, 2, true },  // down before 0 comes 2
        { 11, 7, 1, 7, 0, true },  // 0 key: the orientation first
        { 82, 7, 0, 0, 0, true },  // then the step
        { 75, 0, 0, 16, 0, true }, // left from 0 wraps to 16
        { 77, 16, 0, 0, 0, true },
        { 30, 4, 1, 4, 1, false },
    };
    for (const Key& k : keys) {
        p.m_iRotation = k.rotation;
        p.m_iOrientation = k.orientation;
        // A pending key is handled in place of the position passed, so 0, 0 is not taken for a
        // long drag. The key is used up even when it has no meaning, as 30 has none here.
        p.m_iPendingKey = k.code;
        EXPECT_EQ(p.RotateByDragOrKey(0, 0), k.changed) << k.code;
        EXPECT_EQ(p.m_iRotation, k.wantRotation) << k.code;
        EXPECT_EQ(p.m_iOrientation, k.wantOrientation) << k.code;
        EXPECT_EQ(p.m_iPendingKey, 0);
    }
}

TEST(SecmSurfacePlot, WheelNarrowsAFullWindowByTenRowsAndKeepsFiveAroundTheCentre)
{
    CSecmSurfacePlot p;
    FillSecmSurfacePlot(p, 200, 200);
    plat::RecordingDC dc(900, 600);
    p.Draw(dc);
    ASSERT_TRUE(p.ZoomByWheel(120));
    // One notch of 120 takes ten rows off each side of the window 0 to 200.
    EXPECT_EQ(p.m_iWindowStart[0], 10);
    EXPECT_EQ(p.m_iWindowEnd[0], 190);
    EXPECT_EQ(p.m_bExtend[0], 0);
    // At ten rows a side, nine more notches would already bring the start to row 100, so forty
    // test that the window stops shrinking around its centre.
    for (int k = 0; k < 40; ++k)
        p.ZoomByWheel(120);
    EXPECT_LE(p.m_iWindowStart[0], 100 - 5);
    EXPECT_GE(p.m_iWindowEnd[0], 100 + 6);
    EXPECT_FALSE(p.ZoomByWheel(0x10000)); // no delta in the low word
}

TEST(SecmSurfacePlot, DrawsEveryStepAndOrientationAndSelectsTheLargestValueNearAClick)
{
    CSecmSurfacePlot p;
    FillSecmSurfacePlot(p, 200, 200);
    for (int orientation = 0; orientation < 3; ++orientation) {
        for (int step = 0; step < CSecmSurfacePlot::kSteps; ++step) {
            p.m_iOrientation = orientation;
            p.m_iRotation = step;
            // The rotation and orientation are set directly here, not through RotateByDragOrKey,
            // so Draw has to be told to work out the projection anew.
            p.m_bRecompute = 1;
            plat::RecordingDC dc(900, 600);
            p.Draw(dc);
            // One polygon for each grid point, 40000 in all, whatever the view. The walls of the
            // box are not logged as polygons.
            EXPECT_EQ(Count(dc, "polygon"), 200 * 200) << orientation << "/" << step;
            // Six labels on each of three axes, three titles and six scale labels make 27 texts at
            // least.
            EXPECT_GE(Count(dc, "text "), 3 * 6 + 3 + 6);
        }
    }
    // A click where a node was drawn selects a cell, of the largest absolute value near it.
    p.m_iOrientation = 0;
    p.m_iRotation = 0;
    p.m_bRecompute = 1;
    plat::RecordingDC dc(900, 600);
    p.Draw(dc);
    const plat::Point node = p.Node(20, 150);
    // Node gives logical coordinates and SelectCellAt takes client ones. The conversion relies on
    // the mapping Draw set on this same context, so the drawing must come first.
    const plat::Point client = dc.LPtoDP(node);
    ASSERT_TRUE(p.SelectCellAt(client.x, client.y));
    const float chosen = std::abs(p.Value(p.m_iSelected[0], p.m_iSelected[1]));
    // The cell chosen need not be (20, 150) itself, since a neighbour with a larger value wins,
    // but it cannot hold less than that node's (6400 + 7056) x 1e-9.
    EXPECT_GE(chosen, std::abs(p.Value(20, 150)));
}

TEST(SecmSurfacePlot, EqualValuesOrPositionsDrawWithoutFault)
{
    CSecmSurfacePlot p;
    FillSecmSurfacePlot(p, 200, 200, true);
    // With no spread between least and largest value there is nothing to scale by, and the cells
    // sampled along the diagonal share the one index 21.
    for (int i = 0; i < 200; i += 37)
        EXPECT_EQ(p.ColorIndexAt(i, i), 21);
    EXPECT_EQ(p.m_szScaleLabel[0], p.m_szScaleLabel[5]);
    plat::RecordingDC dc(900, 600);
    p.Draw(dc);
    EXPECT_EQ(Count(dc, "polygon"), 200 * 200);

    // All X positions equal: each row projects to the start of the X axis.
    CSecmSurfacePlot q;
    FillSecmSurfacePlot(q, 20, 20, true);
    std::fill(q.m_fPosition[0], q.m_fPosition[0] + 20, 3.0f);
    // Without extension the X span stays zero, the case in which a projection would divide by it.
    // Rows then coincide, while columns remain apart.
    q.m_bExtend[0] = 0;
    plat::RecordingDC dc2(900, 600);
    q.Draw(dc2);
    EXPECT_EQ(q.Node(0, 4), q.Node(19, 4));
    EXPECT_NE(q.Node(0, 4), q.Node(0, 15));

    // No points: only the box and its walls.
    CSecmSurfacePlot empty;
    empty.m_rcClient = { 0, 0, 900, 600 };
    plat::RecordingDC dc3(900, 600);
    empty.Draw(dc3);
    EXPECT_EQ(Count(dc3, "polygon"), 0);
    EXPECT_EQ(Count(dc3, "text "), 0);
}

TEST(SecmSurfacePlot, TitlesAreInTheTitleFaceAtEverySlope)
{
    CSecmSurfacePlot p;
    FillSecmSurfacePlot(p, 20, 20);
    for (int step = 0; step < CSecmSurfacePlot::kSteps; ++step) {
        p.m_iRotation = step;
        p.m_bRecompute = 1;
        plat::RecordingDC dc(900, 600);
        p.Draw(dc);
        std::string font;
        int titles = 0;
        // The log is in drawing order, so the last font line before a text is the face it was
        // drawn in. The X and Y titles are recognised by their unit at the end of the quoted text,
        // hence two per drawing.
        for (const std::string& line : dc.Log()) {
            if (line.rfind("font ", 0) == 0)
                font = line;
            if (line.rfind("text ", 0) == 0 && line.find("/um'") != std::string::npos) {
                ++titles;
                EXPECT_NE(font.find("Times New Roman"), std::string::npos) << step << ": " << line << " in " << font;
            }
        }
        EXPECT_EQ(titles, 2) << step;
    }
}
