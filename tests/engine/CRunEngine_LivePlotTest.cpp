// The live run plot on a recording device context: pane geometry, axis directions, the wrap of
// values into the y range, the full redraw, and the rescaling operations with their 1-2-5 full
// scales.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "graph/GraphDemo.h"
#include "platform/ChildFrame.h"
#include "platform/RecordingDC.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An engine drawing its live plot on a 640 x 480 recording context, with filled circles as
// markers so that every plotted point is one ellipse in the log.
class LivePlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_iReplotRequest = 0;
        g_iYFreezeRun = 0;
        g_iClientWidth = 640;
        g_iClientHeight = 480;
        MapGraphCanvas(m_dc, m_e.m_graph);
        m_e.m_graph.CreateGdiObjects(m_dc);
        m_e.m_graph.m_iMarker = 3;
        m_e.m_graph.UpdateDataPen(m_dc);
        m_e.m_graph.SelectMarker(m_dc);
        m_e.m_iClientWidth = 640;
        m_e.m_iClientHeight = 480;
    }

    void TearDown() override
    {
        g_iReplotRequest = 0;
        g_iYFreezeRun = 0;
    }

    int Count(const std::string& prefix) const { return static_cast<int>(ectest::LogLines(m_dc, prefix).size()); }

    /// An engine of its own on the test's canvas, laid out for the technique's panes and rows, its
    /// currents at full scale 3.33e-6 A (sensitivity 3.33e-7 A/V) in every pane and row.
    void ReadyPanes(CRunEngine& e, int technique, int aux, int dual, int rows)
    {
        MapGraphCanvas(m_dc, e.m_graph);
        e.m_graph.CreateGdiObjects(m_dc);
        e.m_iClientWidth = 640;
        e.m_iClientHeight = 480;
        e.m_iTechnique = e.m_graph.m_iTechnique = technique;
        e.m_params[kSlotAuxSignal] = aux;
        e.m_bDualChannel = dual;
        e.m_params[kSlotRowPanes] = rows;
        e.m_fSensitivity = e.m_fSensitivity2 = 3.33e-7f;
        e.m_fYFullScale1 = e.m_fCurrentScale2 = 3.33e-6f;
        std::fill(e.m_fRowYMin, e.m_fRowYMin + 6, -3.33e-6f);
        std::fill(e.m_fRowYMax, e.m_fRowYMax + 6, 3.33e-6f);
    }

    // Points (x, y) stored as the run's data.
    void Store(const std::vector<std::pair<float, float>>& points)
    {
        for (std::size_t k = 0; k < points.size(); ++k) {
            m_e.m_pX[k] = points[k].first;
            m_e.m_pY[k] = points[k].second;
        }
        m_e.m_iPointCount = static_cast<int>(points.size());
    }

    void SetY(float lo, float hi)
    {
        m_e.m_graph.m_fYMin = lo;
        m_e.m_graph.m_fYMax = hi;
    }

    plat::RecordingDC m_dc{ 640, 480 };
    CRunEngine m_e;
};

} // namespace

