// The engine's drawing resources: what it creates, selects and gives back, the background
// and the clearing of the plot area.
#include "GraphFixture.h"
#include "doc/Globals.h"

#include <gtest/gtest.h>

// Runs the CGraphDraw engine against a recording drawing context and compares the log, the
// selected objects and the engine's own pens and fonts. CreateGdiObjects makes the objects from
// the current settings and returns the font it found, and DeleteGdiObjects selects the found pen
// and font again and drops the handles. The tests therefore change settings before creating, and
// call UpdateDataPen when only the curve's marker or colour changes later. Log entries are in
// logical units, and ClearLog marks where the part under test begins.
TEST(GraphCanvas, AnEngineThatCreatedNothingLeavesTheContextAlone)
{
    graphtest::Canvas f;
    f.dc.ClearLog();
    {
        // The inner block ends the engine's life before the log is read, so anything its
        // destructor did to the context would show up too.
        CGraphDraw g;
        g.DeleteGdiObjects(f.dc);
    }
    EXPECT_TRUE(f.dc.Log().empty());
}

TEST(GraphCanvas, CreatesPensBrushesAndScaledFonts)
{
    graphtest::Canvas f;
    // Pen widths are scaled from these settings: axis width 3 becomes a frame pen of 30 and a tick
    // pen of 18, line width 2 a data pen of 20.
    f.graph.m_iAxisWidth = 3;
    f.graph.m_iLineWidth = 2;
    f.graph.m_crData = plat::RGB(0, 0, 255);
    // A pen and a font unlike the engine's own, so that giving them back can be told from leaving
    // an engine object selected.
    const plat::PenDesc penBefore{ plat::PS_DASH, 7, plat::RGB(1, 2, 3) };
    f.dc.SetPen(penBefore);
    plat::FontDesc fontBefore;
    fontBefore.faceName = "Courier New";
    fontBefore.height = -9;
    f.dc.SetFont(fontBefore);
    f.dc.ClearLog();

    EXPECT_EQ(f.graph.CreateGdiObjects(f.dc), fontBefore);
    const std::vector<std::string> expected = {
        "pen solid 1 #ffffff",
        "brush solid #ffffff",
        "font 'Arial Narrow' h=-375 w=0 esc=0 orient=0 weight=400 italic=0 underline=0 strikeout=0",
    };
    EXPECT_EQ(f.dc.LogicalLog(), expected);
    EXPECT_EQ(f.graph.m_pPenFrame.Get().width, 30);
    EXPECT_EQ(f.graph.m_pPenTick.Get().width, 18);
    EXPECT_EQ(f.graph.m_pPenData.Get(), (plat::PenDesc{ plat::PS_SOLID, 20, plat::RGB(0, 0, 255) }));
    EXPECT_EQ(f.graph.m_pPenPoint.Get().width, 1);
    EXPECT_EQ(f.graph.m_pPenGrid.Get().style, plat::PS_DOT);
    // Heights grow with the font scale, 25 on screen: 21 * 25 = 525 for the title, 11 * 25 = 275
    // for the text.
    EXPECT_EQ(f.graph.m_pFontTitle.Get().height, -525);
    EXPECT_EQ(f.graph.m_pFontYTitle.Get().escapement, 2700);
    EXPECT_EQ(f.graph.m_pFontText.Get().height, -275);

    // Created again within the pass, the engine still gives back what it found first.
    f.graph.CreateGdiObjects(f.dc);
    f.graph.DeleteGdiObjects(f.dc);
    // Had the second creation saved the context again, it would have noted the engine's own pen
    // and font, and these would come back here.
    EXPECT_EQ(f.dc.GetPen(), penBefore);
    EXPECT_EQ(f.dc.GetFont(), fontBefore);
    EXPECT_FALSE(f.graph.m_pPenFrame.HasHandle());
    EXPECT_FALSE(f.graph.m_pFontNumber.HasHandle());
}

TEST(GraphCanvas, PrintedYTitleTurnsAsTheUserChose)
{
    struct Case
    {
        int printing;
        int rotation;
        int escapement;
    };
    // On screen always upwards; on paper 0 gives 900, 1 gives 2700, and any other value keeps
    // the record's own angle.
    const Case cases[] = { { 0, 0, 2700 }, { 1, 0, 900 }, { 1, 1, 2700 }, { 1, 7, 450 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printing * 10 + c.rotation);
        graphtest::Canvas f;
        f.graph.m_bPrinting = c.printing;
        f.graph.m_iYTitleRotation = c.rotation;
        // 450 is neither 900 nor 2700, so the last case shows that the angle was left alone, and
        // the first that the screen angle replaces it.
        f.graph.m_lfTitle.escapement = f.graph.m_lfTitle.orientation = 450;
        f.graph.CreateGdiObjects(f.dc);
        EXPECT_EQ(f.graph.m_pFontYTitle.Get().escapement, c.escapement);
        EXPECT_EQ(f.graph.m_pFontYTitle.Get().orientation, c.escapement);
        // The same title height under both scales: 21 * 20 = 420 printed, 21 * 25 = 525 on screen.
        EXPECT_EQ(f.graph.m_pFontYTitle.Get().height, c.printing ? -420 : -525);
        EXPECT_EQ(f.graph.m_iFontScale, c.printing ? 20 : 25);
    }
}

