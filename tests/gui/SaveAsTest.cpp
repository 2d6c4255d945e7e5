// File > Save As through the desktop's file dialog (offscreen): with the data-file filter in use,
// a name typed with the extension of another offered type is saved as that type ("x.csv" is a
// comma-separated text file, no "x.csv.bin"); a name without an extension gets the filter's, and
// one whose extension no type names keeps it and gets the filter's after it. After Save As the
// tab, the main window's title and the graph's header name the file as it was typed. A document
// that the data length read cut is not saved over its own file.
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

struct SaveCase
{
    const char* what;
    const char* typed;
    const char* written; ///< the file that must exist
    bool text;           ///< written as text, else as a data file
    const char* absent;  ///< a file that must not exist
};
constexpr SaveCase kCasesSaveAs[] = {
    { "a typed .csv chooses the CSV type", "x.csv", "x.csv", true, "x.csv.bin" },
    { "no extension takes the filter's", "y", "y.bin", false, "y" },
    { "an extension no type names keeps the filter's after it", "z.dat", "z.dat.bin", false, "z.dat" },
};

} // namespace

TEST(QtSaveAs, TypedExtensionChoosesTheType)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    const std::string folder = home.Path() + "/out";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        g_iOverrideWarning = 0;
        g_iSaveTextToo = 0;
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
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

TEST(QtSaveAs, TheTabTitleAndHeaderNameTheFileSaved)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    const std::string folder = home.Path() + "/Runs";
    std::filesystem::create_directories(folder);
    const std::string source = WriteSmallCvSaveAs(home.Path() + "/source.bin");
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        g_iOverrideWarning = 0;
        g_iSaveTextToo = 0;
        ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        gui::MainWindow* window = frontEnd->Window();
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return !widget->BackingImage().isNull() && !widget->RenderScheduled(); }));
        frontEnd->RequestIdle();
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
        frontEnd->RequestIdle();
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

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

// A file with more points than the data length opens cut, with the warning that says so; File >
// Save of it over its own file then shows a box that says why and writes nothing. The box is kept
// as a picture in $EC_SCREENSHOT_DIR when it is set.
TEST(QtSaveAs, DataReadCutAreNotSavedOverTheirFile)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iRunning = 0;
    constexpr int kPoints = 300000; // against the data length of 128 K points
    const std::string source = home.Path() + "/long.bin";
    {
        auto d = std::make_unique<CExpData>(kPoints);
        d->m_iPointCount = kPoints;
        for (int i = 0; i < kPoints; ++i)
            d->m_pY[i] = 1e-9f * static_cast<float>(i % 1000);
        ASSERT_EQ(d->WriteDataFile(source), 1);
    }
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(source);
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        g_iOverrideWarning = 0;
        g_iSaveTextToo = 0;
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
        EXPECT_TRUE(bytes(source) == before);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
