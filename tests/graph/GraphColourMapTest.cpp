// Colour maps: the six ramp schemes, the image frame with its aspect, labels and colour bar,
// and the colour cells.
#include "GraphFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

/// An image plot of 0..100 um square on an output twice as wide as high, frame drawn.
struct ImageFixture : graphtest::Canvas
{
    ImageFixture()
        : Canvas(1000, 500)
    {
        graph.m_fXMin = 0;
        graph.m_fXMax = 100;
        graph.m_fYMin = 0;
        graph.m_fYMax = 100;
        graph.m_fZMin = 0;
        graph.m_fZMax = 1e-9f;
        graph.m_fCellSize = 10;
        graph.m_iColorBar = 0;
        graph.CreateGdiObjects(dc);
    }
};

} // namespace

TEST(GraphColourMap, RampSchemes)
{
    struct Case
    {
        int scheme;
        int step;
        plat::COLORREF colour;
    };
    const Case cases[] = {
        { 0, 0, plat::RGB(255, 0, 0) },
        { 0, 300, plat::RGB(211, 255, 0) },
        { 0, 600, plat::RGB(0, 255, 88) },
        { 0, 900, plat::RGB(0, 123, 255) },
        { 0, 1279, plat::RGB(255, 0, 255) },
        { 1, 0, plat::RGB(0, 135, 0) },
        { 1, 480, plat::RGB(90, 255, 90) },
        { 1, 640, plat::RGB(182, 255, 150) },
        { 1, 800, plat::RGB(234, 255, 150) },
        { 1, 900, plat::RGB(251, 243, 150) },
        { 1, 1279, plat::RGB(192, 150, 2) },
        { 2, 0, plat::RGB(55, 55, 55) },
        { 2, 1279, plat::RGB(255, 255, 255) },
        { 3, 0, plat::RGB(110, 0, 0) },
        { 3, 464, plat::RGB(255, 0, 0) },
        { 3, 1279, plat::RGB(255, 254, 254) },
        { 4, 1279, plat::RGB(254, 255, 254) },
        { 5, 0, plat::RGB(0, 0, 110) },
        { 5, 1279, plat::RGB(254, 254, 255) },
        // Only scheme 0 refuses steps outside the bar; the others compute a colour.
        { 0, 1280, plat::RGB(1, 2, 3) },
        { 0, -1, plat::RGB(1, 2, 3) },
        { 6, 10, plat::RGB(1, 2, 3) },
        { 2, -7, plat::RGB(54, 54, 54) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme * 10000 + c.step);
        CGraphDraw g;
        g.m_iColorBar = c.scheme;
        g.m_crCell = plat::RGB(1, 2, 3);
        g.SetRampColor(c.step);
        EXPECT_EQ(g.m_crCell, c.colour);
    }
}

TEST(GraphColourMap, FrameTakesTheImageAspect)
{
    struct Case
    {
        int width;
        int height;
        float xMax;
        plat::Rect box; ///< left, top (Y2), right, bottom (Y1)
    };
    const Case cases[] = {
        { 1000, 500, 100, { 2000, 9000, 5500, 2000 } },  // square area, twice as wide an output
        { 1000, 1000, 100, { 2000, 9000, 9000, 2000 } }, // square on square
        { 1000, 1000, 200, { 2000, 7250, 9000, 3750 } }, // wide area, centred vertically
        { 0, 1000, 100, { 2000, 9000, 9000, 2000 } },    // no extent: taken as square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.xMax);
        ImageFixture f;
        f.graph.m_iExtX = c.width;
        f.graph.m_iExtY = c.height;
        f.graph.m_fXMax = c.xMax;
        f.graph.DrawImageFrame(f.dc);
        EXPECT_EQ((plat::Rect{ f.graph.m_iPlotX1, f.graph.m_iPlotY2, f.graph.m_iPlotX2, f.graph.m_iPlotY1 }), c.box);
    }
}

TEST(GraphColourMap, FrameLabelsAndColourBar)
{
    ImageFixture f;
    f.graph.m_bNegCurrent = 1;
    f.graph.m_fZMin = 1e-9f;
    f.graph.m_fZMax = 5e-9f;
    f.dc.ClearLog();
    f.graph.DrawImageFrame(f.dc);

    // Number font height plus leading is 420 units here: labels sit 210 below their marks.
    const std::vector<std::string> texts = {
        "text 2000,1780 '0 um' align=center|top esc=0",      "text 5500,1780 '100 um' align=center|top esc=0",
        "text 5740,2210 '100 um' align=left|top esc=0",      "text 5740,9210 '0 um' align=left|top esc=0",
        "text 1200,2210 '-1.00e-9 A' align=right|top esc=0", "text 1200,3960 '-2.00e-9 A' align=right|top esc=0",
        "text 1200,5710 '-3.00e-9 A' align=right|top esc=0", "text 1200,7460 '-4.00e-9 A' align=right|top esc=0",
        "text 1200,9210 '-5.00e-9 A' align=right|top esc=0",
    };
    EXPECT_EQ(f.Lines("text "), texts);
    EXPECT_EQ(f.Lines("rect "), (std::vector<std::string>{ "rect 1985,1970 5515,9030" }));

    const auto bar = f.Lines("fillrect ");
    ASSERT_EQ(bar.size(), 1280u);
    EXPECT_EQ(bar.front(), "fillrect 1400,2000 1700,2005 #ff0000");
    EXPECT_EQ(bar.back(), "fillrect 1400,9021 1700,9027 #ff00ff");
    EXPECT_EQ(f.dc.GetBkMode(), plat::OPAQUE);
    EXPECT_EQ(f.dc.GetFont(), f.graph.m_pFontText.Get());
}

