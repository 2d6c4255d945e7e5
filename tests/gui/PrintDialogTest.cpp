// File > Print and File > Print Setup in the running application (offscreen) on a system with no
// printer: Print asks with Qt's print dialog, which offers a PDF file named after the document;
// Cancel prints nothing and says nothing, OK writes the page there, and from then on Print
// prints at once to the printer chosen, which Print Setup changes.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtPrinter.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

// The Qt printer of a system without printers, whatever the machine running the test has.
class NoPrinters : public gui::QtPrinter
{
protected:
    bool HasDefaultPrinter() const override { return false; }
};

bool IsPrintDialog(QWidget* w)
{
    return qobject_cast<QPrintDialog*>(w) != nullptr;
}

// Answers the next print dialog: its title and proposed file are noted; with a file given it
// names that file and takes OK, else Cancel.
void AnswerPrintDialog(std::string& title, std::string& proposed, const std::string& file)
{
    ectest::OnNextModal(IsPrintDialog, [&title, &proposed, file](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        title = dialog->windowTitle().toStdString();
        proposed = dialog->printer()->outputFileName().toStdString();
        // The printer it shows first is the PDF file.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        EXPECT_TRUE(printers && printers->currentText().contains("PDF"))
            << (printers ? printers->currentText().toStdString() : "no printer list");
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            dialog->grab().save(QString::fromStdString(std::string(dir) + "/print_dialog.png"));
        if (file.empty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("filename");
        if (!name) {
            ADD_FAILURE() << "the print dialog has no file name";
            dialog->reject();
            return;
        }
        name->setText(QString::fromStdString(file));
        dialog->accept();
    });
}

} // namespace

TEST(QtPrintDialog, WithoutAPrinterThePrintDialogOffersAPdfFile)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    NoPrinters printer;
    plat::SetPrinter(&printer);
    const std::string file =
        ectest::WriteDataFile(home.Path(), "first.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "first"); });
    ASSERT_FALSE(file.empty());
    const std::string dotted =
        ectest::WriteDataFile(home.Path(), "cv_0.05Vs", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "dotted"); });
    ASSERT_FALSE(dotted.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        ui.Reset();
        plat::MainFrame* frame = app->GetMainFrame();

        // Cancel: nothing printed, no box.
        std::string title, proposed;
        AnswerPrintDialog(title, proposed, {});
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(title, "Print");
        EXPECT_EQ(std::filesystem::path(proposed).filename(), "first.pdf");
        EXPECT_FALSE(std::filesystem::exists(proposed));
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // The file proposed for a name with decimals keeps them.
        ectest::AnswerFiles(ui, { dotted });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 3; }));
        AnswerPrintDialog(title, proposed, {});
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(std::filesystem::path(proposed).filename(), "cv_0.05Vs.pdf");
        ui.Reset();

        // OK: the page goes into the file named.
        const std::string pdf = home.Path() + "/printout.pdf";
        AnswerPrintDialog(title, proposed, pdf);
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(ectest::PdfPageCount(pdf), 1);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // The choice stays: Print prints at once. Print Setup shows it and chooses another file.
        std::filesystem::remove(pdf);
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(ectest::PdfPageCount(pdf), 1);
        const std::string other = home.Path() + "/other.pdf";
        AnswerPrintDialog(title, proposed, other);
        frame->RouteCommand(plat::kCmdFilePrintSetup);
        EXPECT_EQ(title, "Print Setup");
        EXPECT_EQ(proposed, pdf);
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(ectest::PdfPageCount(other), 1);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // A pipe where the file goes is refused at once, and the box says so; the pipe stays.
        std::filesystem::remove(other);
        ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
        frame->RouteCommand(plat::kCmdFilePrint);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "The printout could not be made.\n\nwrite " + other + ": is a pipe.");
        EXPECT_TRUE(std::filesystem::is_fifo(other));

        if (!frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}
