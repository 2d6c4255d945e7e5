// File > Save As through the desktop's file dialog (offscreen): the filter chosen is the type
// saved, whatever extension the name was typed with. With the data-file filter in use a name
// typed with another extension gets ".bin" after it, a name without one gets ".bin", and ".BIN"
// stays as typed; a text file opened and saved with its own name as a data file is written as the
// data file beside it, and every box names that file. After Save As the tab, the main window's
// title and the graph's header name the file as it was typed. A document that the data length
// read cut is not saved over its own file.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/RecordingDC.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string WriteSmallCvSaveAs(const std::string& path)
{
    CExpData d(131072);
    d.m_iTechnique = 0;
    d.m_strTechAbbr = "CV";
    d.m_fHighE = 0.5f;
    d.m_fLowE = -0.5f;
    d.m_fSampleInterval = 0.001f;
    d.m_fSegments = 1.0f;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 1;
    d.m_iPointCount = 50;
    // A run's date: the text file written of it is read back.
    d.m_iRunYear = 2026;
    d.m_iRunMonth = 12;
    d.m_iRunDay = 17;
    for (int i = 0; i < d.m_iPointCount; ++i) {
        d.m_pX[i] = 0.5f - 0.02f * static_cast<float>(i);
        d.m_pY[i] = 1e-6f * static_cast<float>(i % 5);
    }
    EXPECT_EQ(d.WriteDataFile(path), 1);
    return path;
}

// The first two bytes of a file: a data file begins with its identifier 62080 (0xF280).
bool IsDataFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char b[2] = { 0, 0 };
    in.read(reinterpret_cast<char*>(b), 2);
    return in && b[0] == 0x80 && b[1] == 0xF2;
}

// A file's bytes.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The application on the desktop's dialogs and boxes, its front end and main window up (ok says
// so), without the override warning and the companion text file; closed at the end of its scope.
struct DesktopApp
{
    DesktopApp()
    {
        ectest::EnsureApp();
        plat::SetUi(&host);
        g_iRunning = 0;
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        app = std::make_unique<CEcApp>();
        ok = app->InitInstance();
        g_iOverrideWarning = 0;
        g_iSaveTextToo = 0;
    }
    ~DesktopApp()
    {
        if (ok && !app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
        app.reset();
        frontEnd.reset();
        plat::SetUi(nullptr);
    }

    gui::QtUiHost host;
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    bool ok = false;
};

struct SaveCase
{
    const char* what;
    const char* typed;
    const char* written; ///< the file that must exist
    bool text;           ///< written as text, else as a data file
    const char* absent;  ///< a file that must not exist
};
constexpr SaveCase kCasesSaveAs[] = {
    { "a typed .csv under the data filter is a data file", "x.csv", "x.csv.bin", false, "x.csv" },
    { "no extension takes the filter's", "y", "y.bin", false, "y" },
    { "an extension no type names keeps the filter's after it", "z.dat", "z.dat.bin", false, "z.dat" },
    { "the filter's extension in capitals stays as typed", "BG.BIN", "BG.BIN", false, "BG.bin" },
};

} // namespace

TEST(QtSaveAs, TheChosenFilterIsTheType)
{
    ectest::TempHome home;
    const std::string folder = home.Path() + "/out";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    {
        DesktopApp desktop;
        ASSERT_TRUE(desktop.ok);
        CEcApp* app = desktop.app.get();
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        for (const auto& c : kCasesSaveAs) {
            SCOPED_TRACE(c.what);
            ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                                [&](QWidget* m) {
                                    auto* dialog = static_cast<QFileDialog*>(m);
                                    dialog->setDirectory(QString::fromStdString(folder));
                                    const QStringList filters = dialog->nameFilters();
                                    ASSERT_FALSE(filters.isEmpty());
                                    dialog->selectNameFilter(filters.front());
                                    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                                    ASSERT_NE(name, nullptr);
                                    name->setText(c.typed);
                                    static_cast<QDialog*>(dialog)->accept();
                                });
            app->GetMainFrame()->SendCommand(plat::kCmdFileSaveAs);
            const std::string written = folder + "/" + c.written;
            ASSERT_TRUE(std::filesystem::exists(written));
            EXPECT_EQ(IsDataFile(written), !c.text);
            EXPECT_FALSE(std::filesystem::exists(folder + "/" + c.absent));
        }
    }
}

