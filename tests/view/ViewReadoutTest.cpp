// Cursor readouts: the texts by technique, plot type and panel; the readout written and wiped
// as the pointer crosses the plot box, the axis zones and their bounds, the cursor-lock
// crosshair, the two-panel layout, and the scanning-probe image handed to the image plot.
#include "ViewMouseFixture.h"
#include "platform/cursors.h"
#include "plot3d/CSecmImagePlot.h"

#include <algorithm>

namespace {

class ViewReadout : public ectest::MouseFixture
{
protected:
    std::string Text(int technique, int plot, int panel, float x, float y, float f = 0.0f)
    {
        doc.m_data.m_iTechnique = technique;
        doc.m_data.m_iPlotData = plot;
        return view.ReadoutText(doc, panel, x, y, f);
    }

    /// The texts drawn on the window between paints.
    std::vector<std::string> MarkTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : host.marks)
            if (line.rfind("text ", 0) == 0)
                texts.push_back(line);
        return texts;
    }
    std::size_t Lines() const
    {
        return static_cast<std::size_t>(std::count_if(
            host.marks.begin(), host.marks.end(), [](const std::string& l) { return l.rfind("line ", 0) == 0; }));
    }
};

TEST_F(ViewReadout, TextsByTechniqueAndPlotType)
{
    struct Case
    {
        const char* what;
        int technique;
        int plot;
        int panel;
        float x;
        float y;
        const char* text;
    };
    // Exponents of the formats have three digits, those of the exponent texts as few as needed.
    const Case cases[] = {
        { "i-t at 1 s", tech::IT, 0, 0, 1.0f, 1e-6f, "t=1.000s  i=1.000e-6A  " },
        { "i-t below 1 s", tech::IT, 0, 0, 0.999f, 1e-6f, "t=9.99000e-001s  i=1.000e-6A  " },
        { "Nyquist", tech::IMP, 0, 0, 500.0f, 200.0f, "Z'=500.00 Ohm  Z\"=200.00 Ohm  " },
        { "Nyquist at 1e5", tech::IMP, 0, 0, 100000.0f, 200.0f, "Z'=1.000e+005 Ohm  Z\"=2.000e+002 Ohm  " },
        { "Bode below 5.2", tech::IMP, 2, 0, 2.0f, 5.1f, "Log Freq=2.000 or 1.00e+002Hz, Log Z=5.100 or 125892.51Ohm   " },
        { "Bode at 5.2", tech::IMP, 2, 0, 2.0f, 5.2f, "Log Freq=2.000 or 1.00e+002Hz, Log Z=5.200 or 1.5849e+005Ohm   " },
        { "Bode of one graph has no text", tech::IMP, 1, 0, 2.0f, 5.1f, "" },
        { "the rotatable plot has none", tech::IMP, 14, 0, 2.0f, 5.1f, "" },
        { "voltammogram", tech::CV, 0, 0, 0.1f, 1e-6f, "E=0.1000V  i=1.000e-6A  " },
        { "two panels, upper", tech::CA, 3, 1, 0.5f, 1e-6f, "t=0.50s  i=1.000e-6A  " },
        { "two panels, lower", tech::CA, 3, 2, 0.5f, 0.5f, "t=0.50s  V=0.5V  " },
        { "two-panel plot shown alone", tech::CA, 3, 0, 0.5f, 0.5f, "" },
        { "an unknown technique", 60, 0, 0, 0.1f, 1e-6f, "E=0.1000V  i=1.000e-6A  " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.technique, c.plot, c.panel, c.x, c.y), c.text);
    }
    // Cursor lock on a Nyquist plot shows the locked point's frequency.
    g_iCursorLock = 1;
    EXPECT_EQ(Text(tech::IMP, 0, 0, 500.0f, 200.0f, 1000.0f), "Freq=1.000e+003  Z\"=2.000e+2  Z'=5.000e+2  ");
    g_iCursorLock = 0;
    // Derived plots show x and y alone.
    doc.m_iXYPlotMode = 1;
    EXPECT_EQ(Text(tech::IT, 0, 0, 0.5f, 1e-6f), "X=5.000e-1  Y=1.000e-6  ");
}

