// The data view drawn with QPainter: the curve, axes and parameter column land on the image,
// a portrait page stays blank, and the clipboard receives the picture the paint drew.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "platform/ChildFrame.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class ViewRender : public testing::Test
{
protected:
    static void SetUpTestSuite() { gui::EnsureGuiApp(); }
    void SetUp() override
    {
        plat::SetUi(&ui);
        const int n = 2000;
        CParamBlock& d = doc.m_data;
        doc.m_setup.m_iTechnique = d.m_iTechnique = 0;
        doc.m_setup.m_iPointCount = d.m_iPointCount = n;
        d.m_iWindowFirst = 0;
        d.m_iWindowLast = n;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / (n / 2);
            doc.m_pDispX[i] = t <= 1.0f ? 0.5f - t : t - 1.5f;
            doc.m_pDispY[i] = 1e-5f * std::sin(3.0f * t);
        }
        d.m_strTechName = "Cyclic Voltammetry";
        g_iLastPaintTechnique = 0;
        g_iLastPaintEditor = 0;
        view.AttachDocument(&doc);
        view.SetClientSize(800, 500);
        g_iClientWidth = 800;
        g_iClientHeight = 500;
    }
    void TearDown() override { plat::SetUi(nullptr); }

    static int Count(const QImage& image, QRgb colour, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }

    plat::ScriptedUi ui;
    CEcDoc doc;
    CEcView view;
};

TEST_F(ViewRender, CurveAxesAndColumnOnTheImage)
{
    gui::QPainterDC dc(800, 500, 96, false, plat::RGB(255, 255, 255));
    view.Draw(dc);
    ASSERT_EQ(view.m_iGraphDrawn, 1);
    const QImage& image = dc.Image();
    // The plot box spans 20 % .. 95 % of the graph's width (80 % of the window with the column).
    const QRect box(130, 30, 470, 360);
    EXPECT_GT(Count(image, qRgb(255, 0, 0), box), 500);
    EXPECT_GT(Count(image, qRgb(0, 0, 128), QRect(0, 0, 640, 500)), 200);
    // The parameter column in its colour right of the graph.
    EXPECT_GT(Count(image, qRgb(128, 0, 0), QRect(640, 0, 160, 250)), 50);
}

TEST_F(ViewRender, ParameterColumnStaysInsideTheWindow)
{
    // Narrow windows: the column's longest line ("Tech: Cyclic Voltammetry") is wider than a fifth
    // of the window, and the plot gives way.
    const QSize sizes[] = { { 1200, 800 }, { 800, 500 }, { 700, 700 }, { 1600, 600 } };
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        view.SetClientSize(size.width(), size.height());
        g_iClientWidth = size.width();
        g_iClientHeight = size.height();
        gui::QPainterDC dc(size.width(), size.height(), 96, false, plat::RGB(255, 255, 255));
        view.Draw(dc);
        const QImage& image = dc.Image();
        int left = size.width();
        int right = -1;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixel(x, y) == qRgb(128, 0, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0) << "no parameter column";
        EXPECT_LT(right, size.width() - 2);
        // The curve keeps left of the column.
        EXPECT_EQ(Count(image, qRgb(255, 0, 0), QRect(left, 0, size.width() - left, size.height())), 0);
    }

    // A window with room for the column keeps the plain geometry: the plot takes 80 % of the
    // width and the column starts where it ends.
    view.SetClientSize(2000, 800);
    g_iClientWidth = 2000;
    g_iClientHeight = 800;
    gui::QPainterDC wide(2000, 800, 96, false, plat::RGB(255, 255, 255));
    view.Draw(wide);
    EXPECT_EQ(view.m_iPlotOrgX, 0);
    EXPECT_EQ(view.m_iPlotExtX, 1600);
    EXPECT_EQ(view.m_iParamOrgX, 0);
    EXPECT_EQ(view.m_iParamExtX, 1999); // (int)(1600 / 0.8f): the column's x 8000 falls at 1599
}

TEST_F(ViewRender, PortraitPageStaysBlank)
{
    gui::QPainterDC page(500, 800, 96, true, plat::RGB(255, 255, 255));
    EXPECT_EQ(view.PrintOnePage(page), 0);
    EXPECT_EQ(Count(page.Image(), qRgb(255, 255, 255), QRect(0, 0, 500, 800)), 500 * 800);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    g_iToolbarRefresh = 0;
}

TEST_F(ViewRender, ClipboardHoldsThePaintedPicture)
{
    g_iCopyToClipboard = 1;
    gui::QPainterDC dc(800, 500, 96, false, plat::RGB(255, 255, 255));
    view.Draw(dc);
    ASSERT_EQ(ui.ClipboardWidth(), 800);
    ASSERT_EQ(ui.ClipboardHeight(), 500);
    const QImage& image = dc.Image();
    const auto& pixels = ui.ClipboardPixels();
    int same = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 800; ++x)
            same += (pixels[static_cast<std::size_t>(y) * 800 + x] & 0xffffff) == (image.pixel(x, y) & 0xffffff);
    EXPECT_EQ(same, 800 * 500);
}

} // namespace