TEST_F(LivePlot, PaneGeometry)
{
    struct Case
    {
        const char* what;
        int rows;
        std::function<void(CRunEngine&, plat::DrawContext&)> select;
        plat::Point org;
        plat::Size ext;
    };
    using Dc = plat::DrawContext;
    const Case cases[] = {
        { "left graph", 1, [](CRunEngine& e, Dc& dc) { e.SelectLeftPane(dc); }, { 32, 456 }, { 288, -432 } },
        { "right graph", 1, [](CRunEngine& e, Dc& dc) { e.SelectRightPane(dc); }, { 352, 456 }, { 288, -432 } },
        { "row 1 of 2", 2, [](CRunEngine& e, Dc& dc) { e.SelectRowPane1(dc); }, { 0, 471 }, { 640, -230 } },
        { "row 2 of 2", 2, [](CRunEngine& e, Dc& dc) { e.SelectRowPane2(dc); }, { 0, 231 }, { 640, -230 } },
        { "row 1 of 3", 3, [](CRunEngine& e, Dc& dc) { e.SelectRowPane1(dc); }, { 0, 471 }, { 640, -153 } },
        { "row 2 of 3", 3, [](CRunEngine& e, Dc& dc) { e.SelectRowPane2(dc); }, { 0, 311 }, { 640, -153 } },
        { "row 3 of 3", 3, [](CRunEngine& e, Dc& dc) { e.SelectRowPane3(dc); }, { 0, 151 }, { 640, -153 } },
        { "left column row 2 of 3",
          3,
          [](CRunEngine& e, Dc& dc) { e.SelectLeftRowPane2(dc); },
          { 16, 311 },
          { 288, -153 } },
        { "right column row 3 of 3",
          3,
          [](CRunEngine& e, Dc& dc) { e.SelectRightRowPane3(dc); },
          { 336, 151 },
          { 288, -153 } },
        { "row 2 without rows", 1, [](CRunEngine& e, Dc& dc) { e.SelectRowPane2(dc); }, { 0, 0 }, { 640, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_e.m_params[kSlotRowPanes] = c.rows;
        c.select(m_e, m_dc);
        EXPECT_EQ(m_dc.GetViewportOrg().x, c.org.x);
        EXPECT_EQ(m_dc.GetViewportOrg().y, c.org.y);
        // A zero extent is one the device context does not take.
        if (c.ext.cy != 0) {
            EXPECT_EQ(m_dc.GetViewportExt().cx, c.ext.cx);
            EXPECT_EQ(m_dc.GetViewportExt().cy, c.ext.cy);
        }
        EXPECT_EQ(m_e.m_graph.m_iExtX, c.ext.cx);
        EXPECT_EQ(m_e.m_graph.m_iExtY, -c.ext.cy);
    }

    // With one row, row 1 leaves the viewport as it was.
    m_e.m_params[kSlotRowPanes] = 1;
    m_e.SelectRightPane(m_dc);
    m_e.SelectRowPane1(m_dc);
    EXPECT_EQ(m_dc.GetViewportOrg().x, 352);

    // Ranges: the graphs take all four kept values, the rows their own y range only.
    m_e.m_fLeftRange[0] = -1;
    m_e.m_fLeftRange[1] = 2;
    m_e.m_fLeftRange[2] = -3e-6f;
    m_e.m_fLeftRange[3] = 3e-6f;
    m_e.SelectLeftPane(m_dc);
    EXPECT_EQ(m_e.m_graph.m_fXMax, 2.0f);
    EXPECT_EQ(m_e.m_graph.m_fYMin, -3e-6f);
    m_e.m_params[kSlotRowPanes] = 3;
    m_e.m_fRowYMin[4] = -5;
    m_e.m_fRowYMax[4] = 7;
    m_e.SelectRightRowPane2(m_dc);
    EXPECT_EQ(m_e.m_graph.m_fYMin, -5.0f);
    EXPECT_EQ(m_e.m_graph.m_fYMax, 7.0f);
    EXPECT_EQ(m_e.m_graph.m_fXMax, 2.0f);
}

TEST_F(LivePlot, AxisDirections)
{
    struct Case
    {
        const char* what;
        int technique;
        int positiveLeft;
        int xOption;
        int positiveUp;
        int yOption;
        int xReversed;
        int yReversed;
    };
    const Case cases[] = {
        { "CV, positive left: potentials grow to the left", 0, 1, 0, 1, 0, 1, 0 },
        { "CV, positive left with the X reverse option", 0, 1, 1, 1, 0, 0, 0 },
        { "CV, positive right", 0, 0, 0, 1, 0, 0, 0 },
        { "CA: time on x is not reversed", 4, 1, 0, 1, 0, 0, 0 },
        { "CA, positive currents down", 4, 1, 0, 0, 0, 0, 1 },
        { "impedance: both options as they are", 14, 1, 1, 0, 1, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_e.m_iTechnique = c.technique;
        m_e.m_iXAxisConvention = c.positiveLeft;
        m_e.m_iXAxisOption = c.xOption;
        m_e.m_iYAxisConvention = c.positiveUp;
        m_e.m_iYAxisOption = c.yOption;
        EXPECT_EQ(m_e.IsXAxisReversed(), c.xReversed);
        EXPECT_EQ(m_e.IsYAxisReversed(), c.yReversed);
    }
    // Triple pulse only with a stepped potential; sweep-step functions unless x is not a potential.
    m_e.m_iXAxisConvention = 1;
    m_e.m_iXAxisOption = 0;
    m_e.m_iTechnique = 19;
    m_e.m_fIncrE = 0;
    EXPECT_EQ(m_e.IsXAxisReversed(), 0);
    m_e.m_fIncrE = 0.01f;
    EXPECT_EQ(m_e.IsXAxisReversed(), 1);
    m_e.m_iTechnique = 27;
    m_e.m_iXAxisKind = 1;
    EXPECT_EQ(m_e.IsXAxisReversed(), 0);
}

TEST_F(LivePlot, WrapIntoTheYRange)
{
    struct Case
    {
        const char* what;
        float lo;
        float hi;
        float v;
        float expected;
    };
    const Case cases[] = {
        { "inside stays", -1, 1, 0.25f, 0.25f },
        { "2.5 spans above: half a span above y min", -1, 1, 1 + 2.5f * 2, 0.0f },
        { "1.5 spans below: half a span below y max", 0, 4, -6, 2.0f },
        { "one whole span above lands on y max", -1, 1, 3, 1.0f },
        { "NaN is left for the graph to skip", -1, 1, kNaN, kNaN },
        { "infinity is left for the graph to skip", -1, 1, kInf, kInf },
        { "a zero span leaves the value", 1, 1, 5, 5.0f },
        { "a reversed span leaves the value", 1, -1, 5, 5.0f },
        { "a NaN range leaves the value", kNaN, 1, 5, 5.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetY(c.lo, c.hi);
        const float w = m_e.WrapY(c.v);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(w));
        else if (std::isinf(c.expected))
            EXPECT_EQ(w, c.expected);
        else
            EXPECT_NEAR(w, c.expected, 1e-5);
    }
    // A huge value ends inside the range at once.
    SetY(-1e-6f, 1e-6f);
    const float w = m_e.WrapY(1e30f);
    EXPECT_GE(w, -1e-6f);
    EXPECT_LE(w, 1e-6f);
}

TEST_F(LivePlot, ReplotDrawsEveryPointOnce)
{
    m_e.m_iTechnique = 0;
    m_e.m_graph.m_fXMin = -1;
    m_e.m_graph.m_fXMax = 1;
    SetY(-1e-5f, 1e-5f);
    // Two wrapped values, a NaN and a huge value among them: the replot ends and skips the NaN.
    Store({ { -0.5f, 1e-6f }, { 0.0f, 2.5e-5f }, { 0.2f, kNaN }, { 0.4f, 1e30f }, { 0.5f, -3e-6f } });
    g_iReplotRequest = 1;
    m_dc.ClearLog();
    m_e.Replot(m_dc);
    EXPECT_EQ(g_iReplotRequest, 0);
    EXPECT_EQ(Count("ellipse"), 4);
    EXPECT_EQ(Count("rect 0,0 10000,10000"), 1); // the background
    EXPECT_EQ(m_dc.GetViewportOrg().y, 480);

    // Tafel: a zero current is plotted at log10(1e-12) = -12, the middle of [-13, -11]: the
    // marker centred on y = 2000 + 7500 / 2.
    m_e.m_iTechnique = 3;
    SetY(-13, -11);
    Store({ { 0.0f, 0.0f } });
    m_dc.ClearLog();
    m_e.Replot(m_dc);
    std::vector<std::string> markers;
    for (const auto& line : m_dc.LogicalLog()) {
        if (line.rfind("ellipse", 0) == 0)
            markers.push_back(line);
    }
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NE(markers[0].find(",5735 "), std::string::npos) << markers[0];
    EXPECT_NE(markers[0].find(",5765"), std::string::npos) << markers[0];
}

TEST_F(LivePlot, ReplotOfTwoGraphs)
{
    // Chronopotentiometry with its second data set: the right graph shows m_iPointCount2
    // points from the upper halves.
    m_e.m_iTechnique = 15;
    m_e.m_iPlotMode = 1;
    const float range[4] = { 0, 10, -1, 1 };
    std::copy(range, range + 4, m_e.m_fLeftRange);
    std::copy(range, range + 4, m_e.m_fRightRange);
    Store({ { 1, 0.1f }, { 2, 0.2f }, { 3, 0.3f } });
    for (int k = 0; k < 5; ++k) {
        m_e.m_pX[m_e.Channel2Index(k)] = 1.0f + k;
        m_e.m_pY[m_e.Channel2Index(k)] = -0.5f;
    }
    m_e.m_iPointCount2 = 5;
    m_dc.ClearLog();
    m_e.Replot(m_dc);
    EXPECT_EQ(Count("ellipse"), 3 + 5);
    EXPECT_EQ(m_e.m_graph.m_iDspData, 22);

    // An image run's replot request redraws the image, not the curves.
    m_e.m_iTechnique = 23;
    g_iReplotRequest = 1;
    m_dc.ClearLog();
    m_e.UpdateRunStatus(m_dc);
    EXPECT_EQ(g_iReplotRequest, 0);
    EXPECT_EQ(Count("ellipse"), 0);
    // Any other run redraws its curves on a paint.
    m_e.m_iTechnique = 4;
    g_iReplotRequest = 1;
    m_dc.ClearLog();
    m_e.UpdateRunStatus(m_dc);
    EXPECT_EQ(g_iReplotRequest, 0);
    EXPECT_EQ(Count("rect 0,0 10000,10000"), 1);
}

TEST_F(LivePlot, FullScaleCeilings)
{
    struct Case
    {
        const char* what;
        float fullScale;
        float value;
        float expected;
    };
    const Case cases[] = {
        { "1.0e-6 gives 2e-6", 1e-9f, 1.0e-6f, 2e-6f },
        { "1.5e-6 gives 2e-6", 1e-9f, 1.5e-6f, 2e-6f },
        { "3e-6 gives 5e-6", 1e-9f, 3e-6f, 5e-6f },
        { "5e-6 gives 1e-5", 1e-9f, 5e-6f, 1e-5f },
        { "7e-6 gives 1e-5", 1e-9f, -7e-6f, 1e-5f },
        { "within 1.001 F: no rescale", 1e-6f, 9.9e-7f, 1e-6f },
        { "1.2e-6 over F = 1e-6", 1e-6f, 1.2e-6f, 2e-6f },
        { "a huge value: its decade's ceiling", 1e-6f, 1e30f, 1e30f },
        { "a zero value on a full scale that is not set", -9, 0.0f, -9 },
        { "NaN changes nothing", 1e-6f, kNaN, 1e-6f },
        { "infinity changes nothing", 1e-6f, kInf, 1e-6f },
        { "a ceiling past the floats changes nothing", 1e-6f, 3e38f, 1e-6f },
    };
    m_e.m_iTechnique = 0;
    Store({ { 0.1f, 1e-7f } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_e.m_fYFullScale1 = c.fullScale;
        SetY(-std::fabs(c.fullScale), std::fabs(c.fullScale));
        m_e.AutoScaleY(m_dc, c.value);
        EXPECT_FLOAT_EQ(m_e.m_fYFullScale1, c.expected);
    }
    // The new range is +-F, kept as the left graph's.
    m_e.m_fYFullScale1 = 1e-6f;
    SetY(-1e-6f, 1e-6f);
    m_e.AutoScaleY(m_dc, 1.2e-6f);
    EXPECT_FLOAT_EQ(m_e.m_fLeftRange[2], -2e-6f);
    EXPECT_FLOAT_EQ(m_e.m_fLeftRange[3], 2e-6f);
    // A small negative value within both limits changes nothing.
    m_e.m_fYFullScale1 = 1e-5f;
    SetY(-1e-5f, 1e-5f);
    m_dc.ClearLog();
    m_e.AutoScaleY(m_dc, -3e-7f);
    EXPECT_FLOAT_EQ(m_e.m_fYFullScale1, 1e-5f);
    EXPECT_TRUE(m_dc.Log().empty());
}

TEST_F(LivePlot, RescaleRules)
{
    // Bulk electrolysis: [0, F] and absolute values replotted.
    m_e.m_iTechnique = 12;
    m_e.m_graph.m_fXMin = 0;
    m_e.m_graph.m_fXMax = 10;
    Store({ { 1, -3e-6f }, { 2, -4e-6f } });
    m_e.m_fYFullScale1 = 1e-6f;
    SetY(0, 1e-6f);
    m_dc.ClearLog();
    m_e.AutoScaleY(m_dc, -4e-6f);
    EXPECT_FLOAT_EQ(m_e.m_fYFullScale1, 5e-6f);
    EXPECT_FLOAT_EQ(m_e.m_graph.m_fYMin, 0.0f);
    EXPECT_EQ(Count("ellipse"), 2);

    // "Y Freeze during Run": nothing, even far outside.
    g_iYFreezeRun = 1;
    m_e.AutoScaleY(m_dc, 1.0f);
    m_e.AutoScaleY2(m_dc, 1.0f);
    EXPECT_FLOAT_EQ(m_e.m_fYFullScale1, 5e-6f);
    g_iYFreezeRun = 0;

    // Steps of 0.1: y max 2.0 and a value of 2.35 give 2.4; a huge value ends at once.
    m_e.m_iTechnique = 3;
    SetY(1.0f, 2.0f);
    m_e.ExtendYByTenths(m_dc, 2.35f);
    EXPECT_NEAR(m_e.m_fLeftRange[3], 2.4f, 1e-5);
    SetY(1.0f, 2.0f);
    m_e.ExtendYByFives(m_dc, -1e30f);
    EXPECT_LE(m_e.m_fRightRange[2], -1e30f);

    // Pane 2 at F = 5e-6: 5e-6 lies within the slack, 5.01e-6 makes F 1e-5.
    m_e.m_iTechnique = 4;
    m_e.m_fYFullScale2 = 5e-6f;
    m_e.RescalePaneAndReplot(m_dc, 5e-6f, 0, 2, 2);
    EXPECT_FLOAT_EQ(m_e.m_fYFullScale2, 5e-6f);
    m_e.RescalePaneAndReplot(m_dc, 5.01e-6f, 0, 2, 2);
    EXPECT_FLOAT_EQ(m_e.m_fYFullScale2, 1e-5f);
    EXPECT_FLOAT_EQ(m_e.m_fRightRange[3], 1e-5f);
    EXPECT_EQ(m_e.m_graph.m_iPlotType2, 1);
}

TEST_F(LivePlot, NyquistSquareRange)
{
    // Real parts 0..370 ohm, minus-imaginary parts -20..150 ohm: both axes [-30, 400].
    m_e.m_iTechnique = 14;
    m_e.m_fImpExtremes[0] = 0;
    m_e.m_fImpExtremes[1] = 370;
    m_e.m_fImpExtremes[2] = -150;
    m_e.m_fImpExtremes[3] = 20;
    SetY(0, 100);
    m_e.AutoScaleYPair(m_dc, 370, 150);
    // The axes then round -30 down to their tick: the kept ranges are equal and hold it.
    EXPECT_FLOAT_EQ(m_e.m_fLeftRange[1], 400);
    EXPECT_LE(m_e.m_fLeftRange[0], -30);
    EXPECT_GT(m_e.m_fLeftRange[0], -100);
    EXPECT_EQ(m_e.m_fLeftRange[0], m_e.m_fLeftRange[2]);
    EXPECT_EQ(m_e.m_fLeftRange[1], m_e.m_fLeftRange[3]);
    // Inside the range now: nothing changes.
    m_dc.ClearLog();
    m_e.AutoScaleYPair(m_dc, 100, 50);
    EXPECT_TRUE(m_dc.Log().empty());
}

TEST_F(LivePlot, ReplotLayouts)
{
    struct Case
    {
        const char* what;
        int technique;
        int aux;
        int dual;
        int rows;
        int markers; // for two points
    };
    const Case cases[] = {
        { "one graph", 0, 0, 0, 1, 2 },
        { "auxiliary signal: left and right", 0, 1, 0, 1, 4 },
        { "two channels: left and right", 4, 0, 1, 1, 4 },
        { "i-t in three rows", 11, 0, 0, 3, 6 },
        { "i-t, two channels in two rows", 11, 0, 1, 2, 8 },
        { "differential pulse amperometry, one row: the difference", 18, 0, 0, 1, 2 },
        { "double differential pulse, one row: two differences", 20, 0, 0, 1, 4 },
        { "bulk electrolysis: the upper half", 12, 0, 0, 1, 2 },
        { "potentiostatic intermittent titration: two graphs", 46, 0, 0, 1, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRunEngine e;
        e.m_graph.m_iMarker = 3;
        MapGraphCanvas(m_dc, e.m_graph);
        e.m_graph.CreateGdiObjects(m_dc);
        e.m_graph.UpdateDataPen(m_dc);
        e.m_graph.SelectMarker(m_dc);
        e.m_iTechnique = c.technique;
        e.m_params[kSlotAuxSignal] = c.aux;
        e.m_bDualChannel = c.dual;
        e.m_params[kSlotRowPanes] = c.rows;
        const float range[4] = { -10, 10, -10, 10 };
        std::copy(range, range + 4, e.m_fLeftRange);
        std::copy(range, range + 4, e.m_fRightRange);
        e.m_graph.m_fXMin = -10;
        e.m_graph.m_fXMax = 10;
        e.m_graph.m_fYMin = -10;
        e.m_graph.m_fYMax = 10;
        for (int r = 0; r < 6; ++r) {
            e.m_fRowYMin[r] = -10;
            e.m_fRowYMax[r] = 10;
        }
        const int quarter = e.BufferCapacity() / 4;
        for (int k = 0; k < 2; ++k) {
            e.m_pX[k] = 1.0f + k;
            e.m_pY[k] = 1.0f;
            e.m_pY[quarter + k] = 0.5f;
            e.m_pY[e.Channel2Index(k)] = 2.0f;
            e.m_pY[3 * quarter + k] = 0.5f;
        }
        e.m_iPointCount = 2;
        m_dc.ClearLog();
        e.Replot(m_dc);
        EXPECT_EQ(Count("ellipse"), c.markers);
    }
}

TEST_F(LivePlot, KeptSpansFollowTheAxesAsDrawn)
{
    // Drawing an axis rounds its span out to whole ticks (0..333 s to 0..360 s). Wherever a
    // pane's or a row's axes are drawn, the span kept for it is the one drawn, since the later
    // points are placed from what is kept.
    using Act = std::function<void(CRunEngine&, plat::RecordingDC&)>;
    const Act replot = [](CRunEngine& e, plat::RecordingDC& dc) { e.Replot(dc); };
    const Act twoPanes = [](CRunEngine& e, plat::RecordingDC& dc) { e.DrawTwoPanes(dc, 0.0f, 333.0f, true); };
    const Act timeBase1 = [](CRunEngine& e, plat::RecordingDC& dc) { e.DrawTimeBaseAxes(dc, 333.0, 1); };
    const Act timeBase2 = [](CRunEngine& e, plat::RecordingDC& dc) { e.DrawTimeBaseAxes(dc, 333.0, 2); };
    const Act doubled = [](CRunEngine& e, plat::RecordingDC& dc) { e.ShowTimeAxis(dc, 333.0); };
    const Act zProbe = [](CRunEngine& e, plat::RecordingDC& dc) { e.DrawZProbePanes(dc, 333.0f); };
    const Act wrapped = [](CRunEngine& e, plat::RecordingDC& dc) { e.ReplotWrapped(dc, 0, 0); };
    enum Kept { Panes, Rows, ColumnRows };
    struct Case
    {
        const char* what;
        int technique;
        int aux;
        int dual;
        int rows;
        int mode; // the plot mode, probe signal or noise mode of the technique
        Kept kept;
        const Act& act;
    };
    const Case cases[] = {
        { "auxiliary signal, set-up", tech::CV, 1, 0, 1, 0, Panes, twoPanes },
        { "two-channel time base, set-up", tech::IT, 0, 1, 1, 0, Panes, timeBase2 },
        { "time base, rows at set-up", tech::IT, 0, 0, 3, 0, Rows, timeBase1 },
        { "time base, column rows at set-up", tech::IT, 0, 1, 2, 0, ColumnRows, timeBase2 },
        { "time axis doubled", tech::IT, 1, 1, 1, 0, Panes, doubled },
        { "z probe panes grown", tech::ZCCC, 0, 0, 1, 0, Panes, zProbe },
        { "repaint, auxiliary signal", tech::CV, 1, 0, 1, 0, Panes, replot },
        { "repaint, two channels", tech::IT, 0, 1, 1, 0, Panes, replot },
        { "repaint, double differential pulse", tech::DDPA, 0, 0, 1, 0, Panes, replot },
        { "repaint, chronopotentiometry second channel", tech::CP, 0, 1, 1, 0, Panes, replot },
        { "repaint, chronopotentiometry with holds", tech::CP, 0, 0, 1, 1, Panes, replot },
        { "repaint, approach curve, two channels", tech::PAC, 0, 1, 1, 0, Panes, replot },
        { "repaint, probe scan, impedance", tech::PSC, 0, 0, 1, 3, Panes, replot },
        { "repaint, probe scan, potential", tech::PSC, 0, 0, 1, 4, Panes, replot },
        { "repaint, noise, current and potential", tech::ECN, 0, 0, 1, 2, Panes, replot },
        { "repaint, intermittent titration", tech::PITT, 0, 0, 1, 0, Panes, replot },
        { "repaint of the wrapped sweep, auxiliary signal", tech::SSF, 1, 0, 1, 0, Panes, wrapped },
        { "repaint, rows", tech::IT, 0, 0, 3, 0, Rows, replot },
        { "repaint, column rows", tech::DPA, 0, 1, 2, 0, ColumnRows, replot },
    };
    constexpr float kSpan[4] = { 0.0f, 333.0f, -3.33e-6f, 3.33e-6f };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRunEngine e;
        ReadyPanes(e, c.technique, c.aux, c.dual, c.rows);
        e.m_iPlotMode = e.m_iSecmSignal = e.m_iEcnMode = c.mode;
        std::copy(kSpan, kSpan + 4, e.m_fLeftRange);
        std::copy(kSpan, kSpan + 4, e.m_fRightRange);
        e.m_graph.m_fXMin = kSpan[0];
        e.m_graph.m_fXMax = kSpan[1];
        e.m_iPointCount = e.m_iPointCount2 = 0;
        c.act(e, m_dc);

        // The span an axis draws from lo..hi, found on the same graph afterwards.
        const auto drawn = [&](float lo, float hi, bool y) {
            CGraphDraw& g = e.m_graph;
            (y ? g.m_fYMin : g.m_fXMin) = lo;
            (y ? g.m_fYMax : g.m_fXMax) = hi;
            if (y)
                g.DrawYAxis(m_dc);
            else
                g.DrawXAxis(m_dc);
            return std::pair{ y ? g.m_fYMin : g.m_fXMin, y ? g.m_fYMax : g.m_fXMax };
        };
        if (c.kept == Panes) {
            const float end = drawn(kSpan[0], kSpan[1], false).second;
            ASSERT_NE(end, kSpan[1]);
            for (const float* kept : { e.m_fLeftRange, e.m_fRightRange }) {
                EXPECT_FLOAT_EQ(kept[1], end);
                // A y span kept as drawn draws to itself again; one that was not is widened.
                const auto y = drawn(kept[2], kept[3], true);
                EXPECT_FLOAT_EQ(kept[2], y.first);
                EXPECT_FLOAT_EQ(kept[3], y.second);
            }
            continue;
        }
        ASSERT_NE(drawn(kSpan[2], kSpan[3], true).second, kSpan[3]);
        for (int r = 0; r < c.rows; ++r) {
            for (int row : { r, c.kept == ColumnRows ? 3 + r : r }) {
                SCOPED_TRACE(row);
                const auto y = drawn(e.m_fRowYMin[row], e.m_fRowYMax[row], true);
                EXPECT_FLOAT_EQ(e.m_fRowYMin[row], y.first);
                EXPECT_FLOAT_EQ(e.m_fRowYMax[row], y.second);
            }
        }
    }
}

TEST_F(LivePlot, RepaintsDrawTheAxesTheSetUpDrew)
{
    // 0..333 s is drawn 0..360 s, and 0..360 s would be drawn 0..400 s: a repaint draws each pane
    // and row from the span asked at the set-up, so its axes and kept spans stay as first drawn
    // however often the view repaints.
    for (const bool rows : { false, true }) {
        SCOPED_TRACE(rows ? "rows" : "panes");
        CRunEngine e;
        ReadyPanes(e, rows ? tech::IT : tech::CV, rows ? 0 : 1, 0, rows ? 3 : 1);
        e.m_iPointCount = 0;
        if (rows)
            e.DrawTimeBaseAxes(m_dc, 333.0, 1);
        else
            e.DrawTwoPanes(m_dc, 0.0f, 333.0f, true);
        const float left = e.m_fLeftRange[1];
        const float rowTop = e.m_fRowYMax[0];
        for (int k = 0; k < 3; ++k)
            e.Replot(m_dc);
        if (rows) {
            EXPECT_FLOAT_EQ(e.m_fRowYMax[0], rowTop);
        } else {
            EXPECT_FLOAT_EQ(e.m_fLeftRange[1], left);
            EXPECT_FLOAT_EQ(e.m_fRightRange[1], left);
        }
    }
}
