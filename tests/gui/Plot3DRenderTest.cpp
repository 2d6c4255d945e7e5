// The three-dimensional impedance plot through VTK (needs the tests' X display): its rendering,
// its source rebuilt for another kind and released, the printed page, and the window in
// ecstudio filling the view and taking the mouse. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "gui/VtkZplot.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "plot3d/ZplotSource.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTabBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

/// A Randles spectrum saved with plot type 4, the three-dimensional plot.
std::string WriteRandles(const std::string& dir)
{
    return ectest::WriteDataFile(dir, "randles.bin", [](CExpData& d) {
        const int n = 41;
        d.m_iTechnique = tech::IMP;
        d.m_strTechAbbr = "IMP";
        d.m_iPlotData = 4;
        d.m_iPointCount = n;
        d.m_fHighFreq = 1e5f;
        d.m_fLowFreq = 0.01f;
        for (int k = 0; k < n; ++k) {
            const double f = std::pow(10.0, 5.0 - 7.0 * k / (n - 1));
            const double w = 2 * 3.14159265358979 * f * 1000.0 * 1e-5;
            d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
            d.m_pY[k] = static_cast<float>(100.0 + 1000.0 / (1.0 + w * w));
            d.m_pY[n + k] = static_cast<float>(-1000.0 * w / (1.0 + w * w));
        }
    });
}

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

// ecrender's printed page written as a picture holds the rendering, not a blank page.
TEST_F(Plot3DRender, EcrenderPrintsThePageIntoAPicture)
{
    ectest::TempHome home;
    const std::string file = WriteRandles(home.Path());
    ASSERT_FALSE(file.empty());
    const std::string png = home.Path() + "/page.png";
    const ectest::CommandResult run =
        ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender render '" + file + "' --plot 4 --print '" + png + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    const QImage page(QString::fromStdString(png));
    ASSERT_EQ(page.width(), 3508);
    int drawn = 0, blue = 0;
    Count(page, drawn, blue);
    EXPECT_GT(blue, 500);
}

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

// In the running application on the X display: a spectrum saved with plot type 4 opens in the
// VTK window, which covers its view, follows the view when the window is resized, and turns
// under a drag and zooms under the wheel forwarded to VTK's interactor.
TEST(Plot3DApplication, VtkWindowFillsTheViewAndTakesTheMouse)
{
    ASSERT_TRUE(gui::HasGlDisplay()) << "the VTK tests need an X display (scripts/test starts Xvfb)";
    // The window needs Qt on the X display itself (ctest runs each case in a process of its own).
    if (!QCoreApplication::instance())
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    gui::EnsureGuiApp();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "the application was made on " << QGuiApplication::platformName().toStdString();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string file = WriteRandles(home.Path());
    ASSERT_FALSE(file.empty());
    const char* shotDir = std::getenv("EC_SCREENSHOT_DIR");
    const std::string shots = shotDir && *shotDir ? shotDir : home.Path();
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        window->resize(1000, 750);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }, 20000));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }, 20000));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return view->IsZplotShown(); }, 20000));
        auto* gl = widget->findChild<QOpenGLWidget*>();
        ASSERT_NE(gl, nullptr);

        // The VTK window covers the whole view, before and after the window grows.
        const auto fills = [&] {
            return gl->isVisible() && gl->geometry() == widget->rect() && widget->width() > 100;
        };
        // The picture in the window: glyphs drawn, and the box of what is drawn relative to its size.
        const auto check = [&](const char* name, QRectF& box) {
            ASSERT_TRUE(ectest::WaitFor(fills, 20000))
                << gl->geometry().width() << "x" << gl->geometry().height() << " in " << widget->width() << "x"
                << widget->height();
            const QImage picture = gl->grabFramebuffer();
            window->grab().save(QString::fromStdString(shots + "/" + name));
            int blue = 0, left = picture.width(), right = 0, top = picture.height(), bottom = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90)
                        ++blue;
                    if ((p & 0xffffff) != 0xffffff) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            EXPECT_GT(blue, 200) << name << ": no glyphs";
            const double w = picture.width(), h = picture.height();
            box = QRectF(QPointF(left / w, top / h), QPointF(right / w, bottom / h));
            EXPECT_GT(box.width(), 0.5) << name;
            EXPECT_GT(box.height(), 0.5) << name;
        };
        QRectF first, resized;
        check("plot3d_window.png", first);
        const QSize before = widget->size();
        window->resize(1400, 1050);
        ASSERT_TRUE(ectest::WaitFor([&] { return widget->width() > before.width() + 200; }, 20000));
        check("plot3d_window_resized.png", resized);
        // The scene grew with the window: it takes the same share of it, not the old size's corner.
        for (const auto& [a, b] : { std::pair{ first.left(), resized.left() }, { first.right(), resized.right() },
                                    { first.top(), resized.top() }, { first.bottom(), resized.bottom() } })
            EXPECT_NEAR(a, b, 0.05);

        // A drag turns the scene and the wheel zooms it: VTK's interactor takes Qt's mouse.
        const QImage still = gl->grabFramebuffer();
        const QPoint centre = gl->rect().center();
        const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), gl->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(gl, &e);
        };
        mouse(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            mouse(QEvent::MouseMove, centre + QPoint(20 * step, 0), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centre + QPoint(200, 0), Qt::LeftButton, Qt::NoButton);
        const QImage turned = gl->grabFramebuffer();
        turned.save(QString::fromStdString(shots + "/plot3d_turned.png"));
        EXPECT_NE(turned, still);
        // The rotation stays after the button is up: moves without a button turn nothing.
        mouse(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(gl->grabFramebuffer(), turned);
        QWheelEvent wheel(QPointF(centre), gl->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(gl, &wheel);
        EXPECT_NE(gl->grabFramebuffer(), turned);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

} // namespace