TEST_F(ViewReadout, ReadoutFollowsThePointerInsideTheBox)
{
    Voltammogram();
    OneToOne();
    Move(2000, 2000); // on the box's first corner: inside
    EXPECT_EQ(view.m_bInPlotBox, 1);
    EXPECT_EQ(view.GetCursor(), plat::kCursorCross);
    EXPECT_TRUE(view.HasCapture());
    ASSERT_EQ(MarkTexts().size(), 1u);
    EXPECT_EQ(MarkTexts()[0].rfind("text 100," + std::to_string(view.m_iLineHeight) + " 'E=0.0000V", 0), 0u)
        << MarkTexts()[0];
    EXPECT_EQ(view.m_strReadout, "E=0.0000V  i=0.000e+0A  ");

    // On the far edges the pointer is out: the readout is wiped, the capture given back.
    Move(5000, 9500);
    EXPECT_EQ(view.m_bInPlotBox, 0);
    EXPECT_TRUE(view.m_strReadout.empty());
    Move(2000, 2000);
    Move(9500, 5000);
    EXPECT_EQ(view.m_bInPlotBox, 0);
    EXPECT_TRUE(view.m_strReadout.empty());
    EXPECT_FALSE(view.HasCapture());
    EXPECT_EQ(view.GetCursor(), plat::kCursorArrow);
    EXPECT_EQ(host.marks.back().rfind("fillrect 100,", 0), 0u) << host.marks.back();

    // A marking mode shows the up arrow, cursor lock no pointer.
    doc.m_iZoomMode = 1;
    Move(5000, 5000);
    EXPECT_EQ(view.GetCursor(), plat::kCursorUpArrow);
    doc.m_iZoomMode = 0;
    g_iCursorLock = 1;
    Move(5000, 5000);
    EXPECT_EQ(view.GetCursor(), plat::kCursorNone);
}

TEST_F(ViewReadout, AxisZonesExcludeTheirBounds)
{
    Voltammogram();
    OneToOne();
    struct Case
    {
        int x, y;
        int overX, overY;
    };
    const Case cases[] = {
        { 1999, 5000, 0, 0 }, // one unit left of the box
        { 1998, 5000, 0, 1 }, { 1501, 5000, 0, 1 }, { 1500, 5000, 0, 0 }, { 5000, 1998, 1, 0 },
        { 5000, 1500, 0, 0 }, { 1800, 1800, 0, 1 }, // the corner counts as the Y axis
        { 12000, 1800, 1, 0 },                      // the X band runs on beyond the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Move(c.x, c.y);
        EXPECT_EQ(view.m_bOverXAxis, c.overX);
        EXPECT_EQ(view.m_bOverYAxis, c.overY);
    }
    Move(5000, 1800);
    EXPECT_EQ(view.GetCursor(), plat::kCursorSizeWE);
    // No zones in a marking mode.
    doc.m_iManualResultsMode = 1;
    Move(1800, 5000);
    EXPECT_EQ(view.m_bOverYAxis, 0);
}

TEST_F(ViewReadout, CursorLockFollowsTheNearestPointFromTheThirdMove)
{
    Data(
        tech::IT, 10, [](int i) { return 0.1f * static_cast<float>(i); }, [](int i) { return 0.05f * static_cast<float>(i); });
    OneToOne();
    g_iCursorLock = 1;
    Move(4000, 5000);
    Move(4000, 5000);
    EXPECT_EQ(Lines(), 0u);
    EXPECT_TRUE(MarkTexts().empty());
    // x 0.2667 locks onto point 3; the readout shows the point, not the pointer.
    Move(4000, 5000);
    EXPECT_EQ(Lines(), 2u);
    EXPECT_EQ(view.m_bCrossDrawn, 1);
    EXPECT_EQ(view.m_strReadout, "t=3.00000e-001s  i=1.500e-1A  ");
    // The next move removes the crosshair and draws it anew; beyond the last point it locks
    // onto the last point.
    Move(9400, 5000);
    EXPECT_EQ(Lines(), 6u);
    EXPECT_EQ(view.m_strReadout, "t=9.00000e-001s  i=4.500e-1A  ");
    // Leaving the box removes it.
    Move(9700, 5000);
    EXPECT_EQ(Lines(), 8u);
    EXPECT_EQ(view.m_bCrossDrawn, 0);
}

