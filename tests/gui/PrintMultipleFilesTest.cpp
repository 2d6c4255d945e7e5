// File > Print Multiple Files in the running application (offscreen) through the Qt printer
// writing a PDF file: one landscape page per data file that opens.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtPrinter.h"
#include "platform/MainFrame.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(QtPrintMultiple, ThreeFilesOneMissingGiveTwoPdfPages)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The running flag is a global that outlives a single test, so it is cleared before the
    // application starts.
    g_iRunning = 0;
    const std::string pdf = home.Path() + "/printout.pdf";
    gui::QtPrinter printer(pdf);
    // The printer is handed over by address, so it is declared outside the inner block and unset
    // at the end, after the application is gone.
    plat::SetPrinter(&printer);
    ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "first.bin", [](CExpData& d) {
                     ectest::FillCv(d, 400, 1.0f, "first");
                 }).empty());
    ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "third.bin", [](CExpData& d) {
                     ectest::FillCv(d, 600, 5.0f, "third");
                 }).empty());
    {
        // The front end is built before the application, and locals are destroyed in reverse, so
        // the application goes first.
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        // Resets the scripted answers and records after start-up, so that the box count below
        // covers the print command alone.
        ui.Reset();

        // The answer has to be in place before the command runs and asks for files. second.bin is
        // never written, so three names give two pages.
        ectest::AnswerFiles(ui, { home.Path() + "/first.bin", home.Path() + "/second.bin", home.Path() + "/third.bin" });
        app->GetMainFrame()->RouteCommand(32848);

        EXPECT_EQ(ectest::PdfPageCount(pdf), 2);
        // The missing file goes without a word; the empty present data are reported after.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "No data available.");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}

TEST(QtPrintMultiple, PrinterPagesAreLandscapeA4)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    const std::string pdf = home.Path() + "/page.pdf";
    gui::QtPrinter printer(pdf);
    auto job = printer.StartDoc("page");
    ASSERT_NE(job, nullptr);
    plat::DrawContext* page = job->StartPage();
    ASSERT_NE(page, nullptr);
    // A4 landscape at 300 dpi, as the view measures the page.
    EXPECT_GT(page->GetDeviceCaps(plat::HORZSIZE), page->GetDeviceCaps(plat::VERTSIZE));
    // A4 is 297 mm on its long side; the 1 mm tolerance leaves room for a size rounded to whole
    // millimetres.
    EXPECT_NEAR(page->GetDeviceCaps(plat::HORZSIZE), 297, 1);
    // The first page is ended and the second discarded before the document closes, so two started
    // pages leave one in the PDF.
    EXPECT_TRUE(job->EndPage());
    ASSERT_NE(job->StartPage(), nullptr);
    job->DiscardPage();
    EXPECT_TRUE(job->EndDoc());
    EXPECT_EQ(ectest::PdfPageCount(pdf), 1);
}