TEST(GraphColourMap, ColourScaleLabelsByQuantity)
{
    struct Case
    {
        int probeMode;
        int zData;
        int dataSel;
        const char* first; ///< label at m_fZMin = 1.5
    };
    const Case cases[] = {
        { 0, 0, 0, "1.50e+0 A" },      { 0, 1, 0, "1.5 um" },   { 1, 0, 0, "1.5000 V" },     { 2, 0, 0, "1.5 um" },
        { 3, 0, 0, "1.500e+0 Log Z" }, { 3, 0, 1, "1.50 deg" }, { 3, 0, 4, "1.500e+0 ohm" }, { 5, 0, 0, "1.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probeMode * 100 + c.zData * 10 + c.dataSel);
        ImageFixture f;
        f.graph.m_iProbeMode = c.probeMode;
        f.graph.m_iSecmZData = c.zData;
        f.graph.m_iSecmDataSel = c.dataSel;
        f.graph.m_fZMin = 1.5f;
        f.graph.m_fZMax = 2.5f;
        f.graph.DrawImageFrame(f.dc);
        const auto texts = f.Lines("text 1200,2210 ");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], std::string("text 1200,2210 '") + c.first + "' align=right|top esc=0");
    }
}

TEST(GraphColourMap, CellsCoverTheirPitchAndOnePixelMore)
{
    ImageFixture f;
    f.graph.DrawImageFrame(f.dc);
    f.dc.ClearLog();
    // Box 3500 x 7000 units for 10 x 10 cells: 36 device pixels each way, 11 and 21 units a pixel.
    f.graph.FillColorCell(f.dc, 2, 3, 0.0f);
    EXPECT_EQ(f.graph.m_rcMark, (plat::Rect{ 2700, 6900, 3096, 6144 }));
    EXPECT_EQ(f.Lines("fillrect").back(), "fillrect 2700,6900 3096,6144 #ff0000");

    // Scanning towards smaller X and Y: cells grow to the left and upwards.
    f.graph.m_fStepX = -500;
    f.graph.m_fStepY = -500;
    f.graph.FillColorCell(f.dc, -8, -9, 0.0f);
    EXPECT_EQ(f.graph.m_rcMark, (plat::Rect{ 4800, 2700, 4404, 3456 }));
}

TEST(GraphColourMap, ValuesOutsideTheScaleKeepTheLastColour)
{
    ImageFixture f;
    f.graph.DrawImageFrame(f.dc);
    const float zMin = f.graph.m_fZMin;
    const float range = f.graph.m_fZMax - zMin;
    f.graph.FillColorCell(f.dc, 0, 0, zMin + range / 2); // step 640
    const plat::COLORREF middle = plat::RGB(0, 255, 128);
    EXPECT_EQ(f.graph.m_crCell, middle);
    f.graph.FillColorCell(f.dc, 0, 0, f.graph.m_fZMax); // step 1280
    EXPECT_EQ(f.graph.m_crCell, middle);
    f.graph.FillColorCell(f.dc, 0, 0, zMin - range / 500); // step -2
    EXPECT_EQ(f.graph.m_crCell, middle);
    f.graph.FillColorCell(f.dc, 0, 0, zMin - range / 2000); // truncates to step 0
    EXPECT_EQ(f.graph.m_crCell, plat::RGB(255, 0, 0));

    // A colour scale of no width and a value that is no number keep the colour too.
    f.graph.m_fZMax = zMin;
    f.graph.FillColorCell(f.dc, 0, 0, 1.0f);
    EXPECT_EQ(f.graph.m_crCell, plat::RGB(255, 0, 0));
    f.graph.m_fZMax = zMin + range;
    f.graph.FillColorCell(f.dc, 0, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.graph.m_crCell, plat::RGB(255, 0, 0));
}

TEST(GraphColourMap, AreaSmallerThanACellDrawsNoCell)
{
    ImageFixture f;
    f.graph.DrawImageFrame(f.dc);
    f.graph.m_fCellSize = 1000;
    f.dc.ClearLog();
    f.graph.FillColorCell(f.dc, 0, 0, 0.0f);
    EXPECT_TRUE(f.dc.Log().empty());
}
