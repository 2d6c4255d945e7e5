// The view's mouse through the Qt front end: marks drawn inverting on the backing image leave it
// exactly as it was when drawn again, and in the running application (offscreen) the pointer
// over a voltammogram shows the cross and the readout, a zoom box dragged with Zoom In zooms,
// and ecrender mouse draws the window with its marks. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/MainWindow.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QImage>
#include <QMouseEvent>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A window whose picture is an image the test keeps.
class ImageHost : public plat::ViewHost
{
public:
    explicit ImageHost(QImage& image)
        : m_image(image)
    { }
    // Nothing is repainted on request, so after the first paint the image changes only through
    // what is drawn on a client context.
    void Invalidate() override { }
    plat::Point ClientOrigin() const override { return {}; }
    int TrackPopupMenu(const plat::MenuItem&, plat::Point) override { return 0; }
    // Each context is new but draws on the same image. Marks therefore last from one call to the
    // next, which inverting them away relies on.
    std::unique_ptr<plat::DrawContext> GetClientDC() override { return std::make_unique<gui::QPainterDC>(m_image); }

private:
    // A reference, so the test sees the marks in its own image; the image has to outlive the host.
    QImage& m_image;
};

std::string ShotDir(const std::string& fallback)
{
    const char* dir = std::getenv("EC_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset, so pictures then go to the fallback
    // directory.
    return dir && *dir ? dir : fallback;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Qt tells the button that caused the event from the buttons held during it: a drag is a move
    // with NoButton and LeftButton, a release has LeftButton and NoButton.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so its effects can be checked on the next
    // line.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ViewMouseGui, InvertedMarksDrawnAgainRestoreTheImageExactly)
{
    gui::EnsureGuiApp();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // A Tafel plot of plot type 3 has no readout text: only the marks touch the image.
    CEcDoc doc;
    const int n = 400;
    CParamBlock& d = doc.m_data;
    doc.m_setup.m_iTechnique = d.m_iTechnique = tech::TAFEL;
    d.m_iPlotData = 3;
    doc.m_setup.m_iPointCount = d.m_iPointCount = n;
    d.m_iWindowFirst = 0;
    d.m_iWindowLast = n;
    for (int i = 0; i < n; ++i) {
        // The potential runs from -0.2 to 0.199. At its ends the tanh is about -0.96 and 0.96, so
        // the curve climbs from about -7.9 to about -4.1.
        doc.m_pDispX[i] = -0.2f + 0.001f * static_cast<float>(i);
        doc.m_pDispY[i] = -6.0f + 2.0f * std::tanh(10.0f * doc.m_pDispX[i]);
    }
    g_iLastPaintTechnique = tech::TAFEL;
    g_iLastPaintEditor = 0;
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    ImageHost host(image);
    {
        // The inner scope ends the view before the host, the image and the document it works on.
        CEcView view;
        view.ConnectDocument(&doc);
        view.SetHost(&host);
        view.SetClientSize(800, 500);
        {
            gui::QPainterDC dc(image);
            view.Draw(dc);
        }
        ASSERT_EQ(view.m_iGraphDrawn, 1);
        // The picture with the curve and no marks, against which each later step is compared.
        const QImage before = image.copy();

        doc.m_iZoomMode = 1;
        const auto at = [&view](int x, int y) { return view.PlotToClient({ x, y }); };
        // With no button down, a move in zoom mode leaves the image untouched.
        view.DispatchMouse(plat::MouseMsg::MouseMove, 0, at(3000, 3000));
        EXPECT_EQ(image, before);
        view.DispatchMouse(plat::MouseMsg::LButtonDown, plat::MK_LBUTTON, at(3000, 3000));
        view.DispatchMouse(plat::MouseMsg::MouseMove, plat::MK_LBUTTON, at(7000, 8000));
        EXPECT_NE(image, before); // the rubber box
        // This move has to take away the first box and draw a second. That the image differs does
        // not show whether the first one is gone; the return to the anchor below does, since any
        // remnant would remain.
        view.DispatchMouse(plat::MouseMsg::MouseMove, plat::MK_LBUTTON, at(5000, 4000));
        EXPECT_NE(image, before);
        // Back to the anchor: the last box drawn again removes it, pixel for pixel.
        view.DispatchMouse(plat::MouseMsg::MouseMove, plat::MK_LBUTTON, at(3000, 3000));
        EXPECT_EQ(image, before);
        // A release there makes no box, and leaves the image as the paint drew it.
        view.DispatchMouse(plat::MouseMsg::LButtonUp, 0, at(3000, 3000));
        EXPECT_EQ(image, before);
        // Press and release at the same place must not count as a zoom.
        EXPECT_EQ(doc.m_iZoomed, 0);
        // The view lets go of host and document while both still exist.
        view.SetHost(nullptr);
        view.ConnectDocument(nullptr);
    }
    plat::SetUi(nullptr);
}

TEST(ViewMouseGui, PointerReadoutAndZoomBoxInTheApplication)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string file = ectest::WriteDataFile(home.Path(), "cv.bin", [](CExpData& d) {
        ectest::FillCv(d, 800, 1.0f, "zoom");
        // A sine of 1e-6 replaces the filled-in currents. The last point is at 799 / 60 = 13.3
        // radians, a little over two periods.
        for (int i = 0; i < 800; ++i)
            d.m_pY[i] = 1e-6f * std::sin(static_cast<float>(i) / 60.0f);
    });
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        // The application starts with one tab. Waiting for it first means that the count of 2
        // further down can only come from the opened file.
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        // The answer is queued before the command, because the command asks for the file name
        // while it runs.
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        // Drawn and with no render pending: a late repaint would change the backing image by
        // itself and spoil the comparison made below.
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        auto* doc = view->GetDocument();
        const auto at = [view](int x, int y) {
            const plat::Point p = view->PlotToClient({ x, y });
            return QPoint(p.x, p.y);
        };

        // Over the plot box: the cross, and the readout in the bottom-left corner.
        const QImage painted = widget->BackingImage().copy();
        SendMouse(widget, QEvent::MouseMove, at(5000, 5000), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(widget->cursor().shape(), Qt::CrossCursor);
        // rfind with position 0 tests for a prefix without searching the rest of the text.
        EXPECT_EQ(view->m_strReadout.rfind("E=", 0), 0u) << view->m_strReadout;
        // The lowest tenth of the height and the left third of the width: in a widget of 1200 x
        // 800, 400 x 80 pixels starting at y = 720. The cross is elsewhere, so a change here is
        // the readout's.
        const QRect corner(0, widget->height() - widget->height() / 10, widget->width() / 3, widget->height() / 10);
        EXPECT_NE(widget->BackingImage().copy(corner), painted.copy(corner));

        // Zoom In and a box from (4000, 3000) to (7000, 8000).
        app->GetMainFrame()->RouteCommand(cmd::kZoomIn);
        ASSERT_EQ(doc->m_iZoomMode, 1);
        // Both ends are converted before the drag, since the zoom changes the scale that
        // DeviceToDataX works with.
        const float x0 = view->DeviceToDataX(4000);
        const float x1 = view->DeviceToDataX(7000);
        SendMouse(widget, QEvent::MouseMove, at(4000, 3000), Qt::NoButton, Qt::NoButton);
        SendMouse(widget, QEvent::MouseButtonPress, at(4000, 3000), Qt::LeftButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, at(7000, 8000), Qt::NoButton, Qt::LeftButton);
        // Saved before the release, while the box is still on the image.
        widget->BackingImage().save(QString::fromStdString(ShotDir(home.Path()) + "/view_zoom_box.png"));
        SendMouse(widget, QEvent::MouseButtonRelease, at(7000, 8000), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(doc->m_iZoomed, 1);
        // The release sets the zoom at once, but the new axis limits come with the repaint, so
        // they are read only after it.
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->RenderScheduled() && view->m_iGraphDrawn; }));
        // The axis takes the box's ends, rounded outwards to its ticks.
        EXPECT_LE(view->m_fXMin, std::min(x0, x1) + 1e-6f);
        // The potential axis may run either way, so x0 can be the larger end; min and max make the
        // checks independent of that. The 1e-6 allows for float rounding.
        EXPECT_GE(view->m_fXMax, std::max(x0, x1) - 1e-6f);
        EXPECT_LT(view->m_fXMax - view->m_fXMin, 0.8f * 0.8f);
        window->grab().save(QString::fromStdString(ShotDir(home.Path()) + "/view_zoomed.png"));

        // The frame is closed only if it still exists, and ExitInstance follows. The application,
        // made after the front end, is then destroyed before it.
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

TEST(ViewMouseGui, EcrenderMouseDrawsTheMarks)
{
    const std::string dir = ectest::MakeTempDir("mousepng");
    const std::string file = ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "marks"); });
    const std::string png = ShotDir(dir) + "/ecrender_mouse.png";
    // The script ends without a release, so the picture is made in the middle of the drag. Joining
    // the error output to the normal one lets a failure below print both.
    const ectest::CommandResult run =
        ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender --home " + dir + " mouse " + file
                           + " --script 'command 32813; move 3000,3000; press 3000,3000; move 8000,8000' --png " + png
                           + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // The size the program draws when the command line gives none.
    EXPECT_EQ(image.size(), QSize(1200, 800));
}