// A text file saved by Save As and opened again: File > Save proposes its name under the
// data-file filter, and taking that proposal writes the data file X.bin beside it (asking twice
// about the X.bin there, the file that is written) and leaves the text file as it was.
TEST(QtSaveAs, AReopenedTextFileIsSavedAsTheChosenType)
{
    ectest::TempHome home;
    const std::string folder = home.Path() + "/out";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    const std::string text = folder + "/X.txt";
    const std::string data = folder + "/X.bin";
    {
        DesktopApp desktop;
        ASSERT_TRUE(desktop.ok);
        CEcApp* app = desktop.app.get();
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* dialog = static_cast<QFileDialog*>(m);
                                dialog->setDirectory(QString::fromStdString(folder));
                                dialog->selectNameFilter(dialog->nameFilters().at(1));
                                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("X.txt");
                                static_cast<QDialog*>(dialog)->accept();
                            });
        app->GetMainFrame()->SendCommand(plat::kCmdFileSaveAs);
        ASSERT_TRUE(std::filesystem::exists(text));
        ASSERT_FALSE(IsDataFile(text));
        const std::string textBefore = Bytes(text);

        // An older X.bin stands beside it.
        std::ofstream(data) << "old";
        ASSERT_NE(app->OpenDocumentFile(text), nullptr);
        std::string proposed;
        std::string filter;
        std::vector<std::string> asked;
        const auto answerYes = [&](QWidget* box) {
            auto* b = static_cast<QMessageBox*>(box);
            asked.push_back(b->text().toStdString());
            b->button(QMessageBox::Yes)->click();
        };
        const auto isBox = [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; };
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* dialog = static_cast<QFileDialog*>(m);
                                proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
                                filter = dialog->selectedNameFilter().toStdString();
                                // The window opened for the text took the settings file's folder
                                // (none yet): the user goes to the text's folder.
                                dialog->setDirectory(QString::fromStdString(folder));
                                ectest::OnNextModal(isBox, [&](QWidget* box) {
                                    answerYes(box);
                                    ectest::OnNextModal(isBox, answerYes);
                                });
                                static_cast<QDialog*>(dialog)->accept();
                            });
        app->GetMainFrame()->SendCommand(plat::kCmdFileSave);
        EXPECT_EQ(proposed, "X.txt");
        EXPECT_EQ(filter.rfind("Data Files", 0), 0u) << filter;
        EXPECT_EQ(
            asked,
            (std::vector<std::string>{ data + " already exists.\nDo you want to replace it?",
                                       "Corresponding binary data file\n" + data + "\nalready exists. Overwrite?" }));
        EXPECT_TRUE(IsDataFile(data));
        EXPECT_TRUE(Bytes(text) == textBefore);
    }
}

// A text file the system wrote, its first ten points deleted in an editor, saved as a data file:
// the data file would rebuild the potentials from the parameters, from the sweep's start, so a
// box asks before anything is written; No writes nothing, Yes writes the data file. The box's
// picture goes to $EC_SCREENSHOT_DIR when set.
TEST(QtSaveAs, AnEditedTextAsksBeforeItsDataFileIsWritten)
{
    ectest::TempHome home;
    const std::string folder = home.Path() + "/out";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    const std::string text = folder + "/X.txt";
    const std::string data = folder + "/X.bin";
    {
        DesktopApp desktop;
        ASSERT_TRUE(desktop.ok);
        CEcApp* app = desktop.app.get();
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        const auto saveAs = [&](int filter, const char* typed) {
            ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                                [=](QWidget* m) {
                                    auto* dialog = static_cast<QFileDialog*>(m);
                                    dialog->setDirectory(QString::fromStdString(folder));
                                    dialog->selectNameFilter(dialog->nameFilters().at(filter));
                                    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
                                    static_cast<QDialog*>(dialog)->accept();
                                });
            app->GetMainFrame()->SendCommand(plat::kCmdFileSaveAs);
        };
        saveAs(1, "X.txt");
        ASSERT_TRUE(std::filesystem::exists(text));
        std::string lines = Bytes(text);
        std::size_t first = lines.find("\n0.");
        if (first == std::string::npos)
            first = lines.find("\n-0.");
        ASSERT_NE(first, std::string::npos) << lines;
        std::size_t end = first;
        for (int k = 0; k < 10; ++k)
            end = lines.find('\n', end + 1);
        lines.erase(first, end - first);
        std::ofstream(text, std::ios::binary) << lines;

        ASSERT_NE(app->OpenDocumentFile(text), nullptr);
        for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
            std::string asked;
            std::string caption;
            ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                                [&](QWidget* m) {
                                    auto* dialog = static_cast<QFileDialog*>(m);
                                    dialog->setDirectory(QString::fromStdString(folder));
                                    dialog->selectNameFilter(dialog->nameFilters().front());
                                    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("X.bin");
                                    ectest::OnNextModal([](QWidget* b) { return qobject_cast<QMessageBox*>(b); },
                                                        [&](QWidget* b) {
                                                            auto* box = static_cast<QMessageBox*>(b);
                                                            asked = box->text().toStdString();
                                                            caption = box->windowTitle().toStdString();
                                                            ectest::Keep(box, "save_as_rebuilt_x_box");
                                                            box->button(answer)->click();
                                                        });
                                    static_cast<QDialog*>(dialog)->accept();
                                });
            app->GetMainFrame()->SendCommand(plat::kCmdFileSaveAs);
            EXPECT_EQ(caption, "Confirm Data File");
            EXPECT_EQ(asked.rfind("The data file " + data + " would not reopen with the data shown: ", 0), 0u) << asked;
            EXPECT_EQ(std::filesystem::exists(data), answer == QMessageBox::Yes);
        }
        EXPECT_TRUE(IsDataFile(data));
    }
}

