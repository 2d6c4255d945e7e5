// File > Open in the running application (offscreen): the chosen cyclic voltammogram becomes a
// document in a tab of its own and its view draws the plot; every further file gets a window of
// its own beside the others; a file whose document now shows a result of its own opens again; a
// file dropped on the main window opens as File > Open opens it; a name typed in the file dialog
// without an extension takes the chosen filter's.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/DialogDriver.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

TEST(QtOpenFile, FileOpenShowsThePlotInItsTab)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string file = ectest::WritePeakCv(home.Path());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));

        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        EXPECT_EQ(window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString(), "cv.bin");

        // The new tab's view draws the voltammogram: its image holds the curve's colour besides
        // the background, the frame and the texts.
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        gui::ViewWidget* view = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] {
            const QImage& image = view->BackingImage();
            if (image.isNull())
                return false;
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    colours.insert(image.pixel(x, y));
            return colours.size() >= 3;
        }));
        view->BackingImage().save(QString::fromStdString(home.Path() + "/open.png"));
        auto* doc = dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_data.m_iPointCount, 1600);
        EXPECT_EQ(doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst, 1600);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

TEST(QtOpenFile, EveryFileOpensInAWindowOfItsOwn)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    std::filesystem::create_directories(home.Path() + "/other");
    const std::string first = ectest::WritePeakCv(home.Path(), "first.bin", 1600);
    const std::string second = ectest::WritePeakCv(home.Path() + "/other", "second.bin", 1200);
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        auto open = [&](const std::string& path) {
            ectest::AnswerFiles(ui, { path });
            app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
            frontEnd->RequestIdle();
        };
        auto tabTexts = [&] {
            std::vector<std::string> texts;
            for (int i = 0; i < window->TabBar()->count(); ++i)
                texts.push_back(window->TabBar()->tabText(i).toStdString());
            return texts;
        };
        auto activeDoc = [&] {
            plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
            return child ? dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument()) : nullptr;
        };

        open(first);
        open(second);
        ASSERT_TRUE(ectest::WaitFor([&] { return tabTexts().size() == 3 && tabTexts()[2] == "second.bin"; }))
            << ::testing::PrintToString(tabTexts());
        EXPECT_EQ(tabTexts()[1], "first.bin");
        ASSERT_NE(activeDoc(), nullptr);
        EXPECT_EQ(activeDoc()->m_data.m_iPointCount, 1200);
        EXPECT_EQ(app->GetDocuments().size(), 3u);

        // The first file kept its window and its data; opening it again brings that window up.
        open(first);
        ASSERT_TRUE(ectest::WaitFor([&] { return activeDoc() && activeDoc()->m_data.m_iPointCount == 1600; }));
        EXPECT_EQ(tabTexts().size(), 3u);
        EXPECT_EQ(window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString(), "first.bin");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

