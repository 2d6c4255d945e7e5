// View > Data Listing in the running application: the Data List dialog shows the listing of the
// cyclic voltammogram on display in its read-only text area, at the dialog's size, and OK closes it;
// ecctl list of a file gives the listing that Data Listing shows after File > Open of the file.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "listing/CListData.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// The listing up to the data's column heading, with plain line ends: its header, parameter and
// results sections.
std::string SectionsBeforeData(std::string text)
{
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    return text.substr(0, text.find("\nPotential/V"));
}

// A pulse voltammogram as a run saves it: technique, parameters, the peak shape, polarity and
// definition of the technique, and 150 points from -0.1 V in 4 mV steps of current(E).
std::string WritePulseFile(const std::string& dir,
                           const std::string& name,
                           int technique,
                           int peakShape,
                           const std::function<double(double)>& current)
{
    return ectest::WriteDataFile(dir, name, [&](CExpData& d) {
        d.m_iTechnique = technique;
        d.m_strTechAbbr = technique == 6 ? "DPV" : "NPV";
        d.m_strTechName = technique == 6 ? "Differential Pulse Voltammetry" : "Normal Pulse Voltammetry";
        d.m_iSourceExperiment = 1;
        d.m_iModel = 1960;
        d.m_iRunYear = 2026;
        d.m_iRunMonth = 1;
        d.m_iRunDay = 7;
        d.m_fInitE = -0.1f;
        d.m_fFinalE = 0.5f;
        d.m_fIncrE = 0.004f;
        d.m_fSampleInterval = 0.004f;
        d.m_fInitPN = 1.0f;
        d.m_fSegments = 1.0f;
        d.m_iSegmentFrom = 1;
        d.m_iSegmentTo = 1;
        d.m_iE1On = 1;
        d.m_fAmplitude = 0.05f;
        d.m_fPulseWidth = 0.05f;
        d.m_fSampleWidth = 0.0167f;
        d.m_fPulsePeriod = 0.5f;
        d.m_fQuietTime = 2.0f;
        d.m_fSensitivity = 1e-6f;
        d.m_iPeakShape = peakShape;
        d.m_iHeader58 = 1;
        d.m_fPeakWidth = 0.5f;
        d.m_fPeakParam2 = 100.0f;
        d.m_fPeakParam3 = 1e-9f;
        d.m_iPointCount = 150;
        d.m_iWindowLast = 150;
        for (int i = 0; i < 150; ++i) {
            const double e = -0.1 + 0.004 * (i + 1);
            d.m_pX[i] = static_cast<float>(e);
            d.m_pY[i] = static_cast<float>(current(e));
        }
    });
}

} // namespace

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

// The listing of ecctl list is the one Data Listing shows after File > Open of the same file with
// the same settings folder: the file's peak shape decides the results (a new document's would
// list a differential pulse peak as a diffusive one, and a normal pulse wave not at all).
TEST(QtDataList, EcctlListGivesTheDataListingAfterOpen)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    struct Case
    {
        const char* what;
        std::string file;
        const char* result;
    };
    // An oxidation peak with a diffusive tail after it, and an oxidation wave, both at 0.2 V.
    const Case cases[] = {
        { "differential pulse peak",
          WritePulseFile(home.Path(),
                         "dpv.bin",
                         6,
                         0,
                         [](double e) {
                             const double x = (e - 0.176) / 0.045;
                             return -2.7e-6 * (x < 0 ? std::exp(-x * x) : 0.6 * std::exp(-x * x) + 0.4 / (1 + x * x));
                         }),
          "\nip = " },
        { "normal pulse wave",
          WritePulseFile(home.Path(),
                         "npv.bin",
                         7,
                         2,
                         [](double e) { return -5.25e-6 / (1 + std::exp(-(e - 0.2) / 0.0257)); }),
          "\nEw = 0.200V\n" },
    };
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        int tabs = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(c.file.empty());
            ectest::AnswerFiles(ui, { c.file });
            app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
            ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == tabs + 1; }));
            ++tabs;
            // The file's window is the active one, which the command goes to.
            ASSERT_TRUE(ectest::WaitFor([&] {
                plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
                auto* view = child ? dynamic_cast<CEcView*>(child->GetActiveView()) : nullptr;
                return view && view->GetDocument()->GetPathName() == c.file;
            }));
            std::string shown;
            ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Data List"; },
                                [&](QWidget* w) {
                                    auto* text = w->findChild<QPlainTextEdit*>(
                                        gui::DialogRenderer::ObjectName(CListData::kIdText));
                                    ASSERT_NE(text, nullptr);
                                    shown = text->toPlainText().toStdString();
                                    w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdOk))->click();
                                });
            app->GetMainFrame()->RouteCommand(cmd::kDataListing);
            const ectest::CommandResult listed = ectest::RunEcctl("list '" + c.file + "'");
            ASSERT_EQ(listed.status, 0) << listed.out;
            EXPECT_EQ(SectionsBeforeData(listed.out), SectionsBeforeData(shown));
            EXPECT_NE(SectionsBeforeData(listed.out).find(c.result), std::string::npos) << listed.out;
        }
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
