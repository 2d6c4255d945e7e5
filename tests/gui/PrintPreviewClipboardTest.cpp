// Printing, Print Preview and Copy to Clipboard in the running application (offscreen). A page
// printed to a PDF file, by File > Print and by `ecrender render --print`, rasterised at 150 dpi,
// shows the curve at least as strongly as the screen does: its pens keep their on-screen width in
// the page's pixels. Print Preview shows that page, and Copy to Clipboard puts the view's
// picture on the clipboard. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/commandids.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtPrinter.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A voltammogram with one peak each way, drawn in the first curve's colour (red).
std::string WriteCv(const std::string& dir)
{
    return ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) {
        const int n = 1600;
        d.m_iTechnique = 0;
        d.m_strTechAbbr = "CV";
        d.m_strTechName = "Cyclic Voltammetry";
        d.m_fInitE = 0.5f;
        d.m_fHighE = 0.5f;
        d.m_fLowE = -0.3f;
        d.m_fScanRate = 0.1f;
        d.m_fSampleInterval = 0.001f;
        d.m_fSegments = 2.0f;
        d.m_fSensitivity = 1e-5f;
        d.m_iSegmentFrom = 1;
        d.m_iSegmentTo = 2;
        d.m_iPointCount = n;
        for (int i = 0; i < n; ++i) {
            const bool forward = i < 800;
            const double e = forward ? 0.5 - i * 0.001 : -0.3 + (i - 800) * 0.001;
            const double peak = std::exp(-std::pow((e - (forward ? 0.07 : 0.13)) / 0.04, 2));
            d.m_pX[i] = static_cast<float>(e);
            d.m_pY[i] = static_cast<float>(forward ? 1e-5 * peak : -1e-5 * peak);
        }
    });
}

// Pixels that are clearly the curve's red.
int CurvePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            count += qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110 ? 1 : 0;
        }
    }
    return count;
}

void Keep(const QImage& image, const std::string& name)
{
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

} // namespace

TEST(QtPrinting, PrintedCurvesPreviewAndClipboard)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    const std::string file = WriteCv(home.Path());
    ASSERT_FALSE(file.empty());
    const std::string pdf = home.Path() + "/app.pdf";
    gui::QtPrinter printer(pdf);
    plat::SetPrinter(&printer);
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        plat::MainFrame* frame = app->GetMainFrame();
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        plat::ChildFrame* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->BackingImage().isNull() && !widget->RenderScheduled(); }));
        frontEnd->RequestIdle();
        const QImage screen = widget->BackingImage().copy();
        const int onScreen = CurvePixels(screen);
        ASSERT_GT(onScreen, 500);

        // The commands are there to be used.
        for (int id : { plat::kCmdFilePrintPreview, cmd::kCopyToClipboard })
            EXPECT_TRUE(frame->GetCommandState(id).enabled) << id;

        // File > Print and ecrender's printout, at 150 dpi.
        frame->RouteCommand(plat::kCmdFilePrint);
        const std::string rendered = home.Path() + "/ecrender.pdf";
        const ectest::CommandResult made =
            ectest::RunCommand("'" EC_BIN_DIR "/ecrender' render '" + file + "' --print '" + rendered + "' 2>&1");
        ASSERT_EQ(made.status, 0) << made.out;
        for (const std::string& path : { pdf, rendered }) {
            SCOPED_TRACE(path);
            const QImage page = ectest::PdfPageRaster(path, 150);
            ASSERT_FALSE(page.isNull());
            EXPECT_EQ(page.width(), 1754);
            EXPECT_GE(CurvePixels(page), onScreen);
            Keep(page, path == pdf ? "print_app_150dpi" : "print_ecrender_150dpi");
        }

        // Print Preview shows the page with its curve.
        QImage previewed;
        ectest::OnNextModal([](QWidget* w) { return qobject_cast<QPrintPreviewDialog*>(w) != nullptr; },
                            [&](QWidget* w) {
                                ectest::WaitFor([] { return false; }, 300);
                                previewed = w->grab().toImage();
                                w->close();
                            });
        frame->RouteCommand(plat::kCmdFilePrintPreview);
        ASSERT_FALSE(previewed.isNull());
        Keep(previewed, "print_preview");
        EXPECT_GT(CurvePixels(previewed), 50);

        // Copy to Clipboard: the view's picture.
        QGuiApplication::clipboard()->clear();
        frame->RouteCommand(cmd::kCopyToClipboard);
        ASSERT_TRUE(ectest::WaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }));
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), widget->size());
        EXPECT_GE(CurvePixels(copied), onScreen * 9 / 10);

        if (!frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}
