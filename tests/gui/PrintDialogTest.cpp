// File > Print and File > Print Setup in the running application (offscreen) on a system with no
// printer: Print asks with Qt's print dialog, which offers a PDF file named after the document;
// Cancel prints nothing and says nothing, OK writes the page there. From then on the printer is
// a file: each Print, Print Multiple Files and the preview's print ask for the file, and an
// earlier PDF is replaced only when the user says so and the new one is whole.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtPrinter.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

std::string Bytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    return plat::ReadFileBytes(path, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string("(unread)");
}

// The application with first.bin printed to first.pdf through the print dialog, then b.bin opened
// and active: the printer is now a PDF file.
struct PrintedOnce
{
    explicit PrintedOnce(plat::ScriptedUi& ui, const std::string& folder)
    {
        first = ectest::WriteDataFile(folder, "first.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "first"); });
        second = ectest::WriteDataFile(folder, "b.bin", [](CExpData& d) { ectest::FillCv(d, 600, 5.0f, "b"); });
        firstPdf = folder + "/first.pdf";
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        app = std::make_unique<CEcApp>();
        if (first.empty() || second.empty() || !app->InitInstance() || !app->OpenDocumentFile(first))
            return;
        frame = app->GetMainFrame();
        std::string title, proposed;
        AnswerPrintDialog(title, proposed, firstPdf);
        frame->RouteCommand(plat::kCmdFilePrint);
        if (ectest::PdfPageCount(firstPdf) == 1 && app->OpenDocumentFile(second))
            earlier = Bytes(firstPdf);
        ui.Reset();
    }
    ~PrintedOnce()
    {
        if (frame && !frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }

    std::string first, second, firstPdf;
    std::string earlier; ///< first.pdf as written, empty when the set-up failed
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    plat::MainFrame* frame = nullptr;
};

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

        // The choice stays a file. Print Setup shows it and names another, which the next Print
        // proposes.
        const std::string other = home.Path() + "/other.pdf";
        AnswerPrintDialog(title, proposed, other);
        frame->RouteCommand(plat::kCmdFilePrintSetup);
        EXPECT_EQ(title, "Print Setup");
        EXPECT_EQ(proposed, pdf);
        EXPECT_FALSE(std::filesystem::exists(other));
        ui.Reset();
        ectest::AnswerFiles(ui, { other });
        frame->RouteCommand(plat::kCmdFilePrint);
        ASSERT_EQ(ui.FileRequests().size(), 1u);
        EXPECT_EQ(ui.FileRequests()[0].initialFolder + "/" + ui.FileRequests()[0].fileName, other);
        EXPECT_EQ(ectest::PdfPageCount(other), 1);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // A pipe named for the file is refused at once, and the box says so; the pipe stays.
        std::filesystem::remove(other);
        ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
        ectest::AnswerFiles(ui, { other });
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

TEST(QtPrintDialog, ALaterPrintAsksForItsFileAndKeepsAnEarlierOne)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    NoPrinters printer;
    plat::SetPrinter(&printer);
    {
        PrintedOnce app(ui, home.Path());
        ASSERT_FALSE(app.earlier.empty());
        plat::MainFrame* frame = app.frame;
        const std::string bPdf = home.Path() + "/b.pdf";

        // b's Print asks for its file, proposing b's own name beside the last one; cancelled,
        // nothing is written and nothing said.
        frame->RouteCommand(plat::kCmdFilePrint);
        ASSERT_EQ(ui.FileRequests().size(), 1u);
        const plat::FileDialogRequest asked = ui.FileRequests()[0];
        EXPECT_EQ(asked.title, "Print to File");
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.initialFolder, home.Path());
        EXPECT_EQ(asked.fileName, "b.pdf");
        EXPECT_EQ(Bytes(app.firstPdf), app.earlier);
        EXPECT_FALSE(std::filesystem::exists(bPdf));
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // The earlier file named: replaced only on Yes; No asks for the file again.
        ui.Reset();
        ectest::AnswerFiles(ui, { app.firstPdf });
        ui.QueueAnswer(plat::Answer::No);
        frame->RouteCommand(plat::kCmdFilePrint);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Print to File");
        EXPECT_EQ(ui.Boxes()[0].text, app.firstPdf + " already exists.\nDo you want to replace it?");
        ASSERT_EQ(ui.FileRequests().size(), 2u);
        EXPECT_EQ(ui.FileRequests()[1].fileName, "first.pdf");
        EXPECT_EQ(Bytes(app.firstPdf), app.earlier);

        // A name typed without its extension takes ".pdf"; the earlier file stays.
        ui.Reset();
        ectest::AnswerFiles(ui, { home.Path() + "/b" });
        frame->RouteCommand(plat::kCmdFilePrint);
        EXPECT_EQ(ectest::PdfPageCount(bPdf), 1);
        EXPECT_EQ(Bytes(app.firstPdf), app.earlier);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // Yes replaces it with b's page.
        ui.Reset();
        ectest::AnswerFiles(ui, { app.firstPdf });
        ui.QueueAnswer(plat::Answer::Yes);
        frame->RouteCommand(plat::kCmdFilePrint);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ectest::PdfPageCount(app.firstPdf), 1);
        EXPECT_NE(Bytes(app.firstPdf), app.earlier);

