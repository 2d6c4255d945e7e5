// The view's clicks, drags and wheel: axis rescaling by dragging, plot-type stepping beside the
// graph, the axis zones and the plot box of a double click, the start of a drag in each marking
// mode, the zoom box, the point move and the baseline of a release, and what goes to the
// circuit editor and the rotatable impedance plot.
#include "ViewMouseFixture.h"
#include "sim/circuit/CCircuitEditor.h"

#include <cmath>

namespace {

class ViewMouse : public ectest::MouseFixture
{
protected:
    /// x from 0 to 1 over n points, y a line from 0.2 to 0.6.
    void Line(int technique, int n = 101)
    {
        Data(
            technique,
            n,
            [n](int i) { return static_cast<float>(i) / static_cast<float>(n - 1); },
            [n](int i) { return 0.2f + 0.4f * static_cast<float>(i) / static_cast<float>(n - 1); });
        OneToOne();
    }
};

TEST_F(ViewMouse, AxisDragMovesTheValueUnderThePressKeepingOneEnd)
{
    struct Case
    {
        const char* what;
        bool yAxis;
        int press;
        int release;
        bool reversed;
        float lo;
        float hi;
        const char* box;
    };
    const float same = -1.0f; // the range stays 0..1
    const Case cases[] = {
        { "left half to the left: the right end stays", false, 3000, 2500, false, 1.0f - 6500.0f / 7000.0f, 1.0f, "" },
        { "right half outwards: the left end stays", false, 9000, 9400, false, 0.0f, 7000.0f / 7400.0f, "" },
        { "reversed: the end shown at the right is the low one", false, 3000, 2500, true, 0.0f, 6500.0f / 7000.0f, "" },
        { "10 units of 10010 are too short", false, 5000, 5010, false, same, same, "" },
        { "30 units rescale", false, 5000, 5030, false, 1.0f - 4500.0f / 4470.0f, 1.0f, "" },
        { "from below the box to above it", true, 1800, 9700, false, same, same,
          "No axis operation is taken for the range selected." },
        { "from below the box into it: the top end stays", true, 1800, 9400, false, 1.0f - 7700.0f / 100.0f, 1.0f, "" },
        { "a release on the kept right edge", false, 3000, 9500, false, same, same, "" },
        { "a release on the kept bottom edge", true, 9700, 2000, false, same, same, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        Voltammogram();
        OneToOne();
        doc.m_iXInvert = c.reversed ? 1 : 0;
        doc.m_iZoomed = 0;
        doc.m_data.m_iHeader43 = doc.m_data.m_iHeader44 = doc.m_data.m_iHeader45 = doc.m_data.m_iHeader46 = 5;
        // The X zone is the band under the box, the Y zone the band left of it.
        if (c.yAxis)
            Drag(1800, c.press, 1800, c.release);
        else
            Drag(c.press, 1800, c.release, 1800);
        EXPECT_EQ(view.m_bDragging, 0);
        const float lo = c.yAxis ? view.m_fYMin : view.m_fXMin;
        const float hi = c.yAxis ? view.m_fYMax : view.m_fXMax;
        const bool changed = c.lo != same;
        EXPECT_FLOAT_EQ(lo, changed ? c.lo : 0.0f);
        EXPECT_FLOAT_EQ(hi, changed ? c.hi : 1.0f);
        EXPECT_FLOAT_EQ(c.yAxis ? view.m_fXMax : view.m_fYMax, 1.0f);
        EXPECT_EQ(doc.m_iZoomed, changed ? 1 : 0);
        // The tick counts of both axes become automatic with a rescale.
        EXPECT_EQ(doc.m_data.m_iHeader43 + doc.m_data.m_iHeader46, changed ? 0 : 10);
        ASSERT_EQ(ui.Boxes().size(), *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_EQ(ui.Boxes()[0].caption, "Error");
            EXPECT_EQ(ui.Boxes()[0].text, c.box);
        }
    }
}

// A drag on one axis zooms that axis: the other keeps the range it was drawn with (a frozen one
// that the engine rounds out), and neither grows at the paints that follow.
TEST_F(ViewMouse, AxisDragLeavesTheOtherAxisAsDrawn)
{
    Voltammogram();
    doc.m_setup.m_iOption64 = 1;
    doc.m_setup.m_fXMin = -0.47f;
    doc.m_setup.m_fXMax = -0.27f;
    Paint();
    const std::vector<float> x = { view.m_fXMin, view.m_fXMax };
    ASSERT_NE(x[1], -0.27f);
    Drag(1800, 3000, 1800, 2500);
    ASSERT_EQ(doc.m_iZoomed, 1);
    Paint();
    const std::vector<float> y = { view.m_fYMin, view.m_fYMax };
    EXPECT_EQ((std::vector<float>{ view.m_fXMin, view.m_fXMax }), x);
    Paint();
    EXPECT_EQ((std::vector<float>{ view.m_fXMin, view.m_fXMax }), x);
    EXPECT_EQ((std::vector<float>{ view.m_fYMin, view.m_fYMax }), y);
    EXPECT_EQ(doc.m_setup.m_fXMax, -0.27f);
}

TEST_F(ViewMouse, DoubleClickBesideTheGraphStepsThePlotType)
{
    Line(tech::IMP);
    // Forwards the impedance plots pass over the three-dimensional plot 4 and end at 13.
    std::vector<int> visited;
    for (int k = 0; k < 14; ++k) {
        DoubleClick(12010, 5000);
        visited.push_back(doc.m_iPlotType);
    }
    EXPECT_EQ(visited, (std::vector<int>{ 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1 }));
    EXPECT_EQ(doc.m_setup.m_iPlotData, 1);
    doc.m_iPlotType = 5;
    DoubleClick(399, 5000);
    EXPECT_EQ(doc.m_iPlotType, 3);
    doc.m_iPlotType = 0;
    DoubleClick(399, 5000);
    EXPECT_EQ(doc.m_iPlotType, 13);
    // x 400 and 12000 lie in neither margin.
    DoubleClick(400, 5000);
    DoubleClick(12000, 5000);
    EXPECT_EQ(doc.m_iPlotType, 13);

    // A second channel steps the data selector.
    Line(tech::CV);
    doc.m_setup.m_iSecondChannel = 1;
    doc.m_iPlotType = 0;
    doc.m_iZoomMode = doc.m_iZoomed = 1;
    DoubleClick(12010, 5000);
    EXPECT_EQ(doc.m_setup.m_iDataChannel, 1);
    EXPECT_EQ(doc.m_iPlotType, 0);
    EXPECT_EQ(doc.m_iZoomMode + doc.m_iZoomed, 0);
}

TEST_F(ViewMouse, DoubleClickOpensAxisOptionsOnlyInsideTheZone)
{
    Line(tech::CV);
    Answer({});
    DoubleClick(5000, 1999); // one unit under the box: no zone, no box
    DoubleClick(5000, 1500); // the zone's lower bound is outside it
    EXPECT_TRUE(opened.empty());
    DoubleClick(5000, 1998);
    DoubleClick(1998, 5000);
    EXPECT_EQ(opened, (std::vector<int>{ 1035, 1035 }));
    // Inside the box: Insert Text.
    DoubleClick(5000, 5000);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], 501);
}

