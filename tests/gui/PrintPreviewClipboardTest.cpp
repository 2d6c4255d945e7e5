// Printing, Print Preview and Copy to Clipboard in the running application (offscreen). A page
// printed to a PDF file, by File > Print and by `ecrender render --print`, rasterised at 150 dpi,
// shows the curve at least as strongly as the screen does: its pens keep their on-screen width in
// the page's pixels. Print Preview shows that page, and Copy to Clipboard puts the view's
// picture on the clipboard. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/GuiControls.h"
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

using ectest::Keep;

} // namespace

TEST(QtPrinting, PrintedCurvesPreviewAndClipboard)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    const std::string file = ectest::WritePeakCv(home.Path());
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
        const int onScreen = ectest::CurvePixels(screen);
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
            EXPECT_GE(ectest::CurvePixels(page), onScreen);
            Keep(page, path == pdf ? "print_app_150dpi" : "print_ecrender_150dpi");
        }

        // Print Preview shows the page with its curve.
        QImage previewed;
        ectest::OnNextModal([](QWidget* w) { return qobject_cast<QPrintPreviewDialog*>(w) != nullptr; },
                            [&](QWidget* w) {
                                // The preview draws its page after it shows.
                                ectest::WaitFor([&] {
                                    previewed = w->grab().toImage();
                                    return ectest::CurvePixels(previewed) > 50;
                                });
                                w->close();
                            });
        frame->RouteCommand(plat::kCmdFilePrintPreview);
        ASSERT_FALSE(previewed.isNull());
        Keep(previewed, "print_preview");
        EXPECT_GT(ectest::CurvePixels(previewed), 50);

        // Copy to Clipboard: the view's picture.
        QGuiApplication::clipboard()->clear();
        frame->RouteCommand(cmd::kCopyToClipboard);
        ASSERT_TRUE(ectest::WaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }));
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), widget->size());
        EXPECT_GE(ectest::CurvePixels(copied), onScreen * 9 / 10);

        if (!frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}
