// The device context's mapping, pens, text and state stack, through the recording context.
#include "platform/RecordingDC.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

using ectest::Font;
using ectest::MapCanvas;

TEST(RecordingDC, ScriptGivesItsLog)
{
    plat::RecordingDC dc(600, 400);
    MapCanvas(dc, 0, 400, 600, 400);
    dc.SetPen({ plat::PS_SOLID, 100, plat::RGB(150, 0, 105) });
    dc.SetBrush(plat::SolidBrush(plat::RGB(255, 255, 255)));
    dc.Rectangle(0, 0, 10000, 10000);
    dc.MoveTo(2000, 2000);
    dc.LineTo(9500, 2000);
    const plat::Point box[] = { { 2000, 2000 }, { 2000, 9500 }, { 9500, 9500 } };
    dc.Polyline(box);
    dc.SetPen({ plat::PS_DOT, 1, plat::RGB(0, 0, 255) });
    dc.SetFont(Font("Times New Roman", -21 * 25));
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.TextOut(5750, 1000, "E / V");
    dc.SetPixel(5000, 5000, plat::RGB(150, 150, 50));
    dc.FillRect({ 2000, 9500, 9500, 2000 }, plat::NullBrush());
    dc.SetROP2(plat::R2_NOT);

    const std::vector<std::string> expected = {
        "mapmode anisotropic",
        "window ext 10000,10000",
        "viewport org 0,400",
        "viewport ext 600,-400",
        "pen solid 100 #960069 @ 6px",
        "brush solid #ffffff",
        "rect 0,0 10000,10000 @ 0,400 600,0",
        "moveto 2000,2000 @ 120,320",
        "line 2000,2000 9500,2000 @ 120,320 570,320",
        "polyline 2000,2000 2000,9500 9500,9500 @ 120,320 120,20 570,20",
        "pen dot 1 #0000ff @ 1px",
        "font 'Times New Roman' h=-525 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0 @ h=-21 w=0",
        "align center|top",
        "bkmode transparent",
        "text 5750,1000 'E / V' align=center|top esc=0 @ 345,360",
        "pixel 5000,5000 #969632 @ 300,200",
        "fillrect 2000,9500 9500,2000 null @ 120,20 570,320",
        "rop2 not",
    };
    EXPECT_EQ(dc.Log(), expected);
    EXPECT_EQ(dc.LogicalLog()[8], "line 2000,2000 9500,2000");
}

TEST(DrawContext, MapsTheCanvasWithYUp)
{
    // A panel of 300 x 200 pixels whose bottom-left corner is at device (100, 350).
    plat::RecordingDC dc(600, 400);
    MapCanvas(dc, 100, 350, 300, 200);
    struct Case
    {
        plat::Point logical;
        plat::Point device;
    };
    const Case cases[] = {
        { { 0, 0 }, { 100, 350 } },                                     // bottom left
        { { 10000, 10000 }, { 400, 150 } },                             // top right
        { { 2000, 9500 }, { 160, 160 } },   { { 5, 5 }, { 100, 350 } }, // 0.15 px rounds to 0
        { { 17, 25 }, { 101, 349 } },                                   // 0.51 px and 0.5 px round away from zero
        { { -1000, 12000 }, { 70, 110 } },                              // outside the canvas maps linearly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.logical.x) + "," + std::to_string(c.logical.y));
        EXPECT_EQ(dc.LPtoDP(c.logical), c.device);
    }
    // Device to canvas rounds to the nearest unit: one pixel is 33.3 units across, 50 up.
    EXPECT_EQ(dc.DPtoLP({ 101, 349 }), (plat::Point{ 33, 50 }));
    EXPECT_EQ(dc.DPtoLP({ 400, 150 }), (plat::Point{ 10000, 10000 }));
    EXPECT_DOUBLE_EQ(dc.ScaleY(), -0.02);

    // MM_TEXT keeps the origins but ignores extents; going back to it resets them.
    dc.SetMapMode(plat::MM_TEXT);
    EXPECT_EQ(dc.SetWindowExt(10000, 10000), (plat::Size{ 1, 1 }));
    EXPECT_EQ(dc.LPtoDP({ 10, 20 }), (plat::Point{ 110, 370 }));
    // A zero extent is refused and leaves the mapping as it was.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportExt(300, -200);
    dc.SetViewportExt(0, 100);
    EXPECT_EQ(dc.GetViewportExt(), (plat::Size{ 300, -200 }));
}