TEST_F(ViewMouse, AFiftyFirstTextIsRefusedWithAMessage)
{
    Line(tech::CV);
    doc.m_iInsTextCount = CEcDoc::kMaxInsText;
    for (int i = 0; i < CEcDoc::kMaxInsText; ++i) {
        doc.m_strInsText[i] = "t" + std::to_string(i);
        doc.m_iInsTextGroup[i] = 7; // another plot type: never hit here
    }
    Answer({ "set Text=one more; ok" });
    DoubleClick(5000, 5000);
    ASSERT_EQ(opened, (std::vector<int>{ 501 }));
    EXPECT_EQ(doc.m_iInsTextCount, CEcDoc::kMaxInsText);
    EXPECT_EQ(doc.m_strInsText[CEcDoc::kMaxInsText - 1], "t49");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, CEcView::kTooManyTexts);
}

TEST_F(ViewMouse, PressStartsTheDragOfTheMode)
{
    Line(tech::CV);
    // On the X zone the press starts an axis drag although it lies outside the box.
    Move(5000, 1800);
    Press(5000, 1800);
    EXPECT_EQ(view.m_bDragging, 1);
    EXPECT_EQ(view.m_iAxisDragX, 5000);
    EXPECT_EQ(view.m_ptMark0From, plat::Point{});
    Release(5000, 1800);

    // Cursor lock leaves a press in the box to the zoom and the point modifying.
    g_iCursorLock = 1;
    Move(5000, 5000);
    for (int* mode : { &doc.m_iBaselineMode, &doc.m_iManualResultsMode, &doc.m_iZoomMode, &doc.m_iModifyMode }) {
        doc.m_iBaselineMode = doc.m_iManualResultsMode = doc.m_iZoomMode = doc.m_iModifyMode = 0;
        *mode = 1;
        view.m_bDragging = 0;
        Press(3875, 5000);
        const bool starts = mode == &doc.m_iZoomMode || mode == &doc.m_iModifyMode;
        EXPECT_EQ(view.m_bDragging, starts ? 1 : 0);
    }
    // Data Point Modifying picks the nearest point: x 0.25 lies between points 25 and 26 of 101.
    EXPECT_EQ(view.m_iPickedIndex, 25);
    g_iCursorLock = 0;

    // Manual Results: a second press before a result keeps the first line.
    doc.m_iModifyMode = 0;
    doc.m_iManualResultsMode = 1;
    view.m_iMarkCount = 1;
    view.m_bResultShown = 0;
    view.m_ptMark0From = { 3000, 3000 };
    Press(6000, 6000);
    EXPECT_EQ(view.m_iMarkCount, 1);
    EXPECT_EQ(view.m_ptMark0From, (plat::Point{ 3000, 3000 }));
    EXPECT_EQ(view.m_ptMark1From, (plat::Point{ 6000, 6000 }));
}

