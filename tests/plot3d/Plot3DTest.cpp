// The rotatable impedance plot, the scanning-probe image plot and what they share: colour ramps,
// colour indexes and the wheel zoom.
#include "plot3d/CImpPlot3D.h"
#include "plot3d/CSecmImagePlot.h"
#include "plot3d/secmsurface.h"
#include "datafile/techniqueids.h"
#include "view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SecmSurface, RampsAndColourIndexes)
{
    const auto s0 = secm::BuildColorRamp(0);
    EXPECT_EQ(s0[1], (secm::Rgb{ 0, 20, 255 }));
    EXPECT_EQ(s0[16], (secm::Rgb{ 0, 255, 255 }));
    EXPECT_EQ(s0[31], (secm::Rgb{ 24, 255, 8 }));
    EXPECT_EQ(s0[46], (secm::Rgb{ 255, 255, 8 }));
    EXPECT_EQ(s0[62], (secm::Rgb{ 195, 0, 8 }));
    EXPECT_EQ(s0[63], (secm::Rgb{ 210, 0, 0 }));
    const auto s2 = secm::BuildColorRamp(2);
    EXPECT_EQ(s2[1], (secm::Rgb{ 251, 251, 251 }));
    EXPECT_EQ(s2[62], (secm::Rgb{ 103, 103, 103 }));

    // Low values take the end of the ramp unless reversed; no range gives 21; NaN stays in 1..62.
    const float step = 63.0f / 63.0f;
    EXPECT_EQ(secm::ColorIndex(0.0f, 0.0f, step, false), 62);
    EXPECT_EQ(secm::ColorIndex(63.0f, 0.0f, step, false), 1);
    EXPECT_EQ(secm::ColorIndex(0.0f, 0.0f, step, true), 1);
    EXPECT_EQ(secm::ColorIndex(5.0f, 5.0f, 0.0f, false), 21);
    EXPECT_EQ(secm::ColorIndex(NAN, 0.0f, step, false), 62);
}

TEST(SecmSurface, WheelNarrowsFromTheMiddleAndKeepsTwoRows)
{
    secm::Window win[2] = { { 0, 200 }, { 0, 200 } };
    const int count[2] = { 200, 200 };
    const int none[2] = { -1, -1 };
    bool centred = false;
    ASSERT_TRUE(secm::ZoomWindows(win, count, none, 120, 2, centred));
    EXPECT_EQ(win[0].start, 10);
    EXPECT_EQ(win[0].end, 190);
    for (int k = 0; k < 200; ++k)
        secm::ZoomWindows(win, count, none, 120, 2, centred);
    for (const auto& w : win) {
        EXPECT_GE(w.end - w.start, 5);
        EXPECT_GE(w.start, 0);
    }
    // Widening comes back to the whole grid and then changes nothing.
    for (int k = 0; k < 400; ++k)
        secm::ZoomWindows(win, count, none, -120, 2, centred);
    EXPECT_EQ(win[0].start, 0);
    EXPECT_EQ(win[0].end, 200);
    EXPECT_FALSE(secm::ZoomWindows(win, count, none, -120, 2, centred));

    // Grids smaller than the narrowest window keep windows within them; a cell zooms around itself.
    for (const int n : { 1, 2, 3, 7 }) {
        SCOPED_TRACE(n);
        secm::Window small[2] = { { 0, n }, { 0, n } };
        const int c[2] = { n, n };
        const int sel[2] = { n - 1, 0 };
        bool cen = true;
        for (int k = 0; k < 5; ++k)
            secm::ZoomWindows(small, c, k % 2 ? none : sel, k < 3 ? 120 : -120, 2, cen);
        for (const auto& w : small) {
            EXPECT_GE(w.start, 0);
            EXPECT_LE(w.end, n);
            EXPECT_LT(w.start, w.end);
        }
    }
}

class ImagePlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plot.m_nx = plot.m_ny = 10;
        for (int j = 0; j < 10; ++j) {
            plot.m_fAxisPos[0][j] = plot.m_fAxisPos[1][j] = static_cast<float>(j);
            for (int i = 0; i < 10; ++i)
                plot.Cell(j, i) = static_cast<float>(j * i);
        }
        plot.m_iShownCount[0] = plot.m_iShownCount[1] = 10;
        plot.m_rcWindow = { 0, 0, 1000, 1000 };
        plot.FindDataRange();
        plot.ComputeColorIndexes();
    }
    CSecmImagePlot plot;
    plat::RecordingDC dc{ 1000, 1000 };
};

