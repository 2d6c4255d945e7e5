// The three-dimensional impedance plot through VTK (needs the tests' X display): its rendering,
// its source rebuilt for another kind and released, the printed page, and the window in
// ecstudio filling the view.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "gui/VtkZplot.h"
#include "plot3d/ZplotSource.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class Plot3DRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gui::EnsureGuiApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(gui::HasGlDisplay()) << "the VTK tests need an X display (scripts/test starts Xvfb)";
        // A Randles-like spectrum: 40 frequencies from 100 kHz down to 0.01 Hz.
        const int n = 40;
        doc.m_setup.m_iTechnique = doc.m_data.m_iTechnique = tech::IMP;
        doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = n;
        for (int i = 0; i < n; ++i) {
            const double f = std::pow(10.0, 5.0 - 7.0 * i / (n - 1));
            const double w = 2 * 3.14159265 * f;
            const double r = 100.0, rct = 1000.0, c = 1e-5;
            const double den = 1 + (w * rct * c) * (w * rct * c);
            doc.m_pRawX[i] = static_cast<float>(f);
            doc.m_pRawY[i] = static_cast<float>(r + rct / den);
            doc.m_pRawY[n + i] = static_cast<float>(-w * rct * rct * c / den);
        }
        doc.m_iPlotType = 4;
        doc.m_data.m_strTechAbbr = "IMP";
        doc.m_strTitle = "randles.bin";
        doc.SyncZplotSource();
        view.AttachDocument(&doc);
        view.SetClientSize(600, 400);
        view.OnUpdate(nullptr, 0, nullptr);
    }
    void TearDown() override { view.AttachDocument(nullptr); }

    /// Pixels of the picture that are not the white background, and those of the blue glyphs.
    static void Count(const QImage& image, int& drawn, int& blue)
    {
        drawn = blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                drawn += p != qRgb(255, 255, 255);
                blue += qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90;
            }
        }
    }

    CEcDoc doc;
    CEcView view;
};

TEST_F(Plot3DRender, GlyphsRebuildReleaseAndPrint)
{
    ASSERT_TRUE(view.IsZplotShown());
    ASSERT_TRUE(doc.m_pZplotSource);
    EXPECT_EQ(doc.m_pZplotSource->points.size(), 40u);
    EXPECT_EQ(doc.m_pZplotSource->titles[0], "Z'/Ohm");

    gui::QPainterDC dc(600, 400, 96, false, plat::RGB(255, 255, 255));
    view.m_zplot.DrawToDC(dc, 600, 400, 1.5f);
    int drawn = 0, blue = 0;
    Count(dc.Image(), drawn, blue);
    EXPECT_GT(blue, 200) << "no glyphs";
    EXPECT_GT(drawn, blue) << "no axes or titles";

    // Bode axes wanted: the next sync builds the source again for them.
    const auto* before = doc.m_pZplotSource.get();
    doc.m_iVtkZplotType = 1;
    view.OnUpdate(nullptr, 0, nullptr);
    ASSERT_TRUE(doc.m_pZplotSource);
    EXPECT_NE(doc.m_pZplotSource.get(), before);
    EXPECT_EQ(doc.m_pZplotSource->kind, 1);
    EXPECT_EQ(doc.m_pZplotSource->titles[1], "Phase/deg");
    EXPECT_EQ(doc.m_iVtkZplotTypeBuilt, 1);

    // The printed page gets the rendering at the page's aspect.
    gui::QPainterDC page(1754, 1240, 150, true, plat::RGB(255, 255, 255));
    view.PrintOnePage(page);
    Count(page.Image(), drawn, blue);
    EXPECT_GT(blue, 500);

    // Another plot type: the window goes and the VTK objects are released.
    const int alive = gui::VtkZplotSourcesAlive();
    doc.m_iPlotType = 0;
    doc.SyncZplotSource();
    view.OnUpdate(nullptr, 0, nullptr);
    EXPECT_FALSE(view.IsZplotShown());
    EXPECT_FALSE(doc.m_pZplotSource);
    EXPECT_EQ(doc.m_iZplotSourceMade, 0);
    EXPECT_LT(gui::VtkZplotSourcesAlive(), alive);
}

} // namespace