// A two-column text file of another program (a header line, tab or comma separated, CRLF) is
// no text file of the system: File > Open refuses it, the first box naming it, and leaves no
// window and no recent-file entry, as a missing file does; a data file opened after it is shown.
TEST(QtOpenFile, ARefusedFileLeavesNoWindowNorRecentEntry)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string tabs = home.Path() + "/table.txt";
    const std::string commas = home.Path() + "/table.csv";
    for (const auto& [path, separator] : { std::pair{ tabs, "\t" }, std::pair{ commas, "," } }) {
        std::string text = std::string("Potential/V") + separator + "Current/A\r\n";
        for (int i = 0; i < 5; ++i)
            text += std::to_string(0.1 * i) + separator + std::to_string(1e-6 * i) + "\r\n";
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::string cv = ectest::WritePeakCv(home.Path());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        const auto recent = [&] { return app->GetRecentFileList()->Entries(); };
        const std::vector<std::string> recentBefore = recent();

        for (const auto& [path, separator] : { std::pair{ tabs, "\t" }, std::pair{ commas, "," } }) {
            SCOPED_TRACE(path);
            ui.Reset();
            ectest::AnswerFiles(ui, { path });
            app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
            ASSERT_EQ(ui.Boxes().size(), 2u);
            EXPECT_EQ(ui.Boxes()[0].text,
                      std::string("Not a proper text file.\nLine 1: \"Potential/V") + separator
                          + "Current/A\" is no date line.\n" + path);
            EXPECT_EQ(ui.Boxes()[1].text, "Open Document: error reading " + path);
            EXPECT_EQ(app->GetDocuments().size(), 1u);
            EXPECT_EQ(window->TabBar()->count(), 1);
            EXPECT_EQ(recent(), recentBefore);
        }

        ectest::AnswerFiles(ui, { cv });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        EXPECT_EQ(recent().front(), cv);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

// A document whose data were replaced by a result of its own (DataProc > Smooth over the present
// data) no longer shows its file: File > Open of that file, and its recent-file entry, open it
// in a new window.
TEST(QtOpenFile, AFileWhoseDocumentWasReplacedOpensAgain)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 0;
    const std::string file = ectest::WritePeakCv(home.Path(), "Cv1.bin");
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        plat::MainFrame* frame = app->GetMainFrame();
        auto open = [&](int command) {
            ectest::AnswerFiles(ui, { file });
            frame->RouteCommand(command);
            frontEnd->RequestIdle();
        };
        auto tabTexts = [&] {
            std::vector<std::string> texts;
            for (int i = 0; i < window->TabBar()->count(); ++i)
                texts.push_back(window->TabBar()->tabText(i).toStdString());
            return texts;
        };
        open(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return tabTexts().size() == 2; }));
        EXPECT_EQ(tabTexts()[1], "Cv1.bin");

        // Smooth over the present data.
        ui.OnDialog([](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            EXPECT_TRUE(driver.Check(172));
            return driver.Ok();
        });
        frame->RouteCommand(32823);
        ui.OnDialog({});
        frontEnd->RequestIdle();
        ASSERT_TRUE(ectest::WaitFor([&] { return tabTexts()[1] == "Smooth Unsaved"; }))
            << ::testing::PrintToString(tabTexts());

        // The file opens anew, by File > Open and by its recent-file entry.
        open(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return tabTexts().size() == 3; })) << ::testing::PrintToString(tabTexts());
        EXPECT_EQ(tabTexts()[2], "Cv1.bin");
        // From the replaced window, the recent-file entry brings forward the window that shows
        // the file.
        frame->MDIActivate(frame->GetChildren().at(1));
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->currentIndex() == 1; }));
        open(plat::kCmdFileMruFirst);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->currentIndex() == 2; }));
        EXPECT_EQ(tabTexts().size(), 3u);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

        if (!frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}

// A file dropped on the main window opens as File > Open opens it: a document in a tab of its
// own, its view drawing the plot.
TEST(QtOpenFile, DroppedFileOpensInATabOfItsOwn)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string file = ectest::WritePeakCv(home.Path(), "dropped.bin");
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        EXPECT_TRUE(window->acceptDrops());

        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(QString::fromStdString(file)) });
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        EXPECT_EQ(window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString(), "dropped.bin");

        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* doc = dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_data.m_iPointCount, 1600);
        gui::ViewWidget* view = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return !view->BackingImage().isNull(); }));
        window->grab().save(QString::fromStdString(home.Path() + "/dropped.png"));

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

// File > Open in Qt's own file dialog: a name typed without an extension takes the chosen
// filter's, ".bin" with "All Files", so that "cv" opens cv.bin as the dialog is left. The dialog
// is kept as a picture in $EC_SCREENSHOT_DIR when it is set.
TEST(QtOpenFile, TypedNameTakesTheChosenFiltersExtension)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    ectest::WritePeakCv(home.Path(), "cv.bin");
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));

        std::string refused;
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* dialog = static_cast<QFileDialog*>(m);
                                dialog->setDirectory(QString::fromStdString(home.Path()));
                                dialog->selectNameFilter("All Files (*)");
                                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                                ASSERT_NE(name, nullptr);
                                name->setText("cv");
                                ectest::Keep(dialog, "open-typed-name");
                                // A refusal shows Qt's box: it is noted and closed, and so is
                                // the dialog.
                                QTimer closer;
                                QObject::connect(&closer, &QTimer::timeout, [&] {
                                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                                        refused = box->text().toStdString();
                                        box->close();
                                    }
                                });
                                closer.start(20);
                                static_cast<QDialog*>(dialog)->accept();
                                closer.stop();
                                if (dialog->isVisible())
                                    dialog->reject();
                            });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        EXPECT_EQ(refused, "");
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        EXPECT_EQ(window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString(), "cv.bin");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