TEST_F(ImagePlot, ViewKeysGiveTheirInversionFlags)
{
    struct Row
    {
        const char* what;
        int key;
        int flags[3];
    };
    const Row rows[] = {
        { "rear", 30, { 1, 1, 0 } },   { "front", 33, { 0, 0, 0 } }, { "left", 38, { 0, 1, 0 } },
        { "right", 19, { 1, 0, 0 } },  { "bottom", 48, { 0, 1, 1 } }, { "colour keeps", 46, { 0, 1, 1 } },
        { "insert turns z", 82, { 0, 1, 0 } }, { "top", 20, { 0, 0, 0 } }, { "insert again", 82, { 0, 0, 1 } },
        { "delete resets", 83, { 0, 0, 0 } },  { "unknown keeps", 99, { 0, 0, 0 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int flags[3] = { -1, -1, -1 };
        plot.SelectView(r.key, flags);
        EXPECT_EQ(std::vector<int>(flags, flags + 3), std::vector<int>(r.flags, r.flags + 3));
    }
    // The key menu: the lines from 4800 down name C, F, A, L, R, T, B; outside it nothing.
    EXPECT_EQ(plot.HitTestViewMenu(8000, 4700), 46);
    EXPECT_EQ(plot.HitTestViewMenu(8000, 4100), 33);
    EXPECT_EQ(plot.HitTestViewMenu(8000, 700), 48);
    EXPECT_EQ(plot.HitTestViewMenu(8000, 500), 0);
    EXPECT_EQ(plot.HitTestViewMenu(7800, 4700), 0);
    EXPECT_EQ(plot.HitTestViewMenu(8000, 4900), 0);
}

TEST_F(ImagePlot, CellsTurnsAndZoom)
{
    // From above the nodes lie on a grid over the frame: the largest |value| near the point wins.
    int flags[3];
    plot.SelectView(20, flags);
    plot.Draw(dc);
    const int x9 = plot.m_iFrameRight; // column 9 lies near the right of the frame
    plot.SelectCellAt(5000, 5000);
    EXPECT_GE(plot.m_iSelectedCell[0], 0);
    plot.SelectCellAt(-5000, -5000);
    EXPECT_EQ(plot.m_iSelectedCell[0], -1);
    (void)x9;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            plot.Cell(j, i) = 0.0f;
    plot.SelectCellAt(5000, 5000);
    EXPECT_EQ(plot.m_iSelectedCell[0], -1); // all zero: nothing selected

    // A drag turns a step per 100 units; keys turn and tilt; a step redraws.
    plot.m_ptLastDrag = { 5000, 5000 };
    dc.ClearLog();
    plot.RotateView(dc, { 5099, 5000 });
    EXPECT_EQ(plot.m_iAzimuth, 0);
    EXPECT_TRUE(dc.Log().empty());
    plot.RotateView(dc, { 5100, 4900 });
    EXPECT_EQ(plot.m_iAzimuth, 1);
    EXPECT_EQ(plot.m_iTilt, 5);
    EXPECT_FALSE(dc.Log().empty());
    plot.m_iRotationKey = 75;
    plot.RotateView(dc, { 0, 0 });
    EXPECT_EQ(plot.m_iAzimuth, 0);
    plot.RotateView(dc, { 0, 0 });
    EXPECT_EQ(plot.m_iAzimuth, CSecmImagePlot::kAzimuthSteps - 1);

    // The wheel never leaves fewer than 2 rows on either side of the centre.
    for (int k = 0; k < 20; ++k)
        plot.ZoomByWheel(dc, 120);
    EXPECT_GE(plot.m_iShownCount[0], 2);
    EXPECT_GE(plot.m_iShownCount[1], 2);
    EXPECT_LE(plot.m_iShownFirst[0] + plot.m_iShownCount[0], 10);
}

using ectest::ViewFixture;

class Plot3DView : public ViewFixture
{ };

TEST_F(Plot3DView, ImageOf512CellsLoadsAndDraws)
{
    CSecmImagePlot& plot = SecmImagePlot();
    doc.m_setup.m_iTechnique = tech::SECM;
    doc.m_iPlotType = 9;
    doc.m_strOpenPath = "/data/512.bin";
    doc.m_secmImage.assign(512 * 512, 0.0f);
    for (int r = 0; r < 512; ++r)
        for (int c = 0; c < 512; ++c)
            doc.m_secmImage[static_cast<std::size_t>(r) * 512 + c] = std::sin(r * 0.05f) * std::cos(c * 0.03f);
    doc.m_data.m_fIncrDist = 1.0f;
    doc.m_data.m_fXDist = 512.0f;
    doc.m_data.m_fYDist = -512.0f;
    plot.m_szFileName.clear();
    view.LoadSecmImage();
    EXPECT_EQ(plot.m_nx, 171);
    EXPECT_EQ(plot.m_ny, 171);
    plat::RecordingDC dc(800, 600);
    plot.m_rcWindow = { 0, 0, 800, 600 };
    plot.Draw(dc);
    for (int k = 0; k < 3; ++k)
        plot.ZoomByWheel(dc, -120);
    EXPECT_GT(dc.Log().size(), 171u * 170u);
    plot.m_szFileName.clear();
}

TEST_F(Plot3DView, RotatableImpedancePlot)
{
    CImpPlot3D& p = view.m_impPlot3D;
    // A drag of 101 canvas units steps the rotation; 100 does not.
    p.m_ptAnchor = { 3000, 3000 };
    p.m_ptDrag = { 3100, 3000 };
    EXPECT_FALSE(p.Rotate());
    p.m_ptDrag = { 3101, 3000 };
    EXPECT_TRUE(p.Rotate());
    EXPECT_EQ(p.m_ptAnchor.x, 3101);
    p.m_ptDrag = { 3000, 3000 };
    EXPECT_TRUE(p.Rotate());
    EXPECT_EQ(p.m_iRotationStep, 0);

    // A spectrum of 5000 points (one at 0 Hz) keeps every second point in the 2600-value series.
    const int n = 5000;
    Data(tech::IMP, n, [](int i) { return i == 0 ? 0.0f : 1e5f / static_cast<float>(i); },
         [](int i) { return 100.0f + static_cast<float>(i); });
    for (int i = 0; i < n; ++i)
        doc.m_pRawY[n + i] = -50.0f - static_cast<float>(i % 100);
    doc.m_data.m_iPlotData = 14;
    doc.m_setup.m_iPlotData = 14;
    doc.m_strOpenPath = "/data/z.bin";
    ASSERT_TRUE(view.LoadImpPlot3DData());
    EXPECT_EQ(p.m_iPointCount, 2500);
    EXPECT_EQ(p.m_fSeries[0][CImpPlot3D::kZre][1], 102.0f);
    EXPECT_EQ(p.m_fSeries[0][CImpPlot3D::kZim][1], 52.0f);
    p.m_bDataPresent = 1;
    p.m_rcWindow = { 0, 0, 600, 400 };
    plat::RecordingDC dc(600, 400);
    ASSERT_TRUE(p.Draw(dc));
    ASSERT_EQ(p.m_projected.size(), 2500u);
    // The first point drawn within 99 units, counted from the first point shown.
    const plat::Point q = p.m_projected[2400];
    const int hit = p.HitTestPoint(q.x + 50, q.y - 50);
    ASSERT_GE(hit, 0);
    EXPECT_LT(std::abs(p.m_projected[hit].x - q.x - 50), 99);
    EXPECT_LT(std::abs(p.m_projected[hit].y - q.y + 50), 99);
    EXPECT_EQ(p.HitTestPoint(1000, 5000), -5);
    EXPECT_EQ(p.HitTestPoint(6990, 10400), -6);

    // The wheel narrows the points shown and the next draw takes it once.
    p.m_bWheel = 1;
    p.m_iWheelStep = 120;
    p.Draw(dc);
    EXPECT_EQ(p.m_iFirstPoint, 250);
    EXPECT_EQ(p.m_iEndPoint, 2250);
    EXPECT_EQ(p.m_bWheel, 0);
    for (const plat::Point& pt : p.m_projected) {
        EXPECT_GE(pt.x, 0);
        EXPECT_LE(pt.x, 10000);
    }

    // The view's paint draws it: points and the axis titles.
    ASSERT_TRUE(Paint().Log().size() > 2000u);
    EXPECT_TRUE(HasText("log Freq/Hz"));

    // Too few distinct points: the paint ends with the background.
    doc.m_pRawX[n / 4] = doc.m_pRawX[0];
    EXPECT_FALSE(view.LoadImpPlot3DData());
}

} // namespace