TEST(GraphCanvas, MarkerStylesHaveNoLinePen)
{
    graphtest::Canvas f;
    f.graph.m_iMarker = 3;
    f.graph.CreateGdiObjects(f.dc);
    EXPECT_FALSE(f.graph.m_pPenData.HasHandle());
    f.graph.m_iMarker = 0;
    // The marker may change between creation and deletion: going to 0 must make the missing curve
    // pen, and going to 9 must drop it again.
    f.graph.UpdateDataPen(f.dc);
    EXPECT_TRUE(f.graph.m_pPenData.HasHandle());
    f.graph.m_iMarker = 9;
    f.graph.UpdateDataPen(f.dc);
    EXPECT_FALSE(f.graph.m_pPenData.HasHandle());
    EXPECT_TRUE(f.graph.m_pPenPoint.HasHandle());
    EXPECT_FALSE(f.graph.m_pPenCell.HasHandle());
}

TEST(GraphCanvas, UpdateDataPenDeselectsTheCurvePen)
{
    graphtest::Canvas f;
    const plat::PenDesc penBefore{ plat::PS_SOLID, 3, plat::RGB(9, 9, 9) };
    f.dc.SetPen(penBefore);
    f.graph.CreateGdiObjects(f.dc);
    f.graph.SelectMarker(f.dc);
    // The curve pen has to be in the context first, or the deselection checked below would prove
    // nothing.
    ASSERT_EQ(f.dc.GetPen(), f.graph.m_pPenData.Get());

    f.graph.m_crData = plat::RGB(0, 128, 0);
    f.graph.UpdateDataPen(f.dc);
    // The old curve pen leaves the context before it is replaced, so the pen found at creation is
    // back, while the brush already has the new colour.
    EXPECT_EQ(f.dc.GetPen(), penBefore);
    EXPECT_EQ(f.dc.GetBrush(), plat::SolidBrush(plat::RGB(0, 128, 0)));
    EXPECT_EQ(f.graph.m_pPenData.Get().color, plat::RGB(0, 128, 0));
}

TEST(GraphCanvas, BackgroundAndClearedPlotArea)
{
    graphtest::Canvas f;
    // 240, 240, 200 is the #f0f0c8 of the expected log.
    f.graph.m_crBack = plat::RGB(240, 240, 200);
    f.graph.CreateGdiObjects(f.dc);
    f.dc.ClearLog();
    f.graph.DrawBackground(f.dc);
    f.graph.ClearPlotArea(f.dc);
    // The right edge of the frame is not redrawn.
    const std::vector<std::string> expected = {
        "bkcolor #f0f0c8",       "bkmode transparent",
        "brush solid #f0f0c8",   "pen solid 1 #f0f0c8",
        "rect 0,0 10000,10000",  "fillrect 2000,9500 9500,2000 #f0f0c8",
        "pen solid 100 #960069", "polyline 9500,2000 2000,2000 2000,9500 9500,9500",
    };
    // The polyline's four points make three sides; the one at x = 9500 between y = 9500 and 2000
    // is missing.
    EXPECT_EQ(f.dc.LogicalLog(), expected);
}

TEST(GraphCanvas, SettingsComeFromTheGlobalsAndTheFontRecords)
{
    // The constructor copies these globals. They are set back at once, which keeps later tests
    // unaffected and proves that the engine holds its own copies.
    g_iAxisLabelExpr[1] = 1;
    g_iCvTimeDisplay = 1;
    CGraphDraw g;
    g_iAxisLabelExpr[1] = 0;
    g_iCvTimeDisplay = 0;
    EXPECT_EQ(g.m_iXEngUnits, 0);
    EXPECT_EQ(g.m_iYEngUnits, 1);
    EXPECT_EQ(g.m_bCvTimeDisplay, 1);

    LogFont lf;
    lf.m_iHeight = -21;
    lf.m_iWeight = 700;
    lf.m_iPitchAndFamily = 0x12;
    lf.m_strFaceName = "Times New Roman";
    const plat::FontDesc desc = GraphFontDesc(lf);
    EXPECT_EQ(desc.height, -21);
    EXPECT_EQ(desc.weight, 700);
    EXPECT_EQ(desc.pitchAndFamily, 0x12);
    EXPECT_EQ(desc.faceName, "Times New Roman");
}