TEST_F(ViewReadout, TwoPanelsEndAtTheRightEdgeOfTheViewport)
{
    Data(
        tech::CA, 10, [](int i) { return 0.1f * static_cast<float>(i); }, [](int) { return 1e-6f; });
    doc.m_data.m_iPlotData = 3;
    doc.m_iPlotLayout = 3;
    view.SetClientSize(600, 400);
    view.m_iPlotOrgX = 100;
    view.m_iPlotExtX = 400;
    view.m_iUpperOrgY = 200;
    view.m_iUpperExtY = 200;
    view.m_iLowerOrgY = 400;
    view.m_iLowerExtY = 200;
    view.m_fXMin = 0.0f;
    view.m_fXMax = 1.0f;
    // Right of the viewport's extent but left of its right edge: the upper panel.
    view.DispatchMouse(plat::MouseMsg::MouseMove, 0, { 450, 100 });
    EXPECT_EQ(view.m_bInPlotBox, 1);
    EXPECT_EQ(view.m_strReadout.rfind("t=0.", 0), 0u) << view.m_strReadout;
    EXPECT_NE(view.m_strReadout.find("i="), std::string::npos);
    // The lower panel.
    view.DispatchMouse(plat::MouseMsg::MouseMove, 0, { 450, 300 });
    EXPECT_NE(view.m_strReadout.find("V="), std::string::npos) << view.m_strReadout;
    // On the line between the panels the pointer is in neither: no text.
    view.DispatchMouse(plat::MouseMsg::MouseMove, 0, { 450, 200 });
    EXPECT_EQ(view.m_strReadout, "");
}

TEST_F(ViewReadout, ImageLoadsFlippedReducedOrNotAtAll)
{
    CSecmImagePlot& plot = SecmImagePlot();
    doc.m_setup.m_iTechnique = tech::SECM;
    doc.m_iPlotType = 8;
    doc.m_strOpenPath = "/data/a.bin";
    doc.m_secmImage.assign(512 * 512, 0.0f);
    for (int r = 0; r < 512; ++r)
        for (int c = 0; c < 512; ++c)
            doc.m_secmImage[static_cast<std::size_t>(r) * 512 + c] = static_cast<float>(r * 1000 + c);

    // A step of 0 and Z data other than 0 and 1 are refused: the plot keeps what it held.
    plot.m_szFileName.clear();
    doc.m_data.m_fIncrDist = 0.0f;
    doc.m_data.m_fXDist = 4.0f;
    doc.m_data.m_fYDist = 3.0f;
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_szFileName, "");
    doc.m_data.m_fIncrDist = 1.0f;
    doc.m_setup.m_iHeader47 = 2;
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_szFileName, "");
    doc.m_setup.m_iHeader47 = 0;

    // A negative X distance: positions from -3 up to 0, the columns reversed.
    doc.m_data.m_fXDist = -4.0f;
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_szFileName, "/data/a.bin");
    EXPECT_EQ(plot.m_nx, 4);
    EXPECT_EQ(plot.m_ny, 3);
    EXPECT_EQ(plot.m_iFlipX, 1);
    EXPECT_EQ(plot.m_iFlipXY, 1);
    EXPECT_EQ(plot.m_szZTitle, "Current/A");
    EXPECT_EQ(std::vector<float>(plot.m_fAxisPos[0], plot.m_fAxisPos[0] + 4), (std::vector<float>{ -3, -2, -1, 0 }));
    EXPECT_EQ(plot.Cell(0, 2), 2003.0f);
    EXPECT_EQ(plot.Cell(3, 0), 0.0f);

    // The same file again: nothing reloads, the settings are copied.
    plot.Cell(0, 0) = -1.0f;
    doc.m_iXInvert = 1;
    view.LoadSecmImage();
    EXPECT_EQ(plot.Cell(0, 0), -1.0f);
    EXPECT_EQ(plot.m_bXInvert, 1);

    // A scan of 512 cells a side fits the 200-cell grid by block means of 3.
    doc.m_strOpenPath = "/data/b.bin";
    doc.m_data.m_fXDist = 512.0f;
    doc.m_data.m_fYDist = 512.0f;
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_nx, 171);
    EXPECT_EQ(plot.m_ny, 171);
    EXPECT_FLOAT_EQ(plot.m_fAxisPos[0][1], 3.0f);
    EXPECT_FLOAT_EQ(plot.Cell(0, 0), 1001.0f);             // rows 0..2, columns 0..2
    EXPECT_FLOAT_EQ(plot.Cell(170, 170), 510500.0f + 510.5f); // the last block: rows and columns 510, 511
    // Beyond what the image holds: refused.
    doc.m_strOpenPath = "/data/c.bin";
    doc.m_data.m_fXDist = 600.0f;
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_szFileName, "/data/b.bin");
}

} // namespace