TEST_F(ViewMouse, PointPickWalksTheWindowToTheCrossing)
{
    // Points at 0, 0.1 .. 0.9: a tie goes to the earlier point, beyond the last point the last.
    Data(
        tech::CV, 10, [](int i) { return 0.1f * static_cast<float>(i); }, [](int) { return 0.5f; });
    OneToOne();
    EXPECT_EQ(view.PickModifyPoint(2000 + 7500 / 4), 2);
    EXPECT_EQ(view.PickModifyPoint(9499), 9);
    EXPECT_EQ(view.PickModifyPoint(2000 + 7500 * 43 / 100), 4);
    // Falling x: the walk stops at the first point left of the press.
    Data(
        tech::CV, 10, [](int i) { return 0.9f - 0.1f * static_cast<float>(i); }, [](int) { return 0.5f; });
    EXPECT_EQ(view.PickModifyPoint(2000 + 7500 * 3 / 10), 6);
}

TEST_F(ViewMouse, ZoomBoxIsOrderedAndCutAtTheBox)
{
    struct Case
    {
        const char* what;
        int x0, y0, x1, y1;
        float xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        { "top left to bottom right", 3500, 8000, 6500, 5000, 0.2f, 0.6f, 0.4f, 0.8f },
        { "bottom right to top left", 6500, 5000, 3500, 8000, 0.2f, 0.6f, 0.4f, 0.8f },
        { "released beyond the box", 3500, 5000, 9900, 9900, 0.2f, 1.0f, 0.4f, 1.0f },
        { "no height", 3500, 5000, 6500, 5000, 0.0f, 1.0f, 0.0f, 1.0f },
    };
    for (const bool reversed : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reversed ? ", reversed" : ""));
            Line(tech::CV);
            doc.m_iXInvert = reversed ? 1 : 0;
            doc.m_iZoomMode = 1;
            doc.m_iZoomed = 0;
            Drag(c.x0, c.y0, c.x1, c.y1);
            const float xmin = reversed && c.xmin != 0.0f ? 1.0f - c.xmax : c.xmin;
            const float xmax = reversed && c.xmin != 0.0f ? 1.0f - c.xmin : c.xmax;
            EXPECT_NEAR(view.m_fXMin, xmin, 1e-6);
            EXPECT_NEAR(view.m_fXMax, xmax, 1e-6);
            EXPECT_NEAR(view.m_fYMin, c.ymin, 1e-6);
            EXPECT_NEAR(view.m_fYMax, c.ymax, 1e-6);
            EXPECT_EQ(doc.m_iZoomed, c.xmin != 0.0f ? 1 : 0);
            EXPECT_EQ(doc.m_iZoomMode, 1); // armed for the next drag
        }
    }
}