TEST(QtSaveAs, TheTabTitleAndHeaderNameTheFileSaved)
{
    ectest::TempHome home;
    const std::string folder = home.Path() + "/Runs";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    {
        DesktopApp desktop;
        ASSERT_TRUE(desktop.ok);
        CEcApp* app = desktop.app.get();
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        gui::MainWindow* window = desktop.frontEnd->Window();
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->BackingImage().isNull() && !widget->RenderScheduled(); }));
        desktop.frontEnd->RequestIdle();
        const QImage before = widget->BackingImage().copy();

        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* dialog = static_cast<QFileDialog*>(m);
                                dialog->setDirectory(QString::fromStdString(folder));
                                dialog->selectNameFilter(dialog->nameFilters().front());
                                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("Cv1");
                                static_cast<QDialog*>(dialog)->accept();
                            });
        app->GetMainFrame()->SendCommand(plat::kCmdFileSaveAs);
        ASSERT_TRUE(std::filesystem::exists(folder + "/Cv1.bin"));
        desktop.frontEnd->RequestIdle();
        QTabBar* tabs = window->TabBar();
        ASSERT_TRUE(ectest::WaitFor([&] { return tabs->tabText(tabs->currentIndex()) == "Cv1.bin"; }))
            << tabs->tabText(tabs->currentIndex()).toStdString();
        EXPECT_TRUE(window->windowTitle().endsWith(" - Cv1.bin")) << window->windowTitle().toStdString();

        // The view draws again, its header naming the file.
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->RenderScheduled() && widget->BackingImage() != before; }));
        plat::RecordingDC page(widget->width(), widget->height());
        child->GetActiveView()->Draw(page);
        bool named = false;
        for (const std::string& line : page.LogicalLog())
            named = named || line.find("'File: Cv1.bin'") != std::string::npos;
        EXPECT_TRUE(named);
    }
}

// A file with more points than the data length opens cut, with the warning that says so; File >
// Save of it over its own file then shows a box that says why and writes nothing. The box is kept
// as a picture in $EC_SCREENSHOT_DIR when it is set.
TEST(QtSaveAs, DataReadCutAreNotSavedOverTheirFile)
{
    ectest::TempHome home;
    constexpr int kPoints = 300000; // against the data length of 128 K points
    const std::string source = home.Path() + "/long.bin";
    {
        auto d = std::make_unique<CExpData>(kPoints);
        d->m_iPointCount = kPoints;
        d->m_iSegmentFrom = d->m_iSegmentTo = 1; // the segment shown, as a run's file has it
        for (int i = 0; i < kPoints; ++i)
            d->m_pY[i] = 1e-9f * static_cast<float>(i % 1000);
        ASSERT_EQ(d->WriteDataFile(source), 1);
    }
    const std::string before = Bytes(source);
    {
        DesktopApp desktop;
        ASSERT_TRUE(desktop.ok);
        CEcApp* app = desktop.app.get();
        std::string warned;
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                            [&](QWidget* m) {
                                warned = static_cast<QMessageBox*>(m)->text().toStdString();
                                m->close();
                            });
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        EXPECT_EQ(warned.rfind("Data was acquired with greater data length than the current setting.", 0), 0u)
            << warned;

        std::string refused;
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* dialog = static_cast<QFileDialog*>(m);
                                dialog->setDirectory(QString::fromStdString(home.Path()));
                                dialog->selectNameFilter(dialog->nameFilters().front());
                                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("long.bin");
                                ectest::OnNextModal(
                                    [](QWidget* box) { return qobject_cast<QMessageBox*>(box) != nullptr; },
                                    [&](QWidget* box) {
                                        refused = static_cast<QMessageBox*>(box)->text().toStdString();
                                        ectest::Keep(box, "save-over-cut-read");
                                        box->close();
                                    });
                                static_cast<QDialog*>(dialog)->accept();
                            });
        app->GetMainFrame()->SendCommand(plat::kCmdFileSave);
        EXPECT_EQ(refused,
                  "'" + source
                      + "' was read cut to the data length of 128K: 131071 of its 300000 points were read (512K reads "
                        "them all).\nSaved over it, the data would lose the points that were not read: nothing was "
                        "written. Please save them under another name.");
        EXPECT_TRUE(Bytes(source) == before);
    }
}