        // Print Multiple Files asks once for the file of all its pages.
        const std::string kept = Bytes(app.firstPdf);
        const std::string dossier = home.Path() + "/dossier.pdf";
        ui.Reset();
        ectest::AnswerFiles(ui, { app.first, app.second });
        ectest::AnswerFiles(ui, { dossier });
        frame->RouteCommand(32848);
        ASSERT_EQ(ui.FileRequests().size(), 2u);
        EXPECT_EQ(ui.FileRequests()[1].title, "Print to File");
        EXPECT_EQ(ui.FileRequests()[1].fileName, "Multiple File Print.pdf");
        EXPECT_EQ(ectest::PdfPageCount(dossier), 2);
        EXPECT_EQ(Bytes(app.firstPdf), kept);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        // The preview's print proposes the document's own file, not the last one, and its print
        // dialog asks before replacing it: No leaves it.
        const std::string bKept = Bytes(bPdf);
        std::string previewFile, question;
        ectest::OnNextModal([](QWidget* w) { return qobject_cast<QPrintPreviewDialog*>(w) != nullptr; },
                            [&](QWidget* w) {
                                auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
                                previewFile = preview->printer()->outputFileName().toStdString();
                                ectest::OnNextModal(IsPrintDialog, [&](QWidget* d) {
                                    ectest::OnNextModal(
                                        [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                        [&](QWidget* m) {
                                            auto* box = qobject_cast<QMessageBox*>(m);
                                            question = box->text().toStdString();
                                            box->button(QMessageBox::No)->click();
                                        });
                                    auto* buttons = d->findChild<QDialogButtonBox*>();
                                    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
                                    buttons->button(QDialogButtonBox::Ok)->click();
                                    qobject_cast<QDialog*>(d)->reject();
                                });
                                for (QAction* action : preview->findChildren<QAction*>()) {
                                    if (action->text() == "Print") {
                                        action->trigger();
                                        break;
                                    }
                                }
                                preview->close();
                            });
        frame->RouteCommand(plat::kCmdFilePrintPreview);
        EXPECT_EQ(previewFile, bPdf);
        EXPECT_EQ(question, bPdf + " already exists.\nDo you want to overwrite it?");
        EXPECT_EQ(Bytes(bPdf), bKept);
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}

TEST(QtPrintDialog, APrintoutThatCannotBeWrittenLeavesTheEarlierFile)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    const std::string earlier = disk.Path() + "/dossier.pdf";
    {
        std::ofstream out(earlier);
        out << "the dossier so far";
    }
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    NoPrinters printer;
    plat::SetPrinter(&printer);
    {
        PrintedOnce app(ui, home.Path());
        ASSERT_FALSE(app.earlier.empty());
        ASSERT_TRUE(disk.Fill());
        // Print, and Print Multiple Files, whose pages are written together at its end.
        for (const bool multiple : { false, true }) {
            SCOPED_TRACE(multiple ? "Print Multiple Files" : "Print");
            ui.Reset();
            if (multiple)
                ectest::AnswerFiles(ui, { app.first, app.second });
            ectest::AnswerFiles(ui, { earlier });
            ui.QueueAnswer(plat::Answer::Yes);
            app.frame->RouteCommand(multiple ? 32848 : plat::kCmdFilePrint);
            ASSERT_EQ(ui.Boxes().size(), 2u);
            EXPECT_EQ(ui.Boxes()[1].text,
                      "The printout could not be made.\n\nwrite " + earlier + ": No space left on device.");
            EXPECT_EQ(Bytes(earlier), "the dossier so far");
        }
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
}