TEST(DrawContext, PenIsNeverThinnerThanOnePixel)
{
    // A printed page keeps a pen at least as wide as one screen pixel on paper (dpi / 96), so
    // that a curve stays as visible as on the screen; its style still applies (thin).
    struct Case
    {
        const char* what;
        int deviceWidth;
        int penWidth;
        int dpi;
        bool printing;
        int pixels;
        bool thin;
    };
    const Case cases[] = {
        { "width 0 is one pixel", 600, 0, 96, false, 1, true },
        { "one canvas unit is far below a pixel", 600, 1, 96, false, 1, true },
        { "a tick pen on a small window", 100, 60, 96, false, 1, true },
        { "the frame pen on screen", 600, 100, 96, false, 6, false },
        { "a negative width counts by its size", 600, -100, 96, false, 6, false },
        { "the frame pen on a 300 dpi page", 3508, 100, 300, true, 35, false },
        { "a curve on a 300 dpi page", 3508, 1, 300, true, 3, true },
        { "a curve on a 600 dpi page", 7016, 1, 600, true, 6, true },
        { "a 300 dpi image that is no page", 3508, 1, 300, false, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::RecordingDC dc(c.deviceWidth, 400, c.dpi, c.printing);
        MapCanvas(dc, 0, 400, c.deviceWidth, 400);
        dc.SetPen({ plat::PS_SOLID, c.penWidth, 0 });
        EXPECT_EQ(dc.PenDeviceWidth(), c.pixels);
        EXPECT_EQ(dc.PenIsThin(), c.thin);
    }
}

TEST(DrawContext, TextExtentMetricsAndEscapement)
{
    plat::RecordingDC dc(600, 400);
    MapCanvas(dc, 0, 400, 600, 400);
    dc.SetFont(Font("Arial", -15 * 25));                            // 15 px high, 7 px per character in the model
    EXPECT_EQ(dc.GetTextExtent("E / V"), (plat::Size{ 583, 375 })); // 35 px across, 15 px up
    EXPECT_EQ(dc.GetTextExtent("µA"), (plat::Size{ 233, 375 }));    // characters, not bytes
    const plat::TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, 375);
    EXPECT_EQ(tm.tmAscent, 300);
    EXPECT_EQ(tm.tmExternalLeading, 25);
    EXPECT_EQ(tm.tmAveCharWidth, 117);

    // 2700 on the y-up canvas turns the baseline by 270 degrees clockwise on the output, so
    // the text runs upwards; on a y-down mapping 900 does.
    dc.SetFont(Font("Times New Roman", -525, 2700));
    EXPECT_DOUBLE_EQ(dc.GetDeviceFont().rotation, 270.0);
    plat::RecordingDC text(600, 400);
    text.SetFont(Font("Arial", -12, 900));
    EXPECT_DOUBLE_EQ(text.GetDeviceFont().rotation, 270.0);
    text.SetFont(Font("Arial", -12, 300));
    EXPECT_DOUBLE_EQ(text.GetDeviceFont().rotation, 330.0);
}

TEST(DrawContext, UpdateCurrentPositionMovesAlongTheText)
{
    plat::RecordingDC dc(600, 400);
    dc.SetFont(Font("Arial", -10)); // MM_TEXT: 5 px per character
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP | plat::TA_UPDATECP);
    dc.MoveTo(10, 20);
    dc.TextOut(999, 999, "abc");
    EXPECT_EQ(dc.GetCurrentPosition(), (plat::Point{ 25, 20 }));
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_UPDATECP);
    dc.TextOut(0, 0, "ab");
    EXPECT_EQ(dc.GetCurrentPosition(), (plat::Point{ 15, 20 }));
    dc.SetFont(Font("Arial", -10, 900)); // upwards on a y-down device
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_UPDATECP);
    dc.TextOut(0, 0, "abcd");
    EXPECT_EQ(dc.GetCurrentPosition(), (plat::Point{ 15, 0 }));
    EXPECT_EQ(dc.Log().back(), "text 15,20 'abcd' align=left|top esc=900 @ 15,20");
}

TEST(DrawContext, SaveAndRestoreState)
{
    plat::RecordingDC dc(600, 400);
    dc.SetTextColor(plat::RGB(1, 2, 3));
    EXPECT_EQ(dc.SaveDC(), 1);
    MapCanvas(dc, 0, 400, 600, 400);
    dc.IntersectClipRect(2000, 9500, 9500, 2000);
    EXPECT_EQ(dc.GetDeviceClip(), (plat::Rect{ 120, 20, 570, 320 }));
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(plat::RGB(9, 9, 9));
    dc.IntersectClipRect(0, 5000, 5000, 0); // intersects with the clip in force
    EXPECT_EQ(dc.GetDeviceClip(), (plat::Rect{ 120, 200, 300, 320 }));
    EXPECT_EQ(dc.SaveDC(), 3);

    EXPECT_TRUE(dc.RestoreDC(2)); // drops level 3 as well
    EXPECT_EQ(dc.GetTextColor(), plat::RGB(1, 2, 3));
    EXPECT_EQ(dc.GetDeviceClip(), (plat::Rect{ 120, 20, 570, 320 }));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), plat::MM_TEXT);
    EXPECT_FALSE(dc.HasClip());
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_EQ(dc.GetDeviceClip(), (plat::Rect{ 0, 0, 600, 400 }));
}

TEST(RecordingDC, MemoryContextsAndBlockCopies)
{
    plat::RecordingDC window(300, 200);
    auto memory = window.CreateCompatibleDC(300, 200);
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(memory->BitBlt(0, 0, 300, 200, window, 0, 0, plat::SRCCOPY));
    EXPECT_EQ(dynamic_cast<plat::RecordingDC&>(*memory).Log().back(), "blt @ 0,0 300,200 <- 0,0 300,200 srccopy");
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(memory->GetPixels(pixels, w, h));
    EXPECT_EQ(pixels.size(), 300u * 200u);

    window.FailBitmaps(true);
    EXPECT_EQ(window.CreateCompatibleDC(300, 200), nullptr);
    window.FailBitmaps(false);
    EXPECT_EQ(window.CreateCompatibleDC(0, 200), nullptr);
}