TEST_F(ViewMouse, BaselineRemovesItsLevelOrItsSlope)
{
    // Horizontal: the level of the first end goes from every point.
    Line(tech::CV);
    doc.m_iBaselineMode = 1;
    Drag(3500, 3500, 8000, 3500);
    EXPECT_EQ(doc.m_iBaselineMode, 0);
    EXPECT_NEAR(doc.m_pDispY[0], 0.0f, 1e-6);
    EXPECT_NEAR(doc.m_pDispY[100], 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(doc.m_pRawY[100], 0.6f); // not overridden

    // Sloped, overriding: the curve turns about the first end; the slope of the data goes.
    Line(tech::CV);
    doc.m_iBaselineMode = 1;
    doc.m_iBaselineOverride = 1;
    Drag(3500, 3500, 8000, 5000); // (0.2, 0.2) to (0.8, 0.4)
    const float c = 0.2f / 0.6f;
    EXPECT_FLOAT_EQ(doc.m_pDispY[20], 0.28f);
    EXPECT_NEAR(doc.m_pDispY[50], 0.4f - c * 0.3f, 1e-6);
    EXPECT_NEAR(doc.m_pDispY[100], 0.6f - c * 0.6f, 1e-6);
    EXPECT_NEAR(doc.m_pDispY[0], 0.2f, 1e-6); // left of the first end: kept
    EXPECT_FLOAT_EQ(doc.m_pRawY[50], doc.m_pDispY[50]);
    EXPECT_EQ(doc.m_strTitle, "Baseline Corr Unsaved");
    EXPECT_EQ(doc.m_setup.m_iProcBaseline, 1);

    // Equal x at both ends: nothing.
    Line(tech::CV);
    doc.m_iBaselineMode = 1;
    Drag(5000, 3500, 5000, 8000);
    EXPECT_FLOAT_EQ(doc.m_pDispY[50], 0.4f);
}

TEST_F(ViewMouse, MovedPointOfImpedanceDataStoresItsPowerOfTen)
{
    for (const int part : { 0, 1 }) {
        SCOPED_TRACE(part);
        Line(tech::IMP);
        doc.m_iModifyMode = 1;
        doc.m_iModifyOverride = 1;
        doc.m_iModifyPart = part;
        // Point 40 (0.36 at canvas y 4700) moved up by 0.1.
        Press(5000, 4700);
        ASSERT_EQ(view.m_iPickedIndex, 40);
        Release(5000, 5450);
        EXPECT_NEAR(doc.m_pDispY[40], 0.46f, 1e-6);
        EXPECT_FLOAT_EQ(doc.m_pDispX[40], 0.4f);
        const float raw = std::pow(10.0f, doc.m_pDispY[40]);
        EXPECT_NEAR(doc.m_pRawY[40], part == 1 ? -raw : raw, 1e-5);
        EXPECT_EQ(doc.m_setup.m_iProcModifying, 1);
        EXPECT_EQ(doc.m_iModifyMode, 1); // stays armed
        EXPECT_TRUE(Repaint());
    }
}

TEST_F(ViewMouse, CircuitEditorAndRotatablePlotsTakeTheirEvents)
{
    Line(tech::IMP);
    CCircuitEditor& editor = *doc.m_pCircuitEditor;
    g_iCircuitEditMode = 1;
    // The release reaches the editor also without a drag of the view.
    Release(4000, 4000);
    EXPECT_EQ(editor.m_redrawAfterEdit, 1);
    EXPECT_EQ(editor.m_upPoint, Client(4000, 4000));
    EXPECT_TRUE(Repaint());
    Press(4100, 4100);
    EXPECT_EQ(editor.m_downPoint, Client(4100, 4100));
    EXPECT_EQ(editor.m_redrawAfterEdit, 0);
    DoubleClick(4200, 4200);
    EXPECT_EQ(editor.m_editPending, 1);
    // A running circuit fit takes no press, release or double click.
    editor.m_editPending = 0;
    editor.m_redrawAfterEdit = 0;
    g_fitIdle = 0;
    Press(5000, 5000);
    Release(5000, 5000);
    DoubleClick(5000, 5000);
    g_fitIdle = 1;
    EXPECT_EQ(editor.m_downPoint, Client(4100, 4100));
    EXPECT_EQ(editor.m_redrawAfterEdit, 0);
    EXPECT_EQ(editor.m_editPending, 0);
    EXPECT_EQ(g_bPlotToggleRequest, 1);
    g_iCircuitEditMode = 0;

    // A CV fit in progress takes no double click.
    g_bPlotToggleRequest = 0;
    g_iCvFitBusy = 1;
    DoubleClick(12010, 5000);
    EXPECT_EQ(g_bPlotToggleRequest, 0);
    g_iCvFitBusy = 0;

    // The wheel is handled in every case; over the rotatable impedance plot it asks for a step.
    EXPECT_TRUE(view.OnMouseWheel(0, 120, {}));
    EXPECT_EQ(view.m_impPlot3D.m_bWheel, 0);
    doc.m_data.m_iPlotData = 14;
    EXPECT_TRUE(view.OnMouseWheel(0, -240, {}));
    EXPECT_EQ(view.m_impPlot3D.m_bWheel, 1);
    EXPECT_EQ(view.m_impPlot3D.m_iWheelStep, -240);
}

} // namespace
