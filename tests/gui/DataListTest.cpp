// View > Data Listing in the running application: the Data List dialog shows the listing of the
// cyclic voltammogram on display in its read-only text area, at the dialog's size, and OK closes it.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "listing/CListData.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

TEST(QtDataList, DataListingShowsTheListingOfThePresentData)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string file = ectest::WriteDataFile(home.Path(), "cv.bin", [](CExpData& d) {
        ectest::FillCv(d, 400, 10.0f, "listed in the dialog");
        d.m_iE1On = 1;
        d.m_iRunYear = 2024;
        d.m_iRunMonth = 1;
        d.m_iRunDay = 5;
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

        QString shown;
        QSize area;
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Data List"; },
                            [&](QWidget* w) {
                                auto* text =
                                    w->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(CListData::kIdText));
                                ASSERT_NE(text, nullptr);
                                EXPECT_TRUE(text->isReadOnly());
                                shown = text->toPlainText();
                                area = text->size();
                                if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                                    w->grab().save(QString::fromStdString(std::string(dir) + "/datalist.png"));
                                auto* ok = w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdOk));
                                ASSERT_NE(ok, nullptr);
                                ok->click();
                            });
        // The dialog goes to the Qt renderer, as the application's own host runs it.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        app->GetMainFrame()->RouteCommand(cmd::kDataListing);
        EXPECT_TRUE(shown.startsWith("Jan. 5, 2024   00:00:00\nCyclic Voltammetry\n")) << shown.left(200).toStdString();
        EXPECT_TRUE(shown.contains("Header: listed in the dialog\n"));
        EXPECT_TRUE(shown.contains("\nPotential/V,  Current/A\n"));
        EXPECT_EQ(shown.count(QRegularExpression("\\n-?\\d\\.\\d{3},  \\d\\.\\d{3}e-\\d+(?=\\n)")), 400);
        EXPECT_GT(area.width(), 300);
        EXPECT_GT(area.height(), 300);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