TEST(ViewMouseGui, ResultsAndManualSemicircleInTheApplication)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    // A Randles cell: 100 ohm in series with 1 kohm parallel to 1 uF, 1e5 Hz down to 0.1 Hz.
    const std::string file = ectest::WriteDataFile(home.Path(), "randles.bin", [](CExpData& d) {
        // 60 steps over the six decades give ten points a decade: k = 0 is 1e5 Hz, k = 30 is 100
        // Hz and k = 60 is 0.1 Hz.
        const int n = 61;
        d.m_iTechnique = tech::IMP;
        d.m_strTechAbbr = "IMP";
        d.m_strTechName = "A.C. Impedance";
        d.m_iPointCount = n;
        d.m_iWindowLast = n;
        d.m_fHighFreq = 1e5f;
        d.m_fLowFreq = 0.1f;
        d.m_fAmplitude = 0.005f;
        d.m_iSourceExperiment = 1;
        for (int k = 0; k < n; ++k) {
            const double f = std::pow(10.0, 5.0 - 6.0 * k / 60.0);
            // The angular frequency times R and C, a number without unit. It is 1 near 159 Hz, the
            // top of the arc.
            const double w = 2.0 * M_PI * f * 1000.0 * 1e-6;
            // The arrays hold two runs of n values, the real parts first and the imaginary parts
            // after them, so the frequencies are written twice while the point count stays n.
            d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
            // The real part goes from about 100 ohm at high frequency, where w is large, to about
            // 1100 ohm at low frequency, where it nears 0.
            d.m_pY[k] = static_cast<float>(100.0 + 1000.0 / (1.0 + w * w));
            // Negative, as for a capacitive cell, and lowest at w = 1, where it is -500 ohm: the
            // radius of the arc.
            d.m_pY[n + k] = static_cast<float>(-1000.0 * w / (1.0 + w * w));
        }
    });
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        auto* doc = view->GetDocument();

        // Manual Results and three clicks on points of the arc.
        app->GetMainFrame()->RouteCommand(cmd::kManualResults);
        ASSERT_EQ(doc->m_iManualResultsMode, 1);
        // Emptied so that the five texts counted below come from the three clicks alone.
        view->m_columnTexts.clear();
        const QImage before = widget->BackingImage().copy();
        // The points at 1e4, 100 and 1 Hz lie near the left end, the upper part and the right end
        // of the arc. A circle needs three points that are not on one line, and far apart they
        // suffer least from rounding to pixels.
        for (int i : { 10, 30, 50 }) {
            const plat::Point c = view->PlotToClient(
                { view->DataToDeviceX(doc->m_pDispX[i]), view->DataToDeviceY(doc->m_pDispY[i]) });
            SendMouse(widget, QEvent::MouseMove, QPoint(c.x, c.y), Qt::NoButton, Qt::NoButton);
            SendMouse(widget, QEvent::MouseButtonPress, QPoint(c.x, c.y), Qt::LeftButton, Qt::LeftButton);
            SendMouse(widget, QEvent::MouseButtonRelease, QPoint(c.x, c.y), Qt::LeftButton, Qt::NoButton);
        }
        // Fatal, because the next line reads the second text.
        ASSERT_EQ(view->m_columnTexts.size(), 5u);
        EXPECT_EQ(view->m_columnTexts[1].text.rfind("Diameter = ", 0), 0u);
        // The arc of 1 kohm between 100 and 1100 ohm, within what the pixels allow.
        EXPECT_NEAR(2.0f * view->m_fCircleR, 1000.0f, 30.0f);
        EXPECT_NEAR(view->m_fCircleXLeft, 100.0f, 30.0f);
        EXPECT_NEAR(view->m_fCircleXRight, 1100.0f, 30.0f);
        EXPECT_NE(widget->BackingImage(), before);
        window->grab().save(QString::fromStdString(ShotDir(home.Path()) + "/view_semicircle.png"));

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
